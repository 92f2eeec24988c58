// Screenshots of the log-in window, of the main window of a new demo installation and of the
// main window of each area of the user guide, taken on the display the program runs on
// (scripts/screenshot runs it under Xvfb). The log-in is played as the user would: ADMIN,
// empty password, OK; each area's window is opened through the main window's tools, or
// through the tools of the window a user opens it from, on the demo firm's records.
//   zumel_screenshot OUTDIR [PICTURE...]   (only the pictures named, "tickets.png" ...)
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "articles/frmPrdArt.h"
#include "orders/frmPrdPO.h"
#include "platform/fs/fs.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "shell/installation.h"
#include "shell/login.h"
#include "shell/modules.h"
#include "shell/princcc.h"
#include "shell/startup.h"

namespace {

namespace ui = platform::ui;

void settle(int passes = 20) {
  for (int i = 0; i < passes; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 25);
}

// The whole screen once the window has been painted.
bool grab(QWidget* w, const QString& file) {
  w->raise();
  w->activateWindow();
  settle();
  QScreen* screen = QGuiApplication::primaryScreen();
  QPixmap shot = screen ? screen->grabWindow(0) : QPixmap();
  if (shot.isNull() || shot.toImage().pixelColor(0, 0) ==
                           shot.toImage().pixelColor(shot.width() / 2, shot.height() / 2))
    shot = w->grab();  // platforms without a root window to read
  return shot.save(file);
}

// A tool clicked as the user clicks it; false (and a line on the error output) when the tool
// is not there or disabled.
bool clickTool(ui::Tool* tool, const char* name) {
  if (!tool || !tool->enabled()) {
    std::fprintf(stderr, "tool \"%s\" is not there or disabled\n", name);
    return false;
  }
  tool->click();
  return true;
}
// The first tool of that name in any band of `bar`, or in the band `band`.
bool clickTool(ui::ToolBands* bar, const char* name) {
  return clickTool(bar ? bar->tools(QString::fromUtf8(name)).first() : nullptr, name);
}
bool clickTool(ui::Band* band, const char* name) {
  return clickTool(band ? band->tool(QString::fromUtf8(name)) : nullptr, name);
}

// Closes a window as the user does: its close box, else Esc, else its tool "Uscita" (some
// windows close only through "Uscita" or Esc).
void closeShown(QWidget* window) {
  QPointer<QWidget> w(window);
  auto* sub = qobject_cast<QMdiSubWindow*>(window);
  QPointer<QWidget> inner = sub ? sub->widget() : window;
  w->close();
  settle(4);
  if (!w || !w->isVisible() || !inner) return;
  QTest::keyClick(inner, Qt::Key_Escape);
  settle(4);
  if (!w || !w->isVisible() || !inner) return;
  for (ui::ToolBands* bar : inner->findChildren<ui::ToolBands*>())
    if (ui::Tool* exit = bar->tools(QStringLiteral("Uscita")).first()) {
      exit->click();
      break;
    }
  settle(4);
}

class Shooter {
 public:
  Shooter(shell::PrincCC* main, QString out, QStringList only)
      : main_(main), out_(std::move(out)), only_(std::move(only)) {}

  // Runs `open` and waits (up to five seconds) for the window it shows: a modal window, or a
  // new window of the work area. That window is taken with the screen into `file`; `act`
  // then runs on it (more pictures of what it opens) and the window is closed again.
  bool shoot(const char* file, const std::function<void()>& open,
             const std::function<void(QWidget*)>& act = {}) {
    if (!wanted(file) && !act) return true;
    QPointer<QWidget> modalBefore = QApplication::activeModalWidget();
    const QList<QMdiSubWindow*> before = main_->mdiArea()->subWindowList();
    bool done = false;
    bool taken = false;
    int ticks = 0;
    QTimer watcher;
    watcher.setInterval(50);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
      QWidget* found = nullptr;
      QWidget* modal = QApplication::activeModalWidget();
      if (modal && modal != modalBefore)
        found = modal;
      else
        for (QMdiSubWindow* sub : main_->mdiArea()->subWindowList())
          if (!before.contains(sub) && sub->isVisible()) found = sub;
      if (!found && ++ticks < 100) return;
      watcher.stop();
      if (found) {
        QPointer<QWidget> shown(found);
        taken = !wanted(file) || grab(found, path(file));
        if (act && shown) act(found);
        if (shown) closeShown(found);
        if (shown && shown->isVisible())
          std::fprintf(stderr, "%s: %s stayed open\n", file, found->metaObject()->className());
      }
      done = true;
    });
    watcher.start();
    open();  // a modal window returns from here once the watcher closed it
    while (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    report(file, taken);
    return taken;
  }
  // A picture of what a tool of the main window's band `band` opens.
  bool mainTool(const char* file, const char* band, const char* tool,
                const std::function<void(QWidget*)>& act = {}) {
    return shoot(
        file,
        [this, band, tool] { clickTool(main_->ActiveBarPrc->band(QString::fromUtf8(band)), tool); },
        act);
  }
  bool grabNow(const char* file) {
    if (!wanted(file)) return true;
    const bool taken = grab(main_, path(file));
    report(file, taken);
    return taken;
  }
  int failures() const { return failures_; }

 private:
  bool wanted(const char* file) const {
    return only_.isEmpty() || only_.contains(QLatin1String(file));
  }
  QString path(const char* file) const { return out_ + QLatin1Char('/') + QLatin1String(file); }
  void report(const char* file, bool taken) {
    if (!wanted(file)) return;
    std::printf("%s %s\n", taken ? "taken" : "MISSING", file);
    std::fflush(stdout);
    if (!taken) ++failures_;
  }

  shell::PrincCC* main_;
  QString out_;
  QStringList only_;
  int failures_ = 0;
};

// The designed window inside a frame of the work area.
template <class T>
T* inside(QWidget* frame) {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(frame)) return qobject_cast<T*>(sub->widget());
  return qobject_cast<T*>(frame);
}

// A tab of a tab control clicked (twice: double-clicked) as the user does.
void clickTab(ui::SSTab* tabs, int index, bool twice = false) {
  QTabBar* bar = tabs->tabBar();
  const QPoint at = bar->tabRect(index).center();
  QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, at);
  if (twice) QTest::mouseDClick(bar, Qt::LeftButton, Qt::NoModifier, at);
  settle();
}

// The pictures of the guide's areas, each from the window a user opens it from.
void areaPictures(Shooter& s) {
  s.mainTool("counterparties.png", "Anagrafiche", "Clienti");
  s.mainTool("codetables.png", "Anagrafiche", "Marche");
  s.mainTool("articles.png", "Anagrafiche", "Articoli", [&](QWidget* frame) {
    auto* w = inside<articles::frmPrdArt>(frame);
    if (!w) return;
    s.shoot("labels.png", [w] { clickTool(w->ActiveBar23, "Etichette"); });
  });
  s.mainTool("orders.png", "Contratti", "Ordini Cliente", [&](QWidget* frame) {
    auto* w = inside<orders::frmPrdPO>(frame);
    if (!w) return;
    clickTab(w->SSTab1, 1, true);  // the demo's open order on its card, in edit
    s.grabNow("orders-card.png");
    s.shoot("selection.png", [w] { clickTool(w->ActiveBarPP, "Articoli"); });
    clickTab(w->SSTab1, 0);  // back to the list: the order saved and released
  });
  s.mainTool("batchruns.png", "Contratti", "Auto-Fatture Diff.");
  s.mainTool("contracts.png", "Contratti", "Contratti");
  s.mainTool("mandates.png", "Contratti", "Mandati");
  s.mainTool("activities.png", "Contratti", "Attività");
  s.mainTool("calls.png", "Contratti", "Chiamate");
  s.mainTool("tickets.png", "Contratti", "Tickets");
  s.mainTool("crm.png", "Contratti", "Area");
  s.mainTool("planning.png", "Contratti", "Planning");
  s.mainTool("reports.png", "Varie", "Stampe Varie");
  s.mainTool("attachments.png", "Varie", "Modelli Risorse");
  s.mainTool("bi.png", "Contratti", "BI");
  s.mainTool("production.png", "Anagrafiche", "Centri di Lavoro");
  s.mainTool("transport.png", "Trasporti", "Trasporti");
  s.mainTool("exchange.png", "Impostazioni", "Import/Export");
  s.mainTool("maintenance.png", "Impostazioni", "Sistemazioni");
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
  QStringList only;
  for (int i = 2; i < argc; ++i) only << QString::fromLocal8Bit(argv[i]);
  Shooter shooter(main, out, only);
  areaPictures(shooter);
  return loginShot && mainShot && shooter.failures() == 0 ? 0 : 1;
}
