#include "agency/module.h"

#include "agency/campiag.h"
#include "agency/frmPersFL.h"
#include "agency/frmPersFL1.h"
#include "agency/frmPersFLCnd.h"
#include "agency/frmPerson.h"
#include "agency/frmPerson1.h"
#include "agency/resourcedialogs.h"
#include "agency/schema.h"

namespace agency {

void registerModule() {
  registerSchema();
  registerYearTables();
  registerCampiAgOpener();
  registerResourcesWindow();
  registerResourceCard();
  registerResourceDialogs();
  registerConditionsWindow();
  registerTimesheetWindow();
  registerDayDetailWindow();
}

}  // namespace agency
