/*
 * Gathers the agency's registrations behind a single call. registerModule() holds no logic or
 * state: it runs the register functions of the included units in turn, schema and year tables
 * first, then openers, windows and dialogs. registerResourceDialogs(), for one, registers
 * frmPersVAR and frmPersCT.
 */
#include "agency/module.h"

#include "agency/campiag.h"
#include "agency/frmIESF.h"
#include "agency/frmPersFL.h"
#include "agency/frmPersFL1.h"
#include "agency/frmPersFLCnd.h"
#include "agency/frmPersSql.h"
#include "agency/frmPersZZ.h"
#include "agency/frmPerson.h"
#include "agency/frmPerson1.h"
#include "agency/resourcedialogs.h"
#include "agency/resourceprint.h"
#include "agency/schema.h"
#include "agency/skilldialogs.h"

namespace agency {

void registerModule() {
  registerSchema();
  registerYearTables();
  registerCampiAgOpener();
  registerResourcesWindow();
  registerResourceCard();
  registerResourceDialogs();
  registerSkillDialogs();
  registerEmploymentDialog();
  registerSearchDialog();
  registerResourcePrint();
  registerConditionsWindow();
  registerTimesheetWindow();
  registerDayDetailWindow();
  registerExchangeWindow();
}

}  // namespace agency
