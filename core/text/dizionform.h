#pragma once
// Window and toolbar texts from the dictionary. Windows are designed with Italian texts; for
// a user who works in another language, each window, as it initialises, replaces its
// captions, tooltips, tab titles, grid headers and formats, toolbar texts, list headers and
// chart titles with the rows of tbForm for that window. At start-up the main toolbar's
// tools take their captions from tbMenu and their description texts from tbToolbar.
// Nothing is read for the "Default" (Italian) dictionary, and nothing is cached.

#include <QString>
#include <Qt>

class QWidget;

namespace platform::ui {
class ToolBands;
}

namespace core {

// Horizontal header data of a grid's model that DizionForm sets besides the column caption
// (Qt::DisplayRole), for installations outside Italy: the number format of a column and the
// texts a check column shows for False and True. Grid controls read them from the header.
enum GridColumnRole {
  ColumnNumberFormatRole = Qt::UserRole + 0x100,
  ColumnFalseTextRole,
  ColumnTrueTextRole,
};

// Applies the tbForm rows of edition `edition` and window `windowName` (CATEGORIA) to the
// controls of `window`, found by objectName (the window itself by its own name). `variant`
// selects the rows whose ORD is that variant; empty selects the ordinary rows (ORD null or
// blank). By the prefix of the control name (OBJJ):
//   "SSTab"     caption rows: tab RIF1 (from 0) of the QTabWidget;
//   "Grid"      with RIF1 >= 0, any row: RIF1 < 100 caption of column RIF1 (from 0) of the
//               grid's model; outside Italy also 100-199 number format, 200-249 False text,
//               250-299 True text of column RIF1 - 100 / - 200 / - 250 (GridColumnRole);
//   "ActiveBar" tool RIF3 of band RIF2 of the window's ToolBands of that name: caption rows
//               set the caption, tooltip rows the tooltip;
//   "ListView"  caption rows: column header RIF1 (from 1, as the list's headers count);
//   "Text"      caption rows: the box's text;
//   "MSChart"   caption rows: the chart's title;
//   "MSHFG"     any row: row 0, column RIF1 of the flex grid when it has a row;
//   otherwise   caption rows set the caption (text of buttons, labels, check boxes; title
//               of group boxes; title of windows), tooltip rows the tooltip.
// The first failure (a control the window lacks ...) ends the pass with the error box
// "Sect. DizionForm()" + "[Category: <window> Ref. <control>]"; texts applied so far stay.
// Runs only when the dictionary is open and Dizionario is not "Default".
void DizionForm(int edition, const QString& windowName, QWidget* window,
                const QString& variant = QString());

// Every window of the program (a dialog with its designed name) takes the texts of its
// ordinary rows of this program's edition (4) when it first shows, unless its initialisation
// applied them already: a window that a caller opens by itself, without its opener, is in the
// user's language too. Installed on the application once, when the dictionary opens.
void applyWindowTextsAtFirstShow();
// The window's ordinary texts of the program's edition, now: unless they were applied already
// or the window applies its own (windowAppliesItsOwnTexts). A window made from the registry
// takes them as it is made (createForm), others as they first show.
void applyWindowTexts(QWidget* window);
// Leaves `window` out of the texts at first show: a window that keeps its designed captions
// before it applies its texts itself (as it activates) calls this as it is made.
void windowAppliesItsOwnTexts(QWidget* window);
// The program's edition code of the window texts.
constexpr int kWindowTextsEdition = 4;

// The main toolbar's texts for edition `edition` ("4"): each tbMenu row gives the caption of
// the tool numbered ID (the tool's identifier, Tool::id) of band MENU, each tbToolbar row
// that tool's description text; then the bands are laid out again. Opens the dictionary
// through the opener when needed and sets DizionAperto. Runs only when Dizionario is not
// "Default".
void DizionTraduz(const QString& edition, platform::ui::ToolBands* toolbar);

}  // namespace core
