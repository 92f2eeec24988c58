#pragma once
// The tables the article master data declares itself, and the default rows of the article
// catalog: the article tables themselves are declared where the document engine first names
// them (docengine/neighbours.cpp, docengine/schema.cpp).

namespace platform::db {
class Connection;
}

namespace articles {

// The import layouts of XIMPOSTAZ (tbImEx with its field rows tbImExx), with the columns the
// customer price-list import reads.
void registerSchema();

// Writes deposit 1 "Principale", the main deposit, into tbDepositi when it is missing.
void addMainDeposit(platform::db::Connection& articoli);

}  // namespace articles
