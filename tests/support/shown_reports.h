#pragma once
// The reports that the report runner shows in its viewers: their template and every text of
// their pages, read back and the viewers closed.

#include <QApplication>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include "platform/report/viewer.h"
#include "print/frmSttpV.h"

namespace testsupport {

struct ShownReport {
  QString report;  // the template's path, lower case
  QStringList texts;
};

// Every visible report viewer, closed once read.
inline QList<ShownReport> takeShownReports() {
  QList<ShownReport> out;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* v = qobject_cast<print::frmSttpV*>(top); v && v->isVisible()) {
      ShownReport s{v->Text1->text().toLower(), {}};
      for (const auto& page : v->CARViewer1->document().pages)
        for (const auto& item : page) s.texts << item.text.trimmed();
      out << s;
      v->close();
    }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return out;
}

// The texts of a shown report that are among `words`, sorted, each once.
inline QStringList shownAmong(const ShownReport& r, const QStringList& words) {
  QStringList out;
  for (const QString& t : r.texts)
    if (words.contains(t)) out << t;
  out.sort();
  out.removeDuplicates();
  return out;
}

// The report viewer that the next modal show opens, read into `out` and closed (a viewer shown
// modally blocks its caller until then).
inline void takeModalReportWhenShown(ShownReport& out) {
  QTimer::singleShot(0, [&out] {
    if (auto* v = qobject_cast<print::frmSttpV*>(QApplication::activeModalWidget())) {
      out.report = v->Text1->text();
      for (const auto& page : v->CARViewer1->document().pages)
        for (const auto& item : page) out.texts << item.text.trimmed();
      v->close();
    }
  });
}

}  // namespace testsupport
