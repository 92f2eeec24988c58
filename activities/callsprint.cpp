// The prints of the service calls window.

#include "activities/frmCCCh.h"

namespace activities {

void frmCCCh::StmpChiamate() {}

}  // namespace activities
