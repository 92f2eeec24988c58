// The activity reports window over real reports of either backend: new reports numbered and
// filled from their contract, the card read without a lock and locked by a double-click
// (refused while another workstation holds the report), "Fatturata" ticked and cleared, the
// deletion of a report with its rows and attachments, and what the modes show.

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "core/session/sharedpaths.h"
#include "core/text/dizion.h"
#include "office/paths.h"
#include "pickers/frmSeekCF.h"
#include "pickers/frmSeekX1.h"
#include "pickers/seekcf.h"
#include "platform/fs/fs.h"
#include "platform/ui/maskedbox.h"
#include "tests/activities/activities_fixture.h"
#include "tests/support/modal_show.h"
#include "tests/support/range_dialog.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using testsupport::ActivitiesTest;

// Drives the reports window through its tools, tabs and keys, then checks the stored records
// rather than just the controls. The tests set up contracts, reports and rows first, open the
// window in mode 0 (all reports) or mode 1 (one contract), act on the card, and go back to the
// list tab before reading fields with head or rowValue. A row held by a second workstation stands
// for a colleague at work, and answers to message boxes are queued before the action that asks for
// them.
class ActivityWindowTest : public ActivitiesTest {
 protected:
  // Creates a report of `contractKey` with "Nuovo" and goes back to the list; its key.
  qlonglong create(qlonglong contractKey) {
    // An already open window is reused and contractKey is then ignored, so a test that changes
    // contract must reset att first.
    if (!att) openReports(1, contractKey);
    testsupport::click(attTool("Nuovo"));
    EXPECT_EQ(att->SSTab1->Tab(), 1) << testsupport::boxTexts().join("|").toStdString();
    const qlonglong key = att->currentKey();
    // Tab 0 is the list and tab 1 the card. The return to the list comes before the caller reads
    // the report with head, because the tests look at stored fields only once the card has been
    // left.
    att->SSTab1->setTab(0);
    EXPECT_EQ(att->SSTab1->Tab(), 0);
    return key;
  }
};

TEST_P(ActivityWindowTest, NewReportsTakeTheNextNumberAndTheContractsParties) {
  // The two customers differ in price list, RICARSCON and the first five digits of VAR2, so each
  // value found on a report tells which customer it was taken from: 0306912345 gives ABI 03069,
  // 0200800000 gives 02008.
  clienti->Execute(
      "INSERT INTO tbClienti (CODICE, NOMINATIVO, PREZZ_LIST, RICARSCON, VAR2) "
      "VALUES (40, 'FATTURA SRL', '3', 0, '0306912345')");
  clienti->Execute(
      "INSERT INTO tbClienti (CODICE, NOMINATIVO, PREZZ_LIST, RICARSCON, VAR2) "
      "VALUES (41, 'UTENTE SPA', '2', 1, '0200800000')");
  // The fallback case: NOMIN_CF1 holds only blanks, so the name must come from NOMIN_CF although
  // CODICE_CF1 is filled, and customer 77 is not among those inserted here, so the invoice-to data
  // must come from customer 41.
  const qlonglong holderOnly = addContract({{"CODICE_CF", 41},
                                            {"NOMIN_CF", "UTENTE SPA"},
                                            {"NOMIN_CF1", "  "},
                                            {"CODICE_CF1", 99},
                                            {"CODICE_CFF2", 77},
                                            {"COSTOORA", 30},
                                            {"INSSUATT", 0}});
  // The full case: a second party with a name of its own, an existing invoice-to customer 40 and
  // INSSUATT on, so name, price list, bank code and both costs should all differ from the first
  // report's.
  const qlonglong secondParty = addContract({{"CODICE_CF", 41},
                                             {"NOMIN_CF", "UTENTE SPA"},
                                             {"CODICE_CF1", 41},
                                             {"NOMIN_CF1", "SECONDA SEDE"},
                                             {"CODICE_CFF2", 40},
                                             {"COSTOORA", 30},
                                             {"COSTOTRASF", 12},
                                             {"INSSUATT", 1}});
  // The first report of the year is number 1.
  const qlonglong first = create(holderOnly);
  EXPECT_EQ(head(first, "NUMERO").toLongLong(), 1);
  EXPECT_EQ(head(first, "NUMERO_DOC1").toLongLong(), holderOnly);
  EXPECT_EQ(head(first, "NOMIN_CF").toString(), "UTENTE SPA");
  // An invoice-to customer that does not exist leaves the report's own customer's data.
  EXPECT_TRUE(head(first, "CODICE_CFF").isNull() || head(first, "CODICE_CFF").toLongLong() == 0);
  EXPECT_EQ(head(first, "ABI").toString(), "02008");
  EXPECT_EQ(head(first, "RICARSCON").toInt(), 1);
  // Without INSSUATT the hourly rate and the travel cost stay empty.
  EXPECT_TRUE(head(first, "COSTOORA").isNull());
  EXPECT_TRUE(head(first, "COSTOTRASF").isNull());
  EXPECT_EQ(head(first, "OPERATORE").toString(), core::session().NomeUtente.left(15));
  // Without this, create would go on using the window opened for holderOnly and the second report
  // would belong to the wrong contract.
  att.reset();

  const qlonglong second = create(secondParty);
  // The expectation is built from the key of the first report, not from its NUMERO: the number
  // follows the highest key in the table. With a first key of 1 the second report is number 2.
  EXPECT_EQ(head(second, "NUMERO").toLongLong(), first + 1);
  EXPECT_EQ(head(second, "CODICE_CF").toLongLong(), 41);
  EXPECT_EQ(head(second, "NOMIN_CF").toString(), "SECONDA SEDE");
  EXPECT_EQ(head(second, "CODICE_CFF").toLongLong(), 40);
  EXPECT_EQ(head(second, "NOMIN_CFF").toString(), "FATTURA SRL");
  EXPECT_EQ(head(second, "PREZZ_LIST").toString(), "3");
  EXPECT_EQ(head(second, "RICARSCON").toInt(), 0);
  EXPECT_EQ(head(second, "ABI").toString(), "03069");
  EXPECT_DOUBLE_EQ(head(second, "COSTOORA").toDouble(), 30);
  EXPECT_DOUBLE_EQ(head(second, "COSTOTRASF").toDouble(), 12);
  // The list stands on the new report, found by its key.
  EXPECT_EQ(att->currentKey(), second);

  // The report with the highest key deleted, the next one takes that key as its number.
  contratti->Execute("DELETE FROM tbMov25 WHERE NUMERO_DOC = ?", {second});
  // The window stays open across the deletion, so the number has to come from the table as it is
  // now. The highest key left is first, hence first + 1 once more.
  const qlonglong third = create(secondParty);
  EXPECT_EQ(head(third, "NUMERO").toLongLong(), first + 1);
  EXPECT_TRUE(testsupport::boxTexts().isEmpty()) << testsupport::boxTexts().join("|").toStdString();
}

TEST_P(ActivityWindowTest, CardOpensReadOnlyAndADoubleClickLocksItUnlessHeldElsewhere) {
  const qlonglong report = addReport({{"NUMERO", 1}, {"DATA", "151225"}, {"NOTE", "Visita"}});
  openReports(0);
  moveToReport(report);
  att->SSTab1->setTab(1);
  ASSERT_EQ(att->SSTab1->Tab(), 1);
  EXPECT_EQ(cardCaption(), "Scheda (doppio-click)");
  EXPECT_EQ(att->LockAtt, 0);
  EXPECT_FALSE(att->MaskEdBox1->isEnabled());
  // Another workstation holds it: the lock is refused with the holder named.
  auto other = otherWorkstation(contratti);
  // The other workstation keeps the record until release(held), so the double-click below meets a
  // real lock.
  auto held = holdElsewhere(
      other, "SELECT * FROM tbMov25 WHERE NUMERO_DOC = " + QString::number(report), "NUMERO_DOC");
  // The signal is emitted directly with the index of the card tab, which spares the test from
  // finding the tab's position for a mouse event.
  Q_EMIT att->SSTab1->tabBarDoubleClicked(1);
  EXPECT_EQ(att->LockAtt, 0);
  EXPECT_TRUE(testsupport::boxTexts().join("|").contains("ANNA"))
      << testsupport::boxTexts().join("|").toStdString();
  EXPECT_EQ(cardCaption(), "Scheda (doppio-click)");
  release(held);
  // The refusal's box is dropped here so that it does not linger among the recorded texts.
  ui::Dialogs::clearShown();
  Q_EMIT att->SSTab1->tabBarDoubleClicked(1);
  EXPECT_NE(att->LockAtt, 0);
  EXPECT_EQ(cardCaption(), "Scheda");
  EXPECT_TRUE(att->MaskEdBox1->isEnabled());
  // Leaving the card must also give up the lock, not just change the tab.
  att->SSTab1->setTab(0);
  EXPECT_EQ(att->LockAtt, 0);
}

TEST_P(ActivityWindowTest, InvoicedTickedAndClearedResetsEveryRowOrNone) {
  const qlonglong report = addReport({{"NUMERO", 1}, {"DATA", "151225"}, {"RICARSCON", 1}});
  // Row a starts with QUANTITA 0 and QUANTITA1 1, row b with 2 and 0. Neither has both quantities
  // equal to QUANTITA2, so a reset that skips a row or a field shows up at the end.
  const qlonglong a = addRow(report, {{"QUANTITA2", 4},
                                      {"QUANTITA", 0},
                                      {"QUANTITA1", 1},
                                      {"PREZZ_ACQU", 10},
                                      {"RUN", 1},
                                      {"ESCL", 1}});
  const qlonglong b = addRow(report, {{"QUANTITA2", 2},
                                      {"QUANTITA", 2},
                                      {"QUANTITA1", 0},
                                      {"PREZZ_ACQU", 5},
                                      {"RUN", 0},
                                      {"ESCL", 1}});
  openReports(0);
  editReport(report);
  // Ticked: message 3, the processed text of list 12 and a read-only card.
  ui::Dialogs::clearShown();
  att->CheckEvs->click();
  EXPECT_EQ(testsupport::boxTexts(), QStringList{core::DizionMsg(3)});
  EXPECT_EQ(cardCaption(), "Scheda (doppio-click)");
  EXPECT_FALSE(att->MaskEdBox1->isEnabled());
  // Switched on again, an invoiced report lets only its box change.
  Q_EMIT att->SSTab1->tabBarDoubleClicked(1);
  EXPECT_EQ(cardCaption(), "Scheda");
  EXPECT_FALSE(att->MaskEdBox1->isEnabled());
  EXPECT_TRUE(att->CheckEvs->isEnabled());
  att->SSTab1->setTab(0);
  EXPECT_EQ(head(report, "RUNDOC").toInt(), 1);
  EXPECT_EQ(head(report, "EVASO").toString(), "SI");

  // Cleared while another workstation holds a row: nothing of the rows changes.
  auto other = otherWorkstation(contratti);
  editReport(report);
  auto held =
      holdElsewhere(other, "SELECT * FROM tbMovv25 WHERE SQZ = " + QString::number(b), "SQZ");
  ui::Dialogs::clearShown();
  // Clearing the box asks two questions; both answers must be queued before the click.
  ui::Dialogs::queueAnswer(ui::vbYes);
  ui::Dialogs::queueAnswer(ui::vbYes);
  att->CheckEvs->click();
  EXPECT_TRUE(testsupport::boxTexts().join("|").contains("ANNA"))
      << testsupport::boxTexts().join("|").toStdString();
  // Row a is checked because nobody holds it: had the reset gone row by row without undoing, a
  // would already show RUN 0 and quantity 4 when b was refused.
  EXPECT_EQ(rowValue(a, "RUN").toInt(), 1);
  EXPECT_DOUBLE_EQ(rowValue(a, "QUANTITA").toDouble(), 0);
  release(held);

  // Cleared again with nothing held: every row gets its quantity back and loses its flags.
  att->SSTab1->setTab(0);
  editReport(report);
  // The box and RUNDOC are put back to the invoiced state, so the click below is a clearing
  // whatever the refused attempt left on the card. In Qt setChecked does not emit clicked, while
  // click does.
  att->CheckEvs->setChecked(true);
  ui::Dialogs::clearShown();
  att->DatMov->recordset()->field("RUNDOC") = 1;
  ui::Dialogs::queueAnswer(ui::vbYes);
  ui::Dialogs::queueAnswer(ui::vbYes);
  att->CheckEvs->click();
  // Zero left over proves that both questions were really asked.
  EXPECT_EQ(ui::Dialogs::pendingAnswers(), 0);
  EXPECT_EQ(cardCaption(), "Scheda");
  att->SSTab1->setTab(0);
  EXPECT_EQ(head(report, "RUNDOC").toInt(), 0);
  EXPECT_EQ(head(report, "EVASO").toString(), "NO");
  // The expected quantity is each row's QUANTITA2 and the selling price is that quantity times
  // PREZZ_ACQU: 4 x 10 = 40 for a, 2 x 5 = 10 for b.
  for (auto [sqz, quantity, price] : {std::tuple{a, 4.0, 10.0}, std::tuple{b, 2.0, 5.0}}) {
    SCOPED_TRACE(sqz);
    EXPECT_DOUBLE_EQ(rowValue(sqz, "QUANTITA").toDouble(), quantity);
    EXPECT_DOUBLE_EQ(rowValue(sqz, "QUANTITA1").toDouble(), quantity);
    EXPECT_EQ(rowValue(sqz, "RUN").toInt(), 0);
    EXPECT_EQ(rowValue(sqz, "ESCL").toInt(), 0);
    EXPECT_DOUBLE_EQ(rowValue(sqz, "PREZZ_VEND").toDouble(), quantity * price);
  }
}

TEST_P(ActivityWindowTest, DeletionTakesHeadRowsAndAttachmentsTogetherOrNothing) {
  // The table must exist before the insert below and before counts reads it.
  db::schema::ensureTable(*contratti, "tbDocc");
  QDir().mkpath(platform::fs::nativePath(core::documentsFolder()));
  // One report on either side of the deleted one: they show that the deletion touches no neighbour
  // and where the list stands afterwards.
  const qlonglong kept = addReport({{"NUMERO", 1}, {"DATA", "101225"}});
  const qlonglong report = addReport({{"NUMERO", 2}, {"DATA", "111225"}});
  const qlonglong last = addReport({{"NUMERO", 3}, {"DATA", "121225"}});
  const qlonglong row = addRow(report, {{"DESCRIZION", "ore"}});
  addRow(report, {{"DESCRIZION", "viaggio"}});
  const QString name = office::filePrefix(602) + office::fileNumber(QString::number(report)) +
                       QStringLiteral("A.pdf");
  // PATHH is stored without the drive, and the file on disk is found by putting sharedDrive in
  // front, so the record and the file written below must be built from the same pathh.
  const QString pathh = core::documentsFolderText() + name;
  contratti->Execute("INSERT INTO tbDocc (TIPOSQL, NUMERO_DOC, PATHH) VALUES ('25', ?, ?)",
                     {report, pathh});
  const QString file = platform::fs::nativePath(core::sharedDrive() + pathh);
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("pdf");
  }
  // Heads, rows and attachment records of the report, in that order. Comparing the three together
  // shows a partial deletion at once.
  auto counts = [&] {
    return QList<qlonglong>{count("tbMov25", "NUMERO_DOC = ?", {report}),
                            count("tbMovv25", "NUMERO_DOC = ?", {report}),
                            count("tbDocc", "TIPOSQL = '25' AND NUMERO_DOC = ?", {report})};
  };
  ASSERT_EQ(counts(), (QList<qlonglong>{1, 2, 1}));
  openReports(0);
  // Opened from the main window: no tools that create or delete, yet F5 deletes.
  for (const char* t : {"Nuovo", "Cancella", "Scarica", "Run"})
    EXPECT_FALSE(attTool(t)->visible()) << t;
  auto other = otherWorkstation(contratti);
  // Only one of the two rows is held, which is enough to refuse the whole deletion: the counts
  // stay 1, 2, 1 and the file stays on disk.
  auto held =
      holdElsewhere(other, "SELECT * FROM tbMovv25 WHERE SQZ = " + QString::number(row), "SQZ");
  moveToReport(report);
  ui::Dialogs::queueAnswer(ui::vbYes);
  QTest::keyClick(att.get(), Qt::Key_F5);
  EXPECT_TRUE(testsupport::boxTexts().join("|").contains("ANNA"))
      << testsupport::boxTexts().join("|").toStdString();
  EXPECT_EQ(counts(), (QList<qlonglong>{1, 2, 1}));
  EXPECT_TRUE(QFile::exists(file));
  release(held);
  ui::Dialogs::clearShown();
  // The report is selected again, since F5 acts on the current one.
  moveToReport(report);
  ui::Dialogs::queueAnswer(ui::vbYes);
  QTest::keyClick(att.get(), Qt::Key_F5);
  EXPECT_EQ(testsupport::boxTexts(), QStringList{core::DizionMsg(985)});
  EXPECT_EQ(counts(), (QList<qlonglong>{0, 0, 0}));
  EXPECT_FALSE(QFile::exists(file));
  // The list moves on to the report after the deleted one, not back to the first.
  EXPECT_EQ(att->currentKey(), last);
  EXPECT_EQ(count("tbMov25", "NUMERO_DOC IN (?, ?)", {kept, last}), 2);
}

TEST_P(ActivityWindowTest, YearChangeKeepsTheContractWhileTheTicketSearchTakesTheYear) {
  const qlonglong mine = addContract({{"NOMIN_CF", "MIO"}});
  const qlonglong theirs = addContract({{"NOMIN_CF", "ALTRO"}});
  addReport({{"NUMERO", 1}, {"DATA", "101225"}, {"NUMERO_DOC1", mine}, {"REQNUM", "T0001"}});
  addReport({{"NUMERO", 2}, {"DATA", "111225"}, {"NUMERO_DOC1", theirs}, {"REQNUM", "T0002"}});
  openReports(1, mine);
  ASSERT_EQ(att->DatMov->recordset()->RecordCount(), 1);
  // The years are filled by hand so that the combo surely has its items before 2025 is looked up
  // in it.
  att->fillYears();
  ui::Tool* anno = attTool("Anno");
  ASSERT_GE(anno->items().indexOf("2025"), 0) << anno->items().join(",").toStdString();
  anno->setListIndex(anno->items().indexOf("2025"));
  // The test calls the handler itself after setting the index, as the combo would after a user's
  // choice.
  att->ActiveBarPrc_ComboSelChange();
  EXPECT_EQ(att->DatMov->recordset()->RecordCount(), 1);
  // The text is a prefix: T000 fits T0001 and T0002, and the second belongs to the other contract,
  // so two records prove that the search leaves the contract.
  testsupport::type(att->MaskTck, "T000");
  EXPECT_EQ(att->DatMov->recordset()->RecordCount(), 2);
  testsupport::type(att->MaskTck, "T0002");
  EXPECT_EQ(att->DatMov->recordset()->RecordCount(), 1);
}

TEST_P(ActivityWindowTest, ScaricaUnloadsTheReportsOfTheDateRange) {
  const qlonglong mine = addContract({{"NOMIN_CF", "MIO"}});
  db::schema::ensureTable(*contratti, "tbDocc");
  QList<qlonglong> keys;
  // The dates fall before, on and after the limit of 280225 typed below. The report of that very
  // day must go too, which leaves just the one of 150325.
  for (const char* date : {"050125", "100225", "280225", "150325"}) {
    keys << addReport(
        {{"NUMERO", keys.size() + 1}, {"DATA", date}, {"NUMERO_DOC1", mine}, {"RUNDOC", 1}});
    addRow(keys.last(), {{"DESCRIZION", "intervento"}});
  }
  openReports(1, mine);
  ASSERT_TRUE(attTool("Scarica")->visible());
  // The dialog's answer has to be prepared before the click that opens it.
  testsupport::whenDialogShown([](pickers::frmSeekX1& d) {
    testsupport::type(d.MaskEdBox2, "280225");
    d.Conferma_Click();
  });
  testsupport::click(attTool("Scarica"));
  EXPECT_EQ(count("tbMov25"), 1);
  EXPECT_EQ(count("tbMov25", "NUMERO_DOC = ?", {keys.last()}), 1);
  // Each report had one row, so a single row left means that the rows went with their reports.
  EXPECT_EQ(count("tbMovv25"), 1);
}

TEST_P(ActivityWindowTest, ClosingFromTheCardComputesTheTotalsAndGivesTheReportUp) {
  // TOTXXX starts with a wrong 999 so that only a fresh calculation can pass: 40 an hour for 2
  // hours gives 80, with the 22 of PERC_IVA not added.
  const qlonglong report = addReport({{"NUMERO", 1},
                                      {"DATA", "151225"},
                                      {"PERC_IVA", 22},
                                      {"COSTOORA", 40},
                                      {"TOTORE1", 2},
                                      {"TOTXXX", 999}});
  openReports(0);
  // Outside mode 1 F4 creates nothing: there is no contract to create from.
  QTest::keyClick(att.get(), Qt::Key_F4);
  EXPECT_EQ(count("tbMov25"), 1);
  editReport(report);
  att->Check2->setChecked(true);
  att->close();
  // The window is taken off the list of open forms before it is destroyed, so that no entry is
  // left pointing to it.
  core::formAperti().discard(QStringLiteral("Seicentodue"), att.get());
  att.reset();
  EXPECT_DOUBLE_EQ(head(report, "TOTXXX").toDouble(), 80.0);
  EXPECT_DOUBLE_EQ(head(report, "ORE").toDouble(), 2.0);
  // Given up: another workstation locks it at once.
  auto other = otherWorkstation(contratti);
  auto held = holdElsewhere(
      other, "SELECT * FROM tbMov25 WHERE NUMERO_DOC = " + QString::number(report), "NUMERO_DOC");
  // An empty list of boxes means that closing and locking elsewhere raised no message.
  EXPECT_TRUE(testsupport::boxTexts().isEmpty()) << testsupport::boxTexts().join("|").toStdString();
  release(held);
}

TEST_P(ActivityWindowTest, NameAndNumberSearchesAndEscBetweenCardAndList) {
  addReport({{"NUMERO", 11}, {"DATA", "101225"}, {"NOMIN_CF", "ROSSI"}});
  const qlonglong bianchi =
      addReport({{"NUMERO", 12}, {"DATA", "111225"}, {"NOMIN_CF", "BIANCHI"}});
  addReport({{"NUMERO", 13}, {"DATA", "121225"}, {"NOMIN_CF", "ROSSETTI"}});
  openReports(0);
  // ROS fits ROSSI and ROSSETTI but not BIANCHI, hence two; the empty text brings all three back.
  testsupport::type(att->MaskEdBox26, "ROS");
  EXPECT_EQ(att->DatMov->recordset()->RecordCount(), 2);
  testsupport::type(att->MaskEdBox26, "");
  EXPECT_EQ(att->DatMov->recordset()->RecordCount(), 3);
  // The number search moves the list, which stays whole.
  att->MaskEdBox12->setFocus();
  testsupport::type(att->MaskEdBox12, "12");
  // The search runs when the field loses the focus, so the test calls that handler directly
  // instead of moving the focus.
  att->MaskEdBox12_LostFocus();
  EXPECT_EQ(att->currentKey(), bianchi);
  EXPECT_EQ(att->DatMov->recordset()->RecordCount(), 3);
  // Esc on the card goes back to the list, on the list it closes the window.
  att->SSTab1->setTab(1);
  ASSERT_EQ(att->SSTab1->Tab(), 1);
  QTest::keyClick(att.get(), Qt::Key_Escape);
  EXPECT_EQ(att->SSTab1->Tab(), 0);
  EXPECT_EQ(att->currentKey(), bianchi);
  // The second Esc comes from the list; the pending events are then processed before the window's
  // visibility is checked.
  QTest::keyClick(att.get(), Qt::Key_Escape);
  testsupport::settle();
  EXPECT_FALSE(att->isVisible());
}

// Googletest runs TEST_P bodies only for an instantiated suite, so a new fixture here needs its
// own line like this one.
ZUMEL_BOTH_BACKENDS(ActivityWindowTest);

}  // namespace

namespace {

using testsupport::ActivitiesTest;

// Covers the two counterparty pickers of the card, for the customer and for the invoice-to party.
// The same picker form serves both, so pick takes the button to press as a function.
class ActivityPickersTest : public ActivitiesTest {
 protected:
  // Picks counterparty `code` in the counterparty picker that `open` shows.
  void pick(qlonglong code, const std::function<void()>& open) {
    // The handler is set up before open runs, because it has to act while the picker is on screen.
    testsupport::whenModalShown<pickers::frmSeekCF>(
        [code](pickers::frmSeekCF& w) {
          platform::db::Recordset::Ptr rs = w.DatSeekCF->recordset();
          // The search starts from the first row, so the result does not depend on where the
          // picker's list stood. A code that is missing ends at eof and fails the test by naming
          // it.
          rs->Find("CODICE = " + QString::number(code), 0, platform::db::adSearchForward,
                   platform::db::adBookmarkFirst);
          EXPECT_FALSE(rs->eof()) << code;
          // F2 in the picker's field accepts the row that Find has just made current.
          QTest::keyClick(w.MaskEdBox2, Qt::Key_F2);
        },
        200);
    open();
    testsupport::settle();
  }
};

TEST_P(ActivityPickersTest, CustomerAndInvoiceToPickersWriteIntoTheCard) {
  clienti->Execute(
      "INSERT INTO tbClienti (CODICE, NOMINATIVO, LOCALITA) VALUES (41, 'NUOVO "
      "CLIENTE', 'MILANO')");
  clienti->Execute("INSERT INTO tbClienti (CODICE, NOMINATIVO) VALUES (42, 'PAGANTE')");
  const qlonglong report = addReport({{"NUMERO", 1}, {"DATA", "151225"}, {"CODICE_CF", 0}});
  openReports(1, addContract({{"NOMIN_CF", "X"}}));
  // The report was added without a contract, so it is tied to the one the window has open;
  // otherwise the mode 1 list would not contain it.
  contratti->Execute("UPDATE tbMov25 SET NUMERO_DOC1 = ? WHERE NUMERO_DOC = ?",
                     {contract->field("NUMERO_DOC").Value(), report});
  // The list was read before the update and must be queried again for editReport to find the
  // report.
  att->DatMov->recordset()->Requery();
  editReport(report);
  pick(41, [&] { att->Cmd1->click(); });
  EXPECT_TRUE(att->TextNom->toPlainText().contains("NUOVO CLIENTE"))
      << att->TextNom->toPlainText().toStdString();
  pick(42, [&] { att->Command2->click(); });
  EXPECT_EQ(att->Text5->text(), "PAGANTE");
  // Back to the list before the four fields are read from the stored report; the checks above saw
  // only the card's controls.
  att->SSTab1->setTab(0);
  EXPECT_EQ(head(report, "CODICE_CF").toLongLong(), 41);
  EXPECT_EQ(head(report, "NOMIN_CF").toString(), "NUOVO CLIENTE");
  EXPECT_EQ(head(report, "CODICE_CFF").toLongLong(), 42);
  EXPECT_EQ(head(report, "NOMIN_CFF").toString(), "PAGANTE");
}

ZUMEL_BOTH_BACKENDS(ActivityPickersTest);

}  // namespace
