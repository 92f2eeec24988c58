/*
 * Builds the pieces an opener works with: SQL texts as functions of the window, data-control
 * descriptions and tool look-ups. The functions over StrAdo0 and SqlFAD0 read the member when they
 * are called, not when they are built, so the preparation must have filled it by then.
 */
#include "core/windows/openerparts.h"

#include <QWidget>

#include "core/values/numbers.h"
#include "core/windows/caller.h"
#include "core/windows/grids.h"
#include "core/windows/listwindow.h"
#include "core/windows/lookups.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/toolbands.h"

namespace core {

namespace ui = platform::ui;

ListWindow& openedList(QWidget* window, const char* member) {
  return asListWindow(window, QLatin1String(member));
}

QString gridFields(QWidget* window, const QString& grid, const QString& tail) {
  return CampiGrid(child<ui::DataGrid>(window, grid)) + tail;
}

std::function<QString(QWidget*)> fixedSql(const QString& sql) {
  // Captured by value, so the function does not depend on the caller's string.
  return [sql](QWidget*) { return sql; };
}

std::function<QString(QWidget*)> fromSqlFAD0() {
  return [](QWidget* w) { return openedList(w, "SqlFAD0").SqlFAD0; };
}

// Nothing is put before `rest`, so it brings its own leading space: "CODICE" and " FROM tbX" give
// "SELECT CODICE FROM tbX".
std::function<QString(QWidget*)> selectStrAdo0(const QString& rest) {
  return
      [rest](QWidget* w) -> QString { return "SELECT " + openedList(w, "StrAdo0").StrAdo0 + rest; };
}

DataOpen dataOn(const QString& control, const QString& database, const QString& sql) {
  const bool installation = database.compare(QLatin1String("VARIE.mdf"), Qt::CaseInsensitive) == 0;
  return DataOpen{control, database, installation, fixedSql(sql)};
}

void priceFormats(QWidget* window, const QStringList& controls) {
  // A missing name throws 438 here, after the controls before it were already handled.
  for (const QString& name : controls) {
    QString format;
    GestNumDecD(control(window, name), format);
  }
}

ui::Tool* toolAt(QWidget* window, const QString& bar, int position) {
  return &callerToolAt(window, bar, position);
}

ui::Tool* namedTool(QWidget* window, const char* bar, const char* tool) {
  ui::Tool* t = child<ui::ToolBands>(window, QString::fromLatin1(bar))
                    ->tool(QStringLiteral("Principale"), QString::fromUtf8(tool));
  if (!t) noMember(QString::fromUtf8(tool));
  return t;
}

void setBarEnabled(ui::ToolBands* bar, bool enabled) {
  // A band without a widget is skipped.
  for (ui::Band* band : bar->bands())
    if (QWidget* w = band->widget()) w->setEnabled(enabled);
}

}  // namespace core
