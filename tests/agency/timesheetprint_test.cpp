// The outputs of a timesheet's month as a user asks for them from "Stampa": the copy into the
// work tables with a filler for every day without a row and the workbook with a line per day,
// the copy's refusals, a copy that fails halfway, and the print of the shown days.

#include "agency/timesheetprint.h"

#include <QDir>
#include <QFile>

#include "core/data/yeartables.h"
#include "pickers/frmSeekXXX.h"
#include "pickers/frmSqlXX.h"
#include "platform/fs/fs.h"
#include "print/frmSttpV.h"
#include "tests/agency/timesheet_fixture.h"
#include "tests/support/hooks.h"
#include "tests/support/shown_reports.h"
#include "tests/support/widgets.h"
#include "tests/support/xlsx_fixture.h"

namespace {

namespace ui = platform::ui;
namespace db = platform::db;
using agency::frmPersFL;
using agency::frmPersFL1;
using testsupport::boxTexts;
using testsupport::click;
using testsupport::settle;

// Shares one resource, ROSSI, and one customer, EPSILON SRL, between the tests. Two pairs of
// tables matter here: those with a year's suffix hold the stored timesheet, while tbAgMov and
// tbAgMovv without one are the work tables that the copy fills.
class TimesheetPrintTest : public testsupport::TimesheetTest {
 protected:
  void SetUp() override {
    TimesheetTest::SetUp();
    // After a failed or skipped base set-up the session cannot be relied on. `login` then stays
    // empty, which tells TearDown that there is no date to put back.
    if (HasFatalFailure() || IsSkipped()) return;
    login = core::session().DataLogin;
    number = addResource({{"CODICE", "1"}, {"COGNOME", "ROSSI"}, {"NOME", "MARIO"}});
    code = addCustomer("EPSILON SRL");
  }
  void TearDown() override {
    if (!login.isEmpty()) core::session().DataLogin = login;
    TimesheetTest::TearDown();
  }
  // The rows of `days` in the month and year shown, each added with "Nuovo" on that working day.
  void addDays(frmPersFL& sheet, const QList<int>& days) {
    // "Nuovo" takes the day from the session's date, so day 3 is set as "03" before the login's
    // month and year. The month of the new row is the sheet's, not the date's. Rows are added in
    // the order of the list, sorted or not.
    for (int day : days) {
      core::session().DataLogin = QString("%1").arg(day, 2, 10, QLatin1Char('0')) + login.mid(2);
      newDay(sheet, [](frmPersFL1&) {});
    }
    core::session().DataLogin = login;
  }
  // "Stampa" with option `option` of the print dialog chosen and confirmed.
  static void stampa(frmPersFL& sheet, int option) {
    // Options count from 1, the dialog's list from 0. The tests use 1 for the print of the shown
    // days, 2 for the resource's sheet and 3 for the copy with its workbook.
    testsupport::whenModalShown<pickers::frmSqlXX>(
        [option](pickers::frmSqlXX& d) {
          d.options()[option - 1]->click();
          d.Anteprima();
        },
        kPasses);
    click(sheet.tool("Stampa"));
    settle();
  }
  // The report viewer's texts once it shows (modally), the viewer closed.
  static void whenViewerShown(QList<testsupport::ShownReport>& shown, int passes = 500) {
    // Looks every 20 ms, up to 501 times, so for about ten seconds. Giving up is silent: the list
    // stays empty and the caller's check of its size fails.
    QTimer::singleShot(20, [&shown, passes] {
      for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* v = qobject_cast<print::frmSttpV*>(top); v && v->isVisible()) {
          shown = testsupport::takeShownReports();
          return;
        }
      if (passes > 0) whenViewerShown(shown, passes - 1);
    });
  }
  QList<int> workDays(const QString& column = "GIORNO") {
    QList<int> out;
    // Ordered by RIGA and not by day, so that a copy written in the wrong day order shows up in
    // the result.
    QSqlQuery q = contratti->exec("SELECT " + column + " FROM tbAgMovv ORDER BY RIGA");
    while (q.next()) out << q.value(0).toInt();
    return out;
  }

  QString login;
  qlonglong number = 0;
  qlonglong code = 0;
};

struct CopyCase {
  const char* name;
  int year;  // four digits
  int month;
  QList<int> days;
};

TEST_P(TimesheetPrintTest, TheCopyFillsEveryDayOfTheMonthInDayOrderAndTheWorkbook) {
  ASSERT_EQ(core::makeYearTables("28"), QString());
  const int thisYear = 2000 + core::session().AnnoSuff.toInt();
  // The rows sit at different places: added out of order as 5 and 3, on April's last day, and
  // before the end of February, where the fillers must stop at 28 in 2026 or 2027 and at 29 in
  // 2028.
  const CopyCase cases[] = {
      {"days 3 and 5 of January", thisYear, 1, {5, 3}},
      {"April ending on the 30th", thisYear, 4, {30}},
      {"February ending on the 20th",
       2027 == thisYear   ? 2027
       : 2026 == thisYear ? 2026
                          : 2027,
       2,
       {20}},
      {"February of a leap year", 2028, 2, {20}},
  };
  for (const CopyCase& c : cases) {
    SCOPED_TRACE(c.name);
    contratti->Execute("DELETE FROM " + yearTable("tbAgMovv"));
    contratti->Execute("DELETE FROM tbAgMovv28");
    const int last = QDate(c.year, c.month, 1).daysInMonth();
    // fullWeek is not called in this test, so the rows made with "Nuovo" have no hours either. The
    // count of rows without hours below is therefore the whole month, 31 in January, and not just
    // the fillers.
    onSheet(number, true, [&](frmPersFL& sheet) {
      testsupport::chooseShown(sheet.tool("Anno"), QString::number(c.year));
      testsupport::chooseShown(sheet.tool("Mese"), core::MonthDayName(95, c.month));
      chooseCompany(sheet, code);
      addDays(sheet, c.days);
      ASSERT_EQ(shownRows(sheet), c.days.size());
      ui::Dialogs::clearShown();
      stampa(sheet, 3);
      ASSERT_EQ(boxTexts().size(), 1);
      EXPECT_TRUE(boxTexts().first().startsWith(core::DizionMsg(552) + ":"));
      EXPECT_TRUE(boxTexts().first().endsWith("FoglioLavoro.xlsx]"))
          << boxTexts().first().toStdString();
    });
    QList<int> every;
    for (int d = 1; d <= last; ++d) every << d;
    EXPECT_EQ(workDays(), every);
    // The stored rows keep their hours, the fillers only their day.
    EXPECT_EQ(count("tbAgMovv", "ENTRATA1 IS NULL AND ORESTD = 0"), last);
    EXPECT_EQ(count("tbAgMovv", "MESE = ? AND GIORNOEST IS NOT NULL", {c.month}), last);
    EXPECT_EQ(count("tbAgMov",
                    "COGNOME = 'ROSSI' AND NOME = 'MARIO' AND NOMIN_CF = 'EPSILON SRL' AND "
                    "ANNO = ? AND MESE = ?",
                    {QString::number(c.year), core::MonthDayName(95, c.month)}),
              1);
    // Each copy replaces the one before: the cases run one after another and there is still a
    // single head.
    EXPECT_EQ(count("tbAgMov"), 1);
    // The workbook has the head's line, the captions and one line per day.
    const QString book = platform::fs::nativePath(agency::timesheetWorkbookPath());
    const auto cells =
        testsupport::readSavedCells(testsupport::readZipEntry(book, "xl/worksheets/sheet1.xml"));
    QList<int> lines;
    // Column D carries the day, from row 3 on, so January ends on row 33. The loop stops at the
    // first missing cell; a gap shortens the list and the comparison fails.
    for (int row = 3; cells.contains(QString("D%1").arg(row)); ++row)
      lines << cells.value(QString("D%1").arg(row)).value.toInt();
    EXPECT_EQ(lines, every);
  }
}

TEST_P(TimesheetPrintTest, TheCopysRefusalsAndAFailureHalfwayLeaveTheWorkTablesAsTheyWere) {
  fullWeek();
  onSheet(number, true, [&](frmPersFL& sheet) {
    testsupport::chooseShown(sheet.tool("Mese"), core::MonthDayName(95, 1));
    chooseCompany(sheet, code);
    // No rows in the month.
    ui::Dialogs::clearShown();
    stampa(sheet, 3);
    EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(145)});
    addDays(sheet, {3});
    ui::Dialogs::clearShown();
    stampa(sheet, 3);
    ASSERT_EQ(count("tbAgMovv"), 31);
    // A copy that fails after its first filler leaves the previous copy whole.
    {
      testsupport::ScopedHook fail(agency::setTimesheetCopyStepHook, [](int day) {
        if (day == 1) throw std::runtime_error("the disk is full");
      });
      // With day 7 stored, a finished copy would have two rows of 8.03 hours. Finding one
      // afterwards shows that the work tables still hold the earlier copy, with day 3 only; the
      // count of 31 could not tell the two apart.
      addDays(sheet, {7});
      ui::Dialogs::clearShown();
      stampa(sheet, 3);
      EXPECT_EQ(boxTexts().size(), 1);
    }
    EXPECT_EQ(count("tbAgMovv"), 31);
    EXPECT_EQ(count("tbAgMovv", "ORESTD = 8.03"), 1);
  });
  // In view mode without a chosen resource: message 285, whatever the copy or the resource's sheet.
  onSheet(number, false, [&](frmPersFL& sheet) {
    for (int option : {3, 2}) {
      SCOPED_TRACE(option);
      ui::Dialogs::clearShown();
      stampa(sheet, option);
      EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(285)});
    }
  });
  EXPECT_EQ(count("tbAgMovv"), 31);
}

TEST_P(TimesheetPrintTest, TheScreenPrintListsTheShownDays) {
  fullWeek();
  onSheet(number, true, [&](frmPersFL& sheet) {
    testsupport::chooseShown(sheet.tool("Mese"), core::MonthDayName(95, 1));
    chooseCompany(sheet, code);
    addDays(sheet, {12, 4});
    QList<testsupport::ShownReport> shown;
    whenViewerShown(shown);
    stampa(sheet, 1);
    ASSERT_EQ(shown.size(), 1) << boxTexts().join(" | ").toStdString();
    EXPECT_TRUE(shown[0].report.endsWith("agfogliopres1.rpt")) << shown[0].report.toStdString();
    const QStringList& t = shown[0].texts;
    // indexOf gives -1 for a missing text. Once 4 is known to be there, 12 must come after it,
    // which also proves 12 present, although it was added first.
    const qsizetype four = t.indexOf("4"), twelve = t.indexOf("12");
    EXPECT_GE(four, 0) << t.join(" | ").toStdString();
    EXPECT_GT(twelve, four);
    EXPECT_TRUE(t.contains(core::CStrNum(8.03)) || t.contains("8,03") || t.contains("8.03"))
        << t.join(" | ").toStdString();
  });
}

TEST_P(TimesheetPrintTest, TheResourcesSheetListsTheCompaniesOfTheResourceChosen) {
  // Stores a row for ROSSI first, so that EPSILON SRL is listed when the resource is chosen later.
  onSheet(number, true, [&](frmPersFL& sheet) {
    chooseCompany(sheet, code);
    addDays(sheet, {2});
  });
  // The main tool's timesheet starts on the register's first resource; ROSSI is chosen.
  addResource({{"CODICE", "2"}, {"COGNOME", "VERDI"}});
  bool played = false;
  testsupport::whenModalShown<frmPersFL>(
      [&](frmPersFL& sheet) {
        settle();
        played = true;
        // Queued before the click on "Risorse", because the picker is modal and has to be answered
        // from inside its own loop. The search starts at the first record, wherever the picker
        // stands.
        QTimer::singleShot(0, [this] {
          auto* p = qobject_cast<pickers::frmSeekXXX*>(QApplication::activeModalWidget());
          ASSERT_NE(p, nullptr);
          db::RecordsetPtr rs = p->DatXXX->recordset();
          rs->Find("NUMERO = " + QString::number(number), 0, db::adSearchForward,
                   db::adBookmarkFirst);
          ASSERT_FALSE(rs->eof());
          p->confirm();
        });
        click(sheet.tool("Risorse"));
        settle();
        EXPECT_EQ(sheet.tool("RifRisorsa")->caption(), "ROSSI");
        EXPECT_EQ(sheet.resource(), number);
        EXPECT_EQ(sheet.tool("Elenco Aziende")->items(),
                  QStringList({sheet.RifMsg, "EPSILON SRL"}));
        QList<testsupport::ShownReport> shown;
        whenViewerShown(shown);
        // This sheet is view only as well, but a resource has been chosen with "Risorse", so the
        // print is not refused with message 285.
        stampa(sheet, 2);
        ASSERT_EQ(shown.size(), 1) << boxTexts().join(" | ").toStdString();
        EXPECT_TRUE(shown[0].report.endsWith("agfogliopres2.rpt"));
        EXPECT_TRUE(shown[0].texts.contains("EPSILON SRL"))
            << shown[0].texts.join(" | ").toStdString();
        sheet.cancel();
      },
      kPasses);
  click(agencyTool("Work"));
  settle();
  // The checks above live in the callback; without this one, a sheet that never opened would go
  // unnoticed.
  EXPECT_TRUE(played);
}

ZUMEL_BOTH_BACKENDS(TimesheetPrintTest);

}  // namespace
