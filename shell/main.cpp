// ZumelQZ: the program. Options:
//   --root DIR       root folder of drive C (else ZUMEL_ROOT, else ~/.local/share/zumel/C)
//   --create-demo    create the installation when it does not exist yet
#include "shell/installation.h"

#include "platform/fs/fs.h"
#include "platform/ui/dialogs.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QStatusBar>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName("Zumel");
  QCoreApplication::setApplicationName("Zumel");
  QCoreApplication::setApplicationVersion(ZUMEL_VERSION);

  QCommandLineParser parser;
  parser.addHelpOption();
  parser.addVersionOption();
  QCommandLineOption rootOpt("root", "Root folder of drive C.", "DIR");
  QCommandLineOption demoOpt("create-demo", "Create the installation when it is missing.");
  parser.addOption(rootOpt);
  parser.addOption(demoOpt);
  parser.process(app);
  if (parser.isSet(rootOpt)) platform::fs::setRoot(parser.value(rootOpt));

  if (!shell::installationExists()) {
    if (!parser.isSet(demoOpt)) {
      platform::ui::Dialogs::msgBox("Installation not found!\r\n\r\n[" +
                                        platform::fs::root() + "]",
                                    platform::ui::vbCritical);
      return 1;
    }
    const QString failed = shell::createInstallation();
    if (!failed.isEmpty()) {
      platform::ui::Dialogs::msgBox(failed, platform::ui::vbCritical);
      return 1;
    }
  }

  // The main window of the program; its toolbar bands, log-in and child windows are
  // added by the start-up and main-window work.
  QMainWindow main;
  main.setObjectName("PrincCC");
  main.setWindowTitle(QStringLiteral("@/ZUMEL QZ ver. ") + QCoreApplication::applicationVersion());
  auto* mdi = new QMdiArea(&main);
  mdi->setObjectName("MDIArea");
  main.setCentralWidget(mdi);
  main.statusBar()->addWidget(new QLabel(platform::fs::nativePath("C:\\VADIZA\\")));
  main.resize(1000, 700);
  main.show();
  return app.exec();
}
