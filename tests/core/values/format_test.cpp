// Number and date patterns of the display controls, with the Italian and invariant separators.

#include "core/values/format.h"

#include <gtest/gtest.h>

#include "core/session/session.h"

namespace {

// Checks core::Format for numbers, dates and variants against literal results. Decimal and group
// separators and month names follow the country in the global session, so a test sets IsoPaese
// before it formats. The parameterised fixture for numbers does this in SetUp, and the date test
// takes the country from its case.
struct NumCase {
  double value;
  const char* pattern;
  // True gives a decimal point and grouping commas whatever the country: 1234567.891 becomes
  // 1,234,567.89 even though the fixture sets Italy.
  bool invariant;
  const char* expected;
};

class FormatNumbers : public ::testing::TestWithParam<NumCase> {
 protected:
  // Runs before each case, so the cases that are not invariant can expect the Italian comma and
  // grouping points.
  void SetUp() override { core::resetSession().IsoPaese = "IT"; }
};

TEST_P(FormatNumbers, WritesThePattern) {
  const NumCase& c = GetParam();
  EXPECT_EQ(core::Format(c.value, QString::fromUtf8(c.pattern), c.invariant),
            QString::fromUtf8(c.expected))
      << c.value << " " << c.pattern;
}

// The patterns differ in which zeros they print: 0.5 through #,###.#0 has no leading zero and
// gives ,50, while 0 through #,##0 gives 0. Rounding can carry into a new group, as 999.5 becomes
// 1.000, and -0.001 rounds to 0,00 without a minus sign. In 0#-##-## the number 10124 gets its
// missing first digit back as 01-01-24.
INSTANTIATE_TEST_SUITE_P(
    Patterns, FormatNumbers,
    ::testing::Values(
        NumCase{1234567.891, "#,###.#0", false, "1.234.567,89"},
        NumCase{1234567.891, "#,###.#0", true, "1,234,567.89"},
        NumCase{2.675, "#,###.#0", false, "2,68"},  // decimal text, not binary
        NumCase{-2.675, "#,###.#0", false, "-2,68"}, NumCase{1.5, "####.#0", false, "1,50"},
        NumCase{1234.5, "####.#0", true, "1234.50"}, NumCase{0.5, "#,###.#0", false, ",50"},
        NumCase{0, "#,###", false, ""}, NumCase{0, "#,##0", false, "0"},
        NumCase{999.5, "#,##0", false, "1.000"}, NumCase{7, "000", false, "007"},
        NumCase{1234, "000", false, "1234"}, NumCase{311224, "0#-##-##", false, "31-12-24"},
        NumCase{10124, "0#-##-##", false, "01-01-24"},
        NumCase{12.3456, "#,###.###0", false, "12,3456"},
        NumCase{12.3, "#,###.###0", false, "12,3000"}, NumCase{5, "#,###.0", false, "5,0"},
        NumCase{-0.001, "0.00", false, "0,00"}, NumCase{-5, "0;(0)", false, "(5)"},
        NumCase{0, "0;(0);\"zero\"", false, "zero"}, NumCase{0.256, "0.0%", false, "25,6%"},
        NumCase{1234.5, "Standard", true, "1,234.50"}));

// A plain TEST does not use the fixture class of the same name, so its SetUp does not run and the
// country is set here. The omitted third argument leaves the separators to the country.
TEST(FormatNumbers, PointOutsideItaly) {
  core::resetSession().IsoPaese = "US";
  EXPECT_EQ(core::Format(1234.5, "#,###.#0"), "1,234.50");
  core::resetSession();
}

struct DateCase {
  const char* country;
  QDateTime value;
  const char* pattern;
  const char* expected;
};

class FormatDates : public ::testing::TestWithParam<DateCase> {};

TEST_P(FormatDates, WritesThePattern) {
  const DateCase& c = GetParam();
  // Has to precede the call, because the country picks the language of month names: febbraio for
  // IT, Feb for US.
  core::resetSession().IsoPaese = c.country;
  EXPECT_EQ(core::Format(c.value, QString::fromUtf8(c.pattern)), QString::fromUtf8(c.expected))
      << c.pattern;
  core::resetSession();
}

// Single-digit day, month and hour, so that padded and unpadded codes give different results.
const QDateTime kMorning(QDate(2026, 2, 3), QTime(8, 5, 9));
const QDateTime kEvening(QDate(2026, 12, 31), QTime(20, 30, 0));
// Hour 0, which the twelve-hour clock must write as 12.
const QDateTime kMidnight(QDate(2026, 1, 1), QTime(0, 15, 0));

// The code mm means minutes after hh and the month elsewhere: d/m/yyyy hh:mm:ss gives 3/2/2026
// 08:05:09. An AM/PM mark turns hour 20 into 08 and is written in the letter case of the pattern.
INSTANTIATE_TEST_SUITE_P(
    Patterns, FormatDates,
    ::testing::Values(DateCase{"IT", kMorning, "hh:mm", "08:05"},
                      DateCase{"IT", kMorning, "yyyy", "2026"},
                      DateCase{"IT", kMorning, "dd/mm/yy", "03/02/26"},
                      DateCase{"IT", kMorning, "d/m/yyyy hh:mm:ss", "3/2/2026 08:05:09"},
                      DateCase{"IT", kMorning, "dd mmmm yyyy", "03 febbraio 2026"},
                      DateCase{"US", kMorning, "mmm d, yyyy", "Feb 3, 2026"},
                      DateCase{"US", kMorning, "hh:mm AM/PM", "08:05 AM"},
                      DateCase{"US", kEvening, "hh:mm AM/PM", "08:30 PM"},
                      DateCase{"US", kMidnight, "hh:mm am/pm", "12:15 am"},
                      DateCase{"IT", kEvening, "hh:nn", "20:30"},
                      DateCase{"IT", kEvening, "ddmmyy", "311226"}));

// The type held by the variant decides the path. Null gives an empty text, a text that reads as an
// Italian number is formatted as one, and any other text comes back unchanged.
TEST(FormatVariant, TextsNullsAndDates) {
  core::resetSession().IsoPaese = "IT";
  EXPECT_EQ(core::Format(QVariant(), "#,##0"), "");
  EXPECT_EQ(core::Format(QVariant(QString("1234,5")), "#,###.#0"), "1.234,50");
  EXPECT_EQ(core::Format(QVariant(QString("abc")), "#,###.#0"), "abc");
  EXPECT_EQ(core::Format(QVariant(QDate(2026, 5, 4)), "dd/mm/yy"), "04/05/26");
  EXPECT_EQ(core::Format(QVariant(qlonglong(42)), "000"), "042");
}

}  // namespace
