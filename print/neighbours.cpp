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
schema::Column nBig(const char* name) {
  return schema::Column{QLatin1String(name), schema::ColType::BigInt, 0, QStringLiteral("0"),
                        false};
}
schema::Column nIdentity(const char* name) {
  return schema::Column{QLatin1String(name), schema::ColType::Identity, 0, QString(), false};
}

}  // namespace

QList<schema::TableDef> neighbourTables() {
  QList<schema::TableDef> t;
  // Service contracts: the customer and the telephone of a contract.
  t << printTable(QStringLiteral("CONTRATTI"), QStringLiteral("tbContratti"),
                  {nBig("NUMERO_DOC"), nInteger("CODICE_CF"), nText("NOMIN_CF"), nText("NOMIN_CF1"),
                   nText("TELEFONO")},
                  {QStringLiteral("NUMERO_DOC")});
  // Non-conformity types and causes.
  for (const char* name : {"tbXTipo", "tbXCause"})
    t << printTable(QStringLiteral("PRODUZ"), QLatin1String(name),
                    {nIdentity("CODICE"), nText("DESCRIZIONE", 50)}, {QStringLiteral("CODICE")});
  // Sales agents.
  t << printTable(QStringLiteral("CLIENTI"), QStringLiteral("tbAgenti"),
                  {nInteger("CODICE_AG"), nText("NOMINATIVO")}, {QStringLiteral("CODICE_AG")});
  // E-mail addresses and other sites of customers ("C") and suppliers ("F").
  for (const char* side : {"C", "F"}) {
    t << printTable(QStringLiteral("CLIENTI"), QStringLiteral("tbEMail") + QLatin1String(side),
                    {nIdentity("SQZ"), nInteger("CODICE"), nText("EMAIL"), nText("REFERENTE"),
                     nInteger("RIFDESSTD"), nInteger("SENDFATMAIL"), nInteger("SENDFATMAILD")},
                    {QStringLiteral("SQZ")});
    t << printTable(
        QStringLiteral("CLIENTI"), QStringLiteral("tbSedi") + QLatin1String(side),
        {nIdentity("SQZ"), nInteger("CODICE"), nText("NOMINATIVO"), nText("NOMINATIVOO")},
        {QStringLiteral("SQZ")});
  }
  // The company's own bank accounts.
  t << printTable(QStringLiteral("XIMPOSTAZ"), QStringLiteral("tbBanche"),
                  {nIdentity("RIFBANCA"), nText("NOMINATIVO"), nText("CAB", 10), nText("ABI", 10),
                   nText("CIN", 2), nText("CC", 20), nText("DESCCONTR", 40), nText("BIC", 20)},
                  {QStringLiteral("RIFBANCA")});
  // Variants of one article and the company-wide variant register; article descriptions by
  // language.
  t << printTable(QStringLiteral("ARTICOLI"), QStringLiteral("tbVarianti"),
                  {nIdentity("SQZ"), nInteger("NUMERO"), nInteger("ORD"), nText("VAR")},
                  {QStringLiteral("SQZ")});
  t << printTable(QStringLiteral("VARIE"), QStringLiteral("tbVarianti"),
                  {nIdentity("SQZ"), nText("CODICE"), nInteger("ORD"), nText("XXX")},
                  {QStringLiteral("SQZ")});
  t << printTable(QStringLiteral("ARTICOLI"), QStringLiteral("tbLingArt"),
                  {nIdentity("SQZ"), nInteger("NUMERO"), nText("LINGUA", 10), nText("DESCRIZIONE")},
                  {QStringLiteral("SQZ")});
  return t;
}

}  // namespace print
