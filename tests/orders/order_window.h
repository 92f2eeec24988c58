#pragma once
// The order window opened by its opener as the main window opens it, for the tests of the
// window: the kind's window registered under its key, or nullptr when the opening failed; and
// the same window on its card with the current document under the edit lock.

#include <QString>
#include <QVariantList>

#include "core/windows/formaperti.h"
#include "core/windows/openers.h"
#include "orders/frmPrdPO.h"
#include "platform/ui/sstab.h"
#include "tests/support/widgets.h"

namespace testsupport {

inline orders::frmPrdPO* openOrderWindow(int type, const QString& filter = QString()) {
  QVariantList args{QVariant::fromValue<QObject*>(nullptr),
                    type,
                    QVariant::fromValue<QObject*>(nullptr),
                    filter,
                    QStringLiteral("Ordini"),
                    0};
  core::openWindow(QStringLiteral("ApriGestOrdini"), args);
  return qobject_cast<orders::frmPrdPO*>(
      core::formAperti().find(QLatin1String(orders::orderKind(type)->key)));
}

// The window of `type` on the card of its current document, switched to edit as the
// double-click does; nullptr when the window did not open or the lock was not taken.
inline orders::frmPrdPO* openOrderCard(int type) {
  orders::frmPrdPO* w = openOrderWindow(type);
  if (!w) return nullptr;
  w->SSTab1->setTab(1);
  if (w->SSTab1->Tab() == 1) w->OnOff(true);
  return w->RecBloccato() == -1 ? w : nullptr;
}

// Leaves the card (which saves and releases its lock) and closes the window.
inline void closeOrderWindow(orders::frmPrdPO*& w) {
  if (!w) return;
  if (w->SSTab1->Tab() == 1) w->SSTab1->setTab(0);
  testsupport::closeAndDelete(w);
  w = nullptr;
}

}  // namespace testsupport
