#pragma once
// Printing files rather than layouts: PDF files rendered page by page on the current printer
// (poppler), and the Word attachments of a record, converted to PDF by LibreOffice running
// headless in a profile of its own and printed the same way.

#include <QString>
#include <QStringList>

#include "platform/db/fwd.h"

namespace print {

// Prints every file of `files` (designed paths), in order, on the current printer, each file
// from a new page. A missing file shows message 560 with its path and ends the routine.
// Returns -1 when every file was printed, else 0.
int PrintPDFs(const QStringList& files);

// Prints the ".DOC" attachments of `attachments` (rows of an attachment table: RETE, PATHH):
// mode -1 all rows from the first, mode 0 the current row only, any other mode the first row
// only; the recordset goes back to its first row afterwards unless the mode is 0. An empty
// recordset gives message 5, a missing file message 581 (printing stops). Without
// LibreOffice the routine ends silently.
void DocStmpFile(const platform::db::RecordsetPtr& attachments, int mode);

// The LibreOffice program that DocStmpFile starts: "soffice" found on the PATH. Empty when
// none is installed.
QString officeProgram();

}  // namespace print
