#include "platform/ui/shown.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QTabBar>
#include <QVariant>
#include <QWidget>

namespace platform::ui {

namespace {

const QLatin1String kMarker("@/");
// The designed caption of a window whose title is shown without the marker.
const char* const kDesignedCaption = "zumelDesignedCaption";

bool marked(const QString& text) { return text.contains(kMarker); }

// The texts a widget shows of its own, freed of the marker. Only the classes whose texts are
// captions: the contents of text boxes, lists and grids are the user's data.
void clean(QWidget* w) {
  if (auto* l = qobject_cast<QLabel*>(w)) {
    if (marked(l->text())) l->setText(ShownText(l->text()));
  } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    if (marked(b->text())) b->setText(ShownText(b->text()));
  } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
    if (marked(g->title())) g->setTitle(ShownText(g->title()));
  } else if (auto* t = qobject_cast<QTabBar*>(w)) {
    for (int i = 0; i < t->count(); ++i)
      if (marked(t->tabText(i))) t->setTabText(i, ShownText(t->tabText(i)));
  }
  if (marked(w->toolTip())) w->setToolTip(ShownText(w->toolTip()));
}

// Sees every widget's events: a title or tooltip as it is set; a caption when its window is
// first shown (every widget of it is polished then, those of hidden tab pages too), when its
// widget is shown or painted, and when a new text asks the widget's parent for a new layout (labels
// and buttons send no event of their own when their text changes).
class MarkerGuard : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    switch (event->type()) {
      case QEvent::WindowTitleChange:
        if (const QString title = w->windowTitle(); marked(title)) {
          w->setProperty(kDesignedCaption, title);
          w->setWindowTitle(ShownText(title));
        }
        break;
      case QEvent::ToolTipChange:
        if (marked(w->toolTip())) w->setToolTip(ShownText(w->toolTip()));
        break;
      case QEvent::Polish:
      case QEvent::Show:
      case QEvent::Paint:
        clean(w);
        break;
      case QEvent::LayoutRequest:
        for (QObject* child : w->children())
          if (child->isWidgetType()) clean(static_cast<QWidget*>(child));
        break;
      default:
        break;
    }
    return false;
  }
};

}  // namespace

QString ShownText(const QString& text) {
  if (!marked(text)) return text;
  return QString(text).remove(kMarker);
}

QString Caption(const QWidget* window) {
  if (!window) return QString();
  const QString title = window->windowTitle();
  const QVariant designed = window->property(kDesignedCaption);
  if (designed.isValid() && ShownText(designed.toString()) == title) return designed.toString();
  return title;
}

void KeepMarkerOffScreen() {
  static QPointer<MarkerGuard> guard;
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || guard) return;
  guard = new MarkerGuard(app);
  app->installEventFilter(guard);
}

}  // namespace platform::ui
