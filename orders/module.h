#pragma once
// Customer and supplier orders and quotations: the order and quote window frmPrdPO (opener
// ApriGestOrdini) and the fulfilment options dialog.

namespace orders {

void registerModule();

}  // namespace orders
