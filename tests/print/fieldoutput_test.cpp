// The field walk of a module page printed on the PDF writer and read back: where "T" fields
// and logos land, which single values print, and the walk stopped by a missing column.

#include "print/fieldoutput.h"

#include <gtest/gtest.h>
#include <poppler-qt6.h>

#include <QImage>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "core/session/session.h"
#include "platform/db/recordset.h"
#include "platform/fs/fs.h"
#include "platform/print/printer.h"
#include "print/layout.h"
#include "print/module.h"
#include "tests/print/pdf_lines.h"
#include "tests/support/core_fixture.h"

namespace {

namespace pp = platform::print;
namespace db = platform::db;

// One field of the module, written by fields() as a row of tbModuli. What campo means depends on
// the kind: for "T" it is the text to print, for "E" the name of a header column, and for "L" it
// stays empty because the picture comes from the page.
struct FieldSpec {
  QString kind;
  QString caption;
  QString campo;
  QString formato;
  int row = 0;
  int column = 0;
  int colonne = 0;
  bool compressed = false;
};

// Each test follows the same path: fields() replaces the module's rows and opens them,
// ModuleFieldWalk prints them, and printed() ends the job and reads the PDF back. The order
// matters, since fields() also removes the previous PDF and the file can be read only once its job
// has ended.
class FieldWalkTest : public coretest::CoreDbTest {
 protected:
  void SetUp() override {
    coretest::CoreDbTest::SetUp();
    print::registerModule();
    ASSERT_TRUE(dir.isValid());
    pdf = dir.filePath(QStringLiteral("page.pdf"));
    pp::currentPrinter().setPdfOutput(pdf);
    pp::currentPrinter().select(pp::PrinterEntry{QStringLiteral("PDFCreator"),
                                                 QStringLiteral("PDFCreator"), true, false, true});
    pp::currentPrinter().setOrientation(pp::Printer::vbPRORPortrait);
    cn = inst->open(core::session().PathDitta + QStringLiteral("XIMPOSTAZ.mdf"));
    // The header is a recordset built in memory, without a connection: its columns are declared
    // before Open, and its one record is filled between AddNew and Update.
    header = db::Recordset::create();
    header->appendField(QStringLiteral("PART_IVA"), db::FieldType::Text, 20);
    header->appendField(QStringLiteral("RAGSOC"), db::FieldType::Text, 60);
    header->appendField(QStringLiteral("TOTALE"), db::FieldType::Double);
    header->appendField(QStringLiteral("PAGATO"), db::FieldType::Bool);
    header->appendField(QStringLiteral("IMPORTO"), db::FieldType::Double);
    header->Open();
    header->AddNew();
    header->fields()["PART_IVA"].setValue(QStringLiteral("01234567890"));
    header->fields()["RAGSOC"].setValue(QStringLiteral("Rossi Impianti S.r.l."));
    // The zero total and the false flag are chosen because whether they print depends on the
    // field's format.
    header->fields()["TOTALE"].setValue(0.0);
    header->fields()["PAGATO"].setValue(false);
    header->fields()["IMPORTO"].setValue(1234.5);
    header->Update();
    page.letter = QStringLiteral("F");
    page.header = header;
    // The blanks around the code are deliberate: the joined text must hold exactly five blanks
    // before it, so they must not be printed.
    page.taxCode = QStringLiteral(" RSSMRA80A01H501U ");
  }
  void TearDown() override {
    // A test that stops early can leave a print job open on the shared printer; it is dropped
    // before the base takes the rest down.
    pp::currentPrinter().KillDoc();
    coretest::CoreDbTest::TearDown();
  }
  // Rows are numbered from 1 in the order of the list, and are read back through the program's own
  // statement for letter F and module 1, so the walk gets them as it would in use.
  db::RecordsetPtr fields(const QList<FieldSpec>& specs) {
    QFile::remove(pdf);  // a walk that prints nothing leaves no page
    cn->Execute(QStringLiteral("DELETE FROM tbModuli"));
    int n = 0;
    for (const FieldSpec& f : specs)
      cn->Execute(QStringLiteral("INSERT INTO tbModuli (MODD, CNT1, CNT0, CNT2, CNT3, STRINGA1, "
                                 "CAMPO, FORMATO, INIZIO_RIG, INIZIO_COL, COLONNE, COMPRESSO) "
                                 "VALUES (1, 'F', ?, -1, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {++n, f.kind, f.caption, f.campo, f.formato, f.row, f.column, f.colonne,
                   f.compressed ? -1 : 0});
    const print::BoundStatement st = print::fieldsStatement(QStringLiteral("F"), 1);
    auto rs = db::Recordset::create();
    rs->Open(st.sql, cn, db::adOpenKeyset, db::adLockReadOnly, st.params);
    return rs;
  }
  // The texts of the printed page with their boxes (points from the printable area's corner).
  QList<std::pair<QString, QRectF>> printed() {
    // The PDF is complete only when the job ends. If the walk printed nothing there is no file,
    // the load gives null and the list comes back empty.
    pp::currentPrinter().EndDoc();
    QList<std::pair<QString, QRectF>> out;
    std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(pdf);
    if (!doc) return out;
    std::unique_ptr<Poppler::Page> p = doc->page(0);
    for (const std::unique_ptr<Poppler::TextBox>& box : p->textList())
      out.append({box->text(), box->boundingBox().translated(-printtest::kPrintableOriginPt,
                                                             -printtest::kPrintableOriginPt)});
    return out;
  }
  // Words are joined by one blank whatever the gap between them on the page, so spacing has to be
  // checked on the boxes of printed().
  QString printedLine() {
    QStringList words;
    for (const auto& [text, box] : printed()) words << text;
    return words.join(QLatin1Char(' '));
  }

  QTemporaryDir dir;
  QString pdf;
  db::ConnectionPtr cn;
  db::RecordsetPtr header;
  print::ModulePage page;
};

TEST_P(FieldWalkTest, LiteralsLandOnTheirGridCell) {
  ASSERT_TRUE(print::ModuleFieldWalk(page, fields({{"T", "", "Fattura", "", 5, 10}})));
  auto texts = printed();
  ASSERT_EQ(texts.size(), 1);
  EXPECT_EQ(texts[0].first, QStringLiteral("Fattura"));
  // Positions are in twips, 20 to the point: column 10 starts at 1200 twips, which is 60 points
  // from the printable corner.
  EXPECT_NEAR(texts[0].second.left(), 1200 / 20.0, 0.5);
  EXPECT_NEAR(texts[0].second.top(), 1200 / 20.0, 2.5);
  std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(pdf);
  ASSERT_TRUE(doc);
  EXPECT_TRUE(doc->fonts().value(0).name().contains(QStringLiteral("LiberationMono-Bold")));

  ASSERT_TRUE(print::ModuleFieldWalk(page, fields({{"T", "", "Compresso", "", 5, 10, 0, true}})));
  texts = printed();
  ASSERT_EQ(texts.size(), 1);
  // The same column 10 in compressed type starts at 870 twips, 43.5 points instead of 60, because
  // the narrower characters make a narrower grid.
  EXPECT_NEAR(texts[0].second.left(), 870 / 20.0, 0.5);
}

TEST_P(FieldWalkTest, LogoStartsOnThePictureGridAndAMissingOneIsSilent) {
  QImage logo(48, 48, QImage::Format_RGB32);
  logo.fill(Qt::blue);
  const QString designed = core::session().PathDitta + QStringLiteral("LOGO.BMP");
  ASSERT_TRUE(logo.save(platform::fs::nativePath(designed), "BMP"));
  page.pollici = 11;
  page.logo = core::session().PathDitta + QStringLiteral("logo.bmp");  // found in any case
  ASSERT_TRUE(print::ModuleFieldWalk(page, fields({{"L", "Logo", "", "", 0, 31}})));
  pp::currentPrinter().EndDoc();
  std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(pdf);
  ASSERT_TRUE(doc);
  // At 72 dots per inch one pixel is one point, so the picture can be probed with the page's own
  // measures.
  const QImage shown = doc->page(0)->renderToImage(72, 72);
  // The width is in twips: a third of it, divided by 20, is the point where a logo in column 31 is
  // expected to begin.
  const int third = int(pp::currentPrinter().ScaleWidth() / 3 / 20);
  // Points of the printable area, whose corner is the writer's margin in from the page's.
  auto blue = [&](int x, int y) {
    const QColor c = shown.pixelColor(x + int(printtest::kPrintableOriginPt),
                                      y + int(printtest::kPrintableOriginPt));
    return c.blue() > 200 && c.red() < 50;
  };
  // Blue three points inside the edge and none three points before it pin the logo's left side to
  // the third.
  EXPECT_TRUE(blue(third + 3, 3));
  EXPECT_FALSE(blue(third - 3, 3));

  // A logo file that does not exist leaves the walk successful: no message, and no print job begun
  // for an otherwise empty page.
  page.logo = core::session().PathDitta + QStringLiteral("nessuno.bmp");
  ASSERT_TRUE(print::ModuleFieldWalk(page, fields({{"L", "Logo", "", "", 0, 31}})));
  EXPECT_TRUE(boxes().empty());
  EXPECT_FALSE(pp::currentPrinter().jobOpen());
}

struct SingleCase {
  const char* name;
  FieldSpec field;
  QString expected;  // the page's text, empty: nothing printed
};

// A zero or false value prints nothing unless its format asks for it: "Z#,###" gives 0 and
// "Yes/No" gives No. COLONNE cuts text, five columns leaving "Rossi", but it cuts neither the
// number, which prints whole as 1.234,50 with COLONNE at 2, nor the joined tax codes.
TEST_P(FieldWalkTest, SingleValuesPrintByTheirRule) {
  const SingleCase cases[] = {
      {"ZeroTotalPlainFormat", {"E", "Totale", "TOTALE", "#,###", 1, 1}, ""},
      {"ZeroTotalZFormat", {"E", "Totale", "TOTALE", "Z#,###", 1, 1}, "0"},
      {"FalseYesNo", {"E", "Pagato", "PAGATO", "Yes/No", 1, 1}, "No"},
      {"FalseWithoutFormat", {"E", "Pagato", "PAGATO", "", 1, 1}, ""},
      {"TextCutToColonne", {"E", "Ragione", "RAGSOC", "", 1, 1, 5}, "Rossi"},
      {"NumberNotCut", {"E", "Importo", "IMPORTO", "#,###.#0", 1, 1, 2}, "1.234,50"},
      {"TaxCodeJoined",
       {"E", "P.Iva", "PART_IVA", "+CF5", 1, 1, 2},
       "01234567890 RSSMRA80A01H501U"},
  };
  for (const SingleCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(print::ModuleFieldWalk(page, fields({c.field})));
    EXPECT_EQ(printedLine(), c.expected);
  }
  // The joined text holds five blanks between the two codes.
  ASSERT_TRUE(print::ModuleFieldWalk(page, fields({{"E", "P.Iva", "PART_IVA", "+CF5", 1, 1, 2}})));
  const auto texts = printed();
  ASSERT_EQ(texts.size(), 2);
  // The first code has 11 characters and five blanks follow, so at 6 points a character the second
  // starts 96 points after the first.
  EXPECT_NEAR(texts[1].second.left() - texts[0].second.left(), (11 + 5) * 6.0, 0.1);
}

// The missing column gives one message and ends the walk with false; the "T" field after it would
// print by itself, so its absence shows that the walk stopped there and did not just skip a field.
TEST_P(FieldWalkTest, AMissingHeaderColumnStopsTheWalk) {
  EXPECT_FALSE(print::ModuleFieldWalk(
      page, fields({{"E", "Nome", "NON_ESISTE", "", 1, 1}, {"T", "", "Dopo", "", 2, 1}})));
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_TRUE(boxes()[0].text.contains(QStringLiteral("Sect. StampMod() - 3. Process data(E) ...")))
      << boxes()[0].text.toStdString();
  EXPECT_FALSE(printedLine().contains(QStringLiteral("Dopo")));
}

ZUMEL_BOTH_BACKENDS(FieldWalkTest);

}  // namespace
