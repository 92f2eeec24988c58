#pragma once
// Test fixtures for both backends. A TempInstallation is a fresh installation in a
// temporary folder used as drive C (the data tree "C:\VADIZA\..."), with the session set up
// for it: SQLite files under the tree, or, for PostgreSQL, a database of its own on the test
// cluster (PGHOST/PGPORT/PGUSER/PGPASSWORD from the test command), dropped at the end.
//
// Parameterised tests run each case on both backends: instantiate with
//   INSTANTIATE_TEST_SUITE_P(Sqlite, MySuite, ::testing::Values(Backend::SQLite), backendName);
//   INSTANTIATE_TEST_SUITE_P(Pg, MySuite, ::testing::Values(Backend::PostgreSQL), backendName);
// (or ZUMEL_BOTH_BACKENDS(MySuite)), so CTest's names carry "Sqlite" or "Pg".

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <memory>
#include <ostream>

#include "platform/db/catalogcreation.h"
#include "platform/db/connection.h"
#include "tests/support/printers.h"

namespace platform::db {
// Readable parameter values in test names and messages.
inline void PrintTo(Backend b, std::ostream* os) {
  *os << (b == Backend::SQLite ? "Sqlite" : "Pg");
}
}  // namespace platform::db

namespace testsupport {

using platform::db::Backend;

std::string backendName(const ::testing::TestParamInfo<Backend>& info);
// True when the test cluster's variables are set (the test command always sets them).
bool pgAvailable();
// A TCP port on 127.0.0.1 that nothing listens on now (0 when none could be found).
int freeLoopbackPort();
// The first value of the first row of a statement, or "<no row>".
QVariant scalar(platform::db::Connection& c, const QString& sqlText,
                const QVariantList& params = {});

// Runs statements as the test cluster's superuser (ZUMEL_TEST_PG_SUPER_USER and _PASSWORD)
// in `database`, for tests that play the server's administrator; the program never logs in so.
// Empty when they ran, else why not.
QString pgSuperuserExec(const QString& database, const QStringList& statements);

// A database of its own on the test cluster, named with a prefix and a random part, so that
// no other process of the run and no leftover of an earlier run shares it; dropped when the
// object ends, also when the fixture that holds it throws in its constructor after making it.
class TestDatabase {
 public:
  TestDatabase() = default;
  ~TestDatabase();
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;
  // Makes "<prefix><16 hex digits>" (lower case, as PostgreSQL keeps unquoted names) and
  // returns its name; throws when the cluster cannot be reached or refuses.
  QString create(const QString& prefix);
  const QString& name() const { return name_; }
  // The host the cluster was reached on: 127.0.0.1, else the socket folder of PGHOST.
  const QString& host() const { return host_; }

 private:
  QString name_;
  QString host_;
};

// The databases the child processes of a test process make are dropped when the test process
// ends: a child (the test binary run again as a second workstation) may be killed on purpose
// before its tear-down. The tests' main holds one around the run; `folder` is that process's
// private temporary folder, which holds the list of the names.
class ChildDatabases {
 public:
  explicit ChildDatabases(const QString& folder);
  ~ChildDatabases();
  ChildDatabases(const ChildDatabases&) = delete;
  ChildDatabases& operator=(const ChildDatabases&) = delete;

 private:
  QString list_;  // empty in a child: its parent drops them
};

class TempInstallation {
 public:
  explicit TempInstallation(Backend backend);
  // The installation another process of the tests made (the folder of its drive C and, on
  // PostgreSQL, its database), entered as that process entered it; both stay when this
  // object ends.
  TempInstallation(Backend backend, const QString& root, const QString& pgDatabase);
  ~TempInstallation();
  TempInstallation(const TempInstallation&) = delete;
  TempInstallation& operator=(const TempInstallation&) = delete;

  Backend backend() const { return backend_; }
  QString rootDir() const;     // native folder mapped as drive C
  QString pgDatabase() const;  // PostgreSQL database of this installation
  // Connection string for a designed data-file path ("C:\VADIZA\ALTRO\DITTE.mdf").
  QString connectionString(const QString& designedPath) const;
  // The same on another data source (another installation's PostgreSQL database).
  static QString connectionStringOn(const QString& dataSource, const QString& designedPath);
  // An open connection to a catalog (schema brought up to date).
  platform::db::Connection::Ptr open(const QString& designedPath) const;
  // The company folder "C:\VADIZA\DITTE\DITTA<code>\" (created).
  QString companyPath(const QString& code) const;
  // A PostgreSQL data source whose port nothing listens on (for network failures).
  static QString unreachablePgDataSource();
  // While the fixture lives its catalogs are made as the tests first open them; from this
  // call on the installation counts as made, and a missing catalog file is not made again
  // (as in a run of the program).
  void finishCreation();

 private:
  void enter();

  Backend backend_;
  QTemporaryDir dir_;
  QString root_;
  TestDatabase own_;  // the database it made (not an adopted one)
  QString pgDb_;
  bool adopted_ = false;
  std::unique_ptr<platform::db::CatalogCreation> making_;
};

// A second installation beside the session's, on the same backend: its data tree
// "<drive>:\VADIZA\..." in a temporary folder of its own, and on PostgreSQL a database of its
// own on the test cluster. The session stays the first installation's: this one's catalogs
// are reached through its connection strings only.
class OtherInstallation {
 public:
  OtherInstallation(Backend backend, QChar drive);
  ~OtherInstallation();
  OtherInstallation(const OtherInstallation&) = delete;
  OtherInstallation& operator=(const OtherInstallation&) = delete;

  QString base() const;  // "<drive>:\VADIZA\"
  // Its PostgreSQL data source ("host,port\database"); empty on SQLite.
  QString dataSource() const { return dataSource_; }
  // Connection string for a data-file path of this installation, with the workstation
  // named in the application name when `user` and `host` are given.
  QString connectionString(const QString& designedPath, const QString& user = QString(),
                           const QString& host = QString()) const;
  // An open connection to a catalog of this installation (made when missing).
  platform::db::Connection::Ptr open(const QString& designedPath, const QString& user = QString(),
                                     const QString& host = QString()) const;

 private:
  Backend backend_;
  QChar drive_;
  QTemporaryDir dir_;
  TestDatabase db_;
  QString dataSource_;
};

}  // namespace testsupport

#define ZUMEL_BOTH_BACKENDS(Suite)                                                          \
  INSTANTIATE_TEST_SUITE_P(Sqlite, Suite, ::testing::Values(platform::db::Backend::SQLite), \
                           ::testsupport::backendName);                                     \
  INSTANTIATE_TEST_SUITE_P(Pg, Suite, ::testing::Values(platform::db::Backend::PostgreSQL), \
                           ::testsupport::backendName)

// At the start of a test (or in SetUp): skips a PostgreSQL case when the test cluster's
// variables are missing. The test command always provides them.
#define ZUMEL_SKIP_WITHOUT_BACKEND(backend)                                            \
  if ((backend) == platform::db::Backend::PostgreSQL && !::testsupport::pgAvailable()) \
  GTEST_SKIP() << "PostgreSQL test cluster not available (PGPORT/PGUSER unset)"
