// The service calls window over real calls of either backend, opened by its opener: the
// numbers of new calls, a new call filled from its contract and the chosen operator, the card
// read without a lock and locked by a double-click, the closed calls, the costing of the card
// (times, minimum billable hours, typed values, outcome) and the traffic light, and what the
// modes other than the contract's show.

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "activities/atttx.h"
#include "core/text/dizion.h"
#include "docengine/numbering.h"
#include "platform/ui/maskedbox.h"
#include "tests/activities/calls_fixture.h"
#include "tests/support/user_language.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using activities::frmCCCh;
using testsupport::CallsTest;

using CallNumbersTest = CallsTest;

// One row of the numbering table: the calls to insert and the number expected next. An empty
// `numbers` means that NUMERO equals SQZ; otherwise the two lists run in parallel, so they need
// the same length.
struct CallNumberCase {
  const char* name;
  QList<int> keys;  // SQZ of the calls, each numbered as its key unless given below
  QList<int> numbers;
  // DATA as ddmmyy, given only to the call with the last key. The calls before it are dated 15
  // December 2025, so "newest" here means the highest SQZ, not the latest date.
  const char* newestDate;
  qlonglong next;
};

// Each case rebuilds the table and asks for one number. Keys 1, 2, 4, 6 leave 3 and 5 free, and
// the higher, 5, is taken. When a call already bears NUMERO 5, the choice falls to 3. Without a
// gap the number follows the highest NUMERO, not the highest key: numbers 7 and 8 on keys 1 and 2
// give 9. A newest call dated 2024 starts again from 1.
TEST_P(CallNumbersTest, NextNumberFillsTheHighestGapOrFollowsTheYear) {
  const std::vector<CallNumberCase> cases = {
      {"calls 1 to 6 without 3 and 5", {1, 2, 4, 6}, {}, "151225", 5},
      {"no gap, the newest call of another year", {1, 2, 3}, {}, "151224", 1},
      {"an empty table", {}, {}, "151225", 1},
      {"no gap: the year's highest number", {1, 2}, {7, 8}, "151225", 9},
      {"a gap already numbered by a call", {1, 2, 4, 6, 7}, {1, 2, 4, 6, 5}, "151225", 3},
  };
  for (const CallNumberCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one table, so what the previous one inserted has to go first. The
    // empty-table case then inserts nothing, as its key list is empty.
    contratti->Execute("DELETE FROM tbChiam25");
    for (int i = 0; i < c.keys.size(); ++i) {
      const int number = c.numbers.isEmpty() ? c.keys[i] : c.numbers[i];
      const bool newest = i == c.keys.size() - 1;
      contratti->Execute("INSERT INTO tbChiam25 (SQZ, NUMERO, DATA) VALUES (?, ?, ?)",
                         {c.keys[i], QString::number(number),
                          QString::fromLatin1(newest ? c.newestDate : "151225")});
    }
    // No case expects -1, so a transaction body that never runs fails the comparison below.
    qlonglong next = -1;
    // The number is taken inside a transaction because takeCallNumber throws without one, as the
    // last check shows. The result leaves the body through the captured `next`.
    activities::runReportTransaction("number", [&](const db::ConnectionPtr& cn) {
      next = docengine::takeCallNumber(cn, "tbChiam25");
      return false;
    });
    EXPECT_EQ(next, c.next);
  }
  // Outside a transaction a number is refused: it would be free for another workstation.
  auto cn = inst->open(core::session().PathDitta + "CONTRATTI.mdf");
  EXPECT_THROW(docengine::takeCallNumber(cn, "tbChiam25"), std::logic_error);
}

// A TEST_P body runs only once its suite is instantiated, so a new suite in this file needs a line
// like this too.
ZUMEL_BOTH_BACKENDS(CallNumbersTest);

// Adds two operators to what CallsTest sets up. One name has an apostrophe and 29 characters, to
// exercise both quoting and the cut to 20 characters in a call's OPERATORE.
class CallWindowTest : public CallsTest {
 protected:
  void SetUp() override {
    CallsTest::SetUp();
    // A skip raised in the base SetUp returns only from that function, so it has to be checked
    // here before the installation is used.
    if (IsSkipped()) return;
    articoli = inst->open(core::session().PathDitta + "ARTICOLI.mdf");
    // The name is bound as a parameter because its apostrophe would end an SQL literal.
    articoli->Execute("INSERT INTO tbOperat (CODICE, NOMINATIVO) VALUES (7, ?)",
                      {QStringLiteral("D'ANGELO MARIANNA LUISA ROSSI")});
    articoli->Execute("INSERT INTO tbOperat (CODICE, NOMINATIVO) VALUES (8, 'BIANCHI')");
  }
  void TearDown() override {
    // The connection is let go before the base class begins its own teardown.
    articoli.reset();
    CallsTest::TearDown();
  }
  // A contract with an hourly cost of 40, a fixed value of 5 and a minimum of `minimum` billable
  // hours. The totals expected in the tests below are worked out from these figures.
  qlonglong costingContract(double minimum = 1) {
    return addContract({{"NOMIN_CF", "ROSSI SPA"},
                        {"PERS_RIF", "SIG. VERDI"},
                        {"STMPTOTCAL", 1},
                        {"INSSUCH", 1},
                        {"COSTOCHIAM", 40},
                        {"OREMINFATT1", minimum},
                        {"COSTOFIX", 5}});
  }
  db::Connection::Ptr articoli;
};

// The window is opened in mode 1 on a contract, an operator is chosen and "Nuovo" is clicked. What
// the new call holds is read back from the table after the window has been left, so the test
// covers the saved record and not just the card.
TEST_P(CallWindowTest, NewCallTakesTheContractsDefaultsAndTheChosenOperator) {
  const qlonglong key = costingContract();
  qlonglong created = 0;
  withCalls(1, key, [&](frmCCCh& w) {
    EXPECT_EQ(w.Modo, 1);
    EXPECT_EQ(core::formAperti().find("Seicentoqua"), &w);
    EXPECT_EQ(w.windowTitle(), core::DizionMsg(1517));
    EXPECT_TRUE(w.tool("Nuovo")->visible());
    EXPECT_EQ(w.Text3->text().toLongLong(), key);
    // The operator list in the order of the names.
    ASSERT_EQ(w.DBCombo1->count(), 2);
    EXPECT_EQ(w.DBCombo1->itemText(0), "BIANCHI");
    w.DBCombo1->setCurrentIndex(1);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the test
    // emits it itself. Index 1 is operator 7, since the list is sorted by name and BIANCHI comes
    // first.
    Q_EMIT w.DBCombo1->activated(1);
    testsupport::click(w.tool("Nuovo"));
    ASSERT_EQ(w.SSTab1->Tab(), 1) << testsupport::boxTexts().join("|").toStdString();
    EXPECT_EQ(w.SSTab1->TabCaption(1), "Scheda");
    // A new call opens already locked for editing; going back to the list on tab 0 releases the
    // lock.
    EXPECT_NE(w.LockCh, 0);
    // The key is taken while the card is still on the new call, for the checks made after the
    // window.
    created = w.currentKey();
    w.SSTab1->setTab(0);
    EXPECT_EQ(w.LockCh, 0);
  });
  ASSERT_GT(created, 0);
  EXPECT_EQ(call(created, "NUMERO").toString(), "1");
  EXPECT_EQ(call(created, "NUMERO_DOC").toLongLong(), key);
  EXPECT_EQ(call(created, "DATA").toString(), "151225");
  EXPECT_EQ(call(created, "EVASO").toString(), "NO");
  EXPECT_EQ(call(created, "PERS_RIF").toString(), "SIG. VERDI");
  EXPECT_DOUBLE_EQ(call(created, "COSTORIS").toDouble(), 40);
  EXPECT_DOUBLE_EQ(call(created, "COSTOFIX").toDouble(), 5);
  EXPECT_EQ(call(created, "OREMINFATT").toInt(), 1);
  EXPECT_EQ(call(created, "STMPTOTCAL").toInt(), 1);
  EXPECT_EQ(call(created, "CODICE_OP").toLongLong(), 7);
  // OPERATORE keeps the first 20 characters of the 29-character name, while CODICE_OP identifies
  // the operator by its code.
  EXPECT_EQ(call(created, "OPERATORE").toString(), "D'ANGELO MARIANNA LU");
  EXPECT_TRUE(testsupport::boxTexts().isEmpty()) << testsupport::boxTexts().join("|").toStdString();
}

// Follows one call through successive edits of the same open card, so each expected total depends
// on the steps before it; moving or removing a step changes the later figures.
TEST_P(CallWindowTest, CardCostsTheCallFromItsTimesAndTheContractsMinimum) {
  const qlonglong key = costingContract();
  const qlonglong sqz = addCall({{"NUMERO_DOC", key},
                                 {"NUMERO", "1"},
                                 {"DATA", "151225"},
                                 {"EVASO", "NO"},
                                 {"COSTORIS", 40},
                                 {"COSTOFIX", 5}});
  withCalls(1, key, [&](frmCCCh& w) {
    editCall(w, sqz);
    EXPECT_TRUE(w.MaskDal1->isEnabled());
    enter(w.MaskDal1, "0900");
    enter(w.MaskAl1, "0920");
    const db::RecordsetPtr rs = w.DatCh->recordset();
    // 09:00 to 09:20 is a third of an hour, raised to the minimum of 1, so the total is 1 x 40 + 5
    // = 45. OREMINFATT holds the minimum when it was applied and 0 when it was not.
    EXPECT_DOUBLE_EQ(rs->field("DURATA").Value().toDouble(), 1);
    EXPECT_EQ(rs->field("OREMINFATT").Value().toInt(), 1);
    EXPECT_DOUBLE_EQ(rs->field("TOTXXX").Value().toDouble(), 45);
    EXPECT_EQ(rs->field("OREDAL1").Value().toString(), "15/12/25 09:00:00");
    // "Forza valore ...": the minimum no longer applies.
    w.Check1->setChecked(true);
    testsupport::click(w.Check2);
    EXPECT_EQ(rs->field("OREMINFATT").Value().toInt(), 0);
    // The field already holds 0920, so another time is entered first to make the second entry a
    // real change that is costed again.
    enter(w.MaskAl1, "0921");
    enter(w.MaskAl1, "0920");
    EXPECT_DOUBLE_EQ(rs->field("DURATA").Value().toDouble(), 0.3333);
    EXPECT_EQ(rs->field("OREMINFATT").Value().toInt(), 0);
    // The duration is kept to four decimals and the amount to two: 0.3333 x 40 = 13.332, which
    // becomes 13.33, plus the fixed 5.
    EXPECT_DOUBLE_EQ(rs->field("TOTXXX").Value().toDouble(), 13.33 + 5);
    // A typed cost per hour: the typed cost times the duration, plus the fixed value.
    enter(w.MaskEdBox24, "60");
    EXPECT_DOUBLE_EQ(rs->field("COSTORIS").Value().toDouble(), 60);
    // 0.3333 x 60 = 19.998, rounded to 20, plus 5.
    EXPECT_DOUBLE_EQ(rs->field("TOTXXX").Value().toDouble(), 20 + 5);
    // With an outcome the times are frozen and the total follows the resolution time.
    w.Combo5->setCurrentIndex(0);
    Q_EMIT w.Combo5->activated(0);
    EXPECT_FALSE(w.MaskDal1->isEnabled());
    EXPECT_FALSE(w.MaskHH1->isEnabled());
    enter(w.MaskHH2, "2");
    // 2 hours at the typed cost of 60. The fixed 5 is not part of this total; the 7,5 typed next
    // is added to it and gives 127.5.
    EXPECT_DOUBLE_EQ(rs->field("TOTXXX").Value().toDouble(), 120);
    enter(w.MaskEdBox25, "7,5");
    EXPECT_DOUBLE_EQ(rs->field("TOTXXX").Value().toDouble(), 127.5);
    // The first state reopens the call: outcome and closing date emptied, times free again.
    rs->field("DATA1") = QStringLiteral("161225");
    rs->field("EVASO") = QStringLiteral("SP");
    w.Combo3->setCurrentIndex(0);
    Q_EMIT w.Combo3->activated(0);
    EXPECT_TRUE(rs->field("ESITO").Value().toString().isEmpty());
    EXPECT_TRUE(rs->field("DATA1").Value().toString().isEmpty());
    EXPECT_TRUE(w.MaskDal1->isEnabled());
    w.SSTab1->setTab(0);
  });
  // Reopening the call keeps the total last worked out; only the outcome, closing date and state
  // change.
  EXPECT_DOUBLE_EQ(call(sqz, "TOTXXX").toDouble(), 127.5);
  EXPECT_EQ(call(sqz, "EVASO").toString(), "NO");
  EXPECT_TRUE(testsupport::boxTexts().isEmpty()) << testsupport::boxTexts().join("|").toStdString();
}

// The costing rules of the previous test with US input: dates as mmddyy, times with AM or PM and a
// decimal point. The country is set before the window opens.
TEST_P(CallWindowTest, UsTimesAndATypedDurationFollowTheSameRules) {
  core::session().IsoPaese = QStringLiteral("US");
  const qlonglong key = costingContract();
  const qlonglong sqz =
      addCall({{"NUMERO_DOC", key}, {"DATA", "121525"}, {"EVASO", "NO"}, {"COSTORIS", 40}});
  withCalls(1, key, [&](frmCCCh& w) {
    editCall(w, sqz);
    enter(w.MaskDal1, "0900AM");
    enter(w.MaskAl1, "0920AM");
    const db::RecordsetPtr rs = w.DatCh->recordset();
    EXPECT_DOUBLE_EQ(rs->field("DURATA").Value().toDouble(), 1);
    EXPECT_EQ(rs->field("OREMINFATT").Value().toInt(), 1);
    // The total is 40, not 45: this call has no COSTOFIX of its own, and the contract's 5 is not
    // brought in when the card is costed.
    EXPECT_DOUBLE_EQ(rs->field("TOTXXX").Value().toDouble(), 40);
    EXPECT_EQ(rs->field("OREAL1").Value().toString(), "12/15/2025 09:20 AM");
    // A typed duration below the minimum is raised to it.
    enter(w.MaskHH1, "0.5");
    EXPECT_DOUBLE_EQ(rs->field("DURATA").Value().toDouble(), 1);
    // 2.5 hours exceed the minimum, so they stand as typed, OREMINFATT returns to 0 and the total
    // is 2.5 x 40 = 100.
    enter(w.MaskHH1, "2.5");
    EXPECT_DOUBLE_EQ(rs->field("DURATA").Value().toDouble(), 2.5);
    EXPECT_EQ(rs->field("OREMINFATT").Value().toInt(), 0);
    EXPECT_DOUBLE_EQ(rs->field("TOTXXX").Value().toDouble(), 100);
    w.SSTab1->setTab(0);
  });
  // Puts the session back to the Italian setting once the window is done with.
  core::session().IsoPaese = QStringLiteral("IT");
  EXPECT_DOUBLE_EQ(call(sqz, "DURATA").toDouble(), 2.5);
}

// One call and the light it should show. `level` goes to the session's LivSemaforo, the other
// values to the call's fields, and `picture` is compared with the tag of the Stoplight control.
struct LightCase {
  const char* name;
  int level;
  const char* severity;
  const char* priority;
  const char* outcome;
  const char* closed;
  const char* state;
  const char* picture;  // empty: never set
};

// Red is expected for the highest severity with a negative outcome and a closing date, yellow for
// an open call of the most urgent priority even if its severity is low. A negative outcome alone
// stays green, and level 0 sets no picture even for a severe and urgent call.
TEST_P(CallWindowTest, TrafficLightMarksTheSevereAndUrgentCalls) {
  const std::vector<LightCase> cases = {
      {"highest severity, negative outcome, closed", 1, "Alta", "", "Negativo", "161225", "SI",
       "SLRed"},
      {"most urgent priority, open", 1, "Bassa", "Alta", "", "", "NO", "SLYellow"},
      {"highest severity closed with another outcome", 1, "Alta", "", "Positivo", "161225", "SI",
       "SLGreen"},
      {"an ordinary call", 1, "Media", "Normale", "Negativo", "", "NO", "SLGreen"},
      {"the light off", 0, "Alta", "Alta", "Negativo", "", "NO", ""},
  };
  const qlonglong key = costingContract();
  for (const LightCase& c : cases) {
    SCOPED_TRACE(c.name);
    core::session().LivSemaforo = c.level;
    const qlonglong sqz = addCall({{"NUMERO_DOC", key},
                                   {"DATA", "151225"},
                                   {"GRAVIT", c.severity},
                                   {"PRIORITA", c.priority},
                                   {"ESITO", c.outcome},
                                   {"DATA1", c.closed},
                                   {"EVASO", c.state}});
    // The light that is off has an empty tag, so the starting value must differ from it; otherwise
    // that case would pass without the card ever being read.
    QString picture = "<none>";
    withCalls(1, key, [&](frmCCCh& w) {
      moveToCall(w, sqz);
      w.SSTab1->setTab(1);
      picture = ui::Tag(w.Stoplight);
      w.SSTab1->setTab(0);
    });
    EXPECT_EQ(picture, QString::fromLatin1(c.picture));
  }
  core::session().LivSemaforo = 0;
}

// A call in state SI can be locked, but the lock enables only the invoiced tick box and leaves the
// other fields checked here disabled. They become editable when the invoiced mark is taken off
// again, which also returns the state to NO.
TEST_P(CallWindowTest, ClosedCallOpensReadOnlyAndLocksOnlyForInvoiced) {
  const qlonglong key = costingContract();
  const qlonglong closed =
      addCall({{"NUMERO_DOC", key}, {"DATA", "151225"}, {"EVASO", "SI"}, {"DATA1", "161225"}});
  withCalls(1, key, [&](frmCCCh& w) {
    moveToCall(w, closed);
    w.SSTab1->setTab(1);
    EXPECT_EQ(w.SSTab1->TabCaption(1), "Scheda (doppio-click)");
    EXPECT_FALSE(w.MaskEdBox18->isEnabled());
    EXPECT_FALSE(w.CheckEvs1->isEnabled());
    Q_EMIT w.SSTab1->tabBarDoubleClicked(1);
    EXPECT_NE(w.LockCh, 0);
    EXPECT_TRUE(w.CheckEvs1->isEnabled());
    EXPECT_FALSE(w.MaskEdBox18->isEnabled());
    EXPECT_FALSE(w.Text1->isEnabled());
    // "Fatturata" ticked and confirmed marks the call invoiced and evaded.
    ui::Dialogs::queueAnswer(ui::vbYes);
    testsupport::click(w.CheckEvs1);
    EXPECT_EQ(w.DatCh->recordset()->field("RUNDOC").Value().toInt(), 1);
    EXPECT_EQ(w.DatCh->recordset()->field("EVASO").Value().toString(), "SI");
    // Cleared again: given back and editable, outcome and closing date emptied.
    ui::Dialogs::queueAnswer(ui::vbYes);
    testsupport::click(w.CheckEvs1);
    EXPECT_EQ(w.DatCh->recordset()->field("RUNDOC").Value().toInt(), 0);
    EXPECT_TRUE(w.DatCh->recordset()->field("DATA1").Value().toString().isEmpty());
    EXPECT_TRUE(w.MaskEdBox18->isEnabled());
    w.SSTab1->setTab(0);
  });
  EXPECT_EQ(call(closed, "EVASO").toString(), "NO");
  EXPECT_EQ(call(closed, "RUNDOC").toInt(), 0);
}

// The row is held through a second connection before the card asks for it. The double-click must
// then leave LockCh at 0, keep the caption that invites another try and name the holder, ANNA, in
// a message.
TEST_P(CallWindowTest, ACallHeldElsewhereStaysReadOnly) {
  const qlonglong key = costingContract();
  const qlonglong sqz = addCall({{"NUMERO_DOC", key}, {"DATA", "151225"}, {"EVASO", "NO"}});
  auto other = otherWorkstation(contratti);
  auto held =
      holdElsewhere(other, "SELECT * FROM tbChiam25 WHERE SQZ = " + QString::number(sqz), "SQZ");
  withCalls(1, key, [&](frmCCCh& w) {
    moveToCall(w, sqz);
    w.SSTab1->setTab(1);
    Q_EMIT w.SSTab1->tabBarDoubleClicked(1);
    EXPECT_EQ(w.LockCh, 0);
    EXPECT_EQ(w.SSTab1->TabCaption(1), "Scheda (doppio-click)");
    EXPECT_TRUE(testsupport::boxTexts().join("|").contains("ANNA"))
        << testsupport::boxTexts().join("|").toStdString();
    w.SSTab1->setTab(0);
  });
  // The row stays held until the window is finished, so no attempt made inside it can succeed.
  release(held);
}

// Three calls over two contracts are told apart by operator, month, closing date and ticket, so
// that each filter selects a different set. The filters add up, so each one is widened again
// before the next is tried.
TEST_P(CallWindowTest, OtherModesHideCreationDeletionAndEvasionAndFilterTheList) {
  const qlonglong a = costingContract();
  const qlonglong b = addContract({{"NOMIN_CF", "ALTRO"}});
  const qlonglong first =
      addCall({{"NUMERO_DOC", a}, {"DATA", "010325"}, {"OPERATORE", "D'ANGELO MARIANNA LU"}});
  const qlonglong second = addCall(
      {{"NUMERO_DOC", b}, {"DATA", "020325"}, {"OPERATORE", "BIANCHI"}, {"DATA1", "030325"}});
  const qlonglong third = addCall({{"NUMERO_DOC", b}, {"DATA", "010425"}, {"REQNUM", "0042"}});
  withCalls(0, 0, [&](frmCCCh& w) {
    for (const char* t : {"Nuovo", "Cancella", "Run"}) EXPECT_FALSE(w.tool(t)->visible()) << t;
    EXPECT_TRUE(w.GridCh->Columns()[7].Visible());
    EXPECT_EQ(listed(w), (QList<qlonglong>{first, second, third}));
    // F4 and F5 do nothing.
    QTest::keyClick(&w, Qt::Key_F4);
    QTest::keyClick(&w, Qt::Key_F5);
    EXPECT_EQ(w.SSTab1->Tab(), 0);
    EXPECT_EQ(callCount(), 3);
    EXPECT_TRUE(testsupport::boxTexts().isEmpty())
        << testsupport::boxTexts().join("|").toStdString();
    // The operator filter, with an apostrophe in the name.
    ui::Tool* op = w.tool("Operatore");
    ASSERT_EQ(op->listItem(1), "D'ANGELO MARIANNA LU");
    // The list offers the name cut to 20 characters, the same form that the calls hold in
    // OPERATORE.
    op->setListIndex(1);
    w.ActiveBarPrc_ComboSelChange(QStringLiteral("Operatore"));
    EXPECT_EQ(listed(w), QList<qlonglong>{first});
    // The last entry stands for no operator filter: the March list below again holds calls of both
    // operators.
    op->setListIndex(op->listCount() - 1);
    // The month of March, then the resolved ones of it.
    ui::Tool* month = w.tool("Mese");
    // Entries count from 0, so 2 is March. The calls of 1 and 2 March match and the one of 1 April
    // does not.
    month->setListIndex(2);
    w.ActiveBarPrc_ComboSelChange(QStringLiteral("Mese"));
    EXPECT_EQ(listed(w), (QList<qlonglong>{first, second}));
    // Of the two March calls only the second has a closing date, so it is the one left.
    w.Option1->click();
    EXPECT_EQ(listed(w), QList<qlonglong>{second});
    // The last month entry and Option3 lift both filters; without them the April call, which is
    // not closed, could not appear in the contract's list below.
    month->setListIndex(month->listCount() - 1);
    w.Option3->click();
    // The contract field and the ticket search.
    w.Text3->setText(QString::number(b));
    w.Option123();
    EXPECT_EQ(listed(w), (QList<qlonglong>{second, third}));
    // The search matches the beginning of the ticket number: 004 finds 0042, within the contract
    // still set in Text3.
    testsupport::focusAndType(w.MaskTck, "004");
    EXPECT_EQ(listed(w), QList<qlonglong>{third});
  });
  // Mode 3: the one call of the given year.
  withCalls(
      3, 0, [&](frmCCCh& w) { EXPECT_EQ(listed(w), QList<qlonglong>{second}); }, second, "2025");
}

// A call's state is stored in one form whoever chooses it: a user of the other language sees
// it in theirs on the card and finds it with the state filter of the list, as a call that an
// earlier version stored in English.
TEST_P(CallWindowTest, StateChosenInOneLanguageIsShownAndFoundInTheOther) {
  struct Case {
    const char* writer;
    const char* reader;
    const char* chosen;  // the entry the writer chooses on the card
    const char* shown;   // what the reader's card and filter show of it
  };
  // YES and SI are one state in two languages, stored as SI, and CN and AN are another, stored as
  // AN. The third case shows that the filter also keeps different states apart.
  const Case cases[] = {{"English", "Default", "YES", "SI"},
                        {"Default", "English", "SI", "YES"},
                        {"English", "Default", "CN", "AN"}};
  const qlonglong key = costingContract();
  // Written by an earlier version in English.
  const qlonglong old = addCall({{"NUMERO_DOC", key}, {"DATA", "101225"}, {"EVASO", "YES"}});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.writer) + " > " + c.reader + " " + c.chosen);
    const qlonglong sqz = addCall({{"NUMERO_DOC", key}, {"DATA", "101225"}, {"EVASO", "NO"}});
    // The language is switched before the window is opened, first for the writer and then for the
    // reader, so each one gets a window of their own.
    testsupport::asUserOf(c.writer);
    withCalls(1, key, [&](frmCCCh& w) {
      editCall(w, sqz);
      testsupport::chooseShown(w.Combo3, QString::fromLatin1(c.chosen));
      w.SSTab1->setTab(0);
    });
    const QString stored = call(sqz, "EVASO").toString();
    EXPECT_EQ(stored, c.shown == QLatin1String("AN") ? "AN" : "SI");
    testsupport::asUserOf(c.reader);
    withCalls(0, 0, [&](frmCCCh& w) {
      // The old call is in the same state in every case, so what is expected of it depends only on
      // the reader's language.
      const QString oldShown = QLatin1String(c.reader) == QLatin1String("English")
                                   ? QStringLiteral("YES")
                                   : QStringLiteral("SI");
      for (const auto& [callKey, shown] :
           {std::pair{sqz, QString::fromLatin1(c.shown)}, std::pair{old, oldShown}}) {
        moveToCall(w, callKey);
        EXPECT_EQ(w.GridCh->Columns()[4].Text(), shown) << callKey;
        w.SSTab1->setTab(1);
        EXPECT_EQ(w.Combo3->currentText(), shown) << callKey;
        w.SSTab1->setTab(0);
      }
      testsupport::chooseShown(w.tool("Stato"), QString::fromLatin1(c.shown));
      // Calls from earlier cases stay in the table, so the list is searched for the two keys and
      // not compared as a whole.
      const QList<qlonglong> found = listed(w);
      EXPECT_TRUE(found.contains(sqz)) << stored.toStdString();
      // The old call must appear when the filter asks for its own state and be absent when it asks
      // for AN.
      EXPECT_EQ(found.contains(old), stored == QLatin1String("SI"));
    });
  }
  EXPECT_TRUE(testsupport::boxTexts().isEmpty()) << testsupport::boxTexts().join("|").toStdString();
}

ZUMEL_BOTH_BACKENDS(CallWindowTest);

}  // namespace
