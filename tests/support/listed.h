#pragma once
// The values of one column of a data control's list, in the list's order; the list is left
// on its first row.

#include <QStringList>

#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"

namespace testsupport {

inline QStringList listed(platform::db::DataControl* d, const char* column) {
  QStringList out;
  platform::db::RecordsetPtr rs = d->recordset();
  if (!rs || !rs->isOpen() || rs->RecordCount() == 0) return out;
  for (rs->MoveFirst(); !rs->eof(); rs->MoveNext()) out << rs->field(column).Value().toString();
  rs->MoveFirst();
  return out;
}

}  // namespace testsupport
