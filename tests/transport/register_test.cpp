// The transport register as a user works in it, on both backends: opened from the main
// window's two tools on the working year, its years, its new jobs, the kind of the current job,
// the year's confirmations cleared, the search by number, the deletion of a job with its goods
// lines, the in-list editing and the conditions with their totals.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

#include "core/text/dizion.h"
#include "core/values/format.h"
#include "pickers/frmSeekCF.h"
#include "platform/ui/controls.h"
#include "platform/ui/maskedbox.h"
#include "tests/support/locked_elsewhere.h"
#include "tests/support/modal_show.h"
#include "tests/transport/transport_fixture.h"
#include "transport/frmTRDdt.h"

namespace {

using testsupport::boxTexts;
using testsupport::settle;
using transport::frmTRTrasporti;
namespace ui = platform::ui;

// Types into a box of the register and leaves it with Tab, as a user does.
void typeAndTab(QLineEdit* box, const QString& text) {
  testsupport::focusAndType(box, text);
  QTest::keyClick(box, Qt::Key_Tab);
  settle();
}

TEST(TransportDayCount, CountsEveryDayButSundaysAndMondays) {
  struct Case {
    QDate ordered, delivered;
    int days;
    bool refused;  // message 943
  };
  const QDate friday(2026, 12, 11);
  // The order day is not counted and the delivery day is. From Friday 11 to Tuesday 22 December
  // that is Saturday, then Tuesday to Saturday, then Tuesday: 1 + 5 + 1 = 7.
  const std::vector<Case> cases = {
      {friday, friday.addDays(4), 2, false},   // Saturday and Tuesday
      {friday, friday, 0, false},              // the same day
      {friday.addDays(1), friday, 0, true},    // ordered after the delivery
      {friday, friday.addDays(11), 7, false},  // to the Tuesday after next
  };
  ui::Dialogs::startScript();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ordered.toString().toStdString() + " - " + c.delivered.toString().toStdString());
    // The list of shown boxes is emptied for each case, so the single message expected from the
    // refused case cannot be left over from another one.
    ui::Dialogs::clearShown();
    EXPECT_EQ(transport::ElabData(c.ordered, c.delivered), c.days);
    EXPECT_EQ(ui::Dialogs::shown().size(), c.refused ? 1u : 0u);
  }
  ui::Dialogs::stopScript();
}

using RegisterTest = testsupport::TransportTest;

TEST_P(RegisterTest, BothToolsOpenTheWorkingYearAndStayOffWhileItIsOpen) {
  // Inserted with the later date first. The register is expected to open on position 2, the last
  // of the two rows.
  job("020326");
  job("010326");
  // The register keeps to the left edge whatever the placement box says.
  main->Check1->setChecked(true);
  // The second round needs the first to have closed its window fully: both tools must be enabled
  // again before the other band's tool can open the register.
  for (const char* band : {"Trasporti", "zToolbar1"}) {
    SCOPED_TRACE(band);
    ASSERT_TRUE(mainTool("Trasporti")->enabled());
    ASSERT_TRUE(mainTool("zToolbar1")->enabled());
    frmTRTrasporti* w = openRegister(band);
    ASSERT_NE(w, nullptr) << boxTexts().join("|").toStdString();
    EXPECT_EQ(ui::Tag(w), "Gestione Trasporti");
    EXPECT_EQ(w->windowTitle(), mainTool("Trasporti")->caption());
    EXPECT_EQ(w->TBTrsp, "tbTrasp" + yy);
    EXPECT_EQ(w->tool("Anno")->text(), "20" + yy);
    // The register sits inside an MDI frame, so its place in the main window is read from the
    // frame and not from the form itself.
    auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->x(), 0);
    EXPECT_EQ(listed(*w).size(), 2);
    EXPECT_EQ(w->DatTrasp->recordset()->AbsolutePosition(), 2);
    EXPECT_FALSE(mainTool("Trasporti")->enabled());
    EXPECT_FALSE(mainTool("zToolbar1")->enabled());
    testsupport::click(w->tool("Uscita"));
    settle();
    EXPECT_EQ(reg(), nullptr);
    EXPECT_TRUE(mainTool("Trasporti")->enabled());
    EXPECT_TRUE(mainTool("zToolbar1")->enabled());
  }
}

TEST_P(RegisterTest, ListsByOrderDateWithFastAccessAndFastOpening) {
  struct Case {
    bool accessoRapido, fastExe;
    int rows;
    bool atLast;
  };
  QList<QPair<QDate, qlonglong>> jobs;
  for (int i = 1; i <= 30; ++i) {
    // 7 and 20 share no factor, so i = 1 to 20 gives each offset from 0 to 19 once, out of order,
    // and 21 to 30 repeats the first ten. The dates run from 20 February into March, where sorting
    // the ddMMyy text would go wrong: "010326" comes before "200226" as text.
    const QDate d = QDate(2000 + yy.toInt(), 2, 20).addDays((7 * i) % 20);
    jobs << qMakePair(d, job(d.toString("ddMMyy")));
  }
  // Pairs sort by date and then by job number, which settles the order of the ten dates that hold
  // two jobs.
  std::sort(jobs.begin(), jobs.end());
  const std::vector<Case> cases = {{false, false, 30, true},
                                   {false, true, 30, false},
                                   {true, false, 26, true},
                                   {true, true, 26, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "AccessoRapido " << c.accessoRapido << " FastExe " << c.fastExe);
    // The two settings must be in the session before the register opens, and the window is deleted
    // at the end of each round so that the next one opens under its own settings.
    core::session().AccessoRapido = c.accessoRapido;
    core::session().FastExe = c.fastExe;
    frmTRTrasporti* w = openRegister();
    ASSERT_NE(w, nullptr) << boxTexts().join("|").toStdString();
    // With FastExe the register stays on the first row; without it, it goes to the last row
    // listed, 30 or 26.
    EXPECT_EQ(w->DatTrasp->recordset()->AbsolutePosition(), c.atLast ? c.rows : 1);
    QList<qlonglong> wanted;
    for (const auto& j : jobs) wanted << j.second;
    // With AccessoRapido the list runs from the newest job back, equal dates included, and stops
    // at 26 rows, so the four oldest jobs of the 30 are left out.
    if (c.accessoRapido) std::reverse(wanted.begin(), wanted.end());
    EXPECT_EQ(listed(*w), wanted.mid(0, c.rows));
    testsupport::closeAndDelete(w);
    settle();
  }
}

TEST_P(RegisterTest, OffersTheYearsWithTablesAndAsksBeforeANewJobOfAPastYear) {
  // Padding keeps the suffix at two digits: from "10" the year before is "09", not "9".
  const QString past = QString::number(yy.toInt() - 1).rightJustified(2, '0');
  makeYear(past);
  frmTRTrasporti* w = openRegister();
  ASSERT_NE(w, nullptr) << boxTexts().join("|").toStdString();
  // The year before has no tables and is not offered.
  EXPECT_EQ(w->tool("Anno")->items(), (QStringList{"20" + yy, "20" + past}));
  const QString today = QDate::currentDate().toString("ddMMyy");

  // The current year takes a new job without a question.
  ASSERT_EQ(QString::number(QDate::currentDate().year()).right(2), yy);
  ui::Dialogs::clearShown();
  testsupport::click(w->tool("Nuovo"));
  settle();
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
  EXPECT_EQ(value("SELECT COUNT(*) FROM tbTrasp" + yy).toInt(), 1);
  // Joining the two columns checks the kind and the order date in one query: a new job starts as
  // kind "C", dated today.
  EXPECT_EQ(value("SELECT TIPO || DATAORD FROM tbTrasp" + yy).toString(), "C" + today);
  EXPECT_EQ(w->DatTrasp->recordset()->field("TIPO").Value().toString(), "C");

  testsupport::chooseShown(w->tool("Anno"), "20" + past);
  settle();
  EXPECT_EQ(w->TBTrsp, "tbTrasp" + past);
  // The answer is queued before the click because the box comes up while the click is handled.
  // "No" goes first and must leave the table empty; "Yes" then brings it to one row.
  for (int answer : {ui::vbNo, ui::vbYes}) {
    ui::Dialogs::clearShown();
    ui::Dialogs::queueAnswer(answer);
    testsupport::click(w->tool("Nuovo"));
    settle();
    EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(1066)});
    EXPECT_EQ(value("SELECT COUNT(*) FROM tbTrasp" + past).toInt(), answer == ui::vbYes ? 1 : 0);
  }
  EXPECT_EQ(listed(*w).size(), 1);
}

TEST_P(RegisterTest, CurrentJobShowsItsWeekdayAndKindAndTheTypeListWritesIt) {
  const qlonglong pickUp = job("111226", "R");  // a Friday
  const qlonglong other = job("121226", "X");   // a Saturday, of no known kind
  // This kind is stored as the text of message 1065, so it is taken from the dictionary here and
  // not written as a letter.
  const qlonglong express = job("131226", core::DizionMsg(1065));
  frmTRTrasporti* w = openRegister();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(listed(*w), (QList<qlonglong>{pickUp, other, express}));
  w->GridTrasp->setRow(0);
  settle();
  EXPECT_EQ(w->Combo2->currentIndex(), 1);
  // The second argument is the weekday counted from Sunday as 1: Friday is 6 and Saturday, below,
  // is 7.
  EXPECT_EQ(w->Label9->text(), core::MonthDayName(94, 6));
  w->GridTrasp->setRow(1);
  settle();
  EXPECT_EQ(w->Combo2->currentIndex(), 1) << "a kind of no item leaves the list as it was";
  EXPECT_EQ(w->Label9->text(), core::MonthDayName(94, 7));
  w->GridTrasp->setRow(2);
  settle();
  EXPECT_EQ(w->Combo2->currentIndex(), 2);

  // The choice is written to the current job, so the row of unknown kind is made current again
  // first. Its "X" must then become "D".
  w->GridTrasp->setRow(1);
  settle();
  testsupport::chooseShown(w->Combo2, "DEPOSITO");
  settle();
  EXPECT_EQ(value("SELECT TIPO FROM tbTrasp" + yy + " WHERE NUMERO = ?", {other}).toString(), "D");
}

TEST_P(RegisterTest, DisattivaClearsTheConfirmationOfEveryJobOfTheYear) {
  // The days cycle through 1 to 28 so that they are valid in March: i = 40 gives 1 + 12, that is
  // "1303" and the year.
  for (int i = 0; i < 100; ++i)
    bolle->Execute("INSERT INTO tbTrasp" + yy + " (TIPO, DATAORD, ONOFF) VALUES ('C', ?, 1)",
                   {QString("%1%2").arg(1 + i % 28, 2, 10, QChar('0')).arg("03" + yy)});
  frmTRTrasporti* w = openRegister();
  ASSERT_NE(w, nullptr);
  // The current job stands in the middle of the list, so the clearing has to reach the rows before
  // it as well as those after it.
  w->GridTrasp->setRow(40);
  settle();
  ui::Dialogs::clearShown();
  ui::Dialogs::queueAnswer(ui::vbYes);
  testsupport::click(w->tool("Disattiva"));
  settle();
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(3)});
  EXPECT_EQ(value("SELECT COUNT(*) FROM tbTrasp" + yy + " WHERE ONOFF <> 0").toInt(), 0);
  // The jobs themselves must remain: their confirmation is reset and no row is removed.
  EXPECT_EQ(value("SELECT COUNT(*) FROM tbTrasp" + yy).toInt(), 100);
}

TEST_P(RegisterTest, UnknownJobNumberGives224AndMovesToTheLastJob) {
  const qlonglong first = job("010326");
  job("020326");
  const qlonglong last = job("030326");
  frmTRTrasporti* w = openRegister();
  ASSERT_NE(w, nullptr);
  // The search leaves the first job current, so the later move to the last job is a real change of
  // row.
  typeAndTab(w->MaskEdBox7, QString::number(first));
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
  EXPECT_EQ(w->DatTrasp->recordset()->field("NUMERO").Value().toLongLong(), first);
  // 50 above the highest number made here, so no job can match.
  typeAndTab(w->MaskEdBox7, QString::number(last + 50));
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(224)});
  EXPECT_TRUE(w->MaskEdBox7->ClipText().trimmed().isEmpty());
  EXPECT_EQ(w->DatTrasp->recordset()->field("NUMERO").Value().toLongLong(), last);
}

TEST_P(RegisterTest, DeletingAJobTakesItsGoodsLinesWithIt) {
  const qlonglong kept = job("010326");
  const qlonglong gone = job("020326");
  // The job to be deleted gets two goods lines, to show that more than one goes with it; the other
  // job gets one, which must survive.
  for (qlonglong n : {kept, gone, gone})
    bolle->Execute("INSERT INTO tbTrDdt" + yy + " (NUMERO, CODICE) VALUES (?, 'A')", {n});
  frmTRTrasporti* w = openRegister();
  ASSERT_NE(w, nullptr);
  // "Cancella" works on the current job, so the test first makes sure that the register opened on
  // the one it means to delete.
  ASSERT_EQ(w->DatTrasp->recordset()->field("NUMERO").Value().toLongLong(), gone);
  // Refusing the question must leave both jobs in place. The boxes are cleared afterwards, so the
  // message checked below comes from the second click.
  ui::Dialogs::queueAnswer(ui::vbNo);
  testsupport::click(w->tool("Cancella"));
  settle();
  EXPECT_EQ(value("SELECT COUNT(*) FROM tbTrasp" + yy).toInt(), 2);
  ui::Dialogs::clearShown();
  ui::Dialogs::queueAnswer(ui::vbYes);
  testsupport::click(w->tool("Cancella"));
  settle();
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(3)});
  EXPECT_EQ(listed(*w), QList<qlonglong>{kept});
  EXPECT_EQ(value("SELECT COUNT(*) FROM tbTrasp" + yy).toInt(), 1);
  EXPECT_EQ(value("SELECT COUNT(*) FROM tbTrDdt" + yy + " WHERE NUMERO = ?", {gone}).toInt(), 0);
  EXPECT_EQ(value("SELECT COUNT(*) FROM tbTrDdt" + yy + " WHERE NUMERO = ?", {kept}).toInt(), 1);
}

TEST_P(RegisterTest, ListCellsAreCutUpperCasedCountedAndSaved) {
  const qlonglong n = job("111226");
  // The delivery date is filled in here so that this job does not fall under the rule for jobs
  // without one, tested at the end. The total of 5 makes the later emptying of its cell visible.
  bolle->Execute("UPDATE tbTrasp" + yy + " SET DATACONS = '111226', TOTALE = 5 WHERE NUMERO = ?",
                 {n});
  const qlonglong other = job("121226");
  frmTRTrasporti* w = openRegister();
  ASSERT_NE(w, nullptr);
  ui::DataGrid* grid = w->GridTrasp;
  // 10 characters and 40 x make 50. The saved name is cut to 40, so 30 X remain, and it is in
  // upper case. The consignee in column 7 is cut from 30 to 25 and keeps its lower case.
  testsupport::typeIntoCell(grid, 0, 2, QString("rossi spa ") + QString(40, 'x'));
  testsupport::typeIntoCell(grid, 0, 7, QString(30, 'd'));
  testsupport::clearCell(grid, 0, 10);
  // The date is typed with dashes and saved without them as "151226". The new delivery date also
  // recounts the days: from Friday 11 to Tuesday 15 December gives 2, Saturday and Tuesday.
  testsupport::typeIntoCell(grid, 0, 14, "15-12-26");
  // The row is saved as the list leaves it.
  grid->setRow(1);
  settle();
  const QString t = "tbTrasp" + yy;
  EXPECT_EQ(value("SELECT NOMINATIVO FROM " + t + " WHERE NUMERO = ?", {n}).toString(),
            QString("ROSSI SPA " + QString(30, 'X')));
  EXPECT_EQ(value("SELECT DESTINATARIO FROM " + t + " WHERE NUMERO = ?", {n}).toString(),
            QString(25, 'd'));
  EXPECT_EQ(value("SELECT TOTALE FROM " + t + " WHERE NUMERO = ?", {n}).toDouble(), 0.0);
  EXPECT_EQ(value("SELECT DATACONS FROM " + t + " WHERE NUMERO = ?", {n}).toString(), "151226");
  EXPECT_EQ(value("SELECT DIFFGIORNI FROM " + t + " WHERE NUMERO = ?", {n}).toInt(), 2);
  // A job without a delivery date takes the working date with its first edit.
  testsupport::typeIntoCell(grid, 1, 3, "milano");
  grid->setRow(0);
  settle();
  EXPECT_EQ(value("SELECT DATACONS FROM " + t + " WHERE NUMERO = ?", {other}).toString(),
            core::session().DataLogin);
}

TEST_P(RegisterTest, ConditionsListTheirJobsWithTotalsAndCommand4ClearsThem) {
  // job() sets the date, kind and total; the day count and the executor are added by number
  // afterwards.
  auto withExecutor = [&](const char* ordered, double total, int days, const char* executor) {
    const qlonglong n = job(ordered, "C", total);
    bolle->Execute("UPDATE tbTrasp" + yy + " SET DIFFGIORNI = ?, ESECUTORE = ? WHERE NUMERO = ?",
                   {days, QString(executor), n});
    return n;
  };
  // The first two jobs meet both conditions. The third lies in the period but has another
  // executor, and the fourth has the right executor but a March date.
  const qlonglong first = withExecutor("010226", 100, 2, "BIANCHI");
  const qlonglong second = withExecutor("050226", 50, 4, "BIANCONI");
  withExecutor("150226", 70, 9, "VERDI");
  withExecutor("100326", 30, 1, "BIANCHI");
  frmTRTrasporti* w = openRegister();
  ASSERT_NE(w, nullptr);
  // Leaving the first date copies it into the second when that one is empty, so the end of the
  // period is typed afterwards to replace the copy.
  typeAndTab(w->MaskEdBox1, "010226");
  EXPECT_EQ(w->MaskEdBox2->ClipText(), w->MaskEdBox1->ClipText());
  typeAndTab(w->MaskEdBox2, "280226");
  // Part of a name in lower case is enough: "bian" finds both BIANCHI and BIANCONI.
  typeAndTab(w->MaskEdBox3, "bian");
  testsupport::click(w->Command2);
  settle();
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
  EXPECT_EQ(listed(*w), (QList<qlonglong>{first, second}));
  // 100 + 50 = 150 for the two jobs listed; the next box shows the same sum times 1936.27, that is
  // 290440.5, in the same format.
  EXPECT_EQ(w->Text3->text(), core::Format(150.0, "#,###.#0"));
  EXPECT_EQ(w->Text4->text(), core::Format(150 * 1936.27, "#,###.#0"));
  // The day counts are averaged, not summed: (2 + 4) / 2 = 3.
  EXPECT_EQ(w->Text6->text(), "3");

  testsupport::click(w->Command4);
  settle();
  // The boxes are held as QLineEdit pointers and cast back to reach ClipText(), which is valid
  // because the three of them are MaskEdBox controls. Another kind of control must not be added to
  // this list.
  for (QLineEdit* box :
       {static_cast<QLineEdit*>(w->MaskEdBox1), static_cast<QLineEdit*>(w->MaskEdBox2),
        static_cast<QLineEdit*>(w->MaskEdBox3)})
    EXPECT_TRUE(static_cast<ui::MaskEdBox*>(box)->ClipText().trimmed().isEmpty());
  EXPECT_EQ(listed(*w).size(), 2) << "clearing the conditions does not reload the list";
  // Nothing matches: the totals stay at zero.
  typeAndTab(w->MaskEdBox5, "NESSUNO");
  testsupport::click(w->Command2);
  settle();
  EXPECT_TRUE(listed(*w).isEmpty());
  // With no job listed there is nothing to average, and the box must show 0.
  EXPECT_EQ(w->Text6->text(), "0");
}

TEST_P(RegisterTest, AJobHeldElsewhereStopsDisattivaBeforeAnythingIsWritten) {
  const qlonglong held = job("010326");
  const qlonglong free = job("020326");
  // Both jobs start confirmed, so a write to either would show as a 0 at the end.
  bolle->Execute("UPDATE tbTrasp" + yy + " SET ONOFF = 1");
  frmTRTrasporti* w = openRegister();
  ASSERT_NE(w, nullptr);
  // One of the two jobs is locked. The lock object is a local of the test, so it is still there
  // when the confirmations are read back.
  testsupport::LockedElsewhere other(
      bolle, "SELECT NUMERO FROM tbTrasp" + yy + " WHERE NUMERO = " + QString::number(held));
  ASSERT_TRUE(other.locked());
  ui::Dialogs::clearShown();
  ui::Dialogs::queueAnswer(ui::vbYes);
  testsupport::click(w->tool("Disattiva"));
  settle();
  const QString boxes = boxTexts().join("|");
  EXPECT_TRUE(boxes.contains("ANNA") && boxes.contains("WS-B")) << boxes.toStdString();
  // The job that nobody holds must keep its confirmation too: the clearing is done for the whole
  // year or not at all.
  for (qlonglong n : {held, free})
    EXPECT_EQ(value("SELECT ONOFF FROM tbTrasp" + yy + " WHERE NUMERO = ?", {n}).toInt(), 1);
}

TEST_P(RegisterTest, Command3GivesTheCurrentJobItsCustomer) {
  auto clienti = inst->open(core::session().PathDitta + "CLIENTI.mdf");
  // The name is stored in mixed case, which lets the last check show that the job receives it in
  // upper case along with the customer's code.
  clienti->Execute("INSERT INTO tbClienti (NOMINATIVO) VALUES ('Verdi srl')");
  QSqlQuery q = clienti->exec("SELECT MAX(CODICE) FROM tbClienti");
  ASSERT_TRUE(q.next());
  const qlonglong customer = q.value(0).toLongLong();
  const qlonglong n = job("010326");
  frmTRTrasporti* w = openRegister();
  ASSERT_NE(w, nullptr);
  testsupport::whenModalShown<pickers::frmSeekCF>(
      [&](pickers::frmSeekCF& p) {
        EXPECT_EQ(p.windowTitle(), core::DizionMsg(939));
        platform::db::RecordsetPtr rs = p.DatSeekCF->recordset();
        // Searching from the first record finds the customer wherever the picker opened, and F2
        // then takes that row for the job.
        rs->Find("CODICE = " + QString::number(customer), 0, platform::db::adSearchForward,
                 platform::db::adBookmarkFirst);
        ASSERT_FALSE(rs->eof());
        QTest::keyClick(p.MaskEdBox2, Qt::Key_F2);
      },
      20);
  testsupport::click(w->Command3);
  settle();
  EXPECT_EQ(value("SELECT CODICE_CF FROM tbTrasp" + yy + " WHERE NUMERO = ?", {n}).toLongLong(),
            customer);
  EXPECT_EQ(value("SELECT NOMINATIVO FROM tbTrasp" + yy + " WHERE NUMERO = ?", {n}).toString(),
            "VERDI SRL");
}

ZUMEL_BOTH_BACKENDS(RegisterTest);

// The register on the demo installation, as a new user meets it.
class DemoRegisterTest : public ::testing::TestWithParam<platform::db::Backend> {
 protected:
  void SetUp() override {
    ZUMEL_SKIP_WITHOUT_BACKEND(GetParam());
    // The last argument is a function that changes the installation options, here to ask for the
    // demo installation.
    started.start(GetParam(), {}, [](shell::InstallationOptions& o) { o.demo = true; });
  }
  void TearDown() override {
    // The register is looked up by its key and not kept by the test, so it is also closed when a
    // test stops halfway. It goes before the main window it was opened from.
    if (auto* w = core::formAperti().find("Settecento")) testsupport::closeAndDelete(w);
    started.stop();
  }
  testsupport::LoggedInMain started;
};

TEST_P(DemoRegisterTest, TheQuickToolbarOpensTheRegisterWithItsWindowsAtHand) {
  // What follows reaches through started.main, so the test ends here if a fatal failure has
  // already been recorded.
  if (HasFatalFailure()) return;
  platform::ui::Tool* quick =
      started.main->ActiveBarPrc->tool(QStringLiteral("zToolbar1"), QStringLiteral("Trasporti"));
  ASSERT_NE(quick, nullptr);
  // The service calls' transport option follows this tool.
  ASSERT_TRUE(quick->enabled());
  quick->click();
  settle();
  auto* w = qobject_cast<frmTRTrasporti*>(core::formAperti().find("Settecento"));
  ASSERT_NE(w, nullptr) << boxTexts().join("|").toStdString();
  EXPECT_EQ(w->TBTrsp, "tbTrasp" + core::session().AnnoSuff);
  EXPECT_FALSE(quick->enabled());
  for (const char* t : {"Nuovo", "Cancella", "Disattiva", "Esegue", "DDT", "Dettaglio", "BI",
                        "Stampa", "Anno", "Uscita"})
    EXPECT_TRUE(w->tool(QLatin1String(t))->enabled()) << t;
  // The goods lines belong to a job, so one is made before "DDT" is tried. The count of 1 also
  // shows that the demo register started empty.
  testsupport::click(w->tool("Nuovo"));
  settle();
  ASSERT_EQ(w->DatTrasp->recordset()->RecordCount(), 1);
  // Set by the handler, so the last check tells whether the goods window really came up. The
  // handler also closes it, without which the click on "DDT" could not finish.
  bool lines = false;
  testsupport::whenModalShown<transport::frmTRDdt>(
      [&](transport::frmTRDdt& d) {
        lines = true;
        testsupport::click(d.tool("Uscita"));
      },
      10);
  testsupport::click(w->tool("DDT"));
  settle();
  EXPECT_TRUE(lines);
}

ZUMEL_BOTH_BACKENDS(DemoRegisterTest);

}  // namespace
