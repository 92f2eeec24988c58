#pragma once
// The focus and mouse events of a designed window's controls, without an event filter of the
// window's own.
//
// The rule for boxes and pop-ups shown over the window: a control loses the focus only when
// the focus goes to another control of the program. A message box, an input box, a pop-up
// list or another window taking the activation for a while does not make it lose the focus,
// and when the activation comes back to it that is no new got focus either. The first
// activation of a window (the focus coming to the control it was given before the window
// showed) counts as got focus.

#include <QString>
#include <functional>

class QWidget;

namespace core {

// When a focus handler runs: at once, while the focus moves (a check that must hold before
// the next control has the focus), or once the focus has moved (a handler that may move it
// again).
enum class FocusRun { Now, AfterMove };

// Runs `handler` when `control` loses the focus by the rule above.
void onLostFocus(QWidget* control, std::function<void()> handler, FocusRun run = FocusRun::Now);
// Runs `handler` when `control` gets the focus by the rule above.
void onGotFocus(QWidget* control, std::function<void()> handler,
                FocusRun run = FocusRun::AfterMove);

// For the life of a scope, focus moves inside `window` are the program's own: its controls'
// focus handlers do not run (the window moves the focus while it sets itself up). Scopes on
// the same window nest.
class QuietFocus {
 public:
  explicit QuietFocus(QWidget* window);
  ~QuietFocus();
  QuietFocus(const QuietFocus&) = delete;
  QuietFocus& operator=(const QuietFocus&) = delete;

 private:
  QWidget* window_;
};

// From now on no focus handler of the controls of `window` runs: the window is going away,
// and its controls lose the focus while they are destroyed, after the window's own members
// (which the handlers use) have ended.
void endFocusHandlers(QWidget* window);

// Runs `handler` with the designed button and shift arguments (platform::ui::MouseButton,
// MouseShift) when a mouse button is released over `control`.
void onMouseUp(QWidget* control, std::function<void(int button, int shift)> handler);

}  // namespace core
