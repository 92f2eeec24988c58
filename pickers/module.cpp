#include "pickers/module.h"

#include "pickers/forms.h"
#include "pickers/neighbours.h"

namespace pickers {

void registerModule() {
  registerNeighbourTables();
  registerForms();
}

}  // namespace pickers
