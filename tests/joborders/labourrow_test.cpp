// The labour-row detail dialog on a job order's labour row, opened on the job-order window in
// edit on both backends: progress booked in time mode and in cost mode, the end of the work, the
// state set back to the start, the limit question, the two bars, the operator button and the
// delivery date's check.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "joborders/frmDetRigLv.h"
#include "pickers/frmSeekXXX.h"
#include "platform/db/schema.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/twips.h"
#include "tests/joborders/job_window.h"
#include "tests/joborders/row_insert.h"
#include "tests/support/line_entry.h"
#include "tests/support/modal_show.h"

namespace {

namespace ui = platform::ui;
using joborders::frmDetRigLv;
using testsupport::boxTexts;
using testsupport::JobOrderWindowTest;

// Each test builds a row with withLabourRow, drives the dialog through play, and then compares
// what the database holds, which boxes were shown and whether tool 9 is checked. The job-order
// window from withLabourRow must be open before play, which passes it to the dialog's opener.
class LabourRowDialog : public JobOrderWindowTest {
 protected:
  // A job order with one labour row of these values, shown on its card in edit.
  qlonglong withLabourRow(const QVariantMap& values) {
    const qlonglong job = addJobOrder("LAVORO", {{"CODICE_CF", 1}});
    QVariantMap row{{"NUMERO_DOC", job},
                    {"TIPO", "L"},
                    {"CODCENTRO", 4},
                    {"DESCRIZION", "TORNITURA"},
                    {"QUANTITA", 5}};
    // The caller's values replace defaults of the same key, so a test names only the columns it
    // depends on.
    row.insert(values);
    testsupport::insertJobRow(*commesse, table("tbComm"), row);
    // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
    // returns a value; a failed opening is recorded with the boxes shown and the test runs on.
    EXPECT_NE(openForEditing(job), nullptr) << boxTexts().join(" | ").toStdString();
    return job;
  }
  // The dialog on the window's current row, played by `act`.
  void play(const std::function<void(frmDetRigLv&)>& act, const char* code = "3000") {
    // The handler is registered before the dialog opens, since the opening call returns only once
    // the modal dialog has closed.
    testsupport::whenModalShown<frmDetRigLv>([&](frmDetRigLv& d) {
      testsupport::activate(&d);
      act(d);
      // Escape ends the modal loop when `act` left the dialog open; without it the opening call
      // would not return.
      if (d.isVisible()) QTest::keyClick(&d, Qt::Key_Escape);
    });
    joborders::VisDettRigaLav(*window, QString::fromLatin1(code), true);
    testsupport::settle();
  }
  // Gives the job's first row as one text, the columns joined by "|" in the order of the SELECT,
  // e.g. "2|20|1|0". With no row the result is empty, so a comparison fails instead of reading
  // past the list.
  QString row(qlonglong job) const {
    const QStringList r = read("SELECT TEMPOCNS, COSTOCNS, STATO, CODICE_OPER FROM " +
                                   table("tbComm") + " WHERE NUMERO_DOC = ?",
                               {job});
    return r.value(0);
  }
  // Sign and end mark are set before the value is typed, and Tab leaves the field before the
  // confirm button is clicked. Without `minus` the sign stays as the dialog has it.
  static void book(frmDetRigLv& d, const char* value, bool minus = false, bool end = false) {
    if (minus) testsupport::click(d.OptionMeno);
    if (end) testsupport::click(d.CheckEnd);
    testsupport::typeAndTab(d.MaskValore, QString::fromLatin1(value));
    testsupport::click(d.CommandConf);
    testsupport::settle();
  }
};

struct BookingCase {
  const char* name;
  QVariantMap row;
  const char* value;
  bool minus;
  bool end;
  // Replies queued in advance for the questions the dialog asks; a case with a yes/no question
  // needs one here.
  std::vector<int> answers;
  const char* after;  // TEMPOCNS|COSTOCNS|STATO|CODICE_OPER
  // Numbers of the messages expected, in the order shown; msg() turns them into the texts
  // compared.
  std::vector<int> boxes;
  bool recalculated;
};

TEST_P(LabourRowDialog, BookingInTimeModeMovesTheRowsTotals) {
  const QVariantMap base{{"PREZZ_SCONT", 10}, {"QUANTITA1", 10}, {"QUANTITA2", 5},  {"TEMPOCNS", 0},
                         {"COSTOCNS", 0},     {"STATO", 0},      {"CODICE_OPER", 0}};
  auto with = [&](const QVariantMap& more) {
    QVariantMap m = base;
    for (auto it = more.begin(); it != more.end(); ++it) m[it.key()] = it.value();
    return m;
  };
  // Cost follows time at PREZZ_SCONT: 2 hours at 10 give 2|20, and STATO goes from 0 to 1, or to 2
  // with the end mark. Taking 5 from 3 hours would give -2 and a cost of -20, and both stop at 0.
  // With QUANTITA1 at 1, booking 2 raises question 687.
  const std::vector<BookingCase> cases = {
      {"TwoHoursAtTen", base, "2", false, false, {}, "2|20|1|0", {}, true},
      {"EndTerminates", base, "2", false, true, {ui::vbYes}, "2|20|2|0", {686}, true},
      {"MinusBeyondTheTotalLeavesZero",
       with({{"TEMPOCNS", 3}, {"COSTOCNS", 30}, {"STATO", 1}}),
       "5",
       true,
       false,
       {},
       "0|0|1|0",
       {},
       true},
      {"NoToTheLimitLeavesTheRowButRecalculates",
       with({{"QUANTITA1", 1}}),
       "2",
       false,
       false,
       {ui::vbNo},
       "0|0|0|0",
       {687},
       true},
      {"ZeroIsNoBooking", base, "0", false, false, {}, "0|0|0|0", {353}, false},
  };
  for (const BookingCase& c : cases) {
    SCOPED_TRACE(c.name);
    const qlonglong job = withLabourRow(c.row);
    // Tool 9 has to start unchecked, or finding it checked later would prove nothing about the
    // booking.
    ASSERT_FALSE(tool(9)->checked());
    for (int a : c.answers) ui::Dialogs::queueAnswer(a);
    // Drops boxes shown while the window opened, so the comparison below sees only the dialog's
    // own.
    ui::Dialogs::clearShown();
    bool lockedAfter = false;
    play([&](frmDetRigLv& d) {
      book(d, c.value, c.minus, c.end);
      // Read inside the handler, while the dialog still exists; the fields lock only in the case
      // that ends the work.
      lockedAfter = !d.CommandConf->isEnabled() && !d.MaskValore->isEnabled();
    });
    QStringList expected;
    for (int b : c.boxes) expected << msg(b);
    EXPECT_EQ(boxTexts(), expected);
    EXPECT_EQ(row(job), c.after);
    EXPECT_EQ(tool(9)->checked(), c.recalculated);
    EXPECT_EQ(lockedAfter, c.end);
    // The next case opens its own window on a new job order.
    testsupport::closeAndDelete(window);
  }
}

TEST_P(LabourRowDialog, BackToTheStartClearsTimeCostAndOperator) {
  const qlonglong job = withLabourRow(
      {{"TEMPOCNS", 3}, {"COSTOCNS", 30}, {"STATO", 2}, {"CODICE_OPER", 4}, {"QUANTITA2", 5}});
  ui::Dialogs::queueAnswer(ui::vbYes);
  ui::Dialogs::clearShown();
  play([](frmDetRigLv& d) {
    // A row in STATO 2 opens locked; choosing the combo's first entry and answering yes to
    // question 685 unlocks it.
    EXPECT_FALSE(d.CommandConf->isEnabled());
    testsupport::chooseShown(d.Combo1, d.Combo1->itemText(0));
    EXPECT_TRUE(d.CommandConf->isEnabled());
  });
  EXPECT_EQ(boxTexts(), QStringList{msg(685)});
  EXPECT_EQ(row(job), "0|0|0|0");
  EXPECT_TRUE(tool(9)->checked());
}

TEST_P(LabourRowDialog, TheBarsShowEstimateAndActualInProportion) {
  struct BarCase {
    double estimate, actual, estimateBar, actualBar;
  };
  // The longer bar takes the full 5000 and the other its share: 2 of 8 gives 5000 * 2 / 8 = 1250.
  // An estimate of 0 draws no bar. The tolerance of 20 allows for widths rounded to whole pixels.
  const BarCase cases[] = {{0, 4, 0, 5000}, {8, 2, 5000, 1250}, {2, 8, 1250, 5000}};
  for (const BarCase& c : cases) {
    SCOPED_TRACE(c.estimate);
    withLabourRow({{"QUANTITA2", c.estimate}, {"TEMPOCNS", c.actual}, {"STATO", 1}});
    play([&](frmDetRigLv& d) {
      EXPECT_NEAR(ui::Width(d.Shape1), c.estimateBar, 20);
      EXPECT_NEAR(ui::Width(d.Shape2), c.actualBar, 20);
    });
    testsupport::closeAndDelete(window);
  }
}

// A double-click on "T I M E" switches to cost mode: the estimate is the row's amount, a booking
// moves the actual cost once and nothing else, the bars follow the cost; a second double-click
// goes back to time mode.
TEST_P(LabourRowDialog, CostModeBooksAndDrawsTheCost) {
  const qlonglong job = withLabourRow({{"PREZZ_VEND", 100},
                                       {"PREZZ_SCONT", 10},
                                       {"QUANTITA1", 10},
                                       {"QUANTITA2", 5},
                                       {"TEMPOCNS", 1},
                                       {"COSTOCNS", 30},
                                       {"STATO", 1}});
  ui::Dialogs::clearShown();
  play([&](frmDetRigLv& d) {
    EXPECT_EQ(d.TextStima->text(), "5,00");
    QTest::mouseDClick(d.LabelTime, Qt::LeftButton);
    testsupport::settle();
    EXPECT_FALSE(d.timeMode());
    EXPECT_EQ(d.LabelTime->text(), msg(857));
    EXPECT_EQ(d.TextStima->text(), "100,00");
    // The estimate of 100 fills 5000, so the cost of 30 gives 1500, and 2500 once 20 more is
    // booked.
    EXPECT_NEAR(ui::Width(d.Shape1), 5000, 20);
    EXPECT_NEAR(ui::Width(d.Shape2), 1500, 20);
    book(d, "20");
    EXPECT_NEAR(ui::Width(d.Shape2), 2500, 20);
    // Read with the dialog still open: confirming writes the row at once, and the time stays at 1.
    EXPECT_EQ(row(job), "1|50|1|0");
    // 80 taken from 50 stops at 0, as in time mode.
    book(d, "80", true);
    EXPECT_NEAR(ui::Width(d.Shape2), 0, 20);
    QTest::mouseDClick(d.LabelTime, Qt::LeftButton);
    testsupport::settle();
    EXPECT_TRUE(d.timeMode());
    EXPECT_EQ(d.TextStima->text(), "5,00");
    // Back on hours, 1 of 5 gives 5000 / 5 = 1000.
    EXPECT_NEAR(ui::Width(d.Shape2), 1000, 20);
  });
  // In cost mode 20 was booked against a QUANTITA1 of 10 without the limit question.
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
  EXPECT_EQ(row(job), "1|0|1|0");
  EXPECT_TRUE(tool(9)->checked());
}

// The operator button writes the chosen operator into the row and shows the name; a cancelled
// pick takes the operator off the row.
TEST_P(LabourRowDialog, TheOperatorButtonSetsOrClearsTheRowsOperator) {
  // The operators must be in the table before the dialog opens, as it shows the name for code 3
  // straight away.
  auto articoli = started.inst->open(core::session().PathDitta + "ARTICOLI.mdf");
  platform::db::schema::ensureTable(*articoli, QStringLiteral("tbOperat"));
  articoli->Execute(
      "INSERT INTO tbOperat (CODICE, NOMINATIVO) VALUES (3, 'BIANCHI'), (4, 'VERDI')");
  const qlonglong job = withLabourRow({{"CODICE_OPER", 3}});
  QStringList names;
  play([&](frmDetRigLv& d) {
    names << d.TextOper->text();
    testsupport::whenModalShown<pickers::frmSeekXXX>(
        [](pickers::frmSeekXXX& p) {
          const platform::db::RecordsetPtr rs = p.DatXXX->recordset();
          // The search starts from the first record, wherever the picker stood; F2 then takes the
          // record found.
          rs->Find("CODICE = 4", 0, platform::db::adSearchForward, platform::db::adBookmarkFirst);
          ASSERT_FALSE(rs->eof());
          QTest::keyClick(p.MaskEdBox1, Qt::Key_F2);
        },
        20);
    testsupport::click(d.Command1);
    testsupport::settle();
    // The row already holds operator 4 before the dialog closes.
    names << d.TextOper->text() << row(job);
    testsupport::whenModalShown<pickers::frmSeekXXX>(
        [](pickers::frmSeekXXX& p) { QTest::keyClick(p.MaskEdBox1, Qt::Key_Escape); }, 20);
    testsupport::click(d.Command1);
    testsupport::settle();
    names << d.TextOper->text();
  });
  EXPECT_EQ(names, QStringList({"BIANCHI", "VERDI", "0|0|0|4", ""}));
  EXPECT_EQ(row(job), "0|0|0|0");
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
}

// A delivery date that is no date shows message 222 and takes the working date.
TEST_P(LabourRowDialog, AWrongDeliveryDateTakesTheWorkingDate) {
  withLabourRow({{"DATACONS", "100125"}});
  ui::Dialogs::clearShown();
  QString shown;
  play([&](frmDetRigLv& d) {
    // 31 February has the right number of digits but is no date. The field ends up with the
    // session's date, not the row's earlier 100125, and keeps the focus despite the Tab.
    testsupport::typeAndTab(d.MaskEdBox1, "310225");
    shown = d.MaskEdBox1->ClipText();
    EXPECT_EQ(QApplication::focusWidget(), d.MaskEdBox1);
  });
  EXPECT_EQ(boxTexts(), QStringList{msg(222)});
  EXPECT_EQ(shown, core::session().DataLogin);
}

// On a labour row the card's "Dettaglio Riga" opens the labour-row dialog.
TEST_P(LabourRowDialog, TheRowsToolbarsDetailOpensItOnALabourRow) {
  withLabourRow({});
  window->DatMovv->recordset()->MoveFirst();  // the row the user clicks on
  window->GridMovv->setFocus();
  window->GridMovv->setCurrentIndex(window->GridMovv->model()->index(0, 2));
  testsupport::settle();
  // Set only by the handler, so the test fails if the click opens no dialog.
  bool shown = false;
  testsupport::whenModalShown<frmDetRigLv>([&](frmDetRigLv& d) {
    shown = true;
    QTest::keyClick(&d, Qt::Key_Escape);
  });
  testsupport::click(window->rowTool("Dettaglio Riga"));
  testsupport::settle();
  EXPECT_TRUE(shown) << boxTexts().join(" | ").toStdString();
}

// TEST_P bodies run only when instantiated; this does it for each backend.
ZUMEL_BOTH_BACKENDS(LabourRowDialog);

}  // namespace
