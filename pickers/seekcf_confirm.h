#pragma once
// The confirm of the counterparty picker: checks the chosen counterparty against its caller
// and delivers it (see pickers/frmSeekCF.h for what it may rely on).

namespace pickers {

class frmSeekCF;

// Returns the ending of the picker (CfEnding).
int cfConfirm(frmSeekCF& picker);

}  // namespace pickers
