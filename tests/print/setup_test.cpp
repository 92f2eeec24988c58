// The printer set-up shared by every print: after the set-up has chosen a printer, a window
// image goes to it.

#include <gtest/gtest.h>
#include <poppler-qt6.h>

#include <QLabel>
#include <QTemporaryDir>

#include "core/windows/printimage.h"
#include "platform/print/printer.h"
#include "platform/ui/dialogs.h"

namespace {

namespace pp = platform::print;

// Drives the printer set-up with a scripted answer that selects a PDF printer writing to a
// temporary file, then sends a label's image to it twice. The queued No must leave the file
// absent; the queued Yes must produce a PDF of one page.
TEST(PrinterSetUp, AWindowImageGoesToThePrinterChosen) {
  QTemporaryDir dir;
  const QString chosen = dir.filePath(QStringLiteral("chosen.pdf"));
  pp::setSetUpAnswer([&](pp::Printer& printer) {
    printer.setPdfOutput(chosen);
    printer.select(pp::PrinterEntry{QStringLiteral("PDFCreator"), QStringLiteral("PDFCreator"),
                                    true, false, true});
    return true;
  });
  EXPECT_TRUE(pp::setUpPrinter(nullptr));
  // The answer holds chosen by reference, so it is taken out while that variable still exists.
  pp::setSetUpAnswer(nullptr);
  EXPECT_EQ(pp::currentPrinter().DeviceName(), QStringLiteral("PDFCreator"));

  QLabel window(QStringLiteral("Finestra"));
  window.resize(200, 100);
  platform::ui::Dialogs::startScript();
  platform::ui::Dialogs::queueAnswer(platform::ui::vbNo);
  core::PrintWindowImage(&window);  // refused: nothing printed
  EXPECT_FALSE(QFile::exists(chosen));
  platform::ui::Dialogs::queueAnswer(platform::ui::vbYes);
  core::PrintWindowImage(&window);
  platform::ui::Dialogs::stopScript();
  std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(chosen);
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->numPages(), 1);
  // The finished print must not leave its job open on the current printer.
  EXPECT_FALSE(pp::currentPrinter().jobOpen());
}

}  // namespace
