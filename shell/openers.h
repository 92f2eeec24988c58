#pragma once
// The openers of the main window: every tool of the main toolbar that opens a window is
// served by one opener, and every opener runs the same sequence (runOpener):
//
//    1. the user's area right (VerifAreaUt) and/or the workstation check (VerifPcUt on the
//       shared DITTE connection); a refusal ends the opener, the check told the user why;
//    2. the hourglass;
//    3. a new instance of the window (core::createForm: the window's subsystem registers
//       its factory; without one the opener is not available and its tools stay disabled);
//    4. the window's FormAperti key, tied to the window's life (core::registerSingleInstance:
//       the key goes and the opener's tools are enabled again when the window closes);
//    5. the window's Tag (its mode text);
//    6. the caption: a tool's current caption on the main toolbar, a dictionary message or
//       the text the dispatcher passed;
//    7. the window's own preparation (list queries StrAdo0/SqlFAD0, formats, bindings);
//    8. the data controls, each with ApriDBAdo, each only when the previous one opened;
//    9. a yield to the user interface;
//   10. VisFinest with the main window's placement mode (check box Check1: 0 left edge,
//       1 centred), 0 for a window always at the left edge, 99 modal, and a picture of the
//       PathImmagini folder;
//   11. once shown: the opener's tools disabled (the window exists at most once), the window
//       texts (DizionForm), coded lists, tooltips, focus;
//   12. a modal window is unloaded when its show returns;
//   13. a run-time error goes to the common error box.
//
// A window the opener created but could not show (a data control failed, an error) is
// unloaded again, so that no hidden instance keeps its FormAperti key.
//
// The windows are found by their designed names (objectName) and reached through their
// properties: "Tag" (platform/ui/controls.h), "StrAdo0", "SqlFAD0" and the other public
// members of the design are properties of the window (declared with Q_PROPERTY or dynamic),
// controls are its children of the designed names (DatAgenti, GridAgenti, Combo2 ...), a
// public procedure of the window is an invokable method (Form_Activate).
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

#include "core/windows/openers.h"

class QPrinter;
class QPrintDialog;
class QWidget;

namespace shell {

// ---- The shared sequence -------------------------------------------------------------------

// Where the caption of the opened window comes from.
struct CaptionSource {
  enum Kind { None, Tool, Message, Text };
  Kind kind = None;
  QString band;  // Tool: the tool's band on the main toolbar
  QString tool;  // Tool: the tool's name
  int message = 0;
  QString text;

  static CaptionSource fromTool(const QString& band, const QString& tool) {
    return {Tool, band, tool, 0, {}};
  }
  static CaptionSource fromMessage(int number) { return {Message, {}, {}, number, {}}; }
  static CaptionSource passed(const QString& caption) { return {Text, {}, {}, 0, caption}; }
};

// How the window is shown.
enum class ShowMode {
  Placement,  // the main window's placement mode (0 or 1)
  LeftEdge,   // placement 0 whatever the mode
  Modal,      // placement 99; the window is unloaded after the show
  None,       // the window shows itself when it loads; the opener does not show it
};

// One data control of the window opened by the opener.
struct DataOpen {
  QString control;            // "DatAgenti"
  QString database;           // file name: "CLIENTI.mdf"
  bool installation = false;  // PathAltro (DITTE, VARIE) instead of the company's PathDitta
  // The SQL text; built when the control is opened, after the preparation of step 7.
  std::function<QString(QWidget* window)> sql;
};

// A coded list of the dictionary filled into a control of the window after showing.
struct CodedList {
  int list = 0;
  QString control;  // a combo box or list box of the window
  int mode = 1;
  bool force = false;  // also for the Italian default dictionary
};

struct OpenerShape {
  QString name;                // designed opener name
  int right = 0;               // area of VerifAreaUt; 0: no area check
  int pcCheck = 0;             // mode of VerifPcUt after the area check; 0: none
  QString window;              // designed window name, as its subsystem registers it
  QString key;                 // FormAperti key; empty: not registered
  std::optional<QString> tag;  // Tag text; none: not set
  CaptionSource caption;
  std::function<void(QWidget* window)> prepare;  // step 7
  QList<DataOpen> data;                          // step 8
  std::function<void(QWidget* window)> opened;   // after the data controls opened
  ShowMode show = ShowMode::Placement;
  QString picture;  // file name in PathImmagini; empty: none
  // Tools of the main toolbar disabled once the window is shown; a band path
  // ("zVerticale/Impostazioni") names a child band, an empty band every twin.
  QList<core::ToolRef> toolsOff;
  // Tools enabled again when the window closes besides toolsOff (the tool the dispatcher
  // disabled for the window).
  QList<core::ToolRef> toolsBack;
  // Main-toolbar tool identifiers disabled with toolsOff (and enabled again on close).
  QList<int> toolIdsOff;
  int edition = -1;  // DizionForm edition code of the texts; -1: none
  // The text variants applied one after the other (an empty one: the ordinary rows).
  QStringList textVariants{QString()};
  bool textsAlways = false;      // the texts are applied whatever the show returned
  QList<CodedList> listsBefore;  // filled after the data controls opened, before the show
  QList<CodedList> lists;        // filled after showing
  // Tooltip copies: the tooltip of the first control goes to the others (InsTextTTT).
  QList<QStringList> tooltips;
  QString focus;                               // control that gets the focus after showing
  std::function<void(QWidget* window)> shown;  // further steps after showing
  // Error box section text for the phase the error came from (0 checks, creation, Tag and
  // caption; 1 preparation; 2 data controls; 3 show and after); empty: the plain error box.
  std::function<QString(int phase)> section;
};

// Runs the sequence of `shape`. 0 when the window was shown (for a modal window: shown and
// closed again), -1 when nothing was shown (refused, not available, failed).
int runOpener(const OpenerShape& shape);

// True when the window of the factory `window` can be created (core::isFormRegistered).
bool windowAvailable(const QString& window);

// The main window's placement mode: 1 when its check box Check1 is ticked, else 0.
int placementMode();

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
int ApriPlanning();
int ApriCRM();
int ApriMandati();
int ApriMandatiAtt();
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

// The program's printer: the one the printer set-up chose last (at first the system's
// default printer). Reports and labels print on it.
QPrinter& programPrinter();

}  // namespace shell
