#pragma once
// What the print tests that show reports share: the listing templates installed in the
// reports folder of the temporary installation, and the viewer windows closed afterwards.

#include <QApplication>
#include <QString>

#include "core/session/session.h"
#include "print/frmSttpV.h"
#include "print/stamprpt.h"

namespace printtest {

// Sets PathStampe to the installation's reports folder and copies the program's templates
// there; gives what failed, empty when done.
inline QString installReportsFolder() {
  core::session().PathStampe = QStringLiteral("C:\\VADIZA\\CONDIVISA\\STAMPE\\");
  return print::installReportTemplates(QStringLiteral("C:\\VADIZA\\CONDIVISA\\"));
}

// The viewer windows shown now.
inline QList<print::frmSttpV*> openViewers() {
  QList<print::frmSttpV*> out;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* v = qobject_cast<print::frmSttpV*>(w); v && v->isVisible()) out << v;
  return out;
}

inline void closeViewers() {
  for (print::frmSttpV* v : openViewers()) v->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace printtest
