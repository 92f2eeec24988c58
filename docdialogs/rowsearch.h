#pragma once
// The search among the rows of the open document: the "Ricerca" tool of a document window's
// rows tab shows the row-search dialog pickers::frmSqlABC, then either re-opens the window's
// rows list on the matching rows of the document ("Flag" checked: filter mode) or moves the
// list's current row to the first match, the list staying whole.
//
// The rows table is one of the rows families of the document windows: "tbMovv" followed by an
// order table's letters (tbMovvPR, tbMovvOC, tbMovvOF, tbMovvRC) or by the two-digit year of
// the activity reports (tbMovv25), and the job orders' tbComm25 and job-order quotes' tbPrvv25.
// Any other name is refused with the error box, before the dialog shows: the name goes into the
// statement. The condition the dialog builds quotes every typed text itself.
//
//   pickers::frmSqlABC search(this);
//   filtered = docdialogs::SekkSqlABC(&search, DatMovv, "tbMovv" + suffix, numeroDoc);

#include <QString>

namespace platform::db {
class DataControl;
}
namespace pickers {
class frmSqlABC;
}

namespace docdialogs {

// Shows `dialog` and applies what the user asked to `rows`, the data control of the rows of
// document `number` in `rowsTable`. True when the list was re-opened on a condition (the
// caller's state of a filtered list), else false: a confirm without entries re-opens the whole
// list of the document, ordered by SQZ, and gives false too; leaving the dialog, a failure and
// a move to a match change nothing of that state. The dialog is unloaded afterwards (the caller
// still owns the object).
bool SekkSqlABC(pickers::frmSqlABC* dialog, platform::db::DataControl* rows,
                const QString& rowsTable, qlonglong number);

// Whether `rowsTable` is one of the rows tables the search accepts.
bool isSearchableRowsTable(const QString& rowsTable);

}  // namespace docdialogs
