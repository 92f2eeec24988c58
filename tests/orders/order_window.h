#pragma once
// The order window opened by its opener as the main window opens it, for the tests of the
// window: the kind's window registered under its key, or nullptr when the opening failed.

#include <QString>
#include <QVariantList>

#include "core/windows/formaperti.h"
#include "core/windows/openers.h"
#include "orders/frmPrdPO.h"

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

}  // namespace testsupport
