/*
 * Works out what each field of an opened statement's result is and whether its rows can be written
 * back to a single table. The SQL is split into tokens to find that table, then result fields are
 * matched by name to the declared columns, and the database is asked about the table only when the
 * declaration leaves a field or the key open. Failing to find a writable table is not an error:
 * the fields are still returned, with the reason in readOnlyWhy. The same statement analysis
 * serves the check for a declared key missing from the select list. Separate from all this, a
 * mutex-guarded stock of fixed-size memory blocks backs the row storage.
 */
#include "platform/db/recordsetmeta.h"

#include <QHash>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <mutex>
#include <new>

#include "platform/db/schema.h"
#include "platform/db/sql.h"

namespace platform::db::detail {

// Doubles embedded quotes before wrapping, so a"b becomes "a""b" and the name cannot end its own
// quoting early.
QString quoteIdent(const QString& name) {
  QString n = name;
  n.replace(QLatin1Char('"'), QLatin1String("\"\""));
  return QLatin1Char('"') + n + QLatin1Char('"');
}

namespace {

FieldType fromColType(schema::ColType t) {
  switch (t) {
    case schema::ColType::Text:
    case schema::ColType::Memo:
      return FieldType::Text;
    case schema::ColType::Integer:
    case schema::ColType::BigInt:
    case schema::ColType::Identity:
      return FieldType::Integer;
    case schema::ColType::Double:
      return FieldType::Double;
    case schema::ColType::Blob:
      return FieldType::Blob;
  }
  return FieldType::Unknown;
}

// Takes ids both from the driver's field description and from RawRows::typeId; an id with no case
// here, such as 0, comes out as Unknown.
FieldType fromMetaType(int id) {
  switch (id) {
    case QMetaType::QString:
    case QMetaType::QChar:
      return FieldType::Text;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
      return FieldType::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
      return FieldType::Double;
    case QMetaType::Bool:
      return FieldType::Bool;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime:
      return FieldType::Date;
    case QMetaType::QByteArray:
      return FieldType::Blob;
    default:
      return FieldType::Unknown;
  }
}

// Column types as a database reports them (SQLite declared types, PostgreSQL format_type).
FieldType fromTypeName(const QString& typeName) {
  // The first matching test wins, so the order of the tests is part of the result. Substring and
  // prefix tests let lengths and long spellings through: "character varying(20)" matches CHAR,
  // "numeric(10,2)" matches NUMERIC, "timestamp without time zone" matches TIME. An empty name, as
  // an expression has, ends as Unknown.
  const QString t = typeName.toUpper();
  if (t.contains(QLatin1String("INT")) || t == QLatin1String("SERIAL") ||
      t == QLatin1String("BIGSERIAL"))
    return FieldType::Integer;
  if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("TEXT")) ||
      t.contains(QLatin1String("CLOB")) || t == QLatin1String("CITEXT"))
    return FieldType::Text;
  if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) ||
      t.contains(QLatin1String("DOUB")) || t.startsWith(QLatin1String("NUMERIC")) ||
      t.startsWith(QLatin1String("DECIMAL")))
    return FieldType::Double;
  if (t.contains(QLatin1String("BLOB")) || t == QLatin1String("BYTEA")) return FieldType::Blob;
  if (t.startsWith(QLatin1String("BOOL"))) return FieldType::Bool;
  if (t.startsWith(QLatin1String("DATE")) || t.startsWith(QLatin1String("TIME")))
    return FieldType::Date;
  return FieldType::Unknown;
}

// ---------------------------------------------------------------------------------------
// Which table a statement reads, when it reads exactly one.

struct SingleTable {
  QString why;    // empty when the statement reads one table
  QString table;  // as it is to be written in SQL
  // For CATALOG.tbX this is CATALOG; empty when the name has no dot.
  QString catalog;
  // The last part of the dotted name, the one looked up in the schema declarations.
  QString bare;
};

struct SqlToken {
  QString text;  // words upper-cased for keywords are compared case-insensitively
  bool word = false;
  // Number of parentheses open around the token. A parenthesis itself carries the depth outside
  // it, so in "(SELECT 1)" both parentheses have depth 0 and the words between them depth 1.
  int depth = 0;
};

// Splits SQL just finely enough to recognise clauses. Comments vanish and a string literal shrinks
// to one "'" token, so a FROM or a comma inside either cannot be taken for part of the statement.
QVector<SqlToken> tokenizeSql(const QString& s) {
  QVector<SqlToken> out;
  int depth = 0;
  qsizetype i = 0;
  const qsizetype n = s.size();
  while (i < n) {
    const QChar c = s[i];
    if (c.isSpace()) {
      ++i;
      continue;
    }
    if (c == QLatin1Char('-') && i + 1 < n && s[i + 1] == QLatin1Char('-')) {
      while (i < n && s[i] != QLatin1Char('\n')) ++i;
      continue;
    }
    if (c == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
      const qsizetype end = s.indexOf(QLatin1String("*/"), i + 2);
      i = end < 0 ? n : end + 2;
      continue;
    }
    if (c == QLatin1Char('\'')) {
      ++i;
      while (i < n) {
        if (s[i] == QLatin1Char('\'')) {
          // A doubled quote is a quote inside the literal: 'it''s' stays one token.
          if (i + 1 < n && s[i + 1] == QLatin1Char('\'')) {
            i += 2;
            continue;
          }
          break;
        }
        ++i;
      }
      // Steps over the closing quote. For an unclosed literal this moves i to n + 1, which still
      // ends the outer loop.
      ++i;
      out.append({QStringLiteral("'"), false, depth});
      continue;
    }
    if (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('"') ||
        c == QLatin1Char('[') || c == QLatin1Char('$')) {
      // A name, possibly with parts joined by dots and quoted parts.
      QString word;
      // Collects a whole dotted name into one token without its quotes or brackets: [CAT].[tbX]
      // and CAT."tbX" both give CAT.tbX. Numbers come out as words too.
      while (i < n) {
        const QChar d = s[i];
        if (d == QLatin1Char('"') || d == QLatin1Char('[')) {
          const QChar close = d == QLatin1Char('"') ? QLatin1Char('"') : QLatin1Char(']');
          const qsizetype end = s.indexOf(close, i + 1);
          // An unclosed quote or bracket takes everything up to the end of the text.
          const qsizetype stop = end < 0 ? n : end;
          word += s.mid(i + 1, stop - i - 1);
          i = stop + 1;
        } else if (d.isLetterOrNumber() || d == QLatin1Char('_') || d == QLatin1Char('$') ||
                   d == QLatin1Char('.')) {
          word += d;
          ++i;
        } else {
          break;
        }
      }
      out.append({word, true, depth});
      continue;
    }
    if (c == QLatin1Char('(')) {
      out.append({QStringLiteral("("), false, depth});
      ++depth;
      ++i;
      continue;
    }
    if (c == QLatin1Char(')')) {
      // A stray closing parenthesis must not push the depth below 0, or the top-level tests for
      // depth 0 would miss what follows.
      depth = std::max(0, depth - 1);
      out.append({QStringLiteral(")"), false, depth});
      ++i;
      continue;
    }
    out.append({QString(c), false, depth});
    ++i;
  }
  return out;
}

bool isKw(const SqlToken& t, const char* kw) {
  return t.word && t.text.compare(QLatin1String(kw), Qt::CaseInsensitive) == 0;
}

// Words that can follow a table name without being its alias: in "FROM t WHERE ..." the WHERE must
// not be taken for an alias of t.
bool isClauseWord(const SqlToken& t) {
  static const char* const words[] = {"WHERE",   "ORDER", "GROUP", "HAVING", "LIMIT",     "OFFSET",
                                      "JOIN",    "INNER", "LEFT",  "RIGHT",  "FULL",      "CROSS",
                                      "NATURAL", "OUTER", "ON",    "UNION",  "INTERSECT", "EXCEPT",
                                      "WINDOW",  "FETCH", "FOR",   "USING"};
  for (const char* w : words)
    if (isKw(t, w)) return true;
  return false;
}

// Looks only at tokens outside parentheses, so "SELECT a, (SELECT MAX(x) FROM u) FROM t" reads t
// alone. Callers must test why first: catalog and bare may already be filled when the name is then
// refused.
SingleTable analyseStatement(const QString& sql) {
  SingleTable st;
  const QVector<SqlToken> toks = tokenizeSql(sql);
  if (toks.isEmpty() || !isKw(toks[0], "SELECT")) {
    st.why = QStringLiteral("the statement is not a SELECT");
    return st;
  }
  int from = -1;
  for (int i = 0; i < toks.size(); ++i) {
    const SqlToken& t = toks[i];
    if (t.depth != 0) continue;
    if (isKw(t, "UNION") || isKw(t, "INTERSECT") || isKw(t, "EXCEPT")) {
      st.why = QStringLiteral("the recordset is over a union");
      return st;
    }
    // Only a DISTINCT of the select list itself counts; in COUNT(DISTINCT x) it sits at depth 1
    // and was skipped above.
    if (from < 0 && isKw(t, "DISTINCT")) {
      st.why = QStringLiteral("the recordset has distinct rows only");
      return st;
    }
    if (from < 0 && isKw(t, "FROM")) from = i;
  }
  if (from < 0 || from + 1 >= toks.size()) {
    st.why = QStringLiteral("the statement reads no table");
    return st;
  }
  int i = from + 1;
  // An opening parenthesis is not a word, which is how "FROM (SELECT ...)" is recognised.
  if (!toks[i].word || isClauseWord(toks[i])) {
    st.why = QStringLiteral("the recordset is over a subquery");
    return st;
  }
  const QString name = toks[i].text;
  ++i;
  if (i < toks.size() && isKw(toks[i], "AS")) ++i;
  if (i < toks.size() && toks[i].word && !isClauseWord(toks[i])) ++i;  // alias
  // A comma before the next clause lists more tables (commas of ORDER BY come later).
  bool inFromList = true;
  for (; i < toks.size(); ++i) {
    const SqlToken& t = toks[i];
    if (t.depth != 0) continue;
    if (inFromList && t.text == QLatin1String(",")) {
      st.why = QStringLiteral("the recordset is over several tables");
      return st;
    }
    // Tested whether or not the FROM list has ended: in "a LEFT JOIN b" the word LEFT has already
    // cleared inFromList when JOIN is reached.
    if (isKw(t, "JOIN")) {
      st.why = QStringLiteral("the recordset is over a join");
      return st;
    }
    if (isKw(t, "GROUP") || isKw(t, "HAVING")) {
      st.why = QStringLiteral("the recordset is grouped");
      return st;
    }
    if (isClauseWord(t)) inFromList = false;
  }
  const QStringList parts = name.split(QLatin1Char('.'));
  st.bare = parts.last();
  if (parts.size() > 1) st.catalog = parts.first();
  // The table name is later used in SQL as written, without quoting, so each part has to pass as
  // an identifier.
  for (const QString& p : parts) {
    if (!sql::isIdentifier(p)) {
      st.why = QStringLiteral("the table name %1 is not a plain name").arg(name);
      return st;
    }
  }
  st.table = name;
  return st;
}

}  // namespace

// Relies on declarations alone and does not ask the database for a key. Any doubt about the
// statement or its select list gives an empty list.
QStringList keyToCarry(const QString& sql, Connection& conn) {
  const SingleTable st = analyseStatement(sql);
  if (!st.why.isEmpty()) return {};
  const QString family =
      schema::familyOf(st.catalog.isEmpty() ? conn.DefaultDatabase() : st.catalog);
  const schema::TableDef* def = schema::find(st.bare, family);
  // The family narrows the search first; a table not declared there is looked up by its name
  // alone.
  if (!def) def = schema::find(st.bare);
  if (!def || def->key.isEmpty()) return {};
  // The select list: plain column names only ("a, b", "t.a"), none of them the key.
  const QVector<SqlToken> toks = tokenizeSql(sql);
  QStringList columns;
  bool expectName = true;
  // Starts after SELECT and alternates between a name and a comma. "a, b FROM" passes; "a AS x",
  // "a + 1" and "f(a)" are refused at the token after the first name, and "*" at once because it
  // is not a word.
  for (int i = 1; i < toks.size(); ++i) {
    const SqlToken& t = toks[i];
    if (isKw(t, "FROM")) break;
    if (expectName) {
      if (!t.word || isClauseWord(t) || isKw(t, "TOP") || isKw(t, "ALL")) return {};
      columns << t.text.section(QLatin1Char('.'), -1);
      expectName = false;
    } else if (t.text == QLatin1String(",")) {
      expectName = true;
    } else {
      return {};
    }
  }
  if (expectName || columns.isEmpty()) return {};
  // One key column in the list is enough to refuse. With the key (a, b) and the list "a, c" the
  // result is empty, not b.
  for (const QString& k : def->key)
    for (const QString& c : columns)
      if (c.compare(k, Qt::CaseInsensitive) == 0) return {};
  return def->key;
}

QVector<ColumnInfo> introspect(Connection& conn, const QString& catalog, const QString& bare) {
  QVector<ColumnInfo> cols;
  try {
    QSqlQuery q;
    if (conn.backend() == Backend::SQLite) {
      // Must come before the query, which names the catalog as an attached database.
      if (!catalog.isEmpty()) conn.ensureAttached(catalog);
      q = conn.exec(
          QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?, ?) ORDER BY cid"),
          {bare, catalog.isEmpty() ? QStringLiteral("main") : catalog});
    } else {
      // to_regclass gives null for an unknown table, so the query returns no rows instead of
      // failing. The left join keeps the columns of a table without a primary key, and COALESCE
      // turns their missing key flag into false. System columns (attnum below 1) and dropped ones
      // are filtered out.
      q = conn.exec(QStringLiteral("SELECT a.attname, format_type(a.atttypid, a.atttypmod), "
                                   "COALESCE(a.attnum = ANY(i.indkey), false) "
                                   "FROM pg_attribute a LEFT JOIN pg_index i "
                                   "ON i.indrelid = a.attrelid AND i.indisprimary "
                                   "WHERE a.attrelid = to_regclass(?) AND a.attnum > 0 "
                                   "AND NOT a.attisdropped ORDER BY a.attnum"),
                    {catalog.isEmpty() ? bare : catalog + QLatin1Char('.') + bare});
    }
    while (q.next()) {
      ColumnInfo c;
      c.name = q.value(0).toString();
      c.raw = c.name;
      if (conn.backend() == Backend::PostgreSQL) {
        // The name takes the declared spelling, while raw keeps the database's own, which quoted
        // SQL needs.
        const QString declared = schema::declaredColumnName(c.name);
        if (!declared.isEmpty()) c.name = declared;
      }
      c.typeName = q.value(1).toString();
      c.type = fromTypeName(c.typeName);
      const QVariant pk = q.value(2);
      // PostgreSQL answers with a bool. SQLite gives the column's position in the key, 1, 2 and so
      // on, and 0 for a column outside it, so any nonzero number counts.
      c.key = pk.typeId() == QMetaType::Bool ? pk.toBool() : pk.toLongLong() != 0;
      cols.append(c);
    }
  } catch (const DbError&) {
    cols.clear();  // unknown table: the recordset stays read-only
  }
  return cols;
}

namespace blockpool {
namespace {
// 2048 blocks of 32768 bytes are 67108864 bytes. The limit covers idle blocks only, not those in
// use.
constexpr size_t kKept = 2048;  // 64 MB
// Allocation and release must name the same alignment, so new and delete in this pool all use this
// constant.
constexpr std::align_val_t kAlign{16};

struct Pool {
  std::mutex lock;
  std::vector<void*> blocks;
  // Frees only the blocks resting in the pool; those handed out belong to whoever took them.
  ~Pool() {
    for (void* b : blocks) ::operator delete(b, kAlign);
  }
};
// A local static is built on first use, and the language makes that safe when several threads
// arrive together.
Pool& pool() {
  static Pool p;
  return p;
}
}  // namespace

// Hands out the block returned last, with its old contents still in it: callers construct or copy
// into it before reading. The lock is released before a new block is allocated.
void* take() {
  Pool& p = pool();
  {
    std::lock_guard<std::mutex> guard(p.lock);
    if (!p.blocks.empty()) {
      void* b = p.blocks.back();
      p.blocks.pop_back();
      return b;
    }
  }
  return ::operator new(kBytes, kAlign);
}

// Takes over the block, which must come from take(), since it may be handed out again as a full
// kBytes block. When the pool is full the memory is freed outside the lock.
void give(void* block) {
  Pool& p = pool();
  {
    std::lock_guard<std::mutex> guard(p.lock);
    if (p.blocks.size() < kKept) {
      p.blocks.push_back(block);
      return;
    }
  }
  ::operator delete(block, kAlign);
}
}  // namespace blockpool

// Works in stages: field types, the single table, column matching, then the key. A stage that
// fails sets readOnlyWhy and returns the Meta with the fields known so far.
std::shared_ptr<Meta> analyse(const QString& sql, const QSqlRecord& rec, Connection& conn,
                              const QStringList& declaredTypes, const RawRows& rows,
                              bool* typesPending) {
  auto meta = std::make_shared<Meta>();
  const bool pg = conn.backend() == Backend::PostgreSQL;
  const int n = rec.count();
  std::vector<bool> unseen(size_t(n), false);  // the data would tell the type: no value yet
  for (int i = 0; i < n; ++i) {
    FieldMeta f;
    f.name = rec.fieldName(i);
    if (pg) {
      // Has to happen before addField, which hashes the name for later lookups.
      const QString declared = schema::declaredColumnName(f.name);
      if (!declared.isEmpty()) f.name = declared;
    }
    const QSqlField qf = rec.field(i);
    f.type = fromMetaType(qf.metaType().id());
    // SQLite reports the declared type only for a few spellings (a text column and a column of
    // another spelling both come as text): a column of a table declared as text is text; for
    // the others and for expressions, look at the data.
    const bool declaredText =
        !pg && f.type == FieldType::Text && fromTypeName(declaredTypes.value(i)) == FieldType::Text;
    // Takes the type of the first value that is not null: for null, null, 7 the third row makes
    // the field Integer. If no row has a value, the driver's type stays and the field remains
    // marked as unseen.
    if (!pg && !declaredText && (f.type == FieldType::Text || f.type == FieldType::Unknown)) {
      unseen[size_t(i)] = true;
      for (size_t r = 0, count = rows.count(); r < count; ++r) {
        const int id = rows.typeId(r, i);
        if (id == 0) continue;
        f.type = fromMetaType(id);
        unseen[size_t(i)] = false;
        break;
      }
    }
    if (f.type == FieldType::Text && qf.length() > 0) f.size = qf.length();
    // Appends even when the name repeats, so field i stays result column i, which unseen and the
    // key positions depend on.
    meta->addField(std::move(f));
  }

  // Called before each return below, and not earlier, because matching a column of known type
  // clears its unseen mark.
  const auto pending = [&]() {
    if (typesPending) *typesPending = std::find(unseen.begin(), unseen.end(), true) != unseen.end();
  };
  const SingleTable st = analyseStatement(sql);
  if (!st.why.isEmpty()) {
    meta->readOnlyWhy = st.why;
    pending();
    return meta;
  }
  const QString family =
      schema::familyOf(st.catalog.isEmpty() ? conn.DefaultDatabase() : st.catalog);
  const schema::TableDef* def = schema::find(st.bare, family);
  if (!def) def = schema::find(st.bare);
  QStringList key = def ? def->key : QStringList();

  // The fields by name without regard to case, so that each column finds its own at once.
  QHash<QString, QVector<int>> byName;
  byName.reserve(meta->fields.size());
  // Equal names share one entry that lists every position, so in "SELECT a, A" both fields find
  // the column.
  for (int i = 0; i < meta->fields.size(); ++i)
    byName[meta->fields[i].name.toCaseFolded()].append(i);
  // Binds a table column to the fields of its name. A field already bound is left alone, so the
  // declaration, applied first, wins over what the database reports later. An Unknown type or a
  // size of 0 leaves the field's own value in place.
  auto resolve = [&](const QString& column, const QString& spelling, FieldType type, int size,
                     const schema::Column* declared) {
    const auto named = byName.constFind(column.toCaseFolded());
    if (named == byName.constEnd()) return;
    for (int i : *named) {
      FieldMeta& f = meta->fields[i];
      if (!f.baseColumn.isEmpty()) continue;
      f.baseColumn = column;
      f.sqlColumn = quoteIdent(spelling);
      if (type != FieldType::Unknown) {
        f.type = type;
        unseen[size_t(i)] = false;
      }
      if (size > 0) f.size = size;
      if (declared) {
        f.identity = declared->type == schema::ColType::Identity;
        // An identity column is excluded although it has no default, because the database assigns
        // its value.
        f.nullDefault = !f.identity && declared->defaultSql.trimmed().isEmpty();
      }
    }
  };
  if (def) {
    // Declared tables are created with lower-case names on PostgreSQL.
    for (const schema::Column& c : def->columns)
      resolve(c.name, pg ? c.name.toLower() : c.name, fromColType(c.type),
              c.type == schema::ColType::Text ? c.size : 0, &c);
  }
  const bool allResolved = std::all_of(meta->fields.begin(), meta->fields.end(),
                                       [](const FieldMeta& f) { return !f.baseColumn.isEmpty(); });
  // Settled before the database is asked, as the lookup below can bind further fields and fill in
  // the key.
  meta->fromDeclaration = def && allResolved && !key.isEmpty();
  // A single field that is no declared column, such as an expression, is enough to cause this
  // lookup.
  if (!allResolved || key.isEmpty()) {
    const QVector<ColumnInfo> cols = introspect(conn, st.catalog, st.bare);
    QStringList pk;
    for (const ColumnInfo& c : cols) {
      // For a declared table the reported type is withheld, so a column missing from the
      // declaration keeps the type found from the driver or the data.
      resolve(c.name, c.raw, def ? FieldType::Unknown : c.type, 0, nullptr);
      if (c.key) pk.append(c.name);
    }
    // The database's primary key only stands in for a missing declared one.
    if (key.isEmpty()) key = pk;
  }
  if (key.isEmpty()) {
    meta->readOnlyWhy = QStringLiteral("the table %1 has no known key").arg(st.bare);
    pending();
    return meta;
  }
  // Every key column must be among the fields, or a row could not be told apart when written back.
  // With the key (a, b) and only a selected, keyCols already holds a on return, so readOnlyWhy is
  // what decides.
  for (const QString& k : key) {
    int col = -1;
    for (int i = 0; i < meta->fields.size(); ++i) {
      if (meta->fields[i].baseColumn.compare(k, Qt::CaseInsensitive) == 0) {
        col = i;
        break;
      }
    }
    if (col < 0) {
      meta->readOnlyWhy =
          QStringLiteral("the key field %1 is not among the recordset's fields").arg(k);

      pending();
      return meta;
    }
    meta->keyCols.append(col);
    meta->keyNames.append(meta->fields[col].name);
  }
  // Set only after the key is complete, which keeps table empty on each read-only return above.
  meta->table = st.table;
  meta->catalog = st.catalog;
  meta->bareTable = st.bare;
  if (!st.catalog.isEmpty() &&
      st.catalog.compare(conn.DefaultDatabase().trimmed(), Qt::CaseInsensitive) == 0) {
    // The connection's own catalog: the bare name reaches it on both backends.
    meta->table = st.bare;
    // With CAT as the default database, "CAT.tbX" ends as table "tbX" and an empty catalog.
    meta->catalog.clear();
  }
  QStringList ret;
  // Builds two parallel lists: entry n of returning belongs to the field numbered
  // returningCols[n]. For the fields a, an expression and b, the columns are "a", "b" and the
  // numbers 0, 2.
  for (int i = 0; i < meta->fields.size(); ++i) {
    if (meta->fields[i].baseColumn.isEmpty()) continue;
    ret.append(meta->fields[i].sqlColumn);
    meta->returningCols.append(i);
  }
  meta->returning = ret.join(QStringLiteral(", "));
  pending();
  return meta;
}

}  // namespace platform::db::detail
