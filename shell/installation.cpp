#include "shell/installation.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QRandomGenerator>
#include <stdexcept>

#include "accounting/installation.h"
#include "articles/schema.h"
#include "core/data/dbopen.h"
#include "core/data/yeartables.h"
#include "core/session/configflags.h"
#include "core/session/passwords.h"
#include "core/session/secrets.h"
#include "core/session/session.h"
#include "core/session/settingsfile.h"
#include "core/text/dictionary_data.h"
#include "docengine/documents.h"
#include "office/bi_install.h"
#include "office/modelfiles.h"
#include "platform/db/catalogcreation.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/ops.h"
#include "platform/db/schema.h"
#include "platform/fs/fs.h"
#include "print/labeltables.h"
#include "print/moduledata.h"
#include "print/stamprpt.h"
#include "shell/designedrows.h"

namespace shell {

namespace db = platform::db;

namespace {

const QString kBase = QStringLiteral("C:\\VADIZA\\");

QString env(const char* name, const QString& fallback = QString()) {
  return qEnvironmentVariableIsSet(name) ? qEnvironmentVariable(name) : fallback;
}

// A connection string for a catalog of the installation being made.
QString catalogConnection(const InstallationOptions& o, const QString& designedPath,
                          const QString& catalog) {
  db::ConnectionInfo info;
  info.provider = o.provider;
  info.dataSource = o.provider == QLatin1String("QPSQL") ? o.dataSource : QString();
  info.auth = o.auth;
  info.user = o.auth == QLatin1String("S") ? o.user : QString();
  info.fileName = designedPath;
  info.catalog = catalog;
  return info.toString();
}

db::Connection::Ptr open(const InstallationOptions& o, const QString& designedPath,
                         const QString& catalog) {
  auto cn = db::Connection::create();
  cn->Open(catalogConnection(o, designedPath, catalog));  // brings its tables up to date
  return cn;
}

// The heading of the demo installation's sample firm.
struct DemoCompany {
  QString address, postcode, town, province, vatNumber, phone;
};
const DemoCompany kDemoCompany{QStringLiteral("VIA DELL'INDUSTRIA 8"),
                               QStringLiteral("20090"),
                               QStringLiteral("SEGRATE"),
                               QStringLiteral("MI"),
                               QStringLiteral("09876543210"),
                               QStringLiteral("02 5550000")};

bool hasRows(db::Connection& cn, const QString& sql, const QVariantList& values = {}) {
  QSqlQuery q = cn.exec(sql, values);
  return q.next();
}

// A password nobody knows: the built-in service user stays closed until someone sets one.
QString randomPassword() {
  static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  QString out;
  for (int i = 0; i < 15; ++i)
    out += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(int(sizeof alphabet) - 1)]);
  return out;
}

void addDefaultRows(const InstallationOptions& o) {
  const int year = QDate::currentDate().year();
  {
    auto cn = open(o, kBase + "ALTRO\\DITTE.mdf", "DITTE");
    if (!hasRows(*cn, "SELECT CODICE FROM tbDitte"))
      cn->Execute("INSERT INTO tbDitte (CODICE, TIPO, RETE) VALUES (1, ?, '')", {o.companyName});
    for (const QString& name : {QStringLiteral("ADMIN"), QStringLiteral("SERVICE")}) {
      if (hasRows(*cn, "SELECT NUMERO FROM tbUtenti WHERE SW = 4 AND NOMINATIVO = ?", {name}))
        continue;
      const QString first =
          name == QLatin1String("ADMIN")
              ? o.adminPassword
              : (o.servicePassword.isEmpty() ? randomPassword() : o.servicePassword);
      QString columns = "NOMINATIVO, PASSWORD, SW, DIZIONARIO, STAMPE";
      QString marks = "?, ?, 4, 'Default', 'Default'";
      for (int i = 1; i <= 12; ++i) columns += QStringLiteral(", C%1").arg(i), marks += ", -1";
      for (int i = 1; i <= 6; ++i) columns += QStringLiteral(", A%1").arg(i), marks += ", -1";
      cn->Execute("INSERT INTO tbUtenti (" + columns + ") VALUES (" + marks + ")",
                  {name, core::hashPassword(first.left(15))});
    }
  }
  {
    auto cn = open(o, kBase + "ALTRO\\VARIE.mdf", "VARIE");
    if (!hasRows(*cn, "SELECT CODICE FROM tbValute WHERE CODICE = 6")) {
      cn->Execute(
          "INSERT INTO tbValute (CODICE, XXX, SIGLA, DECIMALI, EURO, EXTRAEURO) "
          "VALUES (6, 'EURO', 'EUR', 2, 1, 0)");
      // The database numbers the currencies added later after the euro's code (the server
      // keeps the names in lower case).
      const bool pg = cn->backend() == platform::db::Backend::PostgreSQL;
      const QString table = pg ? QStringLiteral("tbvalute") : QStringLiteral("tbValute");
      const QString code = pg ? QStringLiteral("codice") : QStringLiteral("CODICE");
      platform::db::ops::reseed(*cn, table, code, platform::db::ops::maxValue(*cn, table, code));
    }
  }
  const QString company = kBase + "DITTE\\DITTA001\\";
  // The code tables that no window edits but the engines stop on when they are empty (the
  // warehouse causals, the payment terms, the VAT codes with the stamp duty's code 15), and a
  // demo installation's sample firm; a row a firm changed stays as it is.
  const auto catalog = [&](const QString& family) {
    const QString folder = sharedCatalogs().contains(family) ? QString(kBase + "ALTRO\\") : company;
    return open(o, folder + family + ".mdf", family);
  };
  for (const QString& folder : o.demo ? QStringList{defaultRowsFolder(), demoRowsFolder()}
                                      : QStringList{defaultRowsFolder()}) {
    // A US installation keeps its document dates month first.
    const QString failed = writeDesignedRows(
        folder, catalog, QDate::currentDate(),
        o.isoPaese == QLatin1String("US") ? QStringLiteral("mmddyy") : QStringLiteral("ddmmyy"));
    if (!failed.isEmpty()) throw std::runtime_error(failed.toStdString());
  }
  {
    auto cn = open(o, company + "ANNI.mdf", "ANNI");
    if (!hasRows(*cn, "SELECT ANNO FROM tbAnni"))
      cn->Execute("INSERT INTO tbAnni (ANNO, VALUTACOD, VALUTAPRDF) VALUES (?, 6, 'EURO')", {year});
    // A new company's rows take the VAT of its articles, else the 22 per cent code. Its
    // heading, printed on its documents, starts with its name (and the demo firm's address and
    // VAT number); the firm completes it.
    const bool configured = hasRows(*cn, "SELECT IVACOD FROM tbConf");
    core::insertDefaultConfigRows(*cn);
    if (!configured) {
      cn->Execute("UPDATE tbConf SET IVACOD = 22, IVAART = -1, NOMINATIVO = ?", {o.companyName});
      if (o.demo)
        cn->Execute(
            "UPDATE tbConf SET INDIRIZZO = ?, CAP = ?, LOCALITA = ?, PROVINCIA = ?, PART_IVA = ?, "
            "TELEFONO2 = ?",
            {kDemoCompany.address, kDemoCompany.postcode, kDemoCompany.town, kDemoCompany.province,
             kDemoCompany.vatNumber, kDemoCompany.phone});
    }
    // The demo firm shows the monitor panel with its advices; a real one starts without it.
    if (o.demo && !configured) cn->Execute("UPDATE tbConf1 SET TTASKS = 2");
  }
  {
    auto cn = open(o, company + "CONTRATTI.mdf", "CONTRATTI");
    // Rows inserted just above in an installation nobody works on yet: no lock can hold them.
    if (core::insertDefaultConfigRows(*cn) > 0)
      cn->Execute("UPDATE tbConf SET NOMINATIVO = ?", {o.companyName});
  }
  {
    // The accounting parameters that document totals read: the stamp duty on code 15, the
    // collection charges on code 22, on both sides.
    auto cn = open(o, company + "CONTAB.mdf", "CONTAB");
    if (!hasRows(*cn, "SELECT ID FROM tbVincoli"))
      cn->Execute(
          "INSERT INTO tbVincoli (PVALQB, PVALPB, PVALQI, PVALPI, PAALQB, PAALPB, PAALQI, PAALPI) "
          "VALUES (15, 0, 22, 22, 15, 0, 22, 22)");
  }
  {
    // The VAT registers 1 to 15 that the code tables keep (sales registers until the company
    // names them), and the main delivery-note book of the year.
    auto cn = open(o, company + "CONTAB.mdf", "CONTAB");
    // The database numbers the rows (SQZ), 1 to 15 in a new catalog.
    for (int n = 1; n <= 15; ++n)
      if (!hasRows(*cn, "SELECT SQZ FROM tbRegistri WHERE REGIVA = ?", {n}))
        cn->Execute("INSERT INTO tbRegistri (REGIVA, TIPO) VALUES (?, 'V')", {n});
    // The chart of accounts, the posting causes, the purchase and takings registers and the
    // accounts of the posting parameters.
    const QString accounts = accounting::installAccounting(*cn);
    if (!accounts.isEmpty()) throw std::runtime_error(accounts.toStdString());
    cn = open(o, company + "BOLLE.mdf", "BOLLE");
    const QString books =
        docengine::deliveryBooksTable(QString::number(year % 100).rightJustified(2, '0'));
    platform::db::schema::ensureTable(*cn, books);
    if (!hasRows(*cn, "SELECT CODICE FROM " + books + " WHERE CODICE = '1'"))
      cn->Execute("INSERT INTO " + books + " (CODICE, TIPO) VALUES ('1', 'PRINCIPALE')");
  }
  {
    // The main deposit, whose stock tables carry no suffix.
    auto cn = open(o, company + "ARTICOLI.mdf", "ARTICOLI");
    articles::addMainDeposit(*cn);
  }
  {
    // The modules that the company's documents print on.
    auto cn = open(o, company + "XIMPOSTAZ.mdf", "XIMPOSTAZ");
    const QString failed = print::installModules(*cn, o.isoPaese);
    if (!failed.isEmpty()) throw std::runtime_error(failed.toStdString());
    // The envelope's background picture in the company's module folder.
    QString folder = kBase + "CONDIVISA\\DITTA001\\MODULI";
    if (!o.isoPaese.isEmpty() && o.isoPaese != "IT") folder += "-" + o.isoPaese;
    const QString pictures = print::installModulePictures(folder + "\\");
    if (!pictures.isEmpty()) throw std::runtime_error(pictures.toStdString());
    // The label papers, the barcode row and the label layouts.
    const QString labels =
        print::installLabels(*cn, QString::number(year % 100).rightJustified(2, u'0'));
    if (!labels.isEmpty()) throw std::runtime_error(labels.toStdString());
  }
}

QString writeSettings(const InstallationOptions& o) {
  const QString path = core::settingsFilePath(QStringLiteral("C"));
  if (platform::fs::fileExists(path)) return QString();  // the installation's own file stays
  core::SettingsFileContent c;
  c.NomePc = o.host.isEmpty() ? QStringLiteral("localhost") : o.host;
  c.SqlServer = o.dataSource.isEmpty() ? QStringLiteral("(local)") : o.dataSource;
  c.SqlProvider = o.provider;
  c.SqlAuth = o.auth;
  c.SqlUser = o.user;
  c.SqlPwd = o.password;
  c.UnitaRete = QStringLiteral("C");
  c.PathCondivisa = kBase + "CONDIVISA";
  c.IsoPaese = o.isoPaese;
  return core::writeSettingsFile(path, c);
}

// The program folder holds the program file: a link to the installed executable.
QString linkProgram(const InstallationOptions& o) {
  if (o.programFile.isEmpty()) return QString();
  const QString link = platform::fs::nativePath(QStringLiteral("C:\\VadizA\\ZumelQZ"));
  QFile::remove(link);
  if (!QFile::link(o.programFile, link))
    return QStringLiteral("Cannot link the program file ") + link;
  return QString();
}

// The agency's configuration file and print file of company 001 (read at start-up and by the
// resources' print menu; empty settings, no company report), for their owner only like
// everything the installation makes.
void writeAgencyConfig() {
  const std::pair<const char*, const char*> files[] = {
      {"AgenziaConfig.ini", "# Agency settings of the company\r\n"},
      {"AgenziaPrint.ini", "# Company reports of the resources: caption--report file\r\n"}};
  for (const auto& [name, comment] : files) {
    const QString path =
        platform::fs::nativePath(kBase + "CONDIVISA\\DITTA001\\" + QLatin1String(name));
    if (QFile::exists(path)) continue;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) continue;
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    f.write(comment);
  }
}

}  // namespace

QStringList sharedCatalogs() { return {"DITTE", "DIZIONARI", "VARIE", "DOCTRANSF"}; }

QStringList companyCatalogs() {
  return {"ANNI",     "ARTICOLI", "CLIENTI", "CONTRATTI", "COMMESSE", "CONTAB",
          "CONTABPN", "MOVIMENT", "PRODUZ",  "BOLLE",     "FATTURE",  "XIMPOSTAZ"};
}

QStringList installationFolders() {
  return {kBase,
          kBase + "ALTRO\\",
          kBase + "IMMAGINI\\",
          kBase + "DITTE\\DITTA001\\",
          kBase + "CONDIVISA\\",
          kBase + "CONDIVISA\\STAMPE\\",
          kBase + "CONDIVISA\\STAMPE-US\\",
          kBase + "CONDIVISA\\Temp\\",
          kBase + "CONDIVISA\\DITTA001\\"};
}

InstallationOptions InstallationOptions::fromEnvironment() {
  InstallationOptions o;
  o.provider = env("ZUMEL_DB_PROVIDER", o.provider).trimmed().toUpper();
  if (o.provider.isEmpty()) o.provider = QStringLiteral("QSQLITE");
  o.host = env("ZUMEL_DB_HOST", o.host);
  o.dataSource = env("ZUMEL_DB_SOURCE");
  o.user = env("ZUMEL_DB_USER");
  o.password = env("ZUMEL_DB_PASSWORD");
  if (!o.user.isEmpty()) o.auth = QStringLiteral("S");
  o.adminPassword = env("ZUMEL_ADMIN_PASSWORD");
  o.servicePassword = env("ZUMEL_SERVICE_PASSWORD");
  o.isoPaese = env("ZUMEL_COUNTRY", o.isoPaese);
  o.programFile =
      QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
  return o;
}

bool installationExists() { return platform::fs::fileExists(core::settingsFilePath("C")); }

QString loadDictionaryTexts() {
  const core::Session& s = core::session();
  db::ConnectionInfo info;
  info.provider = s.SqlProvider.isEmpty() ? QStringLiteral("QSQLITE") : s.SqlProvider;
  info.dataSource = info.provider == QLatin1String("QPSQL") ? s.SqlServer : QString();
  info.auth = s.SqlAuth;
  info.user = s.SqlAuth == QLatin1String("S") ? s.SqlUser : QString();
  info.fileName = s.PathAltro.isEmpty() ? QString(kBase + "ALTRO\\DIZIONARI.mdf")
                                        : s.PathAltro + QStringLiteral("DIZIONARI.mdf");
  info.catalog = QStringLiteral("DIZIONARI");
  try {
    auto cn = db::Connection::create();
    cn->Open(info.toString());
    const QString failed = core::loadDictionary(*cn, core::dictionaryDataDir());
    cn->Close();
    return failed;
  } catch (const db::DbError& e) {
    return info.fileName + QStringLiteral(": ") + e.description();
  }
}

QString createInstallation() { return createInstallation(InstallationOptions::fromEnvironment()); }

QString createInstallation(const InstallationOptions& options) {
  InstallationOptions o = options;
  if (o.provider.isEmpty()) o.provider = QStringLiteral("QSQLITE");
  if (o.provider != QLatin1String("QSQLITE") && o.provider != QLatin1String("QPSQL"))
    return QStringLiteral("Unknown database provider ") + o.provider;
  if (o.provider == QLatin1String("QPSQL") && o.dataSource.isEmpty())
    return QStringLiteral("A PostgreSQL installation needs its data source (host,port\\database)");
  // The catalogs get the tables that the program's registration (shell::registerModules, made
  // before the installation) declared.
  // The data tree and the catalogs are for the owner only: the catalogs hold the users'
  // password hashes.
  for (const QString& folder : installationFolders()) {
    if (!platform::fs::makePrivatePath(folder))
      return QStringLiteral("Cannot create folder ") + folder;
  }
  // Catalogs are made here; their files are made owner-only.
  const db::CatalogCreation making;
  if (o.auth == QLatin1String("S") && o.provider == QLatin1String("QPSQL"))
    db::Credentials::set(o.dataSource, o.user, o.password);
  try {
    for (const QString& name : sharedCatalogs()) open(o, kBase + "ALTRO\\" + name + ".mdf", name);
    for (const QString& name : companyCatalogs())
      open(o, kBase + "DITTE\\DITTA001\\" + name + ".mdf", name);
    addDefaultRows(o);
    {
      // The tables of the year the log-in proposes (the latest of the company's years), of every
      // area's year families.
      const QString company = kBase + "DITTE\\DITTA001\\";
      int year = QDate::currentDate().year();
      {
        auto anni = open(o, company + "ANNI.mdf", "ANNI");
        QSqlQuery latest = anni->exec("SELECT MAX(ANNO) FROM tbAnni");
        if (latest.next() && !latest.value(0).isNull()) year = latest.value(0).toInt();
      }
      const QString failed = core::makeYearTables(
          QString::number(year % 100).rightJustified(2, u'0'),
          [&](const QString& catalog) { return open(o, company + catalog + ".mdf", catalog); });
      if (!failed.isEmpty()) return failed;
    }
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  }
  // The installation's own settings first: the settings file is written with them.
  QString failed = core::writeInstallationSettings();
  if (failed.isEmpty()) failed = writeSettings(o);
  // The key of the secrets kept in tables, beside the settings file.
  if (failed.isEmpty()) failed = core::makeInstallationKey();
  if (failed.isEmpty()) failed = linkProgram(o);
  if (!failed.isEmpty()) return failed;
  writeAgencyConfig();
  failed = print::installReportTemplates(kBase + "CONDIVISA\\");
  if (failed.isEmpty()) {
    try {
      auto contratti = open(o, kBase + "DITTE\\DITTA001\\CONTRATTI.mdf", "CONTRATTI");
      failed = office::installModelFiles(kBase + "CONDIVISA\\", kBase + "CONDIVISA\\DITTA001\\",
                                         o.isoPaese, *contratti);
      if (failed.isEmpty())
        failed = office::installCrmIni(QStringLiteral("C:\\VadizA\\Altro\\Zumel-CRM.ini"));
      if (failed.isEmpty()) {
        auto ditte = open(o, kBase + "ALTRO\\DITTE.mdf", "DITTE");
        failed = office::installBiCatalogue(kBase + "CONDIVISA\\", *ditte);
      }
    } catch (const std::exception& e) {
      failed = QString::fromUtf8(e.what());
    }
  }
  if (!failed.isEmpty()) return failed;

  // The dictionary goes to the backend of the installation just made.
  core::Session& s = core::session();
  const QStringList saved{s.SqlProvider, s.SqlServer, s.SqlAuth, s.SqlUser, s.PathAltro};
  s.SqlProvider = o.provider;
  s.SqlServer = o.provider == QLatin1String("QPSQL") ? o.dataSource : QString();
  s.SqlAuth = o.auth;
  s.SqlUser = o.user;
  s.PathAltro = kBase + "ALTRO\\";
  failed = loadDictionaryTexts();
  s.SqlProvider = saved[0];
  s.SqlServer = saved[1];
  s.SqlAuth = saved[2];
  s.SqlUser = saved[3];
  s.PathAltro = saved[4];
  return failed;
}

}  // namespace shell
