// Find / Filter criteria and Sort orders, evaluated on rows held in memory.
#include "platform/db/criteria.h"

#include <gtest/gtest.h>

#include <QDate>

#include "platform/db/dberror.h"

using namespace platform::db;
using criteria::Criteria;

namespace {

// Columns of the rows used below.
const QStringList kColumns = {"CODICE", "NOME", "QTA", "PREZZO", "NOTE", "DATA", "GIORNO", "FLAG"};

// Resolves a name to its index in kColumns, ignoring case. The parsers receive it as a callback,
// and the index they keep is later applied to the values of row(): "qta" gives 2, and value 2 of
// the row is 12. A column added here therefore needs its value at the same position there.
int columnOf(const QString& name) {
  for (int i = 0; i < kColumns.size(); ++i)
    if (kColumns[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  // The parsers turn this into an error: the MISSING cases below expect err::ItemNotFound.
  return -1;
}

// CODICE text, NOME text, QTA integer, PREZZO double, NOTE null, DATA a designed date text
// (ddmmyyyy), GIORNO a date value, FLAG a boolean.
QVector<QVariant> row() {
  // The values follow the order of kColumns. The date text and the date value are the same day, 31
  // January 2024, so a # literal can be tried on both forms. The invalid QVariant is the Null of
  // the IS NULL cases.
  return {QString("ABC"), QString("D'Angelo Srl"), qlonglong(12),      7.5,
          QVariant(),     QString("31012024"),     QDate(2024, 1, 31), true};
}

struct MatchCase {
  // UTF-8 text, since some cases hold a typographic apostrophe.
  const char* criterion;
  bool filterForm;  // AND / OR allowed
  bool expected;
};

class CriteriaMatch : public ::testing::TestWithParam<MatchCase> {};

TEST_P(CriteriaMatch, EvaluatesOnTheRow) {
  const MatchCase& c = GetParam();
  // The last argument is the reverse of filterForm: true holds the text to a single condition, as
  // Find does. A DbError thrown here is not caught, so a criterion refused by mistake fails its
  // case.
  const Criteria crit = Criteria::parse(QString::fromUtf8(c.criterion), columnOf, !c.filterForm);
  EXPECT_EQ(crit.matches(row()), c.expected) << c.criterion;
}

// Some results depend on how a literal is read. #2/1/2024# is 1 February, month first, so DATA >=
// it is false for 31 January; read as 2 January it would be true. In #31/12/2023# the 31 cannot be
// a month, so the day comes first. CODICE > 100 holds because "ABC" sorts after "100" as text.
// Null satisfies neither = 'x' nor <> 'x', while = NULL and <> NULL act as IS NULL and IS NOT
// NULL. An empty filter matches the row.
INSTANTIATE_TEST_SUITE_P(
    Cases, CriteriaMatch,
    ::testing::Values(
        // text without regard to case, apostrophes doubled
        MatchCase{"CODICE = 'abc'", false, true}, MatchCase{"codice = 'ABC'", false, true},
        MatchCase{"CODICE <> 'abc'", false, false}, MatchCase{"CODICE = 'AB'", false, false},
        MatchCase{"NOME = 'd''angelo srl'", false, true},
        MatchCase{"[NOME] = 'D''Angelo Srl'", false, true},
        // the typographic apostrophe typed finds the plain one stored
        MatchCase{"NOME = 'd’angelo srl'", false, true}, MatchCase{"NOME LIKE 'D’A*'", false, true},
        MatchCase{"NOME > 'D’A'", false, true}, MatchCase{"NOME LIKE '*’ANGELO*'", false, true},
        MatchCase{"CODICE > 'ABA'", false, true}, MatchCase{"CODICE < 'abd'", false, true},
        MatchCase{"CODICE >= 'abc'", false, true}, MatchCase{"CODICE <= 'abb'", false, false},
        // a table prefix names the recordset's own field
        MatchCase{"TBARTICOLI.CODICE = 'ABC'", false, true},
        // numbers by value; a quoted number still compares with a numeric field by value
        MatchCase{"QTA = 12", false, true}, MatchCase{"QTA = 12.0", false, true},
        MatchCase{"QTA > 9", false, true}, MatchCase{"QTA < 9", false, false},
        MatchCase{"QTA >= 12", false, true}, MatchCase{"QTA <> 12", false, false},
        MatchCase{"QTA = '12'", false, true}, MatchCase{"PREZZO = 7.5", false, true},
        MatchCase{"PREZZO > -1", false, true}, MatchCase{"PREZZO < 7.49", false, false},
        MatchCase{"FLAG = 1", false, true},
        // a number against a text field compares as text (as the database does)
        MatchCase{"CODICE > 100", false, true},
        // LIKE: * and % for any run, _ for one character, no case
        MatchCase{"NOME LIKE 'd''a*'", false, true}, MatchCase{"NOME LIKE '%SRL'", false, true},
        MatchCase{"NOME LIKE '*ange*'", false, true}, MatchCase{"CODICE LIKE 'a_c'", false, true},
        MatchCase{"CODICE LIKE 'a_'", false, false}, MatchCase{"CODICE LIKE 'b*'", false, false},
        MatchCase{"QTA LIKE '1*'", false, true},
        // dates between #: date values and date texts of the data
        MatchCase{"GIORNO = #2024-01-31#", false, true},
        MatchCase{"GIORNO = #1/31/2024#", false, true},
        MatchCase{"GIORNO > #12/31/2023#", false, true},
        MatchCase{"GIORNO < #31/12/2023#", false, false},
        MatchCase{"DATA = #2024-01-31#", false, true},
        MatchCase{"DATA >= #2/1/2024#", false, false},
        // Null
        MatchCase{"NOTE IS NULL", false, true}, MatchCase{"NOTE = NULL", false, true},
        MatchCase{"NOTE IS NOT NULL", false, false}, MatchCase{"CODICE <> NULL", false, true},
        MatchCase{"NOTE = 'x'", false, false}, MatchCase{"NOTE <> 'x'", false, false},
        // Filter form: AND binds tighter than OR, parentheses
        MatchCase{"CODICE = 'abc' AND QTA = 12", true, true},
        MatchCase{"CODICE = 'abc' AND QTA = 13", true, false},
        MatchCase{"CODICE = 'x' OR QTA = 12", true, true},
        MatchCase{"CODICE = 'x' OR QTA = 1 AND PREZZO = 7.5", true, false},
        MatchCase{"(CODICE = 'x' OR QTA = 12) AND PREZZO = 7.5", true, true},
        MatchCase{"CODICE = 'x' OR (QTA = 1 OR (NOTE IS NULL and codice like 'A*'))", true, true},
        MatchCase{"", true, true}));

struct ErrorCase {
  const char* criterion;
  bool filterForm;
  // The number the DbError must carry, which tells an unknown column from a malformed criterion.
  int number;
};

class CriteriaError : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(CriteriaError, IsRefused) {
  const ErrorCase& c = GetParam();
  try {
    // The result is dropped because only the exception matters here.
    Criteria::parse(QString::fromUtf8(c.criterion), columnOf, !c.filterForm);
    // Reached only when parse returns normally; FAIL then ends the case.
    FAIL() << "accepted: " << c.criterion;
  } catch (const DbError& e) {
    EXPECT_EQ(e.number(), c.number) << c.criterion << ": " << e.what();
  }
}

// #31-31-2024# is no date in either order, as 31 cannot be a month. Null takes no ordering
// operator, and LIKE wants a quoted pattern, so 12 is refused. The last three cases use the Find
// form: the AND, the parentheses and the empty text refused there are all accepted by a filter.
INSTANTIATE_TEST_SUITE_P(
    Cases, CriteriaError,
    ::testing::Values(ErrorCase{"MISSING = 1", true, err::ItemNotFound},
                      ErrorCase{"CODICE = ABC", true, criteria::InvalidArgument},
                      ErrorCase{"CODICE = 'abc", true, criteria::InvalidArgument},
                      ErrorCase{"CODICE 'abc'", true, criteria::InvalidArgument},
                      ErrorCase{"CODICE =", true, criteria::InvalidArgument},
                      ErrorCase{"GIORNO = #31-31-2024#", true, criteria::InvalidArgument},
                      ErrorCase{"NOTE > NULL", true, criteria::InvalidArgument},
                      ErrorCase{"(CODICE = 'a'", true, criteria::InvalidArgument},
                      ErrorCase{"CODICE = 'a' QTA = 1", true, criteria::InvalidArgument},
                      ErrorCase{"NOME LIKE 12", true, criteria::InvalidArgument},
                      // Find takes one condition only
                      ErrorCase{"CODICE = 'a' AND QTA = 1", false, criteria::InvalidArgument},
                      ErrorCase{"(CODICE = 'a')", false, criteria::InvalidArgument},
                      ErrorCase{"", false, criteria::InvalidArgument}));

struct SortCase {
  QVariant a, b;
  // Exactly -1, 0 or 1, as the test compares the value itself and not just its sign.
  int expected;
};

class SortOrder : public ::testing::TestWithParam<SortCase> {};

TEST_P(SortOrder, ComparesAsTheDatabaseOrders) {
  const SortCase& c = GetParam();
  EXPECT_EQ(criteria::compareForSort(c.a, c.b), c.expected)
      << c.a.toString().toStdString() << " / " << c.b.toString().toStdString();
  // Swapping the operands must reverse the sign, as a sort needs a consistent order: 9 against 10
  // gives -1, and 10 against 9 gives 1. Equal values stay at 0 both ways.
  EXPECT_EQ(criteria::compareForSort(c.b, c.a), -c.expected);
}

// Null comes before any value tried here, even 0, and equals another Null. Numbers compare by
// value across types: 9 is before 10, and 9.5 is after the integer 9. Against a text the kind
// decides, not the value, so 5 precedes "1".
INSTANTIATE_TEST_SUITE_P(
    Cases, SortOrder,
    ::testing::Values(SortCase{QVariant(), QString("a"), -1},
                      SortCase{QVariant(), qlonglong(0), -1}, SortCase{QVariant(), QVariant(), 0},
                      SortCase{QString("abc"), QString("ABD"), -1},
                      SortCase{QString("Abc"), QString("aBC"), 0},
                      SortCase{qlonglong(9), qlonglong(10), -1}, SortCase{9.5, qlonglong(9), 1},
                      SortCase{qlonglong(5), QString("1"), -1},  // numbers before texts
                      SortCase{QDate(2024, 1, 2), QDate(2023, 12, 31), 1}));

TEST(SortSpec, ParsesNamesAndDirections) {
  const auto keys = criteria::parseSort(" NOME DESC, [QTA] asc ,codice", columnOf);
  // An assertion that stops the test, because the lines below index into keys.
  ASSERT_EQ(keys.size(), 3);
  EXPECT_EQ(keys[0].column, 1);
  EXPECT_TRUE(keys[0].descending);
  EXPECT_EQ(keys[1].column, 2);
  EXPECT_FALSE(keys[1].descending);
  // The lower-case name after the last comma still resolves to CODICE, index 0.
  EXPECT_EQ(keys[2].column, 0);
  // A blank text means no sort and gives no keys, whereas a blank name between two commas is an
  // error, as checked below.
  EXPECT_TRUE(criteria::parseSort("  ", columnOf).isEmpty());
  EXPECT_THROW(criteria::parseSort("NOME SIDEWAYS", columnOf), DbError);
  EXPECT_THROW(criteria::parseSort("NOME,,QTA", columnOf), DbError);
  // EXPECT_THROW checks just the type, so the error number needs a catch of its own.
  try {
    criteria::parseSort("MISSING", columnOf);
    FAIL();
  } catch (const DbError& e) {
    EXPECT_EQ(e.number(), err::ItemNotFound);
  }
}

struct LikeCase {
  const char* text;
  const char* pattern;
  bool expected;
};

class LikePattern : public ::testing::TestWithParam<LikeCase> {};

TEST_P(LikePattern, Matches) {
  const LikeCase& c = GetParam();
  // The conversion from UTF-8 matters for the accented case, where È must reach like() as one
  // character.
  EXPECT_EQ(criteria::like(QString::fromUtf8(c.text), QString::fromUtf8(c.pattern)), c.expected)
      << c.text << " LIKE " << c.pattern;
}

// The pattern must cover the whole text: "A*C" fails on "ABCD" because the D is left over. In
// "aaab" against "*ab" the star has to take "aa"; stopping at the first a would leave "aab", which
// "ab" does not match. A star accepts an empty run, while _ needs one character, so "" matches "*"
// but not "_".
INSTANTIATE_TEST_SUITE_P(
    Cases, LikePattern,
    ::testing::Values(LikeCase{"ABCD", "AB*", true}, LikeCase{"ABCD", "ab%", true},
                      LikeCase{"ABCD", "*CD", true}, LikeCase{"ABCD", "*BC*", true},
                      LikeCase{"ABCD", "A*D", true}, LikeCase{"ABCD", "A*C", false},
                      LikeCase{"ABCD", "AB", false}, LikeCase{"", "*", true},
                      LikeCase{"", "_", false}, LikeCase{"AXBXC", "A*B*C", true},
                      LikeCase{"aaab", "*ab", true}, LikeCase{"ÈCCO", "è*", true}));

}  // namespace
