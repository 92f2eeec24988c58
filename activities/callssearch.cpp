// The search of the service calls window through its conditions dialog.

#include "activities/frmCCCh.h"

namespace activities {

void frmCCCh::RicChiamate() {}

}  // namespace activities
