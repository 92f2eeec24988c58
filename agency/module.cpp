#include "agency/module.h"

#include "agency/campiag.h"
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
  registerCampiAgOpener();
  registerResourcesWindow();
  registerResourceCard();
  registerResourceDialogs();
  registerSkillDialogs();
  registerEmploymentDialog();
  registerSearchDialog();
  registerResourcePrint();
}

}  // namespace agency
