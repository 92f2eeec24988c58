// The reports catalogue opened by its opener from the real main window on both backends: new
// reports, copies, deletions with their parameter rows, the lock of a report that another
// workstation holds, the card's parameter grid and tools, and a report run into the viewer.

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTest>
#include <optional>

#include "core/data/locks.h"
#include "core/windows/formaperti.h"
#include "office/docoffice.h"
#include "pickers/frmSeekXXX.h"
#include "platform/db/datacontrol.h"
#include "platform/db/schema.h"
#include "platform/fs/fs.h"
#include "platform/report/render.h"
#include "platform/report/viewer.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "print/frmSttp.h"
#include "print/frmSttpV.h"
#include "tests/print/report_fixture.h"
#include "tests/print/sttp_fixture.h"
#include "tests/support/main_window.h"
#include "tests/support/modal_show.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using sttptest::kExampleRows;
using sttptest::ParamRow;

// Fixture for the catalogue window inside a logged-in main window. Tests seed XIMPOSTAZ through
// `imp`, call open() to set `w`, drive the window with the helpers and then read the tables back
// with column() and rowsOf(). The helpers that use `w` don't check it, so each test asserts it
// after open(). `other` and `held` play a second workstation that holds a lock.
class CatalogueWindowTest : public testsupport::LoggedInMainTest {
 protected:
  void SetUp() override {
    LoggedInMainTest::SetUp();
    // A skip or fatal failure in the base SetUp ends only that function, so it has to be checked
    // here before `inst` is used.
    if (IsSkipped() || HasFatalFailure()) return;
    imp = inst->open(core::session().PathDitta + "XIMPOSTAZ.mdf");
    // Empties the record of message boxes, so that the tests can compare the complete list of
    // boxes they caused.
    ui::Dialogs::clearShown();
  }
  // Runs after a failed assertion too, so anything may still be open. The window goes first, and
  // both connections are given up before the base class tears down the installation they were
  // opened from.
  void TearDown() override {
    if (w) close();
    printtest::closeViewers();
    // The chooser is installed through a free function and not on the fixture, so a stub set by
    // one test would otherwise stay for the next.
    office::setFileDialogChooser({});
    if (other) other->Close();
    imp.reset();
    LoggedInMainTest::TearDown();
  }

  // Opens the catalogue as the main window's tool "Stampe Varie" does.
  print::frmSttp* open() {
    main->findChild<ui::ToolBands*>("ActiveBarPrc")->tool("Varie", "Stampe Varie")->click();
    testsupport::settle();
    w = main->findChild<print::frmSttp*>("frmSttp");
    // ASSERT_NE needs a function returning void, so this one only records the failure; the tests
    // repeat the check with ASSERT_NE before they touch `w`.
    EXPECT_NE(w, nullptr);
    return w;
  }
  void close() {
    // Closes the frame around the window when it has one, otherwise the window itself. `w` is
    // dropped afterwards because the window may be destroyed by then, and a null `w` tells
    // TearDown that nothing is left to close.
    QWidget* frame = w->parentWidget() ? w->parentWidget() : w;
    frame->close();
    testsupport::settle();
    w = nullptr;
  }
  // Writes the report and its parameter rows straight into the tables and returns its number. The
  // tests call it before open(), so the list already holds the reports when the window appears.
  qlonglong report(const QString& name, const QList<ParamRow>& rows = {},
                   const QString& file = QStringLiteral("C:\\Stampe\\Mio.rpt"), int nostmpprs = 0) {
    const qlonglong n = sttptest::addReport(imp, name, file, 0, nostmpprs);
    sttptest::addRows(imp, n, rows);
    return n;
  }
  // Moves the list to the report named so.
  void select(const QString& name) {
    // Walks the recordset behind the window's list, so the row it stops on is the one the next
    // tool acts on. Names are compared trimmed, and the first match wins when two reports have the
    // same name.
    db::RecordsetPtr rs = w->DatSttp->recordset();
    ASSERT_TRUE(rs);
    rs->MoveFirst();
    for (; !rs->eof(); rs->MoveNext())
      if (rs->field("NOME").Value().toString().trimmed() == name) return;
    FAIL() << "no report " << name.toStdString();
  }
  // Clicks a tool of the list's bar; cardTool() does the same on the card's bar. The difference
  // matters for "Cancella", which exists on both: here it deletes a whole report, there a single
  // parameter row.
  void tool(const char* name) {
    w->ActiveBarPrc->tool(core::kBand, QString::fromUtf8(name))->click();
    testsupport::settle();
  }
  void cardTool(const char* name) {
    w->ActiveBar21->tool(core::kBand, QString::fromUtf8(name))->click();
    testsupport::settle();
  }
  // Tab 0 is the list, tab 1 the card. Going to the card takes the lock on the report and going
  // back saves and releases it, so a switch can be refused; tests check Tab() or lockFlag()
  // afterwards.
  void tab(int index) {
    w->SSTab1->setTab(index);
    testsupport::settle();
  }
  // Types a text into a cell of the parameter grid's current row.
  void typeCell(int col, const QString& text) {
    const db::RecordsetPtr rs = w->DatSttpp->recordset();
    QAbstractItemModel* m = w->GridSttpp->model();
    // Goes through the grid's model as an editor would, so the window's own conversions apply,
    // such as capitals and cutting to length. Column 1 ends up in VALORE and column 3 in TBFILE1.
    ASSERT_TRUE(m->setData(m->index(rs->currentVisibleRow(), col), text));
    testsupport::settle();
  }
  // First column of a query as trimmed text, read from the database and not from the window's
  // recordset. No row gives an empty list, while a row with an empty or null value gives a list
  // with one empty string; the expectations rely on that difference.
  QStringList column(const QString& sql, const QVariantList& params = {}) const {
    QStringList out;
    QSqlQuery q = imp->exec(sql, params);
    while (q.next()) out << q.value(0).toString().trimmed();
    return out;
  }
  // Each parameter row as its seven fields joined with "|", for example "F|Codice|||0|VITE|" for
  // type F, value Codice, no tables, year 0, VALORE1 VITE and no TIPO1. The report number is left
  // out, so the rows of a copy compare equal to those of its source, and SQZ makes the comparison
  // cover their order.
  QStringList rowsOf(qlonglong n) const {
    QStringList out;
    QSqlQuery q = imp->exec(
        "SELECT TIPO, VALORE, TBFILE, TBFILE1, ANNO, VALORE1, TIPO1 FROM tbStampp WHERE NUMERO = ? "
        "ORDER BY SQZ",
        {n});
    while (q.next()) {
      QStringList r;
      for (int i = 0; i < 7; ++i) r << q.value(i).toString().trimmed();
      out << r.join(QLatin1Char('|'));
    }
    return out;
  }
  // Another workstation holding the first row of `sql` (locked for `field`).
  void holdElsewhere(const QString& sql, const char* field) {
    db::ConnectionInfo info = db::ConnectionInfo::parse(
        inst->connectionString(core::session().PathDitta + "XIMPOSTAZ.mdf"));
    // The name under which the second workstation connects. The refusal boxes are expected to show
    // its user ANNA and its host WS-B, so it has to be in the connection string before Open.
    info.applicationName = "Zumel/ANNA@WS-B";
    other = db::Connection::create();
    other->Open(info.toString());
    held = db::Recordset::create();
    held->Open(sql, other);
    // A result of 0 means the lock was obtained. `heldFlag` keeps its state for the matching
    // SBlockDBAdo call in releaseElsewhere().
    ASSERT_EQ(core::BlockDBAdo(1, held, QString::fromLatin1(field), heldFlag), 0);
  }
  void releaseElsewhere() {
    // The lock is released while its recordset is still open, and only then is the recordset
    // closed. The connection `other` stays open for the test or TearDown to close.
    ASSERT_EQ(core::SBlockDBAdo(held, false, heldFlag), 0);
    held->Close();
  }

  db::ConnectionPtr imp;
  // Null whenever no catalogue window is open; a test whose window closes by itself must reset it.
  print::frmSttp* w = nullptr;
  db::ConnectionPtr other;
  db::RecordsetPtr held;
  int heldFlag = 0;
};

TEST_P(CatalogueWindowTest, ANewReportOpensOnTheCardWithItsNameSelected) {
  open();
  ASSERT_NE(w, nullptr);
  // The menu tool is disabled while the catalogue is open and enabled again once it closes, as the
  // end of this test checks.
  EXPECT_FALSE(
      main->findChild<ui::ToolBands*>("ActiveBarPrc")->tool("Varie", "Stampe Varie")->enabled());
  tool("Nuova Stampa");
  EXPECT_EQ(w->SSTab1->Tab(), 1);
  // lockFlag() is -1 while the card holds the report's lock and 0 when none is held.
  EXPECT_EQ(w->lockFlag(), -1);
  EXPECT_EQ(w->MaskEdBox1->ClipText().trimmed(), "NUOVO");
  EXPECT_EQ(w->MaskEdBox1->selectionStart(), 0);
  // The masked box has 40 positions, so the selection counts 40 and not the five letters of NUOVO.
  // Typing then replaces the whole name.
  EXPECT_EQ(w->MaskEdBox1->selectedText().size(), 40);
  for (const char* t : {"Nuova Stampa", "Cancella", "Duplica"})
    EXPECT_FALSE(w->ActiveBarPrc->tool(core::kBand, t)->enabled()) << t;
  tab(0);
  EXPECT_EQ(w->lockFlag(), 0);
  EXPECT_EQ(column("SELECT NOME FROM tbStamp"), QStringList{"NUOVO"});
  EXPECT_EQ(column("SELECT TIPOSW FROM tbStamp"), QStringList{"5"});
  EXPECT_EQ(w->DatSttp->recordset()->RecordCount(), 1);
  for (const char* t : {"Nuova Stampa", "Cancella", "Duplica"})
    EXPECT_TRUE(w->ActiveBarPrc->tool(core::kBand, t)->enabled()) << t;
  EXPECT_TRUE(ui::Dialogs::shown().empty()) << testsupport::boxTexts().join("|").toStdString();

  // A name typed on the card is saved when the window closes, and the lock ends.
  tab(1);
  w->MaskEdBox1->selectAll();
  QTest::keyClicks(w->MaskEdBox1, "riepilogo");
  // Closed directly from the card, without going back to the list, so closing itself has to save
  // the name and release the lock. The name was typed in small letters and is stored in capitals.
  close();
  EXPECT_EQ(column("SELECT NOME FROM tbStamp"), QStringList{"RIEPILOGO"});
  EXPECT_TRUE(
      main->findChild<ui::ToolBands*>("ActiveBarPrc")->tool("Varie", "Stampe Varie")->enabled());
}

TEST_P(CatalogueWindowTest, BIOpensTheAnalyses) {
  open();
  ASSERT_NE(w, nullptr);
  tool("BI");
  // The window is looked up in the register of open forms. The test closes it itself, since the
  // fixture's close() handles only `w`.
  QWidget* bi = core::formAperti().find("Milledieci");
  ASSERT_NE(bi, nullptr) << testsupport::boxTexts().join("|").toStdString();
  EXPECT_EQ(ui::Tag(bi), "@/ZUMEL QZ");
  bi->close();
  testsupport::settle();
}

TEST_P(CatalogueWindowTest, SearchKindAndKeys) {
  report("COMMESSE APERTE");
  const qlonglong invoices = report("FATTURE");
  open();
  ASSERT_NE(w, nullptr);
  // The search follows the typed text.
  QTest::keyClicks(w->MaskEdBox4, "FATT");
  testsupport::settle();
  EXPECT_EQ(w->DatSttp->recordset()->field("NOME").Value().toString().trimmed(), "FATTURE");
  // The report kinds of list 138: the position + 1 is stored.
  tab(1);
  ASSERT_EQ(w->Combo2->count(), 5);
  w->Combo2->setCurrentIndex(3);
  // In Qt setCurrentIndex() does not emit activated(), which stands for a choice by the user, so
  // the test emits it. Index 3 is stored as TIPOMOD 4 and must come back as index 3 when the card
  // is shown again.
  Q_EMIT w->Combo2->activated(3);
  // Esc on the card goes back to the list and saves the card.
  QTest::keyClick(w, Qt::Key_Escape);
  testsupport::settle();
  EXPECT_EQ(w->SSTab1->Tab(), 0);
  EXPECT_EQ(column("SELECT TIPOMOD FROM tbStamp WHERE NUMERO = ?", {invoices}), QStringList{"4"});
  // Shown again on the card.
  select("FATTURE");
  tab(1);
  EXPECT_EQ(w->Combo2->currentIndex(), 3);
  tab(0);
  // Esc on the list closes the window.
  QTest::keyClick(w, Qt::Key_Escape);
  testsupport::settle();
  EXPECT_EQ(main->findChild<print::frmSttp*>("frmSttp"), nullptr);
  // Esc has already closed the window, so the pointer is cleared before TearDown could use it.
  w = nullptr;
  EXPECT_TRUE(ui::Dialogs::shown().empty()) << testsupport::boxTexts().join("|").toStdString();
}

TEST_P(CatalogueWindowTest, ACopyTakesTheNumberAndTheParameterRowsInOrder) {
  const qlonglong n = report("COMMESSE APERTE", kExampleRows);
  const QString full = QString(40, QLatin1Char('Z'));
  const qlonglong longName = report(full, {{"F", "Titolo+'Z'"}});
  open();
  ASSERT_NE(w, nullptr);
  select("COMMESSE APERTE");
  tool("Duplica");
  const QStringList numbers = column("SELECT NUMERO FROM tbStamp ORDER BY NUMERO");
  ASSERT_EQ(numbers.size(), 3);
  // The copy is taken to be the report with the highest number. Its name is the original's with
  // that number added: a copy numbered 3 would be "COMMESSE APERTE (3)".
  const qlonglong copy = numbers.last().toLongLong();
  EXPECT_EQ(column("SELECT NOME FROM tbStamp WHERE NUMERO = ?", {copy}),
            QStringList{"COMMESSE APERTE (" + numbers.last() + ")"});
  EXPECT_EQ(column("SELECT TIPOSW FROM tbStamp WHERE NUMERO = ?", {copy}), QStringList{"5"});
  EXPECT_EQ(rowsOf(copy), rowsOf(n));
  EXPECT_EQ(rowsOf(copy).size(), kExampleRows.size());
  // The first box is the question, the second follows the copy. With no answer queued the question
  // counts as accepted, which is why only the refusals in these tests queue one.
  EXPECT_EQ(testsupport::boxTexts(), (QStringList{core::DizionMsg(989), core::DizionMsg(43)}));
  EXPECT_EQ(w->DatSttp->recordset()->RecordCount(), 3);

  // A name of 40 characters keeps them and gets no number.
  select(full);
  tool("Duplica");
  const QStringList after = column("SELECT NUMERO FROM tbStamp ORDER BY NUMERO");
  ASSERT_EQ(after.size(), 4);
  EXPECT_EQ(column("SELECT NOME FROM tbStamp WHERE NUMERO = ?", {after.last()}), QStringList{full});
  EXPECT_EQ(rowsOf(after.last().toLongLong()), rowsOf(longName));

  // Answered No: nothing is copied.
  ui::Dialogs::queueAnswer(ui::vbNo);
  tool("Duplica");
  EXPECT_EQ(column("SELECT COUNT(*) FROM tbStamp"), QStringList{"4"});
}

TEST_P(CatalogueWindowTest, DeletingTakesTheParameterRowsWithTheReport) {
  const qlonglong n = report("COMMESSE APERTE", kExampleRows);
  const qlonglong kept = report("FATTURE", {{"F", "Titolo+'F'"}});
  open();
  ASSERT_NE(w, nullptr);
  select("COMMESSE APERTE");
  // A queued answer serves one question only: the first "Cancella" is refused and the second goes
  // through, so the same question appears twice in the boxes checked below.
  ui::Dialogs::queueAnswer(ui::vbNo);
  tool("Cancella");
  EXPECT_EQ(column("SELECT COUNT(*) FROM tbStamp"), QStringList{"2"});
  tool("Cancella");
  EXPECT_TRUE(column("SELECT NOME FROM tbStamp WHERE NUMERO = ?", {n}).isEmpty());
  EXPECT_EQ(column("SELECT COUNT(*) FROM tbStampp WHERE NUMERO = ?", {n}), QStringList{"0"});
  EXPECT_EQ(rowsOf(kept).size(), 1);
  EXPECT_EQ(w->DatSttp->recordset()->RecordCount(), 1);
  EXPECT_EQ(testsupport::boxTexts(), (QStringList{core::DizionMsg(3), core::DizionMsg(3)}));
  // Deleting locks the report and its parameter rows first; none of those locks may remain.
  EXPECT_TRUE(core::heldLocks(imp).isEmpty());
}

TEST_P(CatalogueWindowTest, AReportHeldByAnotherWorkstationIsNeitherOpenedNorDeleted) {
  const qlonglong n = report("COMMESSE APERTE", kExampleRows);
  holdElsewhere("SELECT * FROM tbStamp WHERE NUMERO = " + QString::number(n), "NOME");
  open();
  ASSERT_NE(w, nullptr);
  tab(1);
  // The refused lock sends the window back to the list, with one box naming the holder.
  EXPECT_EQ(w->SSTab1->Tab(), 0);
  EXPECT_EQ(w->lockFlag(), 0);
  ASSERT_EQ(ui::Dialogs::shown().size(), 1u);
  EXPECT_TRUE(ui::Dialogs::shown()[0].text.contains("ANNA"))
      << ui::Dialogs::shown()[0].text.toStdString();
  EXPECT_TRUE(ui::Dialogs::shown()[0].text.contains("WS-B"));
  EXPECT_TRUE(w->ActiveBarPrc->tool(core::kBand, "Cancella")->enabled());

  ui::Dialogs::clearShown();
  tool("Cancella");
  // Two boxes here: the deletion is confirmed first, and only then does the lock attempt fail and
  // name the holder.
  ASSERT_EQ(ui::Dialogs::shown().size(), 2u) << testsupport::boxTexts().join("|").toStdString();
  EXPECT_TRUE(ui::Dialogs::shown()[1].text.contains("ANNA"));
  EXPECT_TRUE(ui::Dialogs::shown()[1].text.contains("WS-B"));
  EXPECT_EQ(column("SELECT COUNT(*) FROM tbStamp"), QStringList{"1"});
  EXPECT_EQ(rowsOf(n).size(), kExampleRows.size());

  // Given up there, the report opens here.
  releaseElsewhere();
  other->Close();
  ui::Dialogs::clearShown();
  tab(1);
  EXPECT_EQ(w->SSTab1->Tab(), 1);
  EXPECT_EQ(w->lockFlag(), -1);
  EXPECT_EQ(w->DatSttpp->recordset()->RecordCount(), long(kExampleRows.size()));
  tab(0);
  EXPECT_TRUE(ui::Dialogs::shown().empty()) << testsupport::boxTexts().join("|").toStdString();
}

TEST_P(CatalogueWindowTest, AParameterRowHeldElsewhereStopsTheWholeDeletion) {
  const qlonglong n = report("COMMESSE APERTE", kExampleRows);
  // The F row is the third of the five, so the deletion meets the lock in the middle of the rows.
  // The report and all five rows must still be there afterwards.
  holdElsewhere("SELECT * FROM tbStampp WHERE TIPO = 'F'", "VALORE");
  open();
  ASSERT_NE(w, nullptr);
  tool("Cancella");
  ASSERT_EQ(ui::Dialogs::shown().size(), 2u) << testsupport::boxTexts().join("|").toStdString();
  EXPECT_TRUE(ui::Dialogs::shown()[1].text.contains("ANNA"));
  EXPECT_TRUE(ui::Dialogs::shown()[1].text.contains("WS-B"));
  EXPECT_EQ(column("SELECT COUNT(*) FROM tbStamp"), QStringList{"1"});
  EXPECT_EQ(rowsOf(n).size(), kExampleRows.size());
  // Empty although the other workstation still holds its row, so this counts only the locks of
  // this side: those taken before the refusal were given back.
  EXPECT_TRUE(core::heldLocks(imp).isEmpty());
  // The report is not held: the card opens.
  tab(1);
  EXPECT_EQ(w->lockFlag(), -1);
  tab(0);

  releaseElsewhere();
  ui::Dialogs::clearShown();
  tool("Cancella");
  EXPECT_EQ(column("SELECT COUNT(*) FROM tbStamp"), QStringList{"0"});
  EXPECT_TRUE(rowsOf(n).isEmpty());
  EXPECT_EQ(testsupport::boxTexts(), QStringList{core::DizionMsg(3)});
}

TEST_P(CatalogueWindowTest, TheCardsParameterGridAndTools) {
  auto articles = inst->open(core::session().PathDitta + "ARTICOLI.mdf");
  articles->Execute(
      "INSERT INTO tbArticoli (NUMERO, CODICE, DESCRIZION) VALUES (8, 'VITE', 'Vite M6')");
  const qlonglong n = report("ARTICOLI", {{"S", "{tbArt.CODICE} = 'X'"}, {"F", "Codice"}});
  open();
  ASSERT_NE(w, nullptr);
  tab(1);
  ASSERT_EQ(w->lockFlag(), -1);

  // A date that is none is refused; an empty one is taken.
  testsupport::focusAndType(w->MaskEdBox2, "321324");
  testsupport::leave(w->MaskEdBox2);
  EXPECT_EQ(testsupport::boxTexts(), QStringList{core::DizionMsg(222)});
  w->MaskEdBox2->setText(QString());
  testsupport::leave(w->MaskEdBox2);
  EXPECT_EQ(testsupport::boxTexts(), QStringList{core::DizionMsg(222)});
  ui::Dialogs::clearShown();

  // The template file dialog cancelled: no template.
  office::setFileDialogChooser(
      [](const QString&, const QString&, const QString&, const QString&) -> std::optional<QString> {
        return std::nullopt;
      });
  cardTool("File Report");
  // Cancelling does not keep the old path: the report was created with a template file, and both
  // this field and the stored FILERPT, checked at the end, become empty.
  EXPECT_EQ(w->Text1->text(), "");

  // An article code after the "=" of a condition, or into the value of a row without one.
  db::RecordsetPtr rs = w->DatSttpp->recordset();
  rs->MoveFirst();
  auto pick = [](pickers::frmSeekXXX& p) {
    // Goes to the one article inserted above; F2 in the search box then takes it and closes the
    // picker.
    p.DatXXX->recordset()->setAbsolutePosition(1);
    QTest::keyClick(p.MaskEdBox1, Qt::Key_F2);
  };
  // Has to be set before the click, because cardTool() does not return until the modal picker has
  // closed.
  testsupport::whenModalShown<pickers::frmSeekXXX>(pick);
  cardTool("Articoli");
  rs->MoveLast();
  testsupport::whenModalShown<pickers::frmSeekXXX>(pick);
  cardTool("Articoli");
  // In the S row everything after the "=" is replaced, quotes included, so "= 'X'" becomes "=
  // VITE". The F row has no "=", so its VALORE stays Codice and the code goes to VALORE1.
  EXPECT_EQ(rowsOf(n), (QStringList{"S|{tbArt.CODICE} = VITE|||0||", "F|Codice|||0|VITE|"}));

  // A new table row: editable at once; a lower-case database in capitals, "Tabella" cut to ten
  // characters; the cell buttons switch the year and the kind of the value.
  cardTool("D");
  EXPECT_TRUE(w->ActiveBar21->tool(core::kBand, "Modify")->checked());
  EXPECT_FALSE(w->ActiveBar21->tool(core::kBand, "Articoli")->enabled());
  typeCell(1, "commesse");
  typeCell(3, QString(40, QLatin1Char('t')));
  w->GridSttpp->buttonClick(print::frmSttp::kYearColumn);
  w->GridSttpp->buttonClick(6);
  testsupport::settle();
  // The new row is the third, hence index 2. "commesse" became capitals, the 40 letters were cut
  // to ten, the year button turned ANNO from 0 to 1, and the button of column 6 put N into TIPO1.
  EXPECT_EQ(rowsOf(n).value(2), "D|COMMESSE||tttttttttt|1||N");

  // The only rows deleted one by one: "Modify" goes up with the last.
  for (int i = 0; i < 3; ++i) {
    // Each deletion changes the cursor's place, so the last row is sought anew every time. Each
    // one also asks its own question, which gives the three boxes expected below.
    w->DatSttpp->recordset()->MoveLast();
    cardTool("Cancella");
  }
  EXPECT_TRUE(rowsOf(n).isEmpty());
  EXPECT_FALSE(w->ActiveBar21->tool(core::kBand, "Modify")->checked());
  tab(0);
  EXPECT_EQ(column("SELECT FILERPT FROM tbStamp WHERE NUMERO = ?", {n}), QStringList{""});
  QStringList expected{core::DizionMsg(3), core::DizionMsg(3), core::DizionMsg(3)};
  EXPECT_EQ(testsupport::boxTexts(), expected);
}

TEST_P(CatalogueWindowTest, AReportForTheDocumentsOnlyDoesNotRunHere) {
  // The last argument sets NOSTMPPRS to 1; "Stampa" then answers with a box and opens no viewer.
  report("DA DOCUMENTI", kExampleRows, QStringLiteral("C:\\Stampe\\Mio.rpt"), 1);
  open();
  ASSERT_NE(w, nullptr);
  tool("Stampa");
  EXPECT_EQ(testsupport::boxTexts(), QStringList{core::DizionMsg(87)});
  EXPECT_TRUE(printtest::openViewers().isEmpty());
}

// Job orders of 2024 with their fulfilment mark.
const char* const kJobOrdersTemplate = R"(<report>
  <tables>
    <table name="tbCom" database="COMMESSE"><column name="NUMERO"/><column name="DESCRIZIONE"/><column name="EVASO"/></table>
  </tables>
  <formulas><formula name="Titolo"/></formulas>
  <parameters><parameter name="Anno" type="number"/></parameters>
  <sorts><sort field="tbCom.NUMERO"/></sorts>
  <areas>
    <area kind="reportheader" height="300"><field formula="Titolo" x="0" y="0" width="3000" height="240"/><field parameter="Anno" x="3000" y="0" width="1000" height="240"/></area>
    <area kind="details" height="240"><field source="tbCom.NUMERO" x="0" y="0" width="800" height="240"/><field source="tbCom.DESCRIZIONE" x="1000" y="0" width="3000" height="240"/></area>
  </areas>
</report>)";

TEST_P(CatalogueWindowTest, AReportRunsIntoTheViewerOverTheOpenJobOrders) {
  namespace schema = db::schema;
  auto jobs = inst->open(core::session().PathDitta + "COMMESSE.mdf");
  // The parameter rows name the table tbCom with ANNO 1, so the run adds the session's year suffix
  // 24 and reads tbCom24.
  schema::ensureTable(*jobs, QStringLiteral("tbCom24"));
  for (const auto& [number, text, done] : QList<std::tuple<int, const char*, const char*>>{
           {1, "Impianto Rossi", "N"}, {2, "Manutenzione Verdi", "S"}, {3, "Quadro Bianchi", "N"}})
    jobs->Execute(
        "INSERT INTO tbCom24 (NUMERO_DOC, NUMERO, DESCRIZIONE, EVASO) VALUES (?, ?, ?, ?)",
        {number, number, QString::fromUtf8(text), QString::fromLatin1(done)});
  // The template in the shared folder, named without its drive.
  const QString folder = core::session().PathCondivisa + "Report";
  ASSERT_TRUE(QDir().mkpath(platform::fs::nativePath(folder)));
  QFile f(platform::fs::nativePath(folder + "\\Commesse.rpt"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(kJobOrdersTemplate);
  f.close();
  // The stored path is relative and is found under PathCondivisa, where the template was just
  // written.
  report("COMMESSE APERTE", kExampleRows, QStringLiteral("Report\\Commesse.rpt"));
  core::session().AnnoSuff = QStringLiteral("24");

  open();
  ASSERT_NE(w, nullptr);
  tool("Stampa");
  EXPECT_TRUE(ui::Dialogs::shown().empty()) << testsupport::boxTexts().join("|").toStdString();
  const QList<print::frmSttpV*> viewers = printtest::openViewers();
  ASSERT_EQ(viewers.size(), 1);
  const platform::report::Document& doc = viewers[0]->CARViewer1->document();
  ASSERT_EQ(doc.pageCount(), 1);
  QStringList texts;
  for (const platform::report::PageItem& item : doc.pages[0])
    if (item.kind == platform::report::PageItem::Text) texts << item.text.trimmed();
  // The F row sets the title to Lavori, and "Anno+20" with the year suffix 24 gives 2024. The S
  // row asks for EVASO equal to N, so job orders 1 and 3 are listed and number 2, marked S, is
  // left out. The example rows also name tbComm, which this template does not have, and the run
  // still succeeds.
  EXPECT_EQ(texts, (QStringList{"Lavori", "2024", "1", "Impianto Rossi", "3", "Quadro Bianchi"}));
  EXPECT_TRUE(w->ActiveBarPrc->tool(core::kBand, "Stampa")->enabled());

  // A condition on a field the template does not read stops the run before the viewer.
  printtest::closeViewers();
  // TOTXXX is not among the columns the template declares for tbCom, so the run ends with one box.
  imp->Execute("UPDATE tbStampp SET VALORE = '{tbCom.TOTXXX} > 0' WHERE TIPO = 'S'");
  tool("Stampa");
  EXPECT_EQ(ui::Dialogs::shown().size(), 1u) << testsupport::boxTexts().join("|").toStdString();
  EXPECT_TRUE(printtest::openViewers().isEmpty());
  EXPECT_EQ(column("SELECT COUNT(*) FROM tbStamp"), QStringList{"1"});
}

INSTANTIATE_TEST_SUITE_P(Sqlite, CatalogueWindowTest, ::testing::Values(db::Backend::SQLite),
                         testsupport::backendName);
INSTANTIATE_TEST_SUITE_P(Pg, CatalogueWindowTest, ::testing::Values(db::Backend::PostgreSQL),
                         testsupport::backendName);

}  // namespace
