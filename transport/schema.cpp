#include "transport/schema.h"

#include "core/data/yeartables.h"
#include "docengine/schemacolumns.h"
#include "platform/db/schema.h"
#include "platform/db/sql.h"

namespace transport {

namespace {

bool twoDigitYear(const QString& suffix) {
  return suffix.size() == 2 && suffix.at(0).isDigit() && suffix.at(1).isDigit();
}

}  // namespace

void registerSchema() {
  using namespace docengine::columns;
  QList<platform::db::schema::TableDef> t;
  // The jobs of a year, numbered by the database: kind (C, R, the express code, D), order and
  // delivery dates with the working days between them, the customer, what goes where for
  // whom, the price and the cash on delivery, and the marks of confirmation, of the order
  // made from the job, of its goods lines and the user's own tick.
  t << table(QStringLiteral("BOLLE"), QStringLiteral("tbTrasp{suffix}"),
             {identity("NUMERO"),
              text("TIPO", 1),
              dateText("DATAORD"),
              dateText("DATACONS"),
              integer("DIFFGIORNI"),
              integer("CODICE_CF"),
              text("NOMINATIVO", 40),
              text("LOCALITA", 40),
              text("UNITA_MIS1", 15),
              number("QUANTITA"),
              text("COLLI", 20),
              text("DESTINATARIO", 25),
              text("DESTINAZIONE", 25),
              text("DESTINATARIOVIA"),
              text("DESTINATARIOTEL"),
              text("ESECUTORE", 20),
              number("TOTALE"),
              number("CONTRASSEGNO"),
              flag("ONOFF"),
              flag("FLAGOK"),
              flag("FLAGDDT"),
              flag("SPUNTA")},
             {"NUMERO"}, {}, twoDigitYear);
  // The goods lines of a year's jobs, in the order the database numbers them (SQZ); the
  // line's PREZZ_VEND is its total.
  t << table(QStringLiteral("BOLLE"), QStringLiteral("tbTrDdt{suffix}"),
             {integer("NUMERO"), identity("SQZ"), text("CODICE", 15), text("DESCRIZION", 50),
              text("UNITA_MIS1", 15), number("QUANTITA"), number("PREZZ_VEND"), number("IVA")},
             {"SQZ"}, {Index{QString(), {"NUMERO"}, false}}, twoDigitYear);
  platform::db::schema::declare(t);
  core::registerYearFamilies({{QStringLiteral("BOLLE"), QStringLiteral("tbTrasp{suffix}")},
                              {QStringLiteral("BOLLE"), QStringLiteral("tbTrDdt{suffix}")}});
}

QString jobTable(const QString& yy) {
  return platform::db::sql::tableName(QStringLiteral("tbTrasp"), yy);
}

QString linesTable(const QString& yy) {
  return platform::db::sql::tableName(QStringLiteral("tbTrDdt"), yy);
}

}  // namespace transport
