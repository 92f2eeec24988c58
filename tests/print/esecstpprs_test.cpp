// The preparation of a catalogue report for the report runner, as a table of cases on both
// backends: the report's parameter rows turned into table locations, formulas, selection and
// parameters, the date formulas, the print dialog's conditions and the template's path.

#include "print/esecstpprs.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <functional>

#include "core/text/dizion.h"
#include "pickers/frmSqlXX.h"
#include "platform/db/datacontrol.h"
#include "platform/ui/maskedbox.h"
#include "print/frmSttp.h"
#include "tests/print/sttp_fixture.h"

namespace {

namespace db = platform::db;
using sttptest::kExampleRows;
using sttptest::ParamRow;

// The defaults describe a run that succeeds and fills nothing: result 0, empty lists, no box, and
// the path taken over from the drive-letter file. A case names just the fields that differ.
// Designated initialisers must follow the order of declaration, so moving a field here breaks the
// table below.
struct PrepCase {
  const char* name;
  QList<ParamRow> rows;
  const char* file = "C:\\Stampe\\Mio.rpt";
  // The print dialog as its caller left it; none: the catalogue window calls.
  std::function<void(pickers::frmSqlXX&)> dialog;
  const char* workingYear = "24";
  // The year given by the caller. It replaces the working year for the tables alone: with "22"
  // here and "24" above, the tables get "22" while the parameter still reads "Anno+2024".
  const char* yearText = "";
  const char* date1 = "";
  const char* date2 = "";
  // Stored with the report. At 1 the dates in the print dialog win over date1 and date2.
  int datestamp = 0;
  int expected = 0;
  QStringList tables;
  QStringList formulas;
  QString selection;
  QStringList params;
  QString path = QStringLiteral("C:\\Stampe\\Mio.rpt");  // "@": the shared folder + the rest
  // A leading digit means a dictionary message number, whose text must match in full; otherwise it
  // is a fragment the box must contain.
  QString box;                                           // the one box shown, or none
  bool noReport = false;                                 // the report list is on no report
};

// Brings the dialog to a known state for one document type. Qt selects the first item when a combo
// box is filled from empty, and a selected "Italia" adds the condition Estero = False, so the
// index goes back to -1.
void orderDialog(pickers::frmSqlXX& d, const char* type) {
  d.vrf->setText(QString::fromLatin1(type));
  d.Combo1->clear();
  d.Combo3->clear();
  d.Combo3->addItems({QStringLiteral("Italia"), QStringLiteral("Estero")});
  d.Combo3->setCurrentIndex(-1);
}

// The first column of a row picks the argument it fills: D the tables, F the formulas, S the
// selection, P the parameters; an empty or other letter fills nothing. An "N" in the last column
// leaves the value unquoted, as in "Copie = 2" against "Citta = '...'".
const PrepCase kPrepCases[] = {
    {.name = "ExampleRows",
     .rows = kExampleRows,
     .tables = {"24", "COMMESSE+tbCom+tbCom", "COMMESSE+tbComm+tbComm"},
     .formulas = {"Titolo+'Lavori'"},
     .selection = "{tbCom.EVASO} = 'N'",
     .params = {"Anno+2024"}},
    {.name = "DateRangeGivesTheDateFormulasFirst",
     .rows = {{"F", "Titolo+'Lavori'"}},
     .date1 = "01-02-24",
     .date2 = "31-12-24",
     .formulas = {"Data1+Date(2024,2,1)", "Data2+Date(2024,12,31)", "Titolo+'Lavori'"}},
    {.name = "StoredSixDigitDates",
     .rows = {},
     .date1 = "010224",
     .date2 = "311224",
     .formulas = {"Data1+Date(2024,2,1)", "Data2+Date(2024,12,31)"}},
    {.name = "SingleDateGivesNoFormula",
     .rows = {{"F", "Titolo+'Lavori'"}},
     .date1 = "01-02-24",
     .date2 = "  -  -  ",
     .formulas = {"Titolo+'Lavori'"}},
    {.name = "DialogDatesWhenTheReportSaysSo",
     .rows = {},
     .dialog =
         [](pickers::frmSqlXX& d) {
           // Both sources hold a valid range, so the expected formulas show which one was used:
           // January to June from the dialog, not February to December from the caller.
           orderDialog(d, "6");
           d.MaskEdBox1->setText(QStringLiteral("01-01-24"));
           d.MaskEdBox2->setText(QStringLiteral("30-06-24"));
         },
     .date1 = "010224",
     .date2 = "311224",
     .datestamp = 1,
     .formulas = {"Data1+Date(2024,1,1)", "Data2+Date(2024,6,30)"}},
    {.name = "OrderCounterpartyAndAgent",
     .rows = {},
     .dialog =
         [](pickers::frmSqlXX& d) {
           // Counterparty and agent go in as bare numbers, joined by AND in this order.
           orderDialog(d, "5");
           d.MaskEdBox5->setText(QStringLiteral("123"));
           d.Text3->setText(QStringLiteral("7"));
         },
     .selection = "{tbMov.Codice_CF} = 123 AND {tbMov.Codice_AG} = 7"},
    {.name = "OrderForeignAndStatusThenTheRows",
     .rows = {{"S", "{tbMov.TIPO}", "", "", 0, "2", "N"}},
     .dialog =
         [](pickers::frmSqlXX& d) {
           // Index 1 is "Estero", giving True, and "SI" gives RUNDOC = 1. The stored S row follows
           // the dialog's own conditions.
           orderDialog(d, "6");
           d.Combo3->setCurrentIndex(1);
           d.Combo1->addItems({QStringLiteral("NO"), QStringLiteral("SI")});
           d.Combo1->setCurrentIndex(1);
         },
     .selection = "{tbMov.Estero} = True AND {tbMov.RUNDOC} = 1 AND {tbMov.TIPO} = 2"},
    {.name = "SupplierOrderStatusAddsNoCondition",
     .rows = {},
     .dialog =
         [](pickers::frmSqlXX& d) {
           // A status is chosen here as well, but for type 7 just the Estero condition may come
           // out.
           orderDialog(d, "7");
           d.Combo3->setCurrentIndex(0);
           d.Combo1->addItems({QStringLiteral("NO"), QStringLiteral("SI")});
           d.Combo1->setCurrentIndex(0);
         },
     .selection = "{tbMov.Estero} = False"},
    {.name = "JobOrderStatusIsQuotedText",
     .rows = {},
     .dialog =
         [](pickers::frmSqlXX& d) {
           // Job orders are filtered on tbCom instead of tbMov, and their status is compared as
           // the text 'N' instead of a number.
           orderDialog(d, "3000");
           d.MaskEdBox5->setText(QStringLiteral("12"));
           d.Combo1->addItems({QStringLiteral("N"), QStringLiteral("S")});
           d.Combo1->setCurrentIndex(0);
         },
     .selection = "{tbCom.Codice_CF} = 12 AND {tbCom.EVASO} = 'N'"},
    {.name = "JobOrderQuoteTable",
     .rows = {},
     .dialog =
         [](pickers::frmSqlXX& d) {
           orderDialog(d, "3001");
           // The leading zero must go: "04" becomes 4 in the condition.
           d.Text3->setText("04");
         },
     .selection = "{tbPrv.Codice_AG} = 4"},
    {.name = "YearOffsetIn2024",
     .rows = {{"D", "COMMESSE", "tbCom", "tbCom", 1, ">-1"}},
     .tables = {"23", "COMMESSE+tbCom+tbCom"}},
    {.name = "YearOffsetIn2010",
     .rows = {{"D", "COMMESSE", "tbCom", "tbCom", 1, ">-1"}},
     .workingYear = "10",
     .tables = {"09", "COMMESSE+tbCom+tbCom"}},
    {.name = "CallersYearForTablesButNotForParameters",
     .rows = {{"D", "COMMESSE", "tbCom", "tbCom", 1}, {"P", "Anno+20", "", "", 1}},
     .yearText = "22",
     .tables = {"22", "COMMESSE+tbCom+tbCom"},
     .params = {"Anno+2024"}},
    {.name = "ParameterWithTextAndOffset",
     .rows = {{"P", "Anno", "20", "", 1, ">1", "N"}, {"P", "Ditta", "001"}},
     .params = {"Anno+2025", "Ditta+001"}},
    {.name = "DatabaseAloneWithoutBothTables",
     .rows = {{"D", "CLIENTI", "tbClienti"}, {"D", "MOVIMENT"}},
     .tables = {"CLIENTI", "MOVIMENT"}},
    {.name = "EmptyTypeOrValueAddsNothing",
     .rows = {{"", "Titolo+'X'"}, {"F", ""}, {"X", "Altro"}, {"F", "Titolo+'Y'"}},
     .formulas = {"Titolo+'Y'"}},
    {.name = "FormulaValueQuotedWithItsApostrophesNeutralised",
     .rows = {{"F", "Citta", "", "", 0, "L'Aquila", ""}, {"F", "Copie", "", "", 0, "2", "N"}},
     .formulas = {"Citta = 'L\u2019Aquila'", "Copie = 2"}},
    {.name = "TemplateWithoutDriveLetterFollowsTheSharedFolder",
     .rows = {},
     .file = "\\Report\\Mio.rpt",
     .path = "@Report\\Mio.rpt"},
    {.name = "RelativeTemplatePath",
     .rows = {},
     .file = "Report\\Mio.rpt",
     .path = "@Report\\Mio.rpt"},
    {.name = "NoTemplateFile",
     .rows = kExampleRows,
     .file = "  ",
     .expected = -1,
     .path = "",
     .box = "512"},
    {.name = "NoReportChosen",
     .rows = kExampleRows,
     .expected = -1,
     .path = "",
     .box = "5",
     .noReport = true},
    {.name = "UnreadableDate",
     .rows = {},
     .date1 = "35-13-24",
     .date2 = "01-01-24",
     .expected = -1,
     .box = "Sect. EsecStpPrs()"},
};

// Each test parameter pairs a backend with a case. GoogleTest calls TearDown even when SetUp ends
// early, so tearDownCatalogue may run without setUpCatalogue having run.
class EsecStpPrsTest : public sttptest::CatalogueBase,
                       public ::testing::TestWithParam<std::tuple<db::Backend, PrepCase>> {
 protected:
  void SetUp() override {
    ZUMEL_SKIP_WITHOUT_BACKEND(std::get<0>(GetParam()));
    setUpCatalogue(std::get<0>(GetParam()));
  }
  void TearDown() override { tearDownCatalogue(); }
};

// Drops the empty slots and keeps the order, so the comparisons below check which texts were
// filled and in what sequence, not the slot each one sits in.
QStringList filled(const print::RptTexts30& a) {
  QStringList out;
  for (const QString& s : a)
    if (!s.isEmpty()) out << s;
  return out;
}

TEST_P(EsecStpPrsTest, FillsTheRunnersArguments) {
  const PrepCase& c = std::get<1>(GetParam());
  core::Session& s = core::session();
  // Year offsets count from this suffix and keep two digits: "24" with ">-1" gives "23", and "10"
  // gives "09".
  s.AnnoSuff = QString::fromLatin1(c.workingYear);
  const qlonglong n =
      addReport(QStringLiteral("COMMESSE APERTE"), QString::fromUtf8(c.file), c.datestamp);
  addRows(n, c.rows);
  // Rows of another report stay out.
  addRows(addReport(QStringLiteral("ALTRA"), QStringLiteral("C:\\Altra.rpt")),
          {{"F", "Titolo+'Altra'"}});

  // The control gets a connection but no query; the call under test has to load the report's rows
  // into it, which the last check confirms.
  db::DataControl rows(nullptr, QStringLiteral("DatSttpp"));
  rows.setConnectionString(ximpostazConnection());
  std::unique_ptr<QWidget> caller;
  // The kind of calling window matters: a frmSqlXX brings its own conditions and dates, while
  // frmSttp stands for a call from the catalogue.
  if (c.dialog) {
    auto d = std::make_unique<pickers::frmSqlXX>();
    c.dialog(*d);
    caller = std::move(d);
  } else {
    caller = std::make_unique<print::frmSttp>();
  }
  QString d1 = QString::fromLatin1(c.date1), d2 = QString::fromLatin1(c.date2), path, selection;
  print::RptTexts30 tables, formulas, sorts;
  print::RptTexts10 params;
  // Adding 100 points the row past the two reports added above, so no report is found.
  const int result = print::EsecStpPrs(reportRow(c.noReport ? n + 100 : n), &rows, caller.get(),
                                       QString::fromLatin1(c.yearText), d1, d2, path, tables,
                                       formulas, selection, sorts, params);
  EXPECT_EQ(result, c.expected) << testsupport::boxTexts().join(" | ").toStdString();
  QString expectedPath = c.path;
  // "@Report\Mio.rpt" becomes the shared folder followed by "Report\Mio.rpt". No separator is put
  // between them, so the folder has to end with its own.
  if (expectedPath.startsWith(QLatin1Char('@'))) expectedPath = s.PathCondivisa + c.path.mid(1);
  // Checked for failing cases too, because they differ: without a template or a report the path
  // stays empty, but an unreadable date still leaves it filled.
  EXPECT_EQ(path, expectedPath);
  if (c.box.isEmpty()) {
    EXPECT_TRUE(platform::ui::Dialogs::shown().empty())
        << testsupport::boxTexts().join(" | ").toStdString();
  } else {
    // Fatal on a mismatch, since the next line reads the first box.
    ASSERT_EQ(platform::ui::Dialogs::shown().size(), 1u);
    const QString text = platform::ui::Dialogs::shown()[0].text;
    if (c.box.front().isDigit())
      EXPECT_EQ(text, core::DizionMsg(c.box.toInt()));
    else
      EXPECT_TRUE(text.contains(c.box)) << text.toStdString();
  }
  if (c.expected != 0) {
    // Nothing is filled.
    EXPECT_TRUE(filled(tables).isEmpty());
    EXPECT_TRUE(filled(formulas).isEmpty());
    return;
  }
  EXPECT_EQ(filled(tables), c.tables);
  EXPECT_EQ(filled(formulas), c.formulas);
  EXPECT_EQ(selection, c.selection);
  QStringList p;
  for (const QString& t : params)
    if (!t.isEmpty()) p << t;
  EXPECT_EQ(p, c.params);
  EXPECT_TRUE(filled(sorts).isEmpty());
  // The parameter control shows the report's rows afterwards.
  ASSERT_TRUE(rows.recordset());
  // Rows that fill nothing count as well: EmptyTypeOrValueAddsNothing has four rows and one
  // formula.
  EXPECT_EQ(rows.recordset()->RecordCount(), long(c.rows.size()));
}

// GoogleTest appends this to the test's name, so case names must be unique and made of letters,
// digits or underscores.
std::string prepCaseName(const ::testing::TestParamInfo<EsecStpPrsTest::ParamType>& info) {
  return std::get<1>(info.param).name;
}
// One instantiation for each backend lets a filter run them apart, for example
// Sqlite/EsecStpPrsTest.FillsTheRunnersArguments/ExampleRows.
INSTANTIATE_TEST_SUITE_P(Sqlite, EsecStpPrsTest,
                         ::testing::Combine(::testing::Values(db::Backend::SQLite),
                                            ::testing::ValuesIn(kPrepCases)),
                         prepCaseName);
INSTANTIATE_TEST_SUITE_P(Pg, EsecStpPrsTest,
                         ::testing::Combine(::testing::Values(db::Backend::PostgreSQL),
                                            ::testing::ValuesIn(kPrepCases)),
                         prepCaseName);

}  // namespace
