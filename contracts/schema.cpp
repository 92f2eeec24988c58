#include "contracts/schema.h"

#include "docengine/schemacolumns.h"
#include "platform/db/schema.h"

namespace contracts {

void registerSchema() {
  using namespace docengine::columns;
  QList<platform::db::schema::TableDef> t;
  // The dispatch calendar: one row per placement of a due contract service (TIPOCTCH 1) or
  // service call (2) with the key of that item (RIFREC), the customer and the operator, its
  // day written with dashes ("05-03-25") and the morning and afternoon times as "08.30" ("."
  // for none). CODICE is the placement's state: -1 pending, -2 its ticket is made.
  t << table("PRODUZ", "tbCalendd",
             {identity("SQZ"), integer("CODICE"), integer("CODICE_CF"), integer("CODICE_OP"),
              integer("TIPOCTCH"), integer("RIFREC"), text("DATA", 8), text("ORAAM1", 5),
              text("ORAAM2", 5), text("ORAPM1", 5), text("ORAPM2", 5)},
             {"SQZ"});
  // The help-desk tickets of the company. The coded columns
  // (STATO, PRIORITA, PREVISTO, SOURCE) hold the entry's text in the writer's language; the
  // request number REQNUM is SQZ written with at least four digits. MANDATT marks the tickets
  // the scheduler made from its placements.
  t << table(
      "CONTRATTI", "tbTickets",
      {identity("SQZ"),       text("REQNUM", 10),    dateText("DATA"),     dateText("DATA1RISP"),
       dateText("DATAULTAG"), dateText("DATACHIUS"), dateText("DATASCAD"), integer("CODICE_CF"),
       text("NOMIN_CF", 40),  text("PERS_RIF"),      text("TELEFONO"),     text("CELL"),
       text("EMAIL"),         integer("CODICE_CFF"), integer("CODICE_AG"), text("NOMIN_AG"),
       text("TIPOLOG"),       text("CATEG1", 15),    text("CATEG2", 15),   text("STATO"),
       text("PRIORITA"),      text("PREVISTO"),      text("SOURCE"),       text("NOTA_RICH", 50),
       text("NOTA_RISP", 50), memo("NOTE_VARIE"),    flag("CHIUSO"),       flag("RIGETTATO"),
       flag("APPROVATO"),     flag("RINVIATO"),      flag("FATTURATO"),    flag("MANDATT"),
       flag("FLAG"),          integer("CODICE_CT"),  integer("CODICE_CH"), text("ANNO_CH", 4),
       integer("CODICE_AT"),  text("ANNO_AT", 4),    integer("CODICE_JO"), text("ANNO_JO", 4),
       number("TOTAL_CH"),    number("TOTAL_AT"),    number("TOTAL_JO")},
      {"SQZ"});
  // The company's alarm settings, one row: ONOFF 0 switches every alarm off; RITARDO is the
  // width of the alarm window in days, PIUMENO looks ahead (else back); the flags choose the
  // checks. MANDFATGG is the number of days after the working date that ends the range the
  // mandates window proposes.
  t << table("XIMPOSTAZ", "tbAllarm",
             {identity("ID"), integer("ONOFF", "0"), integer("RITARDO", "0"), flag("PIUMENO"),
              flag("SCADFIS"), flag("SCADPERS"), flag("ORDCLI"), flag("ORDFOR"), flag("SCADVEND"),
              flag("SCADACQ"), flag("SALVDAT"), integer("MANDFATGG")},
             {"ID"});
  platform::db::schema::declare(t);
}

}  // namespace contracts
