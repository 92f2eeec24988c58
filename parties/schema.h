#pragma once
// The tables of the counterparty master data and code tables that no lower subsystem
// declares: the code tables that only the general code-table window keeps.

namespace parties {

void registerSchema();

}  // namespace parties
