#pragma once
// The text print tables of DITTE: tbStamp (one row per printed field), tbStamp1 (the whole
// 200-character lines of a listing) and tbStampDist. Their rows belong to a user at a
// workstation: each listing deletes and reads only the rows of its own user and workstation,
// so the same login at two workstations never mixes the two listings.

#include <QList>
#include <QString>

#include "platform/db/fwd.h"
#include "platform/db/schema.h"

namespace print {

QList<platform::db::schema::TableDef> stampTables();

// The width of a listing line.
inline constexpr int kListingWidth = 200;

// Empties the rows of the current user and workstation in `table` ("tbStamp", "tbStamp1" or
// "tbStampDist"); -1 when done, 0 after the error box of "Sect. StampVid0()". With mode 0 it
// first opens DITTE into `connection` with an empty updatable recordset on the table in
// `recordset`, and adds 1 to `counter` (the caller closes the connection when it is 1). The
// recordset, when given, is read again afterwards.
int StampVid0(int mode, platform::db::ConnectionPtr& connection,
              platform::db::RecordsetPtr& recordset, const QString& table, int& counter);

// Lays out the user's tbStamp rows (pages from `firstPage`) as 200-character lines into
// tbStamp1: a line per grid row, the texts at their columns, every page but the last padded
// to RighePortr (RigheLands when `landscape` is -1) lines. Message 145 when `table` has no
// rows. Gives the lines in their order (the listing's data), or null when nothing was laid
// out.
platform::db::RecordsetPtr StampVidLines(const platform::db::ConnectionPtr& connection,
                                         const platform::db::RecordsetPtr& table, int firstPage,
                                         int landscape);

// StampVidLines, then the listing shown through the report runner: PathStampe + "Varie.rpt"
// (landscape 0) or "Varie1.rpt", in mode 0, modal as asked, one listing page a report page.
// Gives the lines as StampVidLines does.
platform::db::RecordsetPtr StampVid(const platform::db::ConnectionPtr& connection,
                                    const platform::db::RecordsetPtr& table, int firstPage,
                                    int lastPage, int landscape, bool modal);

}  // namespace print
