#pragma once
// The table declarations of every subsystem, in one list.

namespace shell {

// Declares the tables of every subsystem in the schema registry. The start-up and the
// installation call it before they open the first catalog, so that each catalog is brought
// up to date when it is first opened in a run. Later calls do nothing.
void registerSchemas();

}  // namespace shell
