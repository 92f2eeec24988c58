#pragma once
// What the dictionary's look-ups read of the session and the screen.

#include <QString>

namespace core::dizionlang {

// The session's country is Italy.
bool isItaly();
// The dictionary's text column of the session's language: STRINGA1 to STRINGA4.
QString languageColumn();
// The mouse pointer shows the arrow (no hourglass or other pointer set over it).
bool pointerIsArrow();

}  // namespace core::dizionlang
