/*
 * Builds a report's rows, with the declared columns of the template's tables side by side in one
 * wide row. One way writes a SELECT and copies its result by position; the other joins recordsets
 * in memory. Both take their links from joinOf, so they join the same tables on the same columns.
 * sortRows orders rows by the same keys as the SELECT's ORDER BY.
 */
#include "platform/report/data.h"

#include <QHash>
#include <algorithm>

#include "platform/db/criteria.h"
#include "platform/db/recordset.h"

namespace platform::report {

// With tables of 3 and 2 columns, the second column of the second table is at 3 + 1 = 4. The name
// is matched exactly and an undeclared one would count as -1, so the reference has to hold the
// declared spelling.
int ReportData::index(const ColumnRef& ref, const Template& t) const {
  return offsets.value(ref.table) + int(t.tables[ref.table].columns.indexOf(ref.column));
}

namespace {

QList<int> columnOffsets(const Template& t) {
  QList<int> offsets;
  int at = 0;
  for (const Table& table : t.tables) {
    offsets << at;
    at += int(table.columns.size());
  }
  return offsets;
}

int columnTotal(const Template& t) {
  int n = 0;
  for (const Table& table : t.tables) n += int(table.columns.size());
  return n;
}

QString alias(int table) { return QStringLiteral("T%1").arg(table + 1); }

// The link that joins table k to one of the tables before it: k's own link to an earlier
// table, or an earlier table's link to k. Gives the earlier table, k's column and its column.
bool joinOf(const Template& t, int k, int& earlier, QString& own, QString& theirs) {
  // The first link that fits decides the join. A link to a later table is left for that table's
  // turn.
  for (const Link& l : t.tables[k].links)
    if (l.other < k) {
      earlier = l.other;
      own = l.column;
      theirs = l.otherColumn;
      return true;
    }
  // Here the link belongs to the earlier table, so its two columns change sides.
  for (int j = 0; j < k; ++j)
    for (const Link& l : t.tables[j].links)
      if (l.other == k) {
        earlier = j;
        own = l.otherColumn;
        theirs = l.column;
        return true;
      }
  return false;
}

// Numbers of different types have to meet under one key: an integer 5 and a double 5.0 both give
// "5", and 17 digits keep different doubles apart. Texts join without regard to case.
QString joinKey(const QVariant& v) {
  if (v.isNull()) return QString();
  if (db::criteria::isNumeric(v)) return QString::number(v.toDouble(), 'g', 17);
  return v.toString().toUpper();
}

}  // namespace

QString selectStatement(const Template& t, const QStringList& places) {
  QStringList columns;
  for (int k = 0; k < t.tables.size(); ++k)
    for (const QString& c : t.tables[k].columns) columns << alias(k) + QLatin1Char('.') + c;
  QString from = places.value(0) + QLatin1Char(' ') + alias(0);
  // joinOf names a table before k, so an ON condition refers to an alias that the statement has
  // already introduced.
  for (int k = 1; k < t.tables.size(); ++k) {
    int earlier = -1;
    QString own, theirs;
    if (joinOf(t, k, earlier, own, theirs))
      from += QStringLiteral(" LEFT JOIN ") + places.value(k) + QLatin1Char(' ') + alias(k) +
              QStringLiteral(" ON ") + alias(k) + QLatin1Char('.') + own + QStringLiteral(" = ") +
              alias(earlier) + QLatin1Char('.') + theirs;
    else
      from += QStringLiteral(" CROSS JOIN ") + places.value(k) + QLatin1Char(' ') + alias(k);
  }
  QStringList order;
  const auto orderBy = [&](const ColumnRef& ref, bool descending) {
    order << alias(ref.table) + QLatin1Char('.') + ref.column +
                 (descending ? QStringLiteral(" DESC") : QString());
  };
  // Groups come before sorts, so the rows of one group arrive together and the sorts order them
  // within it.
  for (const Group& g : t.groups) orderBy(g.field, g.descending);
  for (const Sort& s : t.sorts) orderBy(s.field, s.descending);
  QString sql = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
                QStringLiteral(" FROM ") + from;
  if (!order.isEmpty()) sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
  return sql;
}

ReportData readSelected(const Template& t, const db::RecordsetPtr& rs) {
  ReportData data;
  data.offsets = columnOffsets(t);
  const int n = columnTotal(t);
  const int rows = rs->visibleRowCount();
  data.rows.reserve(size_t(rows));
  for (int r = 0; r < rows; ++r) {
    QVector<QVariant> row(n);
    // Column c of the result is column c of the row because selectStatement lists the columns in
    // table order.
    for (int c = 0; c < n; ++c) row[c] = rs->valueAt(r, c);
    data.rows.push_back(std::move(row));
  }
  return data;
}

ReportData readRecordsets(const Template& t, const QList<db::RecordsetPtr>& perTable) {
  ReportData data;
  data.offsets = columnOffsets(t);
  const int n = columnTotal(t);
  // Each table's rows, its declared columns only.
  std::vector<std::vector<QVector<QVariant>>> tables(size_t(t.tables.size()));
  for (int k = 0; k < t.tables.size(); ++k) {
    const db::RecordsetPtr rs = perTable.value(k);
    // A missing or closed recordset leaves its table without rows; for the first table that means
    // no rows at all.
    if (!rs || !rs->isOpen()) continue;
    const Table& table = t.tables[k];
    QList<int> at;
    for (const QString& c : table.columns) {
      // The recordset may hold its fields in another order, so their positions are looked up by
      // name, once per table.
      const int i = rs->fields().indexOf(c);
      if (i < 0)
        throw TemplateError(
            QStringLiteral("The data of table %1 has no field %2").arg(table.name, c));
      at << i;
    }
    const int count = rs->visibleRowCount();
    tables[size_t(k)].reserve(size_t(count));
    for (int r = 0; r < count; ++r) {
      QVector<QVariant> row(at.size());
      for (int c = 0; c < at.size(); ++c) row[c] = rs->valueAt(r, at[c]);
      tables[size_t(k)].push_back(std::move(row));
    }
  }
  // Table 1's rows, joined with each further table in turn.
  for (const QVector<QVariant>& first : tables[0]) {
    // Rows get their full width here. Columns of tables not yet joined stay Null, and a row
    // without a match keeps them so.
    QVector<QVariant> row(n);
    std::copy(first.begin(), first.end(), row.begin());
    data.rows.push_back(std::move(row));
  }
  for (int k = 1; k < t.tables.size(); ++k) {
    const Table& table = t.tables[k];
    const auto& own = tables[size_t(k)];
    const int offset = data.offsets[k];
    int earlier = -1;
    QString ownColumn, theirColumn;
    const bool linked = joinOf(t, k, earlier, ownColumn, theirColumn);
    std::vector<QVector<QVariant>> joined;
    if (linked) {
      // ownAt counts within the table's own short row, theirAt within the full row, where the
      // earlier table's columns are already filled.
      const int ownAt = int(table.columns.indexOf(ownColumn));
      const int theirAt =
          data.offsets[earlier] + int(t.tables[earlier].columns.indexOf(theirColumn));
      QHash<QString, QList<int>> byKey;
      for (int r = 0; r < int(own.size()); ++r) byKey[joinKey(own[size_t(r)][ownAt])] << r;
      for (QVector<QVariant>& row : data.rows) {
        const QVariant key = row[theirAt];
        // A Null in the earlier table's column finds no match, and the row goes on unjoined, as in
        // a LEFT JOIN.
        const QList<int> matches = key.isNull() ? QList<int>() : byKey.value(joinKey(key));
        if (matches.isEmpty()) {
          joined.push_back(std::move(row));
          continue;
        }
        for (int m : matches) {
          QVector<QVariant> out = row;
          std::copy(own[size_t(m)].begin(), own[size_t(m)].end(), out.begin() + offset);
          joined.push_back(std::move(out));
        }
      }
    } else {
      // Without a link, 4 rows and 3 rows give 12. A table without rows leaves none, as a CROSS
      // JOIN does.
      for (const QVector<QVariant>& row : data.rows)
        for (const QVector<QVariant>& other : own) {
          QVector<QVariant> out = row;
          std::copy(other.begin(), other.end(), out.begin() + offset);
          joined.push_back(std::move(out));
        }
    }
    data.rows = std::move(joined);
  }
  return data;
}

void sortRows(const Template& t, ReportData& data) {
  QList<QPair<int, bool>> keys;
  for (const Group& g : t.groups) keys.append({data.index(g.field, t), g.descending});
  for (const Sort& s : t.sorts) keys.append({data.index(s.field, t), s.descending});
  if (keys.isEmpty()) return;
  std::stable_sort(data.rows.begin(), data.rows.end(),
                   [&keys](const QVector<QVariant>& a, const QVector<QVariant>& b) {
                     // The first key that differs decides; later keys count among ties.
                     for (const auto& [at, descending] : keys) {
                       const int c = db::criteria::compareForSort(a[at], b[at]);
                       if (c != 0) return descending ? c > 0 : c < 0;
                     }
                     return false;
                   });
}

}  // namespace platform::report
