#include "docdialogs/forms.h"

namespace docdialogs {

void registerForms() {}

}  // namespace docdialogs
