// The saved-query window, alone and opened by the lists' saved-query command, driven under
// the offscreen platform with keys, toolbar commands and scripted answers.

#include "pickers/frmSQL.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <functional>

#include "core/data/dbopen.h"
#include "core/data/query.h"
#include "core/text/dizion.h"
#include "core/windows/forms.h"
#include "pickers/forms.h"
#include "platform/db/datacontrol.h"
#include "platform/db/sql.h"
#include "tests/support/core_fixture.h"
#include "tests/support/saved_query.h"
#include "tests/support/user_sql_probe.h"
#include "tests/support/widgets.h"

namespace {

using coretest::CoreDbTest;
using platform::db::Backend;
using platform::db::Connection;
using platform::db::DataControl;
using platform::db::Recordset;
using testsupport::child;
using testsupport::click;
namespace ui = platform::ui;

// Fixture for the window as the list opens it. A test starts with three customers, three saved
// queries and an open list whose statement is "SELECT * FROM tbClienti ORDER BY CODICE". Several
// tests compare RecordSource with that exact text, so a change to it in SetUp has to be made there
// too.
class FrmSqlTest : public CoreDbTest {
 protected:
  void SetUp() override {
    CoreDbTest::SetUp();
    // Makes the window reachable by its name "frmSQL", which is how the lists' command finds it.
    // It comes after the base SetUp and is undone in TearDown.
    pickers::registerForms();
    // Customers 1 and 3 are in MILANO, so a filter on that city gives 2 rows. NOTE is not filled,
    // so a null NOTE later proves that no UPDATE reached the row.
    clienti = customers({{1, "ROSSI MARIO", "MILANO"},
                         {2, "D'ANGELO LUCIA", "ROMA"},
                         {3, "BIANCHI SRL", "MILANO"}});
    settings = inst->open(core::session().PathDitta + "XIMPOSTAZ.mdf");
    const QString insert =
        QStringLiteral("INSERT INTO tbQuery (NOME, QUERY, TABELLA) VALUES (?, ?, ?)");
    // Two of the saved queries belong to tbClienti and one to tbMov24, so DBCombo1 holds 2 or 1
    // entries depending on the list's table.
    settings->Execute(insert, {QStringLiteral("Milanesi"),
                               QStringLiteral("SELECT * FROM tbClienti WHERE CITTA = 'MILANO'"),
                               QStringLiteral("tbClienti")});
    settings->Execute(insert, {QStringLiteral("Azzera note"),
                               QStringLiteral("UPDATE tbClienti SET NOTE = 'azzerate'"),
                               QStringLiteral("tbClienti")});
    // The table name is stored with three trailing blanks. The query is found for "tbMov24" only
    // if the comparison trims the stored value.
    settings->Execute(insert, {QStringLiteral("Ultimi"),
                               QStringLiteral("SELECT * FROM tbMov24 WHERE NUMERO > 10"),
                               QStringLiteral("tbMov24   ")});
    // The list of a customers window, opened as the windows open theirs.
    listWindow = std::make_unique<QWidget>();
    // The list is a separate object with the window as its parent, so both unique_ptrs have to be
    // released in the right order, the list first.
    list = std::make_unique<DataControl>(listWindow.get(), QStringLiteral("DatClienti"));
    Connection::Ptr cn;
    Recordset::Ptr rs;
    // ApriDBAdo returns 0 on success. The connection and recordset it hands back are dropped here;
    // the tests reach the rows through list->recordset().
    ASSERT_EQ(core::ApriDBAdo(listWindow.get(), list.get(), clientiPath(),
                              "SELECT * FROM tbClienti ORDER BY CODICE", cn, rs),
              0);
  }
  void TearDown() override {
    // The list goes before its window. A Qt parent deletes its children, so the other order would
    // leave this unique_ptr holding a control that is already deleted.
    list.reset();
    listWindow.reset();
    // WithoutTheWindowTheCommandDoesNothing has already removed the name when it gets here, so
    // this call must also cope with a form that is no longer registered.
    core::unregisterForm(QStringLiteral("frmSQL"));
    CoreDbTest::TearDown();
  }

  // Runs `fn` on the saved-query window once the command shows it, then the command goes on.
  void runQueryDB(const std::function<void(pickers::frmSQL*)>& fn) {
    // The tests look at the list right after this call, so it has to return when the command has
    // finished. Each `fn` therefore ends the window itself, with F2, Esc, Run or Uscita, and may
    // capture the test's locals by reference.
    testsupport::playSavedQueryCommand(list.get(), fn);
  }

  // Picks an entry as a user would. findText matches the whole text, and a missing entry fails
  // here; the ASSERT leaves just this helper, so the calling test goes on.
  static void choose(QComboBox* combo, const QString& text) {
    const int i = combo->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    combo->setCurrentIndex(i);
    // Qt emits activated for a user's choice but not for setCurrentIndex, so a handler connected
    // to it would not run without this line.
    Q_EMIT combo->activated(i);
  }
  // Finds the toolbar command by its object name anywhere below the dialog, so the tests don't
  // depend on its position or its translated text.
  static void tool(QDialog* dlg, const char* name) {
    click(child<QAction>(dlg, QString::fromLatin1(name)));
  }
  // Counts through a recordset of its own, independent of the window and the list. Without `on` it
  // reads the settings catalogue, where tbQuery is; the customers need `clienti` passed in.
  long count(const QString& sql, const QVariantList& params = {}, Connection::Ptr on = nullptr) {
    auto rs = Recordset::create();
    // A keyset cursor is asked for because in ADO a forward-only one reports -1 instead of the
    // number of rows.
    rs->Open(sql, on ? on : settings, platform::db::adOpenKeyset, platform::db::adLockReadOnly,
             params);
    return rs->RecordCount();
  }
  // Reads NOTE from the database and not from the list's recordset, so an edit that was not
  // written back does not show. An unfilled NOTE comes back as a null QVariant.
  QVariant note(int code) {
    auto rs = Recordset::create();
    rs->Open("SELECT NOTE FROM tbClienti WHERE CODICE = ?", clienti, platform::db::adOpenKeyset,
             platform::db::adLockReadOnly, {code});
    return rs->field("NOTE").Value();
  }

  // Connections the tests use to prepare and check data, apart from the ones that the list and the
  // window open for themselves.
  Connection::Ptr clienti;
  Connection::Ptr settings;
  // The window is declared before the list, so if TearDown has not released them, destruction in
  // reverse order still deletes the list first.
  std::unique_ptr<QWidget> listWindow;
  std::unique_ptr<DataControl> list;
};

TEST_P(FrmSqlTest, OpensOnTheListsTableWithItsSavedQueries) {
  // The window takes its table from the text after FROM. The ORDER BY and LIMIT parts do not reach
  // the proposed statement, which ends in "WHERE ..." instead.
  list->setRecordSource(QStringLiteral("SELECT * FROM tbMov24 ORDER BY NUMERO DESC LIMIT 26"));
  runQueryDB([](pickers::frmSQL* frm) {
    EXPECT_EQ(frm->windowTitle(), "Query (DB)");
    EXPECT_EQ(child<QLabel>(frm, "Label1")->text(), "tbMov24");
    EXPECT_EQ(child<QLabel>(frm, "Label2")->text(), "DB.EXECUTE");
    // The statement is split in two: the verb stands in Combo1 and the rest, with its leading
    // blank, in Text1. "SELECT" and this text together make the whole statement.
    EXPECT_EQ(child<QPlainTextEdit>(frm, "Text1")->toPlainText(), " * FROM tbMov24 WHERE ...");
    auto* kinds = child<QComboBox>(frm, "Combo1");
    EXPECT_EQ(kinds->currentText(), "SELECT");
    EXPECT_TRUE(kinds->isEnabled());
    EXPECT_EQ(kinds->count(), 3);
    auto* saved = child<QComboBox>(frm, "DBCombo1");
    // Just "Ultimi" belongs to tbMov24, and it is listed in spite of the blanks stored after its
    // table name. The ASSERT guards the read of entry 0 below.
    ASSERT_EQ(saved->count(), 1);
    EXPECT_EQ(saved->itemText(0), "Ultimi");
    // No entry is chosen at the start, so the text proposed above does not come from a saved
    // query.
    EXPECT_EQ(saved->currentIndex(), -1);
    EXPECT_NE(frm->findChild<DataControl*>("DatQuery"), nullptr);
    EXPECT_TRUE(child<QGroupBox>(frm, "Frame1")->title().isEmpty());
    auto* bar = child<QToolBar>(frm, "ActiveBarPrc");
    ASSERT_TRUE(bar);
    const std::vector<std::pair<const char*, const char*>> tips = {{"Salva", "Salva Query"},
                                                                   {"Cancella", "Cancella Query"},
                                                                   {"Run", "Esegue Query"},
                                                                   {"Uscita", "Uscita (Esc)"}};
    for (const auto& [name, tip] : tips) {
      auto* a = child<QAction>(bar, name);
      ASSERT_TRUE(a) << name;
      EXPECT_EQ(a->toolTip(), tip);
      EXPECT_TRUE(a->isEnabled());
    }
    EXPECT_TRUE(child<QAction>(bar, "Aiuto")->isEnabled());  // the help text in the notes editor
    EXPECT_NE(bar->findChild<QLineEdit*>("Nome"), nullptr);
    QTest::keyClick(child<QPlainTextEdit>(frm, "Text1"), Qt::Key_Escape);
  });
  // Esc has ended the window, and the list keeps its statement to the letter, LIMIT included.
  EXPECT_EQ(list->RecordSource(), "SELECT * FROM tbMov24 ORDER BY NUMERO DESC LIMIT 26");
  EXPECT_TRUE(boxes().empty()) << boxTexts().join("|").toStdString();
}

TEST_P(FrmSqlTest, JoinedListSetsTheFrameCaption) {
  list->setRecordSource(
      "SELECT tbClienti.*, tbZone.DESCRIZIONE FROM tbClienti inner join tbZone ON 1 = 1");
  runQueryDB([](pickers::frmSQL* frm) {
    // The caption follows from the join in the list's statement; without one it is empty, as the
    // test above checks. The table is still the first one after FROM, tbClienti, and not the
    // joined tbZone.
    EXPECT_EQ(child<QGroupBox>(frm, "Frame1")->title(), "Inner Join ...");
    EXPECT_EQ(child<QLabel>(frm, "Label1")->text(), "tbClienti");
    EXPECT_EQ(child<QComboBox>(frm, "DBCombo1")->count(), 2);
    tool(frm, "Uscita");
    // Uscita empties the statement, as Esc does in EscAfterEditingAppliesNothing. The window
    // object still exists at this point, so it can be read after the command.
    EXPECT_TRUE(child<QPlainTextEdit>(frm, "Text1")->toPlainText().isEmpty());
  });
}

TEST_P(FrmSqlTest, SavedSelectBecomesTheListsStatement) {
  runQueryDB([](pickers::frmSQL* frm) {
    choose(child<QComboBox>(frm, "DBCombo1"), "Milanesi");
    EXPECT_EQ(child<QLineEdit>(frm, "Nome")->text(), "Milanesi");
    EXPECT_EQ(child<QComboBox>(frm, "Combo1")->currentText(), "SELECT");
    auto* text1 = child<QPlainTextEdit>(frm, "Text1");
    // The stored text is cut after its verb: "SELECT" goes to Combo1 and the rest arrives without
    // the leading blank. F2 then joins both with one blank, which gives back the stored statement
    // checked below.
    EXPECT_EQ(text1->toPlainText(), "* FROM tbClienti WHERE CITTA = 'MILANO'");
    QTest::keyClick(text1, Qt::Key_F2);
  });
  EXPECT_EQ(list->RecordSource(), "SELECT * FROM tbClienti WHERE CITTA = 'MILANO'");
  EXPECT_EQ(list->recordset()->RecordCount(), 2);
  EXPECT_TRUE(boxes().empty()) << boxTexts().join("|").toStdString();
}

TEST_P(FrmSqlTest, BuiltInUserRunsAnUpdate) {
  runQueryDB([](pickers::frmSQL* frm) {
    choose(child<QComboBox>(frm, "DBCombo1"), "Azzera note");
    // The stored verb decides the kind, so choosing "Azzera note" switches Combo1 from SELECT to
    // UPDATE before Run is pressed.
    EXPECT_EQ(child<QComboBox>(frm, "Combo1")->currentText(), "UPDATE");
    tool(frm, "Run");
  });
  EXPECT_EQ(note(1).toString(), "azzerate");
  // An UPDATE yields no rows to show, so it is run against the data and the list stays on its
  // SELECT.
  EXPECT_EQ(list->RecordSource(), "SELECT * FROM tbClienti ORDER BY CODICE");
  EXPECT_TRUE(boxes().empty()) << boxTexts().join("|").toStdString();
}

// What another user gets from the statement in the window: a SELECT of exactly one
// read-only statement narrows the list; anything else shows message 140 and runs nothing.
struct OtherUserCase {
  const char* name;
  const char* saved;  // a saved query chosen in DBCombo1, or nullptr
  const char* typed;  // else the text typed after "SELECT"
  bool pgOnly;        // needs a function that writes (PostgreSQL)
  int listRows;       // rows of the list afterwards; -1: the list's statement is unchanged
};

// Each refused case would leave a trace if it ran: the UPDATE fills NOTE, and the DELETE behind
// the semicolon or inside the function empties the table. The accepted ones give 1 row for ROSSI
// and 2 for MILANO.
const OtherUserCase kOtherUserCases[] = {
    {"TypedSelectNarrowsTheList", nullptr, " * FROM tbClienti WHERE NOMINATIVO LIKE 'ROSSI%'",
     false, 1},
    {"SavedSelectNarrowsTheList", "Milanesi", nullptr, false, 2},
    {"SavedUpdateIsRefused", "Azzera note", nullptr, false, -1},
    {"SecondStatementIsRefused", nullptr, " * FROM tbClienti; DELETE FROM tbClienti", false, -1},
    {"SelectCallingAWritingFunctionIsRefused", nullptr,
     " * FROM tbClienti WHERE zz_wipe_clienti() = 1", true, -1},
};

TEST_P(FrmSqlTest, OtherUsersNarrowTheListWithOneReadOnlySelect) {
  // The function looks like an ordinary value in a WHERE clause but deletes the customers when it
  // is evaluated. It returns 1, so the condition "= 1" is valid and the refusal cannot come from a
  // syntax or type error.
  if (GetParam() == Backend::PostgreSQL)
    clienti->Execute(
        QStringLiteral("CREATE FUNCTION zz_wipe_clienti() RETURNS integer LANGUAGE sql AS "
                       "$$ DELETE FROM tbClienti; UPDATE tbClienti SET NOTE = 'x'; SELECT 1 $$"));
  // The rights follow from the session's user name. The fixture's own user may run any of the
  // three verbs; any test that sets MARIO gets the restricted window.
  core::session().NomeUtente = QStringLiteral("MARIO");
  for (const OtherUserCase& c : kOtherUserCases) {
    SCOPED_TRACE(c.name);
    if (c.pgOnly && GetParam() != Backend::PostgreSQL) continue;
    const QString before = QStringLiteral("SELECT * FROM tbClienti ORDER BY CODICE");
    // An accepted case leaves the list narrowed, so the full statement is put back and read again
    // before the next one.
    list->setRecordSource(before);
    list->Refresh();
    // Drops the boxes of the previous case, so that a count of exactly 1 below belongs to this
    // one.
    ui::Dialogs::clearShown();
    runQueryDB([&](pickers::frmSQL* frm) {
      auto* kinds = child<QComboBox>(frm, "Combo1");
      // The verb cannot be chosen by hand here, but a saved query still sets it. That is how the
      // UPDATE case gets as far as F2.
      EXPECT_FALSE(kinds->isEnabled());
      auto* text1 = child<QPlainTextEdit>(frm, "Text1");
      if (c.saved) {
        choose(child<QComboBox>(frm, "DBCombo1"), QString::fromLatin1(c.saved));
        // The disabled combo shows the saved verb.
        EXPECT_EQ(kinds->currentText(), c.listRows < 0 ? "UPDATE" : "SELECT");
      } else
        text1->setPlainText(QString::fromLatin1(c.typed));
      QTest::keyClick(text1, Qt::Key_F2);
    });
    // Checked for accepted and refused cases alike, through a connection other than the list's:
    // still 3 customers, and NOTE still null.
    EXPECT_EQ(count(QStringLiteral("SELECT * FROM tbClienti"), {}, clienti), 3);
    EXPECT_TRUE(note(1).isNull());
    if (c.listRows < 0) {
      EXPECT_EQ(list->RecordSource(), before);
      // After a refusal the list must still show its 3 rows, not just keep its text.
      EXPECT_EQ(list->recordset()->RecordCount(), 3);
      ASSERT_EQ(boxes().size(), 1u);
      EXPECT_EQ(boxes()[0].icon, ui::vbInformation);
      EXPECT_EQ(boxes()[0].title, "Zumel");
    } else {
      EXPECT_NE(list->RecordSource(), before);
      EXPECT_EQ(list->recordset()->RecordCount(), c.listRows);
      EXPECT_TRUE(boxes().empty()) << boxTexts().join("|").toStdString();
    }
  }
}

// The check of another user's statement is its one run: on PostgreSQL the list's rows are
// the ones read in the read-only transaction, not those of a second run after a check.
TEST_P(FrmSqlTest, OtherUsersSelectIsReadInAReadOnlyTransaction) {
  if (GetParam() != Backend::PostgreSQL)
    GTEST_SKIP() << "SQLite tells a writing statement from its prepared form without a run";
  core::session().NomeUtente = QStringLiteral("MARIO");
  runQueryDB([&](pickers::frmSQL* frm) {
    // The column RO records the transaction setting at the moment the row is read. It is "on"
    // inside a read-only transaction and would be "off" if the rows came from a later run outside
    // it.
    child<QPlainTextEdit>(frm, "Text1")
        ->setPlainText(
            " CODICE, current_setting('transaction_read_only') AS RO FROM tbClienti "
            "WHERE CODICE = 1");
    QTest::keyClick(child<QPlainTextEdit>(frm, "Text1"), Qt::Key_F2);
  });
  EXPECT_TRUE(boxes().empty()) << boxTexts().join("|").toStdString();
  // An ASSERT, since RO is read from the current row and there has to be one.
  ASSERT_EQ(list->recordset()->RecordCount(), 1);
  EXPECT_EQ(list->recordset()->field("RO").toString(), "on");
  // The list's connection is out of the transaction and writes again.
  EXPECT_EQ(platform::db::Connection::pooled(list->ConnectionString())->transactionLevel(), 0);
}

// Another user's statement can only read, at its first read and at every re-read of the list
// (a click with Shift, the window's activation, a refresh): nothing written, no sequence moved,
// no session ended, no advisory lock left, also where the effect waits for a statement outside
// a read-only transaction.
TEST_P(FrmSqlTest, OtherUsersSelectHasNoEffectAtAnyRead) {
  if (GetParam() != Backend::PostgreSQL)
    GTEST_SKIP() << "the functions with effects are PostgreSQL's";
  // Built on the customers' connection before the user changes. It supplies the conditions to try
  // and afterwards reports what they changed; an empty list means no effect was found.
  const testsupport::UserSqlProbe probe(clienti);
  core::session().NomeUtente = QStringLiteral("MARIO");
  for (const auto& attack : probe.attacks()) {
    SCOPED_TRACE(attack.name.toStdString());
    // Every condition starts from the plain statement, so the previous one is no longer part of
    // the list when this one is tried.
    list->setRecordSource(QStringLiteral("SELECT * FROM tbClienti ORDER BY CODICE"));
    list->Refresh();
    runQueryDB([&](pickers::frmSQL* frm) {
      auto* text1 = child<QPlainTextEdit>(frm, "Text1");
      // The condition sits in the WHERE clause, so it is evaluated as the rows are read. No second
      // statement is involved.
      text1->setPlainText(" * FROM tbClienti WHERE " + attack.condition);
      QTest::keyClick(text1, Qt::Key_F2);
    });
    // First check, after the one read that F2 causes. The three calls below then read the list
    // again by different ways, and the second check would catch an effect that appears only when a
    // re-read leaves the read-only transaction.
    EXPECT_EQ(probe.effects(3), QStringList());
    core::AdoGCMouse(list.get(), 1, 1);
    core::AdoFormAct(0, list.get(), false);
    list->Refresh();
    EXPECT_EQ(probe.effects(3), QStringList());
  }
}

// The rows of another user's statement are written back through the list's own connection.
TEST_P(FrmSqlTest, OtherUsersSelectListStillSavesItsRows) {
  core::session().NomeUtente = QStringLiteral("MARIO");
  runQueryDB([&](pickers::frmSQL* frm) {
    auto* text1 = child<QPlainTextEdit>(frm, "Text1");
    // The order by CODICE makes customer 1 the first row, and that is the row edited below and
    // looked up by note(1).
    text1->setPlainText(" * FROM tbClienti WHERE CITTA = 'MILANO' ORDER BY CODICE");
    QTest::keyClick(text1, Qt::Key_F2);
  });
  EXPECT_TRUE(boxes().empty()) << boxTexts().join("|").toStdString();
  Recordset::Ptr rs = list->recordset();
  ASSERT_EQ(rs->RecordCount(), 2);
  rs->field("NOTE").setValue(QStringLiteral("vista"));
  rs->Update();
  // Read through the test's own connection, so the value has really been stored. Refresh then
  // shows that the list keeps the narrowed statement with its 2 rows.
  EXPECT_EQ(note(1).toString(), "vista");
  list->Refresh();
  EXPECT_EQ(list->recordset()->RecordCount(), 2);
}

TEST_P(FrmSqlTest, BuiltInUsersDeleteRunsOnceAndTheListKeepsItsStatement) {
  runQueryDB([](pickers::frmSQL* frm) {
    // The verb is chosen first and the text set afterwards, because choosing a verb can empty the
    // statement, as ChoosingUpdateEmptiesTheStatement shows for UPDATE.
    choose(child<QComboBox>(frm, "Combo1"), "DELETE");
    child<QPlainTextEdit>(frm, "Text1")->setPlainText("FROM tbClienti WHERE CODICE = 3");
    tool(frm, "Run");
  });
  EXPECT_EQ(list->RecordSource(), "SELECT * FROM tbClienti ORDER BY CODICE");
  // The list has been read again after the DELETE: 3 customers less number 3.
  EXPECT_EQ(list->recordset()->RecordCount(), 2);
  // A row added afterwards survives the list's later re-reads.
  clienti->Execute(QStringLiteral(
      "INSERT INTO tbClienti (CODICE, NOMINATIVO, CITTA) VALUES (3, 'VERDI', 'COMO')"));
  // The new row has CODICE 3 again, the key the DELETE asked for. If Refresh or Requery repeated
  // the DELETE, 2 rows would be left instead of 3.
  list->Refresh();
  list->recordset()->Requery();
  EXPECT_EQ(list->recordset()->RecordCount(), 3);
  EXPECT_EQ(count(QStringLiteral("SELECT * FROM tbClienti"), {}, clienti), 3);
  EXPECT_TRUE(boxes().empty()) << boxTexts().join("|").toStdString();
}

TEST_P(FrmSqlTest, EscAfterEditingAppliesNothing) {
  runQueryDB([](pickers::frmSQL* frm) {
    auto* text1 = child<QPlainTextEdit>(frm, "Text1");
    text1->setFocus();
    text1->selectAll();
    // Real key events typed over the selection, so they pass through the window's own key handling
    // and replace the proposed text completely.
    QTest::keyClicks(text1, "* FROM tbClienti WHERE CODICE = 1");
    EXPECT_EQ(text1->toPlainText(), "* FROM tbClienti WHERE CODICE = 1");
    QTest::keyClick(text1, Qt::Key_Escape);
    EXPECT_TRUE(text1->toPlainText().isEmpty());
  });
  EXPECT_EQ(list->RecordSource(), "SELECT * FROM tbClienti ORDER BY CODICE");
  EXPECT_EQ(list->recordset()->RecordCount(), 3);
  EXPECT_TRUE(boxes().empty());
}

TEST_P(FrmSqlTest, WithoutTheWindowTheCommandDoesNothing) {
  // With the name gone the command has no window to show. It is called directly, because there is
  // nothing for a callback to act on, and it must return without a message box.
  core::unregisterForm(QStringLiteral("frmSQL"));
  core::QueryDB(list.get());
  EXPECT_EQ(list->RecordSource(), "SELECT * FROM tbClienti ORDER BY CODICE");
  EXPECT_TRUE(boxes().empty());
}

// ---- saving and deleting, on the window shown by itself ---------------------------------

class FrmSqlEditTest : public FrmSqlTest {
 protected:
  // The window is built on top of the fixture's data and shown without a modal loop, so the test
  // can act on it line by line. Showing it matters for the check of the focus in SaveRules.
  void SetUp() override {
    FrmSqlTest::SetUp();
    frm = std::make_unique<pickers::frmSQL>();
    openFor(QStringLiteral("tbClienti"));
    frm->show();
  }
  // The window and its data control go before the base releases the catalogue they read from.
  void TearDown() override {
    frm.reset();
    FrmSqlTest::TearDown();
  }
  // What the opener does before showing the window.
  void openFor(const QString& table) {
    // Label1 is more than a caption: the table name in it is what a saved query is stored under,
    // and saved() below reads it back.
    frm->Label1->setText(table);
    frm->Text1->setPlainText(" * FROM " + table + " WHERE ...");
    Connection::Ptr cn;
    Recordset::Ptr rs;
    // RTrim lets a table name stored with trailing blanks match, and quoteText turns the name into
    // a literal. DatQuery then holds the saved queries of this table alone.
    ASSERT_EQ(core::ApriDBAdo(frm.get(), frm->DatQuery, core::session().PathDitta + "XIMPOSTAZ.mdf",
                              "SELECT * FROM tbQuery WHERE RTrim(Tabella) = " +
                                  platform::db::sql::quoteText(table),
                              cn, rs),
              0);
  }
  // Counts for the table the window shows at the moment, so its result changes after openFor()
  // with another name.
  long saved(const QString& name) {
    return count("SELECT * FROM tbQuery WHERE NOME = ? AND TABELLA = ?",
                 {name, frm->Label1->text()});
  }
  std::unique_ptr<pickers::frmSQL> frm;
};

TEST_P(FrmSqlEditTest, SaveRules) {
  // No name: message 488, nothing saved.
  tool(frm.get(), "Salva");
  // The boxes are not cleared in this test, so the sizes are running totals: 1 without a name, 2
  // after the cut name, 3 without a statement, 5 after two saves.
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(count("SELECT * FROM tbQuery"), 3);

  // A 21-character name is cut to 20 with message 487.
  QTest::keyClicks(frm->Nome, "Clienti d'Italia 2026");
  // The name has 7 + 1 + 8 + 1 + 4 = 21 characters, so the last key is the one too many and the
  // final 6 is lost. One box for the whole typing shows that the first 20 keys pass silently.
  EXPECT_EQ(frm->Nome->text(), "Clienti d'Italia 202");
  ASSERT_EQ(boxes().size(), 2u);
  EXPECT_EQ(boxes()[1].icon, ui::vbInformation);

  // No statement: message 489 and the focus goes to the statement.
  frm->Text1->clear();
  // Puts the focus somewhere else first; otherwise the check below would pass without the window
  // moving it.
  frm->Nome->setFocus();
  tool(frm.get(), "Salva");
  ASSERT_EQ(boxes().size(), 3u);
  EXPECT_EQ(count("SELECT * FROM tbQuery"), 3);
  EXPECT_EQ(frm->focusWidget(), frm->Text1);

  // Saving twice under the same name keeps two rows.
  frm->Text1->setPlainText(" * FROM tbClienti WHERE CITTA = 'ROMA' ");
  tool(frm.get(), "Salva");
  tool(frm.get(), "Salva");
  EXPECT_EQ(saved("Clienti d'Italia 202"), 2);
  // The typed text has a blank at both ends. What is stored is the verb, one blank and the text
  // without its trailing blank. The apostrophes arrive unchanged.
  EXPECT_EQ(count("SELECT * FROM tbQuery WHERE QUERY = ?",
                  {QStringLiteral("SELECT * FROM tbClienti WHERE CITTA = 'ROMA'")}),
            2);
  ASSERT_EQ(boxes().size(), 5u);
  // The two queries of SetUp for tbClienti plus the two just saved: the combo is filled again
  // after a save.
  EXPECT_EQ(frm->DBCombo1->count(), 4);
}

TEST_P(FrmSqlEditTest, DeleteRules) {
  // No name chosen: message 490, nothing deleted, the statement emptied.
  tool(frm.get(), "Cancella");
  // These totals run on until clearShown further down. The statement is emptied even though
  // nothing was deleted.
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_TRUE(frm->Text1->toPlainText().isEmpty());
  EXPECT_EQ(count("SELECT * FROM tbQuery"), 3);

  // Message 3 answered No leaves the row; Yes deletes the row chosen.
  choose(frm->DBCombo1, "Milanesi");
  // The answer is queued before the command, because the question is asked and answered inside the
  // click, before tool() returns.
  ui::Dialogs::queueAnswer(ui::vbNo);
  tool(frm.get(), "Cancella");
  ASSERT_EQ(boxes().size(), 2u);
  EXPECT_EQ(boxes()[1].buttons, ui::vbYesNo);
  // The row survives a No, and so does the choice: the second Cancella works without choosing
  // "Milanesi" again.
  EXPECT_EQ(saved("Milanesi"), 1);
  ui::Dialogs::queueAnswer(ui::vbYes);
  tool(frm.get(), "Cancella");
  EXPECT_EQ(saved("Milanesi"), 0);
  EXPECT_EQ(saved("Azzera note"), 1);
  // One of the two queries for tbClienti is left, and none is chosen, so the next Cancella cannot
  // act on the neighbouring entry.
  EXPECT_EQ(frm->DBCombo1->count(), 1);
  EXPECT_EQ(frm->DBCombo1->currentIndex(), -1);

  // A table without saved queries: no current row, message 5.
  openFor(QStringLiteral("tbVuota"));
  // Forgets the earlier boxes, so the count below is that of the empty table alone.
  ui::Dialogs::clearShown();
  tool(frm.get(), "Cancella");
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(count("SELECT * FROM tbQuery"), 2);
}

TEST_P(FrmSqlEditTest, ChoosingUpdateEmptiesTheStatement) {
  // Changing to UPDATE drops the proposed text, while changing back to SELECT keeps what has been
  // typed since: "x" is still there.
  choose(frm->Combo1, "UPDATE");
  EXPECT_TRUE(frm->Text1->toPlainText().isEmpty());
  frm->Text1->setPlainText("x");
  choose(frm->Combo1, "SELECT");
  EXPECT_EQ(frm->Text1->toPlainText(), "x");
}

// Uses the plain fixture, because the window must be created after the dictionary is loaded, and
// FrmSqlEditTest has already built its own in SetUp.
TEST_P(FrmSqlTest, TheWindowTakesItsTextsFromTheDictionary) {
  core::Session& s = core::session();
  auto dictionary = inst->open(s.PathAltro + "DIZIONARI.mdf");
  const QString insert = QStringLiteral(
      "INSERT INTO tbForm (NUMERO, SW, CATEGORIA, OBJJ, STRINGA1, STRINGA2, TOOLTIPTEXT) "
      "VALUES (?, 0, 'frmSQL', ?, ?, ?, 0)");
  // The two languages differ on purpose: "DB.EXECUTE" is also the text the window shows without a
  // dictionary, so "DB.RUN" can come only from STRINGA2.
  dictionary->Execute(insert, {1, QStringLiteral("Label2"), QStringLiteral("DB.EXECUTE"),
                               QStringLiteral("DB.RUN")});
  dictionary->Execute(insert, {2, QStringLiteral("Frame1"), QStringLiteral("Istruzione"),
                               QStringLiteral("Statement")});
  s.Dizionario = QStringLiteral("English");
  // The column number picks the language: "2" stands for STRINGA2. It has to be set before
  // DizionAC loads the texts.
  s.ColLingua = QStringLiteral("2");
  ASSERT_EQ(core::DizionAC(1), 0);
  pickers::frmSQL frm;
  EXPECT_EQ(frm.Label2->text(), "DB.RUN");
  EXPECT_EQ(frm.Frame1->title(), "Statement");
  EXPECT_TRUE(boxes().empty()) << boxTexts().join("|").toStdString();
  // The session holds this recordset, not the test, so it is released here before the fixture
  // takes the installation down.
  s.RsDizForm.reset();
}

// A parameterised suite runs only where it is instantiated, and a derived fixture does not inherit
// that, so both are listed.
ZUMEL_BOTH_BACKENDS(FrmSqlTest);
ZUMEL_BOTH_BACKENDS(FrmSqlEditTest);

}  // namespace
