/*
 * Fills tables from tab-separated files, adding the rows whose key the table lacks.
 * writeDesignedRows takes a folder's files in name order; readRowsFile parses each into a RowsFile
 * with its placeholders already replaced, and writeRowsFile checks that against the declared
 * schema before it writes. Errors travel as text, and the first one ends the run. Each file has
 * its own transaction, so files finished before a failure stay written and a new run passes over
 * their rows by key.
 */
#include "shell/designedrows.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <exception>

#include "core/text/dictionary_data.h"
#include "platform/db/connection.h"
#include "platform/db/ops.h"
#include "platform/db/schema.h"
#include "platform/db/transaction.h"

namespace shell {

namespace db = platform::db;
namespace schema = platform::db::schema;

namespace {

// The placeholders of a file's table name and values.
QString expandPlaceholders(QString text, const QDate& day, const QString& dateFormat) {
  if (!text.contains(QLatin1Char('{'))) return text;
  static const QRegularExpression dated(QStringLiteral("\\{date([+-]\\d+)?\\}"));
  QRegularExpressionMatch m;
  // Replaces one match at a time and searches again, since a replacement shifts the positions
  // after it. A bare {date} captures nothing, and toInt() of that is 0 days. With 30 December 2024
  // and ddMMyy, {date+3} becomes 020125.
  while ((m = dated.match(text)).hasMatch()) {
    const QDate d = day.addDays(m.captured(1).toInt());
    text.replace(m.capturedStart(), m.capturedLength(), d.toString(dateFormat));
  }
  text.replace(QLatin1String("{yyyy}"), QString::number(day.year()));
  text.replace(QLatin1String("{yy}"), QString::number(day.year() % 100).rightJustified(2, u'0'));
  return text;
}

// A cell as the column's declared type binds it; an empty cell is a null of that type.
QVariant cellValue(const QString& cell, const schema::Column& column) {
  switch (column.type) {
    case schema::ColType::Integer:
    case schema::ColType::BigInt:
    case schema::ColType::Identity:
      // The null carries the column's type, so that the binding still knows what it is; a plain
      // QVariant() would have none.
      return cell.isEmpty() ? QVariant(QMetaType(QMetaType::LongLong))
                            : QVariant(cell.toLongLong());
    case schema::ColType::Double:
      return cell.isEmpty() ? QVariant(QMetaType(QMetaType::Double)) : QVariant(cell.toDouble());
    default:
      return cell.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(cell);
  }
}

// What readRowsFile hands to writeRowsFile. Each row has exactly as many cells as there are
// columns, and the writer indexes cells by column position relying on that.
struct RowsFile {
  QString family;
  QString table;  // placeholders expanded
  QStringList columns;
  QList<QStringList> rows;
};

QString readRowsFile(const QString& path, const QDate& day, const QString& dateFormat,
                     RowsFile& out) {
  const QString name = QFileInfo(path).completeBaseName();  // "VARIE.tbCausaliMg"
  const qsizetype dot = name.indexOf(QLatin1Char('.'));
  if (dot <= 0) return path + QStringLiteral(": the file name does not name a catalog");
  out.family = name.left(dot);
  out.table = expandPlaceholders(name.mid(dot + 1), day, dateFormat);
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return path + QStringLiteral(": cannot be read");
  for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
    // Without this, Windows line ends would leave a carriage return in the last column name and in
    // the last cell of a row.
    const QString l = line.endsWith(QLatin1Char('\r')) ? line.chopped(1) : line;
    if (l.trimmed().isEmpty() || l.startsWith(QLatin1Char('#'))) continue;
    if (out.columns.isEmpty()) {
      out.columns = l.split(QLatin1Char('\t'));
      continue;
    }
    QStringList cells = l.split(QLatin1Char('\t'));
    // A surplus cell has no column and is an error; missing ones are filled up as empty and later
    // bound as nulls. With three columns, a row of one cell gets two more.
    if (cells.size() > out.columns.size())
      return path + QStringLiteral(": a row has more cells than the file has columns: ") + l;
    while (cells.size() < out.columns.size()) cells << QString();
    for (QString& c : cells) c = expandPlaceholders(c, day, dateFormat);
    out.rows << cells;
  }
  return QString();
}

// The rows of one file that the table lacks, by key, in one transaction.
QString writeRowsFile(const RowsFile& file, db::Connection& cn, const QString& path) {
  const schema::TableDef* def = schema::find(file.table, file.family);
  if (!def) return path + QStringLiteral(": no table ") + file.table + " in " + file.family;
  // A table of a family with a suffix (the calls of the working year): the year's tables come
  // from their declared family, made here when the year's step has not made them yet.
  if (def->isPattern()) schema::ensureTable(cn, file.table);
  QList<const schema::Column*> columns;
  for (const QString& name : file.columns) {
    const schema::Column* found = nullptr;
    for (const schema::Column& c : def->columns)
      if (c.name.compare(name, Qt::CaseInsensitive) == 0) found = &c;
    if (!found) return path + QStringLiteral(": no column ") + name + " in " + file.table;
    columns << found;
  }
  // Positions of the key's columns within a row. Unlike the lookup above, this search is
  // case-sensitive: the header has to spell a key column just as the schema does.
  QList<int> keyCells;
  for (const QString& k : def->key) {
    const qsizetype at = file.columns.indexOf(k, 0);
    if (at < 0) return path + QStringLiteral(": the key column ") + k + " is missing";
    keyCells << int(at);
  }
  QStringList where, marks;
  for (const int k : keyCells) where << columns[k]->name + QStringLiteral(" = ?");
  for (qsizetype i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
  const QString exists = QStringLiteral("SELECT 1 FROM ") + file.table + QStringLiteral(" WHERE ") +
                         where.join(QStringLiteral(" AND "));
  const QString insert = QStringLiteral("INSERT INTO ") + file.table + QStringLiteral(" (") +
                         file.columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                         marks.join(QStringLiteral(", ")) + QLatin1Char(')');
  // shared_from_this needs a connection that a shared pointer already owns. An exception from here
  // on leaves before the commit.
  db::TransactionScope tx(cn.shared_from_this());
  int added = 0;
  for (const QStringList& row : file.rows) {
    QVariantList key, values;
    for (const int k : keyCells) key << cellValue(row[k], *columns[k]);
    // The check runs row by row inside the transaction, so a key that stands twice in the file
    // finds its first row here and the second is passed over.
    if (cn.exec(exists, key).next()) continue;
    for (qsizetype i = 0; i < columns.size(); ++i) values << cellValue(row[i], *columns[i]);
    cn.Execute(insert, values);
    ++added;
  }
  // A key given by the file in a column the database numbers: the numbers it gives later
  // follow the rows written here (the server keeps the names in lower case).
  if (added > 0)
    for (const schema::Column* c : columns)
      if (c->type == schema::ColType::Identity) {
        const bool pg = cn.backend() == db::Backend::PostgreSQL;
        const QString table = pg ? file.table.toLower() : file.table;
        const QString column = pg ? c->name.toLower() : c->name;
        // The maximum is read from the table after the inserts, not taken from the file: with
        // numbers up to 5 in the file and 40 already in the table, it is 40.
        db::ops::reseed(cn, table, column, db::ops::maxValue(cn, table, column));
      }
  tx.commit();
  return QString();
}

}  // namespace

QString defaultRowsFolder() { return QStringLiteral("installation/rows"); }
QString demoRowsFolder() { return QStringLiteral("installation/demo"); }

QString writeDesignedRows(const QString& folder,
                          const std::function<db::ConnectionPtr(const QString&)>& open,
                          const QDate& workingDate, const QString& dateOrder) {
  // The date texts of documents follow the installation's order of day and month.
  const QString dateFormat = dateOrder.startsWith(QLatin1String("mm"), Qt::CaseInsensitive)
                                 ? QStringLiteral("MMddyy")
                                 : QStringLiteral("ddMMyy");
  const QString dir = core::installationDataFile(folder);
  if (dir.isEmpty()) return QStringLiteral("The data of the program are missing (") + folder + u')';
  const QStringList files = QDir(dir).entryList({QStringLiteral("*.tsv")}, QDir::Files, QDir::Name);
  for (const QString& name : files) {
    const QString path = dir + QLatin1Char('/') + name;
    RowsFile file;
    QString failed = readRowsFile(path, workingDate, dateFormat, file);
    if (!failed.isEmpty()) return failed;
    // Opening the catalog and running statements may throw; the exception's text is joined to the
    // file's path and returned like the other failures.
    try {
      const db::ConnectionPtr cn = open(file.family);
      failed = writeRowsFile(file, *cn, path);
    } catch (const std::exception& e) {
      failed = path + QStringLiteral(": ") + QString::fromUtf8(e.what());
    }
    if (!failed.isEmpty()) return failed;
  }
  return QString();
}

}  // namespace shell
