#pragma once
// A main window with a work area and a temporary installation with the company 002 folder,
// the user 3 "ROSSI" and the task setting 2 (a panel with advices).

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMainWindow>
#include <QMdiArea>

#include "contracts/schema.h"
#include "core/session/session.h"
#include "core/windows/formaperti.h"
#include "tests/support/core_fixture.h"
#include "tickets/frmTasks.h"
#include "tickets/module.h"
#include "tickets/taskmanager.h"

namespace ticketstest {

struct MainWindow {
  QMainWindow win;
  QMdiArea* area = new QMdiArea;
  MainWindow() {
    win.setCentralWidget(area);
    win.resize(900, 700);
    win.show();
  }
};

class TasksTest : public coretest::CoreDbTest {
 protected:
  void SetUp() override {
    CoreDbTest::SetUp();
    // The tickets and the alarm settings are the contracts' tables.
    contracts::registerSchema();
    tickets::registerModule();
    core::Session& s = core::session();
    s.NomeUtente = QStringLiteral("ROSSI");
    s.NumUtente = 3;
    s.TTasks = 2;
    s.DataLogin = QStringLiteral("150326");
    s.PathDitta = inst->companyPath(QStringLiteral("002"));
    ditte = inst->open(s.PathAltro + "DITTE.mdf");
    ditte->Execute("DELETE FROM tbTasks");
    setMinimising(0);
  }
  // TTASKS1 of the company: above 0 the panel minimises itself when the focus leaves it. 0
  // unless a test asks, so that no focus move of a test minimises the panel by accident.
  void setMinimising(int ttasks1) {
    auto anni = inst->open(core::session().PathDitta + "ANNI.mdf");
    anni->Execute("DELETE FROM tbConf1");
    anni->Execute("INSERT INTO tbConf1 (TTASKS, TTASKS1) VALUES (2, ?)", {ttasks1});
  }
  void TearDown() override {
    tickets::Tasks_Manager_Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    core::formAperti().clear();
    ditte.reset();
    CoreDbTest::TearDown();
  }

  // A row of tbTasks: template number, kind, program, company, user, description.
  void task(int tipo0, int tipo, int sw, int ditta, int user, const QString& description,
            const QString& link = QString()) {
    ditte->Execute(
        "INSERT INTO tbTasks (TIPO_0, TIPO, SW, DITTA, RIF_UT, DESCRIZION, PATHH) VALUES (?, ?, "
        "?, ?, ?, ?, ?)",
        {tipo0, tipo, sw, ditta, user, description, link});
  }
  long count(const QString& where) {
    return testsupport::scalar(*ditte, "SELECT COUNT(*) FROM tbTasks WHERE " + where).toLongLong();
  }
  tickets::frmTasks* open() {
    tickets::Tasks_Manager(&main.win, 5);
    return tickets::openPanel();
  }

  MainWindow main;
  platform::db::Connection::Ptr ditte;
};

}  // namespace ticketstest
