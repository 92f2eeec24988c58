#include "agency/schema.h"

#include "docengine/schemacolumns.h"
#include "platform/db/schema.h"

namespace agency {

void registerSchema() {
  namespace schema = platform::db::schema;
  using namespace docengine::columns;
  QList<TableDef> t;
  // A resource's work experience (CODICE: the resource's text code), from and to dates.
  t << table(QStringLiteral("CONTRATTI"), QStringLiteral("tbAgEsper"),
             {text("CODICE"), identity("SQZ"), text("ESPER", 50), dateText("DAL"), dateText("AL")},
             {"SQZ"});
  // A resource's selection interviews.
  t << table(QStringLiteral("CONTRATTI"), QStringLiteral("tbAgColloqui"),
             {text("CODICE"), identity("SQZ"), dateText("DATA"), text("SELEZIONATORE", 10),
              text("FILIALE", 15), text("NOTE", 255)},
             {"SQZ"});
  schema::declare(t);
}

}  // namespace agency
