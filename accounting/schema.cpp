#include "accounting/schema.h"

#include "docengine/schemacolumns.h"
#include "platform/db/schema.h"

namespace accounting {

namespace {

bool twoDigits(const QString& s) { return s.size() == 2 && s.at(0).isDigit() && s.at(1).isDigit(); }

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
  platform::db::schema::declare(t);
}

}  // namespace accounting
