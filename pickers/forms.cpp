#include "pickers/forms.h"

#include "core/windows/forms.h"
#include "pickers/frmSQL.h"

namespace pickers {

void registerForms() {
  core::registerForm(QStringLiteral("frmSQL"),
                     [](QWidget* parent) -> QDialog* { return new frmSQL(parent); });
}

}  // namespace pickers
