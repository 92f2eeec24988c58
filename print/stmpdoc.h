#pragma once
// The plain summary of documents with their rows (orders, job orders): per document a header
// block (page number, number and date, totals, counterpart, payment, column headings) and one
// line per row, in compressed character cells, on the printer or as a text listing.

#include <QString>

#include "platform/db/fwd.h"

namespace print {

// The line after which a page takes no further rows (the first row under a document header
// may still stand on the lines up to kLastDocumentLine).
inline constexpr int kDocumentRowsEnd = 54;
inline constexpr int kLastDocumentLine = 60;
// The width of the rules between the blocks.
inline constexpr int kDocumentRuleWidth = 129;

// Prints every document of `header` (from its first record; moved back there at the end) with
// its rows, read from `rowsTable` through `connection` by NUMERO_DOC into `rows`. Mode 0
// prints on the current printer; any other mode lays the summary out in the user's tbStamp
// rows of DITTE and shows it as a listing. False when nothing was printed: an empty header,
// a rows table that is not a plain table name, or an error (its box shown with
// "Sect. StmpDoc()").
bool StmpDoc(const platform::db::ConnectionPtr& connection,
             const platform::db::RecordsetPtr& header, platform::db::RecordsetPtr& rows,
             const QString& rowsTable, int mode);

}  // namespace print
