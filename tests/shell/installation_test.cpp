// A new installation: the data tree and every catalog file with its tables (every table of
// every subsystem, on SQLite and on PostgreSQL); a second run keeps what the first one wrote.
#include "shell/installation.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <algorithm>

#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/session/settingsfile.h"
#include "docengine/documents.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/fs/fs.h"
#include "platform/ui/dialogs.h"
#include "shell/modules.h"
#include "tests/support/backend.h"

using platform::db::Backend;
using platform::db::Connection;
namespace ui = platform::ui;

namespace {

// These tests stand for the program: the executable's registration comes first, as in a run.
class ProgramRegistration : public ::testing::Environment {
 public:
  void SetUp() override { shell::registerModules(); }
};
const auto* const kProgramRegistration =
    ::testing::AddGlobalTestEnvironment(new ProgramRegistration);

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
  const QString file = [] {
    QSettings st(QSettings::IniFormat, QSettings::UserScope, "Zumel", "Zumel");
    st.remove("Installation");
    st.setValue("Other/Kept", 1);
    st.sync();
    return st.fileName();
  }();
  // A file that others could read, as an earlier build left it.
  ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ReadGroup | QFileDevice::ReadOther));
  const auto othersMay = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                         QFileDevice::WriteOther;
  ASSERT_EQ(shell::createInstallation(), QString());
  // It holds the default database password: its owner alone reads it.
  EXPECT_EQ(QFile::permissions(file) & othersMay, QFileDevice::Permissions());
  EXPECT_TRUE(QFile::permissions(file) & QFileDevice::ReadOwner);
  const QVariant designed = core::designedInstallationSetting("DefaultSqlPassword");
  ASSERT_FALSE(designed.toString().isEmpty());
  {
    QSettings st(QSettings::IniFormat, QSettings::UserScope, "Zumel", "Zumel");
    EXPECT_EQ(st.value(key), designed);
    st.setValue(key, "Altro#99");
  }
  ASSERT_EQ(shell::createInstallation(), QString());
  EXPECT_EQ(QFile::permissions(file) & othersMay, QFileDevice::Permissions());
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

  // The VAT registers 1 to 15 and the year's main delivery-note book, once each.
  auto contab = Connection::create();
  contab->Open(catalogCs("C:\\VADIZA\\DITTE\\DITTA001\\CONTAB.mdf", "CONTAB"));
  auto r = contab->exec("SELECT COUNT(*), MIN(SQZ), MAX(SQZ), MAX(REGIVA) FROM tbRegistri");
  ASSERT_TRUE(r.next());
  EXPECT_EQ(r.value(0).toInt(), 15);
  EXPECT_EQ(r.value(1).toInt(), 1);
  EXPECT_EQ(r.value(2).toInt(), 15);
  EXPECT_EQ(r.value(3).toInt(), 15);
  // The posting's setup: purchases and takings registers, the chart, the document causes
  // with their templates and the parameter accounts, once each.
  auto kinds =
      contab->exec("SELECT REGIVA, TIPO FROM tbRegistri WHERE TIPO <> 'V' ORDER BY REGIVA");
  QStringList registers;
  while (kinds.next()) registers << kinds.value(0).toString() + kinds.value(1).toString();
  EXPECT_EQ(registers, (QStringList{"2A", "3C"}));
  auto causes = contab->exec(
      "SELECT (SELECT COUNT(*) FROM tbPConti), (SELECT COUNT(*) FROM tbCaus), (SELECT COUNT(*) "
      "FROM tbCauss WHERE NUMERO = 1), (SELECT MIN(GENCLI) || MIN(GENIVAV) FROM tbVincoli)");
  ASSERT_TRUE(causes.next());
  EXPECT_EQ(causes.value(0).toInt(), 25);
  EXPECT_EQ(causes.value(1).toInt(), 7);
  EXPECT_EQ(causes.value(2).toInt(), 7);
  EXPECT_EQ(causes.value(3).toString(), "300001762001");
  auto bolle = Connection::create();
  bolle->Open(catalogCs("C:\\VADIZA\\DITTE\\DITTA001\\BOLLE.mdf", "BOLLE"));
  const QString yy = QString::number(QDate::currentDate().year() % 100).rightJustified(2, '0');
  auto b = bolle->exec("SELECT COUNT(*), MIN(CODICE) FROM " + docengine::deliveryBooksTable(yy));
  ASSERT_TRUE(b.next());
  EXPECT_EQ(b.value(0).toInt(), 1);
  EXPECT_EQ(b.value(1).toString().trimmed(), "1");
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

// ---- Every subsystem's tables in a new installation ---------------------------------------

// The tables a catalog of the new installation holds (names in lower case), read without
// opening it through the program, which would add what is missing.
QSet<QString> tablesIn(const testsupport::TempInstallation& inst, const QString& catalog,
                       bool shared) {
  const QString name = QStringLiteral("installation_tables_") + catalog;
  QSet<QString> tables;
  {
    QSqlDatabase db;
    QString sql;
    if (inst.backend() == Backend::SQLite) {
      const QString folder = shared ? "C:\\VADIZA\\ALTRO\\" : "C:\\VADIZA\\DITTE\\DITTA001\\";
      db = QSqlDatabase::addDatabase("QSQLITE", name);
      db.setDatabaseName(platform::fs::nativePath(folder + catalog + ".mdf"));
      db.setConnectOptions("QSQLITE_OPEN_READONLY");  // a missing file stays missing
      sql = "SELECT lower(name) FROM sqlite_master WHERE type = 'table'";
    } else {
      // The session's data source: "host,port\database".
      const QString source = core::session().SqlServer;
      const int comma = source.indexOf(',');
      const int slash = source.indexOf('\\');
      db = QSqlDatabase::addDatabase("QPSQL", name);
      db.setHostName(source.left(comma));
      db.setPort(source.mid(comma + 1, slash - comma - 1).toInt());
      db.setDatabaseName(inst.pgDatabase());
      db.setUserName(core::session().SqlUser);
      db.setPassword(core::session().SqlPwd);
      sql = "SELECT lower(table_name) FROM information_schema.tables WHERE table_schema = ?";
    }
    if (db.open()) {
      QSqlQuery q(db);
      q.prepare(sql);
      if (inst.backend() == Backend::PostgreSQL) q.addBindValue(catalog.toLower());
      if (q.exec())
        while (q.next()) tables << q.value(0).toString();
    }
    db.close();
  }
  QSqlDatabase::removeDatabase(name);
  return tables;
}

// The program's registration, then a new installation: every table that a registered
// subsystem declares (but the families made on demand: years, deposits, books) is in its
// catalog, the installation-wide ones in ALTRO and the company's in its folder.
class NewInstallation : public ::testing::TestWithParam<Backend> {};

TEST_P(NewInstallation, HoldsEveryTableOfEverySubsystem) {
  ZUMEL_SKIP_WITHOUT_BACKEND(GetParam());
  // A new run: only what the executable's registration declares.
  platform::db::schema::clearForTests();
  shell::registerModules();
  testsupport::TempInstallation inst(GetParam());
  shell::InstallationOptions o;
  const core::Session& s = core::session();
  o.provider = s.SqlProvider.isEmpty() ? QStringLiteral("QSQLITE") : s.SqlProvider;
  o.dataSource = s.SqlServer;
  o.auth = s.SqlAuth;
  o.user = s.SqlUser;
  o.password = s.SqlPwd;
  ASSERT_EQ(shell::createInstallation(o), QString());
  Connection::clearPool();

  // The document engine's tables are among them: the installation's catalogs are made with
  // every subsystem's tables, not only the core's.
  const QList<platform::db::schema::TableDef> declared = platform::db::schema::declaredTables();
  ASSERT_TRUE(std::any_of(declared.begin(), declared.end(), [](const auto& t) {
    return t.family == "ARTICOLI" && t.name == "tbSituaz0";
  }));
  QHash<QString, QSet<QString>> found;
  int checked = 0;
  for (const platform::db::schema::TableDef& t : declared) {
    if (t.isPattern()) continue;
    const bool shared = shell::sharedCatalogs().contains(t.family);
    EXPECT_TRUE(shared || shell::companyCatalogs().contains(t.family))
        << "no catalog " << t.family.toStdString() << " in a new installation";
    if (!found.contains(t.family)) found.insert(t.family, tablesIn(inst, t.family, shared));
    EXPECT_TRUE(found[t.family].contains(t.name.toLower()))
        << t.family.toStdString() << "." << t.name.toStdString();
    ++checked;
  }
  EXPECT_GT(checked, 0);

  // A currency added after the euro (code 6) is numbered after it.
  auto varie = inst.open("C:\\VADIZA\\ALTRO\\VARIE.mdf");
  varie->Execute("INSERT INTO tbValute (XXX) VALUES ('DOLLARO')");
  auto q = varie->exec("SELECT CODICE FROM tbValute WHERE XXX = 'DOLLARO'");
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toInt(), 7);
}

ZUMEL_BOTH_BACKENDS(NewInstallation);

}  // namespace
