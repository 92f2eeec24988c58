// The other-sites panel over real tables of both backends: as the sites picker of the
// documents (SeekSEDI) and as the card tool's list, with its edit flag, its tools by tab, its
// new rows and its delete.

#include <gtest/gtest.h>

#include <QApplication>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/windows/formaperti.h"
#include "docdialogs/dblist.h"
#include "docengine/neighbours.h"
#include "docengine/schemacolumns.h"
#include "parties/frmClientiAS.h"
#include "parties/module.h"
#include "pickers/neighbours.h"
#include "pickers/seekrecord.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "print/neighbours.h"
#include "tests/parties/panel_fixture.h"
#include "tests/support/caller_windows.h"
#include "tests/support/core_fixture.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/listed.h"
#include "tests/support/record_pickers.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using parties::frmClientiAS;
using testsupport::listed;
using testsupport::whenPickerShown;

// Adds to the panel fixture a one-row table with the columns a picked site is written to. The
// picker tests hand its recordset to SeekSEDI and read the result back from it; the card tests
// work on the sites tables directly.
class SitesTest : public partiestest::PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    // A skip raised in the base SetUp ends only that function, so it has to be tested again here
    // before clienti is used.
    if (IsSkipped()) return;
    using namespace docengine::columns;
    QList<Column> c{identity("ID"), integer("CODICE_CF1"), text("NOMIN_CF1"), flag("SEDEALTRA"),
                    flag("SEDEAMM")};
    for (const char* n : {"INDIRIZ_CF1", "LOCALIT_CF1", "PROVINC_CF1", "CAP_CF1", "PARTIVA_CF1"})
      c << text(QString::fromLatin1(n));
    // The declaration comes first because ensureTable is given only the table's name and takes the
    // columns from what was declared.
    db::schema::declare(table("CLIENTI", "tbSiteTarget", c, {"ID"}));
    db::schema::ensureTable(*clienti, "tbSiteTarget");
    // The code starts at 0, so a value above 0 later shows that the picker wrote it.
    testsupport::insertRow(*clienti, "tbSiteTarget", {{"CODICE_CF1", 0}});
    target = db::Recordset::create();
    target->Open("SELECT * FROM tbSiteTarget", clienti);
  }
  void TearDown() override {
    // The recordset was opened over clienti, so it is let go before the base class takes its own
    // set-up down.
    target.reset();
    PanelTest::TearDown();
  }
  // Reads the target's current value, pending edits included, as text: a flag comes back as "1" or
  // "0".
  QString t(const char* column) const { return target->field(column).Value().toString(); }
  // Sites of customer 3 and of supplier 3 (two each), one of customer 4, and two agents.
  void addSites() {
    // Both sides use code 3, so a list read from the wrong table shows up in the names: side F
    // with i = 2 gives "SEDE F 2", "VIA 2", "CITTA F" and CAP "20102" in tbSediF.
    for (const char* side : {"C", "F"})
      for (int i = 1; i <= 2; ++i)
        testsupport::insertRow(
            *clienti, QStringLiteral("tbSedi") + side,
            {{"CODICE", 3},
             {"NOMINATIVO", QStringLiteral("SEDE %1 %2").arg(QLatin1String(side)).arg(i)},
             {"INDIRIZZO", QStringLiteral("VIA %1").arg(i)},
             {"LOCALITA", QStringLiteral("CITTA %1").arg(QLatin1String(side))},
             {"PROVINCIA", "MI"},
             {"CAP", QString(QStringLiteral("2010") + QString::number(i))}});
    // A site of another customer in the same table: it would appear in customer 3's list if the
    // filter by code were lost.
    testsupport::insertRow(*clienti, "tbSediC", {{"CODICE", 4}, {"NOMINATIVO", "ALTRO CLIENTE"}});
    for (int i = 1; i <= 2; ++i)
      testsupport::insertRow(
          *clienti, "tbAgenti",
          {{"CODICE_AG", i}, {"NOMINATIVO", QStringLiteral("AGENTE %1").arg(i)}});
  }
  // The card's controls that follow the edit flag alone. DBCombo3_ is left out because it also
  // depends on the side: it stays disabled for a supplier even when editing is allowed.
  static QList<QWidget*> cardFields(frmClientiAS& w) {
    return {w.MaskEdBox55_, w.MaskEdBox56_, w.MaskEdBox57_, w.MaskEdBox58_, w.MaskEdBox59_,
            w.MaskEdBox60_, w.Text16_,      w.Text18_,      w.Text21_,      w.MaskEdBox64_,
            w.Text22_,      w.Command5_,    w.Command22_};
  }
  // Counts through a recordset of its own, so the answer is what the table holds and not what the
  // window's list shows.
  long rows(const QString& sql) {
    auto rs = db::Recordset::create();
    rs->Open(sql, clienti);
    return rs->RecordCount();
  }

  db::RecordsetPtr target;
};

// Runs SeekSEDI with a target recordset: the chosen site must land in the _CF1 fields, with the
// address only when it is asked for.
TEST_P(SitesTest, TheSitesListIsTheCounterpartysOfItsKind) {
  addSites();
  struct SiteCase {
    const char* name;
    const char* kind;
    bool address;
    QString site;
    QString town;
  };
  const SiteCase cases[] = {
      {"SupplierOrder", "F", true, "SEDE F 2", "CITTA F"},
      {"CustomerOrderWithoutAddress", "C", false, "SEDE C 2", ""},
  };
  for (const SiteCase& c : cases) {
    SCOPED_TRACE(c.name);
    frmClientiAS picker;
    // The action is set up before SeekSEDI is called, because the picker is worked while that call
    // is still running; the checks after the call see what it left behind.
    whenPickerShown<frmClientiAS>([&](frmClientiAS& p) {
      // Activated first, as a user finds it: the activation refreshes the list.
      QApplication::setActiveWindow(&p);
      EXPECT_EQ(ui::Tag(&p), "Altre Sedi");
      EXPECT_EQ(p.windowTitle(), core::DizionMsg(1180));
      EXPECT_EQ(core::formAperti().find("Duecento"), &p);
      EXPECT_FALSE(p.SSTab1()->TabVisible(1));
      EXPECT_EQ(tool(p, "Nuova Sede")->caption(), core::DizionMsg(953));
      EXPECT_FALSE(tool(p, "Elimina")->visible());
      EXPECT_EQ(listed(p.DatSedi(), "NOMINATIVO"),
                QStringList({QStringLiteral("SEDE %1 1").arg(QLatin1String(c.kind)), c.site}));
      // Moves off the first row, so that getting "SEDE F 2" or "SEDE C 2" proves the current row
      // was taken and not simply the first one.
      p.DatSedi()->recordset()->MoveLast();
      // In the picker this tool takes the current site; in the window set up by setUpSites the
      // same tool adds a new one.
      tool(p, "Nuova Sede")->click();
    });
    EXPECT_TRUE(pickers::SeekSEDI(picker, c.kind, 3, c.address, target).isEmpty());
    EXPECT_EQ(t("NOMIN_CF1"), c.site);
    EXPECT_EQ(t("SEDEALTRA"), "1");
    EXPECT_EQ(t("SEDEAMM"), "0");
    // With the address flag false the town stays empty although the site has one: "CITTA F" is
    // copied in the first case, "CITTA C" is not in the second.
    EXPECT_EQ(t("LOCALIT_CF1"), c.town);
    EXPECT_GT(target->field("CODICE_CF1").Value().toInt(), 0);
    EXPECT_FALSE(core::formAperti().contains("Duecento"));
    // SeekSEDI leaves its values as pending edits; dropping them gives the next case the stored
    // row again.
    target->CancelUpdate();
  }
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
}

TEST_P(SitesTest, ClosingTheSitesListAsksWhetherToDropTheOtherSite) {
  addSites();
  // Each case leaves the picker without choosing, each by a different way out: the window's close,
  // the "Uscita" tool and the Esc key.
  struct CloseCase {
    const char* name;
    const char* existing;
    int answer;  // 0: no question expected
    QString after;
    std::function<void(frmClientiAS&)> close;
  };
  const CloseCase cases[] = {
      {"NoKeepsIt", "DEPOSITO", ui::vbNo, "DEPOSITO", [](frmClientiAS& p) { p.close(); }},
      {"YesDropsIt", "DEPOSITO", ui::vbYes, "",
       [](frmClientiAS& p) { tool(p, "Uscita")->click(); }},
      {"NoSiteNoQuestion", "", 0, "",
       [](frmClientiAS& p) {
         QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
         QApplication::sendEvent(&p, &esc);
       }},
  };
  for (const CloseCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The check below compares the whole list of boxes, so those of the previous case must go
    // first.
    ui::Dialogs::clearShown();
    (*target)("NOMIN_CF1") = QString::fromLatin1(c.existing);
    (*target)("LOCALIT_CF1") = QStringLiteral("LODI");
    // Zero differs from both vbYes and vbNo, so it can stand for "no question"; queueing nothing
    // then keeps an unused answer from reaching a later box.
    if (c.answer) ui::Dialogs::queueAnswer(c.answer);
    frmClientiAS picker;
    whenPickerShown<frmClientiAS>([&](frmClientiAS& p) { c.close(p); });
    pickers::SeekSEDI(picker, "C", 3, true, target);
    EXPECT_EQ(boxTexts(), c.answer ? QStringList({core::DizionMsg(207)}) : QStringList());
    EXPECT_EQ(t("NOMIN_CF1"), c.after);
    // Yes clears the address together with the name. Without a site name nothing is asked and the
    // address is left alone, so "LODI" stays in the third case as it does after a No.
    EXPECT_EQ(t("LOCALIT_CF1"), c.answer == ui::vbYes ? "" : "LODI");
    target->CancelUpdate();
  }
}

// Kind "A" works without a target: the window has another tag and another key, and the choice
// comes back as the returned text. Customer 4 has a single site, so the row the list opens on is
// the one taken.
TEST_P(SitesTest, ADestinationSiteComesBackAsCodeAndName) {
  addSites();
  frmClientiAS picker;
  whenPickerShown<frmClientiAS>([](frmClientiAS& p) {
    EXPECT_EQ(ui::Tag(&p), "Altre Sedi+");
    EXPECT_EQ(core::formAperti().find("Centocinqua"), &p);
    tool(p, "Nuova Sede")->click();
  });
  EXPECT_EQ(pickers::SeekSEDI(picker, "A", 4, false, nullptr), "4+ALTRO CLIENTE");
  EXPECT_FALSE(core::formAperti().contains("Centocinqua"));
  // A taken key: the error box, nothing shown.
  testsupport::CallerWindow other("Centocinqua", {});
  // No picker action is set up this time: with the key already held by the other window, the call
  // has to come back by itself with an empty text.
  frmClientiAS second;
  EXPECT_TRUE(pickers::SeekSEDI(second, "A", 4, false, nullptr).isEmpty());
  EXPECT_EQ(ui::Dialogs::shown().size(), 1u);
}

// The card tool's set-up: every field follows the edit flag; on the card "Nuova Sede",
// "Elimina" and "Uscita" are off and "Stampa" on, back on the list the other way round.
TEST_P(SitesTest, TheCardFollowsTheEditFlagAndTheToolsFollowTheTab) {
  addSites();
  for (bool editable : {false, true}) {
    SCOPED_TRACE(editable ? "editable" : "read-only");
    frmClientiAS w;
    // Set up directly and not through SeekSEDI, so the window is not modal and the test can go on
    // working with it.
    ASSERT_TRUE(w.setUpSites("tbClienti", 3, editable));
    EXPECT_EQ(ui::Tag(&w), "Altre Sedi");
    EXPECT_EQ(core::formAperti().find("Duecento"), &w);
    EXPECT_EQ(w.SpcTB, "C");
    EXPECT_EQ(w.Text1_->text(), "3");
    EXPECT_FALSE(w.Text22_->isHidden());
    EXPECT_EQ(listed(w.DatSedi(), "NOMINATIVO"), QStringList({"SEDE C 1", "SEDE C 2"}));
    EXPECT_EQ(w.DBCombo3_->count(), 2);
    for (QWidget* f : cardFields(w))
      EXPECT_EQ(f->isEnabled(), editable) << f->objectName().toStdString();
    EXPECT_EQ(w.DBCombo3_->isEnabled(), editable);
    EXPECT_EQ(tool(w, "Nuova Sede")->enabled(), editable);
    EXPECT_EQ(tool(w, "Elimina")->enabled(), editable);
    // On the list "Stampa" is the opposite of the editing tools: read-only gives "Stampa" on with
    // "Nuova Sede" and "Elimina" off, editable the reverse. On the card it is on in both cases.
    EXPECT_EQ(tool(w, "Stampa")->enabled(), !editable);
    EXPECT_TRUE(tool(w, "Uscita")->enabled());

    w.SSTab1()->setTab(1);
    // Entering the card can be refused, which leaves the tab at 0; the message boxes are printed
    // to show why.
    ASSERT_EQ(w.SSTab1()->Tab(), 1) << boxTexts().join("|").toStdString();
    EXPECT_EQ(w.MaskEdBox55_->text().trimmed(), "SEDE C 1");
    EXPECT_FALSE(tool(w, "Nuova Sede")->enabled());
    EXPECT_FALSE(tool(w, "Elimina")->enabled());
    EXPECT_FALSE(tool(w, "Uscita")->enabled());
    EXPECT_TRUE(tool(w, "Stampa")->enabled());
    w.SSTab1()->setTab(0);
    EXPECT_EQ(tool(w, "Stampa")->enabled(), !editable);
    EXPECT_TRUE(tool(w, "Uscita")->enabled());
    w.close();
    // Closing must give the key back, since the next round sets up another window under
    // "Duecento".
    EXPECT_FALSE(core::formAperti().contains("Duecento"));
  }
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
}

// While the card of a site is shown its row is locked: a second workstation's sites window
// stays on its list.
TEST_P(SitesTest, TheCardLocksItsSiteAgainstASecondWorkstation) {
  addSites();
  frmClientiAS first;
  ASSERT_TRUE(first.setUpSites("tbFornitori", 3, true));
  first.SSTab1()->setTab(1);
  ASSERT_EQ(first.SSTab1()->Tab(), 1);
  // Both windows live in one process and share the register of open windows. Taking the first
  // one's key out lets the second be set up as if on another workstation, while the first keeps
  // its card and its lock.
  core::formAperti().discard("Duecento", &first);
  frmClientiAS second;
  ASSERT_TRUE(second.setUpSites("tbFornitori", 3, true));
  second.SSTab1()->setTab(1);
  // The refused change of tab falls back to the list, so the tab number is the sign that the lock
  // held.
  EXPECT_EQ(second.SSTab1()->Tab(), 0);
  second.close();
  // Goes back to the list first, which ends the showing of the card that keeps the row locked.
  first.SSTab1()->setTab(0);
  first.close();
}

TEST_P(SitesTest, ASuppliersSitesReadTheSuppliersTable) {
  addSites();
  frmClientiAS w;
  ASSERT_TRUE(w.setUpSites("tbFornitori", 3, true));
  EXPECT_EQ(w.SpcTB, "F");
  EXPECT_EQ(listed(w.DatSedi(), "NOMINATIVO"), QStringList({"SEDE F 1", "SEDE F 2"}));
  // Editing is allowed here, yet this combo stays off; for a customer it follows the flag.
  EXPECT_FALSE(w.DBCombo3_->isEnabled());
  w.close();
}

// A new site is the counterparty's, named by the placeholder, and shown on its card; deleting
// the only row leaves an empty list that no card can be entered on.
TEST_P(SitesTest, ANewSiteIsNamedByThePlaceholderAndTheOnlyRowCanBeDeleted) {
  addSites();
  frmClientiAS w;
  // addSites gives code 7 nothing, so the list starts empty and the row made below is the only
  // one.
  ASSERT_TRUE(w.setUpSites("tbClienti", 7, true));
  EXPECT_EQ(w.DatSedi()->recordset()->RecordCount(), 0);
  tool(w, "Nuova Sede")->click();
  EXPECT_EQ(w.SSTab1()->Tab(), 1);
  EXPECT_EQ(listed(w.DatSedi(), "NOMINATIVO"), QStringList({"NUOVO"}));
  EXPECT_EQ(rows("SELECT * FROM tbSediC WHERE CODICE = 7 AND NOMINATIVO = 'NUOVO'"), 1);
  // A just-created site waits on its card: the close box does not take it away.
  w.close();
  // The close is turned down while the new site's card is shown; going back to the list makes
  // "Elimina" usable again.
  EXPECT_FALSE(w.unloaded());
  w.SSTab1()->setTab(0);
  ASSERT_EQ(w.SSTab1()->Tab(), 0);
  ui::Dialogs::queueAnswer(ui::vbYes);
  tool(w, "Elimina")->click();
  // Exactly one box in the whole test so far, so neither the new site nor the refused close asked
  // anything.
  EXPECT_EQ(boxTexts(), QStringList({core::DizionMsg(3)}));
  EXPECT_EQ(w.DatSedi()->recordset()->RecordCount(), 0);
  EXPECT_EQ(rows("SELECT * FROM tbSediC WHERE CODICE = 7"), 0);
  w.SSTab1()->setTab(1);
  // With no current site the card cannot be entered and the tab returns to the list.
  EXPECT_EQ(w.SSTab1()->Tab(), 0);
  // Nothing to delete now: message 5.
  ui::Dialogs::clearShown();
  tool(w, "Elimina")->click();
  EXPECT_EQ(boxTexts(), QStringList({core::DizionMsg(5)}));
  w.close();
}

// TEST_P bodies run only once their suite is instantiated; this does it for both backends.
ZUMEL_BOTH_BACKENDS(SitesTest);

}  // namespace
