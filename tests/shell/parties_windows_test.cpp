// The main window's tools of the sales agents, operators, call types and causes, skills and
// telephone book, on the program started as a user starts it: each is enabled and opens its own
// window (a modal one while it is up, the others in the work area).

#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

#include "shell/princcc.h"
#include "tests/support/main_window.h"
#include "tests/support/waits.h"

namespace {

namespace ui = platform::ui;

class PartiesWindowsTest : public testsupport::LoggedInMainTest {
 protected:
  // The tool of that name in any band of the main toolbar.
  ui::Tool* mainTool(const QString& name) const {
    QList<ui::Band*> bands = main->ActiveBarPrc->bands();
    for (qsizetype i = 0; i < bands.size(); ++i) {
      bands << bands[i]->childBands();
      if (ui::Tool* t = bands[i]->tool(name)) return t;
    }
    return nullptr;
  }
  // The class name of the window the tool opened (a modal one seen while it was up), closed
  // again.
  QString opened(ui::Tool* tool) {
    QString seen;
    QTimer modal;
    modal.setInterval(20);
    QObject::connect(&modal, &QTimer::timeout, [&] {
      if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        seen = QString::fromLatin1(d->metaObject()->className());
        d->reject();
      }
    });
    modal.start();
    tool->click();
    testsupport::settle();
    modal.stop();
    for (QMdiArea* area : main->findChildren<QMdiArea*>())
      for (QMdiSubWindow* sub : area->subWindowList()) {
        if (sub->widget()) seen = QString::fromLatin1(sub->widget()->metaObject()->className());
        sub->close();
        testsupport::settle();
      }
    return seen;
  }
};

TEST_P(PartiesWindowsTest, ToolsOpenTheRealWindows) {
  const std::pair<const char*, const char*> cases[] = {
      {"Operatori", "parties::frmOper"},  {"Tipo Chiamate", "parties::frmNCTip"},
      {"Cause", "parties::frmNCTip"},     {"Specializzazioni", "parties::frmUSpec"},
      {"Studi", "parties::frmUSpec"},     {"Lingue Straniere", "parties::frmUCon"},
      {"Conoscenze", "parties::frmUCon"}, {"Rubrica Telefonica", "parties::frmVRubr"},
      {"Agenti", "parties::frmAgenti"},
  };
  // The agents' tool is the one of band "Anagrafiche".
  ASSERT_EQ(mainTool("Agenti"), main->ActiveBarPrc->tool("Anagrafiche", "Agenti"));
  for (const auto& [tool, window] : cases) {
    SCOPED_TRACE(tool);
    ui::Tool* t = mainTool(QString::fromUtf8(tool));
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->enabled());
    EXPECT_EQ(opened(t), QString::fromLatin1(window));
    EXPECT_TRUE(t->enabled());
  }
}

ZUMEL_BOTH_BACKENDS(PartiesWindowsTest);

}  // namespace
