/*
 * Gives a procedure a transaction to write in, either begun here or already open on the
 * connection, and finds that connection from connection strings. The constructor settles which
 * case holds, and commit(), rollback() and the destructor act on that choice until active_ is
 * cleared. The static part works before a scope exists: openFor() and joinedOr() look through the
 * open transactions with reaches(), and the connection they return is then handed to a scope.
 */
#include "platform/db/transaction.h"

#include <QFileInfo>

#include "platform/fs/fs.h"

namespace platform::db {

namespace {

const QString kJoinedFailed =
    QStringLiteral("a procedure that took part in it stopped before its end.");

// The native file of a SQLite catalog's connection string, canonical where it exists.
QString sqliteFileOf(const ConnectionInfo& info) {
  const QString designed = info.fileName.trimmed();
  if (designed.isEmpty()) return QString();
  const QString native = fs::nativePath(designed);
  if (native.isEmpty()) return QString();
  // Resolving links lets two routes to one file compare equal in reaches(). The result is empty
  // for a file that does not exist, and the absolute path then stands in.
  const QString canonical = QFileInfo(native).canonicalFilePath();
  return canonical.isEmpty() ? QFileInfo(native).absoluteFilePath() : canonical;
}

}  // namespace

TransactionScope::TransactionScope(const Connection::Ptr& cn) : cn_(cn) {
  if (!cn_)
    throw DbError(DbErrorKind::Other, DbError::numberFor(DbErrorKind::Other),
                  QStringLiteral("No connection for the transaction."), QString());
  if (cn_->transactionLevel() > 0) {
    joined_ = true;
    return;
  }
  // If this throws, the object was never built, so its destructor does not run and no rollback
  // follows.
  cn_->BeginTrans();
}

TransactionScope::~TransactionScope() {
  if (!active_) return;
  // An exception leaving a destructor would end the program.
  try {
    rollback();
  } catch (const std::exception&) {
  }
}

void TransactionScope::commit() {
  if (!active_) return;
  if (!joined_) cn_->CommitTrans();
  active_ = false;
}

void TransactionScope::rollback() {
  if (!active_) return;
  // Cleared before the work, the reverse of commit(): if RollbackTrans() throws, the destructor
  // does not try again.
  active_ = false;
  if (joined_) {
    cn_->markRollbackOnly(kJoinedFailed);
    return;
  }
  // The transaction may have been ended on the connection itself meanwhile; then nothing is left
  // to roll back.
  if (cn_->transactionLevel() > 0) cn_->RollbackTrans();
}

QString TransactionScope::table(const QString& catalog, const QString& tableName) const {
  return tableOn(*cn_, catalog, tableName);
}

QString TransactionScope::tableOn(const Connection& cn, const QString& catalog,
                                  const QString& tableName) {
  // With ANNI002 as main catalog, "anni002" leaves "tbSosp" plain, while "DITTE" turns "tbUtenti"
  // into "DITTE.tbUtenti".
  const QString c = catalog.trimmed();
  // A name that is qualified already (a recordset's table on a connection of another
  // catalog) stays as it is.
  if (c.isEmpty() || tableName.contains(QLatin1Char('.')) ||
      c.compare(cn.DefaultDatabase().trimmed(), Qt::CaseInsensitive) == 0)
    return tableName;
  return c + QLatin1Char('.') + tableName;
}

bool TransactionScope::reaches(Connection& cn, const QString& connectionString, bool asMain) {
  if (!cn.isOpen() || cn.transactionLevel() == 0) return false;
  const ConnectionInfo want = ConnectionInfo::parse(connectionString);
  if (want.backend() != cn.backend()) return false;
  const QString catalog = want.catalog.trimmed().toUpper();
  const bool isMain = catalog.compare(cn.DefaultDatabase().trimmed(), Qt::CaseInsensitive) == 0;
  if (cn.backend() == Backend::PostgreSQL) {
    const ConnectionInfo& have = cn.info();
    // Host names ignore case, but PostgreSQL database names do not.
    if (have.pgHost().compare(want.pgHost(), Qt::CaseInsensitive) != 0 ||
        have.pgPort() != want.pgPort() || have.pgDatabase() != want.pgDatabase())
      return false;
    return !asMain || isMain;
  }
  const QString file = sqliteFileOf(want);
  if (file.isEmpty()) return false;
  const QString key = QStringLiteral("sqlite:") + file;
  // An empty catalog name passes as main here, since the file already matches.
  if (cn.catalogKey(QString()) == key) return !asMain || catalog.isEmpty() || isMain;
  if (asMain) return false;
  // Attached under the catalog's own name: that is how statements name its tables.
  return !catalog.isEmpty() && cn.attachedCatalogs().contains(catalog) &&
         cn.catalogKey(catalog) == key;
}

Connection::Ptr TransactionScope::openFor(const QStringList& connectionStrings, bool firstIsMain) {
  // Without this return, an empty list would leave `all` true and give back the first open
  // transaction.
  if (connectionStrings.isEmpty()) return nullptr;
  for (const Connection::Ptr& cn : Connection::openTransactions()) {
    bool all = true;
    for (qsizetype i = 0; i < connectionStrings.size() && all; ++i)
      all = reaches(*cn, connectionStrings[i], firstIsMain && i == 0);
    if (all) return cn;
  }
  return nullptr;
}

Connection::Ptr TransactionScope::joinedOr(const Connection::Ptr& own) {
  // A connection already inside a transaction is kept, so its later writes stay with the earlier
  // ones.
  if (!own || own->transactionLevel() > 0) return own;
  Connection::Ptr joined = openFor({own->ConnectionString()});
  return joined ? joined : own;
}

}  // namespace platform::db
