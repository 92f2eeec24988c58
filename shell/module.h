#pragma once
// The shell's part of the program's registration (shell/modules.h): its windows (users and
// passwords, configuration, the generic code-table window) and the openers of the main
// toolbar.

namespace shell {

// Registers the shell's window factories and its openers. Later calls register them again.
void registerModule();

}  // namespace shell
