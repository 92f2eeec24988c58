#include "orders/module.h"

#include "orders/frmEvas.h"
#include "orders/frmPrdPO.h"

namespace orders {

void registerModule() {
  registerFulfilmentDialog();
  registerOrderWindow();
}

}  // namespace orders
