#pragma once
// A job-order row as the rows grid leaves one: the given columns of a new row of tbComm + yy.

#include <QStringList>
#include <QVariantMap>

#include "platform/db/connection.h"

namespace testsupport {

inline void insertJobRow(platform::db::Connection& commesse, const QString& rowsTable,
                         const QVariantMap& values) {
  QStringList cols;
  QVariantList v;
  for (auto it = values.begin(); it != values.end(); ++it) {
    cols << it.key();
    v << it.value();
  }
  commesse.Execute("INSERT INTO " + rowsTable + " (" + cols.join(", ") + ") VALUES (" +
                       QStringList(cols.size(), "?").join(", ") + ")",
                   v);
}

}  // namespace testsupport
