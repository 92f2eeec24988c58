#pragma once
// The exchange choices of the table import/export window: each position of the window's list
// of tables (the captions of tbIE, category 0, in ORD order) with its kind letter (stored in
// tbImEx.TIPOTABELLA), the table and database it moves, the directions it allows, the key
// field of its import layouts and whether the window's run serves it; the pseudo-fields it
// offers; and the field catalogue of a table (its columns as its catalog has them, with the
// type letter and width of a layout field).

#include <QList>
#include <QString>
#include <QStringList>

#include "platform/db/fwd.h"

namespace exchange {

struct Choice {
  int position = -1;
  QChar kind;
  QString table;     // "tbClienti"; empty for the file lists and the sub-table choices
  QString database;  // "CLIENTI"; empty for the file lists
  bool import = true;
  bool exportable = true;
  QString key;             // key field of import layouts
  QString syncKey;         // key field with SINCRON; empty: no synchronisation
  bool runs = true;        // the window's run tool serves the choice
  bool oneLayout = false;  // one layout per direction
  bool installationWide() const {
    return database == QLatin1String("VARIE") || database == QLatin1String("DIZIONARI");
  }
};

constexpr int kChoices = 26;
// The choice at a position of the list; nullptr outside 0 to 25.
const Choice* choiceAt(int position);
// The choice of a kind letter; nullptr for none.
const Choice* choiceOfKind(const QString& kind);

// The captions of the choices of a category of tbIE (0 the tables of the table exchange, 1 the
// document kinds) in ORD order, in the user's language column, trimmed. Throws DbError.
QStringList choiceCaptions(int category);

// A field offered for a layout: name, type letter ("C", "N", "M") and width.
struct CatalogField {
  QString name;
  QString type;
  int length = 0;
  friend bool operator==(const CatalogField&, const CatalogField&) = default;
};

// The pseudo-fields that come before the table's columns (NOMINATIVOCLI, CODICE, COD-ART,
// NAZIONE, SETTORE, SIGLA-VAR) and, for the price lists, the one after them (DESCRIZ-ART).
QList<CatalogField> pseudoFieldsBefore(int position);
QList<CatalogField> pseudoFieldsAfter(int position);

// The columns of `table` in the catalog that `cn` works in, in the catalog's order, with their
// type letter and width from the table's declaration: text "C" with its declared size (255
// where none is declared), long text "M" 0, integers and amounts "N" 11, other types "N" 1;
// byte columns are not offered, nor the article number NUMERO for choices 2, 20 and 23. A
// column a company added is typed from what the catalog reports. Throws DbError.
QList<CatalogField> tableFields(const platform::db::ConnectionPtr& cn, const QString& table,
                                int position);

// True when the column `column` of the declared `table` holds a yes/no value.
bool isBooleanColumn(const QString& table, const QString& column);

// The lines of a field-list file (Lists.ini, Transfers.ini) as fields: name up to the first
// semicolon, the type as the first character after it, the length between the second and
// the third; comment lines ("#") skipped, a line with fewer than three semicolons passed
// over, at most `most` fields, a comment after the last field ending the list.
QList<CatalogField> fileFields(const QStringList& lines, int most);

// The tables offered in the second list: for choice 19 every table of the dictionary catalog
// but tbBanche, tbBancheXX and tbMemo; for 21 the contact lists (names beginning "tbX") but the
// work tables "tbXTemp...", tbXXStatt and tbXDati.
QStringList subTables(int position, const QStringList& tablesOfCatalog);

}  // namespace exchange
