#pragma once
// The chosen last sale price written into the article selection window's line fields.

class QWidget;

namespace pickers {

class LastSalesPicker;

void writeLastSale(LastSalesPicker& picker, QWidget* selection, bool markup, int& lockFlag);

}  // namespace pickers
