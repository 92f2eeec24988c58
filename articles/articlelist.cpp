/*
 * Builds the SQL text for the article list and tests its position. listStatement takes its FROM
 * part from joinedTables, and the suffix naming the stock table can come from suffixOfItem; the
 * clauses are joined as given, with no quoting here.
 */
#include "articles/articlelist.h"

#include "core/session/session.h"
#include "docengine/documents.h"
#include "platform/db/recordset.h"

namespace articles {

QString suffixOfItem(const QString& item) {
  const QString code = item.left(2).trimmed();
  return code == QLatin1String("1") ? QString() : code;
}

QString joinedTables(const QString& suffix) {
  const QString stock = docengine::stockTable(suffix);
  return QStringLiteral("tbArticoli INNER JOIN ") + stock +
         QStringLiteral(" ON tbArticoli.NUMERO = ") + stock + QStringLiteral(".NUMERO");
}

QString listStatement(const QString& select, const QString& suffix, const QString& condition,
                      const QString& order, int limit) {
  QString sql = QStringLiteral("SELECT ") + select + QStringLiteral(" FROM ") +
                joinedTables(suffix) + condition;
  if (!order.isEmpty()) sql += QStringLiteral(" ORDER BY ") + order;
  if (limit >= 0) sql += QStringLiteral(" LIMIT ") + QString::number(limit);
  return sql;
}

bool onRow(const platform::db::RecordsetPtr& rs) {
  // The null and open tests come first, so the position is asked only of an open recordset.
  return rs && rs->isOpen() && !rs->bof() && !rs->eof();
}

QString listOrder() {
  return core::session().OrdCd == 1 ? QStringLiteral("CODICE") : QStringLiteral("DESCRIZION");
}

}  // namespace articles
