#include "parties/module.h"

#include "core/windows/designedwindow.h"
#include "parties/frmClientiSA.h"

namespace parties {

void registerModule() { core::registerWindow<frmClientiSA>(QStringLiteral("frmClientiSA")); }

}  // namespace parties
