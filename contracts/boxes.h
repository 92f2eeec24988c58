#pragma once
// What the contracts' windows share: entry masks, the statement of one contract, the controls
// their edit modes leave alone.

#include <QString>
#include <QToolBar>
#include <QWidget>

namespace contracts {

// An upper-case text of at most `length` characters.
inline QString upperMask(int length) {
  return QStringLiteral(">") + QString(length, QLatin1Char('&'));
}

// The statement of one contract's whole row (its card, its lock).
inline QString contractStatement(qlonglong number) {
  return QStringLiteral("SELECT * FROM tbContratti WHERE NUMERO_DOC = ") + QString::number(number);
}

// True for a control of a tool bar (the buttons of a toolbar's tools), which the windows'
// edit modes leave alone.
inline bool inToolBar(const QWidget* w) {
  for (const QWidget* p = w; p; p = p->parentWidget())
    if (qobject_cast<const QToolBar*>(p)) return true;
  return false;
}

}  // namespace contracts
