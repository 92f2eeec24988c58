#include "print/neighbours.h"

#include "print/schemadefs.h"

namespace print {

namespace schema = platform::db::schema;

namespace {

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

QList<schema::TableDef> neighbourTables() {
  QList<schema::TableDef> t;
  // Non-conformity types and causes.
  for (const char* name : {"tbXTipo", "tbXCause"})
    t << printTable(QStringLiteral("PRODUZ"), QLatin1String(name),
                    {nIdentity("CODICE"), nText("DESCRIZIONE", 50)}, {QStringLiteral("CODICE")});
  // E-mail addresses and other sites of customers ("C") and suppliers ("F"), with the
  // address that the other-site block of a document takes.
  for (const char* side : {"C", "F"}) {
    t << printTable(QStringLiteral("CLIENTI"), QStringLiteral("tbEMail") + QLatin1String(side),
                    {nIdentity("SQZ"), nInteger("CODICE"), nText("EMAIL"), nText("REFERENTE"),
                     nInteger("RIFDESSTD"), nInteger("SENDFATMAIL"), nInteger("SENDFATMAILD")},
                    {QStringLiteral("SQZ")});
    t << printTable(
        QStringLiteral("CLIENTI"), QStringLiteral("tbSedi") + QLatin1String(side),
        {nIdentity("SQZ"), nInteger("CODICE"), nText("NOMINATIVO"), nText("NOMINATIVOO"),
         nText("INDIRIZZO"), nText("LOCALITA"), nText("PROVINCIA", 5), nText("CAP", 10)},
        {QStringLiteral("SQZ")});
  }
  // Article descriptions by language.
  t << printTable(QStringLiteral("ARTICOLI"), QStringLiteral("tbLingArt"),
                  {nIdentity("SQZ"), nInteger("NUMERO"), nText("LINGUA", 10), nText("DESCRIZIONE")},
                  {QStringLiteral("SQZ")});
  // The catalogue of personal print layouts and their parameter rows.
  t << printTable(QStringLiteral("XIMPOSTAZ"), QStringLiteral("tbStamp"),
                  {nIdentity("NUMERO"), nText("NOME", 50), nInteger("TIPOSW"), nInteger("TIPOMOD"),
                   nInteger("SCHEDA"), nInteger("DATESTAMP"), nText("RICNOM", 10),
                   nText("RICAG", 10), nText("RICEST", 10), nText("FILERPT"), nInteger("NOSTMPPRS"),
                   nText("DATA1", 6), nText("DATA2", 6)},
                  {QStringLiteral("NUMERO")});
  t << printTable(QStringLiteral("XIMPOSTAZ"), QStringLiteral("tbStampp"),
                  {nIdentity("SQZ"), nInteger("NUMERO"), nText("TIPO"), nText("VALORE", 35),
                   nText("TBFILE", 10), nText("TBFILE1", 10), nInteger("ANNO"),
                   nText("VALORE1", 20), nText("TIPO1", 1)},
                  {QStringLiteral("SQZ")});
  return t;
}

}  // namespace print
