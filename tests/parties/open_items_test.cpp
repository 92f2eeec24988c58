// The open items and credit exposure window on a new installation of either backend: opened
// through its opener on a counterparty's record, from the CRM view and from the counterparty
// picker; the instalments' total and overdue part, the limit against the exposure with its
// bars and stoplight, the totals of "Calcola" and the limit written into the caller's record.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "core/text/dizion.h"
#include "core/values/format.h"
#include "core/windows/openers.h"
#include "docengine/documents.h"
#include "docengine/openitems.h"
#include "parties/frmClientiSC.h"
#include "pickers/frmSeekCF.h"
#include "pickers/seekcf.h"
#include "platform/db/sql.h"
#include "tests/docdialogs/po_fixture.h"
#include "tests/parties/crm_fixture.h"
#include "tests/support/waits.h"

namespace {

using namespace crmtest;

// Fills the instalment, document and counterparty tables, opens the window on a record and
// compares its boxes with figures worked out in the test. Most openings go through withWindow,
// which passes the record, code, kind and edit flag to the "ApriScadenzario" opener and plays the
// checks on the shown window. The last test instead clicks the buttons of the CRM view and of the
// picker. prepare() must have created both instalment tables before instalment() writes to them.
// Expected texts come from figure(), so they carry the window's number format.
class OpenItemsTest : public crmtest::CrmViewTest {
 protected:
  void prepare() override {
    core::session().LivSemaforo = 1;
    anni = catalog("ANNI");
    db::schema::ensureTable(*anni, "tbSosp");
    db::schema::ensureTable(*anni, "tbSospA");
  }
  // The working date moved by `days`, as an instalment's due date (eight digits).
  static QString dueIn(int days) {
    // One flag decides how the login date is read and how the due date is written, so the two
    // agree. With a working date of 15 June 2026, -1 day gives "14062026", or "06142026" when the
    // month comes first.
    const bool monthFirst = core::session().FmtData6.trimmed().startsWith("mm");
    const QDate working = db::sql::zdate(core::session().DataLogin, monthFirst);
    return working.addDays(days).toString(monthFirst ? "MMddyyyy" : "ddMMyyyy");
  }
  // Document number, instalment number and name are fixed, so two rows of one counterparty differ
  // only in amount and due date.
  void instalment(const char* table, int cf, double amount, const QString& due) {
    insertRow(*anni, QLatin1String(table),
              {{"CNT", "F"},
               {"NUMERO", 1},
               {"CODICE_CF", cf},
               {"NOMIN_CF", "ROSSI"},
               {"TOTXXX", amount},
               {"DATA_SCAD", due},
               {"NUMRATA", 1}});
  }
  // The customer's record as a caller holds it.
  db::RecordsetPtr record(const char* table, int code) {
    auto rs = db::Recordset::create();
    // Opened as an updatable keyset because the editing test reads the changed limit back from
    // this same recordset.
    rs->Open(QStringLiteral("SELECT * FROM ") + QLatin1String(table) +
                 QStringLiteral(" WHERE CODICE = ") + QString::number(code),
             clienti, db::adOpenKeyset, db::adLockOptimistic);
    return rs;
  }
  // Opens the window through its opener and plays `act` on it.
  bool withWindow(const db::RecordsetPtr& rs, int code, const char* kind, int flag,
                  const std::function<void(parties::frmClientiSC&)>& act) {
    // The opener takes its arguments by position. The recordset travels as a shared pointer, so
    // the window works on the caller's own record. A flag of 0 opens the window read-only, -1 for
    // editing.
    QVariantList args{QVariant::fromValue(rs), code, QString::fromLatin1(kind), flag};
    return podialogs::whenShown<parties::frmClientiSC>(
        [&] { core::openWindow(QStringLiteral("ApriScadenzario"), args); }, act);
  }
  static QString figure(double value) { return core::Format(value, "#,###.#0"); }

  db::Connection::Ptr anni;
};

TEST_P(OpenItemsTest, TheSummaryShowsTheTotalAndBlinksWithAnOverduePartUntilPrinted) {
  add("tbClienti", 1, "SENZA RATE");
  add("tbClienti", 2, "IN RITARDO");
  // One instalment was due yesterday and one is due tomorrow: the total is 150 and the overdue
  // part 100.
  instalment("tbSosp", 2, 100, dueIn(-1));
  instalment("tbSosp", 2, 50, dueIn(1));
  // A supplier's instalments are in their own table.
  instalment("tbSospA", 1, 70, dueIn(-1));
  // Customer 1 shares its code with the supplier who owes 70; a count of 0 proves that the kind,
  // not just the code, selects the rows.
  EXPECT_TRUE(withWindow(record("tbClienti", 1), 1, "Clienti", 0, [&](parties::frmClientiSC& w) {
    EXPECT_EQ(w.windowTitle(), core::DizionMsg(1436));
    EXPECT_EQ(w.Label1->text(), figure(0));
    EXPECT_EQ(w.Text1->text(), figure(0));
    EXPECT_FALSE(w.blinking());
    EXPECT_EQ(w.DatScad->recordset()->RecordCount(), 0);
  }));
  EXPECT_TRUE(withWindow(record("tbClienti", 2), 2, "Clienti", 0, [&](parties::frmClientiSC& w) {
    EXPECT_EQ(w.DatScad->recordset()->RecordCount(), 2);
    EXPECT_EQ(w.Text1->text(), figure(150));
    // The label joins two figures as text, total and then overdue part; it is not a subtraction.
    // With nothing overdue it shows the total alone, as for customer 1.
    EXPECT_EQ(w.Label1->text(), figure(150) + " - " + figure(100));
    EXPECT_TRUE(w.blinking());
    // The label goes off and on until "Stampa"; the print is refused here.
    const bool before = w.Label1->isVisible();
    // The blinking needs a running event loop, so events are processed until the label changes
    // state or five seconds pass.
    EXPECT_TRUE(testsupport::runEventsUntil([&] { return w.Label1->isVisible() != before; }, 5000));
    ui::Dialogs::queueAnswer(ui::vbNo);
    w.tool("Stampa")->click();
    EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(3)});
    EXPECT_FALSE(w.blinking());
    // The blinking may stop while the label is off, so it has to be shown again.
    EXPECT_TRUE(w.Label1->isVisible());
  }));
  // Message 3 from "Stampa" would otherwise still be listed and fail the last check of this test.
  ui::Dialogs::clearShown();
  EXPECT_TRUE(
      withWindow(record("tbFornitori", 1), 1, "Fornitori", 0, [&](parties::frmClientiSC& w) {
        EXPECT_EQ(w.Text1->text(), figure(70));
        EXPECT_TRUE(w.blinking());
      }));
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
}

// One customer's limit and debts with the display expected from them. An empty fido means no limit
// is set, and a null difference means that the difference box stays blank instead of showing zero.
struct ExposureCase {
  const char* name;
  QVariant fido;
  double instalments;
  double unpaid;  // TOTINSOL
  const char* difference;
  double limitBar, exposureBar;
  const char* light;
};

TEST_P(OpenItemsTest, TheLimitAgainstTheExposureGivesTheBarsAndTheLight) {
  // The larger of limit and exposure gets a bar of 4000 and the other is scaled to it. Limit 1000
  // against 250 gives 4000 and 250 / 1000 * 4000 = 1000; against 4000 it gives 1000 and 4000.
  // Without a limit both bars are 0. Red wins over yellow when the limit is exceeded and there are
  // unpaid items too.
  const ExposureCase cases[] = {
      {"NoLimit", QVariant(), 250, 0, nullptr, 0, 0, "SLGreen"},
      {"WithinTheLimit", 1000.0, 250, 0, "750", 4000, 1000, "SLGreen"},
      {"AboveTheLimit", 1000.0, 4000, 0, "-3000", 1000, 4000, "SLRed"},
      {"Unpaid", 1000.0, 250, 80, "750", 4000, 1000, "SLYellow"},
      {"AboveTheLimitAndUnpaid", 1000.0, 4000, 80, "-3000", 1000, 4000, "SLRed"},
  };
  int code = 10;
  for (const ExposureCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The code is raised before use, so the cases get customers 11 to 15 and no case adds to
    // another's exposure.
    add("tbClienti", ++code, c.name, {{"FIDO", c.fido}, {"TOTINSOL", c.unpaid}});
    // Due in ten days and still counted: the exposure takes in instalments that are not yet
    // overdue.
    instalment("tbSosp", code, c.instalments, dueIn(10));
    EXPECT_TRUE(
        withWindow(record("tbClienti", code), code, "Clienti", 0, [&](parties::frmClientiSC& w) {
          EXPECT_EQ(w.Text5->text(), figure(c.instalments));
          EXPECT_EQ(w.Text6->text(),
                    c.difference ? figure(QString(c.difference).toDouble()) : QString());
          EXPECT_DOUBLE_EQ(w.limitBar(), c.limitBar);
          EXPECT_DOUBLE_EQ(w.exposureBar(), c.exposureBar);
          EXPECT_EQ(ui::Tag(w.Stoplight), c.light);
          // Red explains itself with message 996, yellow with the captions of two labels, and
          // green has no tip.
          const QString tip = QLatin1String(c.light) == "SLRed" ? core::DizionMsg(996)
                              : QLatin1String(c.light) == "SLYellow"
                                  ? w.Label7->text() + "/" + w.Label8->text()
                                  : QString();
          EXPECT_EQ(w.Stoplight->toolTip(), tip);
        }));
  }
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
}

TEST_P(OpenItemsTest, EditingComputesTheOtherExposuresAndWritesTheLimitIntoTheCallersRecord) {
  const QString yy = core::session().AnnoSuff;
  add("tbClienti", 5, "ROSSI", {{"FIDO", 1000.0}});
  instalment("tbSosp", 5, 100, dueIn(10));
  doc("BOLLE", docengine::deliveryNoteTable(QString(), yy), 1, 5, {{"TOTXXX", 40.0}});
  // This note carries RUNDOC 1 and must be left out: the notes come to 40, not 540.
  doc("BOLLE", docengine::deliveryNoteTable(QString(), yy), 2, 5,
      {{"TOTXXX", 500.0}, {"RUNDOC", 1}});
  doc("MOVIMENT", docengine::docTable(6, yy), 3, 5, {{"TOTXXX", 200.0}});
  doc("MOVIMENT", docengine::movementTable(yy), 4, 5,
      {{"TOTXXX", 30.0}, {"CNT", 1}, {"TIPO_CAUS", "X"}, {"CLFR_CAUS", "C"}});
  int mode = -1;
  double notes = 0, orders = 0, movements = 0;
  // Called directly first, returning its three totals through the arguments. The asserts pin them
  // to the rows above, so the window's boxes can then be compared with them.
  docengine::CalcTotFido(mode, 5, notes, orders, movements);
  ASSERT_EQ(notes, 40);
  ASSERT_EQ(orders, 200);
  ASSERT_EQ(movements, 30);

  // Read-only: nothing to compute or change.
  EXPECT_TRUE(withWindow(record("tbClienti", 5), 5, "Clienti", 0, [&](parties::frmClientiSC& w) {
    for (QLineEdit* box : {w.Text7, w.Text8, w.Text9}) EXPECT_FALSE(box->isEnabled());
    EXPECT_FALSE(w.tool("Calcola")->enabled());
    // The three other exposures stay blank until "Calcola" is used; they are not shown as zero.
    for (QLineEdit* box : {w.Text2, w.Text3, w.Text4}) EXPECT_TRUE(box->text().isEmpty());
  }));

  // Kept in a variable, unlike the record of the read-only opening, so that it can be examined
  // once the window has closed.
  const db::RecordsetPtr rs = record("tbClienti", 5);
  EXPECT_TRUE(withWindow(rs, 5, "Clienti", -1, [&](parties::frmClientiSC& w) {
    for (QLineEdit* box : {w.Text7, w.Text8, w.Text9}) EXPECT_TRUE(box->isEnabled());
    ASSERT_TRUE(w.tool("Calcola")->enabled());
    w.tool("Calcola")->click();
    EXPECT_EQ(w.Text2->text(), figure(notes));
    EXPECT_EQ(w.Text3->text(), figure(orders));
    EXPECT_EQ(w.Text4->text(), figure(movements));
    // The exposure is 100 of instalments + 40 + 200 + 30 = 370, which leaves 630 of the limit of
    // 1000.
    EXPECT_EQ(w.Text5->text(), figure(100 + notes + orders + movements));
    EXPECT_EQ(w.Text6->text(), figure(1000 - 370));
    // A lower limit: the exposure is above it.
    w.Text7->setFocus();
    w.Text7->selectAll();
    QTest::keyClicks(w.Text7, "300");
    // Typing alone does not end the edit, as no Enter is pressed and the focus stays put, so the
    // signal is sent by hand.
    Q_EMIT w.Text7->editingFinished();
    // 300 - 370 = -70, so the light has to turn red without another "Calcola".
    EXPECT_EQ(w.Text6->text(), figure(300 - 370));
    EXPECT_EQ(ui::Tag(w.Stoplight), "SLRed");
  }));
  // Read after the window has closed: the typed limit has reached the record the caller passed in.
  EXPECT_DOUBLE_EQ(rs->field("FIDO").Value().toDouble(), 300);
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
}

TEST_P(OpenItemsTest, TheCrmViewAndThePickerOpenItReadOnly) {
  add("tbClienti", 7, "ROSSI");
  instalment("tbSosp", 7, 60, dueIn(3));
  parties::frmCliFor* v = openView();
  ASSERT_NE(v, nullptr);
  v->tool("Clienti")->click();
  settle();
  v->tool("Modifica")->click();
  settle();
  // "Modifica" has been clicked by now, yet the window opened from here must still refuse changes.
  ASSERT_TRUE(v->counterpartyTool("Scadenz.")->enabled());
  EXPECT_TRUE(
      podialogs::whenShown<parties::frmClientiSC>([&] { v->counterpartyTool("Scadenz.")->click(); },
                                                  [&](parties::frmClientiSC& w) {
                                                    EXPECT_EQ(ui::Tag(&w), "Clienti");
                                                    EXPECT_EQ(w.Text1->text(), figure(60));
                                                    EXPECT_FALSE(w.tool("Calcola")->enabled());
                                                    EXPECT_FALSE(w.Text7->isEnabled());
                                                  }));
  v->tool("Modifica")->click();
  settle();

  bool shown = false;
  // Two windows are nested: the picker's checks click its button, which opens the open items
  // window with checks of its own. The picker is cancelled last, so that SeekCF can return.
  EXPECT_TRUE(podialogs::whenShown<pickers::frmSeekCF>(
      [] { pickers::SeekCF("C", "6"); },
      [&](pickers::frmSeekCF& p) {
        ASSERT_TRUE(p.tool("Scadenzario")->enabled());
        shown = podialogs::whenShown<parties::frmClientiSC>(
            [&] { p.tool("Scadenzario")->click(); },
            [&](parties::frmClientiSC& w) {
              EXPECT_EQ(w.Text1->text(), figure(60));
              EXPECT_FALSE(w.tool("Calcola")->enabled());
            });
        p.cancel();
      }));
  // Carries the inner result out of the picker's callback; it stays false if the open items window
  // never appeared.
  EXPECT_TRUE(shown);
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
}

// Runs the four tests above once for each database backend.
ZUMEL_BOTH_BACKENDS(OpenItemsTest);

}  // namespace
