#include "platform/db/recordset.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QTimer>
#include <algorithm>
#include <vector>

#include "platform/db/criteria.h"
#include "platform/db/recordsetmeta.h"

namespace platform::db {

using namespace detail;

namespace {

const QString kSource = QStringLiteral("Recordset");

// Bookmarks are row ids from here on, so that the small numbers stay free for the
// adBookmarkCurrent / adBookmarkFirst / adBookmarkLast constants.
constexpr qint64 kFirstId = 16;

constexpr int kErrOpen = 3705;  // operation not allowed when the object is open

// Rows read at the open (a grid's first page and more), per chunk past the rows read, and per
// turn of the idle event loop.
constexpr size_t kFirstRows = 128;
constexpr size_t kChunkRows = 4096;
constexpr size_t kIdleRows = 2048;

[[noreturn]] void throwClosed() {
  throw DbError(DbErrorKind::Other, err::ObjectClosed,
                QStringLiteral("Operation is not allowed when the object is closed."), kSource);
}

[[noreturn]] void throwInvalidBookmark() {
  throw DbError(DbErrorKind::Other, err::InvalidBookmark,
                QStringLiteral("The bookmark is invalid."), kSource);
}

[[noreturn]] void throwNoCurrent() { throw DbError::recordGone(kSource); }

QString expandSource(const QString& source) {
  static const QRegularExpression bareName(
      QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
  const QString s = source.trimmed();
  if (bareName.match(s).hasMatch()) return QStringLiteral("SELECT * FROM ") + s;
  return source;
}

QVariant coerce(const QVariant& v, FieldType type) {
  if (v.isNull()) return QVariant();
  const int id = v.typeId();
  switch (type) {
    case FieldType::Text:
      if (id == QMetaType::QString || id == QMetaType::QByteArray) return v;
      return v.toString();
    case FieldType::Integer:
      if (id == QMetaType::LongLong) return v;
      if (id == QMetaType::QString) {
        bool ok = false;
        const QString s = v.toString().trimmed();
        const qlonglong n = s.toLongLong(&ok);
        if (ok) return n;
        const double d = QLocale::c().toDouble(s, &ok);
        if (ok) return d;
        return v;
      }
      if (id == QMetaType::Bool || criteria::isNumeric(v)) {
        if (id == QMetaType::Double || id == QMetaType::Float) return v;
        return v.toLongLong();
      }
      return v;
    case FieldType::Double:
      if (id == QMetaType::Double) return v;
      if (id == QMetaType::QString) {
        bool ok = false;
        const double d = QLocale::c().toDouble(v.toString().trimmed(), &ok);
        return ok ? QVariant(d) : v;
      }
      if (criteria::isNumeric(v)) return v.toDouble();
      return v;
    default:
      return v;
  }
}

// Flags are integers in the tables: a bool goes in as 1/0 on both backends.
inline void bind(QSqlQuery& q, int pos, const QVariant& v) {
  if (v.typeId() == QMetaType::Bool)
    q.bindValue(pos, v.toBool() ? 1 : 0);
  else
    q.bindValue(pos, v);
}

// The native pointer a QtSql handle holds, when its type has one of the names given.
template <typename T>
T* nativeOf(const QVariant& h, const char* name, const char* otherName = nullptr) {
  if (!h.isValid()) return nullptr;
  if (qstrcmp(h.typeName(), name) != 0 && (!otherName || qstrcmp(h.typeName(), otherName) != 0))
    return nullptr;
  return *static_cast<T* const*>(h.constData());
}

// The native statement of a QSQLite query, null for another driver.
sqlite3_stmt* statementOf(const QSqlQuery& q) {
  return q.result() ? nativeOf<sqlite3_stmt>(q.result()->handle(), "sqlite3_stmt*") : nullptr;
}

// How a PostgreSQL column's text becomes the value QPSQL makes of it.
enum class PgKind : quint8 { Text, Int32, Int64, Float, Bool, Blob };

// The kind of a column by its type, as QPSQL decodes it; false for the types read through
// QtSql (numeric, whose value follows the precision policy, dates and times).
bool pgKindOf(Oid type, QMetaType::Type decoded, PgKind* kind) {
  switch (type) {
    case 16:  // bool
      *kind = PgKind::Bool;
      return true;
    case 17:  // bytea
      *kind = PgKind::Blob;
      return true;
    case 20:  // int8
      *kind = PgKind::Int64;
      return true;
    case 21:  // int2
    case 23:  // int4
    case 24:  // regproc
    case 26:  // oid
    case 28:  // xid
    case 29:  // cid
      *kind = PgKind::Int32;
      return true;
    case 700:  // float4
    case 701:  // float8
      *kind = PgKind::Float;
      return true;
    default:
      *kind = PgKind::Text;
      return decoded == QMetaType::QString;
  }
}

// The native result of a QPSQL query's current row and its session; null for another driver.
PGresult* pgResultOf(const QSqlQuery& q) {
  return q.result() ? nativeOf<PGresult>(q.result()->handle(), "pg_result*", "PGresult*") : nullptr;
}
PGconn* pgConnOf(const QSqlQuery& q) {
  return q.driver() ? nativeOf<PGconn>(q.driver()->handle(), "pg_conn*", "PGconn*") : nullptr;
}

bool isAscii(const char* p, int n) {
  unsigned char bits = 0;
  for (int k = 0; k < n; ++k) bits |= static_cast<unsigned char>(p[k]);
  return bits < 0x80;
}

Recordset::WriteGuard& writeGuardSlot() {
  static Recordset::WriteGuard guard;
  return guard;
}

// A SQLite connection outside a transaction of its own that a failed statement left inside
// one (a commit that failed when the statement ended) is rolled back, so that nothing of the
// failed write stays and later statements do not join it.
void endStrayTransaction(Connection& conn) {
  if (conn.backend() != Backend::SQLite || conn.transactionLevel() > 0 || !conn.isOpen()) return;
  const QVariant h = conn.qdb().driver()->handle();
  if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0) return;
  sqlite3* db = *static_cast<sqlite3* const*>(h.constData());
  if (!db || sqlite3_get_autocommit(db)) return;
  try {
    conn.Execute(QStringLiteral("ROLLBACK"));
  } catch (const DbError&) {
  }
}

class Cursor;

// What a save changed in the recordset, to put back when the transaction it was written in is
// rolled back.
struct SavedEdit {
  int idx = -1;  // the row's store index
  QVector<QVariant> values;
  RowState state = RowState::Live;
  int mode = adEditNone;
  QVector<QVariant> edit;
  QByteArray changed;
  int addPrevPos = 0;
  bool addPrevHole = false;
};

// A prepared write statement, reused while the same set of columns is written.
struct Stmt {
  QByteArray mask;
  QString sql;
  std::unique_ptr<QSqlQuery> q;
  QVector<int> returned;  // fields read back from RETURNING, in order
  int lastIdField = -1;   // SQLite: the key comes from the last inserted row id
};

}  // namespace

// The rows of an opened statement, shared by a recordset and its clones.
//
// While the statement still has rows (`reading`), every cursor over the store shows every row
// in reading order (a filter, a sort and every change read the rest first), and rows read
// later are appended to each cursor's view.
struct RowStore : PendingRead {
  Connection::Ptr conn;  // null: disconnected, changes stay in memory
  std::shared_ptr<const Meta> meta;
  std::vector<Row> rows;
  // The values of the rows as read (the first raw->count() rows), for the rows whose v is empty.
  std::shared_ptr<const RawRows> raw;
  bool identityIds = true;  // row id == kFirstId + index
  QHash<qint64, int> idIndex;
  qint64 nextId = kFirstId;
  QList<Cursor*> cursors;
  std::vector<Stmt> inserts, updates;
  std::unique_ptr<QSqlQuery> del;
  QString delSql;
  quint64 session = 0;  // the connection's session the statements are prepared on

  // The statement whose rows are still read; null once every row is in `raw`.
  std::unique_ptr<QSqlQuery> reading;
  std::shared_ptr<RawRows> growing;  // raw, while it grows
  sqlite3_stmt* stmt = nullptr;      // SQLite: its native statement, stepped directly
  bool sqliteFirst = false;          // SQLite: the first row is still QtSql's to hand out
  bool pgFirst = false;              // PostgreSQL: the same
  PGconn* pg = nullptr;              // PostgreSQL: the session, whose rows are read directly
  std::vector<PgKind> pgKinds;
  std::vector<int> nullTypes;  // the type id of a Null in each column, as QtSql gives it
  QSql::NumericalPrecisionPolicy precision = QSql::LowPrecisionDouble;
  QString readSql;
  std::unique_ptr<QObject> idle;  // context of the idle reading
  // Why the statement stopped before its end: thrown again at every read past the rows read.
  std::shared_ptr<DbError> failure;

  ~RowStore() override { dropStatements(); }

  bool more() const { return reading != nullptr; }
  // Read for another statement: a failure is the recordset's to report, at its next read.
  void readRest() override {
    try {
      readUpTo(SIZE_MAX);
    } catch (const DbError&) {
    }
  }
  // Reads until `count` rows are read or the statement ends.
  void readUpTo(size_t count);
  bool nextRow();
  bool nextPgRow();
  void keepPgValue(const PGresult* r, int i);
  void endReading() {
    reading.reset();
    growing.reset();
    stmt = nullptr;
    pg = nullptr;
  }
  void rowsCame(size_t before);
  // Reads a chunk whenever the event loop is idle, until the statement ends.
  void readWhenIdle();

  bool asRead(int idx) const {
    return rows[size_t(idx)].v.isEmpty() && raw && size_t(idx) < raw->count();
  }
  QVariant value(int idx, int col) const {
    if (asRead(idx)) return raw->value(size_t(idx), col);
    return rows[size_t(idx)].v.value(col);
  }
  // All values of a row (a copy).
  QVector<QVariant> values(int idx) const {
    if (!asRead(idx)) return rows[size_t(idx)].v;
    const int n = raw->columns();
    QVector<QVariant> v;
    v.reserve(n);
    for (int c = 0; c < n; ++c) v.append(raw->value(size_t(idx), c));
    return v;
  }
  // The values of a row to change in place: a row as read gets values of its own first.
  QVector<QVariant>& ownValues(int idx) {
    if (asRead(idx)) rows[size_t(idx)].v = values(idx);
    return rows[size_t(idx)].v;
  }
  QString keyText(int idx, const QVector<int>& cols) const {
    QString s;
    for (int c : cols) {
      s += value(idx, c).toString().toCaseFolded();
      s += QChar(0x1f);
    }
    return s;
  }

  void dropStatements() {
    inserts.clear();
    updates.clear();
    del.reset();
  }
  int indexOfId(qint64 id) const {
    if (identityIds) {
      const qint64 i = id - kFirstId;
      return i >= 0 && i < qint64(rows.size()) ? int(i) : -1;
    }
    return idIndex.value(id, -1);
  }
  int append(Row&& r) {
    const int idx = int(rows.size());
    if (identityIds) {
      r.id = kFirstId + idx;
      nextId = r.id + 1;
    } else {
      r.id = nextId++;
      idIndex.insert(r.id, idx);
    }
    rows.push_back(std::move(r));
    return idx;
  }
  // Binds the connection for the next write; statements prepared on another session (a spare,
  // or one the server ended) are prepared again.
  void useSession() {
    conn->qdb();
    const quint64 id = conn->sessionId();
    if (id == session) return;
    dropStatements();
    session = id;
  }
  QSqlQuery& prepare(std::unique_ptr<QSqlQuery>& slot, const QString& sql) {
    // Another catalog may have been given back since (SQLite attaches a limited number).
    if (!meta->catalog.isEmpty()) conn->ensureAttached(meta->catalog);
    if (!slot) {
      auto q = std::make_unique<QSqlQuery>(conn->qdb());
      q->setForwardOnly(true);
      if (!q->prepare(sql)) throw conn->translate(q->lastError(), sql);
      slot = std::move(q);
    }
    return *slot;
  }
};

namespace {

class Cursor {
 public:
  explicit Cursor(Recordset* q) : q_(q) {}
  ~Cursor() { detach(); }

  Recordset* q_;
  std::shared_ptr<RowStore> store;
  QString source;
  QVariantList params;
  int cursorType = adOpenKeyset;
  int lockType = adLockOptimistic;
  QVector<FieldMeta> declaredFields;  // fields of an in-memory recordset before Open()

  QVector<int> view;  // store indexes of the visible rows, in order
  int pos = 0;        // -1: BOF; view.size(): EOF
  bool hole = false;  // the current row was deleted: it sat between pos - 1 and pos

  int editMode = adEditNone;
  QVector<QVariant> edit;
  QByteArray changed;
  int addPrevPos = 0;
  bool addPrevHole = false;

  std::shared_ptr<LockOwner> lockOwner;  // the locks taken for this recordset

  // Saves made in the connection's open transaction, undone when it is rolled back.
  std::vector<SavedEdit> undo;
  const Connection* undoConn = nullptr;  // whose transaction the list waits for

  criteria::Criteria filter;
  QVector<criteria::SortKey> sortKeys;
  QString sortText;

  QVector<int> inverse;  // store index -> view position, -1 when not visible
  bool inverseValid = false;

  // --- state --------------------------------------------------------------------------

  const Meta& meta() const { return *store->meta; }
  int size() const { return int(view.size()); }
  void requireOpen() const {
    if (!store) throwClosed();
  }
  bool onRow() const { return store && !hole && pos >= 0 && pos < size(); }
  void requireCurrent() const {
    requireOpen();
    if (!onRow()) throwNoCurrent();
  }
  Row& currentRow() { return store->rows[size_t(view.at(pos))]; }
  bool bof() const {
    requireOpen();
    return !hole && (pos < 0 || view.isEmpty());
  }
  bool eof() const {
    requireOpen();
    if (!hole && pos >= size()) ensure(pos);
    return !hole && (pos >= size() || view.isEmpty());
  }

  // Reads the statement's rest, or up to view position p (a chunk at least).
  void complete() const {
    if (!store) return;
    if (store->failure) throw *store->failure;
    if (store->more()) store->readUpTo(SIZE_MAX);
  }
  void ensure(long p) const {
    if (!store || p < size()) return;
    if (store->failure) throw *store->failure;
    if (!store->more()) return;
    store->readUpTo(std::max(size_t(p) + 1, store->raw->count() + kChunkRows));
  }
  // Rows [first, end) were read: the view (every row in reading order) shows them too.
  void rowsRead(int first, int end) {
    for (int i = first; i < end; ++i) view.append(i);
    if (inverseValid) {
      inverse.resize(end, -1);
      for (int i = first; i < end; ++i) inverse[i] = i;
    }
    Q_EMIT q_->rowsAppended(first, end - 1);
  }

  void attach(std::shared_ptr<RowStore> s) {
    detach();
    store = std::move(s);
    store->cursors.append(this);
  }
  void detach() {
    if (store) store->cursors.removeOne(this);
    store.reset();
    view.clear();
    inverse.clear();
    inverseValid = false;
    editMode = adEditNone;
    edit.clear();
    hole = false;
    pos = 0;
  }

  int posOf(int idx) {
    if (!inverseValid) {
      inverse.fill(-1, qsizetype(store->rows.size()));
      for (int i = 0; i < size(); ++i) inverse[view[i]] = i;
      inverseValid = true;
    }
    return idx < inverse.size() ? inverse[idx] : -1;
  }
  void appendToView(int idx) {
    view.append(idx);
    if (inverseValid) {
      if (inverse.size() <= idx) inverse.resize(qsizetype(store->rows.size()), -1);
      inverse[idx] = size() - 1;
    }
  }
  void removeFromView(int p) {
    view.remove(p);
    inverseValid = false;
  }

  void rebuildView() {
    view.clear();
    view.reserve(qsizetype(store->rows.size()));
    const auto& rows = store->rows;
    const RowStore& st = *store;
    for (int i = 0; i < int(rows.size()); ++i) {
      if (rows[size_t(i)].state != RowState::Live) continue;
      if (!filter.isEmpty() && !filter.matches(st.values(i))) continue;
      view.append(i);
    }
    if (!sortKeys.isEmpty()) {
      // The sort keys' values are made once per row, not at every comparison.
      const auto keys = sortKeys;
      const int nk = int(keys.size());
      std::vector<QVariant> kv(rows.size() * size_t(nk));
      for (int i : view)
        for (int k = 0; k < nk; ++k)
          kv[size_t(i) * size_t(nk) + size_t(k)] = st.value(i, keys[k].column);
      std::stable_sort(view.begin(), view.end(), [&kv, &keys, nk](int a, int b) {
        for (int k = 0; k < nk; ++k) {
          const int c = criteria::compareForSort(kv[size_t(a) * size_t(nk) + size_t(k)],
                                                 kv[size_t(b) * size_t(nk) + size_t(k)]);
          if (c != 0) return keys[k].descending ? c > 0 : c < 0;
        }
        return false;
      });
    }
    inverseValid = false;
    hole = false;
  }

  criteria::ColumnOf columnOf() const {
    const Meta* m = store->meta.get();
    return [m](const QString& name) { return m->indexOf(name); };
  }

  // --- values -------------------------------------------------------------------------

  QVariant value(int col) {
    requireCurrent();
    if (editMode != adEditNone) return edit.at(col);
    return store->value(view.at(pos), col);
  }
  QVariant originalValue(int col) {
    requireCurrent();
    return store->value(view.at(pos), col);
  }

  void checkWritable(int col) const {
    if (lockType == adLockReadOnly)
      throw DbError::notUpdatable(QStringLiteral("the recordset was opened read-only"), kSource);
    if (!store->conn) return;
    if (!meta().readOnlyWhy.isEmpty()) throw DbError::notUpdatable(meta().readOnlyWhy, kSource);
    if (col >= 0 && meta().fields[col].baseColumn.isEmpty())
      throw DbError::notUpdatable(QStringLiteral("the field %1 is not a column of the table %2")
                                      .arg(meta().fields[col].name, meta().table),
                                  kSource);
  }

  void setValue(int col, const QVariant& v) {
    requireCurrent();
    checkWritable(col);
    const int n = int(meta().fields.size());
    if (editMode == adEditNone) {
      edit = store->values(view.at(pos));
      changed.fill('\0', n);
      editMode = adEditInProgress;
    }
    edit[col] = coerce(v, meta().fields[col].type);
    changed[col] = '\1';
    Q_EMIT q_->fieldChangeComplete(col);
    Q_EMIT q_->rowChanged(pos);
  }

  // --- moves --------------------------------------------------------------------------

  void beforeMove() {
    requireOpen();
    if (editMode != adEditNone) update();
  }
  void moved(int newPos, int reason) {
    pos = std::clamp(newPos, -1, size());
    if (view.isEmpty()) pos = 0;
    hole = false;
    Q_EMIT q_->moveComplete(reason);
  }

  void moveFirst() {
    beforeMove();
    moved(0, adRsnMoveFirst);
  }
  void moveLast() {
    beforeMove();
    complete();
    moved(size() - 1, adRsnMoveLast);
  }
  void moveNext() {
    requireOpen();
    if (!hole && eof()) throwNoCurrent();
    beforeMove();
    ensure(hole ? pos : pos + 1);
    moved(hole ? pos : pos + 1, adRsnMoveNext);
  }
  void movePrevious() {
    requireOpen();
    if (!hole && bof()) throwNoCurrent();
    beforeMove();
    moved(pos - 1, adRsnMovePrevious);
  }

  // Resolves a start argument (bookmark or adBookmark* constant) to a view position;
  // `fromHole` tells that the position is that of a deleted current row.
  int startPosition(const QVariant& start, bool* fromHole, bool* isCurrent) {
    *fromHole = false;
    *isCurrent = false;
    if (!start.isNull() && start.isValid()) {
      bool ok = false;
      const qlonglong n = start.toLongLong(&ok);
      if (!ok) throwInvalidBookmark();
      if (n == adBookmarkFirst) return 0;
      if (n == adBookmarkLast) {
        complete();
        return size() - 1;
      }
      if (n != adBookmarkCurrent) return posOfBookmark(start);
    }
    *isCurrent = true;
    *fromHole = hole;
    return pos;
  }

  void move(long n, const QVariant& start) {
    requireOpen();
    bool fromHole = false, isCurrent = false;
    int base = startPosition(start, &fromHole, &isCurrent);
    if (isCurrent && !fromHole) {
      if (view.isEmpty() || (bof() && n <= 0) || (eof() && n >= 0)) throwNoCurrent();
    }
    beforeMove();
    // A move may have saved a new row; positions do not change on saving.
    long target;
    if (fromHole)
      target = n > 0 ? base + n - 1 : base + n;
    else
      target = base + n;
    if (fromHole && n == 0) target = base;
    ensure(target);
    moved(int(std::clamp<long>(target, -1, size())), adRsnMove);
  }

  long absolutePosition() const {
    requireOpen();
    if (hole || view.isEmpty()) return adPosUnknown;
    if (pos < 0) return adPosBOF;
    if (pos >= size()) return adPosEOF;
    return pos + 1;
  }
  void setAbsolutePosition(long p) {
    requireOpen();
    ensure(p - 1);
    if (p < 1 || p > size())
      throw DbError(DbErrorKind::Other, criteria::InvalidArgument,
                    QStringLiteral("The position %1 is out of range.").arg(p), kSource);
    beforeMove();
    moved(int(p - 1), adRsnMove);
  }

  int posOfBookmark(const QVariant& b) {
    bool ok = false;
    const qlonglong id = b.toLongLong(&ok);
    if (!ok) throwInvalidBookmark();
    const int idx = store->indexOfId(id);
    if (idx < 0 || store->rows[size_t(idx)].state == RowState::Dead) throwInvalidBookmark();
    const int p = posOf(idx);
    if (p < 0) throwInvalidBookmark();
    return p;
  }

  QVariant bookmark() {
    requireCurrent();
    return QVariant(qlonglong(currentRow().id));
  }
  void setBookmark(const QVariant& b) {
    requireOpen();
    posOfBookmark(b);  // refuse an unknown bookmark before saving anything
    beforeMove();
    moved(posOfBookmark(b), adRsnMove);
  }

  // --- record locks -------------------------------------------------------------------

  LockKey keyOfRow(int idx) const {
    const Meta& m = meta();
    QList<QVariant> values;
    values.reserve(m.keyCols.size());
    for (int c : m.keyCols) values << store->value(idx, c);
    const QString catalog =
        m.catalog.isEmpty() && store->conn ? store->conn->DefaultDatabase().trimmed() : m.catalog;
    return LockKey{catalog, m.bareTable, LockKey::keyText(values)};
  }

  LockKey recordKey() {
    requireCurrent();
    const Meta& m = meta();
    if (!store->conn || !m.readOnlyWhy.isEmpty() || m.keyCols.isEmpty())
      throw DbError::notUpdatable(m.readOnlyWhy.isEmpty()
                                      ? QStringLiteral("the recordset writes no table back")
                                      : m.readOnlyWhy,
                                  kSource);
    return keyOfRow(view.at(pos));
  }

  // Asks the write guard before the current row, read from the database, is written back.
  void guardWrite() {
    const Recordset::WriteGuard& guard = writeGuardSlot();
    if (!guard || !store->conn) return;
    guard(*q_);
  }

  bool holdsLocks() const { return lockOwner && !lockOwner->held().isEmpty(); }

  // --- changes ------------------------------------------------------------------------

  void addNew() {
    requireOpen();
    checkWritable(-1);
    complete();  // a new row follows every row read
    if (editMode != adEditNone) update();
    addPrevPos = pos;
    addPrevHole = hole;
    Row r;
    r.state = RowState::Pending;
    const int idx = store->append(std::move(r));
    appendToView(idx);
    pos = size() - 1;
    hole = false;
    editMode = adEditAdd;
    const int n = int(meta().fields.size());
    edit = QVector<QVariant>(n);
    changed.fill('\0', n);
    Q_EMIT q_->rowInserted(pos);
    Q_EMIT q_->moveComplete(adRsnMove);
  }

  Stmt& statement(std::vector<Stmt>& list, const std::function<QString(Stmt&)>& build) {
    store->useSession();
    for (Stmt& s : list) {
      if (s.mask == changed) {
        store->prepare(s.q, s.sql);
        return s;
      }
    }
    Stmt s;
    s.mask = changed;
    s.sql = build(s);
    store->prepare(s.q, s.sql);
    list.push_back(std::move(s));
    return list.back();
  }

  // Whether a column is the table's INTEGER PRIMARY KEY (SQLite's row id under another name).
  bool isRowIdAlias(const Meta& m, const QString& column) {
    const QVector<ColumnInfo> cols = introspect(*store->conn, m.catalog, m.bareTable);
    int keys = 0;
    bool found = false;
    for (const ColumnInfo& c : cols) {
      if (!c.key) continue;
      ++keys;
      found = found ||
              (c.raw.compare(column, Qt::CaseInsensitive) == 0 && c.type == FieldType::Integer &&
               c.typeName.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0);
    }
    return found && keys == 1;
  }

  [[noreturn]] void failed(std::vector<Stmt>& list, Stmt& s) {
    const DbError e = store->conn->translate(s.q->lastError(), s.sql);
    s.q->finish();
    endStrayTransaction(*store->conn);
    failedWith(list, s, e);
  }
  [[noreturn]] void failedWith(std::vector<Stmt>& list, Stmt& s, const DbError& e) {
    // Drop the statement: after a lost connection it would stay unusable.
    for (auto it = list.begin(); it != list.end(); ++it) {
      if (&*it == &s) {
        list.erase(it);
        break;
      }
    }
    throw e;
  }

  // INSERT of the assigned columns; the key the database assigns and the defaults of the
  // columns not assigned come back through RETURNING.
  void insertRow() {
    const Meta& m = meta();
    const int n = int(m.fields.size());
    Stmt& s = statement(store->inserts, [&](Stmt& st) {
      QString cols, marks, ret;
      for (int i = 0; i < n; ++i) {
        const QString& column = m.fields[i].sqlColumn;
        if (column.isEmpty()) continue;
        if (!changed[i]) {
          if (!ret.isEmpty()) ret += QStringLiteral(", ");
          ret += column;
          st.returned.append(i);
          continue;
        }
        if (!cols.isEmpty()) {
          cols += QStringLiteral(", ");
          marks += QStringLiteral(", ");
        }
        cols += column;
        marks += QLatin1Char('?');
      }
      QString sqlText = QStringLiteral("INSERT INTO ") + m.table;
      if (cols.isEmpty())
        sqlText += QStringLiteral(" DEFAULT VALUES");
      else
        sqlText +=
            QStringLiteral(" (") + cols + QStringLiteral(") VALUES (") + marks + QLatin1Char(')');
      // SQLite buffers RETURNING rows in a temporary table: when the columns left out are the
      // row id key and columns whose declared default is Null, the row id is enough.
      if (store->conn->backend() == Backend::SQLite) {
        int identity = -1;
        bool plain = true;
        for (int f : st.returned) {
          if (m.fields[f].identity && identity < 0)
            identity = f;
          else if (!m.fields[f].nullDefault)
            plain = false;
        }
        if (plain && identity >= 0 && !isRowIdAlias(m, m.fields[identity].baseColumn))
          plain = false;
        if (plain) {
          st.returned.clear();
          st.lastIdField = identity;
          ret.clear();
        }
      }
      if (!ret.isEmpty()) sqlText += QStringLiteral(" RETURNING ") + ret;
      return sqlText;
    });
    QSqlQuery& q = *s.q;
    int k = 0;
    for (int i = 0; i < n; ++i)
      if (changed[i]) bind(q, k++, edit.at(i));
    if (!q.exec()) failed(store->inserts, s);
    // The typed values stay in the edit until the row is final: a failure below (only a
    // statement that returns rows can fail after it ran) leaves the new row pending with
    // them, and without a key.
    QVector<QVariant> values = s.returned.isEmpty() ? std::move(edit) : edit;
    if (s.lastIdField >= 0) values[s.lastIdField] = q.lastInsertId().toLongLong();
    if (!s.returned.isEmpty()) {
      if (q.next()) {
        const int rc = int(s.returned.size());
        for (int j = 0; j < rc; ++j) values[s.returned[j]] = q.value(j);
      }
      // Outside a transaction SQLite commits the insert only when its statement runs to the
      // end: a commit refused there (the file busy, the disk full) is the insert's failure,
      // and the key it returned will be given to another row.
      while (q.next()) {
      }
      if (q.lastError().isValid()) {
        const DbError e = store->conn->translate(q.lastError(), s.sql);
        q.finish();
        endStrayTransaction(*store->conn);
        failedWith(store->inserts, s, e);
      }
    }
    q.finish();
    edit = QVector<QVariant>();
    Row& row = currentRow();
    row.v = std::move(values);
    row.state = RowState::Live;
  }

  void updateRow() {
    guardWrite();
    const Meta& m = meta();
    const int n = int(m.fields.size());
    Stmt& s = statement(store->updates, [&](Stmt&) -> QString {
      QString sets;
      for (int i = 0; i < n; ++i) {
        if (!changed[i]) continue;
        if (!sets.isEmpty()) sets += QStringLiteral(", ");
        sets += m.fields[i].sqlColumn + QStringLiteral(" = ?");
      }
      return QStringLiteral("UPDATE ") + m.table + QStringLiteral(" SET ") + sets + keyWhere();
    });
    QSqlQuery& q = *s.q;
    const int idx = view.at(pos);
    int k = 0;
    for (int i = 0; i < n; ++i)
      if (changed[i]) bind(q, k++, edit.at(i));
    for (int c : m.keyCols) bind(q, k++, store->value(idx, c));
    if (!q.exec()) failed(store->updates, s);
    const int affected = q.numRowsAffected();
    q.finish();
    if (affected == 0)
      throw DbError(DbErrorKind::RecordGone, err::RecordGone,
                    QStringLiteral("The row was deleted or changed by another user: nothing was "
                                   "saved."),
                    kSource);
    applyEdit(idx);
  }

  QString keyWhere() const {
    QString w = QStringLiteral(" WHERE ");
    const Meta& m = meta();
    for (int i = 0; i < m.keyCols.size(); ++i) {
      if (i) w += QStringLiteral(" AND ");
      w += m.fields[m.keyCols[i]].sqlColumn + QStringLiteral(" = ?");
    }
    return w;
  }

  void applyEdit(int idx) {
    // The edit began as a copy of the whole row: a row as read takes it as its values.
    if (store->asRead(idx) && edit.size() == store->raw->columns()) {
      store->rows[size_t(idx)].v = edit;
      return;
    }
    QVector<QVariant>& v = store->ownValues(idx);
    const int n = int(changed.size());
    for (int i = 0; i < n; ++i)
      if (changed[i]) v[i] = edit.at(i);
  }

  void update() {
    requireOpen();
    if (editMode == adEditNone) return;
    complete();  // the write runs on the connection
    const bool adding = editMode == adEditAdd;
    if (store->conn) {
      // Only a save inside a transaction can be undone later, by its rollback.
      const bool inTransaction = store->conn->transactionLevel() > 0;
      SavedEdit saved;
      if (inTransaction) saved = savedEdit();
      if (adding)
        insertRow();
      else
        updateRow();
      if (inTransaction) undoOnRollback(std::move(saved));
    } else {
      if (adding) {
        Row& row = currentRow();
        row.v = std::move(edit);
        row.state = RowState::Live;
      } else {
        applyEdit(view.at(pos));
      }
    }
    editMode = adEditNone;
    edit = QVector<QVariant>();
    const int idx = view[pos];
    Q_EMIT q_->rowChanged(pos);
    Q_EMIT q_->recordChangeComplete(adding ? adRsnAddNew : adRsnUpdate);
    for (Cursor* c : store->cursors)
      if (c != this) adding ? c->otherAdded(idx) : c->otherChanged(idx);
  }

  SavedEdit savedEdit() {
    SavedEdit sv;
    sv.idx = view[pos];
    sv.values = store->values(sv.idx);
    sv.state = currentRow().state;
    sv.mode = editMode;
    sv.edit = edit;
    sv.changed = changed;
    sv.addPrevPos = addPrevPos;
    sv.addPrevHole = addPrevHole;
    return sv;
  }

  // Keeps a save for its transaction's end; the cursor waits once per transaction.
  void undoOnRollback(SavedEdit saved) {
    if (undoConn != store->conn.get()) {
      undo.clear();
      undoConn = store->conn.get();
      std::weak_ptr<Recordset> self = q_->weak_from_this();
      std::weak_ptr<RowStore> rows = store;
      Cursor* cursor = this;
      store->conn->onTransactionEnd([self, rows, cursor](bool committed) {
        const std::shared_ptr<Recordset> alive = self.lock();
        if (!alive) return;
        std::vector<SavedEdit> saves;
        saves.swap(cursor->undo);
        cursor->undoConn = nullptr;
        const std::shared_ptr<RowStore> st = rows.lock();
        if (committed || !st) return;
        for (auto it = saves.rbegin(); it != saves.rend(); ++it) cursor->undoSave(st.get(), *it);
      });
    }
    undo.push_back(std::move(saved));
  }

  // The transaction a save was written in was rolled back: the row is as before the save and,
  // when nothing else is being edited, the save's edit is pending again on the current row.
  void undoSave(RowStore* st, const SavedEdit& sv) {
    if (store.get() != st || sv.idx < 0 || sv.idx >= int(st->rows.size())) return;
    Row& row = st->rows[size_t(sv.idx)];
    if (row.state == RowState::Dead) return;  // deleted since, in the same transaction
    const bool adding = sv.mode == adEditAdd;
    row.v = sv.values;
    row.state = sv.state;
    if (adding) {
      for (Cursor* c : st->cursors)
        if (c != this) c->otherDeleted(sv.idx);
    } else {
      for (Cursor* c : st->cursors)
        if (c != this) c->otherChanged(sv.idx);
    }
    const int p = posOf(sv.idx);
    if (p >= 0 && editMode == adEditNone) {
      pos = p;
      hole = false;
      editMode = sv.mode;
      edit = sv.edit;
      changed = sv.changed;
      addPrevPos = sv.addPrevPos;
      addPrevHole = sv.addPrevHole;
    } else if (adding && p >= 0) {
      row.state = RowState::Dead;
      removeFromView(p);
      if (p < pos) --pos;
    }
    Q_EMIT q_->rowsReset();
    Q_EMIT q_->moveComplete(adRsnMove);
  }

  void cancelUpdate() {
    requireOpen();
    if (editMode == adEditNone) return;
    if (editMode == adEditInProgress) {
      editMode = adEditNone;
      edit = QVector<QVariant>();
      Q_EMIT q_->rowChanged(pos);
      Q_EMIT q_->recordChangeComplete(adRsnUndoUpdate);
      return;
    }
    dropPendingRow();
    pos = addPrevPos;
    hole = addPrevHole;
    Q_EMIT q_->recordChangeComplete(adRsnUndoAddNew);
    Q_EMIT q_->moveComplete(adRsnMove);
  }

  void dropPendingRow() {
    currentRow().state = RowState::Dead;
    const int p = pos;
    removeFromView(p);
    editMode = adEditNone;
    edit = QVector<QVariant>();
    Q_EMIT q_->rowRemoved(p);
  }

  void deleteRow() {
    requireCurrent();
    checkWritable(-1);
    complete();
    if (editMode == adEditAdd) {
      dropPendingRow();
      pos = size();
      hole = true;
      Q_EMIT q_->recordChangeComplete(adRsnDelete);
      return;
    }
    Row& row = currentRow();
    if (store->conn) {
      guardWrite();
      const Meta& m = meta();
      store->useSession();
      if (!store->del) store->delSql = QStringLiteral("DELETE FROM ") + m.table + keyWhere();
      QSqlQuery& q = store->prepare(store->del, store->delSql);
      int k = 0;
      for (int c : m.keyCols) bind(q, k++, store->value(view.at(pos), c));
      if (!q.exec()) {
        const DbError e = store->conn->translate(q.lastError(), store->delSql);
        store->del.reset();
        throw e;
      }
      const int affected = q.numRowsAffected();
      q.finish();
      if (affected == 0)
        throw DbError(DbErrorKind::RecordGone, err::RecordGone,
                      QStringLiteral("The row was already deleted by another user."), kSource);
    }
    editMode = adEditNone;
    edit = QVector<QVariant>();
    row.state = RowState::Dead;
    const int idx = view[pos];
    const int p = pos;
    removeFromView(p);
    hole = true;
    Q_EMIT q_->rowRemoved(p);
    Q_EMIT q_->recordChangeComplete(adRsnDelete);
    for (Cursor* c : store->cursors)
      if (c != this) c->otherDeleted(idx);
  }

  // --- changes made through another recordset over the same rows ------------------------

  void otherAdded(int idx) {
    const int oldSize = size();
    appendToView(idx);
    if (!hole && pos >= oldSize) pos = size();  // at EOF it stays at EOF
    Q_EMIT q_->rowInserted(size() - 1);
  }
  void otherChanged(int idx) {
    const int p = posOf(idx);
    if (p >= 0) Q_EMIT q_->rowChanged(p);
  }
  void otherDeleted(int idx) {
    const int p = posOf(idx);
    if (p < 0) return;
    if (p == pos && !hole) {
      editMode = adEditNone;
      edit = QVector<QVariant>();
      hole = true;
    } else if (p < pos) {
      --pos;
    }
    removeFromView(p);
    Q_EMIT q_->rowRemoved(p);
  }

  // --- reading ------------------------------------------------------------------------

  // A column of the statement's current row, kept for the value QSQLite would give (Null as
  // a null text; ASCII text straight from the stored UTF-8, which is the same characters,
  // any other text as SQLite converts it to UTF-16).
  static void keepSqliteValue(sqlite3_stmt* stmt, int i, QSql::NumericalPrecisionPolicy precision,
                              RawRows& raw) {
    switch (sqlite3_column_type(stmt, i)) {
      case SQLITE_BLOB:
        raw.addBlob(static_cast<const char*>(sqlite3_column_blob(stmt, i)),
                    size_t(sqlite3_column_bytes(stmt, i)));
        return;
      case SQLITE_INTEGER:
        raw.addInt(sqlite3_column_int64(stmt, i));
        return;
      case SQLITE_FLOAT:
        switch (precision) {
          case QSql::LowPrecisionInt32:
            raw.addInt32(sqlite3_column_int(stmt, i));
            return;
          case QSql::LowPrecisionInt64:
            raw.addInt(sqlite3_column_int64(stmt, i));
            return;
          default:
            raw.addFloat(sqlite3_column_double(stmt, i));
            return;
        }
      case SQLITE_NULL:
        raw.addNull(QMetaType::QString);
        return;
      default: {
        const char* utf8 = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
        const int bytes = sqlite3_column_bytes(stmt, i);
        if (utf8 && isAscii(utf8, bytes)) {
          raw.addLatin1(utf8, size_t(bytes));
          return;
        }
        const auto* utf16 = static_cast<const QChar*>(sqlite3_column_text16(stmt, i));
        const size_t chars = size_t(sqlite3_column_bytes16(stmt, i)) / sizeof(QChar);
        if (utf16)
          raw.addUtf16(utf16, chars);
        else
          raw.addNull(QMetaType::QString);  // out of memory in SQLite: as QSQLite gives it
        return;
      }
    }
  }

  // Runs the statement and reads its first rows (every row when `whole`); the statement stays
  // open for the rest, registered with the connection as a pending reader.
  static std::shared_ptr<RowStore> read(const QString& sql, const QVariantList& params,
                                        const Connection::Ptr& conn,
                                        std::shared_ptr<const Meta> meta, bool whole) {
    auto st = std::make_shared<RowStore>();
    st->conn = conn;
    st->reading = std::make_unique<QSqlQuery>(conn->stream(sql, params));
    const QSqlRecord rec = st->reading->record();
    auto raw = std::make_shared<RawRows>(rec.count());
    st->raw = raw;
    st->growing = std::move(raw);
    st->readSql = sql;
    st->precision = st->reading->numericalPrecisionPolicy();
    st->sqliteFirst = conn->backend() == Backend::SQLite;
    st->pgFirst = conn->backend() == Backend::PostgreSQL;
    st->readUpTo(whole ? SIZE_MAX : kFirstRows);
    // Anything the analysis runs on the connection reads the rest first.
    if (st->more()) conn->keepPending(st);
    if (!meta) {
      bool typesPending = false;
      auto made = analyse(sql, rec, *conn, *st->raw, &typesPending);
      if (typesPending && st->more()) {
        // A column's type is that of its first value: find it among all the rows.
        st->readRest();
        made = analyse(sql, rec, *conn, *st->raw, nullptr);
      }
      meta = std::move(made);
    }
    st->meta = std::move(meta);
    return st;
  }

  // Gives the rows of a re-read the ids their rows had before, found by key, so that
  // bookmarks taken before the re-read still lead to the same records.
  static void carryIds(RowStore& fresh, const RowStore& old) {
    const Meta& m = *fresh.meta;
    if (m.keyCols.isEmpty() || old.rows.empty()) return;
    QHash<QString, qint64> ids;
    ids.reserve(qsizetype(old.rows.size()));
    for (size_t i = 0; i < old.rows.size(); ++i)
      if (old.rows[i].state == RowState::Live)
        ids.insert(old.keyText(int(i), m.keyCols), old.rows[i].id);
    qint64 next = std::max(old.nextId, fresh.nextId);
    bool identity = true;
    for (size_t i = 0; i < fresh.rows.size(); ++i) {
      Row& r = fresh.rows[i];
      auto it = ids.constFind(fresh.keyText(int(i), m.keyCols));
      r.id = it != ids.constEnd() ? it.value() : next++;
      identity = identity && r.id == kFirstId + qint64(i);
    }
    if (identity && old.nextId <= kFirstId + qint64(fresh.rows.size())) return;
    fresh.identityIds = false;
    fresh.nextId = next;
    fresh.idIndex.reserve(qsizetype(fresh.rows.size()));
    for (size_t i = 0; i < fresh.rows.size(); ++i) fresh.idIndex.insert(fresh.rows[i].id, int(i));
  }

  void open(const QString& src, const Connection::Ptr& conn, int cursor, int lock,
            const QVariantList& p) {
    if (store) close();
    if (!conn)
      throw DbError(DbErrorKind::Other, err::ObjectClosed,
                    QStringLiteral("The recordset has no connection."), kSource);
    const QString sqlText = expandSource(src);
    auto st = read(sqlText, p, conn, nullptr, false);
    source = sqlText;
    params = p;
    cursorType = cursor;
    lockType = lock;
    filter = criteria::Criteria();
    sortKeys.clear();
    sortText.clear();
    attach(std::move(st));
    rebuildView();
    pos = 0;
    store->readWhenIdle();
    Q_EMIT q_->rowsReset();
    Q_EMIT q_->moveComplete(adRsnMove);
  }

  void openInMemory() {
    if (store) close();
    if (declaredFields.isEmpty())
      throw DbError(DbErrorKind::Other, criteria::InvalidArgument,
                    QStringLiteral("The recordset has no fields."), kSource);
    auto meta = std::make_shared<Meta>();
    for (const FieldMeta& f : declaredFields) meta->addField(f);
    auto st = std::make_shared<RowStore>();
    st->meta = meta;
    source.clear();
    params.clear();
    cursorType = adOpenStatic;
    lockType = adLockBatchOptimistic;
    filter = criteria::Criteria();
    sortKeys.clear();
    sortText.clear();
    attach(std::move(st));
    rebuildView();
    pos = 0;
    Q_EMIT q_->rowsReset();
    Q_EMIT q_->moveComplete(adRsnMove);
  }

  void close() {
    if (!store) return;
    if (editMode != adEditNone) {
      // A record still locked was never released by saving: its edit is given up.
      if (holdsLocks())
        cancelUpdate();
      else
        update();
    }
    lockOwner.reset();
    detach();
    Q_EMIT q_->rowsReset();
  }

  void requery() {
    requireOpen();
    if (editMode != adEditNone) update();
    if (store->more()) store->readRest();
    if (store->conn) {
      // Bookmarks are carried over by key: every row of the new reading is needed.
      auto fresh = read(source, params, store->conn, store->meta, true);
      carryIds(*fresh, *store);
      attach(std::move(fresh));
    }
    rebuildView();
    pos = 0;
    Q_EMIT q_->rowsReset();
    Q_EMIT q_->moveComplete(adRsnRequery);
  }

  void resync() {
    requireCurrent();
    if (!store->conn) return;
    complete();
    const Meta& m = meta();
    if (m.keyCols.isEmpty() || m.table.isEmpty())
      throw DbError::notUpdatable(
          m.readOnlyWhy.isEmpty() ? QStringLiteral("the recordset has no key") : m.readOnlyWhy,
          kSource);
    if (editMode == adEditAdd) {
      cancelUpdate();
      return;
    }
    editMode = adEditNone;
    edit = QVector<QVariant>();
    const int idx = view[pos];
    QVariantList keys;
    for (int c : m.keyCols) keys.append(store->value(idx, c));
    QSqlQuery q = store->conn->exec(
        QStringLiteral("SELECT ") + m.returning + QStringLiteral(" FROM ") + m.table + keyWhere(),
        keys);
    if (!q.next()) throwNoCurrent();
    QVector<QVariant>& v = store->ownValues(idx);
    for (int j = 0; j < m.returningCols.size(); ++j) v[m.returningCols[j]] = q.value(j);
    q.finish();
    Q_EMIT q_->rowChanged(pos);
    Q_EMIT q_->recordChangeComplete(adRsnResynch);
    for (Cursor* c : store->cursors)
      if (c != this) c->otherChanged(idx);
  }

  // --- search and views ----------------------------------------------------------------

  void find(const QString& text, long skip, int direction, const QVariant& start) {
    requireOpen();
    complete();
    const criteria::Criteria c = criteria::Criteria::parse(text, columnOf(), true);
    bool fromHole = false, isCurrent = false;
    int p = startPosition(start, &fromHole, &isCurrent);
    const bool forward = direction != adSearchBackward;
    beforeMove();
    if (isCurrent) {
      if (fromHole)
        p = forward ? p : p - 1;
      else if (forward && pos < 0)
        p = 0;
      else if (!forward && pos >= size())
        p = size() - 1;
    }
    p += int(forward ? skip : -skip);
    if (forward) {
      for (p = std::max(p, 0); p < size(); ++p)
        if (c.matches(store->values(view[p]))) break;
    } else {
      for (p = std::min(p, size() - 1); p >= 0; --p)
        if (c.matches(store->values(view[p]))) break;
    }
    moved(p, adRsnMove);
  }

  void setFilter(const QString& text) {
    requireOpen();
    complete();
    criteria::Criteria c = criteria::Criteria::parse(text, columnOf(), false);
    if (editMode != adEditNone) update();
    filter = std::move(c);
    rebuildView();
    pos = 0;
    Q_EMIT q_->rowsReset();
    Q_EMIT q_->moveComplete(adRsnMove);
  }

  void setSort(const QString& text) {
    requireOpen();
    complete();
    QVector<criteria::SortKey> keys = criteria::parseSort(text, columnOf());
    if (editMode != adEditNone) update();
    const int current = onRow() ? view[pos] : -1;
    sortKeys = std::move(keys);
    sortText = text.trimmed();
    rebuildView();
    const int p = current >= 0 ? posOf(current) : -1;
    pos = p >= 0 ? p : 0;
    Q_EMIT q_->rowsReset();
    Q_EMIT q_->moveComplete(adRsnMove);
  }

  QVariant valueAt(int visibleRow, int column) const {
    ensure(visibleRow);
    if (!store || visibleRow < 0 || visibleRow >= size()) return QVariant();
    if (visibleRow == pos && !hole && editMode != adEditNone) return edit.value(column);
    return store->value(view[visibleRow], column);
  }
};

}  // namespace

// ---------------------------------------------------------------------------------------

bool RowStore::nextRow() {
  const int n = growing->columns();
  if (pg) return nextPgRow();
  if (stmt) {
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) return false;
    if (rc != SQLITE_ROW) {
      const QString msg = QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(stmt)));
      throw conn->translate(QSqlError(QStringLiteral("Unable to fetch row"), msg,
                                      QSqlError::ConnectionError, QString::number(rc)),
                            readSql);
    }
    if (n == 0) growing->addEmptyRow();
    for (int i = 0; i < n; ++i) Cursor::keepSqliteValue(stmt, i, precision, *growing);
    return true;
  }
  if (!reading->next()) {
    if (reading->lastError().isValid()) throw conn->translate(reading->lastError(), readSql);
    return false;
  }
  if (n == 0) growing->addEmptyRow();
  for (int i = 0; i < n; ++i) growing->addBoxed(reading->value(i));
  if (sqliteFirst) {
    // QSQLite steps its statement once in exec() and hands that row out on the first next();
    // the rows after it are read straight from the same statement, which spares QtSql's
    // per-row value cache. Values are kept as the statement gives them (numbers, and texts
    // and blobs as bytes) and made into QVariants, as QSQLite makes them, when they are read.
    sqliteFirst = false;
    stmt = statementOf(*reading);
    if (stmt && sqlite3_data_count(stmt) != n) stmt = nullptr;  // QtSql reads the rest
  }
  if (pgFirst) {
    // The rows after the first come one result each from the session: their values are
    // read straight from the results, as QPSQL would read them, without its per-row state.
    pgFirst = false;
    const PGresult* r = pgResultOf(*reading);
    PGconn* c = pgConnOf(*reading);
    if (!r || !c || PQresultStatus(r) != PGRES_SINGLE_TUPLE || PQnfields(r) != n) return true;
    const QSqlRecord rec = reading->record();
    std::vector<PgKind> kinds(static_cast<size_t>(n));
    std::vector<int> nulls(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      const auto decoded = QMetaType::Type(rec.field(i).metaType().id());
      if (!pgKindOf(PQftype(r, i), decoded, &kinds[size_t(i)])) return true;
      nulls[size_t(i)] = int(decoded);
    }
    pgKinds = std::move(kinds);
    nullTypes = std::move(nulls);
    pg = c;
  }
  return true;
}

bool RowStore::nextPgRow() {
  PGresult* r = PQgetResult(pg);
  if (!r) return false;
  const ExecStatusType status = PQresultStatus(r);
  if (status == PGRES_SINGLE_TUPLE) {
    const int n = growing->columns();
    if (n == 0) growing->addEmptyRow();
    for (int i = 0; i < n; ++i) keepPgValue(r, i);
    PQclear(r);
    return true;
  }
  if (status == PGRES_TUPLES_OK) {
    PQclear(r);
    return false;
  }
  const QString text = QString::fromUtf8(PQresultErrorMessage(r));
  const QString code = QString::fromUtf8(PQresultErrorField(r, PG_DIAG_SQLSTATE));
  PQclear(r);
  throw conn->translate(QSqlError(QStringLiteral("QPSQL: Unable to get result"), text,
                                  QSqlError::StatementError, code),
                        readSql);
}

void RowStore::keepPgValue(const PGresult* r, int i) {
  if (PQgetisnull(r, 0, i)) {
    growing->addNull(nullTypes[size_t(i)]);
    return;
  }
  const char* val = PQgetvalue(r, 0, i);
  const int len = PQgetlength(r, 0, i);
  switch (pgKinds[size_t(i)]) {
    case PgKind::Text:
      if (isAscii(val, len))
        growing->addLatin1(val, size_t(len));
      else
        growing->addUtf8(val, size_t(len));
      return;
    case PgKind::Int32:
      growing->addInt32(atoi(val));
      return;
    case PgKind::Int64:
      if (val[0] == '-')
        growing->addInt(QByteArray::fromRawData(val, len).toLongLong());
      else
        growing->addUInt(QByteArray::fromRawData(val, len).toULongLong());
      return;
    case PgKind::Float: {
      bool ok = false;
      double d = QByteArray::fromRawData(val, len).toDouble(&ok);
      if (!ok) {
        if (qstricmp(val, "NaN") == 0)
          d = qQNaN();
        else if (qstricmp(val, "Infinity") == 0)
          d = qInf();
        else if (qstricmp(val, "-Infinity") == 0)
          d = -qInf();
        else {
          growing->addBoxed(QVariant());
          return;
        }
      }
      growing->addFloat(d);
      return;
    }
    case PgKind::Bool:
      growing->addBoxed(QVariant(val[0] == 't'));
      return;
    case PgKind::Blob: {
      size_t bytes = 0;
      unsigned char* data = PQunescapeBytea(reinterpret_cast<const unsigned char*>(val), &bytes);
      growing->addBlob(reinterpret_cast<const char*>(data), bytes);
      PQfreemem(data);
      return;
    }
  }
}

void RowStore::readUpTo(size_t count) {
  if (!reading) return;
  const size_t before = raw->count();
  try {
    bool ended = false;
    while (growing->count() < count) {
      if (!nextRow()) {
        ended = true;
        break;
      }
    }
    if (ended) endReading();
  } catch (const DbError& e) {
    failure = std::make_shared<DbError>(e);
    endReading();
    rowsCame(before);
    throw;
  }
  rowsCame(before);
}

void RowStore::rowsCame(size_t before) {
  const size_t now = raw->count();
  if (now <= before) return;
  rows.resize(now);
  for (size_t i = before; i < now; ++i) rows[i].id = kFirstId + qint64(i);
  nextId = kFirstId + qint64(now);
  const QList<Cursor*> list = cursors;
  for (Cursor* c : list) c->rowsRead(int(before), int(now));
}

void RowStore::readWhenIdle() {
  if (!reading || !QCoreApplication::instance()) return;
  if (!idle) idle = std::make_unique<QObject>();
  QTimer::singleShot(0, idle.get(), [this] {
    try {
      readUpTo(raw->count() + kIdleRows);
    } catch (const DbError&) {
      return;  // kept in `failure`, for the recordset's next read
    }
    readWhenIdle();
  });
}

struct Recordset::Impl : Cursor {
  explicit Impl(Recordset* q) : Cursor(q) {}
};

Recordset::Recordset() : d(std::make_unique<Impl>(this)) {}
Recordset::~Recordset() = default;

Recordset::Ptr Recordset::create() { return Ptr(new Recordset()); }

void Recordset::Open(const QString& source, const Connection::Ptr& connection, int cursorType,
                     int lockType, const QVariantList& params) {
  d->open(source, connection, cursorType, lockType, params);
}

void Recordset::Open(const QString& source, const QString& connectionString, int cursorType,
                     int lockType, const QVariantList& params) {
  d->open(source, Connection::pooled(connectionString), cursorType, lockType, params);
}

void Recordset::appendField(const QString& name, FieldType type, int size) {
  if (d->store)
    throw DbError(DbErrorKind::Other, kErrOpen,
                  QStringLiteral("Operation is not allowed when the object is open."), kSource);
  FieldMeta f;
  f.name = name;
  f.baseColumn = name;
  f.type = type;
  f.size = size;
  d->declaredFields.append(f);
}

void Recordset::Open() { d->openInMemory(); }
void Recordset::Close() { d->close(); }
int Recordset::State() const { return d->store ? adStateOpen : adStateClosed; }

bool Recordset::bof() const { return d->bof(); }
bool Recordset::eof() const { return d->eof(); }
void Recordset::MoveFirst() { d->moveFirst(); }
void Recordset::MoveLast() { d->moveLast(); }
void Recordset::MoveNext() { d->moveNext(); }
void Recordset::MovePrevious() { d->movePrevious(); }
void Recordset::Move(long numRecords, const QVariant& start) { d->move(numRecords, start); }

long Recordset::RecordCount() const {
  d->requireOpen();
  d->complete();
  return d->size();
}
long Recordset::AbsolutePosition() const { return d->absolutePosition(); }
void Recordset::setAbsolutePosition(long position) { d->setAbsolutePosition(position); }
QVariant Recordset::Bookmark() const { return d->bookmark(); }
void Recordset::setBookmark(const QVariant& bookmark) { d->setBookmark(bookmark); }

int Recordset::CompareBookmarks(const QVariant& a, const QVariant& b) const {
  d->requireOpen();
  const int pa = d->posOfBookmark(a), pb = d->posOfBookmark(b);
  return pa < pb ? -1 : (pa > pb ? 1 : 0);
}

QStringList Recordset::fieldNames() const {
  QStringList names;
  if (!d->store) return names;
  for (const FieldMeta& f : d->meta().fields) names.append(f.name);
  return names;
}

void Recordset::AddNew() { d->addNew(); }
void Recordset::Update() { d->update(); }
void Recordset::CancelUpdate() { d->cancelUpdate(); }
void Recordset::Delete() { d->deleteRow(); }
int Recordset::EditMode() const {
  d->requireOpen();
  return d->editMode;
}

std::shared_ptr<LockOwner> Recordset::lockOwner() const { return d->lockOwner; }
void Recordset::setLockOwner(std::shared_ptr<LockOwner> owner) { d->lockOwner = std::move(owner); }
LockKey Recordset::recordKey() const { return d->recordKey(); }
void Recordset::setWriteGuard(WriteGuard guard) { writeGuardSlot() = std::move(guard); }

bool Recordset::isUpdatable() const {
  if (!d->store || d->lockType == adLockReadOnly) return false;
  return !d->store->conn || d->meta().readOnlyWhy.isEmpty();
}

QString Recordset::updateTable() const {
  if (!d->store || !d->store->conn || !isUpdatable()) return QString();
  return d->meta().table;
}

QStringList Recordset::keyFields() const { return d->store ? d->meta().keyNames : QStringList(); }

QString Recordset::notUpdatableReason() const {
  if (!d->store) return QStringLiteral("the recordset is closed");
  if (d->lockType == adLockReadOnly) return QStringLiteral("the recordset was opened read-only");
  return d->store->conn ? d->meta().readOnlyWhy : QString();
}

void Recordset::Requery() { d->requery(); }
void Recordset::Resync() { d->resync(); }

void Recordset::Find(const QString& criteria, long skipRecords, int direction,
                     const QVariant& start) {
  d->find(criteria, skipRecords, direction, start);
}

QString Recordset::Filter() const { return d->filter.text(); }
void Recordset::setFilter(const QString& criteria) { d->setFilter(criteria); }
QString Recordset::Sort() const { return d->sortText; }
void Recordset::setSort(const QString& sort) { d->setSort(sort); }

QString Recordset::Source() const { return d->source; }
QVariantList Recordset::parameters() const { return d->params; }
Connection::Ptr Recordset::ActiveConnection() const {
  return d->store ? d->store->conn : Connection::Ptr();
}
int Recordset::CursorType() const { return d->cursorType; }
int Recordset::LockType() const { return d->lockType; }

Recordset::Ptr Recordset::Clone() {
  d->requireOpen();
  Ptr c = create();
  Cursor& o = *c->d;
  o.source = d->source;
  o.params = d->params;
  o.cursorType = d->cursorType;
  o.lockType = d->lockType;
  o.declaredFields = d->declaredFields;
  o.lockOwner = d->lockOwner;
  o.attach(d->store);
  o.rebuildView();
  o.pos = 0;
  return c;
}

Recordset::Ptr Recordset::disconnectedCopy() const {
  d->requireOpen();
  d->complete();
  auto st = std::make_shared<RowStore>();
  const RowStore& src = *d->store;
  st->meta = src.meta;
  st->rows = src.rows;
  st->raw = src.raw;
  for (Row& r : st->rows)
    if (r.state == RowState::Pending) r.state = RowState::Dead;
  st->identityIds = src.identityIds;
  st->idIndex = src.idIndex;
  st->nextId = src.nextId;
  Ptr c = create();
  Cursor& o = *c->d;
  o.source = d->source;
  o.params = d->params;
  o.cursorType = d->cursorType;
  o.lockType = d->lockType == adLockReadOnly ? adLockReadOnly : adLockBatchOptimistic;
  o.declaredFields = d->declaredFields;
  o.filter = d->filter;
  o.sortKeys = d->sortKeys;
  o.sortText = d->sortText;
  o.attach(std::move(st));
  o.view = d->view;
  if (d->editMode == adEditAdd && !o.view.isEmpty()) o.view.removeLast();
  o.pos = std::clamp(d->pos, -1, int(o.view.size()));
  o.hole = d->hole;
  if (o.view.isEmpty()) o.pos = 0;
  return c;
}

void Recordset::disconnect() {
  d->requireOpen();
  d->complete();
  d->store->dropStatements();
  d->store->conn.reset();
}

bool Recordset::isDisconnected() const { return d->store && !d->store->conn; }

int Recordset::visibleRowCount() const {
  d->complete();
  return d->store ? d->size() : 0;
}
int Recordset::readRowCount() const { return d->store ? d->size() : 0; }
bool Recordset::hasUnreadRows() const { return d->store && d->store->more(); }
void Recordset::readMoreRows() {
  if (d->store) d->ensure(d->size());
}
QVariant Recordset::valueAt(int visibleRow, int column) const {
  return d->valueAt(visibleRow, column);
}
int Recordset::currentVisibleRow() const { return d->onRow() ? d->pos : -1; }
void Recordset::moveToVisibleRow(int visibleRow) {
  d->requireOpen();
  if (d->onRow() && visibleRow == d->pos) return;
  d->setAbsolutePosition(visibleRow + 1);
}

bool Recordset::isFieldWritable(int column) const {
  if (!isUpdatable() || column < 0 || column >= d->meta().fields.size()) return false;
  return !d->store->conn || !d->meta().fields[column].baseColumn.isEmpty();
}

// ---------------------------------------------------------------------------------------

QString Field::Name() const {
  rs_->d->requireOpen();
  return rs_->d->meta().fields[col_].name;
}
QVariant Field::Value() const { return rs_->d->value(col_); }
void Field::setValue(const QVariant& v) { rs_->d->setValue(col_, v); }
QVariant Field::OriginalValue() const { return rs_->d->originalValue(col_); }
FieldType Field::Type() const {
  rs_->d->requireOpen();
  return rs_->d->meta().fields[col_].type;
}
int Field::DefinedSize() const {
  rs_->d->requireOpen();
  return rs_->d->meta().fields[col_].size;
}

int Fields::Count() const { return rs_->d->store ? int(rs_->d->meta().fields.size()) : 0; }

Field Fields::operator[](int index) const {
  rs_->d->requireOpen();
  if (index < 0 || index >= rs_->d->meta().fields.size())
    throw DbError::itemNotFound(QString::number(index), kSource);
  return Field(rs_, index);
}

Field Fields::operator[](const QString& name) const {
  rs_->d->requireOpen();
  const int i = rs_->d->meta().indexOf(name);
  if (i < 0) throw DbError::itemNotFound(name, kSource);
  return Field(rs_, i);
}

Field Fields::operator[](const char* name) const {
  rs_->d->requireOpen();
  const int i = rs_->d->meta().indexOf(name);
  if (i < 0) throw DbError::itemNotFound(QString::fromUtf8(name), kSource);
  return Field(rs_, i);
}

int Fields::indexOf(const QString& name) const {
  return rs_->d->store ? rs_->d->meta().indexOf(name) : -1;
}

}  // namespace platform::db
