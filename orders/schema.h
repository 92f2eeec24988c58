#pragma once
// The tables the orders area is the lowest to name.

namespace orders {

// Declares the tables with platform::db::schema::declare (again at every call).
void registerSchema();

}  // namespace orders
