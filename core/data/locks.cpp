#include "core/data/locks.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSysInfo>
#include <optional>

#include "core/data/lockerror.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "platform/db/datacontrol.h"
#include "platform/db/dberror.h"
#include "platform/db/ops.h"
#include "platform/db/schema.h"
#include "platform/db/sql.h"
#include "platform/fs/fs.h"
#include "platform/ui/dialogs.h"

namespace core {

namespace db = platform::db;
namespace ui = platform::ui;
using db::Connection;
using db::DbError;
using db::DbErrorKind;
using db::LockHolder;
using db::LockKey;
using db::LockRegistry;
using db::Recordset;

namespace {

const QString kSource = QStringLiteral("Zumel record locks");

// ---- Registries, connections and the recordsets that hold locks ----------------------------

struct ConnState {
  std::weak_ptr<Connection> conn;
  LockRegistry::Ptr registry;
  bool refused = false;  // the last lock or write asked for on this connection was refused
  LockKey refusedKey;
  LockHolder refusedHolder;
  // The owner of the locks taken for the connection's open transaction (a posting's cursors):
  // they end when it commits or rolls back.
  std::shared_ptr<db::LockOwner> txOwner;
  // The transaction took over the owner of a recordset of this workstation (the record a
  // window locked for the time of a posting): at its end only the locks it took go, the
  // recordset keeps those it held before.
  bool adopted = false;
  QList<LockKey> heldBefore;
};

struct State {
  // Registries by installation and workstation; each lives while a connection uses it.
  QHash<QString, std::weak_ptr<LockRegistry>> registries;
  QHash<const Connection*, ConnState> conns;
  // The lock owners of recordsets alive now (a lock ends with its recordset).
  QList<std::weak_ptr<db::LockOwner>> owners;
  bool atExit = false;
};

State& state() {
  static State s;
  return s;
}

// Forgets connections and owners that no longer exist (an owner's locks ended with it).
void sweep() {
  State& s = state();
  for (auto it = s.conns.begin(); it != s.conns.end();) {
    if (it->conn.expired())
      it = s.conns.erase(it);
    else
      ++it;
  }
  s.owners.removeIf([](const std::weak_ptr<db::LockOwner>& w) { return w.expired(); });
}

ConnState& stateOf(const Connection::Ptr& cn) {
  State& s = state();
  auto it = s.conns.find(cn.get());
  if (it != s.conns.end() && it->conn.lock() == cn) return *it;
  sweep();
  ConnState& st = s.conns[cn.get()];
  if (st.conn.lock() != cn) st = ConnState();  // a new connection at a freed address
  st.conn = cn;
  return st;
}

// The owners of locks taken for recordsets of a connection.
QList<std::shared_ptr<db::LockOwner>> ownersOf(const Connection::Ptr& cn) {
  QList<std::shared_ptr<db::LockOwner>> out;
  for (const auto& w : state().owners)
    if (auto o = w.lock(); o && o->connection() == cn) out << o;
  return out;
}

// The user and host of a connection's workstation: "Zumel/<user>@<host>" in its application
// name, else the session's.
void workstationOf(const Connection& cn, QString& user, QString& host) {
  const QString app = cn.info().applicationName;
  if (app.startsWith(QLatin1String("Zumel/"))) {
    const QString rest = app.mid(6);
    const qsizetype at = rest.lastIndexOf(QLatin1Char('@'));
    if (at >= 0) {
      user = rest.left(at).trimmed();
      host = rest.mid(at + 1).trimmed();
    }
  }
  const Session& s = session();
  if (user.isEmpty()) user = s.NomeUtente.trimmed();
  if (host.isEmpty()) host = s.NomeHost.trimmed();
  if (host.isEmpty()) host = QSysInfo::machineHostName();
}

// The shared catalog DITTE of the installation a connection belongs to: the ALTRO folder of
// the data tree its file is in, else the session's.
QString sharedCatalogPath(const Connection& cn) {
  const QString file = cn.info().fileName.trimmed();
  QString probe = file.toUpper();
  probe.replace(QLatin1Char('/'), QLatin1Char('\\'));
  const qsizetype at = probe.indexOf(QLatin1String("\\VADIZA\\"));
  if (at >= 0) return file.left(at) + QStringLiteral("\\VADIZA\\ALTRO\\DITTE.mdf");
  return session().PathAltro + QStringLiteral("DITTE.mdf");
}

// A catalog kept to one workstation (by its own restricted-use mark, or by the shared
// catalog's, which the maintenance run holds for the whole installation) is opened by no
// other: neither a log-in nor a window nor a session cut by the run and coming back.
void refuseRestrictedUse(Connection& cn) {
  QList<LockKey> keys{db::ops::useKey(QStringLiteral("DITTE"))};
  const QString catalog = cn.info().catalog.trimmed().toUpper();
  if (!catalog.isEmpty() && catalog != QLatin1String("DITTE") && db::sql::isIdentifier(catalog))
    keys << db::ops::useKey(catalog);
  QString user, host;
  workstationOf(cn, user, host);
  const QString lockFile = cn.backend() == db::Backend::SQLite
                               ? platform::fs::nativePath(sharedCatalogPath(cn))
                               : QString();
  const std::optional<LockHolder> h = LockRegistry::holderOutsideProcess(cn, lockFile, host, keys);
  if (!h) return;
  QString who = h->login.trimmed();
  if (!h->host.trimmed().isEmpty())
    who += (who.isEmpty() ? QString() : QStringLiteral("@")) + h->host.trimmed();
  const QString head = session().DizionAperto
                           ? DizionMsg(136)
                           : QStringLiteral("Please try again later. The data are in use by:");
  throw DbError(DbErrorKind::Other, db::err::ProviderFailure,
                head + QLatin1Char(' ') + who + QStringLiteral(" [SINGLE_USER ... ") +
                    h->database.trimmed().toUpper() + QStringLiteral("]!"),
                restrictedUseSource());
}

LockRegistry::Ptr openRegistry(const Connection& cn) {
  QString user, host;
  workstationOf(cn, user, host);
  db::ConnectionInfo info = cn.info();
  info.fileName = sharedCatalogPath(cn);
  info.catalog = QStringLiteral("DITTE");
  const QString cs = info.toString();
  QString key;
  if (info.backend() == db::Backend::SQLite) {
    const QString native = platform::fs::nativePath(info.fileName);
    const QString canonical = QFileInfo(native).canonicalFilePath();
    key = QStringLiteral("sqlite:") + (canonical.isEmpty() ? native : canonical);
  } else {
    key = QStringLiteral("pg:") + info.dataSource.trimmed().toLower() + QLatin1Char('|') +
          info.user.trimmed();
  }
  key += QLatin1Char('|') + user.toUpper() + QLatin1Char('|') + host.toUpper();
  State& s = state();
  // A registry whose connection was lost opens it again at its next use.
  if (LockRegistry::Ptr r = s.registries.value(key).lock()) return r;
  registerLockSchema();
  auto r = std::make_shared<LockRegistry>(cs, user, host);
  s.registries.insert(key, r);
  if (!s.atExit) {
    s.atExit = true;
    qAddPostRoutine(closeLockRegistries);
  }
  return r;
}

// A failure of the registry is reported as the connection's own provider error.
[[noreturn]] void rethrowOn(const Connection::Ptr& cn) {
  try {
    throw;
  } catch (const DbError& e) {
    if (cn) cn->Errors().append(e.toProviderError());
    throw;
  }
}

LockRegistry::Ptr registryOf(const Connection::Ptr& cn, ConnState& st) {
  if (st.registry) return st.registry;
  try {
    st.registry = openRegistry(*cn);
  } catch (...) {
    rethrowOn(cn);
  }
  return st.registry;
}

const QString kConflictText = QStringLiteral("Lock request time out period exceeded.");

DbError conflictError(const Connection::Ptr& cn, const QString& description) {
  DbError e(DbErrorKind::LockConflict, db::err::Timeout, description, kSource, QString(),
            db::err::LockConflictNative);
  if (cn) cn->Errors().append(e.toProviderError());
  return e;
}

DbError closedError() {
  return DbError(DbErrorKind::Other, db::err::ObjectClosed,
                 QStringLiteral("Operation is not allowed when the object is closed."), kSource);
}

// The lock a window counted on went away (its lock connection ended and the server dropped
// it): nothing is written, since another workstation may have changed the record meanwhile.
DbError lockLostError(const Connection::Ptr& cn) {
  DbError e(DbErrorKind::Other, db::err::NetworkFailure,
            QStringLiteral("The lock on the record was lost (the connection that held it "
                           "ended): nothing was saved. Lock the record again, or give the "
                           "changes up."),
            kSource);
  if (cn) cn->Errors().append(e.toProviderError());
  return e;
}

// Starts a procedure on a connection: its error list and its last refusal belong to earlier
// work.
void begin(const Connection::Ptr& cn) {
  if (!cn) return;
  cn->Errors().clear();
  auto it = state().conns.find(cn.get());
  if (it != state().conns.end()) it->refused = false;
}

// A refusal, kept for the lock-conflict report.
void noteRefusal(ConnState& st, const LockKey& key, const LockHolder& holder) {
  st.refused = true;
  st.refusedKey = key;
  st.refusedHolder = holder;
}

// The holder to name in a refusal's text: none when the refusal could not tell who it is.
const LockHolder* knownHolder(const LockHolder& holder) {
  return !holder.login.isEmpty() || !holder.host.isEmpty() ? &holder : nullptr;
}

// The owner of the locks of a recordset in the connection's registry, made on first use.
std::shared_ptr<db::LockOwner> ownerFor(const Recordset::Ptr& rs, const Connection::Ptr& cn,
                                        const LockRegistry::Ptr& reg) {
  std::shared_ptr<db::LockOwner> o = rs->lockOwner();
  if (o && o->registry() == reg) return o;
  o = std::make_shared<db::LockOwner>(reg, cn);
  rs->setLockOwner(o);
  state().owners.append(o);
  return o;
}

// Gives up the locks of a connection's transaction, which has just ended.
void endTransactionLocks(const Connection* raw) {
  auto it = state().conns.find(raw);
  if (it == state().conns.end() || !it->txOwner) return;
  const std::shared_ptr<db::LockOwner> o = std::move(it->txOwner);
  it->txOwner.reset();
  const bool adopted = it->adopted;
  const QList<LockKey> before = std::move(it->heldBefore);
  it->adopted = false;
  it->heldBefore.clear();
  try {
    if (adopted) {
      // The transaction's own locks go together (a run may hold thousands); those it took
      // over stay with their recordset.
      QList<LockKey> own;
      for (const LockKey& key : o->held())
        if (!before.contains(key)) own << key;
      o->registry()->release(own);
      return;
    }
    o->releaseAll();
  } catch (const std::exception&) {
    // The registry's connection is gone: so are its locks (PostgreSQL), or the rows are this
    // process's and go at its exit or with the next reclaim (SQLite).
  }
}

// The owner of the locks of a connection's open transaction, made on first use.
std::shared_ptr<db::LockOwner> transactionOwner(const Connection::Ptr& cn, ConnState& st,
                                                const LockRegistry::Ptr& reg) {
  if (st.txOwner && st.txOwner->registry() == reg) return st.txOwner;
  if (st.txOwner) endTransactionLocks(cn.get());
  st.txOwner = std::make_shared<db::LockOwner>(reg, cn);
  const Connection* raw = cn.get();
  cn->onTransactionEnd([raw](bool) { endTransactionLocks(raw); });
  return st.txOwner;
}

bool holds(const Recordset::Ptr& rs, const LockKey& key) {
  const std::shared_ptr<db::LockOwner> o = rs->lockOwner();
  return o && o->registry()->holds(key, o->id());
}

// How long a connection's statements wait for a record another workstation holds for a
// transaction: its command time-out.
int waitOf(const Connection::Ptr& cn) { return cn ? qMax(0, cn->CommandTimeout()) * 1000 : 0; }

// Takes the lock of a record for a recordset (for the transaction of its connection when
// `transaction`); a refusal throws the lock conflict (native error 1222) with the holder kept
// for the report.
void takeLock(const Recordset::Ptr& rs, const Connection::Ptr& cn, const LockKey& key,
              bool transaction = false) {
  ConnState& st = stateOf(cn);
  LockRegistry::Ptr reg = registryOf(cn, st);
  LockHolder holder;
  bool granted = false;
  try {
    granted = reg->tryLock(key, ownerFor(rs, cn, reg)->id(), &holder, {transaction, waitOf(cn)});
  } catch (...) {
    rethrowOn(cn);
  }
  if (granted) return;
  noteRefusal(st, key, holder);
  throw conflictError(cn, kConflictText);
}

void releaseLock(const Recordset::Ptr& rs, const Connection::Ptr& cn, const LockKey& key) {
  const std::shared_ptr<db::LockOwner> o = rs->lockOwner();
  if (!o) return;
  try {
    o->registry()->release(key);
  } catch (...) {
    rethrowOn(cn);
  }
}

void releaseQuietly(const Recordset::Ptr& rs, const Connection::Ptr& cn, const LockKey& key) {
  try {
    releaseLock(rs, cn, key);
  } catch (const std::exception&) {
  }
}

// Every update or delete of an existing row asks here first, at the time of the write, also
// inside a transaction: a row that another workstation (or another recordset of this one)
// holds is refused at once, as the server refused a write to a locked row, even when the lock
// was taken after the transaction began; the holder's own writes pass.
Recordset::WriteCheck guardWrite(Recordset& rs) {
  const Connection::Ptr cn = rs.ActiveConnection();
  if (!cn) return {};
  ConnState& st = stateOf(cn);
  const LockRegistry::Ptr reg = registryOf(cn, st);
  try {
    // While nobody holds anything the write passes without naming its record.
    if (reg->nothingHeld()) return {};
  } catch (...) {
    rethrowOn(cn);
  }
  const LockKey key = rs.recordKey();
  const std::shared_ptr<db::LockOwner> o = rs.lockOwner();
  const LockRegistry::Owner owner = o && o->registry() == reg ? o->id() : 0;
  LockHolder holder;
  bool allowed = false;
  try {
    const int here = reg->heldHere(key, owner, &holder);
    if (here == 1) return {};
    // Every write of a transaction may change what the transaction locked.
    if (here == 0 && st.txOwner && cn->transactionLevel() > 0 && st.txOwner->registry() == reg &&
        reg->holds(key, st.txOwner->id()))
      return {};
    if (here < 0 && reg->backend() == db::Backend::PostgreSQL) {
      // Nobody of this workstation holds the record: the statement itself checks that no other
      // session does, and asks who only when it was refused.
      Recordset::WriteCheck check;
      check.advisoryKey = LockRegistry::keyHash(key);
      check.refused = [cn, reg, key, owner] {
        LockHolder h;
        bool free = false;
        try {
          free = reg->allowsWrite(key, owner, &h, waitOf(cn));
        } catch (...) {
          rethrowOn(cn);
        }
        if (free) return;
        noteRefusal(stateOf(cn), key, h);
        throw conflictError(cn, lockConflictText(knownHolder(h)));
      };
      return check;
    }
    allowed = here < 0 && reg->allowsWrite(key, owner, &holder, waitOf(cn));
  } catch (...) {
    rethrowOn(cn);
  }
  if (allowed) return {};
  noteRefusal(st, key, holder);
  // Said in full: a grid or a bound field shows the description of a refused write.
  throw conflictError(cn, lockConflictText(knownHolder(holder)));
}

// ---- Which record a row is ----------------------------------------------------------------

struct Target {
  QString catalog;
  QString table;
  QVector<int> cols;  // fields holding the key
  bool updatable = false;
};

void splitTable(const QString& name, const QString& defaultCatalog, QString& catalog,
                QString& table) {
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  catalog = dot >= 0 ? name.left(dot) : defaultCatalog;
  table = dot >= 0 ? name.mid(dot + 1) : name;
}

// The table and key fields the rows of a recordset are locked by: the table it writes back
// to; over a join, the first table named whose declared key is in the result (or, when the
// caller names a field, the first table with that field as its key).
Target targetOf(const Recordset::Ptr& rs, const Connection::Ptr& cn, const QString& hint) {
  const QString defaultCatalog = cn ? cn->DefaultDatabase().trimmed() : QString();
  Target t;
  const QString upd = rs->updateTable();
  if (!upd.isEmpty()) {
    splitTable(upd, defaultCatalog, t.catalog, t.table);
    for (const QString& name : rs->keyFields()) t.cols << rs->fields().indexOf(name);
    t.updatable = true;
    if (!t.cols.isEmpty() && !t.cols.contains(-1)) return t;
  }
  static const QRegularExpression tableRe(
      QStringLiteral("\\b(?:FROM|JOIN)\\s+([A-Za-z_][A-Za-z0-9_]*(?:\\.[A-Za-z_][A-Za-z0-9_]*)?)"),
      QRegularExpression::CaseInsensitiveOption);
  QStringList tables;
  for (auto m = tableRe.globalMatch(rs->Source()); m.hasNext();) tables << m.next().captured(1);
  for (const QString& name : tables) {
    Target j;
    splitTable(name, defaultCatalog, j.catalog, j.table);
    QStringList key = db::schema::keyOf(j.table, db::schema::familyOf(j.catalog));
    if (key.isEmpty()) key = db::schema::keyOf(j.table);
    if (key.isEmpty()) continue;
    for (const QString& k : key) j.cols << rs->fields().indexOf(k);
    if (j.cols.contains(-1)) continue;
    return j;
  }
  if (!hint.isEmpty() && !tables.isEmpty() && rs->fields().indexOf(hint) >= 0) {
    Target j;
    splitTable(tables.first(), defaultCatalog, j.catalog, j.table);
    j.cols << rs->fields().indexOf(hint);
    return j;
  }
  throw DbError::notUpdatable(QStringLiteral("The rows cannot be locked: the result holds no key "
                                             "of their table."),
                              kSource);
}

// The current record's key as read (a pending change of the key does not move the lock).
LockKey currentKey(const Recordset::Ptr& rs, const Target& t) {
  QList<QVariant> values;
  for (int c : t.cols) values << rs->field(c).OriginalValue();
  return LockKey{t.catalog, t.table, LockKey::keyText(values)};
}

LockKey rowKey(const Recordset::Ptr& rs, const Target& t, int visibleRow) {
  QList<QVariant> values;
  for (int c : t.cols) values << rs->valueAt(visibleRow, c);
  return LockKey{t.catalog, t.table, LockKey::keyText(values)};
}

bool sameValue(const QVariant& a, const QVariant& b) {
  if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
  return a == b;
}

// Whether a pending edit changes any value.
bool hasChanges(const Recordset::Ptr& rs) {
  const int n = rs->fields().Count();
  for (int i = 0; i < n; ++i) {
    const db::Field f = rs->field(i);
    if (!sameValue(f.Value(), f.OriginalValue())) return true;
  }
  return false;
}

// Runs one write in a short transaction of its own (inside the caller's, when one is open).
template <typename Fn>
void inTransaction(const Connection::Ptr& cn, Fn write) {
  if (!cn || cn->transactionLevel() > 0) {
    write();
    return;
  }
  // The registry the write guard asks is opened first: opening it writes its presence into
  // the shared catalog, which the transaction may be about to write as well.
  registryOf(cn, stateOf(cn));
  cn->BeginTrans();
  try {
    write();
    cn->CommitTrans();
  } catch (...) {
    try {
      if (cn->transactionLevel() > 0) cn->RollbackTrans();
    } catch (const std::exception&) {
    }
    throw;
  }
}

// Before a release writes the record it locked, the lock is confirmed: a lock that went away
// meanwhile writes nothing and keeps the edit.
void confirmLock(const Recordset::Ptr& rs, const Connection::Ptr& cn) {
  const std::shared_ptr<db::LockOwner> o = rs->lockOwner();
  if (!o || rs->currentVisibleRow() < 0 || !rs->isUpdatable()) return;
  const LockKey key = rs->recordKey();
  const LockRegistry::Ptr& reg = o->registry();
  if (!reg->holds(key, o->id()) && !reg->wasLost(key, o->id())) return;
  if (reg->stillHeld(key, o->id())) return;
  throw lockLostError(cn);
}

// Saves the pending edit of the current record. An edit that changes nothing is given up
// instead: the row is not written at all. `locked`: the save of a release, whose lock is
// confirmed first.
void savePending(const Recordset::Ptr& rs, const Connection::Ptr& cn, bool locked = false) {
  const int mode = rs->EditMode();
  if (mode == db::adEditNone) return;
  if (mode == db::adEditInProgress && !hasChanges(rs)) {
    rs->CancelUpdate();
    return;
  }
  if (locked && mode == db::adEditInProgress) confirmLock(rs, cn);
  inTransaction(cn, [&] { rs->Update(); });
}

void deleteCurrent(const Recordset::Ptr& rs, const Connection::Ptr& cn) {
  if (rs->EditMode() == db::adEditAdd) {
    rs->Delete();  // a record not saved yet is only dropped
    return;
  }
  inTransaction(cn, [&] { rs->Delete(); });
}

// Locks every row of a recordset; on a refusal the rows locked here are given up again.
void lockRows(const Recordset::Ptr& rs, const Connection::Ptr& cn) {
  const int rows = rs->visibleRowCount();
  if (rows == 0) return;
  const Target t = targetOf(rs, cn, QString());
  QList<LockKey> fresh;
  try {
    for (int r = 0; r < rows; ++r) {
      const LockKey key = rowKey(rs, t, r);
      if (holds(rs, key)) continue;
      takeLock(rs, cn, key);
      fresh << key;
    }
  } catch (...) {
    for (const LockKey& k : fresh) releaseQuietly(rs, cn, k);
    throw;
  }
}

// Gives up the locks a release ends: those of the recordsets of the connection (the locked
// recordset's among them). A failure here comes after the save committed: it is shown, as a
// warning, and the release goes on.
void releaseAfterSave(const Connection::Ptr& cn, int& lockFlag, const QString& section) {
  try {
    lockdetail::releaseLocksOf(cn);
  } catch (const std::exception& e) {
    int flag = 0;
    MsgErroreBlocco(cn, ErrObject::from(e), flag, section);
  }
  lockFlag = 0;
}

// The records of a table named by their key values, as the transaction's cursors on the table
// (a name on `cn`) name them.
void addTableKeys(const Connection::Ptr& cn, const QString& table, const QList<QVariant>& keys,
                  QList<LockKey>& batch) {
  QString catalog, bare;
  splitTable(table, cn->DefaultDatabase().trimmed(), catalog, bare);
  batch.reserve(batch.size() + keys.size());
  for (const QVariant& k : keys) batch << LockKey{catalog, bare, LockKey::keyText({k})};
}

bool isConflict(const std::exception& e) {
  const auto* d = dynamic_cast<const DbError*>(&e);
  return d && d->kind() == DbErrorKind::LockConflict;
}

bool isKind(const std::exception& e, DbErrorKind kind) {
  const auto* d = dynamic_cast<const DbError*>(&e);
  return d && d->kind() == kind;
}

QString trueFalse(int flag) { return flag ? QStringLiteral("True") : QStringLiteral("False"); }

bool isNullBookmark(const QVariant& b) { return !b.isValid() || b.isNull(); }

int report(const Connection::Ptr& cn, const std::exception& e, int& lockFlag, QString section) {
  return MsgErroreBlocco(cn, ErrObject::from(e), lockFlag, section);
}

}  // namespace

// ---- Declarations and registries ----------------------------------------------------------

QString restrictedUseSource() { return QStringLiteral("Zumel restricted use"); }

void registerLockSchema() {
  namespace schema = db::schema;
  Recordset::setWriteGuard(guardWrite);
  Connection::setOpenCheck(refuseRestrictedUse);
  if (schema::find(LockRegistry::lockTable(), QStringLiteral("DITTE"))) return;
  schema::TableDef t;
  t.family = QStringLiteral("DITTE");
  t.name = LockRegistry::lockTable();
  // One row per locked record (and one presence row per running registry, TABELLA "*"):
  // catalog, table and key text of the record; user, workstation and process holding it;
  // since when; when that process started (a later process given the same id is not it);
  // whether the lock is for a transaction (1), which others wait for, or for a person.
  t.columns = {{QStringLiteral("CATALOGO"), schema::ColType::Text, 64, QString(), true},
               {QStringLiteral("TABELLA"), schema::ColType::Text, 64, QString(), true},
               {QStringLiteral("CHIAVE"), schema::ColType::Text, 0, QString(), true},
               {QStringLiteral("UTENTE"), schema::ColType::Text, 64},
               {QStringLiteral("HOST"), schema::ColType::Text, 255},
               {QStringLiteral("PID"), schema::ColType::BigInt},
               {QStringLiteral("DAL"), schema::ColType::Text, 19},
               {QStringLiteral("AVVIO"), schema::ColType::BigInt},
               {QStringLiteral("TRANSAZ"), schema::ColType::Integer}};
  t.key = {QStringLiteral("CATALOGO"), QStringLiteral("TABELLA"), QStringLiteral("CHIAVE")};
  schema::declare(t);
}

LockRegistry::Ptr lockRegistryFor(const Connection::Ptr& cn) {
  if (!cn) throw closedError();
  return registryOf(cn, stateOf(cn));
}

QList<LockKey> heldLocks(const Connection::Ptr& cn) {
  QList<LockKey> out;
  if (!cn) return out;
  for (const auto& o : ownersOf(cn)) out += o->held();
  const auto it = state().conns.constFind(cn.get());
  if (it != state().conns.constEnd() && it->txOwner && it->conn.lock() == cn)
    out += it->txOwner->held();
  return out;
}

int lockForTransaction(const Recordset::Ptr& rs, const QString& keyField) {
  const Connection::Ptr cn = rs && rs->isOpen() ? rs->ActiveConnection() : Connection::Ptr();
  begin(cn);
  int lockFlag = 0;
  try {
    if (!rs || !rs->isOpen() || !cn) throw closedError();
    if (cn->transactionLevel() == 0)
      throw DbError(DbErrorKind::Other, db::err::ProviderFailure,
                    QStringLiteral("A record is locked for a transaction outside of one."),
                    kSource);
    if (rs->RecordCount() <= 0) return 0;
    savePending(rs, cn);
    rs->field(keyField);  // an unknown field name is an error, as in BlockDBAdo
    ConnState& st = stateOf(cn);
    const LockRegistry::Ptr reg = registryOf(cn, st);
    rs->setLockOwner(transactionOwner(cn, st, reg));
    const Target t = targetOf(rs, cn, keyField);
    const LockKey key = currentKey(rs, t);
    // A record the transaction holds already may have changed only through it.
    if (holds(rs, key)) return 0;
    lockFlag = -1;
    takeLock(rs, cn, key, true);
    // The record as it is now: another workstation may have saved it meanwhile.
    if (t.updatable) rs->Resync();
    return 0;
  } catch (const std::exception& e) {
    report(cn, e, lockFlag, QStringLiteral("BlockDBAdo()"));
    return -1;
  }
}

int takeOverForTransaction(const Recordset::Ptr& holder, const Connection::Ptr& cn) {
  begin(cn);
  try {
    if (!cn || !cn->isOpen()) throw closedError();
    if (cn->transactionLevel() == 0)
      throw DbError(DbErrorKind::Other, db::err::ProviderFailure,
                    QStringLiteral("A record is taken over for a transaction outside of one."),
                    kSource);
    const std::shared_ptr<db::LockOwner> from = holder ? holder->lockOwner() : nullptr;
    if (!from || from->held().isEmpty()) return 0;
    ConnState& st = stateOf(cn);
    const LockRegistry::Ptr reg = registryOf(cn, st);
    if (from->registry() != reg || st.txOwner == from) return 0;
    // A transaction that holds locks of its own already keeps its owner; its writes of the
    // holder's records are then refused as any other owner's are.
    if (st.txOwner && !st.txOwner->held().isEmpty()) return 0;
    st.txOwner = from;
    st.adopted = true;
    st.heldBefore = from->held();
    const Connection* raw = cn.get();
    cn->onTransactionEnd([raw](bool) { endTransactionLocks(raw); });
    return 0;
  } catch (const std::exception& e) {
    int lockFlag = 0;
    report(cn, e, lockFlag, QStringLiteral("BlockDBAdo()"));
    return -1;
  }
}

int lockKeysForTransaction(const Connection::Ptr& cn, const QString& table,
                           const QList<QVariant>& keys) {
  begin(cn);
  int lockFlag = 0;
  try {
    if (!cn || !cn->isOpen()) throw closedError();
    if (cn->transactionLevel() == 0)
      throw DbError(DbErrorKind::Other, db::err::ProviderFailure,
                    QStringLiteral("A record is locked for a transaction outside of one."),
                    kSource);
    if (keys.isEmpty()) return 0;
    ConnState& st = stateOf(cn);
    const LockRegistry::Ptr reg = registryOf(cn, st);
    const std::shared_ptr<db::LockOwner> owner = transactionOwner(cn, st, reg);
    QList<LockKey> batch;
    addTableKeys(cn, table, keys, batch);
    lockFlag = -1;
    LockHolder holder;
    LockKey refused;
    bool granted = false;
    try {
      granted = reg->tryLockAll(batch, owner->id(), &holder, &refused, {true, waitOf(cn)});
    } catch (...) {
      rethrowOn(cn);
    }
    if (!granted) {
      noteRefusal(stateOf(cn), refused, holder);
      throw conflictError(cn, kConflictText);
    }
    return 0;
  } catch (const std::exception& e) {
    report(cn, e, lockFlag, QStringLiteral("BlockDBAdo()"));
    return -1;
  }
}

bool lockAheadForTransaction(const Connection::Ptr& cn, const QList<TableKeys>& records) {
  if (!cn || !cn->isOpen() || cn->transactionLevel() == 0) return false;
  QList<LockKey> batch;
  for (const TableKeys& r : records) addTableKeys(cn, r.table, r.keys, batch);
  if (batch.isEmpty()) return true;
  try {
    ConnState& st = stateOf(cn);
    const LockRegistry::Ptr reg = registryOf(cn, st);
    // Not waited for here: the locks one by one wait for what is held.
    return reg->tryLockAll(batch, transactionOwner(cn, st, reg)->id(), nullptr, nullptr, {true, 0});
  } catch (const std::exception&) {
    // The locks one by one meet the same failure and report it.
    return false;
  }
}

void writeLockedRows(const Connection::Ptr& cn, const QString& table, const QString& where,
                     const QVariantList& params, const std::function<void()>& write) {
  if (!cn || !cn->isOpen()) throw closedError();
  QString catalog, bare;
  splitTable(table, cn->DefaultDatabase().trimmed(), catalog, bare);
  const db::schema::TableDef* def = db::schema::find(bare, db::schema::familyOf(catalog));
  if (!def) def = db::schema::find(bare);
  if (!def || def->key.isEmpty()) {
    write();
    return;
  }
  // The rows as their recordsets name them: the declared key's values, in its order.
  QList<LockKey> keys;
  {
    QSqlQuery q = cn->exec(QStringLiteral("SELECT ") + def->key.join(QStringLiteral(", ")) +
                               QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ") + where,
                           params);
    const int n = int(def->key.size());
    while (q.next()) {
      QList<QVariant> values;
      values.reserve(n);
      for (int i = 0; i < n; ++i) values << q.value(i);
      keys << LockKey{catalog, bare, LockKey::keyText(values)};
    }
  }
  if (keys.isEmpty()) {
    write();
    return;
  }
  ConnState& st = stateOf(cn);
  const LockRegistry::Ptr reg = registryOf(cn, st);
  // A lock held on the connection lets the connection's own statements through.
  QList<std::shared_ptr<db::LockOwner>> own = ownersOf(cn);
  if (st.txOwner && cn->transactionLevel() > 0) own << st.txOwner;
  QList<LockKey> fresh;
  for (const LockKey& k : keys) {
    bool mine = false;
    for (const auto& o : own) mine = mine || (o->registry() == reg && reg->holds(k, o->id()));
    if (!mine) fresh << k;
  }
  // Outside a transaction the locks last as long as the write.
  const std::shared_ptr<db::LockOwner> owner = cn->transactionLevel() > 0
                                                   ? transactionOwner(cn, st, reg)
                                                   : std::make_shared<db::LockOwner>(reg, cn);
  LockHolder holder;
  LockKey refused;
  bool granted = true;
  try {
    if (!fresh.isEmpty())
      granted = reg->tryLockAll(fresh, owner->id(), &holder, &refused, {true, waitOf(cn)});
  } catch (...) {
    rethrowOn(cn);
  }
  if (!granted) {
    noteRefusal(stateOf(cn), refused, holder);
    throw conflictError(cn, lockConflictText(knownHolder(holder)));
  }
  write();
}

void dropIdleLockRegistries() {
  State& s = state();
  const QString user = session().NomeUtente.trimmed();
  for (auto it = s.conns.begin(); it != s.conns.end();) {
    if (it->conn.expired()) {
      it = s.conns.erase(it);
      continue;
    }
    LockRegistry::Ptr& r = it->registry;
    if (r && r->heldCount() == 0 && r->user().compare(user, Qt::CaseInsensitive) != 0) r.reset();
    ++it;
  }
}

bool disconnectLockRegistries() {
  bool all = true;
  for (const auto& w : state().registries)
    if (LockRegistry::Ptr r = w.lock()) all = r->disconnect() && all;
  return all;
}

void closeLockRegistries() {
  State& s = state();
  QList<LockRegistry::Ptr> alive;
  for (const auto& w : s.registries)
    if (LockRegistry::Ptr r = w.lock()) alive << r;
  s.conns.clear();
  s.registries.clear();
  s.owners.clear();
  for (const LockRegistry::Ptr& r : alive) {
    try {
      r->releaseAll();
    } catch (const std::exception&) {
    }
  }
}

namespace lockdetail {

void releaseLocksOf(const Connection::Ptr& cn) {
  if (!cn) return;
  std::exception_ptr first;
  for (const auto& o : ownersOf(cn)) {
    try {
      o->releaseAll();
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  if (!first) return;
  try {
    std::rethrow_exception(first);
  } catch (...) {
    rethrowOn(cn);
  }
}

bool refusalHolder(const Connection::Ptr& cn, LockHolder& holder) {
  if (!cn) return false;
  auto it = state().conns.find(cn.get());
  if (it == state().conns.end() || !it->refused || !it->registry) return false;
  const std::optional<LockHolder> now = it->registry->holderOf(it->refusedKey);
  holder = now ? *now : it->refusedHolder;
  return true;
}

}  // namespace lockdetail

// ---- BlockDBAdo / SBlockDBAdo -------------------------------------------------------------

int BlockDBAdo(int mode, const Recordset::Ptr& rs, QString& keyText, int& lockFlag) {
  const Connection::Ptr cn = rs && rs->isOpen() ? rs->ActiveConnection() : Connection::Ptr();
  begin(cn);
  QString criterion;
  QString field = keyText;
  int result = 0;
  bool locking = false;  // in the lock step
  std::optional<LockKey> taken;
  try {
    if (!rs || !rs->isOpen()) throw closedError();
    if (mode == 100) {
      const qsizetype plus = keyText.indexOf(QLatin1Char('+'));
      criterion = plus >= 0 ? keyText.left(plus) : keyText;
      field = plus >= 0 ? keyText.mid(plus + 1) : QString();
      keyText = field;
    }
    if (mode == 1 || mode == 100) {
      if (rs->RecordCount() <= 0) return 0;
      savePending(rs, cn);
      if (lockFlag != 0 && SBlockDBAdo(rs, false, lockFlag) != 0) return -1;
      if (!field.isEmpty()) {
        rs->field(field);  // an unknown field name is an error, as assigning it was
        if (!cn) throw closedError();
        cn->Execute(QStringLiteral("SET LOCK_TIMEOUT 0"));
        locking = true;
        if (mode == 1) lockFlag = -1;
        const Target t = targetOf(rs, cn, field);
        const LockKey key = currentKey(rs, t);
        const bool held = holds(rs, key);
        takeLock(rs, cn, key);
        if (!held) taken = key;
        // The record as it is now: another workstation may have saved it meanwhile.
        if (t.updatable) rs->Resync();
        if (mode == 100) lockFlag = -1;
        locking = false;
      }
    } else if (mode == 2) {
      rs->AddNew();
    } else if (mode == 3) {
      if (lockFlag != 0 && SBlockDBAdo(rs, false, lockFlag) != 0) return -1;
      deleteCurrent(rs, cn);
      ui::DoEvents();
    }
  } catch (const std::exception& e) {
    result = -1;
    if (locking && !isConflict(e)) {
      // Nothing stays locked after a failed lock.
      if (taken) releaseQuietly(rs, cn, *taken);
      lockFlag = 0;
    }
    // Mode 100 tells a record that is gone after reading the recordset again (below).
    if (!(mode == 100 && locking && isKind(e, DbErrorKind::RecordGone)))
      report(cn, e, lockFlag, QStringLiteral("BlockDBAdo()"));
  }
  if (mode == 100 && lockFlag == 0 && rs && rs->isOpen()) {
    try {
      ui::Hourglass busy;
      // A pending edit that could not be saved is kept, so the recordset is not read again.
      if (rs->EditMode() == db::adEditNone) {
        rs->Requery();
        if (rs->RecordCount() > 0 && !criterion.trimmed().isEmpty())
          rs->Find(criterion, 0, db::adSearchForward, QVariant(int(db::adBookmarkFirst)));
        if (rs->eof()) {
          ui::restorePointer();
          ui::Dialogs::msgBox(DizionMsg(8), ui::vbOKOnly + ui::vbInformation,
                              QStringLiteral("Zumel"));
          if (rs->RecordCount() > 0) rs->MoveFirst();
        }
      }
    } catch (const std::exception& e) {
      report(cn, e, lockFlag, QStringLiteral("BlockDBAdo()"));
      result = -1;
    }
  }
  return result;
}

int BlockDBAdo(int mode, const Recordset::Ptr& rs, const QString& keyText, int& lockFlag) {
  QString k = keyText;
  return BlockDBAdo(mode, rs, k, lockFlag);
}

int SBlockDBAdo(const Recordset::Ptr& rs, bool noReposition, int& lockFlag) {
  if (lockFlag != -1) return 0;
  const Connection::Ptr cn = rs && rs->isOpen() ? rs->ActiveConnection() : Connection::Ptr();
  begin(cn);
  bool saved = false;
  try {
    if (!rs || !rs->isOpen()) throw closedError();
    QVariant bookmark;
    if (rs->currentVisibleRow() >= 0) bookmark = rs->Bookmark();
    savePending(rs, cn, true);
    saved = true;
    ui::DoEvents();
    releaseAfterSave(cn, lockFlag, QStringLiteral("SBlockDBAdo()"));
    rs->Requery();
    if (!noReposition && !rs->eof() && !rs->bof() && bookmark.isValid()) {
      try {
        rs->setBookmark(bookmark);
      } catch (const DbError& e) {
        // The record was deleted meanwhile: the recordset stays on its first row.
        if (e.number() != db::err::InvalidBookmark) throw;
      }
    }
    return 0;
  } catch (const std::exception& e) {
    report(cn, e, lockFlag, QStringLiteral("SBlockDBAdo()"));
    // A save that failed keeps the pending edit and the lock (the flag stays -1).
    if (saved) lockFlag = 0;
    return -1;
  }
}

// ---- BlockRdAdoTB / SBlockRdAdoTB ---------------------------------------------------------

int BlockRdAdoTB(Connection::Ptr& cn, db::DataControl* data, QString& commandText,
                 const QString& sql, int& lockFlag, const QVariant& bookmark) {
  if (lockFlag != 0) return 0;
  QString step = QStringLiteral("Sect. Start ...");
  const bool optimistic = commandText.startsWith(QLatin1Char('*'));
  begin(cn);
  try {
    if (!data) throw closedError();
    commandText = data->RecordSource();
    if (commandText.isEmpty() && data->recordset()) commandText = data->recordset()->Source();
    step = QStringLiteral("Sect. Connection active");
    if (!cn || !cn->isOpen()) {
      if (!cn) cn = Connection::create();
      cn->Open(data->ConnectionString());
      cn->Execute(QStringLiteral("SET LOCK_TIMEOUT 0"));
    }
    step = QStringLiteral("Sect. Open recordset");
    if (session().UtService) step += kCrLf + "[" + sql + "]";
    auto rs = Recordset::create();
    if (!optimistic) lockFlag = -1;
    rs->Open(sql, cn, db::adOpenKeyset, optimistic ? db::adLockOptimistic : db::adLockPessimistic);
    data->setRecordset(rs);
    if (rs->RecordCount() > 0) rs->MoveFirst();
    if (!optimistic) lockRows(rs, cn);
    return 0;
  } catch (const std::exception& e) {
    if (!isConflict(e)) lockFlag = 0;  // nothing is locked after a failure
    const int r = report(cn, e, lockFlag, "BlockRdAdoTB() - " + step);
    if (r == -1 && !isNullBookmark(bookmark)) {
      // The unlocked list again, on the record that was asked for.
      const qsizetype where = sql.indexOf(QLatin1String("WHERE"), 0, Qt::CaseInsensitive);
      QString position = QStringLiteral("+") + (where >= 0 ? sql.mid(where + 6) : QString());
      SBlockRdAdoTB(cn, data, commandText, lockFlag, position, bookmark);
    }
    return -1;
  }
}

int SBlockRdAdoTB(const Connection::Ptr& cn, db::DataControl* data, QString& commandText,
                  int& lockFlag, QString& positionText, const QVariant& bookmark) {
  ui::Hourglass busy;
  QString step = QStringLiteral("Sect. Start ...");
  if (commandText.isEmpty() || !cn || cn->ConnectionString().isEmpty()) return 0;
  begin(cn);
  try {
    if (!data) throw closedError();
    const Recordset::Ptr current = data->recordset();
    const bool onRecord = current && current->isOpen() && current->currentVisibleRow() >= 0;
    if (positionText.startsWith(QLatin1Char('+'))) {
      positionText = positionText.mid(1);
    } else if (!positionText.isEmpty()) {
      // A key field: its current value, to be found again (numeric keys, no quotes).
      if (onRecord)
        positionText = positionText + " = " + current->field(positionText).Value().toString();
      else
        positionText.clear();
    }
    if (current && current->isOpen() && current->RecordCount() == 0 && lockFlag == 0)
      commandText = current->Source();
    const QString flagText = trueFalse(lockFlag);
    step = "Sect. Replace recordset (" + flagText + ")";
    if (lockFlag != 0) {
      if (onRecord && current->EditMode() != db::adEditNone) {
        const Connection::Ptr rc = current->ActiveConnection() ? current->ActiveConnection() : cn;
        savePending(current, rc, true);  // a failure keeps the edit and the lock
      }
      const QString section = "SBlockRdAdoTB() - " + step;
      releaseAfterSave(cn, lockFlag, section);
      if (current && current->ActiveConnection() && current->ActiveConnection() != cn)
        releaseAfterSave(current->ActiveConnection(), lockFlag, section);
    }
    step = "Sect. Update recordset (" + flagText + ")";
    auto rs = Recordset::create();
    if (commandText != QLatin1String("*")) {
      step = QStringLiteral("Sect. Unlocked");
      // A list statement with bound values (a search's) is read again with its values.
      const QVariantList params =
          commandText == data->RecordSource() ? data->RecordSourceParameters() : QVariantList();
      rs->Open(commandText, cn, db::adOpenKeyset, db::adLockOptimistic, params);
      data->setRecordset(rs);
      step = QStringLiteral("Sect. Positioning ...");
      const bool zeroBookmark = !isNullBookmark(bookmark) && bookmark.toLongLong() == 0;
      if (!(zeroBookmark && positionText.isEmpty())) {
        if (positionText.isEmpty()) {
          if (!isNullBookmark(bookmark) && rs->RecordCount() > 1) rs->setBookmark(bookmark);
        } else if (rs->RecordCount() > 0) {
          rs->Find(positionText);
        }
      }
    }
    return 0;
  } catch (const std::exception& e) {
    report(cn, e, lockFlag, "SBlockRdAdoTB() - " + step);
    return -1;
  }
}

// ---- BlockRdAdoXX / SBlockRdAdoXX ---------------------------------------------------------

int BlockRdAdoXX(const Connection::Ptr& cn, Recordset::Ptr& rs, const QString& sql, int& lockFlag) {
  begin(cn);
  auto fresh = Recordset::create();
  try {
    if (!cn) throw closedError();
    cn->Execute(QStringLiteral("SET LOCK_TIMEOUT 0"));
    lockFlag = -1;
    fresh->Open(sql, cn, db::adOpenKeyset, db::adLockPessimistic);
    rs = fresh;
    if (fresh->RecordCount() > 0) fresh->MoveFirst();
    lockRows(fresh, cn);
    return 0;
  } catch (const std::exception& e) {
    if (!isConflict(e)) lockFlag = 0;
    report(cn, e, lockFlag, QStringLiteral("BlockRdAdoXX()"));
    rs = fresh;  // the caller's recordset is set in every case
    return -1;
  }
}

int SBlockRdAdoXX(int mode, const Recordset::Ptr& master, Recordset::Ptr& locked,
                  const QString& findText, int& lockFlag) {
  const Connection::Ptr mcn =
      master && master->isOpen() ? master->ActiveConnection() : Connection::Ptr();
  const Connection::Ptr lcn =
      locked && locked->isOpen() ? locked->ActiveConnection() : Connection::Ptr();
  begin(mcn);
  if (lcn != mcn) begin(lcn);
  try {
    if (lockFlag != 0) {
      if (locked && locked->isOpen() && locked->currentVisibleRow() >= 0)
        savePending(locked, lcn, true);  // a failure keeps the edit and the lock
      releaseAfterSave(lcn ? lcn : mcn, lockFlag, QStringLiteral("SBlockRdAdoXX()"));
    }
    if (mode == 0) return 0;
    if (mode == 2 || mode == 3) {
      if (!locked || !lcn) throw closedError();
      auto fresh = Recordset::create();
      fresh->Open(locked->Source(), lcn, db::adOpenKeyset, db::adLockOptimistic,
                  locked->parameters());
      locked = fresh;
      if (fresh->RecordCount() > 1 && !findText.isEmpty()) fresh->Find(findText);
      if (fresh->eof()) {
        ui::Dialogs::msgBox(DizionMsg(224), ui::vbOKOnly + ui::vbInformation,
                            QStringLiteral("Zumel"));
        return 0;
      }
      if (mode == 3) deleteCurrent(fresh, lcn);
    }
    if (mode >= 1 && mode <= 3) {
      if (!master || !master->isOpen()) throw closedError();
      master->Requery();
      if (master->RecordCount() > 0) {
        if (mode == 2 || mode == 3) {
          if (!session().FastExe) master->MoveLast();
        } else if (!findText.isEmpty()) {
          master->Find(findText);
        }
        if (master->eof())
          ui::Dialogs::msgBox(DizionMsg(224), ui::vbOKOnly + ui::vbInformation,
                              QStringLiteral("Zumel"));
      }
      ui::DoEvents();
    }
    return 0;
  } catch (const std::exception& e) {
    // The report lists the provider errors of whichever connection failed.
    const Connection::Ptr cn =
        (!mcn || (mcn->Errors().isEmpty() && lcn && !lcn->Errors().isEmpty())) ? lcn : mcn;
    report(cn, e, lockFlag, QStringLiteral("SBlockRdAdoXX()"));
    return -1;
  }
}

}  // namespace core
