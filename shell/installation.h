#pragma once
// Creation of a new installation: the data tree under drive C, the installation settings
// (the designed values of the installation data, where the user's settings lack them), the
// settings file, the catalogs of the shared folder and of company 001 with their tables and
// default rows, the
// dictionary's texts, the users "ADMIN" and "SERVICE", company 001 and, in a demo
// installation, its sample firm.

#include <QString>
#include <QStringList>

namespace shell {

// Catalogs of the installation-wide ALTRO folder and of a company folder.
QStringList sharedCatalogs();
QStringList companyCatalogs();

// Designed folders of a new installation ("C:\VADIZA\ALTRO\" ...).
QStringList installationFolders();

// True when the installation's settings file exists under the current drive map.
bool installationExists();

// What a new installation is made of. The first passwords of the built-in users come from
// here (the set-up's options or its environment), never from the program.
struct InstallationOptions {
  QString provider = QStringLiteral("QSQLITE");  // or "QPSQL"
  QString host = QStringLiteral("localhost");    // host of the database server
  QString dataSource;  // PostgreSQL "host,port\database"; SQLite: "(local)" when empty
  QString auth = QStringLiteral("W");  // "W" peer / file, "S" database login
  QString user;
  QString password;         // database login password (kept scrambled in the settings file)
  QString adminPassword;    // first password of ADMIN; empty: none (Italy then warns)
  QString servicePassword;  // first password of SERVICE; empty: a random one nobody knows
  QString companyName = QStringLiteral("Azienda Demo S.r.l.");
  QString isoPaese = QStringLiteral("IT");
  QString programFile;  // the executable linked as the program file "C:\VadizA\ZumelQZ"
  // A demo installation also holds a small sample firm (customers, suppliers, articles, an
  // order, a contract, a call and a ticket); a real one only the designed code tables.
  bool demo = false;

  // ZUMEL_DB_PROVIDER, ZUMEL_DB_HOST, ZUMEL_DB_SOURCE, ZUMEL_DB_USER, ZUMEL_DB_PASSWORD,
  // ZUMEL_ADMIN_PASSWORD, ZUMEL_SERVICE_PASSWORD, ZUMEL_COUNTRY; the running executable.
  static InstallationOptions fromEnvironment();
};

// Creates what is missing of the installation (a later run adds missing tables, keeps the
// rows already there and brings the dictionary's texts up to date). Returns an empty text on
// success, else what failed (never a password).
QString createInstallation(const InstallationOptions& options);
QString createInstallation();  // with InstallationOptions::fromEnvironment()

// Loads the dictionary's data files (core::dictionaryDataDir()) into the installation's
// DIZIONARI catalog of the session's backend. Returns an empty text on success.
QString loadDictionaryTexts();

}  // namespace shell
