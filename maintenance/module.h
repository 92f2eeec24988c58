#pragma once

namespace maintenance {

// The maintenance window "frmSistmz" and its opener "ApriSistemazioni".
void registerModule();

}  // namespace maintenance
