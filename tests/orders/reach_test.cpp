// The order window reached from the started program's main window: "Ordini Cliente" opens the
// customer orders once, stays disabled while they are open and comes back when they close.

#include <gtest/gtest.h>

#include <QPointer>

#include "core/windows/formaperti.h"
#include "orders/frmPrdPO.h"
#include "platform/ui/toolbands.h"
#include "shell/princcc.h"
#include "tests/support/main_window.h"
#include "tests/support/widgets.h"

namespace {

class OrderWindowReach : public testsupport::LoggedInMainTest {};

TEST_P(OrderWindowReach, OrdiniClienteOpensTheCustomerOrdersOnce) {
  platform::ui::Tool* tool = main->ActiveBarPrc->tool("Contratti", "Ordini Cliente");
  ASSERT_NE(tool, nullptr);
  ASSERT_TRUE(tool->enabled());
  tool->click();
  testsupport::settle();
  QPointer<orders::frmPrdPO> w =
      qobject_cast<orders::frmPrdPO*>(core::formAperti().find(QStringLiteral("Sei")));
  ASSERT_FALSE(w.isNull()) << testsupport::boxTexts().join(" | ").toStdString();
  EXPECT_EQ(w->vrf->text(), "6");
  EXPECT_EQ(w->SpcTB, "OC");
  EXPECT_FALSE(tool->enabled());
  w->close();
  testsupport::settle();
  EXPECT_EQ(core::formAperti().find(QStringLiteral("Sei")), nullptr);
  EXPECT_TRUE(tool->enabled());
}

ZUMEL_BOTH_BACKENDS(OrderWindowReach);

}  // namespace
