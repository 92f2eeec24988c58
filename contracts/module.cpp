/*
 * Hooks the contracts area into the program by running its registrations in a fixed order, the
 * database tables first and then the windows and openers; it returns nothing and checks no result.
 */
#include "contracts/module.h"

#include "contracts/captions.h"
#include "contracts/frmCCDett.h"
#include "contracts/frmCCForn.h"
#include "contracts/frmCCMand.h"
#include "contracts/frmCCMandA.h"
#include "contracts/frmCCSql.h"
#include "contracts/frmCCStmp.h"
#include "contracts/frmCContratti.h"
#include "contracts/schema.h"

namespace contracts {

void registerModule() {
  registerSchema();
  registerContractsWindow();
  registerContractsOpener();
  registerCaptionsOpener();
  registerRowDetailOpeners();
  registerSearchOpener();
  registerConditionsOpeners();
  registerPrintOpener();
  registerSchedulerWindow();
  registerMandatesWindow();
}

}  // namespace contracts
