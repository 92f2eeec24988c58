#include "crm/management.h"

#include <QPointer>
#include <QProgressBar>

#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/windows/designedwindow.h"
#include "core/windows/formaperti.h"
#include "core/windows/lookups.h"
#include "platform/ui/controls.h"

namespace crm {

namespace ui = platform::ui;

void closeOtherWindows() {
  const QList<core::FormAperti::Entry> entries = core::formAperti().entries();
  for (qsizetype i = entries.size() - 1; i >= 1; --i) {
    QPointer<QWidget> w = entries.at(i).window;
    if (!w) continue;
    const QString tag = ui::Tag(w);
    if (tag.left(7).compare(QLatin1String("@/Zumel"), Qt::CaseInsensitive) == 0 ||
        tag.startsWith(QLatin1String("tbX"), Qt::CaseInsensitive) ||
        tag == QLatin1String("Management") ||
        core::FormAperti::windowName(w) == QLatin1String("frmTasks"))
      continue;
    if (auto* designed = qobject_cast<core::DesignedWindow*>(w.data())) designed->Form_Unload();
    if (w) w->close();
  }
  core::Attendi(1, 0);
}

void mainProgress(int value) {
  QWidget* main = core::mainWindow();
  auto* bar = main ? main->findChild<QProgressBar*>(QStringLiteral("ProgressBar1")) : nullptr;
  if (!bar) return;
  bar->setRange(0, 100);
  bar->setValue(value);
}

}  // namespace crm
