#pragma once
// The variants of the components of a bill (VAR and VAR1 of tbDistt) from the stock batches:
// CaricaVarianti gives every row the variants of the oldest batch of its component still in
// stock (earliest DATA, then lowest SQZ; batches with no quantity or with both variants empty
// are never used), optionally only batches of one batch code; ScaricaVarianti clears them.
// Each row is saved as soon as it changes: a refused save stops there, the rows before it keep
// their new variants.

#include <QString>

#include "platform/db/fwd.h"

namespace production {

// Bill number 0: the rows of `rows` as given; above 0: the rows of that bill, read here into
// `rows` after the record passed in it was read for its LOTTO (the batch filter); -1: the rows
// of the bill of every article (NUMERO) of `list`, LOTTO read as for a bill number. `deposit`
// is the suffix of the batches' table (0 or less: the main deposit). Asks message 982 first;
// with a filter, the first component without a batch of that code is named by message 1107.
// Errors: "Sect. CaricaVarianti()".
void CaricaVarianti(qlonglong bill, int deposit, platform::db::RecordsetPtr& rows,
                    const platform::db::RecordsetPtr& list);

// Clears the variants of the rows of `rows` (bill number 0) or of the bill `bill`, after
// message 3 with `caption`. Errors: "Sect. ScaricaVarianti()".
void ScaricaVarianti(qlonglong bill, platform::db::RecordsetPtr& rows, const QString& caption);

}  // namespace production
