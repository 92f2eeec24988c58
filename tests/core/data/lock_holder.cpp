// A second workstation in a process of its own, for the record-lock tests: opens the
// installation given on the command line, locks one record with BlockDBAdo mode 1, prints
// "LOCKED <pid>" (the process on SQLite, the lock connection's server process on PostgreSQL)
// and then follows its standard input:
//   "SAVE <text>"  writes <text> into the key field and releases (SBlockDBAdo), "SAVED";
//   "LOCK"         locks the record again (reading it again first when closed), "LOCKED <pid>";
//   "CLOSE <text>" types <text> into the key field and closes the record's window without
//                  saving or releasing (its recordset goes), "CLOSED";
//   "EXEC <sql>"   runs a statement on the catalog, "DONE";
//   "TXHOLD <ms>"  begins a transaction, locks the record for it ("TXLOCKED"), keeps it <ms>
//                  milliseconds (a posting's writes) and commits, which gives the lock up
//                  ("TXDONE");
//   "RESTORE <backup file>|<source>|<target>"  prints "RESTORING", restores the backup of
//                  the catalog <source> as <target> on its connection, "RESTORED";
//   "OPEN <path>"  opens the catalog of <path> as a window does (ApriDBAdo), "OPENED", or
//                  "REFUSED" and the texts of the boxes it showed;
//   "QUIT" or end of input  ends normally.
// Arguments: installation root (drive C), connection string, SELECT statement, field name.
// The statement "-" locks nothing and opens no catalog before the first command: the
// workstation prints "READY <pid>" and has not logged in yet.

#include <unistd.h>

#include <QApplication>
#include <QSqlQuery>
#include <QThread>
#include <iostream>
#include <string>

#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/data/schema.h"
#include "core/session/session.h"
#include "platform/db/connection.h"
#include "platform/db/ops.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/db/transaction.h"
#include "platform/fs/fs.h"
#include "platform/ui/dialogs.h"
#include "tests/support/test_tables.h"

namespace db = platform::db;

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 5) {
    std::cout << "USAGE lock_holder ROOT CONNECTION SQL FIELD" << std::endl;
    return 1;
  }
  const QString root = args[1];
  const QString connectionString = args[2];
  const QString sql = args[3];
  QString field = args[4];

  platform::fs::setRoot(root);
  platform::fs::mapDrive(QLatin1Char('C'), root);
  core::Session& s = core::resetSession();
  s.PathBase = QStringLiteral("C:\\VADIZA\\");
  s.PathAltro = QStringLiteral("C:\\VADIZA\\ALTRO\\");
  s.PathDitta = QStringLiteral("C:\\VADIZA\\DITTE\\DITTA001\\");
  core::installCatalogResolver();
  core::registerSchema();
  // The tests' tables, as the test process declares them.
  coretest::declareTestTables();
  platform::ui::Dialogs::startScript();

  try {
    const db::ConnectionInfo info = db::ConnectionInfo::parse(connectionString);
    if (info.auth == QLatin1String("S"))
      db::Credentials::set(info.dataSource, info.user, qEnvironmentVariable("PGPASSWORD"));
    // The session's log-in values, which the program's own opens build their connections from.
    s.SqlProvider = info.provider;
    s.SqlServer = info.dataSource;
    s.SqlAuth = info.auth;
    s.SqlUser = info.user;
    s.SqlPwd = qEnvironmentVariable("PGPASSWORD");
    if (info.applicationName.startsWith(QLatin1String("Zumel/"))) {
      const QString who = info.applicationName.mid(6);
      s.NomeUtente = who.section(QLatin1Char('@'), 0, 0);
      s.NomeHost = who.section(QLatin1Char('@'), 1);
    }
    auto openCatalog = [](const std::string& path) {
      platform::ui::Dialogs::clearShown();
      db::Connection::Ptr opened;
      db::Recordset::Ptr none;
      if (core::ApriDBAdo(nullptr, nullptr, QString::fromStdString(path), QString(), opened,
                          none) == 0) {
        std::cout << "OPENED";
        opened->Close();
      } else {
        std::cout << "REFUSED";
      }
      for (const auto& b : platform::ui::Dialogs::shown()) std::cout << " " << b.text.toStdString();
      std::cout << std::endl;
    };
    if (sql == QLatin1String("-")) {
      std::cout << "READY " << ::getpid() << std::endl;
      std::string line;
      while (std::getline(std::cin, line)) {
        if (line.rfind("OPEN ", 0) == 0)
          openCatalog(line.substr(5));
        else if (line == "QUIT")
          break;
      }
      return 0;
    }
    auto cn = db::Connection::create();
    cn->Open(connectionString);
    auto rs = db::Recordset::create();
    rs->Open(sql, cn);
    int lockFlag = 0;
    if (core::BlockDBAdo(1, rs, field, lockFlag) != 0) {
      std::cout << "FAILED";
      for (const auto& b : platform::ui::Dialogs::shown()) std::cout << " " << b.text.toStdString();
      std::cout << std::endl;
      return 2;
    }
    qint64 pid = ::getpid();
    if (cn->backend() == db::Backend::PostgreSQL) {
      QSqlQuery q = core::lockRegistryFor(cn)->connection()->exec("SELECT pg_backend_pid()");
      if (q.next()) pid = q.value(0).toLongLong();
    }
    std::cout << "LOCKED " << pid << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
      if (line.rfind("SAVE ", 0) == 0) {
        rs->field(field).setValue(QString::fromStdString(line.substr(5)));
        const int r = core::SBlockDBAdo(rs, false, lockFlag);
        std::cout << (r == 0 ? "SAVED" : "FAILED") << std::endl;
      } else if (line.rfind("CLOSE ", 0) == 0) {
        rs->field(field).setValue(QString::fromStdString(line.substr(6)));
        rs.reset();  // the window goes, and its recordset with it
        std::cout << "CLOSED" << std::endl;
      } else if (line.rfind("TXHOLD ", 0) == 0) {
        db::TransactionScope tx(cn);
        auto posting = db::Recordset::create();
        posting->Open(sql, cn, db::adOpenKeyset, db::adLockOptimistic);
        if (core::lockForTransaction(posting, field) != 0) {
          std::cout << "FAILED" << std::endl;
          continue;
        }
        std::cout << "TXLOCKED" << std::endl;
        QThread::msleep(std::stoul(line.substr(7)));
        tx.commit();
        std::cout << "TXDONE" << std::endl;
      } else if (line.rfind("EXEC ", 0) == 0) {
        cn->Execute(QString::fromStdString(line.substr(5)));
        std::cout << "DONE" << std::endl;
      } else if (line.rfind("RESTORE ", 0) == 0) {
        const QStringList parts = QString::fromStdString(line.substr(8)).split(QLatin1Char('|'));
        std::cout << "RESTORING" << std::endl;
        db::ops::restore(*cn, parts.value(0), parts.value(1), parts.value(2));
        std::cout << "RESTORED" << std::endl;
      } else if (line == "LOCK") {
        if (!rs) {
          lockFlag = 0;
          rs = db::Recordset::create();
          rs->Open(sql, cn);
        }
        const int r = core::BlockDBAdo(1, rs, field, lockFlag);
        if (r == 0)
          std::cout << "LOCKED " << pid << std::endl;
        else
          std::cout << "FAILED" << std::endl;
      } else if (line.rfind("OPEN ", 0) == 0) {
        openCatalog(line.substr(5));
      } else if (line == "QUIT") {
        break;
      }
    }
  } catch (const std::exception& e) {
    std::cout << "FAILED " << e.what() << std::endl;
    return 3;
  }
  return 0;
}
