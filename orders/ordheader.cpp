// The header of the order window's card: the header toolbar and its dialogs (run from the list
// tab under a lock of the listed document), the counterparty and destination pickers, the
// "Evaso" box with the reopening of a fulfilled document, and the delivery date with its effect
// on the rows and on the document's dated stock commitments.

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <functional>
#include <utility>

#include "core/data/dbopen.h"
#include "core/data/lockerror.h"
#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/values/datefield.h"
#include "core/values/numbers.h"
#include "core/windows/focus.h"
#include "core/windows/grids.h"
#include "core/windows/listcard.h"
#include "docdialogs/addresssets.h"
#include "docdialogs/frmPrdPOAL.h"
#include "docdialogs/frmPrdPODC.h"
#include "docdialogs/frmPrdPODP.h"
#include "docdialogs/frmPrdPODT.h"
#include "docengine/rowprice.h"
#include "docengine/stock.h"
#include "office/frmGestDocc.h"
#include "orders/frmPrdPO.h"
#include "orders/orderdelete.h"
#include "orders/ordvalues.h"
#include "parties/frmClientiAS.h"
#include "pickers/seekcf.h"
#include "pickers/seekrecord.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/dberror.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"

namespace orders {

// The row prices are the document engine's, the same for every rows grid.
using docengine::kRowOrdered;
using docengine::rowPrice;
using docengine::RowPrices;

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

// A stored date as its text (the date columns hold the digits the masks show).
QString dateOf(const QVariant& v) { return v.isNull() ? QString() : v.toString().trimmed(); }

// No is the default button, so pressing Enter refuses. Closing the box or any answer other than
// Yes also counts as a refusal.
bool askWarning(int message) {
  return ui::Dialogs::msgBox(core::DizionMsg(message),
                             ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2,
                             ui::Dialogs::programTitle()) == ui::vbYes;
}

// Runs `run` on a double-click of the watched widget.
class DoubleClick : public QObject {
 public:
  // The watched widget becomes the parent, so Qt deletes the filter together with it. That is why
  // connectHeader can create one with new and keep no pointer.
  DoubleClick(QWidget* watched, std::function<void()> run)
      : QObject(watched), run_(std::move(run)) {
    watched->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    // Returning false lets every other event go on to the widget. A double-click returns true and
    // stops here, so the text box does not also select a word.
    if (event->type() != QEvent::MouseButtonDblClick) return false;
    run_();
    return true;
  }

 private:
  std::function<void()> run_;
};

}  // namespace

// Meant to run once per window: each call would add another set of filters and connections, and
// one click would then run its handler twice.
void frmPrdPO::connectHeader() {
  // A plain text edit receives its mouse events on the viewport, so a filter on the box itself
  // would not see the double-click.
  new DoubleClick(TextNom->viewport(), [this] { ModNominativo(QString(), TextNom); });
  new DoubleClick(TextNom1->viewport(), [this] { ModNominativo(QStringLiteral("1"), TextNom1); });
  connect(ActiveBar21, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& tool) { headToolClick(tool); });
  connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
  // The signal is clicked, not toggled, so setChecked calls made by code do not start the handler.
  // The tool is refreshed afterwards because CheckEvs_Click can put the tick back, and the tool
  // has to follow the final state.
  connect(CheckEvs, &QCheckBox::clicked, this, [this] {
    CheckEvs_Click();
    customFieldsTool();
  });
  // The custom fields are edited on the card of an open document.
  connect(SSTab1, &QTabWidget::currentChanged, this, [this] { customFieldsTool(); });
  // The delivery date is checked when it is left with another text than it had.
  core::onGotFocus(MaskEdBox18, [this] { deliveryText_ = MaskEdBox18->text(); });
  core::onLostFocus(MaskEdBox18, [this] {
    if (SSTab1->Tab() != 1 || !MaskEdBox18->isEnabled()) return;
    if (MaskEdBox18->text() == deliveryText_) return;
    // Stored before the check, because the check opens questions that take the focus away. Losing
    // the focus again with the same text then stops at the comparison above instead of starting a
    // second check.
    deliveryText_ = MaskEdBox18->text();
    MaskEdBox18_Validate();
  });
}

void frmPrdPO::customFieldsTool() {
  if (ui::Tool* t = headTool(QStringLiteral("Altro")))
    t->setEnabled(SSTab1->Tab() == 1 && !CheckEvs->isChecked());
}

// Runs one tool of the header toolbar on the current document. The action is wrapped in a closure
// so that the same table of tools serves both tabs: run directly on the card, or inside a lock
// from the list.
void frmPrdPO::headToolClick(const QString& name) {
  if (!hasDocument()) return;
  ui::Tool* clicked = headTool(name);
  // Disabled until the action returns, so a second click cannot start the same tool while its
  // dialog is open.
  if (clicked) clicked->setEnabled(false);
  auto run = [&] {
    // Read when the closure runs, not when it is defined, so from the list it is evaluated at the
    // time underListTabLock calls it. The actions that modify the document depend on it.
    const bool edit = cardEditable();
    const int type = kind_->vrf;
    const db::RecordsetPtr head = DatMov->recordset();
    const db::RecordsetPtr rows = DatMovv->recordset();
    const int rowCount = rows && rows->isOpen() ? int(rows->RecordCount()) : 0;
    core::runTool(
        name,
        {{"Dati Trasp.", [&] { docdialogs::VisDatiTrasp(type, DatMov, edit); }},
         {"Dati Cont.",
          [&] {
            docdialogs::VisDatiCont(*this, type, head, rowCount, edit);
            // StampaOrd calls CalcolaDoc before printing when Check2 is checked, so the box is
            // ticked whenever this dialog was opened for editing, even if nothing was altered in
            // it.
            if (edit) Check2->setChecked(true);
          }},
         {"Scadenz.",
          [&] {
            docdialogs::VisCondComm(*this, type, head, rowCount, edit);
            if (Check2->isChecked()) NomiCol();
          }},
         {"Cli.",
          [&] {
            if (edit) SelDestCF(QStringLiteral("C"));
          }},
         {"For.",
          [&] {
            if (edit) SelDestCF(QStringLiteral("F"));
          }},
         {"Altre Sedi",
          [&] {
            if (edit) SelAltraSede();
          }},
         {"Altra Destinazione",
          [&] {
            int t = type;
            QString set = QStringLiteral("3");
            bool enabled = edit;
            docdialogs::VisAltreSedi(t, set, DatMov, DatMovv, enabled);
          }},
         {"Allegati",
          [&] {
            bool enabled = edit;
            office::DocAllegati(
                QString::number(type), core::session().PathDitta + QStringLiteral("MOVIMENT.mdf"),
                QStringLiteral("tbDocc"), SpcTB, head->field("NUMERO_DOC").Value(), 0, enabled);
          }},
         {"Altro", [&] { docdialogs::VisDatiAltro(1, DatMov, edit); }}},
        QStringLiteral("Sect. ActiveBar21_ToolClick()"));
  };
  if (SSTab1->Tab() == 0) {
    // From the list the document is held for the tool's time; what the tool changed is saved
    // with the release.
    docdialogs::underListTabLock(card_->connection(), DatMov, QStringLiteral("tbMov") + SpcTB,
                                 QStringLiteral("NUMERO_DOC"),
                                 DatMov->recordset()->field("NUMERO_DOC").Value(), run);
  } else {
    run();
  }
  if (clicked) clicked->setEnabled(true);
  setFocus();
}

// An empty set stands for the counterparty shown in TextNom, "1" for the destination shown in
// TextNom1. The dialog works on the header first, then the box is filled again from what the
// header now holds.
void frmPrdPO::ModNominativo(const QString& set, QPlainTextEdit* box) {
  if (!hasDocument()) return;
  core::runProcedure(QStringLiteral("Sect. ModNominativo()"), [&] {
    int type = kind_->vrf;
    QString addressSet = set;
    // On the list tab this stays false even when cardEditable() is true.
    bool enabled = cardEditable() && SSTab1->Tab() == 1;
    docdialogs::VisAltreSedi(type, addressSet, DatMov, DatMovv, enabled);
    // A counterparty named now lets the card edit.
    if (set.isEmpty() &&
        !DatMov->recordset()->field("NOMIN_CF").Value().toString().trimmed().isEmpty())
      OnOff(true);
    docdialogs::VisNominativo(DatMov, box, 37, set, QString::number(kind_->vrf));
  });
}

void frmPrdPO::SelDestCF(const QString& kindCode) {
  core::runProcedure(QStringLiteral("Sect. SelDestCF()"), [&] {
    // The first digit of the kind is repeated three times: 6 gives "666" and 4000 gives "444".
    // Command2_Click passes the plain number to the same picker for the counterparty itself, so
    // the two calls must keep their different codes.
    const QChar digit = QString::number(kind_->vrf).at(0);
    pickers::SeekCF(kindCode, QString(3, digit));
    docdialogs::VisNominativo(DatMov, TextNom1, 37, QStringLiteral("1"), QString());
  });
}

void frmPrdPO::SelAltraSede() {
  core::runProcedure(QStringLiteral("Sect. SelAltraSede()"), [&] {
    const db::RecordsetPtr head = DatMov->recordset();
    // Kinds 7 and 4000 look among the supplier's sites, the others among the customer's. CODICE_CF
    // says whose sites are offered.
    const bool supplier = kind_->vrf == 7 || kind_->vrf == 4000;
    parties::frmClientiAS sites(this);
    pickers::SeekSEDI(sites, supplier ? QStringLiteral("F") : QStringLiteral("C"),
                      head->field("CODICE_CF").Value().toLongLong(), true, head);
    docdialogs::VisNominativo(DatMov, TextNom1, 37, QStringLiteral("1"), QString());
  });
}

void frmPrdPO::Command2_Click() {
  core::runProcedure(QStringLiteral("Sect. Command2_Click()"), [&] {
    if (!hasDocument()) return;
    const QString tag = ui::Tag(this);
    const QString kindCode =
        tag.startsWith(QStringLiteral("Ordini F")) || tag.startsWith(QStringLiteral("Rich."))
            ? QStringLiteral("F")
            : QStringLiteral("C");
    const db::RecordsetPtr head = DatMov->recordset();
    const db::RecordsetPtr rows = DatMovv->recordset();
    const bool hasRows = rows && rows->isOpen() && rows->RecordCount() > 0;
    // Only a kind 6 document that already has both rows and a counterparty asks message 3 first;
    // refusing it leaves before the picker opens.
    if (kind_->vrf == 6 && hasRows && head->field("CODICE_CF").Value().toLongLong() > 0 &&
        !core::ListCard::askMessage(3))
      return;
    pickers::SeekCF(kindCode, QString::number(kind_->vrf));
    // Read again after the picker, so the card is opened for editing only if the header now
    // carries a counterparty code.
    if (head->field("CODICE_CF").Value().toLongLong() > 0) {
      core::Attendi(1, 3);
      OnOff(true);
    }
    NomiCol();
    const QString type = QString::number(kind_->vrf);
    docdialogs::VisNominativo(DatMov, TextNom, 37, QString(), type);
    docdialogs::VisNominativo(DatMov, TextNom1, 37, QStringLiteral("1"), type);
  });
}

void frmPrdPO::CheckEvs_Click() {
  if (SSTab1->Tab() != 1 || !hasDocument()) return;
  core::runProcedure(QStringLiteral("Sect. CheckEvs_Click()"), [&] {
    const db::RecordsetPtr head = DatMov->recordset();
    const db::RecordsetPtr rows = DatMovv->recordset();
    const bool hasRows = rows && rows->isOpen() && rows->RecordCount() > 0;
    const bool order = kind_->vrf == 6 || kind_->vrf == 7;
    // Message 86 is for unticking an order (kind 6 or 7) that has rows, since that reopens them.
    // All other cases use message 3.
    const int message = order && hasRows && !CheckEvs->isChecked() ? 86 : 3;
    // The box's binding has written the click into the header already: the question compares
    // the box with the flag as it was.
    const bool ticked = CheckEvs->isChecked();
    // Puts back the flag from before the click: a box just ticked gives 0, one just unticked gives
    // 1.
    head->field("RUNDOC") = ticked ? 0 : 1;
    // The write above can reach the box through its binding and undo the click. The tick is
    // restored with signals blocked, so no handler sees the correction.
    if (CheckEvs->isChecked() != ticked) {
      const QSignalBlocker quiet(CheckEvs);
      CheckEvs->setChecked(ticked);
    }
    if (core::VrfCheckBox(CheckEvs, QStringLiteral("RUNDOC"), message, *head) == 0) return;
    head->field("RUNDOC") = CheckEvs->isChecked() ? 1 : 0;
    focusNextChild();
    if (!CheckEvs->isChecked() && hasRows) {
      const bool frozen = order && core::session().FrzMovOrd;
      bool go = true;
      // Both questions need a Yes; a No to the first skips the second and the reopening.
      if (frozen) go = askWarning(1537) && askWarning(625);
      if (go) go = reopenRows(frozen);
      if (!go) {
        // The document stays fulfilled, its rows as they were.
        head->field("RUNDOC") = 1;
        const QSignalBlocker quiet(CheckEvs);
        CheckEvs->setChecked(true);
      }
    }
  });
  // A separate step, because a return in the step above leaves only that lambda. The card's
  // editability is therefore set from the box's final state even when the question was refused or
  // the reopening failed.
  core::runProcedure(QStringLiteral("Sect. CheckEvs_Click()"), [&] {
    const bool edit = !CheckEvs->isChecked();
    // OnOff has to stay on the left of the condition: it must run for every kind, while only kind
    // 4000 has its causal type set.
    if (OnOff(edit) && kind_->vrf == 4000) DatMov->recordset()->field("TIPO_CAUS") = "P";
  });
}

bool frmPrdPO::reopenRows(bool frozen) {
  core::VerifGridEdt(DatMovv, GridMovv);
  const qlonglong key = DatMov->recordset()->field("NUMERO_DOC").Value().toLongLong();
  const core::Session& s = core::session();
  // The row's prices follow its open quantity, as a typed ordered quantity makes them.
  const auto reprice = [&](db::Recordset& row) {
    // Called by reopenOrderRows for a row whose open quantity is already restored, so QUANTITA2
    // read here is the new one. The closure only sets fields; writing them belongs to the caller's
    // transaction.
    RowPrices r;
    r.discountMode = ModoSconto;
    r.Q = num(row.field("QUANTITA2").Value());
    r.P = num(row.field("PREZZ_ACQU").Value());
    // A row without VALUTA counts as 1.
    r.X = row.field("VALUTA").isNull() ? 1 : num(row.field("VALUTA").Value());
    r.D1 = num(row.field("SCON_RICAR").Value());
    r.D2 = num(row.field("SCONTO1").Value());
    r.D3 = num(row.field("SCONTO2").Value());
    // Remembers which discounts are null, so that the write-back below leaves them null instead of
    // turning them into a number.
    r.secondDiscount = !row.field("SCONTO1").isNull();
    r.thirdDiscount = !row.field("SCONTO2").isNull();
    r.F = num(row.field("FATMLT1").Value());
    r.vatRate = num(row.field("CODICE_IVA").Value());
    r.U = num(row.field("PREZZ_SCONT").Value());
    r.T = num(row.field("PREZZ_VEND").Value());
    r.vatTotal = num(row.field("PREZZ_IVATO").Value());
    const RowPrices after = rowPrice(
        r, kRowOrdered, {.noFatMlt = s.NoFatMlt, .dcCalc = s.DcCalc, .decimals = s.NumDecD});
    row.field("SCON_RICAR") = after.D1;
    if (r.secondDiscount) row.field("SCONTO1") = after.D2;
    if (r.thirdDiscount) row.field("SCONTO2") = after.D3;
    row.field("PREZZ_SCONT") = after.U;
    row.field("PREZZ_VEND") = after.T;
    row.field("PREZZ_IVATO") = after.vatTotal;
  };
  // On failure the rows and stock are unchanged, so neither the recalculation mark nor the reload
  // is needed; CheckEvs_Click then restores the tick.
  if (!reopenOrderRows(*kind_, DatMov, DatMovv, frozen, reprice)) return false;
  Check2->setChecked(true);
  QString condition = QStringLiteral("NUMERO_DOC = ") + QString::number(key);
  QString order = QStringLiteral("SQZ");
  // Reads the document's rows again in SQZ order, so the grid shows what was committed.
  core::QueryDB2(DatMovv, QStringLiteral("tbMovv") + SpcTB, condition, order);
  return true;
}

void frmPrdPO::MaskEdBox18_Validate() {
  core::runProcedure(QStringLiteral("Sect. MaskEdBox18_Validate()"), [&] {
    if (core::VerifMaskData(MaskEdBox18, false, 1, false) == 0) {
      MaskEdBox18->setFocus();
      return;
    }
    const db::RecordsetPtr head = DatMov->recordset();
    const db::RecordsetPtr rows = DatMovv->recordset();
    // Kind 5 and documents without rows need only the check of the date itself.
    if (kind_->vrf == 5 || !rows || !rows->isOpen() || rows->RecordCount() == 0) return;
    ui::Hourglass busy;
    const qlonglong key = head->field("NUMERO_DOC").Value().toLongLong();
    if (kind_->vrf == 6 || kind_->vrf == 7) {
      // The document's dated commitments move to the new date.
      const int deposit = head->field("DEPOSITO").Value().toInt();
      // The suffix is one above the deposit number: deposit 1 gives "2", deposit 3 gives "4". Zero
      // or less gives an empty suffix.
      const QString suffix = deposit > 0 ? QString::number(deposit + 1) : QString();
      const QString path = core::session().PathDitta + QStringLiteral("ARTICOLI.mdf");
      QString catalog = QStringLiteral("ARTICOLI");
      core::ElabNomeDB(catalog, core::session().PathDitta);
      auto articoli = db::Connection::create();
      articoli->Open(core::connectionStringFor(path, catalog));
      core::lockRegistryFor(articoli);
      QString date = dateOf(head->field("DATACONS").Value());
      db::RecordsetPtr commitments;
      // A nonzero result ends the procedure before any row is asked about or changed. The
      // commitments are handled ahead of message 71, so they do not depend on its answer.
      if (docengine::BlockDB0(suffix, 0, 0,
                              kind_->vrf == 6 ? QStringLiteral("C1") : QStringLiteral("F1"), key,
                              date, articoli, commitments, 1) != 0)
        return;
    }
    if (!core::ListCard::askMessage(71)) return;
    rows->MoveFirst();
    QString reference = dateOf(rows->field("DATACONS").Value());
    // With a blank first row the login date is the reference. That blank row then differs from it,
    // so message 72 is asked even for a single row.
    if (reference.isEmpty()) reference = core::session().DataLogin.trimmed();
    // Another date, or none, on some row asks again.
    bool mixed = false;
    for (; !rows->eof(); rows->MoveNext())
      if (dateOf(rows->field("DATACONS").Value()) != reference) mixed = true;
    if (mixed && !core::ListCard::askMessage(72)) {
      // The comparison loop ended past the last row; the cursor is brought back so the grid has a
      // current row.
      rows->MoveFirst();
      return;
    }
    const QVariant date = head->field("DATACONS").Value();
    for (rows->MoveFirst(); !rows->eof(); rows->MoveNext()) {
      // Rows with a nonzero RUN keep their own delivery date.
      if (num(rows->field("RUN").Value()) != 0) continue;
      if (core::AggRecAdo(1, rows, QStringLiteral("DATACONS"), date) != 0) break;
    }
    rows->MoveFirst();
  });
}

}  // namespace orders
