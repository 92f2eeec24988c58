#pragma once
// The article master data's part of the program's registration (shell/modules.h): the
// article window's factory and its opener.

namespace articles {

// Registers the window "frmPrdArt" and the opener "ApriArticoli". Later calls register them
// again.
void registerModule();

}  // namespace articles
