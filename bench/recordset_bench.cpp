// Recordset against bare QtSql: opening and walking 100,000 rows, inserting 100,000 rows
// through AddNew/Update and changing every one of them through Update, each inside one
// transaction. Every update of an existing row asks the record-lock registry first, as in the
// program. Prints the times and the ratios (goals: walking at most 1.5x, inserting and
// updating at most 2x the bare query).
//
//   recordset_bench [rows] [cases]    SQLite, in a temporary folder; cases: a comma list of
//                                     walk, insert, update, grid (default: all)
//   with PGHOST/PGPORT/PGUSER/PGPASSWORD/PGDATABASE set, PostgreSQL as well
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QVariant>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "bench/benchinstallation.h"
#include "bench/benchtiming.h"
#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/data/schema.h"
#include "core/session/session.h"
#include "platform/db/catalogcreation.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/fs/fs.h"
#include "platform/ui/datagrid.h"

using namespace platform::db;

namespace {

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

// The figures to measure (all by default).
struct Cases {
  bool walk = true;
  bool insert = true;
  bool update = true;
  bool grid = true;

  static Cases parse(const QString& list) {
    if (list.isEmpty()) return Cases();
    const QStringList names = list.split(',');
    Cases c;
    c.walk = names.contains("walk");
    c.insert = names.contains("insert");
    c.update = names.contains("update");
    c.grid = names.contains("grid");
    return c;
  }
};

void run(const QString& label, const QString& cs, int rows, const Cases& cases) {
  auto cn = Connection::create();
  cn->Open(cs);
  cn->Execute("DELETE FROM tbBench");

  // Inserting: bare prepared INSERT against AddNew/Update, each inside one transaction.
  const auto bareInsertRun = [&] {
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
  };
  std::printf("%s, %d rows, %d runs of each figure\n", qPrintable(label), rows, kRuns);
  if (cases.insert) {
    const Timing bareInsert = timed(bareInsertRun);
    const Timing rsInsert = timed([&] {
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
    std::printf("  insert\n");
    printTiming("bare prepared INSERT", bareInsert);
    printTiming("AddNew/Update", rsInsert);
    printRatio("ratio", bareInsert, rsInsert, "<= 2");
  } else {
    bareInsertRun();  // the rows the other figures read
  }
  // PostgreSQL keeps the deleted rows of earlier runs until a vacuum: without one the bare
  // figures read them too, more with every run against the same server.
  if (cn->backend() == Backend::PostgreSQL) cn->Execute("VACUUM ANALYZE tbBench");

  // Updating every row: a bare prepared UPDATE by key against a recordset over the rows whose
  // Update asks the lock registry before it writes.
  if (cases.update) {
    const Timing bareUpdate = timed([&] {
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
    const Timing rsUpdate = timed([&] {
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
    std::printf("  update\n");
    printTiming("bare prepared UPDATE", bareUpdate);
    printTiming("Update, lock registry asked", rsUpdate);
    printRatio("ratio", bareUpdate, rsUpdate, "<= 2");
  }

  // Walking: a bare forward-only query reading every value, against a recordset opened and
  // walked with MoveNext reading every field.
  qint64 sink = 0;
  if (cases.walk) {
    const Timing bareWalk = timed([&] {
      QSqlQuery q(cn->qdb());
      q.setForwardOnly(true);
      q.exec("SELECT * FROM tbBench");
      const int n = q.record().count();
      while (q.next())
        for (int c = 0; c < n; ++c) sink += q.value(c).isNull() ? 0 : 1;
    });
    const Timing rsWalk = timed([&] {
      auto rs = Recordset::create();
      rs->Open("SELECT * FROM tbBench", cn);
      const int n = rs->fields().Count();
      while (!rs->eof()) {
        for (int c = 0; c < n; ++c) sink += rs->field(c).isNull() ? 0 : 1;
        rs->MoveNext();
      }
    });
    const Timing rsWalkByName = timed([&] {
      auto rs = Recordset::create();
      rs->Open("SELECT * FROM tbBench", cn);
      while (!rs->eof()) {
        sink += rs->field("CODICE").isNull() ? 0 : 1;
        sink += rs->field("PREZZO").isNull() ? 0 : 1;
        rs->MoveNext();
      }
    });

    std::printf("  walk\n");
    printTiming("bare forward-only query", bareWalk);
    printTiming("recordset, every field", rsWalk);
    printTiming("recordset, two fields by name", rsWalkByName);
    printRatio("ratio", bareWalk, rsWalk, "<= 1.5");
  }
  if (cases.grid) {
    // The grid: a recordset opened and shown in a data grid (offscreen) until its first rows
    // are painted, against the bare query that reads the row count and the same first rows.
    // Closing the grid afterwards (which ends the recordset's statement) is not in the figure.
    int shown = 0;
    const Timing grid = timedBy([&] {
      QElapsedTimer t;
      t.start();
      platform::db::DataControl dc(nullptr, "DatBench");
      auto rs = Recordset::create();
      rs->Open("SELECT * FROM tbBench", cn);
      dc.setRecordset(rs);
      platform::ui::DataGrid g(nullptr, "GridBench");
      g.resize(800, 600);
      g.setDataSource(&dc);
      const QPixmap painted = g.grab();
      const double ms = t.nsecsElapsed() / 1e6;
      sink += painted.width();
      const int last = g.rowAt(g.viewport()->height() - 1);
      shown = (last < 0 ? g.model()->rowCount() : last + 1) - g.rowAt(0);
      sink += g.model()->rowCount();
      return ms;
    });
    const Timing bareGrid = timed([&] {
      QSqlQuery count(cn->qdb());
      count.exec("SELECT COUNT(*) FROM tbBench");
      if (count.next()) sink += count.value(0).toLongLong();
      QSqlQuery q(cn->qdb());
      q.setForwardOnly(true);
      q.exec(QString("SELECT * FROM tbBench LIMIT %1").arg(shown));
      const int n = q.record().count();
      while (q.next())
        for (int c = 0; c < n; ++c) sink += q.value(c).isNull() ? 0 : 1;
    });
    std::printf("  grid, first %d rows shown\n", shown);
    printTiming("bare row count and first rows", bareGrid);
    printTiming("recordset in a data grid, painted", grid);
    printRatio("ratio", bareGrid, grid, "<= 1.5");
  }
  if (sink == 42) std::printf(" ");
  cn->Execute("DELETE FROM tbBench");
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int rows = argc > 1 ? QString(argv[1]).toInt() : 100000;
  const Cases cases = Cases::parse(argc > 2 ? QString(argv[2]) : QString());
  declareBenchTable();

  // An installation's data tree as drive C: the lock table lives in its shared catalog.
  QTemporaryDir dir;
  benchInstallation(dir);
  core::Session& s = core::session();
  // The catalogs of this throwaway installation are made as they are first opened.
  CatalogCreation making;
  ConnectionInfo lite;
  lite.provider = "QSQLITE";
  lite.fileName = s.PathDitta + "ARTICOLI.mdf";
  lite.catalog = "ARTICOLI";
  run("SQLite", lite.toString(), rows, cases);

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
    run("PostgreSQL", pg.toString(), rows, cases);
  }
  core::closeLockRegistries();
  return 0;
}
