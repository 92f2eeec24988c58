/*
 * Runs the task panel's refresh. ElabCI purges old rows, adds rows for current alarms and
 * greetings, calls the notice reader held by infoCenter() and finally records whether that reader
 * succeeded. The purge and the local rows are skipped when the panel's program already has a
 * newest row dated with the login day, unless connectRequest forces them. Inserts go through the
 * panel's bound recordset and are preceded by a Chk_Task test against repeats.
 */
#include "tickets/refreshcycle.h"

#include <QDate>
#include <QSqlQuery>

#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/procedure.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/toolbands.h"
#include "tickets/alarms.h"
#include "tickets/frmTasks.h"
#include "tickets/taskmanager.h"

namespace tickets {

namespace db = platform::db;
namespace ui = platform::ui;
using core::session;

namespace {

bool adminUser() { return session().NomeUtente.trimmed() == QLatin1String("ADMIN"); }

// A vendor page by the user's language: the key, with "EN" or "ES" after it for English and
// Spanish.
QString pageByLanguage(const QString& key) {
  const QString lang = session().Dizionario;
  if (lang == QLatin1String("English")) return vendorAddress(key + QStringLiteral("EN"));
  if (lang == QLatin1String("Spanish")) return vendorAddress(key + QStringLiteral("ES"));
  return vendorAddress(key);
}

// Filled by position in ElabCI, so changing the order of the fields would silently shift the
// values. A company or user of 0 makes the row common: the purge matches it for everyone.
struct NewTask {
  int sw = 0, kind = 0, priority = 0, company = 0, user = 0, frzord = 0;
  QString description, link;
};

// Adds a live row through the panel's bound recordset; false when it could not be added.
bool addTask(frmTasks& p, const NewTask& t) {
  db::RecordsetPtr rs = p.DatTasks->recordset();
  // The fields may be written only after BlockDBAdo has returned 0; the null test comes first
  // because rs is passed to it.
  if (!rs || core::BlockDBAdo(2, rs, QString(), p.lockFlag) != 0) return false;
  rs->field("SW").setValue(t.sw);
  rs->field("TIPO_0").setValue(0);
  rs->field("TIPO").setValue(t.kind);
  rs->field("PRIORITY").setValue(t.priority);
  rs->field("PRIORITY1").setValue(priorityText(t.priority));
  rs->field("DITTA").setValue(t.company);
  rs->field("RIF_UT").setValue(t.user);
  rs->field("DESCRIZION").setValue(t.description);
  rs->field("PATHH").setValue(t.link);
  rs->field("DATA").setValue(session().DataLogin);
  // Expiry equals the login date, so the next purge can already remove the row, even on the same
  // day.
  rs->field("DATAEXP").setValue(session().DataLogin);
  rs->field("FRZORD").setValue(t.frzord);
  rs->Update();
  return true;
}

}  // namespace

// Holds the one reader shared by all panels, returned by reference so that it can be assigned.
// Until then it is empty and ElabCI treats the centre as not reached.
std::function<bool(frmTasks&, bool)>& infoCenter() {
  static std::function<bool(frmTasks&, bool)> reader;
  return reader;
}

bool ElabCI(frmTasks& p) {
  QString step;
  try {
    const core::Session& s = session();
    ui::Hourglass hourglass;
    if (!p.legendFlag) p.tool(QStringLiteral("Priorità"))->setListIndex(-1);
    db::RecordsetPtr bound = p.DatTasks->recordset();
    if (!bound) return false;
    db::ConnectionPtr cn = bound->ActiveConnection();
    const int company = companyNumber();
    const bool monthFirst = s.FmtData6.startsWith(QLatin1String("mm"), Qt::CaseInsensitive);

    // The highest SQZ is the newest row of this program. If its DATA is the login date, the local
    // work counts as done for the day; with no row at all it runs.
    bool skip = false;
    if (!p.connectRequest) {
      QSqlQuery q = cn->exec(
          QStringLiteral("SELECT DATA FROM tbTasks WHERE SW = ? ORDER BY SQZ DESC"), {p.SW_SW});
      skip = q.next() && q.value(0).toString().trimmed() == s.DataLogin;
    }
    if (!skip) {
      step = QStringLiteral("Purging database ...");
      // Condition and parameters grow together and must keep the same order. A normal user with
      // SW_SW 3 binds company, user, 3, date order and date; ADMIN with SW_SW 1 binds only the
      // last two. Templates and rows with BLOC set are left alone.
      QString where = QStringLiteral("TIPO_0 = 0 AND BLOC = 0");
      QVariantList params;
      if (!adminUser()) {
        where += QStringLiteral(" AND (DITTA = 0 OR DITTA = ?) AND (RIF_UT = 0 OR RIF_UT = ?)");
        params << company << s.NumUtente;
      }
      if (p.SW_SW != 1) {
        where += QStringLiteral(" AND SW = ?");
        params << p.SW_SW;
      }
      where += QStringLiteral(" AND (TIPO = 3 OR TIPO = 4 OR ZDATE(DATAEXP, ?) <= ?)");
      params << (monthFirst ? QStringLiteral("mdy") : QStringLiteral("dmy"))
             << db::sql::zdate(s.DataLogin, monthFirst).toString(Qt::ISODate);
      purgeTasks(cn, where, params);

      step = QStringLiteral("Allarms checking ...");
      int count = 0;
      QStringList texts(8);
      AllarmCnt(2, count, texts);
      for (const QString& text : texts) {
        if (text.trimmed().isEmpty()) continue;
        // The prefix takes four characters and the text at most 26, which keeps the description
        // within the 30 used for the other rows.
        const QString description = QStringLiteral("(A) ") + text.left(26).trimmed();
        db::RecordsetPtr found;
        // The test uses program 1 because alarm rows are written with SW 1, whichever program the
        // panel shows.
        if (Chk_Task(bound, found, QStringLiteral("SW = 1 AND TIPO_0 = 0"), description, false))
          continue;
        if (!addTask(p, {1, 3, 1, company, 0, 0, description, QString()})) return false;
      }

      step = QStringLiteral(" Friendly messages ...");
      QString greeting = core::DizionMsg(1608);
      if (!adminUser()) greeting += QLatin1Char(' ') + s.NomeUtente.trimmed();
      greeting += QLatin1Char('!');
      struct Greeting {
        QString text, link;
        int kind, frzord;
      };
      QList<Greeting> greetings{{greeting, vendorAddress(QStringLiteral("TeamAddress")), 11, 1}};
      if (QDate::currentDate().dayOfWeek() == Qt::Friday)
        greetings.append(
            {core::DizionMsg(1609), pageByLanguage(QStringLiteral("WebcamAddress")), 12, 0});
      for (const Greeting& g : greetings) {
        // Cut before the test, so that the text looked for is the same as the text stored.
        const QString text = g.text.left(30).trimmed();
        if (text.isEmpty()) continue;
        // The rows carry the panel's program, company and user: the test looks for them there.
        db::RecordsetPtr found;
        if (Chk_Task(bound, found,
                     QStringLiteral("SW = ") + QString::number(p.SW_SW) +
                         QStringLiteral(" AND TIPO_0 = 0 AND TIPO = ") + QString::number(g.kind) +
                         QStringLiteral(" AND DITTA = ") + QString::number(company) +
                         QStringLiteral(" AND RIF_UT = ") + QString::number(s.NumUtente),
                     text, false))
          continue;
        if (!addTask(p, {p.SW_SW, g.kind, 0, company, s.NumUtente, g.frzord, text, g.link}))
          return false;
      }
    }

    step = QStringLiteral("Information Center data ...");
    // Runs even when the local part was skipped, and receives that flag as its second argument. A
    // false result does not stop the refresh; it only changes the status text and priority.
    const bool reached = infoCenter() && infoCenter()(p, skip);
    p.DatTasks->Refresh();
    // Taken again after Refresh, so the test below does not work on the recordset obtained before
    // it.
    bound = p.DatTasks->recordset();

    step = QStringLiteral("End processing ...");
    QString text = reached ? core::DizionMsgFrm(9139, QStringLiteral("tbForm"))
                           : core::DizionMsg(597) + QStringLiteral(" (CI)");
    ui::Tool* connected = p.tool(QStringLiteral("Connesso"));
    connected->setCaption(text);
    text = text.left(30).trimmed();
    db::RecordsetPtr found;
    // The status row is added once per text and not in simulation. Its priority is 0 when the
    // centre was reached and 2 when it was not.
    if (!Chk_Task(bound, found, QStringLiteral("TIPO_0 = 0"), text, true) &&
        !p.tool(QStringLiteral("Simulazione"))->checked()) {
      if (!addTask(p, {0, 10, reached ? 0 : 2, company, s.NumUtente, 2, text,
                       vendorAddress(QStringLiteral("PresentationAddress"))}))
        return false;
    }
    if (reached) connected->setChecked(false);
    if (p.FGridTsk->isVisible()) p.FGridTsk->setFocus();
    // Cleared only on a complete run; an early return or an exception leaves the request standing
    // for the next call.
    p.connectRequest = false;
    return true;
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("(AI) ElabCI() ") + step);
    return false;
  }
}

}  // namespace tickets
