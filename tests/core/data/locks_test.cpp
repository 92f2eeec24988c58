// The record-lock protocol between two workstations: the lock registry itself, the lock
// procedures on it, and a second workstation in a process of its own that is killed while it
// holds a lock.

#include "core/data/locks.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSqlQuery>
#include <QTest>

#include "core/data/query.h"
#include "platform/db/datacontrol.h"
#include "platform/db/dberror.h"
#include "platform/db/locks.h"
#include "platform/db/transaction.h"
#include "tests/support/locks_fixture.h"
#include "tests/support/waits.h"

namespace {

using coretest::LockTest;
using platform::db::Backend;
using platform::db::Connection;
using platform::db::DataControl;
using platform::db::LockHolder;
using platform::db::LockKey;
using platform::db::LockRegistry;
using platform::db::Recordset;
namespace db = platform::db;
namespace ui = platform::ui;

// ---- The registry --------------------------------------------------------------------------

class LockRegistryTest : public LockTest {
 protected:
  std::unique_ptr<LockRegistry> registry(const QString& user, const QString& host) {
    core::registerLockSchema();
    return std::make_unique<LockRegistry>(
        inst->connectionString(core::session().PathAltro + "DITTE.mdf"), user, host);
  }
};

TEST_P(LockRegistryTest, GrantsRefusesAndNamesTheHolder) {
  auto a = registry("MARIO", "WS-A");
  auto b = registry("ANNA", "WS-B");
  const LockKey one{"CLIENTI", "tbClienti", "1"};
  const LockKey two{"CLIENTI", "tbClienti", "2"};
  LockHolder h;

  EXPECT_TRUE(a->tryLock(one, 1));
  EXPECT_TRUE(a->tryLock(one, 1));  // the owner holds it already
  // Another owner of the same workstation (a second window) is refused too.
  EXPECT_FALSE(a->tryLock(one, 2, &h));
  EXPECT_EQ(h.login, "MARIO");
  EXPECT_EQ(h.host, "WS-A");

  EXPECT_FALSE(b->tryLock(one, 1, &h));
  EXPECT_EQ(h.database, "CLIENTI");
  EXPECT_EQ(h.login, "MARIO");
  EXPECT_EQ(h.host, "WS-A");
  // Catalog and table names are the same record whatever their case.
  EXPECT_FALSE(b->tryLock(LockKey{"clienti", "TBCLIENTI", "1"}, 1));
  EXPECT_TRUE(b->tryLock(two, 1));
  ASSERT_TRUE(a->holderOf(two).has_value());
  EXPECT_EQ(a->holderOf(two)->login, "ANNA");
  EXPECT_FALSE(b->holderOf(LockKey{"CLIENTI", "tbClienti", "3"}).has_value());

  QStringList who;
  for (const auto& s : a->sessions()) who << s.login + "@" + s.host;
  EXPECT_TRUE(who.contains("MARIO@WS-A")) << who.join(",").toStdString();
  EXPECT_TRUE(who.contains("ANNA@WS-B")) << who.join(",").toStdString();

  EXPECT_TRUE(a->release(one));
  EXPECT_FALSE(a->release(one));
  EXPECT_TRUE(b->tryLock(one, 1));
  b->releaseAll();
  EXPECT_EQ(b->heldCount(), 0);
  EXPECT_TRUE(a->tryLock(one, 1));
  EXPECT_TRUE(a->tryLock(two, 7));
  a->releaseOwner(1);
  EXPECT_EQ(a->held(7).size(), 1);
  // A registry that closes gives its locks up.
  a.reset();
  EXPECT_TRUE(b->tryLock(two, 1));
  who.clear();
  for (const auto& s : b->sessions()) who << s.login + "@" + s.host;
  EXPECT_TRUE(who.contains("ANNA@WS-B")) << who.join(",").toStdString();
  // The server notices a closed connection a moment later; the lock table at once.
  if (GetParam() == Backend::SQLite) {
    EXPECT_FALSE(who.contains("MARIO@WS-A")) << who.join(",").toStdString();
  }

  // Workstations of different builds agree on the key of a record.
  EXPECT_EQ(LockRegistry::keyHash(LockKey{"clienti", "tbClienti", "1"}),
            Q_INT64_C(3142256982583047046));
}

// A batch of keys is taken whole or not at all: a key that another workstation (or another
// owner of this one) holds refuses it, naming that holder and key, and leaves every other key
// of the batch free; keys the owner holds already, and a key given twice, count as taken.
struct BatchCase {
  const char* name;
  QStringList heldByOther;  // keys another workstation holds first
  QStringList heldByOwner;  // keys another owner of this workstation holds first
  QStringList batch;
  bool granted;
  const char* refused;  // the key the refusal names
  const char* holder;   // its holder's login
};

// A workstation whose session has no user name yet gives its locks back like any other.
TEST_P(LockRegistryTest, AnUnnamedUserReleasesItsLocks) {
  const LockKey key{"ARTICOLI", "tbArt", "5"};
  for (const QString& user : {QString(), QStringLiteral("  ")}) {
    SCOPED_TRACE(user.isNull() ? "null" : "blank");
    auto a = registry(user, QString());
    auto b = registry("ANNA", "WS-B");
    ASSERT_TRUE(a->tryLock(key, 1));
    EXPECT_FALSE(b->tryLock(key, 1));
    a->release(key);
    EXPECT_TRUE(b->tryLock(key, 1));
    b->releaseOwner(1);
    ASSERT_TRUE(a->tryLockAll({key}, 2));
    a->releaseOwner(2);
    EXPECT_TRUE(b->tryLock(key, 1));
    b->releaseOwner(1);
  }
}

TEST_P(LockRegistryTest, ABatchIsTakenWholeOrNotAtAll) {
  // Past one statement of the lock table's batch, over two tables.
  QStringList many;
  for (int i = 1; i <= 230; ++i) many << QStringLiteral("tbArt|%1").arg(i);
  for (int i = 1; i <= 20; ++i) many << QStringLiteral("tbSituaz|%1").arg(i);
  const BatchCase cases[] = {
      {"free keys", {}, {}, {"tbArt|1", "tbArt|2", "tbSituaz|1"}, true, "", ""},
      {"a key twice", {}, {}, {"tbArt|1", "tbArt|1", "tbArt|2"}, true, "", ""},
      {"many keys", {}, {}, many, true, "", ""},
      {"held by another workstation",
       {"tbSituaz|7"},
       {},
       {"tbArt|1", "tbSituaz|7", "tbSituaz|8"},
       false,
       "7",
       "ANNA"},
      {"the first held key is named",
       {"tbArt|9", "tbArt|3"},
       {},
       {"tbArt|1", "tbArt|3", "tbArt|9"},
       false,
       "3",
       "ANNA"},
      {"held by another window", {}, {"tbArt|2"}, {"tbArt|1", "tbArt|2"}, false, "2", "MARIO"},
  };
  const auto keyOf = [](const QString& s) {
    const QStringList p = s.split('|');
    return LockKey{"ARTICOLI", p.at(0), p.at(1)};
  };
  for (const BatchCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto a = registry("MARIO", "WS-A");
    auto b = registry("ANNA", "WS-B");
    for (const QString& k : c.heldByOther) ASSERT_TRUE(b->tryLock(keyOf(k), 1));
    for (const QString& k : c.heldByOwner) ASSERT_TRUE(a->tryLock(keyOf(k), 2));
    // A key the owner holds already is part of the batch as it is.
    ASSERT_TRUE(a->tryLock(keyOf(c.batch.first()), 1));
    QList<LockKey> batch;
    for (const QString& k : c.batch) batch << keyOf(k);
    LockHolder h;
    LockKey refused;
    EXPECT_EQ(a->tryLockAll(batch, 1, &h, &refused), c.granted);
    QSet<QString> held;
    for (const LockKey& k : a->held(1)) held.insert(k.text());
    if (c.granted) {
      EXPECT_EQ(held.size(), QSet<QString>(c.batch.begin(), c.batch.end()).size());
      for (const LockKey& k : batch) {
        EXPECT_TRUE(held.contains(k.text())) << k.text().toStdString();
        EXPECT_FALSE(b->tryLock(k, 1, &h)) << k.text().toStdString();
        EXPECT_EQ(h.login, "MARIO");
      }
      // Given up together, every one is free again.
      a->releaseOwner(1);
      for (const LockKey& k : batch) EXPECT_TRUE(b->tryLock(k, 1)) << k.text().toStdString();
    } else {
      EXPECT_EQ(refused.key, c.refused);
      EXPECT_EQ(h.login, c.holder);
      EXPECT_EQ(h.database, "ARTICOLI");
      // Only the key held before the batch is held; the rest of the batch is free.
      EXPECT_EQ(held, QSet<QString>{keyOf(c.batch.first()).text()});
      auto other = registry("LUCA", "WS-C");
      for (const LockKey& k : batch) {
        const bool before = c.heldByOther.contains(k.table + "|" + k.key) ||
                            c.heldByOwner.contains(k.table + "|" + k.key) ||
                            k.text() == keyOf(c.batch.first()).text();
        EXPECT_EQ(other->tryLock(k, 1), !before) << k.text().toStdString();
      }
    }
  }
}

ZUMEL_BOTH_BACKENDS(LockRegistryTest);

TEST(LockRegistrySqlite, RowsOfProcessesThatEndedOnThisHostAreReclaimed) {
  testsupport::TempInstallation inst(Backend::SQLite);
  core::registerSchema();
  core::registerLockSchema();
  const QString cs = inst.connectionString(core::session().PathAltro + "DITTE.mdf");
  LockRegistry reg(cs, "MARIO", "WS-A");
  QProcess ended;
  ended.start("true", QStringList());
  ASSERT_TRUE(ended.waitForStarted());
  const qint64 deadPid = ended.processId();
  ASSERT_TRUE(ended.waitForFinished());
  const QString insert =
      "INSERT INTO tbLocks (CATALOGO, TABELLA, CHIAVE, UTENTE, HOST, PID, DAL) VALUES (?, ?, ?, "
      "?, ?, ?, '2026-01-01 08:00:00')";
  reg.connection()->Execute(insert, {"CLIENTI", "TBCLIENTI", "1", "LUCA", "ws-a", deadPid});
  reg.connection()->Execute(insert, {"CLIENTI", "TBCLIENTI", "2", "LUCA", "WS-Z", deadPid});
  // The process of this host no longer runs: its row goes. Another host's row stays, as
  // its process cannot be checked from here.
  LockHolder h;
  EXPECT_TRUE(reg.tryLock(LockKey{"CLIENTI", "tbClienti", "1"}, 1, &h));
  EXPECT_FALSE(reg.tryLock(LockKey{"CLIENTI", "tbClienti", "2"}, 1, &h));
  EXPECT_EQ(h.login, "LUCA");
  EXPECT_EQ(h.host, "WS-Z");
  // A batch reclaims such rows too, and is refused by the other host's.
  reg.connection()->Execute(insert, {"CLIENTI", "TBCLIENTI", "3", "LUCA", "WS-A", deadPid});
  EXPECT_TRUE(reg.tryLockAll(
      {LockKey{"CLIENTI", "tbClienti", "3"}, LockKey{"CLIENTI", "tbClienti", "4"}}, 1, &h));
  EXPECT_FALSE(reg.tryLockAll(
      {LockKey{"CLIENTI", "tbClienti", "5"}, LockKey{"CLIENTI", "tbClienti", "2"}}, 1, &h));
  EXPECT_EQ(h.host, "WS-Z");
  core::closeLockRegistries();
}

// ---- The lock procedures -------------------------------------------------------------------

class LockProcTest : public LockTest {
 protected:
  void SetUp() override {
    LockTest::SetUp();
    if (HasFatalFailure()) return;
    a = workstation("MARIO", "WS-A");
    b = workstation("ANNA", "WS-B");
  }
  Connection::Ptr a, b;
};

TEST_P(LockProcTest, SecondWorkstationIsRefusedAndWorksOnMeanwhile) {
  auto ra = openAll(a);
  auto rb = openAll(b);
  int fa = 0, fb = 0;
  ASSERT_EQ(core::BlockDBAdo(1, ra, "NOMINATIVO", fa), 0);
  EXPECT_EQ(fa, -1);
  EXPECT_TRUE(boxes().empty()) << boxTexts().join("|").toStdString();

  // B is refused at once and told who holds the record.
  EXPECT_EQ(core::BlockDBAdo(1, rb, "NOMINATIVO", fb), -1);
  EXPECT_EQ(fb, 0);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].text, conflictText("MARIO", "WS-A"));
  EXPECT_EQ(boxes()[0].buttons, ui::vbOKOnly);
  EXPECT_TRUE(core::heldLocks(b).isEmpty());

  // B still reads the row, and locks and saves another row of the same table.
  rb->Requery();
  EXPECT_EQ(rb->field("NOMINATIVO").toString(), "ROSSI");
  rb->MoveNext();
  ASSERT_EQ(core::BlockDBAdo(1, rb, "NOMINATIVO", fb), 0);
  rb->field("CITTA") = QStringLiteral("NAPOLI");
  ASSERT_EQ(core::SBlockDBAdo(rb, false, fb), 0);
  EXPECT_EQ(fb, 0);
  EXPECT_EQ(code(rb), 2);  // back on the record after the re-read
  EXPECT_EQ(valueOf(2, "CITTA").toString(), "NAPOLI");

  // A plain write to the record A holds is refused as well.
  rb->MoveFirst();
  ui::Dialogs::clearShown();
  EXPECT_EQ(core::AggRecAdo(1, rb, "CITTA", QStringLiteral("BARI")), -1);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].text, conflictText("MARIO", "WS-A"));
  EXPECT_EQ(valueOf(1, "CITTA").toString(), "MILANO");
  rb->CancelUpdate();

  // A saves; B sees the change at its next lock (and after a re-read).
  ra->field("NOMINATIVO") = QStringLiteral("ROSSI SPA");
  ASSERT_EQ(core::SBlockDBAdo(ra, false, fa), 0);
  EXPECT_EQ(fa, 0);
  EXPECT_EQ(valueOf(1, "NOMINATIVO").toString(), "ROSSI SPA");
  EXPECT_EQ(rb->field("NOMINATIVO").toString(), "ROSSI");
  ASSERT_EQ(core::BlockDBAdo(1, rb, "NOMINATIVO", fb), 0);
  EXPECT_EQ(rb->field("NOMINATIVO").toString(), "ROSSI SPA");
  ASSERT_EQ(core::SBlockDBAdo(rb, false, fb), 0);
  auto again = openAll(b);
  EXPECT_EQ(again->field("NOMINATIVO").toString(), "ROSSI SPA");
}

TEST_P(LockProcTest, GivingTheRecordUpUnchangedWritesNothing) {
  auto ra = openAll(a);
  const QString before = rowImage(1);
  const QByteArray file = fileBytes();
  int fa = 0;
  // Given up without an edit, and with an edit that sets the same values.
  for (bool touch : {false, true}) {
    ASSERT_EQ(core::BlockDBAdo(1, ra, "NOMINATIVO", fa), 0);
    if (touch) {
      ra->field("NOMINATIVO") = ra->field("NOMINATIVO").Value();
      ra->field("NOTE") = QVariant();
    }
    ASSERT_EQ(core::SBlockDBAdo(ra, false, fa), 0);
    EXPECT_EQ(fa, 0);
    EXPECT_EQ(rowImage(1), before) << "touched " << touch;
    if (GetParam() == Backend::SQLite) {
      EXPECT_TRUE(fileBytes() == file) << "touched " << touch;
    }
  }
  EXPECT_TRUE(boxes().empty()) << boxTexts().join("|").toStdString();
}

TEST_P(LockProcTest, EdgeCasesOfLockingAndReleasing) {
  // An empty recordset: 0, and the flag as it was.
  auto none = open(a, "SELECT * FROM tbClienti WHERE CODICE = 0");
  for (int flag : {0, -1}) {
    int f = flag;
    EXPECT_EQ(core::BlockDBAdo(1, none, "NOMINATIVO", f), 0);
    EXPECT_EQ(f, flag);
  }
  EXPECT_TRUE(core::heldLocks(a).isEmpty());

  // SBlockDBAdo without a lock does nothing: the pending edit stays, nothing is written.
  auto ra = openAll(a);
  int fa = 0;
  ra->field("CITTA") = QStringLiteral("COMO");
  EXPECT_EQ(core::SBlockDBAdo(ra, false, fa), 0);
  EXPECT_EQ(ra->EditMode(), db::adEditInProgress);
  EXPECT_EQ(valueOf(1, "CITTA").toString(), "MILANO");

  // Locking with a pending edit saves it first; locking while a lock is held ends it first.
  ASSERT_EQ(core::BlockDBAdo(1, ra, "NOMINATIVO", fa), 0);
  EXPECT_EQ(valueOf(1, "CITTA").toString(), "COMO");
  ra->field("CITTA") = QStringLiteral("LECCO");
  ASSERT_EQ(core::BlockDBAdo(1, ra, "NOMINATIVO", fa), 0);
  EXPECT_EQ(valueOf(1, "CITTA").toString(), "LECCO");
  EXPECT_EQ(fa, -1);
  EXPECT_EQ(core::heldLocks(a).size(), 1);
  ra->MoveNext();
  ASSERT_EQ(core::BlockDBAdo(1, ra, "NOMINATIVO", fa), 0);
  EXPECT_EQ(code(ra), 2);
  auto rb = openAll(b);
  int fb = 0;
  EXPECT_EQ(core::BlockDBAdo(1, rb, "NOMINATIVO", fb), 0);  // record 1 is free again
  ASSERT_EQ(core::SBlockDBAdo(rb, false, fb), 0);
  rb->MoveNext();
  EXPECT_EQ(core::BlockDBAdo(1, rb, "NOMINATIVO", fb), -1);  // record 2 is A's now
  ASSERT_EQ(core::SBlockDBAdo(ra, false, fa), 0);
  EXPECT_TRUE(core::heldLocks(a).isEmpty());

  // An unknown field: the error box, -1, nothing locked.
  ui::Dialogs::clearShown();
  EXPECT_EQ(core::BlockDBAdo(1, ra, "NONESISTE", fa), -1);
  EXPECT_EQ(fa, 0);
  EXPECT_EQ(boxes().size(), 1u);
  EXPECT_TRUE(core::heldLocks(a).isEmpty());
}

TEST_P(LockProcTest, Mode100FindsTheRecordAgainOrTellsItIsGone) {
  auto ra = openAll(a);
  auto rb = openAll(b);
  int fa = 0, fb = 0;
  // Refused: the recordset is read again and stays on the record asked for.
  ra->MoveNext();
  ASSERT_EQ(core::BlockDBAdo(1, ra, "NOMINATIVO", fa), 0);
  rb->MoveNext();
  QString key = QStringLiteral("CODICE = 2+NOMINATIVO");
  EXPECT_EQ(core::BlockDBAdo(100, rb, key, fb), -1);
  EXPECT_EQ(key, "NOMINATIVO");
  EXPECT_EQ(fb, 0);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].text, conflictText("MARIO", "WS-A"));
  EXPECT_EQ(code(rb), 2);

  // Deleted by the other workstation meanwhile: message 8, and the first record.
  ASSERT_EQ(core::BlockDBAdo(3, ra, QString(), fa), 0);  // releases and deletes record 2
  EXPECT_EQ(fa, 0);
  EXPECT_FALSE(valueOf(2, "CODICE").isValid());
  ui::Dialogs::clearShown();
  key = QStringLiteral("CODICE = 2+NOMINATIVO");
  EXPECT_EQ(core::BlockDBAdo(100, rb, key, fb), -1);
  EXPECT_EQ(fb, 0);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].text, "M8");
  EXPECT_EQ(boxes()[0].icon, ui::vbInformation);
  EXPECT_EQ(boxes()[0].title, "Zumel");
  EXPECT_EQ(code(rb), 1);
  EXPECT_TRUE(core::heldLocks(b).isEmpty());

  // Mode 100 that succeeds sets the flag after the lock.
  rb->MoveLast();
  key = QStringLiteral("CODICE = 3+NOMINATIVO");
  EXPECT_EQ(core::BlockDBAdo(100, rb, key, fb), 0);
  EXPECT_EQ(fb, -1);
  EXPECT_EQ(core::heldLocks(b).size(), 1);
}

TEST_P(LockProcTest, DeletingReleasesAndRespectsOtherLocks) {
  auto ra = openAll(a);
  auto rb = openAll(b);
  int fa = 0, fb = 0;
  ra->MoveLast();
  ASSERT_EQ(core::BlockDBAdo(1, ra, "NOMINATIVO", fa), 0);
  // B cannot delete the record A holds.
  rb->MoveLast();
  EXPECT_EQ(core::BlockDBAdo(3, rb, QString(), fb), -1);
  EXPECT_EQ(valueOf(3, "NOMINATIVO").toString(), "VERDI");
  ASSERT_EQ(boxes().size(), 1u);
  // A deletes it: the lock goes with it.
  EXPECT_EQ(core::BlockDBAdo(3, ra, QString(), fa), 0);
  EXPECT_EQ(fa, 0);
  EXPECT_FALSE(valueOf(3, "CODICE").isValid());
  EXPECT_TRUE(core::heldLocks(a).isEmpty());
  // Mode 2 adds a record that a plain save writes.
  ASSERT_EQ(core::BlockDBAdo(2, ra, QString(), fa), 0);
  ra->field("CODICE") = 4;
  ra->field("NOMINATIVO") = QStringLiteral("NERI");
  ASSERT_EQ(core::BlockDBAdo(1, ra, QString(), fa), 0);
  EXPECT_EQ(valueOf(4, "NOMINATIVO").toString(), "NERI");
  EXPECT_EQ(fa, 0);
}

TEST_P(LockProcTest, AFailedSaveKeepsTheEditAndTheLock) {
  auto ra = openAll(a);
  auto rb = openAll(b);
  int fa = 0, fb = 0;
  ASSERT_EQ(core::BlockDBAdo(1, ra, "NOMINATIVO", fa), 0);
  ra->field("NOMINATIVO") = QStringLiteral("ROSSI E FIGLI");
  ra->field("CODICE") = 2;  // taken by another customer: the database refuses the save
  EXPECT_EQ(core::SBlockDBAdo(ra, false, fa), -1);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_TRUE(boxes()[0].text.startsWith("M227 [Sect. SBlockDBAdo()]\r\nError "))
      << boxes()[0].text.toStdString();
  EXPECT_EQ(fa, -1);
  EXPECT_EQ(ra->EditMode(), db::adEditInProgress);
  EXPECT_EQ(ra->field("NOMINATIVO").toString(), "ROSSI E FIGLI");
  EXPECT_EQ(valueOf(1, "NOMINATIVO").toString(), "ROSSI");
  EXPECT_EQ(core::BlockDBAdo(1, rb, "NOMINATIVO", fb), -1);  // still A's

  // Corrected, the same release saves it.
  ra->field("CODICE") = 7;
  EXPECT_EQ(core::SBlockDBAdo(ra, false, fa), 0);
  EXPECT_EQ(fa, 0);
  EXPECT_EQ(valueOf(7, "NOMINATIVO").toString(), "ROSSI E FIGLI");
  EXPECT_TRUE(core::heldLocks(a).isEmpty());

  // A plain save that fails keeps the edit too.
  ui::Dialogs::clearShown();
  ra->MoveFirst();  // CODICE 2
  ra->field("CODICE") = 3;
  EXPECT_EQ(core::BlockDBAdo(1, ra, QString(), fa), -1);
  EXPECT_EQ(boxes().size(), 1u);
  EXPECT_EQ(ra->EditMode(), db::adEditInProgress);
  EXPECT_EQ(ra->field("CODICE").Value().toInt(), 3);
  ra->CancelUpdate();

  // The release of a locked query keeps the edit as well.
  Recordset::Ptr locked;
  ASSERT_EQ(core::BlockRdAdoXX(a, locked, "SELECT * FROM tbClienti WHERE CODICE = 3", fa), 0);
  locked->field("CODICE") = 2;
  EXPECT_EQ(core::SBlockRdAdoXX(1, ra, locked, "CODICE = 3", fa), -1);
  EXPECT_EQ(fa, -1);
  EXPECT_EQ(locked->EditMode(), db::adEditInProgress);
  locked->CancelUpdate();
  EXPECT_EQ(core::SBlockRdAdoXX(0, ra, locked, QString(), fa), 0);
  EXPECT_EQ(fa, 0);
  EXPECT_TRUE(core::heldLocks(a).isEmpty());
}

TEST_P(LockProcTest, RowsOfAQueryShownInADataControl) {
  DataControl dat(nullptr, QStringLiteral("DatClienti"));
  dat.setConnectionString(connectionFor("MARIO", "WS-A"));
  dat.setRecordSource("SELECT * FROM tbClienti ORDER BY CODICE");
  dat.Refresh();
  const QString list = dat.RecordSource();
  auto rb = openAll(b);
  rb->MoveNext();
  int fa = 0, fb = 0;

  // "*": shown for editing without a lock.
  QString cmd = QStringLiteral("*");
  ASSERT_EQ(core::BlockRdAdoTB(a, &dat, cmd, "SELECT * FROM tbClienti WHERE CODICE = 2", fa), 0);
  EXPECT_EQ(fa, 0);
  EXPECT_EQ(cmd, list);
  EXPECT_EQ(dat.recordset()->RecordCount(), 1);
  EXPECT_TRUE(core::heldLocks(a).isEmpty());
  ASSERT_EQ(core::BlockDBAdo(1, rb, "NOMINATIVO", fb), 0);
  ASSERT_EQ(core::SBlockDBAdo(rb, false, fb), 0);
  QString pos;
  ASSERT_EQ(core::SBlockRdAdoTB(a, &dat, cmd, fa, pos), 0);
  EXPECT_EQ(dat.recordset()->RecordCount(), 3);

  // Locked: B is refused until the release, which saves and shows the list on the record.
  cmd.clear();
  ASSERT_EQ(core::BlockRdAdoTB(a, &dat, cmd, "SELECT * FROM tbClienti WHERE CODICE = 2", fa), 0);
  EXPECT_EQ(fa, -1);
  EXPECT_EQ(core::BlockDBAdo(1, rb, "NOMINATIVO", fb), -1);
  dat.recordset()->field("CITTA") = QStringLiteral("ASTI");
  pos = QStringLiteral("CODICE");
  ui::Dialogs::clearShown();
  ASSERT_EQ(core::SBlockRdAdoTB(a, &dat, cmd, fa, pos), 0);
  EXPECT_EQ(fa, 0);
  EXPECT_EQ(pos, "CODICE = 2");
  EXPECT_EQ(dat.recordset()->RecordCount(), 3);
  EXPECT_EQ(code(dat.recordset()), 2);
  EXPECT_EQ(valueOf(2, "CITTA").toString(), "ASTI");
  EXPECT_TRUE(boxes().empty()) << boxTexts().join("|").toStdString();
  ASSERT_EQ(core::BlockDBAdo(1, rb, "NOMINATIVO", fb), 0);

  // Refused with a bookmark: the unlocked list again, on the record asked for.
  cmd.clear();
  EXPECT_EQ(core::BlockRdAdoTB(a, &dat, cmd, "SELECT * FROM tbClienti WHERE CODICE = 2", fa,
                               QVariant(qlonglong(1))),
            -1);
  EXPECT_EQ(fa, 0);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].text, conflictText("ANNA", "WS-B"));
  EXPECT_EQ(dat.recordset()->RecordCount(), 3);
  EXPECT_EQ(code(dat.recordset()), 2);
  EXPECT_TRUE(core::heldLocks(a).isEmpty());
}

TEST_P(LockProcTest, RowsOfAQueryHeldByTheCaller) {
  auto master = openAll(a);
  auto rb = openAll(b);
  int fa = 0, fb = 0;
  Recordset::Ptr locked;
  ASSERT_EQ(core::BlockRdAdoXX(a, locked, "SELECT CODICE FROM tbClienti WHERE CODICE = 3", fa), 0);
  EXPECT_EQ(fa, -1);
  ASSERT_TRUE(locked);
  rb->MoveLast();
  EXPECT_EQ(core::BlockDBAdo(1, rb, "NOMINATIVO", fb), -1);
  // Mode 1: released, the master read again and on the record.
  ASSERT_EQ(core::SBlockRdAdoXX(1, master, locked, "CODICE = 3", fa), 0);
  EXPECT_EQ(fa, 0);
  EXPECT_EQ(code(master), 3);
  EXPECT_TRUE(core::heldLocks(a).isEmpty());

  // Over a join, the rows of the first table whose key is in the result.
  ASSERT_EQ(core::BlockRdAdoXX(a, locked,
                               "SELECT C.CODICE, D.NOMINATIVO FROM tbClienti C INNER JOIN "
                               "tbClienti D ON D.CODICE = C.CODICE WHERE C.CODICE <= 2",
                               fa),
            0);
  EXPECT_EQ(core::heldLocks(a).size(), 2);
  rb->MoveFirst();
  ui::Dialogs::clearShown();
  EXPECT_EQ(core::BlockDBAdo(1, rb, "NOMINATIVO", fb), -1);
  EXPECT_EQ(boxes().size(), 1u);
  ASSERT_EQ(core::SBlockRdAdoXX(0, master, locked, QString(), fa), 0);

  // Refused: -1, the flag cleared, and the caller's recordset set all the same.
  rb->MoveNext();
  ASSERT_EQ(core::BlockDBAdo(1, rb, "NOMINATIVO", fb), 0);
  locked.reset();
  ui::Dialogs::clearShown();
  EXPECT_EQ(
      core::BlockRdAdoXX(a, locked,
                         "SELECT CODICE FROM tbClienti WHERE CODICE >= 2 ORDER BY CODICE DESC", fa),
      -1);
  EXPECT_EQ(fa, 0);
  ASSERT_TRUE(locked);
  EXPECT_EQ(locked->RecordCount(), 2);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].text, conflictText("ANNA", "WS-B"));
  EXPECT_TRUE(core::heldLocks(a).isEmpty());  // record 3, taken first, was given up again
  ASSERT_EQ(core::SBlockDBAdo(rb, false, fb), 0);

  // Mode 2 with a find text that is not there: message 224.
  ASSERT_EQ(core::BlockRdAdoXX(a, locked, "SELECT CODICE FROM tbClienti WHERE CODICE >= 2", fa), 0);
  ui::Dialogs::clearShown();
  EXPECT_EQ(core::SBlockRdAdoXX(2, master, locked, "CODICE = 9", fa), 0);
  EXPECT_EQ(fa, 0);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].text, "M224");
  EXPECT_EQ(boxes()[0].icon, ui::vbInformation);

  // Mode 3 deletes the row found and leaves the master on its last record.
  ASSERT_EQ(core::BlockRdAdoXX(a, locked, "SELECT CODICE FROM tbClienti WHERE CODICE >= 2", fa), 0);
  EXPECT_EQ(core::SBlockRdAdoXX(3, master, locked, "CODICE = 3", fa), 0);
  EXPECT_FALSE(valueOf(3, "CODICE").isValid());
  EXPECT_EQ(master->RecordCount(), 2);
  EXPECT_EQ(code(master), 2);
  EXPECT_TRUE(core::heldLocks(a).isEmpty());
}

// Records locked ahead for a transaction in one round are the transaction's: the locks its
// cursors take one by one afterwards find them held (the same records, not taken twice), it
// writes them, and another workstation is refused until the transaction ends.
TEST_P(LockProcTest, RecordsLockedAheadAreTheTransactionsUntilItEnds) {
  auto rb = openAll(b);
  int fb = 0;
  a->BeginTrans();
  ASSERT_TRUE(core::lockAheadForTransaction(a, {{"tbClienti", {1, 3}}}));
  EXPECT_EQ(core::heldLocks(a).size(), 2);
  auto ra = openAll(a);
  ASSERT_EQ(core::lockForTransaction(ra, "NOMINATIVO"), 0);
  ASSERT_EQ(core::lockKeysForTransaction(a, "tbClienti", {3}), 0);
  EXPECT_EQ(core::heldLocks(a).size(), 2);
  EXPECT_TRUE(boxes().empty()) << boxTexts().join("|").toStdString();
  ra->field("CITTA") = QStringLiteral("PAVIA");
  ra->Update();

  EXPECT_EQ(core::BlockDBAdo(1, rb, "NOMINATIVO", fb), -1);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].text, conflictText("MARIO", "WS-A"));
  a->CommitTrans();
  EXPECT_TRUE(core::heldLocks(a).isEmpty());
  EXPECT_EQ(valueOf(1, "CITTA").toString(), "PAVIA");
  ASSERT_EQ(core::BlockDBAdo(1, rb, "NOMINATIVO", fb), 0);
  ASSERT_EQ(core::SBlockDBAdo(rb, false, fb), 0);
}

// A lock ahead that cannot be had takes nothing and shows nothing: the lock taken one by one
// afterwards is refused and reported as ever, naming the holder.
TEST_P(LockProcTest, ALockAheadRefusedTakesNothingAndLeavesTheReportToTheLockItself) {
  auto rb = openAll(b);
  rb->MoveNext();
  int fb = 0;
  ASSERT_EQ(core::BlockDBAdo(1, rb, "NOMINATIVO", fb), 0);               // customer 2
  EXPECT_FALSE(core::lockAheadForTransaction(a, {{"tbClienti", {1}}}));  // no transaction
  EXPECT_TRUE(core::heldLocks(a).isEmpty());

  a->BeginTrans();
  ui::Dialogs::clearShown();
  EXPECT_FALSE(core::lockAheadForTransaction(a, {{"tbClienti", {1, 3}}, {"tbClienti", {2}}}));
  EXPECT_TRUE(boxes().empty()) << boxTexts().join("|").toStdString();
  EXPECT_TRUE(core::heldLocks(a).isEmpty());
  ASSERT_EQ(core::lockKeysForTransaction(a, "tbClienti", {1}), 0);
  EXPECT_EQ(core::lockKeysForTransaction(a, "tbClienti", {2}), -1);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].text, conflictText("ANNA", "WS-B"));
  if (a->transactionLevel() > 0) a->RollbackTrans();
  EXPECT_TRUE(core::heldLocks(a).isEmpty());
  ASSERT_EQ(core::SBlockDBAdo(rb, false, fb), 0);
}

ZUMEL_BOTH_BACKENDS(LockProcTest);

// ---- A second workstation in a process of its own ------------------------------------------

class LockProcessTest : public coretest::LockTestWithHolder {
 protected:
  // Starts the holder on customer 1 and waits for its "LOCKED <pid>" line.
  qint64 startHolder(const QString& user, const QString& host) {
    const QString line = launchHolder(user, host);
    if (!line.startsWith("LOCKED ")) {
      ADD_FAILURE() << "holder said: " << line.toStdString();
      return 0;
    }
    return line.mid(7).toLongLong();
  }
  bool pgSessionAlive(const Connection::Ptr& cn, qint64 pid) {
    QSqlQuery q = cn->exec("SELECT count(*) FROM pg_stat_activity WHERE pid = ?", {pid});
    return q.next() && q.value(0).toInt() > 0;
  }
};

TEST_P(LockProcessTest, HolderKilledWhileHoldingALock) {
  // On SQLite both processes run on this host, as they do for real.
  const QString host = GetParam() == Backend::SQLite ? QStringLiteral("WS-B") : "WS-C";
  const qint64 pid = startHolder("PIETRO", host);
  ASSERT_GT(pid, 0);
  auto b = workstation("ANNA", "WS-B");
  auto rb = openAll(b);
  int fb = 0;
  EXPECT_EQ(core::BlockDBAdo(1, rb, "NOMINATIVO", fb), -1);
  EXPECT_EQ(fb, 0);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].text, conflictText("PIETRO", host));

  holder.kill();  // SIGKILL: no clean-up of its own
  ASSERT_TRUE(holder.waitForFinished());
  if (GetParam() == Backend::PostgreSQL) {
    // The server ends the holder's session once it sees the connection gone.
    auto probe = inst->open(clientiPath());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !pgSessionAlive(probe, pid); }, 30000));
  }
  EXPECT_EQ(core::BlockDBAdo(1, rb, "NOMINATIVO", fb), 0);
  EXPECT_EQ(fb, -1);
  EXPECT_EQ(core::SBlockDBAdo(rb, false, fb), 0);
}

TEST_P(LockProcessTest, HolderSavesAndEndsNormally) {
  ASSERT_GT(startHolder("PIETRO", "WS-C"), 0);
  auto b = workstation("ANNA", "WS-B");
  auto rb = openAll(b);
  int fb = 0;
  EXPECT_EQ(core::BlockDBAdo(1, rb, "NOMINATIVO", fb), -1);
  holder.write("SAVE ROSSI E C.\n");
  ASSERT_EQ(readLine(), "SAVED");
  ASSERT_EQ(core::BlockDBAdo(1, rb, "NOMINATIVO", fb), 0);
  EXPECT_EQ(rb->field("NOMINATIVO").toString(), "ROSSI E C.");
  ASSERT_EQ(core::SBlockDBAdo(rb, false, fb), 0);

  // Locked again by the holder, then its normal end gives the lock up.
  holder.write("LOCK\n");
  ASSERT_TRUE(readLine().startsWith("LOCKED "));
  EXPECT_EQ(core::BlockDBAdo(1, rb, "NOMINATIVO", fb), -1);
  holder.write("QUIT\n");
  holder.closeWriteChannel();
  ASSERT_TRUE(holder.waitForFinished(testsupport::kChildRunWaitMs));
  EXPECT_EQ(holder.exitCode(), 0);
  if (GetParam() == Backend::SQLite) {
    auto ditte = inst->open(core::session().PathAltro + "DITTE.mdf");
    QSqlQuery q = ditte->exec("SELECT count(*) FROM tbLocks WHERE UTENTE = 'PIETRO'");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
  } else {
    auto probe = inst->open(clientiPath());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          QSqlQuery q = probe->exec(
              "SELECT count(*) FROM pg_stat_activity WHERE application_name = 'Zumel/PIETRO@WS-C'");
          return q.next() && q.value(0).toInt() == 0;
        },
        30000));
  }
  EXPECT_EQ(core::BlockDBAdo(1, rb, "NOMINATIVO", fb), 0);
}

// How a workstation asks for a record: a person locking a card, a posting locking it for its
// transaction, a plain write of the row.
enum class Taker { Card, Posting, Write };
const std::pair<Taker, const char*> kTakers[] = {
    {Taker::Card, "card"}, {Taker::Posting, "posting"}, {Taker::Write, "write"}};

// Asks for customer 1 on `cn` as `taker` does: 0 granted (and given back), -1 refused.
int takeCustomerOne(const Connection::Ptr& cn, Taker taker) {
  auto rs = Recordset::create();
  rs->Open("SELECT * FROM tbClienti WHERE CODICE = 1", cn, db::adOpenKeyset, db::adLockOptimistic);
  int flag = 0;
  switch (taker) {
    case Taker::Card:
      if (core::BlockDBAdo(1, rs, "NOMINATIVO", flag) != 0) return -1;
      return core::SBlockDBAdo(rs, false, flag);
    case Taker::Posting: {
      db::TransactionScope tx(cn);
      if (core::lockForTransaction(rs, "NOMINATIVO") != 0) return -1;
      rs->field("NOTE") = QStringLiteral("posted");
      rs->Update();
      tx.commit();
      return 0;
    }
    case Taker::Write:
      try {
        rs->field("NOTE") = QStringLiteral("written");
        rs->Update();
      } catch (const db::DbError&) {
        rs->CancelUpdate();
        return -1;
      }
      return 0;
  }
  return -1;
}

// A record another workstation holds only for the moments of its posting is waited for, by a
// card, a posting and a plain write alike, and then taken; nothing is refused.
TEST_P(LockProcessTest, ARecordHeldForAnotherWorkstationsPostingIsWaitedFor) {
  ASSERT_GT(startHolder("PIETRO", "WS-C"), 0);
  ASSERT_EQ(say("SAVE ROSSI"), "SAVED");
  auto b = workstation("ANNA", "WS-B");
  b->setCommandTimeout(60);
  for (const auto& [taker, name] : kTakers) {
    SCOPED_TRACE(name);
    ui::Dialogs::clearShown();
    ASSERT_EQ(say("TXHOLD 400"), "TXLOCKED");
    EXPECT_EQ(takeCustomerOne(b, taker), 0);
    EXPECT_TRUE(boxes().empty()) << boxes().front().text.toStdString();
    EXPECT_EQ(readLine(), "TXDONE");
  }
  EXPECT_EQ(valueOf(1, "NOTE").toString(), "written");
}

// A card another workstation holds open is refused at once, with its holder named, however
// long the asking connection would wait for a posting.
TEST_P(LockProcessTest, ACardHeldByAPersonIsRefusedAtOnce) {
  ASSERT_GT(startHolder("PIETRO", "WS-C"), 0);
  auto b = workstation("ANNA", "WS-B");
  b->setCommandTimeout(600);
  for (const auto& [taker, name] : kTakers) {
    SCOPED_TRACE(name);
    ui::Dialogs::clearShown();
    QElapsedTimer asked;
    asked.start();
    EXPECT_EQ(takeCustomerOne(b, taker), -1);
    // Far less than the wait a posting would get.
    EXPECT_LT(asked.elapsed(), 60000);
    if (taker != Taker::Write) {
      ASSERT_EQ(boxes().size(), 1u);
      EXPECT_EQ(boxes()[0].text, conflictText("PIETRO", "WS-C"));
    }
  }
}

ZUMEL_BOTH_BACKENDS(LockProcessTest);

}  // namespace
