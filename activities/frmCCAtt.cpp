/*
 * Builds the window for the activity reports and passes its input on to the methods that do the
 * work. The constructor creates the toolbar and the data controls first, because the list grid and
 * the card fields are then attached to DatMov; the signals are connected once the controls exist,
 * and the years are filled in last. Toolbar clicks, keys and double-clicks end in the same few
 * methods, chosen by the tool's name, the tab in front and the mode. The "Anno" tool supplies the
 * two digits that complete the year's table names. On closing, unload brings the totals up to
 * date, then releases the lock, then closes the connection that the lock uses.
 */
#include "activities/frmCCAtt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/data/records.h"
#include "core/session/session.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/windows/focus.h"
#include "core/windows/formaperti.h"
#include "core/windows/grids.h"
#include "core/windows/listcard.h"
#include "core/windows/openers.h"
#include "core/windows/windows.h"
#include "docdialogs/rowsearch.h"
#include "office/frmGestDocc.h"
#include "pickers/frmSqlABC.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "platform/ui/twips.h"

namespace activities {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// One tool of the main band. A tool that is not shown is still added and then hidden, so the ids
// run from 0 to 15 without a gap. The tool found as "Adds" shows the caption "Aggiunte"; "Nuovo"
// has no caption of its own and shows its name.
struct AttMainTool {
  int id;
  const char* name;
  ui::ToolType type;
  const char* toolTip;
  bool shown;
  // The caption where it is not the name (the name is what the code addresses).
  const char* caption = nullptr;
};
// By id: the mode and tab rules address the tools by their place; 8 and 12 to 14 are not shown.
const AttMainTool kAttMainTools[] = {
    {0, "Nuovo", ui::ToolType::Button, "Crea Attività (F4)", true},
    {1, "Uscita", ui::ToolType::Button, "Uscita (Esc)", true},
    {2, "Cancella", ui::ToolType::Button, "Cancella (F5)", true},
    {3, "Stampa", ui::ToolType::Button, "Stampa (F8)", true},
    {4, "Ricerca", ui::ToolType::Button, "Condizioni di Ricerca", true},
    {5, "Scarica", ui::ToolType::Button, "Scarica Movimenti", true},
    {6, "Anno", ui::ToolType::Combo, "Anno", true},
    {7, "Adds", ui::ToolType::Button, "Documenti Allegati", true, "Aggiunte"},
    {8, "Tool8", ui::ToolType::Button, "", false},
    {9, "Exp. Word", ui::ToolType::Button, "Esporta in formato Word", true},
    {10, "Exp. Excel", ui::ToolType::Button, "Esporta in formato Excel", true},
    {11, "Exp. Html", ui::ToolType::Button, "Esporta in formato Html", true},
    {12, "Tool12", ui::ToolType::Button, "", false},
    {13, "Tool13", ui::ToolType::Button, "", false},
    {14, "Tool14", ui::ToolType::Button, "", false},
    {15, "Run", ui::ToolType::Button, "Evasione Movimento", true, "Esegui"},
};

// One column of the list grid. An empty format leaves the column's number format unset.
struct AttListColumn {
  const char* caption;
  const char* field;
  const char* format;
};
// The place in this array becomes the column's index in the grid, and other code uses that index:
// column 0 (NUMERO_DOC1) is hidden and shown by number, and column 6 (RUNDOC) gets the SI/NO
// texts. A column inserted before them shifts both, so those numbers must change with it.
const AttListColumn kAttListColumns[] = {
    {"Rif.", "NUMERO_DOC1", ""},  {"Numero", "NUMERO", ""},         {"Rif. Att.", "NUMERO_DOC", ""},
    {"Data", "DATA", "0#-##-##"}, {"Totale", "TOTXXX", "#,###.#0"}, {"Descrizione", "NOTE", ""},
    {"Fattur.", "RUNDOC", ""},    {"Nominativo", "NOMIN_CF", ""},
};

ui::MaskEdBox* attSearchBox(QWidget* parent, const char* name, const QString& mask,
                            const char* toolTip) {
  auto* b = new ui::MaskEdBox(parent, QString::fromLatin1(name));
  b->setMask(mask);
  b->setToolTip(QString::fromUtf8(toolTip));
  return b;
}

}  // namespace

// The order of the steps matters: buildList and buildCard attach their controls to DatMov, the
// connect methods need the finished controls, and fillYears needs the "Anno" tool.
frmCCAtt::frmCCAtt(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmCCAtt"), QString::fromUtf8("Attività")) {
  resize(ui::TwipsToPixelsX(13950, this), ui::TwipsToPixelsY(9060, this));
  auto* layout = new QVBoxLayout(this);
  ActiveBarPrc = new ui::ToolBands(this, layout, QStringLiteral("ActiveBarPrc"));
  ui::Band* band = ActiveBarPrc->addBand(core::kBand, ui::BandKind::ToolBar);
  for (const AttMainTool& t : kAttMainTools) {
    const QString name = QString::fromUtf8(t.name);
    band->addTool(name, {.caption = t.caption ? QString::fromUtf8(t.caption) : name,
                         .id = t.id,
                         .type = t.type,
                         .toolTip = QString::fromUtf8(t.toolTip)});
    // Hidden only after it was added, so lookups by name or id still find the tool.
    if (!t.shown) ActiveBarPrc->tool(core::kBand, name)->setVisible(false);
  }
  // Each entry pairs a tool's name with a picture's name, separated by a comma. The left part must
  // match the name in kAttMainTools, not the caption.
  core::ActBarIco(ActiveBarPrc, core::kBand,
                  {QStringLiteral("Nuovo,New"), QStringLiteral("Cancella,Delete"),
                   QStringLiteral("Scarica,Download"), QStringLiteral("Ricerca,Search"),
                   QStringLiteral("Exp. Html,Internet")},
                  1);
  core::ActBarIco(
      ActiveBarPrc, core::kBand,
      {QStringLiteral("Run,Run"), QStringLiteral("Stampa,Print"), QStringLiteral("Uscita,Exit")},
      0);
  core::ActBarIco(ActiveBarPrc, core::kBand, {QStringLiteral("Adds,AddOn")}, 2);
  core::ActBarIco(ActiveBarPrc, core::kBand,
                  {QStringLiteral("Exp. Word,Word"), QStringLiteral("Exp. Excel,Excel")}, 3);
  // The conversion asks in the fulfilment dialog, which comes with the orders.
  core::applyOpenerAvailability(tool(QStringLiteral("Run")), QStringLiteral("frmEvas"));
  connect(ActiveBarPrc, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& name) { ActiveBarPrc_ToolClick(name); });
  connect(ActiveBarPrc, &ui::ToolBands::toolChange, this,
          [this](const QString&, const QString& name) {
            // The band reports changes of its tools through one signal; the year is the only one
            // that is acted on here.
            if (name == QLatin1String("Anno")) ActiveBarPrc_ComboSelChange();
          });

  DatMov = new db::DataControl(this, QStringLiteral("DatMov"));
  DatMovv = new db::DataControl(this, QStringLiteral("DatMovv"));
  DatCC = new db::DataControl(this, QStringLiteral("DatCC"));
  // The three controls share the error box, while the record counter below follows just DatMov and
  // DatMovv.
  for (db::DataControl* d : {DatMov, DatMovv, DatCC}) {
    connect(d, &db::DataControl::error, this,
            [](int number, const QString& description, bool& showBox) {
              core::DataErrorBox(number, description, showBox);
            });
  }
  for (db::DataControl* d : {DatMov, DatMovv})
    connect(d, &db::DataControl::moveComplete, this,
            [d](int reason) { core::AdoNumRec(d, reason); });

  // Tab 0 is the list and tab 1 the card. The keys, the toolbar and the caption below rely on
  // these numbers.
  const core::ListCardTabs tabs = core::addListCardTabs(this, layout);
  SSTab1 = tabs.tabs;
  SSTab1->setTabCaption(1, core::session().CapScheda);
  buildList(tabs.list);
  buildCard(tabs.card);
  connectList();
  connectCard();
  connectRows();
  setMinimumSize(ui::TwipsToPixelsX(13950, this), ui::TwipsToPixelsY(9060, this));
  // GridMovv has to exist by this point, so the fonts are applied after the card and its rows have
  // been built.
  for (ui::DataGrid* g : {GridMov, GridMovv}) core::ApplyGridFonts(g);
  fillYears();
}

// The controls lose the focus while they go: the focus watch of the rows' editor goes first.
frmCCAtt::~frmCCAtt() { disconnect(editFocusLink_); }

// Looks the tool up by its name in the main band. The name is the one from kAttMainTools, so "Run"
// finds the tool captioned "Esegui".
ui::Tool* frmCCAtt::tool(const QString& name) const {
  return ActiveBarPrc->tool(core::kBand, name);
}
ui::Tool* frmCCAtt::toolById(int id) const { return ActiveBarPrc->toolById(core::kBand, id); }
ui::Tool* frmCCAtt::headTool(const QString& name) const {
  return ActiveBar21->tool(core::kBand, name);
}
// The row band may lack a name that is asked for: applyViewMode tests the result for null before
// using it.
ui::Tool* frmCCAtt::rowTool(const QString& name) const {
  return ActiveBarPP->tool(core::kBand, name);
}

// Takes the last two characters of the trimmed text: "2024" gives "24", and "24" stays as it is.
// An empty text or a single character falls back to the session's AnnoSuff, so table names are not
// built from half a year.
QString frmCCAtt::yearSuffix() const {
  const QString year = tool(QStringLiteral("Anno"))->text().trimmed();
  return year.size() >= 2 ? year.right(2) : core::session().AnnoSuff;
}

// Fills the combo from the session's year list. ELabAnnTbs runs first, with a filter that accepts
// the tables of CONTRATTI whose first six characters are "tbMovv", and AnniTab is read after it.
void frmCCAtt::fillYears() {
  core::runProcedure(QStringLiteral("Sect. Form_Initialize()"), [&] {
    core::ELabAnnTbs(QStringLiteral("CONTRATTI"),
                     QStringLiteral("SubString(Name, 1, 6) = 'tbMovv'"));
    const QStringList years = core::session().AnniTab;
    ui::Tool* anno = tool(QStringLiteral("Anno"));
    // Clearing and refilling the combo would otherwise emit toolChange and run
    // ActiveBarPrc_ComboSelChange in the middle of the filling. The block ends with the lambda.
    const QSignalBlocker quiet(ActiveBarPrc);
    anno->clearItems();
    core::ActBarAnn(ActiveBarPrc, core::kBand, QStringLiteral("Anno"), years);
  });
}

// Lays out the search boxes over the grid. The boxes are bound to no field: they hold search text,
// not data of the current report.
void frmCCAtt::buildList(QWidget* tab) {
  auto* grid = new QGridLayout(tab);
  MaskEdBox12 = attSearchBox(tab, "MaskEdBox12", QString(15, QLatin1Char('&')), "Ricerca per ...");
  MaskEdBox26 =
      attSearchBox(tab, "MaskEdBox26", QString(40, QLatin1Char('&')), "Ricerca per Nominativo");
  MaskTck = attSearchBox(tab, "MaskTck", QStringLiteral(">") + QString(10, QLatin1Char('&')),
                         "Ricerca per Ticket");
  // The name search stays hidden until applyViewMode shows it, together with the contract
  // reference column.
  MaskEdBox26->hide();
  grid->addWidget(MaskEdBox12, 0, 0);
  grid->addWidget(MaskEdBox26, 0, 1);
  grid->addWidget(MaskTck, 0, 2);
  GridMov = new ui::DataGrid(tab, QStringLiteral("GridMov"));
  GridMov->setProperty("Caption", QString::fromUtf8("Attività"));
  // Columns are added in array order, so index i means the same column in the grid and in
  // kAttListColumns.
  for (int i = 0; i < int(std::size(kAttListColumns)); ++i) {
    const AttListColumn& d = kAttListColumns[i];
    GridMov->Columns().Add(i).setDataField(QString::fromLatin1(d.field));
    GridMov->Columns()[i].setCaption(QString::fromUtf8(d.caption));
    if (*d.format) GridMov->Columns()[i].setNumberFormat(QString::fromLatin1(d.format));
  }
  // Column 6 shows RUNDOC, a yes/no value, as SI or NO.
  GridMov->Columns()[6].setFalseText(QStringLiteral("NO"));
  GridMov->Columns()[6].setTrueText(QStringLiteral("SI"));
  // The contract reference is shown only where the list is not that of one contract.
  GridMov->Columns()[0].setVisible(false);
  GridMov->setAllowUpdate(false);
  GridMov->setDataSource(DatMov);
  // The grid spans four columns although there are three boxes. The empty fourth column takes the
  // spare width, which keeps the boxes at their own size on the left.
  grid->addWidget(GridMov, 1, 0, 1, 4);
  grid->setRowStretch(1, 1);
  grid->setColumnStretch(3, 1);
}

// Creates the card's controls and attaches most of the fields to DatMov, so they follow its
// current record. Combo1, CheckEvs and TextNom are created without a binding, so a change of
// record does not fill them through one.
void frmCCAtt::buildCard(QWidget* tab) {
  auto* grid = new QGridLayout(tab);
  // Records the field name on the control and binds the control to that field of DatMov. Both
  // calls must get the same name.
  auto bind = [this](QWidget* w, const char* field) {
    ui::SetDataField(w, QString::fromLatin1(field));
    ui::FieldBinding::bind(w, DatMov, QString::fromLatin1(field));
  };
  auto line = [&](QWidget* parent, const char* name, const char* field) {
    auto* t = ui::newControl<QLineEdit>(parent, QString::fromLatin1(name));
    bind(t, field);
    return t;
  };
  auto button = [&](QWidget* parent, const char* name, const char* picture, int mode,
                    const char* toolTip) {
    auto* b = ui::newControl<QPushButton>(parent, QString::fromLatin1(name));
    core::ActBarIco(b, QString(), {QString::fromLatin1(picture)}, mode);
    b->setToolTip(QString::fromUtf8(toolTip));
    return b;
  };
  auto label = [&](QWidget* parent, const char* name, const char* caption) {
    return ui::newLabel(parent, QString::fromLatin1(name), QString::fromUtf8(caption));
  };
  MaskEdBox1 = new ui::MaskEdBox(tab, QStringLiteral("MaskEdBox1"));
  MaskEdBox1->setMask(QString(15, QLatin1Char('#')));
  bind(MaskEdBox1, "NUMERO");
  MaskEdBox2 = new ui::MaskEdBox(tab, QStringLiteral("MaskEdBox2"));
  // The mask governs typing and the format governs display. With the 0 in its first place, the
  // format shows 50324 as 05-03-24 and keeps the leading zero.
  MaskEdBox2->setMask(QStringLiteral("##-##-##"));
  MaskEdBox2->setFormat(QStringLiteral("0#-##-##"));
  bind(MaskEdBox2, "DATA");
  Combo1 = ui::newControl<QComboBox>(tab, QStringLiteral("Combo1"));
  Combo1->addItems({QStringLiteral("NO"), QStringLiteral("SI"), QStringLiteral("AN"),
                    QStringLiteral("SP"), QStringLiteral("TE")});
  // addItems selects the first entry of an empty combo, so without this the card would start on
  // "NO" before a report is read.
  Combo1->setCurrentIndex(-1);
  Text2 = line(tab, "Text2", "NUMERO_DOC1");
  Text2->setReadOnly(true);
  Text6 = line(tab, "Text6", "CODICE_CFF");
  Text6->setReadOnly(true);
  // Text6 is read-only, so typing cannot empty it; the filter lets eventFilter turn a double-click
  // on it into clearInvoiceTo.
  Text6->installEventFilter(this);
  Text5 = line(tab, "Text5", "NOMIN_CFF");
  Text5->setReadOnly(true);
  Text5->setToolTip(QStringLiteral("(solo se Attività evasa dai Mandati di Fatturazione)"));
  Command2 = button(tab, "Command2", "Customer", 12, "Inserisce Nominativo (Cliente)");
  Command1 = button(tab, "Command1", "Item1", 12, "Inserisce Contratto");
  // The button has no action: it stays off (the edit switch leaves it alone).
  Command1->setEnabled(false);
  Check2 = ui::newCheckBox(tab, QStringLiteral("Check2"), QStringLiteral("Forza ricalcolo"));
  Check1 = ui::newCheckBox(tab, QStringLiteral("Check1"),
                           QStringLiteral("Controllo x buttons del Toolbar"));
  Check1->hide();

  // The customer controls are children of this frame, so hiding or showing it acts on all of them
  // at once.
  Frame1 = ui::newControl<QFrame>(tab, QStringLiteral("Frame1"));
  auto* frame = new QGridLayout(Frame1);
  CheckEvs = ui::newCheckBox(Frame1, QStringLiteral("CheckEvs"), QStringLiteral("Fatturata"));
  Text4 = line(Frame1, "Text4", "CODICE_CF");
  Text4->setReadOnly(true);
  TextNom = ui::newControl<QPlainTextEdit>(Frame1, QStringLiteral("TextNom"));
  TextNom->setReadOnly(true);
  TextNom->setFont(QFont(QStringLiteral("Courier New"), 9));
  TextNom->setToolTip(QStringLiteral("Doppio-click per modifica ..."));
  // A QPlainTextEdit is a scroll area and receives its mouse events on the viewport. A filter on
  // TextNom itself would not see the double-click.
  TextNom->viewport()->installEventFilter(this);
  Cmd1 = button(Frame1, "Cmd1", "Customer", 12, "Inserisce Nominativo");
  Command3 = button(Frame1, "Command3", "Tickets_Princ", 16, "Apre una Non Conformità");
  // The non-conformity records come with production.
  Command3->setEnabled(core::hasOpener(QStringLiteral("ApriNonConf")));
  Stoplight = ui::newLabel(Frame1, QStringLiteral("Stoplight"), QString());
  Stoplight->hide();
  frame->addWidget(label(Frame1, "Label20", "Nominativo Cliente"), 0, 0);
  frame->addWidget(Text4, 0, 1);
  frame->addWidget(Cmd1, 0, 2);
  frame->addWidget(Command3, 0, 3);
  frame->addWidget(CheckEvs, 0, 4);
  frame->addWidget(Stoplight, 0, 5);
  frame->addWidget(TextNom, 1, 0, 1, 6);
  Frame1->hide();

  // r is the next free grid row and is raised after each line of fields.
  int r = 0;
  grid->addWidget(label(tab, "Label1", "Numero rapportino"), r, 0);
  grid->addWidget(MaskEdBox1, r, 1);
  grid->addWidget(label(tab, "Label2", "Data"), r, 2);
  grid->addWidget(MaskEdBox2, r, 3);
  grid->addWidget(label(tab, "Label3", "Stato"), r, 4);
  grid->addWidget(Combo1, r, 5);
  // The frame starts at column 6 and covers rows 0 to 3, beside the field lines. What is added to
  // those rows on the left has to stay within columns 0 to 5, as the header band in row 3 does
  // with its span of six.
  grid->addWidget(Frame1, r, 6, 4, 4);
  ++r;
  grid->addWidget(label(tab, "Label4", "Rif. Contr."), r, 0);
  grid->addWidget(Text2, r, 1);
  grid->addWidget(Command1, r, 2);
  grid->addWidget(Check2, r, 3, 1, 2);
  ++r;
  grid->addWidget(label(tab, "Label5", "Nominativo 1-2 (fatturare a ...)"), r, 0, 1, 2);
  grid->addWidget(Text6, r, 2);
  grid->addWidget(Command2, r, 3);
  grid->addWidget(Text5, r, 4, 1, 2);
  ++r;

  // The header band.
  auto* bands = new QVBoxLayout;
  // The band gets a layout of its own, which is placed in the card's grid once the tools are in.
  ActiveBar21 = new ui::ToolBands(tab, bands, QStringLiteral("ActiveBar21"));
  ui::Band* head = ActiveBar21->addBand(core::kBand, ui::BandKind::ToolBar);
  const char* const headTools[][2] = {
      {"Clienti", ""},
      {"Fornitori", ""},
      {"Sede Amm.", "Altre sedi"},
      {"AmmDest", "Sede amministrativa o destinazione"},
      {"Note Fatt.", "Note di fatturazione"},
      {"Dati Trasp.", "Dati trasporto"},
      {"Dati Cont.", "Dati contabili"},
      {"Scadenz.", "Scadenzari"},
      {"Altro", "Altro"},
  };
  // The ids follow the array order, 0 for "Clienti" up to 8 for "Altro". Clicks are told apart by
  // name, so a changed order alters the ids but not which action runs.
  int headId = 0;
  for (const auto& t : headTools) {
    const QString name = QString::fromUtf8(t[0]);
    head->addTool(name, {.caption = name, .id = headId++, .toolTip = QString::fromUtf8(t[1])});
  }
  core::ActBarIco(ActiveBar21, core::kBand,
                  {QStringLiteral("Clienti,Customer"), QStringLiteral("Fornitori,Supplier")}, 2);
  core::ActBarIco(ActiveBar21, core::kBand,
                  {QStringLiteral("Sede Amm.,File"), QStringLiteral("AmmDest,Legend"),
                   QStringLiteral("Note Fatt.,Testo"), QStringLiteral("Dati Cont.,Data"),
                   QStringLiteral("Scadenz.,Bank"), QStringLiteral("Altro,Legend")},
                  0);
  core::ActBarIco(ActiveBar21, core::kBand, {QStringLiteral("Dati Trasp.,Transport")}, 1);
  connect(ActiveBar21, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& name) { ActiveBar21_ToolClick(name); });
  grid->addLayout(bands, r++, 0, 1, 6);
  // Three field lines and the header band are placed by now, so r is 4 and the rows start right
  // below the band.
  buildRows(tab, grid, r);
}

// Changes only what is visible, and nothing here reverses it: a window that has been switched
// stays that way. The main tools are used without a null test, so the names listed here must exist
// in kAttMainTools.
void frmCCAtt::applyViewMode() {
  MaskEdBox26->show();
  GridMov->Columns()[0].setVisible(true);
  // Scrolls back to the first column, so that the column just shown is in view.
  GridMov->setLeftCol(0);
  for (const char* name : {"Nuovo", "Cancella", "Scarica", "Run"})
    tool(QLatin1String(name))->setVisible(false);
  for (const char* name : {"Articoli", "Spazio", "Cancella", "Working", "Sep1", "Sep2"})
    if (ui::Tool* t = rowTool(QLatin1String(name))) t->setVisible(false);
}

// Runs the action that belongs to the clicked tool's name. A tool without an entry in the list has
// no action here, and a new tool needs both a line in kAttMainTools and an entry with the same
// name.
void frmCCAtt::ActiveBarPrc_ToolClick(const QString& name) {
  // The tools that run long hold the window's other controls off while they run.
  const bool guarded = name == QLatin1String("Cancella") || name == QLatin1String("Run") ||
                       name == QLatin1String("Stampa");
  // Fetched before the action, so the same tool is switched off and on again around it.
  ui::Tool* t = tool(name);
  if (guarded) {
    // Disabling the tab control also disables the pages inside it. keyPressEvent looks at this
    // state too: Escape does not leave the card while a guarded tool runs.
    SSTab1->setEnabled(false);
    GridMov->setEnabled(false);
    if (t) t->setEnabled(false);
  }
  core::runTool(name,
                {{"Nuovo", [this] { Nuovo(); }},
                 {"Cancella", [this] { CancAttivita(); }},
                 {"Scarica", [this] { Scarica(); }},
                 {"Run", [this] { EvasAttivita(); }},
                 {"Adds",
                  [this] {
                    // Without a current report there is no key to file attachments under, so
                    // nothing opens.
                    if (!hasReport()) return;
                    // True on the card and false on the list, where the attachments are opened
                    // with the edit argument off.
                    bool edit = SSTab1->Tab() == 1;
                    office::DocAllegati(QStringLiteral("602"),
                                        core::session().PathDitta + QStringLiteral("CONTRATTI.mdf"),
                                        QStringLiteral("tbDocc"), yearSuffix(), currentKey(), 0,
                                        edit);
                  }},
                 {"Stampa", [this] { StmpAttivita(); }},
                 {"Exp. Word", [this] { exportList(11); }},
                 {"Exp. Excel", [this] { exportList(12); }},
                 {"Exp. Html", [this] { exportList(13); }},
                 {"Ricerca",
                  [this] {
                    // The same tool searches two things: on the list it opens the conditions for
                    // the reports, on the card it filters the rows of the report shown.
                    if (SSTab1->Tab() == 0) {
                      RicAttivita();
                      return;
                    }
                    if (!hasReport()) return;
                    pickers::frmSqlABC search(this);
                    // Searches the rows table of the chosen year, for example tbMovv24 for "24",
                    // within the current report's key. The result is kept in RigheFiltrate.
                    RigheFiltrate = docdialogs::SekkSqlABC(
                        &search, DatMovv, QStringLiteral("tbMovv") + yearSuffix(), currentKey());
                  }},
                 {"Uscita",
                  [this] {
                    ui::restorePointer();
                    Uscita();
                  }}},
                QStringLiteral("Sect. ActiveBarPrc_ToolClick()"));
  if (guarded) {
    SSTab1->setEnabled(true);
    GridMov->setEnabled(true);
    if (t) t->setEnabled(true);
  }
}

// Escape, F4 and F5 depend on the tab in front: F4 and F5 act on the list only, F2, F3 and F9 on
// the card only, and F8 on both. A handled key is accepted at the end and does not reach the base
// class.
void frmCCAtt::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  const bool card = SSTab1->Tab() == 1;
  // The keys act whatever the mode and the edit state: they do not follow the tools.
  auto guarded = [&](const char* section, const std::function<void()>& run) {
    // These actions are called directly and not through runTool, so they get their own
    // runProcedure with the section name of the key handler.
    core::runProcedure(QString::fromLatin1(section), run);
  };
  if (key == Qt::Key_Escape) {
    // Escape leaves in two steps: from the card to the list, and from the list out of the window.
    // On the card it does nothing while the tabs or the rows grid are disabled, or while a widget
    // inside the grid has the focus, because then the key belongs to the cell being edited.
    if (!card)
      Uscita();
    else if (SSTab1->isEnabled() && GridMovv->isEnabled() &&
             !(focusWidget() && focusWidget() != GridMovv && GridMovv->isAncestorOf(focusWidget())))
      SSTab1->setTab(0);
  } else if (key == Qt::Key_F4 && !card) {
    // Outside mode 1 there is no contract to create a report from.
    if (Modo == 1) guarded("Sect. Form_KeyDown()", [this] { Nuovo(); });
  } else if (key == Qt::Key_F5 && !card) {
    guarded("Sect. Form_KeyDown()", [this] { CancAttivita(); });
  } else if ((key == Qt::Key_F2 || key == Qt::Key_F3 || key == Qt::Key_F9) && card) {
    // Uses the row band's own handler, so a key and a click on the tool run the same code.
    ActiveBarPP_ToolClick(key == Qt::Key_F2   ? QStringLiteral("Articoli")
                          : key == Qt::Key_F3 ? QStringLiteral("Working")
                                              : QStringLiteral("Varianti"));
  } else if (key == Qt::Key_F8) {
    // Clicks the tool instead of calling StmpAttivita, so F8 does nothing while the tool is
    // disabled, as it is during a running print.
    if (ui::Tool* t = tool(QStringLiteral("Stampa")); t && t->enabled()) t->click();
  } else {
    // Keys not handled above go to the base class, which decides whether they are accepted; the
    // return skips the accept below.
    core::DesignedWindow::keyPressEvent(event);
    return;
  }
  event->accept();
}

// Serves the two read-only fields on which the constructor's buildCard installed this filter.
// Clearing the invoice-to name also requires that the card can be edited.
bool frmCCAtt::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick) {
    if (watched == Text6 && editable())
      clearInvoiceTo();
    else if (watched == TextNom->viewport())
      editAddress();
  }
  // The double-click is passed on after the action, so the field still gets its normal handling
  // unless the base class stops it.
  return core::DesignedWindow::eventFilter(watched, event);
}

// The dialogs get the recordset of DatMov, the control to which the card's fields are bound.
db::RecordsetPtr frmCCAtt::headerRecordset() { return DatMov->recordset(); }
db::RecordsetPtr frmCCAtt::rowsRecordset() { return DatMovv->recordset(); }
QString frmCCAtt::cardTabCaption() const { return SSTab1->TabCaption(1); }
QString frmCCAtt::callerTag() const { return ui::Tag(this); }
// The tick works as a note that the totals are out of date: unload calls CalcolaDoc when it finds
// it set.
void frmCCAtt::setRecalculate() { Check2->setChecked(true); }
void frmCCAtt::returnFocus() { setFocus(); }

// The report has no totals boxes on its card: its totals are computed when the card is left
// ("Forza ricalcolo"), which a written row ticks.
pickers::SelectionDocument* frmCCAtt::selectionDocument() {
  // document_ is a member, so the returned pointer stays valid as long as the window does. Each
  // call describes the document anew in the same object, and an earlier pointer sees the new
  // content.
  pickers::describeDocument(document_, this, DatMov, DatMovv, QStringLiteral("602"), nullptr,
                            GridMovv);
  // Set after describeDocument, which fills in the rest, so that the selection has the
  // recalculation box at hand.
  document_.Check2 = Check2;
  return &document_;
}

// Each step has its own try block, so that a failure in the totals does not keep the lock from
// being released, and neither keeps the connection from being closed.
void frmCCAtt::unload() {
  // The totals follow the rows before the report is given up.
  try {
    // Needs both the tick and a current report; an empty list has nothing to add up.
    if (Check2->isChecked() && hasReport()) CalcolaDoc();
  } catch (const std::exception&) {
  }
  // A held lock goes with the window; what it fails to save is not reported.
  try {
    // 0 means that no lock is held, for example when the card was only read.
    if (LockAtt != 0) {
      QString position;
      QString command = QStringLiteral("*");
      // Must come before the connection is closed: the release goes through ConnBlocco.
      core::SBlockRdAdoTB(ConnBlocco, DatMov, command, LockAtt, position, QVariant());
    }
  } catch (const std::exception&) {
  }
  // The pointer is tested because the window may close without a connection ever having been
  // opened.
  if (ConnBlocco) ConnBlocco->Close();
  ConnBlocco.reset();
  DatCC->setRecordset(nullptr);
}

}  // namespace activities
