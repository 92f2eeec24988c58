// What a record lock guards: every write of the held row, whatever path it takes; a lock that
// ends with the recordset (and window) that took it; a save whose commit fails, which leaves
// the edit pending and no borrowed key behind; a lock lost with its connection, under which
// nothing is written. The other workstation is a second connection of this process or a
// process of its own (lock_holder).

#include <QCoreApplication>
#include <QLineEdit>
#include <QProcess>
#include <QSqlQuery>
#include <QTest>
#include <QVBoxLayout>
#include <functional>

#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/windows/grids.h"
#include "platform/db/datacontrol.h"
#include "platform/db/dberror.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/fieldbinding.h"
#include "tests/support/locks_fixture.h"

namespace {

using coretest::LockTest;
using platform::db::Backend;
using platform::db::Connection;
using platform::db::DataControl;
using platform::db::DbError;
using platform::db::DbErrorKind;
using platform::db::Recordset;
using platform::db::RecordsetModel;
namespace db = platform::db;
namespace ui = platform::ui;

class LockGuardTest : public LockTest {
 protected:
  void SetUp() override {
    LockTest::SetUp();
    if (HasFatalFailure()) return;
    a = workstation("MARIO", "WS-A");
    b = workstation("ANNA", "WS-B");
  }
  // A data control of workstation B over the customers, as a window binds one.
  std::unique_ptr<DataControl> control() {
    auto dat = std::make_unique<DataControl>(nullptr, QStringLiteral("DatClienti"));
    dat->setConnectionString(connectionFor("ANNA", "WS-B"));
    dat->setRecordSource("SELECT * FROM tbClienti ORDER BY CODICE");
    dat->Refresh();
    return dat;
  }
  Connection::Ptr a, b;
};

// ---- Every write of a held row ------------------------------------------------------------

// One way of writing customer 1 from workstation B, and whether the write must come back as
// the lock-holder error (a thrown error) or as a box naming the holder.
struct WritePath {
  const char* name;
  std::function<void(DataControl& dat)> write;
};

QString describe(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const DbError& e) {
    return e.kind() == DbErrorKind::LockConflict ? e.description()
                                                 : "other error: " + e.description();
  }
  return QStringLiteral("(written)");
}

TEST_P(LockGuardTest, EveryWriteOfARowHeldElsewhereIsRefusedWithItsHolder) {
  auto ra = openAll(a);
  int fa = 0;
  ASSERT_EQ(core::BlockDBAdo(1, ra, "NOMINATIVO", fa), 0);
  const QString holder = conflictText("MARIO", "WS-A");

  const WritePath paths[] = {
      {"Update",
       [](DataControl& dat) {
         dat.recordset()->field("CITTA") = QStringLiteral("BARI");
         dat.recordset()->Update();
       }},
      {"a save on a move",
       [](DataControl& dat) {
         dat.recordset()->field("CITTA") = QStringLiteral("BARI");
         dat.recordset()->MoveNext();
       }},
      {"a refresh of the data control",
       [](DataControl& dat) {
         dat.recordset()->field("CITTA") = QStringLiteral("BARI");
         dat.Refresh();
       }},
      {"Delete", [](DataControl& dat) { dat.recordset()->Delete(); }},
  };
  for (const WritePath& p : paths) {
    auto dat = control();
    EXPECT_EQ(describe([&] { p.write(*dat); }), holder) << p.name;
    EXPECT_EQ(valueOf(1, "CITTA").toString(), "MILANO") << p.name;
    EXPECT_EQ(code(dat->recordset()), 1) << p.name;  // still on the record, its edit kept
  }

  // A grid edit through the model, and the grid check of a record window: refused, nothing
  // written, the holder shown.
  {
    auto dat = control();
    RecordsetModel model(dat.get());
    const int city = dat->recordset()->fields().indexOf("CITTA");
    EXPECT_FALSE(model.setData(model.index(0, city), QStringLiteral("BARI")));
    EXPECT_EQ(dat->recordset()->EditMode(), db::adEditInProgress);
    dat->setTag("1");
    ui::Dialogs::clearShown();
    core::VerifGridEdt(dat.get(), nullptr);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_TRUE(boxes()[0].text.contains(holder)) << boxes()[0].text.toStdString();
    EXPECT_EQ(valueOf(1, "CITTA").toString(), "MILANO");
  }

  // The holder's own writes pass; once it has released, so do the others'.
  ra->field("CITTA") = QStringLiteral("COMO");
  ra->Update();
  EXPECT_EQ(valueOf(1, "CITTA").toString(), "COMO");
  ASSERT_EQ(core::SBlockDBAdo(ra, false, fa), 0);
  auto dat = control();
  dat->recordset()->field("CITTA") = QStringLiteral("BARI");
  dat->recordset()->Update();
  EXPECT_EQ(valueOf(1, "CITTA").toString(), "BARI");
}

// A lock taken while another workstation's transaction is open stops that transaction's later
// write of the record, however many writes it made before: B is told, and A's save does not
// overwrite a change B was told was saved.
TEST_P(LockGuardTest, ALockTakenDuringAnotherWorkstationsTransactionStopsItsWrite) {
  auto rb = openAll(b);
  b->BeginTrans();
  rb->MoveLast();  // customer 3: the transaction has written before A locks
  rb->field("CITTA") = QStringLiteral("PISA");
  rb->Update();

  auto ra = openAll(a);
  int fa = 0;
  ASSERT_EQ(core::BlockDBAdo(1, ra, "NOMINATIVO", fa), 0);  // customer 1
  rb->MoveFirst();
  rb->field("CITTA") = QStringLiteral("BARI");
  EXPECT_EQ(describe([&] { rb->Update(); }), conflictText("MARIO", "WS-A"));
  rb->CancelUpdate();
  rb->MoveNext();  // a record nobody holds is still written
  rb->field("CITTA") = QStringLiteral("ASTI");
  rb->Update();
  b->CommitTrans();

  ra->field("CITTA") = QStringLiteral("COMO");
  ASSERT_EQ(core::SBlockDBAdo(ra, false, fa), 0);
  EXPECT_EQ(valueOf(1, "CITTA").toString(), "COMO");
  EXPECT_EQ(valueOf(2, "CITTA").toString(), "ASTI");
  EXPECT_EQ(valueOf(3, "CITTA").toString(), "PISA");
}

// A statement of the program's own that rewrites rows asks the locks of the rows it changes:
// a row another workstation holds stops it before anything is written, the holder's own
// connection writes it; the rows stay locked for the write only, or until the transaction
// the statement ran in ends.
TEST_P(LockGuardTest, ARawStatementWritesOnlyRowsNobodyElseHolds) {
  const auto move = [](const Connection::Ptr& cn, int customer, const QString& city) {
    core::writeLockedRows(cn, QStringLiteral("tbClienti"), QStringLiteral("CODICE = ?"), {customer},
                          [&] {
                            cn->Execute(QStringLiteral("UPDATE tbClienti SET CITTA = ? WHERE "
                                                       "CODICE = ?"),
                                        {city, customer});
                          });
  };
  auto ra = openAll(a);
  int fa = 0;
  ASSERT_EQ(core::BlockDBAdo(1, ra, "NOMINATIVO", fa), 0);  // customer 1
  EXPECT_EQ(describe([&] { move(b, 1, "BARI"); }), conflictText("MARIO", "WS-A"));
  EXPECT_EQ(valueOf(1, "CITTA").toString(), "MILANO");
  move(a, 1, "COMO");
  EXPECT_EQ(valueOf(1, "CITTA").toString(), "COMO");
  ASSERT_EQ(core::SBlockDBAdo(ra, false, fa), 0);

  auto r2 = open(a, "SELECT * FROM tbClienti WHERE CODICE = 2");
  int f2 = 0;
  move(b, 2, "ASTI");
  ASSERT_EQ(core::BlockDBAdo(1, r2, "NOMINATIVO", f2), 0);  // nothing left locked by the write
  ASSERT_EQ(core::SBlockDBAdo(r2, false, f2), 0);
  b->BeginTrans();
  move(b, 2, "LODI");
  ui::Dialogs::clearShown();
  EXPECT_EQ(core::BlockDBAdo(1, r2, "NOMINATIVO", f2), -1);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_TRUE(boxes()[0].text.contains(conflictText("ANNA", "WS-B")))
      << boxes()[0].text.toStdString();
  b->CommitTrans();
  ASSERT_EQ(core::BlockDBAdo(1, r2, "NOMINATIVO", f2), 0);
  EXPECT_EQ(r2->field("CITTA").Value().toString(), "LODI");
  ASSERT_EQ(core::SBlockDBAdo(r2, false, f2), 0);
}

TEST_P(LockGuardTest, ABoundWindowThatSavesOnAMoveLosesNothing) {
  // Workstation B's window: a bound name box and the list grid over the same data control.
  auto dat = control();
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* city = new QLineEdit(&window);
  city->setObjectName("Text1");
  auto* grid = new ui::DataGrid(&window, "GridClienti");
  layout->addWidget(city);
  layout->addWidget(grid);
  ui::FieldBinding::bind(city, dat.get(), "CITTA");
  grid->setDataSource(dat.get());
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  // A locks customer 1; B types a new city and moves to the next customer.
  auto ra = openAll(a);
  int fa = 0;
  ASSERT_EQ(core::BlockDBAdo(1, ra, "NOMINATIVO", fa), 0);
  city->selectAll();
  QTest::keyClicks(city, "BARI");
  ASSERT_EQ(dat->recordset()->EditMode(), db::adEditInProgress);
  ui::Dialogs::clearShown();
  grid->setCurrentIndex(grid->model()->index(1, 0));
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].text, conflictText("MARIO", "WS-A"));
  EXPECT_EQ(code(dat->recordset()), 1);
  EXPECT_EQ(city->text(), "BARI");

  // A saves its own change; B's typed city was never written over it, nor lost.
  ra->field("NOMINATIVO") = QStringLiteral("ROSSI SPA");
  ASSERT_EQ(core::SBlockDBAdo(ra, false, fa), 0);
  EXPECT_EQ(valueOf(1, "CITTA").toString(), "MILANO");
  grid->setCurrentIndex(grid->model()->index(1, 0));
  EXPECT_EQ(code(dat->recordset()), 2);
  EXPECT_EQ(valueOf(1, "CITTA").toString(), "BARI");
  EXPECT_EQ(valueOf(1, "NOMINATIVO").toString(), "ROSSI SPA");
}

// ---- A lock ends with its recordset -------------------------------------------------------

TEST_P(LockGuardTest, ALockEndsWithTheRecordsetThatTookIt) {
  const QString cs = connectionFor("MARIO", "WS-A");
  for (bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "destroyed" : "closed");
    // A window's recordset on a pooled connection, as the open procedures make them.
    auto ra = Recordset::create();
    ra->Open("SELECT * FROM tbClienti ORDER BY CODICE", cs);
    // Not held here: a connection somebody holds is not handed out again.
    const std::weak_ptr<Connection> pooled = ra->ActiveConnection();
    int fa = 0;
    ASSERT_EQ(core::BlockDBAdo(1, ra, "NOMINATIVO", fa), 0);
    ra->field("CITTA") = QStringLiteral("LECCO");  // typed, never saved
    if (destroy)
      ra.reset();
    else
      ra->Close();
    EXPECT_TRUE(core::heldLocks(pooled.lock()).isEmpty());
    EXPECT_EQ(valueOf(1, "CITTA").toString(), "MILANO");  // the unsaved edit is given up

    // The next recordset of A gets the same connection back and holds nothing through it:
    // B locks at once, and A's plain write is refused.
    auto again = Recordset::create();
    again->Open("SELECT * FROM tbClienti ORDER BY CODICE", cs);
    EXPECT_EQ(again->ActiveConnection(), pooled.lock());
    auto rb = openAll(b);
    int fb = 0;
    ASSERT_EQ(core::BlockDBAdo(1, rb, "NOMINATIVO", fb), 0);
    EXPECT_EQ(fb, -1);
    again->field("CITTA") = QStringLiteral("LECCO");
    EXPECT_EQ(describe([&] { again->Update(); }), conflictText("ANNA", "WS-B"));
    again->CancelUpdate();
    ASSERT_EQ(core::SBlockDBAdo(rb, false, fb), 0);
  }
}

TEST_P(LockGuardTest, AFailedSaveKeepsItsLockUntilTheWindowCloses) {
  auto ra = openAll(a);
  int fa = 0;
  ASSERT_EQ(core::BlockDBAdo(1, ra, "NOMINATIVO", fa), 0);
  ra->field("CODICE") = 2;  // taken by another customer: the save is refused
  EXPECT_EQ(core::SBlockDBAdo(ra, false, fa), -1);
  EXPECT_EQ(fa, -1);
  EXPECT_EQ(ra->EditMode(), db::adEditInProgress);
  auto rb = openAll(b);
  int fb = 0;
  EXPECT_EQ(core::BlockDBAdo(1, rb, "NOMINATIVO", fb), -1);
  // The window closes without correcting it: the lock goes with it.
  ra.reset();
  EXPECT_EQ(core::BlockDBAdo(1, rb, "NOMINATIVO", fb), 0);
  EXPECT_EQ(fb, -1);
  EXPECT_EQ(valueOf(1, "NOMINATIVO").toString(), "ROSSI");
}

TEST_P(LockGuardTest, ARefusedLockWithALowerCaseWhereShowsTheListOnTheRecordAskedFor) {
  DataControl dat(nullptr, QStringLiteral("DatClienti"));
  dat.setConnectionString(connectionFor("MARIO", "WS-A"));
  dat.setRecordSource("SELECT * FROM tbClienti ORDER BY CODICE");
  dat.Refresh();
  auto rb = openAll(b);
  rb->MoveNext();
  int fa = 0, fb = 0;
  ASSERT_EQ(core::BlockDBAdo(1, rb, "NOMINATIVO", fb), 0);
  QString cmd;
  EXPECT_EQ(core::BlockRdAdoTB(a, &dat, cmd, "select * from tbClienti where CODICE = 2", fa,
                               QVariant(qlonglong(1))),
            -1);
  EXPECT_EQ(code(dat.recordset()), 2);
  EXPECT_EQ(dat.recordset()->RecordCount(), 3);
}

ZUMEL_BOTH_BACKENDS(LockGuardTest);

// ---- Sqlite: a holder row of a process id that a later process was given --------------------

TEST(LockGuardSqlite, AHolderRowOfAProcessIdUsedAgainIsReclaimed) {
  testsupport::TempInstallation inst(Backend::SQLite);
  core::registerSchema();
  const QString cs = inst.connectionString(core::session().PathAltro + "DITTE.mdf");
  db::LockRegistry reg(cs, "MARIO", "WS-A");
  // Written by a process that had this process's id before it and started at another time.
  reg.connection()->Execute(
      "INSERT INTO tbLocks (CATALOGO, TABELLA, CHIAVE, UTENTE, HOST, PID, DAL, AVVIO) VALUES "
      "('CLIENTI', 'TBCLIENTI', '1', 'LUCA', 'WS-A', ?, '2026-01-01 08:00:00', 1)",
      {qint64(QCoreApplication::applicationPid())});
  EXPECT_TRUE(reg.tryLock(db::LockKey{"CLIENTI", "tbClienti", "1"}, 1));
  core::closeLockRegistries();
}

// ---- With the other workstation in a process of its own -----------------------------------

class LockGuardProcessTest : public coretest::LockTestWithHolder {
 protected:
  QString startHolder(const QString& user, const QString& host) { return launchHolder(user, host); }
  QString otherHost() const {
    // On SQLite both processes run on this host, as they do for real.
    return GetParam() == Backend::SQLite ? QStringLiteral("WS-B") : QStringLiteral("WS-C");
  }
};

TEST_P(LockGuardProcessTest, APlainSaveWaitsForNothingOnceTheHoldersWindowCloses) {
  ASSERT_TRUE(startHolder("PIETRO", otherHost()).startsWith("LOCKED "));
  auto b = workstation("ANNA", "WS-B");
  auto rb = openAll(b);
  EXPECT_EQ(core::AggRecAdo(1, rb, "CITTA", QStringLiteral("BARI")), -1);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].text, conflictText("PIETRO", otherHost()));
  EXPECT_EQ(valueOf(1, "CITTA").toString(), "MILANO");
  rb->CancelUpdate();

  // The holder's window closes with a change typed and never saved.
  ASSERT_EQ(say("CLOSE ROSSI E C."), "CLOSED");
  ui::Dialogs::clearShown();
  EXPECT_EQ(core::AggRecAdo(1, rb, "CITTA", QStringLiteral("BARI")), 0);
  EXPECT_TRUE(boxes().empty()) << boxTexts().join("|").toStdString();
  EXPECT_EQ(valueOf(1, "CITTA").toString(), "BARI");
  EXPECT_EQ(valueOf(1, "NOMINATIVO").toString(), "ROSSI");
  ASSERT_EQ(say("LOCK").left(7), "LOCKED ");  // and the holder can lock it again
}

TEST_P(LockGuardProcessTest, ASaveWhoseCommitFailsLeavesTheNewRowPendingWithoutAKey) {
  auto a = workstation("MARIO", "WS-A");
  a->setCommandTimeout(1);  // the busy wait of a refused commit
  a->Execute("DELETE FROM tbNote");
  auto other = inst->open(clientiPath());
  // What makes the commit fail: a reader holding the file (SQLite), a constraint that is
  // checked only at the commit (PostgreSQL).
  std::unique_ptr<QSqlQuery> reader;
  auto block = [&] {
    if (GetParam() == Backend::SQLite) {
      reader = std::make_unique<QSqlQuery>(other->qdb());
      ASSERT_TRUE(reader->exec("BEGIN"));
      ASSERT_TRUE(reader->exec("SELECT count(*) FROM tbNote") && reader->next());
    } else {
      other->Execute("INSERT INTO tbNote (TESTO) VALUES ('DOPPIO')");
    }
  };
  auto unblock = [&] {
    if (GetParam() == Backend::SQLite) {
      reader->finish();
      ASSERT_TRUE(reader->exec("COMMIT"));
    } else {
      other->Execute("DELETE FROM tbNote WHERE TESTO = 'DOPPIO'");
    }
  };
  if (GetParam() == Backend::PostgreSQL)
    other->Execute(
        "ALTER TABLE tbNote ADD CONSTRAINT tbnote_testo UNIQUE (TESTO) DEFERRABLE INITIALLY "
        "DEFERRED");

  auto rs = open(a, "SELECT * FROM tbNote ORDER BY ID");
  int flag = 0;
  ASSERT_EQ(core::BlockDBAdo(2, rs, QString(), flag), 0);
  rs->field("TESTO") = QStringLiteral("DOPPIO");
  block();
  EXPECT_EQ(core::BlockDBAdo(1, rs, QString(), flag), -1);  // saved in a transaction
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_TRUE(boxes()[0].text.startsWith("M227")) << boxes()[0].text.toStdString();
  unblock();
  // As before the save: the new row pending with what was typed, and no key.
  EXPECT_EQ(rs->EditMode(), db::adEditAdd);
  EXPECT_EQ(rs->field("TESTO").toString(), "DOPPIO");
  EXPECT_TRUE(rs->field("ID").isNull());
  EXPECT_EQ(rs->RecordCount(), 1);

  // Another workstation adds a row meanwhile: on SQLite it gets the key the failed save saw.
  ASSERT_TRUE(startHolder("PIETRO", "WS-C").startsWith("LOCKED "));
  ASSERT_EQ(say("EXEC INSERT INTO tbNote (TESTO) VALUES ('ALTRO')"), "DONE");
  // The pending row is saved under a key of its own, then deleted: the other row stays.
  rs->field("TESTO") = QStringLiteral("MIO");
  ASSERT_EQ(core::BlockDBAdo(1, rs, QString(), flag), 0);
  EXPECT_FALSE(rs->field("ID").isNull());
  ASSERT_EQ(core::BlockDBAdo(3, rs, QString(), flag), 0);
  QSqlQuery q = other->exec("SELECT TESTO FROM tbNote ORDER BY ID");
  QStringList left;
  while (q.next()) left << q.value(0).toString();
  EXPECT_EQ(left, QStringList{"ALTRO"});
}

// PostgreSQL commits an insert outside a transaction with its statement; SQLite only when the
// statement has given back its last row.
class LockGuardSqliteCommitTest : public LockGuardProcessTest {};

TEST_P(LockGuardSqliteCommitTest, AnInsertOutsideATransactionWhoseCommitFailsKeepsTheEdit) {
  auto a = workstation("MARIO", "WS-A");
  a->setCommandTimeout(1);
  auto other = inst->open(clientiPath());
  QSqlQuery reader(other->qdb());
  ASSERT_TRUE(reader.exec("BEGIN"));
  ASSERT_TRUE(reader.exec("SELECT count(*) FROM tbNote") && reader.next());
  auto rs = open(a, "SELECT * FROM tbNote ORDER BY ID");
  rs->AddNew();
  rs->field("TESTO") = QStringLiteral("MIO");
  EXPECT_THROW(rs->Update(), DbError);
  EXPECT_EQ(rs->EditMode(), db::adEditAdd);
  EXPECT_TRUE(rs->field("ID").isNull());
  EXPECT_EQ(a->transactionLevel(), 0);
  reader.finish();
  ASSERT_TRUE(reader.exec("COMMIT"));
  other->Execute("INSERT INTO tbNote (TESTO) VALUES ('ALTRO')");
  rs->Update();
  rs->Delete();
  QSqlQuery q = other->exec("SELECT TESTO FROM tbNote");
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), "ALTRO");
  EXPECT_FALSE(q.next());
}

TEST_P(LockGuardProcessTest, ALockLostWithItsConnectionWritesNothing) {
  auto a = workstation("MARIO", "WS-A");
  auto ra = openAll(a);
  int fa = 0;
  ASSERT_EQ(core::BlockDBAdo(1, ra, "NOMINATIVO", fa), 0);
  // The lock goes away under A: its lock connection is ended (PostgreSQL), its row of the
  // lock table removed (SQLite).
  auto probe = inst->open(core::session().PathAltro + "DITTE.mdf");
  if (GetParam() == Backend::PostgreSQL) {
    QSqlQuery q = core::lockRegistryFor(a)->connection()->exec("SELECT pg_backend_pid()");
    ASSERT_TRUE(q.next());
    const qint64 pid = q.value(0).toLongLong();
    probe->exec("SELECT pg_terminate_backend(?)", {pid});
  } else {
    probe->Execute("DELETE FROM tbLocks WHERE UTENTE = 'MARIO' AND TABELLA <> '*'");
  }
  // The other workstation rightly gets the lock, and saves a change of its own.
  QString locked;
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        if (holder.state() != QProcess::NotRunning) holder.waitForFinished();
        locked = startHolder("PIETRO", otherHost());
        return locked.startsWith("LOCKED ");
      },
      30000))
      << locked.toStdString();
  ASSERT_EQ(say("SAVE VERDI E C."), "SAVED");

  // A's save writes nothing, keeps what was typed and says the lock was lost.
  ra->field("NOMINATIVO") = QStringLiteral("ROSSI SPA");
  ui::Dialogs::clearShown();
  EXPECT_EQ(core::SBlockDBAdo(ra, false, fa), -1);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_TRUE(boxes()[0].text.contains("lock on the record was lost"))
      << boxes()[0].text.toStdString();
  EXPECT_EQ(valueOf(1, "NOMINATIVO").toString(), "VERDI E C.");
  EXPECT_EQ(ra->EditMode(), db::adEditInProgress);
  EXPECT_EQ(ra->field("NOMINATIVO").toString(), "ROSSI SPA");
  EXPECT_EQ(fa, -1);
  // Given up, the release ends cleanly.
  ra->CancelUpdate();
  EXPECT_EQ(core::SBlockDBAdo(ra, false, fa), 0);
  EXPECT_EQ(fa, 0);
}

TEST_P(LockGuardProcessTest, AWindowWhoseDataSessionEndedSavesAndGivesItsLockBack) {
  if (GetParam() != Backend::PostgreSQL) GTEST_SKIP() << "a server session";
  auto a = workstation("MARIO", "WS-A");
  auto ra = openAll(a);
  int fa = 0;
  ASSERT_EQ(core::BlockDBAdo(1, ra, "NOMINATIVO", fa), 0);
  // The server ends the window's data session (its lock session stays).
  auto killer = db::Connection::create();
  killer->setOwnSession(true);
  killer->Open(inst->connectionString(core::session().PathAltro + "DITTE.mdf"));
  QSqlQuery q = a->exec("SELECT pg_backend_pid()");
  ASSERT_TRUE(q.next());
  const qint64 pid = q.value(0).toLongLong();
  q.finish();
  QSqlQuery k = killer->exec("SELECT pg_terminate_backend(?, 5000)", {pid});
  ASSERT_TRUE(k.next() && k.value(0).toBool());

  // The window saves as if nothing had happened, and the record is free for the others.
  ra->field("NOMINATIVO") = QStringLiteral("ROSSI SPA");
  ui::Dialogs::clearShown();
  EXPECT_EQ(core::SBlockDBAdo(ra, false, fa), 0) << boxTexts().join("|").toStdString();
  EXPECT_EQ(fa, 0);
  EXPECT_EQ(valueOf(1, "NOMINATIVO").toString(), "ROSSI SPA");
  EXPECT_TRUE(startHolder("PIETRO", otherHost()).startsWith("LOCKED "));
}

ZUMEL_BOTH_BACKENDS(LockGuardProcessTest);
INSTANTIATE_TEST_SUITE_P(Sqlite, LockGuardSqliteCommitTest, ::testing::Values(Backend::SQLite),
                         ::testsupport::backendName);

}  // namespace
