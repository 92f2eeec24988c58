#include "articles/subwindows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

#include "core/text/errbox.h"
#include "platform/db/datacontrol.h"

namespace articles {

void reportDataErrors(QWidget* window, std::initializer_list<platform::db::DataControl*> controls) {
  for (platform::db::DataControl* d : controls)
    QObject::connect(d, &platform::db::DataControl::error, window,
                     [](int number, const QString& description, bool& showBox) {
                       core::DataErrorBox(number, description, showBox);
                     });
}

void closeEditors(QWidget* window, QWidget* toolbar) {
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (toolbar && (w == toolbar || toolbar->isAncestorOf(w))) continue;
    const QString name = w->objectName();
    if (name.startsWith(QLatin1String("Label")) || name.startsWith(QLatin1String("Frame")))
      continue;
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QCheckBox*>(w) ||
        w->inherits("QPushButton"))
      w->setEnabled(false);
  }
}

}  // namespace articles
