/*
 * Sets up the orders module by registering its schema first and then its windows and dialogs one
 * after another.
 */
#include "orders/module.h"

#include "orders/frmDetPnf.h"
#include "orders/frmDetRigTrc.h"
#include "orders/frmEvas.h"
#include "orders/frmPrdPO.h"
#include "orders/schema.h"

namespace orders {

void registerModule() {
  registerSchema();
  registerFulfilmentDialog();
  registerOrderWindow();
  registerPlanningDetail();
  registerTraceabilityDialog();
}

}  // namespace orders
