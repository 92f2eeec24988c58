// The ticket register's dashboard and alarm pages on real tickets of either backend: the
// overdue marks by expected time and date (opening or last update), the escalation of overdue
// tickets, the counters and chart percentages against counts of the test's own, the period
// chart's fixed value axis, and at most ten bars.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QValueAxis>

#include "tests/tickets/register_fixture.h"

namespace {

namespace ui = platform::ui;
using ticketstest::RegisterTest;

// The bars of a chart: label and value.
QList<std::pair<QString, double>> bars(QChartView* view) {
  // The list stays empty when the view has no chart, no series, a first series of another kind or
  // no bar set, so an emptied chart compares as an empty list instead of crashing the test.
  QList<std::pair<QString, double>> out;
  QChart* chart = view->chart();
  if (!chart || chart->series().isEmpty()) return out;
  auto* series = qobject_cast<QBarSeries*>(chart->series().first());
  if (!series || series->barSets().isEmpty()) return out;
  const QBarSet* set = series->barSets().first();
  QStringList labels;
  for (QAbstractAxis* a : chart->axes(Qt::Horizontal))
    if (auto* c = qobject_cast<QBarCategoryAxis*>(a)) labels = c->categories();
  // The values decide the number of bars. QStringList::value gives an empty label past the last
  // category, so an axis with fewer categories than values is not read out of range.
  for (int i = 0; i < set->count(); ++i) out << std::make_pair(labels.value(i), set->at(i));
  return out;
}

// Takes the first vertical axis that is a QValueAxis, else nullptr. Unlike bars() it does not
// check the chart, so the view must have one.
QValueAxis* valueAxis(QChartView* view) {
  for (QAbstractAxis* a : view->chart()->axes(Qt::Vertical))
    if (auto* v = qobject_cast<QValueAxis*>(a)) return v;
  return nullptr;
}

class DashboardTest : public RegisterTest {
 protected:
  void SetUp() override {
    RegisterTest::SetUp();
    // A skip or a fatal failure in the base SetUp returns only from that function, so this one
    // must stop by itself before it uses the connection.
    if (IsSkipped() || HasFatalFailure()) return;
    for (int code = 0; code <= 4; ++code) colour(440, code, 0, 0);
  }
  // The tickets marked overdue, by REQNUM.
  QSet<QString> flagged() {
    // Read from the table and not from the window; a set, so the order of the rows plays no part.
    QSet<QString> out;
    QSqlQuery q = contratti->exec("SELECT REQNUM FROM tbTickets WHERE FLAG = 1");
    while (q.next()) out << q.value(0).toString();
    return out;
  }
  // Tickets placed around the limits. Dates are two digits each of day, month and year, and the
  // expected marks fit 15 March 2026 as the current day: SUBITO is late after more than 0 days, UN
  // GIORNO after more than 1, SETTIMANA after more than 7.
  void overdueFixture() {
    struct Row {
      const char* req;
      const char* previsto;
      const char* data;
      const char* ultag;
      int chiuso;
    };
    const Row rows[] = {
        {"A", "SUBITO", "150326", "140326", 0},       {"B", "SUBITO", "150326", "150326", 0},
        {"C", "UN GIORNO", "150326", "140326", 0},    {"D", "UN GIORNO", "150326", "130326", 0},
        {"E", "SETTIMANA", "150326", "080326", 0},    {"F", "SETTIMANA", "150326", "070326", 0},
        {"G", "MEZZO GIORNO", "150326", "010126", 0}, {"H", "SUBITO", "010326", "", 0},
        {"I", "SUBITO", "010326", "010326", 1},       {"J", "ALTRO", "010126", "010126", 0},
        {"K", "SUBITO", "150326", "160326", 0},       {"L", "UN GIORNO", "010326", "150326", 0},
    };
    // B alone starts with FLAG 1 although it is not late, so a computation that sets marks without
    // clearing the old ones fails.
    for (const Row& r : rows)
      ticket({{"REQNUM", r.req},
              {"PREVISTO", r.previsto},
              {"DATA", r.data},
              {"DATAULTAG", r.ultag},
              {"CHIUSO", r.chiuso},
              {"PRIORITA", "NORMALE"},
              {"FLAG", QString(r.req) == "B" ? 1 : 0}});
  }
};

TEST_P(DashboardTest, OverdueTicketsAreMarkedByExpectedTimeAndDate) {
  overdueFixture();
  open();
  // The last update decides (the combo's second entry, as the window opens).
  window->VisDashboard();
  // A is 1 day old with 0 allowed, D 2 days with 1 allowed, F 8 days with 7 allowed. B has lost
  // the mark it started with.
  EXPECT_EQ(flagged(), QSet<QString>({"A", "D", "F"}));
  EXPECT_EQ(window->LabelVal[8]->text(), "3");
  EXPECT_TRUE(window->Check8->isEnabled());
  // The opening date decides.
  window->Combo4->setCurrentIndex(0);
  window->Dashboard_Elab();
  // H and L were opened 14 days before, past their limits of 0 and 1. A, D and F were opened on
  // the current day and must lose the marks of the previous computation.
  EXPECT_EQ(flagged(), QSet<QString>({"H", "L"}));
  EXPECT_EQ(window->LabelVal[8]->text(), "2");
  // The alarm page measures by its own combo.
  window->VisAllarmi();
  EXPECT_EQ(flagged(), QSet<QString>({"A", "D", "F"}));
  EXPECT_EQ(window->Label6->text(), "3");
  // Marking alone must leave the priorities as they were; changing them is the escalation's part,
  // which has to be switched on first.
  EXPECT_EQ(value("SELECT COUNT(*) FROM tbTickets WHERE PRIORITA <> 'NORMALE'").toInt(), 0);
  EXPECT_TRUE(boxes().empty()) << boxTexts().join(" | ").toStdString();
}

TEST_P(DashboardTest, EscalationGivesOverdueTicketsTheUrgentPriorityAndTheLateExpectedTime) {
  overdueFixture();
  open();
  window->VisAllarmi();
  // "Aggiorna Tickets ..." asked twice; then every computation escalates.
  window->Check9->click();
  // No answer is queued, and with both questions asked the escalation still goes ahead.
  EXPECT_EQ(boxes().size(), 2u);
  EXPECT_TRUE(window->Command5->isEnabled());
  EXPECT_TRUE(tool("Aggiorna")->checked());
  tool("Aggiorna")->click();
  // The same row must have both new values, and the sorting makes the list comparable. The three
  // tickets are those late by their last update.
  QSqlQuery q = contratti->exec(
      "SELECT REQNUM FROM tbTickets WHERE PRIORITA = 'URGENTE' AND PREVISTO = 'SCADUTO' "
      "ORDER BY REQNUM");
  QStringList escalated;
  while (q.next()) escalated << q.value(0).toString();
  EXPECT_EQ(escalated, QStringList({"A", "D", "F"}));
  // A No to either question unticks the box.
  platform::ui::Dialogs::clearShown();
  // setChecked emits no clicked signal, so the handler is called by hand to take in the cleared
  // box before the next click ticks it again.
  window->Check9->setChecked(false);
  window->Check9_Click();
  // Answers are used in the order queued: the Yes leads on to the second question, whose No must
  // take back the tick and leave Command5 disabled.
  platform::ui::Dialogs::queueAnswer(ui::vbYes);
  platform::ui::Dialogs::queueAnswer(ui::vbNo);
  window->Check9->click();
  EXPECT_FALSE(window->Check9->isChecked());
  EXPECT_FALSE(window->Command5->isEnabled());
}

TEST_P(DashboardTest, RunEscalatesNowAfterTwoQuestions) {
  overdueFixture();
  // With its last update moved to 1 March, L is late by that date too and joins A, D and F, which
  // gives the 4 expected below.
  contratti->Execute("UPDATE tbTickets SET DATAULTAG = '010326' WHERE REQNUM = 'L'");
  open();
  window->VisAllarmi();
  // Check9 is not ticked in this test, so the button is enabled by hand.
  window->Command5->setEnabled(true);
  // One No is enough to stop the run, and no ticket may have changed by then.
  platform::ui::Dialogs::queueAnswer(ui::vbNo);
  window->Command5_Click();
  EXPECT_EQ(value("SELECT COUNT(*) FROM tbTickets WHERE PREVISTO = 'SCADUTO'").toInt(), 0);
  platform::ui::Dialogs::clearShown();
  window->Command5_Click();
  EXPECT_EQ(boxTexts().last(), "Dati salvati.");
  EXPECT_EQ(value("SELECT COUNT(*) FROM tbTickets WHERE PREVISTO = 'SCADUTO' AND PRIORITA = "
                  "'URGENTE'")
                .toInt(),
            4);
  // The button is disabled again after a completed run.
  EXPECT_FALSE(window->Command5->isEnabled());
}

TEST_P(DashboardTest, CountersAndPercentagesEqualAnIndependentCount) {
  struct Row {
    const char* stato;
    const char* priorita;
    const char* source;
    const char* categ;
    const char* risp;
    int chiuso, rigettato;
    double ch, at, jo;
  };
  // The first five tickets are open, the sixth is closed and the seventh rejected. The last two
  // carry amounts of 500, which would stand out in the sums if they were counted.
  const Row rows[] = {
      {"APERTO", "URGENTE", "MAIL", "RETE", "", 0, 0, 10, 0, 0},
      {"APERTO", "ALTA", "MAIL", "RETE", "010326", 0, 0, 0, 20.5, 0},
      {"IN CORSO", "MEDIA", "WEB", "STAMPA", "010326", 0, 0, 0, 0, 1000},
      {"SOSPESO", "NORMALE", "", "", "", 0, 0, 0, 0, 0},
      {"CRITICO", "URGENTE", "WEB", "RETE", "010326", 0, 0, 1.25, 0, 0},
      {"APERTO", "URGENTE", "MAIL", "RETE", "", 1, 0, 500, 0, 0},
      {"CRITICO", "ALTA", "FAX", "STAMPA", "", 0, 1, 0, 500, 0},
  };
  for (const Row& r : rows)
    ticket({{"STATO", r.stato},
            {"PRIORITA", r.priorita},
            {"SOURCE", r.source},
            {"TIPOLOG", r.categ},
            {"DATA1RISP", r.risp},
            {"CHIUSO", r.chiuso},
            {"RIGETTATO", r.rigettato},
            {"TOTAL_CH", r.ch},
            {"TOTAL_AT", r.at},
            {"TOTAL_JO", r.jo},
            {"REQNUM", "X"}});
  open();
  window->VisDashboard();
  // Gives the count as text, so that it compares directly with a label.
  const auto count = [&](const QString& where) {
    return value("SELECT COUNT(*) FROM tbTickets WHERE " + where).toString();
  };
  const QString open = "CHIUSO = 0 AND RIGETTATO = 0";
  // The first counter takes in closed and rejected tickets as well, here 7; those after it count
  // among the 5 open ones.
  EXPECT_EQ(window->LabelVal[1]->text(), count("1 = 1"));
  EXPECT_EQ(window->LabelVal[2]->text(), count(open + " AND STATO = 'APERTO'"));
  EXPECT_EQ(window->LabelVal[3]->text(), count(open + " AND STATO = 'IN CORSO'"));
  EXPECT_EQ(window->LabelVal[4]->text(), count(open + " AND STATO = 'SOSPESO'"));
  EXPECT_EQ(window->LabelVal[5]->text(), count(open + " AND STATO = 'CRITICO'"));
  EXPECT_EQ(window->LabelVal[6]->text(), count(open + " AND PRIORITA IN ('URGENTE', 'ALTA')"));
  EXPECT_EQ(window->LabelVal[7]->text(),
            count(open + " AND (DATA1RISP IS NULL OR DATA1RISP = '')"));
  // Open tickets only: 10 + 1.25 = 11.25 for the calls' column, and 11.25 + 20.5 + 1000 = 1031.75
  // for the grand total. The labels use a decimal comma and a point for thousands.
  EXPECT_EQ(window->TTot[1]->text(), "11,25");
  EXPECT_EQ(window->TTot[2]->text(), "20,50");
  EXPECT_EQ(window->TTot[3]->text(), "1.000,00");
  EXPECT_EQ(window->TTot[4]->text(), "1.031,75");
  // The sources of the open tickets as percentages.
  const auto sources = bars(window->MSChart1);
  QSqlQuery q = contratti->exec("SELECT SOURCE, COUNT(*) FROM tbTickets WHERE " + open +
                                " GROUP BY SOURCE ORDER BY SOURCE");
  // A double, so that the shares are not cut to whole numbers: MAIL and WEB have 2 of 5 tickets
  // each, 40 percent, and the ticket without a source 20.
  const double total = count(open).toDouble();
  QList<std::pair<QString, double>> expected;
  while (q.next()) {
    const QString name = q.value(0).toString();
    expected << std::make_pair(name.isEmpty() ? QString("No data") : name,
                               q.value(1).toDouble() * 100 / total);
  }
  // Fatal on a difference, because the loop indexes both lists by the same position.
  ASSERT_EQ(sources.size(), expected.size());
  for (qsizetype i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(sources[i].first, expected[i].first);
    EXPECT_DOUBLE_EQ(sources[i].second, expected[i].second);
  }
  // Closed and rejected tickets counted too.
  window->Check5->setChecked(true);
  window->Dashboard_Elab();
  double sum = 0;
  for (const auto& b : bars(window->MSChart2)) sum += b.second;
  // Shares of 7 tickets, such as 4 / 7 for RETE, have no exact binary value, so their sum is
  // compared with a tolerance.
  EXPECT_NEAR(sum, 100, 1e-9);
  EXPECT_EQ(bars(window->MSChart2).size(), 3);  // RETE, STAMPA and "No data"
  // A counter whose count drops to nothing shows 0.
  contratti->Execute("UPDATE tbTickets SET CHIUSO = 1 WHERE STATO = 'CRITICO'");
  window->Dashboard_Elab();
  // Check5 is still ticked and two CRITICO tickets exist, both closed, so the 0 also shows that
  // this counter ignores the box.
  EXPECT_EQ(window->LabelVal[5]->text(), "0");
}

TEST_P(DashboardTest, TwelveCategoriesDrawTenBars) {
  // The names run from CATEGORIA00 to CATEGORIA11, and each has one ticket.
  for (int i = 0; i < 12; ++i)
    ticket({{"CATEG1", QString("CATEGORIA%1").arg(i, 2, 10, QChar('0'))}, {"REQNUM", "X"}});
  open();
  // Chosen before the page is shown, so that its first computation already groups by category.
  window->Option2->setChecked(true);
  window->VisDashboard();
  const auto drawn = bars(window->MSChart2);
  ASSERT_EQ(drawn.size(), 10);
  // Labels are cut to ten characters, so CATEGORIA00 reads CATEGORIA0. The grouping still uses the
  // full names, or there would be only two bars.
  EXPECT_EQ(drawn.first().first, "CATEGORIA0");
  EXPECT_EQ(window->MSChart2->chart()->title(), "Categoria");
  // No tickets: the charts are emptied, the sums show 0,00.
  contratti->Execute("DELETE FROM tbTickets");
  window->Dashboard_Elab();
  EXPECT_TRUE(bars(window->MSChart1).isEmpty());
  EXPECT_TRUE(bars(window->MSChart2).isEmpty());
  EXPECT_EQ(window->TTot[1]->text(), "0,00");
}

TEST_P(DashboardTest, PeriodChartAndPriorityCountersOfTheAlarmPage) {
  struct Row {
    const char* previsto;
    const char* priorita;
    int chiuso;
  };
  // The second SETTIMANA ticket is closed and must appear neither in the chart nor among the
  // urgent ones. The BASSA ticket belongs to none of the periods or priorities checked below.
  const Row rows[] = {{"SUBITO", "URGENTE", 0},    {"SUBITO", "ALTA", 0},
                      {"UN GIORNO", "MEDIA", 0},   {"TRE GIORNI", "URGENTE", 0},
                      {"SETTIMANA", "URGENTE", 0}, {"SETTIMANA", "URGENTE", 1},
                      {"MEZZO GIORNO", "BASSA", 0}};
  for (const Row& r : rows)
    ticket({{"PREVISTO", r.previsto},
            {"PRIORITA", r.priorita},
            {"CHIUSO", r.chiuso},
            {"REQNUM", "X"}});
  open();
  window->VisAllarmi();
  using Bars = QList<std::pair<QString, double>>;
  EXPECT_EQ(bars(window->MSChart3), Bars({{"SUBITO", 2}}));
  ASSERT_NE(valueAxis(window->MSChart3), nullptr);
  EXPECT_EQ(valueAxis(window->MSChart3)->min(), 0);
  EXPECT_EQ(valueAxis(window->MSChart3)->max(), 2);
  // Five ticks from 0 to 2 put one at every 0.5.
  EXPECT_EQ(valueAxis(window->MSChart3)->tickCount(), 5);
  const std::pair<QRadioButton*, Bars> periods[] = {{window->Option5, {{"UN GIORNO", 1}}},
                                                    {window->Option6, {{"TRE GIORNI", 1}}},
                                                    {window->Option7, {{"SETTIMANA", 1}}}};
  for (const auto& [option, expected] : periods) {
    // A click and not setChecked, so that the button's clicked handler runs and redraws the chart.
    option->click();
    EXPECT_EQ(bars(window->MSChart3), expected) << option->text().toStdString();
  }
  // Open tickets by priority: three URGENTE, one ALTA, one MEDIA.
  EXPECT_EQ(window->Label8->text(), "3");
  EXPECT_EQ(window->Label9->text(), "1");
  EXPECT_EQ(window->Label10->text(), "1");
  EXPECT_TRUE(window->Check11->isEnabled());
}

TEST_P(DashboardTest, SummaryPagesNeedTheManagersRight) {
  // The right is withdrawn before the window opens. Each tool must then answer with its own
  // message and leave the first tab in front.
  core::session().UtC12 = false;
  open();
  window->ActiveBar31->tool("zVerticale/Gestione", "Dashboard")->click();
  window->ActiveBar31->tool("zVerticale/Gestione", "Allarms")->click();
  EXPECT_EQ(boxTexts(), QStringList({"Operazione non consentita per questo utente!",
                                     "Operazione non consentita per questo utente!"}));
  EXPECT_EQ(window->SSTab1->Tab(), 0);
}

ZUMEL_BOTH_BACKENDS(DashboardTest);

}  // namespace
