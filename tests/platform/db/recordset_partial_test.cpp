// Recordsets over more rows than they read at the open, on real SQLite files and on the
// PostgreSQL test cluster: moves, searches and views past the rows read, statements of every
// kind on the same connection (and, on SQLite, over the same file) while the statement is
// still open, maintenance over the same file or database, Requery, destruction, reading while
// the event loop is idle, and a row that fails after the open.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QSqlQuery>
#include <functional>
#include <limits>

#include "platform/db/datacontrol.h"
#include "platform/db/ops.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "tests/support/backend.h"

using namespace platform::db;
using testsupport::TempInstallation;

namespace {

constexpr int kPartRows = 10000;

void declarePartlyReadTable() {
  using schema::ColType;
  schema::TableDef t;
  t.family = "ARTICOLI";
  t.name = "tbRsPart";
  t.columns = {{"ID", ColType::Identity},
               {"CODICE", ColType::Text, 20},
               {"NOME", ColType::Text, 60},
               {"QTA", ColType::Integer}};
  t.key = {"ID"};
  schema::declare(t);
}

class RecordsetPartlyRead : public ::testing::TestWithParam<Backend> {
 public:
  void SetUp() override {
    if (GetParam() == Backend::PostgreSQL && !testsupport::pgAvailable())
      GTEST_SKIP() << "no PostgreSQL test cluster";
    declarePartlyReadTable();
    inst = std::make_unique<TempInstallation>(GetParam());
    path = inst->companyPath("001") + "ARTICOLI.mdf";
    conn = inst->open(path);
    other = inst->open(path);
    // Row i (from 1) has the code "K<i>", the name "Row <i>" and the quantity i % 10.
    other->Execute(QString("INSERT INTO tbRsPart (CODICE, NOME, QTA) "
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                           "WHERE i < %1) SELECT 'K' || i, 'Row ' || i, i % 10 FROM n ORDER BY i")
                       .arg(kPartRows));
  }
  void TearDown() override {
    conn.reset();
    other.reset();
    inst.reset();
  }

  // A recordset over every row, with only its first rows read.
  Recordset::Ptr openPart(const QString& sql =
                              "SELECT ID, CODICE, NOME, QTA FROM tbRsPart "
                              "ORDER BY ID") {
    auto rs = Recordset::create();
    rs->Open(sql, conn);
    EXPECT_TRUE(rs->hasUnreadRows());
    EXPECT_LT(rs->readRowCount(), kPartRows);
    return rs;
  }
  // Walks the rows from the first: how many there are, and the first one whose code or name
  // is not the one written at the set-up (empty when every row is as written).
  static std::pair<int, QString> walkPart(Recordset& rs) {
    int n = 0;
    QString wrong;
    for (rs.MoveFirst(); !rs.eof(); rs.MoveNext()) {
      ++n;
      if (wrong.isEmpty() && (rs.field("CODICE").toString() != QString("K%1").arg(n) ||
                              rs.field("NOME").toString() != QString("Row %1").arg(n)))
        wrong = QString("row %1: %2 %3")
                    .arg(n)
                    .arg(rs.field("CODICE").toString(), rs.field("NOME").toString());
    }
    return {n, wrong};
  }
  long otherCount(const QString& where) {
    QSqlQuery q = other->exec("SELECT COUNT(*) FROM tbRsPart WHERE " + where);
    return q.next() ? q.value(0).toInt() : -1;
  }

  std::unique_ptr<TempInstallation> inst;
  QString path;
  Connection::Ptr conn, other;
  Recordset::Ptr writer;  // a row of the table, opened on `conn` before the one read in parts
};

// Every way to reach rows past the ones read: the recordset reads on and lands where it would
// have with every row read at the open.
struct PartlyReadMoveCase {
  const char* name;
  std::function<void(Recordset&)> act;
  long position;  // AbsolutePosition afterwards
  QString code;   // CODICE of the row there
  long count;     // RecordCount afterwards
  // Whether the rest is read afterwards on SQLite, which counts the rows of the statement
  // without reading them (a move reads up to the row it reaches).
  bool readsOnSqlite = true;
};

TEST_P(RecordsetPartlyRead, MovesSearchesAndViewsPastTheRowsReadReadOn) {
  const std::vector<PartlyReadMoveCase> cases = {
      {"MoveNext to the end, then back",
       [](Recordset& rs) {
         while (!rs.eof()) rs.MoveNext();
         rs.MovePrevious();
       },
       kPartRows, QString("K%1").arg(kPartRows), kPartRows},
      {"Move", [](Recordset& rs) { rs.Move(6000); }, 6001, "K6001", kPartRows, false},
      {"AbsolutePosition", [](Recordset& rs) { rs.setAbsolutePosition(7000); }, 7000, "K7000",
       kPartRows, false},
      {"MoveLast", [](Recordset& rs) { rs.MoveLast(); }, kPartRows, QString("K%1").arg(kPartRows),
       kPartRows},
      {"Move from the last row", [](Recordset& rs) { rs.Move(-1, qlonglong(adBookmarkLast)); },
       kPartRows - 1, QString("K%1").arg(kPartRows - 1), kPartRows},
      {"Find", [](Recordset& rs) { rs.Find("CODICE = 'K9000'"); }, 9000, "K9000", kPartRows},
      {"RecordCount", [](Recordset&) {}, 1, "K1", kPartRows, false},
      {"Filter", [](Recordset& rs) { rs.setFilter("QTA = 7"); }, 1, "K7", kPartRows / 10},
      {"Sort, the current row kept", [](Recordset& rs) { rs.setSort("ID DESC"); }, kPartRows, "K1",
       kPartRows},
      {"a bookmark a clone took at the end",
       [](Recordset& rs) {
         auto clone = rs.Clone();
         clone->MoveLast();
         rs.setBookmark(clone->Bookmark());
       },
       kPartRows, QString("K%1").arg(kPartRows), kPartRows},
  };
  for (const PartlyReadMoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto rs = openPart();
    c.act(*rs);
    EXPECT_EQ(rs->AbsolutePosition(), c.position);
    EXPECT_EQ(rs->field("CODICE").toString(), c.code);
    EXPECT_EQ(rs->RecordCount(), c.count);
    EXPECT_EQ(rs->hasUnreadRows(), GetParam() == Backend::SQLite && !c.readsOnSqlite);
  }
}

// While the statement is still read, SQLite counts its rows in the statement's own snapshot
// (the read keeps the file's shared lock): the count is the one the rows give when they are
// read, whatever the statement's form, and nothing of the rest is read for it.
struct PartlyReadCountCase {
  const char* name;
  QString sql;
  QVariantList params;
  long count;
};

TEST_P(RecordsetPartlyRead, RecordCountIsTheCountOfTheRowsReadLater) {
  const std::vector<PartlyReadCountCase> cases = {
      {"every row, ordered", "SELECT * FROM tbRsPart ORDER BY NOME", {}, kPartRows},
      {"a condition with values bound",
       "SELECT ID, CODICE FROM tbRsPart WHERE QTA <> ? AND NOME LIKE ? ORDER BY ID DESC",
       {3, QString("Row%")},
       kPartRows - kPartRows / 10},
      {"a row limit after the order",
       "SELECT * FROM tbRsPart ORDER BY ID LIMIT 5000 OFFSET 10",
       {},
       5000},
      {"an order by an expression",
       "SELECT * FROM tbRsPart ORDER BY COALESCE(QTA, 0), ID",
       {},
       kPartRows},
      {"a union",
       "SELECT CODICE FROM tbRsPart UNION ALL SELECT NOME FROM tbRsPart ORDER BY 1",
       {},
       2 * kPartRows},
  };
  const bool sqlite = GetParam() == Backend::SQLite;
  for (const PartlyReadCountCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto rs = Recordset::create();
    rs->Open(c.sql, conn, adOpenKeyset, adLockOptimistic, c.params);
    ASSERT_TRUE(rs->hasUnreadRows());
    const int atOpen = rs->readRowCount();
    EXPECT_EQ(rs->RecordCount(), c.count);
    EXPECT_EQ(rs->hasUnreadRows(), sqlite);
    if (sqlite) {
      EXPECT_EQ(rs->readRowCount(), atOpen);
    }
    int walked = 0;
    for (rs->MoveFirst(); !rs->eof(); rs->MoveNext()) ++walked;
    EXPECT_EQ(walked, c.count);
    EXPECT_EQ(rs->RecordCount(), c.count);
  }
}

// Closing another connection over the same file or database leaves a recordset partly read
// as it was (on PostgreSQL the shared session stays for the recordset's connection), and its
// rows are the ones of the open.
TEST_P(RecordsetPartlyRead, AnotherConnectionClosingLeavesTheRowsOfTheOpen) {
  Connection::Ptr third = inst->open(path);
  EXPECT_EQ(testsupport::scalar(*third, "SELECT COUNT(*) FROM tbRsPart").toInt(), kPartRows);
  auto rs = openPart();
  rs->Move(3);
  third->Close();
  third.reset();
  EXPECT_TRUE(rs->hasUnreadRows());
  EXPECT_EQ(rs->AbsolutePosition(), 4);
  const auto [rows, wrong] = walkPart(*rs);
  EXPECT_EQ(rows, kPartRows);
  EXPECT_EQ(wrong, QString());
  other->Execute("UPDATE tbRsPart SET QTA = 0 WHERE CODICE = 'K1'");
  EXPECT_EQ(otherCount("QTA = 0"), kPartRows / 10 + 1);
}

// A statement of any kind that reaches the recordset's statement (on its connection or its
// server session; on SQLite, any connection over the same file) lets it read its rest first:
// its rows are the ones of the open, none lost and none changed, and the statement did its work.
struct PartlyReadPathCase {
  const char* name;
  std::function<void(RecordsetPartlyRead&, const QString& sql)> run;  // runs each statement
  long changed;                                                       // names changed
  long added;                                                         // rows added
};

TEST_P(RecordsetPartlyRead, StatementsOnTheConnectionLeaveTheRowsOfTheOpen) {
  const std::vector<PartlyReadPathCase> cases = {
      {"Execute", [](RecordsetPartlyRead& t, const QString& sql) { t.conn->Execute(sql); },
       kPartRows, 1},
      {"exec", [](RecordsetPartlyRead& t, const QString& sql) { t.conn->exec(sql).finish(); },
       kPartRows, 1},
      {"a transaction",
       [](RecordsetPartlyRead& t, const QString& sql) {
         t.conn->BeginTrans();
         t.conn->Execute(sql);
         t.conn->CommitTrans();
       },
       kPartRows, 1},
      {"a query on the QtSql connection",
       [](RecordsetPartlyRead& t, const QString& sql) {
         QSqlQuery q(t.conn->qdb());
         ASSERT_TRUE(q.exec(sql));
       },
       kPartRows, 1},
      {"another connection over the catalog",
       [](RecordsetPartlyRead& t, const QString& sql) { t.other->Execute(sql); }, kPartRows, 1},
      {"a read on the same connection",
       [](RecordsetPartlyRead& t, const QString&) {
         QSqlQuery q = t.conn->exec("SELECT COUNT(*) FROM tbRsPart");
         ASSERT_TRUE(q.next());
         EXPECT_EQ(q.value(0).toInt(), kPartRows);
       },
       0, 0},
      {"a write of another recordset",
       [](RecordsetPartlyRead& t, const QString& sql) {
         if (!sql.startsWith("UPDATE")) {
           t.writer->AddNew();
           t.writer->field("CODICE") = QString("NEW");
           t.writer->Update();
           return;
         }
         t.writer->field("NOME") = QString("changed");
         t.writer->Update();
       },
       1, 1},
      {"a data control refreshed on the catalog",
       [](RecordsetPartlyRead& t, const QString&) {
         DataControl dc(nullptr, "DatPart");
         dc.setConnectionString(t.inst->connectionString(t.path));
         dc.setRecordSource("SELECT * FROM tbRsPart WHERE QTA = 3");
         dc.Refresh();
         EXPECT_EQ(dc.recordset()->RecordCount(), kPartRows / 10);
       },
       0, 0},
  };
  const QStringList statements = {
      "UPDATE tbRsPart SET NOME = 'changed'",
      "INSERT INTO tbRsPart (CODICE, NOME, QTA) VALUES ('NEW', 'new', 0)"};
  for (const PartlyReadPathCase& c : cases) {
    SCOPED_TRACE(c.name);
    other->Execute("DELETE FROM tbRsPart WHERE CODICE = 'NEW'");
    other->Execute("UPDATE tbRsPart SET NOME = 'Row ' || ID WHERE NOME = 'changed'");
    writer = Recordset::create();
    writer->Open("SELECT * FROM tbRsPart WHERE CODICE = 'K5000'", conn);
    auto rs = openPart();
    rs->Move(3);  // a position inside the rows read
    for (const QString& sql : statements) c.run(*this, sql);
    EXPECT_FALSE(rs->hasUnreadRows());
    EXPECT_EQ(rs->AbsolutePosition(), 4);
    const auto [rows, wrong] = walkPart(*rs);
    EXPECT_EQ(rows, kPartRows);
    EXPECT_EQ(wrong, QString());
    EXPECT_EQ(otherCount("NOME = 'changed'"), c.changed);
    EXPECT_EQ(otherCount("CODICE = 'NEW'"), c.added);
    writer.reset();
  }
}

// Maintenance over the recordset's file or database (a repair through a handle of its own, a
// compaction on either connection) lets a recordset partly read read its rest first: the
// operation does its work instead of failing on (or waiting for) the open statement, and the
// recordset keeps every row of its open.
struct PartlyReadMaintenanceCase {
  const char* name;
  std::function<void(RecordsetPartlyRead&)> run;
};

TEST_P(RecordsetPartlyRead, MaintenanceOverTheSameFileLeavesTheRowsOfTheOpen) {
  const std::vector<PartlyReadMaintenanceCase> cases = {
      {"a repair", [](RecordsetPartlyRead& t) { ops::repair(*t.conn, t.conn->DefaultDatabase()); }},
      {"a compaction on the recordset's connection",
       [](RecordsetPartlyRead& t) { ops::shrink(*t.conn); }},
      {"a compaction on another connection", [](RecordsetPartlyRead& t) { ops::shrink(*t.other); }},
  };
  const bool sqlite = GetParam() == Backend::SQLite;
  // SQLite: pages a dropped table left free, which a compaction (and the repair's) gives back.
  const auto freePages = [this] { return testsupport::scalar(*other, "PRAGMA freelist_count"); };
  for (const PartlyReadMaintenanceCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (sqlite) {
      other->Execute("CREATE TABLE tbRsFill AS SELECT * FROM tbRsPart");
      other->Execute("DROP TABLE tbRsFill");
      ASSERT_GT(freePages().toInt(), 0);
    }
    auto rs = openPart();
    rs->Move(3);
    EXPECT_NO_THROW(c.run(*this));
    EXPECT_FALSE(rs->hasUnreadRows());
    EXPECT_EQ(rs->AbsolutePosition(), 4);
    const auto [rows, wrong] = walkPart(*rs);
    EXPECT_EQ(rows, kPartRows);
    EXPECT_EQ(wrong, QString());
    if (sqlite) {
      EXPECT_EQ(freePages().toInt(), 0);
    }
  }
}

TEST_P(RecordsetPartlyRead, RequeryReadsEveryRowAndKeepsTheBookmarks) {
  auto rs = openPart();
  rs->Move(3);
  const QVariant fourth = rs->Bookmark();
  other->Execute("INSERT INTO tbRsPart (CODICE, NOME, QTA) VALUES ('NEW', 'new', 0)");
  rs->Requery();
  EXPECT_FALSE(rs->hasUnreadRows());
  EXPECT_EQ(rs->RecordCount(), kPartRows + 1);
  rs->setBookmark(fourth);
  EXPECT_EQ(rs->field("CODICE").toString(), "K4");
  rs->MoveLast();
  EXPECT_EQ(rs->field("CODICE").toString(), "NEW");
}

// A recordset given up while partly read ends its statement (a clone still reads on), and
// the idle reading it had asked for does not outlive it.
TEST_P(RecordsetPartlyRead, DestroyedWhilePartlyReadEndsItsStatement) {
  auto rs = openPart();
  auto clone = rs->Clone();
  rs.reset();
  EXPECT_EQ(clone->RecordCount(), kPartRows);
  clone.reset();

  auto idle = openPart();
  QCoreApplication::processEvents();  // one chunk or so
  idle.reset();
  QCoreApplication::processEvents();

  // The file or the session is free: both connections write at once, and read everything.
  other->Execute("UPDATE tbRsPart SET QTA = 0 WHERE CODICE = 'K1'");
  conn->BeginTrans();
  conn->Execute("UPDATE tbRsPart SET QTA = 0 WHERE CODICE = 'K2'");
  conn->CommitTrans();
  EXPECT_EQ(otherCount("QTA = 0"), kPartRows / 10 + 2);
}

TEST_P(RecordsetPartlyRead, TheRestIsReadWhileTheEventLoopIsIdle) {
  auto rs = openPart();
  const int atOpen = rs->readRowCount();
  QSignalSpy appended(rs.get(), &Recordset::rowsAppended);
  // No bound of its own: how long the read takes depends on the machine's load, and the test
  // runner's timeout ends a read that never completes.
  while (rs->hasUnreadRows()) QCoreApplication::processEvents();
  ASSERT_FALSE(rs->hasUnreadRows());
  EXPECT_EQ(rs->readRowCount(), kPartRows);
  // The chunks follow each other from the rows read at the open to the last one.
  ASSERT_GT(appended.count(), 1);
  int next = atOpen;
  for (const QList<QVariant>& chunk : appended) {
    EXPECT_EQ(chunk.at(0).toInt(), next);
    next = chunk.at(1).toInt() + 1;
  }
  EXPECT_EQ(next, kPartRows);
  EXPECT_EQ(rs->AbsolutePosition(), 1);
}

// A row that fails after the open fails the read that reaches it, however it is reached,
// instead of leaving fewer rows.
TEST_P(RecordsetPartlyRead, ARowFailingAfterTheOpenFailsTheReadsThatReachIt) {
  const qlonglong lowest = GetParam() == Backend::SQLite ? std::numeric_limits<qint64>::min()
                                                         : std::numeric_limits<qint32>::min();
  other->Execute("UPDATE tbRsPart SET QTA = ? WHERE CODICE = 'K9000'", {QVariant(lowest)});
  const QString sql = "SELECT ID, CODICE, abs(QTA) AS QTA FROM tbRsPart ORDER BY ID";
  auto moved = openPart(sql);
  EXPECT_THROW(moved->MoveLast(), DbError);
  EXPECT_THROW(moved->RecordCount(), DbError);

  auto idle = openPart(sql);
  QDeadlineTimer bound(20000);
  while (idle->hasUnreadRows() && !bound.hasExpired()) QCoreApplication::processEvents();
  EXPECT_LT(idle->readRowCount(), 9000);
  EXPECT_THROW(idle->RecordCount(), DbError);

  auto drained = openPart(sql);
  conn->Execute("UPDATE tbRsPart SET NOME = 'x' WHERE CODICE = 'K1'");  // reads the rest
  EXPECT_THROW(drained->MoveLast(), DbError);
}

ZUMEL_BOTH_BACKENDS(RecordsetPartlyRead);

}  // namespace
