// The rows of the job-order card: the rows grid with its columns and formats, what happens while
// a cell is typed into (the new-row line, the cuts and defaults, the questions, the prices), what
// follows an edit (the save, the markup amount, the automatic article look-up), the other grid
// events, the row toolbar with its commands, the current-row state of the row tools, and the
// window as the article selection window's document.

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopeGuard>
#include <functional>
#include <utility>

#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/values/datefield.h"
#include "core/values/numbers.h"
#include "core/windows/designedwindow.h"
#include "core/windows/focus.h"
#include "core/windows/formaperti.h"
#include "core/windows/grids.h"
#include "core/windows/listcard.h"
#include "core/windows/openers.h"
#include "core/windows/windows.h"
#include "docdialogs/frmDetRig.h"
#include "docdialogs/frmDetRigVxx.h"
#include "docdialogs/labourrows.h"
#include "docengine/controls.h"
#include "docengine/lines.h"
#include "docengine/rowflags.h"
#include "docengine/stock.h"
#include "docengine/totals.h"
#include "docengine/windowcontrols.h"
#include "joborders/commrowprice.h"
#include "joborders/frmComm.h"
#include "joborders/frmDetRigBO.h"
#include "joborders/frmDetRigLv.h"
#include "joborders/values.h"
#include "office/frmStatBI.h"
#include "pickers/docnote.h"
#include "pickers/seeka.h"
#include "pickers/seeklookups.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "production/commitments.h"

namespace joborders {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// Grid positions that complete CommRowColumn. Both sets follow the order of kRowColumns, so a
// column inserted there shifts the numbers after it here and in the enum.
constexpr int kColKind = 0, kColCode = 1, kColDescription = 2, kColVatCode = 15,
              kColNonDeductible = 16, kColDate = 17, kColNumber = 18;
constexpr int kCodeChars = 15, kDescriptionChars = 50;

struct RowColumn {
  const char* caption;
  const char* field;
  const char* format;
};
// The place in this table is the grid column number. An empty format leaves the column without a
// number format, and the captions pass through fromUtf8 because they hold accented letters and the
// degree sign.
const RowColumn kRowColumns[] = {
    {"Tipo", "TIPO", ""},
    {"Codice", "CODICE", ""},
    {"Descrizione Articolo-Centro", "DESCRIZION", ""},
    {"Q.tà-Ord", "QUANTITA2", "#,###.#0"},
    {"Residuo", "QUANTITA", "#,###.#0"},
    {"Consegn.", "QUANTITA1", "#,###.#0"},
    {"Acquisto", "PREZZ_ACQU", "#,###.#0"},
    {"Sc.%", "SCON_RICAR", "##.#0"},
    {"2°Sc.%", "SCONTO1", "##.#0"},
    {"3°Sc.%", "SCONTO2", "##.#0"},
    {"F.M.", "FATMLT1", "##.#0"},
    {"Totale Unit.", "PREZZ_SCONT", "#,###.#0"},
    {"Totale", "PREZZ_VEND", "#,###.#0"},
    {"", "CODICE_IVA", ""},
    {"Totale Ivato", "PREZZ_IVATO", "#,###.#0"},
    {"", "ALIQCOD", ""},
    {"", "PERC_IND", ""},
    {"Data", "DATACONS", "0#-##-##"},
    {"NUMERO", "NUMERO", ""},
};

// The name is the key by which the tools are looked up and their commands dispatched, so renaming
// one means changing rowTool calls, changesRows and ActiveBarPP_ToolClick together.
struct RowTool {
  int id;
  const char* name;
  const char* toolTip;
  ui::ToolType type = ui::ToolType::Button;
};
// The row toolbar in band order.
const RowTool kRowTools[] = {
    {0, "Spazio", "Spazio"},
    {1, "Articoli", "Articoli (F2)"},
    {2, "Lavorazioni", "Lavorazioni (Shift+F2)"},
    {3, "Cancella", ""},
    {4, "Dettaglio Riga", ""},
    {5, "Sep5", "", ui::ToolType::Separator},
    {8, "Inversione", "Inversione Valori di Q.tà Cns. (esclusi record evasi)"},
    {9, "Evasa", "Riga Evasa", ui::ToolType::Check},
    {10, "Esclusa", "Riga Esclusa dal Calcolo (Omaggio)", ui::ToolType::Check},
    {7, "Sep7", "", ui::ToolType::Separator},
    {11, "Deposito", "", ui::ToolType::Combo},
    {12, "Note", "Inserisce note formattate"},
    {13, "Back-Order", ""},
    {14, "Auto Art.", "Auto Articoli", ui::ToolType::Check},
    {15, "Etichette", "Stampa Etichette"},
    {16, "BI", "Business Intelligence"},
};

// The tools that change rows: enabled in the edit state only.
bool changesRows(const QString& name) {
  for (const char* n : {"Spazio", "Articoli", "Lavorazioni", "Cancella", "Inversione", "Note",
                        "Auto Art.", "Etichette"})
    if (name == QLatin1String(n)) return true;
  return false;
}

// Null, empty and spaces count as blank; a stored 0 does not, since its text is "0". The defaults
// in GridMovv_BeforeColUpdate therefore leave a typed zero alone.
bool blank(const QVariant& v) { return v.isNull() || v.toString().trimmed().isEmpty(); }
// Null reads as a clear flag and any other nonzero number as set, so both 1 and -1 count.
bool flag(const QVariant& v) { return !v.isNull() && v.toDouble() != 0; }

// The rows grid of the window as the row rules use it.
class CommRowsGrid : public docengine::RowsGrid {
 public:
  CommRowsGrid(ui::DataGrid* grid, ui::ToolBands* bar) : grid_(grid), bar_(bar) {}
  bool isEnabled() const override { return grid_->isEnabled(); }
  QString firstColumnField() const override { return grid_->Columns()[0].DataField(); }
  void setColumn(int column) override { grid_->setCol(column); }
  void setFocus() override { grid_->setFocus(); }
  void scroll(int a, int b, int c, int d) override { core::SettaColGrid(grid_, a, b, c, d); }
  void focusRowsBar() override {
    if (ui::Band* band = bar_->band(core::kBand); band && band->widget())
      band->widget()->setFocus();
  }
  QString unitToolText() const override { return QString(); }

 private:
  ui::DataGrid* grid_;
  ui::ToolBands* bar_;
};

// The row toolbar with its "Evasa" and "Esclusa" tools as the row-flag rules take them.
class CommRowsBar : public docengine::CommandBar {
 public:
  explicit CommRowsBar(ui::ToolBands& bar)
      : bar_(bar),
        done_(bar.tool(core::kBand, QStringLiteral("Evasa"))),
        excluded_(bar.tool(core::kBand, QStringLiteral("Esclusa"))) {}
  void setFocus() override {
    if (ui::Band* band = bar_.band(core::kBand); band && band->widget()) band->widget()->setFocus();
  }
  // The result points at members of this object, so the CommRowsBar must stay alive while the flag
  // rules use it. The callers here keep it as a local variable across the call.
  docengine::RowFlagTools tools() { return {&done_, &excluded_, nullptr, this}; }

 private:
  ui::ToolBands& bar_;
  docengine::BarCheckedTool done_, excluded_;
};

}  // namespace

// Builds the grid and the toolbar beneath it in a locked state: no updates or new rows, the tools
// disabled and the band hidden. The signals are wired apart, in connectRows.
void frmComm::buildRows(QWidget* tab, QGridLayout* grid, int row) {
  GridMovv = new ui::DataGrid(tab, QStringLiteral("GridMovv"));
  int i = 0;
  for (const RowColumn& col : kRowColumns) {
    GridMovv->Columns().Add(i).setDataField(QLatin1String(col.field));
    GridMovv->Columns()[i].setCaption(QString::fromUtf8(col.caption));
    if (*col.format) GridMovv->Columns()[i].setNumberFormat(QLatin1String(col.format));
    ++i;
  }
  GridMovv->Columns()[kCommVat].setButton(true);
  // Hidden but still bound: GridMovv_BeforeColUpdate finds the fields for the default VAT code and
  // non-deductible percentage through these columns.
  for (int c : {kColVatCode, kColNonDeductible, kColNumber})
    GridMovv->Columns()[c].setVisible(false);
  GridMovv->setAllowUpdate(false);
  GridMovv->setAllowAddNew(false);
  GridMovv->setDataSource(DatMovv);
  grid->addWidget(GridMovv, row, 0, 1, 2);
  grid->setRowStretch(row, 1);

  // The rows toolbar sits under the rows, centred on the card.
  auto* rowBar = new QHBoxLayout;
  rowBar->addStretch(1);
  ActiveBarPP = new ui::ToolBands(tab, nullptr, QStringLiteral("ActiveBarPP"));
  ui::Band* band = ActiveBarPP->addBand(core::kBand, ui::BandKind::ToolBar);
  for (const RowTool& t : kRowTools) {
    const QString name = QString::fromUtf8(t.name);
    const bool separator = t.type == ui::ToolType::Separator;
    band->addTool(name, {.caption = separator ? QString() : name,
                         .id = t.id,
                         .type = t.type,
                         .description = QString::fromUtf8(t.toolTip),
                         .toolTip = QString::fromUtf8(t.toolTip)});
  }
  rowBar->addWidget(band->widget());
  for (const RowTool& t : kRowTools)
    if (t.type != ui::ToolType::Separator) rowTool(QString::fromUtf8(t.name))->setEnabled(false);
  rowTool(QStringLiteral("Etichette"))->setVisible(false);
  // The automatic look-up starts from the session's setting; from then on GridMovv_AfterColEdit
  // reads the tool's own checked state.
  rowTool(QStringLiteral("Auto Art."))->setChecked(core::session().AutoArtic);
  core::ActBarIco(ActiveBarPP, core::kBand,
                  {QStringLiteral("Spazio,Space_Record"), QStringLiteral("Cancella,Delete_Record"),
                   QStringLiteral("Dettaglio Riga,Details"), QStringLiteral("Etichette,Barcode"),
                   QStringLiteral("Inversione,Undo")},
                  2);
  core::ActBarIco(ActiveBarPP, core::kBand,
                  {QStringLiteral("Articoli,Articles"), QStringLiteral("Note,Legend"),
                   QStringLiteral("Auto Art.,Testo"), QStringLiteral("Evasa,Select")},
                  0);
  core::ActBarIco(ActiveBarPP, core::kBand,
                  {QStringLiteral("Lavorazioni,Work"), QStringLiteral("Esclusa,New")}, 1);
  core::ActBarIco(ActiveBarPP, core::kBand,
                  {QStringLiteral("Back-Order,OF"), QStringLiteral("BI,BI")}, 3);
  rowBar->addStretch(1);
  grid->addLayout(rowBar, row + 1, 0, 1, 2);
  band->widget()->hide();
}

// Hooks are used where the handler has to answer, by refusing an edit or replacing the value, and
// signals where it just reacts. For a value typed into the new-row line, GridMovv_AddNewRow has to
// run before GridMovv_BeforeColUpdate, which picks up the rowMade_ it leaves.
void frmComm::connectRows() {
  GridMovv->setAddNewHook(
      [this](int c, const QVariant& typed) { return GridMovv_AddNewRow(c, typed); });
  GridMovv->setBeforeColEdit([this](int c, bool& cancel) { GridMovv_BeforeColEdit(c, cancel); });
  GridMovv->setBeforeColUpdate(
      [this](int c, const QVariant& oldValue, QVariant& value, bool& cancel) {
        GridMovv_BeforeColUpdate(c, oldValue, value, cancel);
      });
  connect(GridMovv, &ui::DataGrid::afterColEdit, this, [this](int c) { GridMovv_AfterColEdit(c); });
  // Rows read anew stand on their first row, which is then the current row: the move their
  // opening made came before the rows control held them, so it is taken here.
  connect(DatMovv, &db::DataControl::recordsetChanged, this,
          [this] { DatMovv_MoveComplete(db::adRsnMove); });
  connect(GridMovv, &ui::DataGrid::beforeUpdate, this, [this] {
    if (SSTab1->Tab() == 1) checkRecalcTool();
  });
  // A description past its 50 characters beeps while it is typed (the write cuts it).
  connect(GridMovv, &ui::DataGrid::change, this, [](int c, const QString& text) {
    if (c == kColDescription && text.trimmed().size() > kDescriptionChars) QApplication::beep();
  });
  connect(GridMovv, &ui::DataGrid::buttonClick, this, [this](int c) {
    core::runProcedure(QStringLiteral("Sect. GridMovv_ButtonClick()"), [&] {
      if (!rowCurrent()) {
        core::ListCard::showMessage(5);
        return;
      }
      if (!GridMovv->AllowUpdate()) return;
      if (c == kCommVat) pickers::ElabCampoDoc(2, this, QString());
      GridMovv->setFocus();
    });
  });
  // The kind column is never the current cell: the cursor goes back where it was.
  connect(GridMovv, &ui::DataGrid::rowColChange, this, [this](int, int lastCol) {
    // Leaving column 2 for column 0 puts the cursor back in column 2. The move made here cannot
    // loop, because the column it sets is above zero and the test below then fails.
    if (lastCol > 0) lastCol_ = lastCol;
    if (GridMovv->Col() <= kColKind && lastCol_ > 0) GridMovv->setCol(lastCol_);
  });
  GridMovv->setKeyPressHook([this](int& keyAscii) {
    core::runProcedure(QStringLiteral("Sect. GridMovv_KeyPress()"),
                       [&] { core::VerifGrid(GridMovv, keyAscii); });
  });
  core::onRowDoubleClick(GridMovv, [this] { rowDetail(); });
  core::onMouseUp(GridMovv->viewport(),
                  [this](int button, int shift) { core::AdoGCMouse(DatMovv, button, shift); });
  connect(GridMovv, &ui::DataGrid::error, this, [](int number, const QString& description) {
    // A text that is no number keeps the old value without a word; 7007 is never shown.
    if (number == 13 || number == 7007) return;
    ui::Dialogs::msgBox(description, ui::vbExclamation, QStringLiteral("Zumel"));
  });
  // Leaving the grid (its own editor aside) saves the pending edit.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
    // The cell editor counts as the grid because it is a descendant widget, so opening it is no
    // departure.
    const auto inGrid = [this](QWidget* w) {
      return w && (w == GridMovv || GridMovv->isAncestorOf(w));
    };
    // The new focus must lie inside this window. Switching to another window or application leaves
    // the pending edit as it is.
    if (inGrid(old) && now && !inGrid(now) && isAncestorOf(now)) GridMovv_LostFocus();
  });
  connect(ActiveBarPP, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& tool) { ActiveBarPP_ToolClick(tool); });
  connect(ActiveBarPP, &ui::ToolBands::toolChange, this,
          [this](const QString&, const QString& tool) { ActiveBarPP_ComboSelChange(tool); });
}

// Tells whether a row can be acted on. Besides the recordset's own state, the rows control's tag
// must hold a number above zero; an empty or non-numeric tag fails the conversion and counts as no
// row.
bool frmComm::rowCurrent() const {
  const db::RecordsetPtr rows = DatMovv->recordset();
  bool ok = false;
  const int position = DatMovv->Tag().trimmed().toInt(&ok);
  return rows && rows->isOpen() && !rows->eof() && !rows->bof() && ok && position > 0;
}

// Switches the toolbar between the edit and the view state. Tools that change rows follow the
// argument, while the row detail, BI and back-order tools stay enabled in both, as they also serve
// for looking.
void frmComm::rowTools(bool edit) {
  for (const RowTool& t : kRowTools) {
    const QString name = QString::fromUtf8(t.name);
    if (t.type == ui::ToolType::Separator || name == QLatin1String("Deposito")) continue;
    ui::Tool* tool = rowTool(name);
    if (changesRows(name))
      tool->setEnabled(edit);
    else if (name == QLatin1String("Dettaglio Riga") || name == QLatin1String("BI"))
      tool->setEnabled(true);
  }
  rowTool(QStringLiteral("Back-Order"))->setEnabled(true);
  // Has to come last: DatMovv_MoveComplete reads the edit state from the "Spazio" tool set in the
  // loop above, and from it settles the deposit list and the two flag tools.
  DatMovv_MoveComplete(0);
}

// Keeps the user on the cell being typed into by shutting the first tab and the toolbars. Repeated
// calls with the same state do nothing, so both GridMovv_AfterColEdit and GridMovv_LostFocus may
// release it.
void frmComm::cellEditing(bool on) {
  if (editingCell_ == on) return;
  // If the first tab is already shut for another reason, the state is not taken. Otherwise the
  // release would open a tab that this method had not closed.
  if (on && !SSTab1->isTabEnabled(0)) return;
  editingCell_ = on;
  SSTab1->setTabEnabled(0, !on);
  for (ui::ToolBands* bar : {ActiveBarPP, ActiveBar23, ActiveBar21})
    for (ui::Band* band : bar->bands()) band->widget()->setEnabled(!on);
}

// Saves a real row for the new-row line before the typed value is written into it, and answers
// whether that worked. The two arguments are unused, since the value itself is dealt with in
// GridMovv_BeforeColUpdate.
bool frmComm::GridMovv_AddNewRow(int, const QVariant&) {
  rowMade_ = false;
  // The "X" tag is set by CancRiga around a deletion and silences the grid handlers meanwhile.
  if (ui::Tag(GridMovv) == QLatin1String("X") || !card_->hasRow()) return false;
  const db::RecordsetPtr rows = DatMovv->recordset();
  const db::RecordsetPtr head = DatMov->recordset();
  if (!rows || !rows->isOpen()) return false;
  bool made = false;
  core::runProcedure(QStringLiteral("Sect. GridMovv_BeforeColUpdate()"), [&] {
    int lock = 0;
    // Leaves the lambda alone, with made still false, so the clean-up below cancels the added row.
    if (core::BlockDBAdo(2, rows, QString(), lock) != 0) return;
    docengine::CalcTotMovRR0(vrf->text(), QStringLiteral("V"), *head, *rows, nullptr, 0, 0);
    rows->Update();
    // Moves to the end of the set after the save, so that the value about to be written lands in
    // the new row.
    rows->MoveLast();
    made = true;
  });
  // A row that could not be saved is not left pending.
  if (!made && rows->isOpen() && rows->EditMode() == db::adEditAdd) rows->CancelUpdate();
  if (made) checkRecalcTool();
  // Tells the next GridMovv_BeforeColUpdate that the value was typed into the new-row line.
  rowMade_ = made;
  return made;
}

void frmComm::GridMovv_BeforeColEdit(int, bool& cancel) {
  // A fulfilled row is edited no more.
  if (ui::Tool* done = rowTool(QStringLiteral("Evasa")); done && done->checked()) {
    cancel = true;
    return;
  }
  // Comes after the refusal above, so a refused edit never shuts the tabs and toolbars.
  cellEditing(true);
}

// Prepares a typed value before the grid writes it: cuts it, fills blank cells with defaults, asks
// the questions, then has commRowPrice work out the figures that depend on it. Changes to the
// edited column go through `value` and those to other columns straight into the record. The record
// is not saved here; that follows in GridMovv_AfterColEdit.
void frmComm::GridMovv_BeforeColUpdate(int c, const QVariant& oldValue, QVariant& value,
                                       bool& cancel) {
  if (ui::Tag(GridMovv) == QLatin1String("X")) return;
  // Read and cleared in one step, so the mark serves one write and an early return below cannot
  // leave it set for the next cell.
  const bool made = std::exchange(rowMade_, false);
  const db::RecordsetPtr rows = DatMovv->recordset();
  const db::RecordsetPtr head = DatMov->recordset();
  if (!rows || !rows->isOpen() || rows->eof() || rows->bof()) return;
  core::runProcedure(QStringLiteral("Sect. GridMovv_BeforeColUpdate()"), [&] {
    const core::Session& s = core::session();
    auto fieldOf = [&](int column) { return GridMovv->Columns()[column].DataField(); };
    // The record still holds the old content of the edited column, so that one is read from
    // `value` and the others from the record. The calculations below must read through this and
    // not through the fields.
    auto cell = [&](int column) {
      return column == c ? value : rows->field(fieldOf(column)).Value();
    };
    // The counterpart of cell: the edited column goes into `value`, which the grid writes
    // afterwards. Other fields are written when they differ or are Null, so an unchanged field is
    // not touched.
    auto setCell = [&](int column, const QVariant& v) {
      if (column == c)
        value = v;
      else if (rows->field(fieldOf(column)).Value() != v || rows->field(fieldOf(column)).isNull())
        rows->field(fieldOf(column)) = v;
    };
    // The code and the description are cut to what the grid keeps.
    const int size = c == kColCode ? kCodeChars : c == kColDescription ? kDescriptionChars : 0;
    if (size > 0 && !value.isNull() && value.toString().size() > size)
      value = value.toString().left(size);
    // A value typed into the new-row line goes into the row as typed, unless it is the ordered
    // quantity, which brings the other quantities and the prices with it.
    if (made && c != kCommOrdered) return;
    // Has to be read before the loop below, which turns Null discounts into 0 and would make both
    // look stored.
    const bool secondDiscount = !rows->field("SCONTO1").isNull();
    const bool thirdDiscount = !rows->field("SCONTO2").isNull();
    // Blank quantities, prices and discounts become 0. The factor is left out, because
    // commRowPrice itself turns an empty factor into 1 when it reprices.
    for (int i = kCommOrdered; i <= kCommTotal; ++i)
      if (i != kCommFactor && blank(cell(i))) setCell(i, 0.0);
    // The rate, its code and the non-deductible percentage are taken from the job's header as one
    // set, so that the three agree.
    if (blank(cell(kCommVat))) {
      setCell(kCommVat, head->field("PERC_IVA").Value());
      setCell(kColVatCode, head->field("ALIQCOD").Value());
      setCell(kColNonDeductible, head->field("PERC_IND").Value());
    }
    if (blank(cell(kColDate))) {
      // Each later line overrides the earlier: the header's delivery date wins, then its document
      // date, and the login date is the last resort.
      QVariant date = s.DataLogin;
      if (!blank(head->field("DATA").Value())) date = head->field("DATA").Value();
      if (!blank(head->field("DATACONS").Value())) date = head->field("DATACONS").Value();
      setCell(kColDate, date);
    }
    // A date that is none gives the working date (after the message the check shows).
    if (c == kColDate && !core::VerifGridDate(value)) value = s.DataLogin;
    if (c == kCommOrdered) {
      // Changing an ordered quantity already stored on a numbered row needs a yes. A refusal
      // restores the old value and cancels, before the residual quantity or the prices have moved.
      if (num(rows->field("NUMERO").Value()) > 0 && num(oldValue) != 0 &&
          !core::ListCard::askMessage(76)) {
        value = oldValue;
        cancel = true;
        return;
      }
      // An ordered quantity of 10 also makes the residual and the quantity to deliver 10, whatever
      // they held. This comes before the prices are worked out because they read both.
      setCell(kCommOpen, value);
      setCell(kCommDeliver, value);
    }
    // Replacing an existing code asks first. A refusal puts the stored code back without
    // cancelling the edit, so the cell closes with what it had.
    if (c == kColCode && !blank(rows->field("CODICE").Value()) && !core::ListCard::askMessage(3)) {
      value = rows->field("CODICE").Value();
      return;
    }
    // Columns 3, 4 and 6 to 10 reprice the row, while 11, 12 and 14 work back from a total. The
    // quantity to deliver and the VAT rate do neither: writing them leaves the price figures
    // standing.
    const bool repriced = c >= kCommOrdered && c <= kCommFactor && c != kCommDeliver;
    const bool workedBack = c == kCommUnit || c == kCommTotal || c == kCommVatTotal;
    if (!repriced && !workedBack) return;
    CommRowPrices r;
    r.discountMode = RicScon;
    r.Q = num(cell(kCommOpen));
    r.delivered = num(cell(kCommDeliver));
    r.P = num(cell(kCommPrice));
    // A Null currency factor counts as 1. A stored 0 is kept and gives zero totals, since it
    // multiplies the base price.
    r.V = rows->field("VALUTA").isNull() ? 1 : num(rows->field("VALUTA").Value());
    r.D1 = num(cell(kCommDiscount));
    r.D2 = num(cell(kCommDiscount2));
    r.D3 = num(cell(kCommDiscount3));
    r.secondDiscount = secondDiscount;
    r.thirdDiscount = thirdDiscount;
    r.F = num(cell(kCommFactor));
    r.vatRate = num(cell(kCommVat));
    r.U = num(cell(kCommUnit));
    r.T = num(cell(kCommTotal));
    r.vatTotal = num(cell(kCommVatTotal));
    const CommRowPrices after =
        commRowPrice(r, c, {.noFatMlt = s.NoFatMlt, .dcCalc = s.DcCalc, .decimals = s.NumDecD});
    // These are the figures commRowPrice may change. The quantities, base price, currency factor
    // and VAT rate come back as they went in, so they are not written again.
    const std::pair<int, double> results[] = {
        {kCommDiscount, after.D1},      {kCommDiscount2, after.D2}, {kCommDiscount3, after.D3},
        {kCommFactor, after.F},         {kCommUnit, after.U},       {kCommTotal, after.T},
        {kCommVatTotal, after.vatTotal}};
    // The edited column is set even when its number is unchanged, so the cell receives the
    // computed value and not the typed text.
    for (const auto& [column, v] : results)
      if (column == c || num(cell(column)) != v || cell(column).isNull()) setCell(column, v);
  });
}

// Follows a finished cell edit in a fixed order: save the row, store its markup amount, then look
// the article up if the typed code or description calls for it.
void frmComm::GridMovv_AfterColEdit(int c) {
  core::runProcedure(QStringLiteral("Sect. GridMovv_AfterColEdit()"), [&] {
    checkRecalcTool();
    if (!rowCurrent()) return;
    const db::RecordsetPtr rows = DatMovv->recordset();
    const core::Session& s = core::session();
    ui::Tool* autoArt = rowTool(QStringLiteral("Auto Art."));
    // The look-up serves rows that have no article number yet. A row due for it skips the save on
    // the next line, since its article is still to be chosen.
    const bool lookUp = autoArt && autoArt->checked() && (c == kColCode || c == kColDescription) &&
                        num(rows->field("NUMERO").Value()) == 0;
    if (!lookUp) core::VerifGridEdt(DatMovv, GridMovv);
    // The amount is the row's total less the base price times the ordered quantity: a total of 36
    // for 3 pieces at 10 gives 6. Multiplying-factor mode 4 leaves the stored amount alone.
    if ((c == kCommOrdered || (c >= kCommPrice && c <= kCommVatTotal)) && s.NoFatMlt != 4) {
      const double amount = core::Arrotonda(
          num(rows->field("PREZZ_VEND").Value()) -
              num(rows->field("PREZZ_ACQU").Value()) * num(rows->field("QUANTITA2").Value()),
          s.NumDecD);
      if (core::AggRecAdo(1, rows, QStringLiteral("PREZZ_SCRC"), amount) != 0) return;
    }
    if (!lookUp) return;
    const QString typed =
        rows->field(GridMovv->Columns()[c].DataField()).Value().toString().trimmed();
    if (typed.isEmpty()) return;
    // With a number other than 0 the row no longer meets the look-up condition above, so a further
    // edit of its code or description does not open the article list by itself.
    rows->field("NUMERO") = -1;
    // The typed text is a bound value of the article list's condition, never part of it.
    const pickers::SeekACondition list = pickers::seekACondition(
        c == kColCode ? QStringLiteral("CODICE") : QStringLiteral("DESCRIZION"), typed, 0);
    pickers::SeekA(this, vrf->text(), vrf->text(), list);
    CommRowsGrid(GridMovv, ActiveBarPP).focusRowsBar();
    if (GridMovv->isEnabled()) GridMovv->setFocus();
  });
  // Stands outside the guarded procedure so that the early returns inside it still free the tabs
  // and toolbars.
  cellEditing(false);
}

// Saves a pending edit when the focus goes elsewhere in the window. If rows exist but the grid
// reports a negative row, it also goes to the description of the last row and takes the focus
// back.
void frmComm::GridMovv_LostFocus() {
  core::runProcedure(QStringLiteral("Sect. GridMovv_LostFocus()"), [&] {
    core::VerifGridEdt(DatMovv, GridMovv);
    const db::RecordsetPtr rows = DatMovv->recordset();
    if (SSTab1->Tab() == 1 && rows && rows->isOpen() && rows->RecordCount() > 0 &&
        GridMovv->Row() < 0) {
      GridMovv->setCol(kColDescription);
      rows->MoveLast();
      if (GridMovv->isEnabled()) GridMovv->setFocus();
    }
  });
  cellEditing(false);
}

// Brings the deposit list and the flag tools in line with the row just reached. It also runs after
// a requery and at the end of rowTools, so it must bear being called with no row at all.
void frmComm::DatMovv_MoveComplete(int reason) {
  if (core::AdoNumRec(DatMovv, reason) != 0) return;
  if (ui::Tag(GridMovv) == QLatin1String("X")) return;
  // A cell being edited keeps its row.
  if (SSTab1->Tab() != 1 || !card_->hasRow() || GridMovv->editingColumn() >= 0) return;
  core::runProcedure(QStringLiteral("Sect. DatMovv_MoveComplete()"), [&] {
    const db::RecordsetPtr rows = DatMovv->recordset();
    const db::RecordsetPtr head = DatMov->recordset();
    docengine::ComboToolChooser deposit(rowTool(QStringLiteral("Deposito")));
    // The deposits are there once the window listed them.
    if (deposit.count() > 0)
      docengine::GestDeppOnOff(deposit, head.get(), rows.get(), GridMovv->AllowUpdate());
    else
      deposit.setEnabled(GridMovv->AllowUpdate() && (!rows || rows->RecordCount() < 1));
    if (!rows || !rows->isOpen()) return;
    CommRowsBar bar(*ActiveBarPP);
    bool enabled = false;
    // The "Spazio" tool stands for the edit state, because rowTools enables it in that state.
    if (!rowTool(QStringLiteral("Spazio"))->enabled()) {
      // Outside the edit state the flags only show the row.
      const bool current = rowCurrent();
      rowTool(QStringLiteral("Evasa"))->setChecked(current && flag(rows->field("RUN").Value()));
      rowTool(QStringLiteral("Esclusa"))->setChecked(current && flag(rows->field("ESCL").Value()));
      for (const char* t : {"Evasa", "Esclusa"}) rowTool(QLatin1String(t))->setEnabled(false);
      return;
    }
    docengine::VerifEsegEsclFE(1, bar.tools(), *rows, DatMovv->Tag().trimmed().toInt(), enabled);
  });
}

// Stores the chosen deposit in the job's header. The list index itself is the stored value, so the
// order of the list matters.
void frmComm::ActiveBarPP_ComboSelChange(const QString& tool) {
  if (tool != QLatin1String("Deposito")) return;
  core::runProcedure(QStringLiteral("Sect. ActiveBarPP_ComboSelChange()"), [&] {
    if (!card_->hasRow()) return;
    const int index = rowTool(tool)->listIndex();
    const db::RecordsetPtr head = DatMov->recordset();
    if (index < 0) return;
    const QVariant stored = head->field("DEPOSITO").Value();
    // Picking the deposit already stored writes nothing, so the header is not changed for no
    // reason.
    if (!stored.isNull() && stored.toInt() == index) return;
    head->field("DEPOSITO") = index;
  });
}

// Opens the article selection and compares the row count before and after, so closing it without
// adding a row asks for no recalculation.
void frmComm::InsArticoli() {
  const int before = hasRows() ? int(DatMovv->recordset()->RecordCount()) : 0;
  pickers::SeekA(this, vrf->text(), vrf->text());
  if (hasRows() && DatMovv->recordset()->RecordCount() != before) checkRecalcTool();
  CommRowsGrid(GridMovv, ActiveBarPP).focusRowsBar();
  if (GridMovv->isEnabled()) GridMovv->setFocus();
}

// Handles the row shortcuts and returns true when the key was used up. F2 is used up even if its
// tool is disabled, so it does not pass on to another handler.
bool frmComm::rowKey(QKeyEvent* event) {
  const int key = event->key();
  const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
  if (key == Qt::Key_F2) {
    ui::Tool* t = rowTool(shift ? QStringLiteral("Lavorazioni") : QStringLiteral("Articoli"));
    // Goes through the click handler, so the shortcut meets the same tab and row conditions as the
    // tool itself.
    if (t->enabled()) ActiveBarPP_ToolClick(t->name());
    return true;
  }
  if (key == Qt::Key_F9) {
    core::runProcedure(QStringLiteral("Sect. Form_KeyDown()"), [&] {
      bool allow = true;
      docdialogs::VisVariantiRiga(*this, QStringLiteral("3000"), DatMovv, allow);
    });
    return true;
  }
  return false;
}

// Runs the command of a row tool, found by its name in the list below, provided the rows tab is in
// front and the card has a job.
void frmComm::ActiveBarPP_ToolClick(const QString& tool) {
  if (SSTab1->Tab() != 1 || !card_->hasRow()) return;
  // The long row commands keep their tool and the grid off while they run.
  auto held = [this, tool](const std::function<void()>& body) {
    ui::Tool* t = rowTool(tool);
    if (t) t->setEnabled(false);
    GridMovv->setEnabled(false);
    // The guard turns both back on even if the command throws. It does so whatever their state was
    // before, so a command cannot leave its own tool or the grid disabled.
    const auto restore = qScopeGuard([&] {
      if (t) t->setEnabled(true);
      GridMovv->setEnabled(true);
    });
    body();
  };
  // Removes the "X" tag that CancRiga may have set, on whichever path this method ends, so the
  // grid handlers work again.
  const auto untag = qScopeGuard([this] { ui::SetTag(GridMovv, QString()); });
  bool edit = editable();
  core::runTool(
      tool,
      {{"Spazio",
        [&] {
          held([&] {
            CommRowsGrid grid(GridMovv, ActiveBarPP);
            if (docengine::Spazz1(vrf->text(), QStringLiteral("NUMERO_DOC"), QStringLiteral("SQZ"),
                                  DatMov->recordset(), DatMovv->recordset(), 1, &grid) == 0)
              checkRecalcTool();
            grid.focusRowsBar();
          });
        }},
       {"Articoli", [&] { held([&] { InsArticoli(); }); }},
       {"Lavorazioni",
        [&] {
          CommRowsGrid(GridMovv, ActiveBarPP).focusRowsBar();
          // Work entries may be added or the window closed without any; the row count tells the
          // two apart.
          const int before = hasRows() ? int(DatMovv->recordset()->RecordCount()) : 0;
          docdialogs::InsLavCentro(vrf->text(), DatMov, DatMovv);
          if (hasRows() && DatMovv->recordset()->RecordCount() != before) checkRecalcTool();
        }},
       {"Cancella", [&] { held([&] { CancRiga(); }); }},
       {"Dettaglio Riga", [&] { rowDetail(); }},
       {"Back-Order",
        [&] {
          if (!rowCurrent()) {
            core::ListCard::showMessage(5);
            return;
          }
          VisDettRigaBO(*this, vrf->text(), DatMovv, rowsEditable());
        }},
       {"Inversione",
        [&] {
          held([&] {
            docengine::InvertiQta(1, DatMovv->recordset());
            checkRecalcTool();
          });
        }},
       {"Evasa", [&] { SettaFlagRiga(9, QStringLiteral("RUN")); }},
       {"Esclusa", [&] { SettaFlagRiga(10, QStringLiteral("ESCL")); }},
       {"Note",
        [&] {
          const int before = hasRows() ? int(DatMovv->recordset()->RecordCount()) : 0;
          pickers::DocNote(14, DatMovv->recordset(), QString(), DatMov->recordset(), edit);
          if (hasRows() && DatMovv->recordset()->RecordCount() != before) checkRecalcTool();
        }},
       {"Auto Art.",
        [&] {
          if (db::RecordsetPtr rows = DatMovv->recordset(); rows && rows->isOpen()) {
            CommRowsGrid grid(GridMovv, ActiveBarPP);
            docengine::SettCursA(*rows, grid);
          }
        }},
       {"Etichette",
        [&] {
          if (!core::DesignedWindow::mainLabelsToolEnabled()) return;
          QVariantList args{kind_, QVariant::fromValue(DatMovv->recordset()),
                            QVariant::fromValue(core::formAperti().find(QStringLiteral("Zero"))),
                            core::DizionMsg(1281)};
          core::openWindow(QStringLiteral("ElabEtcStmp"), args);
        }},
       {"BI",
        [&] {
          const db::RecordsetPtr head = DatMov->recordset();
          office::Business_Intelligence(nullptr, QString(),
                                        head->field("NUMERO_DOC").Value().toString(),
                                        head->field("CODICE_CF").Value().toString(),
                                        QStringLiteral("SW = 2"), mainTool(10)->text());
        }}},
      QStringLiteral("Sect. ActiveBarPP_ToolClick()"));
}

// Rows may be edited while the rows tab shows the session's card caption, with or without trailing
// dots, and the job's CheckEvs box is clear. The caption thus carries state: changing its text
// elsewhere changes the answer here.
bool frmComm::rowsEditable() const {
  const core::Session& s = core::session();
  const QString caption = SSTab1->TabCaption(1);
  return (caption == s.CapScheda || caption == s.CapScheda + QStringLiteral("...")) &&
         !CheckEvs->isChecked();
}

void frmComm::rowDetail() {
  core::runProcedure(QStringLiteral("Sect. GridMovv_DblClick()"), [&] {
    if (!rowCurrent()) {
      core::ListCard::showMessage(5);
      return;
    }
    // A double click reaches this method without passing the toolbar, so the tool's state is
    // tested here for both ways in.
    if (!rowTool(QStringLiteral("Dettaglio Riga"))->enabled()) return;
    const db::RecordsetPtr rows = DatMovv->recordset();
    bool edit = rowsEditable();
    // Either sign is enough for the labour window: a work centre above zero or the kind "L". Other
    // rows open the article detail.
    const bool labour = num(rows->field("CODCENTRO").Value()) > 0 ||
                        rows->field("TIPO").Value().toString().trimmed() == QLatin1String("L");
    QString code = vrf->text();
    if (labour)
      VisDettRigaLav(*this, code, edit);
    else
      docdialogs::VisDettRiga(*this, code, DatMovv, edit);
  });
}

// Sets or clears the fulfilled or excluded flag of the current row. The tool's checked state is
// only a display: the field named by `column` is the truth, and the shared flag rules decide on
// the change.
void frmComm::SettaFlagRiga(int toolId, const QString& column) {
  ui::Tool* t = rowTool(toolId == 9 ? QStringLiteral("Evasa") : QStringLiteral("Esclusa"));
  const db::RecordsetPtr rows = DatMovv->recordset();
  // The check tool inverted itself on the click: the row's stored flag decides.
  if (!rowCurrent()) {
    // No row to flag, so the click's own inversion is undone and the tool looks as it did before.
    if (t) t->setChecked(!t->checked());
    return;
  }
  t->setChecked(flag(rows->field(column).Value()));
  CommRowsBar bar(*ActiveBarPP);
  if (docengine::VerifEsegEsclFEOnOff(toolId == 9 ? 0 : 1, bar.tools(), rows,
                                      DatMovv->Tag().trimmed().toInt(), column))
    checkRecalcTool();
}

// Deletes the current row after a confirmation, keeping the production commitments in step. The
// order matters: lock the row, take its commitments off, delete it, and post them back if the row
// is still there.
void frmComm::CancRiga() {
  const db::RecordsetPtr rows = DatMovv->recordset();
  if (!rowCurrent()) {
    core::ListCard::showMessage(5);
    return;
  }
  if (!core::ListCard::askMessage(3)) return;
  checkRecalcTool();
  // The row is held first: a row another workstation holds is refused before its article's
  // commitments move.
  int lockFlag = 0;
  if (core::BlockDBAdo(1, rows, QStringLiteral("SQZ"), lockFlag) != 0) return;
  // Kind, job, number, quantity and row count are copied now, because the record cannot be read
  // for them once it is deleted and the posting back needs them.
  const bool article = rows->field("TIPO").Value().toString().trimmed() == QLatin1String("A");
  const QVariant job = DatMov->recordset()->field("NUMERO_DOC").Value();
  const qlonglong number = rows->field("NUMERO").Value().toLongLong();
  const double ordered = num(rows->field("QUANTITA2").Value());
  const int count = int(rows->RecordCount());
  if (article) {
    try {
      // Posts the ordered quantity with a minus sign: a row of 5 pieces posts -5 here, and +5
      // below if the deletion fails. Should this step throw, the lock is released and the row
      // stays.
      production::ElabSitProdDC(QStringLiteral("C"), job, number, -ordered, false);
    } catch (const std::exception& e) {
      core::SBlockDBAdo(rows, false, lockFlag);
      core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. ElabSitProdDC()"));
      return;
    }
  }
  // Silences the grid handlers while the deletion moves the cursor; ActiveBarPP_ToolClick clears
  // the tag when it ends.
  ui::SetTag(GridMovv, QStringLiteral("X"));
  docengine::CancRecMov(1, rows);
  // A deletion the database refused leaves the row: its commitments are posted back.
  if (article && rows->isOpen() && rows->RecordCount() == count) {
    core::runProcedure(QStringLiteral("Sect. ElabSitProdDC()"), [&] {
      production::ElabSitProdDC(QStringLiteral("C"), job, number, ordered, false);
    });
    // The row survived, so its lock is given back here if one was taken.
    if (lockFlag != 0) core::SBlockDBAdo(rows, false, lockFlag);
  }
  CommRowsGrid(GridMovv, ActiveBarPP).focusRowsBar();
}

// Describes the window afresh on every call, so the selection window gets the current recordsets
// and document kind. The pointer is to a member of this window: it lasts as long as the window,
// and the next call overwrites what it shows.
pickers::SelectionDocument* frmComm::selectionDocument() {
  pickers::describeDocument(document_, this, DatMov, DatMovv, vrf->text(),
                            rowTool(QStringLiteral("Deposito")), GridMovv);
  return &document_;
}

}  // namespace joborders
