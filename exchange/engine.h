#pragma once
// The work of a table exchange run, without a window: the export of a choice's rows to the
// layout's file and the import of the file's lines into the choice's table. The window's run
// (frmIE) does the checks, confirmations and end messages around it.
//
// An import finds each line's record by the key (the layout's first field), adds it with the
// table's defaults when it is missing and writes the other fields into the columns they name;
// a field is written only into a column of the target table or as a pseudo-field of the
// choice, so nothing of a file reaches SQL but bound values. The writes of one line (the
// record, new stock rows, stock totals, the article's price or picture) are one transaction.

#include <QString>
#include <functional>

#include "exchange/format.h"
#include "platform/db/fwd.h"

namespace exchange {

struct RunRequest {
  int position = -1;
  QString subTable;  // choices 19 and 21: the table chosen in the second list
  Layout layout;
};

struct RunResult {
  int count = 0;          // lines written or records imported
  bool complete = false;  // every row or line was handled
};

// Exports: the file written anew, one line per row of the choice's data source. Throws on an
// error (the lines written until then stay in the file); `result.count` is kept up to date.
void exportTable(const RunRequest& request, RunResult& result);

// Imports the layout's file. Messages that stop or ask: 514 empty key, 515 key too long, 9
// with 633 a value too long, 91 more than 10 fillers, 516 a code that cannot be had. A query
// or write that fails throws (what the line wrote is rolled back); `result.count` is the
// number of lines imported. A field that names neither a column of the target table nor a
// pseudo-field of the choice stops the run before the first line (RuntimeError 3265 naming
// it).
void importTable(const RunRequest& request, RunResult& result);

// The database of a choice's table ("CLIENTI" ...) opened on a connection of its own; the
// catalog of the current company (or the installation's for VARIE, DIZIONARI and DOCTRANSF).
platform::db::ConnectionPtr openChoiceDatabase(const QString& database);

// A step of an import line reached ("record saved", "stock rows added"); tests set a hook that
// throws there to see that the line's writes go back together.
using ImportStepHook = std::function<void(const QString& step)>;
void setImportStepHook(ImportStepHook hook);

}  // namespace exchange
