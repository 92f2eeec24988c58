#pragma once
// Table import and export: the choice lists, the layouts' window frmIE and its opener.

namespace exchange {

void registerModule();

}  // namespace exchange
