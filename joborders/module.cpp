#include "joborders/module.h"

#include "joborders/frmComm.h"
#include "joborders/schema.h"

namespace joborders {

void registerModule() {
  registerSchema();
  registerJobOrderWindow();
}

}  // namespace joborders
