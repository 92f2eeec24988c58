#include "core/devices/process.h"

#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QStringList>
#include <QThread>
#include <QWidget>
#include <exception>
#include <memory>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/text/procedure_extra.h"
#include "platform/fs/fs.h"
#include "platform/ui/dialogs.h"

#ifndef ZUMEL_VERSION
#define ZUMEL_VERSION "0.0.0"
#endif

namespace core {

namespace ui = platform::ui;
namespace fs = platform::fs;

namespace {

int shellPollIntervalMs = 10;

// A poll count past which EsegShellWait asks whether to go on waiting.
constexpr int kPollsBeforeQuestion = 6000;

// "C:\..." or "C:..." (a drive letter), or any path written with "\": a designed path.
bool isDesignedPath(const QString& text) {
  static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
  return text.contains(u'\\') || drive.match(text).hasMatch();
}

// An argument that names a file on a mapped drive ("C:\VADIZA\TEMP\X.ZIP").
bool isMappedDrivePath(const QString& text) {
  static const QRegularExpression drive(QStringLiteral("^([A-Za-z]):[\\\\/]"));
  const auto m = drive.match(text);
  return m.hasMatch() && !fs::driveRoot(m.captured(1).at(0).toUpper()).isEmpty();
}

bool isExecutableFile(const QString& native) {
  const QFileInfo info(native);
  return !native.isEmpty() && info.isFile() && info.isExecutable();
}

// An executable file at a designed or native path, also without a final ".EXE".
QString resolvePath(const QString& path) {
  const QString native = fs::nativePath(path);
  if (isExecutableFile(native)) return QFileInfo(native).absoluteFilePath();
  if (path.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive)) {
    const QString bare = fs::nativePath(path.left(path.size() - 4));
    if (isExecutableFile(bare)) return QFileInfo(bare).absoluteFilePath();
  }
  return QString();
}

// The program and arguments of a command line, with designed paths made native. A program
// that cannot be found is a run-time error 53 when `strict`, else it is kept as written.
QStringList splitCommandLine(const QString& commandLine, bool strict) {
  QStringList parts = QProcess::splitCommand(commandLine.trimmed());
  if (parts.isEmpty())
    throw RuntimeError(5, QStringLiteral("Invalid procedure call or argument: empty command"),
                       QStringLiteral("Zumel"));
  const QString program = resolveProgram(parts.first());
  if (!program.isEmpty())
    parts[0] = program;
  else if (strict)
    throw RuntimeError(53, QStringLiteral("File not found: ") + parts.first(),
                       QStringLiteral("Zumel"));
  else if (isDesignedPath(parts.first()) && !fs::nativePath(parts.first()).isEmpty())
    parts[0] = fs::nativePath(parts.first());
  for (int i = 1; i < parts.size(); ++i)
    if (isMappedDrivePath(parts[i])) parts[i] = fs::nativePath(parts[i]);
  return parts;
}

// A process started for a caller that does not wait for its end: it keeps running when
// the caller's process object would go away, and is released once it has ended. The object
// is never destroyed while the program runs, so the program is never killed by us.
void keepRunning(QProcess* process) {
  if (process->state() == QProcess::NotRunning) {
    delete process;
    return;
  }
  QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
#if defined(__SANITIZE_ADDRESS__)
  // Still running, or ended without the event loop having seen it, when the program exits:
  // kept on purpose, not lost.
  __lsan_ignore_object(process);
#endif
}

// A started program's own input is empty; what it writes goes where ours goes.
void prepareProcess(QProcess& process, const QStringList& parts) {
  process.setProgram(parts.first());
  process.setArguments(parts.mid(1));
  process.setStandardInputFile(QProcess::nullDevice());
  process.setProcessChannelMode(QProcess::ForwardedChannels);
}

// A run-time error for a program that did not start.
RuntimeError notStarted(const QProcess& process) {
  const int number = process.error() == QProcess::FailedToStart ? 53 : 5;
  return RuntimeError(number, process.errorString() + " (" + process.program() + ")",
                      QStringLiteral("Zumel"));
}

// Quoted for sh: nothing inside single quotes is special except the quote itself.
QString shellQuote(const QString& text) {
  QString out = text;
  out.replace(u'\'', QStringLiteral("'\\''"));
  return u'\'' + out + u'\'';
}

QString folderWithSlash(const QString& native) {
  return native.endsWith(u'/') ? native : native + u'/';
}

// The name of the first batch file "0.bat", "1.bat" ... "A.bat" ... that does not exist in
// a native folder (compared without regard to case, as the folder is designed).
QString freeBatchName(const QString& nativeFolder) {
  const QStringList present =
      QDir(nativeFolder)
          .entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot);
  QSet<QString> taken;
  for (const QString& name : present) taken.insert(name.toLower());
  for (qlonglong n = 0;; ++n) {
    const QString name = QString::number(n, 16).toUpper() + QStringLiteral(".bat");
    if (!taken.contains(name.toLower())) return name;
  }
}

bool sameFile(const QString& a, const QString& b) {
  const QString ca = QFileInfo(a).canonicalFilePath();
  return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// The version written beside a file in "<file>.version": its first line when it reads as a
// version ("3.00.0016"), else empty.
QString sidecarVersion(const QString& native) {
  const QString path = fs::nativePath(native + QStringLiteral(".version"));
  QFile f(path);
  if (path.isEmpty() || !QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly)) return QString();
  const QString line = QString::fromUtf8(f.readLine(256)).trimmed();
  static const QRegularExpression version(QStringLiteral("^\\d+(\\.\\d+)*$"));
  return version.match(line).hasMatch() ? line : QString();
}

void activateWindow(QWidget* window) {
  if (window->isMinimized()) window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
  window->raise();
  window->activateWindow();
  QWidget* target = window->focusWidget() ? window->focusWidget() : window;
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  QCoreApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  QCoreApplication::sendEvent(target, &release);
}

}  // namespace

QString resolveProgram(const QString& program) {
  if (program.isEmpty()) return QString();
  if (isDesignedPath(program) || program.contains(u'/')) return resolvePath(program);
  QString found = QStandardPaths::findExecutable(program);
  if (found.isEmpty() && program.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
    found = QStandardPaths::findExecutable(program.left(program.size() - 4));
  return found;
}

int EsegShellWait0(const QString& commandLine, int timeoutMs, int /*windowStyle*/,
                   ShellWaitOutcome* outcome, qint64* processId) {
  if (outcome) *outcome = ShellWaitOutcome::NotStarted;
  if (processId) *processId = 0;
  auto body = [&] {
    auto process = std::make_unique<QProcess>();
    prepareProcess(*process, splitCommandLine(commandLine, true));
    process->start();
    if (!process->waitForStarted(-1)) throw notStarted(*process);
    if (processId) *processId = process->processId();
    ui::DoEvents();

    ShellWaitOutcome how = ShellWaitOutcome::Ended;
    if (process->state() != QProcess::NotRunning && !process->waitForFinished(timeoutMs) &&
        process->state() != QProcess::NotRunning)
      how = process->error() == QProcess::Timedout ? ShellWaitOutcome::TimedOut
                                                   : ShellWaitOutcome::NotWaitable;
    keepRunning(process.release());
    if (outcome) *outcome = how;
    return how == ShellWaitOutcome::TimedOut ? 0 : -1;
  };
  return runProcedure(QStringLiteral("Sect. EsegShellWait0()"), body, 0);
}

int setShellPollInterval(int milliseconds) {
  const int previous = shellPollIntervalMs;
  shellPollIntervalMs = qMax(0, milliseconds);
  return previous;
}

void EsegShellWait(const QString& commandLine, const QString& folder, int /*windowStyle*/,
                   QString* batchFile, qint64* processId) {
  if (batchFile) batchFile->clear();
  if (processId) *processId = 0;
  auto body = [&] {
    const QString nativeFolder = fs::nativePath(folder);
    if (nativeFolder.isEmpty() || !QFileInfo(nativeFolder).isDir())
      throw RuntimeError(76, QStringLiteral("Path not found"), QStringLiteral("Zumel"));
    const QString name = freeBatchName(nativeFolder);
    const QString script = folderWithSlash(nativeFolder) + name;
    if (batchFile) *batchFile = name;

    // The designed lines, for sh: the command (each part quoted), then the file deletes
    // itself.
    QStringList command;
    for (const QString& part : splitCommandLine(commandLine, false)) command << shellQuote(part);
    const QString text = QStringLiteral("#!/bin/sh\n") + command.join(u' ') +
                         QStringLiteral("\nrm -f -- ") + shellQuote(script) + u'\n';
    // Only its owner may read the script: the command line may carry a password.
    QFile f(script);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        f.write(text.toUtf8()) < 0)
      throw RuntimeError(75, QStringLiteral("Path/File access error: ") + f.errorString(),
                         QStringLiteral("Zumel"));
    f.close();

    ui::DoEvents();
    auto process = std::make_unique<QProcess>();
    prepareProcess(*process, {QStringLiteral("/bin/sh"), script});
    process->setWorkingDirectory(nativeFolder);
    // The batch job leads a process group of its own, as a program started from the
    // desktop would.
    process->setChildProcessModifier([] { ::setpgid(0, 0); });
    process->start();
    if (!process->waitForStarted(-1)) throw notStarted(*process);
    if (processId) *processId = process->processId();

    // Poll while the file exists. Once the script has ended the file can no longer go away
    // (it could not be deleted), so waiting stops too.
    int polls = 0;
    while (QFileInfo::exists(script)) {
      ui::DoEvents();
      if (process->state() == QProcess::NotRunning) break;
      if (shellPollIntervalMs > 0) QThread::msleep(shellPollIntervalMs);
      if (++polls > kPollsBeforeQuestion &&
          ui::Dialogs::msgBox(DizionMsg(1546), ui::vbYesNo + ui::vbQuestion) == ui::vbNo)
        break;
    }
    keepRunning(process.release());
  };
  runProcedure(QStringLiteral("Sect. EsegShellWait()"), body);
}

int VerifUnitDir(int mode, const QString& path) {
  auto body = [&] {
    if (fs::fileExists(path)) return -1;
    if (mode == 1)
      ui::Dialogs::msgBox(DizionMsg(581) + QStringLiteral("\r\n\r\n[") + path + u']',
                          ui::vbInformation);
    return 0;
  };
  return runProcedure(QStringLiteral("Sect. VerifUnitDir()"), body, 0);
}

int VerifDiRR(const QString& path) {
  auto body = [&] {
    const QString native = fs::nativePath(path);
    const QFileInfo info(native);
    if (native.isEmpty() || !info.exists())
      throw RuntimeError(53, QStringLiteral("File not found"), QStringLiteral("Zumel"));
    return info.isDir() ? -1 : 0;
  };
  return runProcedure(QStringLiteral("Sect. VerifDiRR()"), body, 0);
}

QString programVersion() { return QStringLiteral(ZUMEL_VERSION); }

QString VerifVersFile(const QString& file, int full) {
  auto section = [&]() -> QString {
    return QStringLiteral("Sect. VerifVersFile() [") + file + u']';
  };
  auto body = [&] {
    const QString native = fs::nativePath(file);
    if (native.isEmpty() || !QFileInfo(native).isFile())
      throw RuntimeError(53, QStringLiteral("File not found"), QStringLiteral("Zumel"));
    const QString version = sameFile(native, QCoreApplication::applicationFilePath())
                                ? programVersion()
                                : sidecarVersion(native);
    return full == -1 ? version : version.left(3);
  };
  return runProcedureAt(section, body, QStringLiteral("0.0"));
}

int VerifUDF(QLabel* picture, QString& folder, QString& file) {
  auto body = [&] {
    bool reload = false;
    bool silent = false;
    if (folder.startsWith(u'*')) {
      reload = true;
      folder.remove(0, 1);
    }
    while (folder.startsWith(u'#')) {
      silent = true;
      folder.remove(0, 1);
    }
    if (folder.isEmpty()) folder = session().PathImmagini;
    file = folder + file;

    if (fs::fileExists(file)) {
      if (picture && (reload || picture->pixmap().isNull())) {
        QImageReader reader(fs::nativePath(file));
        reader.setDecideFormatFromContent(true);
        const QImage image = reader.read();
        if (image.isNull())
          throw RuntimeError(481, QStringLiteral("Invalid picture: ") + reader.errorString(),
                             QStringLiteral("Zumel"));
        picture->setPixmap(QPixmap::fromImage(image));
      }
      return -1;
    }
    if (!silent)
      ui::Dialogs::msgBox(DizionMsg(581) + QStringLiteral("\r\n\r\n[") + file + u']',
                          ui::vbInformation);
    return 0;
  };
  return runProcedure(QStringLiteral("Sect. VerifUDF()"), body, 0);
}

void ElabZumelProd(const QString& title, const QString& program) {
  auto body = [&] {
    // A window of this program.
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->isWindow() && w->isVisible() && w->windowTitle() == title) {
        activateWindow(w);
        return;
      }
    }
    // A window of another program of this desktop (-F: the title as it is, not a part of
    // it in any case).
    const QString wmctrl = QStandardPaths::findExecutable(QStringLiteral("wmctrl"));
    if (!wmctrl.isEmpty()) {
      QProcess p;
      p.setStandardInputFile(QProcess::nullDevice());
      p.setStandardOutputFile(QProcess::nullDevice());
      p.setStandardErrorFile(QProcess::nullDevice());
      p.start(wmctrl, {QStringLiteral("-F"), QStringLiteral("-a"), title});
      if (p.waitForFinished(5000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
        return;
      if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(1000);
      }
    }
    // The program itself.
    const QString designed = session().PathBase + program + QStringLiteral(".EXE");
    const QString exe = resolvePath(designed);
    bool started = false;
    if (!exe.isEmpty()) started = QProcess::startDetached(exe, {}, QFileInfo(exe).absolutePath());
    if (!started)
      ui::Dialogs::msgBox(DizionMsg(131) + QStringLiteral("\r\n\r\n[") + session().PathBase +
                              program + QStringLiteral(".exe]"),
                          ui::vbInformation);
  };
  runProcedure(QStringLiteral("Sect. ElabZumelProd()"), body);
}

}  // namespace core
