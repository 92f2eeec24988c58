#include "contracts/module.h"

#include "contracts/captions.h"
#include "contracts/frmCContratti.h"

namespace contracts {

void registerModule() {
  registerContractsWindow();
  registerCaptionsOpener();
}

}  // namespace contracts
