/*
 * Fills a window in a fixed order (title and grids, year, data controls, tools) and shows it last,
 * so a database open that fails returns before anything appears. An empty `filter` loads the
 * year's whole list; otherwise the caller's head recordset is shared and most controls are
 * disabled or hidden. The two-digit year settled near the start names the tbCom, tbLista and
 * tbListaNote tables queried after it, so it must be known before any of those queries is built.
 */
#include "production/picklist.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/procedure.h"
#include "core/windows/formaperti.h"
#include "core/windows/grids.h"
#include "core/windows/lookups.h"
#include "core/windows/openerparts.h"
#include "core/windows/openers.h"
#include "core/windows/windows.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "production/layoutsets.h"

namespace production {

namespace db = platform::db;
namespace ui = platform::ui;

void ElabListaPrel(PickListWindow* w, QWidget* main, PickListCaller* caller, QString& year,
                   const QString& band, const QString& filter) {
  const core::Session& s = core::session();
  QString step;
  core::runProcedure(QStringLiteral("Sect. ElabListaPrel()"), [&] {
    ui::Hourglass hourglass;
    core::formAperti().Add(w, QStringLiteral("Tremiladue"));
    w->setProperty("Tag", QStringLiteral("Liste Prelievo ..."));
    w->setWindowTitle(core::DizionMsg(796));
    core::priceFormats(w, {QStringLiteral("GridMovv")});
    const bool all = filter.isEmpty();
    if (all)
      PersGridCP2(QStringLiteral("L"), {w->GridMov, w->GridMovv, w->MaskEdBox20, w->MaskEdBox40});
    ui::Tool& anno = w->ActiveBar22->at(core::kBand, QStringLiteral("Anno"));
    QString yy;
    // A year of blanks counts as empty. "2024" is written to the tool and gives the suffix "24";
    // without a year the tool's current text supplies the suffix and TBAnn is left as it was.
    if (!year.trimmed().isEmpty()) {
      anno.setText(year.trimmed());
      yy = year.trimmed().right(2);
      w->TBAnn = yy;
    } else {
      yy = anno.text().trimmed().right(2);
    }
    // Written back before the first database open, so the caller gets the suffix even when a later
    // step returns early.
    year = yy;
    const QString path = s.PathDitta + QStringLiteral("COMMESSE.mdf");
    db::ConnectionPtr cn;
    db::RecordsetPtr rs;
    // The test of `all` comes first, so for a single job order tbTipoLP is not opened and DatTLP
    // stays untouched.
    if (all &&
        core::ApriDBAdo(w, w->DatTLP, path, QStringLiteral("SELECT * FROM tbTipoLP"), cn, rs) != 0)
      return;
    w->StrAdo0 = core::CampiGrid(w->GridMov) +
                 QStringLiteral(
                     ", NUMERO, TIPO_CAUS, CLFR_CAUS, DEPOSITO, COLLPES1, RUNDOC, "
                     "CODICE_CF, DATACONS");
    // `filter` is joined straight onto the table name, so it must bring its own leading space:
    // "24" and " WHERE NUMERO_DOC = 12" give "FROM tbCom24 WHERE NUMERO_DOC = 12 ORDER BY
    // NUMERO_DOC".
    w->SqlFAD0 = QStringLiteral("SELECT ") + w->StrAdo0 + QStringLiteral(" FROM tbCom") + yy +
                 filter + QStringLiteral(" ORDER BY NUMERO_DOC");
    // Completes the ORDER BY that ends the statement, so the quick mode reads the 26 highest
    // document numbers. Anything appended to SqlFAD0 before this would break the sort clause.
    if (s.AccessoRapido) w->SqlFAD0 += QStringLiteral(" DESC LIMIT 26");
    if (all) {
      if (core::ApriDBAdo(w, w->DatMov, path, w->SqlFAD0, cn, rs) != 0) return;
    } else {
      // One job order: the job-order window's own head recordset, so that both windows stand
      // on the same job order.
      w->DatMov->setRecordset(caller ? caller->jobOrderHeads() : db::RecordsetPtr());
    }
    // The condition is never true: the control is bound to the year's table and its columns
    // without reading a row. DatLista below is opened the same way.
    if (core::ApriDBAdo(w, w->DatMovv, path,
                        QStringLiteral("SELECT NUMERO, UNITA_MIS11, PATHH FROM tbLista") + yy +
                            QStringLiteral(" WHERE 1 = 0"),
                        cn, rs) != 0)
      return;
    if (core::ApriDBAdo(w, w->DatLista, path,
                        QStringLiteral("SELECT NUMERO_DOC FROM tbListaNote") + yy +
                            QStringLiteral(" WHERE 1 = 0"),
                        cn, rs) != 0)
      return;
    const db::RecordsetPtr heads = w->DatMov->recordset();
    // bof and eof together mean an empty recordset, which has no last row to move to.
    if (!s.FastExe && heads && heads->isOpen() && !(heads->bof() && heads->eof()))
      heads->MoveLast();
    ui::DoEvents();
    if (!all) {
      w->SSTab1->setTabVisible(0, false);
      for (QWidget* c :
           {w->Frame1, static_cast<QWidget*>(w->Check1), static_cast<QWidget*>(w->Check4)})
        c->setEnabled(false);
      // Tools 0 to 6 go off and 8 on, while 7 keeps its state; the band therefore needs at least
      // nine tools.
      for (int i = 0; i <= 6; ++i)
        core::toolAt(w, QStringLiteral("ActiveBar22"), i)->setEnabled(false);
      core::toolAt(w, QStringLiteral("ActiveBar22"), 8)->setEnabled(true);
      core::toolAt(w, QStringLiteral("ActiveBarPP"), 2)->setEnabled(false);
      w->ActiveBarPP->at(core::kBand, QStringLiteral("Inverti")).setEnabled(false);
      w->GridMovv->setAllowUpdate(false);
      for (int c : {0, 3}) w->GridMovv->Columns()[c].setButton(false);
      for (QWidget* c : {w->CmdObj, w->Drive1, static_cast<QWidget*>(w->Combo1),
                         static_cast<QWidget*>(w->Combo2)})
        c->setVisible(false);
    }
    // A failed show returns here, before the main toolbar is touched, so its tools are not left
    // disabled for a window that never appeared.
    if (core::VisFinest(main, w, 1000, s.PathImmagini + QStringLiteral("Icon15.jpg")) != 0) return;
    // The pick lists open once: the main window's tools wait until this window is gone.
    if (!band.trimmed().isEmpty()) {
      if (ui::ToolBands* bar = core::mainToolbar()) {
        core::setToolsEnabled(bar,
                              {{band, QStringLiteral("Liste Prelievo")},
                               {QStringLiteral("zToolbar1"), QStringLiteral("Liste Prelievo")}},
                              false);
        // Takes the same band and tool pairs as the disabling call above; a pair present in only
        // one of the two lists would be disabled without being restored, or the reverse.
        core::registerSingleInstance(
            w, QString(), bar,
            {{band, QStringLiteral("Liste Prelievo")},
             {QStringLiteral("zToolbar1"), QStringLiteral("Liste Prelievo")}});
      }
    }
  });
}

}  // namespace production
