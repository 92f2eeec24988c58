// Character-cell fields and listings: StampCalc's formats as a table of cases, the fields
// stored in tbStamp and laid out by StampVid into 200-character lines, per user and
// workstation, on both backends.

#include <gtest/gtest.h>

#include <QSqlQuery>

#include "core/session/session.h"
#include "platform/db/recordset.h"
#include "print/module.h"
#include "print/stampcalc.h"
#include "print/stampvid.h"
#include "tests/print/report_fixture.h"
#include "tests/support/core_fixture.h"

namespace {

struct CalcCase {
  const char* name;
  QVariant value;
  QString format;
  int zeroFlag;
  QVariant decimals;
  const char* country;
  QString expected;
  // The flag is both input and output. With a plain format and a zero value it stays at -1 and the
  // text is blank; a format beginning with Z prints the 0 and sets the flag back to 0.
  int zeroFlagAfter;
};

class StampCalcFormat : public ::testing::TestWithParam<CalcCase> {};

TEST_P(StampCalcFormat, GivesTheFieldText) {
  const CalcCase& c = GetParam();
  core::session().IsoPaese = QString::fromLatin1(c.country);
  // The parameter is const, so the values that formatField takes by reference are copied into
  // locals first. The copy of the zero flag is what is compared after the call.
  QString format = c.format, step;
  int zeroFlag = c.zeroFlag;
  const QString text =
      print::formatField(c.value, format, zeroFlag, c.decimals, std::nullopt, step);
  EXPECT_EQ(text, c.expected);
  EXPECT_EQ(zeroFlag, c.zeroFlagAfter);
  // The session outlives the test, so the country is put back for whatever runs next. The checks
  // above are EXPECT and not ASSERT, which lets this line run after a mismatch too.
  core::session().IsoPaese = QStringLiteral("IT");
}

const QString kSpaces7(7, QLatin1Char(' '));

// The "Max" cases share a total width of 15, filled with blanks on the left: 7 blanks and the 8
// characters of 1.234,50, or 10 blanks and the 5 of -0,50. A short under "#" is two wide, and 123
// loses its last digit and gives 12, whereas a plain integer is eight wide, so 42 gets six blanks.
INSTANTIATE_TEST_SUITE_P(
    Cases, StampCalcFormat,
    ::testing::Values(
        CalcCase{"MaxTwoDecimals", 1234.5, "Max", 0, 2, "IT", kSpaces7 + "1.234,50", 0},
        CalcCase{"MaxHalf", 0.5, "Max", 0, 2, "IT", QString(11, ' ') + "0,50", 0},
        CalcCase{"MaxMinusHalf", -0.5, "Max", 0, 2, "IT", QString(10, ' ') + "-0,50", 0},
        CalcCase{"MaxUs", 1234.5, "Max", 0, 2, "US", kSpaces7 + "1,234.50", 0},
        CalcCase{"MaxNoDecimals", 1234.5, "Max", 0, 0, "IT", QString(10, ' ') + "1.235", 0},
        CalcCase{"MaxCurrencyDecimals", 3.0, "Max", 0, QVariant(), "IT", QString(11, ' ') + "3,00",
                 0},
        CalcCase{"ZeroFlagBlanksZero", 0.0, "#,###.#0", -1, QVariant(), "IT", "", -1},
        CalcCase{"ZFormatPrintsZero", 0.0, "Z#,###", -1, QVariant(), "IT", "0", 0},
        CalcCase{"ShortKeepsTwoCharacters", QVariant::fromValue<short>(123), "#", 0, QVariant(),
                 "IT", "12", 0},
        CalcCase{"ZiIsTwoWide", 7.0, "ZI#", 0, QVariant(), "IT", " 7", 0},
        CalcCase{"ZlIsEightWide", 7.0, "ZL#", 0, QVariant(), "IT", "       7", 0},
        CalcCase{"LongIsEightWide", 42, "#", 0, QVariant(), "IT", "      42", 0},
        CalcCase{"TextTrimmed", " abc ", "", 0, QVariant(), "IT", "abc", 0},
        CalcCase{"TextKeptWithT", " abc ", "T", 0, QVariant(), "IT", " abc ", 0},
        CalcCase{"TextAsComposed", " a b ", "*", 0, QVariant(), "IT", " a b ", 0},
        CalcCase{"NullIsEmpty", QVariant(), "", 0, QVariant(), "IT", "", 0},
        CalcCase{"DateInFormatWidth", QDate(2026, 3, 15), "dd/mm/yyyy", 0, QVariant(), "IT",
                 "15/03/2026", 0}));

// Fixture for fields that StampCalc stores in tbStamp and StampVid turns into lines. The owner of
// a field is the session's user and host name, so a test changes workstation by assigning NomeHost
// between calls.
class StampTest : public coretest::CoreDbTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because the session paths and inst used further down must
    // already be there.
    coretest::CoreDbTest::SetUp();
    print::registerModule();
    ASSERT_EQ(printtest::installReportsFolder(), QString());
    core::Session& s = core::session();
    s.NumUtente = 7;
    // The portrait page length decides how far earlier pages are filled, so the line counts and
    // indexes in the page test depend on this 60.
    s.RighePortr = 60;
    s.RigheLands = 40;
    cn = inst->open(s.PathAltro + QStringLiteral("DITTE.mdf"));
  }
  void TearDown() override {
    printtest::closeViewers();
    coretest::CoreDbTest::TearDown();
  }
  platform::db::RecordsetPtr fieldTable() {
    auto rs = platform::db::Recordset::create();
    // The condition is false for every row, so the recordset has the columns of tbStamp and no
    // records. That suits appending, and it also serves as the empty listing.
    rs->Open(QStringLiteral("SELECT * FROM tbStamp WHERE 1 = 0"), cn);
    return rs;
  }
  void store(const platform::db::RecordsetPtr& rs, const QVariant& v, int column, int row,
             int page = 1) {
    // The format and zero flag are fresh locals for each call, so nothing carries over from one
    // stored field to the next. Note the order of arguments: the column comes before the row, and
    // both count from 0.
    QString format;
    int zero = 0;
    print::StampCalc(v, format, column, row, 0, false, zero, print::kStoreOnly, rs, page,
                     QVariant(), 1, 9999, std::nullopt);
  }
  // The user's fields as a listing caller hands them over.
  platform::db::RecordsetPtr fieldTable0() {
    auto rs = platform::db::Recordset::create();
    // User and host are read from the session at the moment of the call, so NomeHost must be set
    // before this runs, not just before StampVid.
    rs->Open(QStringLiteral("SELECT * FROM tbStamp WHERE NUMEROUT = ? AND POSTAZIONE = ?"), cn,
             platform::db::adOpenKeyset, platform::db::adLockOptimistic,
             {core::session().NumUtente, core::session().NomeHost});
    return rs;
  }
  static QStringList lines(const platform::db::RecordsetPtr& rs) {
    QStringList out;
    // StampVid returns null when there is nothing to list; that becomes an empty list here, so a
    // size check fails cleanly instead of crashing.
    if (!rs) return out;
    for (rs->MoveFirst(); !rs->eof(); rs->MoveNext())
      out << rs->fields()["DATI"].Value().toString();
    return out;
  }
  platform::db::ConnectionPtr cn;
};

TEST_P(StampTest, FieldsOfOneLineMakeOneLine) {
  auto rs = fieldTable();
  // Rows 0 and 2 are filled and row 1 is left out, so three lines must come back with a blank one
  // between. "left" covers columns 3 to 6 and "right" starts at 40, which leaves 40 - 7 = 33
  // blanks between them.
  store(rs, QStringLiteral("left"), 3, 0);
  store(rs, QStringLiteral("right  "), 40, 0);
  store(rs, QStringLiteral("next"), 0, 2);
  const QStringList out = lines(print::StampVid(cn, fieldTable0(), 1, 1, 0, false));
  ASSERT_EQ(out.size(), 3);
  for (const QString& line : out) EXPECT_EQ(line.size(), print::kListingWidth);
  EXPECT_EQ(out[0].mid(3, 4), QStringLiteral("left"));
  EXPECT_EQ(out[0].mid(40, 5), QStringLiteral("right"));
  EXPECT_EQ(out[0].trimmed(), QStringLiteral("left") + QString(33, ' ') + "right");
  EXPECT_TRUE(out[1].trimmed().isEmpty());
  EXPECT_EQ(out[2].left(4), QStringLiteral("next"));
}

TEST_P(StampTest, EarlierPagesArePaddedAndTheLastIsNot) {
  auto rs = fieldTable();
  // Each page has one field on row 9. Pages 1 and 2 are filled up to 60 lines, and page 3 ends at
  // its last used row, which makes 10 lines. The fields then stand at (page - 1) * 60 + 9, that is
  // 9, 69 and 129.
  for (int page = 1; page <= 3; ++page) store(rs, QStringLiteral("p%1").arg(page), 0, 9, page);
  const QStringList out = lines(print::StampVid(cn, fieldTable0(), 1, 3, 0, false));
  ASSERT_EQ(out.size(), 60 + 60 + 10);
  EXPECT_EQ(out[9].left(2), QStringLiteral("p1"));
  EXPECT_EQ(out[69].left(2), QStringLiteral("p2"));
  EXPECT_EQ(out[129].left(2), QStringLiteral("p3"));
}

TEST_P(StampTest, EmptyListingShows145) {
  auto rs = fieldTable();
  // With no fields the result is a null recordset, not an empty one, and the user gets a single
  // information box.
  EXPECT_EQ(print::StampVid(cn, rs, 1, 1, 0, false), nullptr);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].icon, platform::ui::vbInformation);
}

TEST_P(StampTest, TwoWorkstationsOfOneUserKeepTheirOwnLines) {
  core::Session& s = core::session();
  auto rs = fieldTable();
  // The two workstations store their fields in turn, as at the same moment.
  for (int row = 0; row < 3; ++row) {
    s.NomeHost = QStringLiteral("WS01");
    store(rs, QStringLiteral("one%1").arg(row), 0, row);
    s.NomeHost = QStringLiteral("WS02");
    // Column 5 lies just past the four characters of "one0". If the two workstations were mixed, a
    // line would read "one0 two0" and the comparison would show it, where equal columns might hide
    // it.
    store(rs, QStringLiteral("two%1").arg(row), 5, row);
  }
  s.NomeHost = QStringLiteral("WS01");
  const QStringList first = lines(print::StampVid(cn, fieldTable0(), 1, 1, 0, false));
  s.NomeHost = QStringLiteral("WS02");
  const QStringList second = lines(print::StampVid(cn, fieldTable0(), 1, 1, 0, false));
  s.NomeHost = QStringLiteral("WS01");
  // Reading the first workstation again after the second proves that laying out one listing leaves
  // the other's stored fields as they were.
  const QStringList firstAgain = lines(print::StampVid(cn, fieldTable0(), 1, 1, 0, false));
  ASSERT_EQ(first.size(), 3);
  ASSERT_EQ(second.size(), 3);
  for (int row = 0; row < 3; ++row) {
    EXPECT_EQ(first[row].trimmed(), QStringLiteral("one%1").arg(row));
    EXPECT_EQ(second[row].trimmed(), QStringLiteral("two%1").arg(row));
  }
  EXPECT_EQ(firstAgain, first);
  // StampVid0 empties only this workstation's fields.
  platform::db::RecordsetPtr none;
  int counter = 0;
  // Mode 1 empties the table for the current user and host, and -1 means success. NomeHost is WS01
  // here, so the grouped query must find a single group, WS02, with its three rows.
  EXPECT_EQ(print::StampVid0(1, cn, none, QStringLiteral("tbStamp"), counter), -1);
  QSqlQuery q =
      cn->exec(QStringLiteral("SELECT POSTAZIONE, COUNT(*) FROM tbStamp GROUP BY POSTAZIONE"));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), QStringLiteral("WS02"));
  EXPECT_EQ(q.value(1).toInt(), 3);
  EXPECT_FALSE(q.next());
}

TEST_P(StampTest, StampVid0OpensTheTableInModeZero) {
  platform::db::ConnectionPtr own;
  platform::db::RecordsetPtr rs;
  int counter = 0;
  // Mode 0 starts from a null connection and a null recordset; the call fills in the recordset,
  // returns -1 and raises the counter from 0 to 1.
  EXPECT_EQ(print::StampVid0(0, own, rs, QStringLiteral("tbStamp1"), counter), -1)
      << boxTexts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(counter, 1);
  ASSERT_TRUE(rs);
  EXPECT_TRUE(rs->isOpen());
  // The emptied field table takes new rows.
  platform::db::ConnectionPtr fieldsCn;
  platform::db::RecordsetPtr fieldsRs;
  // An ASSERT, because the next line stores through this recordset and would have nothing to write
  // to if the call had failed.
  ASSERT_EQ(print::StampVid0(0, fieldsCn, fieldsRs, QStringLiteral("tbStamp"), counter), -1);
  store(fieldsRs, QStringLiteral("kept"), 2, 1);
  EXPECT_TRUE(boxes().empty()) << boxTexts().join(QStringLiteral(" | ")).toStdString();
  QSqlQuery q = cn->exec(QStringLiteral("SELECT DATI FROM tbStamp"));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), QStringLiteral("kept"));
  // The failing path: a return of 0 and one message box that names the section, in contrast to the
  // silent -1 of the calls above.
  EXPECT_EQ(print::StampVid0(1, own, rs, QStringLiteral("tbUtenti"), counter), 0);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_TRUE(boxes()[0].text.contains(QStringLiteral("Sect. StampVid0()")));
}

// Parameterised tests do not run without an instantiation. StampCalcFormat has its own list of
// cases above because it needs no database.
ZUMEL_BOTH_BACKENDS(StampTest);

}  // namespace
