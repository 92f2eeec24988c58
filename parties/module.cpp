/*
 * Announces this area to the program in one call: its tables first, then the factories of its
 * windows and the openers that show them, so that they can be reached by name.
 */
#include "parties/module.h"

#include "core/data/yeartables.h"
#include "core/windows/designedwindow.h"
#include "parties/frmAComun.h"
#include "parties/frmAXXX.h"
#include "parties/frmAgenti.h"
#include "parties/frmAgentiCnd.h"
#include "parties/frmBanche.h"
#include "parties/frmCliFor.h"
#include "parties/frmClienti.h"
#include "parties/frmClientiAS.h"
#include "parties/frmClientiSA.h"
#include "parties/frmClientiSC.h"
#include "parties/frmClientiTS.h"
#include "parties/frmNCTip.h"
#include "parties/frmOper.h"
#include "parties/frmUCon.h"
#include "parties/frmUSpec.h"
#include "parties/frmVRubr.h"
#include "parties/frmVRubr1.h"
#include "parties/openers.h"
#include "parties/panels.h"
#include "parties/schema.h"

namespace parties {

// The year family declared here is the table ApriAnticipi reads as tbTesorAnt plus the session's
// AnnoSuff; the two names must stay in step.
void registerModule() {
  registerSchema();
  // The advances of the journal registrations of the working year, declared here.
  core::registerYearFamily({QStringLiteral("CONTABPN"), QStringLiteral("tbTesorAnt{suffix}")});
  core::registerWindow<frmClientiSA>(QStringLiteral("frmClientiSA"));
  registerCodeTableWindow();
  registerTownsWindow();
  registerBanksWindow();
  registerOperatorsWindow();
  registerCallTypesWindow();
  registerSpecialisationsWindow();
  registerSkillsWindow();
  registerPhoneBookWindow();
  registerDiallerWindow();
  registerSitesWindow();
  registerPanelOpeners();
  registerLoyaltyCardsWindow();
  registerAgentsWindow();
  registerAgentConditionsDialog();
  registerCounterpartyWindow();
  registerCrmView();
  registerOpenItemsWindow();
  // An opener depends on its window's factory, so taking out a window's registration above also
  // disables the opener registered for it.
  registerOpeners();
}

}  // namespace parties
