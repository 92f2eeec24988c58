#pragma once
// The rows of a catalog, for comparing two states of it row by row.

#include <QMap>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>

#include "platform/db/connection.h"
#include "platform/db/sql.h"

namespace testsupport {

// Every table of a catalog but those of `skipped` (lower case), each row as one text, sorted:
// two catalogs with the same rows give the same content.
inline QMap<QString, QStringList> catalogRows(platform::db::Connection& cn,
                                              const QStringList& skipped = {}) {
  QStringList tables;
  QSqlQuery t =
      cn.backend() == platform::db::Backend::SQLite
          ? cn.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                   "AND name NOT LIKE 'sqlite_%'"))
          : cn.exec(QStringLiteral("SELECT tablename FROM pg_tables WHERE schemaname = ?"),
                    {cn.DefaultDatabase().toLower()});
  while (t.next()) tables << t.value(0).toString();
  t.finish();
  QMap<QString, QStringList> out;
  for (const QString& table : tables) {
    if (skipped.contains(table.toLower())) continue;
    QSqlQuery q = cn.exec(QStringLiteral("SELECT * FROM ") + platform::db::sql::tableName(table));
    QStringList rows;
    while (q.next()) {
      QStringList values;
      for (int i = 0; i < q.record().count(); ++i)
        values << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
      rows << values.join(QLatin1Char('|'));
    }
    rows.sort();
    out.insert(table.toLower(), rows);
  }
  return out;
}

}  // namespace testsupport
