// The masked edit box: typed keys against masks, the shown and the typed text, the prompt
// character, the length of an unmasked box and the display format outside the focus.
#include "platform/ui/maskedbox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QTest>
#include <map>

#include "platform/ui/controls.h"
#include "tests/support/hooks.h"

using platform::ui::MaskEdBox;

namespace {

// One typing case: the keys are typed one by one into an empty box with the mask. The expected
// text is what the box shows, literals and prompt characters included, and the expected clip holds
// the typed characters alone.
struct TypingCase {
  const char* mask;
  const char* keys;
  const char* text;
  const char* clip;
};

class MaskTyping : public ::testing::TestWithParam<TypingCase> {};

// Keys that do not fit the next free position are dropped without moving the cursor on. With
// "##-##-##" and the keys "ab31x2", the letters are refused, 3 and 1 fill the first pair, and 2
// lands behind the literal, which gives "31-2_-__" and the clip "312".
TEST_P(MaskTyping, ShowsTheMaskedTextAndKeepsTheTypedCharacters) {
  const TypingCase& c = GetParam();
  MaskEdBox box(nullptr, "MaskEdBox1");
  box.setMask(c.mask);
  box.show();
  box.setFocus();
  // Typing starts at the first position, so the expected texts do not depend on where the focus
  // leaves the cursor.
  box.setCursorPosition(0);
  QTest::keyClicks(&box, c.keys);
  EXPECT_EQ(box.Text(), c.text) << c.mask << " <- " << c.keys;
  EXPECT_EQ(box.ClipText(), c.clip) << c.mask << " <- " << c.keys;
  // Setting a mask is no edit: the case without keys must leave the flag false.
  EXPECT_EQ(box.DataChanged(), std::string(c.keys).size() > 0);
  // Under a mask the length follows from the mask, with literals and unfilled positions counted.
  // An escaped character counts once: "\#-##" shows "#-42", so the length is 4.
  EXPECT_EQ(box.MaxLength(), box.Text().size());
}

// ">" turns the letters into upper case and "<" into lower case. "?" takes letters only, so "A1b"
// becomes "ab". A backslash makes the next mask character a literal, which is why the "#" in
// "#-42" is missing from the clip.
INSTANTIATE_TEST_SUITE_P(Masks, MaskTyping,
                         ::testing::Values(TypingCase{"0#-##-##", "311224", "31-12-24", "311224"},
                                           TypingCase{"##-##-##", "3112", "31-12-__", "3112"},
                                           TypingCase{"##-##-##", "ab31x2", "31-2_-__", "312"},
                                           TypingCase{"##:##", "0830", "08:30", "0830"},
                                           TypingCase{"##:## &&", "0830AM", "08:30 AM", "0830AM"},
                                           TypingCase{">&&&", "abc", "ABC", "ABC"},
                                           TypingCase{"<??", "A1b", "ab", "ab"},
                                           TypingCase{"\\#-##", "42", "#-42", "42"},
                                           TypingCase{"##-##-##", "", "__-__-__", ""}));

TEST(MaskEdBox, TextIsAcceptedWithOrWithoutTheLiterals) {
  MaskEdBox box;
  box.setMask("##-##-##");
  // Both spellings must end in the same state: literals already in the text are matched with those
  // of the mask and are neither doubled nor counted as typed characters.
  for (const char* t : {"151226", "15-12-26"}) {
    box.setText(t);
    EXPECT_EQ(box.Text(), "15-12-26") << t;
    EXPECT_EQ(box.ClipText(), "151226") << t;
    EXPECT_FALSE(box.DataChanged()) << "a value set by the program is no edit";
  }
  // An empty text empties each position but leaves the literals standing, while the clip is really
  // empty.
  box.setText("");
  EXPECT_EQ(box.Text(), "__-__-__");
  EXPECT_EQ(box.ClipText(), "");

  // Another prompt character, and a new mask keeps the typed characters.
  box.setText("0830");
  // Only the two unfilled positions change their look. The four digits and the literals stay, so
  // the shown text keeps its eight characters.
  box.setPromptChar(QLatin1Char(' '));
  EXPECT_EQ(box.Text(), "08-30-  ");
  // The typed characters 0830 are laid into the new mask, not the shown "08-30-  ". The old
  // hyphens would otherwise compete with the colon for the positions.
  box.setMask("##:##");
  EXPECT_EQ(box.Text(), "08:30");
  EXPECT_EQ(box.MaxLength(), 5);
  // Without a mask no literals are left, so the box shows just the typed characters.
  box.setMask("");
  EXPECT_EQ(box.Text(), "0830");
}

// Seven keys against a limit of five: the last two are dropped and the first five stay. Without a
// mask the shown text and the clip are the same.
TEST(MaskEdBox, UnmaskedBoxIsLimitedAndCarriesItsProperties) {
  MaskEdBox box(nullptr, "MaskEdBox7");
  box.setMaxLength(5);
  box.show();
  box.setFocus();
  QTest::keyClicks(&box, "abcdefg");
  EXPECT_EQ(box.Text(), "abcde");
  EXPECT_EQ(box.ClipText(), "abcde");
  box.setDataField("LINGUA");
  box.setTag("QUANTITA");
  // The free functions take the widget and must see what the box's own setters stored.
  // SetDataChanged has to reach the same flag that the typing above has set.
  EXPECT_EQ(platform::ui::DataField(&box), "LINGUA");
  EXPECT_EQ(platform::ui::Tag(&box), "QUANTITA");
  EXPECT_TRUE(platform::ui::DataChanged(&box));
  platform::ui::SetDataChanged(&box, false);
  EXPECT_FALSE(box.DataChanged());
}

TEST(MaskEdBox, DisplayFormatIsShownOutsideTheFocusOnly) {
  // This formatter joins format and text with a colon, so an expected value shows both that it was
  // called and which text it was given. A text formatted twice would carry the format twice.
  testsupport::ScopedHook programFormat(
      MaskEdBox::setDisplayFormatter,
      [](const QString& text, const QString& format) -> QString { return format + ":" + text; });
  MaskEdBox box;
  box.setText("1234.5");
  box.setFormat("#,###.#0");
  EXPECT_EQ(box.Text(), "#,###.#0:1234.5");
  // The box is never shown here. The focus events are sent to it directly and handled before
  // sendEvent returns, so the text can be checked on the next line.
  QFocusEvent in(QEvent::FocusIn);
  QCoreApplication::sendEvent(&box, &in);
  EXPECT_EQ(box.Text(), "1234.5");
  // Leaving formats the plain value again, not the text shown earlier.
  QFocusEvent out(QEvent::FocusOut);
  QCoreApplication::sendEvent(&box, &out);
  EXPECT_EQ(box.Text(), "#,###.#0:1234.5");
  EXPECT_EQ(box.ClipText(), "1234.5") << "the typed value stays behind the shown one";
  // An empty box shows nothing, and a masked box never takes the format.
  box.setText("");
  // The formatter would return "#,###.#0:" for an empty text, so the empty result shows that the
  // format is not applied to it.
  EXPECT_EQ(box.Text(), "");
  box.setMask("##:##");
  box.setText("0830");
  // The mask wins over the format: with the format applied, the text would start with "hh:mm
  // AM/PM:".
  box.setFormat("hh:mm AM/PM");
  EXPECT_EQ(box.Text(), "08:30");
}

// A text set through the line edit's own setText while the format is shown (a caller that
// holds the box as a QLineEdit) is the box's text from then on: the focus does not bring the
// older value back.
TEST(MaskEdBox, ATextSetAsALineEditReplacesTheFormattedOne) {
  testsupport::ScopedHook programFormat(
      MaskEdBox::setDisplayFormatter,
      [](const QString& text, const QString& format) -> QString { return format + ":" + text; });
  MaskEdBox box;
  box.setFormat("#0.00");
  box.setText("0");
  ASSERT_EQ(box.Text(), "#0.00:0");
  // QLineEdit::setText is not virtual, so a call through this reference runs the base class's
  // method even though the object is a MaskEdBox.
  QLineEdit& plain = box;
  plain.setText("2.5");
  // The box notices the foreign text and shows it formatted, since it still has no focus. After
  // the focus event below it must give 2.5, not the earlier 0.
  EXPECT_EQ(box.Text(), "#0.00:2.5");
  QFocusEvent in(QEvent::FocusIn);
  QCoreApplication::sendEvent(&box, &in);
  EXPECT_EQ(box.Text(), "2.5");
  EXPECT_EQ(box.ClipText(), "2.5");
}

// ---- Editing as a person edits ------------------------------------------------------------

// The point of a box at which a click puts the cursor before character `at` ("end": the empty
// right part of the box).
QPoint pointOf(MaskEdBox& box, const QString& at) {
  // The x positions are tried from the left until the box itself reports the wanted cursor place,
  // so no font width is assumed. If none fits, the failure is recorded and the left edge returned,
  // and the test runs on.
  const int y = box.height() / 2;
  if (at == QLatin1String("end")) return QPoint(box.width() - 4, y);
  const int wanted = at.toInt();
  for (int x = 0; x < box.width(); ++x)
    if (box.cursorPositionAt(QPoint(x, y)) == wanted) return QPoint(x, y);
  ADD_FAILURE() << "no point of the box before character " << wanted;
  return QPoint(0, y);
}

// A box on a small form with a second box to leave to. The steps, separated by "|": "t:text"
// typed key by key, "click:n" a click before character n ("click:end" in the empty right
// part), "paste:text" the clipboard pasted with Ctrl+V, "bs" and "del" Backspace and Delete,
// "home", "end", "left" and "right" the cursor keys, "all" Ctrl+A.
struct EditCase {
  // The name becomes part of the test's name, so it must be unique and hold only letters, digits
  // and underscores.
  const char* name;
  const char* mask;
  // A null character keeps the box's own prompt, and a maxLength of 0 sets no limit.
  QChar prompt;
  int maxLength;
  bool upper;
  const char* start;  // the value the program showed before
  const char* steps;
  const char* text;  // shown after leaving with Tab
  const char* clip;  // what a bound field receives
};

class MaskEditing : public ::testing::TestWithParam<EditCase> {};

TEST_P(MaskEditing, TypingPastingDeletingAndMovingWorkAsInAnyTextBox) {
  const EditCase& c = GetParam();
  QWidget form;
  // The form owns both boxes as their parent and deletes them when it leaves the scope, also after
  // a failed check.
  auto* box = new MaskEdBox(&form, "MaskEdBox1");
  auto* next = new QLineEdit(&form);
  box->setGeometry(0, 0, 320, 24);
  next->setGeometry(0, 30, 100, 24);
  if (!c.prompt.isNull()) box->setPromptChar(c.prompt);
  // Prompt, mask, length and case are set before the start value, so that the value is fitted to
  // them as it comes in.
  if (*c.mask) box->setMask(c.mask);
  if (c.maxLength) box->setMaxLength(c.maxLength);
  box->setUpperCase(c.upper);
  box->setText(c.start);
  int edits = 0;
  // QLineEdit emits textEdited for the user's changes and not for setText, so the start value does
  // not count.
  QObject::connect(box, &QLineEdit::textEdited, box, [&] { ++edits; });
  form.show();
  // A widget gets the keyboard focus only in the active window, and the Tab check at the end
  // relies on it.
  QApplication::setActiveWindow(&form);
  box->setFocus();
  for (const QString& step : QString(c.steps).split(QLatin1Char('|'))) {
    // Takes everything after the first colon, so an argument may hold colons and leading blanks:
    // "t: 24" types a blank, 2 and 4. A step without a colon gives an empty argument.
    const QString arg = step.section(QLatin1Char(':'), 1);
    if (step.startsWith("t:")) {
      QTest::keyClicks(box, arg);
    } else if (step.startsWith("click:")) {
      // The point is looked up at the moment of the step, because earlier steps may have moved the
      // characters.
      QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, pointOf(*box, arg));
    } else if (step.startsWith("paste:")) {
      QGuiApplication::clipboard()->setText(arg);
      QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    } else {
      static const std::map<QString, Qt::Key> keys{
          {"bs", Qt::Key_Backspace}, {"del", Qt::Key_Delete}, {"home", Qt::Key_Home},
          {"end", Qt::Key_End},      {"left", Qt::Key_Left},  {"right", Qt::Key_Right}};
      if (step == "all")
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
      else if (keys.count(step))
        QTest::keyClick(box, keys.at(step));
      else
        ADD_FAILURE() << "unknown step " << step.toStdString();
    }
  }
  // Leaving the box comes before the checks, so the expected texts are those shown outside the
  // focus.
  QTest::keyClick(box, Qt::Key_Tab);
  EXPECT_TRUE(next->hasFocus()) << "Tab leaves the box";
  EXPECT_EQ(box->Text(), c.text) << c.steps;
  EXPECT_EQ(box->ClipText(), c.clip) << c.steps;
  EXPECT_GT(edits, 0) << "every edit is the user's";
  EXPECT_TRUE(box->DataChanged());
}

// With a blank as the prompt the shown text is padded to the mask's length, but the clip ends at
// the last typed character. Blanks typed between words stay in both.
const QChar kSpace(' ');
const char* const kText20 = ">&&&&&&&&&&&&&&&&&&&&";

// Deleting closes the gap. In "CALDAIA 24 KW", Backspace before character 8 removes the blank,
// Right steps over the 2 and Delete removes the 4, leaving "CALDAIA2 KW". In a date the digits
// move across the literals: in "18-12-26", Backspace before character 5 removes the second 2, and
// the typed 1 takes its place, giving "18-11-26".
INSTANTIATE_TEST_SUITE_P(
    Boxes, MaskEditing,
    ::testing::Values(
        // A free text of 20 characters shown in upper case.
        EditCase{"TypedIntoTheEmptyPartOfTheBox",
                 kText20,
                 {},
                 0,
                 false,
                 "",
                 "click:end|t:caldaia 24 kw",
                 "CALDAIA 24 KW_______",
                 "CALDAIA 24 KW"},
        EditCase{"TypedIntoTheMiddleOfTheText",
                 kText20,
                 {},
                 0,
                 false,
                 "CALDAIA KW",
                 "click:7|t: 24",
                 "CALDAIA 24 KW_______",
                 "CALDAIA 24 KW"},
        EditCase{"SpacesUnderASpacePrompt", kText20, kSpace, 0, false, "",
                 "click:end|t:bar sport srl", "BAR SPORT SRL       ", "BAR SPORT SRL"},
        EditCase{"BackspaceAndDeleteCloseTheGap",
                 kText20,
                 {},
                 0,
                 false,
                 "CALDAIA 24 KW",
                 "click:8|bs|right|del",
                 "CALDAIA2 KW_________",
                 "CALDAIA2 KW"},
        EditCase{"PastedAtTheCursor",
                 kText20,
                 {},
                 0,
                 false,
                 "CALDAIA KW",
                 "click:end|home|right|paste:x|end|paste: 24",
                 "CXALDAIA KW 24______",
                 "CXALDAIA KW 24"},
        EditCase{"AFullBoxTakesNoMoreThanItsLength", ">&&&&&", kSpace, 0, false, "", "t:abcdefg",
                 "ABCDE", "ABCDE"},
        EditCase{"ASelectionIsReplaced",
                 kText20,
                 {},
                 0,
                 false,
                 "CALDAIA 24 KW",
                 "all|t:bruciatore",
                 "BRUCIATORE__________",
                 "BRUCIATORE"},
        // A date.
        EditCase{"DateTypedIntoTheEmptyPart",
                 "0#-##-##",
                 {},
                 0,
                 false,
                 "",
                 "click:end|t:181226",
                 "18-12-26",
                 "181226"},
        EditCase{"DateDigitCorrectedWithBackspace",
                 "0#-##-##",
                 {},
                 0,
                 false,
                 "181226",
                 "click:5|bs|t:1",
                 "18-11-26",
                 "181126"},
        EditCase{"DateRetypedOverTheSelection",
                 "##-##-##",
                 {},
                 0,
                 false,
                 "181226",
                 "all|t:010127",
                 "01-01-27",
                 "010127"},
        EditCase{"DatePastedWithItsLiterals",
                 "##-##-##",
                 {},
                 0,
                 false,
                 "",
                 "paste:15-12-26",
                 "15-12-26",
                 "151226"},
        EditCase{"DateLettersRefused",
                 "##-##-##",
                 {},
                 0,
                 false,
                 "",
                 "click:end|t:1a8b|t:12",
                 "18-12-__",
                 "1812"},
        // A number box (no mask) and a plain upper-case box of 40 characters.
        EditCase{"NumberTypedInTheMiddle",
                 "",
                 {},
                 0,
                 false,
                 "1250,5",
                 "click:2|t:0|end|bs|t:75",
                 "12050,75",
                 "12050,75"},
        EditCase{"UpperCaseBoxWithoutMask",
                 "",
                 {},
                 40,
                 true,
                 "",
                 "t:Bar Sport Srl",
                 "BAR SPORT SRL",
                 "BAR SPORT SRL"},
        EditCase{"UpperCaseBoxPasteAndMiddle",
                 "",
                 {},
                 40,
                 true,
                 "TORINO",
                 "click:0|t:a |end|paste:centro",
                 "A TORINOCENTRO",
                 "A TORINOCENTRO"}),
    [](const ::testing::TestParamInfo<EditCase>& p) { return std::string(p.param.name); });

}  // namespace
