#pragma once
// The boxes of the job orders' sub-windows: an upper-case mask, a masked box, and a control
// bound to a field of a data control's current row.

#include <QString>

class QWidget;

namespace platform::db {
class DataControl;
}
namespace platform::ui {
class MaskEdBox;
}

namespace joborders {

// The input mask of an upper-case text box of `length` characters (">&&&...").
inline QString upperMask(int length) {
  return QStringLiteral(">") + QString(length, QLatin1Char('&'));
}

// A masked box of its designed name (no mask when `mask` is empty).
platform::ui::MaskEdBox* maskedBox(QWidget* parent, const char* name,
                                   const QString& mask = QString());
// `w` bound to `field` of `data`'s current row; showBound shows the field's value again.
void bindField(QWidget* w, platform::db::DataControl* data, const char* field);
void showBound(QWidget* w);

// A sub-window closed other than by its own keys asks first (620): true when the user agrees.
bool leavingConfirmed();

}  // namespace joborders
