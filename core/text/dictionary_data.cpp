/*
 * Finds the dictionary's text files, checks them against the declared columns of their tables and
 * writes the rows to the database. loadDictionary drives the work: for each table it has
 * readDictionaryTable merge what readDictionaryFile gives per file, and it writes only when the
 * merged list of problems is empty. Malformed data is gathered as texts instead of stopping the
 * parser, so one run reports the bad lines of a whole table. Fields are matched to columns by
 * position, so the column order in TableDef is part of the file format.
 */
#include "core/text/dictionary_data.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/schema.h"

namespace core {

namespace schema = platform::db::schema;

namespace {

// One pass from left to right, in which an escaped backslash is used up before the next letter is
// looked at: the three characters \\n give a backslash and an "n", not a line break. An unknown
// pair such as \x, or a single backslash at the end, is kept as written.
QString decodeEscapes(const QString& field) {
  QString out;
  out.reserve(field.size());
  for (qsizetype i = 0; i < field.size(); ++i) {
    const QChar c = field[i];
    if (c == QLatin1Char('\\') && i + 1 < field.size()) {
      const QChar n = field[i + 1];
      if (n == QLatin1Char('n')) {
        out += QLatin1Char('\n');
        ++i;
        continue;
      }
      if (n == QLatin1Char('t')) {
        out += QLatin1Char('\t');
        ++i;
        continue;
      }
      if (n == QLatin1Char('\\')) {
        out += QLatin1Char('\\');
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

}  // namespace

QString installationDataFile(const QString& relative) {
  QStringList candidates;
  // The executable's folder is known only once an application object exists; without one, only the
  // compiled-in folder can be tried.
  if (QCoreApplication::instance()) {
    const QString exe = QCoreApplication::applicationDirPath();
    candidates << exe + QStringLiteral("/data/") + relative
               << exe + QStringLiteral("/../share/zumel/") + relative;
  }
#ifdef ZUMEL_SOURCE_DATA_DIR
  candidates << QStringLiteral(ZUMEL_SOURCE_DATA_DIR "/") + relative;
#endif
  for (const QString& path : candidates) {
    // cleanPath takes out the "..": "/opt/bin/../share/zumel/x" is returned as
    // "/opt/share/zumel/x".
    if (QFileInfo::exists(path)) return QDir::cleanPath(path);
  }
  return QString();
}

QString dictionaryDataDir() {
  // tbMessage.tsv decides for the whole folder: one that holds other tables' files but not this
  // one is passed over.
  const QString probe = installationDataFile(QStringLiteral("dictionary/tbMessage.tsv"));
  return probe.isEmpty() ? QString() : QFileInfo(probe).path();
}

DictionaryFile readDictionaryFile(const QString& filePath, const schema::TableDef& table) {
  DictionaryFile out;
  out.table = table.name;
  QFile f(filePath);
  if (!f.open(QIODevice::ReadOnly)) {
    out.problems << filePath + QStringLiteral(": cannot be read");
    return out;
  }
  QByteArray bytes = f.readAll();
  if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);

  QList<int> keyColumns;
  for (const QString& k : table.key) {
    for (int c = 0; c < table.columns.size(); ++c)
      if (table.columns[c].name.compare(k, Qt::CaseInsensitive) == 0) keyColumns << c;
  }
  QSet<QString> keys;
  const QString name = QFileInfo(filePath).fileName();
  int lineNo = 0;
  // Splitting before decoding is sound because the byte of a line feed never occurs inside a
  // longer UTF-8 sequence. Skipped lines are counted too, so the reported numbers agree with a
  // text editor.
  for (const QByteArray& raw : bytes.split('\n')) {
    ++lineNo;
    QString line = QString::fromUtf8(raw);
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    // A line of tabs alone counts as blank, since trimmed() removes tabs. The "#" must be the very
    // first character; after a space the line is read as data.
    if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
    auto problem = [&](const QString& what) {
      out.problems << QStringLiteral("%1 line %2: %3").arg(name).arg(lineNo).arg(what);
    };
    const QStringList fields = line.split(QLatin1Char('\t'));
    if (fields.size() > table.columns.size()) {
      problem(QStringLiteral("%1 fields, the table has %2 columns")
                  .arg(fields.size())
                  .arg(table.columns.size()));
      continue;
    }
    QVariantList row;
    bool ok = true;
    for (int c = 0; c < table.columns.size(); ++c) {
      const schema::Column& col = table.columns[c];
      // A field left out at the end of the line is treated like an empty one. Both become an
      // invalid QVariant, which loadDictionary leaves out of its INSERT.
      const QString field = c < fields.size() ? fields[c] : QString();
      if (field.isEmpty()) {
        row << QVariant();
        continue;
      }
      switch (col.type) {
        case schema::ColType::Integer:
        case schema::ColType::BigInt:
        case schema::ColType::Identity: {
          // A field that fails still adds a value to the row: the key check below reads row[c] by
          // column number, so the row must keep one entry per column. The cleared `ok` drops the
          // row afterwards.
          bool isNumber = false;
          const qlonglong v = field.trimmed().toLongLong(&isNumber);
          if (!isNumber) {
            problem(col.name + QStringLiteral(" is not a whole number: ") + field);
            ok = false;
          }
          if (col.type == schema::ColType::Integer)
            row << QVariant(int(v));
          else
            row << QVariant(v);
          break;
        }
        case schema::ColType::Double: {
          bool isNumber = false;
          const double v = field.trimmed().toDouble(&isNumber);  // invariant "12.5"
          if (!isNumber) {
            problem(col.name + QStringLiteral(" is not a number: ") + field);
            ok = false;
          }
          row << QVariant(v);
          break;
        }
        case schema::ColType::Memo:
          row << QVariant(decodeEscapes(field));
          break;
        case schema::ColType::Blob:
          problem(col.name + QStringLiteral(" cannot be given in a text file"));
          ok = false;
          row << QVariant();
          break;
        case schema::ColType::Text:
          // A size of 0 or less turns the check off. The length is counted in UTF-16 units, so a
          // character outside the basic plane counts as two.
          if (col.size > 0 && field.size() > col.size) {
            problem(QStringLiteral("%1 is longer than %2 characters").arg(col.name).arg(col.size));
            ok = false;
          }
          row << QVariant(field);
          break;
      }
    }
    QStringList keyText;
    // This runs for a row that already failed as well, so its missing keys are reported in the
    // same pass.
    for (int c : keyColumns) {
      if (!row[c].isValid()) {
        problem(QStringLiteral("the key column %1 is empty").arg(table.columns[c].name));
        ok = false;
      }
      keyText << row[c].toString();
    }
    if (!ok) continue;
    // Upper case makes "Ab" and "AB" the same key. The tab keeps the parts of a joint key apart:
    // "1" with "23" differs from "12" with "3".
    const QString key = keyText.join(QLatin1Char('\t')).toUpper();
    if (keys.contains(key)) {
      problem(QStringLiteral("the key %1 is there twice").arg(keyText.join(QStringLiteral(", "))));
      continue;
    }
    keys.insert(key);
    out.rows << row;
    out.lines << lineNo;
  }
  return out;
}

QStringList dictionaryFilesOf(const QString& dataDir, const QString& table) {
  QStringList out;
  const QDir dir(dataDir);
  const QString whole = table + QStringLiteral(".tsv");
  QStringList parts;
  // The text before the first dot must be the whole table name, so "tbForm.contracts.tsv" belongs
  // to tbForm and "tbForm2.tsv" does not. The order matters to readDictionaryTable: of two files
  // giving the same key, the later one is reported.
  for (const QString& name : dir.entryList({QStringLiteral("*.tsv")}, QDir::Files, QDir::Name)) {
    if (name.compare(whole, Qt::CaseInsensitive) == 0)
      out.prepend(dir.filePath(name));
    else if (name.section(QLatin1Char('.'), 0, 0).compare(table, Qt::CaseInsensitive) == 0)
      parts << dir.filePath(name);
  }
  return out + parts;
}

DictionaryFile readDictionaryTable(const QString& dataDir, const schema::TableDef& table) {
  DictionaryFile out;
  out.table = table.name;
  QList<int> keyColumns;
  for (int c = 0; c < table.columns.size(); ++c)
    if (table.key.contains(table.columns[c].name, Qt::CaseInsensitive)) keyColumns << c;
  QHash<QString, QString> keyFile;  // where each key stands
  for (const QString& path : dictionaryFilesOf(dataDir, table.name)) {
    const DictionaryFile file = readDictionaryFile(path, table);
    const QString name = QFileInfo(path).fileName();
    out.problems << file.problems;
    for (qsizetype i = 0; i < file.rows.size(); ++i) {
      QStringList key;
      for (int c : keyColumns) key << file.rows[i].value(c).toString();
      const QString k = key.join(QLatin1Char('\t'));
      // Repeats within one file were already dropped by readDictionaryFile, so this looks for a
      // key recorded under another file's name. The earlier file keeps the key.
      if (const QString other = keyFile.value(k); !other.isEmpty() && other != name) {
        out.problems << QStringLiteral("%1 line %2: the key %3 is given in %4 too")
                            .arg(name)
                            .arg(file.lines[i])
                            .arg(key.join(QStringLiteral(", ")), other);
        continue;
      }
      keyFile.insert(k, name);
      out.rows << file.rows[i];
      out.lines << file.lines[i];
    }
  }
  return out;
}

QString loadDictionary(platform::db::Connection& connection, const QString& dataDir,
                       int* rowsLoaded) {
  // The count is set only at the very end, so after a failure it stays 0 even when earlier tables
  // were already committed.
  if (rowsLoaded) *rowsLoaded = 0;
  if (dataDir.isEmpty() || !QFileInfo(dataDir).isDir())
    return QStringLiteral("The dictionary data folder was not found (data/dictionary)");
  int written = 0;
  for (const schema::TableDef& table : schema::tablesOf(QStringLiteral("DIZIONARI"))) {
    const QStringList paths = dictionaryFilesOf(dataDir, table.name);
    if (paths.isEmpty()) continue;
    const QString path = paths.join(QStringLiteral(", "));
    const DictionaryFile file = readDictionaryTable(dataDir, table);
    // Tested before the transaction opens, so a malformed file leaves its table untouched. The
    // return also ends the load for the tables that follow.
    if (!file.problems.isEmpty()) return file.problems.join(QLatin1Char('\n'));

    QStringList keyCondition;
    QList<int> keyColumns;
    for (int c = 0; c < table.columns.size(); ++c) {
      // Condition and column number are added together, so the values bound below stand in the
      // order of their "?" marks.
      if (table.key.contains(table.columns[c].name, Qt::CaseInsensitive)) {
        keyCondition << table.columns[c].name + QStringLiteral(" = ?");
        keyColumns << c;
      }
    }
    // The dictionary is loaded as an installation is made; no lock procedure locks its rows.
    const QString remove =
        "DELETE FROM " + table.name + " WHERE " + keyCondition.join(QStringLiteral(" AND "));
    try {
      connection.BeginTrans();
      for (const QVariantList& row : file.rows) {
        QVariantList key;
        for (int c : keyColumns) key << row[c];
        // Deleting first makes a repeated load give the same rows; for a new key it removes
        // nothing. The whole row is replaced, so a column left empty in the file loses the value
        // it had in the table.
        connection.Execute(remove, key);
        // Only the fields given: the others stay NULL or take the column's default.
        QStringList names;
        QStringList marks;
        QVariantList values;
        for (int c = 0; c < row.size(); ++c) {
          // With 7 and "Ciao" given and the rest empty, a message row is inserted with NUMERO and
          // STRINGA1 only.
          if (!row[c].isValid()) continue;
          names << table.columns[c].name;
          marks << QStringLiteral("?");
          values << row[c];
        }
        connection.Execute("INSERT INTO " + table.name + " (" + names.join(QStringLiteral(", ")) +
                               ") VALUES (" + marks.join(QStringLiteral(", ")) + ")",
                           values);
      }
      connection.CommitTrans();
      written += file.rows.size();
    } catch (const platform::db::DbError& e) {
      // BeginTrans itself may have failed, and then there is nothing to roll back. An error of the
      // rollback is swallowed so that the caller gets the one that stopped the load.
      if (connection.transactionLevel() > 0) {
        try {
          connection.RollbackTrans();
        } catch (const std::exception&) {
        }
      }
      return path + QStringLiteral(": ") + e.description();
    }
  }
  if (rowsLoaded) *rowsLoaded = written;
  return QString();
}

}  // namespace core
