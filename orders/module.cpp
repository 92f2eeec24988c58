#include "orders/module.h"

#include "orders/frmDetPnf.h"
#include "orders/frmEvas.h"
#include "orders/frmPrdPO.h"

namespace orders {

void registerModule() {
  registerFulfilmentDialog();
  registerOrderWindow();
  registerPlanningDetail();
}

}  // namespace orders
