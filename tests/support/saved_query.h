#pragma once
// The saved-query command of a list (core::QueryDB) played as a user does: `act` runs on the
// saved-query window once the command shows it, then the command goes on with what the
// window was left with. A window still open after `act` is a failure and is cancelled.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <functional>

#include "core/data/query.h"
#include "pickers/frmSQL.h"
#include "platform/db/datacontrol.h"

namespace testsupport {

inline void playSavedQueryCommand(platform::db::DataControl* list,
                                  const std::function<void(pickers::frmSQL*)>& act) {
  bool seen = false;
  std::function<void()> poll = [&] {
    auto* dlg = qobject_cast<pickers::frmSQL*>(QApplication::activeModalWidget());
    if (!dlg) {
      QTimer::singleShot(0, poll);
      return;
    }
    seen = true;
    act(dlg);
    if (dlg->isVisible()) {
      ADD_FAILURE() << "the window was left open";
      dlg->reject();
    }
  };
  QTimer::singleShot(0, poll);
  core::QueryDB(list);
  EXPECT_TRUE(seen) << "the window was not shown";
}

}  // namespace testsupport
