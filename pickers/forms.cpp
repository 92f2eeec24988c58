/*
 * Makes the pickers' windows and openers known in one call: it registers frmSQL itself and runs
 * six other registration functions in turn.
 */
#include "pickers/forms.h"

#include "core/windows/designedwindow.h"
#include "pickers/docnote.h"
#include "pickers/frmSQL.h"
#include "pickers/frmSeekCV.h"
#include "pickers/frmSeekFF.h"
#include "pickers/frmSeekXXX.h"
#include "pickers/seekcf.h"
#include "pickers/seekxxx.h"

namespace pickers {

void registerForms() {
  core::registerWindow<frmSQL>(QStringLiteral("frmSQL"));
  registerSeekWindow();
  registerNamedLookups();
  registerNotesEditor();
  registerCounterpartyPicker();
  registerDocumentPicker();
  registerVariantPicker();
}

}  // namespace pickers
