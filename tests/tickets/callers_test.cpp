// The ticket card opened from the windows of other areas, on either backend, through a test
// caller window with a request-number box and a contract row: looking a ticket up by its
// request number (read-only), making a new ticket from the caller's contract after a
// confirmation, and the right of the tickets' area asked whichever window opens the card; the
// same through the real hours detail of an activity report.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QSqlRecord>
#include <QVBoxLayout>

#include "activities/frmCCAtt1.h"
#include "contracts/frmCContratti.h"
#include "core/windows/openers.h"
#include "platform/db/datacontrol.h"
#include "platform/db/schema.h"
#include "platform/ui/maskedbox.h"
#include "tests/support/modal_show.h"
#include "tests/tickets/register_fixture.h"
#include "tickets/frmTickets_Ana.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using tickets::frmTickets_Ana;

// A window of another area that opens the ticket card: its "Rif. Ticket" and its contract.
class TestTicketCaller : public QWidget, public contracts::TicketRequestTarget {
 public:
  TestTicketCaller() {
    auto* layout = new QVBoxLayout(this);
    MaskTickk = new QLineEdit(this);
    MaskTickk->setObjectName("MaskTickk");
    layout->addWidget(MaskTickk);
  }
  QString ticketRequest() const override { return MaskTickk->text().trimmed(); }
  void setTicketRequest(const QString& requestNumber) override {
    MaskTickk->setText(requestNumber);
    MaskTickk->setFocus();
  }
  db::RecordsetPtr ticketSource() override { return contract; }

  QLineEdit* MaskTickk;
  db::RecordsetPtr contract;
};

class TicketCallersTest : public ticketstest::RegisterTest {
 protected:
  void SetUp() override {
    RegisterTest::SetUp();
    grantTickets(true);
    clienti = inst->open(core::session().PathDitta + "CLIENTI.mdf");
    contratti->Execute("DELETE FROM tbContratti");
    contratti->Execute(
        "INSERT INTO tbContratti (CODICE_CF, NOMIN_CF, PERS_RIF, TIPANA) VALUES (0, 'VERDI SPA', "
        "'SIG. NERI', 'T2')");
    contractNumber =
        testsupport::scalar(*contratti, "SELECT MAX(NUMERO_DOC) FROM tbContratti").toLongLong();
    caller.contract = db::Recordset::create();
    caller.contract->Open("SELECT * FROM tbContratti WHERE NUMERO_DOC = ?", contratti,
                          db::adOpenKeyset, db::adLockOptimistic, {contractNumber});
    caller.show();
  }
  void TearDown() override {
    caller.contract.reset();
    clienti.reset();
    RegisterTest::TearDown();
  }
  // Tickets_Mngmt_Tck as the other areas' windows call it; its result.
  int openCard(int mode, const QString& code, QWidget* from = nullptr) {
    QVariantList args{mode,
                      QVariant::fromValue<QObject*>(nullptr),
                      QVariant(),
                      code,
                      QVariant::fromValue<QObject*>(from ? from : &caller),
                      QVariant()};
    EXPECT_TRUE(core::openWindow("Tickets_Mngmt_Tck", args));
    return args.value(6).toInt();
  }
  int tickets() { return value("SELECT COUNT(*) FROM tbTickets").toInt(); }

  TestTicketCaller caller;
  qlonglong contractNumber = 0;
  db::Connection::Ptr clienti;
};

// Mode 3 shows the ticket of the box's request number read-only; a number no ticket has gives
// 1601 with the number and no card.
TEST_P(TicketCallersTest, TheRequestNumberLooksTheTicketUpReadOnly) {
  ticket({{"REQNUM", "0001"}, {"NOTA_RICH", "STAMPANTE"}});
  caller.MaskTickk->setText("0099");
  EXPECT_EQ(openCard(3, "602"), -1);
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(1601) + " (0099)"});
  EXPECT_FALSE(core::formAperti().contains("Ottocentouno"));
  ui::Dialogs::clearShown();
  caller.MaskTickk->setText("0001");
  bool shown = false;
  testsupport::whenModalShown<frmTickets_Ana>([&](frmTickets_Ana& c) {
    shown = true;
    EXPECT_EQ(c.Text11->text(), "STAMPANTE");
    EXPECT_FALSE(c.Text11->isEnabled());
    EXPECT_FALSE(c.ActiveBar21->tool(core::kBand, "Modifica")->enabled());
    c.cancel();
  });
  EXPECT_EQ(openCard(3, "602"), 0);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(boxes().empty()) << boxTexts().join(" | ").toStdString();
}

// Mode 4 from the contract window ("600"): No to 1602 makes nothing and leaves the box; Yes
// makes a ticket of the contract's customer with the new-ticket defaults, writes its request
// number into the box, and saves what is typed into the card without "Modifica".
TEST_P(TicketCallersTest, ANewTicketIsMadeFromTheCallersContract) {
  caller.MaskTickk->setText("OLD");
  ui::Dialogs::queueAnswer(ui::vbNo);
  EXPECT_EQ(openCard(4, "600"), -1);
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(1602)});
  EXPECT_EQ(tickets(), 0);
  EXPECT_EQ(caller.MaskTickk->text(), "OLD");
  ui::Dialogs::clearShown();
  ui::Dialogs::queueAnswer(ui::vbYes);
  QString shownNumber;
  testsupport::whenModalShown<frmTickets_Ana>([&](frmTickets_Ana& c) {
    shownNumber = c.Text1->text();
    EXPECT_TRUE(c.Text11->isEnabled());
    EXPECT_TRUE(c.ActiveBar21->tool(core::kBand, "Modifica")->checked());
    c.Text11->setText("RICHIESTA");
    Q_EMIT c.Text11->textEdited("RICHIESTA");
    c.cancel();
  });
  EXPECT_EQ(openCard(4, "600"), 0);
  ASSERT_EQ(tickets(), 1);
  QSqlQuery q = contratti->exec(
      "SELECT REQNUM, CODICE_CT, CODICE_CF, NOMIN_CF, PERS_RIF, TIPOLOG, STATO, NOTA_RICH FROM "
      "tbTickets");
  ASSERT_TRUE(q.next());
  const QString reqnum = q.value(0).toString();
  EXPECT_FALSE(reqnum.trimmed().isEmpty());
  EXPECT_EQ(caller.MaskTickk->text(), reqnum);
  EXPECT_EQ(shownNumber, reqnum);
  EXPECT_EQ(q.value(1).toLongLong(), contractNumber);
  EXPECT_EQ(q.value(2).toLongLong(), 0);
  EXPECT_EQ(q.value(3).toString(), "VERDI SPA");
  EXPECT_EQ(q.value(4).toString(), "SIG. NERI");
  EXPECT_EQ(q.value(5).toString(), "T2");
  EXPECT_EQ(q.value(6).toString(), "APERTO");
  EXPECT_EQ(q.value(7).toString(), "RICHIESTA");
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(1602)});
}

// A user without the tickets' area gets 140 from any caller: no question, no ticket, no card.
TEST_P(TicketCallersTest, WithoutTheTicketsAreaACallerOpensNothing) {
  grantTickets(false);
  ticket({{"REQNUM", "0001"}});
  caller.MaskTickk->setText("0001");
  for (int mode : {3, 4}) {
    SCOPED_TRACE(mode);
    ui::Dialogs::clearShown();
    EXPECT_EQ(openCard(mode, mode == 4 ? "600" : "602"), -1);
    EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(140)});
    EXPECT_EQ(tickets(), 1);
    EXPECT_EQ(caller.MaskTickk->text(), "0001");
  }
}

// The hours detail of an activity report ("602"): its ticket button gives 24 on a blank box and
// shows the ticket of the typed request number read-only; a new ticket made for it writes its
// request number into the edited report's REQNUM, which the report saves, and none into a
// report shown read-only.
TEST_P(TicketCallersTest, TheActivityHoursWindowLooksUpAndTakesTickets) {
  db::schema::ensureTable(*contratti, "tbMov25");
  contratti->Execute("DELETE FROM tbMov25");
  contratti->Execute("INSERT INTO tbMov25 (NUMERO_DOC, NOMIN_CF) VALUES (7, 'ROSSI')");
  const db::RecordsetPtr report = db::Recordset::create();
  report->Open("SELECT * FROM tbMov25 WHERE NUMERO_DOC = 7", contratti, db::adOpenKeyset,
               db::adLockOptimistic);
  activities::frmCCAtt1 hours;
  hours.DatMov->setRecordset(report);
  hours.setEditable(true);

  hours.Command4->click();
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(24)});
  EXPECT_FALSE(core::formAperti().contains("Ottocentouno"));
  ui::Dialogs::clearShown();

  ticket({{"REQNUM", "0001"}, {"NOTA_RICH", "STAMPANTE"}});
  hours.MaskTickk->setText("0001");
  bool shown = false;
  testsupport::whenModalShown<frmTickets_Ana>([&](frmTickets_Ana& c) {
    shown = true;
    EXPECT_EQ(c.Text11->text(), "STAMPANTE");
    EXPECT_FALSE(c.ActiveBar21->tool(core::kBand, "Modifica")->enabled());
    c.cancel();
  });
  hours.Command4->click();
  EXPECT_TRUE(shown);
  EXPECT_TRUE(boxes().empty()) << boxTexts().join(" | ").toStdString();

  ui::Dialogs::queueAnswer(ui::vbYes);
  testsupport::whenModalShown<frmTickets_Ana>([](frmTickets_Ana& c) { c.cancel(); });
  EXPECT_EQ(openCard(4, "602", &hours), 0);
  ASSERT_EQ(tickets(), 2);
  const QString reqnum =
      value("SELECT REQNUM FROM tbTickets WHERE SQZ = (SELECT MAX(SQZ) FROM tbTickets)").toString();
  EXPECT_FALSE(reqnum.trimmed().isEmpty());
  EXPECT_NE(reqnum, "0001");
  EXPECT_EQ(hours.MaskTickk->text().trimmed(), reqnum);
  // A new ticket takes nothing from the report.
  EXPECT_EQ(value("SELECT NOMIN_CF FROM tbTickets WHERE REQNUM = ?", {reqnum}).toString(), "");
  report->Update();
  EXPECT_EQ(testsupport::scalar(*contratti, "SELECT REQNUM FROM tbMov25").toString(), reqnum);

  // A report shown read-only takes no number.
  hours.setEditable(false);
  ui::Dialogs::queueAnswer(ui::vbYes);
  testsupport::whenModalShown<frmTickets_Ana>([](frmTickets_Ana& c) { c.cancel(); });
  EXPECT_EQ(openCard(4, "602", &hours), 0);
  EXPECT_EQ(tickets(), 3);
  EXPECT_EQ(hours.MaskTickk->text().trimmed(), reqnum);
  EXPECT_EQ(report->field("REQNUM").Value().toString(), reqnum);
}

}  // namespace

ZUMEL_BOTH_BACKENDS(TicketCallersTest);
