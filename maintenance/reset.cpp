// The company reset of the maintenance window: the company's contracts catalog emptied but its
// configuration and the agency's Word models, its transport jobs of every year emptied, and
// this program's users but the built-in ones deleted.
#include "core/data/dbopen.h"
#include "core/data/dbops.h"
#include "core/data/records.h"
#include "core/session/session.h"
#include "core/session/settingsfile.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "maintenance/frmSistmz.h"
#include "maintenance/steps.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialogs.h"

namespace maintenance {

namespace db = platform::db;

namespace {

// Edition codes: this program's users carry 4 in tbUtenti; 5 names the transport catalog.
constexpr int kContracts = 4;
constexpr int kTransport = 5;

}  // namespace

int AzzeraDBxx(const QString& path, int run, bool exclusive, int code, const QString& name) {
  if (run != 1) return 0;
  core::Session& s = core::session();
  const QString section = QStringLiteral("Sect. AzzeraDBxx() - ") + name;
  db::ConnectionPtr silent;
  const auto body = [&] {
    platform::ui::Hourglass busy;
    // 1. Users of this program but the built-in ones; the shared catalog compacted after.
    if (code == kContracts) {
      db::ConnectionPtr ditte;
      db::RecordsetPtr none;
      if (core::ApriDBAdo(nullptr, nullptr, s.PathAltro + QStringLiteral("DITTE.mdf"), QString(),
                          ditte, none) != 0)
        return -1;
      ditte->Execute(QStringLiteral("DELETE FROM tbUtenti WHERE SW = ? AND rtrim(NOMINATIVO) <> "
                                    "'ADMIN' AND rtrim(NOMINATIVO) <> 'SERVICE'"),
                     {code});
      QString cs = ditte->ConnectionString();
      QString catalog = QStringLiteral("DITTE");
      const int compacted =
          core::S10_CompattaDBs(cs, catalog, s.PathAltro + QStringLiteral("DITTE.mdf"), 2);
      ditte->Close();
      if (compacted != 0) return -1;
    }
    // 2. The configuration row keeps its place with the installation's reseller reference.
    db::RecordsetPtr none;
    if (core::ApriDBAdo(nullptr, nullptr,
                        QStringLiteral("SLT") + path + name + QStringLiteral(".mdf"), QString(),
                        silent, none) != 0)
      return -1;
    if (core::CancTBAdo(silent, QStringLiteral("tbConf"), 1) == -1) {
      silent->Execute(QStringLiteral("UPDATE tbConf SET RIFRIVEND = ?"),
                      {core::installationSetting(QStringLiteral("ResellerReference")).toString()});
      silent->Close();
      silent.reset();
    }
    // 3. The tables of the catalog (the transport catalog: only its transport jobs).
    QString catalog = QLatin1Char('*') + name;
    db::ConnectionPtr command;
    if (core::S10_ConnettiDBs(catalog, path + name, command, false) != 0) return -1;
    QStringList tables = core::tablesOfCatalog(command);
    command->Close();
    if (code == kTransport) {
      QStringList jobs;
      for (const QString& t : tables)
        if (t.startsWith(QLatin1String("tbTr"), Qt::CaseInsensitive)) jobs << t;
      tables = jobs;
    }
    // 4. Each table emptied in a transaction of its own with the table to itself; the first
    // one that cannot be ends this catalog's reset.
    for (const QString& table : tables) {
      if (code == kContracts && table.compare(QLatin1String("tbConf"), Qt::CaseInsensitive) == 0)
        continue;
      QString statement = QStringLiteral("DELETE FROM ") + table;
      // The agency's Word models stay (an attachment without a kind is no model).
      if (code == kContracts && table.compare(QLatin1String("tbDocc"), Qt::CaseInsensitive) == 0)
        statement += QStringLiteral(" WHERE COALESCE(TIPOSQL, '') <> 'AGMD'");
      QString target = name;
      if (core::S10_BloccaTbDBs(target, path, table, exclusive, statement) != 0) break;
    }
    return 0;
  };
  const int result = core::runProcedure(section, body, -1);
  // 5. A catalog without a configuration row is compacted at the end.
  if (silent && silent->isOpen()) {
    QString cs = silent->ConnectionString();
    QString catalog = name;
    core::S10_CompattaDBs(cs, catalog, path + name + QStringLiteral(".mdf"), 2);
    silent->Close();
  }
  return result;
}

void frmSistmz::resetCompany(bool /*force*/) {
  core::Session& s = core::session();
  // An American installation in the default language goes on in English.
  if (s.IsoPaese == QLatin1String("US") && s.Dizionario == QLatin1String("Default")) {
    s.Dizionario = QStringLiteral("English");
    s.ColLingua = QStringLiteral("2");
  }
  AzzeraDBxx(s.PathDitta, 1, true, kContracts, QStringLiteral("CONTRATTI"));
  AzzeraDBxx(s.PathDitta, 1, true, kTransport, QStringLiteral("BOLLE"));
}

}  // namespace maintenance
