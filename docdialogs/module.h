#pragma once
// The header and row dialogs' part of the program's registration (shell/modules.h): their
// window factories, by the dialogs' designed names.

namespace docdialogs {

// Registers the dialogs' window factories. Later calls register them again.
void registerModule();

}  // namespace docdialogs
