/*
 * Locates a company's settings file, cuts it into lines and puts the captions found there into the
 * session. ElabCampiCont drives the steps: the path is built, the lines are loaded, the values are
 * cut out, and each goes to the slot given by its position. A missing file ends the work quietly,
 * while an unreadable one throws into the surrounding runProcedure. Path, reading and parsing take
 * the base name and width as parameters and keep no state.
 */
#include "contracts/captions.h"

#include <QFile>
#include <QStringList>

#include "core/session/session.h"
#include "core/text/procedure.h"
#include "core/text/texthelpers.h"
#include "core/windows/openers.h"
#include "platform/fs/fs.h"
#include "platform/ui/dialogs.h"

namespace contracts {

namespace {

// The slots the file fills and the width of a caption.
constexpr int kCaptionSlots = 11;
constexpr int kCaptionWidth = 12;

}  // namespace

QString contractsSettingsPath(const QString& base) {
  // The last four characters of PathDitta include its closing separator, so `base` can follow
  // directly.
  const core::Session& s = core::session();
  return s.PathCondivisa + QStringLiteral("DITTA") + s.PathDitta.right(4) + base +
         (s.IsoPaese != QLatin1String("IT") ? QStringLiteral("-US") : QString()) +
         QStringLiteral(".ini");
}

QString contrattiConfigPath() { return contractsSettingsPath(QStringLiteral("ContrattiConfig")); }

bool readContractsSettings(const QString& path, QStringList& lines) {
  lines.clear();
  if (!platform::fs::fileExists(path)) return false;
  QFile file(platform::fs::nativePath(path));
  if (!file.open(QIODevice::ReadOnly))
    throw std::runtime_error(
        QString("the file " + path + " could not be read: " + file.errorString()).toStdString());
  lines = core::fromAnsi(file.readAll()).split(QLatin1Char('\n'));
  for (QString& line : lines)
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
  return true;
}

QStringList settingsValues(const QStringList& lines, int width) {
  QStringList values;
  for (const QString& line : lines) {
    if (line.startsWith(QLatin1Char('#'))) continue;
    const int mark = line.indexOf(QLatin1String("--"));
    if (mark < 0) break;
    values << line.mid(mark + 2, width);
  }
  return values;
}

void ElabCampiCont() {
  core::runProcedure(QStringLiteral("Sect. ElabCampiCont()"), [&] {
    platform::ui::Hourglass wait;
    QStringList lines;
    if (!readContractsSettings(contrattiConfigPath(), lines)) return;
    auto& slots = core::session().CampiContr;
    int n = 0;
    for (const QString& caption : settingsValues(lines, kCaptionWidth)) {
      // Counted before the test, so an empty caption still uses up its slot number and the later
      // ones do not shift.
      ++n;
      if (caption.isEmpty() || n > kCaptionSlots) continue;
      slots[size_t(n - 1)] = caption;
    }
  });
}

void registerCaptionsOpener() {
  core::registerOpener(QStringLiteral("ElabCampiCont"), [](QVariantList&) { ElabCampiCont(); });
}

}  // namespace contracts
