#include "exchange/module.h"

#include "exchange/frmIE.h"

namespace exchange {

void registerModule() { registerExchangeWindow(); }

}  // namespace exchange
