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
  // sub-category): code and description. A zone may carry the prefix that the visible numbers
  // of the supplier orders made for its customers begin with.
  t << table(f, "tbZone", {identity("CODICE"), text("XXX", 30), text("PREFIX", 10)}, {"CODICE"});
  t << table(f, "tbSettori", {identity("CODICE"), text("XXX", 30), text("SOTTOCATEGORIA")},
             {"CODICE"});
  // Materials: code, description and the flag that takes a material out of the lists.
  t << table(f, "tbMateriali", {identity("CODICE"), text("XXX", 30), flag("DISATT")}, {"CODICE"});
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
  // the variant code and the order of display (the lookups read these four in place).
  // The first level also keeps a description and the prices and discounts of each price list.
  // An article may hold the same register variant twice (a copy of the whole register adds it
  // again), so each row is known by a number of its own, SQZ, and deleting one leaves its twin.
  for (const char* name : {"tbVarianti", "tbVarianti1"}) {
    QList<Column> c{integer("NUMERO"), integer("CODICE"), text("VAR"), integer("ORD")};
    if (QLatin1String(name) == QLatin1String("tbVarianti")) {
      c << text("DESCRIZION");
      numbered(c, "PREZZ_VEN", 9, 18, [](const QString& n) { return number(n); });
      numbered(c, "SCONTO", 9, 18, [](const QString& n) { return number(n); });
      numbered(c, "SCONTO", 99, 118, [](const QString& n) { return number(n); });
    }
    c << identity("SQZ");
    const QString n = QString::fromLatin1(name);
    t << table(
        "ARTICOLI", n, c, {"SQZ"},
        {Index{QStringLiteral("ix") + n.mid(2) + QStringLiteral("Numero"), {"NUMERO"}, false}});
  }
  // Work centres (with their unit) and operators (with department and qualification). A
  // work centre proposes up to ten kinds of work to a processing sheet and has its hourly
  // cost, network share and picture; an operator has a picture and may take mandates.
  QList<Column> centres{identity("CODICE"), text("DESCRIZION", 50), text("UNITA_MIS1")};
  numbered(centres, "TIPOLAV", 1, 10, [](const QString& n) { return text(n); });
  centres << number("COSTOL1") << text("RETE", 2) << text("PATHH", 255);
  // The unit cost of each kind of work, the accounts its labour is posted to (counter-entry,
  // analytic account, cost centre), the print flag, a note and the memo.
  numbered(centres, "COSTOL", 2, 10, [](const QString& n) { return number(n); });
  centres << text("PCPART", 6) << text("ANALIT", 6) << text("CODCENTROC", 3) << text("TIPP", 1)
          << text("NOTE", 50) << memo("NOTE1");
  t << table("ARTICOLI", "tbCC", centres, {"CODICE"});
  // The discount or mark-up of a work centre for a customer, any number of rows per centre
  // (SQZ their order), with a short note.
  t << table("ARTICOLI", "tbCCSc",
             {integer("CODICE"), identity("SQZ"), integer("CODICE_CF"), number("SCON_RICAR"),
              text("NOTE", 20)},
             {"SQZ"}, {Index{"ixCCScCentre", {"CODICE", "SQZ"}, false}});
  t << table("ARTICOLI", "tbOperat",
             {identity("CODICE"), text("NOMINATIVO"), text("REPARTO"), text("QUALIFICA"),
              text("PATHH", 255), flag("MANDATT"), number("COSTUNIT"), text("CODICERIS"),
              text("MATRICOLA", 5), text("NOTE")},
             {"CODICE"});
  // Per article: its suppliers with their purchase prices (CODICE_CFC the customer a price is
  // kept for), the customers' price lists and the customers' own codes of the article.
  QList<Column> supplierPrices{
      identity("SQZ"),       integer("NUMERO"),  text("CODICE1"),      integer("CODICE_CF"),
      integer("CODICE_CFC"), text("NOMINATIVO"), number("PREZZ_LIST"), number("SCONTO"),
      number("PREZZ_ACQU"),  number("ACQ2B"),    number("PREZZ_LIS2"), number("SCONTO2"),
      number("PREZZ_ACQ2"),  text("DATA"),       text("DATA1"),        number("QUANT_RIOR"),
      text("NOTE"),          text("DATA2"),      number("DISP")};
  supplierPrices << text("CNT", 1);
  // Levels 3 and 4, the second and third discounts of every level, the end of validity (a
  // working-date text, or NULL: open-ended), the supplier's offer reference and the delivery
  // condition.
  for (const char* level : {"3", "4"})
    supplierPrices << number(QStringLiteral("ACQ") + QLatin1String(level) + QLatin1Char('B'))
                   << number(QStringLiteral("PREZZ_LIS") + QLatin1String(level))
                   << number(QStringLiteral("SCONTO") + QLatin1String(level))
                   << number(QStringLiteral("PREZZ_ACQ") + QLatin1String(level));
  for (int i = 200; i <= 207; ++i) supplierPrices << number(QStringLiteral("SCONTO%1").arg(i));
  supplierPrices << dateText("DATAF") << text("NOTE1") << text("NOTE2") << text("DLVCND");
  t << table("ARTICOLI", "tbArtForn", supplierPrices, {"SQZ"},
             {Index{"ixArtFornNumero", {"NUMERO"}, false}});
  // The article code's copy is as long as an article code (15 characters).
  QList<Column> priceLists{identity("SQZ"),      integer("NUMERO"),  text("CODICE", 15),
                           integer("CODICE_CF"), text("NOMINATIVO"), text("DATA1"),
                           text("DATA2"),        number("LISTINO"),  number("SCONTO"),
                           number("SCONTO1"),    number("SCONTO2"),  number("QUANTITA"),
                           flag("SIMUL"),        number("FATMLT1"),  flag("RICARSCON")};
  priceLists << integer("CODICE_VAR") << text("VAR") << integer("CODICE_VAR1") << text("VAR1")
             << text("CODICE_MRC") << text("GRUPPO_MRC") << number("TOTCONC");
  // The second and third multiplying factors, the category, and the mark of the rows that a
  // running import wrote (1 until the import ends, else 0).
  priceLists << number("FATMLT2") << number("FATMLT3") << integer("CODICE_CAT") << flag("ELAB");
  t << table("ARTICOLI", "tbListP", priceLists, {"SQZ"},
             {Index{"ixListPNumero", {"NUMERO", "CODICE_CF"}, false}});
  t << table("ARTICOLI", "tbCodAlt",
             {identity("SQZ"), integer("NUMERO"), integer("CODICE_CF"), text("NOMINATIVO"),
              text("CODALT", 40)},
             {"SQZ"}, {Index{"ixCodAltNumero", {"NUMERO", "CODICE_CF"}, false}});
  // Sales agents: code (given by the database), name, address, additional code and other site
  // as the counterparty picker lists them, the blocked flag, VAT number, fiscal code, notes,
  // telephone and fax; then the agents window's zone, kind of mandate, commission settings
  // (paid on invoiced 0 or collected 1, on the margin, rates by customer 0 or article 1
  // category), turnover, commission, budgets, advances, payments, Enasarco shares and the
  // minimum and maximum amounts.
  QList<Column> agents{identity("CODICE_AG"), text("NOMINATIVO")};
  for (const QString& s : {QString(), QStringLiteral("1")}) {
    if (!s.isEmpty()) agents << text(QStringLiteral("NOMINATIVO") + s);
    agents << text(QStringLiteral("INDIRIZZO") + s) << text(QStringLiteral("CAP") + s, 10)
           << text(QStringLiteral("LOCALITA") + s) << text(QStringLiteral("PROVINCIA") + s, 5);
  }
  agents << text("CODICEPLUS", 20) << flag("SOSP_CF") << text("PART_IVA", 20)
         << text("COD_FISC", 20) << memo("NOTE_VARIE") << text("TELEFONO") << text("FAX");
  agents << text("ZONA") << flag("TIPOAGENTE") << flag("TIPOPAG") << flag("DIFFVA")
         << flag("TIPOCAT");
  for (const char* n : {"FATTURATO", "PROVVIGION", "BUDGET", "BUDGET1", "ANTICIPATO", "PAGATO",
                        "ENASDIT", "ENASAG", "IMPMIN", "IMPMAX"})
    agents << number(QLatin1String(n));
  t << table("CLIENTI", "tbAgenti", agents, {"CODICE_AG"});
  // The other sites of customers ("C") and suppliers ("F"), listed by the sites picker, with
  // the address that the other-site block of a document takes.
  for (const char* side : {"C", "F"})
    t << table("CLIENTI", QStringLiteral("tbSedi") + QLatin1String(side),
               {identity("SQZ"), integer("CODICE"), text("NOMINATIVO"), text("NOMINATIVOO"),
                text("INDIRIZZO"), text("LOCALITA"), text("PROVINCIA", 5), text("CAP", 10),
                text("CODICEPLUS", 10), text("TELEFONO"), text("FAX"), text("PERS_RIF"),
                integer("CODICE_AG"), text("TIPANA", 10)},
               {"SQZ"});
  // A customer's e-mail addresses with the contact and the other-site block a printed
  // document takes; SENDFATMAIL marks those that receive the invoices, SENDFATMAILD those
  // that receive the other documents.
  t << table(
      "CLIENTI", "tbEmailC",
      {identity("SQZ"), integer("CODICE"), text("EMAIL", 100), text("REFERENTE"),
       integer("RIFDESSTD"), flag("SENDFATMAIL"), flag("SENDFATMAILD"), text("INTERNET", 100),
       text("NOTE"), text("INTERCODC", 20), text("INTERPASS", 200), flag("SPECC"), flag("RIFORDF")},
      {"SQZ"}, {Index{"ixEmailCCodice", {"CODICE"}, false}});
  // Service contracts (number, reference, date, customer) and the resources that work them;
  // a contract takes its customer (and a second one, suffix "1") with the conditions, contact,
  // currency, payment, brand and costs of the counterparty, and its group customer (IG). The
  // contracts window completes the record below: the database numbers the contracts.
  QList<Column> contract{identity("NUMERO_DOC"), text("RIFCONTR", 15), dateText("DATA"),
                         integer("CODICE_CF"),   text("NOMIN_CF"),     text("NOMIN_CF1"),
                         text("TELEFONO")};
  contract << text("INDIRIZ_CF") << text("LOCALIT_CF") << text("PROVINC_CF", 5)
           << text("CAP_CF", 10) << text("PARTIVA_CF", 20) << integer("CODICE_CF1")
           << text("INDIRIZ_CF1") << text("LOCALIT_CF1") << text("PROVINC_CF1", 5)
           << text("CAP_CF1", 10) << text("PARTIVA_CF1", 20) << integer("CODICE_AG")
           << integer("CODICE_AG1") << flag("RICARSCON") << text("RESA") << text("GARANZIA")
           << text("TRASPMEZZ") << text("PORTO") << text("VAR1") << text("PERS_RIF") << text("FAX")
           << text("VALUTA") << integer("NUMDEC", "2") << number("CAMBIO", "1")
           << integer("CODICE_PAG") << text("TIPO") << text("CODICE_MRC") << text("GRUPPO_MRC")
           << number("COSTOORA") << number("COSTOTRASF") << integer("OREMINFATT") << flag("SEDEAMM")
           << integer("IGCODICE_CF") << text("IGNOMIN_CF");
  // The contract itself: description, start and expiry, state (code and text), categories,
  // contacts, notes, the last ticket's request, the call total flag and the collection
  // expenses that the payment change writes.
  contract << text("DESCRIZIONE") << dateText("DATADECOR") << dateText("DATASCAD")
           << text("STATO", 15) << integer("STATO0", "0") << text("TIPOF0") << text("TIPOF1")
           << text("TIPOF2") << text("PERS_RIF1") << memo("NOTE") << memo("ANNOTAZ1")
           << text("REQNUM", 10) << flag("STMPTOTCAL") << number("INCASSO");
  // Invoicing data: the two invoice-to customers, category of calls, foreign customer, call
  // costs and minimum hours, the minimum-billing and fixed-cost rows and their accounts, the
  // flags of what activities, calls and invoices take from the contract.
  contract << integer("CODICE_CFF1") << integer("CODICE_CFF2") << integer("CODICE_CAT")
           << flag("ESTERO") << text("NAZIONE") << number("COSTOCHIAM") << integer("OREMINFATT1")
           << text("DESCRMINFAT", 50) << text("DESCRFIX", 50) << number("COSTOFIX")
           << text("PCPART", 6) << text("PCPART1", 6) << flag("INSSUATT") << flag("INSSUCH")
           << flag("INSDATEORE") << flag("INSSUFATT") << flag("INSSUFATT1") << memo("NOTE1");
  // Supply conditions: what is sent to the customer, the registry type, who manages the
  // contract (0 owner, 1 reseller, 2 third party), producer and signaller.
  contract << flag("INVDATI") << flag("INVNEWS") << text("TIPANA", 10) << text("TIPANANOTE", 50)
           << integer("INGEST") << integer("CODICE_CFRF1") << text("NOMIN_CFRF1", 40)
           << integer("CODICE_CFRF2") << text("NOMIN_CFRF2", 40) << memo("NOTERF");
  t << table("CONTRATTI", "tbContratti", contract, {"NUMERO_DOC"},
             {Index{"ixContrattiCliente", {"CODICE_CF"}, false}});
  // The staffing agency's resources: one row per candidate or worker. CODICE is the key the
  // child tables, the attachments and the branch exchange refer to, so it is unique; the
  // dates are the six-character texts of the card's boxes, the risk dates eight characters.
  QList<Column> resource{
      identity("NUMERO"),      text("CODICE"),      text("MATRICOLA", 5),    text("CODAZIENDA", 6),
      text("CODICESTATO", 3),  text("COGNOME", 25), text("NOME", 25),        dateText("NATOIL"),
      integer("ETA"),          text("LUOGO", 35),   text("PROV", 4),         text("NAZIONE"),
      text("NAZIONALITA", 20), text("SESSO", 1),    text("STATOCIVILE", 15), text("COD_FISC", 22)};
  resource << text("RESIDENZA", 43) << text("CAPRES", 6) << text("LOCALITARES", 35)
           << text("PROVRES", 4) << text("DOMICILIO", 43) << text("CAPDOM", 6)
           << text("LOCALITADOM", 35) << text("PROVDOM", 4) << text("TELEFONO", 30)
           << text("TELEFONO1", 30) << text("TELEFONO2", 30) << text("EMAIL", 60)
           << text("EMAIL1", 60) << flag("RISOCCLIB") << dateText("RISOCCLIBDT") << flag("SEND")
           << text("DTULTAG", 8) << text("FOTO") << memo("NOTE");
  // Employment data and bank details.
  resource << text("AZIENDA", 40) << text("SETTORE", 64) << text("RUOLO", 20)
           << text("MANSIONI", 20) << text("LIVELLO", 20) << number("RETRIBUZIONE", QString())
           << text("VARIE", 20) << text("DATAINIZRISC", 8) << text("DATAFINERISC", 8)
           << flag("SOCIO") << flag("ASSFAM") << flag("BADGE") << flag("VISITA") << flag("MODDETR")
           << flag("MANUALE") << flag("REGOLAM") << flag("VARIAZ") << text("VAR1", 53)
           << text("VAR2", 5) << text("VAR22", 5) << text("VAR3", 20) << text("CIN", 1);
  // Availability, contract, facilitated categories, licence and notes.
  resource << flag("TP") << flag("PT") << text("PT1", 13) << text("PT2", 3) << flag("TI")
           << flag("TE") << flag("LN") << flag("TU") << text("DISPONKM", 3) << flag("TDET")
           << dateText("TDETDATA") << flag("TIND") << flag("CATEGPROT") << text("INVALIDITA", 3)
           << flag("MOBILITA") << dateText("DATAMOBILITA") << text("NOTEMOBILITA", 254)
           << flag("DIMES") << flag("PERPROV") << flag("LICENZ") << flag("ALTRO")
           << text("PATENTE", 5) << text("MEZZITRASP", 10) << text("VARIE1", 40)
           << text("VARIE2", 30) << text("VARIE3", 30);
  // Residence permit, passport and registered letter.
  resource << text("PERMSOGG", 10) << dateText("INIZPERMSOGG") << dateText("SCADPERMSOGG")
           << text("QUESTURA", 20) << text("PASSAPORTO", 15) << dateText("INIZPASS")
           << dateText("SCADPASS") << text("RILASCPASS", 20) << text("RACCOMANDATA", 15)
           << dateText("DATARACC");
  t << table("CONTRATTI", "tbAgPers", resource, {"NUMERO"},
             {Index{"ixAgPersCodice", {"CODICE"}, true}});
  // Intrastat nomenclature codes.
  t << table("ANNI", "tbItNomencl", {text("CODICE", 8), text("XXX")}, {"CODICE"});
  // The chart of accounts, the cost centres and the analytic causals (the analytic chart is
  // the document engine's).
  t << table("CONTAB", "tbPConti",
             {text("CODCONTO", 6), text("DESCR1"), text("DESCR2"), integer("RIFBANCA")},
             {"CODCONTO"});
  t << table("CONTAB", "tbXCdC", {integer("NUMERO"), text("CENTRO")}, {"NUMERO"});
  t << table("CONTAB", "tbXCaus", {integer("NUMERO"), text("CAUSALE"), text("TIPOCAUS")},
             {"NUMERO"});
  // The company's bank accounts (the first two characters of the reference are the bank's
  // number) and the predefined e-mail subjects.
  t << table("XIMPOSTAZ", "tbBanche",
             {text("RIFBANCA"), text("NOMINATIVO"), text("CAB", 10), text("ABI", 10),
              text("CIN", 2), text("CC", 20), text("DESCCONTR", 40), text("BIC", 20),
              // The balance at the end of each month.
              number("SALDO1"), number("SALDO2"), number("SALDO3"), number("SALDO4"),
              number("SALDO5"), number("SALDO6"), number("SALDO7"), number("SALDO8"),
              number("SALDO9"), number("SALDO10"), number("SALDO11"), number("SALDO12"),
              // The value days added to a receipt's due date and the cost of one receipt.
              integer("VALRB"), number("CSTRB")},
             {"RIFBANCA"});
  t << table("XIMPOSTAZ", "tbMailLoc", {identity("SQZ"), text("OGGETTO"), text("NOTE")}, {"SQZ"});
  // The catalogue of personal print layouts, which the layouts picker lists, and their
  // parameter rows.
  t << table("XIMPOSTAZ", "tbStamp",
             {identity("NUMERO"), text("NOME", 50), integer("TIPOSW"), integer("TIPOMOD"),
              integer("SCHEDA"), integer("DATESTAMP"), text("RICNOM", 10), text("RICAG", 10),
              text("RICEST", 10), text("FILERPT"), integer("NOSTMPPRS"), text("DATA1", 6),
              text("DATA2", 6)},
             {"NUMERO"});
  t << table(
      "XIMPOSTAZ", "tbStampp",
      {identity("SQZ"), integer("NUMERO"), text("TIPO"), text("VALORE", 35), text("TBFILE", 10),
       text("TBFILE1", 10), integer("ANNO"), text("VALORE1", 20), text("TIPO1", 1)},
      {"SQZ"});
  // The phone book: entries filed under their first letter (CNT0), with two phones and two
  // faxes each.
  t << table("XIMPOSTAZ", "tbRubr",
             {identity("SQZ"), text("CNT0", 1), text("NOMINATIVO"), text("TELEFONO"),
              text("TELEFONO1", 30), text("FAX"), text("FAX1", 30), text("NOTE")},
             {"SQZ"}, {Index{"ixRubrNominativo", {"NOMINATIVO"}, false}});
  return t;
}

// ---- the lists of the record-bound pickers -----------------------------------------------

QList<TableDef> recordPickerTables() {
  QList<TableDef> t;
  // The towns with their postcode and province.
  t << table("VARIE", "tbComuni",
             {identity("CODICE"), text("CAP", 10), text("COMUNE"), text("PROVINCIA", 5),
              text("REGIONE", 25), text("PREFTEL", 5)},
             {"CODICE"}, {Index{"ixComuniComune", {"COMUNE"}, false}});
  // The bank directory outside Italy: name, routing number and SWIFT code of each bank and
  // branch, with the branch's name and address.
  t << table(
      "DIZIONARI", "tbBancheXX",
      {identity("CODICE"), text("BANCA"), text("RN", 20), text("SWIFT", 20), text("SPORTELLO", 50),
       text("INDIRIZZO"), text("CAP", 10), text("CITTA"), text("PV", 5)},
      {"CODICE"});
  // The pick-list types, which the lookup "Tipologie Liste Prelievo" lists.
  t << table("COMMESSE", "tbTipoLP", {identity("CODICE"), text("XXX", 50)}, {"CODICE"});
  return t;
}

}  // namespace

void registerNeighbourTables() {
  namespace schema = platform::db::schema;
  schema::declare(sharedCodeTables());
  schema::declare(companyTables());
  // The bank directory of the installation: name, ABI and CAB of each branch, with the
  // branch's name and address.
  schema::declare(table("DIZIONARI", "tbBanche",
                        {text("BANCA"), text("ABI", 5), text("CAB", 5), text("SPORTELLO", 50),
                         text("INDIRIZZO"), text("CAP", 10), text("CITTA"), text("PV", 5)},
                        {"ABI", "CAB"}));
  // Who is connected now: one row per live session (user, date, workstation, time and
  // edition), written from the lock registry's sessions before the list is shown.
  schema::declare(table("DITTE", "tbConness",
                        {text("UTENTE"), dateText("DATA"), text("POSTAZIONE"), text("ORA", 8),
                         integer("SW"), identity("SQZ")},
                        {"SQZ"}));
  schema::declare(recordPickerTables());
}

}  // namespace pickers
