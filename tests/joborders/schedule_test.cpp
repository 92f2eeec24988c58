// The instalments of a job order, opened from the job-order window's header tool
// "Scadenzario" on both backends: the recomputed schedule replacing the old one (and left as it
// was while another workstation holds one of its rows), the amounts worked out as they are
// typed, the kind button, the emptied date, a new instalment with the order's defaults, and the
// read-only schedule of a fulfilled order.

#include <QApplication>
#include <QSqlQuery>
#include <QTest>

#include "joborders/frmCommSCD.h"
#include "platform/ui/datagrid.h"
#include "tests/joborders/job_window.h"
#include "tests/support/held_elsewhere.h"
#include "tests/support/line_entry.h"
#include "tests/support/modal_show.h"

namespace {

namespace ui = platform::ui;
using joborders::frmComm;
using joborders::frmCommSCD;
using testsupport::boxTexts;
using testsupport::JobOrderWindowTest;

// Drives the instalment window of a job order and compares what it leaves in tbComSosp. A test
// adds a job order and, where needed, old instalments straight in the database, then opens the
// job-order window, which onSchedule needs for its "Scadenzario" click. The action passed to
// onSchedule runs while the schedule window is up, and the rows are mostly read back after it has
// closed. The rows of a test hang on the key jobOrder returns, so several job orders can follow
// one another in one test.
class JobSchedule : public JobOrderWindowTest {
 protected:
  void SetUp() override {
    JobOrderWindowTest::SetUp();
    // A skip in the base SetUp only returns from that function, so without this check the lines
    // below would still run on an installation that was not started.
    if (IsSkipped()) return;
    core::Session& s = core::session();
    varie = started.inst->open(s.PathAltro + "VARIE.mdf");
    // Payment terms of two monthly instalments, as the terms window saves them.
    varie->Execute(
        "INSERT INTO tbPagam (CODICE_PAG, TIPO, NUMERO_RATE, INIZIO_SCAD, INTERVALLO, TP) "
        "VALUES (901, 'RIMESSA DIRETTA', 2, 2, 2, 3)");
  }
  void TearDown() override {
    // Dropped before the base class tears down, so this fixture no longer holds VARIE.mdf then.
    // After a skipped SetUp it is still null and the reset does nothing.
    varie.reset();
    JobOrderWindowTest::TearDown();
  }

  // A job order of 1000 + 220 VAT with these terms and exchange rate, delivered 310125.
  qlonglong jobOrder(int terms, const QVariantMap& more = {}) {
    QVariantMap v{{"CODICE_CF", 1},      {"NOMIN_CF", "ROSSI IMPIANTI S.R.L."},
                  {"CODICE_PAG", terms}, {"TOTXXX", 1000},
                  {"TOTIVA", 220},       {"CAMBIO", 1},
                  {"DATA", "150125"},    {"DATACONS", "310125"}};
    // Entries of `more` replace the defaults of the same name: {"CAMBIO", 1.5} turns the rate of 1
    // into 1.5 and leaves the other values alone.
    for (auto it = more.begin(); it != more.end(); ++it) v[it.key()] = it.value();
    return addJobOrder("RATE", v);
  }
  // An old instalment of the job order, as a former schedule left it.
  void oldInstalment(qlonglong job, double amount, const QString& kind = QStringLiteral("V")) {
    // The one amount fills TOTXXX, TOTVALUTA and TOTSALDO alike, although the rate is 1.5. The
    // three agree only until the window works them out again.
    commesse->Execute("INSERT INTO " + table("tbComSosp") +
                          " (NUMERO_DOC, CNT, DATA, DATA_SCAD, TOTXXX, TOTVALUTA, TOTSALDO, "
                          "NUMRATA, CAMBIO, ACCONTO, ABBUONO) VALUES (?, ?, '150125', "
                          "'28/02/25', ?, ?, ?, 1, 1.5, 0, 0)",
                      {job, kind, amount, amount, amount});
  }
  // Gives one "kind|amount|balance" text per instalment, for example "V|50|50". The SQZ order
  // makes comparisons cover the sequence of the rows as well as their content.
  QStringList schedule(qlonglong job) const {
    return read("SELECT CNT, TOTXXX, TOTSALDO FROM " + table("tbComSosp") +
                    " WHERE NUMERO_DOC = ? ORDER BY SQZ",
                {job});
  }
  // "Scadenzario" clicked on the window's card; `act` plays the schedule once it shows.
  void onSchedule(const std::function<void(frmCommSCD&)>& act) {
    bool shown = false;
    // Registered before the click, because the click opens a modal window and `act` has to run
    // while that window is up.
    testsupport::whenModalShown<frmCommSCD>(
        [&](frmCommSCD& w) {
          shown = true;
          act(w);
          // A window that `act` left open is closed here; otherwise the modal loop would go on and
          // the click below would not return.
          if (w.isVisible()) w.cancel();
        },
        20);
    testsupport::click(window->headTool("Scadenzario"));
    testsupport::settle();
    // Without this check a window that failed to open would skip `act`, and with it the
    // expectations inside, unnoticed.
    EXPECT_TRUE(shown);
  }
  static void clickTool(frmCommSCD& w, const char* name) {
    testsupport::click(w.ActiveBar31->tool(core::kBand, QString::fromUtf8(name)));
    testsupport::settle();
  }

  platform::db::ConnectionPtr varie;
};

TEST_P(JobSchedule, CalcolaWithoutTermsShowsItsMessageAndChangesNothing) {
  const qlonglong job = jobOrder(0);
  oldInstalment(job, 50);
  ASSERT_NE(openForEditing(job), nullptr) << boxTexts().join(" | ").toStdString();
  // Boxes shown while the window was opening are forgotten here, so the comparison below sees only
  // those of the schedule.
  ui::Dialogs::clearShown();
  onSchedule([](frmCommSCD& w) { clickTool(w, "Calcola"); });
  EXPECT_EQ(boxTexts(), QStringList{msg(208)});
  EXPECT_EQ(schedule(job), QStringList{"V|50|50"});
}

TEST_P(JobSchedule, CalcolaReplacesTheScheduleAskingOnlyWhenThereIsOne) {
  struct Case {
    const char* name;
    int oldRows;
    QStringList boxes;
  };
  // Message 702 comes first and only where old rows exist. No answer is queued for it, and the
  // recalculation is still expected to go ahead.
  const Case cases[] = {
      {"Empty", 0, {msg(43)}},
      {"ThreeOldRows", 3, {msg(702), msg(43)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const qlonglong job = jobOrder(901);
    for (int i = 0; i < c.oldRows; ++i) oldInstalment(job, 10 + i);
    ASSERT_NE(openForEditing(job), nullptr) << boxTexts().join(" | ").toStdString();
    ui::Dialogs::clearShown();
    onSchedule([](frmCommSCD& w) {
      clickTool(w, "Calcola");
      EXPECT_EQ(w.DatSosp->recordset()->RecordCount(), 2);
    });
    EXPECT_EQ(boxTexts(), c.boxes);
    // 1000 plus 220 VAT is 1220, split over the two instalments of terms 901: 610 each. The old
    // rows of 10, 11 and 12 must be gone.
    EXPECT_EQ(schedule(job), QStringList({"V|610|610", "V|610|610"}));
    // The next case opens the window afresh on its own job order.
    testsupport::closeAndDelete(window);
  }
}

TEST_P(JobSchedule, ARowHeldElsewhereLeavesTheScheduleAsItWas) {
  const qlonglong job = jobOrder(901);
  oldInstalment(job, 10);
  oldInstalment(job, 20);
  // The highest SQZ is the last row, the one of 20. Holding that one shows that the free row
  // before it is not lost either when the replacement fails.
  QSqlQuery q =
      commesse->exec("SELECT MAX(SQZ) FROM " + table("tbComSosp") + " WHERE NUMERO_DOC = ?", {job});
  ASSERT_TRUE(q.next());
  const QString held = q.value(0).toString();
  // Ends the query's hold on its result before the second holder opens the same table.
  q.finish();
  testsupport::HeldElsewhere holder;
  ASSERT_TRUE(holder.start(ZUMEL_LOCK_HOLDER, *started.inst, commesse->ConnectionString(),
                           "SELECT * FROM " + table("tbComSosp") + " WHERE SQZ = " + held, "SQZ"));
  const QStringList before = schedule(job);
  ASSERT_NE(openForEditing(job), nullptr) << boxTexts().join(" | ").toStdString();
  ui::Dialogs::clearShown();
  onSchedule([](frmCommSCD& w) {
    clickTool(w, "Calcola");
    // Two is also what a completed recalculation with terms 901 would give, so the count alone
    // proves little; the comparison of the rows below decides.
    EXPECT_EQ(w.DatSosp->recordset()->RecordCount(), 2);
  });
  EXPECT_EQ(schedule(job), before);
  EXPECT_TRUE(boxTexts().join('|').contains("ANNA")) << boxTexts().join('|').toStdString();
  // Message 43 is what a completed recalculation shows, so it must not appear here.
  EXPECT_FALSE(boxTexts().contains(msg(43)));
  holder.quit();
}

TEST_P(JobSchedule, TheAmountsFollowWhatIsTyped) {
  const qlonglong job = jobOrder(901);
  oldInstalment(job, 10);
  ASSERT_NE(openForEditing(job), nullptr) << boxTexts().join(" | ").toStdString();
  onSchedule([](frmCommSCD& w) {
    // Column 7 is TOTXXX: 100 at the row's rate of 1.5 gives a TOTVALUTA of 150. Column 11 is
    // ACCONTO and column 12 ABBUONO, whose emptied cell is stored as 0. The balance starts from
    // the converted amount: 150 - 40 - 0 = 110.
    testsupport::typeIntoCell(w.GridSosp, 0, 7, "100");
    testsupport::typeIntoCell(w.GridSosp, 0, 11, "40");
    testsupport::typeIntoCell(w.GridSosp, 0, 12, "");
  });
  EXPECT_EQ(read("SELECT TOTXXX, TOTVALUTA, ACCONTO, ABBUONO, TOTSALDO FROM " + table("tbComSosp") +
                     " WHERE NUMERO_DOC = ?",
                 {job}),
            QStringList{"100|150|40|0|110"});
}

TEST_P(JobSchedule, TheKindButtonCyclesTheKinds) {
  // Pairs of the kind before and after one click: V, A, N and R lead round to V again, while an
  // unknown kind such as X becomes empty. The row loop below counts to 5, so a new pair needs that
  // bound changed too.
  const char* const kinds[][2] = {{"V", "A"}, {"A", "N"}, {"N", "R"}, {"R", "V"}, {"X", ""}};
  const qlonglong job = jobOrder(901);
  for (const auto& k : kinds) oldInstalment(job, 1, QString::fromLatin1(k[0]));
  ASSERT_NE(openForEditing(job), nullptr) << boxTexts().join(" | ").toStdString();
  onSchedule([&](frmCommSCD& w) {
    w.activateWindow();
    for (int row = 0; row < 5; ++row) {
      w.GridSosp->setCurrentIndex(w.GridSosp->model()->index(row, 0));
      const QRect button = w.GridSosp->buttonRect(row, 0);
      // An ASSERT inside a lambda leaves only the lambda. onSchedule then still closes the window,
      // and the comparison of the kinds below still runs.
      ASSERT_FALSE(button.isEmpty()) << row;
      // The click goes to the viewport because that is the widget whose coordinates an item view's
      // rectangles use.
      QTest::mouseClick(w.GridSosp->viewport(), Qt::LeftButton, {}, button.center());
      testsupport::settle();
    }
  });
  QStringList expected;
  for (const auto& k : kinds) expected << QString::fromLatin1(k[1]);
  QStringList kindsNow;
  for (const QString& r :
       read("SELECT CNT FROM " + table("tbComSosp") + " WHERE NUMERO_DOC = ? ORDER BY SQZ", {job}))
    kindsNow << r;
  EXPECT_EQ(kindsNow, expected);
}

// The job order and the old instalment are both dated 150125, so finding 310125 shows that the
// value came from DATACONS.
TEST_P(JobSchedule, AnEmptiedDateTakesTheDeliveryDate) {
  const qlonglong job = jobOrder(901);
  oldInstalment(job, 10);
  ASSERT_NE(openForEditing(job), nullptr) << boxTexts().join(" | ").toStdString();
  onSchedule([](frmCommSCD& w) { testsupport::clearCell(w.GridSosp, 0, 3); });
  EXPECT_EQ(read("SELECT DATA FROM " + table("tbComSosp") + " WHERE NUMERO_DOC = ?", {job}),
            QStringList{"310125"});
}

TEST_P(JobSchedule, AFulfilledJobOrderShowsTheScheduleReadOnly) {
  const qlonglong job = jobOrder(901, {{"RUNDOC", 1}});
  oldInstalment(job, 10);
  // Opened with open() and moved to the card by hand, where the other tests use openForEditing.
  ASSERT_NE(open(), nullptr);
  moveTo(job);
  clickTab(1);
  onSchedule([](frmCommSCD& w) {
    for (const char* t : {"Nuovo", "Cancella", "Calcola"})
      EXPECT_FALSE(w.ActiveBar31->tool(core::kBand, QLatin1String(t))->visible()) << t;
    EXPECT_TRUE(w.ActiveBar31->tool(core::kBand, QStringLiteral("Uscita"))->visible());
    EXPECT_FALSE(w.GridSosp->AllowUpdate());
    // The caption is text 1053 followed by at most the first six characters of the session's
    // currency, trimmed, in brackets.
    EXPECT_EQ(w.GridSosp->Columns()[7].Caption(),
              core::DizionMsg(1053) + " (" + core::session().ValutaPrdf.left(6).trimmed() + ")");
  });
  EXPECT_EQ(schedule(job), QStringList{"V|10|10"});
}

// "Nuovo" adds one instalment with the job order's defaults and stands the list on it; terms
// of 0 are not copied.
TEST_P(JobSchedule, NuovoAddsAnInstalmentWithTheJobOrdersDefaults) {
  struct NewCase {
    const char* name;
    int terms;
    const char* termsWritten;
  };
  const NewCase cases[] = {{"WithTerms", 901, "901"}, {"WithoutTerms", 0, "0"}};
  for (const NewCase& c : cases) {
    SCOPED_TRACE(c.name);
    const qlonglong job = jobOrder(c.terms, {{"CAMBIO", 1.5}, {"TIPO", "RIBA 60 GG"}});
    oldInstalment(job, 10);
    ASSERT_NE(openForEditing(job), nullptr) << boxTexts().join(" | ").toStdString();
    ui::Dialogs::clearShown();
    onSchedule([](frmCommSCD& w) {
      // Qt reports a focus widget only for an active window, so the focus check below depends on
      // this.
      testsupport::activate(&w);
      clickTool(w, "Nuovo");
      EXPECT_EQ(w.DatSosp->recordset()->RecordCount(), 2);
      // Positions count from 1, so 2 of 2 is the added row, after the old one.
      EXPECT_EQ(w.DatSosp->recordset()->AbsolutePosition(), 2);
      EXPECT_EQ(QApplication::focusWidget(), w.GridSosp);
    });
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
    // Index 1 is the new row, after the old one in SQZ order; value() gives an empty text instead
    // of failing if it was not added. TIPO is the job order's own text, not the "RIMESSA DIRETTA"
    // of terms 901. The due date is the order's date 150125 written as 15-01-25.
    EXPECT_EQ(read("SELECT CNT, CODICE_PAG, TIPO, DATA, DATA_SCAD, NUMRATA, VALUTA, CAMBIO FROM " +
                       table("tbComSosp") + " WHERE NUMERO_DOC = ? ORDER BY SQZ",
                   {job})
                  .value(1),
              QString("V|") + c.termsWritten + "|RIBA 60 GG|150125|15-01-25|1|" +
                  core::session().ValutaPrdf.trimmed() + "|1.5");
    testsupport::closeAndDelete(window);
  }
}

// "Cancella" on an empty schedule shows message 5; on an instalment it asks first, and only
// Yes deletes it; one held by another workstation stays, with its holder named.
TEST_P(JobSchedule, CancellaDeletesTheCurrentInstalmentOnceConfirmed) {
  const qlonglong none = jobOrder(901);
  ASSERT_NE(openForEditing(none), nullptr) << boxTexts().join(" | ").toStdString();
  ui::Dialogs::clearShown();
  onSchedule([](frmCommSCD& w) {
    testsupport::activate(&w);
    clickTool(w, "Cancella");
  });
  EXPECT_EQ(boxTexts(), QStringList{msg(5)});
  testsupport::closeAndDelete(window);

  const qlonglong job = jobOrder(901);
  oldInstalment(job, 10);
  oldInstalment(job, 20);
  oldInstalment(job, 30);
  QSqlQuery q =
      commesse->exec("SELECT MAX(SQZ) FROM " + table("tbComSosp") + " WHERE NUMERO_DOC = ?", {job});
  ASSERT_TRUE(q.next());
  const QString held = q.value(0).toString();
  q.finish();
  testsupport::HeldElsewhere holder;
  ASSERT_TRUE(holder.start(ZUMEL_LOCK_HOLDER, *started.inst, commesse->ConnectionString(),
                           "SELECT * FROM " + table("tbComSosp") + " WHERE SQZ = " + held, "SQZ"));
  ASSERT_NE(openForEditing(job), nullptr) << boxTexts().join(" | ").toStdString();
  ui::Dialogs::clearShown();
  QStringList afterNo;
  onSchedule([&](frmCommSCD& w) {
    testsupport::activate(&w);
    // Clicking a cell makes its row the current one, which is the row "Cancella" acts on.
    auto onRow = [&](int row) {
      const QRect cell = w.GridSosp->visualRect(w.GridSosp->model()->index(row, 7));
      QTest::mouseClick(w.GridSosp->viewport(), Qt::LeftButton, {}, cell.center());
      testsupport::settle();
    };
    onRow(1);
    // Queued before the click, since the question is asked and answered during it.
    ui::Dialogs::queueAnswer(ui::vbNo);
    clickTool(w, "Cancella");
    // Read while the window is still open, before the second round deletes the row.
    afterNo = schedule(job);
    onRow(1);
    ui::Dialogs::queueAnswer(ui::vbYes);
    clickTool(w, "Cancella");
    EXPECT_EQ(w.DatSosp->recordset()->RecordCount(), 2);
    // With the row of 20 deleted, the row of 30 has moved up to index 1. It is the held one, so
    // this Yes must leave the count at 2.
    onRow(1);
    ui::Dialogs::queueAnswer(ui::vbYes);
    clickTool(w, "Cancella");
    EXPECT_EQ(w.DatSosp->recordset()->RecordCount(), 2);
  });
  EXPECT_EQ(afterNo, QStringList({"V|10|10", "V|20|20", "V|30|30"}));
  EXPECT_EQ(schedule(job), QStringList({"V|10|10", "V|30|30"}));
  const QStringList told = boxTexts();
  // Three confirmations and at least one box about the held row. Stopping here on a shorter list
  // keeps the slices below meaningful.
  ASSERT_GE(told.size(), 4);
  EXPECT_EQ(told.mid(0, 3), QStringList({msg(3), msg(3), msg(3)}));
  EXPECT_TRUE(told.mid(3).join('|').contains("ANNA")) << told.join('|').toStdString();
  holder.quit();
}

// TEST_P bodies run only through an instantiation, which this supplies for both backends.
ZUMEL_BOTH_BACKENDS(JobSchedule);

}  // namespace
