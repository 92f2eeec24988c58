// Labour rows from a work centre, written by InsLavCentro into a job order's (3000) and an
// activity report's (602) rows through the test processing sheet: the rows per operator and
// period, the extra text rows, the reused empty row, the columns of a labour row, the analytic
// account, the sheet as it shows, leaving it, and a program without the sheet.

#include "docdialogs/labourrows.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QRadioButton>
#include <functional>
#include <vector>

#include "core/values/numbers.h"
#include "core/windows/formaperti.h"
#include "core/windows/forms.h"
#include "pickers/neighbours.h"
#include "platform/db/schema.h"
#include "platform/ui/dialogs.h"
#include "tests/docdialogs/dialog_fixture.h"
#include "tests/docdialogs/labour_sheet.h"

namespace {

using platform::db::Backend;
using testsupport::LabourSheet;

// A sheet as a user fills it for a centre "12" with two processings, 2 hours at 50.
void labourStandardSheet(LabourSheet& s) {
  // The last argument is a zero-based combo index: 1 picks "Fresatura", which the column test
  // below expects as NUMLAV 2. Without a mark-up argument the Tag of Text2 is empty, so 2 hours at
  // 50 come to a plain 100.
  s.centre(QStringLiteral("12"), {QStringLiteral("Tornitura"), QStringLiteral("Fresatura")}, 1);
  // The spaces around this text are deliberate: the discount test expects the description back
  // trimmed and in upper case.
  s.MaskEdBox5->setText(QStringLiteral("  lavorazione a misura "));
  s.MaskEdBox2->setText(QStringLiteral("2"));
  s.MaskEdBox4->setText(QStringLiteral("50"));
  s.Text6->setText(QStringLiteral("h"));
}

// Adds to DialogBase what a labour run needs: a document of a chosen kind, the accounts table and
// the registered test sheet. Derived fixtures call setUpLabour from SetUp, then a test calls
// document() before run(), because run() passes the data controls of the host that document()
// builds.
class LabourRowsBase : public dialogtest::DialogBase {
 protected:
  void setUpLabour(Backend backend, int code) {
    setUpFor(backend);
    // A skip inside setUpFor only returns from that function, so it has to be tested again here.
    // Going on would dereference `inst`, which is still null when the backend is not available.
    if (IsSkipped()) return;
    pickers::registerNeighbourTables();
    // Message 1136 is the caption the sheet is expected to show as its window title. The insert
    // needs the dictionary connection that setUpFor opened.
    core::session().CnDizion->Execute("INSERT INTO tbMessage (NUMERO, STRINGA1) VALUES (?, ?)",
                                      {1136, QStringLiteral("Scheda di Lavorazione")});
    // Day, month and year in two digits each: 15 January 2025, which the sheet shows as 15-01-25.
    // A test that wants another first date has to change this before the sheet opens.
    core::session().DataLogin = QStringLiteral("150125");
    code_ = code;
    // Takes the place of the kind 6 document fixture that setUpFor made. Every later use of `doc`,
    // including its rows table, is then for `code`.
    doc = std::make_unique<testsupport::DocumentFixture>(*inst, code);
    contab = inst->open(core::session().PathDitta + "CONTAB.mdf");
    platform::db::schema::ensureTable(*contab, QStringLiteral("tbXPConti"));
    // The registration lasts as long as this member, so resetting it within a test gives a program
    // without the sheet.
    sheets = std::make_unique<testsupport::LabourSheetRegistration>();
  }
  // GoogleTest calls this after a skipped SetUp as well, when both pointers are still null and the
  // resets do nothing. The accounts connection is let go before the base class destroys the
  // installation it was opened from.
  void TearDown() override {
    sheets.reset();
    contab.reset();
    DialogBase::TearDown();
  }

  // A document of the kind with VAT 22 (code 5) and these rows, shown by a new host.
  qlonglong document(const std::vector<QVariantMap>& rows = {}, int markup = 0) {
    // `markup` goes into RICARSCON as it stands, and its sense is easy to misread: with 0 the
    // centre's percentage is added to the price, with 1 it is taken off. For 10% on 100 that is
    // 110 or 90.
    const qlonglong n = doc->addHeader(
        {{"PERC_IVA", 22.0}, {"ALIQCOD", 5}, {"PERC_IND", 0.0}, {"RICARSCON", markup}});
    // Rows are added before the host is built, so the host opens on a document that already has
    // them. The cases about the current row depend on this.
    for (const QVariantMap& r : rows) doc->addRow(n, r);
    host = std::make_unique<testsupport::DialogHost>(*doc, n, core::codeToKey(code_));
    return n;
  }

  // InsLavCentro on the host's document with the sheet filled by `fill` and confirmed.
  bool run(const std::function<void(LabourSheet&)>& fill) {
    // InsLavCentro blocks while the sheet is modal, so the callback works from a timer inside that
    // call. The result tells only that a sheet appeared, not that rows were written; tests assert
    // it first and then look at the rows.
    return testsupport::whenSheetShown(
        [&] { docdialogs::InsLavCentro(QString::number(code_), host->DatMov, host->DatMovv); },
        [&](LabourSheet& s) {
          fill(s);
          // Confirming comes after filling and hides the sheet, which ends its modal loop. The
          // helper then finds it no longer visible and does not call leave(), which would empty
          // the date box.
          s.confirm();
        });
  }

  // Each saved row as "TIPO DATACONS CODICE_OPER", in SQZ order (an operator not written
  // reads as the column's default 0).
  QStringList summary(qlonglong n) {
    QStringList out;
    // A labour row of operator 1 reads "L 150125 1" and its text row "V 150125 1". Since the order
    // is part of the result, comparing lists also checks how operators, periods and text rows are
    // interleaved.
    for (auto rs = doc->rows(n); !rs->eof(); rs->MoveNext())
      out << QString(rs->field("TIPO").toString() + QLatin1Char(' ') +
                     rs->field("DATACONS").toString() + QLatin1Char(' ') +
                     rs->field("CODICE_OPER").toString());
    return out;
  }

  // Set by setUpLabour; document() and run() both use it, so the host and the call to InsLavCentro
  // agree on the kind of document.
  int code_ = 0;
  platform::db::Connection::Ptr contab;
  std::unique_ptr<testsupport::LabourSheetRegistration> sheets;
};

// ---- The rows of a run ------------------------------------------------------------------

struct LabourCase {
  // Becomes part of the GoogleTest name, so it may hold only letters, digits and underscores and
  // must be unique in the table.
  const char* name;
  int code;
  QString login;                    // DataLogin, the sheet's first date
  std::vector<QVariantMap> before;  // the document's rows before the run
  // Applied after the standard sheet, so it needs to set only what differs; null leaves the
  // standard sheet as it is.
  std::function<void(LabourSheet&)> fill;
  // Rows that were there before the run count too, because the size of this list is also the
  // position expected of the host's current row.
  QStringList rows;  // every row afterwards as "TIPO DATACONS CODICE_OPER"
};

// The number of periods includes the first date: two weekly periods from 280225 give 280225 and
// 070325, and a single period gives one date whatever the step. A day the target month lacks falls
// back to its last day, so a quarter after 310125 is 300425. The end-of-month option moves the
// first date as well: 150124 becomes 310124, followed by 290224 in the leap year.
const LabourCase kLabourCases[] = {
    {"ThreeOperatorsGiveThreeRowsOfOneDate",
     3000,
     "150125",
     {},
     [](LabourSheet& s) {
       s.operators({"1", "2", "3"});
     },
     {"L 150125 1", "L 150125 2", "L 150125 3"}},
    {"NoOperatorGivesOneRowWithoutOperator", 602, "150125", {}, nullptr, {"L 150125 0"}},
    {"MonthlyEndOfMonthRepeatsEveryOperator",
     3000,
     "150125",
     {},
     [](LabourSheet& s) {
       s.operators({"1", "2", "3"});
       // Three monthly periods with end of month turn 150125 into 310125, 280225 and 310325.
       // Periods are the outer loop and operators the inner one, giving 3 x 3 = 9 rows grouped by
       // date.
       s.periods(3, 5, true);
     },
     {"L 310125 1", "L 310125 2", "L 310125 3", "L 280225 1", "L 280225 2", "L 280225 3",
      "L 310325 1", "L 310325 2", "L 310325 3"}},
    {"EndOfFebruaryInALeapYear",
     602,
     "150124",
     {},
     [](LabourSheet& s) { s.periods(3, 5, true); },
     {"L 310124 0", "L 290224 0", "L 310324 0"}},
    {"WeeklyWithoutEndOfMonth",
     602,
     "280225",
     {},
     [](LabourSheet& s) { s.periods(2, 4, false); },
     {"L 280225 0", "L 070325 0"}},
    {"QuarterlyFromTheEndOfAMonth",
     602,
     "310125",
     {},
     [](LabourSheet& s) { s.periods(2, 7, false); },
     {"L 310125 0", "L 300425 0"}},
    {"OnePeriodIsTheSheetsDateOnly",
     602,
     "150125",
     {},
     [](LabourSheet& s) { s.periods(1, 9, false); },
     {"L 150125 0"}},
    {"JobOrderTextFollowsEachLabourRow",
     3000,
     "150125",
     {},
     [](LabourSheet& s) {
       s.operators({"1", "2"});
       // On a job order this text adds a V row straight after each L row, with the same date and
       // operator, so two operators give four rows.
       s.MaskEdBox7->setText(QStringLiteral("collaudo"));
     },
     {"L 150125 1", "V 150125 1", "L 150125 2", "V 150125 2"}},
    {"ActivityReportWritesNoTextRow",
     602,
     "150125",
     {},
     [](LabourSheet& s) {
       s.operators({"1", "2"});
       // The same text as in the job order case, so the missing V rows come from the kind of
       // document and not from an empty box.
       s.MaskEdBox7->setText(QStringLiteral("collaudo"));
     },
     {"L 150125 1", "L 150125 2"}},
    // Position and text rows belong to job orders, not to their quotes.
    {"JobOrderQuoteWritesNoTextRow",
     3001,
     "150125",
     {},
     [](LabourSheet& s) {
       s.operators({"1"});
       s.MaskEdBox7->setText(QStringLiteral("collaudo"));
     },
     {"L 150125 1"}},
    {"EmptyCurrentRowTakesTheFirstLabourRow",
     602,
     "150125",
     {{{"CODICE", "  "}, {"DESCRIZION", ""}, {"TIPO", "X"}}},
     [](LabourSheet& s) {
       // The starting row has a blank code and an empty description, so operator 1 is written over
       // it and its TIPO changes from X to L. Only operator 2 adds a row: two rows in the end, not
       // three.
       s.operators({"1", "2"});
     },
     {"L 150125 1", "L 150125 2"}},
    {"CurrentRowWithACodeStays",
     3000,
     "150125",
     {{{"CODICE", "ART1"}, {"TIPO", "A"}, {"DATACONS", "010125"}}},
     [](LabourSheet& s) { s.operators({"1"}); },
     {"A 010125 0", "L 150125 1"}},
};

// Runs each case of the table on each backend, with an installation of its own. The kind of
// document comes from the case, so the fixture cannot fix it as the later ones do.
class LabourRowsTest : public LabourRowsBase,
                       public ::testing::WithParamInterface<std::tuple<Backend, LabourCase>> {
 protected:
  void SetUp() override {
    const LabourCase& c = std::get<1>(GetParam());
    setUpLabour(std::get<0>(GetParam()), c.code);
    if (IsSkipped()) return;
    // Replaces the default date of setUpLabour, and must come after it. The sheet takes its first
    // date from here when it opens.
    core::session().DataLogin = c.login;
  }
};

TEST_P(LabourRowsTest, RowsPerOperatorAndPeriod) {
  const LabourCase& c = std::get<1>(GetParam());
  const qlonglong n = document(c.before);
  ASSERT_TRUE(run([&](LabourSheet& s) {
    labourStandardSheet(s);
    // Entered for every kind, even where the sheet disables the box, since setting the text from
    // code still works. The 0 expected on kinds other than 3000 therefore shows that the value is
    // ignored, not that it was missing.
    s.MaskEdBox8->setText(QStringLiteral("7"));
    if (c.fill) c.fill(s);
  }));
  EXPECT_EQ(summary(n), c.rows);
  // Every labour row has the same amounts, the position only on job orders.
  for (auto rs = doc->rows(n); !rs->eof(); rs->MoveNext()) {
    const QString kind = rs->field("TIPO").toString();
    // Rows of the document that were there before, such as the "A" row of the last case, are
    // passed over. Labour rows come to 2 x 50 = 100 because the standard sheet has no mark-up.
    if (kind == "L") {
      EXPECT_DOUBLE_EQ(rs->field("QUANTITA").toDouble(), 2);
      EXPECT_DOUBLE_EQ(rs->field("PREZZ_VEND").toDouble(), 100);
    }
    if (kind == "L" || kind == "V") {
      // Only 3000 takes the position; the quote 3001 is expected to have 0 just like the activity
      // report 602.
      if (c.code == 3000)
        EXPECT_EQ(rs->field("POSIZIONE").toLongLong(), 7);
      else
        EXPECT_EQ(rs->field("POSIZIONE").toLongLong(), 0);
    }
  }
  // The host's rows stand on the last row written.
  platform::db::Recordset& shown = *host->DatMovv->recordset();
  ASSERT_FALSE(shown.eof());
  // Positions count from 1, so standing on the last row equals the number of rows: 9 for three
  // operators over three periods.
  EXPECT_EQ(shown.AbsolutePosition(), long(c.rows.size()));
  EXPECT_TRUE(boxes().empty());
}

// Yields names such as "Sqlite_NoOperatorGivesOneRowWithoutOperator". The backend prefix keeps the
// two runs of a case apart, as GoogleTest requires unique names.
std::string labourCaseName(const ::testing::TestParamInfo<LabourRowsTest::ParamType>& info) {
  return std::string(std::get<0>(info.param) == Backend::SQLite ? "Sqlite_" : "Pg_") +
         std::get<1>(info.param).name;
}
INSTANTIATE_TEST_SUITE_P(Both, LabourRowsTest,
                         ::testing::Combine(::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                                            ::testing::ValuesIn(kLabourCases)),
                         labourCaseName);

// ---- The columns, the sheet, leaving -----------------------------------------------------

class LabourJobOrderTest : public LabourRowsBase, public ::testing::WithParamInterface<Backend> {
 protected:
  void SetUp() override { setUpLabour(GetParam(), 3000); }
};

TEST_P(LabourJobOrderTest, LabourRowColumnsComeFromTheSheetAndTheHeader) {
  const qlonglong n = document({}, 0);
  ASSERT_TRUE(run([](LabourSheet& s) {
    labourStandardSheet(s);
    // Repeats the centre of the standard sheet to add a Tag of 10. With RICARSCON 0 this raises
    // the unit price from 50 to 55 and the total from 100 to 110; VAT at 22% makes that 134.2, and
    // PREZZ_SCRC holds the difference of 10.
    s.centre(QStringLiteral("12"), {QStringLiteral("Tornitura"), QStringLiteral("Fresatura")}, 1,
             QStringLiteral("10"));
    s.Check2->setChecked(true);
    s.MaskEdBox6->setText(QStringLiteral("4"));
    s.Text9->setText(QStringLiteral(" ALB-20 "));
    s.Text11->setText(QStringLiteral("31"));
    s.Text7->setText(QStringLiteral("5801"));
    s.Text12->setText(QStringLiteral("9"));
    s.Text5->setText(QStringLiteral("S"));
    // Only the digits are given; the ##:## mask supplies the colon. The words in the expected
    // NOTE, "Dalle 08:30 alle 10:30", match the tooltips the test sheet sets on the two boxes.
    s.MaskDal1->setText(QStringLiteral("0830"));
    s.MaskAl1->setText(QStringLiteral("1030"));
    s.MaskEdBox36->setText(QStringLiteral("D1"));
    s.MaskEdBox20->setText(QStringLiteral("SP"));
    s.MaskEdBox21->setText(QStringLiteral("VR"));
    s.Check3->setChecked(true);
    s.operators({"4"});
  }));
  auto r = doc->rows(n);
  ASSERT_EQ(r->RecordCount(), 1);
  const std::map<QString, QVariant> expected{{"NUMERO_DOC", n},
                                             {"TIPO", "L"},
                                             {"CODCENTRO", "12"},
                                             {"NUMLAV", 2},
                                             {"QTAARTLAV", 4.0},
                                             {"NUMERO", 31},
                                             {"CODICE", "ALB-20"},
                                             {"CODICE1", ""},
                                             {"DESCRIZION", "Fresatura"},
                                             {"UNITA_MIS1", "h"},
                                             {"UNITA_MIS2", 1.0},
                                             {"VALUTA", 1.0},
                                             {"QUANTITA", 2.0},
                                             {"QUANTITA1", 2.0},
                                             {"QUANTITA2", 2.0},
                                             {"COLLPES", 2.0},
                                             {"SCON_RICAR", 10.0},
                                             {"CODICE_IVA", 22.0},
                                             {"ALIQCOD", 5},
                                             {"PERC_IND", 0.0},
                                             {"PREZZ_ACQU", 50.0},
                                             // A mark-up of 10% on 2 x 50.
                                             {"PREZZ_VEND", 110.0},
                                             {"PREZZ_SCONT", 55.0},
                                             {"PREZZ_IVATO", 134.2},
                                             {"PREZZ_SCRC", 10.0},
                                             {"PREZZ_ORIG", 50.0},
                                             {"CODICE_CF", 0},
                                             {"CODICE_OPER", 4},
                                             {"PCPART", 5801.0},
                                             {"CODCENTROC", 9},
                                             {"FI", "1"},
                                             {"ESCL", 1},
                                             {"NOFATT", 0},
                                             {"DATACONS", "150125"},
                                             {"TIPP", "S"},
                                             {"NOTE", "Dalle 08:30 alle 10:30"},
                                             {"CODDS", "D1"},
                                             {"CODDSSP", "SP"},
                                             {"CODDSVR", "VR"}};
  for (const auto& [column, value] : expected) {
    const QVariant got = r->field(column).Value();
    // Amounts are compared with a tolerance because values such as 134.2 have no exact binary
    // form. The rest is compared as text, so the integer type a backend returns does not matter; a
    // null also reads as an empty string here, so CODICE1 passes either way.
    if (value.typeId() == QMetaType::Double)
      EXPECT_NEAR(got.toDouble(), value.toDouble(), 1e-9) << column.toStdString();
    else
      EXPECT_EQ(got.toString(), value.toString()) << column.toStdString();
  }
  // No analytic account was given.
  EXPECT_TRUE(r->field("CODCONTO").isNull());
  EXPECT_TRUE(boxes().empty());
}

TEST_P(LabourJobOrderTest, DiscountHeaderAndTextRowColumns) {
  const qlonglong n = document({}, 1);
  ASSERT_TRUE(run([](LabourSheet& s) {
    labourStandardSheet(s);
    s.centre(QStringLiteral("12"), {QStringLiteral("Tornitura")}, 0, QStringLiteral("10"));
    s.MaskEdBox7->setText(QStringLiteral(" verifica finale "));
    s.MaskEdBox8->setText(QStringLiteral("3"));
    s.Check5->setChecked(true);
    s.operators({"2"});
  }));
  auto r = doc->rows(n);
  // The labour row and its text row. The checks below read the first, then move on to the second,
  // so a different count has to stop the test here.
  ASSERT_EQ(r->RecordCount(), 2);
  // The header's RICARSCON makes the centre's 10% a discount.
  EXPECT_DOUBLE_EQ(r->field("PREZZ_VEND").toDouble(), 90);
  // Here the typed text is the description, while the column test expects the name of the chosen
  // processing.
  EXPECT_EQ(r->field("DESCRIZION").toString(), "LAVORAZIONE A MISURA");
  r->MoveNext();
  EXPECT_EQ(r->field("TIPO").toString(), "V");
  // Trimmed like the labour description but with its case kept; in the test sheet MaskEdBox7 has
  // no upper-case mask, unlike MaskEdBox5.
  EXPECT_EQ(r->field("DESCRIZION").toString(), "verifica finale");
  EXPECT_EQ(r->field("UNITA_MIS1").toString(), "h");
  // The text row carries neutral quantities of 1 instead of the 2 hours, and below a percentage of
  // 0 instead of the centre's 10. VAT, operator, date and position do follow the labour row.
  for (const char* c : {"UNITA_MIS2", "QUANTITA", "QUANTITA1", "QUANTITA2", "VALUTA", "COLLPES"})
    EXPECT_DOUBLE_EQ(r->field(c).toDouble(), 1) << c;
  EXPECT_DOUBLE_EQ(r->field("SCON_RICAR").toDouble(), 0);
  EXPECT_DOUBLE_EQ(r->field("CODICE_IVA").toDouble(), 22);
  EXPECT_EQ(r->field("CODICE_OPER").toLongLong(), 2);
  EXPECT_EQ(r->field("NOFATT").toLongLong(), 1);
  EXPECT_EQ(r->field("DATACONS").toString(), "150125");
  EXPECT_EQ(r->field("POSIZIONE").toLongLong(), 3);
}

TEST_P(LabourJobOrderTest, AnalyticAccountFillsTheAccountColumnsWhenItExists) {
  contab->Execute(
      "INSERT INTO tbXPConti (CODCONTO, DESCR1, TIPOCONTO, TIPOCOSTO, SPECIFCOSTO, CODCENTROC) "
      "VALUES ('12001', 'Energia', 'C', 'V', 'E', 4)");
  const qlonglong n = document();
  // Both runs write to the same document. The second value contains quotes that, pasted into the
  // text of a query, would make its condition true for account 12001; the empty account columns
  // expected below require it to be compared as a plain value.
  for (const char* account : {"12001", "99' OR '1'='1"}) {
    ASSERT_TRUE(run([&](LabourSheet& s) {
      labourStandardSheet(s);
      s.Text8->setText(QLatin1String(account));
    }));
  }
  auto r = doc->rows(n);
  // The second run adds a row instead of reusing the first one, which already has a description
  // and so is not an empty row.
  ASSERT_EQ(r->RecordCount(), 2);
  EXPECT_EQ(r->field("CODCONTO").toString(), "12001");
  EXPECT_EQ(r->field("TIPOCONTO").toString(), "C");
  EXPECT_EQ(r->field("TIPOCOSTO").toString(), "V");
  EXPECT_EQ(r->field("SPECIFCOSTO").toString(), "E");
  EXPECT_EQ(r->field("CODCENTROC").toLongLong(), 4);
  // An account that does not exist leaves the account columns out of the row.
  r->MoveNext();
  EXPECT_EQ(r->field("TIPO").toString(), "L");
  for (const char* c : {"CODCONTO", "TIPOCONTO", "TIPOCOSTO", "SPECIFCOSTO"})
    EXPECT_TRUE(r->field(c).isNull()) << c;
  // Without an account the cost centre comes to 0, as Text12 is left blank here; the 4 of the
  // first row came from the account's record.
  EXPECT_EQ(r->field("CODCENTROC").toLongLong(), 0);
  EXPECT_TRUE(boxes().empty());
}

TEST_P(LabourJobOrderTest, SheetShowsOnTheHeaderRegisteredAsTremilaquatt) {
  core::session().DataLogin = QStringLiteral("020325");
  document({}, 1);
  // The checks run inside the callback because the sheet's values and its entry among the open
  // forms can be looked at only while it is showing.
  ASSERT_TRUE(testsupport::whenSheetShown(
      [&] { docdialogs::InsLavCentro(QStringLiteral("3000"), host->DatMov, host->DatMovv); },
      [&](LabourSheet& s) {
        EXPECT_EQ(s.windowTitle(), "Scheda di Lavorazione");
        // Compares pointers: the sheet must share the host's header recordset, not open a second
        // one on the same record.
        EXPECT_EQ(s.DatMov->recordset(), host->DatMov->recordset());
        EXPECT_EQ(s.RicarScon, 1);
        EXPECT_EQ(s.MaskEdBox1->Text(), "02-03-25");
        EXPECT_EQ(s.Text2->text(), "0");
        EXPECT_EQ(s.MaskEdBox2->ClipText(), "0");
        EXPECT_EQ(s.MaskEdBox4->ClipText(), "0");
        EXPECT_EQ(s.MaskEdBox2->Format(), core::FormatoQuant(core::session().NumDecQ));
        EXPECT_TRUE(s.MaskEdBox8->isEnabled());
        // The open sheet is found under this name, although it was registered as "frmComm1". Once
        // the call returns the entry must be gone, or the list would still point to a closed
        // sheet.
        EXPECT_EQ(core::formAperti().find(QStringLiteral("Tremilaquatt")), &s);
        s.leave();
      }));
  EXPECT_EQ(core::formAperti().find(QStringLiteral("Tremilaquatt")), nullptr);
}

TEST_P(LabourJobOrderTest, ARowThatCannotBeSavedEndsTheRunAndKeepsTheRowsBefore) {
  // The database refuses the row of operator 2.
  if (GetParam() == Backend::SQLite) {
    // SQLite can put the condition and the refusal in the trigger itself; PostgreSQL needs a
    // separate function for it.
    doc->cn->Execute("CREATE TRIGGER labour_refused BEFORE INSERT ON " + doc->rowsTable +
                     " WHEN NEW.CODICE_OPER = 2 BEGIN SELECT RAISE(ABORT, 'rifiutata'); END");
  } else {
    // RETURN NEW lets the other operators' rows through: a BEFORE trigger that returned null would
    // drop them without an error.
    doc->cn->Execute(
        "CREATE FUNCTION labour_refused() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF "
        "NEW.CODICE_OPER = 2 THEN RAISE EXCEPTION 'rifiutata'; END IF; RETURN NEW; END $$");
    doc->cn->Execute("CREATE TRIGGER labour_refused BEFORE INSERT ON " + doc->rowsTable +
                     " FOR EACH ROW EXECUTE FUNCTION labour_refused()");
  }
  const qlonglong n = document();
  ASSERT_TRUE(run([](LabourSheet& s) {
    labourStandardSheet(s);
    s.operators({"1", "2", "3"});
  }));
  // Operator 1 stays saved and operator 3 is not tried. If the run went on after the refusal, a
  // row "L 150125 3" would appear here as well.
  EXPECT_EQ(summary(n), QStringList{"L 150125 1"});
  // Has to stop the test on a mismatch, since front() on an empty list is undefined.
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_TRUE(boxes().front().text.contains("InsLavCentro")) << boxes().front().text.toStdString();
  // The refused row is not left pending in the window's rows, and the sheet is gone.
  EXPECT_EQ(host->DatMovv->recordset()->EditMode(), platform::db::adEditNone);
  EXPECT_EQ(host->DatMovv->recordset()->RecordCount(), 1);
  EXPECT_EQ(core::formAperti().find(QStringLiteral("Tremilaquatt")), nullptr);
}

TEST_P(LabourJobOrderTest, LeavingTheSheetWritesNothing) {
  // Starts from an empty row, the kind a confirmed run writes over. TIPO and DATACONS still being
  // null afterwards shows that the row was not touched.
  const qlonglong n = document({{{"CODICE", ""}, {"DESCRIZION", ""}}});
  ASSERT_TRUE(testsupport::whenSheetShown(
      [&] { docdialogs::InsLavCentro(QStringLiteral("3000"), host->DatMov, host->DatMovv); },
      [](LabourSheet& s) {
        labourStandardSheet(s);
        s.operators({"1", "2"});
        // The sheet is filled in completely first, so only leaving it, which empties the date box,
        // can keep the rows from being written.
        s.leave();
      }));
  auto r = doc->rows(n);
  ASSERT_EQ(r->RecordCount(), 1);
  EXPECT_TRUE(r->field("TIPO").isNull());
  EXPECT_TRUE(r->field("DATACONS").isNull());
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(core::formAperti().find(QStringLiteral("Tremilaquatt")), nullptr);
}

TEST_P(LabourJobOrderTest, WithoutTheSheetNothingHappens) {
  // Unregisters the form before the call. The reset in TearDown then finds a null pointer and does
  // nothing.
  sheets.reset();
  const qlonglong n = document();
  EXPECT_FALSE(docdialogs::labourRowsAvailable());
  // InsLavCentro returns without a modal window; the helper then marks the call as returned, so
  // its waiting timer stops looking and the result is false.
  EXPECT_FALSE(testsupport::whenSheetShown(
      [&] { docdialogs::InsLavCentro(QStringLiteral("3000"), host->DatMov, host->DatMovv); },
      [](LabourSheet&) {}));
  EXPECT_TRUE(summary(n).isEmpty());
  EXPECT_TRUE(boxes().empty());
}

ZUMEL_BOTH_BACKENDS(LabourJobOrderTest);

class LabourActivityTest : public LabourRowsBase, public ::testing::WithParamInterface<Backend> {
 protected:
  void SetUp() override { setUpLabour(GetParam(), 602); }
};

TEST_P(LabourActivityTest, ActivityReportSheetHasNoPositionBox) {
  document();
  ASSERT_TRUE(testsupport::whenSheetShown(
      [&] { docdialogs::InsLavCentro(QStringLiteral("602"), host->DatMov, host->DatMovv); },
      [](LabourSheet& s) {
        // The counterpart of the job order test, where this box is enabled: an activity report's
        // rows take no position.
        EXPECT_FALSE(s.MaskEdBox8->isEnabled());
        EXPECT_EQ(s.MaskEdBox1->Text(), "15-01-25");
        s.leave();
      }));
}

ZUMEL_BOTH_BACKENDS(LabourActivityTest);

}  // namespace
