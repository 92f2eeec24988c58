/*
 * Routes the error signals of an optional grid and of a list of data controls to one message box,
 * with the owner as context object, so the connections end when the owner is destroyed.
 */
#include "crm/dataerrors.h"

#include "platform/db/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"

namespace crm {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

void errorBox(int number, const QString& description) {
  ui::Dialogs::msgBox(
      QStringLiteral("[Error] ") + QString::number(number) + QStringLiteral(" - ") + description,
      ui::vbOKOnly);
}

}  // namespace

void connectDataErrors(QObject* owner, ui::DataGrid* grid, const QList<db::DataControl*>& data) {
  // A null grid is allowed, for callers that have data controls alone.
  if (grid)
    QObject::connect(grid, &ui::DataGrid::error, owner, [](int number, const QString& text) {
      if (number != 7007) errorBox(number, text);
    });
  for (db::DataControl* d : data)
    QObject::connect(d, &db::DataControl::error, owner,
                     [](int number, const QString& text, bool& showBox) {
                       // Cleared before the number is tested, so 383 too leaves the caller's flag
                       // false.
                       showBox = false;
                       if (number != 383) errorBox(number, text);
                     });
}

}  // namespace crm
