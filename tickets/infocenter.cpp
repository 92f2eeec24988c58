/*
 * Fetches a text file of notices over the web and turns its lines into task rows. Info_Center
 * decides whether a download is needed, downloadFile brings the file to disk, and Info_Center_File
 * parses it and adds rows through the panel's bound recordset. Chk_Task is asked before an insert,
 * so reading the same file again does not repeat the rows it finds. Failures come back as false,
 * and an exception during parsing is reported with the step and the line in hand.
 */
#include "tickets/infocenter.h"

#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTextStream>
#include <QTimer>
#include <QUrl>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/procedure.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/fs/fs.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/toolbands.h"
#include "tickets/frmTasks.h"
#include "tickets/taskmanager.h"

namespace tickets {

namespace db = platform::db;
namespace ui = platform::ui;
using core::session;

namespace {

// Accepts an absolute http or https address with a host. A bare host name without a scheme, a file
// path and an empty text all fail. downloadFile and the notice parser share this test.
bool webAddress(const QString& link) {
  const QUrl url(link.trimmed(), QUrl::StrictMode);
  return url.isValid() && !url.host().isEmpty() &&
         (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

// Missing, non-numeric, overflowing, zero or negative settings all give the fallback, so callers
// can rely on a positive number.
int settingNumber(const QString& key, int fallback) {
  bool ok = false;
  const int n = vendorAddress(key).toInt(&ok);
  return ok && n > 0 ? n : fallback;
}

QString updatesPage() {
  const QString lang = session().Dizionario;
  if (lang == QLatin1String("English")) return vendorAddress(QStringLiteral("UpdatesAddressEN"));
  if (lang == QLatin1String("Spanish")) return vendorAddress(QStringLiteral("UpdatesAddressES"));
  return vendorAddress(QStringLiteral("UpdatesAddress"));
}

// Unlike the parser, which checks for duplicates first, this inserts unconditionally. A tipo0 of 0
// makes a live row, another number a template. The expiry must already be in the six-character
// form used by the table. False means the panel has no recordset.
bool addRow(frmTasks& p, int sw, int tipo0, int kind, int priority, const QString& description,
            const QString& link, const QString& expiry) {
  db::RecordsetPtr rs = p.DatTasks->recordset();
  if (!rs) return false;
  rs->AddNew();
  rs->field("SW").setValue(sw);
  rs->field("TIPO_0").setValue(tipo0);
  rs->field("TIPO").setValue(kind);
  rs->field("PRIORITY").setValue(priority);
  rs->field("PRIORITY1").setValue(priorityText(priority));
  rs->field("DITTA").setValue(0);
  rs->field("RIF_UT").setValue(0);
  rs->field("DESCRIZION").setValue(description);
  rs->field("PATHH").setValue(link);
  rs->field("DATA").setValue(session().DataLogin);
  rs->field("DATAEXP").setValue(expiry);
  rs->Update();
  return true;
}

}  // namespace

// The path is in the designed form with backslashes; callers convert it with nativePath before
// touching the disk. User 7 gets Info_Center7.dat, so users do not overwrite each other's
// download.
QString infoCenterPath() {
  const core::Session& s = session();
  return s.PathCondivisa + QStringLiteral("TEMP\\Info_Center") +
         (s.NomeUtente.trimmed() == QLatin1String("ADMIN") ? QString()
                                                           : QString::number(s.NumUtente)) +
         QStringLiteral(".dat");
}

// Blocks the caller in a local event loop until the reply finishes, the timer fires or the limit
// is passed. The body is gathered in memory and reaches the disk only after a complete, error-free
// transfer.
bool downloadFile(const QString& address, const QString& target) {
  if (!webAddress(address)) return false;
  // The setting is in seconds and the timer wants milliseconds: the default 30 becomes 30000.
  const int timeout = settingNumber(QStringLiteral("InfoCenterTimeout"), 30) * 1000;
  const qint64 limit = settingNumber(QStringLiteral("InfoCenterMaxBytes"), 1048576);
  QNetworkAccessManager manager;
  QNetworkRequest request{QUrl(address.trimmed())};
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  // Redirects are followed unless they lead from https down to http.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::NoLessSafeRedirectPolicy);
  QNetworkReply* reply = manager.get(request);
  QByteArray body;
  bool tooLarge = false;
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  // abort() makes the reply finish with an error, so a time-out leaves the loop through the same
  // finished signal as a normal end.
  QObject::connect(&timer, &QTimer::timeout, &loop, [&] { reply->abort(); });
  QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
    body += reply->readAll();
    // Checked as data arrives, so an oversized file is cut off early. With the default limit,
    // 1048576 bytes pass and one more aborts.
    if (body.size() > limit) {
      tooLarge = true;
      reply->abort();
    }
  });
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  timer.start(timeout);
  // A reply that is already finished has emitted its signal, and a loop entered then would wait
  // for a quit that never comes.
  if (!reply->isFinished()) loop.exec();
  // Picks up bytes left unread after the last readyRead; the size is therefore tested once more
  // below.
  body += reply->readAll();
  const bool ok = reply->error() == QNetworkReply::NoError && !tooLarge && body.size() <= limit;
  reply->deleteLater();
  if (!ok) return false;
  // QSaveFile writes to a temporary file and replaces the target on commit, so a failure leaves
  // the target as it was. A failed write also makes commit return false, which is why the result
  // of write is not tested.
  QSaveFile file(target);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(body);
  return file.commit();
}

bool Info_Center(frmTasks& p, bool skipDownload) {
  return core::runProcedure(
      QStringLiteral("(AI) Info_Center()"),
      [&] {
        ui::Hourglass hourglass;
        const bool simulation = p.tool(QStringLiteral("Simulazione"))->checked();
        const QString path = infoCenterPath();
        const QString native = platform::fs::nativePath(path);
        if (!skipDownload) {
          if (!simulation) {
            // The old file goes first, so that after a failed download no stale notices remain to
            // be read.
            QFile::remove(native);
            platform::fs::makePath(session().PathCondivisa + QStringLiteral("TEMP\\"));
            if (!downloadFile(vendorAddress(QStringLiteral("InfoCenterAddress")), native))
              return false;
            const QString now =
                session().IsoPaese == QLatin1String("US")
                    ? QDateTime::currentDateTime().toString(QStringLiteral("MM/dd/yy hh:mm AP"))
                    : QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yy hh:mm"));
            // The time is shown and stored only after a successful download; skipped and simulated
            // runs keep the earlier one.
            p.tool(QStringLiteral("AI"))
                ->setCaption(QStringLiteral("Artificial Intelligence (Update ") + now +
                             QLatin1Char(')'));
            p.ActiveBar31->setProperty("Tag", now);
          }
        }
        return Info_Center_File(p, path);
      },
      false);
}

bool Info_Center_File(frmTasks& p, const QString& path) {
  // step and line live outside the try block so that the catch can report where reading stopped.
  QString step = QStringLiteral("Opening local data file (Info_Center.dat) ...");
  QString line;
  try {
    const core::Session& s = session();
    QFile file(platform::fs::nativePath(path));
    if (!file.exists() || !file.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    QTextStream in(&file);
    // Three lines are passed over; the fourth holds the version.
    for (int i = 0; i < 3 && !in.atEnd(); ++i) in.readLine();
    const QString version = in.readLine();
    db::RecordsetPtr bound = p.DatTasks->recordset();
    if (!bound) return false;
    if (p.SW_SW == 1) {
      const QString own = QStringLiteral(ZUMEL_VERSION);
      // Compares one digit of each part, at positions 0 and 2 of the file's line, so the major
      // number there must be a single digit. With 5.3 in the file and 5.2 here the notice gets
      // priority 1; with 6.0 it gets 2. Any difference counts, whether higher or lower.
      const bool sameMajor = version.mid(0, 1) == own.mid(0, 1);
      const bool sameMinor = version.mid(2, 1) == own.section(QLatin1Char('.'), 1, 1).left(1);
      db::RecordsetPtr found;
      const QString text = core::DizionMsg(1610);
      if (!(sameMajor && sameMinor) &&
          !Chk_Task(bound, found, QStringLiteral("SW = 1 AND TIPO_0 = 0"), text, false)) {
        step = QStringLiteral("Creating Task (0) ...");
        if (!addRow(p, 1, 0, 13, sameMajor ? 1 : 2, text, updatesPage(),
                    date6(QDate::currentDate().addDays(10))))
          return false;
      }
    }
    const bool us = s.IsoPaese == QLatin1String("US");
    const QDate working = db::sql::zdate(s.DataLogin, s.FmtData6.startsWith(QLatin1String("mm")));
    int n = 0;
    while (!in.atEnd()) {
      line = in.readLine();
      // n counts every line after the version, comments included, so 1 is the fifth line of the
      // file.
      step = QStringLiteral("Reading data (") + QString::number(++n) + QStringLiteral(") ...");
      if (line.startsWith(QLatin1Char('#'))) continue;
      line.replace(QLatin1Char('\''), QChar(0x2019));
      QString rest = line;
      // A line starting with >Name< is meant for that company only. For >Rossi< the closing mark
      // is at 6 and the five characters between are compared; a missing mark (-1) or an empty name
      // (1) drops the line.
      if (rest.startsWith(QLatin1Char('>'))) {
        const int close = rest.indexOf(QLatin1Char('<'));
        if (close <= 1) continue;
        if (rest.mid(1, close - 1).trimmed() != s.NomeDitta.trimmed()) continue;
        rest = rest.mid(close + 1);
      }
      // Layout by example: Nota;;1;25;32;;311224 gives s1 = 4, s2 = 5 and s4 = 10. From these come
      // code 1, template 25, kind 3, priority 2 and, from position 15, the expiry. The search for
      // s4 starts at s2 + 3 to step over the one-digit code and its separator. Lines with too few
      // separators are ignored.
      const int s1 = rest.indexOf(QLatin1Char(';'));
      const int s2 = s1 < 0 ? -1 : rest.indexOf(QLatin1Char(';'), s1 + 1);
      const int s4 = s2 < 0 ? -1 : rest.indexOf(QLatin1Char(';'), s2 + 3);
      if (s4 < 0) continue;
      const QString description = rest.left(s1).trimmed();
      QString link = rest.mid(s1 + 1, s2 - s1 - 1).trimmed();
      // Only web addresses are opened from the notice file.
      if (!webAddress(link)) link = QStringLiteral("");
      const int code = rest.mid(s2 + 1, 1).toInt();
      const int tpl = rest.mid(s2 + 3, s4 - s2 - 3).trimmed().toInt();
      const int kind = rest.mid(s4 + 1, 1).toInt();
      const int priority = rest.mid(s4 + 2, 1).toInt();
      QString expiry = rest.mid(s4 + 5).trimmed();
      // The file gives day, month, year. For the US the first two pairs are swapped, 311224
      // becoming 123124; an expiry of any other length is replaced by the login date.
      if (expiry.size() != 6)
        expiry = s.DataLogin;
      else if (us)
        expiry = expiry.mid(2, 2) + expiry.left(2) + expiry.mid(4);
      // Only live rows can be out of date; templates are kept whatever their expiry. A notice
      // expiring on the working date still passes.
      if (tpl == 0 && db::sql::zdate(expiry) < working) continue;
      db::RecordsetPtr found;
      if (Chk_Task(bound, found,
                   QStringLiteral("SW = ") + QString::number(code) +
                       QStringLiteral(" AND TIPO_0 = ") + QString::number(tpl),
                   description, false))
        continue;
      step = QStringLiteral("Creating Task (") + QString::number(n) + QStringLiteral(") ...");
      // Rows added before a failure stay in the table, but the Refresh below is then not reached.
      if (!addRow(p, code, tpl, kind, priority, description, link, expiry)) return false;
    }
    step = QStringLiteral("End process!");
    p.DatTasks->Refresh();
    return true;
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("(AI) Info_Center_File() ") +
                                                      step + QStringLiteral("\r\n[") + line +
                                                      QLatin1Char(']'));
    return false;
  }
}

// Leaving simulation is always allowed; entering it needs a file on disk, since a simulated run
// downloads nothing.
bool Simulaz(bool current) {
  if (current) return true;
  if (platform::fs::fileExists(session().PathCondivisa + QStringLiteral("TEMP\\Info_Center.dat")))
    return true;
  ui::Dialogs::msgBox(core::DizionMsg(87) + QStringLiteral("\r\n\r\n[") + core::DizionMsg(597) +
                          QStringLiteral(" (...\\Info_Center.dat)]"),
                      ui::vbInformation);
  return false;
}

}  // namespace tickets
