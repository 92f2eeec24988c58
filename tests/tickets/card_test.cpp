// The ticket card over real tickets of either backend, opened as the user opens it: from the
// register's "Apre" and "Nuovo". Editing under the ticket's lock (a second workstation holding
// it), the dates stamped, what a new ticket's card saves without the lock, closing and
// reopening, the area right, the stoplight and the loyalty card.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSqlRecord>
#include <QTest>
#include <QTimer>

#include "core/text/dizion.h"
#include "core/values/format.h"
#include "pickers/forms.h"
#include "pickers/frmSeekCF.h"
#include "pickers/frmSeekXXX.h"
#include "pickers/seekcf.h"
#include "platform/db/schema.h"
#include "tests/support/held_elsewhere.h"
#include "tests/support/modal_show.h"
#include "tests/tickets/register_fixture.h"
#include "tickets/frmTickets_Ana.h"
#include "tickets/frmTickets_Cli.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using tickets::frmTickets_Ana;

// Fixture for the card: a test inserts its tickets, shows the register, drives the card through
// onCard() and mostly reads the tables again after the card has closed, because closing is itself
// one of the ways a card saves. Tickets and contracts are reached through `contratti`, customers
// through `clienti`.
class TicketCardTest : public ticketstest::RegisterTest {
 protected:
  // The base comes first because `inst` and the other connections are used right after it.
  // Customers and loyalty cards are emptied so that the fixed codes 1 and 2 can be inserted again
  // and whole-table reads see only the test's own rows.
  void SetUp() override {
    RegisterTest::SetUp();
    grantTickets(true);
    clienti = inst->open(core::session().PathDitta + "CLIENTI.mdf");
    clienti->Execute("DELETE FROM tbClienti");
    clienti->Execute("DELETE FROM tbTess");
  }
  // Runs in the reverse order of SetUp: the other process and the extra connection go before the
  // base's teardown, so neither still holds the databases while it works. The holder is killed
  // here even in the tests that never started it.
  void TearDown() override {
    holder.kill();
    clienti.reset();
    RegisterTest::TearDown();
  }
  // The fixed values are the ones the tests look for later in the ticket: TELEFONOO '333 1'
  // arrives in CELL, TIPANA 'T1' in TIPOLOG and SETTORE 'IDRAULICA' in CATEG1. The name carries
  // the code, so customer 2 is "CLIENTE 2".
  void customer(int code, bool suspended) {
    clienti->Execute(
        "INSERT INTO tbClienti (CODICE, NOMINATIVO, INDIRIZZO, LOCALITA, SOSP_CF, TELEFONO, "
        "TELEFONOO, PERS_RIF, TIPANA, SETTORE) VALUES (?, ?, 'VIA ROMA 1', 'MILANO', ?, '02 1', "
        "'333 1', 'SIG. BIANCHI', 'T1', 'IDRAULICA')",
        {code, QString("CLIENTE %1").arg(code), suspended ? 1 : 0});
  }
  // Runs `act` on the card the register's tool opens.
  void onCard(const QString& registerTool, std::function<void(frmTickets_Ana&)> act) {
    bool shown = false;
    // Registered before the click, because the card is modal and the click returns only once it
    // has been closed. Capturing locals by reference is fine for the same reason.
    testsupport::whenModalShown<frmTickets_Ana>([&](frmTickets_Ana& c) {
      shown = true;
      act(c);
      // A failed ASSERT inside `act` returns from `act` alone, so the card is still closed here
      // and the click can return. It also means that a test which leaves the card in editing
      // checks the save made on closing.
      c.cancel();
    });
    tool(registerTool)->click();
    // Without this check a tool that opened no card would skip every expectation in `act`
    // unnoticed. The boxes shown meanwhile are printed, since they usually tell why.
    EXPECT_TRUE(shown) << boxTexts().join(" | ").toStdString();
  }
  static void modifica(frmTickets_Ana& c) { c.ActiveBar21->tool(core::kBand, "Modifica")->click(); }
  // QLineEdit::setText() does not emit textEdited, which Qt keeps for the user's own typing, so
  // the signal is sent by hand to make the card treat the text as typed.
  static void type(QLineEdit* box, const QString& text) {
    box->setText(text);
    Q_EMIT box->textEdited(text);
  }
  // The values of `columns` of the ticket, joined by "|".
  QString joined(qlonglong sqz, const QString& columns) {
    QSqlQuery q = contratti->exec("SELECT " + columns + " FROM tbTickets WHERE SQZ = ?", {sqz});
    if (!q.next()) return "<none>";
    QStringList out;
    for (int i = 0; i < q.record().count(); ++i) out << q.value(i).toString();
    return out.join("|");
  }
  QString column(qlonglong sqz, const QString& name) {
    return value("SELECT " + name + " FROM tbTickets WHERE SQZ = ?", {sqz}).toString();
  }

  platform::db::Connection::Ptr clienti;
  // Keeps a ticket's row locked from a separate process, so that the card meets a lock which is
  // not its own.
  testsupport::HeldElsewhere holder;
};

TEST_P(TicketCardTest, ModificaLocksStampsTheDatesAndSaves) {
  // Both dates start at 010326 (day, month, year) and DATA1RISP is left out, so a stamp made by
  // the card can be told from what was there before.
  const qlonglong sqz = ticket({{"REQNUM", "0001"},
                                {"DATA", "010326"},
                                {"DATAULTAG", "010326"},
                                {"STATO", "APERTO"},
                                {"PRIORITA", "NORMALE"}});
  open();
  onCard("Apre", [&](frmTickets_Ana& c) {
    EXPECT_EQ(c.Text1->text(), "0001");
    EXPECT_EQ(c.Combo1->currentText(), "APERTO");
    EXPECT_FALSE(c.Text11->isEnabled());
    modifica(c);
    // locked() is -1 while the card holds the ticket's lock and 0 otherwise. The assertion is
    // fatal because the rest of the lambda makes sense only under the lock.
    ASSERT_EQ(c.locked(), -1) << boxTexts().join(" | ").toStdString();
    EXPECT_TRUE(c.Text11->isEnabled());
    EXPECT_TRUE(c.ActiveBar21->tool(core::kBand, "Modifica")->checked());
    type(c.Text11, "stampante ferma");
    EXPECT_EQ(c.Text11->text(), "STAMPANTE FERMA");
    // The second press is the way out of editing: it saves, gives the lock back and disables the
    // boxes again.
    modifica(c);
    EXPECT_EQ(c.locked(), 0);
    EXPECT_FALSE(c.Text11->isEnabled());
    EXPECT_EQ(column(sqz, "NOTA_RICH"), "STAMPANTE FERMA");
    // The first start of editing fills the blank DATA1RISP and moves DATAULTAG from 010326 to the
    // session's date. The second start, a day later, must leave DATA1RISP at 150326.
    EXPECT_EQ(column(sqz, "DATA1RISP"), "150326");
    EXPECT_EQ(column(sqz, "DATAULTAG"), "150326");
    // A later start of editing: only the last update moves. Closing under the lock saves.
    core::session().DataLogin = "160326";
    modifica(c);
    type(c.Text12, "richiamare");
  });
  EXPECT_EQ(column(sqz, "DATA1RISP"), "150326");
  EXPECT_EQ(column(sqz, "DATAULTAG"), "160326");
  EXPECT_EQ(column(sqz, "NOTA_RISP"), "RICHIAMARE");
  // The register's row shows what the card saved.
  EXPECT_EQ(window->MSHFG->TextMatrix(1, 7), "STAMPANTE FERMA");
  // Row 1 is the first ticket of the grid, and the stored 160326 is shown there with dashes. The
  // register is not opened again before this, so closing the card must have refreshed the row.
  EXPECT_EQ(window->MSHFG->TextMatrix(1, 3), "16-03-26");
  EXPECT_TRUE(boxes().empty()) << boxTexts().join(" | ").toStdString();
}

TEST_P(TicketCardTest, ADoubleClickOnARowOpensItsCard) {
  ticket({{"REQNUM", "0001"}});
  ticket({{"REQNUM", "0002"}});
  open();
  // Stays empty if no card opens, so the final comparison covers that case too. Two tickets are
  // needed: a card opened on the first row would show 0001.
  QString shown;
  testsupport::whenModalShown<frmTickets_Ana>([&](frmTickets_Ana& c) {
    shown = c.Text1->text();
    c.cancel();
  });
  // The click of a double-click makes the row current.
  window->MSHFG->setRow(2);
  Q_EMIT window->MSHFG->cellDoubleClicked(2, 2);
  EXPECT_EQ(shown, "0002");
}

TEST_P(TicketCardTest, ATicketHeldElsewhereStaysReadOnlyAndNamesItsHolder) {
  const qlonglong sqz = ticket({{"REQNUM", "0001"}, {"STATO", "APERTO"}});
  open();
  // Started after the ticket exists and before "Modifica" is pressed. A failed start has to stop
  // the test, because the card would then simply get the lock.
  ASSERT_TRUE(holder.start(ZUMEL_LOCK_HOLDER, *inst, contratti->ConnectionString(),
                           "SELECT * FROM tbTickets WHERE SQZ = " + QString::number(sqz), "SQZ"));
  onCard("Apre", [&](frmTickets_Ana& c) {
    modifica(c);
    EXPECT_EQ(c.locked(), 0);
    EXPECT_FALSE(c.Text11->isEnabled());
    EXPECT_FALSE(c.ActiveBar21->tool(core::kBand, "Modifica")->checked());
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_TRUE(boxTexts().first().contains("ANNA")) << boxTexts().first().toStdString();
    EXPECT_TRUE(boxTexts().first().contains("WS-B")) << boxTexts().first().toStdString();
  });
  // A refused lock must leave no trace: the date of the first answer is stamped only when editing
  // really starts.
  EXPECT_EQ(column(sqz, "DATA1RISP"), "");
}

TEST_P(TicketCardTest, ANewTicketSavesWhatWasTypedWithoutTheLock) {
  open();
  qlonglong first = 0;
  onCard("Nuovo", [&](frmTickets_Ana& c) {
    // The one state in which the card is editable with "Modifica" checked and yet holds no lock;
    // the next "Modifica" press takes the lock instead of ending the editing.
    EXPECT_EQ(c.locked(), 0);
    EXPECT_TRUE(c.Text11->isEnabled());
    EXPECT_TRUE(c.ActiveBar21->tool(core::kBand, "Modifica")->checked());
    type(c.Text11, "NUOVA RICHIESTA");
    // The ticket was made by the register's tool and not by ticket(), so its key has to be taken
    // from the card's own recordset while the card is open.
    first = c.DatMov->recordset()->field("SQZ").Value().toLongLong();
  });
  EXPECT_EQ(column(first, "NOTA_RICH"), "NUOVA RICHIESTA");
  // Typing into a new ticket does not count as a first answer: DATA1RISP stays blank here, while
  // the second ticket, which goes through "Modifica", gets 150326.
  EXPECT_EQ(column(first, "DATA1RISP"), "");
  EXPECT_EQ(window->MSHFG->TextMatrix(1, 7), "NUOVA RICHIESTA");
  // Typed before the first "Modifica": kept when the lock reads the row again.
  qlonglong second = 0;
  onCard("Nuovo", [&](frmTickets_Ana& c) {
    type(c.Text12, "PRIMA DEL BLOCCO");
    second = c.DatMov->recordset()->field("SQZ").Value().toLongLong();
    modifica(c);
    ASSERT_EQ(c.locked(), -1) << boxTexts().join(" | ").toStdString();
    EXPECT_EQ(c.Text12->text(), "PRIMA DEL BLOCCO");
  });
  EXPECT_EQ(column(second, "NOTA_RISP"), "PRIMA DEL BLOCCO");
  EXPECT_EQ(column(second, "DATA1RISP"), "150326");
  EXPECT_TRUE(boxes().empty()) << boxTexts().join(" | ").toStdString();
}

TEST_P(TicketCardTest, ClosingAndReopeningSetTheStateAndTheClosingDate) {
  const qlonglong sqz = ticket({{"REQNUM", "0001"}, {"STATO", "IN CORSO"}});
  open();
  onCard("Apre", [&](frmTickets_Ana& c) {
    modifica(c);
    // No to message 3: nothing changes.
    ui::Dialogs::queueAnswer(ui::vbNo);
    // The click has already checked the box when the question comes, so a No must also put the
    // check back, not just leave the state alone.
    c.Check5->click();
    EXPECT_FALSE(c.Check5->isChecked());
    EXPECT_EQ(c.Combo1->currentText(), "IN CORSO");
    ui::Dialogs::queueAnswer(ui::vbYes);
    c.Check5->click();
    EXPECT_EQ(c.Combo1->currentText(), "CHIUSO");
    // The box shows the date with its mask's dashes; without them 15-03-26 compares with the
    // stored form 150326.
    EXPECT_EQ(c.MaskEdBox4->text().remove('-').trimmed(), "150326");
    modifica(c);
  });
  EXPECT_EQ(column(sqz, "CHIUSO"), "1");
  EXPECT_EQ(column(sqz, "STATO"), "CHIUSO");
  EXPECT_EQ(column(sqz, "DATACHIUS"), "150326");
  window->Check4->click();  // the closed tickets listed too
  window->MSHFG->setRow(1);
  onCard("Apre", [&](frmTickets_Ana& c) {
    modifica(c);
    ui::Dialogs::queueAnswer(ui::vbYes);
    c.Check5->click();
    EXPECT_EQ(c.Combo1->currentText(), "APERTO");
  });
  // Reopening does not bring back the state from before the closing: the ticket was IN CORSO and
  // becomes APERTO, with its closing date blank again.
  EXPECT_EQ(column(sqz, "CHIUSO"), "0");
  EXPECT_EQ(column(sqz, "STATO"), "APERTO");
  EXPECT_EQ(column(sqz, "DATACHIUS"), "");
}

TEST_P(TicketCardTest, WithoutTheApprovalRightTheApprovalFrameIsOff) {
  ticket({{"REQNUM", "0001"}});
  // Switched off before the card opens. The lock is still granted, so the request box is enabled
  // while the approval frame and the closing box Check5 stay off: this right is separate from the
  // right to edit.
  core::session().UtC12 = false;
  open();
  onCard("Apre", [&](frmTickets_Ana& c) {
    modifica(c);
    EXPECT_TRUE(c.Text11->isEnabled());
    EXPECT_FALSE(c.Frame5->isEnabled());
    EXPECT_FALSE(c.Check5->isEnabled());
  });
}

TEST_P(TicketCardTest, WithoutTheTicketsAreaNoCardOpens) {
  ticket({{"REQNUM", "0001"}});
  open();
  // Taken away only after the register is open, so that the refusal comes from opening the card
  // and not from opening the register.
  grantTickets(false);
  tool("Apre")->click();
  EXPECT_EQ(boxTexts(), QStringList({core::DizionMsg(140)}));
}

TEST_P(TicketCardTest, TheStoplightFollowsTheCustomerAndTheTicket) {
  core::session().LivSemaforo = 1;
  customer(1, true);
  customer(2, false);
  struct Case {
    const char* name;
    int customer;
    const char* state;
    const char* priority;
    const char* light;
    QString tip;
  };
  const QString yellow = core::DizionMsg(1454) + " (Stato, Priorità, Previsto, ...)";
  // Each row isolates one rule. A suspended customer gives red even with an ordinary state and
  // priority; for a customer in order, URGENTE or CRITICO alone is enough for red; with neither
  // the light is yellow. Without a customer it is green, even for an urgent ticket.
  const Case cases[] = {
      {"Suspended", 1, "APERTO", "NORMALE", "SLRed", core::DizionMsg(203)},
      {"Urgent", 2, "APERTO", "URGENTE", "SLRed", core::DizionMsg(1454) + "!"},
      {"CriticalState", 2, "CRITICO", "NORMALE", "SLRed", core::DizionMsg(1454) + "!"},
      {"AnyState", 2, "APERTO", "NORMALE", "SLYellow", yellow},
      {"NoCustomer", 0, "APERTO", "URGENTE", "SLGreen", ""},
  };
  for (const Case& k : cases) {
    contratti->Execute("DELETE FROM tbTickets");
    ticket({{"REQNUM", "0001"},
            {"CODICE_CF", k.customer},
            {"STATO", k.state},
            {"PRIORITA", k.priority},
            {"PREVISTO", "UN GIORNO"}});
    open();
    onCard("Apre", [&](frmTickets_Ana& c) {
      // isVisibleTo() asks whether the light would show when the card does, so the result depends
      // on the light's own hidden flag and not on the state of the window on screen.
      EXPECT_TRUE(c.Stoplight->isVisibleTo(&c)) << k.name;
      EXPECT_EQ(c.Stoplight->property("picture").toString(), k.light) << k.name;
      EXPECT_EQ(c.Stoplight->toolTip(), k.tip) << k.name;
      if (k.customer > 0) {
        EXPECT_TRUE(c.TextNom->toPlainText().startsWith(QString("CLIENTE %1").arg(k.customer)))
            << k.name;
      }
    });
  }
  // The last case's ticket is still there; only the level changes, and at 0 the light is hidden
  // whatever the ticket holds.
  core::session().LivSemaforo = 0;
  open();
  onCard("Apre", [&](frmTickets_Ana& c) { EXPECT_FALSE(c.Stoplight->isVisibleTo(&c)); });
}

TEST_P(TicketCardTest, TheLoyaltyCardFindsItsCustomer) {
  customer(1, false);
  customer(2, false);
  clienti->Execute("INSERT INTO tbTess (NUMTESS, CODICE) VALUES ('T-1', 1), ('T-2', 2)");
  const qlonglong sqz = ticket({{"REQNUM", "0001"}, {"CODICE_CF", 1}, {"NOMIN_CF", "CLIENTE 1"}});
  open();
  onCard("Apre", [&](frmTickets_Ana& c) {
    modifica(c);
    // The ticket's own customer: nothing changes.
    c.MaskEdBox9->setText("T-1");
    // Called directly because setText() moves no focus, and the lookup runs when the box is left.
    c.MaskEdBox9_LostFocus();
    EXPECT_EQ(c.Text6->text(), "1");
    EXPECT_TRUE(boxes().empty());
    c.MaskEdBox9->setText("NESSUNA");
    c.MaskEdBox9_LostFocus();
    EXPECT_EQ(boxTexts(), QStringList({core::DizionMsg(193)}));
    EXPECT_EQ(c.MaskEdBox9->text(), "");
    EXPECT_EQ(c.Text6->text(), "1");
    // The blanks around the number must not prevent the match. After a hit, as after a miss, the
    // box is emptied, and the customer's data goes into the ticket.
    c.MaskEdBox9->setText(" T-2 ");
    c.MaskEdBox9_LostFocus();
    EXPECT_EQ(c.Text6->text(), "2");
    EXPECT_EQ(c.MaskEdBox9->text(), "");
    EXPECT_EQ(c.Text7->text(), "T1");
    EXPECT_TRUE(c.TextNom->toPlainText().startsWith("CLIENTE 2"));
  });
  EXPECT_EQ(column(sqz, "CODICE_CF"), "2");
  EXPECT_EQ(column(sqz, "NOMIN_CF"), "CLIENTE 2");
  EXPECT_EQ(column(sqz, "CELL"), "333 1");
  EXPECT_EQ(column(sqz, "CATEG1"), "IDRAULICA");
}

TEST_P(TicketCardTest, ANewCustomerIsMadeAtEachConfirmationAndTheTicketPointsToIt) {
  open();
  qlonglong sqz = 0;
  onCard("Nuovo", [&](frmTickets_Ana& c) {
    sqz = c.DatMov->recordset()->field("SQZ").Value().toLongLong();
    type(c.Text11, "NUOVO IMPIANTO");
    ASSERT_TRUE(c.Command2->isEnabled());
    // Registered inside the card's handler and before Command2 is clicked, since this dialog is
    // modal over the card.
    testsupport::whenModalShown<tickets::frmTickets_Cli>([&](tickets::frmTickets_Cli& d) {
      EXPECT_EQ(d.windowTitle(), "Crea Nominativo ...");
      ui::Tool* conferma = d.ActiveBar31->tool(core::kBand, "Conferma");
      // A blank name: message 99 and nothing made.
      conferma->click();
      EXPECT_EQ(boxTexts(), QStringList({core::DizionMsg(99)}));
      ui::Dialogs::clearShown();
      // The apostrophe checks that the name survives being written to the table, and the lower
      // case that names are put in capitals. The e-mail typed below keeps its lower case, and the
      // phone numbers lose their outer blanks.
      type(d.Text1, "d'angelo");
      type(d.Text2, "SIG. D'ANGELO");
      type(d.Text3, "info@dangelo.it");
      type(d.Text4, " 02 9 ");
      type(d.Text5, " 333 9 ");
      // No to message 70: nothing made.
      ui::Dialogs::queueAnswer(ui::vbNo);
      conferma->click();
      EXPECT_EQ(value("SELECT COUNT(*) FROM CLIENTI.tbClienti").toInt(), 0);
      ui::Dialogs::queueAnswer(ui::vbYes);
      conferma->click();
      ui::Dialogs::queueAnswer(ui::vbYes);
      conferma->click();
      // Three presses are listed here: No gives 70 alone, then each Yes gives 70 followed by 299.
      // The dialog stays open after a confirmation, which is why a second Yes makes a second
      // customer.
      EXPECT_EQ(boxTexts(),
                QStringList({core::DizionMsg(70), core::DizionMsg(70), core::DizionMsg(299),
                             core::DizionMsg(70), core::DizionMsg(299)}));
      d.cancel();
    });
    c.Command2->click();
    EXPECT_TRUE(c.TextNom->toPlainText().startsWith("D'ANGELO"))
        << c.TextNom->toPlainText().toStdString();
  });
  QSqlQuery q = clienti->exec(
      "SELECT CODICE, NOMINATIVO, PERS_RIF, TELEFONO, TELEFONOO, NOTE_VARIE, NUOVO, PREZZ_LIST, "
      "RICARSCON, GESTPART, STMPALLEG, VALUTA FROM tbClienti ORDER BY CODICE");
  QStringList rows;
  QList<qlonglong> codes;
  while (q.next()) {
    codes << q.value(0).toLongLong();
    QStringList r;
    for (int i = 1; i < 12; ++i) r << q.value(i).toString();
    rows << r.join("|");
  }
  // In the order of the SELECT after CODICE. NOTE_VARIE is the request typed into the card before
  // the dialog opened, and the 0 is RICARSCON, which becomes 1 only with the session flag set
  // further down.
  const QString made = "D'ANGELO|SIG. D'ANGELO|02 9|333 9|NUOVO IMPIANTO|1|1|0|1|1|EURO";
  EXPECT_EQ(rows, QStringList({made, made}));
  ASSERT_EQ(codes.size(), 2);
  // With two customers of the same name, the ticket must point to the one with the higher code,
  // not to the first one made.
  EXPECT_EQ(column(sqz, "CODICE_CF").toLongLong(), codes[1]);
  EXPECT_EQ(column(sqz, "EMAIL"), "info@dangelo.it");
  // The ticket's customer block is there: no new customer the next time.
  onCard("Apre", [&](frmTickets_Ana& c) {
    modifica(c);
    EXPECT_TRUE(c.Text11->isEnabled());
    EXPECT_FALSE(c.Command2->isEnabled());
  });
  // With the mark-up price lists of new customers the customer gets RICARSCON.
  core::session().PrdFsc = true;
  // Used without the card or the register: it needs only the ticket's recordset, and
  // CreaNominativo() is called directly in place of the tool, with the Yes already queued.
  tickets::frmTickets_Cli dialog;
  const db::RecordsetPtr rs = db::Recordset::create();
  rs->Open("SELECT * FROM tbTickets WHERE SQZ = " + QString::number(sqz), contratti);
  dialog.DatMov->setRecordset(rs);
  type(dialog.Text1, "TERZO");
  ui::Dialogs::queueAnswer(ui::vbYes);
  dialog.CreaNominativo();
  EXPECT_EQ(testsupport::scalar(*clienti,
                                "SELECT RICARSCON FROM tbClienti WHERE NOMINATIVO = "
                                "'TERZO'")
                .toInt(),
            1);
  core::session().PrdFsc = false;
}

TEST_P(TicketCardTest, AssigningAnOperatorWritesItsCodeAndName) {
  auto articoli = inst->open(core::session().PathDitta + "ARTICOLI.mdf");
  articoli->Execute("DELETE FROM tbOperat");
  // The code order and the name order are opposite, so BIANCHI (8) in first place shows that the
  // list is sorted by name.
  articoli->Execute(
      "INSERT INTO tbOperat (CODICE, NOMINATIVO) VALUES (7, 'VERDI'), (8, 'BIANCHI')");
  const qlonglong sqz = ticket({{"REQNUM", "0001"}, {"CODICE_AG", 3}, {"NOMIN_AG", "ROSSI"}});
  open();
  onCard("Apre", [&](frmTickets_Ana& c) {
    // In name order.
    ASSERT_EQ(c.DBComboAg1->count(), 2);
    EXPECT_EQ(c.DBComboAg1->itemText(0), "BIANCHI");
    modifica(c);
    const int verdi = c.DBComboAg1->findText("VERDI");
    c.DBComboAg1->setCurrentIndex(verdi);
    // setCurrentIndex() does not emit activated, which Qt sends only for a choice made by the
    // user, so it is sent by hand.
    Q_EMIT c.DBComboAg1->activated(verdi);
  });
  EXPECT_EQ(column(sqz, "CODICE_AG"), "7");
  EXPECT_EQ(column(sqz, "NOMIN_AG"), "VERDI");
}

// The contract button: the customer's contracts in force; a new contract clears the call and
// the activity report after message 1537 and keeps the job order.
TEST_P(TicketCardTest, ANewContractClearsTheCallAndTheActivityAndKeepsTheJobOrder) {
  pickers::registerForms();
  customer(1, false);
  // One contract for each reason to be offered or not: 10 is the customer's own with state 0, 11
  // is the customer's with state 1, and 12 belongs to customer 2. Only 10 may be listed; the
  // ticket starts on 12 so that the change shows.
  for (const auto& [number, cf, state] : {std::tuple{10, 1, 0}, {11, 1, 1}, {12, 2, 0}})
    contratti->Execute(
        "INSERT INTO tbContratti (NUMERO_DOC, RIFCONTR, DATA, CODICE_CF, NOMIN_CF, STATO0) "
        "VALUES (?, ?, '010124', ?, 'X', ?)",
        {number, QString("C%1").arg(number), cf, state});
  const qlonglong sqz = ticket({{"REQNUM", "0001"},
                                {"CODICE_CF", 1},
                                {"CODICE_CT", 12},
                                {"CODICE_CH", 3},
                                {"ANNO_CH", "2024"},
                                {"TOTAL_CH", 10},
                                {"CODICE_AT", 6},
                                {"ANNO_AT", "2024"},
                                {"TOTAL_AT", 5},
                                {"CODICE_JO", 4},
                                {"ANNO_JO", "2025"},
                                {"TOTAL_JO", 7}});
  open();
  QStringList offered;
  onCard("Apre", [&](frmTickets_Ana& c) {
    modifica(c);
    ui::Dialogs::queueAnswer(ui::vbNo);
    c.Command6->click();
    EXPECT_EQ(boxTexts(), QStringList({core::DizionMsg(1537)}));
    EXPECT_EQ(c.Text14->text(), "12");
    ui::Dialogs::queueAnswer(ui::vbYes);
    testsupport::whenModalShown<pickers::frmSeekXXX>([&](pickers::frmSeekXXX& p) {
      db::RecordsetPtr list = p.DatXXX->recordset();
      for (list->MoveFirst(); !list->eof(); list->MoveNext())
        offered << list->field("NUMERO_DOC").Value().toString();
      // The loop above leaves the recordset past its last row, so the first contract is made
      // current again before F2 takes it.
      p.DatXXX->recordset()->setAbsolutePosition(1);
      QTest::keyClick(p.MaskEdBox1, Qt::Key_F2);
    });
    c.Command6->click();
    EXPECT_EQ(c.Text14->text(), "10");
  });
  EXPECT_EQ(offered, QStringList({"10"}));
  // Cleared links are stored as 0 for the numbers and totals and as blank for the years; the last
  // three values, 4, 2025 and 7, are the untouched job order.
  EXPECT_EQ(joined(sqz,
                   "CODICE_CT, CODICE_CH, ANNO_CH, TOTAL_CH, CODICE_AT, ANNO_AT, TOTAL_AT, "
                   "CODICE_JO, ANNO_JO, TOTAL_JO"),
            "10|0||0|0||0|4|2025|7");
}

// The recalculation box copies the linked call's total of its own year while the card holds the
// lock; outside the lock it only sums the amounts shown.
TEST_P(TicketCardTest, TheRecalculationStoresOnlyUnderTheLock) {
  // The session works in year 25 while the call is of 2024, so the total can come only from
  // tbChiam24, the table named after the last two digits of ANNO_CH.
  core::session().AnnoSuff = "25";
  platform::db::schema::ensureTable(*contratti, "tbChiam24");
  contratti->Execute("INSERT INTO tbChiam24 (NUMERO_DOC, SQZ, TOTXXX) VALUES (1, 3, 120.5)");
  const qlonglong sqz = ticket({{"REQNUM", "0001"},
                                {"CODICE_CH", 3},
                                {"ANNO_CH", "2024"},
                                {"TOTAL_CH", 10},
                                {"TOTAL_JO", 7}});
  open();
  onCard("Apre", [&](frmTickets_Ana& c) {
    EXPECT_EQ(c.Text24->text(), core::Format(17.0, "#,###.#0"));
    // Without the lock the sum stays 10 + 7 = 17 and the call's 120.5 is not fetched. Under the
    // lock TOTAL_CH becomes 120.5 and the sum 127.5. The box unchecks itself, so it works as a
    // button.
    c.Check8->click();
    EXPECT_EQ(c.Text24->text(), core::Format(17.0, "#,###.#0"));
    EXPECT_FALSE(c.Check8->isChecked());
    modifica(c);
    c.Check8->click();
    EXPECT_EQ(c.Text17->text().toDouble(), 120.5);
    EXPECT_EQ(c.Text24->text(), core::Format(127.5, "#,###.#0"));
  });
  EXPECT_EQ(column(sqz, "TOTAL_CH").toDouble(), 120.5);
  EXPECT_EQ(column(sqz, "TOTAL_JO").toDouble(), 7);
  EXPECT_TRUE(boxes().empty()) << boxTexts().join(" | ").toStdString();
}

// The customer picker of the card: a new customer clears every link, after message 1537.
TEST_P(TicketCardTest, ANewCustomerFromThePickerClearsTheLinks) {
  pickers::registerCounterpartyPicker();
  customer(1, false);
  customer(2, false);
  // Of the customer's two addresses, the ticket must take the one marked SENDFATMAIL, though it is
  // inserted second.
  clienti->Execute(
      "INSERT INTO tbEmailC (CODICE, EMAIL, SENDFATMAIL) VALUES (2, 'info@c2.it', 0), (2, "
      "'fatture@c2.it', 1)");
  const qlonglong sqz = ticket({{"REQNUM", "0001"},
                                {"CODICE_CF", 1},
                                {"CODICE_CT", 5},
                                {"CODICE_CH", 3},
                                {"ANNO_CH", "2024"},
                                {"TOTAL_CH", 10},
                                {"CODICE_JO", 4},
                                {"ANNO_JO", "2025"},
                                {"TOTAL_JO", 7}});
  open();
  bool picked = false;
  onCard("Apre", [&](frmTickets_Ana& c) {
    modifica(c);
    // No to message 1537: no picker, nothing changes.
    ui::Dialogs::queueAnswer(ui::vbNo);
    c.Command1->click();
    EXPECT_EQ(boxTexts(), QStringList({core::DizionMsg(1537)}));
    EXPECT_EQ(c.Text6->text(), "1");
    ui::Dialogs::queueAnswer(ui::vbYes);
    // Looks for the picker once per pass of the event loop and queues itself again until it is the
    // active modal window; after 200 passes the assertion fails instead of waiting forever. The
    // lambda refers to itself by reference, so `pick` must outlive the pending timers.
    std::function<void(int)> pick = [&](int passes) {
      QTimer::singleShot(0, [&, passes] {
        auto* w = qobject_cast<pickers::frmSeekCF*>(QApplication::activeModalWidget());
        if (!w && passes > 0) return pick(passes - 1);
        ASSERT_NE(w, nullptr);
        db::RecordsetPtr list = w->DatSeekCF->recordset();
        // Searches from the first row whatever the current one is. A failed search leaves the list
        // at eof, which the next line turns into a failure.
        list->Find("CODICE = 2", 0, db::adSearchForward, db::adBookmarkFirst);
        ASSERT_FALSE(list->eof());
        picked = true;
        // F2 may close the picker and destroy it; the QPointer then becomes null and the raw
        // pointer is not touched again. If the picker is still open it is cancelled, or the click
        // on Command1 would never return.
        QPointer<pickers::frmSeekCF> still(w);
        QTest::keyClick(w->MaskEdBox2, Qt::Key_F2);
        if (still && still->isVisible()) still->cancel();
      });
    };
    // Queued before the click, which blocks in the picker's own event loop; the passes run inside
    // that loop.
    pick(200);
    c.Command1->click();
    EXPECT_EQ(c.Text6->text(), "2");
    EXPECT_TRUE(c.TextNom->toPlainText().startsWith("CLIENTE 2"));
    EXPECT_EQ(c.Text24->text().trimmed(), core::Format(0.0, "#,###.#0").trimmed());
  });
  EXPECT_TRUE(picked);
  // Unlike a new contract, a new customer clears the job order too: its number and total become 0
  // and its year blank, and so the sum shown on the card is 0.
  EXPECT_EQ(joined(sqz,
                   "CODICE_CF, NOMIN_CF, CELL, TIPOLOG, CATEG1, EMAIL, CODICE_CT, CODICE_CH, "
                   "ANNO_CH, TOTAL_CH, CODICE_JO, ANNO_JO, TOTAL_JO"),
            "2|CLIENTE 2|333 1|T1|IDRAULICA|fatture@c2.it|0|0||0|0||0");
}

}  // namespace

// TEST_P bodies run only for the parameters they are instantiated with, here the two backends, so
// SQL written in these tests has to be accepted by both.
ZUMEL_BOTH_BACKENDS(TicketCardTest);
