#pragma once
// The tables of the exchange area that no other area declares: the document exchange layouts
// of XIMPOSTAZ (tbDImEx with its head-field rows tbDImExx and body-field rows tbDImExx1).

namespace exchange {

void registerSchema();

}  // namespace exchange
