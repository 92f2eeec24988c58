#pragma once
// The program's printer object: one current printer for the whole program, with the
// properties and methods that printing code uses (font, colour, orientation, duplex, the
// current position in twips, texts, pictures, pages). It paints with QPainter on a QPrinter,
// either on a system queue or on the built-in PDF writer ("PDFCreator" in the printer lists).
// A print job starts with its first output and ends with EndDoc (or KillDoc).

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class QPainter;
class QPrinter;
class QWidget;
class QFont;

namespace platform::print {

// The driver name under which the printer lists show the built-in PDF writer.
inline constexpr const char* kPdfDriverName = "PDFCreator";
// The margins of the PDF writer's printable area on every edge, in millimetres.
inline constexpr double kPdfMarginMm = 10;

// One installed printer as the printer lists show it.
struct PrinterEntry {
  QString deviceName;   // the queue's name ("PDFCreator" for the PDF writer)
  QString driverName;   // empty: the printer has no driver and is never usable
  bool handle = true;   // false: the system gave no device for it (a queue that is stopped
                        // or does not accept jobs)
  bool duplex = false;  // the queue prints on both sides
  bool pdf = false;     // the built-in PDF writer

  // A printer counts as usable only with a driver name and a device.
  bool usable() const { return !driverName.isEmpty() && handle; }
};

// The installed printers in the system's order, then the PDF writer. This is the one place
// that reads them; a test may put fixed entries in their place.
QList<PrinterEntry> printers();
void setFixedPrinters(std::optional<QList<PrinterEntry>> entries);

// Printer errors (error 482 of the printer object).
class PrinterError : public std::runtime_error {
 public:
  explicit PrinterError(const QString& what);
};

class Printer {
 public:
  // Orientation and duplex codes of the printer object.
  enum { vbPRORPortrait = 1, vbPRORLandscape = 2 };
  enum { vbPRDPSimplex = 1, vbPRDPHorizontal = 2, vbPRDPVertical = 3 };

  Printer();
  ~Printer();
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  // The printer's identity. Selecting another printer ends an open job first.
  QString DeviceName() const;
  QString DriverName() const;
  bool usable() const;
  void select(const PrinterEntry& entry);

  // The file the user chose for the PDF writer's output (a native path), used as it is; empty
  // when none was chosen.
  void setPdfOutput(const QString& nativePath);
  QString pdfOutput() const;
  // The document that the next jobs print, when no file was chosen: each job on the PDF writer
  // is a file of its own, `name`.pdf in `nativeFolder`, or `name` (2).pdf and so on when that
  // name is taken (a file is never overwritten). An empty name ends this; jobs without a
  // document go to "Zumel.pdf" in the system's temporary folder.
  void setPdfDocument(const QString& nativeFolder, const QString& name);
  // The PDF file of the open or last job on the PDF writer; empty when that job printed
  // elsewhere or was killed.
  QString lastPdfFile() const { return jobFile_; }

  // Font and colour of the texts printed next.
  QString FontName() const { return fontName_; }
  void setFontName(const QString& name) { fontName_ = name; }
  double FontSize() const { return fontSize_; }
  void setFontSize(double size) { fontSize_ = size; }
  bool FontBold() const { return bold_; }
  void setFontBold(bool on) { bold_ = on; }
  bool FontItalic() const { return italic_; }
  void setFontItalic(bool on) { italic_ = on; }
  bool FontUnderline() const { return underline_; }
  void setFontUnderline(bool on) { underline_ = on; }
  bool FontStrikethru() const { return strike_; }
  void setFontStrikethru(bool on) { strike_ = on; }
  QColor ForeColor() const { return foreColor_; }
  void setForeColor(const QColor& c) { foreColor_ = c; }

  int Orientation() const;
  void setOrientation(int orientation);
  int Duplex() const;
  void setDuplex(int duplex);

  // The current position, in twips from the top left corner of the printable area.
  double CurrentX() const { return x_; }
  void setCurrentX(double x) { x_ = x; }
  double CurrentY() const { return y_; }
  void setCurrentY(double y) { y_ = y; }

  // The printable area in twips (the scale is always twips).
  double ScaleWidth() const;
  double ScaleHeight() const;

  // Width and height of a text in the current font, in twips.
  double TextWidth(const QString& text) const;
  double TextHeight(const QString& text = QStringLiteral("X")) const;

  // Prints a text with the top of its cell at the current position. With newLine the
  // position moves to the start of the next line (X 0, Y one text height down); without it,
  // X moves past the text.
  void Print(const QString& text, bool newLine = true);
  // Draws a picture with its top left corner at (x, y): at its own size (1 pixel = 1/96 inch
  // unless the picture states its resolution) or stretched to width and height (twips).
  void PaintPicture(const QImage& picture, double x, double y, double width = -1,
                    double height = -1);
  // Ends the page of the open job (a page break before the next output).
  void NewPage();
  // Ends the job and sends it; nothing happens when no job is open.
  void EndDoc();
  // The PDF writer (the preview and the PDF file) keeps every job of a run in one file, in
  // order: while on, a job that ends leaves its file open and the next job starts on a new
  // sheet of it. Switching it off ends the file. A system printer sends each job as ever, and
  // so does a document printed into a file of its own (setPdfDocument). KeptJobs below is the
  // way runs switch it on.
  void setKeepJobs(bool on);
  bool keepJobs() const { return keepJobs_; }
  // Ends an open job without sending what is left. On a file that holds kept jobs of the run
  // the job's pages cannot be taken out again: the job ends there, and the earlier ones stay.
  void KillDoc();
  bool jobOpen() const;
  // Pages of the open or last job.
  int pagesPrinted() const { return pages_; }

  // The QPrinter behind, for the printer set-up and for whole-page prints (a window image):
  // paintJob starts the job when needed and hands the painter in device units, its viewport
  // being the printable area.
  QPrinter& qprinter();
  void paintJob(const std::function<void(QPainter&)>& paint);

  // The font that the texts use, for the printer's device.
  QFont resolvedFont() const;

 private:
  QPainter& painter();
  void endDocument();
  double dpiX() const;
  double dpiY() const;

  std::unique_ptr<QPrinter> printer_;
  std::unique_ptr<QPainter> painter_;
  PrinterEntry entry_;
  QString pdfOutput_;
  QString documentFolder_, documentName_;
  QString jobFile_;       // the PDF file of the open or last job
  bool ownFile_ = false;  // the open job prints into a document file of its own
  int keptJobs_ = 0;      // jobs ended in the open file
  QString fontName_ = QStringLiteral("Courier New");
  double fontSize_ = 10;
  bool bold_ = false, italic_ = false, underline_ = false, strike_ = false;
  QColor foreColor_ = Qt::black;
  double x_ = 0, y_ = 0;
  bool pagePending_ = false;
  bool keepJobs_ = false;
  bool jobEnded_ = false;  // kept jobs: the last one ended, the file is still open
  int pages_ = 0;
  int duplex_ = vbPRDPSimplex;
};

// The current printer of the program (made on first use, on the system's default printer or,
// without one, on the PDF writer).
Printer& currentPrinter();

// A run that prints many documents or labels in one go keeps every job on the current
// printer's PDF writer while it lives (Printer::setKeepJobs), and ends the file when it goes.
class KeptJobs {
 public:
  KeptJobs() : before_(currentPrinter().keepJobs()) { currentPrinter().setKeepJobs(true); }
  ~KeptJobs() { currentPrinter().setKeepJobs(before_); }
  KeptJobs(const KeptJobs&) = delete;
  KeptJobs& operator=(const KeptJobs&) = delete;

 private:
  bool before_;  // a run inside another leaves the outer one's file open
};

// The printer set-up ("CMDialog1"): the print dialog on the current printer; accepting makes
// the chosen printer and settings current. Returns true when accepted. The workstation's
// default printer is left as it is. A test may answer the dialog through setSetUpAnswer.
bool setUpPrinter(QWidget* parent);
void setSetUpAnswer(std::function<bool(Printer&)> answer);

// Resolves the designed font names to installed faces: "Courier New" to Liberation Mono;
// "Orator15 BT" to a monospaced face whose advance is 87 twips a character at 11 points
// (the advance scales with the size).
// The fixed advance in twips of a monospaced module face at a size ("Courier New" 10 pt: 120;
// "Orator15 BT" 11 pt: 87); 0 for any other font.
double fixedAdvance(const QString& fontName, double size);
QFont printerFont(const QString& name, double size, bool bold, bool italic, bool underline,
                  bool strike);

}  // namespace platform::print
