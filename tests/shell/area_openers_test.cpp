// Each area registers the openers of its own windows with its module: the area's module alone
// makes them available (with their windows), and the shell's own registration holds none of
// them, so that no second opener of the same name replaces the area's.
#include <gtest/gtest.h>

#include <QStringList>
#include <functional>

#include "accounting/module.h"
#include "agency/module.h"
#include "contracts/module.h"
#include "core/windows/forms.h"
#include "core/windows/openers.h"
#include "crm/module.h"
#include "exchange/module.h"
#include "maintenance/module.h"
#include "office/module.h"
#include "parties/module.h"
#include "print/module.h"
#include "production/module.h"
#include "shell/module.h"
#include "shell/modules.h"

namespace {

// One area under test: the function that registers its module, and the names that call has to
// bring in.
struct AreaRow {
  const char* area;
  std::function<void()> registerArea;
  // Form names dropped before the row is tried, so the area must register them again itself.
  QStringList windows;
  // Checked both ways: present after registerArea, absent after shell::registerModule alone.
  QStringList openers;
};

// The table both tests walk. It is built on the first call and kept, so the references taken in
// the loops stay valid. An opener not listed here is checked by neither test.
const QList<AreaRow>& areas() {
  static const QList<AreaRow> a = {
      {"parties",
       parties::registerModule,
       {"frmAgenti", "frmOper", "frmVRubr", "frmCliFor", "frmAXXX", "frmNCTip", "frmUSpec",
        "frmUCon"},
       {"ApriAgenti", "ApriOperatori", "ApriRubrica", "ApriCRM", "ApriAspettoMerci",
        "ApriCategorie", "ApriTipologie", "ApriGruppiMerc", "ApriMarche", "ApriValute",
        "ApriTipiCause", "ApriSpecializz", "ApriStudi", "ApriLingue", "ApriConoscenze"}},
      {"print",
       print::registerModule,
       {"frmSttp", "frmSModuli"},
       {"ApriStampeVarie", "ApriModuli"}},
      {"contracts", contracts::registerModule, {"frmCContratti"}, {"ApriContratti"}},
      {"crm", crm::registerModule, {"frmCCArea"}, {"ApriAreaCom"}},
      {"accounting", accounting::registerModule, {"frmCtFVA"}, {"ApriAutoStampe"}},
      {"office", office::registerModule, {"frmGestDocc"}, {"ApriModelliRis"}},
      {"production",
       production::registerModule,
       {"frmPrdCC", "frmScadOrd1"},
       {"ApriCentriLav", "VisDiagrDist", "DettPianif"}},
      {"exchange",
       exchange::registerModule,
       {"frmIE", "frmIEDoc"},
       {"ApriImpExp", "ApriImpExpDoc", "ElabExpDoc"}},
      {"maintenance", maintenance::registerModule, {"frmSistmz"}, {"ApriSistemazioni"}},
      {"agency",
       agency::registerModule,
       {"frmPersFL", "frmPersFLCnd", "frmIESF"},
       {"GestPersFL", "GestPersFLCnd", "ApriEsportaDati", "ApriAggArchivi"}},
  };
  return a;
}

void unregisterAll(const AreaRow& a) {
  // Openers of every area go, not just this row's; one left by the previous row could otherwise
  // pass for this area's work. Forms are dropped only for the row's own windows.
  for (const QString& name : core::registeredOpeners()) core::unregisterOpener(name);
  for (const QString& window : a.windows) core::unregisterForm(window);
}

TEST(AreaOpeners, EachAreaAloneMakesTheOpenersOfItsWindowsAvailable) {
  for (const AreaRow& a : areas()) {
    unregisterAll(a);
    // Without this precondition a leftover opener would make the check after registerArea prove
    // nothing.
    for (const QString& opener : a.openers)
      ASSERT_FALSE(core::hasOpener(opener)) << a.area << " " << opener.toStdString();
    a.registerArea();
    for (const QString& opener : a.openers)
      EXPECT_TRUE(core::hasOpener(opener)) << a.area << " " << opener.toStdString();
  }
  // The registrations are shared by the whole process, so the full set is put back for tests that
  // run later.
  shell::registerModules();
}

TEST(AreaOpeners, TheShellRegistersNoneOfThem) {
  for (const AreaRow& a : areas()) {
    unregisterAll(a);
    shell::registerModule();
    // Compares names without regard to case: "apriagenti" in the shell's registration would count
    // as "ApriAgenti" and fail the row.
    for (const QString& opener : a.openers)
      EXPECT_FALSE(core::registeredOpeners().contains(opener, Qt::CaseInsensitive))
          << a.area << " " << opener.toStdString();
  }
  shell::registerModules();
}

}  // namespace
