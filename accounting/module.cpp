#include "accounting/module.h"

#include "accounting/batchopeners.h"
#include "accounting/frmCtFVA.h"
#include "accounting/schema.h"

namespace accounting {

void registerModule() {
  registerSchema();
  registerBatchRunsWindow();
  registerBatchOpeners();
}

}  // namespace accounting
