/*
 * Small helpers for building dialogs: filling a driver call, adapting the label test to the
 * sweep's signature, and placing labelled fields in a grid.
 */
#include "docdialogs/podialogs.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"

namespace docdialogs {

namespace db = platform::db;
namespace ui = platform::ui;

DriverCall driverCall(DialogCaller* caller, int type, const db::RecordsetPtr& header, int rowCount,
                      bool enabled, QWidget* owner) {
  DriverCall call;
  call.type = type;
  call.header = header;
  call.enabled = enabled;
  call.caller = caller;
  call.rowCount = rowCount;
  call.owner = owner;
  return call;
}

std::function<bool(const QString&, const DriverCall&)> sweepExcept(const QStringList& names) {
  // The test is built once and kept in the closure; the call argument is ignored.
  return [skips = exceptLabelsAnd(names)](const QString& name, const DriverCall&) {
    return skips(name);
  };
}

QLabel* addField(QGridLayout* grid, int row, int column, const QString& labelName,
                 const QString& caption, QWidget* field) {
  // The grid must already be installed on a widget, which becomes the label's parent.
  QWidget* parent = grid->parentWidget();
  QLabel* label = nullptr;
  if (!caption.isEmpty() || !labelName.isEmpty()) {
    label = ui::newLabel(parent, labelName, caption);
    // Column pair 1 puts the label in grid column 2 and the field in 3.
    grid->addWidget(label, row, column * 2);
  }
  if (field) grid->addWidget(field, row, column * 2 + 1);
  return label;
}

}  // namespace docdialogs
