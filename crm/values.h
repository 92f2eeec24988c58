#pragma once
// Small helpers of the commercial area's windows.

#include <QString>
#include <QVariant>

namespace crm {

// A column value that is Null or only blanks.
inline bool blankValue(const QVariant& v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

}  // namespace crm
