/*
 * Turns the designed path of a data file into a catalog name and a connection string, then opens
 * the connection and, when a statement is given, a keyset recordset. Both openers end in the same
 * retry loop, to which they hand three callbacks: the statement to open, the question after
 * repeated network failures, and the handling of other errors. Settings come from the session,
 * whose empty provider is filled in on the way. Both openers install the catalog resolver and zero
 * the shared failure counter before they connect, so the counter tells about the latest open only.
 */
#include "core/data/dbopen.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QWidget>
#include <cmath>
#include <functional>

#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "platform/db/datacontrol.h"
#include "platform/db/dberror.h"
#include "platform/fs/fs.h"
#include "platform/ui/dialogs.h"

namespace core {

namespace db = platform::db;
namespace ui = platform::ui;
using db::Connection;
using db::DbError;
using db::Recordset;

namespace {

int g_lastFailures = 0;

// The connection values of one open: the session's, or another installation's ("RMT").
struct Login {
  QString dataSource;
  QString auth;
  QString user;
  QString password;
  // Filled by the remote settings reader and used only to rebuild the path of an "RMT" open; the
  // connection string does not contain it.
  QString drive;
};

QString buildConnectionString(const QString& provider, const Login& login, const QString& path,
                              const QString& catalog) {
  const Session& s = session();
  db::ConnectionInfo ci;
  ci.provider = provider;
  ci.dataSource = login.dataSource;
  // Only "W", in either case and with blanks around it, gives "W"; any other value, an empty one
  // included, counts as "S" and so needs the user and password below.
  ci.auth = login.auth.trimmed().toUpper() == QLatin1String("W") ? QStringLiteral("W")
                                                                 : QStringLiteral("S");
  if (ci.auth == QLatin1String("S")) {
    ci.user = login.user;
    // Registered before the string is returned, because the string is all that Recordset::Open
    // gets later and it carries the user without the password.
    db::Credentials::set(login.dataSource, login.user, login.password);
  }
  ci.fileName = path;
  ci.catalog = catalog;
  ci.applicationName = "Zumel/" + s.NomeUtente.trimmed() + "@" + s.NomeHost.trimmed();
  ci.connTimeout = s.ConnTimeout;
  ci.cmdTimeout = s.CmdTimeout;
  return ci.toString();
}

// The file name after the last "\" of the trimmed path, upper-cased, without its extension.
QString catalogOfPath(const QString& path) {
  const QString p = path.trimmed();
  // Either separator ends the folder part. With none, the index is -1 and the whole text is the
  // name.
  const qsizetype slash =
      std::max(p.lastIndexOf(QLatin1Char('\\')), p.lastIndexOf(QLatin1Char('/')));
  QString name = p.mid(slash + 1).toUpper();
  // Takes for granted a dot and a three-letter extension: "ARTICOLI.MDF" becomes "ARTICOLI", but a
  // path without extension would lose the last four letters of its name.
  name.chop(4);
  return name;
}

QString detailText(const QString& path, const QString& sql, const ErrObject& err) {
  return kCrLf + "[" + path + " - " + sql + "]" + kCrLf + kCrLf + err.Source + kCrLf +
         err.Description;
}

void closeOwner(QWidget* owner) {
  if (owner) owner->close();
}

bool isItalian(const QString& iso) { return iso.trimmed().toUpper() == QLatin1String("IT"); }

// The steps of an open, in their order; a failure leaves the step it happened in.
enum class OpenStep { OpenConnection, SetLockTimeout, OpenRecordset };

// The open of the connection (when `step` says it is not open yet), its lock time-out and then
// `openStatement`, tried again after network failures: quietly, with a pause, until the
// session's ReteTemp failures; past them the arrow comes back and `askAgain` decides (true
// tries again, false gives -1). Any other error brings the arrow back and goes to `onError`,
// whose result is the open's.
int openWithRetry(const Connection::Ptr& cn, OpenStep& step,
                  const std::function<int()>& openStatement,
                  const std::function<bool(const ErrObject&)>& askAgain,
                  const std::function<int(const ErrObject&)>& onError) {
  // Counts over the whole open and is not reset when a step succeeds or the user chooses to go on.
  // With ReteTemp 3, failures 1 and 2 are retried quietly, the third asks, and each later one asks
  // at once.
  int failures = 0;
  for (;;) {
    try {
      if (step == OpenStep::OpenConnection) {
        cn->Open();
        // The step moves on only after its call succeeded, so a retry resumes at the step that
        // failed. It is the caller's variable, which lets the caller's boxes name that step.
        step = OpenStep::SetLockTimeout;
      }
      if (step == OpenStep::SetLockTimeout) {
        // In SQL Server's dialect 0 means that a statement meeting a lock fails at once instead of
        // waiting for it.
        cn->Execute(QStringLiteral("SET LOCK_TIMEOUT 0"));
        step = OpenStep::OpenRecordset;
      }
      return openStatement();
    } catch (const std::exception& e) {
      const ErrObject err = ErrObject::from(e);
      if (err.Number != db::err::NetworkFailure) {
        ui::restorePointer();
        return onError(err);
      }
      g_lastFailures = ++failures;
      // A statement on a connection that the failure closed needs the connection first.
      if (step == OpenStep::SetLockTimeout && !cn->isOpen()) step = OpenStep::OpenConnection;
      if (failures < session().ReteTemp) {
        Attendi(2, 0);
        continue;
      }
      ui::restorePointer();
      // True falls through to the top of the loop, without a pause.
      if (!askAgain(err)) return -1;
    }
  }
}

// The box of a refused login: the provider's source and description, then `tail`.
void showLoginFailed(const ErrObject& err, const QString& tail) {
  ui::Dialogs::msgBox("Source: " + err.Source + kCrLf + err.Description + tail, ui::vbOKOnly,
                      QString());
}

// The box of a statement that ran out of time: `head`, the path and the statement, then `tail`.
void showTimeout(const QString& head, const QString& path, const QString& sql,
                 const QString& tail) {
  ui::Dialogs::msgBox(head + kCrLf + "[Timeout query scaduto]" + kCrLf + kCrLf + "[" + path + "]" +
                          kCrLf + "[" + sql + "]" + tail,
                      ui::vbOKOnly + ui::vbInformation, QStringLiteral("Zumel"));
}

}  // namespace

int lastNetworkFailureCount() { return g_lastFailures; }

void ElabNomeDB(QString& catalog, const QString& path) {
  // The comparison is case-sensitive: callers pass the name in upper case, as catalogOfPath gives
  // it.
  if (catalog == QLatin1String("DITTE") || catalog == QLatin1String("DIZIONARI") ||
      catalog == QLatin1String("VARIE"))
    return;
  const QString p = path.isEmpty() ? session().PathDitta : path;
  int hit = -1;
  // Searched from the end, so the last "DITTA" of the path counts. In
  // "C:\VADIZA\DITTE\DITTA002\ARTICOLI.mdf" the folder DITTE does not match, and the three
  // characters after the hit are "002".
  for (int i = p.size() - 1; i >= 0; --i) {
    if (p.mid(i, 5).toUpper() == QLatin1String("DITTA")) {
      hit = i;
      break;
    }
  }
  if (hit <= 0) return;  // no hit, or a hit at the first character
  const QString code = p.mid(hit + 5, 3);
  // The test of the ending makes a second call harmless: "ARTICOLI002" stays as it is. Callers
  // rely on this when they pass on a name that already has its code.
  if (catalog.endsWith(code) || code == QLatin1String("001")) return;
  catalog += code;
}

QString catalogFilePath(const QString& catalog) {
  const Session& s = session();
  const QString name = catalog.trimmed().toUpper();
  if (name.isEmpty()) return QString();
  if (name == QLatin1String("DITTE") || name == QLatin1String("DIZIONARI") ||
      name == QLatin1String("VARIE") || name == QLatin1String("DOCTRANSF"))
    return s.PathAltro + name + ".mdf";
  // Exactly three closing digits after a non-digit are a company code: "ARTICOLI002" gives
  // DITTA002\ARTICOLI.mdf. "ABC1234" has four and does not match, so it is taken whole, as a name
  // of company 001.
  static const QRegularExpression withCode(QStringLiteral("^(.*\\D)(\\d{3})$"));
  const auto m = withCode.match(name);
  if (m.hasMatch())
    return s.PathBase + "DITTE\\DITTA" + m.captured(2) + "\\" + m.captured(1) + ".mdf";
  return s.PathBase + "DITTE\\DITTA001\\" + name + ".mdf";
}

void installCatalogResolver() {
  // Captures nothing and reads the session at each lookup, so installing it again at every open
  // changes nothing and new folders in the session take effect at once.
  db::CatalogDirectory::setResolver([](const QString& catalog) -> QString {
    const QString designed = catalogFilePath(catalog);
    return designed.isEmpty() ? QString() : platform::fs::nativePath(designed);
  });
}

// Takes path and catalog as they are: prefixes must be gone and the company code added before the
// call. An empty provider is set in the session too, not just in this string.
QString connectionStringFor(const QString& path, const QString& catalog) {
  Session& s = session();
  if (s.SqlProvider.isEmpty()) s.SqlProvider = QStringLiteral("QSQLITE");
  Login login{s.SqlServer, s.SqlAuth, s.SqlUser, s.SqlPwd, s.UnitaRete};
  // DOCTRANSF has a login of its own, used only with an "S" login and when the session holds its
  // second password; otherwise the ordinary user stays.
  if (login.auth.trimmed().toUpper() == QLatin1String("S") &&
      catalog == QLatin1String("DOCTRANSF") && !s.SqlPwd2.isEmpty()) {
    login.user = QStringLiteral("sa1");
    login.password = s.SqlPwd2;
  }
  return buildConnectionString(s.SqlProvider, login, path, catalog);
}

void Attendi(int divisor, int extra) {
  ui::DoEvents();
  long n = extra;
  if (divisor != 0) n += long(std::floor(double(session().CmdTimeout) / divisor));
  // Volatile, so that the compiler cannot drop the loop whose result nobody reads. The length is a
  // count of draws, not a time: a CmdTimeout of 30 with divisor 2 and extra 30 gives 45. Divisor 0
  // leaves only the extra ones.
  volatile double sink = 0;
  for (long i = 0; i < n; ++i) sink = sink + QRandomGenerator::global()->generateDouble();
  ui::DoEvents();
}

int ApriDBAdo(QWidget* owner, db::DataControl* data, const QString& path, const QString& sql,
              Connection::Ptr& cn, Recordset::Ptr& rs) {
  // The other overload strips the prefixes from the path it is given, so it works on a copy here.
  QString p = path;
  return ApriDBAdo(owner, data, p, sql, cn, rs);
}

// The path is input and output: after a success it is the plain path, without prefixes and, for
// "RMT", with the drive from the remote settings. When the connection passed in is already open,
// the path chooses no database; only its "SLT" prefix and its text in the boxes still matter.
int ApriDBAdo(QWidget* owner, db::DataControl* data, QString& path, const QString& sql,
              Connection::Ptr& cn, Recordset::Ptr& rs) {
  Session& s = session();
  installCatalogResolver();
  g_lastFailures = 0;

  // Silent opens ask nothing; the prefix goes back on the caller's path when a box is shown.
  bool silent = false;
  auto putBackSilent = [&]() {
    if (silent) path = "SLT" + path;
  };

  // Right for a reused connection, which needs neither the open nor the lock time-out; a new one
  // sets it back to the first step below.
  OpenStep step = OpenStep::OpenRecordset;
  if (!(cn && cn->State() == db::adStateOpen)) {
    Login login{s.SqlServer, s.SqlAuth, s.SqlUser, s.SqlPwd, s.UnitaRete};
    // "SLTRMT": another installation's database, opened silently.
    const bool silentRemote = path.startsWith(QLatin1String("SLTRMT"));
    if (silentRemote) path = path.mid(3);
    if (path.startsWith(QLatin1String("RMT"))) {
      const RemoteSettingsReader& reader = remoteSettingsReader();
      if (!reader) return -1;
      const QString letter = path.mid(3, 1);
      // The reader reports success with -1, the reverse of the openers, where -1 is failure.
      if (reader(letter + ":\\Zumel.ini", login.dataSource, login.auth, login.user, login.password,
                 login.drive) != -1)
        return -1;
      // "RMTF:\DITTE\X.mdf" loses its five leading characters and, with drive "D" in the settings,
      // becomes "D:\DITTE\X.mdf". A silent remote open then gets "SLT" back, for the test that
      // follows to find.
      path = login.drive.left(1) + ":" + path.mid(5);
      if (silentRemote) path = "SLT" + path;
    }
    if (path.startsWith(QLatin1String("SLT"))) {
      path = path.mid(3);
      silent = true;
    }
    QString catalog = catalogOfPath(path);
    // Must come after the prefixes are removed and the drive is replaced, since the company code
    // is read from the final path.
    ElabNomeDB(catalog, path);
    if (login.auth.trimmed().toUpper() == QLatin1String("S") &&
        catalog == QLatin1String("DOCTRANSF") && !s.SqlPwd2.isEmpty()) {
      login.user = QStringLiteral("sa1");
      login.password = s.SqlPwd2;
    }
    if (s.SqlProvider.isEmpty()) s.SqlProvider = QStringLiteral("QSQLITE");
    const QString cs = buildConnectionString(s.SqlProvider, login, path, catalog);
    // Replaces the caller's connection before the open is tried, so after a failure it can be
    // non-null yet closed. That is why the test above looks at the state as well as the pointer.
    cn = Connection::create();
    cn->setConnectionTimeout(s.ConnTimeout);
    cn->setCommandTimeout(s.CmdTimeout);
    cn->setConnectionString(cs);
    step = OpenStep::OpenConnection;
  } else if (path.startsWith(QLatin1String("SLT"))) {
    path = path.mid(3);
    silent = true;
  }

  auto openStatement = [&]() {
    // With no statement only the connection is opened, and the caller's recordset stays untouched.
    if (sql.isEmpty()) return 0;
    rs = Recordset::create();
    rs->Open(sql, cn->ConnectionString(), db::adOpenKeyset, db::adLockOptimistic);
    if (owner && data) {
      // The data control knows what it shows, so that it can be re-read, filtered by the
      // saved queries and refreshed on activation.
      data->setConnectionString(cn->ConnectionString());
      data->setRecordSource(sql);
      data->setRecordset(rs);
    }
    return 0;
  };
  auto askAgain = [&](const ErrObject& err) {
    const QString detail = detailText(path, sql, err);
    // With no retries configured the first network failure arrives here and nothing is asked. "IT"
    // shows the Italian box, another country the English one, and an empty country both, one after
    // the other.
    if (s.ReteTemp <= 0) {
      const QString iso = s.IsoPaese.trimmed();
      if (iso.isEmpty() || isItalian(iso))
        ui::Dialogs::msgBox("Unità rete non disponibile, verificare connessione!" + detail,
                            ui::vbOKOnly + ui::vbCritical);
      if (!isItalian(iso))
        ui::Dialogs::msgBox("Network drive not available, verify the connection!" + detail,
                            ui::vbOKOnly + ui::vbCritical);
      putBackSilent();
      return false;
    }
    if (silent) {
      closeOwner(owner);
      return false;
    }
    // A fixed text stands in while the dictionary is not open, as can happen when an open fails
    // early in the program.
    const QString question =
        s.DizionAperto ? DizionMsg(232)
                       : QStringLiteral("Network Unit not available, do I try the connection?");
    if (ui::Dialogs::msgBox(question + detail, ui::vbYesNo + ui::vbQuestion,
                            QStringLiteral("Zumel")) == ui::vbYes)
      return true;
    closeOwner(owner);
    return false;
  };
  // Every branch ends in -1. Restricted use is known by its source, so it is tested before the
  // error numbers. A silent open still shows the boxes for login and time-out; it hides restricted
  // use and command errors, and the latter close the owner window instead.
  auto onError = [&](const ErrObject& err) {
    // Another workstation keeps the catalog to itself (the maintenance run, a restore).
    if (err.Source == restrictedUseSource()) {
      if (!silent) ui::Dialogs::msgBox(err.Description, ui::vbInformation);
      putBackSilent();
      return -1;
    }
    if (err.Number == db::err::LoginFailed) {
      showLoginFailed(err, QString());
      putBackSilent();
      return -1;
    }
    if (err.Number == db::err::Timeout) {
      showTimeout(
          s.DizionAperto ? DizionMsg(132) : QStringLiteral("Operation denied for the server!"),
          path, sql, QString());
      putBackSilent();
      closeOwner(owner);
      return -1;
    }
    if (err.Number == db::err::CommandError && silent) {
      closeOwner(owner);
      return -1;
    }
    MsgErrore(err);
    putBackSilent();
    return -1;
  };
  return openWithRetry(cn, step, openStatement, askAgain, onError);
}

int ApriDBVVAdo(const QString& path, const QString& sql, QString& provider,
                const QString& dataSource, const QString& auth, const QString& user,
                const QString& password, Connection::Ptr& cn, Recordset::Ptr& rs,
                QString& connectionString) {
  Session& s = session();
  installCatalogResolver();
  g_lastFailures = 0;

  // ElabNomeDB is not called: a path in DITTA002 gives "ARTICOLI" here, where ApriDBAdo would give
  // "ARTICOLI002". Prefixes are not interpreted either.
  const QString catalog = catalogOfPath(path);

  if (provider.isEmpty()) provider = QStringLiteral("QSQLITE");
  const Login login{dataSource, auth, user, password, QString()};
  // Handed back before the open is tried, so the caller has the string even when the result is -1.
  connectionString = buildConnectionString(provider, login, path, catalog);

  cn = Connection::create();
  cn->setConnectionTimeout(s.ConnTimeout);
  cn->setCommandTimeout(s.CmdTimeout);
  cn->setConnectionString(connectionString);

  OpenStep step = OpenStep::OpenConnection;
  // The step named in the boxes: the connection's until the statement is opened.
  auto stepLine = [&]() -> QString {
    // Reads the step at the moment a box is shown, which works because the retry loop advances
    // this same variable. A failure while setting the lock time-out is still named as the
    // connection's.
    return kCrLf + (step == OpenStep::OpenRecordset
                        ? QStringLiteral("[Table/Instruction connection ...]")
                        : QStringLiteral("[Defining connection ...(2)]"));
  };
  auto openStatement = [&]() {
    if (sql.isEmpty()) return 0;
    rs = Recordset::create();
    rs->Open(sql, connectionString, db::adOpenKeyset, db::adLockOptimistic);
    return 0;
  };
  // Asks whatever ReteTemp is: with 0 the question comes at the first network failure, and "no"
  // ends the open with -1.
  auto askAgain = [&](const ErrObject& err) {
    const QString question = DizionMsg(232) + detailText(path, sql, err) + stepLine();
    return ui::Dialogs::msgBox(question, ui::vbYesNo + ui::vbQuestion, QStringLiteral("Zumel")) ==
           ui::vbYes;
  };
  auto onError = [&](const ErrObject& err) {
    if (err.Number == db::err::LoginFailed)
      showLoginFailed(err, stepLine());
    else if (err.Number == db::err::Timeout)
      showTimeout(DizionMsg(132), path, sql, stepLine());
    else
      MsgErroreSect(err, "Sect. ApriDBVVAdo()" + stepLine());
    return -1;
  };
  return openWithRetry(cn, step, openStatement, askAgain, onError);
}

}  // namespace core
