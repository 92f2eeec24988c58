// The fields of a label: texts cut to their length, numbers, prices of the price lists with
// and without VAT, the counter, the address block of a document and barcodes that zbarimg
// decodes from the printed page, on both backends; the label rows of a new company.

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#include "docengine/documents.h"
#include "platform/ui/dialogs.h"
#include "print/labelrun.h"
#include "tests/print/label_fixture.h"
#include "tests/support/waits.h"

namespace {

using labeltest::LabelTest;
using labeltest::TestField;
using labeltest::textsOf;
using labeltest::wordsOf;
using testsupport::insertRow;

// Prints small test layouts into a PDF and checks the words, places and barcode pictures read back
// from it. A test first puts its records and a layout into the database, then sets the label
// window's boxes, and only then calls print, which runs the window's layout and returns the page's
// words in reading order. The base fixture supplies the window, the PDF path and paper 1; the
// set-up here adds article A1, whose prices and VAT rate the expected amounts depend on. Positions
// are compared in twips, 1440 to the inch and 20 to the point.
class LabelFieldTest : public LabelTest {
 protected:
  void SetUp() override {
    LabelTest::SetUp();
    // A skip inside the base SetUp only returns from that function. Without this check addArticle
    // would use a connection that was never opened.
    if (IsSkipped()) return;
    // The expected prices come from these values: 100 less 10 % and then 5 % is 85.5, and 22 % VAT
    // makes it 104.31; 200 less 50 % is 100; 50 marked up by 40 % is 70, and by 10 % is 55. A
    // change here changes the expectations of FieldValues and of the order row test.
    addArticle(1, "A1",
               {{"PREZZ_VEN1", 50.0},
                {"RICARICO1", 40.0},
                {"PREZZ_VEN12", 100.0},
                {"SCONTO12", 10.0},
                {"SCONTO102", 5.0},
                {"SCONTO112", 0.0},
                {"PREZZ_VEN32", 200.0},
                {"SCONTO32", 50.0},
                {"RICARICO22", 10.0},
                {"PREZZ_VEN13", 1234.5},
                {"PERC_IV1", 22.0}});
  }
};

// Runs one print per case against a single customer and a single article, so a print gives one
// label and its text can be compared whole.
TEST_P(LabelFieldTest, FieldValues) {
  struct FieldCase {
    const char* name;
    int kind;
    TestField field;
    QStringList printed;
  };
  const QVariantMap number{{"TIPOCAMPO", "N"}};
  // Takes the map by value, so the shared number map stays as it is; a key in more replaces the
  // same key in m.
  auto with = [](QVariantMap m, const QVariantMap& more) {
    for (auto it = more.begin(); it != more.end(); ++it) m[it.key()] = it.value();
    return m;
  };
  const FieldCase cases[] = {
      {"text_cut_to_its_length", 0, {"NOMINATIVO", {{"LUNGHEZZA", 10}}}, {"ABCDEFGHIJ"}},
      {"number_without_format", 3, {"PREZZ_VEN13", number}, {"1234,5"}},
      {"sale_price_list_2", 3, {"> P.VENDITA <", with(number, {{"LISTINO", 2}})}, {"85,5"}},
      {"sale_price_list_2_with_vat",
       3,
       {"> SALE PRICE <", with(number, {{"LISTINO", 2}, {"IVATO", 1}})},
       {"104,31"}},
      {"sale_price_list_7", 3, {"> P.VENDITA <", with(number, {{"LISTINO", 7}})}, {"100"}},
      {"markup_price_list_0", 3, {"> P.VEN.RIC. <", with(number, {{"LISTINO", 0}})}, {"70"}},
      // Lists 6 to 10 mark up through RICARICO20 to RICARICO24.
      {"markup_price_list_7", 3, {"> P.VEN.RIC. <", with(number, {{"LISTINO", 7}})}, {"55"}},
      {"formatted_number", 3, {"PREZZ_VEN13", with(number, {{"FORMATO", "0.00"}})}, {"1234,50"}},
      {"fixed_text", 0, {"Spett.le Ditta", {{"CAMPOTESTO", 1}, {"LUNGHEZZA", 8}}}, {"Spett.le"}},
  };
  addCustomer(1, "ABCDEFGHIJKLMN");
  int code = 10;
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Codes run from 11 upward. The layouts of earlier cases stay in the table, so the code passed
    // to print must be the one just added.
    addLayout(++code, c.kind, {c.field});
    window->Text2->setText(c.kind == 3 ? QStringLiteral("Articoli") : QStringLiteral("Clienti"));
    // Removes the previous case's output: if a run printed nothing, the old words would otherwise
    // be read back as its result.
    QFile::remove(pdf);
    QStringList texts = textsOf(print(code));
    EXPECT_EQ(texts.join(u' '), c.printed.join(u' '));
  }
}

TEST_P(LabelFieldTest, CounterRightAlignsBothNumbers) {
  // Twelve customers fill the three by four labels of paper 1 exactly, so all the marks lie on one
  // page.
  for (int i = 1; i <= 12; ++i) addCustomer(i, QStringLiteral("N%1").arg(i));
  const QVariantMap mono{{"FONTNAME", "Courier New"}, {"FONTSIZE", 10}};
  QVariantMap counter = mono;
  counter["LUNGHEZZA"] = 4;
  QVariantMap bar = mono;
  bar["CAMPOTESTO"] = 1;
  bar["RIG"] = 0.5;
  // The bar is a fixed text at the label's left edge, half an inch down. It gives a measured
  // origin for the counter, whose own leading blanks leave no word to measure from.
  addLayout(2, 0, {{"> N-REC+++ <", counter}, {"|", bar}});
  window->Text2->setText(QStringLiteral("Clienti"));
  const QList<labeltest::Word> words = print(2);
  // The third label: "   3/  12", one character cell 120 twips wide.
  const QList<labeltest::Word> third = wordsOf(words, "3/");
  const QList<labeltest::Word> total = wordsOf(words, "12");
  const QList<labeltest::Word> marks = wordsOf(words, "|");
  ASSERT_EQ(third.size(), 1);
  ASSERT_EQ(marks.size(), 12);
  // Words are sorted by line and then from left to right, so index 2 is the third label of the top
  // row.
  const double left = marks[2].x;
  // With a length of 4 the 3 stands in the fourth cell, after three blanks: 3 x 120 = 360 twips.
  EXPECT_NEAR(third[0].x - left, 360, 40);
  bool found = false;
  for (const labeltest::Word& w : total)
    if (std::abs(w.y - third[0].y) < 5 && w.x > third[0].x && w.x - third[0].x < 1000) {
      found = true;
      // Four cells for the number, one for the slash and two blanks come before the 12: 7 x 120 =
      // 840 twips.
      EXPECT_NEAR(w.x - left, 840, 40);
    }
  EXPECT_TRUE(found);
}

TEST_P(LabelFieldTest, AddressBlockOfTheCounterpartyForABlankDestination) {
  testsupport::DocumentFixture notes(*inst, 12);
  const qlonglong doc = notes.addHeader({{"NUMERO", 31},
                                         {"DATA", "150325"},
                                         {"NOMIN_CF", "Bianchi"},
                                         {"INDIRIZ_CF", "Via Roma 1"},
                                         {"CAP_CF", "20100"},
                                         {"LOCALIT_CF", "Milano"},
                                         {"PROVINC_CF", "MI"},
                                         {"NOMIN_CF1", ""},
                                         {"NUMCOLLI", "4"}});
  notes.addRow(doc, {{"SQZ", 1}, {"NUMERO", 1}, {"CODICE", "A1"}, {"QUANTITA", 1}});
  // The block starts at 720 twips and its third line at 1200, above the package count at 1728, so
  // the fields do not run into each other.
  addLayout(3, 4,
            {{"> ANAGRAFICA 2<", {{"ANAGRTOT", 1}, {"RIG", 0.5}}},
             {"> NUMERO <", {{"COL", 1.5}}},
             {"> DATA DOC. <", {{"COL", 0.5}}},
             {"> N\u00B0 COLLI O Q.TA' <", {{"COL", 1.0}, {"RIG", 1.2}}}},
            {{"PATHFILE", "BOLLE.MDF"}, {"TBFILE", notes.rowsTable}});
  // This document is looked up by its NUMERO, 31, whereas the order test enters the key returned
  // by addHeader.
  window->MaskEdBox3->setText(QStringLiteral("31"));
  const QList<labeltest::Word> words = print(3);
  ASSERT_EQ(wordsOf(words, "Bianchi").size(), 1);
  ASSERT_EQ(wordsOf(words, "Via").size(), 1);
  ASSERT_EQ(wordsOf(words, "20100").size(), 1);
  const double top = wordsOf(words, "Bianchi")[0].y;
  // The block's lines follow each other at 240 twips, a sixth of an inch, so the postcode line is
  // 480 below the name.
  EXPECT_NEAR(wordsOf(words, "Via")[0].y - top, 240, 3);
  EXPECT_NEAR(wordsOf(words, "20100")[0].y - top, 480, 3);
  EXPECT_EQ(wordsOf(words, "Milano").size(), 1);
  EXPECT_EQ(wordsOf(words, "31").size(), 1);
  EXPECT_EQ(wordsOf(words, "15-03-25").size(), 1);
  // The 4 is the header's NUMCOLLI; the row's quantity is 1, so a fallback to the quantity would
  // fail here.
  EXPECT_EQ(wordsOf(words, "4").size(), 1);
}

TEST_P(LabelFieldTest, DocumentRowPricePerUnitWithVatAndVariantCode) {
  testsupport::DocumentFixture orders(*inst, 6);
  const qlonglong order = orders.addHeader({{"NUMERO", "9"}, {"NOMIN_CF", "Rossi"}});
  orders.addRow(order, {{"SQZ", 1},
                        {"NUMERO", 1},
                        {"CODICE", "A1"},
                        {"QUANTITA", 2},
                        {"QUANTITA1", 1},
                        {"PREZZ_VEND", 200.0},
                        {"VAR", "ROSSO"}});
  auto varie = inst->open(core::session().PathAltro + QStringLiteral("VARIE.mdf"));
  insertRow(*varie, "tbVarianti", {{"XXX", "BLU"}});
  // ROSSO, the variant of the order row, is inserted second, which fits the suffix 2 in the
  // expected A12.
  insertRow(*varie, "tbVarianti", {{"XXX", "ROSSO"}});
  addLayout(6, 4,
            {{"PREZZ_VEND", {{"TIPOCAMPO", "N"}, {"IVATO", 1}}},
             {"CODICE", {{"VARIANTE", 1}, {"RIG", 0.5}}},
             {"> NUMERO <", {{"RIG", 1.0}}}},
            {{"PATHFILE", "MOVIMENT.MDF"}, {"TBFILE", "tbMovvOC"}});
  window->MaskEdBox3->setText(QString::number(order));
  // 200 for two pieces: 100 a piece, with 22 % VAT; the variant's code follows the code.
  EXPECT_EQ(textsOf(print(6)), (QStringList{"122", "A12", "9"}));
}

// The texts zbarimg decodes from the pages of a PDF drawn at 300 dots per inch.
QStringList decodedBarcodes(const QString& pdf, const QString& folder) {
  QStringList out;
  std::unique_ptr<Poppler::Document> d = Poppler::Document::load(pdf);
  // An unreadable PDF gives an empty list, which fails the caller's comparison.
  if (!d) return out;
  for (int p = 0; p < d->numPages(); ++p) {
    const QString png = QDir(folder).filePath(QStringLiteral("page%1.png").arg(p));
    d->page(p)->renderToImage(300, 300).save(png);
    QProcess zbar;
    // With --raw the output holds the bare value without the code type in front, so it can be
    // compared with the field directly.
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), png});
    EXPECT_TRUE(zbar.waitForFinished(testsupport::kChildWaitMs)) << png.toStdString();
    for (const QString& l : QString::fromUtf8(zbar.readAllStandardOutput()).split(u'\n'))
      if (!l.trimmed().isEmpty()) out << l.trimmed();
  }
  return out;
}

TEST_P(LabelFieldTest, BarcodeDecodesToTheFieldValueWithItsTextUnder) {
  if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
    GTEST_SKIP() << "zbarimg is not installed (scripts/bootstrap installs zbar-tools)";
  addArticle(2, "ART-0042");
  addLayout(4, 3, {{"CODICE", {{"BARCODE", 1}, {"COL", 0.2}, {"RIG", 0.2}}}});
  window->Text2->setText(QStringLiteral("Articoli"));
  // Article A1 from the set-up is in the table too; the query keeps the run to the one label whose
  // barcode is checked.
  window->Text1->setText(QStringLiteral("SELECT * FROM tbArticoli WHERE CODICE = 'ART-0042'"));
  const QList<labeltest::Word> words = print(4);
  EXPECT_EQ(decodedBarcodes(pdf, dir.path()), QStringList{"ART-0042"});
  // The readable text under the bars: 0.6 inches below the code's top.
  ASSERT_EQ(wordsOf(words, "ART-0042").size(), 1);
  const labeltest::Word text = wordsOf(words, "ART-0042")[0];
  // Field top 288 plus bar height 864 is 1152 twips; 60 twips are allowed for the word box
  // starting a little higher.
  EXPECT_GT(text.y, 0.2 * 1440 + 0.6 * 1440 - 60);
  // Inside its rectangle: the bars drawn within 2 by 0.6 inches at the field's place.
  std::unique_ptr<Poppler::Document> d = Poppler::Document::load(pdf);
  ASSERT_TRUE(d);
  // At 72 dots per inch a pixel is one point, so twips divided by 20 give pixels.
  const QImage page = d->page(0)->renderToImage(72, 72).convertToFormat(QImage::Format_Grayscale8);
  int inkOutside = 0, inkInside = 0;
  // The words are placed from the printable area's corner, the picture's pixels from the page's.
  const int origin = int(printtest::kPrintableOriginPt);
  // The bars' rectangle is derived from the text: same left edge, top 864 twips higher, 144 by 43
  // pixels, with 2 pixels of slack on every side.
  const QRect bars(origin + int(text.x / 20) - 2, origin + int((text.y - 0.6 * 1440) / 20) - 2,
                   2 * 72 + 4, int(0.6 * 72) + 4);
  // Stops just above the readable text, whose own ink would otherwise count as outside the bars.
  for (int y = 0; y < origin + int(text.y / 20) - 1; ++y)
    for (int x = 0; x < page.width(); ++x)
      if (page.pixelColor(x, y).lightness() < 128) (bars.contains(x, y) ? inkInside : inkOutside)++;
  // A blank picture would also have no ink outside, so enough dark pixels inside are required as
  // well.
  EXPECT_GT(inkInside, 200);
  EXPECT_EQ(inkOutside, 0);
}

TEST_P(LabelFieldTest, MissingLogoAsksToGoOn) {
  addCustomer(1, "Rossi");
  addLayout(5, 0,
            {{"\\LOGHI\\NESSUNO.BMP", {{"CAMPOTESTO", 1}, {"CAMPOLOGO", 1}}}, {"NOMINATIVO", {}}});
  window->Text2->setText(QStringLiteral("Clienti"));
  // Drops messages from earlier steps, so that the search below finds only what this print showed.
  platform::ui::Dialogs::clearShown();
  // The name still prints after the question, so the run went on without the picture.
  EXPECT_EQ(textsOf(print(5)), QStringList{"Rossi"});
  bool asked = false;
  for (const auto& b : platform::ui::Dialogs::shown())
    asked = asked || b.text.startsWith("File non trovato\r\n [C:\\LOGHI\\NESSUNO.BMP]");
  EXPECT_TRUE(asked);
}

TEST_P(LabelFieldTest, NewCompanyGetsPapersBarcodeAndLayoutsOnce) {
  // The fixture has already added a paper and a barcode row; they must go or the exact counts
  // below would not be those of the installation.
  ximpostaz->Execute("DELETE FROM tbEtCarta");
  ximpostaz->Execute("DELETE FROM tbEtBC");
  ASSERT_EQ(print::installLabels(*ximpostaz, "25"), QString());
  // The second call must succeed and add nothing: duplicates would raise the ten papers or the
  // single barcode row.
  ASSERT_EQ(print::installLabels(*ximpostaz, "25"), QString());
  EXPECT_EQ(count(*ximpostaz, "SELECT COUNT(*) FROM tbEtCarta WHERE TIPOCONF BETWEEN 1 AND 10"),
            10);
  EXPECT_EQ(count(*ximpostaz, "SELECT COUNT(*) FROM tbEtBC"), 1);
  for (int kind = 0; kind <= 4; ++kind)
    EXPECT_GE(count(*ximpostaz,
                    QStringLiteral("SELECT COUNT(*) FROM tbEtEtic WHERE TIPODB = %1").arg(kind)),
              1)
        << kind;
  // The suffix 25 passed to installLabels ends up in the job-order table's name.
  EXPECT_EQ(count(*ximpostaz, "SELECT COUNT(*) FROM tbEtEtic WHERE TBFILE = 'tbComm25'"), 1);
  // Looks for field rows whose layout does not exist.
  EXPECT_EQ(count(*ximpostaz,
                  "SELECT COUNT(*) FROM tbEtEticc WHERE TIPOCONF NOT IN (SELECT TIPOCONF FROM "
                  "tbEtEtic)"),
            0);
  const long fields = count(*ximpostaz, "SELECT COUNT(*) FROM tbEtEticc");
  EXPECT_GT(fields, 20);
  // The address layout of the new company prints a customer.
  addCustomer(1, "Verdi");
  window->Text2->setText(QStringLiteral("Clienti"));
  // The installed layout may print other words around the name, so only its presence is checked.
  EXPECT_TRUE(textsOf(print(1, 1)).contains("Verdi"));
}

ZUMEL_BOTH_BACKENDS(LabelFieldTest);

}  // namespace
