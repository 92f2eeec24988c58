#pragma once
// The special lists into a job order's rows ("L.S." of the header toolbar): the special-lists
// window is prepared over the lists of COMMESSE (tbList, their items tbListt, the items' notes
// tbListtNote, the job-order types tbTipoCh) with the job order's selection tbMovv emptied,
// opened on the list of the job order's type and on the item of its code; when the window
// reports a confirmed change ("+++" at the end of its caption) each item of the selection
// becomes a free row ("V") of the job order, and the job order is marked for recalculation.
//
// The window itself is reached through the small interface below.

#include <QString>

class QDialog;

namespace platform::db {
class DataControl;
}
namespace platform::ui {
class DataGrid;
class ToolBands;
}  // namespace platform::ui

namespace joborders {

class frmComm;

class SpecialListsWindow {
 public:
  virtual ~SpecialListsWindow() = default;
  // The window: its caption (a confirmed change appends "+++"), its modal show and unload.
  virtual QDialog* window() = 0;
  virtual platform::db::DataControl* DatMovOrig() = 0;  // the job order's header
  virtual platform::db::DataControl* DatMov() = 0;      // the lists
  virtual platform::db::DataControl* DatMovv() = 0;     // the items of the current list
  virtual platform::db::DataControl* DatNote() = 0;     // the items' notes
  virtual platform::db::DataControl* DatTC() = 0;       // the job-order types
  virtual platform::db::DataControl* DatCM() = 0;       // the selection
  virtual platform::ui::DataGrid* GridMov() = 0;
  virtual platform::ui::DataGrid* GridMovv() = 0;
  virtual platform::ui::DataGrid* GridCM() = 0;
  virtual platform::ui::ToolBands* ActiveBarPrc() = 0;  // tools 0 to 9
  virtual platform::ui::ToolBands* ActiveBar31() = 0;   // tools 0 to 6
};

// `editable`: the job order may be changed (the window's selection tools are shown). The
// window is unloaded before it returns.
void ListiniSpeciali(SpecialListsWindow& lists, frmComm& job, bool editable);

}  // namespace joborders
