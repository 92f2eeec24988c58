#pragma once
// A connection to one catalog, over QtSql QSQLITE or QPSQL.
//
// Connection strings keep the designed "Key=Value;" form so that procedures can pass them
// around and open new connections from them:
//   "Provider=QSQLITE;Data Source=;Initial File Name=C:\VADIZA\ALTRO\DITTE.mdf;Initial
//   Catalog=DITTE" "Provider=QPSQL;Data Source=127.0.0.1,5432\zumel;Persist Security Info=True;User
//   ID=zumel;
//    Initial File Name=...;Initial Catalog=ARTICOLI002"
// A password is never part of the text: `Credentials` keeps it in the process, keyed by data
// source and user, so a connection string can be logged or shown safely.
//
// SQLite: the catalog is the SQLite file named by "Initial File Name" (resolved through the
// drive map); other catalogs named in a statement as CATALOG.table are attached on demand,
// their files found through `CatalogDirectory`. PostgreSQL: one database per installation
// ("Data Source" = host[,port][\database]), one schema per catalog (lower-case catalog name),
// search_path = that schema, public.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

#include "platform/db/dberror.h"

namespace platform::db {

enum class Backend { SQLite, PostgreSQL };

enum ObjectStateEnum { adStateClosed = 0, adStateOpen = 1 };

// The parsed form of a connection string.
struct ConnectionInfo {
  QString provider;    // "QSQLITE" (also when empty) or "QPSQL"
  QString dataSource;  // PostgreSQL: host[,port][\database]; SQLite: unused
  QString auth = "W";  // "W": operating-system login (peer/socket); "S": user and password
  QString user;
  QString fileName;         // designed data-file path ("C:\VADIZA\DITTE\DITTA002\ARTICOLI.mdf")
  QString catalog;          // catalog name ("ARTICOLI002")
  QString applicationName;  // PostgreSQL application_name (lock-holder display)
  int connTimeout = 15;     // seconds
  int cmdTimeout = 30;      // seconds

  Backend backend() const;
  QString toString() const;  // never contains a password
  static ConnectionInfo parse(const QString& connectionString);
  // PostgreSQL parts of dataSource.
  QString pgHost() const;
  int pgPort() const;          // 0 = libpq default
  QString pgDatabase() const;  // default "zumel"
};

// Passwords of "S" connections, kept in the process only.
class Credentials {
 public:
  static void set(const QString& dataSource, const QString& user, const QString& password);
  static QString get(const QString& dataSource, const QString& user);
  static void clear();
};

// Where the SQLite file of a catalog is, for "CATALOG.table" in statements. The core
// installs a resolver that knows the installation's folder tree; files of catalogs opened
// in this process are remembered as well.
class CatalogDirectory {
 public:
  using Resolver = std::function<QString(const QString& catalog)>;  // native path or empty
  static void setResolver(Resolver r);
  static void remember(const QString& catalog, const QString& nativePath);
  static QString nativePathOf(const QString& catalog);
  // True when a file was remembered for the catalog (it was opened in this process).
  static bool isRemembered(const QString& catalog);
  static void clear();
};

// A reader that keeps a statement open with rows still to read (a recordset read in parts).
// The reader reads the rest before anything runs that would disturb that statement: any
// statement, transaction or close on the same server session (PostgreSQL drops the unread
// rows of a streamed result; SQLite may show the connection's own later changes in an open
// statement), and on SQLite any statement of another connection over one of the reader's
// files (an open read holds the file's shared lock, which a writer would wait for).
class PendingRead {
 public:
  virtual ~PendingRead() = default;
  // Reads every row left. A failure is the reader's to report to its owner later.
  virtual void readRest() = 0;
};

class Connection : public std::enable_shared_from_this<Connection> {
 public:
  using Ptr = std::shared_ptr<Connection>;
  static Ptr create();
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // ADO-like properties.
  QString ConnectionString() const;
  void setConnectionString(const QString& cs);
  int ConnectionTimeout() const;
  void setConnectionTimeout(int seconds);
  int CommandTimeout() const;
  void setCommandTimeout(int seconds);
  int State() const;  // adStateClosed / adStateOpen
  bool isOpen() const;
  QString DefaultDatabase() const;  // the catalog name
  const ConnectionInfo& info() const;
  Backend backend() const;

  // Opens with the current connection string (or the one given). Throws DbError:
  // unreachable server or file -> NetworkFailure, bad login -> LoginFailed.
  void Open(const QString& connectionString = QString());
  void Close();

  // Runs one statement; returns the number of rows affected. Parameters are bound
  // positionally to "?". "SET LOCK_TIMEOUT n" is understood on both backends (see .cpp).
  // A lost connection is reported as NetworkFailure and the connection is closed.
  long Execute(const QString& sql, const QVariantList& params = {});
  // Runs a statement and gives the prepared, executed query (forward-only unless asked).
  // For the layer's own readers (Recordset, helpers); throws DbError. On PostgreSQL the
  // whole result is read at once (never forward-only), so other statements may run on the
  // connection while the rows are read.
  QSqlQuery exec(const QString& sql, const QVariantList& params = {}, bool forwardOnly = true);
  // Runs a query whose rows are read as they are needed: forward-only on both backends
  // (PostgreSQL streams the rows from the server). Whoever keeps it open with rows unread
  // registers as a PendingRead with keepPending() before anything else runs on the connection.
  QSqlQuery stream(const QString& sql, const QVariantList& params = {});
  // Registers a reader over a query this connection streamed (on its session and files now).
  void keepPending(const std::shared_ptr<PendingRead>& reader);
  // Makes the readers this connection's next statement would disturb read the rest. Every
  // statement path of the connection does it, and so does qdb() for code that runs
  // statements on the QtSql connection itself.
  void finishPendingReads();
  // The same for a statement that reaches a SQLite file without a connection (native path).
  static void finishPendingReadsOf(const QString& nativeFile);

  // A check of the program's, run when a connection has opened its SQLite file, and when a
  // PostgreSQL server session first works in the connection's catalog, before anything is
  // made or written there: it throws DbError to refuse the open, and the connection is
  // closed again. The program sets it once, at its start.
  using OpenCheck = std::function<void(Connection& cn)>;
  static void setOpenCheck(OpenCheck check);

  void BeginTrans();
  void CommitTrans();
  void RollbackTrans();
  int transactionLevel() const;  // 0 or 1
  // Called once when the transaction open now ends: with true after its commit, with false
  // when it was rolled back (by RollbackTrans, a failed commit, a close or a lost connection).
  // Writes that are only final with the commit use it to put back what a rollback undid.
  using TransactionEnd = std::function<void(bool committed)>;
  void onTransactionEnd(TransactionEnd fn);
  // Marks the open transaction as one that must not be committed: a procedure that took part
  // in it failed halfway. CommitTrans then rolls it back and throws (CommandError) with
  // `reason`. Nothing happens when no transaction is open.
  void markRollbackOnly(const QString& reason);
  bool isRollbackOnly() const;
  // The connections of this thread with a transaction open now, the latest begun first
  // (TransactionScope finds a caller's transaction among them).
  static QList<Ptr> openTransactions();

  // The provider-error list of the last failures (cleared by callers, as designed).
  ProviderErrors& Errors();

  // Whether `sql` is exactly one statement that reads and writes nothing, for statements the
  // user typed. SQLite: the native prepare gives one statement that SQLite calls read-only.
  // PostgreSQL: the statement runs, whole, in a READ ONLY transaction that is then rolled
  // back, so a function or a data-modifying WITH that writes is refused by the server, and a
  // second statement after a ";" is refused as well. A statement the database refuses for
  // any other reason is not read-only either. PostgreSQL: throws while a transaction is open
  // on this connection.
  bool isReadOnlyStatement(const QString& sql);

  // How many times this connection applied "SET LOCK_TIMEOUT" (the session set-up).
  int lockTimeoutSetups() const;

  // The QtSql connection the next statement runs on (PostgreSQL: the session the connection
  // is bound to now, opened again when the server ended it). Pending readers that a
  // statement on it would disturb have read their rest when it returns.
  QSqlDatabase& qdb();
  // Identity of the server session or file handle behind qdb(): statements prepared on one
  // are prepared again when it changes.
  quint64 sessionId() const;
  // PostgreSQL: a session of its own, never shared with the thread's other connections (the
  // lock registry's, whose advisory locks belong to the session). Set before Open.
  void setOwnSession(bool own);

  // A connection for statements a user typed (saved queries, a label's SQL box, a join text):
  // it may only read. Set before Open. PostgreSQL: the session logs in as the installation's
  // reader role (readerRoleOf the login, with the login's password), which may read the
  // catalogs' tables and nothing else, and sets up nothing.
  void setUserStatements(bool on);
  bool userStatements() const;
  // The reader role of a PostgreSQL login.
  static QString readerRoleOf(const QString& login);
  // Runs `read`, which reads the user's statement `sql` whole on this connection (one with
  // userStatements). SQLite: refused with DbError unless `sql` is one statement that only
  // reads. PostgreSQL: inside a READ ONLY transaction that is rolled back; the session's
  // advisory locks are released after it.
  void userRead(const QString& sql, const std::function<void()>& read);

  // Makes sure `catalog` can be named as CATALOG.table in statements (SQLite: ATTACH;
  // PostgreSQL: its schema exists). Its schema is brought up to date as well.
  void ensureAttached(const QString& catalog);
  // The catalogs attached to this connection (upper case), main catalog excluded.
  QStringList attachedCatalogs() const;
  // Identity of a catalog's storage as seen from this connection (SQLite: the native file;
  // PostgreSQL: server, database and schema), for once-per-process checks.
  QString catalogKey(const QString& catalog) const;

  // Connections handed out by connection string and reused when nobody else holds them
  // (the designed procedures open "a new connection on the connection string" per call).
  static Ptr pooled(const QString& connectionString);
  static void clearPool();
  // Closes and forgets the idle pooled connections of a catalog (after the catalog was
  // dropped, detached or its file replaced); connections somebody still holds are left to
  // them and end with their last holder, never kept idle for later.
  static void forgetPooled(const QString& catalog);

  // Translates a QtSql error into the designed DbError (used by the layer's readers too).
  DbError translate(const QSqlError& e, const QString& sql) const;

 private:
  Connection();
  QSqlQuery run(const QString& sql, const QVariantList& params, bool forwardOnly, bool stream);
  // The statement as the database runs it: the other catalogs it names attached, the own
  // catalog's name as SQLite knows it.
  QString withCatalogs(const QString& sql);
  struct Impl;
  std::unique_ptr<Impl> d;
};

// Called with the text of every statement that a connection of this process runs through
// exec, Execute or a transaction's commit, just before it runs; none by default. It lets a
// test stop a posting at a chosen statement (a process killed there).
using StatementObserver = std::function<void(const QString& sqlText)>;
void setStatementObserver(StatementObserver observer);

}  // namespace platform::db
