#pragma once
// What a recordset knows about the statement it was opened with: its fields, found by name
// without regard to case, and how its rows are written back (the one table, its key, the
// columns). Internal to the database layer.

#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "platform/db/connection.h"
#include "platform/db/recordset.h"

namespace platform::db::detail {

// Case-insensitive name hashing without building folded copies (field names are looked up
// on every field access, mostly with ASCII names).
inline char16_t foldChar(char16_t c) {
  if (c < 128) return (c >= 'A' && c <= 'Z') ? char16_t(c + 32) : c;
  return QChar(c).toCaseFolded().unicode();
}
inline quint32 mixName(quint32 h, char16_t c) { return (h ^ foldChar(c)) * 16777619u; }
inline quint32 hashName(QStringView s) {
  quint32 h = 2166136261u;
  for (QChar c : s) h = mixName(h, c.unicode());
  return h;
}
inline bool sameName(const QString& a, QStringView b) {
  const qsizetype n = a.size();
  if (n != b.size()) return false;
  const QChar* p = a.constData();
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t x = p[i].unicode(), y = b[i].unicode();
    if (x != y && foldChar(x) != foldChar(y)) return false;
  }
  return true;
}
inline bool sameName(const QString& a, QLatin1StringView b) {
  const qsizetype n = a.size();
  if (n != b.size()) return false;
  const QChar* p = a.constData();
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t x = p[i].unicode(), y = char16_t(uchar(b.data()[i]));
    if (x != y && foldChar(x) != foldChar(y)) return false;
  }
  return true;
}

struct FieldMeta {
  QString name;        // as the recordset shows it
  QString baseColumn;  // the table column written back; empty when the field is not writable
  QString sqlColumn;   // that column quoted as the database spells it
  FieldType type = FieldType::Unknown;
  int size = 0;
  bool identity = false;     // declared as the key the database assigns
  bool nullDefault = false;  // declared without a default: a new row has Null there
};

// A column name in double quotes, as the database spells it.
QString quoteIdent(const QString& name);

// What every recordset over one statement shares: fields and how rows are written back.
struct Meta {
  QVector<FieldMeta> fields;
  QString table;         // as written in SQL ("tbX", "CATALOG.tbX"); empty when read-only
  QString catalog;       // the catalog named before the table, if any
  QString bareTable;     // the table without its catalog
  QVector<int> keyCols;  // fields of the key
  QStringList keyNames;  // their names
  QString readOnlyWhy;   // empty when rows can be written back
  QString returning;     // the writable columns, in field order (Resync)
  QVector<int> returningCols;
  // How many fields the recordset shows: the key carried for writing back comes after them
  // and is found neither by name nor by position. -1: every field.
  int visible = -1;
  // Every field is a column of the table's declaration, found without asking the database:
  // the analysis depends on the statement and the declarations only.
  bool fromDeclaration = false;
  int visibleCount() const { return visible < 0 ? int(fields.size()) : visible; }

  template <typename View>
  int indexOf(View name) const {
    return find(hashName(name), name);
  }
  template <typename View>
  int find(quint32 h, View name) const {
    if (slots_.isEmpty()) return -1;
    for (quint32 i = h & mask_;; i = (i + 1) & mask_) {
      const Slot& s = slots_[i];
      if (s.index < 0) return -1;
      if (s.hash == h && sameName(fields[s.index].name, name))
        return s.index < visibleCount() ? s.index : -1;
    }
  }
  int indexOf(const QString& name) const { return indexOf(QStringView(name)); }
  int indexOf(const char* name) const {
    // One pass for the length and the hash; names beyond ASCII take the UTF-8 way.
    quint32 h = 2166136261u;
    const char* p = name;
    for (; *p; ++p) {
      if (uchar(*p) >= 128) return indexOf(QString::fromUtf8(name));
      h = mixName(h, char16_t(uchar(*p)));
    }
    return find(h, QLatin1StringView(name, p - name));
  }
  void addField(FieldMeta f) {
    const bool known = indexOf(f.name) >= 0;  // the first of equal names is found
    fields.append(std::move(f));
    if (known) return;
    // The table grows by doubling, so that a table of a few hundred fields is not hashed
    // again for each of them; in between the new field takes its slot as a rehash would.
    if (quint32(fields.size()) * 2 > quint32(slots_.size()))
      rehash();
    else
      place(int(fields.size()) - 1);
  }

 private:
  struct Slot {
    quint32 hash = 0;
    int index = -1;
  };
  QVector<Slot> slots_;
  quint32 mask_ = 0;

  void rehash() {
    quint32 size = 8;
    while (size < quint32(fields.size()) * 2) size *= 2;
    slots_.fill(Slot(), size);
    mask_ = size - 1;
    for (int k = 0; k < fields.size(); ++k) place(k);
  }
  // Field `k` into the first free slot of its probe, unless an earlier field of the same name
  // is there (the first of equal names is found).
  void place(int k) {
    const quint32 h = hashName(QStringView(fields[k].name));
    quint32 i = h & mask_;
    bool dup = false;
    while (slots_[i].index >= 0) {
      if (slots_[i].hash == h &&
          sameName(fields[slots_[i].index].name, QStringView(fields[k].name)))
        dup = true;
      i = (i + 1) & mask_;
    }
    if (!dup) slots_[i] = Slot{h, k};
  }
};

enum class RowState : quint8 { Live, Pending, Dead };

// A row of a recordset. The values of a row as it was read stay in the recordset's RawRows
// (v is empty); a row that is written to, or made by AddNew, holds its values in v.
struct Row {
  QVector<QVariant> v;
  qint64 id = 0;
  RowState state = RowState::Live;
};

// One value as the statement gave it, made into a QVariant only when it is read: numbers in
// place, texts and blobs as bytes in the RawRows' blocks.
struct Cell {
  enum Kind : quint8 {
    Null,    // size: the QVariant's type id
    Int,     // i, as qlonglong
    Int32,   // i, as int
    Float,   // d
    Latin1,  // p, size bytes, all below 0x80 (the same as UTF-8)
    Utf16,   // p, size QChars
    Blob,    // p, size bytes
    Boxed,   // size: index in RawRows::boxed (a value made by QtSql)
    UInt,    // i, as qulonglong
    Utf8     // p, size bytes of UTF-8
  };
  Kind kind = Null;
  quint32 size = 0;
  union {
    qint64 i = 0;
    double d;
    const char* p;
  };
};

// Memory for the rows of recordsets, in blocks of 32 KB. Blocks of closed recordsets are
// kept (up to 64 MB) and handed out again: the allocator would give that much memory back
// to the system when it is freed, and the next recordset would fault every page of it in
// again, which costs more than reading the rows (and makes reading times jump between two
// levels, as the allocator happens to keep or return the memory).
namespace blockpool {
constexpr size_t kBytes = 32768;
void* take();
void give(void* block);
}  // namespace blockpool

// A sequence of T that grows in pooled blocks that never move: no copies as it grows.
template <typename T>
class Blocks {
 public:
  static constexpr size_t kPer = blockpool::kBytes / sizeof(T);
  static_assert(kPer > 0 && alignof(T) <= 16);
  Blocks() = default;
  Blocks(const Blocks&) = delete;
  Blocks& operator=(const Blocks&) = delete;
  ~Blocks() {
    for (size_t i = 0; i < size_; ++i) at(i).~T();
    for (T* b : blocks_) blockpool::give(b);
  }
  size_t size() const { return size_; }
  T& add() {
    if (size_ % kPer == 0) blocks_.push_back(static_cast<T*>(blockpool::take()));
    T* slot = blocks_.back() + size_++ % kPer;
    return *new (slot) T();
  }
  const T& operator[](size_t i) const { return blocks_[i / kPer][i % kPer]; }

 private:
  T& at(size_t i) { return blocks_[i / kPer][i % kPer]; }
  std::vector<T*> blocks_;
  size_t size_ = 0;
};

// The rows read by one statement, in one flat table of cells (no container per row), never
// changed once read: a recordset, its clones and its disconnected copies share it.
class RawRows {
 public:
  explicit RawRows(int columns) : columns_(columns) {}
  RawRows(const RawRows&) = delete;
  RawRows& operator=(const RawRows&) = delete;

  int columns() const { return columns_; }
  size_t count() const { return columns_ > 0 ? cells_.size() / size_t(columns_) : rows_; }

  QVariant value(size_t row, int col) const {
    const Cell& c = cells_[row * size_t(columns_) + size_t(col)];
    switch (c.kind) {
      case Cell::Null:
        return QVariant(QMetaType(int(c.size)));
      case Cell::Int:
        return QVariant(qlonglong(c.i));
      case Cell::Int32:
        return QVariant(int(c.i));
      case Cell::Float:
        return QVariant(c.d);
      case Cell::Latin1:
        return QString::fromLatin1(c.p, qsizetype(c.size));
      case Cell::Utf16:
        return QString(reinterpret_cast<const QChar*>(c.p), qsizetype(c.size));
      case Cell::Blob:
        return QByteArray(c.p, qsizetype(c.size));
      case Cell::Boxed:
        return boxed_[c.size];
      case Cell::UInt:
        return QVariant(qulonglong(c.i));
      case Cell::Utf8:
        return QString::fromUtf8(c.p, qsizetype(c.size));
    }
    return QVariant();
  }
  // The type id of the value without making it (0 for a null of no type).
  int typeId(size_t row, int col) const {
    const Cell& c = cells_[row * size_t(columns_) + size_t(col)];
    switch (c.kind) {
      case Cell::Null:
        return 0;
      case Cell::Int:
        return QMetaType::LongLong;
      case Cell::Int32:
        return QMetaType::Int;
      case Cell::Float:
        return QMetaType::Double;
      case Cell::Latin1:
      case Cell::Utf16:
      case Cell::Utf8:
        return QMetaType::QString;
      case Cell::UInt:
        return QMetaType::ULongLong;
      case Cell::Blob:
        return QMetaType::QByteArray;
      case Cell::Boxed:
        return boxed_[c.size].isNull() ? 0 : boxed_[c.size].typeId();
    }
    return 0;
  }

  // Appending, column by column; a row with no columns is counted by addEmptyRow.
  void addNull(int typeId) { push(Cell::Null, quint32(typeId)); }
  void addInt(qint64 v) { push(Cell::Int, 0).i = v; }
  void addInt32(int v) { push(Cell::Int32, 0).i = v; }
  void addFloat(double v) { push(Cell::Float, 0).d = v; }
  void addLatin1(const char* p, size_t bytes) {
    push(Cell::Latin1, quint32(bytes)).p = keep(p, bytes);
  }
  void addUtf16(const QChar* p, size_t chars) {
    push(Cell::Utf16, quint32(chars)).p = keep(p, chars * sizeof(QChar));
  }
  void addBlob(const char* p, size_t bytes) { push(Cell::Blob, quint32(bytes)).p = keep(p, bytes); }
  void addUInt(quint64 v) { push(Cell::UInt, 0).i = qint64(v); }
  void addUtf8(const char* p, size_t bytes) { push(Cell::Utf8, quint32(bytes)).p = keep(p, bytes); }
  void addBoxed(QVariant v) {
    push(Cell::Boxed, quint32(boxed_.size()));
    boxed_.add() = std::move(v);
  }
  void addEmptyRow() { ++rows_; }

 private:
  Cell& push(Cell::Kind kind, quint32 size) {
    Cell& c = cells_.add();
    c.kind = kind;
    c.size = size;
    return c;
  }
  // Copies bytes into the blocks; a block is never moved, so the cells' pointers stay valid.
  const char* keep(const void* data, size_t bytes) {
    static const char empty[8] = {};
    if (bytes == 0) return empty;  // an empty text, not a null one
    if (bytes > left_) {
      if (bytes > blockpool::kBytes) {
        // A text longer than a block gets memory of its own.
        large_.push_back(std::unique_ptr<char[]>(new char[bytes]));
        std::memcpy(large_.back().get(), data, bytes);
        return large_.back().get();
      }
      text_.push_back(std::unique_ptr<char, Give>(static_cast<char*>(blockpool::take())));
      free_ = text_.back().get();
      left_ = blockpool::kBytes;
    }
    char* at = free_;
    std::memcpy(at, data, bytes);
    // Keep UTF-16 texts aligned for QChar.
    const size_t used = (bytes + 7) & ~size_t(7);
    free_ += std::min(used, left_);
    left_ -= std::min(used, left_);
    return at;
  }

  struct Give {
    void operator()(char* b) const { blockpool::give(b); }
  };
  int columns_;
  size_t rows_ = 0;  // rows counted without columns
  Blocks<Cell> cells_;
  Blocks<QVariant> boxed_;
  std::vector<std::unique_ptr<char, Give>> text_;
  std::vector<std::unique_ptr<char[]>> large_;
  char* free_ = nullptr;
  size_t left_ = 0;
};

struct ColumnInfo {
  QString name;
  QString raw;  // as the database spells it
  QString typeName;
  FieldType type = FieldType::Unknown;
  bool key = false;
};

// The columns of a table and its primary key as the database knows them; empty when the
// table is unknown.
QVector<ColumnInfo> introspect(Connection& conn, const QString& catalog, const QString& bare);

// The declared types of a running SQLite statement's result columns, as the tables spell
// them ("TEXT", "INTEGER" ...); empty for a column that is an expression, and an empty list
// for another backend or a statement that is not running.
QStringList sqliteDeclaredTypes(const QSqlQuery& q);

// Fields of a statement's result and whether (and how) its rows can be written back.
// `declaredTypes` are the SQLite declared types (sqliteDeclaredTypes); `rows` are the rows read,
// used where SQLite reports no column type; `typesPending` (when given) tells whether a
// field's type waits for a row with a value there.
// The declared key of the one table a statement reads when its select list names plain
// columns of that table and not its key (its rows are writable once the statement carries
// the key); empty otherwise.
QStringList keyToCarry(const QString& sql, Connection& conn);

std::shared_ptr<Meta> analyse(const QString& sql, const QSqlRecord& rec, Connection& conn,
                              const QStringList& declaredTypes, const RawRows& rows,
                              bool* typesPending);

}  // namespace platform::db::detail
