// The search of the service calls window through its conditions dialog: the dialog's
// conditions with the window's filters (the contract's among them) reload the list.

#include <QComboBox>
#include <QPointer>

#include "activities/frmCCCh.h"
#include "activities/frmCCSqlCh.h"
#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/procedure.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/maskedbox.h"

namespace activities {

namespace db = platform::db;

namespace {

// The tag is put on the dialog before it runs and compared once it closes. A dialog that comes
// back with another tag leaves the list as it was.
const QString kCallSearch = QStringLiteral("Ricerca Chiamate");

}  // namespace

void frmCCCh::RicChiamate() {
  // Declared outside the lambda so that the clean-up after runProcedure reaches the dialog on each
  // way out of it. A QPointer turns null when its object is destroyed, which is why the dialog is
  // tested again after exec().
  QPointer<frmCCSqlCh> dlg;
  core::runProcedure(QString(), [&] {
    dlg = new frmCCSqlCh(this);
    platform::ui::SetTag(dlg, kCallSearch);
    dlg->setWindowTitle(core::DizionMsg(1220));
    dlg->MaskEdBox4->setTag(yearSuffix());
    const QString contratti = core::session().PathDitta + QStringLiteral("CONTRATTI.mdf");
    const std::pair<db::DataControl*, const char*> lists[] = {
        {dlg->DatTipo, "SELECT CODICE, DESCRIZIONE FROM tbTipo ORDER BY DESCRIZIONE"},
        {dlg->DatCaus, "SELECT CODICE, DESCRIZIONE FROM tbCause ORDER BY DESCRIZIONE"}};
    for (const auto& [control, sql] : lists) {
      db::ConnectionPtr cn;
      db::RecordsetPtr rs;
      // The return leaves only the lambda: when a lookup list can't be opened the dialog is not
      // shown, but it is still unloaded and deleted below.
      if (core::ApriDBAdo(dlg, control, contratti, QLatin1String(sql), cn, rs) != 0) return;
    }
    core::DizionForm(4, QStringLiteral("frmCCSqlCh"), dlg, QString());
    // The outcome, severity and priority in the user's language.
    core::DizionCmbBx(30, 1, dlg->Combo5, false);
    core::DizionCmbBx(20, 1, dlg->Combo2, false);
    core::DizionCmbBx(25, 1, dlg->Combo4, false);
    // Index -1 leaves the three combos blank, so no value is preselected as a condition.
    for (QComboBox* combo : {dlg->Combo5, dlg->Combo2, dlg->Combo4}) combo->setCurrentIndex(-1);
    dlg->exec();
    GridCh->setFocus();
    if (!dlg || platform::ui::Tag(dlg) != kCallSearch) return;
    QString condition = dlg->result();
    ElabSekk(condition);
    reloadList(condition);
  });
  if (dlg) dlg->Form_Unload();
  delete dlg.data();
  setFocus();
}

}  // namespace activities
