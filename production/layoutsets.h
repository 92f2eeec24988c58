#pragma once
// The personalised layouts of the row grids of the job-order and pick-list windows: which
// columns the head list shows (caption, field, width, format, alignment) and which columns of
// the rows grid stay visible, restyled. Two sets live in the session (core::Session's
// PersGridGriglia ... PersGridAllin, and their "2" twins, the "C" set): PersGridCP1 loads a
// set from layout rows, PersGridCP2 applies a loaded set to a window.
//
// Which set serves which mode: loading fills the "C" set for mode "C" and the first set for
// any other mode; applying reads the first set for the modes "C" and "L" and the "C" set for
// mode "P". Nothing in the program loads a layout yet, so both sets keep their start-up
// values and applying changes nothing.

#include <QString>
#include <QWidget>

#include "platform/db/fwd.h"

namespace platform::ui {
class DataGrid;
}  // namespace platform::ui

namespace production {

// What applying a layout touches of a window: its head list, its rows grid and the two boxes
// a layout hides.
struct LayoutWindow {
  platform::ui::DataGrid* GridMov = nullptr;
  platform::ui::DataGrid* GridMovv = nullptr;
  QWidget* MaskEdBox20 = nullptr;
  QWidget* MaskEdBox40 = nullptr;
};

// Copies the layout rows from the current one on (columns GRIGLIA, INTESTAZIONE, CAMPO,
// BLOCCATO, LARGHEZZA, FORMATO, ALLINEAM) into the set of `mode`, entry 0 on, and returns how
// many it copied. A null FORMATO keeps the entry's format; a 21st row is an error (box
// "Sect. PersGridCP1()"), the first 20 stay loaded.
long PersGridCP1(const QString& mode, platform::db::Recordset& layoutRows);

// Applies the set of `mode` ("C", "L" or "P") to `window`; errors show the box
// "Sect. PersGridCP2()" and leave the columns already set as they are. A layout that leaves a
// discount column visible under its own caption leaves PersGridAttiva false, so that the
// job-order window still governs those columns.
void PersGridCP2(const QString& mode, const LayoutWindow& window);

}  // namespace production
