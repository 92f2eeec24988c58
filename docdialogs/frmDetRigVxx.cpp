/*
 * Edits the nine variant values of the caller's current row in a one-line grid. VisVariantiRiga
 * tests the row and the header, then fills a DriverShape whose steps create the dialog, add the
 * columns and hand over the caller's rows recordset. From then on the recordset's moves lead:
 * DatMovv_MoveComplete renews the row position and calls DisMask, which rebuilds and names the
 * columns. A typed value is tested before the grid takes it and rewritten as a canonical number
 * afterwards. The flag passing_ holds DisMask back during the extra move that showCurrentRow
 * makes.
 */
#include "docdialogs/frmDetRigVxx.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScopedValueRollback>

#include "core/data/query.h"
#include "core/devices/process.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/values/numbers.h"
#include "core/windows/grids.h"
#include "docdialogs/caller.h"
#include "docdialogs/dialogdriver.h"
#include "docengine/documents.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"

namespace docdialogs {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

constexpr int kVariantColumns = 9;
// The grid's own error for a cell it could not write back (no box wanted).
constexpr int kGridWriteError = 7007;

QString variantField(int i) { return QStringLiteral("VX") + QString::number(i); }

// A row on which the dialog works: not at either end, and a position above 0 in the data
// control's Tag (AdoNumRec keeps it there).
bool onCurrentRow(db::DataControl* data) {
  if (!data) return false;
  const db::RecordsetPtr rs = data->recordset();
  if (!rs || !rs->isOpen() || rs->bof() || rs->eof()) return false;
  bool ok = false;
  // If ValNum reports through ok that the Tag is no number, the row is refused whatever value came
  // back; a position of 0 is refused too.
  const double position = core::ValNum(data->Tag(), &ok);
  return ok && position > 0;
}

// Opens `sql` with its bound values on the data control's database and shows it there.
db::RecordsetPtr showQuery(db::DataControl* data, const QString& sql, const QVariantList& params) {
  // The connection string comes from the control, so the control must already be tied to its
  // database. Static and read-only is enough: the results are just read, for a flag or for
  // captions.
  auto rs = db::Recordset::create();
  rs->Open(sql, data->ConnectionString(), db::adOpenStatic, db::adLockReadOnly, params);
  data->setRecordset(rs);
  return rs;
}

}  // namespace

frmDetRigVxx::frmDetRigVxx(QWidget* parent)
    : HeaderDialog(
          parent, QStringLiteral("frmDetRigVxx"), QStringLiteral("Dettaglio riga ... (Varianti)"),
          {.esc = Leave::Unload, .uscita = Leave::Unload, .closeRefused = false}, QStringList{}) {
  // The dialog has no tools of its own.
  toolBand()->setVisible(false);
  addRowsControl();
  DatArt = addDataControl(QStringLiteral("DatArt"));
  DatVarAna = addDataControl(QStringLiteral("DatVarAna"));
  DatVarArt = addDataControl(QStringLiteral("DatVarArt"));

  auto* grid = new QGridLayout;
  body()->addLayout(grid);
  GridMovv = new ui::DataGrid(this, QStringLiteral("GridMovv"));
  // The code column, shown and not typed over: the dialog edits the nine values only.
  ui::DataGridColumn& code = GridMovv->Columns().Add(0);
  // The code must stay in column 0: this keeps grid column i lined up with VXi, which DisMask and
  // the update handlers rely on.
  code.setDataField(QStringLiteral("CODICE"));
  code.setCaption(QStringLiteral("Codice"));
  code.setLocked(true);
  GridMovv->setDataSource(DatMovv());
  // One line: the caller's current row.
  GridMovv->setMinimumHeight(GridMovv->horizontalHeader()->sizeHint().height() +
                             GridMovv->verticalHeader()->defaultSectionSize() + 4);
  // Equal minimum and maximum fix the height at the header, one row and 4 pixels, so the layout
  // cannot stretch the grid.
  GridMovv->setMaximumHeight(GridMovv->minimumHeight());
  grid->addWidget(GridMovv, 0, 0, 1, 3);

  Label1 = new QLabel(QStringLiteral("Variante 1-2"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  grid->addWidget(Label1, 1, 0);
  // The row's variant codes are shown, not edited here: the article pickers set them.
  MaskEdBox1 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox1"));
  MaskEdBox7 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox7"));
  const std::pair<ui::MaskEdBox*, const char*> codes[] = {{MaskEdBox1, "VAR"},
                                                          {MaskEdBox7, "VAR1"}};
  int column = 1;
  for (const auto& [box, field] : codes) {
    ui::FieldBinding::bind(box, DatMovv(), QLatin1String(field));
    box->setReadOnly(true);
    grid->addWidget(box, 1, column++);
  }
  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  grid->addWidget(Image1, 0, 3, 2, 1);

  connect(DatMovv(), &db::DataControl::moveComplete, this, &frmDetRigVxx::DatMovv_MoveComplete);
  GridMovv->setBeforeColUpdate(
      [this](int col, const QVariant& oldValue, const QVariant& newValue, bool& cancel) {
        GridMovv_BeforeColUpdate(col, oldValue, newValue, cancel);
      });
  connect(GridMovv, &ui::DataGrid::afterColUpdate, this, &frmDetRigVxx::GridMovv_AfterColUpdate);
  connect(GridMovv, &ui::DataGrid::error, this, &frmDetRigVxx::GridMovv_Error);
  GridMovv->setKeyPressHook([this](int& keyAscii) {
    core::runProcedure(QStringLiteral("Sect. GridMovv_KeyPress()"),
                       [&] { core::VerifGrid(GridMovv, keyAscii); });
  });

  core::runProcedure(QStringLiteral("Sect. Form_Initialize"),
                     [this] { core::DizionForm(0, objectName(), this); });
}

frmDetRigVxx::~frmDetRigVxx() = default;

// Expects the code column alone in the grid, so that adding at positions 1 to 9 gives column i the
// field VXi. A second call on a full grid would leave more than nine, hence the removal in
// DisMask.
void frmDetRigVxx::addVariantColumns(double widthTwips, bool centred, bool headed) {
  // The variant values are numbers kept as text: the number format makes them numeric
  // columns for the decimal key.
  const QString format = core::FormatoQuant(core::session().NumDecQ);
  for (int i = 1; i <= kVariantColumns; ++i) {
    ui::DataGridColumn& c = GridMovv->Columns().Add(i);
    c.setVisible(true);
    c.setDataField(variantField(i));
    if (headed) c.setCaption(QStringLiteral("..."));
    c.setWidth(widthTwips);
    if (centred) c.setAlignment(ui::dbgCenter);
    c.setNumberFormat(format);
  }
}

// AdoNumRec comes first even while passing_ is set, because onCurrentRow reads the position that
// it keeps in the Tag. A result other than 0 ends the handler before any headings are built.
void frmDetRigVxx::DatMovv_MoveComplete(int reason) {
  if (core::AdoNumRec(DatMovv(), reason) != 0) return;
  if (!passing_ && onCurrentRow(DatMovv())) DisMask();
}

// Works by causing two moves. On row 2 of 5 it goes to 3 with the headings held back, then returns
// to 2, where DatMovv_MoveComplete calls DisMask. On the last row the first move reaches eof and
// the second comes back.
void frmDetRigVxx::showCurrentRow() {
  const db::RecordsetPtr rs = DatMovv()->recordset();
  if (!rs || !rs->isOpen() || rs->eof()) return;
  {
    // The block ends before MovePrevious, so passing_ is restored for the move that must build the
    // headings, and also if MoveNext throws.
    QScopedValueRollback<bool> guard(passing_, true);
    rs->MoveNext();
  }
  rs->MovePrevious();
}

// The columns are reset first, so each early return leaves nine usable columns under "...". Then
// the article's VARVAR selects a list, whose names replace the dots: with Colore and Taglia in it,
// columns 1 and 2 are named and 3 to 9 keep "...".
void frmDetRigVxx::DisMask() {
  core::runProcedure(QStringLiteral("Sect. DisMask()"), [this] {
    ui::Hourglass pointer;
    while (GridMovv->Columns().Count() > 1)
      GridMovv->Columns().Remove(GridMovv->Columns().Count() - 1);
    addVariantColumns(750, false, true);
    const db::RecordsetPtr rows = DatMovv()->recordset();
    const QVariant numero = rows->field(QStringLiteral("NUMERO")).Value();
    if (docengine::isTextRow(numero)) return;
    const qlonglong article = numero.toLongLong();
    const db::RecordsetPtr art = showQuery(
        DatArt, QStringLiteral("SELECT VARVAR FROM tbArticoli WHERE NUMERO = ?"), {article});
    if (art->eof()) {
      ui::restorePointer();
      ui::Dialogs::msgBox(core::DizionMsg(193), ui::vbInformation);
      return;
    }
    // A set flag reads the article's own list through DatVarArt, otherwise the general one through
    // DatVarAna. The name column is VAR in one and XXX in the other, so the loop takes it as field
    // 0.
    const bool own = docengine::flagValue(art->field(QStringLiteral("VARVAR")).Value());
    const db::RecordsetPtr list =
        own ? showQuery(DatVarArt,
                        QStringLiteral("SELECT VAR FROM tbVarianti WHERE NUMERO = ? "
                                       "ORDER BY ORD, VAR"),
                        {article})
            : showQuery(DatVarAna, QStringLiteral("SELECT XXX FROM tbVarianti ORDER BY ORD, XXX"),
                        {});
    // Stops at the ninth name or at the end of the list. A null name keeps "..." but still uses
    // its place, so later names stay over their own VXi.
    for (int i = 1; i <= kVariantColumns && !list->eof(); ++i) {
      const QVariant name = list->field(0).Value();
      if (!name.isNull()) GridMovv->Columns()[i].setCaption(name.toString().trimmed());
      list->MoveNext();
    }
  });
}

// CDblNum is called here just for its ok flag; the number is dropped, and GridMovv_AfterColUpdate
// converts again to store it. Column 0 is not tested.
void frmDetRigVxx::GridMovv_BeforeColUpdate(int colIndex, const QVariant&, const QVariant& newValue,
                                            bool& cancel) {
  core::runProcedure(QStringLiteral("Sect. GridMovv_BeforeColUpdate()"), [&] {
    if (colIndex < 1 || colIndex > kVariantColumns) return;
    // A text that is no number keeps the old value, without a word.
    bool ok = false;
    core::CDblNum(newValue.toString(), &ok);
    if (!ok) cancel = true;
  });
}

// Reads the value back from the caller's row, not from the grid, and writes the canonical text to
// the same field. A value that does not convert stays as it is, but the change mark is added all
// the same.
void frmDetRigVxx::GridMovv_AfterColUpdate(int colIndex) {
  core::runProcedure(QStringLiteral("Sect. GridMovv_AfterColUpdate()"), [&] {
    if (colIndex >= 1 && colIndex <= kVariantColumns) {
      // The value in its canonical form: "1.000,50" is kept as "1000,5".
      db::Field f = DatMovv()->recordset()->field(variantField(colIndex));
      bool ok = false;
      const double value = core::CDblNum(f.Value().toString(), &ok);
      if (ok) f.setValue(core::CStrNum(value));
      addChangeMark(this);
    }
    core::VerifGridEdt(DatMovv(), GridMovv);
  });
}

void frmDetRigVxx::GridMovv_Error(int dataError, const QString& description) {
  if (dataError == kGridWriteError) return;
  ui::Dialogs::msgBox(description, ui::vbExclamation);
}

// ---- The driver -------------------------------------------------------------------------------

void VisVariantiRiga(DialogCaller& caller, const QString& type, db::DataControl* rows,
                     bool& allowUpdate) {
  core::runProcedure(QStringLiteral("Sect. VisVariantiRiga()"), [&] {
    if (!onCurrentRow(rows)) return;
    // The header may be null, closed or off a record; RUNDOC is then not read and allowUpdate
    // keeps its value. Being a reference, the flag changes for the caller too when it is cleared.
    const db::RecordsetPtr header = caller.headerRecordset();
    if (header && header->isOpen() && !header->bof() && !header->eof() &&
        docengine::flagValue(header->field(QStringLiteral("RUNDOC")).Value()))
      allowUpdate = false;
    // Copied after the RUNDOC test, so the grid's setting in the prepare step and call.enabled
    // below rest on the same value.
    const bool allow = allowUpdate;
    DriverShape shape;
    shape.name = QStringLiteral("VisVariantiRiga");
    shape.create = [](QWidget* owner) -> HeaderDialog* { return new frmDetRigVxx(owner); };
    shape.caption = 1438;
    shape.bind = [](HeaderDialog& d, const DriverCall&) {
      static_cast<frmDetRigVxx&>(d).addVariantColumns(900, true, false);
    };
    shape.vrf = VrfStep::AfterCaption;
    // Empty reads: the lookups are queried row by row by DisMask.
    shape.lookups = {
        {QStringLiteral("DatArt"),
         QStringLiteral("ARTICOLI.mdf"),
         false,
         [](const DriverCall&) { return QStringLiteral("SELECT NUMERO FROM tbArticoli LIMIT 0"); },
         {}},
        {QStringLiteral("DatVarAna"),
         QStringLiteral("VARIE.mdf"),
         true,
         [](const DriverCall&) { return QStringLiteral("SELECT CODICE FROM tbVarianti LIMIT 0"); },
         {}},
        {QStringLiteral("DatVarArt"),
         QStringLiteral("ARTICOLI.mdf"),
         false,
         [](const DriverCall&) { return QStringLiteral("SELECT CODICE FROM tbVarianti LIMIT 0"); },
         {}},
    };
    // The caller's own rows recordset, moved next and back so that the row and its headings
    // are shown.
    shape.shown = [rows](HeaderDialog& d, const DriverCall&) {
      auto& dialog = static_cast<frmDetRigVxx&>(d);
      const db::RecordsetPtr rs = rows->recordset();
      dialog.DatMovv()->setRecordset(rs);
      ui::DoEvents();
      dialog.showCurrentRow();
    };
    shape.prepare = [allow](HeaderDialog& d, const DriverCall&) {
      auto& dialog = static_cast<frmDetRigVxx&>(d);
      dialog.GridMovv->setCol(0);
      dialog.GridMovv->setAllowUpdate(allow);
      QString folder = QStringLiteral("#") + core::session().PathImmagini;
      QString file = QStringLiteral("Icon15.jpg");
      core::VerifUDF(dialog.Image1, folder, file);
    };
    DriverCall call;
    // The type arrives as text: " 602 " becomes 602, and a text that is no integer becomes 0.
    call.type = type.trimmed().toInt();
    call.header = header;
    call.enabled = allow;
    call.caller = &caller;
    runDriver(shape, call);
  });
}

}  // namespace docdialogs
