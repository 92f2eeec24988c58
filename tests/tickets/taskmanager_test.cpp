// The task manager on a real panel in a main window's work area: creation, placement,
// advices for the current company and user, the existence test and the closing.

#include "tickets/taskmanager.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include "core/session/session.h"
#include "core/windows/formaperti.h"
#include "core/windows/openers.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/twips.h"
#include "tests/tickets/tasks_fixture.h"
#include "tickets/frmTasks.h"
#include "tickets/module.h"

namespace {

namespace ui = platform::ui;
using platform::db::Backend;

using TaskManagerTest = ticketstest::TasksTest;
using ticketstest::MainWindow;

// The stored name ends in a blank, so the refusal has to hold for a padded user name as well. The
// name goes back to ROSSI before the setting is cleared, which leaves the setting 0 as the one
// reason for the second null.
TEST_P(TaskManagerTest, NoPanelForServiceOrWithoutTheSetting) {
  core::session().NomeUtente = QStringLiteral("SERVICE ");
  EXPECT_EQ(open(), nullptr);
  core::session().NomeUtente = QStringLiteral("ROSSI");
  core::session().TTasks = 0;
  EXPECT_EQ(open(), nullptr);
  EXPECT_FALSE(core::formAperti().contains(QStringLiteral("ZeroZero")));
}

TEST_P(TaskManagerTest, StartUpShowsThePanelInTheLowerRightCornerAndDropsOwnAdvicesOnly) {
  // These rows form a control group: each of the other four differs from the first in a single
  // column (user 4, company 1, program 7, kind 5). If the clean-up at opening ignored one of those
  // columns, one row too many would go and the count of 4 below would fail.
  task(0, 6, 5, 2, 3, "OLD ADVICE");  // this company and user: deleted
  task(0, 6, 5, 2, 4, "OTHER USER");
  task(0, 6, 5, 1, 3, "OTHER COMPANY");
  task(0, 6, 7, 2, 3, "OTHER PROGRAM");
  task(0, 5, 5, 2, 3, "A MESSAGE");
  // The 1 is stored as TTASKS1 and is expected back in SW_TT, while SW_SW holds the 5 that open()
  // passes to Tasks_Manager.
  setMinimising(1);
  tickets::frmTasks* panel = open();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(core::formAperti().find(QStringLiteral("ZeroZero")), panel);
  EXPECT_EQ(panel->objectName(), QStringLiteral("frmTasks"));
  EXPECT_EQ(panel->SW_SW, 5);
  EXPECT_EQ(panel->SW_TT, 1);
  EXPECT_EQ(count("DESCRIZION = 'OLD ADVICE'"), 0);
  EXPECT_EQ(count("TIPO_0 = 0"), 4);
  // Shown at log-in, it lists at once what is meant for this company, user and program.
  QStringList listed;
  // Counting starts at 1, so the grid's row 0 stays out of the list. Of the four rows left in the
  // table, three belong to another user, company or program, which leaves the message.
  for (int r = 1; r < panel->FGridTsk->Rows(); ++r) listed << panel->FGridTsk->TextMatrix(r, 1);
  EXPECT_EQ(listed, QStringList{QStringLiteral("A MESSAGE")});

  auto* sub = qobject_cast<QMdiSubWindow*>(panel->parentWidget());
  ASSERT_NE(sub, nullptr);
  EXPECT_TRUE(sub->isVisible());
  QWidget* room = main.area->viewport();
  // At 96 dpi a pixel is 15 twips, so the tolerance of 15 allows for one pixel lost in the
  // conversion.
  EXPECT_NEAR(ui::Width(sub), 2500, 15);
  EXPECT_NEAR(ui::Height(sub), 4000, 15);
  // The expected gap is 200 twips at the right and 600 at the bottom. A room 13500 twips wide, for
  // example, puts the left edge near 13500 - 2500 - 200 = 10800.
  EXPECT_NEAR(ui::Left(sub), ui::PixelsToTwipsX(room->width(), room) - ui::Width(sub) - 200, 15);
  EXPECT_NEAR(ui::Top(sub), ui::PixelsToTwipsY(room->height(), room) - ui::Height(sub) - 600, 15);
}

TEST_P(TaskManagerTest, ANarrowWorkAreaKeepsThePanelsLeftAndTheResizeOpenerPlacesItAgain) {
  tickets::frmTasks* panel = open();
  ASSERT_NE(panel, nullptr);
  QWidget* sub = panel->parentWidget();
  // A known position away from the corner, so that the checks at the end can tell a kept
  // coordinate from a recalculated one.
  sub->move(7, 9);
  // Without the tiny minimum sizes the layout could stop the window from getting as narrow as the
  // test needs.
  main.area->setMinimumSize(1, 1);
  main.win.setMinimumSize(1, 1);
  main.win.resize(ui::TwipsToPixelsX(2400, &main.win), 800);
  QCoreApplication::processEvents();
  // The limit is the panel's 2500 plus the margin of 200: at 2700 or less the corner formula gives
  // a left edge of zero or below. The assertion makes sure the narrow case has really been
  // reached.
  ASSERT_LE(ui::PixelsToTwipsX(main.area->viewport()->width(), sub), 2700);
  EXPECT_TRUE(core::openWindow("Tasks_Manager_Dim", {0, QVariant::fromValue<QObject*>(&main.win)}));
  EXPECT_EQ(sub->x(), 7);
  EXPECT_GT(sub->y(), 9);  // the height still allows the corner
}

// The defaults describe an advice that gets posted, and a case in the list overrides just what it
// varies. The values are given by position, so a new field belongs at the end, or the existing
// cases shift.
struct AdviceCase {
  const char* name;
  QString user = QStringLiteral("ROSSI");
  int ttasks = 2;
  int advice = 80;
  int templateSw = 5;  // -1: no template
  int ownAdvices = 0;  // advices already shown to this user
  bool sameAgain = false;
  // The expectation as far as template and earlier advices decide it. The loop overrides it with
  // false for the service user, for a setting other than 2 and for an advice other than 80, so
  // those cases keep the default here.
  bool added = true;
};

TEST_P(TaskManagerTest, AdvicesFollowTheTemplateAndTheLimitOfThreePerUser) {
  const QList<AdviceCase> cases = {
      {"posted"},
      {"every program's template", "ROSSI", 2, 80, 0},
      {"service user", "SERVICE", 2},
      {"panel without advices", "ROSSI", 1},
      {"no template", "ROSSI", 2, 81},
      {"another program's template", "ROSSI", 2, 80, 7, 0, false, false},
      {"the same advice again", "ROSSI", 2, 80, 5, 0, true, false},
      {"a fourth advice", "ROSSI", 2, 80, 5, 3, false, false},
      {"two advices shown", "ROSSI", 2, 80, 5, 2, false, true},
  };
  for (const AdviceCase& c : cases) {
    SCOPED_TRACE(c.name);
    ditte->Execute("DELETE FROM tbTasks");
    // The panel is opened before the rows go in, because opening it deletes this user's own
    // advices and would remove the ones the case counts on. User and setting are changed later
    // still, since the service user would get no panel.
    tickets::frmTasks* panel = open();
    ASSERT_NE(panel, nullptr);
    // The template is stored under number 80 in every round, so the case without a template simply
    // asks for 81.
    task(80, 0, c.templateSw, 0, 0, "Consiglio d'uso", "https://example.org/a");
    for (int i = 0; i < c.ownAdvices; ++i) task(0, 6, 5, 2, 3, QString("ADV %1").arg(i));
    task(0, 6, 5, 2, 9, "SOMEONE ELSE'S");  // another user's advices never count
    task(0, 6, 5, 2, 8, "SOMEONE ELSE'S 2");
    task(0, 6, 5, 2, 7, "SOMEONE ELSE'S 3");
    // The first posting has to succeed, so that the refusal further down can be put down to the
    // repetition.
    if (c.sameAgain) {
      EXPECT_TRUE(tickets::Tasks_Manager_Adv(80));
    }
    core::session().NomeUtente = c.user;
    core::session().TTasks = c.ttasks;
    // Counted after a possible first posting, so the comparison below measures the opener's call
    // alone.
    const long before = count("1 = 1");
    const bool wanted = c.user == "SERVICE" || c.ttasks != 2 || c.advice != 80 ? false : c.added;
    QVariantList args{c.advice};
    ASSERT_TRUE(core::openWindow("Tasks_Manager_Adv", args));
    // The opener hands its answer back by appending it to the arguments: one value goes in, two
    // come out.
    ASSERT_EQ(args.size(), 2);
    EXPECT_EQ(args[1].toBool(), wanted);
    EXPECT_EQ(count("1 = 1"), before + (wanted ? 1 : 0));
    if (wanted) {
      auto rs = platform::db::Recordset::create();
      rs->Open("SELECT * FROM tbTasks WHERE TIPO_0 = 0 AND RIF_UT = 3 AND DESCRIZION = ?", ditte,
               platform::db::adOpenKeyset, platform::db::adLockOptimistic, {"Consiglio d'uso"});
      ASSERT_FALSE(rs->eof());
      EXPECT_EQ(rs->field("TIPO").Value().toInt(), 6);
      // The program is copied from the template, so the case for every program expects 0 here and
      // not the panel's 5.
      EXPECT_EQ(rs->field("SW").Value().toInt(), c.templateSw);
      EXPECT_EQ(rs->field("DITTA").Value().toInt(), 2);
      EXPECT_EQ(rs->field("PRIORITY").Value().toInt(), 0);
      EXPECT_EQ(rs->field("PATHH").Value().toString(), "https://example.org/a");
      // The two dates have different sources: DATA is the session's log-in date set by the
      // fixture, DATAEXP is the computer's current date plus one day.
      EXPECT_EQ(rs->field("DATA").Value().toString(), "150326");
      EXPECT_EQ(rs->field("DATAEXP").Value().toString(),
                QDate::currentDate().addDays(1).toString("ddMMyy"));
      EXPECT_EQ(rs->field("ONOFF").Value().toInt(), 1);
    }
    // The next round's open() needs a user and a setting that allow a panel, whatever this case
    // has used.
    core::session().NomeUtente = QStringLiteral("ROSSI");
    core::session().TTasks = 2;
    tickets::Tasks_Manager_Close();
    // The loop does not return to an event loop between cases, so pending deletions are carried
    // out here, before the next panel is opened.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_P(TaskManagerTest, ASecondUserGetsHisOwnAdviceWhileTheFirstUsersRowExists) {
  ASSERT_NE(open(), nullptr);
  task(80, 0, 5, 0, 0, "Consiglio");
  EXPECT_TRUE(tickets::Tasks_Manager_Adv(80));
  EXPECT_FALSE(tickets::Tasks_Manager_Adv(80));
  // Only the user number changes, so the third answer shows that the repetition is judged per
  // user. TIPO_0 = 0 keeps the template row out of the final count.
  core::session().NumUtente = 4;
  EXPECT_TRUE(tickets::Tasks_Manager_Adv(80));
  EXPECT_EQ(count("TIPO_0 = 0 AND TIPO = 6"), 2);
}

TEST_P(TaskManagerTest, ChkTaskBindsTheDescriptionAndDeletesTheRowFound) {
  task(0, 10, 0, 2, 3, "L'utente ' OR 1 = 1 --");
  task(0, 10, 0, 2, 3, "ALTRO");
  auto rs = platform::db::Recordset::create();
  rs->Open("SELECT * FROM tbTasks", ditte);
  platform::db::RecordsetPtr found;
  // Pasted into the statement, this text would close the quotation and match every row. Bound as a
  // value it equals no description, so nothing is found.
  EXPECT_FALSE(tickets::Chk_Task(rs, found, "TIPO_0 = 0", "' OR 1 = 1 --", false));
  // The blanks around the text must not prevent the match. With true as the last argument the row
  // found is gone afterwards, and the other one stays.
  EXPECT_TRUE(tickets::Chk_Task(rs, found, "TIPO_0 = 0", " L'utente ' OR 1 = 1 -- ", true));
  EXPECT_EQ(count("1 = 1"), 1);
  EXPECT_EQ(count("DESCRIZION = 'ALTRO'"), 1);
}

TEST_P(TaskManagerTest, ClosingByHandAsksTwiceAndTheCloseOpenerDoesNot) {
  tickets::frmTasks* panel = open();
  ASSERT_NE(panel, nullptr);
  QPointer<QWidget> sub = panel->parentWidget();
  // Round 0 answers No to the first question, which makes one box. Round 1 answers Yes and then
  // No, which makes two. In both the panel stays visible and registered.
  for (int refusal : {0, 1}) {
    ui::Dialogs::clearShown();
    if (refusal == 1) ui::Dialogs::queueAnswer(ui::vbYes);
    ui::Dialogs::queueAnswer(ui::vbNo);
    sub->close();
    EXPECT_TRUE(sub->isVisible());
    EXPECT_EQ(boxes().size(), size_t(refusal + 1));
    EXPECT_EQ(core::formAperti().find("ZeroZero"), panel);
  }
  ui::Dialogs::clearShown();
  QVariantList args;
  ASSERT_TRUE(core::openWindow("Tasks_Manager_Close", args));
  ASSERT_EQ(args.size(), 1);
  EXPECT_TRUE(args[0].toBool());
  EXPECT_TRUE(boxes().empty());
  EXPECT_FALSE(core::formAperti().contains("ZeroZero"));
  // Closing takes the panel off the register at once, but the widget goes with the deferred
  // deletion. The QPointer turns null when that has happened.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(sub.isNull());
}

ZUMEL_BOTH_BACKENDS(TaskManagerTest);

}  // namespace
