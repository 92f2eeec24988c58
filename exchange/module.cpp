/*
 * Sets up the exchange area by calling its five registrations in turn, the table declarations
 * before the rest.
 */
#include "exchange/module.h"

#include "exchange/docrun.h"
#include "exchange/frmIE.h"
#include "exchange/frmIEDoc.h"
#include "exchange/frmIEDocDB.h"
#include "exchange/schema.h"

namespace exchange {

void registerModule() {
  registerSchema();
  registerExchangeWindow();
  registerDocumentWindow();
  registerDocumentRun();
  registerStagedDocumentsWindow();
}

}  // namespace exchange
