#pragma once
// One write of the activity reports window made as one transaction on the company's
// CONTRATTI catalog: what `write` does is committed together or not at all. A row another
// workstation holds stops it before anything is written, with the lock-holder box; any other
// failure shows the error box with `step`.

#include <QString>
#include <functional>

#include "platform/db/fwd.h"

namespace activities {

// True when `write` ran to its end and the transaction committed; `write` may return false to
// give up (rolled back, nothing shown).
bool runReportTransaction(const QString& step,
                          const std::function<bool(const platform::db::ConnectionPtr& cn)>& write);

}  // namespace activities
