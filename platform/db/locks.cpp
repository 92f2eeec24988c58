// The record-lock registry: advisory locks on a lock connection (PostgreSQL) or rows of the
// shared catalog's lock table (SQLite). See locks.h for the contract.
#include "platform/db/locks.h"

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/inotify.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAtomicInt>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <type_traits>

#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/schema.h"

namespace platform::db {

namespace {

const QString kSource = QStringLiteral("Zumel record locks");
// The table of presence rows: no table of a catalog is called "*".
const QString kPresenceTable = QStringLiteral("*");

// When a process of this host started (clock ticks since boot, from /proc), 0 when unknown.
qint64 processStart(qint64 pid) {
  QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  const QByteArray stat = f.readAll();
  // The command name in brackets may hold blanks: the fields are counted after it.
  const qsizetype close = stat.lastIndexOf(')');
  if (close < 0) return 0;
  const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
  // Field 22 of the line is the 20th after the name (state is the 3rd field).
  return fields.size() > 19 ? fields.at(19).toLongLong() : 0;
}

// Whether the process that wrote a row still runs on this host: its id is alive (a process we
// may not signal runs too) and, when the row knows its start time, it is the same process and
// not a later one that was given the same id.
bool processRuns(qint64 pid, qint64 started) {
  if (pid <= 0) return false;
  if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH) return false;
  if (started <= 0) return true;
  const qint64 now = processStart(pid);
  return now == 0 || now == started;
}

bool sameText(const QString& a, const QString& b) {
  return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

QString now() {
  return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The server processes of this process's lock connections (PostgreSQL): a lock one of them
// holds cannot be let go while this process waits for it.
QSet<qint64>& processSessions() {
  static QSet<qint64> pids;
  return pids;
}

// The application_name of a registry's lock connection.
QString workstationName(const QString& user, const QString& host, bool transaction) {
  return QStringLiteral("Zumel/") + (transaction ? QStringLiteral("+") : QString()) + user +
         QLatin1Char('@') + host;
}

QAtomicInt registrySerial;

// The change counter of a lock table: a file beside the catalog's, mapped by every registry of
// this host. A registry that changed the table's rows adds one after its commit; the others
// compare it with the value they last read the rows at, without a system call.
QByteArray changeFileOf(const char* catalogFile) { return QByteArray(catalogFile) + "-lockseq"; }

// Maps the counter, made (with the catalog file's permissions) when missing; null when it
// cannot be mapped.
std::uint64_t* mapChangeCounter(const QByteArray& path, mode_t mode, bool create) {
  int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC);
  if (fd < 0 && create && errno == ENOENT) {
    fd = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0)
      (void)::fchmod(fd, mode);  // the umask would keep other users of the catalog out
    else if (errno == EEXIST)
      fd = ::open(path.constData(), O_RDWR | O_CLOEXEC);
  }
  if (fd < 0) return nullptr;
  struct stat st {};
  if (::fstat(fd, &st) != 0 ||
      (st.st_size < off_t(sizeof(std::uint64_t)) && ::ftruncate(fd, sizeof(std::uint64_t)) != 0)) {
    ::close(fd);
    return nullptr;
  }
  void* at = ::mmap(nullptr, sizeof(std::uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  ::close(fd);
  return at == MAP_FAILED ? nullptr : static_cast<std::uint64_t*>(at);
}

void unmapChangeCounter(std::uint64_t* counter) {
  if (counter) ::munmap(counter, sizeof(std::uint64_t));
}

std::uint64_t readCounter(std::uint64_t* counter) {
  return std::atomic_ref<std::uint64_t>(*counter).load(std::memory_order_acquire);
}

void bumpCounter(std::uint64_t* counter) {
  std::atomic_ref<std::uint64_t>(*counter).fetch_add(1, std::memory_order_acq_rel);
}

// A bigint array literal for one parameter ("{1,2,3}").
QString bigintArray(const QList<qint64>& values) {
  QStringList parts;
  parts.reserve(values.size());
  for (const qint64 v : values) parts << QString::number(v);
  return QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}');
}

// The keys of a batch by catalog and table, as the lock table stores them (upper case): each
// table's rows are read or deleted with one statement.
struct KeyGroup {
  QString catalog;
  QString table;
  QHash<QString, int> at;  // key text -> position in the batch
};

QList<KeyGroup> groupKeys(const QList<LockKey>& keys) {
  QList<KeyGroup> groups;
  QHash<QString, int> groupOf;
  for (int i = 0; i < keys.size(); ++i) {
    const LockKey& k = keys.at(i);
    const QString catalog = k.catalog.trimmed().toUpper();
    const QString table = k.table.trimmed().toUpper();
    const QString name = catalog + QLatin1Char('|') + table;
    auto it = groupOf.constFind(name);
    if (it == groupOf.constEnd()) {
      it = groupOf.insert(name, int(groups.size()));
      groups.append(KeyGroup{catalog, table, {}});
    }
    groups[*it].at.insert(k.key.trimmed().toUpper(), i);
  }
  return groups;
}

// The key texts of a group as one JSON array: a whole table's batch is one parameter of one
// statement (json_each) however many keys it has.
QString jsonTexts(const KeyGroup& g) {
  QJsonArray texts;
  for (auto it = g.at.constBegin(); it != g.at.constEnd(); ++it) texts.append(it.key());
  return QString::fromUtf8(QJsonDocument(texts).toJson(QJsonDocument::Compact));
}

}  // namespace

bool splitWorkstationName(const QString& name, QString* user, QString* host, bool* transaction) {
  static const QString prefix = QStringLiteral("Zumel/");
  if (!name.startsWith(prefix)) return false;
  QString rest = name.mid(prefix.size());
  const bool marked = rest.startsWith(QLatin1Char('+'));
  if (marked) rest.remove(0, 1);
  const qsizetype at = rest.lastIndexOf(QLatin1Char('@'));
  if (at < 0) return false;
  *user = rest.left(at);
  *host = rest.mid(at + 1);
  if (transaction) *transaction = marked;
  return true;
}

QString LockKey::keyText(const QList<QVariant>& values) {
  QStringList parts;
  parts.reserve(values.size());
  for (const QVariant& v : values) parts << (v.isNull() ? QString() : v.toString().trimmed());
  return parts.join(QLatin1Char('|'));
}

QString LockKey::text() const {
  return catalog.trimmed().toUpper() + QLatin1Char('|') + table.trimmed().toUpper() +
         QLatin1Char('|') + key.trimmed().toUpper();
}

QString LockRegistry::lockTable() { return QStringLiteral("tbLocks"); }

namespace {

quint32 fnv1a32(const QString& text) {
  quint32 h = 0x811c9dc5U;
  const QByteArray bytes = text.toUtf8();
  for (const char c : bytes) {
    h ^= quint32(uchar(c));
    h *= 0x01000193U;
  }
  return h;
}

}  // namespace

qint64 LockRegistry::tableHash(const QString& catalog, const QString& table) {
  return qint64(fnv1a32(LockKey{catalog, table, QString()}.text()));
}

qint64 LockRegistry::catalogUseKey(const QString& catalog) {
  return keyHash(LockKey{catalog, QStringLiteral("*OPEN"), QString()});
}

qint64 LockRegistry::keyHash(const LockKey& key) {
  return qint64((quint64(tableHash(key.catalog, key.table)) << 32) | fnv1a32(key.text()));
}

LockRegistry::LockRegistry(const QString& connectionString, const QString& user,
                           const QString& host)
    // Never a null text: a null value is stored as NULL, which no "UTENTE = ?" matches, so
    // the locks of a session without a user name would never be given back.
    : user_(user.isNull() ? QStringLiteral("") : user.trimmed()),
      host_(host.isNull() ? QStringLiteral("") : host.trimmed()),
      pid_(qint64(::getpid())),
      started_(processStart(pid_)) {
  ConnectionInfo info = ConnectionInfo::parse(connectionString);
  info.applicationName = workstationName(user_, host_, false);
  connectionString_ = info.toString();
  presenceKey_ = QStringLiteral("%1|%2|%3|%4")
                     .arg(host_.toUpper())
                     .arg(pid_)
                     .arg(user_.toUpper())
                     .arg(registrySerial.fetchAndAddRelaxed(1) + 1);
  conn_ = Connection::create();
  conn_->setOwnSession(true);
  conn_->Open(connectionString_);
  if (conn_->backend() == Backend::PostgreSQL) {
    QSqlQuery q = conn_->exec(QStringLiteral("SELECT pg_backend_pid()"));
    if (q.next()) backendPid_ = q.value(0).toLongLong();
    processSessions().insert(backendPid_);
  }
  if (conn_->backend() == Backend::SQLite) {
    if (!schema::find(lockTable(), schema::familyOf(conn_->DefaultDatabase())) &&
        !schema::find(lockTable()))
      throw DbError(DbErrorKind::Other, err::ProviderFailure,
                    QStringLiteral("The lock table %1 is not declared.").arg(lockTable()), kSource);
    schema::ensureTable(*conn_, lockTable());
    addPresence();
    watchFile();
  }
}

LockRegistry::~LockRegistry() {
  try {
    removeOwnRows();
  } catch (const std::exception&) {
    // The process ends or the installation went away: the rows are reclaimed later.
  }
  probe_.reset();
  unwatchFile();
  processSessions().remove(backendPid_);
  try {
    if (conn_) conn_->Close();
  } catch (const std::exception&) {
  }
}

Backend LockRegistry::backend() const { return conn_->backend(); }

ConnectionPtr LockRegistry::connection() {
  if (disconnected_) ensureOpen();
  return conn_;
}

void LockRegistry::ensureOpen() {
  if (!conn_->isOpen()) reconnect();
}

bool LockRegistry::disconnect() {
  if (!entries_.isEmpty()) return false;
  if (disconnected_ || !conn_->isOpen()) return true;
  try {
    removeOwnRows();
  } catch (const std::exception&) {
    // A lock table out of reach keeps the row of a process that still runs: it is listed
    // as a workstation until this process ends.
  }
  probe_.reset();
  unwatchFile();
  rowsValid_ = false;
  processSessions().remove(backendPid_);
  backendPid_ = 0;
  conn_->Close();
  disconnected_ = true;
  return true;
}

// A lost lock connection lost its advisory locks with it. They are not taken again: another
// workstation may have locked, changed and released a record meanwhile, so an owner that
// counted on its lock must be told (stillHeld) rather than write over that change. The rows
// of the SQLite lock table outlive the registry's connection.
void LockRegistry::forgetLost() {
  if (conn_->backend() != Backend::PostgreSQL) return;
  lost_ += entries_.values();
  entries_.clear();
  // The new connection starts without the mark.
  transactionEntries_ = 0;
  marked_ = false;
}

bool LockRegistry::wasLost(const LockKey& key, Owner owner) const {
  const QString t = key.text();
  for (const Entry& e : lost_)
    if (e.owner == owner && e.key.text() == t) return true;
  return false;
}

void LockRegistry::reconnect() {
  forgetLost();
  probe_.reset();
  unwatchFile();
  processSessions().remove(backendPid_);
  backendPid_ = 0;
  conn_->Open(connectionString_);
  if (conn_->backend() == Backend::PostgreSQL) {
    QSqlQuery q = conn_->exec(QStringLiteral("SELECT pg_backend_pid()"));
    if (q.next()) backendPid_ = q.value(0).toLongLong();
    processSessions().insert(backendPid_);
  }
  // A registry that gave its connection up gave its presence up with it.
  if (disconnected_ && conn_->backend() == Backend::SQLite) {
    schema::ensureTable(*conn_, lockTable());
    addPresence();
  }
  disconnected_ = false;
  watchFile();
}

template <typename Fn>
auto LockRegistry::withRetry(Fn fn) -> decltype(fn()) {
  try {
    ensureOpen();
    return fn();
  } catch (const DbError& e) {
    if (e.kind() != DbErrorKind::NetworkFailure) throw;
    reconnect();
    return fn();
  }
}

// Runs writes of the lock table in one short transaction of the registry's connection.
template <typename Fn>
auto LockRegistry::inTransaction(Fn fn) -> decltype(fn()) {
  conn_->BeginTrans();
  try {
    if constexpr (std::is_void_v<decltype(fn())>) {
      fn();
      conn_->CommitTrans();
      tableChanged();
    } else {
      auto result = fn();
      conn_->CommitTrans();
      tableChanged();
      return result;
    }
  } catch (...) {
    try {
      conn_->RollbackTrans();
    } catch (const std::exception&) {
    }
    throw;
  }
}

LockHolder LockRegistry::self(const LockKey& key) const {
  LockHolder h;
  h.database = key.catalog.trimmed();
  h.login = user_;
  h.host = host_;
  h.pid = pid_;
  return h;
}

bool LockRegistry::holds(const LockKey& key, Owner owner) const {
  const auto it = entries_.constFind(key.text());
  return it != entries_.constEnd() && it->owner == owner;
}

QList<LockKey> LockRegistry::held(Owner owner) const {
  QList<LockKey> out;
  for (const Entry& e : entries_)
    if (e.owner == owner) out.append(e.key);
  return out;
}

int LockRegistry::heldCount() const { return int(entries_.size()); }

// What this registry itself knows of a key: 1 held by the owner, 0 held by another owner of
// this workstation (`holder` then names it), -1 not held here.
int LockRegistry::heldHere(const LockKey& key, Owner owner, LockHolder* holder) const {
  const auto it = entries_.constFind(key.text());
  if (it == entries_.constEnd()) return -1;
  if (it->owner == owner) return 1;
  if (holder) *holder = self(key);
  return 0;
}

bool LockRegistry::waitable(const LockHolder& holder) const {
  if (!holder.transaction) return false;
  if (conn_->backend() == Backend::PostgreSQL) return !processSessions().contains(holder.pid);
  return !(holder.pid == pid_ && sameText(holder.host, host_));
}

template <typename Fn>
bool LockRegistry::waiting(Fn attempt, LockHolder& holder, int waitMs) {
  QElapsedTimer waited;
  waited.start();
  qint64 pause = 1;
  for (;;) {
    holder = LockHolder();
    if (attempt()) return true;
    const qint64 left = qint64(waitMs) - waited.elapsed();
    if (left <= 0 || !waitable(holder)) return false;
    // The holder's transaction lasts milliseconds: looked at again soon, then less often.
    QThread::msleep(quint64(std::min(pause, left)));
    pause = std::min<qint64>(pause * 2, 20);
  }
}

void LockRegistry::markTransaction(bool on) {
  if (conn_->backend() != Backend::PostgreSQL || marked_ == on) return;
  conn_
      ->exec(QStringLiteral("SELECT set_config('application_name', ?, false)"),
             {workstationName(user_, host_, on)})
      .finish();
  marked_ = on;
}

void LockRegistry::transactionEntriesGone(int removed) {
  transactionEntries_ = std::max(0, transactionEntries_ - removed);
  if (transactionEntries_ > 0) return;
  try {
    markTransaction(false);
  } catch (const DbError&) {
    // A lost connection took the mark with it.
    marked_ = false;
  }
}

bool LockRegistry::tryLock(const LockKey& key, Owner owner, LockHolder* holder,
                           const LockRequest& request) {
  if (const int here = heldHere(key, owner, holder); here >= 0) return here == 1;
  const QString t = key.text();
  LockHolder h;
  // Marked before the lock is taken: nobody sees it held for a transaction without the mark.
  const bool granted = withRetry([&] {
    // PostgreSQL: the mark goes with the statement that takes the lock.
    markNext_ = request.transaction && !marked_;
    return waiting([&] { return tryLockOnce(key, &h, request.transaction); }, h, request.waitMs);
  });
  markNext_ = false;
  if (granted) {
    entries_.insert(t, Entry{key, owner, request.transaction});
    if (request.transaction) ++transactionEntries_;
    lost_.removeIf([&t](const Entry& e) { return e.key.text() == t; });
    return true;
  }
  if (request.transaction) transactionEntriesGone(0);
  if (holder) *holder = h;
  return false;
}

bool LockRegistry::tryLockOnce(const LockKey& key, LockHolder* holder, bool transaction) {
  return conn_->backend() == Backend::PostgreSQL ? tryLockPg(key, holder)
                                                 : tryLockSqlite(key, holder, transaction);
}

bool LockRegistry::tryLockPg(const LockKey& key, LockHolder* holder) {
  const qint64 hash = keyHash(key);
  // A holder whose connection just ended still shows its lock for a moment: the server
  // releases it asynchronously. A refusal without a holder is tried again a few times.
  for (int attempt = 0; attempt < 6; ++attempt) {
    // The mark, when asked for, is set first: the lock is never seen without it.
    const bool mark = markNext_;
    QSqlQuery q =
        mark ? conn_->exec(QStringLiteral("SELECT set_config('application_name', ?, false), CASE "
                                          "WHEN pg_try_advisory_lock(CAST(? AS bigint)) THEN 1 "
                                          "ELSE 0 END"),
                           {workstationName(user_, host_, true), hash})
             : conn_->exec(QStringLiteral("SELECT 0, CASE WHEN pg_try_advisory_lock(CAST(? AS "
                                          "bigint)) THEN 1 ELSE 0 END"),
                           {hash});
    if (mark) {
      marked_ = true;
      markNext_ = false;
    }
    if (q.next() && q.value(1).toInt() == 1) return true;
    q.finish();
    if (const auto h = holderPg(key)) {
      *holder = *h;
      return false;
    }
    QThread::usleep(500UL * (attempt + 1));
  }
  *holder = LockHolder();
  holder->database = key.catalog.trimmed();
  return false;
}

bool LockRegistry::tryLockSqlite(const LockKey& key, LockHolder* holder, bool transaction) {
  const QString table = lockTable();
  const QVariantList where{key.catalog.trimmed().toUpper(), key.table.trimmed().toUpper(),
                           key.key.trimmed().toUpper()};
  return inTransaction([&] {
    if (const auto h = holderSqlite(key, true)) {
      *holder = *h;
      return false;
    }
    QVariantList row = where;
    row << user_ << host_ << pid_ << now() << started_ << (transaction ? 1 : 0);
    conn_->Execute(QStringLiteral("INSERT INTO ") + table +
                       QStringLiteral(" (CATALOGO, TABELLA, CHIAVE, UTENTE, HOST, PID, DAL, AVVIO, "
                                      "TRANSAZ) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   row);
    return true;
  });
}

bool LockRegistry::tryLockAll(const QList<LockKey>& keys, Owner owner, LockHolder* holder,
                              LockKey* refused, const LockRequest& request) {
  // The keys still to take, each once; one that another owner of this workstation holds
  // refuses the batch here.
  QList<LockKey> fresh;
  QSet<QString> seen;
  seen.reserve(keys.size());
  for (const LockKey& k : keys) {
    const QString t = k.text();
    if (seen.contains(t)) continue;
    seen.insert(t);
    LockHolder h;
    const int here = heldHere(k, owner, &h);
    if (here == 1) continue;
    if (here == 0) {
      if (holder) *holder = h;
      if (refused) *refused = k;
      return false;
    }
    fresh << k;
  }
  if (fresh.isEmpty()) return true;
  LockHolder h;
  int at = -1;
  const bool granted = withRetry([&] {
    if (request.transaction) markTransaction(true);
    return waiting(
        [&] {
          at = -1;
          return conn_->backend() == Backend::PostgreSQL
                     ? tryLockAllPg(fresh, &h, &at)
                     : tryLockAllSqlite(fresh, &h, &at, request.transaction);
        },
        h, request.waitMs);
  });
  if (granted) {
    entries_.reserve(entries_.size() + fresh.size());
    for (const LockKey& k : fresh) entries_.insert(k.text(), Entry{k, owner, request.transaction});
    if (request.transaction) transactionEntries_ += int(fresh.size());
    if (!lost_.isEmpty())
      lost_.removeIf([&seen](const Entry& e) { return seen.contains(e.key.text()); });
    return true;
  }
  if (request.transaction) transactionEntriesGone(0);
  if (holder) *holder = h;
  if (refused && at >= 0) *refused = fresh.at(at);
  return false;
}

bool LockRegistry::tryLockAllPg(const QList<LockKey>& keys, LockHolder* holder, int* refusedAt) {
  // Two keys of one hash are one advisory lock, taken once (a second take would count twice).
  QList<qint64> hashes;
  QSet<qint64> unique;
  for (const LockKey& k : keys) {
    const qint64 hash = keyHash(k);
    if (!unique.contains(hash)) {
      unique.insert(hash);
      hashes << hash;
    }
  }
  const QString all = bigintArray(hashes);
  const auto giveUp = [&](const QList<qint64>& taken) {
    if (taken.isEmpty()) return;
    conn_
        ->exec(QStringLiteral("SELECT count(pg_advisory_unlock(k)) FROM unnest(CAST(? AS "
                              "bigint[])) AS u(k)"),
               {bigintArray(taken)})
        .finish();
  };
  int firstRefused = -1;
  // As for one key: a holder whose connection just ended still shows its locks for a moment.
  for (int attempt = 0; attempt < 6; ++attempt) {
    QSet<qint64> refusedHashes;
    try {
      QSqlQuery q =
          conn_->exec(QStringLiteral("SELECT k FROM unnest(CAST(? AS bigint[])) AS u(k) WHERE NOT "
                                     "pg_try_advisory_lock(k)"),
                      {all});
      while (q.next()) refusedHashes.insert(q.value(0).toLongLong());
    } catch (const DbError&) {
      // Whatever the statement took before it failed is given up (a lost connection took
      // it along already).
      try {
        if (conn_->isOpen()) giveUp(hashes);
      } catch (const DbError&) {
      }
      throw;
    }
    if (refusedHashes.isEmpty()) return true;
    // None of the batch is kept.
    QList<qint64> granted;
    for (const qint64 hash : hashes)
      if (!refusedHashes.contains(hash)) granted << hash;
    giveUp(granted);
    for (int i = 0; i < keys.size(); ++i) {
      if (!refusedHashes.contains(keyHash(keys.at(i)))) continue;
      if (firstRefused < 0) firstRefused = i;
      if (const auto h = holderPg(keys.at(i))) {
        *holder = *h;
        *refusedAt = i;
        return false;
      }
    }
    QThread::usleep(500UL * (attempt + 1));
  }
  *holder = LockHolder();
  *refusedAt = firstRefused;
  holder->database = keys.at(firstRefused).catalog.trimmed();
  return false;
}

bool LockRegistry::tryLockAllSqlite(const QList<LockKey>& keys, LockHolder* holder, int* refusedAt,
                                    bool transaction) {
  const QString table = lockTable();
  const QList<KeyGroup> groups = groupKeys(keys);
  return inTransaction([&] {
    // The rows the lock table has for the batch's tables: a holder of a key refuses the batch
    // (the first key of the batch that is held names it); a row of a process that no longer
    // runs on this host is reclaimed.
    int first = -1;
    LockHolder found;
    for (const KeyGroup& g : groups) {
      QSqlQuery q = conn_->exec(
          QStringLiteral("SELECT CHIAVE, UTENTE, HOST, PID, DAL, AVVIO, TRANSAZ FROM ") + table +
              QStringLiteral(" WHERE CATALOGO = ? AND TABELLA = ?"),
          {g.catalog, g.table});
      QList<std::pair<QString, qint64>> stale;
      while (q.next()) {
        const auto it = g.at.constFind(q.value(0).toString().trimmed().toUpper());
        if (it == g.at.constEnd()) continue;
        LockHolder h;
        h.login = q.value(1).toString();
        h.host = q.value(2).toString();
        h.pid = q.value(3).toLongLong();
        h.since = q.value(4).toString();
        h.transaction = q.value(6).toInt() == 1;
        if (sameText(h.host, host_) && !processRuns(h.pid, q.value(5).toLongLong())) {
          stale.append({q.value(0).toString(), h.pid});
          continue;
        }
        if (first < 0 || *it < first) {
          first = *it;
          found = h;
        }
      }
      q.finish();
      for (const auto& [key, pid] : stale)
        conn_->Execute(QStringLiteral("DELETE FROM ") + table +
                           QStringLiteral(" WHERE CATALOGO = ? AND TABELLA = ? AND CHIAVE = ? AND "
                                          "PID = ?"),
                       {g.catalog, g.table, key, pid});
    }
    if (first >= 0) {
      found.database = keys.at(first).catalog.trimmed();
      *holder = found;
      *refusedAt = first;
      return false;
    }
    const QString stamp = now();
    for (const KeyGroup& g : groups)
      conn_->Execute(QStringLiteral("INSERT INTO ") + table +
                         QStringLiteral(" (CATALOGO, TABELLA, CHIAVE, UTENTE, HOST, PID, DAL, "
                                        "AVVIO, TRANSAZ) SELECT ?, ?, value, ?, ?, ?, ?, ?, ? FROM "
                                        "json_each(?)"),
                     {g.catalog, g.table, user_, host_, pid_, stamp, started_, transaction ? 1 : 0,
                      jsonTexts(g)});
    return true;
  });
}

// The holder of a key: a session that holds its advisory lock exclusively (a shared one is
// only the moment of a write's look-up).
std::optional<LockHolder> LockRegistry::holderPg(const LockKey& key) {
  QSqlQuery q = conn_->exec(
      QStringLiteral(
          "SELECT A.application_name, A.usename, host(A.client_addr), A.pid, "
          "CAST(A.backend_start AS text) "
          "FROM pg_locks L JOIN pg_stat_activity A ON A.pid = L.pid "
          "WHERE L.locktype = 'advisory' AND L.granted AND L.objsubid = 1 "
          "AND L.mode = 'ExclusiveLock' "
          "AND L.database = (SELECT oid FROM pg_database WHERE datname = current_database()) "
          "AND ((CAST(L.classid AS bigint) << 32) | CAST(L.objid AS bigint)) = CAST(? AS bigint) "
          "AND L.pid <> pg_backend_pid() ORDER BY A.pid LIMIT 1"),
      {keyHash(key)});
  if (!q.next()) return std::nullopt;
  LockHolder h;
  h.database = key.catalog.trimmed();
  if (!splitWorkstationName(q.value(0).toString(), &h.login, &h.host, &h.transaction)) {
    h.login = q.value(1).toString();
    h.host = q.value(2).toString();
  }
  h.pid = q.value(3).toLongLong();
  h.since = q.value(4).toString();
  return h;
}

// The holder row of a key; with `reclaim`, a row of a process that no longer runs on this
// host is deleted instead (the caller is in a transaction).
std::optional<LockHolder> LockRegistry::holderSqlite(const LockKey& key, bool reclaim) {
  const QVariantList where{key.catalog.trimmed().toUpper(), key.table.trimmed().toUpper(),
                           key.key.trimmed().toUpper()};
  QSqlQuery q = conn_->exec(
      QStringLiteral("SELECT UTENTE, HOST, PID, DAL, AVVIO, TRANSAZ FROM ") + lockTable() +
          QStringLiteral(" WHERE CATALOGO = ? AND TABELLA = ? AND CHIAVE = ?"),
      where);
  if (!q.next()) return std::nullopt;
  LockHolder h;
  h.database = key.catalog.trimmed();
  h.login = q.value(0).toString();
  h.host = q.value(1).toString();
  h.pid = q.value(2).toLongLong();
  h.since = q.value(3).toString();
  const qint64 started = q.value(4).toLongLong();
  h.transaction = q.value(5).toInt() == 1;
  q.finish();
  if (sameText(h.host, host_) && !processRuns(h.pid, started)) {
    if (!reclaim) return std::nullopt;
    conn_->Execute(QStringLiteral("DELETE FROM ") + lockTable() +
                       QStringLiteral(" WHERE CATALOGO = ? AND TABELLA = ? AND CHIAVE = ? AND "
                                      "PID = ?"),
                   QVariantList(where) << h.pid);
    return std::nullopt;
  }
  return h;
}

std::optional<LockHolder> LockRegistry::holderOutsideProcess(Connection& cn,
                                                             const QString& sqliteLockFile,
                                                             const QString& host,
                                                             const QList<LockKey>& keys) {
  if (keys.isEmpty()) return std::nullopt;
  if (cn.backend() == Backend::PostgreSQL) {
    QString in;
    QVariantList hashes;
    for (const LockKey& k : keys) {
      in += in.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
      hashes << keyHash(k);
    }
    QSqlQuery q = cn.exec(
        QStringLiteral(
            "SELECT A.application_name, A.usename, host(A.client_addr), A.pid, "
            "CAST(A.backend_start AS text), "
            "(CAST(L.classid AS bigint) << 32) | CAST(L.objid AS bigint) "
            "FROM pg_locks L JOIN pg_stat_activity A ON A.pid = L.pid "
            "WHERE L.locktype = 'advisory' AND L.granted AND L.objsubid = 1 "
            "AND L.mode = 'ExclusiveLock' "
            "AND L.database = (SELECT oid FROM pg_database WHERE datname = current_database()) "
            "AND ((CAST(L.classid AS bigint) << 32) | CAST(L.objid AS bigint)) IN (") +
            in + QStringLiteral(") AND L.pid <> pg_backend_pid() ORDER BY A.pid"),
        hashes);
    while (q.next()) {
      const qint64 pid = q.value(3).toLongLong();
      // The lock connections of this process's own registries.
      if (processSessions().contains(pid)) continue;
      LockHolder h;
      const qint64 hash = q.value(5).toLongLong();
      for (const LockKey& k : keys)
        if (keyHash(k) == hash) h.database = k.catalog.trimmed();
      if (!splitWorkstationName(q.value(0).toString(), &h.login, &h.host, &h.transaction)) {
        h.login = q.value(1).toString();
        h.host = q.value(2).toString();
      }
      h.pid = pid;
      h.since = q.value(4).toString();
      return h;
    }
    return std::nullopt;
  }
  const QByteArray file = QFile::encodeName(sqliteLockFile);
  if (file.isEmpty() || !QFile::exists(sqliteLockFile)) return std::nullopt;
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
  auto closeDb = qScopeGuard([&] { sqlite3_close_v2(db); });
  auto failed = [&] {
    return DbError(DbErrorKind::NetworkFailure, err::NetworkFailure,
                   QStringLiteral("Cannot read the lock table of \"%1\": %2")
                       .arg(sqliteLockFile, db ? QString::fromUtf8(sqlite3_errmsg(db))
                                               : QString::fromUtf8(sqlite3_errstr(rc))),
                   kSource);
  };
  if (rc != SQLITE_OK) throw failed();
  sqlite3_busy_timeout(db, 2000);
  const QByteArray statement =
      (QStringLiteral("SELECT CATALOGO, TABELLA, CHIAVE, UTENTE, HOST, PID, DAL, AVVIO, TRANSAZ "
                      "FROM ") +
       lockTable() + QStringLiteral(" WHERE TABELLA = ?"))
          .toUtf8();
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, statement.constData(), -1, &st, nullptr) != SQLITE_OK) {
    // A shared catalog without its lock table yet: nobody has locked anything in it.
    if (QString::fromUtf8(sqlite3_errmsg(db)).contains(QLatin1String("no such table")))
      return std::nullopt;
    throw failed();
  }
  auto finishSt = qScopeGuard([&] { sqlite3_finalize(st); });
  auto text = [&](int column) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, column)));
  };
  QSet<QString> wanted;
  QHash<QString, QString> tables;
  for (const LockKey& k : keys) {
    const QString t = k.table.trimmed().toUpper();
    wanted.insert(k.catalog.trimmed().toUpper() + QLatin1Char('|') + t + QLatin1Char('|') +
                  k.key.trimmed().toUpper());
    tables.insert(t, k.table.trimmed());
  }
  const qint64 me = ::getpid();
  const qint64 myStart = processStart(me);
  for (auto t = tables.constBegin(); t != tables.constEnd(); ++t) {
    const QByteArray table = t.key().toUtf8();
    sqlite3_reset(st);
    sqlite3_bind_text(st, 1, table.constData(), int(table.size()), SQLITE_TRANSIENT);
    int step;
    while ((step = sqlite3_step(st)) == SQLITE_ROW) {
      if (!wanted.contains(text(0).toUpper() + QLatin1Char('|') + text(1).toUpper() +
                           QLatin1Char('|') + text(2).toUpper()))
        continue;
      LockHolder h;
      h.database = text(0);
      h.login = text(3);
      h.host = text(4);
      h.pid = sqlite3_column_int64(st, 5);
      h.since = text(6);
      const qint64 started = sqlite3_column_int64(st, 7);
      h.transaction = sqlite3_column_int(st, 8) == 1;
      if (h.pid == me && (started == 0 || started == myStart)) continue;
      if (sameText(h.host, host) && !processRuns(h.pid, started)) continue;
      return h;
    }
    if (step != SQLITE_DONE) throw failed();
  }
  return std::nullopt;
}

std::optional<LockHolder> LockRegistry::holderOf(const LockKey& key) {
  if (entries_.contains(key.text())) return self(key);
  return withRetry([&] {
    return conn_->backend() == Backend::PostgreSQL ? holderPg(key) : holderSqlite(key, false);
  });
}

bool LockRegistry::allowsWrite(const LockKey& key, Owner owner, LockHolder* holder, int waitMs) {
  if (const int here = heldHere(key, owner, holder); here >= 0) return here == 1;
  LockHolder other;
  if (withRetry(
          [&] { return waiting([&] { return !heldElsewhere(key, &other); }, other, waitMs); }))
    return true;
  if (holder) *holder = other;
  return false;
}

bool LockRegistry::nothingHeld() {
  if (!entries_.isEmpty() || conn_->backend() != Backend::SQLite || !watching()) return false;
  return withRetry([&] { return currentRows() && rows_.isEmpty(); });
}

bool LockRegistry::currentRows() {
  if (!watching()) return false;
  if (rowsChanged() || !rowsValid_) {
    // The change is taken before the rows are read: a change after them is told again.
    rows_.clear();
    rowsValid_ = false;
    QSqlQuery q = conn_->exec(
        QStringLiteral("SELECT CATALOGO, TABELLA, CHIAVE, UTENTE, HOST, PID, DAL, AVVIO, TRANSAZ "
                       "FROM ") +
            lockTable() + QStringLiteral(" WHERE TABELLA <> ?"),
        {kPresenceTable});
    while (q.next()) {
      Row r;
      r.holder.login = q.value(3).toString();
      r.holder.host = q.value(4).toString();
      r.holder.pid = q.value(5).toLongLong();
      r.holder.since = q.value(6).toString();
      r.holder.transaction = q.value(8).toInt() == 1;
      r.started = q.value(7).toLongLong();
      rows_.insert(
          LockKey{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()}.text(), r);
    }
    q.finish();
    rowsValid_ = true;
  }
  return true;
}

bool LockRegistry::heldElsewhere(const LockKey& key, LockHolder* holder) {
  const bool pg = conn_->backend() == Backend::PostgreSQL;
  if (!pg && currentRows()) {
    const auto it = rows_.constFind(key.text());
    if (it == rows_.constEnd()) return false;
    // A row of a process of this host that no longer runs holds nothing.
    if (sameText(it->holder.host, host_) && !processRuns(it->holder.pid, it->started)) return false;
    *holder = it->holder;
    holder->database = key.catalog.trimmed();
    return true;
  }
  conn_->qdb();  // binds the registry's session
  if (!probe_ || probeSession_ != conn_->sessionId()) {
    // A shared take of the advisory lock, given back at once, is refused only while somebody
    // holds the lock itself; unlike a look into pg_locks it costs the same however many locks
    // the server holds.
    const QString sql =
        pg ? QStringLiteral(
                 "SELECT CASE WHEN pg_try_advisory_lock_shared(CAST(? AS bigint)) THEN "
                 "pg_advisory_unlock_shared(CAST(? AS bigint)) ELSE false END")
           : QStringLiteral("SELECT UTENTE, HOST, PID, DAL, AVVIO, TRANSAZ FROM ") + lockTable() +
                 QStringLiteral(" WHERE CATALOGO = ? AND TABELLA = ? AND CHIAVE = ?");
    probe_.reset();
    auto q = std::make_unique<QSqlQuery>(conn_->qdb());
    q->setForwardOnly(true);
    if (!q->prepare(sql)) throw conn_->translate(q->lastError(), sql);
    probe_ = std::move(q);
    probeSession_ = conn_->sessionId();
  }
  QSqlQuery& q = *probe_;
  if (pg) {
    const qint64 hash = keyHash(key);
    q.bindValue(0, hash);
    q.bindValue(1, hash);
  } else {
    q.bindValue(0, key.catalog.trimmed().toUpper());
    q.bindValue(1, key.table.trimmed().toUpper());
    q.bindValue(2, key.key.trimmed().toUpper());
  }
  if (!q.exec()) {
    const DbError e = conn_->translate(q.lastError(), q.lastQuery());
    probe_.reset();
    throw e;
  }
  if (pg) {
    const bool free = q.next() && q.value(0).toBool();
    q.finish();
    if (free) return false;
    // The holder, unless it let the lock go meanwhile.
    const std::optional<LockHolder> h = holderPg(key);
    if (!h) return false;
    *holder = *h;
    return true;
  }
  // The read ends here: a statement left open would keep other workstations from writing the
  // lock table.
  if (!q.next()) {
    q.finish();
    return false;
  }
  LockHolder h;
  h.database = key.catalog.trimmed();
  h.login = q.value(0).toString();
  h.host = q.value(1).toString();
  h.pid = q.value(2).toLongLong();
  h.since = q.value(3).toString();
  const qint64 started = q.value(4).toLongLong();
  h.transaction = q.value(5).toInt() == 1;
  q.finish();
  if (sameText(h.host, host_) && !processRuns(h.pid, started)) return false;
  *holder = h;
  return true;
}

// SQLite: maps the change counter beside the registry's catalog file (see changeFileOf). Every
// registry adds one to it after it committed a change of the lock table and before the call
// that changed it returns: a lock granted before a look-up began is always seen by it. Where
// the counter cannot be mapped the catalog's file is watched instead (inotify): every commit of
// a workstation of this host writes the file, and the kernel queues the event within that
// write, before the commit returns.
void LockRegistry::watchFile() {
  unwatchFile();
  if (conn_->backend() != Backend::SQLite || !conn_->isOpen()) return;
  const QVariant h = conn_->qdb().driver()->handle();
  if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0) return;
  sqlite3* db = *static_cast<sqlite3* const*>(h.constData());
  const char* file = db ? sqlite3_db_filename(db, "main") : nullptr;
  if (!file || !*file) return;
  rowsValid_ = false;
  struct stat st {};
  if (::stat(file, &st) == 0) {
    changes_ = mapChangeCounter(changeFileOf(file), st.st_mode & 0666, true);
    if (changes_) return;
  }
  const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0) return;  // no watch: every look-up reads the table
  if (inotify_add_watch(
          fd, file, IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF) < 0) {
    ::close(fd);
    return;
  }
  watch_ = fd;
}

void LockRegistry::unwatchFile() {
  if (watch_ >= 0) ::close(watch_);
  watch_ = -1;
  unmapChangeCounter(changes_);
  changes_ = nullptr;
  rowsValid_ = false;
  rows_.clear();
}

void LockRegistry::tableChanged() {
  if (changes_) bumpCounter(changes_);
}

void LockRegistry::catalogRewritten(const QString& catalogFile) {
  std::uint64_t* counter =
      mapChangeCounter(changeFileOf(QFile::encodeName(catalogFile).constData()), 0, false);
  if (!counter) return;  // no registry ever mapped it: none keeps rows to read again
  bumpCounter(counter);
  unmapChangeCounter(counter);
}

// Whether the lock table changed since the last look (the counter moved; without it, the
// catalog's file changed); a watched file removed or replaced ends the watch (every look-up
// reads the table from then on).
bool LockRegistry::rowsChanged() {
  if (changes_) {
    const std::uint64_t now = readCounter(changes_);
    if (now == seen_) return false;
    seen_ = now;
    return true;
  }
  alignas(struct inotify_event) char buf[4096];
  bool changed = false;
  for (;;) {
    const ssize_t n = ::read(watch_, buf, sizeof buf);
    if (n <= 0) break;
    changed = true;
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const struct inotify_event*>(buf + at);
      if (e->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) {
        unwatchFile();
        return true;
      }
      at += ssize_t(sizeof(struct inotify_event)) + e->len;
    }
  }
  return changed;
}

bool LockRegistry::stillHeld(const LockKey& key, Owner owner) {
  if (!holds(key, owner)) return false;
  bool held = false;
  try {
    if (!conn_->isOpen()) {
      forgetLost();
      return false;
    }
    if (conn_->backend() == Backend::PostgreSQL) {
      QSqlQuery q = conn_->exec(
          QStringLiteral(
              "SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND granted AND "
              "objsubid = 1 AND pid = pg_backend_pid() AND "
              "((CAST(classid AS bigint) << 32) | CAST(objid AS bigint)) = CAST(? AS bigint)"),
          {keyHash(key)});
      held = q.next() && q.value(0).toInt() > 0;
    } else {
      QSqlQuery q = conn_->exec(
          QStringLiteral("SELECT count(*) FROM ") + lockTable() +
              QStringLiteral(" WHERE CATALOGO = ? AND TABELLA = ? AND CHIAVE = ? AND HOST = ? AND "
                             "PID = ? AND UTENTE = ?"),
          {key.catalog.trimmed().toUpper(), key.table.trimmed().toUpper(),
           key.key.trimmed().toUpper(), host_, pid_, user_});
      held = q.next() && q.value(0).toInt() > 0;
    }
  } catch (const DbError& e) {
    if (e.kind() == DbErrorKind::NetworkFailure) forgetLost();
    held = false;
  }
  if (!held) {
    const auto it = entries_.find(key.text());
    if (it != entries_.end()) {
      const bool transaction = it->transaction;
      lost_.append(*it);
      entries_.erase(it);
      if (transaction) transactionEntriesGone(1);
    }
  }
  return held;
}

void LockRegistry::deleteOwnRows(const QList<LockKey>& keys) {
  if (conn_->backend() == Backend::SQLite && keys.size() > 1) {
    for (const KeyGroup& g : groupKeys(keys))
      conn_->Execute(QStringLiteral("DELETE FROM ") + lockTable() +
                         QStringLiteral(" WHERE HOST = ? AND PID = ? AND UTENTE = ? AND "
                                        "CATALOGO = ? AND TABELLA = ? AND CHIAVE IN (SELECT "
                                        "value FROM json_each(?))"),
                     {host_, pid_, user_, g.catalog, g.table, jsonTexts(g)});
    return;
  }
  for (const LockKey& key : keys)
    conn_->Execute(QStringLiteral("DELETE FROM ") + lockTable() +
                       QStringLiteral(" WHERE CATALOGO = ? AND TABELLA = ? AND CHIAVE = ? AND "
                                      "HOST = ? AND PID = ? AND UTENTE = ?"),
                   {key.catalog.trimmed().toUpper(), key.table.trimmed().toUpper(),
                    key.key.trimmed().toUpper(), host_, pid_, user_});
}

// Gives up locks this registry no longer lists: one statement on the server, one short
// transaction on the lock table (a commit per lock would make the release of a run's
// thousands of locks take seconds).
void LockRegistry::releaseEntries(const QList<LockKey>& keys, bool unmark) {
  if (keys.isEmpty()) return;
  ensureOpen();
  if (conn_->backend() == Backend::PostgreSQL) {
    // The mark, when it goes, goes after the locks, in the same statement.
    const QString name = workstationName(user_, host_, false);
    if (keys.size() == 1) {
      conn_
          ->exec(unmark ? QStringLiteral("SELECT pg_advisory_unlock(CAST(? AS bigint)), "
                                         "set_config('application_name', ?, false)")
                        : QStringLiteral("SELECT pg_advisory_unlock(CAST(? AS bigint))"),
                 unmark ? QVariantList{keyHash(keys.first()), name}
                        : QVariantList{keyHash(keys.first())})
          .finish();
    } else {
      QList<qint64> hashes;
      hashes.reserve(keys.size());
      for (const LockKey& k : keys) hashes << keyHash(k);
      const QString unlock = QStringLiteral(
          "SELECT count(pg_advisory_unlock(k)) FROM unnest(CAST(? AS bigint[])) AS u(k)");
      conn_
          ->exec(
              unmark ? QStringLiteral("SELECT set_config('application_name', ?, false) FROM (") +
                           unlock + QStringLiteral(") AS r")
                     : unlock,
              unmark ? QVariantList{name, bigintArray(hashes)} : QVariantList{bigintArray(hashes)})
          .finish();
    }
    if (unmark) marked_ = false;
    return;
  }
  if (keys.size() == 1) {
    deleteOwnRows(keys);
    tableChanged();
    return;
  }
  inTransaction([&] { deleteOwnRows(keys); });
}

bool LockRegistry::release(const LockKey& key) {
  const QString t = key.text();
  lost_.removeIf([&t](const Entry& e) { return e.key.text() == t; });
  // Forgotten first: a lock that cannot be released now (lost connection) is gone with
  // the connection (PostgreSQL) or is the row of this process, removed at exit (SQLite).
  const auto it = entries_.constFind(t);
  if (it == entries_.constEnd()) return false;
  const bool transaction = it->transaction;
  entries_.erase(it);
  releaseEntries({key}, transaction && marked_ && transactionEntries_ <= 1);
  if (transaction) transactionEntriesGone(1);
  return true;
}

void LockRegistry::release(const QList<LockKey>& keys) { releaseKeys(keys); }

void LockRegistry::releaseKeys(const QList<LockKey>& keys) {
  QList<LockKey> held;
  held.reserve(keys.size());
  int transactions = 0;
  for (const LockKey& k : keys) {
    const QString t = k.text();
    lost_.removeIf([&t](const Entry& e) { return e.key.text() == t; });
    const auto it = entries_.constFind(t);
    if (it == entries_.constEnd()) continue;
    if (it->transaction) ++transactions;
    entries_.erase(it);
    held << k;
  }
  // Given up first, then the mark: nobody waits for a lock that is no longer a transaction's.
  releaseEntries(held, transactions > 0 && marked_ && transactionEntries_ <= transactions);
  transactionEntriesGone(transactions);
}

void LockRegistry::releaseOwner(Owner owner) {
  lost_.removeIf([owner](const Entry& e) { return e.owner == owner; });
  releaseKeys(held(owner));
}

void LockRegistry::releaseAll() {
  lost_.clear();
  QList<LockKey> keys;
  keys.reserve(entries_.size());
  for (const auto& e : entries_) keys.append(e.key);
  releaseKeys(keys);
}

void LockRegistry::addPresence() {
  const QString table = lockTable();
  inTransaction([&] {
    // Presence rows of processes of this host that no longer run go first.
    QSqlQuery q = conn_->exec(QStringLiteral("SELECT CHIAVE, HOST, PID, AVVIO FROM ") + table +
                                  QStringLiteral(" WHERE CATALOGO = '' AND TABELLA = ?"),
                              {kPresenceTable});
    QStringList stale;
    while (q.next())
      if (sameText(q.value(1).toString(), host_) &&
          !processRuns(q.value(2).toLongLong(), q.value(3).toLongLong()))
        stale << q.value(0).toString();
    q.finish();
    for (const QString& k : stale)
      conn_->Execute(QStringLiteral("DELETE FROM ") + table +
                         QStringLiteral(" WHERE CATALOGO = '' AND TABELLA = ? AND CHIAVE = ?"),
                     {kPresenceTable, k});
    conn_->Execute(QStringLiteral("INSERT INTO ") + table +
                       QStringLiteral(" (CATALOGO, TABELLA, CHIAVE, UTENTE, HOST, PID, DAL, AVVIO) "
                                      "VALUES ('', ?, ?, ?, ?, ?, ?, ?)"),
                   {kPresenceTable, presenceKey_, user_, host_, pid_, now(), started_});
  });
}

void LockRegistry::removeOwnRows() {
  if (!conn_ || !conn_->isOpen()) {
    entries_.clear();
    return;
  }
  if (conn_->backend() == Backend::PostgreSQL) {
    if (!entries_.isEmpty())
      conn_->exec(QStringLiteral("SELECT pg_advisory_unlock_all()")).finish();
    entries_.clear();
    return;
  }
  QList<LockKey> keys;
  keys.reserve(entries_.size());
  for (const Entry& e : entries_) keys << e.key;
  entries_.clear();
  inTransaction([&] {
    deleteOwnRows(keys);
    conn_->Execute(QStringLiteral("DELETE FROM ") + lockTable() +
                       QStringLiteral(" WHERE CATALOGO = '' AND TABELLA = ? AND CHIAVE = ?"),
                   {kPresenceTable, presenceKey_});
  });
}

QList<LockSession> LockRegistry::sessions() {
  ensureOpen();
  QList<LockSession> out;
  auto add = [&out](const LockSession& s) {
    for (const LockSession& o : out)
      if (sameText(o.login, s.login) && sameText(o.host, s.host)) return;
    out.append(s);
  };
  if (conn_->backend() == Backend::PostgreSQL) {
    QSqlQuery q = conn_->exec(QStringLiteral(
        "SELECT application_name, usename, host(client_addr), pid, CAST(backend_start AS text) "
        "FROM pg_stat_activity WHERE datname = current_database() "
        "AND application_name LIKE 'Zumel/%' ORDER BY backend_start, pid"));
    while (q.next()) {
      LockSession s;
      if (!splitWorkstationName(q.value(0).toString(), &s.login, &s.host)) continue;
      s.pid = q.value(3).toLongLong();
      s.since = q.value(4).toString();
      add(s);
    }
    return out;
  }
  QSqlQuery q =
      conn_->exec(QStringLiteral("SELECT UTENTE, HOST, PID, DAL, AVVIO FROM ") + lockTable() +
                      QStringLiteral(" WHERE CATALOGO = '' AND TABELLA = ? ORDER BY DAL"),
                  {kPresenceTable});
  while (q.next()) {
    LockSession s{q.value(0).toString(), q.value(1).toString(), q.value(2).toLongLong(),
                  q.value(3).toString()};
    if (sameText(s.host, host_) && !processRuns(s.pid, q.value(4).toLongLong())) continue;
    add(s);
  }
  return out;
}

// ---- LockOwner --------------------------------------------------------------------------------

LockOwner::LockOwner(LockRegistry::Ptr registry, const std::shared_ptr<Connection>& connection)
    : registry_(std::move(registry)), connection_(connection) {}

LockOwner::~LockOwner() {
  try {
    registry_->releaseOwner(id());
  } catch (const std::exception&) {
    // The registry's connection is gone: so are its locks (PostgreSQL), or the rows are this
    // process's and go at its exit or with the next reclaim (SQLite).
  }
}

}  // namespace platform::db
