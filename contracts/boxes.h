#pragma once
// The entry masks the contracts' windows share.

#include <QString>
#include <QToolBar>
#include <QWidget>

namespace contracts {

// An upper-case text of at most `length` characters.
inline QString upperMask(int length) {
  return QStringLiteral(">") + QString(length, QLatin1Char('&'));
}

// True for a control of a tool bar (the buttons of a toolbar's tools), which the windows'
// edit modes leave alone.
inline bool inToolBar(const QWidget* w) {
  for (const QWidget* p = w; p; p = p->parentWidget())
    if (qobject_cast<const QToolBar*>(p)) return true;
  return false;
}

}  // namespace contracts
