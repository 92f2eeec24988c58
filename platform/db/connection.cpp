// Connections over QtSql: SQLite files per catalog, or one PostgreSQL database with a schema
// per catalog. Both get the same session set-up: the ZDATE function, text that compares
// without case (declared in the schema), other catalogs reachable as CATALOG.table, and the
// designed error numbers.
#include "platform/db/connection.h"

#include <libpq-fe.h>
#include <poll.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlResult>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <exception>
#include <vector>

#include "platform/db/catalogcreation.h"
#include "platform/db/locks.h"
#include "platform/db/schema.h"
#include "platform/db/sql.h"
#include "platform/fs/fs.h"

namespace platform::db {

namespace detail {
// Bumped whenever the set of names that count as catalogs may change (directory entries,
// schema declarations), so that connections forget which names they found not to be one.
std::atomic<int> catalogNamesGeneration{0};
void bumpCatalogGeneration() { ++catalogNamesGeneration; }
}  // namespace detail

namespace {

const QString kSqliteSource = QStringLiteral("QSQLITE");
const QString kPgSource = QStringLiteral("QPSQL");

// Version tag of the PostgreSQL ZDATE functions; a database holding another one gets them
// created again.
const QString kZdateVersion = QStringLiteral("zumel zdate 1");

QString normKey(const QString& key) {
  QString k = key.trimmed().toLower();
  k.remove(QLatin1Char(' '));
  return k;
}

QString unquoteValue(const QString& v) {
  QString s = v.trimmed();
  if (s.size() >= 2 && ((s.startsWith(QLatin1Char('\'')) && s.endsWith(QLatin1Char('\''))) ||
                        (s.startsWith(QLatin1Char('"')) && s.endsWith(QLatin1Char('"')))))
    s = s.mid(1, s.size() - 2);
  return s;
}

bool isTrue(const QString& v) {
  const QString s = v.trimmed().toLower();
  return s == QLatin1String("true") || s == QLatin1String("yes") || s == QLatin1String("sspi") ||
         s == QLatin1String("1");
}

// A libpq connection-option value in single quotes.
QString pgQuote(QString v) {
  v.remove(QLatin1Char(';'));  // QPSQL turns ';' into option separators
  v.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
  v.replace(QLatin1Char('\''), QLatin1String("\\'"));
  return QLatin1Char('\'') + v + QLatin1Char('\'');
}

QString quoteIdent(const QString& name) {
  QString n = name;
  n.replace(QLatin1Char('"'), QLatin1String("\"\""));
  return QLatin1Char('"') + n + QLatin1Char('"');
}

// ---- Credentials and catalog directory ----------------------------------------------------

struct CredentialStore {
  QMutex mutex;
  QHash<QString, QString> passwords;
};
CredentialStore& credentials() {
  static CredentialStore s;
  return s;
}
QString credentialKey(const QString& dataSource, const QString& user) {
  return dataSource.trimmed().toLower() + QLatin1Char('\n') + user.trimmed();
}

struct Directory {
  QMutex mutex;
  CatalogDirectory::Resolver resolver;
  QHash<QString, QString> remembered;  // upper catalog -> native path
};
Directory& directory() {
  static Directory d;
  return d;
}

// ---- Statement scanning ---------------------------------------------------------------------

struct NameRef {
  qsizetype pos;
  qsizetype len;
  QString name;
};

bool isAsciiLetter(QChar c) {
  return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
         (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}
bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Unquoted identifiers directly followed by "." (the first part of a dotted name), outside
// literals, quoted identifiers and comments. `plainWords` gets the other identifiers (upper
// case): a qualifier that also stands alone is a table alias, not a catalog.
QList<NameRef> qualifiers(const QString& s, QSet<QString>* plainWords) {
  QList<NameRef> out;
  const qsizetype n = s.size();
  qsizetype i = 0;
  QChar prev;  // last significant character before the current token
  auto skipTo = [&](QChar close) {
    ++i;
    while (i < n) {
      if (s.at(i) == close) {
        if (i + 1 < n && s.at(i + 1) == close && close != QLatin1Char(']')) {
          i += 2;
          continue;
        }
        ++i;
        return;
      }
      ++i;
    }
  };
  while (i < n) {
    const QChar c = s.at(i);
    if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
      skipTo(c);
      prev = c;
      continue;
    }
    if (c == QLatin1Char('[')) {
      skipTo(QLatin1Char(']'));
      prev = c;
      continue;
    }
    if (c == QLatin1Char('-') && i + 1 < n && s.at(i + 1) == QLatin1Char('-')) {
      while (i < n && s.at(i) != QLatin1Char('\n')) ++i;
      continue;
    }
    if (c == QLatin1Char('/') && i + 1 < n && s.at(i + 1) == QLatin1Char('*')) {
      const qsizetype end = s.indexOf(QLatin1String("*/"), i + 2);
      i = end < 0 ? n : end + 2;
      continue;
    }
    if (isAsciiDigit(c)) {
      while (i < n && (isAsciiDigit(s.at(i)) || isAsciiLetter(s.at(i)) ||
                       s.at(i) == QLatin1Char('.') || s.at(i) == QLatin1Char('_')))
        ++i;
      prev = QLatin1Char('0');
      continue;
    }
    if (isAsciiLetter(c) || c == QLatin1Char('_')) {
      const qsizetype start = i;
      while (i < n && (isAsciiLetter(s.at(i)) || isAsciiDigit(s.at(i)) ||
                       s.at(i) == QLatin1Char('_') || s.at(i) == QLatin1Char('$')))
        ++i;
      if (i < n && s.at(i) == QLatin1Char('.')) {
        if (prev != QLatin1Char('.')) out.append({start, i - start, s.mid(start, i - start)});
      } else if (prev != QLatin1Char('.')) {
        plainWords->insert(s.mid(start, i - start).toUpper());
      }
      prev = QLatin1Char('a');
      continue;
    }
    if (!c.isSpace()) prev = c;
    ++i;
  }
  return out;
}

bool isReservedQualifier(const QString& upper) {
  static const QSet<QString> names = {QStringLiteral("MAIN"),
                                      QStringLiteral("TEMP"),
                                      QStringLiteral("PUBLIC"),
                                      QStringLiteral("PG_CATALOG"),
                                      QStringLiteral("INFORMATION_SCHEMA"),
                                      QStringLiteral("PG_TEMP"),
                                      QStringLiteral("EXCLUDED"),
                                      QStringLiteral("NEW"),
                                      QStringLiteral("OLD"),
                                      QStringLiteral("DBO")};
  return names.contains(upper);
}

// "SET LOCK_TIMEOUT n", the designed session set-up.
bool parseLockTimeout(const QString& sqlText, int* ms) {
  static const QRegularExpression re(
      QStringLiteral("^\\s*SET\\s+LOCK_TIMEOUT\\s+(-?\\d+)\\s*;?\\s*$"),
      QRegularExpression::CaseInsensitiveOption);
  if (!sqlText.contains(QLatin1String("LOCK_TIMEOUT"), Qt::CaseInsensitive)) return false;
  const auto m = re.match(sqlText);
  if (!m.hasMatch()) return false;
  bool ok = false;
  *ms = m.captured(1).toInt(&ok);
  return ok;
}

// ---- SQLite application function ZDATE ------------------------------------------------------

void zdateFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return;
  }
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
  const int bytes = sqlite3_value_bytes(argv[0]);
  QVariant order;
  if (argc > 1) {
    switch (sqlite3_value_type(argv[1])) {
      case SQLITE_INTEGER:
        order = qlonglong(sqlite3_value_int64(argv[1]));
        break;
      case SQLITE_FLOAT:
        order = qlonglong(sqlite3_value_double(argv[1]));
        break;
      case SQLITE_NULL:
        break;
      default:
        order = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[1])),
                                  sqlite3_value_bytes(argv[1]));
    }
  }
  const QString iso = sql::zdateIso(QString::fromUtf8(text, bytes), order);
  if (iso.isNull()) {
    sqlite3_result_null(ctx);
    return;
  }
  const QByteArray b = iso.toLatin1();
  sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

sqlite3* sqliteHandle(const QSqlDatabase& db) {
  if (!db.driver()) return nullptr;
  const QVariant h = db.driver()->handle();
  if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0) return nullptr;
  return *static_cast<sqlite3* const*>(h.constData());
}

// ---- PostgreSQL ZDATE functions -------------------------------------------------------------

QStringList pgZdateStatements() {
  return {
      QStringLiteral(
          "CREATE OR REPLACE FUNCTION public.zdate(t text, o text) RETURNS text\n"
          "LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $zd$\n"
          "DECLARE s text; a int; b int; y int; d int; m int; last int;\n"
          "BEGIN\n"
          "  IF t IS NULL THEN RETURN NULL; END IF;\n"
          "  s := translate(t, '/-. ', '');\n"
          "  IF s !~ '^[0-9]{6}([0-9]{2})?$' THEN RETURN NULL; END IF;\n"
          "  a := substr(s, 1, 2)::int; b := substr(s, 3, 2)::int;\n"
          "  IF length(s) = 6 THEN\n"
          "    y := substr(s, 5, 2)::int;\n"
          "    y := CASE WHEN y < 50 THEN 2000 + y ELSE 1900 + y END;\n"
          "  ELSE\n"
          "    y := substr(s, 5, 4)::int;\n"
          "  END IF;\n"
          "  IF lower(btrim(coalesce(o, ''))) IN ('mdy', '1', '101') THEN m := a; d := b;\n"
          "  ELSE d := a; m := b; END IF;\n"
          "  IF y < 1 OR m < 1 OR m > 12 OR d < 1 THEN RETURN NULL; END IF;\n"
          "  last := extract(day FROM make_date(y, m, 1) + interval '1 month' - interval '1 "
          "day')::int;\n"
          "  IF d > last THEN RETURN NULL; END IF;\n"
          "  RETURN to_char(make_date(y, m, d), 'YYYY-MM-DD');\n"
          "END\n"
          "$zd$"),
      QStringLiteral("CREATE OR REPLACE FUNCTION public.zdate(t text, o integer) RETURNS text "
                     "LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $zd$ SELECT public.zdate(t, "
                     "o::text) $zd$"),
      QStringLiteral("CREATE OR REPLACE FUNCTION public.zdate(t text) RETURNS text "
                     "LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $zd$ SELECT public.zdate(t, "
                     "'dmy'::text) $zd$"),
      QStringLiteral("COMMENT ON FUNCTION public.zdate(text, text) IS ") +
          sql::quoteText(kZdateVersion),
  };
}

// ---- Pool -----------------------------------------------------------------------------------

constexpr int kIdlePerString = 8;

struct Pool {
  QHash<QString, QList<Connection::Ptr>> byString;
};
void clearPoolAtExit() { Connection::clearPool(); }
Pool& pool() {
  static Pool* p = [] {
    auto* created = new Pool;  // left to the process: closed from the application's exit
    qAddPostRoutine(clearPoolAtExit);
    return created;
  }();
  return *p;
}

// ---- Readers with rows still to read ---------------------------------------------------------
//
// Keyed by the QtSql connection their statement runs on (a PostgreSQL session is shared by the
// thread's connections to its database) and, on SQLite, by the files their connection reads.

struct PendingEntry {
  QString session;
  QStringList files;
  std::weak_ptr<PendingRead> reader;
};
std::vector<PendingEntry>& pendingReads() {
  thread_local std::vector<PendingEntry> list;
  return list;
}

// Makes the readers on `session` or over one of `files` read their rest; the first failure is
// thrown once every one of them has read what it could.
void finishReads(const QString& session, const QStringList& files) {
  std::vector<PendingEntry>& list = pendingReads();
  if (list.empty()) return;
  std::vector<std::shared_ptr<PendingRead>> due;
  for (auto it = list.begin(); it != list.end();) {
    std::shared_ptr<PendingRead> r = it->reader.lock();
    const bool hit = r && (it->session == session ||
                           std::any_of(files.begin(), files.end(),
                                       [&it](const QString& f) { return it->files.contains(f); }));
    if (r && !hit) {
      ++it;
      continue;
    }
    if (r) due.push_back(std::move(r));
    it = list.erase(it);
  }
  std::exception_ptr first;
  for (const auto& r : due) {
    try {
      r->readRest();
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}

// The same where nothing can be thrown (a close): what failed keeps the rows read before.
void finishReadsQuietly(const QString& session, const QStringList& files) {
  try {
    finishReads(session, files);
  } catch (const std::exception& e) {
    qWarning("Reading the rest of an open statement failed: %s", e.what());
  }
}

// ---- PostgreSQL server sessions -------------------------------------------------------------
//
// Every catalog is a schema of one database, so the connections of a thread to that database
// (same login and application name) share one server session: a workstation holds one data
// session however many windows and catalogs it has open. Each statement runs on the session
// with the connection's own search_path and time-outs, set again only when they differ from
// what the session has. A connection in a transaction keeps the session to itself until the
// transaction ends; whoever needs the server meanwhile gets a spare session, closed again as
// soon as no transaction needs it.

std::atomic<quint64> sessionSerial{0};

struct PgSession {
  QString qtName;
  QSqlDatabase db;
  quint64 id = 0;  // changes at every (re)open: prepared statements belong to one
  bool open = false;
  bool retired = false;           // a spare given back: nobody is bound to it any more
  const void* txOwner = nullptr;  // the connection whose transaction runs on it
  // The search_path, statement and lock time-outs in force (empty: not known).
  struct Settings {
    QString path, statement, lock;
  } applied;
  QString serverKey;           // server, port and database oid
  QSet<QString> readySchemas;  // schemas known to exist, with citext and ZDATE
  // The open connections of this session per schema they work in: the session holds the
  // schema's "in use" mark while one is open.
  QHash<QString, int> schemaUsers;

  explicit PgSession(const QString& name) : qtName(name) {
    db = QSqlDatabase::addDatabase(kPgSource, qtName);
  }
  ~PgSession() {
    if (db.isOpen()) db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(qtName);
  }
  PGconn* handle() const {
    if (!db.driver()) return nullptr;
    const QVariant h = db.driver()->handle();
    if (!h.isValid() ||
        (qstrcmp(h.typeName(), "PGconn*") != 0 && qstrcmp(h.typeName(), "pg_conn*") != 0))
      return nullptr;
    return *static_cast<PGconn* const*>(h.constData());
  }
  // A session that the server ended (a restart, a terminated backend) has its end waiting on
  // the socket: reading what is there, without waiting, finds it before a statement is sent.
  bool ended() const {
    if (!open || !db.isOpen()) return true;
    PGconn* c = handle();
    if (!c) return true;
    if (PQstatus(c) == CONNECTION_BAD) return true;
    // An idle session gets nothing unasked but its end (the server's farewell, then the
    // close): one look at the socket in the common case. A session still "busy" with the
    // unread end of a finished forward-only result is idle as well; reading only fills
    // libpq's buffer.
    pollfd p{PQsocket(c), POLLIN, 0};
    for (int i = 0; i < 4 && ::poll(&p, 1, 0) > 0; ++i)
      if (!PQconsumeInput(c)) break;
    return PQstatus(c) == CONNECTION_BAD;
  }
  void close() {
    finishReadsQuietly(qtName, {});
    if (db.isOpen()) db.close();
    open = false;
    txOwner = nullptr;
    applied = {};
  }
};

// The sessions of this thread, by database, login and application name; the first one of a
// key is the one idle connections use.
struct PgSessions {
  QHash<QString, QList<std::weak_ptr<PgSession>>> byKey;
};
PgSessions& pgSessions() {
  thread_local PgSessions s;
  return s;
}

}  // namespace

// ---- ConnectionInfo -------------------------------------------------------------------------

Backend ConnectionInfo::backend() const {
  const QString p = provider.trimmed().toUpper();
  if (p.startsWith(QLatin1String("QPSQL")) || p.startsWith(QLatin1String("POSTGRES")) ||
      p == QLatin1String("PSQL") || p == QLatin1String("PG"))
    return Backend::PostgreSQL;
  return Backend::SQLite;
}

QString ConnectionInfo::toString() const {
  QStringList parts;
  parts << QStringLiteral("Provider=") + provider;
  parts << QStringLiteral("Data Source=") + dataSource;
  if (auth.compare(QLatin1String("S"), Qt::CaseInsensitive) == 0) {
    parts << QStringLiteral("Persist Security Info=True");
    parts << QStringLiteral("User ID=") + user;
  } else if (backend() == Backend::PostgreSQL || !user.isEmpty()) {
    parts << QStringLiteral("Integrated Security=SSPI");
    parts << QStringLiteral("Persist Security Info=False");
    if (!user.isEmpty()) parts << QStringLiteral("User ID=") + user;
  }
  parts << QStringLiteral("Initial File Name=") + fileName;
  parts << QStringLiteral("Initial Catalog=") + catalog;
  if (!applicationName.isEmpty()) parts << QStringLiteral("Application Name=") + applicationName;
  if (connTimeout != ConnectionInfo().connTimeout)
    parts << QStringLiteral("Connect Timeout=") + QString::number(connTimeout);
  if (cmdTimeout != ConnectionInfo().cmdTimeout)
    parts << QStringLiteral("Command Timeout=") + QString::number(cmdTimeout);
  return parts.join(QLatin1Char(';'));
}

ConnectionInfo ConnectionInfo::parse(const QString& connectionString) {
  ConnectionInfo info;
  bool integrated = false;
  bool hasPassword = false;
  QString password;
  const QStringList parts = connectionString.split(QLatin1Char(';'));
  for (const QString& part : parts) {
    const qsizetype eq = part.indexOf(QLatin1Char('='));
    if (eq < 0) continue;
    const QString key = normKey(part.left(eq));
    const QString value = unquoteValue(part.mid(eq + 1));
    if (key == QLatin1String("provider"))
      info.provider = value;
    else if (key == QLatin1String("datasource") || key == QLatin1String("server"))
      info.dataSource = value;
    else if (key == QLatin1String("integratedsecurity") ||
             key == QLatin1String("trusted_connection"))
      integrated = isTrue(value);
    else if (key == QLatin1String("userid") || key == QLatin1String("uid") ||
             key == QLatin1String("user"))
      info.user = value;
    else if (key == QLatin1String("password") || key == QLatin1String("pwd")) {
      hasPassword = true;
      password = value;
    } else if (key == QLatin1String("initialfilename") || key == QLatin1String("attachdbfilename"))
      info.fileName = value;
    else if (key == QLatin1String("initialcatalog") || key == QLatin1String("database"))
      info.catalog = value;
    else if (key == QLatin1String("applicationname"))
      info.applicationName = value;
    else if (key == QLatin1String("connecttimeout") || key == QLatin1String("connectiontimeout"))
      info.connTimeout = value.toInt();
    else if (key == QLatin1String("commandtimeout"))
      info.cmdTimeout = value.toInt();
  }
  info.auth = (!integrated && !info.user.isEmpty()) ? QStringLiteral("S") : QStringLiteral("W");
  if (hasPassword) Credentials::set(info.dataSource, info.user, password);
  return info;
}

QString ConnectionInfo::pgHost() const {
  QString host = dataSource.section(QLatin1Char('\\'), 0, 0);
  return host.section(QLatin1Char(','), 0, 0).trimmed();
}

int ConnectionInfo::pgPort() const {
  const QString host = dataSource.section(QLatin1Char('\\'), 0, 0);
  if (!host.contains(QLatin1Char(','))) return 0;
  return host.section(QLatin1Char(','), 1, 1).trimmed().toInt();
}

QString ConnectionInfo::pgDatabase() const {
  if (!dataSource.contains(QLatin1Char('\\'))) return QStringLiteral("zumel");
  const QString db = dataSource.section(QLatin1Char('\\'), 1).trimmed();
  return db.isEmpty() ? QStringLiteral("zumel") : db;
}

// ---- Credentials ----------------------------------------------------------------------------

void Credentials::set(const QString& dataSource, const QString& user, const QString& password) {
  auto& s = credentials();
  QMutexLocker lock(&s.mutex);
  s.passwords.insert(credentialKey(dataSource, user), password);
}

QString Credentials::get(const QString& dataSource, const QString& user) {
  auto& s = credentials();
  QMutexLocker lock(&s.mutex);
  return s.passwords.value(credentialKey(dataSource, user));
}

void Credentials::clear() {
  auto& s = credentials();
  QMutexLocker lock(&s.mutex);
  s.passwords.clear();
}

// ---- CatalogDirectory -----------------------------------------------------------------------

void CatalogDirectory::setResolver(Resolver r) {
  {
    auto& d = directory();
    QMutexLocker lock(&d.mutex);
    d.resolver = std::move(r);
  }
  detail::bumpCatalogGeneration();
}

void CatalogDirectory::remember(const QString& catalog, const QString& nativePath) {
  if (catalog.trimmed().isEmpty() || nativePath.isEmpty()) return;
  {
    auto& d = directory();
    QMutexLocker lock(&d.mutex);
    const QString key = catalog.trimmed().toUpper();
    if (d.remembered.value(key) == nativePath) return;
    d.remembered.insert(key, nativePath);
  }
  detail::bumpCatalogGeneration();
}

QString CatalogDirectory::nativePathOf(const QString& catalog) {
  Resolver r;
  QString known;
  {
    auto& d = directory();
    QMutexLocker lock(&d.mutex);
    r = d.resolver;
    known = d.remembered.value(catalog.trimmed().toUpper());
  }
  if (r) {
    const QString p = r(catalog.trimmed());
    if (!p.isEmpty()) return p;
  }
  return known;
}

bool CatalogDirectory::isRemembered(const QString& catalog) {
  auto& d = directory();
  QMutexLocker lock(&d.mutex);
  return d.remembered.contains(catalog.trimmed().toUpper());
}

void CatalogDirectory::clear() {
  {
    auto& d = directory();
    QMutexLocker lock(&d.mutex);
    d.resolver = nullptr;
    d.remembered.clear();
  }
  detail::bumpCatalogGeneration();
}

// ---- Connection -----------------------------------------------------------------------------

namespace {

// The connections of this thread whose transaction is open, in the order they began it.
struct OpenTransaction {
  const void* impl;
  std::weak_ptr<Connection> connection;
};
std::vector<OpenTransaction>& openTransactionList() {
  thread_local std::vector<OpenTransaction> list;
  return list;
}
void forgetOpenTransaction(const void* impl) {
  auto& list = openTransactionList();
  list.erase(std::remove_if(list.begin(), list.end(),
                            [impl](const OpenTransaction& t) { return t.impl == impl; }),
             list.end());
}

// SQLite, statements a user typed: a statement that reads a stored secret (a column of one,
// or a table that is one, by any name, view or subquery) is not prepared, so it never runs.
struct SecretReads {
  QString catalog;      // the connection's own catalog, "main" in statements
  int programWork = 0;  // above 0: the program brings an attached catalog up to date itself
};

int refuseSecretReads(void* data, int action, const char* table, const char* column,
                      const char* database, const char*) {
  const auto* reads = static_cast<const SecretReads*>(data);
  if (action != SQLITE_READ || reads->programWork > 0 || !table) return SQLITE_OK;
  const QString db = QString::fromUtf8(database ? database : "");
  const QString family = db.compare(QLatin1String("main"), Qt::CaseInsensitive) == 0
                             ? reads->catalog
                         : db.compare(QLatin1String("temp"), Qt::CaseInsensitive) == 0 ? QString()
                                                                                       : db;
  return schema::isSecret(family, QString::fromUtf8(table), QString::fromUtf8(column ? column : ""))
             ? SQLITE_DENY
             : SQLITE_OK;
}

}  // namespace

struct Connection::Impl {
  ConnectionInfo info;
  Backend backendKind = Backend::SQLite;  // info's backend, asked at every statement
  QString qtName;
  QSqlDatabase db;
  bool open = false;
  int txLevel = 0;
  std::vector<Connection::TransactionEnd> txEnd;  // told when the open transaction ends
  QString rollbackOnly;  // why the open transaction must not be committed (empty: it may)
  ProviderErrors errors;
  int lockSetups = 0;
  QString password;                  // of the current open, to keep it out of error texts
  QString mainFile;                  // SQLite: native file of the main catalog
  QString pgServerKey;               // PostgreSQL: server, port and database oid
  QHash<QString, QString> attached;  // upper catalog -> native file (SQLite) / schema (PG)
  QStringList attachOrder;
  QSet<QString> notCatalogs;
  int notCatalogsGeneration = -1;
  // PostgreSQL: the server session the connection is bound to now, and the one its open
  // transaction runs on.
  std::shared_ptr<PgSession> pg;
  QString usedSchema;  // the schema this connection counts in pg->schemaUsers
  quint64 txSession = 0;
  bool ownSession = false;      // a session of its own (the lock registry's)
  bool userStatements = false;  // statements a user typed: it may only read
  QString sessionKey;           // which sessions of the thread it may share (set by Open)
  QString wantPath;             // its search_path and statement time-out (set by Open)
  QString wantStatement;
  QString lockTimeout;  // PostgreSQL lock_timeout this connection asked for (empty: any)
  quint64 sqliteId = 0;
  SecretReads secretReads;  // SQLite, statements a user typed: what they may not read

  Backend backend() const { return backendKind; }
  QString source() const { return backend() == Backend::SQLite ? kSqliteSource : kPgSource; }
  QString pgSchema() const {
    return info.catalog.isEmpty() ? QStringLiteral("public") : info.catalog.trimmed().toLower();
  }
  int busyTimeoutMs() const { return qMax(1000, info.cmdTimeout * 1000); }
  // SQLite: the text of a write the disk refused, naming the catalog's file that the
  // statement writes (an attached catalog it names, else the connection's own).
  QString fileFullText(const QString& sqlText) const {
    QString file = mainFile;
    for (auto it = attached.cbegin(); it != attached.cend(); ++it)
      if (sqlText.contains(it.key() + QLatin1Char('.'), Qt::CaseInsensitive)) file = it.value();
    return QStringLiteral(
               "The catalog file %1 cannot grow: the disk is full or the file has "
               "reached the largest size it may have. Nothing was saved.")
        .arg(file);
  }
  // SQLite: the files the connection reads (its catalog and the attached ones).
  QStringList files() const {
    if (backend() != Backend::SQLite || mainFile.isEmpty()) return {};
    QStringList f = attached.values();
    f.prepend(mainFile);
    return f;
  }

  // The transaction ended (txLevel is 0 already): tells whoever waits for its outcome.
  void transactionEnded(bool committed) {
    rollbackOnly.clear();
    forgetOpenTransaction(this);
    releaseSession(committed);
    std::vector<Connection::TransactionEnd> waiting;
    waiting.swap(txEnd);
    // A rollback undoes the latest write first.
    if (!committed) std::reverse(waiting.begin(), waiting.end());
    for (const auto& fn : waiting) {
      try {
        fn(committed);
      } catch (const std::exception&) {
      }
    }
  }
  // Marks the transaction ended by a close or a lost connection.
  void dropTransaction() {
    const bool wasOpen = txLevel > 0;
    txLevel = 0;
    if (wasOpen) transactionEnded(false);
  }

  // ---- PostgreSQL sessions ----
  // The application name is not part of it: connections opened before the log-in (the
  // dictionary's) name no user yet, and still share the session with the later ones.
  // Only its workstation part ("Zumel/<user>@<workstation>") is.
  QString pgSessionKey() const {
    const QString app = info.applicationName;
    const qsizetype at = app.lastIndexOf(QLatin1Char('@'));
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
        .arg(quintptr(QThread::currentThread()))
        .arg(info.pgHost().toLower())
        .arg(info.pgPort())
        .arg(info.pgDatabase(), info.user, info.auth.toUpper(),
             at >= 0 ? app.mid(at + 1).toUpper() : QString());
  }
  // A free session of this thread for the connection's database and login: the first one
  // that no transaction holds, else a new spare.
  std::shared_ptr<PgSession> freeSession() {
    if (ownSession) {
      if (!pg) pg = std::make_shared<PgSession>(qtName);
      return pg;
    }
    auto& list = pgSessions().byKey[sessionKey];
    std::shared_ptr<PgSession> found;
    for (auto it = list.begin(); it != list.end();) {
      std::shared_ptr<PgSession> one = it->lock();
      if (!one || one->retired) {
        it = list.erase(it);
        continue;
      }
      if (!found && !one->txOwner) found = one;
      ++it;
    }
    if (found) return found;
    auto created = std::make_shared<PgSession>(QStringLiteral("zumel_pg_%1").arg(++sessionSerial));
    list.append(created);
    return created;
  }
  // Spares are given back once no transaction needs them; one stays while the first session
  // is still in a transaction.
  void retireSpares() {
    if (ownSession) return;
    auto it = pgSessions().byKey.find(sessionKey);
    if (it == pgSessions().byKey.end()) return;
    bool first = true;
    bool keepOne = false;
    for (const auto& weak : it.value()) {
      std::shared_ptr<PgSession> one = weak.lock();
      if (!one || one->retired) continue;
      if (first) {
        first = false;
        keepOne = one->txOwner != nullptr;
        continue;
      }
      if (one->txOwner) continue;
      if (keepOne) {
        keepOne = false;
        continue;
      }
      one->close();
      one->retired = true;
    }
  }
  void releaseSession(bool committed) {
    txSession = 0;
    if (!pg || pg->txOwner != this) return;
    pg->txOwner = nullptr;
    // Settings changed inside a rolled-back transaction went back with it.
    if (!committed) pg->applied = {};
    retireSpares();
  }
  void openSession(Connection& self, PgSession& session);
  void applySettings(Connection& self);
  void grantReader(Connection& self, const QString& schemaName);
  void refuseUnsafeReader(Connection& self);
  void usePg(Connection& self);

  void record(const DbError& e) {
    errors.append(e.toProviderError());
    while (errors.size() > 32) errors.removeFirst();
  }
  DbError fail(DbErrorKind kind, const QString& description) {
    DbError e(kind, DbError::numberFor(kind), description, source());
    record(e);
    return e;
  }
  QString scrub(QString text) const {
    if (password.size() >= 1) text.replace(password, QStringLiteral("***"));
    return text;
  }
};

Connection::Connection() : d(std::make_unique<Impl>()) {
  static std::atomic<int> counter{0};
  d->qtName = QStringLiteral("zumel_db_%1").arg(++counter);
}

Connection::Ptr Connection::create() { return Ptr(new Connection()); }

Connection::~Connection() {
  d->txEnd.clear();  // nobody is left to be told
  forgetOpenTransaction(d.get());
  if (d->open) Close();
  d->pg.reset();
  const bool registered = QSqlDatabase::contains(d->qtName);
  d->db = QSqlDatabase();
  if (registered) QSqlDatabase::removeDatabase(d->qtName);
}

QString Connection::ConnectionString() const { return d->info.toString(); }
void Connection::setConnectionString(const QString& cs) {
  d->info = ConnectionInfo::parse(cs);
  d->backendKind = d->info.backend();
}
int Connection::ConnectionTimeout() const { return d->info.connTimeout; }
void Connection::setConnectionTimeout(int seconds) { d->info.connTimeout = seconds; }
int Connection::CommandTimeout() const { return d->info.cmdTimeout; }

void Connection::setCommandTimeout(int seconds) {
  d->info.cmdTimeout = seconds;
  if (!d->open) return;
  if (d->backend() == Backend::SQLite) {
    if (sqlite3* h = sqliteHandle(d->db)) sqlite3_busy_timeout(h, d->busyTimeoutMs());
  }
  // PostgreSQL: the session gets it with the connection's next statement.
  d->wantStatement = QString::number(qMax(0, seconds) * 1000);
}

int Connection::State() const { return d->open ? adStateOpen : adStateClosed; }
bool Connection::isOpen() const { return d->open; }
QString Connection::DefaultDatabase() const { return d->info.catalog; }
const ConnectionInfo& Connection::info() const { return d->info; }
Backend Connection::backend() const { return d->backend(); }
ProviderErrors& Connection::Errors() { return d->errors; }
int Connection::lockTimeoutSetups() const { return d->lockSetups; }
QSqlDatabase& Connection::qdb() {
  if (d->open && d->backend() == Backend::PostgreSQL) d->usePg(*this);
  finishPendingReads();
  return d->db;
}
void Connection::finishPendingReads() {
  if (pendingReads().empty()) return;
  finishReads(d->db.connectionName(), d->files());
}
void Connection::finishPendingReadsOf(const QString& nativeFile) {
  const QString canonical = QFileInfo(nativeFile).canonicalFilePath();
  finishReads(QString(), {canonical.isEmpty() ? nativeFile : canonical});
}
void Connection::keepPending(const std::shared_ptr<PendingRead>& reader) {
  pendingReads().push_back(PendingEntry{d->db.connectionName(), d->files(), reader});
}
void Connection::setOwnSession(bool own) { d->ownSession = own; }
void Connection::setUserStatements(bool on) { d->userStatements = on; }
bool Connection::userStatements() const { return d->userStatements; }

QString Connection::readerRoleOf(const QString& login) { return login + QStringLiteral("_reader"); }

void Connection::userRead(const QString& sqlText, const std::function<void()>& read) {
  if (!d->userStatements)
    throw d->fail(DbErrorKind::CommandError,
                  QStringLiteral("The connection is not one for statements a user typed."));
  if (d->backend() == Backend::SQLite) {
    if (!isReadOnlyStatement(sqlText))
      throw d->fail(DbErrorKind::CommandError,
                    QStringLiteral("Only one statement that reads is allowed here."));
    read();
    return;
  }
  // The reader role cannot write, end sessions or move sequences; the read-only transaction
  // keeps even a function of its own from writing, and the advisory locks a statement took for
  // the session go with the read, so that no record stays locked by it.
  const auto end = [&] {
    if (d->txLevel > 0) RollbackTrans();
    Execute(QStringLiteral("SELECT pg_advisory_unlock_all()"));
  };
  BeginTrans();
  try {
    Execute(QStringLiteral("SET TRANSACTION READ ONLY"));
    read();
  } catch (...) {
    try {
      end();
    } catch (const DbError&) {
    }
    throw;
  }
  end();
}
quint64 Connection::sessionId() const {
  if (d->backend() == Backend::SQLite) return d->sqliteId;
  return d->pg ? d->pg->id : 0;
}
int Connection::transactionLevel() const { return d->txLevel; }
QStringList Connection::attachedCatalogs() const { return d->attachOrder; }

namespace {

StatementObserver& statementObserver() {
  static StatementObserver observer;
  return observer;
}

Connection::OpenCheck& openCheck() {
  static Connection::OpenCheck check;
  return check;
}

// Runs a statement on the connection's database as it is (no scan, no translation).
QSqlQuery runStatement(Connection& c, QSqlDatabase& db, const QString& sqlText,
                       const QVariantList& params, bool forwardOnly, bool stream = false) {
  if (statementObserver()) statementObserver()(sqlText);
  if (!pendingReads().empty()) {
    c.finishPendingReads();
    finishReads(db.connectionName(), {});  // a session being opened for the connection
  }
  QSqlQuery q(db);
  // PostgreSQL: a forward-only query is read row by row from the server, and its remaining
  // rows are lost when another statement runs on the connection meanwhile (a loop that
  // updates what it reads). Whole results are read instead, unless the caller streams them
  // and registers as a pending reader.
  q.setForwardOnly(stream || (forwardOnly && c.backend() == Backend::SQLite));
  bool ok;
  if (params.isEmpty()) {
    ok = q.exec(sqlText);
  } else {
    ok = q.prepare(sqlText);
    if (ok) {
      static const QRegularExpression read(QStringLiteral("^\\s*(SELECT|WITH)\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
      const bool reading = read.match(sqlText).hasMatch();
      for (const QVariant& p : params) {
        refuseNulText(p, QStringLiteral("a parameter of the statement"),
                      QStringLiteral("Connection"), reading);
        // Flags are integers in the tables: a bool goes in as 1/0 on both backends.
        if (p.typeId() == QMetaType::Bool)
          q.addBindValue(p.toBool() ? 1 : 0);
        else
          q.addBindValue(p);
      }
      ok = q.exec();
    }
  }
  if (!ok) throw c.translate(q.lastError(), sqlText);
  return q;
}

}  // namespace

void Connection::Open(const QString& connectionString) {
  if (!connectionString.isEmpty()) setConnectionString(connectionString);
  if (d->open) Close();
  d->attached.clear();
  d->attachOrder.clear();
  d->notCatalogs.clear();
  d->dropTransaction();

  const QString driver =
      d->backend() == Backend::SQLite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL");
  if (d->db.isValid() && d->db.driverName() != driver) {
    d->db = QSqlDatabase();
    QSqlDatabase::removeDatabase(d->qtName);
  }
  const bool sqlite = d->backend() == Backend::SQLite;
  if (sqlite && !d->db.isValid()) d->db = QSqlDatabase::addDatabase(driver, d->qtName);
  if (sqlite && !d->db.isValid())
    throw d->fail(DbErrorKind::Other,
                  QStringLiteral("The database driver %1 is not available.").arg(driver));

  if (d->backend() == Backend::SQLite) {
    d->password.clear();
    const QString designed = d->info.fileName.trimmed();
    const QString native = designed.isEmpty() ? QString() : fs::nativePath(designed);
    if (native.isEmpty())
      throw d->fail(DbErrorKind::NetworkFailure,
                    QStringLiteral("Cannot open the database file \"%1\": the path is not on an "
                                   "available drive.")
                        .arg(designed));
    const QFileInfo fi(native);
    if (!fi.absoluteDir().exists())
      throw d->fail(DbErrorKind::NetworkFailure,
                    QStringLiteral("Cannot open the database file \"%1\": its folder does not "
                                   "exist.")
                        .arg(designed));
    if (fi.exists() && !fi.isFile())
      throw d->fail(
          DbErrorKind::NetworkFailure,
          QStringLiteral("Cannot open the database file \"%1\": it is not a file.").arg(designed));
    // A missing catalog is made only where catalogs are made on purpose.
    const QString missing = CatalogCreation::prepareFile(fi.absoluteFilePath());
    if (!missing.isEmpty())
      throw d->fail(
          DbErrorKind::NetworkFailure,
          QStringLiteral("Cannot open the database file \"%1\": %2").arg(designed, missing));
    d->db.setDatabaseName(fi.absoluteFilePath());
    d->db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(d->busyTimeoutMs()));
    if (!d->db.open()) {
      const QSqlError e = d->db.lastError();
      throw d->fail(
          DbErrorKind::NetworkFailure,
          QStringLiteral("Cannot open the database file \"%1\": %2")
              .arg(designed, e.databaseText().isEmpty() ? e.driverText() : e.databaseText()));
    }
    d->open = true;
    d->sqliteId = ++sessionSerial;
    try {
      // Reading the journal mode reads the file header: a file that is not a database fails
      // here, as an unreachable one.
      runStatement(*this, d->db, QStringLiteral("PRAGMA journal_mode=DELETE"), {}, true);
      // A new catalog is written at once (SQLite leaves a new file empty until the first
      // change), so that the file on the data tree is a database from the start.
      const bool fresh = QFileInfo(fi.absoluteFilePath()).size() == 0;
      if (fresh)
        runStatement(*this, d->db, QStringLiteral("PRAGMA application_id = 1515539788"), {}, true);
      sqlite3* h = sqliteHandle(d->db);
      if (!h) throw d->fail(DbErrorKind::Other, QStringLiteral("No native SQLite handle."));
      for (int args : {1, 2})
        sqlite3_create_function_v2(h, "ZDATE", args, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                   zdateFunction, nullptr, nullptr, nullptr);
      d->mainFile = QFileInfo(fi.absoluteFilePath()).canonicalFilePath();
      if (d->mainFile.isEmpty()) d->mainFile = fi.absoluteFilePath();
      if (!d->info.catalog.trimmed().isEmpty())
        CatalogDirectory::remember(d->info.catalog, d->mainFile);
      if (openCheck()) openCheck()(*this);
      // A new file gets its tables even where this run brought a catalog of that file up to
      // date before (one that was removed meanwhile).
      schema::ensureCatalog(*this, fresh);
      if (d->userStatements) {
        d->secretReads.catalog = d->info.catalog;
        sqlite3_set_authorizer(h, refuseSecretReads, &d->secretReads);
      }
    } catch (...) {
      Close();
      throw;
    }
    return;
  }

  // PostgreSQL: the connection is bound to a session of the thread (opened when it is not).
  if (d->userStatements) {
    // Statements a user typed run as the installation's reader role, on a session of their
    // own; its password is the login's.
    const QString login = d->info.user.isEmpty() ? qEnvironmentVariable("USER") : d->info.user;
    if (!login.endsWith(QLatin1String("_reader"))) {
      const QString reader = readerRoleOf(login);
      if (d->info.auth.compare(QLatin1String("S"), Qt::CaseInsensitive) == 0)
        Credentials::set(d->info.dataSource, reader, Credentials::get(d->info.dataSource, login));
      d->info.user = reader;
    }
    d->ownSession = true;
  }
  const QString schemaName = d->pgSchema();
  if (!sql::isIdentifier(schemaName))
    throw d->fail(DbErrorKind::CommandError,
                  QStringLiteral("The catalog name \"%1\" is not valid.").arg(d->info.catalog));
  d->sessionKey = d->pgSessionKey();
  d->wantPath = schemaName + QStringLiteral(", public");
  d->wantStatement = QString::number(qMax(0, d->info.cmdTimeout) * 1000);
  std::shared_ptr<PgSession> session = d->freeSession();
  if (!session->db.isValid())
    throw d->fail(DbErrorKind::Other,
                  QStringLiteral("The database driver %1 is not available.").arg(driver));
  if (session->ended()) {
    session->close();
    d->openSession(*this, *session);
  }
  d->pg = session;
  d->db = session->db;
  d->open = true;
  try {
    d->applySettings(*this);
    if (d->userStatements) {
      // The reader makes nothing: the catalog is the login's to set up.
      d->pgServerKey = session->serverKey;
      d->refuseUnsafeReader(*this);
      return;
    }
    if (!session->readySchemas.contains(schemaName)) {
      if (openCheck()) openCheck()(*this);
      QSqlQuery q = runStatement(
          *this, d->db,
          QStringLiteral("SELECT to_regtype('public.citext') IS NOT NULL, "
                         "coalesce(obj_description(to_regprocedure('public.zdate(text,text)'), "
                         "'pg_proc'), ''), "
                         "EXISTS (SELECT 1 FROM pg_namespace WHERE nspname = %1)")
              .arg(sql::quoteText(schemaName)),
          {}, true);
      q.next();
      const bool hasCitext = q.value(0).toBool();
      const bool hasZdate = q.value(1).toString() == kZdateVersion;
      const bool hasSchema = q.value(2).toBool();
      q.finish();
      if (!hasCitext || !hasZdate || !hasSchema) {
        // Several workstations may open a fresh database at once: one sets it up at a time.
        runStatement(*this, d->db, QStringLiteral("BEGIN"), {}, true);
        try {
          runStatement(*this, d->db, QStringLiteral("SELECT pg_advisory_xact_lock(1515539780, 1)"),
                       {}, true);
          if (!hasCitext)
            runStatement(*this, d->db,
                         QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext WITH SCHEMA public"),
                         {}, true);
          if (!hasZdate)
            for (const QString& st : pgZdateStatements()) runStatement(*this, d->db, st, {}, true);
          if (!hasSchema)
            runStatement(
                *this, d->db,
                QStringLiteral("CREATE SCHEMA IF NOT EXISTS %1").arg(quoteIdent(schemaName)), {},
                true);
          runStatement(*this, d->db, QStringLiteral("COMMIT"), {}, true);
        } catch (...) {
          if (d->db.isOpen()) {
            QSqlQuery r(d->db);
            r.exec(QStringLiteral("ROLLBACK"));
          }
          throw;
        }
      }
      // The session says that it works in the catalog: a shared advisory lock that lasts
      // as long as the session, which the exclusive-use checks read.
      runStatement(*this, d->db,
                   QStringLiteral("SELECT pg_try_advisory_lock_shared(%1)")
                       .arg(LockRegistry::catalogUseKey(schemaName)),
                   {}, true)
          .finish();
      session->readySchemas.insert(schemaName);
    }
    ++session->schemaUsers[schemaName];
    d->usedSchema = schemaName;
    d->pgServerKey = session->serverKey;
    schema::ensureCatalog(*this);
    d->grantReader(*this, schemaName);
    if (!d->info.catalog.trimmed().isEmpty() && !CatalogDirectory::isRemembered(d->info.catalog))
      CatalogDirectory::remember(d->info.catalog, QStringLiteral("pg:") + schemaName);
  } catch (...) {
    Close();
    throw;
  }
}

void Connection::Impl::openSession(Connection& self, PgSession& session) {
  QSqlDatabase& sdb = session.db;
  const QString host = info.pgHost();
  sdb.setHostName(host);
  sdb.setPort(info.pgPort() > 0 ? info.pgPort() : -1);
  sdb.setDatabaseName(info.pgDatabase());
  sdb.setUserName(info.user);
  password = info.auth.compare(QLatin1String("S"), Qt::CaseInsensitive) == 0
                 ? Credentials::get(info.dataSource, info.user)
                 : QString();
  sdb.setPassword(password);
  const QString& path = wantPath;
  const QString& stmt = wantStatement;
  QStringList opts;
  if (info.connTimeout > 0) opts << QStringLiteral("connect_timeout=%1").arg(info.connTimeout);
  opts << QStringLiteral("application_name=") + pgQuote(info.applicationName.isEmpty()
                                                            ? QStringLiteral("Zumel")
                                                            : info.applicationName);
  opts << QStringLiteral("options=") +
              pgQuote(QStringLiteral("-c search_path=%1 -c statement_timeout=%2 "
                                     "-c client_min_messages=warning")
                          .arg(QString(path).remove(QLatin1Char(' ')), stmt));
  sdb.setConnectOptions(opts.join(QLatin1Char(';')));
  if (!sdb.open()) {
    const QSqlError e = sdb.lastError();
    const QString text =
        scrub(e.databaseText().trimmed().isEmpty() ? e.driverText() : e.databaseText().trimmed());
    static const QRegularExpression loginRe(
        QStringLiteral("authentication failed|no password supplied|password is required|"
                       "role \"[^\"]*\" does not exist|pg_hba\\.conf|database \"[^\"]*\" does "
                       "not exist|permission denied for database"),
        QRegularExpression::CaseInsensitiveOption);
    sdb.setPassword(QString());
    sdb.close();
    if (loginRe.match(text).hasMatch()) throw fail(DbErrorKind::LoginFailed, text);
    throw fail(DbErrorKind::NetworkFailure, text);
  }
  sdb.setPassword(QString());  // libpq keeps what it needs; a reopen sets it again
  session.open = true;
  session.id = ++sessionSerial;
  session.applied = {path, stmt, QStringLiteral("0")};
  session.readySchemas.clear();
  QSqlQuery q = runStatement(
      self, sdb, QStringLiteral("SELECT oid FROM pg_database WHERE datname = current_database()"),
      {}, true);
  q.next();
  session.serverKey = QStringLiteral("pg:%1:%2:%3")
                          .arg(host.isEmpty() ? qEnvironmentVariable("PGHOST") : host)
                          .arg(info.pgPort())
                          .arg(q.value(0).toString());
}

// The installation's reader role (the login's name with "_reader"; statements users type run
// as it) may read the tables of a catalog the login owns, those made later included, except
// the stored secrets: of a table that holds one it reads only the plain columns, of a secret
// table nothing. The login gives it that, once per catalog and process, where the role exists
// and something is not so. Outside a transaction only; several workstations give it one at a
// time.
void Connection::Impl::grantReader(Connection& self, const QString& schemaName) {
  static QSet<QString> granted;
  const QString key = pgServerKey + QLatin1Char('/') + schemaName;
  if (txLevel > 0 || granted.contains(key)) return;
  QSqlQuery q = runStatement(
      self, db,
      QStringLiteral("SELECT r.rolname FROM pg_roles r WHERE r.rolname = session_user || "
                     "'_reader'"),
      {}, true);
  const QString reader = q.next() ? q.value(0).toString() : QString();
  q.finish();
  if (reader.isEmpty()) {
    granted.insert(key);
    return;
  }
  const QString family = schema::familyOf(schemaName);
  // The schema's tables that hold secrets, with their columns.
  QHash<QString, QStringList> secretTables;
  q = runStatement(self, db,
                   QStringLiteral("SELECT c.relname, a.attname FROM pg_class c JOIN pg_namespace n "
                                  "ON n.oid = c.relnamespace JOIN pg_attribute a ON a.attrelid = "
                                  "c.oid AND a.attnum > 0 AND NOT a.attisdropped WHERE n.nspname = "
                                  "? AND c.relkind IN ('r', 'p') ORDER BY c.relname, a.attnum"),
                   {schemaName}, true);
  QHash<QString, bool> holds;
  while (q.next()) {
    const QString table = q.value(0).toString();
    auto h = holds.find(table);
    if (h == holds.end()) h = holds.insert(table, schema::holdsSecrets(family, table));
    if (h.value()) secretTables[table] << q.value(1).toString();
  }
  q.finish();
  const QStringList secretNames = secretTables.keys();
  q = runStatement(
      self, db,
      QStringLiteral(
          "SELECT NOT has_schema_privilege(r.oid, ?, 'USAGE') OR EXISTS (SELECT 1 FROM pg_tables t "
          "WHERE t.schemaname = ? AND NOT t.tablename = ANY (string_to_array(coalesce(?, ''), "
          "'/')) AND NOT "
          "has_table_privilege(r.oid, format('%I.%I', t.schemaname, t.tablename), 'SELECT')) OR "
          "NOT EXISTS (SELECT 1 FROM pg_default_acl a JOIN pg_namespace n ON n.oid = "
          "a.defaclnamespace WHERE n.nspname = ? AND a.defaclobjtype = 'r' AND a.defaclrole = "
          "(SELECT oid FROM pg_roles WHERE rolname = current_user) AND "
          "array_to_string(a.defaclacl, ',') LIKE '%' || r.rolname || '=r/%') FROM pg_roles r "
          "WHERE r.rolname = ?"),
      {schemaName, schemaName, secretNames.join(QLatin1Char('/')), schemaName, reader}, true);
  bool needed = q.next() && q.value(0).toBool();
  q.finish();
  // A table with secrets: no right on the table itself, and the right to read exactly its
  // plain columns.
  for (auto t = secretTables.constBegin(); !needed && t != secretTables.constEnd(); ++t) {
    q = runStatement(
        self, db,
        QStringLiteral("SELECT a.attname, has_column_privilege(r.oid, c.oid, a.attnum, 'SELECT'), "
                       "has_table_privilege(r.oid, c.oid, 'SELECT, INSERT, UPDATE, DELETE, "
                       "TRUNCATE, REFERENCES, TRIGGER') FROM pg_class c JOIN pg_namespace n ON "
                       "n.oid = c.relnamespace JOIN pg_attribute a ON a.attrelid = c.oid AND "
                       "a.attnum > 0 AND NOT a.attisdropped, pg_roles r WHERE n.nspname = ? AND "
                       "c.relname = ? AND r.rolname = ?"),
        {schemaName, t.key(), reader}, true);
    while (!needed && q.next())
      needed = q.value(2).toBool() ||
               q.value(1).toBool() == schema::isSecret(family, t.key(), q.value(0).toString());
    q.finish();
  }
  if (needed) {
    const QString s = quoteIdent(schemaName);
    const QString r = quoteIdent(reader);
    QStringList statements{
        QStringLiteral("SELECT pg_advisory_xact_lock(1515539780, 1)"),
        QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2").arg(s, r),
        QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA %1 TO %2").arg(s, r),
        QStringLiteral("ALTER DEFAULT PRIVILEGES IN SCHEMA %1 GRANT SELECT ON TABLES TO %2")
            .arg(s, r)};
    for (auto t = secretTables.constBegin(); t != secretTables.constEnd(); ++t)
      statements << schema::readerRightsSql(family, t.key(), s, t.value(), reader);
    statements << QStringLiteral("COMMIT");
    runStatement(self, db, QStringLiteral("BEGIN"), {}, true);
    try {
      for (const QString& st : statements) runStatement(self, db, st, {}, true);
    } catch (...) {
      if (db.isOpen()) {
        QSqlQuery rollback(db);
        rollback.exec(QStringLiteral("ROLLBACK"));
      }
      throw;
    }
  }
  granted.insert(key);
}

// Statements a user typed never run as a role that reads more than the reader role is given:
// a superuser, or a member of the roles that read the server's files or every table (the
// settings' and the catalogs' secrets), that see other sessions' statements, or of the login
// itself (whose rights it could take with SET ROLE).
void Connection::Impl::refuseUnsafeReader(Connection& self) {
  QSqlQuery q = runStatement(
      self, db,
      QStringLiteral(
          "SELECT r.rolsuper OR EXISTS (SELECT 1 FROM pg_roles g WHERE (g.rolname IN "
          "('pg_read_server_files', 'pg_write_server_files', 'pg_execute_server_program', "
          "'pg_read_all_data', 'pg_write_all_data', 'pg_read_all_stats', 'pg_monitor') OR "
          "g.rolname || '_reader' = r.rolname) AND pg_has_role(r.oid, g.oid, 'MEMBER')) FROM "
          "pg_roles r WHERE r.rolname = current_user"),
      {}, true);
  const bool unsafe = !q.next() || q.value(0).toBool();
  q.finish();
  if (unsafe)
    throw fail(DbErrorKind::CommandError,
               QStringLiteral("The role %1 may read more than the catalogs' plain tables: "
                              "statements a user typed do not run as it.")
                   .arg(info.user));
}

// The connection's search_path and time-outs on its session, set when the session has others.
void Connection::Impl::applySettings(Connection& self) {
  const PgSession::Settings& have = pg->applied;
  if (have.path == wantPath && have.statement == wantStatement &&
      (lockTimeout.isEmpty() || have.lock == lockTimeout))
    return;
  QString st = QStringLiteral(
      "SELECT set_config('search_path', ?, false), set_config('statement_timeout', ?, false)");
  QVariantList params{wantPath, wantStatement};
  if (!lockTimeout.isEmpty()) {
    st += QStringLiteral(", set_config('lock_timeout', ?, false)");
    params << lockTimeout;
  }
  const QString lock = lockTimeout.isEmpty() ? have.lock : lockTimeout;
  pg->applied = {};
  runStatement(self, db, st, params, true).finish();
  pg->applied = {wantPath, wantStatement, lock};
}

// Binds the connection to the session its next statement runs on: its transaction's, else a
// free one, opened again when the server ended it.
void Connection::Impl::usePg(Connection& self) {
  if (txLevel > 0) {
    if (!pg || pg->id != txSession || pg->ended()) {
      if (pg && pg->txOwner == this) pg->close();
      dropTransaction();
      throw fail(DbErrorKind::NetworkFailure,
                 QStringLiteral("The connection to the server was lost: the transaction was "
                                "rolled back."));
    }
    applySettings(self);
    return;
  }
  // The session bound last serves again while no transaction holds it.
  std::shared_ptr<PgSession> session =
      pg && pg->open && !pg->retired && !pg->txOwner ? pg : freeSession();
  if (session->ended()) {
    session->close();
    openSession(self, *session);
  }
  if (pg != session) {
    pg = session;
    db = session->db;
  }
  applySettings(self);
}

void Connection::Close() {
  const bool rollsBack = d->open && d->txLevel > 0 && d->db.isOpen() &&
                         (d->backend() == Backend::SQLite || (d->pg && d->pg->txOwner == d.get()));
  // The readers on this connection's session lose their statement with it. A reader of another
  // connection over the same files is disturbed only by the rollback, a statement over them;
  // closing alone leaves its statement and its file's shared lock as they are. A PostgreSQL
  // session shared with the thread's other connections stays for them, and so do its readers'
  // statements, unless this connection owns it, rolls back on it or is the last one on it.
  const bool sessionEnds = !d->pg || d->ownSession || rollsBack || d->pg.use_count() == 1;
  if (sessionEnds)
    finishReadsQuietly(d->db.connectionName(), rollsBack ? d->files() : QStringList());
  if (rollsBack) {
    QSqlQuery q(d->db);
    q.exec(QStringLiteral("ROLLBACK"));
  }
  d->open = false;
  d->dropTransaction();
  if (d->pg) {
    // The session's last connection on its schema gives the schema's "in use" mark back, so
    // that a workstation counts as a user of a catalog only while it works in it (and is not
    // thrown out of it, with its work on other catalogs, afterwards).
    if (!d->usedSchema.isEmpty() && --d->pg->schemaUsers[d->usedSchema] <= 0) {
      d->pg->schemaUsers.remove(d->usedSchema);
      d->pg->readySchemas.remove(d->usedSchema);
      if (!d->ownSession && d->pg.use_count() > 1 && d->pg->db.isOpen()) {
        QSqlQuery q(d->pg->db);
        q.exec(QStringLiteral("SELECT pg_advisory_unlock_shared(%1)")
                   .arg(LockRegistry::catalogUseKey(d->usedSchema)));
        q.finish();
      }
    }
    d->usedSchema.clear();
    // A shared session stays for the thread's other connections; it ends with the last one.
    if (d->ownSession) d->pg->close();
    d->pg.reset();
    d->db = QSqlDatabase();
  } else if (d->db.isOpen()) {
    d->db.close();
  }
  d->attached.clear();
  d->attachOrder.clear();
  d->notCatalogs.clear();
}

QString Connection::catalogKey(const QString& catalog) const {
  const QString up = catalog.trimmed().toUpper();
  const bool isMain = up.isEmpty() || up == d->info.catalog.trimmed().toUpper();
  if (d->backend() == Backend::SQLite) {
    if (isMain) return QStringLiteral("sqlite:") + d->mainFile;
    const QString file = d->attached.value(up, CatalogDirectory::nativePathOf(up));
    const QString canonical = QFileInfo(file).canonicalFilePath();
    return QStringLiteral("sqlite:") + (canonical.isEmpty() ? file : canonical);
  }
  return d->pgServerKey + QLatin1Char('/') + (isMain ? d->pgSchema() : up.toLower());
}

void Connection::ensureAttached(const QString& catalog) {
  const QString up = catalog.trimmed().toUpper();
  if (up.isEmpty() || up == d->info.catalog.trimmed().toUpper() || d->attached.contains(up)) return;
  if (!d->open)
    throw d->fail(DbErrorKind::Other, QStringLiteral("Operation is not allowed when the object "
                                                     "is closed."));
  if (!sql::isIdentifier(up))
    throw d->fail(DbErrorKind::CommandError,
                  QStringLiteral("The catalog name \"%1\" is not valid.").arg(catalog));
  bool fresh = false;  // a new, empty file
  if (d->backend() == Backend::SQLite) {
    const QString path = CatalogDirectory::nativePathOf(up);
    if (path.isEmpty())
      throw d->fail(DbErrorKind::CommandError,
                    QStringLiteral("The catalog %1 is not known.").arg(up));
    if (!QFileInfo(path).absoluteDir().exists())
      throw d->fail(DbErrorKind::NetworkFailure,
                    QStringLiteral("Cannot open the database file of the catalog %1: its folder "
                                   "does not exist.")
                        .arg(up));
    const QString missing = CatalogCreation::prepareFile(path);
    if (!missing.isEmpty())
      throw d->fail(DbErrorKind::NetworkFailure,
                    QStringLiteral("Cannot open the database file \"%1\" of the catalog %2: %3")
                        .arg(path, up, missing));
    fresh = QFileInfo(path).size() == 0;
    // SQLite attaches a limited number of files: give back the oldest one outside a
    // transaction.
    while (d->attachOrder.size() >= 9 && d->txLevel == 0) {
      const QString old = d->attachOrder.takeFirst();
      d->attached.remove(old);
      runStatement(*this, d->db, QStringLiteral("DETACH DATABASE %1").arg(quoteIdent(old)), {},
                   true);
    }
    runStatement(*this, d->db, QStringLiteral("ATTACH DATABASE ? AS %1").arg(quoteIdent(up)),
                 {path}, true)
        .finish();
    const QString canonical = QFileInfo(path).canonicalFilePath();
    d->attached.insert(up, canonical.isEmpty() ? path : canonical);
    d->attachOrder.append(up);
    CatalogDirectory::remember(up, canonical.isEmpty() ? path : canonical);
  } else if (d->userStatements) {
    // The reader only reads a catalog that the login has made.
    d->usePg(*this);
    const QString schemaName = up.toLower();
    QSqlQuery q =
        runStatement(*this, d->db, QStringLiteral("SELECT 1 FROM pg_namespace WHERE nspname = ?"),
                     {schemaName}, true);
    if (!q.next())
      throw d->fail(DbErrorKind::CommandError,
                    QStringLiteral("The catalog %1 is not known.").arg(up));
    q.finish();
    d->attached.insert(up, schemaName);
    d->attachOrder.append(up);
    return;
  } else {
    d->usePg(*this);
    const QString schemaName = up.toLower();
    const QString create =
        QStringLiteral("CREATE SCHEMA IF NOT EXISTS %1").arg(quoteIdent(schemaName));
    try {
      runStatement(*this, d->db, create, {}, true);
    } catch (const DbError& e) {
      // Another workstation created it at the same moment.
      if (e.kind() != DbErrorKind::Integrity) throw;
      runStatement(*this, d->db, create, {}, true);
    }
    d->attached.insert(up, schemaName);
    d->attachOrder.append(up);
  }
  try {
    ++d->secretReads.programWork;
    const auto programDone = qScopeGuard([&] { --d->secretReads.programWork; });
    schema::ensureCatalog(*this, up, fresh);
    if (d->backend() == Backend::PostgreSQL) d->grantReader(*this, up.toLower());
  } catch (...) {
    if (d->backend() == Backend::SQLite && d->open && d->txLevel == 0) {
      QSqlQuery q(d->db);
      q.exec(QStringLiteral("DETACH DATABASE %1").arg(quoteIdent(up)));
    }
    d->attached.remove(up);
    d->attachOrder.removeAll(up);
    throw;
  }
}

QSqlQuery Connection::exec(const QString& sqlText, const QVariantList& params, bool forwardOnly) {
  return run(sqlText, params, forwardOnly, false);
}

QSqlQuery Connection::stream(const QString& sqlText, const QVariantList& params) {
  return run(sqlText, params, true, true);
}

QSqlQuery Connection::run(const QString& sqlText, const QVariantList& params, bool forwardOnly,
                          bool stream) {
  if (!d->open)
    throw d->fail(DbErrorKind::Other,
                  QStringLiteral("Operation is not allowed when the object is closed."));

  if (d->backend() == Backend::PostgreSQL) d->usePg(*this);

  int lockMs = 0;
  if (parseLockTimeout(sqlText, &lockMs)) {
    if (d->backend() == Backend::PostgreSQL) {
      // 0 would mean "wait forever" in PostgreSQL.
      d->lockTimeout = lockMs == 0  ? QStringLiteral("2s")
                       : lockMs < 0 ? QStringLiteral("0")
                                    : QString::number(lockMs);
      d->applySettings(*this);
      ++d->lockSetups;
      return QSqlQuery(d->db);
    }
    // File locks last a statement or a short transaction; conflicting edits are refused by
    // the record-lock registry, so "no wait" becomes a short bound.
    const int ms = lockMs == 0 ? 2000 : lockMs < 0 ? d->busyTimeoutMs() : lockMs;
    QSqlQuery q = runStatement(*this, d->db, QStringLiteral("PRAGMA busy_timeout = %1").arg(ms), {},
                               forwardOnly);
    ++d->lockSetups;
    return q;
  }

  const QString text = withCatalogs(sqlText);
  return runStatement(*this, d->db, text, params, forwardOnly, stream);
}

QString Connection::withCatalogs(const QString& sqlText) {
  QString text = sqlText;
  if (text.contains(QLatin1Char('.'))) {
    QSet<QString> plainWords;
    const QList<NameRef> refs = qualifiers(text, &plainWords);
    if (!refs.isEmpty()) {
      const int gen = detail::catalogNamesGeneration;
      if (gen != d->notCatalogsGeneration) {
        d->notCatalogs.clear();
        d->notCatalogsGeneration = gen;
      }
      const QString mainUp = d->info.catalog.trimmed().toUpper();
      QList<NameRef> mainRefs;
      for (const NameRef& r : refs) {
        const QString up = r.name.toUpper();
        if (plainWords.contains(up)) continue;  // "FROM tbClienti CLIENTI ... CLIENTI.NOME"
        if (up == mainUp) {
          mainRefs.append(r);
          continue;
        }
        if (d->attached.contains(up) || d->notCatalogs.contains(up)) continue;
        bool candidate = false;
        if (!isReservedQualifier(up) && sql::isIdentifier(up)) {
          if (CatalogDirectory::isRemembered(up)) {
            candidate = true;
          } else if (schema::isCatalogName(up)) {
            candidate = true;
          } else if (d->backend() == Backend::SQLite) {
            const QString p = CatalogDirectory::nativePathOf(up);
            candidate = !p.isEmpty() && QFileInfo(p).isFile();
          }
        }
        if (!candidate) {
          d->notCatalogs.insert(up);
          continue;
        }
        ensureAttached(up);
      }
      // SQLite knows the connection's own catalog as "main".
      if (d->backend() == Backend::SQLite && !mainRefs.isEmpty()) {
        for (qsizetype k = mainRefs.size() - 1; k >= 0; --k)
          text.replace(mainRefs[k].pos, mainRefs[k].len, QStringLiteral("main"));
      }
    }
  }
  return text;
}

long Connection::Execute(const QString& sqlText, const QVariantList& params) {
  // Rows inserted, updated or deleted by the statement (RETURNING included); 0 for queries,
  // definitions and settings.
  sqlite3* h = d->backend() == Backend::SQLite && d->open ? sqliteHandle(d->db) : nullptr;
  const sqlite3_int64 before = h ? sqlite3_total_changes64(h) : 0;
  QSqlQuery q = exec(sqlText, params, true);
  long n = 0;
  if (h) {
    q.finish();  // SQLite adds a statement's changes to the total when it ends
    n = long(sqlite3_total_changes64(h) - before);
  } else if (q.result()) {
    const QVariant rh = q.result()->handle();
    if (rh.isValid() &&
        (qstrcmp(rh.typeName(), "pg_result*") == 0 || qstrcmp(rh.typeName(), "PGresult*") == 0)) {
      PGresult* res = *static_cast<PGresult* const*>(rh.constData());
      const QByteArray status = res ? QByteArray(PQcmdStatus(res)) : QByteArray();
      if (status.startsWith("INSERT") || status.startsWith("UPDATE") ||
          status.startsWith("DELETE") || status.startsWith("MERGE"))
        n = QByteArray(PQcmdTuples(res)).toLong();
    } else if (!q.isSelect()) {
      n = long(qMax(0, q.numRowsAffected()));
    }
  }
  q.finish();
  return n;
}

bool Connection::isReadOnlyStatement(const QString& sqlText) {
  if (sqlText.trimmed().isEmpty()) return false;
  if (d->backend() == Backend::SQLite) {
    finishPendingReads();
    sqlite3* h = d->open ? sqliteHandle(d->db) : nullptr;
    if (!h) return false;
    QString resolved;
    try {
      resolved = withCatalogs(sqlText);
    } catch (const DbError&) {
      return false;
    }
    const QByteArray text = resolved.toUtf8();
    const char* tail = nullptr;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(h, text.constData(), int(text.size()), &stmt, &tail) != SQLITE_OK ||
        !stmt) {
      sqlite3_finalize(stmt);
      return false;
    }
    const bool readOnly = sqlite3_stmt_readonly(stmt) != 0;
    sqlite3_finalize(stmt);
    if (!readOnly) return false;
    // Whatever follows the first statement must be blanks, comments or ";" only.
    const char* end = text.constData() + text.size();
    while (tail && tail < end) {
      sqlite3_stmt* next = nullptr;
      const char* after = nullptr;
      const int rc = sqlite3_prepare_v2(h, tail, int(end - tail), &next, &after);
      const bool another = rc != SQLITE_OK || next != nullptr;
      sqlite3_finalize(next);
      if (another) return false;
      if (!after || after == tail) break;
      tail = after;
    }
    return true;
  }
  // One statement: nothing but blanks after the first ";" outside quotes.
  const qsizetype semicolon = sql::indexOutsideQuotes(sqlText, u";");
  if (semicolon >= 0 && !QStringView(sqlText).mid(semicolon + 1).trimmed().isEmpty()) return false;
  BeginTrans();
  bool readOnly = true;
  try {
    runStatement(*this, d->db, QStringLiteral("SET TRANSACTION READ ONLY"), {}, true);
    // The whole result is read, so that a function called on any row has run.
    QSqlQuery q = runStatement(*this, d->db, sqlText, {}, false);
    while (q.next()) {
    }
    q.finish();
  } catch (const DbError&) {
    readOnly = false;
  }
  if (d->txLevel > 0) RollbackTrans();
  return readOnly;
}

void Connection::BeginTrans() {
  if (!d->open)
    throw d->fail(DbErrorKind::Other,
                  QStringLiteral("Operation is not allowed when the object is closed."));
  if (d->txLevel > 0)
    throw d->fail(DbErrorKind::CommandError,
                  QStringLiteral("A transaction is already active on this connection."));
  if (d->backend() == Backend::PostgreSQL) {
    // The transaction has a session to itself until it ends.
    d->usePg(*this);
    runStatement(*this, d->db, QStringLiteral("BEGIN"), {}, true);
    d->pg->txOwner = d.get();
    d->txSession = d->pg->id;
  } else {
    // SQLite: take the write lock at once (waiting up to the busy time-out) rather than
    // failing later when a read turns into a write.
    runStatement(*this, d->db, QStringLiteral("BEGIN IMMEDIATE"), {}, true);
  }
  d->txLevel = 1;
  d->rollbackOnly.clear();
  openTransactionList().push_back(OpenTransaction{d.get(), weak_from_this()});
}

void Connection::CommitTrans() {
  if (!d->open || d->txLevel == 0)
    throw d->fail(DbErrorKind::CommandError, QStringLiteral("No transaction is active."));
  if (!d->rollbackOnly.isEmpty()) {
    // A procedure that took part failed halfway: committing would keep half of its writes.
    const QString reason = d->rollbackOnly;
    RollbackTrans();
    throw d->fail(DbErrorKind::CommandError,
                  QStringLiteral("The transaction was rolled back: ") + reason);
  }
  if (d->backend() == Backend::PostgreSQL) d->usePg(*this);
  // SQLite: a reader of the file makes the commit busy for as long as it reads. The commit
  // waits for it up to the command time-out (each try waits the busy time-out); only then
  // is it reported, with the transaction still open for the caller's rollback.
  QElapsedTimer waited;
  waited.start();
  for (;;) {
    try {
      runStatement(*this, d->db, QStringLiteral("COMMIT"), {}, true);
      break;
    } catch (const DbError& e) {
      // A busy SQLite commit leaves the transaction open; anything else ends it.
      sqlite3* h = d->backend() == Backend::SQLite && d->open ? sqliteHandle(d->db) : nullptr;
      if (!h || sqlite3_get_autocommit(h)) {
        d->dropTransaction();
        throw;
      }
      if (e.kind() != DbErrorKind::Timeout || waited.elapsed() >= d->busyTimeoutMs()) throw;
      // Only the failure that is reported stays in the error list.
      if (!d->errors.isEmpty()) d->errors.removeLast();
    }
  }
  d->txLevel = 0;
  d->transactionEnded(true);
}

void Connection::RollbackTrans() {
  if (d->txLevel == 0) return;
  d->txLevel = 0;
  // Whatever the ROLLBACK statement says, nothing of the transaction stays.
  struct Ended {
    Impl* d;
    ~Ended() { d->transactionEnded(false); }
  } ended{d.get()};
  if (!d->open) return;
  // SQLite rolls a transaction back itself when a write fails on a full disk or an I/O error:
  // the failure that did it is the one reported, not a ROLLBACK without a transaction.
  if (d->backend() == Backend::SQLite)
    if (sqlite3* h = sqliteHandle(d->db); h && sqlite3_get_autocommit(h)) return;
  runStatement(*this, d->db, QStringLiteral("ROLLBACK"), {}, true);
}

void Connection::markRollbackOnly(const QString& reason) {
  if (d->txLevel == 0 || !d->rollbackOnly.isEmpty()) return;
  d->rollbackOnly = reason.isEmpty() ? QStringLiteral("a part of it failed.") : reason;
}

bool Connection::isRollbackOnly() const { return d->txLevel > 0 && !d->rollbackOnly.isEmpty(); }

QList<Connection::Ptr> Connection::openTransactions() {
  QList<Ptr> found;
  const auto& list = openTransactionList();
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if (Ptr c = it->connection.lock(); c && c->transactionLevel() > 0) found.append(c);
  return found;
}

void Connection::onTransactionEnd(TransactionEnd fn) {
  if (d->txLevel == 0) return;
  d->txEnd.push_back(std::move(fn));
}

DbError Connection::translate(const QSqlError& e, const QString& sqlText) const {
  QString text = e.databaseText().trimmed();
  if (text.isEmpty()) text = e.driverText().trimmed();
  text = d->scrub(text);
  const QString code = e.nativeErrorCode().trimmed();
  DbErrorKind kind = DbErrorKind::Other;
  int native = 0;
  QString state;

  if (d->backend() == Backend::SQLite) {
    bool ok = false;
    const int rc = code.toInt(&ok);
    native = ok ? rc : 0;
    switch (ok ? (rc & 0xff) : -1) {
      case SQLITE_ERROR:
      case SQLITE_RANGE:
      case -1:  // QtSql's own checks (parameter count ...)
        kind = DbErrorKind::CommandError;
        break;
      case SQLITE_BUSY:
      case SQLITE_LOCKED:
        kind = DbErrorKind::Timeout;
        break;
      case SQLITE_CONSTRAINT:
      case SQLITE_MISMATCH:
        kind = DbErrorKind::Integrity;
        break;
      case SQLITE_FULL:
        text = d->fileFullText(sqlText);
        kind = DbErrorKind::Other;
        break;
      case SQLITE_IOERR:
        // A write refused by the system (a file past the largest size it may have, a disk
        // that fills while the journal is written) comes back as an I/O error.
        if (rc == SQLITE_IOERR_WRITE || rc == SQLITE_IOERR_FSYNC || rc == SQLITE_IOERR_TRUNCATE)
          text = d->fileFullText(sqlText);
        kind = DbErrorKind::NetworkFailure;
        break;
      case SQLITE_CANTOPEN:
      case SQLITE_NOTADB:
      case SQLITE_CORRUPT:
      case SQLITE_PERM:
      case SQLITE_AUTH:
        kind = DbErrorKind::NetworkFailure;
        break;
      default:
        kind = DbErrorKind::Other;
    }
  } else {
    state = code;
    if (text.endsWith(QLatin1Char('(') + state + QLatin1Char(')')))
      text = text.left(text.size() - state.size() - 2).trimmed();
    const bool lost = state.startsWith(QLatin1String("08")) || state == QLatin1String("57P01") ||
                      state == QLatin1String("57P02") || state == QLatin1String("57P03") ||
                      (state.isEmpty() && !d->db.isOpen());
    if (lost) {
      kind = DbErrorKind::NetworkFailure;
      // The server session is gone: a transaction on it is lost, and every connection bound
      // to it opens a new one at its next use.
      if (d->pg) d->pg->close();
      d->dropTransaction();
      d->attached.clear();
      d->attachOrder.clear();
    } else if (state == QLatin1String("28P01") || state == QLatin1String("28000")) {
      kind = DbErrorKind::LoginFailed;
    } else if (state == QLatin1String("57014")) {
      kind = DbErrorKind::Timeout;
    } else if (state == QLatin1String("55P03")) {
      kind = DbErrorKind::LockConflict;
      native = err::LockConflictNative;
    } else if (state.startsWith(QLatin1String("42")) || state.startsWith(QLatin1String("22")) ||
               state.isEmpty()) {
      kind = DbErrorKind::CommandError;
    } else if (state.startsWith(QLatin1String("23"))) {
      kind = DbErrorKind::Integrity;
    }
  }
  DbError err(kind, DbError::numberFor(kind), text, d->source(), state, native);
  d->record(err);
  return err;
}

// ---- Pool -----------------------------------------------------------------------------------

Connection::Ptr Connection::pooled(const QString& connectionString) {
  const QString key = ConnectionInfo::parse(connectionString).toString();
  auto& list = pool().byString[key];
  for (auto it = list.begin(); it != list.end();) {
    if (it->use_count() == 1 && !(*it)->isOpen())
      it = list.erase(it);
    else
      ++it;
  }
  for (const Ptr& p : list)
    if (p.use_count() == 1 && p->isOpen() && p->transactionLevel() == 0) return p;
  Ptr c = create();
  c->Open(key);
  list.append(c);
  int idle = 0;
  for (const Ptr& p : list)
    if (p.use_count() == 1) ++idle;
  for (auto it = list.begin(); it != list.end() && idle > kIdlePerString;) {
    if (it->use_count() == 1) {
      (*it)->Close();
      it = list.erase(it);
      --idle;
    } else {
      ++it;
    }
  }
  return c;
}

void Connection::forgetPooled(const QString& catalog) {
  // The schema may be gone: whoever opens it next makes sure it exists.
  const QString schemaName = catalog.trimmed().toLower();
  for (const auto& list : pgSessions().byKey)
    for (const auto& weak : list)
      if (std::shared_ptr<PgSession> one = weak.lock()) one->readySchemas.remove(schemaName);
  for (auto entry = pool().byString.begin(); entry != pool().byString.end(); ++entry) {
    if (ConnectionInfo::parse(entry.key()).catalog.compare(catalog, Qt::CaseInsensitive) != 0)
      continue;
    // A connection somebody still holds is theirs until they let it go, and is not kept
    // for later then: it ends with its last holder.
    QList<Ptr> list;
    list.swap(entry.value());
    for (const Ptr& p : list)
      if (p.use_count() == 1) p->Close();
  }
}

void Connection::clearPool() {
  QHash<QString, QList<Ptr>> all;
  all.swap(pool().byString);
  for (auto& list : all)
    for (const Ptr& p : list) p->Close();
}

void setStatementObserver(StatementObserver observer) { statementObserver() = std::move(observer); }

void Connection::setOpenCheck(OpenCheck check) { openCheck() = std::move(check); }

}  // namespace platform::db
