#pragma once
// The counterparty master data's part of the program's registration (shell/modules.h): the
// window factories of its dialogs, by their designed names.

namespace parties {

// Registers the name-and-address dialog "frmClientiSA". Later calls register it again.
void registerModule();

}  // namespace parties
