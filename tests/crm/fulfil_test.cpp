// The fulfilment of a commercial-area contact through the real fulfilment dialog, over real
// company catalogs of either backend: a customer with its e-mail addresses, a quote numbered
// in the default series, a production quote of a year, and what stops each.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTimer>

#include "orders/frmEvas.h"
#include "orders/module.h"
#include "platform/db/schema.h"
#include "platform/ui/sstab.h"
#include "tests/crm/crm_fixture.h"
#include "tests/support/modal_show.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;

// Drives the real dialog from the contact's card and checks the result in the databases it writes
// to. A test adds its contacts, calls card() to open one, then fulfil() to confirm an option, and
// reads the outcome with rows() and codiceCli().
class FulfilTest : public testsupport::AreaTest {
 protected:
  void SetUp() override {
    AreaTest::SetUp();
    // The return in AreaTest::SetUp leaves that function alone, so a skipped test must be stopped
    // here too.
    if (IsSkipped()) return;
    orders::registerModule();
    core::Session& s = core::session();
    // The year suffix matches the working date of the base fixture and the tbBol24 table created
    // below. The tax and currency values set next are the ones a new customer is expected to
    // receive.
    s.AnnoSuff = QStringLiteral("24");
    s.NumeroBis = QString();
    s.IvaCod = 22;
    s.AliqIva = QStringLiteral("Iva 22%");
    s.PercIva = 22;
    s.ValutaPrdf = QStringLiteral("EURO");
    clienti = inst->open(s.PathDitta + "CLIENTI.mdf");
    moviment = inst->open(s.PathDitta + "MOVIMENT.mdf");
    // The dialog lists the delivery-note books of the year.
    auto bolle = inst->open(s.PathDitta + "BOLLE.mdf");
    // The table must exist before the dialog is opened; the connection used to create it is
    // released when SetUp ends.
    db::schema::ensureTable(*bolle, "tbBol24");
  }
  void TearDown() override {
    // These connections are dropped before the base class takes the installation down.
    clienti.reset();
    moviment.reset();
    AreaTest::TearDown();
  }
  // The card of contact `name` of tbXContacts, shown read-only.
  void card(const QString& name) {
    open();
    // The card shows the list's current contact, so the move has to come before the change of tab.
    moveTo(name);
    window->SSTab1->setTab(1);
    // Confirms that the tab really changed. An assertion in a helper ends the helper and not the
    // test, which goes on with the failure recorded.
    ASSERT_EQ(window->SSTab1->Tab(), 1);
    ASSERT_TRUE(tool("Evasione")->enabled());
  }
  // "Evasione" with option `option` confirmed in the dialog (0: the dialog cancelled).
  void fulfil(int option, const QString& year = QString()) {
    // The handler is armed before the click, because the click returns after the modal dialog has
    // closed. Option and year are captured by value, since the handler runs from the dialog's own
    // event loop.
    testsupport::whenModalShown<orders::frmEvas>([option, year](orders::frmEvas& d) {
      if (option == 0) return d.cancel();
      d.chooseOption(option);
      if (!year.isEmpty()) {
        const int at = d.Combo1()->findText(year);
        ASSERT_GE(at, 0) << year.toStdString();
        d.Combo1()->setCurrentIndex(at);
        // In Qt setCurrentIndex() does not emit activated(), which is kept for a choice made by
        // the user, so the signal is sent by hand to let the dialog take the year.
        Q_EMIT d.Combo1()->activated(at);
      }
      d.ConfermaEvas();
    });
    tool("Evasione")->click();
    QApplication::processEvents();
  }
  // The result of a query as one string per row with the cells joined by bars, so that a whole row
  // can be compared at once.
  static QStringList rows(db::Connection& cn, const QString& sql) {
    QStringList out;
    QSqlQuery q = cn.exec(sql);
    while (q.next()) {
      QStringList cells;
      // QSqlQuery::value() gives an invalid variant past the last column, which ends the row
      // without knowing how many columns were selected.
      for (int i = 0; q.value(i).isValid(); ++i) cells << q.value(i).toString();
      out << cells.join("|");
    }
    return out;
  }
  QVariant codiceCli(const QString& name) {
    QSqlQuery q = contratti->exec("SELECT CODICECLI FROM tbXContacts WHERE NOMINATIVO = ?", {name});
    // "<gone>" keeps a missing contact apart from one whose link is NULL, which the tests check
    // with isNull().
    return q.next() ? q.value(0) : QVariant("<gone>");
  }

  db::Connection::Ptr clienti, moviment;
};

TEST_P(FulfilTest, ABlockedContactIsRefusedBeforeTheDialogAndEscWritesNothing) {
  addContact("tbXContacts", {{"NOMINATIVO", "Ferma"}, {"BLOCCATO", 1}});
  addContact("tbXContacts", {{"NOMINATIVO", "Aperta"}});
  card("Ferma");
  bool shown = false;
  // No dialog is expected here, so this one-shot timer stands by instead of a handler that waits
  // for one. If the dialog did open, its event loop would fire the timer, which notes the fact and
  // cancels, and the test would fail instead of hanging.
  QTimer::singleShot(0, [&] {
    if (auto* d = qobject_cast<orders::frmEvas*>(QApplication::activeModalWidget())) {
      shown = true;
      d->cancel();
    }
  });
  ui::Dialogs::clearShown();
  tool("Evasione")->click();
  QApplication::processEvents();
  EXPECT_FALSE(shown);
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(203)});
  // The move to the next contact is made from the list tab; returning to tab 1 then shows the card
  // of Aperta.
  window->SSTab1->setTab(0);
  moveTo("Aperta");
  window->SSTab1->setTab(1);
  // This contact is not blocked, so the dialog does open; cancelling it must leave customers,
  // quotes and the contact's link as they were.
  fulfil(0);
  EXPECT_EQ(rows(*clienti, "SELECT COUNT(*) FROM tbClienti WHERE NOMINATIVO = 'Aperta'"),
            QStringList{"0"});
  EXPECT_EQ(rows(*moviment, "SELECT COUNT(*) FROM tbMovPR"), QStringList{"0"});
  EXPECT_TRUE(codiceCli("Aperta").isNull());
}

TEST_P(FulfilTest, ACustomerTakesTheContactAndItsAddressesUpToTheFirstBlankOne) {
  addContact("tbXContacts", {{"NOMINATIVO", "Rossi Srl"},
                             {"INDIRIZZO", "Via Roma 1"},
                             {"LOCALITA", "BERGAMO"},
                             {"CELLULARE", "333 1"},
                             {"NOTE", "Da richiamare"},
                             {"PERS_RIF", "Mario"},
                             {"PERS_RIF2", "Luca"},
                             {"EMAIL", "info@rossi.it"},
                             {"EMAIL1", " "},
                             {"EMAIL2", "luca@rossi.it"},
                             {"INTERNET", "www.rossi.it"},
                             {"CODICE_AG", 3}});
  card("Rossi Srl");
  fulfil(1);
  const QStringList made = rows(*clienti,
                                "SELECT CODICE, INDIRIZZO, LOCALITA, TELEFONOO, NOTE_VARIE, "
                                "CODICE_AG, NUOVO, ALIQCOD, ALIQIVA, VALUTA, STMPALLEG "
                                "FROM tbClienti WHERE NOMINATIVO = 'Rossi Srl'");
  // A fatal check, because first() may not be called on an empty list.
  ASSERT_EQ(made.size(), 1);
  // The code is assigned when the customer is stored, so it is split off and compared with the
  // other places it must appear in.
  const QString code = made.first().section('|', 0, 0);
  // The mobile number lands in TELEFONOO, while 22, "Iva 22%" and EURO are the session values set
  // in SetUp.
  EXPECT_EQ(made.first().section('|', 1),
            "Via Roma 1|BERGAMO|333 1|Da richiamare|3|1|22|Iva 22%|EURO|1");
  EXPECT_EQ(rows(*clienti, "SELECT CODICE, EMAIL, INTERNET, REFERENTE FROM tbEmailC"),
            QStringList{code + "|info@rossi.it|www.rossi.it|Mario"});
  // The card shows the link, and the list keeps it once the card is left.
  EXPECT_EQ(window->Text3->text(), code);
  // The link is read from the database after the card has been left, since that is when it must
  // have been stored.
  window->SSTab1->setTab(0);
  EXPECT_EQ(codiceCli("Rossi Srl").toString(), code);
}

TEST_P(FulfilTest, ANameTheCustomersHaveIsRefusedAndTheContactKeepsItsLink) {
  testsupport::insertRow(*clienti, "tbClienti", {{"NOMINATIVO", "Rossi Srl"}});
  // The link starts at 77 so that a refused fulfilment that cleared or replaced it would be
  // noticed; NULL at the start would hide a clearing.
  addContact("tbXContacts", {{"NOMINATIVO", "Rossi Srl"}, {"CODICECLI", 77}});
  card("Rossi Srl");
  ui::Dialogs::clearShown();
  fulfil(1);
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(159)});
  EXPECT_EQ(rows(*clienti, "SELECT COUNT(*) FROM tbClienti"), QStringList{"1"});
  window->SSTab1->setTab(0);
  EXPECT_EQ(codiceCli("Rossi Srl").toInt(), 77);
}

TEST_P(FulfilTest, AFailedAddressLeavesNoCustomerBehind) {
  // A trigger makes the insert into tbEmailC fail. SQLite takes the error inside the trigger,
  // PostgreSQL needs a function that raises it, so the function is created first.
  if (GetParam() == db::Backend::SQLite) {
    clienti->exec(
        "CREATE TRIGGER noMail BEFORE INSERT ON tbEmailC "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  } else {
    clienti->exec(
        "CREATE FUNCTION noMail() RETURNS trigger AS $$ BEGIN "
        "RAISE EXCEPTION 'refused'; END $$ LANGUAGE plpgsql");
    clienti->exec(
        "CREATE TRIGGER noMail BEFORE INSERT ON tbEmailC "
        "FOR EACH ROW EXECUTE FUNCTION noMail()");
  }
  addContact("tbXContacts", {{"NOMINATIVO", "Rossi Srl"}, {"EMAIL", "info@rossi.it"}});
  card("Rossi Srl");
  ui::Dialogs::clearShown();
  fulfil(1);
  // The text of the error differs between the backends, so the test asks for a message without
  // comparing its words.
  EXPECT_FALSE(boxTexts().isEmpty());
  // The customer and its addresses stand or fall together: the failed address must not leave a row
  // in tbClienti, nor a link in the contact.
  EXPECT_EQ(rows(*clienti, "SELECT COUNT(*) FROM tbClienti"), QStringList{"0"});
  window->SSTab1->setTab(0);
  EXPECT_TRUE(codiceCli("Rossi Srl").isNull());
}

TEST_P(FulfilTest, AQuoteTakesTheFiscalCodeTheNoteAndTheNextNumberOfTheDefaultSeries) {
  core::session().NumeroBis = QStringLiteral("A");
  // The next number is counted within the series: A stands at 4, so the quote gets 5, and the 9 of
  // series B plays no part.
  testsupport::insertRow(*moviment, "tbMovPR",
                         {{"NUMERO", 4}, {"NUMEROBIS", "A"}, {"DATA", "100124"}});
  testsupport::insertRow(*moviment, "tbMovPR",
                         {{"NUMERO", 9}, {"NUMEROBIS", "B"}, {"DATA", "100124"}});
  addContact("tbXContacts", {{"NOMINATIVO", "Bianchi"},
                             {"INDIRIZZO", "Via Po 2"},
                             {"PART_IVA", "  "},
                             {"COD_FISC", " BNCMRA80A01A794X "},
                             {"PERS_RIF", "Anna"}});
  card("Bianchi");
  fulfil(2);
  // PART_IVA holds blanks, so the fiscal code is used in its place with its own blanks trimmed.
  // CODICE_CF is 0 because the quote is made from a contact and not from a customer.
  EXPECT_EQ(rows(*moviment,
                 "SELECT NUMERO, NUMEROBIS, DATA, CODICE_CF, NOMIN_CF, INDIRIZ_CF, PARTIVA_CF, "
                 "PERS_RIF, TIPO_CAUS, NOTE, ALIQCOD FROM tbMovPR WHERE NOMIN_CF = 'Bianchi'"),
            QStringList{"5|A|150624|0|Bianchi|Via Po 2|BNCMRA80A01A794X|Anna|P|" +
                        core::DizionMsg(1061) + "|22"});
  window->SSTab1->setTab(0);
  EXPECT_TRUE(codiceCli("Bianchi").isNull());
}

TEST_P(FulfilTest, AProductionQuoteOfAnEmptyYearIsNumberOneWithTheAddressNote) {
  auto commesse = inst->open(core::session().PathDitta + "COMMESSE.mdf");
  // The tables of 2024 are created empty: the year must be on offer in the dialog, and without a
  // previous quote the numbering starts at 1 with an empty series.
  for (const char* t : {"tbPrv24", "tbPrvv24"}) db::schema::ensureTable(*commesse, t);
  addContact("tbXContacts", {{"NOMINATIVO", "Verdi"},
                             {"NOMINATIVOO", "Officina"},
                             {"TELEFONO", "035 9"},
                             {"EMAIL", "verdi@x.it"}});
  card("Verdi");
  fulfil(3, "2024");
  // OPERATORE comes out as ADMIN without the blanks that pad the session's user name, and DATACONS
  // is the working date.
  EXPECT_EQ(rows(*commesse,
                 "SELECT NUMERO, NUMEROBIS, NOMIN_CF, NOMIN_CF0, TELEFONO, "
                 "DESCRIZIONE, TIPO_CAUS, CLFR_CAUS, OPERATORE, DATACONS "
                 "FROM tbPrv24"),
            QStringList{"1||Verdi|Officina|035 9|.....|P|P|ADMIN|150624"});
  QSqlQuery q = commesse->exec("SELECT ANNOTAZ2 FROM tbPrv24");
  ASSERT_TRUE(q.next());
  // The contact has an e-mail address but no site, so the note is its heading followed by that one
  // line.
  EXPECT_EQ(q.value(0).toString(), "Indirizzo Internet, E-mail:\r\nverdi@x.it");
}

// Two workstations make a production quote of last year at the same moment: the second one
// takes its number while the first one's quote is not saved yet. Each quote gets a number of
// its own after the year's last quote, in that quote's series, the first one the first number.
TEST_P(FulfilTest, TwoProductionQuotesMadeAtOnceGetTwoNumbers) {
  // With 25 as the current year, the quotes of 2024 are those of last year.
  core::session().AnnoSuff = QStringLiteral("25");
  auto commesse = inst->open(core::session().PathDitta + "COMMESSE.mdf");
  for (const char* t : {"tbPrv24", "tbPrvv24"}) db::schema::ensureTable(*commesse, t);
  testsupport::insertRow(*commesse, "tbPrv24",
                         {{"NUMERO", 3}, {"NUMEROBIS", "P"}, {"DATA", "100124"}});
  addContact("tbXContacts", {{"NOMINATIVO", "Verdi"}});
  addContact("tbXContacts", {{"NOMINATIVO", "Bianchi"}});
  card("Verdi");
  // The other workstation's window makes its quote when this one, its number taken, opens the
  // quotes' table to add its own.
  bool other = false;
  std::unique_ptr<crm::frmCCArea> mine;
  // The observer sees the statements as they are run, which lets the second quote be made at an
  // exact point inside the first one.
  db::setStatementObserver([&](const QString& sql) {
    // The nested fulfilment runs the same statement, so the flag is raised before it starts;
    // otherwise the observer would enter itself again.
    if (other || !sql.contains(QLatin1String("SELECT * FROM tbPrv24"), Qt::CaseInsensitive)) return;
    other = true;
    // card() calls open(), which closes whatever `window` holds. The window still at work is moved
    // out and taken off the register first, so that it is not unloaded in the middle of its own
    // quote.
    mine = std::move(window);
    core::formAperti().discard(QStringLiteral("Seicentonov"), mine.get());
    card("Bianchi");
    fulfil(3, "2024");
    // The second window goes before the first is put back and registered again, since both use the
    // same name and the same member.
    close();
    window = std::move(mine);
    core::formAperti().Add(window.get(), QStringLiteral("Seicentonov"));
  });
  fulfil(3, "2024");
  // The observer refers to local variables of this test, so it must be removed before they go out
  // of scope.
  db::setStatementObserver(nullptr);
  ASSERT_TRUE(other);
  // Verdi took its number first and gets 4, Bianchi gets 5, and both follow the series P of the
  // last quote. COALESCE turns the missing name of the row inserted by the test into an empty
  // text.
  EXPECT_EQ(rows(*commesse,
                 "SELECT COALESCE(NOMIN_CF, ''), NUMERO, NUMEROBIS FROM tbPrv24 ORDER BY NUMERO"),
            QStringList({"|3|P", "Verdi|4|P", "Bianchi|5|P"}));
}

TEST_P(FulfilTest, WithoutTheJobOrderDatabaseTheProductionQuoteIsDisabled) {
  addContact("tbXContacts", {{"NOMINATIVO", "Verdi"}});
  card("Verdi");
  // No test step has opened COMMESSE.mdf here, so option 3 must be disabled while options 1 and 2
  // stay available. The checks run inside the modal dialog, which cancel() then closes.
  testsupport::whenModalShown<orders::frmEvas>([](orders::frmEvas& d) {
    EXPECT_FALSE(d.Opt(3)->isEnabled());
    EXPECT_TRUE(d.Opt(1)->isEnabled());
    EXPECT_TRUE(d.Opt(2)->isEnabled());
    EXPECT_EQ(d.vrf()->text(), "609");
    d.cancel();
  });
  tool("Evasione")->click();
}

ZUMEL_BOTH_BACKENDS(FulfilTest);

}  // namespace
