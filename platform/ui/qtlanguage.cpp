/*
 * Keeps at most one translator of its own in the application, removing the old one before the new
 * file is tried, so that a failed load leaves none.
 */
#include "platform/ui/qtlanguage.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace platform::ui {

namespace {

// The translator is a child of the application; QPointer turns null when the application deletes
// it, so a later call does not delete it twice.
QPointer<QTranslator>& installed() {
  static QPointer<QTranslator> translator;
  return translator;
}

}  // namespace

QString QtTranslationFile(const QString& language) {
  return QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_") +
         language + QStringLiteral(".qm");
}

bool UseQtLanguage(const QString& language) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return false;
  // The previous user's language goes first: its texts must not answer for the new one.
  if (QTranslator* old = installed().data()) {
    QCoreApplication::removeTranslator(old);
    delete old;
  }
  auto* translator = new QTranslator(app);
  // load() on its own would also try shortened file names.
  if (!QFileInfo::exists(QtTranslationFile(language)) ||
      !translator->load(QtTranslationFile(language))) {
    delete translator;
    return false;
  }
  QCoreApplication::installTranslator(translator);
  installed() = translator;
  return true;
}

}  // namespace platform::ui
