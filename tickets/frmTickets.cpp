/*
 * Builds the ticket register window and routes its clicks: a list page with the editable grid, a
 * dashboard page and an alarms page, between a main toolbar and a side band. Tickets_Mngmt
 * describes the window to the opener, which loads DatMov; then the legend is read from that
 * connection and the grid is laid out from the same recordset. The tool handlers send each click
 * to the queue, chart or document method it belongs to, and SSTab1_Click keeps tools and frames in
 * step with the page shown. The pages share the CmdFlag buttons and the "Aggiorna" tool, whose
 * pressed state tells the user that a changed choice still waits for a refresh. The build order
 * matters, since later steps use widgets made by earlier ones.
 */
#include "tickets/frmTickets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtCharts/QChartView>
#include <utility>

#include "core/data/dbopen.h"
#include "core/data/query.h"
#include "core/session/session.h"
#include "core/session/userrights.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/windows/focus.h"
#include "core/windows/openershape.h"
#include "core/windows/windows.h"
#include "office/frmStatBI.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "platform/ui/twips.h"
#include "tickets/taskmanager.h"

namespace tickets {

namespace db = platform::db;
namespace ui = platform::ui;
using core::session;

namespace {

// Paths of the two child bands inside "zVerticale". They must match the band names given in the
// constructor, because every later lookup of a side tool goes through them.
const QString kGestione = QStringLiteral("zVerticale/Gestione");
const QString kQueues = QStringLiteral("zVerticale/Tickets");
// The tool names double as the argument of TikChk, so a queue tool needs an entry here and no
// handler of its own in ActiveBar31_ToolClick.
const QStringList kQueueTools = {QStringLiteral("Tick_All"), QStringLiteral("Tick_My"),
                                 QStringLiteral("Tick_Pry"), QStringLiteral("Tick_Rec"),
                                 QStringLiteral("Tick_Pnd"), QStringLiteral("Tick_Una")};
// The openers of the ticket card and of the documents linked to a ticket.
const QString kCardOpener = QStringLiteral("Tickets_Mngmt_Tck");
// Side tool on the left, the opener that must be registered for it on the right. The tool names
// hold accented letters in UTF-8 and have to be read with fromUtf8, or the lookup of "Attività"
// would miss.
const std::pair<const char*, const char*> kLinkOpeners[] = {
    {"Attività", "Attivita_Mngmt"}, {"Chiamate", "Chiamate_Mngmt"}, {"Commesse", "ApriGestComm"}};

QCheckBox* box(QWidget* parent, const char* name, const QString& caption) {
  auto* b = new QCheckBox(caption, parent);
  b->setObjectName(QString::fromLatin1(name));
  return b;
}
QLabel* label(QWidget* parent, const QString& name, const QString& caption) {
  auto* l = new QLabel(caption, parent);
  l->setObjectName(name);
  return l;
}
QRadioButton* option(QWidget* parent, const char* name, const QString& caption) {
  auto* o = new QRadioButton(caption, parent);
  o->setObjectName(QString::fromLatin1(name));
  return o;
}
QChartView* chart(QWidget* parent, const char* name) {
  auto* c = new QChartView(parent);
  c->setObjectName(QString::fromLatin1(name));
  c->setMinimumHeight(160);
  return c;
}
QGroupBox* frame(QWidget* parent, const char* name, const QString& caption) {
  auto* f = new QGroupBox(caption, parent);
  f->setObjectName(QString::fromLatin1(name));
  return f;
}

}  // namespace

// The one source of the field order, used by StrAdo0 and by the opening query of Tickets_Mngmt, so
// both read the same columns in the same places. The text has no trailing comma or blank: whoever
// appends " FROM ..." brings the leading space.
QString frmTickets::listColumns() {
  return QStringLiteral(
      "SQZ, REQNUM, DATAULTAG, TIPOLOG, CATEG1, CATEG2, NOTA_RICH, NOTA_RISP, STATO, PRIORITA, "
      "PREVISTO, DATA, CODICE_AG, NOMIN_AG, SOURCE");
}

// Works in a fixed order: toolbars, pages, icons, combo entries, tool availability, and last the
// signals of the bars, the tabs and the data control. Connecting those at the end keeps the
// filling of the window from running handlers on half-built pages.
frmTickets::frmTickets(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmTickets"), QStringLiteral("Tickets")) {
  StrAdo0 = listColumns();
  auto* outer = new QVBoxLayout(this);
  ActiveBarPrc =
      addMainToolBar(outer, {{"Nuovo"}, {"Cancella"}, {"Apre"}, {"Aggiorna"}, {"Stampa"}});
  ui::Band* band = ActiveBarPrc->band(kBand);
  band->tool(QStringLiteral("Apre"))->setToolTip(QStringLiteral(" Apri ticket ---"));
  band->tool(QStringLiteral("Aggiorna"))->setToolTip(QStringLiteral("Aggiorna dati ..."));
  // The register prints nothing of its own: its "Stampa" stays off.
  band->tool(QStringLiteral("Stampa"))->setEnabled(false);
  band->addSeparator();
  band->addTool(QStringLiteral("Ordina"), {.caption = QStringLiteral("Ordina"),
                                           .type = ui::ToolType::Combo,
                                           .toolTip = QStringLiteral("Ordina per")});
  band->addSeparator();
  band->addTool(QStringLiteral("BI"), {.caption = QStringLiteral("BI"),
                                       .toolTip = QStringLiteral("Business Intelligence")});
  band->addTool(QStringLiteral("Uscita"), {.caption = QStringLiteral("Uscita")});
  band->addSeparator();
  band->addTool(QStringLiteral("User_Name"), {.type = ui::ToolType::Label});

  auto* body = new QHBoxLayout;
  outer->addLayout(body, 1);
  auto* side = new QVBoxLayout;
  ActiveBar31 = new ui::ToolBands(this, side, QStringLiteral("ActiveBar31"));
  ui::Band* vertical = ActiveBar31->addBand(QStringLiteral("zVerticale"), ui::BandKind::SideBar,
                                            QString(), ui::DockPosition::Left);
  ui::Band* gestione = vertical->addChildBand(QStringLiteral("Gestione"));
  gestione->addTool(QStringLiteral("Dashboard"), {.caption = QStringLiteral("Dashboard")});
  gestione->addTool(QStringLiteral("Tickets"), {.caption = QStringLiteral("Tickets")});
  gestione->addTool(QStringLiteral("Allarms"), {.caption = QStringLiteral("Allarmi")});
  gestione->addSeparator();
  gestione->addTool(QStringLiteral("Contratti"), {.caption = QStringLiteral("Contratti")});
  gestione->addTool(QStringLiteral("Attività"), {.caption = QStringLiteral("Attività")});
  gestione->addTool(QStringLiteral("Chiamate"), {.caption = QStringLiteral("Chiamate")});
  gestione->addTool(QStringLiteral("Commesse"), {.caption = QStringLiteral("Commesse")});
  gestione->addTool(QStringLiteral("Uscita"), {.caption = QStringLiteral("Uscita")});
  ui::Band* queues = vertical->addChildBand(QStringLiteral("Tickets"));
  queues->addTool(QStringLiteral("Tick_All"), {.caption = QStringLiteral("Tutti i ticket")});
  queues->addTool(QStringLiteral("Tick_My"), {.caption = QStringLiteral("I miei ticket")});
  queues->addSeparator();
  queues->addTool(QStringLiteral("Tick_Pry"), {.caption = QString::fromUtf8("Priorità")});
  queues->addTool(QStringLiteral("Tick_Rec"), {.caption = QStringLiteral("Recenti")});
  queues->addTool(QStringLiteral("Tick_Pnd"), {.caption = QStringLiteral("In sospeso")});
  queues->addTool(QStringLiteral("Tick_Una"), {.caption = QStringLiteral("Non assegn.")});
  // The stretch takes the spare height below the band, so the side tools stay at the top.
  side->addStretch(1);
  body->addLayout(side);

  SSTab1 = new ui::SSTab(this);
  body->addWidget(SSTab1, 1);
  auto* list = new QWidget;
  auto* dashboard = new QWidget;
  auto* alarms = new QWidget;
  SSTab1->addTab(list, QStringLiteral("Elenco"));
  SSTab1->addTab(dashboard, QStringLiteral("Dashboard"));
  SSTab1->addTab(alarms, QStringLiteral("Allarmi"));
  DatMov = new db::DataControl(this, QStringLiteral("DatMov"));
  // buildDashboard has to run before buildAlarms: it creates all seven CmdFlag buttons, and
  // buildAlarms moves numbers 4 to 7 into its own frames.
  buildList(list);
  buildDashboard(dashboard);
  buildAlarms(alarms);
  // The summary pages are reached only through the side band.
  SSTab1->setTabEnabled(1, false);
  SSTab1->setTabEnabled(2, false);

  // Each icon entry is a pair "tool,icon". The flags are buttons and not bands, so their entries
  // leave the tool name empty.
  core::runProcedure(QStringLiteral("Sect. Form_Initialize()"), [&] {
    core::ActBarIco(ActiveBarPrc, kBand, {QStringLiteral("BI,BI")}, 3);
    core::ActBarIco(ActiveBarPrc, kBand,
                    {QStringLiteral("Nuovo,New"), QStringLiteral("Cancella,Delete"),
                     QStringLiteral("Aggiorna,Load")},
                    1);
    core::ActBarIco(ActiveBarPrc, kBand,
                    {QStringLiteral("Apre,Select"), QStringLiteral("Stampa,Print"),
                     QStringLiteral("Uscita,Exit")},
                    0);
    core::ActBarIco(ActiveBar31, QString(),
                    {QStringLiteral("Dashboard,Dashboard"), QStringLiteral("Attività,Activity"),
                     QStringLiteral("Commesse,CM")},
                    103);
    core::ActBarIco(ActiveBar31, QString(),
                    {QStringLiteral("Tickets,Tickets"), QStringLiteral("Tick_All,Tickets_All"),
                     QStringLiteral("Tick_My,Tickets_My"), QStringLiteral("Tick_Pry,Tickets_Prt"),
                     QStringLiteral("Tick_Rec,Tickets_New"), QStringLiteral("Tick_Pnd,Tickets_Pen"),
                     QStringLiteral("Tick_Una,Tickets_Una")},
                    106);
    core::ActBarIco(ActiveBar31, QString(),
                    {QStringLiteral("Allarms,Graph"), QStringLiteral("Contratti,Preview"),
                     QStringLiteral("Uscita,Exit")},
                    100);
    core::ActBarIco(ActiveBar31, QString(), {QStringLiteral("Chiamate,Call")}, 102);
    // The colours follow the rows where the flags end up. On the dashboard 1 (priority) is green,
    // 2 (unanswered) yellow and 3 (late) red; on the alarms page 4 (overdue) and 5 (urgent) are
    // red, 6 (high) yellow and 7 (medium) green.
    for (int i : {1, 7}) core::ActBarIco(CmdFlag[i], QString(), {QStringLiteral(",Flag_Green")}, 5);
    for (int i : {2, 6})
      core::ActBarIco(CmdFlag[i], QString(), {QStringLiteral(",Flag_Yellow")}, 5);
    for (int i : {3, 4, 5})
      core::ActBarIco(CmdFlag[i], QString(), {QStringLiteral(",Flag_Red")}, 5);
    core::ActBarIco(Command5, QString(), {QStringLiteral("Command5,Run")}, 10);
    ActiveBar31->RecalcLayout();
  });

  core::runProcedure(QStringLiteral("Sect. Form_Load()"), [&] {
    ui::Tool* sort = ActiveBarPrc->tool(kBand, QStringLiteral("Ordina"));
    core::DizionCmbBx(kSortOrders, 2, sort, true);
    // Selects the first order only if the list was filled; an empty list has no entry 0.
    if (sort->listCount() > 0) sort->setListIndex(0);
    core::DizionCmbBx(kStates, 1, Combo1, true);
    core::DizionCmbBx(kPriorities, 1, Combo2, true);
    core::DizionCmbBx(kExpected, 1, Combo3, true);
    // Both delay lists start on their second entry. With fewer than two entries the selection
    // stays as the filling left it.
    for (QComboBox* c : {Combo4, Combo5}) {
      core::DizionCmbBx(kDelayDates, 1, c, true);
      if (c->count() > 1) c->setCurrentIndex(1);
    }
    // Rows are as high as a combo box, because Combo1 to Combo3 serve as editors for single cells
    // and have to fit into one row. The minimum is set as well, so a row cannot be dragged smaller
    // than its editor.
    MSHFG->verticalHeader()->setMinimumSectionSize(Combo1->sizeHint().height());
    MSHFG->verticalHeader()->setDefaultSectionSize(Combo1->sizeHint().height());
    ActiveBarPrc->tool(kBand, QStringLiteral("User_Name"))
        ->setCaption(QLatin1Char(' ') + core::DizionMsg(1154).toUpper() + QStringLiteral(" (") +
                     session().NomeUtente.trimmed() + QStringLiteral(") "));
  });
  // Comes before SSTab1_Click, which asks for each of these tools whether it is held off before
  // enabling it. The page handler is then called by hand, since the tab signal is not connected
  // yet.
  setCardToolsAvailability();
  SSTab1_Click(0);

  connect(ActiveBarPrc, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& tool) { ActiveBarPrc_ToolClick(tool); });
  connect(ActiveBarPrc, &ui::ToolBands::toolChange, this,
          [this](const QString&, const QString& tool) {
            // A new order applies at the next refresh or queue run.
            if (tool.compare(QLatin1String("Ordina"), Qt::CaseInsensitive) != 0) return;
            // Row 0 holds the headings, so a list with data has more than one row and a text in
            // column 1 of row 1. Without tickets there is nothing to put in order, and "Aggiorna"
            // is left alone.
            ui::Tool* sort = ActiveBarPrc->tool(kBand, QStringLiteral("Ordina"));
            if (sort->listIndex() >= 0 && MSHFG->Rows() > 1 && !MSHFG->TextMatrix(1, 1).isEmpty())
              setAggiorna(true);
          });
  connect(ActiveBar31, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& tool) { ActiveBar31_ToolClick(tool); });
  // Connected only now because a tab widget already reports a page change when its first tab is
  // added, at a time when the frames SSTab1_Click touches do not exist.
  connect(SSTab1, &QTabWidget::currentChanged, this, [this](int page) { SSTab1_Click(page); });
  // showBox is handed on by reference, so DataErrorBox can change the answer that goes back to the
  // data control.
  connect(DatMov, &db::DataControl::error, this,
          [](int number, const QString& description, bool& showBox) {
            core::DataErrorBox(number, description, showBox);
          });
  connect(DatMov, &db::DataControl::moveComplete, this,
          [this](int reason) { core::AdoNumRec(DatMov, reason); });
  // The two search boxes: the name box empties the number box as it takes the focus.
  core::onGotFocus(MaskEdBox26, [this] {
    MaskEdBox20->setText(QString());
    MaskEdBox26->setSelection(0, 20);
  });
  // Selects all six places of the mask, so typing replaces the old number.
  core::onGotFocus(MaskEdBox20, [this] { MaskEdBox20->setSelection(0, 6); });
  // A twip is 1/1440 inch: at 96 dots per inch 15 twips make one pixel, so the minimum comes to
  // about 1000 by 633 pixels.
  setMinimumSize(ui::TwipsToPixelsX(15000, this), ui::TwipsToPixelsY(9500, this));
}

frmTickets::~frmTickets() = default;

// Lays out the search boxes, the "Visti" frame and the grid, and creates the three cell editors.
// The editors stay out of the layout and hidden, since they are used over single cells and have no
// place of their own.
void frmTickets::buildList(QWidget* page) {
  auto* grid = new QGridLayout(page);
  MaskEdBox26 = new ui::MaskEdBox(page, QStringLiteral("MaskEdBox26"));
  MaskEdBox26->setMaxLength(40);
  MaskEdBox26->setToolTip(QStringLiteral("Ricerca per Nominativo"));
  MaskEdBox20 = new ui::MaskEdBox(page, QStringLiteral("MaskEdBox20"));
  MaskEdBox20->setMask(QStringLiteral("######"));
  MaskEdBox20->setToolTip(QStringLiteral("Ricerca per ..."));
  Image1 = label(page, QStringLiteral("Image1"), QString());
  Image1->setToolTip(QStringLiteral("Ordina per REQNUM"));
  Frame1 = frame(page, "Frame1", QStringLiteral(" Visti ... "));
  auto* visti = new QHBoxLayout(Frame1);
  Check1 = box(Frame1, "Check1", QStringLiteral("Approvato"));
  Check2 = box(Frame1, "Check2", QStringLiteral("Rigettato"));
  Check3 = box(Frame1, "Check3", QStringLiteral("Rinviato"));
  Check4 = box(Frame1, "Check4", QStringLiteral("anche Chiusi, Rigettati ..."));
  for (QCheckBox* c : {Check1, Check2, Check3, Check4}) visti->addWidget(c);
  grid->addWidget(MaskEdBox20, 0, 0);
  grid->addWidget(MaskEdBox26, 0, 1);
  grid->addWidget(Image1, 0, 2);
  grid->addWidget(Frame1, 0, 3);
  MSHFG = new ui::FlexGrid(page, QStringLiteral("MSHFG"));
  MSHFG->setCols(29);
  // One row means headings only; the handler of "Ordina" relies on this to recognise an empty
  // list.
  MSHFG->setRows(1);
  MSHFG->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->addWidget(MSHFG, 1, 0, 1, 4);
  grid->setRowStretch(1, 1);
  grid->setColumnStretch(3, 1);
  const QStringList fields = {QStringLiteral("STATO"), QStringLiteral("PRIORITA"),
                              QStringLiteral("PREVISTO")};
  // Pointers to the members, so that the loop can store each new box in Combo1, Combo2 or Combo3.
  // The order must match the field names above: the Tag ties each box to its column of tbTickets,
  // for example Combo2 to PRIORITA.
  QComboBox** editors[] = {&Combo1, &Combo2, &Combo3};
  for (int i = 0; i < 3; ++i) {
    auto* c = new QComboBox(page);
    c->setObjectName(QStringLiteral("Combo") + QString::number(i + 1));
    c->setProperty("Tag", fields[i]);
    c->hide();
    *editors[i] = c;
    // activated is sent only for a choice made by the user. Setting a box to the value of a cell
    // from code therefore does not run Combo123_Data.
    connect(c, &QComboBox::activated, this, [this, c](int) {
      core::runProcedure(QStringLiteral("Sect. Combo123_Data()"), [&] { Combo123_Data(c); });
    });
  }
  connect(MSHFG, &ui::FlexGrid::enterCell, this, [this] {
    core::runProcedure(QStringLiteral("Sect. MSHFG_EnterCell()"), [&] { MSHFG_EnterCell(); });
  });
  // Only columns 9 to 11 have a combo box editor, so leaving another column needs no clean-up.
  connect(MSHFG, &ui::FlexGrid::leaveCell, this, [this] {
    core::runProcedure(QStringLiteral("Sect. LasciaCella()"), [&] {
      if (MSHFG->Col() >= 9 && MSHFG->Col() <= 11) LasciaCella();
    });
  });
  // The editors are children of the page and not of the grid. They would stay where they are while
  // the cells scroll away beneath them, so scrolling in either direction leaves the cell first.
  connect(MSHFG->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { LasciaCella(); });
  connect(MSHFG->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { LasciaCella(); });
  // The same condition that governs the "Apre" tool: without a registered opener for the card a
  // double-click does nothing.
  connect(MSHFG, &QTableWidget::cellDoubleClicked, this, [this](int, int) {
    if (core::hasOpener(kCardOpener)) OpenTck(1);
  });
  // editingFinished comes on Enter and also when the focus leaves the box, so an empty box has to
  // be passed over here. Otherwise just tabbing through would start a search. The name box below
  // does the same.
  connect(MaskEdBox20, &QLineEdit::editingFinished, this, [this] {
    if (!MaskEdBox20->ClipText().trimmed().isEmpty()) VerSql(MaskEdBox20, 1);
  });
  connect(MaskEdBox26, &QLineEdit::editingFinished, this, [this] {
    if (MaskEdBox26->Text().trimmed().isEmpty()) return;
    TikChk(QStringLiteral("Tick_All"));
  });
  // clicked is sent for the user's clicks but not for setChecked, so code can set these boxes from
  // a ticket without running Check123_Data.
  for (QCheckBox* c : {Check1, Check2, Check3, Check4})
    connect(c, &QCheckBox::clicked, this, [this] { Check123_Data(); });
}

// Besides its own page, this creates CmdFlag 1 to 7 for both summary pages. LabelVal, CmdFlag and
// TTot count from 1, with a null pointer at index 0, so a loop over them must start at 1; CheckPrv
// counts from 0.
void frmTickets::buildDashboard(QWidget* page) {
  auto* grid = new QGridLayout(page);
  MSChart1 = chart(page, "MSChart1");
  MSChart2 = chart(page, "MSChart2");
  grid->addWidget(MSChart1, 0, 0);
  grid->addWidget(MSChart2, 0, 1, 1, 2);
  auto* classes = frame(page, "Frame5", QString());
  auto* classesRow = new QHBoxLayout(classes);
  Option1 = option(classes, "Option1", QStringLiteral("Tipologia Ticket"));
  Option2 = option(classes, "Option2", QStringLiteral("Categoria"));
  Option3 = option(classes, "Option3", QStringLiteral("Sotto-Categoria"));
  Option1->setChecked(true);
  for (QRadioButton* o : {Option1, Option2, Option3}) {
    classesRow->addWidget(o);
    connect(o, &QRadioButton::clicked, this, [this] { Dashboard_Elab(); });
  }
  Check5 = box(page, "Check5", QStringLiteral("anche Chiusi, Rigettati ..."));
  grid->addWidget(Check5, 1, 0);
  grid->addWidget(classes, 1, 1, 1, 2);

  FrameForecast = frame(page, "Frame6", QStringLiteral(" Previsto per ... "));
  auto* forecast = new QHBoxLayout(FrameForecast);
  // The boxes start without text and disabled, and can be clicked only after other code has
  // enabled them. Only switching one on calls CheckPrv_Click, with its index from 0 to 5.
  for (int i = 0; i < 6; ++i) {
    auto* c = new QCheckBox(QStringLiteral(" "), FrameForecast);
    c->setObjectName(QStringLiteral("CheckPrv") + QString::number(i));
    c->setEnabled(false);
    CheckPrv << c;
    forecast->addWidget(c);
    connect(c, &QCheckBox::clicked, this, [this, i](bool on) {
      if (on) CheckPrv_Click(i);
    });
  }
  Combo4 = new QComboBox(page);
  Combo4->setObjectName(QStringLiteral("Combo4"));
  // A new choice does not recompute the charts by itself; it marks "Aggiorna", and only while the
  // dashboard is the current page. Combo5 does the same for the alarms page.
  connect(Combo4, &QComboBox::activated, this, [this](int) {
    if (SSTab1->Tab() == 1) setAggiorna(true);
  });

  FrameQueues = frame(page, "Frame2", QStringLiteral(" QUEUES (Stato, Priorità, ...) "));
  auto* q = new QGridLayout(FrameQueues);
  // Placeholder for index 0, so that the list index equals the number in the object name:
  // LabelVal[3] is "LabelVal3".
  LabelVal << nullptr;
  for (int i = 1; i <= 8; ++i)
    LabelVal << label(FrameQueues, QStringLiteral("LabelVal") + QString::number(i), QString());
  CmdFlag << nullptr;
  // The flags get the page as first parent. Numbers 1 to 3 move into the queues frame below, 4 to
  // 7 into the frames of the alarms page.
  for (int i = 1; i <= 7; ++i) {
    auto* f = new QCheckBox(page);
    f->setObjectName(QStringLiteral("CmdFlag") + QString::number(i));
    CmdFlag << f;
  }
  const QStringList captions = {QStringLiteral("Tutti"), QStringLiteral("Stato 0"),
                                QStringLiteral("Stato 1"), QStringLiteral("Stato 2"),
                                QStringLiteral("Stato 3")};
  // Rows 0 to 4 hold the totals by state, with row i showing LabelVal[i + 1].
  for (int i = 0; i < 5; ++i) {
    q->addWidget(new QLabel(captions[i], FrameQueues), i, 0);
    q->addWidget(LabelVal[i + 1], i, 1);
  }
  Check6 = box(FrameQueues, "Check6", QStringLiteral("Priorità"));
  Check7 = box(FrameQueues, "Check7", QStringLiteral("Non Risposti"));
  Check8 = box(FrameQueues, "Check8", QStringLiteral("In Ritardo ..."));
  QCheckBox* drill[] = {Check6, Check7, Check8};
  // The drill-down rows follow in rows 5 to 7. For i = 2, Check8 stands in row 7 beside
  // LabelVal[8] and CmdFlag[3].
  for (int i = 0; i < 3; ++i) {
    CmdFlag[i + 1]->setParent(FrameQueues);
    q->addWidget(drill[i], 5 + i, 0);
    q->addWidget(LabelVal[6 + i], 5 + i, 1);
    q->addWidget(CmdFlag[i + 1], 5 + i, 2);
  }

  FrameTotals = frame(page, "Frame3", QStringLiteral(" Totali "));
  auto* t = new QGridLayout(FrameTotals);
  TTot << nullptr;
  const QStringList totals = {QStringLiteral("Chiamate"), QStringLiteral("Attività"),
                              QStringLiteral("Commesse"), QStringLiteral("Totale")};
  // TTot counts from 1 while the captions and grid rows count from 0, hence i - 1: TTot[4] is the
  // "Totale" in row 3.
  for (int i = 1; i <= 4; ++i) {
    TTot << label(FrameTotals, QStringLiteral("TTot") + QString::number(i), QStringLiteral("0,00"));
    t->addWidget(new QLabel(totals[i - 1], FrameTotals), i - 1, 0);
    t->addWidget(TTot[i], i - 1, 1);
  }
  grid->addWidget(FrameForecast, 2, 0);
  grid->addWidget(Combo4, 3, 0);
  grid->addWidget(FrameQueues, 2, 1, 2, 1);
  grid->addWidget(FrameTotals, 2, 2, 2, 1);
  grid->setRowStretch(0, 1);
  // A check box and the flag beside it both lead to ApriCoda, which receives the clicked button
  // itself to tell the queues apart. Switching a button off opens nothing.
  for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
           Check6, Check7, Check8, CmdFlag[1], CmdFlag[2], CmdFlag[3]})
    connect(b, &QAbstractButton::clicked, this, [this, b](bool on) {
      if (on) ApriCoda(b);
    });
}

// Builds the alarms page around flags that already exist, so CmdFlag must be filled up to index 7
// before this runs; a shorter list would be read past its end.
void frmTickets::buildAlarms(QWidget* page) {
  auto* grid = new QGridLayout(page);
  MSChart3 = chart(page, "MSChart3");
  grid->addWidget(MSChart3, 0, 0, 1, 3);
  auto* period = frame(page, "Frame7", QString());
  auto* periodRow = new QHBoxLayout(period);
  Option4 = option(period, "Option4", QStringLiteral("OGGI"));
  Option5 = option(period, "Option5", QStringLiteral("DOMANI"));
  Option6 = option(period, "Option6", QStringLiteral("2-3-5 GIORNI"));
  Option7 = option(period, "Option7", QStringLiteral("1 SETTIMANA"));
  Option4->setChecked(true);
  for (QRadioButton* o : {Option4, Option5, Option6, Option7}) {
    periodRow->addWidget(o);
    // AggAllarmi.
    connect(o, &QRadioButton::clicked, this, [this] {
      MSChart3->setFocus();
      Allarmi_Elab();
    });
  }
  grid->addWidget(period, 1, 0, 1, 3);
  Check9 = box(page, "Check9", QStringLiteral("Aggiorna Tickets ..."));
  Check9->setToolTip(QStringLiteral("Aggiornamento 'Priorità' e 'Previsto' per Tickets"));
  // Runs for the user's clicks only. Code that changes Check9 has to call Check9_Click itself, as
  // SSTab1_Click does.
  connect(Check9, &QCheckBox::clicked, this, [this] { Check9_Click(); });
  Combo5 = new QComboBox(page);
  Combo5->setObjectName(QStringLiteral("Combo5"));
  connect(Combo5, &QComboBox::activated, this, [this](int) {
    if (SSTab1->Tab() == 2) setAggiorna(true);
  });
  Command5 = new QPushButton(QStringLiteral("Esegui"), page);
  Command5->setObjectName(QStringLiteral("Command5"));
  // Disabled from the start, so the update of the tickets cannot be run directly after the page is
  // built.
  Command5->setEnabled(false);
  connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
  auto* left = new QVBoxLayout;
  left->addWidget(Check9);
  left->addWidget(Combo5);
  left->addWidget(Command5);
  grid->addLayout(left, 2, 0);

  FrameOverdue = frame(page, "Frame8", QString());
  auto* o = new QHBoxLayout(FrameOverdue);
  Label7 = label(FrameOverdue, QStringLiteral("Label7"), QStringLiteral("Tot. Scaduti ..."));
  Label6 = label(FrameOverdue, QStringLiteral("Label6"), QStringLiteral("0"));
  // Moves the flag out of the dashboard page, where it was created. Without this it would belong
  // to the wrong page.
  CmdFlag[4]->setParent(FrameOverdue);
  o->addWidget(Label7);
  o->addWidget(Label6);
  o->addWidget(CmdFlag[4]);
  grid->addWidget(FrameOverdue, 2, 1);

  FramePriority = frame(page, "Frame9", QStringLiteral(" PRIORITA' "));
  auto* p = new QGridLayout(FramePriority);
  Check11 = box(FramePriority, "Check11", QStringLiteral("Urgent"));
  Check13 = box(FramePriority, "Check13", QStringLiteral("High"));
  Check15 = box(FramePriority, "Check15", QStringLiteral("Medium"));
  Label8 = label(FramePriority, QStringLiteral("Label8"), QStringLiteral("0"));
  Label9 = label(FramePriority, QStringLiteral("Label9"), QStringLiteral("0"));
  Label10 = label(FramePriority, QStringLiteral("Label10"), QStringLiteral("0"));
  QCheckBox* boxes[] = {Check11, Check13, Check15};
  QLabel* counts[] = {Label8, Label9, Label10};
  // Check box, count and flag of one priority share a row: i = 0 joins "Urgent", Label8 and
  // CmdFlag[5], and i = 2 joins "Medium", Label10 and CmdFlag[7].
  for (int i = 0; i < 3; ++i) {
    CmdFlag[5 + i]->setParent(FramePriority);
    p->addWidget(boxes[i], i, 0);
    p->addWidget(counts[i], i, 1);
    p->addWidget(CmdFlag[5 + i], i, 2);
  }
  grid->addWidget(FramePriority, 2, 2);
  grid->setRowStretch(0, 1);
  // As on the dashboard, the button is passed on as the key of the queue, and only when it is
  // switched on. The overdue row has no check box, so its flag alone opens the queue.
  for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
           CmdFlag[4], Check11, Check13, Check15, CmdFlag[5], CmdFlag[6], CmdFlag[7]})
    connect(b, &QAbstractButton::clicked, this, [this, b](bool on) {
      if (on) ApriCoda(b);
    });
}

// May arrive before the pages are built; layoutControls checks for that.
void frmTickets::resizeEvent(QResizeEvent* event) {
  core::DesignedWindow::resizeEvent(event);
  layoutControls();
}

void frmTickets::layoutControls() {
  // The dashboard's first chart grows with the window up to 4000 twips; the second follows.
  if (!SSTab1 || !MSChart1) return;
  // The 5265 twips are kept back for what lies below the charts, and the rest is held between 1500
  // and 4000. A tab of 8000 twips gives 2735; one of 6000 would give 735 and is raised to 1500;
  // one of 12000 would give 6735 and is cut to 4000.
  const double tabHeight = ui::Height(SSTab1);
  const int high = ui::TwipsToPixelsY(std::min(4000.0, std::max(1500.0, tabHeight - 5265)), this);
  MSChart1->setMaximumHeight(high);
  MSChart2->setMaximumHeight(high);
}

QString frmTickets::connectionString() const { return DatMov->ConnectionString(); }

ui::Tool* frmTickets::queueTool(const QString& name) const {
  return ActiveBar31->tool(kQueues, name);
}

// The pressed look of "Aggiorna" is the only mark that the page no longer matches the chosen order
// or date. Changes of those set it, and the tool's own handler clears it before it reloads.
void frmTickets::setAggiorna(bool pressed) {
  ActiveBarPrc->tool(kBand, QStringLiteral("Aggiorna"))->setChecked(pressed);
}

void frmTickets::setCardToolsAvailability() {
  // The card and the linked documents come with their own windows: until their openers are
  // registered, their tools stay disabled.
  core::applyOpenerAvailability(ActiveBarPrc->tool(kBand, QStringLiteral("Apre")), kCardOpener);
  for (const auto& [tool, opener] : kLinkOpeners)
    core::applyOpenerAvailability(ActiveBar31->tool(kGestione, QString::fromUtf8(tool)),
                                  QString::fromLatin1(opener));
}

// Brings tools and frames into line with the page: list tools, queues and "Visti" for page 0, the
// queue and total frames for page 1, the overdue and priority frames for page 2. It loads no data,
// so whoever switches the page starts the computation separately.
void frmTickets::SSTab1_Click(int page) {
  const bool list = page == 0;
  for (const char* tool : {"Nuovo", "Cancella", "Apre", "Ordina"}) {
    ui::Tool* t = ActiveBarPrc->tool(kBand, QString::fromLatin1(tool));
    // A tool held off for want of its opener must stay disabled; without the test, coming back to
    // the list would enable it again.
    if (!core::heldOffByOpener(t)) t->setEnabled(list);
  }
  Frame1->setVisible(list);
  for (ui::Tool* t : ActiveBar31->band(kQueues)->tools()) t->setEnabled(list);
  for (const char* tool : {"Contratti", "Attività", "Chiamate", "Commesse"}) {
    ui::Tool* t = ActiveBar31->tool(kGestione, QString::fromUtf8(tool));
    if (!core::heldOffByOpener(t)) t->setEnabled(list);
  }
  FrameQueues->setVisible(page == 1);
  FrameTotals->setVisible(page == 1);
  FrameOverdue->setVisible(page == 2);
  FramePriority->setVisible(page == 2);
  // Leaving a page ends the update mode of the alarms. setChecked sends no clicked signal, so
  // Check9_Click is called by hand to let the controls that depend on the box follow.
  if (Check9->isChecked()) {
    Check9->setChecked(false);
    Check9_Click();
  }
}

// Opens the dashboard only for users with the UtC12 right; the others get a message and stay on
// their page. The tab remains enabled afterwards, but a click on the tab itself only switches the
// page, while this method also recomputes the charts.
void frmTickets::VisDashboard() {
  if (!session().UtC12) {
    ui::Dialogs::msgBox(core::DizionMsg(140), ui::vbExclamation);
    return;
  }
  SSTab1->setTabEnabled(1, true);
  SSTab1->setTab(1);
  Dashboard_Elab();
}

// The same right and the same steps as VisDashboard, for page 2.
void frmTickets::VisAllarmi() {
  if (!session().UtC12) {
    ui::Dialogs::msgBox(core::DizionMsg(140), ui::vbExclamation);
    return;
  }
  SSTab1->setTabEnabled(2, true);
  SSTab1->setTab(2);
  Allarmi_Elab();
}

// The Tag is set only when Tasks_Manager_Adv answers true, so after a false answer the next click
// on the bar asks again.
void frmTickets::ActiveBarPrc_ToolClick(const QString& tool) {
  // The monitor panel's advice on this window, once per opening.
  if (ActiveBarPrc->property("Tag").toString().isEmpty() && Tasks_Manager_Adv(85))
    ActiveBarPrc->setProperty("Tag", QStringLiteral("*"));
  core::runTool(tool,
                {{"Nuovo", [this] { NuovoTck(); }},
                 {"Cancella", [this] { CancTck(); }},
                 {"Apre", [this] { OpenTck(1); }},
                 {"Aggiorna",
                  [this] {
                    // Cleared before the reload, and then only the page in view is recomputed. On
                    // the list this runs the queue of all tickets, whatever queue was shown
                    // before.
                    setAggiorna(false);
                    switch (SSTab1->Tab()) {
                      case 0:
                        TikChk(QStringLiteral("Tick_All"));
                        break;
                      case 1:
                        Dashboard_Elab();
                        break;
                      case 2:
                        Allarmi_Elab();
                        break;
                    }
                  }},
                 {"BI",
                  [] {
                    office::Business_Intelligence(nullptr, QStringLiteral("@/ZUMEL QZ"), QString(),
                                                  QString(), QStringLiteral("SW = 4"), QString());
                  }},
                 {"Uscita", [this] { Uscita(); }}},
                QStringLiteral("Sect. ActiveBarPrc_ToolClick()"));
}

// Runs the handler of a management tool from the table. The queue tools are not in that table;
// they are picked out by name after it, ignoring case, and passed to TikChk.
void frmTickets::ActiveBar31_ToolClick(const QString& tool) {
  core::runTool(
      tool,
      {{"Dashboard", [this] { VisDashboard(); }},
       {"Tickets",
        [this] {
          // The page comes first, so that the list tools are enabled again by the time the queue
          // fills the grid.
          SSTab1->setTab(0);
          TikChk(QStringLiteral("Tick_All"));
        }},
       {"Allarms", [this] { VisAllarmi(); }},
       {"Contratti", [] { ui::Dialogs::msgBox(core::DizionMsg(131), ui::vbInformation); }},
       {"Chiamate",
        [this] {
          // The arguments are the kind of document, its title and the two fields with the code and
          // the year of the linked document. The kinds are 1 for "Attività", 2 for "Chiamate" and
          // 3 for "Commesse".
          ApriDocTck(2, QStringLiteral("Chiamate"), QStringLiteral("CODICE_CH"),
                     QStringLiteral("ANNO_CH"));
        }},
       {"Attività",
        [this] {
          ApriDocTck(1, QString::fromUtf8("Attività"), QStringLiteral("CODICE_AT"),
                     QStringLiteral("ANNO_AT"));
        }},
       {"Commesse",
        [this] {
          // The title is read from the tool and not written out, so a caption changed at run time
          // appears here too.
          ApriDocTck(3, ActiveBar31->tool(kGestione, QStringLiteral("Commesse"))->caption(),
                     QStringLiteral("CODICE_JO"), QStringLiteral("ANNO_JO"));
        }},
       {"Uscita", [this] { Uscita(); }}},
      QStringLiteral("Sect. ActiveBar31_ToolClick()"));
  if (kQueueTools.contains(tool, Qt::CaseInsensitive)) TikChk(tool);
}

// Fills the legend through the connection of the open list, so DatMov must have its recordset
// first. Without a connection, or when the reading returns anything but 0, the legend is reset to
// an empty one and no half-filled or older values remain.
void frmTickets::MSHFG_Variables() {
  db::RecordsetPtr rs = DatMov->recordset();
  db::ConnectionPtr cn = rs ? rs->ActiveConnection() : nullptr;
  if (!cn) {
    legend = TicketLegend();
    return;
  }
  // The namespace is needed: the plain name would find this method itself and not the free
  // function that reads the legend.
  if (tickets::MSHFG_Variables(cn, legend) != 0) legend = TicketLegend();
}

// Answers only for "SSTab1"; any other name gives page 0. setTab likewise ignores names it does
// not know.
int frmTickets::tab(const QString& tabControl) const {
  return tabControl == QLatin1String("SSTab1") ? SSTab1->Tab() : 0;
}

void frmTickets::setTab(const QString& tabControl, int page) {
  if (tabControl == QLatin1String("SSTab1")) SSTab1->setTab(page);
}

// Runs the statement of the current recordset again, so the queue in view stays the same, and lays
// the grid out anew. Nothing happens while no recordset is open.
void frmTickets::requeryDocuments() {
  db::RecordsetPtr rs = DatMov->recordset();
  if (!rs || !rs->isOpen()) return;
  rs->Requery();
  MSHFG_Setting();
}

// Inside the main window the register sits in an MDI subwindow, and it is that frame which has to
// be activated and raised; doing so to the inner widget would not bring the frame forward. Only
// when no such parent is found is the widget treated as a window of its own.
void frmTickets::bringToFront() {
  for (QWidget* w = parentWidget(); w; w = w->parentWidget())
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
      if (QMdiArea* area = sub->mdiArea()) area->setActiveSubWindow(sub);
      sub->raise();
      return;
    }
  raise();
  activateWindow();
}

// Lets go of the recordset when the window closes, so the data control no longer holds it.
void frmTickets::unload() {
  core::runProcedure(QStringLiteral("Sect. Form_Unload()"), [&] { DatMov->setRecordset(nullptr); });
}

// Describes the register to runOpener and returns its result. The window opens on the tickets that
// are neither closed nor rejected, in the order of REQNUM. Both parameters are accepted for the
// common opener call and have no effect.
int Tickets_Mngmt(int caller, QWidget* callerWindow) {
  Q_UNUSED(caller);
  Q_UNUSED(callerWindow);
  core::OpenerShape s;
  s.name = QStringLiteral("Tickets_Mngmt");
  s.right = 11;
  s.window = QStringLiteral("frmTickets");
  s.key = QStringLiteral("Ottocento");
  s.data = {
      {QStringLiteral("DatMov"), QStringLiteral("CONTRATTI.mdf"), false, [](QWidget*) -> QString {
         return QStringLiteral("SELECT ") + frmTickets::listColumns() +
                QStringLiteral(
                    " FROM tbTickets WHERE CHIUSO = 0 AND RIGETTATO = 0 "
                    "ORDER BY REQNUM");
       }}};
  // Runs with the data already open. The legend comes before the layout of the grid, and it needs
  // the connection of DatMov. The cast holds because the name in s.window is registered for
  // frmTickets below.
  s.opened = [](QWidget* w) {
    auto* t = static_cast<frmTickets*>(w);
    t->MSHFG_Variables();
    t->MSHFG_Setting();
  };
  s.show = core::ShowMode::LeftEdge;
  s.toolsOff = {{QStringLiteral("Contratti"), QStringLiteral("Tickets")},
                {QStringLiteral("zToolbar1"), QStringLiteral("Tickets")}};
  s.edition = 4;
  // A separate step for when the window is on screen, after the layout done in s.opened.
  s.shown = [](QWidget* w) { static_cast<frmTickets*>(w)->MSHFG_Setting_Coll(); };
  s.section = [](int) -> QString { return QStringLiteral("Sect. Tickets_Mngmt()"); };
  return core::runOpener(s);
}

// Must run before Tickets_Mngmt is used, since the opener finds the window class by the name
// registered here.
void registerTicketRegister() {
  core::registerWindow<frmTickets>(QStringLiteral("frmTickets"));
  core::registerWindowOpener(
      QStringLiteral("Tickets_Mngmt"), QStringLiteral("frmTickets"), [](QVariantList& args) {
        // Takes the caller from argument 0 and its window from argument 2; argument 1 is not read.
        // value() gives an empty variant for a missing argument, so a short list yields 0 and a
        // null window and not an index error.
        return Tickets_Mngmt(args.value(0).toInt(),
                             args.value(2).value<QObject*>()
                                 ? qobject_cast<QWidget*>(args.value(2).value<QObject*>())
                                 : nullptr);
      });
}

}  // namespace tickets
