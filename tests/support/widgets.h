#pragma once
// Real widgets driven as a user drives them: a control found by its designed name, text typed
// key by key, buttons, tools and actions clicked, and the event loop let run until the work a
// click or a key queued is done.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QString>
#include <QStringList>
#include <QTest>

#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/toolbands.h"
#include "platform/ui/twips.h"

namespace testsupport {

// Runs what the event loop has queued: posted events, zero-time timers, queued calls, and the
// deferred deletes of closed windows and finished editors (which the loop of a test, unlike
// the program's own, never reaches by itself).
inline void settle() {
  for (int i = 0; i < 4; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// A window's designed size (twips) in pixels as it opens on the test's screen: a window of
// its own is never larger than the screen's available area, less its frame.
inline QSize sizeOnScreen(const QWidget* window, double widthTwips, double heightTwips) {
  const QSize designed(platform::ui::TwipsToPixelsX(widthTwips, window),
                       platform::ui::TwipsToPixelsY(heightTwips, window));
  const QScreen* screen = window->screen();
  if (!screen || !window->isWindow()) return designed;
  const QSize frame = window->frameGeometry().size() - window->size();
  return designed.boundedTo(screen->availableGeometry().size() - frame);
}
inline int widthOnScreen(const QWidget* window, double twips) {
  return sizeOnScreen(window, twips, 0).width();
}
inline int heightOnScreen(const QWidget* window, double twips) {
  return sizeOnScreen(window, 0, twips).height();
}

// Closes a window as the user does and runs the deferred deletes. In the program a window
// stands in a frame of the main window's MDI area that goes with it; a test's window without
// a main window is a top-level dialog that its close only hides, so it is deleted here once
// it has closed (a window that refused to close stays).
inline void closeAndDelete(QWidget* window) {
  QPointer<QWidget> w(window);
  if (!w) return;
  w->close();
  settle();
  if (w && !w->isVisible()) delete w.data();
  settle();
}

// The control of type T named `name` (its designed name) under `parent`. A missing control
// fails the test with its name, instead of a crash at its first use.
template <typename T = QWidget>
T* child(const QObject* parent, const QString& name) {
  T* found = parent ? parent->findChild<T*>(name) : nullptr;
  if (!found)
    ADD_FAILURE() << "no " << T::staticMetaObject.className() << " named \"" << name.toStdString()
                  << "\" under "
                  << (parent ? parent->objectName().toStdString() : std::string("(none)"));
  return found;
}

// Replaces the text of a box as a user does: all of it selected and deleted, then the new text
// keyed in. A character beyond ASCII (the typographic apostrophe, an accented letter) comes as
// a key event carrying its text, as a keyboard layout or an input method delivers it. The
// focus stays where it is: moving it would run the leaving handler of another box.
inline void type(QLineEdit* box, const QString& text) {
  ASSERT_NE(box, nullptr);
  box->selectAll();
  QTest::keyClick(box, Qt::Key_Backspace);
  for (const QChar ch : text) {
    if (ch.unicode() < 0x80)
      QTest::keyClick(box, ch.toLatin1());
    else
      QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(ch), Qt::NoModifier);
  }
}

// The same, with the focus given to the box first, as a user who clicks into it: the box that
// had the focus is left and its leaving handler runs.
inline void focusAndType(QLineEdit* box, const QString& text) {
  ASSERT_NE(box, nullptr);
  box->setFocus();
  type(box, text);
}

// The box loses the focus as when the user moves on (Tab), and its leaving handler runs; the
// focus itself is not moved, so no other box's handler runs.
inline void leave(QWidget* box) {
  ASSERT_NE(box, nullptr);
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QCoreApplication::sendEvent(box, &out);
}

// A left click in the middle of a widget.
inline void click(QWidget* widget) {
  ASSERT_NE(widget, nullptr);
  // A control in a scrolled part of a window is first scrolled into sight, as the user does.
  for (QWidget* p = widget->parentWidget(); p; p = p->parentWidget())
    if (auto* area = qobject_cast<QScrollArea*>(p)) area->ensureWidgetVisible(widget);
  // A check box or option wider than its box and text is clicked on them, where a click
  // takes, not in the empty room its layout gave it.
  if (qobject_cast<QCheckBox*>(widget) || qobject_cast<QRadioButton*>(widget)) {
    const int x = qMin(widget->width(), widget->sizeHint().width()) / 2;
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(x, widget->height() / 2));
    return;
  }
  QTest::mouseClick(widget, Qt::LeftButton);
}
// A tool clicked as a user does: the button of a tool-bar or status tool, the menu item of a
// menu tool.
inline void click(platform::ui::Tool* tool) {
  ASSERT_NE(tool, nullptr);
  if (auto* button = qobject_cast<QAbstractButton*>(tool->widget()))
    QTest::mouseClick(button, Qt::LeftButton);
  else
    tool->click();
}
// The entry of a list box shown as `text` (or, with Qt::MatchStartsWith, beginning with it)
// taken in its open list, as a user does: Alt+Down opens the list, the arrows walk it, Enter
// takes the entry.
inline void chooseShown(QComboBox* list, const QString& text,
                        Qt::MatchFlags match = Qt::MatchExactly | Qt::MatchCaseSensitive) {
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->isEnabled()) << list->objectName().toStdString();
  const int at = list->findText(text, match);
  ASSERT_GE(at, 0) << "no entry \"" << text.toStdString() << "\" in "
                   << list->objectName().toStdString();
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Down, Qt::AltModifier);
  settle();
  QAbstractItemView* view = list->view();
  ASSERT_TRUE(view->isVisible());
  QTest::keyClick(view, Qt::Key_Home);
  for (int i = 0; i < at; ++i) QTest::keyClick(view, Qt::Key_Down);
  QTest::keyClick(view, Qt::Key_Return);
  settle();
  ASSERT_EQ(list->currentIndex(), at);
}
// The same in a combo tool of a tool band.
inline void chooseShown(platform::ui::Tool* tool, const QString& text) {
  ASSERT_NE(tool, nullptr);
  chooseShown(qobject_cast<QComboBox*>(tool->widget()), text);
}
// A command of a plain tool bar or menu.
inline void click(QAction* action) {
  ASSERT_NE(action, nullptr);
  action->trigger();
}

// The texts of the boxes shown since the script's last clearShown(), in order.
inline QStringList boxTexts() {
  QStringList out;
  for (const auto& b : platform::ui::Dialogs::shown()) out << b.text;
  return out;
}

// Opens a grid cell's editor with F2 (null when none opens).
inline QLineEdit* openCellEditor(platform::ui::DataGrid* grid, int row, int col) {
  grid->setFocus();
  grid->setCurrentIndex(grid->model()->index(row, col));
  QTest::keyClick(grid, Qt::Key_F2);
  return qobject_cast<QLineEdit*>(grid->indexWidget(grid->model()->index(row, col)));
}

// Opens a grid cell's editor with F2, types over its text and confirms with Enter. The commit
// runs through a queued call and the editor goes with a deferred delete: both are done when
// this returns.
inline void typeIntoCell(platform::ui::DataGrid* grid, int row, int col, const QString& text) {
  ASSERT_NE(grid, nullptr);
  QLineEdit* editor = openCellEditor(grid, row, col);
  ASSERT_NE(editor, nullptr) << "no editor on " << row << ", " << col;
  editor->selectAll();
  QTest::keyClicks(editor, text);
  QTest::keyClick(editor, Qt::Key_Return);
  settle();
}

// Empties a grid cell as a user does: its editor opened, its text deleted, Enter.
inline void clearCell(platform::ui::DataGrid* grid, int row, int col) {
  ASSERT_NE(grid, nullptr);
  QLineEdit* editor = openCellEditor(grid, row, col);
  ASSERT_NE(editor, nullptr) << "no editor on " << row << ", " << col;
  editor->selectAll();
  QTest::keyClick(editor, Qt::Key_Delete);
  QTest::keyClick(editor, Qt::Key_Return);
  settle();
}

}  // namespace testsupport
