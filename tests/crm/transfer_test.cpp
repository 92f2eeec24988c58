// The send marking of a contact list and the transfer of contacts between lists, over real
// contact lists of either backend, with a second workstation holding a contact.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QSqlQuery>
#include <QSqlRecord>

#include "crm/listnames.h"
#include "crm/schema.h"
#include "platform/ui/maskedbox.h"
#include "tests/crm/crm_fixture.h"
#include "tests/support/held_elsewhere.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;

// Each test fills the lists first, then opens the area window and works through its tools. Results
// are read back with SQL, so they show what was written and not only what the window displays.
class TransferTest : public testsupport::AreaTest {
 protected:
  // name -> "SENDFAXAUTO/RESENDFAX" of every contact of tbXContacts.
  QStringList flags() {
    QStringList out;
    QSqlQuery q = contratti->exec(
        "SELECT NOMINATIVO, SENDFAXAUTO, RESENDFAX FROM tbXContacts ORDER BY NOMINATIVO");
    while (q.next())
      out << q.value(0).toString() + "=" + q.value(1).toString() + "/" + q.value(2).toString();
    return out;
  }
  QStringList rows(const QString& sql) {
    QStringList out;
    QSqlQuery q = contratti->exec(sql);
    while (q.next()) {
      QStringList cells;
      // Cells are joined with a bar and a null reads as an empty string, so a whole row compares
      // as one text, such as "0|15".
      for (int i = 0; i < q.record().count(); ++i) cells << q.value(i).toString();
      out << cells.join("|");
    }
    return out;
  }
  void search(const QString& name) {
    window->MaskEdBox12->setText(name);
    // Setting the text alone does not count as typing, so the search is called directly with the
    // box and the column it filters.
    window->VerSql(window->MaskEdBox12, "NOMINATIVO");
    QApplication::processEvents();
  }
  void sendNom() {
    // One tool does both steps: while the list chooser is hidden a press shows it, and with the
    // chooser open a press acts on the list chosen there.
    window->ActiveBar32->tool("Principale", "SendNom")->click();
    QApplication::processEvents();
  }
  // The list of `table` chosen in the list chooser, which shows the lists' names after an
  // empty entry.
  void chooseTarget(const QString& table) {
    const int list = crm::listNumber(table);
    ASSERT_GE(list, 0) << table.toStdString();
    // The empty entry takes position 0, so list 0 sits at 1, and so on. The check of the text
    // below catches a chooser in another order. A failed ASSERT leaves only this helper, not the
    // test that called it.
    window->Combo2->setCurrentIndex(list + 1);
    ASSERT_EQ(window->Combo2->currentText(), crm::contactListName(list));
  }
};

// The contacts start from different flag pairs, so the result shows that both flags are written
// whatever they were before. Bianchi lies outside the search and must keep 0/1.
TEST_P(TransferTest, SendFlagsExactlyTheContactsOfTheListShown) {
  addContact("tbXContacts", {{"NOMINATIVO", "Rossi"}, {"SENDFAXAUTO", 0}, {"RESENDFAX", 0}});
  addContact("tbXContacts", {{"NOMINATIVO", "Rosa"}, {"SENDFAXAUTO", 0}, {"RESENDFAX", 1}});
  addContact("tbXContacts", {{"NOMINATIVO", "Rota"}, {"SENDFAXAUTO", 1}, {"RESENDFAX", 1}});
  addContact("tbXContacts", {{"NOMINATIVO", "Bianchi"}, {"SENDFAXAUTO", 0}, {"RESENDFAX", 1}});
  open();
  EXPECT_TRUE(tool("Send")->enabled());
  search("Ro");
  ASSERT_EQ(names().size(), 3);
  // A No to either question writes nothing.
  ui::Dialogs::queueAnswer(ui::vbYes);
  // The second question gets the No, after a Yes to the first, and still no flag may have changed.
  ui::Dialogs::queueAnswer(ui::vbNo);
  tool("Send")->click();
  EXPECT_EQ(flags(), (QStringList{"Bianchi=0/1", "Rosa=0/1", "Rossi=0/0", "Rota=1/1"}));
  ui::Dialogs::clearShown();
  ui::Dialogs::queueAnswer(ui::vbYes);
  ui::Dialogs::queueAnswer(ui::vbYes);
  tool("Send")->click();
  EXPECT_EQ(ui::Dialogs::pendingAnswers(), 0);
  EXPECT_TRUE(boxTexts().value(0).contains("Fax Automatico")) << boxTexts().join("|").toStdString();
  // Each of the three found contacts ends at 1/0: Rosa goes from 0/1, Rossi from 0/0 and Rota from
  // 1/1, so sending also clears RESENDFAX.
  EXPECT_EQ(flags(), (QStringList{"Bianchi=0/1", "Rosa=1/0", "Rossi=1/0", "Rota=1/0"}));
  // The window must give up its own lock state when the send ends, or the tool would not be ready
  // for another run.
  EXPECT_EQ(window->lockFlag(), 0);
  EXPECT_TRUE(tool("Send")->enabled());
}

// The held contact is the middle one of three, which tells apart the rows before it, the row
// itself and the rows after it.
TEST_P(TransferTest, SendStopsAtAContactAnotherWorkstationHolds) {
  addContact("tbXContacts", {{"NOMINATIVO", "A1"}, {"SENDFAXAUTO", 0}});
  const qlonglong held = addContact("tbXContacts", {{"NOMINATIVO", "A2"}, {"SENDFAXAUTO", 0}});
  addContact("tbXContacts", {{"NOMINATIVO", "A3"}, {"SENDFAXAUTO", 0}});
  testsupport::HeldElsewhere holder;
  // The hold must be in place before the send starts; without it the test would prove nothing,
  // hence the ASSERT.
  ASSERT_TRUE(holder.start(ZUMEL_LOCK_HOLDER, *inst, contratti->ConnectionString(),
                           "SELECT * FROM tbXContacts WHERE CODICE = " + QString::number(held),
                           "NOMINATIVO"));
  open();
  ui::Dialogs::clearShown();
  ui::Dialogs::queueAnswer(ui::vbYes);
  ui::Dialogs::queueAnswer(ui::vbYes);
  tool("Send")->click();
  EXPECT_TRUE(boxTexts().join("|").contains("ANNA")) << boxTexts().join("|").toStdString();
  holder.quit();
  // The send is not undone as a whole: A1, reached first, keeps its mark, while A2 and A3 stay at
  // 0/0 because the run ends at A2.
  EXPECT_EQ(flags(), (QStringList{"A1=1/0", "A2=0/0", "A3=0/0"}));
}

TEST_P(TransferTest, TheFirstPressShowsTheTargetsAndTheCurrentListIsRefused) {
  addContact("tbXContacts", {{"NOMINATIVO", "Alfa"}});
  open();
  moveTo("Alfa");
  EXPECT_TRUE(window->ActiveBar32->tool("Principale", "SendNom")->enabled());
  EXPECT_TRUE(window->Combo2->isHidden());
  sendNom();
  EXPECT_FALSE(window->Combo2->isHidden());
  EXPECT_EQ(window->Combo2->currentIndex(), 0);
  ui::Dialogs::clearShown();
  // The chooser is open but still on its empty entry, so this press gives message 13 and not a
  // question.
  sendNom();
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(13)});
  chooseTarget("tbXContacts");
  ui::Dialogs::clearShown();
  sendNom();
  // The contact's own list as the target gives message 692, before any question is asked.
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(692)});
  EXPECT_EQ(rows("SELECT NOMINATIVO FROM tbXContacts"), QStringList{"Alfa"});
}

TEST_P(TransferTest, AMoveLeavesTheContactOnlyInTheTargetUnderANewCodeAndItsHistoryStays) {
  // Three contacts already in the target make its next code differ from Alfa's; in an empty list
  // the new code could match the old one by chance and the comparison below would fail.
  for (const char* n : {"L1", "L2", "L3"}) addContact("tbXLocked", {{"NOMINATIVO", n}});
  const qlonglong alfa = addContact("tbXContacts", {{"NOMINATIVO", "Alfa"}, {"TELEFONO", "035 1"}});
  addContact("tbXContacts", {{"NOMINATIVO", "Beta"}});
  addHistory(0, alfa, "", "010624", "Telefonata");
  open();
  moveTo("Alfa");
  sendNom();
  chooseTarget("tbXLocked");
  // A No moves nothing.
  ui::Dialogs::queueAnswer(ui::vbNo);
  // Here the press asks a single question. After the No the chooser keeps its target, so the next
  // press can ask again at once.
  sendNom();
  EXPECT_EQ(rows("SELECT NOMINATIVO FROM tbXContacts ORDER BY NOMINATIVO"),
            (QStringList{"Alfa", "Beta"}));
  ui::Dialogs::queueAnswer(ui::vbYes);
  sendNom();
  EXPECT_EQ(rows("SELECT NOMINATIVO FROM tbXContacts"), QStringList{"Beta"});
  const QStringList moved =
      rows("SELECT CODICE, TELEFONO FROM tbXLocked WHERE NOMINATIVO = 'Alfa'");
  ASSERT_EQ(moved.size(), 1);
  EXPECT_NE(moved.first().section('|', 0, 0).toLongLong(), alfa);
  EXPECT_EQ(moved.first().section('|', 1), "035 1");
  // The history row still points to list 0 and the old code; it does not follow the contact to its
  // new list and code.
  EXPECT_EQ(rows("SELECT TIPOTAB, CODNOM FROM tbXDati"), QStringList{"0|" + QString::number(alfa)});
  // The window drops the moved contact from its list and hides the chooser again.
  EXPECT_EQ(names(), QStringList{"Beta"});
  EXPECT_TRUE(window->Combo2->isHidden());
}

TEST_P(TransferTest, AMoveOfAContactHeldElsewhereWritesNothing) {
  const qlonglong alfa = addContact("tbXContacts", {{"NOMINATIVO", "Alfa"}});
  testsupport::HeldElsewhere holder;
  ASSERT_TRUE(holder.start(ZUMEL_LOCK_HOLDER, *inst, contratti->ConnectionString(),
                           "SELECT * FROM tbXContacts WHERE CODICE = " + QString::number(alfa),
                           "NOMINATIVO"));
  open();
  moveTo("Alfa");
  sendNom();
  chooseTarget("tbXOther");
  ui::Dialogs::clearShown();
  ui::Dialogs::queueAnswer(ui::vbYes);
  sendNom();
  EXPECT_TRUE(boxTexts().join("|").contains("ANNA")) << boxTexts().join("|").toStdString();
  holder.quit();
  EXPECT_EQ(rows("SELECT NOMINATIVO FROM tbXContacts"), QStringList{"Alfa"});
  // The target is checked too: a copy made before the hold was noticed would leave the contact in
  // both lists.
  EXPECT_EQ(rows("SELECT NOMINATIVO FROM tbXOther"), QStringList{});
}

// Only Rossi 0 is the current contact, yet the ten contacts of the search are copied, while a move
// takes the current one alone.
TEST_P(TransferTest, ACopyIntoAPlanListAddsEveryContactOfTheSearchedList) {
  QStringList expected;
  for (int i = 0; i < 12; ++i) {
    // Numbers 0 to 9 make "Rossi 0" to "Rossi 9", and 10 and 11 become "Verdi". One digit per
    // Rossi keeps the order by name equal to the order of insertion, as `expected` needs.
    const QString name = (i < 10 ? "Rossi " : "Verdi ") + QString::number(i);
    const qlonglong code =
        addContact("tbXRetailers", {{"NOMINATIVO", name}, {"LOCALITA", "BERGAMO"}});
    // The copy keeps the contact's code and records the list it came from, here 2, unlike a move,
    // which gives a new code.
    if (i < 10) expected << "2|" + QString::number(code) + "|" + name + "|BERGAMO";
  }
  open();
  chooseList(2);
  search("Rossi");
  ASSERT_EQ(names().size(), 10);
  moveTo("Rossi 0");
  sendNom();
  chooseTarget("tbXTemp");
  // Copying asks two questions where the move asks one.
  ui::Dialogs::queueAnswer(ui::vbYes);
  ui::Dialogs::queueAnswer(ui::vbYes);
  sendNom();
  EXPECT_EQ(ui::Dialogs::pendingAnswers(), 0);
  EXPECT_EQ(rows("SELECT TIPOTAB, CODICE, NOMINATIVO, LOCALITA FROM tbXTemp ORDER BY NOMINATIVO"),
            expected);
  // A copy leaves the source list whole: twelve contacts stored, ten still shown by the search.
  EXPECT_EQ(rows("SELECT COUNT(*) FROM tbXRetailers"), QStringList{"12"});
  EXPECT_EQ(names().size(), 10);
}

ZUMEL_BOTH_BACKENDS(TransferTest);

}  // namespace
