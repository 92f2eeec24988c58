#pragma once
// The openers of the main toolbar whose windows are this area's, as the shape of
// core::runOpener (core/windows/openershape.h). Neither takes arguments; the result (0 shown,
// -1 not) is appended to the caller's argument list.

namespace print {

// The user reports' catalogue "Stampe Varie" (frmSttp).
int ApriStampeVarie();
// The module layout designer "Imposta Moduli" (frmSModuli).
int ApriModuli();

// Registers both with core::registerWindowOpener; each counts as registered only while its
// window's factory is.
void registerOpeners();

}  // namespace print
