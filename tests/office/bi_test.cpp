// The BI window on a fixture catalogue (tbBI of DITTE) and fixture workbooks under the
// offscreen platform: the opener's single instance and area right, the filters of a row, the
// catalogue's searches and edits on both backends, the checks and the run of ElabProces, the
// clearing of the data ranges, the common steps of an analysis over a fixture query, the guides,
// the manuals and the log printed to a PDF.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "contracts/frmCContratti.h"
#include "core/devices/process.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/windows/designedwindow.h"
#include "core/windows/formaperti.h"
#include "core/windows/openers.h"
#include "office/analyses.h"
#include "office/frmStatBI.h"
#include "office/manuals.h"
#include "pickers/neighbours.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/fs/fs.h"
#include "platform/office/xlsx.h"
#include "platform/print/printer.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "tests/office/office_fixture.h"
#include "tests/support/waits.h"
#include "tests/support/widgets.h"
#include "tests/support/xlsx_fixture.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using platform::office::XlsxWorkbook;
using testsupport::settle;

// One catalogue row: the columns a test sets, the others as declared.
struct BiRow {
  // The defaults make a row that can run: a workbook path, a row limit above zero, a sheet name
  // and a range. A test names only the columns it is about, and
  // RunChecksStopBeforeTheWorkbookIsTouched takes one of the others away at a time.
  int sw = 4;
  // Left empty, it makes addRow give the row the next number of its own counter.
  QString ord;
  int rifbi = 0;
  QString bi;
  // The path starts with a backslash and is relative to PathCondivisa, which already ends in one:
  // "\BI\manca.xlsx" is reported as PathCondivisa followed by "BI\manca.xlsx".
  QString pathh = QStringLiteral("\\BI\\analisi.xlsx");
  int maxrec = 5000;
  QString sheet1 = QStringLiteral("Dati");
  // A column letter without a row takes MAXREC as its row, so with the defaults the data range
  // goes from A2 to E5000.
  QString yy1 = QStringLiteral("E");
  // Six digits, day, month and year: "010126" is shown in the window as 01-01-26. A test passes an
  // empty QVariant to store NULL.
  QVariant date = QStringLiteral("010126");
  QString extra;  // "PAR_DATA = 1, PAR_TR = -1": further columns
};

// The catalogue is emptied before each test, so the rows a window shows are those its test added.
// The window is reached through its key "Milledieci" in the registry of open windows, and the
// tests drive it through its own public controls.
class BiTest : public officetest::OfficeTest {
 protected:
  // The base set-up comes first: inst and the session's paths, which the lines below use, belong
  // to it. The tables are declared and the windows registered before DITTE is opened.
  void SetUp() override {
    OfficeTest::SetUp();
    // The fixture analysis reads the core tests' customers with their city.
    coretest::declareTestTables();
    pickers::registerNeighbourTables();
    office::registerBiWindow();
    office::registerManuals();
    // Ten slots with the years in use first and the rest empty. The run's checks set the year
    // combos to 2026 and 2024, both of which are in this list.
    core::session().Esercizi = QStringList{"2026", "2025", "2024", "", "", "", "", "", "", ""};
    ditte = inst->open(core::session().PathAltro + "DITTE.mdf");
    ditte->Execute("DELETE FROM tbBI");
    // QFile does not create missing folders, so the folder must be there before a test writes a
    // workbook into it.
    QDir().mkpath(platform::fs::nativePath(core::session().PathCondivisa + "BI"));
    workbook = platform::fs::nativePath(core::session().PathCondivisa + "BI\\analisi.xlsx");
  }
  // The window is closed and its pending events handled while the database connection still
  // exists. The connection is then released before the base class takes its own part down.
  void TearDown() override {
    if (QWidget* w = core::formAperti().find("Milledieci")) w->close();
    settle();
    // An empty function under these numbers takes away what a test registered, such as
    // customersAnalysis under 77. The registration is not part of the fixture object, so it would
    // otherwise still be there for the next test.
    office::registerBiAnalysis({0, 1, 2, 15, 77}, {});
    ditte.reset();
    OfficeTest::TearDown();
  }

  // Inserts with bound values, then applies the further columns with an UPDATE that finds the row
  // by its title. Rows sharing a title would all receive the extra columns, so a test that uses
  // `extra` needs a title of its own.
  void addRow(const BiRow& r) {
    // The counter is static and goes on from one test to the next instead of starting again at 1.
    // A test that depends on the order of the rows gives `ord` itself, as SectionsAndTitleSearch
    // does.
    static int sqz = 0;
    ditte->Execute(
        "INSERT INTO tbBI (SW, ORD, RIFBI, BI, PATHH, MAXREC, SCHEDADATI1, XX1, YY1, DATA) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, 'A2', ?, ?)",
        {r.sw, r.ord.isEmpty() ? QString::number(++sqz) : r.ord, r.rifbi, r.bi, r.pathh, r.maxrec,
         r.sheet1, r.yy1, r.date});
    // The assignments are joined into the statement because column names cannot be bound as
    // values; only the title is.
    if (!r.extra.isEmpty()) ditte->Execute("UPDATE tbBI SET " + r.extra + " WHERE BI = ?", {r.bi});
  }

  // Opens the window as the main window's tool does; the open window or null.
  office::frmStatBI* open(const QString& filter = QString()) {
    // The opener returns a number and not the window, -1 when it creates nothing, so the window is
    // looked up by its key afterwards. The cast gives null when no window is registered there.
    office::Business_Intelligence(nullptr, "@/ZUMEL QZ", QString(), QString(), filter, QString());
    settle();
    return qobject_cast<office::frmStatBI*>(core::formAperti().find("Milledieci"));
  }
  // Reads the visible rows of the window's own recordset, so the result shows the section, search
  // and order in force and not the contents of the table. Titles are trimmed so that padding does
  // not count in the comparison.
  static QStringList titles(office::frmStatBI& w) {
    QStringList out;
    auto rs = w.catalogue();
    for (int i = 0; i < rs->visibleRowCount(); ++i)
      out << rs->valueAt(i, rs->fields().indexOf("BI")).toString().trimmed();
    return out;
  }
  // The questions of a run are answered from the queue of Dialogs, so a test queues its answers
  // before calling this. Settling afterwards lets the events the run leaves behind be handled
  // before the test looks at the window.
  static void run(office::frmStatBI& w) {
    testsupport::click(w.tool("Run"));
    settle();
  }
  // The log's lines end in CR and LF: the CR is removed first, so that a line can be compared
  // whole with contains() and count().
  QStringList logLines(office::frmStatBI& w) const {
    return w.Text1->toPlainText().remove('\r').split('\n');
  }

  // Tests also change the catalogue through this connection while the window is open. The window
  // does not learn of it by itself, so such a change is followed by DatBI->Refresh().
  db::Connection::Ptr ditte;
  QString workbook;
};

// ---- The opener ---------------------------------------------------------------------------

TEST_P(BiTest, OneWindowAtATimeAndTheRightIsChecked) {
  addRow({.bi = "ORDINI"});
  office::frmStatBI* w = open();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(ui::Tag(w), QStringLiteral("@/ZUMEL QZ"));
  // A second call creates nothing.
  EXPECT_EQ(office::Business_Intelligence(nullptr, "@/ZUMEL QZ", {}, {}, "SW = 4", {}), -1);
  // The registry holds one window per key and could not show a duplicate, so the visible top-level
  // widgets are counted by object name instead.
  int windows = 0;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->objectName() == "frmStatBI" && top->isVisible()) ++windows;
  EXPECT_EQ(windows, 1);
  w->close();
  // The key leaves the registry as part of closing; the pending events are handled before that is
  // checked.
  settle();
  EXPECT_FALSE(core::formAperti().contains("Milledieci"));

  // A user without the right of area 1 gets message 140 and no window.
  ditte->Execute("DELETE FROM tbUtenti");
  // C1 is the column of area 1, and 0 is no right. The table is emptied first, so MARIO is the
  // only user the opener can find.
  ditte->Execute("INSERT INTO tbUtenti (SW, NOMINATIVO, C1) VALUES (4, 'MARIO', 0)");
  core::session().NomeUtente = "MARIO";
  // Boxes accumulate from call to call; without this the count of one below could include earlier
  // ones.
  platform::ui::Dialogs::clearShown();
  EXPECT_EQ(office::Business_Intelligence(nullptr, "@/ZUMEL QZ", {}, {}, "SW = 4", {}), -1);
  EXPECT_FALSE(core::formAperti().contains("Milledieci"));
  // An ASSERT and not an EXPECT, because front() on an empty list is undefined.
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes().front().text, core::DizionMsg(140));
  core::session().NomeUtente = "ADMIN";
}

// ---- The filters of a row -----------------------------------------------------------------

TEST_P(BiTest, AnEmptyCatalogueLeavesEveryFilterOff) {
  office::frmStatBI* w = open();
  ASSERT_NE(w, nullptr);
  // With no current row the analysis number is 0, the same number a row without an analysis
  // carries.
  EXPECT_EQ(w->analysisNumber(), 0);
  EXPECT_FALSE(w->Command1->isEnabled());
  // One list for all the filter controls, whatever their class, since isEnabled() belongs to
  // QWidget. The object name in the failure message tells which one was left on.
  QWidget* const filters[] = {w->Combo3,     w->Combo4, w->Combo1, w->Combo2,   w->MaskEdBox2,
                              w->MaskEdBox4, w->Opt1,   w->Opt2,   w->DBCombo5, w->DBCombo6,
                              w->Combo5,     w->Cmd31,  w->Combo6, w->Combo7,   w->Combo8,
                              w->Check1,     w->Check2, w->Check3};
  for (QWidget* f : filters) EXPECT_FALSE(f->isEnabled()) << f->objectName().toStdString();
}

// RIFBI gives the analysis number and the PAR_ columns say which filters apply. Controls of both
// kinds are looked at: PAR_FV = 1 leaves Check1 enabled and Check2 disabled, and a filter that
// does not apply also has no choice, as Combo8 with index -1.
TEST_P(BiTest, ARowSetsUpItsFilters) {
  addRow({.rifbi = 4,
          .bi = "FATTURE",
          .extra = "PAR_DATA = 1, PAR_TR = -1, PAR_ANNO = 2, PAR_FV = 1"});
  office::frmStatBI* w = open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->analysisNumber(), 4);
  EXPECT_TRUE(w->Command1->isEnabled());
  // The first date is the row's own DATA, 010126, and the second is the working date, the same
  // 150326 that EditingTheRemarkStoresTheWorkingDate finds stored.
  EXPECT_EQ(w->MaskEdBox2->Text(), QStringLiteral("01-01-26"));
  EXPECT_EQ(w->MaskEdBox4->Text(), QStringLiteral("15-03-26"));
  EXPECT_TRUE(w->MaskEdBox2->isEnabled());
  EXPECT_TRUE(w->Combo3->isEnabled());
  EXPECT_TRUE(w->Combo4->isEnabled());
  EXPECT_TRUE(w->Check1->isEnabled());
  EXPECT_FALSE(w->Check2->isEnabled());
  EXPECT_FALSE(w->Combo8->isEnabled());
  EXPECT_EQ(w->Combo8->currentIndex(), -1);
  // The month combos count from zero, so 0 and 11 are January and December: the period starts out
  // as the whole year.
  EXPECT_EQ(w->Combo1->currentIndex(), 0);
  EXPECT_EQ(w->Combo2->currentIndex(), 11);
}

// ---- The catalogue's lists and edits ------------------------------------------------------

TEST_P(BiTest, SectionsAndTitleSearch) {
  // The four rows have their titles out of alphabetical order, so that the order by ORD and the
  // order by title give different lists and the test can tell which one is in force.
  addRow({.sw = 1, .ord = "1", .bi = "FATTURE RIGHE"});
  addRow({.sw = 2, .ord = "2", .bi = "ORDINI"});
  addRow({.sw = 4, .ord = "3", .bi = "FATTURATO CLIENTI"});
  addRow({.sw = 4, .ord = "4", .bi = "FAT ANNO"});
  office::frmStatBI* w = open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(titles(*w), (QStringList{"FATTURE RIGHE", "ORDINI", "FATTURATO CLIENTI", "FAT ANNO"}));
  ui::Tool* sw = w->tool("Sw");
  // The second entry of the section list keeps the rows with SW 1 and 2 and leaves out the two
  // with SW 4. Index -1 further down takes the choice away again.
  sw->setListIndex(1);
  w->ActiveBar21_ComboSelChange();
  EXPECT_EQ(titles(*w), (QStringList{"FATTURE RIGHE", "ORDINI"}));
  sw->setListIndex(-1);
  // With RicTab off the search follows the typed keys alone; the test presses nothing after them.
  core::session().RicTab = false;
  w->MaskEdBox12->setFocus();
  // "FAT" leaves out ORDINI and sorts the other three by title. They come from sections 1 and 4,
  // so the earlier section choice no longer limits the search. Emptying the box brings back all
  // four rows in the order of ORD.
  QTest::keyClicks(w->MaskEdBox12, "FAT");
  settle();
  EXPECT_EQ(titles(*w), (QStringList{"FAT ANNO", "FATTURATO CLIENTI", "FATTURE RIGHE"}));
  w->MaskEdBox12->selectAll();
  QTest::keyClick(w->MaskEdBox12, Qt::Key_Delete);
  settle();
  EXPECT_EQ(titles(*w), (QStringList{"FATTURE RIGHE", "ORDINI", "FATTURATO CLIENTI", "FAT ANNO"}));
}

TEST_P(BiTest, EditingTheRemarkStoresTheWorkingDate) {
  // The row starts with a NULL date, so a date found afterwards can only have been written by the
  // edit of the remark.
  addRow({.bi = "SENZA DATA", .date = QVariant()});
  office::frmStatBI* w = open();
  ASSERT_NE(w, nullptr);
  testsupport::typeIntoCell(w->GridBI, 0, 2, "Nota di prova");
  settle();
  // A second connection reads what was really stored, not the row as the window or its data
  // control holds it.
  auto second = inst->open(core::session().PathAltro + "DITTE.mdf");
  QSqlQuery q = second->exec("SELECT NOTE, DATA FROM tbBI");
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString().trimmed(), QStringLiteral("Nota di prova"));
  EXPECT_EQ(q.value(1).toString().trimmed(), QStringLiteral("150326"));
}

TEST_P(BiTest, TheQueryTextMustBeOneJoinClause) {
  struct Case {
    QString text;
    bool accepted;
  };
  // An empty text is accepted because it means no clause. A SELECT inside brackets belongs to the
  // joined table and passes, while a second JOIN, a UNION, a semicolon or a comment mark is
  // refused. A doubled quote stays inside its string, so 'it''s' is complete and 'open is not.
  for (const Case& c :
       {Case{"", true}, Case{"INNER JOIN tbZone ON tbZone.CODICE = tbClienti.ZONA", true},
        Case{"LEFT OUTER JOIN (SELECT CODICE FROM tbZone) Z ON Z.CODICE = 1", true},
        Case{"WHERE 1 = 1", false}, Case{"INNER JOIN tbZone ON 1 = 1; DELETE FROM tbBI", false},
        Case{"INNER JOIN tbZone ON 1 = 1 -- comment", false},
        Case{"INNER JOIN a ON 1 = 1 INNER JOIN b ON 1 = 1", false},
        Case{"INNER JOIN a ON 1 = 1 UNION SELECT * FROM tbUtenti", false},
        Case{"INNER JOIN a ON a.X = 'it''s'", true}, Case{"INNER JOIN a ON a.X = 'open", false}})
    EXPECT_EQ(office::isSingleJoinClause(c.text), c.accepted) << c.text.toStdString();

  addRow({.rifbi = 15, .bi = "QUERY", .extra = "PAR_SQL = 1"});
  office::frmStatBI* w = open();
  ASSERT_NE(w, nullptr);
  w->Check3->setChecked(true);
  // setChecked() does not emit clicked(), so the handler is called by hand after the box is
  // changed.
  w->Check3_Click();
  EXPECT_TRUE(w->Text2->isVisible());
  // While the query text is open for editing the run is off; the box is cleared again further down
  // before the run is started.
  EXPECT_FALSE(w->tool("Run")->enabled());
  EXPECT_EQ(w->Text2->toolTip(), core::DizionMsg(489));
  w->Text2->setPlainText("INNER JOIN a ON 1 = 1; DROP TABLE tbBI");
  // savePar_SQL1 returns false for a refused text and true once the text is stored. The SELECT
  // after both calls finds the second text only.
  EXPECT_FALSE(w->savePar_SQL1());
  w->Text2->setPlainText("INNER JOIN tbZone ON tbZone.CODICE = 1");
  EXPECT_TRUE(w->savePar_SQL1());
  QSqlQuery q = ditte->exec("SELECT PAR_SQL1 FROM tbBI");
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), QStringLiteral("INNER JOIN tbZone ON tbZone.CODICE = 1"));
  // A text stored otherwise is refused when the run would use it.
  ditte->Execute("UPDATE tbBI SET PAR_SQL1 = 'INNER JOIN a ON 1 = 1; DELETE FROM tbBI'");
  // The text was changed behind the window, so its data control has to read the row again before
  // the run can meet it.
  w->DatBI->Refresh();
  settle();
  w->Check3->setChecked(false);
  w->Check3_Click();
  // The workbook is made so that a missing file cannot be what stops the run.
  ASSERT_TRUE(testsupport::writeXlsxTemplate(workbook));
  platform::ui::Dialogs::clearShown();
  run(*w);
  // One box and no queued answers: the refusal comes before the run asks its questions.
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes().front().text, core::DizionMsg(office::kMsgNotJoinClause));
}

// ---- The run's checks ---------------------------------------------------------------------

struct CheckCase {
  // Shown by SCOPED_TRACE, so a failure inside the loop names its case.
  const char* name;
  QString update;  // columns of the row set before the run
  // Called after the filters have their valid values, so it changes only what the case is about.
  // It is empty where the row or the answers alone decide the result.
  std::function<void(office::frmStatBI&)> setUp;
  QList<int> answers;  // the answers to the questions asked
  QString expected;    // the last box's text; "{path}" stands for the workbook's designed path
};

// Every case starts from a row and filters that would pass, changes one thing and runs. The last
// box must be the expected one and the workbook must still have the bytes it had at the start.
TEST_P(BiTest, RunChecksStopBeforeTheWorkbookIsTouched) {
  addRow({.rifbi = 1, .bi = "RIGHE"});
  ASSERT_TRUE(testsupport::writeXlsxTemplate(workbook));
  QFile original(workbook);
  ASSERT_TRUE(original.open(QIODevice::ReadOnly));
  // The whole content is kept, since comparing bytes also shows a workbook that was saved again
  // with the same cells.
  const QByteArray before = original.readAll();
  original.close();
  // A database file beside the shared folder that a path with ".." would reach.
  const QString other = platform::fs::nativePath(core::session().PathAltro + "ALTRO.xlsx");
  // The file beyond the shared folder is a real copy of a valid workbook, so its refusal as not
  // found comes from where it lies and not from its being absent or unreadable.
  QFile::copy(workbook, other);
  const QString shared = core::session().PathCondivisa;
  office::frmStatBI* w = open();
  ASSERT_NE(w, nullptr);
  const QString msg223 = core::DizionMsg(223);
  // The start of the not-found message; each case adds the designed path and the closing bracket.
  // The path is shown as joined, so "\..\ALTRO\ALTRO.xlsx" appears with its dots still in it.
  const QString missing = core::DizionMsg(32) + "\r\n\r\n (";
  // The first cases fail on a filter, the next on the row's limit or path. The last two pass every
  // check and stop at a question instead: No to the first gives 1546, Yes and then No gives 531.
  const CheckCase cases[] = {
      {"MonthsInverted",
       "",
       [](office::frmStatBI& f) {
         // Indexes 5 and 2 are June and March, a period that ends before it starts.
         f.Combo1->setCurrentIndex(5);
         f.Combo2->setCurrentIndex(2);
       },
       {},
       msg223},
      {"YearsInverted",
       "",
       [](office::frmStatBI& f) {
         f.Combo3->setCurrentText("2026");
         f.Combo4->setCurrentText("2024");
       },
       {},
       msg223},
      {"NoInvoiceKind",
       "",
       [](office::frmStatBI& f) {
         f.Check1->setChecked(false);
         f.Check2->setChecked(false);
       },
       {},
       msg223},
      {"DatesOfTwoYears",
       "RIFBI = 4",
       [](office::frmStatBI& f) {
         // These dates are in the right order but in 2025 and 2026, and the answer is 223. The
         // next case has two dates of one year in the wrong order, and that is 268. Both need
         // RIFBI = 4, the analysis filtered by dates.
         f.MaskEdBox2->setText("01-01-25");
         f.MaskEdBox4->setText("31-12-26");
       },
       {},
       msg223},
      {"DatesInverted",
       "RIFBI = 4",
       [](office::frmStatBI& f) {
         f.MaskEdBox2->setText("10-05-26");
         f.MaskEdBox4->setText("01-05-26");
       },
       {},
       core::DizionMsg(268)},
      {"NoRowLimit", "MAXREC = 0", {}, {}, core::DizionMsg(417)},
      {"LaterCheckWins",
       "MAXREC = 0",
       [](office::frmStatBI& f) {
         // Two reasons to stop at once: without an invoice kind the answer alone would be 223, and
         // without a row limit 417. The last box shown is the one for the row limit.
         f.Check1->setChecked(false);
         f.Check2->setChecked(false);
       },
       {},
       core::DizionMsg(417)},
      {"MissingWorkbook",
       "PATHH = '\\BI\\manca.xlsx'",
       {},
       {},
       missing + shared + "BI\\manca.xlsx)"},
      {"PathOutOfTheSharedFolder",
       "PATHH = '\\..\\..\\ALTRO\\DITTE.mdf'",
       {},
       {},
       missing + shared + "..\\..\\ALTRO\\DITTE.mdf)"},
      {"PathToAnotherWorkbookOutside",
       "PATHH = '\\..\\ALTRO\\ALTRO.xlsx'",
       {},
       {},
       missing + shared + "..\\ALTRO\\ALTRO.xlsx)"},
      {"NoToTheFirstQuestion", "", {}, {ui::vbNo}, core::DizionMsg(1546)},
      {"NoToTheSecondQuestion", "", {}, {ui::vbYes, ui::vbNo}, core::DizionMsg(531)},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Puts back each column that a case may change before the case's own update, so that nothing
    // carries over from the case before it.
    ditte->Execute("UPDATE tbBI SET RIFBI = 1, MAXREC = 5000, PATHH = '\\BI\\analisi.xlsx'");
    if (!c.update.isEmpty()) ditte->Execute("UPDATE tbBI SET " + c.update);
    w->DatBI->Refresh();
    settle();
    w->ElabOpt1234();
    // The same window serves all the cases and keeps the filters the previous one left in it, so
    // valid values are set again before the case changes them.
    w->Combo1->setCurrentIndex(0);
    w->Combo2->setCurrentIndex(11);
    w->Combo3->setCurrentText("2026");
    w->Combo4->setCurrentText("2026");
    w->Check1->setChecked(true);
    w->MaskEdBox2->setText("01-01-26");
    w->MaskEdBox4->setText("15-03-26");
    if (c.setUp) c.setUp(*w);
    platform::ui::Dialogs::clearShown();
    for (int answer : c.answers) platform::ui::Dialogs::queueAnswer(answer);
    run(*w);
    ASSERT_FALSE(boxes().empty());
    EXPECT_EQ(boxes().back().text, c.expected);
    // No answer may be left over: this proves that each question a case expects was really asked.
    // An unused answer would also be taken by the next case's first question.
    EXPECT_EQ(platform::ui::Dialogs::pendingAnswers(), 0);
    // A run that stops early must still give its tool back, or the user could not try again.
    EXPECT_TRUE(w->tool("Run")->enabled());
    QFile after(workbook);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before);
  }
  QFile untouched(other);
  ASSERT_TRUE(untouched.open(QIODevice::ReadOnly));
  EXPECT_EQ(untouched.readAll(), before);
}

TEST_P(BiTest, AnOldWorkbookIsRefusedWithItsPath) {
  // The file really exists under this name, so the answer is about its kind, message 60, and not
  // the message 32 of a missing workbook.
  addRow({.rifbi = 1, .bi = "RIGHE", .pathh = "\\BI\\vecchio.xls"});
  QFile old(platform::fs::nativePath(core::session().PathCondivisa + "BI\\vecchio.xls"));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  // The length 8 is given explicitly because the bytes are data and not text. With the 504 zero
  // bytes the file is 512 bytes long.
  old.write(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0'));
  old.close();
  office::frmStatBI* w = open();
  ASSERT_NE(w, nullptr);
  platform::ui::Dialogs::clearShown();
  run(*w);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes().front().text,
            core::DizionMsg(60) + "\r\n\r\n[" + core::session().PathCondivisa + "BI\\vecchio.xls]");
}

// ---- Runs ---------------------------------------------------------------------------------

// A fixture analysis: the common steps over 25 rows of a query of the customers database.
bool customersAnalysis(office::frmStatBI& w, XlsxWorkbook* book,
                       platform::office::XlsxSheet*& sheet, bool simulation, double& rows) {
  // The procedure name appears in the log as "Starting process ElabOpt77()". The caller owns the
  // workbook, while the sheet and the row count go back through the references.
  office::BiQuery q;
  q.procedure = "ElabOpt77";
  q.database = "CLIENTI.mdf";
  q.sql = "SELECT CODICE, NOMINATIVO, CITTA FROM tbClienti ORDER BY CODICE";
  // The condition 1 = 0 is never true, so the probe returns no rows and cannot add to the count.
  q.probe = "SELECT CODICE FROM tbClienti WHERE 1 = 0";
  return office::runAnalysisSteps(w, q, book, sheet, simulation, rows);
}

// Runs one analysis twice on the same workbook, first for real and then in simulation. The fixture
// analysis is registered under 77 and the row's RIFBI of 77 leads the run to it.
TEST_P(BiTest, ARunFillsTheWorkbookAndReportsTheRows) {
  QList<std::tuple<int, QString, QString>> customers;
  // Odd customers get a city and even ones an empty text, so customer 25, the last row written,
  // has ROMA in its third column.
  for (int i = 1; i <= 25; ++i)
    customers.append({i, QString("Cliente %1").arg(i), i % 2 ? "ROMA" : ""});
  this->customers(customers);
  office::registerBiAnalysis({77}, customersAnalysis);
  addRow({.rifbi = 77, .bi = "CLIENTI"});
  // The template starts with 40 data rows, more than the 25 the run writes, so that rows left over
  // from a longer run can be seen to go.
  ASSERT_TRUE(testsupport::writeXlsxTemplate(workbook, 40));
  office::frmStatBI* w = open();
  ASSERT_NE(w, nullptr);
  // With this tool on, the text of the query is written into the log, where it is looked for
  // below.
  w->tool("SQL")->setChecked(true);
  platform::ui::Dialogs::clearShown();
  platform::ui::Dialogs::queueAnswer(ui::vbYes);
  platform::ui::Dialogs::queueAnswer(ui::vbYes);
  run(*w);
  // Two questions and the final report. The report gives the row count and the designed path, not
  // the native one.
  ASSERT_EQ(boxes().size(), 3u);
  const QString designed = core::session().PathCondivisa + "BI\\analisi.xlsx";
  EXPECT_EQ(boxes().back().text,
            core::DizionMsg(43) + " (" + core::DizionMsg(158) + ": 25)\r\n\r\n[" + designed + "]");
  const QStringList log = logLines(*w);
  EXPECT_EQ(log.front(), "Verification process ...");
  EXPECT_TRUE(log.contains("Starting process ElabOpt77()"));
  EXPECT_TRUE(log.contains("Deleting Excel® data ..."));
  EXPECT_TRUE(log.contains("SELECT CODICE, NOMINATIVO, CITTA FROM tbClienti ORDER BY CODICE"));
  EXPECT_EQ(log.count(">>>"), 2);
  EXPECT_TRUE(log.contains("Saving data ...(True)"));
  EXPECT_TRUE(log.last().startsWith("Process End ("));

  // The cells are read straight from the sheet's XML in the package. The range starts at A2, so
  // customer n lies in row n + 1: customer 1 in A2 and customer 25 in A26.
  const auto cells =
      testsupport::readSavedCells(testsupport::readZipEntry(workbook, "xl/worksheets/sheet1.xml"));
  EXPECT_EQ(cells.value("A2").value, "1");
  EXPECT_EQ(cells.value("B2"), (testsupport::SavedCell{"inlineStr", {}, "Cliente 1", {}}));
  EXPECT_EQ(cells.value("A26").value, "25");
  EXPECT_EQ(cells.value("C26").value, "ROMA");
  EXPECT_FALSE(cells.contains("A27"));  // the previous run's rows 27 to 41 are cleared
  EXPECT_FALSE(cells.contains("B41"));
  EXPECT_EQ(cells.value("A1").value, "0");    // the header stays
  EXPECT_EQ(cells.value("G30").formula, "");  // outside the cleared range
  EXPECT_TRUE(cells.contains("G30"));
  // The other sheet keeps its formula; its stored result is dropped, to be worked out again.
  const auto chart =
      testsupport::readSavedCells(testsupport::readZipEntry(workbook, "xl/worksheets/sheet2.xml"));
  EXPECT_EQ(chart.value("A1"), (testsupport::SavedCell{{}, {}, {}, "Dati!H1"}));

  // In simulation nothing is cleared or written, no save is logged, the count is reported.
  QFile file(workbook);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The workbook as the first run left it, to be compared with what the simulation leaves.
  const QByteArray saved = file.readAll();
  file.close();
  // The simulation asks the same two questions and counts the same 25 rows, so only the log and
  // the unchanged bytes tell it apart from a real run.
  w->tool("Simulazione")->setChecked(true);
  platform::ui::Dialogs::clearShown();
  platform::ui::Dialogs::queueAnswer(ui::vbYes);
  platform::ui::Dialogs::queueAnswer(ui::vbYes);
  run(*w);
  ASSERT_EQ(boxes().size(), 3u);
  EXPECT_TRUE(boxes().back().text.contains(core::DizionMsg(158) + ": 25)"));
  EXPECT_FALSE(logLines(*w).join("|").contains("Saving data"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), saved);
}

TEST_P(BiTest, ARowWithoutAnAnalysisEndsWithNoRows) {
  // No analysis is registered under 0. The run still passes its checks, asks both questions and
  // ends with the ordinary report, with a count of 0.
  addRow({.rifbi = 0, .bi = "NESSUNA"});
  ASSERT_TRUE(testsupport::writeXlsxTemplate(workbook));
  office::frmStatBI* w = open();
  ASSERT_NE(w, nullptr);
  platform::ui::Dialogs::clearShown();
  platform::ui::Dialogs::queueAnswer(ui::vbYes);
  platform::ui::Dialogs::queueAnswer(ui::vbYes);
  run(*w);
  ASSERT_EQ(boxes().size(), 3u);
  EXPECT_TRUE(
      boxes().back().text.startsWith(core::DizionMsg(43) + " (" + core::DizionMsg(158) + ": 0)"));
}

// Calls AzzeraDati directly on a workbook the test opened itself, so the cells can be examined in
// memory without a run. It covers a row without a sheet name, a good range, and a second range
// whose sheet is absent.
TEST_P(BiTest, ClearingTheDataRanges) {
  addRow({.rifbi = 1, .bi = "RIGHE", .sheet1 = "", .yy1 = "D"});
  ASSERT_TRUE(testsupport::writeXlsxTemplate(workbook, 40));
  office::frmStatBI* w = open();
  ASSERT_NE(w, nullptr);
  XlsxWorkbook book;
  ASSERT_TRUE(book.open(workbook));
  // AzzeraDati sets this pointer through a reference. It starts as null, so the later comparison
  // with "Dati" shows that the call filled it in.
  platform::office::XlsxSheet* sheet = nullptr;
  platform::ui::Dialogs::clearShown();
  EXPECT_FALSE(office::AzzeraDati(*w, &book, sheet));
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes().front().text, core::DizionMsg(10) + " (Sect. AzzeraDati)");

  // A last cell of one column letter gets MAXREC as its row: A2 to D5000.
  ditte->Execute("UPDATE tbBI SET SCHEDADATI1 = 'Dati', MAXREC = 5000");
  w->DatBI->Refresh();
  settle();
  // D5000 is the last cell of the range and D5001 the first one below it. After the call the first
  // must be empty and the second still hold its 2.
  book.sheet("Dati")->setValue(5000, 4, 1);
  book.sheet("Dati")->setValue(5001, 4, 2);
  EXPECT_TRUE(office::AzzeraDati(*w, &book, sheet));
  ASSERT_EQ(sheet, book.sheet("Dati"));
  EXPECT_EQ(sheet->value(5000, 4).kind, platform::office::XlsxValue::Kind::Empty);
  EXPECT_EQ(sheet->value(5001, 4).number, 2);
  EXPECT_EQ(sheet->value(2, 4).kind, platform::office::XlsxValue::Kind::Empty);
  EXPECT_EQ(sheet->value(2, 5).kind, platform::office::XlsxValue::Kind::Empty);
  // G2 lies to the right of column D, so its formula stays.
  EXPECT_EQ(sheet->formula(2, 7), "C2*2");

  // A sheet the workbook does not have: the error box with the step.
  ditte->Execute("UPDATE tbBI SET SCHEDADATI2 = 'Manca', XX2 = 'A1', YY2 = 'B'");
  w->DatBI->Refresh();
  settle();
  platform::ui::Dialogs::clearShown();
  EXPECT_FALSE(office::AzzeraDati(*w, &book, sheet));
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_TRUE(boxes().front().text.contains("Sect. AzzeraDati() - Spreedsheet: Manca"));
}

// ---- The log printed ----------------------------------------------------------------------

TEST_P(BiTest, TheLogPrintsAsItsLines) {
  // The printed page is read back with an outside program; where that is not installed the test is
  // skipped rather than failed.
  if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "no pdftotext";
  addRow({.bi = "RIGHE"});
  office::frmStatBI* w = open();
  ASSERT_NE(w, nullptr);
  const QString pdf = standIns.folder() + "/log.pdf";
  platform::print::currentPrinter().setPdfOutput(pdf);
  // The tab with the log is brought to the front before the print tool is used.
  w->SSTab1->setCurrentIndex(1);
  w->Text1->setPlainText(
      "Verification process ...\r\nStarting process ... (10:00:00)\r\nProcess End");
  platform::ui::Dialogs::queueAnswer(ui::vbYes);
  testsupport::click(w->tool("Stampa"));
  settle();
  // The current printer is shared by the whole program, so its PDF output is taken away again
  // before later tests.
  platform::print::currentPrinter().setPdfOutput(QString());
  QProcess text;
  text.start("pdftotext", {"-layout", pdf, "-"});
  ASSERT_TRUE(text.waitForFinished(testsupport::kChildWaitMs));
  const QString printed = QString::fromUtf8(text.readAllStandardOutput());
  QStringList lines;
  // Blank lines and margins come from the page layout and are dropped. The PDF may hold the "fi"
  // of "Verification" as the single character U+FB01, which is turned back into two letters so
  // that the words compare equal.
  for (const QString& line : printed.split('\n'))
    if (!line.trimmed().isEmpty()) lines << line.trimmed().replace(QChar(0xFB01), "fi");
  EXPECT_EQ(lines, (QStringList{"Verification process ...", "Starting process ... (10:00:00)",
                                "Process End"}));
  EXPECT_TRUE(w->tool("Stampa")->enabled());
}

// ---- Guides and manuals --------------------------------------------------------------------

TEST_P(BiTest, GuidesOpenTheLocalFileElseTheRemotePage) {
  // Works in two steps: with the local file there it is opened, and after its removal the address
  // in the settings is. The country in the session then chooses between the two addresses, US
  // giving the one whose key ends in EN.
  QSettings settings;
  settings.beginGroup("Settings");
  settings.setValue("GuideAddress1", "https://guide.example.org/it/excel.pdf");
  settings.setValue("GuideAddress1EN", "https://guide.example.org/en/excel.pdf");
  const QString local =
      makeFile(core::session().PathCondivisa + "Documenti\\Zumel_Microsoft_Excel.pdf");
  QPushButton button;
  office::ElabBIGT(1, &button);
  EXPECT_EQ(argumentsOf("xdg-open"), QStringList{local});
  // The button that started the guide must be usable again once the call has returned.
  EXPECT_TRUE(button.isEnabled());
  QFile::remove(local);
  core::session().IsoPaese = "US";
  // The widget may be null: the guide opens without a button to govern.
  office::ElabBIGT(1, static_cast<QWidget*>(nullptr));
  EXPECT_EQ(argumentsOf("xdg-open"), QStringList{"https://guide.example.org/en/excel.pdf"});
  core::session().IsoPaese = "IT";
  // QSettings outlives the test, so both addresses are removed again.
  settings.remove("GuideAddress1");
  settings.remove("GuideAddress1EN");
}

// The marker file decides: the first call opens the manual and creates it, and a second call with
// the same marker opens nothing.
TEST_P(BiTest, ManualsOpenOncePerMarker) {
  const QString manual = makeFile(core::session().PathCondivisa + "manuale.pdf");
  const QString marker = core::session().PathCondivisa + "manuale.visto";
  office::ElabManuali(core::session().PathCondivisa + "manuale.pdf", 0, marker);
  EXPECT_EQ(argumentsOf("xdg-open"), QStringList{manual});
  EXPECT_TRUE(platform::fs::fileExists(marker));
  office::ElabManuali(core::session().PathCondivisa + "manuale.pdf", 0, marker);
  // Waits for a second call that must not come. The time limit gives a late one the chance to show
  // up, where an immediate check could pass too early.
  EXPECT_FALSE(standIns.waitForCall("xdg-open", 2, 500));
  // A missing file in mode 0: message 137 with the path, and the marker all the same.
  const QString other = core::session().PathCondivisa + "manca.pdf";
  const QString otherMarker = core::session().PathCondivisa + "manca.visto";
  platform::ui::Dialogs::clearShown();
  office::ElabManuali(other, 0, otherMarker);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes().front().text, core::DizionMsg(137) + "\r\n\r\n[" + other + "]");
  EXPECT_TRUE(platform::fs::fileExists(otherMarker));
}

// ---- The main toolbar's tools --------------------------------------------------------------

// A main window "Zero" with the toolbar tools the BI window and the dashboard disable.
struct FakeMain {
  // Each of the three bands gets both tools, so a test can see which ones a window turns off and
  // also which it leaves alone.
  FakeMain() {
    window.setObjectName("PrincCC");
    auto* layout = new QVBoxLayout(&window);
    bar = new ui::ToolBands(&window, layout, "ActiveBarPrc");
    for (const char* band : {"Contratti", "Statistica", "zToolbar1"}) {
      ui::Band* b = bar->addBand(band, ui::BandKind::ToolBar);
      b->addTool("BI");
      b->addTool("Dashboard");
    }
    // Registered under "Zero", the key through which the BI window can find the main window's
    // tools without being given them.
    core::formAperti().Add(&window, "Zero");
  }
  // The window is a member and is destroyed after this body, so the registry lets go of it first
  // and keeps no pointer to a destroyed widget.
  ~FakeMain() { core::formAperti().discard("Zero", &window); }
  ui::Tool* tool(const char* band, const char* name) const { return bar->tool(band, name); }
  QWidget window;
  ui::ToolBands* bar = nullptr;
};

TEST_P(BiTest, TheBiToolsWaitWhileTheWindowIsOpen) {
  addRow({.bi = "ORDINI"});
  // Made before the BI window is opened, since the opening is what turns the tools off.
  FakeMain main;
  // The contract window's "BI" tool: no owner and the section of this edition.
  contracts::frmCContratti contracts;
  ui::ToolBands& contractBar = *contracts.ActiveBarPrc;
  testsupport::click(contractBar.tool(core::kBand, "BI"));
  settle();
  QWidget* w = core::formAperti().find("Milledieci");
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(main.tool("Contratti", "BI")->enabled());
  EXPECT_FALSE(main.tool("zToolbar1", "BI")->enabled());
  // The BI window turns off its tool in "Contratti" and "zToolbar1" but not in "Statistica". The
  // dashboard, in the next test, leaves "Contratti" alone instead.
  EXPECT_TRUE(main.tool("Statistica", "BI")->enabled());
  // Another window's "BI" brings the open one to the front and creates nothing.
  testsupport::click(contractBar.tool(core::kBand, "BI"));
  settle();
  // The same pointer as before, so the second click did not close the window and make a new one.
  EXPECT_EQ(core::formAperti().find("Milledieci"), w);
  w->close();
  settle();
  EXPECT_TRUE(main.tool("Contratti", "BI")->enabled());
  EXPECT_TRUE(main.tool("zToolbar1", "BI")->enabled());

  // A user without the right of area 1 pressing the contract window's "BI".
  ditte->Execute("DELETE FROM tbUtenti");
  ditte->Execute("INSERT INTO tbUtenti (SW, NOMINATIVO, C1) VALUES (4, 'LUCIA', 0)");
  core::session().NomeUtente = "LUCIA";
  platform::ui::Dialogs::clearShown();
  testsupport::click(contractBar.tool(core::kBand, "BI"));
  settle();
  core::session().NomeUtente = "ADMIN";
  EXPECT_FALSE(core::formAperti().contains("Milledieci"));
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(140)});
  // A refused opening must leave the tools on, because no window will be closed later to turn them
  // on again.
  EXPECT_TRUE(main.tool("Contratti", "BI")->enabled());
}

// A dashboard window as its subsystem will bring it: two buttons the flag governs.
TEST_P(BiTest, TheDashboardDisablesItsToolsWhileShown) {
  FakeMain main;
  struct Case {
    int flag;
    bool buttonsOn;
  };
  // The flag -1 leaves the two buttons enabled and 0 disables them. The toolbar's tools go off in
  // both cases while the window is shown.
  for (const Case& c : {Case{-1, true}, Case{0, false}}) {
    auto* dashboard = new QDialog;
    dashboard->setObjectName("frmDashboard");
    // The dialog deletes itself when closed, buttons included, so the test neither deletes it nor
    // touches it after close().
    dashboard->setAttribute(Qt::WA_DeleteOnClose);
    auto* two = new QPushButton(dashboard);
    two->setObjectName("Command2");
    auto* three = new QPushButton(dashboard);
    three->setObjectName("Command3");
    office::Dashboard(dashboard, nullptr, "@/ZUMEL QZ", c.flag, main.bar);
    settle();
    EXPECT_TRUE(dashboard->isVisible());
    EXPECT_EQ(ui::Tag(dashboard), QStringLiteral("@/ZUMEL QZ"));
    EXPECT_EQ(two->isEnabled(), c.buttonsOn);
    EXPECT_EQ(three->isEnabled(), c.buttonsOn);
    EXPECT_FALSE(main.tool("Statistica", "Dashboard")->enabled());
    EXPECT_FALSE(main.tool("zToolbar1", "Dashboard")->enabled());
    EXPECT_TRUE(main.tool("Contratti", "Dashboard")->enabled());
    dashboard->close();
    settle();
    EXPECT_TRUE(main.tool("Statistica", "Dashboard")->enabled());
    EXPECT_TRUE(main.tool("zToolbar1", "Dashboard")->enabled());
  }
}

TEST_P(BiTest, TheSupportRequestNamesTheSenderAndTheVersion) {
  // The sender is read from the caption at offset 74, behind as many filler characters, and its
  // trailing blanks stay in the text. "tail" must not appear in the request.
  const QString caption = QString(74, 'x') + "ROSSI SRL           " + "tail";
  QString edition = caption;
  // Five characters replace five at offset 22, so the caption keeps its length and the sender its
  // place at 74.
  edition.replace(22, 5, "QZ 26");
  const QString body = office::supportRequestBody(edition);
  const QStringList v = core::programVersion().split('.');
  EXPECT_EQ(body, "Sender: ROSSI SRL           \r\n\r\n@/Zumel QZ 26  Patch  (" + v.value(0) + "." +
                      v.value(1) + "." + v.value(2) + ") - Multi-User\r\n" + QString(78, '-') +
                      "\r\nDescription of the problem or other necessity:\r\n");
}

TEST_P(BiTest, TheCustomerButtonAsksThePickerForCode1010) {
  addRow({.bi = "CLIENTI", .extra = "PAR_CF = 1"});
  QVariantList asked;
  core::registerOpener("SeekCF", [&asked](QVariantList& args) { asked = args; });
  office::frmStatBI* w = open();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->Cmd31->isEnabled());
  // A code is put in first, so that the empty box after the click shows the button cleared it.
  w->Text29->setText("123");
  testsupport::click(w->Cmd31);
  settle();
  EXPECT_EQ(asked, (QVariantList{"C", "1010"}));
  EXPECT_TRUE(w->Text29->text().isEmpty());
  core::unregisterOpener("SeekCF");
  // Calling ElabOpt1234 turns the customer button off again, although the row still has PAR_CF =
  // 1.
  w->ElabOpt1234();
  EXPECT_FALSE(w->Cmd31->isEnabled());
}

// The edited query text is saved, or refused, when the user leaves it for another control; a
// pop-up list or another window that has the focus for a while leaves it as it is.
TEST_P(BiTest, TheQueryTextIsCheckedWhenTheUserLeavesIt) {
  struct Case {
    const char* name;
    Qt::FocusReason reason;
    bool checked;
  };
  const Case cases[] = {{"Tab", Qt::TabFocusReason, true},
                        {"a click elsewhere", Qt::MouseFocusReason, true},
                        {"a pop-up list", Qt::PopupFocusReason, false},
                        {"another window over it", Qt::ActiveWindowFocusReason, false}};
  // The row has no PAR_SQL1, so the stored text that replaces a refused one is empty.
  addRow({.rifbi = 15, .bi = "QUERY", .extra = "PAR_SQL = 1"});
  office::frmStatBI* w = open();
  ASSERT_NE(w, nullptr);
  w->Check3->setChecked(true);
  w->Check3_Click();
  // The text has to be open for editing, or losing the focus would have nothing to save or refuse.
  ASSERT_FALSE(w->Text2->isReadOnly());
  const QString refused = QStringLiteral("WHERE 1 = 1");
  for (const Case& c : cases) {
    ui::Dialogs::clearShown();
    w->Text2->setPlainText(refused);
    // The events are made by hand because the reason of the focus change is what decides, and it
    // can be set exactly this way. sendEvent() delivers at once, before the boxes are examined.
    QFocusEvent out(QEvent::FocusOut, c.reason);
    QApplication::sendEvent(w->Text2, &out);
    settle();
    EXPECT_EQ(boxTexts().contains(core::DizionMsg(office::kMsgNotJoinClause)), c.checked)
        << c.name << ": " << boxTexts().join('|').toStdString();
    // A refused text gives way to the stored one.
    EXPECT_EQ(w->Text2->toPlainText(), c.checked ? QString() : refused) << c.name;
    // Gives the focus back, so that each case starts with the user inside the text.
    QFocusEvent back(QEvent::FocusIn, c.reason);
    QApplication::sendEvent(w->Text2, &back);
  }
}

// A TEST_P runs only when its suite is instantiated; this does so for the two backends.
ZUMEL_BOTH_BACKENDS(BiTest);

}  // namespace
