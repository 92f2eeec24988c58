#pragma once
// Deposits, delivery-note books and dated commitments: the deposit and book choosers of the
// document windows, the deposit tool of a document that has rows, and the commitment rows of
// tbSituaz0 that tie a document to a stock parcel (BlockDB0).

#include <QString>

#include "platform/db/fwd.h"

namespace docengine {

class Chooser;

// Fills a chooser with the deposits of tbDepositi (ARTICOLI): the code right-aligned in two
// characters, a blank and the first 12 characters of the name, in code order.
void GestDepp(Chooser& chooser);
// The deposit tool of a document: enabled without rows recordset, else by `enabled` and only
// while the document has no rows; on the header's deposit (the main one without a header,
// at its start or end, or with a null DEPOSITO).
void GestDeppOnOff(Chooser& depositTool, platform::db::Recordset* header,
                   platform::db::Recordset* rows, bool enabled);
// Fills the books tool with the delivery-note books of a year (tbBol + yy of BOLLE), shows
// it and selects the first book.
void GestBollett(Chooser& booksTool, const QString& yy);

// Keeps the dated commitments of a document on a stock parcel (deposit suffix, article,
// parcel SQZ or 0 for every parcel, side "C"/"F" optionally followed by a sub-mode, the
// document's NUMERO_DOC, the delivery date text, empty for DataLogin): a change of 0 removes
// the deposit's (and parcel's) commitments; sub-mode 1 re-dates the document's commitments;
// otherwise the document's commitment grows or shrinks by the change (removed at 0, added
// when missing and the change is positive). Every change is one transaction: a commitment
// another workstation holds stops it with the holder's box before anything is written.
// Returns 0 (-1 after a reported failure).
int BlockDB0(const QString& suffix, qlonglong article, qlonglong parcel, const QString& side,
             qlonglong document, QString& deliveryDate, const platform::db::ConnectionPtr& articoli,
             platform::db::RecordsetPtr& rs, double change);

}  // namespace docengine
