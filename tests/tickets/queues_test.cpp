// The ticket register's queries on real tickets of either backend: every queue tool with and
// without a name typed (one with an apostrophe), the approval boxes, the drill-downs of the
// dashboard and alarm pages, the eight sort orders, and a sort chosen alone reloading nothing.

#include <gtest/gtest.h>

#include <QComboBox>

#include "tests/support/language_guard.h"
#include "tests/tickets/register_fixture.h"

namespace {

namespace ui = platform::ui;
using ticketstest::RegisterTest;

// Six tickets with deliberately overlapping fields are written before the register opens, and each
// test compares the listed keys, order included, with the subset its filter should leave. Four of
// them, t1, t2, t5 and t6, count as open; t3 is closed and t4 rejected. Changing one field of a
// ticket can shift the expected lists of several tests at once.
class QueuesTest : public RegisterTest {
 protected:
  void SetUp() override {
    RegisterTest::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function, so without this
    // check the tickets would be written to a fixture that was not set up.
    if (IsSkipped() || HasFatalFailure()) return;
    // The only open ticket with agent code 3, and so the whole of Tick_My. Its customer name holds
    // the apostrophe that the name searches must get through.
    t1 = ticket({{"NOMIN_AG", "ROSSI"},
                 {"NOMIN_CF", "D'ANGELO SRL"},
                 {"PRIORITA", "URGENTE"},
                 {"DATAULTAG", "150326"},
                 {"STATO", "APERTO"},
                 {"CODICE_AG", 3},
                 {"APPROVATO", 1},
                 {"DATA1RISP", "150326"},
                 {"REQNUM", "0001"}});
    t2 = ticket({{"NOMIN_AG", "BIANCHI"},
                 {"NOMIN_CF", "ALFA"},
                 {"PRIORITA", ""},
                 {"DATAULTAG", "140326"},
                 {"STATO", "IN ATTESA"},
                 {"CODICE_AG", 0},
                 {"RINVIATO", 1},
                 {"DATA1RISP", "  "},
                 {"REQNUM", "0002"}});
    // Shares customer and agent name with t1 but is closed and has agent code 0. A search for
    // D'ANGELO therefore gives t1 alone, and t1 with t3 once closed tickets are included.
    t3 = ticket({{"NOMIN_AG", "ROSSI"},
                 {"NOMIN_CF", "D'ANGELO SRL"},
                 {"PRIORITA", "ALTA"},
                 {"STATO", "APERTO"},
                 {"CODICE_AG", 0},
                 {"CHIUSO", 1},
                 {"FLAG", 1},
                 {"DATA1RISP", "010326"},
                 {"REQNUM", "0003"}});
    // Rejected, with CHIUSO not set here, yet it must stay out of the open lists. It has t1's
    // DATAULTAG, so Tick_Rec grows from t1 to t1 and t4 when Check4 is on.
    t4 = ticket({{"NOMIN_AG", "VERDI"},
                 {"NOMIN_CF", "BETA"},
                 {"PRIORITA", "MEDIA"},
                 {"DATAULTAG", "150326"},
                 {"STATO", "SOSPESO"},
                 {"CODICE_AG", 5},
                 {"RIGETTATO", 1},
                 {"FLAG", 1},
                 {"DATA1RISP", "010326"},
                 {"REQNUM", "0004"}});
    // The date 150325 differs from t1's 150326 only in the year, so Tick_Rec must leave this
    // ticket out.
    t5 = ticket({{"NOMIN_AG", "NERI"},
                 {"NOMIN_CF", "D_ANGELO"},
                 {"PRIORITA", "URGENTE"},
                 {"DATAULTAG", "150325"},
                 {"STATO", "APERTO"},
                 {"CODICE_AG", 7},
                 {"FLAG", 1},
                 {"PREVISTO", "SUBITO"},
                 {"REQNUM", "0005"}});
    // Differs from t5's name only where that one has an underscore. If the typed underscore acted
    // as an SQL LIKE wildcard, D_A would find this ticket too.
    t6 = ticket(
        {{"NOMIN_CF", "DXANGELO"}, {"STATO", "APERTO"}, {"CODICE_AG", 8}, {"REQNUM", "0006"}});
    // Opened last, so that the first list already holds the tickets above.
    open();
  }
  QStringList ids(std::initializer_list<qlonglong> sqz) const {
    QStringList out;
    for (qlonglong s : sqz) out << QString::number(s);
    return out;
  }
  // Stands in for a user's choice in the list. The return type must stay void because ASSERT_NE
  // returns from the function without a value, and it ends this helper only, not the calling test.
  void sortBy(int position) {
    auto* combo = qobject_cast<QComboBox*>(tool("Ordina")->widget());
    ASSERT_NE(combo, nullptr);
    combo->setCurrentIndex(position);
    // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the signal
    // is sent by hand.
    Q_EMIT combo->activated(position);
  }
  qlonglong t1 = 0, t2 = 0, t3 = 0, t4 = 0, t5 = 0, t6 = 0;
};

TEST_P(QueuesTest, EachQueueWithAndWithoutAName) {
  struct Case {
    const char* tool;
    const char* name;
    bool closedToo;
    // Pointers to the fixture's keys, in the order the list must show them.
    std::vector<qlonglong*> expected;
  };
  const Case cases[] = {
      {"Tick_All", "", false, {&t1, &t2, &t5, &t6}},
      {"Tick_My", "", false, {&t1}},
      {"Tick_Pry", "", false, {&t1, &t5}},
      {"Tick_Rec", "", false, {&t1}},
      {"Tick_Pnd", "", false, {&t2}},
      {"Tick_Una", "", false, {&t2}},
      {"Tick_All", "D'ANGELO", false, {&t1}},
      {"Tick_All", "D\u2019ANGELO", false, {&t1}},
      {"Tick_My", "D'ANGELO", false, {&t1}},
      {"Tick_Una", "D'ANGELO", false, {}},
      {"Tick_All", "d'angelo", true, {&t1, &t3}},
      {"Tick_Una", "D'ANGELO", true, {&t3}},
      {"Tick_All", "D_A", false, {&t5}},
      {"Tick_All", "", true, {&t1, &t2, &t3, &t4, &t5, &t6}},
      {"Tick_Rec", "", true, {&t1, &t4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tool) + " " + c.name + (c.closedToo ? " +closed" : ""));
    window->MaskEdBox26->setText(QString::fromUtf8(c.name));
    window->Check4->setChecked(c.closedToo);
    queue(c.tool)->click();
    QStringList expected;
    for (qlonglong* s : c.expected) expected << QString::number(*s);
    EXPECT_EQ(listed(), expected.isEmpty() ? QStringList() : expected);
    // The queue tools exclude each other: after a click the pressed one alone is checked.
    for (const char* other :
         {"Tick_All", "Tick_My", "Tick_Pry", "Tick_Rec", "Tick_Pnd", "Tick_Una"})
      EXPECT_EQ(queue(other)->checked(), QString(other) == c.tool) << other;
  }
  // A name with a character no stored name can hold finds nothing, and says nothing of a save.
  window->MaskEdBox26->setText(QStringLiteral("D'ANGELO") + QChar(0));
  // The last case left closed tickets included, so the box is cleared before this search.
  window->Check4->setChecked(false);
  queue("Tick_All")->click();
  EXPECT_EQ(listed(), QStringList());
  EXPECT_TRUE(boxes().empty()) << boxTexts().join(" | ").toStdString();
}

TEST_P(QueuesTest, ApprovalBoxesRerunThePressedQueue) {
  // Right after opening no queue is pressed: a box reloads nothing.
  window->Check1->click();
  // With the filter applied only t1, the approved ticket, would remain; the full open list shows
  // that the click did not reload.
  EXPECT_EQ(listed(), ids({t1, t2, t5, t6}));
  queue("Tick_All")->click();
  EXPECT_EQ(listed(), ids({t1}));
  window->Check1->click();
  window->Check3->click();
  // No queue is clicked again here: clearing Check1 and setting Check3 is enough to replace t1
  // with t2, the ticket with RINVIATO set.
  EXPECT_EQ(listed(), ids({t2}));
  window->Check3->click();
  // Rejected tickets are not open: nothing, unless closed ones are shown too.
  window->Check2->click();
  EXPECT_TRUE(listed().isEmpty());
  window->Check4->click();
  EXPECT_EQ(listed(), ids({t4}));
}

TEST_P(QueuesTest, DrillDownsOfTheDashboardAddTheOpenConditionThoseOfTheAlarmsDoNot) {
  struct Case {
    int page;
    QAbstractButton* (*box)(tickets::frmTickets*);
    std::vector<qlonglong*> expected;
  };
  // The rows of page 1 expect open tickets only, while those of page 2 also bring up the closed t3
  // and the rejected t4.
  const Case cases[] = {
      {1, [](tickets::frmTickets* w) -> QAbstractButton* { return w->Check6; }, {&t1, &t5}},
      {1, [](tickets::frmTickets* w) -> QAbstractButton* { return w->CmdFlag[1]; }, {&t1, &t5}},
      {1, [](tickets::frmTickets* w) -> QAbstractButton* { return w->Check7; }, {&t2, &t5, &t6}},
      {1, [](tickets::frmTickets* w) -> QAbstractButton* { return w->Check8; }, {&t5}},
      {2,
       [](tickets::frmTickets* w) -> QAbstractButton* { return w->CmdFlag[4]; },
       {&t3, &t4, &t5}},
      {2, [](tickets::frmTickets* w) -> QAbstractButton* { return w->Check11; }, {&t1, &t5}},
      {2, [](tickets::frmTickets* w) -> QAbstractButton* { return w->CmdFlag[6]; }, {&t3}},
      {2, [](tickets::frmTickets* w) -> QAbstractButton* { return w->Check15; }, {&t4}},
  };
  for (const Case& c : cases) {
    QAbstractButton* b = c.box(window.get());
    SCOPED_TRACE(b->objectName().toStdString());
    window->SSTab1->setTabEnabled(c.page, true);
    window->SSTab1->setTab(c.page);
    b->setChecked(true);
    // setChecked does not emit clicked, so the handler is called directly. It must list the
    // tickets, return to page 0, clear the box and leave Tick_All as the pressed queue.
    window->ApriCoda(b);
    QStringList expected;
    for (qlonglong* s : c.expected) expected << QString::number(*s);
    EXPECT_EQ(listed(), expected);
    EXPECT_EQ(window->SSTab1->Tab(), 0);
    EXPECT_FALSE(b->isChecked());
    EXPECT_TRUE(queue("Tick_All")->checked());
  }
  // A forecast box of the dashboard: the tickets of its expected time.
  window->SSTab1->setTab(1);
  // The tooltip is given the expected time to look for; t5 is the only ticket created with
  // PREVISTO set to SUBITO.
  window->CheckPrv[2]->setToolTip("SUBITO");
  window->CheckPrv[2]->setChecked(true);
  window->CheckPrv_Click(2);
  EXPECT_EQ(listed(), ids({t5}));
  EXPECT_FALSE(window->CheckPrv[2]->isChecked());
  EXPECT_EQ(window->SSTab1->Tab(), 0);
}

TEST_P(QueuesTest, EverySortPositionGivesItsOrder) {
  // Removes the six fixture tickets, so that each order is a permutation of a, b and c.
  contratti->Execute("DELETE FROM tbTickets");
  const qlonglong a = ticket({{"REQNUM", "0003"},
                              {"NOMIN_CF", "ZETA"},
                              {"DATAULTAG", "010326"},
                              {"NOMIN_AG", "ANNA"},
                              {"CATEG1", "B"},
                              {"CATEG2", "X"},
                              {"TIPOLOG", "T2"},
                              {"STATO", "SOSPESO"},
                              {"PRIORITA", "ALTA"},
                              {"PREVISTO", "SUBITO"}});
  const qlonglong b = ticket({{"REQNUM", "0001"},
                              {"NOMIN_CF", "ALFA"},
                              {"DATAULTAG", "020326"},
                              {"NOMIN_AG", "CARLO"},
                              {"CATEG1", "A"},
                              {"CATEG2", "Y"},
                              {"TIPOLOG", "T1"},
                              {"STATO", "APERTO"},
                              {"PRIORITA", "URGENTE"},
                              {"PREVISTO", "UN GIORNO"}});
  const qlonglong c = ticket({{"REQNUM", "0002"},
                              {"NOMIN_CF", "ALFA"},
                              {"DATAULTAG", "150226"},
                              {"NOMIN_AG", "BRUNO"},
                              {"CATEG1", "A"},
                              {"CATEG2", "X"},
                              {"TIPOLOG", "T3"},
                              {"STATO", "CRITICO"},
                              {"PRIORITA", "BASSA"},
                              {"PREVISTO", "SETTIMANA"}});
  // Dates sort by calendar, not as stored text: for customer ALFA, c's 150226 (15 February) comes
  // before b's 020326 (2 March). PRIORITA and PREVISTO sort alphabetically, not by urgency or
  // length: ALTA, BASSA, URGENTE and SETTIMANA, SUBITO, UN GIORNO.
  const std::vector<std::pair<std::vector<qlonglong>, const char*>> orders = {
      {{b, c, a}, "REQNUM"},
      {{c, b, a}, "NOMIN_CF, DATAULTAG"},
      {{a, c, b}, "NOMIN_AG, NOMIN_CF, REQNUM"},
      {{c, b, a}, "CATEG1, CATEG2, REQNUM"},
      {{b, a, c}, "TIPOLOG, CATEG1, CATEG2, REQNUM"},
      {{b, c, a}, "STATO, REQNUM"},
      {{a, c, b}, "PRIORITA, REQNUM"},
      {{c, a, b}, "PREVISTO, REQNUM"},
  };
  for (int position = 0; position < 8; ++position) {
    SCOPED_TRACE(position);
    sortBy(position);
    tool("Aggiorna")->click();
    QStringList expected;
    for (qlonglong s : orders[size_t(position)].first) expected << QString::number(s);
    EXPECT_EQ(listed(), expected);
    // Positions 0 and 5, 1 and 3, and 2 and 6 expect the same sequence, so the tooltip is what
    // tells those sorts apart.
    EXPECT_EQ(window->Image1->toolTip(), "Ordina per " + QString(orders[size_t(position)].second));
    EXPECT_FALSE(tool("Aggiorna")->checked());
  }
}

TEST_P(QueuesTest, ASortChosenAloneReloadsNothing) {
  const QStringList before = listed();
  // An open ticket with the lowest REQNUM, which a reload would bring into the list.
  ticket({{"REQNUM", "0000"}, {"STATO", "APERTO"}});
  sortBy(2);
  EXPECT_EQ(listed(), before);
  // Aggiorna stays checked while the chosen sort is not yet applied, and the tooltip still names
  // the order in use; clicking it reloads and clears the check.
  EXPECT_TRUE(tool("Aggiorna")->checked());
  EXPECT_EQ(window->Image1->toolTip(), "Ordina per REQNUM");
}

// The sort's tooltip and the logged user's label read in the user's language.
TEST_P(QueuesTest, TheSortAndTheUserReadInTheUsersLanguage) {
  struct Case {
    const char* dictionary;
    const char* sorted;
    const char* user;
  };
  const Case cases[] = {{"Default", "Ordina per NOMIN_AG, NOMIN_CF, REQNUM", " UTENTE ("},
                        {"English", "Sort by NOMIN_AG, NOMIN_CF, REQNUM", " USER ("}};
  const testsupport::LanguageGuard restore;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dictionary);
    testsupport::asUserOf(c.dictionary);
    // SetUp opened the register before the language was chosen, so it is opened again for each
    // dictionary.
    open();
    sortBy(2);
    tool("Aggiorna")->click();
    EXPECT_EQ(window->Image1->toolTip(), QString::fromLatin1(c.sorted));
    EXPECT_TRUE(tool("User_Name")->caption().startsWith(QString::fromLatin1(c.user)))
        << tool("User_Name")->caption().toStdString();
  }
}

// TEST_P bodies run only once their suite is instantiated, which this line does for both database
// backends.
ZUMEL_BOTH_BACKENDS(QueuesTest);

}  // namespace
