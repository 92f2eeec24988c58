#include "shell/openers.h"

#include <QPrinter>
#include <exception>

#include "core/session/userrights.h"
#include "core/text/errbox.h"
#include "platform/print/printer.h"
#include "shell/openers_detail.h"

namespace shell {

using namespace detail;

// ---- Printer set-up ----------------------------------------------------------------------

QPrinter& programPrinter() { return platform::print::currentPrinter().qprinter(); }

int ElabStampante() {
  try {
    if (!core::VerifAreaUt(7)) return -1;
    // Accepting makes the chosen printer and settings the current printer; a cancel leaves
    // it as it was and shows nothing.
    platform::print::setUpPrinter(core::mainWindow());
    return 0;
  } catch (const std::exception& e) {
    core::MsgErrore(core::ErrObject::from(e));
    return -1;
  }
}

// ---- Registration ------------------------------------------------------------------------

void registerOpeners() {
  add(QStringLiteral("ApriUtenti"), QStringLiteral("frmSUTCC"), &ApriUtenti);
  add(QStringLiteral("ApriConfigura"), QStringLiteral("frmConf"),
      [](QVariantList& a) { return ApriConfigura(intArg(a, 0), textArg(a, 1)); });
  add(QStringLiteral("ElabStampante"), QString(), &ElabStampante);
}

}  // namespace shell
