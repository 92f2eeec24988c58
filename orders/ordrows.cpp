// The rows grid of the order window while the user types into it: a value typed into the
// add-new line makes its row with the document's defaults (saved at once); a committed cell is
// cut to its field, defaulted, and recomputes the row's prices and the totals boxes; what
// follows the edit (the row saved, its discount amount, the automatic article search); the
// other events of the grid, and the row changes and errors of the window's data controls.

#include <QApplication>
#include <QMap>
#include <QPushButton>
#include <utility>

#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/procedure.h"
#include "core/values/datefield.h"
#include "core/values/numbers.h"
#include "core/windows/focus.h"
#include "core/windows/grids.h"
#include "core/windows/listcard.h"
#include "docdialogs/frmDetRig.h"
#include "docengine/controls.h"
#include "docengine/rowflags.h"
#include "docengine/rowprice.h"
#include "docengine/rowvat.h"
#include "docengine/stock.h"
#include "docengine/totals.h"
#include "docengine/windowcontrols.h"
#include "orders/frmPrdPO.h"
#include "orders/orderdelete.h"
#include "orders/ordvalues.h"
#include "pickers/seeka.h"
#include "pickers/seeklookups.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"

namespace orders {

// The row prices are the document engine's, the same for every rows grid.
using docengine::kRowDiscount;
using docengine::kRowDiscount2;
using docengine::kRowDiscount3;
using docengine::kRowFactor;
using docengine::kRowOpen;
using docengine::kRowOrdered;
using docengine::kRowPrice;
using docengine::kRowTotal;
using docengine::kRowUnit;
using docengine::kRowVatTotal;
using docengine::rowPrice;
using docengine::RowPrices;

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

constexpr int kColCode1 = 1, kColCode = 2, kColDescription = 3, kColUnit = 4, kColVat = 15,
              kColDate = 17, kColRev = 18;
constexpr int kDescriptionChars = 50;
constexpr int kFulfilmentTool = 2;  // "Evasione" of the main toolbar

bool blank(const QVariant& v) { return v.isNull() || v.toString().trimmed().isEmpty(); }
bool flag(const QVariant& v) { return !v.isNull() && v.toDouble() != 0; }

// The cells of the current row as the commit leaves them: the fields, and the committed value in
// its column.
class CommittedRow : public docengine::GridRow {
 public:
  CommittedRow(const ui::DataGrid& grid, db::Recordset& rows, int column, const QVariant& value)
      : grid_(grid), rows_(rows), column_(column), value_(value) {}
  QString cellText(int column) const override {
    const QVariant v = column == column_ ? value_ : fieldValue(column);
    if (v.isNull()) return QString();
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? core::CStrNum(d) : v.toString();
  }

 private:
  QVariant fieldValue(int column) const {
    const QString field = grid_.Columns()[column].DataField();
    return field.isEmpty() ? QVariant() : rows_(field).Value();
  }
  const ui::DataGrid& grid_;
  db::Recordset& rows_;
  int column_;
  QVariant value_;
};

}  // namespace

void frmPrdPO::connectRows() {
  GridMovv->setAddNewHook(
      [this](int c, const QVariant& typed) { return GridMovv_AddNewRow(c, typed); });
  GridMovv->setBeforeColUpdate(
      [this](int c, const QVariant& oldValue, QVariant& value, bool& cancel) {
        GridMovv_BeforeColUpdate(c, oldValue, value, cancel);
      });
  GridMovv->setBeforeColEdit([this](int c, bool& cancel) { GridMovv_BeforeColEdit(c, cancel); });
  connect(GridMovv, &ui::DataGrid::afterColEdit, this, &frmPrdPO::GridMovv_AfterColEdit);
  connect(GridMovv, &ui::DataGrid::buttonClick, this, &frmPrdPO::GridMovv_ButtonClick);
  // A description past its 50 characters beeps while it is typed (the commit cuts it).
  connect(GridMovv, &ui::DataGrid::change, this, [](int c, const QString& text) {
    if (c == kColDescription && text.trimmed().size() > kDescriptionChars) QApplication::beep();
  });
  GridMovv->setKeyPressHook([this](int& keyAscii) {
    core::runProcedure(QStringLiteral("Sect. GridMovv_KeyPress()"),
                       [&] { core::VerifGrid(GridMovv, keyAscii); });
  });
  connect(GridMovv, &ui::DataGrid::beforeUpdate, this, [this] { Check2->setChecked(true); });
  // The key column is never the current one: the cursor goes back where it was.
  connect(GridMovv, &ui::DataGrid::rowColChange, this, [this](int, int lastCol) {
    if (lastCol > 0) lastCol_ = lastCol;
    if (GridMovv->Col() <= 0 && lastCol_ > 0) GridMovv->setCol(lastCol_);
  });
  core::onRowDoubleClick(GridMovv, [this] { GridMovv_DblClick(); });
  // Shift with a mouse button re-reads the rows or edits their saved query.
  core::onMouseUp(GridMovv->viewport(),
                  [this](int button, int shift) { core::AdoGCMouse(DatMovv, button, shift); });
  connect(GridMovv, &ui::DataGrid::error, this, [](int number, const QString& description) {
    // A text that is no number keeps the old value without a word; 7007 is never shown.
    if (number == 13 || number == 7007) return;
    ui::Dialogs::msgBox(description, ui::vbExclamation, QStringLiteral("Zumel"));
  });
  // Leaving the grid (its own editor aside) saves the pending edit.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
    const auto inGrid = [this](QWidget* w) {
      return w && (w == GridMovv || GridMovv->isAncestorOf(w));
    };
    if (inGrid(old) && now && !inGrid(now) && isAncestorOf(now)) GridMovv_LostFocus();
  });
  connect(DatMovv, &db::DataControl::moveComplete, this, &frmPrdPO::DatMovv_MoveComplete);
  connect(ActiveBarPP, &ui::ToolBands::toolChange, this,
          [this](const QString&, const QString& tool) {
            if (tool != QLatin1String("Deposito")) return;
            if (ui::Tool* t = rowTool(tool)) depositChange(t->listIndex());
          });
  connect(ActiveBarPP, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& tool) { rowToolClick(tool); });
  connect(ActiveBarPP1, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& tool) { availabilityToolClick(tool); });
  for (db::DataControl* control : {DatMovv, DatTracc, DatPagam})
    connect(control, &db::DataControl::error, this,
            [](int number, const QString& description, bool& showBox) {
              showBox = false;
              if (number == 383) return;
              ui::Dialogs::msgBox(QStringLiteral("[Error] ") + QString::number(number) +
                                      QStringLiteral(" - ") + description,
                                  ui::vbOKOnly, QStringLiteral("Zumel"));
            });
}

bool frmPrdPO::rowCurrent() const {
  const db::RecordsetPtr rows = DatMovv->recordset();
  bool ok = false;
  const int position = DatMovv->Tag().trimmed().toInt(&ok);
  return rows && rows->isOpen() && !rows->eof() && !rows->bof() && ok && position > 0;
}

void frmPrdPO::cellEditing(bool on) {
  if (editingCell_ == on) return;
  editingCell_ = on;
  SSTab1->setTabEnabled(0, !on);
  setTool(kFulfilmentTool, !on);
  for (ui::ToolBands* bar : {ActiveBarPP, ActiveBarPP1})
    if (QWidget* band = bandWidget(bar)) band->setEnabled(!on && GridMovv->AllowUpdate());
}

// The row is added through the record-lock protocol with the document's defaults (its key, the
// VAT and delivery date of the header; a customer order's offer reference), saved, and made the
// last row.
bool frmPrdPO::GridMovv_AddNewRow(int, const QVariant&) {
  rowMade_ = false;
  if (ui::Tag(GridMovv) == QLatin1String("X") || !hasDocument()) return false;
  const db::RecordsetPtr rows = DatMovv->recordset();
  const db::RecordsetPtr head = DatMov->recordset();
  if (!rows || !rows->isOpen()) return false;
  bool made = false;
  core::runProcedure(QStringLiteral("Sect. GridMovv_BeforeColUpdate()"), [&] {
    int lock = 0;
    if (core::BlockDBAdo(2, rows, QString(), lock) != 0) return;
    const QString type = QString::number(kind_->vrf);
    docengine::CalcTotMovRR0(type, QString(), *head, *rows, nullptr, 0, 0);
    // A quotation is delivered on its own date.
    if (kind_->vrf == 5 && !blank(head->field("DATA").Value()))
      rows->field("DATACONS") = head->field("DATA").Value();
    const QVariant offer = head->field("RIFVSOFF").Value();
    if (kind_->vrf == 6 && !blank(offer))
      rows->field("NOTE10") = offer.toString().left(20).trimmed();
    rows->Update();
    rows->MoveLast();
    made = true;
  });
  // A row that could not be saved is not left pending.
  if (!made && rows->isOpen() && rows->EditMode() == db::adEditAdd) rows->CancelUpdate();
  if (made) Check2->setChecked(true);
  rowMade_ = made;
  return made;
}

void frmPrdPO::GridMovv_BeforeColUpdate(int c, const QVariant& oldValue, QVariant& value,
                                        bool& cancel) {
  if (ui::Tag(GridMovv) == QLatin1String("X")) return;
  const bool made = std::exchange(rowMade_, false);
  const db::RecordsetPtr rows = DatMovv->recordset();
  const db::RecordsetPtr head = DatMov->recordset();
  if (!rows || !rows->isOpen() || rows->eof() || rows->bof()) return;
  core::runProcedure(QStringLiteral("Sect. GridMovv_BeforeColUpdate()"), [&] {
    const core::Session& s = core::session();
    auto fieldOf = [&](int column) { return GridMovv->Columns()[column].DataField(); };
    auto cell = [&](int column) {
      return column == c ? value : rows->field(fieldOf(column)).Value();
    };
    auto setCell = [&](int column, const QVariant& v) {
      if (column == c)
        value = v;
      else if (rows->field(fieldOf(column)).Value() != v || rows->field(fieldOf(column)).isNull())
        rows->field(fieldOf(column)) = v;
    };
    // 2. The texts are cut to their fields.
    const QMap<int, int> sizes{
        {kColCode1, 15}, {kColCode, 15}, {kColDescription, kDescriptionChars}, {kColUnit, 4}};
    int size = sizes.value(c, 0);
    if (c == kColRev && GridMovv->Columns()[kColRev].Visible()) size = 2;
    if (size > 0 && !value.isNull() && value.toString().size() > size)
      value = value.toString().left(size);
    // A value typed into the add-new line is stored as typed, unless it is the quantity.
    if (made && c != kRowOrdered) return;
    // 3. The number cells hold 0 rather than nothing.
    const bool secondDiscount = !cell(kRowDiscount2).isNull();
    const bool thirdDiscount = !cell(kRowDiscount3).isNull();
    for (int i = kRowOrdered; i <= kRowVatTotal; ++i)
      if (i != kRowFactor && i != kColVat && cell(i).isNull()) setCell(i, 0.0);
    // 4. The VAT of the header.
    if (blank(cell(kColVat))) {
      setCell(kColVat, head->field("PERC_IVA").Value());
      rows->field("ALIQCOD") = head->field("ALIQCOD").Value();
      rows->field("PERC_IND") = head->field("PERC_IND").Value();
    }
    // 5. The delivery date: the working date, the document's date, an order's delivery date.
    if (blank(cell(kColDate))) {
      QVariant date = s.DataLogin;
      if (!head->field("DATA").isNull()) date = head->field("DATA").Value();
      if (kind_->vrf != 5 && !head->field("DATACONS").isNull())
        date = head->field("DATACONS").Value();
      setCell(kColDate, date);
    }
    if (c == kColDate && !core::VerifGridDate(value)) {
      cancel = true;
      return;
    }
    // 6. The row as stored, for the totals boxes.
    const double oldQuantity = num(rows->field("QUANTITA2").Value());
    const double oldPrice = num(rows->field("PREZZ_ACQU").Value());
    const double oldTotal = num(rows->field("PREZZ_VEND").Value());
    // 8. The ordered quantity; the open and delivered quantities follow it.
    if (c == kRowOrdered) {
      if (!flag(rows->field("RUN").Value())) {
        // A row whose stock effects follow its quantity asks first; they are written with the
        // quantity, and what cannot move keeps the old quantity. Where nothing moves, nothing
        // is asked.
        if (num(oldValue) != 0 && num(value) != num(oldValue) && kind_->vrf != 5 &&
            orderRowMovesStock(*kind_, *head, *rows) &&
            (!core::ListCard::askMessage(76) ||
             !changeOrderRowQuantity(*kind_, DatMov, DatMovv, num(value))))
          value = oldValue;
      } else {
        value = rows->field("QUANTITA2").Value();
      }
      setCell(kRowOpen, value);
      rows->field("QUANTITA1") = value;
    }
    // 9. Another code for a row that has one.
    if (c == kColCode && !blank(rows->field("CODICE").Value()) && !core::ListCard::askMessage(3)) {
      value = rows->field("CODICE").Value();
      return;
    }
    // A typed VAT rate brings the code of that rate; a rate no code has is refused.
    if (c == kColVat) {
      docengine::RowVat vat;
      if (!docengine::typedRowVat(num(value), rows->field("ALIQCOD").Value(), vat)) {
        value = oldValue;
        cancel = true;
        return;
      }
      rows->field("ALIQCOD") = vat.code;
      rows->field("PERC_IND") = vat.nonDeductible;
    }
    // 10 to 12. The prices; a new VAT rate changes only the VAT-inclusive total.
    if (c >= kRowOrdered && c <= kRowVatTotal && c != 7) {
      RowPrices r;
      r.discountMode = ModoSconto;
      r.Q = num(cell(kRowOpen));
      r.P = num(cell(kRowPrice));
      r.X = rows->field("VALUTA").isNull() ? 1 : num(rows->field("VALUTA").Value());
      r.D1 = num(cell(kRowDiscount));
      r.D2 = num(cell(kRowDiscount2));
      r.D3 = num(cell(kRowDiscount3));
      r.secondDiscount = secondDiscount;
      r.thirdDiscount = thirdDiscount;
      r.F = num(cell(kRowFactor));
      r.vatRate = num(cell(kColVat));
      r.U = num(cell(kRowUnit));
      r.T = num(cell(kRowTotal));
      r.vatTotal = num(cell(kRowVatTotal));
      const RowPrices after =
          rowPrice(r, c, {.noFatMlt = s.NoFatMlt, .dcCalc = s.DcCalc, .decimals = s.NumDecD});
      const std::pair<int, double> results[] = {
          {kRowDiscount, after.D1},      {kRowDiscount2, after.D2}, {kRowDiscount3, after.D3},
          {kRowFactor, after.F},         {kRowUnit, after.U},       {kRowTotal, after.T},
          {kRowVatTotal, after.vatTotal}};
      for (const auto& [column, v] : results)
        if ((c != kColVat || column == kRowVatTotal) &&
            (column == c || num(cell(column)) != v || cell(column).isNull()))
          setCell(column, v);
    }
    // 13. The totals boxes follow the row.
    docengine::MaskedTextBox acq(MaskEdBox5), taxable(MaskEdBox6), vat(MaskEdBox101),
        total(MaskEdBox100);
    const CommittedRow row(*GridMovv, *rows, c, value);
    docengine::CalcTotMov(kRowTotal, kRowPrice, kColVat, oldQuantity, oldPrice, oldTotal, row,
                          *head, *rows, acq, taxable, vat, total);
  });
}

void frmPrdPO::GridMovv_BeforeColEdit(int c, bool& cancel) {
  // A done row is edited no more.
  if (ui::Tool* done = rowTool(QStringLiteral("Eseguito")); done && done->checked()) {
    cancel = true;
    return;
  }
  if (c == kRowPrice && !core::session().NoMessaggi && !core::ListCard::askMessage(3)) {
    cancel = true;
    return;
  }
  cellEditing(true);
}

void frmPrdPO::GridMovv_AfterColEdit(int c) {
  core::runProcedure(QStringLiteral("Sect. GridMovv_AfterColEdit()"), [&] {
    Check2->setChecked(true);
    const db::RecordsetPtr rows = DatMovv->recordset();
    if (!rowCurrent()) return;
    const core::Session& s = core::session();
    ui::Tool* autoArt = rowTool(QStringLiteral("Auto Art."));
    const bool searching = autoArt && autoArt->checked();
    const bool textRow = num(rows->field("NUMERO").Value()) == 0;
    const bool typedCode = c >= kColCode1 && c <= kColDescription;
    bool saved = false;
    if (c == kColUnit) {
      const QString unit = rows->field("UNITA_MIS1").Value().toString();
      if (unit != unit.toUpper()) rows->field("UNITA_MIS1") = unit.toUpper();
    }
    if (!textRow || !searching || !typedCode) {
      core::VerifGridEdt(DatMovv, GridMovv);
      saved = true;
    }
    // The row's discount or mark-up amount.
    if ((c == kRowOrdered || (c >= kRowPrice && c <= kRowVatTotal)) && s.NoFatMlt != 4) {
      const double amount = core::Arrotonda(
          num(rows->field("PREZZ_VEND").Value()) -
              num(rows->field("PREZZ_ACQU").Value()) * num(rows->field("QUANTITA2").Value()),
          s.NumDecD);
      if (core::AggRecAdo(1, rows, QStringLiteral("PREZZ_SCRC"), amount) != 0) return;
    }
    if (!saved) {
      const QString typed =
          rows->field(GridMovv->Columns()[c].DataField()).Value().toString().trimmed();
      if (!typed.isEmpty()) autoArticleSearch(c, typed);
    }
  });
  if (c > 0 && GridMovv->isEnabled()) GridMovv->setFocus();
  cellEditing(false);
}

void frmPrdPO::autoArticleSearch(int c, const QString& typed) {
  const db::RecordsetPtr rows = DatMovv->recordset();
  rows->field("PERC_IND") = -1;
  const QString type = QString::number(kind_->vrf);
  pickers::SeekACondition list, alternative;
  if (c == kColCode1 && core::session().PrdfCod != 3)
    alternative =
        pickers::seekACondition(QStringLiteral("CODALT"), typed,
                                DatMov->recordset()->field("CODICE_CF").Value().toLongLong());
  else
    list = pickers::seekACondition(c == kColCode1  ? QStringLiteral("CODICE1")
                                   : c == kColCode ? QStringLiteral("CODICE")
                                                   : QStringLiteral("DESCRIZION"),
                                   typed, 0);
  pickers::SeekA(this, type, type, list, alternative);
  if (QWidget* band = bandWidget(ActiveBarPP)) band->setFocus();
  if (GridMovv->isEnabled()) GridMovv->setFocus();
}

void frmPrdPO::GridMovv_ButtonClick(int c) {
  core::runProcedure(QStringLiteral("Sect. GridMovv_ButtonClick()"), [&] {
    if (!rowCurrent()) {
      core::ListCard::showMessage(5);
      return;
    }
    if (flag(DatMovv->recordset()->field("RUN").Value()) || !GridMovv->AllowUpdate()) return;
    // "*": the grid's VAT-inclusive total is column 16.
    if (c == kColVat) pickers::ElabCampoDoc(2, this, QStringLiteral("*"));
    GridMovv->setFocus();
  });
}

void frmPrdPO::GridMovv_DblClick() {
  core::runProcedure(QStringLiteral("Sect. GridMovv_DblClick()"), [&] {
    const core::Session& s = core::session();
    const QString caption = SSTab1->TabCaption(1);
    bool edit = caption == s.CapScheda || caption == s.CapScheda + QStringLiteral("...");
    QString code = QString::number(kind_->vrf);
    docdialogs::VisDettRiga(*this, code, DatMovv, edit);
  });
}

void frmPrdPO::GridMovv_LostFocus() {
  core::runProcedure(QStringLiteral("Sect. GridMovv_LostFocus()"), [&] {
    core::VerifGridEdt(DatMovv, GridMovv);
    const db::RecordsetPtr rows = DatMovv->recordset();
    if (SSTab1->Tab() == 1 && rows && rows->isOpen() && rows->RecordCount() > 0 &&
        (rows->eof() || rows->bof())) {
      rows->MoveLast();
      GridMovv->setCol(kColDescription);
    }
  });
  cellEditing(false);
}

void frmPrdPO::DatMovv_MoveComplete(int reason) {
  if (core::AdoNumRec(DatMovv, reason) != 0) return;
  rowState();
}

void frmPrdPO::rowState() {
  // A cell being edited keeps its row.
  if (SSTab1->Tab() != 1 || !hasDocument() || GridMovv->editingColumn() >= 0) return;
  core::runProcedure(QStringLiteral("Sect. DatMovv_MoveComplete()"), [&] {
    const core::Session& s = core::session();
    const db::RecordsetPtr rows = DatMovv->recordset();
    const db::RecordsetPtr head = DatMov->recordset();
    const bool edit = GridMovv->AllowUpdate();
    // 1. The deposit is chosen before the first row.
    docengine::ComboToolChooser deposit(rowTool(QStringLiteral("Deposito")));
    if (deposit.count() > 0)
      docengine::GestDeppOnOff(deposit, head.get(), rows.get(), edit);
    else
      deposit.setEnabled(!rows || (edit && rows->RecordCount() < 1));
    // 2. The counterparty of a supplier order or a confirmation stays once it has rows.
    const bool noRows = !rows || rows->RecordCount() == 0;
    // (A card in view keeps the state its edit switch gave the button.)
    const bool counterparty =
        kind_->type == 5 || kind_->type == 6 || kind_->type == 4000 || noRows || s.UtService;
    if (edit && Command2->isEnabled() != counterparty) Command2->setEnabled(counterparty);
    if (!rows || !rows->isOpen()) return;
    // 3. The row flags of the current row.
    docengine::RowsCommandBar bar(*ActiveBarPP);
    bool enabled = false;
    docengine::VerifEsegEsclFE(1, bar.tools(), *rows, DatMovv->Tag().trimmed().toInt(), enabled);
    // 4. The open quantity of an article row follows the ordered quantity and fulfilment.
    bool locked = false;
    if (rowCurrent() && !s.UtService)
      locked = !blank(rows->field("CODICE").Value()) || num(rows->field("NUMERO").Value()) > 0;
    if (GridMovv->Columns()[kRowOpen].Locked() != locked)
      GridMovv->Columns()[kRowOpen].setLocked(locked);
  });
}

}  // namespace orders
