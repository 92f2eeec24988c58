/*
 * Keeps a table of factories by window name, from which createForm builds dialogs. Names are
 * lowercased on storing and on lookup, so case does not matter.
 */
#include "core/forms.h"

#include <QDialog>
#include <QHash>

namespace core {

namespace {
QHash<QString, FormFactory>& registry() {
  static QHash<QString, FormFactory> r;
  return r;
}
}  // namespace

void registerForm(const QString& name, FormFactory factory) {
  // Registering a name again replaces its earlier factory.
  registry().insert(name.toLower(), std::move(factory));
}

void unregisterForm(const QString& name) { registry().remove(name.toLower()); }

bool isFormRegistered(const QString& name) {
  auto it = registry().constFind(name.toLower());
  return it != registry().constEnd() && *it;
}

QDialog* createForm(const QString& name, QWidget* parent) {
  auto it = registry().constFind(name.toLower());
  // Unknown names and empty factories both give null.
  if (it == registry().constEnd() || !*it) return nullptr;
  return (*it)(parent);
}

}  // namespace core
