#include "shell/module.h"

#include "shell/frmAXXX.h"
#include "shell/frmConf.h"
#include "shell/frmSUTCC.h"
#include "shell/openers.h"

namespace shell {

void registerModule() {
  registerUsersWindow();
  registerConfigWindow();
  registerCodeTableWindow();
  registerOpeners();
}

}  // namespace shell
