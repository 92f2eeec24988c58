#pragma once
// A compact fixed-width identification of a document and, optionally, one of its rows: the
// year's last two digits, the document's key in five digits and the row's sequence in six.

#include <QString>

#include "platform/db/fwd.h"

namespace production {

// `heads` on the document's header (NUMERO_DOC), `rows` on one of its rows (SQZ) or on none.
// Mode -1: key and row ("00012000034"); 0: year, key, "_" and row ("2400012_000034");
// 1: year, key, "_" and a dot per row digit ("2400012_......", "2400012_" without a row);
// 2: year and key; any other mode: year (from 0 up), key and "000000" on a row. Numbers longer
// than their width keep their first digits. Errors show the box "Sect. OrderNo()" and give "".
QString OrderNo(platform::db::Recordset& heads, const platform::db::RecordsetPtr& rows, int year,
                int mode);

}  // namespace production
