// The ticket card opened from the windows of other areas, on either backend, through a test
// caller window with a request-number box, a contract row and a call: looking a ticket up by
// its request number (read-only), making a new ticket from the caller's contract or call after
// a confirmation, and the right of the tickets' area asked whichever window opens the card; the
// same through the real hours detail of an activity report and the real call window.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QSqlRecord>
#include <QVBoxLayout>

#include "activities/frmCCAtt1.h"
#include "activities/frmCCCh.h"
#include "activities/module.h"
#include "contracts/frmCCDett.h"
#include "contracts/frmCContratti.h"
#include "core/windows/openers.h"
#include "parties/schema.h"
#include "platform/db/datacontrol.h"
#include "platform/db/schema.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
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
  qlonglong ticketCall() const override { return callKey; }
  QString ticketCallYear() const override { return callYear; }

  QLineEdit* MaskTickk;
  db::RecordsetPtr contract;
  qlonglong callKey = 0;
  QString callYear;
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
  // `press` shows the ticket whose request is "STAMPANTE" read-only, and nothing else.
  void expectReadOnlyCard(const std::function<void()>& press) {
    bool shown = false;
    testsupport::whenModalShown<frmTickets_Ana>([&](frmTickets_Ana& c) {
      shown = true;
      EXPECT_EQ(c.Text11->text(), "STAMPANTE");
      EXPECT_FALSE(c.Text11->isEnabled());
      EXPECT_FALSE(c.ActiveBar21->tool(core::kBand, "Modifica")->enabled());
      c.cancel();
    });
    press();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(boxes().empty()) << boxTexts().join(" | ").toStdString();
  }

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
  expectReadOnlyCard([&] { EXPECT_EQ(openCard(3, "602"), 0); });
}

// Mode 4 from the contract window ("600") and from the call window ("604"): No to 1602 makes
// nothing and leaves the box; Yes makes a ticket of the contract's customer with the new-ticket
// defaults, the contract linked (or the call, with the two digits of its window's year, and no
// contract), writes its request number into the box, and saves what is typed into the card
// without "Modifica".
TEST_P(TicketCallersTest, ANewTicketIsMadeFromTheCallersRecord) {
  caller.callKey = 12;
  caller.callYear = " 2024";
  struct Case {
    const char* code;
    QString links;  // CODICE_CT|CODICE_CH|ANNO_CH
  };
  const Case cases[] = {{"600", QString("%1|0|").arg(contractNumber)}, {"604", "0|12|24"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.code);
    contratti->Execute("DELETE FROM tbTickets");
    ui::Dialogs::clearShown();
    caller.MaskTickk->setText("OLD");
    ui::Dialogs::queueAnswer(ui::vbNo);
    EXPECT_EQ(openCard(4, k.code), -1);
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
    EXPECT_EQ(openCard(4, k.code), 0);
    ASSERT_EQ(tickets(), 1);
    QSqlQuery q = contratti->exec(
        "SELECT REQNUM, CODICE_CF, NOMIN_CF, PERS_RIF, TIPOLOG, STATO, NOTA_RICH, CODICE_CT, "
        "CODICE_CH, ANNO_CH FROM tbTickets");
    ASSERT_TRUE(q.next());
    const QString reqnum = q.value(0).toString();
    EXPECT_FALSE(reqnum.trimmed().isEmpty());
    EXPECT_EQ(caller.MaskTickk->text(), reqnum);
    EXPECT_EQ(shownNumber, reqnum);
    EXPECT_EQ(q.value(1).toLongLong(), 0);
    EXPECT_EQ(q.value(2).toString(), "VERDI SPA");
    EXPECT_EQ(q.value(3).toString(), "SIG. NERI");
    EXPECT_EQ(q.value(4).toString(), "T2");
    EXPECT_EQ(q.value(5).toString(), "APERTO");
    EXPECT_EQ(q.value(6).toString(), "RICHIESTA");
    EXPECT_EQ(q.value(7).toString() + "|" + q.value(8).toString() + "|" + q.value(9).toString(),
              k.links);
    EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(1602)});
  }
}

// A user without the tickets' area gets 140 from any caller: no question, no ticket, no card.
TEST_P(TicketCallersTest, WithoutTheTicketsAreaACallerOpensNothing) {
  grantTickets(false);
  ticket({{"REQNUM", "0001"}});
  caller.MaskTickk->setText("0001");
  const std::pair<int, const char*> openings[] = {{3, "602"}, {3, "604"}, {4, "600"}, {4, "604"}};
  for (const auto& [mode, code] : openings) {
    SCOPED_TRACE(std::to_string(mode) + " " + code);
    ui::Dialogs::clearShown();
    EXPECT_EQ(openCard(mode, code), -1);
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
  expectReadOnlyCard([&] { hours.Command4->click(); });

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

// The contract services window's "Visualizza Ticket" shows the ticket of its row's "Rif.
// Ticket" read-only; a number no ticket has gives 1601 with the number.
TEST_P(TicketCallersTest, TheContractServicesWindowShowsItsTicket) {
  ticket({{"REQNUM", "0001"}, {"NOTA_RICH", "STAMPANTE"}});
  parties::registerSchema();
  db::schema::ensureTable(*contratti, "tbElencoServ");
  contratti->Execute("DELETE FROM tbElencoServ");
  contratti->Execute(
      "INSERT INTO tbElencoServ (NUMERO_DOC, CODICE, REQNUM) VALUES (?, 'S1', '0099')",
      {contractNumber});
  const db::RecordsetPtr rows = db::Recordset::create();
  rows->Open("SELECT * FROM tbElencoServ", contratti, db::adOpenKeyset, db::adLockOptimistic);
  contracts::frmCCDett services;
  services.DatMov->setRecordset(rows);
  services.refresh();
  services.Command3->click();
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(1601) + " (0099)"});
  ui::Dialogs::clearShown();
  rows->field("REQNUM") = "0001";
  services.refresh();
  expectReadOnlyCard([&] { services.Command3->click(); });
}

// The real call window, mode 1 over a contract's calls: its ticket button on an empty "Rif.
// Ticket" makes, after 1602, a ticket of the call's contract linked to the call with the two
// digits of the window's year, whose request number lands in the call; pressed again it shows
// that ticket read-only. Without the tickets' area the button gets 140 and makes nothing.
TEST_P(TicketCallersTest, TheCallWindowsTicketButtonOpensTheCard) {
  activities::registerModule();
  core::session().AnnoSuff = "25";
  db::schema::ensureTable(*contratti, "tbChiam25");
  contratti->Execute("DELETE FROM tbChiam25");
  contratti->Execute(
      "INSERT INTO tbChiam25 (NUMERO_DOC, NUMERO, DATA, EVASO) VALUES (?, '1', '151225', 'NO')",
      {contractNumber});
  const qlonglong call =
      testsupport::scalar(*contratti, "SELECT MAX(SQZ) FROM tbChiam25").toLongLong();
  QWidget contractWindow;
  (new db::DataControl(&contractWindow, "DatMov"))->setRecordset(caller.contract);
  // Plays the call window: the call's card under its lock, `act`, then back to the list.
  auto onCall = [&](const std::function<void(activities::frmCCCh&)>& act) {
    bool played = false;
    testsupport::whenModalShown<activities::frmCCCh>(
        [&](activities::frmCCCh& w) {
          played = true;
          db::RecordsetPtr rs = w.DatCh->recordset();
          rs->MoveFirst();
          w.SSTab1->setTab(1);
          Q_EMIT w.SSTab1->tabBarDoubleClicked(1);
          ASSERT_NE(w.LockCh, 0) << boxTexts().join(" | ").toStdString();
          act(w);
          w.SSTab1->setTab(0);
          w.leave();
        },
        10);
    QVariantList args{1, QVariant::fromValue<QObject*>(nullptr),
                      QVariant::fromValue<QObject*>(&contractWindow), 0, QString()};
    EXPECT_TRUE(core::openWindow("Chiamate_Mngmt", args));
    EXPECT_TRUE(played);
  };
  QString made, shown;
  onCall([&](activities::frmCCCh& w) {
    ASSERT_TRUE(w.Command2->isEnabled());
    ui::Dialogs::queueAnswer(ui::vbYes);
    testsupport::whenModalShown<frmTickets_Ana>([&](frmTickets_Ana& c) {
      made = c.Text1->text();
      EXPECT_EQ(c.Text15->text().toLongLong(), call);
      EXPECT_EQ(c.Text16->text(), "25");
      c.cancel();
    });
    w.Command2->click();
    EXPECT_EQ(w.MaskTickk->ClipText().trimmed(), made);
    testsupport::whenModalShown<frmTickets_Ana>([&](frmTickets_Ana& c) {
      shown = c.Text1->text();
      EXPECT_FALSE(c.ActiveBar21->tool(core::kBand, "Modifica")->enabled());
      c.cancel();
    });
    w.Command2->click();
  });
  EXPECT_FALSE(made.trimmed().isEmpty());
  EXPECT_EQ(shown, made);
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(1602)});
  EXPECT_EQ(testsupport::scalar(*contratti, "SELECT REQNUM FROM tbChiam25").toString(), made);
  EXPECT_EQ(value("SELECT CODICE_CH FROM tbTickets").toLongLong(), call);
  EXPECT_EQ(value("SELECT NOMIN_CF FROM tbTickets").toString(), "VERDI SPA");
  EXPECT_EQ(value("SELECT CODICE_CT FROM tbTickets").toLongLong(), 0);

  grantTickets(false);
  contratti->Execute("UPDATE tbChiam25 SET REQNUM = NULL");
  ui::Dialogs::clearShown();
  onCall([&](activities::frmCCCh& w) { w.Command2->click(); });
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(140)});
  EXPECT_EQ(tickets(), 1);
}

}  // namespace

ZUMEL_BOTH_BACKENDS(TicketCallersTest);
