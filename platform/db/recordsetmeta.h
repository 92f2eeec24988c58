#pragma once
// What a recordset knows about the statement it was opened with: its fields, found by name
// without regard to case, and how its rows are written back (the one table, its key, the
// columns). Internal to the database layer.

#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>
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
      if (s.hash == h && sameName(fields[s.index].name, name)) return s.index;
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
    if (!known) rehash();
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
    for (int k = 0; k < fields.size(); ++k) {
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
  }
};

enum class RowState : quint8 { Live, Pending, Dead };

struct Row {
  QVector<QVariant> v;
  qint64 id = 0;
  RowState state = RowState::Live;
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

// Fields of a statement's result and whether (and how) its rows can be written back. `rows`
// are the rows read, used where SQLite reports no column type.
std::shared_ptr<Meta> analyse(const QString& sql, const QSqlRecord& rec, Connection& conn,
                              const std::vector<Row>& rows);

}  // namespace platform::db::detail
