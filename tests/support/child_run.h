#pragma once
// The test that is running now, run again in a child process of the test binary with one
// variable added to its environment (the test sees it and plays the child's part).

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include "tests/support/waits.h"

namespace testsupport {

struct ChildRun {
  bool finished = false;
  QProcess::ExitStatus status = QProcess::CrashExit;
  int code = -1;
  QString output;  // standard output and error together
};

inline ChildRun runThisTestAsChild(const char* variable, const QString& value) {
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QString::fromLatin1(variable), value);
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  const ::testing::TestInfo* self = ::testing::UnitTest::GetInstance()->current_test_info();
  child.start(
      QCoreApplication::applicationFilePath(),
      {QStringLiteral("--gtest_filter=%1.%2")
           .arg(QString::fromLatin1(self->test_suite_name()), QString::fromLatin1(self->name()))});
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

}  // namespace testsupport
