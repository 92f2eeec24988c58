#pragma once
// The user's alarms and the deadline tables the monitor panel's alarm count reads (the
// company's alarm settings and the tickets are declared by the contracts, whose scheduler
// reads and writes them).

namespace tickets {

// Declares the tables with platform::db::schema::declare (again at every call).
void registerSchema();

}  // namespace tickets
