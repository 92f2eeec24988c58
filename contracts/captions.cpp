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

QString contrattiConfigPath() {
  const core::Session& s = core::session();
  return s.PathCondivisa + QStringLiteral("DITTA") + s.PathDitta.right(4) +
         QStringLiteral("ContrattiConfig") +
         (s.IsoPaese != QLatin1String("IT") ? QStringLiteral("-US") : QString()) +
         QStringLiteral(".ini");
}

void ElabCampiCont() {
  core::runProcedure(QStringLiteral("Sect. ElabCampiCont()"), [&] {
    const QString path = contrattiConfigPath();
    if (!platform::fs::fileExists(path)) return;
    platform::ui::Hourglass wait;
    QFile file(platform::fs::nativePath(path));
    if (!file.open(QIODevice::ReadOnly))
      throw std::runtime_error(
          QString("the file " + path + " could not be read: " + file.errorString()).toStdString());
    const QStringList lines = core::fromAnsi(file.readAll()).split(QLatin1Char('\n'));
    file.close();
    auto& slots = core::session().CampiContr;
    int n = 0;
    for (QString line : lines) {
      if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
      if (line.startsWith(QLatin1Char('#'))) continue;
      const int mark = line.indexOf(QLatin1String("--"));
      if (mark < 0) break;
      ++n;
      const QString caption = line.mid(mark + 2, kCaptionWidth);
      if (caption.isEmpty() || n > kCaptionSlots) continue;
      slots[size_t(n - 1)] = caption;
    }
  });
}

void registerCaptionsOpener() {
  core::registerOpener(QStringLiteral("ElabCampiCont"), [](QVariantList&) { ElabCampiCont(); });
}

}  // namespace contracts
