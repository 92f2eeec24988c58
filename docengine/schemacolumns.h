#pragma once
// The column and table builders of the document engine's declarations.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <source_location>

#include "platform/db/schema.h"

namespace docengine::columns {

using platform::db::schema::ColType;
using platform::db::schema::Column;
using platform::db::schema::Index;
using platform::db::schema::TableDef;
// The suffixes a pattern accepts (see TableDef::suffixRule).
using SuffixRule = std::function<bool(const QString&)>;

// Column builders: texts carry their designed length (0 = none given), flags and amounts
// default to 0; a column whose null has a meaning of its own (DEPOSITO) has no default.
inline Column text(const QString& name, int size = 0) {
  return Column{name, ColType::Text, size, QString(), false};
}
inline Column dateText(const QString& name) { return text(name, 6); }
inline Column memo(const QString& name) { return Column{name, ColType::Memo, 0, QString(), false}; }
inline Column integer(const QString& name, const QString& def = QStringLiteral("0")) {
  return Column{name, ColType::Integer, 0, def, false};
}
inline Column flag(const QString& name) {
  Column c = integer(name);
  c.boolean = true;
  return c;
}
inline Column bigint(const QString& name, const QString& def = QStringLiteral("0")) {
  return Column{name, ColType::BigInt, 0, def, false};
}
inline Column number(const QString& name, const QString& def = QStringLiteral("0")) {
  return Column{name, ColType::Double, 0, def, false};
}
inline Column identity(const QString& name) {
  return Column{name, ColType::Identity, 0, QString(), false};
}

template <typename Make>
void numbered(QList<Column>& cols, const QString& prefix, int from, int to, Make make) {
  for (int i = from; i <= to; ++i) cols << make(prefix + QString::number(i));
}

// The declaration is known by the place that calls this (see TableDef::declaredAt).
inline TableDef table(const QString& family, const QString& name, const QList<Column>& cols,
                      const QStringList& key, const QList<Index>& indexes = {},
                      const SuffixRule& rule = SuffixRule(),
                      std::source_location at = std::source_location::current()) {
  TableDef t;
  t.declaredAt = at;
  t.family = family;
  t.name = name;
  t.columns = cols;
  t.key = key;
  t.indexes = indexes;
  t.suffixRule = rule;
  return t;
}

}  // namespace docengine::columns
