#pragma once
// The PDF printer driver: a preview or an e-mail attachment of a printed module is a PDF made
// by printing on the built-in PDF writer ("PDFCreator" in the printer lists) instead of a
// paper printer. ElabPrvwXX makes the writer the current printer with the folder and file
// name of the output before the caller prints, and hands back the printer to put back;
// DownDriverPDF ends the job after the caller has printed, puts that printer back and opens
// the preview. ElabPrvwXX also turns an existing PDF into a JPG picture of its first page.
//
// Every preview driver name (the entries of DriverPreview.ini) prints through the same
// writer: a driver that had to be given the file name through its own save dialog has no
// counterpart here.

#include <QPageLayout>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QWidget;

namespace print {

// The options of a PDF job, as ElabPrvwXX sets them.
struct PdfOptions {
  int UseAutosave = 0;
  int UseAutosaveDirectory = 0;
  QString AutosaveDirectory;  // designed folder of the output
  QString AutosaveFilename;   // file name without extension
  int AutosaveFormat = 0;     // 0 PDF, 2 JPG
  int PDFDisallowPrinting = 0;
  int PDFDisallowCopy = 0;  // 1: the PDF allows no copying of its text and pictures
  QString PaperSize;        // "letter" in US installations, else the printer's own
};
using PdfOptionsPtr = std::shared_ptr<PdfOptions>;

// A PDF job between ElabPrvwXX and DownDriverPDF: where the output goes and what the
// program's printer was before the writer became current, so that it is put back whole.
struct PdfDriver {
  QString cDefaultPrinter;  // the writer's own default printer (always the writer)
  QString expectedOutput;   // designed path of the PDF: folder "\" name ".PDF"
  QString previousPdfOutput;
  QPageLayout previousLayout;
  bool running = false;  // the job was set up and not yet ended
  // Run by DownDriverPDF once the job has ended, with the output file (empty when no PDF was
  // made): what belongs to the PDF, such as its e-mail queue row, is written only then.
  std::function<void(const QString& output)> completed;
  // The output file once the job has ended and the PDF exists, else empty.
  QString cOutputFilename() const;
};
using PdfDriverPtr = std::shared_ptr<PdfDriver>;

// True for a printer name that names the PDF writer (it begins with "PDFCreator").
bool isPdfWriterName(const QString& printerName);

// The number of preview driver names that DriverAnteprima fills.
inline constexpr int kPreviewDrivers = 10;

// Prepares the PDF writer. Format 0 (PDF): makes the writer the current printer with the
// output `folder` "\" `fileName` ".PDF" (letter paper for IsoPaese "US"), and gives back the
// job's options and driver for DownDriverPDF; `printerName`, when empty, becomes the name of
// the printer that was current. Format 2 (JPG): renders the first page of the existing
// `folder` "\" `fileName` ".PDF" into `folder` "\" `fileName` ".JPG" and, when `folder` is
// not PathCondivisa + "TEMP", moves the picture to PathCondivisa + "TEMP\" + `fileName` +
// ".jpg"; no job is left for DownDriverPDF. Returns -1 when the caller may print (or the
// picture is ready), else 0; a writer that cannot be prepared shows message 1064.
int ElabPrvwXX(const QString& driver, const QString& folder, const QString& fileName,
               PdfOptionsPtr& options, PdfDriverPtr& pdfDriver, int format, QString& printerName);

// Ends the PDF job of ElabPrvwXX: the job is closed, the PDF looked for, the printer named by
// `printerName` (when given) made current again, `caller`'s label LabelCheck shows the
// current printer when its Tag is "Stampa Etichette", and with `openFlag` set the PDF is
// opened with its program (office::DocOffice). Does nothing without options (a direct
// print). The objects are released in every case.
void DownDriverPDF(PdfOptionsPtr& options, PdfDriverPtr& pdfDriver, const QString& printerName,
                   int openFlag, QWidget* caller);

// The preview driver names of DriverPreview.ini in PathCondivisa: ten entries, lines beginning
// with "#" skipped, every other line trimmed; entry 0 is "PDFCreator" when the file is
// missing.
void DriverAnteprima(QStringList& list);

}  // namespace print
