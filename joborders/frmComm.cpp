/*
 * Builds and drives the job-order window, which has a list tab and a card tab over one header
 * recordset (DatMov) and a rows grid over a second one (DatMovv). The constructor creates the
 * controls and binds them, setKind picks job orders or quotes, Form_Initialize loads the years,
 * and Form_Activate turns kind and year into the table names that later queries use. Toolbar
 * clicks and function keys end in the same two click handlers, which pass the command by name to
 * runTool. Shared state sits partly in the controls themselves: the card tab's caption, the
 * "Evaso" check and the "Ricalcolo Mov.to" tool decide whether a record may be edited and whether
 * its totals are recalculated on release.
 */
#include "joborders/frmComm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/data/dbopen.h"
#include "core/data/query.h"
#include "core/data/records.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/windows/focus.h"
#include "core/windows/formaperti.h"
#include "core/windows/grids.h"
#include "core/windows/listcard.h"
#include "core/windows/lookups.h"
#include "core/windows/openers.h"
#include "core/windows/windows.h"
#include "docdialogs/frmPrdPODC.h"
#include "docdialogs/frmPrdPODP.h"
#include "docdialogs/frmPrdPODT.h"
#include "docengine/stock.h"
#include "docengine/windowcontrols.h"
#include "joborders/captions.h"
#include "joborders/frmCommSCD.h"
#include "joborders/frmSqlComm1.h"
#include "joborders/schema.h"
#include "office/frmGestDocc.h"
#include "pickers/docnote.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/richtextbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "platform/ui/twips.h"

namespace joborders {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// One row of a toolbar table. The id is what mainTool(int) looks up and the name is what the click
// handlers compare, so neither follows from the position: "Uscita" has id 7 but stands last in its
// band. The texts are read as UTF-8, and a row that gives no type becomes a plain button.
struct JobTool {
  int id;
  const char* name;
  const char* toolTip;
  const char* caption;
  ui::ToolType type = ui::ToolType::Button;
};

// The main toolbar in band order.
const JobTool kMainTools[] = {
    {0, "Nuova", "Crea (F4)", "Nuova"},
    {1, "Cancella", "Cancella (F5)", "Cancella"},
    {2, "Duplica", "Duplica Documento", "Duplica"},
    {3, "Evasione", "", "Esegui"},
    {4, "Calcola", "Fatturati, Costi, Utili (sole Commesse visibili)", "Calc."},
    {5, "Ricerca", "Condizioni di Ricerca", "Ricerca"},
    {6, "Stampa", "", "Stampa"},
    {9, "Ricalcolo Mov.to", "Ricalcola Movimento", "Ricalc.", ui::ToolType::Check},
    {10, "Anno", "Anno di riferimento", "Anno", ui::ToolType::Combo},
    {11, "Anno Dest.", "Anno di destinazione (per duplicaz.)", "Anno Dest.", ui::ToolType::Combo},
    {12, "Gruppo", "Gruppo Merc.", "Gruppo", ui::ToolType::Combo},
    {14, "Stato", "Stato", "Stato", ui::ToolType::Combo},
    {15, "Visto", "Visto (Resp. Produzione)", "Visto", ui::ToolType::Combo},
    {7, "Uscita", "Uscita (Esc)", "Uscita"},
};

// The header toolbar in band order.
const JobTool kHeadTools[] = {
    {0, "Allegati", "Documenti Allegati", "Add-On"},
    {4, "Dati Trasp.", "", "Trasporto"},
    {5, "Dati Cont.", "Dati contabili", "D.C."},
    {10, "Scadenzario", "Scadenzario", "Pagam."},
    {9, "Scadenz.", "", "Effetti"},
    {8, "L.S.", "Listini Speciali", "L.S."},
    {1, "Note", "Note Tecniche o altro", "Info Tec."},
    {2, "Note Offerta", "Note Documento (durante le evasioni ...)", "Info"},
    {11, "Tool11", "", ""},
    {3, "Calcola", "Ricalcola valori totali ...", "Calc."},
    {12, "Calcola Prezzi Acq.", "Aggiorna Prezzi di Acquisto (soli Articoli nel corpo del doc.to)",
     "Calcola Prezzi Acq."},
    {6, "Totali", "Totali Documento", "Totali"},
};

// The sub-window toolbar in band order.
const JobTool kSubTools[] = {
    {0, "Lista Prelievo", "Lista di Prelievo Materiali ...", "Lista Prelievo"},
    {1, "Scheda Prodotto", "", "Scheda Prodotto"},
    {4, "Tool4", "", ""},
    {2, "Calcola Medie",
     "Calcola valori medi delle lavorazioni (in Commesse), che utilizzano lo stesso prodotto ...",
     "Calcola Medie"},
    {3, "Varie", "", "Altro"},
};

// The main tools whose commands are not part of the program yet.
bool pendingMainTool(int) { return false; }
// The header tools whose commands are not part of the program yet (the special lists are off
// in every context the program opens the window in).
bool pendingHeadTool(const QString& name) {
  for (const char* n : {"L.S."})
    if (name == QLatin1String(n)) return true;
  return false;
}

// The table's size is deduced from the array, so a tool is added by adding a row and nothing else.
// Tools enter the band in table order. With a null layout the bands are placed nowhere by the
// window's own layout, and the caller has to place their widgets, as buildCard does.
template <size_t N>
ui::ToolBands* makeBar(QWidget* host, QBoxLayout* layout, const QString& name,
                       const JobTool (&tools)[N]) {
  auto* bar = new ui::ToolBands(host, layout, name);
  ui::Band* band = bar->addBand(core::kBand, ui::BandKind::ToolBar);
  for (const JobTool& t : tools) {
    const QString toolName = QString::fromUtf8(t.name);
    band->addTool(toolName, {.caption = QString::fromUtf8(t.caption),
                             .id = t.id,
                             .type = t.type,
                             .description = QString::fromUtf8(t.toolTip),
                             .toolTip = QString::fromUtf8(t.toolTip)});
  }
  return bar;
}

// The room of a toolbar kept at its distance from the card's right edge: as wide as its span
// while the window has room, narrower (down to its tools' least width) when it has not.
class BarSlot : public QWidget {
 public:
  BarSlot(QWidget* parent, int span) : QWidget(parent), span_(span) {
    // With the Maximum policy the size hint is the upper limit and the widget may shrink below it,
    // which is what lets the slot give way when the window is narrow.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
  }
  // The hint is at least the span wide, while its height stays the one the inner layout asks for,
  // because the span is given with height 0.
  QSize sizeHint() const override { return QWidget::sizeHint().expandedTo(QSize(span_, 0)); }

 private:
  int span_;
};

ui::MaskEdBox* box(QWidget* parent, const char* name, const QString& mask,
                   const char* toolTip = nullptr) {
  auto* b = new ui::MaskEdBox(parent, QLatin1String(name));
  if (!mask.isEmpty()) b->setMask(mask);
  if (toolTip) b->setToolTip(QString::fromUtf8(toolTip));
  return b;
}

// Builds a mask that turns everything typed into upper case and takes up to the given number of
// characters: upper(3) gives ">&&&", where ">" sets the case for what follows and each "&" is one
// position.
QString upper(int length) { return QStringLiteral(">") + QString(length, QLatin1Char('&')); }

}  // namespace

// The order matters. The data controls exist before buildList and buildCard because the grid and
// the bound fields attach to DatMov. The ListCard needs the finished tabs and list grid, and the
// connect calls follow it. Form_Load comes last since it works on the row toolbar and both grids.
frmComm::frmComm(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmComm"), QStringLiteral("Commesse")) {
  resize(ui::TwipsToPixelsX(14000, this), ui::TwipsToPixelsY(9300, this));
  auto* layout = new QVBoxLayout(this);
  // A hidden box that carries the window's kind as text. It starts as 3000, setKind overwrites it,
  // and the attachments command hands its text on to identify the kind of document.
  vrf = ui::newControl<QLineEdit>(this, QStringLiteral("vrf"));
  vrf->setText(QStringLiteral("3000"));
  vrf->hide();
  RifCli = ui::newControl<QLineEdit>(this, QStringLiteral("RifCli"));
  RifCli->setText(QStringLiteral("0"));
  RifCli->hide();
  buildToolbars(layout);

  DatMov = new db::DataControl(this, QStringLiteral("DatMov"));
  DatMovv = new db::DataControl(this, QStringLiteral("DatMovv"));
  for (db::DataControl* d : {DatMov, DatMovv})
    connect(d, &db::DataControl::error, this,
            [](int number, const QString& description, bool& showBox) {
              core::DataErrorBox(number, description, showBox);
            });
  // The handler reads SSTab1 when a move happens, not when it is connected, and SSTab1 is assigned
  // further down. No record move may therefore take place in the constructor before the tabs have
  // been created.
  connect(DatMov, &db::DataControl::moveComplete, this, [this](int reason) {
    if (core::AdoNumRec(DatMov, reason) == 0) return;
    // On the list tab a move gives the year tool back if it had been disabled. On the card it is
    // left as it is, so the year cannot be released while a record is open there.
    if (SSTab1->Tab() == 0)
      if (ui::Tool* anno = mainTool(10); anno && !anno->enabled()) anno->setEnabled(true);
    // The target year of a duplication is hidden again at every move.
    if (ui::Tool* target = mainTool(11); target && target->visible()) {
      target->setVisible(false);
      ActiveBar22->RecalcLayout();
    }
  });
  connect(DatMovv, &db::DataControl::moveComplete, this,
          [this](int reason) { DatMovv_MoveComplete(reason); });

  const core::ListCardTabs tabs = core::addListCardTabs(this, layout);
  SSTab1 = tabs.tabs;
  SSTab1->setTabCaption(1, core::session().CapScheda);
  buildList(tabs.list);
  buildCard(tabs.card);

  core::ListCard::Hooks hooks;
  // The statement is put together at each call, so it follows the current table name and record
  // even after the year or the kind has changed. Without a current row the number is 0 and the
  // statement asks for record 0.
  hooks.lockSql = [this]() -> QString {
    return QStringLiteral("SELECT * FROM ") + TBCom + QStringLiteral(" WHERE NUMERO_DOC = ") +
           QString::number(currentNumber());
  };
  hooks.keyField = []() -> QString { return QStringLiteral("NUMERO_DOC"); };
  hooks.cardTools = [this](bool on) { cardShown(on); };
  // The card reads the record for viewing; a record just created enters the edit state.
  hooks.enterUnlocked = [this] { return !newCaption(); };
  // Leaving the card or closing the window recalculates the totals asked for.
  hooks.beforeRelease = [this] {
    if (mainTool(9)->checked()) CalcTot();
  };
  card_ = new core::ListCard(this, SSTab1, DatMov, GridMov, hooks);
  connectList();
  connectCard();
  connectRows();
  // The minimum equals the starting size, and the same 14000 by 9300 is given to RidimFinest at
  // each resize as the design size. The three places have to be changed together.
  setMinimumSize(ui::TwipsToPixelsX(14000, this), ui::TwipsToPixelsY(9300, this));
  Form_Load();
}

void frmComm::Form_Load() {
  // The deposits the rows may move, the main one first.
  docengine::ComboToolChooser deposits(rowTool(QStringLiteral("Deposito")));
  core::runProcedure(QStringLiteral("Sect. Form_Load()"), [&] { docengine::GestDepp(deposits); });
  const core::Session& s = core::session();
  // A width of zero or less in the session means none was chosen, and the designed width of the
  // row grid's column stays.
  if (s.DimCod > 0) GridMovv->Columns()[1].setWidth(s.DimCod);
  if (s.DimDes > 0) GridMovv->Columns()[2].setWidth(s.DimDes);
  for (ui::DataGrid* g : {GridMov, GridMovv}) core::ApplyGridFonts(g);
}

frmComm::~frmComm() = default;

// Sets the toolbar's starting state: "Evasione" is disabled until listTools(true) turns it on, the
// recalculation is not asked for, and the target year of a duplication is hidden.
void frmComm::buildToolbars(QBoxLayout* layout) {
  ActiveBar22 = makeBar(this, layout, QStringLiteral("ActiveBar22"), kMainTools);
  for (const JobTool& t : kMainTools)
    if (pendingMainTool(t.id)) mainTool(t.id)->setEnabled(false);
  mainTool(3)->setEnabled(false);
  mainTool(9)->setChecked(false);
  mainTool(11)->setVisible(false);
  ui::Tool* stato = mainTool(14);
  // These five codes, in this order, are also the entries of Combo3 on the card, which is bound to
  // the EVASO field. A code added here has to be added there too.
  for (const char* s : {"NO", "SI", "AN", "SP", "TE"}) stato->addItem(QLatin1String(s));
  ui::Tool* visto = mainTool(15);
  for (const char* s : {"NO", "SI"}) visto->addItem(QLatin1String(s));
  // Each entry joins a tool's name and a picture's name with a comma. The name part has to match
  // the one in the tool table exactly.
  core::ActBarIco(ActiveBar22, core::kBand,
                  {QStringLiteral("Nuova,New"), QStringLiteral("Cancella,Delete"),
                   QStringLiteral("Duplica,Duplicate"), QStringLiteral("Ricerca,Search")},
                  1);
  core::ActBarIco(ActiveBar22, core::kBand,
                  {QStringLiteral("Evasione,Run"), QStringLiteral("Calcola,Calculate"),
                   QStringLiteral("Stampa,Print"), QStringLiteral("Ricalcolo Mov.to,Select"),
                   QStringLiteral("Uscita,Exit")},
                  0);
  // The signals are connected after the lists are filled and the check is set, so nothing done
  // above reaches the two handlers.
  connect(ActiveBar22, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& tool) { ActiveBar22_ToolClick(tool); });
  connect(ActiveBar22, &ui::ToolBands::toolChange, this,
          [this](const QString&, const QString& tool) { ActiveBar22_ComboSelChange(tool); });
}

ui::Tool* frmComm::mainTool(int id) const { return ActiveBar22->toolById(core::kBand, id); }
ui::Tool* frmComm::mainTool(const QString& name) const {
  return ActiveBar22->tool(core::kBand, name);
}
ui::Tool* frmComm::headTool(const QString& name) const {
  return ActiveBar21->tool(core::kBand, name);
}
ui::Tool* frmComm::subTool(const QString& name) const {
  return ActiveBar23->tool(core::kBand, name);
}
ui::Tool* frmComm::rowTool(const QString& name) const {
  return ActiveBarPP->tool(core::kBand, name);
}

void frmComm::buildList(QWidget* tab) {
  auto* grid = new QGridLayout(tab);
  MaskEdBox19 = box(tab, "MaskEdBox19", QStringLiteral("#######"), "Ricerca per Numero");
  MaskEdBox20 = box(tab, "MaskEdBox20", upper(50), "Ricerca per Descrizione");
  MaskTck = box(tab, "MaskTck", upper(10), "Ricerca per Ticket");
  MaskEdBox11 = box(tab, "MaskEdBox11", upper(50), "Ricerca per Cliente");
  MaskEdBox40 = box(tab, "MaskEdBox40", upper(15), "Ricerca per Codice");
  MaskEdBox3 = box(tab, "MaskEdBox3", upper(10), "Ricerca per Bis");
  int c = 0;
  // The boxes are placed in the order of this list, not in the order they were created, and c ends
  // at 6, the first free column.
  for (QWidget* w : std::initializer_list<QWidget*>{MaskEdBox19, MaskEdBox3, MaskEdBox40,
                                                    MaskEdBox20, MaskEdBox11, MaskTck})
    grid->addWidget(w, 0, c++);
  GridMov = new ui::DataGrid(tab, QStringLiteral("GridMov"));
  struct Col {
    const char* caption;
    const char* field;
    const char* format;
  };
  const Col cols[] = {{"Num.", "NUMERO_DOC", nullptr},
                      {"Data", "DATA", "0#-##-##"},
                      {"Stato", "EVASO", nullptr},
                      {"Codice", "CODDES", nullptr},
                      {"Descrizione", "DESCRIZIONE", nullptr},
                      {"Cliente", "NOMIN_CF", nullptr},
                      {"Codice Prodotto", "CODPROD", nullptr}};
  int i = 0;
  for (const Col& col : cols) {
    GridMov->Columns().Add(i).setDataField(QLatin1String(col.field));
    GridMov->Columns()[i].setCaption(QLatin1String(col.caption));
    // A null format leaves the column as it is. In the date format the leading 0 keeps a zero that
    // a number would lose, so 50324 reads as 05-03-24.
    if (col.format) GridMov->Columns()[i].setNumberFormat(QLatin1String(col.format));
    ++i;
  }
  GridMov->setAllowUpdate(false);
  GridMov->setDataSource(DatMov);
  // The grid spans c + 1 = 7 columns, one more than the six boxes. The extra column is empty and
  // takes all the stretch, so the search boxes stay together on the left while the grid fills the
  // whole width.
  grid->addWidget(GridMov, 1, 0, 1, c + 1);
  grid->setRowStretch(1, 1);
  grid->setColumnStretch(c, 1);
}

void frmComm::buildCard(QWidget* tab) {
  auto* grid = new QGridLayout(tab);
  // Binding takes two steps: the field name is recorded on the widget, then the widget is tied to
  // DatMov. setKind repeats the same pair for MaskEdBox1, the one box whose binding depends on the
  // kind.
  auto bind = [this](QWidget* w, const char* field) {
    ui::SetDataField(w, QLatin1String(field));
    ui::FieldBinding::bind(w, DatMov, QLatin1String(field));
  };
  auto label = [](QWidget* parent, const char* name, const char* caption) {
    return ui::newLabel(parent, QLatin1String(name), QString::fromUtf8(caption));
  };
  auto button = [](QWidget* parent, const char* name, const char* picture, const char* toolTip) {
    auto* b = ui::newControl<QPushButton>(parent, QLatin1String(name));
    core::ActBarIco(b, QString(), {QLatin1String(picture)}, 12);
    b->setToolTip(QString::fromUtf8(toolTip));
    return b;
  };

  // The header and sub-window toolbars stand above the card's fields, kept at their
  // distances from the card's right edge whatever the window's width: the header toolbar
  // 13425 twips from it, the sub-window toolbar 8145, the status light 690.
  auto* bars = new QHBoxLayout;
  bars->setContentsMargins(0, 0, 0, 0);
  bars->setSpacing(0);
  // The stretch in front takes the spare width, which keeps the three slots after it against the
  // right edge.
  bars->addStretch(1);
  ActiveBar21 = makeBar(tab, nullptr, QStringLiteral("ActiveBar21"), kHeadTools);
  ActiveBar23 = makeBar(tab, nullptr, QStringLiteral("ActiveBar23"), kSubTools);
  // Each span is the distance between one bar's left edge and the next one's: 13425 - 8145 = 5280
  // twips for the header bar and 8145 - 690 = 7455 for the sub-window bar. With the 690 of the
  // light they add up to 13425 again, so changing one distance moves its neighbour too.
  for (auto [bar, span] :
       {std::pair{ActiveBar21, 13425 - 8145}, std::pair{ActiveBar23, 8145 - 690}}) {
    auto* slot = new BarSlot(tab, ui::TwipsToPixelsX(span, this));
    slot->setObjectName(bar->objectName() + QStringLiteral("Slot"));
    auto* l = new QHBoxLayout(slot);
    l->setContentsMargins(0, 0, 0, 0);
    // These bars were made without a layout, so their band widgets are placed here, aligned left.
    // The stretch after them takes what remains of the slot.
    for (ui::Band* band : bar->bands()) l->addWidget(band->widget(), 0, Qt::AlignLeft);
    l->addStretch(1);
    bars->addWidget(slot);
  }
  headTool(QStringLiteral("Tool11"))->setVisible(false);
  subTool(QStringLiteral("Tool4"))->setVisible(false);
  for (const JobTool& t : kHeadTools)
    if (pendingHeadTool(QString::fromUtf8(t.name)))
      headTool(QString::fromUtf8(t.name))->setEnabled(false);
  // The pick lists (as designed) and the averages stay off.
  for (const JobTool& t : kSubTools)
    if (QLatin1String(t.name) != QLatin1String("Scheda Prodotto") &&
        QLatin1String(t.name) != QLatin1String("Varie"))
      subTool(QString::fromUtf8(t.name))->setEnabled(false);
  core::ActBarIco(ActiveBar21, core::kBand,
                  {QStringLiteral("Allegati,AddOn"), QStringLiteral("Note,Item2"),
                   QStringLiteral("Note Offerta,Item1"), QStringLiteral("Totali,Causals")},
                  2);
  core::ActBarIco(ActiveBar21, core::kBand, {QStringLiteral("Dati Trasp.,Transport")}, 1);
  core::ActBarIco(ActiveBar21, core::kBand,
                  {QStringLiteral("Dati Cont.,Data"), QStringLiteral("Scadenzario,Bank"),
                   QStringLiteral("Scadenz.,Bank"), QStringLiteral("L.S.,File"),
                   QStringLiteral("Calcola,Calculate"), QStringLiteral("Calcola Prezzi Acq.,Edit")},
                  0);
  core::ActBarIco(ActiveBar23, core::kBand, {QStringLiteral("Lista Prelievo,MOV")}, 3);
  core::ActBarIco(ActiveBar23, core::kBand, {QStringLiteral("Scheda Prodotto,Work")}, 1);
  core::ActBarIco(ActiveBar23, core::kBand,
                  {QStringLiteral("Calcola Medie,Calculate"), QStringLiteral("Varie,Legend")}, 0);
  connect(ActiveBar21, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& tool) { ActiveBar21_ToolClick(tool); });
  connect(ActiveBar23, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& tool) { ActiveBar23_ToolClick(tool); });
  Stoplight = ui::newLabel(tab, QStringLiteral("Stoplight"), QString());
  Stoplight->hide();
  // The light sits in a holder of fixed width, so the toolbars keep their distance from the edge
  // whether the label is shown or hidden.
  auto* light = new QWidget(tab);
  light->setObjectName(QStringLiteral("StoplightSlot"));
  light->setFixedWidth(ui::TwipsToPixelsX(690, this));
  auto* ll = new QHBoxLayout(light);
  ll->setContentsMargins(0, 0, 0, 0);
  ll->addWidget(Stoplight);
  bars->addWidget(light);
  grid->addLayout(bars, 0, 0, 1, 2);

  SSTab2 = new ui::SSTab(tab, QStringLiteral("SSTab2"));
  auto* general = new QWidget;
  general->setObjectName(QStringLiteral("Generale"));
  auto* customer = new QWidget;
  customer->setObjectName(QStringLiteral("Rif. Cliente"));
  SSTab2->addTab(general, QStringLiteral("Generale"));
  SSTab2->addTab(customer, QStringLiteral("Rif. Cliente"));
  grid->addWidget(SSTab2, 1, 0);

  auto* g = new QGridLayout(general);
  Label9 = label(general, "Label9", "Numero/Bis");
  Text2 = ui::newControl<QLineEdit>(general, QStringLiteral("Text2"));
  // The number is the key by which the record is locked and found again, so it is shown but cannot
  // be typed over.
  Text2->setReadOnly(true);
  bind(Text2, "NUMERO_DOC");
  MaskEdBox41 = box(general, "MaskEdBox41", upper(10));
  bind(MaskEdBox41, "NUMEROBIS");
  Label15 = label(general, "Label15", "Data");
  MaskEdBox92 = box(general, "MaskEdBox92", QStringLiteral("##-##-##"));
  MaskEdBox92->setFormat(QStringLiteral("0#-##-##"));
  bind(MaskEdBox92, "DATA");
  Label40 = label(general, "Label40", "STATO");
  Combo3 = ui::newControl<QComboBox>(general, QStringLiteral("Combo3"));
  Combo3->addItems({QStringLiteral("NO"), QStringLiteral("SI"), QStringLiteral("AN"),
                    QStringLiteral("SP"), QStringLiteral("TE")});
  // A combo box selects its first entry as soon as entries are added. Clearing the selection
  // before the binding keeps "NO" from standing there when no record has supplied a value.
  Combo3->setCurrentIndex(-1);
  bind(Combo3, "EVASO");
  MaskEdBox10 = box(general, "MaskEdBox10", upper(15));
  bind(MaskEdBox10, "CODDES");
  Command8 = button(general, "Command8", "Delete_Record", "Elenco ...");
  Label7 = label(general, "Label7", "Descrizione ");
  MaskEdBox6 = box(general, "MaskEdBox6", upper(50));
  bind(MaskEdBox6, "DESCRIZIONE");
  CheckEvs = ui::newCheckBox(general, QStringLiteral("CheckEvs"), QStringLiteral("Evaso"));
  // This check does more than show a field: editable() reads it, so a record whose RUNDOC is set
  // opens its dialogs for viewing only.
  bind(CheckEvs, "RUNDOC");
  g->addWidget(Label9, 0, 0);
  g->addWidget(Text2, 0, 1);
  g->addWidget(MaskEdBox41, 0, 2);
  g->addWidget(Label15, 0, 3);
  g->addWidget(MaskEdBox92, 0, 4);
  g->addWidget(Label40, 0, 5);
  g->addWidget(Combo3, 0, 6);
  g->addWidget(MaskEdBox10, 1, 0);
  g->addWidget(Command8, 1, 1);
  g->addWidget(Label7, 1, 2);
  g->addWidget(MaskEdBox6, 1, 3, 1, 3);
  g->addWidget(CheckEvs, 1, 6);

  auto* r = new QGridLayout(customer);
  Text5 = ui::newControl<QLineEdit>(customer, QStringLiteral("Text5"));
  Text5->setReadOnly(true);
  bind(Text5, "CODICE_CF");
  Command3 = button(customer, "Command3", "Customer", "Inserisce Nominativo (F3)");
  auto* seat = label(customer, "Label2", "Sede legale");
  TextNom = ui::newControl<QPlainTextEdit>(customer, QStringLiteral("TextNom"));
  TextNom1 = ui::newControl<QPlainTextEdit>(customer, QStringLiteral("TextNom1"));
  for (QPlainTextEdit* t : {TextNom, TextNom1}) {
    t->setReadOnly(true);
    // Mouse events of a text edit arrive at its viewport, not at the widget itself, so the filter
    // has to be installed there to see clicks on these read-only boxes.
    t->viewport()->installEventFilter(this);
  }
  Command6 = button(customer, "Command6", "Customer", "Luogo di destinazione");
  Label16 = label(customer, "Label16", "Rif. Ns. Offerta");
  MaskEdBox5 = box(customer, "MaskEdBox5", QString());
  bind(MaskEdBox5, "RIFNSOFF");
  Label1 = label(customer, "Label1", "Rif. Ns. Ordine");
  // Left unbound here on purpose of the kind: setKind ties it to RIFNSORD for job orders and hides
  // it for quotes.
  MaskEdBox1 = box(customer, "MaskEdBox1", QString());
  Label4 = label(customer, "Label4", "Rif. Ordine");
  MaskEdBox91 = box(customer, "MaskEdBox91", QString());
  bind(MaskEdBox91, "RIFORD");
  auto* dateLabel = label(customer, "Label18", "Data");
  MaskEdBox4 = box(customer, "MaskEdBox4", QStringLiteral("##-##-##"));
  MaskEdBox4->setFormat(QStringLiteral("0#-##-##"));
  bind(MaskEdBox4, "DATARO");
  Label41 = label(customer, "Label41", "");
  Label33 = label(customer, "Label33", "");
  r->addWidget(Text5, 0, 0);
  r->addWidget(Command3, 0, 1);
  r->addWidget(seat, 0, 2);
  r->addWidget(TextNom, 1, 0, 1, 3);
  r->addWidget(Command6, 0, 4);
  r->addWidget(TextNom1, 1, 3, 1, 3);
  r->addWidget(Label16, 2, 0);
  r->addWidget(MaskEdBox5, 2, 1);
  r->addWidget(Label1, 2, 2);
  r->addWidget(MaskEdBox1, 2, 3);
  r->addWidget(Label4, 3, 0);
  r->addWidget(MaskEdBox91, 3, 1);
  r->addWidget(dateLabel, 3, 2);
  r->addWidget(MaskEdBox4, 3, 3);
  r->addWidget(Label41, 3, 4);
  r->addWidget(Label33, 3, 5);

  RichTextBox1 = new ui::RichTextBox(tab);
  RichTextBox1->setObjectName(QStringLiteral("RichTextBox1"));
  RichTextBox1->setToolTip(QStringLiteral("Note trasferibili con l'evasione del documento ..."));
  bind(RichTextBox1, "ANNOTAZ");
  grid->addWidget(RichTextBox1, 1, 1);
  Command1 = button(tab, "Command1", "Tickets_Princ", "Non Conformità");
  Command1->hide();

  auto* options = new QHBoxLayout;
  // Radio buttons exclude each other within one parent. The two frames therefore give two
  // independent choices, one for which rows are shown and one for their order; with a single
  // parent, choosing an order would clear the row filter.
  auto* types = new QWidget(tab);
  types->setObjectName(QStringLiteral("Frame1"));
  auto* orders = new QWidget(tab);
  orders->setObjectName(QStringLiteral("Frame2"));
  auto* tl = new QHBoxLayout(types);
  auto* ol = new QHBoxLayout(orders);
  auto option = [](QWidget* parent, QHBoxLayout* l, const char* name, const char* caption,
                   const char* toolTip) {
    auto* o = ui::newControl<QRadioButton>(parent, QLatin1String(name));
    o->setText(QLatin1String(caption));
    o->setToolTip(QLatin1String(toolTip));
    l->addWidget(o);
    return o;
  };
  Option1 = option(types, tl, "Option1", "Articoli", "Visualizza solo articoli ...");
  Option2 = option(types, tl, "Option2", "Lavorazione", "Visualizza solo lavorazioni ...");
  Option3 = option(types, tl, "Option3", "Tutti", "Visualizza entrambi ...");
  Option4 = option(orders, ol, "Option4", "Ordine-1", "Ordinamento naturale");
  Option5 = option(orders, ol, "Option5", "Ordine-2", "Ordinamento per data");
  Option6 = option(orders, ol, "Option6", "Ordine-3", "Ordinamento per posizione");
  // The natural order is the starting choice. The other group gets no choice here.
  Option4->setChecked(true);
  options->addWidget(types);
  options->addWidget(orders);
  options->addStretch(1);
  grid->addLayout(options, 2, 0, 1, 2);

  buildRows(tab, grid, 3);
  grid->setColumnStretch(0, 3);
  grid->setColumnStretch(1, 1);
}

// Any value other than kJobQuotes counts as job orders, so kind_ holds one of the two. The kind
// has to be set before Form_Activate, which derives the table names from it. What the quotes
// branch hides or disables is not restored by the other branch, so a window takes its kind once.
void frmComm::setKind(int kind) {
  kind_ = kind == kJobQuotes ? kJobQuotes : kJobOrders;
  vrf->setText(QString::number(kind_));
  if (jobOrders()) {
    Label1->show();
    MaskEdBox1->show();
    ui::SetDataField(MaskEdBox1, QStringLiteral("RIFNSORD"));
    ui::FieldBinding::bind(MaskEdBox1, DatMov, QStringLiteral("RIFNSORD"));
  } else {
    Label1->hide();
    MaskEdBox1->hide();
    Label16->setText(core::DizionMsg(908));
    mainTool(4)->setVisible(false);
    headTool(QStringLiteral("L.S."))->setEnabled(false);
    headTool(QStringLiteral("Scadenzario"))->setEnabled(false);
  }
}

// The tables are named by a two-digit year: "2024" gives "24". While the year tool is still blank
// the session's own suffix is used.
QString frmComm::yearSuffix() const {
  const QString year = mainTool(10)->text().trimmed();
  return year.isEmpty() ? core::session().AnnoSuff : year.right(2);
}

// Fills the year and group lists and selects the first year. The result turns true only at the
// last step, so leaving earlier reports that the window cannot be used.
bool frmComm::Form_Initialize() {
  bool ok = false;
  core::runProcedure(QStringLiteral("Sect. Form_Initialize()"), [&] {
    // The years whose job-order rows table exists, for both kinds.
    core::ELabAnnTbs(QStringLiteral("COMMESSE"),
                     QStringLiteral("SubString(Name, 1, 6) = 'tbComm'"));
    const QStringList years = core::session().AnniTab;
    {
      // Filling the lists would otherwise raise the toolbar's change signal and run
      // ActiveBar22_ComboSelChange with the window half prepared.
      const QSignalBlocker quiet(ActiveBar22);
      for (int id : {10, 11}) {
        mainTool(id)->clearItems();
        for (const QString& y : years) {
          // A blank entry ends the list and is not merely skipped: from "2024", "2023", "", "2022"
          // only the first two years are taken.
          if (y.trimmed().isEmpty()) break;
          mainTool(id)->addItem(y.trimmed());
        }
      }
      ui::Tool* group = mainTool(12);
      group->clearItems();
      // The blank entry comes first, so the tool also offers the choice of no group.
      group->addItem(QString());
      db::ConnectionPtr varie;
      db::RecordsetPtr rs;
      if (core::ApriDBAdo(this, nullptr, core::session().PathAltro + QStringLiteral("VARIE.mdf"),
                          QStringLiteral("SELECT TIPO FROM tbGrpMrc"), varie, rs) == 0) {
        for (; rs && !rs->eof(); rs->MoveNext())
          group->addItem(rs->field("TIPO").Value().toString().trimmed());
        rs->Close();
      }
      // The connection is closed outside the test, so one that was made is closed even when
      // ApriDBAdo returned something other than 0.
      if (varie) varie->Close();
    }
    // With no year listed there is no job-order table to open. The user is told, the toolbar bands
    // and both tabs are disabled, and the function returns false.
    if (mainTool(10)->listCount() == 0) {
      ui::Dialogs::msgBox(core::DizionMsg(411), ui::vbInformation, QStringLiteral("Zumel"));
      ActiveBar22->setProperty("disabled", true);
      for (ui::Band* band : ActiveBar22->bands()) band->widget()->setEnabled(false);
      SSTab1->setEnabled(false);
      return;
    }
    {
      // The first year is selected silently. No query runs because of it; Form_Activate reads the
      // year afterwards.
      const QSignalBlocker quiet(ActiveBar22);
      mainTool(10)->setListIndex(0);
    }
    ok = true;
  });
  return ok;
}

void frmComm::applyCaptions() {
  if (core::session().IsoPaese != QLatin1String("IT"))
    for (ui::MaskEdBox* b : {MaskEdBox3, MaskEdBox40, MaskEdBox20})
      b->setToolTip(MaskEdBox19->toolTip());
  ElabCampiComm(*this);
}

// The table names are worked out again at each activation, so they match the year shown in the
// toolbar. Until the list has been opened the procedure stops there, because there is no recordset
// to refresh yet.
void frmComm::Form_Activate() {
  core::runProcedure(QStringLiteral("Sect. Form_Activate()"), [&] {
    const QString yy = yearSuffix();
    // The namespace has to be written out: inside the class the plain name means the member
    // string, which hides the function of the same name.
    TBCom = joborders::TBCom(kind_, yy);
    TBComm = joborders::TBComm(kind_, yy);
    TBDocc = joborders::TBDocc(kind_, yy);
    // The averages are available for quotes only. This replaces the disabled state that buildCard
    // gave the tool.
    subTool(QStringLiteral("Calcola Medie"))->setEnabled(!jobOrders());
    if (!listOpened_) return;
    core::AdoFormAct(10, DatMov, card_->onCard());
  });
}

// The condition is appended directly to the table name, so it must be empty or begin with a space
// and its own WHERE. With newest set, the 26 highest numbers come back in descending order;
// otherwise all matching records come in ascending order.
QString frmComm::listSql(const QString& condition, bool newest) const {
  if (newest)
    return QStringLiteral("SELECT ") + StrAdo0 + QStringLiteral(" FROM ") + TBCom + condition +
           QStringLiteral(" ORDER BY NUMERO_DOC DESC LIMIT 26");
  return QStringLiteral("SELECT ") + StrAdo0 + QStringLiteral(" FROM ") + TBCom + condition +
         QStringLiteral(" ORDER BY NUMERO_DOC");
}

// Zero stands for no current row, so callers can use the result in a query without testing for a
// record first.
qlonglong frmComm::currentNumber() const {
  if (!card_->hasRow()) return 0;
  return DatMov->recordset()->field("NUMERO_DOC").Value().toLongLong();
}

bool frmComm::hasRecord() const { return card_->hasRow(); }

int frmComm::BloccoRec() const { return card_->lockFlag(); }

// The state of a record just created is kept in the tab's caption: the session's card caption
// followed by three dots. Changing that caption elsewhere changes what this function answers, and
// with it how the card is entered.
bool frmComm::newCaption() const {
  return SSTab1->TabCaption(1) == core::session().CapScheda + QStringLiteral("...");
}

// Both conditions must hold: the record is not marked as fulfilled, and the card's caption is not
// CapSchedaDc. The header dialogs receive the result as their edit flag.
bool frmComm::editable() const {
  return !CheckEvs->isChecked() && SSTab1->TabCaption(1) != core::session().CapSchedaDc;
}

// Only asks for the recalculation. The totals are worked out later, when the card releases the
// record and the beforeRelease hook finds the tool checked.
void frmComm::checkRecalcTool() { mainTool(9)->setChecked(true); }

db::RecordsetPtr frmComm::headerRecordset() { return DatMov->recordset(); }
db::RecordsetPtr frmComm::rowsRecordset() { return DatMovv->recordset(); }
QString frmComm::cardTabCaption() const { return SSTab1->TabCaption(1); }
QString frmComm::callerTag() const { return ui::Tag(this); }

void frmComm::listTools(bool enabled) {
  // Search, print and the recalculation check (5, 6 and 9) are missing from the list and keep
  // their state. No tool has the number 13, which is why the pointer is tested.
  for (int id : {0, 1, 2, 3, 4, 7, 10, 11, 12, 13, 14, 15})
    if (ui::Tool* t = mainTool(id)) t->setEnabled(enabled && !pendingMainTool(id));
}

void frmComm::ActiveBar22_ToolClick(const QString& tool) {
  // While this is set keyPressEvent drops every key, so a function key pressed during a command
  // cannot start a second one.
  CmdAttivo = true;
  // The first click of the window's life posts the advice of the monitor panel, once.
  // Until it was posted, every click asks again.
  if (ui::Tag(ActiveBar22).isEmpty()) {
    // The list goes in with one entry and the answer is read from a second. If none was added,
    // value(1) is an invalid variant that reads as false, so the tag stays empty and the next
    // click asks again.
    QVariantList args{53};
    if (core::openWindow(QStringLiteral("Tasks_Manager_Adv"), args) && args.value(1).toBool())
      ui::SetTag(ActiveBar22, QStringLiteral("*"));
  }
  const bool longCommand = tool == QLatin1String("Cancella") || tool == QLatin1String("Duplica") ||
                           tool == QLatin1String("Evasione") || tool == QLatin1String("Calcola") ||
                           tool == QLatin1String("Stampa");
  ui::Tool* clicked = mainTool(tool);
  // The state is noted before the tool is disabled, so that a tool which was already off is not
  // turned on when the command ends.
  const bool wasEnabled = clicked && clicked->enabled();
  if (longCommand) {
    SSTab1->setEnabled(false);
    GridMov->setEnabled(false);
    if (clicked) clicked->setEnabled(false);
  }
  core::runTool(tool,
                {{"Nuova", [this] { NuovaComm(); }},
                 {"Cancella", [this] { CancComm(); }},
                 {"Calcola", [this] { TotFatt(); }},
                 {"Evasione", [this] { EvasCommRun(); }},
                 {"Duplica", [this] { DuplicaComm(); }},
                 {"Ricerca", [this] { RicercaComm(); }},
                 {"Stampa", [this] { StampaComm(); }},
                 {"Ricalcolo Mov.to",
                  [this] {
                    // Toggled only on a record; the click itself flipped the check.
                    ui::Tool* t = mainTool(9);
                    if (!card_->hasRow()) t->setChecked(!t->checked());
                  }},
                 {"Uscita",
                  [this] {
                    // The pointer is restored before leaving, since nothing of the window may be
                    // relied on once Uscita has run.
                    ui::restorePointer();
                    Uscita();
                  }}},
                QStringLiteral("Sect. ActiveBar22_ToolClick()"));
  CmdAttivo = false;
  // A command may end with the window unloaded. Its controls are then left alone.
  if (longCommand && !unloaded()) {
    SSTab1->setEnabled(true);
    GridMov->setEnabled(true);
    if (clicked && wasEnabled) clicked->setEnabled(true);
  }
}

// Runs a header command on the current record and does nothing without one. The tool is disabled
// meanwhile, so a second click cannot open the same dialog twice. On the card the command runs
// directly; from the list it runs inside underListTabLock.
void frmComm::ActiveBar21_ToolClick(const QString& name) {
  if (!card_->hasRow()) return;
  ui::Tool* clicked = headTool(name);
  if (clicked) clicked->setEnabled(false);
  auto run = [&] {
    // Read when the command starts, not at the click, so that from the list it is evaluated inside
    // underListTabLock.
    bool edit = editable();
    const db::RecordsetPtr head = DatMov->recordset();
    const db::RecordsetPtr rows = DatMovv->recordset();
    // A rows recordset that is missing or closed counts as no rows.
    const int rowCount = rows && rows->isOpen() ? int(rows->RecordCount()) : 0;
    core::runTool(
        name,
        {{"Allegati",
          [&] {
            office::DocAllegati(
                vrf->text(), core::session().PathDitta + QStringLiteral("COMMESSE.mdf"),
                QStringLiteral("tbDocc"), TBDocc, head->field("NUMERO_DOC").Value(), 0, edit);
          }},
         {"Dati Trasp.", [&] { docdialogs::VisDatiTrasp(kind_, DatMov, edit); }},
         {"Dati Cont.", [&] { docdialogs::VisDatiCont(*this, 3000, head, rowCount, edit); }},
         {"Scadenz.",
          [&] {
            docdialogs::VisCondComm(*this, 3000, head, rowCount, edit);
            // The check is tested after the dialog has closed, so it counts whether it was set
            // there or before.
            if (mainTool(9)->checked()) NomiCol();
          }},
         {"Scadenzario", [&] { VisScadenzario(*this, edit); }},
         {"Note", [&] { pickers::DocNote(5, head, QString(), nullptr, edit); }},
         {"Note Offerta", [&] { pickers::DocNote(6, head, QString(), nullptr, edit); }},
         {"Calcola",
          [&] {
            // When the record is not editable the calculation is skipped without a message,
            // whereas the dialogs still open, with the edit flag false.
            if (edit) CalcTot();
          }},
         {"Calcola Prezzi Acq.",
          [&] {
            if (edit) CalcPrzAcq();
          }},
         {"Totali", [&] { VisTotali(edit); }}},
        QStringLiteral("Sect. ActiveBar21_ToolClick()"));
  };
  if (SSTab1->Tab() == 0)
    // From the list the record is held for the dialog's time; what it changed is saved with
    // the release.
    docdialogs::underListTabLock(card_->connection(), DatMov, TBCom, QStringLiteral("NUMERO_DOC"),
                                 currentNumber(), run);
  else
    run();
  if (clicked) clicked->setEnabled(true);
  setFocus();
}

// Keys are sorted in a fixed order: none while a command runs, Escape first, keys other than F1 to
// F12 to the base class, then the function keys by tab. The same key can mean different things: F4
// creates a record on the list but only returns to the list from the card.
void frmComm::keyPressEvent(QKeyEvent* event) {
  if (CmdAttivo) return;
  const int key = event->key();
  const bool card = SSTab1->Tab() == 1;
  if (key == Qt::Key_Escape) {
    core::cardEscape(this, event, SSTab1, GridMovv, [this] { Uscita(); });
    return;
  }
  if (key < Qt::Key_F1 || key > Qt::Key_F12) {
    core::DesignedWindow::keyPressEvent(event);
    return;
  }
  event->accept();
  if (!card) {
    if (key == Qt::Key_F2) SSTab1->setTab(1);
    if (key == Qt::Key_F3) {
      SSTab1->setTab(1);
      // The change to the card can fail to take place, so the tab is read back before the customer
      // page is chosen.
      if (SSTab1->Tab() == 1) SSTab2->setTab(1);
    }
    ui::Tool* tool = nullptr;
    if (key == Qt::Key_F4) tool = mainTool(0);
    if (key == Qt::Key_F5) tool = mainTool(1);
    if (key == Qt::Key_F8) tool = mainTool(6);
    // The handler is called directly, past the toolbar, so the check that the tool is enabled and
    // visible has to be made here.
    if (tool && tool->enabled() && tool->visible()) ActiveBar22_ToolClick(tool->name());
    return;
  }
  // The row keys come first. A key that rowKey reports as handled never reaches the meanings
  // below.
  if (rowKey(event)) return;
  if (key == Qt::Key_F8 && mainTool(6)->enabled())
    return ActiveBar22_ToolClick(mainTool(6)->name());
  if (key == Qt::Key_F4 || key == Qt::Key_F5) {
    // From the card these keys only go back to the list. A second press, now on the list, creates
    // or deletes.
    SSTab1->setTab(0);
    return;
  }
  if (key == Qt::Key_F3) {
    // The first F3 brings the customer page to the front, and pressing it again there opens the
    // customer choice if its button is enabled.
    if (SSTab2->Tab() != 1)
      SSTab2->setTab(1);
    else if (Command3->isEnabled())
      Command3_Click();
  }
}

void frmComm::resizeEvent(QResizeEvent* event) {
  core::DesignedWindow::resizeEvent(event);
  core::RidimFinest(this, 14000, 9300, true, GridMov, DatMov, 440, 2505, GridMovv, DatMovv, 1185,
                    -1125);
}

void frmComm::unload() {
  // The totals asked for are recalculated by the card's release below.
  core::runProcedure(QStringLiteral("Sect. Form_Unload()"), [&] {
    // The same caption names the tool in the main window and in the contracts window, so one
    // string serves to enable both.
    const QString tool =
        jobOrders() ? QStringLiteral("Commesse") : QStringLiteral("Preventivi Produz.");
    enableMainTool(QStringLiteral("Contratti"), tool);
    // The contracts window, when it is open, gets its tool of the kind back.
    if (QWidget* contracts = core::formAperti().find(QStringLiteral("Seicento")))
      if (auto* bar = contracts->findChild<ui::ToolBands*>(QStringLiteral("ActiveBar31")))
        if (ui::Tool* t = bar->tool(core::kBand, tool)) t->setEnabled(true);
  });
  // The release has a procedure of its own, apart from the tools above. It also triggers the
  // beforeRelease hook, so the tool's check and the card's controls must still exist at this
  // point.
  core::runProcedure(QStringLiteral("Sect. Form_Unload()"), [&] { card_->release(); });
}

// ---- Hand-over of records from other windows ------------------------------------------------

int frmComm::tab(const QString& tabControl) const {
  // Any name other than "SSTab2" means the main tabs, here and in setTab. setTabCaption is
  // stricter and ignores every name but "SSTab1".
  return tabControl == QLatin1String("SSTab2") ? SSTab2->Tab() : SSTab1->Tab();
}

void frmComm::setTab(const QString& tabControl, int tab) {
  if (tabControl == QLatin1String("SSTab2"))
    SSTab2->setTab(tab);
  else
    SSTab1->setTab(tab);
}

void frmComm::setTabCaption(const QString& tabControl, int tab, const QString& caption) {
  if (tabControl == QLatin1String("SSTab1")) SSTab1->setTabCaption(tab, caption);
}

void frmComm::setText(const QString& name, const QString& text) {
  // The search boxes filter the list as typing into them does.
  if (auto* b = findChild<QLineEdit*>(name)) {
    b->setText(text);
    // VerSql1 is called from here for the customer search box alone. A name that matches no line
    // edit changes nothing.
    if (b == MaskEdBox11) VerSql1();
  }
}

void frmComm::focusText(const QString& name, int length) {
  if (auto* b = findChild<QLineEdit*>(name)) {
    b->setFocus();
    // The first characters are selected, so what the user types next replaces them.
    b->setSelection(0, length);
  }
}

void frmComm::requeryDocuments() {
  core::runProcedure(QStringLiteral("Sect. VrfFormDoc()"), [&] {
    // Requery repeats the statement the recordset was opened with, so the list keeps its condition
    // and order. A recordset that is missing or closed is left alone.
    if (db::RecordsetPtr rs = DatMov->recordset(); rs && rs->isOpen()) rs->Requery();
  });
}

void frmComm::setCustomer(const QVariant& code) { RifCli->setText(code.toString()); }

void frmComm::bringToFront() {
  // Inside an MDI area the window is the content of a QMdiSubWindow, and it is that frame which
  // has to be shown and raised. Raising the content alone would leave it behind the other frames.
  if (auto* sub = qobject_cast<QWidget*>(parentWidget()); sub && sub->inherits("QMdiSubWindow")) {
    sub->show();
    sub->raise();
  }
  show();
  raise();
  activateWindow();
}

}  // namespace joborders
