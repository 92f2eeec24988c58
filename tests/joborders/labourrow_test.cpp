// The labour-row detail dialog on a job order's labour row, opened on the job-order window in
// edit on both backends: progress booked in time mode, the end of the work, the state set back
// to the start, the limit question, and the two bars.

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "joborders/frmDetRigLv.h"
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
    row.insert(values);
    testsupport::insertJobRow(*commesse, table("tbComm"), row);
    EXPECT_NE(openForEditing(job), nullptr) << boxTexts().join(" | ").toStdString();
    return job;
  }
  // The dialog on the window's current row, played by `act`.
  void play(const std::function<void(frmDetRigLv&)>& act, const char* code = "3000") {
    testsupport::whenModalShown<frmDetRigLv>([&](frmDetRigLv& d) {
      testsupport::activate(&d);
      act(d);
      if (d.isVisible()) QTest::keyClick(&d, Qt::Key_Escape);
    });
    joborders::VisDettRigaLav(*window, QString::fromLatin1(code), true);
    testsupport::settle();
  }
  QString row(qlonglong job) const {
    const QStringList r = read("SELECT TEMPOCNS, COSTOCNS, STATO, CODICE_OPER FROM " +
                                   table("tbComm") + " WHERE NUMERO_DOC = ?",
                               {job});
    return r.value(0);
  }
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
  std::vector<int> answers;
  const char* after;  // TEMPOCNS|COSTOCNS|STATO|CODICE_OPER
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
    ASSERT_FALSE(tool(9)->checked());
    for (int a : c.answers) ui::Dialogs::queueAnswer(a);
    ui::Dialogs::clearShown();
    bool lockedAfter = false;
    play([&](frmDetRigLv& d) {
      book(d, c.value, c.minus, c.end);
      lockedAfter = !d.CommandConf->isEnabled() && !d.MaskValore->isEnabled();
    });
    QStringList expected;
    for (int b : c.boxes) expected << msg(b);
    EXPECT_EQ(boxTexts(), expected);
    EXPECT_EQ(row(job), c.after);
    EXPECT_EQ(tool(9)->checked(), c.recalculated);
    EXPECT_EQ(lockedAfter, c.end);
    testsupport::closeAndDelete(window);
  }
}

TEST_P(LabourRowDialog, BackToTheStartClearsTimeCostAndOperator) {
  const qlonglong job = withLabourRow(
      {{"TEMPOCNS", 3}, {"COSTOCNS", 30}, {"STATO", 2}, {"CODICE_OPER", 4}, {"QUANTITA2", 5}});
  ui::Dialogs::queueAnswer(ui::vbYes);
  ui::Dialogs::clearShown();
  play([](frmDetRigLv& d) {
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

// On a labour row the card's "Dettaglio Riga" opens the labour-row dialog.
TEST_P(LabourRowDialog, TheRowsToolbarsDetailOpensItOnALabourRow) {
  withLabourRow({});
  window->DatMovv->recordset()->MoveFirst();  // the row the user clicks on
  window->GridMovv->setFocus();
  window->GridMovv->setCurrentIndex(window->GridMovv->model()->index(0, 2));
  testsupport::settle();
  bool shown = false;
  testsupport::whenModalShown<frmDetRigLv>([&](frmDetRigLv& d) {
    shown = true;
    QTest::keyClick(&d, Qt::Key_Escape);
  });
  testsupport::click(window->rowTool("Dettaglio Riga"));
  testsupport::settle();
  EXPECT_TRUE(shown) << boxTexts().join(" | ").toStdString();
}

ZUMEL_BOTH_BACKENDS(LabourRowDialog);

}  // namespace
