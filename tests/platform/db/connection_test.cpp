// Connections on both backends: connection strings, opening and losing connections, the
// designed error numbers, ZDATE, text without case, other catalogs in statements,
// transactions, the lock set-up statement and the pool.
#include "platform/db/connection.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/db/catalogcreation.h"
#include "platform/db/command.h"
#include "platform/db/locks.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/db/sql.h"
#include "platform/fs/fs.h"
#include "tests/support/backend.h"

namespace db = platform::db;
using db::Backend;
using db::Connection;
using db::DbError;
using db::DbErrorKind;
using testsupport::TempInstallation;

namespace {

// The two paths share a file name but give different catalogs: DITTA001 yields plain ZTPROVA,
// DITTA002 yields ZTPROVA002. The tests compare DefaultDatabase() with these names and write them
// into their SQL, so a changed folder has to be followed there.
const QString kMain = QStringLiteral("C:\\VADIZA\\DITTE\\DITTA001\\ZTPROVA.mdf");   // ZTPROVA
const QString kOther = QStringLiteral("C:\\VADIZA\\DITTE\\DITTA002\\ZTPROVA.mdf");  // ZTPROVA002

// No test creates tbProva itself: the table comes from this declaration when a catalog is made.
// Both fixtures therefore call it in SetUp, before they build the TempInstallation.
void declareProvaTables() {
  db::schema::TableDef t;
  t.family = QStringLiteral("ZTPROVA");
  t.name = QStringLiteral("tbProva");
  // The tests lean on these columns: CODICE must refuse a duplicate and an absent value, while
  // NOME, D and IMPORTO must accept being left out of an INSERT.
  t.columns = {{QStringLiteral("CODICE"), db::schema::ColType::Text, 20, {}, true},
               {QStringLiteral("NOME"), db::schema::ColType::Text, 60},
               {QStringLiteral("D"), db::schema::ColType::Text, 8},
               {QStringLiteral("IMPORTO"), db::schema::ColType::Double, 0, QStringLiteral("0")}};
  t.key = {QStringLiteral("CODICE")};
  db::schema::declare(t);
}

// Runs a statement and expects it to fail with a kind and its designed number.
DbError failure(const std::function<void()>& f) {
  // Only a DbError is caught and copied out for the caller, who checks kind and number. An
  // exception of another type passes through and fails the test in GoogleTest.
  try {
    f();
  } catch (const DbError& e) {
    return e;
  }
  // ADD_FAILURE records the failure and lets the function go on to return a value; the fatal
  // FAIL() only compiles in functions that return void. The test then continues with a default
  // DbError.
  ADD_FAILURE() << "no DbError was thrown";
  return DbError();
}

using testsupport::scalar;

TEST(DbConnectionString, RoundTripWithoutPassword) {
  // Credentials are shared by the whole process, so a password left by another test could satisfy
  // the lookup further down. Clearing first means that only parse() can have put it there.
  db::Credentials::clear();
  // The password holds a ';' on purpose. Its value ends there, so "s3cr" is the password and the
  // rest, "et", is a piece without '=' that parse() has to get past before it reads Data Source.
  const QString cs = QStringLiteral(
      "Provider=QPSQL;Persist Security Info=True;User ID=zumel;Password=s3cr;et;"
      "Data Source=127.0.0.1,5432\\zumel;Initial File Name=C:\\VADIZA\\DITTE\\DITTA002\\"
      "ARTICOLI.mdf;Initial Catalog=ARTICOLI002");
  const db::ConnectionInfo info = db::ConnectionInfo::parse(cs);
  EXPECT_EQ(info.backend(), Backend::PostgreSQL);
  EXPECT_EQ(info.auth, "S");
  EXPECT_EQ(info.user, "zumel");
  EXPECT_EQ(info.catalog, "ARTICOLI002");
  EXPECT_EQ(info.fileName, "C:\\VADIZA\\DITTE\\DITTA002\\ARTICOLI.mdf");
  const QString text = info.toString();
  // The text must carry neither the value nor the key of the password, since toString() is what
  // gets passed around as a connection string. The password travels through Credentials instead.
  EXPECT_FALSE(text.contains("s3cr")) << text.toStdString();
  EXPECT_FALSE(text.contains("Password", Qt::CaseInsensitive)) << text.toStdString();
  // A ';' ends the value: the password is what stands before it.
  EXPECT_EQ(db::Credentials::get("127.0.0.1,5432\\zumel", "zumel"), "s3cr");

  // Parsing the produced text and writing it again must change nothing. The field checks after it
  // catch a value that is lost on both passes and so would leave the two texts equal.
  const db::ConnectionInfo again = db::ConnectionInfo::parse(text);
  EXPECT_EQ(again.toString(), text);
  EXPECT_EQ(again.provider, info.provider);
  EXPECT_EQ(again.dataSource, info.dataSource);
  EXPECT_EQ(again.auth, info.auth);
  EXPECT_EQ(again.user, info.user);
  EXPECT_EQ(again.fileName, info.fileName);
  EXPECT_EQ(again.catalog, info.catalog);
}

TEST(DbConnectionString, DesignedFormsAndKeysInAnyCase) {
  // An empty Provider selects SQLite, and Integrated Security=SSPI gives auth "W". The string in
  // the previous test names a user instead and gives "S".
  const auto w = db::ConnectionInfo::parse(
      "Provider=;Integrated Security=SSPI;Persist Security Info=False;Data Source=;"
      "Initial File Name=C:\\VADIZA\\ALTRO\\DITTE.mdf;Initial Catalog=DITTE");
  EXPECT_EQ(w.backend(), Backend::SQLite);
  EXPECT_EQ(w.auth, "W");
  EXPECT_EQ(w.catalog, "DITTE");
  EXPECT_EQ(db::ConnectionInfo::parse(w.toString()).toString(), w.toString());

  // Keys are mixed in case and the provider value is lower case, yet each must be recognised. No
  // Initial File Name is given, so the catalog has to come from Initial Catalog alone.
  const auto k = db::ConnectionInfo::parse(
      "provider=qpsql;DATA SOURCE=db1;user id=u;initial catalog=VARIE;Application "
      "Name=Zumel/ADMIN@pc1;"
      "Connect Timeout=3;COMMAND TIMEOUT=7");
  EXPECT_EQ(k.backend(), Backend::PostgreSQL);
  EXPECT_EQ(k.dataSource, "db1");
  EXPECT_EQ(k.auth, "S");
  EXPECT_EQ(k.catalog, "VARIE");
  EXPECT_EQ(k.applicationName, "Zumel/ADMIN@pc1");
  EXPECT_EQ(k.connTimeout, 3);
  EXPECT_EQ(k.cmdTimeout, 7);
  const auto k2 = db::ConnectionInfo::parse(k.toString());
  EXPECT_EQ(k2.applicationName, k.applicationName);
  EXPECT_EQ(k2.connTimeout, 3);
  EXPECT_EQ(k2.cmdTimeout, 7);
}

TEST(DbConnectionString, PostgreSqlDataSourceParts) {
  struct {
    const char* source;
    const char* host;
    int port;
    const char* database;
  } cases[] = {{"127.0.0.1,5432\\ditta", "127.0.0.1", 5432, "ditta"},
               {"server1", "server1", 0, "zumel"},
               {"\\altra", "", 0, "altra"},
               {"", "", 0, "zumel"},
               {"/tmp/pg sock,5433", "/tmp/pg sock", 5433, "zumel"}};
  for (const auto& c : cases) {
    db::ConnectionInfo i;
    i.dataSource = QString::fromLatin1(c.source);
    EXPECT_EQ(i.pgHost().toStdString(), c.host) << c.source;
    EXPECT_EQ(i.pgPort(), c.port) << c.source;
    EXPECT_EQ(i.pgDatabase().toStdString(), c.database) << c.source;
  }
}

// Each TEST_P on this fixture runs once per backend, with GetParam() telling which. Expectations
// that differ between the two branch on pg().
class DbConnection : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    // The check stands directly in SetUp because a GoogleTest skip only returns from the function
    // it is written in. After a skip inst is still null, and the reset() in TearDown does nothing.
    ZUMEL_SKIP_WITHOUT_BACKEND(GetParam());
    declareProvaTables();
    inst = std::make_unique<TempInstallation>(GetParam());
  }
  void TearDown() override { inst.reset(); }
  bool pg() const { return GetParam() == Backend::PostgreSQL; }

  // Made afresh for each test and dropped in TearDown, so rows written by one test are not there
  // for the next.
  std::unique_ptr<TempInstallation> inst;
};

// Cases that only one backend has.
template <Backend B>
class OnBackend : public ::testing::Test {
 protected:
  // Same steps as in DbConnection, but the backend is a template argument. Cases based on this
  // class use TEST_F and so run once, not once for each backend.
  void SetUp() override {
    ZUMEL_SKIP_WITHOUT_BACKEND(B);
    declareProvaTables();
    inst = std::make_unique<TempInstallation>(B);
  }
  void TearDown() override { inst.reset(); }
  std::unique_ptr<TempInstallation> inst;
};
using DbConnectionPg = OnBackend<Backend::PostgreSQL>;
using DbConnectionSqlite = OnBackend<Backend::SQLite>;

TEST_P(DbConnection, OpenCloseReopenKeepsRows) {
  auto c = inst->open(kMain);
  EXPECT_EQ(c->State(), db::adStateOpen);
  EXPECT_EQ(c->DefaultDatabase(), "ZTPROVA");
  EXPECT_EQ(c->Execute("INSERT INTO tbProva (CODICE, NOME) VALUES (?, ?)", {"A1", "Rossi"}), 1);
  if (!pg()) {
    // The catalog is a database file at the designed path.
    QFile f(platform::fs::nativePath(kMain));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // An SQLite file starts with these 15 characters and a zero byte, so reading them proves that
    // a real database was written at the translated path.
    EXPECT_EQ(f.read(15), QByteArray("SQLite format 3"));
  }
  c->Close();
  EXPECT_EQ(c->State(), db::adStateClosed);
  // A closed connection must throw rather than reopen by itself. The check below leaves the kind
  // open and only requires that the number is the one belonging to that kind.
  const DbError closed = failure([&] { c->Execute("SELECT 1"); });
  EXPECT_EQ(closed.number(), db::DbError::numberFor(closed.kind()));
  // Open() without an argument reuses the connection string of the first opening, so the row
  // inserted before Close() must be found again.
  c->Open();
  EXPECT_TRUE(c->isOpen());
  EXPECT_EQ(scalar(*c, "SELECT NOME FROM tbProva WHERE CODICE = ?", {"A1"}).toString(), "Rossi");
  // The last argument, false, asks for a result that can also be read backwards; the default is
  // not used here because isForwardOnly() is what is being tested.
  QSqlQuery q = c->exec("SELECT CODICE FROM tbProva", {}, false);
  EXPECT_FALSE(q.isForwardOnly());
}

TEST_P(DbConnection, UnreachableCatalogIsANetworkFailure) {
  auto c = Connection::create();
  QString cs;
  if (pg()) {
    db::ConnectionInfo i = db::ConnectionInfo::parse(inst->connectionString(kMain));
    // The data source is replaced by one that does not answer, and the short connect time-out
    // keeps the test from waiting long for it.
    i.dataSource = TempInstallation::unreachablePgDataSource();
    i.connTimeout = 3;
    cs = i.toString();
  } else {
    // The company folder does not exist: the data tree is not reachable.
    cs = inst->connectionString("C:\\VADIZA\\DITTE\\DITTA999\\ZTPROVA.mdf");
  }
  const DbError e = failure([&] { c->Open(cs); });
  EXPECT_EQ(e.kind(), DbErrorKind::NetworkFailure) << e.what();
  EXPECT_EQ(e.number(), db::err::NetworkFailure);
  EXPECT_EQ(c->State(), db::adStateClosed);
  // ASSERT, not EXPECT, because last() on an empty Qt list is undefined; the test has to stop here
  // if no error was recorded.
  ASSERT_FALSE(c->Errors().isEmpty());
  EXPECT_EQ(c->Errors().last().Number, db::err::NetworkFailure);
  EXPECT_EQ(c->Errors().last().Source, pg() ? "QPSQL" : "QSQLITE");
  // Open() must report the absent company folder and leave the data tree untouched. Creating it
  // would turn an unreachable tree into an empty new catalog.
  if (!pg()) {
    EXPECT_FALSE(QFileInfo::exists(inst->rootDir() + "/VADIZA/DITTE/DITTA999"))
        << "a missing folder must not be created";
  }
}

TEST_F(DbConnectionSqlite, FileThatIsNotADatabaseIsANetworkFailure) {
  QFile f(platform::fs::nativePath(kMain));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // SQLite opens such a file without complaint and only looks at the header on the first read.
  // Open() must therefore read from the file for the error to appear there and not at a later
  // statement.
  f.write(QByteArray(4096, 'z'));
  f.close();
  auto c = Connection::create();
  const DbError e = failure([&] { c->Open(inst->connectionString(kMain)); });
  EXPECT_EQ(e.kind(), DbErrorKind::NetworkFailure) << e.what();
  EXPECT_EQ(c->State(), db::adStateClosed);
}

// The two flags are independent, which makes four cases: the outcome depends on `creating`, while
// `named` changes the route to the file and the path shown in the error.
struct MissingFileCase {
  const char* name;
  bool creating;  // inside a scope that makes catalogs
  bool named;     // named from another catalog's connection, not opened itself
};

// A catalog file that is not there is made only where catalogs are made on purpose, and
// then for its owner only; anywhere else it cannot be reached, and nothing is made.
TEST_F(DbConnectionSqlite, MissingCatalogFileIsMadeOnlyOnPurpose) {
  const std::vector<MissingFileCase> cases = {
      {"opened", false, false},
      {"named from another catalog", false, true},
      {"opened while making catalogs", true, false},
      {"named while making catalogs", true, true},
  };
  // The first catalog is opened before finishCreation(), so its file and tables exist already.
  // From then on a catalog may be made only while a CatalogCreation object is alive.
  auto own = inst->open(kMain);
  inst->finishCreation();
  inst->companyPath("002");
  const QString file = platform::fs::nativePath(kOther);
  for (const MissingFileCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts without the file. remove() returns false when there is nothing to delete,
    // which is fine here and goes unchecked.
    QFile::remove(file);
    // The optional lets the scope object exist in the creating cases only. It lives until the end
    // of the loop pass, so it covers the call to open() below.
    std::optional<db::CatalogCreation> making;
    if (c.creating) making.emplace();
    // Both routes end in a count of tbProva. In the named case the statement alone makes `own`
    // attach the other catalog; otherwise a second connection opens it directly.
    auto open = [&] {
      if (c.named) return scalar(*own, "SELECT COUNT(*) FROM ZTPROVA002.tbProva").toInt();
      auto other = Connection::create();
      other->Open(inst->connectionString(kOther));
      return scalar(*other, "SELECT COUNT(*) FROM tbProva").toInt();
    };
    if (c.creating) {
      EXPECT_EQ(open(), 0);  // made, with its tables
      // Qt reports the owner's rights twice, as Owner and as the current User, so both pairs are
      // listed. The exact comparison also rules out any right for group or others.
      EXPECT_EQ(QFile::permissions(file),
                QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    } else {
      const DbError e = failure([&] { open(); });
      EXPECT_EQ(e.kind(), DbErrorKind::NetworkFailure) << e.what();
      // An attached catalog is reported by its native path, a directly opened one by the path as
      // written in the connection string.
      EXPECT_TRUE(e.description().contains(c.named ? file : kOther)) << e.what();
      EXPECT_FALSE(QFileInfo::exists(file));
    }
    own->Close();  // the next case attaches afresh
    own->Open();
  }
}

TEST_F(DbConnectionPg, WrongPasswordIsALoginFailureWithoutThePassword) {
  const db::ConnectionInfo i = db::ConnectionInfo::parse(inst->connectionString(kMain));
  // The server names the user in its message; with a password equal to the user name the
  // description must still not show it.
  const QString wrong = i.user;
  // The text from toString() carries no password, so Open() takes it from Credentials under this
  // data source and user. Storing the wrong one there is what makes the login fail.
  db::Credentials::set(i.dataSource, i.user, wrong);
  auto c = Connection::create();
  const DbError e = failure([&] { c->Open(i.toString()); });
  EXPECT_EQ(e.kind(), DbErrorKind::LoginFailed) << e.what();
  EXPECT_EQ(e.number(), db::err::LoginFailed);
  // Since `wrong` equals the user name, this also requires the name the server quotes in its
  // message to be removed from the description, and from the entry in Errors() below.
  EXPECT_FALSE(e.description().contains(wrong)) << e.description().toStdString();
  EXPECT_FALSE(c->Errors().last().Description.contains(wrong));

  // The password given in the text goes to the credentials.
  const DbError e2 = failure([&] { c->Open(i.toString() + ";Password=nope" + wrong); });
  EXPECT_EQ(e2.kind(), DbErrorKind::LoginFailed);
  // The password was appended to the text given to Open(); the connection must not keep it in the
  // string it hands back, even though the login failed.
  EXPECT_FALSE(c->ConnectionString().contains("nope"));
}

// The server sessions of this installation's database.
int sessionsOf(Connection& c) {
  // The count is limited to client sessions of the current database, so server workers and other
  // databases stay out. It includes the session that runs the query, hence the extra one in the
  // expected numbers.
  return scalar(c,
                "SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                "AND backend_type = 'client backend'")
      .toInt();
}

// A connection with a session of its own, to watch and end the others.
Connection::Ptr ownSession(const TempInstallation& inst) {
  auto c = Connection::create();
  // Set before Open(), so that the connection never joins the thread's shared session. A watcher
  // on that session would disturb the counts and would be cut off when a test ends it.
  c->setOwnSession(true);
  c->Open(inst.connectionString(kMain));
  return c;
}

TEST_F(DbConnectionPg, ConnectionsOfAThreadShareOneServerSession) {
  auto a = inst->open(kMain);
  auto b = inst->open(kOther);
  auto pooled = Connection::pooled(inst->connectionString(kOther));
  // The two time-outs differ so that a setting left over from the other connection would show. The
  // 0 does not reach PostgreSQL as "no limit": it reads back as 2s below.
  a->Execute("SET LOCK_TIMEOUT 0");
  b->Execute("SET LOCK_TIMEOUT 500");
  a->Execute("INSERT INTO tbProva (CODICE, NOME) VALUES ('A', 'main')");
  b->Execute("INSERT INTO tbProva (CODICE, NOME) VALUES ('B1', 'other')");
  pooled->Execute("INSERT INTO tbProva (CODICE, NOME) VALUES ('B2', 'other')");
  auto watcher = ownSession(*inst);
  EXPECT_EQ(sessionsOf(*watcher), 2) << "one data session and the watcher's";

  // Each connection still has its own catalog and lock time-out on the shared session.
  EXPECT_EQ(scalar(*a, "SELECT count(*) FROM tbProva").toInt(), 1);
  // Two rows, B1 and B2: the pooled connection wrote to the same catalog as b, while the row of a
  // went to the other one.
  EXPECT_EQ(scalar(*b, "SELECT count(*) FROM tbProva").toInt(), 2);
  EXPECT_EQ(scalar(*a, "SELECT current_setting('lock_timeout')").toString(), "2s");
  EXPECT_EQ(scalar(*b, "SELECT current_setting('lock_timeout')").toString(), "500ms");
  // On PostgreSQL a catalog is a schema with a lower-case name, so switching connections on the
  // shared session also means switching the current schema.
  EXPECT_EQ(scalar(*a, "SELECT current_schema()").toString(), "ztprova");

  // A transaction has the session to itself: the others get a spare meanwhile, which sees
  // nothing of the transaction and is given back when it ends.
  a->BeginTrans();
  // The pending row goes into the catalog that b reads. If b were still on the session of a, it
  // would count 3 rows here; on its spare it sees the 2 committed ones.
  a->Execute("INSERT INTO ZTPROVA002.tbProva (CODICE, NOME) VALUES ('T', 'pending')");
  EXPECT_EQ(scalar(*b, "SELECT count(*) FROM tbProva").toInt(), 2);
  // Three sessions: the one in the transaction, the spare that serves b, and the watcher's own.
  EXPECT_EQ(sessionsOf(*watcher), 3);
  a->CommitTrans();
  EXPECT_EQ(scalar(*b, "SELECT count(*) FROM tbProva").toInt(), 3);
  // A session disappears from the server's list a little after it is closed, so the count is
  // polled for up to ten seconds instead of being read once.
  EXPECT_TRUE(QTest::qWaitFor([&] { return sessionsOf(*watcher) == 2; }, 10000));

  // The last connection that uses a session ends it.
  a->Close();
  b->Close();
  // Dropping the pointer leaves the connection open in the pool, where it still uses the session;
  // clearPool() is needed to close it.
  pooled.reset();
  Connection::clearPool();
  // The server lists a session until its backend has gone.
  EXPECT_TRUE(QTest::qWaitFor([&] { return sessionsOf(*watcher) == 1; }, 10000));
}

// A session holds a catalog's "in use" mark while a connection of it works in the catalog:
// the last one closed gives it back, while the session stays for the thread's other catalogs.
TEST_F(DbConnectionPg, TheLastConnectionOnACatalogGivesItsInUseMarkBack) {
  auto a = inst->open(kMain);
  auto b = inst->open(kOther);
  auto watcher = ownSession(*inst);
  // PostgreSQL shows a 64-bit advisory key as two halves, classid and objid. The query joins them
  // again: classid 1 and objid 5 give (1 << 32) | 5 = 4294967301. The watcher has kMain open
  // itself, so its own pid is left out, otherwise its mark would be counted too.
  const auto marked = [&](const QString& schema) {
    return scalar(*watcher,
                  "SELECT COUNT(*) FROM pg_locks WHERE locktype = 'advisory' AND mode = "
                  "'ShareLock' AND granted AND pid <> pg_backend_pid() AND database = (SELECT "
                  "oid FROM pg_database WHERE "
                  "datname = current_database()) AND ((CAST(classid AS bigint) << 32) | "
                  "CAST(objid AS bigint)) = CAST(? AS bigint)",
                  {platform::db::LockRegistry::catalogUseKey(schema)})
        .toInt();
  };
  EXPECT_EQ(marked("ztprova"), 1);
  EXPECT_EQ(marked("ztprova002"), 1);
  // A second connection on the same catalog and session must not add a second mark, and closing
  // the first must not take the mark away from it.
  auto again = inst->open(kMain);
  a->Close();
  EXPECT_EQ(marked("ztprova"), 1) << "another connection still works in it";
  again->Close();
  EXPECT_EQ(marked("ztprova"), 0);
  EXPECT_EQ(marked("ztprova002"), 1);
  // Giving back the mark of one catalog must leave the session usable: b still reads through it.
  EXPECT_EQ(scalar(*b, "SELECT count(*) FROM tbProva").toInt(), 0);
  // Opened again, the catalog is marked again.
  auto third = inst->open(kMain);
  EXPECT_EQ(marked("ztprova"), 1);
}

struct EndedSessionCase {
  const char* name;
  bool inTransaction;  // the session ends while the connection is in a transaction
};

TEST_F(DbConnectionPg, AnEndedSessionIsOpenedAgainAtItsNextUse) {
  const EndedSessionCase cases[] = {{"between statements", false}, {"inside a transaction", true}};
  // The watcher has a session of its own, so it survives when it ends the one used by c and can
  // serve both cases.
  auto watcher = ownSession(*inst);
  for (const EndedSessionCase& k : cases) {
    SCOPED_TRACE(k.name);
    auto c = inst->open(kMain);
    // Starting empty makes the later count of 0 meaningful: in the second case it shows that the
    // pending row went with the session.
    c->Execute("DELETE FROM tbProva");
    c->Execute("SET LOCK_TIMEOUT 0");
    bool rolledBack = false;
    if (k.inTransaction) {
      c->BeginTrans();
      // The callback receives whether the transaction was committed. The flag becomes true only if
      // the connection reports the end of the transaction, here one that nobody ended by a call.
      c->onTransactionEnd([&](bool committed) { rolledBack = !committed; });
      c->Execute("INSERT INTO tbProva (CODICE, NOME) VALUES ('T', 'pending')");
    }
    const qlonglong pid = scalar(*c, "SELECT pg_backend_pid()").toLongLong();
    // The second form waits until the backend is gone.
    ASSERT_TRUE(scalar(*watcher, "SELECT pg_terminate_backend(?, 5000)", {pid}).toBool());

    // Inside a transaction the first use has to fail: reopening silently would lose the pending
    // insert and run the following statements outside any transaction. Between statements nothing
    // is lost, so that case goes straight on to the reopened session.
    if (k.inTransaction) {
      const DbError e = failure([&] { c->Execute("SELECT 1"); });
      EXPECT_EQ(e.number(), db::err::NetworkFailure) << e.what();
      EXPECT_EQ(c->transactionLevel(), 0);
      EXPECT_TRUE(rolledBack);
    }
    // The connection is open as before, on a new session with its own settings.
    EXPECT_EQ(c->State(), db::adStateOpen);
    EXPECT_EQ(scalar(*c, "SELECT count(*) FROM tbProva").toInt(), 0);
    // A different backend pid proves that the session is new. The 2s that follows shows that the
    // lock time-out was applied again, since a new session would start with the server's default.
    EXPECT_NE(scalar(*c, "SELECT pg_backend_pid()").toLongLong(), pid);
    EXPECT_EQ(scalar(*c, "SELECT current_setting('lock_timeout')").toString(), "2s");
  }
}

TEST_F(DbConnectionPg, ARecordsetSavesAgainAfterItsSessionEnded) {
  auto c = inst->open(kMain);
  c->Execute("INSERT INTO tbProva (CODICE, NOME) VALUES ('A', 'Rossi')");
  auto rs = db::Recordset::create();
  // A keyset cursor with optimistic locking gives a recordset that can be edited: Update() writes
  // the changed field back with a statement of its own.
  rs->Open("SELECT * FROM tbProva", c, db::adOpenKeyset, db::adLockOptimistic);
  rs->field("NOME").setValue("Bianchi");
  rs->Update();  // the statement is prepared on the first session
  auto watcher = ownSession(*inst);
  const qlonglong pid = scalar(*c, "SELECT pg_backend_pid()").toLongLong();
  ASSERT_TRUE(scalar(*watcher, "SELECT pg_terminate_backend(?, 5000)", {pid}).toBool());

  // Prepared statements die with their server session. The same edit after the session ended must
  // therefore prepare its statement again and not use the old one.
  rs->field("NOME").setValue("Verdi");
  rs->Update();
  // Read through the watcher's separate session, so the value is what was really stored and not
  // what the recordset still holds.
  EXPECT_EQ(scalar(*watcher, "SELECT NOME FROM tbProva WHERE CODICE = 'A'").toString(), "Verdi");
}

struct BadStatement {
  const char* sql;
  DbErrorKind kind;
  int number;
};

TEST_P(DbConnection, StatementErrorsCarryTheDesignedNumbers) {
  auto c = inst->open(kMain);
  // The row that the two duplicate-key cases collide with, once in the same case and once in lower
  // case.
  c->Execute("INSERT INTO tbProva (CODICE, NOME) VALUES ('ABC', 'Rossi')");
  const BadStatement cases[] = {
      {"SELEC 1", DbErrorKind::CommandError, db::err::CommandError},
      {"SELECT NOPE FROM tbProva", DbErrorKind::CommandError, db::err::CommandError},
      {"SELECT * FROM tbMancante", DbErrorKind::CommandError, db::err::CommandError},
      {"INSERT INTO tbProva (CODICE) VALUES ('ABC')", DbErrorKind::Integrity, db::err::Integrity},
      // Keys compare without case as well.
      {"INSERT INTO tbProva (CODICE) VALUES ('abc')", DbErrorKind::Integrity, db::err::Integrity},
      {"INSERT INTO tbProva (NOME) VALUES ('no key')", DbErrorKind::Integrity, db::err::Integrity},
  };
  for (const auto& bad : cases) {
    // Emptied for each statement, so that the size of 1 below means exactly one entry per failure
    // and first() is the entry of this one.
    c->Errors().clear();
    const DbError e = failure([&] { c->Execute(bad.sql); });
    EXPECT_EQ(e.kind(), bad.kind) << bad.sql << ": " << e.what();
    EXPECT_EQ(e.number(), bad.number) << bad.sql;
    ASSERT_EQ(c->Errors().size(), 1) << bad.sql;
    EXPECT_EQ(c->Errors().first().Number, bad.number);
    EXPECT_EQ(c->Errors().first().Source, pg() ? "QPSQL" : "QSQLITE");
    EXPECT_FALSE(c->Errors().first().Description.isEmpty());
    // The backends identify an error differently: PostgreSQL by a five-character SQLSTATE, SQLite
    // by a nonzero result code.
    if (pg())
      EXPECT_EQ(c->Errors().first().SQLState.size(), 5) << bad.sql;
    else
      EXPECT_NE(c->Errors().first().NativeError, 0) << bad.sql;
    // A statement that fails must not cost the connection; the next case runs on the same one.
    EXPECT_TRUE(c->isOpen()) << bad.sql;
  }
}

TEST_P(DbConnection, ZdateOrdersAndChecksDateTexts) {
  auto c = inst->open(kMain);
  // As day, month, year these are 31 December 2024, 1 January 2024 and 15 June 1950; 999999 is no
  // date. Sorted as plain text the order would be B, C, A; as dates it must be C, B, A, with E
  // left out because ZDATE gives NULL.
  const char* rows[][2] = {{"A", "311224"}, {"B", "010124"}, {"C", "150650"}, {"E", "999999"}};
  for (const auto& r : rows)
    c->Execute("INSERT INTO tbProva (CODICE, D) VALUES (?, ?)", {r[0], r[1]});
  QSqlQuery q = c->exec(
      "SELECT CODICE FROM tbProva WHERE ZDATE(D, 'dmy') IS NOT NULL ORDER BY ZDATE(D, 'dmy')");
  QStringList order;
  while (q.next()) order << q.value(0).toString();
  EXPECT_EQ(order, QStringList({"C", "B", "A"}));
  // ZDATE yields ISO text, which sorts like the date, so it can be compared with a literal. Only
  // A, 2024-12-31, lies after 30 June; the NULL of row E drops out.
  EXPECT_EQ(scalar(*c, "SELECT COUNT(*) FROM tbProva WHERE ZDATE(D, 'dmy') > '2024-06-30'").toInt(),
            1);

  // Among these, 123124 is 31 December as mdy but has a month 31 as dmy, 310224 is a 31 February,
  // and the years 50 and 49 are neighbours among the two-digit ones. The order may be a number as
  // well as a text.
  struct {
    const char* text;
    QVariant order;
  } cases[] = {{"999999", "dmy"}, {"311224", "dmy"},   {"123124", "mdy"}, {"123124", 101},
               {"123124", "dmy"}, {"01012050", "dmy"}, {"010150", "dmy"}, {"010149", "dmy"},
               {"310224", "dmy"}, {"", "dmy"}};
  for (const auto& k : cases) {
    const QString st = "SELECT ZDATE(" + db::sql::quote(QString::fromLatin1(k.text)) + ", " +
                       db::sql::quote(k.order) + ")";
    const QVariant v = scalar(*c, st);
    // The expected value comes from the C++ function, so the test holds the SQL function of each
    // backend to the same rules. A change to one has to be made in the other.
    const QString expected = db::sql::zdateIso(QString::fromLatin1(k.text), k.order);
    if (expected.isNull())
      EXPECT_TRUE(v.isNull()) << st.toStdString() << " gave " << v.toString().toStdString();
    else
      EXPECT_EQ(v.toString(), expected) << st.toStdString();
  }
  EXPECT_TRUE(scalar(*c, "SELECT ZDATE(NULL, 'dmy')").isNull());
  EXPECT_EQ(scalar(*c, "SELECT ZDATE('999999', 'dmy') IS NULL").toInt(), 1);
}

TEST_P(DbConnection, TextComparesWithoutCase) {
  auto c = inst->open(kMain);
  c->Execute("INSERT INTO tbProva (CODICE, NOME) VALUES ('ABC', 'Rossi Mario')");
  EXPECT_EQ(scalar(*c, "SELECT COUNT(*) FROM tbProva WHERE CODICE = 'abc'").toInt(), 1);
  // Bound values have to follow the same rule as literals, and so does LIKE, which in plain
  // PostgreSQL distinguishes case.
  EXPECT_EQ(scalar(*c, "SELECT COUNT(*) FROM tbProva WHERE CODICE = ?", {"aBc"}).toInt(), 1);
  EXPECT_EQ(scalar(*c, "SELECT COUNT(*) FROM tbProva WHERE NOME LIKE 'ROSSI%'").toInt(), 1);
  EXPECT_EQ(scalar(*c, "SELECT COUNT(*) FROM tbProva WHERE NOME LIKE ?", {"%mario"}).toInt(), 1);
  // Stored as given.
  EXPECT_EQ(scalar(*c, "SELECT NOME FROM tbProva WHERE CODICE = 'abc'").toString(), "Rossi Mario");
}

TEST_P(DbConnection, ApostropheRoundTrips) {
  auto c = inst->open(kMain);
  c->Execute("INSERT INTO tbProva (CODICE, NOME) VALUES (?, ?)", {"P1", "D'ANGELO"});
  // The doubled apostrophes belong to the text itself. quote() has to double each one again, so
  // that the stored value still has the pairs; the lookup with a bound value further down confirms
  // it.
  c->Execute("INSERT INTO tbProva (CODICE, NOME) VALUES ('P2', " +
             db::sql::quote(QStringLiteral("L'ARTE ''NUOVA''")) + ")");
  EXPECT_EQ(scalar(*c, "SELECT NOME FROM tbProva WHERE CODICE = 'P1'").toString(), "D'ANGELO");
  // Quoting and comparison without case together: the lower-case text must find D'ANGELO.
  EXPECT_EQ(scalar(*c, "SELECT CODICE FROM tbProva WHERE NOME = " +
                           db::sql::quote(QStringLiteral("d'angelo")))
                .toString(),
            "P1");
  EXPECT_EQ(
      scalar(*c, "SELECT CODICE FROM tbProva WHERE NOME = ?", {"L'ARTE ''NUOVA''"}).toString(),
      "P2");
  // A "?" inside a literal is text, not a parameter.
  EXPECT_EQ(scalar(*c, "SELECT COUNT(*) FROM tbProva WHERE NOME <> 'why?' AND CODICE = ?", {"P1"})
                .toInt(),
            1);
}

TEST_P(DbConnection, OtherCatalogsAreReachedByName) {
  auto own = inst->open(kMain);
  own->Execute("INSERT INTO tbProva (CODICE, NOME) VALUES ('M1', 'main')");
  inst->companyPath("002");
  auto c = inst->open(kOther);
  ASSERT_EQ(c->DefaultDatabase(), "ZTPROVA002");
  c->Execute("INSERT INTO tbProva (CODICE, NOME) VALUES ('O1', 'other')");

  // The row M1 exists only in the first catalog, so finding it proves that the qualified name was
  // followed and not read as the connection's own table.
  EXPECT_EQ(scalar(*c, "SELECT NOME FROM ZTPROVA.tbProva WHERE CODICE = 'M1'").toString(), "main");
  EXPECT_EQ(
      scalar(*c, "SELECT COUNT(*) FROM tbProva A, ztprova.tbProva B WHERE B.CODICE = 'M1'").toInt(),
      1);
  // The connection's own catalog may be named too.
  EXPECT_EQ(scalar(*c, "SELECT NOME FROM ZTPROVA002.tbProva WHERE CODICE = 'O1'").toString(),
            "other");
  // A name inside a literal or a table alias is not a catalog.
  EXPECT_EQ(scalar(*c, "SELECT COUNT(*) FROM tbProva T WHERE T.NOME <> 'ZTPROVA003.x'").toInt(), 1);
  // The alias has the name of a real catalog. Taking it for the catalog would break the statement
  // or read "main"; the answer must be "other", from the connection's own table.
  EXPECT_EQ(scalar(*c, "SELECT ZTPROVA.NOME FROM tbProva AS ZTPROVA").toString(), "other");
  EXPECT_EQ(scalar(*c, "SELECT ZTPROVA002.NOME FROM tbProva ZTPROVA002").toString(), "other");
  // Just one entry: the lower-case spelling did not attach the catalog twice, the connection's own
  // catalog is not listed, and ZTPROVA003 inside the literal was ignored.
  EXPECT_EQ(c->attachedCatalogs(), QStringList{"ZTPROVA"});

  // A catalog not opened before gets its tables when first named.
  inst->companyPath("003");
  EXPECT_EQ(scalar(*c, "SELECT COUNT(*) FROM ZTPROVA003.tbProva").toInt(), 0);

  // One transaction spans the catalogs.
  c->BeginTrans();
  c->Execute("INSERT INTO tbProva (CODICE) VALUES ('T1')");
  c->Execute("INSERT INTO ZTPROVA.tbProva (CODICE) VALUES ('T1')");
  c->RollbackTrans();
  // T1 was written to both catalogs, so both are checked after the rollback; `own` looks at the
  // first one from a separate connection.
  EXPECT_EQ(scalar(*own, "SELECT COUNT(*) FROM tbProva WHERE CODICE = 'T1'").toInt(), 0);
  EXPECT_EQ(scalar(*c, "SELECT COUNT(*) FROM tbProva WHERE CODICE = 'T1'").toInt(), 0);
  c->BeginTrans();
  c->Execute("INSERT INTO tbProva (CODICE) VALUES ('T2')");
  c->Execute("INSERT INTO ZTPROVA.tbProva (CODICE) VALUES ('T2')");
  c->CommitTrans();
  EXPECT_EQ(scalar(*own, "SELECT COUNT(*) FROM tbProva WHERE CODICE = 'T2'").toInt(), 1);
  EXPECT_EQ(scalar(*c, "SELECT COUNT(*) FROM tbProva WHERE CODICE = 'T2'").toInt(), 1);
}

TEST_P(DbConnection, TransactionsCommitAndRollBack) {
  auto c = inst->open(kMain);
  EXPECT_EQ(c->transactionLevel(), 0);
  c->BeginTrans();
  EXPECT_EQ(c->transactionLevel(), 1);
  // Transactions do not nest. The refused call must leave the running one intact, as the insert
  // and rollback after it rely on it.
  EXPECT_EQ(failure([&] { c->BeginTrans(); }).kind(), DbErrorKind::CommandError);
  c->Execute("INSERT INTO tbProva (CODICE) VALUES ('R1')");
  c->RollbackTrans();
  EXPECT_EQ(c->transactionLevel(), 0);
  EXPECT_EQ(scalar(*c, "SELECT COUNT(*) FROM tbProva").toInt(), 0);
  c->BeginTrans();
  c->Execute("INSERT INTO tbProva (CODICE) VALUES ('C1')");
  c->CommitTrans();
  EXPECT_EQ(failure([&] { c->CommitTrans(); }).kind(), DbErrorKind::CommandError);
  auto other = inst->open(kMain);
  EXPECT_EQ(scalar(*other, "SELECT COUNT(*) FROM tbProva").toInt(), 1);
  // Counts of changed rows; statements that change none give 0.
  EXPECT_EQ(c->Execute("INSERT INTO tbProva (CODICE) VALUES ('C2'), ('C3')"), 2);
  // Three rows: C1 from the committed transaction and the two just inserted.
  EXPECT_EQ(c->Execute("UPDATE tbProva SET NOME = ?", {"x"}), 3);
  // The count is of changed rows, not of rows found: the SELECT matches three and still gives 0.
  EXPECT_EQ(c->Execute("SELECT * FROM tbProva"), 0);
  EXPECT_EQ(c->Execute("CREATE INDEX ix_prova_nome ON tbProva (NOME)"), 0);
  EXPECT_EQ(c->Execute("DELETE FROM tbProva WHERE CODICE = 'none'"), 0);
  // RETURNING makes the DELETE produce rows like a query, yet the result must still be the number
  // deleted, C2 and C3.
  EXPECT_EQ(c->Execute("DELETE FROM tbProva WHERE CODICE <> 'C1' RETURNING CODICE"), 2);
}

TEST_P(DbConnection, RowsStayReadableWhileTheLoopWrites) {
  auto c = inst->open(kMain);
  for (int i = 1; i <= 5; ++i)
    c->Execute("INSERT INTO tbProva (CODICE, IMPORTO) VALUES (?, ?)", {QString("R%1").arg(i), i});
  // The result stays open while the loop below writes to the same table on the same connection.
  // The updates must neither end the reading nor repeat or skip a row.
  QSqlQuery q = c->exec("SELECT CODICE FROM tbProva ORDER BY CODICE");
  QStringList seen;
  while (q.next()) {
    seen << q.value(0).toString();
    c->Execute("UPDATE tbProva SET NOME = 'visto' WHERE CODICE = ?", {seen.last()});
  }
  EXPECT_EQ(seen, QStringList({"R1", "R2", "R3", "R4", "R5"}));
  EXPECT_EQ(scalar(*c, "SELECT COUNT(*) FROM tbProva WHERE NOME = 'visto'").toInt(), 5);
}

TEST_P(DbConnection, LockTimeoutSetupIsCountedAndApplied) {
  auto c = inst->open(kMain);
  EXPECT_EQ(c->lockTimeoutSetups(), 0);
  c->Execute("SET LOCK_TIMEOUT 0");
  EXPECT_EQ(c->lockTimeoutSetups(), 1);
  if (pg())
    EXPECT_EQ(scalar(*c, "SHOW lock_timeout").toString(), "2s");
  else
    EXPECT_EQ(scalar(*c, "PRAGMA busy_timeout").toInt(), 2000);
  // Spaces in front, lower case and a closing semicolon are all accepted as the same set-up
  // statement, so the counter goes to 2 and 1500 ms replaces the earlier 2 s.
  c->Execute("  set lock_timeout 1500 ;");
  EXPECT_EQ(c->lockTimeoutSetups(), 2);
  if (pg())
    EXPECT_EQ(scalar(*c, "SHOW lock_timeout").toString(), "1500ms");
  else
    EXPECT_EQ(scalar(*c, "PRAGMA busy_timeout").toInt(), 1500);
  // Only the exact statement is the set-up.
  EXPECT_THROW(c->Execute("SET LOCK_TIMEOUT 0, 1"), DbError);
  // A statement that only resembles the set-up goes to the server, fails there and is not counted.
  EXPECT_EQ(c->lockTimeoutSetups(), 2);
}

TEST_P(DbConnection, RowHeldByAnotherConnectionFailsAfterTheLockTimeout) {
  auto holder = inst->open(kMain);
  holder->Execute("INSERT INTO tbProva (CODICE, NOME) VALUES ('L1', 'x')");
  auto c = inst->open(kMain);
  c->Execute("SET LOCK_TIMEOUT 100");
  // The open transaction keeps the row locked on PostgreSQL and the file's write lock on SQLite.
  // On PostgreSQL it also puts the two connections on different sessions, without which they could
  // not block each other.
  holder->BeginTrans();
  holder->Execute("UPDATE tbProva SET NOME = 'y' WHERE CODICE = 'L1'");
  const DbError e =
      failure([&] { c->Execute("UPDATE tbProva SET NOME = 'z' WHERE CODICE = 'L1'"); });
  // The same wait ends in different errors: PostgreSQL reports SQLSTATE 55P03, lock not available,
  // which becomes a LockConflict, while a busy SQLite file becomes a Timeout.
  if (pg()) {
    EXPECT_EQ(e.kind(), DbErrorKind::LockConflict) << e.what();
    EXPECT_EQ(e.nativeError(), db::err::LockConflictNative);
    EXPECT_EQ(e.sqlState(), "55P03");
  } else {
    EXPECT_EQ(e.kind(), DbErrorKind::Timeout) << e.what();
    EXPECT_EQ(e.number(), db::err::Timeout);
  }
  holder->CommitTrans();
  // Once the holder has committed, the same statement goes through, so the failed attempt left the
  // connection usable.
  EXPECT_EQ(c->Execute("UPDATE tbProva SET NOME = 'z' WHERE CODICE = 'L1'"), 1);
}

// Another connection, in a thread of its own, reading an SQLite file: from its start until
// it lets go it holds the file's read lock (a read inside an open transaction). It lets go
// after `holdMs`, or when told to with a negative `holdMs`.
class FileReader {
 public:
  FileReader(const QString& file, int holdMs)
      : thread_([this, file, holdMs] { run(file, holdMs); }) {
    // The constructor returns only when the thread reports the lock as held, or has ended, so a
    // test can start its commit right away without sleeping first.
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return holding_ || done_; });
  }
  ~FileReader() {
    letGo();
    thread_.join();
  }
  bool holding() {
    std::lock_guard lock(mutex_);
    return holding_;
  }
  // Returns only after the thread has closed its database, so the file is free for the caller. A
  // second call, as from the destructor, comes straight back because done_ stays true.
  void letGo() {
    {
      std::lock_guard lock(mutex_);
      letGo_ = true;
    }
    changed_.notify_all();
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return done_; });
  }

 private:
  // Qt allows a database connection to be used only in the thread that made it, so the whole life
  // of this one, from addDatabase to removeDatabase, is in here.
  void run(const QString& file, int holdMs) {
    const QString name = QStringLiteral("zumel_test_reader");
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
      db.setDatabaseName(file);
      QSqlQuery q(db);
      // BEGIN alone takes no lock in SQLite; the first read does. The SELECT is stepped once and
      // left unfinished inside the transaction, so the shared lock stays.
      const bool reading = db.open() && q.exec(QStringLiteral("BEGIN")) &&
                           q.exec(QStringLiteral("SELECT COUNT(*) FROM tbProva")) && q.next();
      {
        std::unique_lock lock(mutex_);
        holding_ = reading;
        changed_.notify_all();
        // Both waits release the mutex while they sleep, which lets holding() and letGo() in. The
        // condition is tested on every wake-up, so a spurious one does not end the hold early.
        if (holdMs < 0)
          changed_.wait(lock, [this] { return letGo_; });
        else
          changed_.wait_for(lock, std::chrono::milliseconds(holdMs), [this] { return letGo_; });
        holding_ = false;  // said before the lock goes, so a writer that got through sees it
      }
      // The SELECT is ended before COMMIT, because a statement still being read would keep the
      // shared lock.
      q.finish();
      q.exec(QStringLiteral("COMMIT"));
      db.close();
    }
    // Outside the inner block, because Qt wants every QSqlDatabase and QSqlQuery of a connection
    // destroyed before its name is removed.
    QSqlDatabase::removeDatabase(name);
    std::lock_guard lock(mutex_);
    done_ = true;
    changed_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  bool holding_ = false;
  bool letGo_ = false;
  bool done_ = false;
  // Declared last on purpose: members are initialised in this order, and the thread uses the
  // mutex, the condition and the flags as soon as it starts.
  std::thread thread_;
};

struct BusyCommitCase {
  const char* name;
  int commandTimeout;  // seconds: how long the commit may wait for readers
  int holdMs;          // how long the reader holds the file (-1: until the commit gave up)
  bool committed;
};

// A write's commit waits while others read the file, longer than one statement's busy
// bound, up to the command time-out; past it the time-out is reported, and nothing of the
// transaction reaches the file.
TEST_F(DbConnectionSqlite, CommitWaitsForReadersUpToTheCommandTimeout) {
  const std::vector<BusyCommitCase> cases = {
      {"the reader lets go within the time-out", 10, 600, true},
      {"the reader holds past the time-out", 1, -1, false},
  };
  const QString file = platform::fs::nativePath(kMain);
  // Opening once makes the file and its table, which the reader's SELECT needs.
  inst->open(kMain)->Close();
  for (const BusyCommitCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto w = inst->open(kMain);
    w->setCommandTimeout(c.commandTimeout);
    w->Execute("SET LOCK_TIMEOUT 100");  // one try at the commit waits 100 ms
    w->BeginTrans();
    w->Execute("INSERT INTO tbProva (CODICE) VALUES (?)", {QString::fromLatin1(c.name)});
    // Started after the INSERT: SQLite lets others read while a writer has changes pending, and
    // only the commit needs the file to itself. With tries of 100 ms and a hold of 600 ms, the
    // commit has to try several times before it gets through.
    FileReader reader(file, c.holdMs);
    ASSERT_TRUE(reader.holding());
    QElapsedTimer waited;
    waited.start();
    if (c.committed) {
      EXPECT_NO_THROW(w->CommitTrans());
      EXPECT_FALSE(reader.holding());  // it went through once the reader had let go
      EXPECT_EQ(w->transactionLevel(), 0);
    } else {
      const DbError e = failure([&] { w->CommitTrans(); });
      EXPECT_EQ(e.kind(), DbErrorKind::Timeout) << e.what();
      EXPECT_EQ(e.number(), db::err::Timeout);
      // The commit may not give up early: with a time-out of 1 s at least 1000 ms must have
      // passed, far more than the 100 ms of one try.
      EXPECT_GE(waited.elapsed(), c.commandTimeout * 1000);
      EXPECT_EQ(w->transactionLevel(), 1);  // for the caller to roll back
      w->RollbackTrans();
      reader.letGo();
    }
    // A fresh connection sees only what reached the file: one row after the commit, none after the
    // time-out and rollback.
    auto other = inst->open(kMain);
    EXPECT_EQ(scalar(*other, "SELECT COUNT(*) FROM tbProva WHERE CODICE = ?",
                     {QString::fromLatin1(c.name)})
                  .toInt(),
              c.committed ? 1 : 0);
  }
}

TEST_F(DbConnectionPg, LongStatementStopsAtTheCommandTimeout) {
  auto c = inst->open(kMain);
  c->setCommandTimeout(1);
  // The sleep of 3 s outlasts the limit of 1 s, so the statement has to be stopped while it runs,
  // and the connection must survive that.
  const DbError e = failure([&] { c->Execute("SELECT pg_sleep(3)"); });
  EXPECT_EQ(e.kind(), DbErrorKind::Timeout) << e.what();
  EXPECT_EQ(e.number(), db::err::Timeout);
  EXPECT_TRUE(c->isOpen());
}

TEST_P(DbConnection, PoolReusesOnlyFreeOpenConnections) {
  const QString cs = inst->connectionString(kMain);
  auto a = Connection::pooled(cs);
  // Kept only to compare addresses. The pool keeps the connection alive after a.reset(), so the
  // same address coming back means the same object.
  Connection* first = a.get();
  a.reset();
  auto b = Connection::pooled(cs);
  EXPECT_EQ(b.get(), first) << "a free connection is reused";
  auto c = Connection::pooled(cs);
  EXPECT_NE(c.get(), b.get()) << "a held connection is not handed out twice";

  b->BeginTrans();
  Connection* inTransaction = b.get();
  // Let go with its transaction still open. Handing it out again would put the next user's
  // statements into a transaction they know nothing of.
  b.reset();
  auto d = Connection::pooled(cs);
  EXPECT_NE(d.get(), inTransaction) << "a connection in a transaction is not reused";

  // A weak pointer watches the object without keeping it alive, so it expires only when the pool
  // has dropped its own reference as well.
  std::weak_ptr<Connection> closed = d;
  d->Close();
  d.reset();
  auto e = Connection::pooled(cs);
  EXPECT_TRUE(closed.expired()) << "a closed connection leaves the pool";
  EXPECT_TRUE(e->isOpen());

  // clearPool() also closes connections that are still held: both e and c are in use here and must
  // be closed afterwards.
  Connection::clearPool();
  EXPECT_FALSE(e->isOpen());
  EXPECT_FALSE(c->isOpen());
}

TEST_P(DbConnection, CommandGivesRowsOrACount) {
  auto c = inst->open(kMain);
  db::Command ins(c, "INSERT INTO tbProva (CODICE, NOME) VALUES (?, ?)");
  ins.appendParameter("A");
  ins.appendParameter("uno");
  long n = 0;
  // A statement without rows gives a null recordset and reports its count through the argument;
  // one with rows gives an open recordset, as the SELECT below shows.
  EXPECT_EQ(ins.Execute(&n), nullptr);
  EXPECT_EQ(n, 1);

  db::Command sel(c, "SELECT CODICE, NOME FROM tbProva WHERE CODICE = ?");
  sel.appendParameter("a");
  db::Recordset::Ptr rs = sel.Execute(&n);
  ASSERT_NE(rs, nullptr);
  EXPECT_TRUE(rs->isOpen());
  ASSERT_FALSE(rs->eof());
  EXPECT_EQ(rs->field("NOME").toString(), "uno");

  db::Command upd;
  // A command can also be given a connection string in place of an open connection. The update
  // must then be visible through c, so it was committed without a transaction being opened by the
  // caller.
  upd.setActiveConnection(inst->connectionString(kMain));
  upd.setCommandText("UPDATE tbProva SET NOME = 'due'");
  EXPECT_EQ(upd.Execute(&n), nullptr);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(scalar(*c, "SELECT NOME FROM tbProva").toString(), "due");
}

// Creates the runs of the TEST_P cases for the backends; without an instantiation GoogleTest would
// run none of them.
ZUMEL_BOTH_BACKENDS(DbConnection);

}  // namespace
