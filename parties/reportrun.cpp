/*
 * Hands a run on to the session report runner, moving data and selection into it.
 */
#include "parties/reportrun.h"

#include <utility>

namespace parties {

void runSharedReport(const QString& file, int mode, print::RptData data, QString selection) {
  print::runSessionReport(file, mode, std::move(data), std::move(selection));
}

}  // namespace parties
