// Export value formats: every prefix of the format codes, the codes of numbers, dates and
// texts behind them, the Italian and US separators and date orders, and values that do not
// fit their code.

#include "core/values/exportformat.h"

#include <gtest/gtest.h>

#include "core/session/session.h"
#include "platform/ui/dialogs.h"
#include "tests/support/printers.h"

namespace {

namespace ui = platform::ui;

// Passes values through core::VrfFormato, which rewrites a text in place according to a layout
// field's code and length. One fixture covers values that must come out without a message, under
// Italian or US session settings. The other covers values that raise exactly one error box, and
// checks what is left in the text. Both reset the global session and record the dialogs around
// each test, since separators, date order and messages depend on that shared state.
struct FormatCase {
  const char* country;  // "IT" (ddmmyy) or "US" (mmddyy)
  // A null variant and a text of blanks both mean that the value is passed through unchanged.
  QVariant formato;
  // Used by the X codes as a repeat count and by the < codes as a cut. It does not cap the others:
  // W00000000.00 with length 10 turns 123,456 into eleven digits.
  int length;
  QString value, expected;
};

// googletest calls this to describe a failing case. A null format prints as empty brackets.
void PrintTo(const FormatCase& c, std::ostream* os) {
  *os << c.country << " [" << c.formato.toString().toStdString() << "] " << c.length << " ["
      << c.value.toStdString() << "]";
}

class VrfFormatoTest : public ::testing::TestWithParam<FormatCase> {
 protected:
  void SetUp() override {
    core::Session& s = core::resetSession();
    // Wrapped in QString so that the characters are compared and not the two pointers.
    const bool us = QString(GetParam().country) == "US";
    s.IsoPaese = us ? "US" : "IT";
    // Order of the six-digit input dates: 5 March 2026 is 050326 in Italy and 030526 in the US.
    s.FmtData6 = us ? "mmddyy" : "ddmmyy";
    ui::Dialogs::startScript();
    ui::Dialogs::clearShown();
  }
  void TearDown() override {
    ui::Dialogs::stopScript();
    // Keeps the country and date order of this case from reaching tests that run later in the same
    // program.
    core::resetSession();
  }
};

TEST_P(VrfFormatoTest, WritesTheValueThroughItsCode) {
  const FormatCase& c = GetParam();
  // A copy, because VrfFormato changes its argument and the parameter is constant.
  QString value = c.value;
  core::VrfFormato(core::LayoutField{c.formato, c.length}, value);
  EXPECT_EQ(value, c.expected);
  // No box may appear even where the value does not suit the code, such as ABC with 0000, which is
  // returned unchanged.
  EXPECT_TRUE(ui::Dialogs::shown().empty());
}

// Some results traced: W00000000.00 pads 123,4 to two decimals and drops the comma, giving
// 00000123 and 40. X0 with length 6 acts as six zeros, so 42 becomes 000042. With <@@@@ and length
// 3, " ABCDE" is cut to " AB", trimmed to "AB" and then right-aligned over four places.
INSTANTIATE_TEST_SUITE_P(
    Codes, VrfFormatoTest,
    ::testing::Values(
        // No code.
        FormatCase{"IT", QVariant(), 5, "12,5", "12,5"}, FormatCase{"IT", "   ", 5, "abc", "abc"},
        // Numbers without decimal separator.
        FormatCase{"IT", "W00000000.00", 10, "123,4", "0000012340"},
        FormatCase{"IT", "W00000000.00", 10, "123", "0000012300"},
        FormatCase{"IT", "W00000000.00", 10, "123,456", "00000123456"},
        FormatCase{"IT", "W0000.000", 7, "0,5", "0000500"},
        FormatCase{"US", "W00000000.00", 10, "123.4", "0000012340"},
        FormatCase{"IT", "W00000000", 10, "123,4", "123,4"},
        // One character repeated LUNGHEZZA times, right-aligned.
        FormatCase{"IT", "X0", 6, "42", "000042"}, FormatCase{"IT", "X#", 6, "42", "    42"},
        FormatCase{"IT", "X0", 3, "12345", "123"}, FormatCase{"IT", "X@", 5, "AB", "   AB"},
        // Dates of the installation's order.
        FormatCase{"IT", "YYYYMMDD", 8, "050326", "20260305"},
        FormatCase{"IT", "yyyymmdd", 8, "050326", "20260305"},
        FormatCase{"IT", "####-##-##", 10, "050326", "2026-03-05"},
        FormatCase{"IT", "YYYY-MM-DD", 10, "050326", "2026-03-05"},
        FormatCase{"IT", ">dd/mm/yyyy", 10, "050326", "05/03/2026"},
        FormatCase{"IT", ">ddmmyy", 6, "311299", "311299"},
        // Two-digit years by the program-wide window: 00-49 in the 2000s, 50-99 in the 1900s.
        FormatCase{"IT", ">yyyy", 4, "010135", "2035"},
        FormatCase{"IT", ">yyyy", 4, "010149", "2049"},
        FormatCase{"IT", ">yyyy", 4, "010150", "1950"},
        FormatCase{"IT", "YYYYMMDD", 8, "50326", "20260305"},
        FormatCase{"US", "YYYYMMDD", 8, "030526", "20260305"},
        FormatCase{"US", ">mm/dd/yyyy", 10, "123125", "12/31/2025"},
        // Zero as blank.
        FormatCase{"IT", "Z#,##0", 6, "0", " "}, FormatCase{"IT", "Z#,##0", 6, "10", "10"},
        FormatCase{"IT", "Z 0000", 4, "10", "0010"}, FormatCase{"IT", "Z#,##0", 6, "1234", "1.234"},
        // Cut to LUNGHEZZA and trimmed first.
        FormatCase{"IT", "<00000", 3, "12345", "00123"},
        FormatCase{"IT", "<@@@@", 3, " ABCDE", "  AB"},
        // Any other code.
        FormatCase{"IT", "#,##0.00", 10, "1234,5", "1.234,50"},
        FormatCase{"US", "#,##0.00", 10, "1234.5", "1,234.50"},
        FormatCase{"IT", "000", 3, "7", "007"}, FormatCase{"IT", "0.00", 5, "2,675", "2,68"},
        FormatCase{"IT", "0.00", 5, "-2,675", "-2,68"},
        FormatCase{"IT", "#,##0", 10, "999,5", "1.000"}, FormatCase{"IT", "#.##", 10, "3,1", "3,1"},
        FormatCase{"IT", "0000", 4, "ABC", "ABC"}, FormatCase{"IT", "@@@@@", 5, "abc", "  abc"},
        FormatCase{"IT", "!@@@@@", 5, "abc", "abc  "}));

// No length or country here: the test uses length 8 throughout, and the session keeps its reset
// defaults.
struct BadCase {
  QVariant formato;
  QString value, expected;
};

class VrfFormatoErrorTest : public ::testing::TestWithParam<BadCase> {
 protected:
  void SetUp() override {
    core::resetSession();
    ui::Dialogs::startScript();
    ui::Dialogs::clearShown();
  }
  void TearDown() override {
    ui::Dialogs::stopScript();
    core::resetSession();
  }
};

// A failure must be reported once and must not lose the value, so both the text and the number of
// boxes are checked.
TEST_P(VrfFormatoErrorTest, ReportsAValueThatDoesNotFitAndKeepsIt) {
  QString value = GetParam().value;
  core::VrfFormato(core::LayoutField{GetParam().formato, 8}, value);
  EXPECT_EQ(value, GetParam().expected);
  // Stops the test here if no box was shown, as the next line reads the first one.
  ASSERT_EQ(ui::Dialogs::shown().size(), 1u);
  EXPECT_TRUE(ui::Dialogs::shown()[0].text.contains("Sect. VrfFormato()"))
      << ui::Dialogs::shown()[0].text.toStdString();
}

// 310226 fails as 31 February. Seven digits are too many for a six-digit date, whereas the five of
// 50326 are accepted among the valid cases above.
INSTANTIATE_TEST_SUITE_P(Values, VrfFormatoErrorTest,
                         ::testing::Values(BadCase{"YYYYMMDD", "ABCDEF", "ABCDEF"},
                                           BadCase{"YYYYMMDD", "310226", "310226"},
                                           BadCase{"####-##-##", "1234567", "1234567"},
                                           BadCase{">dd/mm/yyyy", "", ""},
                                           // ">" always means a date format.
                                           BadCase{">@@@@@", "abc", "abc"},
                                           // The zero already blanked when the date fails.
                                           BadCase{"ZYYYYMMDD", "0", " "}));

}  // namespace
