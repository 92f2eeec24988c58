#include "core/session/userrights.h"

#include <QSqlQuery>
#include <QSysInfo>
#include <optional>

#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/text/texthelpers.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/dialogs.h"

namespace core {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

bool isBuiltIn(const QString& name) {
  const QString u = name.trimmed().toUpper();
  return u == QLatin1String("ADMIN") || u == QLatin1String("SERVICE");
}

// This workstation's name: the session's, else the machine's.
QString workstationName() {
  const QString host = session().NomeHost.trimmed();
  return host.isEmpty() ? QSysInfo::machineHostName().trimmed() : host;
}

// A server name of the settings file that stands for the machine it is read on: the loopback
// names and addresses and the local-server spellings ("(local)", ".").
bool isLocalHost(const QString& host) {
  const QString h = host.trimmed().toLower();
  return h == QLatin1String("localhost") || h.startsWith(QLatin1String("127.")) ||
         h == QLatin1String("::1") || h == QLatin1String("(local)") || h == QLatin1String(".");
}

bool italian() {
  const QString iso = session().IsoPaese.trimmed().toUpper();
  return iso.isEmpty() || iso == QLatin1String("IT");
}

// The rights of the logged user's row, read on `cn`; no value when the row is not there.
std::optional<QVariantList> readRights(db::Connection& cn) {
  const core::Session& s = session();
  QVariantList params{kUtentiSW};
  QString sql = QStringLiteral(
                    "SELECT C1, C2, C3, C4, C5, C6, C7, C8, C9, C10, C11, C12 FROM "
                    "tbUtenti WHERE SW = ? AND ") +
                userNameCondition(s.NomeUtente, &params);
  // The row the user logged in with: a row deleted and made again under the same name
  // meanwhile is another user.
  if (s.NumUtente > 0) {
    sql += QStringLiteral(" AND NUMERO = ?");
    params << s.NumUtente;
  }
  QSqlQuery q = cn.exec(sql, params);
  if (!q.next()) return std::nullopt;
  QVariantList out;
  for (int i = 0; i < 12; ++i) out << q.value(i);
  q.finish();
  return out;
}

}  // namespace

QStringList userNameForms(const QString& name) {
  QString plain = name.trimmed();
  plain.replace(QChar(kTypographicApostrophe), QLatin1Char('\''));
  QString typographic = plain;
  typographic.replace(QLatin1Char('\''), QChar(kTypographicApostrophe));
  return {plain, typographic};
}

QString userNameCondition(const QString& name, QVariantList* params) {
  const QStringList forms = userNameForms(name);
  if (params) {
    for (const QString& f : forms) *params << f;
    return QStringLiteral("NOMINATIVO IN (?, ?)");
  }
  return QStringLiteral("NOMINATIVO IN (") + db::sql::quoteText(forms[0]) + QStringLiteral(", ") +
         db::sql::quoteText(forms[1]) + QLatin1Char(')');
}

bool isPlaceholderUserName(const QString& name) {
  const QString placeholder = session().AutoCda.trimmed();
  return !placeholder.isEmpty() && name.trimmed().compare(placeholder, Qt::CaseInsensitive) == 0;
}

namespace {

// The rows of a one-column statement on a catalog of the installation, read quietly: a
// catalog that cannot be opened (a company without its data) gives none.
QStringList quietColumn(const QString& folder, const QString& name, const QString& sql) {
  QStringList out;
  try {
    QString catalog = name;
    ElabNomeDB(catalog, folder);
    auto cn = db::Connection::create();
    cn->Open(connectionStringFor(folder + name + QStringLiteral(".mdf"), catalog));
    QSqlQuery q = cn->exec(sql);
    while (q.next()) out << q.value(0).toString().trimmed();
    q.finish();
    cn->Close();
  } catch (const std::exception&) {
  }
  return out;
}

}  // namespace

bool isInstallationPlaceholderName(const QString& name) {
  const Session& s = session();
  const QString typed = name.trimmed();
  if (typed.isEmpty()) return false;
  QStringList names{QStringLiteral("NUOVO"), s.AutoCda.trimmed()};
  for (const QString& code :
       quietColumn(s.PathAltro, QStringLiteral("DITTE"),
                   QStringLiteral("SELECT CODICE FROM tbDitte WHERE CODICE IS NOT NULL"))) {
    const QString folder = s.PathBase + QStringLiteral("DITTE\\DITTA") +
                           QStringLiteral("%1").arg(code.toInt(), 3, 10, QLatin1Char('0')) +
                           QLatin1Char('\\');
    names << quietColumn(folder, QStringLiteral("ANNI"),
                         QStringLiteral("SELECT AUTOCDA FROM tbConf1"));
  }
  for (const QString& n : names)
    if (!n.isEmpty() && typed.compare(n, Qt::CaseInsensitive) == 0) return true;
  return false;
}

bool VerifAreaUt(int area) {
  bool result = true;
  try {
    if (isBuiltIn(session().NomeUtente)) return true;
    if (area < 1 || area > 12)
      throw RuntimeError(9, QStringLiteral("Subscript out of range"),
                         QStringLiteral("VerifAreaUt"));
    std::optional<QVariantList> rights;
    const db::Connection::Ptr shared = session().CnDitte;
    if (shared && shared->isOpen()) {
      rights = readRights(*shared);
    } else {
      db::Connection::Ptr cn;
      db::Recordset::Ptr rs;
      if (ApriDBAdo(nullptr, nullptr, session().PathAltro + QStringLiteral("DITTE.mdf"), QString(),
                    cn, rs) != 0)
        return result;
      rights = readRights(*cn);
    }
    if (!rights) {
      ui::Dialogs::msgBox(DizionMsg(149), ui::vbInformation, QStringLiteral("Zumel"));
      return false;
    }
    const QVariant v = rights->at(area - 1);
    if (v.isNull() || v.toInt() == 0) {
      ui::Dialogs::msgBox(DizionMsg(140), ui::vbInformation, QStringLiteral("Zumel"));
      return false;
    }
    return true;
  } catch (const RuntimeError& e) {
    // A caller asking for an area that does not exist gets no right.
    MsgErrore(ErrObject::from(e));
    return false;
  } catch (const std::exception& e) {
    MsgErrore(ErrObject::from(e));
    return result;
  }
}

int VerifPcUt(int mode, const std::shared_ptr<db::Connection>&) {
  const core::Session& s = session();
  QString byHost;
  auto body = [&] {
    const QString user = s.NomeUtente.trimmed().toUpper();
    bool allowed = true;
    if (mode == 1) {
      allowed = isBuiltIn(user);
    } else if (user != QLatin1String("SERVICE")) {
      // The workstation's own name against the server's name in the settings file, however
      // the data source spells the server (address, alias or name).
      const QString here = workstationName();
      const QString server = s.NomePc.trimmed();
      if (!isLocalHost(server) && server.compare(here, Qt::CaseInsensitive) != 0) {
        allowed = false;
        byHost = QLatin1Char(' ') + here + QLatin1Char('/') + s.NomePc.trimmed();
      }
    }
    if (allowed) return 0;
    if (mode != 3) {
      const QString text =
          (italian() ? QStringLiteral("L'utente non ha privilegi! [VerifPcUt()")
                     : QStringLiteral("The user has no privileges! [VerifPcUt()")) +
          byHost + QLatin1Char(']');
      ui::Dialogs::msgBox(text, ui::vbInformation, QStringLiteral("Zumel"));
    }
    return -1;
  };
  return runProcedure(QString(), body, -1);
}

}  // namespace core
