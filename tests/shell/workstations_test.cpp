// Many workstations on one PostgreSQL server: the real executable started as thirty processes
// at once, each a workstation of its own (its own user and settings folder) on one
// installation whose database lives on a PostgreSQL 15 server of this test's own, made with
// the server's default settings, in particular its default connection limit. The user of each
// process is the input plugin of desktopuser/ in its workstation mode: it logs in, says when
// the main window is ready, and then works through the program's windows as told on its
// standard input.
//
// What a network of workstations needs of the program:
// - every workstation logs in under the server's default connection limit, and an idle
//   workstation holds at most two connections: one for data and the lock registry's own;
// - after the server restarted (a server update, a network failure), a save through a window
//   that stayed open meanwhile arrives in the database;
// - every workstation ends through its exit command with status 0.
//
// ZUMEL_TEST_WORKSTATIONS sets another number of workstations (a few, to try the harness).
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <iostream>
#include <memory>
#include <vector>

#include "core/session/passwords.h"
#include "tests/support/backend.h"

namespace {

// A bound for a step that never comes to its end, not a measured time.
constexpr int kBoundMs = 120000;
// How long pg_ctl waits for the server to start or stop, in seconds: within kBoundMs, which
// bounds pg_ctl itself.
constexpr int kServerWaitS = kBoundMs / 1000 - 10;
const QString kServerBin = QStringLiteral("/usr/lib/postgresql/15/bin");
const QString kUserPrefix = QStringLiteral("zumel-test-user: ");
const QString kDatabase = QStringLiteral("zumel");
const QString kRole = QStringLiteral("zumel");

void report(const QString& line) {
  std::cout << "[ workstations ] " << line.toStdString() << std::endl;
}

// Letters and digits only: the passwords stand in SQL texts and in the settings file.
QString randomWord() {
  static const char alphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  QString out;
  for (int i = 0; i < 20; ++i)
    out += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(int(sizeof alphabet) - 1)]);
  return out;
}

// The owner of the server's files: the test cluster's, else "postgres" for root (the server
// refuses to run as root), else whoever runs the test.
QString serverOwner() {
  const QString set = qEnvironmentVariable("ZUMEL_TEST_PG_OWNER");
  if (!set.isEmpty()) return set;
  if (::getuid() == 0) return QStringLiteral("postgres");
  const passwd* pw = ::getpwuid(::getuid());
  return pw ? QString::fromLocal8Bit(pw->pw_name) : QString();
}

// Runs one of the server's programs as the server's owner. Empty when it ended with 0, else
// what it wrote.
QString runAsOwner(const QString& program, const QStringList& arguments) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  const QString path = kServerBin + QLatin1Char('/') + program;
  if (::getuid() == 0)
    p.start(QStringLiteral("runuser"), QStringList{"-u", serverOwner(), "--", path} + arguments);
  else
    p.start(path, arguments);
  if (!p.waitForFinished(kBoundMs)) {
    p.kill();
    p.waitForFinished();
    return program + QStringLiteral(" did not end");
  }
  if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) return QString();
  const QString out = QString::fromLocal8Bit(p.readAll()).trimmed();
  return program + QStringLiteral(" failed: ") + (out.isEmpty() ? QStringLiteral("-") : out);
}

// A PostgreSQL server of the test's own in a temporary folder: listening on 127.0.0.1 at a
// free port and on a socket in its folder, with the settings initdb chooses (only what makes
// it quick to run is changed: no disk flushes). Stopped and removed at the end.
class OwnServer {
 public:
  ~OwnServer() {
    for (const QString& name : {kAdmin, kMonitor}) {
      if (!QSqlDatabase::contains(name)) continue;
      QSqlDatabase::database(name, false).close();
      QSqlDatabase::removeDatabase(name);
    }
    if (QFile::exists(data() + QStringLiteral("/postmaster.pid")))
      runAsOwner(QStringLiteral("pg_ctl"), {"-D", data(), "-m", "immediate", "stop"});
  }

  // Empty when the server runs with the installation's role and database, else why not.
  QString start() {
    if (!base_.isValid()) return QStringLiteral("no temporary folder");
    QDir(base_.path()).mkpath(QStringLiteral("sock"));
    const QString pwFile = base_.path() + QStringLiteral("/pw");
    {
      QFile f(pwFile);
      if (!f.open(QIODevice::WriteOnly)) return QStringLiteral("cannot write ") + pwFile;
      f.write(superPassword_.toUtf8() + '\n');
    }
    if (::getuid() == 0) {
      const passwd* pw = ::getpwnam(serverOwner().toLocal8Bit().constData());
      if (!pw) return QStringLiteral("no user ") + serverOwner();
      for (const QString& path :
           QStringList{base_.path(), base_.path() + QStringLiteral("/sock"), pwFile})
        if (::chown(path.toLocal8Bit().constData(), pw->pw_uid, pw->pw_gid) != 0)
          return QStringLiteral("cannot give ") + path + QStringLiteral(" to ") + serverOwner();
    }
    QString failed = runAsOwner(
        QStringLiteral("initdb"),
        {"-D", data(), "-U", "postgres", "--pwfile=" + pwFile, "-E", "UTF8", "--locale=C.UTF-8",
         "--auth-local=scram-sha-256", "--auth-host=scram-sha-256", "--no-sync"});
    QFile::remove(pwFile);
    if (!failed.isEmpty()) return failed;
    {
      QFile conf(data() + QStringLiteral("/postgresql.conf"));
      if (!conf.open(QIODevice::Append)) return QStringLiteral("cannot extend postgresql.conf");
      conf.write(QStringLiteral("listen_addresses = '127.0.0.1'\n"
                                "unix_socket_directories = '%1/sock'\nfsync = off\n"
                                "synchronous_commit = off\nfull_page_writes = off\n")
                     .arg(base_.path())
                     .toUtf8());
    }
    // The port is free when it is chosen, but another program may take it before the server
    // binds it (the outgoing connections of the tests around draw from the same ports): then
    // the server is started again on another one. A later line of the settings wins.
    for (int attempt = 1;; ++attempt) {
      port_ = testsupport::freeLoopbackPort();
      if (port_ <= 0) return QStringLiteral("no free port");
      QFile conf(data() + QStringLiteral("/postgresql.conf"));
      if (!conf.open(QIODevice::Append)) return QStringLiteral("cannot extend postgresql.conf");
      conf.write(QStringLiteral("port = %1\n").arg(port_).toUtf8());
      conf.close();
      failed = startServer();
      if (failed.isEmpty()) break;
      if (attempt == 3 || !failed.contains(QStringLiteral("could not bind"))) return failed;
    }
    if (!(failed = openAdmin(kAdmin, QStringLiteral("postgres"))).isEmpty()) return failed;
    QSqlQuery q(QSqlDatabase::database(kAdmin, false));
    for (const QString& sql :
         {QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(kRole, rolePassword_),
          QStringLiteral("CREATE DATABASE %1 OWNER %2").arg(kDatabase, kRole)})
      if (!q.exec(sql)) return q.lastError().text();
    return openAdmin(kMonitor, kDatabase);
  }

  // Stops the server as its administrator does before an update (the fast way: sessions end
  // at once) and starts it again. Empty when it runs again.
  QString restart() {
    QString failed = runAsOwner(QStringLiteral("pg_ctl"), {"-D", data(), "-m", "fast", "-w", "-t",
                                                           QString::number(kServerWaitS), "stop"});
    if (failed.isEmpty()) failed = startServer();
    if (failed.isEmpty()) QSqlDatabase::database(kMonitor, false).close();
    if (failed.isEmpty()) failed = openAdmin(kMonitor, kDatabase);
    return failed;
  }

  int port() const { return port_; }
  const QString& rolePassword() const { return rolePassword_; }
  QString dataSource() const {
    return QStringLiteral("127.0.0.1,%1\\%2").arg(port_).arg(kDatabase);
  }
  // A superuser connection to the installation's database (it has a slot of its own when
  // the workstations took every other).
  QSqlDatabase monitor() const { return QSqlDatabase::database(kMonitor, false); }

 private:
  QString data() const { return base_.path() + QStringLiteral("/data"); }

  QString startServer() {
    QString failed = runAsOwner(QStringLiteral("pg_ctl"),
                                {"-D", data(), "-l", base_.path() + QStringLiteral("/log"), "-w",
                                 "-t", QString::number(kServerWaitS), "start"});
    if (failed.isEmpty()) return failed;
    QFile log(base_.path() + QStringLiteral("/log"));
    if (log.open(QIODevice::ReadOnly)) failed += QStringLiteral("\n") + log.readAll();
    return failed;
  }

  QString openAdmin(const QString& name, const QString& database) {
    QSqlDatabase db = QSqlDatabase::contains(name)
                          ? QSqlDatabase::database(name, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(QStringLiteral("127.0.0.1"));
    db.setPort(port_);
    db.setDatabaseName(database);
    db.setUserName(QStringLiteral("postgres"));
    db.setPassword(superPassword_);
    db.setConnectOptions(QStringLiteral("connect_timeout=10"));
    return db.open() ? QString() : db.lastError().text();
  }

  static inline const QString kAdmin = QStringLiteral("workstations_admin");
  static inline const QString kMonitor = QStringLiteral("workstations_monitor");
  QTemporaryDir base_{QStringLiteral("/tmp/zumel-ws-XXXXXX")};
  int port_ = 0;
  const QString superPassword_ = randomWord();
  const QString rolePassword_ = randomWord();
};

// One workstation: a process of the program with its own user and settings folder.
struct Workstation {
  QString user;
  int number = 0;  // 1, 2 ...: also the code of the row it saves
  QTemporaryDir config;
  std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
  QStringList lines;  // the lines of its error output so far
  QByteArray partial;
  bool ready = false;
  qsizetype mark = 0;  // lines before the latest command
  QString sent;        // the latest command

  void drain() {
    partial += process->readAllStandardError();
    for (qsizetype end; (end = partial.indexOf('\n')) >= 0;) {
      const QString line = QString::fromUtf8(partial.left(end));
      partial.remove(0, end + 1);
      lines << line;
      if (line == kUserPrefix + QStringLiteral("ready")) ready = true;
    }
  }
  bool running() const { return process->state() != QProcess::NotRunning; }
  // What the user said, without the prefix, from line `from` on.
  QStringList said(qsizetype from = 0) const {
    QStringList out;
    for (qsizetype i = from; i < lines.size(); ++i)
      if (lines[i].startsWith(kUserPrefix)) out << lines[i].mid(kUserPrefix.size());
    return out;
  }
  // The answer to the latest command; empty while none came.
  QString answer() const {
    for (const QString& line : said(mark))
      if (line == QStringLiteral("ok ") + sent ||
          line.startsWith(QStringLiteral("failed ") + sent + QStringLiteral(":")))
        return line;
    return QString();
  }
  // The message boxes it answered since line `from`.
  QStringList boxes(qsizetype from = 0) const {
    QStringList out;
    for (const QString& line : said(from))
      if (line.startsWith(QStringLiteral("box "))) out << line.mid(4);
    return out;
  }
  bool exitedCleanly() const {
    return !running() && process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
  }
  QString exitText() const {
    if (running()) return QStringLiteral("still running");
    if (process->exitStatus() != QProcess::NormalExit) return QStringLiteral("ended by a signal");
    return QStringLiteral("status %1").arg(process->exitCode());
  }
};

using Workstations = std::vector<std::unique_ptr<Workstation>>;

// Waits, with the event loop, until `done` holds or the bound is over.
bool waitUntil(Workstations& all, const std::function<bool()>& done) {
  const QDeadlineTimer deadline(kBoundMs);
  for (;;) {
    for (auto& w : all) w->drain();
    if (done()) return true;
    if (deadline.hasExpired()) return false;
    QEventLoop loop;
    QTimer::singleShot(deadline.remainingTime(), &loop, &QEventLoop::quit);
    for (auto& w : all) {
      QObject::connect(w->process.get(), &QProcess::readyReadStandardError, &loop,
                       &QEventLoop::quit);
      QObject::connect(w->process.get(), &QProcess::finished, &loop, &QEventLoop::quit);
    }
    loop.exec();
  }
}

bool working(const Workstation& w) { return w.ready && w.running(); }

// A command of a script, made for each workstation.
using Step = std::function<QString(const Workstation&)>;

// Plays the steps on every working workstation, all workstations at once and step by step,
// each step waiting for every answer. A workstation whose step failed plays no further step
// of the script. The failures, each with the first box its workstation answered meanwhile.
QStringList play(Workstations& all, const std::vector<Step>& steps) {
  QHash<const Workstation*, qsizetype> start;
  for (auto& w : all) {
    w->drain();
    start.insert(w.get(), w->lines.size());
  }
  QSet<const Workstation*> stopped;
  QStringList failed;
  for (const Step& step : steps) {
    for (auto& w : all) {
      w->sent.clear();
      if (!working(*w) || stopped.contains(w.get())) continue;
      w->drain();
      w->mark = w->lines.size();
      w->sent = step(*w);
      w->process->write((w->sent + QLatin1Char('\n')).toUtf8());
    }
    waitUntil(all, [&] {
      for (auto& w : all)
        if (!w->sent.isEmpty() && w->running() && w->answer().isEmpty()) return false;
      return true;
    });
    for (auto& w : all) {
      if (w->sent.isEmpty()) continue;
      const QString a = w->answer();
      if (a.startsWith(QStringLiteral("ok "))) continue;
      stopped.insert(w.get());
      QString why = a.isEmpty() ? QStringLiteral("no answer to ") + w->sent + QStringLiteral(" (") +
                                      w->exitText() + QLatin1Char(')')
                                : a;
      const QStringList boxes = w->boxes(start.value(w.get()));
      if (!boxes.isEmpty()) why += QStringLiteral(" [box ") + boxes.first() + QLatin1Char(']');
      failed << w->user + QStringLiteral(": ") + why;
    }
  }
  return failed;
}

// The local TCP port of every socket of a process: /proc/net/tcp names each socket's inode
// and local address, /proc/<pid>/fd the inodes the process holds.
QSet<int> localPortsOf(qint64 pid) {
  QSet<QString> inodes;
  const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
  for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
    const QByteArray path = QFile::encodeName(fds.filePath(fd));
    char target[128];
    const ssize_t n = ::readlink(path.constData(), target, sizeof target - 1);
    if (n <= 0) continue;
    const QString link = QString::fromLatin1(target, n);
    if (link.startsWith(QStringLiteral("socket:["))) inodes.insert(link.mid(8, link.size() - 9));
  }
  QSet<int> ports;
  QFile tcp(QStringLiteral("/proc/net/tcp"));
  if (!tcp.open(QIODevice::ReadOnly)) return ports;
  tcp.readLine();  // the header
  for (QByteArray line; !(line = tcp.readLine()).isEmpty();) {
    const QList<QByteArray> fields = line.simplified().split(' ');
    if (fields.size() < 10 || !inodes.contains(QString::fromLatin1(fields[9]))) continue;
    ports.insert(fields[1].split(':').value(1).toInt(nullptr, 16));
  }
  return ports;
}

// The server's client connections to the installation's database of each workstation, by
// the client port of each connection; the application names of each workstation's ones.
struct Connections {
  QMap<QString, int> count;                 // user -> connections
  QMap<QString, QMap<QString, int>> names;  // user -> application_name -> connections
  int total = 0;                            // every client connection to the database
};

Connections connectionsOf(const Workstations& all, QSqlDatabase db) {
  Connections out;
  QHash<int, QString> byPort;
  for (const auto& w : all) {
    if (!w->running()) continue;
    out.count[w->user] = 0;
    for (int port : localPortsOf(w->process->processId())) byPort.insert(port, w->user);
  }
  QSqlQuery q(db);
  if (!q.exec(QStringLiteral("SELECT client_port, application_name FROM pg_stat_activity "
                             "WHERE datname = '%1' AND backend_type = 'client backend' "
                             "AND pid <> pg_backend_pid()")
                  .arg(kDatabase))) {
    ADD_FAILURE() << q.lastError().text().toStdString();
    return out;
  }
  while (q.next()) {
    ++out.total;
    const QString user = byPort.value(q.value(0).toInt());
    if (user.isEmpty()) continue;
    ++out.count[user];
    ++out.names[user][q.value(1).toString()];
  }
  return out;
}

// The saved value of each workstation's row of the goods-appearance table.
QMap<int, QString> savedRows(QSqlDatabase db) {
  QMap<int, QString> out;
  QSqlQuery q(db);
  if (!q.exec(QStringLiteral("SELECT CODICE_MER, TIPO FROM varie.tbAspMerc"))) {
    ADD_FAILURE() << q.lastError().text().toStdString();
    return out;
  }
  while (q.next()) out.insert(q.value(0).toInt(), q.value(1).toString().trimmed());
  return out;
}

// Copies a folder's files (the installation's settings) into another folder.
void copyFolder(const QString& from, const QString& to) {
  QDirIterator it(from, QDir::Files | QDir::AllDirs | QDir::Hidden | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString file = it.next();
    if (it.fileInfo().isDir()) continue;
    const QString target = to + file.mid(from.size());
    QDir().mkpath(QFileInfo(target).path());
    QFile::copy(file, target);
  }
}

class ManyWorkstationsPg : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!QFile::exists(kServerBin + QStringLiteral("/initdb")))
      GTEST_SKIP() << "PostgreSQL 15 server programs not found in " << kServerBin.toStdString();
    ASSERT_TRUE(root_.isValid());
    const QString failed = server_.start();
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
  }

  // The program's environment: drive C is the shared root, the settings folder its own.
  QProcessEnvironment environment(const QString& config) const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& name : env.keys())
      if (name.startsWith(QStringLiteral("PG")) || name.startsWith(QStringLiteral("ZUMEL_")))
        env.remove(name);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QT_PLUGIN_PATH", ZUMEL_TEST_PLUGINS);
    env.insert("QT_QPA_GENERIC_PLUGINS", "zumeltestuser");
    env.insert("XDG_CONFIG_HOME", config);
    return env;
  }

  // The installation on the server: made by a first run of the program (whose log-in its
  // user cancels), then a user and a row of the goods-appearance table for each workstation.
  void install(int workstations) {
    QProcess p;
    QProcessEnvironment env = environment(installConfig_.path());
    env.insert("ZUMEL_DB_PROVIDER", "QPSQL");
    env.insert("ZUMEL_DB_SOURCE", server_.dataSource());
    env.insert("ZUMEL_DB_USER", kRole);
    env.insert("ZUMEL_DB_PASSWORD", server_.rolePassword());
    env.insert("ZUMEL_ADMIN_PASSWORD", password_);
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(root_.path());
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(ZUMEL_PROGRAM, {"--root", root_.path(), "--create-demo"});
    const bool finished = p.waitForFinished(kBoundMs);
    if (!finished) p.kill();
    ASSERT_TRUE(finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
        << p.readAllStandardError().toStdString();

    QSqlQuery q(server_.monitor());
    const QString hash = core::hashPassword(password_.left(15));
    QString columns = "NOMINATIVO, PASSWORD, SW, DIZIONARIO, STAMPE";
    QString marks = "?, ?, 4, 'Default', 'Default'";
    for (int i = 1; i <= 12; ++i) columns += QStringLiteral(", C%1").arg(i), marks += ", -1";
    for (int i = 1; i <= 6; ++i) columns += QStringLiteral(", A%1").arg(i), marks += ", -1";
    for (int k = 1; k <= workstations; ++k) {
      ASSERT_TRUE(q.prepare("INSERT INTO ditte.tbUtenti (" + columns + ") VALUES (" + marks + ")"));
      q.addBindValue(userOf(k));
      q.addBindValue(hash);
      ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
      ASSERT_TRUE(q.prepare("INSERT INTO varie.tbAspMerc (CODICE_MER, TIPO) VALUES (?, ?)"));
      q.addBindValue(k);
      q.addBindValue(QStringLiteral("ROW %1").arg(k));
      ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
  }

  static QString userOf(int k) { return QStringLiteral("WS%1").arg(k, 2, 10, QLatin1Char('0')); }

  void startAll(Workstations& all, int workstations) {
    for (int k = 1; k <= workstations; ++k) {
      auto w = std::make_unique<Workstation>();
      w->number = k;
      w->user = userOf(k);
      ASSERT_TRUE(w->config.isValid());
      copyFolder(installConfig_.path(), w->config.path());
      QProcessEnvironment env = environment(w->config.path());
      env.insert("ZUMEL_TEST_USER_SCRIPT", "workstation");
      env.insert("ZUMEL_TEST_USER_NAME", w->user);
      env.insert("ZUMEL_TEST_USER_PASSWORD", password_);
      w->process->setProcessEnvironment(env);
      w->process->setWorkingDirectory(root_.path());
      w->process->setStandardOutputFile(QProcess::nullDevice());
      w->process->start(ZUMEL_PROGRAM, {"--root", root_.path()});
      all.push_back(std::move(w));
    }
  }

  // One save through the goods-appearance window of each workstation: its own row gets the
  // text "<user> <suffix>", and the window leaves the row, which saves it. The window is
  // opened first when `open`, and stays open. Expects every save in the database.
  void saveThroughWindow(Workstations& all, const QString& phase, bool open,
                         const QString& suffix) {
    std::vector<Step> steps = {
        [](const Workstation& w) { return QStringLiteral("row GridXXX 0 %1").arg(w.number); },
        [suffix](const Workstation& w) {
          return QStringLiteral("edit GridXXX 1 %1 %2").arg(w.user, suffix);
        },
        [](const Workstation& w) {
          return QStringLiteral("row GridXXX 0 %1").arg(w.number == 1 ? 2 : 1);
        },
    };
    if (open)
      steps.insert(steps.begin(), [](const Workstation&) {
        return QStringLiteral("tool Anagrafiche.Aspetto Merci");
      });
    const QStringList failed = play(all, steps);
    const QMap<int, QString> rows = savedRows(server_.monitor());
    int saving = 0, arrived = 0;
    QStringList missing;
    for (const auto& w : all) {
      if (!w->ready) continue;
      ++saving;
      const QString expected = w->user + QLatin1Char(' ') + suffix;
      if (rows.value(w->number).compare(expected, Qt::CaseInsensitive) == 0)
        ++arrived;
      else
        missing << w->user;
    }
    report(QStringLiteral("%1: %2 of %3 saves arrived in the database")
               .arg(phase)
               .arg(arrived)
               .arg(saving));
    for (const QString& f : failed) report(QStringLiteral("  ") + f);
    EXPECT_EQ(arrived, saving) << phase.toStdString() << ": not saved by "
                               << missing.join(QStringLiteral(", ")).toStdString();
  }

  QTemporaryDir root_;
  QTemporaryDir installConfig_;
  OwnServer server_;
  const QString password_ = QStringLiteral("Ws-") + randomWord().left(9);
};

TEST_F(ManyWorkstationsPg, LogInStayIdleSaveAfterARestartAndExit) {
  const int workstations = qEnvironmentVariableIsSet("ZUMEL_TEST_WORKSTATIONS")
                               ? qEnvironmentVariableIntValue("ZUMEL_TEST_WORKSTATIONS")
                               : 30;
  ASSERT_GT(workstations, 0);
  ASSERT_NO_FATAL_FAILURE(install(workstations));
  {
    QSqlQuery q(server_.monitor());
    ASSERT_TRUE(q.exec(QStringLiteral("SHOW max_connections")) && q.next());
    report(QStringLiteral("server: max_connections %1; %2 workstations on host %3")
               .arg(q.value(0).toString())
               .arg(workstations)
               .arg(QSysInfo::machineHostName()));
  }

  // All at once, as an office that starts its day.
  Workstations all;
  ASSERT_NO_FATAL_FAILURE(startAll(all, workstations));
  waitUntil(all, [&] {
    for (auto& w : all)
      if (!w->ready && w->running()) return false;
    return true;
  });
  int ready = 0;
  for (const auto& w : all) {
    if (w->ready) {
      ++ready;
      continue;
    }
    const QStringList boxes = w->boxes();
    report(QStringLiteral("%1 did not log in (%2)%3")
               .arg(w->user, w->exitText(),
                    boxes.isEmpty() ? QString() : QStringLiteral("; first box: ") + boxes.first()));
  }
  report(QStringLiteral("log-in: %1 of %2 workstations ready").arg(ready).arg(workstations));
  EXPECT_EQ(ready, workstations) << "workstations that did not log in";
  ASSERT_GT(ready, 0) << all.front()->lines.join(QLatin1Char('\n')).toStdString();

  // Idle: the main window shown, nothing open.
  {
    const Connections c = connectionsOf(all, server_.monitor());
    QMap<int, int> spread;  // connections -> workstations
    for (auto it = c.count.cbegin(); it != c.count.cend(); ++it) ++spread[it.value()];
    QStringList text;
    for (auto it = spread.cbegin(); it != spread.cend(); ++it)
      text << QStringLiteral("%1 workstation(s) with %2").arg(it.value()).arg(it.key());
    report(QStringLiteral("idle connections: %1; %2 in all to the database")
               .arg(text.join(QStringLiteral(", ")))
               .arg(c.total));
    if (!c.names.isEmpty()) {
      QStringList names;
      const auto& first = c.names.first();
      for (auto it = first.cbegin(); it != first.cend(); ++it)
        names << QStringLiteral("%1 x %2").arg(it.key()).arg(it.value());
      report(QStringLiteral("  %1: %2").arg(c.names.firstKey(), names.join(QStringLiteral(", "))));
    }
    for (auto it = c.count.cbegin(); it != c.count.cend(); ++it)
      EXPECT_LE(it.value(), 2) << it.key().toStdString()
                               << ": connections of an idle workstation (data + locks)";
  }

  // A window open on every workstation and one save through it, before and after a restart
  // of the server that the open windows live through.
  saveThroughWindow(all, QStringLiteral("before the restart"), true, QStringLiteral("FIRST"));
  {
    const QString failed = server_.restart();
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    report(QStringLiteral("server restarted"));
  }
  saveThroughWindow(all, QStringLiteral("after the restart"), false, QStringLiteral("SECOND"));

  // The end of the day: the window closed, the program left through its exit command (also
  // where the window could not be closed).
  for (const char* command : {"close", "tool zPrincipale.Uscita"})
    for (const QString& f :
         play(all, {[command](const Workstation&) { return QString::fromLatin1(command); }}))
      report(QStringLiteral("  ") + f);
  waitUntil(all, [&] {
    for (auto& w : all)
      if (w->running()) return false;
    return true;
  });
  int clean = 0;
  for (const auto& w : all) {
    if (!w->ready) continue;
    if (w->exitedCleanly()) {
      ++clean;
      continue;
    }
    const QStringList boxes = w->boxes(w->mark);
    report(QStringLiteral("%1 ended with %2%3")
               .arg(w->user, w->exitText(),
                    boxes.isEmpty() ? QString() : QStringLiteral("; box: ") + boxes.first()));
    EXPECT_TRUE(w->exitedCleanly()) << w->user.toStdString() << ": " << w->exitText().toStdString();
  }
  report(QStringLiteral("exit: %1 of %2 ended with status 0").arg(clean).arg(ready));
}

}  // namespace
