#include "production/module.h"

#include "production/frmPrdCC.h"
#include "production/openers.h"
#include "production/schema.h"

namespace production {

void registerModule() {
  registerSchema();
  registerWorkCentresWindow();
  registerOpeners();
}

}  // namespace production
