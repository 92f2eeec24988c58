// The printer object on the PDF writer, read back with poppler: where texts and pictures land,
// the fixed advances of the module faces, pages and jobs, and the printer list.

#include "platform/print/printer.h"

#include <gtest/gtest.h>
#include <poppler-qt6.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>

#include "tests/support/printers.h"

namespace {

namespace pp = platform::print;

// The PDF writer's margin in points: the printable area starts this far from each edge.
constexpr double kMarginPt = pp::kPdfMarginMm * 72 / 25.4;

struct PdfText {
  QString text;
  QRectF box;  // points from the page's top left corner
  QList<QRectF> chars;
};

std::unique_ptr<Poppler::Document> openPdf(const QString& path) {
  std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(path);
  return doc;
}

QList<PdfText> pageTexts(Poppler::Document& doc, int page) {
  QList<PdfText> out;
  std::unique_ptr<Poppler::Page> p = doc.page(page);
  if (!p) return out;
  for (const std::unique_ptr<Poppler::TextBox>& box : p->textList()) {
    PdfText t{box->text(), box->boundingBox(), {}};
    for (int i = 0; i < box->text().size(); ++i) t.chars.append(box->charBoundingBox(i));
    out.append(t);
  }
  return out;
}

// A fresh current printer on the PDF writer with its output in a temporary folder.
class PrinterPdf : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    pdf_ = dir_.filePath(QStringLiteral("out.pdf"));
    printer().setPdfOutput(pdf_);
    printer().select(pp::PrinterEntry{QStringLiteral("PDFCreator"), QStringLiteral("PDFCreator"),
                                      true, false, true});
    printer().setFontName(QStringLiteral("Courier New"));
    printer().setFontSize(10);
    printer().setFontBold(false);
  }
  void TearDown() override { printer().KillDoc(); }
  static pp::Printer& printer() { return pp::currentPrinter(); }
  std::unique_ptr<Poppler::Document> result() {
    printer().EndDoc();
    return openPdf(pdf_);
  }

  QTemporaryDir dir_;
  QString pdf_;
};

TEST_F(PrinterPdf, TextLandsAtTheCurrentPositionWithTheTopOfItsCell) {
  printer().setFontBold(true);
  printer().setCurrentX(1200);
  printer().setCurrentY(1200);
  printer().Print(QStringLiteral("ABCD"));
  // The next line starts at X 0, one text height down.
  EXPECT_DOUBLE_EQ(printer().CurrentX(), 0);
  EXPECT_GT(printer().CurrentY(), 1200 + 200);
  auto doc = result();
  ASSERT_TRUE(doc);
  const QList<PdfText> texts = pageTexts(*doc, 0);
  ASSERT_EQ(texts.size(), 1);
  EXPECT_EQ(texts[0].text, QStringLiteral("ABCD"));
  // 1200 twips are 60 points into the printable area; the box's top is the glyphs' top, a
  // little under the cell's.
  EXPECT_NEAR(texts[0].box.left(), kMarginPt + 60.0, 0.5);
  EXPECT_NEAR(texts[0].box.top(), kMarginPt + 60.0, 2.5);
  // Liberation Mono 10 pt: 120 twips (6 points) a character.
  ASSERT_EQ(texts[0].chars.size(), 4);
  EXPECT_NEAR(texts[0].chars[3].left() - texts[0].chars[0].left(), 18.0, 0.05);
  const QList<Poppler::FontInfo> fonts = doc->fonts();
  ASSERT_FALSE(fonts.isEmpty());
  EXPECT_TRUE(fonts[0].name().contains(QStringLiteral("LiberationMono-Bold")))
      << fonts[0].name().toStdString();
}

struct AdvanceCase {
  const char* name;
  const char* font;
  double size;
  double twipsPerChar;
};

class PrinterAdvance : public PrinterPdf, public ::testing::WithParamInterface<AdvanceCase> {};

TEST_P(PrinterAdvance, MonospacedFacesKeepTheirGrid) {
  const AdvanceCase& c = GetParam();
  printer().setFontName(QString::fromLatin1(c.font));
  printer().setFontSize(c.size);
  EXPECT_NEAR(printer().TextWidth(QStringLiteral("0123456789")), 10 * c.twipsPerChar, 1.0);
  printer().setCurrentX(870);
  printer().Print(QStringLiteral("WiWiWiWiWi"));
  auto doc = result();
  ASSERT_TRUE(doc);
  const QList<PdfText> texts = pageTexts(*doc, 0);
  ASSERT_EQ(texts.size(), 1);
  EXPECT_NEAR(texts[0].box.left(), kMarginPt + 870 / 20.0, 0.5);
  ASSERT_EQ(texts[0].chars.size(), 10);
  EXPECT_NEAR(texts[0].chars[9].left() - texts[0].chars[0].left(), 9 * c.twipsPerChar / 20.0, 0.1);
}

INSTANTIATE_TEST_SUITE_P(Faces, PrinterAdvance,
                         ::testing::Values(AdvanceCase{"CourierNew10", "Courier New", 10, 120},
                                           AdvanceCase{"CourierNew12", "Courier New", 12, 144},
                                           AdvanceCase{"Orator11", "Orator15 BT", 11, 87}));

TEST_F(PrinterPdf, PagesFollowNewPageAndAJobStartsWithItsFirstOutput) {
  EXPECT_FALSE(printer().jobOpen());
  printer().setOrientation(pp::Printer::vbPRORPortrait);
  printer().Print(QStringLiteral("one"));
  EXPECT_TRUE(printer().jobOpen());
  printer().NewPage();
  EXPECT_DOUBLE_EQ(printer().CurrentY(), 0);
  printer().Print(QStringLiteral("two"));
  // A NewPage right before EndDoc adds no blank page.
  printer().NewPage();
  auto doc = result();
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->numPages(), 2);
  EXPECT_EQ(pageTexts(*doc, 1).value(0).text, QStringLiteral("two"));
  EXPECT_FALSE(printer().jobOpen());
}

TEST_F(PrinterPdf, ScaleIsThePrintableAreaInTwips) {
  printer().setOrientation(pp::Printer::vbPRORPortrait);
  const double w = printer().ScaleWidth(), h = printer().ScaleHeight();
  const QSizeF page = printer().qprinter().pageLayout().fullRect(QPageLayout::Point).size();
  // The page less its margins, to the writer's rounding of the margins to points.
  EXPECT_NEAR(w, (page.width() - 2 * kMarginPt) * 20, 20);
  EXPECT_NEAR(h, (page.height() - 2 * kMarginPt) * 20, 20);
  printer().setOrientation(pp::Printer::vbPRORLandscape);
  EXPECT_EQ(printer().Orientation(), pp::Printer::vbPRORLandscape);
  EXPECT_NEAR(printer().ScaleWidth(), h, 2);
  printer().setOrientation(pp::Printer::vbPRORPortrait);
}

TEST_F(PrinterPdf, DuplexCodesRoundTrip) {
  for (int code :
       {pp::Printer::vbPRDPHorizontal, pp::Printer::vbPRDPVertical, pp::Printer::vbPRDPSimplex}) {
    printer().setDuplex(code);
    EXPECT_EQ(printer().Duplex(), code);
  }
}

TEST_F(PrinterPdf, PicturesAtTheirOwnSizeOrStretched) {
  QImage picture(96, 48, QImage::Format_RGB32);
  picture.fill(Qt::red);
  picture.setDotsPerMeterX(3780);  // 96 dots per inch
  picture.setDotsPerMeterY(3780);
  printer().PaintPicture(picture, 1440, 1440);
  printer().PaintPicture(picture, 0, 4320, 2880, 2880);
  printer().PaintPicture(QImage(), 0, 0);  // a missing picture draws nothing
  auto doc = result();
  ASSERT_TRUE(doc);
  std::unique_ptr<Poppler::Page> page = doc->page(0);
  ASSERT_TRUE(page);
  const QImage shown = page->renderToImage(72, 72);  // 1 pixel a point, 20 twips
  // Own size: 1 inch by half an inch from (72, 72) of the printable area.
  auto red = [&](int x, int y) {
    const QColor c = shown.pixelColor(x + int(kMarginPt), y + int(kMarginPt));
    return c.red() > 240 && c.green() < 16 && c.blue() < 16;
  };
  EXPECT_TRUE(red(100, 80));
  EXPECT_FALSE(red(150, 80));
  EXPECT_FALSE(red(100, 115));
  // Stretched: 2 inches square from (0, 216).
  EXPECT_TRUE(red(140, 350));
  EXPECT_FALSE(red(150, 370));
}

// Whatever a layout prints at the corners of the printable area stays inside the page's
// margins, upright and across.
class PrinterMargins : public PrinterPdf, public ::testing::WithParamInterface<int> {};

TEST_P(PrinterMargins, WordsStayTenMillimetresInsideEveryEdge) {
  printer().setOrientation(GetParam());
  const QSizeF page = printer().qprinter().pageLayout().fullRect(QPageLayout::Point).size();
  const QString word = QStringLiteral("WWWW");
  const double w = printer().TextWidth(word), h = printer().TextHeight(word);
  for (const QPointF at : {QPointF(0, 0), QPointF(printer().ScaleWidth() - w, 0),
                           QPointF(0, printer().ScaleHeight() - h),
                           QPointF(printer().ScaleWidth() - w, printer().ScaleHeight() - h)}) {
    printer().setCurrentX(at.x());
    printer().setCurrentY(at.y());
    printer().Print(word);
  }
  auto doc = result();
  ASSERT_TRUE(doc);
  const QList<PdfText> texts = pageTexts(*doc, 0);
  ASSERT_EQ(texts.size(), 4);
  const double nine = 9 * 72 / 25.4;
  for (const PdfText& t : texts) {
    EXPECT_GE(t.box.left(), nine);
    EXPECT_GE(t.box.top(), nine);
    EXPECT_LE(t.box.right(), page.width() - nine);
    EXPECT_LE(t.box.bottom(), page.height() - nine);
  }
  // The words at the area's far edges reach to within a point or two of its margin.
  double right = 0, bottom = 0;
  for (const PdfText& t : texts) {
    right = std::max(right, t.box.right());
    bottom = std::max(bottom, t.box.bottom());
  }
  EXPECT_GT(right, page.width() - kMarginPt - 3);
  EXPECT_GT(bottom, page.height() - kMarginPt - 6);
  printer().setOrientation(pp::Printer::vbPRORPortrait);
}

INSTANTIATE_TEST_SUITE_P(Orientations, PrinterMargins,
                         ::testing::Values(int(pp::Printer::vbPRORPortrait),
                                           int(pp::Printer::vbPRORLandscape)));

// The words of each page of a PDF, joined.
QStringList pdfPages(const QString& path) {
  QStringList out;
  auto doc = openPdf(path);
  if (!doc) return out;
  for (int i = 0; i < doc->numPages(); ++i) {
    QStringList words;
    for (const PdfText& t : pageTexts(*doc, i)) words << t.text;
    out << words.join(u' ');
  }
  return out;
}

// Without a file chosen, each job of a document is a file of its own in the document's folder,
// under the document's name; a name that is taken gets the next free one, so nothing printed
// before is overwritten, also while a run keeps its jobs.
TEST_F(PrinterPdf, ADocumentWithoutAChosenFileGetsAFileOfItsOwn) {
  const QString folder = dir_.filePath(QStringLiteral("Documenti"));
  printer().setPdfOutput(QString());
  const QString name = QStringLiteral("Fattura 12-A 2026");
  QStringList files;
  for (bool kept : {false, true, true}) {
    const pp::KeptJobs keep;
    if (!kept) printer().setKeepJobs(false);
    printer().setPdfDocument(folder, name);
    printer().Print(QStringLiteral("doc%1").arg(files.size() + 1));
    printer().EndDoc();
    files << printer().lastPdfFile();
  }
  printer().setPdfDocument(QString(), QString());
  EXPECT_EQ(files, QStringList({QDir(folder).filePath(name + QStringLiteral(".pdf")),
                                QDir(folder).filePath(name + QStringLiteral(" (2).pdf")),
                                QDir(folder).filePath(name + QStringLiteral(" (3).pdf"))}));
  for (int i = 0; i < files.size(); ++i)
    EXPECT_EQ(pdfPages(files[i]), QStringList({QStringLiteral("doc%1").arg(i + 1)}));
  // The file chosen by the user stays as it was.
  EXPECT_FALSE(QFile::exists(pdf_));
  // A document whose job fails to finish leaves no file behind, and no name taken.
  printer().setPdfDocument(folder, name);
  printer().Print(QStringLiteral("half"));
  printer().KillDoc();
  printer().setPdfDocument(QString(), QString());
  EXPECT_FALSE(QFile::exists(QDir(folder).filePath(name + QStringLiteral(" (4).pdf"))));
  EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 3);
}

// With a file chosen, a run that keeps its jobs puts every document in it, on sheets of their
// own; one that fails after the first documents leaves those in the file.
TEST_F(PrinterPdf, AChosenFileHoldsEveryDocumentOfARun) {
  {
    const pp::KeptJobs keep;
    // A document name does not take the run's jobs out of the chosen file.
    printer().setPdfDocument(dir_.filePath(QStringLiteral("Documenti")), QStringLiteral("X 1"));
    for (const char* text : {"one", "two"}) {
      printer().Print(QString::fromLatin1(text));
      printer().EndDoc();
      EXPECT_EQ(printer().lastPdfFile(), pdf_);
    }
    printer().Print(QStringLiteral("three"));
    printer().KillDoc();
    printer().setPdfDocument(QString(), QString());
  }
  const QStringList pages = pdfPages(pdf_);
  ASSERT_GE(pages.size(), 2);
  EXPECT_EQ(pages.mid(0, 2), QStringList({"one", "two"}));
  EXPECT_FALSE(QDir(dir_.filePath(QStringLiteral("Documenti"))).exists());
}

TEST(PrinterList, EndsWithThePdfWriterAndTakesFixedEntries) {
  const QList<pp::PrinterEntry> real = pp::printers();
  ASSERT_FALSE(real.isEmpty());
  EXPECT_EQ(real.last().deviceName, QStringLiteral("PDFCreator"));
  EXPECT_TRUE(real.last().pdf);
  for (const pp::PrinterEntry& e : real) EXPECT_FALSE(e.deviceName.isEmpty());
  pp::setFixedPrinters(QList<pp::PrinterEntry>{{QStringLiteral("A"), QString(), true}});
  EXPECT_EQ(pp::printers().size(), 1);
  EXPECT_FALSE(pp::printers()[0].usable());
  pp::setFixedPrinters(std::nullopt);
  EXPECT_EQ(pp::printers().size(), real.size());
}

}  // namespace
