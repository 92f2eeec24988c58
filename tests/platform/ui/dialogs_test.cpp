// Message and input boxes: scripted answers and what the boxes record, then real boxes
// under the offscreen platform answered by a click.
#include "platform/ui/dialogs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <optional>

#include "tests/support/printers.h"

using namespace platform::ui;

namespace {

// Dialogs is reached through static calls, so its script, queues and record outlive a single test.
// Starting a script empties the record and stopping it drops unused answers. Each test is
// bracketed by the two, which also lets the real-box tests further down find no script running.
class Scripted : public ::testing::Test {
 protected:
  void SetUp() override { Dialogs::startScript(); }
  void TearDown() override { Dialogs::stopScript(); }
};

// `style` is the whole sum passed in, while `buttons` and `icon` are the separate parts expected
// in the record, without default-button or modal bits. An empty `queued` leaves the choice to the
// box. `shownTitle` differs from `title` when the latter is empty, where "Zumel" is expected.
struct BoxCase {
  const char* name;
  int style;
  const char* title;
  std::optional<int> queued;
  int answer;
  int buttons;
  int icon;
  const char* shownTitle;
};

// Scripted already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class ScriptedBox : public Scripted, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(ScriptedBox, AnswersAndRecords) {
  const BoxCase& c = GetParam();
  if (c.queued) Dialogs::queueAnswer(*c.queued);
  // The record keeps the CR LF pair exactly as passed; only a real box turns it into a plain
  // newline.
  const QString text = "Prima riga\r\nSeconda riga";
  EXPECT_EQ(Dialogs::msgBox(text, c.style, c.title), c.answer);
  // This must stop the test on failure, because front() on an empty record is undefined.
  ASSERT_EQ(Dialogs::shown().size(), 1u);
  const ShownBox& b = Dialogs::shown().front();
  EXPECT_EQ(b.text, text);
  EXPECT_EQ(b.title, QString(c.shownTitle));
  EXPECT_EQ(b.buttons, c.buttons);
  EXPECT_EQ(b.icon, c.icon);
  EXPECT_EQ(b.answer, c.answer);
  EXPECT_FALSE(b.isInput);
  // Zero left over shows that a queued answer was consumed, so it cannot leak into the next box.
  EXPECT_EQ(Dialogs::pendingAnswers(), 0);
}

// With nothing queued, the default button decides: vbYesNo with vbDefaultButton2 answers vbNo.
// Asking for a third button when there are two falls back to the first, so DefaultButton3OfTwo
// expects vbYes. Case names become part of the test names, so they must be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptedBox,
    ::testing::Values(BoxCase{"OkOnly", vbOKOnly, "", {}, vbOK, vbOKOnly, vbNoIcon, "Zumel"},
                      BoxCase{"OkCancelFirst",
                              vbOKCancel + vbExclamation,
                              "",
                              {},
                              vbOK,
                              vbOKCancel,
                              vbExclamation,
                              "Zumel"},
                      BoxCase{"AbortFirst",
                              vbAbortRetryIgnore + vbCritical,
                              "",
                              {},
                              vbAbort,
                              vbAbortRetryIgnore,
                              vbCritical,
                              "Zumel"},
                      BoxCase{"YesFirst",
                              vbYesNoCancel + vbQuestion,
                              "",
                              {},
                              vbYes,
                              vbYesNoCancel,
                              vbQuestion,
                              "Zumel"},
                      BoxCase{"RetryFirst",
                              vbRetryCancel + vbInformation,
                              "Backup",
                              {},
                              vbRetry,
                              vbRetryCancel,
                              vbInformation,
                              "Backup"},
                      BoxCase{"QueuedNo", vbYesNo + vbQuestion, "Conferma", vbNo, vbNo, vbYesNo,
                              vbQuestion, "Conferma"},
                      BoxCase{"QueuedIgnore", vbAbortRetryIgnore + vbExclamation, "", vbIgnore,
                              vbIgnore, vbAbortRetryIgnore, vbExclamation, "Zumel"},
                      BoxCase{"DefaultButton2",
                              vbYesNo + vbQuestion + vbDefaultButton2,
                              "",
                              {},
                              vbNo,
                              vbYesNo,
                              vbQuestion,
                              "Zumel"},
                      BoxCase{"DefaultButton3",
                              vbYesNoCancel + vbDefaultButton3,
                              "",
                              {},
                              vbCancel,
                              vbYesNoCancel,
                              vbNoIcon,
                              "Zumel"},
                      BoxCase{"DefaultButton3OfTwo",
                              vbYesNo + vbDefaultButton3,
                              "",
                              {},
                              vbYes,
                              vbYesNo,
                              vbNoIcon,
                              "Zumel"},
                      BoxCase{"SystemModalBitIgnored",
                              vbYesNo + vbCritical + vbSystemModal,
                              "",
                              {},
                              vbYes,
                              vbYesNo,
                              vbCritical,
                              "Zumel"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// `queued` pairs the text with whether the box is accepted; left empty, the box accepts its
// default text. `title` must not be null, since the test reads its first character.
struct InputCase {
  const char* name;
  const char* title;
  const char* defaultText;
  std::optional<std::pair<const char*, bool>> queued;
  const char* result;
  bool ok;
};

class ScriptedInput : public Scripted, public ::testing::WithParamInterface<InputCase> {};

TEST_P(ScriptedInput, AnswersAndRecords) {
  const InputCase& c = GetParam();
  if (c.queued) Dialogs::queueInput(c.queued->first, c.queued->second);
  // Starting from the opposite of the expected value makes the check below fail if inputBox leaves
  // `ok` untouched.
  bool ok = !c.ok;
  EXPECT_EQ(Dialogs::inputBox("Codice ditta", c.title, c.defaultText, &ok), QString(c.result));
  EXPECT_EQ(ok, c.ok);
  ASSERT_EQ(Dialogs::shown().size(), 1u);
  const ShownBox& b = Dialogs::shown().front();
  EXPECT_TRUE(b.isInput);
  EXPECT_EQ(b.text, "Codice ditta");
  EXPECT_EQ(b.title, c.title[0] ? QString(c.title) : QString("Zumel"));
  EXPECT_EQ(b.buttons, vbOKCancel);
  EXPECT_EQ(b.answer, c.ok ? vbOK : vbCancel);
  // A cancelled box records no text either: the queued "002" appears neither here nor in the
  // result.
  EXPECT_EQ(b.input, QString(c.result));
}

// An accepted empty text and a cancelled box both return an empty string, so `ok` is what tells
// them apart. QueuedEmptyText also checks that a queued empty string wins over the default "001".
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptedInput,
    ::testing::Values(InputCase{"DefaultText", "", "001", {}, "001", true},
                      InputCase{"EmptyDefault", "Ditta", "", {}, "", true},
                      InputCase{"QueuedText", "", "001", std::make_pair("002", true), "002", true},
                      InputCase{"QueuedEmptyText", "", "001", std::make_pair("", true), "", true},
                      InputCase{"Cancelled", "", "001", std::make_pair("002", false), "", false}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Message answers and input texts wait in separate queues, each first in, first out, but
// pendingAnswers() counts both: two answers and one text make 3.
TEST_F(Scripted, QueuesAreTakenInOrderAndKeptApart) {
  Dialogs::queueAnswer(vbNo);
  Dialogs::queueAnswer(vbCancel);
  Dialogs::queueInput("ABC");
  EXPECT_EQ(Dialogs::pendingAnswers(), 3);
  EXPECT_EQ(Dialogs::inputBox("Nome"), "ABC");  // does not take a box's answer
  EXPECT_EQ(Dialogs::msgBox("Uno", vbYesNo), vbNo);
  EXPECT_EQ(Dialogs::msgBox("Due", vbYesNoCancel), vbCancel);
  EXPECT_EQ(Dialogs::msgBox("Tre", vbYesNo), vbYes);  // queue empty: first button
  EXPECT_EQ(Dialogs::inputBox("Nome", "", "X"), "X");
  ASSERT_EQ(Dialogs::shown().size(), 5u);
  // Both kinds of box share one record in call order: the first input box, "Uno", then "Due" at
  // index 2.
  EXPECT_EQ(Dialogs::shown()[2].text, "Due");
  EXPECT_EQ(Dialogs::pendingAnswers(), 0);

  // Queued so that stopScript() has something to drop.
  Dialogs::queueAnswer(vbNo);
  Dialogs::stopScript();  // leaves the record, drops what was not used
  EXPECT_FALSE(Dialogs::isScripted());
  EXPECT_EQ(Dialogs::pendingAnswers(), 0);
  EXPECT_EQ(Dialogs::shown().size(), 5u);
  Dialogs::startScript();  // a new script starts clean
  EXPECT_TRUE(Dialogs::isScripted());
  EXPECT_TRUE(Dialogs::shown().empty());
}

// Real boxes. The box runs its own event loop; a zero timer finds it as the active modal
// widget, looks at it and answers it as a user would.
struct SeenBox {
  // Stays false when no message box was active as the timer fired. Callers must assert it before
  // relying on the other fields, whose defaults can match an expected value, as NoIcon does for a
  // box without an icon.
  bool found = false;
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
  Qt::TextFormat format = Qt::AutoText;
  // Empty if no override cursor was set while the box was open.
  std::optional<Qt::CursorShape> cursor;
};

// The timer has to be armed before show(), which blocks until the box is closed. `show` must run
// an event loop before it returns: the timer's lambda holds references to this call's arguments,
// which are gone afterwards.
int showAndAnswer(const std::function<int()>& show, const std::function<void(QMessageBox*)>& answer,
                  SeenBox& seen) {
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) {
      // Never leave a box open: that would hang the test.
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<QMessageBox*>(w)) b->reject();
      return;
    }
    // Everything is copied out before answer() runs, because answering closes the box.
    seen.found = true;
    seen.title = box->windowTitle();
    seen.text = box->text();
    seen.icon = box->icon();
    seen.buttons = box->standardButtons();
    seen.defaultButton = box->standardButton(box->defaultButton());
    seen.format = box->textFormat();
    if (const QCursor* c = QGuiApplication::overrideCursor()) seen.cursor = c->shape();
    answer(box);
  });
  return show();
}

// `style` is given in the vb constants and the expected look in Qt's own enums, so each case also
// checks the translation between them. `click` must name a button the box has, since its pointer
// is used unchecked.
struct RealCase {
  const char* name;
  int style;
  QMessageBox::StandardButtons buttons;
  QMessageBox::StandardButton defaultButton;
  QMessageBox::Icon icon;
  std::optional<QMessageBox::StandardButton> click;  // none: press Escape
  int answer;
};

class RealBox : public ::testing::TestWithParam<RealCase> {};

TEST_P(RealBox, ReturnsTheClickedButton) {
  const RealCase& c = GetParam();
  // A running script would answer in place of a real box, leaving the timer nothing to find.
  ASSERT_FALSE(Dialogs::isScripted());
  SeenBox seen;
  const int answer =
      showAndAnswer([&] { return Dialogs::msgBox("Prima riga\r\nSeconda <riga>", c.style); },
                    [&](QMessageBox* box) {
                      if (c.click)
                        box->button(*c.click)->click();
                      else
                        QTest::keyClick(box, Qt::Key_Escape);
                    },
                    seen);
  ASSERT_TRUE(seen.found);
  EXPECT_EQ(answer, c.answer);
  EXPECT_EQ(seen.title, "Zumel");
  EXPECT_EQ(seen.text, "Prima riga\nSeconda <riga>");
  // Plain text keeps "<riga>" literal; with automatic detection Qt could take such text for
  // markup.
  EXPECT_EQ(seen.format, Qt::PlainText);
  EXPECT_EQ(seen.icon, c.icon);
  EXPECT_EQ(seen.buttons, c.buttons);
  EXPECT_EQ(seen.defaultButton, c.defaultButton);
}

// Each clicked button differs from the default one, so the answer can't come from the default by
// accident. Escape gives Cancel where there is one, and OK when that is the sole button.
INSTANTIATE_TEST_SUITE_P(
    Cases, RealBox,
    ::testing::Values(
        RealCase{"YesNoClickNo", vbYesNo + vbQuestion, QMessageBox::Yes | QMessageBox::No,
                 QMessageBox::Yes, QMessageBox::Question, QMessageBox::No, vbNo},
        RealCase{"AbortRetryIgnoreClickIgnore", vbAbortRetryIgnore + vbCritical,
                 QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore, QMessageBox::Abort,
                 QMessageBox::Critical, QMessageBox::Ignore, vbIgnore},
        RealCase{"OkCancelDefault2ClickOk", vbOKCancel + vbExclamation + vbDefaultButton2,
                 QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel, QMessageBox::Warning,
                 QMessageBox::Ok, vbOK},
        RealCase{"YesNoCancelEscapeIsCancel", vbYesNoCancel + vbInformation,
                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes,
                 QMessageBox::Information, std::nullopt, vbCancel},
        RealCase{"OkOnlyEscapeIsOk", vbOKOnly, QMessageBox::Ok, QMessageBox::Ok,
                 QMessageBox::NoIcon, std::nullopt, vbOK}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The same timer technique as showAndAnswer, for an input dialog, run once accepted and once
// cancelled.
TEST(RealInputBox, GivesTheTypedTextOrNothing) {
  for (const bool accept : {true, false}) {
    SCOPED_TRACE(accept ? "accepted" : "cancelled");
    QString label, title, shownDefault;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
      if (!dialog) {
        // Rejecting any input dialog still open ends its loop; the empty label then fails the
        // checks below.
        for (QWidget* w : QApplication::topLevelWidgets())
          if (auto* d = qobject_cast<QInputDialog*>(w)) d->reject();
        return;
      }
      label = dialog->labelText();
      title = dialog->windowTitle();
      // Read before the next line overwrites it, as this is the only view of the default text.
      shownDefault = dialog->textValue();
      // Set in both runs, so the cancelled one proves that typed text is discarded.
      dialog->setTextValue("002");
      if (accept)
        dialog->accept();
      else
        dialog->reject();
    });
    bool ok = !accept;
    const QString result = Dialogs::inputBox("Codice\r\nditta", "", "001", &ok);
    EXPECT_EQ(label, "Codice\nditta");
    EXPECT_EQ(title, "Zumel");
    EXPECT_EQ(shownDefault, "001");
    EXPECT_EQ(ok, accept);
    // QString compares null and empty as equal, so this accepts either after a cancel.
    EXPECT_EQ(result, accept ? QString("002") : QString());
  }
}

TEST(Pointer, HourglassAndArrow) {
  // The override cursor belongs to the whole application, so one left by an earlier test would
  // spoil the checks that follow.
  ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
  restorePointer();  // nothing set: nothing happens
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

  // Qt stacks override cursors. Two calls here are undone by the single restorePointer() at the
  // end, so callers needn't pair them.
  setHourglass();
  setHourglass();  // long work sets it at every step
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);

  // A box in the middle of long work shows the arrow and gives the hourglass back.
  SeenBox seen;
  showAndAnswer([] { return Dialogs::msgBox("Attendere?", vbOKOnly); },
                [](QMessageBox* box) { box->button(QMessageBox::Ok)->click(); }, seen);
  ASSERT_TRUE(seen.found);
  EXPECT_EQ(seen.cursor, Qt::ArrowCursor);
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);

  // Leaving no cursor also shows that the box removed its temporary arrow.
  restorePointer();
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(Pointer, DoEventsRunsPendingEvents) {
  bool ran = false;
  // Queued on purpose: a direct call in the same thread would set `ran` at once, and the test
  // would pass without DoEvents() doing anything.
  QMetaObject::invokeMethod(
      qApp, [&] { ran = true; }, Qt::QueuedConnection);
  DoEvents();
  EXPECT_TRUE(ran);
}

}  // namespace
