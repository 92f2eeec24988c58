// The masked edit box: typed keys against masks, the shown and the typed text, the prompt
// character, the length of an unmasked box and the display format outside the focus.
#include "platform/ui/maskedbox.h"

#include <gtest/gtest.h>

#include <QFocusEvent>
#include <QTest>

#include "platform/ui/controls.h"
#include "tests/support/hooks.h"

using platform::ui::MaskEdBox;

namespace {

struct TypingCase {
  const char* mask;
  const char* keys;
  const char* text;
  const char* clip;
};

class MaskTyping : public ::testing::TestWithParam<TypingCase> {};

TEST_P(MaskTyping, ShowsTheMaskedTextAndKeepsTheTypedCharacters) {
  const TypingCase& c = GetParam();
  MaskEdBox box(nullptr, "MaskEdBox1");
  box.setMask(c.mask);
  box.show();
  box.setFocus();
  box.setCursorPosition(0);
  QTest::keyClicks(&box, c.keys);
  EXPECT_EQ(box.Text(), c.text) << c.mask << " <- " << c.keys;
  EXPECT_EQ(box.ClipText(), c.clip) << c.mask << " <- " << c.keys;
  EXPECT_EQ(box.DataChanged(), std::string(c.keys).size() > 0);
  EXPECT_EQ(box.MaxLength(), box.Text().size());
}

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
  for (const char* t : {"151226", "15-12-26"}) {
    box.setText(t);
    EXPECT_EQ(box.Text(), "15-12-26") << t;
    EXPECT_EQ(box.ClipText(), "151226") << t;
    EXPECT_FALSE(box.DataChanged()) << "a value set by the program is no edit";
  }
  box.setText("");
  EXPECT_EQ(box.Text(), "__-__-__");
  EXPECT_EQ(box.ClipText(), "");

  // Another prompt character, and a new mask keeps the typed characters.
  box.setText("0830");
  box.setPromptChar(QLatin1Char(' '));
  EXPECT_EQ(box.Text(), "08-30-  ");
  box.setMask("##:##");
  EXPECT_EQ(box.Text(), "08:30");
  EXPECT_EQ(box.MaxLength(), 5);
  box.setMask("");
  EXPECT_EQ(box.Text(), "0830");
}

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
  EXPECT_EQ(platform::ui::DataField(&box), "LINGUA");
  EXPECT_EQ(platform::ui::Tag(&box), "QUANTITA");
  EXPECT_TRUE(platform::ui::DataChanged(&box));
  platform::ui::SetDataChanged(&box, false);
  EXPECT_FALSE(box.DataChanged());
}

TEST(MaskEdBox, DisplayFormatIsShownOutsideTheFocusOnly) {
  testsupport::ScopedHook programFormat(
      MaskEdBox::setDisplayFormatter,
      [](const QString& text, const QString& format) -> QString { return format + ":" + text; });
  MaskEdBox box;
  box.setText("1234.5");
  box.setFormat("#,###.#0");
  EXPECT_EQ(box.Text(), "#,###.#0:1234.5");
  QFocusEvent in(QEvent::FocusIn);
  QCoreApplication::sendEvent(&box, &in);
  EXPECT_EQ(box.Text(), "1234.5");
  QFocusEvent out(QEvent::FocusOut);
  QCoreApplication::sendEvent(&box, &out);
  EXPECT_EQ(box.Text(), "#,###.#0:1234.5");
  EXPECT_EQ(box.ClipText(), "1234.5") << "the typed value stays behind the shown one";
  // An empty box shows nothing, and a masked box never takes the format.
  box.setText("");
  EXPECT_EQ(box.Text(), "");
  box.setMask("##:##");
  box.setText("0830");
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
  QLineEdit& plain = box;
  plain.setText("2.5");
  EXPECT_EQ(box.Text(), "#0.00:2.5");
  QFocusEvent in(QEvent::FocusIn);
  QCoreApplication::sendEvent(&box, &in);
  EXPECT_EQ(box.Text(), "2.5");
  EXPECT_EQ(box.ClipText(), "2.5");
}

}  // namespace
