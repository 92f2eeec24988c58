#include "core/data/dbops.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "platform/db/catalogcreation.h"
#include "platform/db/ops.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/db/sql.h"
#include "platform/fs/fs.h"
#include "platform/ui/dialogs.h"

namespace core {

namespace {

namespace db = platform::db;
namespace ops = platform::db::ops;
namespace ui = platform::ui;
using db::Connection;

// The owner of the restricted-use marks this program takes.
const int kUseOwnerToken = 0;
db::LockRegistry::Owner useOwner() { return reinterpret_cast<quintptr>(&kUseOwnerToken); }

using ui::Hourglass;

QString stepText(const QString& op, const QString& step, const QString& catalog) {
  return QStringLiteral("Sect. (S10-") + op + QStringLiteral(") ") + step +
         QStringLiteral(" ... [") + catalog + QLatin1Char(']');
}

// A box of these operations: information icon, title "Zumel"; the hourglass comes back.
void info(const QString& text) {
  ui::Dialogs::msgBox(text, ui::vbInformation);
  ui::setHourglass();
}

QString singleUserText(const QString& catalog) {
  return DizionMsg(136) + QStringLiteral(" [SINGLE_USER ... ") + catalog + QStringLiteral("]!");
}

int showError(const std::exception& e, const QString& section) {
  // A right the installation's login lacks (PostgreSQL): the operation is named, and nothing
  // was changed.
  if (const auto* d = dynamic_cast<const db::DbError*>(&e);
      d && d->sqlState() == QLatin1String("42501")) {
    info(DizionMsg(9844) + kCrLf + kCrLf + d->description() + kCrLf + QLatin1Char('[') + section +
         QLatin1Char(']'));
    return -1;
  }
  MsgErroreSect(ErrObject::from(e), section);
  ui::setHourglass();
  return -1;
}

// The SQLite data file of a catalog kept in `folder`: the designed file name is the
// catalog's without its company code ("CLIENTI002" -> "CLIENTI.mdf").
QString dataFileIn(const QString& folder, const QString& catalog) {
  QString f = folder;
  if (!f.isEmpty() && !f.endsWith(QLatin1Char('\\')) && !f.endsWith(QLatin1Char('/')))
    f += QLatin1Char('\\');
  return platform::fs::nativePath(f + db::schema::familyOf(ops::checkedCatalog(catalog)) +
                                  QStringLiteral(".mdf"));
}

QString withMdf(const QString& path) {
  const QString name = platform::fs::fileName(path);
  return name.contains(QLatin1Char('.')) ? path : path + QStringLiteral(".mdf");
}

// Whether a catalog exists; an explicit SQLite data file is looked for where it is named.
bool catalogExists(Connection& cn, const QString& catalog, const QString& designedFile) {
  if (cn.backend() == db::Backend::SQLite && !designedFile.isEmpty())
    return QFileInfo(platform::fs::nativePath(designedFile)).isFile();
  return ops::exists(cn, catalog);
}

// A new connection working in a catalog (creating its file or schema). `fresh`: the catalog
// may have been dropped and made again in this run, so its tables are brought up to date
// even when this process did so before.
Connection::Ptr openCatalog(const QString& designedFile, const QString& catalog,
                            bool fresh = true) {
  auto cn = Connection::create();
  cn->Open(connectionStringFor(designedFile.isEmpty() ? catalogFilePath(catalog) : designedFile,
                               catalog));
  if (fresh) db::schema::ensureCatalog(*cn, true);
  return cn;
}

db::LockRegistry::Ptr registry() { return lockRegistryFor(dbopsdetail::installationConnection()); }

// Whether somebody else keeps the catalog to itself.
bool restrictedByOthers(const QString& catalog) {
  auto r = registry();
  db::LockHolder h;
  if (!ops::restricted(*r, catalog, &h)) return false;
  return !r->holds(ops::useKey(catalog), useOwner());
}

// Whether another process or workstation uses the catalog now (message 136 then). Only
// SQLite is asked where the caller could cut the others on the server instead.
bool usedByOthers(db::LockRegistry& r, const QString& catalog, bool sqliteOnly = false,
                  const QString& file = QString()) {
  if (sqliteOnly && r.backend() != db::Backend::SQLite) return false;
  if (ops::otherUsers(r, catalog, file).isEmpty()) return false;
  info(DizionMsg(136) + kCrLf + QLatin1Char('[') + catalog + QLatin1Char(']'));
  return true;
}

// A delay given as the digits of hh:mm:ss (5 is five seconds, 130 one minute and a half),
// waited while the user interface goes on.
void waitDelay(int hhmmss) {
  if (hhmmss <= 0) return;
  const int seconds = hhmmss / 10000 * 3600 + hhmmss / 100 % 100 * 60 + hhmmss % 100;
  QEventLoop loop;
  QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
  loop.exec();
}

// How long the copy of a backup file into another installation's shared folder may take.
constexpr int kCopyTimeoutMs = 100000;

// Places a backup file into another installation's shared folder with the system's copy
// program, waited for while the user interface goes on. The paths are the program's
// arguments as they are (no shell reads them). Throws, with what went wrong, when the copy
// did not end within its time or did not arrive.
void copyBackupTo(const QString& from, const QString& to) {
  const auto failed = [&](const QString& why) {
    return db::DbError(
        db::DbErrorKind::Other, db::DbError::numberFor(db::DbErrorKind::Other),
        QStringLiteral("The backup file could not be copied to \"%1\": %2").arg(to, why));
  };
  const QString cp = QStandardPaths::findExecutable(QStringLiteral("cp"));
  if (cp.isEmpty()) throw failed(QStringLiteral("the copy program cp is missing."));
  QProcess p;
  p.setProgram(cp);
  p.setArguments({QStringLiteral("--"), from, to});
  QEventLoop loop;
  QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
  QTimer::singleShot(kCopyTimeoutMs, &loop, &QEventLoop::quit);
  p.start();
  if (!p.waitForStarted()) throw failed(p.errorString());
  if (p.state() != QProcess::NotRunning) loop.exec();
  if (p.state() != QProcess::NotRunning) {
    p.kill();
    p.waitForFinished();
    QFile::remove(to);
    throw failed(QStringLiteral("the copy did not end in time."));
  }
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || !QFileInfo(to).isFile())
    throw failed(QString::fromLocal8Bit(p.readAllStandardError()).trimmed());
}

}  // namespace

namespace dbopsdetail {

QStringList installationCatalogs(Connection& cn) {
  if (cn.backend() == db::Backend::PostgreSQL) return ops::catalogs(cn);
  QStringList out;
  const Session& s = session();
  QStringList folders{s.PathAltro};
  const QDir companies(platform::fs::nativePath(s.PathBase + QStringLiteral("DITTE")));
  for (const QString& d : companies.entryList({QStringLiteral("DITTA*")}, QDir::Dirs, QDir::Name))
    folders << s.PathBase + QStringLiteral("DITTE\\") + d + QLatin1Char('\\');
  for (const QString& folder : folders) {
    const QDir dir(platform::fs::nativePath(folder));
    for (const QString& f : dir.entryList({QStringLiteral("*.mdf")}, QDir::Files, QDir::Name)) {
      QString name = QFileInfo(f).completeBaseName().toUpper();
      if (!db::sql::isIdentifier(name)) continue;
      ElabNomeDB(name, folder);
      if (!out.contains(name)) out << name;
    }
  }
  return out;
}

Connection::Ptr installationConnection() {
  Session& s = session();
  if (s.CnDitte && s.CnDitte->isOpen()) return s.CnDitte;
  auto own = Connection::create();
  own->Open(
      connectionStringFor(s.PathAltro + QStringLiteral("DITTE.mdf"), QStringLiteral("DITTE")));
  return own;
}

QString backupFile(const QString& catalog) {
  const QString folder = session().PathCondivisa + QStringLiteral("TEMP\\");
  platform::fs::makePath(folder);
  return platform::fs::nativePath(folder) + QLatin1Char('/') + ops::checkedCatalog(catalog) +
         QStringLiteral(".bak");
}

}  // namespace dbopsdetail

using dbopsdetail::backupFile;
using dbopsdetail::installationCatalogs;
using dbopsdetail::installationConnection;

int S10_ConnettiDBs(QString& catalog, const QString& path, Connection::Ptr& command, bool quiet) {
  Hourglass busy;
  const bool attach = catalog.startsWith(QLatin1Char('*'));
  const bool test = catalog.startsWith(QLatin1Char('-'));
  if (attach || test) catalog.remove(0, 1);
  ElabNomeDB(catalog, path);
  const QString file = path.isEmpty() ? QString() : withMdf(path);
  try {
    auto cn = installationConnection();
    const bool found = catalogExists(*cn, catalog, file);
    if (found && test) {
      catalog = QLatin1Char('+') + catalog;
    } else if (!found && !test) {
      // A catalog is attached exactly when its data file (PostgreSQL: its schema) is there:
      // one that is missing has nothing to attach, and an empty catalog made in its place
      // would hide the loss.
      info(DizionMsg(581) + kCrLf + QLatin1Char('[') + catalog + QLatin1Char(']'));
      return -1;
    }
    if (attach) command = openCatalog(file, catalog);
    return 0;
  } catch (const std::exception& e) {
    const auto* d = dynamic_cast<const db::DbError*>(&e);
    if (quiet && d && d->number() == db::err::CommandError) return -1;
    showError(e, QStringLiteral("Sect. S10-ConnettiDBs() - ") + catalog);
    return -1;
  }
}

int S10_CompattaDBs(QString& connectionString, QString& catalog, const QString& path,
                    int identityMode) {
  Hourglass busy;
  const QString op = QStringLiteral("CompattaDBs");
  QString step = stepText(op, QStringLiteral("Connection"), catalog);
  Connection::Ptr own;
  const QString file = path.isEmpty() ? QString() : withMdf(path);
  try {
    if (connectionString.isEmpty() || identityMode == 2) {
      // The data file is opened only when it is there: opening a missing one would make it.
      ElabNomeDB(catalog, path);
      if (!catalogExists(*installationConnection(), catalog, file)) {
        info(DizionMsg(581) + kCrLf + QLatin1Char('[') + catalog + QLatin1Char(']'));
        return -1;
      }
      db::Recordset::Ptr none;
      if (ApriDBAdo(nullptr, nullptr, file, QString(), own, none) != 0) return -1;
      connectionString = own->ConnectionString();
    } else {
      ElabNomeDB(catalog, path);
    }
    step = stepText(op, QStringLiteral("Find file"), catalog);
    auto inst = installationConnection();
    if (!catalogExists(*inst, catalog, file)) {
      info(DizionMsg(581) + kCrLf + QLatin1Char('[') + catalog + QLatin1Char(']'));
      return 0;
    }
    step = stepText(op, QStringLiteral("Compress db(s)"), catalog);
    Connection::Ptr cn = own ? own : openCatalog(file, catalog);
    ops::shrink(*cn);
    ui::DoEvents();
    if (identityMode == 1 || identityMode == 2) {
      step = stepText(op, QStringLiteral("Field Identity"), catalog);
      step = stepText(op, QStringLiteral("Create Temporary Table"), catalog);
      const auto columns = ops::identityColumns(*cn);
      for (const auto& c : columns) {
        step = stepText(op, QStringLiteral("Execute command"), catalog);
        if (identityMode == 1 && c.rows > 0) continue;
        qint64 seed = 0;
        if (identityMode == 2 && c.rows > 0) {
          step = stepText(op, QStringLiteral("Table CheckIdent ") + c.table, catalog);
          const qint64 top = ops::maxValue(*cn, c.table, c.column);
          if (top > 0) seed = top;
        }
        ops::reseed(*cn, c.table, c.column, seed);
      }
    }
    if (own) own->Close();
    return 0;
  } catch (const std::exception& e) {
    if (own) own->Close();
    return showError(e, step);
  }
}

int S10_CancellaDBs(QString& connectionString, QString& catalog, const QString& path, int& mode) {
  Hourglass busy;
  const QString op = QStringLiteral("CancellaDBs");
  ElabNomeDB(catalog, path);
  QString step = stepText(op, QStringLiteral("Connection"), catalog);
  const QString file = path.isEmpty() ? QString() : withMdf(path);
  try {
    auto inst = installationConnection();
    if (connectionString.isEmpty()) connectionString = inst->ConnectionString();
    step = stepText(op, QStringLiteral("Find file"), catalog);
    if (!catalogExists(*inst, catalog, file)) {
      // Attached from its data file first (made when there is none), then dropped.
      db::CatalogCreation making;
      Connection::Ptr cn;
      db::Recordset::Ptr none;
      if (ApriDBAdo(nullptr, nullptr, QStringLiteral("SLT") + file, QString(), cn, none) != 0)
        return -1;
      mode = -1;
      cn->Close();
    } else if (restrictedByOthers(catalog)) {
      info(singleUserText(catalog));
    }
    auto r = registry();
    // A file that another process has open cannot be taken from it here.
    if (usedByOthers(*r, catalog, true)) return -1;
    if (mode != 0) {
      step = stepText(op, QStringLiteral("Set Single_User"), catalog);
      if (!ops::setRestricted(*r, catalog, useOwner())) {
        info(DizionMsg(141) + QStringLiteral(" [ALTER DATABASE ... SET SINGLE_USER ... ") +
             catalog + QStringLiteral(" ( 0)]!"));
        return -1;
      }
      try {
        ops::terminateOthers(*r, catalog);
        ops::drop(*inst, catalog);
      } catch (...) {
        ops::clearRestricted(*r, catalog);
        throw;
      }
      ops::clearRestricted(*r, catalog);
    } else {
      step = stepText(op, QStringLiteral("2-Limited Use"), catalog);
      ops::terminateOthers(*r, catalog);
      step = stepText(op, QStringLiteral("3-Store Procedure"), catalog);
      ops::drop(*inst, catalog);
    }
    // The server's own list of databases needed a backup after a drop; here the list is the
    // data tree (or the schemas) itself, so the step only yields.
    step = QStringLiteral("Sect. (S10-CancellaDBs) Backup ... [Master]");
    ui::DoEvents();
    return 0;
  } catch (const std::exception& e) {
    return showError(e, step);
  }
}

int S10_SganciaDBs(QString& catalog, const QString& path, bool keepShared) {
  Hourglass busy;
  if (!catalog.isEmpty()) ElabNomeDB(catalog, path);
  auto body = [&] {
    auto inst = installationConnection();
    QStringList matching;
    for (const QString& name : installationCatalogs(*inst)) {
      if (keepShared && (name == QLatin1String("DITTE") || name == QLatin1String("DIZIONARI")))
        continue;
      if (!catalog.isEmpty() && name.compare(catalog, Qt::CaseInsensitive) != 0) continue;
      matching << name;
    }
    // Nothing is detached while somebody else still works in one of them.
    auto r = registry();
    for (const QString& name : matching)
      if (usedByOthers(*r, name)) return -1;
    // Detached: this program keeps no idle connection on them; the data stays where it is
    // and the next open attaches it again.
    for (const QString& name : matching) db::Connection::forgetPooled(name);
    // The lock registries' own connections are on the shared catalog.
    if (matching.contains(QStringLiteral("DITTE"))) disconnectLockRegistries();
    return 0;
  };
  return runProcedure(QString(), body, -1);
}

int S10_CopiaDBs(QString& source, const QString& target, const QString& targetFolder,
                 const QString& logicalName, bool& backupTarget, QString& mode) {
  Hourglass busy;
  const QString op = QStringLiteral("CopiaDBs");
  QString step = stepText(op, QStringLiteral("Find file"), source);
  int result = 0;
  bool dropped = false;
  // The data file of a restore under the target's name: SQLite writes it into the target
  // folder under the catalog's file name, as the restore moves the data file there; a
  // catalog restored under another name keeps the installation's place for that name (the
  // target folder holds the target's own file, which that copy must leave alone). A
  // PostgreSQL catalog is a schema of the installation's database and has no folder.
  QString targetFile;
  try {
    auto inst = installationConnection();
    if (inst->backend() == db::Backend::SQLite && !targetFolder.trimmed().isEmpty())
      targetFile = dataFileIn(targetFolder, target);
    const QString bakSource = backupFile(source);
    if (!ops::exists(*inst, source)) {
      info(DizionMsg(581) + kCrLf + QLatin1Char('[') + target + QLatin1Char(']'));
    } else {
      if (mode != QLatin1String("**")) {
        step = stepText(op, QStringLiteral("Backup"), source);
        ops::backup(*inst, source, bakSource);
        ui::DoEvents();
        const bool targetThere =
            targetFile.isEmpty() ? ops::exists(*inst, target) : QFileInfo(targetFile).isFile();
        if (source.compare(target, Qt::CaseInsensitive) != 0 && backupTarget && targetThere) {
          step = stepText(op, QStringLiteral("Backup"), target);
          ops::backup(*inst, target, backupFile(target), targetFile);
          ui::DoEvents();
        }
      }
      if (mode != QLatin1String("*")) {
        if (mode.isEmpty()) {
          // The target is replaced by the restore itself, not dropped first: SQLite writes
          // into the target's own file (which the connections the program keeps open on it
          // then read); PostgreSQL keeps the old target aside until the restore succeeded.
          // A failed restore so leaves the target as it was.
          dropped = true;
        }
        const bool underTarget = mode.isEmpty() || mode == QLatin1String("**");
        if (underTarget) mode = target;
        const QString file = underTarget ? targetFile : QString();
        step = stepText(op, QStringLiteral("Restore"), target);
        // The restore moves the backup's data file by its logical name, which is the
        // source's designed file name ("CLIENTI" for CLIENTI002): another name is not in the
        // backup, and the restore stops before the target is touched.
        const QString backupName = db::schema::familyOf(ops::checkedCatalog(source));
        if (logicalName.trimmed().compare(backupName, Qt::CaseInsensitive) != 0)
          throw db::DbError(db::DbErrorKind::CommandError,
                            db::DbError::numberFor(db::DbErrorKind::CommandError),
                            QStringLiteral("The logical file \"%1\" is not part of the backup of "
                                           "%2 (its data file is \"%3\").")
                                .arg(logicalName, ops::checkedCatalog(source), backupName));
        if (usedByOthers(*registry(), mode, true, file)) {
          result = -1;
          dropped = false;  // the target is as it was: nothing to bring back
        } else {
          ops::restore(*inst, bakSource, source, mode, file);
        }
        ui::DoEvents();
      }
    }
  } catch (const std::exception& e) {
    result = showError(e, step);
  }

  // The end: temporary files go, a target lost on the way comes back from its own backup.
  step = stepText(op, QStringLiteral("Delete temporary file"), source);
  try {
    if (mode != QLatin1String("*")) QFile::remove(backupFile(source));
    if (backupTarget) {
      backupTarget = false;
      const QString bakTarget = backupFile(target);
      if (QFileInfo(bakTarget).isFile()) {
        if (result != 0 && dropped) {
          step = stepText(op, QStringLiteral("Restore"), target);
          ops::restore(*installationConnection(), bakTarget, target, target, targetFile);
          ui::DoEvents();
        }
        step = stepText(op, QStringLiteral("Delete temporary file"), target);
        QFile::remove(bakTarget);
      }
    }
  } catch (const std::exception& e) {
    result = showError(e, step);
  }
  return result;
}

int S10_CopiaDBsSS(const QString& source, const QString& target, const QString& targetConnection,
                   const QString& targetShared, const QString& targetFolder, int delay, int mode,
                   int windowStyle) {
  // The copy program opens no window of its own here, whatever the style.
  Q_UNUSED(windowStyle);
  Hourglass busy;
  QString step = QStringLiteral("Sect. (S10-CopiaDBsSS) Connection ... ");
  try {
    auto tcn = Connection::create();
    tcn->Open(targetConnection);
    step = QStringLiteral("Sect. (S10-CopiaDBsSS) Backup ... (") + source + QLatin1Char(')');
    const QString bak = backupFile(target);
    ops::backup(*installationConnection(), source, bak);
    waitDelay(delay);
    Attendi(2, 0);
    step = QStringLiteral("Sect. (S10-CopiaDBsSS) Copying database(s) ... (") + target +
           QLatin1Char(')');
    const QString remoteFolder = targetShared + QStringLiteral("\\TEMP\\");
    platform::fs::makePath(remoteFolder);
    const QString remote =
        platform::fs::nativePath(remoteFolder) + QLatin1Char('/') + QFileInfo(bak).fileName();
    QFile::remove(remote);
    // A copy that did not arrive is shown with its step: the target is not touched.
    copyBackupTo(bak, remote);
    Attendi(2, 30);
    step = QStringLiteral("Sect. (S10-CopiaDBsSS) Restore database (Client) ... (") + target +
           QLatin1Char(')');
    const QString targetFile =
        tcn->backend() == db::Backend::SQLite ? dataFileIn(targetFolder, target) : QString();
    auto r = lockRegistryFor(tcn);
    // SQLite cannot take a file from the processes that have it open, whatever the mode.
    if (usedByOthers(*r, target, true, targetFile)) return -1;
    if (mode == 0) {
      ops::restore(*tcn, remote, source, target, targetFile);
      return 0;
    }
    // The restore in restricted use: the target installation's other workstations are cut
    // and kept out until the copy is in place.
    if (!ops::setRestricted(*r, target, useOwner())) {
      info(singleUserText(target));
      return -1;
    }
    try {
      ops::terminateOthers(*r, target);
      waitDelay(delay);
      ops::restore(*tcn, remote, source, target, targetFile);
    } catch (...) {
      ops::clearRestricted(*r, target);
      throw;
    }
    ops::clearRestricted(*r, target);
    waitDelay(delay);
    return 0;
  } catch (const std::exception& e) {
    return showError(e, step);
  }
}

int S10_BloccaDBs(QString& catalog, const QString& folder, int mode) {
  Hourglass busy;
  const QString op = QStringLiteral("BloccaDBs");
  ElabNomeDB(catalog, folder);
  QString step = stepText(op, QStringLiteral("Find file"), catalog);
  try {
    auto inst = installationConnection();
    if (!ops::exists(*inst, catalog)) {
      if (mode != 0)
        info(DizionMsg(581) + QStringLiteral("!") + kCrLf + QLatin1Char('[') + folder +
             QLatin1Char('\\') + catalog + QLatin1Char(']') + kCrLf + kCrLf + DizionMsg(751));
      return -1;
    }
    auto r = registry();
    if (mode != 0) {
      step = stepText(op, QStringLiteral("ALTER DATABASE ... SET SINGLE_USER"), catalog);
      if (restrictedByOthers(catalog)) {
        info(singleUserText(catalog));
        return 0;
      }
      // Another process's hold on an SQLite file cannot be cut from here: the catalog is
      // not to itself while one is there.
      if (usedByOthers(*r, catalog, true)) return -1;
      ops::terminateOthers(*r, catalog);
      return 0;
    }
    step = stepText(op, QStringLiteral("SELECT SPID"), catalog);
    const QString host = r->host();
    if (host.isEmpty()) return -1;
    // The other workstations are named (host and login), so that the user knows whom to
    // ask to leave the catalog.
    QStringList others;
    for (const ops::Session& s : ops::sessions(*r, catalog)) {
      if (s.self || s.host.compare(host, Qt::CaseInsensitive) == 0) continue;
      const QString who = s.host + QStringLiteral(" (") + s.login + QLatin1Char(')');
      if (!others.contains(who)) others << who;
    }
    if (others.isEmpty()) return 0;
    info(DizionMsg(136) + kCrLf + QLatin1Char('[') + catalog + QLatin1Char(']') + kCrLf +
         others.join(kCrLf));
    return -1;
  } catch (const std::exception& e) {
    return showError(e, step);
  }
}

int S10_BloccaTbDBs(QString& catalog, const QString& folder, const QString& table, bool exclusive,
                    const QString& sql, const QVariantList& params) {
  Hourglass busy;
  const QString op = QStringLiteral("BloccaTbDBs");
  ElabNomeDB(catalog, folder);
  QString step =
      stepText(op, QStringLiteral("Verify connections"), catalog + QLatin1Char('-') + table);
  try {
    const QString tb = db::sql::tableName(table);
    // Another connection may hold the table: no schema work on the way in.
    auto cn = openCatalog(QString(), catalog, false);
    auto r = registry();
    if (ops::tableLocked(*cn, *r, catalog, tb)) {
      info(DizionMsg(136) + kCrLf + QLatin1Char('[') + catalog + QLatin1Char('-') + tb +
           QLatin1Char(']'));
      return -1;
    }
    if (sql.isEmpty() && !exclusive) return 0;
    step = stepText(op, QStringLiteral("1-Table locked"), catalog);
    step = stepText(op, QStringLiteral("2-Table locked"), catalog);
    int reached = 0;
    try {
      cn->BeginTrans();
      if (exclusive)
        cn->Execute(cn->backend() == db::Backend::PostgreSQL
                        ? QStringLiteral("LOCK TABLE ") + tb +
                              QStringLiteral(" IN ACCESS EXCLUSIVE MODE NOWAIT")
                        // SQLite: a write takes the file's reserved lock at once, and that
                        // keeps every other writer out until the commit. Readers go on seeing
                        // the rows as committed before, which is all they could see of the
                        // statement's work anyway; an exclusive lock would only fail them too.
                        // It deletes no row.
                        : QStringLiteral("DELETE FROM ") + tb + QStringLiteral(" WHERE 0 = 1"));
      reached = 1;
      // The caller's statement: the table was found free of record locks above.
      if (!sql.trimmed().isEmpty()) cn->Execute(sql, params);
      reached = 2;
      cn->CommitTrans();
      reached = 3;
    } catch (const db::DbError& e) {
      if (cn->transactionLevel() > 0) cn->RollbackTrans();
      // The login may not lock the table, or not run the caller's statement on it.
      if (e.sqlState() == QLatin1String("42501")) return showError(e, step);
    }
    if (reached < 3) {
      info(DizionMsg(141) + QStringLiteral(" [SELECT ... WITH (TABLOCKX) ... ") + catalog +
           QStringLiteral(" ( ") + QString::number(reached) + QStringLiteral(")]!"));
      ui::DoEvents();
      return -1;
    }
    ui::DoEvents();
    return 0;
  } catch (const std::exception& e) {
    return showError(e, step);
  }
}

int S10_SConnettiDBs0(QString& catalog, const QString& folder, bool spareDitte) {
  Hourglass busy;
  const QString op = QStringLiteral("SConnettiDBs0");
  if (!catalog.isEmpty()) ElabNomeDB(catalog, folder);
  QString step = stepText(op, QStringLiteral("Create Store Procedure"), catalog);
  try {
    auto inst = installationConnection();
    step = stepText(op, QStringLiteral("Find file db(s)"), catalog);
    const QStringList names = installationCatalogs(*inst);
    step = stepText(op, QStringLiteral("Execute Store Procedure"), catalog);
    auto r = registry();
    QStringList chosen;
    for (const QString& name : names) {
      if (spareDitte && name == QLatin1String("DITTE")) continue;
      if (catalog.isEmpty() || catalog.compare(name, Qt::CaseInsensitive) == 0) chosen << name;
    }
    // SQLite: another process's hold on a file cannot be cut, and a cut that did not happen is
    // not reported as done.
    for (const QString& name : chosen)
      if (usedByOthers(*r, name, true)) return -1;
    for (const QString& name : chosen) ops::terminateOthers(*r, name);
    return 0;
  } catch (const std::exception& e) {
    return showError(e, step);
  }
}

int S10_SistemaDBs(QString& catalog, const QString& folder) {
  Hourglass busy;
  const QString op = QStringLiteral("SistemaDBs");
  if (!catalog.isEmpty()) ElabNomeDB(catalog, folder);
  QString step = stepText(op, QStringLiteral("Find corrupt or suspect databases"), catalog);
  try {
    auto inst = installationConnection();
    QStringList damaged;
    const QStringList names = catalog.isEmpty() ? installationCatalogs(*inst)
                              : ops::exists(*inst, catalog)
                                  ? QStringList{ops::checkedCatalog(catalog)}
                                  : QStringList();
    for (const QString& name : names)
      if (!ops::integrityCheck(*inst, name).isEmpty()) damaged << name;
    if (damaged.isEmpty()) return 0;
    if (restrictedByOthers(damaged.first())) {
      info(singleUserText(catalog));
      return 0;
    }
    auto r = registry();
    for (const QString& name : damaged) {
      step = stepText(op, QStringLiteral("Set Emergency, Set Single_User"), name);
      if (!ops::setRestricted(*r, name, useOwner())) continue;
      try {
        ops::terminateOthers(*r, name);
        // The repair may lose rows: the catalog as it was stays beside it.
        step = stepText(op, QStringLiteral("Copy damaged database"), name);
        const QString temp = session().PathCondivisa + QStringLiteral("TEMP\\");
        platform::fs::makePath(temp);
        ops::keepCopy(*inst, name, platform::fs::nativePath(temp));
        step = stepText(op, QStringLiteral("Repair database"), name);
        ops::repair(*inst, name);
      } catch (...) {
        ops::clearRestricted(*r, name);
        throw;
      }
      ops::clearRestricted(*r, name);
      ui::DoEvents();
    }
    return 0;
  } catch (const std::exception& e) {
    return showError(e, step);
  }
}

int ReadWriteDBs(QString& catalog, const QString& folder) {
  Hourglass busy;
  ElabNomeDB(catalog, folder);
  try {
    auto inst = installationConnection();
    QString reason;
    for (int pass = 1; pass <= 2; ++pass) {
      if (!ops::exists(*inst, catalog)) return -1;
      if (ops::readOnly(*inst, catalog)) {
        ops::makeWritable(*inst, catalog);
        if (pass == 1) continue;
        reason = QStringLiteral("Read_Only");
      }
      if (ops::integrityCheck(*inst, catalog).isEmpty()) break;
      ops::repair(*inst, catalog);
      if (pass == 1) continue;
      reason = QStringLiteral("Suspect");
    }
    ui::DoEvents();
    if (!reason.isEmpty())
      info(DizionMsg(227) + QLatin1Char(' ') + folder + QStringLiteral("!") + kCrLf +
           QStringLiteral("[ReadWriteDBs()->") + reason + QLatin1Char(']'));
    return 0;
  } catch (const std::exception& e) {
    return showError(e, QStringLiteral("ReadWriteDBs()"));
  }
}

}  // namespace core
