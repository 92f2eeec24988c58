#pragma once
// Plays a modal window of class `Window` while `open` shows it: `play` runs once the window is
// the active modal one, and the window is rejected afterwards when `play` left it open.
// Returns whether the window was seen.

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>

namespace officetest {

template <class Window>
bool playModal(const std::function<void()>& open, const std::function<void(Window&)>& play) {
  bool seen = false;
  QTimer timer;
  timer.setInterval(0);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    auto* w = qobject_cast<Window*>(QApplication::activeModalWidget());
    if (!w) return;
    timer.stop();
    seen = true;
    play(*w);
    if (w->isVisible()) w->reject();
  });
  timer.start();
  open();
  return seen;
}

}  // namespace officetest
