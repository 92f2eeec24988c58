#pragma once
// Plays a modal window the way a user does: `act` runs on the window of type T once its
// modal show has started (the caller then enters the show). A window of another type, or
// none, is a failure; a window still open after `act` is a failure and is cancelled (T's
// cancel()), so that the test goes on.
//
//   testsupport::whenModalShown<pickers::frmSeekXXX>([](pickers::frmSeekXXX& p) { ... });
//   pickers::SeekXXXRs(...);

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <functional>

namespace testsupport {

// A launcher that lets pending events run before its show is given `passes` more turns of the
// event loop to show the window.
template <class T>
void whenModalShown(std::function<void(T&)> act, int passes = 0) {
  QTimer::singleShot(0, [act, passes] {
    auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
    if (!w && passes > 0) return whenModalShown<T>(act, passes - 1);
    if (!w) {
      ADD_FAILURE() << "no modal window shown";
      return;
    }
    act(*w);
    QPointer<T> still(w);
    QTimer::singleShot(0, [still] {
      if (still && still->isVisible()) {
        ADD_FAILURE() << "the modal window stayed open";
        still->cancel();
      }
    });
  });
}

}  // namespace testsupport
