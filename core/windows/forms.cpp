#include "core/windows/forms.h"

#include <QDialog>
#include <QHash>

#include "core/windows/openers.h"

namespace core {

namespace {
QHash<QString, FormFactory>& registry() {
  static QHash<QString, FormFactory> r;
  return r;
}
}  // namespace

// An opener may wait for its window (core/windows/openers.h): its tools follow the registry.
void registerForm(const QString& name, FormFactory factory) {
  registry().insert(name.toLower(), std::move(factory));
  refreshOpenerAvailability();
}

void unregisterForm(const QString& name) {
  registry().remove(name.toLower());
  refreshOpenerAvailability();
}

bool isFormRegistered(const QString& name) {
  auto it = registry().constFind(name.toLower());
  return it != registry().constEnd() && *it;
}

QDialog* createForm(const QString& name, QWidget* parent) {
  auto it = registry().constFind(name.toLower());
  if (it == registry().constEnd() || !*it) return nullptr;
  return (*it)(parent);
}

}  // namespace core
