#pragma once
// The typed searches of the list windows: moving a loaded list to the first row that matches
// a search field (ElaboraRicerca, on a clone, without a database round trip), splitting a
// typed article description into word patterns (SekkDescr), and re-querying a document
// window's list on the counterparty name typed (QueryDB1). Each first swaps the field's
// apostrophes for typographic ones (SostApici), so that what the field shows is what is
// searched; SQL texts take the typed values through the one quoting helper.

#include <QString>
#include <QStringList>

#include "platform/db/fwd.h"

class QLineEdit;
class QWidget;

namespace platform::db {
class DataControl;
}

namespace core {

// Moves `list` to the first row, in its own order, that matches `prefix` followed by the text
// of `field`: "NOMINATIVO LIKE '" searches the text anywhere unless it holds wildcards,
// "STRINGA1 LIKE '%%" at the start of the column, "CODICE = " a number. No match: message
// 224, and the field loses its last character (Backspace) or, with RicTab, its text. A
// wildcard the filter refuses (inside the text: "a*b"): message 223. The list stays where it
// was in both cases. Errors: "Sect. ElaboraRicerca() - " + prefix + pattern.
void ElaboraRicerca(const platform::db::RecordsetPtr& list, QLineEdit* field,
                    const QString& prefix);
// The filter ElaboraRicerca applies for a prefix and a typed pattern.
QString ricercaFilter(QString prefix, QString pattern);

// Splits the description typed in `field` for a search on `column`: `first` the pattern of
// the first word ("%vite"; empty for no description condition), `extra` at most two further
// conditions " AND column LIKE '%word%'" (the second word, then the whole rest).
// Errors: "Sect. SekkDescr()".
void SekkDescr(QLineEdit* field, const QString& column, QString& first, QString& extra);
// The same split for a statement that binds its values: `first` as above, `further` the
// patterns of at most two further conditions ("%word%", then "%rest%").
void SekkDescrPatterns(QLineEdit* field, QString& first, QStringList& further);

// Re-queries the list of a document window on the name typed in `field` ("NOMIN_CF LIKE
// 'name%'"), ordered by `order`, while the window's SSTab1 shows its list tab; `statement`
// is the list's SELECT without WHERE and ORDER BY and holds afterwards what was run. The
// job-order windows (by Tag) tick Check1 and disable the first tool of ActiveBarPrc while a
// name is typed, and undo both for an empty name. Errors: "Sect. QueryDB1() - ".
void QueryDB1(QWidget* window, platform::db::DataControl* list, QString& statement,
              const QString& order, QLineEdit* field);

}  // namespace core
