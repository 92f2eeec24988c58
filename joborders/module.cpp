#include "joborders/module.h"

#include "core/windows/designedwindow.h"
#include "joborders/frmComm.h"
#include "joborders/frmCommSP.h"
#include "joborders/frmCommVR.h"
#include "joborders/frmVarieCosti.h"
#include "joborders/schema.h"

namespace joborders {

void registerModule() {
  registerSchema();
  registerJobOrderWindow();
  core::registerWindow<frmCommSP>(QStringLiteral("frmCommSP"));
  core::registerWindow<frmCommVR>(QStringLiteral("frmCommVR"));
  core::registerWindow<frmVarieCosti>(QStringLiteral("frmVarieCosti"));
}

}  // namespace joborders
