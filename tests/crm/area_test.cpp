// The commercial area window over real contact lists of either backend: switching lists, the
// plan tables' tools, fast opening, heading sort, the history of a record move, the card in
// read mode and in edit mode under the record lock, and a second workstation holding a contact.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>

#include "core/session/session.h"
#include "crm/schema.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "tests/crm/crm_fixture.h"
#include "tests/support/held_elsewhere.h"
#include "tests/support/widgets.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;

// Drives the commercial area window the way a user does and compares what it shows with what the
// tables hold. A case puts its rows in the tables first and then calls open(), so the opening list
// already contains them. From there chooseList() changes the table by its number, moveTo() puts
// the list on a named contact, and SSTab1 switches between the list on tab 0 and the card on tab
// 1. Session settings are shared with the window, so a case that needs one sets it before the step
// that reads it.
class AreaWindowTest : public testsupport::AreaTest {};

// One list as the window should present it. The plan flag decides both which columns the row is
// seeded with and which tools and grid columns are expected.
struct ListCase {
  int index;
  const char* table;
  bool plan;
  QColor colour;
};

// List 0 comes last because the window opens on it: choosing it first would not be a switch, while
// coming from list 10 it has to undo everything a plan table changed.
TEST_P(AreaWindowTest, EachListShowsWithItsColourAndAPlanTableSwapsItsTools) {
  // Only list 3 is given a name, so the label has to fill on reaching it and empty again on going
  // on to list 4.
  core::session().NomeTab[3] = QStringLiteral("Clienti acquisiti");
  const std::vector<ListCase> cases = {
      {1, "tbXSignallers", false, QColor(230, 237, 255)},
      {2, "tbXRetailers", false, QColor(230, 237, 255)},
      {3, "tbXCustomers", false, QColor(230, 237, 255)},
      {4, "tbXEducational", false, QColor(230, 237, 255)},
      {5, "tbXOther", false, QColor(230, 237, 255)},
      {6, "tbXLocked", false, QColor(255, 224, 192)},
      {7, "tbXContacts_2", false, QColor(230, 237, 255)},
      {8, "tbXContacts_3", false, QColor(230, 237, 255)},
      {9, "tbXTemp", true, QColor(255, 255, 192)},
      {10, "tbXTempp", true, QColor(255, 255, 192)},
      {0, "tbXContacts", false, QColor(230, 237, 255)},
  };
  // Each table gets a single row named after the table itself, so the name read back proves which
  // table the grid is showing.
  for (const ListCase& c : cases) {
    const QString name = QString("In ") + c.table;
    if (c.plan)
      addContact(c.table, {{"CODICE", 7}, {"NOMINATIVO", name}, {"TIPOTAB", 2}, {"FORZORD", 3}});
    else
      addContact(c.table, {{"NOMINATIVO", name}});
  }
  open();
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.table);
    chooseList(c.index);
    EXPECT_EQ(window->currentList(), c.table);
    EXPECT_EQ(window->listNumber(), c.index);
    EXPECT_EQ(names(), QStringList{QString("In ") + c.table});
    EXPECT_EQ(window->GridF->palette().color(QPalette::Base), c.colour);
    for (const char* t : {"Nuovo", "Evasione", "Send"}) EXPECT_EQ(tool(t)->visible(), !c.plan) << t;
    EXPECT_EQ(tool("All")->visible(), c.plan);
    // isVisibleTo() asks whether the box would show inside its window, so the answer does not
    // depend on the window being on the screen.
    EXPECT_EQ(window->MaskEdBox20->isVisibleTo(window.get()), !c.plan);
    // Columns 0 and 1 take turns: a plan table shows the order cell, the other lists show the
    // code, and one of the two is hidden in either case.
    EXPECT_EQ(window->GridF->Columns()[0].Visible(), c.plan);
    EXPECT_EQ(window->GridF->Columns()[1].Visible(), !c.plan);
    if (c.plan) {
      EXPECT_EQ(list()->field("FORZORD").Value().toInt(), 3);
    }
    EXPECT_EQ(tool("NomeTabella")->caption(),
              c.index == 3 ? QStringLiteral("Clienti acquisiti") : QString());
  }
}

// The name is changed after the window has opened, so the label can only get it from choosing the
// list again.
TEST_P(AreaWindowTest, ChoosingTheListShownChangesOnlyTheNameLabel) {
  addContact("tbXContacts", {{"NOMINATIVO", "Alfa"}});
  open();
  core::session().NomeTab[0] = QStringLiteral("Prospect");
  const db::Recordset::Ptr before = list();
  chooseList(0);
  EXPECT_EQ(tool("NomeTabella")->caption(), "Prospect");
  // The recordset itself is compared, not its rows: a list that was reopened with the same contact
  // in it would fail here.
  EXPECT_EQ(list(), before);
  EXPECT_EQ(window->currentList(), "tbXContacts");
}

// The retailers table does hold a contact, so a count of 0 comes from the way the list is opened
// and not from missing data.
TEST_P(AreaWindowTest, FastOpeningWithQueryBySelectionOpensTheListEmpty) {
  addContact("tbXRetailers", {{"NOMINATIVO", "Alfa"}});
  open();
  core::session().FastExe = true;
  core::session().QrySelCF = true;
  chooseList(2);
  EXPECT_EQ(list()->RecordCount(), 0);
  // FastExe stays on. Only the query by selection goes off, which shows that fast opening alone
  // does not empty the list.
  core::session().QrySelCF = false;
  // The detour through list 0 is needed because choosing the list already shown does not open it
  // again.
  chooseList(0);
  chooseList(2);
  EXPECT_EQ(names(), QStringList{"Alfa"});
}

TEST_P(AreaWindowTest, TheAreaCommandsFollowTheListAndFulfilmentWaitsForTheCard) {
  addContact("tbXContacts", {{"NOMINATIVO", "Alfa"}});
  open();
  // A plan table turns off commands on both bars, and the return to list 0 has to turn them on
  // again.
  chooseList(9);
  EXPECT_FALSE(window->ActiveBar31->tool("Principale", "Statistiche")->enabled());
  EXPECT_FALSE(window->ActiveBar32->tool("Principale", "SendNom")->enabled());
  chooseList(0);
  EXPECT_TRUE(window->ActiveBar31->tool("Principale", "Statistiche")->enabled());
  EXPECT_TRUE(window->ActiveBar32->tool("Principale", "SendNom")->enabled());
  for (const char* t : {"Send", "Stampa", "Nuovo"}) EXPECT_TRUE(tool(t)->enabled()) << t;
  EXPECT_FALSE(tool("Evasione")->enabled());
  moveTo("Alfa");
  // With the card in front the tools change over: Evasione becomes available, Send stops being so,
  // and Stampa works in both places.
  window->SSTab1->setTab(1);
  EXPECT_TRUE(tool("Evasione")->enabled());
  EXPECT_TRUE(tool("Stampa")->enabled());
  EXPECT_FALSE(tool("Send")->enabled());
}

// The contacts are added in an order that is not alphabetical, so the first check already shows
// that the list opens sorted by name.
TEST_P(AreaWindowTest, HeadingsSortByCodeNameTownAndProvince) {
  addContact("tbXContacts", {{"NOMINATIVO", "Beta"}, {"LOCALITA", "ZOGNO"}, {"PROVINCIA", "AA"}});
  addContact("tbXContacts", {{"NOMINATIVO", "Alfa"}, {"LOCALITA", "MILANO"}, {"PROVINCIA", "MI"}});
  addContact("tbXContacts", {{"NOMINATIVO", "Gamma"}, {"LOCALITA", "ASOLO"}, {"PROVINCIA", "TV"}});
  open();
  EXPECT_EQ(names(), (QStringList{"Alfa", "Beta", "Gamma"}));
  // By town: ASOLO, MILANO, ZOGNO gives Gamma, Alfa, Beta.
  window->GridF_HeadClick(4);
  EXPECT_EQ(names(), (QStringList{"Gamma", "Alfa", "Beta"}));
  // By province: AA, MI, TV gives Beta, Alfa, Gamma.
  window->GridF_HeadClick(5);
  EXPECT_EQ(names(), (QStringList{"Beta", "Alfa", "Gamma"}));
  window->GridF_HeadClick(3);  // "Persona Rif." does not sort
  EXPECT_EQ(names(), (QStringList{"Beta", "Alfa", "Gamma"}));
  // By code the contacts stand in the order they were added: Beta, Alfa, Gamma.
  window->GridF_HeadClick(1);
  EXPECT_EQ(names(), (QStringList{"Beta", "Alfa", "Gamma"}));
  window->GridF_HeadClick(2);
  EXPECT_EQ(names(), (QStringList{"Alfa", "Beta", "Gamma"}));
}

TEST_P(AreaWindowTest, AMoveShowsTheHistoryPlannedFirstAndCopiesTheAddress) {
  const qlonglong alfa = addContact("tbXContacts", {{"NOMINATIVO", "Alfa"},
                                                    {"INDIRIZZO", " Via Roma 1 "},
                                                    {"CAP", "20100"},
                                                    {"LOCALITA", "MILANO"},
                                                    {"PROVINCIA", "MI"}});
  addContact(
      "tbXContacts",
      {{"NOMINATIVO", "Beta"}, {"CAP", "20100"}, {"LOCALITA", "MILANO"}, {"PROVINCIA", "MI"}});
  // The first argument is the number of the list the contact belongs to, and the dates are day,
  // month and year in two digits each. The planned row has the oldest date, so only its P mark can
  // bring it to the top; the other two then run from the newest to the oldest.
  addHistory(0, alfa, "", "010124", "old");
  addHistory(0, alfa, "P", "010123", "planned");
  addHistory(0, alfa, "", "010624", "newer");
  // The same code in another list is another contact.
  addHistory(1, alfa, "", "010624", "elsewhere");
  open();
  // The tool has to be checked before the move, since it is the move that copies the address.
  window->ActiveBar32->tool("Principale", "Google Maps")->setChecked(true);
  // Going to Beta first makes the arrival at Alfa a real move, whichever contact the list opened
  // on.
  moveTo("Beta");
  moveTo("Alfa");
  // Pending events are let through before the history and the clipboard are read.
  QApplication::processEvents();
  QStringList texts;
  const db::Recordset::Ptr h = window->DatData->recordset();
  for (h->MoveFirst(); !h->eof(); h->MoveNext()) texts << h->field("DESCRIZION").Value().toString();
  EXPECT_EQ(texts, (QStringList{"planned", "newer", "old"}));
  // The blanks around the stored street are gone, the four parts are joined by single blanks and
  // the line ends with CR LF.
  EXPECT_EQ(QApplication::clipboard()->text(), "Via Roma 1 20100 MILANO MI\r\n");
  EXPECT_TRUE(window->ActiveBar32->tool("Principale", "Google Maps")->enabled());
  // Beta has a postcode, a town and a province but no street. That is not enough for an address:
  // the clipboard is emptied of Alfa's and the tool is disabled.
  moveTo("Beta");
  QApplication::processEvents();
  EXPECT_EQ(QApplication::clipboard()->text(), QString());
  EXPECT_FALSE(window->ActiveBar32->tool("Principale", "Google Maps")->enabled());
}

TEST_P(AreaWindowTest, TheCardOpensReadOnlyEditsUnderTheLockAndReturnsToTheSameContact) {
  addContact("tbXContacts", {{"NOMINATIVO", "Alfa"}});
  // Beta is the middle one of three, so a list that merely went back to its first or last row
  // would be noticed.
  const qlonglong beta = addContact("tbXContacts", {{"NOMINATIVO", "Beta"}});
  addContact("tbXContacts", {{"NOMINATIVO", "Gamma"}});
  open();
  const core::Session& s = core::session();
  moveTo("Beta");
  // The tab alone opens the card for reading: the caption is CapSchedaDc, the lock flag is 0 and
  // the fields are disabled.
  window->SSTab1->setTab(1);
  ASSERT_EQ(window->SSTab1->Tab(), 1);
  EXPECT_EQ(window->SSTab1->TabCaption(1), s.CapSchedaDc);
  EXPECT_EQ(window->lockFlag(), 0);
  EXPECT_FALSE(window->Check8->isEnabled());
  EXPECT_FALSE(tool("Nuovo")->enabled());
  // The double click takes the record lock, and lockFlag() goes from 0 to -1. Check15 stays
  // disabled even in edit mode.
  window->SSTab1_DblClick();
  EXPECT_EQ(window->SSTab1->TabCaption(1), s.CapScheda);
  EXPECT_EQ(window->lockFlag(), -1);
  ASSERT_TRUE(window->Check8->isEnabled());
  EXPECT_FALSE(window->Check15->isEnabled());
  window->Check8->click();
  // Going back to the list is what saves the card and gives up the lock, so the table is read only
  // after it.
  window->SSTab1->setTab(0);
  ASSERT_EQ(window->SSTab1->Tab(), 0);
  EXPECT_EQ(window->lockFlag(), 0);
  EXPECT_EQ(stored("tbXContacts", beta, "CHIUSO").toInt(), 1);
  EXPECT_EQ(list()->field("NOMINATIVO").Value().toString(), "Beta");
  EXPECT_EQ(list()->RecordCount(), 3);
  EXPECT_TRUE(tool("Nuovo")->enabled());
  EXPECT_EQ(window->SSTab1->TabCaption(1), s.CapScheda);
}

TEST_P(AreaWindowTest, EnterOpensTheCardEscGoesBackAndTheDisplayOptionSwapsNotesAndHistory) {
  addContact("tbXContacts", {{"NOMINATIVO", "Alfa"}});
  open();
  moveTo("Alfa");
  QTest::keyClick(window.get(), Qt::Key_Return);
  EXPECT_EQ(window->SSTab1->Tab(), 1);
  EXPECT_TRUE(window->OptMem1->isVisibleTo(window.get()));
  // The history is what OptMem1 shows, so the notes are chosen first; the click on OptMem1 that
  // follows is then a real change.
  window->OptMem2->click();
  EXPECT_TRUE(window->Text6->isVisibleTo(window.get()));
  EXPECT_FALSE(window->GridData->isVisibleTo(window.get()));
  window->OptMem1->click();
  EXPECT_FALSE(window->Text6->isVisibleTo(window.get()));
  EXPECT_TRUE(window->GridData->isVisibleTo(window.get()));
  QTest::keyClick(window.get(), Qt::Key_Escape);
  EXPECT_EQ(window->SSTab1->Tab(), 0);
  EXPECT_FALSE(window->OptMem1->isVisibleTo(window.get()));
}

TEST_P(AreaWindowTest, ThePlanTablesOrderCellTakesNumbersAndAnEmptyCellIsZero) {
  addContact("tbXTemp", {{"CODICE", 4}, {"NOMINATIVO", "Copia"}, {"FORZORD", 3}});
  open();
  chooseList(9);
  testsupport::typeIntoCell(window->GridF, 0, 0, "7");
  EXPECT_EQ(list()->field("FORZORD").Value().toInt(), 7);
  testsupport::typeIntoCell(window->GridF, 0, 0, " ");
  EXPECT_EQ(list()->field("FORZORD").Value().toInt(), 0);
  // A null also reads as 0 through toInt(), so the check for null is what proves that a zero was
  // written.
  EXPECT_FALSE(list()->field("FORZORD").Value().isNull());
}

// Both copies carry code 5 and differ by name and TIPOTAB. A card that looked up its row by CODICE
// alone would find two rows, or the wrong one.
TEST_P(AreaWindowTest, APlanTablesCardShowsItsOwnRowWhenTheCopiedCodesRepeat) {
  addContact("tbXTemp", {{"CODICE", 5}, {"NOMINATIVO", "Copia A"}, {"TIPOTAB", 0}});
  addContact("tbXTemp", {{"CODICE", 5}, {"NOMINATIVO", "Copia B"}, {"TIPOTAB", 1}});
  open();
  chooseList(9);
  moveTo("Copia B");
  window->SSTab1->setTab(1);
  ASSERT_EQ(window->SSTab1->Tab(), 1);
  EXPECT_EQ(window->DatF->recordset()->RecordCount(), 1);
  EXPECT_EQ(window->DatF->recordset()->field("NOMINATIVO").Value().toString(), "Copia B");
  // A plan table's card stays read-only.
  window->SSTab1_DblClick();
  EXPECT_EQ(window->lockFlag(), 0);
  window->SSTab1->setTab(0);
  // The way back has the same problem: the list has to return to Copia B and not to the first row
  // with code 5.
  EXPECT_EQ(list()->field("NOMINATIVO").Value().toString(), "Copia B");
  EXPECT_EQ(list()->RecordCount(), 2);
}

// The request for tab 1 is turned down and the list stays in front, since there is no contact to
// show.
TEST_P(AreaWindowTest, AnEmptyListOpensNoCard) {
  open();
  window->SSTab1->setTab(1);
  EXPECT_EQ(window->SSTab1->Tab(), 0);
}

TEST_P(AreaWindowTest, AContactEditedOnAnotherWorkstationOpensReadOnlyAndNamesItsHolder) {
  const qlonglong alfa = addContact("tbXContacts", {{"NOMINATIVO", "Alfa"}});
  // The other workstation takes its hold before this window opens, so the contact is already held
  // when the card asks for it.
  testsupport::HeldElsewhere holder;
  ASSERT_TRUE(holder.start(ZUMEL_LOCK_HOLDER, *inst, contratti->ConnectionString(),
                           "SELECT * FROM tbXContacts WHERE CODICE = " + QString::number(alfa),
                           "NOMINATIVO"));
  open();
  moveTo("Alfa");
  window->SSTab1->setTab(1);
  ASSERT_EQ(window->SSTab1->Tab(), 1);
  // The hold does not prevent reading: the card still shows the contact.
  EXPECT_EQ(window->DatF->recordset()->field("NOMINATIVO").Value().toString(), "Alfa");
  // Earlier messages are dropped so that the text checked below comes from the refused edit.
  ui::Dialogs::clearShown();
  window->SSTab1_DblClick();
  EXPECT_EQ(window->lockFlag(), 0);
  EXPECT_EQ(window->SSTab1->TabCaption(1), core::session().CapSchedaDc);
  EXPECT_FALSE(window->Check8->isEnabled());
  EXPECT_TRUE(boxTexts().join("|").contains("ANNA")) << boxTexts().join("|").toStdString();
  holder.quit();
  window->SSTab1->setTab(0);
  EXPECT_EQ(window->SSTab1->Tab(), 0);
}

TEST_P(AreaWindowTest, AllEmptiesAPlanTablePastARowAnotherWorkstationHolds) {
  for (int i = 1; i <= 3; ++i)
    addContact("tbXTemp", {{"CODICE", 5}, {"NOMINATIVO", QString("Copia %1").arg(i)}});
  // The three copies share code 5, so the held row is picked out by its SQZ.
  QSqlQuery q = contratti->exec("SELECT SQZ FROM tbXTemp WHERE NOMINATIVO = 'Copia 2'");
  ASSERT_TRUE(q.next());
  const QString held = q.value(0).toString();
  // The query is finished before the holder starts, so no open read of this row is left behind.
  q.finish();
  testsupport::HeldElsewhere holder;
  ASSERT_TRUE(holder.start(ZUMEL_LOCK_HOLDER, *inst, contratti->ConnectionString(),
                           "SELECT * FROM tbXTemp WHERE SQZ = " + held, "SQZ"));
  open();
  chooseList(9);
  // With All checked CancNom() empties the whole table instead of deleting the current row.
  tool("All")->setChecked(true);
  // CancNom() asks two questions before it deletes, so both answers have to be waiting when it is
  // called.
  ui::Dialogs::queueAnswer(ui::vbYes);
  ui::Dialogs::queueAnswer(ui::vbYes);
  window->CancNom();
  QSqlQuery left = contratti->exec("SELECT NOMINATIVO FROM tbXTemp");
  QStringList names;
  while (left.next()) names << left.value(0).toString();
  left.finish();
  // The held row in the middle does not stop the run: copies 1 and 3 go, and copy 2 is left.
  EXPECT_EQ(names, QStringList{"Copia 2"});
  holder.quit();
}

// A parameterised test runs only once it is instantiated; this line does so for the two backends.
ZUMEL_BOTH_BACKENDS(AreaWindowTest);

}  // namespace
