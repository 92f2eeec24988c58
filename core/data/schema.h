#pragma once
// Tables of the installation-wide catalogs (DITTE, DIZIONARI, VARIE) and of the company
// catalogs that the start-up and the log-in read (ANNI, CONTRATTI's set-up row, XIMPOSTAZ's
// saved queries and module fields), declared in the schema registry.

namespace core {

// Declares the tables with platform::db::schema::declare. Safe to call more than once: later
// calls do nothing while the declarations are in the registry.
void registerSchema();

}  // namespace core
