// The evasion of service calls into an activity report, a job order or a production quote.

#include "activities/frmCCCh.h"

namespace activities {

void frmCCCh::EvasChiamate() {}

}  // namespace activities
