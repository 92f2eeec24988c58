// The real executable, started as a process: a start-up that fails ends with a non-zero
// status, a cancelled log-in with status 0, and neither by a signal; a settings file that is
// not one is refused with a box naming the file and the line, and the installation stays as
// it was. Its user is the input plugin of desktopuser/: it closes every dialog as soon as it
// shows (a Yes/No question closed is a "No") and names it on the error output.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <random>

#include "core/session/session.h"
#include "platform/db/connection.h"
#include "platform/fs/fs.h"
#include "tests/support/backend.h"

namespace {

namespace fs = platform::fs;

const QString kSettingsFile = QStringLiteral("C:\\VadizA\\Altro\\Zumel.ini");

// What one run of the program did.
struct ProgramRun {
  bool finished = false;
  QProcess::ExitStatus status = QProcess::CrashExit;
  int code = -1;
  QStringList closed;  // the dialogs the user closed, in order ("box <text>", "window <name>")
};

class ProgramProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    ASSERT_TRUE(config_.isValid());
  }
  void TearDown() override { fs::setRoot(QString()); }

  // Runs the program on drive C = the temporary root, with its own settings folder; `extra`
  // adds to its environment.
  ProgramRun run(const QStringList& arguments, const QProcessEnvironment& extra = {},
                 const std::function<void()>& inChild = nullptr) {
    QProcess p;
    if (inChild) p.setChildProcessModifier(inChild);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QT_PLUGIN_PATH", ZUMEL_TEST_PLUGINS);
    env.insert("QT_QPA_GENERIC_PLUGINS", "zumeltestuser");
    env.insert("XDG_CONFIG_HOME", config_.path());
    for (const char* name : {"ZUMEL_ROOT", "ZUMEL_DB_PROVIDER", "ZUMEL_DB_SOURCE", "ZUMEL_DB_USER",
                             "ZUMEL_DB_PASSWORD", "ZUMEL_COUNTRY"})
      env.remove(name);
    env.insert(extra);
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
  void install(const QProcessEnvironment& extra = {}) {
    const ProgramRun first = run({"--create-demo"}, extra);
    ASSERT_TRUE(first.finished);
    ASSERT_EQ(first.code, 0) << first.closed.join(" | ").toStdString();
    fs::setRoot(root_.path());
  }
  // Empties the root and the settings folder.
  void clean() {
    QDir(root_.path()).removeRecursively();
    QDir().mkpath(root_.path());
    QDir(config_.path()).removeRecursively();
    QDir().mkpath(config_.path());
  }

  QTemporaryDir root_;
  QTemporaryDir config_;
};

class ExitStatusSqlite : public ProgramProcess {};
class ExitStatusPg : public ProgramProcess {};

// Replaces the settings file's value line `from` (as it stands) with `to`.
void replaceSettingsLine(const QString& from, const QString& to) {
  QFile f(fs::nativePath(kSettingsFile));
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  QStringList lines = QString::fromUtf8(f.readAll()).split("\r\n");
  const qsizetype at = lines.indexOf(from);
  ASSERT_GE(at, 0) << from.toStdString();
  lines[at] = to;
  f.resize(0);
  f.write(lines.join("\r\n").toUtf8());
}

// Under a file-size limit the first run's catalogs cannot be written: the creation fails with
// its box and status 1, never a death by SIGXFSZ.
TEST_F(ProgramProcess, FileSizeLimitFailsTheWriteAndEndsNormally) {
  const ProgramRun r = run({"--create-demo"}, {}, [] {
    const rlimit limit{64 * 1024, 64 * 1024};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  });
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.status, QProcess::NormalExit);
  EXPECT_EQ(r.code, 1) << r.closed.join(" | ").toStdString();
  ASSERT_FALSE(r.closed.isEmpty());
  EXPECT_TRUE(r.closed.front().startsWith("box ")) << r.closed.front().toStdString();
}

// "--create" makes a real installation, with the code tables and no sample firm;
// "--create-demo" also the demo firm. The first run ends at the cancelled log-in.
TEST_F(ExitStatusSqlite, CreateMakesARealInstallationAndCreateDemoAlsoTheSampleFirm) {
  for (const auto& [option, customers] :
       {std::pair{"--create", 0}, std::pair{"--create-demo", 3}}) {
    SCOPED_TRACE(option);
    clean();
    const ProgramRun r = run({QString::fromLatin1(option)});
    ASSERT_TRUE(r.finished);
    ASSERT_EQ(r.code, 0) << r.closed.join(" | ").toStdString();
    fs::setRoot(root_.path());
    const auto count = [](const QString& catalog, const QString& table) {
      platform::db::ConnectionInfo info;
      info.provider = QStringLiteral("QSQLITE");
      info.fileName = catalog;
      QString family = fs::fileName(catalog).toUpper();
      family.chop(4);
      info.catalog = family;
      auto cn = platform::db::Connection::create();
      cn->Open(info.toString());
      return testsupport::scalar(*cn, QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
    };
    EXPECT_EQ(count("C:\\VADIZA\\DITTE\\DITTA001\\CLIENTI.mdf", "tbClienti"), customers);
    EXPECT_GT(count("C:\\VADIZA\\ALTRO\\VARIE.mdf", "tbCausaliMg"), 0);
    EXPECT_GT(count("C:\\VADIZA\\ALTRO\\VARIE.mdf", "tbPagam"), 0);
    platform::db::Connection::clearPool();
  }
}

struct ExitStatusCase {
  const char* name;
  bool installed;                // a demo installation made by a first run
  std::function<void()> damage;  // what is wrong with it before the run
  int code;
  const char* firstClosed;  // what the first dialog closed says
};

TEST_F(ExitStatusSqlite, FailedStartUpIsNonZeroAndACancelledLogInIsZero) {
  const std::vector<ExitStatusCase> cases = {
      {"no settings file", false, nullptr, 1, "box Configuration file not found!"},
      {"a dictionary that cannot be opened", true,
       [] {
         QFile f(fs::nativePath("C:\\VADIZA\\ALTRO\\DIZIONARI.mdf"));
         ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
         f.write(QByteArray(4096, 'x'));
       },
       1, "DIZIONARI.mdf"},
      {"no dictionary", true,
       [] { ASSERT_TRUE(QFile::remove(fs::nativePath("C:\\VADIZA\\ALTRO\\DIZIONARI.mdf"))); }, 1,
       "box "},
      // A PostgreSQL installation whose server does not answer: the question whether to try
      // the connection again, closed, is a "No".
      {"the database server down", true,
       [] {
         replaceSettingsLine("(local)/QSQLITE",
                             testsupport::TempInstallation::unreachablePgDataSource() + "/QPSQL");
       },
       1, "DIZIONARI.mdf"},
      {"no program file in the program folder", true,
       [] { ASSERT_TRUE(QFile::remove(fs::nativePath("C:\\VadizA\\ZumelQZ"))); }, 1,
       " '\\VadizA'!"},
      {"a cancelled log-in", true, nullptr, 0, "window Login"},
  };
  for (const ExitStatusCase& c : cases) {
    SCOPED_TRACE(c.name);
    clean();
    if (c.installed) {
      ASSERT_NO_FATAL_FAILURE(install());
    }
    if (c.damage) {
      ASSERT_NO_FATAL_FAILURE(c.damage());
    }
    const ProgramRun r = run({});
    ASSERT_TRUE(r.finished) << r.closed.join(" | ").toStdString();
    EXPECT_EQ(r.status, QProcess::NormalExit) << "not ended by a signal";
    EXPECT_EQ(r.code, c.code) << r.closed.join(" | ").toStdString();
    ASSERT_FALSE(r.closed.isEmpty());
    EXPECT_TRUE(r.closed.first().contains(c.firstClosed)) << r.closed.first().toStdString();
  }
}

// An installation on the PostgreSQL test cluster (a database of its own): the log-in
// cancelled ends with status 0 while the dictionary's connection is open on the server.
TEST_F(ExitStatusPg, CancelledLogInIsZero) {
  ZUMEL_SKIP_WITHOUT_BACKEND(testsupport::Backend::PostgreSQL);
  testsupport::TempInstallation database(testsupport::Backend::PostgreSQL);
  const core::Session& s = core::session();
  QProcessEnvironment env;
  env.insert("ZUMEL_DB_PROVIDER", "QPSQL");
  env.insert("ZUMEL_DB_SOURCE", s.SqlServer);
  env.insert("ZUMEL_DB_USER", s.SqlUser);
  env.insert("ZUMEL_DB_PASSWORD", s.SqlPwd);
  install(env);
  const ProgramRun r = run({});
  ASSERT_TRUE(r.finished) << r.closed.join(" | ").toStdString();
  EXPECT_EQ(r.status, QProcess::NormalExit) << "not ended by a signal";
  EXPECT_EQ(r.code, 0) << r.closed.join(" | ").toStdString();
  EXPECT_EQ(r.closed, QStringList{"window Login"});
}

// Every file of a folder tree by its path: size, modification time and content hash.
std::map<QString, QString> treeState(const QString& root) {
  std::map<QString, QString> out;
  QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    it.next();
    const QFileInfo info = it.fileInfo();
    QFile f(info.filePath());
    QCryptographicHash hash(QCryptographicHash::Sha1);
    if (f.open(QIODevice::ReadOnly)) hash.addData(&f);
    out[QDir(root).relativeFilePath(info.filePath())] =
        QString::number(info.size()) + " " +
        QString::number(info.lastModified().toMSecsSinceEpoch()) + " " +
        QString::fromLatin1(hash.result().toHex());
  }
  return out;
}

// Bytes from a fixed seed: the same file in every run.
QByteArray randomBytes(unsigned seed, int size) {
  std::mt19937 gen(seed);
  QByteArray out(size, '\0');
  for (char& c : out) c = char(gen() & 0xff);
  return out;
}

struct SettingsCase {
  const char* name;
  QByteArray file;  // Zumel.ini as it stands
  int code;
  std::vector<const char*> firstClosed;  // what the first dialog closed says, each part
};

// A settings file that is not one stops the start-up with a box that names the file and the
// line (an empty file: the question about an incomplete file, naming it), the status is not
// 0, and no file of the installation changes. CR LF and LF mixed read as either.
TEST_F(ExitStatusSqlite, SettingsFileThatIsNotOneIsRefusedAndChangesNothing) {
  const char* reading = "box Source VerifFileConf() - Reading file Zumel.ini";
  const char* verifying = "box Source VerifFileConf() - Verifing parameters ...";
  const QByteArray nul("sa\0dmin", 7);
  const std::vector<SettingsCase> cases = {
      {"an empty file",
       "",
       1,
       {"box Problema su configurazione!", "[ C:\\VadizA\\Altro\\Zumel.ini ]"}},
      {"a line of 10,000 characters",
       "localhost\n(local)/QSQLITE\nW\n" + QByteArray(10000, 'x') + "\n\nC\nC:\\C\nIT\n",
       1,
       {reading, "[C:\\VadizA\\Altro\\Zumel.ini] riga 4"}},
      {"binary bytes", randomBytes(7, 512), 1, {reading, "[C:\\VadizA\\Altro\\Zumel.ini] riga "}},
      {"a NUL byte in a value",
       "localhost\n(local)/QSQLITE\nW\n" + nul + "\n\nC\nC:\\C\nIT\n",
       1,
       {reading, "[C:\\VadizA\\Altro\\Zumel.ini] riga 4"}},
      // The user's line (empty) is missing: the lines after it move up by one, and the country
      // line holds a number (English texts).
      {"a line missing: the drive line holds the shared folder",
       "localhost\r\n(local)/QSQLITE\r\nW\r\n\r\nC\r\nC:\\VADIZA\\CONDIVISA\r\nIT\r\n15\r\n30\r\n",
       1,
       {verifying, "[C:\\VadizA\\Altro\\Zumel.ini] line 6"}},
      {"CR LF and LF mixed, the last line without its end",
       "localhost\r\n(local)/QSQLITE\nW\r\n\n\r\nC\nC:\\VADIZA\\CONDIVISA\r\nIT\n15\r\n30",
       0,
       {"window Login"}},
  };
  clean();
  ASSERT_NO_FATAL_FAILURE(install());
  const QString native = fs::nativePath(kSettingsFile);
  for (const SettingsCase& c : cases) {
    SCOPED_TRACE(c.name);
    {
      QFile f(native);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      ASSERT_EQ(f.write(c.file), c.file.size());
      ASSERT_TRUE(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }
    const std::map<QString, QString> before = treeState(root_.path());
    const ProgramRun r = run({});
    ASSERT_TRUE(r.finished) << r.closed.join(" | ").toStdString();
    EXPECT_EQ(r.status, QProcess::NormalExit) << "not ended by a signal";
    EXPECT_EQ(r.code, c.code) << r.closed.join(" | ").toStdString();
    ASSERT_FALSE(r.closed.isEmpty());
    for (const char* part : c.firstClosed)
      EXPECT_TRUE(r.closed.first().contains(QString::fromUtf8(part)))
          << r.closed.first().toStdString();
    if (c.code != 0) {
      EXPECT_EQ(treeState(root_.path()), before);
    }
  }
}

}  // namespace
