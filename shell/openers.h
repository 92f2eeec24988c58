#pragma once
// The shell's openers of the main window: the tools of the main toolbar whose window is the
// shell's own (users, configuration) or that no area builds yet, declared as the shape of
// core::runOpener (core/windows/openershape.h) and registered by name; an opener whose window's
// factory is not registered is not available. The openers of the areas' windows are registered by
// their areas' registerModule().
//
// Arguments of the registered openers (core::openWindow(name, args)), in order:
//   ApriConfigura        mode (0 tool "Configura", 2 status pane "SB2"), caption
//   every other opener   none
// The result of an opener (0 shown, -1 not) is appended to the argument list.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "core/windows/openershape.h"

class QPrinter;
class QPrintDialog;
class QWidget;

namespace shell {

// ---- The openers -------------------------------------------------------------------------

// Registers the shell's openers with core::registerOpener under their designed names; an
// opener of a window counts as registered only while the window's factory is.
void registerOpeners();

// Users and passwords.
int ApriUtenti();
// Configuration window: mode 0 from the tool "Configura", 2 from the status pane "SB2".
int ApriConfigura(int mode, const QString& caption);

// Agency: head-office/branch export ("S" or "F"), archive update.

// ---- Printer set-up ----------------------------------------------------------------------

// The printer set-up of the main window ("Imposta Stampante", also called by other windows
// by name): area right 7, then the printer dialog; the printer chosen becomes the program's
// printer. A cancel is silent. 0 done or cancelled, -1 refused or failed.
int ElabStampante();

// The QPrinter of the current printer (platform/print/printer.h): the one the printer set-up
// chose last (at first the system's default printer).
QPrinter& programPrinter();

}  // namespace shell
