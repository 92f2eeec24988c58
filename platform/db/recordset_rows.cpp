// The rows of an opened statement: read straight from the native statement (SQLite) or the
// session's single-row results (PostgreSQL), in parts, kept as flat cells.
#include <QCoreApplication>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <QTimer>

#include "platform/db/recordset_p.h"
#include "platform/db/sql.h"

namespace platform::db::detail {

namespace {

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

// A column of the statement's current row, kept for the value QSQLite would give (Null as
// a null text; ASCII text straight from the stored UTF-8, which is the same characters,
// any other text as SQLite converts it to UTF-16).
void keepSqliteValue(sqlite3_stmt* stmt, int i, QSql::NumericalPrecisionPolicy precision,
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

// The statement that counts the rows of `sql`: its trailing ORDER BY, which changes nothing in
// the count, is left off unless a row limit or a parenthesis comes after it.
QByteArray countStatement(const QString& sql) {
  QString body = sql.trimmed();
  const QString upper = body.toUpper();
  qsizetype order = -1;
  for (qsizetype at = sql::indexOutsideQuotes(upper, u" ORDER BY", 0, true); at >= 0;
       at = sql::indexOutsideQuotes(upper, u" ORDER BY", at + 1, true))
    order = at;
  if (order >= 0) {
    const QStringView rest = QStringView(upper).mid(order);
    if (!rest.contains(QLatin1Char('(')) && !rest.contains(QLatin1Char(')')) &&
        !rest.contains(QLatin1Char('\'')) && !rest.contains(QLatin1Char('"')) &&
        sql::indexOutsideQuotes(rest, u" LIMIT", 0, true) < 0 &&
        sql::indexOutsideQuotes(rest, u" OFFSET", 0, true) < 0)
      body.truncate(order);
  }
  return QByteArrayLiteral("SELECT COUNT(*) FROM (") + body.toUtf8() + QByteArrayLiteral(")");
}

// Binds a value to a native statement as QSQLite would; false for a kind it converts itself.
bool bindSqlite(sqlite3_stmt* stmt, int i, const QVariant& v) {
  if (v.isNull()) return sqlite3_bind_null(stmt, i) == SQLITE_OK;
  switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
      return sqlite3_bind_int64(stmt, i, v.toLongLong()) == SQLITE_OK;
    case QMetaType::Double:
    case QMetaType::Float:
      return sqlite3_bind_double(stmt, i, v.toDouble()) == SQLITE_OK;
    case QMetaType::QString: {
      const QString t = v.toString();
      return sqlite3_bind_text16(stmt, i, t.utf16(), int(t.size() * sizeof(QChar)),
                                 SQLITE_TRANSIENT) == SQLITE_OK;
    }
    default:
      return false;
  }
}

}  // namespace

QStringList sqliteDeclaredTypes(const QSqlQuery& q) {
  QStringList types;
  sqlite3_stmt* stmt = statementOf(q);
  if (!stmt) return types;
  const int n = sqlite3_column_count(stmt);
  types.reserve(n);
  for (int i = 0; i < n; ++i) {
    const char* t = sqlite3_column_decltype(stmt, i);
    types.append(t ? QString::fromUtf8(t) : QString());
  }
  return types;
}

qint64 RowStore::rowsOfStatement() {
  if (countTried || !stmt) return total;
  countTried = true;
  // Counted on the statement's own connection while it is open: the same read transaction,
  // so the same rows. A value computed afresh for every row could count otherwise.
  if (readSql.contains(QLatin1String("RANDOM"), Qt::CaseInsensitive)) return -1;
  sqlite3* h = sqlite3_db_handle(stmt);
  const QByteArray text = countStatement(readSql);
  sqlite3_stmt* count = nullptr;
  if (sqlite3_prepare_v2(h, text.constData(), int(text.size()), &count, nullptr) != SQLITE_OK ||
      !count || sqlite3_bind_parameter_count(count) != int(readParams.size())) {
    sqlite3_finalize(count);
    return -1;
  }
  bool bound = true;
  for (int i = 0; i < int(readParams.size()) && bound; ++i)
    bound = bindSqlite(count, i + 1, readParams[i]);
  if (bound && sqlite3_step(count) == SQLITE_ROW) total = sqlite3_column_int64(count, 0);
  sqlite3_finalize(count);
  // Never fewer than the rows already read.
  if (total >= 0 && size_t(total) < raw->count()) total = -1;
  return total;
}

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
    for (int i = 0; i < n; ++i) keepSqliteValue(stmt, i, precision, *growing);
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
  // A value with characters is not Null: only an empty one needs asking.
  const int len = PQgetlength(r, 0, i);
  if (len == 0 && PQgetisnull(r, 0, i)) {
    growing->addNull(nullTypes[size_t(i)]);
    return;
  }
  const char* val = PQgetvalue(r, 0, i);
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
    readingEndedForCursors();
    throw;
  }
  rowsCame(before);
  if (!reading) readingEndedForCursors();
}

void RowStore::readingEndedForCursors() {
  const QList<Cursor*> list = cursors;
  for (Cursor* c : list) c->readingEnded();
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

}  // namespace platform::db::detail
