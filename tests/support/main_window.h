#pragma once
// The program started on a new installation as a user starts it: the set-up made the
// installation, the start-up ran, the log-in window was confirmed as it came up (ADMIN with
// the empty first password), and the main window is there. For the tests of what the main
// window opens; only the shell's test binaries include it (they link the shell).

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/windows/formaperti.h"
#include "platform/db/connection.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/toolbands.h"
#include "shell/installation.h"
#include "shell/login.h"
#include "shell/modules.h"
#include "shell/princcc.h"
#include "shell/startup.h"
#include "tests/support/backend.h"
#include "tests/support/hooks.h"
#include "tests/support/widgets.h"

namespace testsupport {

// The set-up's options for an installation on the test cluster (PostgreSQL) or in the
// fixture's folder (SQLite), as the session of a TempInstallation describes it.
inline shell::InstallationOptions installationOptions(Backend backend) {
  const core::Session& s = core::session();
  shell::InstallationOptions options;
  options.provider = s.SqlProvider;
  options.dataSource = s.SqlServer;
  options.auth = s.SqlAuth;
  options.user = s.SqlUser;
  options.password = s.SqlPwd;
  options.host =
      backend == Backend::PostgreSQL ? QStringLiteral("127.0.0.1") : QStringLiteral("localhost");
  options.programFile = QCoreApplication::applicationFilePath();
  return options;
}

// The log-in window played by a test: `script` runs once the window is up. A window the
// script leaves open is cancelled, so that a failing script cannot hang the test.
using LoginScript = std::function<void(shell::Login&)>;
inline LoginScript playedLogin(LoginScript script) {
  return [script](shell::Login& w) {
    QTimer::singleShot(0, &w, [&w, script] {
      script(w);
      if (w.isVisible()) w.hide();
    });
  };
}
// The log-in window's hook for the life of a scope (or of a fixture, in a std::optional).
using LoginHook = ScopedHook<LoginScript>;
// The user confirms what the log-in window proposes.
inline void confirmLogin(shell::Login& w) { w.ActiveBar31->tool("Principale", "OK")->click(); }

// The start of the program on a new installation and its end, for a fixture: `prepare` runs
// once the set-up made the installation, before the start-up reads it (to change what a user
// of the installation finds there).
class LoggedInMain {
 public:
  // `adjust` changes the set-up's options first (a demo installation, another country);
  // `logIn` plays the log-in window (by default the user confirms what it proposes).
  void start(Backend backend, const std::function<void()>& prepare = {},
             const std::function<void(shell::InstallationOptions&)>& adjust = {},
             const LoginScript& logIn = {}) {
    shell::registerModules();  // as the executable does before it starts
    inst = std::make_unique<TempInstallation>(backend);
    shell::InstallationOptions options = installationOptions(backend);
    if (adjust) adjust(options);
    platform::ui::Dialogs::startScript();
    ASSERT_EQ(shell::createInstallation(options), QString());
    if (prepare) prepare();
    core::resetSession();  // the start-up finds everything from the settings file
    platform::db::Connection::clearPool();
    login.emplace(shell::setLoginShowHook, playedLogin(logIn ? logIn : LoginScript(confirmLogin)));
    ASSERT_TRUE(shell::Main()) << boxTexts().join(" | ").toStdString();
    main = shell::mainWindow();
    ASSERT_NE(main, nullptr);
  }
  // The program ended and started again on the same installation: what it reads at the
  // start comes from the databases and the settings file only.
  void restart() {
    delete shell::mainWindow();
    main = nullptr;
    core::formAperti().clear();
    core::DizionAC(0);
    core::closeLockRegistries();
    core::session().CnDitte.reset();
    core::session().CnFiscMg.reset();
    core::session().CnDizion.reset();
    core::resetSession();
    platform::db::Connection::clearPool();
    ASSERT_TRUE(shell::Main()) << boxTexts().join(" | ").toStdString();
    main = shell::mainWindow();
    ASSERT_NE(main, nullptr);
  }
  void stop() {
    login.reset();
    delete shell::mainWindow();
    main = nullptr;
    core::formAperti().clear();
    platform::ui::Dialogs::stopScript();
    core::DizionAC(0);
    core::closeLockRegistries();
    core::session().CnDitte.reset();
    core::session().CnFiscMg.reset();
    core::session().CnDizion.reset();
    inst.reset();
  }

  std::unique_ptr<TempInstallation> inst;
  std::optional<LoginHook> login;
  shell::PrincCC* main = nullptr;
};

// The session as the log-in of the user `name` of tbUtenti (in the DITTE catalog `ditte`) leaves
// it: the user's number and padded name, and the service flag.
inline void logInAs(platform::db::Connection& ditte, const QString& name) {
  QSqlQuery q = ditte.exec("SELECT NUMERO FROM tbUtenti WHERE NOMINATIVO = ?", {name});
  ASSERT_TRUE(q.next()) << name.toStdString();
  core::Session& s = core::session();
  s.NumUtente = q.value(0).toInt();
  s.NomeUtente = name.leftJustified(15);
  s.UtService = name == "SERVICE";
}

class LoggedInMainTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    ZUMEL_SKIP_WITHOUT_BACKEND(GetParam());
    started.start(GetParam());
    if (HasFatalFailure()) return;
    inst = started.inst.get();
    main = started.main;
  }
  void TearDown() override {
    started.stop();
    inst = nullptr;
    main = nullptr;
  }

  LoggedInMain started;
  TempInstallation* inst = nullptr;
  shell::PrincCC* main = nullptr;
};

}  // namespace testsupport
