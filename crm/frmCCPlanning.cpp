/*
 * Builds the planning window and routes its clicks, keys and record moves to the procedures that
 * answer them. DatF holds the contacts, DatT the planned meetings and DatData the history rows; a
 * choice in the first two ends in GrigliaDati, which queries the history again. The tick of Check3
 * decides whose history is shown, the selected contact's or that of the plan grid's row, and many
 * methods test it first. The checked state of the "Modifica" tool stands for the edit mode in the
 * same way. The constructor creates the data controls before the fields bound to them, then
 * connects the signals, and sets the starting state last. On closing, unload gives back the record
 * lock before it closes the lock's connection.
 */
#include "crm/frmCCPlanning.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <optional>

#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/devices/email.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/windows/designedwindow.h"
#include "core/windows/focus.h"
#include "core/windows/formaperti.h"
#include "core/windows/forms.h"
#include "core/windows/grids.h"
#include "core/windows/openers.h"
#include "core/windows/windows.h"
#include "crm/dataerrors.h"
#include "crm/frmCCAreaVR.h"
#include "crm/listnames.h"
#include "crm/schema.h"
#include "docdialogs/addresssets.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "platform/ui/twips.h"

namespace crm {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// Background of the history grid when the window is built; setHistoryColour can put another in its
// place.
const QColor kPlanningHistoryColour(230, 237, 255);

// The line is bound to one column of the data control's row, so it follows the record moves
// without code of its own. The data control must therefore exist before the line is made.
QLineEdit* planningLine(QWidget* parent, const char* name, const char* field,
                        db::DataControl* data) {
  auto* line = ui::newControl<QLineEdit>(parent, QLatin1String(name));
  ui::FieldBinding::bind(line, data, QLatin1String(field));
  return line;
}

// The tip is read as UTF-8. An empty one is allowed: Command5 starts without a tip and gets the
// contact's web address there later.
QPushButton* planningButton(QWidget* parent, const char* name, const char* tip) {
  auto* b = ui::newControl<QPushButton>(parent, QLatin1String(name));
  b->setToolTip(QString::fromUtf8(tip));
  b->setFixedWidth(28);
  return b;
}

// Sizes are kept in twips, 1440 to the inch, so that they follow the screen's resolution: at 96
// dots per inch 300 twips are 20 pixels.
int planningTwipsY(double twips, const QWidget* w) { return ui::TwipsToPixelsY(twips, w); }

}  // namespace

// The order of the steps matters: buildDetail binds to DatF and DatData, the connect calls need
// the finished controls, and the calls at the end set visibility and enabled states on controls
// that must all be there.
frmCCPlanning::frmCCPlanning(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmCCPlanning"), QStringLiteral("Planning")) {
  resize(1020, 700);
  auto* layout = new QVBoxLayout(this);
  ActiveBarPrc = new ui::ToolBands(this, layout, QStringLiteral("ActiveBarPrc"));
  ui::Band* band = ActiveBarPrc->addBand(core::kBand, ui::BandKind::ToolBar);
  // The position of the items has a meaning: groupField and groupOrder take index 1 as CAP and
  // anything else as the town. A new item needs a case in both.
  band->addTool(QStringLiteral("Condizione"),
                {.caption = QStringLiteral("Condizione  "),
                 .type = ui::ToolType::Combo,
                 .items = {QStringLiteral("per Città"), QStringLiteral("per CAP")}});
  // The index chosen here is used as the list's number: listNumber returns it and GrigliaDati
  // compares it with TIPOTAB. The order of the names must therefore match the numbers stored in
  // the rows.
  band->addTool(QStringLiteral("Tabella"), {.caption = QStringLiteral("  Tabella  "),
                                            .type = ui::ToolType::Combo,
                                            .items = contactListNames(9)});
  band->addTool(QStringLiteral("Ricerca"),
                {.caption = QStringLiteral("S.C. "),
                 .type = ui::ToolType::Check,
                 .description = QStringLiteral("Condizioni di Ricerca")});
  band->addTool(QStringLiteral("Persi"),
                {.caption = QStringLiteral("PERSI"),
                 .type = ui::ToolType::Check,
                 .description = QStringLiteral("Data schedulata antecedente la data odierna")});
  band->addTool(QStringLiteral("ToDoList"),
                {.caption = QStringLiteral("To-Do-List"), .type = ui::ToolType::Check});
  band->addTool(QStringLiteral("Schedulato"), {.caption = QStringLiteral("Sched."),
                                               .type = ui::ToolType::Check,
                                               .description = QStringLiteral(" Pianificato ...")});
  band->addTool(
      QStringLiteral("Tabella Plan"),
      {.caption = QStringLiteral("Tab.Pian.  "),
       .type = ui::ToolType::Combo,
       .items = {QStringLiteral("tbXTemp"), QStringLiteral("tbXTempp"), QStringLiteral("<ALL>")}});
  band->addTool(QStringLiteral("Uscita"), {.caption = QStringLiteral("Uscita"),
                                           .description = QStringLiteral("Uscita (Esc)")});
  for (const char* t : {"Ricerca", "Persi", "ToDoList", "Schedulato", "Uscita"}) {
    ui::Tool* tl = band->tool(QLatin1String(t));
    if (tl->toolTip().isEmpty() && !tl->description().isEmpty()) tl->setToolTip(tl->description());
  }
  // The dictionary call works on the combo itself, so it comes before the first item is selected
  // below.
  if (core::session().Dizionario.trimmed() != QLatin1String("Default"))
    core::DizionCmbBx(430, 2, band->tool(QStringLiteral("Condizione")), false);
  // A first choice is made at once because listNumber and the grouping methods read these indexes
  // without asking whether anything is selected.
  for (const char* t : {"Condizione", "Tabella", "Tabella Plan"})
    band->tool(QLatin1String(t))->setListIndex(0);
  core::ActBarIco(ActiveBarPrc, core::kBand,
                  {QStringLiteral("Uscita,Exit"), QStringLiteral("ToDoList,File"),
                   QStringLiteral("Schedulato,Run")},
                  0);
  core::ActBarIco(ActiveBarPrc, core::kBand, {QStringLiteral("Ricerca,Search")}, 1);
  core::ActBarIco(ActiveBarPrc, core::kBand, {QStringLiteral("Persi,Delete_Record")}, 2);
  core::connectProcedure(ActiveBarPrc, &ui::ToolBands::toolClick, this, QString(),
                         [this](const QString&, const QString& t) { ActiveBarPrc_ToolClick(t); });

  DatF = new db::DataControl(this, QStringLiteral("DatF"));
  DatT = new db::DataControl(this, QStringLiteral("DatT"));
  DatData = new db::DataControl(this, QStringLiteral("DatData"));

  // The tree and the plan table side by side.
  auto* top = new QHBoxLayout;
  TreeView1 = ui::newControl<QTreeWidget>(this, QStringLiteral("TreeView1"));
  TreeView1->setHeaderHidden(true);
  TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  TreeView1->setToolTip(QStringLiteral("Doppio-click per ..."));
  TreeView1->setMinimumWidth(260);
  top->addWidget(TreeView1, 1);
  auto* plan = new QVBoxLayout;
  GridT = new ui::DataGrid(this, QStringLiteral("GridT"));
  GridT->setToolTip(QStringLiteral("Doppio-click per ..."));
  // The order here is the order of the grid's columns. The loop's count of ten and the index 9 of
  // the date format below both depend on it, so a column added or moved means changing them too.
  const char* const planColumns[][2] = {
      {"CODICE", "Cod."},           {"FORZORD", "Ord."},
      {"FORZORD1", "Mappa"},        {"NOMINATIVO", "Nominativo"},
      {"PERS_RIF", "Persona Rif."}, {"LOCALITA", "Località"},
      {"PROVINCIA", "Prov."},       {"CELLULARE", "CELLULARE"},
      {"ULTCONTAT", "Ult. Cont."},  {"DATACONT", "Data Ultimo Contatto"}};
  for (int i = 0; i < 10; ++i) {
    GridT->Columns().Add(i).setDataField(QLatin1String(planColumns[i][0]));
    GridT->Columns()[i].setCaption(QString::fromUtf8(planColumns[i][1]));
  }
  // The 0 forces a leading digit, so a date held as the number 50324 shows as 05-03-24, while
  // 150324 shows as 15-03-24.
  GridT->Columns()[9].setNumberFormat(QStringLiteral("0#-##-##"));
  GridT->setDataSource(DatT);
  QPalette planPalette = GridT->palette();
  planPalette.setColor(QPalette::Base, QColor(255, 255, 192));
  GridT->setPalette(planPalette);
  auto* planCaption =
      ui::newLabel(this, QStringLiteral("LabelT"), QStringLiteral("Incontri organizzati ..."));
  plan->addWidget(planCaption);
  plan->addWidget(GridT, 1);
  top->addLayout(plan, 2);
  layout->addLayout(top, 3);

  auto* commands = new QHBoxLayout;
  Label3 = ui::newLabel(this, QStringLiteral("Label3"), QString());
  Label4 = ui::newLabel(this, QStringLiteral("Label4"),
                        QStringLiteral("Esporta su file esterno per mapping apps"));
  Command1 = planningButton(this, "Command1", "Esporta su file esterno per mapping apps");
  Command2 = planningButton(this, "Command2", "Stampa (Incontri organizzati)");
  Command3 = planningButton(this, "Command3", "");
  Check1 = ui::newCheckBox(this, QStringLiteral("Check1"), QString());
  Check1->setToolTip(QStringLiteral("Allarmi ... Scheduled, To-Do-List"));
  Check3 = ui::newCheckBox(this, QStringLiteral("Check3"), QString());
  Check3->setToolTip(QStringLiteral("Connette griglia ..."));
  commands->addWidget(Label3, 1);
  commands->addWidget(Label4);
  for (QWidget* w : std::initializer_list<QWidget*>{Command1, Command2, Command3, Check1, Check3})
    commands->addWidget(w);
  layout->addLayout(commands);
  core::ActBarIco(Command1, QString(), {QStringLiteral("Google,Google")}, 11);
  core::ActBarIco(Command2, QString(), {QStringLiteral("Print,Print")}, 10);
  core::ActBarIco(Command3, QString(), {QStringLiteral("Graph,Graph")}, 10);
  core::ActBarIco(Check1, QString(), {QStringLiteral("Dashboard,Dashboard")}, 13);

  auto* detail = new QWidget(this);
  buildDetail(detail);
  layout->addWidget(detail, 2);

  // The empty icon takes index 0, so that the real pictures are numbered from 1 to 5.
  const QStyle* style = QApplication::style();
  ImageList1 = {QIcon(),
                style->standardIcon(QStyle::SP_FileIcon),
                style->standardIcon(QStyle::SP_DirOpenIcon),
                style->standardIcon(QStyle::SP_FileDialogDetailedView),
                style->standardIcon(QStyle::SP_FileDialogContentsView),
                style->standardIcon(QStyle::SP_MessageBoxWarning)};

  for (ui::DataGrid* g : {GridT, GridData}) core::ApplyGridFonts(g);
  for (db::DataControl* d : {DatF, DatT})
    connect(d, &db::DataControl::moveComplete, this,
            [d](int reason) { core::AdoNumRec(d, reason); });
  // With Check3 ticked the history follows the plan grid. Moves that end before the first or after
  // the last row are left out, since there is no row to read a code from, and the history then
  // stays as it is.
  connect(DatT, &db::DataControl::moveComplete, this, [this](int) {
    const db::RecordsetPtr rs = DatT->recordset();
    if (Check3->isChecked() && rs && rs->isOpen() && !rs->bof() && !rs->eof()) ManageGriglia();
  });
  connect(DatData, &db::DataControl::moveComplete, this,
          [this](int reason) { core::AdoNumRec(DatData, reason); });
  // A new query replaces the recordset as a whole, so the record counter is also refreshed here
  // and not just on a move; the reason passed is that of a move to the first row.
  connect(DatData, &db::DataControl::recordsetChanged, this,
          [this] { core::AdoNumRec(DatData, db::adRsnMoveFirst); });
  connectDataErrors(this, GridData, {DatF, DatT, DatData});
  connectDetail();
  connectHistory();
  connectPlan();
  core::connectProcedure(ActiveBar32, &ui::ToolBands::toolClick, this, QString(),
                         [this](const QString&, const QString& t) { ActiveBar32_ToolClick(t); });

  (core::session().CampGrig == 1 ? OptMem2 : OptMem1)->setChecked(true);
  // setChecked does not emit clicked, the signal that connectDetail listens to, so the matching
  // procedure is called by hand. With CampGrig at 1 this is OptMem12(1, false), which shows the
  // notes; any other value gives OptMem12(0, true), which shows the grid.
  OptMem12(core::session().CampGrig == 1 ? 1 : 0, core::session().CampGrig != 1);
  // Called by hand for the same reason: it gives the name box and the history grid their first
  // heights.
  Check2_Click();
  // No contact is selected yet, so the contact's tools and link buttons start disabled.
  TToolbar_Second(false);
  // Ties the tool to the window it opens. setTool asks heldOffByOpener before enabling a tool, so
  // a later change of contact does not switch on one that is held off here.
  core::applyOpenerAvailability(contactTool(QStringLiteral("Statistiche")),
                                QStringLiteral("DocDatAreaStat"));
  // The graph button has no command.
  Command3->setEnabled(false);
}

frmCCPlanning::~frmCCPlanning() = default;

// Lays out the lower half: the contact's data and tools on the left, the searches, history and
// notes on the right. DatF and DatData must already exist, because the fields and the grid take
// their pointers here.
void frmCCPlanning::buildDetail(QWidget* detail) {
  auto* grid = new QGridLayout(detail);
  grid->setContentsMargins(0, 0, 0, 0);
  Frame1 = ui::newControl<QGroupBox>(detail, QStringLiteral("Frame1"));
  Frame1->setTitle(QStringLiteral(" Dati Anagrafici "));
  auto* info = new QGridLayout(Frame1);
  TextNom = ui::newControl<QPlainTextEdit>(Frame1, QStringLiteral("TextNom"));
  TextNom->setReadOnly(true);
  TextNom->setFont(QFont(QStringLiteral("Courier New"), 9));
  TextNom->setToolTip(QStringLiteral("Doppio-click per ..."));
  // A text box receives its mouse events on the viewport, so the filter goes there. The frame has
  // its own filter so that a click on its free area counts as well.
  TextNom->viewport()->installEventFilter(this);
  Frame1->installEventFilter(this);
  info->addWidget(TextNom, 0, 0, 1, 4);
  Text1 = planningLine(Frame1, "Text1", "CODICE", DatF);
  Text1->setReadOnly(true);
  Text9 = planningLine(Frame1, "Text9", "CODICECLI", DatF);
  Text9->setReadOnly(true);
  Text9->setToolTip(QStringLiteral("Codice Anagrafica su @/Zumel (se cliente)"));
  info->addWidget(Text1, 1, 0);
  info->addWidget(Text9, 1, 1);
  info->addWidget(ui::newLabel(Frame1, QStringLiteral("Label1"), QStringLiteral("Persona di rif.")),
                  2, 0);
  Text2 = planningLine(Frame1, "Text2", "PERS_RIF", DatF);
  Text3 = planningLine(Frame1, "Text3", "PERS_RIF1", DatF);
  Text5 = planningLine(Frame1, "Text5", "PERS_RIF2", DatF);
  info->addWidget(Text2, 2, 1);
  info->addWidget(Text3, 2, 2);
  info->addWidget(Text5, 2, 3);
  info->addWidget(ui::newLabel(Frame1, QStringLiteral("Label2"), QStringLiteral("Email")), 3, 0);
  Text6 = planningLine(Frame1, "Text6", "EMAIL", DatF);
  Text7 = planningLine(Frame1, "Text7", "EMAIL1", DatF);
  Text8 = planningLine(Frame1, "Text8", "EMAIL2", DatF);
  info->addWidget(Text6, 3, 1);
  info->addWidget(Text7, 3, 2);
  info->addWidget(Text8, 3, 3);
  for (QLineEdit* t : {Text2, Text3, Text5, Text6, Text7, Text8}) t->setReadOnly(true);
  auto* links = new QHBoxLayout;
  // The four link buttons start without tips. TToolbar_Second enables them according to the
  // contact's columns and writes the web address into the tip of Command5.
  Command5 = planningButton(Frame1, "Command5", "");
  Command6 = planningButton(Frame1, "Command6", "");
  Command7 = planningButton(Frame1, "Command7", "");
  Command8 = planningButton(Frame1, "Command8", "");
  for (QPushButton* b : {Command5, Command6, Command7, Command8}) links->addWidget(b);
  info->addWidget(ui::newLabel(Frame1, QStringLiteral("Label5"), QStringLiteral("Schedulato")), 4,
                  0);
  // Shown here but not open to typing; the planning dialogs have a box of their own for DATARICH.
  MaskEdBox18 = new ui::MaskEdBox(Frame1, QStringLiteral("MaskEdBox18"));
  MaskEdBox18->setMask(QStringLiteral("##-##-##"));
  ui::FieldBinding::bind(MaskEdBox18, DatF, QStringLiteral("DATARICH"));
  MaskEdBox18->setEnabled(false);
  info->addWidget(MaskEdBox18, 4, 1);
  info->addLayout(links, 4, 2, 1, 2);
  grid->addWidget(Frame1, 0, 0, 3, 1);

  ActiveBar31 = new ui::ToolBands(detail, nullptr, QStringLiteral("ActiveBar31"));
  ui::Band* contact = ActiveBar31->addBand(core::kBand, ui::BandKind::ToolBar);
  // A check tool, because its state is read as the edit mode by the click handlers, by
  // TToolbar_Second for "Meeting" and by the double-click on the name.
  contact->addTool(
      QStringLiteral("Modifica"),
      {.id = 0, .type = ui::ToolType::Check, .toolTip = QStringLiteral("Modifica dati ...")});
  contact->addTool(QStringLiteral("Varie"), {.id = 1, .toolTip = QStringLiteral("Varie")});
  contact->addTool(
      QStringLiteral("Vincoli"),
      {.id = 2, .type = ui::ToolType::Check, .toolTip = QStringLiteral("Visualizza Vincoli")});
  contact->addTool(QStringLiteral("Statistiche"),
                   {.id = 3, .toolTip = QStringLiteral("Statistiche Newsletters")});
  contact->addTool(QStringLiteral("Condiz."),
                   {.id = 4, .toolTip = QStringLiteral("Condizioni commerciali ...")});
  core::ActBarIco(ActiveBar31, core::kBand,
                  {QStringLiteral("Modifica,Edit"), QStringLiteral("Varie,Default"),
                   QStringLiteral("Condiz.,Legend"), QStringLiteral("Statistiche,Graph")},
                  0);
  core::ActBarIco(ActiveBar31, core::kBand, {QStringLiteral("Vincoli,BOM")}, 3);
  core::connectProcedure(ActiveBar31, &ui::ToolBands::toolClick, this, QString(),
                         [this](const QString&, const QString& t) { ActiveBar31_ToolClick(t); });
  // The bar was made without a layout, so its widget is placed by hand. The same is done for the
  // history bar below.
  if (QWidget* w = ActiveBar31->band(core::kBand)->widget()) grid->addWidget(w, 3, 0);

  auto* right = new QVBoxLayout;
  auto* searches = new QHBoxLayout;
  MaskEdBox122 = new ui::MaskEdBox(detail, QStringLiteral("MaskEdBox122"));
  // The > turns what follows into capitals and each & stands for one character, so this search
  // takes up to 25 characters in upper case. The activity search below takes 60 and leaves the
  // case as typed.
  MaskEdBox122->setMask(QStringLiteral(">") + QString(25, QLatin1Char('&')));
  MaskEdBox122->setToolTip(QStringLiteral("Ricerca per azienda"));
  MaskEdBox12 = new ui::MaskEdBox(detail, QStringLiteral("MaskEdBox12"));
  MaskEdBox12->setMask(QString(60, QLatin1Char('&')));
  MaskEdBox12->setToolTip(QStringLiteral("Ricerca per attività"));
  CheckOrd = ui::newCheckBox(detail, QStringLiteral("CheckOrd"), QString());
  CheckOrd->setToolTip(QStringLiteral("Ordinamento ..."));
  Check2 = ui::newCheckBox(detail, QStringLiteral("Check2"), QString());
  Check2->setToolTip(QStringLiteral("Ingrandisce griglia"));
  searches->addWidget(MaskEdBox122);
  searches->addWidget(MaskEdBox12, 1);
  searches->addWidget(CheckOrd);
  searches->addWidget(Check2);
  right->addLayout(searches);
  ActiveBar32 = new ui::ToolBands(detail, nullptr, QStringLiteral("ActiveBar32"));
  ui::Band* history = ActiveBar32->addBand(core::kBand, ui::BandKind::ToolBar);
  history->addTool(QStringLiteral("Email"),
                   {.id = 0, .toolTip = QStringLiteral("Inviata email ...")});
  history->addTool(QStringLiteral("Doc.to"),
                   {.id = 1, .toolTip = QStringLiteral("Consegnato doc.to ...")});
  history->addTool(QStringLiteral("Meeting"),
                   {.id = 2, .toolTip = QStringLiteral("Incontro o da schedulare")});
  if (QWidget* w = ActiveBar32->band(core::kBand)->widget()) right->addWidget(w);
  GridData = new ui::DataGrid(detail, QStringLiteral("GridData"));
  // TIPOREC has no caption, yet it matters for the order: GrigliaDati puts the rows marked 'P'
  // first. DATA must stay at index 2, where the date format is set.
  const char* const columns[][2] = {{"TIPOREC", ""},
                                    {"TIPO", "Tipo"},
                                    {"DATA", "Data"},
                                    {"CODICE_AG", "Cod. Ag."},
                                    {"DESCRIZION", "Attività"}};
  for (int i = 0; i < 5; ++i) {
    GridData->Columns().Add(i).setDataField(QLatin1String(columns[i][0]));
    GridData->Columns()[i].setCaption(QString::fromUtf8(columns[i][1]));
  }
  GridData->Columns()[2].setNumberFormat(QStringLiteral("0#-##-##"));
  GridData->setDataSource(DatData);
  // The grid is for reading: with updates and new rows both refused, typing in it cannot change
  // the history.
  GridData->setAllowUpdate(false);
  GridData->setAllowAddNew(false);
  setHistoryColour(kPlanningHistoryColour);
  right->addWidget(GridData, 1);
  Text4 = ui::newControl<QPlainTextEdit>(detail, QStringLiteral("Text4"));
  Text4->setReadOnly(true);
  // The notes share the space with the history grid; OptMem12 shows one and hides the other.
  ui::FieldBinding::bind(Text4, DatF, QStringLiteral("NOTE"));
  right->addWidget(Text4, 1);
  auto* display = new QHBoxLayout;
  OptMem1 = ui::newControl<QRadioButton>(detail, QStringLiteral("OptMem1"));
  OptMem1->setText(QStringLiteral("Griglia"));
  OptMem2 = ui::newControl<QRadioButton>(detail, QStringLiteral("OptMem2"));
  OptMem2->setText(QStringLiteral("Campo"));
  auto* group = new QButtonGroup(detail);
  group->addButton(OptMem1);
  group->addButton(OptMem2);
  display->addStretch(1);
  display->addWidget(OptMem1);
  display->addWidget(OptMem2);
  right->addLayout(display);
  grid->addLayout(right, 0, 1, 4, 1);
  grid->setColumnStretch(1, 1);
}

// Changes just the Base colour in a copy of the grid's palette and sets it back, so the other
// colours stay as they were.
void frmCCPlanning::setHistoryColour(const QColor& colour) {
  QPalette palette = GridData->palette();
  palette.setColor(QPalette::Base, colour);
  GridData->setPalette(palette);
}

void frmCCPlanning::connectDetail() {
  // The contact's texts go to the clipboard with a click.
  for (QLineEdit* t : {Text2, Text3, Text5, Text6, Text7, Text8}) t->installEventFilter(this);
  // The button is off while the browser is being started, so that a second click cannot start it
  // again if events are handled during the call. The address is taken from the tip, where
  // TToolbar_Second put it.
  connect(Command5, &QPushButton::clicked, this, [this] {
    Command5->setEnabled(false);
    core::BrowserInternet(Command5->toolTip());
    Command5->setEnabled(true);
  });
  const std::pair<QPushButton*, QLineEdit*> mails[] = {
      {Command6, Text6}, {Command7, Text7}, {Command8, Text8}};
  // The pointers are copied into the lambda under the same names, since a structured binding
  // cannot simply be captured before C++20. The text is read at the click, so the address is that
  // of the contact shown at that moment.
  for (const auto& [b, text] : mails)
    connect(b, &QPushButton::clicked, this, [b = b, text = text] {
      b->setEnabled(false);
      core::Email(text->text(), QString(), QString());
      b->setEnabled(true);
    });
  connect(CheckOrd, &QCheckBox::clicked, this, [this] { TextNom->setFocus(); });
  connect(Check2, &QCheckBox::clicked, this, [this] { Check2_Click(); });
  connect(OptMem1, &QRadioButton::clicked, this, [this] { OptMem12(0, true); });
  connect(OptMem2, &QRadioButton::clicked, this, [this] { OptMem12(1, false); });
  connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
  connect(TreeView1, &QTreeWidget::itemClicked, this,
          [this](QTreeWidgetItem* node, int) { TreeView1_NodeClick(node); });
  // As with the name box, the clicks of the grid arrive at its viewport; eventFilter uses them to
  // hide Label3.
  GridT->viewport()->installEventFilter(this);
}

// Watches the clicks without consuming them: every path ends in the base class, so selecting text
// and moving in the grid work as usual. A double-click also contains releases, so it copies the
// name as well as opening the addresses.
bool frmCCPlanning::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease) {
    // The whole text is copied, not the selected part. The cast covers the line edits that
    // connectDetail filters; Text1 and Text9 are not among them.
    if (watched == TextNom->viewport() || watched == Frame1)
      QApplication::clipboard()->setText(TextNom->toPlainText());
    else if (auto* line = qobject_cast<QLineEdit*>(watched))
      QApplication::clipboard()->setText(line->text());
    else if (watched == GridT->viewport())
      Label3->hide();
  }
  if (watched == TextNom->viewport() && event->type() == QEvent::MouseButtonDblClick &&
      hasContact()) {
    // The address window works on DatF and is told whether the edit mode is on. The name is drawn
    // again afterwards, since the current row may have been changed there.
    Label3->hide();
    int type = 609;
    QString set = QStringLiteral("0");
    bool enabled = contactTool(QStringLiteral("Modifica"))->checked();
    docdialogs::VisAltreSedi(type, set, DatF, DatF, enabled);
    showName();
  }
  return core::DesignedWindow::eventFilter(watched, event);
}

QString frmCCPlanning::currentList() const { return ui::Tag(this).trimmed(); }

// Counts from 0, as the combo does, and is the value that the history rows carry in TIPOTAB.
int frmCCPlanning::listNumber() const { return tool(QStringLiteral("Tabella"))->listIndex(); }

// The order of the tests matters, as the position may be asked only of an open recordset. A
// recordset with rows can still give false: ElabNom leaves it after the last row on purpose, to
// say that no contact is selected.
bool frmCCPlanning::hasContact() const {
  const db::RecordsetPtr rs = DatF->recordset();
  return rs && rs->isOpen() && !rs->bof() && !rs->eof();
}

// Returns 0 when no contact is selected, so the caller needs no test of its own before calling.
qlonglong frmCCPlanning::statisticsContact() const {
  return hasContact() ? DatF->recordset()->field(QStringLiteral("CODICE")).Value().toLongLong() : 0;
}

ui::Tool* frmCCPlanning::tool(const QString& name) const {
  return ActiveBarPrc->tool(core::kBand, name);
}
ui::Tool* frmCCPlanning::contactTool(const QString& name) const {
  return ActiveBar31->tool(core::kBand, name);
}
ui::Tool* frmCCPlanning::historyTool(const QString& name) const {
  return ActiveBar32->tool(core::kBand, name);
}

QString frmCCPlanning::groupField() const {
  return tool(QStringLiteral("Condizione"))->listIndex() == 1 ? QStringLiteral("CAP")
                                                              : QStringLiteral("LOCALITA");
}

// Must agree with groupField, so that the rows of one group come one after the other. For towns
// the province leads, which keeps two towns of the same name in different provinces apart.
QString frmCCPlanning::groupOrder() const {
  return tool(QStringLiteral("Condizione"))->listIndex() == 1
             ? QStringLiteral("CAP, NOMINATIVO")
             : QStringLiteral("PROVINCIA, LOCALITA, NOMINATIVO");
}

// The query gets a copy of the statement, so the caller's text stays unchanged. Moving to the
// first row is tried only when there are rows, and its bookmark is then kept in Segnalibro; an
// empty result leaves the earlier bookmark there.
void frmCCPlanning::reopenContacts(const QString& sql) {
  QString statement = sql;
  QString none;
  core::QueryDB2(DatF, QString(), statement, none);
  const db::RecordsetPtr rs = DatF->recordset();
  if (rs && rs->isOpen() && rs->RecordCount() > 0) {
    rs->MoveFirst();
    Segnalibro = rs->Bookmark();
  }
}

void frmCCPlanning::showName() {
  docdialogs::VisNominativo(DatF, TextNom, 45, QStringLiteral("*"), QStringLiteral("611"));
}

// Leaves the window with no contact selected. MoveLast comes first because MoveNext fails when the
// position is already past the end; from the last row it leads just beyond it, and hasContact then
// answers false.
void frmCCPlanning::ElabNom() {
  const db::RecordsetPtr rs = DatF->recordset();
  if (rs && rs->isOpen() && rs->RecordCount() > 0) {
    rs->MoveLast();
    rs->MoveNext();
  }
  MaskEdBox122->setText(QString());
  MaskEdBox12->setText(QString());
  TextNom->clear();
  // LIMIT 0 returns no rows but keeps the columns, so the grid is emptied and its fields still
  // exist. With Check3 ticked the history belongs to the plan grid's row and is left alone.
  if (!Check3->isChecked()) {
    QString sql = QStringLiteral("SELECT * FROM tbXDati LIMIT 0");
    QString none;
    core::QueryDB2(DatData, QString(), sql, none);
  }
}

// Reads the history of one contact into DatData. The pair 0, 0 stands for the selected contact;
// other pairs are used as given, so list 0 with a real code is valid.
void frmCCPlanning::GrigliaDati(int list, qlonglong code) {
  std::optional<ui::Hourglass> wait;
  // The hourglass is set only when no other wait pointer is active. Being held in the optional, it
  // is removed on every way out, including the early return below.
  if (!QApplication::overrideCursor()) wait.emplace();
  // The selected contact's history; a list and code given (the plan grid's row) are read as
  // they are.
  if (list == 0 && code == 0) {
    // While Check3 is ticked a call for the selected contact does nothing, otherwise it would
    // overwrite the history of the plan grid's row.
    if (!hasContact() || Check3->isChecked()) return;
    list = listNumber();
    code = DatF->recordset()->field(QStringLiteral("CODICE")).Value().toLongLong();
  }
  const core::Session& s = core::session();
  // With AreaComOrd set, SQZ alone decides and CheckOrd has no effect. Otherwise the date leads:
  // StileConvert 1 with CheckOrd ticked gives "ZDATE(DATA, 1) DESC, SQZ". DESC applies to the date
  // only, so rows of the same day stay in rising SQZ order.
  QString order = s.AreaComOrd ? QStringLiteral("SQZ")
                               : QStringLiteral("ZDATE(DATA, ") + QString::number(s.StileConvert) +
                                     QLatin1Char(')') +
                                     (CheckOrd->isChecked() ? QStringLiteral(" DESC") : QString()) +
                                     QStringLiteral(", SQZ");
  // For list 2 and code 150 the condition is TIPOTAB = 2 AND CODNOM = 150. The CASE gives 1 to the
  // 'P' rows and 0 to the rest, and its DESC puts the former on top whatever order follows. Both
  // values are numbers, so they need no quotes.
  QString sql = QStringLiteral("SELECT * FROM tbXDati WHERE TIPOTAB = ") + QString::number(list) +
                QStringLiteral(" AND CODNOM = ") + QString::number(code) +
                QStringLiteral(" ORDER BY CASE WHEN TIPOREC = 'P' THEN 1 ELSE 0 END DESC, ") +
                order;
  QString none;
  core::QueryDB2(DatData, QString(), sql, none);
}

// Chooses the source of the history by Check3. When the plan grid has no current row it asks for
// list -1, which is not the pair 0, 0 and so still runs the query, to replace the rows of the
// previous meeting.
void frmCCPlanning::ManageGriglia() {
  if (Check3->isChecked()) {
    const db::RecordsetPtr rs = DatT->recordset();
    if (rs && rs->isOpen() && !rs->bof() && !rs->eof())
      GrigliaDati(rs->field(QStringLiteral("TIPOTAB")).Value().toInt(),
                  rs->field(QStringLiteral("CODICE")).Value().toLongLong());
    else
      GrigliaDati(-1, 0);
  } else if (hasContact()) {
    GrigliaDati(0, 0);
  }
}

void frmCCPlanning::ElabOnOff(int mode, bool busy) {
  const bool on = !busy;
  for (const char* t : {"Condizione", "Tabella", "Ricerca"}) tool(QLatin1String(t))->setEnabled(on);
  MaskEdBox122->setEnabled(on);
  MaskEdBox12->setEnabled(on);
  if (mode != 5) tool(QStringLiteral("Persi"))->setEnabled(on);
  if (mode != 6) tool(QStringLiteral("ToDoList"))->setEnabled(on);
  if (mode != 7) tool(QStringLiteral("Schedulato"))->setEnabled(on);
  if (mode != 8) Check1->setEnabled(on);
}

// Switching off goes through in any case; switching on is refused while the tool is held off by
// its opener. A null tool is accepted and ignored.
void frmCCPlanning::setTool(ui::Tool* t, bool on) {
  if (t) t->setEnabled(on && !core::heldOffByOpener(t));
}

// "Modifica" is switched off after the loop, which may just have enabled it: with Check3 ticked
// the history shown need not be the selected contact's.
void frmCCPlanning::ElabOnOff0(bool on) {
  for (ui::Tool* t : ActiveBar31->band(core::kBand)->tools()) setTool(t, on);
  if (Check3->isChecked()) contactTool(QStringLiteral("Modifica"))->setEnabled(false);
}

// Sets the tools and links for the current contact, so it must run again after the contact, the
// edit mode or Check3 changes. "Meeting" needs the edit mode; "Email" and "Doc.to" do not.
void frmCCPlanning::TToolbar_Second(bool on) {
  ElabOnOff0(on);
  if (!Check3->isChecked()) {
    setTool(historyTool(QStringLiteral("Email")), on);
    setTool(historyTool(QStringLiteral("Doc.to")), on);
    if (contactTool(QStringLiteral("Modifica"))->checked())
      setTool(historyTool(QStringLiteral("Meeting")), on);
  }
  if (!contactTool(QStringLiteral("Modifica"))->checked())
    historyTool(QStringLiteral("Meeting"))->setEnabled(false);
  // The links are first switched off and the address cleared, so that the return below leaves
  // nothing of the previous contact behind when none is selected.
  for (QPushButton* b : {Command5, Command6, Command7, Command8}) b->setEnabled(false);
  Command5->setToolTip(QString());
  if (!hasContact()) return;
  const db::RecordsetPtr rs = DatF->recordset();
  const std::pair<QPushButton*, const char*> mails[] = {
      {Command6, "EMAIL"}, {Command7, "EMAIL1"}, {Command8, "EMAIL2"}};
  // A button is enabled when its own column is not null, so the second address can be usable while
  // the first is missing.
  for (const auto& [b, field] : mails) b->setEnabled(!rs->field(QLatin1String(field)).isNull());
  const QVariant web = rs->field(QStringLiteral("INTERNET")).Value();
  Command5->setEnabled(!web.isNull());
  if (!web.isNull()) Command5->setToolTip(web.toString().trimmed());
}

// Mode 1 is the notes, mode 0 the history grid, and visible refers to the grid's side. Check3 is
// unticked on going to the notes, since it is hidden there and would otherwise keep the history
// tied to the plan grid.
void frmCCPlanning::OptMem12(int mode, bool visible) {
  core::runProcedure(QStringLiteral("Sect. OptMem12()"), [&] {
    if (mode == 1) Check3->setChecked(false);
    for (QWidget* w :
         std::initializer_list<QWidget*>{MaskEdBox12, MaskEdBox122, GridData, Check3}) {
      w->setVisible(visible);
      if (w == MaskEdBox12 || w == MaskEdBox122) w->setEnabled(visible);
    }
    if (QWidget* bar = ActiveBar32->band(core::kBand)->widget()) bar->setVisible(visible);
    Text4->setVisible(!visible);
  });
}

// Ticked, the name box shrinks from 750 to 300 twips, or from 50 to 20 pixels at 96 dots per inch,
// and the grid's minimum height grows from 1470 to 2090. The second and third contact fields are
// hidden to make room.
void frmCCPlanning::Check2_Click() {
  const bool compact = Check2->isChecked();
  TextNom->setFixedHeight(planningTwipsY(compact ? 300 : 750, this));
  GridData->setMinimumHeight(planningTwipsY(compact ? 2090 : 1470, this));
  for (QWidget* w :
       std::initializer_list<QWidget*>{Text9, Text3, Text7, Command7, Text5, Text8, Command8})
    w->setVisible(!compact);
  // During construction the window is not yet shown, so the grid is not visible and the focus is
  // not moved.
  if (GridData->isEnabled() && GridData->isVisible()) GridData->setFocus();
}

void frmCCPlanning::resizeEvent(QResizeEvent* event) {
  core::DesignedWindow::resizeEvent(event);
  // Worked out again at each resize, as the pixels for a twip depend on the screen: 15300 twips
  // are 1020 pixels at 96 dots per inch. The comparison avoids setting the same minimum again,
  // which could lead to further resizing from within this event.
  const int w = ui::TwipsToPixelsX(15300, this);
  const int h = planningTwipsY(10000, this);
  if (minimumWidth() != w || minimumHeight() != h) setMinimumSize(w, h);
}

void frmCCPlanning::keyPressEvent(QKeyEvent* event) {
  // Esc is the "Uscita" of the window.
  if (event->key() == Qt::Key_Escape) {
    // The event is accepted and not passed to the base class, so Uscita alone decides what Esc
    // does.
    event->accept();
    Uscita();
    return;
  }
  core::DesignedWindow::keyPressEvent(event);
}

void frmCCPlanning::ActiveBarPrc_ToolClick(const QString& name) {
  // The star in the bar's Tag records that the window was opened with a positive answer in the
  // second argument. Until then every click on this bar tries again; a missing second value counts
  // as false.
  if (ui::Tag(ActiveBarPrc) != QLatin1String("*")) {
    QVariantList args{86};
    if (core::openWindow(QStringLiteral("Tasks_Manager_Adv"), args) && args.value(1).toBool())
      ui::SetTag(ActiveBarPrc, QStringLiteral("*"));
  }
  Label3->hide();
  Check3->setVisible(OptMem1->isChecked());
  ui::Tool* clicked = tool(name);
  core::runTool(name, {{"Ricerca",
                        [&] {
                          // The tool is off while the search runs, so that it cannot be started a
                          // second time from within itself.
                          clicked->setEnabled(false);
                          Sekk();
                          clicked->setEnabled(true);
                        }},
                       {"Persi", [&] { LostNomin(clicked->checked()); }},
                       {"ToDoList", [&] { ToDoList(clicked->checked()); }},
                       {"Schedulato", [&] { Scheduled(clicked->checked()); }},
                       {"Uscita", [this] {
                          ui::restorePointer();
                          Uscita();
                        }}});
}

// The edit mode is read at the click and handed to the procedures that need it. For "Modifica"
// itself the state is already the new one, so Modd is told whether editing is to begin or end.
void frmCCPlanning::ActiveBar31_ToolClick(const QString& name) {
  ui::Tool* clicked = contactTool(name);
  const bool editing = contactTool(QStringLiteral("Modifica"))->checked();
  core::runTool(name, {{"Modifica", [&] { Modd(clicked->checked()); }},
                       {"Varie", [&] { DocDatAreaInfo(1, DatF->recordset(), editing); }},
                       {"Condiz.", [&] { CondizComm(editing); }},
                       {"Statistiche", [&] {
                          core::openWindow(QStringLiteral("DocDatAreaStat"),
                                           QVariantList{1, QVariant::fromValue<QObject*>(nullptr),
                                                        QVariant::fromValue<QObject*>(this),
                                                        clicked->toolTip(), -1});
                        }}});
}

void frmCCPlanning::ActiveBar32_ToolClick(const QString& name) {
  const bool editing = contactTool(QStringLiteral("Modifica"))->checked();
  // "Email" and "Doc.to" share one procedure and differ in the number passed, 1 or 2. "Meeting" is
  // told whether the edit mode is on.
  core::runTool(name, {{"Email", [this] { EmailDocto(1); }},
                       {"Doc.to", [this] { EmailDocto(2); }},
                       {"Meeting", [&] { MeetingDialog(editing); }}});
}

// Gives back what the window holds. Bloccato is not 0 while a record is locked, and the lock is
// released through ConnBlocco, so that connection is closed last.
void frmCCPlanning::unload() {
  enableMainTool(QStringLiteral("Contratti"), QStringLiteral("Planning"));
  enableMainTool(QStringLiteral("zToolbar1"), QStringLiteral("Planning"));
  core::ScaricaForm(QStringLiteral("frmCCPlanning"));
  core::runProcedure(QStringLiteral("Sect. Form_Unload()"), [&] {
    if (Bloccato != 0) {
      QString position;
      QString command = QStringLiteral("*");
      core::SBlockRdAdoTB(ConnBlocco, DatF, command, Bloccato, position);
    }
  });
  if (ConnBlocco && ConnBlocco->isOpen()) ConnBlocco->Close();
}

// Ties the class to its name, so that the window can be opened by that name; it has to run before
// the first such request.
void registerPlanningWindow() {
  core::registerWindow<frmCCPlanning>(QStringLiteral("frmCCPlanning"));
}

}  // namespace crm
