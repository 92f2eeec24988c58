// The card of the counterparty window on both backends: shown for viewing without a lock, the
// double-click on its tab taking the record lock against a second workstation, the release
// that saves with NUOVO set, and the card tools run from the list inside a lock of their own.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>

#include "core/text/dizion.h"
#include "docdialogs/frmPrdPOBK.h"
#include "docdialogs/frmPrdPODC.h"
#include "platform/ui/maskedbox.h"
#include "tests/parties/counterparty_window_fixture.h"

namespace {

using cfwindow::CfWindowTest;
using testsupport::boxTexts;
using testsupport::settle;
namespace ui = platform::ui;

class CfCardTest : public CfWindowTest {};

TEST_P(CfCardTest, TheEditLockRefusesASecondWorkstationUntilTheListIsShownAgain) {
  add("tbClienti", 1, "ROSSI SPA", {{"INDIRIZZO", "VIA ROMA 1"}});
  const core::Session& s = core::session();
  parties::frmClienti* a = open("Clienti");
  ASSERT_NE(a, nullptr);
  showCard(a);
  // For viewing: no lock, the fields closed, the searches open, the list's tools held off.
  EXPECT_EQ(a->SSTab1->TabCaption(1), s.CapSchedaDc);
  EXPECT_EQ(a->lockFlag(), 0);
  EXPECT_FALSE(a->MaskEdBox15->isEnabled());
  EXPECT_TRUE(a->MaskEdBox12->isEnabled());
  EXPECT_TRUE(a->TextNom->isEnabled());
  EXPECT_TRUE(a->TextNom->toPlainText().contains("ROSSI SPA"));
  EXPECT_TRUE(a->TextNom->toPlainText().contains("VIA ROMA 1"));
  EXPECT_FALSE(a->tool("Crea")->enabled());
  EXPECT_TRUE(a->tool("Stampa")->enabled());
  EXPECT_EQ(a->tool("Busta")->toolTip(), core::DizionMsg(1240));
  EXPECT_TRUE(lockableElsewhere("tbClienti", 1));

  Q_EMIT a->SSTab1->tabBarDoubleClicked(1);
  EXPECT_EQ(a->SSTab1->TabCaption(1), s.CapScheda);
  EXPECT_EQ(a->lockFlag(), -1);
  EXPECT_TRUE(a->MaskEdBox15->isEnabled());
  EXPECT_FALSE(lockableElsewhere("tbClienti", 1));

  // Workstation B: its double-click is refused at once with A's login and host, and its card
  // stays read-only; a card tool from its list on that row opens nothing.
  parties::frmClienti* b = secondWindow(a, "ANNA@WS-B");
  moveTo(b, 1);
  showCard(b);
  ui::Dialogs::clearShown();
  Q_EMIT b->SSTab1->tabBarDoubleClicked(1);
  ASSERT_FALSE(boxTexts().isEmpty());
  EXPECT_TRUE(boxTexts().back().contains("LoginName: ADMIN")) << boxTexts().back().toStdString();
  EXPECT_TRUE(boxTexts().back().contains("HostName: " + s.NomeHost))
      << boxTexts().back().toStdString();
  EXPECT_EQ(b->SSTab1->TabCaption(1), s.CapSchedaDc);
  EXPECT_EQ(b->lockFlag(), 0);
  EXPECT_FALSE(b->MaskEdBox15->isEnabled());
  b->SSTab1->setTab(0);
  settle();
  moveTo(b, 1);
  EXPECT_FALSE(podialogs::whenShown<docdialogs::frmPrdPODC>(
      [&] { sideTool(b, "Dati Cont.")->click(); }, [](docdialogs::frmPrdPODC&) {}));

  // A goes back to the list: the change is saved with NUOVO, and the record is free.
  testsupport::type(a->MaskEdBox15, "MARIO");
  testsupport::leave(a->MaskEdBox15);
  a->SSTab1->setTab(0);
  settle();
  EXPECT_EQ(a->lockFlag(), 0);
  EXPECT_EQ(stored("SELECT NUOVO FROM tbClienti WHERE CODICE = 1").toInt(), 1);
  EXPECT_EQ(stored("SELECT PERS_RIF FROM tbClienti WHERE CODICE = 1").toString().trimmed(),
            "MARIO");
  EXPECT_TRUE(a->tool("Crea")->enabled());
  EXPECT_EQ(a->tool("Busta")->toolTip(), core::DizionMsg(1239));
  EXPECT_EQ(a->SSTab1->TabCaption(1), s.CapScheda);
  // B can edit it now.
  moveTo(b, 1);
  showCard(b, true);
  EXPECT_EQ(b->lockFlag(), -1);
  EXPECT_EQ(b->SSTab1->TabCaption(1), s.CapScheda);
  b->SSTab1->setTab(0);
  settle();
}

TEST_P(CfCardTest, UnloadingWhileEditingSavesWithNuovoAndFreesTheRecord) {
  add("tbFornitori", 4, "FORNITORE", {{"VETTORE", 0}});
  parties::frmClienti* w = open("Fornitori");
  ASSERT_NE(w, nullptr);
  showCard(w, true);
  ASSERT_EQ(w->lockFlag(), -1);
  w->close();
  settle();
  EXPECT_FALSE(core::formAperti().contains("Cinquantuno"));
  EXPECT_EQ(stored("SELECT NUOVO FROM tbFornitori WHERE CODICE = 4").toInt(), 1);
  EXPECT_TRUE(lockableElsewhere("tbFornitori", 4));
  EXPECT_TRUE(mainTool("Fornitori")->enabled());
}

// From the list "Dati Cont." and "Banca" open their dialogs while the row is locked, and give
// it up when the dialog closes; from a read-only card they open read-only.
TEST_P(CfCardTest, CardToolsFromTheListRunUnderALockOfTheirOwn) {
  add("tbClienti", 1, "ROSSI SPA");
  parties::frmClienti* w = open("Clienti");
  ASSERT_NE(w, nullptr);
  moveTo(w, 1);
  bool lockedMeanwhile = false;
  EXPECT_TRUE(podialogs::whenShown<docdialogs::frmPrdPODC>(
      [&] { sideTool(w, "Dati Cont.")->click(); },
      [&](docdialogs::frmPrdPODC&) { lockedMeanwhile = !lockableElsewhere("tbClienti", 1); }));
  EXPECT_TRUE(lockedMeanwhile);
  EXPECT_TRUE(lockableElsewhere("tbClienti", 1));
  lockedMeanwhile = false;
  EXPECT_TRUE(podialogs::whenShown<docdialogs::frmPrdPOBK>(
      [&] { sideTool(w, "Banca")->click(); },
      [&](docdialogs::frmPrdPOBK&) { lockedMeanwhile = !lockableElsewhere("tbClienti", 1); }));
  EXPECT_TRUE(lockedMeanwhile);
  EXPECT_TRUE(lockableElsewhere("tbClienti", 1));
  EXPECT_EQ(listed(w), QStringList{"ROSSI SPA"});
}

ZUMEL_BOTH_BACKENDS(CfCardTest);

}  // namespace
