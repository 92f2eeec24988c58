// Rounding on the decimal text, the price and quantity formats, number boxes and check boxes.

#include "core/values/numbers.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>

#include "core/session/session.h"
#include "platform/db/recordset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"

namespace {

namespace ui = platform::ui;
using platform::db::FieldType;
using platform::db::Recordset;

// One rounding, compared with EXPECT_EQ and so without tolerance: the result has to be the very
// double that the literal in expected parses to.
struct RoundCase {
  double value;
  int decimals;
  double expected;
};

class ArrotondaTest : public ::testing::TestWithParam<RoundCase> {};

TEST_P(ArrotondaTest, RoundsHalfAwayFromZeroOnTheDecimalText) {
  const RoundCase& c = GetParam();
  EXPECT_EQ(core::Arrotonda(c.value, c.decimals), c.expected) << c.value << " to " << c.decimals;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArrotondaTest,
    ::testing::Values(RoundCase{2.675, 2, 2.68}, RoundCase{-2.675, 2, -2.68},
                      RoundCase{0.995, 2, 1}, RoundCase{1.5, 0, 2}, RoundCase{-1.5, 0, -2},
                      RoundCase{1.4999, 0, 1}, RoundCase{0.0000005, 2, 0},
                      RoundCase{1.23456789, 7, 1.2345678}, RoundCase{1.005, 2, 1.01},
                      RoundCase{9.9999, 3, 10}, RoundCase{1.2, 3, 1.2}, RoundCase{7, 2, 7},
                      RoundCase{1.0 / 3.0, 4, 0.3333}, RoundCase{2.0 / 3.0, 4, 0.6667},
                      RoundCase{0.123456789012, 9, 0.123456789}, RoundCase{1.00000000005, 5, 1},
                      RoundCase{123456.785, 2, 123456.79},
                      // A product stored just below the half (1.23449999...): its text rounds up.
                      RoundCase{1.5 * 0.823, 3, 1.235}));

// With the second argument left out, the number of decimals comes from the session's NumDec: at 0,
// 2.5 becomes 3.
TEST(ArrotondaTest, WithoutDecimalsUsesTheCurrencyDecimals) {
  core::resetSession().NumDec = 0;
  EXPECT_EQ(core::Arrotonda(2.5), 3);
  // Puts the default NumDec back, under which 2.555 goes to two decimals. It also keeps the 0 set
  // above from reaching later tests, since the session is shared.
  core::resetSession();
  EXPECT_EQ(core::Arrotonda(2.555), 2.56);
}

// The text is plain decimal notation even where a general number format would switch to an
// exponent, as for 0.0000005, and a whole number gets no decimal point. Rounding on the text needs
// both, as it counts digits after the point.
TEST(ShortestDecimalTest, IsTheShortestRoundTripText) {
  EXPECT_EQ(core::ShortestDecimal(2.675), "2.675");
  EXPECT_EQ(core::ShortestDecimal(0.1), "0.1");
  EXPECT_EQ(core::ShortestDecimal(0.0000005), "0.0000005");
  EXPECT_EQ(core::ShortestDecimal(-3), "-3");
}

// A request for a format by marker: "*" takes the price decimals from numDecD, "**" the quantity
// decimals from numDecQ. Both are set in each case, so a format built from the wrong one shows up.
struct NumDecCase {
  const char* arg;
  int numDecD;
  int numDecQ;
  const char* expected;
};

class GestNumDecDTest : public ::testing::TestWithParam<NumDecCase> {};

// Without a control the string works both ways: it goes in as the marker and comes back as the
// format. Both decimals are set on a freshly reset session, so no case depends on the one before
// it.
TEST_P(GestNumDecDTest, GivesThePriceAndQuantityFormats) {
  const NumDecCase& c = GetParam();
  core::Session& s = core::resetSession();
  s.NumDecD = c.numDecD;
  s.NumDecQ = c.numDecQ;
  QString f = c.arg;
  core::GestNumDecD(nullptr, f);
  EXPECT_EQ(f, c.expected);
}

// The last decimal is a 0 and those before it are #, so four decimals give "#,###.###0". Prices
// follow the setting from 2 to 6 and quantities from 1 to 4; a setting past that, 7 for a price or
// 5 for a quantity, falls back to two decimals.
INSTANTIATE_TEST_SUITE_P(
    Cases, GestNumDecDTest,
    ::testing::Values(NumDecCase{"*", 4, 2, "#,###.###0"}, NumDecCase{"**", 4, 2, "#,###.#0"},
                      NumDecCase{"*", 2, 2, "#,###.#0"}, NumDecCase{"*", 3, 2, "#,###.##0"},
                      NumDecCase{"*", 5, 2, "#,###.####0"}, NumDecCase{"*", 6, 2, "#,###.#####0"},
                      NumDecCase{"*", 7, 2, "#,###.#0"}, NumDecCase{"**", 2, 1, "#,###.0"},
                      NumDecCase{"**", 2, 3, "#,###.##0"}, NumDecCase{"**", 2, 4, "#,###.###0"},
                      NumDecCase{"**", 2, 5, "#,###.#0"}));

// For a single box the format goes into its "Format" property, chosen by the bound field or else
// by the tag. Field names match in either case and with blanks around them, as " quantita " shows.
// The tag PEZZI earns the quantity format although IsColonnaQuant() refuses the same word as a
// column name, so the two lists of names differ.
TEST(GestNumDecDTest, SingleBoxGetsQuantityFormatByBoundFieldOrTag) {
  core::Session& s = core::resetSession();
  s.NumDecD = 4;
  s.NumDecQ = 3;
  QLineEdit price, qty, tagged;
  // QLineEdit declares no property of this name, so Qt keeps it as a dynamic one; a misspelt name
  // would be stored without complaint and the box would get no format.
  price.setProperty("DataField", "PREZZ_VEND");
  qty.setProperty("DataField", " quantita ");
  tagged.setProperty("Tag", "PEZZI");
  QString f = "";
  for (QLineEdit* b : {&price, &qty, &tagged}) core::GestNumDecD(b, f);
  EXPECT_EQ(price.property("Format").toString(), "#,###.###0");
  EXPECT_EQ(qty.property("Format").toString(), "#,###.##0");
  EXPECT_EQ(tagged.property("Format").toString(), "#,###.##0");
  EXPECT_TRUE(core::IsColonnaPrezzo(" costoinvent"));
  EXPECT_TRUE(core::IsColonnaQuant("PESOSP"));
  EXPECT_FALSE(core::IsColonnaQuant("PEZZI"));
}

// The three outcomes for a column side by side: a format by its field name, its own format kept
// (CODICE stays at "000"), and no format at all, as for the hidden LISTINO and for the column
// named in the argument.
TEST(GestNumDecDTest, GridColumnsGetTheirFormatsExceptTheOneLeftOut) {
  core::Session& s = core::resetSession();
  s.NumDecD = 3;
  s.NumDecQ = 1;
  ui::DataGrid grid(nullptr, "GridMovv");
  const char* fields[] = {"CODICE", " prezz_vend", "QUANTITA", "LISTINO", "COSTOINVENT", "AX"};
  for (int i = 0; i < 6; ++i) grid.Columns().Add(i).setDataField(fields[i]);
  grid.Columns()[3].setVisible(false);
  grid.Columns()[0].setNumberFormat("000");
  // With a grid the string names the column to leave out, and case does not matter. COSTOINVENT
  // counts as a price column by the test above, so its empty format comes from this argument
  // alone.
  QString leftOut = "costoinvent";
  core::GestNumDecD(&grid, leftOut);
  const char* expected[] = {"000", "#,###.##0", "#,###.0", "", "", "#,###.0"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(grid.Columns()[i].NumberFormat(), expected[i]) << fields[i];

  // A grid that is not named as one is handled as a single box; a masked box shows it.
  ui::MaskEdBox box(nullptr, "MaskEdBox6");
  // The quantity decimals are still 1 from the top of the test, hence the single decimal expected
  // from this box.
  box.setDataField("QUANTITA");
  QString none;
  core::GestNumDecD(&box, none);
  EXPECT_EQ(box.Format(), "#,###.0");
  core::resetSession();
}

// Base for the tests that may open a message box. Dialogs run from a script: answers are queued
// beforehand and each box shown is recorded, so nothing waits for a user. The session is set to
// Italy, and a test for another country changes it after SetUp.
class BoxesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    core::resetSession().IsoPaese = "IT";
    ui::Dialogs::startScript();
    // The record of shown boxes is shared by the whole program; without this, boxes from an
    // earlier test would be counted in this one.
    ui::Dialogs::clearShown();
  }
  void TearDown() override {
    // An answer left in the queue means that a question the test counted on was never asked, so
    // this fails even a test that does not check the boxes itself. It is read while the script is
    // still running.
    EXPECT_EQ(ui::Dialogs::pendingAnswers(), 0);
    ui::Dialogs::stopScript();
    core::resetSession();
  }
  // Builds a one-row recordset in memory, with no connection: fields first, then Open(), then the
  // row. An invalid QVariant as flag leaves FLAG null, which the check-box tests use as a third
  // state beside true and false.
  static Recordset::Ptr flagRecord(const QVariant& flag) {
    auto rs = Recordset::create();
    rs->appendField("FLAG", FieldType::Bool);
    rs->appendField("CODICE", FieldType::Text, 10);
    rs->appendField("QTA", FieldType::Integer);
    rs->Open();
    rs->AddNew();
    rs->field("FLAG") = flag;
    rs->field("CODICE") = QString("A1");
    rs->field("QTA") = 5;
    rs->Update();
    // Makes the new row the current one, so that the procedures under test find a record to read
    // and write.
    rs->MoveFirst();
    return rs;
  }
};

// The one reading of shown and typed numbers, for an Italian and a US installation: the shown
// forms with their grouping, the keypad's point typed in Italy, the decimal comma typed in the
// US, and the texts that are no number. A field of three decimals takes a lone point before
// three digits as its decimal point.
struct ReadCase {
  const char* country;
  const char* text;
  // -1 in the cases that give no number of decimals. It matters for a lone separator: in Italy
  // "1.050" reads as 1050 with -1 but as 1.05 with 3.
  int decimals;
  bool number;
  double value;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ReadCase; without it a failing case would be printed as raw bytes.
void PrintTo(const ReadCase& c, std::ostream* os) {
  *os << c.country << " '" << c.text << "' decimals " << c.decimals;
}

class ReadNumberTest : public ::testing::TestWithParam<ReadCase> {
 protected:
  void TearDown() override { core::resetSession(); }
};

TEST_P(ReadNumberTest, ReadsTheShownAndTypedForms) {
  const ReadCase& c = GetParam();
  core::session().IsoPaese = c.country;
  // Starts as the opposite of the expected answer, so a reader that forgets to set the flag fails
  // in both directions.
  bool ok = !c.number;
  const double v = core::CDblNum(c.text, &ok, c.decimals);
  EXPECT_EQ(ok, c.number);
  // A text that is no number must also give 0, so a caller that ignores the flag does not pick up
  // a half-read value.
  EXPECT_DOUBLE_EQ(v, c.number ? c.value : 0);
}

// A lone point is grouping when one to three digits, not a plain zero, stand before it and exactly
// three after it: "1.050" is 1050. "0.500" and "1234.567" cannot be grouped that way, so there the
// point is the decimal mark. Once a comma is present, points before it must form whole groups:
// "1.050,5" is read, "10.50,5" is refused, and a point after the comma, as in "1,5.0", is refused
// too.
INSTANTIATE_TEST_SUITE_P(
    Italian, ReadNumberTest,
    ::testing::Values(
        ReadCase{"IT", "1.050", -1, true, 1050}, ReadCase{"IT", "1.050,5", -1, true, 1050.5},
        ReadCase{"IT", "1050,50", -1, true, 1050.5}, ReadCase{"IT", "0,5", -1, true, 0.5},
        ReadCase{"IT", "-1.000", -1, true, -1000}, ReadCase{"IT", "2.280,00", 2, true, 2280},
        ReadCase{"IT", "1.234.567,89", 2, true, 1234567.89}, ReadCase{"IT", ",50", 2, true, 0.5},
        ReadCase{"IT", " 18 ", -1, true, 18}, ReadCase{"IT", "+3", -1, true, 3},
        ReadCase{"IT", "1.5", -1, true, 1.5}, ReadCase{"IT", "1050.50", -1, true, 1050.5},
        ReadCase{"IT", "0.500", -1, true, 0.5}, ReadCase{"IT", "1234.567", -1, true, 1234.567},
        ReadCase{"IT", "1.050", 3, true, 1.05}, ReadCase{"IT", "1.050,000", 3, true, 1050},
        ReadCase{"IT", "1,050", -1, true, 1.05}, ReadCase{"IT", "10.50,5", -1, false, 0},
        ReadCase{"IT", "1.2.3", -1, false, 0}, ReadCase{"IT", "1,5,0", -1, false, 0},
        ReadCase{"IT", "1,5.0", -1, false, 0}, ReadCase{"IT", "2.5kg", -1, false, 0},
        ReadCase{"IT", "1e3", -1, false, 0}, ReadCase{"IT", "", -1, false, 0},
        ReadCase{"IT", "-", -1, false, 0}, ReadCase{"IT", ",", -1, false, 0}));

// The two marks change roles: "1,050" is grouped and "1.050" is 1.05. A comma that cannot be
// grouping, as in "0,5" or "1050,50", still counts as the decimal mark, but not with a point
// before it, so the Italian form "2.280,00" is refused and not misread.
INSTANTIATE_TEST_SUITE_P(
    American, ReadNumberTest,
    ::testing::Values(
        ReadCase{"US", "1,050", -1, true, 1050}, ReadCase{"US", "1,050.5", -1, true, 1050.5},
        ReadCase{"US", "1050.50", -1, true, 1050.5}, ReadCase{"US", "0.5", -1, true, 0.5},
        ReadCase{"US", "-1,000", -1, true, -1000}, ReadCase{"US", "2,280.00", 2, true, 2280},
        ReadCase{"US", "1.050", -1, true, 1.05}, ReadCase{"US", "0,5", -1, true, 0.5},
        ReadCase{"US", "1050,50", -1, true, 1050.5}, ReadCase{"US", "1,050", 3, true, 1.05},
        ReadCase{"US", "1.050,5", -1, false, 0}, ReadCase{"US", "2.280,00", -1, false, 0},
        ReadCase{"US", "abc", -1, false, 0}));

struct NumBoxCase {
  const char* country;
  const char* typed;
  int result;
  const char* text;
};

// Takes the parameter through WithParamInterface because BoxesTest already derives from
// ::testing::Test; TestWithParam would bring in that base a second time.
class VerifCampoNumTest : public BoxesTest, public ::testing::WithParamInterface<NumBoxCase> {};

// An accepted text is written back without grouping and with the country's decimal mark: in Italy
// "1.234,5" becomes "1234,5" and "1.5" becomes "1,5". A refused one, the empty text included, is
// replaced by the "7" passed in, with result -1 and one message.
TEST_P(VerifCampoNumTest, RewritesOrRestores) {
  const NumBoxCase& c = GetParam();
  core::session().IsoPaese = c.country;
  QLineEdit box;
  box.setText(c.typed);
  EXPECT_EQ(core::VerifCampoNum(&box, "7"), c.result);
  EXPECT_EQ(box.text(), c.text);
  // An assertion that ends the test, since the check below indexes the first box shown.
  ASSERT_EQ(ui::Dialogs::shown().size(), c.result == -1 ? 1u : 0u);
  if (c.result == -1) {
    EXPECT_EQ(ui::Dialogs::shown()[0].icon, ui::vbInformation);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VerifCampoNumTest,
    ::testing::Values(NumBoxCase{"IT", "1.5", 0, "1,5"}, NumBoxCase{"IT", "1,5", 0, "1,5"},
                      NumBoxCase{"IT", "2.5kg", -1, "7"}, NumBoxCase{"IT", "1.234,5", 0, "1234,5"},
                      NumBoxCase{"IT", "1.050", 0, "1050"}, NumBoxCase{"IT", "abc", -1, "7"},
                      NumBoxCase{"IT", "", -1, "7"}, NumBoxCase{"US", "1.5", 0, "1.5"},
                      NumBoxCase{"US", "1,234", 0, "1234"}, NumBoxCase{"IT", "-3", 0, "-3"}));

// Unlike the boxes in the cases above, this one has a bound field, and setText() leaves
// QLineEdit's modified flag off. The same "abc" that is refused there stays as it is here, with no
// message.
TEST_F(BoxesTest, VerifCampoNumLeavesAnUnchangedBoundBoxAlone) {
  QLineEdit box;
  box.setProperty("DataField", "QTA");
  box.setText("abc");
  EXPECT_EQ(core::VerifCampoNum(&box, "7"), 0);
  EXPECT_EQ(box.text(), "abc");
  EXPECT_TRUE(ui::Dialogs::shown().empty());
}

// The empty value follows the type of the field: a text becomes "" and a number 0. Each call asks
// once and takes the next queued answer, so every answer is queued just before its call.
TEST_F(BoxesTest, AzzeraCampoClearsTextOrNumberOnYesOnly) {
  auto rs = flagRecord(true);
  ui::Dialogs::queueAnswer(ui::vbNo);
  core::AzzeraCampo("CODICE", *rs);
  EXPECT_EQ(rs->field("CODICE").Value().toString(), "A1");
  ui::Dialogs::queueAnswer(ui::vbYes);
  core::AzzeraCampo("CODICE", *rs);
  EXPECT_EQ(rs->field("CODICE").Value().toString(), "");
  ui::Dialogs::queueAnswer(ui::vbYes);
  core::AzzeraCampo("QTA", *rs);
  EXPECT_EQ(rs->field("QTA").Value().toInt(), 0);
  ASSERT_EQ(ui::Dialogs::shown().size(), 3u);
  EXPECT_EQ(ui::Dialogs::shown()[0].buttons, ui::vbYesNo);
  EXPECT_EQ(ui::Dialogs::shown()[0].icon, ui::vbQuestion);
}

// Here -1 means a change that the user confirmed; 0 covers both no change and a change taken back.
struct CheckCase {
  QVariant stored;
  Qt::CheckState box;
  int answer;  // 0: no box expected
  int result;
  Qt::CheckState after;
};

class VrfCheckBoxTest : public BoxesTest, public ::testing::WithParamInterface<CheckCase> {};

// Compares the box with the stored flag and asks only when they differ. On No the box goes back to
// the stored value, so a partly checked box over a stored true ends up checked.
TEST_P(VrfCheckBoxTest, AsksBeforeAChangeAndTurnsBackOnNo) {
  const CheckCase& c = GetParam();
  auto rs = flagRecord(c.stored);
  QCheckBox box;
  box.setTristate(true);
  box.setCheckState(c.box);
  if (c.answer) ui::Dialogs::queueAnswer(c.answer);
  EXPECT_EQ(core::VrfCheckBox(&box, "FLAG", 12, *rs), c.result);
  EXPECT_EQ(box.checkState(), c.after);
  EXPECT_EQ(ui::Dialogs::shown().size(), c.answer ? 1u : 0u);
}

// A null flag differs from an unchecked box: the last case still asks, and Yes confirms the change
// although the box looks the same as false.
INSTANTIATE_TEST_SUITE_P(
    Cases, VrfCheckBoxTest,
    ::testing::Values(CheckCase{true, Qt::Checked, 0, 0, Qt::Checked},
                      CheckCase{false, Qt::Unchecked, 0, 0, Qt::Unchecked},
                      CheckCase{false, Qt::Checked, ui::vbYes, -1, Qt::Checked},
                      CheckCase{false, Qt::Checked, ui::vbNo, 0, Qt::Unchecked},
                      CheckCase{true, Qt::Unchecked, ui::vbNo, 0, Qt::Checked},
                      CheckCase{true, Qt::PartiallyChecked, ui::vbNo, 0, Qt::Checked},
                      CheckCase{QVariant(), Qt::Unchecked, ui::vbYes, -1, Qt::Unchecked}));

TEST_F(BoxesTest, VrfCheckBoxWithoutCurrentRecordDoesNothing) {
  auto rs = flagRecord(true);
  rs->MoveNext();  // EOF
  QCheckBox box;
  EXPECT_EQ(core::VrfCheckBox(&box, "FLAG", 12, *rs), 0);
  EXPECT_TRUE(ui::Dialogs::shown().empty());
}

// One box serves all the calls, so each step starts from the state the step before left behind.
TEST_F(BoxesTest, InsCheckBoxFollowsTheStoredFlag) {
  QCheckBox box;
  box.setEnabled(false);
  auto yes = flagRecord(true);
  EXPECT_EQ(core::InsCheckBox(&box, "FLAG", -1, *yes), 0);
  EXPECT_TRUE(box.isEnabled());
  EXPECT_EQ(box.checkState(), Qt::Checked);
  // A null flag leaves the box alone; it is still checked from the call before, where false would
  // have cleared it.
  auto none = flagRecord(QVariant());
  EXPECT_EQ(core::InsCheckBox(&box, "FLAG", 0, *none), 0);
  EXPECT_EQ(box.checkState(), Qt::Checked);
  auto no = flagRecord(false);
  EXPECT_EQ(core::InsCheckBox(&box, "FLAG", 0, *no), 0);
  EXPECT_EQ(box.checkState(), Qt::Unchecked);
  EXPECT_EQ(core::InsCheckBox(&box, "MISSING", 0, *no), -1);  // reported through the error box
  EXPECT_EQ(ui::Dialogs::shown().size(), 1u);
}

TEST_F(BoxesTest, InsTextTTTOnlyOutsideItaly) {
  QLineEdit box;
  core::InsTextTTT("Codice", &box);
  EXPECT_EQ(box.toolTip(), "");
  // SetUp put the session in Italy, where the call above left the tool tip empty; with another
  // country the same call sets it.
  core::session().IsoPaese = "US";
  core::InsTextTTT("Code", &box);
  EXPECT_EQ(box.toolTip(), "Code");
}

}  // namespace
