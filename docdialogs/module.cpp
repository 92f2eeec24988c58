/*
 * Passes the module's registration straight on to the forms' own.
 */
#include "docdialogs/module.h"

#include "docdialogs/forms.h"

namespace docdialogs {

void registerModule() { registerForms(); }

}  // namespace docdialogs
