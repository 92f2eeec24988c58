#pragma once
// The office area's part of the program's registration (shell/modules.h): the windows and
// openers that other subsystems reach by name.

namespace office {

// Registers the office area's window factories and openers. Later calls register them again.
void registerModule();

}  // namespace office
