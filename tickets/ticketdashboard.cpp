// The register's dashboard and alarm pages: the distribution charts, the counters of open
// tickets, the overdue marks (FLAG) and the escalation of overdue tickets.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QValueAxis>

#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/procedure.h"
#include "core/values/format.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "tickets/frmTickets.h"

namespace tickets {

namespace db = platform::db;
namespace ui = platform::ui;
using core::session;

namespace {

// An open ticket is neither closed nor rejected. The text has no parentheses of its own, so an OR
// added after it must be put in parentheses, as the priority queries below do.
const QString kOpen = QStringLiteral("CHIUSO = 0 AND RIGETTATO = 0");
// Groups after the tenth are not drawn, but they still count in the total the percentages are
// taken from.
constexpr int kMaxBars = 10;

// The six digits alone are ambiguous: 030524 is 5 March or 3 May depending on this answer.
bool datesMonthFirst() { return ticketDateOrder() == QLatin1String("mdy"); }

// A bar of a chart: its label and value.
struct Bar {
  QString label;
  double value = 0;
};

// Draws `bars` as one series on the chart of `view` (no bars: an empty chart). The value axis
// runs from 0 to `maximum`, in `divisions` major divisions.
void drawBars(QChartView* view, const QList<Bar>& bars, const QString& title, double maximum,
              int divisions = 5) {
  // A new chart is built at each call and swapped in when complete. The bar set, series and axes
  // are handed over to it, so deleting a chart releases them too.
  auto* chart = new QChart;
  chart->setTitle(title);
  chart->legend()->hide();
  if (!bars.isEmpty()) {
    auto* set = new QBarSet(title);
    QStringList labels;
    for (const Bar& b : bars) {
      *set << b.value;
      labels << b.label;
    }
    auto* series = new QBarSeries;
    series->append(set);
    chart->addSeries(series);
    auto* x = new QBarCategoryAxis;
    x->append(labels);
    chart->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);
    auto* y = new QValueAxis;
    // A maximum of 0 would give an axis without height, so 1 takes its place.
    y->setRange(0, maximum > 0 ? maximum : 1);
    // The tick count includes both ends of the axis: 5 divisions need 6 ticks.
    y->setTickCount(divisions + 1);
    y->setMinorTickCount(1);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
  }
  // QChartView::setChart gives the previous chart back to the caller's care instead of deleting
  // it. It is therefore fetched first and deleted after the swap, when the view no longer uses it.
  QChart* old = view->chart();
  view->setChart(chart);
  delete old;
}

}  // namespace

// The first entry measures the delay from DATA; another entry, or none chosen, measures it from
// DATAULTAG. The result goes into SQL text, which is acceptable because it is one of two fixed
// names.
QString frmTickets::delayColumn(QComboBox* combo) const {
  return combo->currentIndex() == 0 ? QStringLiteral("DATA") : QStringLiteral("DATAULTAG");
}

// Opens a read-only snapshot for the counting queries of both pages; values go in as bound
// parameters.
db::RecordsetPtr frmTickets::grouped(const QString& sql, const QVariantList& params) {
  const db::RecordsetPtr rs = db::Recordset::create();
  rs->Open(sql, connectionString(), db::adOpenStatic, db::adLockReadOnly, params);
  return rs;
}

// Selects the candidates for the overdue check: open tickets whose date in the given column is
// filled and earlier than the working date, oldest first. Whether such a ticket is really late
// depends on its expected time and is decided in Dashboard_Elab_Delay, which also writes through
// this recordset, hence the updatable cursor.
db::RecordsetPtr frmTickets::overdueTickets(const QString& column) {
  // Every mark goes first; the computation sets those of the tickets late now.
  QString cs = connectionString();
  // The reset covers the whole table, closed tickets included. Both pages call this method, so the
  // marks left in FLAG belong to the page computed last and to the date column chosen there.
  core::EsegueExcRst(cs, QStringLiteral("UPDATE tbTickets SET FLAG = 0"));
  const QString date = ticketDateSql(column);
  const db::RecordsetPtr rs = db::Recordset::create();
  rs->Open(QStringLiteral("SELECT ") + column +
               QStringLiteral(", PREVISTO, PRIORITA, FLAG FROM tbTickets WHERE ") + kOpen +
               QStringLiteral(" AND ") + column + QStringLiteral(" IS NOT NULL AND RTRIM(") +
               column + QStringLiteral(") <> '' AND ") + date + QStringLiteral(" < ? ORDER BY ") +
               date,
           cs, db::adOpenKeyset, db::adLockOptimistic, {workingDateIso()});
  return rs;
}

// Walks the candidates, marks the late ones and, with escalate, raises their priority and expected
// time as well. The number found goes out through count; the return value is 0 unless an exception
// was reported.
int frmTickets::Dashboard_Elab_Delay(const db::RecordsetPtr& rs, const QString& column, int& count,
                                     bool escalate) {
  count = 0;
  try {
    {
      // The hourglass lives inside the try, so it is gone before the catch shows its message.
      const ui::Hourglass hourglass;
      // Lateness is measured against the login date, not against the computer's clock.
      const QDate today = db::sql::zdate(session().DataLogin, datesMonthFirst());
      // The two replacement texts are the same for all tickets, so they are looked up once, before
      // the loop, and not at all without escalation.
      const QString urgent = escalate ? listText(kPriorities, 1) : QString();
      const QString late = escalate ? listText(kExpected, -1) : QString();
      for (rs->MoveFirst(); !rs->eof(); rs->MoveNext()) {
        const LegendEntry* e = TicketLegend::find(
            legend.expected, rs->field(QStringLiteral("PREVISTO")).Value().toString());
        // Without a legend entry the expected time has no number of days, so the ticket can be
        // neither marked nor escalated.
        if (!e) continue;
        const QDate from = db::sql::zdate(rs->field(column).Value().toString(), datesMonthFirst());
        if (!isOverdue(e->days.toDouble(), from, today)) continue;
        // A refused write ends the walk. The count goes up after the last write of a ticket, so
        // one that got its mark but not its new priority is not counted.
        if (core::AggRecAdo(10, rs, QStringLiteral("FLAG"), 1) != 0) break;
        if (escalate && (core::AggRecAdo(10, rs, QStringLiteral("PRIORITA"), urgent) != 0 ||
                         core::AggRecAdo(10, rs, QStringLiteral("PREVISTO"), late) != 0))
          break;
        ++count;
      }
      return 0;
    }
  } catch (const std::exception& e) {
    return core::MsgErroreSect(core::ErrObject::from(e),
                               QStringLiteral("Sect. Dashboard_Elab_Delay()(") +
                                   QString::number(count) + QStringLiteral(")"));
  }
}

// Recomputes the dashboard section by section. The variable step names the section in progress and
// ends up in the error message. Widgets are first put into their "nothing found" state and
// switched on again where a count is above zero, so an error half way leaves the remaining ones
// off.
void frmTickets::Dashboard_Elab() {
  QString step;
  try {
    {
      const ui::Hourglass hourglass;
      // Check5 brings closed and rejected tickets into the two percentage charts; the counters
      // further down keep their own conditions whatever it says.
      const QString filter = Check5->isChecked()
                                 ? QString()
                                 : QStringLiteral(" WHERE (") + kOpen + QStringLiteral(")");
      for (QCheckBox* b : {Check6, Check7, Check8}) b->setEnabled(false);
      for (int i = 1; i <= 3; ++i) CmdFlag[i]->setVisible(false);

      // The percentage charts: the number of groups is the grouped query's own row count.
      const auto percentages = [&](QChartView* view, const QString& group, const QString& title,
                                   int labelLength) {
        // The window function repeats the sum over all groups on each row, so one query gives both
        // part and total. Groups of 3 and 1 tickets both carry VAL2 = 4 and become bars of 75 and
        // 25.
        const db::RecordsetPtr rs = grouped(
            QStringLiteral("SELECT ") + group +
            QStringLiteral(", COUNT(*) AS VAL1, SUM(COUNT(*)) OVER() AS VAL2 FROM tbTickets") +
            filter + QStringLiteral(" GROUP BY ") + group + QStringLiteral(" ORDER BY ") + group);
        QList<Bar> bars;
        for (; !rs->eof() && bars.size() < kMaxBars; rs->MoveNext()) {
          // A null or blank group value ends up as an empty name and is shown as "No data".
          QString name = rs->field(0).Value().toString().trimmed();
          if (labelLength > 0) name = name.left(labelLength);
          const double total = rs->field(2).Value().toDouble();
          bars << Bar{name.isEmpty() ? QStringLiteral("No data") : name,
                      total > 0 ? rs->field(1).Value().toDouble() * 100 / total : 0};
        }
        drawBars(view, bars, title, 100);
      };
      step = QStringLiteral("MSChart1 processing ...");
      percentages(MSChart1, QStringLiteral("SOURCE"), QString(), 0);
      step = QStringLiteral("MSChart2 processing ...");
      // Option1 is the fallback, so there is a grouping column even when no button is checked.
      const QRadioButton* chosen = Option3->isChecked()   ? Option3
                                   : Option2->isChecked() ? Option2
                                                          : Option1;
      percentages(MSChart2,
                  chosen == Option3   ? QStringLiteral("CATEG2")
                  : chosen == Option2 ? QStringLiteral("CATEG1")
                                      : QStringLiteral("TIPOLOG"),
                  chosen->text(), 10);

      step = QStringLiteral("CheckPrv(XX) processing ...");
      // The boxes are cleared first because the query returns no row for an expected time that has
      // no open tickets left.
      for (QCheckBox* b : CheckPrv) {
        b->setText(QStringLiteral(" "));
        b->setToolTip(QString());
        b->setEnabled(false);
      }
      {
        const db::RecordsetPtr rs =
            grouped(QStringLiteral("SELECT PREVISTO, COUNT(*) AS VAL1 FROM tbTickets WHERE ") +
                    kOpen + QStringLiteral(" GROUP BY PREVISTO"));
        for (; !rs->eof(); rs->MoveNext()) {
          const QString text = rs->field(0).Value().toString();
          if (text.trimmed().isEmpty()) continue;
          // Box w stands for legend entry w, so the order of the legend decides which box shows a
          // count. The first six entries have a box, and the text must match exactly. The type is
          // given to std::min because 6 and size() have different types.
          for (int w = 0; w < std::min<qsizetype>(6, legend.expected.size()); ++w) {
            if (legend.expected[w].text != text) continue;
            CheckPrv[w]->setText(rs->field(1).Value().toString());
            CheckPrv[w]->setToolTip(text);
            CheckPrv[w]->setEnabled(true);
            break;
          }
        }
      }

      // A counter whose count dropped to nothing shows 0.
      for (int i = 2; i <= 8; ++i) LabelVal[i]->setText(QStringLiteral("0"));
      step = QStringLiteral("QUEUES processing (Various) ...");
      {
        const db::RecordsetPtr all =
            grouped(QStringLiteral("SELECT COUNT(*) AS VAL1 FROM tbTickets"));
        // This is the count of all tickets, closed and rejected ones included, unlike the counters
        // that follow.
        LabelVal[1]->setText(all->eof() ? QStringLiteral("0") : all->field(0).Value().toString());
        const db::RecordsetPtr rs =
            grouped(QStringLiteral("SELECT STATO, COUNT(*) AS VAL1 FROM tbTickets WHERE ") + kOpen +
                    QStringLiteral(" GROUP BY STATO"));
        QStringList states;
        // State k belongs to label 2 + k, so states 0 to 3 fill labels 2 to 5. A state text
        // outside these four is not shown here.
        for (int k = 0; k <= 3; ++k) states << listText(kStates, k);
        for (; !rs->eof(); rs->MoveNext()) {
          const int k = int(states.indexOf(rs->field(0).Value().toString()));
          if (k >= 0) LabelVal[2 + k]->setText(rs->field(1).Value().toString());
        }
      }
      step = QStringLiteral("QUEUES processing (Priority) ...");
      {
        const db::RecordsetPtr rs = grouped(
            QStringLiteral("SELECT PRIORITA, COUNT(*) AS VAL1 FROM tbTickets WHERE ") + kOpen +
                QStringLiteral(" AND (PRIORITA = ? OR PRIORITA = ?) GROUP BY PRIORITA"),
            {listText(kPriorities, 1), listText(kPriorities, 4)});
        // Two priorities share one counter: 4 tickets of one and 3 of the other show 7.
        long sum = 0;
        for (; !rs->eof(); rs->MoveNext()) sum += rs->field(1).Value().toLongLong();
        if (sum > 0) {
          LabelVal[6]->setText(QString::number(sum));
          Check6->setEnabled(true);
          CmdFlag[1]->setVisible(true);
        }
      }
      step = QStringLiteral("QUEUES processing (Not Answered) ...");
      {
        const db::RecordsetPtr rs =
            grouped(QStringLiteral("SELECT COUNT(*) AS VAL1 FROM tbTickets WHERE ") + kOpen +
                    QStringLiteral(" AND (DATA1RISP IS NULL OR RTRIM(DATA1RISP) = '')"));
        const long n = rs->eof() ? 0 : rs->field(0).Value().toLongLong();
        if (n > 0) {
          LabelVal[7]->setText(QString::number(n));
          Check7->setEnabled(true);
          CmdFlag[2]->setVisible(true);
        }
      }
      step = QStringLiteral("QUEUES processing (With Delay) ...");
      {
        const QString column = delayColumn(Combo4);
        int n = 0;
        // This count also rewrites the FLAG marks in the table. With False as last argument the
        // priorities and expected times stay untouched.
        Dashboard_Elab_Delay(overdueTickets(column), column, n, false);
        if (n > 0) {
          LabelVal[8]->setText(QString::number(n));
          Check8->setEnabled(true);
          CmdFlag[3]->setVisible(true);
        }
      }
      step = QStringLiteral("Totals processing ...");
      {
        // SUM over no rows, or over nothing but nulls, gives a null. The loop skips it, and the
        // field keeps the zero written here.
        for (int i = 1; i <= 3; ++i) TTot[i]->setText(QStringLiteral("0,00"));
        const db::RecordsetPtr rs = grouped(
            QStringLiteral("SELECT SUM(TOTAL_CH) AS VAL1, SUM(TOTAL_AT) AS VAL2, SUM(TOTAL_JO) AS "
                           "VAL3 FROM tbTickets WHERE ") +
            kOpen);
        double total = 0;
        for (int i = 1; i <= 3 && !rs->eof(); ++i) {
          const QVariant v = rs->field(i - 1).Value();
          if (v.isNull()) continue;
          TTot[i]->setText(core::Format(v.toDouble(), QStringLiteral("#,###.#0")));
          total += v.toDouble();
        }
        TTot[4]->setText(core::Format(total, QStringLiteral("#,###.#0")));
      }
      step = QStringLiteral("End Process ...");
    }
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e),
                        QStringLiteral("Sect. Dashboard_Elab() - ") + step);
  }
}

// Recomputes the alarm page in three steps: the chart by expected time, the overdue tickets, the
// counts by priority. The order matters when Check9 is on, because the second step then changes
// tickets: the chart shows them as they were before it, the priority counts as they are after it.
void frmTickets::Allarmi_Elab() {
  QString step;
  try {
    {
      const ui::Hourglass hourglass;
      step = QStringLiteral("MSChart3 processing(1) ...");
      // The argument is the number of days of the legend entry. With no option checked nothing
      // passes and the chart stays empty.
      const auto inPeriod = [&](double d) {
        if (Option4->isChecked()) return d <= 0;
        if (Option5->isChecked()) return d == 1;
        if (Option6->isChecked()) return d >= 2 && d <= 5;
        if (Option7->isChecked()) return d == 7;
        return false;
      };
      QList<Bar> bars;
      double total = 0;
      {
        const db::RecordsetPtr rs = grouped(
            QStringLiteral("SELECT PREVISTO, COUNT(*) AS VAL1 FROM tbTickets WHERE ") + kOpen +
            QStringLiteral(" AND PREVISTO IS NOT NULL AND RTRIM(PREVISTO) <> '' GROUP BY PREVISTO "
                           "ORDER BY PREVISTO"));
        for (; !rs->eof(); rs->MoveNext()) {
          const QString text = rs->field(0).Value().toString();
          const LegendEntry* e = TicketLegend::find(legend.expected, text);
          // Days that do not read as a number convert to 0 and so fall under Option4.
          if (!e || !inPeriod(e->days.toDouble())) continue;
          const double n = rs->field(1).Value().toDouble();
          bars << Bar{text, n};
          total += n;
        }
      }
      step = QStringLiteral("MSChart3 processing(2) ...");
      // The axis ends at the sum of the bars drawn, so a bar's height shows its share of the
      // period: with counts of 6 and 2 it runs to 8, in 4 divisions of 2.
      drawBars(MSChart3, bars, QString(), total, 4);

      step = QStringLiteral("Expired processing ...");
      {
        const QString column = delayColumn(Combo5);
        int n = 0;
        // With Check9 on, a plain refresh of this page also escalates: the late tickets get their
        // new priority and expected time in the table.
        Dashboard_Elab_Delay(overdueTickets(column), column, n, Check9->isChecked());
        Label6->setText(QString::number(n));
        Label6->setEnabled(n > 0);
        Label7->setEnabled(n > 0);
        CmdFlag[4]->setVisible(n > 0);
      }
      step = QStringLiteral("Priority processing ...");
      {
        // These arrays, the texts below and the buttons from CmdFlag[5] are matched by position,
        // so a change of order must be made in all of them. Index 1, for example, joins priority 4
        // with Check13, Label9 and CmdFlag[6].
        QCheckBox* boxes[] = {Check11, Check13, Check15};
        QLabel* counts[] = {Label8, Label9, Label10};
        for (int i = 0; i < 3; ++i) {
          boxes[i]->setEnabled(false);
          counts[i]->setText(QStringLiteral("0"));
          CmdFlag[5 + i]->setVisible(false);
        }
        const QStringList texts = {listText(kPriorities, 1), listText(kPriorities, 4),
                                   listText(kPriorities, 3)};
        const db::RecordsetPtr rs = grouped(
            QStringLiteral("SELECT PRIORITA, COUNT(*) AS VAL1 FROM tbTickets WHERE ") + kOpen +
                QStringLiteral(" AND (PRIORITA = ? OR PRIORITA = ? OR PRIORITA = ?) GROUP BY "
                               "PRIORITA"),
            {texts[0], texts[1], texts[2]});
        for (; !rs->eof(); rs->MoveNext()) {
          // The comparison here is exact, while the database may match text more loosely; a row
          // that differs from all three texts is passed over.
          const int i = int(texts.indexOf(rs->field(0).Value().toString()));
          if (i < 0) continue;
          boxes[i]->setEnabled(true);
          counts[i]->setText(rs->field(1).Value().toString());
          CmdFlag[5 + i]->setVisible(true);
        }
      }
      step = QStringLiteral("End Process ...");
    }
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. Allarmi_Elab() - ") + step);
  }
}

void frmTickets::Check9_Click() {
  core::runProcedure(QStringLiteral("Sect. Check9_Click()"), [&] {
    // The two questions are asked when the box is turned on while tab 2 is showing. Turning it
    // off, or changing it from elsewhere, asks nothing.
    if (Check9->isChecked() && SSTab1->Tab() == 2) {
      const QString question =
          core::DizionMsg(126) + QStringLiteral("\n\n[") + Check9->toolTip() + QStringLiteral("]");
      if (ui::Dialogs::msgBox(question, ui::vbYesNo + ui::vbQuestion) != ui::vbYes ||
          ui::Dialogs::msgBox(core::DizionMsg(3), ui::vbYesNo + ui::vbQuestion) != ui::vbYes)
        Check9->setChecked(false);
    }
    // The state is read again because a refusal above has just cleared the box; the controls must
    // follow the final state.
    const bool on = Check9->isChecked();
    setAggiorna(on);
    Command5->setEnabled(on);
    Label7->setEnabled(on);
    Label6->setEnabled(on);
  });
}

// Runs the escalation at once, with the date column of Combo5, after the same two confirmations
// that Check9_Click asks for.
void frmTickets::Command5_Click() {
  core::runProcedure(QStringLiteral("Sect. Command5_Click()"), [&] {
    const QString question =
        core::DizionMsg(126) + QStringLiteral("\n\n[") + Check9->toolTip() + QStringLiteral("]");
    if (ui::Dialogs::msgBox(question, ui::vbYesNo + ui::vbQuestion) != ui::vbYes) return;
    if (ui::Dialogs::msgBox(core::DizionMsg(3), ui::vbYesNo + ui::vbQuestion) != ui::vbYes) return;
    {
      // The inner block ends the hourglass before the closing message appears.
      const ui::Hourglass hourglass;
      const QString column = delayColumn(Combo5);
      int n = 0;
      Dashboard_Elab_Delay(overdueTickets(column), column, n, true);
    }
    ui::Dialogs::msgBox(core::DizionMsg(43), ui::vbInformation);
    // The button goes off after a run and comes back when Check9_Click finds the box checked, so a
    // second click does not repeat the escalation.
    Command5->setEnabled(false);
  });
}

}  // namespace tickets
