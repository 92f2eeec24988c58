// The start-up on a new installation made by the installer, on either backend: the settings
// file is read, the log-in window is played, the main window comes up with its caption and
// status panes; the ending paths close without leaving a main window behind.
#include "shell/startup.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProgressBar>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>

#include "core/devices/process.h"
#include "core/session/session.h"
#include "core/session/settingsfile.h"
#include "core/text/dizion.h"
#include "core/windows/formaperti.h"
#include "platform/db/connection.h"
#include "platform/db/schema.h"
#include "platform/fs/fs.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/shown.h"
#include "platform/ui/toolbands.h"
#include "shell/installation.h"
#include "shell/login.h"
#include "shell/modules.h"
#include "shell/princcc.h"
#include "tests/shell/company_rows.h"
#include "tests/support/backend.h"
#include "tests/support/main_window.h"
#include "tests/support/widgets.h"

namespace {

using testsupport::boxTexts;

namespace ui = platform::ui;
using platform::db::Backend;

class StartupTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    if (GetParam() == Backend::PostgreSQL && !testsupport::pgAvailable())
      GTEST_SKIP() << "no PostgreSQL test cluster";
    shell::registerModules();  // as the executable does before it starts
    inst = std::make_unique<testsupport::TempInstallation>(GetParam());
    options = testsupport::installationOptions(GetParam());
    ui::Dialogs::startScript();
    ui::Dialogs::clearShown();
  }
  void TearDown() override {
    login.reset();
    if (shell::mainWindow()) delete shell::mainWindow();
    core::formAperti().clear();
    ui::Dialogs::stopScript();
    core::DizionAC(0);
    core::session().CnDitte.reset();
    core::session().CnFiscMg.reset();
    core::session().CnDizion.reset();
    inst.reset();
  }

  void install() {
    ASSERT_EQ(shell::createInstallation(options), QString());
    core::resetSession();  // the start-up finds everything from the settings file
    platform::db::Connection::clearPool();
  }
  platform::db::Connection::Ptr open(const QString& path, const QString& catalog) {
    platform::db::ConnectionInfo info;
    info.provider = options.provider;
    info.dataSource = options.provider == "QPSQL" ? options.dataSource : QString();
    info.auth = options.auth;
    info.user = options.auth == "S" ? options.user : QString();
    info.fileName = path;
    info.catalog = catalog;
    auto cn = platform::db::Connection::create();
    cn->Open(info.toString());
    return cn;
  }
  // Plays the log-in window: `script` runs once it is up; a window left open is cancelled.
  void onLogin(testsupport::LoginScript script) {
    login.emplace(shell::setLoginShowHook, testsupport::playedLogin(std::move(script)));
  }

  std::unique_ptr<testsupport::TempInstallation> inst;
  shell::InstallationOptions options;
  std::optional<testsupport::LoginHook> login;
};

TEST_P(StartupTest, AdminLogsInAndTheMainWindowComesUp) {
  install();
  EXPECT_TRUE(QFile::permissions(platform::fs::nativePath(core::settingsFilePath("C"))) ==
              (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser));
  onLogin(testsupport::confirmLogin);
  ASSERT_TRUE(shell::Main()) << boxTexts().join(" | ").toStdString();
  shell::PrincCC* main = shell::mainWindow();
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(main->isVisible());
  EXPECT_EQ(core::formAperti().find("Zero"), main);
  // The designed caption, which the code reads, carries the product marker; the title shows
  // it without.
  EXPECT_TRUE(ui::Caption(main).startsWith("@/ZUMEL QZ ver. " + core::programVersion().left(3) +
                                           QString(20, ' ') + core::DizionMsg(10286) + "   "))
      << ui::Caption(main).toStdString();
  EXPECT_EQ(main->windowTitle(), ui::ShownText(ui::Caption(main)));
  EXPECT_TRUE(main->windowTitle().endsWith("Azienda Demo S.r.l."))
      << main->windowTitle().toStdString();
  // The panes: dealer reference (none in the demo), server and user, company, date.
  for (const char* pane : {"SB2", "SB3", "SB4"}) {
    ui::Tool* t = main->ActiveBarPrc->tool("zStatusBar", pane);
    ASSERT_NE(t, nullptr) << pane;
    EXPECT_FALSE(t->text().trimmed().isEmpty()) << pane;
  }
  EXPECT_TRUE(main->ActiveBarPrc->tool("zStatusBar", "SB2")->text().contains("User ADMIN"));
  const core::Session& s = core::session();
  EXPECT_EQ(s.NomeUtente.trimmed(), "ADMIN");
  EXPECT_EQ(s.NomeDitta, "Azienda Demo S.r.l.");
  EXPECT_EQ(s.PathDitta, "C:\\VADIZA\\DITTE\\DITTA001\\");
  // The new installation's company keeps its production catalog.
  EXPECT_TRUE(s.ProdAttiva);
  EXPECT_EQ(s.PathImmagini, "C:\\VADIZA\\IMMAGINI\\");
  EXPECT_EQ(s.ValutaCod, 6);
  EXPECT_EQ(s.ValutaPrdf, "EURO");
  EXPECT_EQ(s.NumDec, 2);
  EXPECT_TRUE(s.CnDitte != nullptr);
  EXPECT_EQ(main->ProgressBar->value(), 0);
  // The empty demo password of an Italian installation is warned about, and that is all.
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(150)});
}

// A server serves many workstations only when each holds few sessions: a logged-in, idle
// workstation keeps one data session and the session of its record locks.
TEST_P(StartupTest, AnIdleWorkstationHoldsOneDataSessionAndItsLockSession) {
  if (GetParam() != Backend::PostgreSQL) GTEST_SKIP() << "sessions are a server's";
  install();
  onLogin(testsupport::confirmLogin);
  ASSERT_TRUE(shell::Main()) << boxTexts().join(" | ").toStdString();
  QCoreApplication::processEvents();
  auto watcher = platform::db::Connection::create();
  watcher->setOwnSession(true);
  watcher->Open(inst->connectionString("C:\\VADIZA\\ALTRO\\DITTE.mdf"));
  QSqlQuery q = watcher->exec(
      "SELECT application_name FROM pg_stat_activity WHERE datname = current_database() AND "
      "backend_type = 'client backend' AND pid <> pg_backend_pid() ORDER BY application_name");
  QStringList sessions;
  while (q.next()) sessions << q.value(0).toString();
  EXPECT_LE(sessions.size(), 2) << sessions.join(", ").toStdString();
  EXPECT_FALSE(sessions.filter("Zumel/ADMIN@").isEmpty()) << sessions.join(", ").toStdString();
}

TEST_P(StartupTest, WithoutTheSettingsFileTheProgramEnds) {
  bool loginShown = false;
  onLogin([&](shell::Login&) { loginShown = true; });
  EXPECT_FALSE(shell::Main());
  EXPECT_FALSE(loginShown);
  EXPECT_EQ(shell::mainWindow(), nullptr);
  const QStringList texts = boxTexts();
  ASSERT_EQ(texts.size(), 1);
  EXPECT_TRUE(texts[0].startsWith("Configuration file not found!")) << texts[0].toStdString();
  EXPECT_TRUE(texts[0].contains("[C:\\VadizA\\Altro\\Zumel.ini]")) << texts[0].toStdString();
}

TEST_P(StartupTest, CancelledLogInEndsWithoutErrorBox) {
  install();
  onLogin([](shell::Login& w) { w.ActiveBar31->tool("Principale", "Uscita")->click(); });
  EXPECT_FALSE(shell::Main());
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
  EXPECT_EQ(shell::mainWindow(), nullptr);
  EXPECT_FALSE(core::formAperti().contains("Zero"));
  EXPECT_FALSE(core::session().DizionAperto);
}

// A catalog as an older build made it: a column and a table of this build missing, a column
// this build does not know.
struct OlderCatalog {
  const char* path;
  const char* catalog;
  const char* table;
  const char* missingColumn;  // its default is 0
  const char* missingTable;   // or null
};

// A run brings each catalog up to date when it first opens it, as the installation does:
// what the older build lacked is added, with the defaults, and its rows and columns stay.
TEST_P(StartupTest, CatalogsOfAnOlderBuildAreBroughtUpToDate) {
  install();
  const std::vector<OlderCatalog> older = {
      {"C:\\VADIZA\\ALTRO\\DITTE.mdf", "DITTE", "tbUtenti", "A6", "tbTasks"},
      {"C:\\VADIZA\\DITTE\\DITTA001\\ANNI.mdf", "ANNI", "tbConf", "ORDCD", nullptr},
  };
  for (const OlderCatalog& o : older) {
    auto cn = open(o.path, o.catalog);
    cn->Execute(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(o.table, o.missingColumn));
    cn->Execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN VECCHIA TEXT").arg(o.table));
    cn->Execute(QStringLiteral("UPDATE %1 SET VECCHIA = 'kept'").arg(o.table));
    if (o.missingTable) cn->Execute(QStringLiteral("DROP TABLE %1").arg(o.missingTable));
  }
  platform::db::Connection::clearPool();
  // A new run: nothing is declared yet and no catalog has been brought up to date; the
  // executable's registration declares everything again.
  platform::db::schema::clearForTests();
  shell::registerModules();

  onLogin(testsupport::confirmLogin);
  ASSERT_TRUE(shell::Main()) << boxTexts().join(" | ").toStdString();
  for (const OlderCatalog& o : older) {
    SCOPED_TRACE(o.catalog);
    auto cn = open(o.path, o.catalog);
    QSqlQuery q =
        cn->exec(QStringLiteral("SELECT %1, VECCHIA FROM %2").arg(o.missingColumn, o.table));
    int rows = 0;
    while (q.next()) {
      ++rows;
      EXPECT_EQ(q.value(0).toInt(), 0);
      EXPECT_FALSE(q.value(0).isNull());
      EXPECT_EQ(q.value(1).toString(), "kept");
    }
    EXPECT_GT(rows, 0);
    if (o.missingTable) {
      EXPECT_NO_THROW(cn->Execute(QStringLiteral("SELECT * FROM %1").arg(o.missingTable)));
    }
  }
}

// Closes the main window (the user's close box, confirmed) at the first yield after it shows.
class CloseMainWhenShown : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && qobject_cast<shell::PrincCC*>(watched)) {
      auto* main = static_cast<shell::PrincCC*>(watched);
      QTimer::singleShot(0, main, [main] { main->close(); });
    }
    return QObject::eventFilter(watched, event);
  }
};

TEST_P(StartupTest, MainWindowClosedWhileStartingEndsTheProgram) {
  install();
  onLogin(testsupport::confirmLogin);
  CloseMainWhenShown closer;
  qApp->installEventFilter(&closer);
  const bool running = shell::Main();
  qApp->removeEventFilter(&closer);
  EXPECT_FALSE(running) << "no event loop without a window";
  EXPECT_EQ(shell::mainWindow(), nullptr);
  EXPECT_FALSE(core::formAperti().contains("Zero"));
  EXPECT_TRUE(core::session().CnDitte == nullptr) << "the unload released it";
  // The password warning of the log-in, then the exit question of the close box.
  EXPECT_EQ(boxTexts().size(), 2) << boxTexts().join(" | ").toStdString();
}

// The start-up reads the demo company's rows before the log-in; a log-in to another company
// loads every global from that company's rows, as a switch to it does.
TEST_P(StartupTest, ALogInToAnotherCompanyLoadsThatCompanysGlobals) {
  install();
  // The fixture's connections take the backend from the session, which the start-up fills
  // again from the settings file.
  core::Session& s = core::session();
  s.SqlProvider = options.provider;
  s.SqlServer = options.dataSource;
  s.SqlAuth = options.auth;
  s.SqlUser = options.user;
  companyrows::addCurrency(*inst, 50, "YEN", 0);
  // A code of the firm beside the installation's own 10 per cent one.
  companyrows::addVatCode(*inst, 77, "IVA 10%", 10, 40);
  const QString beta = companyrows::addCompany(*inst, "C:\\VADIZA\\", "Beta S.p.A.", "", {2025});
  const companyrows::CompanyGlobals betaRows{77,         true, 12, 35,   "CODICE > 100",
                                             "Commesse", 7,    50, "YEN"};
  companyrows::writeCompanyGlobals(*inst, "C:\\VADIZA\\DITTE\\DITTA001\\",
                                   {22, false, 20, 40, "ZONA = 1", "Contratti", 4, 6, "EURO"});
  companyrows::writeCompanyGlobals(*inst, beta, betaRows);
  core::resetSession();
  platform::db::Connection::clearPool();
  onLogin([](shell::Login& w) {
    w.DBCombo1->setCurrentIndex(1);
    Q_EMIT w.DBCombo1->activated(1);
    testsupport::confirmLogin(w);
  });
  ASSERT_TRUE(shell::Main()) << boxTexts().join(" | ").toStdString();
  EXPECT_EQ(core::session().PathDitta, beta);
  EXPECT_EQ(core::session().DataLogin.right(2), QString("25"));
  companyrows::expectLoaded(betaRows, {"IVA 10%", 10, 40, 0, "MOVIMENT002"});
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(150)});
}

TEST_P(StartupTest, WorkingYearWithoutRowKeepsTheEuro) {
  install();
  onLogin([this](shell::Login& w) {
    // The year's row goes away between the log-in's reading and the currency step.
    open("C:\\VADIZA\\DITTE\\DITTA001\\ANNI.mdf", "ANNI")->Execute("DELETE FROM tbAnni");
    testsupport::confirmLogin(w);
  });
  ASSERT_TRUE(shell::Main());
  const core::Session& s = core::session();
  EXPECT_EQ(s.ValutaCod, 6);
  EXPECT_EQ(s.ValutaPrdf, "EURO");
  EXPECT_EQ(s.NumDec, 2);
  EXPECT_EQ(boxTexts(), (QStringList{core::DizionMsg(150), core::DizionMsg(135)}));
}

struct BackgroundCase {
  const char* what;
  int backLogo;
  const char* pathLogo;    // relative to the installation's pictures folder
  const char* serverHost;  // the server's name in the settings file (localhost: this machine)
  const char* shown;       // file name of the picture shown, empty for none
};

TEST_P(StartupTest, BackgroundFollowsTheCompanyAndTheWorkstation) {
  const std::vector<BackgroundCase> cases = {
      {"no picture", 0, "Logo.png", "localhost", ""},
      {"company picture on the server host", 1, "Logo.png", "localhost", "Logo.png"},
      {"no company picture", 1, "", "localhost", "Background.jpg"},
      {"company picture on another workstation", 1, "Logo.png", "SRV-ELSEWHERE", "Background.jpg"},
  };
  if (GetParam() == Backend::PostgreSQL) GTEST_SKIP() << "the same on both backends";
  for (const BackgroundCase& c : cases) {
    SCOPED_TRACE(c.what);
    options.host = c.serverHost;
    QFile::remove(platform::fs::nativePath(core::settingsFilePath("C")));
    install();
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(
        picture.save(platform::fs::nativePath("C:\\VADIZA\\IMMAGINI\\") + "Background.jpg"));
    ASSERT_TRUE(picture.save(platform::fs::nativePath("C:\\VADIZA\\IMMAGINI\\") + "Logo.png"));
    const QString pathLogo =
        *c.pathLogo ? "C:\\VADIZA\\IMMAGINI\\" + QString(c.pathLogo) : QString();
    open("C:\\VADIZA\\DITTE\\DITTA001\\CONTRATTI.mdf", "CONTRATTI")
        ->Execute("UPDATE tbConf SET BACKLOGO = ?, PATHLOGO = ?", {c.backLogo, pathLogo});
    onLogin(testsupport::confirmLogin);
    ASSERT_TRUE(shell::Main());
    const QString shown = shell::mainWindow()->picture();
    if (*c.shown)
      EXPECT_TRUE(shown.endsWith(c.shown)) << shown.toStdString();
    else
      EXPECT_TRUE(shown.isEmpty()) << shown.toStdString();
    delete shell::mainWindow();
    core::formAperti().clear();
    core::DizionAC(0);
    core::session().CnDitte.reset();
    platform::db::Connection::clearPool();
  }
}

TEST_P(StartupTest, FiscalWarehouseGetsItsConnection) {
  install();
  open("C:\\VADIZA\\DITTE\\DITTA001\\ANNI.mdf", "ANNI")->Execute("UPDATE tbConf SET FISCMG = 1");
  onLogin(testsupport::confirmLogin);
  ASSERT_TRUE(shell::Main()) << boxTexts().join(" | ").toStdString();
  const core::Session& s = core::session();
  EXPECT_TRUE(s.FiscMg);
  ASSERT_TRUE(s.CnFiscMg != nullptr);
  EXPECT_TRUE(s.CnFiscMg->isOpen());
}

TEST_P(StartupTest, ModulePrivilegesTakeTheirToolsAway) {
  install();
  open("C:\\VADIZA\\ALTRO\\DITTE.mdf", "DITTE")
      ->Execute("UPDATE tbUtenti SET A1 = 0, A3 = 0, A6 = 0 WHERE NOMINATIVO = 'ADMIN'");
  onLogin(testsupport::confirmLogin);
  ASSERT_TRUE(shell::Main()) << boxTexts().join(" | ").toStdString();
  ui::ToolBands* bar = shell::mainWindow()->ActiveBarPrc;
  // Without A1 and A3 the quick toolbar goes altogether.
  EXPECT_FALSE(bar->band("zToolbar1")->visible());
  EXPECT_FALSE(bar->tool("zToolbar1", "Clienti")->visible());
  EXPECT_TRUE(bar->tool("zToolbar1", "Fornitori")->visible());
  EXPECT_FALSE(bar->tool("Contratti", "Contratti")->enabled());
  EXPECT_FALSE(bar->tool("Trasporti", "Trasporti")->enabled());
  EXPECT_FALSE(bar->tool("Contratti", "Tickets")->enabled());
  EXPECT_TRUE(bar->tool("Contratti", "Area")->enabled() ||
              !bar->tool("Contratti", "Area")->toolTip().isEmpty())
      << "Area keeps its rights (it may only lack its window)";
}

TEST_P(StartupTest, SettingsFileReadableByOthersIsNotedInTheProcessLog) {
  if (GetParam() == Backend::PostgreSQL) GTEST_SKIP() << "the same on both backends";
  install();
  const QString ini = platform::fs::nativePath(core::settingsFilePath("C"));
  QFile::setPermissions(ini, QFile::permissions(ini) | QFile::ReadOther | QFile::ReadGroup);
  onLogin(testsupport::confirmLogin);
  ASSERT_TRUE(shell::Main()) << boxTexts().join(" | ").toStdString();
  QFile log(platform::fs::nativePath("C:\\VADIZA\\CONDIVISA\\Temp\\LogFile_Process.txt"));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QByteArray text = log.readAll();
  EXPECT_TRUE(text.contains("Zumel.ini")) << text.toStdString();
  EXPECT_TRUE(text.endsWith("\r\n"));
  EXPECT_FALSE(text.contains(options.password.toUtf8()) && !options.password.isEmpty());
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(150)}) << "no box for it";
}

TEST_P(StartupTest, DataDriveOfTheSettingsFileMovesTheDataPathsOnly) {
  if (GetParam() == Backend::PostgreSQL) GTEST_SKIP() << "the same on both backends";
  install();
  // Drive D shows the same tree; the settings file names it as the data drive.
  platform::fs::mapDrive(QLatin1Char('D'), inst->rootDir());
  core::SettingsFileContent c;
  c.NomePc = "localhost";
  c.SqlServer = "(local)";
  c.SqlProvider = "QSQLITE";
  c.UnitaRete = "D";
  c.PathCondivisa = "D:\\VADIZA\\CONDIVISA";
  ASSERT_EQ(core::writeSettingsFile(core::settingsFilePath("C"), c), QString());
  onLogin(testsupport::confirmLogin);
  ASSERT_TRUE(shell::Main()) << boxTexts().join(" | ").toStdString();
  const core::Session& s = core::session();
  EXPECT_EQ(s.PathBase, "D:\\VADIZA\\");
  EXPECT_EQ(s.PathAltro, "D:\\VADIZA\\ALTRO\\");
  EXPECT_EQ(s.PathDitta, "D:\\VADIZA\\DITTE\\DITTA001\\");
  EXPECT_EQ(s.PathImmagini, "C:\\VADIZA\\IMMAGINI\\");
  platform::fs::unmapDrive(QLatin1Char('D'));
}

TEST(VerifUnitaProg, FindsTheProgramFolderOnItsDrive) {
  QTemporaryDir root;
  platform::fs::mapDrive(QLatin1Char('E'), root.path());
  QDir(root.path()).mkpath("VadizA");
  struct Case {
    const char* drive;
    const char* file;
    int result;
  };
  // The program file is there as "ZumelQZ" (a link or the executable, without ".Exe").
  QFile f(root.path() + "/VadizA/ZumelQZ");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  f.setPermissions(f.permissions() | QFile::ExeOwner);
  for (const Case& c :
       {Case{"E", "ZumelQZ.Exe", -1}, Case{"e ", "zumelqz.exe", -1}, Case{"E", "ZumelPR.Exe", 0},
        Case{" ", "ZumelQZ.Exe", 0}, Case{"Q", "ZumelQZ.Exe", 0}})
    EXPECT_EQ(shell::VerifUnitaProg(c.drive, "VadizA", c.file), c.result) << c.drive << c.file;
  platform::fs::unmapDrive(QLatin1Char('E'));
}

ZUMEL_BOTH_BACKENDS(StartupTest);

}  // namespace
