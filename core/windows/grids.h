#pragma once
// Grid, tab and chart helpers of the record windows. A record window shows its list in a
// data grid on tab 0 of its tab control "SSTab1" and the current record on the other tabs:
// the list tab is locked as soon as a field is changed and unlocked when editing ends.
// Besides: saving a grid's pending edit, the column list of a grid's query, query
// conditions from the rows of a flex grid, scroll-bar ranges from a recordset, the grid's
// first visible column, the decimal key of Italian grids and a chart's value axis.
//
// Every helper reports its errors with the common error box and its own section text.

#include <QString>
#include <functional>

class QChart;
class QScrollBar;
class QTabWidget;
class QWidget;

namespace platform::db {
class DataControl;
class Recordset;
}  // namespace platform::db

namespace platform::ui {
class DataGrid;
class FlexGrid;
}  // namespace platform::ui

namespace core {

// Locks the list tab (tab 0) once the active field has been changed: while tab 0 is
// enabled, a changed text box (other than one named "TextNom..."), masked box, combo box,
// check box or list disables it. Whenever tab 0 is disabled, the tab control's tag takes the
// active control's name. Windows call it when the mouse goes down on their tab control.
void VrfSSTab(QWidget* activeControl, QTabWidget* tab);

// Unlocks the list tab when editing ends (only while tab 0 is visible and disabled): mode 1
// enables it; mode 2, called when a field loses the focus, gives the focus to `control` and
// enables tab 0 unless the tag names that control. Enabling tab 0 empties the tag.
void VrfSSTab0(int mode, QTabWidget* tab, QWidget* control);

// Runs `handler` when a row of the list grid is double-clicked, once the row has become the
// current one (the list is never edited in place by a double-click).
void onRowDoubleClick(platform::ui::DataGrid* grid, std::function<void()> handler);

// Saves the pending edit of a grid bound to the data control: when the control's tag holds
// a number above 0 and its recordset has a current record in edit mode, or the grid's
// content changed.
void VerifGridEdt(platform::db::DataControl* dat, platform::ui::DataGrid* grid);

// The grid's bound field names in column order, joined by ", " (the select list of the
// grid's query); columns without a field are skipped.
QString CampiGrid(platform::ui::DataGrid* grid);

// Appends "(" + terms + ")" to `condition` (after " AND " when it is not empty), one term a
// value row of the grid (rows 1 on; row 0 is the header): field = value joined by " OR ",
// field <> value (an excluding row) joined by " AND ". Mode 609: column 0 may hold "<>"
// (the row excludes; `exclude` comes back as the last row's) and column 1 the value; other
// modes: the value in column 0, `exclude` applying to every row. `quote` is "'" for a text
// field (the value becomes a quoted text literal) and empty for a number field (the value
// must read as a number).
void QryMSFlexGrid(int mode, platform::ui::FlexGrid* grid, bool& exclude, const QString& field,
                   const QString& quote, QString& condition);

// Sets a scroll bar's range from a recordset with records: with a field, its value on the
// first record to its value on the last (the recordset is left on the last record); without
// one, 1 to the record count (the recordset goes to its last and back to its first record).
int ElabVHScroll(QScrollBar* bar, platform::db::Recordset& rs, const QString& field);

// The company's grid fonts (GridHFontName and GridHFontSize for the headings, GridFontName and
// GridFontSize for the cells) on a list grid, where they are set.
void ApplyGridFonts(platform::ui::DataGrid* grid);

// Scrolls the grid so that the column chosen by the company's PrdfCod (1 to 4: index1 to
// index4) is its first visible one, when that index is above 0.
void SettaColGrid(platform::ui::DataGrid* grid, int index1, int index2, int index3, int index4);

// Key filter of grids with number columns: for Italian users (Dizionario other than
// "English", "Spanish" and "Arabic") the "." (46) of the numeric keypad typed in a column
// whose number format begins with "#" becomes "," (44); the keyboard's own "." stays, the
// thousands point of an amount.
void VerifGrid(platform::ui::DataGrid* grid, int& keyAscii);

// Sets the chart's value axis: the largest value gives the maximum (up to 1000: 1, 5000: 5,
// 10000: 10, 50000: 50, 100000: 100, 200000: 200, 500000: 500, 1000000: 1000; 0 or beyond:
// unchanged), the smallest value the minimum with the negative limits. 0, or -1 after an
// error.
int MSChartScale(QChart* chart, double largest, double smallest);

// Gives the data grids the program's display formats and edit conversions: numbers written
// through core::Format with the regional separators, edited texts read the regional way,
// and the dictionary's column formats (DizionForm) taken as the columns' number formats.
// Called once at start-up.
void installGridFormats();

}  // namespace core
