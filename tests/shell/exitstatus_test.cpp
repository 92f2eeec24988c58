// The real executable, started as a process on SQLite: a start-up that fails ends with a
// non-zero status, a cancelled log-in with status 0, and neither by a signal. Its user is the
// input plugin of desktopuser/: it closes every dialog as soon as it shows and names it on
// the error output.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <functional>

#include "platform/fs/fs.h"

namespace {

namespace fs = platform::fs;

// What one run of the program did.
struct ProgramRun {
  bool finished = false;
  QProcess::ExitStatus status = QProcess::CrashExit;
  int code = -1;
  QStringList closed;  // the dialogs the user closed, in order ("box <text>", "window <name>")
};

class ExitStatusSqlite : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    ASSERT_TRUE(config_.isValid());
  }
  void TearDown() override { fs::setRoot(QString()); }

  // Runs the program on drive C = the temporary root, with its own settings folder.
  ProgramRun run(const QStringList& arguments) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QT_PLUGIN_PATH", ZUMEL_TEST_PLUGINS);
    env.insert("QT_QPA_GENERIC_PLUGINS", "zumeltestuser");
    env.insert("XDG_CONFIG_HOME", config_.path());
    for (const char* name : {"ZUMEL_ROOT", "ZUMEL_DB_PROVIDER", "ZUMEL_DB_SOURCE", "ZUMEL_DB_USER",
                             "ZUMEL_DB_PASSWORD", "ZUMEL_COUNTRY"})
      env.remove(name);
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(root_.path());
    p.start(ZUMEL_PROGRAM, QStringList{"--root", root_.path()} + arguments);
    ProgramRun r;
    // A bound for a program that waits for an answer no one gives, not a measured time.
    r.finished = p.waitForFinished(120000);
    if (!r.finished) {
      p.kill();
      p.waitForFinished();
    }
    r.status = p.exitStatus();
    r.code = p.exitCode();
    for (const QString& line : QString::fromUtf8(p.readAllStandardError()).split('\n'))
      if (line.startsWith("zumel-test-user: ")) r.closed << line.mid(17);
    return r;
  }
  // A demo installation made by a first run (whose log-in is cancelled).
  void install() {
    const ProgramRun first = run({"--create-demo"});
    ASSERT_TRUE(first.finished);
    ASSERT_EQ(first.code, 0) << first.closed.join(" | ").toStdString();
    fs::setRoot(root_.path());
  }

  QTemporaryDir root_;
  QTemporaryDir config_;
};

struct ExitCase {
  const char* name;
  bool installed;                     // a demo installation made by a first run
  std::function<void()> damage;       // what is wrong with it before the run
  int code;
  const char* firstClosed;            // what the first dialog closed says
};

TEST_F(ExitStatusSqlite, FailedStartUpIsNonZeroAndACancelledLogInIsZero) {
  const std::vector<ExitCase> cases = {
      {"no settings file", false, nullptr, 1, "box Configuration file not found!"},
      {"a dictionary that cannot be opened", true,
       [] {
         QFile f(fs::nativePath("C:\\VADIZA\\ALTRO\\DIZIONARI.mdf"));
         ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
         f.write(QByteArray(4096, 'x'));
       },
       1, "DIZIONARI.mdf"},
      {"no program file in the program folder", true,
       [] { ASSERT_TRUE(QFile::remove(fs::nativePath("C:\\VadizA\\ZumelQZ"))); }, 1,
       " '\\VadizA'!"},
      {"a cancelled log-in", true, nullptr, 0, "window Login"},
  };
  for (const ExitCase& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(root_.path()).removeRecursively();
    QDir().mkpath(root_.path());
    QDir(config_.path()).removeRecursively();
    QDir().mkpath(config_.path());
    if (c.installed) install();
    if (c.damage) c.damage();
    const ProgramRun r = run({});
    ASSERT_TRUE(r.finished) << r.closed.join(" | ").toStdString();
    EXPECT_EQ(r.status, QProcess::NormalExit) << "not ended by a signal";
    EXPECT_EQ(r.code, c.code) << r.closed.join(" | ").toStdString();
    ASSERT_FALSE(r.closed.isEmpty());
    EXPECT_TRUE(r.closed.first().contains(c.firstClosed)) << r.closed.first().toStdString();
  }
}

}  // namespace
