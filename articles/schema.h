#pragma once
// The default rows of the article catalog: the article tables themselves are declared where
// the document engine first names them (docengine/neighbours.cpp, docengine/schema.cpp).

namespace platform::db {
class Connection;
}

namespace articles {

// Writes deposit 1 "Principale", the main deposit, into tbDepositi when it is missing.
void addMainDeposit(platform::db::Connection& articoli);

}  // namespace articles
