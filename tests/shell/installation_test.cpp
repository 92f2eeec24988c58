// A new installation on SQLite: the data tree and every catalog file with its tables; a
// second run keeps what the first one wrote.
#include "shell/installation.h"

#include "core/settingsfile.h"
#include "platform/db/connection.h"
#include "platform/fs/fs.h"
#include "tests/support/backend.h"

#include <QFile>
#include <QSettings>
#include <gtest/gtest.h>

using platform::db::Backend;
using platform::db::Connection;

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

}  // namespace
