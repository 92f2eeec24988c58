// The row toolbar of the order window: its commands by tool name, the deposit combo, the removal
// of a row with its stock effects and traceability (the totals boxes corrected), and the row's
// e-invoice data in the row dialog.

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QScopeGuard>
#include <functional>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/values/numbers.h"
#include "core/windows/designedwindow.h"
#include "core/windows/formaperti.h"
#include "core/windows/grids.h"
#include "core/windows/listcard.h"
#include "core/windows/openers.h"
#include "core/windows/windows.h"
#include "docdialogs/dialogdriver.h"
#include "docdialogs/frmDetRig.h"
#include "docengine/controls.h"
#include "docengine/lines.h"
#include "docengine/rowflags.h"
#include "docengine/windowcontrols.h"
#include "orders/frmPrdPO.h"
#include "orders/orderdelete.h"
#include "orders/ordvalues.h"
#include "pickers/docnote.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"

namespace orders {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

// Reads the number from the text the box shows. An empty or blank box counts as 0, so callers can
// compare and subtract without testing for it first.
double boxValue(const ui::MaskEdBox* box) {
  const QString t = box->text().trimmed();
  return t.isEmpty() ? 0.0 : core::CDblNum(t, nullptr);
}

// The rows grid of the window as the row rules use it.
class OrderRowsGrid : public docengine::RowsGrid {
 public:
  // Both pointers are borrowed, and the callers below build the object on the stack for a single
  // call. The bar may be null, in which case focusRowsBar does nothing; the grid is used without a
  // test and must exist.
  OrderRowsGrid(ui::DataGrid* grid, QWidget* bar) : grid_(grid), bar_(bar) {}
  bool isEnabled() const override { return grid_->isEnabled(); }
  QString firstColumnField() const override { return grid_->Columns()[0].DataField(); }
  void setColumn(int column) override { grid_->setCol(column); }
  void setFocus() override { grid_->setFocus(); }
  void scroll(int a, int b, int c, int d) override { core::SettaColGrid(grid_, a, b, c, d); }
  void focusRowsBar() override {
    if (bar_) bar_->setFocus();
  }
  QString unitToolText() const override { return QString(); }

 private:
  ui::DataGrid* grid_;
  QWidget* bar_;
};

}  // namespace

// Worked out from the window's controls at each call: the rows are read-only while CheckEvs is
// checked or while tab 1 carries the CapSchedaDc caption.
bool frmPrdPO::rowsEditable() const {
  return !CheckEvs->isChecked() && SSTab1->TabCaption(1) != core::session().CapSchedaDc;
}

// Dispatches by the tool's name, so the keys of the table must match the toolbar's names exactly,
// accents and spaces included. Nothing runs unless tab 1 is current and a document is loaded.
void frmPrdPO::rowToolClick(const QString& tool) {
  if (SSTab1->Tab() != 1 || !hasDocument()) return;
  // The long row commands keep their tool and the grid off while they run.
  auto held = [this, tool](const std::function<void()>& body) {
    ui::Tool* t = rowTool(tool);
    if (t) t->setEnabled(false);
    GridMovv->setEnabled(false);
    // A scope guard rather than plain calls after the body: the tool and the grid come back on an
    // early return and on an exception as well.
    const auto restore = qScopeGuard([&] {
      if (t) t->setEnabled(true);
      GridMovv->setEnabled(true);
    });
    body();
  };
  // The table's lambdas hold this string and the helper above by reference, so they are valid only
  // while this call is running.
  const QString type = QString::number(kind_->vrf);
  core::runTool(
      tool,
      {{"Articoli", [&] { held([&] { articleSearch(); }); }},
       {"Spazio",
        [&] {
          held([&] {
            OrderRowsGrid grid(GridMovv, bandWidget(ActiveBarPP));
            docengine::Spazz1(type, QStringLiteral("NUMERO_DOC"), QStringLiteral("SQZ"),
                              DatMov->recordset(), DatMovv->recordset(), 4, &grid);
          });
        }},
       {"Cancella", [&] { held([&] { CancRiga(); }); }},
       {"Dettaglio Riga", [&] { rowDialog(); }},
       {"Auto Art.",
        [&] {
          // The checked state of this tool is read elsewhere: GridMovv_AfterColEdit starts the
          // article search from it when a code or description is committed on a row whose NUMERO
          // is 0.
          if (db::RecordsetPtr rows = DatMovv->recordset()) {
            OrderRowsGrid grid(GridMovv, bandWidget(ActiveBarPP));
            docengine::SettCursA(*rows, grid);
          }
        }},
       {"Calcola", [&] { CalcolaDoc(); }},
       {"Inverti Q.tà", [&] { held([&] { docengine::InvertiQta(1, DatMovv->recordset()); }); }},
       {"Eseguito", [&] { rowFlag(0, QStringLiteral("RUN")); }},
       {"Escluso", [&] { rowFlag(1, QStringLiteral("ESCL")); }},
       {"FE_Note", [&] { rowFlag(2, QStringLiteral("VX10")); }},
       {"Note",
        [&] {
          bool editable = rowsEditable();
          pickers::DocNote(9, DatMovv->recordset(), QString(), DatMov->recordset(), editable);
        }},
       {"Etichette", [&] { rowLabels(); }},
       {"FatturaElettronica", [&] { VisDatiFE(); }}},
      QStringLiteral("Sect. ActiveBarPP_ToolClick()"));
}

// Opens the same dialog as a double click on the grid, but takes the edit state from rowsEditable,
// where GridMovv_DblClick compares the tab caption with CapScheda.
void frmPrdPO::rowDialog() {
  QString code = QString::number(kind_->vrf);
  bool editable = rowsEditable();
  docdialogs::VisDettRiga(*this, code, DatMovv, editable);
}

// The mode and the field go together: 0 is RUN, 1 is ESCL, 2 is VX10. A successful change sets
// Check2 for the first two only.
void frmPrdPO::rowFlag(int mode, const QString& field) {
  docengine::RowsCommandBar bar(*ActiveBarPP);
  // The check tool inverted itself on the click: the row's stored flag decides.
  ui::Tool* t = rowTool(mode == 0   ? QStringLiteral("Eseguito")
                        : mode == 1 ? QStringLiteral("Escluso")
                                    : QStringLiteral("FE_Note"));
  const db::RecordsetPtr rows = DatMovv->recordset();
  // With a stored 0, the click has already switched the tool on; it is put back to off here,
  // before the flag routine receives the toolbar. A null field reads as 0.
  if (t && rowCurrent()) t->setChecked(rows->field(field).Value().toInt() != 0 ? true : false);
  if (docengine::VerifEsegEsclFEOnOff(mode, bar.tools(), rows, DatMovv->Tag().trimmed().toInt(),
                                      field) &&
      mode < 2)
    Check2->setChecked(true);
}

// Does nothing while the labels tool of the main window is disabled. The arguments travel as a
// plain list, so their order matters.
void frmPrdPO::rowLabels() {
  if (!core::DesignedWindow::mainLabelsToolEnabled()) return;
  QVariantList args{kind_->vrf, QVariant::fromValue(DatMovv->recordset()),
                    QVariant::fromValue(core::formAperti().find(QStringLiteral("Zero"))),
                    core::DizionMsg(1281)};
  core::openWindow(QStringLiteral("ElabEtcStmp"), args);
}

// The deposit is stored as the combo's list index, so the order of the combo's entries is part of
// the data. A negative index, meaning no selection, is ignored.
void frmPrdPO::depositChange(int index) {
  core::runProcedure(QStringLiteral("Sect. ActiveBarPP_ComboSelChange()"), [&] {
    const db::RecordsetPtr head = DatMov->recordset();
    if (!hasDocument() || index < 0) return;
    const QVariant stored = head->field("DEPOSITO").Value();
    // Choosing the stored deposit again leaves the header untouched. The null test is needed
    // because a null converts to 0 and would otherwise pass for index 0.
    if (!stored.isNull() && stored.toInt() == index) return;
    head->field("DEPOSITO") = index;
  });
}

// The row's amounts, the row count and the position are all read before the delete, because
// afterwards the row is gone; the totals boxes are corrected only once the delete has succeeded.
void frmPrdPO::CancRiga() {
  const db::RecordsetPtr rows = DatMovv->recordset();
  const db::RecordsetPtr head = DatMov->recordset();
  // 1, 2.
  if (!rowCurrent()) {
    core::ListCard::showMessage(5);
    return;
  }
  if (num(rows->field("RUN").Value()) != 0) {
    core::ListCard::showMessage(73);
    return;
  }
  // 3.
  if (!core::ListCard::askMessage(3)) return;
  try {
    ui::Hourglass busy;
    // 4. The row's shares of the totals boxes; a row without VAT rate has no VAT share.
    const double list = num(rows->field("QUANTITA").Value()) *
                        ((rows->field("VALUTA").isNull() ? 1 : num(rows->field("VALUTA").Value())) *
                         num(rows->field("PREZZ_ACQU").Value()));
    // The document discount in MaskEdBox201 is a percentage taken off the row total before VAT. A
    // row of 200 with a discount of 10 gives a taxable share of 180, and at a VAT rate of 22 a VAT
    // share of 39.6.
    double taxableShare = num(rows->field("PREZZ_VEND").Value());
    const double discount = boxValue(MaskEdBox201);
    if (discount > 0) taxableShare -= taxableShare * discount / 100;
    const double vatShare = num(rows->field("CODICE_IVA").Value()) * taxableShare / 100;
    const bool excluded = num(rows->field("ESCL").Value()) != 0;
    // The count still includes the row about to go, so 1 means that the document will be left
    // without rows.
    const int count = rows->RecordCount();
    const int position = rows->currentVisibleRow();
    // 5 and 8. Stock, traceability and the row in one write: a refusal changes nothing.
    ui::SetTag(GridMovv, QStringLiteral("X"));
    // While the tag is "X", GridMovv_AddNewRow and GridMovv_BeforeColUpdate return at once, so no
    // cell commit can add a row or recompute the totals during the removal. The guard clears the
    // tag on every way out, the refusal below included.
    const auto untag = qScopeGuard([this] { ui::SetTag(GridMovv, QString()); });
    if (!deleteOrderRow(*kind_, DatMov, DatMovv)) return;
    // The following row, or the last one.
    rows->Requery();
    // The position counts from 0, and after the delete the following row has moved into it. Of 5
    // rows, removing position 2 selects the former position 3; removing position 4 fails the test
    // against the 4 left and goes to the last row.
    if (rows->RecordCount() > 0) {
      if (position >= 0 && position < rows->RecordCount())
        rows->moveToVisibleRow(position);
      else
        rows->MoveLast();
    }
    // 6. The totals boxes.
    const double taxableBox = boxValue(MaskEdBox6);
    if (!MaskEdBox6->text().trimmed().isEmpty() && taxableBox > 0) {
      double l = list, n = taxableShare, v = vatShare;
      // For the only row the boxes' own values are subtracted, so they end at exactly 0.
      // Subtracting computed shares could leave a rounding remainder, such as 0.01 when the box
      // shows 100.01 and the share is 100.00.
      if (count == 1) {
        l = boxValue(MaskEdBox5);
        n = taxableBox;
        v = boxValue(MaskEdBox101);
      }
      // A row flagged ESCL is removed without touching the boxes.
      if (!excluded) {
        const int nd = head->field("NUMDEC").isNull() ? 2 : head->field("NUMDEC").Value().toInt();
        const double acq = core::Arrotonda(boxValue(MaskEdBox5) - l, nd);
        const double taxable = core::Arrotonda(taxableBox - n, nd);
        const double vat = core::Arrotonda(boxValue(MaskEdBox101) - v, nd);
        MaskEdBox5->setText(totalsText(acq));
        MaskEdBox6->setText(totalsText(taxable));
        MaskEdBox101->setText(totalsText(vat));
        // The total is added up from the two rounded results instead of being reduced by the row's
        // share, so it agrees with the boxes shown: 320.00 and 70.40 give 390.40.
        MaskEdBox100->setText(totalsText(core::Arrotonda(taxable + vat, nd)));
      }
    }
    // 7.
    Check2->setChecked(true);
    core::SettaColGrid(GridMovv, 2, 3, 1, 5);
    if (QWidget* band = bandWidget(ActiveBarPP)) band->setFocus();
  } catch (const std::exception& e) {
    core::MsgErrore(core::ErrObject::from(e));
  }
}

void frmPrdPO::VisDatiFE() {
  // The pointer turns null by itself if the dialog is destroyed while events are processed or
  // while it is shown; the tests below rely on that to avoid using or deleting it twice.
  QPointer<docdialogs::frmDetRig> dialog;
  try {
    // 1.
    const db::RecordsetPtr rs = DatMovv->recordset();
    if (!rowCurrent()) {
      ui::Dialogs::msgBox(core::DizionMsg(5), ui::vbInformation, QStringLiteral("Zumel"));
      return;
    }
    const bool editable = rowsEditable();
    // 2.
    ui::setHourglass();
    dialog = new docdialogs::frmDetRig(this);
    dialog->setCaller(this);
    dialog->setWindowTitle(core::DizionMsg(1382));
    dialog->vrf->setText(QString::number(kind_->vrf));
    core::DizionForm(4, QStringLiteral("frmDetRig"), dialog);
    // 4. Every control follows the edit state but the toolbar, the rows, the labels and the
    // boxes the dialog keeps.
    const QStringList kept{"ActiveBarPrc", "DatMovv", "MaskEdBox6",
                           "MaskEdBox7",   "Label8",  "MaskEdBox8"};
    docdialogs::sweep(dialog, editable, [&kept](const QString& name) {
      return name.startsWith(QLatin1String("Label")) || kept.contains(name, Qt::CaseInsensitive);
    });
    // 3. The row's work state of customer and supplier orders.
    if (kind_->vrf == 6 || kind_->vrf == 7) dialog->showRowState(editable);
    // 5. The caller's rows themselves: what the dialog writes goes into the current row.
    dialog->DatMovv->setRecordset(rs);
    dialog->DatMovv->setCaption(DatMovv->Caption());
    // 6.
    ui::DoEvents();
    // The normal pointer must be back before the dialog is shown. The second call after the catch
    // covers an exception thrown while the hourglass was still set.
    ui::restorePointer();
    if (dialog) core::VisFinest(nullptr, dialog, 99);
  } catch (const std::exception& e) {
    core::MsgErrore(core::ErrObject::from(e));
  }
  ui::restorePointer();
  if (dialog) {
    // Reached after a normal close and after an exception alike, so a dialog that was only partly
    // prepared is unloaded and deleted too.
    dialog->unloadDialog();
    delete dialog;
  }
  if (GridMovv->isEnabled()) GridMovv->setFocus();
}

}  // namespace orders
