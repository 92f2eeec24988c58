/*
 * Registers the transport tables first, then its windows, among them the register's window with
 * its opener.
 */
#include "transport/module.h"

#include "transport/frmTRDdt.h"
#include "transport/frmTRDettaglio.h"
#include "transport/frmTRTrasporti.h"
#include "transport/schema.h"

namespace transport {

void registerModule() {
  registerSchema();
  registerTransportWindow();
  registerGoodsLinesWindow();
  registerJobCardWindow();
}

}  // namespace transport
