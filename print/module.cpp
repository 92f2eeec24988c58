#include "print/module.h"

#include "platform/db/schema.h"
#include "print/doccontent.h"
#include "print/layout.h"
#include "print/neighbours.h"
#include "print/stampvid.h"

namespace print {

void registerModule() {
  platform::db::schema::declare(layoutTables());
  platform::db::schema::declare(stampTables());
  platform::db::schema::declare(neighbourTables());
  installContentHandlers();
}

}  // namespace print
