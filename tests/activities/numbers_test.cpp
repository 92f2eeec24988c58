// The numbers of new activity reports taken by two workstations at the same moment on either
// backend: this test and a child process of it each create reports for one contract at once,
// and every report gets a number of its own.

#include <QProcess>
#include <QSet>
#include <iostream>

#include "activities/frmCCAtt.h"
#include "core/module.h"
#include "docengine/schema.h"
#include "tests/activities/activities_fixture.h"
#include "tests/support/child_run.h"

namespace {

namespace db = platform::db;

constexpr const char* kNumbersChildVariable = "ZUMEL_ACTIVITY_NUMBERS_CHILD";
constexpr int kReportsEach = 25;

class ActivityNumbersTest : public testsupport::ActivitiesTest {
 protected:
  void SetUp() override {
    if (qEnvironmentVariableIsSet(kNumbersChildVariable)) return;
    ActivitiesTest::SetUp();
  }
  void TearDown() override {
    if (!qEnvironmentVariableIsSet(kNumbersChildVariable)) ActivitiesTest::TearDown();
  }

  // The second workstation: enters the installation and creates its reports.
  static void runChild() {
    const QStringList given = qEnvironmentVariable(kNumbersChildVariable).split(QLatin1Char('\n'));
    ASSERT_EQ(given.size(), 3);
    const db::Backend backend = given[1].isEmpty() ? db::Backend::SQLite : db::Backend::PostgreSQL;
    testsupport::TempInstallation inst(backend, given[0], given[1]);
    core::registerSchema();
    docengine::registerSchema();
    core::Session& s = core::session();
    s.DataLogin = QStringLiteral("151225");
    s.AnnoSuff = QStringLiteral("25");
    testsupport::enterChildDictionary(inst);
    auto contratti = inst.open(s.PathDitta + "CONTRATTI.mdf");
    auto contract = db::Recordset::create();
    contract->Open("SELECT * FROM tbContratti WHERE NUMERO_DOC = ?", contratti,
                   db::adOpenForwardOnly, db::adLockReadOnly, {given[2].toLongLong()});
    int made = 0;
    for (int i = 0; i < kReportsEach; ++i)
      if (activities::addReportHead(contract, "25", QString()) > 0) ++made;
    std::cout << "MADE " << made << std::endl;
  }
};

TEST_P(ActivityNumbersTest, TwoWorkstationsCreatingAtOnceGetDifferentNumbers) {
  if (qEnvironmentVariableIsSet(kNumbersChildVariable)) {
    runChild();
    return;
  }
  const qlonglong key = addContract({{"NOMIN_CF", "CONTEMPORANEO"}, {"CODICE_CF", 5}});
  auto held = db::Recordset::create();
  held->Open("SELECT * FROM tbContratti WHERE NUMERO_DOC = ?", contratti, db::adOpenForwardOnly,
             db::adLockReadOnly, {key});
  // The other workstation starts creating; this one creates at the same time.
  QProcess child;
  testsupport::startThisTestAsChild(
      child, kNumbersChildVariable,
      QStringList{inst->rootDir(), inst->pgDatabase(), QString::number(key)}.join('\n'));
  ASSERT_TRUE(child.waitForStarted(testsupport::kChildRunWaitMs));
  int made = 0;
  for (int i = 0; i < kReportsEach; ++i)
    if (activities::addReportHead(held, "25", QString()) > 0) ++made;
  ASSERT_TRUE(child.waitForFinished(testsupport::kChildRunWaitMs));
  const QString output = QString::fromUtf8(child.readAll());
  EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
  EXPECT_TRUE(output.contains(QStringLiteral("MADE %1").arg(kReportsEach))) << output.toStdString();
  EXPECT_EQ(made, kReportsEach);
  QSet<qlonglong> numbers;
  QSqlQuery q = contratti->exec("SELECT NUMERO FROM tbMov25");
  while (q.next()) numbers.insert(q.value(0).toLongLong());
  EXPECT_EQ(count("tbMov25"), 2 * kReportsEach);
  EXPECT_EQ(numbers.size(), 2 * kReportsEach);
}

ZUMEL_BOTH_BACKENDS(ActivityNumbersTest);

}  // namespace
