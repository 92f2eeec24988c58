/*
 * Answers from the open recordset when it carries the column, and otherwise queries the stored
 * record by NUMERO_DOC over the same connection, so `head` must carry that field.
 */
#include "joborders/headfields.h"

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"

namespace joborders {

namespace db = platform::db;

QVariant jobHeaderValue(const db::RecordsetPtr& head, const QString& table, const QString& column) {
  if (!head || !head->isOpen() || head->eof() || head->bof()) return QVariant();
  if (head->fields().contains(column)) return head->field(column).Value();
  if (table.isEmpty()) return QVariant();
  auto rs = db::Recordset::create();
  // Only the key is a bound parameter; `column` and `table` are joined in as text and must be
  // plain names.
  rs->Open(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") + table +
               QStringLiteral(" WHERE NUMERO_DOC = ?"),
           head->ActiveConnection(), db::adOpenForwardOnly, db::adLockReadOnly,
           {head->field("NUMERO_DOC").Value()});
  const QVariant v = rs->eof() ? QVariant() : rs->field(column).Value();
  rs->Close();
  return v;
}

}  // namespace joborders
