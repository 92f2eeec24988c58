#pragma once
// The attachment rows tbDocc: one table in every company catalog whose records carry
// attachments (articles, movements, counterparties, contracts and the agency, job orders),
// and the per-year and per-book copies of the job orders and the delivery notes.

namespace office {

// Declares the tables with platform::db::schema::declare (again at every call).
void registerSchema();

}  // namespace office
