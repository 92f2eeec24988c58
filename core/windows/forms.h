#pragma once
// Windows that the core opens but a later subsystem defines (the saved-query window of the
// pickers ...) are created through this registry: the subsystem registers a factory by the
// window's name at start-up; without one, createForm gives nullptr and the caller's command
// is not available.

#include <QString>
#include <QStringList>
#include <functional>

class QDialog;
class QWidget;

namespace core {

using FormFactory = std::function<QDialog*(QWidget* parent)>;

void registerForm(const QString& name, FormFactory factory);
void unregisterForm(const QString& name);
bool isFormRegistered(const QString& name);
// The names of the registered windows, as they were registered, in alphabetical order.
QStringList registeredForms();
// A new instance of the named window (owned by the caller, or by `parent`), or nullptr.
QDialog* createForm(const QString& name, QWidget* parent = nullptr);

}  // namespace core
