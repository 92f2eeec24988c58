#include "lines/module.h"

#include "lines/frmSeekA.h"

namespace lines {

void registerModule() { registerSelectionWindow(); }

}  // namespace lines
