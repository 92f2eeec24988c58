#pragma once
// The document engine's part of the program's registration (shell/modules.h): the tables of
// the documents and of the stock.

namespace docengine {

// Declares the document and stock tables. Later calls change nothing.
void registerModule();

}  // namespace docengine
