#pragma once
// The opener shape and the look-ups of the core by their short names, for the shell's
// openers (shell/openers*.cpp only).

#include "core/windows/listwindow.h"
#include "core/windows/lookups.h"
#include "core/windows/openershape.h"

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

// Registers an opener of the main toolbar (core::registerWindowOpener).
inline void add(const QString& name, const QString& window,
                std::function<int(QVariantList& args)> run) {
  core::registerWindowOpener(name, window, std::move(run));
}
inline void add(const QString& name, const QString& window, int (*run)()) {
  core::registerWindowOpener(name, window, run);
}

}  // namespace shell::detail
