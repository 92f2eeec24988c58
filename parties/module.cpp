#include "parties/module.h"

#include "core/windows/designedwindow.h"
#include "parties/frmAComun.h"
#include "parties/frmAXXX.h"
#include "parties/frmBanche.h"
#include "parties/frmClientiAS.h"
#include "parties/frmClientiSA.h"
#include "parties/frmClientiTS.h"
#include "parties/panels.h"
#include "parties/schema.h"

namespace parties {

void registerModule() {
  registerSchema();
  core::registerWindow<frmClientiSA>(QStringLiteral("frmClientiSA"));
  registerCodeTableWindow();
  registerTownsWindow();
  registerBanksWindow();
  registerSitesWindow();
  registerPanelOpeners();
  registerLoyaltyCardsWindow();
}

}  // namespace parties
