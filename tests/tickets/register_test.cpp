// The ticket register's list on real tickets of either backend: the new-ticket rules and the
// request number, the colour legend, the grid's bold numbers, colours and flags, the in-list
// editors (under the ticket's lock, a second workstation holding it), "Nuovo" and "Cancella".

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QIcon>

#include "core/session/configflags.h"
#include "core/windows/windows.h"
#include "platform/db/sql.h"
#include "tests/support/held_elsewhere.h"
#include "tests/support/modal_show.h"
#include "tests/support/user_language.h"
#include "tests/tickets/register_fixture.h"
#include "tickets/frmTickets_Ana.h"
#include "tickets/ticketrules.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using ticketstest::RegisterTest;

// The background a cell takes when its legend row holds colour 0. It differs from a cell with no
// legend row, whose colour comes back invalid, and the grid tests check both cases.
const QColor kDefault(230, 237, 255);

// Reads the picture in column 0 of the row, where the row's flag is drawn. An empty `picture` asks
// that no icon be there. Otherwise both icons are rendered at 16 pixels and their images compared,
// since QIcon has no equality operator.
bool hasFlag(ui::FlexGrid* grid, int row, const QString& picture) {
  const QVariant icon = grid->model()->index(row, 0).data(Qt::DecorationRole);
  if (picture.isEmpty()) return !icon.isValid() || icon.value<QIcon>().isNull();
  const QIcon expected = core::mainImageLists().IL_ALA.icon(picture);
  return icon.isValid() &&
         icon.value<QIcon>().pixmap(16).toImage() == expected.pixmap(16).toImage();
}

// The grid reports the colour of its current cell, so this moves the selection to the cell and
// leaves it there; cellBold does the same. A test that acts on the selected row must set it again
// after calling either. An invalid colour means the cell has no background of its own.
QColor cellColour(ui::FlexGrid* grid, int row, int col) {
  grid->setRow(row);
  grid->setCol(col);
  return grid->CellBackColor();
}

bool cellBold(ui::FlexGrid* grid, int row, int col) {
  grid->setRow(row);
  grid->setCol(col);
  return grid->CellFontBold();
}

// Short numbers are filled with zeros up to four digits, so 7 gives "0007", while 10000 keeps its
// five digits.
TEST(TicketRules, RequestNumbersHaveAtLeastFourDigitsAndAreNeverCut) {
  const std::pair<qlonglong, const char*> cases[] = {
      {7, "0007"}, {1234, "1234"}, {9999, "9999"}, {10000, "10000"}, {12345, "12345"}};
  for (const auto& [sqz, text] : cases) EXPECT_EQ(tickets::ReqNum(sqz), QString(text)) << sqz;
}

// `days` is the time allowed and `ago` the age of the ticket's date, negative for a date still to
// come. With 1 day allowed, a date 1 day old is still in time and one 2 days old is overdue: the
// last allowed day counts as in time. Half a day is not overdue even after 30 days, whereas -1 is
// overdue after one.
TEST(TicketRules, OverdueRule) {
  const QDate today(2026, 3, 15);
  struct Case {
    double days;
    int ago;
    bool overdue;
  } cases[] = {{0, 1, true},  {0, 0, false}, {0, -2, false},   {1, 1, false}, {1, 2, true},
               {7, 7, false}, {7, 8, true},  {0.5, 30, false}, {-1, 1, true}};
  for (const Case& c : cases)
    EXPECT_EQ(tickets::isOverdue(c.days, today.addDays(-c.ago), today), c.overdue)
        << c.days << " days, " << c.ago << " ago";
  // A ticket without a valid date cannot be overdue, even with no days allowed.
  EXPECT_FALSE(tickets::isOverdue(0, QDate(), today));
}

// SetUp has emptied the table, so the recordset opens without rows and serves to add one. The
// callback sets MANDATT on the new record, and the value is then looked for in the stored row,
// which shows that it runs before the record is saved.
TEST_P(RegisterTest, NewTicketTakesTheDefaultsAndItsRequestNumber) {
  const db::RecordsetPtr rs = db::Recordset::create();
  rs->Open("SELECT * FROM tbTickets WHERE SQZ = 0", contratti);
  ASSERT_EQ(tickets::NuovoTicket(rs, [](db::Recordset& r) { r.field("MANDATT") = 1; }), 0);
  // After the call the recordset still stands on the new row, so the key the database gave can be
  // read from it. The request number is derived from that key.
  const qlonglong sqz = rs->field("SQZ").Value().toLongLong();
  QSqlQuery q = contratti->exec("SELECT * FROM tbTickets WHERE SQZ = ?", {sqz});
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value("REQNUM").toString(), tickets::ReqNum(sqz));
  // 15 March 2026 in the session's ddmmyy format; the date of the last update starts out equal to
  // the opening date.
  EXPECT_EQ(q.value("DATA").toString(), "150326");
  EXPECT_EQ(q.value("DATAULTAG").toString(), "150326");
  EXPECT_EQ(q.value("CODICE_AG").toInt(), 3);
  EXPECT_EQ(q.value("NOMIN_AG").toString(), "ROSSI");
  // The defaults are the list entries with code 0 for state and priority, code 1 for the expected
  // time and code 3 for the source, as fixtureLists writes them.
  EXPECT_EQ(q.value("STATO").toString(), "APERTO");
  EXPECT_EQ(q.value("PRIORITA").toString(), "NORMALE");
  EXPECT_EQ(q.value("PREVISTO").toString(), "UN GIORNO");
  EXPECT_EQ(q.value("SOURCE").toString(), "TELEFONO");
  EXPECT_EQ(q.value("MANDATT").toInt(), 1);
  for (const char* flag : {"CHIUSO", "RIGETTATO", "APPROVATO", "RINVIATO", "FATTURATO", "FLAG"})
    EXPECT_EQ(q.value(flag).toInt(), 0) << flag;
  EXPECT_TRUE(boxes().empty()) << boxTexts().join(" | ").toStdString();
}

// An English user's new ticket holds the lists' entries in their one stored form, and the
// legend that colours the grid knows them in that form.
TEST_P(RegisterTest, AnEnglishUsersTicketHoldsTheStoredFormOfItsStates) {
  auto dict = inst->open(core::session().PathAltro + "DIZIONARI.mdf");
  const struct {
    int list, code;
    const char* english;
  } english[] = {{438, 0, "OPEN"}, {25, 0, "NORMAL"}, {440, 1, "ONE DAY"}, {460, 3, "PHONE"}};
  // The fixture writes the same text in STRINGA1 and STRINGA2. The second is changed here for the
  // four default entries so that the stored form and the English one can be told apart below.
  for (const auto& e : english)
    dict->Execute("UPDATE tbControlli SET STRINGA2 = ? WHERE CATEGORIA = ? AND RIF1 = ?",
                  {QString::fromLatin1(e.english), e.list, e.code});
  colour(438, 0, 0x0000FF, 3);
  testsupport::asUserOf("English");
  const db::RecordsetPtr rs = db::Recordset::create();
  rs->Open("SELECT * FROM tbTickets WHERE SQZ = 0", contratti);
  ASSERT_EQ(tickets::NuovoTicket(rs, {}), 0);
  // No condition is needed: the table was empty before the call, so this is the new ticket.
  QSqlQuery q = contratti->exec("SELECT STATO, PRIORITA, PREVISTO, SOURCE FROM tbTickets");
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), "APERTO");
  EXPECT_EQ(q.value(1).toString(), "NORMALE");
  EXPECT_EQ(q.value(2).toString(), "UN GIORNO");
  EXPECT_EQ(q.value(3).toString(), "TELEFONO");
  tickets::TicketLegend legend;
  ASSERT_EQ(tickets::MSHFG_Variables(contratti, legend), 0);
  ASSERT_EQ(legend.states.size(), 1);
  // The legend must give the same text as the ticket's STATO column, because the two are matched
  // by text; "OPEN" here would leave the English user's grid without colours.
  EXPECT_EQ(legend.states[0].text, "APERTO");
  EXPECT_TRUE(boxes().empty()) << boxTexts().join(" | ").toStdString();
}

TEST_P(RegisterTest, LegendJoinsTheDictionaryWithTheColoursOfTheCompany) {
  colour(438, 0, 0x0000FF, 3);  // red (BGR) with the red flag
  colour(438, 2, 0, 1);
  colour(25, 1, 0x00FF00, 0);
  colour(440, 3, 0xFF0000, 2);
  colour(440, 9, 0xFF0000, 2);  // no such entry: nothing
  // More legend rows than a table holds: the first ten count.
  auto dict = inst->open(core::session().PathAltro + "DIZIONARI.mdf");
  // Twelve more priorities, codes 10 to 21, join URGENTE, which makes thirteen legend rows for
  // list 25. Ten are kept: URGENTE and P10 to P18, so index 9 below is P18. NUMERO runs from 20 to
  // 31 to stay clear of the fixture's 1 to 5.
  for (int code = 10; code < 22; ++code) {
    dict->Execute(
        "INSERT INTO tbControlli (CATEGORIA, NUMERO, STRINGA1, RIF1) VALUES (25, ?, ?, ?)",
        {code + 10, QString("P%1").arg(code), code});
    colour(25, code, 0x111111, 0);
  }
  tickets::TicketLegend legend;
  ASSERT_EQ(tickets::MSHFG_Variables(contratti, legend), 0);
  ASSERT_EQ(legend.states.size(), 2);
  EXPECT_EQ(legend.states[0].text, "APERTO");
  EXPECT_EQ(legend.states[0].colour, QColor(255, 0, 0));
  EXPECT_EQ(legend.states[0].flag, 3);
  EXPECT_EQ(legend.states[1].text, "SOSPESO");
  // Colour 0 means that no colour was chosen, not black, so the legend keeps the row with an
  // invalid colour.
  EXPECT_FALSE(legend.states[1].colour.isValid());
  ASSERT_EQ(legend.priorities.size(), 10);
  EXPECT_EQ(legend.priorities[0].text, "URGENTE");
  EXPECT_EQ(legend.priorities[9].text, "P18");
  ASSERT_EQ(legend.expected.size(), 1);
  // Code 3 of list 440 is matched with RIF1 and not with NUMERO: it finds SETTIMANA, whose NUMERO
  // is 4, and not MEZZO GIORNO, whose NUMERO is 3. The days are the text of RIF2.
  EXPECT_EQ(legend.expected[0].text, "SETTIMANA");
  EXPECT_EQ(legend.expected[0].days, "7");
  EXPECT_EQ(legend.expected[0].colour, QColor(0, 0, 255));
}

TEST_P(RegisterTest, GridShowsBoldNumbersColoursAndFlags) {
  colour(438, 0, 0x0000FF, 3);  // "APERTO": red, red flag
  colour(438, 2, 0, 1);         // "SOSPESO": no colour, green flag
  colour(25, 1, 0x00FF00, 0);   // "URGENTE": green, no flag
  colour(440, 3, 0xFF0000, 2);  // "SETTIMANA": blue, yellow flag
  // SQZ is given explicitly in these rows so that the list can be compared with fixed numbers. The
  // columns checked below are 1 for SQZ, 2 for the request number, 3 for the last update, 9 for
  // the state, 10 for the priority and 11 for the expected time.
  ticket({{"SQZ", 7},
          {"REQNUM", "0007"},
          {"DATAULTAG", "140326"},
          {"STATO", "APERTO"},
          {"PRIORITA", "URGENTE"},
          {"PREVISTO", "SETTIMANA"}});
  ticket({{"SQZ", 12345}, {"REQNUM", "12345"}, {"STATO", "SOSPESO"}, {"PRIORITA", "BASSA"}});
  ticket({{"SQZ", 20000}, {"REQNUM", "20000"}, {"STATO", "IN CORSO"}});
  // Closed, so the query in open() leaves it out; it appears once Check4 is ticked and the queue
  // is run again.
  ticket({{"SQZ", 20001}, {"REQNUM", "20001"}, {"STATO", "APERTO"}, {"CHIUSO", 1}});
  open();
  ui::FlexGrid* g = window->MSHFG;
  ASSERT_EQ(listed(), QStringList({"7", "12345", "20000"}));
  EXPECT_EQ(g->TextMatrix(0, 2), "Num.");
  EXPECT_EQ(g->TextMatrix(1, 2), "0007");
  EXPECT_EQ(g->TextMatrix(2, 2), "12345");
  EXPECT_EQ(g->TextMatrix(1, 3), "14-03-26");
  for (int r = 1; r <= 3; ++r) EXPECT_TRUE(cellBold(g, r, 2)) << r;
  // Row 1: red state, green priority, blue expected time; the flag of the last flagged column.
  EXPECT_EQ(cellColour(g, 1, 9), QColor(255, 0, 0));
  EXPECT_TRUE(cellBold(g, 1, 9));
  EXPECT_EQ(cellColour(g, 1, 10), QColor(0, 255, 0));
  EXPECT_EQ(cellColour(g, 1, 11), QColor(0, 0, 255));
  // The state asks for level 3, the priority for 0 and the expected time for 2. Level 0 draws
  // nothing, and the later column wins over the higher level, hence yellow and not red.
  EXPECT_TRUE(hasFlag(g, 1, "Flag_Yellow"));
  // Row 2: colour 0 gives the default background, normal font, the flag still shown; a
  // priority without a legend row stays plain.
  EXPECT_EQ(cellColour(g, 2, 9), kDefault);
  EXPECT_FALSE(cellBold(g, 2, 9));
  EXPECT_TRUE(hasFlag(g, 2, "Flag_Green"));
  EXPECT_FALSE(cellColour(g, 2, 10).isValid());
  // Row 3: a state without a legend row: plain, no flag.
  EXPECT_FALSE(cellColour(g, 3, 9).isValid());
  EXPECT_FALSE(cellBold(g, 3, 9));
  EXPECT_TRUE(hasFlag(g, 3, QString()));
  // Closed and rejected tickets only with "anche Chiusi, Rigettati ...".
  window->Check4->setChecked(true);
  window->TikChk("Tick_All");
  EXPECT_EQ(listed(), QStringList({"7", "12345", "20000", "20001"}));
}

TEST_P(RegisterTest, AColourChosenInTheConfigurationShowsAfterTheLegendIsRead) {
  ticket({{"SQZ", 3}, {"REQNUM", "0003"}, {"STATO", "CRITICO"}});
  open();
  EXPECT_FALSE(cellColour(window->MSHFG, 1, 9).isValid());
  // The configuration window keeps the entry's position as its code.
  colour(438, 3, core::oleColorValue(QColor(10, 20, 30)), 3);
  // open() read the legend while its table was still empty. It has to be read again before the
  // reload, which paints the rows from it. The colour makes a round trip: (10, 20, 30) is stored
  // as 0x1E140A, with red in the lowest byte, and comes back unchanged.
  window->MSHFG_Variables();
  window->TikChk("Tick_All");
  EXPECT_EQ(cellColour(window->MSHFG, 1, 9), QColor(10, 20, 30));
  EXPECT_TRUE(hasFlag(window->MSHFG, 1, "Flag_Red"));
}

TEST_P(RegisterTest, AReloadLeavesNothingOfTheRowsShownBefore) {
  colour(438, 0, 0x0000FF, 3);
  ticket({{"REQNUM", "0001"}, {"STATO", "APERTO"}, {"NOTA_RICH", "PRIMA"}});
  ticket({{"REQNUM", "0002"}, {"STATO", "APERTO"}});
  open();
  ASSERT_TRUE(hasFlag(window->MSHFG, 1, "Flag_Red"));
  // IN CORSO has no legend row and the note becomes null, so after the reload row 1 must lose its
  // colour, bold state, flag and note text. Closing the second ticket also makes the list one row
  // shorter.
  contratti->Execute(
      "UPDATE tbTickets SET STATO = 'IN CORSO', NOTA_RICH = NULL WHERE REQNUM = '0001'");
  contratti->Execute("UPDATE tbTickets SET CHIUSO = 1 WHERE REQNUM = '0002'");
  window->TikChk("Tick_All");
  ASSERT_EQ(window->MSHFG->Rows(), 2);
  EXPECT_EQ(window->MSHFG->TextMatrix(1, 9), "IN CORSO");
  EXPECT_EQ(window->MSHFG->TextMatrix(1, 7), "");
  EXPECT_FALSE(cellColour(window->MSHFG, 1, 9).isValid());
  EXPECT_FALSE(cellBold(window->MSHFG, 1, 9));
  EXPECT_TRUE(hasFlag(window->MSHFG, 1, QString()));
  // The request number is bold whatever the state, so clearing the old formats must not take this
  // one away.
  EXPECT_TRUE(cellBold(window->MSHFG, 1, 2));
}

// Tests of the combo boxes laid over the grid cells for state, priority and expected time. They
// choose an entry as a user would, then compare the database row with the cell. `holder` keeps a
// ticket locked from outside the register while a test tries to edit it.
class InListEditing : public RegisterTest {
 protected:
  // Chooses `text` in the editor of column `col` of grid row 1.
  void choose(int col, const QString& text) {
    // Selecting the cell is what brings up its editor, so row and column are set before the combo
    // box is checked. A failed ASSERT here leaves this helper only; the calling test goes on.
    window->MSHFG->setRow(1);
    window->MSHFG->setCol(col);
    QComboBox* editor = col == 9 ? window->Combo1 : col == 10 ? window->Combo2 : window->Combo3;
    ASSERT_TRUE(editor->isVisible());
    const int index = editor->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    editor->setCurrentIndex(index);
    // Qt sends `activated` on a user's choice and not on setCurrentIndex, so the signal is emitted
    // by hand to make the register save.
    Q_EMIT editor->activated(index);
  }
  // Joins six columns with bars so that one comparison also shows the columns that must not
  // change. A null comes out as empty text: a row ending in "|0|" is open and has no closing date.
  QString row(qlonglong sqz) {
    QSqlQuery q = contratti->exec(
        "SELECT STATO, PRIORITA, PREVISTO, DATAULTAG, CHIUSO, DATACHIUS FROM tbTickets WHERE SQZ = "
        "?",
        {sqz});
    if (!q.next()) return "<none>";
    QStringList out;
    for (int i = 0; i < 6; ++i) out << q.value(i).toString();
    return out.join("|");
  }
  testsupport::HeldElsewhere holder;
};

TEST_P(InListEditing, OnlyTheChosenColumnIsWritten) {
  colour(438, 5, 0x00FFFF, 3);
  const qlonglong sqz = ticket({{"REQNUM", "0001"},
                                {"DATAULTAG", "010326"},
                                {"STATO", "APERTO"},
                                {"PRIORITA", "NORMALE"},
                                {"PREVISTO", "SUBITO"}});
  open();
  // The text the cell has: nothing written.
  contratti->Execute("UPDATE tbTickets SET NOTA_RISP = 'X' WHERE SQZ = ?", {sqz});
  choose(9, "APERTO");
  EXPECT_EQ(row(sqz), "APERTO|NORMALE|SUBITO|010326|0|");
  choose(10, "ALTA");
  EXPECT_EQ(row(sqz), "APERTO|ALTA|SUBITO|010326|0|");
  EXPECT_EQ(window->MSHFG->TextMatrix(1, 10), "ALTA");
  // The closing state: the ticket stays open, without a closing date; the cell takes its colour.
  choose(9, "CHIUSO");
  // The date of the last update stays at 010326 as well: an edit in the list does not move it.
  EXPECT_EQ(row(sqz), "CHIUSO|ALTA|SUBITO|010326|0|");
  // The legend's 0x00FFFF is in BGR order: red and green full and blue zero, so yellow.
  EXPECT_EQ(cellColour(window->MSHFG, 1, 9), QColor(255, 255, 0));
  EXPECT_EQ(value("SELECT NOTA_RISP FROM tbTickets WHERE SQZ = ?", {sqz}).toString(), "X");
  EXPECT_TRUE(boxes().empty()) << boxTexts().join(" | ").toStdString();
}

TEST_P(InListEditing, ATicketHeldElsewhereIsNotWritten) {
  const qlonglong sqz = ticket({{"REQNUM", "0001"}, {"STATO", "APERTO"}, {"PRIORITA", "NORMALE"}});
  open();
  // The lock must be in place before the choice is made. The edit is then refused with a single
  // message naming the holder, and both the row and the cell keep the old priority.
  ASSERT_TRUE(holder.start(ZUMEL_LOCK_HOLDER, *inst, contratti->ConnectionString(),
                           "SELECT * FROM tbTickets WHERE SQZ = " + QString::number(sqz), "SQZ"));
  choose(10, "URGENTE");
  EXPECT_EQ(value("SELECT PRIORITA FROM tbTickets WHERE SQZ = ?", {sqz}).toString(), "NORMALE");
  EXPECT_EQ(window->MSHFG->TextMatrix(1, 10), "NORMALE");
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_TRUE(boxTexts().first().contains("ANNA")) << boxTexts().first().toStdString();
  // Once the lock is released the same choice goes through, which shows that the refusal came from
  // the lock and left the editor usable.
  holder.quit();
  platform::ui::Dialogs::clearShown();
  choose(10, "URGENTE");
  EXPECT_EQ(value("SELECT PRIORITA FROM tbTickets WHERE SQZ = ?", {sqz}).toString(), "URGENTE");
}

TEST_P(InListEditing, ATicketDeletedMeanwhileGivesItsNumber) {
  const qlonglong sqz = ticket({{"REQNUM", "0001"}, {"STATO", "APERTO"}});
  open();
  // The grid still shows the ticket, so the edit starts normally and finds the row gone when it
  // comes to write. The cell keeps its old text.
  contratti->Execute("DELETE FROM tbTickets WHERE SQZ = ?", {sqz});
  choose(9, "SOSPESO");
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxTexts().first(), "Ticket non trovato (" + QString::number(sqz) + ")");
  EXPECT_EQ(window->MSHFG->TextMatrix(1, 9), "APERTO");
}

TEST_P(RegisterTest, NewTicketOnAnEmptyListLaysOutTheHeadingsAndWritesRowOne) {
  // The card opened by "Nuovo" asks for this right, so the user's row must be there before the
  // tool is clicked.
  grantTickets(true);
  open();
  ASSERT_EQ(window->MSHFG->Rows(), 1);
  // Each new ticket opens in its card, left at once.
  const auto leaveCard = [](tickets::frmTickets_Ana& card) { card.cancel(); };
  // Set up before the click, because the click does not return while the modal card is open. It is
  // set up again before the second click.
  testsupport::whenModalShown<tickets::frmTickets_Ana>(leaveCard);
  tool("Nuovo")->click();
  ASSERT_EQ(window->MSHFG->Rows(), 2);
  // The card was cancelled, yet the ticket is in the table and in the grid: it is stored before
  // the card opens, and leaving the card does not remove it.
  const qlonglong sqz = value("SELECT MAX(SQZ) FROM tbTickets").toLongLong();
  EXPECT_EQ(window->MSHFG->TextMatrix(0, 1), "Rifer.   ");
  EXPECT_EQ(window->MSHFG->TextMatrix(0, 11), "Previsto");
  EXPECT_EQ(window->MSHFG->TextMatrix(1, 1), QString::number(sqz));
  EXPECT_EQ(window->MSHFG->TextMatrix(1, 2), tickets::ReqNum(sqz));
  EXPECT_EQ(window->MSHFG->TextMatrix(1, 3), "15-03-26");
  EXPECT_TRUE(cellBold(window->MSHFG, 1, 2));
  // A second one is appended to the rows shown.
  testsupport::whenModalShown<tickets::frmTickets_Ana>(leaveCard);
  tool("Nuovo")->click();
  ASSERT_EQ(window->MSHFG->Rows(), 3);
  EXPECT_EQ(window->MSHFG->TextMatrix(2, 2), tickets::ReqNum(sqz + 1));
  EXPECT_EQ(window->MSHFG->Row(), 2);
  // The number comes from SQZ, which is known only after the insert, so it has to be filled in
  // afterwards; this checks that no ticket was left without one.
  EXPECT_EQ(value("SELECT COUNT(*) FROM tbTickets WHERE REQNUM IS NULL").toInt(), 0);
  EXPECT_TRUE(boxes().empty()) << boxTexts().join(" | ").toStdString();
}

TEST_P(RegisterTest, DeleteAsksForATicketNoLongerInItsInitialStateAndPatchesTheGrid) {
  const qlonglong first = ticket({{"REQNUM", "0001"}, {"STATO", "APERTO"}});
  const qlonglong second = ticket({{"REQNUM", "0002"}, {"STATO", "SOSPESO"}});
  const qlonglong third = ticket({{"REQNUM", "0003"}, {"STATO", "APERTO"}});
  open();
  // Another workstation's ticket, added meanwhile, does not appear: the list is not read again.
  ticket({{"REQNUM", "0004"}, {"STATO", "APERTO"}});
  window->MSHFG->setRow(2);
  window->MSHFG->setCol(1);
  // Answers are used in the order they are queued: yes to the general question, no to the second
  // one, which is asked because SOSPESO is not the initial state. The ticket then stays, and row 2
  // stays selected for the next attempt.
  platform::ui::Dialogs::queueAnswer(ui::vbYes);
  platform::ui::Dialogs::queueAnswer(ui::vbNo);
  tool("Cancella")->click();
  EXPECT_EQ(boxTexts(),
            QStringList({"Confermi l'operazione?", "Siete sicuri?\n\n[Stato = SOSPESO]"}));
  EXPECT_EQ(value("SELECT COUNT(*) FROM tbTickets WHERE SQZ = ?", {second}).toInt(), 1);
  platform::ui::Dialogs::clearShown();
  platform::ui::Dialogs::queueAnswer(ui::vbYes);
  platform::ui::Dialogs::queueAnswer(ui::vbYes);
  tool("Cancella")->click();
  EXPECT_EQ(value("SELECT COUNT(*) FROM tbTickets WHERE SQZ = ?", {second}).toInt(), 0);
  // The deleted row is taken out of the grid without running the query again, so ticket 0004,
  // stored after the list was loaded, is still missing.
  EXPECT_EQ(listed(), QStringList({QString::number(first), QString::number(third)}));
  // A ticket in its initial state asks once; the last one leaves the headings only.
  platform::ui::Dialogs::clearShown();
  platform::ui::Dialogs::queueAnswer(ui::vbYes);
  window->MSHFG->setRow(1);
  tool("Cancella")->click();
  platform::ui::Dialogs::queueAnswer(ui::vbYes);
  window->MSHFG->setRow(1);
  window->MSHFG->setCol(1);
  tool("Cancella")->click();
  // The shown boxes were cleared before the first of these two deletions only, so the list holds
  // one question for each.
  EXPECT_EQ(boxTexts(), QStringList({"Confermi l'operazione?", "Confermi l'operazione?"}));
  EXPECT_EQ(window->MSHFG->Rows(), 1);
  // Nothing selected: message 5.
  platform::ui::Dialogs::clearShown();
  // With the headings alone left there is no ticket to delete, so the message comes at once,
  // without a question.
  tool("Cancella")->click();
  EXPECT_EQ(boxTexts(), QStringList({"Nessun record selezionato."}));
}

TEST_P(RegisterTest, DeletingATicketGoneMeanwhileGivesItsNumber) {
  const qlonglong sqz = ticket({{"REQNUM", "0001"}, {"STATO", "APERTO"}});
  open();
  contratti->Execute("DELETE FROM tbTickets WHERE SQZ = ?", {sqz});
  window->MSHFG->setRow(1);
  window->MSHFG->setCol(1);
  platform::ui::Dialogs::queueAnswer(ui::vbYes);
  tool("Cancella")->click();
  EXPECT_EQ(boxTexts(), QStringList({"Confermi l'operazione?",
                                     "Ticket non trovato (" + QString::number(sqz) + ")"}));
  // The row stays in the grid, headings plus one: it is removed only when the deletion has really
  // taken place.
  EXPECT_EQ(window->MSHFG->Rows(), 2);
}

TEST_P(RegisterTest, SearchByNumberStopsOnTheRowOrTheLast) {
  for (int i = 1; i <= 4; ++i) ticket({{"REQNUM", tickets::ReqNum(i)}, {"STATO", "APERTO"}});
  open();
  const QStringList rows = listed();
  // The search text is the SQZ taken from the grid and not a fixed 3, since this test does not
  // choose the keys. Index 2 of the list is grid row 3, as row 0 holds the headings.
  window->MaskEdBox20->setText(rows[2]);
  window->VerSql(window->MaskEdBox20, 1);
  EXPECT_EQ(window->MSHFG->Row(), 3);
  // No ticket has this number, so the search runs to the end and stays on the last row.
  window->MaskEdBox20->setText("999999");
  window->VerSql(window->MaskEdBox20, 1);
  EXPECT_EQ(window->MSHFG->Row(), 4);
}

TEST_P(RegisterTest, TheLinkToolsWaitForTheirOpener) {
  open();
  EXPECT_TRUE(tool("Apre")->enabled());
  // These three are disabled one by one, not with their band: "Contratti", in the same band, stays
  // enabled.
  for (const char* t : {"Attività", "Chiamate", "Commesse"})
    EXPECT_FALSE(window->ActiveBar31->tool("zVerticale/Gestione", QString::fromUtf8(t))->enabled())
        << t;
  EXPECT_TRUE(tool("Nuovo")->enabled());
  EXPECT_TRUE(window->ActiveBar31->tool("zVerticale/Gestione", "Contratti")->enabled());
}

TEST_P(RegisterTest, HeadingsTranslatedOutsideItalyStayAfterEveryReload) {
  ticket({{"REQNUM", "0001"}, {"STATO", "APERTO"}});
  core::session().IsoPaese = "GB";
  open();
  // Stands in for a translation. With a country other than IT, neither the column layout nor the
  // reload may write the Italian heading over it.
  window->MSHFG->setTextMatrix(0, 9, "State");
  window->MSHFG_Setting_Coll();
  window->TikChk("Tick_All");
  EXPECT_EQ(window->MSHFG->TextMatrix(0, 9), "State");
  // In Italy every layout writes the Italian headings.
  core::session().IsoPaese = "IT";
  window->TikChk("Tick_All");
  EXPECT_EQ(window->MSHFG->TextMatrix(0, 9), "Stato");
}

TEST_P(RegisterTest, TheFirstToolClickPostsTheRegistersAdviceOnce) {
  // The qualified name is needed because RegisterTest::open hides the one of the base class, and
  // the two open different things.
  ASSERT_NE(TasksTest::open(), nullptr);
  task(85, 0, 5, 0, 0, "Consiglio sui tickets");
  open();
  tool("Aggiorna")->click();
  tool("Aggiorna")->click();
  // Two clicks, one row for user 3: the second click must not post the advice again.
  EXPECT_EQ(count("TIPO_0 = 0 AND TIPO = 6 AND RIF_UT = 3"), 1);
  EXPECT_EQ(window->ActiveBarPrc->property("Tag").toString(), "*");
}

TEST_P(RegisterTest, NameBoxEmptiesTheNumberBoxAndRunsTheQueueWhenLeft) {
  ticket({{"REQNUM", "0001"}, {"NOMIN_CF", "ROSSI SPA"}, {"STATO", "APERTO"}});
  ticket({{"REQNUM", "0002"}, {"NOMIN_CF", "BIANCHI"}, {"STATO", "APERTO"}});
  open();
  window->activateWindow();
  // Focus events reach the boxes only in an active window, and the register reacts to a box being
  // entered and left.
  QApplication::setActiveWindow(window.get());
  testsupport::focusAndType(window->MaskEdBox20, "2");
  testsupport::focusAndType(window->MaskEdBox26, "ROSSI");
  QCoreApplication::processEvents();
  EXPECT_TRUE(window->MaskEdBox20->ClipText().trimmed().isEmpty());
  // Leaving the box runs the search. "ROSSI" finds "ROSSI SPA", so part of the name is enough, and
  // the full queue is the one shown as checked.
  testsupport::leave(window->MaskEdBox26);
  EXPECT_EQ(listed().size(), 1);
  EXPECT_TRUE(queue("Tick_All")->checked());
}

ZUMEL_BOTH_BACKENDS(RegisterTest);
// InListEditing is a parameterised suite of its own although it derives from RegisterTest, so it
// has to be instantiated separately for its tests to run.
ZUMEL_BOTH_BACKENDS(InListEditing);

}  // namespace
