#pragma once
// The callers of the article selection window as the window meets them. The window finds its
// caller in the open-windows registry under the key of its caller code
// (selectionCallerCodes) and asks it, through SelectionCaller, for the host of the code's
// role: a document (its header, rows and totals), a bill of materials, a production load, or
// the named fields of a dialog that takes the chosen code. A caller offers the hosts it is.
//
//   class frmOrders : public core::DesignedWindow, public pickers::SelectionCaller {
//     pickers::SelectionDocument* selectionDocument() override { return &document_; }
//   };

#include <QString>
#include <QWidget>

#include "docengine/conversion.h"

class QCheckBox;

namespace platform::ui {
class DataGrid;
class MaskEdBox;
class Tool;
}  // namespace platform::ui

namespace pickers {

// A document window: what the conversion engine reads of it, the rows grid (GridMovv; the
// rows list's Tag is DatMovv's), its Check2, and the totals fields the line updates: the
// taxable total MaskEdBox5, the purchase total MaskEdBox6, the VAT-inclusive total
// MaskEdBox100, the total weight MaskEdBox101 and the packages MaskEdBox201.
struct SelectionDocument : docengine::ConversionSource {
  platform::ui::DataGrid* GridMovv = nullptr;
  QCheckBox* Check2 = nullptr;
  platform::ui::MaskEdBox* MaskEdBox5 = nullptr;
  platform::ui::MaskEdBox* MaskEdBox6 = nullptr;
  platform::ui::MaskEdBox* MaskEdBox100 = nullptr;
  platform::ui::MaskEdBox* MaskEdBox101 = nullptr;
  platform::ui::MaskEdBox* MaskEdBox201 = nullptr;
};

// What every document window tells of itself: its header and rows data controls, its caption
// and tag, its type code, the entries of its "Deposito" tool (nullptr: none) and its rows grid
// with the grid's captions.
void describeDocument(SelectionDocument& document, QWidget* window,
                      platform::db::DataControl* header, platform::db::DataControl* rows,
                      const QString& vrf, platform::ui::Tool* deposit,
                      platform::ui::DataGrid* grid);

// A bill-of-materials window: its header (the article of the bill) and its component rows.
struct SelectionBill {
  platform::db::DataControl* DatDist = nullptr;
  platform::db::DataControl* DatDistt = nullptr;
};

// A production-load window: the load and its rows.
struct SelectionProductionLoad {
  platform::db::DataControl* DatCarP = nullptr;
  platform::db::DataControl* DatCarPP = nullptr;
};

// What a caller window offers; nullptr for a role it does not have.
class SelectionCaller {
 public:
  virtual ~SelectionCaller() = default;
  virtual SelectionDocument* selectionDocument() { return nullptr; }
  virtual SelectionBill* selectionBill() { return nullptr; }
  virtual SelectionProductionLoad* selectionProductionLoad() { return nullptr; }
  // A dialog taking the chosen code: the window itself, whose named fields receive it.
  virtual QWidget* selectionFields() { return nullptr; }
};

// The caller interface of a registered window, or nullptr.
inline SelectionCaller* selectionCallerOf(QWidget* window) {
  return dynamic_cast<SelectionCaller*>(window);
}

}  // namespace pickers
