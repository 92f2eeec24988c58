#include "shell/schema.h"

#include <QStringList>

#include "docengine/schemacolumns.h"
#include "platform/db/schema.h"

namespace shell {

void registerSchema() {
  using docengine::columns::integer;
  using docengine::columns::table;
  using docengine::columns::text;
  QList<platform::db::schema::TableDef> t;
  const auto texts = [](const QStringList& names) {
    QList<platform::db::schema::Column> cols;
    for (const QString& n : names) cols << text(n);
    return cols;
  };
  // The operators' schedule: per customer and operator, the kind of call, its reference and
  // the morning and afternoon hours of the day. The customer and the operator are their
  // registers' numeric codes, which the mandates window joins them on.
  t << table("PRODUZ", "tbCalendd",
             QList<platform::db::schema::Column>{integer("CODICE"), integer("CODICE_CF"),
                                                 integer("CODICE_OP")} +
                 texts({"TIPOCTCH", "RIFREC", "DATA", "ORAAM1", "ORAAM2", "ORAPM1", "ORAPM2"}),
             {"CODICE"});
  platform::db::schema::declare(t);
}

}  // namespace shell
