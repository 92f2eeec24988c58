#include "docengine/paymenttables.h"

#include <QList>

#include "docengine/schemacolumns.h"
#include "platform/db/schema.h"

namespace docengine {

namespace {

using namespace columns;

bool twoDigits(const QString& s) { return s.size() == 2 && s.at(0).isDigit() && s.at(1).isDigit(); }

// One instalment: the document, its counterparty and flags, the amounts in the company's and
// in the record's currency, the due date as "dd/mm/yy" and the terms it came from.
QList<Column> instalmentColumns() {
  return {identity("SQZ"),       bigint("NUMERO_DOC"),  integer("NUMERO"),     dateText("DATA"),
          text("CNT", 1),        integer("CODICE_CF"),  text("NOMIN_CF"),      flag("ESTERO"),
          flag("GESTPART"),      flag("RITENUTA"),      text("CONTROLLO", 1),  flag("SURIBA"),
          number("TOTSALDO"),    number("TOTXXX"),      number("TOTVALUTA"),   text("DATA_SCAD", 8),
          integer("BANCAINC"),   integer("CODICE_AG"),  integer("CODICE_AG1"), text("FATTFORN"),
          text("NUMEROBIS", 10), integer("CODICE_PAG"), text("TIPO"),          integer("TP"),
          integer("NUMRATA"),    number("CAMBIO", "1"), text("VALUTA"),        number("ACCONTO"),
          number("ABBUONO")};
}

// TOTPROV: the agent's commission on the item, written by the agents' calculation.
QList<Column> openItemColumns() {
  return {identity("SQZ"),      integer("NUMREG"),     text("NUMPART", 12),   integer("NUMDOC"),
          dateText("DATADOC"),  integer("SOGGETTO"),   integer("CODICE_CF"),  text("NOMIN_CF"),
          text("FATTFORN"),     number("DARE"),        number("AVERE"),       number("TOTDOC"),
          number("TOTVALUTA"),  number("TOTSALDO"),    number("TOTIMP"),      text("NOTE"),
          integer("NUMCAUS"),   integer("NUMPROT"),    dateText("DATA_SCAD"), flag("INSOLUTO"),
          integer("CODICE_AG"), integer("CODICE_AG1"), text("NUMEROBIS", 10), integer("CODICE_PAG"),
          text("TIPO"),         integer("TP"),         integer("NUMRATA"),    number("CAMBIO", "1"),
          text("VALUTA"),       flag("LIQUID"),        flag("PAGATO"),        flag("SOSPESA"),
          bigint("RIFSQZ"),     number("ACCONTO"),     number("ABBUONO"),     number("TOTPROV")};
}

QList<Column> causalColumns() {
  QList<Column> c{integer("NUMERO"), text("CAUSALE"), text("NOTE"), text("TIPODOC"),
                  text("TIPO", 1)};
  // CAUSBANCA marks a bank cause; DISATT a cause no longer offered.
  for (const char* n :
       {"NOTACRED", "REGIVA", "REGIVACEE", "IVASOSP", "IVA74TER", "CONTSEMPL", "SOGGETTO",
        "GESTPART", "GESTRIT", "TIPOPAG", "NUMDOC", "NUMPROT", "AUTONUM", "RETTIFICA", "INSOLUTO",
        "CAUSANA", "CAUSTES", "CAUSBANCA", "DISATT"})
    c << integer(QLatin1String(n));
  return c;
}

// A journal registration: the document it records, its print marks, and the counterparty,
// causal and withholding data that the record rules copy into it.
QList<Column> journalColumns() {
  QList<Column> c{
      identity("NUMREG"), integer("NUMCAUS"), text("NUMDOC"), text("FATTFORN"),
      text("NUMEROBIS", 10), dateText("DATAREG"), dateText("DATAREGCMP"), integer("CODICE_CF"),
      text("NOMINATIVO"), integer("CODICE_PAG"), integer("ALIQCOD"), number("PERC_IVA"),
      number("PERC_IND"), text("VALUTA"), integer("NUMDEC", "2"), number("CAMBIO", "1"),
      integer("CODICE_AG"), integer("CODICE_AG1"), text("PCPART"), text("CODCAUSRIT"),
      text("OPERATORE"), text("CAUSALE", 30), text("NOTE", 30), number("INTEGRAT"),
      number("RITACC"), number("RITIMP"), number("ENASARCO"), text("TIPOCAUSRIT"),
      // The posting: document dates, totals, VAT protocol, the marks that keep an entry from
      // being posted again (BLOC, STAMPIVA) and the user and date of the last re-posting.
      dateText("DATADOC"), dateText("DATAIVA74TER"), dateText("DATAFF"), text("NUMEROFF"),
      text("TIPODOC"), number("DARE"), number("AVERE"), number("TOTIVA"), number("TOTIND"),
      integer("NUMPROT"), text("OPERATORE1"), text("SSMA_TimeStamp1")};
  for (const char* n :
       {"STAMPATO",   "STAMPLIQ",   "STAMPIVA", "STAMPIVACEE", "ESTERO",    "GESTPART",
        "GESTRIT",    "PREFATTURA", "FLAG8",    "FLAG9",       "NOTACRED",  "CEE",
        "CODCAUSINT", "PA",         "FLAG5",    "REGIVA",      "REGIVACEE", "IVASOSP",
        "IVA74TER",   "CONTSEMPL",  "SOGGETTO", "NOAPRCHIUD",  "NOPAGFATT", "TIPOPAG0",
        "NUMDOC0",    "NUMPROT0",   "AUTONUM",  "RETTIFICA",   "INSOLUTO",  "CAUSANA",
        "CAUSTES",    "CNTRLFATT",  "BLOC",     "PARTCHIUSA",  "PREFATTOK"})
    c << integer(QLatin1String(n));
  return c;
}

}  // namespace

void registerPaymentTables() {
  QList<TableDef> t;
  const QList<Index> byDocument{Index{QString(), {"NUMERO", "CNT"}, false},
                                Index{QString(), {"CODICE_CF"}, false}};
  t << table("ANNI", "tbSosp", instalmentColumns(), {"SQZ"}, byDocument);
  t << table("ANNI", "tbSospA", instalmentColumns(), {"SQZ"}, byDocument);
  t << table(
      "ANNI", "tbPartite", openItemColumns(), {"SQZ"},
      {Index{QString(), {"NUMREG"}, false}, Index{QString(), {"CODICE_CF", "NUMDOC"}, false}});
  t << table("CONTAB", "tbCaus", causalColumns(), {"NUMERO"});
  // The accounts each causal moves: the template lines of its entries, their side, note and
  // the professional (withholding) variant.
  t << table("CONTAB", "tbCauss",
             {identity("SQZ"), integer("NUMERO"), text("CODCONTO", 6), text("DAREAVERE", 1),
              text("NOTE"), flag("PROFESS")},
             {"SQZ"}, {Index{QString(), {"NUMERO"}, false}});
  t << table("CONTABPN", "tbPNota{suffix}", journalColumns(), {"NUMREG"},
             {Index{QString(), {"NUMCAUS", "NUMDOC"}, false}}, twoDigits);
  // The rows of a registration: account description, debit ("D") or credit ("A") and amounts.
  t << table("CONTABPN", "tbPNotaa{suffix}",
             {identity("SQZ"), bigint("NUMREG"), text("CODCONTO", 6), text("DESCR1"),
              text("DAREAVERE", 1), number("IMPORTO"), number("IMPORTO1"),
              // The posted account (a counterparty's has ten characters), its second
              // description line, the note that marks a generated line, the template variant.
              text("NUMCONTO", 10), text("DESCR2"), text("NOTE"), flag("PROFESS")},
             {"SQZ"}, {Index{QString(), {"NUMREG"}, false}}, twoDigits);
  platform::db::schema::declare(t);
}

}  // namespace docengine
