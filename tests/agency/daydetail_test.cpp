// The day detail of a timesheet as a user works it: the times typed give the day's hours, a
// time without its point is refused, the day number is checked against the month and year
// shown, and a read-only detail changes nothing and stays open on its close box.

#include "core/data/yeartables.h"
#include "core/values/numbers.h"
#include "tests/agency/timesheet_fixture.h"
#include "tests/support/widgets.h"

namespace {

namespace ui = platform::ui;
using agency::frmPersFL;
using agency::frmPersFL1;
using testsupport::boxTexts;
using testsupport::click;
using testsupport::settle;

// Fixture for the day-detail tests. Each test opens the sheet for the resource `number`, chooses
// the customer `code`, adds a day and then works on it in the modal detail, checking the saved row
// afterwards.
class DayDetailTest : public testsupport::TimesheetTest {
 protected:
  void SetUp() override {
    TimesheetTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it is checked here.
    // Returning early leaves `login` empty, which tells TearDown there is nothing to restore.
    if (HasFatalFailure() || IsSkipped()) return;
    // Only the two day digits are replaced, so 310124 becomes 100124 and the month and year stay.
    login = core::session().DataLogin;
    // The 10th exists in every month.
    core::session().DataLogin = "10" + login.mid(2);
    number = addResource({{"CODICE", "1"}, {"COGNOME", "ROSSI"}});
    code = addCustomer("DELTA SRL");
  }
  void TearDown() override {
    if (!login.isEmpty()) core::session().DataLogin = login;
    TimesheetTest::TearDown();
  }
  // The detail of the shown row, opened with "Dettagli ...", while `act` runs on it.
  static void detail(frmPersFL& sheet, const std::function<void(frmPersFL1&)>& act) {
    // Registered before the click, because the modal dialog keeps the click from returning until
    // it closes.
    testsupport::whenModalShown<frmPersFL1>(
        [act](frmPersFL1& d) {
          settle();
          // Drops earlier messages, so that boxTexts() inside `act` holds only what `act` caused.
          ui::Dialogs::clearShown();
          act(d);
          // An `act` may already have closed the dialog. Closing with cancel() still keeps the
          // edits, as the stored values checked after detail() show.
          if (d.isVisible()) d.cancel();
        },
        kPasses);
    click(sheet.tool("Dettagli"));
    settle();
  }
  static void typeAndTab(ui::MaskEdBox* box, const QString& text) {
    testsupport::focusAndType(box, text);
    QTest::keyClick(box, Qt::Key_Tab);
    settle();
  }
  // There is no WHERE clause, so the result is meaningful only while the table holds a single row.
  QVariant stored(const char* column) {
    return value(QString("SELECT %1 FROM ").arg(column) + yearTable("tbAgMovv"));
  }

  QString login;
  qlonglong number = 0;
  qlonglong code = 0;
};

// Both ends of a pair count: 09.30 to 09.30 is one minute, 1/60 = 0.02 hours. 08.00-12.00 and
// 13.00-17.00 are 241 minutes each, and 482/60 = 8.03.
struct TimesCase {
  const char* name;
  QStringList times;  // ENTRATA1, USCITA1, ENTRATA2, USCITA2
  double hours;
};

TEST_P(DayDetailTest, TheTypedTimesGiveTheDaysHours) {
  const TimesCase cases[] = {
      {"one minute", {"09.30", "09.30", "", ""}, 0.02},
      {"the entry alone", {"08.00", "", "", ""}, 0},
      {"two pairs", {"08.00", "12.00", "13.00", "17.00"}, 8.03},
  };
  onSheet(number, true, [&](frmPersFL& sheet) {
    chooseCompany(sheet, code);
    newDay(sheet, [](frmPersFL1&) {});
    ASSERT_EQ(shownRows(sheet), 1);
    for (const TimesCase& c : cases) {
      SCOPED_TRACE(c.name);
      detail(sheet, [&](frmPersFL1& d) {
        // The cases share one row, so the blank times are entered too: the second case must clear
        // the 09.30 that the first left in USCITA1 to reach 0 hours.
        for (int i = 0; i < 4; ++i) typeAndTab(d.times[size_t(i)], c.times[i]);
        EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
        EXPECT_EQ(d.MaskEdBox8->ClipText(), core::CStrNum(c.hours));
      });
      EXPECT_DOUBLE_EQ(stored("ORESTD").toDouble(), c.hours);
      EXPECT_DOUBLE_EQ(stored("ORELAV").toDouble(), c.hours);
    }
    // A time typed without its point is refused and keeps the focus.
    detail(sheet, [&](frmPersFL1& d) {
      typeAndTab(d.times[0], "0830");
      EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(223)});
      EXPECT_EQ(d.focusWidget(), d.times[0]);
      // No Tab follows, so the check of ENTRATA1 below also proves that closing the detail saves
      // the time still being typed.
      testsupport::type(d.times[0], "08.30");
    });
  });
  EXPECT_EQ(stored("ENTRATA1").toString(), "08.30");
}

struct DayCase {
  const char* name;
  int month;
  QString day;
  QStringList messages;  // empty: accepted
};

TEST_P(DayDetailTest, TheDayNumberMustBeADayOfTheMonthShown) {
  // A leap year's tables, as the log-in into that year makes them.
  ASSERT_EQ(core::makeYearTables("28"), QString());
  // A number from 1 to 31 that the month lacks gives both messages, `noDate` first; a number
  // outside that range gives only `bad`.
  const QString none, bad = core::DizionMsg(223), noDate = core::DizionMsg(222);
  const DayCase cases[] = {
      {"31 April", 4, "31", {noDate, bad}},
      {"day 0", 4, "0", {bad}},
      {"day 32", 4, "32", {bad}},
      {"30 April", 4, "30", {}},
      {"29 February of a leap year", 2, "29", {}},
  };
  onSheet(number, true, [&](frmPersFL& sheet) {
    testsupport::chooseShown(sheet.tool("Anno"), "2028");
    chooseCompany(sheet, code);
    for (const DayCase& c : cases) {
      SCOPED_TRACE(c.name);
      testsupport::chooseShown(sheet.tool("Mese"), core::MonthDayName(95, c.month));
      // The April cases reuse one row; February gets its own when its turn comes.
      if (shownRows(sheet) == 0) newDay(sheet, [](frmPersFL1&) {});
      ASSERT_EQ(shownRows(sheet), 1);
      detail(sheet, [&](frmPersFL1& d) {
        typeAndTab(d.MaskEdBox5, c.day);
        EXPECT_EQ(boxTexts(), c.messages);
        if (!c.messages.isEmpty()) {
          EXPECT_EQ(d.focusWidget(), d.MaskEdBox5);
          // Puts a valid day in place of the refused one before the detail is closed.
          testsupport::type(d.MaskEdBox5, "10");
        } else {
          // Qt counts Monday as 1 and Sunday as 7, while the names here start at Sunday as 1. 30
          // April 2028 is a Sunday: 7 % 7 + 1 = 1.
          EXPECT_EQ(
              d.Text11->text(),
              core::MonthDayName(94, QDate(2028, c.month, c.day.toInt()).dayOfWeek() % 7 + 1));
        }
      });
    }
  });
  EXPECT_EQ(count("tbAgMovv28", "MESE = 4 AND GIORNO = 30"), 1);
  EXPECT_EQ(count("tbAgMovv28", "MESE = 2 AND GIORNO = 29"), 1);
}

TEST_P(DayDetailTest, ReadOnlyChangesNothingAndTheCloseBoxDoesNotCloseIt) {
  fullWeek();
  onSheet(number, true, [&](frmPersFL& sheet) {
    chooseCompany(sheet, code);
    newDay(sheet, [](frmPersFL1&) {});
  });
  ASSERT_DOUBLE_EQ(stored("ORESTD").toDouble(), 8.03);
  // Changes a time behind the stored total, so that a recalculation saved by the read-only detail
  // would show in ORESTD.
  contratti->Execute("UPDATE " + yearTable("tbAgMovv") + " SET USCITA1 = '09.00'");
  onSheet(number, false, [&](frmPersFL& sheet) {
    testsupport::chooseShown(sheet.tool("Elenco Aziende"), "DELTA SRL");
    ASSERT_EQ(shownRows(sheet), 1);
    detail(sheet, [&](frmPersFL1& d) {
      EXPECT_FALSE(d.editable());
      for (ui::MaskEdBox* box : d.times) EXPECT_FALSE(box->isEnabled());
      EXPECT_FALSE(d.MaskEdBox5->isEnabled());
      EXPECT_FALSE(d.Command2->isEnabled());
      d.ElabCalc();
      EXPECT_FALSE(d.close());
      EXPECT_TRUE(d.isVisible());
      QTest::keyClick(&d, Qt::Key_Escape);
      EXPECT_FALSE(d.isVisible());
    });
  });
  EXPECT_DOUBLE_EQ(stored("ORESTD").toDouble(), 8.03);
}

TEST_P(DayDetailTest, TheCustomerServedIsPickedAndItsNameShown) {
  const qlonglong served = addCustomer("ZETA SNC");
  onSheet(number, true, [&](frmPersFL& sheet) {
    chooseCompany(sheet, code);
    newDay(sheet, [&](frmPersFL1& d) {
      EXPECT_TRUE(d.Text3->text().isEmpty());
      pickWhenShown(served, 200);
      click(d.Command2);
      settle();
      EXPECT_EQ(d.Text1->text(), QString::number(served));
      EXPECT_EQ(d.Text3->text(), "ZETA SNC");
    });
    // A code no longer among the customers shows no name.
    contratti->Execute("UPDATE " + yearTable("tbAgMovv") + " SET CODICE_CF = 999999");
    // The sheet's recordset was read before the direct UPDATE and must be read again to see the
    // new code.
    sheet.DatFLL->recordset()->Requery();
    detail(sheet, [](frmPersFL1& d) { EXPECT_TRUE(d.Text3->text().isEmpty()); });
  });
  // Opening and closing the detail must leave the unknown code in the row, even though no name is
  // found for it.
  EXPECT_EQ(count(yearTable("tbAgMovv"), "CODICE_CF = 999999"), 1);
}

ZUMEL_BOTH_BACKENDS(DayDetailTest);

}  // namespace
