/*
 * A tab widget that filters its own tab bar's events to report a mouse press, and the tab under
 * it, to handlers first.
 */
#include "platform/ui/sstab.h"

#include <QMouseEvent>
#include <QTabBar>

#include "platform/ui/controls.h"

namespace platform::ui {

SSTab::SSTab(QWidget* parent, const QString& name) : QTabWidget(parent) {
  setObjectName(name);
  tabBar()->installEventFilter(this);
}

QString SSTab::Tag() const { return platform::ui::Tag(this); }
void SSTab::setTag(const QString& tag) { SetTag(this, tag); }

bool SSTab::eventFilter(QObject* watched, QEvent* event) {
  if (watched == tabBar() && event->type() == QEvent::MouseButtonPress) {
    auto* me = static_cast<QMouseEvent*>(event);
    Q_EMIT tabMouseDown(tabBar()->tabAt(me->position().toPoint()), me->button());
  }
  // The press is passed on, so a tab no handler disabled still opens.
  return QTabWidget::eventFilter(watched, event);
}

}  // namespace platform::ui
