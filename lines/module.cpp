/*
 * Runs the module's two window registrations, one after the other.
 */
#include "lines/module.h"

#include "lines/frmIArt.h"
#include "lines/frmSeekA.h"

namespace lines {

void registerModule() {
  registerSelectionWindow();
  registerImportWindow();
}

}  // namespace lines
