#include "parties/reportrun.h"

#include "core/session/session.h"

namespace parties {

void runSharedReport(const QString& file, int mode, print::RptData data, QString selection) {
  core::Session& s = core::session();
  int modal = 0, printIt = 0;
  QString path = s.PathStampe + file;
  print::StampRpt(modal, mode, printIt, path, data, s.StmpTabelle, s.StmpFormule, selection,
                  s.StmpSort, s.StmpParam);
}

}  // namespace parties
