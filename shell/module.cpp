#include "shell/module.h"

#include "pickers/frmVAgend.h"
#include "shell/frmConf.h"
#include "shell/frmSUTCC.h"
#include "shell/openers.h"

namespace shell {

void registerModule() {
  registerUsersWindow();
  registerConfigWindow();
  registerOpeners();
  // The notes editor prints on the program's printer.
  pickers::frmVAgend::setPrinterSource([]() -> QPrinter& { return programPrinter(); });
}

}  // namespace shell
