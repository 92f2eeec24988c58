#include "production/module.h"

#include "core/windows/forms.h"
#include "production/bomtree.h"
#include "production/commitments.h"
#include "production/frmDetRigLP.h"
#include "production/frmDetRigLvLst.h"
#include "production/frmPrdCC.h"
#include "production/frmProduz1.h"
#include "production/frmScadOrd1.h"
#include "production/nonconformity.h"
#include "production/openers.h"
#include "production/planningdetail.h"
#include "production/productionsheets.h"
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
  registerNonConformity();
  registerProductionSheetsOpener();
  // The pick-list row dialogs, which the pick-list window of a later area opens.
  core::registerForm(QStringLiteral("frmDetRigLP"), [](QWidget* p) { return new frmDetRigLP(p); });
  core::registerForm(QStringLiteral("frmDetRigLvLst"),
                     [](QWidget* p) { return new frmDetRigLvLst(p); });
  // The production lookup list, which the production windows of a later area open.
  core::registerForm(QStringLiteral("frmProduz1"), [](QWidget* p) { return new frmProduz1(p); });
}

}  // namespace production
