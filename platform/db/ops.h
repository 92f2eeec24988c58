#pragma once
// Maintenance operations on whole catalogs, on both backends. A catalog is "attached" when
// its storage exists: SQLite, its database file (found through CatalogDirectory); PostgreSQL,
// its schema (lower-case catalog name) in the installation's database.
//
// - attach: opening a connection on the catalog creates the file or schema and brings its
//   tables up to date (Connection::Open); `exists` tells whether it is there already;
// - shrink: SQLite VACUUM; PostgreSQL VACUUM of every table of the schema;
// - identity columns and reseed: SQLite sqlite_sequence; PostgreSQL setval on the column's
//   sequence (the next value given is seed + 1 either way);
// - drop: SQLite removes the file (with its journal); PostgreSQL DROP SCHEMA ... CASCADE;
// - backup / restore: SQLite copies through the online backup API into a ".bak" file and
//   back into the target's file; PostgreSQL writes the schema with pg_dump (custom format)
//   and restores pg_restore's script with psql under the target's name, in one transaction;
// - sessions: the workstations connected to the installation; PostgreSQL reads
//   pg_stat_activity, and a server session holds a shared advisory lock on each catalog it
//   has worked in, so the users of one catalog are told apart; SQLite, the lock registry's
//   presence rows, and a process's open files tell whether it uses a catalog;
// - terminate: PostgreSQL pg_terminate_backend of the other sessions (of the catalog);
//   only sessions of other hosts are cut (this workstation's own connections stay); SQLite
//   cannot cut another process's file handle, so nothing is cut there;
// - restricted use: a registry lock on the catalog's use key, held while this workstation
//   has the catalog to itself; a dead holder's mark goes away with its locks;
// - check and repair: SQLite PRAGMA integrity_check, REINDEX and VACUUM; PostgreSQL amcheck
//   (verify_heapam on the schema's tables, bt_index_check on its b-tree indexes; an error
//   where the server lacks it or the login may not run it), REINDEX (damaged rows of a table
//   stay damaged: such a catalog comes back from its backup);
// - read-only: SQLite, the file is not writable (made writable again by its owner, unless
//   it cannot be written at all); PostgreSQL, the login may not create in the schema or
//   change a table's rows (granted again by the owner), or its sessions start read-only by a
//   setting of the login or the database (reset).
//
// Catalog names are checked with sql::isIdentifier before they reach any statement, file
// name or program argument; nothing typed reaches them.

#include <QList>
#include <QString>
#include <QStringList>

#include "platform/db/connection.h"
#include "platform/db/locks.h"

namespace platform::db::ops {

// Throws DbError (CommandError) unless `catalog` is a valid catalog name.
QString checkedCatalog(const QString& catalog);

// SQLite: the native file of a catalog (empty when unknown).
QString catalogFile(const QString& catalog);

// True when the catalog's file or schema exists. `cn` is any open connection of the
// installation (its backend and, on PostgreSQL, its database are used).
bool exists(Connection& cn, const QString& catalog);
// The catalogs of the installation that exist now (upper case; SQLite: the ones whose file
// the resolver knows and that exist among `known`).
QStringList catalogs(Connection& cn, const QStringList& known = {});

// A catalog as the administrator's lists show it: its access (0 open to everybody, 2 kept to
// one workstation by the restricted-use mark), its state ("ONLINE", "READ_ONLY"), where it is
// stored (SQLite: the native data file; PostgreSQL: "schema <name>" of the database) and its
// size in kilobytes (SQLite: the file; PostgreSQL: the schema's tables with their indexes).
struct CatalogDetail {
  QString name;
  int access = 0;
  QString state;
  QString storage;
  qint64 sizeKb = 0;
};
// The catalogs of the installation that exist now (as catalogs() lists them), with their
// details; the restricted-use marks are read through `registry`.
QList<CatalogDetail> catalogDetails(Connection& cn, LockRegistry& registry,
                                    const QStringList& known = {});

// Compacts the catalog that `cn` is connected to.
void shrink(Connection& cn);

struct IdentityColumn {
  QString table;
  QString column;
  qint64 rows = 0;
};
// The identity columns of the catalog `cn` is connected to, with their tables' row counts.
QList<IdentityColumn> identityColumns(Connection& cn);
// The highest value of a column (0 for an empty table).
qint64 maxValue(Connection& cn, const QString& table, const QString& column);
// Makes the next identity value of `table` seed + 1.
void reseed(Connection& cn, const QString& table, const QString& column, qint64 seed);

// Removes the catalog's storage.
void drop(Connection& cn, const QString& catalog);

// Writes the catalog into `bakFile` (native path, replaced when present). SQLite: `file`
// (native) names the catalog's data file when it is not the installation's.
void backup(Connection& cn, const QString& catalog, const QString& bakFile,
            const QString& file = QString());
// Replaces (or creates) the catalog `target` with the content of `bakFile`, written by
// backup() of the catalog `source`. SQLite: `targetFile` (native) names the file to write
// when the target is not a catalog of this installation.
void restore(Connection& cn, const QString& bakFile, const QString& source, const QString& target,
             const QString& targetFile = QString());

// The verified copy of a quick backup: `bakFile`, written by backup() of `catalog`, restored
// apart from the installation and compared with it table by table (row count and rows).
// SQLite: restored into `folder` (native) as "X_<catalog>.mdf", itself an attachable catalog
// file, checked with the integrity check and compared with the backup file; PostgreSQL:
// restored into the scratch schema "x_<catalog>", compared with the catalog and dropped again
// whatever happened. Empty when the copy is sound, else the problems found.
QStringList verifyCopy(Connection& cn, const QString& catalog, const QString& bakFile,
                       const QString& folder);
// PostgreSQL: writes the server's roles (pg_dumpall --globals-only; without their passwords
// when the login may not read them) into `file` (native), readable by its owner only; an old
// file is replaced only by a complete dump. SQLite has no such thing: a DbError.
void backupRoles(Connection& cn, const QString& file);

// A standalone SQLite file, apart from the installation's catalogs whatever its backend (an
// exchange file carried between installations), by its designed path under the name `name`
// (no catalog family, so that no table of the installation is made in it). `create` makes a
// missing file, for its owner only; otherwise a missing file is a DbError.
Connection::Ptr openStandalone(const QString& designedPath, const QString& name, bool create);
// The same file opened for reading only, as outside input: it must exist, and nothing in it
// is changed or run (query_only, trusted_schema off).
Connection::Ptr openStandaloneReadOnly(const QString& designedPath, const QString& name);

// Whether anybody holds a lock on `table` of the catalog `cn` works in: a record lock of the
// registry on the table (SQLite, a row of the lock table; PostgreSQL, an advisory lock whose
// key's high half is the table's hash), or SQLite a write transaction on the catalog's file,
// PostgreSQL a lock of another session on the table.
bool tableLocked(Connection& cn, LockRegistry& registry, const QString& catalog,
                 const QString& table);

struct Session {
  QString login;
  QString host;
  qint64 pid = 0;
  bool self = false;  // this connection's own session (PostgreSQL) or process (SQLite)
};
// The sessions connected to the installation now, through `registry` (SQLite) or the
// registry's connection (PostgreSQL). With a catalog, PostgreSQL gives only the sessions that
// have worked in it (LockRegistry::catalogUseKey); SQLite, every registered process.
QList<Session> sessions(LockRegistry& registry, const QString& catalog = QString());
// Ends the sessions of other workstations (of the installation, or those that have worked in
// `catalog`); gives the number of sessions cut (SQLite: other processes cannot be cut, 0).
int terminateOthers(LockRegistry& registry, const QString& catalog = QString());

// The sessions of other processes or workstations that use a catalog now. SQLite: the
// registered processes of this host (other than this one) that have the catalog's file
// (`file`, native, when given; else the installation's file of the catalog) open, and every
// registered process of another host, whose open files cannot be seen from here.
// PostgreSQL: the sessions of the other workstations that have worked in the catalog.
QList<Session> otherUsers(LockRegistry& registry, const QString& catalog,
                          const QString& file = QString());

// The restricted-use mark of a catalog.
LockKey useKey(const QString& catalog);
// Who has the catalog to itself now (another workstation, or another owner of this one).
bool restricted(LockRegistry& registry, const QString& catalog, LockHolder* holder = nullptr);
// Takes the mark for `owner`; false when somebody else has it.
bool setRestricted(LockRegistry& registry, const QString& catalog, LockRegistry::Owner owner);
void clearRestricted(LockRegistry& registry, const QString& catalog);

// The integrity check: empty when the catalog is sound, else the problems found. PostgreSQL
// checks every table and b-tree index of the schema with amcheck; a server without the
// extension, or a login that may not run it, gives a DbError saying so.
QStringList integrityCheck(Connection& cn, const QString& catalog);
// Keeps a copy of a catalog as it is now, before a repair may lose part of it, and gives the
// copy's native path. SQLite: the data file's bytes (a damaged file may not read as a
// database) beside it, as "<file>.damaged" (numbered "<file>.damaged2" ... when one is there
// already); PostgreSQL: the schema written by pg_dump into `folder` (native) as
// "<catalog>.damaged.bak" (numbered the same way).
QString keepCopy(Connection& cn, const QString& catalog, const QString& folder);
// Tries to repair the catalog (rebuilds indexes, compacts). The caller checks again.
void repair(Connection& cn, const QString& catalog);
bool readOnly(Connection& cn, const QString& catalog);
// Makes the catalog writable again where this login may; the caller reads the state again.
void makeWritable(Connection& cn, const QString& catalog);

}  // namespace platform::db::ops
