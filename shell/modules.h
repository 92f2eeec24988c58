#pragma once
// The program's registration: every subsystem's registerModule() (its tables, its windows,
// its openers), in build order. The executable calls it once at start-up, before it makes an
// installation or starts; nothing else declares a subsystem's tables, so a catalog opened
// in a run is brought up to date with every subsystem's tables. Tests that stand for the
// program call the same list.

namespace shell {

// Registers every subsystem. Later calls register everything again and change nothing.
void registerModules();

}  // namespace shell
