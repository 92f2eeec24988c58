// The record tools of the counterparty window opened by the main window's tools, on both
// backends: "Crea" opening the new record's card for editing with the name dialog, a new
// carrier among the carriers, "Copia" of a supplier into the customers, "Cancella" from the
// list with the usage check of the working year, and "Stampa" on the list and on the card.
#include <gtest/gtest.h>

#include <QRadioButton>
#include <QTest>

#include "core/text/dizion.h"
#include "parties/frmClientiSA.h"
#include "pickers/frmSqlXX.h"
#include "platform/db/ops.h"
#include "platform/db/schema.h"
#include "platform/report/viewer.h"
#include "platform/ui/maskedbox.h"
#include "print/frmSttpV.h"
#include "tests/parties/counterparty_window_fixture.h"
#include "tests/support/shown_reports.h"

namespace {

using cfwindow::CfWindowTest;
using testsupport::boxTexts;
using testsupport::settle;
namespace ui = platform::ui;
namespace db = platform::db;

class CfOperationsTest : public CfWindowTest {
 protected:
  // The rows added with codes of their own: the database's next code follows them.
  void followAddedCodes(const char* table) {
    // The server keeps its names in lower case.
    const bool pg = GetParam() == db::Backend::PostgreSQL;
    const QString t = pg ? QString::fromLatin1(table).toLower() : QString::fromLatin1(table);
    const QString key = pg ? QStringLiteral("codice") : QStringLiteral("CODICE");
    db::ops::reseed(*clienti, t, key, db::ops::maxValue(*clienti, t, key));
  }
  // "Crea" on `w`: the name dialog it opens gets `name` typed into its name box (none: left
  // as it is); what the window and the dialog showed meanwhile is kept.
  struct Created {
    bool dialog = false;
    QString dialogTag;
    QString dialogName;
    bool nameOpen = false;
    int tab = -1;
    int lockFlag = 0;
    QString caption;
    bool lockedElsewhere = false;
    QStringList boxes;  // shown before the dialog
  };
  Created create(parties::frmClienti* w, const char* table, const char* name = nullptr) {
    Created c;
    c.dialog = podialogs::whenShown<parties::frmClientiSA>(
        [&] { w->tool("Crea")->click(); },
        [&](parties::frmClientiSA& d) {
          c.dialogTag = ui::Tag(&d);
          c.dialogName = d.MaskEdBox16->text().trimmed();
          c.nameOpen = d.MaskEdBox16->isEnabled() && !d.MaskEdBox16->isReadOnly();
          c.tab = w->SSTab1->Tab();
          c.lockFlag = w->lockFlag();
          c.caption = w->SSTab1->TabCaption(1);
          c.boxes = boxTexts();
          const int code = w->DatCF->recordset()->field("CODICE").Value().toInt();
          c.lockedElsewhere = !lockableElsewhere(table, code);
          // The holder's box of the refused probe.
          ui::Dialogs::clearShown();
          if (name) {
            d.MaskEdBox16->selectAll();
            QTest::keyClicks(d.MaskEdBox16, QLatin1String(name));
          }
        });
    settle();
    return c;
  }
};

// "Crea" in an empty customers table: the row "NUOVO1", its card in edit mode under the lock
// with the name dialog on the master-data address; the list re-read on the new row, "Crea" off
// and the close box refused while the card shows it; the list tab saves the name typed and the
// defaults. A second record's list holds that record alone.
TEST_P(CfOperationsTest, CreaOpensTheNewCustomersCardForEditingWithTheNameDialog) {
  core::Session& s = core::session();
  s.IvaCod = 22;
  s.AliqIva = QStringLiteral("IVA 22%");
  s.PercIva = 22;
  parties::frmClienti* w = open("Clienti");
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(listed(w).isEmpty());
  const Created c = create(w, "tbClienti", "ROSSI SPA");
  EXPECT_TRUE(c.dialog) << boxTexts().join(" | ").toStdString();
  EXPECT_EQ(c.dialogTag, "Sede legale");
  EXPECT_EQ(c.dialogName, "NUOVO1");
  EXPECT_TRUE(c.nameOpen);
  EXPECT_EQ(c.tab, 1);
  EXPECT_EQ(c.lockFlag, -1);
  EXPECT_EQ(c.caption, s.CapScheda);
  EXPECT_TRUE(c.lockedElsewhere);
  EXPECT_TRUE(c.boxes.isEmpty()) << c.boxes.join(" | ").toStdString();
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();

  ASSERT_EQ(stored("SELECT COUNT(*) FROM tbClienti").toInt(), 1);
  const int code = stored("SELECT CODICE FROM tbClienti").toInt();
  EXPECT_EQ(w->DatCF->recordset()->field("CODICE").Value().toInt(), code);
  EXPECT_EQ(w->SSTab1->Tab(), 1);
  EXPECT_FALSE(w->tool("Crea")->enabled());
  QTest::keyClick(w, Qt::Key_F4);
  EXPECT_EQ(stored("SELECT COUNT(*) FROM tbClienti").toInt(), 1);
  // The close box does nothing while the new record waits on the card.
  w->close();
  settle();
  EXPECT_TRUE(core::formAperti().contains("Cinquanta"));
  EXPECT_TRUE(w->isVisible());

  w->SSTab1->setTab(0);
  settle();
  EXPECT_EQ(w->SSTab1->Tab(), 0);
  EXPECT_EQ(w->lockFlag(), 0);
  EXPECT_TRUE(w->tool("Crea")->enabled());
  EXPECT_EQ(listed(w), QStringList{"ROSSI SPA"});
  EXPECT_TRUE(lockableElsewhere("tbClienti", code));
  const std::map<const char*, QVariant> expected{{"NOMINATIVO", "ROSSI SPA"},
                                                 {"NUOVO", 1},
                                                 {"GESTPART", 1},
                                                 {"STMPALLEG", 1},
                                                 {"IMPDATIAC", 1},
                                                 {"PREZZ_LIST", 1},
                                                 {"ALIQCOD", 22},
                                                 {"ALIQIVA", "IVA 22%"},
                                                 {"LINGUART", core::DizionMsg(1071)},
                                                 {"NAZIONE", s.Nazione},
                                                 {"ISO", s.IsoPaese}};
  for (const auto& [column, value] : expected) {
    SCOPED_TRACE(column);
    EXPECT_EQ(
        stored(
            QStringLiteral("SELECT %1 FROM tbClienti WHERE CODICE = ?").arg(QLatin1String(column)),
            {code})
            .toString()
            .trimmed(),
        value.toString());
  }
  // A second record: the list is read again on the new row alone.
  const Created next = create(w, "tbClienti");
  EXPECT_TRUE(next.dialog);
  EXPECT_EQ(next.dialogName, "NUOVO2");
  w->SSTab1->setTab(0);
  settle();
  EXPECT_EQ(listed(w), QStringList{"NUOVO2"});
  EXPECT_EQ(stored("SELECT COUNT(*) FROM tbClienti").toInt(), 2);
  // The window closes now.
  w->close();
  settle();
  EXPECT_FALSE(core::formAperti().contains("Cinquanta"));
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
}

// A carrier created from the carriers window of an installation outside Italy, its list opened
// empty (fast opening), is a supplier row with VETTORE 1, CEE 0 and the installation's country,
// and the window's searches list it beside the other carriers but not the plain supplier.
TEST_P(CfOperationsTest, ANewCarrierIsWrittenAsASupplierWithVettoreAndListedAmongTheCarriers) {
  add("tbFornitori", 7, "FORNITORE", {{"VETTORE", 0}});
  add("tbFornitori", 8, "CORRIERE", {{"VETTORE", 1}});
  followAddedCodes("tbFornitori");
  core::Session& s = core::session();
  const QString iso = s.IsoPaese, country = s.Nazione;
  s.IsoPaese = QStringLiteral("DE");
  s.Nazione = QStringLiteral("GERMANIA");
  // Fast opening: the list opens empty, and the creation works on it all the same.
  s.FastExe = true;
  s.QrySelCF = true;
  parties::frmClienti* w = open("Vettori");
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(listed(w).isEmpty());
  const Created c = create(w, "tbFornitori");
  EXPECT_TRUE(c.dialog) << boxTexts().join(" | ").toStdString();
  EXPECT_EQ(c.dialogName, "NUOVO9");
  EXPECT_EQ(c.lockFlag, -1);
  EXPECT_TRUE(c.lockedElsewhere);
  EXPECT_TRUE(c.boxes.isEmpty()) << c.boxes.join(" | ").toStdString();
  w->SSTab1->setTab(0);
  settle();
  s.IsoPaese = iso;
  s.Nazione = country;
  s.FastExe = false;
  EXPECT_EQ(listed(w), QStringList{"NUOVO9"});
  ASSERT_EQ(stored("SELECT COUNT(*) FROM tbFornitori").toInt(), 3);
  const int code = stored("SELECT CODICE FROM tbFornitori WHERE NOMINATIVO = 'NUOVO9'").toInt();
  EXPECT_GT(code, 8);
  EXPECT_EQ(stored("SELECT VETTORE FROM tbFornitori WHERE CODICE = ?", {code}).toInt(), 1);
  EXPECT_EQ(stored("SELECT CEE FROM tbFornitori WHERE CODICE = ?", {code}).toInt(), 0);
  EXPECT_EQ(stored("SELECT ISO FROM tbFornitori WHERE CODICE = ?", {code}).toString(), "DE");
  EXPECT_EQ(stored("SELECT NAZIONE FROM tbFornitori WHERE CODICE = ?", {code}).toString(),
            "GERMANIA");
  EXPECT_EQ(stored("SELECT PREZZ_LIST FROM tbFornitori WHERE CODICE = ?", {code}).toInt(), 0);
  w->MaskEdBox12->clear();
  w->ElabRic(w->MaskEdBox12, QStringLiteral("NOMINATIVO"));
  s.QrySelCF = false;
  EXPECT_EQ(listed(w), (QStringList{"CORRIERE", "NUOVO9"}));
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
}

// "Copia" in the suppliers window puts the supplier among the customers (messages 162 and 43),
// and the customers window open beside it lists the new customer once it reads its list again.
TEST_P(CfOperationsTest, CopiaOfASupplierArrivesAmongTheCustomersOfTheOtherWindow) {
  add("tbClienti", 1, "BIANCHI SRL");
  add("tbFornitori", 5, "L'OFFICINA SRL",
      {{"VETTORE", 0}, {"INDIRIZZO", "VIA PO 3"}, {"CODICE_CAUS", 4}, {"RITENUTA", 1}});
  followAddedCodes("tbClienti");
  parties::frmClienti* customers = open("Clienti");
  ASSERT_NE(customers, nullptr);
  parties::frmClienti* suppliers = open("Fornitori");
  ASSERT_NE(suppliers, nullptr);
  moveTo(suppliers, 5);
  ui::Dialogs::queueAnswer(ui::vbYes);
  suppliers->tool("Copia")->click();
  settle();
  EXPECT_EQ(boxTexts(), (QStringList{core::DizionMsg(162), core::DizionMsg(43)}));
  EXPECT_TRUE(suppliers->tool("Copia")->enabled());
  EXPECT_EQ(stored("SELECT INDIRIZZO FROM tbClienti WHERE NOMINATIVO = ?", {"L'OFFICINA SRL"})
                .toString()
                .trimmed(),
            "VIA PO 3");
  EXPECT_EQ(
      stored("SELECT CODICE_CAUS FROM tbClienti WHERE NOMINATIVO = ?", {"L'OFFICINA SRL"}).toInt(),
      0);
  EXPECT_EQ(stored("SELECT CODICE_CAUS FROM tbFornitori WHERE CODICE = 5").toInt(), 4);
  EXPECT_EQ(listed(customers), QStringList{"BIANCHI SRL"});
  customers->tool("Ordina")->click();
  customers->tool("Ordina")->click();
  EXPECT_EQ(listed(customers), (QStringList{"BIANCHI SRL", "L'OFFICINA SRL"}));
  // A second copy finds the name among the customers.
  ui::Dialogs::clearShown();
  ui::Dialogs::queueAnswer(ui::vbYes);
  moveTo(suppliers, 5);
  suppliers->tool("Copia")->click();
  settle();
  EXPECT_EQ(boxTexts(), (QStringList{core::DizionMsg(162), core::DizionMsg(159)}));
  EXPECT_EQ(stored("SELECT COUNT(*) FROM tbClienti").toInt(), 2);
}

// "Cancella" from the suppliers list: a supplier of a purchase invoice of the working year is
// refused with 47; one of an earlier year's invoice goes with its sites after the question,
// and the list stands on its last row.
TEST_P(CfOperationsTest, CancellaFromTheListDeletesTheRowAndMovesToTheLastOne) {
  const QString yy = core::session().AnnoSuff;
  const QString earlier =
      QStringLiteral("%1").arg(yy.toInt() + 99, 2, 10, QLatin1Char('0')).right(2);
  auto fatture = inst->open(core::session().PathDitta + QStringLiteral("FATTURE.mdf"));
  for (const QString& y : {yy, earlier}) db::schema::ensureTable(*fatture, "tbMovFA" + y);
  add("tbFornitori", 1, "ALFA", {{"VETTORE", 0}});
  add("tbFornitori", 2, "BETA", {{"VETTORE", 0}});
  add("tbFornitori", 3, "GAMMA", {{"VETTORE", 0}});
  add("tbFornitori", 4, "DELTA", {{"VETTORE", 0}});
  fatture->Execute("INSERT INTO tbMovFA" + yy + " (NUMERO, CODICE_CF) VALUES (1, 3)");
  fatture->Execute("INSERT INTO tbMovFA" + earlier + " (NUMERO, CODICE_CF) VALUES (1, 2)");
  clienti->Execute("INSERT INTO tbSediF (CODICE, NOMINATIVO) VALUES (2, 'SEDE BETA')");
  fatture->Close();
  parties::frmClienti* w = open("Fornitori");
  ASSERT_NE(w, nullptr);

  moveTo(w, 3);
  w->tool("Cancella")->click();
  settle();
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(47)});
  EXPECT_EQ(stored("SELECT COUNT(*) FROM tbFornitori WHERE CODICE = 3").toInt(), 1);
  EXPECT_TRUE(w->tool("Cancella")->enabled());

  ui::Dialogs::clearShown();
  moveTo(w, 2);
  ui::Dialogs::queueAnswer(ui::vbYes);
  w->tool("Cancella")->click();
  settle();
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(3) + "\r\n\r\n[BETA]"});
  EXPECT_EQ(stored("SELECT COUNT(*) FROM tbFornitori WHERE CODICE = 2").toInt(), 0);
  EXPECT_EQ(stored("SELECT COUNT(*) FROM tbSediF WHERE CODICE = 2").toInt(), 0);
  const db::RecordsetPtr rs = w->DatCF->recordset();
  EXPECT_EQ(rs->RecordCount(), 3);
  EXPECT_EQ(rs->field("NOMINATIVO").Value().toString().trimmed(), "GAMMA");
  EXPECT_TRUE(w->hasRecord());
  EXPECT_TRUE(w->GridCF->isEnabled());
  EXPECT_EQ(ui::Tag(w->GridCF), QString());
  EXPECT_TRUE(w->tool("Cancella")->enabled());
  EXPECT_EQ(listed(w), (QStringList{"ALFA", "DELTA", "GAMMA"}));
}

// "Stampa" on the list opens the print dialog of the window's kind; on the card it asks 118.
TEST_P(CfOperationsTest, StampaOpensThePrintDialogOnTheListAndAsks118OnTheCard) {
  add("tbClienti", 1, "ROSSI SPA");
  add("tbFornitori", 2, "FORNITORE", {{"VETTORE", 0}});
  const std::tuple<const char*, const char*, const char*> kinds[] = {
      {"Clienti", "Stampe Clienti", "50"},
      {"Fornitori", "Stampe Fornitori", "51"},
      {"Vettori", "Stampe Clienti", "50"}};
  for (const auto& [mainName, tag, caller] : kinds) {
    SCOPED_TRACE(mainName);
    parties::frmClienti* w = open(mainName);
    ASSERT_NE(w, nullptr);
    QString shownTag, shownCaller, caption;
    EXPECT_TRUE(podialogs::whenShown<pickers::frmSqlXX>([&] { w->tool("Stampa")->click(); },
                                                        [&](pickers::frmSqlXX& d) {
                                                          shownTag = ui::Tag(&d);
                                                          shownCaller = d.vrf->text();
                                                          caption = d.windowTitle();
                                                        }));
    EXPECT_EQ(shownTag, tag);
    EXPECT_EQ(shownCaller, caller);
    EXPECT_EQ(caption, core::DizionMsg(1241));
    w->close();
    settle();
  }
  parties::frmClienti* w = open("Clienti");
  ASSERT_NE(w, nullptr);
  showCard(w);
  ui::Dialogs::clearShown();
  ui::Dialogs::queueAnswer(ui::vbNo);
  EXPECT_FALSE(podialogs::whenShown<pickers::frmSqlXX>([&] { w->tool("Stampa")->click(); },
                                                       [](pickers::frmSqlXX&) {}));
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(118)});
  ui::Dialogs::clearShown();
  ui::Dialogs::queueAnswer(ui::vbNo);
  QTest::keyClick(w, Qt::Key_F8);
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(118)});
}

// The screen list and the summary list of "Stampa" print the window's own list: the names of
// the searched list, not the others of the table.
TEST_P(CfOperationsTest, StampaPrintsTheWindowsListAndItsSummary) {
  add("tbClienti", 1, "ROSSI SPA", {{"INDIRIZZO", "VIA PO 3"}});
  add("tbClienti", 2, "VERDI SRL");
  parties::frmClienti* w = open("Clienti");
  ASSERT_NE(w, nullptr);
  core::session().QrySelCF = true;
  w->MaskEdBox12->setText(QStringLiteral("ROS"));
  w->ElabRic(w->MaskEdBox12, QStringLiteral("NOMINATIVO"));
  core::session().QrySelCF = false;
  ASSERT_EQ(listed(w), QStringList{"ROSSI SPA"});
  for (const auto& [option, report] :
       {std::pair{1, "clienti.rpt"}, std::pair{6, "clientielenco.rpt"}}) {
    SCOPED_TRACE(report);
    EXPECT_TRUE(podialogs::whenShown<pickers::frmSqlXX>([&] { w->tool("Stampa")->click(); },
                                                        [&](pickers::frmSqlXX& d) {
                                                          d.options()[option - 1]->click();
                                                          d.Anteprima();
                                                        }));
    settle();
    const QList<testsupport::ShownReport> reports = testsupport::takeShownReports();
    settle();
    ASSERT_EQ(reports.size(), 1) << boxTexts().join(" | ").toStdString();
    EXPECT_TRUE(reports[0].report.endsWith(QLatin1String(report)))
        << reports[0].report.toStdString();
    EXPECT_TRUE(reports[0].texts.contains("ROSSI SPA"));
    EXPECT_FALSE(reports[0].texts.contains("VERDI SRL"));
  }
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
}

ZUMEL_BOTH_BACKENDS(CfOperationsTest);

}  // namespace
