/*
 * Walks a copy of the window registry backwards, so windows that leave the registry while closing
 * do not shift the entries still to visit.
 */
#include "core/windows/closeothers.h"

#include <QPointer>

#include "core/data/dbopen.h"
#include "core/windows/designedwindow.h"
#include "core/windows/formaperti.h"
#include "platform/ui/controls.h"

namespace core {

void closeOtherWindows(const std::function<bool(const QString& tag)>& keep) {
  const QList<FormAperti::Entry> entries = formAperti().entries();
  for (qsizetype i = entries.size() - 1; i >= 1; --i) {
    QPointer<QWidget> w = entries.at(i).window;
    if (!w) continue;
    const QString tag = platform::ui::Tag(w);
    if (tag.left(7).compare(QLatin1String("@/Zumel"), Qt::CaseInsensitive) == 0 ||
        FormAperti::windowName(w) == QLatin1String("frmTasks") || (keep && keep(tag)))
      continue;
    // Unloading may destroy the window, hence the second test of the QPointer. The close event
    // calls Form_Unload again, which then returns at once.
    if (auto* designed = qobject_cast<DesignedWindow*>(w.data())) designed->Form_Unload();
    if (w) w->close();
  }
  Attendi(1, 0);
}

}  // namespace core
