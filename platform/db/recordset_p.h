#pragma once
// The recordset's insides, shared by its source files: the rows of an opened statement
// (RowStore, shared by a recordset and its clones) and one recordset's position, edit and
// view over them (Cursor). The rows are read in recordset_rows.cpp, moves, bookmarks and views
// are in recordset_cursor.cpp, writes in recordset_write.cpp, the open and the public
// interface in recordset.cpp. Internal to the database layer.

#include <libpq-fe.h>
#include <sqlite3.h>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <vector>

#include "platform/db/connection.h"
#include "platform/db/criteria.h"
#include "platform/db/dberror.h"
#include "platform/db/locks.h"
#include "platform/db/recordset.h"
#include "platform/db/recordsetmeta.h"

namespace platform::db::detail {

inline const QString kRecordsetSource = QStringLiteral("Recordset");

// Bookmarks are row ids from here on, so that the small numbers stay free for the
// adBookmarkCurrent / adBookmarkFirst / adBookmarkLast constants.
constexpr qint64 kFirstId = 16;

// Rows read at the open (a grid's first page and more), per chunk past the rows read, and per
// turn of the idle event loop.
constexpr size_t kFirstRows = 128;
constexpr size_t kChunkRows = 4096;
constexpr size_t kIdleRows = 2048;

[[noreturn]] inline void throwClosed() {
  throw DbError(DbErrorKind::Other, err::ObjectClosed,
                QStringLiteral("Operation is not allowed when the object is closed."),
                kRecordsetSource);
}

[[noreturn]] inline void throwInvalidBookmark() {
  throw DbError(DbErrorKind::Other, err::InvalidBookmark,
                QStringLiteral("The bookmark is invalid."), kRecordsetSource);
}

[[noreturn]] inline void throwNoCurrent() { throw DbError::recordGone(kRecordsetSource); }

// The write guard every recordset asks (Recordset::setWriteGuard).
Recordset::WriteGuard& writeGuardSlot();

// How a PostgreSQL column's text becomes the value QPSQL makes of it.
enum class PgKind : quint8 { Text, Int32, Int64, Float, Bool, Blob };

class Cursor;

// What a save changed in the recordset, to put back when the transaction it was written in is
// rolled back.
struct SavedEdit {
  int idx = -1;              // the row's store index
  QVector<QVariant> values;  // the row's own values before the save (none: as read)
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
  bool checked = false;   // the WHERE also checks a record lock (the guard's advisory key)
};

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
  std::unique_ptr<QSqlQuery> checkedDel;  // the delete that also checks a record lock
  QString checkedDelSql;
  std::unique_ptr<QSqlQuery> refresh;  // a row of the statement by key (RefreshRows)
  QString refreshSql;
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
  QVariantList readParams;  // the values bound to the statement
  // SQLite: the statement's number of rows, counted in its own snapshot while it is still read
  // (-1 until counted, or when it cannot be counted without reading the rows).
  qint64 total = -1;
  bool countTried = false;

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
  // The number of rows of the statement, read or not; -1 when only reading them tells.
  qint64 rowsOfStatement();
  bool nextRow();
  bool nextPgRow();
  void readingEndedForCursors();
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
    checkedDel.reset();
    refresh.reset();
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

// A recordset's own state over a row store: its position, the edit under way, its filter and
// sort. A clone has a cursor of its own over the same store.
// `sql` with `keys` added at the end of its select list; empty when it cannot take them.
QString withCarriedKey(const QString& sql, const QStringList& keys);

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
  // Statements a user typed are read through this connection (Connection::userStatements),
  // at every read; the rows are written back through the recordset's own connection.
  Connection::Ptr userReader;
  // While set, the last fields of the statement read are the key carried for writing back.
  int carriedKeyFields = 0;
  // Reads the rows of the statement: through userReader when there is one.
  std::shared_ptr<RowStore> readRows(const QString& sql, const QVariantList& values,
                                     const Connection::Ptr& conn, std::shared_ptr<const Meta> meta,
                                     bool whole);

  // Saves made in the connection's open transaction, undone when it is rolled back.
  std::vector<SavedEdit> undo;
  const Connection* undoConn = nullptr;  // whose transaction the list waits for

  criteria::Criteria filter;
  QVector<criteria::SortKey> sortKeys;
  QString sortText;

  QVector<int> inverse;  // store index -> view position, -1 when not visible
  bool inverseValid = false;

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
  bool holdsLocks() const { return lockOwner && !lockOwner->held().isEmpty(); }

  // The view and the values (recordset_cursor.cpp).
  bool bof() const;
  bool eof() const;
  void complete() const;
  void ensure(long p) const;
  void rowsRead(int first, int end);
  void readingEnded();
  void attach(std::shared_ptr<RowStore> s);
  void detach();
  int posOf(int idx);
  void appendToView(int idx);
  void removeFromView(int p);
  void rebuildView();
  criteria::ColumnOf columnOf() const;
  QVariant value(int col);
  QVariant originalValue(int col);

  // Moves and bookmarks (recordset_cursor.cpp).
  void beforeMove();
  void moved(int newPos, int reason);
  void moveFirst();
  void moveLast();
  void moveNext();
  void movePrevious();
  int startPosition(const QVariant& start, bool* fromHole, bool* isCurrent);
  void move(long n, const QVariant& start);
  long absolutePosition() const;
  void setAbsolutePosition(long p);
  int posOfBookmark(const QVariant& b);
  QVariant bookmark();
  void setBookmark(const QVariant& b);

  // Changes made through another recordset over the same rows (recordset_cursor.cpp).
  void otherAdded(int idx);
  void otherChanged(int idx);
  void otherDeleted(int idx);

  // Search and views (recordset_cursor.cpp).
  void find(const QString& text, long skip, int direction, const QVariant& start);
  void setFilter(const QString& text);
  void setSort(const QString& text);
  QVariant valueAt(int visibleRow, int column) const;

  // Edits, record locks and writes (recordset_write.cpp).
  void checkWritable(int col) const;
  void setValue(int col, const QVariant& v);
  LockKey keyOfRow(int idx) const;
  LockKey recordKey();
  Recordset::WriteCheck guardWrite();
  void addNew();
  Stmt& statement(std::vector<Stmt>& list, const std::function<QString(Stmt&)>& build,
                  bool checked = false);
  bool isRowIdAlias(const Meta& m, const QString& column);
  [[noreturn]] void failed(std::vector<Stmt>& list, Stmt& s);
  [[noreturn]] void failedWith(std::vector<Stmt>& list, Stmt& s, const DbError& e);
  void insertRow();
  void updateRow();
  QString keyWhere() const;
  void applyEdit(int idx);
  void update();
  SavedEdit savedEdit();
  void undoOnRollback(SavedEdit saved);
  void undoSave(RowStore* st, const SavedEdit& sv);
  void cancelUpdate();
  void dropPendingRow();
  void deleteRow();

  // Opening and reading again (recordset.cpp).
  static std::shared_ptr<RowStore> read(const QString& sql, const QVariantList& params,
                                        const Connection::Ptr& conn,
                                        std::shared_ptr<const Meta> meta, bool whole,
                                        int carriedKeyFields = 0);
  static void carryIds(RowStore& fresh, const RowStore& old);
  void open(const QString& src, const Connection::Ptr& conn, int cursor, int lock,
            const QVariantList& p);
  void openInMemory();
  void start(std::shared_ptr<RowStore> st, const QString& src, const QVariantList& p, int cursor,
             int lock);
  void close();
  void requery();
  void resync();
  bool refreshRows(const QVariantList& keys);
};

}  // namespace platform::db::detail
