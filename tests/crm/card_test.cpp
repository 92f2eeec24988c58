// The contact card of the commercial area on either backend: the rules between its frames, the
// history rows, new and deleted contacts, emptying a plan table, and the stoplight.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <functional>

#include "core/data/dbops.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "crm/schema.h"
#include "office/frmGestDocc.h"
#include "parties/frmClientiSA.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/sstab.h"
#include "tests/crm/crm_fixture.h"
#include "tests/support/modal_show.h"
#include "tests/support/widgets.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using crm::frmCCArea;
using testsupport::insertRow;

// Exercises the contact card and checks most results in the tables rather than on the screen. The
// usual path is to add a contact, open() the window, call editCard() to take the record lock, act
// on a control and call leaveCard(), which saves and returns to the list. Columns of the card are
// read after that last step, while history rows are in the table as soon as the action returns.
// Answers to questions are queued before the call that asks them, because the call does not return
// until it has its answers.
class CardTest : public testsupport::AreaTest {
 protected:
  // The card of `name` in edit mode.
  void editCard(const QString& name) {
    moveTo(name);
    window->SSTab1->setTab(1);
    // A failed assertion leaves only this helper, so the test that called it carries on with the
    // card not in edit mode.
    ASSERT_EQ(window->SSTab1->Tab(), 1);
    // The tab opens the card for reading; the double click is what asks for the lock, and -1 says
    // it was obtained.
    window->SSTab1_DblClick();
    ASSERT_EQ(window->lockFlag(), -1);
  }
  void leaveCard() {
    // Leaving the card for the list is what writes the edited contact, so the tests call this
    // before they look at the stored row.
    window->SSTab1->setTab(0);
    ASSERT_EQ(window->SSTab1->Tab(), 0);
  }
  int count(const QString& sql) {
    QSqlQuery q = contratti->exec(sql);
    // A query that gives no row counts as -1, so a failed statement cannot pass for an empty
    // table.
    return q.next() ? q.value(0).toInt() : -1;
  }
};

// One rule of the card: the columns the contact starts with, the single click made on it and the
// columns expected once it is saved.
struct CardRuleCase {
  const char* name;
  QVariantMap seed;
  std::function<void(frmCCArea&)> act;
  QVariantMap expected;
};

TEST_P(CardTest, TheCardsOptionsAndFlagsWriteTheirColumnsAsDesigned) {
  // The seeds hold values other than the expected ones, so a click that does nothing fails its
  // case. The exception is the date in NoContactLeavesTheDate, where keeping 010124 is the rule
  // being checked. 150624 is the current day for these tests.
  const std::vector<CardRuleCase> cases = {
      {"NoCallBackClearsTheMeetingAndTheDate",
       {{"DARISENT", 1}, {"ABREVE", 1}, {"DATARICH", "100624"}},
       [](frmCCArea& w) { w.Option7->click(); },
       {{"DARISENT", 2}, {"ABREVE", 0}, {"DATARICH", ""}}},
      {"NoContactLeavesTheDate",
       {{"ULTCONTAT", 1}, {"DATACONT", "010124"}},
       [](frmCCArea& w) { w.Option9->click(); },
       {{"ULTCONTAT", 0}, {"DATACONT", "010124"}}},
      {"AMeetingDatesTheContact",
       {{"ULTCONTAT", 0}, {"DATACONT", "010124"}},
       [](frmCCArea& w) { w.Option2->click(); },
       {{"ULTCONTAT", 2}, {"DATACONT", "150624"}}},
      {"ResendingAFaxClearsTheAutomaticFax",
       {{"SENDFAXAUTO", 1}, {"RESENDFAX", 0}},
       [](frmCCArea& w) { w.Check3->click(); },
       {{"SENDFAXAUTO", 0}, {"RESENDFAX", 1}}},
      {"DocumentsAndNoDocumentsExcludeEachOther",
       {{"INVDOC", 1}, {"INVDOC1", 0}},
       [](frmCCArea& w) { w.Check7->click(); },
       {{"INVDOC", 0}, {"INVDOC1", 1}}},
      {"Interest", {{"INTDIM", 1}}, [](frmCCArea& w) { w.Option12->click(); }, {{"INTDIM", 4}}},
  };
  for (const CardRuleCase& c : cases) {
    SCOPED_TRACE(c.name);
    QVariantMap seed = c.seed;
    // The contacts of earlier passes stay in the table, so the case name doubles as the contact's
    // name and lets editCard() find the right one.
    seed.insert("NOMINATIVO", c.name);
    const qlonglong code = addContact("tbXContacts", seed);
    open();
    editCard(c.name);
    c.act(*window);
    leaveCard();
    // Both sides are compared as text, so a number in the table matches the number in the case
    // whatever type the backend returns.
    for (auto it = c.expected.begin(); it != c.expected.end(); ++it)
      EXPECT_EQ(stored("tbXContacts", code, it.key().toLatin1().constData()).toString(),
                it.value().toString())
          << it.key().toStdString();
  }
}

TEST_P(CardTest, AHistoryTextIsCutTo100AndTheMarkCyclesWithThePlannedRowOnTop) {
  // The contact carries agent 7, which the new history row is expected to take over.
  const qlonglong code = addContact("tbXContacts", {{"NOMINATIVO", "Alfa"}, {"CODICE_AG", 7}});
  addHistory(0, code, "", "010624", "recent");
  open();
  editCard("Alfa");
  // One blank and 149 letters make 150 characters. The first 100 are the blank and 99 letters, and
  // trimming then leaves 99, so the cut comes before the trim.
  const QString text = QString(" ") + QString(149, QLatin1Char('x'));
  window->InsRecData(2, 4, text);
  // The text was shortened on its way in, so the new row is found as the one that is not the
  // seeded row.
  QSqlQuery q = contratti->exec(
      "SELECT DESCRIZION, TIPOTAB, CODNOM, DATA, CODICE_AG FROM tbXDati WHERE DESCRIZION <> "
      "'recent'");
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), QString(99, QLatin1Char('x')));
  EXPECT_EQ(q.value(1).toInt(), 0);
  EXPECT_EQ(q.value(2).toLongLong(), code);
  EXPECT_EQ(q.value(3).toString(), "150624");
  EXPECT_EQ(q.value(4).toInt(), 7);
  // The query is finished before the clicks below start writing to the same table.
  q.finish();
  // The older row: its mark goes P (first in the history), X, empty.
  const db::Recordset::Ptr h = window->DatData->recordset();
  // The search starts from the first row, wherever the insertion left the history.
  h->MoveFirst();
  h->Find("DESCRIZION = 'recent'");
  ASSERT_FALSE(h->eof());
  QStringList marks;
  for (int i = 0; i < 3; ++i) {
    window->GridData_ButtonClick();
    // The recordset is asked for again after each click, in case the click has reopened the
    // history.
    const db::Recordset::Ptr now = window->DatData->recordset();
    marks << now->field("TIPOREC").Value().toString();
    // The P mark lifts the row of 010624 above the newer one of 150624. Looking at the top row
    // moves the cursor, so the row is found again before the next click.
    if (i == 0) {
      now->MoveFirst();
      EXPECT_EQ(now->field("DESCRIZION").Value().toString(), "recent");
      now->Find("DESCRIZION = 'recent'");
    }
  }
  EXPECT_EQ(marks, (QStringList{"P", "X", ""}));
  // The third click has to reach the table as well: an X left there would mean that only the grid
  // was emptied.
  EXPECT_EQ(count("SELECT COUNT(*) FROM tbXDati WHERE TIPOREC = 'X'"), 0);
}

TEST_P(CardTest, AHistoryDateThatIsNoDateIsRefusedAndTheRowKeepsItsDate) {
  const qlonglong code = addContact("tbXContacts", {{"NOMINATIVO", "Alfa"}});
  addHistory(0, code, "", "010624", "call");
  open();
  editCard("Alfa");
  ui::Dialogs::clearShown();
  // Column 2 holds the date. The comparison with a one-item list also requires that the refusal is
  // told just once.
  testsupport::typeIntoCell(window->GridData, 0, 2, QStringLiteral("999999"));
  EXPECT_EQ(testsupport::boxTexts(), QStringList{core::DizionMsg(222)});
  const db::Recordset::Ptr h = window->DatData->recordset();
  EXPECT_EQ(h->field("DATA").Value().toString(), "010624");
  ui::Dialogs::clearShown();
  // A date typed with dashes is accepted without a message and stored as six digits: 02-06-24
  // becomes 020624.
  testsupport::typeIntoCell(window->GridData, 0, 2, QStringLiteral("02-06-24"));
  EXPECT_TRUE(testsupport::boxTexts().isEmpty());
  EXPECT_EQ(window->DatData->recordset()->field("DATA").Value().toString(), "020624");
  // The row shown first was edited: no row was added.
  EXPECT_EQ(window->DatData->recordset()->RecordCount(), 1);
}

TEST_P(CardTest, ADoubleClickDeletesAHistoryRowAfterNamingIt) {
  const qlonglong code = addContact("tbXContacts", {{"NOMINATIVO", "Alfa"}});
  addHistory(0, code, "", "010624", "  Telefonata per il preventivo di giugno, da richiamare");
  addHistory(0, code, "", "020624", "second");
  open();
  editCard("Alfa");
  const db::Recordset::Ptr h = window->DatData->recordset();
  h->MoveFirst();
  h->Find("DESCRIZION LIKE '%preventivo%'");
  ASSERT_FALSE(h->eof());
  // Answering no has to leave both rows in place.
  ui::Dialogs::queueAnswer(ui::vbNo);
  window->GridData_DblClick();
  EXPECT_EQ(count("SELECT COUNT(*) FROM tbXDati"), 2);
  ui::Dialogs::queueAnswer(ui::vbYes);
  // The row is looked up again before the second try, so the deletion cannot fall on whatever row
  // the first one left current.
  window->DatData->recordset()->MoveFirst();
  window->DatData->recordset()->Find("DESCRIZION LIKE '%preventivo%'");
  window->GridData_DblClick();
  EXPECT_EQ(count("SELECT COUNT(*) FROM tbXDati"), 1);
  // The question quotes the start of the text: 28 characters without the two leading blanks, 30
  // with them, followed by three dots.
  EXPECT_EQ(boxTexts().last(), core::DizionMsg(3) + "\r\n\r\n[Telefonata per il preventivo...]");
  EXPECT_EQ(window->DatData->recordset()->RecordCount(), 1);
}

// The focus alone decides here: entering the history grid closes the rest of the card, and leaving
// it for another field opens it again.
TEST_P(CardTest, EditingAHistoryRowHoldsTheFramesAndTheListTab) {
  addContact("tbXContacts", {{"NOMINATIVO", "Alfa"}});
  open();
  editCard("Alfa");
  window->GridData->setFocus();
  // Pending events are let through so that the change of focus has taken effect before the frames
  // are checked.
  QApplication::processEvents();
  // The list names its type because the frames and the option button have different classes.
  for (QWidget* w :
       std::initializer_list<QWidget*>{window->Frame2, window->Frame3, window->Frame4,
                                       window->Frame5, window->Frame6, window->OptMem2})
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  // With the list tab disabled the user cannot leave the card in the middle of a history row.
  EXPECT_FALSE(window->SSTab1->TabEnabled(0));
  EXPECT_FALSE(window->ActiveBar31->tool("Principale", "Telefono")->enabled());
  window->TextNom->setFocus();
  QApplication::processEvents();
  EXPECT_TRUE(window->Frame2->isEnabled());
  EXPECT_TRUE(window->SSTab1->TabEnabled(0));
  EXPECT_TRUE(window->ActiveBar31->tool("Principale", "Telefono")->enabled());
}

// Stands in for the desktop's browser: records the addresses it is asked to open.
class BrowserRecorder : public QObject {
  Q_OBJECT
 public:
  // Addresses in the order they were asked for; the count shows whether a click reached the
  // browser at all.
  QList<QUrl> opened;
 public Q_SLOTS:
  // Qt calls this by its name, so it has to remain a slot taking one QUrl, in a class with
  // Q_OBJECT.
  void openUrl(const QUrl& url) { opened << url; }
};

TEST_P(CardTest, TheWebButtonOpensTheContactsAddressAndAnEmptyOneTellsSo) {
  addContact("tbXContacts", {{"NOMINATIVO", "Alfa"}, {"INTERNET", "www.alfa.example"}});
  addContact("tbXContacts", {{"NOMINATIVO", "Beta"}});
  BrowserRecorder browser;
  // The stored address has no scheme, so both are diverted and no real browser starts, whichever
  // one the button puts in front.
  for (const char* scheme : {"http", "https"})
    QDesktopServices::setUrlHandler(scheme, &browser, "openUrl");
  open();
  moveTo("Alfa");
  window->SSTab1->setTab(1);
  window->Command5->click();
  // The count is asserted because first() must not be called on an empty list.
  ASSERT_EQ(browser.opened.size(), 1);
  // Without a scheme the text would parse as a path and the host would be empty, so this also
  // shows that the button completed the address.
  EXPECT_EQ(browser.opened.first().host(), "www.alfa.example");
  leaveCard();
  moveTo("Beta");
  window->SSTab1->setTab(1);
  ui::Dialogs::clearShown();
  window->Command5->click();
  // The count is still the 1 from Alfa: an empty address is answered with a message and nothing is
  // opened.
  EXPECT_EQ(browser.opened.size(), 1);
  EXPECT_EQ(testsupport::boxTexts(), QStringList{core::DizionMsg(45)});
  EXPECT_TRUE(window->Command5->isEnabled());
  // The handlers point to a local object, so they are removed before it goes out of scope.
  for (const char* scheme : {"http", "https"}) QDesktopServices::unsetUrlHandler(scheme);
}

// Alfa has no number and gets only a message; the lock is given back and the list still holds both
// contacts. Beta's number reaches the dialler.
TEST_P(CardTest, TheTelephoneToolDialsTheContactsNumberUnderALockFromTheList) {
  addContact("tbXContacts", {{"NOMINATIVO", "Alfa"}});
  addContact("tbXContacts", {{"NOMINATIVO", "Beta"}, {"TELEFONO", " 02 123456 "}});
  open();
  moveTo("Alfa");
  window->ActiveBar31_ToolClick("Telefono");
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(165)});
  EXPECT_EQ(window->lockFlag(), 0);
  EXPECT_EQ(list()->RecordCount(), 2);
  moveTo("Beta");
  QString caption, number;
  // The dialler is modal, so ToolClick does not return while it is open. A timer with no interval
  // runs inside its event loop, reads it and closes it.
  QTimer poll;
  poll.setInterval(0);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* d = QApplication::activeModalWidget();
    // Until the dialler is the active modal window the timer simply tries again.
    if (!d || d->objectName() != "frmVRubr1") return;
    poll.stop();
    caption = d->windowTitle();
    // The text is copied before Escape closes the dialler, since nothing of it may be left
    // afterwards.
    number = d->findChild<QLineEdit*>("MaskEdBox1")->text();
    QTest::keyClick(d, Qt::Key_Escape);
  });
  poll.start();
  window->ActiveBar31_ToolClick("Telefono");
  EXPECT_EQ(caption, "Componi Numero Telefonico");
  // The stored number has a blank on each side; the dialler shows it without the leading one.
  EXPECT_TRUE(number.startsWith("02 123456")) << number.toStdString();
  // The contact was held while the dialler showed and the list is back afterwards.
  EXPECT_EQ(list()->RecordCount(), 2);
  EXPECT_EQ(list()->field("NOMINATIVO").Value().toString(), "Beta");
}

TEST_P(CardTest, AttachmentsOpenOnTheListNumberAndTheContactsCode) {
  // A contact ahead of Beta gives Beta a code other than the first, so a key that was merely the
  // first code would not match.
  addContact("tbXRetailers", {{"NOMINATIVO", "Alfa"}});
  const qlonglong code = addContact("tbXRetailers", {{"NOMINATIVO", "Beta"}});
  open();
  chooseList(2);
  editCard("Beta");
  QString area, tiposql, key;
  bool editable = false;
  QTimer poll;
  poll.setInterval(0);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    // The cast gives null when there is no modal window or when it is another one, and the timer
    // then keeps waiting.
    auto* d = qobject_cast<office::frmGestDocc*>(QApplication::activeModalWidget());
    if (!d) return;
    poll.stop();
    area = QString::number(d->areaCode());
    tiposql = d->RifTabSQL();
    key = d->TextRif->text();
    editable = d->editable();
    QTest::keyClick(d, Qt::Key_Escape);
  });
  poll.start();
  window->ActiveBar31_ToolClick("Allegati");
  EXPECT_EQ(area, "609");
  // The key type ends in the number of the list: list 2 gives CC2.
  EXPECT_EQ(tiposql, "CC2");
  // Blanks around the code do not matter, so the key is trimmed before it is compared.
  EXPECT_EQ(key.trimmed(), QString::number(code));
  EXPECT_TRUE(editable);
}

TEST_P(CardTest, UnloadingTheWindowSavesTheContactBeingEdited) {
  const qlonglong code = addContact("tbXContacts", {{"NOMINATIVO", "Alfa"}});
  open();
  editCard("Alfa");
  window->Check9->click();
  // The window is closed straight from edit mode, without going back to the list, so the saving
  // has to come from the unloading itself.
  close();
  EXPECT_EQ(stored("tbXContacts", code, "VERIFICA").toInt(), 1);
  // Nobody holds the contact any more: another window edits it at once.
  open();
  // editCard() asserts that the lock was obtained, so the hold of the closed window must be gone.
  editCard("Alfa");
}

// The list is empty, so there is no contact a history row could belong to: the insertion is
// refused with a message and nothing is stored.
TEST_P(CardTest, AHistoryRowNeedsASavedContact) {
  open();
  window->InsRecData(2, 4, "text");
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(417)});
  EXPECT_EQ(count("SELECT COUNT(*) FROM tbXDati"), 0);
}

TEST_P(CardTest, DeletingAContactLeavesItsHistory) {
  const qlonglong code = addContact("tbXContacts", {{"NOMINATIVO", "Alfa"}});
  addContact("tbXContacts", {{"NOMINATIVO", "Beta"}});
  addHistory(0, code, "", "010624", "one");
  addHistory(0, code, "P", "020624", "two");
  open();
  moveTo("Alfa");
  // Deleting a single contact takes one question, which has to name the contact in brackets.
  ui::Dialogs::queueAnswer(ui::vbYes);
  window->CancNom();
  EXPECT_TRUE(boxTexts().join("|").contains("[Alfa]")) << boxTexts().join("|").toStdString();
  // stored() answers with this mark when the row does not exist, which sets a deleted contact
  // apart from one with an empty name.
  EXPECT_EQ(stored("tbXContacts", code, "NOMINATIVO").toString(), "<gone>");
  EXPECT_EQ(names(), QStringList{"Beta"});
  // Both rows stay under the old code, the planned one included. That is why the code must not be
  // given to another contact.
  EXPECT_EQ(count("SELECT COUNT(*) FROM tbXDati WHERE CODNOM = " + QString::number(code)), 2);
}

TEST_P(CardTest, ANewContactGetsItsNumberedNameAndTheDesignedDefaults) {
  addContact("tbXContacts", {{"NOMINATIVO", "Alfa"}});
  open();
  // NuovoNom() shows this form modally, so its cancelling is arranged before the call. The new
  // contact remains even though the form is cancelled.
  testsupport::whenModalShown<parties::frmClientiSA>([](parties::frmClientiSA& d) { d.cancel(); },
                                                     2);
  window->NuovoNom();
  ASSERT_EQ(window->SSTab1->Tab(), 1)
      << boxTexts().join("|").toStdString() << " tag " << window->DatF->Tag().toStdString()
      << " eof " << list()->eof() << " count " << list()->RecordCount();
  EXPECT_EQ(window->lockFlag(), -1);
  EXPECT_EQ(window->SSTab1->TabCaption(1), core::session().CapScheda);
  const qlonglong code = window->DatF->recordset()->field("CODICE").Value().toLongLong();
  // Alfa has code 1, so the new contact gets 2, and its name below is NUOVO followed by that code.
  EXPECT_EQ(code, 2);
  // The defaults are read from the table, so the card is left first to have them written.
  leaveCard();
  const std::map<const char*, QString> expected = {{"NOMINATIVO", "NUOVO2"},
                                                   {"DATA", "150624"},
                                                   {"CODNUM", "0"},
                                                   {"ABREVE", "1"},
                                                   {"DATARICH", "150624"},
                                                   {"DATACONT", "150624"},
                                                   {"MODIF", "1"},
                                                   {"NAZIONE", "ITALIA"},
                                                   {"ISO", "IT"},
                                                   {"CEE", "1"},
                                                   {"ESTERO", "0"}};
  for (const auto& [column, value] : expected)
    EXPECT_EQ(stored("tbXContacts", code, column).toString(), value) << column;
}

TEST_P(CardTest, ANewContactNeverTakesTheCodeOfADeletedOneWithHistory) {
  addContact("tbXContacts", {{"NOMINATIVO", "Alfa"}});
  const qlonglong gone = addContact("tbXContacts", {{"NOMINATIVO", "Beta"}});
  addHistory(0, gone, "", "010624", "Beta's call");
  // The row is removed directly in the table, which leaves its history behind just as a deletion
  // from the window does.
  contratti->Execute("DELETE FROM tbXContacts WHERE CODICE = ?", {gone});
  // A compaction gives the identity back to the highest key left.
  QString cs = contratti->ConnectionString();
  QString catalog = QStringLiteral("CONTRATTI");
  // The database is closed for the compaction; the connection text was copied beforehand because
  // the compaction needs it.
  contratti->Close();
  ASSERT_EQ(core::S10_CompattaDBs(cs, catalog, core::session().PathDitta + "CONTRATTI.mdf", 2), 0)
      << boxTexts().join("|").toStdString();
  // The window needs an open connection again, so the database is reopened before open().
  contratti = inst->open(core::session().PathDitta + "CONTRATTI.mdf");
  open();
  testsupport::whenModalShown<parties::frmClientiSA>([](parties::frmClientiSA& d) { d.cancel(); },
                                                     2);
  window->NuovoNom();
  ASSERT_EQ(window->SSTab1->Tab(), 1);
  const qlonglong code = window->DatF->recordset()->field("CODICE").Value().toLongLong();
  // Beta had code 2 and the highest key left is 1, so the identity alone would hand out 2 again.
  // The new code has to be above it.
  EXPECT_GT(code, gone);
  leaveCard();
  EXPECT_EQ(stored("tbXContacts", code, "NOMINATIVO").toString(), "NUOVO" + QString::number(code));
  // The history of the deleted contact stays its own.
  EXPECT_EQ(count("SELECT COUNT(*) FROM tbXDati WHERE CODNOM = " + QString::number(code)), 0);
}

TEST_P(CardTest, AllEmptiesAPlanTableAfterTwoQuestions) {
  for (int i = 1; i <= 3; ++i)
    addContact("tbXTemp", {{"CODICE", 5}, {"NOMINATIVO", QString("Copia %1").arg(i)}});
  open();
  chooseList(9);
  tool("All")->setChecked(true);
  ui::Dialogs::queueAnswer(ui::vbYes);
  // The second question can still stop everything: yes followed by no leaves the three rows.
  ui::Dialogs::queueAnswer(ui::vbNo);
  window->CancNom();
  EXPECT_EQ(count("SELECT COUNT(*) FROM tbXTemp"), 3);
  // All is still checked from before, so the second call asks the same two questions, and this
  // time both are accepted.
  ui::Dialogs::queueAnswer(ui::vbYes);
  ui::Dialogs::queueAnswer(ui::vbYes);
  window->CancNom();
  EXPECT_EQ(count("SELECT COUNT(*) FROM tbXTemp"), 0);
  // The list on the screen has to be empty too, not just the table behind it.
  EXPECT_EQ(list()->RecordCount(), 0);
}

// The flags go into the contact and the two figures into its campaign statistics; picture is the
// tag of the light expected and tip its tooltip.
struct StoplightCase {
  const char* name;
  QVariantMap flags;
  int unsub;
  int spam;
  const char* picture;
  QString tip;
};

TEST_P(CardTest, TheStoplightSumsUpTheFlagsAndTheCampaignStatistics) {
  const QString t407 = core::DizionMsgFrm(407, "tbControlli");
  const QString t408 = core::DizionMsgFrm(408, "tbControlli");
  // A missing text would be the same on both sides of the comparison and would pass unnoticed, so
  // it is ruled out first.
  ASSERT_FALSE(t407.contains("not found"));
  // Blocked and no documents give red, to verify and the statistics give yellow, and nothing set
  // gives green. Bloccato and Da verificare are written bare, while the other parts bring their
  // own dash, even when they stand alone: -No Documenti.
  const std::vector<StoplightCase> cases = {
      {"Blocked", {{"BLOCCATO", 1}}, 0, 0, "SLRed", "Bloccato"},
      {"NoDocumentsAlone", {{"INVDOC", 1}}, 0, 0, "SLRed", "-No Documenti"},
      {"BlockedAndClosed", {{"BLOCCATO", 1}, {"CHIUSO", 1}}, 0, 0, "SLRed", "Bloccato-Chiuso"},
      {"ToVerify", {{"VERIFICA", 1}}, 0, 0, "SLYellow", "Da verificare"},
      {"Unsubscribed", {}, 1, 0, "SLYellow", "-" + t407},
      {"SpamOnly", {}, 0, 1, "SLYellow", "-" + t408},
      {"VerifyAndBoth", {{"VERIFICA", 1}}, 1, 1, "SLYellow", "Da verificare-" + t407 + "-" + t408},
      {"Nothing", {}, 0, 0, "SLGreen", ""},
  };
  for (const StoplightCase& c : cases) {
    SCOPED_TRACE(c.name);
    QVariantMap seed = c.flags;
    seed.insert("NOMINATIVO", c.name);
    const qlonglong code = addContact("tbXContacts", seed);
    // The statistics row is added only when a figure is set, so the other cases also cover a
    // contact that has none in its own list.
    if (c.unsub || c.spam)
      insertRow(*contratti, "tbXXStatt",
                {{"TIPOTAB", 0}, {"CODNOM", code}, {"UNSUB", c.unsub}, {"SPAM", c.spam}});
    // A row of another list with the same code says nothing of this contact.
    insertRow(*contratti, "tbXXStatt", {{"TIPOTAB", 1}, {"CODNOM", code}, {"UNSUB", 1}});
    open();
    moveTo(c.name);
    window->SSTab1->setTab(1);
    ASSERT_EQ(window->SSTab1->Tab(), 1);
    EXPECT_EQ(ui::Tag(window->Stoplight), c.picture);
    EXPECT_EQ(window->Stoplight->toolTip(), c.tip);
  }
  // With the stoplight off it is never drawn.
  core::session().LivSemaforo = 0;
  // The window is opened again under the new setting. Blocked was red before, so an empty tag now
  // comes from the setting and not from the contact.
  open();
  moveTo("Blocked");
  window->SSTab1->setTab(1);
  EXPECT_EQ(ui::Tag(window->Stoplight), QString());
  EXPECT_FALSE(window->Stoplight->isVisibleTo(window.get()));
}

// Runs the parameterised tests above once for each of the two backends.
ZUMEL_BOTH_BACKENDS(CardTest);

}  // namespace

#include "card_test.moc"
