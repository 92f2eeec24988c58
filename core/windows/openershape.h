#pragma once
// The shape of an opener: every opener of a window runs the same sequence (runOpener), so an
// opener is a declaration of its steps, made in the subsystem that owns the window:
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
//       the text the caller passed;
//    7. the window's own preparation (a list window's statement, formats, bindings);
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
// The windows are found by their designed names (objectName); a list window hands over its
// statement, its data controls and its activation through core::ListWindow
// (core/windows/listwindow.h); its other members are its children of the designed names
// (core/windows/lookups.h).

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "core/windows/openers.h"

class QWidget;

namespace core {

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
  QList<ToolRef> toolsOff;
  // Tools enabled again when the window closes besides toolsOff (the tool the dispatcher
  // disabled for the window).
  QList<ToolRef> toolsBack;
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
// How many openings runOpener has given up after creating their window (a data control that
// did not open, an error, a show that failed), the window unloaded again. A caller compares
// the count before and after an opening to know that no window was left to hold its tool.
int failedOpenings();

// True when the window of the factory `window` can be created (core::isFormRegistered).
bool windowAvailable(const QString& window);

// The main window's placement mode: 1 when its check box Check1 is ticked, else 0.
int placementMode();

// ---- Registration ------------------------------------------------------------------------

// Registers the opener `name` of an area: `run` takes the caller's arguments and returns the
// opener's result (0 shown, -1 not), which is appended to the argument list. With a window
// name the opener counts as registered only while that window's factory is (its tools stay
// disabled until the window's subsystem registers it); without one it is always there.
void registerWindowOpener(const QString& name, const QString& window,
                          std::function<int(QVariantList& args)> run);
void registerWindowOpener(const QString& name, const QString& window, int (*run)());

}  // namespace core
