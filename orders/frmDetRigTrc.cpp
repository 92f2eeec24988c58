/*
 * Lets the user split an order row's quantity among customer orders. The constructor creates two
 * record sources without opening them: DatTracc feeds the grid and takes the changes, while
 * DatMovv is read for the owner's SQZ and its open quantity. Toolbar clicks go through toolClick
 * to CreaTracc, CancTracc or cancel, and cell edits pass through GridTracc_BeforeColUpdate. A
 * pending edit is written by saveEdit before a row is added or the window goes, and the grid's tag
 * "X" switches the cell rules off during a deletion.
 */
#include "orders/frmDetRigTrc.h"

#include <QKeyEvent>
#include <QLabel>
#include <QScopeGuard>
#include <QVBoxLayout>

#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/devices/process.h"
#include "core/session/session.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/windows/grids.h"
#include "core/windows/listcard.h"
#include "core/windows/windows.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/toolbands.h"

namespace orders {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

// Positions of the grid's columns, which follow the order of the columns array in the constructor.
// Reordering that array without these constants would apply the rule of one column to another.
constexpr int kRifOrd = 0;
constexpr int kQuantita = 1;
constexpr int kNote = 2;
constexpr int kNoteLength = 25;

// True when the set stands on a readable row. Callers test it before reading fields, since an open
// set can still be empty or lie before its first or past its last row.
bool hasRow(const db::RecordsetPtr& rs) {
  return rs && rs->isOpen() && !rs->eof() && !rs->bof() && rs->RecordCount() > 0;
}

// Clears showBox before the test for 383, so the flag is off for that number too. Other numbers
// get the message box here.
void reportDataError(int number, const QString& description, bool& showBox) {
  showBox = false;
  if (number == 383) return;
  ui::Dialogs::msgBox(
      QStringLiteral("[Error] ") + QString::number(number) + QStringLiteral(" - ") + description,
      ui::vbOKOnly, QStringLiteral("Zumel"));
}

}  // namespace

frmDetRigTrc::frmDetRigTrc(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmDetRigTrc"),
                           QStringLiteral("Dettaglio riga ... (Tracciabilità)")) {
  resize(560, 360);
  auto* layout = new QVBoxLayout(this);
  ActiveBar31 = new ui::ToolBands(this, layout, QStringLiteral("ActiveBar31"));
  ui::Band* band = ActiveBar31->addBand(core::kBand, ui::BandKind::ToolBar);
  band->addTool(QStringLiteral("Crea"), {.caption = QStringLiteral("Nuovo"), .id = 0});
  band->addTool(QStringLiteral("Cancella"), {.caption = QStringLiteral("Cancella"), .id = 1});
  band->addTool(
      QStringLiteral("Uscita"),
      {.caption = QStringLiteral("Uscita"), .id = 2, .toolTip = QStringLiteral("Uscita (Esc)")});
  core::ActBarIco(ActiveBar31, core::kBand,
                  {QStringLiteral("Crea,New"), QStringLiteral("Cancella,Delete")}, 1);
  core::ActBarIco(ActiveBar31, core::kBand, {QStringLiteral("Uscita,Exit")}, 0);
  connect(ActiveBar31, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& tool) { toolClick(tool); });

  DatTracc = new db::DataControl(this, QStringLiteral("DatTracc"));
  DatMovv = new db::DataControl(this, QStringLiteral("DatMovv"));
  for (db::DataControl* control : {DatTracc, DatMovv})
    connect(control, &db::DataControl::error, this, &reportDataError);
  connect(DatTracc, &db::DataControl::moveComplete, this,
          [this](int reason) { core::AdoNumRec(DatTracc, reason); });

  auto* body = new QHBoxLayout;
  GridTracc = new ui::DataGrid(this, QStringLiteral("GridTracc"));
  const std::tuple<const char*, const char*, const char*> columns[] = {
      {"RIFORD", "Rif. Ord.", ""}, {"QUANTITA", "Quantità", "#,###.#0"}, {"NOTE", "Note", ""}};
  int i = 0;
  for (const auto& [field, caption, format] : columns) {
    ui::DataGridColumn& c = GridTracc->Columns().Add(i++);
    c.setDataField(QLatin1String(field));
    c.setCaption(QString::fromUtf8(caption));
    c.setNumberFormat(QLatin1String(format));
  }
  GridTracc->setDataSource(DatTracc);
  GridTracc->setAllowUpdate(true);
  // The handler receives value by reference, so what GridTracc_BeforeColUpdate puts there replaces
  // the typed text. The old value is not used.
  GridTracc->setBeforeColUpdate([this](int c, const QVariant&, QVariant& value, bool& cancel) {
    GridTracc_BeforeColUpdate(c, value, cancel);
  });
  connect(GridTracc, &ui::DataGrid::error, this, [](int number, const QString& description) {
    // A text that is no number keeps the old value without a word; 7007 is never shown.
    if (number == 13 || number == 7007) return;
    ui::Dialogs::msgBox(description, ui::vbExclamation, QStringLiteral("Zumel"));
  });
  core::ApplyGridFonts(GridTracc);
  body->addWidget(GridTracc, 1);
  Image1 = ui::newControl<QLabel>(this, QStringLiteral("Image1"));
  body->addWidget(Image1, 0, Qt::AlignTop);
  layout->addLayout(body, 1);

  QString folder = QStringLiteral("#") + core::session().PathImmagini;
  QString file = QStringLiteral("Icon59.jpg");
  core::VerifUDF(Image1, folder, file);
  core::DizionForm(4, objectName(), this);
}

frmDetRigTrc::~frmDetRigTrc() = default;

void frmDetRigTrc::toolClick(const QString& tool) {
  core::runTool(tool, {{"Crea", [this] { CreaTracc(); }},
                       {"Cancella", [this] { CancTracc(); }},
                       {"Uscita", [this] { cancel(); }}});
}

// Gives 0.0 both when DatMovv has no current row and when QUANTITA is null, so the result can go
// straight into a new row or an emptied cell.
QVariant frmDetRigTrc::openQuantity() const {
  const db::RecordsetPtr rows = DatMovv->recordset();
  if (!hasRow(rows)) return 0.0;
  const QVariant q = rows->field("QUANTITA").Value();
  return q.isNull() ? QVariant(0.0) : q;
}

void frmDetRigTrc::CreaTracc() {
  const db::RecordsetPtr rs = DatTracc->recordset();
  const db::RecordsetPtr rows = DatMovv->recordset();
  if (!rs || !rs->isOpen() || !hasRow(rows)) return;
  try {
    saveEdit();
    // The new row is for the customer order of the current one.
    QVariant reference = 0;
    // Read before BlockDBAdo starts the new row, while the old one is still current. With RIFORD
    // 120 on the current row the new one gets 120; with an empty table or a null RIFORD it gets 0.
    if (hasRow(rs) && !rs->field("RIFORD").Value().isNull())
      reference = rs->field("RIFORD").Value();
    int lock = 0;
    if (core::BlockDBAdo(2, rs, QString(), lock) != 0) return;
    try {
      // SQZ ties the new row to the order row that owns it, so it is copied from DatMovv and not
      // from the neighbouring traceability row.
      rs->field("SQZ") = rows->field("SQZ").Value();
      rs->field("RIFORD") = reference;
      rs->field("QUANTITA") = openQuantity();
      rs->Update();
    } catch (...) {
      // Drops the half-filled row before the outer catch reports the error. Otherwise the set
      // would stay in add mode and the next saveEdit would try to write that row.
      if (rs->isOpen() && rs->EditMode() == db::adEditAdd) rs->CancelUpdate();
      throw;
    }
    rs->MoveLast();
  } catch (const std::exception& e) {
    core::MsgErrore(core::ErrObject::from(e));
  }
}

void frmDetRigTrc::CancTracc() {
  const db::RecordsetPtr rs = DatTracc->recordset();
  if (!hasRow(rs)) {
    core::ListCard::showMessage(5);
    return;
  }
  if (!core::ListCard::askMessage(3)) return;
  // While the tag is "X" GridTracc_BeforeColUpdate returns at once, so deleting and rereading do
  // not trigger the column defaults. The scope guard clears the tag on the early return and after
  // an exception as well.
  ui::SetTag(GridTracc, QStringLiteral("X"));
  const auto untag = qScopeGuard([this] { ui::SetTag(GridTracc, QString()); });
  try {
    int lock = 0;
    if (core::BlockDBAdo(3, rs, QString(), lock) != 0) return;
    rs->Requery();
    // Deleting the last remaining row leaves an empty set, which has no row to move to.
    if (rs->RecordCount() > 0) rs->MoveLast();
  } catch (const std::exception& e) {
    core::MsgErrore(core::ErrObject::from(e));
  }
}

// Corrects the value and refuses nothing: cancel is left as it came. A blank reference becomes 0,
// a blank quantity becomes the order row's open quantity (12 if 12 is open), and a note of 30
// characters keeps its first 25.
void frmDetRigTrc::GridTracc_BeforeColUpdate(int c, QVariant& value, bool& cancel) {
  Q_UNUSED(cancel);
  if (ui::Tag(GridTracc) == QLatin1String("X")) return;
  const bool empty = value.isNull() || value.toString().trimmed().isEmpty();
  switch (c) {
    case kRifOrd:
      if (empty) value = 0;
      break;
    case kQuantita:
      if (empty) value = openQuantity();
      break;
    case kNote:
      if (!value.isNull()) value = value.toString().left(kNoteLength);
      break;
    default:
      break;
  }
}

// A cell edit not yet written goes into the table before the rows change or the dialog goes,
// as leaving the row would write it.
void frmDetRigTrc::saveEdit() {
  // Does nothing when no edit is pending, so an edit already written by cancel is not written
  // again by unload.
  const db::RecordsetPtr rs = DatTracc->recordset();
  if (rs && rs->isOpen() && rs->EditMode() != db::adEditNone)
    DatTracc->attempt([&] { rs->Update(); });
}

void frmDetRigTrc::cancel() {
  saveEdit();
  ui::restorePointer();
  close();
}

void frmDetRigTrc::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    cancel();
    return;
  }
  core::DesignedWindow::keyPressEvent(event);
}

// Writes a pending edit also when the window is unloaded without passing through cancel.
void frmDetRigTrc::unload() { saveEdit(); }

void registerTraceabilityDialog() {
  core::registerWindow<frmDetRigTrc>(QStringLiteral("frmDetRigTrc"));
}

}  // namespace orders
