// The SQL helpers: the one quoting helper, invariant numbers, the date-text rule, a
// statement's words outside quoted values and names, and the table-name builders.
#include "platform/db/sql.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QLocale>
#include <ostream>
#include <stdexcept>

namespace sql = platform::db::sql;

namespace {

struct QuoteCase {
  const char* what;
  QVariant value;
  const char* expected;
};

// googletest finds this through the namespace of its argument, so it must stay beside the type;
// without it a failing case would be shown as raw bytes.
void PrintTo(const QuoteCase& c, std::ostream* os) { *os << c.what; }

class SqlQuote : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(SqlQuote, GivesTheLiteral) {
  EXPECT_EQ(sql::quote(GetParam().value).toStdString(), GetParam().expected) << GetParam().what;
}

// Two apostrophes become four, and the enclosing pair makes six. -9007199254740993 lies one past
// 2^53 in size and cannot be held exactly by a double, so it shows that a 64-bit integer is not
// converted through one. In the last row the source writes the backslash twice; the value has one,
// and one comes out.
INSTANTIATE_TEST_SUITE_P(
    Cases, SqlQuote,
    ::testing::Values(QuoteCase{"apostrophe doubled", QString("D'ANGELO"), "'D''ANGELO'"},
                      QuoteCase{"two apostrophes", QString("''"), "''''''"},
                      QuoteCase{"empty text", QString(""), "''"},
                      QuoteCase{"null", QVariant(), "NULL"},
                      QuoteCase{"typed null", QVariant(QMetaType::fromType<int>()), "NULL"},
                      QuoteCase{"integer", 12, "12"},
                      QuoteCase{"negative 64-bit", qlonglong(-9007199254740993LL),
                                "-9007199254740993"},
                      QuoteCase{"amount", 12.5, "12.5"}, QuoteCase{"whole double", 3.0, "3"},
                      QuoteCase{"true", true, "1"}, QuoteCase{"false", false, "0"},
                      QuoteCase{"date", QDate(2024, 12, 31), "'2024-12-31'"},
                      QuoteCase{"backslash kept", QString("C:\\VADIZA"), "'C:\\VADIZA'"}));

// Differs from quote(true), which gives 1, so the two helpers cannot be swapped. A plain TEST can
// share the suite name because the parameterised ones run under Cases/SqlQuote.
TEST(SqlQuote, FlagUsesMinusOneForTrue) {
  EXPECT_EQ(sql::quoteFlag(true), "-1");
  EXPECT_EQ(sql::quoteFlag(false), "0");
}

struct NumberCase {
  double value;
  int maxDecimals;
  const char* expected;
};

void PrintTo(const NumberCase& c, std::ostream* os) {
  *os << sql::number(c.value).toStdString() << " with " << c.maxDecimals << " decimals";
}

class SqlNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(SqlNumber, IsInvariantWithoutExponent) {
  const auto& c = GetParam();
  EXPECT_EQ(sql::number(c.value, c.maxDecimals).toStdString(), c.expected) << c.value;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SqlNumber,
    ::testing::Values(NumberCase{12.5, 15, "12.5"}, NumberCase{3.0, 15, "3"},
                      NumberCase{0.1, 15, "0.1"}, NumberCase{1234567.891, 15, "1234567.891"},
                      NumberCase{-0.0, 15, "0"}, NumberCase{-7.25, 15, "-7.25"},
                      NumberCase{1e20, 15, "100000000000000000000"},
                      NumberCase{1e-7, 15, "0.0000001"}, NumberCase{1.23456, 2, "1.23"},
                      NumberCase{9.999, 2, "10"}, NumberCase{0.1 + 0.2, 15, "0.3"}));

TEST(SqlNumber, IgnoresTheUserLocale) {
  // Holds the current default so that it can be restored, since setDefault acts on the whole
  // process. The checks are EXPECT, which do not return early, so a failure still reaches the
  // restoring line.
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
  EXPECT_EQ(sql::number(1234.5), "1234.5");
  EXPECT_EQ(sql::quote(1234.5), "1234.5");
  QLocale::setDefault(before);
}

struct DateCase {
  const char* text;
  // A QVariant because the order comes as a text such as dmy, as a number such as 101, or as null.
  QVariant order;
  const char* iso;  // nullptr = NULL
};

void PrintTo(const DateCase& c, std::ostream* os) {
  *os << '"' << c.text << "\" " << c.order.toString().toStdString();
}

class SqlZdate : public ::testing::TestWithParam<DateCase> {};

TEST_P(SqlZdate, FollowsTheDateRule) {
  const auto& c = GetParam();
  const QString iso = sql::zdateIso(QString::fromLatin1(c.text), c.order);
  if (c.iso == nullptr) {
    // Tests isNull and not isEmpty: an invalid date must give a null string, which Qt keeps
    // distinct from an empty one.
    EXPECT_TRUE(iso.isNull()) << c.text << " gave " << iso.toStdString();
  } else {
    EXPECT_EQ(iso.toStdString(), c.iso) << c.text;
  }
  // The C++ twin agrees.
  const bool monthFirst = iso.isNull() ? false
                          : c.order.typeId() == QMetaType::QString
                              ? c.order.toString().toLower() == "mdy"
                              : (c.order.toInt() == 1 || c.order.toInt() == 101);
  // zdate takes only a yes-or-no order, so the three forms are reduced first: mdy in any letter
  // case, 1 and 101 mean month first, while null and 103 do not. Where iso is null the flag is
  // false, which suits the invalid rows because they all use dmy.
  const QDate d = sql::zdate(QString::fromLatin1(c.text), monthFirst);
  EXPECT_EQ(d.isValid(), c.iso != nullptr) << c.text;
  if (d.isValid()) {
    EXPECT_EQ(d.toString(Qt::ISODate).toStdString(), c.iso);
  }
}

// 123124 is the 31st of December with the month first, but with the day first it asks for month 31
// and gives NULL. 010224 is the 1st of February under both null and 103. 290224 passes and 290223
// fails on the leap year; 0101202 has seven digits, and 01010000 has year zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, SqlZdate,
    ::testing::Values(
        DateCase{"010124", "dmy", "2024-01-01"}, DateCase{"311224", "dmy", "2024-12-31"},
        DateCase{"311249", "dmy", "2049-12-31"},  // 00-49: this century
        DateCase{"010150", "dmy", "1950-01-01"},  // 50-99: the last one
        DateCase{"311299", "dmy", "1999-12-31"}, DateCase{"01012024", "dmy", "2024-01-01"},
        DateCase{"31/12/24", "dmy", "2024-12-31"}, DateCase{"31-12-2024", "dmy", "2024-12-31"},
        DateCase{"290224", "dmy", "2024-02-29"}, DateCase{"123124", "mdy", "2024-12-31"},
        DateCase{"123124", "MDY", "2024-12-31"}, DateCase{"123124", 101, "2024-12-31"},
        DateCase{"123124", 1, "2024-12-31"}, DateCase{"010224", QVariant(), "2024-02-01"},
        DateCase{"010224", 103, "2024-02-01"},
        // Invalid texts give NULL.
        DateCase{"123124", "dmy", nullptr}, DateCase{"999999", "dmy", nullptr},
        DateCase{"310224", "dmy", nullptr}, DateCase{"290223", "dmy", nullptr},
        DateCase{"000124", "dmy", nullptr}, DateCase{"", "dmy", nullptr},
        DateCase{"12345", "dmy", nullptr}, DateCase{"0101202", "dmy", nullptr},
        DateCase{"ab0124", "dmy", nullptr}, DateCase{"01010000", "dmy", nullptr}));

TEST(SqlNames, BuildersAcceptOnlyNames) {
  EXPECT_EQ(sql::tableName("tbMovFV", "25"), "tbMovFV25");
  EXPECT_EQ(sql::tableName("tbArt", "2"), "tbArt2");
  EXPECT_EQ(sql::tableName("tbArticoli"), "tbArticoli");
  EXPECT_THROW(sql::tableName("tb Mov", "25"), std::invalid_argument);
  EXPECT_THROW(sql::tableName("tbMov", "25;DROP TABLE x"), std::invalid_argument);
  EXPECT_THROW(sql::tableName("tbMov", "2'5"), std::invalid_argument);
  EXPECT_THROW(sql::tableName(""), std::invalid_argument);

  struct {
    const char* name;
    bool ok;
  } cases[] = {{"ab_c1", true}, {"_x", true},   {"ARTICOLI002", true}, {"1abc", false},
               {"", false},     {"a-b", false}, {"a.b", false},        {"città", false}};
  for (const auto& c : cases)
    EXPECT_EQ(sql::isIdentifier(QString::fromUtf8(c.name)), c.ok) << c.name;
}

// name becomes the last part of the test's name, so it must be unique and hold no blanks. expected
// counts from the start of text, even when from is greater than 0, and -1 means not found.
struct OutsideQuotesCase {
  const char* name;
  const char* text;
  const char* word;
  qsizetype from;
  bool wholeWord;
  qsizetype expected;
};

void PrintTo(const OutsideQuotesCase& c, std::ostream* os) { *os << c.name; }

class SqlOutsideQuotes : public ::testing::TestWithParam<OutsideQuotesCase> {};

TEST_P(SqlOutsideQuotes, FindsTheWordOfTheStatement) {
  const OutsideQuotesCase& c = GetParam();
  EXPECT_EQ(sql::indexOutsideQuotes(QString::fromUtf8(c.text), QString::fromUtf8(c.word), c.from,
                                    c.wholeWord),
            c.expected);
}

// Quoting has to be followed from the start of the text even when from is later: in 'A DESC B'
// DESC, position 3 lies within the value, and the first match outside it is at 10. In ORDER BY
// DESCRIZIONE DESC the match at 8 runs on into RIZIONE, so the whole-word check moves on to 20. In
// [A]] DESC] DESC the doubled bracket keeps the name open until 9, and the answer is 10.
INSTANTIATE_TEST_SUITE_P(
    Cases, SqlOutsideQuotes,
    ::testing::Values(
        OutsideQuotesCase{"Plain", "A = 1 WHERE B", "WHERE", 0, true, 6},
        OutsideQuotesCase{"InsideAValue", "NOME = 'WHERE HOUSE'", "WHERE", 0, true, -1},
        OutsideQuotesCase{"AfterAValue", "'WHERE' WHERE", "WHERE", 0, true, 8},
        // '' is an apostrophe of the value, not its end; a value may end with one.
        OutsideQuotesCase{"DoubledApostrophe", "'L''WHERE' X", "WHERE", 0, true, -1},
        OutsideQuotesCase{"ValueEndingInApostrophe", "'O''' DESC", " DESC", 0, true, 5},
        // A backslash is a character of the value, not an escape.
        OutsideQuotesCase{"Backslash", "'C:\\' DESC", " DESC", 0, true, 5},
        OutsideQuotesCase{"DoubleQuotedName", "\"FROM\" FROM", "FROM", 0, true, 7},
        OutsideQuotesCase{"BracketedName", "[A DESC] DESC", " DESC", 0, true, 8},
        OutsideQuotesCase{"DoubledBracket", "[A]] DESC] DESC", " DESC", 0, true, 10},
        OutsideQuotesCase{"UnendedValue", "'WHERE", "WHERE", 0, false, -1},
        // Whole words: not part of a longer name; a word ending in "(" or beginning with a
        // blank is checked on its other side only.
        OutsideQuotesCase{"PartOfAName", "NOWHERE = 1", "WHERE", 0, true, -1},
        OutsideQuotesCase{"PartOfANameAllowed", "NOWHERE = 1", "WHERE", 0, false, 2},
        OutsideQuotesCase{"LongerWord", "ORDER BY DESCRIZIONE DESC", " DESC", 0, true, 20},
        OutsideQuotesCase{"BesidePunctuation", "(B)WHERE(A)", "WHERE", 0, true, 3},
        OutsideQuotesCase{"LetterCaseCounts", "a where b", "WHERE", 0, true, -1},
        // A start past a quote still knows what is quoted.
        OutsideQuotesCase{"StartInsideAValue", "'A DESC B' DESC", " DESC", 3, true, 10},
        OutsideQuotesCase{"StartAfterAnOccurrence", "A DESC, B DESC", " DESC", 2, true, 9}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
