#pragma once
// Boxes that the small windows of the master tables build alike.

#include <QString>

#include "platform/ui/maskedbox.h"

namespace parties {

// A masked box of `length` characters of any kind, shown in upper case.
inline platform::ui::MaskEdBox* upperBox(QWidget* parent, const QString& name, int length) {
  auto* b = new platform::ui::MaskEdBox(parent, name);
  b->setMask(QStringLiteral(">") + QString(length, QLatin1Char('&')));
  return b;
}

}  // namespace parties
