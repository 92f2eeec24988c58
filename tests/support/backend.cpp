#include "tests/support/backend.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>
#include <stdexcept>

#include "core/session/session.h"
#include "platform/db/catalogcreation.h"
#include "platform/db/connection.h"
#include "platform/db/schema.h"
#include "platform/fs/fs.h"

namespace testsupport {

namespace {

using platform::db::Connection;
using platform::db::ConnectionInfo;

// 64 random bits as 16 lower-case hex digits: the part of a test name that no other process
// of the run, and no leftover of an earlier run, has (process numbers come round again, on a
// cluster that lives as long as the run).
QString randomPart() {
  return QString::number(QRandomGenerator::system()->generate64(), 16)
      .rightJustified(16, QLatin1Char('0'));
}

// A maintenance connection to the cluster's own database, for CREATE/DROP DATABASE.
// TCP on 127.0.0.1 first (with the password), the socket folder of PGHOST otherwise.
class Maintenance {
 public:
  // The tests' login on the cluster's own database, unless another login and database are
  // given.
  explicit Maintenance(const QString& user = QString(), const QString& password = QString(),
                       const QString& database = QString())
      : name_(QStringLiteral("zumel_test_maint_") + randomPart()) {
    for (const QString& host : {QStringLiteral("127.0.0.1"), qEnvironmentVariable("PGHOST")}) {
      if (host.isEmpty()) continue;
      {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name_);
        db.setHostName(host);
        db.setPort(qEnvironmentVariableIntValue("PGPORT"));
        db.setDatabaseName(database.isEmpty()
                               ? qEnvironmentVariable("PGDATABASE", QStringLiteral("postgres"))
                               : database);
        db.setUserName(user.isEmpty() ? qEnvironmentVariable("PGUSER") : user);
        db.setPassword(user.isEmpty() ? qEnvironmentVariable("PGPASSWORD") : password);
        db.setConnectOptions(QStringLiteral("connect_timeout=5"));
        if (db.open()) {
          host_ = host;
          return;
        }
        error_ = db.lastError().text();
      }
      QSqlDatabase::removeDatabase(name_);
    }
  }
  ~Maintenance() {
    if (!host_.isEmpty()) {
      QSqlDatabase::database(name_, false).close();
    }
    QSqlDatabase::removeDatabase(name_);
  }
  bool ok() const { return !host_.isEmpty(); }
  const QString& host() const { return host_; }
  const QString& error() const { return error_; }
  bool exec(const QString& statement) {
    QSqlQuery q(QSqlDatabase::database(name_, false));
    if (q.exec(statement)) return true;
    error_ = q.lastError().text();
    return false;
  }

 private:
  QString name_;
  QString host_;
  QString error_;
};

// The variable that hands a test process's list of its children's databases down to them.
constexpr const char* kChildDatabasesVariable = "ZUMEL_TEST_CHILD_DATABASES";

// In a child process: the list it writes the names of its databases to. Empty in the test
// process that ctest started.
QString& childDatabasesFile() {
  static QString file;
  return file;
}

// A child may be killed before its tear-down: the process that started it finds the name in
// the list and drops the database at its end. Written before the database is made.
void listForTheParent(const QString& name) {
  if (childDatabasesFile().isEmpty()) return;
  QFile list(childDatabasesFile());
  if (list.open(QIODevice::WriteOnly | QIODevice::Append)) list.write(name.toUtf8() + '\n');
}

// Drops a test database with the sessions still in it. As the cluster's superuser when the
// test command names one: the sessions of the reader role (the statements users type) may
// still be closing, and only a member of that role may end them. What went wrong is said on
// the error output; the database's name is never used again.
void dropTestDatabase(const QString& name) {
  const QString super = qEnvironmentVariable("ZUMEL_TEST_PG_SUPER_USER");
  Maintenance m(super,
                super.isEmpty() ? QString() : qEnvironmentVariable("ZUMEL_TEST_PG_SUPER_PASSWORD"));
  if (!m.ok() || !m.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name)))
    std::fprintf(stderr, "the test database %s stays: %s\n", qPrintable(name),
                 qPrintable(m.error()));
}

}  // namespace

ChildDatabases::ChildDatabases(const QString& folder) {
  const QString inherited = qEnvironmentVariable(kChildDatabasesVariable);
  if (!inherited.isEmpty()) {
    childDatabasesFile() = inherited;
    return;
  }
  if (folder.isEmpty()) return;
  list_ = folder + QStringLiteral("/child-databases");
  qputenv(kChildDatabasesVariable, list_.toLocal8Bit());
}

ChildDatabases::~ChildDatabases() {
  if (list_.isEmpty()) return;
  QFile list(list_);
  if (!list.open(QIODevice::ReadOnly)) return;  // no child made one
  const QStringList names =
      QString::fromUtf8(list.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  for (const QString& name : names) dropTestDatabase(name);
}

TestDatabase::~TestDatabase() {
  if (!name_.isEmpty()) dropTestDatabase(name_);
}

QString TestDatabase::create(const QString& prefix) {
  if (!name_.isEmpty()) throw std::logic_error("the test database is made already");
  Maintenance m;
  if (!m.ok())
    throw std::runtime_error("cannot reach the test cluster: " + m.error().toStdString());
  // Named before it is made: a CREATE that reached the server but reported an error is still
  // dropped at the end. A leftover of the name would be an earlier run's, gone before its
  // tear-down: it goes first.
  name_ = prefix + randomPart();
  listForTheParent(name_);
  if (!m.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name_)) ||
      !m.exec(QStringLiteral("CREATE DATABASE %1").arg(name_)))
    throw std::runtime_error("cannot create the test database " + name_.toStdString() + ": " +
                             m.error().toStdString());
  host_ = m.host();
  return name_;
}

QString pgSuperuserExec(const QString& database, const QStringList& statements) {
  const QString user = qEnvironmentVariable("ZUMEL_TEST_PG_SUPER_USER");
  if (user.isEmpty()) return QStringLiteral("the test cluster names no superuser");
  Maintenance m(user, qEnvironmentVariable("ZUMEL_TEST_PG_SUPER_PASSWORD"), database);
  if (!m.ok()) return m.error();
  for (const QString& statement : statements)
    if (!m.exec(statement)) return statement + QStringLiteral(": ") + m.error();
  return QString();
}

namespace {

// The catalog name of a designed data-file path: the file name without extension, upper
// case, with the company code appended for companies other than 001.
QString catalogOf(const QString& designedPath) {
  QString file = platform::fs::fileName(designedPath.trimmed()).toUpper();
  const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
  if (dot > 0) file = file.left(dot);
  if (file == QLatin1String("DITTE") || file == QLatin1String("DIZIONARI") ||
      file == QLatin1String("VARIE"))
    return file;
  const QString up = designedPath.toUpper();
  const qsizetype at = up.lastIndexOf(QLatin1String("DITTA"));
  if (at <= 0) return file;
  const QString code = up.mid(at + 5, 3);
  if (code == QLatin1String("001") || file.endsWith(code)) return file;
  return file + code;
}

}  // namespace

std::string backendName(const ::testing::TestParamInfo<Backend>& info) {
  return info.param == Backend::SQLite ? "Sqlite" : "Pg";
}

bool pgAvailable() {
  return !qEnvironmentVariableIsEmpty("PGPORT") && !qEnvironmentVariableIsEmpty("PGUSER");
}

TempInstallation::TempInstallation(Backend backend)
    : backend_(backend), making_(std::make_unique<platform::db::CatalogCreation>()) {
  if (!dir_.isValid()) throw std::runtime_error("cannot create a temporary folder");
  root_ = dir_.path();
  enter();
}

TempInstallation::TempInstallation(Backend backend, const QString& root, const QString& pgDatabase)
    : backend_(backend), root_(root), pgDb_(pgDatabase), adopted_(true) {
  dir_.remove();
  enter();
}

void TempInstallation::enter() {
  platform::db::Connection::clearPool();
  platform::db::CatalogDirectory::clear();
  platform::db::Credentials::clear();
  platform::fs::setRoot(root_);
  platform::fs::mapDrive(QLatin1Char('C'), root_);

  core::Session& s = core::resetSession();
  s.UnitaRete = QStringLiteral("C");
  s.UnitaProg = QStringLiteral("C");
  s.PathBase = QStringLiteral("C:\\VADIZA\\");
  s.PathAltro = QStringLiteral("C:\\VADIZA\\ALTRO\\");
  s.PathDitta = QStringLiteral("C:\\VADIZA\\DITTE\\DITTA001\\");
  s.PathCondivisa = QStringLiteral("C:\\VADIZA\\CONDIVISA\\");
  for (const char* folder :
       {"C:\\VADIZA\\ALTRO", "C:\\VADIZA\\DITTE\\DITTA001", "C:\\VADIZA\\CONDIVISA\\Temp"})
    platform::fs::makePath(QString::fromLatin1(folder));

  // Catalogs named as CATALOG.table are found in the tree: the system's databases in ALTRO,
  // company databases in their company's folder.
  platform::db::CatalogDirectory::setResolver([](const QString& catalog) -> QString {
    const QString up = catalog.toUpper();
    if (!platform::db::schema::isCatalogName(up)) return QString();
    const QString family = platform::db::schema::familyOf(up);
    QString folder;
    if (family == QLatin1String("DITTE") || family == QLatin1String("DIZIONARI") ||
        family == QLatin1String("VARIE") || family == QLatin1String("DOCTRANSF")) {
      folder = core::session().PathAltro;
    } else {
      const QString code =
          up.size() > family.size() ? up.mid(family.size()) : QStringLiteral("001");
      folder = core::session().PathBase + QStringLiteral("DITTE\\DITTA") + code + QLatin1Char('\\');
    }
    return platform::fs::nativePath(folder + family + QStringLiteral(".mdf"));
  });

  if (backend_ == Backend::SQLite) {
    s.SqlProvider = QStringLiteral("QSQLITE");
    s.SqlServer.clear();
    s.SqlAuth = QStringLiteral("W");
    return;
  }

  if (!pgAvailable())
    throw std::runtime_error("PostgreSQL test cluster not available (PGPORT/PGUSER unset)");
  QString host;
  if (adopted_) {
    const Maintenance m;
    if (!m.ok())
      throw std::runtime_error("cannot reach the test cluster: " + m.error().toStdString());
    host = m.host();
  } else {
    pgDb_ = own_.create(QStringLiteral("zt_"));
    host = own_.host();
  }
  s.SqlProvider = QStringLiteral("QPSQL");
  s.SqlServer =
      host + QLatin1Char(',') + qEnvironmentVariable("PGPORT") + QLatin1Char('\\') + pgDb_;
  s.SqlAuth = QStringLiteral("S");
  s.SqlUser = qEnvironmentVariable("PGUSER");
  s.SqlPwd = qEnvironmentVariable("PGPASSWORD");
  s.NomePc = host;
  platform::db::Credentials::set(s.SqlServer, s.SqlUser, s.SqlPwd);
}

// The database itself is dropped by own_, after this.
TempInstallation::~TempInstallation() {
  platform::db::Connection::clearPool();
  platform::db::CatalogDirectory::clear();
}

void TempInstallation::finishCreation() { making_.reset(); }

QString TempInstallation::rootDir() const { return root_; }
QString TempInstallation::pgDatabase() const { return pgDb_; }

QString TempInstallation::connectionString(const QString& designedPath) const {
  return connectionStringOn(core::session().SqlServer, designedPath);
}

QString TempInstallation::connectionStringOn(const QString& dataSource,
                                             const QString& designedPath) {
  const core::Session& s = core::session();
  ConnectionInfo info;
  info.provider = s.SqlProvider;
  info.dataSource = dataSource;
  info.auth = s.SqlAuth;
  info.user = s.SqlAuth == QLatin1String("S") ? s.SqlUser : QString();
  info.fileName = designedPath;
  info.catalog = catalogOf(designedPath);
  info.connTimeout = s.ConnTimeout;
  info.cmdTimeout = s.CmdTimeout;
  return info.toString();
}

platform::db::Connection::Ptr TempInstallation::open(const QString& designedPath) const {
  // The fixture makes the catalogs its tests ask for, as an installation does.
  const platform::db::CatalogCreation making;
  auto c = Connection::create();
  c->Open(connectionString(designedPath));
  return c;
}

QString TempInstallation::companyPath(const QString& code) const {
  const QString path =
      core::session().PathBase + QStringLiteral("DITTE\\DITTA") + code + QLatin1Char('\\');
  platform::fs::makePath(path);
  return path;
}

OtherInstallation::OtherInstallation(Backend backend, QChar drive)
    : backend_(backend), drive_(drive) {
  if (!dir_.isValid()) throw std::runtime_error("cannot create a temporary folder");
  // The database first: when it cannot be made, no drive stays mapped.
  if (backend_ == Backend::PostgreSQL) {
    const QString name = db_.create(QStringLiteral("zt_other_"));
    dataSource_ =
        db_.host() + QLatin1Char(',') + qEnvironmentVariable("PGPORT") + QLatin1Char('\\') + name;
    platform::db::Credentials::set(dataSource_, qEnvironmentVariable("PGUSER"),
                                   qEnvironmentVariable("PGPASSWORD"));
  }
  platform::fs::mapDrive(drive_, dir_.path());
  for (const char* folder : {"VADIZA\\ALTRO", "VADIZA\\DITTE\\DITTA001", "VADIZA\\CONDIVISA\\Temp"})
    platform::fs::makePath(base().left(3) + QString::fromLatin1(folder));
}

// The database itself is dropped by db_, after this.
OtherInstallation::~OtherInstallation() {
  platform::db::Connection::clearPool();
  platform::fs::unmapDrive(drive_);
}

QString OtherInstallation::base() const { return QString(drive_) + QStringLiteral(":\\VADIZA\\"); }

QString OtherInstallation::connectionString(const QString& designedPath, const QString& user,
                                            const QString& host) const {
  ConnectionInfo info =
      ConnectionInfo::parse(TempInstallation::connectionStringOn(dataSource_, designedPath));
  if (!user.isEmpty() || !host.isEmpty())
    info.applicationName = QStringLiteral("Zumel/") + user + QLatin1Char('@') + host;
  return info.toString();
}

platform::db::Connection::Ptr OtherInstallation::open(const QString& designedPath,
                                                      const QString& user,
                                                      const QString& host) const {
  const platform::db::CatalogCreation making;
  auto c = Connection::create();
  c->Open(connectionString(designedPath, user, host));
  return c;
}

QVariant scalar(platform::db::Connection& c, const QString& sqlText, const QVariantList& params) {
  QSqlQuery q = c.exec(sqlText, params);
  if (!q.next()) return QVariant(QStringLiteral("<no row>"));
  const QVariant v = q.value(0);
  q.finish();
  return v;
}

int freeLoopbackPort() {
  int port = 0;
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd >= 0) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
      port = ntohs(addr.sin_port);
    ::close(fd);
  }
  return port;
}

QString TempInstallation::unreachablePgDataSource() {
  return QStringLiteral("127.0.0.1,%1\\zumel").arg(freeLoopbackPort());
}

}  // namespace testsupport
