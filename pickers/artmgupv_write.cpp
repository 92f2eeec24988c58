#include "pickers/artmgupv_write.h"

#include "core/text/errbox.h"
#include "pickers/artmgupv.h"

namespace pickers {

void writeLastSale(LastSalesPicker&, QWidget*, bool, int&) {
  // The selection window's line fields come with the selection window's interface.
  throw core::RuntimeError(438, QStringLiteral("Object doesn't support this property or method"));
}

}  // namespace pickers
