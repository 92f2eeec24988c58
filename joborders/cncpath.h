#pragma once
// The choice of a CNC program file (or of a text file to read) in the common file dialog,
// starting in the folder the technical settings name, handed into CNC0 of a target record or
// back to the caller.

#include <QString>

#include "platform/db/fwd.h"

namespace joborders {

// Mode 0 saves the chosen file into CNC0 of `target`, mode 1 sets it there unsaved (a save
// dialog, the CNC and drawing files; cancelling on a target with a file asks message 985 and
// No keeps it); modes 2 to 4 give it back in `file` (an open dialog: 2 text files, 3 the
// dialog's own filter, 4 text files from the reading folder only). `settings` (PATHWRIT,
// PATHREAD, PATHCNC) without a current record: message 34 with `file`, false. True when the
// choice was handed over, an empty one too.
bool ElabPathCNC(int mode, const platform::db::RecordsetPtr& settings,
                 const platform::db::RecordsetPtr& target, QString& file);

}  // namespace joborders
