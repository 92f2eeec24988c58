// The ticket register on the program started as a user starts it: the main window's "Tickets"
// tools open it once and stay disabled while it is open, the hand-over of code 800 brings it
// to the front on its list read again, and closing it gives the tools back.

#include <gtest/gtest.h>

#include <QMdiArea>
#include <QMdiSubWindow>

#include "docengine/handover.h"
#include "platform/db/recordset.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/sstab.h"
#include "shell/princcc.h"
#include "tests/support/main_window.h"
#include "tests/support/waits.h"
#include "tickets/frmTickets.h"

namespace {

namespace ui = platform::ui;

class TicketsWindowTest : public testsupport::LoggedInMainTest {
 protected:
  ui::Tool* tickets(const char* band) const {
    return main->ActiveBarPrc->tool(QString::fromLatin1(band), QStringLiteral("Tickets"));
  }
  tickets::frmTickets* shown() const {
    for (QMdiArea* area : main->findChildren<QMdiArea*>())
      for (QMdiSubWindow* sub : area->subWindowList())
        if (auto* t = qobject_cast<tickets::frmTickets*>(sub->widget())) return t;
    return nullptr;
  }
};

TEST_P(TicketsWindowTest, TicketsOpensTheRegisterOnceAndGetsItsToolsBackWhenItCloses) {
  auto contratti = inst->open(core::session().PathDitta + "CONTRATTI.mdf");
  contratti->Execute("INSERT INTO tbTickets (REQNUM, STATO) VALUES ('0001', 'A')");
  ASSERT_TRUE(tickets("Contratti")->enabled());
  ASSERT_TRUE(tickets("zToolbar1")->enabled());
  platform::ui::Dialogs::clearShown();
  tickets("Contratti")->click();
  testsupport::settle();
  tickets::frmTickets* w = shown();
  ASSERT_NE(w, nullptr) << testsupport::boxTexts().join(" | ").toStdString();
  EXPECT_EQ(core::formAperti().find("Ottocento"), w);
  EXPECT_FALSE(tickets("Contratti")->enabled());
  EXPECT_FALSE(tickets("zToolbar1")->enabled());
  EXPECT_EQ(w->MSHFG->Rows(), 2);

  // Code 800 on the real register: back to the list, read again, to the front.
  contratti->Execute("INSERT INTO tbTickets (REQNUM, STATO) VALUES ('0002', 'A')");
  w->SSTab1->setTabEnabled(1, true);
  w->SSTab1->setTab(1);
  auto record = platform::db::Recordset::create();
  record->Open("SELECT * FROM tbTickets", contratti);
  bool refresh = true;
  EXPECT_EQ(docengine::VrfFormDoc(800, refresh, *record), -1);
  EXPECT_EQ(w->SSTab1->Tab(), 0);
  EXPECT_EQ(w->MSHFG->Rows(), 3);

  w->ActiveBarPrc->tool("Principale", "Uscita")->click();
  testsupport::settle();
  EXPECT_EQ(shown(), nullptr);
  EXPECT_FALSE(core::formAperti().contains("Ottocento"));
  EXPECT_TRUE(tickets("Contratti")->enabled());
  EXPECT_TRUE(tickets("zToolbar1")->enabled());
  EXPECT_TRUE(testsupport::boxTexts().isEmpty())
      << testsupport::boxTexts().join(" | ").toStdString();
}

ZUMEL_BOTH_BACKENDS(TicketsWindowTest);

}  // namespace
