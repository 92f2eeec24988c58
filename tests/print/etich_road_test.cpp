// The label window as a person reaches it, on a new demo installation and on both backends:
// the main window's "Ordini Cliente" clicked, the demo's open order shown on its card and the
// rows toolbar's "Etichette" clicked. The window offers the company's layout of the customer
// orders' rows, names the order in its document box and fills this workstation's work list
// with the order's rows still to deliver, each with its quantity to deliver and its place.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiSubWindow>
#include <QSqlQuery>
#include <QTabBar>

#include "core/session/session.h"
#include "core/windows/formaperti.h"
#include "orders/frmPrdPO.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "print/EtichSTMP.h"
#include "print/labeltables.h"
#include "shell/princcc.h"
#include "tests/support/main_window.h"
#include "tests/support/widgets.h"

namespace {

using testsupport::boxTexts;

class LabelsFromTheOrderWindow : public testsupport::LoggedInMainTest {
 protected:
  void SetUp() override {
    ZUMEL_SKIP_WITHOUT_BACKEND(GetParam());
    started.start(GetParam(), {}, [](shell::InstallationOptions& o) { o.demo = true; });
    if (HasFatalFailure()) return;
    inst = started.inst.get();
    main = started.main;
    ximpostaz = inst->open(core::session().PathDitta + "XIMPOSTAZ.mdf");
    moviment = inst->open(core::session().PathDitta + "MOVIMENT.mdf");
  }
  void TearDown() override {
    if (order) testsupport::closeAndDelete(order);
    ximpostaz.reset();
    moviment.reset();
    LoggedInMainTest::TearDown();
  }
  // The customer orders' window from the main window, on the card of the demo's order in
  // edit (the tab double-clicked): the rows toolbar shows.
  orders::frmPrdPO* openTheOrder() {
    testsupport::click(
        main->ActiveBarPrc->tool(QStringLiteral("Contratti"), QStringLiteral("Ordini Cliente")));
    testsupport::settle();
    order = qobject_cast<orders::frmPrdPO*>(core::formAperti().find(QStringLiteral("Sei")));
    if (!order) return nullptr;
    // The window widened, as a person does to see the whole rows toolbar.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(order->parentWidget())) sub->resize(1600, 900);
    testsupport::settle();
    QTabBar* bar = order->SSTab1->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    testsupport::settle();
    QTest::mouseDClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    testsupport::settle();
    return order;
  }
  // This workstation's work list as "CODICE:QUANTITA:SQZ1".
  QStringList workList() {
    QSqlQuery q = ximpostaz->exec(
        "SELECT CODICE, QUANTITA, SQZ1 FROM tbEtElencoA WHERE POSTAZIONE = ? ORDER BY ID",
        {print::labelWorkstation()});
    QStringList out;
    while (q.next())
      out << q.value(0).toString().trimmed() + u':' + QString::number(q.value(1).toDouble()) +
                 u':' + QString::number(q.value(2).toLongLong());
    return out;
  }
  print::EtichSTMP* labelWindow() const {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* l = qobject_cast<print::EtichSTMP*>(w); l && l->isVisible()) return l;
    return main->findChild<print::EtichSTMP*>();
  }

  platform::db::ConnectionPtr ximpostaz, moviment;
  QPointer<orders::frmPrdPO> order;
};

TEST_P(LabelsFromTheOrderWindow, EtichetteOnTheRowsToolbarOpensTheLabelsOfTheOrdersRows) {
  // One of the order's rows is delivered already: it has no label to print.
  moviment->Execute(
      "INSERT INTO tbMovvOC (NUMERO_DOC, SQZ, NUMERO, CODICE, DESCRIZION, "
      "QUANTITA, QUANTITA1, QUANTITA2, RUN) VALUES (1, 3, 3, 'RUB-12', "
      "'RUBINETTO A SFERA 1/2', 0, 4, 4, 1)");
  orders::frmPrdPO* w = openTheOrder();
  ASSERT_NE(w, nullptr) << boxTexts().join(" | ").toStdString();
  ASSERT_EQ(w->SSTab1->Tab(), 1);
  platform::ui::Tool* labels = w->rowTool(QStringLiteral("Etichette"));
  ASSERT_TRUE(labels->widget() && labels->widget()->isVisible());
  ASSERT_TRUE(labels->enabled());
  platform::ui::Dialogs::clearShown();
  testsupport::click(labels);
  testsupport::settle();
  print::EtichSTMP* l = labelWindow();
  ASSERT_NE(l, nullptr) << boxTexts().join(" | ").toStdString();
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
  EXPECT_TRUE(l->isVisible());
  // The company's layout of the customer orders' rows, the only one for them.
  QStringList layouts;
  for (int i = 0; i < l->Combo3->count(); ++i) layouts << l->Combo3->itemText(i);
  EXPECT_EQ(layouts, QStringList{"6"});
  EXPECT_EQ(l->Text2->text(), "C:MOVIMENT.MDF");
  EXPECT_EQ(l->MaskEdBox3->Text().trimmed(), "1");
  EXPECT_TRUE(l->Check1->isChecked());
  EXPECT_EQ(workList(), (QStringList{"CAVO-3G15:100:1", "INT-10A:10:2"}));
  l->close();
  testsupport::settle();
}

ZUMEL_BOTH_BACKENDS(LabelsFromTheOrderWindow);

}  // namespace
