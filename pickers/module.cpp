#include "pickers/module.h"

#include "pickers/forms.h"

namespace pickers {

void registerModule() { registerForms(); }

}  // namespace pickers
