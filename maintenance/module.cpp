/*
 * Hands the module's registration on to the maintenance window's own.
 */
#include "maintenance/module.h"

#include "maintenance/frmSistmz.h"

namespace maintenance {

void registerModule() { registerMaintenanceWindow(); }

}  // namespace maintenance
