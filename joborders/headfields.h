#pragma once
// A header field of the record a job-order window shows: the window's header recordset reads
// only the columns its list shows, so another column comes from the stored record.

#include <QString>
#include <QVariant>

#include "platform/db/fwd.h"

namespace joborders {

// `column` of the current record of `head` (a recordset over `table`); Null without a record.
QVariant jobHeaderValue(const platform::db::RecordsetPtr& head, const QString& table,
                        const QString& column);

}  // namespace joborders
