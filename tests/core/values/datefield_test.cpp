// The date check of the editing windows on real masked edit boxes, with the dictionary's
// messages, and the masked box through the work-time procedures' entry-field interface.
#include "core/values/datefield.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <memory>

#include "core/data/schema.h"
#include "core/session/session.h"
#include "core/text/dictionary_data.h"
#include "core/text/dizion.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "tests/support/backend.h"

namespace {

namespace ui = platform::ui;
using platform::ui::MaskEdBox;

// Runs core::VerifMaskData on real edit boxes and checks its return code, the message boxes it
// raises and the text left in the field. Suite setup builds a temporary SQLite installation and
// loads the dictionary into it. Per-test setup then puts the shared session into a known state and
// starts the dialog script. Each case builds a field, types into it, calls the check and compares
// the outcome. Messages are recognised by their dictionary text, so the dictionary has to be open
// before a test body runs.
struct DateFieldCase {
  const char* what;
  const char* mask;    // empty: a plain text box
  const char* preset;  // shown by the program before the user types
  const char* typed;   // keys the user types over the whole box
  // Decides how a foreign year is treated: typing 311224 against year 25 is rejected with 222 when
  // true, but accepted with warning 133 when false.
  bool yearFlag;
  // Either the two-digit year to compare with, or a mode. With 0 no year is compared; 1 and 2
  // leave the text as it is after a rejection instead of writing the working date.
  int yearOrMode;
  // Checks a field even if the user typed nothing. Preset 310224 passes unforced although 31
  // February does not exist, and fails when forced.
  bool force;
  const char* country;
  bool service;
  // -1 means accepted and 0 rejected. A warning can accompany -1, so the messages are compared
  // separately.
  int result;
  std::vector<int> messages;  // in order
  // After a rejection this is normally the session's DataLogin: 15-12-26 through a mask, 151226 in
  // a plain box.
  const char* textAfter;
};

// googletest prints a parameter with this operator, so a failing case is reported by its
// description. It must stay in the namespace of the struct to be found.
std::ostream& operator<<(std::ostream& os, const DateFieldCase& c) { return os << c.what; }

class VerifMaskDataTest : public ::testing::TestWithParam<DateFieldCase> {
 protected:
  // googletest treats the parameterised cases and the TEST_F tests as two suites, so this setup
  // and its teardown run once for each of them.
  static void SetUpTestSuite() {
    inst = new testsupport::TempInstallation(platform::db::Backend::SQLite);
    core::registerSchema();
    auto cn = inst->open(core::session().PathAltro + "DIZIONARI.mdf");
    // An empty return value means that the dictionary loaded without error.
    ASSERT_TRUE(core::loadDictionary(*cn, core::dictionaryDataDir(), nullptr).isEmpty());
  }
  static void TearDownTestSuite() {
    // The session is global and outlives the suite, so it must let go of the dictionary connection
    // before the installation behind it is deleted. Clearing DizionAperto makes the next suite's
    // SetUp open the dictionary again.
    core::session().CnDizion.reset();
    core::session().DizionAperto = false;
    delete inst;
    inst = nullptr;
  }
  void SetUp() override {
    core::Session& s = core::session();
    s.ColLingua = "1";
    s.IsoPaese = "IT";
    // Read as 15-12-26, this is the working date that rejected fields are reset to.
    s.DataLogin = "151226";
    s.UtService = false;
    // The journal test switches these on; resetting them keeps its limit from adding message 221
    // to later tests.
    s.PNota = false;
    s.PNotaDataLimite = QDate();
    // The dictionary stays open between the tests of a suite, so only a test that finds it closed
    // opens it.
    if (!s.DizionAperto) {
      ASSERT_EQ(core::DizionAC(1), 0);
    }
    ui::Dialogs::startScript();
    // Drops boxes recorded earlier, so shown() holds just those of the current test.
    ui::Dialogs::clearShown();
  }
  void TearDown() override { ui::Dialogs::stopScript(); }
  static QString message(int n) { return core::DizionMsg(n); }

  static testsupport::TempInstallation* inst;
};
testsupport::TempInstallation* VerifMaskDataTest::inst = nullptr;

TEST_P(VerifMaskDataTest, ChecksTheTypedDate) {
  const DateFieldCase& c = GetParam();
  core::Session& s = core::session();
  s.IsoPaese = c.country;
  s.UtService = c.service;
  QWidget window;
  // Declared after the window so that it is destroyed first. In the opposite order the parent
  // window would delete the field and the unique_ptr would then delete it a second time.
  std::unique_ptr<QLineEdit> field;
  if (*c.mask) {
    auto* box = new MaskEdBox(&window, "MaskEdBox1");
    box->setMask(c.mask);
    // Set by the program and not by keys, so the check regards the field as unchanged unless the
    // case also types something.
    box->setText(c.preset);
    field.reset(box);
  } else {
    field = std::make_unique<QLineEdit>(&window);
    field->setText(c.preset);
  }
  window.show();
  // Without typed keys the field is not touched at all, which is what the unchanged and blank
  // cases rely on.
  if (*c.typed) {
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field.get(), Qt::Key_Backspace);
    // Typing has to begin at the first position, so that 311224 fills the mask as 31-12-24.
    field->setCursorPosition(0);
    QTest::keyClicks(field.get(), c.typed);
  }

  EXPECT_EQ(core::VerifMaskData(field.get(), c.yearFlag, c.yearOrMode, c.force), c.result);
  std::vector<int> shown;
  for (const auto& b : ui::Dialogs::shown()) {
    // Turns each box's text back into its message number, so the list can be compared with the
    // expected numbers in order.
    for (int n : {133, 221, 222})
      if (b.text == message(n)) shown.push_back(n);
    EXPECT_EQ(b.title, "Zumel");
  }
  EXPECT_EQ(shown, c.messages);
  // The cast gives null for a plain QLineEdit, whose text() is then read instead of the masked
  // box's Text().
  auto* box = qobject_cast<MaskEdBox*>(field.get());
  EXPECT_EQ(box ? box->Text() : field->text(), c.textAfter);
  // Modes 1 and 2 are left out because they do not write the working date. left(8) covers a full
  // masked date such as 15-12-26 and leaves the shorter 151226 whole.
  if (c.result == 0 && c.yearOrMode != 1 && c.yearOrMode != 2) {
    EXPECT_EQ(field->selectedText(), QString(c.textAfter).left(8))
        << "the working date is selected";
  }
}

// Many cases differ from a neighbour in one input, so a failure points to one rule. For example
// 123124 is 31 December in the US order and passes, while in the Italian order 31 would be the
// month and the date is rejected.
INSTANTIATE_TEST_SUITE_P(
    Cases, VerifMaskDataTest,
    ::testing::Values(
        DateFieldCase{
            "valid", "0#-##-##", "", "311224", true, 24, false, "IT", false, -1, {}, "31-12-24"},
        DateFieldCase{"31 February",
                      "0#-##-##",
                      "",
                      "310224",
                      true,
                      24,
                      false,
                      "IT",
                      false,
                      0,
                      {222},
                      "15-12-26"},
        DateFieldCase{"31 February of 2026 for the year 25",
                      "##-##-##",
                      "",
                      "310226",
                      true,
                      25,
                      false,
                      "IT",
                      false,
                      0,
                      {222},
                      "15-12-26"},
        DateFieldCase{"four digits",
                      "##-##-##",
                      "",
                      "3112",
                      true,
                      24,
                      false,
                      "IT",
                      false,
                      0,
                      {222},
                      "15-12-26"},
        DateFieldCase{"unchanged, not forced",
                      "##-##-##",
                      "310224",
                      "",
                      false,
                      0,
                      false,
                      "IT",
                      false,
                      -1,
                      {},
                      "31-02-24"},
        DateFieldCase{"unchanged, forced",
                      "##-##-##",
                      "310224",
                      "",
                      false,
                      0,
                      true,
                      "IT",
                      false,
                      0,
                      {222},
                      "15-12-26"},
        DateFieldCase{
            "blank, mode 1", "##-##-##", "", "", false, 1, true, "IT", false, 0, {222}, "__-__-__"},
        DateFieldCase{"blank, mode 1, not forced",
                      "##-##-##",
                      "",
                      "",
                      false,
                      1,
                      false,
                      "IT",
                      false,
                      -1,
                      {},
                      "__-__-__"},
        DateFieldCase{"other year warns only",
                      "##-##-##",
                      "",
                      "311224",
                      false,
                      25,
                      false,
                      "IT",
                      false,
                      -1,
                      {133},
                      "31-12-24"},
        DateFieldCase{"other year with the year flag",
                      "##-##-##",
                      "",
                      "311224",
                      true,
                      25,
                      false,
                      "IT",
                      false,
                      0,
                      {222},
                      "15-12-26"},
        DateFieldCase{"service user skips the year",
                      "##-##-##",
                      "",
                      "010120",
                      true,
                      24,
                      false,
                      "IT",
                      true,
                      -1,
                      {},
                      "01-01-20"},
        DateFieldCase{"more than 70 years back",
                      "##-##-##",
                      "",
                      "010150",
                      false,
                      0,
                      false,
                      "IT",
                      false,
                      0,
                      {222},
                      "15-12-26"},
        DateFieldCase{"month first in the US",
                      "##-##-##",
                      "",
                      "123124",
                      false,
                      0,
                      false,
                      "US",
                      false,
                      -1,
                      {},
                      "12-31-24"},
        DateFieldCase{"day first elsewhere",
                      "##-##-##",
                      "",
                      "123124",
                      false,
                      0,
                      false,
                      "IT",
                      false,
                      0,
                      {222},
                      "15-12-26"},
        DateFieldCase{"mode 2 keeps the text",
                      "##-##-##",
                      "",
                      "310224",
                      false,
                      2,
                      false,
                      "IT",
                      false,
                      0,
                      {222},
                      "31-02-24"},
        DateFieldCase{"plain box with slashes",
                      "",
                      "",
                      "31/12/24",
                      false,
                      0,
                      false,
                      "IT",
                      false,
                      -1,
                      {},
                      "31/12/24"},
        DateFieldCase{"plain box resets to the raw date",
                      "",
                      "",
                      "99/99/99",
                      false,
                      0,
                      false,
                      "IT",
                      false,
                      0,
                      {222},
                      "151226"}));

// The limit day itself counts: with a limit of 30 June 2024, 300624 raises message 221 and 010724
// raises nothing. Both return -1, since the limit only warns.
TEST_F(VerifMaskDataTest, JournalLimitWarnsAndAccepts) {
  core::Session& s = core::session();
  s.PNota = true;
  s.PNotaDataLimite = QDate(2024, 6, 30);
  for (const char* typed : {"300624", "010724"}) {
    ui::Dialogs::clearShown();
    MaskEdBox box(nullptr, "MaskEdBox1");
    box.setMask("##-##-##");
    box.show();
    box.setFocus();
    // The box is new and empty in each round, so no clearing is needed before the keys.
    QTest::keyClicks(&box, typed);
    EXPECT_EQ(core::VerifMaskData(&box, true, 24, false), -1) << typed;
    const bool onLimit = QString(typed) == "300624";
    // Asserted, not just expected, because the next check reads the first element.
    ASSERT_EQ(ui::Dialogs::shown().size(), onLimit ? 1u : 0u) << typed;
    if (onLimit) {
      EXPECT_EQ(ui::Dialogs::shown()[0].text, message(221));
    }
  }
  // Without the year flag the journal is not consulted.
  ui::Dialogs::clearShown();
  MaskEdBox box;
  box.setMask("##-##-##");
  box.setText("300624");
  // The text was set by the program, so force is on to have it checked at all. Year 24 matches the
  // date, which rules out warning 133 as well.
  EXPECT_EQ(core::VerifMaskData(&box, false, 24, true), -1);
  EXPECT_TRUE(ui::Dialogs::shown().empty());
}

// The other tests compare with whatever DizionMsg returns; this one ties a number to its literal
// Italian text.
TEST_F(VerifMaskDataTest, DesignedMessageTextIsShown) {
  EXPECT_EQ(message(222), "Data non valida!");
}

TEST(MaskEdBoxField, WorkTimeFieldsSeeTheTypedCharacters) {
  MaskEdBox box(nullptr, "MaskDal1");
  // The field works on the box through a pointer, so the box is declared first and outlives it.
  core::MaskEdBoxField field(&box);
  field.setMask("##:## &&");
  field.setMaxLength(8);
  // The mask supplies the colon and the space: the box shows 08:30 AM, while the interface returns
  // only the six typed characters.
  field.setText("0830AM");
  EXPECT_EQ(box.Text(), "08:30 AM");
  EXPECT_EQ(field.text(), "0830AM");
  EXPECT_EQ(field.name(), "MaskDal1");
  // Set on the box and read through the field, which shows that the tag lives in the box.
  box.setTag("DATAORA_INIZ");
  EXPECT_EQ(field.tag(), "DATAORA_INIZ");
  field.setFormat("hh:mm AM/PM");
  EXPECT_EQ(field.format(), "hh:mm AM/PM");
}

}  // namespace
