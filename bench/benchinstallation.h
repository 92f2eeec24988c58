#pragma once
// The throwaway installation of a benchmark: a temporary folder as drive C with the data
// tree of company 001, the session's folders and user, the catalog resolver and the core
// tables (the lock table and the write guard among them).

#include <QDir>
#include <QTemporaryDir>

#include "core/data/dbopen.h"
#include "core/data/schema.h"
#include "core/session/session.h"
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

// With PGPORT and PGUSER set (PGPASSWORD, PGDATABASE), points the session at that PostgreSQL
// server and gives true; false leaves it on SQLite.
inline bool benchPostgresSession() {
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
