/*
 * Shows the recorded last sales of an article, or of one customer and article, and on confirmation
 * has the chosen sale written to the caller. The entry function mainly fills a launch record with
 * steps, and runRecordLaunch carries them out. The step before the opening prepares the grid and
 * the tools and builds the query; the one after it trims the stored sales and changes the mode;
 * the last delivers the choice. The steps hold references to the function's locals and arguments,
 * so they must not outlive the call.
 */
#include "pickers/artmgupv.h"

#include <QLabel>

#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/values/numbers.h"
#include "core/windows/caller.h"
#include "core/windows/designedwindow.h"
#include "core/windows/lookups.h"
#include "core/windows/windows.h"
#include "docengine/documents.h"
#include "pickers/artmgupv_write.h"
#include "pickers/seekrecord_launch.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"

namespace pickers {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

const QString kLastSales = QStringLiteral("Ultimi Prezzi di Vendita");
// Built from kLastSales, which must therefore stay defined above it in this file. As the window's
// tag it is also what the confirmation step compares with.
const QString kFromSelection = kLastSales + QStringLiteral(" (Articoli)");

// The grid's columns as the price and factor modes show them.
void layoutColumns(LastSalesPicker& p, bool markup) {
  const core::Session& s = core::session();
  ui::DataGridColumns& c = p.GridUV()->Columns();
  if (s.NoSconti) {
    c[5].setVisible(false);
    c[6].setVisible(false);
  }
  // With 0 the three factor columns stay as they are; 1 shows column 7 alone and does not lock it;
  // 4 and 6 show it alone but locked; 2, 3 and 5 show 7 to 9 with 7 locked.
  if (s.NoFatMlt > 1) c[7].setLocked(true);
  if (s.NoFatMlt > 0) {
    c[7].setVisible(true);
    const bool oneFactor = s.NoFatMlt == 1 || s.NoFatMlt == 4 || s.NoFatMlt == 6;
    c[8].setVisible(!oneFactor);
    c[9].setVisible(!oneFactor);
  }
  c[15].setVisible(markup);
  QString format;
  core::GestNumDecD(p.GridUV(), format);
}

// Rows beyond the newest five of the list (oldest first) are deleted in one transaction; a
// failure deletes none of them.
void keepNewest(db::DataControl* list) {
  const db::RecordsetPtr rs = list->recordset();
  if (!rs || rs->RecordCount() <= kLastSalesKept) return;
  QVariantList old;
  // With five kept, a list of 8 rows gives 3, and the first three rows go. This is right just
  // because the query sorts the oldest sale first.
  const long extra = rs->RecordCount() - kLastSalesKept;
  rs->MoveFirst();
  // The keys are gathered before anything is deleted, so the walk does not run over rows that are
  // disappearing.
  for (long i = 0; i < extra && !rs->eof(); ++i, rs->MoveNext())
    old << rs->field(QStringLiteral("SQZ")).Value();
  const db::ConnectionPtr cn = db::Connection::pooled(list->ConnectionString());
  cn->BeginTrans();
  try {
    for (const QVariant& sqz : old)
      core::writeLockedRows(cn, QStringLiteral("tbUltVend"), QStringLiteral("SQZ = ?"), {sqz}, [&] {
        cn->Execute(QStringLiteral("DELETE FROM tbUltVend WHERE SQZ = ?"), {sqz});
      });
    cn->CommitTrans();
  } catch (...) {
    cn->RollbackTrans();
    // Passed on after the rollback, so the re-read below is skipped and the caller learns of the
    // failure.
    throw;
  }
  // The list still holds the deleted rows and the walk has moved its position, so it is read
  // again.
  rs->Requery();
}

}  // namespace

void ElabArtMgUPV(LastSalesPicker& p, int& mode, QWidget* caller, bool markup, int& lockFlag) {
  QDialog* w = p.window();
  const core::Session& s = core::session();
  // Taken once at the start, because mode is the caller's variable and becomes 99 after the
  // opening, while later steps still need to know how the window was entered.
  const bool fromArticles = mode == 98;
  RecordLaunch l;
  l.key = QStringLiteral("Centocinqua");
  l.tag = fromArticles ? kLastSales + QStringLiteral(" (Magazzino)") : kFromSelection;
  l.caption = 1467;
  l.database = s.PathDitta + QStringLiteral("ARTICOLI.mdf");
  l.list = p.DatUV();
  l.beforeOpen = [&](QString&) {
    layoutColumns(p, markup);
    for (ui::MaskEdBox* box : {p.MaskEdBox52(), p.MaskEdBox53(), p.MaskEdBox1(), p.MaskEdBox2()})
      box->setEnabled(false);
    p.GridUV()->setAllowUpdate(false);
    p.GridUV()->Columns()[1].setVisible(false);
    p.GridUV()->Columns()[2].setVisible(false);
    ui::ToolBands* bar = p.ActiveBarPrc();
    ui::Tool* cancella = bar->tool(core::kBand, QStringLiteral("Cancella"));
    if (!cancella) core::noMember(QStringLiteral("Cancella"));
    selectTool(w, QStringLiteral("ActiveBarPrc"), *cancella);
    // A box holding just spaces counts as empty. The caller's box is not read when the call comes
    // from the articles, as the first test already decides.
    const bool noQuantity =
        !fromArticles && core::callerText(caller, QStringLiteral("MaskEdBox1")).trimmed().isEmpty();
    if (fromArticles || noQuantity)
      core::callerToolAt(w, QStringLiteral("ActiveBarPrc"), 0).setVisible(false);
    // Position 4 is not in this list and keeps its state; position 0 was decided above. The layout
    // is recalculated once, after all these changes.
    for (int i : {1, 2, 3, 5, 6})
      core::callerToolAt(w, QStringLiteral("ActiveBarPrc"), i).setVisible(false);
    bar->RecalcLayout();
    db::ConnectionPtr clienti, varie;
    db::RecordsetPtr rs;
    // LIMIT 0 opens both data controls with their columns but no rows. If the first opening fails
    // the second is not tried, and either failure ends the launch.
    if (core::ApriDBAdo(w, p.DatCF(), s.PathDitta + QStringLiteral("CLIENTI.mdf"),
                        QStringLiteral("SELECT CODICE FROM tbClienti LIMIT 0"), clienti, rs) != 0 ||
        core::ApriDBAdo(w, p.DatPagam(), s.PathAltro + QStringLiteral("VARIE.mdf"),
                        QStringLiteral("SELECT CODICE_PAG FROM tbPagam LIMIT 0"), varie, rs) != 0)
      throw LaunchEnded();
    // The customer and the article of the caller, as numbers.
    QString condition;
    if (fromArticles) {
      condition = QStringLiteral("tbUltVend.NUMERO = ") +
                  db::sql::number(core::callerColumn(caller, QStringLiteral("DatArticol"),
                                                     QStringLiteral("NUMERO"))
                                      .toLongLong());
    } else {
      // Customer 12 and article 340 give CODICE_CF = 12 AND NUMERO = 340. Text that is not a
      // number converts to 0.
      condition =
          QStringLiteral("tbUltVend.CODICE_CF = ") +
          db::sql::number(core::callerText(caller, QStringLiteral("vrf7")).trimmed().toLongLong()) +
          QStringLiteral(" AND tbUltVend.NUMERO = ") +
          db::sql::number(
              core::callerColumn(caller, QStringLiteral("DatSeekA"), QStringLiteral("NUMERO"))
                  .toLongLong());
    }
    // Kept without SELECT and ORDER BY, which are added below for the list. The inner join leaves
    // out sales whose article is not in tbArticoli, and NUMERO needs its table name because both
    // tables have it.
    p.StrAdo = QStringLiteral(
                   "tbUltVend.CODICE_CF AS X_CODICE_CF, CODICE_PAG, TIPODOC, NUMDOC, DATA, "
                   "RICARSCON, tbUltVend.NUMERO, CODICE, DESCRIZION, UNITA_MIS1, "
                   "tbUltVend.PREZZ_LIST, PREZZ_VEND, PREZZ_ORIG, CAMBIO, SCON_RICAR, SCONTO1, "
                   "tbUltVend.SCONTO2, FATMLT1, FATMLT2, FATMLT3, QUANTITA, tbUltVend.VAR, "
                   "tbUltVend.VAR1, OPERATORE, tbUltVend.SQZ FROM tbUltVend INNER JOIN tbArticoli "
                   "ON tbUltVend.NUMERO = tbArticoli.NUMERO WHERE ") +
               condition + QStringLiteral(" AND RICARSCON = ") +
               (markup ? QStringLiteral("1") : QStringLiteral("0"));
    // Oldest sale first: by the sale date read from its text, then by the order of recording.
    l.sql = QStringLiteral("SELECT ") + p.StrAdo +
            QStringLiteral(" ORDER BY tbUltVend.CODICE_CF, ") +
            (s.OrdCd == 1 ? QStringLiteral("CODICE") : QStringLiteral("DESCRIZION")) +
            QStringLiteral(", ") + docengine::dateSql(QStringLiteral("DATA")) +
            QStringLiteral(", tbUltVend.SQZ");
  };
  l.afterOpen = [&](QString&) {
    // Trimmed just when the list is limited to one customer and article. From the articles it
    // spans every customer, and keeping the newest few would delete other customers' sales. As the
    // query also filters on RICARSCON, each of its two values keeps its own newest rows.
    if (!fromArticles) keepNewest(p.DatUV());
    mode = 99;
  };
  // The show: modal, over the caller, with the window's picture.
  l.show = [&] { core::VisFinest(caller, w, 99, core::picturePath(QStringLiteral("Icon28.jpg"))); };
  // The tag is read when the step runs, so a launch from the articles, tagged Magazzino, does not
  // count as confirmed with that tag.
  l.confirmed = [&] { return ui::Tag(w) == kFromSelection; };
  l.deliver = [&](QString&) {
    const db::RecordsetPtr rs = p.DatUV()->recordset();
    const QString chosen = p.DatUV()->Tag().trimmed();
    // The recordset is tested before its position is asked. A data control tag that is blank or 0
    // means no choice, and message 5 is shown instead of writing.
    if (!rs || rs->bof() || rs->eof() || chosen.isEmpty() || chosen == QLatin1String("0")) {
      ui::Dialogs::msgBox(core::DizionMsg(5), ui::vbInformation, ui::Dialogs::programTitle());
      return;
    }
    writeLastSale(p, caller, markup, lockFlag);
  };
  runRecordLaunch(w, l);
}

}  // namespace pickers
