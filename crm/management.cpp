/*
 * Holds two helpers for the bulk operations, one that closes other windows and one that drives the
 * main window's bar.
 */
#include "crm/management.h"

#include <QPointer>
#include <QProgressBar>

#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/windows/closeothers.h"
#include "core/windows/designedwindow.h"
#include "core/windows/formaperti.h"
#include "core/windows/lookups.h"
#include "platform/ui/controls.h"

namespace crm {

namespace ui = platform::ui;

void closeOtherWindows() {
  core::closeOtherWindows([](const QString& tag) {
    return tag.startsWith(QLatin1String("tbX"), Qt::CaseInsensitive) ||
           tag == QLatin1String("Management");
  });
}

void mainProgress(int value) {
  QWidget* main = core::mainWindow();
  auto* bar = main ? main->findChild<QProgressBar*>(QStringLiteral("ProgressBar1")) : nullptr;
  if (!bar) return;
  // The range is set before the value, since Qt ignores a value outside the current range.
  bar->setRange(0, 100);
  bar->setValue(value);
}

}  // namespace crm
