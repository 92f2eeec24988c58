#include "production/module.h"

#include "production/commitments.h"
#include "production/frmPrdCC.h"
#include "production/nonconformity.h"
#include "production/openers.h"
#include "production/productionsheets.h"
#include "production/schema.h"

namespace production {

void registerModule() {
  registerSchema();
  registerWorkCentresWindow();
  registerOpeners();
  registerCommitments();
  registerNonConformity();
  registerProductionSheetsOpener();
}

}  // namespace production
