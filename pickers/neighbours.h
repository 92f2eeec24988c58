#pragma once
// The code tables and master tables that the named lookups and the code-table launchers read
// and write (zones, provinces, nations, categories, vehicles, departments, variants, agents,
// contracts, resources, work centres, operators, accounts, banks, e-mail subjects, connected
// users), with the columns the lookups use. Their own areas add columns when they come;
// opening a catalog adds missing columns and never drops one.
//
// A lookup that opens "SELECT *" binds its list columns to the fields by position, so each
// table lists first the columns in the order its lookup shows them.

namespace pickers {

void registerNeighbourTables();

}  // namespace pickers
