#include "activities/module.h"

#include "activities/frmCCAtt.h"
#include "activities/frmCCCh.h"

namespace activities {

void registerModule() {
  registerActivityWindow();
  registerCallWindow();
}

}  // namespace activities
