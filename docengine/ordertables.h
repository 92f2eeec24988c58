#pragma once
// What a new order, quote or request for offer receives when it is created: its causal by
// kind and the defaults of its header. The order window, the commercial area's quotations,
// transport jobs' customer orders and document import write new order documents through
// these, so that every writer of the order tables leaves the same header.
//
// The kinds are the windows' `vrf`: 5 quote, 6 customer order (4001 its confirmation, same
// tables), 7 supplier order, 4000 request for a supplier offer. Any other code throws
// std::invalid_argument. The number and series come from newOrderNumber (numbering.h); an
// order is fulfilled (RUNDOC 1) through EvasOrdTesta (rowflags.h).

#include <QString>
#include <QVariant>

#include "docengine/numbering.h"
#include "platform/db/fwd.h"

namespace docengine {

// The causal of a kind: a null code, description or CNT means the column is not written.
struct OrderCausal {
  QVariant code;         // CODICE_CAUS
  QVariant description;  // DESC_CAUS
  QString type;          // TIPO_CAUS: "X" orders, "P" documents without stock effects
  QString side;          // CLFR_CAUS: "C", "F" or empty
  QVariant cnt;          // CNT
};
// Customer orders 25, message 1019 in capitals, "X", "C", 1; supplier orders 9, message 1018
// in capitals, "X", "F", 1; quotes and requests for offers only "P" and an empty side.
OrderCausal orderCausal(int vrf);

// The first write of a new header row (added by the caller, who saves it): NUMERO and
// NUMEROBIS from `number`, DATA the working date, an empty NOMIN_CF, RICARSCON 1 where due
// (supplier orders and requests for offers, every kind with PrdFsc) and the kind's causal.
void writeNewOrderHead(platform::db::Recordset& header, int vrf, const OrderNumber& number);

// The remaining defaults, written into the current (locked) header: CODICE_CF 0, DATACONS
// the working date (not for quotes), PREZZ_LIST "1", an empty TEMPICONS, the company's default
// VAT (IvaCod, PercIva, PercInd, AliqIva), the working year's currency ValutaPrdf with
// CAMBIO 1 and NumDec, COLLPES1 from AutoColPes, GESTPART 1, and for a request for offer
// INSVALART as the request current when the new one was asked for (`insValArt`).
void writeNewOrderDefaults(platform::db::Recordset& header, int vrf, bool insValArt);

}  // namespace docengine
