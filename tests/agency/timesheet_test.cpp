// The monthly timesheet as a user works it: opened from the main toolbar (view only) or from a
// resource card, a new day for a company (its head made with the year's conditions), the
// refusals of "Nuovo", and the deletion of rows with their head, on both backends.

#include "core/values/format.h"
#include "tests/agency/timesheet_fixture.h"
#include "tests/support/widgets.h"

namespace {

namespace ui = platform::ui;
using agency::frmPersFL;
using agency::frmPersFL1;
using testsupport::boxTexts;
using testsupport::click;
using testsupport::settle;

// Counts rows in the working year's two tables: tbAgMov holds the heads, tbAgMovv their day rows,
// a difference of one letter. With the suffix 26 they are tbAgMov26 and tbAgMovv26.
class TimesheetWindowTest : public testsupport::TimesheetTest {
 protected:
  qlonglong heads(const QString& where = "1 = 1", const QVariantList& params = {}) {
    return count(yearTable("tbAgMov"), where, params);
  }
  qlonglong days(const QString& where = "1 = 1", const QVariantList& params = {}) {
    return count(yearTable("tbAgMovv"), where, params);
  }
  // DataLogin starts with two digits of day and two of month: "3101" and the year's suffix give
  // day 31 here and month 1 below.
  static int workingDay() { return core::session().DataLogin.left(2).toInt(); }
  static int workingMonth() { return core::session().DataLogin.mid(2, 2).toInt(); }
};

TEST_P(TimesheetWindowTest, TheMainToolShowsTheFirstResourceViewOnlyAndAnEmptyRegisterGives1070) {
  ui::Tool* work = agencyTool("Work");
  ASSERT_TRUE(work && work->enabled());
  ui::Dialogs::clearShown();
  click(work);
  settle();
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(1070)});
  EXPECT_EQ(core::formAperti().find("Cinquemiltre"), nullptr);
  EXPECT_TRUE(work->enabled());

  addResource({{"CODICE", "2"}, {"COGNOME", "VERDI"}, {"NOME", "ANNA"}, {"MATRICOLA", "A12"}});
  addResource({{"CODICE", "3"}, {"COGNOME", "BIANCHI"}});
  bool shown = false;
  // The sheet is modal, so what plays in it is armed before the click that opens it. `shown` tells
  // afterwards whether the checks inside ran at all.
  testsupport::whenModalShown<frmPersFL>(
      [&](frmPersFL& sheet) {
        settle();
        shown = true;
        EXPECT_EQ(sheet.windowTitle(), core::DizionMsg(1523));
        EXPECT_EQ(core::formAperti().find("Cinquemiltre"), &sheet);
        EXPECT_FALSE(work->enabled());
        EXPECT_EQ(sheet.GridFLL->property("Caption").toString(), "* Matricola A12 - VERDI ANNA *");
        for (const char* t : {"Nuovo", "Cancella", "Azienda"})
          EXPECT_FALSE(sheet.tool(t)->enabled()) << t;
        EXPECT_TRUE(sheet.tool("Risorse")->visible());
        EXPECT_EQ(sheet.tool("Elenco Aziende")->items(), QStringList{sheet.RifMsg});
        EXPECT_EQ(sheet.tool("Mese")->listIndex() + 1, workingMonth());
        EXPECT_EQ(sheet.tool("Anno")->text(),
                  QString::number(2000 + core::session().AnnoSuff.toInt()));
        sheet.cancel();
      },
      kPasses);
  click(work);
  settle();
  EXPECT_TRUE(shown);
  EXPECT_TRUE(work->enabled());
}

TEST_P(TimesheetWindowTest, ANewDayMakesTheCompanysHeadWithTheYearsConditionsAndTheWeekdaysTimes) {
  fullWeek();
  const qlonglong number = addResource({{"CODICE", "1"}, {"COGNOME", "ROSSI"}});
  // The apostrophe must survive the picker, the company list and the writing of the head; left
  // unescaped in an SQL text it would end the string early.
  const qlonglong code = addCustomer("D'ANGELO SRL");
  onSheet(number, true, [&](frmPersFL& sheet) {
    EXPECT_FALSE(sheet.tool("Risorse")->visible());
    chooseCompany(sheet, code);
    EXPECT_EQ(sheet.tool("Elenco Aziende")->text(), "D'ANGELO SRL");
    bool detailed = false;
    newDay(sheet, [&](frmPersFL1& d) {
      detailed = true;
      EXPECT_EQ(d.windowTitle(), core::DizionMsg(1417));
      EXPECT_EQ(d.MaskEdBox5->ClipText().toInt(), workingDay());
      EXPECT_EQ(d.times[0]->ClipText(), "08.00");
    });
    EXPECT_TRUE(detailed);
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
    EXPECT_EQ(shownRows(sheet), 1);
    // A second "Nuovo" on the same day adds nothing.
    newDay(sheet);
    EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(991)});
    EXPECT_EQ(shownRows(sheet), 1);
    EXPECT_EQ(sheet.boxes[8]->ClipText().isEmpty(), false);
  });
  EXPECT_EQ(heads(), 1);
  EXPECT_EQ(heads("NUMERO = ? AND CODICE_CF = ? AND NOMIN_CF = ? AND RETRIBORASTD = 9.5 AND "
                  "CONTRIB2 = 1.25 AND CONTRATTO = 1",
                  {number, code, "D'ANGELO SRL"}),
            1);
  ASSERT_EQ(days(), 1);
  const QDate date(2000 + core::session().AnnoSuff.toInt(), workingMonth(), workingDay());
  // fullWeek fills two pairs of times on every weekday, so the result does not depend on the
  // login's weekday, and the third pair stays NULL. Qt counts Monday as 1 and Sunday as 7, while
  // the names are asked for with Sunday as 1: Sunday gives 7 % 7 + 1 = 1, Monday 1 % 7 + 1 = 2.
  EXPECT_EQ(
      days(
          "NUMERO = ? AND MESE = ? AND GIORNO = ? AND ENTRATA1 = '08.00' AND USCITA2 = "
          "'17.00' AND ENTRATA3 IS NULL AND ORESTD = 8.03 AND ORELAV = 8.03 AND GIORNOEST = ?",
          {number, workingMonth(), workingDay(), core::MonthDayName(94, date.dayOfWeek() % 7 + 1)}),
      1);
  // The day carries its head's SQZ. value() gives an invalid QVariant for an empty table and two
  // of those could compare equal, so the counts of one head and one day above give this comparison
  // its meaning.
  EXPECT_EQ(value("SELECT SQZ FROM " + yearTable("tbAgMovv")),
            value("SELECT SQZ FROM " + yearTable("tbAgMov")));
}

struct Refusal {
  const char* name;
  std::function<void(frmPersFL&)> before;  // what the user does before "Nuovo"
  QString dataLogin;                       // the working date, empty: as logged in
  int message;
};

TEST_P(TimesheetWindowTest, NewDayRefusalsCreateNothing) {
  const qlonglong number = addResource({{"CODICE", "1"}, {"COGNOME", "ROSSI"}});
  const QString yy = core::session().AnnoSuff;
  const QString login = core::session().DataLogin;
  const Refusal cases[] = {
      // The all-companies entry is no customer's name.
      {"all companies",
       [](frmPersFL& s) { testsupport::chooseShown(s.tool("Elenco Aziende"), s.RifMsg); },
       QString(), 89},
      // The working date's 31st does not exist in April.
      {"31 April",
       [](frmPersFL& s) { testsupport::chooseShown(s.tool("Mese"), core::MonthDayName(95, 4)); },
       "3101" + yy, 222},
      // Nor the 30th in February.
      {"30 February",
       [](frmPersFL& s) { testsupport::chooseShown(s.tool("Mese"), core::MonthDayName(95, 2)); },
       "3001" + yy, 222},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before the sheet opens, because the sheet starts in the working month. With "3101" it
    // starts in January, and choosing April then pairs day 31 with a month of 30 days.
    if (!c.dataLogin.isEmpty()) core::session().DataLogin = c.dataLogin;
    onSheet(number, true, [&](frmPersFL& sheet) {
      // A company is shown, so that "Nuovo" asks nothing.
      testsupport::chooseShown(sheet.tool("Elenco Aziende"), sheet.RifMsg);
      c.before(sheet);
      // Drops the boxes of opening and choosing, so that the list checked below holds only the
      // answer to "Nuovo".
      ui::Dialogs::clearShown();
      newDay(sheet);
      EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(c.message)});
      EXPECT_EQ(shownRows(sheet), 0);
    });
    // A failed ASSERT in the helpers returns only from the function it stands in, so this line is
    // still reached and the next case starts from the login's own date.
    core::session().DataLogin = login;
    EXPECT_EQ(heads(), 0);
    EXPECT_EQ(days(), 0);
  }
}

// fullWeek is not called here, so the conditions have no times for the weekday. The day is created
// all the same, with its times stored as NULL but its hours as 0.
TEST_P(TimesheetWindowTest, AWeekdayWithoutTimesGivesEmptyTimesAndNoHours) {
  const qlonglong number = addResource({{"CODICE", "1"}});
  const qlonglong code = addCustomer("BETA SPA");
  onSheet(number, true, [&](frmPersFL& sheet) {
    chooseCompany(sheet, code);
    newDay(sheet, [](frmPersFL1& d) { EXPECT_TRUE(d.times[0]->ClipText().isEmpty()); });
  });
  EXPECT_EQ(days("ENTRATA1 IS NULL AND USCITA1 IS NULL AND ORESTD = 0 AND ORELAV = 0"), 1);
}

TEST_P(TimesheetWindowTest, DeletingTheLastRowOfAHeadRemovesTheHeadAndItsCompany) {
  fullWeek();
  const qlonglong number = addResource({{"CODICE", "1"}});
  const qlonglong code = addCustomer("GAMMA SRL");
  const int month = workingMonth();
  // The other month stays in the same year, because the heads are kept in one table per year:
  // January takes February, a later month the one before it, so December gives 11.
  const int other = month == 1 ? 2 : month - 1;
  // The working day must exist in the other month too.
  const QString yy = core::session().AnnoSuff;
  const QString login = core::session().DataLogin;
  // Day 10 exists in every month, while a login on the 31st would make "Nuovo" refuse in a shorter
  // one. Only the day's two digits change, so the working month read above still holds.
  core::session().DataLogin = "10" + login.mid(2);
  onSheet(number, true, [&](frmPersFL& sheet) {
    chooseCompany(sheet, code);
    newDay(sheet, [](frmPersFL1&) {});
    testsupport::chooseShown(sheet.tool("Mese"), core::MonthDayName(95, other));
    newDay(sheet, [](frmPersFL1&) {});
    ASSERT_EQ(shownRows(sheet), 1);
    // The head keeps its row of the working month.
    ui::Dialogs::queueAnswer(ui::vbYes);
    // The answer is queued beforehand because the question is asked during the click.
    click(sheet.tool("Cancella"));
    settle();
    EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(3)});
    EXPECT_EQ(shownRows(sheet), 0);
    EXPECT_EQ(heads(), 1);
    EXPECT_TRUE(sheet.tool("Elenco Aziende")->items().contains("GAMMA SRL"));
    // Nothing to delete now.
    ui::Dialogs::clearShown();
    click(sheet.tool("Cancella"));
    settle();
    EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(5)});
    // The last row takes its head and its company with it.
    testsupport::chooseShown(sheet.tool("Mese"), core::MonthDayName(95, month));
    testsupport::chooseShown(sheet.tool("Elenco Aziende"), "GAMMA SRL");
    ASSERT_EQ(shownRows(sheet), 1);
    // This is the head's last row in any month, so deleting it must empty both tables and leave
    // only the all-companies entry in the list.
    ui::Dialogs::queueAnswer(ui::vbYes);
    click(sheet.tool("Cancella"));
    settle();
    EXPECT_EQ(heads(), 0);
    EXPECT_EQ(days(), 0);
    EXPECT_EQ(sheet.tool("Elenco Aziende")->items(), QStringList{sheet.RifMsg});
  });
  core::session().DataLogin = login;
}

TEST_P(TimesheetWindowTest, TheCardInReadModeOpensItViewOnly) {
  const qlonglong number = addResource({{"CODICE", "1"}, {"COGNOME", "ROSSI"}});
  // The main tool's sheet is view only too, but this one belongs to the card's resource: "Risorse"
  // stays hidden and resource() is already set.
  onSheet(number, false, [&](frmPersFL& sheet) {
    EXPECT_FALSE(sheet.editable());
    for (const char* t : {"Nuovo", "Cancella", "Azienda"})
      EXPECT_FALSE(sheet.tool(t)->enabled()) << t;
    EXPECT_FALSE(sheet.tool("Risorse")->visible());
    EXPECT_EQ(sheet.resource(), number);
  });
}

ZUMEL_BOTH_BACKENDS(TimesheetWindowTest);

}  // namespace
