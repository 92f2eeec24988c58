#pragma once
// Look-ups of the main window and of a window's members by their designed names, for the
// openers of every subsystem: a member that is not there is the run-time error of the design
// (438 for a window's member, 35601 for a tool of the main toolbar), which the opener's
// error box reports.

#include <QString>
#include <QWidget>

namespace platform::db {
class DataControl;
}
namespace platform::ui {
class Tool;
class ToolBands;
}  // namespace platform::ui

namespace core {

// The main window (FormAperti "Zero") and its toolbar ActiveBarPrc; nullptr when absent.
QWidget* mainWindow();
platform::ui::ToolBands* mainToolbar();
// A tool of the main toolbar; RuntimeError 35601 when it is not there.
platform::ui::Tool& mainTool(const QString& band, const QString& tool);

// A control or data control of a window by its designed name; RuntimeError 438 when the
// window has none of that name. A list window's data controls are the ones it declares
// (core/windows/listwindow.h).
QWidget* control(QWidget* window, const QString& name);
platform::db::DataControl* dataControl(QWidget* window, const QString& name);
// A member of a window of type T (a grid, a toolbar, a combo box ...) by its designed name.
template <typename T>
T* child(QWidget* window, const QString& name);
[[noreturn]] void noMember(const QString& name);

// The designed path of a picture file of the PathImmagini folder; empty for no file.
QString picturePath(const QString& file);

template <typename T>
T* child(QWidget* window, const QString& name) {
  T* c = window ? window->findChild<T*>(name) : nullptr;
  if (!c) noMember(name);
  return c;
}

}  // namespace core
