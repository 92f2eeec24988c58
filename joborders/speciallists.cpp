/*
 * Prepares the special-lists window over the COMMESSE tables, runs it modally and copies the
 * chosen items into the job order's rows. The window keeps its choice in tbMovv under the job
 * order's number, so the table is the channel between the two: it is emptied before the window
 * opens and read back afterwards. The window's caption carries the answer, and a caption without
 * the closing "+++" leaves the job order's rows as they were.
 */
#include "joborders/speciallists.h"

#include <QDialog>

#include "core/data/dbopen.h"
#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/procedure.h"
#include "core/values/numbers.h"
#include "core/windows/caller.h"
#include "core/windows/windows.h"
#include "docengine/prices.h"
#include "joborders/frmComm.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/toolbands.h"
#include "platform/ui/twips.h"

namespace joborders {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

// Message number of the caption, used for the window title and, in brackets, in the message shown
// when there are no lists.
constexpr int kSpecialListsCaption = 1027;
constexpr int kListsWidthTwips = 6000;

// An id the bar does not have is skipped, so the fixed id lists below need not match the bar
// exactly.
void showTools(ui::ToolBands* bar, std::initializer_list<int> ids, bool visible) {
  for (int id : ids)
    if (ui::Tool* t = bar->toolById(core::kBand, id)) t->setVisible(visible);
}

// True only when the recordset stands on a row; fields are read from it without further checks.
bool hasRow(const db::RecordsetPtr& rs) { return rs && rs->isOpen() && !rs->bof() && !rs->eof(); }

// The selection's items become free rows of the job order, each saved at once; a row that
// cannot be added ends the copy, the rows before it stay.
void copySelection(SpecialListsWindow& w, frmComm& job) {
  const db::RecordsetPtr selection = w.DatCM()->recordset();
  // An empty selection is told to the user and leaves the job order unmarked for recalculation.
  if (!selection || selection->RecordCount() == 0) {
    ui::Dialogs::msgBox(core::DizionMsg(5), ui::vbInformation, ui::Dialogs::programTitle());
    return;
  }
  const core::Session& s = core::session();
  const QVariant key = job.DatMov->recordset()->field("NUMERO_DOC").Value();
  // Walks the selection's own cursor, which ends past the last row, or on the item that could not
  // be added.
  for (selection->MoveFirst(); !selection->eof(); selection->MoveNext()) {
    db::Recordset& item = *selection;
    const bool added = core::writeCallerRow(job.DatMovv, 2, [&](db::Recordset& row) {
      row("NUMERO_DOC") = key;
      row("TIPO") = QStringLiteral("V");
      for (const char* c : {"CODICE", "CODICE1", "DESCRIZION", "UNITA_MIS1", "UNITA_MIS2",
                            "CODICE_IVA", "ALIQCOD", "PERC_IND", "PCPART", "NOMENCL"})
        row(QLatin1String(c)) = item(QLatin1String(c)).Value();
      // One quantity fills all three quantity columns: an item of 5 gives QUANTITA, QUANTITA1 and
      // QUANTITA2 of 5.
      const QVariant quantity = item("QUANTITA").Value();
      for (const char* c : {"QUANTITA2", "QUANTITA", "QUANTITA1"}) row(QLatin1String(c)) = quantity;
      row("PREZZ_ACQU") = item("PREZZ_ACQU").Value();
      row("PREZZ_SCONT") = item("PREZZ_ACQU").Value();
      // Read as a number because the VAT calculation needs one; a Null sale price therefore
      // arrives in the row as 0, while a Null PREZZ_ACQU is copied as Null.
      const double sale = item("PREZZ_VEND").Value().toDouble();
      row("PREZZ_VEND") = sale;
      row("PREZZ_IVATO") =
          docengine::CalcTotIvato(0, sale, item("CODICE_IVA").Value().toDouble(), s.NumDecD);
      row("DATACONS") = s.DataLogin;
    });
    if (!added) break;
  }
  // The new rows count in the job order's totals only once they are recalculated.
  job.checkRecalcTool();
  // Runs after a broken-off copy too, so that the rows already saved are read back.
  if (const db::RecordsetPtr rows = job.DatMovv->recordset()) rows->Requery();
}

}  // namespace

// The work runs inside a lambda whose early returns leave the lambda alone, so the close at the
// end is still reached when there is no header row, a table does not open or no list exists.
void ListiniSpeciali(SpecialListsWindow& w, frmComm& job, bool editable) {
  QDialog* window = w.window();
  core::runProcedure(QStringLiteral("Sect. ListiniSpeciali()"), [&] {
    ui::Hourglass busy;
    const db::RecordsetPtr head = job.DatMov->recordset();
    if (!hasRow(head)) return;
    const QString number = db::sql::number(head->field("NUMERO_DOC").Value().toLongLong());
    window->setWindowTitle(core::DizionMsg(kSpecialListsCaption));
    w.GridCM()->setVisible(true);
    QString format;
    core::GestNumDecD(w.GridCM(), format);
    w.DatMovOrig()->setRecordset(head);

    const QString path = core::session().PathDitta + QStringLiteral("COMMESSE.mdf");
    // Three of the five queries end in LIMIT 0 and open their control without rows; the lists and
    // the job order's selection are the two that load data here.
    const std::pair<db::DataControl*, QString> opens[] = {
        {w.DatMovv(), QStringLiteral("SELECT NUMERO_DOC FROM tbListt LIMIT 0")},
        {w.DatMov(), QStringLiteral("SELECT * FROM tbList ORDER BY TITOLO, NUMERO_DOC")},
        {w.DatNote(), QStringLiteral("SELECT SQZ FROM tbListtNote LIMIT 0")},
        {w.DatTC(), QStringLiteral("SELECT CODICE FROM tbTipoCh LIMIT 0")},
        {w.DatCM(), QStringLiteral("SELECT * FROM tbMovv WHERE NUMERO_DOC = ") + number +
                        QStringLiteral(" ORDER BY SQZ")}};
    for (const auto& [data, sql] : opens) {
      db::ConnectionPtr cn;
      db::RecordsetPtr rs;
      // A non-zero result means the table did not open. Leaving here is harmless to the stored
      // selection, which is deleted further down.
      if (core::ApriDBAdo(window, data, path, sql, cn, rs) != 0) return;
    }
    const db::RecordsetPtr lists = w.DatMov()->recordset();
    if (!lists || lists->RecordCount() == 0) {
      // The hourglass is still on at this point and would otherwise stay over the message box.
      ui::restorePointer();
      ui::Dialogs::msgBox(core::DizionMsg(28) + QStringLiteral(" [") +
                              core::DizionMsg(kSpecialListsCaption) + QLatin1Char(']'),
                          ui::vbInformation, ui::Dialogs::programTitle());
      return;
    }

    showTools(w.ActiveBarPrc(), {0, 1, 5}, false);
    // Without the right to change the job order, tools 6 to 9 are hidden rather than disabled.
    showTools(w.ActiveBarPrc(), {6, 7, 8, 9}, editable);
    w.ActiveBarPrc()->RecalcLayout();
    showTools(w.ActiveBar31(), {0, 1, 3, 4}, false);
    showTools(w.ActiveBar31(), {6}, true);
    w.ActiveBar31()->RecalcLayout();
    w.GridMov()->setAllowUpdate(false);
    w.GridMov()->setFixedWidth(ui::TwipsToPixelsX(kListsWidthTwips, w.GridMov()));
    // Leaves just the second column of the lists in view.
    for (int i = 0; i < w.GridMov()->Columns().Count(); ++i)
      w.GridMov()->Columns()[i].setVisible(i == 1);
    w.GridMovv()->setAllowUpdate(false);
    // The first column is hidden by position, the others by field name in upper case, so neither
    // their order nor the case of the name matters.
    for (int i = 0; i < w.GridMovv()->Columns().Count(); ++i) {
      ui::DataGridColumn& c = w.GridMovv()->Columns()[i];
      const QString field = c.DataField().toUpper();
      if (i == 0 || field == QLatin1String("CODICE") || field == QLatin1String("DESCRIZION") ||
          field == QLatin1String("PCPART"))
        c.setVisible(false);
    }

    // The job order's earlier selection goes; the window starts on an empty one.
    core::EsegueExcRst(w.DatCM()->ConnectionString(),
                       QStringLiteral("DELETE FROM tbMovv WHERE NUMERO_DOC = ") + number);
    // The delete went straight to the database, past the open recordset, which would go on showing
    // the removed rows without this.
    w.DatCM()->recordset()->Requery();

    // The header recordset may lack CODICE_TC; type 0 then skips the search and the lists stay on
    // their current row.
    const qlonglong type = head->fields().contains(QStringLiteral("CODICE_TC"))
                               ? head->field("CODICE_TC").Value().toLongLong()
                               : 0;
    if (type > 0) {
      lists->Find(QStringLiteral("CODICE_TC = ") + QString::number(type), 1);
      // A failed Find leaves the cursor past the end, with no current list; the first list is
      // shown instead.
      if (lists->eof()) lists->MoveFirst();
    }
    // Comes after the list is positioned, because the items are those of the current list. With no
    // item of this code the first one is taken.
    const QString code = head->field("CODDES").Value().toString().trimmed();
    const db::RecordsetPtr items = w.DatMovv()->recordset();
    if (!code.isEmpty() && items && items->RecordCount() > 0) {
      items->Find(QStringLiteral("CODDES = ") + db::sql::quoteText(code));
      if (items->eof()) items->MoveFirst();
    }
    core::DizionForm(0, window->objectName(), window);
    // Restored before the modal show, or the user would work under the hourglass.
    ui::restorePointer();
    window->exec();

    // exec() returns once the window is closed, and its caption can still be read because the
    // object outlives the call.
    if (window->windowTitle().endsWith(QLatin1String("+++"))) {
      ui::Hourglass copying;
      copySelection(w, job);
    }
  });
  window->close();
}

}  // namespace joborders
