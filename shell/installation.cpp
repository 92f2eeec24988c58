#include "shell/installation.h"

#include "core/dictionary_data.h"
#include "core/schema.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/fs/fs.h"

namespace shell {

namespace {
const QString kBase = QStringLiteral("C:\\VADIZA\\");
}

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

QString loadDictionaryTexts() {
  core::registerSchema();
  platform::db::ConnectionInfo info;
  info.provider = QStringLiteral("QSQLITE");
  info.fileName = kBase + "ALTRO\\DIZIONARI.mdf";
  info.catalog = QStringLiteral("DIZIONARI");
  try {
    auto cn = platform::db::Connection::create();
    cn->Open(info.toString());
    const QString failed = core::loadDictionary(*cn, core::dictionaryDataDir());
    cn->Close();
    return failed;
  } catch (const platform::db::DbError& e) {
    return info.fileName + QStringLiteral(": ") + e.description();
  }
}

bool installationExists() { return platform::fs::fileExists(kBase + "ALTRO\\DITTE.mdf"); }

QString createInstallation() {
  core::registerSchema();
  for (const QString& folder : installationFolders()) {
    if (!platform::fs::makePath(folder)) return QStringLiteral("Cannot create folder ") + folder;
  }
  auto openCatalog = [](const QString& designedPath, const QString& catalog) -> QString {
    platform::db::ConnectionInfo info;
    info.provider = QStringLiteral("QSQLITE");
    info.fileName = designedPath;
    info.catalog = catalog;
    try {
      auto cn = platform::db::Connection::create();
      cn->Open(info.toString());  // opening brings the catalog's tables up to date
      cn->Close();
    } catch (const platform::db::DbError& e) {
      return designedPath + QStringLiteral(": ") + e.description();
    }
    return QString();
  };
  for (const QString& name : sharedCatalogs()) {
    const QString failed = openCatalog(kBase + "ALTRO\\" + name + ".mdf", name);
    if (!failed.isEmpty()) return failed;
  }
  for (const QString& name : companyCatalogs()) {
    const QString failed = openCatalog(kBase + "DITTE\\DITTA001\\" + name + ".mdf", name);
    if (!failed.isEmpty()) return failed;
  }
  return loadDictionaryTexts();
}

}  // namespace shell
