#include "activities/module.h"

#include "activities/frmCCAtt.h"

namespace activities {

void registerModule() { registerActivityWindow(); }

}  // namespace activities
