/*
 * Puts the reminder panel of the current user on screen, posts short advices in it and takes it
 * down again. Tasks_Manager creates the panel, registers it among the open windows and binds its
 * data control to tbTasks. The later operations find that same panel through openPanel and work on
 * its connection, so they do nothing until it exists. Deletions of task rows go through
 * purgeTasks, which looks at the lock registry row by row. registerTaskManager links all this to
 * the shell by name and has to run before the shell calls an opener.
 */
#include "tickets/taskmanager.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSettings>
#include <QSqlQuery>
#include <QVariant>
#include <QWidget>

#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/procedure.h"
#include "core/windows/formaperti.h"
#include "core/windows/openers.h"
#include "core/windows/windows.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/locks.h"
#include "platform/db/ops.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/twips.h"
#include "tickets/frmTasks.h"
#include "tickets/infocenter.h"
#include "tickets/refreshcycle.h"

namespace tickets {

namespace db = platform::db;
namespace ui = platform::ui;
using core::session;

namespace {

// Blanks around the user name are ignored, but the comparison is case-sensitive.
bool isService() { return session().NomeUtente.trimmed() == QLatin1String("SERVICE"); }

QString num(qlonglong n) { return QString::number(n); }

// The rows of the current company and user: a panel shows only its own user's rows, so the
// advices it deletes, tests and counts are its own too.
QString ownRows() {
  // The fragment starts with AND, so it must follow a condition. Both values are integers, which
  // is why they are written into the text without quotes or parameters.
  return QStringLiteral(" AND DITTA = ") + num(companyNumber()) + QStringLiteral(" AND RIF_UT = ") +
         num(session().NumUtente);
}

// The frame that is placed: the panel's MDI sub-window when it lives in one.
QWidget* frameOf(QWidget* window) {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) return sub;
  return window;
}

// The room the panel is placed in: the main window's MDI area, else the main window.
QWidget* roomOf(QWidget* main) {
  if (auto* area = main->findChild<QMdiArea*>()) return area->viewport();
  return main;
}

}  // namespace

// The matching keys are collected first and the rows then deleted one at a time, because one
// DELETE over the whole condition could not leave out the rows that are locked.
int purgeTasks(const db::ConnectionPtr& cn, const QString& where, const QVariantList& params,
               bool reseed) {
  const QString condition = where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where;
  QList<qlonglong> keys;
  // The query is read to its end before the first DELETE, so the deletions cannot disturb the rows
  // being walked.
  QSqlQuery q = cn->exec(QStringLiteral("SELECT SQZ FROM tbTasks") + condition, params);
  while (q.next()) keys << q.value(0).toLongLong();
  // Without a registry for this connection no row counts as held, and all the collected keys are
  // deleted.
  db::LockRegistryPtr registry = core::lockRegistryFor(cn);
  int deleted = 0;
  for (qlonglong key : keys) {
    const db::LockKey lock{cn->DefaultDatabase(), QStringLiteral("tbTasks"), num(key)};
    if (registry && registry->holderOf(lock)) continue;
    // The total adds what the statement reports, not one per key, so a row that vanished after the
    // SELECT is not taken for granted.
    deleted += int(cn->Execute(QStringLiteral("DELETE FROM tbTasks WHERE SQZ = ?"), {key}));
  }
  if (reseed) {
    // The server keeps the names in lower case.
    const bool pg = cn->backend() == db::Backend::PostgreSQL;
    const QString table = pg ? QStringLiteral("tbtasks") : QStringLiteral("tbTasks");
    const QString key = pg ? QStringLiteral("sqz") : QStringLiteral("SQZ");
    // If rows 3 and 9 matched and 9 was skipped because it is held, the highest key is still 9,
    // and the numbering goes on from there instead of meeting row 9 again.
    db::ops::reseed(*cn, table, key, db::ops::maxValue(*cn, table, key));
  }
  return deleted;
}

// Gives nullptr both when no window has that name and when the window found is of another class.
frmTasks* openPanel() {
  return qobject_cast<frmTasks*>(core::formAperti().findByName(QStringLiteral("frmTasks")));
}

// Trailing separators are cut and the digits at the end are kept: "DITTA002\" becomes "DITTA002",
// start stops at 5, and "002" gives 2. A folder name without final digits leaves an empty text,
// which converts to 0.
int companyNumber() {
  QString folder = session().PathDitta;
  while (folder.endsWith(QLatin1Char('\\')) || folder.endsWith(QLatin1Char('/'))) folder.chop(1);
  int start = folder.size();
  while (start > 0 && folder.at(start - 1).isDigit()) --start;
  return folder.mid(start).toInt();
}

// ElabLingArt gets empty text and code and the priority as the number to look up; the returned
// text is what counts here.
QString priorityText(int priority) {
  QString text, code;
  int number = priority;
  return core::ElabLingArt(20, text, code, number);
}

// QSettings is built without arguments, so it depends on the organisation and application names
// set for the program. A value made of blanks comes back empty.
QString vendorAddress(const QString& key) {
  QSettings settings;
  settings.beginGroup(QStringLiteral("Settings"));
  return settings.value(key).toString().trimmed();
}

// 5 March 2024 gives "030524" when FmtData6 starts with "mm" in either case, otherwise "050324".
// An invalid day gives an empty text.
QString date6(const QDate& day) {
  return day.toString(session().FmtData6.startsWith(QLatin1String("mm"), Qt::CaseInsensitive)
                          ? QStringLiteral("MMddyy")
                          : QStringLiteral("ddMMyy"));
}

void Tasks_Manager(QWidget* main, int programCode) {
  core::Session& s = session();
  if (isService() || s.TTasks == 0) return;
  core::runProcedure(QStringLiteral("Sect. Tasks_Manager()"), [&] {
    ui::Hourglass hourglass;
    auto* panel = new frmTasks(main);
    panel->hide();
    // This has to come before Tasks_Manager_Dim below, which reaches the panel through openPanel
    // and would find none.
    core::formAperti().Add(panel, QStringLiteral("ZeroZero"));

    db::ConnectionPtr cn;
    db::RecordsetPtr rs;
    if (core::ApriDBAdo(nullptr, nullptr, s.PathDitta + QStringLiteral("ANNI.mdf"),
                        QStringLiteral("SELECT TTASKS1 FROM tbConf1"), cn, rs) != 0)
      return;
    panel->SW_SW = programCode;
    // A configuration table without rows counts as 0.
    panel->SW_TT = rs && !rs->eof() ? rs->field("TTASKS1").Value().toInt() : 0;
    rs.reset();
    cn.reset();

    db::ConnectionPtr tasks;
    db::RecordsetPtr bound;
    // The condition matches no row: the data control gets its connection and the columns of
    // tbTasks, which is enough for adding rows later.
    if (core::ApriDBAdo(panel, panel->DatTasks, s.PathAltro + QStringLiteral("DITTE.mdf"),
                        QStringLiteral("SELECT * FROM tbTasks WHERE 1 = 0"), tasks, bound) != 0)
      return;

    // The advices of earlier runs of this company and user.
    QString where = QStringLiteral("TIPO_0 = 0 AND TIPO = 6") + ownRows();
    // Program code 1 removes the advices of all programs; another code removes those with its own
    // SW.
    if (programCode != 1) where += QStringLiteral(" AND SW = ") + num(programCode);
    purgeTasks(bound->ActiveConnection(), where, {});
    panel->fillLists();

    core::VisFinest(main, panel, 0);
    Tasks_Manager_Dim(0, main);
    // The panel shown is the work area's active window: its activation fills the list. A
    // frame that its showing made active already is activated here.
    auto* sub = qobject_cast<QMdiSubWindow*>(panel->parentWidget());
    if (sub && sub->mdiArea() && sub->mdiArea()->activeSubWindow() != sub)
      sub->mdiArea()->setActiveSubWindow(sub);
    else
      panel->refresh();
  });
}

// An advice passes four tests before it is posted: a template exists, it suits the program code of
// the panel, the same text is not already there, and there is room for it. Failing one gives False
// without a message of its own.
bool Tasks_Manager_Adv(int advice) {
  core::Session& s = session();
  if (isService() || s.TTasks != 2) return false;
  QString step = QStringLiteral("Searching form ...");
  return core::runProcedure(
      QStringLiteral("Sect. Tasks_Manager_Adv (") + step + QLatin1Char(')'),
      [&] {
        frmTasks* panel = openPanel();
        if (!panel || !panel->DatTasks->recordset()) return false;
        step = QStringLiteral("Defining query(s) ...");
        const QString cs = panel->DatTasks->ConnectionString();
        db::RecordsetPtr tpl = db::Recordset::create();
        // A template carries its advice number in TIPO_0, while the copies posted below carry 0;
        // that keeps templates out of the searches for TIPO_0 = 0.
        tpl->Open(QStringLiteral("SELECT * FROM tbTasks WHERE TIPO_0 = ?"), cs, db::adOpenKeyset,
                  db::adLockOptimistic, {advice});
        if (tpl->eof()) return false;
        const int sw = tpl->field("SW").Value().toInt();
        // A template with SW 0 suits every program.
        if (sw != 0 && sw != panel->SW_SW) return false;
        const QString description = tpl->field("DESCRIZION").Value().toString();
        db::RecordsetPtr found;
        // The search is not limited to TIPO 6, so another task of this user with the same
        // description also stops the advice.
        if (Chk_Task(tpl, found, QStringLiteral("TIPO_0 = 0") + ownRows(), description, false))
          return false;
        db::RecordsetPtr count = db::Recordset::create();
        count->Open(QStringLiteral("SELECT SQZ FROM tbTasks WHERE (SW = 0 OR SW = ") + num(sw) +
                        QStringLiteral(") AND TIPO_0 = 0 AND TIPO = 6") + ownRows(),
                    cs);
        // With two advices present a third is still added; with three nothing happens.
        if (count->RecordCount() > 2) return false;

        step = QStringLiteral("Creating Task ") + description.trimmed();
        db::RecordsetPtr rs = panel->DatTasks->recordset();
        if (core::BlockDBAdo(2, rs, QString(), panel->lockFlag) != 0) return false;
        rs->field("SW").setValue(sw);
        rs->field("TIPO_0").setValue(0);
        rs->field("TIPO").setValue(6);
        rs->field("PRIORITY").setValue(0);
        rs->field("PRIORITY1").setValue(priorityText(0));
        rs->field("DITTA").setValue(companyNumber());
        rs->field("RIF_UT").setValue(s.NumUtente);
        rs->field("DESCRIZION").setValue(description);
        rs->field("PATHH").setValue(tpl->field("PATHH").Value());
        rs->field("DATA").setValue(s.DataLogin);
        // The expiry is tomorrow by the computer's clock, whereas DATA above is the login date.
        rs->field("DATAEXP").setValue(date6(QDate::currentDate().addDays(1)));
        rs->Update();
        return true;
      },
      false);
}

// The condition is joined into the SQL as it stands, so callers must build it from their own
// values; the description is bound and may hold quotes.
bool Chk_Task(const db::RecordsetPtr& rs, db::RecordsetPtr& result, const QString& condition,
              const QString& description, bool deleteRow) {
  const QString desc = description.trimmed();
  return core::runProcedure(
      QStringLiteral("(AI) Chk_Task()\r\n\r\n[") + desc + QLatin1Char(']'),
      [&] {
        result = db::Recordset::create();
        result->Open(QStringLiteral("SELECT * FROM tbTasks WHERE ") + condition +
                         QStringLiteral(" AND DESCRIZION = ?"),
                     rs->ActiveConnection(), db::adOpenKeyset, db::adLockOptimistic, {desc});
        if (result->eof()) return false;
        // The deletion goes through purgeTasks, so a row that is held stays in the table, and the
        // answer is True all the same.
        if (deleteRow)
          purgeTasks(rs->ActiveConnection(), QStringLiteral("SQZ = ?"),
                     {result->field("SQZ").Value()});
        return true;
      },
      false);
}

void Tasks_Manager_Dim(int tag, QWidget* main) {
  if (isService() || session().TTasks == 0 || !main || !main->isVisible() || main->isMinimized())
    return;
  core::runProcedure(QStringLiteral("Sect. Tasks_Manager_Dim(") + num(tag) + QLatin1Char(')'), [&] {
    frmTasks* panel = openPanel();
    if (!panel) return;
    QWidget* frame = frameOf(panel);
    if (frame->isMinimized()) return;
    ui::SetWidth(frame, 2500);
    ui::SetHeight(frame, 4000);
    QWidget* room = roomOf(main);
    // Positions are in twips, measured with the frame's real size, which may differ from the size
    // just asked for. In a room 19200 wide, a frame of 2500 goes to 19200 - 2500 - 200 = 16500. In
    // a room too small for it the frame keeps its old position on that axis.
    const double left = ui::PixelsToTwipsX(room->width(), room) - ui::Width(frame) - 200;
    const double top = ui::PixelsToTwipsY(room->height(), room) - ui::Height(frame) - 600;
    if (left > 0) ui::SetLeft(frame, left);
    if (top > 0) ui::SetTop(frame, top);
  });
}

bool Tasks_Manager_Close() {
  core::runProcedure(QStringLiteral("Sect. Tasks_Manager_Close()"), [] {
    frmTasks* panel = openPanel();
    if (!panel) return;
    // The tag is set before close(), so it is already in place when the panel receives its close
    // event.
    panel->Tag = QStringLiteral("END");
    QWidget* frame = frameOf(panel);
    frame->close();
    // The unload must run once: it is called here when closing the frame did not bring it about.
    // The frame is released afterwards, from the event loop, and takes the panel inside it along.
    if (!panel->unloaded()) panel->Form_Unload();
    frame->deleteLater();
  });
  return true;
}

// Arguments the shell leaves out read as 0 or nullptr, because QVariantList::value gives an empty
// QVariant past the end; Tasks_Manager_Dim, for one, then returns at once.
void registerTaskManager() {
  frmTasks::refreshCycle() = [](frmTasks& panel) { return ElabCI(panel); };
  infoCenter() = [](frmTasks& panel, bool skip) { return Info_Center(panel, skip); };
  core::registerOpener(QStringLiteral("Tasks_Manager"), [](QVariantList& args) {
    Tasks_Manager(qobject_cast<QWidget*>(args.value(0).value<QObject*>()), args.value(1).toInt());
  });
  core::registerOpener(QStringLiteral("Tasks_Manager_Adv"), [](QVariantList& args) {
    args.append(Tasks_Manager_Adv(args.value(0).toInt()));
  });
  core::registerOpener(QStringLiteral("Tasks_Manager_Dim"), [](QVariantList& args) {
    Tasks_Manager_Dim(args.value(0).toInt(),
                      qobject_cast<QWidget*>(args.value(1).value<QObject*>()));
  });
  core::registerOpener(QStringLiteral("Tasks_Manager_Close"),
                       [](QVariantList& args) { args.append(Tasks_Manager_Close()); });
}

}  // namespace tickets
