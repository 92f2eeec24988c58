// Start-up benchmark: whole processes, each timed from its start to a window shown.
//   bare   a bare Qt program that opens one window
//   login  the program from its start to the log-in window shown
//   main   the program from its start through the log-in (ADMIN, empty password) to the main
//          window shown; "log-in to main window" is main minus login
// Without arguments it makes a demo installation in a temporary folder, runs each kind
// several times as a child process (offscreen) and prints the medians and their ratios.
#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/fs/fs.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/toolbands.h"
#include "shell/installation.h"
#include "shell/login.h"
#include "shell/modules.h"
#include "shell/startup.h"

namespace {

// The child tells its parent that its window is up; the parent's clock runs from before
// the process was started to this line.
void shown() {
  std::printf("shown\n");
  std::fflush(stdout);
}

int child(int argc, char** argv, const QString& kind, const QString& root) {
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("ZumelBench"));
  if (kind == QLatin1String("bare")) {
    QMainWindow w;
    w.resize(800, 600);
    w.show();
    QCoreApplication::processEvents();
    shown();
    return 0;
  }
  platform::fs::setRoot(root);
  platform::ui::Dialogs::startScript();  // the short-password warning is answered at once
  shell::registerModules();              // as the executable does before it starts
  shell::setLoginShowHook([&](shell::Login& w) {
    QTimer::singleShot(0, &w, [&, kind, wp = &w] {
      QCoreApplication::processEvents();
      if (kind == QLatin1String("login")) {
        shown();
        std::_Exit(0);
      }
      wp->ActiveBar31->tool(QStringLiteral("Principale"), QStringLiteral("OK"))->click();
    });
  });
  if (!shell::Main()) return 1;
  QCoreApplication::processEvents();
  shown();
  std::_Exit(0);
}

double medianMs(const QString& self, const QString& kind, const QString& root, int runs) {
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    p.start(self, {kind, root});
    while (p.state() != QProcess::NotRunning && !p.canReadLine()) p.waitForReadyRead(100);
    const qint64 ns = t.nsecsElapsed();
    if (p.readLine().trimmed() == "shown") ms.push_back(double(ns) / 1e6);
    p.waitForFinished(60000);
  }
  if (ms.empty()) return -1;
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3)
    return child(argc, argv, QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));

  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir dir;
  const QString root = dir.path() + QStringLiteral("/C");
  platform::fs::setRoot(root);
  shell::registerModules();
  shell::InstallationOptions o;
  o.programFile = QCoreApplication::applicationFilePath();
  const QString failed = shell::createInstallation(o);
  if (!failed.isEmpty()) {
    std::fprintf(stderr, "installation failed: %s\n", qPrintable(failed));
    return 1;
  }
  const QString self = QCoreApplication::applicationFilePath();
  const int runs = 7;
  medianMs(self, QStringLiteral("main"), root, 1);  // warm the file cache
  const double bare = medianMs(self, QStringLiteral("bare"), root, runs);
  const double login = medianMs(self, QStringLiteral("login"), root, runs);
  const double main = medianMs(self, QStringLiteral("main"), root, runs);
  std::printf("startup_bench (SQLite, offscreen, median of %d runs)\n", runs);
  std::printf("  bare Qt window shown          %8.1f ms\n", bare);
  std::printf("  start-up to log-in shown      %8.1f ms  ratio %.2f (goal < 3)\n", login,
              login / bare);
  std::printf("  log-in to main window shown   %8.1f ms  ratio %.2f (goal < 3)\n", main - login,
              (main - login) / bare);
  return 0;
}
