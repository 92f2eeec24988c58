#pragma once
// Toolbar and window helpers that every window shares: tool pictures from the main window's
// image lists, year selectors, the list of working years, the lock of the main toolbar,
// the minimum size and the layout of record windows, the placement of a window in the main
// window, and a window's texts with parts of it hidden.
//
// The main window is the one registered in FormAperti under "Zero" wherever a helper is not
// given one. Its toolbar is its ToolBands named "ActiveBarPrc", its child windows live in
// the QMdiArea of its central widget. Sizes and positions are in twips (platform/ui/twips.h).

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include "core/windows/formaperti.h"
#include "platform/ui/imagelist.h"

class QObject;
class QScreen;
class QWidget;

namespace platform::db {
class Recordset;
}
namespace platform::ui {
class ToolBands;
}

namespace core {

// ---- The main window's image lists --------------------------------------------------------

// The seven image lists, numbered as ActBarIco's modes choose them.
struct MainImageLists {
  platform::ui::ImageList IL_STAT{QStringLiteral("IL_STAT")};  // 0 status (the standard list)
  platform::ui::ImageList IL_DOC{QStringLiteral("IL_DOC")};    // 1 documents
  platform::ui::ImageList IL_BODY{QStringLiteral("IL_BODY")};  // 2 document body (rows)
  platform::ui::ImageList IL_TLB{QStringLiteral("IL_TLB")};    // 3 toolbar
  platform::ui::ImageList IL_LOG{QStringLiteral("IL_LOG")};    // 4 log
  platform::ui::ImageList IL_ALA{QStringLiteral("IL_ALA")};    // 5 alarms (stoplights, flags)
  platform::ui::ImageList IL_TCK{QStringLiteral("IL_TCK")};    // 6 tickets

  // The list of number 0 to 6; nullptr for any other number.
  platform::ui::ImageList* byNumber(int number);
  // Loads each list from the folder of its name under `iconsDir` (IL_STAT/Exit.png ...);
  // returns the number of pictures loaded.
  int load(const QString& iconsDir);
};

// The program's image lists, loaded from iconsDataDir() on first use.
MainImageLists& mainImageLists();

// The folder of the installation's icons: the first of <executable folder>/data/icons,
// <executable folder>/../share/zumel/icons and the icons folder beside the dictionary's data
// folder (core/text/dictionary_data.h) that exists; empty when none does.
QString iconsDataDir();

// ---- ActBarIco, ActBarAnn, EserciziAzienda ------------------------------------------------

// Gives tools or a control pictures of the main window's image lists. `target` is a
// ToolBands (modes 0 to 4 and 6: the tools named in the entries get the pictures) or a
// control (mode 5 and modes 10 to 14 and 16: the control's picture; mode 15: the picture of
// the current cell of a grid). `entries` holds up to ten texts "tool name,image key"; the
// first empty entry ends the list; every entry after entry 0 is emptied once used.
// Modes: 100 and more address the tools through the whole toolbar instead of the band (100
// is taken off); 9 takes the mode from the first character of entry 0 (the rest stays as
// the entry); the last digit chooses the list (0 IL_STAT ... 6 IL_TCK; 7 to 9 have none).
// An empty band becomes "Principale", in the caller's variable too. After tools of a band
// got pictures in modes 0 to 2 the toolbar lays itself out again.
// -1 done; 0 after an error ("Sect. ActBarIco() [" + mode + "]").
int ActBarIco(QObject* target, QString& band, QStringList& entries, int mode);
int ActBarIco(QObject* target, const QString& band, const QStringList& entries, int mode);

// Fills a year selector: the combo tool `tool` of band `band` of the toolbar `target`, or,
// with an empty band, the combo box `target`, gets the entries of `years` from entry 0 up to
// the first empty one (at most ten), after the items it has; the entry equal to the
// four-digit year of DataLogin is selected (none: no selection). An empty entry 0 changes
// nothing (result 0). When the combo has no items then: message 411 + " (ActBarAnn)" and
// -1. Errors: "Sect. ActBarAnn()", -1.
int ActBarAnn(QObject* target, const QString& band, const QString& tool, const QStringList& years);

// Fills session().Esercizi with the ANNO of the records of `years`, from the last record (or
// from the current one with `keep`) backwards: at most ten, newest first for a recordset in
// ascending order. The recordset's position is given back. Errors: "Sect. EserciziAzienda()".
void EserciziAzienda(platform::db::Recordset& years, bool keep);

// ---- Main toolbar lock --------------------------------------------------------------------

// Locks the main window's toolbar for the maintenance window: every tool of band
// "zPrincipale" but "Uscita" disabled, band "zToolbar1" hidden, and with an empty mode or
// "Sistemazioni" also "zToolbar2" and "zToolbarC"; the main window's tag becomes `tag`.
// Errors: "Sect. OFFSw()".
void OFFSw(const QString& tag, const QString& mode, QWidget* main = nullptr);

// ---- Size, layout and placement of windows ------------------------------------------------

// The layout of a record window when it is resized (every size in twips; a null control
// is not laid out; a control the window lacks is skipped):
// - nothing while the window is minimised;
// - in the normal state a width or height below the minimum becomes the minimum; while the
//   window is not open yet (`dataControl` given, its connection string still empty) the
//   window gets exactly its minimum size, `SSTab1` is sized and nothing more happens;
// - with `tabFlag`, `SSTab1` gets the window's width - 170 and height - `tabBottomMargin`;
// - `grid` gets the width - `widthMargin` and, with `heightMargin` > 0, the height -
//   `heightMargin`; the data control's bar (the widget of the data control's name) sits right
//   under the grid;
// - `rowGrid` gets the width - 395; with a `rowOffset` other than 0 its height runs down to
//   (the tab control's height with `tabFlag`, else the window's) - |rowOffset|, the row data
//   control's bar sits right under it, and the row toolbar `ActiveBarPP` (negative offset: 50
//   below the bar's top, its right edge 400 inside the row grid's) or the frame `Frame100`
//   (positive offset: its top 50 above the bar's top, its right edge on the row grid's) follows.
// The window's size is its frame's: the MDI sub-window's when it is in one.
// Errors: "Sect. RidimFinest()".
void RidimFinest(QWidget* window, int minWidth, int minHeight, bool tabFlag, QWidget* grid,
                 QObject* dataControl, int widthMargin, int heightMargin, QWidget* rowGrid,
                 QObject* rowDataControl, int tabBottomMargin, int rowOffset);

// Places and shows a window in the main window (its MDI area):
// - a `picture` (a designed path) naming an existing file is shown in the window's `Image1`;
// - a maximised window makes the main window cascade its child windows, and the monitor
//   panel is placed again (the opener "Tasks_Manager_Dim", with mode 0 and the main window,
//   when registered);
// - the window's top becomes 0 and its left 0 (position 0), centred in the MDI area
//   (position 1), or the position in twips (any other position); 99 shows it modally (the
//   call returns when the window is closed or hidden), its left unchanged, at the top of the
//   screen's available area;
// - the window is fitted to the room it opens in (core/windows/fit.h): the MDI area's
//   viewport, or its screen's available area.
// Without a main window with an MDI area the window is shown as a window of its own, placed
// the same way on its screen. 0 shown, -1 after an error ("Sect. VisFinest()").
int VisFinest(QWidget* main, QWidget* window, int position, const QString& picture = QString());

// Applies the window's dictionary texts (DizionForm, edition 0), hides the tabs 1 to `tabs`
// of its `SSTab1` and the first `tools` tools of its toolbar `ActiveBarPrc` (0: none), and
// disables `control` when given. -1. Errors: "Sect. VerifUT1()".
int VerifUT1(QWidget* window, int tabs = 0, int tools = 0, QWidget* control = nullptr);

// The number of colours of the display: 2 raised to its colour depth (the primary screen's
// when none is given).
qint64 ColoriVideo(const QScreen* screen = nullptr);

}  // namespace core
