#include "agency/schema.h"

#include "core/data/yeartables.h"
#include "docengine/schemacolumns.h"
#include "platform/db/connection.h"
#include "platform/db/schema.h"

namespace agency {

namespace {

using namespace docengine::columns;

// A year's tables take the year's two digits: "tbAgMovv25" belongs to the days' family, never
// to the heads' one with a suffix "v25".
bool twoDigitYear(const QString& s) {
  return s.size() == 2 && s.at(0).isDigit() && s.at(1).isDigit();
}

// The head's pay and contribution conditions, as the year's conditions row gives them.
QList<Column> conditionColumns() {
  return {number("RETRIBORASTD"), number("RETRIBORASTR"), number("FERIEANNOPREC"),
          number("FERIEANNO"),    number("CONTRIB1"),     number("CONTRIB2"),
          flag("RATEO"),          flag("CONTRATTO"),      number("CONTRATTOIMP")};
}

// A timesheet head: one resource at one client company in a year.
QList<Column> headColumns() {
  QList<Column> c{bigint("NUMERO"), identity("SQZ"), bigint("CODICE_CF"), text("NOMIN_CF", 100),
                  integer("SCATTIANZ")};
  return c + conditionColumns();
}

// A worked day of a head: three entry/exit pairs ("hh.mm") and the day's counters.
QList<Column> dayColumns() {
  QList<Column> c{identity("RIGA"), bigint("NUMERO"),  bigint("SQZ"),
                  integer("MESE"),  integer("GIORNO"), text("GIORNOEST", 20)};
  for (const char* t : {"ENTRATA1", "USCITA1", "ENTRATA2", "USCITA2", "ENTRATA3", "USCITA3"})
    c << text(QLatin1String(t), 5);
  for (const char* n : {"ORESTD", "ORELAV", "OREFESTNOGOD", "OREFESTNOGODREC", "ORERIPOSONOGOD",
                        "ASPETTATIVA", "FERIEGODUTE", "MALATTIA"})
    c << number(QLatin1String(n));
  c << bigint("CODICE_CF");
  return c;
}

// The year's default conditions: two entry/exit pairs for each weekday (1 Monday .. 7 Sunday).
QList<Column> yearConditionColumns() {
  QList<Column> c{identity("SQZ")};
  for (int pair = 1; pair <= 2; ++pair)
    for (int day = 1; day <= 7; ++day)
      for (const char* t : {"ENTRATA", "USCITA"})
        c << text(QLatin1String(t) + QString::number(pair) + QString::number(day), 5);
  return c + conditionColumns();
}

// The year's conditions table holds its one row from the start: empty times, zero amounts.
void oneConditionsRow(platform::db::Connection& cn, const QString& table) {
  cn.Execute("INSERT INTO " + table + " (RETRIBORASTD) SELECT 0 WHERE NOT EXISTS (SELECT 1 FROM " +
             table + ")");
}

}  // namespace

void registerSchema() {
  namespace schema = platform::db::schema;
  QList<TableDef> t;
  // A resource's work experience (CODICE: the resource's text code), from and to dates.
  t << table(QStringLiteral("CONTRATTI"), QStringLiteral("tbAgEsper"),
             {text("CODICE"), identity("SQZ"), text("ESPER", 50), dateText("DAL"), dateText("AL")},
             {"SQZ"});
  // A resource's selection interviews.
  t << table(QStringLiteral("CONTRATTI"), QStringLiteral("tbAgColloqui"),
             {text("CODICE"), identity("SQZ"), dateText("DATA"), text("SELEZIONATORE", 10),
              text("FILIALE", 15), text("NOTE", 255)},
             {"SQZ"});
  // The monthly timesheets of a year: heads, days and the year's default conditions.
  t << table(QStringLiteral("CONTRATTI"), QStringLiteral("tbAgMov{suffix}"), headColumns(), {"SQZ"},
             {}, twoDigitYear);
  t << table(QStringLiteral("CONTRATTI"), QStringLiteral("tbAgMovv{suffix}"), dayColumns(),
             {"RIGA"}, {}, twoDigitYear);
  t << table(QStringLiteral("CONTRATTI"), QStringLiteral("tbAgMovCnd{suffix}"),
             yearConditionColumns(), {"SQZ"}, {}, twoDigitYear);
  // The copy of one month of one head that the timesheet workbook reads: the head with the
  // resource's data, the year and the month's name; the days with a filler for every day
  // without a row.
  QList<Column> workHead = headColumns();
  workHead[1] = bigint("SQZ");
  workHead << text("COGNOME", 25) << text("NOME", 25) << text("COD_FISC", 22)
           << text("MATRICOLA", 5) << text("ANNO", 4) << text("MESE", 20);
  t << table(QStringLiteral("CONTRATTI"), QStringLiteral("tbAgMov"), workHead, {"SQZ"});
  t << table(QStringLiteral("CONTRATTI"), QStringLiteral("tbAgMovv"), dayColumns(), {"RIGA"});
  schema::declare(t);
}

void registerYearTables() {
  const QString catalog = QStringLiteral("CONTRATTI");
  core::YearFamily conditions{catalog, QStringLiteral("tbAgMovCnd{suffix}")};
  conditions.firstRows = oneConditionsRow;
  core::registerYearFamilies({{catalog, QStringLiteral("tbAgMov{suffix}")},
                              {catalog, QStringLiteral("tbAgMovv{suffix}")},
                              conditions});
}

}  // namespace agency
