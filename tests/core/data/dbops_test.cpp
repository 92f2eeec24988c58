// The database operations on both backends: attach, shrink with identity reseeds, drop,
// copy by backup and restore, exclusive use between two workstations, table locks and the
// repair of read-only or damaged catalogs.

#include "core/data/dbops.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/text/dizion.h"
#include "platform/db/locks.h"
#include "platform/db/ops.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/fs/fs.h"
#include "tests/support/catalog_rows.h"
#include "tests/support/core_fixture.h"
#include "tests/support/waits.h"

namespace coretest {
namespace {

namespace db = platform::db;
namespace ops = platform::db::ops;

// Two tables with identity keys beside the customers.
void declareIdentityTables() {
  namespace schema = platform::db::schema;
  for (const char* name : {"tbOpsA", "tbOpsB"}) {
    schema::TableDef t;
    t.family = QStringLiteral("CLIENTI");
    t.name = QString::fromLatin1(name);
    t.columns = {{QStringLiteral("ID"), schema::ColType::Identity},
                 {QStringLiteral("NOME"), schema::ColType::Text, 20}};
    t.key = {QStringLiteral("ID")};
    schema::declare(t);
  }
}

class DbOpsTest : public CoreDbTest {
 protected:
  void SetUp() override {
    CoreDbTest::SetUp();
    ZUMEL_SKIP_WITHOUT_BACKEND(GetParam());
    declareIdentityTables();
    customers({{1, "ROSSI", "MILANO"}, {2, "BIANCHI", "ROMA"}, {3, "VERDI", "TORINO"}});
    core::Session& s = core::session();
    db::Connection::Ptr cn;
    db::Recordset::Ptr none;
    ASSERT_EQ(core::ApriDBAdo(nullptr, nullptr, s.PathAltro + "DIZIONARI.mdf", QString(), cn, none),
              0);
    for (int n : {136, 141, 227, 581, 751, 9844})
      cn->Execute("INSERT INTO tbMessage (NUMERO, STRINGA1, STRINGA2) VALUES (?, ?, ?)",
                  {n, QString("M" + QString::number(n)), QString("E" + QString::number(n))});
    s.CnDizion = cn;
    s.DizionAperto = true;
    s.ColLingua = QStringLiteral("1");
    s.CnDitte = workstation("ADMIN", "WS01", s.PathAltro + "DITTE.mdf");
  }
  void TearDown() override {
    if (otherProcess.state() != QProcess::NotRunning) {
      otherProcess.kill();
      otherProcess.waitForFinished();
    }
    core::session().CnDitte.reset();
    core::closeLockRegistries();
    CoreDbTest::TearDown();
  }

  // The connection string of a workstation on a catalog ("Zumel/<user>@<host>").
  QString connectionFor(const QString& user, const QString& host,
                        const QString& path = clientiPath()) const {
    db::ConnectionInfo info = db::ConnectionInfo::parse(inst->connectionString(path));
    info.applicationName = "Zumel/" + user + "@" + host;
    return info.toString();
  }
  // A workstation's own connection to a catalog.
  db::Connection::Ptr workstation(const QString& user, const QString& host,
                                  const QString& path = clientiPath()) const {
    auto cn = db::Connection::create();
    cn->Open(connectionFor(user, host, path));
    return cn;
  }
  // Another program on CLIENTI in a process of its own: it keeps its connection open and a
  // record locked (so the installation knows it runs) until told "QUIT".
  bool startOtherProcess(const QString& host) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    otherProcess.setProcessEnvironment(env);
    otherProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    otherProcess.start(QStringLiteral(ZUMEL_LOCK_HOLDER),
                       {inst->rootDir(), connectionFor("PIETRO", host),
                        "SELECT * FROM tbClienti WHERE CODICE = 1", "NOMINATIVO"});
    while (!otherProcess.canReadLine())
      if (!otherProcess.waitForReadyRead(testsupport::kChildRunWaitMs)) return false;
    return otherProcess.readLine().startsWith("LOCKED ");
  }
  bool endOtherProcess() {
    otherProcess.write("QUIT\n");
    otherProcess.closeWriteChannel();
    return otherProcess.waitForFinished(testsupport::kChildRunWaitMs) &&
           otherProcess.exitCode() == 0;
  }
  QProcess otherProcess;
  static QString company(const QString& code) { return "C:\\VADIZA\\DITTE\\DITTA" + code + "\\"; }
  bool exists(const QString& catalog) const {
    return ops::exists(*core::dbopsdetail::installationConnection(), catalog);
  }
  QStringList names(const QString& catalog) const {
    auto cn = inst->open(core::catalogFilePath(catalog));
    QSqlQuery q = cn->exec("SELECT NOMINATIVO FROM tbClienti ORDER BY CODICE");
    QStringList out;
    while (q.next()) out << q.value(0).toString();
    return out;
  }
  // Company 002's CLIENTI catalog holding one row, NERI.
  void companyWithNeri() {
    platform::fs::makePath(company("002"));
    auto cn = inst->open(company("002") + "CLIENTI.mdf");
    cn->Execute("INSERT INTO tbClienti (CODICE, NOMINATIVO) VALUES (9, 'NERI')");
  }
  // Rows of company 002's CLIENTI, read through the connection pool as the program's
  // recordsets read them.
  qint64 pooledCount() const {
    auto rs = db::Recordset::create();
    rs->Open("SELECT COUNT(*) AS N FROM tbClienti",
             inst->connectionString(company("002") + "CLIENTI.mdf"));
    const qint64 n = rs->field(0).Value().toLongLong();
    rs->Close();
    return n;
  }
  // Spoils the source's backup at the first yield after it was written, so that the
  // restore of a copy fails.
  static void spoilBackupOf(const QString& catalog) {
    const QString bak = core::dbopsdetail::backupFile(catalog);
    QTimer::singleShot(0, [bak] {
      QFile f(bak);
      if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(QByteArray(4096, 'x'));
    });
  }
  // An index of CLIENTI that disagrees with its table. SQLite: the index's declaration names
  // another column. PostgreSQL: a key changed in the file of a freshly built index, which the
  // server wrote straight to its file past its buffers, so the changed page is what it reads.
  void damageAnIndex() const {
    auto cn = inst->open(clientiPath());
    if (GetParam() == Backend::PostgreSQL) {
      cn->Execute("CREATE INDEX ix_ops_name ON tbClienti (NOMINATIVO)");
      ASSERT_TRUE(overwriteOnServer(*cn, "ix_ops_name", "VERDI", "AAAAA"));
      return;
    }
    cn->Execute("CREATE INDEX ix_ops_city ON tbClienti (CITTA)");
    cn->Execute("PRAGMA writable_schema = ON");
    cn->Execute(
        "UPDATE sqlite_master SET sql = 'CREATE INDEX ix_ops_city ON tbClienti (NOMINATIVO)'"
        " WHERE name = 'ix_ops_city'");
    cn->Execute("PRAGMA writable_schema = OFF");
  }
  // PostgreSQL: overwrites, in the test cluster's data file of a relation, the first `from`
  // (or, with `from` empty, the bytes at `offset`) with `to`.
  static bool overwriteOnServer(db::Connection& cn, const QString& relation, const QByteArray& from,
                                const QByteArray& to, qint64 offset = 0) {
    const QString path =
        testsupport::scalar(cn, "SELECT pg_relation_filepath(to_regclass(?))", {relation})
            .toString();
    QFile f(qEnvironmentVariable("ZUMEL_TEST_PG_DATA") + "/" + path);
    if (path.isEmpty() || !f.open(QIODevice::ReadWrite)) return false;
    const qint64 at = from.isEmpty() ? offset : f.readAll().indexOf(from);
    return at >= 0 && f.seek(at) && f.write(to) == to.size() && f.flush();
  }
  // The key the next row of an identity table gets.
  qint64 nextId(const QString& table) const {
    auto cn = inst->open(clientiPath());
    QSqlQuery q =
        cn->exec("INSERT INTO " + db::sql::tableName(table) + " (NOME) VALUES ('X') RETURNING ID");
    const qint64 id = q.next() ? q.value(0).toLongLong() : -1;
    q.finish();
    return id;
  }
};

// ---- attach ------------------------------------------------------------------------------

struct AttachCase {
  const char* name;
  const char* catalogIn;
  const char* code;  // company folder of the data file
  bool present;      // the data file (PostgreSQL: the schema) is there before
  int result;
  const char* catalogOut;
  bool existsAfter;
  bool command;
  const char* box;  // empty: none
};

TEST_P(DbOpsTest, ConnettiDBsAttachesAndTests) {
  const std::vector<AttachCase> cases = {
      {"test mode, attached", "-CLIENTI", "001", true, 0, "+CLIENTI", true, false, ""},
      {"test mode, not attached", "-ARTICOLI", "002", false, 0, "ARTICOLI002", false, false, ""},
      {"attach and switch", "*ARTICOLI", "004", true, 0, "ARTICOLI004", true, true, ""},
      {"attach only", "MAGAZZ", "005", true, 0, "MAGAZZ005", true, false, ""},
      // A missing data file is not made into an empty catalog.
      {"attach only, no data file", "MAGAZZ", "003", false, -1, "MAGAZZ003", false, false,
       "M581\r\n[MAGAZZ003]"},
      {"attach and switch, no data file", "*ARTICOLI", "006", false, -1, "ARTICOLI006", false,
       false, "M581\r\n[ARTICOLI006]"},
  };
  for (const AttachCase& c : cases) {
    SCOPED_TRACE(c.name);
    platform::ui::Dialogs::clearShown();
    platform::fs::makePath(company(c.code));
    const QString bare = QString::fromLatin1(c.catalogIn).remove('*').remove('-');
    if (c.present && QString(c.code) != "001") inst->open(company(c.code) + bare + ".mdf")->Close();
    QString catalog = QString::fromLatin1(c.catalogIn);
    db::Connection::Ptr command;
    EXPECT_EQ(core::S10_ConnettiDBs(catalog, company(c.code) + bare, command, false), c.result);
    EXPECT_EQ(catalog, QString::fromLatin1(c.catalogOut));
    EXPECT_EQ(exists(QString(c.catalogOut).remove('+')), c.existsAfter);
    ASSERT_EQ(command != nullptr, c.command);
    if (command) {
      EXPECT_EQ(command->DefaultDatabase(), QString::fromLatin1(c.catalogOut));
      EXPECT_EQ(command->State(), db::adStateOpen);
    }
    EXPECT_EQ(boxTexts(), *c.box ? QStringList{QString::fromUtf8(c.box)} : QStringList());
  }
}

// A failing command is shown with the operation's section, unless the call is quiet.
TEST_P(DbOpsTest, ConnettiDBsShowsAFailureUnlessQuiet) {
  for (const bool quiet : {false, true}) {
    SCOPED_TRACE(quiet ? "quiet" : "not quiet");
    platform::ui::Dialogs::clearShown();
    QString catalog = "-CLI;ENTI";
    db::Connection::Ptr command;
    EXPECT_EQ(core::S10_ConnettiDBs(catalog, QString(), command, quiet), -1);
    EXPECT_EQ(command, nullptr);
    if (quiet) {
      EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
    } else {
      ASSERT_EQ(boxes().size(), 1u);
      EXPECT_TRUE(boxes().front().text.contains("Sect. S10-ConnettiDBs() - CLI;ENTI"))
          << boxes().front().text.toStdString();
    }
  }
}

// ---- shrink ------------------------------------------------------------------------------

// Given a connection, the shrink of a missing catalog is no failure; without one, the data
// file cannot be opened (and is not made).
TEST_P(DbOpsTest, CompattaDBsOnMissingCatalogShows581) {
  platform::fs::makePath(company("003"));
  for (const bool withConnection : {true, false}) {
    SCOPED_TRACE(withConnection ? "connection given" : "no connection string");
    platform::ui::Dialogs::clearShown();
    QString cs = withConnection ? core::session().CnDitte->ConnectionString() : QString();
    QString catalog = "MAGAZZ";
    EXPECT_EQ(core::S10_CompattaDBs(cs, catalog, company("003") + "MAGAZZ.mdf", 0),
              withConnection ? 0 : -1);
    EXPECT_EQ(catalog, "MAGAZZ003");
    EXPECT_EQ(boxTexts(), QStringList{"M581\r\n[MAGAZZ003]"});
    EXPECT_EQ(boxes().front().icon, platform::ui::vbInformation);
    EXPECT_FALSE(exists("MAGAZZ003"));
  }
}

struct ReseedCase {
  int mode;
  qint64 nextInEmptied;  // tbOpsA: 5 rows written, all deleted
  qint64 nextInTrimmed;  // tbOpsB: 5 rows written, the last two deleted
};

TEST_P(DbOpsTest, CompattaDBsReseedsIdentityByMode) {
  const std::vector<ReseedCase> cases = {{0, 6, 6}, {1, 1, 6}, {2, 1, 4}};
  for (const ReseedCase& c : cases) {
    SCOPED_TRACE(c.mode);
    auto cn = inst->open(clientiPath());
    for (const char* t : {"tbOpsA", "tbOpsB"}) {
      cn->Execute(QStringLiteral("DELETE FROM %1").arg(t));
      QString cs;
      QString catalog = "CLIENTI";
      ASSERT_EQ(core::S10_CompattaDBs(cs, catalog, clientiPath(), 2), 0)  // start at 1
          << boxTexts().join("|").toStdString();
    }
    for (int i = 0; i < 5; ++i) {
      nextId("tbOpsA");
      nextId("tbOpsB");
    }
    cn->Execute("DELETE FROM tbOpsA");
    cn->Execute("DELETE FROM tbOpsB WHERE ID > 3");
    cn->Close();
    QString cs;
    QString catalog = "CLIENTI";
    EXPECT_EQ(core::S10_CompattaDBs(cs, catalog, clientiPath(), c.mode), 0);
    EXPECT_FALSE(cs.isEmpty());  // the opened file's connection string comes back
    EXPECT_EQ(nextId("tbOpsA"), c.nextInEmptied);
    EXPECT_EQ(nextId("tbOpsB"), c.nextInTrimmed);
  }
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
  EXPECT_EQ(names("CLIENTI"), QStringList({"ROSSI", "BIANCHI", "VERDI"}));
}

// ---- drop --------------------------------------------------------------------------------

struct DropCase {
  const char* name;
  bool attachedBefore;
  int mode;
  int modeAfter;
};

TEST_P(DbOpsTest, CancellaDBsDropsInEveryMode) {
  const std::vector<DropCase> cases = {
      {"attached, other users cut first", true, 0, 0},
      {"attached, through restricted use", true, 1, 1},
      {"not attached: attached silently, then restricted use", false, 0, -1},
  };
  platform::fs::makePath(company("004"));
  for (const DropCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.attachedBefore) inst->open(company("004") + "ARTICOLI.mdf")->Close();
    ASSERT_EQ(exists("ARTICOLI004"), c.attachedBefore);
    QString cs;
    QString catalog = "ARTICOLI";
    int mode = c.mode;
    EXPECT_EQ(core::S10_CancellaDBs(cs, catalog, company("004") + "ARTICOLI", mode), 0);
    EXPECT_EQ(catalog, "ARTICOLI004");
    EXPECT_EQ(mode, c.modeAfter);
    EXPECT_FALSE(cs.isEmpty());
    EXPECT_FALSE(exists("ARTICOLI004"));
  }
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
}

TEST_P(DbOpsTest, CancellaDBsRefusedWhileAnotherWorkstationHasTheCatalog) {
  auto other = core::lockRegistryFor(workstation("ANNA", "WS-B"));
  ASSERT_TRUE(ops::setRestricted(*other, "CLIENTI", 1));
  QString cs;
  QString catalog = "CLIENTI";
  int mode = 1;
  EXPECT_EQ(core::S10_CancellaDBs(cs, catalog, clientiPath(), mode), -1);
  EXPECT_EQ(boxTexts(),
            QStringList({"M136 [SINGLE_USER ... CLIENTI]!",
                         "M141 [ALTER DATABASE ... SET SINGLE_USER ... CLIENTI ( 0)]!"}));
  EXPECT_TRUE(exists("CLIENTI"));
}

// ---- detach ------------------------------------------------------------------------------

// Whether this process has a file open.
bool openHere(const QString& path) {
  const QString file = QFileInfo(platform::fs::nativePath(path)).canonicalFilePath();
  const QDir fds("/proc/self/fd");
  for (const QString& e : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
    if (QFileInfo(fds.filePath(e)).symLinkTarget() == file) return true;
  return false;
}

TEST_P(DbOpsTest, SganciaDBsClosesTheProgramsConnectionsAndKeepsTheData) {
  companyWithNeri();
  EXPECT_EQ(pooledCount(), 1);  // an idle pooled connection now stands on the catalog
  const QString file = company("002") + "CLIENTI.mdf";
  if (GetParam() == Backend::SQLite) {
    ASSERT_TRUE(openHere(file));
  }
  QString catalog = "CLIENTI";
  EXPECT_EQ(core::S10_SganciaDBs(catalog, company("002"), true), 0);
  EXPECT_EQ(catalog, "CLIENTI002");
  if (GetParam() == Backend::SQLite) {
    EXPECT_FALSE(openHere(file));
  }
  EXPECT_TRUE(exists("CLIENTI002"));
  EXPECT_EQ(pooledCount(), 1);  // attached again by the next open
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
}

// ---- catalogs another process uses -------------------------------------------------------

struct InUseCase {
  const char* name;
  bool sqliteOnly;  // the server cuts the other sessions instead
  std::function<int()> run;
};

// Another process of this host (SQLite) or another workstation (PostgreSQL) works in CLIENTI:
// nothing detaches, drops, replaces or takes it meanwhile; once it has ended, they do.
TEST_P(DbOpsTest, OperationsRefuseACatalogAnotherProcessUses) {
  const bool sqlite = GetParam() == Backend::SQLite;
  companyWithNeri();
  bool noBackup = false;
  const std::vector<InUseCase> cases = {
      {"detach", false,
       [] {
         QString c = "CLIENTI";
         return core::S10_SganciaDBs(c, company("001"), true);
       }},
      {"drop", true,
       [] {
         QString cs;
         QString c = "CLIENTI";
         int mode = 0;
         return core::S10_CancellaDBs(cs, c, clientiPath(), mode);
       }},
      {"copy onto it", true,
       [&noBackup] {
         QString source = "CLIENTI002";
         QString mode;
         return core::S10_CopiaDBs(source, "CLIENTI", company("001"), "CLIENTI", noBackup, mode);
       }},
      {"copy onto it from another installation", true,
       [this] {
         return core::S10_CopiaDBsSS("CLIENTI002", "CLIENTI", inst->connectionString(clientiPath()),
                                     "C:\\VADIZA\\ALTRA", company("001"), 0, 0, 0);
       }},
      {"throw the others out", true,
       [] {
         QString c = "CLIENTI";
         return core::S10_BloccaDBs(c, company("001"), 1);
       }},
      {"cut the users of every catalog", true,
       [] {
         QString c;
         return core::S10_SConnettiDBs0(c, QString(), true);
       }},
  };
  ASSERT_TRUE(startOtherProcess(sqlite ? "WS01" : "WS-C"));
  for (const InUseCase& c : cases) {
    if (c.sqliteOnly && !sqlite) continue;
    SCOPED_TRACE(c.name);
    platform::ui::Dialogs::clearShown();
    EXPECT_EQ(c.run(), -1);
    EXPECT_EQ(boxTexts(), QStringList{"M136\r\n[CLIENTI]"});
    EXPECT_EQ(names("CLIENTI"), QStringList({"ROSSI", "BIANCHI", "VERDI"}));
  }
  ASSERT_TRUE(endOtherProcess());
  if (!sqlite) {
    // The server ends the ended process's session a moment later.
    auto probe = inst->open(clientiPath());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          QSqlQuery q = probe->exec(
              "SELECT count(*) FROM pg_stat_activity WHERE application_name = 'Zumel/PIETRO@WS-C'");
          return q.next() && q.value(0).toInt() == 0;
        },
        30000));
  }
  for (const InUseCase& c : cases) {
    if (c.sqliteOnly && !sqlite) continue;
    SCOPED_TRACE(std::string(c.name) + ", the other process ended");
    platform::ui::Dialogs::clearShown();
    EXPECT_EQ(c.run(), 0);
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
  }
}

// ---- copy --------------------------------------------------------------------------------

TEST_P(DbOpsTest, CopiaDBsBackUpOnlyLeavesTheBackupFile) {
  QString source = "CLIENTI";
  QString mode = "*";
  bool backupTarget = false;
  EXPECT_EQ(core::S10_CopiaDBs(source, "CLIENTI002", company("002"), "CLIENTI", backupTarget, mode),
            0);
  EXPECT_TRUE(QFileInfo(core::dbopsdetail::backupFile("CLIENTI")).isFile());
  EXPECT_FALSE(exists("CLIENTI002"));
  EXPECT_EQ(mode, "*");

  // "**" restores that file under the target's name and then removes it.
  mode = "**";
  EXPECT_EQ(core::S10_CopiaDBs(source, "CLIENTI002", company("002"), "CLIENTI", backupTarget, mode),
            0);
  EXPECT_EQ(mode, "CLIENTI002");
  EXPECT_EQ(names("CLIENTI002"), QStringList({"ROSSI", "BIANCHI", "VERDI"}));
  EXPECT_FALSE(QFileInfo(core::dbopsdetail::backupFile("CLIENTI")).exists());
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
}

TEST_P(DbOpsTest, CopiaDBsReplacesTheTarget) {
  platform::fs::makePath(company("002"));
  {
    auto cn = inst->open(company("002") + "CLIENTI.mdf");
    cn->Execute("INSERT INTO tbClienti (CODICE, NOMINATIVO) VALUES (9, 'NERI')");
  }
  QString source = "CLIENTI";
  QString mode;
  bool backupTarget = true;
  EXPECT_EQ(core::S10_CopiaDBs(source, "CLIENTI002", company("002"), "CLIENTI", backupTarget, mode),
            0);
  EXPECT_EQ(mode, "CLIENTI002");
  EXPECT_FALSE(backupTarget);
  EXPECT_EQ(names("CLIENTI002"), QStringList({"ROSSI", "BIANCHI", "VERDI"}));
  EXPECT_EQ(names("CLIENTI"), QStringList({"ROSSI", "BIANCHI", "VERDI"}));
  EXPECT_FALSE(QFileInfo(core::dbopsdetail::backupFile("CLIENTI")).exists());
  EXPECT_FALSE(QFileInfo(core::dbopsdetail::backupFile("CLIENTI002")).exists());
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
}

// The program's recordsets open their connections through the pool: one left idle on the
// target before the copy must read the copied catalog afterwards, not the dropped one.
TEST_P(DbOpsTest, CopiaDBsIsSeenByTheTargetsPooledConnections) {
  companyWithNeri();
  EXPECT_EQ(pooledCount(), 1);
  QString source = "CLIENTI";
  QString mode;
  bool backupTarget = false;
  EXPECT_EQ(core::S10_CopiaDBs(source, "CLIENTI002", company("002"), "CLIENTI", backupTarget, mode),
            0);
  EXPECT_EQ(pooledCount(), 3);
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
}

TEST_P(DbOpsTest, CancellaDBsLeavesNoPooledConnectionOnTheDroppedCatalog) {
  companyWithNeri();
  EXPECT_EQ(pooledCount(), 1);  // a pooled connection now stands on the catalog
  QString cs;
  QString catalog = "CLIENTI002";
  int mode = 0;
  ASSERT_EQ(core::S10_CancellaDBs(cs, catalog, company("002"), mode), 0)
      << boxTexts().join("|").toStdString();
  // The catalog is made again with other rows: the next query reads them.
  {
    auto cn = inst->open(company("002") + "CLIENTI.mdf");
    db::schema::ensureCatalog(*cn, true);
    cn->Execute("INSERT INTO tbClienti (CODICE, NOMINATIVO) VALUES (1, 'A'), (2, 'B')");
  }
  EXPECT_EQ(pooledCount(), 2);
}

TEST_P(DbOpsTest, CopiaDBsReplacesATargetFileThatIsNoDatabase) {
  if (GetParam() != Backend::SQLite) GTEST_SKIP() << "a catalog of the server has no file";
  platform::fs::makePath(company("002"));
  {
    QFile f(platform::fs::nativePath(company("002") + "CLIENTI.mdf"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QByteArray(4096, 'x'));
  }
  QString source = "CLIENTI";
  QString mode;
  bool backupTarget = false;
  EXPECT_EQ(core::S10_CopiaDBs(source, "CLIENTI002", company("002"), "CLIENTI", backupTarget, mode),
            0);
  EXPECT_EQ(names("CLIENTI002"), QStringList({"ROSSI", "BIANCHI", "VERDI"}));
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
}

// A copy whose restore fails leaves the target as it was, with or without the safety backup
// of the target; temporary backups go either way.
TEST_P(DbOpsTest, CopiaDBsFailingKeepsTheTarget) {
  for (const bool withTargetBackup : {true, false}) {
    SCOPED_TRACE(withTargetBackup ? "with the target's backup" : "without the target's backup");
    platform::ui::Dialogs::clearShown();
    if (withTargetBackup) companyWithNeri();
    spoilBackupOf("CLIENTI");
    QString source = "CLIENTI";
    QString mode;
    bool backupTarget = withTargetBackup;
    EXPECT_EQ(
        core::S10_CopiaDBs(source, "CLIENTI002", company("002"), "CLIENTI", backupTarget, mode),
        -1);
    EXPECT_FALSE(backupTarget);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_TRUE(boxes().front().text.contains("Sect. (S10-CopiaDBs) Restore ... [CLIENTI002]"))
        << boxes().front().text.toStdString();
    EXPECT_EQ(names("CLIENTI002"), QStringList{"NERI"});
    EXPECT_EQ(names("CLIENTI"), QStringList({"ROSSI", "BIANCHI", "VERDI"}));
    EXPECT_FALSE(QFileInfo(core::dbopsdetail::backupFile("CLIENTI")).exists());
    EXPECT_FALSE(QFileInfo(core::dbopsdetail::backupFile("CLIENTI002")).exists());
  }
}

// The logical name names the backup's data file, the source's designed file name: another
// name fails the restore with its step, and the target stays as it was in every mode.
TEST_P(DbOpsTest, CopiaDBsWithAnotherLogicalNameKeepsTheTarget) {
  companyWithNeri();
  for (const char* restoreMode : {"", "CLIENTI002"}) {
    SCOPED_TRACE(restoreMode);
    platform::ui::Dialogs::clearShown();
    QString source = "CLIENTI";
    QString mode = QString::fromLatin1(restoreMode);
    bool backupTarget = true;
    EXPECT_EQ(
        core::S10_CopiaDBs(source, "CLIENTI002", company("002"), "ARTICOLI", backupTarget, mode),
        -1);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_TRUE(boxes().front().text.contains("Sect. (S10-CopiaDBs) Restore ... [CLIENTI002]"))
        << boxes().front().text.toStdString();
    EXPECT_TRUE(boxes().front().text.contains("ARTICOLI")) << boxes().front().text.toStdString();
    EXPECT_EQ(names("CLIENTI002"), QStringList{"NERI"});
    EXPECT_FALSE(QFileInfo(core::dbopsdetail::backupFile("CLIENTI")).exists());
    EXPECT_FALSE(QFileInfo(core::dbopsdetail::backupFile("CLIENTI002")).exists());
  }
}

// A backup that fails leaves the earlier backup file whole: the new one takes its place only
// when it is complete.
TEST_P(DbOpsTest, AFailedBackupKeepsTheEarlierBackup) {
  auto inst0 = core::dbopsdetail::installationConnection();
  const QString bak = core::dbopsdetail::backupFile("CLIENTI");
  ops::backup(*inst0, "CLIENTI", bak);
  ASSERT_TRUE(QFileInfo(bak).isFile());
  EXPECT_THROW(ops::backup(*inst0, "ARTICOLI009", bak), db::DbError);
  ops::restore(*inst0, bak, "CLIENTI", "CLIENTI005");
  EXPECT_EQ(names("CLIENTI005"), QStringList({"ROSSI", "BIANCHI", "VERDI"}));
  EXPECT_FALSE(QFileInfo(bak + ".part").exists());
}

// The verified copy of a quick backup: a sound backup restores apart with the catalog's rows;
// a damaged one is found out; no scratch catalog stays on the server either way.
TEST_P(DbOpsTest, AVerifiedCopyPassesASoundBackupAndFindsADamagedOne) {
  auto inst0 = core::dbopsdetail::installationConnection();
  const QString bak = core::dbopsdetail::backupFile("CLIENTI");
  ops::backup(*inst0, "CLIENTI", bak);
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const auto scratchLeft = [&] {
    return GetParam() == Backend::PostgreSQL &&
           testsupport::scalar(*inst0,
                               "SELECT COUNT(*) FROM pg_namespace WHERE nspname = "
                               "'x_clienti'")
                   .toInt() > 0;
  };
  EXPECT_EQ(ops::verifyCopy(*inst0, "CLIENTI", bak, folder.path()), QStringList());
  EXPECT_FALSE(scratchLeft());
  if (GetParam() == Backend::SQLite) {
    // The copy is itself a catalog file with the customers' rows.
    QSqlDatabase x = QSqlDatabase::addDatabase("QSQLITE", "ops-verified");
    x.setDatabaseName(folder.filePath("X_CLIENTI.mdf"));
    ASSERT_TRUE(x.open());
    {
      QSqlQuery q(x);
      ASSERT_TRUE(q.exec("SELECT NOMINATIVO FROM tbClienti ORDER BY CODICE"));
      QStringList rows;
      while (q.next()) rows << q.value(0).toString();
      EXPECT_EQ(rows, QStringList({"ROSSI", "BIANCHI", "VERDI"}));
    }
    x.close();
    x = QSqlDatabase();
    QSqlDatabase::removeDatabase("ops-verified");
  }
  // Everything after the first page of the backup spoilt (SQLite), or the archive cut in half
  // (PostgreSQL).
  {
    QFile f(bak);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const qint64 size = f.size();
    if (GetParam() == Backend::SQLite) {
      ASSERT_TRUE(f.seek(4096));
      f.write(QByteArray(size - 4096, '\x5a'));
    } else {
      f.resize(size / 2);
    }
  }
  bool found = false;
  try {
    found = !ops::verifyCopy(*inst0, "CLIENTI", bak, folder.path()).isEmpty();
  } catch (const db::DbError&) {
    found = true;
  }
  EXPECT_TRUE(found);
  EXPECT_FALSE(scratchLeft());
}

// The server's roles go into a file for its owner only; SQLite has none to back up.
TEST_P(DbOpsTest, TheRolesBackupIsTheOwnersOnly) {
  auto inst0 = core::dbopsdetail::installationConnection();
  const QString file = core::dbopsdetail::backupFile("MASTER");
  if (GetParam() == Backend::SQLite) {
    EXPECT_THROW(ops::backupRoles(*inst0, file), db::DbError);
    EXPECT_FALSE(QFileInfo::exists(file));
    return;
  }
  ops::backupRoles(*inst0, file);
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readAll().contains("CREATE ROLE"));
  EXPECT_EQ(f.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                               QFileDevice::WriteGroup | QFileDevice::WriteOther),
            QFileDevice::Permissions());
  EXPECT_FALSE(QFileInfo::exists(file + ".part"));
}

// A mode naming another catalog restores the copy under that name; the target stays as it is.
TEST_P(DbOpsTest, CopiaDBsRestoresUnderTheNameTheModeGives) {
  QString source = "CLIENTI";
  QString mode = "CLIENTI003";
  bool backupTarget = false;
  EXPECT_EQ(core::S10_CopiaDBs(source, "CLIENTI002", company("002"), "CLIENTI", backupTarget, mode),
            0);
  EXPECT_EQ(mode, "CLIENTI003");
  EXPECT_EQ(names("CLIENTI003"), QStringList({"ROSSI", "BIANCHI", "VERDI"}));
  EXPECT_FALSE(exists("CLIENTI002"));
  EXPECT_FALSE(QFileInfo(core::dbopsdetail::backupFile("CLIENTI")).exists());
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
}

// SQLite: the target folder is where the restored data file goes, under the catalog's file
// name; the installation's own file of the target is not touched.
TEST_P(DbOpsTest, CopiaDBsWritesTheTargetIntoTheTargetFolder) {
  if (GetParam() != Backend::SQLite) GTEST_SKIP() << "a catalog of the server has no folder";
  const QString folder = "C:\\VADIZA\\ARCHIVIO\\";
  QString source = "CLIENTI";
  QString mode;
  bool backupTarget = false;
  EXPECT_EQ(core::S10_CopiaDBs(source, "CLIENTI002", folder, "CLIENTI", backupTarget, mode), 0);
  EXPECT_EQ(mode, "CLIENTI002");
  auto archived = db::Connection::create();
  archived->Open(inst->connectionString(folder + "CLIENTI.mdf"));
  QSqlQuery q = archived->exec("SELECT NOMINATIVO FROM tbClienti ORDER BY CODICE");
  QStringList rows;
  while (q.next()) rows << q.value(0).toString();
  EXPECT_EQ(rows, QStringList({"ROSSI", "BIANCHI", "VERDI"}));
  EXPECT_FALSE(exists("CLIENTI002"));
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
}

using testsupport::catalogRows;

// A catalog of 10,000 customers copied under another name holds the same rows in every table.
TEST_P(DbOpsTest, CopiaDBsOfTenThousandRowsUnderAnotherName) {
  {
    auto cn = inst->open(clientiPath());
    cn->BeginTrans();
    for (int i = 4; i <= 10000; ++i)
      cn->Execute("INSERT INTO tbClienti (CODICE, NOMINATIVO, CITTA, NOTE) VALUES (?, ?, ?, ?)",
                  {i, QString("CLIENTE " + QString::number(i)), QString(i % 2 ? "MILANO" : "ROMA"),
                   i % 3 ? QVariant() : QVariant(QString("NOTA " + QString::number(i)))});
    for (int i = 0; i < 50; ++i) cn->Execute("INSERT INTO tbOpsA (NOME) VALUES (?)", {i});
    cn->CommitTrans();
  }
  QString source = "CLIENTI";
  QString mode = "CLIENTI003";
  bool backupTarget = false;
  ASSERT_EQ(core::S10_CopiaDBs(source, "CLIENTI002", company("002"), "CLIENTI", backupTarget, mode),
            0)
      << boxTexts().join("|").toStdString();
  EXPECT_EQ(mode, "CLIENTI003");
  const auto original = catalogRows(*inst->open(clientiPath()));
  ASSERT_EQ(original.value("tbclienti").size(), 10000);
  ASSERT_EQ(original.value("tbopsa").size(), 50);
  EXPECT_TRUE(catalogRows(*inst->open(company("003") + "CLIENTI.mdf")) == original);
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
}

// Bytes overwritten in a page of an SQLite catalog: the check reports the damage, which its
// own repair cannot mend, and the catalog comes back whole from its backup.
TEST_P(DbOpsTest, ADamagedPageIsRepairedFromTheBackup) {
  const bool pg = GetParam() == Backend::PostgreSQL;
  if (pg) {
    // A table of the catalog whose rows only its own pages hold (it has no index).
    auto cn = inst->open(clientiPath());
    cn->Execute("CREATE TABLE tbOpsNote (NOTA TEXT)");
    cn->Execute("INSERT INTO tbOpsNote VALUES ('PRIMA'), ('SECONDA')");
  }
  QString source = "CLIENTI";
  QString mode = "*";
  bool backupTarget = false;
  ASSERT_EQ(core::S10_CopiaDBs(source, "CLIENTI", company("001"), "CLIENTI", backupTarget, mode),
            0);
  const auto before = catalogRows(*inst->open(clientiPath()));
  int page = 0;
  int pageSize = 0;
  if (pg) {
    // Rewritten into a new file past the server's buffers, then its first row's line
    // pointer is spoilt there (offset 8191, not aligned).
    auto cn = inst->open(clientiPath());
    cn->Execute("VACUUM FULL tbOpsNote");
    ASSERT_TRUE(
        overwriteOnServer(*cn, "tbopsnote", QByteArray(), QByteArray::fromHex("ff9f5000"), 24));
  } else {
    auto cn = inst->open(clientiPath());
    QSqlQuery q = cn->exec("SELECT rootpage FROM sqlite_master WHERE name = 'tbClienti'");
    ASSERT_TRUE(q.next());
    page = q.value(0).toInt();
    q.finish();
    QSqlQuery size = cn->exec("PRAGMA page_size");
    ASSERT_TRUE(size.next());
    pageSize = size.value(0).toInt();
  }
  if (!pg) {
    db::Connection::clearPool();
    QFile f(ops::catalogFile("CLIENTI"));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(qint64(page - 1) * pageSize + 8));
    f.write(QByteArray(pageSize - 8, char(0x5a)));
  }
  auto inst0 = core::dbopsdetail::installationConnection();
  EXPECT_FALSE(ops::integrityCheck(*inst0, "CLIENTI").isEmpty());
  QString catalog = "CLIENTI";
  EXPECT_EQ(core::ReadWriteDBs(catalog, company("001")), 0);
  EXPECT_EQ(boxTexts(), QStringList{"M227 " + company("001") + "!\r\n[ReadWriteDBs()->Suspect]"});

  platform::ui::Dialogs::clearShown();
  mode = "**";
  EXPECT_EQ(core::S10_CopiaDBs(source, "CLIENTI", company("001"), "CLIENTI", backupTarget, mode),
            0);
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
  EXPECT_TRUE(ops::integrityCheck(*inst0, "CLIENTI").isEmpty());
  EXPECT_TRUE(catalogRows(*inst->open(clientiPath())) == before);
}

// Whether the process `pid` holds SQLite's pending lock on `file` (it has begun its write and
// waits for the readers to go): read from the system's list of file locks.
bool restoreHoldsPendingLock(const QString& file, qint64 pid) {
  struct stat st {};
  if (::stat(QFile::encodeName(file).constData(), &st) != 0) return false;
  QFile locks("/proc/locks");
  if (!locks.open(QIODevice::ReadOnly)) return false;
  const QByteArray inode = ':' + QByteArray::number(qulonglong(st.st_ino));
  for (const QByteArray& line : locks.readAll().split('\n')) {
    const QList<QByteArray> f = line.simplified().split(' ');
    // "1: POSIX ADVISORY WRITE <pid> <dev>:<inode> <start> <end>"
    if (f.size() >= 8 && f[4].toLongLong() == pid && f[5].endsWith(inode) && f[6] == "1073741824")
      return true;
  }
  return false;
}

// A restore cut short by the end of its process leaves the catalog it was replacing as it
// was: every row saved before is there, and the catalog is usable.
TEST_P(DbOpsTest, ARestoreKilledMidwayLeavesTheCatalogAsItWas) {
  const bool sqlite = GetParam() == Backend::SQLite;
  companyWithNeri();
  const QString bak = core::dbopsdetail::backupFile("CLIENTI002");
  ops::backup(*core::dbopsdetail::installationConnection(), "CLIENTI002", bak);
  ASSERT_TRUE(startOtherProcess("WS01"));
  // A reader in the middle of a transaction holds the restore on its way: SQLite, the
  // restore's write of the file waits for it; PostgreSQL, the removal of the replaced tables,
  // after the copy was loaded and renamed.
  auto reader = inst->open(clientiPath());
  // SQLite: a deferred transaction, a reader's (the designed one is a writer's).
  if (sqlite)
    reader->Execute("BEGIN");
  else
    reader->BeginTrans();
  {
    QSqlQuery q = reader->exec("SELECT COUNT(*) FROM tbClienti");
    ASSERT_TRUE(q.next());
  }
  auto probe = inst->open(clientiPath());
  otherProcess.write(QString("RESTORE " + bak + "|CLIENTI002|CLIENTI\n").toUtf8());
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return otherProcess.canReadLine() || otherProcess.state() == QProcess::NotRunning; },
      testsupport::kChildRunWaitMs));
  ASSERT_EQ(otherProcess.readLine().trimmed(), QByteArray("RESTORING"));
  auto held = [&] {
    if (sqlite)
      return restoreHoldsPendingLock(ops::catalogFile("CLIENTI"), otherProcess.processId());
    QSqlQuery q = probe->exec(
        "SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() AND "
        "wait_event_type = 'Lock'");
    return q.next() && q.value(0).toInt() > 0;
  };
  ASSERT_TRUE(QTest::qWaitFor(held, testsupport::kChildRunWaitMs))
      << otherProcess.readAll().toStdString();
  ASSERT_FALSE(otherProcess.canReadLine()) << otherProcess.readLine().toStdString();
  otherProcess.kill();
  ASSERT_TRUE(otherProcess.waitForFinished(30000));
  if (sqlite)
    reader->Execute("ROLLBACK");
  else
    reader->RollbackTrans();
  if (!sqlite) {
    // The server ends the cut restore's session once it notices.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          QSqlQuery q = probe->exec(
              "SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() AND "
              "application_name = 'psql'");
          return q.next() && q.value(0).toInt() == 0;
        },
        30000));
    QSqlQuery left = probe->exec("SELECT count(*) FROM pg_namespace WHERE nspname LIKE 'zumel%'");
    ASSERT_TRUE(left.next());
    EXPECT_EQ(left.value(0).toInt(), 0);
  }
  EXPECT_EQ(names("CLIENTI"), QStringList({"ROSSI", "BIANCHI", "VERDI"}));
  EXPECT_EQ(names("CLIENTI002"), QStringList{"NERI"});
  EXPECT_TRUE(
      ops::integrityCheck(*core::dbopsdetail::installationConnection(), "CLIENTI").isEmpty());
  EXPECT_EQ(inst->open(clientiPath())->Execute("UPDATE tbClienti SET NOTE = 'OK' WHERE CODICE = 1"),
            1);
}

TEST_P(DbOpsTest, CopiaDBsOfAMissingSourceShows581) {
  QString source = "ARTICOLI007";
  QString mode;
  bool backupTarget = false;
  EXPECT_EQ(
      core::S10_CopiaDBs(source, "ARTICOLI008", company("008"), "ARTICOLI", backupTarget, mode), 0);
  EXPECT_EQ(boxTexts(), QStringList{"M581\r\n[ARTICOLI008]"});
  EXPECT_FALSE(exists("ARTICOLI008"));
}

// Catalogs that the operations make are for their owner only, like the installation's: a copy
// into a company folder not made yet.
TEST_P(DbOpsTest, CatalogsMadeByTheOperationsAreForTheOwnerOnly) {
  if (GetParam() != Backend::SQLite) GTEST_SKIP() << "the files of the SQLite catalogs";
  QString source = "CLIENTI";
  QString mode;
  bool backupTarget = false;
  ASSERT_EQ(core::S10_CopiaDBs(source, "CLIENTI005", company("005"), "CLIENTI", backupTarget, mode),
            0);
  EXPECT_EQ(names("CLIENTI005"), QStringList({"ROSSI", "BIANCHI", "VERDI"}));
  const std::vector<std::pair<QString, mode_t>> made = {
      {company("005"), 0700},
      {company("005") + "CLIENTI.mdf", 0600},
  };
  for (const auto& [path, expected] : made) {
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(platform::fs::nativePath(path)).constData(), &st), 0)
        << path.toStdString();
    EXPECT_EQ(st.st_mode & 07777, expected) << path.toStdString();
  }
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
}

// ---- copy onto another installation ------------------------------------------------------

// The names of company 001's customers in a catalog of another installation.
QStringList otherNames(const testsupport::OtherInstallation& other) {
  auto cn = other.open(other.base() + "DITTE\\DITTA001\\CLIENTI.mdf");
  QSqlQuery q = cn->exec("SELECT NOMINATIVO FROM tbClienti ORDER BY CODICE");
  QStringList out;
  while (q.next()) out << q.value(0).toString();
  return out;
}

struct CopyOtherCase {
  const char* name;
  int mode;
  bool otherWorkstationCut;  // PostgreSQL: the target installation's workstation in CLIENTI
  int delay;                 // hh:mm:ss digits
};

// The copy reaches the other installation through its shared TEMP folder and replaces its
// catalog; the restricted mode cuts that installation's other workstations first.
TEST_P(DbOpsTest, CopiaDBsSSCopiesOntoAnotherInstallation) {
  const bool pg = GetParam() == Backend::PostgreSQL;
  const std::vector<CopyOtherCase> cases = {
      {"plain restore, after a pause of one second", 0, false, 1},
      {"restore in restricted use", -1, true, 0},
  };
  for (const CopyOtherCase& c : cases) {
    SCOPED_TRACE(c.name);
    platform::ui::Dialogs::clearShown();
    testsupport::OtherInstallation other(GetParam(), 'D');
    const QString clientiThere = other.base() + "DITTE\\DITTA001\\CLIENTI.mdf";
    other.open(clientiThere)
        ->Execute("INSERT INTO tbClienti (CODICE, NOMINATIVO) VALUES (9, 'NERI')");
    auto anna = other.open(clientiThere, "ANNA", "WS-B");
    QSqlQuery pidOfAnna = pg ? anna->exec("SELECT pg_backend_pid()") : QSqlQuery();
    const qint64 pidAnna = pg && pidOfAnna.next() ? pidOfAnna.value(0).toLongLong() : 0;
    pidOfAnna.finish();
    if (!pg) anna->Close();  // SQLite: another process's file would refuse the copy

    // The pause lets the user interface go on: a timer due within it fires before the end.
    bool firedDuringThePause = false;
    QObject thisCase;  // a timer still due after the case fires no more
    QTimer::singleShot(c.delay * 900, &thisCase, [&] { firedDuringThePause = true; });
    EXPECT_EQ(core::S10_CopiaDBsSS("CLIENTI", "CLIENTI",
                                   other.connectionString(other.base() + "ALTRO\\DITTE.mdf"),
                                   other.base() + "CONDIVISA", other.base() + "DITTE\\DITTA001\\",
                                   c.delay, c.mode, 0),
              0);
    EXPECT_TRUE(firedDuringThePause);
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
    EXPECT_TRUE(platform::fs::fileExists(other.base() + "CONDIVISA\\TEMP\\CLIENTI.bak"));
    EXPECT_EQ(otherNames(other), QStringList({"ROSSI", "BIANCHI", "VERDI"}));
    EXPECT_EQ(names("CLIENTI"), QStringList({"ROSSI", "BIANCHI", "VERDI"}));
    if (pg) {
      auto own = workstation("ADMIN", "WS01");
      auto annaAlive = [&] {
        QSqlQuery q = own->exec("SELECT count(*) FROM pg_stat_activity WHERE pid = ?", {pidAnna});
        return q.next() && q.value(0).toInt() == 1;
      };
      if (c.otherWorkstationCut)
        EXPECT_TRUE(QTest::qWaitFor([&] { return !annaAlive(); }, 10000));
      else
        EXPECT_TRUE(annaAlive());
    }
    anna.reset();
  }
}

// A backup file that cannot be placed in the other installation's shared folder stops the
// copy with its step shown, and the target stays as it was.
TEST_P(DbOpsTest, CopiaDBsSSFailsWhenTheCopyDoesNotArrive) {
  testsupport::OtherInstallation other(GetParam(), 'D');
  const QString clientiThere = other.base() + "DITTE\\DITTA001\\CLIENTI.mdf";
  other.open(clientiThere)
      ->Execute("INSERT INTO tbClienti (CODICE, NOMINATIVO) VALUES (9, 'NERI')");
  {
    // The shared folder's place holds a file: nothing can be copied into it.
    QFile blocker(platform::fs::nativePath(other.base() + "BLOCCATA"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  }
  for (const int mode : {0, -1}) {
    SCOPED_TRACE(mode);
    platform::ui::Dialogs::clearShown();
    EXPECT_EQ(core::S10_CopiaDBsSS(
                  "CLIENTI", "CLIENTI", other.connectionString(other.base() + "ALTRO\\DITTE.mdf"),
                  other.base() + "BLOCCATA", other.base() + "DITTE\\DITTA001\\", 0, mode, 0),
              -1);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_TRUE(
        boxes().front().text.contains("Sect. (S10-CopiaDBsSS) Copying database(s) ... (CLIENTI)"))
        << boxes().front().text.toStdString();
    EXPECT_EQ(otherNames(other), QStringList{"NERI"});
  }
}

// ---- exclusive use -----------------------------------------------------------------------

TEST_P(DbOpsTest, BloccaDBsCheckSeesOnlyOtherWorkstations) {
  // This workstation with several connections of its own.
  auto own1 = workstation("ADMIN", "WS01");
  auto own2 = workstation("ADMIN", "WS01");
  QString catalog = "CLIENTI";
  EXPECT_EQ(core::S10_BloccaDBs(catalog, company("001"), 0), 0);

  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();

  // Another workstation is named with its host and login.
  auto cnB = workstation("ANNA", "WS-B");
  core::lockRegistryFor(cnB);  // the other workstation is running now
  EXPECT_EQ(core::S10_BloccaDBs(catalog, company("001"), 0), -1);
  EXPECT_EQ(boxTexts(), QStringList{"M136\r\n[CLIENTI]\r\nWS-B (ANNA)"});
}

TEST_P(DbOpsTest, BloccaDBsOnMissingCatalog) {
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    platform::ui::Dialogs::clearShown();
    QString catalog = "ORDINI";
    EXPECT_EQ(core::S10_BloccaDBs(catalog, "C:\\VADIZA\\DITTE\\DITTA005", mode), -1);
    EXPECT_EQ(catalog, "ORDINI005");
    EXPECT_EQ(boxTexts(), mode == 0
                              ? QStringList()
                              : QStringList{"M581!\r\n[C:\\VADIZA\\DITTE\\DITTA005\\ORDINI005]"
                                            "\r\n\r\nM751"});
  }
}

TEST_P(DbOpsTest, BloccaDBsThrowOutLeavesARestrictedCatalogAlone) {
  auto cnB = workstation("ANNA", "WS-B");
  auto other = core::lockRegistryFor(cnB);
  ASSERT_TRUE(ops::setRestricted(*other, "CLIENTI", 1));
  QString catalog = "CLIENTI";
  EXPECT_EQ(core::S10_BloccaDBs(catalog, company("001"), 1), 0);
  EXPECT_EQ(boxTexts(), QStringList{"M136 [SINGLE_USER ... CLIENTI]!"});
  QSqlQuery q = cnB->exec("SELECT COUNT(*) FROM tbClienti");  // not cut
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toInt(), 3);
}

TEST_P(DbOpsTest, BloccaDBsThrowOutCutsOtherWorkstationsOnTheServer) {
  if (GetParam() != Backend::PostgreSQL)
    GTEST_SKIP() << "one workstation per SQLite installation: no other sessions to cut";
  auto cnB = workstation("ANNA", "WS-B");
  auto own = workstation("ADMIN", "WS01");
  QSqlQuery pidOfB = cnB->exec("SELECT pg_backend_pid()");
  ASSERT_TRUE(pidOfB.next());
  const qint64 pidB = pidOfB.value(0).toLongLong();
  pidOfB.finish();
  QString catalog = "CLIENTI";
  EXPECT_EQ(core::S10_BloccaDBs(catalog, company("001"), 1), 0);
  EXPECT_TRUE(boxTexts().isEmpty());
  // The server ends the other workstation's session asynchronously.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        QSqlQuery q = own->exec("SELECT count(*) FROM pg_stat_activity WHERE pid = ?", {pidB});
        return q.next() && q.value(0).toInt() == 0;
      },
      10000));
  EXPECT_NO_THROW(own->Execute("SELECT 1"));
}

// A workstation that works in ARTICOLI002 only is none of CLIENTI002's users: the check and
// the throw-out of CLIENTI002 leave it alone; those of ARTICOLI002 see it and end its session,
// and its open work then fails as a lost connection does.
TEST_P(DbOpsTest, BloccaDBsConcernsOnlyTheSessionsOfTheCatalog) {
  if (GetParam() != Backend::PostgreSQL)
    GTEST_SKIP() << "SQLite: one workstation, whose other processes cannot be cut";
  platform::fs::makePath(company("002"));
  inst->open(company("002") + "CLIENTI.mdf")->Close();
  auto cnB = workstation("ANNA", "WS-B", company("002") + "ARTICOLI.mdf");
  QSqlQuery pidOfB = cnB->exec("SELECT pg_backend_pid()");
  ASSERT_TRUE(pidOfB.next());
  const qint64 pidB = pidOfB.value(0).toLongLong();
  pidOfB.finish();
  cnB->BeginTrans();
  cnB->Execute("SELECT 1");
  auto own = workstation("ADMIN", "WS01");
  auto alive = [&] {
    QSqlQuery q = own->exec("SELECT count(*) FROM pg_stat_activity WHERE pid = ?", {pidB});
    return q.next() && q.value(0).toInt() == 1;
  };
  QString clienti = "CLIENTI";
  QString articoli = "ARTICOLI";
  EXPECT_EQ(core::S10_BloccaDBs(clienti, company("002"), 0), 0);
  EXPECT_EQ(clienti, "CLIENTI002");
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
  EXPECT_EQ(core::S10_BloccaDBs(articoli, company("002"), 0), -1);
  EXPECT_EQ(articoli, "ARTICOLI002");
  EXPECT_EQ(boxTexts(), QStringList{"M136\r\n[ARTICOLI002]\r\nWS-B (ANNA)"});
  platform::ui::Dialogs::clearShown();
  EXPECT_EQ(core::S10_BloccaDBs(clienti, company("002"), 1), 0);
  EXPECT_TRUE(alive());
  EXPECT_EQ(core::S10_BloccaDBs(articoli, company("002"), 1), 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !alive(); }, 10000));
  try {
    cnB->Execute("SELECT 1");
    ADD_FAILURE() << "the ended session still answered";
  } catch (const db::DbError& e) {
    EXPECT_EQ(e.kind(), db::DbErrorKind::NetworkFailure) << e.what();
  }
  EXPECT_EQ(cnB->transactionLevel(), 0);
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
}

// ---- table locks -------------------------------------------------------------------------

TEST_P(DbOpsTest, BloccaTbDBsOnlyChecksAnUnlockedTable) {
  QString catalog = "CLIENTI";
  EXPECT_EQ(core::S10_BloccaTbDBs(catalog, company("001"), "tbClienti", false, QString()), 0);
  EXPECT_TRUE(boxTexts().isEmpty());
}

struct TableLockCase {
  const char* name;
  bool recordLock;  // a record lock of the registry (SQLite), else an open write transaction
};

TEST_P(DbOpsTest, BloccaTbDBsRefusesALockedTableWithoutRunningTheStatement) {
  const std::vector<TableLockCase> cases = {{"write transaction of another workstation", false},
                                            {"record lock of another workstation", true}};
  for (const TableLockCase& c : cases) {
    SCOPED_TRACE(c.name);
    platform::ui::Dialogs::clearShown();
    auto cnB = workstation("ANNA", "WS-B");
    auto registryB = core::lockRegistryFor(cnB);
    if (c.recordLock) {
      ASSERT_TRUE(registryB->tryLock({"CLIENTI", "tbClienti", "1"}, 7));
    } else {
      cnB->BeginTrans();
      cnB->Execute("UPDATE tbClienti SET CITTA = CITTA WHERE CODICE = 1");
    }
    QString catalog = "CLIENTI";
    EXPECT_EQ(core::S10_BloccaTbDBs(catalog, company("001"), "tbClienti", true,
                                    "UPDATE tbClienti SET NOTE = 'RUN'"),
              -1);
    EXPECT_EQ(boxTexts(), QStringList{"M136\r\n[CLIENTI-tbClienti]"});
    if (c.recordLock)
      registryB->releaseAll();
    else
      cnB->RollbackTrans();
    QSqlQuery q =
        inst->open(clientiPath())->exec("SELECT COUNT(*) FROM tbClienti WHERE NOTE = 'RUN'");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
  }
}

struct ExclusiveCase {
  const char* name;
  bool exclusive;
  const char* sql;
  int result;
  const char* box;  // empty: none
  int rowsChanged;
};

TEST_P(DbOpsTest, BloccaTbDBsRunsTheStatementWithTheTableToItself) {
  const std::vector<ExclusiveCase> cases = {
      {"exclusive", true, "UPDATE tbClienti SET NOTE = 'RUN' WHERE CODICE = 2", 0, "", 1},
      {"not exclusive", false, "UPDATE tbClienti SET NOTE = 'RUN' WHERE CODICE < 3", 0, "", 2},
      {"failing statement", true, "UPDATE tbNessuna SET NOTE = 'RUN'", -1,
       "M141 [SELECT ... WITH (TABLOCKX) ... CLIENTI ( 1)]!", 0},
  };
  for (const ExclusiveCase& c : cases) {
    SCOPED_TRACE(c.name);
    platform::ui::Dialogs::clearShown();
    inst->open(clientiPath())->Execute("UPDATE tbClienti SET NOTE = NULL");
    QString catalog = "CLIENTI";
    EXPECT_EQ(core::S10_BloccaTbDBs(catalog, company("001"), "tbClienti", c.exclusive,
                                    QString::fromLatin1(c.sql)),
              c.result);
    EXPECT_EQ(boxTexts(), *c.box ? QStringList{QString::fromUtf8(c.box)} : QStringList());
    QSqlQuery q =
        inst->open(clientiPath())->exec("SELECT COUNT(*) FROM tbClienti WHERE NOTE = 'RUN'");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), c.rowsChanged);
  }
}

TEST_P(DbOpsTest, BloccaTbDBsRejectsANameThatIsNoTable) {
  QString catalog = "CLIENTI";
  EXPECT_EQ(
      core::S10_BloccaTbDBs(catalog, company("001"), "tbClienti; DROP TABLE x", false, QString()),
      -1);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_TRUE(boxes().front().text.contains("Verify connections"))
      << boxes().front().text.toStdString();
}

// ---- repair ------------------------------------------------------------------------------

TEST_P(DbOpsTest, ReadWriteDBsOnASoundCatalogShowsNothing) {
  QString catalog = "CLIENTI";
  EXPECT_EQ(core::ReadWriteDBs(catalog, company("001")), 0);
  EXPECT_TRUE(boxTexts().isEmpty());
  QString missing = "ORDINI";
  EXPECT_EQ(core::ReadWriteDBs(missing, company("006")), -1);
  EXPECT_EQ(missing, "ORDINI006");
  EXPECT_TRUE(boxTexts().isEmpty());
}

TEST_P(DbOpsTest, ReadWriteDBsMakesAReadOnlyCatalogWritable) {
  auto inst0 = core::dbopsdetail::installationConnection();
  if (GetParam() == Backend::SQLite) {
    QFile f(ops::catalogFile("CLIENTI"));
    ASSERT_TRUE(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadUser));
  } else {
    inst0->Execute("REVOKE CREATE ON SCHEMA clienti FROM CURRENT_USER");
  }
  ASSERT_TRUE(ops::readOnly(*inst0, "CLIENTI"));
  QString catalog = "CLIENTI";
  EXPECT_EQ(core::ReadWriteDBs(catalog, company("001")), 0);
  EXPECT_FALSE(ops::readOnly(*inst0, "CLIENTI"));
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
}

struct PgReadOnlyCase {
  const char* name;
  const char* makeReadOnly;  // "{db}" is the installation's database
};

// The other ways a PostgreSQL login finds a catalog read-only are found and undone: table
// privileges taken away, and sessions that start read-only by a setting of the login in this
// database or of the database.
TEST_P(DbOpsTest, ReadWriteDBsMakesAReadOnlyLoginWriteAgain) {
  if (GetParam() != Backend::PostgreSQL) GTEST_SKIP() << "the server's logins and settings";
  const std::vector<PgReadOnlyCase> cases = {
      {"table privileges revoked",
       "REVOKE INSERT, UPDATE, DELETE ON clienti.tbclienti FROM "
       "CURRENT_USER"},
      {"the login's sessions start read-only here",
       "ALTER ROLE CURRENT_USER IN DATABASE {db} SET default_transaction_read_only = on"},
      {"the database's sessions start read-only",
       "ALTER DATABASE {db} SET default_transaction_read_only = on"},
  };
  int n = 0;
  for (const PgReadOnlyCase& c : cases) {
    SCOPED_TRACE(c.name);
    platform::ui::Dialogs::clearShown();
    auto inst0 = core::dbopsdetail::installationConnection();
    inst0->Execute(QString::fromLatin1(c.makeReadOnly).replace("{db}", inst->pgDatabase()));
    ASSERT_TRUE(ops::readOnly(*inst0, "CLIENTI"));
    auto write = [&](const QString& host) {
      auto cn = workstation("ANNA", host);
      try {
        cn->Execute("UPDATE tbClienti SET NOTE = 'W' WHERE CODICE = 1");
        return true;
      } catch (const db::DbError&) {
        return false;
      }
    };
    ++n;
    EXPECT_FALSE(write("WS-RO" + QString::number(n)));
    QString catalog = "CLIENTI";
    EXPECT_EQ(core::ReadWriteDBs(catalog, company("001")), 0);
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
    EXPECT_FALSE(ops::readOnly(*inst0, "CLIENTI"));
    EXPECT_TRUE(write("WS-RW" + QString::number(n)));
  }
}

// Makes a file unchangeable (even by its owner or root) while it lives.
class UnchangeableCatalogFile {
 public:
  explicit UnchangeableCatalogFile(const QString& file) : file_(file) { set_ = flag(true); }
  ~UnchangeableCatalogFile() {
    if (set_) flag(false);
  }
  UnchangeableCatalogFile(const UnchangeableCatalogFile&) = delete;
  UnchangeableCatalogFile& operator=(const UnchangeableCatalogFile&) = delete;
  bool isSet() const { return set_; }

 private:
  bool flag(bool on) const {
    const int fd = ::open(QFile::encodeName(file_).constData(), O_RDONLY);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
      flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
      ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
  }
  QString file_;
  bool set_ = false;
};

// A catalog that stays unwritable whatever this login does is told as read-only once the
// second look finds it so: an SQLite file that cannot be changed, a PostgreSQL table that the
// administrator gave to another owner (only the owner gives the writes back).
TEST_P(DbOpsTest, ReadWriteDBsReportsACatalogThatStaysReadOnly) {
  std::unique_ptr<UnchangeableCatalogFile> locked;
  if (GetParam() == Backend::PostgreSQL) {
    const QString set = testsupport::pgSuperuserExec(
        inst->pgDatabase(), {"ALTER TABLE clienti.tbclienti OWNER TO CURRENT_USER"});
    ASSERT_TRUE(set.isEmpty()) << set.toStdString();
  } else {
    locked = std::make_unique<UnchangeableCatalogFile>(ops::catalogFile("CLIENTI"));
    if (!locked->isSet())
      GTEST_SKIP() << "this file system or user cannot make a file unchangeable";
  }
  auto inst0 = core::dbopsdetail::installationConnection();
  EXPECT_TRUE(ops::readOnly(*inst0, "CLIENTI"));
  QString catalog = "CLIENTI";
  EXPECT_EQ(core::ReadWriteDBs(catalog, company("001")), 0);
  EXPECT_EQ(boxTexts(), QStringList{"M227 " + company("001") + "!\r\n[ReadWriteDBs()->Read_Only]"});
}

TEST_P(DbOpsTest, ReadWriteDBsOnACatalogThatStaysDamaged) {
  if (GetParam() == Backend::PostgreSQL)
    GTEST_SKIP() << "a data file that is no database at all: SQLite only";
  platform::fs::makePath(company("002"));
  {
    QFile f(platform::fs::nativePath(company("002") + "ARTICOLI.mdf"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(8192, 'z'));
  }
  QString catalog = "ARTICOLI";
  EXPECT_EQ(core::ReadWriteDBs(catalog, company("002")), 0);
  EXPECT_EQ(catalog, "ARTICOLI002");
  EXPECT_EQ(boxTexts(), QStringList{"M227 " + company("002") + "!\r\n[ReadWriteDBs()->Suspect]"});

  // The repair of every damaged catalog reports nothing either.
  platform::ui::Dialogs::clearShown();
  QString all;
  EXPECT_EQ(core::S10_SistemaDBs(all, QString()), 0);
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
}

TEST_P(DbOpsTest, SistemaDBsRepairsADamagedIndex) {
  // An index that disagrees with its table: the check finds it, the repair rebuilds it.
  damageAnIndex();
  auto inst0 = core::dbopsdetail::installationConnection();
  ASSERT_FALSE(ops::integrityCheck(*inst0, "CLIENTI").isEmpty());
  QString catalog = "CLIENTI";
  EXPECT_EQ(core::S10_SistemaDBs(catalog, company("001")), 0);
  EXPECT_TRUE(ops::integrityCheck(*inst0, "CLIENTI").isEmpty());
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
  EXPECT_EQ(names("CLIENTI"), QStringList({"ROSSI", "BIANCHI", "VERDI"}));
  // The catalog as it was before the repair stays: beside its file, or in the shared TEMP
  // folder as a backup of the schema.
  const QString copy = GetParam() == Backend::SQLite
                           ? QString(ops::catalogFile("CLIENTI") + ".damaged")
                           : QString(QFileInfo(core::dbopsdetail::backupFile("CLIENTI")).path() +
                                     "/CLIENTI.damaged.bak");
  EXPECT_GT(QFileInfo(copy).size(), 0) << copy.toStdString();
}

// A repair that cannot run because another connection reads the catalog's file is reported
// as not done, and the catalog stays as it was.
TEST_P(DbOpsTest, SistemaDBsReportsARepairThatCouldNotRun) {
  if (GetParam() != Backend::SQLite) GTEST_SKIP() << "a reader of an SQLite file";
  damageAnIndex();
  auto reader = inst->open(clientiPath());
  reader->BeginTrans();
  QSqlQuery read = reader->exec("SELECT COUNT(*) FROM tbClienti");
  ASSERT_TRUE(read.next());
  QString catalog = "CLIENTI";
  EXPECT_EQ(core::S10_SistemaDBs(catalog, company("001")), -1);
  const QStringList shown = boxTexts();
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown.front().contains("could not run")) << shown.front().toStdString();
  read.finish();
  reader->RollbackTrans();
  auto inst0 = core::dbopsdetail::installationConnection();
  EXPECT_FALSE(ops::integrityCheck(*inst0, "CLIENTI").isEmpty());
}

struct CheckerCase {
  const char* name;
  const char* administratorDoes;  // as the server's superuser, in the installation's database
};

// Without the server's checkers nothing can be found: the check says so and never reports a
// sound catalog.
TEST_P(DbOpsTest, IntegrityCheckWithoutTheCheckersSaysSo) {
  if (GetParam() != Backend::PostgreSQL) GTEST_SKIP() << "the server's amcheck extension";
  const std::vector<CheckerCase> cases = {
      {"the login may not run them",
       "REVOKE EXECUTE ON FUNCTION bt_index_check(regclass), verify_heapam(regclass, boolean, "
       "boolean, text, bigint, bigint) FROM zumel"},
      {"the server has no amcheck", "DROP EXTENSION amcheck"},
  };
  for (const CheckerCase& c : cases) {
    SCOPED_TRACE(c.name);
    platform::ui::Dialogs::clearShown();
    const QString done = testsupport::pgSuperuserExec(inst->pgDatabase(), {c.administratorDoes});
    ASSERT_TRUE(done.isEmpty()) << done.toStdString();
    auto inst0 = core::dbopsdetail::installationConnection();
    EXPECT_THROW(ops::integrityCheck(*inst0, "CLIENTI"), db::DbError);
    QString catalog = "CLIENTI";
    EXPECT_EQ(core::S10_SistemaDBs(catalog, company("001")), -1);
    EXPECT_EQ(core::ReadWriteDBs(catalog, company("001")), -1);
    const QStringList shown = boxTexts();
    ASSERT_EQ(shown.size(), 2);
    for (const QString& box : shown) EXPECT_TRUE(box.contains("amcheck")) << box.toStdString();
  }
}

struct PrivilegeCase {
  const char* name;
  const char* administratorDoes;  // as the server's superuser; "{db}" the installation's
  std::function<int()> run;
  const char* operation;  // named in the box
};

// An operation the installation's login may not run is refused with the designed message
// naming it, and changes nothing.
TEST_P(DbOpsTest, AnOperationTheLoginMayNotRunIsRefusedNamingIt) {
  if (GetParam() != Backend::PostgreSQL) GTEST_SKIP() << "the server's logins and rights";
  const std::vector<PrivilegeCase> cases = {
      {"a table of another owner is compacted",
       "ALTER DATABASE {db} OWNER TO CURRENT_USER; ALTER TABLE clienti.tbopsb OWNER TO "
       "CURRENT_USER; GRANT ALL ON clienti.tbopsb TO zumel",
       [] {
         QString cs;
         QString catalog = "CLIENTI";
         return core::S10_CompattaDBs(cs, catalog, clientiPath(), 0);
       },
       "VACUUM"},
      {"a table the login may not change is taken to itself",
       "REVOKE UPDATE, DELETE, TRUNCATE ON clienti.tbclienti FROM zumel",
       [] {
         QString catalog = "CLIENTI";
         return core::S10_BloccaTbDBs(catalog, company("001"), "tbClienti", true, QString());
       },
       "S10-BloccaTbDBs"},
  };
  for (const PrivilegeCase& c : cases) {
    SCOPED_TRACE(c.name);
    platform::ui::Dialogs::clearShown();
    QStringList statements;
    for (const QString& st : QString::fromLatin1(c.administratorDoes).split("; "))
      statements << QString(st).replace("{db}", inst->pgDatabase());
    const QString done = testsupport::pgSuperuserExec(inst->pgDatabase(), statements);
    ASSERT_TRUE(done.isEmpty()) << done.toStdString();
    const QStringList before = names("CLIENTI");
    EXPECT_EQ(c.run(), -1);
    const QStringList shown = boxTexts();
    ASSERT_EQ(shown.size(), 1) << shown.join("|").toStdString();
    EXPECT_TRUE(shown.front().startsWith("M9844")) << shown.front().toStdString();
    EXPECT_TRUE(shown.front().contains(c.operation)) << shown.front().toStdString();
    EXPECT_EQ(names("CLIENTI"), before);
  }
}

// A sound catalog is checked for real and found sound: PostgreSQL checks its indexes with
// the server's amcheck, which the test cluster installs as an installation's administrator
// does.
TEST_P(DbOpsTest, IntegrityCheckFindsASoundCatalogSound) {
  auto inst0 = core::dbopsdetail::installationConnection();
  if (GetParam() == Backend::PostgreSQL) {
    QSqlQuery q = inst0->exec("SELECT 1 FROM pg_extension WHERE extname = 'amcheck'");
    ASSERT_TRUE(q.next()) << "the test cluster installs amcheck";
  }
  EXPECT_TRUE(ops::integrityCheck(*inst0, "CLIENTI").isEmpty());
  QString catalog = "CLIENTI";
  EXPECT_EQ(core::S10_SistemaDBs(catalog, company("001")), 0);
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
}

TEST_P(DbOpsTest, SistemaDBsLeavesACatalogInRestrictedUseAlone) {
  damageAnIndex();
  auto otherRegistry = core::lockRegistryFor(workstation("ANNA", "WS-B"));
  ASSERT_TRUE(ops::setRestricted(*otherRegistry, "CLIENTI", 1));
  QString catalog = "CLIENTI";
  EXPECT_EQ(core::S10_SistemaDBs(catalog, company("001")), 0);
  EXPECT_EQ(boxTexts(), QStringList{"M136 [SINGLE_USER ... CLIENTI]!"});
  EXPECT_FALSE(ops::integrityCheck(*core::dbopsdetail::installationConnection(), "CLIENTI")
                   .isEmpty());  // not repaired
}

struct CutCase {
  const char* name;
  const char* catalog;  // empty: every catalog
  bool spareDitte;
  bool articoliCut;  // the workstation working in ARTICOLI002
  bool ditteCut;     // the workstation working in DITTE
};

TEST_P(DbOpsTest, SConnettiDBs0CutsTheUsersOfTheCatalogs) {
  if (GetParam() != Backend::PostgreSQL)
    GTEST_SKIP() << "SQLite: another process's hold on a file cannot be cut";
  const std::vector<CutCase> cases = {
      {"one catalog", "ARTICOLI", false, true, false},
      {"every catalog but DITTE", "", true, true, false},
      {"every catalog", "", false, true, true},
  };
  platform::fs::makePath(company("002"));
  auto own = workstation("ADMIN", "WS01");
  auto alive = [&](qint64 pid) {
    QSqlQuery q = own->exec("SELECT count(*) FROM pg_stat_activity WHERE pid = ?", {pid});
    return q.next() && q.value(0).toInt() == 1;
  };
  auto pidOf = [](const db::Connection::Ptr& cn) {
    QSqlQuery q = cn->exec("SELECT pg_backend_pid()");
    return q.next() ? q.value(0).toLongLong() : 0;
  };
  for (const CutCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto articoli = workstation("ANNA", "WS-B", company("002") + "ARTICOLI.mdf");
    auto ditte = workstation("PIETRO", "WS-C", core::session().PathAltro + "DITTE.mdf");
    const qint64 pidArticoli = pidOf(articoli);
    const qint64 pidDitte = pidOf(ditte);
    QString catalog = QString::fromLatin1(c.catalog);
    EXPECT_EQ(core::S10_SConnettiDBs0(catalog, company("002"), c.spareDitte), 0);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return alive(pidArticoli) != c.articoliCut && alive(pidDitte) != c.ditteCut; },
        10000));
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
  }
}

ZUMEL_BOTH_BACKENDS(DbOpsTest);

}  // namespace
}  // namespace coretest
