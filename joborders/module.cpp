#include "joborders/module.h"

#include "joborders/frmComm.h"
#include "joborders/frmSeekComm.h"
#include "joborders/frmSqlComm.h"
#include "joborders/schema.h"

namespace joborders {

void registerModule() {
  registerSchema();
  registerJobOrderWindow();
  registerJobOrderPicker();
  registerJobOrderSearchDialog();
}

}  // namespace joborders
