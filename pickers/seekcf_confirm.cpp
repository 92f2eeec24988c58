/*
 * Returns 0 for any picker, which it neither reads nor changes.
 */
#include "pickers/seekcf_confirm.h"

namespace pickers {

int cfConfirm(frmSeekCF&) { return 0; }

}  // namespace pickers
