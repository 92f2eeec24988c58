/*
 * Resolves designed names to live objects, starting from the window registered as "Zero" for the
 * main toolbar and from the given window for its members. The look-ups of the main window and its
 * toolbar answer nullptr when nothing is found; those of a tool or a member throw instead.
 */
#include "core/windows/lookups.h"

#include "core/session/session.h"
#include "core/text/errbox.h"
#include "core/windows/formaperti.h"
#include "core/windows/listwindow.h"
#include "platform/db/datacontrol.h"
#include "platform/ui/toolbands.h"

namespace core {

namespace ui = platform::ui;
namespace db = platform::db;

QWidget* mainWindow() { return formAperti().find(QStringLiteral("Zero")); }

ui::ToolBands* mainToolbar() {
  QWidget* main = mainWindow();
  if (!main) return nullptr;
  // Direct children only, so a toolbar of the same name deeper in the main window is not taken.
  return main->findChild<ui::ToolBands*>(QStringLiteral("ActiveBarPrc"),
                                         Qt::FindDirectChildrenOnly);
}

ui::Tool& mainTool(const QString& band, const QString& tool) {
  ui::ToolBands* bar = mainToolbar();
  ui::Tool* t = bar ? bar->tool(band, tool) : nullptr;
  if (!t) throw RuntimeError(35601, QStringLiteral("Element not found: ") + band + "." + tool);
  return *t;
}

QWidget* control(QWidget* window, const QString& name) {
  QWidget* w = window ? window->findChild<QWidget*>(name) : nullptr;
  if (!w) noMember(name);
  return w;
}

db::DataControl* dataControl(QWidget* window, const QString& name) {
  // A list window is asked for its declared controls alone: an undeclared name throws 438 here,
  // and the child search below is not tried.
  if (ListWindow* list = listWindow(window)) {
    for (db::DataControl* dat : list->dataControls())
      if (dat && dat->objectName() == name) return dat;
    noMember(name);
  }
  auto* dat = window ? window->findChild<db::DataControl*>(name) : nullptr;
  if (!dat) noMember(name);
  return dat;
}

void noMember(const QString& name) {
  throw RuntimeError(438,
                     QStringLiteral("Object doesn't support this property or method: ") + name);
}

QString picturePath(const QString& file) {
  return file.isEmpty() ? QString() : session().PathImmagini + file;
}

}  // namespace core
