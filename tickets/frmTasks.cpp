#include "tickets/frmTasks.h"

#include <QCloseEvent>
#include <QVBoxLayout>

#include "core/text/dizion.h"
#include "core/text/procedure.h"
#include "core/windows/formaperti.h"
#include "platform/db/datacontrol.h"
#include "platform/ui/dialogs.h"

namespace tickets {

namespace ui = platform::ui;

frmTasks::frmTasks(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmTasks"), QStringLiteral("Monitor")) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  DatTasks = new platform::db::DataControl(this, QStringLiteral("DatTasks"));
}

frmTasks::~frmTasks() = default;

void frmTasks::closeEvent(QCloseEvent* event) {
  const bool asked = core::runProcedure(
      QStringLiteral("(AI) UnloadMode()"),
      [&] {
        if (Tag == QLatin1String("END")) return true;
        if (ui::Dialogs::msgBox(core::DizionMsg(1607), ui::vbYesNo + ui::vbQuestion) != ui::vbYes)
          return false;
        return ui::Dialogs::msgBox(core::DizionMsg(625), ui::vbYesNo + ui::vbQuestion) == ui::vbYes;
      },
      true);
  if (!asked) {
    event->ignore();
    return;
  }
  core::DesignedWindow::closeEvent(event);
}

void frmTasks::unload() { core::ScaricaForm(QStringLiteral("frmTasks")); }

}  // namespace tickets
