#include "office/module.h"

#include "office/frmGestDoccM.h"

namespace office {

void registerModule() { registerModelCommands(); }

}  // namespace office
