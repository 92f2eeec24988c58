// The line entry of the selection window: the quantity field's got-focus and lost-focus
// handling, the unit conversion, the line totals and the entry fields' handlers.

#include "core/values/numbers.h"
#include "lines/frmSeekA.h"
#include "platform/ui/maskedbox.h"

namespace lines {

void frmSeekA::MaskEdBox1_GotFocus() {}

void frmSeekA::MaskEdBox1_LostFocus() {}

void frmSeekA::CalcTot() {}

void frmSeekA::CalcUM() {}

void frmSeekA::MaskEdBox2_LostFocus() {}

void frmSeekA::connectLineFields() {}

}  // namespace lines
