#pragma once
// The database catalogue and the openers: a database is known by the designed path of its
// data file ("C:\VADIZA\DITTE\DITTA002\ARTICOLI.mdf"); the opener turns it into a catalog
// name, builds the connection string from the session's settings, opens the connection
// (retrying and asking on network failures) and the recordset of a statement or table.

#include <QString>

#include "platform/db/fwd.h"

class QWidget;

namespace platform::db {
class DataControl;
}

namespace core {

// The catalog name of a database: "ARTICOLI" in the folder DITTA002 -> "ARTICOLI002"; the
// installation-wide DITTE, DIZIONARI, VARIE and company 001 keep the bare name. An empty
// path means the current company folder PathDitta.
void ElabNomeDB(QString& catalog, const QString& path);

// Opens the database of `path` (prefixes "RMT" + drive + ":" for another installation,
// "SLT" for a silent open, "SLTRMT" + drive + ":" for both) and, when `sql` is not empty,
// a recordset for it. An open connection passed in is reused. With an owner window, the
// recordset is shown by `data`. Returns 0, or -1 after the failure was reported (the owner
// window may have been closed).
int ApriDBAdo(QWidget* owner, platform::db::DataControl* data, QString& path, const QString& sql,
              platform::db::ConnectionPtr& cn, platform::db::RecordsetPtr& rs);
// The same for a path that the caller does not need back.
int ApriDBAdo(QWidget* owner, platform::db::DataControl* data, const QString& path,
              const QString& sql, platform::db::ConnectionPtr& cn, platform::db::RecordsetPtr& rs);

// The pause between retries: yields to the user interface, spins Int(CmdTimeout / divisor)
// + extra draws of a random number, and yields again.
void Attendi(int divisor, int extra);

// Opens a database on an explicitly named server with the given values (no company suffix,
// always a new connection); gives back the provider used and the connection string.
int ApriDBVVAdo(const QString& path, const QString& sql, QString& provider,
                const QString& dataSource, const QString& auth, const QString& user,
                const QString& password, platform::db::ConnectionPtr& cn,
                platform::db::RecordsetPtr& rs, QString& connectionString);

// The designed data-file path of a catalog name: DITTE, DIZIONARI, VARIE, DOCTRANSF in
// PathAltro; NAME + three-digit code in that company's folder; a bare company catalog in
// company 001's folder.
QString catalogFilePath(const QString& catalog);
// Lets the database layer find the file of any catalog named as CATALOG.table.
void installCatalogResolver();

// The connection string the opener builds for a designed data-file path and catalog from
// the session's settings (the password of an "S" login goes to Credentials, never into the
// text).
QString connectionStringFor(const QString& path, const QString& catalog);

// Network failures counted by the last ApriDBAdo / ApriDBVVAdo call (its retry counter).
int lastNetworkFailureCount();

}  // namespace core
