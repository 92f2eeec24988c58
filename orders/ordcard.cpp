// The card side of the order window: the totals of the current document (CalcolaDoc), the
// labels of the price columns by the document's price mode (NomiCol), the search with
// conditions of the list (RicercaDoc), the row toolbar's article search and recalculation, the
// stop-light and address blocks shown on entering the card, and the window's roles towards the
// header and row dialogs and the article selection window.

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>

#include "core/data/dbopen.h"
#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/procedure.h"
#include "core/values/numbers.h"
#include "core/windows/formaperti.h"
#include "core/windows/grids.h"
#include "core/windows/listcard.h"
#include "docdialogs/addresssets.h"
#include "docengine/causals.h"
#include "docengine/openitems.h"
#include "docengine/totals.h"
#include "orders/frmPrdPO.h"
#include "pickers/frmSqlM.h"
#include "pickers/seeka.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"

namespace orders {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// Reads a numeric flag field: null and 0 are off, and other numbers, negative ones included, are
// on. Text that is not a number converts to 0 and so counts as off.
bool orderFlag(const QVariant& v) { return !v.isNull() && v.toDouble() != 0; }

}  // namespace

// Recalculates the totals of the current document from its rows and header charges. Check2 marks a
// recalculation as pending: setRecalculate sets it, and only a run that gets to the end clears it.
void frmPrdPO::CalcolaDoc() {
  core::runProcedure(QStringLiteral("Sect. CalcolaDoc()"), [&] {
    if (!hasDocument()) return;
    ui::Hourglass busy;
    const db::RecordsetPtr head = DatMov->recordset();
    // A row search shows only some rows: the totals are those of every row.
    if (RigheFiltrate) {
      QString condition = QStringLiteral("NUMERO_DOC = ") +
                          QString::number(head->field("NUMERO_DOC").Value().toLongLong());
      QString order = QStringLiteral("SQZ");
      // Reloads the document's rows without the search condition, in SQZ order. The search result
      // is therefore given up, and RigheFiltrate is cleared so that the next calculation does not
      // query again.
      core::QueryDB2(DatMovv, QStringLiteral("tbMovv") + SpcTB, condition, order);
      core::AdoNumRec(DatMovv, db::adRsnMove);
      RigheFiltrate = false;
    }
    // Fetched after the query above, which may have given the control another recordset; a pointer
    // taken earlier could still refer to the filtered rows.
    const db::RecordsetPtr rows = DatMovv->recordset();
    if (!rows) return;
    double purchase = -1;
    // Passed to CalcTotMov1 by name and read back afterwards. The starting value depends on the
    // kind: -1 for quotations (5) and customer orders (6), 0 for the supplier side.
    double taxable = kind_->vrf == 5 || kind_->vrf == 6 ? -1 : 0;
    double vat = 0;
    // A result other than 0 leaves at once: the boxes keep their previous figures and Check2 stays
    // as it was, so a pending recalculation remains pending.
    if (docengine::CalcTotMov1(*head, *rows, purchase, taxable, vat, head->field("BOLLI").Value(),
                               head->field("INCASSO").Value(), head->field("VARIE").Value(),
                               head->field("SPEDIZ").Value(), head->field("IMBALLO").Value(),
                               QString::number(kind_->vrf), QString()) != 0)
      return;
    // The boxes are written only while the card tab is in front. On the other tab the calculation
    // still runs and Check2 is still cleared.
    if (SSTab1->Tab() == 1) {
      const QVariant decimals = head->field("NUMDEC").Value();
      // The document's own number of decimals wins; the session's applies when the field is null.
      const int nd = decimals.isNull() ? core::session().NumDec : decimals.toInt();
      MaskEdBox5->setText(totalsText(purchase));
      MaskEdBox6->setText(totalsText(taxable));
      MaskEdBox101->setText(totalsText(vat));
      // Both parts are rounded before they are added. With 2 decimals, 10.004 and 2.204 give 10.00
      // + 2.20 = 12.20, whereas rounding their sum, 12.208, would give 12.21.
      MaskEdBox100->setText(totalsText(core::Arrotonda(taxable, nd) + core::Arrotonda(vat, nd)));
    }
    Check2->setChecked(false);
  });
}

// Derives ModoSconto from the current header and labels the price columns to match. It has to run
// again whenever another document becomes current, as showCardState does.
void frmPrdPO::NomiCol() {
  core::runProcedure(QStringLiteral("Sect. NomiCol()"), [&] {
    bool markUp = false, supplierX = false;
    if (hasDocument()) {
      const db::RecordsetPtr head = DatMov->recordset();
      const QString type = head->field("TIPO_CAUS").Value().toString().trimmed();
      supplierX = head->field("CLFR_CAUS").Value().toString().trimmed() == QLatin1String("F") &&
                  type == QLatin1String("X");
      markUp = orderFlag(head->field("RICARSCON").Value());
      // Any one of the three conditions is enough. Type "C" with RICARSCON null gives the 1114 and
      // 1115 captions, yet the extra discount columns below stay hidden, because type "C" alone
      // does not open them.
      ModoSconto = markUp || type == QLatin1String("C") || supplierX;
    } else {
      ModoSconto = false;
    }
    // Columns 8 and 9 are PREZZ_ACQU and SCON_RICAR; these captions replace the ones given in
    // buildRowColumns.
    GridMovv->Columns()[8].setCaption(core::DizionMsg(ModoSconto ? 1114 : 1116));
    GridMovv->Columns()[9].setCaption(core::DizionMsg(ModoSconto ? 1115 : 1117));
    const bool more = !core::session().NoSconti && (markUp || supplierX);
    GridMovv->Columns()[10].setVisible(more);
    GridMovv->Columns()[11].setVisible(more);
    if (more) GridMovv->Columns()[10].setCaption(core::DizionMsg(1210));
  });
}

// Runs the search dialog modally and rebuilds the document list from its condition. If a lookup
// table fails to open or the dialog is not confirmed, the list stays as it was.
void frmPrdPO::RicercaDoc() {
  core::runProcedure(QStringLiteral("Sect. RicercaDoc()"), [&] {
    const core::Session& s = core::session();
    if (QWidget* band = bandWidget(ActiveBarPrc)) band->setFocus();
    const QString type = QString::number(kind_->vrf);
    // The dialog is a child of this window and could be destroyed while exec runs. The QPointer
    // then turns null, the test after exec fails and the final delete does nothing.
    QPointer<pickers::frmSqlM> dlg = new pickers::frmSqlM(this);
    dlg->setProperty("Tag", type);
    dlg->vrf->setText(type);
    dlg->setWindowTitle(core::DizionMsg(1220));
    const QString varie = s.PathAltro + QStringLiteral("VARIE.mdf");
    db::ConnectionPtr cn;
    db::RecordsetPtr rs;
    const std::pair<db::DataControl*, const char*> lists[] = {
        {dlg->DatGrp, "SELECT CODICE_MRC, TIPO FROM tbGrpMrc"},
        {dlg->DatSeekMv1, "SELECT CODICE_CAUS, DESC_CAUS FROM tbCausaliMg"}};
    for (auto [control, sql] : lists)
      if (core::ApriDBAdo(dlg, control, varie, QLatin1String(sql), cn, rs) != 0) {
        delete dlg.data();
        return;
      }
    // Only the options of the document's own side: customers for quotations and customer
    // orders, suppliers for supplier orders and requests for offers.
    const bool suppliers = kind_->vrf == 7 || kind_->vrf == 4000;
    dlg->Cmd32->setEnabled(suppliers);
    for (QWidget* w : std::initializer_list<QWidget*>{dlg->Cmd31, dlg->Cmd4, dlg->Cmd44})
      w->setEnabled(!suppliers);
    if (kind_->vrf == 4000)
      if (auto* label = dlg->findChild<QLabel*>(QStringLiteral("LblDBCombo4")))
        label->setText(core::DizionMsg(1249) + QLatin1Char(' ') + core::DizionMsg(1019));
    dlg->SpcTB = SpcTB;
    dlg->exec();
    // The Tag was set to the kind's number before exec; the search goes ahead only if it still
    // holds that number.
    if (dlg && dlg->property("Tag").toString() == type) {
      QString condition = dlg->result();
      Check1->setChecked(true);
      if (condition.trimmed().isEmpty()) {
        // A blank condition means no search: Check1 is cleared again and the list falls back to
        // the documents with RUNDOC = 0.
        Check1->setChecked(false);
        condition = QStringLiteral("RUNDOC = 0");
      }
      setTool(0, !Check1->isChecked());
      // The title doubles as a return value. The text after "***" is appended directly to the
      // table name, so it must begin with a blank.
      const QString caption = dlg->windowTitle();
      QString sql = QStringLiteral("SELECT ") + StrAdo0 + QStringLiteral(" FROM tbMov") + SpcTB;
      // The dialog asks for a join of the counterparty table when it names one.
      if (caption.startsWith(QLatin1String("***"))) sql += caption.mid(3);
      sql += pickers::sqlcond::whereClause(condition) + QStringLiteral(" ORDER BY NUMERO_DOC");
      if (s.AccessoRapido) sql += QStringLiteral(" DESC");
      QString none;
      core::QueryDB2(DatMov, QString(), sql, none);
      const db::RecordsetPtr list = DatMov->recordset();
      // The bookmark belongs to the previous list and would not fit the new one.
      card_->clearBookmark();
      // An empty list has no first record to move to.
      if (list && list->RecordCount() > 0) list->MoveFirst();
    }
    delete dlg.data();
    setFocus();
  });
}

// Refreshes the card when it is entered. It reads the header without a test, so a document must be
// current.
void frmPrdPO::showCardState() {
  core::runProcedure(QStringLiteral("Sect. SSTab1_Click() - Finish operations ..."), [&] {
    const db::RecordsetPtr head = DatMov->recordset();
    const qlonglong key = head->field("NUMERO_DOC").Value().toLongLong();
    const QString type = QString::number(kind_->vrf);
    // Quotations have no delivery stop-light.
    Stoplight->setVisible(kind_->vrf != 5);
    if (kind_->vrf != 5 && DatMovv->recordset())
      docengine::Semaforo_Mngmt(type, Stoplight, QStringLiteral("tbMovv") + SpcTB, key,
                                *DatMovv->recordset());
    docdialogs::VisNominativo(DatMov, TextNom, 37, QString(), type);
    docdialogs::VisNominativo(DatMov, TextNom1, 37, QStringLiteral("1"), type);
    NomiCol();
    core::SettaColGrid(GridMovv, 2, 3, 1, 4);
  });
}

// The tab's caption also serves as state: the card is read-only while it equals CapSchedaDc, and
// likewise while CheckEvs is checked.
bool frmPrdPO::cardEditable() const {
  return !CheckEvs->isChecked() && SSTab1->TabCaption(1) != core::session().CapSchedaDc;
}

// Does nothing while the row toolbar is disabled. Afterwards focus goes to the toolbar and then on
// to the grid, so it rests on the toolbar when the grid is disabled.
void frmPrdPO::articleSearch() {
  QWidget* rows = bandWidget(ActiveBarPP);
  if (!rows || !rows->isEnabled()) return;
  core::runProcedure(QStringLiteral("Sect. SeekA()"), [&] {
    const QString type = QString::number(kind_->vrf);
    pickers::SeekA(this, type, type);
  });
  rows->setFocus();
  if (GridMovv->isEnabled()) GridMovv->setFocus();
}

// ---- The window's roles ----------------------------------------------------------------------

db::RecordsetPtr frmPrdPO::headerRecordset() { return DatMov->recordset(); }
// Hands out the window's own recordset, so a dialog that moves or edits it acts on the window's
// current row.
db::RecordsetPtr frmPrdPO::rowsRecordset() { return DatMovv->recordset(); }
db::RecordsetPtr frmPrdPO::paymentTerms() { return DatPagam->recordset(); }
QString frmPrdPO::cardTabCaption() const { return SSTab1->TabCaption(1); }
QString frmPrdPO::callerTag() const { return ui::Tag(this); }
// Only marks the totals as out of date; CalcolaDoc does the work and clears the mark.
void frmPrdPO::setRecalculate() { Check2->setChecked(true); }

// Refreshes the member document_ on each call and returns its address. The window keeps ownership,
// so the caller must not delete it or use it after the window is gone.
pickers::SelectionDocument* frmPrdPO::selectionDocument() {
  pickers::describeDocument(document_, this, DatMov, DatMovv, vrf->text(),
                            rowTool(QStringLiteral("Deposito")), GridMovv);
  // Traceability exists for the supplier side only; the explicit null removes a control left from
  // an earlier call.
  document_.DatTracc = kind_->vrf == 7 || kind_->vrf == 4000 ? DatTracc : nullptr;
  document_.Check2 = Check2;
  document_.MaskEdBox5 = MaskEdBox5;
  document_.MaskEdBox6 = MaskEdBox6;
  document_.MaskEdBox100 = MaskEdBox100;
  document_.MaskEdBox101 = MaskEdBox101;
  document_.MaskEdBox201 = MaskEdBox201;
  return &document_;
}

}  // namespace orders
