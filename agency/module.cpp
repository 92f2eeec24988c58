#include "agency/module.h"

#include "agency/campiag.h"
#include "agency/frmIESF.h"
#include "agency/frmPerson.h"
#include "agency/frmPerson1.h"
#include "agency/resourcedialogs.h"
#include "agency/schema.h"

namespace agency {

void registerModule() {
  registerSchema();
  registerCampiAgOpener();
  registerResourcesWindow();
  registerResourceCard();
  registerResourceDialogs();
  registerExchangeWindow();
}

}  // namespace agency
