/*
 * Registers four dialog windows under their designed names; registerForms() must run before
 * core::createForm is asked for one of them.
 */
#include "docdialogs/forms.h"

#include "core/windows/designedwindow.h"
#include "docdialogs/frmDetRig.h"
#include "docdialogs/frmDetRigVxx.h"
#include "docdialogs/frmPrdPOAL.h"
#include "docdialogs/frmPrdPODT.h"

namespace docdialogs {

void registerForms() {
  core::registerWindow<frmPrdPODT>(QStringLiteral("frmPrdPODT"));
  core::registerWindow<frmPrdPOAL>(QStringLiteral("frmPrdPOAL"));
  core::registerWindow<frmDetRigVxx>(QStringLiteral("frmDetRigVxx"));
  core::registerWindow<frmDetRig>(QStringLiteral("frmDetRig"));
}

}  // namespace docdialogs
