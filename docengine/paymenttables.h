#pragma once
// The tables of instalments, open items, accounting causals and journal registrations that
// the payment schedule and the record rules read and write: tbSosp (customer instalments),
// tbSospA (supplier and other instalments) and tbPartite (open items) of ANNI, tbCaus of
// CONTAB and the journal registrations tbPNota + yy of CONTABPN. Their owners add their own
// columns when they come; opening a catalog adds missing columns and never drops one.

namespace docengine {

void registerPaymentTables();

}  // namespace docengine
