// The rows of an activity report through the real rows grid of the card on either backend: the
// amounts rule as a table of cases (discount and mark-up pricing, the typed totals worked back,
// the total with VAT, the quantity rules, the multiplying-factor and second-quantity modes),
// and the report's totals with its hours and costs.

#include <QCheckBox>

#include "core/text/dizion.h"
#include "docdialogs/frmDetRig.h"
#include "platform/ui/maskedbox.h"
#include "tests/activities/activities_fixture.h"
#include "tests/support/modal_show.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using testsupport::ActivitiesTest;

// The grid reads and shows numbers as the program does (the decimal comma of the dictionary).
class ActivityRowsTest : public ActivitiesTest {
 protected:
  void SetUp() override {
    ActivitiesTest::SetUp();
    if (IsSkipped()) return;
    core::installGridFormats();
  }
  void TearDown() override {
    // The conversions and the formatter are static settings of the grid class, so they would stay
    // in force for later tests of the same process if they were not cleared.
    ui::DataGrid::setEditConversions(nullptr, nullptr);
    ui::DataGrid::setDisplayFormatter(nullptr);
    ActivitiesTest::TearDown();
  }
};

// One entry keyed into the grid's first row. The entries of a case run in order, each on the
// result of the one before.
struct Typed {
  // The columns used by the cases are 5 for the quantity, 9 for the discount or mark-up, 14 for
  // the row total and 16 for the total with VAT.
  int col;
  const char* text;
  int answer;  // the answer to the question it asks, 0 none
};

// A case stores a row, types into it and compares the stored result. Columns missing from expected
// are not compared.
struct AmountsCase {
  const char* name;
  // True prices the row by taking SCON_RICAR off the base price, false by adding it as a mark-up.
  bool discount;  // RICARSCON
  int noFatMlt;
  bool dcCalc;
  QVariantMap row;
  std::vector<Typed> typed;
  QVariantMap expected;
  QStringList boxes;  // message numbers shown, in order
};

TEST_P(ActivityRowsTest, AmountsRuleThroughTheGrid) {
  // The base row costs 100 at quantity 2 with no discounts and VAT at 22, which gives a total of
  // 200 before anything is typed.
  const QVariantMap discountRow{
      {"PREZZ_ACQU", 100}, {"QUANTITA2", 2}, {"QUANTITA", 2}, {"QUANTITA1", 2}, {"SCON_RICAR", 0},
      {"SCONTO1", 0},      {"SCONTO2", 0},   {"FATMLT1", 1},  {"VALUTA", 1},    {"CODICE_IVA", 22}};
  // The map is taken by value, so the overrides of one case never reach the base row shared with
  // the others.
  auto with = [](QVariantMap m, const QVariantMap& more) {
    for (auto it = more.begin(); it != more.end(); ++it) m[it.key()] = it.value();
    return m;
  };
  // Discounts chain: 100 less 10% less 5% is 85.5, times 2 is 171, with 22% VAT 208.62. A typed
  // total of 160 goes back to 80 a piece, so the first discount becomes 20 and the other two are
  // cleared. A mark-up of 20 on 50 gives 60, while a typed total of 40, below the cost, stores no
  // mark-up instead of a negative one. A total with VAT of 122 goes back to 100. With NoFatMlt at
  // 6 the factor 1.2 raises 100 to 120, and quantity 3 makes 360.
  const std::vector<AmountsCase> cases = {
      {"DiscountPricing",
       true,
       0,
       false,
       with(discountRow, {{"SCONTO1", 5}}),
       {{9, "10", 0}},
       {{"PREZZ_SCONT", 85.5}, {"PREZZ_VEND", 171.0}, {"PREZZ_IVATO", 208.62}},
       {}},
      {"TypedTotalGivesTheDiscountBack",
       true,
       0,
       false,
       with(discountRow, {{"SCONTO1", 5}}),
       {{9, "10", 0}, {14, "160", 0}},
       {{"SCON_RICAR", 20.0},
        {"PREZZ_SCONT", 80.0},
        {"SCONTO1", 0.0},
        {"SCONTO2", 0.0},
        {"PREZZ_VEND", 160.0}},
       {}},
      {"MarkUpPricing",
       false,
       0,
       false,
       with(discountRow, {{"PREZZ_ACQU", 50}, {"QUANTITA2", 1}, {"QUANTITA", 1}}),
       {{9, "20", 0}},
       {{"PREZZ_VEND", 60.0}, {"PREZZ_SCONT", 60.0}},
       {}},
      {"MarkUpTotalBelowCostIsNoMarkUp",
       false,
       0,
       false,
       with(discountRow, {{"PREZZ_ACQU", 50}, {"QUANTITA2", 1}, {"QUANTITA", 1}}),
       {{9, "20", 0}, {14, "40", 0}},
       {{"SCON_RICAR", 0.0}, {"PREZZ_VEND", 40.0}},
       {}},
      {"TotalWithVatGivesTheTotal",
       true,
       0,
       false,
       with(discountRow, {{"QUANTITA2", 1}, {"QUANTITA", 1}}),
       {{16, "122", 0}},
       {{"PREZZ_VEND", 100.0}, {"PREZZ_IVATO", 122.0}, {"PREZZ_SCONT", 100.0}},
       {}},
      {"NoQuantityNoTotals",
       true,
       0,
       false,
       discountRow,
       {{5, "0", 0}},
       {{"PREZZ_VEND", 0.0}, {"PREZZ_SCONT", 0.0}, {"PREZZ_IVATO", 0.0}, {"QUANTITA", 0.0}},
       {}},
      {"ArticleQuantityRefused",
       true,
       0,
       false,
       with(discountRow, {{"NUMERO", 7}}),
       {{5, "5", ui::vbNo}},
       {{"QUANTITA2", 2.0}, {"QUANTITA", 2.0}, {"QUANTITA1", 2.0}, {"PREZZ_VEND", 200.0}},
       {"76"}},
      {"ArticleQuantityConfirmed",
       true,
       0,
       false,
       with(discountRow, {{"NUMERO", 7}}),
       {{5, "5", ui::vbYes}},
       {{"QUANTITA2", 5.0}, {"QUANTITA", 5.0}, {"QUANTITA1", 5.0}, {"PREZZ_VEND", 500.0}},
       {"76"}},
      {"DoneRowRefusesEdits",
       true,
       0,
       false,
       with(discountRow, {{"RUN", 1}}),
       {{5, "9", 0}},
       {{"QUANTITA2", 2.0}},
       {"73"}},
      {"FactorOnTheBasePrice",
       true,
       6,
       false,
       with(discountRow, {{"FATMLT1", 1.2}}),
       {{5, "3", 0}},
       {{"PREZZ_SCONT", 120.0}, {"PREZZ_VEND", 360.0}},
       {}},
      {"DecimalPointTyped",
       true,
       0,
       false,
       discountRow,
       {{9, "12.5", 0}},
       {{"SCON_RICAR", 12.5}, {"PREZZ_SCONT", 87.5}, {"PREZZ_VEND", 175.0}},
       {}},
      {"SecondQuantityOnThePrice",
       true,
       0,
       true,
       discountRow,
       {{9, "10", 0}},
       {{"PREZZ_VEND", 180.0}, {"PREZZ_SCONT", 90.0}},
       {}},
  };
  // One report head and one open window serve all the cases; only the row, the pricing switch and
  // the session settings change between them.
  const qlonglong report = addReport({{"NUMERO", 1}, {"DATA", "151225"}, {"PERC_IVA", 22}});
  openReports(0);
  for (const AmountsCase& c : cases) {
    SCOPED_TRACE(c.name);
    contratti->Execute("DELETE FROM tbMovv25");
    // The pricing switch belongs to the report head, so it is stored before editReport puts the
    // card into editing.
    contratti->Execute("UPDATE tbMov25 SET RICARSCON = ? WHERE NUMERO_DOC = ?",
                       {c.discount ? 1 : 0, report});
    // Both settings are written for every case, so none inherits the mode of the one before it.
    core::session().NoFatMlt = c.noFatMlt;
    core::session().DcCalc = c.dcCalc;
    const qlonglong sqz = addRow(report, c.row);
    editReport(report);
    ui::Dialogs::clearShown();
    for (const Typed& t : c.typed) {
      // The question comes up while the cell is being committed, so its answer has to be waiting
      // before the typing starts.
      if (t.answer) ui::Dialogs::queueAnswer(t.answer);
      testsupport::typeIntoCell(att->GridMovv, 0, t.col, QString::fromLatin1(t.text));
    }
    // An answer still queued means that the expected question was never asked, and it would
    // otherwise answer a box of the next case.
    EXPECT_EQ(ui::Dialogs::pendingAnswers(), 0);
    QStringList expectedBoxes;
    for (const QString& m : c.boxes) expectedBoxes << core::DizionMsg(m.toInt());
    EXPECT_EQ(testsupport::boxTexts(), expectedBoxes);
    att->SSTab1->setTab(0);
    // Going back to the list is what ends the editing of the card. If the change of tab were
    // refused, the stored values below would say nothing about the case.
    ASSERT_EQ(att->SSTab1->Tab(), 0);
    // The values are read from the table, not from the grid, so this also covers the saving. The
    // tolerance absorbs the rounding of binary fractions such as 208.62.
    for (auto it = c.expected.begin(); it != c.expected.end(); ++it)
      EXPECT_NEAR(rowValue(sqz, it.key().toLatin1().constData()).toDouble(), it.value().toDouble(),
                  1e-9)
          << it.key().toStdString();
  }
}

// With everything set the report adds 115: the hours come to 2, but OREMINFATT raises the charged
// hours to 3, so 3 at 30 is 90, two journeys at 10 are 20, and the fixed cost is 5.
TEST_P(ActivityRowsTest, TotalsAddHoursTravelAndFixedCosts) {
  struct TotalsCase {
    const char* name;
    QVariant rate;
    QVariant costs;  // CALCTOT
    // The amount expected in each of the three totals before VAT; for 115 the VAT at 22 is 25.3.
    double added;
    // The hours stored in ORE are the ones worked, 1.5 + 0.5, and not the 3 that are charged.
    double hours;
  };
  // The hourly rate and the switch both have to be in force: a null rate or a switch at 0 also
  // drops the travel and fixed costs and leaves ORE at 0. A null switch counts as on.
  const std::vector<TotalsCase> cases = {
      {"RateAndCostsSet", 30, 1, 115.0, 2.0},
      {"NullSwitchCountsAsSet", 30, QVariant(), 115.0, 2.0},
      {"NoRateAddsNothing", QVariant(), 1, 0.0, 0.0},
      {"CostsSwitchedOff", 30, 0, 0.0, 0.0},
  };
  for (const TotalsCase& c : cases) {
    SCOPED_TRACE(c.name);
    const qlonglong report = addReport({{"NUMERO", 1},
                                        {"DATA", "151225"},
                                        {"PERC_IVA", 22},
                                        {"COSTOORA", c.rate},
                                        {"CALCTOT", c.costs},
                                        {"TOTORE1", 1.5},
                                        {"TOTORE2", 0.5},
                                        {"TOTORE3", 0},
                                        {"OREMINFATT", 3},
                                        {"TRASF1", 1},
                                        {"TRASF2", 1},
                                        {"TRASF3", 0},
                                        {"COSTOTRASF", 10},
                                        {"COSTOFIX", 5}});
    openReports(0);
    editReport(report);
    // The checked box asks for the totals; leaving the card works them out and clears it again.
    att->Check2->setChecked(true);
    att->SSTab1->setTab(0);
    ASSERT_EQ(att->SSTab1->Tab(), 0);
    EXPECT_FALSE(att->Check2->isChecked());
    // A report without rows: what the totals hold is what the hours and costs add.
    for (const char* total : {"TOTXXX1", "TOTACQ", "TOTXXX"})
      EXPECT_NEAR(head(report, total).toDouble(), c.added, 1e-9) << total;
    EXPECT_NEAR(head(report, "TOTIVA").toDouble(), c.added * 22 / 100, 1e-9);
    EXPECT_NEAR(head(report, "ORE").toDouble(), c.hours, 1e-9);
    att->close();
    // Each case opens a window of its own. The closed one is taken off the register of open
    // windows while its pointer is still valid, and only then released.
    core::formAperti().discard(QStringLiteral("Seicentodue"), att.get());
    att.reset();
    // The next case adds its report under the same number, so the tables are emptied first.
    contratti->Execute("DELETE FROM tbMovv25");
    contratti->Execute("DELETE FROM tbMov25");
  }
}

ZUMEL_BOTH_BACKENDS(ActivityRowsTest);

}  // namespace

namespace {

using testsupport::ActivitiesTest;

// The helpers find rows by the lowest and highest SQZ of a report, which stand for its oldest and
// newest row.
class ActivityRowBandTest : public ActivitiesTest {
 protected:
  // The aggregate's name goes into the statement as text, so it has to be MIN or MAX; only the
  // report is bound. For a report without rows the aggregate is null and the result is 0.
  qlonglong rowOf(qlonglong report, const char* which) {
    QSqlQuery q = contratti->exec(
        QString("SELECT %1(SQZ) FROM tbMovv25 WHERE NUMERO_DOC = ?").arg(which), {report});
    return q.next() ? q.value(0).toLongLong() : 0;
  }
  qlonglong firstRowOf(qlonglong report) { return rowOf(report, "MIN"); }
  qlonglong lastRowOf(qlonglong report) { return rowOf(report, "MAX"); }
};

// Runs the tools one after another on the same two rows, so each step starts from what the
// previous one left.
TEST_P(ActivityRowBandTest, FlagsDeletionAndBlankRowsOfTheRowBand) {
  const qlonglong report = addReport({{"NUMERO", 1}, {"DATA", "151225"}, {"PERC_IVA", 22}});
  const qlonglong first = addRow(report, {{"DESCRIZION", "uno"}, {"QUANTITA2", 1}});
  const qlonglong second = addRow(report, {{"DESCRIZION", "due"}, {"QUANTITA2", 2}, {"TIPO", "A"}});
  openReports(1, addContract({{"NOMIN_CF", "X"}}));
  // The report is tied to the contract only once the window is open, so the list has to be queried
  // again before editReport can find the report there.
  contratti->Execute("UPDATE tbMov25 SET NUMERO_DOC1 = ? WHERE NUMERO_DOC = ?",
                     {contract->field("NUMERO_DOC").Value(), report});
  att->DatMov->recordset()->Requery();
  editReport(report);
  platform::db::Recordset::Ptr rows = att->DatMovv->recordset();
  ASSERT_EQ(rows->RecordCount(), 2);
  // The band's tools act on the current row, so the test places it on the first one.
  rows->MoveFirst();
  // Cleared so that finding it checked later shows that the tool asked for new totals.
  att->Check2->setChecked(false);
  // "Evasa": message 74, the row done, the tool pressed; No changes nothing.
  ui::Dialogs::clearShown();
  // The refused question comes first: the tool must not stay pressed and the stored RUN must still
  // be 0.
  ui::Dialogs::queueAnswer(ui::vbNo);
  testsupport::click(att->rowTool("Evasa"));
  EXPECT_EQ(testsupport::boxTexts(), QStringList{core::DizionMsg(74)});
  EXPECT_FALSE(att->rowTool("Evasa")->checked());
  EXPECT_EQ(rowValue(first, "RUN").toInt(), 0);
  ui::Dialogs::queueAnswer(ui::vbYes);
  testsupport::click(att->rowTool("Evasa"));
  EXPECT_TRUE(att->rowTool("Evasa")->checked());
  // The flag is read from the table while the card is still being edited, so the tool stores it at
  // once and does not wait for the card to be left.
  EXPECT_EQ(rowValue(first, "RUN").toInt(), 1);
  EXPECT_TRUE(att->Check2->isChecked());
  // "Esclusa": message 75.
  ui::Dialogs::clearShown();
  ui::Dialogs::queueAnswer(ui::vbYes);
  testsupport::click(att->rowTool("Esclusa"));
  EXPECT_EQ(testsupport::boxTexts(), QStringList{core::DizionMsg(75)});
  EXPECT_EQ(rowValue(first, "ESCL").toInt(), 1);
  // "Cancella": message 3, the current row goes and the next one is current.
  rows->MoveFirst();
  ui::Dialogs::clearShown();
  ui::Dialogs::queueAnswer(ui::vbYes);
  testsupport::click(att->rowTool("Cancella"));
  EXPECT_EQ(testsupport::boxTexts(), QStringList{core::DizionMsg(3)});
  // rowValue gives the text "<gone>" when the row no longer exists.
  EXPECT_EQ(rowValue(first, "SQZ").toString(), "<gone>");
  EXPECT_EQ(rowValue(second, "DESCRIZION").toString(), "due");
  // "Spazio": a blank row before the current one.
  rows = att->DatMovv->recordset();
  rows->MoveFirst();
  testsupport::click(att->rowTool("Spazio"));
  EXPECT_EQ(count("tbMovv25", "NUMERO_DOC = ?", {report}), 2);
  // COALESCE lets a blank description count whether it is stored as null or as empty text.
  EXPECT_EQ(count("tbMovv25", "NUMERO_DOC = ? AND COALESCE(DESCRIZION, '') = ''", {report}), 1);
  // The blank row is a service row; the row moved below it keeps its own type.
  EXPECT_EQ(count("tbMovv25", "NUMERO_DOC = ? AND COALESCE(DESCRIZION, '') = '' AND TIPO = 'V'",
                  {report}),
            1);
  EXPECT_EQ(count("tbMovv25", "NUMERO_DOC = ? AND DESCRIZION = 'due' AND TIPO = 'A'", {report}), 1);
  EXPECT_TRUE(att->Check2->isChecked());
  att->SSTab1->setTab(0);
  EXPECT_EQ(ui::Dialogs::pendingAnswers(), 0);
}

TEST_P(ActivityRowBandTest, ADescriptionTypedPastFiftyCharactersKeepsFifty) {
  const qlonglong report = addReport({{"NUMERO", 1}, {"DATA", "151225"}, {"PERC_IVA", 22}});
  const qlonglong sqz = addRow(report, {{"DESCRIZION", "uno"}, {"QUANTITA2", 1}});
  openReports(0);
  editReport(report);
  // 48 letters A and seven more make 55 characters, so the cut falls inside the tail and keeps
  // "BC" from it.
  const QString typed = QString(48, QLatin1Char('A')) + QStringLiteral("BCDEFGH");
  testsupport::typeIntoCell(att->GridMovv, 0, activities::kColDescription, typed);
  att->SSTab1->setTab(0);
  ASSERT_EQ(att->SSTab1->Tab(), 0);
  EXPECT_EQ(rowValue(sqz, "DESCRIZION").toString(), typed.left(50));
  EXPECT_EQ(ui::Dialogs::pendingAnswers(), 0);
}

// Guards against leaving the card or changing the rows from the band while a typed value is not
// yet committed.
TEST_P(ActivityRowBandTest, TheListTabAndTheRowBandAreOffWhileACellIsEdited) {
  const qlonglong report = addReport({{"NUMERO", 1}, {"DATA", "151225"}, {"PERC_IVA", 22}});
  addRow(report, {{"DESCRIZION", "uno"}, {"QUANTITA2", 1}});
  openReports(0);
  editReport(report);
  QWidget* band = att->ActiveBarPP->bandAt(core::kBand).widget();
  ASSERT_NE(band, nullptr);
  ASSERT_TRUE(att->SSTab1->TabEnabled(0));
  ASSERT_TRUE(band->isEnabled());
  // The editor is left open here, unlike typeIntoCell, so the state during the edit can be looked
  // at.
  QLineEdit* editor = testsupport::openCellEditor(att->GridMovv, 0, activities::kColDescription);
  ASSERT_NE(editor, nullptr);
  // The focus change has to be processed before the tab and the band can be expected to be off.
  testsupport::settle();
  ASSERT_TRUE(editor->hasFocus());
  EXPECT_FALSE(att->SSTab1->TabEnabled(0));
  EXPECT_FALSE(band->isEnabled());
  // Return commits the cell, which must bring back both the tab and the band.
  QTest::keyClick(editor, Qt::Key_Return);
  testsupport::settle();
  EXPECT_TRUE(att->SSTab1->TabEnabled(0));
  EXPECT_TRUE(band->isEnabled());
}

// One value typed on the add-new line, with the row that it should or should not create.
struct TypedRowCase {
  const char* name;
  int col;
  QString typed;
  int answer;  // the answer to message 3 (asked for the cost price), 0 none asked
  bool made;
  QVariantMap expected;  // the new row's stored values
};

// A value typed on the rows grid's add-new line makes a row of the report with its first
// values (the report, a service row, the head's VAT, the report's date as delivery date); only
// a quantity goes on through the amounts rule, any other value is stored as typed, cut to its
// field. The row then edits as any other row.
TEST_P(ActivityRowBandTest, AValueTypedOnTheAddNewLineMakesARowOfTheReport) {
  // A quantity of 3 fills all three quantity fields, and the total is 0 because the row has no
  // price yet. A null expected value, as for the description beside a typed code, means that the
  // field stays blank. A cost price first asks message 3, and No leaves the report without a new
  // row.
  const std::vector<TypedRowCase> cases = {
      {"Description",
       activities::kColDescription,
       QStringLiteral("Intervento in sede"),
       0,
       true,
       {{"DESCRIZION", "Intervento in sede"}}},
      {"DescriptionCutToFifty",
       activities::kColDescription,
       QString(QString(48, QLatin1Char('A')) + QStringLiteral("BCDEFGH")),
       0,
       true,
       {{"DESCRIZION", QString(QString(48, QLatin1Char('A')) + QStringLiteral("BC"))}}},
      {"CodeAsTyped",
       activities::kColCode,
       QStringLiteral("ART-1"),
       0,
       true,
       {{"CODICE", "ART-1"}, {"DESCRIZION", QVariant()}}},
      {"QuantityThroughTheRule",
       activities::kColQuantity,
       QStringLiteral("3"),
       0,
       true,
       {{"QUANTITA2", 3.0}, {"QUANTITA", 3.0}, {"QUANTITA1", 3.0}, {"PREZZ_VEND", 0.0}}},
      {"CostPriceRefused", activities::kColPrice, QStringLiteral("100"), ui::vbNo, false, {}},
      {"CostPriceConfirmed",
       activities::kColPrice,
       QStringLiteral("100"),
       ui::vbYes,
       true,
       {{"PREZZ_ACQU", 100.0}}},
  };
  // VAT is 10 here instead of the 22 of the other tests, so a new row holding 10 must have taken
  // it from this head.
  const qlonglong report = addReport(
      {{"NUMERO", 1}, {"DATA", "151225"}, {"PERC_IVA", 10}, {"ALIQCOD", 10}, {"PERC_IND", 0}});
  // This stored row puts the add-new line at grid row 1, and its key marks where the clean-up
  // between cases stops.
  addRow(report, {{"DESCRIZION", "uno"}, {"QUANTITA2", 1}});
  openReports(0);
  moveToReport(report);
  att->SSTab1->setTab(1);
  // Read-only, the card has no add-new line.
  EXPECT_EQ(att->GridMovv->model()->rowCount(), 1);
  att->SSTab1->setTab(0);
  for (const TypedRowCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes what an earlier case added: new rows have a higher SQZ than the first one, which
    // stays.
    contratti->Execute("DELETE FROM tbMovv25 WHERE NUMERO_DOC = ? AND SQZ > ?",
                       {report, firstRowOf(report)});
    // Messages are switched off where no question is expected, and on for the cost price, whose
    // cases depend on being asked.
    core::session().NoMessaggi = c.answer == 0;
    editReport(report);
    ui::DataGrid* grid = att->GridMovv;
    // One stored row and the add-new line below it.
    ASSERT_EQ(grid->model()->rowCount(), 2);
    ASSERT_TRUE(grid->isAddNewRow(1));
    att->Check2->setChecked(false);
    ui::Dialogs::clearShown();
    if (c.answer) ui::Dialogs::queueAnswer(c.answer);
    testsupport::typeIntoCell(grid, 1, c.col, c.typed);
    EXPECT_EQ(ui::Dialogs::pendingAnswers(), 0);
    EXPECT_EQ(testsupport::boxTexts(), c.answer ? QStringList{core::DizionMsg(3)} : QStringList{});
    EXPECT_EQ(count("tbMovv25", "NUMERO_DOC = ?", {report}), c.made ? 2 : 1);
    // A row made from the line is followed by a fresh add-new line, so the grid grows from 2 to 3;
    // after a refusal the same line is still there.
    EXPECT_EQ(grid->model()->rowCount(), c.made ? 3 : 2);
    EXPECT_EQ(grid->Row(), 1);  // on the new row, or still on the line
    EXPECT_EQ(att->Check2->isChecked(), c.made);
    // The card is left after a refusal too, because the next case deletes rows and enters editing
    // again.
    att->SSTab1->setTab(0);
    ASSERT_EQ(att->SSTab1->Tab(), 0);
    if (!c.made) continue;
    const qlonglong sqz = lastRowOf(report);
    EXPECT_EQ(rowValue(sqz, "TIPO").toString(), "V");
    EXPECT_DOUBLE_EQ(rowValue(sqz, "CODICE_IVA").toDouble(), 10.0);
    EXPECT_EQ(rowValue(sqz, "ALIQCOD").toInt(), 10);
    EXPECT_EQ(rowValue(sqz, "DATACONS").toString(), "151225");
    for (auto it = c.expected.begin(); it != c.expected.end(); ++it) {
      const QVariant got = rowValue(sqz, it.key().toLatin1().constData());
      // The kind of expected value chooses the comparison: null accepts null or empty text, a
      // double is compared with a tolerance, and anything else as text.
      if (it.value().isNull())
        EXPECT_TRUE(got.isNull() || got.toString().isEmpty()) << it.key().toStdString();
      else if (it.value().typeId() == QMetaType::Double)
        EXPECT_NEAR(got.toDouble(), it.value().toDouble(), 1e-9) << it.key().toStdString();
      else
        EXPECT_EQ(got.toString(), it.value().toString()) << it.key().toStdString();
    }
  }
}

// The typed row then edits as any other: a cost price on it works out its totals.
TEST_P(ActivityRowBandTest, ARowTypedOnTheAddNewLineTakesTheAmountsRule) {
  const qlonglong report = addReport({{"NUMERO", 1}, {"DATA", "151225"}, {"PERC_IVA", 22}});
  openReports(0);
  editReport(report);
  ui::DataGrid* grid = att->GridMovv;
  ASSERT_EQ(grid->model()->rowCount(), 1);  // a report without rows: the line alone
  // Typing the quantity turns the line at row 0 into a stored row, so the price typed next at the
  // same position edits that row: 2 at 50 is 100, and 122 with VAT.
  testsupport::typeIntoCell(grid, 0, activities::kColQuantity, "2");
  ASSERT_EQ(grid->model()->rowCount(), 2);
  testsupport::typeIntoCell(grid, 0, activities::kColPrice, "50");
  // A second line typed below the first.
  testsupport::typeIntoCell(grid, 1, activities::kColDescription, "Trasferta");
  EXPECT_EQ(grid->model()->rowCount(), 3);
  att->SSTab1->setTab(0);
  ASSERT_EQ(att->SSTab1->Tab(), 0);
  const qlonglong first = firstRowOf(report);
  EXPECT_NEAR(rowValue(first, "PREZZ_VEND").toDouble(), 100.0, 1e-9);
  EXPECT_NEAR(rowValue(first, "PREZZ_IVATO").toDouble(), 122.0, 1e-9);
  EXPECT_EQ(count("tbMovv25", "NUMERO_DOC = ? AND DESCRIZION = 'Trasferta'", {report}), 1);
  // Leaving the card computed the totals of both rows.
  EXPECT_NEAR(head(report, "TOTXXX").toDouble(), 100.0, 1e-9);
  EXPECT_EQ(ui::Dialogs::pendingAnswers(), 0);
}

ZUMEL_BOTH_BACKENDS(ActivityRowBandTest);

}  // namespace

namespace {

using testsupport::ActivitiesTest;

// Adds nothing to the shared fixture; it gives the row detail test a suite of its own.
class ActivityRowDetailTest : public ActivitiesTest {};

// The discounted price starts at 10, so a stored total of 37.5, which is 3 at 12.5, can only come
// from the cost price typed in the detail window.
TEST_P(ActivityRowDetailTest, TheRowDetailOnTheRealWindowEditsTheRowAndAsksForTheTotals) {
  const qlonglong report = addReport({{"NUMERO", 1}, {"DATA", "151225"}, {"PERC_IVA", 22}});
  const qlonglong row = addRow(report, {{"NUMERO", 7},
                                        {"RMA", "R-17"},
                                        {"PREZZ_SCONT", 10.0},
                                        {"QUANTITA", 3.0},
                                        {"QUANTITA2", 3.0},
                                        {"CODICE_IVA", 22.0}});
  openReports(0);
  editReport(report);
  // The detail window opens on the current row, so one has to be current before the tool is
  // called.
  att->DatMovv->recordset()->MoveFirst();
  att->Check2->setChecked(false);
  // Filled only inside the callback, so comparing it afterwards also shows that the window opened.
  QString rma;
  testsupport::whenModalShown<docdialogs::frmDetRig>(
      [&](docdialogs::frmDetRig& d) {
        rma = d.MaskEdBox22->text();
        // The value is taken when the box loses the focus, so the box has to get it before the
        // typing.
        d.MaskEdBox37->setFocus();
        testsupport::type(d.MaskEdBox37, "12,5");
        testsupport::leave(d.MaskEdBox37);
        // Cancelling closes the window but does not undo the price, which was already applied when
        // its box was left.
        d.cancel();
      },
      20);
  // The tool's handler is called directly by name, and it returns only after the callback has
  // closed the modal window.
  att->ActiveBarPP_ToolClick(QStringLiteral("Dettaglio Riga"));
  EXPECT_EQ(rma, "R-17");
  EXPECT_TRUE(att->Check2->isChecked());
  // Cleared again, so the card is left without a request for totals and the checks below concern
  // the row alone.
  att->Check2->setChecked(false);
  att->SSTab1->setTab(0);
  EXPECT_DOUBLE_EQ(rowValue(row, "PREZZ_ACQU").toDouble(), 12.5);
  // Both 12.5 and 37.5 are exact in binary, so no wider tolerance is needed here.
  EXPECT_DOUBLE_EQ(rowValue(row, "PREZZ_VEND").toDouble(), 37.5);
}

ZUMEL_BOTH_BACKENDS(ActivityRowDetailTest);

}  // namespace
