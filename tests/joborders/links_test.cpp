// The job-order window reached from the contracts window and from the ticket register of a new
// demo installation, on both backends: a contract's customer's job orders, a contract without a
// customer refused, an open window handed the customer instead of a second one, a ticket's job
// order, and a header dialog's change marking the totals for recalculation.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMdiSubWindow>

#include "contracts/frmCContratti.h"
#include "core/windows/openers.h"
#include "docdialogs/dblist.h"
#include "docdialogs/frmPrdPODC.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/maskedbox.h"
#include "tests/joborders/job_window.h"
#include "tests/support/modal_show.h"
#include "tickets/frmTickets.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using joborders::frmComm;
using testsupport::boxTexts;

class JobOrderLinks : public testsupport::JobOrderWindowTest {
 protected:
  void TearDown() override {
    if (contractsWindow) testsupport::closeAndDelete(contractsWindow);
    JobOrderWindowTest::TearDown();
  }
  contracts::frmCContratti* openContracts() {
    testsupport::click(mainTool("Contratti"));
    testsupport::settle();
    contractsWindow = qobject_cast<contracts::frmCContratti*>(
        core::formAperti().find(QStringLiteral("Seicento")));
    return contractsWindow;
  }
  QStringList listedNames() const {
    QStringList out;
    db::RecordsetPtr rs = window->DatMov->recordset();
    if (!rs || rs->RecordCount() == 0) return out;
    for (rs->MoveFirst(); !rs->eof(); rs->MoveNext())
      out << rs->field("NOMIN_CF").Value().toString().trimmed();
    return out;
  }

  QPointer<contracts::frmCContratti> contractsWindow;
};

// The contract's "Commesse" opens the customer's job orders; clicked again with the window
// open, the open window shows the customer by name and no second window comes.
TEST_P(JobOrderLinks, TheContractsToolOpensItsCustomersJobOrdersOnce) {
  addJobOrder("SUA", {{"CODICE_CF", 2}, {"NOMIN_CF", "BIANCHI COSTRUZIONI S.P.A."}});
  addJobOrder("ALTRA", {{"CODICE_CF", 1}, {"NOMIN_CF", "ROSSI IMPIANTI S.R.L."}});
  contracts::frmCContratti* c = openContracts();
  ASSERT_NE(c, nullptr) << boxTexts().join(" | ").toStdString();
  ui::Tool* link = c->linkTool("Commesse");
  ASSERT_TRUE(link->enabled());
  ui::Dialogs::clearShown();
  testsupport::click(link);
  testsupport::settle();
  window = qobject_cast<frmComm*>(core::formAperti().find("Tremila"));
  ASSERT_NE(window, nullptr) << boxTexts().join(" | ").toStdString();
  EXPECT_EQ(listedNames(), QStringList{"BIANCHI COSTRUZIONI S.P.A."});
  EXPECT_EQ(window->RifCli->text(), "2");
  EXPECT_FALSE(mainTool("Commesse")->enabled());
  // A filter shows every customer again; the tool then finds the open window.
  choose(tool("Stato"), "NO");
  EXPECT_EQ(listedNames().size(), 2);
  EXPECT_EQ(window->RifCli->text(), "0");
  link->setEnabled(true);
  testsupport::click(link);
  testsupport::settle();
  int windows = 0;
  for (const core::FormAperti::Entry& e : core::formAperti().entries())
    if (qobject_cast<frmComm*>(e.window.data())) ++windows;
  EXPECT_EQ(windows, 1);
  EXPECT_EQ(window->MaskEdBox11->text(), "BIANCHI COSTRUZIONI S.P.A.");
  EXPECT_EQ(listedNames(), QStringList{"BIANCHI COSTRUZIONI S.P.A."});
  EXPECT_EQ(window->RifCli->text(), "2");
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
}

// A contract whose customer code is 0 is refused with message 89 and nothing opens.
TEST_P(JobOrderLinks, AContractWithoutCustomerIsRefused) {
  commesse.reset();
  {
    auto contratti = started.inst->open(core::session().PathDitta + "CONTRATTI.mdf");
    contratti->Execute("UPDATE tbContratti SET CODICE_CF = 0");
  }
  contracts::frmCContratti* c = openContracts();
  ASSERT_NE(c, nullptr);
  ui::Dialogs::clearShown();
  testsupport::click(c->linkTool("Preventivi Produz."));
  testsupport::settle();
  EXPECT_EQ(boxTexts(), QStringList{msg(89)});
  EXPECT_EQ(core::formAperti().find("Tremilauno"), nullptr);
}

// The ticket register's "Commesse" opens the ticket's job order in the ticket's year.
TEST_P(JobOrderLinks, TheTicketRegisterOpensTheTicketsJobOrder) {
  const qlonglong job = addJobOrder("DAL TICKET");
  addJobOrder("ALTRA");
  commesse.reset();
  {
    auto contratti = started.inst->open(core::session().PathDitta + "CONTRATTI.mdf");
    contratti->Execute("UPDATE tbTickets SET CODICE_JO = ?, ANNO_JO = ?",
                       {job, QString("20" + yy)});
  }
  commesse = started.inst->open(core::session().PathDitta + "COMMESSE.mdf");
  testsupport::click(mainTool("Tickets"));
  testsupport::settle();
  auto* tickets = qobject_cast<tickets::frmTickets*>(core::formAperti().find("Ottocento"));
  ASSERT_NE(tickets, nullptr) << boxTexts().join(" | ").toStdString();
  tickets->MSHFG->setRow(1);
  tickets->MSHFG->setCol(2);
  ui::Dialogs::clearShown();
  tickets->ActiveBar31->tool("zVerticale/Gestione", "Commesse")->click();
  testsupport::settle();
  window = qobject_cast<frmComm*>(core::formAperti().find("Tremila"));
  ASSERT_NE(window, nullptr) << boxTexts().join(" | ").toStdString();
  db::RecordsetPtr rs = window->DatMov->recordset();
  ASSERT_EQ(rs->RecordCount(), 1);
  rs->MoveFirst();
  EXPECT_EQ(rs->field("NUMERO_DOC").Value().toLongLong(), job);
  testsupport::closeAndDelete(tickets);
}

// A change made in a header dialog from the card (a new VAT rate for the rows) marks the totals
// for recalculation (tool 9).
TEST_P(JobOrderLinks, AHeaderDialogsChangeChecksTheRecalculationTool) {
  const qlonglong job = addJobOrder(
      "IVA",
      {{"CODICE_CF", 1}, {"NOMIN_CF", "ROSSI IMPIANTI S.R.L."}, {"ALIQCOD", 22}, {"PERC_IVA", 22}});
  addRow("tbComm", job, "ART1", 1, 1, 0);
  frmComm* w = openForEditing(job);
  ASSERT_NE(w, nullptr) << boxTexts().join(" | ").toStdString();
  EXPECT_FALSE(tool(9)->checked());
  // The rows take the new rate too.
  ui::Dialogs::queueAnswer(ui::vbYes);
  testsupport::whenModalShown<docdialogs::frmPrdPODC>(
      [](docdialogs::frmPrdPODC& d) {
        const int i = d.DBCombo4->findText("IVA 10%");
        ASSERT_GE(i, 0);
        d.DBCombo4->setCurrentIndex(i);
        Q_EMIT d.DBCombo4->activated(i);
        d.cancel();
      },
      20);
  w->headTool("Dati Cont.")->click();
  testsupport::settle();
  EXPECT_TRUE(tool(9)->checked());
}

ZUMEL_BOTH_BACKENDS(JobOrderLinks);

}  // namespace
