#pragma once
// The throwaway installation of a benchmark: a temporary folder as drive C with the data
// tree of company 001, the session's folders and user, the catalog resolver and the core
// tables (the lock table and the write guard among them).

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QVariantList>
#include <functional>

#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/data/schema.h"
#include "core/session/session.h"
#include "platform/db/catalogcreation.h"
#include "platform/db/connection.h"
#include "platform/db/schema.h"
#include "platform/fs/fs.h"

// Row `i` of a benchmark's invoice: one of five VAT codes and rates (4, 5, 10, 22 and a
// code at 0 %) and an amount of up to 1,000.00 with cents.
struct BenchInvoiceRow {
  int code;
  double rate;
  double amount;
};
inline BenchInvoiceRow benchInvoiceRow(int i) {
  static const int codes[] = {4, 5, 10, 22, 7};
  static const double rates[] = {4, 5, 10, 22, 0};
  const int k = (i * 7) % 5;
  return {codes[k], rates[k], ((i * 3779) % 100000) / 100.0};
}

// The rows of a benchmark's invoice written in one transaction by `insertSql`, with the values
// that `values` makes of each row.
inline void insertBenchInvoiceRows(
    platform::db::Connection& cn, int rowCount, const QString& insertSql,
    const std::function<QVariantList(int i, const BenchInvoiceRow& row)>& values) {
  cn.BeginTrans();
  for (int i = 0; i < rowCount; ++i) cn.Execute(insertSql, values(i, benchInvoiceRow(i)));
  cn.CommitTrans();
}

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

// A catalog of the company (its file under the company's folder) opened with `tables` made;
// null when it cannot be opened.
inline platform::db::ConnectionPtr benchCatalog(const QString& file, const QStringList& tables) {
  platform::db::ConnectionPtr cn;
  platform::db::RecordsetPtr none;
  if (core::ApriDBAdo(nullptr, nullptr, core::session().PathDitta + file, QString(), cn, none) != 0)
    return nullptr;
  for (const QString& t : tables) platform::db::schema::ensureTable(*cn, t);
  return cn;
}

// The accounting parameters the document totals read: stamp duty under VAT code 15 at 0 %,
// the other charges under code 22 at 22 %. False when the catalog cannot be opened.
inline bool benchAccountParams() {
  const platform::db::ConnectionPtr contab =
      benchCatalog(QStringLiteral("CONTAB.mdf"), {QStringLiteral("tbVincoli")});
  if (!contab) return false;
  contab->Execute("DELETE FROM tbVincoli");
  contab->Execute("INSERT INTO tbVincoli (PVALQB, PVALPB, PVALQI, PVALPI) VALUES (15, 0, 22, 22)");
  return true;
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
