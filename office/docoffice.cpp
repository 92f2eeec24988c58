#include "office/docoffice.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <QWidget>

#include "core/devices/email.h"
#include "core/devices/process.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure_extra.h"
#include "office/paths.h"
#include "platform/db/recordset.h"
#include "platform/fs/fs.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"

namespace office {

namespace db = platform::db;
namespace fs = platform::fs;
namespace ui = platform::ui;

namespace {

const QString kDocOfficeSect = QStringLiteral("[Sect. DocOffice()]");

// A failure to start the file's program, with the run time's number (53 file not found ...).
struct StartFailure {
  int number = 0;
  QString description;
};

// The information box of the first two steps: the message, for message 12 the path, and the
// section with the step.
void stepBox(int message, const QString& path, const QString& step) {
  QString text = core::DizionMsg(message);
  if (message == 12) text += QStringLiteral("\r\n[") + path + QStringLiteral("]\r\n");
  text += QStringLiteral("\r\n") + kDocOfficeSect + QStringLiteral("\r\n[") + step + u']';
  ui::Dialogs::msgBox(text, ui::vbInformation);
}

// The configured program of a pair: the whole text as a program (a path may hold blanks),
// else its first word as the program and the rest as its leading arguments.
bool configuredCommand(const QString& command, QString& program, QStringList& arguments) {
  program = core::resolveProgram(command.trimmed());
  arguments.clear();
  if (!program.isEmpty()) return true;
  QStringList parts = QProcess::splitCommand(command);
  if (parts.isEmpty()) return false;
  program = core::resolveProgram(parts.takeFirst());
  arguments = parts;
  return !program.isEmpty();
}

// Starts the program with the file as its last argument; the program keeps running after
// the call, as a program opened for the user does.
std::optional<StartFailure> startProgram(const QString& command, const QString& path) {
  QString program;
  QStringList arguments;
  if (!configuredCommand(command, program, arguments))
    return StartFailure{53, QStringLiteral("File not found")};
  const QString native = fs::nativePath(path);
  arguments << (native.isEmpty() ? path : native);
  if (!QProcess::startDetached(program, arguments))
    return StartFailure{53, QStringLiteral("File not found")};
  return std::nullopt;
}

// The desktop's program for the file: the desktop services of the platform, else the
// desktop's opener xdg-open (a platform without desktop services, a session without a
// desktop environment of its own).
bool openWithDesktop(const QString& path, bool servicesTried = false) {
  const QString native = fs::nativePath(path);
  if (native.isEmpty()) return false;
  const QString file = QFileInfo(native).absoluteFilePath();
  if (!servicesTried && QDesktopServices::openUrl(QUrl::fromLocalFile(file))) return true;
  const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  return !opener.isEmpty() && QProcess::startDetached(opener, {file});
}

bool isExcel(const QString& extension) {
  return extension == QLatin1String("XLS") || extension == QLatin1String("XLSX") ||
         extension == QLatin1String("XLSM");
}

// The message of a program that could not be started: the one of the attachments window's
// kind for a row of that window, else the general one.
QString startFailureMessage(QWidget* owner, bool fromRow) {
  if (fromRow && owner && !ui::Tag(owner).startsWith(QLatin1String("Liste Prelievo"))) {
    switch (owner->property(kDocKindProperty).toInt()) {
      case 0:
        return core::DizionMsg(584);
      case 1:
        return core::DizionMsg(585);
      case 2:
        return core::DizionMsg(582);
      case 3:
        return core::DizionMsg(586);
      default:
        break;
    }
  }
  return core::DizionMsg(583);
}

// The box of a program that could not be started.
void startFailureBox(QWidget* owner, bool fromRow, const QString& command,
                     const StartFailure& failure, const QString& step) {
  QString text = startFailureMessage(owner, fromRow) + QStringLiteral("\r\n\r\n") + command;
  if (failure.number)
    text += QStringLiteral("\r\nError ") + QString::number(failure.number) +
            QStringLiteral("\r\n") + failure.description;
  text += QStringLiteral("\r\n(") + step + u')';
  ui::Dialogs::msgBox(text, ui::vbInformation);
}

void openPath(QWidget* owner, const QString& path, bool fromRow, QString& step) {
  step = QStringLiteral("Verifing file ...");
  if (!fs::fileExists(path)) {
    stepBox(12, path, step);
    return;
  }
  const QString name = fs::fileName(path);
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  const QString extension = dot < 0 ? QString() : name.mid(dot + 1).toUpper();
  if (extension == QLatin1String("RAR") || extension == QLatin1String("ZIP")) {
    stepBox(60, path, step);
    return;
  }

  step = QStringLiteral("Opening file ...");
  const core::Session& s = core::session();
  for (size_t i = 0; i < s.CrmIniKey.size(); ++i) {
    const QString key = s.CrmIniKey[i].trimmed();
    if (key.isEmpty()) break;
    if (key.compare(extension, Qt::CaseInsensitive) != 0) continue;
    const QString command = s.CrmIniPath[i].trimmed();
    const auto failure = startProgram(command, path);
    if (!failure) return;
    // A listed program for a workbook that does not start: the workbook's own program.
    if (!isExcel(extension)) {
      startFailureBox(owner, fromRow, command + u' ' + path, *failure, step);
      return;
    }
    break;
  }

  step = QStringLiteral("Opening file(1) ...");
  if (extension == QLatin1String("MSG")) return;
  if (extension == QLatin1String("JPG") || extension == QLatin1String("HTM")) {
    if (core::BrowserInternet(path) == core::openNoAssociation) openWithDesktop(path, true);
    return;
  }
  step += QStringLiteral("\r\n[") + path + u']';
  if (openWithDesktop(path)) return;
  ui::Dialogs::msgBox(core::DizionMsg(extension == QLatin1String("BMP") ? 582 : 131),
                      ui::vbInformation);
}

FileDialogChooser& chooserSlot() {
  static FileDialogChooser chooser;
  return chooser;
}

// The designed filter "Text|*.a|Text|*.b" as Qt's name filters, and the chosen one.
QStringList qtFilters(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList out;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts.at(i + 1);
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    out << parts.at(i) + QStringLiteral(" (") + patterns + u')';
  }
  return out;
}

std::optional<QString> fileDialog(QWidget* owner, const QString& mode, const QString& filter,
                                  const QString& title, const QString& folder) {
  if (const FileDialogChooser& c = chooserSlot()) return c(mode, filter, title, folder);
  QFileDialog dialog(owner, title, folder);
  const QStringList filters = qtFilters(filter);
  dialog.setNameFilters(filters);
  if (filters.size() >= 4 && filter.startsWith(QLatin1String("Bitmap (*.Bmp)")))
    dialog.selectNameFilter(filters.at(3));
  if (mode == QLatin1String("O")) {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
  } else if (mode == QLatin1String("D")) {
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
  } else {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  QString chosen = dialog.selectedFiles().constFirst();
  // A folder chosen is confirmed as the folder followed by the placeholder name "...".
  if (mode == QLatin1String("D")) chosen = QDir(chosen).absolutePath() + QStringLiteral("/...");
  return chosen;
}

}  // namespace

void DocOffice(QWidget* owner, const db::RecordsetPtr& rs) {
  QString step = QStringLiteral("Start procedure ...");
  auto section = [&]() -> QString { return QStringLiteral("Sect. DocOffice() - ") + step; };
  core::runProcedureAt(section, [&] {
    step = QStringLiteral("Connect recordset ...");
    if (!rs->isOpen() || rs->bof() || rs->eof()) {
      stepBox(5, QString(), step);
      return;
    }
    QString path;
    if (DocUnitaRetePath(path, 0, 0, rs) != 0) {
      stepBox(581, QString(), step);
      return;
    }
    openPath(owner, path, true, step);
  });
}

void DocOffice(QWidget* owner, const QString& path) {
  QString step = QStringLiteral("Start procedure ...");
  auto section = [&]() -> QString { return QStringLiteral("Sect. DocOffice() - ") + step; };
  core::runProcedureAt(section, [&] {
    if (owner && ui::Tag(owner) == QLatin1String("Accesso"))
      step = QStringLiteral("Start procedure (login) ...");
    openPath(owner, path, false, step);
  });
}

QString DocApriFile(const QString& mode, const QString& filter, const QString& title,
                    const QString& folder, QWidget* owner) {
  QString step = QStringLiteral("Filter setting ...");
  auto section = [&]() -> QString { return QStringLiteral("Sect. DocApriFile() - ") + step; };
  auto body = [&]() -> QString {
    const core::Session& s = core::session();
    const QString usedFilter = filter.isEmpty()
                                   ? QStringLiteral(
                                         "Bitmap (*.Bmp)|*.Bmp|Tiff (*.Tif)|*.Tif|JPeg "
                                         "(*.Jpg)|*.Jpg|... (*.*)|*.*")
                                   : filter;
    step = QStringLiteral("Defining parameters ...");
    const QString usedTitle = title.isEmpty() ? QStringLiteral("Zumel: File") : title;
    QString start = folder.trimmed();
    if (start.isEmpty()) start = fs::dirExists(s.PathCondivisa) ? s.PathCondivisa : s.PathBase;
    const QString nativeStart = fs::nativePath(start);
    step = mode == QLatin1String("O") ? QStringLiteral("Open modality ...")
                                      : QStringLiteral("Save modality ...");
    const std::optional<QString> chosen =
        fileDialog(owner, mode, usedFilter, usedTitle, nativeStart);
    step = QStringLiteral("Ending operations ...");
    if (!chosen) return QString();
    QString name = chosen->trimmed();
    if (name.isEmpty()) return QString();
    if (mode == QLatin1String("D") &&
        (!name.endsWith(QLatin1String("...")) || name == QLatin1String("...")))
      return QString();
    // The program keeps designed paths: a native choice is turned into its drive's form.
    if (!name.contains(QLatin1Char(':')) || name.startsWith(QLatin1Char('/'))) {
      const bool folderChoice = mode == QLatin1String("D");
      const QString native = folderChoice ? name.left(name.size() - 3) : name;
      QString designed = fs::designedPath(native);
      if (designed.isEmpty()) return QString();
      if (folderChoice && !designed.endsWith(QLatin1Char('\\'))) designed += u'\\';
      name = folderChoice ? designed + QStringLiteral("...") : designed;
    }
    if (name.size() >= 256) {
      ui::Dialogs::msgBox(core::DizionMsg(587), ui::vbInformation);
      return QString();
    }
    if (mode == QLatin1String("D")) name.chop(3);
    return name;
  };
  return core::runProcedureAt(section, body, QString());
}

void setFileDialogChooser(FileDialogChooser chooser) { chooserSlot() = std::move(chooser); }

}  // namespace office
