#include "office/schema.h"

#include "docengine/schemacolumns.h"

namespace office {

namespace {

using namespace docengine::columns;

bool endsInYear(const QString& s) {
  return s.size() >= 2 && s.right(2).at(0).isDigit() && s.right(2).at(1).isDigit();
}

// The columns of an attachment row; SQZ is the key the database assigns.
QList<Column> attachmentColumns() {
  return {identity("SQZ"),         text("TIPOSQL", 10),  integer("NUMERO_DOC"),
          text("NUMERO_DOC1", 20), text("TIPODOC", 50),  text("RETE", 2),
          text("PATHH", 255),      dateText("DATARIF1"), integer("CODICEDOC"),
          integer("CODICE_CF"),    text("CNC", 2),       integer("RIFSP"),
          integer("RIFOCF"),       text("NOTE", 20),     integer("CODRIF1"),
          text("CODRIF2", 10),     text("POSIZIONE", 3), flag("RUN")};
}

}  // namespace

void registerSchema() {
  namespace schema = platform::db::schema;
  const QList<Column> cols = attachmentColumns();
  for (const char* family : {"ARTICOLI", "MOVIMENT", "CLIENTI", "CONTRATTI", "COMMESSE"})
    schema::declare(table(QString::fromLatin1(family), QStringLiteral("tbDocc"), cols, {"SQZ"}));
  // The job orders' per-year copies (tbDocc + yy), and the delivery notes' per book and year
  // (tbDocc + book + yy), made together with the book's document tables.
  schema::declare(table(QStringLiteral("COMMESSE"), QStringLiteral("tbDocc{suffix}"), cols, {"SQZ"},
                        {}, [](const QString& s) { return s.size() == 2 && endsInYear(s); }));
  // The attachment types of the installation, listed by "Tipo Alleg.": read here, kept by
  // the code tables.
  schema::declare(table(QStringLiteral("VARIE"), QStringLiteral("tbTipAll"),
                        {integer("CODICE"), text("XXX", 50)}, {"CODICE"}));
  schema::declare(table(QStringLiteral("BOLLE"), QStringLiteral("tbDocc{suffix}"), cols, {"SQZ"},
                        {}, endsInYear));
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
