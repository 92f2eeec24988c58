/*
 * Runs the pickers' registration steps in one call, tables first and forms last.
 */
#include "pickers/module.h"

#include "pickers/forms.h"
#include "pickers/neighbours.h"
#include "pickers/seeka.h"

namespace pickers {

void registerModule() {
  registerNeighbourTables();
  registerSelectionTables();
  registerForms();
}

}  // namespace pickers
