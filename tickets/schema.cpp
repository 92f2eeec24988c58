#include "tickets/schema.h"

#include "docengine/schemacolumns.h"
#include "platform/db/schema.h"

namespace tickets {

void registerSchema() {
  using namespace docengine::columns;
  QList<platform::db::schema::TableDef> t;
  // The company's alarm settings, one row: ONOFF 0 switches every alarm off; RITARDO is the
  // width of the alarm window in days, PIUMENO looks ahead (else back); the flags choose the
  // checks. MANDFATGG is the number of days after the working date that ends the range the
  // mandates window proposes.
  t << table("XIMPOSTAZ", "tbAllarm",
             {identity("ID"), integer("ONOFF", "0"), integer("RITARDO", "0"), flag("PIUMENO"),
              flag("SCADFIS"), flag("SCADPERS"), flag("ORDCLI"), flag("ORDFOR"), flag("SCADVEND"),
              flag("SCADACQ"), flag("SALVDAT"), integer("MANDFATGG")},
             {"ID"});
  // The user's own alarms: a date and the days of warning before or after it.
  t << table("XIMPOSTAZ", "tbAllarm1",
             {identity("SQZ"), integer("ONOFF", "1"), integer("RITARDO", "0"), text("DATASCAD", 6),
              text("NOTE")},
             {"SQZ"});
  // The deadlines of the year by category ("F" fiscal, "P" personal) and their dates (the
  // first six characters hold day and month with their separators).
  t << table("ANNI", "tbScad", {identity("NUMERO_DOC"), text("CATEGORIA", 1), text("DESCRIZION")},
             {"NUMERO_DOC"});
  t << table("ANNI", "tbScadd", {identity("SQZ"), integer("NUMERO_DOC"), text("DATA", 10)},
             {"SQZ"});
  // The help-desk tickets of the company, one table for every year. The coded columns
  // (STATO, PRIORITA, PREVISTO, SOURCE) hold the entry's text in the writer's language; the
  // request number REQNUM is SQZ written with at least four digits.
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
  platform::db::schema::declare(t);
}

}  // namespace tickets
