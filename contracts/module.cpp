#include "contracts/module.h"

#include "contracts/captions.h"
#include "contracts/frmCCDett.h"
#include "contracts/frmCCForn.h"
#include "contracts/frmCCMand.h"
#include "contracts/frmCCSql.h"
#include "contracts/frmCCStmp.h"
#include "contracts/frmCContratti.h"

namespace contracts {

void registerModule() {
  registerContractsWindow();
  registerCaptionsOpener();
  registerRowDetailOpeners();
  registerSearchOpener();
  registerConditionsOpeners();
  registerPrintOpener();
  registerMandatesWindow();
}

}  // namespace contracts
