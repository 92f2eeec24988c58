#pragma once
// The tables the contracts area is the lowest to name: the dispatch calendar of the
// activity-mandate scheduler, the help-desk tickets it makes from its placements and the
// company's alarm settings that give its proposed range.

namespace contracts {

// Declares the tables with platform::db::schema::declare (again at every call).
void registerSchema();

}  // namespace contracts
