#pragma once
// The transport register on the program started as a user starts it: the main window's
// "Trasporti" clicked, the register it opens, and the jobs of a year written as the register
// writes them.

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QStringList>

#include "core/data/yeartables.h"
#include "core/session/session.h"
#include "core/windows/formaperti.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/toolbands.h"
#include "shell/princcc.h"
#include "tests/support/main_window.h"
#include "tests/support/widgets.h"
#include "transport/frmTRTrasporti.h"

namespace testsupport {

// Set in a child run of a test (child_run.h): the parent's installation (its root and
// PostgreSQL database) and what the test gives its child, one per line.
inline constexpr char kTransportChildVariable[] = "ZUMEL_TEST_TRANSPORT_CHILD";
inline bool inTransportChild() { return qEnvironmentVariableIsSet(kTransportChildVariable); }
inline QStringList transportChildGiven() {
  return qEnvironmentVariable(kTransportChildVariable).split(QLatin1Char('\n'));
}

class TransportTest : public LoggedInMainTest {
 protected:
  void SetUp() override {
    if (inTransportChild())
      startOnParentsInstallation();
    else
      LoggedInMainTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    yy = core::session().AnnoSuff;
    bolle = inst->open(core::session().PathDitta + "BOLLE.mdf");
  }
  void TearDown() override {
    if (auto* w = reg()) closeAndDelete(w);
    bolle.reset();
    LoggedInMainTest::TearDown();
  }

  platform::ui::Tool* mainTool(const char* band = "Trasporti") const {
    return main->ActiveBarPrc->tool(QLatin1String(band), QStringLiteral("Trasporti"));
  }
  static transport::frmTRTrasporti* reg() {
    return qobject_cast<transport::frmTRTrasporti*>(core::formAperti().find("Settecento"));
  }
  // The register opened by the main window's tool of `band`.
  transport::frmTRTrasporti* openRegister(const char* band = "Trasporti") {
    platform::ui::Dialogs::clearShown();
    mainTool(band)->click();
    settle();
    return reg();
  }
  // A job of year `year` (two digits) as the register stores it; its number.
  qlonglong job(const QString& ordered, const QString& kind = "C", double total = 0,
                const QString& year = QString()) {
    const QString table = "tbTrasp" + (year.isEmpty() ? yy : year);
    bolle->Execute("INSERT INTO " + table + " (TIPO, DATAORD, TOTALE) VALUES (?, ?, ?)",
                   {kind, ordered, total});
    QSqlQuery q = bolle->exec("SELECT MAX(NUMERO) FROM " + table);
    return q.next() ? q.value(0).toLongLong() : 0;
  }
  QVariant value(const QString& sql, const QVariantList& params = {}) {
    QSqlQuery q = bolle->exec(sql, params);
    return q.next() ? q.value(0) : QVariant();
  }
  static QList<qlonglong> listed(transport::frmTRTrasporti& w) {
    QList<qlonglong> out;
    const platform::db::RecordsetPtr rs = w.DatTrasp->recordset();
    if (!rs || rs->RecordCount() == 0) return out;
    const QVariant here = rs->Bookmark();
    for (rs->MoveFirst(); !rs->eof(); rs->MoveNext())
      out << rs->field("NUMERO").Value().toLongLong();
    rs->setBookmark(here);
    return out;
  }
  // The year's tables as the switch into that year makes them.
  void makeYear(const QString& year) { ASSERT_EQ(core::makeYearTables(year), QString()); }

  // The child: the program started as a user starts it on the installation its parent made,
  // as another workstation of it.
  void startOnParentsInstallation() {
    const QStringList given = transportChildGiven();
    shell::registerModules();
    started.inst = std::make_unique<TempInstallation>(GetParam(), given.value(0), given.value(1));
    platform::ui::Dialogs::startScript();
    core::resetSession();
    platform::db::Connection::clearPool();
    started.login.emplace(shell::setLoginShowHook, playedLogin(LoginScript(confirmLogin)));
    ASSERT_TRUE(shell::Main()) << boxTexts().join(" | ").toStdString();
    started.main = shell::mainWindow();
    inst = started.inst.get();
    main = started.main;
  }

  QString yy;
  platform::db::Connection::Ptr bolle;
};

}  // namespace testsupport
