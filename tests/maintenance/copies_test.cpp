// The backup, restore, attach and detach of the maintenance window on a new demo installation,
// on both backends, as the administrator runs them: the box checked, "Conferma" clicked and
// the questions answered.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSqlRecord>
#include <cstdlib>
#include <iostream>

#include "core/data/dbops.h"
#include "core/data/locks.h"
#include "platform/db/recordset.h"
#include "platform/fs/fs.h"
#include "platform/ui/controls.h"
#include "platform/ui/maskedbox.h"
#include "shell/login.h"
#include "tests/maintenance/maintenance_fixture.h"
#include "tests/shell/company_rows.h"
#include "tests/support/catalog_rows.h"
#include "tests/support/child_run.h"
#include "tests/support/locked_elsewhere.h"
#include "tests/support/stand_in.h"

namespace {

namespace ui = platform::ui;
namespace db = platform::db;
namespace ops = platform::db::ops;
using testsupport::scalar;

class CopiesTest : public testsupport::MaintenanceTest {
 protected:
  db::Connection::Ptr installation() const { return core::dbopsdetail::installationConnection(); }
  // The catalogs a backup of the whole installation goes through, in its order.
  QStringList catalogs() const {
    QStringList out;
    for (const QString& c : core::dbopsdetail::installationCatalogs(*installation()))
      if (!c.startsWith("X_")) out << c;
    return out;
  }
  static QString bak(const QString& catalog) { return core::dbopsdetail::backupFile(catalog); }
  static QByteArray bytes(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  bool toolbarLocked() const { return ui::Tag(main) == "END"; }
  // Checks one of the boxes of the catalogs' moves and clicks "Conferma", the questions
  // answered with `answers` in their order.
  void run(QCheckBox* box, const QList<int>& answers) {
    if (!box->isChecked()) clickBox(box, {});
    ASSERT_TRUE(box->isChecked());
    ui::Dialogs::clearShown();
    for (int a : answers) ui::Dialogs::queueAnswer(a);
    testsupport::click(tool("Conferma"));
    testsupport::settle();
    EXPECT_EQ(ui::Dialogs::pendingAnswers(), 0) << boxes();
  }
  static std::string boxes() { return testsupport::boxTexts().join(" | ").toStdString(); }
  bool server() const { return GetParam() == db::Backend::PostgreSQL; }
  // The answers to a backup of the whole installation: 580 Yes, and on PostgreSQL the roles
  // left out at 827.
  QList<int> backupAnswers() const {
    return server() ? QList<int>{ui::vbYes, ui::vbNo} : QList<int>{ui::vbYes};
  }
  qlonglong situazRows() {
    return scalar(*company("ARTICOLI.mdf"), "SELECT COUNT(*) FROM tbSituaz").toLongLong();
  }
};

// ---- Backup --------------------------------------------------------------------------------

struct AfterBackupCase {
  const char* name;
  bool command;  // SALVATAG names a program
};

TEST_P(CopiesTest, ABackupWritesEveryCatalogsFileAndTheDateAndStartsTheCommandAsItsArguments) {
  for (const AfterBackupCase c : {AfterBackupCase{"blank", false}, AfterBackupCase{"set", true}}) {
    SCOPED_TRACE(c.name);
    testsupport::StandIns standIns;
    const QString program = standIns.add("after-backup");
    // Quotes group an argument; what a shell would read is passed on as it is.
    company("ANNI.mdf")
        ->Execute("UPDATE tbConf1 SET SALVATAG = ?, SALVDATA = NULL",
                  {c.command ? QString("\"" + program + "\" --tag \"a b\" ;rm -rf x") : QString()});
    for (const QString& name : catalogs()) QFile::remove(bak(name));
    QFile::remove(bak("MASTER"));
    ASSERT_NE(open(), nullptr);
    // PostgreSQL's roles come too when asked for (the second time).
    run(window->Check7,
        server() ? QList<int>{ui::vbYes, c.command ? ui::vbYes : ui::vbNo} : QList<int>{ui::vbYes});
    EXPECT_TRUE(shown(43)) << boxes();
    for (const QString& name : catalogs())
      EXPECT_TRUE(QFileInfo(bak(name)).isFile()) << name.toStdString();
    EXPECT_EQ(QFileInfo(bak("MASTER")).isFile(), server() && c.command);
    const QString d = core::session().DataLogin;
    EXPECT_EQ(scalar(*company("ANNI.mdf"), "SELECT SALVDATA FROM tbConf1").toString(),
              d.left(2) + "-" + d.mid(2, 2) + "-" + d.mid(4, 2));
    if (c.command) {
      const auto call = standIns.waitForCall("after-backup", 1);
      ASSERT_TRUE(call.has_value());
      EXPECT_EQ(*call, QStringList({"--tag", "a b", ";rm", "-rf", "x"}));
      EXPECT_FALSE(standIns.waitForCall("after-backup", 2, 300).has_value());
    } else {
      EXPECT_EQ(standIns.callCount("after-backup"), 0);
    }
    // After a backup the window goes on.
    EXPECT_TRUE(tool("Conferma")->enabled());
    EXPECT_FALSE(toolbarLocked());
    testsupport::closeAndDelete(window);
  }
}

TEST_P(CopiesTest, ABackupThatFailsOnTheThirdCatalogKeepsEveryEarlierFileAndNoPartOfTheThird) {
  ASSERT_NE(open(), nullptr);
  run(window->Check7, backupAnswers());
  ASSERT_TRUE(shown(43)) << boxes();
  const QStringList names = catalogs();
  ASSERT_GT(names.size(), 4);
  const QString third = names.at(2);
  const QByteArray oldThird = bytes(bak(third));
  ASSERT_FALSE(oldThird.isEmpty());
  for (const QString& name : names)
    if (name != third) QFile::remove(bak(name));

  // The third catalog cannot be read: its file damaged (SQLite), its dump refused (PostgreSQL).
  testsupport::StandIns standIns;
  if (server()) {
    standIns.add("pg_dump",
                 "case \"$*\" in *\"--schema=" + third.toLower().toUtf8() +
                     " \"*) exit 1;; esac\nexec /usr/lib/postgresql/15/bin/pg_dump \"$@\"");
  } else {
    db::Connection::forgetPooled(third);
    QFile f(ops::catalogFile(third));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.write(QByteArray(100, 'x'));
    f.close();
  }
  run(window->Check7, backupAnswers());
  EXPECT_FALSE(shown(43)) << boxes();
  EXPECT_TRUE(QFileInfo(bak(names.at(0))).isFile()) << boxes();
  EXPECT_TRUE(QFileInfo(bak(names.at(1))).isFile());
  EXPECT_EQ(bytes(bak(third)), oldThird);
  EXPECT_FALSE(QFileInfo::exists(bak(third) + ".part"));
  // The list ended there.
  EXPECT_FALSE(QFileInfo::exists(bak(names.at(3))));
}

TEST_P(CopiesTest, TheQuickBackupWithChecksRestoresEachCopyWithIdenticalRowsAndLeavesNoScratch) {
  auto articoli = company("ARTICOLI.mdf");
  articoli->BeginTrans();
  for (int i = 0; i < 10000; ++i)
    articoli->Execute("INSERT INTO tbSituaz (NUMERO, QUANTITA) VALUES (?, ?)", {i, i % 7});
  articoli->CommitTrans();
  articoli->Close();
  ASSERT_NE(open(), nullptr);
  // The copies' check first (its two questions), then the backup beside it.
  clickBox(window->Check3, {ui::vbYes, ui::vbYes});
  ASSERT_TRUE(window->Check3->isChecked());
  run(window->Check7, {ui::vbYes});
  // The question and the end: no error on the way.
  EXPECT_TRUE(shown(43)) << boxes();
  EXPECT_EQ(testsupport::boxTexts().size(), 2) << boxes();
  const QString articles = company("ARTICOLI.mdf")->DefaultDatabase();
  for (const QString& name : catalogs())
    EXPECT_TRUE(QFileInfo(bak(name)).isFile()) << name.toStdString();
  if (server()) {
    EXPECT_EQ(scalar(*installation(),
                     "SELECT COUNT(*) FROM pg_namespace WHERE nspname LIKE 'x\\_%' OR nspname "
                     "LIKE 'zumel\\_%'")
                  .toInt(),
              0);
  } else {
    // The verified copy is itself a catalog file that opens anywhere.
    const QString copy =
        platform::fs::nativePath(core::session().PathCondivisa + "TEMP\\X_" + articles + ".mdf");
    ASSERT_TRUE(QFileInfo(copy).isFile());
    QSqlDatabase x = QSqlDatabase::addDatabase("QSQLITE", "verified-copy");
    x.setDatabaseName(copy);
    ASSERT_TRUE(x.open());
    {
      QSqlQuery q(x);
      ASSERT_TRUE(q.exec("SELECT COUNT(*), SUM(QUANTITA) FROM tbSituaz") && q.next());
      EXPECT_EQ(q.value(0).toLongLong(), situazRows());
      EXPECT_EQ(
          q.value(1).toLongLong(),
          scalar(*company("ARTICOLI.mdf"), "SELECT SUM(QUANTITA) FROM tbSituaz").toLongLong());
    }
    x.close();
    x = QSqlDatabase();
    QSqlDatabase::removeDatabase("verified-copy");
  }
}

// ---- Restore -------------------------------------------------------------------------------

TEST_P(CopiesTest, ARestoreWithoutTheYearsBackupShows145AndDoesNothing) {
  for (const QString& name : catalogs()) QFile::remove(bak(name));
  ASSERT_NE(open(), nullptr);
  run(window->Check8, {});
  EXPECT_TRUE(shown(145)) << boxes();
  EXPECT_EQ(testsupport::boxTexts().size(), 1) << boxes();
  EXPECT_FALSE(toolbarLocked());
  EXPECT_TRUE(window->isVisible());
}

struct RestoreCase {
  const char* name;
  const char* text1;   // the catalog file typed into Text1
  bool missingBackup;  // the customers' backup file is gone before the restore
  bool sharedPass;     // Yes at 827 (the shared catalogs as well)
};

TEST_P(CopiesTest, ARestoreBringsTheBackedUpRowsBackOrChangesNothingAndLocksTheToolbar) {
  const RestoreCase cases[] = {
      {"whole", "", false, false},
      {"whole with the shared ones", "", false, true},
      {"one catalog", "ARTICOLI.mdf", false, false},
      {"a backup missing", "", true, false},
  };
  for (const RestoreCase& c : cases) {
    SCOPED_TRACE(c.name);
    const qlonglong before = situazRows();
    ASSERT_NE(open(), nullptr);
    run(window->Check7, backupAnswers());
    ASSERT_TRUE(shown(43)) << boxes();
    testsupport::closeAndDelete(window);
    company("ARTICOLI.mdf")->Execute("INSERT INTO tbSituaz (NUMERO, QUANTITA) VALUES (1, 1)");
    auto ditte = started.inst->open(core::session().PathAltro + "DITTE.mdf");
    ditte->Execute("INSERT INTO tbUtenti (NOMINATIVO, SW) VALUES ('ROSSI', 4)");
    if (c.missingBackup) QFile::remove(bak(company("CLIENTI.mdf")->DefaultDatabase()));

    ASSERT_NE(open(), nullptr);
    if (*c.text1) testsupport::focusAndType(window->Text1, c.text1);
    if (*c.text1)
      run(window->Check8, {ui::vbYes, ui::vbYes});
    else
      run(window->Check8, {ui::vbYes, ui::vbYes, c.sharedPass ? ui::vbYes : ui::vbNo});
    EXPECT_EQ(shown(145), c.missingBackup) << boxes();
    EXPECT_EQ(shown(43), !c.missingBackup) << boxes();
    EXPECT_EQ(situazRows(), c.missingBackup ? before + 1 : before);
    const int rossi = scalar(*started.inst->open(core::session().PathAltro + "DITTE.mdf"),
                             "SELECT COUNT(*) FROM tbUtenti WHERE NOMINATIVO = 'ROSSI'")
                          .toInt();
    EXPECT_EQ(rossi, c.sharedPass ? 0 : 1);
    // Whatever came of it, the program is left to be started again, and nobody is kept out.
    EXPECT_TRUE(toolbarLocked());
    auto registry = core::lockRegistryFor(installation());
    for (const QString& name : catalogs())
      EXPECT_FALSE(ops::restricted(*registry, name)) << name.toStdString();
    // Started again.
    testsupport::closeAndDelete(window);
    ui::SetTag(main, QString());
    started.inst->open(core::session().PathAltro + "DITTE.mdf")
        ->Execute("DELETE FROM tbUtenti WHERE NOMINATIVO = 'ROSSI'");
    company("ARTICOLI.mdf")->Execute("DELETE FROM tbSituaz");
  }
}

// A catalog named in the box is the current company's: company 002's customers are backed up
// and restored under their own name, and company 001's stay as they are.
TEST_P(CopiesTest, ANamedCatalogIsTheCurrentCompanysForTheBackupAndTheRestore) {
  const QString second =
      companyrows::addCompany(*started.inst, "C:\\VADIZA\\", "Beta S.p.A.", "", {2025});
  core::Session& s = core::session();
  const QString first = s.PathDitta;
  s.PathDitta = second;
  const auto customers = [&](const QString& folder) {
    return scalar(*started.inst->open(folder + "CLIENTI.mdf"), "SELECT COUNT(*) FROM tbClienti")
        .toInt();
  };
  const int firstBefore = customers(first);
  QFile::remove(bak("CLIENTI"));
  QFile::remove(bak("CLIENTI002"));
  ASSERT_NE(open(), nullptr);
  testsupport::focusAndType(window->Text1, "CLIENTI.mdf");
  run(window->Check7, {ui::vbYes});
  EXPECT_TRUE(shown(43)) << boxes();
  EXPECT_TRUE(QFileInfo(bak("CLIENTI002")).isFile());
  EXPECT_FALSE(QFileInfo(bak("CLIENTI")).exists());
  testsupport::closeAndDelete(window);

  started.inst->open(second + "CLIENTI.mdf")
      ->Execute("INSERT INTO tbClienti (CODICE, NOMINATIVO) VALUES (990, 'NERI')");
  started.inst->open(first + "CLIENTI.mdf")
      ->Execute("INSERT INTO tbClienti (CODICE, NOMINATIVO) VALUES (991, 'GIALLI')");
  ASSERT_NE(open(), nullptr);
  testsupport::focusAndType(window->Text1, "CLIENTI.mdf");
  run(window->Check8, {ui::vbYes, ui::vbYes});
  EXPECT_TRUE(shown(43)) << boxes();
  EXPECT_EQ(customers(second), 0);
  EXPECT_EQ(customers(first), firstBefore + 1);
  s.PathDitta = first;
}

// ---- Attach and detach ---------------------------------------------------------------------

TEST_P(CopiesTest, AttachingWithOneCatalogMissingShows581And1076AndMakesNothing) {
  const QString customers = company("CLIENTI.mdf")->DefaultDatabase();
  db::Connection::forgetPooled(customers);
  if (server())
    installation()->Execute("DROP SCHEMA " + customers.toLower() + " CASCADE");
  else
    ASSERT_TRUE(QFile::remove(ops::catalogFile(customers)));
  ASSERT_NE(open(), nullptr);
  run(window->Check5, {ui::vbYes});
  EXPECT_TRUE(shown(581)) << boxes();
  EXPECT_TRUE(shown(1076)) << boxes();
  EXPECT_FALSE(ops::exists(*installation(), customers));
  EXPECT_TRUE(ops::exists(*installation(), company("FATTURE.mdf")->DefaultDatabase()));
}

TEST_P(CopiesTest, AttachingWhileAnotherWorkstationUsesTheInstallationShows136WithDitte) {
  auto ditte = started.inst->open(core::session().PathAltro + "DITTE.mdf");
  testsupport::LockedElsewhere held(ditte, "SELECT * FROM tbUtenti WHERE NOMINATIVO = 'ADMIN'");
  ASSERT_TRUE(held.locked());
  ASSERT_NE(open(), nullptr);
  run(window->Check5, {ui::vbYes});
  bool named = false;
  for (const QString& t : testsupport::boxTexts())
    named = named || (t.startsWith(core::DizionMsg(136)) && t.contains("[DITTE]"));
  EXPECT_TRUE(named) << boxes();
  // The run ended there.
  EXPECT_FALSE(shown(43)) << boxes();
}

TEST_P(CopiesTest, AFullDetachKeepsTheSharedCatalogsOnNoAndLocksTheToolbarOnYes) {
  ASSERT_NE(open(), nullptr);
  run(window->Check6, {ui::vbYes, ui::vbNo});
  EXPECT_TRUE(shown(43)) << boxes();
  EXPECT_FALSE(window.isNull());
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(toolbarLocked());
  testsupport::closeAndDelete(window);

  ASSERT_NE(open(), nullptr);
  run(window->Check6, {ui::vbYes, ui::vbYes});
  EXPECT_FALSE(shown(43)) << boxes();
  EXPECT_TRUE(toolbarLocked());
  EXPECT_TRUE(window.isNull() || !window->isVisible());
  EXPECT_FALSE(core::session().CnDitte->isOpen());
  EXPECT_FALSE(core::session().CnDizion->isOpen());
  // The data stays where it was.
  EXPECT_TRUE(ops::exists(*installation(), company("CLIENTI.mdf")->DefaultDatabase()));
}

// The connections this program keeps on the catalogs `names`: PostgreSQL, its sessions on the
// installation's database (every one carries the program's name, and each catalog is a schema
// of that database); SQLite, this process's open handles on the catalogs' files.
int programConnections(const testsupport::TempInstallation& inst, const QStringList& names) {
  if (inst.backend() == db::Backend::PostgreSQL) {
    // The probe is a session of the test's own, under a name of its own.
    auto info =
        db::ConnectionInfo::parse(inst.connectionString(core::session().PathAltro + "DITTE.mdf"));
    info.applicationName = "detach-probe";
    auto probe = db::Connection::create();
    probe->Open(info.toString());
    const int n = scalar(*probe,
                         "SELECT COUNT(*) FROM pg_stat_activity WHERE datname = "
                         "current_database() AND pid <> pg_backend_pid() AND application_name "
                         "LIKE 'Zumel%'")
                      .toInt();
    probe->Close();
    return n;
  }
  QSet<QString> files;
  for (const QString& name : names) {
    const QString file = QFileInfo(ops::catalogFile(name)).canonicalFilePath();
    if (!file.isEmpty()) files << file << file + "-journal";
  }
  int n = 0;
  const QDir fds("/proc/self/fd");
  for (const QString& e : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
    if (files.contains(QFileInfo(fds.filePath(e)).symLinkTarget())) ++n;
  return n;
}

TEST_P(CopiesTest, AFullDetachLeavesNoConnectionOfTheProgramOnTheDetachedCatalogs) {
  const QStringList names = catalogs();
  ASSERT_TRUE(names.contains("DITTE"));
  // The program works on the installation as a user leaves it: a record locked and given up
  // (the lock registry has its own connection on the shared catalog).
  auto ditte = started.inst->open(core::session().PathAltro + "DITTE.mdf");
  {
    auto rs = db::Recordset::create();
    rs->Open("SELECT * FROM tbUtenti WHERE NOMINATIVO = 'ADMIN'", ditte, db::adOpenKeyset,
             db::adLockPessimistic);
    int flag = 0;
    ASSERT_EQ(core::BlockDBAdo(1, rs, QString("NOMINATIVO"), flag), 0);
    ASSERT_EQ(core::SBlockDBAdo(rs, false, flag), 0);
    rs->Close();
  }
  ditte->Close();
  ditte.reset();
  ASSERT_NE(open(), nullptr);
  ASSERT_GT(programConnections(*started.inst, names), 0);
  run(window->Check6, {ui::vbYes, ui::vbYes});
  ASSERT_TRUE(toolbarLocked()) << boxes();

  EXPECT_EQ(programConnections(*started.inst, names), 0) << boxes();
}

ZUMEL_BOTH_BACKENDS(CopiesTest);

// ---- A restore killed midway ----------------------------------------------------------------

// Set in the child: the installation's root, its PostgreSQL database (empty on SQLite), the
// statement of the restore to be killed at (0: none); one per line.
constexpr char kKilledRestoreVariable[] = "ZUMEL_TEST_KILLED_RESTORE";

// Every row of every table of a catalog but the lock table (which the workstations write as
// they come and go).
QMap<QString, QStringList> catalogRows(db::Connection& cn) {
  return testsupport::catalogRows(cn, {"tblocks"});
}

class KilledRestoreTest : public CopiesTest {
 protected:
  void SetUp() override {
    if (!qEnvironmentVariableIsSet(kKilledRestoreVariable)) CopiesTest::SetUp();
  }
  void TearDown() override {
    if (!qEnvironmentVariableIsSet(kKilledRestoreVariable)) CopiesTest::TearDown();
  }
  static QString pathOf(const QString& catalog) {
    const core::Session& s = core::session();
    const bool shared = QStringList{"DITTE", "DIZIONARI", "DOCTRANSF", "VARIE"}.contains(catalog);
    return (shared ? s.PathAltro : s.PathDitta) + catalog + ".mdf";
  }
  // The child: the program started on the installation, the maintenance window's restore of
  // every catalog, the shared ones too, killed before the chosen statement; prints the number
  // of statements a whole restore took.
  void runChild() {
    const QStringList given = qEnvironmentVariable(kKilledRestoreVariable).split('\n');
    ASSERT_EQ(given.size(), 3);
    auto entered = testsupport::enterChildInstallation(given[0], given[1]);
    entered->finishCreation();
    shell::registerModules();
    core::resetSession();
    db::Connection::clearPool();
    ui::Dialogs::startScript();
    // With more users than the first ones the log-in proposes no name: the administrator types it.
    started.login.emplace(shell::setLoginShowHook, testsupport::playedLogin([](shell::Login& w) {
                            w.txtUserName->setFocus();
                            if (w.txtUserName->Text().trimmed().isEmpty())
                              QTest::keyClicks(w.txtUserName, "ADMIN");
                            testsupport::confirmLogin(w);
                          }));
    ASSERT_TRUE(shell::Main()) << boxes();
    main = shell::mainWindow();
    ASSERT_NE(open(), nullptr);
    clickBox(window->Check8, {});
    ASSERT_TRUE(window->Check8->isChecked());
    for (int a : {ui::vbYes, ui::vbYes, ui::vbYes}) ui::Dialogs::queueAnswer(a);
    int statements = 0;
    testsupport::killBeforeStatement(given[2].toInt(), statements);
    testsupport::click(tool("Conferma"));
    testsupport::settle();
    db::setStatementObserver(nullptr);
    std::cout << (shown(43) ? "RESTORED" : "NOT RESTORED ") << boxes() << std::endl;
    std::cout << "STATEMENTS " << statements << std::endl;
    std::_Exit(0);
  }
};

// The restore of the maintenance window in a process of its own, killed (SIGKILL) before
// statements spread over its run: every catalog opens, for another log-in as well, with the
// rows it had before or with those of its backup.
TEST_P(KilledRestoreTest, ARestoreKilledMidwayLeavesEveryCatalogUsableWithItsOldOrRestoredRows) {
  if (qEnvironmentVariableIsSet(kKilledRestoreVariable)) return runChild();
  const QStringList names = catalogs();
  ASSERT_NE(open(), nullptr);
  run(window->Check7, backupAnswers());
  ASSERT_TRUE(shown(43)) << boxes();
  testsupport::closeAndDelete(window);
  // Rows saved after the backup, in a company catalog and in the shared one, before each run.
  int saved = 0;
  const auto save = [&](testsupport::TempInstallation& on) {
    on.open(core::session().PathDitta + "ARTICOLI.mdf")
        ->Execute("INSERT INTO tbSituaz (NUMERO, QUANTITA) VALUES (?, 1)", {++saved});
    on.open(pathOf("DITTE"))
        ->Execute("INSERT INTO tbUtenti (NOMINATIVO, SW) VALUES (?, 4)",
                  {QVariant(QString("ROSSI") + QString::number(saved))});
  };
  save(*started.inst);
  // The program of this process ends; its installation stays for the restoring one.
  std::unique_ptr<testsupport::TempInstallation> inst = std::move(started.inst);
  started.stop();
  const QString root = inst->rootDir();
  const QString pg = inst->backend() == db::Backend::PostgreSQL ? inst->pgDatabase() : QString();

  const int whole = testsupport::runCountingChild(kKilledRestoreVariable, {root, pg, "0"});
  ASSERT_GT(whole, 4);
  // The rows of the backup, as a whole restore left them.
  QMap<QString, QMap<QString, QStringList>> restored;
  for (const QString& name : names) restored[name] = catalogRows(*inst->open(pathOf(name)));
  for (const int killAt : {1, whole / 4, whole / 2, whole * 3 / 4, whole - 1}) {
    SCOPED_TRACE(killAt);
    save(*inst);
    QMap<QString, QMap<QString, QStringList>> before;
    for (const QString& name : names) before[name] = catalogRows(*inst->open(pathOf(name)));
    ASSERT_FALSE(before == restored);
    db::Connection::clearPool();
    EXPECT_EQ(
        testsupport::runCountingChild(kKilledRestoreVariable, {root, pg, QString::number(killAt)}),
        -1);
    ASSERT_TRUE(testsupport::waitForTheChildsSessions(*inst));
    for (const QString& name : names) {
      SCOPED_TRACE(name.toStdString());
      // Opened as another log-in opens it: nobody keeps it to himself any more.
      db::Connection::Ptr cn;
      ASSERT_NO_THROW(cn = inst->open(pathOf(name)));
      const auto rows = catalogRows(*cn);
      EXPECT_TRUE(rows == before[name] || rows == restored[name]);
      EXPECT_TRUE(ops::integrityCheck(*cn, name).isEmpty());
      cn->BeginTrans();
      EXPECT_NO_THROW(cn->Execute("CREATE TABLE zkilled (a INTEGER)"));
      cn->RollbackTrans();
    }
  }
  // A whole restore afterwards brings every backed-up row back.
  save(*inst);
  db::Connection::clearPool();
  EXPECT_EQ(testsupport::runCountingChild(kKilledRestoreVariable, {root, pg, "0"}), whole);
  for (const QString& name : names)
    EXPECT_TRUE(catalogRows(*inst->open(pathOf(name))) == restored[name]) << name.toStdString();
}

ZUMEL_BOTH_BACKENDS(KilledRestoreTest);

}  // namespace
