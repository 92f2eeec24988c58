#include "pickers/neighbours.h"

#include <QList>

#include "docengine/schemacolumns.h"
#include "platform/db/schema.h"

namespace pickers {

namespace {

using namespace docengine::columns;

// ---- VARIE: the installation-wide code tables -------------------------------------------

QList<TableDef> sharedCodeTables() {
  const QString f = QStringLiteral("VARIE");
  QList<TableDef> t;
  // Sales zones and product categories (a category with a sub-category is a ticket
  // sub-category): code and description.
  t << table(f, "tbZone", {identity("CODICE"), text("XXX", 30)}, {"CODICE"});
  t << table(f, "tbSettori", {identity("CODICE"), text("XXX", 30), text("SOTTOCATEGORIA")},
             {"CODICE"});
  // Provinces: name and the abbreviation that addresses and searches carry.
  t << table(f, "tbProvincie", {identity("CODICE"), text("XXX", 50), text("SIGLA", 5)}, {"CODICE"});
  // Nations: ISO code, member of the European Union, name in the installation's language and
  // in the nation's own.
  t << table(
      f, "tbNazioni",
      {identity("CODICE"), text("ISO", 3), flag("CEE"), text("NAZIONE", 50), text("NAZIONE1", 50)},
      {"CODICE"});
  // Vehicles with their driver.
  t << table(f, "tbAuto", {identity("CODICE"), text("MEZZOTRASP"), text("AUTISTA")}, {"CODICE"});
  // Till departments with their VAT code, rate and non-deductible percentage.
  t << table(f, "tbReparti",
             {identity("CODICE"), text("XXX", 30), integer("ALIQCOD"), number("CODICE_IVA"),
              number("PERC_IND")},
             {"CODICE"});
  // The variant registers of the first and the second level.
  for (const char* name : {"tbVarianti", "tbVarianti1"})
    t << table(f, name, {identity("CODICE"), text("XXX"), text("NOTE"), integer("ORD")},
               {"CODICE"});
  return t;
}

// ---- the company's tables ---------------------------------------------------------------

QList<TableDef> companyTables() {
  QList<TableDef> t;
  // The variants of each article, first and second level: the article, the register's code,
  // the variant code and the order of display.
  for (const char* name : {"tbVarianti", "tbVarianti1"})
    t << table("ARTICOLI", name,
               {integer("NUMERO"), integer("CODICE"), text("VAR"), integer("ORD")},
               {"NUMERO", "CODICE"});
  // Work centres (with their unit) and operators (with department and qualification).
  t << table("ARTICOLI", "tbCC", {identity("CODICE"), text("DESCRIZION", 50), text("UNITA_MIS1")},
             {"CODICE"});
  t << table("ARTICOLI", "tbOperat",
             {identity("CODICE"), text("NOMINATIVO"), text("REPARTO"), text("QUALIFICA")},
             {"CODICE"});
  // Sales agents.
  t << table("CLIENTI", "tbAgenti", {integer("CODICE_AG"), text("NOMINATIVO")}, {"CODICE_AG"});
  // Service contracts (number, reference, date, customer) and the resources that work them.
  t << table("CONTRATTI", "tbContratti",
             {integer("NUMERO_DOC"), text("RIFCONTR"), dateText("DATA"), integer("CODICE_CF"),
              text("NOMIN_CF"), text("NOMIN_CF1"), text("TELEFONO")},
             {"NUMERO_DOC"});
  t << table("CONTRATTI", "tbAgPers", {identity("NUMERO"), text("COGNOME"), text("NOME")},
             {"NUMERO"});
  // Intrastat nomenclature codes.
  t << table("ANNI", "tbItNomencl", {text("CODICE", 8), text("XXX")}, {"CODICE"});
  // The chart of accounts, the analytic chart with the cost kinds and centre of each
  // account, the cost centres and the analytic causals.
  t << table("CONTAB", "tbPConti", {text("CODCONTO", 6), text("DESCR1"), text("DESCR2")},
             {"CODCONTO"});
  t << table("CONTAB", "tbXPConti",
             {text("CODCONTO", 6), text("DESCR1"), text("TIPOCONTO"), text("TIPOCOSTO"),
              text("SPECIFCOSTO"), integer("CODCENTROC")},
             {"CODCONTO"});
  t << table("CONTAB", "tbXCdC", {integer("NUMERO"), text("CENTRO")}, {"NUMERO"});
  t << table("CONTAB", "tbXCaus", {integer("NUMERO"), text("CAUSALE"), text("TIPOCAUS")},
             {"NUMERO"});
  // The company's bank accounts (the first two characters of the reference are the bank's
  // number) and the predefined e-mail subjects.
  t << table("XIMPOSTAZ", "tbBanche",
             {text("RIFBANCA"), text("NOMINATIVO"), text("CAB", 10), text("ABI", 10),
              text("CIN", 2), text("CC", 20), text("DESCCONTR", 40), text("BIC", 20)},
             {"RIFBANCA"});
  t << table("XIMPOSTAZ", "tbMailLoc", {identity("SQZ"), text("OGGETTO"), text("NOTE")}, {"SQZ"});
  return t;
}

}  // namespace

void registerNeighbourTables() {
  namespace schema = platform::db::schema;
  schema::declare(sharedCodeTables());
  schema::declare(companyTables());
  // The bank directory of the installation: name, ABI and CAB of each branch.
  schema::declare(table("DIZIONARI", "tbBanche", {text("BANCA"), text("ABI", 5), text("CAB", 5)},
                        {"ABI", "CAB"}));
  // Who is connected now: one row per live session (user, date, workstation, time and
  // edition), written from the lock registry's sessions before the list is shown.
  schema::declare(table("DITTE", "tbConness",
                        {text("UTENTE"), dateText("DATA"), text("POSTAZIONE"), text("ORA", 8),
                         integer("SW"), identity("SQZ")},
                        {"SQZ"}));
}

}  // namespace pickers
