// The contracts window's search: the search-conditions dialog shown modally, its condition
// with its marks run as the list's condition.

#include <QPointer>

#include "contracts/frmCCSql.h"
#include "contracts/frmCContratti.h"
#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/procedure.h"
#include "core/windows/formaperti.h"
#include "core/windows/openers.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"

namespace contracts {

namespace db = platform::db;

namespace {

// The mark RicContratti puts on the dialog before showing it. If the dialog carries another tag
// when exec() returns, its condition is dropped and no search runs.
const char* const kSearchTag = "Ricerche Contratti";

}  // namespace

void frmCContratti::RicContratti() {
  core::runProcedure(QStringLiteral("Sect. RicContratti()"), [&] {
    GridMov->setFocus();
    // The dialog is a child of this window and could be destroyed while exec() runs its own event
    // loop. The QPointer then turns null, which the test after exec() catches, and deleting a null
    // pointer does nothing.
    QPointer<frmCCSql> dlg = new frmCCSql(this);
    platform::ui::SetTag(dlg, QLatin1String(kSearchTag));
    dlg->setWindowTitle(core::DizionMsg(1220));
    db::ConnectionPtr cn;
    db::RecordsetPtr rs;
    if (core::ApriDBAdo(dlg, dlg->DatAgenti, core::session().PathDitta + "CLIENTI.mdf",
                        QStringLiteral("SELECT CODICE_AG, NOMINATIVO FROM tbAgenti ORDER BY "
                                       "NOMINATIVO"),
                        cn, rs) != 0) {
      delete dlg.data();
      return;
    }
    if (servicesView()) dlg->hideZone();
    dlg->clearManagement();
    core::DizionForm(4, QStringLiteral("frmCCSql"), dlg, QString());
    core::DizionCmbBx(3, 1, dlg->Combo8, false);
    // Filling the list may leave an entry selected, so it is cleared to start the search with no
    // kind chosen.
    dlg->Combo8->setCurrentIndex(-1);
    pickers::loadDialogPicture(dlg->Image1, QStringLiteral("Icon15.jpg"));
    dlg->exec();
    if (dlg && platform::ui::Tag(dlg) == QLatin1String(kSearchTag)) {
      // The first two characters of the result are marks: "+" in the first sets join, "+" in the
      // second puts the dialog's title in table. "+ X" gives join "+", an empty table and
      // condition "X"; a text with neither mark is passed whole.
      QString condition = dlg->result();
      QString join, table;
      if (condition.startsWith(QLatin1Char('+'))) join = QStringLiteral("+");
      if (condition.size() > 1 && condition.at(1) == QLatin1Char('+')) table = dlg->windowTitle();
      if (!join.isEmpty() || !table.isEmpty()) condition.remove(0, 2);
      // Condition and title have been copied out by now, so the dialog can go before the list is
      // searched again.
      delete dlg.data();
      ElabRic(condition, QString(), join, table);
      return;
    }
    delete dlg.data();
  });
}

void registerSearchOpener() {
  // The contracts window's search tool runs the dialog of the open window.
  core::registerOpener(QStringLiteral("frmCCSql"), [](QVariantList&) {
    if (auto* w = qobject_cast<frmCContratti*>(core::formAperti().find(QStringLiteral("Seicento"))))
      w->RicContratti();
  });
}

}  // namespace contracts
