#include "pickers/module.h"

#include "pickers/forms.h"
#include "pickers/frmSeekX1.h"
#include "pickers/neighbours.h"
#include "pickers/seeka.h"

namespace pickers {

void registerModule() {
  registerNeighbourTables();
  registerSelectionTables();
  registerMeasureTables();
  registerForms();
}

}  // namespace pickers
