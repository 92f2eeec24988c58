#pragma once
// The numbers of the job-order tables as the calculations read them: a Null cell counts as 0.

#include <QVariant>

namespace joborders {

inline double num(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

}  // namespace joborders
