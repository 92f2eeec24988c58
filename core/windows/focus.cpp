/*
 * Runs handlers for focus changes and mouse releases through event filters attached to the
 * controls themselves. The registration functions collect focus handlers in one FocusWatch per
 * control, whose filter uses the event's reason and held_ to decide whether a list runs.
 * QuietFocus and endFocusHandlers reach those filters only through a counter kept as a dynamic
 * property on the window, read as the focus moves.
 */
#include "core/windows/focus.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <vector>

#include "platform/ui/controls.h"

namespace core {

namespace {

const char* const kQuiet = "zumelQuietFocus";

// True while a QuietFocus scope lives on the control's window (or on the control).
bool quiet(const QWidget* control) {
  // Climbs to the nearest window and no further, so a quiet main window does not silence a dialog
  // that has it as parent.
  for (const QWidget* w = control; w; w = w->parentWidget()) {
    if (w->property(kQuiet).toInt() > 0) return true;
    if (w->isWindow()) break;
  }
  return false;
}

// The focus handlers of one control. The control owns it.
class FocusWatch : public QObject {
 public:
  explicit FocusWatch(QWidget* control) : QObject(control), control_(control) {
    control->installEventFilter(this);
  }

  // Reuses the watch found among the control's children, so that several registrations share one
  // filter and one held_. The class declares no Q_OBJECT, hence the dynamic_cast.
  static FocusWatch* of(QWidget* control) {
    for (QObject* child : control->children())
      if (auto* w = dynamic_cast<FocusWatch*>(child)) return w;
    return new FocusWatch(control);
  }

  struct Handler {
    std::function<void()> run;
    FocusRun when = FocusRun::Now;
  };
  std::vector<Handler> lost;
  std::vector<Handler> got;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != control_) return false;
    if (event->type() == QEvent::FocusOut) {
      const Qt::FocusReason r = static_cast<QFocusEvent*>(event)->reason();
      if (r == Qt::PopupFocusReason || r == Qt::ActiveWindowFocusReason) {
        // Something over the window has the focus for a while: it comes back here.
        held_ = true;
        return false;
      }
      held_ = false;
      if (!quiet(control_)) runAll(lost);
    } else if (event->type() == QEvent::FocusIn) {
      const Qt::FocusReason r = static_cast<QFocusEvent*>(event)->reason();
      // An activation without an earlier hold, as when the window first opens, is no return and
      // runs the got handlers.
      const bool back = r == Qt::PopupFocusReason || (r == Qt::ActiveWindowFocusReason && held_);
      held_ = false;
      if (!back && !quiet(control_)) runAll(got);
    }
    return false;
  }

 private:
  void runAll(const std::vector<Handler>& handlers) {
    for (const Handler& h : handlers) {
      // These run inside the filter, before the control itself receives the event.
      if (h.when == FocusRun::Now) {
        h.run();
      } else {
        // The control is the context: a window gone meanwhile runs nothing.
        QTimer::singleShot(0, control_, h.run);
      }
    }
  }

  QWidget* control_;
  bool held_ = false;
};

// The mouse-up handler of one control.
class MouseUpWatch : public QObject {
 public:
  MouseUpWatch(QWidget* control, std::function<void(int, int)> handler)
      : QObject(control), handler_(std::move(handler)) {
    control->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == parent() && event->type() == QEvent::MouseButtonRelease) {
      const auto* me = static_cast<QMouseEvent*>(event);
      handler_(platform::ui::MouseButton(me), platform::ui::MouseShift(me));
    }
    return false;
  }

 private:
  std::function<void(int, int)> handler_;
};

}  // namespace

void onLostFocus(QWidget* control, std::function<void()> handler, FocusRun run) {
  if (!control || !handler) return;
  FocusWatch::of(control)->lost.push_back({std::move(handler), run});
}

void onGotFocus(QWidget* control, std::function<void()> handler, FocusRun run) {
  if (!control || !handler) return;
  FocusWatch::of(control)->got.push_back({std::move(handler), run});
}

void endFocusHandlers(QWidget* window) {
  // Raised here and not lowered again, so it outlasts open scopes: 1 from a QuietFocus plus 1
  // makes 2, and the end of that scope leaves 1, still quiet.
  if (window) window->setProperty(kQuiet, window->property(kQuiet).toInt() + 1);
}

QuietFocus::QuietFocus(QWidget* window) : window_(window) {
  if (window_) window_->setProperty(kQuiet, window_->property(kQuiet).toInt() + 1);
}

QuietFocus::~QuietFocus() {
  // The window must still exist here, as window_ is a plain pointer.
  if (window_) window_->setProperty(kQuiet, window_->property(kQuiet).toInt() - 1);
}

void onMouseUp(QWidget* control, std::function<void(int button, int shift)> handler) {
  if (!control || !handler) return;
  // The control owns the watch; a second registration adds a second one, and both run.
  new MouseUpWatch(control, std::move(handler));
}

}  // namespace core
