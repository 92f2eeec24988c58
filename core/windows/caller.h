#pragma once
// Late-bound access to a calling window: a picker or a sub-dialog reaches the window that
// called it through its registry key (FormAperti), then its members by their designed
// names (objectName), as the callers name their children. A missing key is RuntimeError 5
// (the registry's), a missing member RuntimeError 438, a missing column of a data control's
// row the recordset's 3265; the picker's error box reports them.
//
//   QWidget* target = core::callerWindow("Cinquanta");
//   core::setCallerText(target, "MaskEdBox23", zone);           // text, masked text, caption
//   core::setCallerColumn(target, "DatCF", "ZONA", zone);       // pending edit of the row
//   core::writeCallerRow(dataControl(target, "DatCat"), 2, [&](Recordset& r) { ... });
//
// Writes into a control that is bound to a field of a data control reach the control's
// record through the binding (the field of the current row is written, then shown).

#include <QString>
#include <QVariant>
#include <functional>

#include "platform/db/fwd.h"

class QWidget;

namespace platform::db {
class DataControl;
}
namespace platform::ui {
class Tool;
}

namespace core {

// The window registered under `key`; RuntimeError 5 when none is.
QWidget* callerWindow(const QString& key);

// The text of a control of the window: a text or masked box, a label's or button's caption,
// a combo box's text, a text area's plain text. RuntimeError 438 for a member that is none
// of these.
QString callerText(QWidget* window, const QString& control);
void setCallerText(QWidget* window, const QString& control, const QString& text);
// The free Tag text of a control.
QString callerTag(QWidget* window, const QString& control);
void setCallerTag(QWidget* window, const QString& control, const QString& tag);

// A column of the current row of a data control of the window, left as a pending edit for
// the window's own save. A data control without a current row (empty list, BOF/EOF) is the
// recordset's error 3021.
void setCallerColumn(QWidget* window, const QString& dataControl, const QString& column,
                     const QVariant& value);
QVariant callerColumn(QWidget* window, const QString& dataControl, const QString& column);

// A saved write into the recordset of a data control: BlockDBAdo with an empty field name in
// `mode` (1 saves a pending edit of the current row, 2 appends a new row) and, when that
// succeeded, `assign` writes the columns and the row is saved (Update). False when the write
// was skipped because the record-lock routine failed (it reported the failure itself).
bool writeCallerRow(platform::db::DataControl* data, int mode,
                    const std::function<void(platform::db::Recordset&)>& assign);

// A tool of a toolbar of the window by band and name; RuntimeError 438 when the toolbar or
// the tool is not there.
platform::ui::Tool& callerTool(QWidget* window, const QString& toolbar, const QString& band,
                               const QString& tool);
// A tool by its fixed index in the toolbar's tool collection (counted over its bands in
// order, from 0); RuntimeError 35600 when the toolbar has no tool there.
platform::ui::Tool& callerToolAt(QWidget* window, const QString& toolbar, int index);

// A line added to a flex grid of the window (cells separated by tabs).
void addCallerGridLine(QWidget* window, const QString& grid, const QString& line);

// A box whose text a picker set from code: the text goes into the record's bound field when
// it differs from it (a text set from code is not written back by the binding).
void writeBoxToRecord(QWidget* box, platform::db::DataControl* data);

}  // namespace core
