#include "joborders/module.h"

#include "core/windows/designedwindow.h"
#include "joborders/frmComm.h"
#include "joborders/frmComm0.h"
#include "joborders/frmComm1.h"
#include "joborders/frmCommSCD.h"
#include "joborders/frmDetRigBO.h"
#include "joborders/frmDetRigLv.h"
#include "joborders/schema.h"

namespace joborders {

void registerModule() {
  registerSchema();
  registerJobOrderWindow();
  core::registerWindow<frmComm0>(QStringLiteral("frmComm0"));
  registerProcessingSheet();
  registerInstalmentsWindow();
  registerLabourRowDialog();
  registerBackOrderDialog();
}

}  // namespace joborders
