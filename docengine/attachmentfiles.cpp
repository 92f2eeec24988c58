/*
 * Keeps a list, in the database, of attachment files waiting to be deleted, and works through it
 * outside transactions. noteFilesToRemove writes the entries, and removeNotedFilesAfterCommit runs
 * removeNotedFiles at once or when the open transaction commits. The disk is touched only then
 * because deleting a file cannot be rolled back. Entries that could not be handled stay listed for
 * a later pass.
 */
#include "docengine/attachmentfiles.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <memory>

#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/schema.h"
#include "platform/db/sql.h"
#include "platform/db/transaction.h"
#include "platform/fs/fs.h"

namespace docengine {

namespace db = platform::db;

QString filesToRemoveTable() { return QStringLiteral("tbDoccCanc"); }

namespace {

// Only catalogs whose schema family defines the list table have one; for the others
// noteFilesToRemove returns false, telling the caller that nothing was noted.
bool keepsList(const QString& catalog) {
  return db::schema::find(filesToRemoveTable(), db::schema::familyOf(catalog)) != nullptr;
}

}  // namespace

bool noteFilesToRemove(const db::ConnectionPtr& cn, const QString& catalog,
                       const QList<FileToRemove>& files) {
  if (!keepsList(catalog)) return false;
  if (files.isEmpty()) return true;
  const QString list = db::TransactionScope::tableOn(*cn, catalog, filesToRemoveTable());
  db::schema::ensureTable(*cn, catalog + QLatin1Char('.') + filesToRemoveTable());
  const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  for (const FileToRemove& f : files)
    cn->Execute(QStringLiteral("INSERT INTO ") + list +
                    QStringLiteral(" (FILE, TABELLA, PATHH, DAL) VALUES (?, ?, ?, ?)"),
                {f.file, f.table, f.pathh, now});
  return true;
}

int removeNotedFiles(const db::ConnectionPtr& cn, const QString& catalog) {
  // Inside a transaction a rollback could restore rows that name a file already gone from disk, so
  // the pass refuses to start.
  if (!cn || !cn->isOpen() || cn->transactionLevel() > 0 || !keepsList(catalog)) return 0;
  int removed = 0;
  try {
    db::schema::ensureTable(*cn, catalog + QLatin1Char('.') + filesToRemoveTable());
    const QString list = db::TransactionScope::tableOn(*cn, catalog, filesToRemoveTable());
    struct Noted {
      QVariant sqz;
      FileToRemove file;
    };
    // The list is read into memory first, so its query is finished before the loop runs other
    // statements on the same connection.
    QList<Noted> noted;
    {
      QSqlQuery q = cn->exec(QStringLiteral("SELECT SQZ, FILE, TABELLA, PATHH FROM ") + list +
                             QStringLiteral(" ORDER BY SQZ"));
      while (q.next())
        noted << Noted{
            q.value(0),
            {q.value(1).toString(), q.value(2).toString().trimmed(), q.value(3).toString()}};
    }
    for (const Noted& n : noted) {
      bool named = false;
      // The table name goes into the statement text and must therefore be a plain identifier; the
      // path is bound as a parameter.
      if (db::sql::isIdentifier(n.file.table) && !n.file.pathh.trimmed().isEmpty()) {
        try {
          QSqlQuery q = cn->exec(QStringLiteral("SELECT COUNT(*) FROM ") +
                                     db::TransactionScope::tableOn(*cn, catalog, n.file.table) +
                                     QStringLiteral(" WHERE PATHH = ?"),
                                 {n.file.pathh});
          // Another row may still use the same PATHH; the file is then kept and only its list
          // entry goes.
          named = q.next() && q.value(0).toLongLong() > 0;
        } catch (const db::DbError&) {
          // The attachment table is gone (a year dropped): nothing names the file.
        }
      }
      const QString native = platform::fs::nativePath(n.file.file);
      if (!named && !native.isEmpty() && QFileInfo::exists(native)) {
        if (!QFile::remove(native)) continue;  // tried again next time
        ++removed;
      }
      // Reached when the file was removed, is still named or no longer exists. The entry goes
      // last: if this statement fails, the next pass finds the file missing and just drops the
      // entry.
      cn->Execute(QStringLiteral("DELETE FROM ") + list + QStringLiteral(" WHERE SQZ = ?"),
                  {n.sqz});
    }
  } catch (const std::exception&) {
    // The list is read again by the next deletion.
  }
  // The count holds files really deleted, including those removed before an exception ended the
  // loop.
  return removed;
}

void removeNotedFilesAfterCommit(const db::ConnectionPtr& cn, const QString& catalog) {
  if (!cn) return;
  if (cn->transactionLevel() == 0) {
    removeNotedFiles(cn, catalog);
    return;
  }
  // The callback is stored with the connection, so a strong pointer in it could keep the
  // connection alive; if the connection is gone by then, nothing runs.
  const std::weak_ptr<db::Connection> weak = cn;
  cn->onTransactionEnd([weak, catalog](bool committed) {
    if (!committed) return;
    if (const db::ConnectionPtr c = weak.lock()) removeNotedFiles(c, catalog);
  });
}

}  // namespace docengine
