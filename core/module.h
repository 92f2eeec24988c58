#pragma once
// The core's part of the program's registration (shell/modules.h calls it first): the tables
// of the installation-wide catalogs and of the catalogs the start-up reads, and the display
// formats of the masked boxes and of the grids.

namespace core {

// Declares the core's tables and installs the display formats. Later calls do it again and
// change nothing.
void registerModule();

}  // namespace core
