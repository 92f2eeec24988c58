#pragma once
// The pickers' part of the program's registration (shell/modules.h): the windows that other
// subsystems open by name.

namespace pickers {

// Registers the pickers' window factories. Later calls register them again.
void registerModule();

}  // namespace pickers
