#pragma once
// The searches typed into the code and name boxes of the counterparty lists (the counterparty
// window and the CRM view): what the user typed, when a search has nothing to do, the prefix
// of a search in the loaded list, and the statement of a search on the server.
//
// A server search rebuilds the list on "column LIKE pattern": the typed text, its apostrophes
// made typographic as the program stores them, reaches the statement as one literal of the
// quoting helper (the list's statement is kept as text, to be shown again after a lock).

#include <QString>

#include "platform/db/fwd.h"

class QLineEdit;

namespace parties::cfsearch {

// What the user typed into a box: a masked box's text without its prompts and literals.
QString typed(const QLineEdit* box);
bool blank(const QLineEdit* box);
// With fast opening a blank box searches nothing while the list is empty.
bool skipped(const platform::db::RecordsetPtr& list, const QLineEdit* box);
// The search in the loaded list (QrySelCF off): " = " for CODICE, else " LIKE '".
QString loadedListPrefix(const QString& column);
// "SELECT " + selectList + " FROM " + table + " WHERE column LIKE '<typed>%'" + extra +
// " ORDER BY " + column; a blank box matches every row, or none ("LIMIT 0") with fast opening.
// With `anywhere` the text is found anywhere in the column unless the user ended it with "%".
QString serverStatement(const QLineEdit* box, const QString& column, const QString& selectList,
                        const QString& table, const QString& extra, bool anywhere);

}  // namespace parties::cfsearch
