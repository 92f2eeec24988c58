#pragma once
// The opener shape and the look-ups of the core by their short names, for the shell's
// openers (shell/openers*.cpp only).

#include "core/text/errbox.h"
#include "core/windows/caller.h"
#include "core/windows/listwindow.h"
#include "core/windows/lookups.h"
#include "core/windows/openershape.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/toolbands.h"

namespace shell::detail {

using core::CaptionSource;
using core::child;
using core::CodedList;
using core::control;
using core::dataControl;
using core::DataOpen;
using core::mainTool;
using core::noMember;
using core::OpenerShape;
using core::runOpener;
using core::ShowMode;

// The caller's arguments of an opener, read without failing on a short list.
inline QString textArg(const QVariantList& args, int i) { return args.value(i).toString(); }
inline int intArg(const QVariantList& args, int i) { return args.value(i).toInt(); }

// The tool at `position` of a window's toolbar `bar`, counted from 0 over its bands in order;
// RuntimeError 35600 when the toolbar has no tool there.
inline platform::ui::Tool* toolAt(QWidget* w, const QString& bar, int position) {
  return &core::callerToolAt(w, bar, position);
}

// Column `index` of a grid of the window (added when the grid has fewer columns).
inline platform::ui::DataGridColumn& column(QWidget* w, const QString& grid, int index) {
  auto* g = child<platform::ui::DataGrid>(w, grid);
  for (int i = g->Columns().Count(); i <= index; ++i) g->Columns().Add(i);
  return g->Columns()[index];
}

inline void gridColumn(QWidget* w, const QString& grid, int index, const QString& field,
                       const QString& caption = QString(), double width = -1) {
  platform::ui::DataGridColumn& c = column(w, grid, index);
  c.setDataField(field);
  if (!caption.isNull()) c.setCaption(caption);
  if (width >= 0) c.setWidth(width);
}

// Registers an opener of the main toolbar (core::registerWindowOpener).
inline void add(const QString& name, const QString& window,
                std::function<int(QVariantList& args)> run) {
  core::registerWindowOpener(name, window, std::move(run));
}
inline void add(const QString& name, const QString& window, int (*run)()) {
  core::registerWindowOpener(name, window, run);
}

}  // namespace shell::detail
