#pragma once
// The test that is running now, run again in a child process of the test binary with one
// variable added to its environment (the test sees it and plays the child's part).

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QString>
#include <QThread>
#include <csignal>
#include <memory>
#include <vector>

#include "core/session/session.h"
#include "platform/db/connection.h"
#include "platform/fs/fs.h"
#include "platform/ui/dialogs.h"
#include "tests/support/backend.h"
#include "tests/support/waits.h"

namespace testsupport {

struct ChildRun {
  bool finished = false;
  QProcess::ExitStatus status = QProcess::CrashExit;
  int code = -1;
  QString output;  // standard output and error together
};

// Starts the child without waiting for it (the test works meanwhile, as a second workstation
// does at the same time).
inline void startThisTestAsChild(QProcess& child, const char* variable, const QString& value) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QString::fromLatin1(variable), value);
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  const ::testing::TestInfo* self = ::testing::UnitTest::GetInstance()->current_test_info();
  child.start(
      QCoreApplication::applicationFilePath(),
      {QStringLiteral("--gtest_filter=%1.%2")
           .arg(QString::fromLatin1(self->test_suite_name()), QString::fromLatin1(self->name()))});
}

inline ChildRun runThisTestAsChild(const char* variable, const QString& value) {
  QProcess child;
  startThisTestAsChild(child, variable, value);
  ChildRun r;
  // A bound for a child that hangs, not a measured time.
  r.finished = child.waitForFinished(kChildRunWaitMs);
  if (!r.finished) {
    child.kill();
    child.waitForFinished();
  }
  r.status = child.exitStatus();
  r.code = child.exitCode();
  r.output = QString::fromUtf8(child.readAll());
  return r;
}

// Another workstation's whole run, played by this test run again in a child process, once:
// called where this process's own run stands (from a statement observer, or a signal of its
// window), it waits there until the child has ended. No statement of this process runs
// meanwhile: a run that ended gave its locks up with its last commit.
class OtherWorkstationRun {
 public:
  OtherWorkstationRun(const char* variable, const QStringList& values)
      : variable_(variable), values_(values.join(QLatin1Char('\n'))) {}
  void operator()() {
    if (ran_) return;
    ran_ = true;
    const ChildRun child = runThisTestAsChild(variable_, values_);
    EXPECT_TRUE(child.finished);
    EXPECT_EQ(child.status, QProcess::NormalExit) << child.output.toStdString();
    output_ = child.output;
  }
  bool ran() const { return ran_; }
  const QString& output() const { return output_; }

 private:
  const char* variable_;
  QString values_;
  bool ran_ = false;
  QString output_;
};

// What a child that counts its run's statements left: the number it printed after
// "STATEMENTS " when it ran to its end, -1 when it was killed (a crash exit).
inline int childStatementCount(const ChildRun& child) {
  EXPECT_TRUE(child.finished);
  if (child.status == QProcess::CrashExit) return -1;
  EXPECT_EQ(child.code, 0) << child.output.toStdString();
  const qsizetype at = child.output.indexOf(QLatin1String("STATEMENTS "));
  EXPECT_GE(at, 0) << child.output.toStdString();
  return child.output.mid(at + 11).section(QLatin1Char('\n'), 0, 0).trimmed().toInt();
}

// The installation a child enters: the root and the PostgreSQL database (empty on SQLite)
// that the test handed it.
inline std::unique_ptr<TempInstallation> enterChildInstallation(const QString& root,
                                                                const QString& pgDatabase) {
  const platform::db::Backend backend =
      pgDatabase.isEmpty() ? platform::db::Backend::SQLite : platform::db::Backend::PostgreSQL;
  return std::make_unique<TempInstallation>(backend, root, pgDatabase);
}

// Counts in `statements` the statements the database layer runs from now on, and kills this
// process (SIGKILL, no clean-up of its own) before the `killAt`-th one (0: never).
inline void killBeforeStatement(int killAt, int& statements) {
  statements = 0;
  platform::db::setStatementObserver([killAt, &statements](const QString&) {
    if (++statements == killAt) ::raise(SIGKILL);
  });
}

// Counts the statements the database layer runs from the `nth` one that matches `start` until
// the next match, and kills this process (SIGKILL) at the `killAt`-th of them (0: never); the
// count is read back from what is returned.
struct CountedSpan {
  int starts = 0;
  int statements = 0;
};
inline std::shared_ptr<CountedSpan> killInSpan(const QRegularExpression& start, int nth,
                                               int killAt) {
  auto span = std::make_shared<CountedSpan>();
  platform::db::setStatementObserver([start, nth, killAt, span](const QString& sql) {
    if (start.match(sql).hasMatch()) ++span->starts;
    if (span->starts == nth && ++span->statements == killAt) ::raise(SIGKILL);
  });
  return span;
}

// The number a child that ran to its end printed after `tag` (and a blank); -1 when it printed
// none.
inline int childPrintedNumber(const ChildRun& child, const QString& tag) {
  const qsizetype at = child.output.indexOf(tag + QLatin1Char(' '));
  if (at < 0) return -1;
  return child.output.mid(at + tag.size() + 1).section(QLatin1Char('\n'), 0, 0).trimmed().toInt();
}

// Runs this test as a child that counts its statements (killBeforeStatement) with `values`,
// one a line, in `variable`: the count it printed after "STATEMENTS " once its run was
// whole, or -1 when it was killed.
inline int runCountingChild(const char* variable, const QStringList& values) {
  return childStatementCount(runThisTestAsChild(variable, values.join(QLatin1Char('\n'))));
}

// A child's session reads the installation's dictionary in Italian, as the test that started
// it does, and its boxes are scripted.
inline void enterChildDictionary(const TempInstallation& inst) {
  core::Session& s = core::session();
  s.CnDizion = inst.open(s.PathAltro + "DIZIONARI.mdf");
  s.DizionAperto = true;
  s.ColLingua = QStringLiteral("1");
  platform::ui::Dialogs::startScript();
}

// On PostgreSQL the server ends a killed child's sessions (rolling back the transaction one
// held open, giving its record locks up) once it sees their connections close: waits, bounded,
// until no session of the database but this process's idle ones is left and no record lock is
// held (the catalogs' shared "in use" marks of this process's sessions stay). True when so;
// SQLite has nothing to wait for.
inline bool waitForTheChildsSessions(const TempInstallation& inst) {
  if (inst.backend() != platform::db::Backend::PostgreSQL) return true;
  auto cn = inst.open(core::session().PathAltro + "DITTE.mdf");
  const QString busy =
      "SELECT (SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() AND "
      "pid <> pg_backend_pid() AND state <> 'idle') + (SELECT COUNT(*) FROM pg_locks WHERE "
      "locktype = 'advisory' AND mode = 'ExclusiveLock' AND database = (SELECT oid FROM "
      "pg_database WHERE datname = current_database()))";
  QElapsedTimer waited;
  waited.start();
  while (scalar(*cn, busy).toInt() > 0 && waited.elapsed() < kChildRunWaitMs) QThread::msleep(5);
  return scalar(*cn, busy).toInt() == 0;
}

// The session of this process as a child workstation's environment variable carries it: the
// backend's reach, the installation's folders, the year and the log-in date.
inline QString sessionForChild() {
  const core::Session& s = core::session();
  return QStringList{s.SqlProvider, s.SqlServer, s.SqlAuth,       s.SqlUser,  s.PathBase,
                     s.PathAltro,   s.PathDitta, s.PathCondivisa, s.AnnoSuff, s.DataLogin}
      .join(QLatin1Char('|'));
}

// A child workstation enters the installation under `root` with the session sessionForChild
// packed, as the user `name` on a host of that name. False when the session is not whole. The
// caller then registers the modules it needs, installs the catalog resolver and scripts the
// boxes.
inline bool enterChildSession(const QString& root, const QString& packed, const QString& name) {
  const QStringList v = packed.split(QLatin1Char('|'));
  if (v.size() != 10) return false;
  platform::fs::setRoot(root);
  platform::fs::mapDrive(QLatin1Char('C'), root);
  core::Session& s = core::resetSession();
  s.SqlProvider = v[0];
  s.SqlServer = v[1];
  s.SqlAuth = v[2];
  s.SqlUser = v[3];
  s.SqlPwd = qEnvironmentVariable("PGPASSWORD");
  s.PathBase = v[4];
  s.PathAltro = v[5];
  s.PathDitta = v[6];
  s.PathCondivisa = v[7];
  s.AnnoSuff = v[8];
  s.DataLogin = v[9];
  s.NomeUtente = name;
  s.NomeHost = name;
  if (s.SqlAuth == QLatin1String("S"))
    platform::db::Credentials::set(s.SqlServer, s.SqlUser, s.SqlPwd);
  return true;
}

// Workstations in processes of their own that start their work at the same moment: each child
// (this test binary on the test `filter`, with its environment) says "ready" and waits for a
// line on its standard input; once all are ready all hear "go" together, and each says `done`
// when its work is over. Each child's ending is checked; their outputs come back.
inline QList<QByteArray> runChildrenAtOnce(const QList<QProcessEnvironment>& environments,
                                           const QString& filter, const QByteArray& done,
                                           int finishMs) {
  std::vector<std::unique_ptr<QProcess>> children;
  QList<QByteArray> output;
  for (const QProcessEnvironment& env : environments) {
    children.push_back(std::make_unique<QProcess>());
    QProcess& child = *children.back();
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=") + filter});
    output << QByteArray();
  }
  for (size_t i = 0; i < children.size(); ++i) {
    while (!output[i].contains("\nready\n") && children[i]->waitForReadyRead(60000))
      output[i] += children[i]->readAllStandardOutput();
    EXPECT_TRUE(output[i].contains("\nready\n")) << output[i].toStdString();
  }
  // All hear "go" before any is waited for: a write waits in the process's buffer until it is
  // flushed.
  for (auto& child : children) child->write("go\n");
  for (auto& child : children) EXPECT_TRUE(child->waitForBytesWritten(60000));
  for (size_t i = 0; i < children.size(); ++i) {
    EXPECT_TRUE(children[i]->waitForFinished(finishMs));
    output[i] += children[i]->readAllStandardOutput();
    EXPECT_EQ(children[i]->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(children[i]->exitCode(), 0) << output[i].toStdString();
    EXPECT_TRUE(output[i].contains(QByteArray("\n" + done + "\n"))) << output[i].toStdString();
  }
  return output;
}

// runChildrenAtOnce on the test that is running now, each child bounded as one child run.
inline QList<QByteArray> runThisTestAtOnce(const QList<QProcessEnvironment>& environments,
                                           const QByteArray& done) {
  const ::testing::TestInfo* self = ::testing::UnitTest::GetInstance()->current_test_info();
  return runChildrenAtOnce(environments,
                           QString::fromLatin1(self->test_suite_name()) + QLatin1Char('.') +
                               QString::fromLatin1(self->name()),
                           done, kChildRunWaitMs);
}

}  // namespace testsupport
