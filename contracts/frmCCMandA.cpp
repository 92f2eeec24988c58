/*
 * Builds a window that lists due contract services and calls on two tabs and the appointments
 * placed for them on a third, above a month calendar and a list of operators. Four data controls,
 * DatSer, DatChm, DatCall and DatOper, feed one grid apiece, and a move to another row in them
 * closes the placement frame or redraws the calendar. The constructor builds the tool bar, the
 * tabs and the calendar, and connects the events last, so the handlers find their widgets in
 * place. Two flags hold handlers back: opening_ until the window is shown, moving_ while rows move
 * without the user. The check on the "Calcola" tool reminds the user that the lists no longer
 * match the dates.
 */
#include "contracts/frmCCMandA.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "contracts/frmCCDett.h"
#include "core/data/dbopen.h"
#include "core/data/query.h"
#include "core/data/records.h"
#include "core/devices/process.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/values/datefield.h"
#include "core/windows/focus.h"
#include "core/windows/openers.h"
#include "core/windows/openershape.h"
#include "core/windows/windows.h"
#include "office/frmStatBI.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "platform/ui/twips.h"

namespace contracts {

namespace db = platform::db;
namespace ui = platform::ui;
using core::session;

namespace {

// A data grid of the window with its columns: caption and field (empty: bound by the opener).
struct GridColumn {
  const char* caption;
  // A null field leaves the column unbound when the grid is built; GridSer has two such columns,
  // "Rifer." and "Scadenza".
  const char* field;
  // Null keeps the column's default format.
  const char* format = nullptr;
};

// Adds the columns in the order of the list, so a column's place in the braces is its index. The
// event handlers and flagColumn address columns by that index, so inserting one in front of the
// others shifts what they act on.
ui::DataGrid* newGrid(QWidget* parent, const QString& name, const QString& caption,
                      std::initializer_list<GridColumn> columns) {
  auto* g = new ui::DataGrid(parent, name);
  g->setProperty("Caption", caption);
  int i = 0;
  for (const GridColumn& c : columns) {
    ui::DataGridColumn& col = g->Columns().Add(i++);
    // Captions are read as UTF-8 because several hold accented letters, as in "Località"; field
    // names are plain ASCII, for which Latin-1 is enough.
    col.setCaption(QString::fromUtf8(c.caption));
    if (c.field) col.setDataField(QString::fromLatin1(c.field));
    if (c.format) col.setNumberFormat(QString::fromLatin1(c.format));
  }
  // Cells cannot be typed into; the dispatch flag is reached through its cell button, which
  // connectEvents ties to SerChm_Button.
  g->setAllowUpdate(false);
  return g;
}

// The dispatch flag's column: "On" / "Off" with its cell button.
void flagColumn(ui::DataGrid* grid) {
  // Works on column 0 whatever it holds, so it fits just the grids whose first column is CNF:
  // GridSer and GridChm.
  ui::DataGridColumn& c = grid->Columns()[0];
  c.setTrueText(QStringLiteral("On"));
  c.setFalseText(QStringLiteral("Off"));
  c.setButton(true);
  c.setAlignment(ui::dbgCenter);
}

// The mask takes four digits around a fixed colon, so 9:30 is typed as 0930. It limits the
// characters, not the hours or minutes.
ui::MaskEdBox* timeField(QWidget* parent, const char* name) {
  auto* box = new ui::MaskEdBox(parent, QString::fromLatin1(name));
  box->setMask(QStringLiteral("##:##"));
  return box;
}

// The tool tip shows the sort order that the option stands for, the date coming first in the three
// of them.
QRadioButton* orderOption(QWidget* parent, const char* name, const QString& caption,
                          const QString& tip) {
  auto* o = new QRadioButton(caption, parent);
  o->setObjectName(QString::fromLatin1(name));
  o->setToolTip(tip);
  return o;
}

}  // namespace

// In order, the five colours are mid grey, dark green, cyan, yellow and a very pale blue.
QColor frmCCMandA::pastDay() { return QColor(128, 128, 128); }
QColor frmCCMandA::workingDay() { return QColor(0, 128, 0); }
QColor frmCCMandA::placingDay() { return QColor(0, 255, 255); }
QColor frmCCMandA::placedDay() { return QColor(255, 255, 0); }
QColor frmCCMandA::leftDay() { return QColor(230, 237, 255); }

// Returns a SELECT with neither WHERE nor ORDER BY, which the caller can append. The column list
// is pasted in as it is, so a name that occurs in more than one table, such as CODICE, must carry
// its table. Both joins are inner: a placement whose customer or operator has no row drops out of
// the result.
QString frmCCMandA::placementsFrom(const QString& columns) {
  QString customers = QStringLiteral("CLIENTI");
  QString articles = QStringLiteral("ARTICOLI");
  // The two names become the prefixes of tbClienti and tbOperat, which live outside the database
  // of tbCalendd, so they have to be worked out before the statement is put together.
  core::ElabNomeDB(customers, session().PathDitta);
  core::ElabNomeDB(articles, session().PathDitta);
  return "SELECT " + columns + " FROM tbCalendd INNER JOIN " + customers +
         ".tbClienti ON tbCalendd.CODICE_CF = " + customers + ".tbClienti.CODICE INNER JOIN " +
         articles + ".tbOperat ON tbCalendd.CODICE_OP = " + articles + ".tbOperat.CODICE";
}

frmCCMandA::frmCCMandA(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmCCMandA"),
                           QString::fromUtf8("Mandati di Attività")) {
  // The designed smallest size; the controls follow the layouts above it.
  setMinimumSize(ui::TwipsToPixelsX(13850, this), ui::TwipsToPixelsY(9700, this));
  // The order of the builders matters: buildTabs creates DatOper, which buildCalendar then binds
  // to GridOper.
  auto* outer = new QVBoxLayout(this);
  buildToolBar(outer);
  buildTabs(outer);
  buildCalendar(outer);
  // Connected after the builders, since the loops inside copy the widget pointers as they stand.
  // The starting values set while building, such as HScroll1 at 2, therefore reach no handler.
  connectEvents();

  core::runProcedure(QStringLiteral("Sect. Form_Initialize()"), [&] {
    core::ActBarIco(ActiveBarPrc, core::kBand,
                    {QStringLiteral("Stampa,Print"), QStringLiteral("Uscita,Exit"),
                     QStringLiteral("Calcola,Calculate"), QStringLiteral("Esegui,Run1")},
                    0);
    core::ActBarIco(ActiveBarPrc, core::kBand, {QStringLiteral("Dettagli,Details")}, 2);
    core::ActBarIco(ActiveBarPrc, core::kBand,
                    {QStringLiteral("Purge,Activity"), QStringLiteral("BI,BI")}, 3);
    core::ActBarIco(Cmd1, QString(), {QStringLiteral("Cmd1,Select")}, 10);
    QString folder = QStringLiteral("#") + session().PathImmagini;
    QString file = QStringLiteral("Icon4.jpg");
    core::VerifUDF(Picture1, folder, file);
    // The years of the call tables, the working one chosen (its table was made with the year).
    core::ELabAnnTbs(QStringLiteral("CONTRATTI"),
                     QStringLiteral("SubString(Name, 1, 7) = 'tbChiam'"));
    // Filling the year combo would otherwise emit toolChange and run ActiveBarPrc_ComboSelChange.
    // The block ends with this lambda.
    const QSignalBlocker quiet(ActiveBarPrc);
    core::ActBarAnn(ActiveBarPrc, core::kBand, QStringLiteral("Anno"), session().AnniTab);
  });
  // The grid starts on January of the chosen year; the opener moves it to the working month.
  VScroll1_Change();
}

frmCCMandA::~frmCCMandA() = default;

// The names given here are the keys by which tool() finds a tool and ActiveBarPrc_ToolClick picks
// its command; renaming one means changing it there too. Captions can change freely.
void frmCCMandA::buildToolBar(QBoxLayout* layout) {
  ActiveBarPrc = new ui::ToolBands(this, layout, QStringLiteral("ActiveBarPrc"));
  ui::Band* band = ActiveBarPrc->addBand(core::kBand, ui::BandKind::ToolBar);
  band->addTool(QStringLiteral("Esegui"), {.caption = QStringLiteral("Esegui"),
                                           .id = 4,
                                           .toolTip = QStringLiteral("Genera Tickets ...")});
  band->addTool(QStringLiteral("Calcola"),
                {.caption = QStringLiteral("Calc."),
                 .id = 3,
                 .toolTip = QStringLiteral("Ricarica dati dai Contratti, Chiamate")});
  // A check tool that keeps its own state: clicking it runs no command.
  band->addTool(QStringLiteral("Purge"),
                {.caption = QStringLiteral("Pulisci"),
                 .id = 12,
                 .type = ui::ToolType::Check,
                 .toolTip = QStringLiteral("Se attivo, cancella anche dati di schedulazione")});
  band->addSeparator();
  band->addTool(QStringLiteral("Anno"), {.caption = QStringLiteral("  Anno "),
                                         .id = 9,
                                         .type = ui::ToolType::Combo,
                                         .toolTip = QStringLiteral("Anno di riferimento")});
  band->addTool(QStringLiteral("Tool5"),
                {.caption = QStringLiteral("   Data "), .id = 5, .type = ui::ToolType::Label});
  MaskEdBoxDT1 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBoxDT1"));
  MaskEdBoxDT2 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBoxDT2"));
  MaskEdBoxDT1->setToolTip(QStringLiteral("da data"));
  MaskEdBoxDT2->setToolTip(QStringLiteral("a data"));
  // Six digits, day, month and year, with no separators in ClipText: 15 March 2024 reads as
  // 150324. The handlers rely on this when they take the left four digits or the right two.
  for (ui::MaskEdBox* box : {MaskEdBoxDT1, MaskEdBoxDT2}) {
    box->setMask(QStringLiteral("##-##-##"));
    box->setFormat(QStringLiteral("0#-##-##"));
  }
  band->addTool(QStringLiteral("Data1"),
                {.caption = QStringLiteral("Da"), .id = 6, .type = ui::ToolType::Control});
  band->addTool(QStringLiteral("Data2"),
                {.caption = QStringLiteral("A"), .id = 7, .type = ui::ToolType::Control});
  band->addTool(QStringLiteral("Tool8"), {.id = 8, .type = ui::ToolType::Label});
  band->addSeparator();
  band->addTool(QStringLiteral("BI"), {.caption = QStringLiteral("BI"),
                                       .id = 13,
                                       .toolTip = QStringLiteral("Business Intelligence")});
  band->addTool(QStringLiteral("Dettagli"), {.caption = QStringLiteral("Dettagli"),
                                             .id = 11,
                                             .toolTip = QStringLiteral("Dettaglio riga")});
  band->addTool(QStringLiteral("Stampa"), {.caption = QStringLiteral("Stampa"), .id = 2});
  band->addTool(QStringLiteral("Uscita"), {.caption = QStringLiteral("Uscita"), .id = 1});
}

void frmCCMandA::buildTabs(QBoxLayout* layout) {
  SSTab1 = new ui::SSTab(this);
  layout->addWidget(SSTab1, 3);
  auto* services = new QWidget;
  auto* calls = new QWidget;
  auto* placements = new QWidget;
  // The order of these calls fixes the tab numbers that the handlers test: 0 services, 1 calls, 2
  // placements.
  SSTab1->addTab(services, QStringLiteral("   Contratti   "));
  SSTab1->addTab(calls, QStringLiteral("   Chiamate   "));
  SSTab1->addTab(placements, QStringLiteral("   Schedulazione ...   "));

  // The data controls are created ahead of the grids because setDataSource below needs them;
  // DatOper waits for buildCalendar.
  DatSer = new db::DataControl(this, QStringLiteral("DatSer"));
  DatChm = new db::DataControl(this, QStringLiteral("DatChm"));
  DatCall = new db::DataControl(this, QStringLiteral("DatCall"));
  DatOper = new db::DataControl(this, QStringLiteral("DatOper"));

  // The opener binds the contract number (column 1) and the due date (column 13).
  GridSer =
      newGrid(services, QStringLiteral("GridSer"), QStringLiteral("Contratti (Servizi e Articoli)"),
              {{"Esegui", "CNF"},
               {"Rifer.", nullptr},
               {"Rif. Contratto", "RIFCONTR"},
               {"Cod.", "CODICE_CF"},
               {"Cliente", "NOMIN_CF"},
               {"Località", "LOCALIT_CF"},
               {"Prov.", "PROVINC_CF"},
               {"Codice", "CODICE"},
               {"Descrizione", "DESCRIZION"},
               {"Q.tà", "QUANTITA", "#,###.#0"},
               {"Priorità", "PRIORITA"},
               {"Previsto", "PREVISTO"},
               {"Tipologia", "TIPOLOG"},
               {"Scadenza", nullptr, "0#-##-##"}});
  // The opener binds the opening date (column 4) and the contact (column 5), and captions it.
  GridChm = newGrid(calls, QStringLiteral("GridChm"), QString(),
                    {{"Esegui", "CNF"},
                     {"Rif. Ch.", "SQZ"},
                     {"Cod.", "CODICE_CF"},
                     {"Cliente", "NOMIN_CF"},
                     {"Aperta il", nullptr, "0#-##-##"},
                     {"Pers. Rif.", nullptr},
                     {"Descrizione", "DESCRIZION"},
                     {"Durata (Ore)", "DURATA", "#,###.#0"},
                     {"Stato", "EVASO"},
                     {"Gravità", "GRAVIT"},
                     {"Priorità", "PRIORITA"},
                     {"Previsto", "PREVISTO"},
                     {"Tipologia", "TIPOLOG"}});
  GridCall =
      newGrid(placements, QStringLiteral("GridCall"), QStringLiteral("Schedulazione Appuntamenti"),
              {{"Data", "DATA"},
               {"Risorsa", "NOMIN_OP"},
               {"Cliente", "NOMINATIVO"},
               {"Città", "LOCALITA"},
               {"Prov.", "PROVINCIA"},
               {"Tipo", "TIPOCTCH"},
               {"Rif. Doc.", "RIFREC"},
               {"(am) Da", "ORAAM1"},
               {"(am) A", "ORAAM2"},
               {"(pm) Da", "ORAPM1"},
               {"(pm) A", "ORAPM2"}});
  // GridCall is left out because its first column is the date, not a flag.
  flagColumn(GridSer);
  flagColumn(GridChm);
  GridSer->setDataSource(DatSer);
  GridChm->setDataSource(DatChm);
  GridCall->setDataSource(DatCall);

  auto* sv = new QVBoxLayout(services);
  sv->addWidget(GridSer);
  auto* cv = new QVBoxLayout(calls);
  cv->addWidget(GridChm);
  auto* pv = new QVBoxLayout(placements);
  pv->addWidget(GridCall);
  auto* orders = new QHBoxLayout;
  Option1 = orderOption(placements, "Option1", QStringLiteral("Cliente"),
                        QStringLiteral("(Data, Cliente)"));
  Option2 = orderOption(placements, "Option2", QStringLiteral("Risorsa"),
                        QStringLiteral("(Data, Risorsa)"));
  Option3 = orderOption(placements, "Option3", QString::fromUtf8("Città"),
                        QStringLiteral("(Data, Prov., Città)"));
  // Sorting by resource is the starting choice. Setting it from code emits no clicked signal, so
  // it loads nothing; the list is first filled when tab 2 is chosen.
  Option2->setChecked(true);
  // The three options share one parent, which makes Qt treat them as one exclusive group.
  for (QRadioButton* o : {Option1, Option2, Option3}) orders->addWidget(o);
  orders->addStretch(1);
  pv->addLayout(orders);
}

// Lays out the lower half: the month grid with its two scroll bars and the operators list in
// Frame1, and the placement frame Frame2 beside it.
void frmCCMandA::buildCalendar(QBoxLayout* layout) {
  auto* lower = new QHBoxLayout;
  layout->addLayout(lower, 2);
  Frame1 = new QGroupBox(this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  lower->addWidget(Frame1, 1);
  auto* grid = new QGridLayout(Frame1);
  Text5 = new QLineEdit(Frame1);
  Text5->setObjectName(QStringLiteral("Text5"));
  Text5->setReadOnly(true);
  grid->addWidget(Text5, 0, 0);
  FGridCal = new ui::FlexGrid(Frame1, QStringLiteral("FGridCal"));
  FGridCal->setFixedCols(0);
  FGridCal->setCols(7);
  // One fixed row and six rows of seven days. Six are needed in the worst case: a month of 31 days
  // that starts in the last column takes 6 + 31 = 37 cells, more than the 35 of five rows.
  FGridCal->setRows(7);
  FGridCal->setFixedRows(1);
  // Must come before the row height: the header would otherwise hold the row at the style's
  // minimum. At 96 dpi 250 twips are about 17 pixels, less than many styles allow.
  FGridCal->verticalHeader()->setMinimumSectionSize(1);
  FGridCal->setRowHeight(0, ui::TwipsToPixelsY(250, FGridCal));
  grid->addWidget(FGridCal, 1, 0);
  VScroll1 = new QScrollBar(Qt::Vertical, Frame1);
  VScroll1->setObjectName(QStringLiteral("VScroll1"));
  // One position per month, 1 being January. A new scroll bar stands at 0, so setting this range
  // moves it to 1, and the first VScroll1_Change in the constructor draws January.
  VScroll1->setRange(1, 12);
  VScroll1->setPageStep(1);
  grid->addWidget(VScroll1, 1, 1);
  HScroll1 = new QScrollBar(Qt::Horizontal, Frame1);
  HScroll1->setObjectName(QStringLiteral("HScroll1"));
  HScroll1->setRange(1, 3);
  HScroll1->setPageStep(1);
  // The middle of the three positions is the resting one, leaving a step free on either side. The
  // range alone would leave the bar at 1, so it is set here, and a change of year brings it back
  // to 2.
  HScroll1->setValue(2);
  grid->addWidget(HScroll1, 2, 0);
  GridOper = newGrid(Frame1, QStringLiteral("GridOper"), QStringLiteral("Risorse (Operatori)"),
                     {{"Codice", "CODICE"},
                      {"Nominativo", "NOMINATIVO"},
                      {"Reparto", "REPARTO"},
                      {"Qualifica", "QUALIFICA"}});
  GridOper->setDataSource(DatOper);
  grid->addWidget(GridOper, 0, 2, 3, 1);

  Frame2 = new QGroupBox(QStringLiteral(" Schedulato per ... "), this);
  Frame2->setObjectName(QStringLiteral("Frame2"));
  lower->addWidget(Frame2);
  auto* f = new QGridLayout(Frame2);
  LabelDt = ui::newLabel(Frame2, QStringLiteral("LabelDt"), QString());
  f->addWidget(LabelDt, 0, 0, 1, 4);
  f->addWidget(new QLabel(QStringLiteral("Dalle"), Frame2), 1, 1);
  f->addWidget(new QLabel(QStringLiteral("Alle"), Frame2), 1, 2);
  // The boxes form two pairs, Dal1 with Al1 for the morning and Dal2 with Al2 for the afternoon;
  // connectEvents numbers the pairs 1 and 2.
  MaskDal1 = timeField(Frame2, "MaskDal1");
  MaskAl1 = timeField(Frame2, "MaskAl1");
  MaskDal2 = timeField(Frame2, "MaskDal2");
  MaskAl2 = timeField(Frame2, "MaskAl2");
  LabelAM = ui::newLabel(Frame2, QStringLiteral("LabelAM"), QString());
  LabelPM = ui::newLabel(Frame2, QStringLiteral("LabelPM"), QString());
  f->addWidget(new QLabel(QStringLiteral("AM"), Frame2), 2, 0);
  f->addWidget(MaskDal1, 2, 1);
  f->addWidget(MaskAl1, 2, 2);
  f->addWidget(LabelAM, 2, 3);
  f->addWidget(new QLabel(QStringLiteral("PM"), Frame2), 3, 0);
  f->addWidget(MaskDal2, 3, 1);
  f->addWidget(MaskAl2, 3, 2);
  f->addWidget(LabelPM, 3, 3);
  Cmd1 = new QPushButton(Frame2);
  Cmd1->setObjectName(QStringLiteral("Cmd1"));
  f->addWidget(Cmd1, 4, 3);
  // The frame stays hidden until a placement is opened, and a move in a list hides it again.
  Frame2->hide();

  Picture1 = ui::newLabel(this, QStringLiteral("Picture1"), QString());
  lower->addWidget(Picture1);
}

void frmCCMandA::connectEvents() {
  connect(ActiveBarPrc, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& name) { ActiveBarPrc_ToolClick(name); });
  // The signal comes for other tools as well, so the name is tested: a reload must follow the year
  // combo alone.
  connect(ActiveBarPrc, &ui::ToolBands::toolChange, this, [this](const QString&, const QString& n) {
    if (n == QLatin1String("Anno")) ActiveBarPrc_ComboSelChange();
  });
  for (ui::MaskEdBox* box : {MaskEdBoxDT1, MaskEdBoxDT2}) {
    core::onLostFocus(box, [this, box] { MaskEdBoxDT_12(box); });
    core::onGotFocus(box, [box] { box->selectAll(); });
  }
  for (ui::MaskEdBox* box : {MaskDal1, MaskAl1, MaskDal2, MaskAl2}) {
    // Leaving either end of a pair passes the number of the pair, not of the box: MaskDal1 and
    // MaskAl1 give 1, MaskDal2 and MaskAl2 give 2.
    const int slot = box == MaskDal1 || box == MaskAl1 ? 1 : 2;
    core::onLostFocus(box, [this, slot] { DataCorrente(slot); });
    core::onGotFocus(box, [box] { box->selectAll(); });
  }
  connect(SSTab1, &QTabWidget::currentChanged, this, [this](int tab) { SSTab1_Click(tab); });
  // The argument tells SerChm_Button which list was clicked, 1 for the services and 2 for the
  // calls.
  connect(GridSer, &ui::DataGrid::buttonClick, this, [this](int col) {
    if (col == 0) SerChm_Button(1);
  });
  connect(GridChm, &ui::DataGrid::buttonClick, this, [this](int col) {
    if (col == 0) SerChm_Button(2);
  });
  // A click on the heading of the flag column hands the whole list to ElabRun, where the cell
  // button deals with one row.
  connect(GridSer->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int col) {
    if (col == 0) ElabRun(DatSer);
  });
  connect(GridChm->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int col) {
    if (col == 0) ElabRun(DatChm);
  });
  connect(GridSer, &QAbstractItemView::doubleClicked, this, [this] { DettaglioServizio(); });
  connect(GridChm, &QAbstractItemView::doubleClicked, this, [this] { DettaglioChiamata(); });
  connect(GridCall, &QAbstractItemView::doubleClicked, this, [this] {
    core::runProcedure(QStringLiteral("Sect. Sched_Mod()"), [&] { Sched_Mod(); });
  });
  connect(GridCall->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int col) { GridCall_HeadClick(col); });
  // Uses clicked rather than toggled, so one choice reloads the list once; toggled would also fire
  // for the option being switched off.
  for (QRadioButton* o : {Option1, Option2, Option3})
    connect(o, &QRadioButton::clicked, this, [this] { ElabSched(); });
  connect(VScroll1, &QScrollBar::valueChanged, this, [this] { VScroll1_Change(); });
  // valueChanged fires just when the value really changes. That is why ActiveBarPrc_ComboSelChange
  // calls HScroll1_Change itself when the bar already stands at 2.
  connect(HScroll1, &QScrollBar::valueChanged, this, [this] { HScroll1_Change(); });
  // Qt sends the single click first, so a double click on a day has already gone through
  // FGridCal_Click when this handler runs.
  connect(FGridCal, &QTableWidget::cellDoubleClicked, this,
          [this](int row, int col) { FGridCal_DblClick(row, col); });
  connect(FGridCal, &QTableWidget::cellClicked, this,
          [this](int row, int col) { FGridCal_Click(row, col); });
  connect(Cmd1, &QPushButton::clicked, this, [this] { Cmd1_Click(); });
  // A move in the due lists closes an open placement frame; one in the placements list
  // gives its mode up; one in the operators list shows that operator's days on tab 2.
  for (db::DataControl* list : {DatSer, DatChm})
    connect(list, &db::DataControl::moveComplete, this, [this] {
      if (!moving_) closeFrame();
    });
  connect(DatCall, &db::DataControl::moveComplete, this, [this] {
    // Moves made by the code while moving_ is set must not disturb the frame; without this test a
    // reload of the list would drop the mode in progress.
    if (moving_) return;
    Frame2->hide();
    setFrameMode(QString());
  });
  // Each list reports its own errors, but for 383 (a read-only value set from code).
  for (db::DataControl* list : {DatSer, DatChm, DatCall, DatOper})
    connect(list, &db::DataControl::error, this,
            [](int number, const QString& description, bool& showBox) {
              // Set before the number is tested, so the control's own box is suppressed for 383
              // too, which then passes silently.
              showBox = false;
              if (number == 383) return;
              ui::Dialogs::msgBox(QStringLiteral("[Error] ") + QString::number(number) +
                                  QStringLiteral(" - ") + description);
            });
  connect(DatOper, &db::DataControl::moveComplete, this, [this] {
    if (moving_) return;
    closeFrame();
    // The frame is closed on whichever tab is shown, but the days are redrawn on tab 2 alone. The
    // test of selected() protects the reading of CODICE below, which needs a current row.
    if (SSTab1->Tab() != 2 || !selected(DatOper)) return;
    core::runProcedure(QStringLiteral("Sect. DatOper_MoveComplete"), [&] {
      ui::Hourglass busy;
      ElabCalend();
      ElabCalend00();
      ElabCalendSched(DatOper->recordset()->field("CODICE").Value().toLongLong());
    });
  });
}

ui::Tool* frmCCMandA::tool(const QString& name) const {
  return ActiveBarPrc->tool(core::kBand, name);
}

QString frmCCMandA::annoText() const { return tool(QStringLiteral("Anno"))->text().trimmed(); }

// The year as two digits: "2025" gives "25". With fewer than two characters in the combo, as when
// no year is chosen, the session's suffix is used instead.
QString frmCCMandA::yy() const {
  const QString year = annoText();
  return year.size() >= 2 ? year.right(2) : session().AnnoSuff;
}

// Treats a database null, an empty text and a text of nothing but spaces alike.
bool frmCCMandA::blankValue(const QVariant& v) {
  return v.isNull() || v.toString().trimmed().isEmpty();
}

// True when the list has a row to read. The order of the tests counts: the pointer and the open
// state come before RecordCount, eof and bof, which need an open recordset. Callers ask this
// before they touch a field.
bool frmCCMandA::selected(db::DataControl* list) {
  const db::RecordsetPtr rs = list->recordset();
  return rs && rs->isOpen() && rs->RecordCount() > 0 && !rs->eof() && !rs->bof();
}

void frmCCMandA::showEvent(QShowEvent* event) {
  core::DesignedWindow::showEvent(event);
  // From here on a change of the year combo reloads the lists; up to this point
  // ActiveBarPrc_ComboSelChange returns at once.
  opening_ = false;
}

void frmCCMandA::activate() {
  // Lists whose recordset is missing or closed are passed over, so the window can be activated
  // before its data is loaded.
  for (db::DataControl* list : dataControls())
    if (list->recordset() && list->recordset()->isOpen()) core::AdoFormAct(0, list);
}

void frmCCMandA::unload() {
  // The command sits in two bands of the main window, and both are enabled again on closing;
  // leaving one out would keep that entry greyed.
  enableMainTool(QStringLiteral("Contratti"), QStringLiteral("Mandati1"));
  enableMainTool(QStringLiteral("zToolbar1"), QStringLiteral("Mandati1"));
}

void frmCCMandA::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_Escape) {
    // Escape closes the window. F1 to F12 fall through to accept() and do nothing, which also
    // keeps them from reaching the parent. Other keys go to the base class, which decides on
    // acceptance itself; hence the early return there.
    Uscita();
  } else if (key < Qt::Key_F1 || key > Qt::Key_F12) {
    core::DesignedWindow::keyPressEvent(event);
    return;
  }
  event->accept();
}

void frmCCMandA::ActiveBarPrc_ToolClick(const QString& name) {
  // "Esegui" and "Calcola" are buttons whose check is a reminder the window sets: the click
  // that turned it over is undone before the command runs.
  if (name == QLatin1String("Esegui") || name == QLatin1String("Calcola")) {
    ui::Tool* t = tool(name);
    // An example: with the reminder set on "Calcola", the click has just cleared it, and this line
    // sets it again. A tool that is not checkable was not turned over and is left alone.
    if (t->action() && t->action()->isCheckable()) t->setChecked(!t->checked());
  }
  core::runTool(name,
                {{"Esegui", [this] { EsegueTck(); }},
                 {"Calcola", [this] { Calcola(QString()); }},
                 {"Purge",
                  [this] {
                    // A check tool turns itself over on the click; the tool only keeps the choice.
                  }},
                 {"BI",
                  [] {
                    office::Business_Intelligence(nullptr, QStringLiteral("@/ZUMEL QZ"), QString(),
                                                  QString(), QStringLiteral("SW = 4"), QString());
                  }},
                 {"Dettagli",
                  [this] {
                    // The row shown depends on the tab: a service on 0, a call on 1. On tab 2
                    // there is nothing to show, and SSTab1_Click disables the tool there.
                    if (SSTab1->Tab() == 0)
                      DettaglioServizio();
                    else if (SSTab1->Tab() == 1)
                      DettaglioChiamata();
                  }},
                 {"Uscita", [this] { Uscita(); }}},
                QStringLiteral("Sect. ActiveBarPrc_ToolClick()"));
}

void frmCCMandA::ActiveBarPrc_ComboSelChange() {
  if (opening_) return;
  core::runProcedure(QStringLiteral("Sect. ActiveBarPrc_ComboSelChange()"), [&] {
    // Both range dates keep their day and month and take the chosen year.
    const QString year = yy();
    for (ui::MaskEdBox* box : {MaskEdBoxDT1, MaskEdBoxDT2}) {
      const QString digits = box->ClipText();
      // With 2025 chosen, 150324 becomes 1503 + 25 = 150325. A box with fewer than four digits has
      // no full day and month and is left as it is.
      if (digits.size() >= 4) box->setText(digits.left(4) + year);
    }
    tool(QStringLiteral("Calcola"))->setChecked(true);
    // The month grid goes to January of that year.
    if (HScroll1->value() != 2)
      HScroll1->setValue(2);
    else
      HScroll1_Change();
    // Comes last, when both dates and the month grid already stand at the new year.
    Calcola(QString());
  });
}

void frmCCMandA::MaskEdBoxDT_12(ui::MaskEdBox* box) {
  core::runProcedure(QStringLiteral("Sect. MaskEdBoxDT_12()"), [&] {
    // A result of 0 ends the check here: no reminder is set and the years are not compared.
    if (core::VerifMaskData(box, false, 0, false) == 0) return;
    tool(QStringLiteral("Calcola"))->setChecked(true);
    // A warning and nothing more; the date stays as typed. With 2025 chosen, 311224 brings up
    // message 133, since 24 differs from 25. The comparison takes the combo's text directly,
    // without the session year that yy() falls back on.
    if (box->ClipText().right(2) != annoText().right(2))
      ui::Dialogs::msgBox(core::DizionMsg(133), ui::vbInformation);
  });
}

void frmCCMandA::SSTab1_Click(int tab) {
  core::runProcedure(QStringLiteral("Sect. SSTab1_Click()"), [&] {
    ui::Hourglass busy;
    closeFrame();
    // Tabs 0 and 1 hold work still to be placed, so the calendar and the commands on a row are
    // available there. On tab 2 they are disabled, while GridOper stays usable because choosing an
    // operator there changes the days shown.
    const bool due = tab != 2;
    // The casts give the braced list a single element type; with four different pointer types the
    // loop would not compile.
    for (QWidget* w : {static_cast<QWidget*>(Text5), static_cast<QWidget*>(VScroll1),
                       static_cast<QWidget*>(HScroll1), static_cast<QWidget*>(FGridCal)})
      w->setEnabled(due);
    tool(QStringLiteral("Esegui"))->setEnabled(due);
    tool(QStringLiteral("Dettagli"))->setEnabled(due);
    // Going back to a due list loads nothing; what follows is for the placements tab.
    if (due) return;
    ElabSched();
    // Without a current operator the code passed is 0 instead of a field read from a missing row.
    ElabCalendSched(selected(DatOper) ? DatOper->recordset()->field("CODICE").Value().toLongLong()
                                      : 0);
  });
}

// Goes from the current row to its contract by NUMERO_DOC and to its service by SQZ, and opens the
// detail on the two records. Message 5 means no row is selected, 8 that the contract is gone, 224
// that the service is gone.
void frmCCMandA::DettaglioServizio() {
  core::runProcedure(QStringLiteral("Sect. DettaglioServizio()"), [&] {
    if (!selected(DatSer)) {
      ui::Dialogs::msgBox(core::DizionMsg(5), ui::vbInformation);
      return;
    }
    const db::RecordsetPtr row = DatSer->recordset();
    // Both records are read over the list's own connection, so they come from the database that
    // the row came from.
    const QString cs = DatSer->ConnectionString();
    auto contract = db::Recordset::create();
    contract->Open(QStringLiteral("SELECT * FROM tbContratti WHERE NUMERO_DOC = ?"), cs,
                   db::adOpenKeyset, db::adLockOptimistic, {row->field("NUMERO_DOC").Value()});
    if (contract->eof()) {
      ui::Dialogs::msgBox(core::DizionMsg(8), ui::vbInformation);
      return;
    }
    auto service = db::Recordset::create();
    service->Open(QStringLiteral("SELECT * FROM tbElencoServ WHERE SQZ = ?"), cs, db::adOpenKeyset,
                  db::adLockOptimistic, {row->field("SQZ").Value()});
    if (service->eof()) {
      ui::Dialogs::msgBox(core::DizionMsg(224), ui::vbInformation);
      return;
    }
    // Both recordsets have to stay open during this call, which receives them as its data; they
    // are closed after it returns.
    DettRiga_Mngmt(this, contract, service, false);
    service->Close();
    contract->Close();
  });
}

void frmCCMandA::DettaglioChiamata() {
  core::runProcedure(QStringLiteral("Sect. DettaglioChiamata()"), [&] {
    if (!selected(DatChm)) {
      ui::Dialogs::msgBox(core::DizionMsg(5), ui::vbInformation);
      return;
    }
    // The arguments go by position, so their order must not change. The pointers are packed
    // explicitly as QObject*, because a QVariant keeps the exact type it was given. The year goes
    // along with the call number because the call tables are kept by year.
    QVariantList args{3, QVariant::fromValue<QObject*>(nullptr),
                      QVariant::fromValue<QObject*>(this),
                      DatChm->recordset()->field("SQZ").Value().toLongLong(), annoText()};
    // The window is opened by its registered name, which spares this code a dependency on its
    // class.
    core::openWindow(QStringLiteral("Chiamate_Mngmt"), args);
  });
}

// Has to run before the window or its opener is asked for by name. The second registration ties
// the opener to the same window name as the first, so the two strings must stay equal.
void registerSchedulerWindow() {
  core::registerWindow<frmCCMandA>(QStringLiteral("frmCCMandA"));
  core::registerWindowOpener(QStringLiteral("ApriMandatiAtt"), QStringLiteral("frmCCMandA"),
                             &ApriMandatiAtt);
}

}  // namespace contracts
