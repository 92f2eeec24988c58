// Printing from the order window on real reports of both backends: the card's document on the
// module of its kind's letter, printed into the PDF writer and read back (recalculated first
// when "Ricalcola" is ticked); the list's prints chosen in the print-options dialog, read back
// from the viewer (every document of the list's condition with quick access, the selection
// each dialog input gives, a typed name with an apostrophe as one value); and the list's exports
// opened by their readers.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextDocument>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "docengine/numbering.h"
#include "orders/frmPrdPO.h"
#include "orders/module.h"
#include "pickers/frmSqlXX.h"
#include "pickers/neighbours.h"
#include "pickers/stmpprs.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/fs/fs.h"
#include "platform/office/docx.h"
#include "platform/office/xlsx.h"
#include "platform/print/printer.h"
#include "platform/report/render.h"
#include "platform/report/template.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "print/frmSttpV.h"
#include "print/module.h"
#include "print/stamprpt.h"
#include "tests/accounting/batch_fixture.h"
#include "tests/orders/order_window.h"
#include "tests/print/pdf_lines.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/modal_show.h"
#include "tests/support/shown_reports.h"
#include "tests/support/widgets.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
namespace pp = platform::print;
using orders::frmPrdPO;

// Fixture run once per database backend. It prepares the session, the document tables and the
// report templates, then gives the tests helpers to add documents, open the order window of a type
// and collect what a print showed. The session and the printer are reached through global
// accessors, so what a test changes there has to be put back in TearDown.
class OrderPrintTest : public testsupport::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    // A skip raised in the base SetUp only returns from that function, so it has to be asked for
    // here; going on would use an instance that was not prepared.
    if (IsSkipped()) return;
    orders::registerModule();
    print::registerModule();
    core::Session& s = core::session();
    s.NomeUtente = "ADMIN";
    s.NomeHost = "WS01";
    s.AnnoSuff = "25";
    s.DataLogin = "151225";
    s.IsoPaese = "IT";
    s.AccessoRapido = false;
    s.FastExe = false;
    // The order of these codes is a contract with of(), which turns a type into a position in this
    // vector: 5 is 0, 6 is 1, 7 is 2, 4000 is 3. A new code goes at the end, together with a new
    // branch there.
    for (int code : {5, 6, 7, 4000}) tables.emplace_back(*inst, code);
    // The connection of the first fixture also serves to create the further tables below, so it
    // must be taken after the loop has filled the vector.
    moviment = tables.front().cn;
    for (const char* t : {"tbDocc", "tbTraccOrdOF", "tbTraccOrdRC"})
      db::schema::ensureTable(*moviment, QLatin1String(t));
    db::schema::ensureTable(*moviment, docengine::numberReservationTable());
    // The module print reads the customer's mail addresses.
    pickers::registerNeighbourTables();
    db::schema::ensureTable(*inst->open(s.PathDitta + "CLIENTI.mdf"), "tbEmailC");
    auto varie = inst->open(s.PathAltro + "VARIE.mdf");
    db::schema::ensureTable(*varie, "tbPagam");
    s.PathStampe = s.PathCondivisa + QStringLiteral("STAMPE\\");
    // An empty string means the templates were installed. They go under the shared folder, and
    // PathStampe set just above points at its STAMPE subfolder, where the prints look for them.
    ASSERT_EQ(print::installReportTemplates(s.PathCondivisa), QString());
  }
  // Runs also when SetUp skipped or failed, so it has to cope with a null window and an empty
  // vector. What is on screen goes first: viewers, the pending print job and the order window are
  // closed before the fixtures and the connection they read from are released.
  void TearDown() override {
    testsupport::takeShownReports();
    pp::currentPrinter().KillDoc();
    testsupport::closeOrderWindow(window);
    // The quick-access test switches this on in the global session. Resetting it here covers a
    // test that stopped early at a failed ASSERT.
    core::session().AccessoRapido = false;
    tables.clear();
    moviment.reset();
    DocumentTest::TearDown();
  }

  testsupport::DocumentFixture& of(int type) {
    // Anything other than 5, 7 or 4000 falls to position 1, the table of type 6. The card test
    // maps 4001 to 6 by itself before it calls this.
    const int index = type == 5 ? 0 : type == 7 ? 2 : type == 4000 ? 3 : 1;
    return tables[size_t(index)];
  }
  qlonglong add(int type, const QVariantMap& values) {
    // Defaults for a header: dated 1 December 2025 and open (RUNDOC 0). The caller's values are
    // inserted afterwards and replace a default with the same key, so passing RUNDOC 1 gives a
    // closed document. The result is the document's key, which tests use for its rows and to find
    // it in the list.
    QVariantMap v{{"DATA", "011225"}, {"RUNDOC", 0}, {"NUMDEC", 2}, {"CAMBIO", 1}};
    for (auto it = values.begin(); it != values.end(); ++it) v.insert(it.key(), it.value());
    return of(type).addHeader(v);
  }
  // Closes the window of an earlier call first, so one order window is open at a time and tool()
  // addresses the newest. The result can be null, which is why tests assert on it before they use
  // the window. Documents that a test expects in the list are added before this call.
  frmPrdPO* open(int type) {
    testsupport::closeOrderWindow(window);
    window = testsupport::openOrderWindow(type);
    return window;
  }
  ui::Tool* tool(const char* name) { return window->ActiveBarPrc->tool("Principale", name); }

  // "Stampa" on the list with `fill` run on the print dialog, which then shows its choice; the
  // reports shown.
  QList<testsupport::ShownReport> printList(const std::function<void(pickers::frmSqlXX&)>& fill) {
    // The handler has to be registered before the click: the dialog is modal, so the click does
    // not return until the dialog has been closed from inside this handler.
    testsupport::whenModalShown<pickers::frmSqlXX>([&](pickers::frmSqlXX& d) {
      EXPECT_EQ(d.windowTitle(), core::DizionMsg(1281));
      fill(d);
      // A fill that has already closed the dialog, as choosing a personal print may do, must not
      // start a second preview. In the other cases the preview is started here, after the inputs
      // are set.
      if (d.isVisible()) d.Anteprima();
    });
    testsupport::click(tool("Stampa"));
    // Lets events still pending after the dialog closed be handled before the shown reports are
    // collected.
    QApplication::processEvents();
    return testsupport::takeShownReports();
  }
  static QStringList among(const testsupport::ShownReport& r, const QStringList& words) {
    return testsupport::shownAmong(r, words);
  }
  // Texts of the message boxes recorded since the last clearing. Besides being checked, they are
  // attached to many assertions, because a print that gave no report has often said why in a box.
  QStringList boxTexts() const {
    QStringList out;
    for (const auto& b : ui::Dialogs::shown()) out << b.text;
    return out;
  }

  // One fixture per type, in the order that of() expects.
  std::vector<testsupport::DocumentFixture> tables;
  db::ConnectionPtr moviment;
  // The window opened last by open(), null until then. It is closed in TearDown, or by the next
  // open().
  frmPrdPO* window = nullptr;
};

// "Stampa" on the card prints the document on the module of its kind's letter: "X" in the
// customer-order window, "J" in the confirmation window (which has no "Crea"), "P", "Y", "E";
// with "Ricalcola" ticked the totals are worked out before it prints.
TEST_P(OrderPrintTest, CardPrintsOnTheModuleOfItsKind) {
  core::Session& s = core::session();
  of(6).setAccountParams({{"PVALQB", 15}, {"PVALQI", 22}, {"PVALPI", 22}});
  auto ximpostaz = inst->open(s.PathDitta + "XIMPOSTAZ.mdf");
  for (const char* letter : {"P", "X", "J", "Y", "E"})
    testsupport::definePrintModule(*ximpostaz, letter,
                                   {{"T", (std::string("Modulo ") + letter).c_str(), 1, 30},
                                    {"E", "NOMIN_CF", 2, 40},
                                    {"E", "NUMERO", 3, 12},
                                    {"I", "DESCRIZION", 5, 30}});
  QTemporaryDir dir;
  // Selecting the PDF writer sends the card's print to a file that can be read back instead of to
  // paper.
  pp::currentPrinter().select(pp::PrinterEntry{QStringLiteral("PDFCreator"),
                                               QStringLiteral("PDFCreator"), true, false, true});
  struct Case {
    int type;
    const char* letter;
  };
  for (const Case& c :
       {Case{5, "P"}, Case{6, "X"}, Case{4001, "J"}, Case{7, "Y"}, Case{4000, "E"}}) {
    SCOPED_TRACE(c.type);
    // 4001 is a second window on the documents of type 6 and has no fixture of its own. Its
    // document is therefore added beside the one of the earlier type 6 case, and the two are told
    // apart by key, number and name.
    const int table = c.type == 4001 ? 6 : c.type;
    const QString name = QStringLiteral("CLIENTE %1").arg(c.type);
    // The stored total starts at 0, so the 50 read after printing can only come from the
    // recalculation that Check2 asks for.
    const qlonglong key = add(table, {{"NUMERO", c.type}, {"NOMIN_CF", name}, {"TOTXXX", 0}});
    // Sale and purchase price are both 50, so the expected total does not depend on which of the
    // two a kind of document works with.
    of(table).addRow(key, {{"NUMERO", 0},
                           {"DESCRIZION", "Riga stampata"},
                           {"ALIQCOD", 22},
                           {"CODICE_IVA", 22},
                           {"QUANTITA", 3},
                           {"VALUTA", 1.0},
                           {"PREZZ_VEND", 50},
                           {"PREZZ_ACQU", 50},
                           {"RUN", 0}});
    const QString pdf = dir.filePath(QStringLiteral("card%1.pdf").arg(c.type));
    // A separate file for each type, set before the print starts. With a shared name, a page left
    // by the previous case could pass for the result of this one.
    pp::currentPrinter().setPdfOutput(pdf);
    ASSERT_NE(open(c.type), nullptr);
    db::RecordsetPtr list = window->DatMov->recordset();
    // Find searches onward from the current record, so the list is first put back on its first
    // one. When nothing matches it ends at eof, which is what the assertion after it excludes.
    list->MoveFirst();
    list->Find("NUMERO_DOC = " + QString::number(key));
    ASSERT_FALSE(list->eof());
    window->SSTab1->setTab(1);
    // The card is opened for editing on tab 1, and the call has to succeed before the
    // recalculation box is ticked. Printing then ends the editing: the checks at the end of the
    // loop want the box cleared and the first input disabled.
    ASSERT_TRUE(window->OnOff(true));
    window->Check2->setChecked(true);
    testsupport::click(tool("Stampa"));
    const QList<printtest::PageLines> pages = printtest::pdfPageLines(pdf);
    ASSERT_EQ(pages.size(), 1) << boxTexts().join("|").toStdString();
    EXPECT_EQ(pages[0].value(1), QStringLiteral("Modulo ") + QLatin1String(c.letter));
    EXPECT_EQ(pages[0].value(2), name);
    // The number is printed in a field 12 wide, so padding around it is cut before comparing.
    EXPECT_EQ(pages[0].value(3).trimmed(), QString::number(c.type));
    EXPECT_EQ(pages[0].value(5), "Riga stampata");
    // The totals were worked out first; the card is read-only afterwards.
    EXPECT_DOUBLE_EQ(window->DatMov->recordset()->field("TOTXXX").Value().toDouble(), 50);
    EXPECT_FALSE(window->Check2->isChecked());
    EXPECT_FALSE(window->MaskEdBox1->isEnabled());
    testsupport::closeOrderWindow(window);
  }
}

// "Stampa" on the card with the PDF writer as printer and no file chosen for it keeps the
// document under its own name in the documents folder and says where; printing it again gives
// a new file, the first one stays as it was.
TEST_P(OrderPrintTest, ACardPrintedWithoutAChosenFileIsKeptUnderItsName) {
  core::Session& s = core::session();
  of(5).setAccountParams({{"PVALQB", 15}, {"PVALQI", 22}, {"PVALPI", 22}});
  auto ximpostaz = inst->open(s.PathDitta + "XIMPOSTAZ.mdf");
  // STRINGA1 of the row for letter P is the word the file name starts with. For the document below
  // the name becomes "Preventivo 5-B 2025.pdf": the word, NUMERO 5, NUMEROBIS B and the year, on
  // which the date 011225 and the session's AnnoSuff 25 agree.
  ximpostaz->Execute(
      "INSERT INTO tbMConf1 (CNT1, TOTMOD, STRINGA1, STRINGA2) VALUES ('P', 1, 'Preventivo', "
      "'Quote')");
  testsupport::definePrintModule(
      *ximpostaz, "P",
      {{"T", "Modulo P", 1, 30}, {"E", "NUMERO", 3, 12}, {"I", "DESCRIZION", 5, 30}});
  // An empty path is the condition under test. It also clears a path that an earlier test may have
  // left on the printer.
  pp::currentPrinter().setPdfOutput(QString());
  pp::currentPrinter().select(pp::PrinterEntry{QStringLiteral("PDFCreator"),
                                               QStringLiteral("PDFCreator"), true, false, true});
  const qlonglong key = add(5, {{"NUMERO", 5}, {"NUMEROBIS", "B"}, {"NOMIN_CF", "CLIENTE"}});
  of(5).addRow(key, {{"NUMERO", 0},
                     {"DESCRIZION", "Riga stampata"},
                     {"QUANTITA", 1},
                     {"PREZZ_VEND", 10},
                     {"RUN", 0}});
  // The folder is kept in two forms: the program's own path, which the message box quotes, and the
  // native one, which QDir needs to reach the files.
  const QString folder = print::reportDocumentsFolder();
  const QDir native(platform::fs::nativePath(folder));
  const QStringList names = {"Preventivo 5-B 2025.pdf", "Preventivo 5-B 2025 (2).pdf"};
  ASSERT_NE(open(5), nullptr);
  db::RecordsetPtr list = window->DatMov->recordset();
  list->MoveFirst();
  list->Find("NUMERO_DOC = " + QString::number(key));
  ASSERT_FALSE(list->eof());
  window->SSTab1->setTab(1);
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    // Drops the boxes of the previous print, so the count of two below belongs to this one alone.
    ui::Dialogs::clearShown();
    testsupport::click(tool("Stampa"));
    // Message 3 asks before printing; the last box gives the file.
    ASSERT_EQ(boxTexts().size(), 2) << boxTexts().join("|").toStdString();
    EXPECT_EQ(boxTexts().last(),
              core::DizionMsg(9990) + "\r\n\r\n[" + folder + name + QStringLiteral("]"));
    // On the second pass this reads the file with "(2)" in its name, which shows that the new
    // print did not go into the first file.
    const QList<printtest::PageLines> pages = printtest::pdfPageLines(native.filePath(name));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0].value(1), "Modulo P");
    EXPECT_EQ(pages[0].value(3).trimmed(), "5");
  }
  // The listing has to hold exactly these two files. Sorted by name, "2025 (2).pdf" comes before
  // "2025.pdf" because a space sorts before a full stop, hence the swapped order.
  EXPECT_EQ(native.entryList(QDir::Files, QDir::Name), QStringList({names[1], names[0]}));
  // Nothing went to the file of the prints that name no document.
  EXPECT_TRUE(pp::currentPrinter().pdfOutput().isEmpty());
}

// "Stampa Videata" prints the list's documents: with quick access every open document of the
// list's condition, not only the 26 shown, unless a search is listed (the window's Check1); the
// requests for offers print their own list.
TEST_P(OrderPrintTest, ScreenListPrintsEveryDocumentOfTheFilter) {
  // Thirty open documents, more than the 26 that quick access loads, so a print limited to the
  // loaded records can be told from one that reads the whole condition. The number is padded to
  // two digits: CLIENTE 01 to CLIENTE 30.
  for (int i = 1; i <= 30; ++i)
    add(6, {{"NUMERO", i}, {"NOMIN_CF", QString("CLIENTE %1").arg(i, 2, 10, QLatin1Char('0'))}});
  // A closed document outside the list's condition. If a print took it in, the count would be 31
  // instead of 30.
  add(6, {{"NUMERO", 31}, {"NOMIN_CF", "EVASO"}, {"RUNDOC", 1}});
  add(4000, {{"NUMERO", 1}, {"NOMIN_CF", "FORNITORE UNO"}});
  core::session().AccessoRapido = true;
  ASSERT_NE(open(6), nullptr);
  ASSERT_EQ(window->DatMov->recordset()->RecordCount(), 26);
  // Counts the customer names in a report. The closed document is counted too, so that a wrong
  // inclusion changes the number rather than passing unnoticed.
  const auto names = [](const testsupport::ShownReport& r) {
    int n = 0;
    for (const QString& t : r.texts) n += t.startsWith("CLIENTE") || t == "EVASO";
    return n;
  };
  for (const bool searched : {false, true}) {
    SCOPED_TRACE(searched);
    // Ticked, the print keeps to the 26 listed documents; unticked, it goes by the condition and
    // gives 30.
    window->Check1->setChecked(searched);
    const QList<testsupport::ShownReport> shown =
        printList([](pickers::frmSqlXX& d) { d.Opt1->click(); });
    ASSERT_EQ(shown.size(), 1) << boxTexts().join("|").toStdString();
    // The viewer reports the template path in lower case, although the installed file is
    // OrdPrev.rpt.
    EXPECT_TRUE(shown[0].report.endsWith("ordprev.rpt")) << shown[0].report.toStdString();
    EXPECT_EQ(names(shown[0]), searched ? 26 : 30);
  }
  window->Check1->setChecked(false);
  const QList<testsupport::ShownReport> byDate =
      printList([](pickers::frmSqlXX& d) { d.Opt7->click(); });
  ASSERT_EQ(byDate.size(), 1) << boxTexts().join("|").toStdString();
  EXPECT_TRUE(byDate[0].report.endsWith("ordprevscsd.rpt"));
  EXPECT_EQ(names(byDate[0]), 30);
  // Printing 30 documents must leave the window's own recordset as it was, still holding the 26 it
  // had loaded.
  EXPECT_EQ(window->DatMov->recordset()->RecordCount(), 26);
  // A cancelled dialog prints nothing.
  testsupport::whenModalShown<pickers::frmSqlXX>([](pickers::frmSqlXX& d) { d.cancel(); });
  testsupport::click(tool("Stampa"));
  EXPECT_TRUE(testsupport::takeShownReports().isEmpty());
  ASSERT_NE(open(4000), nullptr);
  const QList<testsupport::ShownReport> offers =
      printList([](pickers::frmSqlXX& d) { d.Opt1->click(); });
  ASSERT_EQ(offers.size(), 1) << boxTexts().join("|").toStdString();
  EXPECT_TRUE(offers[0].report.endsWith("ordinif.rpt"));
  EXPECT_TRUE(offers[0].texts.contains("FORNITORE UNO"));
}

// Each input of the dialog gives the report its selection: open orders only unless "Anche
// Ordini già Evasi ..." is ticked, the article, the counterparty (read as a number) and the
// destination as values of the report's parameters (a name with an apostrophe is one value),
// the agent for the orders' lists with its line in the report's header, and the margins'
// selection on dates, state, articles and goods group.
TEST_P(OrderPrintTest, DialogInputsGiveEachReportItsSelection) {
  // The first order is open and belongs to customer 4 and agent 7. Its destination carries the
  // apostrophe, while the other two orders have DAMICO without one: a print that dropped the
  // apostrophe would pick their rows instead.
  const qlonglong a = add(6, {{"NUMERO", 1},
                              {"NOMIN_CF", "ROSSI"},
                              {"CODICE_CF", 4},
                              {"CODICE_AG", 7},
                              {"NOMIN_CF1", "D'AMICO"},
                              {"GRUPPO_MRC", "MECCANICA"}});
  // Each row differs in what can exclude it: VITE is open, DADO is closed (RUN 1), BULLONE has a
  // code but quantity 0, and NOTA has neither code nor quantity.
  of(6).addRows(a, {{{"NUMERO", 1},
                     {"CODICE", "VT'1"},
                     {"DESCRIZION", "VITE"},
                     {"QUANTITA", 5},
                     {"QUANTITA2", 5},
                     {"RUN", 0},
                     {"PREZZ_SCONT", 10},
                     {"PREZZ_ACQU", 6}},
                    {{"NUMERO", 2},
                     {"CODICE", "DD"},
                     {"DESCRIZION", "DADO"},
                     {"QUANTITA", 2},
                     {"QUANTITA2", 2},
                     {"RUN", 1},
                     {"PREZZ_SCONT", 4},
                     {"PREZZ_ACQU", 1}},
                    {{"NUMERO", 3},
                     {"CODICE", "BL"},
                     {"DESCRIZION", "BULLONE"},
                     {"QUANTITA", 0},
                     {"QUANTITA2", 4},
                     {"RUN", 0}},
                    {{"NUMERO", 0}, {"DESCRIZION", "NOTA"}, {"QUANTITA", 0}, {"RUN", 0}}});
  // The second order is closed as a whole (RUNDOC 1) while its only row is open, so RONDELLA
  // appears only where closed orders are asked for. It is also the only one with customer 5.
  const qlonglong b = add(6, {{"NUMERO", 2},
                              {"NOMIN_CF", "BIANCHI"},
                              {"CODICE_CF", 5},
                              {"CODICE_AG", 8},
                              {"NOMIN_CF1", "DAMICO"},
                              {"RUNDOC", 1}});
  of(6).addRows(b, {{{"NUMERO", 4},
                     {"CODICE", "RN"},
                     {"DESCRIZION", "RONDELLA"},
                     {"QUANTITA", 3},
                     {"QUANTITA2", 3},
                     {"RUN", 0},
                     {"PREZZ_SCONT", 2}}});
  // The third order is open and shares agent 7 with the first, but has another customer and goods
  // group. Its article code VT is the start of VT'1, so a selection that cut the typed code at the
  // apostrophe would find TASSELLO.
  const qlonglong c = add(6, {{"NUMERO", 3},
                              {"NOMIN_CF", "VERDI"},
                              {"CODICE_CF", 6},
                              {"CODICE_AG", 7},
                              {"NOMIN_CF1", "DAMICO"},
                              {"GRUPPO_MRC", "EDILIZIA"}});
  of(6).addRows(c, {{{"NUMERO", 5},
                     {"CODICE", "VT"},
                     {"DESCRIZION", "TASSELLO"},
                     {"QUANTITA", 1},
                     {"QUANTITA2", 1},
                     {"RUN", 0},
                     {"PREZZ_SCONT", 3}}});
  // What can be ordered from suppliers stands beside the articles' stock.
  db::schema::ensureTable(*inst->open(core::session().PathDitta + "ARTICOLI.mdf"), "tbArt");
  ASSERT_NE(open(6), nullptr);
  const QStringList rows{"VITE", "DADO", "BULLONE", "NOTA", "RONDELLA", "TASSELLO"};
  struct Case {
    const char* name;
    // Number of the option counted from 1; the loop subtracts 1 to index options().
    int option;
    bool every;  // "Anche Ordini già Evasi ..."
    // Index chosen in Combo1. In the list by article, 0 leaves out the rows with quantity 0 and 1
    // takes them in, which adds BULLONE and NOTA.
    int level;   // Combo1
    const char* code;
    const char* text;  // destination or goods group
    const char* agent;
    bool articlesOnly;
    const char* report;
    // Written in alphabetical order, as among() returns the words found, and not in the order of
    // the rows.
    QStringList expected;
  };
  // Open only drops the closed order (RONDELLA), the closed row (DADO) and the rows without
  // quantity, leaving TASSELLO and VITE. Typed text must stay a value: "VT' Or 'A' = 'A" matches
  // no article and gives nothing, and "5 Or 1 = 1" is read as 5 and gives RONDELLA alone. The
  // margins go by the state of the order, not of its rows, so DADO stays; MECCANICA then removes
  // TASSELLO, and articles only removes NOTA, which has no code.
  const Case cases[] = {
      {"by article, open only",
       2,
       false,
       0,
       "",
       "",
       "",
       false,
       "ordpreva.rpt",
       {"TASSELLO", "VITE"}},
      {"by article, every order",
       2,
       true,
       0,
       "",
       "",
       "",
       false,
       "ordpreva.rpt",
       {"DADO", "RONDELLA", "TASSELLO", "VITE"}},
      {"by article, every row",
       2,
       true,
       1,
       "",
       "",
       "",
       false,
       "ordpreva.rpt",
       {"BULLONE", "DADO", "NOTA", "RONDELLA", "TASSELLO", "VITE"}},
      {"one article", 2, true, 0, "VT'1", "", "", false, "ordpreva.rpt", {"VITE"}},
      {"article as one value", 2, true, 0, "VT' Or 'A' = 'A", "", "", false, "ordpreva.rpt", {}},
      {"by customer", 3, true, 0, "4", "", "", false, "ordprevcf.rpt", {"DADO", "VITE"}},
      {"customer read as number",
       3,
       true,
       0,
       "5 Or 1 = 1",
       "",
       "",
       false,
       "ordprevcf.rpt",
       {"RONDELLA"}},
      {"agent", 3, false, 0, "", "", "7", false, "ordprevcf.rpt", {"TASSELLO", "VITE"}},
      {"destination", 8, true, 0, "", "D'AMICO", "", false, "ordprevdest.rpt", {"DADO", "VITE"}},
      {"by article and customer",
       4,
       false,
       0,
       "",
       "",
       "",
       false,
       "ordac.rpt",
       {"TASSELLO", "VITE"}},
      {"to order from suppliers",
       5,
       true,
       0,
       "",
       "",
       "",
       false,
       "ordprevf.rpt",
       {"TASSELLO", "VITE"}},
      {"margins",
       9,
       false,
       0,
       "",
       "",
       "",
       false,
       "margine2.rpt",
       {"BULLONE", "DADO", "NOTA", "TASSELLO", "VITE"}},
      {"margins, articles of a group",
       9,
       false,
       0,
       "",
       "MECCANICA",
       "",
       true,
       "margine2.rpt",
       {"BULLONE", "DADO", "VITE"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const QList<testsupport::ShownReport> shown = printList([&](pickers::frmSqlXX& d) {
      d.options()[k.option - 1]->click();
      // Dates are typed as day, month, year: 1 November to 31 December 2025, a range that contains
      // the 011225 given to documents by default.
      d.MaskEdBox1->setText("011125");
      d.MaskEdBox2->setText("311225");
      d.Check1->setChecked(k.every);
      d.Combo1->setCurrentIndex(k.level);
      d.MaskEdBox5->setText(QString::fromUtf8(k.code));
      d.MaskEdBox3->setText(QString::fromUtf8(k.text));
      d.Text3->setText(QString::fromUtf8(k.agent));
      // The agent's name goes in only with an agent code, tested by the first character of the
      // string. It is typed text that the report's header must repeat after the code, as "7
      // BIANCHI"; the customer of the same name in the second order has no part in it.
      d.MaskEdBox4->setText(*k.agent ? QStringLiteral("BIANCHI") : QString());
      d.Check2->setChecked(k.articlesOnly);
    });
    ASSERT_EQ(shown.size(), 1) << boxTexts().join("|").toStdString();
    EXPECT_TRUE(shown[0].report.endsWith(QLatin1String(k.report))) << shown[0].report.toStdString();
    EXPECT_EQ(among(shown[0], rows), k.expected);
    if (*k.agent) {
      EXPECT_TRUE(shown[0].texts.contains(core::DizionMsg(900) + ": 7 BIANCHI"));
    }
  }
  // Checked once after the loop, so a message raised by any of the cases fails the test.
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
}

// The text listing ("Videata + dati") shows the listed documents with their rows.
TEST_P(OrderPrintTest, TextListingHoldsTheDocumentsAndTheirRows) {
  const qlonglong key = add(7, {{"NUMERO", 12}, {"NOMIN_CF", "FORNITORE SPA"}, {"CODICE_CF", 3}});
  of(7).addRow(key, {{"NUMERO", 1}, {"CODICE", "LAM"}, {"DESCRIZION", "LAMIERA"}, {"QUANTITA", 2}});
  ASSERT_NE(open(7), nullptr);
  const QList<testsupport::ShownReport> shown =
      printList([](pickers::frmSqlXX& d) { d.Opt4->click(); });
  ASSERT_EQ(shown.size(), 1) << boxTexts().join("|").toStdString();
  // The texts are joined and searched for parts, so the check does not depend on how the listing
  // splits a line into pieces.
  const QString all = shown[0].texts.join("\n");
  EXPECT_TRUE(all.contains("FORNITORE SPA")) << all.toStdString();
  EXPECT_TRUE(all.contains("LAMIERA")) << all.toStdString();
}

// The reports' pages written as PDF and the list's exports opened by their readers hold the
// listed documents.
TEST_P(OrderPrintTest, ReportPdfAndExportsHoldTheListedDocuments) {
  add(5, {{"NUMERO", 1}, {"NOMIN_CF", "ALFA SRL"}, {"TOTXXX", 100.0}});
  add(5, {{"NUMERO", 2}, {"NOMIN_CF", "D'ANGELO"}, {"TOTXXX", 50.0}});
  ASSERT_NE(open(5), nullptr);
  // printList() is not used here because it collects the reports at the end, while this test still
  // needs the viewer open to write its document as PDF.
  testsupport::whenModalShown<pickers::frmSqlXX>([](pickers::frmSqlXX& d) {
    d.Opt1->click();
    d.Anteprima();
  });
  testsupport::click(tool("Stampa"));
  QApplication::processEvents();
  print::frmSttpV* viewer = nullptr;
  // The viewer is a top-level window that the test holds no pointer to, so it is looked for among
  // the visible ones.
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* v = qobject_cast<print::frmSttpV*>(top); v && v->isVisible()) viewer = v;
  ASSERT_NE(viewer, nullptr) << boxTexts().join("|").toStdString();
  QTemporaryDir dir;
  const QString pdf = dir.filePath("list.pdf");
  ASSERT_TRUE(platform::report::writePdf(viewer->CARViewer1->document(), pdf));
  QStringList printed;
  for (const printtest::PageLines& page : printtest::pdfPageLines(pdf)) printed << page.values();
  const QString text = printed.join("\n");
  EXPECT_TRUE(text.contains("ALFA SRL")) << text.toStdString();
  // The PDF may give the apostrophe as the typographic sign or as the plain one, and both are
  // accepted. The workbook and the HTML export below must hold the plain one.
  EXPECT_TRUE(text.contains(QString::fromUtf8("D\u2019ANGELO")) || text.contains("D'ANGELO"))
      << text.toStdString();
  // Collects the viewer now that its document has been written, before the exports start from the
  // order window.
  testsupport::takeShownReports();

  const QDir folder(platform::fs::nativePath(print::reportDocumentsFolder()));
  for (const char* t : {"Exp. Word", "Exp. Excel", "Exp. Html"}) {
    ui::Dialogs::clearShown();
    // The answer is queued before the click, because the export asks its question in a box while
    // the click is still running. One answer is queued for the one box that each export is
    // expected to show.
    ui::Dialogs::queueAnswer(ui::vbYes);
    ASSERT_TRUE(tool(t)->enabled()) << t;
    testsupport::click(tool(t));
    EXPECT_EQ(boxTexts().size(), 1) << t << boxTexts().join("|").toStdString();
  }
  QString error;
  platform::office::XlsxWorkbook book;
  ASSERT_TRUE(book.open(folder.filePath("OrdPrev.xlsx"), &error)) << error.toStdString();
  platform::office::XlsxSheet* sheet = book.sheet(book.sheetNames().value(0));
  ASSERT_TRUE(sheet);
  // The two documents stand on rows 2 and 3, so a last row of 3 means that no further document was
  // exported.
  EXPECT_EQ(sheet->lastRow(), 3);
  QStringList cells;
  // Ten columns of both rows are gathered, so the check finds the names without depending on their
  // column.
  for (int r = 2; r <= 3; ++r)
    for (int c = 1; c <= 10; ++c) cells << sheet->value(r, c).text;
  EXPECT_TRUE(cells.contains("ALFA SRL")) << cells.join("|").toStdString();
  EXPECT_TRUE(cells.contains("D'ANGELO")) << cells.join("|").toStdString();
  platform::office::DocxDocument word;
  ASSERT_TRUE(word.open(folder.filePath("OrdPrev.docx"), &error)) << error.toStdString();
  EXPECT_TRUE(word.text().contains("ALFA SRL"));
  QFile html(folder.filePath("OrdPrev.html"));
  ASSERT_TRUE(html.open(QIODevice::ReadOnly));
  QTextDocument page;
  // Going through QTextDocument decodes entities, so the name matches even if the export wrote its
  // apostrophe as one.
  page.setHtml(QString::fromUtf8(html.readAll()));
  EXPECT_TRUE(page.toPlainText().contains("D'ANGELO")) << page.toPlainText().toStdString();
}

// The supplier orders' lists read the supplier orders' own tables, their traceability report
// takes the customer orders' counterparty; a quote's stock report takes the counterparty but
// never an agent.
TEST_P(OrderPrintTest, SupplierListsAndQuotesReadTheirOwnDocuments) {
  // The two supplier orders have rows with the same article code LAM, so only the counterparty, 3
  // against 8, can separate LAMIERA from TONDINO.
  const qlonglong order = add(7, {{"NUMERO", 1}, {"NOMIN_CF", "ACCIAI SPA"}, {"CODICE_CF", 3}});
  of(7).addRow(
      order,
      {{"NUMERO", 9}, {"CODICE", "LAM"}, {"DESCRIZION", "LAMIERA"}, {"QUANTITA", 2}, {"RUN", 0}});
  const qlonglong other = add(7, {{"NUMERO", 2}, {"NOMIN_CF", "FERRO SRL"}, {"CODICE_CF", 8}});
  of(7).addRow(
      other,
      {{"NUMERO", 9}, {"CODICE", "LAM"}, {"DESCRIZION", "TONDINO"}, {"QUANTITA", 1}, {"RUN", 0}});
  ASSERT_NE(open(7), nullptr);
  const QStringList rows{"LAMIERA", "TONDINO"};
  for (const int option : {2, 3}) {
    SCOPED_TRACE(option);
    const QList<testsupport::ShownReport> shown = printList([&](pickers::frmSqlXX& d) {
      d.options()[option - 1]->click();
      d.MaskEdBox1->setText("011125");
      d.MaskEdBox2->setText("311225");
      // Only the list by counterparty gets a code. Option 2 runs without one and must show the
      // rows of both suppliers.
      if (option == 3) d.MaskEdBox5->setText("3");
    });
    ASSERT_EQ(shown.size(), 1) << boxTexts().join("|").toStdString();
    EXPECT_EQ(among(shown[0], rows),
              option == 2 ? QStringList({"LAMIERA", "TONDINO"}) : QStringList{"LAMIERA"});
  }
  // The two reports of other prints stand here as templates that show the names of the
  // documents read and take the counterparty as their parameter, and no agent.
  const core::Session& s = core::session();
  // Writes a minimal template over the given name in the folder the prints read: the declared
  // tables, one field in the details area, dates from 1900 to 2099 and CodiceCF as the only
  // parameter. With a single field the report's texts are just the names of the documents
  // selected.
  const auto stand = [&](const char* file, const char* declared, const char* field) {
    QFile f(platform::fs::nativePath(s.PathStampe + QLatin1String(file)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QStringLiteral("<report><tables>%1</tables><formulas>"
                           "<formula name=\"Form1\">Date(1900,1,1)</formula>"
                           "<formula name=\"Form2\">Date(2099,12,31)</formula>"
                           "<formula name=\"SINO\">'SI'</formula></formulas>"
                           "<parameters><parameter name=\"CodiceCF\" type=\"number\"/>"
                           "</parameters><areas><area kind=\"details\" height=\"240\">"
                           "<field source=\"%2\" x=\"0\" y=\"0\" width=\"3000\" "
                           "height=\"240\"/></area></areas></report>")
                .arg(QLatin1String(declared), QLatin1String(field))
                .toUtf8());
  };
  // The supplier orders' traceability: the customer orders (tbMov1) the supplier orders serve.
  stand("Tracciab.rpt",
        "<table name=\"tbMov\" database=\"MOVIMENT\" location=\"tbMovOF\">"
        "<column name=\"NUMERO_DOC\"/></table>"
        "<table name=\"tbMov1\" database=\"MOVIMENT\" location=\"tbMovOC\">"
        "<column name=\"NOMIN_CF\"/><column name=\"CODICE_CF\"/></table>",
        "tbMov1.NOMIN_CF");
  // These are added while the supplier window is already open: the report reads them from the
  // tables, not from the window's list. Counterparty 4 has to select the first one only.
  add(6, {{"NUMERO", 1}, {"NOMIN_CF", "CLIENTE SERVITO"}, {"CODICE_CF", 4}});
  add(6, {{"NUMERO", 2}, {"NOMIN_CF", "ALTRO CLIENTE"}, {"CODICE_CF", 5}});
  const QList<testsupport::ShownReport> traced = printList([](pickers::frmSqlXX& d) {
    d.Opt5->click();
    d.MaskEdBox5->setText("4");
  });
  ASSERT_EQ(traced.size(), 1) << boxTexts().join("|").toStdString();
  EXPECT_TRUE(traced[0].report.endsWith("tracciab.rpt"));
  EXPECT_EQ(among(traced[0], {"CLIENTE SERVITO", "ALTRO CLIENTE"}), QStringList{"CLIENTE SERVITO"});
  stand("PrevDisp.rpt",
        "<table name=\"tbMov\" database=\"MOVIMENT\" location=\"tbMovPR\">"
        "<column name=\"NOMIN_CF\"/><column name=\"CODICE_CF\"/>"
        "<column name=\"CODICE_AG\"/></table>",
        "tbMov.NOMIN_CF");
  // The three quotes separate the two inputs typed below, counterparty 4 and agent 1. By
  // counterparty alone UNO and DUE remain; if the agent counted as well, DUE would be lost.
  add(5, {{"NUMERO", 1}, {"NOMIN_CF", "QUOTA UNO"}, {"CODICE_CF", 4}, {"CODICE_AG", 1}});
  add(5, {{"NUMERO", 2}, {"NOMIN_CF", "QUOTA DUE"}, {"CODICE_CF", 4}, {"CODICE_AG", 2}});
  add(5, {{"NUMERO", 3}, {"NOMIN_CF", "QUOTA TRE"}, {"CODICE_CF", 5}, {"CODICE_AG", 1}});
  ASSERT_NE(open(5), nullptr);
  const QList<testsupport::ShownReport> shown = printList([](pickers::frmSqlXX& d) {
    d.Opt3->click();
    d.MaskEdBox5->setText("4");
    d.Text3->setText("1");
    d.MaskEdBox4->setText("BIANCHI");
    d.Combo1->setCurrentIndex(1);
  });
  ASSERT_EQ(shown.size(), 1) << boxTexts().join("|").toStdString();
  EXPECT_EQ(among(shown[0], {"QUOTA UNO", "QUOTA DUE", "QUOTA TRE"}),
            QStringList({"QUOTA DUE", "QUOTA UNO"}));
}

// A personal print of the user's catalogue runs its own template with its own conditions.
TEST_P(OrderPrintTest, PersonalPrintRunsItsTemplate) {
  const core::Session& s = core::session();
  auto imp = inst->open(s.PathDitta + "XIMPOSTAZ.mdf");
  // The catalogue entry names its template relative to the shared folder. The doubled backslash is
  // C++ escaping, so a single one is stored.
  imp->Execute(
      "INSERT INTO tbStamp (NUMERO, NOME, TIPOSW, TIPOMOD, SCHEDA, DATESTAMP, FILERPT) "
      "VALUES (1, 'ORDINI DI ROSSI', 0, 5, 0, 0, 'STAMPE\\OrdPrevCF.rpt')");
  // The condition belongs to the print through NUMERO 1 and compares the customer's name with
  // ROSSI. The dialog is given no customer, so leaving out the row of VERDI can only come from
  // this condition.
  imp->Execute(
      "INSERT INTO tbStampp (NUMERO, SQZ, TIPO, VALORE, VALORE1) "
      "VALUES (1, 1, 'S', '{tbMov.NOMIN_CF}', 'ROSSI')");
  const qlonglong a = add(6, {{"NUMERO", 1}, {"NOMIN_CF", "ROSSI"}, {"CODICE_CF", 4}});
  of(6).addRow(a, {{"NUMERO", 1}, {"CODICE", "VT"}, {"DESCRIZION", "VITE"}, {"QUANTITA", 5}});
  const qlonglong b = add(6, {{"NUMERO", 2}, {"NOMIN_CF", "VERDI"}, {"CODICE_CF", 5}});
  of(6).addRow(b, {{"NUMERO", 2}, {"CODICE", "DD"}, {"DESCRIZION", "DADO"}, {"QUANTITA", 5}});
  ASSERT_NE(open(6), nullptr);
  const QList<testsupport::ShownReport> shown = printList([](pickers::frmSqlXX& d) {
    ASSERT_TRUE(d.tool("Stampa Pers.")->visible());
    // Index 1 selects the single print stored above. Setting the index does not run it, so the
    // handler of the choice is called next, with the dialog as its argument.
    d.tool("Stampa Pers.")->setListIndex(1);
    pickers::StampaPersChosen(d);
  });
  ASSERT_EQ(shown.size(), 1) << boxTexts().join("|").toStdString();
  EXPECT_TRUE(shown[0].report.endsWith("ordprevcf.rpt")) << shown[0].report.toStdString();
  EXPECT_EQ(among(shown[0], {"VITE", "DADO"}), QStringList{"VITE"});
}

// Every order template of both report folders reads, with the formulas and parameters that the
// prints give it.
TEST_P(OrderPrintTest, EveryOrderTemplateReads) {
  const core::Session& s = core::session();
  // What a template must declare. Formulas are checked for presence, so a template may have more
  // of them; parameters are compared as a whole list, so an extra, a missing or a reordered one
  // fails. OrdPrevA, for example, must have exactly Articolo and then Agente.
  struct Expect {
    const char* file;
    QStringList formulas;
    QStringList parameters;
  };
  const QStringList dated{"Form1", "Form2"};
  const QStringList full{"Form1", "Form2", "SINO", "RifAgente"};
  const Expect expected[] = {{"OrdPrev", dated, {}},
                             {"OrdiniF", dated, {}},
                             {"OrdPrevScSd", dated, {}},
                             {"OrdPrevA", full, {"Articolo", "Agente"}},
                             {"OrdPrevCF", full, {"CodiceCF", "Agente"}},
                             {"OrdPrevDest", full, {"Destinazione"}},
                             {"OrdAC", full, {}},
                             {"OrdPrevF", full, {}},
                             {"Margine2", full, {"GruppoMrc"}}};
  // Both folders hold the same set of template names, so a change to a template's parameters has
  // to be made in the two of them.
  for (const char* folder : {"STAMPE", "STAMPE-US"})
    for (const Expect& e : expected) {
      SCOPED_TRACE(std::string(folder) + "/" + e.file);
      const QString path = platform::fs::nativePath(s.PathCondivisa + QLatin1String(folder) + "\\" +
                                                    QLatin1String(e.file) + ".rpt");
      // A missing file ends the test here, since there would be nothing to load; the trace names
      // the folder and the template.
      ASSERT_TRUE(QFile::exists(path));
      const platform::report::Template t = platform::report::loadTemplate(path);
      QStringList formulas, parameters;
      for (const auto& f : t.formulas) formulas << f.name;
      for (const auto& p : t.parameters) parameters << p.name;
      for (const QString& f : e.formulas) EXPECT_TRUE(formulas.contains(f)) << f.toStdString();
      EXPECT_EQ(parameters, e.parameters);
    }
}

// Gives the parameterised tests above their backends. Without an instantiation the TEST_P bodies
// would compile but not run.
ZUMEL_BOTH_BACKENDS(OrderPrintTest);

}  // namespace
