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
#include "docengine/payments.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/fs/fs.h"
#include "platform/ui/dialogs.h"
#include "shell/modules.h"
#include "tests/support/backend.h"
#include "tests/support/main_window.h"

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
class NewInstallation : public ::testing::TestWithParam<Backend> {
 protected:
  // A new installation made by the set-up on the test's backend, a demo one or a real one.
  void make(bool demo, const QString& country = QStringLiteral("IT")) {
    inst = std::make_unique<testsupport::TempInstallation>(GetParam());
    shell::InstallationOptions o = testsupport::installationOptions(GetParam());
    o.demo = demo;
    o.isoPaese = country;
    ASSERT_EQ(shell::createInstallation(o), QString());
    Connection::clearPool();
  }
  std::unique_ptr<testsupport::TempInstallation> inst;
};

TEST_P(NewInstallation, HoldsEveryTableOfEverySubsystem) {
  ZUMEL_SKIP_WITHOUT_BACKEND(GetParam());
  // A new run: only what the executable's registration declares.
  platform::db::schema::clearForTests();
  shell::registerModules();
  make(false);
  if (HasFatalFailure()) return;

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
    if (!found.contains(t.family)) found.insert(t.family, tablesIn(*inst, t.family, shared));
    EXPECT_TRUE(found[t.family].contains(t.name.toLower()))
        << t.family.toStdString() << "." << t.name.toStdString();
    ++checked;
  }
  EXPECT_GT(checked, 0);

  // A currency added after the euro (code 6) is numbered after it.
  auto varie = inst->open("C:\\VADIZA\\ALTRO\\VARIE.mdf");
  varie->Execute("INSERT INTO tbValute (XXX) VALUES ('DOLLARO')");
  auto q = varie->exec("SELECT CODICE FROM tbValute WHERE XXX = 'DOLLARO'");
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toInt(), 7);
}

QVariant stored(const testsupport::TempInstallation& inst, const QString& catalog,
                const QString& sql, const QVariantList& values = {}) {
  auto cn = inst.open(catalog);
  return testsupport::scalar(*cn, sql, values);
}

const QString kVarie = QStringLiteral("C:\\VADIZA\\ALTRO\\VARIE.mdf");
QString companyCatalog(const char* name) {
  return QStringLiteral("C:\\VADIZA\\DITTE\\DITTA001\\") + QLatin1String(name) +
         QStringLiteral(".mdf");
}

// The warehouse causals the engines read by code, with the kind and side their uses need:
// the conversion's warehouse causals, the fulfilment's targets (5 delivery notes and sales,
// 3 receiving notes and purchases, 25 customer orders, 9 supplier orders, 26 the work-account
// delivery note among the sale causals), production (11 unload, 12 load) and the deferred
// invoicing, which invoices the delivery notes of a selling causal only.
struct DesignedCausal {
  int code;
  const char* type;
  const char* side;
  bool sells;
};
const DesignedCausal kDesignedCausals[] = {
    {2, "C", "C", false},  {3, "C", "F", false},  {5, "S", "C", true},   {8, "S", "F", false},
    {9, "X", "F", false},  {10, "X", "C", false}, {11, "S", "", false},  {12, "C", "", false},
    {14, "S", "C", false}, {16, "C", "C", false}, {18, "S", "C", false}, {20, "C", "F", false},
    {25, "X", "C", false}, {26, "S", "F", false}, {27, "C", "F", false}};

// A demo firm's tables, empty in a real installation.
const char* const kDemoTables[][2] = {{"CLIENTI", "tbClienti"},      {"CLIENTI", "tbFornitori"},
                                      {"ARTICOLI", "tbArticoli"},    {"ARTICOLI", "tbArt"},
                                      {"ARTICOLI", "tbSituaz"},      {"MOVIMENT", "tbMovOC"},
                                      {"MOVIMENT", "tbMovvOC"},      {"CONTRATTI", "tbContratti"},
                                      {"CONTRATTI", "tbElencoServ"}, {"CONTRATTI", "tbTickets"}};

// A new real installation holds the code tables the engines stop on when they are empty:
// every warehouse causal they name with its kind and side, the payment terms with their
// instalments, the VAT codes, and 22 per cent as the company's VAT of rows; none of the demo
// firm.
TEST_P(NewInstallation, ARealOneHoldsTheDesignedCodeTablesAndNoSampleFirm) {
  ZUMEL_SKIP_WITHOUT_BACKEND(GetParam());
  make(false);
  if (HasFatalFailure()) return;

  auto varie = inst->open(kVarie);
  for (const DesignedCausal& c : kDesignedCausals) {
    SCOPED_TRACE(c.code);
    auto q = varie->exec(
        "SELECT TIPOLOGIA, CLIENT_FORN, DESC_CAUS, CAUSVEND FROM tbCausaliMg WHERE CODICE_CAUS = ?",
        {c.code});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), c.type);
    EXPECT_EQ(q.value(1).toString().trimmed(), c.side);
    EXPECT_FALSE(q.value(2).toString().trimmed().isEmpty());
    EXPECT_EQ(q.value(3).toInt() != 0, c.sells);
  }
  EXPECT_EQ(testsupport::scalar(*varie, "SELECT COUNT(*) FROM tbCausaliMg").toInt(),
            int(std::size(kDesignedCausals)));
  // Every term gives instalments; the bank receipts are the terms of kind 1.
  auto terms = varie->exec(
      "SELECT COUNT(*), MIN(NUMERO_RATE), SUM(CASE WHEN TP = 1 THEN 1 ELSE 0 END) FROM tbPagam");
  ASSERT_TRUE(terms.next());
  EXPECT_EQ(terms.value(0).toInt(), 6);
  EXPECT_GE(terms.value(1).toInt(), 1);
  EXPECT_EQ(terms.value(2).toInt(), 4);
  for (const auto& [code, rate] : {std::pair{22, 22.0},
                                   {10, 10.0},
                                   {5, 5.0},
                                   {4, 4.0},
                                   {15, 0.0},
                                   {1, 0.0},
                                   {8, 0.0},
                                   {41, 0.0}}) {
    SCOPED_TRACE(code);
    auto q = varie->exec("SELECT PERC_IVA FROM tbAlqIva WHERE CODICE_IVA = ?", {code});
    ASSERT_TRUE(q.next());
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), rate);
  }
  auto conf = inst->open(companyCatalog("ANNI"))->exec("SELECT IVACOD, IVAART FROM tbConf");
  ASSERT_TRUE(conf.next());
  EXPECT_EQ(conf.value(0).toInt(), 22);
  EXPECT_NE(conf.value(1).toInt(), 0);

  // The working year's calls, where the year's tables are made: none.
  const QString calls =
      "tbChiam" + QString::number(QDate::currentDate().year() % 100).rightJustified(2, '0');
  if (tablesIn(*inst, "CONTRATTI", false).contains(calls.toLower())) {
    EXPECT_EQ(stored(*inst, companyCatalog("CONTRATTI"), "SELECT COUNT(*) FROM " + calls).toInt(),
              0);
  }
  for (const auto& t : kDemoTables) {
    SCOPED_TRACE(t[1]);
    EXPECT_EQ(
        stored(*inst, companyCatalog(t[0]), QStringLiteral("SELECT COUNT(*) FROM ") + t[1]).toInt(),
        0);
  }
}

// The monitor panel with its advices is switched on for the demo firm, whose users see it at
// log-in; a real firm starts without it.
TEST_P(NewInstallation, TheMonitorPanelIsOnForTheDemoFirmOnly) {
  ZUMEL_SKIP_WITHOUT_BACKEND(GetParam());
  for (const auto& [demo, setting] : {std::pair{false, 0}, std::pair{true, 2}}) {
    SCOPED_TRACE(demo);
    make(demo);
    if (HasFatalFailure()) return;
    EXPECT_EQ(stored(*inst, companyCatalog("ANNI"), "SELECT TTASKS FROM tbConf1").toInt(), setting);
    EXPECT_EQ(stored(*inst, companyCatalog("ANNI"), "SELECT COUNT(*) FROM tbConf1").toInt(), 1);
  }
}

// A demo installation holds the sample firm: customers and suppliers on terms that exist,
// articles with price lists, stock and lots, an open order of two rows, a contract with a due
// service, an open call of the working year and an open ticket; what the database numbers
// next follows the sample's rows.
TEST_P(NewInstallation, ADemoOneHoldsTheSampleFirm) {
  ZUMEL_SKIP_WITHOUT_BACKEND(GetParam());
  make(true);
  if (HasFatalFailure()) return;
  const QString yy = QString::number(QDate::currentDate().year() % 100).rightJustified(2, '0');
  auto clienti = inst->open(companyCatalog("CLIENTI"));
  for (const char* table : {"tbClienti", "tbFornitori"}) {
    SCOPED_TRACE(table);
    auto q = clienti->exec(QStringLiteral("SELECT CODICE_PAG FROM ") + table);
    int parties = 0;
    while (q.next()) {
      ++parties;
      EXPECT_EQ(
          stored(*inst, kVarie, "SELECT COUNT(*) FROM tbPagam WHERE CODICE_PAG = ?", {q.value(0)})
              .toInt(),
          1);
    }
    EXPECT_GE(parties, 2);
  }
  auto articoli = inst->open(companyCatalog("ARTICOLI"));
  EXPECT_EQ(testsupport::scalar(*articoli,
                                "SELECT COUNT(*) FROM tbArticoli a JOIN tbArt s ON s.NUMERO = "
                                "a.NUMERO WHERE a.PREZZ_LIST > 0 AND s.QUANTITA > 0 AND "
                                "EXISTS (SELECT 1 FROM tbSituaz l WHERE l.NUMERO = a.NUMERO)")
                .toInt(),
            3);
  auto moviment = inst->open(companyCatalog("MOVIMENT"));
  EXPECT_EQ(testsupport::scalar(*moviment,
                                "SELECT COUNT(*) FROM tbMovOC h JOIN tbMovvOC r ON r.NUMERO_DOC = "
                                "h.NUMERO_DOC WHERE h.RUNDOC = 0 AND h.CODICE_CAUS = 25 AND "
                                "r.QUANTITA1 > 0")
                .toInt(),
            2);
  auto contratti = inst->open(companyCatalog("CONTRATTI"));
  EXPECT_EQ(testsupport::scalar(*contratti,
                                "SELECT COUNT(*) FROM tbContratti c JOIN tbElencoServ e ON "
                                "e.NUMERO_DOC = c.NUMERO_DOC WHERE e.DAFATTUR = 1 AND "
                                "e.DATASCAD <> ''")
                .toInt(),
            1);
  EXPECT_EQ(testsupport::scalar(*contratti, "SELECT COUNT(*) FROM tbChiam" + yy +
                                                " WHERE EVASO = 'NO' AND NUMERO_DOC = 1")
                .toInt(),
            1);
  EXPECT_EQ(testsupport::scalar(*contratti,
                                "SELECT COUNT(*) FROM tbTickets WHERE CHIUSO = 0 AND RIGETTATO = 0")
                .toInt(),
            1);
  // The rows a user adds next are numbered after the sample's.
  clienti->Execute("INSERT INTO tbClienti (NOMINATIVO) VALUES ('NUOVO CLIENTE')");
  EXPECT_EQ(testsupport::scalar(*clienti,
                                "SELECT CODICE FROM tbClienti WHERE NOMINATIVO = 'NUOVO CLIENTE'")
                .toInt(),
            4);
  moviment->Execute("INSERT INTO tbMovvOC (NUMERO_DOC, DESCRIZION) VALUES (1, 'NOTA')");
  EXPECT_EQ(
      testsupport::scalar(*moviment, "SELECT SQZ FROM tbMovvOC WHERE DESCRIZION = 'NOTA'").toInt(),
      3);
}

// The sample firm's dates are written in the installation's order of day and month: the
// open call is dated today for an Italian and for a US installation alike.
TEST_P(NewInstallation, TheSampleFirmsDatesFollowTheCountrysDateOrder) {
  ZUMEL_SKIP_WITHOUT_BACKEND(GetParam());
  const QDate today = QDate::currentDate();
  const QString yy = QString::number(today.year() % 100).rightJustified(2, '0');
  for (const auto& [country, format] : {std::pair{"IT", "ddMMyy"}, std::pair{"US", "MMddyy"}}) {
    SCOPED_TRACE(country);
    make(true, QString::fromLatin1(country));
    if (HasFatalFailure()) return;
    auto contratti = inst->open(companyCatalog("CONTRATTI"));
    EXPECT_EQ(
        testsupport::scalar(*contratti, "SELECT DATA FROM tbChiam" + yy + " WHERE NUMERO_DOC = 1")
            .toString(),
        today.toString(QString::fromLatin1(format)));
    contratti.reset();
    inst.reset();
    Connection::clearPool();
  }
}

// The installation run again over a firm's changes keeps them and adds only what is missing:
// a renamed term, a causal deleted and made again with the firm's own text, a changed demo
// customer, another default VAT; a VAT code the firm deleted comes back.
TEST_P(NewInstallation, RunningAgainKeepsTheFirmsRowsAndAddsWhatIsMissing) {
  ZUMEL_SKIP_WITHOUT_BACKEND(GetParam());
  make(true);
  if (HasFatalFailure()) return;
  {
    auto varie = inst->open(kVarie);
    varie->Execute("UPDATE tbPagam SET TIPO = 'RIBA 30 FINE MESE' WHERE CODICE_PAG = 3");
    varie->Execute("DELETE FROM tbCausaliMg WHERE CODICE_CAUS = 5");
    varie->Execute(
        "INSERT INTO tbCausaliMg (CODICE_CAUS, DESC_CAUS, TIPOLOGIA, CLIENT_FORN, CAUSVEND) VALUES "
        "(5, 'VENDITE AL BANCO', 'S', 'C', 1)");
    varie->Execute("DELETE FROM tbAlqIva WHERE CODICE_IVA = 4");
    inst->open(companyCatalog("ANNI"))->Execute("UPDATE tbConf SET IVACOD = 10");
    inst->open(companyCatalog("CLIENTI"))
        ->Execute("UPDATE tbClienti SET NOMINATIVO = 'ROSSI IMPIANTI SPA' WHERE CODICE = 1");
  }
  Connection::clearPool();
  ASSERT_EQ(shell::createInstallation(testsupport::installationOptions(GetParam())), QString());
  Connection::clearPool();
  EXPECT_EQ(stored(*inst, kVarie, "SELECT TIPO FROM tbPagam WHERE CODICE_PAG = 3").toString(),
            "RIBA 30 FINE MESE");
  EXPECT_EQ(stored(*inst, kVarie, "SELECT COUNT(*) FROM tbPagam").toInt(), 6);
  EXPECT_EQ(
      stored(*inst, kVarie, "SELECT DESC_CAUS FROM tbCausaliMg WHERE CODICE_CAUS = 5").toString(),
      "VENDITE AL BANCO");
  EXPECT_EQ(stored(*inst, kVarie, "SELECT COUNT(*) FROM tbCausaliMg").toInt(),
            int(std::size(kDesignedCausals)));
  EXPECT_DOUBLE_EQ(
      stored(*inst, kVarie, "SELECT PERC_IVA FROM tbAlqIva WHERE CODICE_IVA = 4").toDouble(), 4);
  EXPECT_EQ(stored(*inst, companyCatalog("ANNI"), "SELECT IVACOD FROM tbConf").toInt(), 10);
  EXPECT_EQ(
      stored(*inst, companyCatalog("CLIENTI"), "SELECT NOMINATIVO FROM tbClienti WHERE CODICE = 1")
          .toString(),
      "ROSSI IMPIANTI SPA");
  EXPECT_EQ(stored(*inst, companyCatalog("CLIENTI"), "SELECT COUNT(*) FROM tbClienti").toInt(), 3);
  EXPECT_EQ(stored(*inst, companyCatalog("MOVIMENT"), "SELECT COUNT(*) FROM tbMovvOC").toInt(), 2);
}

// The payment terms of a new installation give the due dates their names say, through the
// payment schedule's date rules, for an invoice of mid-January: cash on the day, a transfer
// 30 days on, bank receipts at the end of the month 30, 60 and 90 days on.
TEST_P(NewInstallation, PaymentTermsGiveTheDueDatesTheirNamesSay) {
  ZUMEL_SKIP_WITHOUT_BACKEND(GetParam());
  make(false);
  if (HasFatalFailure()) return;
  struct Case {
    int code;
    QList<QDate> due;
  };
  const QList<Case> cases{
      {1, {QDate(2025, 1, 15)}},
      {2, {QDate(2025, 2, 14)}},
      {3, {QDate(2025, 2, 28)}},
      {4, {QDate(2025, 3, 31)}},
      {5, {QDate(2025, 2, 28), QDate(2025, 3, 31)}},
      {6, {QDate(2025, 2, 28), QDate(2025, 3, 31), QDate(2025, 4, 30)}},
  };
  auto varie = inst->open(kVarie);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    auto terms = platform::db::Recordset::create();
    terms->Open("SELECT * FROM tbPagam WHERE CODICE_PAG = ?", varie, platform::db::adOpenStatic,
                platform::db::adLockReadOnly, {c.code});
    ASSERT_FALSE(terms->eof());
    ASSERT_EQ(terms->field("NUMERO_RATE").Value().toInt(), c.due.size());
    QDate due(2025, 1, 15), unshifted;
    QList<QDate> dates;
    docengine::CalcolaDtScad1(*terms, due, unshifted, {});
    dates << due;
    while (dates.size() < c.due.size()) {
      docengine::CalcolaDtScad2(*terms, due, unshifted, {});
      dates << due;
    }
    EXPECT_EQ(dates, c.due);
  }
}

ZUMEL_BOTH_BACKENDS(NewInstallation);

}  // namespace
