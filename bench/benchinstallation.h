#pragma once
// The throwaway installation of a benchmark: a temporary folder as drive C with the data
// tree of company 001, the session's folders and user, the catalog resolver and the core
// tables (the lock table and the write guard among them).

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/data/schema.h"
#include "core/session/session.h"
#include "platform/db/catalogcreation.h"
#include "platform/db/connection.h"
#include "platform/fs/fs.h"

inline void benchInstallation(const QTemporaryDir& dir) {
  platform::fs::setRoot(dir.path());
  platform::fs::mapDrive(QLatin1Char('C'), dir.path());
  QDir(dir.path()).mkpath("VADIZA/ALTRO");
  QDir(dir.path()).mkpath("VADIZA/DITTE/DITTA001");
  core::Session& s = core::session();
  s.PathBase = "C:\\VADIZA\\";
  s.PathAltro = "C:\\VADIZA\\ALTRO\\";
  s.PathDitta = "C:\\VADIZA\\DITTE\\DITTA001\\";
  s.NomeUtente = "BENCH";
  s.NomeHost = "BENCH";
  core::installCatalogResolver();
  core::registerSchema();
}

// Switches the session to the PostgreSQL test cluster that PGPORT, PGUSER, PGPASSWORD and
// PGDATABASE name; false (nothing changed) when they are not set.
inline bool benchUsePostgres() {
  if (qEnvironmentVariableIsEmpty("PGPORT") || qEnvironmentVariableIsEmpty("PGUSER")) return false;
  platform::db::Connection::clearPool();
  core::Session& s = core::session();
  s.SqlProvider = "QPSQL";
  s.SqlServer =
      QString("127.0.0.1,%1\\%2")
          .arg(qEnvironmentVariable("PGPORT"), qEnvironmentVariable("PGDATABASE", "zumel"));
  s.SqlAuth = "S";
  s.SqlUser = qEnvironmentVariable("PGUSER");
  s.SqlPwd = qEnvironmentVariable("PGPASSWORD");
  platform::db::Credentials::set(s.SqlServer, s.SqlUser, s.SqlPwd);
  return true;
}

// The main of a benchmark over the throwaway installation: the rows from the first argument
// (or `defaultRows`), `declare` registering the tables it needs, then `run` on SQLite and, when
// the PostgreSQL test cluster is named, on PostgreSQL.
inline int benchMain(int argc, char** argv, int defaultRows, void (*declare)(),
                     void (*run)(const char* backend, int rows)) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int rowCount = argc > 1 ? QString(argv[1]).toInt() : defaultRows;
  QTemporaryDir dir;
  benchInstallation(dir);
  declare();
  platform::db::CatalogCreation making;
  core::Session& s = core::session();
  s.SqlProvider = "QSQLITE";
  s.SqlAuth = "W";
  run("SQLite", rowCount);
  if (benchUsePostgres()) run("PostgreSQL", rowCount);
  platform::db::Connection::clearPool();
  core::closeLockRegistries();
  return 0;
}
