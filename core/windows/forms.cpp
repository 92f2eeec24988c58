#include "core/windows/forms.h"

#include <QDialog>
#include <QHash>

#include "core/text/dizionform.h"
#include "core/windows/formaperti.h"
#include "core/windows/openers.h"

namespace core {

namespace {
struct Registered {
  QString name;
  FormFactory factory;
};
QHash<QString, Registered>& registry() {
  static QHash<QString, Registered> r;
  return r;
}
}  // namespace

// An opener may wait for its window (core/windows/openers.h): its tools follow the registry.
void registerForm(const QString& name, FormFactory factory) {
  registry().insert(name.toLower(), {name, std::move(factory)});
  refreshOpenerAvailability();
}

void unregisterForm(const QString& name) {
  registry().remove(name.toLower());
  refreshOpenerAvailability();
}

bool isFormRegistered(const QString& name) {
  auto it = registry().constFind(name.toLower());
  return it != registry().constEnd() && it->factory;
}

QStringList registeredForms() {
  QStringList names;
  for (const Registered& r : std::as_const(registry()))
    if (r.factory) names << r.name;
  names.sort(Qt::CaseInsensitive);
  return names;
}

QDialog* createForm(const QString& name, QWidget* parent) {
  auto it = registry().constFind(name.toLower());
  if (it == registry().constEnd() || !it->factory) return nullptr;
  QDialog* window = it->factory(parent);
  // The window's own texts in the user's language now, before its opener sets the texts of
  // its use (a caption, a label of the variant): at its first show they would replace them.
  applyWindowTexts(window);
  return window;
}

}  // namespace core
