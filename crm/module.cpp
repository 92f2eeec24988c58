/*
 * Runs the registrations of the commercial area in one call, the schema first and then its
 * windows, openers and dialogs, so that a caller needs this single entry.
 */
#include "crm/module.h"

#include "crm/frmCCArea.h"
#include "crm/frmCCAreaMnt.h"
#include "crm/frmCCAreaStat.h"
#include "crm/frmCCAreaVR.h"
#include "crm/frmCCPlann.h"
#include "crm/frmCCPlanning.h"
#include "crm/frmCCSqlArea.h"
#include "crm/frmConfTDL.h"
#include "crm/schema.h"

namespace crm {

void registerModule() {
  registerSchema();
  registerAreaWindow();
  registerAreaOpener();
  registerSearchDialog();
  registerDetailsDialog();
  registerManagementDialog();
  registerStatisticsWindow();
  registerToDoListSetup();
  registerPlanningWindow();
  registerPlanningOpener();
  registerPlanningDialogs();
}

}  // namespace crm
