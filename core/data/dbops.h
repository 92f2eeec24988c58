#pragma once
// The database operations of the maintenance window and the bulk rebuilds: attach, shrink,
// drop, detach and copy catalogs, check and take exclusive use, run a statement with a table
// to itself, cut other users and repair damaged or read-only catalogs.
//
// Every operation takes a database name and its folder or data-file path and gives the name
// back as the catalog name (ElabNomeDB); it keeps a step text "Sect. (S10-<op>) <step> ...
// [<catalog>]" that the error box shows; it shows the hourglass while it runs; it returns 0,
// or -1 after a failure that has been shown (other results are stated with each one).
// The backend work is in platform/db/ops.h. Messages: 581 not found (751 advice after it),
// 136 in restricted use or in use by others, 141 a step did not complete, 227 not made
// usable; information icon, title "Zumel".
//
// Other workstations: the sessions whose host is not this workstation's (PostgreSQL, the
// server sessions that have worked in the catalog; SQLite, the lock registry's workstations).
// Another process of this host that has an SQLite catalog's file open uses it too: it cannot
// be cut, so the operations that would take the file from it refuse (136). Restricted use is
// a mark in the lock registry (platform::db::ops::useKey) that its holder keeps while it has
// the catalog to itself.

#include <QString>
#include <QVariantList>

#include "platform/db/fwd.h"

namespace core {

// Catalog prefix "*": attach when needed and hand back in `command` a connection working in
// the catalog; "-": only test (the catalog comes back as "+" + catalog when it exists). A
// missing catalog is attached from `path` (data file path without extension). A quiet call
// shows no error in the command (0x80040E14).
int S10_ConnettiDBs(QString& catalog, const QString& path, platform::db::ConnectionPtr& command,
                    bool quiet);
// Shrinks a catalog; identity mode 0 none, 1 reseeds empty tables to 0, 2 also reseeds tables
// with rows to their highest identity value. An empty connection string (or mode 2) opens the
// data file `path` first and gives its connection string back. A catalog that does not exist
// shows message 581 and returns 0.
int S10_CompattaDBs(QString& connectionString, QString& catalog, const QString& path,
                    int identityMode);
// Drops a catalog (mode 0 cuts the other users first; other modes go through restricted
// use). A catalog that does not exist is attached from `path` silently first and `mode` is
// set to -1. An empty connection string becomes the installation connection's.
int S10_CancellaDBs(QString& connectionString, QString& catalog, const QString& path, int& mode);
// Detaches one catalog or, with an empty catalog, all of them (DITTE and DIZIONARI stay with
// `keepShared`): the other users are cut and this program's connections closed; the data
// stays where it is and is attached again by the next open.
int S10_SganciaDBs(QString& catalog, const QString& path, bool keepShared);
// Copies a catalog by backup and restore through "<catalog>.bak" in the shared TEMP folder.
// Modes: "" drop the target and restore, "*" back up only, "**" restore from an existing
// backup, other text restore under that name. `logicalName` names the backup's data file, the
// source's designed file name ("CLIENTI" for CLIENTI002): another name fails the restore and
// leaves the target as it was. SQLite: a restore under the target's name writes the target's
// data file into `targetFolder`. `backupTarget` backs the target up first and restores it when
// the copy fails after the target was dropped; it comes back false.
int S10_CopiaDBs(QString& source, const QString& target, const QString& targetFolder,
                 const QString& logicalName, bool& backupTarget, QString& mode);
// Copies a catalog onto another installation's server (`targetConnection`), through the
// backup file placed in that installation's shared folder "<targetShared>\TEMP\" by the
// system's copy program (up to 100 s; the window style has no effect here). `delay` is the
// pause after the backup and, in restricted use, before and after the restore, as the digits
// of hh:mm:ss (5 five seconds, 130 ninety seconds), waited while the user interface goes on.
// Mode 0 plain restore, other modes restore in restricted use. No window calls it.
int S10_CopiaDBsSS(const QString& source, const QString& target, const QString& targetConnection,
                   const QString& targetShared, const QString& targetFolder, int delay, int mode,
                   int windowStyle);

// Mode 0: -1 when another workstation uses the catalog. Other modes: cut the other users
// (message 136 when the catalog is in restricted use). -1 when not found (message 581 with
// advice 751 in modes other than 0) or after an error.
int S10_BloccaDBs(QString& catalog, const QString& folder, int mode);
// -1 with message 136 when anybody holds a lock on `table`; else, with `sql` or `exclusive`,
// runs `sql` in one transaction with the table locked to itself (`exclusive`): message 141
// and -1 when it did not complete. The values of `sql` go in as bound parameters `params`.
int S10_BloccaTbDBs(QString& catalog, const QString& folder, const QString& table, bool exclusive,
                    const QString& sql, const QVariantList& params = {});
// Cuts every other user of the catalog (empty: of every catalog; `spareDitte` leaves the
// shared DITTE catalog alone). SQLite: message 136 and -1, cutting nothing, while another
// process has one of them open. No window calls it.
int S10_SConnettiDBs0(QString& catalog, const QString& folder, bool spareDitte);
// Finds damaged catalogs (the one named, or every one) and repairs them in restricted use;
// message 136 when the first one found is in restricted use. A copy of each damaged catalog is
// kept before its repair (platform::db::ops::keepCopy; PostgreSQL in the shared TEMP folder).
int S10_SistemaDBs(QString& catalog, const QString& folder);
// Makes a read-only catalog writable and repairs a damaged one, reading the state again
// after each try; message 227 naming "Read_Only" or "Suspect" when it stayed so. 0 when it
// went through (also then), -1 when not found or after an error.
int ReadWriteDBs(QString& catalog, const QString& folder);

namespace dbopsdetail {
// The connection the operations run on: the installation connection CnDitte when open,
// else a pooled one on DITTE.
platform::db::ConnectionPtr installationConnection();
// The catalogs of the installation: PostgreSQL, the schemas; SQLite, the data files of the
// system folder and of the company folders.
QStringList installationCatalogs(platform::db::Connection& cn);
// The native path of the backup file of a catalog in the shared TEMP folder.
QString backupFile(const QString& catalog);
}  // namespace dbopsdetail

}  // namespace core
