#include "orders/schema.h"

#include "docengine/schemacolumns.h"
#include "platform/db/schema.h"

namespace orders {

void registerSchema() {
  using namespace docengine::columns;
  QList<platform::db::schema::TableDef> t;
  // The other network domains the quotations can be copied to: the domain's name and its
  // drive, whose first character is the drive letter of that installation's data.
  t << table("ANNI", "tbDominio", {identity("ID"), text("NOMINATIVO", 50), text("RETE", 50)},
             {"ID"});
  platform::db::schema::declare(t);
}

}  // namespace orders
