#pragma once
// The openers of the main window: every tool of the main toolbar that opens a window is
// served by one opener, declared as the shape of core::runOpener (core/windows/openershape.h)
// and registered by name. The windows of later subsystems are reached by their factories'
// names; an opener whose window's factory is not registered is not available.
//
// Arguments of the registered openers (core::openWindow(name, args)), in order:
//   ApriTipiCause        table word ("Chiamate-Tipo" / "Chiamate-Cause"), caption
//   ApriSpecializz/Studi caption, tool number
//   ApriLingue/Conoscenze caption
//   ApriEsportaDati      direction "S" or "F"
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

// Registers every opener of the main toolbar with core::registerOpener under its designed
// name; an opener of a window counts as registered only while the window's factory is.
void registerOpeners();
// The openers of the code tables (shell/openers_codetables.cpp); called by registerOpeners.
void registerCodeTableOpeners();

// Transport register, agents, work centres, operators, user reports, phone book.
int ApriTrasporti();
int ApriAgenti();
int ApriCentriLav();
int ApriOperatori();
int ApriStampeVarie();
int ApriRubrica();
// Database maintenance, users and passwords, module layouts.
int ApriSistemazioni();
int ApriUtenti();
int ApriModuli();
// Configuration window: mode 0 from the tool "Configura", 2 from the status pane "SB2".
int ApriConfigura(int mode, const QString& caption);

// Contracts, commercial area, planning, CRM, billing mandates, activity mandates, batch
// printing of activities.
int ApriContratti();
int ApriAreaCom();
int ApriCRM();
int ApriAutoStampe();
// Agency: resources, head-office/branch export ("S" or "F"), archive update.
int GestPers();
int ApriEsportaDati(const QString& direction);
int ApriAggArchivi();
// Code tables.
int ApriAspettoMerci();
int ApriCategorie();
int ApriTipologie();
int ApriGruppiMerc();
int ApriMarche();
int ApriValute();
int ApriTipiCause(const QString& word, const QString& caption);
int ApriSpecializz(const QString& caption, int toolNumber);
int ApriStudi(const QString& caption, int toolNumber);
int ApriLingue(const QString& caption);
int ApriConoscenze(const QString& caption);
int ApriModelliRis();

// ---- Printer set-up ----------------------------------------------------------------------

// The printer set-up of the main window ("Imposta Stampante", also called by other windows
// by name): area right 7, then the printer dialog; the printer chosen becomes the program's
// printer. A cancel is silent. 0 done or cancelled, -1 refused or failed.
int ElabStampante();

// The QPrinter of the current printer (platform/print/printer.h): the one the printer set-up
// chose last (at first the system's default printer).
QPrinter& programPrinter();

}  // namespace shell
