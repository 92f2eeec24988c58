#include "transport/module.h"

#include "transport/frmTRDdt.h"
#include "transport/frmTRTrasporti.h"
#include "transport/schema.h"

namespace transport {

void registerModule() {
  registerSchema();
  registerTransportWindow();
  registerGoodsLinesWindow();
}

}  // namespace transport
