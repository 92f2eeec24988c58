/*
 * Opens manuals, guides and addresses through the desktop, builds the support mail and shows the
 * dashboard. Manuals and guides both end in openWithDesktopProgram, whose bool lets the guide code
 * fall back from the shared folder's copy to the remote page and then to a message. Addresses come
 * from the installation's settings, while folder and language choices come from the session. The
 * functions at the end publish these actions as openers called by name with a list of variants.
 */
#include "office/manuals.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QWidget>

#include "core/data/dbopen.h"
#include "core/devices/email.h"
#include "core/devices/process.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/windows/formaperti.h"
#include "core/windows/openers.h"
#include "core/windows/windows.h"
#include "platform/fs/fs.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/shown.h"
#include "platform/ui/toolbands.h"

namespace office {

namespace ui = platform::ui;

namespace {

const QString kSettingsGroup = QStringLiteral("Settings");

// A key that is not set comes back as an empty text, which the guide code takes as having no
// address to open.
QString installationSetting(const QString& key) {
  QSettings settings;
  settings.beginGroup(kSettingsGroup);
  return settings.value(key).toString().trimmed();
}

// The guides by number: the local file name and whether the remote page has an Italian
// version besides the English one.
struct Guide {
  const char* file;
  // When false, guideAddress reads the English key whatever language the caller asks for.
  bool italianPage;
};
// The position is the guide number minus one, so moving an entry changes both the file and the
// settings keys that belong to a number.
constexpr Guide kGuides[] = {
    {"Zumel_Microsoft_Excel.pdf", true},
    {"Zumel_Microsoft_Project.pdf", true},
    {"Zumel_Route_Planning.pdf", false},
    {"Zumel_Statistics.pdf", false},
};

// Guards the index guide - 1 into kGuides: with four entries, 1 to 4 pass, while 0 and 5 do not.
bool validGuide(int guide) { return guide >= 1 && guide <= int(std::size(kGuides)); }

}  // namespace

// A result above 32 counts as success, the convention of the Windows call ShellExecute. Only
// openNoAssociation goes on to xdg-open; another failure returns false at once, so the target is
// not tried twice.
bool openWithDesktopProgram(const QString& target) {
  const long result = core::BrowserInternet(target);
  if (result > 32) return true;
  if (result != core::openNoAssociation) return false;
  // A platform without desktop services (a session without a desktop environment of its own):
  // the desktop's opener, with the file's native path or the address as its one argument.
  const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (opener.isEmpty()) return false;
  QString argument = target.trimmed();
  if (platform::fs::fileExists(argument)) {
    // The path is made absolute so that it does not depend on the working folder of the process
    // that is started.
    argument = QFileInfo(platform::fs::nativePath(argument)).absoluteFilePath();
  } else if (argument.startsWith(QLatin1String("www."), Qt::CaseInsensitive)) {
    argument.prepend(QStringLiteral("http://"));
  }
  // The argument goes in a list, without a shell, so blanks and quotes in a path arrive intact.
  // True means that the opener started, not that it could show the document.
  return QProcess::startDetached(opener, {argument});
}

namespace {

bool openTarget(const QString& target) { return openWithDesktopProgram(target); }

// Common body of both ElabBIGT overloads; an empty setEnabled means that there is no control to
// disable. The variables step and shown stand outside the try so that the error heading and the
// final message can tell how far the run got.
void ElabBIGTWith(int guide, const std::function<void(bool)>& setEnabled) {
  QString step = QStringLiteral("Initialization ...");
  QString shown;
  try {
    if (setEnabled) setEnabled(false);
    bool opened = false;
    const QString local = guideLocalPath(guide);
    if (!local.isEmpty() && platform::fs::fileExists(local)) {
      step = QStringLiteral("Local File ... [") + local + u']';
      shown = local;
      opened = openTarget(local);
    }
    if (!opened) {
      const core::Session& s = core::session();
      // The order of the tests matters: an invalid number stops at the first one, before kGuides
      // is indexed. Its address is then empty, nothing is opened and the message follows.
      const bool english = !validGuide(guide) || !kGuides[guide - 1].italianPage ||
                           s.IsoPaese == QLatin1String("US");
      const QString address = guideAddress(guide, english);
      step = QStringLiteral("Remote File ... [") + address + u']';
      shown = address;
      // An address that cannot be opened is told below, not by the opener's own message.
      opened = !address.isEmpty() && openTarget(address);
    }
    step = QStringLiteral("Finishing ...");
    // The control is enabled before the message is shown, and again in the catch, so neither an
    // unopened guide nor a standard exception leaves it disabled.
    if (setEnabled) setEnabled(true);
    if (!opened) {
      ui::Dialogs::msgBox(core::DizionMsg(562) + core::kCrLf + core::kCrLf + QStringLiteral("> ") +
                              shown + QStringLiteral(" <"),
                          ui::vbInformation, ui::Dialogs::programTitle());
    }
  } catch (const std::exception& e) {
    if (setEnabled) setEnabled(true);
    core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. ElabBIGT() - ") + step);
  }
}

}  // namespace

void ElabManuali(const QString& target, int mode, const QString& markerPath) {
  core::runProcedure(
      QStringLiteral("Sect. ElabManuali()") + core::kCrLf + core::kCrLf + u'[' + target + u']',
      [&] {
        ui::Hourglass hourglass;
        const bool marked = !markerPath.trimmed().isEmpty();
        // An existing marker ends the call before the target is looked at, so not even the message
        // about a missing file appears again.
        if (marked && platform::fs::fileExists(markerPath)) return;
        if (mode <= 0) {
          if (platform::fs::fileExists(target)) {
            openWithDesktopProgram(target);
          } else {
            ui::Dialogs::msgBox(
                core::DizionMsg(137) + core::kCrLf + core::kCrLf + u'[' + target + u']',
                ui::vbInformation, ui::Dialogs::programTitle());
          }
        } else {
          openWithDesktopProgram(target);
        }
        if (marked) {
          QFile marker(platform::fs::nativePath(markerPath));
          // Opening for writing is enough to create the empty marker. A failure is thrown so that
          // it is reported under this procedure's heading, since without the marker the next call
          // would open the target again.
          if (!marker.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw core::RuntimeError(75, marker.errorString());
        }
      });
}

QString supportAddress() { return installationSetting(QStringLiteral("SupportAddress")); }

// Guide 2 in Italian reads "GuideAddress2" and in English "GuideAddress2EN"; guide 3 reads
// "GuideAddress3EN" in both cases.
QString guideAddress(int guide, bool english) {
  if (!validGuide(guide)) return {};
  const QString key = QStringLiteral("GuideAddress") + QString::number(guide);
  if (english || !kGuides[guide - 1].italianPage)
    return installationSetting(key + QStringLiteral("EN"));
  return installationSetting(key);
}

// PathCondivisa must end with a backslash, because the folder name is appended directly. The
// result is a designed path, still to be converted before Qt's file classes can use it.
QString guideLocalPath(int guide) {
  if (!validGuide(guide)) return {};
  const core::Session& s = core::session();
  return s.PathCondivisa +
         (s.IsoPaese == QLatin1String("US") ? QStringLiteral("Documents\\")
                                            : QStringLiteral("Documenti\\")) +
         QString::fromLatin1(kGuides[guide - 1].file);
}

QString supportRequestBody(const QString& mainCaption) {
  const QStringList version = core::programVersion().split(u'.');
  const QString kind =
      core::session().MultiUser ? QStringLiteral("Multi-User") : QStringLiteral("Single User");
  return QStringLiteral("Sender: ") + mainCaption.trimmed().mid(74, 20) + core::kCrLf +
         core::kCrLf + QStringLiteral("@/Zumel ") + mainCaption.mid(22, 5) +
         QStringLiteral("  Patch ") + QStringLiteral(" (") + version.value(0) + u'.' +
         version.value(1) + u'.' + version.value(2) + QStringLiteral(") - ") + kind + core::kCrLf +
         QString(78, u'-') + core::kCrLf +
         QStringLiteral("Description of the problem or other necessity:") + core::kCrLf;
}

void ElabRichAssist() {
  try {
    QWidget* main = core::formAperti().Item(QStringLiteral("Zero"));
    const QString body = supportRequestBody(main ? ui::Caption(main) : QString());
    // The mail body is an HTML fragment: the text with its line breaks kept.
    QString html = body.toHtmlEscaped();
    // Escaping has to come before this replacement, otherwise the break tags themselves would be
    // escaped and appear as text.
    html.replace(core::kCrLf, QStringLiteral("<br>"));
    core::Email(supportAddress(), QStringLiteral("Support request"), html);
  } catch (const std::exception& e) {
    core::MsgErrore(core::ErrObject::from(e));
  }
}

// A null control becomes an empty function, which ElabBIGTWith skips. The lambda keeps the bare
// pointer, so the control must outlive the call.
void ElabBIGT(int guide, QWidget* control) {
  ElabBIGTWith(guide,
               control ? std::function<void(bool)>([control](bool on) { control->setEnabled(on); })
                       : std::function<void(bool)>());
}

void ElabBIGT(int guide, ui::Tool* control) {
  ElabBIGTWith(guide,
               control ? std::function<void(bool)>([control](bool on) { control->setEnabled(on); })
                       : std::function<void(bool)>());
}

void Dashboard(QWidget* dashboard, QWidget* main, const QString& caption, int flag,
               ui::ToolBands* toolbar) {
  core::runProcedure(QStringLiteral("Sect. Dashboard()"), [&] {
    if (!dashboard) return;
    ui::Hourglass hourglass;
    ui::SetTag(dashboard, caption);
    // With a flag of -1 the two buttons keep their state; a button that the dashboard does not
    // have is passed over.
    if (flag != -1) {
      for (const char* name : {"Command2", "Command3"}) {
        if (auto* button = dashboard->findChild<QWidget*>(QString::fromLatin1(name)))
          button->setEnabled(false);
      }
    }
    // The same list serves the registration, which gives the tools back, and the disabling below.
    // Keeping one list ensures that a tool disabled here is also one that gets enabled again.
    const QList<core::ToolRef> tools = {{QStringLiteral("Statistica"), QStringLiteral("Dashboard")},
                                        {QStringLiteral("zToolbar1"), QStringLiteral("Dashboard")}};
    // The tools come back when the dashboard closes.
    core::registerSingleInstance(dashboard, QString(), toolbar, tools);
    // The tools are disabled only when the window was really shown; after any other result they
    // stay usable.
    if (core::VisFinest(main, dashboard, 0) == 0) {
      core::Attendi(5, 0);
      core::setToolsEnabled(toolbar, tools, false);
    }
  });
}

void registerManuals() {
  // Missing arguments read as empty or 0, so a call with the target alone checks that the file
  // exists and uses no marker.
  core::registerOpener(QStringLiteral("ElabManuali"), [](QVariantList& args) {
    ElabManuali(args.value(0).toString(), args.value(1).toInt(), args.value(2).toString());
  });
  core::registerOpener(QStringLiteral("ElabRichAssist"), [](QVariantList&) { ElabRichAssist(); });
  core::registerOpener(QStringLiteral("ElabBIGT"), [](QVariantList& args) {
    ElabBIGT(args.value(0).toInt(), qobject_cast<QWidget*>(args.value(1).value<QObject*>()));
  });
  // A missing flag reads as 0, not -1, so Command2 and Command3 are disabled. A second argument
  // that is no widget is replaced by the window "Zero".
  core::registerOpener(QStringLiteral("Dashboard"), [](QVariantList& args) {
    auto widgetAt = [&args](int i) {
      return qobject_cast<QWidget*>(args.value(i).value<QObject*>());
    };
    QWidget* main = widgetAt(1) ? widgetAt(1) : core::formAperti().find(QStringLiteral("Zero"));
    ui::ToolBands* toolbar = qobject_cast<ui::ToolBands*>(args.value(4).value<QObject*>());
    Dashboard(widgetAt(0), main, args.value(2).toString(), args.value(3).toInt(), toolbar);
  });
}

}  // namespace office
