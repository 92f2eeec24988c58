#include "joborders/module.h"

#include "joborders/frmComm.h"
#include "joborders/frmComm1.h"
#include "joborders/frmCommSCD.h"
#include "joborders/frmDetRigBO.h"
#include "joborders/frmDetRigLv.h"
#include "joborders/schema.h"

namespace joborders {

void registerModule() {
  registerSchema();
  registerJobOrderWindow();
  registerProcessingSheet();
  registerInstalmentsWindow();
  registerLabourRowDialog();
  registerBackOrderDialog();
}

}  // namespace joborders
