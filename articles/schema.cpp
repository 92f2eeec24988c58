#include "articles/schema.h"

#include <QSqlQuery>

#include "docengine/schemacolumns.h"
#include "platform/db/connection.h"
#include "platform/db/schema.h"

namespace articles {

void registerSchema() {
  using namespace docengine::columns;
  // An import or export layout: its table type ("D" the customer price lists), the file, and
  // fixed-width records (SEPCAMP 0) or records split by the character SEPCAMPD; its fields in
  // SQZ order, each with its target column, start and length in a fixed-width line, its kind
  // ("C" or "M" text) and its value format. A layout is for import or export (IMPEXP "I" or
  // "E"); an import may turn the file's apostrophes into blanks (SOSTAPIC); an export field
  // may put a constant text before its value (INTEGRAT). The table exchange adds the layout's
  // name, the options of its imports (the file fields skipped first, synchronisation by code,
  // values cut to their width, a heading line, the article codes' prefix and suffix) and each
  // field's width when it was added (LUNGREALE).
  QList<TableDef> t;
  t << table(QStringLiteral("XIMPOSTAZ"), QStringLiteral("tbImEx"),
             {identity("NUMERO"), text("TIPOTABELLA", 1), text("PATHH", 255), integer("SEPCAMP"),
              text("SEPCAMPD", 1), text("IMPEXP", 1), flag("SOSTAPIC"), text("NOME", 20),
              integer("INIZCAMP"), flag("SINCRON"), flag("CANCARMAG"), flag("INTESTT"),
              text("PREFIX", 3), text("POSFIX", 3)},
             {"NUMERO"});
  t << table(QStringLiteral("XIMPOSTAZ"), QStringLiteral("tbImExx"),
             {identity("SQZ"), integer("NUMERO"), text("CAMPO", 50), integer("COLONNA"),
              integer("LUNGHEZZA"), text("TIPOCAMPO", 1), text("FORMATO", 50), text("INTEGRAT", 50),
              integer("LUNGREALE")},
             {"SQZ"});
  // The production commitments of an article: launches ("L") and production loads ("C")
  // with their references, commitment and delivery dates (six-digit date texts) and quantity.
  t << table(QStringLiteral("ARTICOLI"), QStringLiteral("tbImpProd"),
             {identity("SQZ"), integer("NUMERO"), text("TIPO", 1), bigint("RIFLANCCAR"),
              bigint("RIFORDCLI"), number("QTAPROD"), dateText("DATAIMP"), dateText("DATACONS")},
             {"SQZ"});
  // The CONAI packaging types of each material, in their order.
  t << table(QStringLiteral("ANNI"), QStringLiteral("tbCnTipImb"),
             {identity("CODTIP"), integer("CODMAT"), text("TIPIMB"), integer("SQZ")}, {"CODTIP"});
  // The layouts of the user-defined sheets: per sheet type (WINTIPO) its caption, size,
  // picture and column placement (read from its first row), and per field in SQZ order the
  // bound column, caption, input length, format, width, read-only flag and column.
  t << table(QStringLiteral("XIMPOSTAZ"), QStringLiteral("tbSettWind"),
             {identity("SQZ"), integer("WINTIPO"), text("WINCAPTION"), integer("WINXX"),
              integer("WINYY"), text("IMG_FILE", 255), integer("IMG_XX"), integer("IMG_YY"),
              integer("SETROWX"), integer("SETCOL1"), integer("SETCOL2"), integer("SETCOL3"),
              text("NOMECAMPO", 50), text("CAPTION"), integer("MAXLUNGH"), text("FORMATO", 50),
              integer("MAXLARGH"), integer("ONOFF"), integer("COLXX")},
             {"SQZ"});
  platform::db::schema::declare(t);
}

void addMainDeposit(platform::db::Connection& articoli) {
  QSqlQuery q = articoli.exec(QStringLiteral("SELECT CODICE FROM tbDepositi WHERE CODICE = 1"));
  if (q.next()) return;
  articoli.Execute(QStringLiteral("INSERT INTO tbDepositi (CODICE, TIPO) VALUES (1, ?)"),
                   {QStringLiteral("Principale")});
}

}  // namespace articles
