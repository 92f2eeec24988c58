#pragma once
// The deletion of a record's attachments with the files the system made for them, and the
// drive choice of one attachment row.

#include <QString>

#include "platform/db/fwd.h"

class QWidget;

namespace office {

// DocCmdCancC: deletes the attachment rows of one record from `table` of the database file:
// rows of `tiposql` (when not empty; for area 600, the contracts, an empty one means the rows
// without a kind) and of the record number (when > 0) or, for areas 5000
// and 5001, of the text key (NUMERO_DOC1); area 204 narrows to the supplier code given as
// text key. With no condition at all (no kind code, no record number, no key) nothing is
// deleted (0). The rows go in one transaction:
// a row another workstation holds stops it with the lock-holder box and nothing is deleted
// (-1); after the commit the files the system made for the rows (office/paths.h) are
// deleted, any other file stays. 0 when it finished (also with nothing to delete), -1 after
// an error. Errors: "Sect. DocCmdCancC()", two line breaks, "[" + file + " (" + table + ")]".
int DocCmdCancC(const QString& area, const QString& databaseFile, const QString& table,
                const QString& tiposql, qint64 recordNumber, const QString& textKey);

// Deletes the file of the current row when the system made it for that row (RETE empty, a
// system name inside the documents folder); true when a file was deleted.
bool deleteSystemFile(const platform::db::RecordsetPtr& rs, int area, const QString& recordKey,
                      const QString& textKey);

// DocUnitaRete: the drive list of the attachments window changed to `drive`: the current
// row's RETE becomes that drive (first two characters, upper case) when it is blank, else
// empty; saved at once. Errors: "Sect. DocUnitaRete()".
void DocUnitaRete(const QString& drive, const platform::db::RecordsetPtr& rs);

}  // namespace office
