#pragma once
// The life of a document's rows: a blank row inserted before the current one (Spazz1), the
// current row deleted (CancRecMov), the rows grid put on the last row and the preferred
// entry column (SettCursA).

#include <QString>

#include "platform/db/fwd.h"

namespace docengine {

class RowsGrid;

// Inserts a blank row before the current row of `rows` (at the end when the rows are past
// their last row): the rows after it move down by one, contents moving while the keys stay,
// and the new row gets the defaults of the type code `vrf`; `headerField` (usually
// "NUMERO_DOC") is copied from the header. The rows tied to a shifted row move with its
// contents: a supplier order's ("7") traceability rows of tbTraccOrdOF and the notes of
// tbListtNote of list items ("3007"), in the rows' catalog. The whole insertion is one transaction:
// a row that cannot be written (held by another workstation, a failed save) leaves every row as it
// was. `grid` (optional) is scrolled by the grid-position value (4 from the order and
// activity windows, 1 from the job-order window, 0 skips the scroll). Returns 0, or -1 after
// the failure was reported.
int Spazz1(const QString& vrf, const QString& headerField, const QString& keyField,
           const platform::db::RecordsetPtr& header, const platform::db::RecordsetPtr& rows,
           int gridPosition, RowsGrid* grid = nullptr);

// Deletes the current row; with a mode above 0 the cursor goes to the row after it (else to
// the last row left); mode 10 requeries the rows first. Nothing at the start or end of the
// rows; a failed deletion leaves the cursor where it was.
void CancRecMov(int mode, const platform::db::RecordsetPtr& rows);

// The rows on their last row and the grid on the entry column of the user's search field
// FindA, focused; nothing when the grid is disabled.
void SettCursA(platform::db::Recordset& rows, RowsGrid& grid);

}  // namespace docengine
