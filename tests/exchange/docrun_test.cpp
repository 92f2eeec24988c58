// The document exchange run as a person uses it, on an installation the program made: a layout
// built in the document import/export window and run with its "Esegue" writes the documents
// of the range typed into the range dialog; the supplier orders' "ImpExpDoc" exports the
// current order with the first supplier-order export layout; the checks before a run refuse
// what cannot run. Files are compared byte for byte, on both backends.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>
#include <QTextEdit>

#include "core/text/dizion.h"
#include "core/windows/openers.h"
#include "exchange/dockinds.h"
#include "exchange/frmIEDoc.h"
#include "orders/frmPrdPO.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/fs/fs.h"
#include "platform/ui/flexgrid.h"
#include "tests/exchange/catalogue_clicks.h"
#include "tests/exchange/layout_window.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/main_window.h"
#include "tests/support/range_dialog.h"
#include "tests/support/widgets.h"

namespace {

namespace ui = platform::ui;
using testsupport::boxTexts;
using testsupport::settle;

// The value serves twice: as the kind passed when a layout is made, and as the position of that
// kind in the window's Combo1, where the import test picks it by itemText.
constexpr int kInvoiceKind = 1;
constexpr int kOrderKind = 5;

// Holds one installation per test and what the helpers share: the main window, the exchange
// window, the layout's number and the open connections. A test first writes its documents, then
// makes a layout, adjusts it with setLayout, calls openRunMode, and only then runs. Each run is
// judged by the boxes it showed and by the file it left.
class DocExchangeRun : public ::testing::TestWithParam<platform::db::Backend> {
 protected:
  void SetUp() override {
    ZUMEL_SKIP_WITHOUT_BACKEND(GetParam());
    started.start(GetParam(), {}, [](shell::InstallationOptions& o) { o.demo = true; });
    // A fatal failure inside start returns only from that function, so it has to be looked for
    // here before the main window is used.
    if (HasFatalFailure()) return;
    main = started.main;
    out = core::session().PathCondivisa + "documenti.txt";
  }
  // Runs after a failed or skipped SetUp too, hence the tests for null. The windows go first, then
  // the connections, and the installation they all work on is stopped last.
  void TearDown() override {
    if (w) testsupport::closeAndDelete(w);
    if (orderWindow) testsupport::closeAndDelete(orderWindow);
    xi.reset();
    invoices.reset();
    started.stop();
  }

  // The ASSERT leaves only this helper: when the tool is missing the test goes on and fails at its
  // next check.
  void tool(int number) {
    ui::Tool* t = w->toolNumber(number);
    ASSERT_NE(t, nullptr);
    testsupport::click(t);
    settle();
  }
  // An export layout of `kind` made in the editing window, documents opened by "T".
  void exportLayout(int kind, const QStringList& head, const QStringList& body,
                    const QString& path) {
    // Everything that calls setLayout afterwards finds its row through `layout`, so this has to
    // come first.
    testsupport::makeDocLayout(main, kind, true, head, body, path, *ximpostaz(), "T", layout);
  }
  // Writes straight into the layout's row. `assignments` is SQL text such as "STSCF = 1", and
  // `params` fills any "?" in it. The run window can stay open meanwhile: the next "Esegue" works
  // with the new values, which the tests with several runs rely on.
  void setLayout(const QString& assignments, const QVariantList& params = {}) {
    ximpostaz()->Execute(
        "UPDATE tbDImEx SET " + assignments + " WHERE NUMERO = " + QString::number(layout), params);
  }
  // The window in run mode, as the orders open it, on the export (or import) layouts of the
  // first kind that has layouts.
  void openRunMode(bool exporting = true) {
    QVariantList args{0, 0, QString(), QVariant::fromValue<QObject*>(main)};
    core::openWindow("ApriImpExpDoc", args);
    settle();
    // findChild returns the first window of this type under the main one, so an editing window
    // still open could be taken for the run window. The import tests close theirs before they come
    // here.
    w = main->findChild<exchange::frmIEDoc*>();
    ASSERT_NE(w, nullptr);
    testsupport::click(exporting ? w->Option2 : w->Option1);
    settle();
    ASSERT_TRUE(w->hasLayout());
  }
  // "Esegue" with the range typed into the range dialog.
  void run(const QString& first, const QString& last) {
    // Forgets the boxes of earlier runs, so that boxTexts() afterwards tells only about this one.
    ui::Dialogs::clearShown();
    // Registered before the click because the range dialog comes up while the click is still being
    // handled. The two texts are captured by value, as the handler is called later.
    testsupport::whenDialogShown([first, last](pickers::frmSeekX1& d) {
      testsupport::typeRange(d, first, last);
      d.Conferma_Click();
    });
    tool(8);
  }
  // "Esegue" when the run stops before it asks the range.
  void runRefused() {
    // No handler is set for the range dialog here: a run that passed its checks would find nobody
    // to answer it.
    ui::Dialogs::clearShown();
    tool(8);
  }
  // A missing file gives the text "(no file)" and an empty one gives no bytes, so a comparison
  // with crlf({}) holds only if the file exists.
  QByteArray written(const QString& path) {
    QFile f(platform::fs::nativePath(path));
    if (!f.open(QIODevice::ReadOnly)) return "(no file)";
    return f.readAll();
  }
  // The last line gets its CR LF as well, and an empty list gives an empty array.
  static QByteArray crlf(const QList<QByteArray>& lines) {
    QByteArray out;
    for (const QByteArray& l : lines) out += l + "\r\n";
    return out;
  }
  // Opened at the first use and then kept, so that all the changes to the layouts in a test go
  // through one connection. TearDown releases it.
  platform::db::ConnectionPtr ximpostaz() {
    if (!xi) xi = started.inst->open(core::session().PathDitta + "XIMPOSTAZ.mdf");
    return xi;
  }
  // Two sales invoices of the working year: 7 with an article row and a text row, 8 with one
  // row.
  void twoInvoices() {
    invoices =
        std::make_unique<testsupport::DocumentFixture>(*started.inst, 10, core::session().AnnoSuff);
    const qlonglong a = invoices->addHeader({{"NUMERO", 7}, {"NOMIN_CF", "CITTÀ SRL"}});
    invoices->addRow(a, {{"CODICE", "ABC"}, {"QUANTITA", 12.5}});
    invoices->addRow(a, {{"DESCRIZION", "NOTA"}, {"QUANTITA", 0}});
    const qlonglong b = invoices->addHeader({{"NUMERO", 8}, {"NOMIN_CF", "BIANCHI"}});
    invoices->addRow(b, {{"CODICE", "XYZ"}, {"QUANTITA", 1}});
    // An invoice outside the range typed.
    const qlonglong c = invoices->addHeader({{"NUMERO", 9}, {"NOMIN_CF", "VERDI"}});
    invoices->addRow(c, {{"CODICE", "QQQ"}, {"QUANTITA", 3}});
  }

  testsupport::LoggedInMain started;
  shell::PrincCC* main = nullptr;
  // The windows can be deleted before TearDown, by the test itself or by the program. A QPointer
  // turns null then, so TearDown does not touch a deleted window.
  QPointer<exchange::frmIEDoc> w;
  QPointer<orders::frmPrdPO> orderWindow;
  platform::db::ConnectionPtr xi;
  std::unique_ptr<testsupport::DocumentFixture> invoices;
  // NUMERO of the layout in tbDImEx, 0 until one has been made.
  qlonglong layout = 0;
  QString out;
};

TEST_P(DocExchangeRun, EsegueWritesEachShapeOfTheRangeInWindows1252WithCrLf) {
  twoInvoices();
  exportLayout(kInvoiceKind, {"NUMERO", "NOMIN_CF"}, {"CODICE", "QUANTITA"}, out);
  struct Case {
    const char* options;
    QList<QByteArray> lines;
  };
  // À is the single byte C0 in Windows-1252, where UTF-8 would give two bytes. The blank after it
  // also ends the hex escape: a letter from A to F there would be read as part of it.
  const QByteArray city = "T;7;CITT\xC0 SRL;";
  // TESTCORP = 1 repeats the head in front of each row, so invoice 7 with two rows gives two lines
  // and invoice 8 gives one. INTESTT = 1 adds the field names: once at the top for the head and
  // again before each document's rows when the two are apart, a single line when they are joined.
  // The text row has no code and comes out as ";0;", and SOLOART = 1 leaves it out. The quantity
  // 12.5 is written with a decimal comma.
  const Case cases[] = {
      {"TESTCORP = 0, INTESTT = 0, SOLOART = 0",
       {city, "ABC;12,5;", ";0;", "T;8;BIANCHI;", "XYZ;1;"}},
      {"TESTCORP = 0, INTESTT = 1, SOLOART = 0",
       {"T;NUMERO;NOMIN_CF;", city, "CODICE;QUANTITA;", "ABC;12,5;", ";0;", "T;8;BIANCHI;",
        "CODICE;QUANTITA;", "XYZ;1;"}},
      {"TESTCORP = 1, INTESTT = 0, SOLOART = 0",
       {city + "ABC;12,5;", city + ";0;", "T;8;BIANCHI;XYZ;1;"}},
      {"TESTCORP = 1, INTESTT = 1, SOLOART = 0",
       {"T;NUMERO;NOMIN_CF;CODICE;QUANTITA;", city + "ABC;12,5;", city + ";0;",
        "T;8;BIANCHI;XYZ;1;"}},
      // Only the rows with an article code.
      {"TESTCORP = 0, INTESTT = 0, SOLOART = 1", {city, "ABC;12,5;", "T;8;BIANCHI;", "XYZ;1;"}},
  };
  openRunMode();
  // The window is opened once and only the options change. The whole file is compared each time,
  // so every run has to replace what the one before it wrote.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    setLayout(QStringLiteral("SEPCAMP = 1, SEPCAMPD = ';', ") + c.options);
    run("7", "8");
    EXPECT_EQ(written(out).toStdString(), crlf(c.lines).toStdString())
        << boxTexts().join("|").toStdString();
    EXPECT_TRUE(w->Text3->toPlainText().endsWith(" End Process"));
  }
  EXPECT_TRUE(w->Text3->toPlainText().contains("1    8: Head + Body  OK"))
      << w->Text3->toPlainText().toStdString();
}

TEST_P(DocExchangeRun, ThePseudoFieldsWriteTheCountersAndTheVatNature) {
  invoices =
      std::make_unique<testsupport::DocumentFixture>(*started.inst, 10, core::session().AnnoSuff);
  const qlonglong a = invoices->addHeader({{"NUMERO", 7}});
  invoices->addRow(a, {{"CODICE", "ABC"}, {"ALIQCOD", 1}});
  invoices->addRow(a, {{"CODICE", "XYZ"}, {"ALIQCOD", 22}});
  const qlonglong b = invoices->addHeader({{"NUMERO", 8}});
  invoices->addRow(b, {{"CODICE", "QQ"}, {"ALIQCOD", 8}});
  exportLayout(kInvoiceKind, {"NUMERO", "** N-REC+ **"}, {"** N-REC **", "CODICE", "** RIFIVA **"},
               out);
  setLayout("SEPCAMP = 1, SEPCAMPD = ';'");
  openRunMode();
  // The running counter (which the window puts in front of the body too) counts every line
  // written; the row counter restarts with each document; the VAT code's nature in the
  // electronic exchange, none for a taxable code.
  run("7", "8");
  EXPECT_EQ(written(out).toStdString(),
            crlf({"T;7;1;", "2;1;ABC;N4;", "3;2;XYZ;;", "T;8;4;", "5;1;QQ;N3.1;"}).toStdString())
      << boxTexts().join("|").toStdString();
  // A VAT code the installation does not have stops the run and names it.
  invoices->cn->Execute("UPDATE " + invoices->rowsTable + " SET ALIQCOD = 99 WHERE CODICE = 'QQ'");
  run("7", "8");
  EXPECT_EQ(boxTexts().last(), core::DizionMsg(51) + " (" + core::DizionMsg(1445) + ": 99)");
  EXPECT_EQ(written(out).toStdString(),
            crlf({"T;7;1;", "2;1;ABC;N4;", "3;2;XYZ;;", "T;8;4;"}).toStdString());
}

TEST_P(DocExchangeRun, FixedColumnsStartAtTheirColumnAndKeepTheirTrailingBlanks) {
  twoInvoices();
  exportLayout(kInvoiceKind, {"NUMERO"}, {"CODICE", "QUANTITA"}, out);
  // The separator at 1, the number at 3 (4 wide), the code at 1 (5 wide), the quantity at 8.
  ximpostaz()->Execute("UPDATE tbDImExx SET COLONNA = 3, LUNGHEZZA = 4 WHERE CAMPO = 'NUMERO'");
  ximpostaz()->Execute("UPDATE tbDImExx1 SET COLONNA = 1, LUNGHEZZA = 5 WHERE CAMPO = 'CODICE'");
  ximpostaz()->Execute("UPDATE tbDImExx1 SET COLONNA = 8, LUNGHEZZA = 6 WHERE CAMPO = 'QUANTITA'");
  // With SEPCAMP = 0 the values are placed by COLONNA and LUNGHEZZA and no separator is written
  // between them.
  setLayout("SEPCAMP = 0, SOLOART = 1");
  openRunMode();
  // In the body line XYZ leaves 2 of its 5 places unused and the quantity 5 of its 6, so 200 - 7 =
  // 193 characters remain: the 8 up to the quantity and 185 blanks. In the head line the number
  // takes off 3 and the separator 9, which gives 188, the 3 of "T 8" and again 185 blanks.
  run("8", "8");
  // Each value starts at its column; a value shorter than its width takes the difference off
  // the line's 200 blanks, which are written whole.
  EXPECT_EQ(written(out).toStdString(),
            crlf({"T 8" + QByteArray(185, ' '), "XYZ    1" + QByteArray(185, ' ')}).toStdString())
      << boxTexts().join("|").toStdString();
}

TEST_P(DocExchangeRun, TheChecksBeforeTheRunRefuseWithTheirMessage) {
  twoInvoices();
  const QString docs = core::session().PathCondivisa + "DOC2";
  QDir().mkpath(platform::fs::nativePath(docs));
  exportLayout(kInvoiceKind, {"NUMERO"}, {"CODICE"}, QString());
  setLayout("SEPCAMP = 1, SEPCAMPD = ';'");
  openRunMode();
  // No path, and no documents folder to name the file after the document.
  core::session().PathDoc2.clear();
  runRefused();
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(30)});
  // Naming the file after the document does not help while there is no folder to put it in, so the
  // same message comes back.
  setLayout("FILENAME = 1");
  runRefused();
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(30)});
  // With the folder the file is named after the first document, and the layout keeps it.
  core::session().PathDoc2 = docs;
  run("7", "7");
  // Only CODICE is in the body, so the text row of invoice 7 becomes a lone ";".
  EXPECT_EQ(written(docs + "\\7.txt"), crlf({"T;7;", "ABC;", ";"}))
      << boxTexts().join("|").toStdString();
  // From here on the layout has a path, so the refusals below can no longer come from the path
  // check.
  EXPECT_EQ(testsupport::scalar(*ximpostaz(), "SELECT PATHH FROM tbDImEx").toString(),
            docs + "\\7.txt");
  // The same counterparty for every document, without one.
  setLayout("STSCF = 1");
  runRefused();
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(34)});
  // Has to be switched off again, or the next run would stop at this check and never reach the
  // range.
  setLayout("STSCF = 0");
  // Nothing in the range.
  run("50", "60");
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(145)});
}

TEST_P(DocExchangeRun, AFieldNamingNoColumnStopsTheRunAndNamesIt) {
  twoInvoices();
  exportLayout(kInvoiceKind, {"NUMERO"}, {"CODICE"}, out);
  setLayout("SEPCAMP = 1, SEPCAMPD = ';'");
  // The name is changed in the table after the layout was made, and it carries SQL punctuation on
  // purpose: the box has to show it whole, as a field name that matches no column.
  ximpostaz()->Execute("UPDATE tbDImExx1 SET CAMPO = 'CODICE) FROM x --' WHERE CAMPO = 'CODICE'");
  // Clears away any earlier file, so that its absence at the end shows the run stopped before
  // creating one.
  QFile(platform::fs::nativePath(out)).remove();
  openRunMode();
  run("7", "8");
  // Fatal, because first() on an empty list is not allowed.
  ASSERT_EQ(boxTexts().size(), 1);
  EXPECT_TRUE(boxTexts().first().contains("CODICE) FROM x --")) << boxTexts().first().toStdString();
  EXPECT_FALSE(QFile::exists(platform::fs::nativePath(out)));
}

TEST_P(DocExchangeRun, AnEmptyMandatoryTextIsAskedAboutAndANullOneWrittenAsBlanks) {
  invoices =
      std::make_unique<testsupport::DocumentFixture>(*started.inst, 10, core::session().AnnoSuff);
  const qlonglong empty = invoices->addHeader({{"NUMERO", 7}, {"NOMIN_CF", ""}});
  invoices->addRow(empty, {{"CODICE", "ABC"}});
  // This header leaves NOMIN_CF out, where the one above stores an empty text. Both come out as an
  // empty field, but only the empty text raises the question, so a single box is expected for the
  // two invoices.
  const qlonglong null = invoices->addHeader({{"NUMERO", 8}});
  invoices->addRow(null, {{"CODICE", "XYZ"}});
  exportLayout(kInvoiceKind, {"NUMERO", "NOMIN_CF"}, {"CODICE"}, out);
  setLayout("SEPCAMP = 1, SEPCAMPD = ';'");
  ximpostaz()->Execute("UPDATE tbDImExx SET CAMPOBLG = 1 WHERE CAMPO = 'NOMIN_CF'");
  openRunMode();
  const QString asked = core::DizionMsg(38) + " [NOMIN_CF]\r\n\r\n" + core::DizionMsg(126);
  struct Case {
    int answer;
    QList<QByteArray> lines;
  };
  // Yes writes both documents. No leaves a file with nothing in it, which is not the same as no
  // file: written() would then return "(no file)".
  for (const Case& c : {Case{ui::vbYes, {"T;7;;", "ABC;", "T;8;;", "XYZ;"}}, Case{ui::vbNo, {}}}) {
    SCOPED_TRACE(c.answer);
    // Queued before run(), which clears the boxes already shown. The test depends on that clearing
    // leaving queued answers alone.
    ui::Dialogs::queueAnswer(c.answer);
    run("7", "8");
    EXPECT_EQ(boxTexts(), QStringList{asked});
    EXPECT_EQ(written(out).toStdString(), crlf(c.lines).toStdString());
  }
}

TEST_P(DocExchangeRun, TheChecksOfAnImportLayoutComeInTheirOrder) {
  const QString file = core::session().PathCondivisa + "entrata.txt";
  testsupport::click(main->ActiveBarPrc->tool("Impostazioni", "Import/Export Documenti"));
  settle();
  w = main->findChild<exchange::frmIEDoc*>();
  ASSERT_NE(w, nullptr);
  testsupport::chooseShown(w->Combo1, w->Combo1->itemText(kInvoiceKind));
  ui::Dialogs::queueAnswer(ui::vbYes);
  tool(3);
  // Read while the window is still open on the layout just added. setLayout and openRunMode below
  // work on this one.
  layout = w->DatCamp->recordset()->field("NUMERO").toLongLong();
  testsupport::doubleClickLine(w->FlexTab, "DATA");
  testsupport::doubleClickLine(w->FlexTab1, "QUANTITA");
  testsupport::focusAndType(w->Text1, file);
  // Leaving the field with Tab ends the edit of the path, as it would for a person, before the
  // window is closed.
  QTest::keyClick(w->Text1, Qt::Key_Tab);
  settle();
  testsupport::closeAndDelete(w);
  setLayout("SEPCAMP = 1, SEPCAMPD = NULL");
  openRunMode(false);
  // The message lists the whole set of required names, not just the absent ones: DATA is in it
  // although it was put into the layout above.
  const QString required = core::DizionMsg(38) +
                           "\r\n\r\n[DATA, DATAREG, CODICE_CF, NOMIN_CF, INDIRIZ_CF, LOCALIT_CF, "
                           "PROVINC_CF, CAP_CF, PARTIVA_CF, CODICE_PAG, TIPO]";
  struct Case {
    const char* what;
    QString user;
    const char* options;
    bool fileThere;
    QString told;
  };
  const QString user = core::session().NomeUtente;
  // The first case has all three faults at once, names missing, no file and no separator, and only
  // the names are reported, so that check comes first. The user SERVICE, or NOVRFCAMP = 1, skips
  // it and the missing file is told next. Once the file is there the NULL separator is reached.
  const Case cases[] = {
      {"a required head name missing", user, "NOVRFCAMP = 0", false, required},
      {"the service user", "SERVICE", "NOVRFCAMP = 0", false, core::DizionMsg(32)},
      {"the check switched off", user, "NOVRFCAMP = 1", false, core::DizionMsg(32)},
      {"no field separator", user, "NOVRFCAMP = 1", true, core::DizionMsg(33)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    core::session().NomeUtente = c.user;
    setLayout(c.options);
    QFile f(platform::fs::nativePath(file));
    if (c.fileThere) {
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("T;1;\r\n");
      // Closed here so that the bytes are on disk before the run reads them.
      f.close();
    } else {
      f.remove();
    }
    runRefused();
    EXPECT_EQ(boxTexts(), QStringList{c.told});
  }
  core::session().NomeUtente = user;
}

// An import layout of the delivery notes made in the window (separator, number, the
// customer's code; code, quantity, description and price of the rows), separated by ";",
// articles compared up to their "-".
class DeliveryNoteImport : public DocExchangeRun {
 protected:
  void SetUp() override {
    DocExchangeRun::SetUp();
    // A failure or a skip in the base SetUp returns only from that function, so both are checked
    // before the installation is used.
    if (HasFatalFailure() || IsSkipped()) return;
    file = core::session().PathCondivisa + "bolle.txt";
    notes =
        std::make_unique<testsupport::DocumentFixture>(*started.inst, 12, core::session().AnnoSuff);
    auto art = started.inst->open(core::session().PathDitta + "ARTICOLI.mdf");
    // Emptied so that the three codes below are the only ones an article can be matched with.
    art->Execute("DELETE FROM tbArticoli");
    // Both codes are cut at the "-" before they are compared: ABC-01 in the file becomes ABC and
    // finds ABC-07, article 502. ABCD begins with the same letters but has no "-", stays whole and
    // must not be taken.
    for (const auto& [n, code] :
         {std::pair{501, "ABCD"}, std::pair{502, "ABC-07"}, std::pair{503, "XYZ"}})
      testsupport::insertRow(*art, "tbArticoli", {{"NUMERO", n}, {"CODICE", code}});
    auto cli = started.inst->open(core::session().PathDitta + "CLIENTI.mdf");
    testsupport::insertRow(
        *cli, "tbClienti",
        {{"CODICE", 77}, {"NOMINATIVO", "ROSSI SPA"}, {"INDIRIZZO", "VIA ROMA"}});
    testsupport::click(main->ActiveBarPrc->tool("Impostazioni", "Import/Export Documenti"));
    settle();
    w = main->findChild<exchange::frmIEDoc*>();
    ASSERT_NE(w, nullptr);
    testsupport::chooseShown(w->Combo1, w->Combo1->itemText(exchange::kDocDeliveryNote));
    ui::Dialogs::queueAnswer(ui::vbYes);
    tool(3);
    layout = w->DatCamp->recordset()->field("NUMERO").toLongLong();
    // The new layout already has the separator and the number in its head and the code in its
    // body. The order of the double clicks is the order of the remaining values on a line of the
    // file.
    testsupport::doubleClickLine(w->FlexTab, "CODICE_CF");
    for (const char* f : {"QUANTITA", "DESCRIZION", "PREZZ_VEND"})
      testsupport::doubleClickLine(w->FlexTab1, f);
    testsupport::focusAndType(w->Text1, file);
    QTest::keyClick(w->Text1, Qt::Key_Tab);
    settle();
    testsupport::closeAndDelete(w);
    // The head field with the lowest SQZ is the separator. With 'B' in SEPDOC, a line starting
    // with B opens a new note and the lines after it are its rows.
    ximpostaz()->Execute(
        "UPDATE tbDImExx SET SEPDOC = 'B' WHERE NUMERO = ? AND SQZ = "
        "(SELECT MIN(SQZ) FROM tbDImExx WHERE NUMERO = ?)",
        {layout, layout});
    // NOVRFCAMP = 1 is needed because the head takes only the number and the customer from the
    // file. The check on the required head names would otherwise refuse the run.
    setLayout("SEPCAMP = 1, SEPCAMPD = ';', SEPCAMPCD = '-', NOVRFCAMP = 1");
  }
  void TearDown() override {
    // Released before the base stops the installation whose connection it holds.
    notes.reset();
    DocExchangeRun::TearDown();
  }
  void writeFile(const QList<QByteArray>& lines) {
    QFile f(platform::fs::nativePath(file));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The file is closed when `f` goes out of scope, so the import that follows finds it complete.
    f.write(crlf(lines));
  }
  // "Esegue" on the import layout, with Yes to the run's two questions.
  void importFile() {
    // Opens the run window on the import layouts for every import, so a test may change the layout
    // or the file between two calls.
    openRunMode(false);
    ui::Dialogs::clearShown();
    ui::Dialogs::queueAnswer(ui::vbYes);
    ui::Dialogs::queueAnswer(ui::vbYes);
    tool(8);
  }
  // "NUMERO/CODICE_CF/NOMIN_CF/INDIRIZ_CF/TOTXXX" of each note, by number.
  QStringList headers() {
    // A NULL column reads as an empty text, so a note without a customer shows as "2/0///4": code
    // 0, no name, no address.
    QStringList got;
    QSqlQuery q = notes->cn->exec("SELECT NUMERO, CODICE_CF, NOMIN_CF, INDIRIZ_CF, TOTXXX FROM " +
                                  notes->head + " ORDER BY NUMERO");
    while (q.next())
      got << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                         q.value(3).toString(), q.value(4).toString()}
                 .join("/");
    return got;
  }
  // "CODICE/NUMERO/QUANTITA/DESCRIZION/CODICE_IVA" of every row, in order.
  QStringList rows() {
    // Ordered by the note's number and then by SQZ, so that a test can pick a row by its position.
    QStringList got;
    QSqlQuery q = notes->cn->exec(
        "SELECT r.CODICE, r.NUMERO, r.QUANTITA, r.DESCRIZION, r.ALIQCOD FROM " + notes->rowsTable +
        " r JOIN " + notes->head + " h ON h.NUMERO_DOC = r.NUMERO_DOC ORDER BY h.NUMERO, r.SQZ");
    while (q.next())
      got << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                         q.value(3).toString(), q.value(4).toString()}
                 .join("/");
    return got;
  }

  QString file;
  std::unique_ptr<testsupport::DocumentFixture> notes;
};

TEST_P(DeliveryNoteImport, EachDocumentOfTheFileBecomesANumberedNoteWithItsCustomerAndRows) {
  // The file carries no VAT code, so the rows are expected to take the session's.
  const QString vat = QString::number(core::session().IvaCod);
  writeFile({"B;1;77;", "ABC-01;2,5;riga uno;10;", ";1;nota;;", "B;2;999999;", "XYZ;1;x;4;"});
  setLayout("CANCFILE = 1");
  importFile();
  // The single amounts are added without the quantity: 2,5 pieces at 10 give a total of 10.
  // Customer 999999 does not exist, so note 2 gets code 0 and an empty name. Descriptions are
  // stored in capitals.
  EXPECT_EQ(boxTexts(), (QStringList{core::DizionMsg(35), core::DizionMsg(37)}));
  // The totals add the rows' amounts (PREZZ_VEND).
  EXPECT_EQ(headers(), (QStringList{"1/77/ROSSI SPA/VIA ROMA/10", "2/0///4"}));
  EXPECT_EQ(rows(),
            (QStringList{"ABC/502/2.5/RIGA UNO/" + vat, "/0/1/NOTA/" + vat, "XYZ/503/1/X/" + vat}));
  EXPECT_FALSE(QFile::exists(platform::fs::nativePath(file))) << "read whole, the file goes";
  // A new note's accompanying defaults: the transport means is the sender.
  EXPECT_EQ(
      testsupport::scalar(*notes->cn, "SELECT TRASPMEZZ FROM " + notes->head + " WHERE NUMERO = 1")
          .toString()
          .trimmed(),
      "Mittente");

  // The same numbers again: found, their rows added to (without RISPNUM) or replaced.
  writeFile({"B;2;;", "XYZ;3;y;4;", "B;"});
  // Without RISPNUM the row joins the one already in note 2: the total goes from 4 to 8 and the
  // rows of both notes from 3 to 4. The closing "B;" has no number and adds no note.
  importFile();
  EXPECT_EQ(headers().value(1), "2/0///8");
  EXPECT_EQ(rows().size(), 4);
  setLayout("RISPNUM = 1");
  writeFile({"B;2;;", "XYZ;5;z;1;", "B;"});
  importFile();
  // With RISPNUM = 1 the two rows of note 2 give way to the new one, so its total is 1 and three
  // rows remain in all. Note 1 is not in the file and stays as it was.
  EXPECT_EQ(headers(), (QStringList{"1/77/ROSSI SPA/VIA ROMA/10", "2/0///1"}));
  EXPECT_EQ(rows().value(2), "XYZ/503/5/Z/" + vat);
  EXPECT_EQ(rows().size(), 3);
}

TEST_P(DeliveryNoteImport, AnEmptyNumberStopsThereKeepingTheNotesBeforeAndTheFile) {
  writeFile({"B;1;77;", "XYZ;1;a;1;", "B;;77;", "XYZ;2;b;1;", "B;9;", "XYZ;3;c;1;"});
  setLayout("CANCFILE = 1");
  importFile();
  // The 3 is the line of the file where the number is missing. Note 1, complete by then, is kept,
  // and note 9 further down is not read. CANCFILE = 1 does not remove a file that was not read to
  // its end.
  EXPECT_EQ(boxTexts().last(), core::DizionMsg(36) + "3");
  EXPECT_EQ(headers().size(), 1);
  EXPECT_EQ(rows().size(), 1);
  EXPECT_TRUE(QFile::exists(platform::fs::nativePath(file)));
  // A body value longer than its field ends the import: nothing of that note is kept.
  ximpostaz()->Execute("UPDATE tbDImExx1 SET LUNGHEZZA = 3 WHERE CAMPO = 'DESCRIZION'");
  writeFile({"B;5;77;", "XYZ;1;abc;1;", "XYZ;1;abcd;1;", "B;"});
  // "abc" fills the 3 places exactly and passes, "abcd" on the third line does not. The good row
  // of note 5 before it is dropped too, so the counts stay at those of the first import.
  importFile();
  EXPECT_EQ(boxTexts().last(), core::DizionMsg(9) + " (Field 'DESCRIZION' record 3)");
  EXPECT_EQ(headers().size(), 1);
  EXPECT_EQ(rows().size(), 1);
}

TEST_P(DeliveryNoteImport, ARowTakesItsOpenOrderAndAnOrderNotOpenEndsTheRun) {
  testsupport::DocumentFixture orders(*started.inst, 6);
  const qlonglong open = orders.addHeader({{"NUMERO", "OC5"}, {"RUNDOC", 0}});
  // RUNDOC = 1 marks the order as fulfilled, so its number exists but cannot be taken.
  orders.addHeader({{"NUMERO", "OC9"}, {"RUNDOC", 1}});
  ximpostaz()->Execute("UPDATE tbDImExx1 SET CAMPO = '** RIFOCF **' WHERE CAMPO = 'DESCRIZION'");
  writeFile({"B;1;77;", "XYZ;1;OC5;1;", "B;2;;", "XYZ;1;OC9;1;", "B;"});
  importFile();
  EXPECT_EQ(boxTexts().last(), core::DizionMsg(51) + " (OC9)");
  EXPECT_EQ(headers().size(), 1);
  // The file gives the order's number, OC5, while the row stores the key addHeader returned for
  // it. One row is left to read, since note 2 was dropped with its unusable order.
  EXPECT_EQ(testsupport::scalar(*notes->cn, "SELECT RIFOCF FROM " + notes->rowsTable).toLongLong(),
            open);
}

TEST_P(DocExchangeRun, TheInstallationKeepsTheStagedDocumentsWithTheirCompany) {
  auto staged = started.inst->open(core::session().PathAltro + "DOCTRANSF.mdf");
  for (const char* sql :
       {"SELECT NUMERO_DOC, TIPOTABELLA, DITTA, NUMERO, RUNDOC, FATTFORN, NOMIN_CF FROM tbMovIE",
        "SELECT NUMERO_DOC, SQZ, TIPOTABELLA, DITTA, CODICE, QUANTITA, RIFOCF, RUN, CODICE_CF "
        "FROM tbMovvIE"}) {
    SCOPED_TRACE(sql);
    QSqlQuery q = staged->exec(QString::fromLatin1(sql));
    // The query is active only if the table and every column named in it exist, so this line
    // checks the structure and the next one that it is empty.
    EXPECT_TRUE(q.isActive());
    EXPECT_FALSE(q.next()) << "a new installation has nothing staged";
  }
}

TEST_P(DocExchangeRun, TheSupplierOrdersExportTheCurrentOrderWithTheFirstExportLayout) {
  const QString docs = core::session().PathCondivisa + "DOC2";
  QDir().mkpath(platform::fs::nativePath(docs));
  core::session().PathDoc2 = docs;
  // Hides the namespace of the same name, yet orders::frmPrdPO below still compiles: a name before
  // "::" is looked up only among namespaces and types.
  testsupport::DocumentFixture orders(*started.inst, 7);
  const qlonglong open = orders.addHeader(
      {{"NUMERO", "12"}, {"NOMIN_CF", "FORNITORE"}, {"CODICE_CF", 3}, {"RUNDOC", 0}});
  orders.addRow(open, {{"CODICE", "ART1"}, {"QUANTITA", 4}});
  exportLayout(kOrderKind, {"NUMERO", "NOMIN_CF"}, {"CODICE", "QUANTITA"}, QString());
  setLayout("SEPCAMP = 1, SEPCAMPD = '|'");

  testsupport::click(main->ActiveBarPrc->tool("Contratti", "Ordini Fornitore"));
  settle();
  orderWindow = qobject_cast<orders::frmPrdPO*>(core::formAperti().find("Sette"));
  ASSERT_FALSE(orderWindow.isNull()) << boxTexts().join("|").toStdString();
  ui::Tool* t = orderWindow->ActiveBarPrc->tool(core::kBand, "ImpExpDoc");
  // Checked before the click, so that an unavailable tool fails here and not later as missing
  // boxes.
  ASSERT_TRUE(t->visible());
  ASSERT_TRUE(t->enabled());
  ui::Dialogs::clearShown();
  ui::Dialogs::queueAnswer(ui::vbYes);
  testsupport::click(t);
  settle();
  const QString file = docs + "\\12.txt";
  // First the confirmation answered with Yes, quoting the tool's tip, then the notice with the
  // file's path. No range is asked, and the file is named after the order, 12.
  EXPECT_EQ(boxTexts(), (QStringList{core::DizionMsg(580) + "\r\n\r\n[" + t->toolTip() + "]",
                                     core::DizionMsg(43) + "\r\n\r\n[" + file + "]"}));
  EXPECT_EQ(written(file), crlf({"T|12|FORNITORE|", "ART1|4|"}));

  // A fulfilled order has nothing to export.
  QFile(platform::fs::nativePath(file)).remove();
  // Changed in the table behind the open window, so the export must go by the stored state when
  // the tool is clicked.
  orders.cn->Execute("UPDATE " + orders.head + " SET RUNDOC = 1");
  ui::Dialogs::clearShown();
  ui::Dialogs::queueAnswer(ui::vbYes);
  testsupport::click(t);
  settle();
  // Box 0 is the confirmation again. value() gives an empty text if the second box never came, so
  // the check fails without stopping the program.
  EXPECT_EQ(boxTexts().value(1), core::DizionMsg(145)) << boxTexts().join("|").toStdString();
  EXPECT_FALSE(QFile::exists(platform::fs::nativePath(file)));
}

// Each fixture needs its own line: the derived one does not inherit the base's tests, and without
// this its own would not run on any backend.
ZUMEL_BOTH_BACKENDS(DocExchangeRun);
ZUMEL_BOTH_BACKENDS(DeliveryNoteImport);

}  // namespace
