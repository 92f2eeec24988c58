// The designed-window kit: the focus rule for boxes and pop-ups over a window, the program's
// own focus moves, mouse-up arguments, unload-once, the range rules of number boxes and the
// handler boundary of connectProcedure.

#include "core/windows/designedwindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <cctype>
#include <ostream>
#include <stdexcept>
#include <vector>

#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/windows/focus.h"
#include "platform/ui/dialogs.h"

namespace {

namespace ui = platform::ui;

// A case's readable name as a test name: its letters and digits.
auto caseName = [](const auto& info) {
  // GoogleTest takes letters, digits and underscores in a test name, so blanks and punctuation are
  // dropped. Two cases whose names differ only in those would clash.
  std::string n;
  for (const char* p = info.param.name; *p; ++p)
    if (std::isalnum(static_cast<unsigned char>(*p))) n += *p;
  return n;
};

// ---- Focus rule -----------------------------------------------------------------------------

struct FocusStep {
  QEvent::Type type;
  Qt::FocusReason reason;
};

// A sequence of focus events sent to one box, with the number of handler runs expected after the
// last of them.
struct FocusCase {
  const char* name;
  std::vector<FocusStep> steps;
  int lost;  // lost-focus handlers run
  int got;   // got-focus handlers run
};

constexpr auto Out = QEvent::FocusOut;
constexpr auto In = QEvent::FocusIn;

// Losing the focus to a message box or a pop-up list is no change of control, so neither handler
// runs on the way out or back. The reason of the return is not enough to decide: an activation
// with no such loss before it, as at first opening or after leaving by Backtab, does run the
// got-focus handler.
const FocusCase kFocusCases[] = {
    {"another control takes the focus",
     {{Out, Qt::TabFocusReason}, {In, Qt::MouseFocusReason}},
     1,
     1},
    {"a box over the window and back",
     {{Out, Qt::ActiveWindowFocusReason}, {In, Qt::ActiveWindowFocusReason}},
     0,
     0},
    {"a pop-up list and back", {{Out, Qt::PopupFocusReason}, {In, Qt::PopupFocusReason}}, 0, 0},
    {"the window's first activation", {{In, Qt::ActiveWindowFocusReason}}, 0, 1},
    {"a box, back, then left for another control",
     {{Out, Qt::ActiveWindowFocusReason},
      {In, Qt::ActiveWindowFocusReason},
      {Out, Qt::BacktabFocusReason},
      {In, Qt::ActiveWindowFocusReason}},
     1,
     1},
    {"the program moves the focus",
     {{Out, Qt::OtherFocusReason}, {In, Qt::OtherFocusReason}},
     1,
     1},
};

void PrintTo(const FocusCase& c, std::ostream* os) { *os << c.name; }

class FocusRuleTest : public ::testing::TestWithParam<FocusCase> {};

// The events are sent straight to the box, so the test depends on neither a real focus nor an
// active window. The got-focus handler is asked to run at once, because no event loop turns before
// the counts are checked.
TEST_P(FocusRuleTest, HandlersRunForFocusChangesInsideTheProgramOnly) {
  const FocusCase& c = GetParam();
  QWidget window;
  auto* box = new QLineEdit(&window);
  int lost = 0;
  int got = 0;
  core::onLostFocus(box, [&] { ++lost; });
  core::onGotFocus(
      box, [&] { ++got; }, core::FocusRun::Now);
  for (const FocusStep& s : c.steps) {
    QFocusEvent e(s.type, s.reason);
    QApplication::sendEvent(box, &e);
  }
  EXPECT_EQ(lost, c.lost);
  EXPECT_EQ(got, c.got);
}

INSTANTIATE_TEST_SUITE_P(Cases, FocusRuleTest, ::testing::ValuesIn(kFocusCases), caseName);

// An AfterMove handler waits for the event loop, so that it finds the focus already settled. The
// wait carries a risk the second half covers: the window may be deleted in between, and the
// waiting call must then be dropped.
TEST(FocusHandlers, AfterMoveRunsOnceTheEventIsDoneAndNotForAWindowGone) {
  // On the heap because the test deletes it halfway; the box goes with it as its child.
  auto* window = new QWidget;
  auto* box = new QLineEdit(window);
  int lost = 0;
  core::onLostFocus(
      box, [&] { ++lost; }, core::FocusRun::AfterMove);
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(box, &out);
  EXPECT_EQ(lost, 0) << "ran while the focus was still moving";
  QApplication::processEvents();
  EXPECT_EQ(lost, 1);

  QApplication::sendEvent(box, &out);
  delete window;
  QApplication::processEvents();
  EXPECT_EQ(lost, 1) << "ran for a window that is gone";
}

// The quiet scope names the window, yet it also covers a box that sits deeper, inside a frame.
TEST(FocusHandlers, TheProgramsOwnMovesInAQuietScopeRunNothingAndScopesNest) {
  QWidget window;
  auto* frame = new QWidget(&window);
  auto* box = new QLineEdit(frame);
  int lost = 0;
  core::onLostFocus(box, [&] { ++lost; });
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  {
    const core::QuietFocus outer(&window);
    {
      const core::QuietFocus inner(&window);
      QApplication::sendEvent(box, &out);
    }
    // The inner scope has ended but the outer one still holds, so quiet must be counted and not
    // just switched off by the first scope to end.
    QApplication::sendEvent(box, &out);
  }
  EXPECT_EQ(lost, 0);
  QApplication::sendEvent(box, &out);
  EXPECT_EQ(lost, 1) << "the scope outlived itself";
}

struct MouseCase {
  Qt::MouseButton button;
  Qt::KeyboardModifiers modifiers;
  int designedButton;
  int designedShift;
};

// Buttons come out as 1 for left, 2 for right and 4 for middle. The shift value adds up the keys
// held: Shift is 1, Ctrl and Alt together are 6.
TEST(MouseHandlers, MouseUpGivesTheDesignedButtonAndShift) {
  const MouseCase cases[] = {{Qt::LeftButton, Qt::NoModifier, 1, 0},
                             {Qt::RightButton, Qt::ShiftModifier, 2, 1},
                             {Qt::MiddleButton, Qt::ControlModifier | Qt::AltModifier, 4, 6}};
  QWidget control;
  std::vector<std::pair<int, int>> seen;
  core::onMouseUp(&control, [&](int button, int shift) { seen.emplace_back(button, shift); });
  for (const MouseCase& c : cases) {
    // The press is sent so that a handler wrongly run on it would add an entry and break the count
    // checked below.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), c.button, c.button,
                      c.modifiers);
    QApplication::sendEvent(&control, &press);
    // At release the button is no longer among those held, hence NoButton; the handler has to take
    // it from the event's own button.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), c.button,
                        Qt::NoButton, c.modifiers);
    QApplication::sendEvent(&control, &release);
  }
  ASSERT_EQ(seen.size(), std::size(cases)) << "a press counted as mouse-up";
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].first, cases[i].designedButton) << i;
    EXPECT_EQ(seen[i].second, cases[i].designedShift) << i;
  }
}

// ---- Designed window ------------------------------------------------------------------------

class CountingWindow : public core::DesignedWindow {
 public:
  int unloads = 0;
  using core::DesignedWindow::Uscita;

 protected:
  // Stands in for a window's own unload work and counts how often the base class calls it.
  void unload() override { ++unloads; }
};

// A window can be unloaded by Form_Unload(), by closing it or by "Uscita", in any order, and its
// unload work must run a single time.
TEST(DesignedWindow, UnloadRunsOnceWhicheverComesFirst) {
  CountingWindow w;
  w.show();
  EXPECT_FALSE(w.unloaded());
  w.Form_Unload();
  EXPECT_TRUE(w.unloaded());
  w.close();
  // Shown again so that "Uscita" has a visible window to close: with the unload already done, it
  // must still hide the window.
  w.show();
  w.Uscita();
  EXPECT_EQ(w.unloads, 1);
  EXPECT_FALSE(w.isVisible()) << "\"Uscita\" left the window open";

  CountingWindow closed;
  closed.show();
  closed.close();
  closed.Form_Unload();
  EXPECT_EQ(closed.unloads, 1);
}

// A window with focus handlers on two of its boxes. A designed window's handlers use its
// members, which have ended by the time its controls are destroyed.
class FocusedWindow : public core::DesignedWindow {
 public:
  // The handlers hold a pointer to the list, not to the window, so a call made during destruction
  // is recorded without reading ended members.
  explicit FocusedWindow(std::vector<QString>* seen) {
    first = new QLineEdit(this);
    // Gives the focus somewhere to go when the first box is destroyed, so that both kinds of
    // handler could be set off.
    auto* second = new QLineEdit(this);
    core::onLostFocus(first, [seen] { seen->push_back(QStringLiteral("lost")); });
    core::onGotFocus(
        second, [seen] { seen->push_back(QStringLiteral("got")); }, core::FocusRun::Now);
  }
  QLineEdit* first;
};

TEST(DesignedWindow, ItsControlsRunNoFocusHandlerWhileTheyAreDestroyedAfterIt) {
  std::vector<QString> seen;
  auto* w = new FocusedWindow(&seen);
  // Active with the focus in a box and never shown, as a window driven by a script: nothing
  // takes the focus away before its controls are destroyed.
  QApplication::setActiveWindow(w);
  w->first->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  // Without the focus really in the box, its destruction would raise no focus event and the test
  // would prove nothing.
  ASSERT_TRUE(w->first->hasFocus());
  // Drops what the setup itself recorded, leaving only calls made during the delete.
  seen.clear();
  delete w;
  EXPECT_TRUE(seen.empty()) << seen.front().toStdString();
}

// ---- Range rules ----------------------------------------------------------------------------

struct RangeCase {
  const char* name;
  core::RangeRule rule;
  const char* text;
  std::optional<int> value;  // written back; none: the box stays
  bool message;
};

// A value below 2 becomes the fallback without a word, while one above 6 does so with the message.
const core::RangeRule kQuietBelow{.low = 2, .high = 6, .fallback = 2, .quietBelow = true};
// Accepts 61 and 62 besides the range 1 to 6; they are single values, so 63 is refused like any
// other.
const core::RangeRule kFurther{.low = 1, .high = 6, .fallback = 2, .further = {61, 62}};
// Writes back only to mend: a good or empty text leaves the box exactly as typed.
const core::RangeRule kOnlyOut{.low = 0, .high = 2, .fallback = 0, .onlyOutOfRange = true};

// The same input can end differently by rule: an empty box becomes 2 under the first rule and
// stays empty under the last. Only the leading number counts, with blanks before it skipped, so "
// 4" gives 4 and "5x" gives 5.
const RangeCase kRangeCases[] = {
    {"a good value is written back as a number", kQuietBelow, " 4", 4, false},
    {"an empty box takes the fallback quietly", kQuietBelow, "  ", 2, false},
    {"below the range quietly", kQuietBelow, "1", 2, false},
    {"above the range with the message", kQuietBelow, "9", 2, true},
    {"below the range with the message", kFurther, "0", 2, true},
    {"a further value is taken", kFurther, "61", 61, false},
    {"a value next to a further one is refused", kFurther, "63", 2, true},
    {"leading digits only", kFurther, "5x", 5, false},
    {"only out of range: a good value stays", kOnlyOut, "1", std::nullopt, false},
    {"only out of range: an empty box stays", kOnlyOut, "", std::nullopt, false},
    {"only out of range: mended with the message", kOnlyOut, "3", 0, true},
};

void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }

class RangeRuleTest : public ::testing::TestWithParam<RangeCase> {};

// checkRange() touches no box and shows no message; it returns what to write and whether to warn.
// An empty optional equals only an empty one, so a needless write-back fails the case.
TEST_P(RangeRuleTest, ValueAndMessage) {
  const RangeCase& c = GetParam();
  const core::RangeOutcome o = core::checkRange(c.rule, QString::fromUtf8(c.text));
  EXPECT_EQ(o.value, c.value);
  EXPECT_EQ(o.outOfRange, c.message);
}

INSTANTIATE_TEST_SUITE_P(Cases, RangeRuleTest, ::testing::ValuesIn(kRangeCases), caseName);

// ---- Handler boundary -----------------------------------------------------------------------

class ProcedureBoundary : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::Dialogs::startScript();
    ui::Dialogs::clearShown();
  }
  void TearDown() override { ui::Dialogs::stopScript(); }
};

// Qt does not support exceptions that leave a slot, so the error must end inside the connection.
// The first click shows that a handler without an error opens no box. The expected text is built
// with errorBoxText(), which keeps the layout of the box out of this test.
TEST_F(ProcedureBoundary, AHandlerErrorShowsTheBoxWithItsSectionAndStaysInside) {
  QWidget window;
  auto* button = new QPushButton(&window);
  int clicks = 0;
  core::connectProcedure(button, &QPushButton::clicked, &window, QStringLiteral("Sect. Test()"),
                         [&](bool) {
                           if (++clicks == 2) throw core::RuntimeError(53, "File not found: X");
                         });
  button->click();
  EXPECT_TRUE(ui::Dialogs::shown().empty());
  EXPECT_NO_THROW(button->click());
  ASSERT_EQ(ui::Dialogs::shown().size(), 1u);
  EXPECT_EQ(ui::Dialogs::shown()[0].text,
            core::errorBoxText(core::ErrObject::from(core::RuntimeError(53, "File not found: X")),
                               QStringLiteral("Sect. Test()")));
  EXPECT_EQ(clicks, 2);
}

// The section is taken by reference and read when the error is reported. A procedure can thus
// update it from step to step, and the box names the step that failed, here Saving and not
// Starting. A plain std::runtime_error is reported just like the program's own error type.
TEST_F(ProcedureBoundary, TheSectionIsReadWhenTheErrorIsReported) {
  QString section = QStringLiteral("Sect. Step() - [Starting ...]");
  core::runProcedure(section, [&] {
    section = QStringLiteral("Sect. Step() - [Saving ...]");
    throw std::runtime_error("failed");
  });
  ASSERT_EQ(ui::Dialogs::shown().size(), 1u);
  EXPECT_TRUE(ui::Dialogs::shown()[0].text.endsWith("Saving ...]"))
      << ui::Dialogs::shown()[0].text.toStdString();
}

}  // namespace
