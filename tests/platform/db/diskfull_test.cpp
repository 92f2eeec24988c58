// A write that the disk refuses, on the file-based backend: a full disk (the catalog at the
// largest number of pages it may have) and a file past the size the system lets it reach both
// end with a text that names the catalog's file and says why, nothing of the write is kept,
// and the connection goes on working once there is room again.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QFileInfo>
#include <csignal>
#include <functional>

#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/schema.h"
#include "platform/fs/fs.h"
#include "tests/support/backend.h"

namespace diskfulltest {

namespace tdb = platform::db;
using testsupport::TempInstallation;

const QString kFullCatalog = QStringLiteral("C:\\VADIZA\\DITTE\\DITTA001\\ZTFULL.mdf");

void declareFullTables() {
  tdb::schema::TableDef t;
  t.family = QStringLiteral("ZTFULL");
  t.name = QStringLiteral("tbFull");
  t.columns = {{QStringLiteral("CODICE"), tdb::schema::ColType::Text, 20, {}, true},
               {QStringLiteral("NOTE"), tdb::schema::ColType::Memo}};
  t.key = {QStringLiteral("CODICE")};
  tdb::schema::declare(t);
}

// The file size the process may write up to, for the time of one write.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);  // the write fails instead of ending the process
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

class DiskFull : public ::testing::Test {
 protected:
  void SetUp() override {
    declareFullTables();
    inst = std::make_unique<TempInstallation>(tdb::Backend::SQLite);
    cn = inst->open(kFullCatalog);
    cn->Execute(QStringLiteral("INSERT INTO tbFull (CODICE, NOTE) VALUES ('A', 'prima')"));
  }
  int rows() {
    return testsupport::scalar(*cn, QStringLiteral("SELECT COUNT(*) FROM tbFull")).toInt();
  }
  // The error of a write of a large note, in a transaction that is then rolled back.
  QString refusedWrite() {
    try {
      cn->BeginTrans();
      cn->Execute(QStringLiteral("INSERT INTO tbFull (CODICE, NOTE) VALUES ('B', ?)"),
                  {QString(400000, u'x')});
      cn->CommitTrans();
    } catch (const tdb::DbError& e) {
      if (cn->transactionLevel() > 0) cn->RollbackTrans();
      return e.description();
    }
    return {};
  }
  std::unique_ptr<TempInstallation> inst;
  tdb::Connection::Ptr cn;
};

TEST_F(DiskFull, AFullOrTooLargeFileIsNamedAndNothingIsSaved) {
  const QString file = QStringLiteral("ZTFULL");
  struct Case {
    const char* name;
    std::function<QString()> write;
  };
  const Case cases[] = {
      {"DiskFull",
       [&] {
         const int pages = testsupport::scalar(*cn, QStringLiteral("PRAGMA page_count")).toInt();
         cn->Execute(QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
         const QString text = refusedWrite();
         cn->Execute(QStringLiteral("PRAGMA max_page_count = 1073741823"));
         return text;
       }},
      {"FileTooLarge",
       [&] {
         const FileSizeLimit limit(
             rlim_t(QFileInfo(platform::fs::nativePath(kFullCatalog)).size()));
         return refusedWrite();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString text = c.write();
    EXPECT_TRUE(text.contains(file, Qt::CaseInsensitive)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("the disk is full"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Nothing was saved"))) << text.toStdString();
    EXPECT_EQ(rows(), 1);
    // With room again the same write goes through.
    cn->Execute(QStringLiteral("INSERT INTO tbFull (CODICE, NOTE) VALUES ('C', 'dopo')"));
    EXPECT_EQ(rows(), 2);
    cn->Execute(QStringLiteral("DELETE FROM tbFull WHERE CODICE = 'C'"));
  }
}

}  // namespace diskfulltest
