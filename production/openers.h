#pragma once
// The openers of this area's windows on the main toolbar.

namespace production {

// "Centri di Lavoro": the work-centres window, once (key "Quattroccin"), after area right 5.
int ApriCentriLav();

// Registers the openers with their windows (core::registerWindowOpener).
void registerOpeners();

}  // namespace production
