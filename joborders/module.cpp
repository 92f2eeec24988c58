/*
 * Declares the tables and year families first, then makes the windows and dialogs of the area
 * known to the core. Some windows are registered here directly by class and name, the others
 * through a register function of their own.
 */
#include "joborders/module.h"

#include "core/windows/designedwindow.h"
#include "joborders/frmComm.h"
#include "joborders/frmComm0.h"
#include "joborders/frmComm1.h"
#include "joborders/frmCommSCD.h"
#include "joborders/frmCommSP.h"
#include "joborders/frmCommVR.h"
#include "joborders/frmDetRigBO.h"
#include "joborders/frmDetRigLv.h"
#include "joborders/frmSeekComm.h"
#include "joborders/frmSqlComm.h"
#include "joborders/frmSqlComm1.h"
#include "joborders/frmVarie.h"
#include "joborders/frmVarieCosti.h"
#include "joborders/schema.h"

namespace joborders {

void registerModule() {
  registerSchema();
  registerJobOrderWindow();
  // The string is the name the window is registered under and repeats the class name; a class
  // renamed alone would leave the two apart.
  core::registerWindow<frmComm0>(QStringLiteral("frmComm0"));
  registerProcessingSheet();
  registerInstalmentsWindow();
  registerLabourRowDialog();
  registerBackOrderDialog();
  registerAveragesWindow();
  core::registerWindow<frmCommSP>(QStringLiteral("frmCommSP"));
  core::registerWindow<frmCommVR>(QStringLiteral("frmCommVR"));
  core::registerWindow<frmVarieCosti>(QStringLiteral("frmVarieCosti"));
  core::registerWindow<frmVarie>(QStringLiteral("frmVarie"));
  registerJobOrderPicker();
  registerJobOrderSearchDialog();
}

}  // namespace joborders
