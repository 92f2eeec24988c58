/*
 * Builds the definitions of four tables under PRODUZ, CLIENTI and ARTICOLI. Small helpers make the
 * text, integer and identity columns, and printTable joins them with a table name and its key.
 * Nothing is declared here: registerModule passes the list to schema::declare.
 */
#include "print/neighbours.h"

#include "print/schemadefs.h"

namespace print {

namespace schema = platform::db::schema;

namespace {

// Size 0 stands when the caller gives no length, as for EMAIL; DESCRIZIONE of the first two tables
// passes 50.
schema::Column nText(const char* name, int size = 0) {
  return schema::Column{QLatin1String(name), schema::ColType::Text, size, QString(), false};
}
schema::Column nInteger(const char* name) {
  return schema::Column{QLatin1String(name), schema::ColType::Integer, 0, QStringLiteral("0"),
                        false};
}
schema::Column nIdentity(const char* name) {
  return schema::Column{QLatin1String(name), schema::ColType::Identity, 0, QString(), false};
}

}  // namespace

// Each table's key is its identity column: CODICE for the two tables that share one layout in the
// loop, SQZ for the others. In tbEMailF, CODICE is an ordinary integer and not the key.
QList<schema::TableDef> neighbourTables() {
  QList<schema::TableDef> t;
  // Non-conformity types and causes.
  for (const char* name : {"tbXTipo", "tbXCause"})
    t << printTable(QStringLiteral("PRODUZ"), QLatin1String(name),
                    {nIdentity("CODICE"), nText("DESCRIZIONE", 50)}, {QStringLiteral("CODICE")});
  // The suppliers' e-mail addresses (the customers' are the pickers' tbEmailC).
  t << printTable(QStringLiteral("CLIENTI"), QStringLiteral("tbEMailF"),
                  {nIdentity("SQZ"), nInteger("CODICE"), nText("EMAIL"), nText("REFERENTE"),
                   nInteger("RIFDESSTD"), nInteger("SENDFATMAIL"), nInteger("SENDFATMAILD"),
                   nText("INTERNET", 100), nText("NOTE"), nText("INTERCODC", 20),
                   nText("INTERPASS", 200), nInteger("SPECC"), nInteger("RIFORDF")},
                  {QStringLiteral("SQZ")});
  // Article descriptions by language.
  t << printTable(QStringLiteral("ARTICOLI"), QStringLiteral("tbLingArt"),
                  {nIdentity("SQZ"), nInteger("NUMERO"), nText("LINGUA", 10), nText("DESCRIZIONE")},
                  {QStringLiteral("SQZ")});
  return t;
}

}  // namespace print
