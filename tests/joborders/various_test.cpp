// The various data of a job order as a user reaches them: the job-order card opened for
// editing, the sub-window tool "Varie" clicked, dates typed and left with Tab, the serial and
// ticket buttons clicked; the rows and the serial-number register read back, on both backends.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "joborders/frmCommVR.h"
#include "platform/ui/maskedbox.h"
#include "tests/joborders/job_window.h"
#include "tests/support/line_entry.h"
#include "tests/support/modal_show.h"
#include "tickets/frmTickets_Ana.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using joborders::frmCommVR;
using testsupport::boxTexts;

class VariousData : public testsupport::JobOrderWindowTest {
 protected:
  qlonglong addJob(QVariantMap more = {}, const char* base = "tbCom") {
    more.insert("CODICE_CF", 1);
    more.insert("NOMIN_CF", "ROSSI IMPIANTI S.R.L.");
    return addJobOrder(QStringLiteral("TELAIO"), more, base);
  }
  void openVarious(const std::function<void(frmCommVR&)>& act) {
    testsupport::whenModalShown<frmCommVR>([act](frmCommVR& w) {
      act(w);
      testsupport::activate(&w);
      QTest::keyClick(&w, Qt::Key_Escape);
    });
    testsupport::click(window->subTool(QStringLiteral("Varie")));
    testsupport::settle();
  }
};

// A new delivery date goes, after message 71, into the open rows with a quantity only: an
// executed row and a row of quantity 0 keep theirs; the job order is flagged for recalculation.
TEST_P(VariousData, ANewDeliveryDateGoesIntoTheOpenRowsOnly) {
  const qlonglong job = addJob();
  addRow("tbComm", job, "FATTA", 2, 0, 1);
  addRow("tbComm", job, "ZERO", 0, 0, 0);
  addRow("tbComm", job, "APERTA", 3, 3, 0);
  const QString before = core::session().DataLogin;
  ASSERT_NE(openForEditing(job), nullptr) << boxTexts().join(" | ").toStdString();
  ui::Dialogs::clearShown();
  ui::Dialogs::queueAnswer(ui::vbYes);
  QString title;
  openVarious([&](frmCommVR& w) {
    testsupport::typeAndTab(w.MaskEdBox23, "3112" + yy);
    title = w.windowTitle();
  });
  EXPECT_EQ(boxTexts(), QStringList{msg(71)});
  EXPECT_TRUE(title.endsWith("+++")) << title.toStdString();
  EXPECT_TRUE(tool(9)->checked());
  clickTab(0);
  const QString delivery =
      read("SELECT DATACONS FROM " + table("tbCom") + " WHERE NUMERO_DOC = ?", {job}).value(0);
  EXPECT_NE(delivery, before);
  EXPECT_EQ(
      read("SELECT CODICE, DATACONS FROM " + table("tbComm") + " WHERE NUMERO_DOC = ? ORDER BY SQZ",
           {job}),
      (QStringList{"FATTA|" + before, "ZERO|" + before, "APERTA|" + delivery}));
}

// The serial data into the register: a new serial is added after message 3 alone; one already
// there asks 159 and 655 before it is overwritten.
TEST_P(VariousData, TheSerialGoesIntoTheRegisterAskingBeforeOverwriting) {
  commesse->Execute(
      "INSERT INTO tbMatricole (MATRICOLA, MANUALE) VALUES ('SN-OLD', 'MAN-VECCHIO')");
  struct Case {
    const char* serial;
    QStringList asked;
    QStringList register_;
  };
  const Case cases[] = {
      {"SN-NEW", {msg(3)}, {"SN-NEW|MAN-1", "SN-OLD|MAN-VECCHIO"}},
      {"SN-OLD", {msg(3), msg(159) + "\n" + msg(655)}, {"SN-NEW|MAN-1", "SN-OLD|MAN-1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.serial);
    const qlonglong job = addJob();
    ASSERT_NE(openForEditing(job), nullptr) << boxTexts().join(" | ").toStdString();
    ui::Dialogs::clearShown();
    ui::Dialogs::queueAnswer(ui::vbYes);
    ui::Dialogs::queueAnswer(ui::vbYes);
    openVarious([&](frmCommVR& w) {
      testsupport::typeAndTab(w.MaskEdBox6, c.serial);
      testsupport::typeAndTab(w.MaskEdBox7, "MAN-1");
      testsupport::click(w.Command1);
    });
    EXPECT_EQ(boxTexts(), c.asked);
    EXPECT_EQ(read("SELECT MATRICOLA, MANUALE FROM tbMatricole ORDER BY MATRICOLA"), c.register_);
    testsupport::closeAndDelete(window);
  }
}

// The ticket button without a request number says 24.
TEST_P(VariousData, TheTicketButtonWithoutARequestSays24) {
  const qlonglong job = addJob();
  ASSERT_NE(openForEditing(job), nullptr) << boxTexts().join(" | ").toStdString();
  ui::Dialogs::clearShown();
  openVarious([&](frmCommVR& w) { testsupport::click(w.Command2); });
  EXPECT_EQ(boxTexts(), QStringList{msg(24)});
}

// A fulfilled job order: only the operator, the ticket reference and the ticket button stay
// enabled. A quote shows no work dates.
TEST_P(VariousData, AFulfilledJobOrderLeavesOnlyOperatorAndTicketAndAQuoteHasNoWorkDates) {
  const qlonglong job = addJob({{"RUNDOC", 1}});
  ASSERT_NE(open(), nullptr);
  moveTo(job);
  clickTab(1);
  QStringList enabled;
  openVarious([&](frmCommVR& w) {
    for (QWidget* c : w.findChildren<QWidget*>())
      if ((qobject_cast<QLineEdit*>(c) || qobject_cast<QPushButton*>(c) ||
           qobject_cast<QCheckBox*>(c) || qobject_cast<QComboBox*>(c)) &&
          c->isEnabled() && !c->objectName().isEmpty() && c->isVisibleTo(&w))
        enabled << c->objectName();
  });
  enabled.sort();
  EXPECT_EQ(enabled, (QStringList{"Command2", "MaskEdBox8", "MaskTickk"}));
  testsupport::closeAndDelete(window);

  const qlonglong quote = addJob({}, "tbPrv");
  ASSERT_NE(open("Preventivi Produz.", "Tremilauno"), nullptr);
  moveTo(quote);
  clickTab(1);
  bool datesHidden = false;
  openVarious([&](frmCommVR& w) {
    datesHidden = !w.MaskEdBox1->isVisibleTo(&w) && !w.MaskEdBox2->isVisibleTo(&w) &&
                  !w.Label1->isVisibleTo(&w) && w.MaskEdBox23->isVisibleTo(&w);
  });
  EXPECT_TRUE(datesHidden);
}

// "Visualizza Ticket" with the request number of a ticket shows that ticket's card read-only.
TEST_P(VariousData, TheTicketButtonShowsTheRequestsTicketReadOnly) {
  auto contratti = started.inst->open(core::session().PathDitta + "CONTRATTI.mdf");
  contratti->Execute("INSERT INTO tbTickets (REQNUM, NOTA_RICH) VALUES ('0001', 'STAMPANTE')");
  const qlonglong job = addJob({{"REQNUM", "0001"}});
  ASSERT_NE(openForEditing(job), nullptr) << boxTexts().join(" | ").toStdString();
  ui::Dialogs::clearShown();
  bool shown = false;
  openVarious([&](frmCommVR& w) {
    testsupport::whenModalShown<tickets::frmTickets_Ana>([&](tickets::frmTickets_Ana& c) {
      shown = true;
      EXPECT_EQ(c.Text11->text(), "STAMPANTE");
      EXPECT_FALSE(c.Text11->isEnabled());
      EXPECT_FALSE(c.ActiveBar21->tool(core::kBand, "Modifica")->enabled());
      c.cancel();
    });
    testsupport::click(w.Command2);
  });
  EXPECT_TRUE(shown);
  EXPECT_EQ(boxTexts(), QStringList{});
}

ZUMEL_BOTH_BACKENDS(VariousData);

}  // namespace
