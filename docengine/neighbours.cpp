#include "docengine/neighbours.h"

#include <QList>
#include <QStringList>

#include "docengine/schemacolumns.h"
#include "platform/db/schema.h"

namespace docengine {

namespace {

using namespace columns;

QList<Column> articleColumns() {
  QList<Column> c{integer("NUMERO"),      text("CODICE"),       text("CODICE1"),
                  text("DESCRIZION"),     text("UNITA_MIS1"),   number("VALUTA"),
                  number("PREZZ_ACQU"),   integer("CODICE_CF"), number("PERC_IVA"),
                  integer("CODICE_IVA"),  number("PERC_IV1"),   integer("CODICE_IV1"),
                  number("PCPARTA"),      number("PCPARTV"),    text("CODDS"),
                  text("CODDSSP"),        text("CODDSVR"),      text("NOTE"),
                  text("REVV"),           text("VARVAR"),       text("DIST"),
                  number("PESONETTO"),    number("TARA"),       number("PESOLORDO"),
                  number("VALORE1"),      number("VALORE2"),    text("VAR"),
                  text("VAR1"),           number("PREZZ_VEN1"), number("PREZZ_LIST"),
                  text("UNITA_MISP", 10), integer("SOGGCONAI"), integer("CODMATCONAI"),
                  number("SCONTO")};
  // The second unit and its factor, as the conversion engine writes them for a new article.
  c << text("UNITA_MIS2") << number("FATTMOLTP", "1");
  for (int i = 2; i <= 4; ++i)
    c << number(QStringLiteral("PREZZ_LIS") + QString::number(i))
      << number(QStringLiteral("SCONTO") + QString::number(i));
  for (int i = 200; i <= 207; ++i) c << number(QStringLiteral("SCONTO") + QString::number(i));
  return c;
}

QList<Column> counterpartyColumns() {
  QList<Column> c{
      integer("CODICE"),    text("NOMINATIVO"),    integer("MESIESCL1"),  integer("GGSCAD1"),
      integer("MESIESCL2"), integer("GGSCAD2"),    integer("GGPIU"),      integer("ESTERO"),
      integer("GESTPART"),  integer("RITENUTA"),   text("BANCAINC"),      number("FIDO"),
      text("CODCAUSRIT"),   number("FATMLT"),      integer("RICARSCON"),  text("CODICE_MRC"),
      text("GRUPPO_MRC"),   text("PREZZ_LIST"),    text("FAX"),           text("PERS_RIF"),
      text("LINGUART"),     integer("FORZALIQ"),   number("SCONTO1"),     integer("CODICE_PAG"),
      integer("ALIQCOD"),   number("PERC_IVA"),    number("PERC_IND"),    text("VALUTA"),
      integer("CODICE_AG"), integer("CODICE_AG1"), integer("PREFATTURA"), integer("FLAG8"),
      integer("FLAG9"),     number("PCPART"),      text("ISO", 3),        integer("CEE"),
      integer("PA"),        integer("AUTOFATT")};
  return c;
}

}  // namespace

void registerNeighbourTables() {
  namespace schema = platform::db::schema;
  QList<TableDef> t;
  t << table("ARTICOLI", "tbArticoli", articleColumns(), {"NUMERO"});
  t << table("ARTICOLI", "tbDepositi", {integer("CODICE"), text("TIPO")}, {"CODICE"});
  t << table("VARIE", "tbCausaliMg",
             {integer("CODICE_CAUS"), text("DESC_CAUS"), text("TIPOLOGIA", 1),
              text("CLIENT_FORN", 1), integer("CNT"), integer("INVENTARIO")},
             {"CODICE_CAUS"});
  // Accounting parameters: one row; the stamp-duty and charges VAT of both sides.
  QList<Column> vincoli{identity("ID")};
  for (const char* side : {"V", "A"})
    for (const char* what : {"ALQB", "ALPB", "ALQI", "ALPI", "BOLL", "INCA"}) {
      const QString name = QStringLiteral("P") + QLatin1String(side) + QLatin1String(what);
      const bool code = QLatin1String(what) == QLatin1String("ALQB") ||
                        QLatin1String(what) == QLatin1String("ALQI");
      const bool rate = QLatin1String(what).startsWith(QLatin1String("ALP"));
      vincoli << (code ? integer(name) : rate ? number(name) : text(name, 20));
    }
  t << table("CONTAB", "tbVincoli", vincoli, {"ID"});
  // A counterparty composes the carrier lines of a document (a carrier is a supplier row):
  // name and address of the main address set and of the other one (suffix "1"), VAT number,
  // telephone and carriers' register.
  QList<Column> carrier{text("PART_IVA", 20), text("TELEFONO"), text("ALBO")};
  for (const QString& s : {QString(), QStringLiteral("1")}) {
    if (!s.isEmpty()) carrier << text(QStringLiteral("NOMINATIVO") + s);
    carrier << text(QStringLiteral("INDIRIZZO") + s) << text(QStringLiteral("CAP") + s, 10)
            << text(QStringLiteral("LOCALITA") + s) << text(QStringLiteral("PROVINCIA") + s, 5);
  }
  t << table("CLIENTI", "tbClienti", counterpartyColumns() + carrier, {"CODICE"});
  t << table("CLIENTI", "tbFornitori", counterpartyColumns() + carrier, {"CODICE"});
  t << table("ANNI", "tbCnMateriali", {integer("CODMAT"), number("CONTRIBUTO")}, {"CODMAT"});
  t << table("ANNI", "tbCnCliEsen",
             {identity("ID"), integer("CODICE_CF"), integer("CODMATCONAI"), number("ESENCONAI")},
             {"ID"});
  schema::declare(t);
}

}  // namespace docengine
