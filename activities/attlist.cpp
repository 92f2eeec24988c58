// The list of the activity reports window: its statement by year, the year change, the
// number, ticket and name searches, and the unloading of a date range.

#include <QLineEdit>

#include "activities/frmCCAtt.h"
#include "core/data/dbopen.h"
#include "core/data/query.h"
#include "core/data/typedsearch.h"
#include "core/session/session.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/windows/focus.h"
#include "core/windows/grids.h"
#include "pickers/elabscarica.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"

namespace activities {

namespace ui = platform::ui;
namespace db = platform::db;

// Builds the sort text on the report's date. DESC covers this one term only, so a caller that adds
// NUMERO_DOC1 or NUMERO_DOC has to give that column its own direction. With StileConvert at 3 and
// a descending order it returns "ZDATE(DATA, 3) DESC".
QString frmCCAtt::dateOrder(bool descending) {
  return QStringLiteral("ZDATE(DATA, ") + QString::number(core::session().StileConvert) +
         QLatin1Char(')') + (descending ? QStringLiteral(" DESC") : QString());
}

// Changing the year means other tables, so both data controls are opened again: the list on tbMov
// and the rows on tbMovv of the chosen year.
void frmCCAtt::ActiveBarPrc_ComboSelChange() {
  core::runProcedure(QStringLiteral("Sect. ActiveBarPrc_ComboSelChange()"), [&] {
    const db::RecordsetPtr list = DatMov->recordset();
    // Without an open list or a chosen year (index below 0) there is nothing to switch.
    if (!list || !list->isOpen() || tool(QStringLiteral("Anno"))->listIndex() < 0) return;
    const bool quick = core::session().AccessoRapido;
    const QString yy = yearSuffix();
    QString filter;
    // Mode 1 keeps its contract's reports.
    if (Modo == 1 && DatCC->recordset() && !DatCC->recordset()->eof())
      filter = QStringLiteral(" WHERE NUMERO_DOC1 = ") +
               QString::number(DatCC->recordset()->field("NUMERO_DOC").Value().toLongLong());
    // With quick access both sort terms run descending before LIMIT 26 cuts, so the 26 reports
    // kept are the newest by date.
    SqlFAD0 = QStringLiteral("SELECT ") + StrAdo0 + QStringLiteral(" FROM tbMov") + yy + filter +
              QStringLiteral(" ORDER BY ") + dateOrder(quick) + QStringLiteral(", NUMERO_DOC1") +
              (quick ? QStringLiteral(" DESC LIMIT 26") : QString());
    const QString path = core::session().PathDitta + QStringLiteral("CONTRATTI.mdf");
    db::ConnectionPtr cn;
    db::RecordsetPtr rs;
    // A list that fails to open ends the change here, before the row control is moved to the new
    // year.
    if (core::ApriDBAdo(this, DatMov, path, SqlFAD0, cn, rs) != 0) return;
    db::ConnectionPtr cn2;
    db::RecordsetPtr rows;
    // LIMIT 0 ties the row control to the year's table without loading a row; loadRows fills it
    // once a report is current.
    if (core::ApriDBAdo(
            this, DatMovv, path,
            QStringLiteral("SELECT NUMERO_DOC FROM tbMovv") + yy + QStringLiteral(" LIMIT 0"), cn2,
            rows) != 0)
      return;
    // A bookmark belongs to the recordset it came from, and that one has just been replaced.
    Segnalibro = QVariant();
    MaskEdBox12->setFocus();
  });
}

void frmCCAtt::VerSql() {
  core::runProcedure(QStringLiteral("Sect. VerSql()"), [&] {
    // While the card holds a report (LockAtt not 0) a new query would take the current report from
    // under it.
    if (SSTab1->Tab() != 0 || LockAtt != 0) return;
    const bool quick = core::session().AccessoRapido;
    const QString text = MaskTck->text().trimmed();
    // The whole year is searched, in every mode.
    QString sql =
        QStringLiteral("SELECT ") + StrAdo0 + QStringLiteral(" FROM tbMov") + yearSuffix();
    // The percent sign goes at the end only, so the search is by beginning: "AB1" finds "AB1" and
    // "AB12" but not "XAB1".
    if (!text.isEmpty())
      sql += QStringLiteral(" WHERE REQNUM LIKE ") + db::sql::quoteText(text + QLatin1Char('%'));
    sql += QStringLiteral(" ORDER BY NUMERO_DOC1") + (quick ? QStringLiteral(" DESC") : QString());
    // The cut to 26 applies to the blank box alone; a real search shows its older matches too.
    if (quick && text.isEmpty()) sql += QStringLiteral(" LIMIT 26");
    QString none;
    // The table name stays empty because the third argument is a whole statement here, where
    // loadRows passes a table and a bare condition.
    core::QueryDB2(DatMov, QString(), sql, none);
  });
}

// Searches by the text of MaskEdBox26. Statement and order are handed over apart, together with
// the box, so the LIMIT has to travel at the end of the order text.
void frmCCAtt::VerSql1() {
  core::runProcedure(QStringLiteral("Sect. VerSql1()"), [&] {
    if (SSTab1->Tab() != 0 || LockAtt != 0) return;
    const bool quick = core::session().AccessoRapido;
    const bool blank = MaskEdBox26->text().trimmed().isEmpty();
    QString statement =
        QStringLiteral("SELECT ") + StrAdo0 + QStringLiteral(" FROM tbMov") + yearSuffix();
    QString order = dateOrder(quick) + QStringLiteral(", NUMERO_DOC1") +
                    (quick ? QStringLiteral(" DESC") : QString());
    if (quick && blank) order += QStringLiteral(" LIMIT 26");
    core::QueryDB1(this, DatMov, statement, order, MaskEdBox26);
    const db::RecordsetPtr rs = DatMov->recordset();
    // The position is remembered only when the search left the list on a report; otherwise the
    // bookmark is emptied.
    Segnalibro = rs && rs->isOpen() && !rs->eof() && !rs->bof() ? rs->Bookmark() : QVariant();
  });
}

void frmCCAtt::MaskEdBox12_LostFocus() {
  core::runProcedure(QStringLiteral("Sect. MaskEdBox12_LostFocus()"), [&] {
    if (SSTab1->Tab() != 0 || MaskEdBox12->text().trimmed().isEmpty()) return;
    // The condition is passed with its quote still open; the text of the box has to follow it.
    core::ElaboraRicerca(DatMov->recordset(), MaskEdBox12, QStringLiteral("NUMERO LIKE '"));
  });
}

void frmCCAtt::Scarica() {
  QString text = QStringLiteral("*");
  pickers::ElabScarica(602, text, DatMov);
}

// RicTab decides when the searches run: off, at each change typed into a box; on, when the focus
// leaves it.
void frmCCAtt::connectList() {
  connect(MaskTck, &QLineEdit::textEdited, this, [this](const QString&) {
    if (!core::session().RicTab) VerSql();
  });
  core::onLostFocus(MaskTck, [this] {
    if (core::session().RicTab) VerSql();
  });
  connect(MaskEdBox26, &QLineEdit::textEdited, this, [this](const QString& text) {
    // Emptying the name box reads the list again at once even with RicTab on, which is why the
    // lost-focus handler below can skip a blank box.
    if (!core::session().RicTab || text.trimmed().isEmpty()) VerSql1();
  });
  core::onGotFocus(MaskEdBox26, [this] { MaskEdBox26->selectAll(); });
  core::onLostFocus(MaskEdBox26, [this] {
    if (core::session().RicTab && !MaskEdBox26->text().trimmed().isEmpty()) VerSql1();
  });
  core::onLostFocus(MaskEdBox12, [this] { MaskEdBox12_LostFocus(); });
  core::onRowDoubleClick(GridMov, [this] {
    // A window whose card tab is hidden stays on the list.
    if (SSTab1->isTabVisible(1)) SSTab1->setTab(1);
  });
  core::onMouseUp(GridMov->viewport(),
                  [this](int button, int shift) { core::AdoGCMouse(DatMov, button, shift); });
  for (ui::DataGrid* g : {GridMov, GridMovv})
    connect(g, &ui::DataGrid::error, this, [](int number, const QString& description) {
      // Error 7007 is dropped without a message; other errors of either grid reach the error box.
      if (number == 7007) return;
      bool showBox = true;
      core::DataErrorBox(number, description, showBox);
    });
}

}  // namespace activities
