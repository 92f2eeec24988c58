#pragma once
// The tables production engineering is the lowest to name.

namespace production {

// Declares the tables with platform::db::schema::declare (again at every call).
void registerSchema();

}  // namespace production
