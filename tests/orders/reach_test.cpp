// The order window reached from the started program's main window: each tool of a document
// kind opens its kind once, stays disabled while it is open and comes back when it closes; a
// customer order and a confirmation share their key, so either keeps both tools disabled; the
// tools wait for the window's registration, and a failed opening gives the tool back.

#include <gtest/gtest.h>

#include <QPointer>

#include "core/session/session.h"
#include "core/windows/formaperti.h"
#include "core/windows/forms.h"
#include "orders/frmPrdPO.h"
#include "orders/module.h"
#include "platform/db/connection.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/toolbands.h"
#include "shell/princcc.h"
#include "tests/support/main_window.h"
#include "tests/support/widgets.h"

namespace {

class OrderWindowReach : public testsupport::LoggedInMainTest {
 protected:
  platform::ui::Tool* mainTool(const char* band, const char* name) const {
    return main->ActiveBarPrc->tool(QString::fromUtf8(band), QString::fromUtf8(name));
  }
  // Clicks the tool and returns the window it registered under `key`.
  QPointer<orders::frmPrdPO> open(platform::ui::Tool* tool, const char* key) {
    tool->click();
    testsupport::settle();
    return qobject_cast<orders::frmPrdPO*>(core::formAperti().find(QString::fromLatin1(key)));
  }
};

struct KindTool {
  const char* band;
  const char* tool;
  const char* key;
  const char* vrf;
  const char* suffix;
  const char* tag;
};

const KindTool kKindTools[] = {
    {"Contratti", "Ordini Cliente", "Sei", "6", "OC", "Ordini Cliente"},
    {"Contratti", "Preventivi", "Cinque", "5", "PR", "Preventivi"},
    {"Contratti", "Ordini Fornitore", "Sette", "7", "OF", "Ordini Fornitore"},
    {"M-4Altro", "Conf. Ord. Cliente", "Sei", "6", "OC", "Ordini Cliente - Conferma"},
    {"M-4Altro", "Rich. Off. Fornitore", "Quattromila", "4000", "RC", "Rich. Offerta Fornitore"},
};

TEST_P(OrderWindowReach, EachKindsToolOpensItsKindOnceAndComesBackAfterIt) {
  for (const KindTool& k : kKindTools) {
    SCOPED_TRACE(k.tool);
    platform::ui::Tool* tool = mainTool(k.band, k.tool);
    ASSERT_NE(tool, nullptr);
    ASSERT_TRUE(tool->enabled());
    QPointer<orders::frmPrdPO> w = open(tool, k.key);
    ASSERT_FALSE(w.isNull()) << testsupport::boxTexts().join(" | ").toStdString();
    EXPECT_EQ(w->vrf->text(), k.vrf);
    EXPECT_EQ(w->SpcTB, k.suffix);
    EXPECT_EQ(platform::ui::Tag(w), k.tag);
    EXPECT_FALSE(tool->enabled());
    w->close();
    testsupport::settle();
    EXPECT_EQ(core::formAperti().find(QString::fromLatin1(k.key)), nullptr);
    EXPECT_TRUE(tool->enabled());
  }
}

TEST_P(OrderWindowReach, ACustomerOrderAndAConfirmationKeepEachOthersToolDisabled) {
  platform::ui::Tool* customerOrders = mainTool("Contratti", "Ordini Cliente");
  platform::ui::Tool* confirmations = mainTool("M-4Altro", "Conf. Ord. Cliente");
  ASSERT_NE(customerOrders, nullptr);
  ASSERT_NE(confirmations, nullptr);
  for (platform::ui::Tool* clicked : {customerOrders, confirmations}) {
    SCOPED_TRACE(clicked->name().toStdString());
    QPointer<orders::frmPrdPO> w = open(clicked, "Sei");
    ASSERT_FALSE(w.isNull()) << testsupport::boxTexts().join(" | ").toStdString();
    EXPECT_FALSE(customerOrders->enabled());
    EXPECT_FALSE(confirmations->enabled());
    // The other kinds stay reachable meanwhile.
    EXPECT_TRUE(mainTool("Contratti", "Preventivi")->enabled());
    w->close();
    testsupport::settle();
    EXPECT_TRUE(customerOrders->enabled());
    EXPECT_TRUE(confirmations->enabled());
  }
}

// Without the order window the five tools are held off as not available yet; registering it
// gives them back.
TEST_P(OrderWindowReach, TheToolsWaitForTheWindow) {
  core::unregisterForm(QStringLiteral("frmPrdPO"));
  for (const KindTool& k : kKindTools) EXPECT_FALSE(mainTool(k.band, k.tool)->enabled()) << k.tool;
  orders::registerModule();
  for (const KindTool& k : kKindTools) EXPECT_TRUE(mainTool(k.band, k.tool)->enabled()) << k.tool;
}

// Rows that cannot be read: the error box, no window, the tool enabled, and the next opening
// works once they can.
TEST_P(OrderWindowReach, AFailedOpeningLeavesTheToolEnabled) {
  auto moviment = inst->open(core::session().PathDitta + "MOVIMENT.mdf");
  moviment->Execute("ALTER TABLE tbMovvOC RENAME TO tbMovvOCx");
  platform::ui::Tool* tool = mainTool("Contratti", "Ordini Cliente");
  platform::ui::Dialogs::clearShown();
  EXPECT_TRUE(open(tool, "Sei").isNull());
  EXPECT_FALSE(testsupport::boxTexts().isEmpty());
  EXPECT_TRUE(tool->enabled());
  EXPECT_TRUE(mainTool("M-4Altro", "Conf. Ord. Cliente")->enabled());
  moviment->Execute("ALTER TABLE tbMovvOCx RENAME TO tbMovvOC");
  platform::ui::Dialogs::clearShown();
  QPointer<orders::frmPrdPO> w = open(tool, "Sei");
  ASSERT_FALSE(w.isNull()) << testsupport::boxTexts().join(" | ").toStdString();
  EXPECT_FALSE(tool->enabled());
  w->close();
  testsupport::settle();
}

ZUMEL_BOTH_BACKENDS(OrderWindowReach);

}  // namespace
