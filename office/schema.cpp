#include "office/schema.h"

#include "docengine/schemacolumns.h"

namespace office {

void registerSchema() {
  namespace schema = platform::db::schema;
  using namespace docengine::columns;
  // The attachments themselves (tbDocc) are the document engine's: deleting documents deletes
  // theirs.
  // The attachment types of the installation, listed by "Tipo Alleg.": read here, kept by
  // the code tables.
  schema::declare(table(QStringLiteral("VARIE"), QStringLiteral("tbTipAll"),
                        {identity("CODICE"), text("XXX", 50)}, {"CODICE"}));
  // The catalogue of the BI window: one row per analysis, its workbook, sheets and ranges,
  // and the filters it uses. PAR_TR below 0 leaves the row-kind filter unused.
  QList<Column> bi = {identity("SQZ"),  integer("SW"),     text("ORD", 10),
                      integer("RIFBI"), text("BI", 100),   text("NOTE", 50),
                      dateText("DATA"), integer("MAXREC"), text("PATHH", 255)};
  numbered(bi, QStringLiteral("SCHEDADATI"), 1, 3, [](const QString& n) { return text(n, 50); });
  numbered(bi, QStringLiteral("XX"), 1, 3, [](const QString& n) { return text(n, 10); });
  numbered(bi, QStringLiteral("YY"), 1, 3, [](const QString& n) { return text(n, 10); });
  bi << integer("PAR_ANNO");
  for (const char* f : {"PAR_MESE", "PAR_DATA", "PAR_DT", "PAR_CAT", "PAR_SOTCAT", "PAR_EVASO",
                        "PAR_CF", "PAR_LST", "PAR_FV", "PAR_FA", "PAR_TD"})
    bi << flag(QString::fromLatin1(f));
  bi << integer("PAR_TR", QStringLiteral("-1")) << integer("PAR_SQL") << memo("PAR_SQL1");
  schema::declare(table(QStringLiteral("DITTE"), QStringLiteral("tbBI"), bi, {"SQZ"}));
}

}  // namespace office
