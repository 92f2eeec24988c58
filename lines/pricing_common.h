#pragma once
// What the two line-pricing procedures share: the caller's header, safe column reads, field
// writes and the rows of a statement on the article list's connection.

#include <QString>
#include <QVariant>
#include <QVariantList>

#include "platform/db/fwd.h"

class QLineEdit;

namespace lines {

class frmSeekA;

namespace pricing {

// The caller's document header on its current row, or nullptr.
platform::db::RecordsetPtr header(const frmSeekA& w);
// A column of the current row; null when the recordset, its row or the column is missing.
QVariant at(const platform::db::RecordsetPtr& rs, const QString& column);
inline QVariant at(const platform::db::RecordsetPtr& rs, const char* column) {
  return at(rs, QString::fromLatin1(column));
}
// A number column (null: 0).
double num(const platform::db::RecordsetPtr& rs, const QString& column);
inline double num(const platform::db::RecordsetPtr& rs, const char* column) {
  return num(rs, QString::fromLatin1(column));
}
// A null value, or a text that is blank.
bool blank(const QVariant& v);
// A number into a field as the window shows numbers.
void put(QLineEdit* field, double value);
// The rows of `sql` on the article list's connection (read only).
platform::db::RecordsetPtr rows(const frmSeekA& w, const QString& sql, const QVariantList& values);
// The document date of the header as an ISO date text, empty when it has none.
QString documentDay(const platform::db::RecordsetPtr& head);

}  // namespace pricing
}  // namespace lines
