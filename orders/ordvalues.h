#pragma once
// The small value helpers that the order window's files share.

#include <QVariant>

namespace orders {

// A stored number: 0 for a null value.
inline double num(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

}  // namespace orders
