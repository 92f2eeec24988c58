#pragma once
// The opener shape, the look-ups and the opener steps of the core by their short names, for
// the shell's openers (shell/openers*.cpp only).

#include "core/text/errbox.h"
#include "core/windows/listwindow.h"
#include "core/windows/lookups.h"
#include "core/windows/openerparts.h"
#include "core/windows/openershape.h"

namespace shell::detail {

using core::CaptionSource;
using core::child;
using core::CodedList;
using core::control;
using core::dataControl;
using core::DataOpen;
using core::fixedSql;
using core::fromSqlFAD0;
using core::gridFields;
using core::intArg;
using core::mainTool;
using core::noMember;
using core::openedList;
using core::OpenerShape;
using core::priceFormats;
using core::runOpener;
using core::selectStrAdo0;
using core::ShowMode;
using core::textArg;
using core::toolAt;

// Registers an opener of the main toolbar (core::registerWindowOpener).
inline void add(const QString& name, const QString& window,
                std::function<int(QVariantList& args)> run) {
  core::registerWindowOpener(name, window, std::move(run));
}
inline void add(const QString& name, const QString& window, int (*run)()) {
  core::registerWindowOpener(name, window, run);
}

}  // namespace shell::detail
