// The BI analyses run through the BI window on the installation's own catalogue (tbBI rows and
// workbooks as a new installation makes them) over a fixture company, on both backends; the
// workbook is read back from its zip package and XML.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSqlQuery>
#include <algorithm>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/windows/formaperti.h"
#include "docengine/neighbours.h"
#include "docengine/schema.h"
#include "office/analyses.h"
#include "office/bi_common.h"
#include "office/bi_install.h"
#include "office/frmStatBI.h"
#include "pickers/neighbours.h"
#include "platform/db/connection.h"
#include "platform/db/sql.h"
#include "platform/fs/fs.h"
#include "platform/office/xlsx.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "tests/office/office_fixture.h"
#include "tests/support/bi_company.h"
#include "tests/support/user_sql_probe.h"
#include "tests/support/widgets.h"
#include "tests/support/xlsx_fixture.h"

namespace {

namespace ui = platform::ui;
using testsupport::SavedCell;
using testsupport::settle;

// Fixture for the analysis tests. SetUp installs the shipped catalogue and a base company; a test
// then adds the documents it needs, calls open(), sets the window's fields, calls run() and reads
// the saved workbook with cells(). The session and the installation are shared state, so values a
// test needs at opening, such as the working date or a changed tbBI row, are set before open().
class BiAnalysesTest : public officetest::OfficeTest {
 protected:
  // The base SetUp comes first because inst and the session paths used below belong to it. The
  // schema, neighbour tables, window and analyses are registered before the catalogue and the
  // company are built.
  void SetUp() override {
    OfficeTest::SetUp();
    docengine::registerSchema();
    docengine::registerNeighbourTables();
    pickers::registerNeighbourTables();
    office::registerBiWindow();
    office::bi::registerBiAnalyses();
    core::Session& s = core::session();
    // Ten entries with the unused ones empty. The tests pick 2023, 2024 and 2025 in the year
    // lists, so these years have to stay among the entries.
    s.Esercizi = QStringList{"2025", "2024", "2023", "2022", "", "", "", "", "", ""};
    ditte = inst->open(s.PathAltro + "DITTE.mdf");
    // Installing keeps catalogue rows that are already there, so the table is emptied first.
    // Otherwise a row altered through setRow() could survive in place of the shipped one.
    ditte->Execute("DELETE FROM tbBI");
    // The installer reports failure as text, and an empty string means success. The ASSERT stops
    // SetUp before the company is built on a missing catalogue.
    ASSERT_EQ(office::installBiCatalogue(s.PathCondivisa, *ditte), QString());
    company = std::make_unique<testsupport::BiCompany>(*inst);
    company->categories();
    company->articles();
    company->customers();
  }
  // A failed ASSERT leaves a test before its own close(), so the window may still be open here. It
  // is closed and the events are settled before the company and the catalogue connection are
  // released, and the base TearDown comes last.
  void TearDown() override {
    if (QWidget* w = core::formAperti().find("Milledieci")) w->close();
    settle();
    // The US test changes these two values. Putting them back here rather than in that test covers
    // the case where it stops at a failed ASSERT.
    core::session().IsoPaese = "IT";
    core::session().FmtData6 = "ddmmyy";
    company.reset();
    ditte.reset();
    OfficeTest::TearDown();
  }

  // Opens the window on the catalogue row of an analysis (the section it is shipped in).
  office::frmStatBI* open(int analysis, const QString& document = QString(),
                          const QString& counterparty = QString(), int section = 0) {
    // Section 0 means "work it out": 15 and 100 are shipped in section 2, the others in section 4.
    // RIFBI alone would not pick one row, because analyses 3 and 14 are also listed in section 10.
    const int sw = section ? section : (analysis == 15 || analysis == 100 ? 2 : 4);
    office::Business_Intelligence(nullptr, "@/ZUMEL QZ", document, counterparty,
                                  QString("SW = %1 AND RIFBI = %2").arg(sw).arg(analysis),
                                  QString());
    settle();
    // The window is looked up in the register of open windows. The checks here are EXPECTs because
    // a fatal ASSERT cannot be used in a function that returns a value; callers therefore test the
    // returned pointer themselves.
    auto* w = qobject_cast<office::frmStatBI*>(core::formAperti().find("Milledieci"));
    EXPECT_NE(w, nullptr);
    if (w) {
      EXPECT_EQ(w->analysisNumber(), analysis);
    }
    return w;
  }
  // Presses "Run" answering Yes to both questions; the boxes shown.
  static QStringList run(office::frmStatBI& w) {
    // Earlier boxes are dropped so the returned list belongs to this run alone. The two answers
    // are queued before the click because the questions come up while the click is being handled.
    // Callers read the last text as the outcome of the run.
    ui::Dialogs::clearShown();
    ui::Dialogs::queueAnswer(ui::vbYes);
    ui::Dialogs::queueAnswer(ui::vbYes);
    testsupport::click(w.tool("Run"));
    settle();
    QStringList texts;
    for (const auto& b : boxes()) texts << b.text;
    return texts;
  }
  // Builds the closing message a successful run must show. For 15 rows in BI01_FATTURATO.xlsx it
  // is message 43, then message 158 with ": 15" in brackets, a blank line, and the workbook's
  // designed path in square brackets. A wrong row count therefore fails the same comparison as a
  // wrong text.
  static QString completion(int rows, const QString& workbook) {
    return core::DizionMsg(43) + " (" + core::DizionMsg(158) + ": " + QString::number(rows) +
           ")\r\n\r\n[" + core::session().PathCondivisa + "BI\\" + workbook + "]";
  }
  static QStringList logLines(office::frmStatBI& w) {
    return w.Text1->toPlainText().remove('\r').split('\n');
  }
  // The cells of a sheet of a shipped workbook, as saved.
  static QMap<QString, SavedCell> cells(const QString& workbook, int sheet = 1,
                                        QList<int>* rows = nullptr) {
    // The designed path with its drive letter is turned into the host's own path before the
    // package is opened.
    const QString path =
        platform::fs::nativePath(core::session().PathCondivisa + "BI\\" + workbook);
    // The sheet is chosen by its part number in the package, counted from 1, and not by its name.
    // Keys are cell addresses such as "B2". A cell that was not saved is missing from the map, so
    // value() gives an empty cell for it, and tests use contains() to tell missing from blank.
    return testsupport::readSavedCells(
        testsupport::readZipEntry(path, QString("xl/worksheets/sheet%1.xml").arg(sheet)), rows);
  }
  // The last row of a sheet holding a value in column A from row `from`.
  static int lastFilledRow(const QMap<QString, SavedCell>& c, int from) {
    // Starts one above the first row so that an empty sheet gives from - 1. With from = 2 and A2
    // to A5 filled the result is 5; with A2 missing it is 1. The count stops at the first gap in
    // column A.
    int row = from - 1;
    while (c.contains("A" + QString::number(row + 1))) ++row;
    return row;
  }
  // The assignments go into the statement as raw SQL, so text values must arrive already quoted;
  // only the analysis number is bound. The condition is RIFBI alone, so an analysis listed in two
  // sections has both rows changed.
  void setRow(int analysis, const QString& assignments) {
    ditte->Execute("UPDATE tbBI SET " + assignments + " WHERE RIFBI = ?", {analysis});
  }

  platform::db::Connection::Ptr ditte;
  std::unique_ptr<testsupport::BiCompany> company;
};

// ---- Invoice rows (analyses 1, 12, 13 and 4) ----------------------------------------------

struct PassCase {
  // Shown by SCOPED_TRACE so a failure names its case.
  const char* name;
  bool sales;
  bool accompanying;
  QString from;
  QString to;
  // Written to the XX1 column of the catalogue row: the cell where the copied rows begin. Its row
  // number and firstRow have to agree.
  QString xx1;
  QStringList passes;     // the "Loop data" lines in order
  QList<int> yearsShown;  // column A from XX1 down
  int firstRow;
};

// FV tables hold the sales invoices and AC tables the accompanying ones, each with the two digits
// of its year. The run reads the sales years first and then the accompanying years, so the "both"
// case gives 10 + 5 + 3 + 2 = 20 rows in that order.
TEST_P(BiAnalysesTest, InvoiceRowsRunOnePassPerKindAndYear) {
  company->invoices("FV", "23", 10);
  company->invoices("FV", "24", 5);
  company->invoices("AC", "23", 3);
  company->invoices("AC", "24", 2);
  // A 2025 table without invoices, for the last case: pass FV25 must appear in the log yet add no
  // row, leaving the 15 rows of 2023 and 2024.
  company->invoices("FV", "25", 0);
  // The parentheses matter: QList<int>(10, 2023) is ten copies of 2023, while braces would make a
  // list of the two numbers 10 and 2023.
  const QList<int> sales = QList<int>(10, 2023) + QList<int>(5, 2024);
  const QList<int> accompanying = QList<int>(3, 2023) + QList<int>(2, 2024);
  const PassCase cases[] = {
      {"BothKinds",
       true,
       true,
       "2023",
       "2024",
       "A2",
       {"FV23", "FV24", "AC23", "AC24"},
       sales + accompanying,
       2},
      {"SalesFromA2", true, false, "2023", "2024", "A2", {"FV23", "FV24"}, sales, 2},
      {"SalesFromA5", true, false, "2023", "2024", "A5", {"FV23", "FV24"}, sales, 5},
      {"AccompanyingOnly", false, true, "2023", "2024", "A2", {"AC23", "AC24"}, accompanying, 2},
      {"LaterEmptyYearSkipped",
       true,
       false,
       "2023",
       "2025",
       "A2",
       {"FV23", "FV24", "FV25"},
       sales,
       2},
  };
  for (const PassCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Done in each case, since the start cell set by the previous case stays in the catalogue row.
    setRow(1, "XX1 = '" + c.xx1 + "'");
    office::frmStatBI* w = open(1);
    ASSERT_NE(w, nullptr);
    w->Check1->setChecked(c.sales);
    w->Check2->setChecked(c.accompanying);
    w->Combo3->setCurrentText(c.from);
    w->Combo4->setCurrentText(c.to);
    const QStringList shown = run(*w);
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.back(), completion(int(c.yearsShown.size()), "BI01_FATTURATO.xlsx"));
    QStringList passes;
    // The prefix is 15 characters long, so mid(15, 4) takes the kind and year right after the
    // bracket, for example FV23.
    for (const QString& line : logLines(*w))
      if (line.startsWith("Loop data ... [")) passes << line.mid(15, 4);
    EXPECT_EQ(passes, c.passes);
    const auto sheet = cells("BI01_FATTURATO.xlsx");
    QList<int> years;
    for (int r = c.firstRow; sheet.contains("A" + QString::number(r)); ++r)
      years << sheet.value("A" + QString::number(r)).value.toInt();
    EXPECT_EQ(years, c.yearsShown);
    // The cases share one workbook. The first fills rows 2 to 21 and the second only rows 2 to 16,
    // so an empty A17 shows that the longer earlier result was cleared and not just written over.
    EXPECT_FALSE(sheet.contains("A" + QString::number(c.firstRow + c.yearsShown.size())));
    // Month, customer twice, agents, article and its categories with their names.
    const QString first = QString::number(c.firstRow);
    EXPECT_EQ(sheet.value("B" + first).value, "3");
    EXPECT_EQ(sheet.value("D" + first).value, "ROSSI SRL");
    EXPECT_EQ(sheet.value("I" + first).value, "ROSSI SRL");
    EXPECT_EQ(sheet.value("G" + first).value, "NORD");
    EXPECT_EQ(sheet.value("M" + first).value, "7");
    EXPECT_EQ(sheet.value("O" + first).value, "A1");
    EXPECT_EQ(sheet.value("U" + first).value, "UTENSILI");
    EXPECT_EQ(sheet.value("W" + first).value, "LAME");
    EXPECT_EQ(sheet.value("Y" + first).value, "PUNTE");
    // The header and its summary formula stay.
    EXPECT_EQ(sheet.value("A1").value, "Anno");
    // The formula stands in the header row, to the right of the copied columns. It must come
    // through the clearing and refilling of the rows below it.
    EXPECT_EQ(sheet.value("AA1").formula, "SUBTOTAL(109,R2:R20000)");
    w->close();
    settle();
  }
}

// Unlike a later year without rows, which is passed over, an empty first year of a kind stops the
// run. Here the sales pass succeeds and the accompanying pass then finds nothing.
TEST_P(BiAnalysesTest, AnEmptyFirstYearEndsWithMessage145) {
  company->invoices("FV", "23", 4);
  company->invoices("AC", "23", 0);
  office::frmStatBI* w = open(1);
  ASSERT_NE(w, nullptr);
  // Check1 is left as the window opens it; the sales rows counted at the end show that it is on.
  w->Check2->setChecked(true);
  w->Combo3->setCurrentText("2023");
  // The range is one year, so the empty AC23 table is the first year of its kind.
  w->Combo4->setCurrentText("2023");
  const QStringList shown = run(*w);
  // Kept as designed: the sales rows were copied and stay, the run ends with 145.
  EXPECT_EQ(shown.back(), core::DizionMsg(145));
  // Four sales invoices copied from row 2 end at row 5.
  EXPECT_EQ(lastFilledRow(cells("BI01_FATTURATO.xlsx"), 2), 5);
}

TEST_P(BiAnalysesTest, AUsInstallationReadsTheMonthFirst) {
  core::session().IsoPaese = "US";
  core::session().FmtData6 = "mmddyy";
  // Invoice i falls in month 10 + i, so the two invoices are of November and December. A month
  // read from the day's place in the date would not give 11 and 12.
  company->invoices("FV", "24", 2, [](int i) { return 10 + i; });
  office::frmStatBI* w = open(1);
  ASSERT_NE(w, nullptr);
  w->Combo3->setCurrentText("2024");
  w->Combo4->setCurrentText("2024");
  EXPECT_EQ(run(*w).back(), completion(2, "BI01_FATTURATO.xlsx"));
  const auto sheet = cells("BI01_FATTURATO.xlsx");
  EXPECT_EQ(sheet.value("B2").value, "11");
  EXPECT_EQ(sheet.value("B3").value, "12");
}

// The three invoices carry articles A1, A2 and A3 in turn. Both analyses read the same invoices,
// and what differs is the articles kept and the cost columns.
TEST_P(BiAnalysesTest, CostAnalysesShowTheBillCosts) {
  company->invoices("FV", "24", 3);
  for (int analysis : {13, 12}) {
    SCOPED_TRACE(analysis);
    office::frmStatBI* w = open(analysis);
    ASSERT_NE(w, nullptr);
    w->Combo3->setCurrentText("2024");
    w->Combo4->setCurrentText("2024");
    const QString book = analysis == 13 ? "BI13_COSTI.xlsx" : "BI12_SOTTOCATEGORIE.xlsx";
    // Analysis 12 keeps the articles with a first subcategory: A1 and A3.
    EXPECT_EQ(run(*w).back(), completion(analysis == 13 ? 3 : 2, book));
    const auto sheet = cells(book);
    EXPECT_EQ(sheet.value("B2").value, "01/03/2024");
    EXPECT_EQ(sheet.value("D2").value, "A1");
    if (analysis == 13) {
      EXPECT_EQ(sheet.value("H2").value, "20");  // 2 x 10
      EXPECT_EQ(sheet.value("I2").value, "10");  // bill materials
      EXPECT_EQ(sheet.value("J2").value, "5");
      EXPECT_EQ(sheet.value("K2").value, "30");
      // An article without a bill must show a written 0 and not an empty cell.
      EXPECT_EQ(sheet.value("I3").value, "0");  // A2 has no bill
      EXPECT_EQ(sheet.value("D4").value, "A3");
    } else {
      EXPECT_EQ(sheet.value("G2").value, "LAME");
      // A2 has no first subcategory, so A3 moves up to row 3.
      EXPECT_EQ(sheet.value("D3").value, "A3");
    }
    w->close();
    settle();
  }
}

TEST_P(BiAnalysesTest, DateRangeAndCategories) {
  // 12 invoices of 2024, invoice i in month i.
  company->invoices("FV", "24", 12, [](int i) { return i; });
  struct Case {
    const char* name;
    QString from, to, category, subcategory;
    // Codes expected in column G. Both lists are sorted before they are compared, so a case may
    // give them in invoice order.
    QStringList codes;
  };
  // Articles follow the invoices in the cycle A1, A2, A3, so months 3 to 6 give A3, A1, A2, A3.
  // Category 1 drops A2 and leaves three rows. Subcategory 2 over the whole year keeps A1 in
  // months 1, 4, 7 and 10 and A3 in months 3, 6, 9 and 12, eight rows in all.
  const Case cases[] = {
      {"OnlyTheDates", "01-03-24", "30-06-24", "", "", {"A3", "A1", "A2", "A3"}},
      {"Category", "01-03-24", "30-06-24", "1", "", {"A3", "A1", "A3"}},
      {"Subcategory",
       "01-01-24",
       "31-12-24",
       "1",
       "2",
       {"A1", "A3", "A1", "A3", "A1", "A3", "A1", "A3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    office::frmStatBI* w = open(4);
    ASSERT_NE(w, nullptr);
    w->MaskEdBox2->setText(c.from);
    w->MaskEdBox4->setText(c.to);
    // The analysis takes the category code from the combo's tag and not from its text. An empty
    // tag sets no condition.
    ui::SetTag(w->DBCombo5, c.category);
    ui::SetTag(w->DBCombo6, c.subcategory);
    EXPECT_EQ(run(*w).back(), completion(int(c.codes.size()), "BI04_CATEGORIE.xlsx"));
    const auto sheet = cells("BI04_CATEGORIE.xlsx");
    QStringList codes;
    for (int r = 2; sheet.contains("G" + QString::number(r)); ++r)
      codes << sheet.value("G" + QString::number(r)).value;
    // Only the set of rows is under test here, repeated codes included, not their order in the
    // sheet.
    codes.sort();
    QStringList expected = c.codes;
    expected.sort();
    EXPECT_EQ(codes, expected);
    EXPECT_EQ(sheet.value("A2").value, "2024");
    w->close();
    settle();
  }
  // Without a from-date the analysis has no year to read: the error report, no completion.
  office::frmStatBI* w = open(4);
  ASSERT_NE(w, nullptr);
  w->MaskEdBox2->setText("");
  const QStringList shown = run(*w);
  // The report names the routine that failed, which tells this ending from other error boxes.
  EXPECT_TRUE(shown.back().contains("ElabOpt4")) << shown.back().toStdString();
  EXPECT_FALSE(shown.back().startsWith(core::DizionMsg(43)));
}

// ---- Orders and job orders (analyses 3, 14, 15 and 100) -----------------------------------

TEST_P(BiAnalysesTest, OpenOrderRowsByTheirEvasoEntry) {
  company->orders();
  struct Case {
    const char* name;
    // Index in the Combo5 list; -1 selects nothing, which the analysis takes as no condition on
    // the state.
    int entry;
    QStringList articles;
  };
  const Case cases[] = {{"NoEntryListsEveryOpenRow", -1, {"A1", "A3"}},
                        {"NotFulfilled", 0, {"A1"}},
                        {"Fulfilled", 1, {"A3"}},
                        {"BothStates", 2, {"A1", "A3"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    office::frmStatBI* w = open(3);
    ASSERT_NE(w, nullptr);
    w->Combo5->setCurrentIndex(c.entry);
    EXPECT_EQ(run(*w).back(), completion(int(c.articles.size()), "BI03_ORDINI.xlsx"));
    const auto sheet = cells("BI03_ORDINI.xlsx");
    QStringList articles;
    for (int r = 2; sheet.contains("H" + QString::number(r)); ++r)
      articles << sheet.value("H" + QString::number(r)).value;
    EXPECT_EQ(articles, c.articles);
    // With entries -1 and 0 row 2 is the order row of A1, whose values are compared here. With
    // entry 1 row 2 belongs to A3 and these values do not apply.
    if (c.entry < 1) {
      // The order date with its own year, and the year and month of that date.
      EXPECT_EQ(sheet.value("C2").value, "31/12/24");
      EXPECT_EQ(sheet.value("D2").value, "2024 12");
      EXPECT_EQ(sheet.value("M2").value, "31/01/25");
      EXPECT_EQ(sheet.value("G2").value, "1");
    }
    w->close();
    settle();
  }
}

TEST_P(BiAnalysesTest, OpenRowsWithAProductionSheetOfLot11) {
  company->orders();
  office::frmStatBI* w = open(14);
  ASSERT_NE(w, nullptr);
  w->MaskEdBox2->setText("01-01-25");
  w->MaskEdBox4->setText("31-01-25");
  EXPECT_EQ(run(*w).back(), completion(1, "BI14_ORDINI_SCHEDE.xlsx"));
  const auto sheet = cells("BI14_ORDINI_SCHEDE.xlsx");
  EXPECT_EQ(sheet.value("A2").value, "A1");
  EXPECT_EQ(sheet.value("H2").value, "20/01/2025");
  EXPECT_EQ(sheet.value("J2").value, "11");
  EXPECT_EQ(sheet.value("K2").value, "100");
  // The order of another month is outside the range.
  w->MaskEdBox2->setText("01-03-25");
  w->MaskEdBox4->setText("31-03-25");
  // A range without matching rows is a normal ending with a count of 0, unlike the empty first
  // year of analysis 1. The second run uses the same open window, so new dates must take effect
  // without reopening it.
  EXPECT_EQ(run(*w).back(), completion(0, "BI14_ORDINI_SCHEDE.xlsx"));
}

TEST_P(BiAnalysesTest, JobOrderRowsOfTheChosenYear) {
  // The number returned by orders() is handed to jobOrders() so that the job order refers to an
  // existing customer order. The join checked in column AS depends on it.
  const qlonglong order = company->orders();
  company->jobOrders(order);
  office::frmStatBI* w = open(15);
  ASSERT_NE(w, nullptr);
  w->Combo4->setCurrentText("2024");
  // Both dates are cleared because a from-date takes precedence over the "to" year when the tables
  // are chosen, as the second run below shows.
  w->MaskEdBox2->setText("");
  w->MaskEdBox4->setText("");
  EXPECT_EQ(run(*w).back(), completion(3, "BI15_COMMESSE.xlsx"));
  auto sheet = cells("BI15_COMMESSE.xlsx");
  EXPECT_EQ(sheet.value("C2").value, "10/01/2024");
  EXPECT_EQ(sheet.value("M2").value, "A1");
  EXPECT_EQ(sheet.value("V2").value, "01/02/2024");
  // The status text of coded list 250, the customer order the row's join brings.
  QString text;
  QString codeText;
  int code = 1;
  // The expected status is looked up as code 1 of the list instead of being written out, so the
  // test does not depend on the wording.
  EXPECT_EQ(sheet.value("W2").value, core::ElabLingArt(250, text, codeText, code));
  EXPECT_EQ(sheet.value("AS2").value, QString::number(order));
  EXPECT_EQ(sheet.value("AU2").value, "0");
  EXPECT_EQ(sheet.value("AV2").value, "31/01/2025");

  // A from-date of 2025 reads the 2025 tables, the "to" year notwithstanding.
  w->MaskEdBox2->setText("01-02-25");
  w->MaskEdBox4->setText("28-02-25");
  EXPECT_EQ(run(*w).back(), completion(1, "BI15_COMMESSE.xlsx"));
  sheet = cells("BI15_COMMESSE.xlsx");
  EXPECT_EQ(sheet.value("M2").value, "A2");
  // "A3" is the cell address here, not the article code: with one row copied, column A must be
  // empty at row 3. It also shows that the three rows of the earlier run were cleared.
  EXPECT_FALSE(sheet.contains("A3"));
  w->close();
  settle();

  // Without its join text the analysis names a table it does not read: the failure is
  // reported and no completion follows.
  setRow(15, "PAR_SQL1 = NULL");
  w = open(15);
  ASSERT_NE(w, nullptr);
  w->Combo4->setCurrentText("2024");
  w->MaskEdBox2->setText("");
  w->MaskEdBox4->setText("");
  const QStringList shown = run(*w);
  // Neither the full count nor any other form of the completion message may close the run.
  EXPECT_NE(shown.back(), completion(3, "BI15_COMMESSE.xlsx"));
  EXPECT_FALSE(shown.back().startsWith(core::DizionMsg(43)));
}

// The join text of analysis 15 can only read: nothing written, no sequence moved, no session
// ended, no advisory lock left, whatever it calls.
TEST_P(BiAnalysesTest, JoinTextHasNoEffect) {
  if (inst->backend() != coretest::Backend::PostgreSQL)
    GTEST_SKIP() << "the functions with effects are PostgreSQL's";
  company->jobOrders(company->orders());
  auto clienti = company->open("CLIENTI");
  // The number of customers before the runs, which the probe compares with the number it finds
  // later.
  QSqlQuery n = clienti->exec("SELECT COUNT(*) FROM tbClienti");
  ASSERT_TRUE(n.next());
  const long before = n.value(0).toInt();
  // Created before the first run so that it can tell what the runs changed. It supplies both the
  // conditions to try and the check of their effects.
  const testsupport::UserSqlProbe probe(clienti);
  for (const auto& attack : probe.attacks()) {
    SCOPED_TRACE(attack.name.toStdString());
    // Each condition is added to a join of the expected form, so it reaches the analysis as part
    // of an ordinary ON clause. quoteText() makes the whole text one SQL literal, which keeps
    // quotes inside the condition from ending the UPDATE early.
    setRow(15, "PAR_SQL1 = " +
                   platform::db::sql::quoteText("LEFT JOIN MOVIMENT.tbMovOC ON tbComXX.RIFORD = "
                                                "tbMovOC.NUMERO_DOC AND " +
                                                attack.condition));
    office::frmStatBI* w = open(15);
    ASSERT_NE(w, nullptr);
    w->Combo4->setCurrentText("2024");
    w->MaskEdBox2->setText("");
    w->MaskEdBox4->setText("");
    // The boxes are ignored on purpose: a run may be refused or may complete. What counts is the
    // probe's list of effects, read after the window is closed.
    run(*w);
    w->close();
    settle();
    EXPECT_EQ(probe.effects(before), QStringList());
  }
}

// A join text that reaches a stored secret (the users' table, a sealed web password), by a
// join or a subquery, is refused: the failure is reported and no completion follows.
TEST_P(BiAnalysesTest, JoinTextReachesNoStoredSecret) {
  company->jobOrders(company->orders());
  // Both sides are cast to text so that the comparison does not depend on the column types of the
  // two catalogs. The text ends in AND, ready for a second condition.
  const QString toOrders = QStringLiteral(
      "LEFT JOIN MOVIMENT.tbMovOC ON CAST(tbComXX.RIFORD AS VARCHAR(20)) = CAST(tbMovOC.NUMERO_DOC "
      "AS VARCHAR(20)) AND ");
  // Three ways to the same kind of data: the users' table joined directly, the users' table inside
  // EXISTS, and a customer web password inside NOT EXISTS. Checking the joined table names alone
  // would miss the last two.
  const QString joins[] = {
      QStringLiteral("LEFT JOIN DITTE.tbUtenti ON tbUtenti.NUMERO > 0"),
      toOrders + QStringLiteral("EXISTS (SELECT 1 FROM DITTE.tbUtenti WHERE PASSWORD LIKE 'p%')"),
      toOrders +
          QStringLiteral("NOT EXISTS (SELECT 1 FROM CLIENTI.tbEmailC WHERE INTERPASS = 'x')"),
  };
  for (const QString& join : joins) {
    SCOPED_TRACE(join.toStdString());
    setRow(15, "PAR_SQL1 = " + platform::db::sql::quoteText(join));
    office::frmStatBI* w = open(15);
    ASSERT_NE(w, nullptr);
    w->Combo4->setCurrentText("2024");
    w->MaskEdBox2->setText("");
    w->MaskEdBox4->setText("");
    const QStringList shown = run(*w);
    // Calling back() on an empty list is undefined, so a run that shows no box has to stop the
    // test here.
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_FALSE(shown.back().startsWith(core::DizionMsg(43))) << shown.back().toStdString();
    w->close();
    settle();
  }
}

// The job order comes from the document number given at opening. Without it the run completes with
// no rows; with number 1 it lists two rows, those of A1 and A3.
TEST_P(BiAnalysesTest, ArticleRowsOfOneJobOrder) {
  company->jobOrders(company->orders());
  auto articles = company->open("ARTICOLI");
  // PostgreSQL has no type called DOUBLE, so the column type is spelled for each backend. The
  // custom columns are added before the window opens because the analysis has to find them among
  // the article's columns.
  articles->Execute(inst->backend() == coretest::Backend::SQLite
                        ? "ALTER TABLE tbArticoli ADD COLUMN PARNM1 DOUBLE"
                        : "ALTER TABLE tbArticoli ADD COLUMN PARNM1 double precision");
  articles->Execute("ALTER TABLE tbArticoli ADD COLUMN PARTX1 TEXT");
  articles->Execute("UPDATE tbArticoli SET PARNM1 = 2.5, PARTX1 = 'TEMPRATO' WHERE CODICE = 'A1'");
  // No document number: no rows.
  office::frmStatBI* w = open(100);
  ASSERT_NE(w, nullptr);
  w->Combo4->setCurrentText("2024");
  EXPECT_EQ(run(*w).back(), completion(0, "BI100_COMMESSA.xlsx"));
  w->close();
  settle();

  w = open(100, "1", "1");
  ASSERT_NE(w, nullptr);
  w->Combo4->setCurrentText("2024");
  EXPECT_EQ(run(*w).back(), completion(2, "BI100_COMMESSA.xlsx"));
  const auto sheet = cells("BI100_COMMESSA.xlsx");
  EXPECT_EQ(sheet.value("B2").value, "15/01/24");
  EXPECT_EQ(sheet.value("E2").value, "P1");
  EXPECT_EQ(sheet.value("F2").value, "X-A1");
  EXPECT_EQ(sheet.value("K2").value, "ACCIAIO");
  EXPECT_EQ(sheet.value("W2").value, "01/02/24");
  // Column X comes right after the last fixed column, W. The custom columns appear without any
  // change to the catalogue row.
  EXPECT_EQ(sheet.value("X2").value, "2.5");  // the custom columns follow
  EXPECT_EQ(sheet.value("Y2").value, "TEMPRATO");
  EXPECT_EQ(sheet.value("F3").value, "X-A3");
}

// ---- Master data (analyses 5 to 11) -------------------------------------------------------

// The names of the objects of a catalog (tables, views, functions, triggers).
QStringList catalogObjects(platform::db::Connection& cn, coretest::Backend backend) {
  // Each entry carries its kind before its name, so a table and a function of the same name stay
  // distinct. The list is sorted, so two readings can be compared directly.
  QStringList out;
  QSqlQuery q = cn.exec(
      backend == coretest::Backend::SQLite
          ? QStringLiteral("SELECT type || ' ' || name FROM sqlite_master ORDER BY 1")
          : QStringLiteral("SELECT 'r ' || routine_name FROM information_schema.routines WHERE "
                           "routine_schema = current_schema() UNION ALL SELECT 't ' || "
                           "table_name FROM information_schema.tables WHERE table_schema = "
                           "current_schema() ORDER BY 1"));
  while (q.next()) out << q.value(0).toString();
  return out;
}

// Notes are stored as RTF and must reach the sheet as plain text, long ones uncut. The third
// customer is suspended and serves to show that it is left out.
TEST_P(BiAnalysesTest, CustomersWithTheirNotesAsPlainText) {
  const QString bold =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
      "\\pard\\cf1\\b Importante\\b0\\cf0\\par}";
  const QString tail = " coda";
  // In RTF the space after \i or \b ends the control word, while the space before the brace is
  // text. The plain result is 2500 + 18 + 2400 + 5 = 4923 characters, and the closing " coda"
  // shows that the end was not cut off.
  const QString lengthy = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard " + QString(2500, 'a') +
                          " {\\i corsivo} {\\b grassetto}" + QString(2400, 'b') + tail + "\\par}";
  ASSERT_GT(lengthy.size(), 4900);
  company->customers({bold, lengthy, "{\\rtf1 sospeso\\par}"});
  auto customers = company->open("CLIENTI");
  const QStringList before = catalogObjects(*customers, inst->backend());
  // The analysis runs twice because anything it left in the customers' catalog could upset a
  // second run. The list of objects is compared with the first reading at the end.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    office::frmStatBI* w = open(5);
    ASSERT_NE(w, nullptr);
    // The suspended customer is left out; the count is the customers copied.
    EXPECT_EQ(run(*w).back(), completion(2, "BI05_CLIENTI.xlsx"));
    const auto sheet = cells("BI05_CLIENTI.xlsx");
    EXPECT_EQ(sheet.value("B2").value, "ROSSI SRL");
    EXPECT_EQ(sheet.value("Q2").value, "Importante");
    const QString plain = sheet.value("Q3").value;
    EXPECT_EQ(plain, QString(2500, 'a') + " corsivo grassetto" + QString(2400, 'b') + tail);
    // Checked apart from the full comparison, so that a failure says plainly that RTF markup was
    // left in the text.
    EXPECT_FALSE(plain.contains('{') || plain.contains('}') || plain.contains('\\'));
    EXPECT_FALSE(sheet.contains("A4"));
    EXPECT_EQ(sheet.value("S1").formula, "COUNT(A2:A10000)");
    w->close();
    settle();
  }
  EXPECT_EQ(catalogObjects(*customers, inst->backend()), before);
}

TEST_P(BiAnalysesTest, SuppliersOfEachArticle) {
  auto articles = company->open("ARTICOLI");
  articles->Execute("DELETE FROM tbArtForn");
  for (const auto& [number, supplier, name] :
       QList<std::tuple<int, int, QString>>{{1, 50, "ZETA"}, {1, 51, "ALFA"}, {2, 50, "ZETA"}})
    articles->Execute("INSERT INTO tbArtForn (NUMERO, CODICE_CF, NOMINATIVO) VALUES (?, ?, ?)",
                      {number, supplier, name});
  office::frmStatBI* w = open(6);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(run(*w).back(), completion(3, "BI06_FORNITORI.xlsx"));
  const auto sheet = cells("BI06_FORNITORI.xlsx");
  // ALFA was inserted after ZETA for the same article, so finding it in row 2 shows the ordering
  // by supplier name.
  EXPECT_EQ(sheet.value("B2").value, "ALFA");
  EXPECT_EQ(sheet.value("C2").value, "A1");
  EXPECT_EQ(sheet.value("F2").value, "2");  // A1 has two suppliers
}

TEST_P(BiAnalysesTest, PriceHistoryGetsItsFormulasDownToMaxrec) {
  // Values of a row: article number, code, start date, end date, price, quantity and the
  // simulation mark. A null end date means the price is still open.
  company->priceRows({{1, "A1", "01012023", "31122023", 10.0, 1.0, 0},
                      {1, "A1", "01012024", QVariant(), 12.0, 1.0, 0},
                      {1, "A1", "01012024", QVariant(), 99.0, 1.0, 1}});
  // The formulas must reach this row whatever the number of price rows. With two rows copied and a
  // limit of 40, rows 4 to 40 still get them.
  setRow(8, "MAXREC = 40");
  office::frmStatBI* w = open(8);
  ASSERT_NE(w, nullptr);
  const QString path =
      platform::fs::nativePath(core::session().PathCondivisa + "BI\\BI08_STORICO.xlsx");
  // In simulation nothing is written.
  w->tool("Simulazione")->setChecked(true);
  EXPECT_EQ(run(*w).back(), completion(2, "BI08_STORICO.xlsx"));
  // The simulated run reports the same count as a real one, so only the missing formula in M2
  // shows that the file was left alone.
  EXPECT_FALSE(cells("BI08_STORICO.xlsx").contains("M2"));
  w->tool("Simulazione")->setChecked(false);
  EXPECT_EQ(run(*w).back(), completion(2, "BI08_STORICO.xlsx"));
  platform::office::XlsxWorkbook book;
  ASSERT_TRUE(book.open(path));
  platform::office::XlsxSheet* sheet = book.sheet("Dati");
  ASSERT_NE(sheet, nullptr);
  // Columns 13 and 14 are M and N. Each formula compares a price with the one in the row below, so
  // the last pair, in row 40, refers to row 41, which has no formula of its own.
  EXPECT_EQ(sheet->formula(2, 13), "(H2/H3) -1");
  EXPECT_EQ(sheet->formula(2, 14), "(H3/H2) -1");
  EXPECT_EQ(sheet->formula(40, 13), "(H40/H41) -1");
  EXPECT_EQ(sheet->formula(40, 14), "(H41/H40) -1");
  EXPECT_TRUE(sheet->formula(41, 13).isEmpty());
  EXPECT_EQ(sheet->numberFormat(2, 13), "General");
  EXPECT_EQ(sheet->value(2, 8).number, 10);  // the real rows only, by quantity, newest last
  EXPECT_EQ(sheet->value(2, 7).text, "31/12/2023");
  EXPECT_EQ(sheet->value(3, 8).number, 12);
  w->close();
  settle();

  // The open lists (analysis 7) do not filter the simulated rows.
  w = open(7);
  ASSERT_NE(w, nullptr);
  // The two rows are the open ones, at 12 and at the simulated 99; the price closed at the end of
  // 2023 is left out.
  EXPECT_EQ(run(*w).back(), completion(2, "BI07_LISTINI.xlsx"));
}

TEST_P(BiAnalysesTest, VariantPricesOfTheChosenPriceList) {
  auto articles = company->open("ARTICOLI");
  articles->Execute("DELETE FROM tbCodAlt");
  articles->Execute("DELETE FROM tbVarianti");
  articles->Execute(
      "INSERT INTO tbCodAlt (NUMERO, CODICE_CF, NOMINATIVO, CODALT) VALUES (1, 1, 'ROSSI SRL', "
      "'R-A1'), (2, 2, 'BIANCHI SPA', 'B-A2')");
  // The column suffix is 9 plus the price list number: list 0 reads PREZZ_VEN9, SCONTO9, SCONTO99
  // and SCONTO109, list 1 the columns ending in 10, 10, 100 and 110. The values repeat the
  // suffixes, 99.5 for SCONTO99 for example, so a wrong column shows at once.
  articles->Execute(
      "INSERT INTO tbVarianti (NUMERO, CODICE, VAR, DESCRIZION, PREZZ_VEN9, SCONTO9, SCONTO99, "
      "SCONTO109, PREZZ_VEN10, SCONTO10, SCONTO100, SCONTO110) VALUES (1, 1, 'V1', 'ROSSO', 9, "
      "9.5, 99.5, 109.5, 10, 10.5, 100.5, 110.5), (2, 1, 'V2', 'BLU', 1, 1, 1, 1, 1, 1, 1, 1)");
  struct Case {
    const char* name;
    QString entry;
    QStringList values;
  };
  const Case cases[] = {{"ListZero", "0", {"9", "9.5", "99.5", "109.5"}},
                        {"ListOne", "1", {"10", "10.5", "100.5", "110.5"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The third argument is the counterparty: customer 1 has an alternative code for article 1
    // alone, so one variant is listed and the BLU variant of article 2 is not.
    office::frmStatBI* w = open(10, QString(), "1");
    ASSERT_NE(w, nullptr);
    w->Combo6->setCurrentText(c.entry);
    EXPECT_EQ(run(*w).back(), completion(1, "BI10_VARIANTI.xlsx"));
    const auto sheet = cells("BI10_VARIANTI.xlsx");
    EXPECT_EQ(sheet.value("C2").value, "R-A1");
    EXPECT_EQ(sheet.value("E2").value, "ROSSO");
    // The outer parentheses keep the commas inside the braces from being read as separate
    // arguments of the macro.
    EXPECT_EQ((QStringList{sheet.value("F2").value, sheet.value("G2").value,
                           sheet.value("H2").value, sheet.value("I2").value}),
              c.values);
    w->close();
    settle();
  }
}

TEST_P(BiAnalysesTest, SixQuantityBreaksPerArticle) {
  QList<QVariantList> rows;
  // Quantities are added from 8 down to 1, so the rising order expected below cannot come from the
  // order of insertion. The price is 100 plus the quantity, which ties each price to its break.
  for (int q = 8; q >= 1; --q)
    rows.append({1, "A1", "01012024", QVariant(), 100.0 + q, double(q), 0});
  // This row and the simulated one have quantities below 1. If either were let in, it would take
  // the first break and push the others along.
  rows.append({1, "A1", "01012023", "31122023", 50.0, 0.5, 0});  // closed
  rows.append({1, "A1", "01012024", QVariant(), 1.0, 0.1, 1});   // simulated
  rows.append({3, "A3", "01012024", QVariant(), 7.0, 2.0, 0});
  company->priceRows(rows);
  office::frmStatBI* w = open(11);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(run(*w).back(), completion(2, "BI11_SCAGLIONI.xlsx"));
  const auto sheet = cells("BI11_SCAGLIONI.xlsx");
  EXPECT_EQ(sheet.value("A2").value, "A1");
  QStringList prices;
  QStringList lots;
  for (int k = 0; k < 6; ++k) {
    // Each break takes three columns: price, quantity and start date. Price k is in column 3 + 3k,
    // so break 0 starts at C and break 5 at R; quantities 7 and 8 find no place.
    prices << sheet.value(platform::office::xlsxCellName(2, 3 + 3 * k)).value;
    lots << sheet.value(platform::office::xlsxCellName(2, 4 + 3 * k)).value;
  }
  EXPECT_EQ(prices, (QStringList{"101", "102", "103", "104", "105", "106"}));
  EXPECT_EQ(lots, (QStringList{"1", "2", "3", "4", "5", "6"}));
  EXPECT_EQ(sheet.value("E2").value, "01012024");
  EXPECT_EQ(sheet.value("A3").value, "A3");
  // A3 has a single break in C to E, so the second group, which begins at F, must stay empty.
  EXPECT_FALSE(sheet.contains("F3"));
}

TEST_P(BiAnalysesTest, ProductionSheetsWithTheirCustomerPrices) {
  company->orders();
  // The first two rows have the sheet's lot of 11, one open and one closed; the third has lot 5
  // and must not be matched, whichever date option is chosen.
  company->priceRows({{1, "A1", "01012024", QVariant(), 12.0, 11.0, 0},
                      {1, "A1", "01012023", "31122023", 10.0, 11.0, 0},
                      {1, "A1", "01012024", QVariant(), 99.0, 5.0, 0}});
  office::frmStatBI* w = open(9);
  ASSERT_NE(w, nullptr);
  // The price rows of lot 11 of the sheet's article and customer: the open one with
  // "Data Inizio Validità", the closed one with "Data Fine Validità".
  w->Opt1->setChecked(true);
  EXPECT_EQ(run(*w).back(), completion(1, "BI09_SCHEDE.xlsx"));
  const auto sheet = cells("BI09_SCHEDE.xlsx");
  EXPECT_EQ(sheet.value("D2").value, "A1");
  EXPECT_EQ(sheet.value("H2").value, "12");
  EXPECT_EQ(sheet.value("I2").value, "120");
  w->Opt2->setChecked(true);
  EXPECT_EQ(run(*w).back(), completion(1, "BI09_SCHEDE.xlsx"));
  // With the end date chosen, the closed row at 10 is matched in place of the open one, and its
  // end date appears in column G.
  EXPECT_EQ(cells("BI09_SCHEDE.xlsx").value("G2").value, "31/12/2023");
}

// ---- The bank register (analysis 2) ---------------------------------------------------------

QList<QVariantList> threeBanks() {
  // Name, code and number of each bank. The number is the key by which the balance rows refer to
  // it. The apostrophe in the second name checks that names pass unharmed through SQL text and
  // into the workbook.
  return {{"BANCA UNO", "C01", 1}, {"CREDITO D'ITALIA", "C02", 2}, {"BANCA TRE", "C03", 3}};
}

// The register starts at row 4 with the opening balances, goes on with 50 journal rows and closes
// with the totals. The opening balance is the one at the end of the month before the working date.
TEST_P(BiAnalysesTest, BankRegisterWithOpeningRowsJournalAndTotals) {
  struct Case {
    const char* name;
    QString workingDate;
    // Bank number, the balance read in March (end of February) and the balance read in January
    // (end of December).
    QList<QVariantList> balances;
    int openingRows;
    // A positive balance stands in F, a negative one in G without its sign, and zero as "0" in F.
    // So -200 gives an empty debit and a credit of 200.
    QStringList debits;  // F4 onwards for the opening rows
    QStringList credits;
  };
  const Case cases[] = {
      {"MarchReadsFebruary",
       "010324",
       {{"1", 1000.0, 500.0}, {"2", -200.0, 7.0}, {"3", 0.0, 0.0}},
       3,
       {"1000", "", "0"},
       {"", "200", ""}},
      {"JanuaryReadsDecember",
       "150124",
       {{"1", 1000.0, 500.0}, {"2", -200.0, 7.0}, {"3", 0.0, 0.0}},
       3,
       {"500", "7", "0"},
       {"", "", ""}},
      {"ABankWithoutItsRow",
       "010324",
       {{"1", 1000.0, 500.0}, {"2", -200.0, 7.0}},
       2,
       {"1000", ""},
       {"", "200"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before the window opens. The month of this date decides which balance column is read.
    core::session().DataLogin = c.workingDate;
    // Writes the register again for each case, so balance rows of the case before do not carry
    // over.
    company->bankRegister(threeBanks(), c.balances, 50);
    office::frmStatBI* w = open(2);
    ASSERT_NE(w, nullptr);
    w->Combo4->setCurrentText("2024");
    EXPECT_EQ(run(*w).back(), completion(c.openingRows + 50, "BI02_BANCHE.xlsx"));
    const auto reg = cells("BI02_BANCHE.xlsx", 1);
    // With three opening rows this is 4 + 3 + 50 = 57: the data fill rows 4 to 56 and the totals
    // stand in row 57. A bank without a balance row gets no opening row, which moves the totals up
    // to 56.
    const int total = 4 + c.openingRows + 50;
    const QString t = QString::number(total);
    for (int i = 0; i < c.openingRows; ++i) {
      const QString r = QString::number(4 + i);
      EXPECT_EQ(reg.value("A" + r).value, threeBanks().at(i).at(0).toString());
      // The working date as the same six-character text as the journal's dates.
      EXPECT_EQ(reg.value("B" + r), (SavedCell{"inlineStr", {}, c.workingDate, {}}));
      EXPECT_EQ(reg.value("C" + r).value, "Beginning Balance");
      EXPECT_EQ(reg.value("D" + r).value, "[Balance]");
      EXPECT_EQ(reg.value("F" + r).value, c.debits.at(i));
      EXPECT_EQ(reg.value("G" + r).value, c.credits.at(i));
    }
    const QString firstJournal = QString::number(4 + c.openingRows);
    EXPECT_EQ(reg.value("A" + firstJournal).value, "BANCA UNO");
    EXPECT_EQ(reg.value("B" + firstJournal).value, "010224");
    EXPECT_EQ(reg.value("F" + firstJournal).value, "10");
    EXPECT_EQ(reg.value("G" + QString::number(5 + c.openingRows)).value, "11");
    EXPECT_EQ(reg.value("A" + QString::number(total - 1)).value, "CREDITO D'ITALIA");
    EXPECT_EQ(reg.value("F" + t).formula, "SUBTOTAL(109,F4:F" + QString::number(total - 1) + ")");
    EXPECT_EQ(reg.value("G" + t).formula, "SUBTOTAL(109,G4:G" + QString::number(total - 1) + ")");
    EXPECT_EQ(reg.value("I" + t).formula, "F" + t + " - G" + t);
    // Column A stays empty on the totals row, so the totals are not taken for another movement.
    EXPECT_FALSE(reg.contains("A" + t));
    EXPECT_EQ(reg.value("A3").value, "Banca");  // the header stays
    // The second sheet holds the lists behind the register: banks in column A, causes from column
    // C on, both from row 3.
    const auto settings = cells("BI02_BANCHE.xlsx", 2);
    EXPECT_EQ(settings.value("A3").value, "BANCA UNO");
    EXPECT_EQ(settings.value("A4").value, "CREDITO D'ITALIA");
    EXPECT_EQ(settings.value("A5").value, "BANCA TRE");
    EXPECT_EQ(settings.value("C3").value, "[Balance]");
    EXPECT_EQ(settings.value("C4").value, "VERSAMENTO");
    EXPECT_EQ(settings.value("E5").value, "A FORNITORE");
    w->close();
    settle();
  }
}

TEST_P(BiAnalysesTest, BankRegisterFailures) {
  // Appended to the two plain messages below. The completion message has no such ending.
  const QString tag = "\r\n\r\n[Zumel VJ]";  // the box shows the product without its marker
  // No bank account.
  company->bankRegister({}, {}, 0);
  office::frmStatBI* w = open(2);
  ASSERT_NE(w, nullptr);
  w->Combo4->setCurrentText("2024");
  EXPECT_EQ(run(*w).back(), core::DizionMsg(1070) + " (" + core::DizionMsg(1125) + ")" + tag);
  // Bank accounts but no cause on them.
  company->bankRegister(threeBanks(), {{"1", 1.0, 1.0}}, 0);
  // Emptied after the bank rows are written and just before the run, so that the missing causes
  // are the one thing that can stop it.
  company->open("CONTAB")->Execute("DELETE FROM tbCauss");
  EXPECT_EQ(run(*w).back(), core::DizionMsg(1070) + " (" + core::DizionMsg(1135) + ")" + tag);
  // 21 bank accounts do not fit the bank list.
  QList<QVariantList> many;
  for (int i = 1; i <= 21; ++i)
    many.append({QString("BANCA %1").arg(i), QString("B%1").arg(i, 2, 10, QChar('0')), i});
  company->bankRegister(many, {}, 0);
  const QStringList shown = run(*w);
  EXPECT_TRUE(shown.back().contains("ElabOpt2")) << shown.back().toStdString();
  // Too many banks must end in the error report, not in a completed register with banks left out.
  EXPECT_FALSE(shown.back().startsWith(core::DizionMsg(43)));
}

// ---- The installation's catalogue and workbooks --------------------------------------------

TEST_P(BiAnalysesTest, TheInstallationShipsACatalogueRowAndAWorkbookPerAnalysis) {
  QSqlQuery q = ditte->exec(
      "SELECT SW, RIFBI, PATHH, SCHEDADATI1, SCHEDADATI2, MAXREC FROM tbBI ORDER BY ORD");
  // Analysis numbers by section, in ORD order. The comparisons below therefore check the order
  // within a section too.
  QMap<int, QList<int>> sections;
  int rows = 0;
  while (q.next()) {
    ++rows;
    sections[q.value(0).toInt()] << q.value(1).toInt();
    // PATHH begins with a separator and PathCondivisa already ends with one, so the first
    // character is dropped before joining.
    const QString designed = core::session().PathCondivisa + q.value(2).toString().mid(1);
    EXPECT_TRUE(office::isAllowedWorkbookPath(designed)) << designed.toStdString();
    platform::office::XlsxWorkbook book;
    ASSERT_TRUE(book.open(platform::fs::nativePath(designed))) << designed.toStdString();
    // Positions of the two sheet names in the SELECT. An analysis may use a single sheet, so an
    // empty name is skipped; a sheet that is named must exist and have a header in A1.
    for (int slot : {3, 4}) {
      const QString sheet = q.value(slot).toString();
      if (sheet.isEmpty()) continue;
      ASSERT_NE(book.sheet(sheet), nullptr) << sheet.toStdString();
      EXPECT_FALSE(book.sheet(sheet)->value(1, 1).text.isEmpty());
    }
    EXPECT_GT(q.value(5).toInt(), 0);
  }
  // The 16 analyses of sections 4 and 2, plus 3 and 14 listed a second time in section 10.
  EXPECT_EQ(rows, 18);
  // Section 10 is left out because it repeats analyses already counted. The numbers are sorted
  // since sections 4 and 2 are simply joined one after the other.
  QList<int> shipped = sections.value(4) + sections.value(2);
  std::sort(shipped.begin(), shipped.end());
  EXPECT_EQ(shipped, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 100}));
  EXPECT_EQ(sections.value(2), (QList<int>{15, 100}));
  EXPECT_EQ(sections.value(10), (QList<int>{3, 14}));
  // A second installation keeps the rows and the files there.
  ASSERT_EQ(office::installBiCatalogue(core::session().PathCondivisa, *ditte), QString());
  EXPECT_EQ(testsupport::scalar(*ditte, "SELECT COUNT(*) FROM tbBI").toInt(), 18);
}

// Gives the parameterised tests above their backends; without an instantiation their bodies would
// not run.
ZUMEL_BOTH_BACKENDS(BiAnalysesTest);

}  // namespace
