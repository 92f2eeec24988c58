#pragma once
// Undo of a document line's stock effects (CancArtt): before a row of a customer or supplier
// order (or its whole document) is deleted, what the row did to stock is taken back: the
// article's committed, ordered or stock quantity, the quantity of the parcel the row was
// posted on and the row's dated commitment, and the row's packages and weights in the head.
// The same effects follow a row whose quantity is changed.
//
// The undo is one transaction: it is taken back whole when it fails or stops, so a row is
// deleted only when its stock effects are gone entirely, and kept with all of them otherwise.

#include <QString>

#include "platform/db/fwd.h"

namespace docengine {

class ConversionEngine;

// CancArtt on the hidden article selection window `frmX` (prepared with ApriSeekA): `vrf` the
// document type code ("6" customer orders, "7" supplier orders), `MyrdM1` the document's head,
// `MyrdM2` its rows on the row to undo. Returns -1 when the row may be deleted (its effects
// were taken back, or there was nothing to take back: quantity 0, no article code, an article
// that no longer exists, a missing causal type confirmed with Yes), 0 when it must stay (the
// article is held by another workstation, a write failed, the missing causal type answered
// No, or the undo was stopped at the question on many split parcels; nothing was changed).
int CancArtt(ConversionEngine& frmX, const QString& vrf, const platform::db::RecordsetPtr& MyrdM1,
             const platform::db::RecordsetPtr& MyrdM2);

// The stock effects of an open article row of a customer or supplier order follow a new open
// quantity of the row, `quantity` (the row on MyrdM2 still holds the old one): a smaller one
// gives back the difference as CancArtt gives back a row, a larger one commits (orders) it in
// addition on the parcel CancArtt would give it back from, or on a new parcel, with the
// deposit's total, the row's dated commitment and the head's weights. A causal that neither
// commits nor orders moves nothing. One transaction, joining the caller's. Returns -1 when
// the effects follow (or there is nothing to move), 0 when nothing was changed (the article's
// stock or a parcel held by another workstation, a failure: reported).
int followRowQuantity(ConversionEngine& frmX, const QString& vrf,
                      const platform::db::RecordsetPtr& MyrdM1,
                      const platform::db::RecordsetPtr& MyrdM2, double quantity);

}  // namespace docengine
