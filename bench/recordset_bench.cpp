// Recordset against bare QtSql: opening and walking 100,000 rows, inserting 100,000 rows
// through AddNew/Update and changing every one of them through Update, each inside one
// transaction. Every update of an existing row asks the record-lock registry first, as in the
// program. Prints the times and the ratios (goals: walking at most 1.5x, inserting and
// updating at most 2x the bare query).
//
//   recordset_bench [rows]            SQLite, in a temporary folder
//   with PGHOST/PGPORT/PGUSER/PGPASSWORD/PGDATABASE set, PostgreSQL as well
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QVariant>
#include <algorithm>
#include <cstdio>
#include <functional>

#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/data/schema.h"
#include "core/session/session.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/fs/fs.h"

using namespace platform::db;

namespace {

double bestOf(int runs, const std::function<void()>& f) {
  double best = 1e30;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    f();
    best = std::min(best, t.nsecsElapsed() / 1e6);
  }
  return best;
}

void declareBenchTable() {
  schema::TableDef t;
  t.family = "ARTICOLI";
  t.name = "tbBench";
  auto col = [](const char* name, schema::ColType type, int size = 0) {
    schema::Column c;
    c.name = name;
    c.type = type;
    c.size = size;
    return c;
  };
  t.columns = {col("ID", schema::ColType::Identity), col("CODICE", schema::ColType::Text, 20),
               col("DESCRIZION", schema::ColType::Text, 50), col("PREZZO", schema::ColType::Double),
               col("QTA", schema::ColType::Integer)};
  t.key = {"ID"};
  schema::declare(t);
}

void run(const QString& label, const QString& cs, int rows) {
  auto cn = Connection::create();
  cn->Open(cs);
  cn->Execute("DELETE FROM tbBench");

  // Inserting: bare prepared INSERT against AddNew/Update, each inside one transaction.
  const double bareInsert = bestOf(1, [&] {
    cn->Execute("DELETE FROM tbBench");
    cn->BeginTrans();
    QSqlQuery q(cn->qdb());
    q.prepare("INSERT INTO tbBench (CODICE, DESCRIZION, PREZZO, QTA) VALUES (?, ?, ?, ?)");
    for (int i = 0; i < rows; ++i) {
      q.bindValue(0, QString("A%1").arg(i));
      q.bindValue(1, QString("Article number %1").arg(i));
      q.bindValue(2, i * 0.5);
      q.bindValue(3, i % 100);
      q.exec();
    }
    cn->CommitTrans();
  });
  const double rsInsert = bestOf(1, [&] {
    cn->Execute("DELETE FROM tbBench");
    auto rs = Recordset::create();
    rs->Open("SELECT * FROM tbBench WHERE 1 = 0", cn);
    cn->BeginTrans();
    for (int i = 0; i < rows; ++i) {
      rs->AddNew();
      rs->field(1) = QString("A%1").arg(i);
      rs->field(2) = QString("Article number %1").arg(i);
      rs->field(3) = i * 0.5;
      rs->field(4) = i % 100;
      rs->Update();
    }
    cn->CommitTrans();
  });

  // Updating every row: a bare prepared UPDATE by key against a recordset over the rows whose
  // Update asks the lock registry before it writes.
  const double bareUpdate = bestOf(1, [&] {
    cn->BeginTrans();
    QSqlQuery ids(cn->qdb());
    ids.exec("SELECT ID FROM tbBench ORDER BY ID");
    QList<qlonglong> keys;
    while (ids.next()) keys << ids.value(0).toLongLong();
    QSqlQuery q(cn->qdb());
    q.prepare("UPDATE tbBench SET PREZZO = ? WHERE ID = ?");
    for (qlonglong id : keys) {
      q.bindValue(0, id * 0.25);
      q.bindValue(1, id);
      q.exec();
    }
    cn->CommitTrans();
  });
  const double rsUpdate = bestOf(1, [&] {
    auto rs = Recordset::create();
    rs->Open("SELECT * FROM tbBench ORDER BY ID", cn);
    cn->BeginTrans();
    while (!rs->eof()) {
      rs->field(3) = rs->field(0).toLongLong() * 0.5;
      rs->Update();
      rs->MoveNext();
    }
    cn->CommitTrans();
  });

  // Walking: a bare forward-only query reading every value, against a recordset opened and
  // walked with MoveNext reading every field.
  qint64 sink = 0;
  const double bareWalk = bestOf(3, [&] {
    QSqlQuery q(cn->qdb());
    q.setForwardOnly(true);
    q.exec("SELECT * FROM tbBench");
    const int n = q.record().count();
    while (q.next())
      for (int c = 0; c < n; ++c) sink += q.value(c).isNull() ? 0 : 1;
  });
  const double rsWalk = bestOf(3, [&] {
    auto rs = Recordset::create();
    rs->Open("SELECT * FROM tbBench", cn);
    const int n = rs->fields().Count();
    while (!rs->eof()) {
      for (int c = 0; c < n; ++c) sink += rs->field(c).isNull() ? 0 : 1;
      rs->MoveNext();
    }
  });
  const double rsWalkByName = bestOf(3, [&] {
    auto rs = Recordset::create();
    rs->Open("SELECT * FROM tbBench", cn);
    while (!rs->eof()) {
      sink += rs->field("CODICE").isNull() ? 0 : 1;
      sink += rs->field("PREZZO").isNull() ? 0 : 1;
      rs->MoveNext();
    }
  });

  std::printf("%s, %d rows\n", qPrintable(label), rows);
  std::printf("  walk:   bare %8.1f ms   recordset %8.1f ms   ratio %.2f (goal <= 1.5)\n", bareWalk,
              rsWalk, rsWalk / bareWalk);
  std::printf("          recordset reading two fields by name %8.1f ms\n", rsWalkByName);
  std::printf("  insert: bare %8.1f ms   AddNew/Update %8.1f ms   ratio %.2f (goal <= 2)\n",
              bareInsert, rsInsert, rsInsert / bareInsert);
  std::printf(
      "  update: bare %8.1f ms   Update, registry asked %8.1f ms   ratio %.2f (goal <= 2)\n",
      bareUpdate, rsUpdate, rsUpdate / bareUpdate);
  if (sink == 42) std::printf(" ");
  cn->Execute("DELETE FROM tbBench");
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int rows = argc > 1 ? QString(argv[1]).toInt() : 100000;
  declareBenchTable();

  // An installation's data tree as drive C: the lock table lives in its shared catalog.
  QTemporaryDir dir;
  platform::fs::setRoot(dir.path());
  QDir(dir.path()).mkpath("VADIZA/ALTRO");
  QDir(dir.path()).mkpath("VADIZA/DITTE/DITTA001");
  core::Session& s = core::session();
  s.PathBase = "C:\\VADIZA\\";
  s.PathAltro = "C:\\VADIZA\\ALTRO\\";
  s.PathDitta = "C:\\VADIZA\\DITTE\\DITTA001\\";
  s.NomeUtente = "BENCH";
  s.NomeHost = "BENCH";
  core::installCatalogResolver();
  core::registerSchema();  // the lock table and the write guard
  ConnectionInfo lite;
  lite.provider = "QSQLITE";
  lite.fileName = s.PathDitta + "ARTICOLI.mdf";
  lite.catalog = "ARTICOLI";
  run("SQLite", lite.toString(), rows);

  if (!qEnvironmentVariableIsEmpty("PGPORT") && !qEnvironmentVariableIsEmpty("PGUSER")) {
    ConnectionInfo pg;
    pg.provider = "QPSQL";
    pg.dataSource =
        QString("127.0.0.1,%1\\%2")
            .arg(qEnvironmentVariable("PGPORT"), qEnvironmentVariable("PGDATABASE", "zumel"));
    pg.auth = "S";
    pg.user = qEnvironmentVariable("PGUSER");
    pg.catalog = "ARTICOLI";
    pg.fileName = s.PathDitta + "ARTICOLI.mdf";
    Credentials::set(pg.dataSource, pg.user, qEnvironmentVariable("PGPASSWORD"));
    run("PostgreSQL", pg.toString(), rows);
  }
  core::closeLockRegistries();
  return 0;
}
