#include "print/printpdfs.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <exception>
#include <poppler-qt6.h>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "platform/db/recordset.h"
#include "platform/fs/fs.h"
#include "platform/print/printer.h"
#include "platform/ui/dialogs.h"

namespace print {

namespace fs = platform::fs;
namespace pp = platform::print;
namespace ui = platform::ui;

namespace {

// How long a conversion of one document may take.
constexpr int kConversionTimeoutMs = 120000;

void showMissingFile(const QString& file) {
  ui::Dialogs::msgBox(core::DizionMsg(560) % QStringLiteral("! (PrintPDFs)") % core::kCrLf %
                          core::kCrLf % QStringLiteral("[") % file % QStringLiteral("]"),
                      ui::vbOKOnly + ui::vbInformation);
}

// Paints every page of a PDF on the current printer, each from a new page, scaled to fit
// the printable area. False when the file is no readable PDF.
bool printPdfPages(const QString& nativeFile) {
  std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(nativeFile);
  if (!doc || doc->isLocked()) return false;
  doc->setRenderBackend(Poppler::Document::QPainterBackend);
  doc->setRenderHint(Poppler::Document::Antialiasing);
  doc->setRenderHint(Poppler::Document::TextAntialiasing);
  pp::Printer& printer = pp::currentPrinter();
  for (int i = 0; i < doc->numPages(); ++i) {
    std::unique_ptr<Poppler::Page> page = doc->page(i);
    if (!page) continue;
    // A page of a file printed before ends first.
    if (printer.jobOpen()) printer.NewPage();
    printer.paintJob([&](QPainter& painter) {
      const QSizeF points = page->pageSizeF();
      const QRect area = painter.viewport();
      if (points.isEmpty() || area.isEmpty()) return;
      const double scale = std::min(area.width() / points.width(), area.height() / points.height());
      // The page's points become device pixels at the resolution that fits it on the area.
      painter.save();
      page->renderToPainter(&painter, 72 * scale, 72 * scale);
      painter.restore();
    });
  }
  return true;
}

// The profile of one LibreOffice run: settings that keep macros from ever running.
bool writeSafeProfile(const QString& profileDir) {
  const QString user = profileDir + QStringLiteral("/user");
  if (!QDir().mkpath(user)) return false;
  QFile f(user + QStringLiteral("/registrymodifications.xcu"));
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  f.write(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
      "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
      "<item oor:path=\"/org.openoffice.Office.Common/Security/Scripting\">"
      "<prop oor:name=\"MacroSecurityLevel\" oor:op=\"fuse\"><value>3</value></prop></item>\n"
      "<item oor:path=\"/org.openoffice.Office.Common/Security/Scripting\">"
      "<prop oor:name=\"DisableMacrosExecution\" oor:op=\"fuse\"><value>true</value></prop>"
      "</item>\n"
      "</oor:items>\n");
  return f.error() == QFileDevice::NoError;
}

// Converts a document into a PDF in `outDir` with LibreOffice headless: the PDF's native
// path; empty when the program does not start; an error when it made no PDF.
QString convertToPdf(const QString& program, const QString& nativeFile, const QString& outDir,
                     const QString& profileDir) {
  if (!writeSafeProfile(profileDir))
    throw core::RuntimeError(75, QStringLiteral("Path/File access error"));
  QProcess soffice;
  soffice.setProgram(program);
  // The file is one argument: nothing in its name is read as an option or by a shell.
  soffice.setArguments({QStringLiteral("-env:UserInstallation=") +
                            QUrl::fromLocalFile(profileDir).toString(QUrl::FullyEncoded),
                        QStringLiteral("--headless"), QStringLiteral("--norestore"),
                        QStringLiteral("--nolockcheck"), QStringLiteral("--convert-to"),
                        QStringLiteral("pdf"), QStringLiteral("--outdir"), outDir, nativeFile});
  soffice.setProcessChannelMode(QProcess::MergedChannels);
  soffice.start();
  if (!soffice.waitForStarted()) return QString();
  QElapsedTimer timer;
  timer.start();
  while (soffice.state() != QProcess::NotRunning && !timer.hasExpired(kConversionTimeoutMs)) {
    soffice.waitForFinished(50);
    QCoreApplication::processEvents();
  }
  if (soffice.state() != QProcess::NotRunning) {
    soffice.kill();
    soffice.waitForFinished();
  }
  const QString pdf =
      QDir(outDir).filePath(QFileInfo(nativeFile).completeBaseName() + QStringLiteral(".pdf"));
  if (!QFileInfo::exists(pdf))
    throw core::RuntimeError(5, QStringLiteral("The document could not be converted: ") +
                                    QString::fromLocal8Bit(soffice.readAll()).trimmed());
  return pdf;
}

}  // namespace

int PrintPDFs(const QStringList& files) {
  QString step = QStringLiteral("Sending PDF's file ...");
  QString file;
  pp::Printer& printer = pp::currentPrinter();
  const bool ownJob = !printer.jobOpen();
  try {
    for (const QString& f : files) {
      file = f;
      const QString native = fs::nativePath(f);
      if (native.isEmpty() || !QFileInfo(native).isFile()) {
        // What was printed before the missing file goes out.
        if (ownJob) printer.EndDoc();
        showMissingFile(f);
        return 0;
      }
      if (!printPdfPages(native))
        throw core::RuntimeError(5, QStringLiteral("The file is no readable PDF"));
    }
    step = QStringLiteral("Closing the session ...");
    if (ownJob) printer.EndDoc();
    return -1;
  } catch (const std::exception& e) {
    if (ownJob) printer.EndDoc();
    core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. PrintPDFs() - ") % step %
                                                      core::kCrLf % core::kCrLf %
                                                      QStringLiteral("[  ") % file %
                                                      QStringLiteral("]"));
    return 0;
  }
}

QString officeProgram() {
  QString program = QStandardPaths::findExecutable(QStringLiteral("soffice"));
  if (program.isEmpty()) program = QStandardPaths::findExecutable(QStringLiteral("libreoffice"));
  return program;
}

void DocStmpFile(const platform::db::RecordsetPtr& attachments, int mode) {
  QString path;
  pp::Printer& printer = pp::currentPrinter();
  const bool ownJob = !printer.jobOpen();
  try {
    if (!attachments || !attachments->isOpen() || (attachments->bof() && attachments->eof())) {
      ui::Dialogs::msgBox(core::DizionMsg(5), ui::vbOKOnly + ui::vbInformation);
      return;
    }
    ui::Hourglass hourglass;
    const QString program = officeProgram();
    // Without the office program nothing can be printed, and nothing is said.
    if (program.isEmpty()) return;
    QTemporaryDir work;
    if (!work.isValid()) throw core::RuntimeError(75, QStringLiteral("Path/File access error"));
    const QString outDir = work.filePath(QStringLiteral("out"));
    const QString profileDir = work.filePath(QStringLiteral("profile"));
    QDir().mkpath(outDir);
    if (mode != 0) attachments->MoveFirst();
    while (!attachments->eof()) {
      const QString pathh = attachments->field(QStringLiteral("PATHH")).toString().trimmed();
      path = pathh;
      if (pathh.toUpper().endsWith(QLatin1String(".DOC"))) {
        const QString rete = attachments->field(QStringLiteral("RETE")).toString();
        path = (rete.isEmpty() ? core::session().UnitaRete + u':' : rete) + pathh;
        const QString native = fs::nativePath(path);
        if (native.isEmpty() || !QFileInfo(native).isFile()) {
          ui::Dialogs::msgBox(core::DizionMsg(581), ui::vbOKOnly + ui::vbInformation);
          break;
        }
        const QString pdf = convertToPdf(program, native, outDir, profileDir);
        // An office program that cannot be started ends the routine without a word.
        if (pdf.isEmpty()) break;
        if (!printPdfPages(pdf))
          throw core::RuntimeError(5, QStringLiteral("The converted document cannot be read"));
        QFile::remove(pdf);
      }
      if (mode != -1) break;
      attachments->MoveNext();
    }
    if (ownJob) printer.EndDoc();
    if (mode != 0) attachments->MoveFirst();
  } catch (const std::exception& e) {
    if (ownJob) printer.EndDoc();
    try {
      if (mode != 0) attachments->MoveFirst();
    } catch (const std::exception&) {
      // The first error is the one reported.
    }
    core::MsgErroreSect(core::ErrObject::from(e),
                        QStringLiteral("Sect. DocStmpFile() [") % path % QStringLiteral("]"));
  }
}

}  // namespace print
