// The activity list's search: the search-conditions dialog shown modally, its condition the
// list's new statement (a contract's window keeps its contract).

#include <QPointer>

#include "activities/frmCCAtt.h"
#include "activities/frmCCSqlAtt.h"
#include "core/data/dbopen.h"
#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/procedure.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"

namespace activities {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

// Works as a verdict as well as a tag: it is put on the dialog before exec() and compared
// afterwards, and the search goes on only if the dialog still carries this text.
const char* const kSearchTag = "Ricerca Attività";

}  // namespace

void frmCCAtt::RicAttivita() {
  // A QPointer turns null by itself if the dialog is destroyed during its modal loop, so the test
  // after exec() and the final delete don't meet a dangling pointer.
  QPointer<frmCCSqlAtt> dlg = new frmCCSqlAtt(this);
  core::runProcedure(QStringLiteral("Sect. RicAttivita()"), [&] {
    const QString mark = QString::fromUtf8(kSearchTag);
    const QString yy = yearSuffix();
    ui::SetTag(dlg, mark);
    dlg->setWindowTitle(core::DizionMsg(1220));
    dlg->AnnTb = yy;
    dlg->MaskEdBox8->setEnabled(true);
    const core::Session& s = core::session();
    const std::tuple<db::DataControl*, QString, QString> lists[] = {
        {dlg->DatGrp, s.PathAltro + QStringLiteral("VARIE.mdf"),
         QStringLiteral("SELECT CODICE_MRC, TIPO FROM tbGrpMrc ORDER BY TIPO")},
        {dlg->DatAgenti, s.PathDitta + QStringLiteral("CLIENTI.mdf"),
         QStringLiteral("SELECT CODICE_AG, NOMINATIVO FROM tbAgenti ORDER BY NOMINATIVO")},
        {dlg->DatTipo, s.PathDitta + QStringLiteral("CONTRATTI.mdf"),
         QStringLiteral("SELECT * FROM tbTipo ORDER BY DESCRIZIONE")},
        {dlg->DatCaus, s.PathDitta + QStringLiteral("CONTRATTI.mdf"),
         QStringLiteral("SELECT * FROM tbCause ORDER BY DESCRIZIONE")}};
    // The first source that fails to open ends the procedure before exec(), so the dialog is not
    // shown with some of its lists missing.
    for (const auto& [control, path, sql] : lists) {
      db::ConnectionPtr cn;
      db::RecordsetPtr rs;
      if (core::ApriDBAdo(dlg, control, path, sql, cn, rs) != 0) return;
    }
    core::DizionForm(4, QStringLiteral("frmCCSqlAtt"), dlg, QString());
    core::DizionCmbBx(10, 1, dlg->Combo1, false);
    core::DizionCmbBx(11, 1, dlg->Combo5, false);
    // The job-order list keeps its empty entry in every language.
    if (dlg->Combo5->findText(QStringLiteral(" ")) < 0) dlg->Combo5->addItem(QStringLiteral(" "));
    // Qt makes the first item added to an empty combo box current, so without these two lines an
    // untouched dialog could start with entries already chosen.
    dlg->Combo1->setCurrentIndex(-1);
    dlg->Combo5->setCurrentIndex(-1);
    dlg->exec();
    GridMov->setFocus();
    if (!dlg || ui::Tag(dlg) != mark) return;
    ui::Hourglass wait;
    QString condition = dlg->result();
    // A contract's window searches within its contract.
    if (tool(QStringLiteral("Nuovo"))->visible() && DatCC->recordset() &&
        DatCC->recordset()->isOpen() && !DatCC->recordset()->eof()) {
      // With contract 57 and no condition the filter becomes NUMERO_DOC1 = 57; the condition is
      // then no longer empty, so the row limit below does not apply.
      const QString contract =
          QStringLiteral("NUMERO_DOC1 = ") +
          QString::number(DatCC->recordset()->field("NUMERO_DOC").Value().toLongLong());
      condition = condition.isEmpty() ? contract : condition + QStringLiteral(" AND ") + contract;
    }
    const bool quick = s.AccessoRapido;
    QString sql = QStringLiteral("SELECT ") + StrAdo0 + QStringLiteral(" FROM tbMov") + yy;
    if (!condition.isEmpty()) sql += QStringLiteral(" WHERE ") + condition;
    sql += QStringLiteral(" ORDER BY ") + dateOrder(quick) + QStringLiteral(", NUMERO_DOC1") +
           (quick ? QStringLiteral(" DESC") : QString());
    // The limit is for the unfiltered list alone: a search has to show its matches beyond the
    // twenty-sixth row too.
    if (quick && condition.isEmpty()) sql += QStringLiteral(" LIMIT 26");
    QString none;
    core::QueryDB2(DatMov, QString(), sql, none);
    const db::RecordsetPtr rs = DatMov->recordset();
    // An empty result stores an invalid QVariant, so no bookmark of the previous list is left
    // behind.
    Segnalibro = rs && rs->isOpen() && !rs->eof() && !rs->bof() ? rs->Bookmark() : QVariant();
  });
  // The returns above leave only the lambda, so this also runs after a cancelled search; deleting
  // null does nothing.
  delete dlg.data();
  setFocus();
}

}  // namespace activities
