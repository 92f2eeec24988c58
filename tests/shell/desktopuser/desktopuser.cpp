// A Qt input plugin that plays the user of the real program in tests, loaded into the program
// through QT_QPA_GENERIC_PLUGINS=zumeltestuser: every dialog (message boxes, the log-in
// window) is closed as soon as it shows, as with its close box, and written to the error
// output first, one line each: "zumel-test-user: box <text>" for a message box, else
// "zumel-test-user: window <object name>".
#include <QApplication>
#include <QDialog>
#include <QGenericPlugin>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <cstdio>

namespace {

class DesktopUser : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      auto* dialog = qobject_cast<QDialog*>(watched);
      if (dialog && dialog->isWindow()) {
        QPointer<QDialog> shown(dialog);
        // Once the dialog runs its own event loop, as the user would see it.
        QTimer::singleShot(0, dialog, [shown] {
          if (shown) close(shown);
        });
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  static void close(QDialog* dialog) {
    QString line;
    if (auto* box = qobject_cast<QMessageBox*>(dialog))
      line = QStringLiteral("box ") + box->text().replace(QLatin1Char('\n'), QLatin1Char(' '));
    else
      line = QStringLiteral("window ") + dialog->objectName();
    std::fprintf(stderr, "zumel-test-user: %s\n", line.toUtf8().constData());
    std::fflush(stderr);
    dialog->close();
  }
};

}  // namespace

class DesktopUserPlugin : public QGenericPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "desktopuser.json")

 public:
  QObject* create(const QString& key, const QString&) override {
    if (key.compare(QLatin1String("zumeltestuser"), Qt::CaseInsensitive) != 0) return nullptr;
    // The application deletes the objects its input plugins create.
    auto* user = new DesktopUser;
    QCoreApplication::instance()->installEventFilter(user);
    return user;
  }
};

#include "desktopuser.moc"
