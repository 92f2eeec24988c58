// Documents printed on a module through the field walk, page by page, into the PDF writer and
// read back: the rows area, the recomputed totals and VAT summary, the address, instalment
// and text blocks and the variables, on both backends.

#include "print/doccontent.h"

#include <gtest/gtest.h>
#include <poppler-qt6.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QWidget>
#include <cmath>

#include "core/session/session.h"
#include "docengine/documents.h"
#include "pickers/neighbours.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/fs/fs.h"
#include "platform/print/printer.h"
#include "print/layout.h"
#include "print/module.h"
#include "tests/print/pdf_lines.h"
#include "tests/support/doc_fixture.h"

namespace {

namespace pp = platform::print;
namespace db = platform::db;
using testsupport::insertRow;

// A field of the test module.
struct ContentField {
  // The kinds used here are "E" for a column of the header, "I" for a column of the rows area, "C"
  // for a total, "V" for a variable, "M" for a block of lines, "D" for a text block and "T" for a
  // fixed text.
  QString kind;
  // Names the total, variable or block to print; kinds that take a column or a fixed text leave it
  // empty.
  QString caption;
  // Mostly the name of a database column, but for kind "T" and the variable "Tipo documento" it is
  // the text itself, and for the heading block it is the label of the VAT number.
  QString campo;
  int row = 0;
  int column = 0;
  // Width in characters. Longer values are cut to it, while descriptions in the rows area wrap at
  // it.
  int colonne = 20;
  // For a rows-area column this is the number of lines the area holds on a page, which decides
  // where the page breaks.
  int righe = 0;
  QString formato;
  // With the value 2 a rows-area column prints on a second line under its row, after the whole
  // description.
  int posiz = 0;
};

// The printed words of a page by line (twips / 240 from the top of the printable area),
// joined left to right.
using printtest::PageLines;

// Holds the installation, the database connections and the print path shared by the suites below.
// It has no SetUp of its own: a derived fixture checks its backend first and then calls setUpFor.
class ModuleContentBase : public ::testing::Test {
 protected:
  // The installation has to come first, because the document fixture and the connections opened
  // here are made through it. What this sets in the session, the printer and the dialogs is shared
  // by the whole process.
  void setUpFor(db::Backend backend) {
    inst = std::make_unique<testsupport::TempInstallation>(backend);
    core::registerSchema();
    docengine::registerSchema();
    pickers::registerNeighbourTables();  // agents, contracts, company banks, variants
    // Dialogs are recorded instead of waiting for a user. The list of shown ones is emptied here
    // so that a test counts its own boxes alone.
    platform::ui::Dialogs::startScript();
    platform::ui::Dialogs::clearShown();
    print::registerModule();
    core::session().AnnoSuff = QStringLiteral("25");
    ASSERT_TRUE(dir.isValid());
    pdf = dir.filePath(QStringLiteral("doc.pdf"));
    // One path serves the whole test, so a later print replaces the pages of an earlier one.
    pp::currentPrinter().setPdfOutput(pdf);
    pp::currentPrinter().select(pp::PrinterEntry{QStringLiteral("PDFCreator"),
                                                 QStringLiteral("PDFCreator"), true, false, true});
    pp::currentPrinter().setOrientation(pp::Printer::vbPRORPortrait);
    doc = std::make_unique<testsupport::DocumentFixture>(*inst, 10);
    // Stamp duty on code 15 at 0 %, collection charges on code 22 at 22 %.
    doc->setAccountParams({{"PVALQB", 15},
                           {"PVALPB", 0.0},
                           {"PVALQI", 22},
                           {"PVALPI", 22.0},
                           {"PAALQB", 15},
                           {"PAALPB", 0.0},
                           {"PAALQI", 22},
                           {"PAALPI", 22.0}});
    ximpostaz = inst->open(core::session().PathDitta + QStringLiteral("XIMPOSTAZ.mdf"));
    clienti = inst->open(core::session().PathDitta + QStringLiteral("CLIENTI.mdf"));
    articoli = inst->open(core::session().PathDitta + QStringLiteral("ARTICOLI.mdf"));
    varie = inst->open(core::session().PathAltro + QStringLiteral("VARIE.mdf"));
    anni = inst->open(core::session().PathDitta + QStringLiteral("ANNI.mdf"));
    // Code 22 is also the VAT code that invoice() puts into the header. The exemption test relies
    // on the two being equal and breaks that with code 10.
    insertRow(*clienti, "tbClienti",
              {{"CODICE", 7}, {"NOMINATIVO", "Rossi Impianti"}, {"ALIQCOD", 22}});
  }
  // The order matters: a print job still open is dropped first, then the content, the document
  // fixture and the connections go, and the installation they were opened from goes last.
  void TearDown() override {
    pp::currentPrinter().KillDoc();
    content.reset();
    doc.reset();
    ximpostaz.reset();
    clienti.reset();
    articoli.reset();
    varie.reset();
    anni.reset();
    platform::ui::Dialogs::stopScript();
    // The session outlives the test. A dictionary connection left in it would point into an
    // installation that is about to be removed.
    core::session().CnDizion.reset();
    core::session().DizionAperto = false;
    inst.reset();
  }
  // The installation's dictionary open in Italian with entries of coded lists (list, code,
  // text code, text).
  void dictionaryEntries(const QList<std::tuple<int, int, QString, QString>>& entries) {
    core::Session& s = core::session();
    auto cn = inst->open(s.PathAltro + "DIZIONARI.mdf");
    // Numbers the entries from 1 in the order given, so each inserted row has a NUMERO of its own.
    int order = 0;
    for (const auto& [list, code, codeText, text] : entries)
      cn->Execute(
          "INSERT INTO tbControlli (CATEGORIA, NUMERO, STRINGA1, RIF1, RIF2) VALUES (?, "
          "?, ?, ?, ?)",
          {list, ++order, text, code, codeText});
    // The session keeps the connection open after this function returns; TearDown lets go of it.
    s.CnDizion = cn;
    s.DizionAperto = true;
    s.ColLingua = QStringLiteral("1");
  }

  // Adds a complete invoice header for customer 7 and returns the key under which doc finds the
  // header and its rows. That key is not the printed number: several invoices in one test may
  // share NUMERO 12 and still keep their rows apart.
  qlonglong invoice(const QVariantMap& extra = {}) {
    QVariantMap h{{"NUMERO", 12},
                  {"DATA", "150325"},
                  {"CODICE_CF", 7},
                  {"NOMIN_CF", "Rossi Impianti"},
                  {"INDIRIZ_CF", "Via Roma 1"},
                  {"CAP_CF", "20100"},
                  {"LOCALIT_CF", "Milano"},
                  {"PROVINC_CF", "MI"},
                  {"PARTIVA_CF", "01234567890"},
                  {"ALIQCOD", 22},
                  {"NUMDEC", 2},
                  {"CAMBIO", 1.0}};
    // A value in extra replaces the default of the same name or adds a new column.
    for (auto it = extra.begin(); it != extra.end(); ++it) h[it.key()] = it.value();
    return doc->addHeader(h);
  }

  // The module of a letter with these fields and settings.
  db::RecordsetPtr module(const QString& letter, const QList<ContentField>& specs,
                          const QVariantMap& settings = {}) {
    // Both tables are emptied first, so a second print in the same test does not meet the fields
    // or settings of the one before.
    ximpostaz->Execute(QStringLiteral("DELETE FROM tbModuli"));
    ximpostaz->Execute(QStringLiteral("DELETE FROM tbMConf"));
    // Both VAT number switches are on by default; a test turns one off through settings, which
    // overrides these values.
    QVariantMap conf{{"MODD", 1}, {"CNT1", letter}, {"PIVA", -1}, {"PIVA1", -1}, {"NUMCOPIE", 1}};
    for (auto it = settings.begin(); it != settings.end(); ++it) conf[it.key()] = it.value();
    insertRow(*ximpostaz, "tbMConf", conf);
    // CNT0 gets the position of the field in the list, starting at 1. The position matters: a
    // total listed before the rows area does not print on a last page that still has rows to
    // print.
    int n = 0;
    for (const ContentField& f : specs)
      insertRow(*ximpostaz, "tbModuli",
                {{"MODD", 1},
                 {"CNT1", letter},
                 {"CNT0", ++n},
                 {"CNT2", -1},
                 {"CNT3", f.kind},
                 {"STRINGA1", f.caption},
                 {"CAMPO", f.campo},
                 {"FORMATO", f.formato},
                 {"INIZIO_RIG", f.row},
                 {"INIZIO_COL", f.column},
                 {"COLONNE", f.colonne},
                 {"RIGHE", f.righe},
                 {"POSIZ", f.posiz},
                 {"COMPRESSO", 0}});
    // The fields are read back through the program's own statement, so its SQL and parameters are
    // tested along with the walk.
    const print::BoundStatement st = print::fieldsStatement(letter, 1);
    auto rs = db::Recordset::create();
    rs->Open(st.sql, ximpostaz, db::adOpenKeyset, db::adLockReadOnly, st.params);
    return rs;
  }

  // Prints the document on the module page by page and reads the pages back.
  QList<PageLines> printDocument(const QString& letter, qlonglong number,
                                 const QList<ContentField>& specs, const QVariantMap& settings = {},
                                 const QString& language = QString()) {
    // Takes header and rows from the document fixture. Tests with records of their own call
    // printWith directly.
    return printWith(letter, doc->header(number), doc->rows(number), specs, settings, language);
  }
  // Runs a whole print: it stores the module, loads the settings and values, computes the totals,
  // walks the fields once per page and reads the finished PDF back. The result is empty when
  // nothing was printed.
  QList<PageLines> printWith(const QString& letter, const db::RecordsetPtr& header,
                             const db::RecordsetPtr& rows, const QList<ContentField>& specs,
                             const QVariantMap& settings = {}, const QString& language = QString(),
                             print::PrintCaller* caller = nullptr) {
    QFile::remove(pdf);  // a document that prints nothing leaves no page
    const db::RecordsetPtr fields = module(letter, specs, settings);
    const print::BoundStatement ms = print::moduleStatement(letter, 1);
    auto conf = db::Recordset::create();
    conf->Open(ms.sql, ximpostaz, db::adOpenKeyset, db::adLockReadOnly, ms.params);
    // Kept in the fixture and not in a local, so that tests can look at the totals and the counted
    // lookups after the print. The next print replaces it.
    content = std::make_unique<print::DocumentContent>();
    content->letter = letter;
    content->header = header;
    content->rows = rows;
    content->caller = caller;
    content->settings = print::readContentSettings(conf);
    QString step;
    // The values come before the totals, and both come before the page is set up, since the page
    // takes its tax code from the loaded values.
    print::loadDocumentValues(*content, step);
    print::computeDocumentTotals(*content, step);
    // The print dialog's choice of language.
    if (!language.isEmpty()) content->values.printLanguage = language;
    print::ModulePage page;
    page.letter = letter;
    page.header = content->header;
    page.decimals = 2;
    page.taxCode = content->values.taxCode;
    // The page only borrows the content; the fixture owns it and keeps it alive through the walk.
    page.content = content.get();
    page.page = 1;
    // Called once for the copy, whereas startPage is called for each page. Rows continue from page
    // to page, so the loop must not start the copy again.
    print::startCopy(*content);
    // Stops after 20 pages, so a walk that never gets to the end of its rows fails the test
    // instead of hanging it.
    for (int guard = 0; guard < 20; ++guard) {
      print::startPage(*content);
      const bool walked = print::ModuleFieldWalk(page, fields);
      // Both sides are booleans, so the walk has to succeed unless the test has set walkFails, and
      // then it has to fail.
      EXPECT_NE(walked, walkFails);
      // Leaving before NewPage matters: a new page after the last rows would add a page to the
      // job, and the tests count pages.
      if (!walked || !print::rowsRemain(*content)) break;
      pp::currentPrinter().NewPage();
      ++page.page;
    }
    // Ends the print job; the file is read back only after that.
    pp::currentPrinter().EndDoc();
    return printtest::pdfPageLines(pdf);
  }
  // The left edge (points from the printable area's) of a printed word on the first page.
  double leftOf(const QString& word) {
    // Looks for a box whose whole text equals the word, so a text with blanks is not found.
    // Subtracting the origin gives a distance that compares with columns of 6 points. The answer
    // is -1 when the file does not load or the word is missing.
    std::unique_ptr<Poppler::Document> d = Poppler::Document::load(pdf);
    if (!d) return -1;
    for (const std::unique_ptr<Poppler::TextBox>& box : d->page(0)->textList())
      if (box->text() == word) return box->boundingBox().left() - printtest::kPrintableOriginPt;
    return -1;
  }

  std::unique_ptr<testsupport::TempInstallation> inst;
  QTemporaryDir dir;
  QString pdf;
  std::unique_ptr<testsupport::DocumentFixture> doc;
  // TearDown resets these before the installation. They stay open during the print, so a test can
  // change a record between two prints.
  db::ConnectionPtr ximpostaz, clienti, articoli, varie, anni;
  std::unique_ptr<print::DocumentContent> content;
  bool walkFails = false;  // the walk is expected to end in its error box
};

// Builds a text row, one without an article (NUMERO 0). In document rows ALIQCOD holds the VAT
// code and CODICE_IVA the rate in percent. PREZZ_VEND is the amount of the whole row, not the
// price of one piece. Values in extra replace the defaults.
QVariantMap vatRow(int code, double amount, double rate, const QVariantMap& extra = {}) {
  QVariantMap r{{"NUMERO", 0},          {"DESCRIZION", "Riga"}, {"QUANTITA", 1.0},
                {"PREZZ_VEND", amount}, {"ALIQCOD", code},      {"CODICE_IVA", rate}};
  for (auto it = extra.begin(); it != extra.end(); ++it) r[it.key()] = it.value();
  return r;
}

// ---------------------------------------------------------------- Totals

struct TotalsCase {
  const char* name;
  QString letter;
  QVariantMap header;
  std::vector<QVariantMap> rows;
  // In the order in which the codes first appear in the rows; a slot opened by expenses comes
  // after them.
  QList<std::pair<int, double>> slots;  // code and taxable amount per slot
  QString caption;                      // a total field printed with "#,##0.00"
  // An empty text means that the line of the total must not appear on the page at all.
  QString printed;
};

class TotalsTest : public ModuleContentBase,
                   public ::testing::WithParamInterface<std::tuple<db::Backend, TotalsCase>> {
 protected:
  void SetUp() override {
    // Has to come before setUpFor, so that a backend that is not available skips the test before
    // an installation is made on it.
    ZUMEL_SKIP_WITHOUT_BACKEND(std::get<0>(GetParam()));
    setUpFor(std::get<0>(GetParam()));
  }
};

// Worked example for expenses of 5 on code 22. With rows of 100 at 22 % and 50 at 10 % they join
// the first slot: VAT is 105 x 22 % = 23,10 plus 5,00, and the total 155 + 28,10 = 183,10. With
// one row of 100 at 10 % they open a slot of their own: 105 + 10 + 1,10 = 116,10. The withholding
// is 20 % of 100 % of 1000, printed as a negative amount, and the discount fields print the
// percentage, not the amount taken off.
const TotalsCase kTotalsCases[] = {
    {"CodesShareTheirSlot",
     "F",
     {},
     {vatRow(22, 100, 22), vatRow(10, 50, 10), vatRow(22, 30, 22)},
     {{22, 130}, {10, 50}},
     "XImponibile Totale",
     "180,00"},
    {"SecondDiscountSparesTheStampSlot",
     "F",
     {{"SCONTO1", 10.0}},
     {vatRow(22, 100, 22), vatRow(10, 50, 10), vatRow(15, 2, 0)},
     {{22, 90}, {10, 45}, {15, 2}},
     "Y2\u00B0Sconto",
     "10,00"},
    {"InvoiceDiscountAboveThreshold",
     "F",
     {{"SCONTO", 10.0}, {"FATTMAGG", 100.0}, {"TOTXXX1", 150.0}},
     {vatRow(22, 100, 22), vatRow(10, 50, 10)},
     {{22, 90}, {10, 45}},
     "YSconto Fatt.magg.",
     "10,00"},
    {"InvoiceDiscountNotAtThreshold",
     "F",
     {{"SCONTO", 10.0}, {"FATTMAGG", 200.0}, {"TOTXXX1", 150.0}},
     {vatRow(22, 100, 22), vatRow(10, 50, 10)},
     {{22, 100}, {10, 50}},
     "YSconto Fatt.magg.",
     ""},
    {"ExpensesJoinTheChargesSlot",
     "F",
     {{"INCASSO", 5.0}},
     {vatRow(22, 100, 22), vatRow(10, 50, 10)},
     {{22, 105}, {10, 50}},
     "XTotale",
     "183,10"},
    {"ExpensesGetASlotOfTheirOwn",
     "F",
     {{"INCASSO", 5.0}, {"ALIQCOD", 10}},
     {vatRow(10, 100, 10)},
     {{10, 100}, {22, 5}},
     "XTotale",
     "116,10"},
    {"WithholdingOnAProfessionalInvoice",
     "G",
     {{"RITACC", 20.0}, {"RITIMP", 100.0}},
     {vatRow(22, 1000, 22)},
     {{22, 1000}},
     "Ritenuta Acconto",
     "-200,00"},
    {"CreditNoteIgnoresTheDiscounts",
     "N",
     {{"SCONTO1", 10.0}, {"SCONTO", 5.0}, {"FATTMAGG", 1.0}, {"TOTXXX1", 1000.0}},
     {vatRow(22, 100, 22)},
     {{22, 100}},
     "XImponibile Totale",
     "100,00"},
    {"ExcludedAndZeroRowsCountNothing",
     "F",
     {},
     {vatRow(22, 100, 22), vatRow(22, 40, 22, {{"ESCL", -1}}), vatRow(10, 0, 10)},
     {{22, 100}},
     "XIvaValore Totale",
     "22,00"},
};

// Checks each case twice: the slots in memory show how the amounts were shared out, and the
// printed line shows that the field picks the right total and format.
TEST_P(TotalsTest, RecomputesTheSlotsAndPrintsTheTotal) {
  const TotalsCase& c = std::get<1>(GetParam());
  const qlonglong n = invoice(c.header);
  doc->addRows(n, c.rows);
  // The rows area stands before the total, because totals print once the rows are finished. Its
  // ten lines are enough for the rows of these cases, so one page is expected.
  const QList<PageLines> pages = printDocument(
      c.letter, n,
      {{"I", "", "DESCRIZION", 20, 5, 20, 10}, {"C", c.caption, "", 40, 10, 12, 0, "#,##0.00"}});
  QList<std::pair<int, double>> slots;
  for (const print::VatSlot& s : content->totals.slots) slots.append({s.code, s.taxable});
  EXPECT_EQ(slots, c.slots);
  ASSERT_EQ(pages.size(), 1);
  // value() gives an empty string for a line that is not on the page, which is what the case below
  // the discount threshold expects.
  EXPECT_EQ(pages[0].value(40), c.printed);
}

// GoogleTest puts this name into the name of the test, so the cases need unique names made of
// letters and digits.
std::string totalsCaseName(const ::testing::TestParamInfo<TotalsTest::ParamType>& info) {
  return std::get<1>(info.param).name;
}
// Each backend gets a suite of its own over the same cases, so a filter on the suite name can run
// one backend alone.
INSTANTIATE_TEST_SUITE_P(Sqlite, TotalsTest,
                         ::testing::Combine(::testing::Values(db::Backend::SQLite),
                                            ::testing::ValuesIn(kTotalsCases)),
                         totalsCaseName);
INSTANTIATE_TEST_SUITE_P(Pg, TotalsTest,
                         ::testing::Combine(::testing::Values(db::Backend::PostgreSQL),
                                            ::testing::ValuesIn(kTotalsCases)),
                         totalsCaseName);

// ---------------------------------------------------------------- Documents

class ContentTest : public ModuleContentBase, public ::testing::WithParamInterface<db::Backend> {
 protected:
  void SetUp() override {
    ZUMEL_SKIP_WITHOUT_BACKEND(GetParam());
    setUpFor(GetParam());
  }
};

TEST_P(ContentTest, TwelveVatCodesPrintTwelveSummaryLinesAndTheirTotals) {
  const qlonglong n = invoice();
  std::vector<QVariantMap> rows;
  double taxable = 0, vat = 0;
  for (int code = 1; code <= 12; ++code) {
    const double amount = code * 10.5, rate = code;
    rows.push_back(vatRow(code, amount, rate));
    taxable += amount;
    // VAT is rounded to the cent for each code before it is added up. Code 1 has 10,50 at 1 %,
    // that is 0,105, and counts as 0,11. Rounding just the sum could give another total.
    vat += std::round(amount * rate) / 100;
  }
  doc->addRows(n, rows);
  const QList<PageLines> pages =
      printDocument("F", n,
                    {{"I", "", "DESCRIZION", 5, 5, 20, 20},
                     {"C", "XImponibile", "", 30, 10, 12, 0, "#,##0.00"},
                     {"C", "XImponibile Totale", "", 50, 10, 12, 0, "#,##0.00"},
                     {"C", "XIvaValore Totale", "", 51, 10, 12, 0, "#,##0.00"}});
  ASSERT_EQ(content->totals.slots.size(), 12);
  EXPECT_NEAR(content->totals.totalTaxable, taxable, 0.001);
  EXPECT_NEAR(content->totals.totalVat, vat, 0.001);
  ASSERT_EQ(pages.size(), 1);
  for (int line = 0; line < 12; ++line)
    EXPECT_EQ(pages[0].value(30 + line),
              QString::number((line + 1) * 10.5, 'f', 2).replace('.', ','))
        << line;
  // The codes 1 to 12 add up to 78, and 78 x 10,5 = 819.
  EXPECT_EQ(pages[0].value(50), QStringLiteral("819,00"));
}

// The type of a VAT code is read once per run, also when the code has no type: many rows of
// two codes ask the VAT table twice, not once a row.
TEST_P(ContentTest, EachVatCodesTypeIsReadOnce) {
  insertRow(*varie, "tbAlqIva", {{"CODICE_IVA", 22}, {"TIPO", "Ordinaria"}});
  const qlonglong n = invoice();
  std::vector<QVariantMap> rows;
  // Odd rows take code 22, which is in the VAT table, and even rows code 77, which is not. That
  // makes 15 rows of each, so a missing answer that was not remembered would push the count of
  // lookups well above 2.
  for (int i = 0; i < 30; ++i) rows.push_back(vatRow(i % 2 ? 22 : 77, 10.0, i % 2 ? 22.0 : 4.0));
  doc->addRows(n, rows);
  printDocument("F", n, {{"C", "XImponibile", "", 30, 10, 12, 0, "#,##0.00"}});
  ASSERT_EQ(content->totals.slots.size(), 2);
  EXPECT_EQ(
      content->lookups.asked(QStringLiteral("SELECT TIPO FROM tbAlqIva WHERE CODICE_IVA = ?")), 2);
}

TEST_P(ContentTest, RowsContinueOnTheNextPageAndTotalsPrintOnTheLast) {
  const qlonglong n = invoice();
  std::vector<QVariantMap> rows;
  for (int i = 1; i <= 25; ++i)
    rows.push_back(vatRow(22, 10, 22, {{"DESCRIZION", QStringLiteral("Riga%1").arg(i)}}));
  doc->addRows(n, rows);
  const QList<PageLines> pages =
      printDocument("F", n,
                    {{"E", "", "NUMERO", 2, 60, 6},
                     {"C", "XTotale", "", 3, 10, 12, 0, "#,##0.00"},
                     {"I", "", "POSIZIONE", 10, 1, 5, 20},
                     {"I", "", "DESCRIZION", 10, 10, 20, 20},
                     {"C", "XImponibile Totale", "", 50, 10, 12, 0, "#,##0.00"}});
  ASSERT_EQ(pages.size(), 2);
  EXPECT_EQ(pages[0].value(2), "12");
  EXPECT_EQ(pages[1].value(2), "12");
  EXPECT_EQ(pages[0].value(10), "1 Riga1");
  EXPECT_EQ(pages[0].value(29), "20 Riga20");
  EXPECT_FALSE(pages[0].contains(30));
  EXPECT_EQ(pages[1].value(10), "21 Riga21");
  EXPECT_EQ(pages[1].value(14), "25 Riga25");
  EXPECT_FALSE(pages[1].contains(15));
  // The totals: not on the first page, and on the last only after the rows area.
  EXPECT_FALSE(pages[0].contains(50));
  EXPECT_FALSE(pages[1].contains(3));
  // 25 rows of 10,00, those of the first page included.
  EXPECT_EQ(pages[1].value(50), "250,00");
}

// ---------------------------------------------------------------- Rows

// A rows-area column at line 10 of a module whose rows area holds ten lines.
ContentField rowsColumn(const QString& campo, int column, const QString& formato = QString(),
                        int colonne = 20) {
  return ContentField{"I", "", campo, 10, column, colonne, 10, formato};
}

// One document row, the columns of the module and the text expected on the page. The header
// switches how prices are printed and the settings switch module options.
struct RowCase {
  const char* name;
  QString letter;
  QVariantMap header;
  QVariantMap row;
  QList<ContentField> columns;
  QStringList lines;  // the printed lines from the row's line on
  QVariantMap settings = {};
};

// The description has 20 characters from column 10, so it ends just where the unit of measure
// starts at column 30. The wrapping cases depend on that width.
const QList<ContentField> kAllColumns{rowsColumn("CODICE", 1),
                                      rowsColumn("DESCRIZION", 10),
                                      rowsColumn("UNITA_MIS1", 30),
                                      rowsColumn("QUANTITA", 35, "#,##0.00"),
                                      rowsColumn("PREZZ_ACQU", 45, "#,##0.00"),
                                      rowsColumn("PREZZ_VEND", 55, "#,##0.00"),
                                      rowsColumn("CODICE_IVA", 65, "##")};
// The stored price of 50,00 and the amount disagree: 120,00 for 3 pieces is 40,00 each. The
// printed price therefore shows its source, 40,00 worked out from the amount or 50,00 taken from
// the row in list price mode.
const QVariantMap kPricedRow{{"NUMERO", 0},         {"CODICE", "A1"},     {"DESCRIZION", "Vite"},
                             {"UNITA_MIS1", "pz"},  {"QUANTITA", 3.0},    {"PREZZ_ACQU", 50.0},
                             {"PREZZ_VEND", 120.0}, {"CODICE_IVA", 22.0}, {"ALIQCOD", 22}};

// Works on its own copy of base, so the shared constant row stays as it is for the next case.
QVariantMap withValues(QVariantMap base, const QVariantMap& values) {
  for (auto it = values.begin(); it != values.end(); ++it) base[it.key()] = it.value();
  return base;
}

// Wrapping at 20 characters: "Caldaia a condensazione" has 23, so the line breaks after "Caldaia
// a"; the next two lines have exactly 20 each. The 25 letters of "Termoidraulicaindustriale" have
// no blank to break at and split into 20 and 5. Notes are cut instead: the third one keeps 14
// characters. NUMERO decides between a text row and an article row, and just the latter prints
// notes and variants. A second-line column without a value leaves no trace.
const RowCase kRowCases[] = {
    {"PricedRowPrintsEveryColumn",
     "F",
     {},
     kPricedRow,
     kAllColumns,
     {"A1 Vite PZ 3,00 40,00 120,00 22"}},
    {"ExcludedRowPrintsWhatIdentifiesIt",
     "F",
     {},
     withValues(kPricedRow, {{"ESCL", -1}}),
     kAllColumns,
     {"A1 Vite PZ 3,00"}},
    {"ListPriceModePrintsTheRowsPrice",
     "F",
     {{"RICARSCON", -1}},
     kPricedRow,
     {rowsColumn("PREZZ_ACQU", 45, "#,##0.00")},
     {"50,00"}},
    {"ZeroQuantityPrintsNoUnit",
     "F",
     {},
     withValues(kPricedRow, {{"QUANTITA", 0.0}}),
     {rowsColumn("UNITA_MIS1", 30), rowsColumn("CODICE_IVA", 65, "##")},
     {"22"}},
    {"ZeroAmountPrintsNoVatCode",
     "F",
     {},
     withValues(kPricedRow, {{"PREZZ_VEND", 0.0}}),
     {rowsColumn("UNITA_MIS1", 30), rowsColumn("CODICE_IVA", 65, "##")},
     {"PZ"}},
    {"ZeroAmountKeepsTheVatCodeOfARequestForOffer",
     "E",
     {},
     withValues(kPricedRow, {{"PREZZ_VEND", 0.0}}),
     {rowsColumn("UNITA_MIS1", 30), rowsColumn("CODICE_IVA", 65, "##")},
     {"PZ 22"}},
    {"TextRowPrintsNeitherNotesNorVariants",
     "F",
     {},
     withValues(kPricedRow, {{"VX1", "2"}, {"CODICE", "ART5"}}),
     {rowsColumn("DESCRIZION", 10), rowsColumn("NOTEART", 40, "", 30)},
     {"Vite"}},
    {"ArticleNotesPrintUnderTheRow",
     "F",
     {},
     withValues(kPricedRow, {{"NUMERO", 5}}),
     {rowsColumn("DESCRIZION", 10), rowsColumn("NOTEART", 40, "", 14)},
     {"Vite", "Prima nota", "Seconda nota", QStringLiteral("Terza nota d\u00E9b")}},
    {"VariantLinesFollowAnArticleRow",
     "F",
     {},
     withValues(kPricedRow, {{"NUMERO", 5}, {"VX1", "2"}, {"VX2", "3"}}),
     {rowsColumn("DESCRIZION", 10)},
     {"Vite", "S M", "2 3"}},
    {"SecondLineColumnsShareOneLine",
     "F",
     {},
     withValues(kPricedRow, {{"CODICE1", "X-9"}, {"DATACONS", "010425"}}),
     {rowsColumn("DESCRIZION", 10), ContentField{"I", "", "CODICE1", 10, 10, 20, 10, "", 2},
      ContentField{"I", "", "DATACONS", 10, 30, 20, 10, "", 2},
      ContentField{"I", "", "NOMENCL", 10, 50, 20, 10, "", 2}},
     {"Vite", "X-9 010425"}},
    {"LongDescriptionGoesOnOverTheNextLines",
     "F",
     {},
     withValues(kPricedRow,
                {{"DESCRIZION", "Caldaia a condensazione murale con kit scarico fumi"}}),
     kAllColumns,
     {"A1 Caldaia a PZ 3,00 40,00 120,00 22", "condensazione murale", "con kit scarico fumi"}},
    {"WordLongerThanTheColumnIsCutAtItsEdge",
     "F",
     {},
     withValues(kPricedRow, {{"DESCRIZION", "Termoidraulicaindustriale"}}),
     {rowsColumn("DESCRIZION", 10), rowsColumn("QUANTITA", 35, "#,##0.00")},
     {"Termoidraulicaindust 3,00", "riale"}},
    {"SecondLineFollowsTheWholeDescription",
     "F",
     {},
     withValues(kPricedRow, {{"DESCRIZION", "Caldaia a condensazione murale"}, {"CODICE1", "X-9"}}),
     {rowsColumn("DESCRIZION", 10), ContentField{"I", "", "CODICE1", 10, 10, 20, 10, "", 2}},
     {"Caldaia a", "condensazione murale", "X-9"}},
    {"ListModePrintsBothDiscounts",
     "F",
     {{"RICARSCON", -1}},
     withValues(kPricedRow, {{"SCONTO1", 10.0}, {"SCON_RICAR", 5.0}}),
     {rowsColumn("SCON_RICAR", 40, "#0.00")},
     {"10,00+ 5,00"},
     {{"SCONTO1", -1}}},
};

class RowsAreaTest : public ModuleContentBase,
                     public ::testing::WithParamInterface<std::tuple<db::Backend, RowCase>> {
 protected:
  void SetUp() override {
    ZUMEL_SKIP_WITHOUT_BACKEND(std::get<0>(GetParam()));
    setUpFor(std::get<0>(GetParam()));
    // Article 5 with its note file (a ruler line gives way to the line after it) and its own
    // variants.
    insertRow(*articoli, "tbArticoli", {{"NUMERO", 5}, {"CODICE", "ART5"}, {"VARVAR", "0"}});
    // The order of the variants ties them to the row's quantities: VX1 belongs to "S" and VX2 to
    // "M". Quantities 2 and 3 print as "S M" over "2 3".
    insertRow(*articoli, "tbVarianti", {{"NUMERO", 5}, {"CODICE", 1}, {"ORD", 1}, {"VAR", "S"}});
    insertRow(*articoli, "tbVarianti", {{"NUMERO", 5}, {"CODICE", 2}, {"ORD", 2}, {"VAR", "M"}});
    // The path comes from the function the program itself offers for note files, so the test does
    // not repeat the folder or the file name.
    const QString notes = platform::fs::nativePath(print::articleNotePath("ART5"));
    QDir().mkpath(QFileInfo(notes).path());
    // The file is a local object, so it is written out and closed when SetUp ends, before any
    // print reads it.
    QFile f(notes);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The byte e9 is "é" in a single-byte Western code page, not UTF-8, and the note must still
    // print with the right letter. The literal is split after it because the "b" that follows is a
    // hex digit and would be taken into the escape.
    f.write(
        "Prima nota\r\n01--------10--------20\r\nSeconda nota\r\nTerza nota d\xe9"
        "bole\r\n");
  }
};

TEST_P(RowsAreaTest, PrintsTheRowsColumns) {
  const RowCase& c = std::get<1>(GetParam());
  const qlonglong n = invoice(c.header);
  doc->addRow(n, c.row);
  const QList<PageLines> pages = printDocument(c.letter, n, c.columns, c.settings);
  ASSERT_EQ(pages.size(), 1);
  QStringList lines;
  // The map runs by line number, so the texts come from top to bottom. Lines above 10, where the
  // rows area starts, are left out.
  for (auto it = pages[0].begin(); it != pages[0].end(); ++it)
    if (it.key() >= 10) lines << it.value();
  EXPECT_EQ(lines, c.lines);
}

// The error box of a failed rows column names the line and the column being printed.
TEST_P(ContentTest, AFailedRowsColumnNamesItsLineAndColumnInTheErrorBox) {
  const qlonglong n = invoice();
  doc->addRow(n, kPricedRow);
  doc->addRow(n, withValues(kPricedRow, {{"CODICE", "A2"}}));
  // Set before the print, because printWith checks the result of the walk against it. The column
  // NON_ESISTE is not in the rows and makes the walk fail.
  walkFails = true;
  printDocument("F", n, {rowsColumn("CODICE", 1), rowsColumn("NON_ESISTE", 10)});
  const auto& shown = platform::ui::Dialogs::shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].text.contains(
      QStringLiteral("Sect. StampMod() - 3. Process data(I) ...(1/NON_ESISTE)")))
      << shown[0].text.toStdString();
}

std::string rowCaseName(const ::testing::TestParamInfo<RowsAreaTest::ParamType>& info) {
  return std::get<1>(info.param).name;
}
INSTANTIATE_TEST_SUITE_P(Sqlite, RowsAreaTest,
                         ::testing::Combine(::testing::Values(db::Backend::SQLite),
                                            ::testing::ValuesIn(kRowCases)),
                         rowCaseName);
INSTANTIATE_TEST_SUITE_P(Pg, RowsAreaTest,
                         ::testing::Combine(::testing::Values(db::Backend::PostgreSQL),
                                            ::testing::ValuesIn(kRowCases)),
                         rowCaseName);

TEST_P(ContentTest, QuantityInLettersIsRightAlignedInElevenCharacters) {
  // Maps the digits 0 to 9 to the letters A to J, so 12,5 reads "BC,F"; the comma is kept as it
  // is.
  for (int digit = 0; digit <= 9; ++digit)
    insertRow(*ximpostaz, "tbMQtaLett", {{"QTA", digit}, {"LETT", QString(QChar('A' + digit))}});
  const qlonglong n = invoice();
  doc->addRow(n, vatRow(22, 10, 22, {{"QUANTITA", 12.5}}));
  const QList<PageLines> pages = printDocument("F", n, {rowsColumn("QTALETT", 10, "T")});
  ASSERT_EQ(pages.size(), 1);
  EXPECT_EQ(pages[0].value(10), "BC,F");
  // "BC,F" has 4 characters, so right alignment in 11 puts 7 blanks before it. It starts at column
  // 10 + 7 = 17, and at 6 points a column that is 102 points from the edge.
  EXPECT_NEAR(leftOf("BC,F"), (10 + 7) * 6.0, 0.5);
  // Every digit is spelt, however large the quantity or however many its decimals.
  const std::pair<double, const char*> more[] = {
      {1234567, "BCDEFGH"}, {0.125, "A,BCF"}, {9876.54321, "JIHG,FEDCB"}};
  // These reach seven whole digits and five decimals. 0,125 also keeps the zero before the comma,
  // as "A".
  for (const auto& [quantity, letters] : more) {
    SCOPED_TRACE(letters);
    const qlonglong other = invoice();
    doc->addRow(other, vatRow(22, 10, 22, {{"QUANTITA", quantity}}));
    const QList<PageLines> spelt = printDocument("F", other, {rowsColumn("QTALETT", 10, "T")});
    ASSERT_EQ(spelt.size(), 1);
    EXPECT_EQ(spelt[0].value(10), letters);
  }
}

// ---------------------------------------------------------------- Blocks and variables

TEST_P(ContentTest, AddressBlockPrintsTheSecondNameAfterTheFirst) {
  // The names, the address and the VAT number come from the invoice header, while the second name
  // is read from the customer record.
  const qlonglong n = invoice();
  const QList<ContentField> block{{"M", "Anagrafica", "", 5, 10, 40, 4}};
  QList<PageLines> pages = printDocument("F", n, block);
  ASSERT_EQ(pages.size(), 1);
  EXPECT_EQ(pages[0].values(),
            QStringList({"Rossi Impianti", "Via Roma 1", "20100 Milano MI", "01234567890"}));
  EXPECT_EQ(pages[0].firstKey(), 5);
  // Without a second name the block fills its four lines, 5 to 8.
  EXPECT_EQ(pages[0].lastKey(), 8);
  clienti->Execute("UPDATE tbClienti SET NOMINATIVOO = 'Divisione Nord' WHERE CODICE = 7");
  pages = printDocument("F", n, block);
  ASSERT_EQ(pages.size(), 1);
  EXPECT_EQ(pages[0].values(), QStringList({"Rossi Impianti", "Divisione Nord", "Via Roma 1",
                                            "20100 Milano MI", "01234567890"}));
  EXPECT_EQ(pages[0].lastKey(), 9);
}

TEST_P(ContentTest, VatNumberSwitchHidesTheCounterpartysOnly) {
  // The second party has a name and a VAT number but no address, so its VAT number moves up to the
  // second line of its block.
  const qlonglong n = invoice({{"NOMIN_CF2", "Caricatore Srl"}, {"PARTIVA_CF2", "09998887776"}});
  const QList<PageLines> pages = printDocument(
      "F", n,
      {{"M", "Anagrafica", "", 5, 10, 40, 4}, {"M", "Caricatore o Propr.", "", 20, 10, 40, 4}},
      {{"PIVA", 0}});
  // PIVA is turned off and PIVA1 stays at its default, on. The first block loses its last line and
  // the second one keeps it.
  ASSERT_EQ(pages.size(), 1);
  EXPECT_EQ(pages[0].values(), QStringList({"Rossi Impianti", "Via Roma 1", "20100 Milano MI",
                                            "Caricatore Srl", "09998887776"}));
  EXPECT_EQ(pages[0].value(21), "09998887776");
}

TEST_P(ContentTest, InstalmentLinesOfTheDocumentOnly) {
  // The four entries share document number 12. The third has another date and the fourth a suffix
  // "B", so neither belongs to this invoice. Number, date and suffix together identify the
  // document.
  for (const auto& [data, bis, due, amount] :
       QList<std::tuple<QString, QString, QString, double>>{{"150325", "", "30042025", 500},
                                                            {"150325", "", "31052025", 700},
                                                            {"150324", "", "30042024", 900},
                                                            {"150325", "B", "30062025", 800}})
    insertRow(*anni, "tbSosp",
              {{"CNT", "V"},
               {"NUMERO", 12},
               {"DATA", data},
               {"NUMEROBIS", bis},
               {"DATA_SCAD", due},
               {"TOTVALUTA", amount}});
  const qlonglong n = invoice();
  const QList<PageLines> pages = printDocument(
      "F", n, {{"M", "Scadenze (Valuta)", "", 30, 10, 40, 4}, {"T", "", "Fine", 32, 60}});
  ASSERT_EQ(pages.size(), 1);
  EXPECT_EQ(pages[0].value(30), "500,00 30/04/25");
  EXPECT_EQ(pages[0].value(31), "700,00 31/05/25");
  // Lines 3 and 4 take no room: the next field's line holds its own text only.
  EXPECT_EQ(pages[0].value(32), "Fine");
  EXPECT_FALSE(pages[0].contains(33));
}

TEST_P(ContentTest, ExemptionDeclarationNeedsTheCounterpartysOwnVatCode) {
  clienti->Execute("UPDATE tbClienti SET DICHESEN = 'Dich. 12/2025' WHERE CODICE = 7");
  const QList<ContentField> variable{{"V", "Dich.Esenzione IVA", "", 5, 10, 40}};
  // The header and the customer both have code 22, so the declaration prints. value(0) gives an
  // empty page when there is none, so a missing print fails the check without stopping the test.
  EXPECT_EQ(printDocument("F", invoice(), variable).value(0).value(5), "Dich. 12/2025");
  // With code 10 in the header the only field has nothing to print, and a document without any
  // print has no pages.
  EXPECT_TRUE(printDocument("F", invoice({{"ALIQCOD", 10}}), variable).isEmpty());
}

// The number in the caption picks the text: "1 Testo" prints TESTO1 and "2 Testo" prints TESTO2.
TEST_P(ContentTest, TextBlocksWrapAndEmptyTextsPrintNothing) {
  QStringList words;
  for (int i = 0; i < 40; ++i) words << QStringLiteral("parola%1").arg(i);
  const QString text = words.join(' ') + QStringLiteral("\nL'ultima riga");
  const QList<PageLines> pages = printDocument(
      "F", invoice(), {{"D", "1 Testo", "", 40, 1, 80}, {"D", "2 Testo", "", 60, 1, 80}},
      {{"TESTO1", text}, {"TESTO2", ""}});
  ASSERT_EQ(pages.size(), 1);
  QStringList lines;
  for (auto it = pages[0].begin(); it != pages[0].end(); ++it) {
    EXPECT_LT(it.key(), 60);
    EXPECT_LE(it.value().size(), 73) << it.value().toStdString();
    lines << it.value();
  }
  ASSERT_GE(lines.size(), 5);
  // Nine words of 7 letters with their blanks make 71 characters; a tenth would make 79 and pass
  // the limit of 73. A first line under 66 would mean that it broke too early.
  EXPECT_GE(lines[0].size(), 66);
  // The line break in the text starts a new printed line, and the apostrophe comes out as a grave
  // accent.
  EXPECT_EQ(lines.last(), QStringLiteral("L`ultima riga"));
  // Joining the wrapped lines gives back the 40 words in order, so none was lost, split or printed
  // twice.
  EXPECT_EQ(lines.mid(0, lines.size() - 1).join(' ').split(' '), words);
}

TEST_P(ContentTest, SupplierDeliveryNoteReadsTheSupplier) {
  // Supplier 3 and customer 3 both exist with different data. CLFR_CAUS "F" in the header has to
  // send the lookups to the supplier tables, and any customer value on the page would show a wrong
  // choice.
  insertRow(*clienti, "tbFornitori",
            {{"CODICE", 3}, {"NOMINATIVO", "Forniture Srl"}, {"PART_IVA", "05554443332"}});
  insertRow(*clienti, "tbClienti", {{"CODICE", 3}, {"NOMINATIVO", "Cliente"}, {"PART_IVA", "1"}});
  // Two addresses of the same supplier with different flags: the delivery note has to take the one
  // with SENDFATMAILD, while the invoice in the variables test uses SENDFATMAIL.
  insertRow(*clienti, "tbEMailF", {{"CODICE", 3}, {"EMAIL", "b@forniture.it"}, {"SENDFATMAIL", 1}});
  insertRow(*clienti, "tbEMailF",
            {{"CODICE", 3}, {"EMAIL", "c@forniture.it"}, {"SENDFATMAILD", 1}});
  insertRow(*clienti, "tbEMailC", {{"CODICE", 3}, {"EMAIL", "a@cliente.it"}, {"SENDFATMAILD", 1}});
  insertRow(*clienti, "tbSediC", {{"CODICE", 3}, {"NOMINATIVOO", "Sede cliente"}});
  insertRow(*clienti, "tbSediF", {{"CODICE", 3}, {"NOMINATIVOO", "Magazzino Est"}});
  auto site = db::Recordset::create();
  // The database gives the site its key, so the test reads it back and passes it on in CODICE_CF1.
  site->Open("SELECT SQZ FROM tbSediF", clienti);
  const qlonglong n = invoice({{"CODICE_CF", 3},
                               {"CLFR_CAUS", "F"},
                               {"SEDEALTRA", -1},
                               {"CODICE_CF1", site->field("SQZ").Value()},
                               {"NOMIN_CF1", "Deposito"}});
  doc->addRow(n, vatRow(22, 10, 22));
  const QList<PageLines> pages = printDocument("D", n,
                                               {{"V", "E-Mail", "", 5, 10, 40},
                                                {"V", "Partita Iva", "", 6, 10, 40},
                                                {"M", "Destinazione", "", 10, 10, 40, 2}});
  ASSERT_EQ(pages.size(), 1);
  EXPECT_EQ(pages[0].value(5), "c@forniture.it");
  // The header still has the default VAT number from invoice(), so this value can come from the
  // supplier's record alone.
  EXPECT_EQ(pages[0].value(6), "05554443332");
  EXPECT_EQ(pages[0].value(10), "Deposito");
  // The destination block takes its first line from the header and its second from the supplier's
  // site.
  EXPECT_EQ(pages[0].value(11), "Magazzino Est");
}

TEST_P(ContentTest, PrintLanguageTranslatesTheDescriptions) {
  // The document names its language as "Inglese", while article translations are stored under
  // "EN". This dictionary entry leads from one to the other.
  dictionaryEntries({{91, 1, "EN", "Inglese"}});
  insertRow(*articoli, "tbArticoli", {{"NUMERO", 5}, {"CODICE", "ART5"}});
  insertRow(*articoli, "tbLingArt", {{"NUMERO", 5}, {"LINGUA", "EN"}, {"DESCRIZIONE", "Screw"}});
  const QList<ContentField> columns{rowsColumn("DESCRIZION", 10)};
  // A quote in the counterparty's language.
  qlonglong n = invoice({{"LINGUART", "Inglese"}});
  // NUMERO 5 ties the row to the article, whose translation replaces the description typed in the
  // row.
  doc->addRow(n, vatRow(22, 10, 22, {{"NUMERO", 5}, {"DESCRIZION", "Vite"}}));
  EXPECT_EQ(printDocument("P", n, columns).value(0).value(10), "Screw");
  // A letter "T" document in the language chosen for the print; a text row finds its article
  // by code.
  n = invoice();
  doc->addRow(n, vatRow(22, 10, 22, {{"CODICE", "ART5"}, {"DESCRIZION", "Vite"}}));
  // Without a chosen language the description of the row prints unchanged.
  EXPECT_EQ(printDocument("T", n, columns).value(0).value(10), "Vite");
  EXPECT_EQ(printDocument("T", n, columns, {}, "EN").value(0).value(10), "Screw");
}

// The variables of a document with all its data: caption, CAMPO, COLONNE, printed text.
struct VariableCase {
  const char* caption;
  // A header column for "Rif.Vs. Ordine" and the printed text itself for "Tipo documento"; empty
  // for the others.
  const char* campo;
  int colonne;
  // Empty where the variable must print nothing, be it for lack of data or because the caption is
  // unknown.
  const char* printed;
};
// The widths cut two values: "Bianchi Mario" in 5 characters is "Bianc", and "Ord. 55" in 4 is
// "Ord.". The two IBAN captions read different places: "BancaInc-Iban" the company bank named in
// the header, "Banca-Iban" the customer's own record.
const VariableCase kVariableCases[] = {
    {"Agente", "", 5, "Bianc"},
    {"Cod. ISO", "", 20, "IT"},
    {"Nazione", "", 20, "Italia"},
    {"Rif.Vs. Ordine", "RIFVSOFF", 4, "Ord."},
    {"Annotazioni Anagr.", "", 30, "Cliente storico"},
    {"Tipo documento", "Fattura", 20, "Fattura"},
    {"Telefono Cliente", "", 20, "02 1234"},
    {"Fax", "", 20, "02 5678"},
    {"E-Mail", "", 40, "amministrazione@rossi.it"},
    {"C.F.", "", 20, "RSSMRA80A01H501U"},
    {"C.F. 2", "", 20, ""},
    {"Banca Incasso", "", 30, "Banca Popolare"},
    {"BancaInc-Abi", "", 20, "05428"},
    {"BancaInc-Iban", "", 40, "IT60X0542811101000000123456"},
    {"Banca-Iban", "", 40, "IT02L1234512345123456789012"},
    {"Ore Min.Fatt.", "", 20, "3"},
    {"Ufficio Destin.Fatt.", "", 20, "ABC1234"},
    {"Partita Iva", "", 20, "01234567890"},
    {"Ragione Sociale", "", 20, ""},
    {"Tipo Chiamata", "", 20, ""},
    {"Sconosciuta", "", 20, ""},
};

TEST_P(ContentTest, VariablesPrintTheirValues) {
  insertRow(*clienti, "tbAgenti", {{"CODICE_AG", 4}, {"NOMINATIVO", "Bianchi Mario"}});
  insertRow(*ximpostaz, "tbBanche",
            {{"RIFBANCA", "2"},
             {"NOMINATIVO", "Banca Popolare"},
             {"ABI", "05428"},
             {"DESCCONTR", "IT60X0542811101000000123456"}});
  clienti->Execute(
      "UPDATE tbClienti SET ISO = 'IT', NAZIONE = 'Italia', TELEFONO = '02 1234', FAX = '02 "
      "5678', VAR4 = 'IT02L1234512345123456789012', UFFDESTFAT = 'ABC1234', OREMINFATT = 3, "
      "COD_FISC = 'RSSMRA80A01H501U', ANNOTAZ1 = 'Cliente storico', PART_IVA = '01234567890' "
      "WHERE CODICE = 7");
  insertRow(*clienti, "tbEMailC",
            {{"CODICE", 7}, {"EMAIL", "amministrazione@rossi.it"}, {"SENDFATMAIL", 1}});
  // These codes link the header to the agent and the company bank inserted above.
  const qlonglong n = invoice({{"CODICE_AG", 4}, {"BANCAINC", "2"}, {"RIFVSOFF", "Ord. 55"}});
  QList<ContentField> fields;
  int line = 0;
  for (const VariableCase& v : kVariableCases)
    fields << ContentField{"V", v.caption, v.campo, ++line, 10, v.colonne};
  const QList<PageLines> pages = printDocument("F", n, fields);
  ASSERT_EQ(pages.size(), 1);
  line = 0;
  for (const VariableCase& v : kVariableCases)
    EXPECT_EQ(pages[0].value(++line), QString::fromUtf8(v.printed)) << v.caption;
}

// A window that prints activity reports: its batch mode, its movements grid and the current
// record of its contracts control.
class ActivityWindow : public QWidget, public print::PrintCaller {
 public:
  // Plain public members, so a test can change the state of the window between two prints.
  bool batch = false;
  bool secondColumn = false;
  QVariantMap contract;
  bool batchRun() const override { return batch; }
  bool movementsShowSecondColumn() const override { return secondColumn; }
  // A column missing from the map gives an invalid QVariant, as if the window had no value for it.
  QVariant contractColumn(const QString& column) const override { return contract.value(column); }
};

// Four prints of the same report data differ in the state of the window alone. The customer's name
// comes from the window when it is not in batch mode and does not show the second column;
// otherwise it comes from contract 40.
TEST_P(ContentTest, ActivityReportTakesTheCustomerFromContractOrWindow) {
  auto contratti = inst->open(core::session().PathDitta + QStringLiteral("CONTRATTI.mdf"));
  insertRow(*contratti, "tbContratti",
            {{"NUMERO_DOC", 40}, {"NOMIN_CF", "Cliente del contratto"}, {"TELEFONO", "011 777"}});
  insertRow(*contratti, "tbTipo", {{"DESCRIZIONE", " Guasto "}});
  insertRow(*contratti, "tbCause", {{"DESCRIZIONE", "Usura"}});
  auto header = db::Recordset::create();
  // The header is a recordset built in memory, with no table behind it. Its fields have to be
  // added before Open, and they must include the columns the loading and the totals ask for, even
  // those left without a value.
  for (const char* name : {"NUMERO_DOC1", "CODICETC", "CODICECC", "CODICE_CF", "CODICE_AG",
                           "ALIQCOD", "CODICE_CF1", "SEDEALTRA"})
    header->appendField(QLatin1String(name), db::FieldType::Integer);
  for (const char* name : {"NOMIN_CF", "NOMIN_CF1", "BANCAINC", "LINGUART", "CLFR_CAUS"})
    header->appendField(QLatin1String(name), db::FieldType::Text, 60);
  // The amounts the totals read.
  for (const char* name : {"NUMDEC", "BOLLI", "INCASSO", "VARIE", "SPEDIZ", "IMBALLO", "SCONTO1",
                           "SCONTO", "FATTMAGG", "TOTXXX1", "CAMBIO", "FORZALIQ"})
    header->appendField(QLatin1String(name), db::FieldType::Double);
  header->Open();
  header->AddNew();
  for (const auto& [name, value] : QList<std::pair<const char*, QVariant>>{
           {"NUMERO_DOC1", 40}, {"CODICETC", 1}, {"CODICECC", 1}, {"CODICE_CF", 7}})
    header->field(name).setValue(value);
  header->Update();
  // Opened without any record: the report has no rows, and its variables print all the same.
  auto rows = db::Recordset::create();
  rows->appendField(QStringLiteral("NUMERO"), db::FieldType::Integer);
  rows->Open();
  const QList<ContentField> fields{{"V", "Anagrafica Cliente", "", 5, 10, 40},
                                   {"V", "Telefono Cliente", "", 6, 10, 40},
                                   {"V", "Tipo Chiamata", "", 7, 10, 40},
                                   {"V", "Causa", "", 8, 10, 40}};
  ActivityWindow window;
  window.contract = {{"NOMIN_CF", "Cliente scelto"}};
  // The window supplies the name alone; the telephone still comes from the contract. The call type
  // is stored as " Guasto " and prints without its blanks.
  EXPECT_EQ(printWith("O", header, rows, fields, {}, {}, &window).value(0).values(),
            QStringList({"Cliente scelto", "011 777", "Guasto", "Usura"}));
  window.secondColumn = true;
  // With the second column on show the window's choice no longer counts, although its contract
  // still holds a name.
  EXPECT_EQ(printWith("O", header, rows, fields, {}, {}, &window).value(0).value(5),
            "Cliente del contratto");
  window.secondColumn = false;
  window.batch = true;
  // The second column is off again here, so batch mode by itself is enough to turn to the
  // contract.
  EXPECT_EQ(printWith("O", header, rows, fields, {}, {}, &window).value(0).value(5),
            "Cliente del contratto");
}

TEST_P(ContentTest, ScheduleTransportAndNoteBlocks) {
  insertRow(*varie, "tbAlqIva", {{"CODICE_IVA", 22}, {"TIPO", "Ordinaria"}, {"NOTE", "Iva 22%"}});
  const qlonglong n = invoice({{"SCADTOT1", 1500.0},
                               {"SCADDAT1", "300425"},
                               {"SCADTOT2", 0.0},
                               {"SCADTOT3", 250.5},
                               {"SCADDAT3", "310525"},
                               {"DATA3", "150325"},
                               {"ORA3", "10:30"},
                               {"NOTE", "Consegna al piano"}});
  const QList<ContentField> fields{{"M", "Scadenze", "", 5, 10, 40, 3, "#,##0.00"},
                                   {"M", "Inizio Trasporto", "", 20, 10, 40, 1},
                                   {"D", "Note (Memo)", "NOTE", 30, 10, 40},
                                   {"D", "Iva Annotazioni", "", 40, 10, 40}};
  QList<PageLines> pages = printDocument("F", n, fields);
  ASSERT_EQ(pages.size(), 1);
  EXPECT_EQ(pages[0].value(5), "1.500,00 30/04/25");
  EXPECT_EQ(pages[0].value(6), "250,50 31/05/25");
  EXPECT_FALSE(pages[0].contains(7));
  // The transport date prints as stored, without the slashes the instalment dates get.
  EXPECT_EQ(pages[0].value(20), "150325 10:30");
  EXPECT_EQ(pages[0].value(30), "Consegna al piano");
  EXPECT_EQ(pages[0].value(40), "Iva 22%");
  // An invoice that does not print its instalments.
  pages =
      printDocument("F", invoice({{"SCADTOT1", 1500.0}, {"NOSTAMPASCAD", -1}}), {fields.first()});
  // NOSTAMPASCAD suppresses the block although there is an amount. As it is the only field of this
  // module, no page is left.
  EXPECT_TRUE(pages.isEmpty());
}

// A row whose description runs over three lines pushes the next rows down; one that does not
// fit in what is left of the page starts the next page, its number and lines whole.
TEST_P(ContentTest, WrappedRowsPushTheNextRowsAndThePageBreak) {
  // The area holds four lines, 10 to 13. Two short rows leave two lines free, and the third row
  // needs three at 15 characters: "Caldaia a", "condensazione" and "murale con kit". It moves to
  // the next page as a whole.
  const qlonglong n = invoice();
  doc->addRows(
      n, {vatRow(22, 10, 22, {{"DESCRIZION", "Uno"}}), vatRow(22, 10, 22, {{"DESCRIZION", "Due"}}),
          vatRow(22, 10, 22, {{"DESCRIZION", "Caldaia a condensazione murale con kit"}}),
          vatRow(22, 10, 22, {{"DESCRIZION", "Quattro"}})});
  const QList<PageLines> pages =
      printDocument("F", n,
                    {{"I", "", "POSIZIONE", 10, 1, 5, 4},
                     {"I", "", "DESCRIZION", 10, 10, 15, 4},
                     {"I", "", "PREZZ_VEND", 10, 30, 12, 4, "#,##0.00"},
                     {"C", "XImponibile Totale", "", 30, 30, 12, 0, "#,##0.00"}});
  ASSERT_EQ(pages.size(), 2);
  EXPECT_EQ(pages[0].value(10), "1 Uno 10,00");
  EXPECT_EQ(pages[0].value(11), "2 Due 10,00");
  // The two free lines stay empty; no part of the third row is printed ahead of the break.
  EXPECT_FALSE(pages[0].contains(12));
  EXPECT_EQ(pages[1].value(10), "3 Caldaia a 10,00");
  EXPECT_EQ(pages[1].value(11), "condensazione");
  EXPECT_EQ(pages[1].value(12), "murale con kit");
  // The fourth row takes the last of the four lines, right under the wrapped one.
  EXPECT_EQ(pages[1].value(13), "4 Quattro 10,00");
  EXPECT_EQ(pages[1].value(30), "40,00");
}

// Each charge of the document that enters its taxable amount prints on its own line of the
// totals, and the taxable amount holds them.
TEST_P(ContentTest, EachChargePrintsOnItsOwnLine) {
  // The charges come to 15,50, which takes the taxable amount from 100 to 115,50. The stamp duty
  // of 2 goes on code 15 at 0 %, so VAT is 22 % of 113,50 = 24,97 and the total 115,50 + 24,97 =
  // 140,47.
  const qlonglong n = invoice(
      {{"INCASSO", 1.5}, {"VARIE", 3.0}, {"SPEDIZ", 5.0}, {"IMBALLO", 4.0}, {"BOLLI", 2.0}});
  doc->addRow(n, vatRow(22, 100, 22));
  const std::pair<const char*, const char*> kLines[] = {
      {"XSpese Incasso", "1,50"}, {"XSpese Varie", "3,00"}, {"XSpese Trasporto", "5,00"},
      {"XSpese Imballo", "4,00"}, {"XBolli", "2,00"},       {"XImponibile Totale", "115,50"},
      {"XTotale", "140,47"}};
  QList<ContentField> fields{rowsColumn("DESCRIZION", 10)};
  // Raised before use, so the lines start at 31. The rows-area column is first in the list, as the
  // totals need the rows finished.
  int line = 30;
  for (const auto& [caption, printed] : kLines)
    fields << ContentField{"C", caption, "", ++line, 10, 12, 0, "#,##0.00"};
  const QList<PageLines> pages = printDocument("F", n, fields);
  ASSERT_EQ(pages.size(), 1);
  line = 30;
  for (const auto& [caption, printed] : kLines)
    EXPECT_EQ(pages[0].value(++line), QString::fromUtf8(printed)) << caption;
  // A document without charges prints none of their lines.
  const qlonglong plain = invoice({{"NUMERO", 13}});
  doc->addRow(plain, vatRow(22, 100, 22));
  const QList<PageLines> without = printDocument("F", plain, fields);
  ASSERT_EQ(without.size(), 1);
  for (int l = 31; l <= 35; ++l) EXPECT_FALSE(without[0].contains(l)) << l;
}

// The heading of the firm that issues the document: its name, address, town line and VAT
// number after the label the field holds, on every kind of document; a part the company's
// record lacks takes no line.
TEST_P(ContentTest, HeadingBlockPrintsTheIssuingCompany) {
  // Removes a company record that may already be there, so the one inserted next is the only one
  // to read.
  anni->Execute("DELETE FROM tbConf");
  insertRow(*anni, "tbConf",
            {{"NOMINATIVO", "Azienda Demo S.r.l."},
             {"INDIRIZZO", "Via Po 1"},
             {"CAP", "10100"},
             {"LOCALITA", "Torino"},
             {"PROVINCIA", "TO"},
             {"PART_IVA", "09876543210"}});
  const QList<ContentField> fields{{"M", "Intestazione", "P.IVA", 1, 0, 44, 4},
                                   {"M", "Anagrafica", "", 6, 45, 44, 4}};
  for (const char* letter : {"F", "N", "D", "H", "P", "X", "Y"}) {
    const QList<PageLines> pages = printDocument(QString::fromLatin1(letter), invoice(), fields);
    ASSERT_EQ(pages.size(), 1) << letter;
    EXPECT_EQ(pages[0].value(1), "Azienda Demo S.r.l.") << letter;
    EXPECT_EQ(pages[0].value(2), "Via Po 1") << letter;
    EXPECT_EQ(pages[0].value(3), "10100 Torino TO") << letter;
    EXPECT_EQ(pages[0].value(4), "P.IVA 09876543210") << letter;
    EXPECT_EQ(pages[0].value(6), "Rossi Impianti") << letter;
  }
  anni->Execute("UPDATE tbConf SET INDIRIZZO = NULL");
  const QList<PageLines> pages = printDocument("F", invoice(), fields);
  ASSERT_EQ(pages.size(), 1);
  EXPECT_EQ(pages[0].value(2), "10100 Torino TO");
  EXPECT_EQ(pages[0].value(3), "P.IVA 09876543210");
  EXPECT_FALSE(pages[0].contains(4));
}

TEST_P(ContentTest, DeliveryNoteRowsNameTheSupplierDocuments) {
  // A setting of the shared session that TearDown does not put back, so the test does it itself.
  core::session().VarSet = 2;
  auto bolle = inst->open(core::session().PathDitta + QStringLiteral("BOLLE.mdf"));
  // The table belongs to one year, and its suffix "25" is the one setUpFor gave the session. It
  // has to exist before the insert.
  platform::db::schema::ensureTable(*bolle, docengine::receivingNoteTable("25"));
  insertRow(*bolle, docengine::receivingNoteTable("25"),
            {{"FATTFORN", "DDT-7"}, {"DATA", "100325"}, {"NOMIN_CF", "Forniture Srl"}});
  const qlonglong n = invoice();
  // The value is a leading "D" followed by the supplier's document number: "DDDT-7" looks up and
  // prints "DDT-7". The second row names "DDT-8", which has no receiving note.
  doc->addRow(n, vatRow(22, 10, 22, {{"VAR", "DDDT-7"}}));
  doc->addRow(n, vatRow(22, 10, 22, {{"VAR", "DDDT-8"}}));
  const QList<ContentField> columns{rowsColumn("VAR", 10), rowsColumn("VAR DATA", 20),
                                    rowsColumn("VAR NOMIN", 30)};
  const QList<PageLines> pages = printDocument("D", n, columns);
  // Put back before the assertions, because a failed ASSERT leaves the test at once and would
  // carry the setting into the next one.
  core::session().VarSet = 0;
  ASSERT_EQ(pages.size(), 1);
  EXPECT_EQ(pages[0].value(10), "DDT-7 100325 Forniture Srl");
  // The row without a matching note prints none of the three columns, not even the number it
  // holds.
  EXPECT_FALSE(pages[0].contains(11));
}

// The parameterised tests above need this to run: without an instantiation GoogleTest has no
// values to run them with.
ZUMEL_BOTH_BACKENDS(ContentTest);

}  // namespace
