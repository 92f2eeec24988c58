#pragma once
// Plays the two-field range dialog (frmSeekX1) of the "Scarica" tools the way a user does.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <functional>

#include "pickers/frmSeekX1.h"
#include "platform/ui/maskedbox.h"
#include "tests/support/widgets.h"

namespace testsupport {

// Runs `act` on the dialog once its modal show has started; a dialog still shown afterwards
// is cancelled.
inline void whenDialogShown(const std::function<void(pickers::frmSeekX1&)>& act, int passes = 20) {
  QTimer::singleShot(0, [act, passes] {
    auto* d = qobject_cast<pickers::frmSeekX1*>(QApplication::activeModalWidget());
    if (!d) {
      if (passes > 0)
        whenDialogShown(act, passes - 1);
      else
        ADD_FAILURE() << "no two-field dialog shown";
      return;
    }
    act(*d);
    QPointer<pickers::frmSeekX1> still(d);
    QTimer::singleShot(0, [still] {
      if (still && still->isVisible()) {
        ADD_FAILURE() << "the dialog stayed open";
        still->Uscita_Click();
      }
    });
  });
}

// The range a user types: the first number, left (the second is proposed), then the second.
inline void typeRange(pickers::frmSeekX1& d, const QString& first, const QString& second) {
  testsupport::type(d.MaskEdBox1, first);
  testsupport::leave(d.MaskEdBox1);
  if (!second.isEmpty()) testsupport::type(d.MaskEdBox2, second);
}

}  // namespace testsupport
