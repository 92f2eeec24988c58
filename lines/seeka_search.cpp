// The searches of the selection window's list: the search fields, the composite code field,
// the condition dialog and the renaming of placeholder articles.

#include "lines/frmSeekA.h"

namespace lines {

void frmSeekA::GridSeekA_MouseUp() {}

}  // namespace lines
