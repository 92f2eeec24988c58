// The lists of the planning window: the search by conditions, the lost contacts, the to-do
// list, the scheduled contacts and the alarms, and the visit constraints of a selected contact.

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QTreeWidget>
#include <algorithm>
#include <memory>
#include <vector>

#include "core/data/dbopen.h"
#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/procedure.h"
#include "core/windows/formaperti.h"
#include "crm/frmCCAreaVR.h"
#include "crm/frmCCPlanning.h"
#include "crm/frmCCSqlArea.h"
#include "crm/values.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/toolbands.h"

namespace crm {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

using core::kCrLf;

constexpr int kListBound = 99;

// The session's date format decides the order of day and month: a format that begins with mm, in
// either case, means month first. The login date, DATARICH and the birthdays are read by this one
// rule.
bool listsMonthFirst() {
  return core::session().FmtData6.startsWith(QLatin1String("mm"), Qt::CaseInsensitive);
}

// A to-do category: its switch in tbConf, its condition and the heading's tbForm entry.
struct TodoCategory {
  int number;
  // SQL test, joined with AND to BLOCCATO = 0. It is null for the birthday category, whose rows
  // are tested in code.
  const char* condition;
  int heading;
};
constexpr TodoCategory kTodoCategories[] = {
    {1, "PROSSINC = 1", 8620}, {2, "DARISENT = 1", 8621}, {3, "PIUTARDI = 1", 8622},
    {4, "ABREVE = 1", 8623},   {5, "SENDMAIL = 1", 8624}, {6, "SENDPOSTA = 1", 8625},
    {7, "INVDOC1 = 1", 8626},  {8, nullptr, 8629},        {9, "XDAACQ = 1", 8630}};
// Its condition above is null, so both loops compare with this number before they turn a condition
// into a QString.
constexpr int kBirthdayTodoCategory = 8;

// Whether a stored birthday falls, in the working year, between `from` and `to`. A birthday
// of 29 February counts on 28 February in a year without it; a text that is no day and month
// counts nowhere.
bool planningBirthdayWithin(const QVariant& stored, const QDate& from, const QDate& to) {
  // Separators drop out, so 29/02/1980 becomes 29021980, and the first four digits give day 29 and
  // month 2. They are read by position, so day and month need two digits each.
  QString digits;
  for (const QChar c : stored.toString())
    if (c.isDigit()) digits += c;
  // Null and empty values end here too, as they hold no digits.
  if (digits.size() < 4) return false;
  int day = digits.mid(0, 2).toInt();
  int month = digits.mid(2, 2).toInt();
  // In a month-first format 02291980 gives 2 and 29, which change places here.
  if (listsMonthFirst()) std::swap(day, month);
  const int year = from.year();
  if (month == 2 && day == 29 && !QDate::isLeapYear(year)) day = 28;
  // An impossible pair such as day 31 of month 4 makes an invalid QDate and so counts as no match.
  // Both ends of the range are included, so equal ends test a single day.
  const QDate date(year, month, day);
  return date.isValid() && date >= from && date <= to;
}

// The days of the scheduled list's window and of the alarms' window.
int planningPlannedDays(const QVariant& period) {
  // A missing or null period converts to 0 and falls back to 7 days.
  const int p = period.toInt();
  if (p <= 1) return 7;
  constexpr int days[] = {14, 21, 28, 56, 84};
  // The early return ensures p is at least 2 here, so the index cannot go negative: period 2 takes
  // days[0], 14, and period 6 takes days[4], 84. A value above 6 gives 0, which leaves just the
  // working date in the window. A longer array needs a higher limit here.
  return p <= 6 ? days[p - 2] : 0;
}
// The same scheme with shorter steps: period 4 takes days[2], 7, and a value above 5 gives 0. The
// top values 6 and 5 of the two functions match the ranges for which ApriPlanning shows a period
// text.
int planningAlarmDays(const QVariant& period) {
  const int p = period.toInt();
  if (p <= 1) return 1;
  constexpr int days[] = {2, 3, 7, 14};
  return p <= 5 ? days[p - 2] : 0;
}

// The month names in the user's language.
QLocale listsLocale() {
  const QString c = core::session().ColLingua.trimmed();
  if (c == QLatin1String("2")) return QLocale(QLocale::English);
  if (c == QLatin1String("3")) return QLocale(QLocale::Spanish);
  if (c == QLatin1String("4")) return QLocale(QLocale::Arabic);
  // Any other code, an empty one included, gives Italian.
  return QLocale(QLocale::Italian);
}

// Qt counts Monday as 1 and Sunday as 7, so a Wednesday moves by 1 - 3 = -2 days and a Monday
// stays where it is.
QDate listsMondayOf(const QDate& d) { return d.addDays(1 - d.dayOfWeek()); }

// The week of a date within its month: 1 for the week of the month's first day.
int listsWeekOfMonth(const QDate& d) {
  // Both dates go back to their Mondays, so the difference is a whole number of weeks. In a month
  // that starts on a Wednesday, days 1 to 5 give 0 / 7 + 1 = 1 and day 6, a Monday, gives 7 / 7 +
  // 1 = 2.
  const QDate first(d.year(), d.month(), 1);
  return int(listsMondayOf(first).daysTo(listsMondayOf(d)) / 7) + 1;
}

// The company row of tbConf, read on the contacts' connection.
db::RecordsetPtr readPlanningConf(const QString& connection, const QString& columns) {
  // May stay null or hold no row; planningConfValue copes with both.
  db::RecordsetPtr rs;
  QString sql = QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM tbConf");
  QString none;
  core::QueryDB3(connection, rs, QString(), sql, none, -1);
  if (rs && rs->RecordCount() > 0) rs->MoveFirst();
  return rs;
}
// Without a row the answer is an empty QVariant, which reads as 0: a to-do switch is then off and
// a period takes its first length. The column must be one the caller selected.
QVariant planningConfValue(const db::RecordsetPtr& conf, const QString& column) {
  if (!conf || conf->bof() || conf->eof()) return QVariant();
  return conf->field(column).Value();
}

// The recordset is separate from DatF's, so walking through it does not move the window's current
// contact. It can come back null, which is why the loops test rs before eof.
db::RecordsetPtr readPlanningRows(const QString& connection, const QString& statement) {
  db::RecordsetPtr rs;
  QString sql = statement;
  QString none;
  core::QueryDB3(connection, rs, QString(), sql, none, -1);
  if (rs && rs->RecordCount() > 0) rs->MoveFirst();
  return rs;
}

}  // namespace

// The lists count from the login date of the session and not from the computer's clock.
QDate frmCCPlanning::workingDate() {
  return db::sql::zdate(core::session().DataLogin, listsMonthFirst());
}

// In year-month-day order the text sorts as the date does, whatever format the session displays,
// which is what the BETWEEN conditions need.
QString frmCCPlanning::isoLiteral(const QDate& date) {
  return db::sql::quoteText(date.toString(QStringLiteral("yyyy-MM-dd")));
}

// DATARICH is held as text in the session's style, so the range conditions pass it through ZDATE
// before they compare it with isoLiteral's text.
QString frmCCPlanning::dateValue(const QString& column) {
  return QStringLiteral("ZDATE(") + column + QStringLiteral(", ") +
         QString::number(core::session().StileConvert) + QLatin1Char(')');
}

// Runs the search dialog and turns its answer into the contacts' statement and the tree. The
// dialog gives two conditions: apsql filters this search, while CndSQL stays in the window for a
// later LostNomin.
void frmCCPlanning::Sekk() {
  QString step = QStringLiteral("Form definition ...");
  try {
    auto dialog = std::make_unique<frmCCSqlArea>(this);
    // The key must be the same as in the discard at the end, which has to run while the dialog
    // still exists.
    core::formAperti().Add(dialog.get(), QStringLiteral("Duecento"));
    const QString mark = QStringLiteral("Area Commerciale");
    ui::SetTag(dialog.get(), mark);
    dialog->setWindowTitle(core::DizionMsg(1220));
    ElabNom();
    if (auto* order = dialog->findChild<QGroupBox*>(QStringLiteral("Frame7"))) order->hide();
    dialog->CheckLog->show();
    db::ConnectionPtr cn;
    db::RecordsetPtr categories;
    core::ApriDBAdo(
        dialog.get(), dialog->DatCat, core::session().PathDitta + QStringLiteral("CONTRATTI.mdf"),
        QStringLiteral("SELECT TIPO, NOTE FROM tbCategoria ORDER BY TIPO"), cn, categories);
    dialog->exec();
    // The answer counts only if the dialog was not unloaded and still carries the mark set before
    // exec; otherwise the contacts and CndSQL stay as they were.
    if (!dialog->unloaded() && ui::Tag(dialog.get()) == mark) {
      ui::Hourglass wait;
      step = QStringLiteral("Query definition ...");
      const QString condition = dialog->apsql;
      CndSQL = dialog->CndSQL;
      // Without a condition the whole list is opened. With one, contacts whose LOCALITA or CAP is
      // blank drop out as well.
      QString where;
      if (!condition.isEmpty())
        where = QStringLiteral(" WHERE ") + condition +
                QStringLiteral(
                    " AND (LOCALITA IS NOT NULL AND RTrim(LOCALITA) <> '')"
                    " AND (CAP IS NOT NULL AND RTrim(CAP) <> '')");
      reopenContacts(QStringLiteral("SELECT ") + StrAdo0 + QStringLiteral(" FROM ") +
                     currentList() + where + QStringLiteral(" ORDER BY ") + groupOrder());
      step = QStringLiteral("TreeView definition ...");
      ElabTree(dialog->CheckLog->isChecked(), true);
      // LostNomin has its starting point now that CndSQL is stored, though it still checks that it
      // is not empty.
      tool(QStringLiteral("Persi"))->setEnabled(true);
    }
    dialog->Form_Unload();
    core::formAperti().discard(QStringLiteral("Duecento"), dialog.get());
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. Sekk() - ") + step);
  }
  // Placed after the try, so the button comes up again after a search, a cancelled dialog or a
  // reported error.
  tool(QStringLiteral("Ricerca"))->setChecked(false);
}

// Narrows the last search to the contacts whose DATARICH lies in the two years up to the working
// date. When switched off it opens no new query and only has ElabTree build the tree again.
void frmCCPlanning::LostNomin(bool on) {
  ui::Hourglass wait;
  QString step;
  try {
    // Leaves before ElabNom and ElabOnOff touch the window, so the button is all that has to be
    // put back.
    if (CndSQL.isEmpty()) {
      ui::Dialogs::msgBox(core::DizionMsg(87) + QStringLiteral(" (") +
                              tool(QStringLiteral("Ricerca"))->description() + QLatin1Char(')'),
                          ui::vbExclamation);
      tool(QStringLiteral("Persi"))->setChecked(false);
      return;
    }
    ElabNom();
    ElabOnOff(5, on);
    if (on) {
      step = QStringLiteral("Query definition ...");
      const QDate today = workingDate();
      QString condition = QStringLiteral(" WHERE ") + CndSQL;
      // When CAP is the grouping field, a contact without one has no group to stand under, so it
      // is left out.
      if (groupField() == QLatin1String("CAP"))
        condition += QStringLiteral(" AND CAP IS NOT NULL AND RTrim(CAP) <> ''");
      // Both ends of the range are included. From a 29 February, addYears(-2) gives 28 February,
      // the last valid day of that month.
      condition += QStringLiteral(
                       " AND NOMINATIVO IS NOT NULL AND RTrim(NOMINATIVO) <> ''"
                       " AND DATARICH IS NOT NULL AND RTrim(DATARICH) <> '' AND ") +
                   dateValue(QStringLiteral("DATARICH")) + QStringLiteral(" BETWEEN ") +
                   isoLiteral(today.addYears(-2)) + QStringLiteral(" AND ") + isoLiteral(today);
      step = QStringLiteral("Processing query ...");
      reopenContacts(QStringLiteral("SELECT ") + StrAdo0 + QStringLiteral(" FROM ") +
                     currentList() + condition + QStringLiteral(" ORDER BY ") + groupOrder());
    }
    step = QStringLiteral("TreeView definition ...");
    ElabTree(false, on);
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. LostNomin() - ") + step);
  }
}

// Runs one query per active category and lists its contacts under a heading, so a contact that
// meets two conditions appears twice. The two counters are declared outside the try because the
// error box reports how far the loop came.
void frmCCPlanning::ToDoList(bool on) {
  ui::Hourglass wait;
  QString step;
  int categories = 0;
  int contacts = 0;
  try {
    ElabNom();
    step = QStringLiteral("Enable/Disable controls ...");
    Label3->setVisible(on);
    Label3->setText(core::DizionMsgFrm(240327, QStringLiteral("tbForm")));
    TreeView1->clear();
    ElabOnOff(6, on);
    if (!on) {
      TToolbar_Second(false);
      return;
    }
    step = QStringLiteral("Open configuration file ...");
    const QString cs = DatF->ConnectionString();
    const db::RecordsetPtr conf =
        readPlanningConf(cs, QStringLiteral("TODOLST1, TODOLST2, TODOLST3, TODOLST4, TODOLST5,"
                                            " TODOLST6, TODOLST7, TODOLST8, TODOLST9"));
    const QDate today = workingDate();
    bool stopped = false;
    for (const TodoCategory& c : kTodoCategories) {
      if (stopped) break;
      if (planningConfValue(conf, QStringLiteral("TODOLST") + QString::number(c.number)).toInt() ==
          0)
        continue;
      step = QStringLiteral("Query definition ... (Loop)");
      const QString condition =
          c.number == kBirthdayTodoCategory
              ? QStringLiteral("BIRTHDAY IS NOT NULL AND RTrim(BIRTHDAY) <> ''")
              : QString::fromLatin1(c.condition);
      const db::RecordsetPtr rs =
          readPlanningRows(cs, QStringLiteral("SELECT * FROM ") + currentList() +
                                   QStringLiteral(" WHERE BLOCCATO = 0 AND ") + condition +
                                   QStringLiteral(" ORDER BY ") + groupOrder());
      // The heading is made with the first contact that passes, so a category without contacts
      // shows no heading and uses up no number in mainKey.
      QTreeWidgetItem* main = nullptr;
      QString key;
      QString last;
      for (; rs && !rs->eof(); rs->MoveNext()) {
        // The query only leaves out blank birthdays; the day itself is compared here, with the
        // working date as both ends.
        if (c.number == kBirthdayTodoCategory &&
            !planningBirthdayWithin(rs->field(QStringLiteral("BIRTHDAY")).Value(), today, today))
          continue;
        if (!main) {
          step = QStringLiteral("TreeView definition ... (Loop)");
          key = mainKey(categories);
          main = addNode(nullptr, key, core::DizionMsgFrm(c.heading, QStringLiteral("tbForm")), 3,
                         3, QStringLiteral("Y"));
        }
        const QString contactKey =
            key + rs->field(QStringLiteral("CODICE")).Value().toString().trimmed();
        // Compared with the previous row only, so repeated rows of a contact merge when the query
        // returns them side by side. The category's key in front keeps the same contact distinct
        // under two headings.
        if (contactKey == last) continue;
        addNode(main, contactKey, rs->field(QStringLiteral("NOMINATIVO")).Value().toString(), 1, 2);
        last = contactKey;
        // Tested after the node is added and before it is counted: the 101st contact finds the
        // counter at 100, is still shown, and ends the list. The flag carries the stop to the
        // outer loop.
        if (contacts > kListBound) {
          boundReached(categories, contacts);
          stopped = true;
          break;
        }
        ++contacts;
      }
      // A category cut short by the bound is counted too, since its heading is in the tree.
      if (main) ++categories;
    }
    if (TreeView1->topLevelItemCount() > 0) {
      step = QStringLiteral("Expand node ...");
      showFirstNode(true, false);
      step = QStringLiteral("Display 1^ company data ...");
      TreeView1_NodeClick(TreeView1->topLevelItem(0));
    }
    TToolbar_Second(TreeView1->topLevelItemCount() > 0);
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e),
                        QStringLiteral("Sect. ToDoList() - ") + step + kCrLf + kCrLf +
                            QLatin1Char('[') + counts(categories, contacts) + QLatin1Char(']'));
  }
  // Also reached after an error, when the counts so far replace the waiting text. Switching off
  // has normally returned before this point.
  if (on) Label3->setText(counts(categories, contacts));
}

// Shows the contacts due within the configured period by week, then by grouping field. The rows go
// into memory first, because the query returns them in grouping order while the tree needs the
// weeks on the outside.
void frmCCPlanning::Scheduled(bool on) {
  ui::Hourglass wait;
  QString step;
  int weeks = 0;
  int towns = 0;
  try {
    ElabNom();
    step = QStringLiteral("Enable/Disable controls ...");
    Label3->setVisible(on);
    Label3->setText(core::DizionMsgFrm(240327, QStringLiteral("tbForm")));
    TreeView1->clear();
    ElabOnOff(7, on);
    if (!on) {
      TToolbar_Second(false);
      return;
    }
    step = QStringLiteral("Open configuration file ...");
    const QString cs = DatF->ConnectionString();
    const db::RecordsetPtr conf = readPlanningConf(cs, QStringLiteral("PERIODO"));
    step = QStringLiteral("Query definition ...");
    const QDate today = workingDate();
    // With PERIODO 2 the window ends 14 days after the working date; as both ends count, it covers
    // 15 dates.
    const QDate last =
        today.addDays(planningPlannedDays(planningConfValue(conf, QStringLiteral("PERIODO"))));
    const db::RecordsetPtr rs = readPlanningRows(
        cs, QStringLiteral("SELECT * FROM ") + currentList() +
                QStringLiteral(" WHERE DATARICH IS NOT NULL AND RTrim(DATARICH) <> ''"
                               " AND ") +
                dateValue(QStringLiteral("DATARICH")) + QStringLiteral(" BETWEEN ") +
                isoLiteral(today) + QStringLiteral(" AND ") + isoLiteral(last) +
                QStringLiteral(" ORDER BY ") + groupOrder());
    step = QStringLiteral("Query processing ...");
    // The rows by week of the year (ISO weeks), each week in the grouping order.
    struct Row {
      QDate date;
      // Year of the ISO week, which can differ from the year of the date: a 31 December may belong
      // to week 1 of the next year.
      int year;
      int week;
      QString group;
      QString code;
      QString name;
    };
    std::vector<Row> rows;
    const QString field = groupField();
    for (; rs && !rs->eof(); rs->MoveNext()) {
      Row r;
      r.date = db::sql::zdate(rs->field(QStringLiteral("DATARICH")).Value().toString(),
                              listsMonthFirst());
      r.week = r.date.weekNumber(&r.year);
      r.group = rs->field(field).Value().toString().trimmed();
      r.code = rs->field(QStringLiteral("CODICE")).Value().toString().trimmed();
      r.name = rs->field(QStringLiteral("NOMINATIVO")).Value().toString();
      rows.push_back(r);
    }
    // The sort must be stable: it compares year and week alone, so the rows of a week keep the
    // query's order, on which the town loop relies to find equal groups together. With the year
    // first, week 1 of a new year follows the last week of the old one.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
      return a.year != b.year ? a.year < b.year : a.week < b.week;
    });
    const QLocale locale = listsLocale();
    size_t i = 0;
    bool stopped = false;
    while (i < rows.size() && !stopped) {
      step = QStringLiteral("Loop processing ... (") + QString::number(weeks) + QLatin1Char(')');
      // Tested before the heading is made, so the tree gets at most 100 weeks.
      if (weeks > kListBound) {
        boundReached(weeks, towns);
        break;
      }
      // The first row of the week names the heading, for example MAY (2); a week that spans two
      // months takes the month of that row.
      const Row& head = rows[i];
      const QString weekKey = mainKey(weeks);
      QTreeWidgetItem* week =
          addNode(nullptr, weekKey,
                  locale.monthName(head.date.month(), QLocale::LongFormat).toUpper() +
                      QStringLiteral(" (") + QString::number(listsWeekOfMonth(head.date)) +
                      QLatin1Char(')'),
                  4, 4, QStringLiteral("Y"));
      const int year = head.year;
      const int number = head.week;
      // Only the contact loop inside moves i. It takes at least one row on each pass, because
      // group was read from rows[i] itself, so the outer loops come to an end.
      while (i < rows.size() && rows[i].year == year && rows[i].week == number) {
        const QString group = rows[i].group;
        // A contact without a group value has no place in the tree: its name is shown and the list
        // ends, keeping what was built so far.
        if (group.isEmpty()) {
          ui::Dialogs::msgBox(core::DizionMsg(341) + kCrLf + kCrLf + QLatin1Char('[') +
                                  rows[i].name.trimmed() + QLatin1Char(']'),
                              ui::vbExclamation);
          stopped = true;
          break;
        }
        // The running number of towns is part of the key, so a town that returns in another week
        // gets a key of its own.
        const QString townKey = weekKey + group + QString::number(towns);
        QTreeWidgetItem* town = addNode(week, townKey, group, 1, 2, QStringLiteral("Y"));
        while (i < rows.size() && rows[i].year == year && rows[i].week == number &&
               rows[i].group == group) {
          addNode(town, townKey + weekKey + rows[i].code, rows[i].name, 1, 2);
          ++i;
        }
        // Tested once the town's contacts are in, so the 101st town is complete when the list
        // stops.
        if (towns > kListBound) {
          boundReached(weeks, towns);
          stopped = true;
          break;
        }
        ++towns;
      }
      ++weeks;
    }
    if (TreeView1->topLevelItemCount() > 0) {
      step = QStringLiteral("Expand node ...");
      showFirstNode(true, false);
      step = QStringLiteral("Display 1^ company data ...");
      TreeView1_NodeClick(TreeView1->topLevelItem(0));
    }
    TToolbar_Second(false);
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. Scheduled() - ") + step +
                                                      kCrLf + kCrLf + QLatin1Char('[') +
                                                      counts(weeks, towns) + QLatin1Char(']'));
  }
  if (on) Label3->setText(counts(weeks, towns));
}

// Builds two branches: the contacts due within the alarm period, and the to-do categories.
// PERIODO1 sets the end of both the due dates and the birthdays; the other categories do not
// depend on it.
void frmCCPlanning::Check1_Click() {
  const bool on = Check1->isChecked();
  ui::Hourglass wait;
  QString step;
  try {
    ElabNom();
    step = QStringLiteral("Enable/Disable controls ...");
    TreeView1->clear();
    ElabOnOff(8, on);
    if (!on) {
      TToolbar_Second(false);
      return;
    }
    step = QStringLiteral("Open configuration file ...");
    const QString cs = DatF->ConnectionString();
    const db::RecordsetPtr conf =
        readPlanningConf(cs, QStringLiteral("TODOLST1, TODOLST3, TODOLST4, TODOLST5,"
                                            " TODOLST6, TODOLST7, TODOLST8, PERIODO1"));
    step = QStringLiteral("Query definition ...(1)");
    const QDate today = workingDate();
    const QDate last =
        today.addDays(planningAlarmDays(planningConfValue(conf, QStringLiteral("PERIODO1"))));
    step = QStringLiteral("Query processing ...(1)");
    const QString date = dateValue(QStringLiteral("DATARICH"));
    // Sorted by date before the grouping order, so the nearest contacts come first; this branch
    // has no week or town level.
    db::RecordsetPtr rs = readPlanningRows(
        cs, QStringLiteral("SELECT * FROM ") + currentList() +
                QStringLiteral(" WHERE DATARICH IS NOT NULL AND RTrim(DATARICH) <> ''"
                               " AND ") +
                date + QStringLiteral(" BETWEEN ") + isoLiteral(today) + QStringLiteral(" AND ") +
                isoLiteral(last) + QStringLiteral(" ORDER BY ") + date + QStringLiteral(", ") +
                groupOrder());
    const QString planned = tool(QStringLiteral("Schedulato"))->description();
    const QString alarm = Check1->toolTip();
    const qsizetype open = alarm.indexOf(QLatin1Char('('));
    // ApriPlanning appends a period in brackets to both texts. The heading joins the name of one
    // with the brackets of the other: "Planned (14 days)" and "Alarms (3 days)" give "PLANNED (3
    // DAYS)".
    const QString heading =
        (planned.left(planned.indexOf(QLatin1Char('('))) + (open < 0 ? QString() : alarm.mid(open)))
            .toUpper();
    const QString first = mainKey(1);
    // Added even when no contact follows, so the click on the first top-level item at the end has
    // a node to work on.
    QTreeWidgetItem* scheduled = addNode(nullptr, first, heading, 5, 5, QStringLiteral("Y"));
    int rows = 0;
    for (; rs && !rs->eof(); rs->MoveNext()) {
      step = QStringLiteral("Loop processing ...(1)");
      // Tested before adding, so this branch holds at most 100 contacts.
      if (rows > kListBound) {
        boundReached(1, rows);
        break;
      }
      addNode(scheduled, first + rs->field(QStringLiteral("CODICE")).Value().toString().trimmed(),
              rs->field(QStringLiteral("NOMINATIVO")).Value().toString(), 5, 5);
      ++rows;
    }
    step = QStringLiteral("Query processing ...(2)");
    const QString second = mainKey(2);
    QTreeWidgetItem* todo =
        addNode(nullptr, second, QStringLiteral("TO DO LIST"), 5, 5, QStringLiteral("Y"));
    int counter = 0;
    for (const TodoCategory& c : kTodoCategories) {
      if (c.number == 2 || c.number == 9) continue;
      if (planningConfValue(conf, QStringLiteral("TODOLST") + QString::number(c.number)).toInt() ==
          0)
        continue;
      step = QStringLiteral("Query definition ... (Loop)(2)");
      const QString condition =
          c.number == kBirthdayTodoCategory
              ? QStringLiteral("BIRTHDAY IS NOT NULL AND RTrim(BIRTHDAY) <> ''")
              : QString::fromLatin1(c.condition);
      rs = readPlanningRows(cs, QStringLiteral("SELECT * FROM ") + currentList() +
                                    QStringLiteral(" WHERE BLOCCATO = 0 AND ") + condition +
                                    QStringLiteral(" ORDER BY ") + groupOrder());
      QTreeWidgetItem* category = nullptr;
      QString key;
      QString previous;
      for (; rs && !rs->eof(); rs->MoveNext()) {
        if (c.number == kBirthdayTodoCategory &&
            !planningBirthdayWithin(rs->field(QStringLiteral("BIRTHDAY")).Value(), today, last))
          continue;
        if (!category) {
          step = QStringLiteral("TreeView definition ... (Loop)(2)");
          key = second + QString::number(counter);
          category =
              addNode(todo, key, core::DizionMsgFrm(c.heading, QStringLiteral("tbForm")).toUpper(),
                      5, 5, QStringLiteral("Y"));
        }
        const QString contactKey =
            key + second + rs->field(QStringLiteral("CODICE")).Value().toString().trimmed();
        if (contactKey == previous) continue;
        addNode(category, contactKey, rs->field(QStringLiteral("NOMINATIVO")).Value().toString(), 5,
                5);
        previous = contactKey;
      }
      // Counts only categories that got a heading, so the number in their keys runs on without
      // gaps.
      if (category) ++counter;
    }
    step = QStringLiteral("Expand node ...");
    showFirstNode(false, false);
    step = QStringLiteral("Display 1^ company data ...");
    TreeView1_NodeClick(TreeView1->topLevelItem(0));
    TToolbar_Second(false);
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. Check1_Click() - ") + step);
  }
}

// Acts on DatF's current contact, and only while the Vincoli button is down. A contact with all
// five values blank brings up nothing.
void frmCCPlanning::ElabVincoli() {
  core::runProcedure(QStringLiteral("Sect. ElabVincoli()"), [&] {
    if (!contactTool(QStringLiteral("Vincoli"))->checked() || !hasContact()) return;
    const db::RecordsetPtr rs = DatF->recordset();
    bool any = false;
    // These columns must stay in StrAdo0, the select list of the contact queries; ApriPlanning's
    // fixed list ends with them. Once one value is filled in, the || skips reading the others.
    for (const char* f : {"OPERTIME", "CNSTGIORNESCL", "CNSTNOPRIMA", "CNSTNODOPO", "CNSTNOTE"})
      any = any || !blankValue(rs->field(QLatin1String(f)).Value());
    if (any) DocDatAreaInfo(2, rs, false);
  });
}

}  // namespace crm
