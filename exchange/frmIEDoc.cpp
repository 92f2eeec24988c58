/*
 * Lets the user keep layouts for exchanging documents as text files and hands the chosen one to
 * the import/export run. A layout is a row of tbDImEx with header fields in tbDImExx and body
 * fields in tbDImExx1, tied by NUMERO. QueryP loads the layouts of a direction and kind; landing
 * on one runs DatCamp_MoveComplete, which fills the options and reloads both field lists, each
 * ending in fieldsMoved. User edits go into the current rows, and savePending writes what is still
 * open before the rows are replaced or used. Code that sets widgets or swaps recordsets raises
 * showing_ so that the handlers stay quiet, then calls the needed step itself. In run mode a
 * shorter list, Combo11, drives the hidden Combo1, from which kind() is still read.
 */
#include "exchange/frmIEDoc.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTextEdit>
#include <QVBoxLayout>

#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/data/records.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/windows/openershape.h"
#include "core/windows/windows.h"
#include "docengine/lines.h"
#include "exchange/docrun.h"
#include "exchange/engine.h"
#include "exchange/frmIE.h"
#include "exchange/layoutlist.h"
#include "office/docoffice.h"
#include "pickers/frmSeekCF.h"
#include "pickers/seekcf.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/db/transaction.h"
#include "platform/fs/fs.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "print/stamprpt.h"

namespace exchange {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

// Tells setMode in which of the window's two modes a tool is visible; Both keeps it in view
// throughout.
enum class ToolMode { Editing, Both, Run };

// One toolbar entry. The number is the id that toolNumber looks up, while the name is what
// toolClick receives, so the two serve different lookups and both must stay unique.
struct DocTool {
  int number;
  const char* name;
  const char* icon;
  const char* toolTip;
  ToolMode mode;
};
// The array order is the order on the toolbar; the numbers are only ids and need not ascend. A
// name changed here must change in toolClick's handler table too, because the match is exact and
// an unmatched tool does nothing.
const DocTool kDocTools[] = {
    {3, "Configurazione", "New", "Nuova Configurazione (per tabella selezionata)",
     ToolMode::Editing},
    {4, "Cancella", "Delete", "Cancella la Configurazione", ToolMode::Editing},
    {0, "Testo", "Testo", "Aggiunge un Campo Testo", ToolMode::Editing},
    {10, "Campi Obbligatori", "Item1", "Inserisce campi obbligatori ...", ToolMode::Editing},
    {11, "Verifica Campi", "Delete_Record", "Verifica successione campi ...", ToolMode::Editing},
    {1, "Stampa", "Print", "Stampa il tracciato record", ToolMode::Editing},
    {2, "Aiuto", "Help", "", ToolMode::Editing},
    {7, "Selezione File", "File", "Selezione del file .txt", ToolMode::Both},
    {13, "Pre-Esegue", "Calculate", "", ToolMode::Run},
    {8, "Esegue", "Run", "Esegue Import o Export", ToolMode::Run},
    {12, "Uscita", "Exit", "", ToolMode::Both},
};

void tell(int message) { ui::Dialogs::msgBox(core::DizionMsg(message), ui::vbInformation); }
// The second button is the default, so pressing Enter at once answers No. Callers rely on this to
// make a deletion or a mass change a deliberate choice.
bool confirmed(const QString& text) {
  return ui::Dialogs::msgBox(text, ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2) ==
         ui::vbYes;
}

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// A null or closed recordset counts as zero rows, so callers can test for emptiness before the
// lists have been loaded.
int rowsOf(const db::RecordsetPtr& rs) { return rs && rs->isOpen() ? int(rs->RecordCount()) : 0; }

// Whether the rows hold one whose CAMPO is `name`; the position is given back.
bool holds(const db::RecordsetPtr& rows, const QString& name) {
  // Leaves before any move, since an empty set has no row to visit or to come back to.
  if (rowsOf(rows) == 0) return false;
  const QVariant here = hasCurrentRow(rows) ? rows->Bookmark() : QVariant();
  bool found = false;
  // The loop steps on once more after a match, before it tests found, so the cursor ends one row
  // beyond the match and has to be put back below.
  for (rows->MoveFirst(); !rows->eof() && !found; rows->MoveNext())
    found = sameName(rows->field("CAMPO").toString().trimmed(), name);
  // If the caller stood on no row there is no bookmark to return to, and the cursor goes to the
  // first row instead of staying past the end.
  if (here.isValid())
    rows->setBookmark(here);
  else
    rows->MoveFirst();
  return found;
}

// The catalogue empty: four columns, one empty data row, the number and field headers.
void clearCatalogue(ui::FlexGrid* grid) {
  // The blank data row is more than decoration: AggCampoDoc takes an empty cell at row 1, column 1
  // to mean that no catalogue is loaded and refuses to add a field.
  grid->setCols(4);
  grid->setRows(2);
  grid->setFixedRows(1);
  for (int c = 0; c < 4; ++c) grid->setTextMatrix(1, c, QString());
  // The headers are padded or cut to a fixed width: a six-letter caption in the first column keeps
  // four letters, a two-letter one gains two spaces.
  grid->setTextMatrix(0, 0, core::DizionMsg(1147).leftJustified(4, u' ', true));
  grid->setTextMatrix(0, 1, core::DizionMsg(1214).leftJustified(17, u' ', true));
  grid->setColAlignment(0, 4);
  grid->setFont(QFont(QStringLiteral("Calibri"), 11));
}

// The file of an automatic run: in the folder of `path`, the file named as its last part or as
// that name followed by an extension (so that the order 12 never takes the confirmation of the
// order 120); the first in name order; empty when there is none.
QString confirmationFile(const QString& path) {
  const int cut = path.lastIndexOf(u'\\');
  const QString folder = cut >= 0 ? path.left(cut + 1) : QString();
  const QString name = path.mid(cut + 1);
  const QDir dir(platform::fs::nativePath(folder.isEmpty() ? QStringLiteral(".") : folder));
  // The native path is used only for listing. The result is joined to the folder as it was given,
  // so the path stored in the layout keeps its backslash form.
  for (const QFileInfo& f : dir.entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase))
    if (sameName(f.fileName(), name) || sameName(f.completeBaseName(), name))
      return folder + f.fileName();
  return {};
}

}  // namespace

frmIEDoc::frmIEDoc(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmIEDoc"),
                           QStringLiteral("Import/Export Documenti")) {
  build();
}

frmIEDoc::~frmIEDoc() = default;

// Creates the widgets, wires them, then calls Form_Initialize and setMode. That order matters:
// Form_Initialize reads Combo1 and Check33 and clears both catalogues, and setMode looks up tools
// and tabs, so all of these must exist by then.
void frmIEDoc::build() {
  DatCamp = new db::DataControl(this, QStringLiteral("DatCamp"));
  DatCampp = new db::DataControl(this, QStringLiteral("DatCampp"));
  DatCampp1 = new db::DataControl(this, QStringLiteral("DatCampp1"));
  auto* layout = new QVBoxLayout(this);
  ActiveBarPrc = new ui::ToolBands(this, layout, QStringLiteral("ActiveBarPrc"));
  ui::Band* band = ActiveBarPrc->addBand(core::kBand, ui::BandKind::ToolBar);
  QStringList icons;
  for (const DocTool& t : kDocTools) {
    ui::ToolSpec spec;
    spec.caption = QString::fromUtf8(t.name);
    spec.toolTip = QString::fromUtf8(t.toolTip);
    spec.id = t.number;
    band->addTool(QString::fromUtf8(t.name), spec);
  }
  connect(ActiveBarPrc, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& tool) { toolClick(tool); });

  auto* top = new QGridLayout;
  layout->addLayout(top);
  Option1 = new QRadioButton(QStringLiteral(" I m p o r t"), this);
  Option1->setObjectName(QStringLiteral("Option1"));
  Option2 = new QRadioButton(QStringLiteral(" E x p o r t"), this);
  Option2->setObjectName(QStringLiteral("Option2"));
  // Import is the starting direction, so direction() has a defined answer before the user touches
  // either button.
  Option1->setChecked(true);
  top->addWidget(Option1, 0, 0);
  top->addWidget(Option2, 0, 1);
  Combo1 = new QComboBox(this);
  Combo1->setObjectName(QStringLiteral("Combo1"));
  Combo11 = new QComboBox(this);
  Combo11->setObjectName(QStringLiteral("Combo11"));
  // Both lists share one grid cell. setMode shows one and hides the other, so they do not overlap
  // on screen.
  top->addWidget(Combo1, 1, 0, 1, 2);
  top->addWidget(Combo11, 1, 0, 1, 2);
  top->addWidget(ui::newLabel(this, QStringLiteral("Label3"), QStringLiteral("Anno")), 0, 2);
  Combo2 = new QComboBox(this);
  Combo2->setObjectName(QStringLiteral("Combo2"));
  top->addWidget(Combo2, 1, 2);
  GridCamp = new ui::DataGrid(this, QStringLiteral("GridCamp"));
  bindLayoutList(GridCamp, DatCamp);
  GridCamp->setAllowUpdate(true);
  top->addWidget(GridCamp, 2, 0, 1, 3);
  top->addWidget(
      ui::newLabel(this, QStringLiteral("Label1"), QStringLiteral("Percorso del file (.txt)")), 3,
      0);
  Text1 = new QLineEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  top->addWidget(Text1, 3, 1, 1, 2);
  CheckFile = new QCheckBox(QStringLiteral("Elimina file dopo importazione"), this);
  CheckFile->setObjectName(QStringLiteral("CheckFile"));
  top->addWidget(CheckFile, 4, 0, 1, 3);

  SSTab1 = new ui::SSTab(this, QStringLiteral("SSTab1"));
  layout->addWidget(SSTab1, 1);
  auto* options = new QWidget(SSTab1);
  auto* results = new QWidget(SSTab1);
  SSTab1->addTab(options, QStringLiteral("Configurazioni"));
  SSTab1->addTab(results, QStringLiteral("Risultati"));
  auto* grid = new QGridLayout(options);
  auto check = [this, options](const char* name, const char* caption) {
    auto* c = new QCheckBox(QString::fromUtf8(caption), options);
    c->setObjectName(QString::fromLatin1(name));
    return c;
  };
  Check1 = check("Check1", "Separatore di campo");
  MaskEdBox1 = new ui::MaskEdBox(options, QStringLiteral("MaskEdBox1"));
  MaskEdBox1->setMaxLength(1);
  Check2 = check("Check2", "Rispetta numerazione");
  Check22 = check("Check22", "........... rif. fornitore (su records di corpo)");
  Check3 = check("Check3", "Movimenta Magazzino");
  Check33 = check("Check33", "Movimenta Ordini ...");
  Check4 = check("Check4", "Stesso Forn./Cli.");
  Check6 = check("Check6", "Sostituisci apici");
  Check7 = check("Check7", "Testa/Corpo su stesso record");
  Check8 = check("Check8", "Solo articoli (escluse note)");
  Check9 = check("Check9", "1^ record intestato (nomi campi)");
  Check10 = check("Check10", "Causale Magazzino libera");
  Text2 = new QLineEdit(options);
  Text2->setObjectName(QStringLiteral("Text2"));
  Text2->setReadOnly(true);
  Command2 = new QPushButton(options);
  Command2->setObjectName(QStringLiteral("Command2"));
  Command2->setToolTip(QStringLiteral("Seleziona Cliente/Fornitore"));
  grid->addWidget(Check1, 0, 0);
  grid->addWidget(MaskEdBox1, 0, 1);
  grid->addWidget(Check2, 0, 2);
  grid->addWidget(Check22, 0, 3);
  grid->addWidget(Check3, 1, 0);
  grid->addWidget(Check33, 1, 1);
  grid->addWidget(Check6, 1, 2);
  grid->addWidget(Check8, 1, 3);
  grid->addWidget(Check7, 2, 0);
  grid->addWidget(Check9, 2, 1);
  grid->addWidget(Check10, 2, 2);
  grid->addWidget(Check4, 3, 0);
  grid->addWidget(Text2, 3, 1);
  grid->addWidget(Command2, 3, 2);
  Label5 = ui::newLabel(options, QStringLiteral("Label5"), QStringLiteral("Separatore documento"));
  MaskEdBox2 = new ui::MaskEdBox(options, QStringLiteral("MaskEdBox2"));
  MaskEdBox2->setMaxLength(10);
  MaskEdBox2->setToolTip(
      QStringLiteral("Stringa o carattere che separa un doc.to dall'altro (max.10 caratteri)"));
  grid->addWidget(Label5, 4, 0);
  grid->addWidget(MaskEdBox2, 4, 1);
  // The loop runs over references to the two members, so the assignment to g fills GridCampp and
  // GridCampp1 themselves. Comparing addresses tells which of them is being built, as both are
  // still without a grid at that point.
  for (ui::DataGrid*& g : {std::ref(GridCampp), std::ref(GridCampp1)}) {
    const bool head = &g == &GridCampp;
    g = new ui::DataGrid(options,
                         head ? QStringLiteral("GridCampp") : QStringLiteral("GridCampp1"));
    addFieldColumns(g, 8);
    // Locked at the start; fieldsMoved unlocks this column when the current row is a free text
    // field.
    g->Columns()[0].setLocked(true);
    // These two columns cannot be typed in. Their button goes to InvFlagCampo, which flips a flag
    // of the row.
    for (int i : {6, 7}) {
      g->Columns()[i].setLocked(true);
      g->Columns()[i].setButton(true);
    }
    g->setDataSource(head ? DatCampp : DatCampp1);
    g->setToolTip(QStringLiteral("Doppio Click per cancellare il campo ..."));
    g->setAllowUpdate(true);
    g->setFont(QFont(QStringLiteral("Calibri")));
    grid->addWidget(g, 5, head ? 0 : 2, 1, 2);
  }
  Text3 = new QTextEdit(results);
  Text3->setObjectName(QStringLiteral("Text3"));
  Text3->setReadOnly(true);
  (new QVBoxLayout(results))->addWidget(Text3);

  Label2 =
      ui::newLabel(this, QStringLiteral("Label2"), QStringLiteral("Tabella Testa + Tabella Corpo"));
  layout->addWidget(Label2);
  auto* catalogues = new QHBoxLayout;
  layout->addLayout(catalogues, 1);
  FlexTab = new ui::FlexGrid(this, QStringLiteral("FlexTab"));
  FlexTab1 = new ui::FlexGrid(this, QStringLiteral("FlexTab1"));
  catalogues->addWidget(FlexTab);
  catalogues->addWidget(FlexTab1);

  // Wraps a handler so that it is skipped while showing_ is set and otherwise runs under its
  // section name. The flag is read when the signal arrives, not when the handler is connected. The
  // section pointer is kept inside the handler, so it must be a string literal or something that
  // lives as long.
  auto guard = [this](const char* section, std::function<void()> body) {
    return [this, section, body] {
      if (showing_) return;
      core::runProcedure(QString::fromLatin1(section), body);
    };
  };
  // Qt raises activated for a choice by the user, not for setCurrentIndex. Code that changes
  // Combo1 itself, as Combo11_Click does, must therefore call Combo1_Click afterwards.
  connect(Combo1, QOverload<int>::of(&QComboBox::activated), this,
          guard("Sect. Combo1_Click()", [this] { Combo1_Click(); }));
  connect(Combo11, QOverload<int>::of(&QComboBox::activated), this,
          guard("Sect. Combo1_Click()", [this] { Combo11_Click(); }));
  connect(Combo2, QOverload<int>::of(&QComboBox::activated), this,
          guard("Sect. Combo2_Click()", [this] { Combo2_Click(); }));
  for (QRadioButton* option : {Option1, Option2})
    connect(option, &QRadioButton::clicked, this, guard("Sect. QueryP()", [this] {
              // TIPOTABELLA counts from 1 while the list counts from 0, so kind 0 is looked up as
              // "1". The same shift is made wherever a layout is created or searched.
              QueryP(direction(), kind() >= 0 ? QString::number(kind() + 1) : QString());
            }));
  connect(Check1, &QCheckBox::clicked, this,
          guard("Sect. Check1_Click()", [this] { Check1_Click(true); }));
  connect(Check4, &QCheckBox::clicked, this,
          guard("Sect. Check4_Click()", [this] { Check4_Click(); }));
  connect(Command2, &QPushButton::clicked, this,
          guard("Sect. Command2_Click()", [this] { Command2_Click(); }));
  // Besides showing_, a deletion in progress silences this handler, so that the options are not
  // refilled from a layout that is just being removed.
  connect(DatCamp, &db::DataControl::moveComplete, this, [this] {
    if (showing_ || deleting_) return;
    core::runProcedure(QStringLiteral("Sect. DatCamp_MoveComplete()"),
                       [this] { DatCamp_MoveComplete(); });
  });
  connect(DatCampp, &db::DataControl::moveComplete, this, [this] {
    if (!showing_) fieldsMoved(true);
  });
  connect(DatCampp1, &db::DataControl::moveComplete, this, [this] {
    if (!showing_) fieldsMoved(false);
  });
  // The options are the current layout's columns, written as the user changes them.
  auto boolColumn = [this, guard](QCheckBox* box, const char* column) {
    connect(box, &QCheckBox::clicked, this,
            guard("Sect. ActiveBarPrc_ToolClick()",
                  [this, box, column] { writeLayout(column, box->isChecked() ? 1 : 0); }));
  };
  boolColumn(CheckFile, "CANCFILE");
  boolColumn(Check2, "RISPNUM");
  boolColumn(Check22, "RISPNUMFOR");
  boolColumn(Check3, "MOVMAG");
  boolColumn(Check6, "SOSTAPIC");
  boolColumn(Check7, "TESTCORP");
  boolColumn(Check8, "SOLOART");
  boolColumn(Check9, "INTESTT");
  boolColumn(Check10, "CAUSMGLIB");
  // The set of mandatory fields depends on this option, so it is worked out again at once.
  // CampiObblig and Esegue use mandatory_ as it stands and would otherwise follow the previous
  // setting.
  connect(Check33, &QCheckBox::clicked, this, guard("Sect. ArrayyTC()", [this] {
            writeLayout("MOVMAGORD", Check33->isChecked() ? 1 : 0);
            mandatory_ = ArrayyTC(kind(), Check33->isChecked());
          }));
  connect(Text1, &QLineEdit::editingFinished, this,
          guard("Sect. ActiveBarPrc_ToolClick()", [this] { writeLayout("PATHH", Text1->text()); }));
  connect(MaskEdBox1, &QLineEdit::editingFinished, this,
          guard("Sect. MaskEdBox1_Validate()", [this] {
            // With the separator option ticked an empty box is refused: focus returns to it and
            // the stored value stays as it was. The text is trimmed for the test, so a single
            // space counts as empty too.
            if (Check1->isChecked() && MaskEdBox1->text().trimmed().isEmpty()) {
              tell(33);
              MaskEdBox1->setFocus();
              MaskEdBox1->selectAll();
              return;
            }
            writeLayout("SEPCAMPD", MaskEdBox1->text());
          }));
  connect(MaskEdBox2, &QLineEdit::editingFinished, this,
          guard("Sect. MaskEdBox2_Validate()", [this] {
            const db::RecordsetPtr head = fields(true);
            // The document separator is kept in SEPDOC of the first header row. On any other row
            // the box is disabled and blank, and leaving it must not write that blank into the
            // row.
            if (!hasCurrentRow(head) || head->AbsolutePosition() != 1) return;
            // Leaving the box without a change causes no write. The cut to 10 repeats the limit
            // set on the box.
            if (head->field("SEPDOC").toString() == MaskEdBox2->text()) return;
            head->field("SEPDOC") = MaskEdBox2->text().left(10);
            head->Update();
          }));
  for (const bool head : {true, false}) {
    ui::DataGrid* g = head ? GridCampp : GridCampp1;
    // Runs before a typed value reaches the row; the check may change the value or refuse it
    // through the two references. In the body grid, columns beyond 4 skip the check, while in the
    // header grid each column goes through it.
    g->setBeforeColUpdate([this, head](int col, const QVariant&, QVariant& value, bool& cancel) {
      if (!head && col > 4) return;
      ElabGrid(head, col, value, cancel);
    });
    // Saves the row after each accepted cell, so an edit does not wait for the user to move to
    // another row. The edit mode is tested because the row may have nothing open.
    connect(g, &ui::DataGrid::afterColUpdate, this, [this, head] {
      core::runProcedure(QStringLiteral("Sect. GridCampp_AfterColUpdate()"), [this, head] {
        const db::RecordsetPtr rows = fields(head);
        if (hasCurrentRow(rows) && rows->EditMode() != db::adEditNone) rows->Update();
      });
    });
    connect(g, &QAbstractItemView::doubleClicked, this, [this, head] {
      core::runProcedure(QStringLiteral("Sect. ElabGrid1()"), [this, head] { ElabGrid1(head); });
    });
    connect(g, &ui::DataGrid::buttonClick, this, [this, head](int col) {
      core::runProcedure(QStringLiteral("Sect. InvFlagCampo()"),
                         [this, head, col] { InvFlagCampo(head, col); });
    });
    ui::FlexGrid* catalogue = head ? FlexTab : FlexTab1;
    // AggCampoDoc reads the field from the catalogue's current row, so the clicked row is made
    // current first.
    connect(catalogue, &QAbstractItemView::doubleClicked, this,
            [this, head, catalogue](const QModelIndex& at) {
              if (!editing_) return;
              catalogue->setRow(at.row());
              core::runProcedure(QStringLiteral("Sect. AggCampoDoc()"),
                                 [this, head] { AggCampoDoc(head, false); });
            });
  }
  const core::Session& s = core::session();
  // The window takes its own copy of the session's year. Combo2_Click changes only these copies,
  // so choosing another year here leaves the session's values as they are.
  dataLogin_ = s.DataLogin;
  annoSuff_ = s.AnnoSuff;
  Form_Initialize();
  setMode(true);
}

ui::Tool* frmIEDoc::toolNumber(int id) const { return ActiveBarPrc->toolById(core::kBand, id); }

// A tool shows when its mode is Both or when being an editing tool agrees with the mode asked for.
// In run mode, for example, Esegue gives false == false and is shown, while Cancella gives true ==
// false and is hidden. editing_ is stored because the enabling rules and the field editor consult
// it later.
void frmIEDoc::setMode(bool editing) {
  editing_ = editing;
  for (const DocTool& t : kDocTools)
    if (ui::Tool* tool = toolNumber(t.number))
      tool->setVisible(t.mode == ToolMode::Both || (t.mode == ToolMode::Editing) == editing);
  SSTab1->setTabVisible(0, editing);
  SSTab1->setTabVisible(1, !editing);
  // Hiding Combo1 does not retire it: its index remains the document kind in run mode too.
  for (QWidget* w : std::initializer_list<QWidget*>{Label2, FlexTab, FlexTab1, Combo1})
    w->setVisible(editing);
  Combo11->setVisible(!editing);
  CheckFile->setVisible(!editing);
}

// Runs once from build and again from buildCatalogues at each change of kind or year. It empties
// both catalogues, so it has to come before they are filled.
void frmIEDoc::Form_Initialize() {
  core::ActBarIco(ActiveBarPrc, core::kBand,
                  {QStringLiteral("Configurazione,New"), QStringLiteral("Cancella,Delete")}, 1);
  core::ActBarIco(
      ActiveBarPrc, core::kBand,
      {QStringLiteral("Testo,Testo"), QStringLiteral("Stampa,Print"), QStringLiteral("Aiuto,Help"),
       QStringLiteral("Selezione File,File"), QStringLiteral("Pre-Esegue,Calculate"),
       QStringLiteral("Esegue,Run"), QStringLiteral("Uscita,Exit")},
      0);
  core::ActBarIco(
      ActiveBarPrc, core::kBand,
      {QStringLiteral("Campi Obbligatori,Item1"), QStringLiteral("Verifica Campi,Delete_Record")},
      2);
  const int p = kind();
  const bool customer = p == 1 || p == 2 || p == 3 || p == 4 || p == 6 || p == 7 || p == 9;
  core::ActBarIco(
      Command2, QString(),
      {customer ? QStringLiteral("Customer,Customer") : QStringLiteral("Supplier,Supplier")}, 12);
  names_ = pseudoNames();
  // Reads the check box, so the layout must already be shown. Combo1_Click keeps to this by
  // calling QueryP, which sets Check33 from the row, before buildCatalogues.
  mandatory_ = ArrayyTC(p, Check33->isChecked());
  clearCatalogue(FlexTab);
  clearCatalogue(FlexTab1);
}

// The index is the kind because the opener adds the captions in kind order; -1 means none chosen.
// Sorting or filtering Combo1 would shift every kind, which is why the shortened list is a
// separate box.
int frmIEDoc::kind() const { return Combo1->currentIndex(); }
QString frmIEDoc::direction() const {
  return Option1->isChecked() ? QStringLiteral("I") : QStringLiteral("E");
}
db::RecordsetPtr frmIEDoc::layouts() const { return DatCamp->recordset(); }
db::RecordsetPtr frmIEDoc::fields(bool head) const {
  return (head ? DatCampp : DatCampp1)->recordset();
}
bool frmIEDoc::hasLayout() const { return hasCurrentRow(layouts()); }
// Gives 0 without a current layout. The field lists are then queried for number 0 instead of
// keeping the rows of the layout shown before.
qlonglong frmIEDoc::layoutNumber() const {
  return hasLayout() ? layouts()->field("NUMERO").toLongLong() : 0;
}
// Answers from the stored row and not from Check33, so it is right even where the box is not in
// step, and false when no layout is current.
bool frmIEDoc::movmagord() const {
  return hasLayout() && layouts()->field("MOVMAGORD").Value().toInt() != 0;
}

QString frmIEDoc::headerTable() const {
  return kind() >= 0 ? docHeaderTable(kind(), annoSuff_) : QString();
}

// Writes the open edits of the layout and of both field lists. It must run before their recordsets
// are replaced or requeried, before a run reads them and when the window closes, or the last typed
// value could be lost.
void frmIEDoc::savePending() {
  for (const db::RecordsetPtr& rs : {layouts(), fields(true), fields(false)})
    if (hasCurrentRow(rs) && rs->EditMode() != db::adEditNone) rs->Update();
}

// The steps depend on each other: the direction is settled before QueryP puts it in the query, the
// layout's options are shown before the columns and tools that follow from them, and the
// catalogues come last because they depend on the layout's MOVMAGORD.
void frmIEDoc::Combo1_Click() {
  const int p = kind();
  if (p < 0) return;
  ui::Hourglass wait;
  Option2->setEnabled(true);
  // Confirmations can only be imported. Export is switched on again above for each choice, so that
  // leaving this kind frees the button.
  if (p == kDocConfirmation) {
    Option1->setChecked(true);
    Option2->setEnabled(false);
  }
  QueryP(direction(), QString::number(p + 1));
  Check1_Click(false);
  // Placed after QueryP because DatCamp_MoveComplete sets the same tool by direction and flag
  // alone; this second test adds the kind.
  toolNumber(13)->setEnabled((p == kDocReceivingNote || p == kDocConfirmation) &&
                             Check33->isChecked());
  Combo2->setEnabled(!(p >= 4 && p <= 6) && p != kDocConfirmation);
  buildCatalogues();
  GridCamp->setFocus();
}

void frmIEDoc::Combo11_Click() {
  // The row is matched by its text because the two lists have different indexes. If only kinds 0
  // and 3 have layouts, the second entry here has index 1 but stands for index 3 in Combo1.
  const int at = Combo1->findText(Combo11->currentText());
  if (at < 0) return;
  Combo1->setCurrentIndex(at);
  Combo1_Click();
}

void frmIEDoc::Combo2_Click() {
  const QString year = Combo2->currentText().trimmed();
  // Only the last two digits count, so 2024 gives 24. A text that is too short, or the year
  // already in use, ends here and avoids a needless reload.
  if (year.size() < 2 || year.right(2) == annoSuff_) return;
  // The first four characters are kept and the year's two digits are put after them, so the first
  // four must not be changed here.
  dataLogin_ = dataLogin_.left(4) + year.right(2);
  annoSuff_ = year.right(2);
  if (kind() >= 0) Combo1_Click();
}

void frmIEDoc::buildCatalogues() {
  const int p = kind();
  // Comes first because it clears both lists and fills names_, whose endCustomer is passed to
  // docCatalogue below. With an unknown kind the lists then stay empty.
  Form_Initialize();
  const DocExchangeKind* k = docExchangeKind(p);
  if (!k) return;
  db::ConnectionPtr cn = openChoiceDatabase(k->database);
  // The fields come back as lists in c, so the database is closed again before they are shown.
  const DocCatalogue c = docCatalogue(cn, p, annoSuff_, direction() == QLatin1String("I"),
                                      movmagord(), names_.endCustomer);
  cn->Close();
  fillCatalogue(FlexTab, c.head);
  fillCatalogue(FlexTab1, c.body);
  const core::Session& s = core::session();
  FlexTab->setToolTip(s.PathDitta + k->database + QStringLiteral(".mdf (") + headerTable() +
                      QLatin1Char(')'));
  FlexTab1->setToolTip(s.PathDitta + k->database + QStringLiteral(".mdf (") +
                       docRowsTable(p, annoSuff_) + QLatin1Char(')'));
}

// Opens the header or body fields of one layout for editing. The order by SQZ is what gives "the
// first row" its meaning: the separator is read from that row, and VerifCampiDoc adds up the
// widths in this order.
db::RecordsetPtr frmIEDoc::openFields(bool head, qlonglong layout) {
  auto rs = db::Recordset::create();
  rs->Open(QStringLiteral("SELECT * FROM ") +
               (head ? QStringLiteral("tbDImExx") : QStringLiteral("tbDImExx1")) +
               QStringLiteral(" WHERE NUMERO = ? ORDER BY SQZ"),
           cn_, db::adOpenKeyset, db::adLockOptimistic, {layout});
  return rs;
}

void frmIEDoc::reloadFields(bool head, bool last) {
  db::RecordsetPtr rs = openFields(head, layoutNumber());
  // Swapping the recordset can raise moveComplete, which would run fieldsMoved in the middle of
  // the change. It is held back here and called once at the end, after the cursor has reached its
  // final row.
  showing_ = true;
  (head ? DatCampp : DatCampp1)->setRecordset(rs);
  showing_ = false;
  if (last && rs->RecordCount() > 0) rs->MoveLast();
  fieldsMoved(head);
}

// Replaces the list of layouts by those of one direction and kind. The connection is opened at the
// first call and then kept in cn_ for the field lists, the deletion and the printout, which
// therefore need a QueryP before them.
void frmIEDoc::QueryP(const QString& dir, const QString& tipo) {
  if (!cn_) cn_ = openChoiceDatabase(QStringLiteral("XIMPOSTAZ"));
  // Has to precede the new recordset, since the open edits belong to the one about to be dropped.
  savePending();
  auto rs = db::Recordset::create();
  rs->Open(QStringLiteral("SELECT * FROM tbDImEx WHERE IMPEXP = ? AND TIPOTABELLA = ? ORDER BY "
                          "NUMERO"),
           cn_, db::adOpenKeyset, db::adLockOptimistic, {dir, kind() >= 0 ? tipo : QString()});
  showing_ = true;
  DatCamp->setRecordset(rs);
  showing_ = false;
  DatCamp_MoveComplete();
  // The message appears only once a kind is chosen, so the opener's first call, made without one,
  // stays silent. The window has already been cleared by the step above.
  if (!hasLayout() && kind() >= 0) {
    tell(28);
    return;
  }
  CheckFile->setEnabled(dir == QLatin1String("I"));
}

// Shows the current layout. Everything is disabled first and then enabled by direction, kind and
// mode, so a control not named below stays off and nothing carries over from the previous layout.
// Without a current layout the boxes are cleared as well.
void frmIEDoc::DatCamp_MoveComplete() {
  for (QWidget* w : std::initializer_list<QWidget*>{Check1, Check2, Check22, Check3, Check33,
                                                    Check4, Check6, Check7, Check8, Check9, Check10,
                                                    MaskEdBox1, Text1, Command2})
    w->setEnabled(false);
  toolNumber(13)->setEnabled(false);
  const bool on = hasLayout();
  const int p = kind();
  const bool imp = direction() == QLatin1String("I");
  // Keeps the field handlers quiet while the controls are filled, so showing a layout does not
  // write it back.
  showing_ = true;
  if (on) {
    db::Recordset& r = *layouts();
    Check1->setEnabled(true);
    toolNumber(13)->setEnabled(imp && r.field("MOVMAGORD").Value().toInt() != 0);
    if (editing_) {
      Check2->setEnabled(imp);
      Check22->setEnabled(imp);
      Check6->setEnabled(imp);
      Check3->setEnabled(imp && p != kDocQuote);
      Check33->setEnabled(imp && (p == kDocReceivingNote || p == kDocConfirmation));
      Check4->setEnabled(true);
      MaskEdBox1->setEnabled(true);
      Check8->setEnabled(true);
      Check7->setEnabled(!imp);
      Check9->setEnabled(!imp);
      Check10->setEnabled(!imp && p == kDocDeliveryNote);
    }
    // The path is closed to typing in one case only: an export whose FILENAME flag is set. With
    // the flag set on an import, or with no flag, it stays open.
    Text1->setEnabled(!(r.field("FILENAME").Value().toInt() != 0 && !imp));
    auto set = [&r](QCheckBox* box, const char* column) {
      box->setChecked(r.field(QLatin1String(column)).Value().toInt() != 0);
    };
    set(Check1, "SEPCAMP");
    set(Check2, "RISPNUM");
    set(Check22, "RISPNUMFOR");
    set(Check3, "MOVMAG");
    set(Check33, "MOVMAGORD");
    set(Check4, "STSCF");
    set(Check6, "SOSTAPIC");
    set(Check7, "TESTCORP");
    set(Check8, "SOLOART");
    set(Check9, "INTESTT");
    set(Check10, "CAUSMGLIB");
    set(CheckFile, "CANCFILE");
    Command2->setEnabled(editing_ && Check4->isChecked());
    Text1->setText(r.field("PATHH").toString());
    MaskEdBox1->setText(r.field("SEPCAMPD").toString());
    Text2->setText(r.field("CODICE_CF").toString());
  } else {
    for (QCheckBox* b : {Check1, Check2, Check22, Check3, Check33, Check4, Check6, Check7, Check8,
                         Check9, Check10, CheckFile})
      b->setChecked(false);
    Text1->clear();
    MaskEdBox1->clear();
    Text2->clear();
  }
  showing_ = false;
  // cn_ is null until the first QueryP, and the field lists cannot be opened without it. They are
  // reloaded even with no layout, which takes the rows of the previous one off the screen.
  if (cn_) {
    reloadFields(true, false);
    reloadFields(false, false);
  }
}

// Brings the controls in line with the current field row. The first column can be edited only on
// rows of type X, where the user supplies the text; on catalogue rows it is locked so that the
// name keeps matching a field.
void frmIEDoc::fieldsMoved(bool head) {
  const db::RecordsetPtr rows = fields(head);
  const bool on = hasCurrentRow(rows);
  ui::DataGrid* g = head ? GridCampp : GridCampp1;
  g->Columns()[0].setLocked(!(on && rows->field("TIPOCAMPO").toString().trimmed() == "X"));
  if (!head) return;
  // AbsolutePosition counts from 1, so this picks out the first header row, the holder of SEPDOC.
  // On the other rows the separator box is shown empty and disabled.
  const bool first = on && rows->AbsolutePosition() == 1;
  showing_ = true;
  MaskEdBox2->setText(first ? rows->field("SEPDOC").toString() : QString());
  showing_ = false;
  MaskEdBox2->setEnabled(first && editing_);
  Label5->setEnabled(first && editing_);
}

// A layout with a field separator does without columns 1 and 2, so both grids hide them, and the
// separator box opens only in that case. Call it after Check1 is set from code, because setChecked
// does not raise the clicked signal that would do it.
void frmIEDoc::showSeparatorOption() {
  const bool sep = Check1->isChecked();
  for (ui::DataGrid* g : {GridCampp, GridCampp1}) {
    g->Columns()[1].setVisible(!sep);
    g->Columns()[2].setVisible(!sep);
  }
  MaskEdBox1->setEnabled(sep && hasLayout() && editing_);
}

// The argument separates a click from a refresh. Combo1_Click passes false, which adjusts the
// columns without writing the value just read back to the layout and without moving the focus.
void frmIEDoc::Check1_Click(bool byUser) {
  if (byUser) writeLayout("SEPCAMP", Check1->isChecked() ? 1 : 0);
  showSeparatorOption();
  if (byUser && Check1->isChecked()) MaskEdBox1->setFocus();
}

void frmIEDoc::Check4_Click() {
  writeLayout("STSCF", Check4->isChecked() ? 1 : 0);
  Command2->setEnabled(Check4->isChecked());
  // Unticking also empties the stored code, so no earlier customer or supplier stays behind in the
  // layout where the user can no longer choose it.
  if (!Check4->isChecked()) {
    writeLayout("CODICE_CF", QVariant());
    Text2->clear();
  }
}

void frmIEDoc::Command2_Click() {
  if (!hasLayout()) return;
  const int p = kind();
  const bool customers = p >= 1 && p <= 9 && p != 5;
  auto picker = std::make_unique<pickers::frmSeekCF>();
  const QString table = customers ? QStringLiteral("tbClienti") : QStringLiteral("tbFornitori");
  // The name filter is left empty, so the picker starts with the whole table in order of name.
  const QString sql = db::sql::appendClauses(pickers::CFApreMin(QString(), QString(), table),
                                             QStringLiteral(" ORDER BY NOMINATIVO"));
  db::ConnectionPtr cn, vcn;
  db::RecordsetPtr rs, vrs;
  const core::Session& s = core::session();
  if (core::ApriDBAdo(picker.get(), picker->DatSeekCF, s.PathDitta + QStringLiteral("CLIENTI.mdf"),
                      sql, cn, rs) != 0)
    return;
  if (core::ApriDBAdo(picker.get(), picker->DatValut, s.PathAltro + QStringLiteral("VARIE.mdf"),
                      QStringLiteral("SELECT CODICE FROM tbValute LIMIT 0"), vcn, vrs) != 0)
    return;
  // The mark "0" is compared again after the pick, and a choice is accepted only if the picker
  // still carries it.
  picker->vrf->setText(QStringLiteral("0"));
  picker->vrf1->setText(customers ? QStringLiteral("C") : QStringLiteral("F"));
  const pickers::PickOutcome outcome = picker->pick();
  const db::RecordsetPtr chosen = picker->list();
  // The code is read before the picker is closed, while its list and current row are still there.
  // A cancelled pick or an empty list writes nothing.
  if (outcome == pickers::PickOutcome::Confirmed && picker->callerCode() == QLatin1String("0") &&
      hasCurrentRow(chosen))
    writeLayout("CODICE_CF", chosen->field("CODICE").Value());
  picker->close();
  picker.reset();
  // Reloading the kind shows the new code in Text2 through DatCamp_MoveComplete. It runs after a
  // cancelled pick too.
  Combo1_Click();
}

void frmIEDoc::writeLayout(const char* column, const QVariant& value) {
  writeLayoutColumn(layouts(), column, value);
}

// ---- The tools ---------------------------------------------------------------------------

void frmIEDoc::toolClick(const QString& tool) {
  // Ties each tool name to its method. The names are the ones in kDocTools and are all different,
  // so the loop below can run at most one method although it does not stop at a match.
  static const std::pair<const char*, void (frmIEDoc::*)()> handlers[] = {
      {"Configurazione", &frmIEDoc::CreaConfDoc},
      {"Cancella", &frmIEDoc::CancConfDoc},
      {"Testo", &frmIEDoc::AggCampoTestoDoc},
      {"Campi Obbligatori", &frmIEDoc::CampiObblig},
      {"Verifica Campi", &frmIEDoc::VerifCampiDoc},
      {"Stampa", &frmIEDoc::StampTracciatoDoc},
      {"Aiuto", &frmIEDoc::Aiuto},
      {"Selezione File", &frmIEDoc::SelezioneFile},
      {"Esegue", &frmIEDoc::Esegue},
      {"Pre-Esegue", &frmIEDoc::PreEsegue},
      {"Uscita", &frmIEDoc::Uscita},
  };
  core::runProcedure(QStringLiteral("Sect. ActiveBarPrc_ToolClick()"), [&] {
    for (const auto& [name, handler] : handlers)
      if (tool == QLatin1String(name)) (this->*handler)();
  });
}

void frmIEDoc::Esegue() {
  // The run is given the layout's number and list, not the contents of the boxes, so open edits
  // must be in the database first.
  savePending();
  DocRun run;
  run.mode = kRunFromWindow;
  run.import = direction() == QLatin1String("I");
  run.kind = kind();
  run.status = Text3;
  run.mandatory = mandatory_;
  run.names = names_;
  // Number 0 tells the run that no layout is current.
  run.layout = hasLayout() ? layoutNumber() : 0;
  run.yy = annoSuff_;
  run.list = DatCamp;
  ElabImpExpDoc(run);
}

void frmIEDoc::Aiuto() {
  int memo = 4;
  QString text;
  core::DizionMemo(memo, text);
}

// Adds a layout for the chosen kind and direction and makes it current. NUMERO is not set here: it
// is read after Update, once the row has been stored, and is then used to find the row again.
void frmIEDoc::CreaConfDoc() {
  const int p = kind();
  if (p < 0) {
    tell(13);
    return;
  }
  if (!confirmed(core::DizionMsg(3))) return;
  savePending();
  db::RecordsetPtr rs = layouts();
  rs->Requery();
  rs->AddNew();
  // The user's name in capitals serves as a first title, cut to 20 characters; the focus moves to
  // the layout list at the end so that it can be changed.
  rs->field("NOME") = core::session().AutoCda.toUpper().left(20);
  rs->field("IMPEXP") = direction();
  rs->field("TIPOTABELLA") = QString::number(p + 1);
  // A new layout moves stock by default except for quotes, the kind for which DatCamp_MoveComplete
  // keeps that option disabled.
  rs->field("MOVMAG") = p == kDocQuote ? 0 : 1;
  rs->Update();
  const qlonglong number = rs->field("NUMERO").toLongLong();
  // Requery and Find move the cursor through rows that are of no interest. With the handler held
  // back the options and both field lists are loaded once, for the new layout.
  showing_ = true;
  rs->Requery();
  rs->Find(QStringLiteral("NUMERO = ") + QString::number(number));
  showing_ = false;
  DatCamp_MoveComplete();
  // DatCamp_MoveComplete sets the separator check box from code, which does not touch the grid
  // columns, so they are adjusted here.
  showSeparatorOption();
  GridCamp->setCol(1);
  GridCamp->setFocus();
}

// Deletes the current layout with its fields after two separate confirmations. The number is taken
// before anything is removed, because the recordset offers no such row afterwards.
void frmIEDoc::CancConfDoc() {
  if (!hasLayout()) {
    tell(5);
    return;
  }
  if (!confirmed(core::DizionMsg(3)) || !confirmed(core::DizionMsg(625))) return;
  savePending();
  const qlonglong number = layoutNumber();
  db::RecordsetPtr locked;
  int lockFlag = 0;
  // The layout row is held while it goes, so that a second workstation deleting or editing it
  // meanwhile is refused and told who holds it.
  if (core::BlockRdAdoXX(
          cn_, locked,
          QStringLiteral("SELECT NUMERO FROM tbDImEx WHERE NUMERO = ") + QString::number(number),
          lockFlag) != 0) {
    if (locked && locked->isOpen()) locked->Close();
    return;
  }
  deleting_ = true;
  core::runProcedure(QStringLiteral("Sect. CancConfDoc()"), [&] {
    // The layout and its rows go together or not at all.
    db::TransactionScope tx(cn_);
    // The field rows go before the layout they refer to, so no step leaves fields whose layout is
    // already gone.
    for (const char* t : {"tbDImExx", "tbDImExx1", "tbDImEx"})
      cn_->Execute(
          QStringLiteral("DELETE FROM ") + QLatin1String(t) + QStringLiteral(" WHERE NUMERO = ?"),
          {number});
    tx.commit();
  });
  db::RecordsetPtr none;
  // The lock is given up only after the deletion has ended, and before the list is read again.
  core::SBlockRdAdoXX(0, none, locked, QString(), lockFlag);
  if (locked && locked->isOpen()) locked->Close();
  deleting_ = false;
  // The list is read again with the handler silent, then the row it lands on is shown once.
  showing_ = true;
  layouts()->Requery();
  showing_ = false;
  DatCamp_MoveComplete();
}

// Asks for a file to open on import or to save on export and stores it in the layout. The dialog
// starts in PathDoc2 only when that folder is set and the layout's FILENAME flag is on; otherwise
// it starts in PathCondivisa.
void frmIEDoc::SelezioneFile() {
  if (!hasLayout()) {
    tell(28);
    return;
  }
  const core::Session& s = core::session();
  const bool imp = direction() == QLatin1String("I");
  const bool named = layouts()->field("FILENAME").Value().toInt() != 0;
  const QString folder = !s.PathDoc2.trimmed().isEmpty() && named ? s.PathDoc2 : s.PathCondivisa;
  const QString path = office::DocApriFile(imp ? QStringLiteral("O") : QStringLiteral("S"),
                                           QStringLiteral("Testo (*.txt)|*.txt"),
                                           QStringLiteral("Zumel"), folder, this);
  writeLayout("PATHH", path);
  Text1->setText(path);
  Text1->setEnabled(true);
}

void frmIEDoc::StampTracciatoDoc() {
  if (!hasLayout()) {
    tell(28);
    return;
  }
  // The tool is off while the report runs, and on again however the run ends.
  struct Held {
    ui::Tool* tool;
    ~Held() { tool->setEnabled(true); }
  } held{toolNumber(1)};
  held.tool->setEnabled(false);
  const qlonglong n = layoutNumber();
  auto rows = db::Recordset::create();
  // The union marks header fields with 1 and body fields with 2, so sorting by TB and then SQZ
  // prints the header first, each part in its own sequence. The layout's columns are repeated on
  // each row. SQZ is also in the union's columns, so two otherwise equal fields at different
  // places both stay. The number is passed three times, once for each marker.
  rows->Open(QStringLiteral(
                 "SELECT * FROM tbDImEx, (SELECT CAMPO, COLONNA, LUNGHEZZA, TIPOCAMPO, INTEGRAT,"
                 " FORMATO, SQZ, 1 AS TB FROM tbDImExx WHERE NUMERO = ? UNION SELECT CAMPO,"
                 " COLONNA, LUNGHEZZA, TIPOCAMPO, INTEGRAT, FORMATO, SQZ, 2 AS TB FROM tbDImExx1"
                 " WHERE NUMERO = ?) AS TEMP WHERE tbDImEx.NUMERO = ? ORDER BY TB, SQZ"),
             cn_, db::adOpenStatic, db::adLockReadOnly, {n, n, n});
  core::Session& s = core::session();
  // Formulas and sort keys belong to the session and are shared between printouts, so those left
  // by an earlier report are emptied first.
  s.StmpFormule.fill(QString());
  s.StmpSort.fill(QString());
  int modal = 0, mode = 99, printIt = 0;
  QString path = s.PathStampe + QStringLiteral("ImpExpDoc.rpt");
  QString selection;
  print::RptData source;
  source.recordset = rows;
  print::StampRpt(modal, mode, printIt, path, source, s.StmpTabelle, s.StmpFormule, selection,
                  s.StmpSort, s.StmpParam);
  rows->Close();
}

// ---- The field editor --------------------------------------------------------------------

void frmIEDoc::addRow(const db::RecordsetPtr& rows, const QString& campo, const QString& type,
                      int length) {
  // Appends a field to the current layout. COLONNA starts at 1 for each row, whatever its place;
  // the real positions are worked out later by VerifCampiDoc. Both length columns start with the
  // same width.
  rows->AddNew();
  rows->field("NUMERO") = layoutNumber();
  rows->field("CAMPO") = campo;
  rows->field("TIPOCAMPO") = type;
  rows->field("COLONNA") = 1;
  rows->field("LUNGHEZZA") = length;
  rows->field("LUNGREALE") = length;
  rows->Update();
}

void frmIEDoc::addSeparatorRow() {
  // The row is 10 wide, the longest separator the box accepts. VerifCampiDoc later reduces it to
  // the length in use.
  addRow(fields(true), names_.separator, QStringLiteral("C"), 10);
}

void frmIEDoc::addNumberRow() {
  const CatalogField number = documentNumberField(kind());
  addRow(fields(true), number.name, number.type, number.length);
}

// Adds a catalogue field, or a free text field, to the header or the body. If the lists are still
// empty it first adds the rows a layout has to start with, then decides whether to fill the
// current row or append one, and ends by reloading the list.
void frmIEDoc::AggCampoDoc(bool head, bool text) {
  if (!editing_) return;
  ui::Hourglass wait;
  ui::FlexGrid* catalogue = head ? FlexTab : FlexTab1;
  // A list without data rows or with a blank first name means that no kind has been chosen yet.
  if (catalogue->Rows() < 2 || catalogue->TextMatrix(1, 1).trimmed().isEmpty()) {
    tell(13);
    return;
  }
  if (!hasLayout()) {
    tell(28);
    return;
  }
  // Row 0 holds the headers, so the line is at least 1 even if nothing has been selected.
  const int line = std::max(1, catalogue->Row());
  const QString name = catalogue->TextMatrix(line, 1).trimmed();
  const QString type = catalogue->TextMatrix(line, 2).trimmed();
  const int width = catalogue->TextMatrix(line, 3).trimmed().toInt();
  const bool imp = direction() == QLatin1String("I");
  const int p = kind();
  db::RecordsetPtr rows = fields(head);
  // Reloads the list and stands on its last row. If the list is still empty, the layouts are
  // loaded again as well.
  auto finish = [&] {
    reloadFields(head, true);
    if (rowsOf(fields(head)) == 0) QueryP(direction(), QString::number(p + 1));
  };
  // True for a text field on export, or in the body on import: it is added without the starting
  // rows. A text field in an import header is not straight, so the separator and number rows still
  // come before it.
  const bool straight = text && (!imp || !head);
  if (!straight) {
    // On import, kinds 4 and 5 and confirmations refuse both quantity fields in the body while the
    // layout's MOVMAGORD is set.
    if (!text && !head && imp && (p == 4 || p == 5 || p == kDocConfirmation) && movmagord() &&
        (sameName(name, QStringLiteral("QUANTITA1")) ||
         sameName(name, QStringLiteral("QUANTITA2")))) {
      tell(87);
      return;
    }
    // A field may occur twice, but only if the user agrees. Text fields are not asked about, since
    // they all carry the same name "*".
    if (!text && holds(rows, name) && !confirmed(core::DizionMsg(14))) return;
    // The separator has to be the first header row, because SEPDOC is read from there, and an
    // import needs the document number right after it.
    if (rowsOf(fields(true)) == 0) {
      addSeparatorRow();
      if (imp) {
        addNumberRow();
        // The field just chosen may be the number row added above, in which case the work is done.
        // NUMERO with width 15 stops here; NUMERO with width 8 does not count as the document
        // number and goes on to get its own row.
        const bool isNumber = (sameName(name, QStringLiteral("NUMERO")) && width > 10) ||
                              (sameName(name, QStringLiteral("FATTFORN")) && width == 10);
        if (head && !text && isNumber) return finish();
      }
    }
    // An import body begins with the article code. This holds even when the user is adding a
    // header field, so the body is never left without it. If CODICE itself was chosen, it is not
    // added a second time.
    if (imp && rowsOf(fields(false)) == 0) {
      addRow(fields(false), QStringLiteral("CODICE"), QStringLiteral("C"), 15);
      if (!head && !text && sameName(name, QStringLiteral("CODICE"))) return finish();
    }
    rows = fields(head);
  }
  const bool rifocf = !text && sameName(name, QStringLiteral("RIFOCF"));
  // On import the reference is stored under a marked name with a width of 15. On export it keeps
  // its plain name and becomes a text of 38, as set further down.
  if (imp && rifocf) {
    addRow(rows, QStringLiteral("** RIFOCF **"), QStringLiteral("C"), 15);
    return finish();
  }
  // The row to fill: a text field goes in at the current row, a catalogue field fills a new
  // text field still without its text, anything else comes last.
  bool fillCurrent = false;
  // On row 2 of 5 the text field is inserted there; on row 5 of 5 the test fails and it is
  // appended. If room cannot be made, the list is reloaded and no field is added.
  if (text && hasCurrentRow(rows) && rows->AbsolutePosition() < rows->RecordCount()) {
    if (docengine::Spazz1(QStringLiteral("4001"), QStringLiteral("NUMERO"), QStringLiteral("SQZ"),
                          layouts(), rows, 0) != 0)
      return finish();
    fillCurrent = true;
  } else if (!text && hasCurrentRow(rows) && rows->field("CAMPO").toString().trimmed() == "*") {
    fillCurrent = true;
  }
  // The defaults are set first and the export reference then overrides them, so the order of these
  // lines counts: RIFOCF ends as type C with length 38 whatever the catalogue says.
  QString rowType = text ? QStringLiteral("X") : type;
  if (!imp && rifocf) rowType = QStringLiteral("C");
  int length = text ? 50 : width;
  if (rifocf && rowType == QLatin1String("C")) length = 38;
  // Only a new row needs the layout's number; a row being filled already belongs to it.
  if (!fillCurrent) {
    rows->AddNew();
    rows->field("NUMERO") = layoutNumber();
  }
  rows->field("CAMPO") = text ? QStringLiteral("*") : name;
  rows->field("TIPOCAMPO") = rowType;
  rows->field("COLONNA") = 1;
  rows->field("LUNGHEZZA") = length;
  rows->field("LUNGREALE") = length;
  rows->Update();
  // On export these two fields must stand in both parts, so choosing one for the header adds it to
  // the body too, with width 3 or 38. The other direction does not apply: adding one to the body
  // leaves the header alone.
  if (!imp && head && !text) {
    if (sameName(name, QStringLiteral("** N-REC+ **")))
      addRow(fields(false), name, QStringLiteral("N"), 3);
    else if (sameName(name, QStringLiteral("RIFVSDDT")))
      addRow(fields(false), name, QStringLiteral("C"), 38);
    reloadFields(false, true);
  }
  finish();
}

void frmIEDoc::AggCampoTestoDoc() {
  if (!hasLayout()) return;
  // Yes puts the text in the header, No in the body.
  const bool head =
      ui::Dialogs::msgBox(core::DizionMsg(746), ui::vbYesNo + ui::vbQuestion) == ui::vbYes;
  AggCampoDoc(head, true);
}

// Fills an empty layout with the fields its kind requires. It refuses as soon as either part has a
// row, so it cannot duplicate fields already chosen.
void frmIEDoc::CampiObblig() {
  const int p = kind();
  if (p < 0) {
    tell(13);
    return;
  }
  if (!hasLayout()) {
    tell(28);
    return;
  }
  if (rowsOf(fields(true)) > 0 || rowsOf(fields(false)) > 0) {
    tell(29);
    return;
  }
  if (!confirmed(core::DizionMsg(3) + core::kCrLf + QLatin1Char('[') + toolNumber(10)->caption() +
                 QLatin1Char(']')))
    return;
  const bool imp = direction() == QLatin1String("I");
  core::runProcedure(QStringLiteral("Sect. CampiObblig()"), [&] {
    addSeparatorRow();
    // Receipts get neither a number nor a counterparty row. The other kinds get the number, and on
    // export the counterparty as well.
    if (p != kDocReceipt) {
      addNumberRow();
      if (!imp) addRow(fields(true), names_.counterparty, QStringLiteral("C"), 11);
    }
    for (const bool head : {true, false}) {
      ui::FlexGrid* catalogue = head ? FlexTab : FlexTab1;
      const QStringList& wanted = head ? mandatory_.head : mandatory_.body;
      // Goes through the catalogue and not through the list of wanted names, so the rows follow
      // the catalogue's order and take their type and width from it. A wanted name that the
      // catalogue lacks is not added.
      for (int r = 1; r < catalogue->Rows(); ++r) {
        const QString name = catalogue->TextMatrix(r, 1).trimmed();
        if (name.isEmpty() || !wanted.contains(name, Qt::CaseInsensitive)) continue;
        addRow(fields(head), name, catalogue->TextMatrix(r, 2).trimmed(),
               catalogue->TextMatrix(r, 3).trimmed().toInt());
      }
      catalogue->setRow(1);
    }
  });
  reloadFields(true, false);
  reloadFields(false, false);
}

// Works out the start column of each field for a layout with fixed positions. It needs a document
// separator, whose length fixes where the header fields begin, and it refuses a layout with a
// field separator, where positions play no part.
void frmIEDoc::VerifCampiDoc() {
  if (kind() < 0) {
    tell(13);
    return;
  }
  if (!hasLayout()) {
    tell(28);
    return;
  }
  db::RecordsetPtr head = fields(true);
  QString sepdoc;
  if (rowsOf(head) > 0) {
    head->MoveFirst();
    sepdoc = head->field("SEPDOC").toString().trimmed();
  }
  if (sepdoc.isEmpty()) {
    tell(33);
    return;
  }
  if (!layouts()->field("SEPCAMPD").toString().trimmed().isEmpty()) {
    tell(42);
    return;
  }
  if (!confirmed(core::DizionMsg(3))) return;
  core::runProcedure(QStringLiteral("Sect. VerifCampiDoc()"), [&] {
    for (const bool isHead : {true, false}) {
      db::RecordsetPtr rows = fields(isHead);
      if (rowsOf(rows) == 0) continue;
      rows->MoveFirst();
      int position = 0;
      // The first row is the base. With the separator ## its width becomes 2 and the next field
      // starts at 3; widths of 5, 8 and 3 then give columns 3, 8 and 16. In the body the first row
      // keeps its own width, so a CODICE of 15 puts the next field at 16.
      if (isHead) {
        rows->field("LUNGHEZZA") = int(sepdoc.size());
        rows->Update();
        position = int(sepdoc.size()) + 1;
      } else {
        position = rows->field("LUNGHEZZA").Value().toInt() + 1;
      }
      for (rows->MoveNext(); !rows->eof(); rows->MoveNext()) {
        // Rows already in place are not written again. The width is added after the test in either
        // case, so the following positions stay right.
        if (rows->field("COLONNA").Value().toInt() != position) {
          rows->field("COLONNA") = position;
          rows->Update();
        }
        position += rows->field("LUNGHEZZA").Value().toInt();
      }
      rows->MoveFirst();
    }
    tell(43);
  });
}

void frmIEDoc::ElabGrid(bool head, int col, QVariant& value, bool& cancel) {
  editFieldCell(fields(head), col, value, cancel);
}

// Deletes the current field after a confirmation. For ordinary users the starting rows are
// protected while others depend on them: the separator and NUMERO while the header has more than 2
// rows, CODICE while the body has more than 1. With three header rows NUMERO is refused, with two
// it may go.
void frmIEDoc::ElabGrid1(bool head) {
  db::RecordsetPtr rows = fields(head);
  if (!hasCurrentRow(rows) || !editing_) return;
  const QString name = rows->field("CAMPO").toString().trimmed();
  if (!core::session().UtService) {
    const bool guarded =
        head ? rowsOf(rows) > 2 && (sameName(name, names_.separator) || sameName(name, "NUMERO"))
             : rowsOf(rows) > 1 && sameName(name, QStringLiteral("CODICE"));
    if (guarded) {
      tell(41);
      return;
    }
  }
  if (!confirmed(core::DizionMsg(3))) return;
  rows->Delete();
  reloadFields(head, true);
}

// Flips the flag behind one of the two button columns and saves it at once. A null flag reads as
// 0, so the first press sets it to 1. The flag in column 7 cannot be changed for CODICE in the
// body.
void frmIEDoc::InvFlagCampo(bool head, int column) {
  db::RecordsetPtr rows = fields(head);
  if (!hasCurrentRow(rows) || (column != 6 && column != 7)) return;
  if (column == 7 && !head && sameName(rows->field("CAMPO").toString().trimmed(), "CODICE")) {
    tell(87);
    return;
  }
  const char* flag = column == 6 ? "CAMPOBLG" : "CAMPVRF";
  rows->field(QLatin1String(flag)) = rows->field(QLatin1String(flag)).Value().toInt() != 0 ? 0 : 1;
  rows->Update();
}

// ---- The automatic run -------------------------------------------------------------------

void frmIEDoc::automaticRun(QString& fileName) {
  // Uses the layout's own path unless both the documents folder and a file name are given; D:\docs
  // and 12 then make D:\docs\12.
  QString path = Text1->text().trimmed();
  const QString docs = core::session().PathDoc2.trimmed();
  if (!docs.isEmpty() && !fileName.trimmed().isEmpty())
    path = docs + QLatin1Char('\\') + fileName.trimmed();
  // The caller's name is replaced by the full path before any check, so even a refused run reports
  // which file was looked for.
  fileName = path;
  auto refuse = [&path](int message) {
    ui::Dialogs::msgBox(core::DizionMsg(message) + core::kCrLf + core::kCrLf + QLatin1Char('[') +
                            path + QLatin1Char(']'),
                        ui::vbInformation);
  };
  if (path.isEmpty()) {
    refuse(329);
    return;
  }
  const QString found = confirmationFile(path);
  if (found.isEmpty()) {
    refuse(32);
    return;
  }
  // The name found can differ from the one asked for, as 12.txt does from 12. It is stored in the
  // layout as well as in the box before the run begins, and only when it has changed.
  if (found != Text1->text()) {
    writeLayout("PATHH", found);
    Text1->setText(found);
  }
  fileName = found;
  Esegue1(-1);
}

// The last edits are written here, because closing the window does not by itself move off the row
// being edited.
void frmIEDoc::unload() {
  core::runProcedure(QStringLiteral("Sect. Form_QueryUnload()"), [this] { savePending(); });
  ui::restorePointer();
}

// ---- The opener ----------------------------------------------------------------------

namespace {

// Opens the window for editing or for a run. The arguments are the mode, a preselected entry and a
// file name, and the file name is also handed back. Both steps below hold the local variables by
// reference, so they must not be kept beyond the end of runOpener.
int ApriImpExpDoc(QVariantList& args) {
  const bool edit = args.value(0).toInt() != 0;
  const int preselected = args.value(1).toInt();
  QString fileName = args.value(2).toString();
  int remembered = -1;
  core::OpenerShape s;
  s.name = QStringLiteral("ApriImpExpDoc");
  s.window = QStringLiteral("frmIEDoc");
  s.key = QStringLiteral("Quattromilu");
  s.tag = QStringLiteral("Import/Export Documenti");
  s.caption = core::CaptionSource::fromMessage(1460);
  s.prepare = [&](QWidget* w) {
    auto* win = static_cast<frmIEDoc*>(w);
    // The mode is set before the lists are filled, because enabling the options in QueryP depends
    // on it.
    win->setMode(edit);
    const QStringList kinds = choiceCaptions(1);
    win->Combo1->addItems(kinds);
    win->Combo1->setCurrentIndex(-1);
    if (!edit) {
      db::ConnectionPtr cn = openChoiceDatabase(QStringLiteral("XIMPOSTAZ"));
      // Offers only kinds that have at least one layout, in either direction. A single row is
      // enough to tell, hence the limit of 1.
      for (int k = 0; k < kinds.size(); ++k) {
        QSqlQuery q =
            cn->exec(QStringLiteral("SELECT NUMERO FROM tbDImEx WHERE TIPOTABELLA = ? LIMIT 1"),
                     {QString::number(k + 1)});
        if (!q.next()) continue;
        win->Combo11->addItem(kinds.at(k));
        // Keeps the entry's place in the short list, not its kind: if three kinds were added
        // before it, the place is 3. It stays -1 when confirmations have no layout, and then no
        // automatic run takes place.
        if (preselected == kDocConfirmation && k == kDocConfirmation)
          remembered = win->Combo11->count() - 1;
      }
      cn->Close();
      win->Combo11->setCurrentIndex(-1);
    }
    // Called without a kind, this opens the connection and puts the controls into their empty,
    // disabled state before the window is seen.
    win->QueryP(win->direction(), QString());
    core::ELabAnnTbs(QStringLiteral("FATTURE"),
                     QStringLiteral("SubString(Name, 1, 8) = 'tbMovvFV'"));
    core::ActBarAnn(win->Combo2, QString(), QString(), core::session().AnniTab);
  };
  s.picture = QStringLiteral("Icon18.jpg");
  s.toolsOff = {{QStringLiteral("Impostazioni"), QStringLiteral("Import/Export Documenti")}};
  s.edition = 0;
  s.textVariants = {QString(), QString()};
  s.shown = [&](QWidget* w) {
    auto* win = static_cast<frmIEDoc*>(w);
    if (edit || win->Combo11->count() == 0) return;
    core::runProcedure(QStringLiteral("Sect. Form_Load()"), [&] {
      // The confirmation entry found above comes first, then a positive preselection, then the
      // first entry. A place beyond the end of the list is raised as an error, not passed on as an
      // empty choice.
      const int at = remembered >= 0 ? remembered : preselected > 0 ? preselected : 0;
      if (at >= win->Combo11->count())
        throw core::RuntimeError(380, QStringLiteral("Invalid property value"));
      win->Combo11->setCurrentIndex(at);
      // Loads the layouts and shows the current one. The automatic run must come after it, since
      // it reads the path from Text1.
      win->Combo11_Click();
      if (remembered >= 0) win->automaticRun(fileName);
    });
  };
  const int result = core::runOpener(s);
  // Passes back the path that automaticRun settled on, or the name as received when there was no
  // such run. Callers that sent fewer than three arguments get nothing written.
  if (args.size() > 2) args[2] = fileName;
  return result;
}

}  // namespace

void registerDocumentWindow() {
  core::registerWindow<frmIEDoc>(QStringLiteral("frmIEDoc"));
  core::registerWindowOpener(QStringLiteral("ApriImpExpDoc"), QStringLiteral("frmIEDoc"),
                             [](QVariantList& args) { return ApriImpExpDoc(args); });
}

}  // namespace exchange
