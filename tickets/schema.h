#pragma once
// The company's alarm settings and the deadline tables the monitor panel's alarm count reads,
// and the help-desk tickets.

namespace tickets {

// Declares the tables with platform::db::schema::declare (again at every call).
void registerSchema();

}  // namespace tickets
