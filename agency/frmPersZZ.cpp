/*
 * Builds the employment dialog of a resource card from a table of entries on the card's recordset,
 * and adds a grid of interviews fed by a data control of its own. openEmployment creates the
 * dialog, registers it in FormAperti, opens the interviews and sets what may be edited. The CODICE
 * of the card's current row ties the two halves together: it selects the interviews and is handed
 * over for a new one. Values typed in the grid are checked or cut before they reach the row, and
 * an interview still pending is written at closing.
 */
#include "agency/frmPersZZ.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <optional>

#include "agency/childlists.h"
#include "agency/fields.h"
#include "agency/frmPerson1.h"
#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/devices/process.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/procedure.h"
#include "core/values/datefield.h"
#include "core/windows/focus.h"
#include "core/windows/formaperti.h"
#include "core/windows/grids.h"
#include "core/windows/lookups.h"
#include "core/windows/picture.h"
#include "core/windows/windows.h"
#include "pickers/seekcf.h"
#include "pickers/seekxxxrs.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"

namespace agency {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// The dialog is added to FormAperti under this key and discarded under it in unload, so both calls
// must use the same text.
const QString kZZKey = QStringLiteral("Cinquemildue");
const QString kRiskDate = QStringLiteral("##-##-##");
// Position of DATA in the grid. It must agree with the order of `columns` in the constructor,
// because the update hook tells the date from the texts by it.
constexpr int kData = 0;
// The interview's texts and their lengths, by grid column.
constexpr std::pair<int, int> kCut[] = {{1, 10}, {2, 15}, {3, 255}};

// One placeholder for each position: freeText(3) gives "&&&".
QString freeText(int length) { return QString(length, QLatin1Char('&')); }
QString digits(int length) { return QString(length, QLatin1Char('#')); }

}  // namespace

frmPersZZ::frmPersZZ(QWidget* parent)
    : frmPersDialog(parent, QStringLiteral("frmPersZZ"), QStringLiteral("Azienda ...")) {
  // Each line gives the control's kind, object name, column of the card's row, mask, label name,
  // caption and a number. For AZIENDA, RUOLO and the risk dates the numbers 50, 26, 31 and 32 are
  // the CampiAg slots that GestPers uses for the same captions in the resources grid.
  const std::vector<Entry> entries = {
      {Entry::Box, "MaskEdBox21", "AZIENDA", upperMask(40), "Label1", "Azienda", 50},
      {Entry::Box, "MaskEdBox23", "SETTORE", freeText(64), "Label2", "Settore, Categorie, CCNL",
       51},
      {Entry::Box, "MaskEdBox25", "RUOLO", freeText(20), "Label3", "Ruolo", 26},
      {Entry::Box, "MaskEdBox26", "MANSIONI", freeText(20), "Label4", "Mansione", 28},
      {Entry::Box, "MaskEdBox28", "LIVELLO", freeText(20), "Label5", "Livello", 27},
      {Entry::Box, "MaskEdBox29", "RETRIBUZIONE", QString(), "Label6", "Retribuzione", 29},
      {Entry::Box, "MaskEdBox27", "VARIE", freeText(20), "Label7", "Posizione Assicurativa", 30},
      {Entry::Date, "MaskEdBox9", "DATAINIZRISC", kRiskDate, "Label8", "Data Inizio Rischio", 31},
      {Entry::Date, "MaskEdBox24", "DATAFINERISC", kRiskDate, "Label9", "Data Fine ...", 32},
      {Entry::Check, "Check1", "SOCIO", {}, "", "Socio", 39},
      {Entry::Check, "Check3", "ASSFAM", {}, "", "Ass. familiari", 33},
      {Entry::Check, "Check4", "BADGE", {}, "", "Consegnato badge", 35},
      {Entry::Check, "Check5", "VISITA", {}, "", "Visita medica", 37},
      {Entry::Check, "Check6", "MODDETR", {}, "", "mod. detrazioni", 34},
      {Entry::Check, "Check7", "MANUALE", {}, "", "Consegna manuale", 36},
      {Entry::Check, "Check8", "REGOLAM", {}, "", "Consegna regolamento interno", 38},
      {Entry::Check, "Check2", "VARIAZ", {}, "", "Variazione in corso", 40},
      {Entry::Box, "MaskEdBox14", "VAR1", freeText(53), "Label16", "Banca appoggio", -1},
      {Entry::Box, "MaskEdBox2", "VAR2", digits(5), "Label17", "A B I", -1},
      {Entry::Box, "MaskEdBox1", "VAR22", digits(5), "Label10", "C A B", -1},
      {Entry::Box, "MaskEdBox10", "VAR3", upperMask(20), "Label11", "C/C", -1},
      {Entry::Box, "MaskEdBox54", "CIN", upperMask(1), "Label12", "CIN", -1},
  };
  buildEntries(this, grid, DatMov, entries);
  // buildEntries has to run first, as it makes the boxes. They are found by object name, so a name
  // changed in the table and not here gives a null pointer, which the calls below would
  // dereference.
  MaskEdBox21 = findChild<ui::MaskEdBox*>(QStringLiteral("MaskEdBox21"));
  MaskEdBox23 = findChild<ui::MaskEdBox*>(QStringLiteral("MaskEdBox23"));
  MaskEdBox29 = findChild<ui::MaskEdBox*>(QStringLiteral("MaskEdBox29"));
  // The pay is a number, entered and shown as an amount.
  MaskEdBox29->setFormat(QStringLiteral("#,###.#0"));
  // The category is chosen from its list, never typed.
  MaskEdBox23->setReadOnly(true);

  Command1 = new QPushButton(this);
  Command1->setObjectName(QStringLiteral("Command1"));
  Command1->setToolTip(QStringLiteral("Cliente"));
  Command7 = new QPushButton(this);
  Command7->setObjectName(QStringLiteral("Command7"));
  Command7->setToolTip(QStringLiteral("Categoria"));
  grid->addWidget(Command1, 0, 4);
  grid->addWidget(Command7, 0, 5);
  core::ActBarIco(Command1, QString(), {QStringLiteral("Customer,Customer")}, 12);
  core::ActBarIco(Command7, QString(), {QStringLiteral("Legend,Legend")}, 10);
  // No pointer to the dialog is passed: the picker reaches it through its FormAperti entry, so the
  // choice depends on the registration made in openEmployment.
  connect(Command1, &QPushButton::clicked, this, [] {
    core::runProcedure(QStringLiteral("Sect. Command1_Click()"),
                       [] { pickers::SeekCF(QStringLiteral("C"), QStringLiteral("5002")); });
  });
  connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });

  // Read after the entries are placed, so that the caption goes below them: with rows 0 to 10
  // taken it is 11, the caption stands in row 11 and the grid in row 12, which takes the spare
  // height.
  const int rows = grid->rowCount();
  GridColCaption =
      ui::newLabel(this, QStringLiteral("GridColCaption"), QStringLiteral("C o l l o q u i"));
  GridColCaption->setAlignment(Qt::AlignCenter);
  grid->addWidget(GridColCaption, rows, 0, 1, 6);
  // A control apart from DatMov, so that moving among interviews never moves the card's own row.
  DatCol = new db::DataControl(this, QStringLiteral("DatCol"));
  DatCol->setCaption(QStringLiteral("    Record 0 / 0"));
  GridCol = new ui::DataGrid(this, QStringLiteral("GridCol"));
  // The order fixes the column numbers used by kData and kCut: 0 is the date, 1 the text cut to
  // 10, 2 to 15 and 3 to 255 characters.
  const std::pair<const char*, const char*> columns[] = {{"DATA", "Data"},
                                                         {"SELEZIONATORE", "Selezionatore"},
                                                         {"FILIALE", "Filiale"},
                                                         {"NOTE", "Note"}};
  for (int i = 0; i < 4; ++i) {
    GridCol->Columns().Add(i).setDataField(QLatin1String(columns[i].first));
    GridCol->Columns()[i].setCaption(QLatin1String(columns[i].second));
  }
  GridCol->Columns()[kData].setNumberFormat(QStringLiteral("0#-##-##"));
  GridCol->setDataSource(DatCol);
  grid->addWidget(GridCol, rows + 1, 0, 1, 6);
  grid->setRowStretch(rows + 1, 1);

  connectListEvents(this, GridCol, DatCol);
  // A value typed into the empty line makes the resource's interview of the working date.
  GridCol->setAddNewHook([this](int, const QVariant&) { return newInterview(); });
  // Runs before a typed value reaches the field and may replace it, as `value` is a reference. A
  // blank date becomes the working date, a date that fails the check cancels the change, and a
  // good one is converted before it is stored.
  GridCol->setBeforeColUpdate([](int col, const QVariant&, QVariant& value, bool& cancel) {
    core::runProcedure(QStringLiteral("Sect. GridCol_BeforeColUpdate()"), [&] {
      if (col == kData) {
        if (value.isNull() || value.toString().trimmed().isEmpty()) {
          value = workingDate();
        } else if (!core::VerifGridDate(value)) {
          cancel = true;
        } else {
          value = core::DateCellDigits(value.toString());
        }
        return;
      }
      // The date column has returned above. A null stays null; an 18-character SELEZIONATORE keeps
      // its first 10 characters.
      for (const auto& [c, length] : kCut)
        if (c == col && !value.isNull()) value = value.toString().left(length);
    });
  });
  // Covers the rows whose date cell was not the one edited: a note typed on a row with a blank
  // DATA gives that row the working date too.
  connect(GridCol, &ui::DataGrid::afterColUpdate, this, [this](int) {
    const db::RecordsetPtr rs = DatCol->recordset();
    if (!rs || rs->eof() || rs->bof()) return;
    if (rs->field("DATA").Value().toString().trimmed().isEmpty()) rs->field("DATA") = workingDate();
  });
  QString folder = QStringLiteral("#") + core::session().PathImmagini;
  QString file = QStringLiteral("Icon13.jpg");
  core::VerifUDF(Image1, folder, file);
}

// Read from the card's row at each call. Without a current row it is empty, and the interviews are
// then asked for an empty CODICE.
QString frmPersZZ::code() const {
  const db::RecordsetPtr rs = DatMov->recordset();
  if (!rs || !rs->isOpen() || rs->eof() || rs->bof()) return QString();
  return rs->field("CODICE").Value().toString();
}

// The code is text and is quoted into the statement. The local connection and recordset only serve
// the call; the other methods reach the rows through DatCol.
bool frmPersZZ::openInterviews() {
  db::ConnectionPtr cn;
  db::RecordsetPtr rs;
  const QString sql = QStringLiteral("SELECT * FROM tbAgColloqui WHERE CODICE = ") +
                      db::sql::quoteText(code()) + QStringLiteral(" ORDER BY SQZ");
  return core::ApriDBAdo(this, DatCol, core::session().PathDitta + QStringLiteral("CONTRATTI.mdf"),
                         sql, cn, rs) == 0;
}

// Changing and adding go together, so a card opened for reading offers neither in the grid.
void frmPersZZ::setGridEditable(bool editable) {
  GridCol->setAllowUpdate(editable);
  GridCol->setAllowAddNew(editable);
}

// Hands over the same code that openInterviews filters by, with the step that dates the new row.
// The result goes back to the grid's add hook.
bool frmPersZZ::newInterview() {
  return addRow(
      DatCol->recordset(), code(), [](db::Recordset& row) { row.field("DATA") = workingDate(); },
      QStringLiteral("Sect. GridCol_BeforeColUpdate()"));
}

// Empties SETTORE before the picker opens, so the category stays blank unless the picker writes
// one. The field is written directly and not through the box, which is why the binding shows its
// value again both before and after the picker.
void frmPersZZ::Command7_Click() {
  core::runProcedure(QStringLiteral("Sect. Command7_Click()"), [&] {
    const db::RecordsetPtr rs = DatMov->recordset();
    if (!rs || rs->eof() || rs->bof()) return;
    rs->field("SETTORE") = QString();
    if (auto* b = ui::FieldBinding::of(MaskEdBox23)) b->showValue();
    pickers::SeekXXXRs(QStringLiteral("Categorie (Agenzia)"), this, rs);
    if (auto* b = ui::FieldBinding::of(MaskEdBox23)) b->showValue();
  });
}

// Slot 54 replaces the built-in heading only when it holds a text.
void frmPersZZ::activated() {
  const QString caption = core::session().CampiAg[54];
  if (!caption.isEmpty()) GridColCaption->setText(caption);
}

void frmPersZZ::unload() { core::formAperti().discard(kZZKey, this); }

void frmPersZZ::closeEvent(QCloseEvent* event) {
  frmPersDialog::closeEvent(event);
  // An interview typed but not left yet is kept.
  const db::RecordsetPtr rs = DatCol->recordset();
  // The recordset can be missing or closed if the interviews were never opened. With no edit
  // pending, Update is not called.
  if (rs && rs->isOpen() && rs->EditMode() != db::adEditNone)
    DatCol->attempt([&] { rs->Update(); });
}

void frmPersZZ::resizeEvent(QResizeEvent* event) {
  frmPersDialog::resizeEvent(event);
  core::RidimFinest(this, 12225, 9705, false, nullptr, nullptr, 0, 0, nullptr, nullptr, 0, 0);
}

// The first function makes the dialog, the second prepares it; a false from the second reports
// that the interviews could not be opened. The static_cast holds because the first function
// creates nothing but a frmPersZZ.
void openEmployment(QWidget* card, bool editable) {
  showOverCard(
      card,
      [](QWidget* parent) {
        auto* d = new frmPersZZ(parent);
        core::formAperti().Add(d, kZZKey);
        return d;
      },
      1419, true,
      [&](frmPersDialog* dialog) {
        auto* d = static_cast<frmPersZZ*>(dialog);
        if (!d->openInterviews()) return false;
        // The category keeps its own state: it is chosen with its button.
        d->setEditable(editable, QStringLiteral("Text"));
        // Must follow setEditable, which could otherwise undo it. Enabling the box does not open
        // it to typing, since the constructor made it read-only.
        d->MaskEdBox23->setEnabled(true);
        d->setGridEditable(editable);
        return true;
      });
}

// The name is the one the constructor gives to its base class.
void registerEmploymentDialog() { core::registerWindow<frmPersZZ>(QStringLiteral("frmPersZZ")); }

}  // namespace agency
