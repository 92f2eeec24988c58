// The label window opened by its callers: the layouts each caller finds, the work list filled
// from the caller's rows, the document box on a change of layout, the first-label dialog, the
// front/back option on printers with and without duplex, the preview into the workstation's
// PDF, and two workstations printing their own lists at the same time; on both backends.

#include <QFileInfo>
#include <QPushButton>
#include <QSqlQuery>

#include "core/session/session.h"
#include "core/text/dictionary_data.h"
#include "core/text/dizion.h"
#include "core/windows/formaperti.h"
#include "pickers/docnote.h"
#include "pickers/frmSqlA.h"
#include "pickers/frmVAgend.h"
#include "platform/db/datacontrol.h"
#include "platform/fs/fs.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/richtextbox.h"
#include "print/elabprvw.h"
#include "tests/print/etich_fixture.h"
#include "tests/support/language_guard.h"
#include "tests/support/widgets.h"

namespace {

using etichtest::EtichTest;
using labeltest::textsOf;
using testsupport::insertRow;
namespace db = platform::db;
namespace ui = platform::ui;
namespace pp = platform::print;
namespace schema = platform::db::schema;

// Each test opens the label window with a caller's code and that caller's rows, then reads the
// window's boxes, this workstation's work list or the printed PDF. SetUp gives the callers layouts
// that differ by file and table: 10 and 11 for supplier orders, 12 for customer orders, 13 and 15
// for job orders, 14 for the article. The expected lists and boxes in the tests rest on these
// codes, so a layout added here changes what several of them find.
class EtichWindowTest : public EtichTest {
 protected:
  void SetUp() override {
    EtichTest::SetUp();
    // A skip in the base's SetUp returns only from the base, so it has to be asked for here before
    // the installation is used.
    if (IsSkipped()) return;
    supplierOrders = std::make_unique<testsupport::DocumentFixture>(*inst, 7);
    customerOrders = std::make_unique<testsupport::DocumentFixture>(*inst, 6);
    commesse = inst->open(core::session().PathDitta + QStringLiteral("COMMESSE.mdf"));
    // jobOrder() inserts into these two tables, so they must exist before a test calls it.
    schema::ensureTable(*commesse, QStringLiteral("tbCom25"));
    schema::ensureTable(*commesse, QStringLiteral("tbComm25"));
    // Two layouts on the same file and table give the supplier order's caller a choice, which the
    // change of layout from 10 to 11 needs.
    const QVariantMap of{{"PATHFILE", "MOVIMENT.MDF"}, {"TBFILE", "tbMovvOF"}};
    addLayout(10, 4, {{"CODICE", {}}}, of);
    addLayout(11, 4, {{"CODICE", {}}}, of);
    addLayout(12, 4, {{"CODICE", {}}}, {{"PATHFILE", "MOVIMENT.MDF"}, {"TBFILE", "tbMovvOC"}});
    const QVariantMap comm{{"PATHFILE", "COMMESSE.MDF"}, {"TBFILE", "tbComm25"}};
    addLayout(13, 4, {{"CODICE", {}}}, comm);
    addLayout(15, 4, {{"CODICE", {}}}, comm);
    // The article's layout names no file and no table: its kind, 3 instead of 4, is what sets it
    // apart. It sits between 13 and 15, so a job order that offered it would show at once.
    addLayout(14, 3, {{"CODICE", {}}});
    addArticle(1, QStringLiteral("ART1"));
  }
  // These were opened from the installation the base set up, so they are released before the base
  // takes its own part down.
  void TearDown() override {
    supplierOrders.reset();
    customerOrders.reset();
    commesse.reset();
    EtichTest::TearDown();
  }

  // A supplier order with rows {NUMERO, CODICE, QUANTITA1, RUN} (the rows table numbers their
  // SQZ); its rows as the order window holds them.
  struct OrderRow {
    // A zero here does not keep a row off the work list: the "NOTA" row has number 0 and is listed
    // for its code and quantity.
    int numero;
    const char* codice;
    double quantity;
    // 0 is a row still to process; 1 is a processed one, which the work list leaves out whatever
    // its quantity.
    int run;
  };
  // Each call adds a new header, so two calls in one test give two separate orders, each with its
  // own document number. An empty list gives an order without rows, enough for the tests that look
  // only at layouts, buttons or messages. The document number is handed back only if the caller
  // passes a place for it.
  db::RecordsetPtr supplierOrder(const QList<OrderRow>& rows, qlonglong* number = nullptr) {
    const qlonglong doc = supplierOrders->addHeader({{"NUMERO", "9"}, {"DATA", "010325"}});
    for (const OrderRow& r : rows)
      supplierOrders->addRow(doc, QVariantMap{{"NUMERO", r.numero},
                                              {"CODICE", r.codice},
                                              {"DESCRIZION", QString(QString("Riga ") + r.codice)},
                                              {"QUANTITA1", r.quantity},
                                              {"RUN", r.run}});
    if (number) *number = doc;
    return supplierOrders->rows(doc);
  }
  // The header is inserted without a NUMERO_DOC, and the highest one is read back as the number
  // just given; this holds while no later number is in the table. Unlike in supplierOrder(), the
  // pointer must not be null: the number is written through it and then used for the row and the
  // query.
  db::RecordsetPtr jobOrder(qlonglong* number) {
    insertRow(*commesse, "tbCom25", {{"NUMERO", 4}, {"DATA", "010325"}});
    *number = count(*commesse, "SELECT MAX(NUMERO_DOC) FROM tbCom25");
    insertRow(*commesse, "tbComm25",
              {{"NUMERO_DOC", *number},
               {"SQZ", 1},
               {"NUMERO", 1},
               {"CODICE", "J1"},
               {"QUANTITA1", 2},
               {"RUN", 0}});
    auto rs = db::Recordset::create();
    rs->Open("SELECT * FROM tbComm25 WHERE NUMERO_DOC = ? ORDER BY SQZ", commesse, db::adOpenKeyset,
             db::adLockOptimistic, {*number});
    return rs;
  }
  // The record is the ART1 article that SetUp adds under number 1; without it the recordset would
  // be empty.
  db::RecordsetPtr article() {
    auto rs = db::Recordset::create();
    rs->Open("SELECT * FROM tbArticoli WHERE NUMERO = 1", articoli);
    return rs;
  }
  static QStringList items(const QComboBox* combo) {
    QStringList out;
    for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
    return out;
  }
  // Tool names are read as UTF-8 because some carry accents: "Proprietà" read as Latin-1 would
  // name no tool.
  static void clickTool(print::EtichSTMP& w, const char* name) {
    w.tool(QString::fromUtf8(name))->click();
  }
  // The handler is called outright after the index is set, so the test does not depend on a signal
  // from the box. A code the box does not hold gives index -1, which clears the choice; the
  // callers check the box's text or pass codes SetUp has added.
  static void chooseLayout(print::EtichSTMP& w, const QString& code) {
    w.Combo3->setCurrentIndex(w.Combo3->findText(code));
    w.Combo3_Click();
  }

  std::unique_ptr<testsupport::DocumentFixture> supplierOrders, customerOrders;
  db::ConnectionPtr commesse;
};

// The layouts must follow from the caller's code alone: every caller but the article gets an empty
// supplier order as its rows, the customer and job orders included, and each still finds only its
// own layouts. The first layout found is the one selected, and Text2 shows "C:" with its file
// name, or "Articoli" for the article.
TEST_P(EtichWindowTest, EachCallerFindsItsOwnLayouts) {
  struct CallerCase {
    const char* name;
    int code;
    QStringList layouts;
    const char* database;  // Text2 of the first layout
  };
  const CallerCase cases[] = {
      {"supplier_order", 7, {"10", "11"}, "C:MOVIMENT.MDF"},
      {"customer_order", 6, {"12"}, "C:MOVIMENT.MDF"},
      {"job_order", 3000, {"13", "15"}, "C:COMMESSE.MDF"},
      {"article", 3, {"14"}, "Articoli"},
  };
  for (const CallerCase& c : cases) {
    SCOPED_TRACE(c.name);
    print::EtichSTMP& w = open(c.code, c.code == 3 ? article() : supplierOrder({}));
    EXPECT_FALSE(w.unloaded());
    EXPECT_EQ(w.windowTitle(), "Etichette");
    EXPECT_EQ(w.property("Tag").toString(), "Stampa Etichette");
    EXPECT_EQ(items(w.Combo3), c.layouts);
    EXPECT_EQ(w.Combo3->currentText(), c.layouts.first());
    EXPECT_EQ(w.Text2->text(), c.database);
    EXPECT_EQ(w.Label6->text(), c.code == 3 ? "Quantità" : "Copie");
    // The paper box is on paper 1 and its description shows.
    EXPECT_EQ(w.Combo1->currentText(), "1");
    EXPECT_EQ(w.MaskEdBox1->Text().trimmed(), "PROVA");
    // Of the four callers only the job order, code 3000, finds this box disabled.
    EXPECT_EQ(w.MaskEdBox2->isEnabled(), c.code < 3000);
  }
}

TEST_P(EtichWindowTest, WithoutLayoutsForTheCallerMessage28ClosesTheWindow) {
  // Only the supplier orders' layouts go; those of the other callers stay, so the message shows
  // that the window does not fall back on another caller's layout.
  ximpostaz->Execute("DELETE FROM tbEtEtic WHERE TBFILE = 'tbMovvOF'");
  struct NoneCase {
    const char* name;
    int code;
  };
  // Quotes find no layout: they ask for kind 5.
  for (const NoneCase& c : {NoneCase{"supplier_order", 7}, NoneCase{"quote", 5}}) {
    SCOPED_TRACE(c.name);
    ui::Dialogs::clearShown();
    print::EtichSTMP& w = open(c.code, supplierOrder({}));
    EXPECT_EQ(lastBox(), "Nessuna configurazione");
    // The window object outlives its unloading here, so its state can still be read after the
    // message has closed it.
    EXPECT_TRUE(w.unloaded());
    EXPECT_FALSE(w.isVisible());
  }
}

// In the first case five rows go in and two come out: A1 has quantity 2 and is not processed, and
// NOTA has a code and quantity 1. A2 falls out for its zero quantity, the third row for its empty
// code and A3 for its RUN of 1. The second case has nothing left to process, so the list must end
// up empty although the first case has just filled it.
TEST_P(EtichWindowTest, WorkListTakesTheRowsStillToProcess) {
  // Another workstation's list stays; this workstation's earlier list goes.
  insertRow(*ximpostaz, "tbEtElencoA",
            {{"POSTAZIONE", "ws2-1"}, {"CODICE", "ALTRO"}, {"QUANTITA", 1}, {"RUN", 1}});
  addListRow({{"CODICE", "VECCHIO"}, {"QUANTITA", 1}});
  struct ListCase {
    const char* name;
    QList<OrderRow> rows;
    QStringList list;
  };
  // The "#" stands for the row's SQZ, which the rows table assigns; the loop below looks it up by
  // document number and code, so codes must be unique within a case.
  const ListCase cases[] = {
      {"skips_processed_zero_and_codeless_rows",
       {{1, "A1", 2, 0}, {2, "A2", 0, 0}, {0, "", 1, 0}, {3, "A3", 1, 1}, {0, "NOTA", 1, 0}},
       {"A1:2:#", "NOTA:1:#"}},
      {"all_rows_processed", {{1, "A1", 1, 1}, {2, "A2", 3, 1}}, {}},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.name);
    qlonglong number = 0;
    print::EtichSTMP& w = open(7, supplierOrder(c.rows, &number));
    // Each list row keeps the place (SQZ) of its order row.
    QStringList expected;
    for (const QString& r : c.list)
      expected << r.section(u':', 0, 1) + u':' +
                      QString::number(count(
                          *supplierOrders->cn,
                          "SELECT SQZ FROM tbMovvOF WHERE NUMERO_DOC = " + QString::number(number) +
                              " AND CODICE = '" + r.section(u':', 0, 0) + "'"));
    EXPECT_EQ(listRows(), expected);
    EXPECT_TRUE(w.Check1->isChecked());
    EXPECT_EQ(w.MaskEdBox3->Text().trimmed(), QString::number(number));
    // isVisibleTo asks whether the box would show with its window, so the answer does not depend
    // on the window itself being on the screen.
    EXPECT_TRUE(w.MaskEdBox3->isVisibleTo(&w));
  }
  // Checked after both openings: each replaced this workstation's list, and neither touched the
  // other one's. The row was added without a SQZ, which reads as 0.
  EXPECT_EQ(listRows(QStringLiteral("ws2-1")), QStringList{"ALTRO:1:0"});
}

TEST_P(EtichWindowTest, ArticleCallerListsItsArticleOnce) {
  print::EtichSTMP& w = open(3, article());
  // The article comes from no order row, so it is listed with quantity 1 and place 0.
  EXPECT_EQ(listRows(), QStringList{"ART1:1:0"});
  EXPECT_TRUE(w.Check1->isChecked());
  EXPECT_TRUE(w.Text1->isEnabled());
}

// The window goes away by each of its ways out, not only unloads: a window that unloaded and
// stayed on the screen could not be closed at all.
TEST_P(EtichWindowTest, EachWayOutClosesTheWindow) {
  struct WayOut {
    const char* name;
    std::function<void(print::EtichSTMP&)> leave;
  };
  const WayOut ways[] = {
      {"close box", [](print::EtichSTMP& w) { w.close(); }},
      {"Esc", [](print::EtichSTMP& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
      {"Uscita", [](print::EtichSTMP& w) { w.tool(QStringLiteral("Uscita"))->click(); }},
  };
  // A new window is opened for each way, since the one before has been unloaded.
  for (const WayOut& way : ways) {
    SCOPED_TRACE(way.name);
    print::EtichSTMP& w = open(3, article());
    // Without this a window that never showed would pass the check that it is gone.
    ASSERT_TRUE(w.isVisible());
    way.leave(w);
    EXPECT_TRUE(w.unloaded());
    EXPECT_FALSE(w.isVisible());
  }
}

// Going from the first layout to another of the same caller sets the document box to 0 for the
// supplier order (10 to 11) but leaves the job order's number (13 to 15). MaskEdBox2 reads 0 after
// the change in both cases.
TEST_P(EtichWindowTest, AnotherLayoutResetsTheDocumentBoxOnlyForTheOrderWindow) {
  struct BoxCase {
    const char* name;
    int code;
    const char* other;
    bool keeps;
  };
  for (const BoxCase& c :
       {BoxCase{"order_window", 7, "11", false}, BoxCase{"job_order_window", 3000, "15", true}}) {
    SCOPED_TRACE(c.name);
    qlonglong number = 0;
    db::RecordsetPtr rows =
        c.code == 7 ? supplierOrder({{1, "A1", 1, 0}}, &number) : jobOrder(&number);
    print::EtichSTMP& w = open(c.code, rows);
    // The box must hold the document's number before the change; otherwise the kept or reset value
    // below would prove nothing.
    ASSERT_EQ(w.MaskEdBox3->Text().trimmed(), QString::number(number));
    chooseLayout(w, c.other);
    EXPECT_EQ(w.Combo3->currentText(), c.other);
    EXPECT_EQ(w.MaskEdBox3->Text().trimmed(), c.keeps ? QString::number(number) : "0");
    EXPECT_EQ(w.MaskEdBox2->Text().trimmed(), "0");
  }
}

// Paper 2 has eight rows of three columns. Row 9 or column 4 brings the message and leaves the
// window's boxes at 1 and 1, while row 8 with column 3, the last label, is still accepted and
// copied into them.
TEST_P(EtichWindowTest, FirstLabelOutsideTheSheetKeepsTheBoxes) {
  print::EtichSTMP& w = open(7, supplierOrder({}));
  w.Combo1->setCurrentIndex(w.Combo1->findText("2"));
  w.Combo1_Click();
  struct RowCase {
    const char* name;
    const char* row;
    const char* column;
    const char* box;  // the message shown, empty for none
    const char* text4;
    const char* text5;
  };
  const RowCase cases[] = {
      {"row_past_the_eight_rows", "9", "1", "Fuori dal foglio", "1", "1"},
      {"column_past_the_three_columns", "2", "4", "Fuori dal foglio", "1", "1"},
      {"last_label_of_the_sheet", "8", "3", "", "8", "3"},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.name);
    ui::Dialogs::clearShown();
    // The answer is set before the click, because the dialog opens and is confirmed while the
    // click is still being handled.
    etichtest::onFirstLabelDialog([&c](pickers::frmSeekX1& d) {
      EXPECT_EQ(d.MaskEdBox1->Text().trimmed(), "1");
      d.MaskEdBox1->setText(QString::fromLatin1(c.row));
      d.MaskEdBox2->setText(QString::fromLatin1(c.column));
      d.Conferma_Click();
    });
    // Both boxes go back to 1 for each case: the dialog is expected to open on that row, and a
    // refused entry must be seen to leave 1 and 1 rather than an earlier case's values.
    w.Text4->setText("1");
    w.Text5->setText("1");
    clickTool(w, "RC");
    EXPECT_EQ(lastBox(), QString::fromUtf8(c.box));
    EXPECT_EQ(w.Text4->text(), c.text4);
    EXPECT_EQ(w.Text5->text(), c.text5);
  }
}

// The option can be clicked on either printer; the refusal comes only on the click, as a message,
// and leaves the printer's duplex value at 1. On the printer with duplex the tick changes the
// value to 3 at once, before anything is printed.
TEST_P(EtichWindowTest, FrontBackNeedsAPrinterThatPrintsBothSides) {
  struct DuplexCase {
    const char* name;
    const char* printer;
    bool duplex;
    int after;  // the printer's duplex value after the tick
    const char* box;
  };
  const DuplexCase cases[] = {
      {"printer_without_duplex", "Ufficio", false, 1,
       "Valore non valido!\r\n\r\n [Stampa Fronte/Retro]"},
      {"printer_with_duplex", "Fronte", true, 3, ""},
  };
  for (const DuplexCase& c : cases) {
    SCOPED_TRACE(c.name);
    pp::currentPrinter().select(etichtest::etichPrinter(c.printer, c.duplex));
    // The printer is selected and given a known value before the window opens, so that there is
    // something definite to come back to on closing.
    pp::currentPrinter().setDuplex(1);
    // Every case starts from layouts with the option off, so the single click below is a tick and
    // not an untick.
    ximpostaz->Execute("UPDATE tbEtEtic SET STMPFR = 0");
    print::EtichSTMP& w = open(7, supplierOrder({}));
    ASSERT_TRUE(w.Check4->isEnabled());
    ui::Dialogs::clearShown();
    w.Check4->click();
    EXPECT_EQ(lastBox(), QString::fromUtf8(c.box));
    EXPECT_EQ(pp::currentPrinter().DeviceName(), c.printer);
    EXPECT_EQ(pp::currentPrinter().Duplex(), c.after);
    // Closing the window gives the printer its duplex value back.
    w.close();
    // The second case carries this check: the value was 3 and must return to 1. In the first it
    // never left 1.
    EXPECT_EQ(pp::currentPrinter().Duplex(), 1);
  }
}

// Quantities 2 and 1 give three labels, A1 twice and A2 once, and Label14 shows that total of 3.
TEST_P(EtichWindowTest, PreviewWritesTheWorkstationsPdfAndOpensIt) {
  print::EtichSTMP& w = open(7, supplierOrder({{1, "A1", 2, 0}, {2, "A2", 1, 0}}));
  const QString expected = platform::fs::nativePath(print::previewFolder() + "\\APPOGGIO3.PDF");
  // A PDF left by an earlier run would satisfy the check that the file exists, so it is removed
  // first.
  QFile::remove(expected);
  ui::Dialogs::clearShown();
  QTest::keyClick(&w, Qt::Key_F7);
  EXPECT_EQ(lastBox(), QString());
  ASSERT_TRUE(QFileInfo::exists(expected));
  EXPECT_EQ(textsOf(labeltest::pdfWords(expected)), (QStringList{"A1", "A1", "A2"}));
  const QStringList args = opened();
  ASSERT_EQ(args.size(), 1) << args.join(u'|').toStdString();
  // The canonical paths are compared because the same file can be written in different ways. A
  // path that does not exist gives an empty string, which cannot match here since the expected
  // file has just been found.
  EXPECT_EQ(QFileInfo(args[0]).canonicalFilePath(), QFileInfo(expected).canonicalFilePath());
  // The printer of the window is current again, and the tools are enabled again.
  EXPECT_EQ(pp::currentPrinter().DeviceName(), "PDFCreator");
  EXPECT_TRUE(w.tool("Anteprima")->enabled());
  EXPECT_TRUE(w.tool("Stampa")->enabled());
  EXPECT_EQ(w.Label14->text(), "3");
}

// Both windows are open before either prints, so a list shared between them would show: the second
// opening would have replaced A1 and A2 with B1.
TEST_P(EtichWindowTest, TwoWorkstationsEachPrintTheirOwnRows) {
  core::Session& s = core::session();
  s.NomeHost = QStringLiteral("ws1");
  print::EtichSTMP& first = open(7, supplierOrder({{1, "A1", 1, 0}, {2, "A2", 1, 0}}));
  s.NomeHost = QStringLiteral("ws2");
  print::EtichSTMP& second = open(7, supplierOrder({{1, "B1", 2, 0}}));
  struct PrintCase {
    const char* name;
    const char* host;
    print::EtichSTMP* window;
    QStringList printed;
  };
  const PrintCase cases[] = {
      {"first_workstation", "ws1", &first, {"A1", "A2"}},
      {"second_workstation", "ws2", &second, {"B1", "B1"}},
  };
  for (const PrintCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The session is one for the whole process and still names the workstation set last, so the
    // host is switched back to the window's own before its print key is pressed.
    s.NomeHost = QString::fromLatin1(c.host);
    // Both cases print to the same file; removing it keeps the first window's labels from being
    // read as the second's.
    QFile::remove(pdf);
    QTest::keyClick(c.window, Qt::Key_F8);
    EXPECT_EQ(textsOf(labeltest::pdfWords(pdf)), c.printed);
  }
}

TEST_P(EtichWindowTest, PrinterSetUpAndTheLayoutsInformation) {
  // The editor is registered before "Info Etichetta" is clicked further down, which opens the
  // layout's notes in it.
  pickers::registerNotesEditor();
  print::EtichSTMP& w = open(7, supplierOrder({}));
  // The printer set-up opens on the printer box's printer; a cancel says nothing.
  int setUps = 0;
  pp::setSetUpAnswer([&](pp::Printer&) {
    ++setUps;
    return false;
  });
  ui::Dialogs::clearShown();
  clickTool(w, "Proprietà");
  // The answer refers to a local counter, so it is taken away as soon as it has served.
  pp::setSetUpAnswer(nullptr);
  EXPECT_EQ(setUps, 1);
  EXPECT_TRUE(ui::Dialogs::shown().empty());
  // With no printer in the box the same tool shows a message instead of the set-up.
  w.Combo2->clear();
  clickTool(w, "Proprietà");
  EXPECT_EQ(lastBox(), "Nessuna stampante");
  // "Info Etichetta" edits the layout's INFO in the notes editor, saved with the layout.
  etichtest::WhenShown<pickers::frmVAgend> notes([](pickers::frmVAgend& n) {
    n.RichTextBox1->setFocus();
    QTest::keyClicks(n.RichTextBox1, "Scaffale");
    n.close();  // the close box keeps what was typed
  });
  clickTool(w, "Info Etichetta");
  // Layout 10 is the supplier order's first, so it is the one selected when the window opened.
  QSqlQuery q = ximpostaz->exec("SELECT INFO FROM tbEtEtic WHERE TIPOCONF = 10");
  ASSERT_TRUE(q.next());
  // INFO is stored as RTF; it is loaded into a text box so that the plain text can be compared
  // without its formatting codes.
  ui::RichTextBox saved;
  saved.setTextRTF(q.value(0).toString());
  EXPECT_EQ(saved.Text().trimmed(), "Scaffale");
  // Esc closes the window.
  QTest::keyClick(&w, Qt::Key_Escape);
  EXPECT_TRUE(w.unloaded());
}

// A description typed in the dialog becomes a search on the beginning of the text, VITE giving
// LIKE 'VITE%'. Leaving the dialog gives no statement, yet the work list's tick goes off in both
// cases.
TEST_P(EtichWindowTest, ArticleConditionBecomesTheStatement) {
  print::EtichSTMP& w = open(3, article());
  struct ConditionCase {
    const char* name;
    const char* description;  // typed into the dialog; null: the dialog is left
    const char* statement;
  };
  const ConditionCase cases[] = {
      {"condition_run", "VITE", "SELECT * FROM tbArticoli WHERE DESCRIZION LIKE 'VITE%'"},
      {"dialog_left", nullptr, ""},
  };
  for (const ConditionCase& c : cases) {
    SCOPED_TRACE(c.name);
    w.Text1->clear();
    // Ticked before each case, so that the unticked box afterwards is the button's doing.
    w.Check1->setChecked(true);
    testsupport::whenModalShown<pickers::frmSqlA>([&c](pickers::frmSqlA& d) {
      EXPECT_EQ(d.property("Tag").toString(), "Condizioni");
      EXPECT_EQ(core::formAperti().find("Duecentouno"), &d);
      if (!c.description) {
        d.cancel();
        return;
      }
      d.MaskEdBox5->setText(QString::fromLatin1(c.description));
      d.ElabCondizioni();
    });
    w.Command3_Click();
    EXPECT_EQ(w.Text1->text(), QString::fromLatin1(c.statement));
    EXPECT_FALSE(w.Check1->isChecked());
  }
}

// The list and the SQL condition exclude each other: "OK" ticks the work list and empties the
// statement, while closing leaves the statement and no tick. The second case starts with the first
// one's tick still on, so it also shows that the tick does not outlast a list closed without "OK".
TEST_P(EtichWindowTest, CounterpartyListFromTheElencoButton) {
  // The layout is added before the window opens, as SetUp has none of kind 0 and a caller without
  // layouts gets a window that closes itself.
  addLayout(20, 0, {{"NOMINATIVO", {}}});
  print::EtichSTMP& w = open(0, supplierOrder({}));
  ASSERT_EQ(w.Text2->text(), "Clienti");
  insertRow(*ximpostaz, "tbEtElenco",
            {{"POSTAZIONE", print::labelWorkstation()}, {"CODICE", 1}, {"NOMINATIVO", "ROSSI"}});
  struct ElencoCase {
    const char* name;
    bool ok;  // left through "OK", else closed
    bool ticked;
  };
  for (const ElencoCase& c :
       {ElencoCase{"left_with_ok", true, true}, ElencoCase{"closed_without_ok", false, false}}) {
    SCOPED_TRACE(c.name);
    w.Text1->setText("SELECT * FROM tbClienti");
    testsupport::whenModalShown<print::EtichElencoA>([&c](print::EtichElencoA& list) {
      EXPECT_EQ(list.tag(), "Clienti");
      for (int t = 4; t <= 8; ++t) EXPECT_FALSE(list.toolAt(t)->visible()) << t;
      const ui::DataGridColumns& cols = list.GridElenco->Columns();
      EXPECT_EQ(cols[0].Caption(), "Cod.");
      EXPECT_EQ(cols[1].DataField(), "NOMINATIVO");
      EXPECT_FALSE(cols[2].Visible());
      EXPECT_EQ(cols[3].DataField(), "ALTRASEDE");
      EXPECT_EQ(cols[3].Caption(), "Altra Sede");
      EXPECT_EQ(list.list()->RecordCount(), 1);
      if (c.ok)
        QTest::keyClick(&list, Qt::Key_F2);
      else
        list.cancel();
    });
    w.Command4_Click();
    EXPECT_EQ(w.Check1->isChecked(), c.ticked);
    EXPECT_EQ(w.Text1->text().isEmpty(), c.ticked);
  }
}

// The counterparty list's columns in the user's language: its article columns' texts never
// overwrite them.
TEST_P(EtichWindowTest, TheCounterpartyListsColumnsSpeakTheUsersLanguage) {
  addLayout(20, 0, {{"NOMINATIVO", {}}});
  print::EtichSTMP& w = open(0, supplierOrder({}));
  core::Session& s = core::session();
  // Declared before the first change of language, so that the earlier one comes back however the
  // test ends.
  const testsupport::LanguageGuard restore;
  // The dictionary's texts, as the installation has them.
  auto dictionary = inst->open(s.PathAltro + "DIZIONARI.mdf");
  ASSERT_TRUE(core::loadDictionary(*dictionary, core::dictionaryDataDir(), nullptr).isEmpty());
  struct LanguageCase {
    const char* dictionary;
    QStringList captions;  // of columns 0, 1 and 3
  };
  const LanguageCase cases[] = {
      {"Default", {"Cod.", "Nominativo", "Altra Sede"}},
      {"English", {"Code", "Name", "Other site"}},
  };
  for (const LanguageCase& c : cases) {
    SCOPED_TRACE(c.dictionary);
    testsupport::asUserOf(c.dictionary);
    ASSERT_EQ(core::DizionAC(1), 0);
    w.Text1->setText("SELECT * FROM tbClienti");
    // The captions are copied out while the list is open and compared after it has closed. If the
    // list never showed, this would stay empty and the comparison would fail.
    QStringList shown;
    testsupport::whenModalShown<print::EtichElencoA>([&shown](print::EtichElencoA& list) {
      const ui::DataGridColumns& cols = list.GridElenco->Columns();
      shown = QStringList{cols[0].Caption(), cols[1].Caption(), cols[3].Caption()};
      list.cancel();
    });
    testsupport::click(w.Command4);
    EXPECT_EQ(shown, c.captions);
  }
}

// An error shows as its number and text, as in "[Error] 3021 - Nessun record", except 383, which
// the papers and the work list pass over in silence. reportError returns false either way, so its
// result does not tell whether a message was shown.
TEST_P(EtichWindowTest, DataControlErrorsShowTheirNumberAndText) {
  print::EtichSTMP& w = open(7, supplierOrder({}));
  // This list is never shown: only its data control and its grid are used.
  print::EtichElencoA list;
  struct ErrorCase {
    const char* name;
    platform::db::DataControl* control;
    int number;
    const char* box;
  };
  const ErrorCase cases[] = {
      {"layouts", w.DatEtic, 3021, "[Error] 3021 - Nessun record"},
      {"papers_ignore_383", w.DatCarta, 383, ""},
      {"work_list", list.DatElenco, 3704, "[Error] 3704 - Nessun record"},
      {"work_list_ignores_383", list.DatElenco, 383, ""},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    ui::Dialogs::clearShown();
    EXPECT_FALSE(c.control->reportError(c.number, "Nessun record"));
    EXPECT_EQ(lastBox(), QString::fromLatin1(c.box));
  }
  // The grid says nothing of a value it could not show, nor of a value of the wrong type.
  ui::Dialogs::clearShown();
  Q_EMIT list.GridElenco->error(7007, "Conversione");
  Q_EMIT list.GridElenco->error(13, "Type mismatch");
  EXPECT_TRUE(ui::Dialogs::shown().empty());
}

ZUMEL_BOTH_BACKENDS(EtichWindowTest);

}  // namespace
