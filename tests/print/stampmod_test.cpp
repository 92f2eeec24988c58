// The module print run: the letter a document prints with, the module and its checks (no
// module, no rows, no background picture), the copies, the job-order sheets, the row order and
// the failures of a batch run, printed into the PDF writer and read back, on both backends.

#include "print/stampmod.h"

#include <gtest/gtest.h>
#include <poppler-qt6.h>

#include <QFile>
#include <QImage>
#include <QMap>
#include <QTemporaryDir>
#include <QWidget>
#include <cmath>

#include "core/session/session.h"
#include "core/windows/formaperti.h"
#include "docengine/documents.h"
#include "pickers/neighbours.h"
#include "platform/db/recordset.h"
#include "platform/fs/fs.h"
#include "platform/print/printer.h"
#include "print/doccontent.h"
#include "print/layout.h"
#include "print/module.h"
#include "tests/print/pdf_lines.h"
#include "tests/support/doc_fixture.h"

namespace {

namespace pp = platform::print;
namespace db = platform::db;
namespace ui = platform::ui;
using testsupport::insertRow;

// A window that prints: the batch window's document kind and failure box, the job-order
// window's tab, the CRM view's options and toolbar.
class StampWindow : public QWidget, public print::PrintCaller {
 public:
  // Stays -1 for a window that is no batch run. The batch tests set it to 0 or more and pass the
  // letter W with it.
  int kindIndex = -1;
  // Once set it stays set, since nothing here clears it, so a test takes a new window for each run
  // whose failure it checks.
  bool failed = false;
  // 0 shows the list of job orders and 1 a single order; JobOrderSheetsOneRowEach runs both.
  int tab = 0;
  QList<int> options;
  bool firstTool = false;
  // Answers false even in the batch tests below; what sets those runs apart is kindIndex together
  // with the letter W.
  bool batchRun() const override { return false; }
  bool movementsShowSecondColumn() const override { return false; }
  QVariant contractColumn(const QString&) const override { return QVariant(); }
  int documentKindIndex() const override { return kindIndex; }
  void setPrintFailed() override { failed = true; }
  int currentTab() const override { return tab; }
  bool optionChosen(int option) const override { return options.contains(option); }
  // Answers for tool 1 alone, so firstTool can't be mistaken for another button being down.
  bool toolChecked(int tool) const override { return tool == 1 && firstTool; }
};

// A field of a test module: kind, caption, CAMPO, line, column, width, lines.
struct StampField {
  // The tests use "T" for a literal caption, "E" for a value of the document's header and "I" for
  // a column repeated down the rows area.
  const char* kind;
  const char* caption;
  const char* campo;
  // Print lines count from 1: a field with row 5 is read back as value(5) of its page.
  int row = 0;
  int column = 0;
  int colonne = 30;
  // Height of an "I" area in rows, which decides the paging: 2 here with three document rows gives
  // two pages.
  int righe = 0;
};

using SheetLines = printtest::PageLines;

// A run that is cancelled leaves no PDF, and the tests then expect an empty list from here.
QList<SheetLines> readSheets(const QString& pdf) { return printtest::pdfPageLines(pdf); }

// Gives each test a PDF-writing printer, a document fixture and an open settings catalog. A test
// adds a module with addModule or addNamedModule, a document with invoice and addRows, then prints
// and reads it back through stamp.
class StampModTest : public testsupport::DocumentTest {
 protected:
  void SetUp() override {
    testsupport::DocumentTest::SetUp();
    // A skip in the base SetUp only returns from that function, so without this check the set-up
    // would go on with no database behind it.
    if (IsSkipped()) return;
    pickers::registerNeighbourTables();
    print::registerModule();
    // The year suffix ends the names of the yearly tables; the job-order test creates tbComm25 to
    // match it.
    core::session().AnnoSuff = QStringLiteral("25");
    core::session().IsoPaese = QStringLiteral("IT");
    ASSERT_TRUE(dir.isValid());
    pdf = dir.filePath(QStringLiteral("run.pdf"));
    // The current printer is shared by the whole program, so its output has to be pointed at this
    // test's own folder before anything prints.
    pp::currentPrinter().setPdfOutput(pdf);
    pp::currentPrinter().select(pp::PrinterEntry{QStringLiteral("PDFCreator"),
                                                 QStringLiteral("PDFCreator"), true, false, true});
    doc = std::make_unique<testsupport::DocumentFixture>(*inst, 10);
    doc->setAccountParams({{"PVALQB", 15}, {"PVALPB", 0.0}, {"PVALQI", 22}, {"PVALPI", 22.0}});
    ximpostaz = inst->open(core::session().PathDitta + QStringLiteral("XIMPOSTAZ.mdf"));
    auto clienti = inst->open(core::session().PathDitta + QStringLiteral("CLIENTI.mdf"));
    insertRow(*clienti, "tbClienti", {{"CODICE", 7}, {"NOMINATIVO", "Rossi"}, {"ALIQCOD", 22}});
    // Short known texts stand under the message numbers, so that the tests can compare a box's
    // whole text: 145 for no rows, 214 for no module, 216 for no picture, 217 for a printer error.
    openDictionary({{3, "Stampa diretta?"},
                    {145, "Nessuna riga"},
                    {214, "Modulo mancante"},
                    {215, "Pagina successiva?"},
                    {216, "Sfondo mancante"},
                    {217, "Errore stampante"}},
                   {{87, 1, "Codice"}, {87, 2, "Descrizione"}, {87, 3, "Codice Alt."}});
  }
  // Drops a job that a failed test may have left open on the shared printer. The document fixture
  // and the catalog were made from the base class's database instance, so they are released before
  // the base tears down.
  void TearDown() override {
    pp::currentPrinter().KillDoc();
    doc.reset();
    ximpostaz.reset();
    testsupport::DocumentTest::TearDown();
  }

  // Module 1 of a letter with its fields; the settings print without a background picture and
  // straight to the printer unless told otherwise.
  void addModule(const QString& letter, const QList<StampField>& fields,
                 const QVariantMap& settings = {}) {
    // CNT2 at -1 turns the background picture off; MissingBackgroundPictureShowsItsPath sets it to
    // 0 to ask for one.
    QVariantMap conf{{"MODD", 1}, {"CNT1", letter}, {"NUMCOPIE", 1}, {"CNT2", -1},
                     {"PRVW", 0}, {"PIVA", -1},     {"PIVA1", -1},   {"POLLICI", 12}};
    // A setting replaces the default of the same key, as NUMCOPIE 2 does for 1, and a key without
    // a default, such as SALTOPGMAN, is added.
    for (auto it = settings.begin(); it != settings.end(); ++it) conf[it.key()] = it.value();
    insertRow(*ximpostaz, "tbMConf", conf);
    // CNT0 numbers the fields from 1 in the order of the list.
    int n = 0;
    for (const StampField& f : fields)
      insertRow(*ximpostaz, "tbModuli",
                {{"MODD", 1},
                 {"CNT1", letter},
                 {"CNT0", ++n},
                 {"CNT2", -1},
                 {"CNT3", f.kind},
                 {"STRINGA1", f.caption},
                 {"CAMPO", f.campo},
                 {"INIZIO_RIG", f.row},
                 {"INIZIO_COL", f.column},
                 {"COLONNE", f.colonne},
                 {"RIGHE", f.righe},
                 {"COMPRESSO", 0}});
  }
  // A module whose literal names the letter, with the document number and a rows area.
  void addNamedModule(const QString& letter, int rowLines = 10, const QVariantMap& settings = {}) {
    // StampField keeps bare pointers, so this buffer has to live until addModule has stored the
    // caption.
    const QByteArray name = ("Modulo " + letter).toUtf8();
    addModule(letter,
              {{"T", "", name.constData(), 1, 1},
               {"E", "", "NUMERO", 2, 1, 10},
               {"I", "", "DESCRIZION", 5, 1, 30, rowLines}},
              settings);
  }

  // Adds an invoice header and returns its key, which addRows, doc->header and doc->rows take.
  // Values in extra win over the defaults, so {"NUMERO", 31} changes the printed number and leaves
  // the customer as it is.
  qlonglong invoice(const QVariantMap& extra = {}) {
    QVariantMap h{{"NUMERO", 12},  {"DATA", "15032025"}, {"CODICE_CF", 7}, {"NOMIN_CF", "Rossi"},
                  {"ALIQCOD", 22}, {"NUMDEC", 2},        {"CAMBIO", 1.0}};
    for (auto it = extra.begin(); it != extra.end(); ++it) h[it.key()] = it.value();
    return doc->addHeader(h);
  }
  // Each description becomes one row of quantity 1 at price 10 with 22 per cent VAT. An empty list
  // adds nothing, though DocumentsWithoutRows simply doesn't call it.
  void addRows(qlonglong number, const QStringList& descriptions) {
    for (const QString& d : descriptions)
      doc->addRow(number, {{"NUMERO", 0},
                           {"DESCRIZION", d},
                           {"QUANTITA", 1.0},
                           {"PREZZ_VEND", 10.0},
                           {"ALIQCOD", 22},
                           {"CODICE_IVA", 22.0}});
  }

  // Prints a document; the pages written.
  QList<SheetLines> stamp(QString& letter, qlonglong number, QWidget* caller = nullptr,
                          db::RecordsetPtr rows = nullptr) {
    // Without this, a run that prints nothing would be read back as the pages of the run before.
    QFile::remove(pdf);
    if (!rows) rows = doc->rows(number);
    // The letter goes in by reference because StampMod writes the resolved letter back: W comes
    // out as H for batch index 4.
    print::StampMod(letter, QString(), caller, doc->header(number), rows);
    return readSheets(pdf);
  }

  QString lastBox() const {
    // Gives an empty text when no box was shown, so it can also be streamed into a failure
    // message.
    return ui::Dialogs::shown().empty() ? QString() : ui::Dialogs::shown().back().text;
  }
  // The boxes shown besides the question of a direct print (message 3).
  QStringList otherBoxes() const {
    // Boxes are told apart by their text, so this depends on the wording that SetUp gives message
    // 3.
    QStringList out;
    for (const ui::ShownBox& b : ui::Dialogs::shown())
      if (b.text != QLatin1String("Stampa diretta?")) out << b.text;
    return out;
  }

  QTemporaryDir dir;
  QString pdf;
  std::unique_ptr<testsupport::DocumentFixture> doc;
  db::ConnectionPtr ximpostaz;
};

// ------------------------------------------------------------------ Letter resolution

struct LetterCase {
  const char* name;
  const char* passed;
  // With index 0 the letter W becomes F, or G when the header also has a withholding; index 4
  // gives H whatever the rest.
  int kindIndex;       // the batch window's Combo1
  bool withholding;    // the header's RITENUTA
  QList<int> options;  // the CRM view's chosen options (no view when empty)
  bool firstTool;      // tool 1 of the CRM view's toolbar
  const char* resolved;
};

// The cases also fix which rule wins. F with a withholding becomes G, but Z keeps its letter, and
// so does an F that comes from the CRM view's option 1. With options 4 and 7 both chosen the
// result is A, that of 7, not the P of 4.
const LetterCase kLetterCases[] = {
    {"BatchIndexFourIsTaxReceipt", "W", 4, false, {}, false, "H"},
    {"BatchIndexEightIsActivityReport", "W", 8, false, {}, false, "O"},
    {"BatchIndexZeroIsInvoice", "W", 0, false, {}, false, "F"},
    {"BatchInvoiceWithWithholding", "W", 0, true, {}, false, "G"},
    {"InvoiceWithWithholding", "F", -1, true, {}, false, "G"},
    {"InvoiceWithoutWithholding", "F", -1, false, {}, false, "F"},
    {"BatchInvoicingStaysZ", "Z", -1, true, {}, false, "Z"},
    {"CrmInvoiceStaysF", "WW", -1, true, {1}, false, "F"},
    {"CrmSupplierOrder", "WW", -1, false, {3}, false, "Y"},
    {"CrmCustomerOrderWithToolOne", "WW", -1, false, {3}, true, "X"},
    {"CrmLaterOptionWins", "WW", -1, false, {4, 7}, false, "A"},
    {"CrmQuote", "WW", -1, false, {4}, false, "P"},
    {"CrmWithoutView", "WW", -1, false, {}, false, "WW"},
    {"OtherLettersKept", "D", -1, true, {}, false, "D"},
};

// Calls the resolver alone, without printing, once for each row of the table.
TEST_P(StampModTest, ResolvesTheModuleLetter) {
  for (const LetterCase& c : kLetterCases) {
    StampWindow caller;
    caller.kindIndex = c.kindIndex;
    StampWindow crm;
    crm.options = c.options;
    crm.firstTool = c.firstTool;
    // The CRM view is found through the list of open windows under this name. A case without
    // options registers none, which is how CrmWithoutView leaves WW as it is.
    if (!c.options.isEmpty()) core::formAperti().Add(&crm, QStringLiteral("Cinquantcin"));
    const qlonglong n = invoice({{"RITENUTA", c.withholding ? -1 : 0}});
    EXPECT_EQ(print::resolveModuleLetter(QString::fromLatin1(c.passed), &caller, doc->header(n)),
              QString::fromLatin1(c.resolved))
        << c.name;
    // crm ends with this turn of the loop, so it leaves the list first; otherwise the next case
    // would find a window that no longer exists.
    core::formAperti().discard(QStringLiteral("Cinquantcin"));
  }
}

TEST_P(StampModTest, BatchRunPrintsOnTheModulesOfItsKind) {
  addNamedModule(QStringLiteral("H"));
  addNamedModule(QStringLiteral("D"));
  const qlonglong n = invoice();
  addRows(n, {"Ricambio"});
  for (const auto& [index, expected] : {std::pair{4, "H"}, std::pair{2, "D"}}) {
    StampWindow caller;
    caller.kindIndex = index;
    // Set anew on each turn, as the run overwrites it with the resolved letter.
    QString letter = QStringLiteral("W");
    const QList<SheetLines> pages = stamp(letter, n, &caller);
    EXPECT_EQ(letter, QString::fromLatin1(expected));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0].value(1), QStringLiteral("Modulo ") + expected);
    EXPECT_FALSE(caller.failed);
  }
  // A batch run asks nothing.
  EXPECT_TRUE(ui::Dialogs::shown().empty()) << lastBox().toStdString();
}

// ------------------------------------------------------------------ Checks and copies

TEST_P(StampModTest, CopiesStartOnANewPageEach) {
  // Three rows at two a page take two pages, and two copies make four.
  addNamedModule(QStringLiteral("F"), 2, {{"NUMCOPIE", 2}});
  const qlonglong n = invoice();
  addRows(n, {"Uno", "Due", "Tre"});
  QString letter = QStringLiteral("F");
  const QList<SheetLines> pages = stamp(letter, n);
  // Two pages per copy (two rows a page), each copy from its first row.
  ASSERT_EQ(pages.size(), 4);
  const QStringList firstRows{"Uno", "Tre", "Uno", "Tre"};
  for (int p = 0; p < 4; ++p) {
    EXPECT_EQ(pages[p].value(1), QStringLiteral("Modulo F")) << p;
    EXPECT_EQ(pages[p].value(5), firstRows[p]) << p;
  }
}

TEST_P(StampModTest, DirectPrintAnsweredCancelPrintsNothing) {
  addNamedModule(QStringLiteral("F"));
  const qlonglong n = invoice();
  addRows(n, {"Uno"});
  // Answers are taken in the order they are queued, so this one goes to the first box, message 3.
  ui::Dialogs::queueAnswer(ui::vbCancel);
  QString letter = QStringLiteral("F");
  EXPECT_TRUE(stamp(letter, n).isEmpty());
  EXPECT_FALSE(QFile::exists(pdf));
  ASSERT_EQ(ui::Dialogs::shown().size(), 1u);
  EXPECT_EQ(ui::Dialogs::shown()[0].text, QStringLiteral("Stampa diretta?"));
  EXPECT_EQ(ui::Dialogs::shown()[0].buttons, int(ui::vbOKCancel));
}

// A document without rows: what each letter does.
struct EmptyDocumentCase {
  // Names the case in a failure message, as one test walks through the whole table.
  const char* name;
  const char* letter;
  int pages;        // printed pages
  const char* box;  // the box shown, empty for none
};

// A quote may go out without rows, while a delivery note or an invoice stops with message 145.
const EmptyDocumentCase kEmptyDocumentCases[] = {
    {"QuotePrintsOnePage", "P", 1, ""},
    {"DeliveryNoteShowsNoRows", "D", 0, "Nessuna riga"},
    {"InvoiceShowsNoRows", "F", 0, "Nessuna riga"},
};

TEST_P(StampModTest, DocumentsWithoutRows) {
  for (const EmptyDocumentCase& c : kEmptyDocumentCases) {
    ui::Dialogs::clearShown();
    // The modules of the turn before are removed, so that each letter finds its own module and no
    // other.
    ximpostaz->Execute(QStringLiteral("DELETE FROM tbModuli"));
    ximpostaz->Execute(QStringLiteral("DELETE FROM tbMConf"));
    addNamedModule(QString::fromLatin1(c.letter));
    const qlonglong n = invoice();
    QString letter = QString::fromLatin1(c.letter);
    const QList<SheetLines> pages = stamp(letter, n);
    EXPECT_EQ(pages.size(), c.pages) << c.name;
    // The count above is an EXPECT, which lets the test go on, so the page is read only when it is
    // there.
    if (c.pages == 1 && pages.size() == 1) {
      EXPECT_EQ(pages[0].value(1), QStringLiteral("Modulo ") + c.letter);
    }
    EXPECT_EQ(otherBoxes().join(QLatin1Char('|')), QString::fromLatin1(c.box)) << c.name;
  }
}

// The document has a row, so the absent module is the one reason for the run to stop; the box adds
// the letter to message 214.
TEST_P(StampModTest, LetterWithoutModuleShowsWhichLetter) {
  const qlonglong n = invoice();
  addRows(n, {"Uno"});
  QString letter = QStringLiteral("D");
  EXPECT_TRUE(stamp(letter, n).isEmpty());
  EXPECT_EQ(lastBox(), QStringLiteral("Modulo mancante 'D')!"));
}

TEST_P(StampModTest, MissingBackgroundPictureShowsItsPath) {
  // 0 asks for a background picture, and none has been put in the module folder yet.
  addNamedModule(QStringLiteral("F"), 10, {{"CNT2", 0}});
  const qlonglong n = invoice();
  addRows(n, {"Uno"});
  QString letter = QStringLiteral("F");
  EXPECT_TRUE(stamp(letter, n).isEmpty());
  EXPECT_EQ(lastBox(), QStringLiteral("Sfondo mancante\n\n[") + print::backgroundPath('F') + "]");

  // With the picture in the module folder the page prints over it.
  ASSERT_TRUE(platform::fs::makePath(print::moduleFolder()));
  QImage picture(96, 96, QImage::Format_RGB32);
  picture.fill(Qt::white);
  ASSERT_TRUE(picture.save(platform::fs::nativePath(print::backgroundPath('F')), "BMP"));
  // The first run's box would otherwise still be counted by otherBoxes below.
  ui::Dialogs::clearShown();
  const QList<SheetLines> pages = stamp(letter, n);
  ASSERT_EQ(pages.size(), 1);
  EXPECT_EQ(pages[0].value(5), QStringLiteral("Uno"));
  EXPECT_TRUE(otherBoxes().isEmpty()) << lastBox().toStdString();
}

// One row a page and three rows would make three pages. The Yes lets the run go on and the No ends
// it, which leaves one page with Uno, after two questions.
TEST_P(StampModTest, ManualPageFeedAnsweredNoEndsTheCopy) {
  addNamedModule(QStringLiteral("F"), 1, {{"SALTOPGMAN", -1}});
  const qlonglong n = invoice();
  addRows(n, {"Uno", "Due", "Tre"});
  ui::Dialogs::queueAnswer(ui::vbOK);  // message 3
  ui::Dialogs::queueAnswer(ui::vbYes);
  ui::Dialogs::queueAnswer(ui::vbNo);
  QString letter = QStringLiteral("F");
  const QList<SheetLines> pages = stamp(letter, n);
  ASSERT_EQ(pages.size(), 1);
  EXPECT_EQ(pages[0].value(5), QStringLiteral("Uno"));
  EXPECT_EQ(otherBoxes(), QStringList({"Pagina successiva?", "Pagina successiva?"}));
}

TEST_P(StampModTest, RowOrderOfTheModuleWithOrWithoutOrderBy) {
  // ORDD names the column that the module sorts its rows by, which should win over the order of
  // entry and over the recordset's own ORDER BY.
  addNamedModule(QStringLiteral("F"), 10, {{"ORDD", "Descrizione"}});
  const qlonglong n = invoice();
  addRows(n, {"Cacciavite", "Avvitatore", "Brugola"});
  // SQZ follows the order of entry, so if the first statement's own order survived, Cacciavite
  // would print first.
  for (const char* statement : {"SELECT * FROM %1 WHERE NUMERO_DOC = ? ORDER BY SQZ",
                                "SELECT * FROM %1 WHERE NUMERO_DOC = ?"}) {
    auto rows = db::Recordset::create();
    rows->Open(QString::fromLatin1(statement).arg(doc->rowsTable), doc->cn, db::adOpenKeyset,
               db::adLockOptimistic, {n});
    QString letter = QStringLiteral("F");
    const QList<SheetLines> pages = stamp(letter, n, nullptr, rows);
    ASSERT_EQ(pages.size(), 1) << statement;
    EXPECT_EQ(pages[0].value(5), QStringLiteral("Avvitatore")) << statement;
    EXPECT_EQ(pages[0].value(6), QStringLiteral("Brugola")) << statement;
    EXPECT_EQ(pages[0].value(7), QStringLiteral("Cacciavite")) << statement;
    EXPECT_TRUE(otherBoxes().isEmpty()) << lastBox().toStdString();
    // The caller finds its rows from the first.
    ASSERT_FALSE(rows->eof());
    // The recordset is the caller's own and comes back in the module's order: Avvitatore was
    // entered second but now stands first.
    EXPECT_EQ(rows->field("DESCRIZION").Value().toString(), QStringLiteral("Avvitatore"));
  }
}

// Letter "U": the job orders of a list, one sheet per row of each, the rows re-read from the
// job-order rows of the working year with the caller's condition.
TEST_P(StampModTest, JobOrderSheetsOneRowEach) {
  addModule(QStringLiteral("U"), {{"T", "", "Consegna", 1, 1},
                                  {"E", "", "NUMERO", 2, 1, 10},
                                  {"I", "", "DESCRIZION", 5, 1, 30, 1},
                                  {"I", "", "QUANTITA", 5, 40, 12, 1}});
  // The condition 1 = 0 copies the columns of the rows table without its rows. The name ends in
  // the session's year, 25, where the run looks for job-order rows.
  doc->cn->Execute(QStringLiteral("CREATE TABLE tbComm25 AS SELECT * FROM ") + doc->rowsTable +
                   QStringLiteral(" WHERE 1 = 0"));
  const qlonglong first = invoice({{"NUMERO", 31}});
  const qlonglong second = invoice({{"NUMERO", 32}});
  int sqz = 0;
  // Raccordo has quantity 0, so the condition " AND QUANTITA > 0" leaves three sheets out of four
  // rows.
  for (const auto& [number, description, quantity] :
       {std::tuple{first, "Tubo", 2.0}, std::tuple{first, "Raccordo", 0.0},
        std::tuple{first, "Valvola", 1.0}, std::tuple{second, "Pompa", 1.0}})
    doc->cn->Execute(QStringLiteral("INSERT INTO tbComm25 (SQZ, NUMERO_DOC, NUMERO, DESCRIZION, "
                                    "QUANTITA) VALUES (?, ?, 0, ?, ?)"),
                     {++sqz, number, QString::fromLatin1(description), quantity});
  auto list = db::Recordset::create();
  list->Open(QStringLiteral("SELECT * FROM ") + doc->head + QStringLiteral(" ORDER BY NUMERO"),
             doc->cn);
  auto rows = db::Recordset::create();
  // Opened empty on purpose: what prints has to come from the run reading the rows again for each
  // order, not from what the caller already holds.
  rows->Open(QStringLiteral("SELECT * FROM tbComm25 WHERE 1 = 0"), doc->cn);

  StampWindow window;  // its list shown
  QFile::remove(pdf);
  QString letter = QStringLiteral("U");
  print::StampMod(letter, QStringLiteral(" AND QUANTITA > 0"), &window, list, rows);
  QList<SheetLines> pages = readSheets(pdf);
  ASSERT_EQ(pages.size(), 3);
  const QStringList sheets{"31 Tubo", "31 Valvola", "32 Pompa"};
  for (int p = 0; p < 3; ++p)
    EXPECT_EQ(
        pages[p].value(2) + QLatin1Char(' ') + pages[p].value(5).section(QLatin1Char(' '), 0, 0),
        sheets[p])
        << p;
  EXPECT_TRUE(otherBoxes().isEmpty()) << lastBox().toStdString();

  // One job order shown: only its sheets; its rows are there again afterwards.
  window.tab = 1;
  // Puts the list on its second order, number 32; with tab 1 the run prints the current order and
  // not the whole list.
  list->MoveFirst();
  list->MoveNext();
  QFile::remove(pdf);
  print::StampMod(letter, QString(), &window, list, rows);
  pages = readSheets(pdf);
  ASSERT_EQ(pages.size(), 1);
  EXPECT_EQ(pages[0].value(2), QStringLiteral("32"));
  ASSERT_FALSE(rows->eof());
  // The caller's recordset was empty before the runs and now stands on the row of the order just
  // printed.
  EXPECT_EQ(rows->field("DESCRIZION").Value().toString(), QStringLiteral("Pompa"));
}

TEST_P(StampModTest, BatchFailuresGoToTheCallerOnly) {
  // NESSUNA_COLONNA is no column of the header, so the run fails while it works on an "E" field,
  // after the job's other fields were accepted.
  addModule(QStringLiteral("F"), {{"T", "", "Titolo", 1, 1},
                                  {"I", "", "DESCRIZION", 5, 1, 30, 10},
                                  {"E", "", "NESSUNA_COLONNA", 2, 1}});
  const qlonglong n = invoice();
  addRows(n, {"Uno"});
  StampWindow batch;
  batch.kindIndex = 0;
  QString letter = QStringLiteral("W");
  EXPECT_TRUE(stamp(letter, n, &batch).isEmpty());
  EXPECT_TRUE(batch.failed);
  EXPECT_TRUE(ui::Dialogs::shown().empty()) << lastBox().toStdString();
  // A job left open after an error would take in the pages of the next print.
  EXPECT_FALSE(pp::currentPrinter().jobOpen());

  // The same error from a document window shows its box with the step, and leaves the window's
  // failure box alone.
  StampWindow window;
  // Set again because a run may change the letter; F from a window with index -1 is no batch run,
  // so here the error is shown.
  letter = QStringLiteral("F");
  EXPECT_TRUE(stamp(letter, n, &window).isEmpty());
  EXPECT_FALSE(window.failed);
  ASSERT_EQ(ui::Dialogs::shown().size(), 2u);  // message 3, then the error
  EXPECT_TRUE(lastBox().contains(QStringLiteral("Sect. StampMod() - 3. Process data(E) ...")))
      << lastBox().toStdString();
}

TEST_P(StampModTest, PrinterErrorShowsMessage217) {
  addNamedModule(QStringLiteral("F"));
  const qlonglong n = invoice();
  addRows(n, {"Uno"});
  // A printer that cannot start its job.
  pp::currentPrinter().setPdfOutput(dir.filePath(QStringLiteral("nessuna/cartella/run.pdf")));
  QString letter = QStringLiteral("F");
  // Calls StampMod directly, since there are no pages to read back, only the boxes to check.
  print::StampMod(letter, QString(), nullptr, doc->header(n), doc->rows(n));
  EXPECT_EQ(otherBoxes(), QStringList{QStringLiteral("Errore stampante")});

  // In a batch run the window hears of it, nobody else.
  StampWindow batch;
  batch.kindIndex = 0;
  // Empties the list so that the check at the end sees nothing but the batch run's boxes.
  ui::Dialogs::clearShown();
  letter = QStringLiteral("W");
  print::StampMod(letter, QString(), &batch, doc->header(n), doc->rows(n));
  EXPECT_TRUE(batch.failed);
  EXPECT_TRUE(ui::Dialogs::shown().empty()) << lastBox().toStdString();
}

TEST_P(StampModTest, PrinterFontIsPutBack) {
  addModule(QStringLiteral("F"),
            {{"T", "", "Titolo", 1, 1}, {"I", "", "DESCRIZION", 5, 1, 30, 10}});
  const qlonglong n = invoice();
  addRows(n, {"Uno"});
  pp::Printer& printer = pp::currentPrinter();
  // Font, size, weight and colour get known values here and are compared after a run that did
  // print a page.
  printer.setFontName(QStringLiteral("Liberation Serif"));
  printer.setFontSize(14);
  printer.setFontBold(false);
  printer.setForeColor(Qt::red);
  QString letter = QStringLiteral("F");
  EXPECT_EQ(stamp(letter, n).size(), 1);
  EXPECT_EQ(printer.FontName(), QStringLiteral("Liberation Serif"));
  EXPECT_EQ(printer.FontSize(), 14);
  EXPECT_FALSE(printer.FontBold());
  EXPECT_EQ(printer.ForeColor(), QColor(Qt::red));
  EXPECT_FALSE(printer.jobOpen());
}

// Parameterised tests run only when instantiated, so without this line none of the tests above
// would run.
ZUMEL_BOTH_BACKENDS(StampModTest);

}  // namespace
