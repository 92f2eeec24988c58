#pragma once
// Table and document import and export: the choice lists, the layouts' windows frmIE and
// frmIEDoc with their openers, the document exchange layouts' tables.

namespace exchange {

void registerModule();

}  // namespace exchange
