#pragma once
// The record-lock procedures. A window locks a record before it lets the user change it,
// the user's changes stay pending in the recordset, and the matching release procedure
// saves them (in one short transaction on the recordset's connection) and gives the lock
// up. A second workstation that asks for a locked record is refused at once and shown who
// holds it (MsgErroreBlocco).
//
// The locks live in the installation's lock registry (platform/db/locks.h), one registry per
// workstation: the workstation of a recordset is the user and host named in its connection's
// application name ("Zumel/<user>@<host>", as the openers build it), else the session's
// NomeUtente and NomeHost. Within a workstation the locks belong to the recordset they were
// taken for (its LockOwner), as each recordset's own connection held its own locks: they end
// when the release procedure gives them up, or when that recordset closes or is destroyed
// (its window closed without releasing), never later with a pooled connection. Releasing ends
// every lock of the recordsets of the connection.
//
// Every update or delete of an existing row through a recordset asks the registry first (the
// write guard installed by registerLockSchema): a row another workstation or another
// recordset holds is refused at once with the lock-conflict error, whose description is the
// text of the lock-conflict box. Before a release writes, it confirms that its lock is still
// held; a lock that went away (its lock connection ended) writes nothing and keeps the edit.
//
// Lock flag: -1 while the window holds a lock, 0 otherwise; set and cleared only here and by
// the lock-conflict report. Results: 0 when the operation went through, -1 after any error
// (shown before returning). After a failed save the record keeps the user's pending changes,
// the lock stays held and the flag stays -1, so the window can correct and save again, or
// cancel the edit (CancelUpdate) and release. A release whose save committed but whose locks
// could not be given up shows the failure and still succeeds.

#include <QString>
#include <QVariant>
#include <functional>

#include "platform/db/fwd.h"
#include "platform/db/locks.h"

namespace platform::db {
class DataControl;
}

namespace core {

// Declares the lock table tbLocks of the shared catalog DITTE, installs the write guard of
// recordsets and the open check of connections, which refuses a catalog that another
// workstation keeps to itself (called before a registry opens; safe to call again).
void registerLockSchema();
// The source of the error refusing to open a catalog that another workstation keeps to
// itself (its text is message 136 with the holder and the catalog).
QString restrictedUseSource();

// Mode 1 locks the current record, naming in `keyText` the field the lock is taken for (an
// empty name only saves a pending edit); mode 100 locks the current record with `keyText` =
// find criterion + "+" + field name (given back as the field name), and after a failed lock
// re-reads the recordset and finds the criterion again (message 8 when the record is gone);
// mode 2 adds a new record (AddNew); mode 3 releases a held lock and deletes the current
// record. Locking re-reads the record, so the window edits what is saved now.
int BlockDBAdo(int mode, const platform::db::RecordsetPtr& rs, QString& keyText, int& lockFlag);
int BlockDBAdo(int mode, const platform::db::RecordsetPtr& rs, const QString& keyText,
               int& lockFlag);
// Only with the lock flag -1: saves the pending edit (nothing is written when no value
// changed), releases the locks of the recordset's connection, re-reads the recordset and,
// unless `noReposition`, returns to the record (a record deleted meanwhile leaves the
// recordset on its first row).
int SBlockDBAdo(const platform::db::RecordsetPtr& rs, bool noReposition, int& lockFlag);

// Locks the rows of `sql` and shows them in `data` (a new recordset on `cn`, opened from the
// data control's connection string when closed). `commandText` beginning with "*" asks for
// rows shown for editing without a lock; it is given back as the list statement that the
// data control showed, for the release. After a refused lock with a bookmark, the unlocked
// list is shown again, positioned on the criterion of `sql`'s WHERE clause.
int BlockRdAdoTB(platform::db::ConnectionPtr& cn, platform::db::DataControl* data,
                 QString& commandText, const QString& sql, int& lockFlag,
                 const QVariant& bookmark = QVariant());
// Saves and releases what BlockRdAdoTB locked and shows `commandText` again ("*": nothing),
// positioned by `positionText` ("+" + criterion, or a numeric key field's name) or the
// bookmark.
int SBlockRdAdoTB(const platform::db::ConnectionPtr& cn, platform::db::DataControl* data,
                  QString& commandText, int& lockFlag, QString& positionText,
                  const QVariant& bookmark = QVariant());

// Locks every row of `sql` ("SELECT NUMERO FROM tbArticoli WHERE NUMERO = 12"; a statement
// over a join locks the rows of the first table whose declared key is in the result) into a
// new recordset `rs` on `cn`. `rs` is set even when the lock is refused.
int BlockRdAdoXX(const platform::db::ConnectionPtr& cn, platform::db::RecordsetPtr& rs,
                 const QString& sql, int& lockFlag);
// Saves and releases what BlockRdAdoXX locked. Mode 0 stops there; modes 2 and 3 reopen the
// locked statement unlocked into `locked` and find `findText` (message 224 when missing),
// mode 3 then deletes that row; modes 1 to 3 re-read `master` and position it (mode 1 on
// `findText`, modes 2 and 3 on its last row unless FastExe).
int SBlockRdAdoXX(int mode, const platform::db::RecordsetPtr& master,
                  platform::db::RecordsetPtr& locked, const QString& findText, int& lockFlag);

// Locks the current record of `rs` for the open transaction of its connection (a posting's
// cursor), naming in `keyField` the field the lock is taken for, as BlockDBAdo mode 1 does,
// but the lock lasts until the transaction commits or rolls back, whatever the recordset
// does meanwhile, and every write of the transaction may change the record. A record the
// transaction holds already is not locked again. A refusal is reported as BlockDBAdo reports
// it (the transaction rolls back). Returns 0, or -1 after the error was shown.
int lockForTransaction(const platform::db::RecordsetPtr& rs, const QString& keyField);

// The open transaction of `cn` takes over the locks that the recordset `holder` of this
// workstation holds (the record a window locked for the time of a posting): the transaction's
// writes may change those records without letting the lock go, and `holder` keeps them when
// the transaction commits or rolls back (the transaction's own locks end then). Called right
// after the transaction began, before it locks anything; locks of another installation's
// registry stay where they are. Returns 0, or -1 after the error was shown.
int takeOverForTransaction(const platform::db::RecordsetPtr& holder,
                           const platform::db::ConnectionPtr& cn);

// Locks several records of one table for the open transaction of `cn` together, as
// lockForTransaction locks one, in one short round on the registry: `table` as a statement
// on `cn` names it ("tbArt2", "MOVIMENT.tbMovvOC"), `keys` the values of its key column.
// Either every record is locked or none is: a record held elsewhere refuses the batch, reported
// as BlockDBAdo reports a refusal (the holder of the first such record named). Records the
// transaction holds already count as locked. The caller reads the records after locking them.
// Returns 0, or -1 after the error was shown.
int lockKeysForTransaction(const platform::db::ConnectionPtr& cn, const QString& table,
                           const QList<QVariant>& keys);

// The records of one table by the values of its key column, `table` as a statement on the
// connection names it.
struct TableKeys {
  QString table;
  QList<QVariant> keys;
};

// Takes ahead, in one short round on the registry, the locks that lockForTransaction and
// lockKeysForTransaction are about to take one record or one table at a time for the open
// transaction of `cn` (a run that locks a document's sources and their rows as it reaches
// them): true when every record is now locked for the transaction, and those calls then find
// them held without asking the registry again. False, with none of them taken, nothing shown
// and no refusal kept for a report, when one is held elsewhere, the registry cannot be reached
// or no transaction is open: the caller goes on locking as it would have, so that a refusal
// stops it at the record it always did, with its report.
bool lockAheadForTransaction(const platform::db::ConnectionPtr& cn,
                             const QList<TableKeys>& records);

// Runs `write`, a statement of the caller's that rewrites or deletes existing rows of `table`
// (a name on `cn`: "tbPartite", "MOVIMENT.tbMovvOC"), once the rows that `where` selects with
// `params` are locked: for the open transaction of `cn`, as lockKeysForTransaction locks them,
// or, outside one, for the write only. Rows the recordsets or the transaction of `cn` hold
// already may be written. A row held elsewhere (another workstation, or a recordset of this
// one on another connection) stops it before anything is written: the lock-conflict error is
// thrown with the lock-conflict box's text naming the holder as its description, as a refused
// write of a recordset is. A table without a declared key has no rows a lock can name, and
// is written at once. Throws DbError.
void writeLockedRows(const platform::db::ConnectionPtr& cn, const QString& table,
                     const QString& where, const QVariantList& params,
                     const std::function<void()>& write);

// The lock registry of a connection's workstation (opened on first use). Throws DbError.
platform::db::LockRegistryPtr lockRegistryFor(const platform::db::ConnectionPtr& cn);
// The locks held now for the recordsets of a connection and for its open transaction.
QList<platform::db::LockKey> heldLocks(const platform::db::ConnectionPtr& cn);
// Releases every lock and closes every registry of this process (at exit, and between
// installations in tests).
void closeLockRegistries();
// Ends the own connection of every registry of this process that holds no lock (the catalogs
// that keep the lock table are detached, and the program keeps nothing open on them); a later
// lock or write opens it again. False when a registry holding a lock kept its connection.
bool disconnectLockRegistries();
// Gives up the registries that hold no lock and name another user than the one logged in now
// (those of the windows used before the log-in), so that their server sessions end.
void dropIdleLockRegistries();

namespace lockdetail {
// Gives up every lock held for the recordsets of the connection (the report of a refused lock
// rolls back).
void releaseLocksOf(const platform::db::ConnectionPtr& cn);
// The holder of the record last refused to the connection, read again from the registry
// (the holder seen at the refusal when it has gone meanwhile). False when no refusal is
// known. Throws DbError when the registry cannot be read.
bool refusalHolder(const platform::db::ConnectionPtr& cn, platform::db::LockHolder& holder);
}  // namespace lockdetail

}  // namespace core
