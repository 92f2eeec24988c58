#include "docengine/neighbours.h"

#include <QList>
#include <QStringList>

#include "docengine/schemacolumns.h"
#include "platform/db/schema.h"

namespace docengine {

namespace {

using namespace columns;

QList<Column> articleColumns() {
  QList<Column> c{identity("NUMERO"),     text("CODICE"),       text("CODICE1"),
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
                  number("SCONTO"),       text("CODMP"),        text("CODMP1"),
                  text("NOMENCL"),        number("QTAPL")};
  // The second unit of measure and its factor, read and written by conversions.
  c << text("UNITA_MIS2") << number("FATTMOLTP", "1");
  for (int i = 2; i <= 4; ++i)
    c << number(QStringLiteral("PREZZ_LIS") + QString::number(i))
      << number(QStringLiteral("SCONTO") + QString::number(i));
  for (int i = 200; i <= 207; ++i) c << number(QStringLiteral("SCONTO") + QString::number(i));
  // What the article pickers list and copy: assembly flag, minimum stock, and the article's
  // own multiplying-factor flag.
  c << integer("ASSIEME") << number("SCORTA_MIN") << integer("NOFATMLT");
  // The documents move the variants of the register too.
  c << flag("VARVARQTA");
  // Categories (codes of the category table), material (a code of the materials table),
  // treatments and technical data, listed by the pickers and read by the BI analyses.
  c << integer("CODICE_CAT") << integer("CODICE_CATT1") << integer("CODICE_CATT2")
    << number("LARGHEZZA") << number("ALTEZZA") << integer("CODICE_MAT") << text("TRATT_SUP")
    << text("TRATT_TER") << text("GARANZIA");
  // The ten sale price lists: lists 1 to 5 in PREZZ_VEN10..14, SCONTO10..14, SCONTO100..104,
  // SCONTO110..114 and RICARICO1..5; lists 6 to 10 in PREZZ_VEN30..34, SCONTO30..34,
  // SCONTO105..109, SCONTO115..119 and RICARICO20..24. They have no default: a price never set
  // stays empty on a label.
  auto unset = [](const QString& n) { return Column{n, ColType::Double, 0, QString(), false}; };
  for (int l = 0; l <= 4; ++l)
    c << unset(QStringLiteral("PREZZ_VEN1%1").arg(l)) << unset(QStringLiteral("SCONTO1%1").arg(l))
      << unset(QStringLiteral("RICARICO%1").arg(l + 1))
      << unset(QStringLiteral("PREZZ_VEN3%1").arg(l)) << unset(QStringLiteral("SCONTO3%1").arg(l))
      << unset(QStringLiteral("RICARICO2%1").arg(l));
  for (int l = 0; l <= 9; ++l)
    c << unset(QStringLiteral("SCONTO10%1").arg(l)) << unset(QStringLiteral("SCONTO11%1").arg(l));
  c << text("IMMAGINE");
  // The non-deductible percentages of the purchase and sales VAT codes, copied from the VAT
  // table by the article mass update.
  c << number("PERC_IND") << number("PERC_IN1");
  // The article window's card: the first unit, the brand and goods group with their own codes
  // and names, the currency's name, the date of the last purchase, the reorder quantity, the
  // inventory flag and the fixed price with VAT for cash receipts.
  c << text("UNITA_MIS0") << integer("CODICE_MARC") << text("CODICE_MARC1") << integer("CODICE_MRC")
    << text("CODICE_MRC1") << text("VALUTA_TIP", 12) << dateText("DATA_ACQUI")
    << number("QUANT_RIOR") << flag("INVENTARIO") << number("FISSOIVATO");
  // The accounting and levy sheet, the quantity price lists, the packages and dimensions, the
  // drawing sheet and the purchase data of the article's sub-windows.
  c << integer("NOFATT") << integer("CODICE_REP") << integer("CODTIPCONAI") << text("ANALIT")
    << integer("LIVELLO") << integer("STATO");
  // CODICE_CAT2 to CODICE_CAT10 are also the categories of the sale lists, which the line entry
  // reads with their list.
  for (int i = 2; i <= 10; ++i)
    c << integer(QStringLiteral("CODICE_CAT%1").arg(i))
      << number(QStringLiteral("QTALIST%1").arg(i));
  c << flag("ESCLCALCPES") << text("TIPOPACKC") << text("TIPOPACKS") << number("QTAPACKC")
    << number("QTAPACKS") << number("PROFONDITA") << number("MINFATT") << number("MINFATTQTA")
    << text("UBICAZ") << integer("CODICE_MER") << text("CODSPARE") << text("NATMER");
  c << number("PREZZ_ACQ2") << number("PREZZ_ACQ3") << number("PREZZ_ACQ4") << number("ACQ2B")
    << number("ACQ3B") << number("ACQ4B") << number("LSTRIC1") << number("LSTRIC2")
    << integer("LSTVAL") << dateText("DATA_SCAD") << number("TEMP_APPRV");
  return c;
}

QList<Column> counterpartyColumns() {
  // CODICE is given by the database when a row is added, so that two workstations creating
  // a counterparty at the same moment get two codes.
  QList<Column> c{
      identity("CODICE"),   text("NOMINATIVO"),    integer("MESIESCL1"),  integer("GGSCAD1"),
      integer("MESIESCL2"), integer("GGSCAD2"),    integer("GGPIU"),      integer("ESTERO"),
      integer("GESTPART"),  integer("RITENUTA"),   text("BANCAINC"),      number("FIDO"),
      text("CODCAUSRIT"),   number("FATMLT"),      integer("RICARSCON"),  text("CODICE_MRC"),
      text("GRUPPO_MRC"),   text("PREZZ_LIST"),    text("FAX"),           text("PERS_RIF"),
      text("LINGUART"),     integer("FORZALIQ"),   number("SCONTO1"),     integer("CODICE_PAG"),
      integer("ALIQCOD"),   number("PERC_IVA"),    number("PERC_IND"),    text("VALUTA"),
      integer("CODICE_AG"), integer("CODICE_AG1"), integer("PREFATTURA"), integer("FLAG8"),
      integer("FLAG9"),     number("PCPART"),      text("ISO", 3),        integer("CEE"),
      integer("PA"),        integer("AUTOFATT")};
  // What a printed document shows of its counterparty (NAZIONE1: the nation line of its
  // envelope).
  c << text("NAZIONE") << text("NAZIONE1") << text("DICHESEN") << text("COD_FISC", 20)
    << integer("OREMINFATT") << text("VAR4", 40) << text("ANNOTAZ1") << text("NOMINATIVOO")
    << text("NOMINATIVO11") << text("UFFDESTFAT");
  // What the counterparty picker lists and searches, and what a picked counterparty gives a
  // document header, its address blocks, carrier lines and charges (VETTORE is the carrier
  // flag of a supplier, VETTORE1 to VETTORE3 the carrier lines it proposes).
  c << text("CODICEPLUS", 20) << text("TIPOSEDE") << text("ISO1", 3) << flag("PRIVATO")
    << flag("SOSP_CF") << text("ALIQIVA", 30) << integer("ULTVEND") << number("SCONTO")
    << number("FATTMAGG") << text("RESA") << text("GARANZIA") << text("TRASPMEZZ") << text("PORTO")
    << text("VAR1") << text("VAR2") << text("VAR22") << text("SPEDIZIONE") << number("BOLLI")
    << flag("VIRT_CHECK") << number("VARIE") << number("INCASSO") << text("ZONA") << text("ANNOTAZ")
    << number("COSTOORA") << number("COSTOTRASF") << flag("VETTORE") << text("VETTORE1", 80)
    << text("VETTORE2", 80) << text("VETTORE3", 80) << number("VETTSPFIS") << number("VETTSPPER")
    << flag("SOGGCONAI") << number("ESENCONAI") << text("TIPANA", 10) << text("SETTORE")
    << text("PROVINTRA", 5) << memo("NOTE_VARIE") << text("TELEFONOO") << text("FAXX");
  // The transport defaults of the header dialogs: warehouse causal, carrier and vehicle.
  c << integer("CODICE_CAUS") << text("CODVETT") << text("MEZZOTRASP");
  // What the header dialogs edit on a counterparty besides: the exemption declaration's
  // date, collection charges on the month's first invoice only, the bank account's codes
  // (CIN, account VAR3, BIC; RN and SWIFT outside Italy), the document kinds left out of the
  // batch runs and the two note lines. MESERIBA: the month and two-digit year ("mmyy") of the
  // last document that carried the collection charge.
  c << dateText("DATADICHESEN") << flag("RBCUMUL") << text("MESERIBA", 4) << text("CIN", 2)
    << text("VAR3", 20) << text("BIC", 11) << text("RN", 20) << text("SWIFT", 20) << flag("ESCLFV")
    << flag("ESCLFA") << flag("ESCLRF") << flag("ESCLDT") << flag("ESCLSF") << text("NOTE", 50)
    << text("NOTE1");
  // The withholding and carrier data window: import into the commercial area, privacy,
  // summary invoices, the statutory lists' flags, the electronic invoice's document type, the
  // payee's personal data (the haulier register ALBO is among the carrier lines' columns).
  c << flag("IMPDATIAC") << flag("LP") << flag("FATTRIEPC") << flag("STMPALLEG")
    << flag("SOGGNONRES") << flag("PERS_FIS0") << text("TIPODOC") << text("COGNOME", 25)
    << text("NOME", 25) << dateText("RTDATA") << text("RTCAP", 6) << text("RTLOCAL", 30)
    << text("RTPROV", 4) << text("RTSESSO", 1);
  // The date of a customer's CONAI exemption letter.
  c << dateText("DATACONAI");
  // The customer's category, which chooses an agent's commission rate.
  c << integer("CODICE_CAT");
  // The counterparty window: the changed-record flag that an edited record gets when its
  // lock is released, and the code of the record's type (TIPANA).
  c << flag("NUOVO") << integer("TIPANACOD");
  // The open-items window: the total and the number of the counterparty's unpaid instalments.
  c << number("TOTINSOL") << integer("NUMINSOL");
  return c;
}

// Bills of materials (production engineering): a head per article with its note text in five
// languages and the date it was last used in a production run (DATAU), and its components
// in bill order (SQZ); a component is in force while DATA2 is blank.
QList<TableDef> billTables() {
  QList<Column> head{identity("SQZ"), integer("NUMERO"), text("CODICE")};
  numbered(head, "STRINGA", 1, 5, [](const QString& n) { return memo(n); });
  head << dateText("DATAU");
  QList<Column> parts{identity("SQZ"),    integer("NUMERO"),  integer("NUMERO1"), text("CODICE"),
                      text("DESCRIZION"), text("UNITA_MIS1"), number("QUANTITA"), text("VAR"),
                      text("VAR1"),       flag("ASSIEME"),    text("VX00")};
  numbered(parts, "VX", 1, 9, [](const QString& n) { return text(n); });
  parts << integer("VX10") << text("CODDS") << text("CODDSSP") << text("CODDSVR")
        << dateText("DATA2");
  // The bill's material and work costs and its sale price.
  head << number("COST_MAT") << number("COST_LAV") << number("PREZZ_VEN1");
  // The cost roll-up: the work card (CODSCH, 0 none) and its description, the fixed cost,
  // rows and tasks in ORD order instead of SQZ, the pieces, the hours per unit and the flag
  // handed back with the costs; the article's description, unit, variants and material data
  // that the article selection writes into a new head.
  head << text("DESCRIZION") << integer("CODSCH") << text("DESSCH") << number("COSTFISS")
       << flag("ORD") << number("PEZZI") << number("TOTORE") << flag("AGGPRZMAG")
       << text("UNITA_MIS1") << text("VAR") << text("VAR1") << integer("CODICE_MAT")
       << text("TRATT_SUP") << text("TRATT_TER") << text("REVV");
  // A component row's order, scrap quantity, dimension and weight factors, own bill, the
  // start of its validity (a working-date text, blank: always) and material data.
  parts << integer("ORD") << number("QUANTITA_SCARTO") << number("AA") << number("BB")
        << number("CC") << number("PESOLORDO") << text("DIST") << dateText("DATA1")
        << integer("CODICE_MAT") << text("TRATT_SUP") << text("TRATT_TER") << text("REVV");
  return {
      table("ARTICOLI", "tbDist", head, {"SQZ"},
            {Index{"ixDistNumero", {"NUMERO"}, false}, Index{"ixDistCodice", {"CODICE"}, false}}),
      table("ARTICOLI", "tbDistt", parts, {"SQZ"},
            {Index{"ixDisttNumero", {"NUMERO", "SQZ"}, false}})};
}

// Production sheets (production planning): per article and customer a confirmed batch with
// its cost parts per unit, and the sheet's work rows per work centre.
QList<TableDef> productionSheetTables() {
  return {table("PRODUZ", "tbSdPrd",
                {identity("NUMERO_DOC"), integer("NUMERO"), integer("CODICE_CF"), flag("CONFIRM"),
                 number("LOTTO"), number("COSTOMAT"), number("COSTOVER"), number("COSTO1"),
                 number("COSTO2"),
                 // The article, the agreed totals and the dimensions, read by the BI analyses.
                 text("CODICE"), text("DESCRIZION"), number("TOTCONC"), number("TOTCONC1"),
                 number("AX"), number("BX"), number("CX"), integer("CODICE_MAT"), number("PESO"),
                 // The sheet's date, the value loaded with the list and the exclusion flag.
                 dateText("DATA"), number("SPPR"), flag("ESCL")},
                {"NUMERO_DOC"}, {Index{"ixSdPrdArticle", {"NUMERO", "CODICE_CF"}, false}}),
          table("PRODUZ", "tbSdPrdd",
                {bigint("NUMERO_DOC"), identity("SQZ"), flag("ESCL"), text("CODICE_CC"),
                 integer("NUMLAV_CC"), text("DESCRIZ_CC"), text("UNITA_MIS1"), number("QUANT_CC"),
                 number("COSTUNIT_CC"), text("FI")},
                {"SQZ"}, {Index{"ixSdPrddSheet", {"NUMERO_DOC", "SQZ"}, false}})};
}

}  // namespace

void registerNeighbourTables() {
  namespace schema = platform::db::schema;
  QList<TableDef> t;
  t << table("ARTICOLI", "tbArticoli", articleColumns(), {"NUMERO"});
  t << table("ARTICOLI", "tbDepositi", {integer("CODICE"), text("TIPO")}, {"CODICE"});
  t << table("VARIE", "tbCausaliMg",
             {integer("CODICE_CAUS"), text("DESC_CAUS"), text("TIPOLOGIA", 1),
              text("CLIENT_FORN", 1), integer("CNT"), integer("INVENTARIO"), integer("CAUSVEND")},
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
  // The accounts the posting writes: VAT, counterparties, cash, default revenue and cost,
  // CONAI, the further charges and the rounding discounts; FORZCONTRVINC rebuilds the revenue
  // lines per account under a document-level account.
  for (const char* n :
       {"GENIVAV",     "GENIVAA",     "GENIVAVCEE", "GENIVAACEE", "GENIVAC", "GENIVAI",
        "GENIVAVSOSP", "GENIVAASOSP", "GENCLI",     "GENCLIE",    "GENFOR",  "GENFORE",
        "GENCAS",      "GENVEN",      "GENACQ",     "GENCONAI",   "PVVAR",   "PVSPED",
        "PVIMB",       "PAVAR",       "PASPED",     "PAIMB",      "PVABB",   "PAABB"})
    vincoli << text(QLatin1String(n), 20);
  vincoli << flag("FORZCONTRVINC");
  t << table("CONTAB", "tbVincoli", vincoli, {"ID"});
  // The analytic chart: the cost kinds and centre of each account, which a line's analytic
  // posting reads.
  t << table("CONTAB", "tbXPConti",
             {text("CODCONTO", 6), text("DESCR1"), text("TIPOCONTO"), text("TIPOCOSTO"),
              text("SPECIFCOSTO"), integer("CODCENTROC")},
             {"CODCONTO"});
  // A counterparty composes the carrier lines of a document (a carrier is a supplier row):
  // name and address of the main address set and of the other one (suffix "1"), VAT number,
  // telephone and carriers' register.
  QList<Column> carrier{text("PART_IVA", 20), text("TELEFONO"), text("ALBO")};
  for (const QString& s : {QString(), QStringLiteral("1")}) {
    if (!s.isEmpty()) carrier << text(QStringLiteral("NOMINATIVO") + s);
    carrier << text(QStringLiteral("INDIRIZZO") + s) << text(QStringLiteral("CAP") + s, 10)
            << text(QStringLiteral("LOCALITA") + s) << text(QStringLiteral("PROVINCIA") + s, 5);
  }
  // The second address's telephone, fax and contact person (the name-and-address dialog).
  carrier << text("TELEFONO1") << text("FAX1") << text("PERS_RIF1");
  t << table("CLIENTI", "tbClienti", counterpartyColumns() + carrier, {"CODICE"});
  t << table("CLIENTI", "tbFornitori", counterpartyColumns() + carrier, {"CODICE"});
  t << table("ANNI", "tbCnMateriali",
             {integer("CODMAT"), number("CONTRIBUTO"), text("MATERIALE"), text("DESCRIZION")},
             {"CODMAT"});
  // The causals of the intra-EU declarations.
  t << table("ANNI", "tbItCausali",
             {integer("CODICE"), text("XXX"), integer("CodNatura"), integer("CodModi"),
              integer("CodCondiz")},
             {"CODICE"});
  t << table("ANNI", "tbCnCliEsen",
             {identity("ID"), integer("CODICE_CF"), integer("CODMATCONAI"), number("ESENCONAI"),
              integer("SQZ")},
             {"ID"});
  t << billTables() << productionSheetTables();
  schema::declare(t);
}

}  // namespace docengine
