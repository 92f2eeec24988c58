// The year's working conditions as a user works them: the standard week typed weekday by
// weekday gives the hours of each day and of the week, a refused time keeps the focus, a
// read-only opening shows the hours and lets nothing be typed, and every new year's
// conditions table holds its one row.

#include <QLineEdit>

#include "agency/frmPersFLCnd.h"
#include "core/data/yeartables.h"
#include "core/values/format.h"
#include "platform/db/schema.h"
#include "platform/ui/maskedbox.h"
#include "tests/agency/timesheet_fixture.h"

namespace {

namespace ui = platform::ui;
using agency::frmPersFLCnd;
using testsupport::boxTexts;
using testsupport::click;
using testsupport::settle;

// The openers yield to the user interface before they show their window.
constexpr int kPasses = 50;

// Two decimals, as the window shows its hours, so that expected values can be compared as text.
QString hours(double h) { return core::Format(h, "#,##0.00"); }

// Works the conditions window both from a resource's card, where times can be typed, and from the
// main toolbar, where it is read-only. The times live in the single row of the year's table, so
// they belong to the year and not to the resource whose card opened the window.
class ConditionsTest : public testsupport::TimesheetTest {
 protected:
  // Types `text` into the time box `index` (0: Monday's first entry) and leaves it with Tab.
  static void typeTime(frmPersFLCnd& d, int index, const QString& text) {
    // The boxes run four to a weekday, entry and exit twice over, so box `j` of weekday `day` is
    // day * 4 + j: Tuesday's first entry is 4.
    ui::MaskEdBox* box = d.times[size_t(index)];
    testsupport::focusAndType(box, text);
    QTest::keyClick(box, Qt::Key_Tab);
    settle();
  }
};

// A week as typed and the hours expected from it. `days` may stop early, and the weekdays after it
// stay empty and count 0; `dayHours` has a value for each of the seven.
struct WeekCase {
  const char* name;
  // Per weekday (0 Monday), the four times typed; empty ones are left alone.
  QList<QStringList> days;
  QList<double> dayHours;
  double week;
};

// The expected hours fit a count that takes in both end minutes: 08:00 to 12:00 is 4 h 1 min,
// 4.02, and two such pairs are 8 h 2 min, 8.03. The week adds the rounded days, 5 x 8.03 = 40.15,
// where the unrounded sum would give 40.17. A pair with one time missing counts nothing.
TEST_P(ConditionsTest, TheTypedWeekGivesTheHoursOfEachDayAndTheSumOfTheRoundedDays) {
  const QStringList full{"0800", "1200", "1300", "1700"};
  const WeekCase cases[] = {
      {"monday only", {full}, {8.03, 0, 0, 0, 0, 0, 0}, 8.03},
      {"five days", {full, full, full, full, full}, {8.03, 8.03, 8.03, 8.03, 8.03, 0, 0}, 40.15},
      {"a pair with one time", {{"0800", "", "1300", "1700"}}, {4.02, 0, 0, 0, 0, 0, 0}, 4.02},
  };
  const qlonglong number = addResource({{"CODICE", "1"}, {"COGNOME", "ROSSI"}});
  for (const WeekCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The row keeps the times of the case before, so Monday to Friday are emptied first; no case
    // types into Saturday or Sunday. The last digit of a column is the weekday, the one before it
    // the pair.
    contratti->Execute("UPDATE " + yearTable("tbAgMovCnd") +
                       " SET ENTRATA11 = NULL, USCITA11 = NULL, ENTRATA21 = NULL, USCITA21 = "
                       "NULL, ENTRATA12 = NULL, USCITA12 = NULL, ENTRATA22 = NULL, USCITA22 = NULL,"
                       " ENTRATA13 = NULL, USCITA13 = NULL, ENTRATA23 = NULL, USCITA23 = NULL,"
                       " ENTRATA14 = NULL, USCITA14 = NULL, ENTRATA24 = NULL, USCITA24 = NULL,"
                       " ENTRATA15 = NULL, USCITA15 = NULL, ENTRATA25 = NULL, USCITA25 = NULL");
    onCard(number, true, [&](agency::frmPerson1& card) {
      testsupport::whenModalShown<frmPersFLCnd>(
          [&](frmPersFLCnd& d) {
            settle();
            EXPECT_EQ(d.windowTitle(), core::DizionMsg(1524));
            for (int day = 0; day < c.days.size(); ++day)
              for (int j = 0; j < 4; ++j)
                if (!c.days[day][j].isEmpty()) typeTime(d, day * 4 + j, c.days[day][j]);
            EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
            for (int day = 0; day < 7; ++day)
              EXPECT_EQ(d.dayHours[size_t(day)]->text(), hours(c.dayHours[day])) << day;
            EXPECT_EQ(d.Text8->text(), hours(c.week));
            d.cancel();
          },
          kPasses);
      EXPECT_TRUE(card.recordTool("WorkCond")->enabled());
      click(card.recordTool("WorkCond"));
      settle();
      EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
    });
    // The times are stored as typed, with their separator.
    EXPECT_EQ(value("SELECT ENTRATA11 FROM " + yearTable("tbAgMovCnd")).toString(), "08.00");
    // Still one row: the window writes over the year's row and adds none.
    EXPECT_EQ(value("SELECT COUNT(*) FROM " + yearTable("tbAgMovCnd")).toInt(), 1);
  }
}

TEST_P(ConditionsTest, ARefusedTimeGives223AndKeepsTheFocus) {
  const qlonglong number = addResource({{"CODICE", "1"}});
  onCard(number, true, [&](agency::frmPerson1& card) {
    testsupport::whenModalShown<frmPersFLCnd>(
        [&](frmPersFLCnd& d) {
          settle();
          ui::Dialogs::clearShown();
          // An hour past 23, minutes past 59, and a time without its minutes.
          for (const char* wrong : {"2500", "0870", "08"}) {
            SCOPED_TRACE(wrong);
            ui::Dialogs::clearShown();
            typeTime(d, 0, wrong);
            EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(223)});
            EXPECT_EQ(d.focusWidget(), d.times[0]);
            // Emptied so that the next wrong time is typed into a clean box and not after the one
            // just refused.
            d.times[0]->clear();
          }
          d.times[0]->clear();
          // An empty box may be left, so the window can close and the column stays empty.
          QTest::keyClick(d.times[0], Qt::Key_Tab);
          d.cancel();
        },
        kPasses);
    click(card.recordTool("WorkCond"));
    settle();
  });
  EXPECT_TRUE(value("SELECT ENTRATA11 FROM " + yearTable("tbAgMovCnd")).toString().isEmpty());
}

// Here no card is involved: the hours must come from the stored times alone, with nothing typed.
// Only Monday's first pair is set, so the day and the week both show 4.02.
TEST_P(ConditionsTest, TheMainToolOpensItReadOnlyWithTheHoursShown) {
  contratti->Execute("UPDATE " + yearTable("tbAgMovCnd") +
                     " SET ENTRATA11 = '08.00', USCITA11 = '12.00', RETRIBORASTD = 9.5");
  ui::Tool* tool = agencyTool("Conditions");
  ASSERT_TRUE(tool && tool->enabled());
  // The checks in the handler run only if the window appears; without this flag the test would
  // pass even when the click opened nothing.
  bool shown = false;
  testsupport::whenModalShown<frmPersFLCnd>(
      [&](frmPersFLCnd& d) {
        settle();
        shown = true;
        // The tool is disabled while its window is up and must be enabled again once it has
        // closed, as checked at the end.
        EXPECT_FALSE(tool->enabled());
        for (ui::MaskEdBox* box : d.times)
          EXPECT_FALSE(box->isEnabled()) << box->objectName().toStdString();
        for (ui::MaskEdBox* box : d.amounts) EXPECT_FALSE(box->isEnabled());
        EXPECT_FALSE(d.Check1->isEnabled());
        EXPECT_EQ(d.times[0]->Text(), "08.00");
        EXPECT_EQ(d.dayHours[0]->text(), hours(4.02));
        EXPECT_EQ(d.Text8->text(), hours(4.02));
        d.cancel();
      },
      kPasses);
  click(tool);
  settle();
  EXPECT_TRUE(shown);
  EXPECT_TRUE(tool->enabled());
}

TEST_P(ConditionsTest, EveryYearsConditionsTableHoldsItsOneRow) {
  EXPECT_EQ(value("SELECT COUNT(*) FROM " + yearTable("tbAgMovCnd")).toInt(), 1);
  // The year suffix has two digits and wraps: 26 gives 27, 08 gives 09 and 99 gives 00.
  const QString next =
      QString("%1").arg((core::session().AnnoSuff.toInt() + 1) % 100, 2, 10, QLatin1Char('0'));
  // The second pass finds the tables already made and must leave the row count at 1.
  // makeYearTables returns an empty text on success.
  for (int pass = 0; pass < 2; ++pass) {
    ASSERT_EQ(core::makeYearTables(next), QString());
    platform::db::schema::recheck("CONTRATTI");
  }
  EXPECT_EQ(value("SELECT COUNT(*) FROM tbAgMovCnd" + next).toInt(), 1);
  // Only the conditions table starts with a row; this one, made along with it, must stay empty.
  EXPECT_EQ(value("SELECT COUNT(*) FROM tbAgMovv" + next).toInt(), 0);
  EXPECT_EQ(value("SELECT RETRIBORASTD FROM tbAgMovCnd" + next).toDouble(), 0.0);
}

ZUMEL_BOTH_BACKENDS(ConditionsTest);

}  // namespace
