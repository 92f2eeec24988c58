#pragma once
// The tables of other areas that the document rules read (articles, deposits, causals,
// accounting parameters, counterparties, CONAI), with the columns
// the rules use. Their areas add their own columns when they come; opening a catalog adds
// missing columns and never drops one, so both declarations meet in the same tables.

namespace docengine {

void registerNeighbourTables();

}  // namespace docengine
