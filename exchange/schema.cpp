#include "exchange/schema.h"

#include "docengine/schema.h"
#include "docengine/schemacolumns.h"
#include "platform/db/schema.h"

namespace exchange {

void registerSchema() {
  using namespace docengine::columns;
  // A document exchange layout: its name, direction ("I"/"E") and document kind (the kind's
  // position in the list of kinds + 1, as text), the file, fixed columns or fields separated by
  // SEPCAMPD, and the options of its runs. The window never writes FILENAME, SEPCAMPCD and
  // NOVRFCAMP: their defaults (plain paths, whole article codes, the mandatory-field check on)
  // decide how a new layout behaves. CODICE_CF is Null without a fixed counterparty.
  QList<TableDef> t;
  t << table(QStringLiteral("XIMPOSTAZ"), QStringLiteral("tbDImEx"),
             {identity("NUMERO"),     text("NOME", 20),    text("IMPEXP", 1),
              text("TIPOTABELLA", 2), text("PATHH", 255),  flag("FILENAME"),
              flag("SEPCAMP"),        text("SEPCAMPD", 1), text("SEPCAMPCD", 10),
              flag("RISPNUM"),        flag("RISPNUMFOR"),  flag("MOVMAG"),
              flag("MOVMAGORD"),      flag("STSCF"),       integer("CODICE_CF", QString()),
              flag("SOSTAPIC"),       flag("TESTCORP"),    flag("SOLOART"),
              flag("INTESTT"),        flag("CAUSMGLIB"),   flag("CANCFILE"),
              flag("NOVRFCAMP")},
             {"NUMERO"});
  // The field rows of a layout, in SQZ order: a column of the kind's header (head rows) or rows
  // table (body rows), a pseudo-field or a constant text ("X"), with its place on a fixed-column
  // line, its width and the width it had when added, the text put before it, its format, and
  // whether it must hold a value or be checked against the supplier order. The first head row
  // carries the document separator text (SEPDOC).
  const QList<Column> fields{identity("SQZ"),      integer("NUMERO"),    text("CAMPO", 50),
                             integer("COLONNA"),   integer("LUNGHEZZA"), integer("LUNGREALE"),
                             text("TIPOCAMPO", 1), text("INTEGRAT", 50), text("FORMATO", 50),
                             flag("CAMPOBLG"),     flag("CAMPVRF"),      text("SEPDOC", 10)};
  t << table(QStringLiteral("XIMPOSTAZ"), QStringLiteral("tbDImExx"), fields, {"SQZ"});
  t << table(QStringLiteral("XIMPOSTAZ"), QStringLiteral("tbDImExx1"), fields, {"SQZ"});
  // The staged documents of the installation (DOCTRANSF): headers in the receiving notes' shape
  // and rows in the document rows' shape (receiving notes and supplier orders alike), so that
  // loading copies them column by column; TIPOTABELLA tells the kinds apart ("11", "12") and
  // DITTA the company that staged them, since every company of the installation shares them.
  // A staged header keeps the supplier's own document number as the file gives it.
  QList<Column> head = docengine::headerColumns();
  // The supplier's document number as the file gives it (the receiving note keeps it in
  // FATTFORN).
  for (Column& c : head)
    if (c.name == QLatin1String("NUMERO")) c = text("NUMERO", 20);
  head << text("TIPOTABELLA", 2) << text("DITTA", 3);
  t << table(QStringLiteral("DOCTRANSF"), QStringLiteral("tbMovIE"), head, {"NUMERO_DOC"});
  QList<Column> rows = docengine::rowColumns();
  rows << text("TIPOTABELLA", 2) << text("DITTA", 3);
  t << table(QStringLiteral("DOCTRANSF"), QStringLiteral("tbMovvIE"), rows, {"SQZ"});
  platform::db::schema::declare(t);
}

}  // namespace exchange
