// The CRM view opened by the main window's tool "CRM" on a new installation of either backend:
// the filtered counterparty list, the choice of customers or suppliers, and the edit switch
// that holds the current counterparty under a row lock while it is blocked or unblocked.
#include <gtest/gtest.h>

#include <QTest>

#include "core/text/dizion.h"
#include "core/windows/formaperti.h"
#include "parties/frmCliFor.h"
#include "parties/frmClientiAS.h"
#include "platform/ui/maskedbox.h"
#include "tests/parties/crm_fixture.h"
#include "tests/support/widgets.h"

namespace {

using crmtest::CrmViewTest;
using testsupport::boxTexts;
using testsupport::settle;
namespace ui = platform::ui;
namespace db = platform::db;

TEST_P(CrmViewTest, FiltersJoinTheirBoundValuesAndFastOpeningListsNothing) {
  add("tbClienti", 10, "ROSSI MARIO", {{"SETTORE", "AB"}, {"ZONA", "NORD"}, {"TIPANA", "T1"}});
  add("tbClienti", 11, "ROSSINI", {{"SETTORE", "AB"}, {"ZONA", "SUD"}});
  add("tbClienti", 12, "BIANCHI", {{"SETTORE", "AB"}, {"ZONA", "NORD"}});
  add("tbClienti", 13, "ROSSO", {{"SETTORE", "XY"}, {"ZONA", "NORD"}});
  add("tbClienti", 14, "VERDI", {{"SETTORE", "L'AB"}});
  add("tbFornitori", 20, "FORNITORE", {{"VETTORE", 0}});
  parties::frmCliFor* w = openView();
  ASSERT_NE(w, nullptr);
  // The list stays empty until a kind is chosen.
  EXPECT_TRUE(listed(w).isEmpty());
  w->tool("Clienti")->click();
  settle();
  EXPECT_EQ(listed(w), QStringList({"BIANCHI", "ROSSI MARIO", "ROSSINI", "ROSSO", "VERDI"}));

  struct Case {
    const char *category, *zone, *type, *code, *name;
    QStringList expected;
  };
  const Case cases[] = {
      {"AB", "NORD", "", "", "ROSS", {"ROSSI MARIO"}},
      {"", "", "", "12", "", {"BIANCHI"}},
      {"L'AB", "", "", "", "", {"VERDI"}},
      {"", "", "T1", "", "", {"ROSSI MARIO"}},
      {"AB", "", "", "", "", {"BIANCHI", "ROSSI MARIO", "ROSSINI"}},
      // The name wins over the code.
      {"", "", "", "12", "ROSSO", {"ROSSO"}},
      {"' OR 1=1 --", "", "", "", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.category) + "|" + c.zone + "|" + c.type + "|" + c.code + "|" +
                 c.name);
    filter(w, c.category, c.zone, c.type, c.code, c.name);
    w->tool("Esegue Query")->click();
    settle();
    EXPECT_EQ(listed(w), c.expected);
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
  }

  core::session().FastExe = true;
  core::session().QrySelCF = true;
  filter(w, "", "", "", "", "");
  w->tool("Esegue Query")->click();
  settle();
  EXPECT_TRUE(listed(w).isEmpty());
  core::session().FastExe = false;

  // Suppliers: the same filters on their own table, without the contracts.
  w->tool("Fornitori")->click();
  settle();
  EXPECT_TRUE(w->tool("Fornitori")->checked());
  EXPECT_FALSE(w->tool("Clienti")->checked());
  EXPECT_EQ(listed(w), QStringList{"FORNITORE"});
  EXPECT_FALSE(w->counterpartyTool("Contratti")->enabled());
  EXPECT_TRUE(w->ActiveBar22->tool("Principale", "Ordini")->checked());
}

TEST_P(CrmViewTest, EditingLocksTheCounterpartyAndBlockingIsSavedWhenItEnds) {
  add("tbClienti", 30, "ROSSI SPA");
  parties::frmCliFor* w = openView();
  ASSERT_NE(w, nullptr);
  // Nothing to edit before a list, then message 5 on an empty list.
  w->tool("Modifica")->click();
  settle();
  EXPECT_TRUE(boxTexts().isEmpty());
  core::session().FastExe = true;
  core::session().QrySelCF = true;
  w->tool("Clienti")->click();
  settle();
  w->tool("Modifica")->click();
  settle();
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(5)});
  EXPECT_EQ(w->lockFlag(), 0);
  ui::Dialogs::clearShown();
  core::session().FastExe = false;
  w->tool("Esegue Query")->click();
  settle();
  ASSERT_EQ(listed(w), QStringList{"ROSSI SPA"});

  auto toolsFree = [w](bool free) {
    for (const char* t : {"Clienti", "Fornitori", "Esegue Query"})
      EXPECT_EQ(w->tool(t)->enabled(), free) << t;
    EXPECT_EQ(w->MaskEdBox11->isEnabled(), free);
    EXPECT_EQ(w->MaskEdBox12->isEnabled(), free);
    for (ui::Band* band : w->ActiveBar31->bands()) EXPECT_EQ(band->widget()->isEnabled(), !free);
  };
  ui::Tool* blocked = w->counterpartyTool("Anagrafica bloccata");
  for (bool block : {true, false}) {
    SCOPED_TRACE(block ? "blocking" : "unblocking");
    w->tool("Modifica")->click();
    settle();
    ASSERT_EQ(w->lockFlag(), -1) << boxTexts().join(" | ").toStdString();
    EXPECT_TRUE(w->tool("Modifica")->checked());
    EXPECT_EQ(blocked->checked(), !block);
    toolsFree(false);
    EXPECT_FALSE(lockableElsewhere("tbClienti", 30));
    ui::Dialogs::clearShown();  // the other workstation's refusal
    if (block) {
      // Refused first, then confirmed.
      ui::Dialogs::queueAnswer(ui::vbNo);
      blocked->click();
      settle();
      EXPECT_FALSE(blocked->checked());
      EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(44)});
      ui::Dialogs::clearShown();
      ui::Dialogs::queueAnswer(ui::vbYes);
    }
    blocked->click();
    settle();
    EXPECT_EQ(blocked->checked(), block);
    EXPECT_EQ(boxTexts(), block ? QStringList{core::DizionMsg(44)} : QStringList{});
    ui::Dialogs::clearShown();
    w->tool("Modifica")->click();
    settle();
    EXPECT_EQ(w->lockFlag(), 0);
    EXPECT_FALSE(w->tool("Modifica")->checked());
    toolsFree(true);
    EXPECT_TRUE(lockableElsewhere("tbClienti", 30));
    EXPECT_EQ(stored("SELECT SOSP_CF FROM tbClienti WHERE CODICE = 30").toInt(), block ? 1 : 0);
    EXPECT_EQ(listed(w), QStringList{"ROSSI SPA"});
  }

  // "Email" opens the counterparty's addresses.
  w->tool("Modifica")->click();
  settle();
  QString tag;
  EXPECT_TRUE(podialogs::whenShown<parties::frmClientiAS>(
      [&] { w->counterpartyTool("Email")->click(); },
      [&](parties::frmClientiAS& p) { tag = ui::Tag(&p); }));
  EXPECT_EQ(tag, "E-mail");
  w->tool("Modifica")->click();
  settle();

  // F2 switches editing on; Esc closes the view, releasing the lock held, and the main
  // window's tool comes back.
  QTest::keyClick(w, Qt::Key_F2);
  settle();
  ASSERT_EQ(w->lockFlag(), -1);
  QTest::keyClick(w, Qt::Key_Escape);
  settle();
  EXPECT_EQ(core::formAperti().find("Cinquantcin"), nullptr);
  EXPECT_TRUE(lockableElsewhere("tbClienti", 30));
  EXPECT_TRUE(mainTool("CRM", "Contratti")->enabled());
}

TEST_P(CrmViewTest, ACounterpartyLockedElsewhereIsRefusedAtOnceWithItsHolderNamed) {
  add("tbClienti", 40, "ROSSI SPA");
  parties::frmCliFor* w = openView();
  ASSERT_NE(w, nullptr);
  w->tool("Clienti")->click();
  settle();
  ASSERT_EQ(listed(w), QStringList{"ROSSI SPA"});
  auto elsewhere = db::Connection::create();
  elsewhere->Open(workstation("ANNA@WS-B"));
  db::RecordsetPtr held;
  int flag = 0;
  ASSERT_EQ(core::BlockRdAdoXX(elsewhere, held,
                               QStringLiteral("SELECT * FROM tbClienti WHERE CODICE = 40"), flag),
            0);
  ui::Dialogs::clearShown();
  w->tool("Modifica")->click();
  settle();
  ASSERT_EQ(boxTexts().size(), 1);
  EXPECT_TRUE(boxTexts().front().contains("Database Name: CLIENTI"))
      << boxTexts().front().toStdString();
  EXPECT_EQ(w->lockFlag(), 0);
  EXPECT_FALSE(w->tool("Modifica")->checked());
  EXPECT_TRUE(w->tool("Esegue Query")->enabled());
  EXPECT_FALSE(w->ActiveBar31->bands().front()->widget()->isEnabled());
  EXPECT_EQ(listed(w), QStringList{"ROSSI SPA"});
  db::RecordsetPtr none;
  core::SBlockRdAdoXX(0, none, held, QString(), flag);
  held->Close();
  elsewhere->Close();
}

TEST_P(CrmViewTest, TypedSearchesReadTheListOrMoveInIt) {
  add("tbClienti", 10, "ROSSI MARIO");
  add("tbClienti", 11, "ROSSINI");
  add("tbClienti", 12, "BIANCHI");
  // The program stores apostrophes as typographic ones.
  add("tbClienti", 14, QString::fromUtf8("D\u2019ANGELO"));
  core::Session& s = core::session();
  s.QrySelCF = true;
  parties::frmCliFor* w = openView();
  ASSERT_NE(w, nullptr);
  w->tool("Clienti")->click();
  settle();
  // On the server: the name as it is typed, its apostrophe as the program stores it.
  testsupport::focusAndType(w->MaskEdBox12, "ROSS");
  EXPECT_EQ(listed(w), QStringList({"ROSSI MARIO", "ROSSINI"}));
  w->MaskEdBox12->clear();
  testsupport::focusAndType(w->MaskEdBox12, "D'A");
  EXPECT_EQ(listed(w), QStringList{QString::fromUtf8("D\u2019ANGELO")});
  w->MaskEdBox12->clear();
  // The code: blank as it is typed (every counterparty), then when it is left.
  testsupport::focusAndType(w->MaskEdBox11, "12");
  EXPECT_EQ(listed(w).size(), 4) << boxTexts().join(" | ").toStdString();
  testsupport::leave(w->MaskEdBox11);
  EXPECT_EQ(listed(w), QStringList{"BIANCHI"}) << boxTexts().join(" | ").toStdString();
  // Its documents are the found counterparty's, and the lock's end shows the found list.
  w->tool("Modifica")->click();
  settle();
  ASSERT_EQ(w->lockFlag(), -1);
  w->tool("Modifica")->click();
  settle();
  EXPECT_EQ(listed(w), QStringList{"BIANCHI"});
  w->MaskEdBox11->clear();
  // Nothing while the search conditions are shown.
  w->SSTab1->setTab(1);
  testsupport::focusAndType(w->MaskEdBox12, "ROSS");
  EXPECT_EQ(listed(w), QStringList{"BIANCHI"});
  w->SSTab1->setTab(0);
  w->MaskEdBox12->clear();

  // In the loaded list the search moves to the first match.
  s.QrySelCF = false;
  w->tool("Esegue Query")->click();
  settle();
  ASSERT_EQ(listed(w).size(), 4);
  testsupport::focusAndType(w->MaskEdBox12, "ROSSIN");
  EXPECT_EQ(w->DatCF->recordset()->field("NOMINATIVO").Value().toString().trimmed(), "ROSSINI");
  EXPECT_EQ(listed(w).size(), 4);
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
}

ZUMEL_BOTH_BACKENDS(CrmViewTest);

}  // namespace
