#pragma once
// The journal's year tables that only the posting writes (VAT register rows tbRegIva,
// withholding records tbRitAcc and Intrastat records tbIntra of CONTABPN) and the numbers of
// the VAT protocols given out per register and year.

namespace accounting {

void registerSchema();

// The table of the protocol numbers given out (CONTABPN): one row per journal table, year and
// register, locked by a posting's transaction while it takes its protocol.
inline const char* kProtocolReservations = "tbNumRis";

}  // namespace accounting
