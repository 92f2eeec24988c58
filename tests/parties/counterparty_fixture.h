#pragma once
// What the tests of the counterparty window's record operations and prints share.

#include <QSqlQuery>
#include <QString>
#include <QVariantMap>

#include "platform/db/connection.h"
#include "tests/support/doc_fixture.h"

namespace partiestest {

// Adds a counterparty row to `table` (tbClienti or tbFornitori) with these values; the code the
// database gave it.
inline qlonglong addCounterparty(platform::db::Connection& cn, const char* table,
                                 const QVariantMap& values) {
  testsupport::insertRow(cn, QLatin1String(table), values);
  QSqlQuery q = cn.exec(
      QStringLiteral("SELECT MAX(CODICE) FROM ") + QLatin1String(table) + " WHERE NOMINATIVO = ?",
      {values.value("NOMINATIVO")});
  return q.next() ? q.value(0).toLongLong() : -1;
}

}  // namespace partiestest
