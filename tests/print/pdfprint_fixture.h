#pragma once
// A temporary installation whose printers are a paper printer "Ufficio" and the PDF writer;
// what "Ufficio" prints lands in the PDF output paper.pdf, so paper prints are read back like
// the writer's files. Stand-in programs on PATH come from the office fixture (xdg-open).

#include <poppler-qt6.h>

#include <cstdlib>

#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QTemporaryDir>

#include "platform/fs/fs.h"
#include "platform/print/printer.h"
#include "tests/office/office_fixture.h"

namespace pdfprinttest {

namespace pp = platform::print;

inline pp::PrinterEntry printerEntry(const QString& name) {
  return pp::PrinterEntry{name, QStringLiteral("drv"), true, false,
                          name == QLatin1String(pp::kPdfDriverName)};
}

class PdfPrintTest : public officetest::OfficeTest {
 protected:
  void SetUp() override {
    OfficeTest::SetUp();
    ASSERT_TRUE(outDir.isValid());
    paper = outDir.filePath(QStringLiteral("paper.pdf"));
    pp::setFixedPrinters(
        QList<pp::PrinterEntry>{printerEntry(QStringLiteral("Ufficio")), printerEntry("PDFCreator")});
    pp::Printer& printer = pp::currentPrinter();
    // The writer first, so that the paper printer keeps its output in paper.pdf.
    printer.select(printerEntry(QStringLiteral("PDFCreator")));
    printer.setPdfOutput(paper);
    printer.qprinter().setPageSize(QPageSize(QPageSize::A4));
    printer.select(printerEntry(QStringLiteral("Ufficio")));
  }
  void TearDown() override {
    pp::currentPrinter().KillDoc();
    pp::setFixedPrinters(std::nullopt);
    pp::currentPrinter().select(printerEntry(QStringLiteral("PDFCreator")));
    OfficeTest::TearDown();
  }

  static QString current() { return pp::currentPrinter().DeviceName(); }
  static void printLine(const QString& text) { pp::currentPrinter().Print(text); }

  // The texts of each page of a PDF (native path); empty when it cannot be read.
  static QStringList pageTexts(const QString& nativePdf) {
    QStringList pages;
    std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(nativePdf);
    if (!doc) return pages;
    for (int i = 0; i < doc->numPages(); ++i) pages << doc->page(i)->text(QRectF()).simplified();
    return pages;
  }
  // Each page of a PDF drawn at 40 dots per inch.
  static QList<QImage> pageImages(const QString& nativePdf) {
    QList<QImage> pages;
    std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(nativePdf);
    if (!doc) return pages;
    for (int i = 0; i < doc->numPages(); ++i)
      pages << doc->page(i)->renderToImage(40, 40).convertToFormat(QImage::Format_Grayscale8);
    return pages;
  }
  // Two drawings of a page look alike: the same size, ink on them, and at most one pixel in
  // four of those inked on either that differs clearly (the edges of glyphs drawn again as
  // outlines differ a little).
  static bool samePicture(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.isNull()) return false;
    int differ = 0, ink = 0;
    for (int y = 0; y < a.height(); ++y) {
      const uchar* pa = a.constScanLine(y);
      const uchar* pb = b.constScanLine(y);
      for (int x = 0; x < a.width(); ++x) {
        if (pa[x] < 160 || pb[x] < 160) ++ink;
        if (std::abs(int(pa[x]) - int(pb[x])) > 64) ++differ;
      }
    }
    return ink > 0 && differ * 4 <= ink;
  }
  // The pages of `printed` are drawings of the pages of `sources`, in order.
  static bool printedAs(const QString& printed, const QStringList& sources) {
    const QList<QImage> out = pageImages(printed);
    QList<QImage> expected;
    for (const QString& s : sources) expected << pageImages(s);
    if (out.size() != expected.size()) return false;
    for (int i = 0; i < out.size(); ++i)
      if (!samePicture(out[i], expected[i])) return false;
    return true;
  }
  static QSizeF pageSize(const QString& nativePdf) {
    std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(nativePdf);
    return doc && doc->numPages() > 0 ? doc->page(0)->pageSizeF() : QSizeF();
  }
  static QString native(const QString& designed) { return platform::fs::nativePath(designed); }

  QTemporaryDir outDir;
  QString paper;  // what the paper printer prints
};

}  // namespace pdfprinttest
