#pragma once
// Table declarations of the print engine: a table of a catalog family with its columns and
// key, known by the place that calls the builder.

#include <source_location>

#include "platform/db/schema.h"

namespace print {

inline platform::db::schema::TableDef printTable(
    const QString& family, const QString& name, const QList<platform::db::schema::Column>& cols,
    const QStringList& key, std::source_location at = std::source_location::current()) {
  platform::db::schema::TableDef t;
  t.declaredAt = at;
  t.family = family;
  t.name = name;
  t.columns = cols;
  t.key = key;
  return t;
}

}  // namespace print
