// The numbers of new service calls taken by two workstations at the same moment on either
// backend: this test and a child process of it each create calls for one contract at once in a
// table whose keys have gaps to fill, and every call gets a number of its own.

#include <QProcess>
#include <QSet>
#include <iostream>

#include "activities/frmCCCh.h"
#include "core/module.h"
#include "docengine/schema.h"
#include "tests/activities/activities_fixture.h"
#include "tests/support/child_run.h"

namespace {

namespace db = platform::db;

constexpr const char* kCallNumbersChildVariable = "ZUMEL_CALL_NUMBERS_CHILD";
constexpr int kCallsEach = 15;

class CallNumbersTogetherTest : public testsupport::ActivitiesTest {
 protected:
  void SetUp() override {
    if (qEnvironmentVariableIsSet(kCallNumbersChildVariable)) return;
    ActivitiesTest::SetUp();
  }
  void TearDown() override {
    if (!qEnvironmentVariableIsSet(kCallNumbersChildVariable)) ActivitiesTest::TearDown();
  }

  // The second workstation: enters the installation and creates its calls.
  static void runChild() {
    const QStringList given =
        qEnvironmentVariable(kCallNumbersChildVariable).split(QLatin1Char('\n'));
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
    for (int i = 0; i < kCallsEach; ++i)
      if (activities::addCall(contract, "25") > 0) ++made;
    std::cout << "MADE " << made << std::endl;
  }
};

TEST_P(CallNumbersTogetherTest, TwoWorkstationsCreatingAtOnceGetDifferentNumbers) {
  if (qEnvironmentVariableIsSet(kCallNumbersChildVariable)) {
    runChild();
    return;
  }
  db::schema::ensureTable(*contratti, "tbChiam25");
  const qlonglong key = addContract({{"NOMIN_CF", "CONTEMPORANEO"}});
  // Calls 1 to 30, the even ones of them deleted: fifteen gaps to fill, numbered as their keys.
  for (int n = 1; n <= 30; ++n)
    contratti->Execute("INSERT INTO tbChiam25 (NUMERO_DOC, NUMERO, DATA) VALUES (?, ?, '151225')",
                       {key, QString::number(n)});
  contratti->Execute("DELETE FROM tbChiam25 WHERE SQZ <= 30 AND SQZ - 2 * (SQZ / 2) = 0");
  auto mine = db::Recordset::create();
  mine->Open("SELECT * FROM tbContratti WHERE NUMERO_DOC = ?", contratti, db::adOpenForwardOnly,
             db::adLockReadOnly, {key});
  QProcess child;
  testsupport::startThisTestAsChild(
      child, kCallNumbersChildVariable,
      QStringList{inst->rootDir(), inst->pgDatabase(), QString::number(key)}.join('\n'));
  ASSERT_TRUE(child.waitForStarted(testsupport::kChildRunWaitMs));
  int made = 0;
  for (int i = 0; i < kCallsEach; ++i)
    if (activities::addCall(mine, "25") > 0) ++made;
  ASSERT_TRUE(child.waitForFinished(testsupport::kChildRunWaitMs));
  const QString output = QString::fromUtf8(child.readAll());
  EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
  EXPECT_TRUE(output.contains(QStringLiteral("MADE %1").arg(kCallsEach))) << output.toStdString();
  EXPECT_EQ(made, kCallsEach);
  QSet<QString> numbers;
  int calls = 0;
  QSqlQuery q = contratti->exec("SELECT NUMERO FROM tbChiam25");
  while (q.next()) {
    numbers.insert(q.value(0).toString());
    ++calls;
  }
  EXPECT_EQ(calls, 15 + 2 * kCallsEach);
  EXPECT_EQ(numbers.size(), calls);
}

ZUMEL_BOTH_BACKENDS(CallNumbersTogetherTest);

}  // namespace
