#pragma once
// The field walk of a module page: every field row of the module (in the order CNT0, CNT1,
// INIZIO_COL) is turned into a value by its kind and printed by StampCalc at its line and
// column. The kinds "E" (header column), "T" (literal) and "L" (picture) are handled here;
// "I", "V", "M", "D" and "C" go through the table of kind handlers, which the module content
// fills.

#include <QString>
#include <QVariant>
#include <functional>
#include <map>

#include "platform/db/fwd.h"

namespace print {

struct DocumentContent;

// What the walk of one page knows besides the fields.
struct ModulePage {
  QString letter;                     // module letter
  platform::db::RecordsetPtr header;  // the document header
  int pollici = 12;                   // POLLICI of the module: 11 or 12 inches
  QString logo, logo1;                // LOGOAZIEND, LOGOAZIEND1 of the module
  QVariant decimals;                  // the document's NUMDEC (null: the currency's)
  QString taxCode;                    // the counterparty's COD_FISC
  int page = 0;
  DocumentContent* content = nullptr;  // the document content of the "I", "V", "M", "D", "C" kinds
  // The walk's step text for the error box; a kind handler may refine it (the rows area names
  // the line and column it is printing).
  QString step;
};

// A kind handler: sets `value` for the current field row of `fields` (and may print lines of
// its own). `fields` may be moved on by the handler (the rows area consumes its columns).
using KindHandler = std::function<void(ModulePage& page, const platform::db::RecordsetPtr& fields,
                                       QVariant& value)>;
std::map<QString, KindHandler>& kindHandlers();

// Walks the fields from the first row to the last; false after the error box of
// "Sect. StampMod() - " and the step text ("3. Process data(E) ..." and the others).
bool ModuleFieldWalk(ModulePage& page, const platform::db::RecordsetPtr& fields);
// The same walk without its box: an error reaches the caller, page.step naming where it
// happened (a batch print reports it through its window only).
void walkModuleFields(ModulePage& page, const platform::db::RecordsetPtr& fields);

// The single-value output of the current field row: printed unless the value is empty, Null,
// zero or False, except with the format "Yes/No" or a format beginning with "Z".
void printSingleValue(const ModulePage& page, const platform::db::RecordsetPtr& fields,
                      const QVariant& value);

}  // namespace print
