// The .xlsx workbook filler: references and formula moves, opening and refusing files, and a
// template filled, saved and read back from the saved file with a zip and XML reader of the
// test's own (and with LibreOffice when it is installed).
#include "platform/office/xlsx.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <cstdio>

#include "tests/support/office_reader.h"
#include "tests/support/waits.h"
#include "tests/support/xlsx_fixture.h"

using platform::office::XlsxRange;
using platform::office::XlsxSheet;
using platform::office::XlsxValue;
using platform::office::XlsxWorkbook;
using testsupport::SavedCell;

namespace {

struct RangeCase {
  const char* name;
  QString reference;
  XlsxRange expected;
};

class XlsxRangeTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(XlsxRangeTest, Parses) {
  const XlsxRange got = XlsxRange::parse(GetParam().reference);
  const XlsxRange& want = GetParam().expected;
  EXPECT_EQ(got.firstRow, want.firstRow);
  EXPECT_EQ(got.firstColumn, want.firstColumn);
  EXPECT_EQ(got.lastRow, want.lastRow);
  EXPECT_EQ(got.lastColumn, want.lastColumn);
}

constexpr int kAllRows = platform::office::kXlsxMaxRows;
constexpr int kAllColumns = platform::office::kXlsxMaxColumns;

INSTANTIATE_TEST_SUITE_P(Cases, XlsxRangeTest,
                         ::testing::Values(RangeCase{"Cell", "B7", {7, 2, 7, 2}},
                                           RangeCase{"FixedCell", "$AB$12", {12, 28, 12, 28}},
                                           RangeCase{"Range", "A2:D5000", {2, 1, 5000, 4}},
                                           RangeCase{"ReversedRange", "D5000:A2", {2, 1, 5000, 4}},
                                           RangeCase{
                                               "LowerCase", "a2:xfd3", {2, 1, 3, kAllColumns}},
                                           RangeCase{"WholeColumns", "M:N", {1, 13, kAllRows, 14}},
                                           RangeCase{"OneColumn", "D", {1, 4, kAllRows, 4}},
                                           RangeCase{"WholeRows", "3:5", {3, 1, 5, kAllColumns}},
                                           RangeCase{"PastLastColumn", "XFE1", {}},
                                           RangeCase{"PastLastRow", "A1048577", {}},
                                           RangeCase{"NoReference", "Dati", {}}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

struct MoveCase {
  const char* name;
  QString formula;
  int rows;
  int columns;
  QString expected;
};

class XlsxMoveFormulaTest : public ::testing::TestWithParam<MoveCase> {};

TEST_P(XlsxMoveFormulaTest, Moves) {
  const MoveCase& c = GetParam();
  EXPECT_EQ(platform::office::xlsxMoveFormula(c.formula, c.rows, c.columns), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, XlsxMoveFormulaTest,
    ::testing::Values(MoveCase{"Relative", "(H2/H3) -1", 3, 0, "(H5/H6) -1"},
                      MoveCase{"FixedPartsStay", "A1*$B$1+B$2+$C3", 1, 1, "B2*$B$1+C$2+$C4"},
                      MoveCase{"RangeInFunction", "SUM(F4:F20)", 2, 0, "SUM(F6:F22)"},
                      // LOG10 is a function, not the cell LOG10; a text in quotes is no reference.
                      MoveCase{"FunctionNamesAndTexts", "LOG10(A1)&\"B2\"", 1, 0,
                               "LOG10(A2)&\"B2\""},
                      MoveCase{"SheetNames", "'Foglio 1'!A1+Dati!B2+AB1!C3", 1, 0,
                               "'Foglio 1'!A2+Dati!B3+AB1!C4"},
                      MoveCase{"OffTheSheet", "A2-A1", -1, 0, "A1-#REF!"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

class XlsxWorkbookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    path = dir.filePath(QStringLiteral("analisi.xlsx"));
    ASSERT_TRUE(testsupport::writeXlsxTemplate(path, 40));
  }
  QMap<QString, SavedCell> savedCells(QList<int>* rows = nullptr) const {
    return testsupport::readSavedCells(
        testsupport::readZipEntry(path, QStringLiteral("xl/worksheets/sheet1.xml")), rows);
  }
  QTemporaryDir dir;
  QString path;
};

TEST_F(XlsxWorkbookTest, RefusesWhatIsNoWorkbook) {
  const QString binary = dir.filePath(QStringLiteral("vecchio.dat"));
  QFile file(binary);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0'));
  file.close();
  const QString text = dir.filePath(QStringLiteral("testo.xlsx"));
  QFile other(text);
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  other.write("not a zip");
  other.close();
  struct Case {
    QString path;
    XlsxWorkbook::OpenError error;
  };
  for (const Case& c :
       {Case{dir.filePath(QStringLiteral("manca.xlsx")), XlsxWorkbook::OpenError::Missing},
        Case{binary, XlsxWorkbook::OpenError::BinaryWorkbook},
        Case{text, XlsxWorkbook::OpenError::NotAWorkbook}}) {
    XlsxWorkbook workbook;
    QString error;
    EXPECT_FALSE(workbook.open(c.path, &error)) << c.path.toStdString();
    EXPECT_EQ(workbook.openError(), c.error) << c.path.toStdString();
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(workbook.isOpen());
  }
  EXPECT_TRUE(XlsxWorkbook::isBinaryWorkbook(binary));
  EXPECT_FALSE(XlsxWorkbook::isBinaryWorkbook(path));
}

TEST_F(XlsxWorkbookTest, ReadsTheTemplateSheetsByName) {
  XlsxWorkbook workbook;
  QString error;
  ASSERT_TRUE(workbook.open(path, &error)) << error.toStdString();
  EXPECT_EQ(workbook.sheetNames(), (QStringList{"Dati", "Grafico"}));
  EXPECT_EQ(workbook.sheet(QStringLiteral("Nessuno")), nullptr);
  XlsxSheet* sheet = workbook.sheet(QStringLiteral("dati"));
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->name(), QStringLiteral("Dati"));
  EXPECT_EQ(sheet->value(1, 1).toVariant(), QVariant(QStringLiteral("Codice")));
  EXPECT_EQ(sheet->value(1, 4).text, QStringLiteral("Data"));  // a text of two runs
  EXPECT_EQ(sheet->value(2, 1).toVariant(), QVariant(20.0));
  EXPECT_EQ(sheet->value(2, 2).text, QStringLiteral("vecchio 2"));
  EXPECT_EQ(sheet->value(5, 6).kind, XlsxValue::Kind::Empty);
  EXPECT_EQ(sheet->formula(1, 8), QStringLiteral("SUM(C2:C5000)"));
  EXPECT_EQ(sheet->formula(7, 7), QStringLiteral("C7*2"));  // shares the formula of G2
  EXPECT_EQ(sheet->numberFormat(2, 3), QStringLiteral("#,##0.000"));
  EXPECT_EQ(sheet->numberFormat(2, 1), QStringLiteral("General"));
  EXPECT_EQ(sheet->lastRow(), 41);
}

// A run as an analysis makes it: the data range cleared, 25 rows written from A2, saved.
TEST_F(XlsxWorkbookTest, ClearsAndWritesTypedRowsAndKeepsTheRest) {
  const QByteArray chartBefore =
      testsupport::readZipEntry(path, QStringLiteral("xl/worksheets/sheet2.xml"));
  const QByteArray stringsBefore =
      testsupport::readZipEntry(path, QStringLiteral("xl/sharedStrings.xml"));
  {
    XlsxWorkbook workbook;
    QString error;
    ASSERT_TRUE(workbook.open(path, &error)) << error.toStdString();
    XlsxSheet* sheet = workbook.sheet(QStringLiteral("Dati"));
    ASSERT_NE(sheet, nullptr);
    sheet->clearContents(XlsxRange::parse(QStringLiteral("A2:E5000")));
    QList<QVariantList> rows;
    for (int i = 1; i <= 25; ++i) {
      rows.append({QVariant(i), QVariant(QStringLiteral("Riga <%1> & \"x\"").arg(i)),
                   QVariant(i * 1.25), i % 5 == 0 ? QVariant() : QVariant(QDate(2026, 1, i)),
                   QVariant(i % 2 == 0)});
    }
    EXPECT_EQ(sheet->writeRows(2, 1, rows), 25);
    ASSERT_TRUE(workbook.save(&error)) << error.toStdString();
  }
  QList<int> rowNumbers;
  const QMap<QString, SavedCell> cells = savedCells(&rowNumbers);
  // Header and total kept; rows 2 to 26 written; the old rows 27 to 41 keep only column G
  // (outside the cleared range) and the formatted cells of column C, now empty.
  EXPECT_EQ(cells.value("A1"), (SavedCell{"s", "1", "0", {}}));
  // The total keeps its formula and loses its stale result; the workbook asks for a full
  // recalculation.
  EXPECT_EQ(cells.value("H1"), (SavedCell{{}, {}, {}, "SUM(C2:C5000)"}));
  EXPECT_TRUE(testsupport::readZipEntry(path, QStringLiteral("xl/workbook.xml"))
                  .contains("fullCalcOnLoad=\"1\""));
  EXPECT_EQ(cells.value("A2"), (SavedCell{{}, {}, "1", {}}));
  EXPECT_EQ(cells.value("B2"), (SavedCell{"inlineStr", {}, "Riga <1> & \"x\"", {}}));
  EXPECT_EQ(cells.value("C2"), (SavedCell{{}, "2", "1.25", {}}));  // the format stays
  EXPECT_EQ(cells.value("E3"), (SavedCell{"b", {}, "1", {}}));
  EXPECT_EQ(cells.value("E2"), (SavedCell{"b", {}, "0", {}}));
  EXPECT_EQ(cells.value("A26").value, QStringLiteral("25"));
  EXPECT_FALSE(cells.contains("D6"));                           // an empty value
  EXPECT_EQ(cells.value("D2").value, QStringLiteral("46023"));  // 1 January 2026
  EXPECT_FALSE(cells.value("D2").style.isEmpty());
  EXPECT_FALSE(cells.contains("A27"));
  EXPECT_FALSE(cells.contains("B41"));
  EXPECT_EQ(cells.value("C41"), (SavedCell{{}, "2", {}, {}}));
  EXPECT_EQ(cells.value("G2").formula, QStringLiteral("C2*2"));
  EXPECT_EQ(cells.value("G41").formula, QString());  // still shares G2's formula
  EXPECT_EQ(rowNumbers.size(), 41);
  EXPECT_TRUE(std::is_sorted(rowNumbers.begin(), rowNumbers.end()));
  // The other parts: the chart sheet's formula without its stale result, the shared texts as
  // they were, widths kept, the stale calculation chain gone with its relationship and content
  // type.
  EXPECT_NE(chartBefore.indexOf("<v>0</v>"), -1);
  const QMap<QString, SavedCell> chart = testsupport::readSavedCells(
      testsupport::readZipEntry(path, QStringLiteral("xl/worksheets/sheet2.xml")));
  EXPECT_EQ(chart.value("A1"), (SavedCell{{}, {}, {}, "Dati!H1"}));
  EXPECT_EQ(testsupport::readZipEntry(path, QStringLiteral("xl/sharedStrings.xml")), stringsBefore);
  const QByteArray sheetXml =
      testsupport::readZipEntry(path, QStringLiteral("xl/worksheets/sheet1.xml"));
  EXPECT_TRUE(sheetXml.contains("<col min=\"2\" max=\"2\" width=\"30.5\" customWidth=\"1\"/>"));
  EXPECT_TRUE(sheetXml.contains("<dimension ref=\"A1:H41\"/>"));
  EXPECT_TRUE(sheetXml.contains("<pageMargins "));
  EXPECT_FALSE(testsupport::zipEntryNames(path).contains(QStringLiteral("xl/calcChain.xml")));
  EXPECT_FALSE(testsupport::readZipEntry(path, QStringLiteral("xl/_rels/workbook.xml.rels"))
                   .contains("calcChain"));
  EXPECT_FALSE(
      testsupport::readZipEntry(path, QStringLiteral("[Content_Types].xml")).contains("calcChain"));

  // Read back through the filler too: values with their types, the date formatted as a date.
  XlsxWorkbook again;
  ASSERT_TRUE(again.open(path));
  XlsxSheet* sheet = again.sheet(QStringLiteral("Dati"));
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->value(3, 2).toVariant(), QVariant(QStringLiteral("Riga <2> & \"x\"")));
  EXPECT_EQ(sheet->value(3, 3).toVariant(), QVariant(2.5));
  EXPECT_EQ(sheet->value(3, 5).toVariant(), QVariant(true));
  EXPECT_EQ(sheet->numberFormat(2, 4), QStringLiteral("mm-dd-yy"));
  EXPECT_EQ(sheet->lastRow(), 41);
}

TEST_F(XlsxWorkbookTest, WritesFormulasFormatsAndFillsDown) {
  {
    XlsxWorkbook workbook;
    ASSERT_TRUE(workbook.open(path));
    EXPECT_FALSE(workbook.recalculateOnOpen());
    XlsxSheet* sheet = workbook.sheet(QStringLiteral("Dati"));
    ASSERT_NE(sheet, nullptr);
    sheet->setFormula(2, 13, QStringLiteral("=(H2/H3) -1"));
    sheet->setFormula(2, 14, QStringLiteral("(H3/H2) -1"));
    sheet->setNumberFormat(XlsxRange::parse(QStringLiteral("M:N")), QStringLiteral("0.00%"));
    sheet->fillDown(XlsxRange::parse(QStringLiteral("M2:N6")));
    sheet->setNumberFormat(XlsxRange::parse(QStringLiteral("A2:A3")), QStringLiteral("0.0#"));
    // The master of G's shared formula is overwritten: the cells that shared it keep theirs.
    sheet->setValue(2, 7, 7);
    EXPECT_TRUE(workbook.recalculateOnOpen());
    ASSERT_TRUE(workbook.save());
  }
  const QMap<QString, SavedCell> cells = savedCells();
  EXPECT_EQ(cells.value("M2").formula, QStringLiteral("(H2/H3) -1"));
  EXPECT_EQ(cells.value("M6").formula, QStringLiteral("(H6/H7) -1"));
  EXPECT_EQ(cells.value("N5").formula, QStringLiteral("(H6/H5) -1"));
  EXPECT_FALSE(cells.contains("M7"));
  EXPECT_TRUE(cells.value("M2").value.isEmpty());  // computed when opened
  EXPECT_EQ(cells.value("M6").style, cells.value("M2").style);
  EXPECT_EQ(cells.value("G2").value, QStringLiteral("7"));
  EXPECT_EQ(cells.value("G3").formula, QStringLiteral("C3*2"));
  EXPECT_EQ(cells.value("G41").formula, QStringLiteral("C41*2"));
  const QByteArray workbookXml = testsupport::readZipEntry(path, QStringLiteral("xl/workbook.xml"));
  EXPECT_TRUE(workbookXml.contains("<calcPr calcId=\"191029\" fullCalcOnLoad=\"1\"/>"))
      << workbookXml.toStdString();
  const QByteArray styles = testsupport::readZipEntry(path, QStringLiteral("xl/styles.xml"));
  EXPECT_TRUE(styles.contains("formatCode=\"0.0#\"")) << styles.toStdString();
  const QByteArray sheetXml =
      testsupport::readZipEntry(path, QStringLiteral("xl/worksheets/sheet1.xml"));
  EXPECT_TRUE(sheetXml.contains("<col min=\"13\" max=\"14\" style=\"")) << sheetXml.toStdString();

  XlsxWorkbook again;
  ASSERT_TRUE(again.open(path));
  XlsxSheet* sheet = again.sheet(QStringLiteral("Dati"));
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->numberFormat(4, 13), QStringLiteral("0.00%"));
  EXPECT_EQ(sheet->numberFormat(3, 1), QStringLiteral("0.0#"));
  EXPECT_EQ(sheet->numberFormat(3, 3), QStringLiteral("#,##0.000"));  // untouched
  // A cell written later into the formatted columns takes their format.
  sheet->setValue(30, 14, 0.5);
  EXPECT_EQ(sheet->numberFormat(30, 14), QStringLiteral("0.00%"));
}

// The LibreOffice reading of the saved workbook.
TEST_F(XlsxWorkbookTest, LibreOfficeReadsTheSavedValues) {
  const QString office = testsupport::officeReader();
  if (office.isEmpty()) return;
  {
    XlsxWorkbook workbook;
    ASSERT_TRUE(workbook.open(path));
    XlsxSheet* sheet = workbook.sheet(QStringLiteral("Dati"));
    sheet->clearContents(XlsxRange::parse(QStringLiteral("A2:E5000")));
    sheet->writeRows(2, 1, {{1, QStringLiteral("uno"), 2.5}, {2, QStringLiteral("due"), 3.5}});
    ASSERT_TRUE(workbook.save());
  }
  const QStringList lines =
      testsupport::officeCsvLines(office, path, dir.filePath(QStringLiteral("out")));
  ASSERT_GE(lines.size(), 3);
  EXPECT_TRUE(lines.at(1).startsWith(QStringLiteral("1,uno,"))) << lines.at(1).toStdString();
  EXPECT_TRUE(lines.at(2).startsWith(QStringLiteral("2,due,"))) << lines.at(2).toStdString();
  // The total of column C, worked out by LibreOffice.
  EXPECT_EQ(lines.at(0).section(u',', 7, 7), QStringLiteral("6")) << lines.at(0).toStdString();
}

// A workbook that a spreadsheet program saved holds the results of its formulas; filled again,
// it shows the totals of the new rows, not the stored ones.
TEST_F(XlsxWorkbookTest, RefilledAfterLibreOfficeSavedItShowsTheNewTotals) {
  const QString office = testsupport::officeReader();
  if (office.isEmpty()) return;
  const auto fill = [&](const QString& file, const QList<QVariantList>& rows) {
    XlsxWorkbook workbook;
    ASSERT_TRUE(workbook.open(file));
    XlsxSheet* sheet = workbook.sheet(QStringLiteral("Dati"));
    ASSERT_NE(sheet, nullptr);
    sheet->clearContents(XlsxRange::parse(QStringLiteral("A2:E5000")));
    sheet->writeRows(2, 1, rows);
    ASSERT_TRUE(workbook.save());
  };
  fill(path, {{1, QStringLiteral("uno"), 4.0}, {2, QStringLiteral("due"), 6.0}});
  // LibreOffice opens and saves it: the formulas' results (10) are stored in it now.
  const QString saved = testsupport::convertWithOffice(office, path, QStringLiteral("xlsx"),
                                                       dir.filePath(QStringLiteral("saved")));
  ASSERT_FALSE(saved.isEmpty());
  fill(saved, {{1, QStringLiteral("uno"), 10.0},
               {2, QStringLiteral("due"), 10.0},
               {3, QStringLiteral("tre"), 10.0}});
  const QStringList lines =
      testsupport::officeCsvLines(office, saved, dir.filePath(QStringLiteral("read")));
  ASSERT_GE(lines.size(), 4);
  EXPECT_EQ(lines.at(0).section(u',', 7, 7), QStringLiteral("30")) << lines.at(0).toStdString();
  EXPECT_TRUE(lines.at(3).startsWith(QStringLiteral("3,tre,10"))) << lines.at(3).toStdString();
}

// The child half of KilledSaveLeavesThePreviousFile: fills a workbook and saves it with a
// limit on the size of the files it writes, below the size of the saved workbook, so the
// system kills it (SIGXFSZ) while the save writes its copy, whatever the machine's speed.
constexpr rlim_t kKilledSaveFileLimit = 64 * 1024;

TEST(XlsxSaveChild, SavesABigWorkbook) {
  const QString target = qEnvironmentVariable("ZUMEL_XLSX_SAVE_CHILD");
  if (target.isEmpty()) GTEST_SKIP() << "run by XlsxWorkbookTest.KilledSaveLeavesThePreviousFile";
  XlsxWorkbook workbook;
  ASSERT_TRUE(workbook.open(target));
  XlsxSheet* sheet = workbook.sheet(QStringLiteral("Dati"));
  ASSERT_NE(sheet, nullptr);
  // Some hundreds of kilobytes once packed, several times the limit.
  for (int row = 2; row < 20000; ++row) {
    sheet->writeRow(row, 1, {row, QStringLiteral("riga %1").arg(row), row * 0.5, row, row});
  }
  // The signal's own action ends the process, even where the parent ignored it.
  std::signal(SIGXFSZ, SIG_DFL);
  const rlimit limit{kKilledSaveFileLimit, kKilledSaveFileLimit};
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  std::fputs("\nsaving\n", stdout);
  std::fflush(stdout);
  const bool saved = workbook.save();
  // Reached only when the save was not stopped by the limit.
  std::fputs(saved ? "\nsaved\n" : "\nnot saved\n", stdout);
  std::fflush(stdout);
}

// A new workbook: its sheets in order with their header rows and formulas, read back from the
// package; what cannot make a workbook is refused and leaves the file as it was.
TEST_F(XlsxWorkbookTest, WritesANewWorkbookOfSheetsRowsAndFormulas) {
  using platform::office::XlsxNewSheet;
  const QString made = dir.filePath(QStringLiteral("nuovo.xlsx"));
  QString error;
  ASSERT_TRUE(platform::office::writeNewWorkbook(
      made,
      {XlsxNewSheet{QStringLiteral("Register"),
                    {{1, {QStringLiteral("Registro")}},
                     {3, {QStringLiteral("Banca"), QString(), QStringLiteral("=SUM(F4:F9)")}}}},
       XlsxNewSheet{QStringLiteral("Settings"),
                    {{2, {QStringLiteral("12"), QStringLiteral("& <b>")}}}}},
      &error))
      << error.toStdString();
  XlsxWorkbook workbook;
  ASSERT_TRUE(workbook.open(made, &error)) << error.toStdString();
  EXPECT_EQ(workbook.sheetNames(), (QStringList{"Register", "Settings"}));
  EXPECT_TRUE(workbook.recalculateOnOpen());
  const auto first = testsupport::readSavedCells(
      testsupport::readZipEntry(made, QStringLiteral("xl/worksheets/sheet1.xml")));
  EXPECT_EQ(first.value("A1").value, "Registro");
  EXPECT_EQ(first.value("A3").value, "Banca");
  EXPECT_FALSE(first.contains("B3"));
  EXPECT_EQ(first.value("C3").formula, "SUM(F4:F9)");
  XlsxSheet* settings = workbook.sheet(QStringLiteral("Settings"));
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->value(2, 1).toVariant(), QVariant(QStringLiteral("12")));  // a text
  EXPECT_EQ(settings->value(2, 2).text, QStringLiteral("& <b>"));
  EXPECT_EQ(settings->lastRow(), 2);

  struct Refused {
    const char* name;
    QList<XlsxNewSheet> sheets;
  };
  const Refused refused[] = {
      {"NoSheet", {}},
      {"SameNameTwice", {{QStringLiteral("Dati"), {}}, {QStringLiteral("DATI"), {}}}},
      {"NamelessSheet", {{QString(), {}}}},
      {"RowOffTheSheet", {{QStringLiteral("Dati"), {{0, {QStringLiteral("x")}}}}}},
  };
  for (const Refused& c : refused) {
    SCOPED_TRACE(c.name);
    error.clear();
    EXPECT_FALSE(platform::office::writeNewWorkbook(path, c.sheets, &error));
    EXPECT_FALSE(error.isEmpty());
    XlsxWorkbook kept;
    ASSERT_TRUE(kept.open(path));
    EXPECT_EQ(kept.sheetNames(), (QStringList{"Dati", "Grafico"}));
  }
}

TEST_F(XlsxWorkbookTest, KilledSaveLeavesThePreviousFile) {
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("ZUMEL_XLSX_SAVE_CHILD"), path);
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=XlsxSaveChild.SavesABigWorkbook")});
  ASSERT_TRUE(child.waitForStarted());
  // The child ends by itself, killed in its save: the wait is for that end, bounded by the
  // test's own time-out.
  ASSERT_TRUE(child.waitForFinished(testsupport::kChildRunWaitMs)) << child.readAll().toStdString();
  const QByteArray output = child.readAll();
  ASSERT_TRUE(output.contains("\nsaving\n")) << output.toStdString();
  EXPECT_FALSE(output.contains("saved\n")) << output.toStdString();
  EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << output.toStdString();
  // A crashed child's exit code is the signal that ended it.
  EXPECT_EQ(child.exitCode(), SIGXFSZ) << output.toStdString();
  XlsxWorkbook workbook;
  QString error;
  ASSERT_TRUE(workbook.open(path, &error)) << error.toStdString();
  XlsxSheet* sheet = workbook.sheet(QStringLiteral("Dati"));
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->lastRow(), 41);
  EXPECT_EQ(sheet->value(2, 2).text, QStringLiteral("vecchio 2"));
}

}  // namespace
