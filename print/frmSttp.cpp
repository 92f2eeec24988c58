/*
 * Keeps a catalogue of stored print definitions in two tabs: a read-only list of the tbStamp rows
 * and a card that edits one of them together with its tbStampp parameter rows. The constructor
 * creates the data controls, builds both tabs on them, then connects the events. Control turns on
 * SSTab1_Click: going to the card locks the chosen report and loads its combos and parameters, and
 * going back releases the lock. The bookmark, command text, lock flag and second connection live
 * from one of these steps to the other, and closing the window releases a lock that is still held.
 */
#include "print/frmSttp.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/data/typedsearch.h"
#include "core/devices/process.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/values/datefield.h"
#include "core/windows/focus.h"
#include "core/windows/grids.h"
#include "core/windows/listcard.h"
#include "core/windows/windows.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/storeditems.h"
#include "platform/ui/toolbands.h"
#include "platform/ui/twips.h"

namespace print {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

// A tool of a band "Principale": name, caption, tool-tip, picture and image list.
struct CatalogueTool {
  // Serves as the key of the tool: the runTool maps and setWindowTools look for exactly this text,
  // so a renamed tool must be renamed there too.
  const char* name;
  const char* caption;
  const char* toolTip;
  // An empty string means that fillTools queues no picture for the tool.
  const char* picture;
  // Used directly as an index into the four lists of fillTools, so it must stay between 0 and 3.
  int list;  // 0 standard, 1 documents, 3 toolbar
};

const CatalogueTool kWindowTools[] = {
    {"Nuova Stampa", "Nuova Stampa", "Crea", "New", 1},
    {"Cancella", "Cancella", "Cancella", "Delete", 1},
    {"Duplica", "Duplica", "Duplica", "Duplicate", 1},
    {"Stampa", "Stampa", "Esegue Stampa Personalizzata", "Print", 0},
    {"BI", "BI", "Business Intelligence", "BI", 3},
    {"Uscita", "Uscita", "Uscita (Esc)", "Exit", 0},
};

// "Cancella" is in both tool tables without a clash, because each bar has its own click handler:
// here it runs CancellaParam, in the window bar Cancella.
const CatalogueTool kCardTools[] = {
    {"D", "D ...", "CrystalReport.DataFiles()", "", 0},
    {"F", "F ...", "CrystalReport.Formulas()", "", 0},
    {"S", "S ...", "CrystalReport (Formula di selezione)", "", 0},
    {"P", "P ...", "CrystalReport (Parametri)", "", 0},
    {"Modify", "Modifica", "", "Edit", 0},
    {"Cancella", "Cancella", "", "Delete", 0},
    {"Articoli", "Articoli", "Inserisce Codice Articolo", "Articles", 0},
    {"File Report", "File", "Selezione del file .Rpt", "File", 0},
    {"Aiuto", "Aiuto", "", "Help", 0},
};

// The columns of the two grids: field and caption.
struct GridColumn {
  const char* field;
  const char* caption;
  double width;
};
const GridColumn kListColumns[] = {{"NOME", "Descrizione della stampa", 5200},
                                   {"DATA1", "Data 1", 1000},
                                   {"DATA2", "Data 2", 1000},
                                   {"TIPOSW", "Tipo Sw", 800},
                                   {"TIPOMOD", "Tipo Md.", 800}};
// The order matters: buildCard locks column 0 and puts the button on column kLastColumn, so a
// column added or moved here shifts both.
const GridColumn kParamColumns[] = {{"TIPO", "Tipo", 500},
                                    {"VALORE", "Database, formula, ...", 3400},
                                    {"TBFILE", "Tabella Rif.", 1200},
                                    {"TBFILE1", "Tabella", 1200},
                                    {"ANNO", "Anno", 600},
                                    {"VALORE1", "Valore", 1800},
                                    {"TIPO1", "Tipo", 500}};
// Index of TIPO1, the last of the seven parameter columns counted from 0; it has to follow any
// change of kParamColumns.
constexpr int kLastColumn = 6;

// N is deduced from the array itself, so the number of columns added always matches the table.
// Each column is added at index i first and then reached by that index for its caption and width.
template <size_t N>
void addColumns(ui::DataGrid* grid, const GridColumn (&columns)[N]) {
  for (int i = 0; i < int(N); ++i) {
    grid->Columns().Add(i).setDataField(QString::fromLatin1(columns[i].field));
    grid->Columns()[i].setCaption(QString::fromUtf8(columns[i].caption));
    grid->Columns()[i].setWidth(columns[i].width);
  }
}

// The tests run from left to right and stop at the first failure, so a null or closed recordset is
// not asked for its position. An empty recordset stands at both ends and gives false.
bool onRow(const db::RecordsetPtr& rs) { return rs && rs->isOpen() && !rs->bof() && !rs->eof(); }

// Adds the tools first and collects "name,picture" entries per image list, then makes one
// ActBarIco call for each list that has entries. For kWindowTools, list 0 gets "Stampa,Print" and
// "Uscita,Exit", list 1 gets three entries, list 3 gets "BI,BI", and list 2 stays empty and is
// skipped.
void fillTools(ui::ToolBands* bar, ui::Band* band, const CatalogueTool* tools, size_t count) {
  QStringList lists[4];
  for (size_t i = 0; i < count; ++i) {
    const CatalogueTool& t = tools[i];
    ui::ToolSpec spec;
    spec.caption = QString::fromUtf8(t.caption);
    spec.toolTip = QString::fromUtf8(t.toolTip);
    // "Modify" stays pressed while the parameter grid is editable.
    if (QLatin1String(t.name) == QLatin1String("Modify")) spec.type = ui::ToolType::Check;
    band->addTool(QString::fromUtf8(t.name), spec);
    if (*t.picture)
      lists[t.list] << QString::fromUtf8(t.name) + QLatin1Char(',') + QLatin1String(t.picture);
  }
  for (int list = 0; list < 4; ++list)
    if (!lists[list].isEmpty()) core::ActBarIco(bar, core::kBand, lists[list], list);
}

// The search box and the description box of the card share this mask, a ">" followed by 40 "&", so
// what can be typed in the search has the same form as the NOME it looks for.
ui::MaskEdBox* nameBox(QWidget* parent, const QString& name) {
  auto* box = new ui::MaskEdBox(parent, name);
  box->setMask(QStringLiteral(">") + QString(40, QLatin1Char('&')));
  return box;
}

}  // namespace

frmSttp::frmSttp(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmSttp"),
                           QStringLiteral("Stampe Personalizzate")) {
  // Both controls must exist before the tabs are built, since buildList and buildCard hand them to
  // the grids and the field bindings.
  DatSttp = new db::DataControl(this, QStringLiteral("DatSttp"));
  DatSttpp = new db::DataControl(this, QStringLiteral("DatSttpp"));
  auto* layout = new QVBoxLayout(this);
  buildToolbars(layout);
  const core::ListCardTabs tabs = core::addListCardTabs(this, layout);
  SSTab1 = tabs.tabs;
  buildList(tabs.list);
  buildCard(tabs.card);
  connectEvents();

  core::runProcedure(QStringLiteral("Sect. Form_Load()"), [&] {
    // These three combos share one dictionary list, and Combo1234 later looks up the stored texts
    // with the same 11. Index -1 leaves them without a choice until a report is opened on the
    // card.
    for (QComboBox* c : {Combo1, Combo3, Combo4}) {
      core::DizionCmbBx(11, 10, c, true);
      c->setCurrentIndex(-1);
    }
    QString folder = QStringLiteral("#") + core::session().PathImmagini;
    QString picture = QStringLiteral("Icon57.jpg");
    core::VerifUDF(Image1, folder, picture);
  });
  ui::SetWidth(this, 11500);
  ui::SetHeight(this, 8200);
}

frmSttp::~frmSttp() = default;

void frmSttp::buildToolbars(QBoxLayout* layout) {
  ActiveBarPrc = new ui::ToolBands(this, layout, QStringLiteral("ActiveBarPrc"));
  fillTools(ActiveBarPrc, ActiveBarPrc->addBand(core::kBand, ui::BandKind::ToolBar), kWindowTools,
            std::size(kWindowTools));
  connect(ActiveBarPrc, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& tool) {
            core::runTool(tool, {{"Nuova Stampa", [this] { NuovaStampa(); }},
                                 {"Cancella", [this] { Cancella(); }},
                                 {"Duplica", [this] { Duplica(); }},
                                 {"Stampa", [this] { Stampa(); }},
                                 {"BI", [this] { BI(); }},
                                 {"Uscita", [this] { Uscita(); }}});
          });
}

void frmSttp::buildList(QWidget* tab) {
  auto* grid = new QGridLayout(tab);
  MaskEdBox4 = nameBox(tab, QStringLiteral("MaskEdBox4"));
  MaskEdBox4->setToolTip(QStringLiteral("Ricerca per ..."));
  grid->addWidget(MaskEdBox4, 0, 0);
  Image1 = new QLabel(tab);
  Image1->setObjectName(QStringLiteral("Image1"));
  grid->addWidget(Image1, 0, 1);
  GridSttp = new ui::DataGrid(tab, QStringLiteral("GridSttp"));
  addColumns(GridSttp, kListColumns);
  // The list takes no edits of its own; a report is changed on the card, where its row is locked
  // first.
  GridSttp->setAllowUpdate(false);
  GridSttp->setDataSource(DatSttp);
  grid->addWidget(GridSttp, 1, 0, 1, 2);
  grid->setRowStretch(1, 1);
}

// Lays the card out in four grid columns, as two pairs of caption and control. `row` is advanced
// by hand after each finished line, so a new line needs its own increment.
void frmSttp::buildCard(QWidget* tab) {
  auto* grid = new QGridLayout(tab);
  int row = 0;
  // Each caption has a name of its own, so that its window text row finds it.
  int label = 0;
  // `col` picks the pair: 0 fills grid columns 0 and 1, 1 fills columns 2 and 3. The row is not
  // advanced here, which lets "Data 1" and "Data 2" share a line. The counter reaches Label8 with
  // "Estero", and the grid heading below is named Label9 by hand, so one more call would make two
  // labels with that name.
  auto add = [&](const QString& caption, QWidget* w, int col = 0) {
    grid->addWidget(ui::newLabel(tab, QStringLiteral("Label") + QString::number(++label), caption),
                    row, col * 2);
    grid->addWidget(w, row, col * 2 + 1);
  };
  MaskEdBox1 = nameBox(tab, QStringLiteral("MaskEdBox1"));
  add(QStringLiteral("Descrizione"), MaskEdBox1);
  ++row;
  Text1 = new QLineEdit(tab);
  Text1->setObjectName(QStringLiteral("Text1"));
  add(QStringLiteral("Percorso file .Rpt (Path completo)"), Text1);
  ++row;
  MaskEdBox2 = new ui::MaskEdBox(tab, QStringLiteral("MaskEdBox2"));
  MaskEdBox3 = new ui::MaskEdBox(tab, QStringLiteral("MaskEdBox3"));
  for (ui::MaskEdBox* b : {MaskEdBox2, MaskEdBox3}) b->setMask(QStringLiteral("##-##-##"));
  MaskEdBox2->setToolTip(QStringLiteral("Data1"));
  MaskEdBox3->setToolTip(QStringLiteral("Data2"));
  add(QStringLiteral("Data 1"), MaskEdBox2);
  add(QStringLiteral("Data 2"), MaskEdBox3, 1);
  ++row;
  Combo2 = new QComboBox(tab);
  Combo2->setObjectName(QStringLiteral("Combo2"));
  add(QStringLiteral("Modulo"), Combo2);
  ++row;
  Check1 = ui::newCheckBox(tab, QStringLiteral("Check1"), QStringLiteral("Stampa da scheda"));
  Check2 = ui::newCheckBox(tab, QStringLiteral("Check2"), QStringLiteral("Utilizza altre date"));
  Check3 = ui::newCheckBox(tab, QStringLiteral("Check3"), QStringLiteral("Stampa da documenti"));
  // The check boxes carry their own text, so they bypass `add` and take columns 1 to 3 of one line
  // without using up a label number.
  grid->addWidget(Check1, row, 1);
  grid->addWidget(Check2, row, 2);
  grid->addWidget(Check3, row, 3);
  ++row;
  Combo1 = new QComboBox(tab);
  Combo1->setObjectName(QStringLiteral("Combo1"));
  Combo3 = new QComboBox(tab);
  Combo3->setObjectName(QStringLiteral("Combo3"));
  Combo4 = new QComboBox(tab);
  Combo4->setObjectName(QStringLiteral("Combo4"));
  add(QStringLiteral("Nominativo (Cliente, Fornitore)"), Combo1);
  add(QStringLiteral("Agente"), Combo3, 1);
  ++row;
  add(QStringLiteral("Estero"), Combo4);
  ++row;

  // The second tool bar gets a host widget with a layout of its own, so that it sits inside the
  // card as one cell spanning the four columns.
  auto* toolsHost = new QWidget(tab);
  auto* toolsLayout = new QVBoxLayout(toolsHost);
  toolsLayout->setContentsMargins(0, 0, 0, 0);
  ActiveBar21 = new ui::ToolBands(toolsHost, toolsLayout, QStringLiteral("ActiveBar21"));
  fillTools(ActiveBar21, ActiveBar21->addBand(core::kBand, ui::BandKind::ToolBar), kCardTools,
            std::size(kCardTools));
  connect(ActiveBar21, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& tool) {
            core::runTool(tool, {{"D", [this] { AddParam(QStringLiteral("D")); }},
                                 {"F", [this] { AddParam(QStringLiteral("F")); }},
                                 {"S", [this] { AddParam(QStringLiteral("S")); }},
                                 {"P", [this] { AddParam(QStringLiteral("P")); }},
                                 {"Modify", [this] { Modify(); }},
                                 {"Cancella", [this] { CancellaParam(); }},
                                 {"Articoli", [this] { Articoli(); }},
                                 {"File Report", [this] { FileReport(); }},
                                 {"Aiuto", [this] { Aiuto(); }}});
          });
  grid->addWidget(toolsHost, row++, 0, 1, 4);
  GridSttpp = new ui::DataGrid(tab, QStringLiteral("GridSttpp"));
  GridSttpp->setToolTip(
      QStringLiteral("D = CrystalReportt.DataFiles()   F = CrystalReportt.Formulas()"));
  addColumns(GridSttpp, kParamColumns);
  // The type letter comes from the D, F, S and P tools through AddParam, so it is locked at column
  // level, apart from the grid-wide switch that starts off below.
  GridSttpp->Columns()[0].setLocked(true);
  GridSttpp->Columns()[kLastColumn].setButton(true);
  GridSttpp->setAllowUpdate(false);
  GridSttpp->setDataSource(DatSttpp);
  grid->addWidget(
      ui::newLabel(tab, QStringLiteral("Label9"), QStringLiteral("Parametri di Stampa")), row++, 0,
      1, 4);
  grid->addWidget(GridSttpp, row, 0, 1, 4);
  grid->setRowStretch(row, 1);

  // These controls read and write the current row of DatSttp through their bindings. The four
  // combos are not bound: Combo1234 loads them, and Combo1234_CC and Combo2_Click write them back.
  ui::FieldBinding::bind(MaskEdBox1, DatSttp, QStringLiteral("NOME"));
  ui::FieldBinding::bind(Text1, DatSttp, QStringLiteral("FILERPT"));
  ui::FieldBinding::bind(MaskEdBox2, DatSttp, QStringLiteral("DATA1"));
  ui::FieldBinding::bind(MaskEdBox3, DatSttp, QStringLiteral("DATA2"));
  ui::FieldBinding::bind(Check1, DatSttp, QStringLiteral("SCHEDA"));
  ui::FieldBinding::bind(Check2, DatSttp, QStringLiteral("DATESTAMP"));
  ui::FieldBinding::bind(Check3, DatSttp, QStringLiteral("NOSTMPPRS"));
  // Change tracking covers all eleven inputs, the unbound combos included.
  for (QWidget* w :
       std::initializer_list<QWidget*>{MaskEdBox1, Text1, MaskEdBox2, MaskEdBox3, Check1, Check2,
                                       Check3, Combo1, Combo2, Combo3, Combo4})
    ui::TrackChanges(w);
}

void frmSttp::connectEvents() {
  // currentChanged also fires when code moves the tab, as Esc, a double click and SSTab1_Click
  // itself do, so every route passes through the same locking steps.
  connect(SSTab1, &QTabWidget::currentChanged, this, [this](int tab) { SSTab1_Click(tab); });
  // The list tab stays closed while a bound field of the card has changed.
  connect(SSTab1, &ui::SSTab::tabMouseDown, this,
          [this](int, Qt::MouseButton) { core::VrfSSTab(focusWidget(), SSTab1); });
  // The two date boxes are left out here; they have their own focus handler, dateLeft. `w` is
  // captured by value because the loop variable is gone by the time the handler runs.
  for (QWidget* w : std::initializer_list<QWidget*>{MaskEdBox1, Text1, Check1, Check2, Check3,
                                                    Combo1, Combo2, Combo3, Combo4})
    core::onLostFocus(
        w, [this, w] { core::VrfSSTab0(2, SSTab1, w); }, core::FocusRun::AfterMove);
  connect(DatSttp, &db::DataControl::recordChangeComplete, this,
          [this](int) { core::VrfSSTab0(1, SSTab1, nullptr); });
  for (db::DataControl* d : {DatSttp, DatSttpp}) {
    connect(d, &db::DataControl::error, this,
            [](int number, const QString& description, bool& showBox) {
              core::DataErrorBox(number, description, showBox);
            });
    connect(d, &db::DataControl::moveComplete, this,
            [d](int reason) { core::AdoNumRec(d, reason); });
  }
  for (ui::DataGrid* g : {GridSttp, GridSttpp})
    connect(g, &ui::DataGrid::error, this, [g, this](int number, const QString& description) {
      // Dropped without a message for either grid, while 13 is dropped for the parameter grid and
      // still reported for the list.
      if (number == 7007) return;
      // A value the parameter column cannot take only cancels the edit.
      if (number == 13 && g == GridSttpp) return;
      bool show = true;
      core::DataErrorBox(number, description, show);
    });
  // `activated` is sent for a choice by the user and not for setCurrentIndex, so filling the
  // combos in Combo1234 does not write back into the row being shown.
  connect(Combo1, &QComboBox::activated, this,
          [this](int) { Combo1234_CC(Combo1, QStringLiteral("RICNOM")); });
  connect(Combo3, &QComboBox::activated, this,
          [this](int) { Combo1234_CC(Combo3, QStringLiteral("RICAG")); });
  connect(Combo4, &QComboBox::activated, this,
          [this](int) { Combo1234_CC(Combo4, QStringLiteral("RICEST")); });
  connect(Combo2, &QComboBox::activated, this, [this](int) { Combo2_Click(); });
  for (ui::MaskEdBox* b : {MaskEdBox2, MaskEdBox3})
    core::onLostFocus(b, [this, b] { dateLeft(b); });
  // The search: as the user types, or on leaving the box when codes are looked up on Tab.
  connect(MaskEdBox4, &QLineEdit::textEdited, this, [this] {
    if (!core::session().RicTab) search();
  });
  core::onLostFocus(MaskEdBox4, [this] {
    if (core::session().RicTab) search();
  });
  // Moving the tab is enough: the change signal runs SSTab1_Click, which takes the lock or sends
  // the user back to the list.
  connect(GridSttp, &QAbstractItemView::doubleClicked, this, [this] {
    if (SSTab1->TabVisible(1)) SSTab1->setTab(1);
  });
  core::onMouseUp(GridSttp,
                  [this](int button, int shift) { core::AdoGCMouse(DatSttp, button, shift); });
  connect(GridSttpp, &ui::DataGrid::rowColChange, this, [this](int, int) { paramRowChanged(); });
  connect(GridSttpp, &ui::DataGrid::afterColUpdate, this,
          [this](int col) { paramAfterUpdate(col); });
  connect(GridSttpp, &ui::DataGrid::buttonClick, this, [this](int col) { paramButton(col); });
}

db::RecordsetPtr frmSttp::reports() const { return DatSttp->recordset(); }

// Besides standing on a row, the recordset must report a position of 1 or more; zero or a negative
// position counts as no report.
bool frmSttp::hasReport() const {
  const db::RecordsetPtr rs = reports();
  return onRow(rs) && rs->AbsolutePosition() > 0;
}

bool frmSttp::hasParamRow() const {
  const db::RecordsetPtr rs = DatSttpp->recordset();
  return onRow(rs) && rs->AbsolutePosition() > 0;
}

// Reads the current row without any check, so the caller must have made sure there is one, as
// SSTab1_Click does with hasReport. A value that is not a number gives 0.
qlonglong frmSttp::reportNumber() const { return reports()->field("NUMERO").Value().toLongLong(); }

// Opens a second connection with the connection string of DatSttp, used for the locks. It is
// created on first need, reopened if found closed, and otherwise reused until unload closes it.
db::ConnectionPtr frmSttp::lockConnection() {
  if (!cn_ || !cn_->isOpen()) {
    if (!cn_) cn_ = db::Connection::create();
    cn_->Open(DatSttp->ConnectionString());
  }
  return cn_;
}

// Covers the tools that add, delete or copy reports, which are off while the card holds one
// locked. "Stampa", "BI" and "Uscita" are left as they are.
void frmSttp::setWindowTools(bool on) {
  for (const char* t : {"Nuova Stampa", "Cancella", "Duplica"})
    ActiveBarPrc->tool(core::kBand, QString::fromLatin1(t))->setEnabled(on);
}

void frmSttp::SSTab1_Click(int tab) {
  // The setTab calls below raise the change signal again, and switching_ makes that nested call
  // return at once. shownTab_ is the tab last entered with success: after a refused lock it is
  // still 0, matching the list the user is put back on.
  if (switching_ || tab == shownTab_) return;
  switching_ = true;
  core::runProcedure(QStringLiteral("Sect. SSTab1_Click()"), [&] {
    if (tab == 1) {
      if (!hasReport()) {
        // This return, like the others in the block, leaves the lambda and not the method, so
        // switching_ is still reset at the end.
        SSTab1->setTab(0);
        return;
      }
      // Taken while the list row is still current, before the lock call receives the control and
      // the query for the single report. The release call gets the same bookmark on the way back.
      bookmark_ = reports()->Bookmark();
      const QString sql =
          QStringLiteral("SELECT * FROM tbStamp WHERE NUMERO = ") + QString::number(reportNumber());
      commandText_.clear();
      db::ConnectionPtr cn = lockConnection();
      // Any result other than 0 means that the card cannot be opened. The tools, combos and
      // parameters are touched after this point, so a refusal leaves the list as it was.
      if (core::BlockRdAdoTB(cn, DatSttp, commandText_, sql, lockFlag_, bookmark_) != 0) {
        SSTab1->setTab(0);
        return;
      }
      shownTab_ = 1;
      setWindowTools(false);
      Combo1234();
      openParameterRows();
      paramRowChanged();
    } else {
      // With a valid bookmark the position text is empty; without one the key column NUMERO is
      // named instead.
      QString position = bookmark_.isValid() ? QString() : QStringLiteral("NUMERO");
      // With lockFlag_ at 0 there is nothing to release and the call is skipped. If the release
      // fails, the user stays on the card and shownTab_ remains 1, so the next attempt to leave
      // tries again.
      if (lockFlag_ != 0 &&
          core::SBlockRdAdoTB(cn_, DatSttp, commandText_, lockFlag_, position, bookmark_) != 0) {
        SSTab1->setTab(1);
        return;
      }
      shownTab_ = 0;
      setEditing(false);
      setWindowTools(true);
    }
  });
  switching_ = false;
}

// Needs a current report, since its number goes into the query. SQZ fixes the order of the rows,
// and Refresh must follow the new record source for the grid to show them.
void frmSttp::openParameterRows() {
  DatSttpp->setRecordSource(QStringLiteral("SELECT * FROM tbStampp WHERE NUMERO = ") +
                            QString::number(reportNumber()) + QStringLiteral(" ORDER BY SQZ"));
  DatSttpp->Refresh();
}

void frmSttp::Combo1234() {
  core::runProcedure(QStringLiteral("Sect. Combo1234()"), [&] {
    // All four are cleared first, so an empty field shows no choice instead of the one left by the
    // previous report.
    for (QComboBox* c : {Combo1, Combo2, Combo3, Combo4}) c->setCurrentIndex(-1);
    const db::RecordsetPtr rs = reports();
    if (!onRow(rs)) return;
    const int kind = rs->field("TIPOMOD").Value().toInt();
    // TIPOMOD counts from 1 and the list from 0: a stored 3 selects index 2. Zero or an empty
    // field leaves the combo without a choice.
    if (kind > 0) Combo2->setCurrentIndex(kind - 1);
    const std::pair<QComboBox*, const char*> texts[] = {
        {Combo1, "RICNOM"}, {Combo3, "RICAG"}, {Combo4, "RICEST"}};
    for (const auto& [combo, field] : texts) {
      // A text made up of blanks counts as empty and is not looked up.
      const QString text = rs->field(field).Value().toString().trimmed();
      if (!text.isEmpty()) combo->setCurrentIndex(core::FindCoded(combo, 11, text));
    }
  });
}

void frmSttp::Combo1234_CC(QComboBox* combo, const QString& field) {
  core::runProcedure(QStringLiteral("Sect. Combo1234_CC() - ") + combo->objectName(), [&] {
    if (SSTab1->Tab() != 1 || combo->currentIndex() < 0) return;
    const db::RecordsetPtr rs = reports();
    if (!onRow(rs)) return;
    // The yes/no entry in its stored form, whatever language the list shows.
    const QString chosen = ui::currentStored(combo);
    // Assigns the field when the text differs, so choosing the same entry again does not touch the
    // row.
    if (rs->field(field).Value().toString() != chosen) rs->field(field) = chosen;
  });
}

void frmSttp::Combo2_Click() {
  core::runProcedure(QStringLiteral("Sect. Combo2_Click()"), [&] {
    const db::RecordsetPtr rs = reports();
    if (SSTab1->Tab() != 1 || Combo2->currentIndex() < 0 || !onRow(rs)) return;
    // Reverse of the step in Combo1234: the first entry, index 0, is stored as 1, which keeps 0
    // free for "no module".
    rs->field("TIPOMOD") = Combo2->currentIndex() + 1;
  });
}

// A result of 0 from the check sends the focus back to the box, so the user cannot move on from a
// refused date. Outside the card nothing is checked, since the focus would be pulled to a control
// on a hidden tab.
void frmSttp::dateLeft(ui::MaskEdBox* box) {
  if (SSTab1->Tab() != 1) return;
  if (core::VerifMaskData(box, false, 1, false) == 0) box->setFocus();
}

// Works on the list tab alone: on the card DatSttp stands on the locked report, and a search would
// move it away. The condition is passed with its quote still open, along with the box that holds
// the text.
void frmSttp::search() {
  if (SSTab1->Tab() != 0 || !reports()) return;
  core::ElaboraRicerca(reports(), MaskEdBox4, QStringLiteral("NOME LIKE '"));
}

void frmSttp::unload() {
  enableMainTool(QStringLiteral("Varie"), QStringLiteral("Stampe Varie"));
  core::runProcedure(QStringLiteral("Sect. Form_Unload()"), [&] {
    // The lock has to be released before the connection is closed below, because the release call
    // works through cn_. A window closed from the list has lockFlag_ at 0 and skips this.
    if (lockFlag_ != 0) {
      QString position;
      core::SBlockRdAdoTB(cn_, DatSttp, commandText_, lockFlag_, position, bookmark_);
    }
  });
  // cn_ is still null when the card was never opened.
  if (cn_) cn_->Close();
  cn_.reset();
}

// Esc goes back one step at a time: from the card to the list, which releases the lock through
// SSTab1_Click, and from the list out of the window.
void frmSttp::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_Escape) {
    if (SSTab1->Tab() == 0) {
      Uscita();
    } else {
      // A cell editor of the parameter grid takes Esc itself.
      QWidget* f = QApplication::focusWidget();
      // Focus on a child of the grid means a cell is being edited, so the tab stays. With the
      // focus on the grid itself or elsewhere, Esc returns to the list.
      if (!(f && f != GridSttpp && GridSttpp->isAncestorOf(f))) SSTab1->setTab(0);
    }
    event->accept();
    return;
  }
  // F1 to F12 are not passed on.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) {
    event->accept();
    return;
  }
  core::DesignedWindow::keyPressEvent(event);
}

void registerReportsCatalogue() { core::registerWindow<frmSttp>(QStringLiteral("frmSttp")); }

}  // namespace print
