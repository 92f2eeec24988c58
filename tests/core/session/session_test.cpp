// The session at the end of the program: connections and recordsets that the session still
// holds when the application object ends are let go while the database drivers are loaded,
// so that the process ends normally. The program is this test binary, run again as a child.
#include "core/session/session.h"

#include <gtest/gtest.h>

#include <QProcess>

#include "core/data/schema.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/fs/fs.h"
#include "tests/support/backend.h"
#include "tests/support/child_run.h"
#include "tests/support/waits.h"

namespace {

namespace db = platform::db;
using testsupport::Backend;

// Set in the child: the installation's root and the connection string of its catalog.
constexpr char kChildVariable[] = "ZUMEL_TEST_SESSION_AT_EXIT";

class SessionAtExit : public ::testing::TestWithParam<Backend> {};

TEST_P(SessionAtExit, ConnectionsLeftInTheSessionEndWithTheApplication) {
  if (qEnvironmentVariableIsSet(kChildVariable)) {
    // The child: the shared catalog opened into the session, a recordset on it, both left
    // there when the test binary ends.
    const QStringList given = qEnvironmentVariable(kChildVariable).split(QLatin1Char('\n'));
    ASSERT_EQ(given.size(), 2);
    platform::fs::setRoot(given[0]);
    const db::ConnectionInfo info = db::ConnectionInfo::parse(given[1]);
    if (info.auth == QLatin1String("S"))
      db::Credentials::set(info.dataSource, info.user, qEnvironmentVariable("PGPASSWORD"));
    core::Session& s = core::session();
    s.CnDitte = db::Connection::create();
    s.CnDitte->Open(given[1]);
    s.RsDizMsg = db::Recordset::create();
    s.RsDizMsg->Open(QStringLiteral("SELECT COUNT(*) FROM tbUtenti"), s.CnDitte);
    ASSERT_TRUE(s.RsDizMsg->isOpen());
    return;
  }

  ZUMEL_SKIP_WITHOUT_BACKEND(GetParam());
  testsupport::TempInstallation inst(GetParam());
  core::registerSchema();
  const QString ditte = QStringLiteral("C:\\VADIZA\\ALTRO\\DITTE.mdf");
  inst.open(ditte);  // the catalog with its tables

  const testsupport::ChildRun child = testsupport::runThisTestAsChild(
      kChildVariable, inst.rootDir() + QLatin1Char('\n') + inst.connectionString(ditte));
  ASSERT_TRUE(child.finished);
  const std::string output = child.output.toStdString();
  EXPECT_EQ(child.status, QProcess::NormalExit) << "ended by a signal\n" << output;
  EXPECT_EQ(child.code, 0) << output;
  EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

ZUMEL_BOTH_BACKENDS(SessionAtExit);

}  // namespace
