/*
 * Looks after whole catalogs: lists, compacts, copies, restores, compares, locks, checks and
 * repairs them. With SQLite a catalog is a file, handled through native handles and file
 * operations; with PostgreSQL it is a schema, handled through server queries and the client
 * programs. Names pass through checkedCatalog before they reach a path or a statement, and
 * failures raised here leave as DbError. backup and restore are the building blocks for keepCopy
 * and verifyCopy, while the single-user state and the session lists come from the LockRegistry.
 * repair and makeWritable may end without success, so the caller looks again with integrityCheck
 * or readOnly.
 */
#include "platform/db/ops.h"

#include <sqlite3.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>

#include "platform/db/catalogcreation.h"
#include "platform/db/locks.h"
#include "platform/db/sql.h"
#include "platform/fs/fs.h"

namespace platform::db::ops {

namespace {

// The number is derived from the kind, so the two cannot disagree, and the fixed source name marks
// an error raised here as distinct from one a driver reports.
DbError opsError(DbErrorKind kind, const QString& text) {
  return DbError(kind, DbError::numberFor(kind), text, QStringLiteral("Zumel.ops"));
}

// An operation the installation's login has not the right to run (SQLSTATE 42501, as the
// server's own refusals): `text` names the operation first.
DbError privilegeError(const QString& text) {
  return DbError(DbErrorKind::Other, DbError::numberFor(DbErrorKind::Other), text,
                 QStringLiteral("Zumel.ops"), QStringLiteral("42501"));
}

// A quoted identifier of a name read from the database's own catalog or checked as one.
QString ident(const QString& name) {
  // Identifiers cannot be bound as parameters, so the name becomes part of the statement text. The
  // check must come before the quoting because nothing here doubles a quote inside the name. Some
  // callers use this function for the check alone and discard the result.
  if (!sql::isIdentifier(name))
    throw opsError(DbErrorKind::CommandError,
                   QStringLiteral("The name \"%1\" is not valid.").arg(name));
  return QLatin1Char('"') + name + QLatin1Char('"');
}

// Catalog names are upper case in the program and lower case as schemas: "Sales" is checked as
// SALES and becomes the schema sales. Comparisons with the server's catalog are exact, so a schema
// name has to come from this form.
QString schemaOf(const QString& catalog) { return checkedCatalog(catalog).toLower(); }

// The schema a PostgreSQL connection works in (its own catalog).
QString currentSchema(Connection& cn) { return schemaOf(cn.DefaultDatabase()); }

// A native SQLite handle on a file, closed at the end of the scope.
class RawSqlite {
 public:
  RawSqlite(const QString& file, int flags) {
    // A write would wait for the file's readers: the open statements of this process end first.
    if (flags & SQLITE_OPEN_READWRITE) Connection::finishPendingReadsOf(file);
    // The flags used here do not include SQLITE_OPEN_CREATE, so a missing file is an open error
    // and does not become a new empty database.
    rc_ = sqlite3_open_v2(QFile::encodeName(file).constData(), &db_, flags, nullptr);
    // Statements on this handle wait up to 2000 ms for a lock before they fail as busy;
    // tableLocked sets this to 0 because it wants an immediate answer.
    if (rc_ == SQLITE_OK) sqlite3_busy_timeout(db_, 2000);
  }
  // The test is on the handle and not on ok(): SQLite can hand out a handle even when the open
  // failed, and that one has to be closed as well.
  ~RawSqlite() {
    if (db_) sqlite3_close_v2(db_);
  }
  // Copying is ruled out because two objects would close the same handle.
  RawSqlite(const RawSqlite&) = delete;
  RawSqlite& operator=(const RawSqlite&) = delete;
  bool ok() const { return rc_ == SQLITE_OK; }
  sqlite3* handle() const { return db_; }
  // Without a handle there is no connection to ask for its last error, so the text is made from
  // the result code of the open.
  QString message() const {
    return db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString::fromUtf8(sqlite3_errstr(rc_));
  }
  // Runs statements; false (with the message) on the first failure.
  bool exec(const char* statement, QString* error = nullptr) {
    // SQLite allocates the message itself, so it must go back through sqlite3_free, which accepts
    // null. The caller's error string is left untouched on success.
    char* msg = nullptr;
    const int rc = sqlite3_exec(db_, statement, nullptr, nullptr, &msg);
    if (rc != SQLITE_OK && error)
      *error = msg ? QString::fromUtf8(msg) : QString::fromUtf8(sqlite3_errstr(rc));
    sqlite3_free(msg);
    return rc == SQLITE_OK;
  }

 private:
  sqlite3* db_ = nullptr;
  // Holds the result of the open only; later failures are read from the handle.
  int rc_ = SQLITE_OK;
};

// Copies the whole database `from` into `to` through the online backup API.
void sqliteCopy(const QString& from, const QString& to) {
  // The source is opened first, so a source that cannot be opened raises its error before anything
  // is created or changed at the target.
  RawSqlite src(from, SQLITE_OPEN_READONLY);
  if (!src.ok())
    throw opsError(DbErrorKind::NetworkFailure,
                   QStringLiteral("Cannot open \"%1\": %2").arg(from, src.message()));
  // A new copy is for its owner only, as every catalog file is.
  const QString made = CatalogCreation::makeOwnerOnlyFile(to);
  if (!made.isEmpty())
    throw opsError(DbErrorKind::NetworkFailure,
                   QStringLiteral("Cannot write \"%1\": %2").arg(to, made));
  // The handle is opened without the create flag, so the file has to be there already; that is why
  // makeOwnerOnlyFile comes before it.
  RawSqlite dst(to, SQLITE_OPEN_READWRITE);
  if (!dst.ok())
    throw opsError(DbErrorKind::NetworkFailure,
                   QStringLiteral("Cannot write \"%1\": %2").arg(to, dst.message()));
  // SQLite reports a failed start of a backup on the destination handle, which is why the message
  // is taken from dst although the text names the source.
  sqlite3_backup* b = sqlite3_backup_init(dst.handle(), "main", src.handle(), "main");
  if (!b)
    throw opsError(DbErrorKind::Other,
                   QStringLiteral("Cannot copy \"%1\": %2").arg(from, dst.message()));
  // A page count of -1 copies all remaining pages in one step, so no loop is needed and
  // SQLITE_DONE is the only result that means a complete copy.
  const int rc = sqlite3_backup_step(b, -1);
  // Finishing comes before the result is tested, so the backup object is released on the failing
  // path too, and before the handles close at the end of the scope.
  sqlite3_backup_finish(b);
  if (rc != SQLITE_DONE)
    throw opsError(DbErrorKind::Other, QStringLiteral("Cannot copy \"%1\" to \"%2\": %3")
                                           .arg(from, to, QString::fromUtf8(sqlite3_errstr(rc))));
}

// The lines of SQLite's integrity check of a file that are not "ok".
QStringList sqliteIntegrity(const QString& file) {
  // An empty list means the check ran to its end and reported nothing but "ok". A file that cannot
  // be opened or queried yields its error as an entry instead of an exception, so callers see it
  // as a problem like any other.
  RawSqlite db(file, SQLITE_OPEN_READONLY);
  if (!db.ok()) return {db.message()};
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db.handle(), "PRAGMA integrity_check", -1, &st, nullptr) != SQLITE_OK)
    return {db.message()};
  QStringList problems;
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    const QString line =
        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    if (line != QLatin1String("ok")) problems << line;
  }
  // The loop also ends when a step fails, for example on a page that cannot be read; without this
  // test such a file would look sound.
  if (rc != SQLITE_DONE) problems << db.message();
  sqlite3_finalize(st);
  return problems;
}

// Whether a file reads as an SQLite database.
bool isSqliteDatabase(const QString& file, QString* error = nullptr) {
  // Opening alone proves little, because SQLite reads the file's content only when a statement
  // needs it. The count over sqlite_master forces that read, so a file of another format fails
  // here.
  RawSqlite check(file, SQLITE_OPEN_READONLY);
  QString message;
  if (check.ok() && check.exec("SELECT count(*) FROM sqlite_master", &message)) return true;
  // When the open failed the query never ran and its message is empty, so the text comes from the
  // handle.
  if (error) *error = message.isEmpty() ? check.message() : message;
  return false;
}

// Runs a PostgreSQL client program against the connection's database. The password goes
// through the child's environment only.
void runPgTool(Connection& cn, const QString& program, QStringList args, bool onDatabase = true) {
  // Connection values reach the program through the PG* environment variables that libpq reads,
  // and a value the connection does not give is left as inherited. The call blocks until the
  // program ends, and throws unless it exits normally with code 0, with its error output as the
  // text.
  const ConnectionInfo& info = cn.info();
  QString exe = QStandardPaths::findExecutable(program);
  if (exe.isEmpty())
    exe = QStandardPaths::findExecutable(program, {QStringLiteral("/usr/lib/postgresql/15/bin")});
  if (exe.isEmpty())
    throw opsError(DbErrorKind::Other, QStringLiteral("The program %1 is missing.").arg(program));
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  const QString host = info.pgHost();
  if (!host.isEmpty()) env.insert(QStringLiteral("PGHOST"), host);
  if (info.pgPort() > 0) env.insert(QStringLiteral("PGPORT"), QString::number(info.pgPort()));
  if (!info.user.isEmpty()) env.insert(QStringLiteral("PGUSER"), info.user);
  // A stored password is looked up only for the authentication kind "S", compared without regard
  // to case; with other kinds no password is added to the environment.
  if (info.auth.compare(QLatin1String("S"), Qt::CaseInsensitive) == 0) {
    const QString pw = Credentials::get(info.dataSource, info.user);
    if (!pw.isEmpty()) env.insert(QStringLiteral("PGPASSWORD"), pw);
  }
  // libpq takes a connect timeout of 0 as waiting without end, so the value is raised to at least
  // 1 second.
  env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QString::number(qMax(1, info.connTimeout)));
  // Callers pass false when the program must not get this option: pg_restore, which only writes a
  // script, and pg_dumpall, which names its database differently.
  if (onDatabase) args << QStringLiteral("--dbname=") + info.pgDatabase();
  QProcess p;
  p.setProcessEnvironment(env);
  // The tool ends with this program: a run cut short goes no further on its own.
  p.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
  p.setProgram(exe);
  p.setArguments(args);
  p.start();
  // The command timeout is in seconds and the wait in milliseconds, with a floor of 30 seconds: a
  // timeout of 10 gives 30000 ms, one of 60 gives 60000 ms.
  const int wait = qMax(30, info.cmdTimeout) * 1000;
  if (!p.waitForFinished(wait)) {
    // The second wait lets the killed child end and be collected before the QProcess object is
    // destroyed.
    p.kill();
    p.waitForFinished();
    throw opsError(DbErrorKind::Timeout, QStringLiteral("%1 did not finish.").arg(program));
  }
  // The exit code means something only after a normal exit, so a program ended by a signal is
  // tested for separately.
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
    throw opsError(DbErrorKind::Other,
                   QStringLiteral("%1: %2").arg(
                       program, QString::fromLocal8Bit(p.readAllStandardError()).trimmed()));
}

bool pgSchemaExists(Connection& cn, const QString& schema) {
  // The comparison is exact, so the schema name must already be in the lower-case form of
  // schemaOf.
  QSqlQuery q = cn.exec(QStringLiteral("SELECT 1 FROM pg_namespace WHERE nspname = ?"), {schema});
  return q.next();
}

// Lists the tables of the connection's own catalog in name order. SQLite's internal tables, such
// as sqlite_sequence, are left out since they are not the user's to maintain.
QStringList userTables(Connection& cn) {
  QStringList out;
  QSqlQuery q = cn.backend() == Backend::SQLite
                    ? cn.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                             "AND name NOT LIKE 'sqlite_%' ORDER BY name"))
                    : cn.exec(QStringLiteral("SELECT tablename FROM pg_tables WHERE schemaname = "
                                             "? ORDER BY tablename"),
                              {currentSchema(cn)});
  while (q.next()) out << q.value(0).toString();
  return out;
}

}  // namespace

// Gives the one form under which a catalog is known here: trimmed, upper case and valid as an
// identifier, so " sales " becomes SALES. An invalid name throws, with the text as the caller gave
// it. Applying it twice does no harm, and the functions here do so freely.
QString checkedCatalog(const QString& catalog) {
  const QString up = catalog.trimmed().toUpper();
  if (!sql::isIdentifier(up))
    throw opsError(DbErrorKind::CommandError,
                   QStringLiteral("The catalog name \"%1\" is not valid.").arg(catalog));
  return up;
}

// The path can be empty, so callers test for that as well as for the file itself before they work
// on it.
QString catalogFile(const QString& catalog) {
  return CatalogDirectory::nativePathOf(checkedCatalog(catalog));
}

// isFile is used rather than a plain existence test, so a folder at that path does not count as a
// catalog.
bool exists(Connection& cn, const QString& catalog) {
  if (cn.backend() == Backend::PostgreSQL) return pgSchemaExists(cn, schemaOf(catalog));
  const QString file = catalogFile(catalog);
  return !file.isEmpty() && QFileInfo(file).isFile();
}

// A server can list its schemas, so `known` is ignored there. SQLite has nothing to ask, so the
// caller's candidates are reduced to those whose file exists, in the order given.
QStringList catalogs(Connection& cn, const QStringList& known) {
  QStringList out;
  if (cn.backend() == Backend::PostgreSQL) {
    // In LIKE a bare underscore matches any character; the backslash makes it literal, so the
    // server's own pg_ schemas are left out while a schema named pgdata is still listed.
    QSqlQuery q = cn.exec(QStringLiteral(
        "SELECT nspname FROM pg_namespace WHERE nspname NOT LIKE 'pg\\_%' AND nspname <> "
        "'information_schema' AND nspname <> 'public' ORDER BY nspname"));
    while (q.next()) out << q.value(0).toString().toUpper();
    return out;
  }
  for (const QString& c : known)
    if (exists(cn, c)) out << checkedCatalog(c);
  return out;
}

QList<CatalogDetail> catalogDetails(Connection& cn, LockRegistry& registry,
                                    const QStringList& known) {
  QList<CatalogDetail> out;
  for (const QString& name : catalogs(cn, known)) {
    CatalogDetail d;
    d.name = name;
    // An access of 2 means that someone holds the catalog's single-user lock, and 0 that nobody
    // does.
    d.access = restricted(registry, name) ? 2 : 0;
    d.state = readOnly(cn, name) ? QStringLiteral("READ_ONLY") : QStringLiteral("ONLINE");
    if (cn.backend() == Backend::SQLite) {
      d.storage = catalogFile(name);
      // Sizes are rounded up to whole kilobytes: 1025 bytes give (1025 + 1023) / 1024 = 2, a
      // single byte gives 1 and an empty file 0.
      d.sizeKb = (QFileInfo(d.storage).size() + 1023) / 1024;
    } else {
      d.storage = QStringLiteral("schema ") + schemaOf(name);
      // pg_total_relation_size already includes a table's indexes and TOAST data, so only
      // relations of kind 'r' are summed; adding the indexes would count them twice. The COALESCE
      // turns the null sum of a schema without tables into 0.
      QSqlQuery q =
          cn.exec(QStringLiteral("SELECT COALESCE(SUM(pg_total_relation_size(c.oid)), 0) "
                                 "FROM pg_class c JOIN pg_namespace n ON n.oid = "
                                 "c.relnamespace WHERE n.nspname = ? AND c.relkind = 'r'"),
                  {schemaOf(name)});
      if (q.next()) d.sizeKb = (q.value(0).toLongLong() + 1023) / 1024;
    }
    out << d;
  }
  return out;
}

void shrink(Connection& cn) {
  if (cn.backend() == Backend::SQLite) {
    cn.Execute(QStringLiteral("VACUUM"));
    return;
  }
  // VACUUM works table by table here and cannot run inside a transaction block, so a failure on
  // the way leaves the tables before it already compacted. That is why the rights are checked for
  // the whole schema beforehand.
  const QString schema = currentSchema(cn);
  // The server passes over, with a mere warning, a table the login may not vacuum (it is
  // neither its owner's nor the database's nor a superuser): that is refused before any
  // table is compacted, naming the first such table.
  QSqlQuery denied =
      cn.exec(QStringLiteral(
                  "SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                  "WHERE n.nspname = ? AND c.relkind IN ('r', 'm') "
                  "AND NOT pg_has_role(current_user, c.relowner, 'USAGE') "
                  "AND NOT pg_has_role(current_user, (SELECT datdba FROM pg_database "
                  "WHERE datname = current_database()), 'USAGE') "
                  "AND NOT (SELECT rolsuper FROM pg_roles WHERE rolname = current_user) "
                  "ORDER BY c.relname LIMIT 1"),
              {schema});
  if (denied.next())
    throw privilegeError(QStringLiteral("VACUUM: the database login may not compact the table "
                                        "%1 of the catalog %2 (it is not its owner).")
                             .arg(denied.value(0).toString(), schema.toUpper()));
  denied.finish();
  for (const QString& t : userTables(cn))
    cn.Execute(QStringLiteral("VACUUM ") + ident(schema) + QLatin1Char('.') + ident(t));
}

// Finds the columns whose values the database generates, together with the row count of their
// table. The first pass fills in names with a count of 0, and the loop at the end replaces that by
// the real count.
QList<IdentityColumn> identityColumns(Connection& cn) {
  QList<IdentityColumn> out;
  if (cn.backend() == Backend::SQLite) {
    QSqlQuery q = cn.exec(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' AND "
        "upper(sql) LIKE '%AUTOINCREMENT%' ORDER BY name"));
    // The names are collected before the inner queries start, so the outer result is read to its
    // end before the connection runs another statement.
    QStringList tables;
    while (q.next()) tables << q.value(0).toString();
    for (const QString& t : tables) {
      // SQLite allows AUTOINCREMENT only on a single INTEGER PRIMARY KEY column, so the column
      // with pk = 1 is the generated one.
      QSqlQuery c =
          cn.exec(QStringLiteral("SELECT name FROM pragma_table_info(?) WHERE pk = 1"), {t});
      if (c.next()) out.append({t, c.value(0).toString(), 0});
    }
  } else {
    QSqlQuery q = cn.exec(
        QStringLiteral("SELECT table_name, column_name FROM information_schema.columns WHERE "
                       "table_schema = ? AND is_identity = 'YES' ORDER BY table_name"),
        {currentSchema(cn)});
    while (q.next()) out.append({q.value(0).toString(), q.value(1).toString(), 0});
  }
  for (IdentityColumn& c : out) {
    QSqlQuery q = cn.exec(QStringLiteral("SELECT COUNT(*) FROM ") + ident(c.table));
    c.rows = q.next() ? q.value(0).toLongLong() : 0;
  }
  return out;
}

// On an empty table MAX gives one row holding null, which converts to 0. That is also the seed
// with which reseed starts the numbering at 1.
qint64 maxValue(Connection& cn, const QString& table, const QString& column) {
  QSqlQuery q = cn.exec(QStringLiteral("SELECT MAX(") + ident(column) + QStringLiteral(") FROM ") +
                        ident(table));
  return q.next() ? q.value(0).toLongLong() : 0;
}

// The seed is the last value taken as used, so the next generated one follows it: a seed of 41
// leads to 42, and a seed of 0 to 1 on both backends, provided an SQLite table holds no higher row
// id.
void reseed(Connection& cn, const QString& table, const QString& column, qint64 seed) {
  if (cn.backend() == Backend::SQLite) {
    // Called for its check alone: the name is bound as a value below, so the quoted form is not
    // needed.
    ident(table);
    // SQLite adds a table's row to sqlite_sequence only when the first row is inserted into that
    // table. An update that changes nothing therefore means the row is still missing and has to be
    // added.
    if (cn.Execute(QStringLiteral("UPDATE sqlite_sequence SET seq = ? WHERE name = ?"),
                   {seed, table}) == 0)
      cn.Execute(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"),
                 {table, seed});
    return;
  }
  // pg_get_serial_sequence reads its first argument as an identifier, so schema and table are
  // passed quoted; the column name is taken literally and stays unquoted.
  const QString qualified = ident(currentSchema(cn)) + QLatin1Char('.') + ident(table);
  // A sequence cannot be set below 1: a seed of 0 makes 1 the next value.
  QSqlQuery q =
      cn.exec(seed >= 1 ? QStringLiteral("SELECT setval(pg_get_serial_sequence(?, ?), ?, true)")
                        : QStringLiteral("SELECT setval(pg_get_serial_sequence(?, ?), ?, false)"),
              {qualified, column, qMax<qint64>(1, seed)});
  q.finish();
}

// Dropping a catalog that does not exist is no error on either backend: the schema is dropped with
// IF EXISTS, and a missing file ends the call quietly.
void drop(Connection& cn, const QString& catalog) {
  const QString up = checkedCatalog(catalog);
  // Idle connections kept for later calls would go on using the dropped catalog.
  Connection::forgetPooled(up);
  if (cn.backend() == Backend::PostgreSQL) {
    cn.Execute(QStringLiteral("DROP SCHEMA IF EXISTS ") + ident(up.toLower()) +
               QStringLiteral(" CASCADE"));
    return;
  }
  const QString file = catalogFile(up);
  if (file.isEmpty() || !QFileInfo(file).isFile()) return;
  // A rollback journal left behind could be applied to a later database made under the same file
  // name, so it goes together with the file.
  QFile::remove(file + QStringLiteral("-journal"));
  if (!QFile::remove(file))
    throw opsError(DbErrorKind::Other, QStringLiteral("Cannot remove \"%1\".").arg(file));
}

// For SQLite a given `dataFile` takes the place of the catalog's own path, which lets a file be
// saved that is not where the catalog directory says; PostgreSQL ignores it. The result is an
// SQLite file or a pg_dump archive in custom format, the forms that restore reads.
void backup(Connection& cn, const QString& catalog, const QString& bakFile,
            const QString& dataFile) {
  const QString up = checkedCatalog(catalog);
  // The new backup is written beside the old one and takes its place only when complete:
  // a backup that fails leaves the earlier one as it was.
  const QString partial = bakFile + QStringLiteral(".part");
  // Clears away what an interrupted earlier run may have left under this name.
  QFile::remove(partial);
  try {
    if (cn.backend() == Backend::SQLite) {
      const QString file = dataFile.isEmpty() ? catalogFile(up) : dataFile;
      if (file.isEmpty() || !QFileInfo(file).isFile())
        throw opsError(DbErrorKind::NetworkFailure,
                       QStringLiteral("The database %1 does not exist.").arg(up));
      sqliteCopy(file, partial);
    } else {
      runPgTool(cn, QStringLiteral("pg_dump"),
                {QStringLiteral("--format=custom"), QStringLiteral("--no-owner"),
                 QStringLiteral("--schema=") + up.toLower(), QStringLiteral("--file=") + partial});
    }
  } catch (...) {
    QFile::remove(partial);
    throw;
  }
  // The partial file lies in the same folder, so the system call replaces an existing backup in
  // one step. QFile::rename would not do here, because it refuses to overwrite a file that exists.
  if (::rename(QFile::encodeName(partial).constData(), QFile::encodeName(bakFile).constData()) !=
      0) {
    QFile::remove(partial);
    throw opsError(DbErrorKind::Other,
                   QStringLiteral("Cannot write the backup file \"%1\".").arg(bakFile));
  }
}

// Saves the present state of a catalog under a free name and returns that name. SQLite copies lie
// beside the data file and ignore `folder`; PostgreSQL dumps go into `folder`.
QString keepCopy(Connection& cn, const QString& catalog, const QString& folder) {
  const QString up = checkedCatalog(catalog);
  const bool sqlite = cn.backend() == Backend::SQLite;
  const QString file = sqlite ? catalogFile(up) : QString();
  if (sqlite && (file.isEmpty() || !QFileInfo(file).isFile()))
    throw opsError(DbErrorKind::NetworkFailure,
                   QStringLiteral("The database %1 does not exist.").arg(up));
  // For the catalog SALES on PostgreSQL the names tried are SALES.damaged.bak, SALES.damaged2.bak,
  // SALES.damaged3.bak and so on, so an earlier copy is not overwritten.
  const QString base = sqlite ? file + QStringLiteral(".damaged")
                              : QDir(folder).filePath(up + QStringLiteral(".damaged"));
  const QString ext = sqlite ? QString() : QStringLiteral(".bak");
  QString copy = base + ext;
  for (int n = 2; QFileInfo::exists(copy); ++n) copy = base + QString::number(n) + ext;
  if (!sqlite) {
    backup(cn, up, copy);
    return copy;
  }
  Connection::finishPendingReadsOf(file);
  // The bytes are copied as they are, not through sqliteCopy: that one needs a source SQLite can
  // read, which a damaged file may not be.
  if (!QFile::copy(file, copy))
    throw opsError(
        DbErrorKind::Other,
        QStringLiteral("Cannot keep a copy of the database %1 in \"%2\".").arg(up, copy));
  return copy;
}

// Puts the content of a backup of `source` in place as `target`. The SQLite branch copies the file
// and uses `source` only for its name check; the PostgreSQL branch needs it, because the dump
// carries the schema's original name.
void restore(Connection& cn, const QString& bakFile, const QString& source, const QString& target,
             const QString& targetFile) {
  const QString src = checkedCatalog(source);
  const QString dst = checkedCatalog(target);
  if (!QFileInfo(bakFile).isFile())
    throw opsError(DbErrorKind::NetworkFailure,
                   QStringLiteral("The backup file \"%1\" does not exist.").arg(bakFile));
  if (cn.backend() == Backend::SQLite) {
    // Checked before the target is touched: a file that is not a backup changes nothing.
    QString error;
    if (!isSqliteDatabase(bakFile, &error))
      throw opsError(DbErrorKind::Other,
                     QStringLiteral("\"%1\" is not a backup: %2").arg(bakFile, error));
    // A given `targetFile` takes the place of the catalog's own path, which is how verifyCopy
    // restores into its scratch file.
    const QString file = targetFile.isEmpty() ? catalogFile(dst) : targetFile;
    if (file.isEmpty())
      throw opsError(DbErrorKind::Other, QStringLiteral("No data file is known for %1.").arg(dst));
    fs::makePrivatePath(QFileInfo(file).absolutePath());
    // An existing target is written in place, so that the connections open on it read the
    // copy; only a file that is no database is replaced.
    if (QFileInfo(file).isFile() && !isSqliteDatabase(file)) {
      QFile::remove(file + QStringLiteral("-journal"));
      if (!QFile::remove(file))
        throw opsError(DbErrorKind::Other, QStringLiteral("Cannot remove \"%1\".").arg(file));
    }
    sqliteCopy(bakFile, file);
    // The copy brought the backup's lock table: the registries keeping its rows read it again.
    LockRegistry::catalogRewritten(file);
    return;
  }
  // The dump recreates the source's schema under its own name: the source (when it is
  // another catalog) is moved aside meanwhile, the old target too, and the restored schema
  // takes the target's name. The whole exchange is one transaction of the server, so a
  // failure, or a run cut short on the way, leaves every catalog as it was.
  const QString s = src.toLower();
  const QString t = dst.toLower();
  // The process id keeps the helper names of two restores running in different processes of this
  // host apart.
  const QString aside = QStringLiteral("zumel_restore_%1").arg(::getpid());
  const QString oldTarget = QStringLiteral("zumel_replaced_%1").arg(::getpid());
  QTemporaryDir work;
  if (!work.isValid())
    throw opsError(DbErrorKind::Other, QStringLiteral("No temporary folder for the restore."));
  const QString script = work.filePath(QStringLiteral("restore.sql"));
  // With --file and no database pg_restore only turns the archive into an SQL script, so nothing
  // on the server has changed yet if the archive proves unreadable.
  runPgTool(cn, QStringLiteral("pg_restore"),
            {QStringLiteral("--no-owner"), QStringLiteral("--file=") + script, bakFile}, false);
  // The script is fixed text, so these two facts are read beforehand and decide which renames go
  // into it. With source and target equal there is no separate source to move aside.
  const bool keptTarget = pgSchemaExists(cn, t);
  const bool moved = s != t && pgSchemaExists(cn, s);
  auto rename = [](const QString& from, const QString& to) -> QString {
    return QStringLiteral("ALTER SCHEMA ") + ident(from) + QStringLiteral(" RENAME TO ") +
           ident(to) + QStringLiteral(";\n");
  };
  // Without ON_ERROR_STOP psql would go on after a failed statement and could still exit with 0.
  // With it psql stops and reports failure, the session ends before COMMIT, and the server rolls
  // the transaction back.
  QString head = QStringLiteral("\\set ON_ERROR_STOP on\nBEGIN;\n");
  // Schemas by these names can only hinder the renames below, for example after an earlier process
  // with the same id.
  for (const QString& stale : {oldTarget, aside})
    head += QStringLiteral("DROP SCHEMA IF EXISTS ") + ident(stale) + QStringLiteral(" CASCADE;\n");
  // For source sales and target x_sales, both existing, x_sales becomes zumel_replaced_N and sales
  // becomes zumel_restore_N. The dump then creates a new sales, the tail renames that to x_sales
  // and gives zumel_restore_N its name sales back. The old target goes last.
  if (keptTarget) head += rename(t, oldTarget);
  if (moved) head += rename(s, aside);
  QString tail;
  // This rename has to come before the next one: the restored schema must give up the source's
  // name before the original can take it back.
  if (s != t) tail += rename(s, t);
  if (moved) tail += rename(aside, s);
  // The dump's own settings wait for locks without end.
  tail += QStringLiteral("SET lock_timeout = '%1s';\n").arg(qMax(2, cn.info().cmdTimeout));
  if (keptTarget)
    tail += QStringLiteral("DROP SCHEMA ") + ident(oldTarget) + QStringLiteral(" CASCADE;\n");
  tail += QStringLiteral("COMMIT;\n");
  const QString exchange = work.filePath(QStringLiteral("exchange.sql"));
  {
    // The inner block closes both files before psql opens the result. The dump passes through in
    // pieces of 1 << 20 bytes, so its size does not matter to memory.
    QFile out(exchange);
    QFile in(script);
    if (!out.open(QIODevice::WriteOnly) || !in.open(QIODevice::ReadOnly))
      throw opsError(DbErrorKind::Other,
                     QStringLiteral("Cannot prepare the restore in \"%1\".").arg(work.path()));
    out.write(head.toUtf8());
    while (!in.atEnd()) out.write(in.read(1 << 20));
    // Keeps the first statement of the tail off the dump's last line, should that not end with a
    // line break.
    out.write(QByteArray("\n"));
    out.write(tail.toUtf8());
    // Writes are buffered, so the flush is where a full disk can show; an incomplete script must
    // not reach psql.
    if (!out.flush())
      throw opsError(DbErrorKind::Other,
                     QStringLiteral("Cannot prepare the restore in \"%1\".").arg(work.path()));
  }
  // A user's own psqlrc could change how the script runs, so it is not read.
  runPgTool(cn, QStringLiteral("psql"),
            {QStringLiteral("--no-psqlrc"), QStringLiteral("--quiet"),
             QStringLiteral("--file=") + exchange});
}

namespace {

// Per table: its row count and a digest of its rows that does not depend on their order.
using TableDigests = QMap<QString, QPair<qint64, QByteArray>>;

// Reads every user table of a file in full. The digests can be compared with each other but not
// with those of pgDigests, which builds its own from the server's text form of a row.
TableDigests sqliteDigests(const QString& file) {
  RawSqlite db(file, SQLITE_OPEN_READONLY);
  if (!db.ok())
    throw opsError(DbErrorKind::NetworkFailure,
                   QStringLiteral("Cannot open \"%1\": %2").arg(file, db.message()));
  // Runs one query and hands each row to `each`. The statement is finalized before the result is
  // tested, so it is released when the reading stops on an error.
  const auto rows = [&](const QByteArray& sql, const std::function<void(sqlite3_stmt*)>& each) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db.handle(), sql.constData(), -1, &st, nullptr) != SQLITE_OK)
      throw opsError(DbErrorKind::Other,
                     QStringLiteral("Cannot read \"%1\": %2").arg(file, db.message()));
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) each(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
      throw opsError(DbErrorKind::Other,
                     QStringLiteral("Cannot read \"%1\": %2").arg(file, db.message()));
  };
  QStringList tables;
  rows("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'",
       [&](sqlite3_stmt* st) {
         tables << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
       });
  TableDigests out;
  for (const QString& t : tables) {
    QList<QByteArray> hashes;
    rows((QStringLiteral("SELECT * FROM ") + ident(t)).toUtf8(), [&](sqlite3_stmt* st) {
      QCryptographicHash h(QCryptographicHash::Md5);
      for (int c = 0; c < sqlite3_column_count(st); ++c) {
        // The type is read first because asking for a number as a blob converts the value. Hashing
        // it along keeps the integer 1 apart from the text "1", and null apart from an empty text.
        const int type = sqlite3_column_type(st, c);
        h.addData(QByteArray::number(type));
        if (type != SQLITE_NULL)
          h.addData(QByteArrayView(static_cast<const char*>(sqlite3_column_blob(st, c)),
                                   sqlite3_column_bytes(st, c)));
        // Marks the end of a column: with the text type 3, the values "ab" and "c" are hashed as
        // 3ab|3c| and "a" and "bc" as 3a|3bc|, which would be alike without type and separator.
        h.addData(QByteArrayView("|", 1));
      }
      hashes << h.result();
    });
    // Sorting the row hashes removes the influence of the reading order, while equal rows still
    // count as often as they occur.
    std::sort(hashes.begin(), hashes.end());
    QCryptographicHash all(QCryptographicHash::Md5);
    for (const QByteArray& one : hashes) all.addData(one);
    out.insert(t.toLower(), {hashes.size(), all.result().toHex()});
  }
  return out;
}

// The server hashes the text form of each whole row, sorts the hashes and hashes their sequence,
// so no rows travel to this program. On an empty table string_agg gives null, which becomes an
// empty digest beside a count of 0.
TableDigests pgDigests(Connection& cn, const QString& schema) {
  QStringList tables;
  {
    QSqlQuery q =
        cn.exec(QStringLiteral("SELECT tablename FROM pg_tables WHERE schemaname = ?"), {schema});
    while (q.next()) tables << q.value(0).toString();
  }
  TableDigests out;
  for (const QString& t : tables) {
    QSqlQuery q = cn.exec(
        QStringLiteral("SELECT COUNT(*), COALESCE(md5(string_agg(md5(CAST(t AS text)), '' ORDER "
                       "BY md5(CAST(t AS text)))), '') FROM ") +
        ident(schema) + QLatin1Char('.') + ident(t) + QStringLiteral(" t"));
    if (q.next()) out.insert(t.toLower(), {q.value(0).toLongLong(), q.value(1).toByteArray()});
  }
  return out;
}

// An empty list means the same tables, row counts and digests. Each table yields at most one
// entry, the most telling first: missing, then a different count, then different rows. The second
// loop is needed for tables found in the copy alone, which the first cannot see.
QStringList differences(const QString& catalog, const TableDigests& original,
                        const TableDigests& copy) {
  QStringList problems;
  for (auto it = original.constBegin(); it != original.constEnd(); ++it) {
    const auto found = copy.constFind(it.key());
    if (found == copy.constEnd())
      problems << QStringLiteral("%1: the table %2 is missing in the copy.").arg(catalog, it.key());
    else if (found->first != it->first)
      problems << QStringLiteral("%1: the table %2 has %3 rows in the copy instead of %4.")
                      .arg(catalog, it.key())
                      .arg(found->first)
                      .arg(it->first);
    else if (found->second != it->second)
      problems << QStringLiteral("%1: the rows of the table %2 differ in the copy.")
                      .arg(catalog, it.key());
  }
  for (auto it = copy.constBegin(); it != copy.constEnd(); ++it)
    if (!original.contains(it.key()))
      problems << QStringLiteral("%1: the copy has a table %2 of its own.").arg(catalog, it.key());
  return problems;
}

}  // namespace

// Proves a backup by restoring it under a scratch name and comparing digests. On SQLite the
// restored file is compared with the backup file, on PostgreSQL the restored schema with the live
// one, so there rows changed since the dump are reported as differences.
QStringList verifyCopy(Connection& cn, const QString& catalog, const QString& bakFile,
                       const QString& folder) {
  const QString up = checkedCatalog(catalog);
  // The prefix makes the name longer, so the result is checked again: SALES becomes X_SALES.
  const QString scratch = checkedCatalog(QStringLiteral("X_") + up);
  if (cn.backend() == Backend::SQLite) {
    const QString file = QDir(folder).filePath(scratch + QStringLiteral(".mdf"));
    // The copy of an earlier run is replaced as a whole.
    QFile::remove(file + QStringLiteral("-journal"));
    if (QFileInfo::exists(file) && !QFile::remove(file))
      throw opsError(DbErrorKind::Other, QStringLiteral("Cannot remove \"%1\".").arg(file));
    restore(cn, bakFile, up, scratch, file);
    // Damage found in the structure ends the check here, because reading the rows of such a file
    // for digests could itself fail.
    QStringList problems = sqliteIntegrity(file);
    for (QString& p : problems) p = up + QStringLiteral(": ") + p;
    if (!problems.isEmpty()) return problems;
    return differences(up, sqliteDigests(bakFile), sqliteDigests(file));
  }
  const QString schema = scratch.toLower();
  // The scratch schema lies in the working database itself, so it is dropped after success and
  // failure alike. The SQLite scratch file, in contrast, stays in `folder` until the next run
  // replaces it.
  const auto dropScratch = [&] {
    cn.Execute(QStringLiteral("DROP SCHEMA IF EXISTS ") + ident(schema) +
               QStringLiteral(" CASCADE"));
  };
  QStringList problems;
  try {
    restore(cn, bakFile, up, scratch);
    problems = differences(up, pgDigests(cn, schemaOf(up)), pgDigests(cn, schema));
  } catch (...) {
    dropScratch();
    throw;
  }
  dropScratch();
  return problems;
}

// Roles belong to the whole server and are in no catalog's dump, so they are saved separately. As
// in backup, the result takes its final name only when complete.
void backupRoles(Connection& cn, const QString& file) {
  if (cn.backend() != Backend::PostgreSQL)
    throw opsError(DbErrorKind::CommandError,
                   QStringLiteral("An SQLite installation has no server roles to back up."));
  const QString partial = file + QStringLiteral(".part");
  QFile::remove(partial);
  // The dump may hold the roles' password hashes: the file is its owner's from the start.
  const QString made = CatalogCreation::makeOwnerOnlyFile(partial);
  if (!made.isEmpty())
    throw opsError(DbErrorKind::Other,
                   QStringLiteral("Cannot write \"%1\": %2").arg(partial, made));
  // pg_dumpall takes a connection string for --dbname: the database goes by its own option.
  const QString database = QStringLiteral("--database=") + cn.info().pgDatabase();
  // Any DbError of the first attempt leads to the second, which leaves the password hashes out and
  // writes the same partial file. Only a failure of the second reaches the outer handler, so the
  // error reported is that one.
  try {
    try {
      runPgTool(cn, QStringLiteral("pg_dumpall"),
                {QStringLiteral("--globals-only"), database, QStringLiteral("--file=") + partial},
                false);
    } catch (const DbError&) {
      // A login that is no superuser may not read the password hashes.
      runPgTool(cn, QStringLiteral("pg_dumpall"),
                {QStringLiteral("--globals-only"), QStringLiteral("--no-role-passwords"), database,
                 QStringLiteral("--file=") + partial},
                false);
    }
  } catch (...) {
    QFile::remove(partial);
    throw;
  }
  if (::rename(QFile::encodeName(partial).constData(), QFile::encodeName(file).constData()) != 0) {
    QFile::remove(partial);
    throw opsError(DbErrorKind::Other,
                   QStringLiteral("Cannot write the backup file \"%1\".").arg(file));
  }
}

// Opens a database file by its path instead of finding it through a catalog's name; the checked
// name is only what the connection calls its catalog.
Connection::Ptr openStandalone(const QString& designedPath, const QString& name, bool create) {
  ConnectionInfo info;
  info.provider = QStringLiteral("QSQLITE");
  info.fileName = designedPath;
  info.catalog = checkedCatalog(name);
  auto cn = Connection::create();
  if (create) {
    // This object is the sole difference between the branches and has to exist while Open runs;
    // its scope ends with the block, before the connection is handed out.
    CatalogCreation making;
    cn->Open(info.toString());
  } else {
    cn->Open(info.toString());
  }
  return cn;
}

Connection::Ptr openStandaloneReadOnly(const QString& designedPath, const QString& name) {
  // The file is looked for first so that a wrong path gets a clear message with the path as the
  // caller wrote it.
  const QString file = fs::nativePath(designedPath);
  if (file.isEmpty() || !QFileInfo(file).isFile())
    throw opsError(DbErrorKind::NetworkFailure,
                   QStringLiteral("The file \"%1\" does not exist.").arg(designedPath));
  auto cn = openStandalone(designedPath, name, false);
  // These settings belong to the connection and leave the file unchanged. With trusted_schema off,
  // the file's own views and triggers may not call functions that are not marked harmless;
  // query_only makes SQLite refuse statements that change data.
  cn->Execute(QStringLiteral("PRAGMA trusted_schema = OFF"));
  cn->Execute(QStringLiteral("PRAGMA query_only = ON"));
  return cn;
}

// Tells whether someone else is using the table, looking at the database's own locks as well as
// the registry's. It is a picture of the moment: nothing is held afterwards, so the answer can be
// outdated by the time the caller acts on it.
bool tableLocked(Connection& cn, LockRegistry& registry, const QString& catalog,
                 const QString& table) {
  const QString up = checkedCatalog(catalog);
  // The name is only checked here; the queries below bind it as a value, in lower case for the
  // server and upper case for the registry.
  ident(table);
  if (cn.backend() == Backend::PostgreSQL) {
    // Locks of every mode count, including the one that a plain SELECT holds in an open
    // transaction, and so do requests still waiting. This session's own locks are excluded.
    QSqlQuery q = cn.exec(
        QStringLiteral("SELECT 1 FROM pg_locks l JOIN pg_class c ON c.oid = l.relation JOIN "
                       "pg_namespace n ON n.oid = c.relnamespace WHERE l.locktype = 'relation' "
                       "AND l.database = (SELECT oid FROM pg_database WHERE datname = "
                       "current_database()) AND l.pid <> pg_backend_pid() AND n.nspname = ? "
                       "AND c.relname = ? LIMIT 1"),
        {up.toLower(), table.toLower()});
    if (q.next()) return true;
    q.finish();
    // A record lock of the registry on the table: its key's high half names the table.
    QSqlQuery r = cn.exec(
        QStringLiteral("SELECT 1 FROM pg_locks WHERE locktype = 'advisory' AND granted AND "
                       "objsubid = 1 AND database = (SELECT oid FROM pg_database WHERE datname = "
                       "current_database()) AND CAST(classid AS bigint) = CAST(? AS bigint) "
                       "LIMIT 1"),
        {LockRegistry::tableHash(up, table)});
    return r.next();
  }
  QSqlQuery q =
      registry.connection()->exec(QStringLiteral("SELECT 1 FROM ") + LockRegistry::lockTable() +
                                      QStringLiteral(" WHERE CATALOGO = ? AND TABELLA = ? LIMIT 1"),
                                  {up, table.trimmed().toUpper()});
  if (q.next()) return true;
  q.finish();
  // A write transaction of another connection holds the whole file.
  const QString file = catalogFile(up);
  if (file.isEmpty() || !QFileInfo(file).isFile()) return false;
  RawSqlite db(file, SQLITE_OPEN_READWRITE);
  if (!db.ok()) return false;
  // Replaces the 2 seconds set at the open, so a busy file is recognised at once.
  sqlite3_busy_timeout(db.handle(), 0);
  // BEGIN IMMEDIATE asks for the write lock without changing anything, and the rollback gives it
  // straight back. SQLite locks the file and not the table, so a writer on another table of the
  // catalog also makes the answer true.
  if (!db.exec("BEGIN IMMEDIATE")) return true;
  db.exec("ROLLBACK");
  return false;
}

// Lists the sessions on the registry's database. On PostgreSQL a given catalog narrows the list to
// sessions that hold its use lock; on SQLite the argument has no effect and all sessions of the
// registry come back.
QList<Session> sessions(LockRegistry& registry, const QString& catalog) {
  QList<Session> out;
  Connection::Ptr cn = registry.connection();
  if (registry.backend() == Backend::PostgreSQL) {
    // The server shows a 64-bit advisory key as two halves, so the query joins them again before
    // comparing: classid 1 and objid 5 make 1 * 4294967296 + 5 = 4294967301.
    QSqlQuery q =
        catalog.isEmpty()
            ? cn->exec(QStringLiteral(
                  "SELECT pid, application_name, usename, pid = pg_backend_pid() FROM "
                  "pg_stat_activity WHERE datname = current_database() AND backend_type = "
                  "'client backend' ORDER BY pid"))
            : cn->exec(QStringLiteral(
                           "SELECT a.pid, a.application_name, a.usename, a.pid = pg_backend_pid() "
                           "FROM pg_stat_activity a WHERE a.datname = current_database() AND "
                           "a.backend_type = 'client backend' AND EXISTS (SELECT 1 FROM pg_locks l "
                           "WHERE l.pid = a.pid AND l.locktype = 'advisory' AND l.granted AND "
                           "l.objsubid = 1 AND l.database = (SELECT oid FROM pg_database WHERE "
                           "datname = current_database()) AND ((CAST(l.classid AS bigint) << 32) | "
                           "CAST(l.objid AS bigint)) = CAST(? AS bigint)) ORDER BY a.pid"),
                       {LockRegistry::catalogUseKey(schemaOf(catalog))});
    while (q.next()) {
      Session s;
      s.pid = q.value(0).toLongLong();
      // A session that names no workstation is one of the program's own helpers on this
      // host (the openers always name theirs): it counts as this workstation's.
      if (!splitWorkstationName(q.value(1).toString(), &s.login, &s.host)) {
        s.login = q.value(2).toString();
        s.host = registry.host();
      }
      s.self = q.value(3).toBool();
      out.append(s);
    }
    return out;
  }
  const qint64 me = ::getpid();
  // Process ids repeat across hosts, so a session is this one only when the host matches too.
  for (const LockSession& l : registry.sessions())
    out.append({l.login, l.host, l.pid,
                l.pid == me && l.host.compare(registry.host(), Qt::CaseInsensitive) == 0});
  return out;
}

// Returns how many sessions were really ended. Those of this workstation are spared, not just the
// calling one. SQLite has no server that could end a session, so the answer there is 0.
int terminateOthers(LockRegistry& registry, const QString& catalog) {
  if (registry.backend() != Backend::PostgreSQL) return 0;
  int cut = 0;
  for (const Session& s : sessions(registry, catalog)) {
    if (s.self || s.host.compare(registry.host(), Qt::CaseInsensitive) == 0) continue;
    try {
      QSqlQuery q =
          registry.connection()->exec(QStringLiteral("SELECT pg_terminate_backend(?)"), {s.pid});
      // The server answers false when the session was already gone, and such a one is not counted.
      if (q.next() && q.value(0).toBool()) ++cut;
    } catch (const DbError& e) {
      // Only a refused right is put into words that name the session; other errors pass on
      // unchanged. Either way the loop stops, and sessions ended before stay ended.
      if (e.sqlState() != QLatin1String("42501")) throw;
      throw privilegeError(QStringLiteral("pg_terminate_backend: the database login may not end "
                                          "the session of %1@%2 (%3).")
                               .arg(s.login, s.host, e.description()));
    }
  }
  return cut;
}

namespace {

// Whether the process `pid` of this host has `file` open (read through /proc, which shows a
// process's open files to its own user).
bool processHasOpen(qint64 pid, const QString& canonicalFile) {
  // Each entry in this folder is a link to an open file. The kernel shows resolved paths, so the
  // caller must pass a canonical one. A folder that cannot be read gives no entries and so the
  // answer false.
  const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
  // The System filter keeps links whose target is not an ordinary path, such as sockets and pipes,
  // in the list.
  const QStringList entries = fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
  for (const QString& e : entries)
    if (QFileInfo(fds.filePath(e)).symLinkTarget() == canonicalFile) return true;
  return false;
}

}  // namespace

// On PostgreSQL the sessions of other hosts that use the catalog are returned. On SQLite the
// registry does not say which file a session uses, so one of another host always counts, and one
// of this host counts if it has the file open.
QList<Session> otherUsers(LockRegistry& registry, const QString& catalog, const QString& file) {
  QList<Session> out;
  if (registry.backend() == Backend::PostgreSQL) {
    for (const Session& s : sessions(registry, catalog))
      if (!s.self && s.host.compare(registry.host(), Qt::CaseInsensitive) != 0) out.append(s);
    return out;
  }
  const QString path = file.isEmpty() ? catalogFile(catalog) : file;
  // A file that does not exist has no canonical path; the result is then empty and only sessions
  // of other hosts are reported.
  const QString canonical = path.isEmpty() ? QString() : QFileInfo(path).canonicalFilePath();
  const qint64 me = ::getpid();
  for (const Session& s : sessions(registry)) {
    if (s.pid == me) continue;  // this process: its own connections are its caller's business
    if (s.host.compare(registry.host(), Qt::CaseInsensitive) != 0 ||
        (!canonical.isEmpty() && processHasOpen(s.pid, canonical)))
      out.append(s);
  }
  return out;
}

// The fixed second and third parts give each catalog exactly one such key. restricted,
// setRestricted and clearRestricted must all build it here, or they would look at different locks.
LockKey useKey(const QString& catalog) {
  return {checkedCatalog(catalog), QStringLiteral("*USE"), QStringLiteral("SINGLE_USER")};
}

// `holder` is filled only when the lock is held, and may be null when the caller needs just the
// answer.
bool restricted(LockRegistry& registry, const QString& catalog, LockHolder* holder) {
  const auto h = registry.holderOf(useKey(catalog));
  if (h && holder) *holder = *h;
  return h.has_value();
}

bool setRestricted(LockRegistry& registry, const QString& catalog, LockRegistry::Owner owner) {
  return registry.tryLock(useKey(catalog), owner);
}

void clearRestricted(LockRegistry& registry, const QString& catalog) {
  registry.release(useKey(catalog));
}

// Returns one line per problem found, and an empty list when none was. A check that could not take
// place on PostgreSQL throws instead, so an empty list is not mistaken for one. A missing SQLite
// file is reported as the single entry "missing".
QStringList integrityCheck(Connection& cn, const QString& catalog) {
  const QString up = checkedCatalog(catalog);
  QStringList problems;
  if (cn.backend() == Backend::SQLite) {
    const QString file = catalogFile(up);
    if (file.isEmpty() || !QFileInfo(file).isFile()) return {QStringLiteral("missing")};
    return sqliteIntegrity(file);
  }
  QSqlQuery has = cn.exec(QStringLiteral("SELECT 1 FROM pg_extension WHERE extname = 'amcheck'"));
  // Without the server's index checker nothing can be found: that is said, never taken for
  // a sound catalog.
  if (!has.next())
    throw opsError(DbErrorKind::Other,
                   QStringLiteral("The database server has no amcheck extension: the catalog %1 "
                                  "cannot be checked for damage (its administrator installs it "
                                  "with CREATE EXTENSION amcheck).")
                       .arg(up));
  has.finish();
  // A login the administrator has not let run the checkers cannot learn anything either.
  const auto refused = [&](const DbError& e) {
    if (e.sqlState() != QLatin1String("42501")) return;
    throw privilegeError(
        QStringLiteral("amcheck: the database login may not run the server's checkers: "
                       "the catalog %1 cannot be checked for damage (its "
                       "administrator grants EXECUTE on bt_index_check and "
                       "verify_heapam to the login).")
            .arg(up));
  };
  // The rows of every table (verify_heapam), then every b-tree index against its table's
  // order (bt_index_check).
  QSqlQuery q = cn.exec(
      QStringLiteral("SELECT c.oid, c.relname, c.relkind = 'i' FROM pg_class c JOIN pg_namespace "
                     "n ON n.oid = c.relnamespace LEFT JOIN pg_am a ON a.oid = c.relam WHERE "
                     "n.nspname = ? AND (c.relkind IN ('r', 'm') OR (c.relkind = 'i' AND "
                     "a.amname = 'btree')) ORDER BY c.relkind DESC, c.relname"),
      {up.toLower()});
  struct Relation {
    qlonglong oid;
    QString name;
    bool index;
  };
  // The list is read completely before the checks begin, because they run on the same connection.
  QList<Relation> relations;
  while (q.next())
    relations.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toBool()});
  q.finish();
  for (const Relation& r : relations) {
    try {
      if (r.index) {
        // bt_index_check returns nothing useful and raises an error when it finds damage, so
        // reaching the next line means the index passed. The relation is given by its oid, which
        // needs no quoting or search path.
        QSqlQuery c = cn.exec(
            QStringLiteral("SELECT bt_index_check(CAST(CAST(? AS oid) AS regclass))"), {r.oid});
        c.finish();
        continue;
      }
      // verify_heapam returns a row for each fault it finds, so a table can add several lines,
      // such as "orders (page 3, row 7): " and the server's message.
      QSqlQuery c = cn.exec(QStringLiteral("SELECT blkno, offnum, msg FROM "
                                           "verify_heapam(CAST(CAST(? AS oid) AS regclass))"),
                            {r.oid});
      while (c.next())
        problems << r.name + QStringLiteral(" (page ") + c.value(0).toString() +
                        QStringLiteral(", row ") + c.value(1).toString() + QStringLiteral("): ") +
                        c.value(2).toString();
    } catch (const DbError& e) {
      refused(e);
      // A page the server cannot read at all is damage too.
      problems << r.name + QStringLiteral(": ") + e.description();
    }
  }
  return problems;
}

// Rebuilds what can be derived from the rows: the indexes on both backends, and on SQLite the
// whole file through VACUUM. Returning without an exception does not prove success, so
// integrityCheck has to follow.
void repair(Connection& cn, const QString& catalog) {
  const QString up = checkedCatalog(catalog);
  if (cn.backend() == Backend::SQLite) {
    const QString file = catalogFile(up);
    RawSqlite db(file, SQLITE_OPEN_READWRITE);
    // A file the library cannot read as a database cannot be rebuilt here; the caller's
    // second check reports it.
    QString error;
    // VACUUM runs only after a successful REINDEX, so `error` holds the message of the first one
    // that failed.
    if (db.ok() && !(db.exec("REINDEX", &error) && db.exec("VACUUM", &error))) {
      // Another connection reading the file keeps the repair from running at all: that is a
      // repair not done, never a quiet end.
      const int rc = sqlite3_errcode(db.handle()) & 0xff;
      if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
        throw opsError(DbErrorKind::Timeout,
                       QStringLiteral("The repair of %1 could not run: its file is in use by "
                                      "another connection (%2).")
                           .arg(up, error));
    }
    return;
  }
  // REINDEX SCHEMA cannot run inside a transaction block, so the connection must not have one open
  // here.
  cn.Execute(QStringLiteral("REINDEX SCHEMA ") + ident(up.toLower()));
}

namespace {

// PostgreSQL: the ways a login finds a catalog read-only, each with what gives the writes
// back (where this login may).
const char* const kPgNoCreate = "NOT has_schema_privilege(?, 'CREATE')";
// A table of the schema that the login may not change.
const char* const kPgTableRevoked =
    "EXISTS (SELECT 1 FROM pg_tables t WHERE t.schemaname = ? AND NOT ("
    "has_table_privilege(format('%I.%I', t.schemaname, t.tablename), 'INSERT') AND "
    "has_table_privilege(format('%I.%I', t.schemaname, t.tablename), 'UPDATE') AND "
    "has_table_privilege(format('%I.%I', t.schemaname, t.tablename), 'DELETE')))";
// The login's sessions start read-only: a setting of the role (in every database, or in this
// one) or of the database. `{who}` selects the rows.
const char* const kPgReadOnlySetting =
    "EXISTS (SELECT 1 FROM pg_db_role_setting s, unnest(s.setconfig) c WHERE {who} AND "
    "lower(c) IN ('default_transaction_read_only=on', 'default_transaction_read_only=true', "
    "'default_transaction_read_only=yes', 'default_transaction_read_only=1'))";
// The server keeps such settings per pair of role and database, where 0 stands for all. The three
// conditions pick the rows this login is subject to: its own in every database, its own in this
// one, and everybody's in this one.
const char* const kPgRoleEverywhere =
    "s.setrole = (SELECT oid FROM pg_roles WHERE rolname = current_user) AND s.setdatabase = 0";
const char* const kPgRoleHere =
    "s.setrole = (SELECT oid FROM pg_roles WHERE rolname = current_user) AND s.setdatabase = "
    "(SELECT oid FROM pg_database WHERE datname = current_database())";
const char* const kPgDatabase =
    "s.setrole = 0 AND s.setdatabase = (SELECT oid FROM pg_database WHERE datname = "
    "current_database())";

// Asks the server for the truth of one condition; a null answer counts as false. The condition
// becomes part of the statement, so values belong in `params`.
bool pgHolds(Connection& cn, const QString& condition, const QVariantList& params = {}) {
  QSqlQuery q = cn.exec(QStringLiteral("SELECT ") + condition, params);
  return q.next() && q.value(0).toBool();
}

QString pgSetting(const char* who) {
  return QString::fromLatin1(kPgReadOnlySetting)
      .replace(QLatin1String("{who}"), QString::fromLatin1(who));
}

}  // namespace

// One reason is enough for true, and the questions stop at the first that holds. A missing SQLite
// file is not read-only but simply false.
bool readOnly(Connection& cn, const QString& catalog) {
  const QString up = checkedCatalog(catalog);
  if (cn.backend() == Backend::SQLite) {
    // Without its write permission, or where the file cannot be written at all (an
    // unchangeable file, a read-only disk).
    const QString file = catalogFile(up);
    const QFileInfo fi(file);
    // Both tests are needed: the superuser passes access() on a file without write permission,
    // while the permission bits say nothing about a read-only disk.
    return fi.isFile() && (!(fi.permissions() & QFileDevice::WriteOwner) ||
                           ::access(QFile::encodeName(file).constData(), W_OK) != 0);
  }
  const QString schema = up.toLower();
  return pgHolds(cn, QString::fromLatin1(kPgNoCreate), {schema}) ||
         pgHolds(cn, QString::fromLatin1(kPgTableRevoked), {schema}) ||
         pgHolds(cn, pgSetting(kPgRoleEverywhere)) || pgHolds(cn, pgSetting(kPgRoleHere)) ||
         pgHolds(cn, pgSetting(kPgDatabase));
}

// Goes through the same reasons as readOnly and removes each one that applies, leaving other
// settings alone. It may end with the catalog still read-only, so readOnly has to be asked again.
void makeWritable(Connection& cn, const QString& catalog) {
  const QString up = checkedCatalog(catalog);
  if (cn.backend() == Backend::SQLite) {
    QFile f(catalogFile(up));
    // Only a missing write permission can be given back here; a file that stays unwritable
    // is found so by the caller's next look.
    if (f.permissions() & QFileDevice::WriteOwner) return;
    if (!f.setPermissions(f.permissions() | QFileDevice::WriteOwner | QFileDevice::WriteUser))
      throw opsError(DbErrorKind::Other,
                     QStringLiteral("Cannot make \"%1\" writable.").arg(f.fileName()));
    return;
  }
  const QString schema = up.toLower();
  // Only the owner of a schema, table or database gives its writes back: a statement this
  // login may not run leaves the catalog read-only, which the caller's next look reports.
  const auto give = [&](const QString& statement) {
    try {
      cn.Execute(statement);
    } catch (const DbError& e) {
      if (e.sqlState() != QLatin1String("42501")) throw;
    }
  };
  // This session may have started read-only itself.
  cn.Execute(QStringLiteral("SET default_transaction_read_only = off"));
  if (pgHolds(cn, QString::fromLatin1(kPgNoCreate), {schema}))
    give(QStringLiteral("GRANT USAGE, CREATE ON SCHEMA ") + ident(schema) +
         QStringLiteral(" TO CURRENT_USER"));
  if (pgHolds(cn, QString::fromLatin1(kPgTableRevoked), {schema}))
    give(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA ") +
         ident(schema) + QStringLiteral(" TO CURRENT_USER"));
  // RESET removes the stored setting instead of storing "off", so the role falls back to what the
  // database or the server prescribes. That is why the database's own setting is looked at
  // separately below.
  if (pgHolds(cn, pgSetting(kPgRoleEverywhere)))
    give(QStringLiteral("ALTER ROLE CURRENT_USER RESET default_transaction_read_only"));
  const QString database = ident(cn.info().pgDatabase());
  if (pgHolds(cn, pgSetting(kPgRoleHere)))
    give(QStringLiteral("ALTER ROLE CURRENT_USER IN DATABASE ") + database +
         QStringLiteral(" RESET default_transaction_read_only"));
  if (pgHolds(cn, pgSetting(kPgDatabase)))
    give(QStringLiteral("ALTER DATABASE ") + database +
         QStringLiteral(" RESET default_transaction_read_only"));
  // Idle sessions kept for later calls started read-only; new ones start as now set.
  Connection::forgetPooled(up);
}

}  // namespace platform::db::ops
