// ZumelQZ: the program. Options:
//   --root DIR       root folder of drive C (else ZUMEL_ROOT, else ~/.local/share/zumel/C)
//   --create         create the installation when it does not exist yet (first passwords
//                    and database from ZUMEL_ADMIN_PASSWORD, ZUMEL_SERVICE_PASSWORD,
//                    ZUMEL_DB_PROVIDER, ZUMEL_DB_SOURCE, ZUMEL_DB_USER, ZUMEL_DB_PASSWORD)
//   --create-demo    the same, with a small sample firm to look at
#include <QApplication>
#include <QCommandLineParser>
#include <csignal>

#include "core/session/session.h"
#include "platform/db/connection.h"
#include "platform/fs/fs.h"
#include "platform/ui/dialogs.h"
#include "shell/installation.h"
#include "shell/modules.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
  // A write past the file-size limit (ulimit -f) fails as on a full disk and goes the failed
  // save's way, instead of ending the program with SIGXFSZ.
  std::signal(SIGXFSZ, SIG_IGN);
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName("Zumel");
  QCoreApplication::setApplicationName("Zumel");
  QCoreApplication::setApplicationVersion(ZUMEL_VERSION);

  QCommandLineParser parser;
  parser.addHelpOption();
  parser.addVersionOption();
  QCommandLineOption rootOpt("root", "Root folder of drive C.", "DIR");
  QCommandLineOption createOpt("create", "Create the installation when it is missing.");
  QCommandLineOption demoOpt("create-demo",
                             "Create the installation when it is missing, with a sample firm.");
  parser.addOption(rootOpt);
  parser.addOption(createOpt);
  parser.addOption(demoOpt);
  parser.process(app);
  if (parser.isSet(rootOpt)) platform::fs::setRoot(parser.value(rootOpt));

  // Every subsystem's tables, windows and openers, before the installation is made or the
  // first catalog is opened.
  shell::registerModules();

  if ((parser.isSet(createOpt) || parser.isSet(demoOpt)) && !shell::installationExists()) {
    shell::InstallationOptions options = shell::InstallationOptions::fromEnvironment();
    options.demo = parser.isSet(demoOpt);
    const QString failed = shell::createInstallation(options);
    if (!failed.isEmpty()) {
      platform::ui::Dialogs::msgBox(failed, platform::ui::vbCritical);
      return 1;
    }
  }

  if (!shell::Main()) {
    // A start-up that ends early may leave connections in the session (a dictionary that
    // could not be opened): they go now, while the database drivers are still loaded.
    core::resetSession();
    platform::db::Connection::clearPool();
    // A start-up that failed ends with a non-zero status, so that scripts and desktop
    // launchers see it; a cancelled log-in is a normal end.
    return shell::startupExitCode();
  }
  return app.exec();
}
