#pragma once
// Tables of the documents and of the stock: the header and row tables of every document
// kind (per-year and per-book families as patterns, created on demand), the per-deposit
// stock totals and parcels, and the dated commitments of all deposits.

#include <QList>

#include "platform/db/schema.h"

namespace docengine {

// Declares the tables with platform::db::schema::declare. Safe to call more than once: later
// calls do nothing while the declarations are in the registry.
void registerSchema();

// The columns shared by every document header and by every document row.
QList<platform::db::schema::Column> headerColumns();
QList<platform::db::schema::Column> rowColumns();

}  // namespace docengine
