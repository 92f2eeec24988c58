#pragma once
// The maintenance window opened from the started program's main window on a new demo
// installation, as the administrator opens it: the tool "Sistemazioni" of band "Impostazioni".

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/windows/formaperti.h"
#include "maintenance/frmSistmz.h"
#include "platform/db/connection.h"
#include "platform/db/ops.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/toolbands.h"
#include "shell/princcc.h"
#include "tests/support/main_window.h"
#include "tests/support/widgets.h"

namespace testsupport {

class MaintenanceTest : public ::testing::TestWithParam<platform::db::Backend> {
 protected:
  void SetUp() override {
    ZUMEL_SKIP_WITHOUT_BACKEND(GetParam());
    started.start(GetParam(), {}, [](shell::InstallationOptions& o) { o.demo = true; });
    if (HasFatalFailure()) return;
    main = started.main;
  }
  void TearDown() override {
    if (window) closeAndDelete(window);
    started.stop();
  }

  platform::ui::Tool* mainTool() const {
    return main->ActiveBarPrc->tool(QStringLiteral("Impostazioni"), QStringLiteral("Sistemazioni"));
  }
  // The user of the session, as the log-in of that user leaves it.
  void logInAs(const QString& name) {
    testsupport::logInAs(*started.inst->open(core::session().PathAltro + "DITTE.mdf"), name);
  }
  // Clicks the main window's tool and returns the window it opened.
  maintenance::frmSistmz* open() {
    click(mainTool());
    settle();
    window = main->findChild<maintenance::frmSistmz*>(QStringLiteral("frmSistmz"));
    return window;
  }
  platform::ui::Tool* tool(const char* name) const {
    return window->ActiveBar21->tool(QStringLiteral("Principale"), QString::fromLatin1(name));
  }
  // "Conferma" answered Yes to message 35, the later questions taking `answers`.
  void confirm(std::initializer_list<int> answers = {}) {
    platform::ui::Dialogs::clearShown();
    platform::ui::Dialogs::queueAnswer(platform::ui::vbYes);
    for (int a : answers) platform::ui::Dialogs::queueAnswer(a);
    click(tool("Conferma"));
    settle();
  }
  // Clicks a check box as the user does, the prompts answered with `answers`.
  void clickBox(QCheckBox* box, std::initializer_list<int> answers) {
    for (int a : answers) platform::ui::Dialogs::queueAnswer(a);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    settle();
  }
  platform::db::Connection::Ptr company(const char* file) const {
    return started.inst->open(core::session().PathDitta + QLatin1String(file));
  }
  static bool shown(int message) {
    const QString text = core::DizionMsg(message);
    for (const QString& t : boxTexts())
      if (t.startsWith(text)) return true;
    return false;
  }

  LoggedInMain started;
  shell::PrincCC* main = nullptr;
  QPointer<maintenance::frmSistmz> window;
};

}  // namespace testsupport
