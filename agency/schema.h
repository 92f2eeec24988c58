#pragma once
// The tables of a resource that only the agency writes: its work experience and interviews,
// and the monthly timesheets with their year families.

namespace agency {

void registerSchema();
// The timesheets' year families (heads, days, the year's conditions with their one row).
void registerYearTables();

}  // namespace agency
