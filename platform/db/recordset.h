#pragma once
// Recordsets with the behaviour the windows and procedures rely on: a current row with
// BOF/EOF, Move*, fields by case-insensitive name, Null values, AddNew/Update/CancelUpdate/
// Delete with EditMode, Requery, Find with criteria ("CODICE = 'X'", "NUMERO = 12",
// "NOME LIKE 'AB*'"), Bookmark, Clone, RecordCount, AbsolutePosition, Filter, Sort and
// disconnected copies.
//
// Membership is fixed when the recordset is opened: its rows are the result of the one
// statement it ran (one statement, one snapshot on both backends), read once and kept;
// Requery reads them again. The first rows are read at the open; the statement stays open
// for the rest, which is read as it is needed (a move past the rows read, RecordCount,
// MoveLast, Find, Filter, Sort, AddNew, a write), in chunks while the event loop is idle,
// and in full before anything else runs on the connection's session (or, on SQLite, before
// any statement over the same file): see PendingRead. A recordset over one table writes back
// through the table's declared key (schema registry, else the table's primary key); the key the
// database assigns is in the row right after Update of an AddNew. A recordset over a join, a
// grouping or a union is read-only: writes throw DbError NotUpdatable. Moving away from a row being
// edited saves it, as ADO does. Reading a field with no current row throws DbError RecordGone
// (3021).
//
// Record locks: every update or delete of an existing row asks the write guard (installed by
// the lock procedures) first, so a row another workstation or window holds is refused at once
// whatever path the write takes (Update, a save on a move, a grid edit). The locks taken for a
// recordset (its LockOwner) end when it closes or is destroyed; a pending edit of a recordset
// that holds locks is given up on Close, as the record was never released by saving.
//
// Writes made inside a transaction of the connection are final only with its commit: when it
// is rolled back instead (or its commit fails), the recordset is put back as before the save:
// the new row or the edit is pending again with the values typed, and a new row has no key.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/locks.h"

namespace platform::db {

enum CursorTypeEnum {
  adOpenForwardOnly = 0,
  adOpenKeyset = 1,
  adOpenDynamic = 2,
  adOpenStatic = 3
};
enum LockTypeEnum {
  adLockReadOnly = 1,
  adLockPessimistic = 2,
  adLockOptimistic = 3,
  adLockBatchOptimistic = 4
};
enum EditModeEnum { adEditNone = 0, adEditInProgress = 1, adEditAdd = 2, adEditDelete = 4 };
enum PositionEnum { adPosUnknown = -1, adPosBOF = -2, adPosEOF = -3 };
enum SearchDirectionEnum { adSearchForward = 1, adSearchBackward = -1 };
// Start of Move and Find besides a bookmark (bookmarks never take these values).
enum BookmarkEnum { adBookmarkCurrent = 0, adBookmarkFirst = 1, adBookmarkLast = 2 };
enum EventReasonEnum {
  adRsnAddNew = 1,
  adRsnDelete = 2,
  adRsnUpdate = 3,
  adRsnUndoUpdate = 4,
  adRsnUndoAddNew = 5,
  adRsnUndoDelete = 6,
  adRsnRequery = 7,
  adRsnResynch = 8,
  adRsnClose = 9,
  adRsnMove = 10,
  adRsnFirstChange = 11,
  adRsnMoveFirst = 12,
  adRsnMoveNext = 13,
  adRsnMovePrevious = 14,
  adRsnMoveLast = 15
};
// Kinds of a field, as far as callers need them.
enum class FieldType { Text, Integer, Double, Bool, Date, Blob, Unknown };

class Recordset;

// A field of the current row. Cheap to copy; valid while its recordset lives.
class Field {
 public:
  Field(Recordset* rs, int column) : rs_(rs), col_(column) {}
  QString Name() const;
  QVariant Value() const;            // Null = a null QVariant (isNull() true)
  void setValue(const QVariant& v);  // starts an edit of the current row
  Field& operator=(const QVariant& v) {
    setValue(v);
    return *this;
  }
  QVariant OriginalValue() const;  // the value as read (before pending edits)
  bool isNull() const { return Value().isNull(); }
  FieldType Type() const;
  int DefinedSize() const;  // declared text length, 0 when unknown
  int index() const { return col_; }
  QString toString() const { return Value().toString(); }
  qlonglong toLongLong() const { return Value().toLongLong(); }
  double toDouble() const { return Value().toDouble(); }
  operator QVariant() const { return Value(); }

 private:
  Recordset* rs_;
  int col_;
};

class Fields {
 public:
  explicit Fields(Recordset* rs) : rs_(rs) {}
  int Count() const;
  Field operator[](int index) const;            // throws ItemNotFound when out of range
  Field operator[](const QString& name) const;  // case-insensitive; throws ItemNotFound (3265)
  Field Item(const QString& name) const { return (*this)[name]; }
  // The same for names written as literals ("CODICE"), without building a QString.
  Field operator[](const char* name) const;
  Field Item(const char* name) const { return (*this)[name]; }
  int indexOf(const QString& name) const;  // -1 when absent
  bool contains(const QString& name) const { return indexOf(name) >= 0; }

 private:
  Recordset* rs_;
};

class Recordset : public QObject, public std::enable_shared_from_this<Recordset> {
  Q_OBJECT
 public:
  using Ptr = std::shared_ptr<Recordset>;
  static Ptr create();
  ~Recordset() override;

  // Opens a SELECT statement or a bare table name on a connection. Parameters bind to "?".
  void Open(const QString& source, const Connection::Ptr& connection, int cursorType = adOpenKeyset,
            int lockType = adLockOptimistic, const QVariantList& params = {});
  // Opens on a connection string (a pooled connection is used).
  void Open(const QString& source, const QString& connectionString, int cursorType = adOpenKeyset,
            int lockType = adLockOptimistic, const QVariantList& params = {});
  // A statement a user typed: its rows are read, at the open and at every re-read, through
  // `reader` (a connection with Connection::setUserStatements), and written back through the
  // recordset's own connection. Set before Open.
  void setUserReader(const Connection::Ptr& reader);
  Connection::Ptr userReader() const;
  // Disconnected recordset made in code: declare the fields, then call Open() without source.
  void appendField(const QString& name, FieldType type = FieldType::Text, int size = 0);
  void Open();
  void Close();
  int State() const;
  bool isOpen() const { return State() == adStateOpen; }

  // Position.
  bool bof() const;
  bool eof() const;
  void MoveFirst();
  void MoveLast();
  void MoveNext();
  void MovePrevious();
  void Move(long numRecords, const QVariant& start = QVariant());
  long RecordCount() const;  // rows visible through the filter
  // RecordCount when it is known without reading the statement's rest (every row read, or
  // SQLite counting the open statement in its own read); -1 when only reading would tell,
  // as on PostgreSQL while rows are still coming.
  long knownRecordCount() const;
  long AbsolutePosition() const;  // 1-based; adPosBOF / adPosEOF / adPosUnknown
  void setAbsolutePosition(long position);
  QVariant Bookmark() const;
  void setBookmark(const QVariant& bookmark);  // throws DbError InvalidBookmark when unknown
  // Compares two bookmarks' positions: -1, 0, 1.
  int CompareBookmarks(const QVariant& a, const QVariant& b) const;

  // Fields of the current row.
  Fields fields() { return Fields(this); }
  Field operator()(const QString& name) { return Fields(this)[name]; }
  Field field(const QString& name) { return Fields(this)[name]; }
  Field field(int index) { return Fields(this)[index]; }
  Field operator()(const char* name) { return Fields(this)[name]; }
  Field field(const char* name) { return Fields(this)[name]; }
  QStringList fieldNames() const;

  // Changes.
  void AddNew();
  void Update();
  void CancelUpdate();
  void Delete();
  int EditMode() const;
  bool isUpdatable() const;

  // The locks taken for this recordset (null when none were); a clone shares them.
  std::shared_ptr<LockOwner> lockOwner() const;
  void setLockOwner(std::shared_ptr<LockOwner> owner);
  // The lock key of the current record as read (a pending change of the key does not move
  // it): the catalog and table written back to and the key values. Throws DbError
  // NotUpdatable for a recordset that writes nothing back, RecordGone without a current row.
  LockKey recordKey() const;
  // Asked before an existing row is written back (update or delete through its key), with the
  // recordset on that row (recordKey() names it); it throws to refuse the write. Without one,
  // nothing is asked. A guard may leave its question to the write itself (PostgreSQL): with
  // `advisoryKey` set the statement writes the row only while no session holds that advisory
  // lock (its own condition takes the lock shared and gives it back at once), which saves the
  // round trip of a separate look-up. A write that so leaves its row unwritten calls `refused`,
  // which throws when somebody holds the lock; when it returns the row is written as usual.
  struct WriteCheck {
    std::optional<qint64> advisoryKey;
    std::function<void()> refused;
  };
  using WriteGuard = std::function<WriteCheck(Recordset& rs)>;
  static void setWriteGuard(WriteGuard guard);
  QString updateTable() const;  // the table written back to, empty when read-only
  QStringList keyFields() const;
  // Why writes are refused (empty when the recordset is updatable).
  QString notUpdatableReason() const;
  // Whether a field can be assigned (a column of the table written back, or any field of a
  // disconnected recordset).
  bool isFieldWritable(int column) const;

  // Reading again.
  void Requery();
  // Re-reads the current row from the database (throws RecordGone when it was deleted).
  void Resync();
  // Reads the rows of the given keys again through the recordset's statement: a row it lists
  // takes the database's values, a row of the statement it does not list yet is added after its
  // rows (as a row added through it would be), a row the statement no longer gives leaves it.
  // The position goes to the first row, as after Requery. For a caller that knows which rows it
  // wrote and where the statement's order puts them, so that it need not read every row again;
  // false (nothing done) when the recordset cannot be read so: read-only, disconnected, a typed
  // statement, a key of several columns or one carried after the fields.
  bool RefreshRows(const QVariantList& keys);

  // Search and views.
  void Find(const QString& criteria, long skipRecords = 0, int direction = adSearchForward,
            const QVariant& start = QVariant());
  QString Filter() const;
  void setFilter(const QString& criteria);  // empty text shows every row again
  QString Sort() const;
  void setSort(const QString& sort);  // "NAME [ASC|DESC], ..."; empty = reading order

  // The statement the recordset was opened with ("Source", "CommandText").
  QString Source() const;
  QVariantList parameters() const;
  Connection::Ptr ActiveConnection() const;
  int CursorType() const;
  int LockType() const;

  // Another recordset over the same rows with a position of its own; changes made through
  // either are seen by both.
  Ptr Clone();
  // A copy that no longer writes to the database (its edits stay in memory).
  Ptr disconnectedCopy() const;
  // Makes this recordset disconnected (ActiveConnection = Nothing).
  void disconnect();
  bool isDisconnected() const;

  // For models and grids: the rows as they are visible (after filter and sort).
  int visibleRowCount() const;                         // every row: the rest is read first
  QVariant valueAt(int visibleRow, int column) const;  // reads up to the row when needed
  // The visible rows read so far, and whether the statement has more; readMoreRows reads
  // the next chunk (rowsAppended tells the rows that came).
  int readRowCount() const;
  bool hasUnreadRows() const;
  void readMoreRows();
  int currentVisibleRow() const;  // -1 at BOF/EOF
  void moveToVisibleRow(int visibleRow);

 Q_SIGNALS:
  // Before a move leaves the current row (still current while the signal runs), ahead of the
  // save of its pending edit.
  void willMove();
  void moveComplete(int reason);
  void recordChangeComplete(int reason);
  void fieldChangeComplete(int column);
  // Row-set changes, for models: a full reset, or one visible row changed/added/removed.
  void rowsReset();
  void rowChanged(int visibleRow);
  void rowInserted(int visibleRow);
  void rowRemoved(int visibleRow);
  // Rows read from the statement after the open, added at the end of the visible rows.
  void rowsAppended(int firstVisibleRow, int lastVisibleRow);
  // The statement's last row was read (or its reading failed): RecordCount is now known.
  void readingEnded();

 private:
  Recordset();
  friend class Field;
  friend class Fields;
  struct Impl;
  std::unique_ptr<Impl> d;
};

}  // namespace platform::db
