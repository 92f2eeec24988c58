// The monitor panel under the offscreen platform: the rows it lists and their order, the
// message entry, the purge, the administrator's reset, the blink and the kind pictures.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QIcon>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include "core/text/dizion.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "platform/ui/twips.h"
#include "tests/support/waits.h"
#include "tests/tickets/tasks_fixture.h"
#include "tickets/refreshcycle.h"

namespace {

namespace ui = platform::ui;

// The bound of a wait for a focus move that the test made itself.
constexpr int kFocusWaitMs = 10000;

class PanelTest : public ticketstest::TasksTest {
 protected:
  // A live row: description, kind, priority, program, company, user, kept, forced order.
  void row(const QString& d, int tipo, int priority, int sw, int ditta, int user, int bloc = 0,
           int frzord = 0, int onoff = 1) {
    ditte->Execute(
        "INSERT INTO tbTasks (TIPO_0, DESCRIZION, TIPO, PRIORITY, SW, DITTA, RIF_UT, BLOC, "
        "FRZORD, ONOFF) VALUES (0, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {d, tipo, priority, sw, ditta, user, bloc, frzord, onoff});
  }
  QStringList shown(tickets::frmTasks* panel) {
    QStringList out;
    for (int r = 1; r < panel->FGridTsk->Rows(); ++r) out << panel->FGridTsk->TextMatrix(r, 1);
    return out;
  }
  tickets::frmTasks* panel() {
    tickets::frmTasks* p = open();
    EXPECT_NE(p, nullptr);
    return p;
  }
  // The panel and its frame beside another window of the work area, whose box holds the focus
  // as a user's click leaves it, in the active main window. False when that could not be made.
  struct Scene {
    tickets::frmTasks* panel = nullptr;
    QMdiSubWindow* sub = nullptr;
    QLineEdit* other = nullptr;
    QMdiSubWindow* otherSub = nullptr;
  };
  bool panelBeside(Scene& s) {
    s.panel = open();
    if (!s.panel) return false;
    s.sub = qobject_cast<QMdiSubWindow*>(s.panel->parentWidget());
    if (!s.sub) return false;
    s.other = new QLineEdit;
    s.otherSub = main.area->addSubWindow(s.other);
    s.otherSub->show();
    main.win.activateWindow();
    if (!testsupport::runEventsUntil([&] { return main.win.isActiveWindow(); }, kFocusWaitMs))
      return false;
    s.other->setFocus(Qt::MouseFocusReason);
    return testsupport::runEventsUntil([&] { return s.other->hasFocus(); }, kFocusWaitMs);
  }
};

TEST_P(PanelTest, TheListHoldsTheCompanysAndUsersRowsInTheDesignedOrder) {
  tickets::frmTasks* p = panel();  // before the rows: its start drops the user's advices
  ASSERT_NE(p, nullptr);
  row("ADVICE", 6, 2, 5, 2, 3);
  row("ALARM", 3, 1, 1, 2, 0);  // another program's panel
  row("OTHER PROGRAM", 2, 2, 7, 2, 3);
  row("TECH HIGH", 1, 2, 5, 2, 3);
  row("WEB HIGH", 2, 2, 0, 0, 0);
  row("FORCED LOW", 0, 0, 5, 2, 3, 0, 2);
  row("OTHER USER", 5, 2, 5, 2, 4);
  row("OTHER COMPANY", 5, 2, 5, 1, 3);
  row("SWITCHED OFF", 5, 2, 5, 2, 3, 0, 0, 0);
  row("MESSAGE MEDIUM", 5, 1, 0, 2, 0);
  row("ADVICE MEDIUM", 6, 1, 5, 2, 3);
  row("COMMERCIAL MEDIUM", 0, 1, 5, 2, 3);
  p->refresh();
  const QStringList own{"FORCED LOW",     "WEB HIGH",          "TECH HIGH",    "ADVICE",
                        "MESSAGE MEDIUM", "COMMERCIAL MEDIUM", "ADVICE MEDIUM"};
  EXPECT_EQ(shown(p), own);

  // The filter set by a procedure lists its rows at once, without the blink of a changed list;
  // a filter set to no entry lists nothing again until the next refresh.
  ui::Tool* priority = p->tool("Priorità");
  ASSERT_EQ(priority->listCount(), 4);
  p->Timer1->stop();
  priority->setListIndex(1);  // medium
  const QStringList medium{"MESSAGE MEDIUM", "COMMERCIAL MEDIUM", "ADVICE MEDIUM"};
  EXPECT_EQ(shown(p), medium);
  EXPECT_FALSE(p->Timer1->isActive());
  priority->setListIndex(-1);
  EXPECT_EQ(shown(p), medium);
  priority->setListIndex(3);  // the empty entry filters nothing
  EXPECT_EQ(shown(p), own);

  core::session().NomeUtente = "ADMIN";
  p->refresh();
  EXPECT_EQ(shown(p).size(), own.size() + 1);
  EXPECT_TRUE(shown(p).contains("OTHER USER"));
}

// The panel reads its list when it becomes the work area's active window (shown at log-in, a
// click on it), not when the user comes back to the program from another one nor when the main
// window is activated while another window of the area is the active one.
TEST_P(PanelTest, TheListIsReadWhenThePanelIsActivatedNotOnEveryReturnToTheProgram) {
  row("BEFORE", 5, 2, 0, 2, 3);
  Scene s;
  ASSERT_TRUE(panelBeside(s));
  EXPECT_EQ(shown(s.panel), QStringList{"BEFORE"});
  row("FROM ANOTHER DESK", 5, 2, 0, 2, 3);  // a message another workstation wrote
  for (int i = 0; i < 3; ++i) {
    QApplication::setActiveWindow(nullptr);  // another program
    QCoreApplication::processEvents();
    QApplication::setActiveWindow(&main.win);
    QCoreApplication::processEvents();
  }
  ASSERT_TRUE(main.win.isActiveWindow());
  EXPECT_EQ(main.area->activeSubWindow(), s.otherSub);
  EXPECT_EQ(shown(s.panel), QStringList{"BEFORE"});
  QTest::mouseClick(s.panel->FGridTsk->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
  ASSERT_TRUE(testsupport::runEventsUntil([&] { return main.area->activeSubWindow() == s.sub; },
                                          kFocusWaitMs));
  EXPECT_EQ(shown(s.panel), (QStringList{"BEFORE", "FROM ANOTHER DESK"}));
  // Back from another program with the panel the active window: nothing is read again.
  row("LATER", 5, 2, 0, 2, 3);
  QApplication::setActiveWindow(nullptr);
  QCoreApplication::processEvents();
  QApplication::setActiveWindow(&main.win);
  QCoreApplication::processEvents();
  EXPECT_EQ(shown(s.panel), (QStringList{"BEFORE", "FROM ANOTHER DESK"}));
}

TEST_P(PanelTest, AMessageIsAddedOnTheSecondPressAndKeptWithItsText) {
  ditte->Execute("DELETE FROM tbDitte");
  ditte->Execute("INSERT INTO tbDitte (CODICE, TIPO) VALUES (1, 'PRIMA'), (2, 'SECONDA')");
  ditte->Execute("DELETE FROM tbUtenti WHERE SW = 4");
  ditte->Execute(
      "INSERT INTO tbUtenti (NUMERO, NOMINATIVO, SW) VALUES (3, 'ROSSI', 4), "
      "(120, 'VERDI', 4)");
  tickets::frmTasks* p = panel();
  ASSERT_NE(p, nullptr);
  ui::Tool* users = p->tool("Utenti");
  ASSERT_EQ(users->listCount(), 2);
  EXPECT_EQ(users->listItem(0), "( 3) ROSSI");
  p->tool("Messaggio")->click();
  EXPECT_TRUE(p->tool("Aziende")->visible());
  EXPECT_TRUE(users->visible());
  EXPECT_FALSE(p->tool("Priorità")->visible());
  EXPECT_EQ(count("TIPO = 5"), 0);

  p->tool("Aziende")->setListIndex(1);
  users->setListIndex(1);
  p->tool("Messaggio")->click();
  EXPECT_EQ(count("TIPO = 5 AND DITTA = 2 AND RIF_UT = 120 AND BLOC = 0"), 1);
  ASSERT_TRUE(p->MaskEdBox1->isVisible());
  p->MaskEdBox1->setText("Ciao Verdi");
  p->MaskEdBox1_LostFocus();
  EXPECT_FALSE(p->MaskEdBox1->isVisible());
  EXPECT_EQ(count("TIPO = 5 AND DESCRIZION = 'Ciao Verdi' AND BLOC = 1 AND FRZORD = 2"), 1);
}

TEST_P(PanelTest, AUsersPurgeLeavesKeptRowsAndOtherUsersRows) {
  row("MINE", 5, 2, 5, 2, 3);
  row("MINE KEPT", 5, 2, 5, 2, 3, 1);
  row("EVERY USER", 2, 0, 0, 2, 0);
  row("EVERY COMPANY", 2, 0, 0, 0, 3);
  row("OTHER USER", 5, 2, 5, 2, 4);
  row("OTHER COMPANY", 5, 2, 5, 1, 3);
  tickets::frmTasks* p = panel();
  ASSERT_NE(p, nullptr);
  p->refresh();
  ui::Dialogs::queueAnswer(ui::vbYes);
  p->tool("Purge")->click();
  EXPECT_EQ(count("1 = 1"), 5);
  EXPECT_EQ(count("DESCRIZION = 'MINE'"), 0);
  EXPECT_TRUE(p->tool("Connesso")->checked());
  EXPECT_TRUE(p->tool("Purge")->enabled());
}

TEST_P(PanelTest, TheAdministratorsResetLeavesTheThreeSeedRowsFromKeyOne) {
  core::session().NomeUtente = "ADMIN";
  for (int i = 0; i < 5; ++i) row(QString("OLD %1").arg(i), 5, 2, 5, 2, 3);
  tickets::frmTasks* p = panel();
  ASSERT_NE(p, nullptr);
  ui::Dialogs::queueAnswer(ui::vbYes);
  ui::Dialogs::queueAnswer(ui::vbYes);
  p->tool("AI")->click();
  auto rs = platform::db::Recordset::create();
  rs->Open("SELECT SQZ, DESCRIZION, TIPO, BLOC FROM tbTasks ORDER BY SQZ", ditte);
  QStringList got;
  for (; !rs->eof(); rs->MoveNext())
    got << rs->field("SQZ").Value().toString() + " " + rs->field("DESCRIZION").Value().toString() +
               " " + rs->field("TIPO").Value().toString() + " " +
               rs->field("BLOC").Value().toString();
  EXPECT_EQ(got,
            (QStringList{"1 Benvenuto! 11 0", "2 Sito @/Zumel 2 1", "3 Assistenza tecnica 2 1"}));
  ASSERT_FALSE(boxes().empty());
  EXPECT_EQ(boxes().back().text, core::DizionMsg(43));

  core::session().NomeUtente = "ROSSI";
  ui::Dialogs::clearShown();
  p->tool("AI")->click();
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes().front().text, core::DizionMsg(87));
  EXPECT_EQ(count("1 = 1"), 3);
}

TEST_P(PanelTest, TheFirstChangeOfTheListBlinksTwiceAndLaterOnesOnce) {
  tickets::frmTasks* p = panel();
  ASSERT_NE(p, nullptr);
  p->refresh();
  p->Timer1->stop();
  const auto blinks = [&] {
    int hidden = 0;
    for (int tick = 0; tick < 10 && p->Timer1->isActive(); ++tick) {
      p->Timer1_Timer();
      if (!p->FGridTsk->isVisible()) ++hidden;
    }
    EXPECT_FALSE(p->Timer1->isActive());
    EXPECT_TRUE(p->FGridTsk->isVisible());
    return hidden;
  };
  p->refresh();
  EXPECT_FALSE(p->Timer1->isActive());  // nothing changed
  row("NEW", 5, 2, 5, 2, 3);
  p->refresh();
  EXPECT_EQ(blinks(), 2);
  row("NEWER", 5, 2, 5, 2, 3);
  p->refresh();
  EXPECT_EQ(blinks(), 1);
}

TEST_P(PanelTest, KindsShowTheirPicturesInTheFirstColumn) {
  row("MESSAGE", 5, 2, 5, 2, 3);
  row("ALARM", 3, 1, 0, 2, 0);
  row("WEB", 2, 0, 0, 2, 0);
  tickets::frmTasks* p = panel();
  ASSERT_NE(p, nullptr);
  p->refresh();
  ASSERT_EQ(shown(p), (QStringList{"MESSAGE", "ALARM", "WEB"}));
  const auto picture = [&](int r) {
    return p->FGridTsk->item(r, 0) ? p->FGridTsk->item(r, 0)->icon().isNull() : true;
  };
  EXPECT_FALSE(picture(1));
  EXPECT_FALSE(picture(2));
  EXPECT_TRUE(picture(3));
  EXPECT_EQ(p->FGridTsk->item(1, 1)->background().color(), QColor(192, 255, 192));
  EXPECT_EQ(p->FGridTsk->item(3, 3)->background().color(), QColor(230, 237, 255));
}

TEST_P(PanelTest, TheCycleAddsAlarmsGreetingAndStateOnceAndPurgesExpiredRows) {
  auto x = inst->open(core::session().PathDitta + "XIMPOSTAZ.mdf");
  x->Execute("DELETE FROM tbAllarm1");
  x->Execute("DELETE FROM tbAllarm");
  x->Execute("INSERT INTO tbAllarm (ONOFF, RITARDO) VALUES (1, 0)");
  x->Execute("INSERT INTO tbAllarm1 (ONOFF, RITARDO, DATASCAD) VALUES (1, 400, ?)",
             {QDate::currentDate().toString("ddMMyy")});
  tickets::frmTasks* p = panel();
  ASSERT_NE(p, nullptr);
  const auto expiring = [&](const QString& d, int tipo, int sw, const QString& exp, int bloc) {
    ditte->Execute(
        "INSERT INTO tbTasks (TIPO_0, DESCRIZION, TIPO, SW, DITTA, RIF_UT, DATAEXP, BLOC) "
        "VALUES (0, ?, ?, ?, 2, 3, ?, ?)",
        {d, tipo, sw, exp, bloc});
  };
  expiring("EXPIRED", 2, 5, "140326", 0);
  expiring("EXPIRED KEPT", 2, 5, "140326", 1);
  expiring("TOMORROW", 2, 5, "160326", 0);
  expiring("OLD ALARM", 3, 1, "160326", 0);  // a panel of code 5 leaves alarm rows alone
  p->tool("Connesso")->setChecked(true);
  p->connectRequest = true;
  ASSERT_TRUE(tickets::ElabCI(*p));
  EXPECT_EQ(count("DESCRIZION = 'EXPIRED'"), 0);
  EXPECT_EQ(count("DESCRIZION IN ('EXPIRED KEPT', 'TOMORROW', 'OLD ALARM')"), 3);
  const QString alarm = "(A) " + core::DizionMsgFrm(1650, "tbForm").left(26).trimmed();
  EXPECT_EQ(
      count("TIPO = 3 AND SW = 1 AND DITTA = 2 AND RIF_UT = 0 AND DESCRIZION = '" + alarm + "'"),
      1);
  EXPECT_EQ(count("TIPO = 11 AND SW = 5 AND FRZORD = 1 AND RIF_UT = 3"), 1);
  EXPECT_EQ(count("TIPO = 10 AND PRIORITY = 2 AND FRZORD = 2"), 1);
  EXPECT_TRUE(p->tool("Connesso")->checked());  // the information centre was not reached
  EXPECT_FALSE(p->connectRequest);

  // Again: no second alarm or greeting; the state row of the same text goes and none comes.
  p->connectRequest = true;
  ASSERT_TRUE(tickets::ElabCI(*p));
  EXPECT_EQ(count("TIPO = 3 AND SW = 1"), 2);
  EXPECT_EQ(count("TIPO = 11"), 1);
  EXPECT_EQ(count("TIPO = 10"), 0);
}

TEST_P(PanelTest, WithoutARequestTheDaysWorkIsNotDoneTwice) {
  tickets::frmTasks* p = panel();
  ASSERT_NE(p, nullptr);
  ditte->Execute(
      "INSERT INTO tbTasks (TIPO_0, DESCRIZION, TIPO, SW, DITTA, RIF_UT, DATA, DATAEXP) VALUES "
      "(0, 'EXPIRED', 2, 5, 2, 3, '150326', '140326')");
  p->connectRequest = false;
  ASSERT_TRUE(tickets::ElabCI(*p));
  EXPECT_EQ(count("DESCRIZION = 'EXPIRED'"), 1);
  EXPECT_EQ(count("TIPO = 11"), 0);
  EXPECT_EQ(count("TIPO = 10"), 1);
}

// The panel widens when its grid gets the focus or the mouse enters its toolbar, narrows
// again when the focus goes to a control outside it, and minimises then only with TTASKS1
// above 0; the work area's other window takes the focus as a user's click does.
TEST_P(PanelTest, TheFocusWidensNarrowsAndMinimisesOnlyWhenConfigured) {
  for (const int ttasks1 : {0, 1}) {
    SCOPED_TRACE(ttasks1);
    setMinimising(ttasks1);
    Scene scene;
    ASSERT_TRUE(panelBeside(scene));
    tickets::frmTasks* p = scene.panel;
    QMdiSubWindow* sub = scene.sub;
    QLineEdit* other = scene.other;
    if (sub->isMinimized()) sub->showNormal();
    tickets::Tasks_Manager_Dim(0, &main.win);
    ASSERT_NEAR(ui::Width(sub), 2500, 15);

    p->FGridTsk->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(testsupport::runEventsUntil([&] { return p->FGridTsk->hasFocus(); }, kFocusWaitMs));
    EXPECT_NEAR(ui::Width(sub), 5700, 15);
    QWidget* room = main.area->viewport();
    EXPECT_NEAR(ui::Left(sub), ui::PixelsToTwipsX(room->width(), room) - ui::Width(sub) - 200, 15);

    other->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(testsupport::runEventsUntil(
        [&] { return ui::Width(sub) < 3000 && (ttasks1 == 0 || sub->isMinimized()); }, 10000));
    EXPECT_EQ(sub->isMinimized(), ttasks1 > 0);
    if (ttasks1 > 0) {
      EXPECT_FALSE(p->FGridTsk->isVisible());  // the picture stands in for the grid
      p->refresh();                            // the next fill restores the panel
      EXPECT_FALSE(sub->isMinimized());
    } else {
      // The mouse entering the toolbar widens the panel as the focus does.
      QEvent enter(QEvent::Enter);
      QCoreApplication::sendEvent(p->ActiveBar31->band("Principale")->widget(), &enter);
      EXPECT_NEAR(ui::Width(sub), 5700, 15);
    }
    delete scene.otherSub;
    tickets::Tasks_Manager_Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    core::formAperti().clear();
  }
}

// The toolbar's loss of the focus hands it to the visible grid, or, with the grid hidden,
// narrows the panel as the panel's own loss does; the mouse moving over the grid gives the grid
// the focus (outside message entry); a focus that comes from no control widens the panel
// when the user gave it (a click), not when a window's activation did.
TEST_P(PanelTest, TheToolbarAndTheGridTakeTheFocusAsDesigned) {
  Scene scene;
  ASSERT_TRUE(panelBeside(scene));
  tickets::frmTasks* p = scene.panel;
  QMdiSubWindow* sub = scene.sub;
  QLineEdit* other = scene.other;
  const auto focusOn = [&](QWidget* w, Qt::FocusReason reason) {
    w->setFocus(reason);
    return testsupport::runEventsUntil([&] { return w->hasFocus(); }, kFocusWaitMs);
  };
  const auto narrow = [&] {
    tickets::Tasks_Manager_Dim(0, &main.win);
    return ui::Width(sub);
  };
  ASSERT_NEAR(narrow(), 2500, 15);
  QWidget* grid = p->FGridTsk->viewport();
  const QPoint middle = grid->rect().center();
  // The pointer leaves the work area at the end, so that no later panel appears under it.
  const auto away = qScopeGuard([&] { QTest::mouseMove(&main.win, QPoint(0, 0)); });

  // During message entry the mouse over the grid changes nothing.
  p->messageFlag = true;
  QTest::mouseMove(grid, middle);
  QCoreApplication::processEvents();
  EXPECT_TRUE(other->hasFocus());
  p->messageFlag = false;
  QTest::mouseMove(grid, middle + QPoint(1, 1));
  ASSERT_TRUE(testsupport::runEventsUntil([&] { return p->FGridTsk->hasFocus(); }, kFocusWaitMs));
  EXPECT_NEAR(ui::Width(sub), 5700, 15);  // the focus came from another control

  // The toolbar's list loses the focus to no control: the visible grid takes it.
  QWidget* list = p->tool("Priorità")->widget();
  ASSERT_TRUE(focusOn(list, Qt::MouseFocusReason));
  list->clearFocus();
  ASSERT_TRUE(testsupport::runEventsUntil([&] { return p->FGridTsk->hasFocus(); }, kFocusWaitMs));
  EXPECT_NEAR(ui::Width(sub), 5700, 15);
  // With the grid hidden the panel narrows as it does when the focus leaves it.
  p->ElabGridImag(false);
  ASSERT_TRUE(focusOn(list, Qt::MouseFocusReason));
  list->clearFocus();
  ASSERT_TRUE(testsupport::runEventsUntil([&] { return ui::Width(sub) < 3000; }, kFocusWaitMs));
  EXPECT_FALSE(sub->isMinimized());
  p->ElabGridImag(true);

  // No control had the focus: a window's activation does not widen the panel, a click does.
  ASSERT_TRUE(focusOn(other, Qt::MouseFocusReason));
  other->clearFocus();
  ASSERT_NEAR(narrow(), 2500, 15);
  ASSERT_TRUE(focusOn(p->FGridTsk, Qt::ActiveWindowFocusReason));
  EXPECT_NEAR(ui::Width(sub), 2500, 15);
  p->FGridTsk->clearFocus();
  ASSERT_TRUE(focusOn(p->FGridTsk, Qt::MouseFocusReason));
  EXPECT_NEAR(ui::Width(sub), 5700, 15);
  delete scene.otherSub;
}

// "Connesso" is switched on again when the last download, kept in the toolbar's Tag as the
// installation writes dates (month first in the United States, with AM/PM), lies more than
// three whole hours back; the refresh then runs the refresh cycle.
TEST_P(PanelTest, TheConnectionIsAskedForAgainThreeHoursAfterTheLastDownload) {
  tickets::frmTasks* p = panel();
  ASSERT_NE(p, nullptr);
  core::Session& s = core::session();
  auto& cycle = tickets::frmTasks::refreshCycle();
  const auto restore =
      qScopeGuard([&, saved = cycle, iso = s.IsoPaese] { cycle = saved, s.IsoPaese = iso; });
  int runs = 0;
  cycle = [&](tickets::frmTasks&) { return ++runs > 0; };
  struct Case {
    const char* iso;
    const char* format;
    int hoursAgo;
    bool asked;
  };
  const Case cases[] = {
      {"IT", "dd/MM/yy hh:mm", 4, true},     {"IT", "dd/MM/yy hh:mm", 2, false},
      {"US", "MM/dd/yy hh:mm AP", 4, true},  {"US", "MM/dd/yy hh:mm AP", 2, false},
      {"US", "MM/dd/yy hh:mm AP", 30, true},
  };
  ui::Tool* connected = p->tool("Connesso");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.iso) + " " + std::to_string(c.hoursAgo));
    s.IsoPaese = c.iso;
    connected->setChecked(false);
    runs = 0;
    const QDateTime then = QDateTime::currentDateTime().addSecs(-3600 * c.hoursAgo);
    p->ActiveBar31->setProperty("Tag", then.toString(QString::fromLatin1(c.format)));
    p->refresh();
    EXPECT_EQ(connected->checked(), c.asked);
    EXPECT_EQ(runs, c.asked ? 1 : 0);
  }
}

// However it is resized, the panel keeps at least its designed 2500 x 4000 twips.
TEST_P(PanelTest, AResizeKeepsThePanelsMinimumSize) {
  tickets::frmTasks* p = panel();
  ASSERT_NE(p, nullptr);
  QWidget* sub = p->parentWidget();
  sub->resize(40, 40);
  EXPECT_NEAR(ui::Width(sub), 2500, 15);
  EXPECT_NEAR(ui::Height(sub), 4000, 15);
  sub->resize(ui::TwipsToPixelsX(6000, sub), ui::TwipsToPixelsY(5000, sub));
  EXPECT_NEAR(ui::Width(sub), 6000, 15);
  EXPECT_NEAR(ui::Height(sub), 5000, 15);
}

ZUMEL_BOTH_BACKENDS(PanelTest);

}  // namespace
