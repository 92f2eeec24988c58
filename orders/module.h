#pragma once
// Customer and supplier orders and quotations: the fulfilment options dialog.

namespace orders {

void registerModule();

}  // namespace orders
