// The attached-documents window played through its tools and grid under the offscreen
// platform: new files made from the model and named by area and record, files attached from
// the drives, the rows deleted with only the files the system made, the lists of areas 5001
// and 600, the read-only opening, the grid's cuts and buttons; and the deletion of a whole
// record's attachments in one transaction against a second workstation's lock.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlQuery>
#include <functional>
#include <vector>

#include "core/data/locks.h"
#include "core/text/dizion.h"
#include "core/windows/formaperti.h"
#include "core/windows/openers.h"
#include "office/docfiles.h"
#include "office/docoffice.h"
#include "office/frmGestDocc.h"
#include "office/paths.h"
#include "platform/db/datacontrol.h"
#include "platform/db/locks.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "tests/office/modal_play.h"
#include "tests/office/office_fixture.h"

namespace {

namespace db = platform::db;
namespace fs = platform::fs;
namespace ui = platform::ui;
using testsupport::settle;

class AttachmentsTest : public officetest::OfficeTest {
 protected:
  void SetUp() override {
    OfficeTest::SetUp();
    core::registerLockSchema();
    office::registerAttachmentsWindow();
    makeFile("C:\\DOCUMENTI\\MODELLO.DOCX", "modello docx");
    makeFile("C:\\DOCUMENTI\\MODELLO.XLSX", "modello xlsx");
    moviment = inst->open(core::session().PathDitta + "MOVIMENT.mdf");
    contratti = inst->open(core::session().PathDitta + "CONTRATTI.mdf");
  }
  void TearDown() override {
    moviment.reset();
    contratti.reset();
    core::closeLockRegistries();
    OfficeTest::TearDown();
  }

  // Opens the window for one record and runs `play` while it is shown; the window is closed
  // afterwards (when `play` left it open).
  void withWindow(const QString& area, const QString& catalog, const QString& tiposql,
                  const QVariant& key, const QVariant& key2, bool editable,
                  const std::function<void(office::frmGestDocc&)>& play,
                  const QString& table = QStringLiteral("tbDocc")) {
    bool flag = editable;
    const bool seen = officetest::playModal<office::frmGestDocc>(
        [&] {
          office::DocAllegati(area, core::session().PathDitta + catalog + ".mdf", table, tiposql,
                              key, key2, flag);
        },
        play);
    EXPECT_TRUE(seen) << "the window was not shown";
    EXPECT_FALSE(core::formAperti().contains("Duecento"));
  }

  static void choose(ui::Tool* tool, int index) {
    auto* cb = qobject_cast<QComboBox*>(tool->widget());
    ASSERT_NE(cb, nullptr);
    cb->setCurrentIndex(index);
    Q_EMIT cb->activated(index);
    settle();
  }
  static void click(office::frmGestDocc& w, const char* tool) {
    testsupport::click(w.tool(tool));
    settle();
  }
  static QStringList column(const db::Connection::Ptr& cn, const QString& sql) {
    QSqlQuery q = cn->exec(sql);
    QStringList out;
    while (q.next()) out << q.value(0).toString();
    return out;
  }
  static QStringList listed(office::frmGestDocc& w, const char* field) {
    QStringList out;
    auto rs = w.list();
    for (int i = 0; i < rs->visibleRowCount(); ++i)
      out << rs->valueAt(i, rs->fields().indexOf(field)).toString();
    return out;
  }
  static void clearCell(ui::DataGrid* grid, int row, int col) {
    testsupport::clearCell(grid, row, col);
  }
  static bool exists(const QString& designed) { return fs::fileExists(designed); }

  db::Connection::Ptr moviment, contratti;
};

// ---- New files from the model -----------------------------------------------------------

TEST_P(AttachmentsTest, NewDocumentsAreNamedByAreaRecordAndLetter) {
  withWindow("6", "MOVIMENT", "OC", 12, 0, true, [&](office::frmGestDocc& w) {
    EXPECT_EQ(w.windowTitle(), core::DizionMsg(1439));
    EXPECT_EQ(core::formAperti().find("Duecento"), &w);
    EXPECT_FALSE(w.tool("Nuovo")->enabled());  // "Altro ..." at opening
    choose(w.tool("Tipo Doc."), 0);
    EXPECT_TRUE(w.tool("Nuovo")->enabled());
    for (int i = 0; i < 3; ++i) click(w, "Nuovo");
    EXPECT_EQ(w.list()->RecordCount(), 3);
  });
  EXPECT_TRUE(boxes().size() == 3) << boxTexts().join('\n').toStdString();  // message 3 each
  for (const char* name : {"CO0012.DOCX", "CO0012A.DOCX", "CO0012B.DOCX"}) {
    const QString file = QString("C:\\DOCUMENTI\\") + name;
    EXPECT_TRUE(exists(file)) << name;
    QFile f(fs::nativePath(file));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "modello docx");
  }
  QSqlQuery q = moviment->exec(
      "SELECT TIPOSQL, NUMERO_DOC, PATHH, DATARIF1, CNC, TIPODOC, RETE FROM tbDocc ORDER BY SQZ");
  QStringList rows;
  while (q.next()) {
    QStringList r;
    for (int i = 0; i < 7; ++i) r << q.value(i).toString();
    rows << r.join('|');
  }
  EXPECT_EQ(rows, QStringList({"OC|12|\\DOCUMENTI\\CO0012.DOCX|150326|C|Documento|",
                               "OC|12|\\DOCUMENTI\\CO0012A.DOCX|150326|C|Documento|",
                               "OC|12|\\DOCUMENTI\\CO0012B.DOCX|150326|C|Documento|"}));

  // A number of five digits keeps its first four; a sheet comes from the sheet model.
  withWindow("6", "MOVIMENT", "OC", 12345, 0, true, [&](office::frmGestDocc& w) {
    choose(w.tool("Tipo Doc."), 1);
    click(w, "Nuovo");
  });
  EXPECT_TRUE(exists("C:\\DOCUMENTI\\CO1234.XLSX"));
}

TEST_P(AttachmentsTest, MissingModelEndsInTheErrorBoxWithoutRow) {
  withWindow("6", "MOVIMENT", "OC", 12, 0, true, [&](office::frmGestDocc& w) {
    choose(w.tool("Tipo Doc."), 3);  // "Disegno": no drawing model is installed
    click(w, "Nuovo");
    EXPECT_EQ(w.list()->RecordCount(), 0);
  });
  ASSERT_FALSE(boxes().empty());
  EXPECT_TRUE(boxes().back().text.contains("Sect. DocCmdNew() - Verifing file ..."))
      << boxes().back().text.toStdString();
}

TEST_P(AttachmentsTest, KindChoiceSwitchesNewAndAttach) {
  withWindow("6", "MOVIMENT", "OC", 12, 0, true, [&](office::frmGestDocc& w) {
    struct Case {
      int kind;
      bool nuovo;
      bool allega;
    };
    for (const Case c : {Case{2, false, true}, Case{3, true, false}, Case{4, false, true},
                         Case{0, true, false}, Case{1, true, false}}) {
      choose(w.tool("Tipo Doc."), c.kind);
      EXPECT_EQ(w.tool("Nuovo")->enabled(), c.nuovo) << c.kind;
      EXPECT_EQ(w.tool("Allega Doc.")->enabled(), c.allega) << c.kind;
    }
  });
}

// ---- Attached files and what deleting leaves ------------------------------------------

TEST_P(AttachmentsTest, DeletingLeavesEveryFileTheSystemDidNotMake) {
  core::session().PathCondivisa = "C:\\";
  QTemporaryDir other;
  fs::mapDrive(QLatin1Char('X'), other.path());
  makeFile("C:\\Listino.PDF");
  makeFile("X:\\Clienti\\Lettera.PDF");
  const QString ini = makeFile("C:\\VADIZA\\ALTRO\\Zumel.ini", "[Settings]");
  QStringList chosen = {"C:\\Listino.PDF", "X:\\Clienti\\Lettera.PDF"};
  office::setFileDialogChooser([&](const QString& mode, const QString&, const QString&,
                                   const QString&) -> std::optional<QString> {
    EXPECT_EQ(mode, "O");
    return fs::nativePath(chosen.takeFirst());
  });
  withWindow("6", "MOVIMENT", "OC", 12, 0, true, [&](office::frmGestDocc& w) {
    click(w, "Allega Doc.");  // "Altro ..." at opening
    click(w, "Allega Doc.");
    choose(w.tool("Tipo Doc."), 0);
    click(w, "Nuovo");
    click(w, "Nuovo");
  });
  office::setFileDialogChooser({});
  EXPECT_EQ(column(moviment, "SELECT COALESCE(RETE, '') || PATHH FROM tbDocc ORDER BY SQZ"),
            QStringList({"\\Listino.PDF", "X:\\Clienti\\Lettera.PDF", "\\DOCUMENTI\\CO0012.DOCX",
                         "\\DOCUMENTI\\CO0012A.DOCX"}));
  // A user points the second document's row at the settings file.
  moviment->Execute(
      "UPDATE tbDocc SET PATHH = '\\VADIZA\\ALTRO\\Zumel.ini' WHERE PATHH LIKE "
      "'%CO0012A.DOCX'");

  ui::Dialogs::clearShown();
  withWindow("6", "MOVIMENT", "OC", 12, 0, true, [&](office::frmGestDocc& w) {
    for (int i = 0; i < 4; ++i) {
      w.list()->MoveFirst();
      click(w, "Elimina");
    }
    EXPECT_EQ(w.list()->RecordCount(), 0);
  });
  EXPECT_EQ(column(moviment, "SELECT PATHH FROM tbDocc"), QStringList());
  EXPECT_TRUE(exists("C:\\Listino.PDF"));
  EXPECT_TRUE(exists("X:\\Clienti\\Lettera.PDF"));
  EXPECT_FALSE(exists("C:\\DOCUMENTI\\CO0012.DOCX"));
  EXPECT_TRUE(exists("C:\\DOCUMENTI\\CO0012A.DOCX"));  // its row named another file
  EXPECT_TRUE(QFileInfo::exists(ini));
  fs::unmapDrive(QLatin1Char('X'));
}

// ---- Lists of the areas --------------------------------------------------------------------

TEST_P(AttachmentsTest, ResourceListsOnlyItsCodeAndContractsByNumberAlone) {
  contratti->Execute(
      "INSERT INTO tbDocc (TIPOSQL, NUMERO_DOC, NUMERO_DOC1, PATHH, NOTE) VALUES "
      "('AG', 0, 'R001', '\\DOCUMENTI\\R001-A.DOCX', 'uno'), "
      "('AG', 0, 'R002', '\\DOCUMENTI\\R002-A.DOCX', 'due'), "
      "('AG', 0, 'R001', '\\DOCUMENTI\\R001-B.DOCX', 'tre'), "
      "('', 7, NULL, '\\DOCUMENTI\\AG0007.DOCX', 'contratto'), "
      "('X', 7, NULL, '\\DOCUMENTI\\AG0007A.DOCX', 'altro tipo')");
  makeFile("C:\\DOCUMENTI\\R001-A.DOCX");
  makeFile("C:\\DOCUMENTI\\R002-A.DOCX");
  withWindow("5001", "CONTRATTI", "AG", 0, "R001", true, [&](office::frmGestDocc& w) {
    EXPECT_EQ(listed(w, "NOTE"), QStringList({"uno", "tre"}));
    testsupport::click(w.GridDocc->horizontalHeader()->viewport());  // no effect off a section
    w.GridDocc_HeadClick(4);  // "Note": re-queried in note order
    EXPECT_EQ(listed(w, "NOTE"), QStringList({"tre", "uno"}));
    EXPECT_FALSE(w.tool("Compila Dati")->enabled());
    w.tool("Sommatoria")->setChecked(true);
    click(w, "Elimina");
    EXPECT_EQ(w.list()->RecordCount(), 0);
  });
  EXPECT_EQ(column(contratti, "SELECT NUMERO_DOC1 FROM tbDocc WHERE TIPOSQL = 'AG'"),
            QStringList({"R002"}));
  EXPECT_FALSE(exists("C:\\DOCUMENTI\\R001-A.DOCX"));
  EXPECT_TRUE(exists("C:\\DOCUMENTI\\R002-A.DOCX"));

  withWindow("600", "CONTRATTI", "", 7, 0, true, [&](office::frmGestDocc& w) {
    EXPECT_EQ(listed(w, "NOTE"), QStringList({"contratto", "altro tipo"}));
  });
}

TEST_P(AttachmentsTest, ReadOnlyOpeningKeepsOpeningAndFilters) {
  moviment->Execute(
      "INSERT INTO tbDocc (TIPOSQL, NUMERO_DOC, TIPODOC, PATHH, NOTE, CODICEDOC) VALUES "
      "('OC', 12, 'Documento', '\\DOCUMENTI\\CO0012.DOCX', 'doc', 1), "
      "('OC', 12, 'Immagine', '\\DOCUMENTI\\Foto.JPG', 'foto', 2)");
  makeFile("C:\\DOCUMENTI\\CO0012.DOCX");
  withWindow("6", "MOVIMENT", "OC", 12, 0, false, [&](office::frmGestDocc& w) {
    for (const char* t : {"Nuovo", "Tipo Doc.", "Allega Doc.", "Elimina", "Config."})
      EXPECT_FALSE(w.tool(t)->enabled()) << t;
    EXPECT_TRUE(w.tool("Apre")->enabled());
    EXPECT_FALSE(w.GridDocc->AllowUpdate());
    w.Option8->click();  // "Immagine"
    settle();
    EXPECT_EQ(listed(w, "NOTE"), QStringList({"foto"}));
    w.Option4->click();  // "Tutti"
    settle();
    EXPECT_EQ(listed(w, "NOTE"), QStringList({"doc", "foto"}));
    // The "all types" item adds no type condition.
    ui::Tool* types = w.tool("Tipo Alleg.");
    ASSERT_GE(types->listCount(), 1);
    EXPECT_EQ(types->listItem(0), "<" + core::DizionMsg(647) + ">");
    choose(types, 0);
    EXPECT_EQ(listed(w, "NOTE"), QStringList({"doc", "foto"}));
    // A cell opens no editor, and the cell buttons do nothing, on a grid that refuses edits.
    w.GridDocc->setFocus();
    w.GridDocc->setCurrentIndex(w.GridDocc->model()->index(0, 4));
    QTest::keyClick(w.GridDocc, Qt::Key_F2);
    EXPECT_EQ(w.GridDocc->indexWidget(w.GridDocc->model()->index(0, 4)), nullptr);
    w.list()->MoveFirst();
    w.GridDocc_ButtonClick(11);
    EXPECT_EQ(w.list()->field("CNC").toString(), "");
    click(w, "Apre");
    const QStringList args = argumentsOf("xdg-open");
    ASSERT_EQ(args.size(), 1);
    EXPECT_TRUE(args[0].endsWith("CO0012.DOCX")) << args[0].toStdString();
  });
}

// ---- Grid ----------------------------------------------------------------------------------

TEST_P(AttachmentsTest, GridCutsAndButtons) {
  moviment->Execute(
      "INSERT INTO tbDocc (TIPOSQL, NUMERO_DOC, PATHH, CODRIF1, RUN, CNC) VALUES "
      "('OC', 12, '\\DOCUMENTI\\A.DOCX', 5, 0, 'C'), ('OC', 12, '\\DOCUMENTI\\B.DOCX', 6, -1, "
      "'C')");
  withWindow("6", "MOVIMENT", "OC", 12, 0, true, [&](office::frmGestDocc& w) {
    ui::DataGrid* grid = w.GridDocc;
    clearCell(grid, 0, 5);                                                          // CODRIF1
    testsupport::typeIntoCell(grid, 0, 4, "una nota lunga oltre venti caratteri");  // NOTE
    testsupport::typeIntoCell(grid, 0, 2, "x:");                                    // RETE
    grid->setCurrentIndex(grid->model()->index(1, 0));
    settle();
    // The "C/NC" button cycles.
    w.list()->MoveFirst();
    w.GridDocc_ButtonClick(11);
    EXPECT_EQ(w.list()->field("CNC").toString(), "NC");
    w.GridDocc_ButtonClick(11);
    EXPECT_EQ(w.list()->field("CNC").toString(), "C");
    // The "Run" header inverts every row.
    w.GridDocc_HeadClick(0);
  });
  QSqlQuery q = moviment->exec("SELECT CODRIF1, NOTE, RETE, RUN, CNC FROM tbDocc ORDER BY SQZ");
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toInt(), 0);
  EXPECT_FALSE(q.value(0).isNull());
  EXPECT_EQ(q.value(1).toString(), "una nota lunga oltre");
  EXPECT_EQ(q.value(2).toString(), "X:");
  EXPECT_NE(q.value(3).toInt(), 0);
  EXPECT_EQ(q.value(4).toString(), "C");
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(3).toInt(), 0);
}

// ---- Deleting a record's attachments ---------------------------------------------------------

TEST_P(AttachmentsTest, DocCmdCancCDeletesInOneTransactionOrNothing) {
  contratti->Execute(
      "INSERT INTO tbDocc (TIPOSQL, NUMERO_DOC, PATHH) VALUES "
      "('', 7, '\\DOCUMENTI\\AG0007.DOCX'), ('', 7, '\\DOCUMENTI\\AG0007A.DOCX'), "
      "('', 8, '\\DOCUMENTI\\AG0008.DOCX')");
  for (const char* f : {"AG0007.DOCX", "AG0007A.DOCX", "AG0008.DOCX"})
    makeFile(QString("C:\\DOCUMENTI\\") + f);
  const QString file = core::session().PathDitta + "CONTRATTI.mdf";

  // No condition at all: nothing.
  EXPECT_EQ(office::DocCmdCancC("600", file, "tbDocc", "", 0, ""), 0);
  EXPECT_EQ(column(contratti, "SELECT COUNT(*) FROM tbDocc"), QStringList({"3"}));

  // A row of record 7 held by another workstation: no row and no file goes.
  platform::db::ConnectionInfo info =
      platform::db::ConnectionInfo::parse(inst->connectionString(file));
  info.applicationName = "Zumel/ANNA@WS-B";
  auto other = db::Connection::create();
  other->Open(info.toString());
  auto held = db::Recordset::create();
  held->Open("SELECT * FROM tbDocc WHERE PATHH LIKE '%AG0007A.DOCX'", other);
  int flag = 0;
  ASSERT_EQ(core::BlockDBAdo(1, held, "NOTE", flag), 0);
  ui::Dialogs::clearShown();
  EXPECT_EQ(office::DocCmdCancC("600", file, "tbDocc", "", 7, ""), -1);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_TRUE(boxes()[0].text.contains("ANNA")) << boxes()[0].text.toStdString();
  EXPECT_TRUE(boxes()[0].text.contains("WS-B"));
  EXPECT_EQ(column(contratti, "SELECT COUNT(*) FROM tbDocc"), QStringList({"3"}));
  EXPECT_TRUE(exists("C:\\DOCUMENTI\\AG0007.DOCX"));

  // Released: record 7 goes with its files, record 8 stays.
  ASSERT_EQ(core::SBlockDBAdo(held, false, flag), 0);
  held->Close();
  other->Close();
  EXPECT_EQ(office::DocCmdCancC("600", file, "tbDocc", "", 7, ""), 0);
  EXPECT_EQ(column(contratti, "SELECT NUMERO_DOC FROM tbDocc"), QStringList({"8"}));
  EXPECT_FALSE(exists("C:\\DOCUMENTI\\AG0007.DOCX"));
  EXPECT_FALSE(exists("C:\\DOCUMENTI\\AG0007A.DOCX"));
  EXPECT_TRUE(exists("C:\\DOCUMENTI\\AG0008.DOCX"));
}

// A deletion with its attachments in the caller's transaction (a counterparty deleted with
// everything it has): the rows go with the caller's commit, and their files only then; the
// caller's rollback keeps rows and files.
TEST_P(AttachmentsTest, DocCmdCancCJoinsTheCallersTransaction) {
  contratti->Execute(
      "INSERT INTO tbDocc (TIPOSQL, NUMERO_DOC, PATHH) VALUES "
      "('', 7, '\\DOCUMENTI\\AG0007.DOCX'), ('', 8, '\\DOCUMENTI\\AG0008.DOCX')");
  for (const char* f : {"AG0007.DOCX", "AG0008.DOCX"}) makeFile(QString("C:\\DOCUMENTI\\") + f);
  const QString file = core::session().PathDitta + "CONTRATTI.mdf";
  // The caller works on MOVIMENT with the contracts' catalog attached before it begins.
  auto caller = inst->open(core::session().PathDitta + "MOVIMENT.mdf");
  caller->ensureAttached(contratti->DefaultDatabase());
  for (const bool commit : {false, true}) {
    SCOPED_TRACE(commit ? "committed" : "rolled back");
    caller->BeginTrans();
    caller->Execute("INSERT INTO tbDocc (TIPOSQL, NUMERO_DOC, PATHH) VALUES ('OC', 7, 'X')");
    EXPECT_EQ(office::DocCmdCancC("600", file, "tbDocc", "", 7, ""), 0);
    EXPECT_EQ(caller->transactionLevel(), 1);
    // Nothing is gone before the caller ends its transaction.
    EXPECT_EQ(column(contratti, "SELECT NUMERO_DOC FROM tbDocc ORDER BY NUMERO_DOC"),
              QStringList({"7", "8"}));
    EXPECT_TRUE(exists("C:\\DOCUMENTI\\AG0007.DOCX"));
    if (commit)
      caller->CommitTrans();
    else
      caller->RollbackTrans();
    EXPECT_EQ(column(contratti, "SELECT NUMERO_DOC FROM tbDocc ORDER BY NUMERO_DOC"),
              commit ? QStringList({"8"}) : QStringList({"7", "8"}));
    EXPECT_EQ(column(moviment, "SELECT COUNT(*) FROM tbDocc WHERE TIPOSQL = 'OC'"),
              QStringList({commit ? "1" : "0"}));
    EXPECT_EQ(exists("C:\\DOCUMENTI\\AG0007.DOCX"), !commit);
    EXPECT_TRUE(exists("C:\\DOCUMENTI\\AG0008.DOCX"));
  }
}

// ---- Commands of other areas, the current row, the drive list ---------------------------------

TEST_P(AttachmentsTest, CommandsOfOtherAreasWaitForTheirOpeners) {
  moviment->Execute(
      "INSERT INTO tbDocc (TIPOSQL, NUMERO_DOC, PATHH) VALUES ('OC', 12, '\\DOCUMENTI\\A.DOCX')");
  withWindow("6", "MOVIMENT", "OC", 12, 0, true, [&](office::frmGestDocc& w) {
    for (const char* t : {"Stampa", "Compila Dati", "Compila SP", "Modelli"})
      EXPECT_FALSE(w.tool(t)->enabled()) << t;
  });
  QVariantList printed, filled;
  core::registerOpener("DocStmpFile", [&](QVariantList& args) { printed = args; });
  core::registerOpener("CompilaDati", [&](QVariantList& args) { filled = args; });
  withWindow("6", "MOVIMENT", "OC", 12, 0, true, [&](office::frmGestDocc& w) {
    EXPECT_TRUE(w.tool("Stampa")->enabled());
    EXPECT_TRUE(w.tool("Compila Dati")->enabled());
    EXPECT_FALSE(w.tool("Compila SP")->enabled());  // job orders only
    click(w, "Stampa");
    ASSERT_EQ(printed.size(), 2);
    EXPECT_EQ(printed[0].value<db::RecordsetPtr>(), w.list());
    EXPECT_EQ(printed[1].toInt(), 0);
    w.tool("Sommatoria")->setChecked(true);
    click(w, "Stampa");
    EXPECT_EQ(printed[1].toInt(), -1);
    click(w, "Compila Dati");
    ASSERT_EQ(filled.size(), 1);
    EXPECT_EQ(filled[0].value<QWidget*>(), &w);
  });
  EXPECT_EQ(boxTexts(), QStringList({core::DizionMsg(58), core::DizionMsg(59)}));
  // A list opened from a window that is not the record's own: no filling.
  withWindow(
      "6", "MOVIMENT", "OC", 12, 0, true,
      [&](office::frmGestDocc& w) {
        EXPECT_FALSE(w.tool("Compila Dati")->enabled());
        EXPECT_EQ(w.RifTabDB(), "tbDocc");
        EXPECT_EQ(w.list()->RecordCount(), 1);
      },
      "tbDoccx");
  core::unregisterOpener("DocStmpFile");
  core::unregisterOpener("CompilaDati");
}

TEST_P(AttachmentsTest, CurrentRowShowsItsFileAndTakesADrive) {
  moviment->Execute(
      "INSERT INTO tbDocc (TIPOSQL, NUMERO_DOC, PATHH) VALUES ('OC', 12, '\\DOCUMENTI\\A.DOCX'), "
      "('OC', 12, '\\DOCUMENTI\\Manca.DOCX')");
  makeFile("C:\\DOCUMENTI\\A.DOCX");
  withWindow("6", "MOVIMENT", "OC", 12, 0, true, [&](office::frmGestDocc& w) {
    w.list()->MoveFirst();
    settle();
    EXPECT_EQ(w.LabelFile1->text(), "A.DOCX");
    EXPECT_TRUE(w.LabelFile1->toolTip().startsWith(core::DizionMsg(935) + " "));
    EXPECT_TRUE(w.LabelFile1->toolTip().contains("- "));
    EXPECT_TRUE(w.Drive1->isEnabled());
    // The drive list holds the letters of the drive map.
    const int c = w.Drive1->findText("c:");
    ASSERT_GE(c, 0);
    w.Drive1->setCurrentIndex(c);
    Q_EMIT w.Drive1->activated(c);
    EXPECT_EQ(w.list()->field("RETE").toString(), "C:");
    Q_EMIT w.Drive1->activated(c);
    EXPECT_EQ(w.list()->field("RETE").toString(), "");
    w.list()->MoveNext();
    settle();
    EXPECT_EQ(w.LabelFile1->text(), "");  // its file does not exist
  });
}

// The "Sch. Prod." button takes the production sheet of the open job order's current row.
TEST_P(AttachmentsTest, ProductionSheetButtonReadsTheOpenJobOrder) {
  auto commesse = inst->open(core::session().PathDitta + "COMMESSE.mdf");
  commesse->Execute(
      "INSERT INTO tbDocc (TIPOSQL, NUMERO_DOC, PATHH, RIFSP) VALUES ('C26', 40, "
      "'\\DOCUMENTI\\JO0040.DOCX', 0), ('RIGHE', 99, '', 77)");
  // A stand-in for the job-order window: its rows data control on a row whose RIFSP is 77.
  QWidget job;
  auto* rows = new db::DataControl(&job, "DatMovv");
  rows->setObjectName("DatMovv");
  rows->setConnectionString(inst->connectionString(core::session().PathDitta + "COMMESSE.mdf"));
  rows->setRecordSource("SELECT * FROM tbDocc WHERE TIPOSQL = 'RIGHE'");
  rows->Refresh();
  core::formAperti().Add(&job, "Tremila");
  withWindow("3000", "COMMESSE", "C26", 40, 0, true, [&](office::frmGestDocc& w) {
    w.list()->MoveFirst();
    w.GridDocc_ButtonClick(9);
    EXPECT_EQ(w.list()->field("RIFSP").toLongLong(), 77);
    w.GridDocc_ButtonClick(9);
    EXPECT_EQ(w.list()->field("RIFSP").toLongLong(), 0);
  });
  core::formAperti().discard("Tremila");
}

// "Config." edits the extension/program pairs in the notes editor and reads them again;
// a supplier's article row (area 204) keeps its supplier on new rows and in its list.
TEST_P(AttachmentsTest, ConfigEditsThePairsAndSupplierRowsKeepTheirSupplier) {
  const QString crm = core::session().UnitaProg + ":\\VadizA\\Altro\\Zumel-CRM.ini";
  QVariantList edited;
  core::registerOpener("DocNote", [&](QVariantList& args) {
    edited = args;
    makeFile(crm, "PDF  C:\\PROGRAMMI\\LETTORE.EXE\r\n");
  });
  auto articoli = inst->open(core::session().PathDitta + "ARTICOLI.mdf");
  articoli->Execute(
      "INSERT INTO tbDocc (TIPOSQL, NUMERO_DOC, CODICE_CF, NOTE) VALUES ('F', 30, 9, 'altro'), "
      "('F', 30, 4, 'suo')");
  withWindow("204", "ARTICOLI", "F", 30, 4, true, [&](office::frmGestDocc& w) {
    EXPECT_EQ(listed(w, "NOTE"), QStringList({"suo"}));
    click(w, "Config.");
    ASSERT_EQ(edited.size(), 4);
    EXPECT_EQ(edited[0].toInt(), 12);
    EXPECT_EQ(edited[1].toString(), crm);
    EXPECT_TRUE(edited[3].toBool());
    EXPECT_EQ(core::session().CrmIniKey[0], "PDF");
    choose(w.tool("Tipo Doc."), 0);
    click(w, "Nuovo");
    w.Option4->click();
    settle();
    EXPECT_EQ(listed(w, "NOTE"), QStringList({"suo", ""}));
  });
  core::unregisterOpener("DocNote");
  EXPECT_EQ(column(articoli, "SELECT CODICE_CF FROM tbDocc WHERE PATHH LIKE '%LS0030.DOCX'"),
            QStringList({"4"}));
}

// Area 3102 lists the rows of one attachment type, tied to no record: the kind buttons are
// hidden, the type is the list's only item and names new rows.
TEST_P(AttachmentsTest, TypeListOfNoRecordListsOneType) {
  contratti->Execute(
      "INSERT INTO tbDocc (TIPOSQL, NUMERO_DOC, TIPODOC, NOTE) VALUES ('VR', 0, 'Manuali', 'm1'), "
      "('VR', 0, 'Schede', 's1'), ('VR', 0, 'Manuali', 'm2')");
  withWindow("3102", "CONTRATTI", "VR", "Manuali", 0, true, [&](office::frmGestDocc& w) {
    EXPECT_EQ(listed(w, "NOTE"), QStringList({"m1", "m2"}));
    for (QRadioButton* b : w.findChildren<QRadioButton*>()) EXPECT_TRUE(b->isHidden());
    EXPECT_EQ(w.typeText(), "Manuali");
    EXPECT_EQ(w.kindIndex(), 4);
    EXPECT_FALSE(w.tool("Compila Dati")->enabled());
    w.GridDocc_HeadClick(8);  // "Prot.": re-queried, still of the one type
    EXPECT_EQ(listed(w, "NOTE"), QStringList({"m1", "m2"}));
  });
}

// ---- Search boxes --------------------------------------------------------------------------

// A search box starts empty when the user enters it and searches when the user leaves it; a
// pop-up list or another window that has the focus for a while is neither.
TEST_P(AttachmentsTest, SearchBoxesFollowTheUsersFocusMovesOnly) {
  moviment->Execute(
      "INSERT INTO tbDocc (TIPOSQL, NUMERO_DOC, TIPODOC, PATHH, NOTE, CODICEDOC) VALUES "
      "('OC', 12, 'Immagine', '\\DOCUMENTI\\Foto.JPG', 'foto', 1)");
  struct FocusStep {
    QEvent::Type type;
    Qt::FocusReason reason;
  };
  struct Case {
    const char* name;
    std::vector<FocusStep> steps;
    bool cleared;
    bool searched;  // the "not found" message of the typed text
  };
  const auto in = QEvent::FocusIn;
  const auto out = QEvent::FocusOut;
  const Case cases[] = {
      {"entered by Tab", {{in, Qt::TabFocusReason}}, true, false},
      {"entered by a click", {{in, Qt::MouseFocusReason}}, true, false},
      {"left by Tab", {{out, Qt::TabFocusReason}}, false, true},
      {"a pop-up list and back",
       {{out, Qt::PopupFocusReason}, {in, Qt::PopupFocusReason}},
       false,
       false},
      {"another window over it and back",
       {{out, Qt::ActiveWindowFocusReason}, {in, Qt::ActiveWindowFocusReason}},
       false,
       false},
  };
  withWindow("6", "MOVIMENT", "OC", 12, 0, true, [&](office::frmGestDocc& w) {
    for (const Case& c : cases) {
      ui::Dialogs::clearShown();
      w.MaskEdBox12->setText("ZZZ");
      for (const FocusStep& step : c.steps) {
        QFocusEvent e(step.type, step.reason);
        QApplication::sendEvent(w.MaskEdBox12, &e);
      }
      settle();
      const bool searched = boxTexts().contains(core::DizionMsg(224));
      EXPECT_EQ(searched, c.searched) << c.name << ": " << boxTexts().join('|').toStdString();
      if (!c.searched) {
        EXPECT_EQ(w.MaskEdBox12->text(), c.cleared ? QString() : QStringLiteral("ZZZ")) << c.name;
      }
    }
  });
}

ZUMEL_BOTH_BACKENDS(AttachmentsTest);

}  // namespace
