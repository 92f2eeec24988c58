// The service rows of the contract card: the rows of the shown contract, filtered by the
// services band ("Da Fatturare", the state and the kind of row).

#include "contracts/frmCContratti.h"
#include "core/data/query.h"
#include "core/text/procedure.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/toolbands.h"

namespace contracts {

namespace ui = platform::ui;

void frmCContratti::ElabRicSA() {
  core::runProcedure(QStringLiteral("Sect. ElabRicSA()"), [&] {
    if (SSTab1 == nullptr || currentNumber() == 0) return;
    ui::Hourglass wait;
    QString condition;
    if (serviceTool(QStringLiteral("Da Fatturare"))->checked())
      condition = QStringLiteral("DAFATTUR = 1");
    const int state = serviceTool(QStringLiteral("Stato"))->listIndex();
    if (state >= 0 && state <= 2) {
      if (!condition.isEmpty()) condition += QStringLiteral(" AND ");
      condition += QStringLiteral("STATO0 = ") + QString::number(state);
    }
    const int kind = serviceTool(QStringLiteral("ServArt"))->listIndex();
    if (kind == 0 || kind == 1) {
      if (!condition.isEmpty()) condition += QStringLiteral(" AND ");
      condition += QStringLiteral("LAVORAZ = ") + QString::number(kind);
    }
    if (!condition.isEmpty()) condition = QStringLiteral(" AND ") + condition;
    QString where = QStringLiteral("NUMERO_DOC = ") + QString::number(currentNumber()) + condition;
    QString order = QStringLiteral("POSIZ, SQZ");
    core::QueryDB2(DatSer, QStringLiteral("tbElencoServ"), where, order);
  });
}

}  // namespace contracts
