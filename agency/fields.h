#pragma once
// What the agency's windows share: entry masks, the working date as a date of last change,
// the controls of tool bars.

#include <QString>
#include <QToolBar>
#include <QWidget>

#include "core/session/session.h"
#include "core/values/datefield.h"

namespace agency {

// An upper-case text of at most `length` characters.
inline QString upperMask(int length) {
  return QStringLiteral(">") + QString(length, QLatin1Char('&'));
}

// True for a control of a tool bar, which the windows' edit modes leave alone.
inline bool inToolBar(const QWidget* w) {
  for (const QWidget* p = w; p; p = p->parentWidget())
    if (qobject_cast<const QToolBar*>(p)) return true;
  return false;
}

// The working date as the eight-character date of a resource's last change.
inline QString workingDateValue() {
  const QString d = core::session().DataLogin.trimmed();
  if (d.size() != 6) return d;
  return d.left(4) + QString::number(core::FullYear(d.right(2).toInt()));
}

}  // namespace agency
