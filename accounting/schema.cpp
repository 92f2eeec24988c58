#include "accounting/schema.h"

#include "docengine/schemacolumns.h"
#include "platform/db/schema.h"

namespace accounting {

namespace {

bool twoDigits(const QString& s) { return s.size() == 2 && s.at(0).isDigit() && s.at(1).isDigit(); }

// A bank's key as a table suffix: letters and digits only.
bool bankKey(const QString& s) {
  if (s.isEmpty() || s.size() > 20) return false;
  for (const QChar c : s)
    if (!c.isLetterOrNumber() || c.unicode() >= 128) return false;
  return true;
}

}  // namespace

void registerSchema() {
  using namespace docengine::columns;
  QList<TableDef> t;
  // One row per VAT code of a posted document (two for an intra-EU one, the second NOVIS 1).
  t << table("CONTABPN", "tbRegIva{suffix}",
             {identity("SQZ"), bigint("NUMREG"), text("REGIVA", 10), dateText("DATAREG"),
              integer("CODICE_IVA"), number("PERC_IVA"), number("PERC_IND"), number("IMPONIBILE"),
              number("IVA"), flag("NOVIS")},
             {"SQZ"}, {Index{QString(), {"NUMREG"}, false}}, twoDigits);
  // Withholding records: the invoice's entry and the payment's.
  t << table("CONTABPN", "tbRitAcc{suffix}",
             {identity("SQZ"), integer("NUMFATT"), text("NUMEROBIS", 10), bigint("MovFatt"),
              bigint("MovPag")},
             {"SQZ"}, {}, twoDigits);
  // Intrastat records of a year: document kind and number, series, nomenclature code.
  t << table("CONTABPN", "tbIntra{suffix}",
             {identity("SQZ"), text("TipoDoc", 6), integer("NumDoc"), text("NUMEROBIS", 10),
              text("CODNOMEN", 8)},
             {"SQZ"}, {}, twoDigits);
  t << table("CONTABPN", kProtocolReservations,
             {text("TABELLA", 40), text("ANNO", 2), text("SERIE", 10), integer("ULTIMO")},
             {"TABELLA", "ANNO", "SERIE"});
  // The receipts of a bank (tbBanca + its RIFBANCA), made when the bank is first used.
  t << table(
      "XIMPOSTAZ", "tbBanca{suffix}",
      {identity("SQZ"),      text("TIPO", 1),        text("TIPO1", 1),   text("TIPO_CF", 1),
       integer("CODICE_CF"), text("NOMINATIVO"),     flag("ESTERO"),     flag("GESTPART"),
       flag("RITENUTA"),     dateText("DATA"),       text("NOTE"),       text("NUMERO_FATT", 100),
       integer("NUMERO_RB"), integer("NUMERO_SCAD"), text("TIPOMOV", 1), number("IMPORTO"),
       number("TOTALE1"),    text("SCADENZA1", 8),   number("TOTALE2"),  text("SCADENZA2", 8),
       number("TOTALE3"),    text("SCADENZA3", 8),   number("TOTALE4"),  text("SCADENZA4", 8),
       number("TOTALE5"),    text("SCADENZA5", 8),   text("SCADDAT", 8), integer("VALUTA"),
       number("TOTCOST")},
      {"SQZ"}, {}, bankKey);
  platform::db::schema::declare(t);
}

}  // namespace accounting
