#pragma once
// The "Stampa" tool of small windows and dialogs: asks message 118 (Yes/No) and, on Yes,
// prints the window's image on the current printer, scaled to the printable area, as a job
// of its own.

class QWidget;

namespace core {

void PrintWindowImage(QWidget* window);

}  // namespace core
