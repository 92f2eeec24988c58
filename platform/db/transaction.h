#pragma once
// A procedure's part in a transaction. A posting that changes several rows or catalogs
// commits as one transaction or not at all, and postings compose: a procedure that writes
// (a conversion, a payment schedule, a deletion with its attachments) joins the transaction
// its caller already holds on the same catalogs and commits only a transaction it began
// itself, so that a batch run is one transaction per document however many procedures it
// calls.
//
// In a procedure:
//   db::ConnectionPtr cn = db::TransactionScope::openFor({anniCs});  // the caller's, if any
//   if (!cn) cn = ownConnection();                                   // else as before
//   db::TransactionScope tx(cn);                   // joins the open transaction, or begins
//   cn->Execute("DELETE FROM " + tx.table("ANNI002", "tbSosp") + " WHERE ...", {...});
//   tx.commit();                                   // commits only what it began
// A scope left without commit() (an exception, an early return -1) rolls back what it began;
// a joined one marks the caller's transaction rollback-only, so the caller's commit rolls
// back and throws rather than keep half of the procedure's writes.

#include <QString>
#include <QStringList>

#include "platform/db/connection.h"

namespace platform::db {

class TransactionScope {
 public:
  // Joins the transaction open on `cn`, else begins one on it. Throws DbError as BeginTrans.
  explicit TransactionScope(const Connection::Ptr& cn);
  // A scope neither committed nor rolled back: one that began its transaction rolls it back;
  // one that joined marks the transaction rollback-only (Connection::markRollbackOnly).
  ~TransactionScope();
  TransactionScope(const TransactionScope&) = delete;
  TransactionScope& operator=(const TransactionScope&) = delete;

  // Commits the transaction the scope began (throws as CommitTrans, the scope then stays
  // active and its end rolls back); a joined scope only records that its part is done.
  void commit();
  // Gives up now: a scope that began rolls back; a joined one marks the transaction
  // rollback-only. The caller's recordsets get their rolled-back edits back when the
  // transaction actually ends.
  void rollback();

  bool joined() const { return joined_; }
  bool active() const { return active_; }  // neither committed nor rolled back yet
  const Connection::Ptr& connection() const { return cn_; }

  // How a statement on the scope's connection names `table` of `catalog`: plain when the
  // catalog is empty or the connection's main catalog, CATALOG.table otherwise (PostgreSQL:
  // the connection's search_path is its own schema only). A qualified name stays as given.
  QString table(const QString& catalog, const QString& table) const;
  static QString tableOn(const Connection& cn, const QString& catalog, const QString& table);

  // The connection of this thread whose open transaction reaches every catalog that the
  // connection strings name (the latest begun first), null when none does. Reaches:
  // SQLite: the catalog's file is the connection's main file or one attached to it (SQLite
  // attaches nothing inside a transaction, so the caller attaches before it begins);
  // PostgreSQL: the same server and database (every catalog is a schema of it; a schema
  // that the connection has not named yet is made known with ensureAttached). With
  // `firstIsMain` the first catalog must be the connection's main catalog, for procedures
  // whose statements name that catalog's tables plainly.
  static Connection::Ptr openFor(const QStringList& connectionStrings, bool firstIsMain = false);
  // For a procedure that opened a connection of its own to the catalog it writes: the
  // connection whose open transaction reaches that catalog (openFor), else `own` itself.
  // Statements then name the catalog's tables with table(own->DefaultDatabase(), ...).
  static Connection::Ptr joinedOr(const Connection::Ptr& own);
  // Whether the open transaction of `cn` reaches the catalog of `connectionString` (as
  // openFor decides it); `asMain`: as its main catalog.
  static bool reaches(Connection& cn, const QString& connectionString, bool asMain = false);

 private:
  Connection::Ptr cn_;
  bool joined_ = false;
  bool active_ = true;
};

}  // namespace platform::db
