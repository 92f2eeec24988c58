#pragma once
// The counterparty written into the header of a document, contract, activity report or job
// order (the caller codes 5, 6, 7, 602, 3000, 3001, 4000, 6001 and 6002): its address blocks,
// agents, conditions, contact, bank and VAT, currency, payment, charges and origin, brand,
// costs, administrative seat and carrier lines, into the current row of the caller's DatMov
// as pending edits that the document window saves.

#include "pickers/seekcf_deliver.h"

namespace platform::db {
class Recordset;
}

namespace pickers {

// The header group in its order; Open when the counterparty was refused (blocked) or the
// payment terms could not be read, Closed otherwise (also after a failed currency step).
CFEnding cfDeliverHeader(const CFPick& pick, QWidget* target);

// SEDEAMM of a header: 0, or true when the counterparty has another site whose type is the
// administrative seat (entry 1 of coded list 100). True when it has another site.
bool cfSedeAmm(platform::db::Recordset& header, platform::db::Recordset& party);

// After a completed group: an order or quote (5, 6) takes the CONAI liability of a customer
// subject to it.
void cfConai(const CFPick& pick, QWidget* target);

}  // namespace pickers
