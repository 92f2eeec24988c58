#pragma once
// Tables of the documents and of the stock: the header and row tables of every document
// kind (per-year and per-book families as patterns, made with their year or book), the
// per-deposit stock totals and parcels, and the dated commitments of all deposits.

#include <QList>
#include <QStringList>

#include "platform/db/schema.h"

namespace docengine {

// Declares the tables with platform::db::schema::declare. Safe to call more than once: later
// calls do nothing while the declarations are in the registry.
void registerSchema();
// Registers the year families of the documents (core/data/yeartables.h): the invoices' kinds,
// the main delivery-note book, the receiving notes, the warehouse movements and the job orders.
void registerYearTables();

// The columns shared by every document header and by every document row.
QList<platform::db::schema::Column> headerColumns();
QList<platform::db::schema::Column> rowColumns();

// The book codes of a year's delivery notes (tbBol + yy of BOLLE), in code order.
QStringList deliveryBooks(platform::db::Connection& bolle, const QString& yy);
// Creates the header and row tables of a delivery-note book of a year when missing: the
// main book (empty code) or a book listed in tbBol + yy; any other code throws
// std::invalid_argument, so that no table is made for a book that does not exist.
void ensureDeliveryNoteTables(platform::db::Connection& bolle, const QString& book,
                              const QString& yy);

}  // namespace docengine
