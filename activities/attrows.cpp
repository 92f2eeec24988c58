// The rows of an activity report on the card: the grid with its captions by pricing mode,
// the amounts rule run on every cell about to change (a value typed on the add-new line
// first makes its row), what follows an edit, the row band
// (articles, blank row, deletion, notes, labour rows, row detail, done and excluded flags,
// hours detail), and the report's totals with its hours and costs (CalcolaDoc).

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QMap>
#include <QVBoxLayout>

#include "activities/frmCCAtt.h"
#include "activities/frmCCAtt1.h"
#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/procedure.h"
#include "core/values/numbers.h"
#include "core/windows/grids.h"
#include "core/windows/listcard.h"
#include "core/windows/openers.h"
#include "core/windows/windows.h"
#include "docdialogs/frmDetRig.h"
#include "docdialogs/frmDetRigVxx.h"
#include "docdialogs/labourrows.h"
#include "docengine/activitylabour.h"
#include "docengine/lines.h"
#include "docengine/rowvat.h"
#include "docengine/totals.h"
#include "pickers/docnote.h"
#include "pickers/seeka.h"
#include "pickers/seeklookups.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"

namespace activities {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// Caption and number format of one grid column; an empty format leaves the column without one.
struct AttRowColumn {
  const char* caption;
  const char* format;
};
// The position in this table is the column's index, the same index that rowField and the kCol
// constants use, so an entry moved or inserted here shifts captions against fields. The captions
// of price and discount are starting texts that NomiCol replaces.
const AttRowColumn kAttRowColumns[kRowColumns] = {
    {"", ""},
    {"Cod. Padre", ""},
    {"Codice", ""},
    {"Descrizione", ""},
    {"U.M.", ""},
    {"Quantità", "#,###.#0"},
    {"Residuo", "#,###.#0"},
    {"Consegn.", "#,###.#0"},
    {"Acquisto", "#,###.#0"},
    {"Sc.%", "##.#0"},
    {"2°Sc.%", "##.#0"},
    {"3°Sc.%", "##.#0"},
    {"F.M.", "##.#0"},
    {"Totale Unit.", "#,###.#0"},
    {"Totale", "#,###.#0"},
    {"Iva", "##.#0"},
    {"Totale Ivato", "#,###.#0"},
    {"Data Cons.", "0#-##-##"},
    {"Rev.", ""},
    {"", ""},
    {"", ""},
    {"", ""},
};

// One button of the row band. The name is its key: rowTool finds the tool by it and the click
// handler chooses the action by it, so a different wording belongs in the caption.
struct AttRowTool {
  const char* name;
  ui::ToolType type;
  const char* toolTip;
  // The caption where it is not the name (the name is what the code addresses).
  const char* caption = nullptr;
};
// The order is the order on the band and also gives the ids, from 0 for "Articoli" up to 10 for
// "Sep2".
const AttRowTool kAttRowTools[] = {
    {"Articoli", ui::ToolType::Button, "Articoli (F2)"},
    {"Spazio", ui::ToolType::Button, ""},
    {"Cancella", ui::ToolType::Button, ""},
    {"Note", ui::ToolType::Button, "Inserisce note formattate"},
    {"Working", ui::ToolType::Button, "Lavorazioni (F3)", "Lavorazione"},
    {"Dettaglio Riga", ui::ToolType::Button, "Dettagli"},
    {"Evasa", ui::ToolType::Check, "Riga Evasa"},
    {"Esclusa", ui::ToolType::Check, "Riga Esclusa dal Calcolo (Omaggio)"},
    {"OreLav", ui::ToolType::Button, "Dettaglio ore + ..."},
    {"Sep1", ui::ToolType::Separator, ""},
    {"Sep2", ui::ToolType::Separator, ""},
};

// A null amount counts as 0 in the sums; where null means something else, as with VALUTA, the
// caller tests it first.
double attNumber(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

}  // namespace

// Creates the band and the grid that connectRows and the other row methods use, so it has to run
// before them.
void frmCCAtt::buildRows(QWidget* tab, QGridLayout* grid, int row) {
  auto* bands = new QVBoxLayout;
  ActiveBarPP = new ui::ToolBands(tab, bands, QStringLiteral("ActiveBarPP"));
  ui::Band* band = ActiveBarPP->addBand(core::kBand, ui::BandKind::ToolBar);
  int id = 0;
  for (const AttRowTool& t : kAttRowTools) {
    const QString name = QString::fromUtf8(t.name);
    // Without a caption of its own the tool shows its name; "Working" is shown as "Lavorazione".
    band->addTool(name, {.caption = t.caption ? QString::fromUtf8(t.caption) : name,
                         .id = id++,
                         .type = t.type,
                         .toolTip = QString::fromUtf8(t.toolTip)});
  }
  core::ActBarIco(ActiveBarPP, core::kBand, {QStringLiteral("OreLav,Pilot")}, 3);
  core::ActBarIco(ActiveBarPP, core::kBand,
                  {QStringLiteral("Articoli,Articles"), QStringLiteral("Note,Legend"),
                   QStringLiteral("Evasa,Select")},
                  0);
  core::ActBarIco(ActiveBarPP, core::kBand,
                  {QStringLiteral("Working,Work"), QStringLiteral("Esclusa,New")}, 1);
  core::ActBarIco(ActiveBarPP, core::kBand,
                  {QStringLiteral("Spazio,Space_Record"), QStringLiteral("Cancella,Delete_Record"),
                   QStringLiteral("Dettaglio Riga,Details")},
                  2);
  // The article selection and the work centres come with their own windows.
  core::applyOpenerAvailability(rowTool(QStringLiteral("Articoli")), QStringLiteral("frmSeekA"));
  core::applyOpenerAvailability(rowTool(QStringLiteral("Working")), QStringLiteral("frmComm1"));
  // The band takes the given layout row and the grid the one after it: called with 4, they land in
  // rows 4 and 5.
  grid->addLayout(bands, row++, 0, 1, 10);

  GridMovv = new ui::DataGrid(tab, QStringLiteral("GridMovv"));
  for (int i = 0; i < kRowColumns; ++i) {
    // The columns are added in index order, each bound to the field rowField names for that index.
    GridMovv->Columns().Add(i).setDataField(rowField(i));
    GridMovv->Columns()[i].setCaption(QString::fromUtf8(kAttRowColumns[i].caption));
    if (*kAttRowColumns[i].format)
      GridMovv->Columns()[i].setNumberFormat(QString::fromLatin1(kAttRowColumns[i].format));
  }
  // These columns are hidden, not left out, so the indexes of the others stay as the constants
  // say. NomiCol shows the further discounts and the factor when the pricing mode and the session
  // call for them.
  for (int i : {int(kColKey), int(kColDiscount2), int(kColDiscount3), int(kColFactor), int(kColRev),
                int(kColVatCode), int(kColArticle), int(kColNonDeductible)})
    GridMovv->Columns()[i].setVisible(false);
  // The button in the VAT cell raises the buttonClick that connectRows answers with the picker.
  GridMovv->Columns()[kColVat].setButton(true);
  const core::Session& s = core::session();
  // A width of 0 in the session keeps the grid's own.
  if (s.DimCod > 0)
    for (int i : {int(kColParentCode), int(kColCode)}) GridMovv->Columns()[i].setWidth(s.DimCod);
  if (s.DimDes > 0) GridMovv->Columns()[kColDescription].setWidth(s.DimDes);
  // The grid starts closed to changes of existing rows, though its add-new line is there.
  GridMovv->setAllowUpdate(false);
  GridMovv->setAllowAddNew(true);
  GridMovv->setDataSource(DatMovv);
  grid->addWidget(GridMovv, row, 0, 1, 10);
  // The extra height of the window goes to the grid, not to the band.
  grid->setRowStretch(row, 1);
}

// An edit passes through three of these connections: the add-new hook makes a row when the value
// was typed on the empty line, the before-update handler works out the amounts, and the
// after-update handler stores the cell and saves the row.
void frmCCAtt::connectRows() {
  connect(ActiveBarPP, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& name) { ActiveBarPP_ToolClick(name); });
  GridMovv->setBeforeColUpdate(
      [this](int col, const QVariant& oldValue, const QVariant& newValue, bool& cancel) {
        GridMovv_BeforeColUpdate(col, oldValue, newValue, cancel);
      });
  connect(GridMovv, &ui::DataGrid::afterColUpdate, this,
          [this](int col) { GridMovv_AfterColEdit(col); });
  GridMovv->setAddNewHook(
      [this](int col, const QVariant& typed) { return GridMovv_AddNewRow(col, typed); });
  // A "." typed in a number column becomes the decimal comma of the default dictionary; a key
  // typed into a description already past its 50 characters beeps (the row keeps 50).
  GridMovv->setKeyPressHook([this](int& keyAscii) {
    core::VerifGrid(GridMovv, keyAscii);
    if (GridMovv->Col() != kColDescription) return;
    if (auto* editor = GridMovv->findChild<QLineEdit*>();
        editor && editor->text().trimmed().size() >= kDescriptionChars)
      QApplication::beep();
  });
  // The "Evasa" and "Esclusa" checks show the flags of the current row, so they are set again
  // after each move.
  connect(DatMovv, &db::DataControl::moveComplete, this, [this](int) { rowToolsState(); });
  // While a cell is edited the list tab and the row band are off; the focus going anywhere
  // but the cell's editor gives them back.
  editFocusLink_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    // A null widget means the focus left the application; the state is then kept, because the cell
    // may still be in edit. The grid itself does not count as an editor, only a widget inside it.
    if (now) cellEditing(now != GridMovv && GridMovv->isAncestorOf(now));
  });
  // The VAT code of the current row from its picker.
  connect(GridMovv, &ui::DataGrid::buttonClick, this, [this](int col) {
    const db::RecordsetPtr rows = DatMovv->recordset();
    // The picker writes into the current row, so it needs one, and a card open for editing.
    if (col != kColVat || !editable() || !rows || rows->eof() || rows->bof()) return;
    core::runProcedure(QStringLiteral("Sect. GridMovv_ButtonClick()"),
                       [&] { pickers::ElabCampoDoc(2, this, QStringLiteral("*")); });
    GridMovv->setFocus();
  });
  core::onRowDoubleClick(GridMovv, [this] {
    core::runProcedure(QStringLiteral("Sect. GridMovv_DblClick()"), [&] {
      const core::Session& s = core::session();
      const QString caption = SSTab1->TabCaption(1);
      // The detail opens for editing only under the two card captions and when the report's status
      // is not the coded text 1 of list 12. In the other cases it is shown for reading.
      bool edit = (caption == s.CapScheda || caption == s.CapScheda + QStringLiteral("...")) &&
                  !core::IsCodedText(12, 1, DatMov->recordset()->field("EVASO").Value().toString());
      QString code = QStringLiteral("602");
      docdialogs::VisDettRiga(*this, code, DatMovv, edit);
    });
  });
}

// Collects what the amounts rule needs besides the row: pricing mode, session settings and the
// head's VAT data and date. Without a report the head values keep their defaults.
RowContext frmCCAtt::rowContext() const {
  const core::Session& s = core::session();
  RowContext ctx;
  // This is the member, not the stored field, so NomiCol or the creation of the report must have
  // set it for the current head.
  ctx.discount = Ricarscon;
  ctx.noFatMlt = s.NoFatMlt;
  ctx.dcCalc = s.DcCalc;
  ctx.decimals = s.NumDecD;
  ctx.workDate = s.DataLogin;
  if (hasReport()) {
    const db::RecordsetPtr head = DatMov->recordset();
    ctx.headRate = head->field("PERC_IVA").Value();
    ctx.headVatCode = head->field("ALIQCOD").Value();
    ctx.headNonDeductible = head->field("PERC_IND").Value();
    ctx.headDate = head->field("DATA").Value();
  }
  return ctx;
}

void frmCCAtt::NomiCol() {
  core::runProcedure(QStringLiteral("Sect. NomiCol()"), [&] {
    if (hasReport()) {
      const QVariant mode = DatMov->recordset()->field("RICARSCON").Value();
      // A head with no pricing mode stored counts as discount mode, the same as any value but 0.
      Ricarscon = mode.isNull() || mode.toInt() != 0;
    }
    GridMovv->Columns()[kColPrice].setCaption(core::DizionMsg(Ricarscon ? 1114 : 1116));
    GridMovv->Columns()[kColDiscount].setCaption(core::DizionMsg(Ricarscon ? 1115 : 1117));
    // The second and third discounts have a meaning in discount mode only, and the session can
    // switch them off altogether.
    const bool discounts = !core::session().NoSconti && Ricarscon;
    GridMovv->Columns()[kColDiscount2].setVisible(discounts);
    GridMovv->Columns()[kColDiscount3].setVisible(discounts);
    if (discounts) GridMovv->Columns()[kColDiscount2].setCaption(core::DizionMsg(1210));
    const int f = core::session().NoFatMlt;
    GridMovv->Columns()[kColFactor].setVisible(f == 1 || f == 4 || f == 6);
  });
}

// Replaces the rows by those of the current report, in SQZ order. The condition names the key
// alone, so a filter set on the rows before is gone afterwards, which CalcolaDoc relies on.
void frmCCAtt::loadRows() {
  QString condition = QStringLiteral("NUMERO_DOC = ") + QString::number(currentKey());
  QString order = QStringLiteral("SQZ");
  core::QueryDB2(DatMovv, QStringLiteral("tbMovv") + yearSuffix(), condition, order);
  core::SettaColGrid(GridMovv, 2, 3, 4, 5);
  // The tool states are set here as well, so that a report without rows turns both checks off.
  rowToolsState();
}

void frmCCAtt::rowToolsState() {
  const db::RecordsetPtr rows = DatMovv->recordset();
  const bool current = rows && rows->isOpen() && !rows->eof() && !rows->bof();
  for (const char* name : {"Evasa", "Esclusa"}) {
    ui::Tool* t = rowTool(QLatin1String(name));
    t->setEnabled(current);
    // The second letter tells the two names apart: the "v" of "Evasa" reads RUN, the "s" of
    // "Esclusa" reads ESCL. A further name in the list would need its own case. The test of
    // current comes first, so no field is read when no row is there.
    t->setChecked(current &&
                  rows->field(QLatin1String(name[1] == 'v' ? "RUN" : "ESCL")).Value().toInt() != 0);
  }
}

void frmCCAtt::ActiveBarPP_ToolClick(const QString& name) {
  // The band acts on the rows of the card, so a click counts only there and with a report current.
  if (SSTab1->Tab() != 1 || !hasReport()) return;
  // Taken once at the click: the dialogs below open for editing or for reading by the state the
  // card had then.
  const bool edit = editable();
  core::runTool(name,
                {{"OreLav", [this, edit] { OreLav(edit); }},
                 {"Articoli",
                  [this] {
                    pickers::SeekA(this, QStringLiteral("602"), QStringLiteral("602"));
                    GridMovv->setFocus();
                  }},
                 {"Working",
                  [this] {
                    docdialogs::InsLavCentro(QStringLiteral("602"), DatMov, DatMovv);
                    // A ticked Check2 means the totals no longer match the rows. Printing the card
                    // looks at it and runs CalcolaDoc first, so a step that changes rows has to
                    // tick it.
                    Check2->setChecked(true);
                  }},
                 {"Spazio",
                  [this] {
                    if (docengine::Spazz1(QStringLiteral("5"), QStringLiteral("NUMERO_DOC"),
                                          QStringLiteral("SQZ"), DatMov->recordset(),
                                          DatMovv->recordset(), 4) == 0) {
                      // This must follow the insertion at once, because it works on the current
                      // row and that is the new blank one.
                      markBlankRowAsService();
                      Check2->setChecked(true);
                    }
                    GridMovv->setFocus();
                  }},
                 {"Cancella", [this] { CancRiga(); }},
                 {"Note",
                  [this, edit] {
                    bool editableNote = edit;
                    pickers::DocNote(9, DatMovv->recordset(), QString(), DatMov->recordset(),
                                     editableNote);
                    // The rows are read again so that the grid shows them as they are stored after
                    // the note dialog.
                    loadRows();
                  }},
                 {"Dettaglio Riga",
                  [this, edit] {
                    const db::RecordsetPtr rows = DatMovv->recordset();
                    if (!rows || rows->eof() || rows->bof()) {
                      core::ListCard::showMessage(5);
                      return;
                    }
                    // The labour rows' own detail comes with the job orders.
                    if (rows->field("TIPO").Value().toString() == QLatin1String("L")) {
                      // Labour rows (TIPO "L") are shown by another window; the comparison of
                      // values further down does not apply to them.
                      QVariantList args{QStringLiteral("602"), edit};
                      core::openWindow(QStringLiteral("VisDettRigaLav"), args);
                      return;
                    }
                    // The dialog writes into the row: a value it changed asks for the totals.
                    auto rowNow = [&rows] {
                      QVariantList values;
                      const int n = rows->fields().Count();
                      for (int i = 0; i < n; ++i) values << rows->field(i).Value();
                      return values;
                    };
                    // The row's values are copied before the dialog and compared afterwards, so
                    // looking at a row without changing it does not ask for new totals.
                    const QVariantList before = rowNow();
                    QString code = QStringLiteral("602");
                    bool editableRow = edit;
                    docdialogs::VisDettRiga(*this, code, DatMovv, editableRow);
                    const db::RecordsetPtr after = DatMovv->recordset();
                    // The comparison holds only if the control still has the same recordset and
                    // that is on a row. A quantity changed from 2 to 3, for example, makes the two
                    // lists differ and ticks Check2.
                    if (after == rows && !rows->eof() && !rows->bof() && rowNow() != before)
                      Check2->setChecked(true);
                  }},
                 {"Varianti",
                  [this] {
                    bool allow = true;
                    docdialogs::VisVariantiRiga(*this, QStringLiteral("602"), DatMovv, allow);
                  }},
                 {"Evasa", [this] { toggleRowFlag(QStringLiteral("Evasa")); }},
                 {"Esclusa", [this] { toggleRowFlag(QStringLiteral("Esclusa")); }}},
                QStringLiteral("Sect. ActiveBarPP_ToolClick()"));
}

void frmCCAtt::CancRiga() {
  const db::RecordsetPtr rows = DatMovv->recordset();
  if (!rows || !rows->isOpen() || rows->eof() || rows->bof()) {
    core::ListCard::showMessage(5);
    return;
  }
  if (!core::ListCard::askMessage(3)) return;
  // While this is set, the add-new hook and the before-update handler return at once, so the
  // deletion cannot start a new row or a run of the amounts rule from the grid.
  deletingRow_ = true;
  try {
    docengine::CancRecMov(1, rows);
    core::SettaColGrid(GridMovv, 2, 2, 2, 2);
    Check2->setChecked(true);
  } catch (...) {
    // The flag is cleared on a failure too; left set, it would stop the handling of later edits.
    // The error then goes on to the caller.
    deletingRow_ = false;
    throw;
  }
  deletingRow_ = false;
  // Another row, or none, is current now, and the two checks have to follow it.
  rowToolsState();
}

void frmCCAtt::cellEditing(bool on) {
  // Focus changes come often and mostly leave the state as it was, so an unchanged state ends
  // here.
  if (editingCell_ == on) return;
  editingCell_ = on;
  // With the list tab off, the report cannot be changed while one of its cells is half typed.
  SSTab1->setTabEnabled(0, !on);
  if (ui::Band* band = ActiveBarPP->band(core::kBand); band && band->widget())
    band->widget()->setEnabled(!on);
}

// A report's blank row is a service row: the insertion left it current.
void frmCCAtt::markBlankRowAsService() {
  const db::RecordsetPtr rows = DatMovv->recordset();
  if (!rows || !rows->isOpen() || rows->eof() || rows->bof()) return;
  int flag = 0;
  // The row is written only under its record lock; when that is not granted, the blank row stays
  // as it was inserted.
  if (core::BlockDBAdo(1, rows, QStringLiteral("SQZ"), flag) != 0) return;
  rows->field("TIPO") = QStringLiteral("V");
  rows->Update();
  // The lock is given back with the same flag the locking call received.
  core::SBlockDBAdo(rows, false, flag);
}

// Turns the current row's flag over after a question: "Evasa" is kept in RUN, "Esclusa" in ESCL.
// The write goes through the record lock, and the totals are then due again. A row with RUN set is
// refused by the before-update handler.
void frmCCAtt::toggleRowFlag(const QString& name) {
  const db::RecordsetPtr rows = DatMovv->recordset();
  ui::Tool* t = rowTool(name);
  const bool evasa = name == QLatin1String("Evasa");
  const QString field = evasa ? QStringLiteral("RUN") : QStringLiteral("ESCL");
  const bool before = rows && rows->isOpen() && !rows->eof() && !rows->bof() &&
                      rows->field(field).Value().toInt() != 0;
  // The check tool's click inverted it already; the stored flag decides.
  t->setChecked(before);
  // This test follows the reset of the check, so without a row the button still goes back to
  // unchecked.
  if (!rows || !rows->isOpen() || rows->eof() || rows->bof()) return;
  if (!core::ListCard::askMessage(evasa ? 74 : 75)) return;
  int flag = 0;
  if (core::BlockDBAdo(1, rows, QStringLiteral("SQZ"), flag) != 0) return;
  // The flag is read again under the lock and not taken from the value seen before the question,
  // which may be old by then. A stored 0 becomes 1, and any other value becomes 0.
  const bool after = rows->field(field).Value().toInt() == 0;
  rows->field(field) = after ? 1 : 0;
  rows->Update();
  core::SBlockDBAdo(rows, false, flag);
  // The button shows the new state only after the row was saved; a No or a refused lock leaves it
  // at the old one.
  t->setChecked(after);
  Check2->setChecked(true);
}

// The row is added through the record-lock protocol with the first values of a row typed into
// a document (the report, a service row, the VAT and delivery date of the head), the description
// when one was typed, saved, and the last row made current. The question on the cost price
// comes first, as when any cell of it is edited: No makes no row.
bool frmCCAtt::GridMovv_AddNewRow(int c, const QVariant& typed) {
  // Without a report there is no head to take the row's first values from, and during a deletion
  // the grid must not make a row.
  if (deletingRow_ || !hasReport()) return false;
  // NoMessaggi in the session leaves the question out and the row is made directly.
  if (c == kColPrice && !core::session().NoMessaggi && !core::ListCard::askMessage(3)) return false;
  const db::RecordsetPtr rows = DatMovv->recordset();
  bool made = false;
  core::runProcedure(QStringLiteral("Sect. GridMovv_BeforeColUpdate()"), [&] {
    int flag = 0;
    // The first argument is 2 here for a row to be added, where the changes of an existing row
    // pass 1. A refusal leaves made at false.
    if (core::BlockDBAdo(2, rows, QString(), flag) != 0) return;
    docengine::CalcTotMovRR0(QStringLiteral("602"), QStringLiteral("V"), *DatMov->recordset(),
                             *rows, nullptr, 0, 0);
    const QString text = typed.toString();
    // Only a description goes in here. A value typed in another column reaches the row later,
    // through the before-update and after-update handlers.
    if (c == kColDescription && !text.trimmed().isEmpty())
      rows->field("DESCRIZION") = text.left(kDescriptionChars);
    rows->Update();
    // The new row has to be the current one, since those two handlers write into the current row.
    rows->MoveLast();
    made = true;
  });
  // A row that could not be saved is not left pending.
  if (!made && rows && rows->isOpen() && rows->EditMode() == db::adEditAdd) rows->CancelUpdate();
  // The row's first values may change the totals, so they are due again.
  if (made) Check2->setChecked(true);
  return made;
}

// Works out what a typed value does to the rest of the row. The other fields are written here,
// while the edited cell's own value is only kept in fixCol_ and fixValue_, for
// GridMovv_AfterColEdit to store once the grid has finished its update. Setting cancel refuses the
// typed value.
void frmCCAtt::GridMovv_BeforeColUpdate(int c, const QVariant& oldValue, const QVariant& newValue,
                                        bool& cancel) {
  if (deletingRow_) return;
  // A value kept from an earlier edit must not be written by this one if it ends early.
  fixPending_ = false;
  const db::RecordsetPtr rows = DatMovv->recordset();
  if (!rows || !rows->isOpen()) return;
  if (GridMovv->AddNewMode() == ui::dbgAddNewPending) {
    // The row was just made for this value: only a quantity goes on through the rule; any other
    // value goes in as typed, cut to its field.
    if (c != kColQuantity) {
      // The sizes are in characters: a unit typed as "PEZZI" is kept as "PEZZ". A column not in
      // the map keeps the value as typed.
      const QMap<int, int> sizes{{kColParentCode, 15},
                                 {kColCode, 15},
                                 {kColDescription, kDescriptionChars},
                                 {kColUnit, 4}};
      fixCol_ = c;
      fixValue_ = sizes.contains(c) && !newValue.isNull()
                      ? QVariant(newValue.toString().left(sizes.value(c)))
                      : newValue;
      fixPending_ = true;
      return;
    }
  } else if (rows->field("RUN").Value().toInt() != 0) {
    // A done row is edited no more.
    core::ListCard::showMessage(73);
    // On a refusal nothing is kept for the after-update handler, because fixPending_ was cleared
    // above.
    cancel = true;
    return;
  } else if (c == kColPrice && !core::session().NoMessaggi && !core::ListCard::askMessage(3)) {
    // No to the question on the price leaves the row untouched.
    cancel = true;
    return;
  }
  core::runProcedure(QStringLiteral("Sect. GridMovv_BeforeColUpdate()"), [&] {
    RowValues row;
    // The stored values are read first and the typed one put over its cell afterwards; the other
    // way round the old value would win. Columns without a field are skipped.
    for (int i = 0; i < kRowColumns; ++i)
      if (!rowField(i).isEmpty()) row.cell[i] = rows->field(rowField(i)).Value();
    row.cell[c] = newValue;
    // A null VALUTA counts as 1; attNumber alone would make it 0.
    row.valuta = rows->field("VALUTA").isNull() ? 1 : attNumber(rows->field("VALUTA").Value());
    // The cells alone do not say whether a further discount is absent or 0, so that is passed
    // apart.
    row.secondDiscount = !rows->field("SCONTO1").isNull();
    row.thirdDiscount = !rows->field("SCONTO2").isNull();
    // Rows with RUN set were turned away above, and a row just made is not done yet.
    row.done = false;
    // The quantity as stored before the edit, next to the new one in its cell when the quantity is
    // what was typed.
    row.storedQuantity = attNumber(rows->field("QUANTITA2").Value());
    row.storedCode = rows->field("CODICE").Value().toString();
    // A typed VAT rate brings the code of that rate; a rate no code has is refused.
    if (c == kColVat) {
      docengine::RowVat vat;
      if (!docengine::typedRowVat(attNumber(newValue), rows->field("ALIQCOD").Value(), vat)) {
        cancel = true;
        return;
      }
      // Code and non-deductible share change together with the rate, so the three keep describing
      // the same VAT.
      row.cell[kColVatCode] = vat.code;
      row.cell[kColNonDeductible] = vat.nonDeductible;
    }
    // The rule changes the cells of row, not the recordset; the function passed along lets it ask
    // the user where it needs an answer.
    amountsRule(c, oldValue, row, rowContext(),
                [](int message) { return core::ListCard::askMessage(message); });
    // Only cells that differ are written back. Column 0 is left out, and so is the edited one,
    // which the grid is still about to store.
    for (int i = 1; i < kRowColumns; ++i)
      if (i != c && !rowField(i).isEmpty() && rows->field(rowField(i)).Value() != row.cell[i])
        rows->field(rowField(i)) = row.cell[i];
    fixCol_ = c;
    // Taken from the row and not from newValue, because the rule may have changed the typed cell
    // as well.
    fixValue_ = row.cell[c];
    fixPending_ = true;
    Check2->setChecked(true);
  });
}

// Finishes the edit begun in GridMovv_BeforeColUpdate: stores the value kept for the cell, brings
// the dependent fields in line and saves the row.
void frmCCAtt::GridMovv_AfterColEdit(int c) {
  core::runProcedure(QStringLiteral("Sect. GridMovv_AfterColEdit()"), [&] {
    const db::RecordsetPtr rows = DatMovv->recordset();
    if (!rows || !rows->isOpen() || rows->eof() || rows->bof()) return;
    // The column is compared too, so a value kept for one cell cannot land in another.
    if (fixPending_ && fixCol_ == c) {
      fixPending_ = false;
      if (rows->field(rowField(c)).Value() != fixValue_) rows->field(rowField(c)) = fixValue_;
    }
    // The unit is stored in capitals: "pz" becomes "PZ".
    if (c == kColUnit)
      rows->field("UNITA_MIS1") = rows->field("UNITA_MIS1").Value().toString().toUpper();
    const core::Session& s = core::session();
    // PREZZ_SCRC is the sale amount less purchase price times quantity: 100 sold, bought at 12.5
    // for a quantity of 6, leaves 100 - 75 = 25. The test from kColPrice to kColVatTotal takes in
    // each column between them, so it depends on the order of the constants. With NoFatMlt at 4
    // the field is left alone.
    if ((c == kColQuantity || (c >= kColPrice && c <= kColVatTotal)) && s.NoFatMlt != 4)
      rows->field("PREZZ_SCRC") =
          core::Arrotonda(attNumber(rows->field("PREZZ_VEND").Value()) -
                              attNumber(rows->field("PREZZ_ACQU").Value()) *
                                  attNumber(rows->field("QUANTITA2").Value()),
                          s.NumDecD);
    // The row is saved as it is edited.
    rows->Update();
    // The row is saved already, so the grid is told that it has no change waiting.
    GridMovv->setDataChanged(false);
  });
}

// Opens the hours window on the current report, for editing or for reading as the card was at the
// click.
void frmCCAtt::OreLav(bool edit) {
  core::runProcedure(QStringLiteral("Sect. OreLav()"), [&] {
    ui::setHourglass();
    frmCCAtt1 hours(this);
    hours.setWindowTitle(core::DizionMsg(1519));
    hours.setEditable(edit);
    hours.Command4->setVisible(!TckOnOff);
    // If its lists do not open, the window is not shown, and the pointer is put back on this path
    // too.
    if (!hours.openLists()) {
      ui::restorePointer();
      return;
    }
    // The hours window works on the card's own head recordset, so what it writes there belongs to
    // the same report row.
    hours.DatMov->setRecordset(DatMov->recordset());
    ui::restorePointer();
    hours.exec();
    // The hours window reports back through its title: one that ends in "+++" makes the totals due
    // again.
    if (hours.windowTitle().endsWith(QLatin1String("+++"))) Check2->setChecked(true);
  });
}

// Works out the report's totals in two steps: CalcTotMov1 handles the rows with the head's extra
// amounts, then charged labour, travel and the fixed cost are added on top.
void frmCCAtt::CalcolaDoc() {
  core::runProcedure(QStringLiteral("Sect. CalcolaDoc()"), [&] {
    ui::Hourglass wait;
    const db::RecordsetPtr head = DatMov->recordset();
    if (!hasReport()) return;
    // The totals need all the report's rows, so a filtered set is loaded again first. The
    // recordset is fetched after that, not before.
    if (RigheFiltrate) loadRows();
    const db::RecordsetPtr rows = DatMovv->recordset();
    double modeAcq = 0, conai = 0, iva = 0;
    if (docengine::CalcTotMov1(*head, *rows, modeAcq, conai, iva, head->field("BOLLI").Value(),
                               head->field("INCASSO").Value(), head->field("VARIE").Value(),
                               head->field("SPEDIZ").Value(), head->field("IMBALLO").Value(),
                               QStringLiteral("602")) != 0)
      return;
    // Set to 0 first, so a report whose labour is not charged ends with no hours.
    head->field("ORE") = 0;
    const docengine::ActivityLabour labour = docengine::activityLabour(*head);
    if (labour.charged) {
      // With a rate of 30 and 2.5 billed the amount starts at 75. Two of the three travel flags at
      // a cost of 20 bring it to 115, and a COSTOFIX of 10 to 125.
      double amount = labour.rate * labour.billed;
      const QVariant travel = head->field("COSTOTRASF").Value();
      for (const char* f : {"TRASF1", "TRASF2", "TRASF3"})
        if (head->field(QLatin1String(f)).Value().toInt() != 0 && !travel.isNull())
          amount += travel.toDouble();
      amount += attNumber(head->field("COSTOFIX").Value());
      // The amount is added to the totals the head holds at this point, so it must come after
      // CalcTotMov1 and only once in a run.
      for (const char* f : {"TOTACQ", "TOTXXX", "TOTXXX1"})
        head->field(QLatin1String(f)) = attNumber(head->field(QLatin1String(f)).Value()) + amount;
      // The labour is taxed at the head's rate: at 22 per cent an amount of 125 adds 27.5.
      head->field("TOTIVA") = attNumber(head->field("TOTIVA").Value()) +
                              attNumber(head->field("PERC_IVA").Value()) * amount / 100.0;
      head->field("ORE") = labour.hours;
    }
  });
  Check2->setChecked(false);
}

}  // namespace activities
