#pragma once
// The last sale prices of an article as a picker (ElabArtMgUPV): the rows of tbUltVend
// joined with the article, oldest sale first, on the last-sale-prices window frmPrdUV of the
// articles area. From the article window (mode 98) the list shows every customer's prices of
// the article and nothing is written; from the article selection window (mode 99) it shows
// the prices of the window's customer (vrf7) for its current article, keeps the newest five
// of them, and the chosen price goes into the selection window's line fields.

#include <QString>

#include "pickers/seekrecord.h"

namespace pickers {

// The last-sale-prices window as the launcher meets it: the list's statement member, the
// grid (columns 1, 2, 5, 6, 7 to 9 the factors, 15), the search fields, the lists (DatUV's
// Tag is non-zero once a row was chosen) and the toolbar (band "Principale", tool "Cancella").
class LastSalesPicker : public RecordPicker {
 public:
  QString StrAdo;
  virtual platform::ui::DataGrid* GridUV() = 0;
  virtual platform::ui::MaskEdBox* MaskEdBox52() = 0;
  virtual platform::ui::MaskEdBox* MaskEdBox53() = 0;
  virtual platform::ui::MaskEdBox* MaskEdBox1() = 0;
  virtual platform::ui::MaskEdBox* MaskEdBox2() = 0;
  virtual platform::db::DataControl* DatUV() = 0;
  virtual platform::db::DataControl* DatCF() = 0;
  virtual platform::db::DataControl* DatPagam() = 0;
  virtual platform::ui::ToolBands* ActiveBarPrc() = 0;
};

// mode 98 from the article window `caller` (its DatArticol), 99 from the article selection
// window (its vrf7, DatSeekA and line fields); 98 becomes 99 before the show. `markup` is
// the caller's price mode; `lockFlag` the selection window's lock flag of its article row.
void ElabArtMgUPV(LastSalesPicker& picker, int& mode, QWidget* caller, bool markup, int& lockFlag);

// The rows a customer keeps per article and price mode.
constexpr int kLastSalesKept = 5;

}  // namespace pickers
