#include "tickets/schema.h"

#include "docengine/schemacolumns.h"
#include "platform/db/schema.h"

namespace tickets {

void registerSchema() {
  using namespace docengine::columns;
  QList<platform::db::schema::TableDef> t;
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
  platform::db::schema::declare(t);
}

}  // namespace tickets
