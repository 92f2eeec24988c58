// Every window and dialog of the program opened on a screen of 1280 x 800, as a window of its
// own and in the main window's work area: each opens at least at its designed size (the
// design's sizes where it gives them, else the room its controls need, and never a collapsed
// strip) and never larger than the room it opens in. And the main window's first start fills
// the screen's available area.
//
// The offscreen platform's screen is 800 x 600 unless a configuration file gives it another
// size: a test that does not find the screen of 1280 x 800 runs itself again in a child
// process on such a screen.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "core/windows/fit.h"
#include "core/windows/forms.h"
#include "core/windows/windows.h"
#include "pickers/frmSqlA.h"
#include "pickers/frmSqlABC.h"
#include "pickers/frmSqlC.h"
#include "pickers/frmSqlM.h"
#include "platform/ui/twips.h"
#include "tests/orders/order_window.h"
#include "tests/support/child_run.h"
#include "tests/support/main_window.h"
#include "tests/support/widgets.h"

namespace {

namespace ui = platform::ui;
using platform::db::Backend;

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 800;
const char* const kChildVariable = "ZUMEL_SIZES_SCREEN";

// No window of the program is a strip: below this it shows no control whole.
constexpr int kFloorPixels = 60;

// The sizes the design gives (twips): at least these, where the screen has the room.
struct DesignedSize {
  const char* window;
  int width;
  int height;  // 0: the design gives no height
};
const DesignedSize kDesignedSizes[] = {
    // The row detail opens wide, with its accounting part, on an Italian installation.
    {"frmDetRig", 15000, 0},
    // The order window's minimum.
    {"frmPrdPO", 14040, 9000},
};

// Registered windows that open only over their caller's record, which a window opened by
// itself lacks: they are opened by their caller's route below or left out with the reason.
const QStringList kNeedCaller = {
    // The article's price lists: only from the article card, on its current article.
    QStringLiteral("frmPrdArtL"),
    // The order window: by its opener (below).
    QStringLiteral("frmPrdPO"),
};

// True when the test runs on the screen it checks against; otherwise it ran itself in a
// child on that screen and reported the child's result.
bool onCheckedScreen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen && screen->geometry().size() == QSize(kScreenWidth, kScreenHeight)) return true;
  if (qEnvironmentVariableIsSet(kChildVariable)) {
    ADD_FAILURE() << "the child's screen is not " << kScreenWidth << " x " << kScreenHeight;
    return false;
  }
  QTemporaryDir dir;
  EXPECT_TRUE(dir.isValid());
  const QString config = dir.filePath(QStringLiteral("screen.json"));
  QFile file(config);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QStringLiteral("{\"screens\":[{\"name\":\"Zumel\",\"x\":0,\"y\":0,\"width\":%1,"
                            "\"height\":%2,\"logicalDpi\":96,\"logicalBaseDpi\":96,\"dpr\":1}]}")
                 .arg(kScreenWidth)
                 .arg(kScreenHeight)
                 .toUtf8());
  file.close();
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
  const testsupport::ChildRun child = testsupport::runThisTestAsChild(kChildVariable, "1");
  qputenv("QT_QPA_PLATFORM", platform);
  EXPECT_TRUE(child.finished);
  EXPECT_EQ(child.status, QProcess::NormalExit);
  EXPECT_EQ(child.code, 0) << child.output.toStdString();
  EXPECT_TRUE(child.output.contains(QLatin1String("[  PASSED  ] 1 test")))
      << child.output.toStdString();
  return false;
}

class WindowSizesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    checked = onCheckedScreen();
    if (!checked) return;
    program.start(Backend::SQLite);
    main = program.main;
    // A window that shows a modal box or window while it opens gets it closed.
    modal.setInterval(20);
    QObject::connect(&modal, &QTimer::timeout, [this] {
      QWidget* m = QApplication::activeModalWidget();
      if (m && m == underTest) return;
      if (auto* d = qobject_cast<QDialog*>(m))
        d->reject();
      else if (m)
        m->close();
    });
    modal.start();
  }
  void TearDown() override {
    modal.stop();
    if (checked) program.stop();
  }

  QRect screenRoom() const { return QGuiApplication::primaryScreen()->availableGeometry(); }

  // The window's designed minimum in pixels, bounded by the room it has.
  static QSize designed(QWidget* window, const QSize& space) {
    QSize floor(kFloorPixels, kFloorPixels);
    for (const DesignedSize& d : kDesignedSizes)
      if (window->objectName() == QLatin1String(d.window))
        floor = floor.expandedTo(
            QSize(ui::TwipsToPixelsX(d.width, window), ui::TwipsToPixelsY(d.height, window)));
    return floor.boundedTo(space);
  }

  // What the window's controls need: the minimum of their layout, in the scrolled area that
  // holds them when the window scrolls them. A window that sets its own width (narrow or
  // wide, the fields do not widen it) needs their height only.
  static QSize controlsNeed(QWidget* window) {
    QWidget* holder = core::contentsOf(window);
    QSize need = holder->minimumSize();
    if (QLayout* layout = holder->layout()) {
      need = need.expandedTo(layout->totalMinimumSize());
      if (layout->sizeConstraint() == QLayout::SetNoConstraint) need.setWidth(0);
    }
    return need;
  }

  // Checks a shown window: its frame inside `room`, and the window at least at its designed
  // size and at what its controls need, within the room (a window whose controls need more
  // scrolls them).
  void check(const QString& how, QWidget* window, QWidget* frame, const QRect& room) {
    SCOPED_TRACE(QString(how + u' ' + window->objectName()).toStdString());
    const QSize need = controlsNeed(window);
    const QRect outside = frame == window ? frame->frameGeometry() : frame->geometry();
    EXPECT_TRUE(room.contains(outside))
        << outside.x() << "," << outside.y() << " " << outside.width() << " x " << outside.height()
        << " in " << room.width() << " x " << room.height();
    const QSize space = room.size() - (outside.size() - window->size());
    const QSize floor = designed(window, space).expandedTo(need.boundedTo(space));
    EXPECT_GE(window->width(), floor.width()) << "height " << window->height();
    EXPECT_GE(window->height(), floor.height()) << "width " << window->width();
    if (need.width() > space.width() || need.height() > space.height()) {
      QWidget* contents = core::contentsOf(window);
      ASSERT_NE(contents, window) << "controls of " << need.width() << " x " << need.height()
                                  << " squeezed into " << window->width() << " x "
                                  << window->height();
      EXPECT_GE(contents->width(), need.width());
      EXPECT_GE(contents->height(), need.height());
    }
    // The screen is the outer bound of every window, in the work area too.
    EXPECT_TRUE(screenRoom().contains(frame->frameGeometry().translated(
        frame->isWindow() ? QPoint() : frame->parentWidget()->mapToGlobal(QPoint()))));
  }

  // Shows `window` as a window of its own, as a dialog is shown, and checks it.
  void checkOwnWindow(QWidget* window) {
    QPointer<QWidget> w(window);
    underTest = window;
    window->show();
    testsupport::settle();
    if (!w) return ADD_FAILURE() << "window closed itself";
    check(QStringLiteral("window"), window, window, screenRoom());
  }

  // The window in the main window's work area, placed as the openers place it.
  void checkInWorkArea(QWidget* window) {
    QPointer<QWidget> w(window);
    underTest = window;
    core::VisFinest(main, window, 0);
    testsupport::settle();
    if (!w) return ADD_FAILURE() << "window closed itself";
    auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    ASSERT_NE(sub, nullptr) << window->objectName().toStdString();
    check(QStringLiteral("work area"), window, sub, main->mdiArea()->viewport()->rect());
  }

  static void closeWindow(QWidget* window) {
    QPointer<QWidget> w(window);
    auto* sub = w ? qobject_cast<QMdiSubWindow*>(w->parentWidget()) : nullptr;
    if (sub) sub->close();
    if (w) w->close();
    testsupport::settle();
    delete w.data();
    testsupport::settle();
  }

  bool checked = false;
  QPointer<QWidget> underTest;  // the window being checked, which may be modal itself
  testsupport::LoggedInMain program;
  shell::PrincCC* main = nullptr;
  QTimer modal;
};

TEST_F(WindowSizesTest, TheFirstStartFillsTheScreensAvailableArea) {
  if (!checked) return;
  const QRect room = screenRoom();
  EXPECT_EQ(room.size(), QSize(kScreenWidth, kScreenHeight));
  EXPECT_TRUE(room.contains(main->frameGeometry()));
  EXPECT_EQ(main->frameGeometry().size(), room.size()) << main->width() << " x " << main->height();
}

TEST_F(WindowSizesTest, EveryWindowOpensAtItsSizeAndInsideTheScreen) {
  if (!checked) return;
  const QStringList names = core::registeredForms();
  ASSERT_GT(names.size(), 50);
  for (const QString& name : names) {
    if (kNeedCaller.contains(name)) continue;
    for (const bool own : {true, false}) {
      QDialog* w = core::createForm(name, main);
      ASSERT_NE(w, nullptr) << name.toStdString();
      if (own)
        checkOwnWindow(w);
      else
        checkInWorkArea(w);
      closeWindow(w);
    }
  }
  // The search dialogs that their list windows create themselves.
  const std::function<QDialog*()> searches[] = {
      [this] { return new pickers::frmSqlM(main); },
      [this] { return new pickers::frmSqlA(main); },
      [this] { return new pickers::frmSqlC(main); },
      [this] { return new pickers::frmSqlABC(main); },
  };
  for (const auto& make : searches) {
    QDialog* w = make();
    checkOwnWindow(w);
    closeWindow(w);
  }
  // The order window by its opener, in the work area.
  orders::frmPrdPO* order = testsupport::openOrderWindow(6);
  ASSERT_NE(order, nullptr);
  testsupport::settle();
  auto* sub = qobject_cast<QMdiSubWindow*>(order->parentWidget());
  ASSERT_NE(sub, nullptr);
  check(QStringLiteral("opener"), order, sub, main->mdiArea()->viewport()->rect());
  testsupport::closeOrderWindow(order);
}

}  // namespace
