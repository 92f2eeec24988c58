#pragma once
// One run of the report runner on a template of the shared reports folder.

#include <QString>

#include "print/stamprpt.h"

namespace parties {

// Runs `PathStampe` + `file` in `mode`, modeless and not printed, over `data` with the session's
// tables, formulas, sort and parameters and the selection `selection`.
void runSharedReport(const QString& file, int mode, print::RptData data, QString selection);

}  // namespace parties
