/*
 * Makes masked boxes and ties controls to the fields of a data control's current row; bindField
 * has to come first, because showBound works through the binding it leaves on the control.
 */
#include "joborders/boxes.h"

#include "core/text/dizion.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"

namespace joborders {

namespace ui = platform::ui;

ui::MaskEdBox* maskedBox(QWidget* parent, const char* name, const QString& mask) {
  auto* b = new ui::MaskEdBox(parent, QLatin1String(name));
  if (!mask.isEmpty()) b->setMask(mask);
  return b;
}

void bindField(QWidget* w, platform::db::DataControl* data, const char* field) {
  ui::SetDataField(w, QLatin1String(field));
  ui::FieldBinding::bind(w, data, QLatin1String(field));
}

void showBound(QWidget* w) {
  // A control without a binding is passed over.
  if (ui::FieldBinding* b = ui::FieldBinding::of(w)) b->showValue();
}

bool leavingConfirmed() {
  // No is the default button, so a bare Enter gives false.
  return ui::Dialogs::msgBox(core::DizionMsg(620),
                             ui::vbYesNo + ui::vbInformation + ui::vbDefaultButton2,
                             QStringLiteral("Zumel")) == ui::vbYes;
}

}  // namespace joborders
