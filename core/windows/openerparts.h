#pragma once
// Small steps that the openers of several subsystems share around core::runOpener
// (core/windows/openershape.h): the caller's arguments, the list window's statement built from
// its grid, fixed data-control texts, the company's price formats and the tools of a window's
// command bars. A member that is not there is the run-time error of the design, as in
// core/windows/lookups.h.

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

#include "core/windows/openershape.h"

class QWidget;

namespace platform::ui {
class Tool;
class ToolBands;
}  // namespace platform::ui

namespace core {

class ListWindow;

// The caller's arguments of an opener, read without failing on a short list.
inline QString textArg(const QVariantList& args, int i) { return args.value(i).toString(); }
inline int intArg(const QVariantList& args, int i) { return args.value(i).toInt(); }

// The list window that the opener prepares; RuntimeError 438 naming `member` when the window
// is none.
ListWindow& openedList(QWidget* window, const char* member);

// A list query's select list: the bound fields of the window's list grid and a fixed tail.
QString gridFields(QWidget* window, const QString& grid, const QString& tail = QString());

// A fixed SQL text for a data control.
std::function<QString(QWidget*)> fixedSql(const QString& sql);
// The list query built by the preparation (SqlFAD0), or "SELECT " + StrAdo0 + `rest`.
std::function<QString(QWidget*)> fromSqlFAD0();
std::function<QString(QWidget*)> selectStrAdo0(const QString& rest);

// A data control opened on a catalog with a fixed SQL text: VARIE.mdf is the installation's
// catalog (PathAltro), the others are the company's.
DataOpen dataOn(const QString& control, const QString& database, const QString& sql);

// Price formats of boxes (or of a grid's columns) for the company's decimals.
void priceFormats(QWidget* window, const QStringList& controls);

// The tool at `position` of a window's toolbar `bar`, counted from 0 over its bands in order;
// RuntimeError 35600 when the toolbar has no tool there.
platform::ui::Tool* toolAt(QWidget* window, const QString& bar, int position);
// A named tool of band "Principale" of a window's toolbar; RuntimeError 438 naming the tool
// when the toolbar has none.
platform::ui::Tool* namedTool(QWidget* window, const char* bar, const char* tool);
// Disables or enables every band of a window's command bar.
void setBarEnabled(platform::ui::ToolBands* bar, bool enabled);

}  // namespace core
