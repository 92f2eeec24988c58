// Screenshots of the log-in window and the main window of a new demo installation, taken on
// the display the program runs on (scripts/screenshot runs it under Xvfb). The log-in is
// played as the user would: ADMIN, empty password, OK.
//   zumel_screenshot OUTDIR
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "platform/fs/fs.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/toolbands.h"
#include "shell/installation.h"
#include "shell/login.h"
#include "shell/modules.h"
#include "shell/princcc.h"
#include "shell/startup.h"

namespace {

// The whole screen once the window has been painted.
bool grab(QWidget* w, const QString& file) {
  w->raise();
  w->activateWindow();
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 25);
  QScreen* screen = QGuiApplication::primaryScreen();
  QPixmap shot = screen ? screen->grabWindow(0) : QPixmap();
  if (shot.isNull() || shot.toImage().pixelColor(0, 0) ==
                           shot.toImage().pixelColor(shot.width() / 2, shot.height() / 2))
    shot = w->grab();  // platforms without a root window to read
  return shot.save(file);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("ZumelScreenshot"));
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
  QDir().mkpath(out);
  QTemporaryDir dir;
  platform::fs::setRoot(dir.path() + QStringLiteral("/C"));
  shell::registerModules();  // as the executable does before it starts
  shell::InstallationOptions o;
  o.programFile = QCoreApplication::applicationFilePath();
  o.demo = true;  // the demo installation of a first run
  const QString failed = shell::createInstallation(o);
  if (!failed.isEmpty()) {
    std::fprintf(stderr, "installation failed: %s\n", qPrintable(failed));
    return 1;
  }
  platform::ui::Dialogs::startScript();  // the short-password warning is answered
  bool loginShot = false;
  shell::setLoginShowHook([&](shell::Login& w) {
    QTimer::singleShot(300, &w, [&, wp = &w] {
      loginShot = grab(wp, out + QStringLiteral("/login.png"));
      wp->ActiveBar31->tool(QStringLiteral("Principale"), QStringLiteral("OK"))->click();
    });
  });
  if (!shell::Main()) return 1;
  shell::PrincCC* main = shell::mainWindow();
  main->setGeometry(20, 20, 1200, 740);
  const bool mainShot = grab(main, out + QStringLiteral("/main.png"));
  std::printf("%s %s\n", loginShot ? "login.png" : "-", mainShot ? "main.png" : "-");
  return loginShot && mainShot ? 0 : 1;
}
