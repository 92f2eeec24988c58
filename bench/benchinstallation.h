#pragma once
// The throwaway installation of a benchmark: a temporary folder as drive C with the data
// tree of company 001, the session's folders and user, the catalog resolver and the core
// tables (the lock table and the write guard among them).

#include <QDir>
#include <QTemporaryDir>

#include "core/data/dbopen.h"
#include "core/data/schema.h"
#include "core/session/session.h"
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
