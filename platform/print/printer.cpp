#include "platform/print/printer.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRawFont>

namespace platform::print {

namespace {

std::optional<QList<PrinterEntry>>& fixedPrinters() {
  static std::optional<QList<PrinterEntry>> entries;
  return entries;
}

std::function<bool(Printer&)>& setUpAnswer() {
  static std::function<bool(Printer&)> answer;
  return answer;
}

// The PDF writer's file for jobs that name neither a chosen file nor a document.
QString fallbackPdf() { return QDir(QDir::tempPath()).filePath(QStringLiteral("Zumel.pdf")); }

// A document's own file in `folder`: `name`.pdf, else the first free `name` (n).pdf. The file
// is made empty here, so that a job of another program or workstation that looks for a free
// name at the same time cannot take it.
QString reserveDocumentFile(const QString& folder, const QString& name) {
  if (!QDir().mkpath(folder))
    throw PrinterError(QStringLiteral("The folder %1 cannot be made").arg(folder));
  for (int n = 1; n < 10000; ++n) {
    const QString file = QDir(folder).filePath(n == 1 ? name + QStringLiteral(".pdf")
                                                      : name + QStringLiteral(" (%1).pdf").arg(n));
    QFile probe(file);
    if (probe.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return file;
    if (!probe.exists())
      throw PrinterError(QStringLiteral("The file %1 cannot be written").arg(file));
  }
  throw PrinterError(QStringLiteral("No free name for %1 in %2").arg(name, folder));
}

PrinterEntry pdfEntry() {
  const QString name = QString::fromLatin1(kPdfDriverName);
  return PrinterEntry{name, name, true, false, true};
}

// Monospaced faces of the module texts: the installed face and its advance in twips per point
// of size ("Courier New" 10 pt: 120 twips a character; "Orator15 BT" 11 pt: 87 twips).
struct MonoFace {
  const char* name;
  const char* face;
  double twipsPerPoint;
  double sizeFactor;  // the face's size for a size of the designed font
};
constexpr MonoFace kMonoFaces[] = {
    {"Courier New", "Liberation Mono", 12.0, 1.0},
    // Liberation Mono advances 0.6 em: 87 twips at 11 pt is the face at 11 * 87 / 132 pt.
    {"Orator15 BT", "Liberation Mono", 87.0 / 11.0, 87.0 / 132.0},
};

const MonoFace* monoFace(const QString& name) {
  for (const MonoFace& m : kMonoFaces)
    if (name.compare(QLatin1String(m.name), Qt::CaseInsensitive) == 0) return &m;
  return nullptr;
}

}  // namespace

double fixedAdvance(const QString& fontName, double size) {
  const MonoFace* mono = monoFace(fontName);
  return mono && size > 0 ? mono->twipsPerPoint * size : 0;
}

QList<PrinterEntry> printers() {
  if (fixedPrinters()) return *fixedPrinters();
  QList<PrinterEntry> list;
  const QList<QPrinterInfo> infos = QPrinterInfo::availablePrinters();
  for (const QPrinterInfo& info : infos) {
    PrinterEntry e;
    e.deviceName = info.printerName();
    // A queue without a model still has the system's spooler as its driver.
    e.driverName = info.makeAndModel().isEmpty() ? QStringLiteral("CUPS") : info.makeAndModel();
    // A stopped queue (or one that refuses jobs, which the system reports as an error state)
    // gives no device.
    e.handle = info.state() != QPrinter::Error && info.state() != QPrinter::Aborted;
    const QList<QPrinter::DuplexMode> modes = info.supportedDuplexModes();
    e.duplex =
        modes.contains(QPrinter::DuplexLongSide) || modes.contains(QPrinter::DuplexShortSide);
    list.append(e);
  }
  list.append(pdfEntry());
  return list;
}

void setFixedPrinters(std::optional<QList<PrinterEntry>> entries) {
  fixedPrinters() = std::move(entries);
}

PrinterError::PrinterError(const QString& what) : std::runtime_error(what.toStdString()) {}

QFont printerFont(const QString& name, double size, bool bold, bool italic, bool underline,
                  bool strike) {
  QFont font;
  const MonoFace* mono = monoFace(name);
  font.setFamily(mono ? QString::fromLatin1(mono->face) : name);
  if (mono) font.setStyleHint(QFont::Monospace);
  font.setPointSizeF(size > 0 ? size * (mono ? mono->sizeFactor : 1.0) : 10);
  font.setBold(bold);
  font.setItalic(italic);
  font.setUnderline(underline);
  font.setStrikeOut(strike);
  if (mono) {
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
  }
  return font;
}

Printer::Printer() : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
  const QString def = fixedPrinters() ? QString() : QPrinterInfo::defaultPrinterName();
  PrinterEntry chosen = pdfEntry();
  if (!def.isEmpty()) {
    const QList<PrinterEntry> list = printers();
    for (const PrinterEntry& e : list)
      if (e.deviceName == def && e.usable()) chosen = e;
  }
  select(chosen);
}

Printer::~Printer() { KillDoc(); }

QString Printer::DeviceName() const { return entry_.deviceName; }
QString Printer::DriverName() const { return entry_.driverName; }
bool Printer::usable() const { return entry_.usable(); }

void Printer::select(const PrinterEntry& entry) {
  endDocument();
  entry_ = entry;
  if (entry.pdf) {
    printer_->setOutputFormat(QPrinter::PdfFormat);
    printer_->setOutputFileName(pdfOutput_.isEmpty() ? fallbackPdf() : pdfOutput_);
    // The PDF writer's printable area leaves the margins a paper printer has, so that a layout
    // placed in it prints the same on paper and in the file.
    printer_->setPageMargins(QMarginsF(kPdfMarginMm, kPdfMarginMm, kPdfMarginMm, kPdfMarginMm),
                             QPageLayout::Millimeter);
  } else if (!QPrinterInfo::printerInfo(entry.deviceName).isNull()) {
    printer_->setOutputFileName(QString());
    printer_->setOutputFormat(QPrinter::NativeFormat);
    printer_->setPrinterName(entry.deviceName);
  }
}

void Printer::setPdfOutput(const QString& nativePath) {
  endDocument();
  pdfOutput_ = nativePath;
  if (entry_.pdf) printer_->setOutputFileName(pdfOutput_.isEmpty() ? fallbackPdf() : pdfOutput_);
}

void Printer::setPdfDocument(const QString& nativeFolder, const QString& name) {
  // A chosen file keeps the run's jobs together; otherwise the next document starts its own.
  if (pdfOutput_.isEmpty() && entry_.pdf && painter_ && !ownFile_) endDocument();
  documentFolder_ = nativeFolder;
  documentName_ = name;
}

QString Printer::pdfOutput() const { return pdfOutput_; }

int Printer::Orientation() const {
  return printer_->pageLayout().orientation() == QPageLayout::Landscape ? vbPRORLandscape
                                                                        : vbPRORPortrait;
}

void Printer::setOrientation(int orientation) {
  printer_->setPageOrientation(orientation == vbPRORLandscape ? QPageLayout::Landscape
                                                              : QPageLayout::Portrait);
}

int Printer::Duplex() const { return duplex_; }

void Printer::setDuplex(int duplex) {
  // The object keeps the code: the PDF writer has no duplex of its own to report back.
  duplex_ = duplex == vbPRDPHorizontal || duplex == vbPRDPVertical ? duplex : vbPRDPSimplex;
  printer_->setDuplex(duplex == vbPRDPHorizontal ? QPrinter::DuplexShortSide
                      : duplex == vbPRDPVertical ? QPrinter::DuplexLongSide
                                                 : QPrinter::DuplexNone);
}

double Printer::dpiX() const { return printer_->logicalDpiX(); }
double Printer::dpiY() const { return printer_->logicalDpiY(); }

double Printer::ScaleWidth() const { return printer_->width() * 1440.0 / dpiX(); }
double Printer::ScaleHeight() const { return printer_->height() * 1440.0 / dpiY(); }

namespace {

// The face of a font at the size it has on a device, kept per font and resolution: making it
// costs more than printing a field.
QRawFont deviceRawFont(const QFont& font, QPaintDevice* device) {
  static QHash<QString, QRawFont> faces;
  const QString key = font.key() + QLatin1Char('@') + QString::number(device->logicalDpiY());
  auto it = faces.find(key);
  if (it == faces.end()) it = faces.insert(key, QRawFont::fromFont(QFont(font, device)));
  return *it;
}

// A text of a monospaced face drawn as one run of glyphs, one character cell each, from the
// baseline point `at`; false (nothing drawn) when the face lacks a character of it.
bool drawCells(QPainter& p, const QRawFont& face, const QString& text, const QPointF& at,
               double step) {
  if (!face.isValid()) return false;
  const QList<quint32> glyphs = face.glyphIndexesForString(text);
  if (glyphs.size() != text.size() || glyphs.contains(0)) return false;
  QList<QPointF> positions;
  positions.reserve(glyphs.size());
  for (int i = 0; i < glyphs.size(); ++i) positions << QPointF(i * step, 0);
  QGlyphRun run;
  run.setRawFont(face);
  run.setGlyphIndexes(glyphs);
  run.setPositions(positions);
  run.setUnderline(p.font().underline());
  run.setStrikeOut(p.font().strikeOut());
  p.drawGlyphRun(at, run);
  return true;
}

}  // namespace

QFont Printer::resolvedFont() const {
  return printerFont(fontName_, fontSize_, bold_, italic_, underline_, strike_);
}

double Printer::TextWidth(const QString& text) const {
  if (const double advance = fixedAdvance(fontName_, fontSize_)) return advance * text.size();
  return QFontMetricsF(resolvedFont(), printer_.get()).horizontalAdvance(text) * 1440.0 / dpiX();
}

double Printer::TextHeight(const QString& text) const {
  Q_UNUSED(text);
  return QFontMetricsF(resolvedFont(), printer_.get()).height() * 1440.0 / dpiY();
}

QPainter& Printer::painter() {
  if (painter_ && jobEnded_) {
    // The next of the kept jobs starts on a sheet of its own.
    if (!printer_->newPage()) throw PrinterError(QStringLiteral("The printer cannot add a page"));
    jobEnded_ = false;
    pagePending_ = false;
    pages_ = 1;
  } else if (!painter_) {
    jobFile_.clear();
    ownFile_ = false;
    QString file;
    if (entry_.pdf) {
      ownFile_ = pdfOutput_.isEmpty() && !documentName_.isEmpty();
      file = !pdfOutput_.isEmpty() ? pdfOutput_
             : ownFile_            ? reserveDocumentFile(documentFolder_, documentName_)
                                   : fallbackPdf();
      printer_->setOutputFileName(file);
    }
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(printer_.get())) {
      if (ownFile_) QFile::remove(file);
      ownFile_ = false;
      throw PrinterError(QStringLiteral("The printer %1 cannot start a job").arg(DeviceName()));
    }
    painter_ = std::move(painter);
    jobFile_ = file;
    keptJobs_ = 0;
    pages_ = 1;
    pagePending_ = false;
  } else if (pagePending_) {
    if (!printer_->newPage()) throw PrinterError(QStringLiteral("The printer cannot add a page"));
    ++pages_;
    pagePending_ = false;
  }
  return *painter_;
}

void Printer::Print(const QString& text, bool newLine) {
  QPainter& p = painter();
  const QFont font = resolvedFont();
  p.setFont(font);
  p.setPen(foreColor_);
  const QFontMetricsF metrics(font, printer_.get());
  const QPointF at(x_ * dpiX() / 1440.0, y_ * dpiY() / 1440.0 + metrics.ascent());
  if (const double advance = fixedAdvance(fontName_, fontSize_)) {
    // A monospaced face of the modules: each character stands in its own grid cell, so a
    // line never drifts from the columns of the module, whatever the face's rounding.
    const double step = advance * dpiX() / 1440.0;
    if (!drawCells(p, deviceRawFont(font, printer_.get()), text, at, step))
      for (int i = 0; i < text.size(); ++i)
        p.drawText(QPointF(at.x() + i * step, at.y()), QString(text[i]));
  } else {
    p.drawText(at, text);
  }
  if (newLine) {
    x_ = 0;
    y_ += metrics.height() * 1440.0 / dpiY();
  } else {
    x_ += TextWidth(text);
  }
}

void Printer::PaintPicture(const QImage& picture, double x, double y, double width, double height) {
  if (picture.isNull()) return;
  QPainter& p = painter();
  const double imageDpiX = picture.dotsPerMeterX() > 0 ? picture.dotsPerMeterX() * 0.0254 : 96;
  const double imageDpiY = picture.dotsPerMeterY() > 0 ? picture.dotsPerMeterY() * 0.0254 : 96;
  if (width < 0) width = picture.width() * 1440.0 / imageDpiX;
  if (height < 0) height = picture.height() * 1440.0 / imageDpiY;
  p.drawImage(QRectF(x * dpiX() / 1440.0, y * dpiY() / 1440.0, width * dpiX() / 1440.0,
                     height * dpiY() / 1440.0),
              picture);
}

void Printer::NewPage() {
  painter();
  pagePending_ = true;
  x_ = 0;
  y_ = 0;
}

void Printer::EndDoc() {
  if (keepJobs_ && entry_.pdf && painter_ && !ownFile_) {
    if (!jobEnded_) ++keptJobs_;
    jobEnded_ = true;
    pagePending_ = false;
    x_ = 0;
    y_ = 0;
    return;
  }
  endDocument();
}

void Printer::endDocument() {
  if (painter_) {
    painter_->end();
    painter_.reset();
  }
  // What prints on the writer's device directly (a text document) never goes into the file of
  // the document printed last.
  if (ownFile_ && entry_.pdf)
    printer_->setOutputFileName(pdfOutput_.isEmpty() ? fallbackPdf() : pdfOutput_);
  jobEnded_ = false;
  ownFile_ = false;
  keptJobs_ = 0;
  pagePending_ = false;
  x_ = 0;
  y_ = 0;
}

void Printer::setKeepJobs(bool on) {
  keepJobs_ = on;
  if (!on && jobEnded_) endDocument();
}

void Printer::KillDoc() {
  if (painter_ && entry_.pdf && keptJobs_ > 0) {
    // The documents the run kept in this file stay in it.
    if (!jobEnded_) EndDoc();
    return;
  }
  const bool open = painter_ != nullptr;
  if (open) printer_->abort();
  endDocument();
  // The PDF writer cannot abort: the part written so far goes away instead.
  if (open && entry_.pdf && !jobFile_.isEmpty()) QFile::remove(jobFile_);
  if (open) jobFile_.clear();
}

bool Printer::jobOpen() const { return painter_ != nullptr && !jobEnded_; }

QPrinter& Printer::qprinter() { return *printer_; }

void Printer::paintJob(const std::function<void(QPainter&)>& paint) { paint(painter()); }

Printer& currentPrinter() {
  // Made on first use (a QPrinter needs the application object).
  static std::unique_ptr<Printer> printer = std::make_unique<Printer>();
  return *printer;
}

void setSetUpAnswer(std::function<bool(Printer&)> answer) { setUpAnswer() = std::move(answer); }

bool setUpPrinter(QWidget* parent) {
  Printer& printer = currentPrinter();
  // The set-up changes the printer of the next job: an open one is sent first.
  printer.EndDoc();
  if (setUpAnswer()) return setUpAnswer()(printer);
  // The file the dialog offers when none was chosen is the writer's own: taking it as offered
  // chooses no file.
  const QString offered =
      printer.pdfOutput().isEmpty() ? printer.qprinter().outputFileName() : QString();
  QPrintDialog dialog(&printer.qprinter(), parent);
  dialog.setObjectName(QStringLiteral("CMDialog1"));
  // The set-up form of the dialog: the printer and its settings, no page range to print.
  dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
  // A cancel leaves the printer as it was.
  if (dialog.exec() != QDialog::Accepted) return false;
  QPrinter& chosen = printer.qprinter();
  if (chosen.outputFormat() == QPrinter::PdfFormat) {
    const QString file = chosen.outputFileName();
    if (!file.isEmpty() && file != offered) printer.setPdfOutput(file);
    printer.select(pdfEntry());
    return true;
  }
  const QList<PrinterEntry> list = printers();
  for (const PrinterEntry& e : list)
    if (e.deviceName == chosen.printerName()) printer.select(e);
  return true;
}

}  // namespace platform::print
