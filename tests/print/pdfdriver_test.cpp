// The PDF writer as the preview driver: the job set up under a folder and name and the
// printer put back, the preview opened, the writer already current, letter paper, the writer
// that cannot start, the conversion of a PDF into a picture, and the preview driver list.

#include "print/pdfdriver.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "platform/ui/controls.h"
#include "tests/print/pdfprint_fixture.h"
#include "tests/support/waits.h"

namespace {

namespace pp = platform::print;
namespace ui = platform::ui;
using pdfprinttest::PdfPrintTest;

// Sends short texts through the PDF writer and checks the files, the current printer, the message
// boxes and the programs called. A job takes three steps in a fixed order: ElabPrvwXX makes the
// writer current and fills the options and driver, a line is printed, and DownDriverPDF ends the
// job and puts the paper printer back. The printer name travels between the first and the last
// step, so both must get the same variable. Conversion to a picture and the driver list are single
// calls outside that path.
class PdfDriverTest : public PdfPrintTest {
 protected:
  // Prepares the writer for folder\name, prints `text` and ends the job.
  int printThrough(const QString& folder, const QString& name, const QString& text,
                   QString& printerName, int openFlag = 0, QWidget* caller = nullptr) {
    // Both pointers start empty: ElabPrvwXX fills them and DownDriverPDF takes them by reference
    // and empties them again.
    print::PdfOptionsPtr options;
    print::PdfDriverPtr driver;
    const int r = print::ElabPrvwXX("PDFCreator", folder, name, options, driver, 0, printerName);
    // -1 means that the writer is ready. With any other result no job was started, so there is
    // nothing to print or end.
    if (r != -1) return r;
    // Between the two calls the writer is the current printer, so the line that follows goes to
    // the PDF.
    EXPECT_EQ(current(), "PDFCreator");
    printLine(text);
    print::DownDriverPDF(options, driver, printerName, openFlag, caller);
    EXPECT_FALSE(options);
    EXPECT_FALSE(driver);
    return r;
  }
  QString mailFolder() const { return core::session().PathCondivisa + "MAIL"; }
};

TEST_P(PdfDriverTest, WritesTheNamedPdfAndPutsThePrinterBack) {
  ASSERT_TRUE(platform::fs::makePath(mailFolder()));
  QString printerName;
  ASSERT_EQ(printThrough(mailFolder(), "FTVE1234", "Fattura 1234", printerName), -1);
  // The name was passed in empty and comes back as the printer that was current before the job.
  EXPECT_EQ(printerName, "Ufficio");
  EXPECT_EQ(current(), "Ufficio");
  EXPECT_EQ(pageTexts(native(mailFolder() + "\\FTVE1234.PDF")), QStringList({"Fattura 1234"}));
  // The paper printer prints into its own output again, not over the PDF.
  printLine("Su carta");
  // The page reaches the paper output only when the document ends, so this comes before reading it
  // back.
  pp::currentPrinter().EndDoc();
  EXPECT_EQ(pageTexts(paper), QStringList({"Su carta"}));
  // Read a second time to show that the paper page was not added to the PDF and did not replace
  // it.
  EXPECT_EQ(pageTexts(native(mailFolder() + "\\FTVE1234.PDF")), QStringList({"Fattura 1234"}));
  EXPECT_TRUE(boxTexts().isEmpty());
  // Not opened without the open flag.
  EXPECT_EQ(untakenCalls("xdg-open"), 0);
}

// The writer's PDF allows no copying: qpdf reads the permission back, and the file still opens
// and reads without a password.
TEST_P(PdfDriverTest, ThePdfAllowsNoCopying) {
  ASSERT_TRUE(platform::fs::makePath(mailFolder()));
  QString printerName;
  ASSERT_EQ(printThrough(mailFolder(), "FTVE77", "Fattura 77", printerName), -1);
  const QString pdf = native(mailFolder() + "\\FTVE77.PDF");
  const QString qpdf = QStandardPaths::findExecutable(QStringLiteral("qpdf"));
  // A missing tool fails the test instead of skipping it, so the permission cannot go unchecked
  // unnoticed.
  ASSERT_FALSE(qpdf.isEmpty()) << "qpdf is not installed (scripts/bootstrap installs it)";
  QProcess show;
  show.start(qpdf, {QStringLiteral("--show-encryption"), pdf});
  ASSERT_TRUE(show.waitForFinished(testsupport::kChildWaitMs));
  const QString report = QString::fromUtf8(show.readAllStandardOutput());
  EXPECT_TRUE(report.contains(QStringLiteral("extract for any purpose: not allowed")))
      << report.toStdString();
  // Printing stays allowed, which shows that copying alone was restricted and not every use of the
  // file.
  EXPECT_TRUE(report.contains(QStringLiteral("print high resolution: allowed")))
      << report.toStdString();
  EXPECT_EQ(pageTexts(pdf), QStringList({"Fattura 77"}));
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('|').toStdString();
}

TEST_P(PdfDriverTest, PreviewIsOpenedOnceWithTheOpenFlag) {
  QString printerName;
  const QString temp = core::session().PathCondivisa + "TEMP";
  // The open flag is -1 here; the helper passes 0 when none is given, and then no viewer is
  // called.
  ASSERT_EQ(printThrough(temp, "APPOGGIO7", "Anteprima", printerName, -1), -1);
  const QStringList args = argumentsOf("xdg-open");
  ASSERT_EQ(args.size(), 1);
  // Canonical paths make two spellings of the same file compare equal.
  EXPECT_EQ(QFileInfo(args[0]).canonicalFilePath(),
            QFileInfo(native(temp + "\\APPOGGIO7.PDF")).canonicalFilePath());
}

TEST_P(PdfDriverTest, WriterAlreadyCurrentGivesTheNamedPrinterBack) {
  // With the writer already current, the printer to go back to cannot be read from the current
  // one; the name passed in has to supply it.
  pp::currentPrinter().select(pdfprinttest::printerEntry("PDFCreator"));
  QString printerName = "Ufficio";
  ASSERT_EQ(printThrough(mailFolder(), "DDT12", "Bolla", printerName), -1);
  EXPECT_EQ(current(), "Ufficio");
  EXPECT_EQ(pageTexts(native(mailFolder() + "\\DDT12.PDF")), QStringList({"Bolla"}));
}

TEST_P(PdfDriverTest, LabelWindowShowsThePrinterPutBack) {
  QWidget caller;
  // DownDriverPDF is given this window as its caller. The tag and the child's object name are set
  // up before the call, and the label must then show the name of the restored printer.
  ui::SetTag(&caller, "Stampa Etichette");
  auto* label = new QLabel(&caller);
  label->setObjectName("LabelCheck");
  QString printerName;
  ASSERT_EQ(printThrough(mailFolder(), "ETIC", "Etichetta", printerName, 0, &caller), -1);
  EXPECT_EQ(label->text(), "Ufficio");
}

TEST_P(PdfDriverTest, UsInstallationsPrintOnLetterPaper) {
  core::session().IsoPaese = "US";
  QString printerName;
  const int r = printThrough(mailFolder(), "FTVE9", "Invoice", printerName);
  // Put back before the ASSERT, which would leave the test and keep US for the tests after it.
  core::session().IsoPaese = "IT";
  ASSERT_EQ(r, -1);
  const QSizeF size = pageSize(native(mailFolder() + "\\FTVE9.PDF"));
  // Letter paper is 8.5 x 11 inches, at 72 points an inch 612 x 792.
  EXPECT_NEAR(size.width(), 612, 1);
  EXPECT_NEAR(size.height(), 792, 1);
  // The paper printer keeps its own paper.
  EXPECT_EQ(pp::currentPrinter().qprinter().pageLayout().pageSize().id(), QPageSize::A4);
}

TEST_P(PdfDriverTest, WriterThatCannotWriteShowsMessage1064) {
  print::PdfOptionsPtr options;
  print::PdfDriverPtr driver;
  QString printerName;
  // A failed start returns 0, shows one message, leaves the options empty and keeps the paper
  // printer current, so a caller has nothing to undo.
  EXPECT_EQ(print::ElabPrvwXX("PDFCreator", "Q:\\NOWHERE", "X", options, driver, 0, printerName),
            0);
  EXPECT_EQ(boxTexts(), QStringList({core::DizionMsg(1064) + " [ElabPrvwXX()]"}));
  EXPECT_FALSE(options);
  EXPECT_EQ(current(), "Ufficio");
}

TEST_P(PdfDriverTest, DownDriverWithoutOptionsDoesNothing) {
  print::PdfOptionsPtr options;
  print::PdfDriverPtr driver;
  // The writer's name and the open flag are both given, yet without options neither is acted on:
  // the printer is not switched and no viewer starts.
  print::DownDriverPDF(options, driver, "PDFCreator", -1, nullptr);
  EXPECT_EQ(current(), "Ufficio");
  EXPECT_EQ(untakenCalls("xdg-open"), 0);
}

TEST_P(PdfDriverTest, PdfBecomesAPictureInTheSharedTemporaryFolder) {
  const QString docs = "C:\\DOCUMENTI";
  QString printerName;
  // The first step writes the PDF that the second one converts; without it the conversion would
  // ask about a missing file.
  ASSERT_EQ(printThrough(docs, "SCHEDA", "Scheda prodotto", printerName), -1);
  print::PdfOptionsPtr options;
  print::PdfDriverPtr driver;
  // The value 2 asks for a picture instead of a print job. It returns -1 like a started job, but
  // leaves the paper printer current, so no DownDriverPDF follows.
  ASSERT_EQ(print::ElabPrvwXX("PDFCreator", docs, "SCHEDA", options, driver, 2, printerName), -1);
  const QImage picture(native(core::session().PathCondivisa + "TEMP\\SCHEDA.jpg"));
  EXPECT_FALSE(picture.isNull());
  // The picture belongs in the shared TEMP folder and not beside the PDF.
  EXPECT_FALSE(QFileInfo::exists(native(docs + "\\SCHEDA.JPG")));
  EXPECT_EQ(current(), "Ufficio");
  EXPECT_TRUE(boxTexts().isEmpty());
}

TEST_P(PdfDriverTest, MissingPdfAsksAndGivesNoPicture) {
  // Queued first because the question is asked and answered inside the call; No ends it with the
  // result 0.
  ui::Dialogs::queueAnswer(ui::vbNo);
  print::PdfOptionsPtr options;
  print::PdfDriverPtr driver;
  QString printerName;
  EXPECT_EQ(
      print::ElabPrvwXX("PDFCreator", "C:\\DOCUMENTI", "MANCA", options, driver, 2, printerName),
      0);
  ASSERT_EQ(boxes().size(), 1u);
  // The message names the picture that could not be made, not the PDF that was looked for.
  EXPECT_TRUE(boxes()[0].text.contains("MANCA.JPG]")) << boxes()[0].text.toStdString();
  EXPECT_TRUE(boxes()[0].text.endsWith(" [ElabPrvwXX/1()]"));
  EXPECT_EQ(boxes()[0].buttons, ui::vbYesNo);
}

// ---- The preview driver list ---------------------------------------------------------------

struct DriverListCase {
  const char* name;
  // An optional value keeps a missing file apart from a file that is there but empty.
  std::optional<QByteArray> file;  // DriverPreview.ini, none: no file
  QStringList expected;            // the first entries; the rest are empty
};

// One name more than the list can hold, so D11 must be dropped.
QByteArray elevenNames() {
  QByteArray b;
  for (int i = 1; i <= 11; ++i) b += "D" + QByteArray::number(i) + "\r\n";
  return b;
}

TEST_P(PdfDriverTest, PreviewDriverListReadsTenNamesSkippingComments) {
  // A comment line takes no place in the list, but an empty line does: A, blank, B gives three
  // entries. Blanks around a name are cut, and the byte E8 is read as a code page character and
  // not as UTF-8.
  const DriverListCase cases[] = {
      {"NoFile", std::nullopt, {"PDFCreator"}},
      {"CommentAndOneName", QByteArray("# drivers\r\n  Bullzip PDF  \r\n"), {"Bullzip PDF"}},
      {"EmptyLineIsAnEntry", QByteArray("A\n\nB\n"), {"A", "", "B"}},
      {"AtMostTen", elevenNames(), {"D1", "D2", "D3", "D4", "D5", "D6", "D7", "D8", "D9", "D10"}},
      {"CodePageNames", QByteArray("Stampante \xe8\n"), {"Stampante \u00e8"}},
  };
  const QString ini = native(core::session().PathCondivisa + "DriverPreview.ini");
  for (const DriverListCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the file of the case before, so that a case without a file really runs without one.
    QFile::remove(ini);
    if (c.file) {
      QFile f(ini);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(*c.file);
    }
    // Starts with an old entry to show that the call replaces the list instead of adding to it.
    QStringList list{"old"};
    print::DriverAnteprima(list);
    // The list is filled up with empty entries to kPreviewDrivers, so one name is followed by nine
    // blanks.
    QStringList expected = c.expected;
    while (expected.size() < print::kPreviewDrivers) expected << QString();
    EXPECT_EQ(list, expected);
  }
  EXPECT_TRUE(boxTexts().isEmpty());
}

// The writer touches no database: one backend is enough.
INSTANTIATE_TEST_SUITE_P(Sqlite, PdfDriverTest, ::testing::Values(platform::db::Backend::SQLite),
                         ::testsupport::backendName);

}  // namespace
