// The sub-window toolbar of the job-order window: each tool opens its window on the record
// shown, the tool held off while it runs.

#include <QRadioButton>

#include "core/text/procedure.h"
#include "core/windows/listcard.h"
#include "core/windows/windows.h"
#include "joborders/frmComm.h"
#include "joborders/frmCommSP.h"
#include "joborders/frmCommVR.h"
#include "joborders/frmSqlComm1.h"
#include "platform/ui/toolbands.h"

namespace joborders {

namespace ui = platform::ui;

void frmComm::ActiveBar23_ToolClick(const QString& tool) {
  if (!card_->hasRow()) return;
  ui::Tool* clicked = subTool(tool);
  if (clicked) clicked->setEnabled(false);
  const bool edit = editable();
  core::runTool(
      tool,
      {{"Scheda Prodotto", [&] { VisSchedaProd(*this, vrf->text(), mainTool(10)->text(), edit); }},
       {"Calcola Medie", [&] { CalcolaMedie(*this, edit); }},
       {"Varie", [&] { VisVarieComm(*this, vrf->text(), edit); }}},
      QStringLiteral("Sect. ActiveBar23_ToolClick()"));
  if (unloaded()) return;
  if (clicked) clicked->setEnabled(true);
  if (tool != QLatin1String("Lista Prelievo")) setFocus();
}

void frmComm::productSheetChanged() {
  checkRecalcTool();
  if (!Option3->isChecked()) {
    Option3->setChecked(true);
    ElabVis(QString());
  }
}

}  // namespace joborders
