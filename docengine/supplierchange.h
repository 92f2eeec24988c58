#pragma once
// Change of supplier (CambForn): when the user picks another supplier's price for a document
// row, the row's quantity leaves the parcel of the old supplier (as stock, ordered or committed
// quantity, by the document's causal type) and enters a parcel of the new supplier at the new
// purchase price; the row's dated commitment follows it and the row keeps the new price as its
// PREZZ_ORIG. The move is one transaction: either all of it is made, or none of it.

#include <QtGlobal>

#include "platform/db/fwd.h"

namespace docengine {

class ConversionEngine;

// CambForn on the hidden article selection window `frmX` (prepared with ApriSeekA), for the
// current row of the document window registered under the code `vrf` (5 quotes, 6 customer
// orders, 7 supplier orders; its DatMov head and DatMovv rows). `newpraa` is the new
// supplier's purchase price, `oldCF` the row's supplier before the change, `newcf` the one
// chosen. Returns 0 when the stock effect was moved (or a causal of type "P" has none to
// move): the caller then writes the new supplier and its prices into the row. Returns -1 when
// nothing was changed (no old parcel, message 257; a parcel held by another workstation; a
// failure, reported): the row keeps its supplier.
int CambForn(ConversionEngine& frmX, int vrf, double newpraa, qlonglong oldCF, qlonglong newcf);

}  // namespace docengine
