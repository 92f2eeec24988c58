/*
 * Builds the contracts window and routes its toolbars, keys and double-clicks to the actions on a
 * contract. Two data controls carry the data: the current row of DatMov feeds the list, the notes
 * box and the bound fields of the card, so moving in the list changes the card, while DatSer feeds
 * the grid of service rows. The constructor makes the main toolbar and the data controls first,
 * then both tabs, then the connections. Tools are found by name, and most keys go through a tool's
 * click so that its enabled state also governs the key. On unload the main window's tools are
 * given back, a held lock is released and its connection closed.
 */
#include "contracts/frmCContratti.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "contracts/boxes.h"
#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/devices/process.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/values/numbers.h"
#include "core/windows/focus.h"
#include "core/windows/grids.h"
#include "core/windows/listcard.h"
#include "core/windows/openers.h"
#include "core/windows/windows.h"
#include "office/frmStatBI.h"
#include "platform/db/connection.h"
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

namespace contracts {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// The name serves as caption, as key in the icon lists and as key of the dispatch in
// ActiveBarPrc_ToolClick, so a change here must be repeated in those places.
struct MainTool {
  const char* name;
  ui::ToolType type;
  const char* toolTip;
};
// By id: the enabling rules address the tools by their place.
const MainTool kMainTools[] = {
    {"Nuovo", ui::ToolType::Button, "Crea Contratto (F4)"},
    {"Cancella", ui::ToolType::Button, "Cancella (F5)"},
    {"Ricerca", ui::ToolType::Button, "Condizioni di Ricerca"},
    {"Stampa", ui::ToolType::Button, "Stampa (F8)"},
    {"Uscita", ui::ToolType::Button, "Uscita (Esc)"},
    {"Dettagli", ui::ToolType::Button, "Dettagli"},
    {"Note", ui::ToolType::Check, "Attiva/Disattiva Note"},
    {"Stato", ui::ToolType::Combo, "Stato"},
    {"Exp. Word", ui::ToolType::Button, "Esporta in formato Word"},
    {"Exp. Excel", ui::ToolType::Button, "Esporta in formato Excel"},
    {"Exp. Html", ui::ToolType::Button, "Esporta in formato Html"},
    {"ContrattiServizi", ui::ToolType::Check, "Contratti - Servizi"},
    {"BI", ui::ToolType::Button, "Business Intelligence"},
};

// An empty field leaves the column unbound and an empty format leaves the column's own number
// format; buildList tests the format by its first character.
struct GridColumnDef {
  const char* caption;
  const char* field;
  const char* format;
};
// The list: seven bound columns, then seven bound only in the services view.
const GridColumnDef kListColumns[] = {
    {"Data Contr.", "DATA", "0#-##-##"},
    {"Rif. Contratto", "RIFCONTR", ""},
    {"Intestatario", "NOMIN_CF", ""},
    {"Utilizzatore", "NOMIN_CF1", ""},
    {"Prov.", "PROVINC_CF", ""},
    {"Descrizione", "DESCRIZIONE", ""},
    {"Stato", "STATO", ""},
    {"Codice", "", ""},
    {"Descrizione", "", ""},
    {"U.M.", "", ""},
    {"Lic.", "", "#,###.#0"},
    {"Vers.", "", ""},
    {"Stato", "", ""},
    {"Scad.", "", "0#-##-##"},
};
// The services grid of the card; a number beside a column is its custom caption's slot.
struct ServiceColumnDef {
  const char* caption;
  const char* field;
  const char* format;
  // The slot is an index into the session's CampiContr, not the column's position: "U.M." is
  // column 2 but takes slot 3. With -1 the column keeps the caption given here.
  int slot;
};
// The order matters beyond the display: buildCard addresses the state column as number 8, so a row
// inserted before it means changing that number too.
const ServiceColumnDef kServiceColumns[] = {
    {"Codice", "CODICE", "", 0},
    {"Descrizione", "DESCRIZION", "", 1},
    {"U.M.", "UNITA_MIS1", "", 3},
    {"Lic.", "QUANTITA", "#,###.#0", 4},
    {"Listino", "PREZZ_ACQU", "#,###.#0", -1},
    {"Sc.%", "SCON_RICAR", "#,###.#0", -1},
    {"Totale", "PREZZ_VEND", "#,###.#0", -1},
    {"Vers.", "VERSIONE", "", 5},
    {"Stato", "STATO", "", -1},
    {"Scad.", "DATASCAD", "0#-##-##", -1},
};

// The parent owns the box; placing it in a layout is left to the caller.
ui::MaskEdBox* searchBox(QWidget* parent, const char* name, const QString& mask,
                         const char* toolTip) {
  auto* b = new ui::MaskEdBox(parent, QString::fromLatin1(name));
  b->setMask(mask);
  b->setToolTip(QString::fromUtf8(toolTip));
  return b;
}

}  // namespace

// The order of the steps is binding. The data controls must exist before buildList and buildCard,
// which attach grids and fields to them, and the widgets of both tabs exist before the connect
// steps run.
frmCContratti::frmCContratti(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmCContratti"),
                           QStringLiteral("Contratti Cliente")) {
  // Sizes are in twips, 1440 to the inch: at 96 dots per inch 15000 twips are 1000 pixels.
  resize(ui::TwipsToPixelsX(15000, this), ui::TwipsToPixelsY(10000, this));
  auto* layout = new QVBoxLayout(this);
  ActiveBarPrc = new ui::ToolBands(this, layout, QStringLiteral("ActiveBarPrc"));
  ui::Band* band = ActiveBarPrc->addBand(core::kBand, ui::BandKind::ToolBar);
  // The id is the tool's place in the table, "Nuovo" 0 up to "BI" 12, and it is what toolById
  // looks up. A row inserted in the middle shifts the ids after it.
  int id = 0;
  for (const MainTool& t : kMainTools) {
    const QString name = QString::fromUtf8(t.name);
    band->addTool(name,
                  {.caption = name,
                   .id = id++,
                   .type = t.type,
                   .toolTip = QString::fromUtf8(t.toolTip),
                   .items = t.type == ui::ToolType::Combo
                                ? QStringList{QStringLiteral("Attivo"), QStringLiteral("Disattivo"),
                                              QStringLiteral("Sospeso"), QStringLiteral("<Tutti>")}
                                : QStringList()});
  }
  core::ActBarIco(ActiveBarPrc, core::kBand,
                  {QStringLiteral("Nuovo,New"), QStringLiteral("Cancella,Delete"),
                   QStringLiteral("Ricerca,Search"), QStringLiteral("Exp. Html,Internet")},
                  1);
  core::ActBarIco(ActiveBarPrc, core::kBand,
                  {QStringLiteral("Dettagli,Details"), QStringLiteral("Note,Item1")}, 2);
  core::ActBarIco(ActiveBarPrc, core::kBand,
                  {QStringLiteral("Stampa,Print"), QStringLiteral("ContrattiServizi,Data"),
                   QStringLiteral("Uscita,Exit")},
                  0);
  core::ActBarIco(ActiveBarPrc, core::kBand,
                  {QStringLiteral("Exp. Word,Word"), QStringLiteral("Exp. Excel,Excel"),
                   QStringLiteral("BI,BI")},
                  3);
  // The search dialog, and the print dialog with the exports, come with their own windows.
  core::applyOpenerAvailability(tool(QStringLiteral("Ricerca")), QStringLiteral("frmCCSql"));
  for (const char* name : {"Stampa", "Exp. Word", "Exp. Excel", "Exp. Html"})
    core::applyOpenerAvailability(tool(QLatin1String(name)), QStringLiteral("frmCCStmp"));
  connect(ActiveBarPrc, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& name) { ActiveBarPrc_ToolClick(name); });
  connect(ActiveBarPrc, &ui::ToolBands::toolChange, this,
          [this](const QString&, const QString& name) {
            // The state is the one combo of this bar that refreshes the list. It is not among the
            // arguments: ElabRic is called with four empty strings.
            if (name != QLatin1String("Stato")) return;
            core::runProcedure(QStringLiteral("Sect. ActiveBarPrc_ComboSelChange()"),
                               [&] { ElabRic(QString(), QString(), QString(), QString()); });
          });

  DatMov = new db::DataControl(this, QStringLiteral("DatMov"));
  DatSer = new db::DataControl(this, QStringLiteral("DatSer"));
  // Both controls get the same error box and the same handling after a move, so a fault in reading
  // contracts and one in reading service rows look alike to the user.
  for (db::DataControl* d : {DatMov, DatSer}) {
    connect(d, &db::DataControl::error, this,
            [](int number, const QString& description, bool& showBox) {
              core::DataErrorBox(number, description, showBox);
            });
    // The pointer is captured by value because the loop variable is gone by the time the signal
    // fires; a reference would dangle.
    connect(d, &db::DataControl::moveComplete, this,
            [d](int reason) { core::AdoNumRec(d, reason); });
  }

  const core::ListCardTabs tabs = core::addListCardTabs(this, layout);
  // Tab 0 is the list and tab 1 the card; the key handling and the "Dettagli" tool rely on these
  // numbers.
  SSTab1 = tabs.tabs;
  SSTab1->setTabCaption(1, core::session().CapScheda);
  buildList(tabs.list);
  buildCard(tabs.card);
  connectList();
  connectCard();
  connectServices();
  // The design size, or what the controls need when that is more.
  relayout();

  for (ui::DataGrid* g : {GridMov, GridSer}) core::ApplyGridFonts(g);
}

frmCContratti::~frmCContratti() = default;

ui::Tool* frmCContratti::tool(const QString& name) const {
  return ActiveBarPrc->tool(core::kBand, name);
}
// Takes the ids counted up in the constructor, that is the places in kMainTools.
ui::Tool* frmCContratti::toolById(int id) const { return ActiveBarPrc->toolById(core::kBand, id); }
// ActiveBar32 and ActiveBar31 are made in buildCard, so neither this method nor linkTool may be
// called before the card is built.
ui::Tool* frmCContratti::serviceTool(const QString& name) const {
  return ActiveBar32->tool(core::kBand, name);
}
ui::Tool* frmCContratti::linkTool(const QString& name) const {
  return ActiveBar31->tool(core::kBand, name);
}

// Lays the tab out in three rows: the search boxes, the grid and, under it, the notes of the
// current contract. The grid's row takes the spare height.
void frmCContratti::buildList(QWidget* tab) {
  auto* grid = new QGridLayout(tab);
  MaskEdBox8 = searchBox(tab, "MaskEdBox8", upperMask(40), "Ricerca per ...");
  MaskEdBox9 = searchBox(tab, "MaskEdBox9", upperMask(40), "Ricerca per ...");
  MaskEdBox12 = searchBox(tab, "MaskEdBox12", upperMask(15), "Ricerca per ...");
  MaskEdBox13 =
      searchBox(tab, "MaskEdBox13", QString(30, QLatin1Char('&')), "Ricerca per Telefono");
  MaskEdBox10 = searchBox(tab, "MaskEdBox10", QStringLiteral("######"), "Ricerca per Numero");
  Check1 = ui::newCheckBox(tab, QStringLiteral("Check1"), QStringLiteral("Controllo x ricerche"));
  // Shuts out mouse and keyboard alike, so the box can be set by code only, yet it is not greyed
  // as a disabled one would be.
  Check1->setAttribute(Qt::WA_TransparentForMouseEvents);
  Check1->setFocusPolicy(Qt::NoFocus);
  // Counts the columns used by the search row; after the six widgets it is 6, which the grid and
  // the notes box then take as their span. Another search box widens both by itself.
  int c = 0;
  for (QWidget* w : std::initializer_list<QWidget*>{MaskEdBox8, MaskEdBox9, MaskEdBox12,
                                                    MaskEdBox13, MaskEdBox10, Check1})
    grid->addWidget(w, 0, c++);

  GridMov = new ui::DataGrid(tab, QStringLiteral("GridMov"));
  for (int i = 0; i < int(std::size(kListColumns)); ++i) {
    const GridColumnDef& d = kListColumns[i];
    GridMov->Columns().Add(i).setDataField(QString::fromLatin1(d.field));
    GridMov->Columns()[i].setCaption(QString::fromUtf8(d.caption));
    if (*d.format) GridMov->Columns()[i].setNumberFormat(QString::fromLatin1(d.format));
    // Columns 7 to 13 have no field in the contracts view and would show as empty, so they stay
    // hidden until the services view binds them.
    if (i >= 7) GridMov->Columns()[i].setVisible(false);
  }
  // The contract's and the service's states in the user's language.
  for (int i : {6, 12}) core::ShowCodedColumn(&GridMov->Columns()[i], 3);
  GridMov->setDataSource(DatMov);
  grid->addWidget(GridMov, 1, 0, 1, c);
  grid->setRowStretch(1, 1);

  // The box is for reading: it is locked, follows the NOTE field of the current row and stays
  // hidden until ElabNote shows it.
  RichTextBox1 = new ui::RichTextBox(tab);
  RichTextBox1->setObjectName(QStringLiteral("RichTextBox1"));
  RichTextBox1->setLocked(true);
  ui::SetDataField(RichTextBox1, QStringLiteral("NOTE"));
  ui::FieldBinding::bind(RichTextBox1, DatMov, QStringLiteral("NOTE"));
  RichTextBox1->hide();
  grid->addWidget(RichTextBox1, 2, 0, 1, c);
}

// Creates the card's widgets first and places them afterwards, row by row. The local helpers tie
// the fields to DatMov, so the card shows whichever contract is current in the list.
void frmCContratti::buildCard(QWidget* tab) {
  auto* grid = new QGridLayout(tab);
  auto bind = [this](QWidget* w, const char* field) {
    ui::SetDataField(w, QString::fromLatin1(field));
    ui::FieldBinding::bind(w, DatMov, QString::fromLatin1(field));
  };
  // The mask governs typing and the format governs display; the three contract dates share both.
  auto dateBox = [&](const char* name, const char* field) {
    auto* b = new ui::MaskEdBox(tab, QString::fromLatin1(name));
    b->setMask(QStringLiteral("##-##-##"));
    b->setFormat(QStringLiteral("0#-##-##"));
    bind(b, field);
    return b;
  };
  auto line = [&](const char* name, const char* field) {
    auto* t = ui::newControl<QLineEdit>(tab, QString::fromLatin1(name));
    bind(t, field);
    return t;
  };
  auto picker = [&](const char* name, const char* picture, int mode, const char* toolTip) {
    auto* b = ui::newControl<QPushButton>(tab, QString::fromLatin1(name));
    core::ActBarIco(b, QString(), {QString::fromLatin1(picture)}, mode);
    b->setToolTip(QString::fromUtf8(toolTip));
    return b;
  };
  // These blocks hold composed text and are not bound to a field. They are read-only, and a
  // double-click on one is handled in eventFilter.
  auto block = [&](const char* name) {
    auto* b = ui::newControl<QPlainTextEdit>(tab, QString::fromLatin1(name));
    b->setReadOnly(true);
    b->setFont(QFont(QStringLiteral("Courier New"), 9));
    b->setToolTip(QStringLiteral("Doppio-click per modifica ..."));
    // A QPlainTextEdit receives its mouse events on the viewport, so the filter goes there, and
    // eventFilter compares with viewport() and not with the widget.
    b->viewport()->installEventFilter(this);
    return b;
  };
  Text1 = line("Text1", "NUMERO_DOC");
  Text1->setReadOnly(true);
  MaskEdBox1 = dateBox("MaskEdBox1", "DATA");
  MaskEdBox2 = new ui::MaskEdBox(tab, QStringLiteral("MaskEdBox2"));
  MaskEdBox2->setMask(upperMask(15));
  bind(MaskEdBox2, "RIFCONTR");
  Text2 = line("Text2", "DESCRIZIONE");
  MaskEdBox3 = dateBox("MaskEdBox3", "DATADECOR");
  MaskEdBox4 = dateBox("MaskEdBox4", "DATASCAD");
  Combo8 = ui::newControl<QComboBox>(tab, QStringLiteral("Combo8"));
  Combo8->addItems(
      {QStringLiteral("Attivo"), QStringLiteral("Disattivo"), QStringLiteral("Sospeso")});
  // The state box is not handed to bind, unlike the fields around it, so it does not follow the
  // current row through a binding. It starts with nothing chosen.
  Combo8->setCurrentIndex(-1);
  Text3 = line("Text3", "TIPOF0");
  // Cannot be typed into: the category comes from the picker beside it, and a double-click, caught
  // by the event filter, removes it. The two party codes below work the same way.
  Text3->setReadOnly(true);
  Text3->setToolTip(QStringLiteral("Doppio-Click elimina ..."));
  Text3->installEventFilter(this);
  Command3 = picker("Command3", "Legend", 10, "Categorie Contratti");
  Text4 = line("Text4", "PERS_RIF");
  Text5 = line("Text5", "PERS_RIF1");
  Text6 = line("Text6", "CODICE_CF");
  Text6->setReadOnly(true);
  Text6->setToolTip(QStringLiteral("Doppio-Click elimina ..."));
  Text6->installEventFilter(this);
  Command1 = picker("Command1", "Customer", 12, "Inserisce Nominativo (Cliente)");
  TextNom = block("TextNom");
  Text7 = line("Text7", "CODICE_CF1");
  Text7->setReadOnly(true);
  Text7->setToolTip(QStringLiteral("Doppio-Click elimina ..."));
  Text7->installEventFilter(this);
  Command2 = picker("Command2", "Customer", 12, "Inserisce Nominativo (Cliente)");
  TextNom1 = block("TextNom1");
  MaskTickk = new ui::MaskEdBox(tab, QStringLiteral("MaskTickk"));
  MaskTickk->setMask(upperMask(10));
  bind(MaskTickk, "REQNUM");
  ImageT = ui::newLabel(tab, QStringLiteral("ImageT"), QString());
  ImageT->setToolTip(QStringLiteral("Apre Ticket ..."));
  // A QLabel has no click signal, so a press on the picture is caught in eventFilter.
  ImageT->installEventFilter(this);
  Image1 = ui::newLabel(tab, QStringLiteral("Image1"), QString());
  for (auto [picture, name] : {std::pair{ImageT, "IconT11.bmp"}, std::pair{Image1, "Icon18.jpg"}}) {
    // Both strings are rebuilt on each pass, so nothing VerifUDF might change in them for the
    // first picture can reach the second.
    QString folder = QStringLiteral("#") + core::session().PathImmagini;
    QString file = QString::fromLatin1(name);
    core::VerifUDF(picture, folder, file);
  }
  ImageSem = ui::newLabel(tab, QStringLiteral("ImageSem"), QString());
  ImageSem->hide();

  // The row counter goes up in the call that places the last widget of a row. A widget added after
  // that call lands in the next row. After the card's seven rows it is 7 for the toolbars and then
  // 8 for the grid.
  int r = 0;
  auto label = [&](const char* name, const char* caption) {
    return ui::newLabel(tab, QString::fromLatin1(name), QString::fromUtf8(caption));
  };
  grid->addWidget(label("Label1", "Numero"), r, 0);
  grid->addWidget(Text1, r, 1);
  grid->addWidget(label("Label2", "Data Contratto"), r, 2);
  grid->addWidget(MaskEdBox1, r, 3);
  grid->addWidget(label("Label3", "Riferimento"), r, 4);
  grid->addWidget(MaskEdBox2, r, 5);
  grid->addWidget(Image1, r, 6);
  grid->addWidget(ImageSem, r++, 7);
  grid->addWidget(label("Label4", "Descrizione"), r, 0);
  grid->addWidget(Text2, r++, 1, 1, 5);
  grid->addWidget(label("Label5", "Data Decorrenza"), r, 0);
  grid->addWidget(MaskEdBox3, r, 1);
  grid->addWidget(label("Label6", "Data Scadenza"), r, 2);
  grid->addWidget(MaskEdBox4, r, 3);
  grid->addWidget(label("Label7", "Stato Contratto"), r, 4);
  grid->addWidget(Combo8, r++, 5);
  grid->addWidget(label("Label8", "Categ. Contratto"), r, 0);
  grid->addWidget(Text3, r, 1, 1, 2);
  grid->addWidget(Command3, r, 3);
  grid->addWidget(label("Label9", "Rif. Ticket"), r, 4);
  grid->addWidget(MaskTickk, r, 5);
  grid->addWidget(ImageT, r++, 6);
  grid->addWidget(label("Label10", "Referente"), r, 0);
  grid->addWidget(Text4, r, 1, 1, 2);
  grid->addWidget(Text5, r++, 3, 1, 3);
  grid->addWidget(label("Label11", "Intestatario del Contratto"), r, 0, 1, 2);
  grid->addWidget(Text6, r, 2);
  grid->addWidget(Command1, r, 3);
  grid->addWidget(label("Label12", "Utilizzatore (se diverso)"), r, 4);
  grid->addWidget(Text7, r, 5);
  grid->addWidget(Command2, r++, 6);
  grid->addWidget(TextNom, r, 0, 1, 4);
  grid->addWidget(TextNom1, r++, 4, 1, 4);

  // The services band, the links band and the rows.
  auto* bands = new QVBoxLayout;
  ActiveBar32 = new ui::ToolBands(tab, bands, QStringLiteral("ActiveBar32"));
  // The ids of this band are set by hand and skip 3 and 5, so they are not positions: "Stato" is
  // the fifth tool but has id 6.
  ui::Band* services = ActiveBar32->addBand(core::kBand, ui::BandKind::ToolBar);
  services->addTool(QStringLiteral("Nuovo"), {.caption = QStringLiteral("Nuovo"),
                                              .id = 0,
                                              .toolTip = QStringLiteral("Crea Servizio ...")});
  services->addTool(
      QStringLiteral("Cancella"),
      {.caption = QStringLiteral("Cancella"), .id = 1, .toolTip = QStringLiteral("Cancella")});
  services->addTool(
      QStringLiteral("Dettagli"),
      {.caption = QStringLiteral("Dettagli"), .id = 2, .toolTip = QStringLiteral("Dettagli (F2)")});
  services->addTool(QStringLiteral("Da Fatturare"),
                    {.caption = QStringLiteral("Da Fatturare"),
                     .id = 4,
                     .type = ui::ToolType::Check,
                     .toolTip = QStringLiteral("Visualizza servizi Da Fatturare ...")});
  services->addTool(QStringLiteral("Stato"),
                    {.caption = QStringLiteral("Stato"),
                     .id = 6,
                     .type = ui::ToolType::Combo,
                     .items = {QStringLiteral("Attivo"), QStringLiteral("Disattivo"),
                               QStringLiteral("Sospeso"), QStringLiteral("<Tutti>")}});
  services->addTool(QStringLiteral("ServArt"),
                    {.caption = QStringLiteral("ServArt"),
                     .id = 7,
                     .type = ui::ToolType::Combo,
                     .toolTip = QStringLiteral("Servizi, Articoli, ..."),
                     .items = {QStringLiteral("Articoli"), QStringLiteral("Lavorazioni"),
                               QStringLiteral("<Tutti>")}});
  core::ActBarIco(ActiveBar32, core::kBand,
                  {QStringLiteral("Nuovo,New"), QStringLiteral("Cancella,Delete")}, 1);
  core::ActBarIco(ActiveBar32, core::kBand, {QStringLiteral("Dettagli,Details")}, 2);
  core::ActBarIco(ActiveBar32, core::kBand, {QStringLiteral("Da Fatturare,Select")}, 0);

  ActiveBar31 = new ui::ToolBands(tab, bands, QStringLiteral("ActiveBar31"));
  ui::Band* links = ActiveBar31->addBand(core::kBand, ui::BandKind::ToolBar);
  // Name (what the link code dispatches on), caption, tooltip.
  const char* const linkTools[][3] = {
      {"E-Mail", "E-Mail", "E-Mail"},
      {"Adds", "Aggiunte", "Documenti Allegati"},
      {"Note", "Note", "Note"},
      {"Note Fatt.", "Note Fatt.", "Note di fatturazione"},
      {"Dati Cont.", "Dati Cont.", "Dati contabili"},
      {"Condizioni", "Condizioni", "Condizioni di fornitura"},
      {"Attività", "Attività", "Attività ... (F3)"},
      {"Call", "Chiamate", "Chiamate ..."},
      {"Tickets", "Tickets", "Gestione Ticket"},
      {"Commesse", "Commesse", "Commesse Cliente"},
      {"Preventivi Produz.", "Preventivi Produz.", "Preventivi Produzione"},
  };
  int linkId = 0;
  for (const auto& t : linkTools) {
    // The conversion must be from UTF-8 because "Attività" is not plain ASCII. keyPressEvent looks
    // the tool up with the same conversion, and a Latin-1 one would give a different name.
    const QString name = QString::fromUtf8(t[0]);
    links->addTool(
        name,
        {.caption = QString::fromUtf8(t[1]), .id = linkId++, .toolTip = QString::fromUtf8(t[2])});
  }
  core::ActBarIco(ActiveBar31, core::kBand,
                  {QStringLiteral("E-Mail,Email"), QStringLiteral("Condizioni,PA")}, 1);
  core::ActBarIco(ActiveBar31, core::kBand,
                  {QStringLiteral("Adds,AddOn"), QStringLiteral("Note,Item1"),
                   QStringLiteral("Note Fatt.,Item2"), QStringLiteral("Call,Call")},
                  2);
  core::ActBarIco(ActiveBar31, core::kBand,
                  {QStringLiteral("Dati Cont.,Data"), QStringLiteral("Preventivi Produz.,Help")},
                  0);
  core::ActBarIco(ActiveBar31, core::kBand,
                  {QStringLiteral("Commesse,CM"), QString::fromUtf8("Attività,Activity")}, 3);
  core::ActBarIco(ActiveBar31, core::kBand, {QStringLiteral("Tickets,Tickets_Princ")}, 6);
  grid->addLayout(bands, r++, 0, 1, 8);

  GridSer = new ui::DataGrid(tab, QStringLiteral("GridSer"));
  GridSer->setProperty("Caption", QStringLiteral("Elenco Servizi e Articoli"));
  for (int i = 0; i < int(std::size(kServiceColumns)); ++i) {
    const ServiceColumnDef& d = kServiceColumns[i];
    GridSer->Columns().Add(i).setDataField(QString::fromLatin1(d.field));
    GridSer->Columns()[i].setCaption(QString::fromUtf8(d.caption));
    if (*d.format) GridSer->Columns()[i].setNumberFormat(QString::fromLatin1(d.format));
  }
  // Column 8 is the row's state in kServiceColumns; it is shown through the same list 3 as the
  // state columns of the contracts grid.
  core::ShowCodedColumn(&GridSer->Columns()[8], 3);
  GridSer->setDataSource(DatSer);
  grid->addWidget(GridSer, r, 0, 1, 8);
  grid->setRowStretch(r, 1);
  // The company's own captions of the row fields.
  const auto& captions = core::session().CampiContr;
  // Runs after the columns have their design captions, so an empty company caption simply leaves
  // the design one. For "U.M." a text in slot 3 replaces it; "Listino" has slot -1 and is passed
  // over.
  for (int i = 0; i < int(std::size(kServiceColumns)); ++i) {
    const int slot = kServiceColumns[i].slot;
    // The sign test has to come first: -1 turned into size_t would be a huge index.
    if (slot >= 0 && !captions[size_t(slot)].isEmpty())
      GridSer->Columns()[i].setCaption(captions[size_t(slot)]);
  }
}

// Inverts the tool's check and makes the notes box follow it: an unchecked tool becomes checked
// and the box appears. It always toggles, so a caller whose click has already toggled the tool
// must undo that beforehand.
void frmCContratti::ElabNote(const QString& name) {
  core::runProcedure(QStringLiteral("Sect. ElabNote()"), [&] {
    ui::Tool* t = tool(name);
    if (!t) return;
    t->setChecked(!t->checked());
    RichTextBox1->setVisible(t->checked());
    relayout();
  });
}

// The tabs' layouts give the list, the notes box and the card their room as the window is
// resized; the window keeps at least its design size.
void frmCContratti::relayout() {
  setMinimumSize(ui::TwipsToPixelsX(15000, this), ui::TwipsToPixelsY(10000, this));
  // Applies a pending layout change at once instead of on the next pass of the event loop, so a
  // notes box just shown or hidden gets or gives back its room immediately.
  if (QLayout* l = layout()) l->activate();
}

void frmCContratti::ActiveBarPrc_ToolClick(const QString& name) {
  // The monitor panel's advice on the window, once.
  if (!adviceShown_) {
    // The list carries the request in and the answer out: 80 goes in at place 0 and place 1 is
    // read back. If the window does not open, or leaves no second value, the flag stays false and
    // the next click asks again.
    QVariantList args{80};
    if (core::openWindow(QStringLiteral("Tasks_Manager_Adv"), args))
      adviceShown_ = args.value(1).toBool();
  }
  // Tools are matched by name, so the keys must be the names in kMainTools. The three exports
  // share one method and differ by the number passed.
  core::runTool(name,
                {{"Nuovo", [this] { NuovoContratto(); }},
                 {"Cancella", [this] { CancContratto(); }},
                 {"Ricerca", [this] { RicContratti(); }},
                 {"Stampa", [this] { StmpContratti(); }},
                 {"Exp. Word", [this] { exportList(1); }},
                 {"Exp. Excel", [this] { exportList(2); }},
                 {"Exp. Html", [this] { exportList(3); }},
                 {"Dettagli", [this] { SSTab1->setTab(1); }},
                 {"Note",
                  [this] {
                    // The check tool's own click inverted it; ElabNote inverts it again as it
                    // shows.
                    ui::Tool* t = tool(QStringLiteral("Note"));
                    if (hasContract()) {
                      // Traced from a hidden box: the click has set the check to true, this line
                      // puts it back to false, and ElabNote sets it to true and shows the box.
                      // Without this line ElabNote would end at false and the box would stay
                      // hidden.
                      t->setChecked(!t->checked());
                      ElabNote(QStringLiteral("Note"));
                    } else {
                      // With no contract there are no notes to show, so the click is undone by
                      // setting the check to what the box really is.
                      t->setChecked(RichTextBox1->isVisible());
                    }
                  }},
                 {"ContrattiServizi", [this] { ContrattiServizi(); }},
                 {"BI",
                  [] {
                    office::Business_Intelligence(nullptr, QStringLiteral("@/ZUMEL QZ"), QString(),
                                                  QString(), QStringLiteral("SW = 4"), QString());
                  }},
                 {"Uscita",
                  [this] {
                    ui::restorePointer();
                    Uscita();
                  }}},
                QStringLiteral("Sect. ActiveBarPrc_ToolClick()"));
}

// Some keys depend on the tab: F2 and F3 act on the card and go to the base class from the list,
// while F4, F5 and F8 are taken on both.
void frmCContratti::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  const bool card = SSTab1->Tab() == 1;
  // Going through the tool's click gives the key the same handler and the same enabling rules as
  // the mouse; a missing or disabled tool makes the key do nothing.
  auto run = [](ui::Tool* t) {
    if (t && t->enabled()) t->click();
  };
  // Esc goes back one step: from the card to the list, from the list out of the window. When the
  // list's tab is disabled, Esc on the card does nothing, though the key still counts as handled.
  if (key == Qt::Key_Escape) {
    if (!card)
      Uscita();
    else if (SSTab1->isTabEnabled(0))
      SSTab1->setTab(0);
  } else if (key == Qt::Key_F2 && card) {
    run(serviceTool(QStringLiteral("Dettagli")));
  } else if (key == Qt::Key_F3 && card) {
    run(linkTool(QString::fromUtf8("Attività")));
  } else if (key == Qt::Key_F4 || key == Qt::Key_F5) {
    // The card holds its tools off, the keys work from either tab; on the list they follow
    // the tools (a search condition holds both off).
    const bool create = key == Qt::Key_F4;
    ui::Tool* t = tool(create ? QStringLiteral("Nuovo") : QStringLiteral("Cancella"));
    // In the services view this direct path is closed, so there the keys obey the tools even on
    // the card. The direct call does not pass through runTool and is therefore wrapped in
    // runProcedure here.
    if (card && !servicesView())
      core::runProcedure(QStringLiteral("Sect. Form_KeyDown()"), [&] {
        if (create)
          NuovoContratto();
        else
          CancContratto();
      });
    else
      run(t);
  } else if (key == Qt::Key_F8) {
    run(tool(QStringLiteral("Stampa")));
  } else {
    core::DesignedWindow::keyPressEvent(event);
    // Returns before accept(), so whether the event was handled remains the base class's decision.
    return;
  }
  event->accept();
}

// Acts on the event but does not consume it: the widget still receives its press or double-click
// through the base class's answer.
bool frmCContratti::eventFilter(QObject* watched, QEvent* event) {
  // Qt delivers the second press of a double-click as a double-click event, so a quick
  // double-click on the picture opens the ticket once.
  if (watched == ImageT && event->type() == QEvent::MouseButtonPress) ApriTicket();
  if (event->type() == QEvent::MouseButtonDblClick) {
    // A double-click clears the category only while the contract is being edited and there is
    // something to clear.
    if (watched == Text3 && editing() && !Text3->text().trimmed().isEmpty()) {
      core::runProcedure(QStringLiteral("Sect. Text3_DblClick()"), [&] {
        core::AzzeraCampo(QStringLiteral("TIPOF0"), *DatMov->recordset());
        // The field was emptied in the recordset and not through the widget, so the binding is
        // asked to show the new value.
        if (auto* b = ui::FieldBinding::of(Text3)) b->showValue();
      });
    } else if (watched == Text6 && editing()) {
      // The argument picks the party, here and for the text blocks below: false is the contract's
      // holder (CODICE_CF), true the user when different (CODICE_CF1).
      clearParty(false);
    } else if (watched == Text7 && editing()) {
      clearParty(true);
    } else if (watched == TextNom->viewport()) {
      ElabTextNom(false);
    } else if (watched == TextNom1->viewport()) {
      ElabTextNom(true);
    }
  }
  return core::DesignedWindow::eventFilter(watched, event);
}

// Gives the main window its tool back in both places before anything that may fail, then releases
// the lock, then closes the connection the release needs.
void frmCContratti::unload() {
  enableMainTool(QStringLiteral("Contratti"), QStringLiteral("Contratti"));
  enableMainTool(QStringLiteral("zToolbar1"), QStringLiteral("Contratti"));
  // A held lock goes with the window; what it fails to save is not reported.
  try {
    // Zero means that no contract is locked, and then there is nothing to release.
    if (LockContratto != 0) {
      QString position;
      // A copy is passed, so QueryLista keeps its value whatever the call does with its argument.
      QString command = QueryLista;
      core::SBlockRdAdoTB(ConnBlocco, DatMov, command, LockContratto, position, QVariant());
    }
  } catch (const std::exception&) {
  }
  // The connection may never have been opened, hence the test. Resetting the pointer makes a
  // second unload skip the close.
  if (ConnBlocco) ConnBlocco->Close();
  ConnBlocco.reset();
}

// Has to run before the window is asked for by its name.
void registerContractsWindow() {
  core::registerWindow<frmCContratti>(QStringLiteral("frmCContratti"));
}

}  // namespace contracts
