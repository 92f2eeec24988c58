#pragma once
// Record locks between workstations. A record is named by its catalog, its table and the
// text of its key; a lock on it is granted at once or refused at once (nobody ever waits),
// a refusal names who holds it (database, login, workstation), the holder releases it, and
// the locks of a workstation that dies go away by themselves. A held lock is only an entry
// in the registry: it never blocks anybody's reads, nor writes to other records.
//
// PostgreSQL: every workstation has one lock connection per installation database and user
// (application_name "Zumel/<user>@<host>") on which it holds session advisory locks, keyed
// by a 64-bit key of two halves: the FNV-1a 32 hash of "CATALOG|TABLE|" (pg_locks.classid),
// so that the locks on one table can be found, and that of "CATALOG|TABLE|KEY"
// (pg_locks.objid). The holder of a key is read from pg_locks joined with pg_stat_activity. The
// server drops a session's locks when its connection ends.
//
// SQLite: rows of the lock table (tbLocks: CATALOGO, TABELLA, CHIAVE, UTENTE, HOST, PID, DAL,
// AVVIO, unique on the first three) in the installation's shared catalog, written in short
// transactions. A row of a process that no longer runs on this host is reclaimed (AVVIO, the
// process's start time, tells a process id used again by a later process from the holder);
// the rows of a process are removed when its registry closes (normal exit). Every registry
// also keeps a presence row (TABELLA "*") so that the workstations running now can be listed.
//
// A lock taken for a transaction (a posting's records, held for the milliseconds of its
// writes) is told apart from one taken for a person (a card open for editing): another
// workstation asking for a record held for a transaction waits for it, up to the time it
// gives (its connection's command time-out), before it is refused; a record held for a person,
// or by this process itself, is refused at once. SQLite: the lock table's row says so
// (TRANSAZ 1). PostgreSQL: while a registry holds a lock for a transaction its lock
// connection's application_name is "Zumel/+<user>@<host>", so that the holder read from
// pg_stat_activity tells it.
//
// Within one registry the owner of a lock is a token of the caller's (the recordset the record
// was locked for, see LockOwner): a record held by one owner is refused to another owner of
// the same workstation, as a second window would be refused.
//
// A lock that went away while its owner still counts on it (the lock connection ended, so
// the server dropped its advisory locks) is lost: it is never taken again silently, and
// stillHeld() tells the owner before it writes.

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <cstdint>
#include <memory>
#include <optional>

class QSqlQuery;

#include "platform/db/fwd.h"

namespace platform::db {

struct LockKey {
  QString catalog;  // "CLIENTI", "ARTICOLI002"
  QString table;    // "tbClienti"
  QString key;      // the key values as text ("12", "A|3")
  // The normalised form "CATALOG|TABLE|KEY" (upper case), hashed and compared.
  QString text() const;
  bool operator==(const LockKey& o) const { return text() == o.text(); }
  // The key text of a record's key values: each value trimmed (Null as empty), joined by "|".
  static QString keyText(const QList<QVariant>& values);
};

struct LockHolder {
  QString database;  // the catalog of the record
  QString login;     // the holder's user name
  QString host;      // the holder's workstation
  qint64 pid = 0;    // SQLite: the holder's process; PostgreSQL: its server process
  QString since;     // when the lock (SQLite) or the holder's session (PostgreSQL) began
  // The holder holds it for a transaction, which ends by itself: it may be waited for.
  bool transaction = false;
};

// How a lock is asked for.
struct LockRequest {
  // The lock is for the caller's transaction (it ends with it): others wait for it.
  bool transaction = false;
  // How long to wait, in milliseconds, for a record that another process holds for a
  // transaction, before the refusal; 0 refuses at once.
  int waitMs = 0;
};

// "Zumel/<user>@<host>" (or "Zumel/+<user>@<host>", a registry holding locks for a
// transaction) -> user and host; false for other names.
bool splitWorkstationName(const QString& applicationName, QString* user, QString* host,
                          bool* transaction = nullptr);

// A workstation running the program on the installation now.
struct LockSession {
  QString login;
  QString host;
  qint64 pid = 0;
  QString since;
};

class LockRegistry {
 public:
  using Ptr = std::shared_ptr<LockRegistry>;
  using Owner = quintptr;

  // The lock table's name (declared by the core in the shared catalog's family).
  static QString lockTable();
  // The advisory-lock key: tableHash() in the high 32 bits, the FNV-1a 32 hash of the key's
  // normalised text (UTF-8) in the low 32 bits.
  static qint64 keyHash(const LockKey& key);
  // The FNV-1a 32 hash of "CATALOG|TABLE|": the high half of the keys of a table's records.
  static qint64 tableHash(const QString& catalog, const QString& table);
  // PostgreSQL: the key of the shared advisory lock that every server session holds on each
  // catalog it has worked in (taken when a connection opens on the catalog).
  static qint64 catalogUseKey(const QString& catalog);

  // Opens the registry's own connection on `connectionString`: SQLite, the installation's
  // shared catalog that holds the lock table (created when declared and missing);
  // PostgreSQL, any catalog of the installation's database. `user` and `host` name this
  // workstation in the lock table and in application_name. Throws DbError.
  LockRegistry(const QString& connectionString, const QString& user, const QString& host);
  // Releases every lock of this registry (errors are ignored).
  ~LockRegistry();
  LockRegistry(const LockRegistry&) = delete;
  LockRegistry& operator=(const LockRegistry&) = delete;

  const QString& user() const { return user_; }
  const QString& host() const { return host_; }
  Backend backend() const;
  // The registry's own connection, opened again first when it was ended (disconnect()).
  ConnectionPtr connection();

  // Ends the registry's own connection while it holds no lock, so that this process keeps
  // nothing open on the catalog of the lock table (the installation's catalogs are detached):
  // SQLite, its presence row goes too. The next use opens the connection again (and SQLite
  // writes the presence again). False, and nothing changes, while it holds a lock, which would
  // be lost with the connection.
  bool disconnect();

  // Takes the lock for `owner`. True when granted (also when the owner holds it already);
  // false when refused, `holder` then names who holds it (empty login and host when the
  // holder went away meanwhile but its lock could not be taken yet). Throws DbError when the
  // registry cannot be reached.
  bool tryLock(const LockKey& key, Owner owner, LockHolder* holder = nullptr,
               const LockRequest& request = {});
  // Takes the locks of several records for `owner` together, in one statement (PostgreSQL)
  // or one short transaction (SQLite): true when every one is granted (keys the owner holds
  // already count as granted); false when one of them is held elsewhere, `holder` then naming
  // who and `refused` which key, and none of the batch is taken. Throws DbError like tryLock.
  bool tryLockAll(const QList<LockKey>& keys, Owner owner, LockHolder* holder = nullptr,
                  LockKey* refused = nullptr, const LockRequest& request = {});
  // Releases one lock of this registry, whoever of its owners holds it; false when it was
  // not held here.
  bool release(const LockKey& key);
  // Releases several locks of this registry together, whoever of its owners holds them, in one
  // statement (PostgreSQL) or one short transaction (SQLite); keys not held here are passed
  // over.
  void release(const QList<LockKey>& keys);
  // Releases every lock of one owner, or of the whole registry (this workstation), in one
  // statement (PostgreSQL) or one short transaction (SQLite).
  void releaseOwner(Owner owner);
  void releaseAll();
  bool holds(const LockKey& key, Owner owner) const;
  // Whether `owner` may write the record now: true when nobody else holds it (the owner
  // itself may); false when another owner of this workstation or another workstation holds
  // it, `holder` then naming who. Asked at every write of an existing row, so it costs one
  // prepared look-up on the registry's connection; the holder is read only after a refusal.
  // A record another process holds for a transaction is waited for up to `waitMs`.
  // Throws DbError when the registry cannot be reached.
  bool allowsWrite(const LockKey& key, Owner owner, LockHolder* holder = nullptr, int waitMs = 0);
  // Whether nobody holds any lock now, as far as it can be told without a statement: true
  // (SQLite, the lock table's file watched) when neither this registry nor the lock table as
  // of now has a lock, so that a write need not name its record; false otherwise.
  bool nothingHeld();
  // Whether `owner` still holds the lock, confirmed with the server (PostgreSQL: the lock
  // connection is alive and holds the advisory lock) or the lock table (SQLite: the row is
  // this workstation's). A lock found lost is forgotten. Never throws: a registry that
  // cannot be reached holds nothing.
  bool stillHeld(const LockKey& key, Owner owner);
  // What this registry itself knows of a key: 1 held by `owner`, 0 held by another owner of
  // this workstation (`holder` then names it), -1 not held here.
  int heldHere(const LockKey& key, Owner owner, LockHolder* holder = nullptr) const;
  // Whether a lock of `owner` was found lost (and not given up or taken again since).
  bool wasLost(const LockKey& key, Owner owner) const;
  QList<LockKey> held(Owner owner) const;
  int heldCount() const;
  // Who holds a key now (another workstation or another owner of this one), if anybody.
  std::optional<LockHolder> holderOf(const LockKey& key);
  // Who, outside this process, holds one of `keys` now, asked without a registry (a
  // workstation asks before it joins one): PostgreSQL through `cn`, SQLite in the lock table
  // of the shared catalog file `sqliteLockFile` (native; nobody holds anything while it or
  // its lock table is missing). A row of a process of `host` that no longer runs holds
  // nothing. Throws DbError when the server or the file cannot be read.
  static std::optional<LockHolder> holderOutsideProcess(Connection& cn,
                                                        const QString& sqliteLockFile,
                                                        const QString& host,
                                                        const QList<LockKey>& keys);
  // The workstations connected to the installation now (one entry per user and host).
  QList<LockSession> sessions();
  // SQLite: tells the registries of this host that the lock table of a catalog file changed
  // outside them (the file was written over by a restore), so that they read it again.
  static void catalogRewritten(const QString& catalogFile);

 private:
  struct Entry {
    LockKey key;
    Owner owner = 0;
    bool transaction = false;
  };
  // The held locks by their normalised text: a run may hold thousands, and every write asks.
  using Entries = QHash<QString, Entry>;
  bool tryLockOnce(const LockKey& key, LockHolder* holder, bool transaction);
  // Runs `attempt` again, while it is refused by a holder that may be waited for, until
  // `waitMs` have gone by.
  template <typename Fn>
  bool waiting(Fn attempt, LockHolder& holder, int waitMs);
  // Whether a refusal by `holder` may be waited for: it holds the record for a transaction,
  // and it is not this process (which cannot end its transaction while it waits here).
  bool waitable(const LockHolder& holder) const;
  // PostgreSQL: tells the other sessions (application_name) whether this registry holds a lock
  // for a transaction now.
  void markTransaction(bool on);
  // Counts `removed` transaction entries gone; when none is left the mark goes.
  void transactionEntriesGone(int removed);
  int transactionEntries_ = 0;
  bool marked_ = false;
  bool markNext_ = false;  // the next single lock's statement sets the mark
  qint64 backendPid_ = 0;  // PostgreSQL: the lock connection's server process
  bool tryLockPg(const LockKey& key, LockHolder* holder);
  bool tryLockSqlite(const LockKey& key, LockHolder* holder, bool transaction);
  // A batch of keys none of which this registry holds: true when all were taken; false with
  // the holder and the position of the first key held elsewhere.
  bool tryLockAllPg(const QList<LockKey>& keys, LockHolder* holder, int* refusedAt);
  bool tryLockAllSqlite(const QList<LockKey>& keys, LockHolder* holder, int* refusedAt,
                        bool transaction);
  // With `unmark` (PostgreSQL) the transaction mark goes too, after the locks.
  void releaseEntries(const QList<LockKey>& keys, bool unmark = false);
  // Deletes this registry's rows of the keys (SQLite: one statement per table).
  void deleteOwnRows(const QList<LockKey>& keys);
  // Releases every key given (forgotten first, then given up together); throws DbError.
  void releaseKeys(const QList<LockKey>& keys);
  std::optional<LockHolder> holderPg(const LockKey& key);
  std::optional<LockHolder> holderSqlite(const LockKey& key, bool reclaim);
  // Whether anybody but this registry holds a key now, through the statement prepared once
  // per session of the registry's connection (PostgreSQL: whether a shared take of the
  // advisory lock is refused; SQLite: the key's row of a process still running).
  bool heldElsewhere(const LockKey& key, LockHolder* holder);
  // Runs a look-up, once more after opening a lost connection again.
  template <typename Fn>
  auto withRetry(Fn fn) -> decltype(fn());
  template <typename Fn>
  auto inTransaction(Fn fn) -> decltype(fn());
  void forgetLost();
  LockHolder self(const LockKey& key) const;
  void reconnect();
  void ensureOpen();
  bool disconnected_ = false;  // ended by disconnect(), not lost
  void addPresence();
  void removeOwnRows();

  QString connectionString_;
  QString user_;
  QString host_;
  qint64 pid_ = 0;
  qint64 started_ = 0;  // this process's start time (SQLite rows)
  QString presenceKey_;
  ConnectionPtr conn_;
  Entries entries_;
  QList<Entry> lost_;
  std::unique_ptr<QSqlQuery> probe_;
  quint64 probeSession_ = 0;
  // SQLite: the rows of the lock table as last read, kept while the table has not changed since
  // (the change counter beside the catalog's file tells, or else an inotify watch on that
  // file), so that the look-up of a write needs no statement. Without either every look-up
  // reads the table.
  struct Row {
    LockHolder holder;
    qint64 started = 0;
  };
  bool watching() const { return changes_ || watch_ >= 0; }
  bool rowsChanged();
  // Tells every registry of the table that its rows changed (after this registry's commit).
  void tableChanged();
  // Reads the lock table's rows again when its file changed; false without a watch.
  bool currentRows();
  void watchFile();
  void unwatchFile();
  int watch_ = -1;
  std::uint64_t* changes_ = nullptr;  // the mapped change counter
  std::uint64_t seen_ = 0;            // its value when the rows were read
  bool rowsValid_ = false;
  QHash<QString, Row> rows_;  // locks that went away while their owners held them
};

// The locks one recordset took: created by the lock procedures for the recordset (and shared
// with its clones), they end when the last recordset holding the owner closes or is destroyed,
// never with a connection, which may go back to a pool and serve another window.
class LockOwner {
 public:
  LockOwner(LockRegistry::Ptr registry, const std::shared_ptr<Connection>& connection);
  // Releases every lock still held (errors are ignored: a lost lock is gone already).
  ~LockOwner();
  LockOwner(const LockOwner&) = delete;
  LockOwner& operator=(const LockOwner&) = delete;

  LockRegistry::Owner id() const { return reinterpret_cast<quintptr>(this); }
  const LockRegistry::Ptr& registry() const { return registry_; }
  // The connection the recordset was read on when the owner was made (null when closed since).
  std::shared_ptr<Connection> connection() const { return connection_.lock(); }
  QList<LockKey> held() const { return registry_->held(id()); }
  // Gives every lock up now (the owner stays usable); throws DbError like releaseOwner.
  void releaseAll() { registry_->releaseOwner(id()); }

 private:
  LockRegistry::Ptr registry_;
  std::weak_ptr<Connection> connection_;
};

}  // namespace platform::db
