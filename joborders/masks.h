#pragma once
// The input mask of an upper-case text box of `length` characters (">&&&...").

#include <QString>

namespace joborders {

inline QString upperMask(int length) {
  return QStringLiteral(">") + QString(length, QLatin1Char('&'));
}

}  // namespace joborders
