#include "orders/module.h"

#include "orders/frmEvas.h"

namespace orders {

void registerModule() { registerFulfilmentDialog(); }

}  // namespace orders
