#pragma once
// The modal show of a record window its caller created: the window prepares itself (false:
// nothing to show), is shown modally and is unloaded afterwards; an error goes to the common
// error box.

#include <QDialog>
#include <functional>

#include "core/text/errbox.h"
#include "platform/ui/dialogs.h"

namespace parties {

// With `hourglass` the pointer is the hourglass while the window prepares itself.
inline void showPrepared(QDialog& w, bool hourglass, const std::function<bool()>& prepare) {
  core::ErrObject err;
  try {
    if (hourglass) platform::ui::setHourglass();
    const bool show = prepare();
    if (hourglass) platform::ui::restorePointer();
    if (show) w.exec();
  } catch (const std::exception& e) {
    err = core::ErrObject::from(e);
  }
  if (hourglass) platform::ui::restorePointer();
  core::MsgErrore(err);
  w.close();
}

}  // namespace parties
