// A new installation on SQLite: the data tree and every catalog file with its tables; a
// second run keeps what the first one wrote.
#include "shell/installation.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/session/settingsfile.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/fs/fs.h"
#include "platform/ui/dialogs.h"
#include "tests/support/backend.h"

using platform::db::Backend;
using platform::db::Connection;
namespace ui = platform::ui;

namespace {

QString catalogCs(const QString& designedPath, const QString& catalog) {
  platform::db::ConnectionInfo info;
  info.provider = "QSQLITE";
  info.fileName = designedPath;
  info.catalog = catalog;
  return info.toString();
}

// A new installation writes the designed installation settings into the installation's own
// settings; a value set there afterwards stays over a second run.
TEST(InstallationSqlite, WritesTheDesignedInstallationSettings) {
  testsupport::TempInstallation inst(Backend::SQLite);
  const QString key = "Installation/DefaultSqlPassword";
  QSettings(QSettings::IniFormat, QSettings::UserScope, "Zumel", "Zumel").remove("Installation");
  ASSERT_EQ(shell::createInstallation(), QString());
  const QVariant designed = core::designedInstallationSetting("DefaultSqlPassword");
  ASSERT_FALSE(designed.toString().isEmpty());
  {
    QSettings st(QSettings::IniFormat, QSettings::UserScope, "Zumel", "Zumel");
    EXPECT_EQ(st.value(key), designed);
    st.setValue(key, "Altro#99");
  }
  ASSERT_EQ(shell::createInstallation(), QString());
  EXPECT_EQ(QSettings(QSettings::IniFormat, QSettings::UserScope, "Zumel", "Zumel").value(key),
            "Altro#99");
  EXPECT_EQ(core::passwordScrambleSettings().defaultSqlPassword, "Altro#99");
}

TEST(InstallationSqlite, CreatesTreeAndCatalogsAndKeepsDataOnSecondRun) {
  testsupport::TempInstallation inst(Backend::SQLite);
  ASSERT_EQ(shell::createInstallation(), QString());
  EXPECT_TRUE(shell::installationExists());
  for (const QString& folder : shell::installationFolders())
    EXPECT_TRUE(platform::fs::dirExists(folder)) << folder.toStdString();

  for (const QString& name : shell::sharedCatalogs()) {
    const QString native = platform::fs::nativePath("C:\\VADIZA\\ALTRO\\" + name + ".mdf");
    QFile f(native);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << native.toStdString();
    EXPECT_EQ(f.read(15), QByteArray("SQLite format 3"));
  }
  for (const QString& name : shell::companyCatalogs())
    EXPECT_TRUE(platform::fs::fileExists("C:\\VADIZA\\DITTE\\DITTA001\\" + name + ".mdf"))
        << name.toStdString();

  // The users' table of the shared catalog is there and keeps its rows over a second run.
  {
    auto cn = Connection::create();
    cn->Open(catalogCs("C:\\VADIZA\\ALTRO\\DITTE.mdf", "DITTE"));
    cn->Execute("CREATE TABLE IF NOT EXISTS tbInstallProbe (X TEXT)");
    cn->Execute("INSERT INTO tbInstallProbe (X) VALUES (?)", {QString("kept")});
    EXPECT_GE(cn->Execute("SELECT * FROM tbUtenti"), 0);
  }
  Connection::clearPool();
  ASSERT_EQ(shell::createInstallation(), QString());
  auto cn = Connection::create();
  cn->Open(catalogCs("C:\\VADIZA\\ALTRO\\DITTE.mdf", "DITTE"));
  auto q = cn->exec("SELECT X FROM tbInstallProbe");
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), QString("kept"));

  // The dictionary's texts are loaded, once per key however often the installation runs.
  auto dict = Connection::create();
  dict->Open(catalogCs("C:\\VADIZA\\ALTRO\\DIZIONARI.mdf", "DIZIONARI"));
  auto m = dict->exec(
      "SELECT COUNT(*), MIN(STRINGA1), MIN(STRINGA2) FROM tbMessage WHERE NUMERO = ?", {995});
  ASSERT_TRUE(m.next());
  EXPECT_EQ(m.value(0).toInt(), 1);
  EXPECT_EQ(m.value(1).toString(), QString("Note"));
  EXPECT_EQ(m.value(2).toString(), QString("Notes"));
}

// A catalog whose file went missing is a database that cannot be reached: the opener asks
// about it with the path and the file is not made again empty, whether the catalog is
// opened itself or named from another catalog. Making the installation again puts it back,
// with its tables and default rows.
struct MissingCase {
  const char* name;
  const char* deleted;  // the catalog file removed
  const char* opened;   // the database the opener opens
  const char* sql;
  bool named;          // the removed catalog is named from the opened one
  const char* remade;  // a statement giving a row once the installation made it again
};

TEST(InstallationSqlite, MissingCatalogIsReportedAndNotMadeAgain) {
  testsupport::TempInstallation inst(Backend::SQLite);
  ASSERT_EQ(shell::createInstallation(), QString());
  inst.finishCreation();
  Connection::clearPool();
  core::Session& s = core::session();
  s.ReteTemp = 1;
  s.DizionAperto = false;
  ui::Dialogs::startScript();
  const std::vector<MissingCase> cases = {
      {"shared catalog, connection only", "ALTRO\\VARIE.mdf", "ALTRO\\VARIE.mdf", "", false,
       "SELECT DECIMALI FROM tbValute WHERE CODICE = 6"},
      {"company catalog with a statement", "DITTE\\DITTA001\\ANNI.mdf", "DITTE\\DITTA001\\ANNI.mdf",
       "SELECT ANNO FROM tbAnni", false, "SELECT ANNO FROM tbAnni"},
      {"named from another catalog", "DITTE\\DITTA001\\XIMPOSTAZ.mdf",
       "DITTE\\DITTA001\\CONTRATTI.mdf", "SELECT * FROM XIMPOSTAZ.tbQuery", true,
       "SELECT COUNT(*) FROM tbQuery"},
  };
  for (const MissingCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QString deleted = "C:\\VADIZA\\" + QString::fromLatin1(c.deleted);
    const QString native = platform::fs::nativePath(deleted);
    ASSERT_TRUE(QFile::remove(native));
    ui::Dialogs::clearShown();
    ui::Dialogs::queueAnswer(ui::vbNo);
    Connection::Ptr cn;
    platform::db::Recordset::Ptr rs;
    QString path = "C:\\VADIZA\\" + QString::fromLatin1(c.opened);
    const QString sql = QString::fromLatin1(c.sql);
    EXPECT_EQ(core::ApriDBAdo(nullptr, nullptr, path, sql, cn, rs), -1);
    ASSERT_EQ(ui::Dialogs::shown().size(), 1u);
    const QString text = ui::Dialogs::shown()[0].text;
    EXPECT_TRUE(text.startsWith("Network Unit not available, do I try the connection?\r\n[" + path +
                                " - " + sql + "]"))
        << text.toStdString();
    // The missing file is named: as designed, or as found for a catalog named in the SQL.
    EXPECT_TRUE(text.contains(c.named ? native : deleted)) << text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(native));
    EXPECT_FALSE(QFileInfo::exists(native + "-journal"));
  }
  ui::Dialogs::stopScript();

  // The installation makes what is missing of it.
  Connection::clearPool();
  ASSERT_EQ(shell::createInstallation(), QString());
  for (const MissingCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QString deleted = "C:\\VADIZA\\" + QString::fromLatin1(c.deleted);
    QString catalog = platform::fs::fileName(deleted).toUpper();
    catalog.chop(4);
    auto cn = Connection::create();
    cn->Open(catalogCs(deleted, catalog));
    EXPECT_TRUE(cn->exec(QString::fromLatin1(c.remade)).next());
  }
}

// Everything the installation makes under the data tree is for its owner only: folders
// 0700, the catalogs (which hold the users' password hashes) and the other files 0600.
TEST(InstallationSqlite, DataTreeIsForItsOwnerOnly) {
  testsupport::TempInstallation inst(Backend::SQLite);
  // The installation makes the whole tree itself.
  ASSERT_TRUE(QDir(inst.rootDir() + "/VADIZA").removeRecursively());
  ASSERT_EQ(shell::createInstallation(), QString());

  const QString top = platform::fs::nativePath("C:\\VADIZA");
  QStringList entries{top};
  QDirIterator it(top, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) entries << it.next();
  int catalogs = 0;
  for (const QString& entry : entries) {
    const QFileInfo fi(entry);
    if (fi.isSymLink()) continue;  // the program file: a link to the executable
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(entry).constData(), &st), 0) << entry.toStdString();
    const mode_t expected = fi.isDir() ? 0700 : 0600;
    EXPECT_EQ(st.st_mode & 07777, expected) << entry.toStdString();
    if (fi.suffix() == QLatin1String("mdf")) ++catalogs;
  }
  EXPECT_EQ(catalogs, shell::sharedCatalogs().size() + shell::companyCatalogs().size());
  for (const QString& folder : shell::installationFolders())
    EXPECT_TRUE(entries.contains(QDir::cleanPath(platform::fs::nativePath(folder))))
        << folder.toStdString();
}

}  // namespace
