#include "core/windows/fit.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QRect>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

namespace core {

namespace {

const char* const kScrolled = "zumelScrolled";
const char* const kKeeping = "zumelKeepingOnScreen";
// The scrolled area and the widget that holds the controls: names of the toolkit's kind, which
// the windows' sweeps over their named controls pass by.
const QString kScrollName = QStringLiteral("qt_fit_scroll");
const QString kContentsName = QStringLiteral("qt_fit_contents");

// Whether the window's layout leaves the width to the window (a window that sets its width
// itself, narrow or wide, whatever its fields would ask).
bool widthOwnedByWindow(const QWidget* window) {
  return window->layout() && window->layout()->sizeConstraint() == QLayout::SetNoConstraint;
}

// The size the window asks for before it is fitted: the size it has (a window of its own
// that gave itself none gets the size Qt would give it), never less than its opening minimum.
QSize wantedSize(QWidget* window, const QSize& preferred) {
  if (window->isWindow() && !window->testAttribute(Qt::WA_Resized)) {
    window->adjustSize();
    window->setAttribute(Qt::WA_Resized, false);
  }
  QSize wanted = window->size();
  if (preferred.isValid()) wanted = wanted.expandedTo(preferred);
  return wanted.expandedTo(openingMinimum(window));
}

// Moves the window's controls (its layout and the controls placed by position) into a
// scrolled area that fills the window: the window can then be smaller than its controls.
void scrollContents(QWidget* window) {
  if (scrolledWindow(window)) return;
  auto* content = new QWidget;
  content->setObjectName(kContentsName);
  const QList<QWidget*> children = window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  if (QLayout* layout = window->layout()) content->setLayout(layout);
  for (QWidget* child : children) {
    if (child->isWindow() || child->parentWidget() != window) continue;
    const QPoint at = child->pos();
    // A control hidden by the window stays hidden; the others show with the window.
    const bool hidden = child->testAttribute(Qt::WA_WState_ExplicitShowHide) && child->isHidden();
    child->setParent(content);
    child->move(at);
    if (hidden)
      child->hide();
    else if (window->isVisible())
      child->show();
  }
  // Controls placed by position (no layout) need the room they stand in.
  if (!content->layout())
    content->setMinimumSize(content->childrenRect().bottomRight().x() + 1,
                            content->childrenRect().bottomRight().y() + 1);
  auto* area = new QScrollArea(window);
  area->setObjectName(kScrollName);
  area->setFrameShape(QFrame::NoFrame);
  area->setWidgetResizable(true);
  area->setWidget(content);
  // The field that takes the focus (by Tab, Enter or a click) is scrolled into sight.
  QObject::connect(qApp, &QApplication::focusChanged, area, [area](QWidget*, QWidget* now) {
    if (now && area->widget() && area->widget()->isAncestorOf(now)) area->ensureWidgetVisible(now);
  });
  auto* outer = new QVBoxLayout(window);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(area);
  // The window itself may now be smaller than its controls.
  window->setMinimumSize(0, 0);
  window->setProperty(kScrolled, true);
  if (window->isVisible()) area->show();
}

}  // namespace

QSize openingMinimum(const QWidget* window) {
  QSize floor = window->minimumSize();
  if (const QLayout* layout = window->layout()) {
    const QSize need = layout->totalMinimumSize();
    floor.setHeight(qMax(floor.height(), need.height()));
    if (!widthOwnedByWindow(window)) floor.setWidth(qMax(floor.width(), need.width()));
  } else if (window->sizeHint().isValid()) {
    floor = floor.expandedTo(window->sizeHint());
  }
  return floor;
}

bool scrolledWindow(const QWidget* window) { return window->property(kScrolled).toBool(); }

QWidget* contentsOf(QWidget* window) {
  if (!scrolledWindow(window)) return window;
  auto* area = window->findChild<QScrollArea*>(kScrollName, Qt::FindDirectChildrenOnly);
  return area && area->widget() ? area->widget() : window;
}

void fitInto(QWidget* frame, QWidget* window, const QRect& room, const QSize& preferred) {
  if (!frame || !window || room.isEmpty()) return;
  if (frame->isMinimized() || frame->isMaximized() || frame->isFullScreen()) return;
  // What the frame adds around the window (an MDI sub-window's title and borders, a window
  // manager's frame once it is known).
  QSize extra = frame == window ? frame->frameGeometry().size() - frame->size()
                                : frame->size() - window->size();
  extra = extra.expandedTo(QSize(0, 0));
  const QSize space = room.size() - extra;
  const QSize wanted = wantedSize(window, preferred);
  const QSize floor = openingMinimum(window);
  if (floor.width() > space.width() || floor.height() > space.height()) {
    // The minimum the window gave itself holds as far as the room goes.
    const QSize own = window->minimumSize();
    scrollContents(window);
    window->setMinimumSize(own.boundedTo(space));
  }
  QSize size = wanted.boundedTo(space);
  // Where the window fits at its placed position with no less than its floor, it keeps the
  // position and gives up size (a window placed to the right of another stays there).
  const QPoint placed = frame->pos();
  const int right = room.right() + 1 - placed.x() - extra.width();
  const int bottom = room.bottom() + 1 - placed.y() - extra.height();
  if (size.width() > right && floor.width() <= right) size.setWidth(right);
  if (size.height() > bottom && floor.height() <= bottom) size.setHeight(bottom);
  if (frame == window)
    window->resize(size);
  else
    frame->resize(size + extra);
  // Inside the room: the right and bottom edges first, so that the top left stays in it.
  const QSize outside = frame == window ? size + extra : frame->size();
  QPoint at = frame->pos();
  if (at.x() + outside.width() > room.right() + 1) at.setX(room.right() + 1 - outside.width());
  if (at.y() + outside.height() > room.bottom() + 1) at.setY(room.bottom() + 1 - outside.height());
  at.setX(qMax(at.x(), room.left()));
  at.setY(qMax(at.y(), room.top()));
  if (at != frame->pos()) frame->move(at);
}

namespace {
QRect screenRoom(const QWidget* window) {
  const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}
}  // namespace

void fitToScreen(QWidget* window) {
  if (!window || !window->isWindow()) return;
  // The frame the platform puts around the window is known once the window exists.
  if (!window->testAttribute(Qt::WA_WState_Created)) window->winId();
  fitInto(window, window, screenRoom(window), QSize());
}

void keepOnScreen(QWidget* window) {
  if (!window || !window->isWindow() || !window->isVisible()) return;
  if (window->isMinimized() || window->isMaximized() || window->isFullScreen()) return;
  // A window that enlarges itself again while it is being brought inside (a designed minimum
  // it keeps on each resize) keeps that size: the inner resizes are left alone.
  if (window->property(kKeeping).toBool()) return;
  const QRect room = screenRoom(window);
  if (room.isEmpty() || room.contains(window->frameGeometry())) return;
  window->setProperty(kKeeping, true);
  const QSize extra = (window->frameGeometry().size() - window->size()).expandedTo(QSize(0, 0));
  const QSize size = window->size().boundedTo(room.size() - extra);
  if (size != window->size()) window->resize(size);
  const QRect outside = window->frameGeometry();
  QPoint at = window->pos();
  at.setX(qMax(room.left(), qMin(at.x(), room.right() + 1 - outside.width())));
  at.setY(qMax(room.top(), qMin(at.y(), room.bottom() + 1 - outside.height())));
  if (at != window->pos()) window->move(at);
  window->setProperty(kKeeping, false);
}

}  // namespace core
