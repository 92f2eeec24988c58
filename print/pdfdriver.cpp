/*
 * Makes a PDF by steering the program's current printer into a file, and turns an existing PDF
 * into a picture. For a PDF, ElabPrvwXX saves the printer's output path and page layout in a
 * PdfDriver, selects the writer and marks the job as running; the caller prints; DownDriverPDF
 * then ends the document, limits its permissions and restores what was saved. The PdfOptions and
 * PdfDriver pointers carry the job between the two calls, so the caller must keep both. Paths are
 * built with a backslash and pass through fs::nativePath before a file is touched.
 */
#include "print/pdfdriver.h"

#include <poppler-qt6.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPageSize>
#include <QPrinter>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStringDecoder>
#include <QWidget>
#include <exception>
#include <optional>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "office/docoffice.h"
#include "platform/fs/fs.h"
#include "platform/print/printer.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "print/printers.h"

namespace print {

namespace fs = platform::fs;
namespace pp = platform::print;
namespace ui = platform::ui;

namespace {

const QString kPdfCreator = QString::fromLatin1(pp::kPdfDriverName);

// The installed printer of `name` (exact, else on its first 50 characters), or none.
std::optional<pp::PrinterEntry> installedPrinter(const QString& name) {
  // The whole list is searched for the exact name first, so a printer is not mistaken for an
  // earlier one that shares its first 50 characters.
  const QList<pp::PrinterEntry> list = pp::printers();
  for (const pp::PrinterEntry& e : list)
    if (e.deviceName == name) return e;
  for (const pp::PrinterEntry& e : list)
    if (shortPrinterName(e.deviceName) == shortPrinterName(name)) return e;
  return std::nullopt;
}

// The first installed printer whose name does (or does not) begin with "PDFCreator".
std::optional<pp::PrinterEntry> firstPrinter(bool pdfWriter) {
  const QList<pp::PrinterEntry> list = pp::printers();
  // usable() is asked only when looking for a paper printer; the writer is taken on its name
  // alone.
  for (const pp::PrinterEntry& e : list)
    if (isPdfWriterName(e.deviceName) == pdfWriter && (pdfWriter || e.usable())) return e;
  return std::nullopt;
}

// Adds the backslash only when the folder does not end in a separator: "C:\TEMP" and "C:\TEMP\"
// both give "C:\TEMP\A.PDF".
QString joinPath(const QString& folder, const QString& name) {
  if (folder.endsWith(u'\\') || folder.endsWith(u'/')) return folder + name;
  return folder + u'\\' + name;
}

// The folder of PathCondivisa's temporary files, without the closing "\".
QString sharedTemp() { return core::session().PathCondivisa + QStringLiteral("TEMP"); }

// Cleaning both paths makes a closing separator or a "." part irrelevant. An empty path equals
// nothing, not even another empty one.
bool sameFolder(const QString& a, const QString& b) {
  const QString na = QDir::cleanPath(fs::nativePath(a));
  const QString nb = QDir::cleanPath(fs::nativePath(b));
  return !na.isEmpty() && na == nb;
}

// The writer can make its output when the folder exists (or can be made) and takes files.
bool writerCanStart(const QString& nativeFile) {
  if (nativeFile.isEmpty()) return false;
  const QString folder = QFileInfo(nativeFile).absolutePath();
  // The test has a side effect: a missing folder is created here and stays, even if the job is
  // given up later.
  if (!QDir().mkpath(folder)) return false;
  return QFileInfo(folder).isWritable();
}

// Renders the first page of a PDF into a JPG picture at 150 dots per inch.
bool renderFirstPage(const QString& nativePdf, const QString& nativeJpg) {
  std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(nativePdf);
  // A file that cannot be read, needs a password or has no pages gives no picture.
  if (!doc || doc->isLocked() || doc->numPages() < 1) return false;
  doc->setRenderHint(Poppler::Document::Antialiasing);
  doc->setRenderHint(Poppler::Document::TextAntialiasing);
  std::unique_ptr<Poppler::Page> page = doc->page(0);
  if (!page) return false;
  // Page sizes are in points of 1/72 inch, so an A4 page of 595 by 842 points becomes about 1240
  // by 1754 pixels.
  const QImage image = page->renderToImage(150, 150);
  return !image.isNull() && image.save(nativeJpg, "JPG");
}

// The conversion of format 2: folder "\" name ".PDF" into folder "\" name ".JPG", then into
// the shared temporary folder.
int convertToPicture(const QString& folder, const QString& fileName, QString& step) {
  // step belongs to ElabPrvwXX, whose error box shows it, so it must be set before the work it
  // names.
  step = QStringLiteral("4. Converting File");
  const QString pdf = fs::nativePath(joinPath(folder, fileName + QStringLiteral(".PDF")));
  const QString expected = joinPath(folder, fileName + QStringLiteral(".JPG"));
  const QString nativeJpg = fs::nativePath(expected);
  step = QStringLiteral("5. Checking File");
  while (true) {
    if (!nativeJpg.isEmpty()) {
      // The old picture is deleted before each try, because the check below looks only at whether
      // the file exists and not at the result of the rendering.
      QFile::remove(nativeJpg);
      renderFirstPage(pdf, nativeJpg);
    }
    // Only the expected picture counts as ready.
    if (!nativeJpg.isEmpty() && QFileInfo::exists(nativeJpg)) break;
    const QString question = core::DizionMsg(581) % QStringLiteral("!") % core::kCrLf %
                             QStringLiteral("[") % expected % QStringLiteral("]") % core::kCrLf %
                             core::kCrLf % core::DizionMsg(633) % core::kCrLf %
                             QStringLiteral(" [ElabPrvwXX/1()]");
    // Yes goes round the loop and renders again, which helps when the PDF has become readable
    // meanwhile; any other answer gives up with 0.
    if (ui::Dialogs::msgBox(question, ui::vbYesNo + ui::vbQuestion) != ui::vbYes) return 0;
  }
  step = QStringLiteral("6. Copying file (.JPG)");
  // The picture is already where it is wanted; copying it onto itself and then deleting the source
  // would lose it.
  if (sameFolder(folder, sharedTemp())) return -1;
  const QString target = fs::nativePath(joinPath(sharedTemp(), fileName + QStringLiteral(".jpg")));
  if (target.isEmpty() || !QDir().mkpath(QFileInfo(target).absolutePath()))
    throw core::RuntimeError(76, QStringLiteral("Path not found"));
  // QFile::copy does not overwrite, so a picture from an earlier run has to go first.
  QFile::remove(target);
  if (!QFile::copy(nativeJpg, target))
    throw core::RuntimeError(75, QStringLiteral("Path/File access error"));
  // The source is deleted only after a successful copy, so a failed one leaves the picture in its
  // own folder.
  QFile::remove(nativeJpg);
  return -1;
}

// The permissions of a PDF the writer made: the file is written again, encrypted with an empty
// user password (anyone opens it) and a random owner password that nobody keeps, allowing
// no copying of its contents; the new file takes the old one's place only when whole.
void disallowCopy(const QString& nativePdf, bool noPrinting) {
  // QSaveFile collects the new contents in a temporary file until commit(), so qpdf can still read
  // the original under the same name.
  QSaveFile out(nativePdf);
  if (!out.open(QIODevice::WriteOnly))
    throw core::RuntimeError(75, QStringLiteral("Path/File access error [") + nativePdf + u']');
  try {
    QPDF pdf;
    pdf.processFile(QFile::encodeName(nativePdf).constData());
    QByteArray owner(32, Qt::Uninitialized);
    for (char& c : owner) c = char(QRandomGenerator::system()->bounded(256));
    // Hex digits keep zero bytes out of the password, which would end the C string early; 32
    // random bytes become 64 characters.
    const std::string ownerPassword = owner.toHex().toStdString();
    QPDFWriter writer(pdf);
    // The result is built in memory because it has to go through the QSaveFile and not straight to
    // the path being read.
    writer.setOutputMemory();
    // The single false is the permission to extract text and pictures. Access for screen readers,
    // assembling, annotating, form filling and other changes stay allowed; printing follows
    // noPrinting.
    writer.setR6EncryptionParameters("", ownerPassword.c_str(), true, false, true, true, true, true,
                                     noPrinting ? qpdf_r3p_none : qpdf_r3p_full, true);
    writer.write();
    const std::shared_ptr<Buffer> written = writer.getBufferSharedPointer();
    const auto size = qint64(written->getSize());
    if (out.write(reinterpret_cast<const char*>(written->getBuffer()), size) != size ||
        !out.commit())
      throw core::RuntimeError(75, QStringLiteral("Path/File access error [") + nativePdf + u']');
  } catch (const core::RuntimeError&) {
    // Keeps error 75 as it is; the next handler would turn it into error 5. Leaving without
    // commit() drops the new contents and keeps the original PDF.
    throw;
  } catch (const std::exception& e) {
    out.cancelWriting();
    throw core::RuntimeError(
        5, QStringLiteral("The PDF permissions cannot be set: ") + QString::fromUtf8(e.what()));
  }
}

}  // namespace

bool isPdfWriterName(const QString& printerName) { return printerName.startsWith(kPdfCreator); }

// A file of zero bytes counts as no PDF. While running is set the answer is empty even if the file
// exists, since it may be half written.
QString PdfDriver::cOutputFilename() const {
  if (running || expectedOutput.isEmpty()) return QString();
  const QFileInfo info(fs::nativePath(expectedOutput));
  return info.exists() && info.size() > 0 ? expectedOutput : QString();
}

int ElabPrvwXX(const QString& driver, const QString& folder, const QString& fileName,
               PdfOptionsPtr& options, PdfDriverPtr& pdfDriver, int format, QString& printerName) {
  Q_UNUSED(driver);  // every preview driver prints through the same writer
  QString step = QStringLiteral("1. Change Printer Driver");
  try {
    pp::Printer& printer = pp::currentPrinter();
    // The name is taken before another printer is selected, so that DownDriverPDF can return to
    // the printer the user had.
    if (printerName.isEmpty()) printerName = printer.DeviceName();
    // Any format above 0 takes the picture path and leaves options and pdfDriver untouched.
    if (format > 0) return convertToPicture(folder, fileName, step);

    // While the writer itself is current, another printer stands in for the set-up, so that
    // the job below starts on a writer of its own.
    if (isPdfWriterName(printer.DeviceName()))
      if (const auto other = firstPrinter(false)) printer.select(*other);

    step = QStringLiteral("2. Starting PDFCreator");
    auto job = std::make_shared<PdfDriver>();
    job->expectedOutput = joinPath(folder, fileName + QStringLiteral(".PDF"));
    const QString native = fs::nativePath(job->expectedOutput);
    if (!writerCanStart(native)) {
      ui::Dialogs::msgBox(core::DizionMsg(1064) + QStringLiteral(" [ElabPrvwXX()]"),
                          ui::vbOKOnly + ui::vbCritical);
      return 0;
    }

    step = QStringLiteral("3. Setting Options");
    auto opts = std::make_shared<PdfOptions>();
    opts->UseAutosave = 1;
    opts->UseAutosaveDirectory = 1;
    opts->AutosaveDirectory = folder;
    opts->AutosaveFilename = fileName;
    opts->AutosaveFormat = format;
    // These two flags are read by DownDriverPDF: the first decides whether the finished PDF is
    // written again with permissions, the second whether those forbid printing.
    opts->PDFDisallowCopy = 1;
    opts->PDFDisallowPrinting = 0;
    if (core::session().IsoPaese == QLatin1String("US")) opts->PaperSize = QStringLiteral("letter");

    step = QStringLiteral("4. Transferring Options");
    job->cDefaultPrinter = kPdfCreator;

    step = QStringLiteral("7. Setting Printer");
    const auto writer = firstPrinter(true);
    if (!writer) {
      ui::Dialogs::msgBox(core::DizionMsg(1064) + QStringLiteral(" [ElabPrvwXX()]"),
                          ui::vbOKOnly + ui::vbCritical);
      return 0;
    }
    // Output path and layout are saved before the lines below change them, as DownDriverPDF
    // restores both from here.
    job->previousPdfOutput = printer.pdfOutput();
    job->previousLayout = printer.qprinter().pageLayout();
    // A PDF left from an earlier run would otherwise pass for this job's output if nothing gets
    // printed.
    QFile::remove(native);
    printer.setPdfOutput(native);
    printer.select(*writer);
    if (!opts->PaperSize.isEmpty()) printer.qprinter().setPageSize(QPageSize(QPageSize::Letter));
    job->running = true;
    // The caller's pointers are set only once everything has succeeded; on a failure they keep
    // what they held.
    options = opts;
    pdfDriver = job;
    return -1;
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e),
                        QStringLiteral("Sect. ElabPrvwXX() - ") % step % core::kCrLf % core::kCrLf %
                            QStringLiteral("[") % joinPath(folder, fileName) % QStringLiteral("]"));
    return 0;
  }
}

void DownDriverPDF(PdfOptionsPtr& options, PdfDriverPtr& pdfDriver, const QString& printerName,
                   int openFlag, QWidget* caller) {
  // Since the options are released at the end, a second call with the same pointers also stops
  // here.
  if (!options) return;
  std::function<void(const QString&)> completed;
  // Copied out because pdfDriver is released before the callback runs.
  if (pdfDriver) completed = pdfDriver->completed;
  QString output;
  bool failed = false;
  try {
    ui::Hourglass hourglass;
    pp::Printer& printer = pp::currentPrinter();
    if (pdfDriver) {
      // The job ends here, whatever the caller left open.
      if (pdfDriver->running && isPdfWriterName(printer.DeviceName())) printer.EndDoc();
      // Must be cleared before cOutputFilename is asked, which answers with an empty name for a
      // running job.
      pdfDriver->running = false;
      output = pdfDriver->cOutputFilename();
      if (!output.isEmpty() && options->PDFDisallowCopy)
        disallowCopy(fs::nativePath(output), options->PDFDisallowPrinting != 0);
      if (!printerName.isEmpty()) pdfDriver->cDefaultPrinter = printerName;
      // The writer's own settings go back to what they were before the job.
      printer.setPdfOutput(pdfDriver->previousPdfOutput);
      printer.qprinter().setPageLayout(pdfDriver->previousLayout);
    }
    if (!printerName.isEmpty())
      if (const auto entry = installedPrinter(printerName)) printer.select(*entry);
    if (caller && ui::Tag(caller) == QLatin1String("Stampa Etichette"))
      if (auto* label = caller->findChild<QLabel*>(QStringLiteral("LabelCheck")))
        label->setText(printer.DeviceName());
  } catch (const std::exception& e) {
    // When the error came after the output was found, the callback still receives its path, but
    // the document is not opened.
    failed = true;
    core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. DownDriverPDF()"));
  }
  // Both pointers are released before the callback, so it finds no job left in them.
  options.reset();
  pdfDriver.reset();
  if (completed) completed(output);
  if (!failed && !output.isEmpty() && openFlag != 0) office::DocOffice(nullptr, output);
}

void DriverAnteprima(QStringList& list) {
  try {
    // The list gets its full length first, so entries 0 to 9 can be read even when the file is
    // missing or short.
    list = QStringList(kPreviewDrivers, QString());
    list[0] = kPdfCreator;
    QFile file(fs::nativePath(core::session().PathCondivisa + QStringLiteral("DriverPreview.ini")));
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) return;
    // A text file of the workstations' code page, CR LF or LF line ends.
    QStringDecoder decode("windows-1252");
    QString text = decode(file.readAll());
    file.close();
    // Without this the closing line end would add one more empty line, and empty lines take up an
    // entry: "#x", "A", "", "B" give "A", "" and "B" as entries 0 to 2.
    if (text.endsWith(u'\n')) text.chop(1);
    const QStringList lines = text.split(u'\n');
    int n = 0;
    for (const QString& line : lines) {
      if (n >= kPreviewDrivers) break;
      // Tested before trimming, so a "#" after a blank does not make a comment line.
      if (line.startsWith(u'#')) continue;
      // Trimming also removes the CR that the split at LF leaves. The first line kept replaces the
      // default name in entry 0.
      list[n++] = line.trimmed();
    }
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. DriverAnteprima()"));
  }
}

}  // namespace print
