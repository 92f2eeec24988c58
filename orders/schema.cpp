#include "orders/schema.h"

#include "docengine/schemacolumns.h"
#include "platform/db/schema.h"

namespace orders {

void registerSchema() {
  using namespace docengine::columns;
  namespace c = docengine::columns;
  QList<platform::db::schema::TableDef> t;
  // The other network domains the quotations can be copied to: the domain's name and its
  // drive, whose first character is the drive letter of that installation's data.
  t << table("ANNI", "tbDominio", {identity("ID"), text("NOMINATIVO", 50), text("RETE", 50)},
             {"ID"});
  // The proposals of a production or purchase planning (CODPIAN), one per article to buy:
  // the supplier, the delivery date, the quantity with its exchange factor, prices and
  // discounts (PREZZ_VEND the row's total), the supplier's notes, the parent code CODICE1,
  // the section (SEZ, one future supplier order each) and ELAB once the proposal is in an
  // order. PERFCORR is the fulfilment option handed to the conversion; DESCRIZION and
  // UNITA_MIS1 become the order row's.
  t << c::table("MOVIMENT", "tbOrdForn",
                {c::identity("SQZ"),      c::integer("CODPIAN"),   c::flag("ELAB"),
                 c::integer("NUMERO"),    c::text("CODICE"),       c::text("CODICE1"),
                 c::text("DESCRIZION"),   c::text("UNITA_MIS1"),   c::integer("CODICE_CF"),
                 c::dateText("DATACONS"), c::number("QUANTITA"),   c::number("VALUTA", "1"),
                 c::number("PREZZ_ACQU"), c::number("SCON_RICAR"), c::number("SCONTO1"),
                 c::number("SCONTO2"),    c::number("PREZZ_VEND"), c::text("NOTE1"),
                 c::text("NOTE2"),        c::integer("SEZ"),       c::integer("PERFCORR")},
                {"SQZ"}, {c::Index{"ixOrdFornCodPian", {"CODPIAN", "CODICE_CF"}, false}});
  platform::db::schema::declare(t);
}

}  // namespace orders
