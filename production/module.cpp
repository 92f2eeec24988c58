#include "production/module.h"

#include "production/bomtree.h"
#include "production/commitments.h"
#include "production/frmPrdCC.h"
#include "production/frmScadOrd1.h"
#include "production/openers.h"
#include "production/planningdetail.h"
#include "production/schema.h"

namespace production {

void registerModule() {
  registerSchema();
  registerWorkCentresWindow();
  registerOpeners();
  registerCommitments();
  registerBomTree();
  registerPlanningDetail();
  registerOrderRowBill();
}

}  // namespace production
