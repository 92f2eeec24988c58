// The document import/export window as a person uses it, on an installation the program made:
// opened from the main window's "Import/Export Documenti" to edit layouts (their catalogues,
// new and deleted layouts, the fields added, checked and deleted, the year, the print), and
// from a supplier order's "Importa Conferma d'Ordine" to find the order's confirmation file, on
// both backends.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "core/data/yeartables.h"
#include "core/text/dizion.h"
#include "core/windows/openers.h"
#include "docengine/documents.h"
#include "exchange/dockinds.h"
#include "exchange/frmIEDoc.h"
#include "exchange/frmIEDocDB.h"
#include "exchange/stagedload.h"
#include "office/docoffice.h"
#include "orders/frmPrdPO.h"
#include "pickers/frmSeekCF.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/fs/fs.h"
#include "platform/report/render.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/maskedbox.h"
#include "print/frmSttpV.h"
#include "tests/exchange/catalogue_clicks.h"
#include "tests/print/pdf_lines.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/locked_elsewhere.h"
#include "tests/support/main_window.h"
#include "tests/support/modal_show.h"
#include "tests/support/widgets.h"

namespace {

namespace ui = platform::ui;
using testsupport::boxTexts;
using testsupport::settle;

constexpr int kSalesInvoice = 1;
// The turns of the event loop the staging of a file may take before its window is shown.
constexpr int kStagingTurns = 50;

// The texts of a tree's nodes, the root first.
QStringList treeTexts(exchange::frmIEDocDB& d) {
  QStringList out;
  for (int i = 0; i < d.TreeView1->topLevelItemCount(); ++i) {
    QTreeWidgetItem* root = d.TreeView1->topLevelItem(i);
    out << root->text(0);
    for (int c = 0; c < root->childCount(); ++c) out << root->child(c)->text(0);
  }
  return out;
}

class DocExchangeWindow : public ::testing::TestWithParam<platform::db::Backend> {
 protected:
  void SetUp() override {
    ZUMEL_SKIP_WITHOUT_BACKEND(GetParam());
    started.start(GetParam(), {}, [](shell::InstallationOptions& o) { o.demo = true; });
    if (HasFatalFailure()) return;
    main = started.main;
  }
  void TearDown() override {
    if (w) testsupport::closeAndDelete(w);
    if (orderWindow) testsupport::closeAndDelete(orderWindow);
    xi.reset();
    started.stop();
  }

  ui::Tool* mainTool() {
    return main->ActiveBarPrc->tool("Impostazioni", "Import/Export Documenti");
  }
  exchange::frmIEDoc* open() {
    testsupport::click(mainTool());
    settle();
    w = main->findChild<exchange::frmIEDoc*>();
    return w;
  }
  void tool(int number) {
    ui::Tool* t = w->toolNumber(number);
    ASSERT_NE(t, nullptr);
    testsupport::click(t);
    settle();
  }
  void choose(int kind) {
    ASSERT_EQ(w->Combo1->count(), exchange::kDocKinds);
    testsupport::chooseShown(w->Combo1, w->Combo1->itemText(kind));
  }
  void exporting() {
    testsupport::click(w->Option2);
    settle();
  }
  // A new layout of the current kind and direction, confirmed.
  void newLayout() {
    ui::Dialogs::queueAnswer(ui::vbYes);
    tool(3);
    ASSERT_TRUE(w->hasLayout());
  }
  static QStringList catalogue(ui::FlexGrid* grid) {
    QStringList out;
    for (int r = 1; r < grid->Rows(); ++r)
      out << grid->TextMatrix(r, 1) + "/" + grid->TextMatrix(r, 2) + "/" + grid->TextMatrix(r, 3);
    return out;
  }
  void doubleClick(ui::FlexGrid* grid, const QString& name) {
    testsupport::doubleClickLine(grid, name);
  }
  // Double-clicks the field row `row` (from 0) of a field grid.
  void doubleClickRow(ui::DataGrid* grid, int row) {
    grid->setFocus();
    const QPoint at = grid->visualRect(grid->model()->index(row, 0)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    settle();
  }
  platform::db::ConnectionPtr ximpostaz() {
    if (!xi) xi = started.inst->open(core::session().PathDitta + "XIMPOSTAZ.mdf");
    return xi;
  }
  qlonglong layout() const { return w->DatCamp->recordset()->field("NUMERO").toLongLong(); }
  // The field rows of the current layout: "CAMPO/TIPOCAMPO/COLONNA/LUNGHEZZA".
  QStringList rows(bool head) {
    QStringList out;
    QSqlQuery q =
        ximpostaz()->exec(QStringLiteral("SELECT CAMPO, TIPOCAMPO, COLONNA, LUNGHEZZA FROM ") +
                              (head ? "tbDImExx" : "tbDImExx1") + " WHERE NUMERO = ? ORDER BY SQZ",
                          {layout()});
    while (q.next())
      out << q.value(0).toString() + "/" + q.value(1).toString() + "/" + q.value(2).toString() +
                 "/" + q.value(3).toString();
    return out;
  }
  qlonglong count(const QString& sql, const QVariantList& p = {}) {
    return testsupport::scalar(*ximpostaz(), sql, p).toLongLong();
  }
  QString separator() const { return core::DizionMsg(1291); }
  // Clicks the staged document `child` (from 0) of the staged-documents window's tree, or its
  // root (-1).
  static void clickNode(exchange::frmIEDocDB& d, int child) {
    QTreeWidgetItem* root = d.TreeView1->topLevelItem(0);
    QTreeWidgetItem* node = child < 0 ? root : root->child(child);
    ASSERT_NE(node, nullptr);
    QTest::mouseClick(d.TreeView1->viewport(), Qt::LeftButton, {},
                      d.TreeView1->visualItemRect(node).center());
    settle();
  }

  testsupport::LoggedInMain started;
  shell::PrincCC* main = nullptr;
  QPointer<exchange::frmIEDoc> w;
  QPointer<orders::frmPrdPO> orderWindow;
  platform::db::ConnectionPtr xi;
};

TEST_P(DocExchangeWindow, OpensFromTheMainWindowToEditLayouts) {
  ASSERT_NE(open(), nullptr) << boxTexts().join("|").toStdString();
  EXPECT_TRUE(w->editing());
  EXPECT_EQ(w->windowTitle(), core::DizionMsg(1460));
  EXPECT_EQ(w->Combo1->count(), exchange::kDocKinds);
  EXPECT_TRUE(w->Combo1->isVisible());
  EXPECT_FALSE(w->Combo11->isVisible());
  EXPECT_TRUE(w->toolNumber(3)->visible());
  EXPECT_FALSE(w->toolNumber(8)->visible());
  EXPECT_FALSE(mainTool()->enabled());
  EXPECT_NE(core::formAperti().find("Quattromilu"), nullptr);
  testsupport::closeAndDelete(w);
  EXPECT_EQ(core::formAperti().find("Quattromilu"), nullptr);
  EXPECT_TRUE(mainTool()->enabled());
}

// What each kind offers: the columns of its tables as the table exchange reads them, less the
// document key on import, the order rows' RIFOCF, the loading rows' variant columns, and the
// export pseudo-fields after them.
TEST_P(DocExchangeWindow, EachKindOffersItsTablesColumnsWithTheDesignedExclusions) {
  ASSERT_NE(open(), nullptr);
  const QString endCustomer = core::DizionMsg(1552) + "/C/10";
  struct Case {
    int kind;
    bool exportLayout;
    bool movmagord;
    QStringList headHas, headLacks, bodyHas, bodyLacks;
    QStringList headEnd, bodyEnd;  // the last lines
  };
  const Case cases[] = {
      {kSalesInvoice,
       false,
       false,
       {"DATA/C/6", "NUMERO/N/11"},
       {"NUMERO_DOC"},
       {"RIFOCF/N/1", "VX1/C/255"},
       {"NUMERO_DOC"},
       {},
       {}},
      {kSalesInvoice,
       true,
       false,
       {"NUMERO_DOC/N/11"},
       {},
       {},
       {},
       {"** N-REC+ **/N/3"},
       {"** N-REC **/N/3", "** RIFIVA **/C/5"}},
      {5,
       true,
       false,
       {},
       {},
       {},
       {"RIFOCF"},
       {"** N-REC+ **/N/3", endCustomer},
       {"** N-REC **/N/3", "** RIFIVA **/C/5"}},
      {4, false, false, {}, {}, {"VX1/C/255"}, {"RIFOCF"}, {}, {}},
      {6, false, false, {}, {}, {}, {"RIFOCF"}, {}, {}},
      {10, false, false, {}, {}, {"VX1/C/255", "RIFOCF/N/1"}, {}, {}, {}},
      {10, false, true, {}, {}, {"RIFOCF/N/1"}, {"VX00", "VX1", "VX10"}, {}, {}},
      {11, false, true, {}, {"NUMERO_DOC"}, {"RIFOCF/N/1"}, {"VX00", "VX1", "VX10"}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + (c.exportLayout ? " export" : " import") +
                 (c.movmagord ? " loading orders" : ""));
    if (c.exportLayout)
      exporting();
    else {
      testsupport::click(w->Option1);
      settle();
    }
    choose(c.kind);
    if (c.movmagord) {
      if (!w->hasLayout()) newLayout();
      if (!w->Check33->isChecked()) testsupport::click(w->Check33);
      choose(c.kind);
    }
    const QStringList head = catalogue(w->FlexTab), body = catalogue(w->FlexTab1);
    ASSERT_GT(head.size(), 10);
    auto names = [](const QStringList& lines) {
      QStringList out;
      for (const QString& l : lines) out << l.section('/', 0, 0);
      return out;
    };
    for (const QString& f : c.headHas) EXPECT_TRUE(head.contains(f)) << f.toStdString();
    for (const QString& f : c.bodyHas) EXPECT_TRUE(body.contains(f)) << f.toStdString();
    for (const QString& f : c.headLacks) EXPECT_FALSE(names(head).contains(f)) << f.toStdString();
    for (const QString& f : c.bodyLacks) EXPECT_FALSE(names(body).contains(f)) << f.toStdString();
    EXPECT_EQ(head.mid(head.size() - c.headEnd.size()), c.headEnd);
    EXPECT_EQ(body.mid(body.size() - c.bodyEnd.size()), c.bodyEnd);
    if (c.kind == kSalesInvoice && !c.exportLayout) {
      // Every column of the year's sales invoices, in their order, but the document key.
      auto fatture = started.inst->open(core::session().PathDitta + "FATTURE.mdf");
      QStringList columns;
      for (const exchange::CatalogField& f :
           exchange::tableFields(fatture, "tbMovFV" + core::session().AnnoSuff, -1))
        if (f.name != "NUMERO_DOC")
          columns << f.name + "/" + f.type + "/" + QString::number(f.length);
      EXPECT_EQ(head, columns);
    }
    // Line numbers run on through the pseudo-fields.
    EXPECT_EQ(w->FlexTab->TextMatrix(head.size(), 0), QString::number(head.size()));
  }
}

TEST_P(DocExchangeWindow, TheMandatoryListsFollowTheKindAndTheOrderLoading) {
  ASSERT_NE(open(), nullptr);
  choose(8);
  EXPECT_EQ(w->mandatory().head.mid(0, 3), (QStringList{"DATA", "DATAREG", ""}));
  EXPECT_EQ(w->mandatory().headCount, 2);
  EXPECT_EQ(w->mandatory().bodyCount, 11);
  choose(11);
  newLayout();
  testsupport::click(w->Check33);
  const exchange::MandatoryLists& m = w->mandatory();
  EXPECT_EQ(m.head.size(), 20);
  EXPECT_EQ(m.headCount, 1);
  EXPECT_EQ(m.body.mid(0, 12), (QStringList{"CODICE", "DESCRIZION", "UNITA_MIS1", "QUANTITA", "",
                                            "", "", "", "", "", "", "RIFOCF"}));
  EXPECT_EQ(m.bodyCount, 5);
  EXPECT_EQ(count("SELECT MOVMAGORD FROM tbDImEx WHERE NUMERO = ?", {layout()}), 1);
}

TEST_P(DocExchangeWindow, KindsWithoutExportOrYearAndWithoutLayouts) {
  ASSERT_NE(open(), nullptr);
  exporting();
  struct Case {
    int kind;
    bool exportable, year;
  };
  for (const Case& c :
       {Case{1, true, true}, Case{3, true, true}, Case{4, true, false}, Case{5, true, false},
        Case{6, true, false}, Case{11, false, false}, Case{10, true, true}}) {
    SCOPED_TRACE(c.kind);
    ui::Dialogs::clearShown();
    choose(c.kind);
    EXPECT_EQ(w->Option2->isEnabled(), c.exportable);
    EXPECT_EQ(w->Combo2->isEnabled(), c.year);
    // No layout of the kind in the direction yet.
    EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(28)});
    EXPECT_FALSE(w->hasLayout());
  }
  EXPECT_TRUE(w->Option1->isChecked());  // kind 11 went back to import
}

TEST_P(DocExchangeWindow, NewLayoutsAreNamedAndMarkedByKindAndDirection) {
  ASSERT_NE(open(), nullptr);
  struct Case {
    int kind;
    bool exportLayout;
    const char* direction;
    int movmag;
  };
  for (const Case& c : {Case{kSalesInvoice, false, "I", 1}, Case{6, false, "I", 0},
                        Case{9, true, "E", 1}, Case{6, true, "E", 0}}) {
    SCOPED_TRACE(c.kind);
    if (c.exportLayout) exporting();
    choose(c.kind);
    ui::Dialogs::queueAnswer(ui::vbNo);
    tool(3);
    EXPECT_FALSE(w->hasLayout());
    newLayout();
    QSqlQuery q = ximpostaz()->exec(
        "SELECT NOME, IMPEXP, TIPOTABELLA, MOVMAG, FILENAME, SEPCAMPCD, NOVRFCAMP, CODICE_CF FROM "
        "tbDImEx WHERE NUMERO = ?",
        {layout()});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), core::session().AutoCda);
    EXPECT_EQ(q.value(1).toString(), c.direction);
    EXPECT_EQ(q.value(2).toString(), QString::number(c.kind + 1));
    EXPECT_EQ(q.value(3).toInt(), c.movmag);
    EXPECT_EQ(q.value(4).toInt(), 0);
    EXPECT_TRUE(q.value(5).isNull());
    EXPECT_EQ(q.value(6).toInt(), 0);
    EXPECT_TRUE(q.value(7).isNull());
  }
  ui::Dialogs::clearShown();
  w->Combo1->setCurrentIndex(-1);
  tool(3);
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(13)});
}

TEST_P(DocExchangeWindow, DeletingALayoutTakesItsFieldsAndWaitsForAnotherWorkstation) {
  ASSERT_NE(open(), nullptr);
  choose(kSalesInvoice);
  newLayout();
  doubleClick(w->FlexTab, "DATA");
  doubleClick(w->FlexTab1, "DESCRIZION");
  const qlonglong n = layout();
  ASSERT_EQ(count("SELECT COUNT(*) FROM tbDImExx WHERE NUMERO = ?", {n}), 3);
  ASSERT_EQ(count("SELECT COUNT(*) FROM tbDImExx1 WHERE NUMERO = ?", {n}), 2);
  {
    testsupport::LockedElsewhere held(
        ximpostaz(), "SELECT NUMERO FROM tbDImEx WHERE NUMERO = " + QString::number(n));
    ASSERT_TRUE(held.locked());
    ui::Dialogs::clearShown();
    ui::Dialogs::queueAnswer(ui::vbYes);
    ui::Dialogs::queueAnswer(ui::vbYes);
    tool(4);
    EXPECT_TRUE(boxTexts().join("|").contains("ANNA")) << boxTexts().join("|").toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM tbDImEx WHERE NUMERO = ?", {n}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tbDImExx WHERE NUMERO = ?", {n}), 3);
  }
  // "Siete sicuri?" answered No keeps it.
  ui::Dialogs::queueAnswer(ui::vbYes);
  ui::Dialogs::queueAnswer(ui::vbNo);
  tool(4);
  EXPECT_EQ(count("SELECT COUNT(*) FROM tbDImEx WHERE NUMERO = ?", {n}), 1);
  ui::Dialogs::queueAnswer(ui::vbYes);
  ui::Dialogs::queueAnswer(ui::vbYes);
  tool(4);
  EXPECT_FALSE(w->hasLayout());
  for (const char* t : {"tbDImEx", "tbDImExx", "tbDImExx1"})
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ") + t + " WHERE NUMERO = ?", {n}), 0)
        << t;
  ui::Dialogs::clearShown();
  tool(4);
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(5)});
}

// The head of an import begins with the separator and the document number, the body with the
// code; the number chosen first makes them once; a text field goes in at the current row.
TEST_P(DocExchangeWindow, AnImportLayoutGetsItsLeadingRowsAndTextFieldsWhereTheUserIs) {
  ASSERT_NE(open(), nullptr);
  choose(kSalesInvoice);
  newLayout();
  doubleClick(w->FlexTab, "NUMERO");
  EXPECT_EQ(rows(true), (QStringList{separator() + "/C/1/10", "NUMERO/N/1/11"}));
  EXPECT_EQ(rows(false), QStringList{});
  doubleClick(w->FlexTab, "DATA");
  EXPECT_EQ(rows(false), QStringList{"CODICE/C/1/15"});
  ui::Dialogs::clearShown();
  ui::Dialogs::queueAnswer(ui::vbNo);
  doubleClick(w->FlexTab, "DATA");  // already there: asked, and No adds nothing
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(14)});
  ASSERT_EQ(rows(true).size(), 3);
  // The second row current, a text field for the head.
  w->DatCampp->recordset()->MoveFirst();
  w->DatCampp->recordset()->MoveNext();
  ui::Dialogs::queueAnswer(ui::vbYes);
  tool(0);
  EXPECT_EQ(rows(true),
            (QStringList{separator() + "/C/1/10", "*/X/1/50", "NUMERO/N/1/11", "DATA/C/1/6"}));
  // RIFOCF of the rows becomes its pseudo-field.
  doubleClick(w->FlexTab1, "RIFOCF");
  ui::Dialogs::queueAnswer(ui::vbYes);
  doubleClick(w->FlexTab1, "CODICE");
  EXPECT_EQ(rows(false), (QStringList{"CODICE/C/1/15", "** RIFOCF **/C/1/15", "CODICE/C/1/255"}));
}

TEST_P(DocExchangeWindow, AnExportHeadTakesTheRecordCounterIntoTheBody) {
  ASSERT_NE(open(), nullptr);
  exporting();
  choose(kSalesInvoice);
  newLayout();
  doubleClick(w->FlexTab, "** N-REC+ **");
  EXPECT_EQ(rows(true), (QStringList{separator() + "/C/1/10", "** N-REC+ **/N/1/3"}));
  EXPECT_EQ(rows(false), QStringList{"** N-REC+ **/N/1/3"});
  doubleClick(w->FlexTab, "RIFVSDDT");
  EXPECT_EQ(rows(true).value(2), "RIFVSDDT/C/1/255");
  EXPECT_EQ(rows(false), (QStringList{"** N-REC+ **/N/1/3", "RIFVSDDT/C/1/38"}));
  doubleClick(w->FlexTab1, "RIFOCF");
  EXPECT_EQ(rows(false).value(2), "RIFOCF/C/1/38");
}

TEST_P(DocExchangeWindow, TheMandatoryFieldsToolFillsAnEmptyLayoutOnce) {
  ASSERT_NE(open(), nullptr);
  struct Case {
    int kind;
    bool exportLayout;
    QStringList headStart;
  };
  const QString cp = core::DizionMsg(1292);
  for (const Case& c :
       {Case{8, false, {separator() + "/C/1/10", "DATA/C/1/6", "DATAREG/C/1/6"}},
        Case{kSalesInvoice, false, {separator() + "/C/1/10", "NUMERO/N/1/11", "DATA/C/1/6"}},
        Case{4, true, {separator() + "/C/1/10", "NUMERO/C/1/15", cp + "/C/1/11", "DATA/C/1/6"}}}) {
    SCOPED_TRACE(c.kind);
    if (c.exportLayout) exporting();
    choose(c.kind);
    newLayout();
    ui::Dialogs::clearShown();
    ui::Dialogs::queueAnswer(ui::vbYes);
    tool(10);
    ASSERT_EQ(boxTexts().size(), 1);
    EXPECT_TRUE(boxTexts().first().endsWith("[" + w->toolNumber(10)->caption() + "]"));
    const QStringList head = rows(true);
    EXPECT_EQ(head.mid(0, c.headStart.size()), c.headStart);
    EXPECT_EQ(rows(false).value(0), "CODICE/C/1/255");
    ui::Dialogs::clearShown();
    tool(10);
    EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(29)});
    EXPECT_EQ(rows(true), head);
  }
}

TEST_P(DocExchangeWindow, TheFieldCheckLaysAFixedColumnLayoutOutAfterTheSeparator) {
  ASSERT_NE(open(), nullptr);
  choose(kSalesInvoice);
  newLayout();
  doubleClick(w->FlexTab, "DATA");
  doubleClick(w->FlexTab1, "QUANTITA");
  ui::Dialogs::clearShown();
  tool(11);
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(33)});
  w->DatCampp->recordset()->MoveFirst();
  settle();
  ASSERT_TRUE(w->MaskEdBox2->isEnabled());
  testsupport::focusAndType(w->MaskEdBox2, "##");
  QTest::keyClick(w->MaskEdBox2, Qt::Key_Tab);
  settle();
  ui::Dialogs::clearShown();
  ui::Dialogs::queueAnswer(ui::vbYes);
  tool(11);
  EXPECT_EQ(boxTexts().value(1), core::DizionMsg(43));
  EXPECT_EQ(rows(true), (QStringList{separator() + "/C/1/2", "NUMERO/N/3/11", "DATA/C/14/6"}));
  EXPECT_EQ(rows(false), (QStringList{"CODICE/C/1/15", "QUANTITA/N/16/11"}));
  // A layout of separated fields has no positions to lay out.
  testsupport::click(w->Check1);
  testsupport::focusAndType(w->MaskEdBox1, ";");
  QTest::keyClick(w->MaskEdBox1, Qt::Key_Tab);
  settle();
  ui::Dialogs::clearShown();
  tool(11);
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(42)});
}

TEST_P(DocExchangeWindow, TheLeadingRowsAreKeptFromUsersButTheServiceUser) {
  ASSERT_NE(open(), nullptr);
  choose(kSalesInvoice);
  newLayout();
  doubleClick(w->FlexTab, "DATA");
  doubleClick(w->FlexTab1, "QUANTITA");
  struct Case {
    bool head;
    int row;
  };
  for (const Case& c : {Case{true, 0}, Case{true, 1}, Case{false, 0}}) {
    SCOPED_TRACE(std::to_string(c.row) + (c.head ? " head" : " body"));
    ui::Dialogs::clearShown();
    doubleClickRow(c.head ? w->GridCampp : w->GridCampp1, c.row);
    EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(41)});
  }
  EXPECT_EQ(rows(true).size(), 3);
  EXPECT_EQ(rows(false).size(), 2);
  auto ditte = started.inst->open(core::session().PathAltro + "DITTE.mdf");
  testsupport::logInAs(*ditte, "SERVICE");
  ui::Dialogs::queueAnswer(ui::vbYes);
  doubleClickRow(w->GridCampp, 0);
  EXPECT_EQ(rows(true), (QStringList{"NUMERO/N/1/11", "DATA/C/1/6"}));
  ui::Dialogs::queueAnswer(ui::vbYes);
  doubleClickRow(w->GridCampp1, 0);
  EXPECT_EQ(rows(false), QStringList{"QUANTITA/N/1/11"});
}

TEST_P(DocExchangeWindow, TheFlagButtonsSwitchTheMarksButTheCodeIsNeverChecked) {
  ASSERT_NE(open(), nullptr);
  choose(kSalesInvoice);
  newLayout();
  doubleClick(w->FlexTab1, "QUANTITA");
  auto press = [&](int row, int col) {
    w->GridCampp1->setFocus();
    w->GridCampp1->setCurrentIndex(w->GridCampp1->model()->index(row, col));
    settle();
    const QRect button = w->GridCampp1->buttonRect(row, col);
    ASSERT_FALSE(button.isEmpty());
    QTest::mouseClick(w->GridCampp1->viewport(), Qt::LeftButton, {}, button.center());
    settle();
  };
  auto marks = [&](const char* campo) {
    QSqlQuery q =
        ximpostaz()->exec("SELECT CAMPOBLG, CAMPVRF FROM tbDImExx1 WHERE NUMERO = ? AND CAMPO = ?",
                          {layout(), campo});
    return q.next() ? q.value(0).toString() + q.value(1).toString() : QString("none");
  };
  ui::Dialogs::clearShown();
  press(0, 7);
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(87)});
  EXPECT_EQ(marks("CODICE"), "00");
  press(0, 6);
  EXPECT_EQ(marks("CODICE"), "10");
  press(1, 7);
  EXPECT_EQ(marks("QUANTITA"), "01");
  press(1, 7);
  EXPECT_EQ(marks("QUANTITA"), "00");
}

TEST_P(DocExchangeWindow, TheFileChosenIsTheLayoutsPathAndACancelEmptiesIt) {
  ASSERT_NE(open(), nullptr);
  choose(kSalesInvoice);
  newLayout();
  const QString chosen = core::session().PathCondivisa + "fatture.txt";
  QString mode;
  office::setFileDialogChooser([&](const QString& m, const QString&, const QString&,
                                   const QString&) -> std::optional<QString> {
    mode = m;
    return platform::fs::nativePath(chosen);
  });
  tool(7);
  EXPECT_EQ(mode, "O");
  auto stored = [&] {
    return testsupport::scalar(*ximpostaz(), "SELECT PATHH FROM tbDImEx WHERE NUMERO = ?",
                               {layout()})
        .toString();
  };
  EXPECT_EQ(stored(), chosen);
  EXPECT_EQ(w->Text1->text(), chosen);
  office::setFileDialogChooser([](const QString&, const QString&, const QString&, const QString&) {
    return std::optional<QString>();
  });
  tool(7);
  office::setFileDialogChooser({});
  EXPECT_EQ(stored(), QString());
}

TEST_P(DocExchangeWindow, ALoadingConfirmationTakesNoSecondQuantities) {
  ASSERT_NE(open(), nullptr);
  choose(exchange::kDocConfirmation);
  newLayout();
  testsupport::click(w->Check33);
  choose(exchange::kDocConfirmation);
  for (const char* q : {"QUANTITA1", "QUANTITA2"}) {
    ui::Dialogs::clearShown();
    doubleClick(w->FlexTab1, q);
    EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(87)}) << q;
  }
  EXPECT_TRUE(rows(false).isEmpty());
  // Separated fields want their separator.
  testsupport::click(w->Check1);
  ui::Dialogs::clearShown();
  w->MaskEdBox1->setFocus();
  QTest::keyClick(w->MaskEdBox1, Qt::Key_Tab);
  settle();
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(33)});
  EXPECT_TRUE(w->MaskEdBox1->hasFocus());
}

// The fixed counterparty of a supplier-order layout is picked among the suppliers.
TEST_P(DocExchangeWindow, TheSameCounterpartyIsPickedFromTheKindsRegister) {
  auto clienti = started.inst->open(core::session().PathDitta + "CLIENTI.mdf");
  clienti->Execute("INSERT INTO tbFornitori (CODICE, NOMINATIVO) VALUES (907, 'FORNITORE FISSO')");
  ASSERT_NE(open(), nullptr);
  choose(5);
  newLayout();
  EXPECT_FALSE(w->Command2->isEnabled());
  testsupport::click(w->Check4);
  ASSERT_TRUE(w->Command2->isEnabled());
  QStringList listed;
  testsupport::whenModalShown<pickers::frmSeekCF>(
      [&](pickers::frmSeekCF& p) {
        platform::db::RecordsetPtr rs = p.DatSeekCF->recordset();
        for (rs->MoveFirst(); !rs->eof(); rs->MoveNext())
          listed << rs->field("NOMINATIVO").toString();
        rs->MoveFirst();
        rs->Find("CODICE = 907");
        QTest::keyClick(p.MaskEdBox2, Qt::Key_F2);
      },
      200);
  testsupport::click(w->Command2);
  settle();
  EXPECT_TRUE(listed.contains("FORNITORE FISSO"));
  auto fixed = [&]() -> QString {
    QSqlQuery q =
        ximpostaz()->exec("SELECT STSCF, CODICE_CF FROM tbDImEx WHERE NUMERO = ?", {layout()});
    if (!q.next()) return QString();
    return q.value(0).toString() + "/" + (q.value(1).isNull() ? "null" : q.value(1).toString());
  };
  EXPECT_EQ(fixed(), "1/907");
  EXPECT_EQ(w->Text2->text(), "907");
  testsupport::click(w->Check4);
  EXPECT_EQ(fixed(), "0/null");
  EXPECT_FALSE(w->Command2->isEnabled());
}

// What is typed into the field lists: a constant's text with its width, positions and widths
// as numbers from 1.
TEST_P(DocExchangeWindow, TypedCellsFollowTheFieldRules) {
  ASSERT_NE(open(), nullptr);
  exporting();
  choose(kSalesInvoice);
  newLayout();
  doubleClick(w->FlexTab1, "QUANTITA");
  ui::Dialogs::queueAnswer(ui::vbNo);  // the text goes to the body
  tool(0);
  ASSERT_EQ(rows(false), (QStringList{"QUANTITA/N/1/11", "*/X/1/50"}));
  w->DatCampp1->recordset()->MoveLast();
  settle();
  testsupport::typeIntoCell(w->GridCampp1, 1, 0, "  FORNITORE XYZ SPA LUNGO  ");
  EXPECT_EQ(rows(false).value(1), "FORNITORE XYZ S/X/1/15");
  testsupport::typeIntoCell(w->GridCampp1, 0, 2, "0");
  EXPECT_EQ(rows(false).value(0), "QUANTITA/N/1/1");
  testsupport::typeIntoCell(w->GridCampp1, 0, 1, "4");
  testsupport::typeIntoCell(w->GridCampp1, 0, 2, "7");
  EXPECT_EQ(rows(false).value(0), "QUANTITA/N/4/7");
  ui::Dialogs::clearShown();
  ui::Dialogs::queueAnswer(ui::vbNo);
  testsupport::typeIntoCell(w->GridCampp1, 0, 2, "30");
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(745)});
  EXPECT_EQ(rows(false).value(0), "QUANTITA/N/4/11");
}

// The window's year: the kind's tables of the year chosen, while the session keeps its own.
TEST_P(DocExchangeWindow, TheYearChosenIsTheWindowsOwn) {
  ASSERT_EQ(core::makeYearTables("24"), QString());
  const QString dataLogin = core::session().DataLogin;
  const QString annoSuff = core::session().AnnoSuff;
  ASSERT_NE(annoSuff, "24");
  ASSERT_NE(open(), nullptr);
  ASSERT_GE(w->Combo2->findText("2024"), 0);
  EXPECT_EQ(w->Combo2->currentText(), "20" + annoSuff);
  choose(kSalesInvoice);
  EXPECT_EQ(w->headerTable(), "tbMovFV" + annoSuff);
  testsupport::chooseShown(w->Combo2, "2024");
  EXPECT_EQ(w->headerTable(), "tbMovFV24");
  EXPECT_TRUE(w->FlexTab->toolTip().endsWith("(tbMovFV24)")) << w->FlexTab->toolTip().toStdString();
  EXPECT_EQ(w->annoSuff(), "24");
  EXPECT_EQ(w->dataLogin(), dataLogin.left(4) + "24");
  EXPECT_EQ(core::session().AnnoSuff, annoSuff);
  choose(3);
  EXPECT_EQ(w->headerTable(), "tbMov24");
  testsupport::closeAndDelete(w);
  EXPECT_EQ(core::session().DataLogin, dataLogin);
  EXPECT_EQ(core::session().AnnoSuff, annoSuff);
}

TEST_P(DocExchangeWindow, ThePrintListsTheHeadRowsThenTheBodyRows) {
  ASSERT_NE(open(), nullptr);
  choose(kSalesInvoice);
  newLayout();
  doubleClick(w->FlexTab1, "DESCRIZION");
  doubleClick(w->FlexTab, "DATA");
  doubleClick(w->FlexTab, "NOMIN_CF");
  tool(1);
  print::frmSttpV* viewer = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* v = qobject_cast<print::frmSttpV*>(top); v && v->isVisible()) viewer = v;
  ASSERT_NE(viewer, nullptr) << boxTexts().join("|").toStdString();
  QTemporaryDir dir;
  const QString pdf = dir.filePath("layout.pdf");
  ASSERT_TRUE(platform::report::writePdf(viewer->CARViewer1->document(), pdf));
  QStringList printed;
  for (const printtest::PageLines& page : printtest::pdfPageLines(pdf)) printed << page.values();
  viewer->close();
  QStringList order;
  for (const QString& line : printed)
    for (const QString& name : {separator(), QString("NUMERO"), QString("DATA"),
                                QString("NOMIN_CF"), QString("CODICE"), QString("DESCRIZION")})
      if (line.startsWith(name + " ") && !order.contains(name)) order << name;
  EXPECT_EQ(order, (QStringList{separator(), "NUMERO", "DATA", "NOMIN_CF", "CODICE", "DESCRIZION"}))
      << printed.join("\n").toStdString();
  EXPECT_TRUE(printed.join("\n").contains(core::session().AutoCda));
  ui::Dialogs::clearShown();
  w->Combo1->setCurrentIndex(7);
  testsupport::click(w->Option2);
  settle();
  ui::Dialogs::clearShown();
  tool(1);
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(28)});
}

// ---- From the supplier orders --------------------------------------------------------------

class ConfirmationRun : public DocExchangeWindow {
 protected:
  void SetUp() override {
    DocExchangeWindow::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    docs = core::session().PathCondivisa + "DOC2";
    QDir().mkpath(platform::fs::nativePath(docs));
    core::session().PathDoc2 = docs;
    doc = std::make_unique<testsupport::DocumentFixture>(*started.inst, 7);
    doc->addHeader({{"NUMERO", 12}, {"NOMIN_CF", "FORNITORE"}, {"CODICE_CF", 3}, {"RUNDOC", 0}});
  }
  void TearDown() override {
    doc.reset();
    DocExchangeWindow::TearDown();
  }
  // A confirmation layout made in the editing window, with its path.
  void confirmationLayout(const QString& path) {
    ASSERT_NE(open(), nullptr);
    choose(exchange::kDocConfirmation);
    newLayout();
    testsupport::focusAndType(w->Text1, path);
    QTest::keyClick(w->Text1, Qt::Key_Tab);
    settle();
    testsupport::closeAndDelete(w);
  }
  void file(const char* name) {
    QFile f(platform::fs::nativePath(docs + "\\" + name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x\r\n");
  }
  // "Importa Conferma d'Ordine" of the supplier orders' window on the order 12; with `staged`
  // the confirmation found is staged and the staged-documents window is shown, and closed with
  // Esc once its tree's texts are kept in `shownTree`.
  void importConfirmation(bool staged = false) {
    if (!orderWindow) {
      testsupport::click(main->ActiveBarPrc->tool("Contratti", "Ordini Fornitore"));
      settle();
      orderWindow = qobject_cast<orders::frmPrdPO*>(core::formAperti().find("Sette"));
      ASSERT_FALSE(orderWindow.isNull()) << boxTexts().join("|").toStdString();
    }
    ui::Tool* t = orderWindow->ActiveBarPrc->tool(core::kBand, "ImpExpDoc1");
    ASSERT_TRUE(t->visible());
    ASSERT_TRUE(t->enabled());
    ui::Dialogs::clearShown();
    ui::Dialogs::queueAnswer(ui::vbYes);
    shownTree.clear();
    if (staged)
      testsupport::whenModalShown<exchange::frmIEDocDB>(
          [this](exchange::frmIEDocDB& d) {
            shownTree = treeTexts(d);
            QTest::keyClick(d.TreeView1, Qt::Key_Escape);
          },
          kStagingTurns);
    testsupport::click(t);
    settle();
    w = main->findChild<exchange::frmIEDoc*>();
  }
  QString pathh() {
    return testsupport::scalar(*ximpostaz(), "SELECT PATHH FROM tbDImEx WHERE TIPOTABELLA = '12'")
        .toString();
  }

  QString docs;
  std::unique_ptr<testsupport::DocumentFixture> doc;
  QStringList shownTree;
};

TEST_P(ConfirmationRun, TheOrdersConfirmationIsItsOwnFileNotALongerNumbersOne) {
  confirmationLayout(core::session().PathCondivisa + "conferma.txt");
  file("120.txt");
  importConfirmation();
  ASSERT_NE(w, nullptr) << boxTexts().join("|").toStdString();
  EXPECT_FALSE(w->editing());
  EXPECT_TRUE(w->Combo11->isVisible());
  EXPECT_EQ(w->kind(), exchange::kDocConfirmation);
  EXPECT_FALSE(w->Option2->isEnabled());
  EXPECT_FALSE(w->toolNumber(3)->visible());
  // A layout that does not load orders has nothing to stage for review.
  EXPECT_TRUE(w->toolNumber(8)->enabled());
  EXPECT_FALSE(w->toolNumber(13)->enabled());
  const QString wanted = docs + "\\12";
  EXPECT_EQ(boxTexts().last(), core::DizionMsg(32) + "\r\n\r\n[" + wanted + "]");
  EXPECT_EQ(pathh(), core::session().PathCondivisa + "conferma.txt");
  // While it is open the orders refuse a second one.
  ui::Dialogs::clearShown();
  ui::Dialogs::queueAnswer(ui::vbYes);
  testsupport::click(orderWindow->ActiveBarPrc->tool(core::kBand, "ImpExpDoc1"));
  settle();
  EXPECT_EQ(boxTexts().last(), core::DizionMsg(735));
  testsupport::closeAndDelete(w);

  file("12.txt");
  importConfirmation(true);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(pathh(), wanted + ".txt") << boxTexts().join("|").toStdString();
  EXPECT_EQ(w->Text1->text(), wanted + ".txt");
  // The file found is staged for review in the window of the confirmations.
  EXPECT_EQ(shownTree.value(0), core::DizionMsg(1551));
}

// The whole road of a supplier's confirmation: the layout made in the editing window, the
// supplier's file of order 12 in the documents folder, "Importa Conferma d'Ordine" staging it
// into the review window's tree, and "Esegue" loading it into the order.
TEST_P(ConfirmationRun, TheSuppliersConfirmationIsStagedReviewedAndLoadedIntoTheOrder) {
  const qlonglong order =
      testsupport::scalar(*doc->cn, "SELECT NUMERO_DOC FROM tbMovOF WHERE NUMERO = '12'")
          .toLongLong();
  doc->addRow(order, {{"CODICE", "INT-10A"},
                      {"DESCRIZION", "INTERRUTTORE"},
                      {"QUANTITA", 10},
                      {"QUANTITA1", 10},
                      {"QUANTITA2", 10},
                      {"PREZZ_ACQU", 2},
                      {"PREZZ_SCONT", 2},
                      {"PREZZ_VEND", 20},
                      {"VALUTA", 1},
                      {"RUN", 0},
                      {"ESCL", 0}});
  // The layout as a person makes it: fields separated by ";", documents opened by "D", the
  // orders moved, the fields double-clicked in the catalogues.
  ASSERT_NE(open(), nullptr);
  choose(exchange::kDocConfirmation);
  newLayout();
  testsupport::click(w->Check33);
  settle();
  testsupport::click(w->Check1);
  settle();
  testsupport::focusAndType(w->MaskEdBox1, ";");
  QTest::keyClick(w->MaskEdBox1, Qt::Key_Tab);
  settle();
  doubleClick(w->FlexTab, "DATA");
  for (const char* f : {"DESCRIZION", "UNITA_MIS1", "QUANTITA", "RIFOCF", "PREZZ_ACQU"})
    doubleClick(w->FlexTab1, f);
  w->DatCampp->recordset()->MoveFirst();
  settle();
  testsupport::focusAndType(w->MaskEdBox2, "D");
  QTest::keyClick(w->MaskEdBox2, Qt::Key_Tab);
  settle();
  EXPECT_EQ(rows(true), (QStringList{separator() + "/C/1/10", "NUMERO/C/1/15", "DATA/C/1/6"}));
  EXPECT_EQ(rows(false).size(), 6) << rows(false).join("|").toStdString();
  testsupport::closeAndDelete(w);
  // The supplier's file: its confirmation CONF-7 of the order 12, the price raised to 3.
  {
    QFile f(platform::fs::nativePath(docs + "\\12.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("D;CONF-7;150326;\r\nINT-10A;INTERRUTTORE;PZ;12;12;3;\r\nD;\r\n");
  }

  QStringList grid;
  testsupport::whenModalShown<exchange::frmIEDocDB>(
      [&](exchange::frmIEDocDB& d) {
        shownTree = treeTexts(d);
        clickNode(d, 0);
        const platform::db::RecordsetPtr rs = d.DatMovv->recordset();
        for (; rs && !rs->eof(); rs->MoveNext())
          grid << rs->field("RIFOCF").Value().toString() + "/" +
                      rs->field("CODICE").Value().toString().trimmed() + "/" +
                      QString::number(rs->field("QUANTITA").Value().toDouble());
        QTest::keyClick(d.TreeView1, Qt::Key_Escape);
      },
      kStagingTurns);
  testsupport::click(main->ActiveBarPrc->tool("Contratti", "Ordini Fornitore"));
  settle();
  orderWindow = qobject_cast<orders::frmPrdPO*>(core::formAperti().find("Sette"));
  ASSERT_FALSE(orderWindow.isNull()) << boxTexts().join("|").toStdString();
  ui::Dialogs::clearShown();
  ui::Dialogs::queueAnswer(ui::vbYes);
  testsupport::click(orderWindow->ActiveBarPrc->tool(core::kBand, "ImpExpDoc1"));
  settle();
  w = main->findChild<exchange::frmIEDoc*>();
  ASSERT_NE(w, nullptr) << boxTexts().join("|").toStdString();
  EXPECT_EQ(shownTree, (QStringList{core::DizionMsg(1551), "False     CONF-7 15/03/26 0000"}))
      << boxTexts().join("|").toStdString();
  EXPECT_EQ(grid, QStringList{QString::number(order) + "/INT-10A/12"});

  // "Esegue" loads what was staged into the order: the supplier's quantity and price.
  ui::Dialogs::clearShown();
  ui::Dialogs::queueAnswer(ui::vbYes);
  ui::Dialogs::queueAnswer(ui::vbYes);
  testsupport::click(w->toolNumber(8));
  settle();
  EXPECT_EQ(boxTexts().value(boxTexts().size() - 1), core::DizionMsg(158) + " 1!")
      << boxTexts().join("|").toStdString();
  QSqlQuery row = doc->cn->exec(
      "SELECT QUANTITA, QUANTITA1, PREZZ_ACQU, PREZZ_SCONT, UNITA_MIS1 FROM tbMovvOF WHERE "
      "NUMERO_DOC = ?",
      {order});
  ASSERT_TRUE(row.next());
  EXPECT_DOUBLE_EQ(row.value(0).toDouble(), 10);
  EXPECT_DOUBLE_EQ(row.value(1).toDouble(), 12);
  EXPECT_DOUBLE_EQ(row.value(2).toDouble(), 3);
  EXPECT_DOUBLE_EQ(row.value(3).toDouble(), 3);
  EXPECT_EQ(row.value(4).toString().trimmed(), "PZ");
  EXPECT_FALSE(row.next());
  auto staging = started.inst->open(core::session().PathAltro + "DOCTRANSF.mdf");
  EXPECT_EQ(
      testsupport::scalar(*staging, "SELECT RUNDOC FROM tbMovIE WHERE NUMERO = 'CONF-7'").toInt(),
      exchange::kStagedLoaded);
  EXPECT_EQ(testsupport::scalar(*staging, "SELECT MIN(RUN) FROM tbMovvIE").toInt(),
            exchange::kStagedLoaded);
}

TEST_P(ConfirmationRun, TheFileFoundComesBackToTheCallerAndAnEmptyPathIsTold) {
  confirmationLayout(QString());
  file("12.txt");
  QVariantList args{0, exchange::kDocConfirmation, QString("12"),
                    QVariant::fromValue<QObject*>(main)};
  testsupport::whenModalShown<exchange::frmIEDocDB>(
      [](exchange::frmIEDocDB& d) { QTest::keyClick(d.TreeView1, Qt::Key_Escape); }, kStagingTurns);
  core::openWindow("ApriImpExpDoc", args);
  settle();
  EXPECT_EQ(args.value(2).toString(), docs + "\\12.txt");
  EXPECT_EQ(pathh(), docs + "\\12.txt");
  w = main->findChild<exchange::frmIEDoc*>();
  ASSERT_NE(w, nullptr);
  testsupport::closeAndDelete(w);
  // Without the documents folder and a layout path there is nothing to look for.
  ximpostaz()->Execute("UPDATE tbDImEx SET PATHH = NULL");
  core::session().PathDoc2.clear();
  importConfirmation();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(boxTexts().last(), core::DizionMsg(329) + "\r\n\r\n[]");
  EXPECT_TRUE(pathh().isEmpty());
}

TEST_P(ConfirmationRun, WithoutAConfirmationLayoutTheSelectionFailsAndNothingIsLookedFor) {
  ASSERT_NE(open(), nullptr);
  choose(kSalesInvoice);
  newLayout();
  testsupport::closeAndDelete(w);
  file("12.txt");
  importConfirmation();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Combo11->count(), 1);
  EXPECT_TRUE(boxTexts().join("|").contains("380")) << boxTexts().join("|").toStdString();
  EXPECT_FALSE(boxTexts().join("|").contains(core::DizionMsg(32)));
}

// ---- The staged documents --------------------------------------------------------------------

class StagedReview : public DocExchangeWindow {
 protected:
  void SetUp() override {
    DocExchangeWindow::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    staging = started.inst->open(core::session().PathAltro + "DOCTRANSF.mdf");
    orders = std::make_unique<testsupport::DocumentFixture>(*started.inst, 7);
    path = core::session().PathCondivisa + "ddt.txt";
    QFile f(platform::fs::nativePath(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x\r\n");
  }
  void TearDown() override {
    orders.reset();
    staging.reset();
    DocExchangeWindow::TearDown();
  }
  // A receiving-note import layout that loads the supplier orders, made in the editing window,
  // its price checked against the orders.
  void receivingLayout() {
    ASSERT_NE(open(), nullptr);
    choose(exchange::kDocReceivingNote);
    newLayout();
    testsupport::click(w->Check33);
    settle();
    for (const char* f : {"CODICE", "QUANTITA", "PREZZ_ACQU"}) doubleClick(w->FlexTab1, f);
    testsupport::focusAndType(w->Text1, path);
    QTest::keyClick(w->Text1, Qt::Key_Tab);
    settle();
    testsupport::closeAndDelete(w);
    ximpostaz()->Execute("UPDATE tbDImExx1 SET CAMPVRF = 1 WHERE CAMPO = 'PREZZ_ACQU'");
  }
  // "Pre-Esegue" of the run-mode window on the receiving notes: `act` plays the staged window,
  // which Esc closes after it.
  // The window in run mode on the import layouts of the receiving notes.
  void openRunMode() {
    QVariantList args{0, 0, QString(), QVariant::fromValue<QObject*>(main)};
    core::openWindow("ApriImpExpDoc", args);
    settle();
    w = main->findChild<exchange::frmIEDoc*>();
    ASSERT_NE(w, nullptr);
    testsupport::click(w->Option1);
    settle();
    ASSERT_EQ(w->kind(), exchange::kDocReceivingNote);
  }
  void review(const std::function<void(exchange::frmIEDocDB&)>& act) {
    openRunMode();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(w->toolNumber(13)->enabled());
    bool shown = false;
    testsupport::whenModalShown<exchange::frmIEDocDB>([&](exchange::frmIEDocDB& d) {
      shown = true;
      act(d);
      if (d.isVisible()) QTest::keyClick(d.TreeView1, Qt::Key_Escape);
    });
    tool(13);
    EXPECT_TRUE(shown);
  }
  qlonglong stage(const QString& number, const QList<double>& quantities, qlonglong order,
                  const QString& company = exchange::stagingCompany(), int state = 0) {
    testsupport::insertRow(*staging, "tbMovIE",
                           {{"TIPOTABELLA", "11"},
                            {"DITTA", company},
                            {"NUMERO", number},
                            {"DATA", "100326"},
                            {"CODICE_CF", 3},
                            {"NOMIN_CF", "FORNITORE SRL"},
                            {"RUNDOC", state}});
    const qlonglong doc =
        testsupport::scalar(*staging, "SELECT MAX(NUMERO_DOC) FROM tbMovIE").toLongLong();
    for (double q : quantities)
      testsupport::insertRow(*staging, "tbMovvIE",
                             {{"NUMERO_DOC", doc},
                              {"TIPOTABELLA", "11"},
                              {"DITTA", company},
                              {"CODICE", "VT10"},
                              {"QUANTITA", q},
                              {"PREZZ_ACQU", 2},
                              {"RIFOCF", order},
                              {"RUN", state}});
    return doc;
  }
  static void clickTool(exchange::frmIEDocDB& d, int number) {
    ui::Dialogs::clearShown();
    testsupport::click(d.toolNumber(number));
    settle();
  }
  QList<int> runs(qlonglong doc) {
    QList<int> out;
    QSqlQuery q =
        staging->exec("SELECT RUN FROM tbMovvIE WHERE NUMERO_DOC = ? ORDER BY SQZ", {doc});
    while (q.next()) out << q.value(0).toInt();
    return out;
  }
  int rundoc(qlonglong doc) {
    return testsupport::scalar(*staging, "SELECT RUNDOC FROM tbMovIE WHERE NUMERO_DOC = ?", {doc})
        .toInt();
  }
  qlonglong order(const QList<double>& quantities) {
    const qlonglong doc = orders->addHeader({{"NUMERO", "OF7"}, {"CODICE_CF", 3}, {"RUNDOC", 0}});
    for (double q : quantities)
      orders->addRow(doc, {{"CODICE", "VT10"}, {"QUANTITA", q}, {"PREZZ_ACQU", 2}, {"RUN", 0}});
    return doc;
  }

  platform::db::ConnectionPtr staging;
  std::unique_ptr<testsupport::DocumentFixture> orders;
  QString path;
};

TEST_P(StagedReview, PreEsegueShowsTheCompanysStagedDocumentsOfTheKind) {
  receivingLayout();
  const qlonglong open = order({8});
  stage("B77", {4}, open);
  stage("B99", {1}, open, "002");
  testsupport::insertRow(*staging, "tbMovIE",
                         {{"TIPOTABELLA", "12"},
                          {"DITTA", exchange::stagingCompany()},
                          {"NUMERO", "C1"},
                          {"RUNDOC", 0}});
  QStringList tree, grid;
  review([&](exchange::frmIEDocDB& d) {
    tree = treeTexts(d);
    clickNode(d, 0);
    for (int c = 0; c < d.GridMovv->Columns().Count(); ++c)
      if (d.GridMovv->Columns()[c].Visible()) grid << d.GridMovv->Columns()[c].Caption();
  });
  EXPECT_EQ(tree, (QStringList{core::DizionMsg(1335), "False        B77 10/03/26 0003 FORNITOR"}));
  EXPECT_EQ(grid, (QStringList{"Evs", "Rif. Ord.", "codice", "quantita", "prezz_acqu", "VX3"}));
  // Without a path nothing is staged.
  w->Text1->clear();
  ui::Dialogs::clearShown();
  tool(13);
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(30)});
}

TEST_P(StagedReview, SwitchingADocumentOffAndOnLeavesItsRowsWaitingAndALoadedOneIsRefused) {
  receivingLayout();
  const qlonglong open = order({8});
  const qlonglong waiting = stage("B1", {1, 2}, open);
  staging->Execute("UPDATE tbMovvIE SET RUN = -1 WHERE SQZ = (SELECT MIN(SQZ) FROM tbMovvIE)");
  const qlonglong loaded = stage("B2", {3}, open, exchange::stagingCompany(), 1);
  QStringList boxes;
  QList<int> offRuns;
  int offState = 0;
  review([&](exchange::frmIEDocDB& d) {
    // The root is no document.
    for (int tool : {3, 4, 2}) {
      clickTool(d, tool);
      boxes << boxTexts().join("|");
    }
    clickNode(d, 0);
    clickTool(d, 3);
    offState = rundoc(waiting);
    offRuns = runs(waiting);
    clickTool(d, 3);
    clickNode(d, 1);
    clickTool(d, 3);
    boxes << boxTexts().join("|");
  });
  const QString five = core::DizionMsg(5);
  EXPECT_EQ(boxes, (QStringList{five, five, five, core::DizionMsg(664)}));
  EXPECT_EQ(offState, exchange::kStagedOff);
  EXPECT_EQ(offRuns, (QList<int>{exchange::kStagedOff, exchange::kStagedOff}));
  EXPECT_EQ(rundoc(waiting), 0);
  EXPECT_EQ(runs(waiting), (QList<int>{0, 0}));
  EXPECT_EQ(rundoc(loaded), 1);
  EXPECT_EQ(runs(loaded), QList<int>{1});
}

// Another workstation's loading of the document ends while "OnOff" is about to switch it off:
// the document stays loaded (and so is never made waiting again), as the window then shows.
TEST_P(StagedReview, SwitchingOffADocumentLoadedMeanwhileLeavesItLoaded) {
  receivingLayout();
  const qlonglong open = order({8});
  const qlonglong doc = stage("B1", {1, 2}, open);
  QStringList told, tree;
  bool loadedMeanwhile = false;
  review([&](exchange::frmIEDocDB& d) {
    clickNode(d, 0);
    platform::db::setStatementObserver([&](const QString& sql) {
      if (loadedMeanwhile || !sql.startsWith("UPDATE tbMovIE SET RUNDOC")) return;
      loadedMeanwhile = true;
      staging->Execute("UPDATE tbMovIE SET RUNDOC = 1 WHERE NUMERO_DOC = ?", {doc});
      staging->Execute("UPDATE tbMovvIE SET RUN = 1 WHERE NUMERO_DOC = ?", {doc});
    });
    clickTool(d, 3);
    platform::db::setStatementObserver(nullptr);
    told = boxTexts();
    tree = treeTexts(d);
  });
  EXPECT_TRUE(loadedMeanwhile);
  EXPECT_EQ(rundoc(doc), exchange::kStagedLoaded);
  EXPECT_EQ(runs(doc), (QList<int>{1, 1}));
  EXPECT_EQ(told, QStringList{core::DizionMsg(664)});
  EXPECT_TRUE(tree.value(1).startsWith("Done ")) << tree.join("|").toStdString();
}

TEST_P(StagedReview, TheCheckFlagsADifferentPriceAndStopsAtAQuantityAboveTheOrders) {
  receivingLayout();
  const qlonglong open = order({4, 8});
  const qlonglong doc = stage("B1", {10, 10}, open);
  staging->Execute(
      "UPDATE tbMovvIE SET PREZZ_ACQU = 3 WHERE SQZ = (SELECT MAX(SQZ) FROM tbMovvIE)");
  auto flags = [&] {
    QStringList out;
    QSqlQuery q =
        staging->exec("SELECT VX3 FROM tbMovvIE WHERE NUMERO_DOC = ? ORDER BY SQZ", {doc});
    while (q.next()) out << q.value(0).toString();
    return out;
  };
  QStringList first, second, third;
  QStringList afterFirst;
  review([&](exchange::frmIEDocDB& d) {
    // Two staged rows of the order's article are each within the order's 12.
    clickTool(d, 5);
    first = boxTexts();
    afterFirst = flags();
    staging->Execute(
        "UPDATE tbMovvIE SET QUANTITA = 13 WHERE SQZ = (SELECT MIN(SQZ) FROM "
        "tbMovvIE)");
    clickTool(d, 5);
    second = boxTexts();
    staging->Execute("UPDATE tbMovvIE SET RUN = -1");
    clickTool(d, 5);
    third = boxTexts();
  });
  EXPECT_EQ(first, QStringList{});
  EXPECT_EQ(afterFirst, (QStringList{"", "1"}));
  EXPECT_EQ(second,
            QStringList{core::DizionMsg(1323) + QString::number(open) + "/" +
                        core::DizionMsg(1084) + ": VT10]\r\n\r\n" + core::DizionMsg(637) + "\r\n"});
  EXPECT_EQ(third, QStringList{core::DizionMsg(145)});
  EXPECT_EQ(flags(), (QStringList{"", ""}));
}

// With the layout's code separator the check finds the order rows of the staged code's part
// before it; a "_" of the code matches only itself, so a code of no order row stops with 1208.
TEST_P(StagedReview, TheCheckFindsTheOrderRowsOfTheCodesFirstPartAndNoWildcard) {
  receivingLayout();
  ximpostaz()->Execute("UPDATE tbDImEx SET SEPCAMPCD = '-'");
  struct Case {
    const char* orderCode;
    bool found;
  };
  for (const Case& c : {Case{"VTX1-A", false}, Case{"VT_1-B", true}}) {
    SCOPED_TRACE(c.orderCode);
    staging->Execute("DELETE FROM tbMovvIE");
    staging->Execute("DELETE FROM tbMovIE");
    const qlonglong open = orders->addHeader({{"NUMERO", "OF8"}, {"CODICE_CF", 3}, {"RUNDOC", 0}});
    orders->addRow(open, {{"CODICE", c.orderCode}, {"QUANTITA", 8}, {"PREZZ_ACQU", 2}, {"RUN", 0}});
    stage("B1", {4}, open);
    staging->Execute("UPDATE tbMovvIE SET CODICE = 'VT_1'");
    QStringList told;
    review([&](exchange::frmIEDocDB& d) {
      clickTool(d, 5);
      told = boxTexts();
    });
    testsupport::closeAndDelete(w);
    if (c.found)
      EXPECT_EQ(told, QStringList{});
    else
      EXPECT_EQ(told,
                QStringList{core::DizionMsg(1323) + QString::number(open) + "/" +
                            core::DizionMsg(1084) + ": VT_1]\r\n\r\n" + core::DizionMsg(1208) +
                            "\r\n[tbMovOF.NUMERO_DOC, tbMovvOF.CODICE]"});
  }
}

TEST_P(StagedReview, DeletingAndReloadingTouchOnlyTheCompanysDocuments) {
  receivingLayout();
  const qlonglong open = order({8});
  const qlonglong gone = stage("B1", {1, 2}, open);
  const qlonglong reloaded = stage("B2", {3}, open);
  const qlonglong other = stage("B3", {4}, open, "002");
  QStringList tree;
  review([&](exchange::frmIEDocDB& d) {
    clickNode(d, 0);
    ui::Dialogs::queueAnswer(ui::vbYes);
    clickTool(d, 4);
    tree = treeTexts(d);
    ui::Dialogs::queueAnswer(ui::vbYes);
    ui::Dialogs::queueAnswer(ui::vbYes);
    clickTool(d, 0);
  });
  EXPECT_EQ(tree.size(), 2) << tree.join("|").toStdString();
  EXPECT_EQ(
      testsupport::scalar(*staging, "SELECT COUNT(*) FROM tbMovvIE WHERE NUMERO_DOC = ?", {gone})
          .toInt(),
      0);
  for (qlonglong doc : {gone, reloaded})
    EXPECT_EQ(
        testsupport::scalar(*staging, "SELECT COUNT(*) FROM tbMovIE WHERE NUMERO_DOC = ?", {doc})
            .toInt(),
        0);
  EXPECT_EQ(rundoc(other), 0);
  EXPECT_EQ(runs(other), QList<int>{0});
}

TEST_P(StagedReview, EsegueLoadsTheWaitingDocumentsIntoAReceivingNote) {
  receivingLayout();
  const qlonglong open = order({8});
  const qlonglong loaded = stage("B7", {5}, open);
  // The file's head fields are not checked before a loading of what was staged.
  ximpostaz()->Execute("UPDATE tbDImEx SET NOVRFCAMP = 1");
  ximpostaz()->Execute(
      "UPDATE tbDImExx SET SEPDOC = 'T' WHERE SQZ = (SELECT MIN(SQZ) FROM tbDImExx)");
  openRunMode();
  ASSERT_FALSE(HasFatalFailure());
  ui::Dialogs::clearShown();
  ui::Dialogs::queueAnswer(ui::vbYes);
  ui::Dialogs::queueAnswer(ui::vbYes);
  tool(8);
  EXPECT_EQ(boxTexts().last(), core::DizionMsg(158) + " 1!");
  auto bolle = started.inst->open(core::session().PathDitta + "BOLLE.mdf");
  EXPECT_EQ(testsupport::scalar(*bolle, "SELECT FATTFORN FROM " +
                                            docengine::receivingNoteTable(core::session().AnnoSuff))
                .toString(),
            "B7");
  EXPECT_EQ(testsupport::scalar(*orders->cn, "SELECT QUANTITA FROM tbMovvOF").toDouble(), 3);
  EXPECT_EQ(rundoc(loaded), 1);
  // Loaded once: the next run finds nothing waiting.
  ui::Dialogs::clearShown();
  ui::Dialogs::queueAnswer(ui::vbYes);
  ui::Dialogs::queueAnswer(ui::vbYes);
  tool(8);
  EXPECT_EQ(boxTexts().last(), core::DizionMsg(145));
}

TEST_P(StagedReview, PrintingADocumentShowsItsOrderWithTheOrdersRows) {
  receivingLayout();
  const qlonglong open = orders->addHeader(
      {{"NUMERO", "OF31"}, {"CODICE_CF", 3}, {"NOMIN_CF", "FORNITORE SRL"}, {"RUNDOC", 0}});
  orders->addRow(open, {{"CODICE", "VT10"}, {"DESCRIZION", "VITE M10"}, {"QUANTITA", 8}});
  orders->addRow(open, {{"CODICE", "DD44"}, {"DESCRIZION", "DADO M4"}, {"QUANTITA", 6}});
  stage("B1", {5}, open);
  stage("B2", {3}, open, exchange::stagingCompany(), 1);
  QStringList printed, boxes;
  bool writtenMeanwhile = false;
  QTemporaryDir dir;
  std::function<void(int)> whenViewer = [&](int turns) {
    QTimer::singleShot(0, [&, turns] {
      auto* v = qobject_cast<print::frmSttpV*>(QApplication::activeModalWidget());
      if (!v) {
        if (turns > 0) whenViewer(turns - 1);
        return;
      }
      // While the print is shown another workstation still writes the staged documents.
      try {
        staging->Execute("UPDATE tbMovIE SET NOMIN_CF = NOMIN_CF");
        writtenMeanwhile = true;
      } catch (const std::exception&) {
      }
      const QString pdf = dir.filePath("order.pdf");
      if (platform::report::writePdf(v->CARViewer1->document(), pdf))
        for (const printtest::PageLines& page : printtest::pdfPageLines(pdf))
          printed << page.values();
      v->close();
    });
  };
  review([&](exchange::frmIEDocDB& d) {
    clickNode(d, 0);
    whenViewer(kStagingTurns);
    clickTool(d, 2);
    clickNode(d, 1);
    clickTool(d, 2);
    boxes = boxTexts();
  });
  const QString text = printed.join("\n");
  EXPECT_TRUE(text.contains("OF31")) << text.toStdString();
  EXPECT_TRUE(text.contains("VITE M10")) << text.toStdString();
  EXPECT_TRUE(text.contains("DADO M4")) << text.toStdString();
  EXPECT_TRUE(writtenMeanwhile);
  // A loaded document has nothing left to print.
  EXPECT_EQ(boxes, QStringList{core::DizionMsg(664)});
}

TEST_P(StagedReview, RowsAreSwitchedOneByOneOrAllAndAQuantityIsTypedAsANumber) {
  receivingLayout();
  const qlonglong open = order({8});
  const qlonglong doc = stage("B1", {1, 2}, open);
  QList<int> one, all;
  double typed = 0, refused = 0;
  review([&](exchange::frmIEDocDB& d) {
    clickNode(d, 0);
    constexpr int kQuantity = 4;
    ASSERT_EQ(d.GridMovv->Columns()[kQuantity].DataField(), "QUANTITA");
    testsupport::typeIntoCell(d.GridMovv, 0, kQuantity, "7,5");
    typed = testsupport::scalar(*staging,
                                "SELECT MIN(QUANTITA) FROM tbMovvIE WHERE SQZ = "
                                "(SELECT MIN(SQZ) FROM tbMovvIE)")
                .toDouble();
    testsupport::typeIntoCell(d.GridMovv, 0, kQuantity, "sette");
    refused = testsupport::scalar(*staging,
                                  "SELECT MIN(QUANTITA) FROM tbMovvIE WHERE SQZ = "
                                  "(SELECT MIN(SQZ) FROM tbMovvIE)")
                  .toDouble();
    d.GridMovv->setCurrentIndex(d.GridMovv->model()->index(0, 0));
    Q_EMIT d.GridMovv->buttonClick(0);
    settle();
    one = runs(doc);
    d.GridMovv->setCurrentIndex(d.GridMovv->model()->index(0, 0));
    ui::Dialogs::queueAnswer(ui::vbYes);
    QHeaderView* header = d.GridMovv->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + 4, header->height() / 2));
    settle();
    all = runs(doc);
  });
  EXPECT_DOUBLE_EQ(typed, 7.5);
  EXPECT_DOUBLE_EQ(refused, 7.5);
  EXPECT_EQ(one, (QList<int>{exchange::kStagedOff, 0}));
  EXPECT_EQ(all, (QList<int>{0, 0}));
}

ZUMEL_BOTH_BACKENDS(DocExchangeWindow);
ZUMEL_BOTH_BACKENDS(ConfirmationRun);
ZUMEL_BOTH_BACKENDS(StagedReview);

}  // namespace
