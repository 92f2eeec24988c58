#pragma once
// The "Stampa" tool of small windows and dialogs: asks message 118 (Yes/No; a few dialogs ask
// another message) and, on Yes, prints the window's image on the current printer, scaled to
// the printable area, as a job of its own.

class QWidget;

namespace core {

void PrintWindowImage(QWidget* window, int question = 118);

}  // namespace core
