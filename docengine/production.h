#pragma once
// The production steps of a conversion line that this area owns: the receipt of a produced
// article against a supplier order loads the article and unloads its components through two
// production movements (warehouse causals 12 and 11) created once per run; the supplier-order
// causals -9 and -89 replace an article that has a bill of materials by its components.
//
// Both run on the run's connection and in its transaction: a failure ends the run, which takes
// back every movement, row and parcel it wrote.

namespace docengine::conversion {

struct Run;

// Components instead of the article (conversion causals -9 and -89, an article whose DIST is
// not 0): the bill's components are written as target rows and no row is written for the
// article. True when the components stood in for the line's target row.
bool componentsInstead(Run& r);

// Production on receipt (mode 2, conversion causal 9), after the line's target row, for a
// source row whose NUMERO and CARICOPROD are not 0 and whose article has a bill: the bill's
// last use is dated, the produced article gets a row in the load movement and its components
// are unloaded into the unload movement.
void productionOnReceipt(Run& r);

}  // namespace docengine::conversion
