/*
 * Builds and drives the calls window: a list tab and a card tab that share the recordset of DatCh,
 * so the row selected in the list is the row that the card's bound controls edit. The constructor
 * creates the tool band and data controls first, then the head, list and card that depend on them,
 * and connects the handlers last. Tool clicks and keys lead to the same action methods.
 * applyViewMode turns the window into a view over several contracts. On the way out leave() sets
 * the flag that closeEvent requires, and unload() gives back a held lock before closing its
 * connection.
 */
#include "activities/frmCCCh.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/data/records.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/values/datefield.h"
#include "core/values/worktime.h"
#include "core/windows/focus.h"
#include "core/windows/formaperti.h"
#include "core/windows/forms.h"
#include "core/windows/grids.h"
#include "core/windows/listcard.h"
#include "core/windows/openers.h"
#include "core/windows/windows.h"
#include "docdialogs/dblist.h"
#include "docdialogs/frmPrdPOAL.h"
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

// One tool of the band. Tools are added in table order, while toolById finds them by id, so a row
// may be moved but its id must stay. The caption serves as the tool tip too.
struct ChMainTool {
  int id;
  const char* name;
  ui::ToolType type;
  const char* caption;
};
// By id: the tab and mode rules address the tools by their place; 5, 7, 9, 10 and 11 have no
// tool on the band.
const ChMainTool kChMainTools[] = {
    {0, "Nuovo", ui::ToolType::Button, "Crea Chiamata (F4)"},
    {2, "Cancella", ui::ToolType::Button, "Cancella (F5)"},
    {8, "Run", ui::ToolType::Button, "Evasione Chiamata in Attività, ..."},
    {4, "Ricerca", ui::ToolType::Button, "Condizioni di Ricerca"},
    {3, "Stampa", ui::ToolType::Button, "Stampa"},
    {16, "Altro", ui::ToolType::Button,
     "Campi personaliz. da file (\\VadizA\\Condivisa\\DittaXXX\\QuoteOrder.ini)"},
    {6, "Anno", ui::ToolType::Combo, "Anno"},
    {13, "Mese", ui::ToolType::Combo, "Filtro per Mese"},
    {12, "Operatore", ui::ToolType::Combo, "Filtro per Operatore"},
    {14, "Fatturato", ui::ToolType::Combo, "Filtro per Chiamate Fatturate"},
    {15, "Stato", ui::ToolType::Combo, "Filtro per Stato"},
    {1, "Uscita", ui::ToolType::Button, "Uscita (Esc)"},
};

// One list column. Its place in the table becomes its index in the grid, and other code uses these
// indexes: buildList sets up 4, 5 and 7, and applyViewMode shows 7. A column inserted before them
// shifts all three. An empty format means that no number format is set.
struct ChListColumn {
  const char* caption;
  const char* field;
  const char* format;
};
const ChListColumn kChListColumns[] = {
    {"Aperta il", "DATA", "0#-##-##"},
    {"Pers. Rif.", "PERS_RIF", ""},
    {"Descrizione", "DESCRIZION", ""},
    {"Durata (Ore)", "DURATA", "#,###.#0"},
    {"Stato", "EVASO", ""},
    {"Fatturata", "RUNDOC", ""},
    {"Totale", "TOTXXX", "#,###.#0"},
    {"Rif.", "NUMERO_DOC", ""},
};

// Item index 0 is January, so the month number is the index plus one.
const char* const kMonths[] = {"Gennaio",   "Febbraio", "Marzo",    "Aprile",
                               "Maggio",    "Giugno",   "Luglio",   "Agosto",
                               "Settembre", "Ottobre",  "Novembre", "Dicembre"};

}  // namespace

frmCCCh::frmCCCh(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmCCCh"), QStringLiteral("Chiamate ...")) {
  // The sizes are in twips, 1440 to the inch. At 96 dots per inch a pixel is 15 twips, so 15000 by
  // 10005 becomes 1000 by 667 pixels.
  resize(ui::TwipsToPixelsX(15000, this), ui::TwipsToPixelsY(10005, this));
  auto* layout = new QVBoxLayout(this);
  ActiveBarPrc = new ui::ToolBands(this, layout, QStringLiteral("ActiveBarPrc"));
  ui::Band* band = ActiveBarPrc->addBand(core::kBand, ui::BandKind::ToolBar);
  for (const ChMainTool& t : kChMainTools) {
    const QString name = QString::fromUtf8(t.name);
    band->addTool(name, {.caption = QString::fromUtf8(t.caption),
                         .id = t.id,
                         .type = t.type,
                         .toolTip = QString::fromUtf8(t.caption)});
  }
  core::ActBarIco(ActiveBarPrc, core::kBand,
                  {QStringLiteral("Nuovo,New"), QStringLiteral("Cancella,Delete"),
                   QStringLiteral("Run,Run"), QStringLiteral("Ricerca,Search")},
                  1);
  core::ActBarIco(ActiveBarPrc, core::kBand,
                  {QStringLiteral("Stampa,Print"), QStringLiteral("Altro,Legend"),
                   QStringLiteral("Uscita,Exit")},
                  0);
  {
    const QSignalBlocker quiet(ActiveBarPrc);
    ui::Tool* month = tool(QStringLiteral("Mese"));
    for (const char* m : kMonths) month->addItem(QString::fromLatin1(m));
    // The months take indexes 0 to 11 and this empty entry 12. It is an entry the user can pick,
    // unlike the -1 set below, which means that nothing is chosen.
    month->addItem(QString());
    for (const char* name : {"Mese", "Operatore", "Fatturato", "Stato"})
      tool(QLatin1String(name))->setListIndex(-1);
  }
  connect(ActiveBarPrc, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& name) { ActiveBarPrc_ToolClick(name); });
  connect(ActiveBarPrc, &ui::ToolBands::toolChange, this,
          [this](const QString&, const QString& name) { ActiveBarPrc_ComboSelChange(name); });

  // The data controls must exist before the builders run: buildList attaches the grid to DatCh,
  // and buildCard binds to DatCh and gives DatTipo and DatCaus to its two lists.
  DatCh = new db::DataControl(this, QStringLiteral("DatCh"));
  DatCC = new db::DataControl(this, QStringLiteral("DatCC"));
  DatOp = new db::DataControl(this, QStringLiteral("DatOp"));
  DatTipo = new db::DataControl(this, QStringLiteral("DatTipo"));
  DatCaus = new db::DataControl(this, QStringLiteral("DatCaus"));
  for (db::DataControl* d : dataControls())
    connect(d, &db::DataControl::error, this,
            [](int number, const QString& description, bool& showBox) {
              core::DataErrorBox(number, description, showBox);
            });

  auto* head = new QGridLayout;
  layout->addLayout(head);
  buildHead(this, head);
  const core::ListCardTabs tabs = core::addListCardTabs(this, layout);
  SSTab1 = tabs.tabs;
  // The caption of tab 1 also carries state: the "Altro" tool compares it with CapSchedaDc to
  // decide whether the extra fields may be edited. Changing the text therefore changes behaviour.
  SSTab1->setTabCaption(1, core::session().CapScheda);
  buildList(tabs.list);
  buildCard(tabs.card);
  connectList();
  connectCard();
  setMinimumSize(ui::TwipsToPixelsX(15000, this), ui::TwipsToPixelsY(10005, this));
  core::ApplyGridFonts(GridCh);
  fillYears();
  // The time boxes in the installation's form.
  core::MaskEdBoxField start(MaskDal1), end(MaskAl1);
  core::DataOraIniz({&start, &end}, MaskLength);
}

frmCCCh::~frmCCCh() = default;

// Both lookups search the window's single band, this one by the name and toolById by the number
// given in kChMainTools.
ui::Tool* frmCCCh::tool(const QString& name) const { return ActiveBarPrc->tool(core::kBand, name); }
ui::Tool* frmCCCh::toolById(int id) const { return ActiveBarPrc->toolById(core::kBand, id); }

// Takes the last two characters of the chosen year, so "2003" gives "03". With fewer than two
// characters, as when no year is chosen, the session's AnnoSuff is used.
QString frmCCCh::yearSuffix() const {
  const QString year = tool(QStringLiteral("Anno"))->text().trimmed();
  return year.size() >= 2 ? year.right(2) : core::session().AnnoSuff;
}

// ELabAnnTbs is given a condition that keeps the table names starting with the seven letters
// tbChiam. The years are then read from session().AnniTab, which is shared by the whole session,
// so they are copied straight after the call.
void frmCCCh::fillYears() {
  core::runProcedure(QStringLiteral("Sect. Form_Initialize()"), [&] {
    core::ELabAnnTbs(QStringLiteral("CONTRATTI"),
                     QStringLiteral("SubString(Name, 1, 7) = 'tbChiam'"));
    const QStringList years = core::session().AnniTab;
    ui::Tool* anno = tool(QStringLiteral("Anno"));
    // The constructor has already connected toolChange at this point. Without the blocker,
    // clearing and refilling the combo could run the filter handler before the window is ready.
    const QSignalBlocker quiet(ActiveBarPrc);
    anno->clearItems();
    core::ActBarAnn(ActiveBarPrc, core::kBand, QStringLiteral("Anno"), years);
  });
}

// Fills the area above the tabs, which stays visible on both the list and the card. None of these
// controls is bound to a field here.
void frmCCCh::buildHead(QWidget* parent, QGridLayout* grid) {
  DBCombo1 = ui::newControl<QComboBox>(parent, QStringLiteral("DBCombo1"));
  LabelNom = ui::newLabel(parent, QStringLiteral("LabelNom"), QString());
  Text3 = ui::newControl<QLineEdit>(parent, QStringLiteral("Text3"));
  // Read-only, with its picker button hidden below, until applyViewMode turns this box into a
  // filter and shows the button.
  Text3->setReadOnly(true);
  Command3 = ui::newControl<QPushButton>(parent, QStringLiteral("Command3"));
  core::ActBarIco(Command3, QString(), {QStringLiteral("Preview")}, 12);
  Command3->setToolTip(QStringLiteral("Inserisce Contratto"));
  Command3->hide();
  Option1 = ui::newControl<QRadioButton>(parent, QStringLiteral("Option1"));
  Option1->setText(QStringLiteral("Risolte"));
  Option2 = ui::newControl<QRadioButton>(parent, QStringLiteral("Option2"));
  Option2->setText(QStringLiteral("Aperte"));
  Option3 = ui::newControl<QRadioButton>(parent, QStringLiteral("Option3"));
  Option3->setText(QStringLiteral("Tutte"));
  // The three option buttons have the same parent, so Qt lets only one of them be checked. The
  // window starts with all calls listed.
  Option3->setChecked(true);
  MaskTck = new ui::MaskEdBox(parent, QStringLiteral("MaskTck"));
  MaskTck->setMask(QStringLiteral(">") + QString(10, QLatin1Char('&')));
  MaskTck->setToolTip(QStringLiteral("Ricerca per Ticket"));
  grid->addWidget(ui::newLabel(parent, QStringLiteral("Label17"), QStringLiteral("Operatore")), 0,
                  0);
  grid->addWidget(DBCombo1, 0, 1);
  grid->addWidget(LabelNom, 0, 2, 1, 2);
  grid->addWidget(ui::newLabel(parent, QStringLiteral("Label18"), QStringLiteral("Rif. Contr.")), 1,
                  0);
  grid->addWidget(Text3, 1, 1);
  grid->addWidget(Command3, 1, 2);
  grid->addWidget(MaskTck, 1, 3);
  grid->addWidget(Option1, 0, 4);
  grid->addWidget(Option2, 1, 4);
  grid->addWidget(Option3, 2, 4);
  grid->setColumnStretch(3, 1);
}

// Creates the columns from kChListColumns in table order, then adjusts by index the few that need
// more than a caption and a format.
void frmCCCh::buildList(QWidget* tab) {
  auto* grid = new QGridLayout(tab);
  GridCh = new ui::DataGrid(tab, QStringLiteral("GridCh"));
  GridCh->setProperty("Caption", QStringLiteral("Elenco Chiamate"));
  for (int i = 0; i < int(std::size(kChListColumns)); ++i) {
    const ChListColumn& d = kChListColumns[i];
    GridCh->Columns().Add(i).setDataField(QString::fromLatin1(d.field));
    GridCh->Columns()[i].setCaption(QString::fromUtf8(d.caption));
    if (*d.format) GridCh->Columns()[i].setNumberFormat(QString::fromLatin1(d.format));
  }
  core::ShowCodedColumn(&GridCh->Columns()[4], 10);  // the state in the user's language
  // RUNDOC is a yes or no field, so column 5 shows words in place of the stored value.
  GridCh->Columns()[5].setFalseText(QStringLiteral("NO"));
  GridCh->Columns()[5].setTrueText(QStringLiteral("SI"));
  // The contract is shown only where the list is not that of one contract.
  GridCh->Columns()[7].setVisible(false);
  // The list only shows rows. Values are changed on the card, whose bound controls work on the
  // same DatCh.
  GridCh->setAllowUpdate(false);
  GridCh->setDataSource(DatCh);
  grid->addWidget(GridCh, 0, 0);
}

// Creates all the controls first and lays them out afterwards, row by row. The creation order is
// thus independent of the place on the grid, but it is Qt's default order for the Tab key.
void frmCCCh::buildCard(QWidget* tab) {
  auto* grid = new QGridLayout(tab);
  // Notes the field name on the control and also binds it to DatCh. Controls that only get the
  // name, such as those made by combo(), are not kept in step with the record by a binding.
  auto bind = [this](QWidget* w, const char* field) {
    ui::SetDataField(w, QString::fromLatin1(field));
    ui::FieldBinding::bind(w, DatCh, QString::fromLatin1(field));
  };
  // Empty arguments mean leave it out: no mask, no format or no binding. MaskDal1 and MaskAl1 pass
  // an empty field and get their field names as tags instead, because DataOraIniz and not a
  // binding sets them up.
  auto box = [&](const char* name, const char* field, const QString& mask, const QString& format) {
    auto* b = new ui::MaskEdBox(tab, QString::fromLatin1(name));
    if (!mask.isEmpty()) b->setMask(mask);
    if (!format.isEmpty()) b->setFormat(format);
    if (*field) bind(b, field);
    return b;
  };
  auto label = [&](const char* name, const char* caption) {
    return ui::newLabel(tab, QString::fromLatin1(name), QString::fromUtf8(caption));
  };
  auto combo = [&](const char* name, const char* field, const QStringList& items) {
    auto* c = ui::newControl<QComboBox>(tab, QString::fromLatin1(name));
    c->addItems(items);
    // A new combo box selects its first entry when items are added. Resetting it to -1 keeps
    // "Bassa" or "NO" from looking like a stored value before a call is shown.
    c->setCurrentIndex(-1);
    ui::SetDataField(c, QString::fromLatin1(field));
    return c;
  };
  auto button = [&](const char* name, const char* caption) {
    auto* b = ui::newControl<QPushButton>(tab, QString::fromLatin1(name));
    b->setText(QString::fromUtf8(caption));
    return b;
  };
  const QString date = QStringLiteral("##-##-##");
  const QString shown = QStringLiteral("0#-##-##");
  const QString amount = QStringLiteral("#,###.#0");
  Text2 = ui::newControl<QLineEdit>(tab, QStringLiteral("Text2"));
  Text2->setReadOnly(true);
  bind(Text2, "SQZ");
  MaskEdBox10 = box("MaskEdBox10", "NUMERO", QString(), QString());
  MaskEdBox10->setMaxLength(15);
  // These are the codes held in EVASO. List column 4 shows the same field through ShowCodedColumn,
  // so its text can differ from what is offered here.
  Combo3 = combo("Combo3", "EVASO",
                 {QStringLiteral("NO"), QStringLiteral("SI"), QStringLiteral("AN"),
                  QStringLiteral("SP"), QStringLiteral("TE")});
  MaskEdBox18 = box("MaskEdBox18", "DATA", date, shown);
  MaskEdBox21 = box("MaskEdBox21", "DATA1", date, shown);
  MaskEdBox22 = box("MaskEdBox22", "DATA2", date, shown);
  MaskEdBox19 = box("MaskEdBox19", "PERS_RIF", QString(), QString());
  Text1 = ui::newControl<QPlainTextEdit>(tab, QStringLiteral("Text1"));
  bind(Text1, "DESCRIZION");
  Text11 = ui::newControl<QPlainTextEdit>(tab, QStringLiteral("Text11"));
  bind(Text11, "DESCRIZION1");
  Combo2 = combo("Combo2", "GRAVIT",
                 {QStringLiteral("Bassa"), QStringLiteral("Media"), QStringLiteral("Alta")});
  Combo4 = combo("Combo4", "PRIORITA", {QStringLiteral("Normale"), QStringLiteral("Urgente")});
  Combo1 = combo("Combo1", "PREVISTO", {});
  Combo5 =
      combo("Combo5", "ESITO", {QStringLiteral("Positivo"), QStringLiteral("Negativo"), QString()});
  // The list shows DESCRIZIONE from DatTipo and works with CODICE, the value that the binding
  // below ties to CODICETC of the call. DBCombo4 does the same with DatCaus and CODICECC.
  DBCombo2 = new docdialogs::DBList(tab, QStringLiteral("DBCombo2"), DatTipo,
                                    QStringLiteral("DESCRIZIONE"), QStringLiteral("CODICE"));
  bind(DBCombo2, "CODICETC");
  DBCombo4 = new docdialogs::DBList(tab, QStringLiteral("DBCombo4"), DatCaus,
                                    QStringLiteral("DESCRIZIONE"), QStringLiteral("CODICE"));
  bind(DBCombo4, "CODICECC");
  Text4 = ui::newControl<QLineEdit>(tab, QStringLiteral("Text4"));
  bind(Text4, "TIPOLOG");
  Command4 = button("Command4", "...");
  // Ten places, as in the search box MaskTck of the head, so a whole number can be typed in
  // either. The R.M.N. box below has fifteen.
  MaskTickk =
      box("MaskTickk", "REQNUM", QStringLiteral(">") + QString(10, QLatin1Char('&')), QString());
  Command2 = ui::newControl<QPushButton>(tab, QStringLiteral("Command2"));
  core::ActBarIco(Command2, QString(), {QStringLiteral("Tickets_Princ")}, 16);
  Command2->setToolTip(QStringLiteral("Apre/Modifica Ticket"));
  MaskEdBox2 =
      box("MaskEdBox2", "RMA", QStringLiteral(">") + QString(15, QLatin1Char('&')), QString());
  MaskDal1 = box("MaskDal1", "", QStringLiteral("##:##"), QStringLiteral("hh:mm"));
  MaskDal1->setTag(QStringLiteral("OREDAL1"));
  MaskAl1 = box("MaskAl1", "", QStringLiteral("##:##"), QStringLiteral("hh:mm"));
  MaskAl1->setTag(QStringLiteral("OREAL1"));
  Command10 = button("Command10", "...");
  Command1 = button("Command1", "...");
  // Four decimal places here against two in the list column of the same field. Five minutes,
  // 0.0833 hours, would show as 0.08 in the list.
  MaskHH1 = box("MaskHH1", "DURATA", QString(), QStringLiteral("#,###.###0"));
  Check2 = ui::newCheckBox(tab, QStringLiteral("Check2"), QStringLiteral("Forza valore ..."));
  bind(Check2, "FORZAVAL");
  Check1 = ui::newCheckBox(tab, QStringLiteral("Check1"), QStringLiteral("Ore Min.Fat."));
  bind(Check1, "OREMINFATT");
  MaskHH2 = box("MaskHH2", "TEMPORIS", QString(), amount);
  MaskEdBox24 = box("MaskEdBox24", "COSTORIS", QString(), amount);
  MaskEdBox25 = box("MaskEdBox25", "COSTOMATRIS", QString(), amount);
  MaskEdBox3 = box("MaskEdBox3", "COSTOFIX", QString(), amount);
  MaskEdBox1 = box("MaskEdBox1", "TOTXXX", QString(), amount);
  Check5 = ui::newCheckBox(tab, QStringLiteral("Check5"), QStringLiteral("Stampa Totale Chiamata"));
  bind(Check5, "STMPTOTCAL");
  CheckEvs1 = ui::newCheckBox(tab, QStringLiteral("CheckEvs1"), QStringLiteral("Fatturata"));
  // Unlike the check boxes above, this one gets only its field name and no binding, so a click on
  // it is not carried to RUNDOC by a FieldBinding.
  ui::SetDataField(CheckEvs1, QStringLiteral("RUNDOC"));
  Stoplight = ui::newLabel(tab, QStringLiteral("Stoplight"), QString());
  Label2 = label("Label2", "Gravità");
  Label4 = label("Label4", "Priorità");
  Label5 = label("Label5", "Esito");
  // Member and object name differ for these two labels: LabelDal is found as "Label10" and LabelAl
  // as "Label11" when searched by object name.
  LabelDal = label("Label10", "Dalle ore");
  LabelAl = label("Label11", "Alle ore");

  int r = 0;
  grid->addWidget(label("Label1", "(SQZ)"), r, 0);
  grid->addWidget(Text2, r, 1);
  grid->addWidget(label("Label3", "Stato ......... Numero"), r, 2);
  grid->addWidget(Combo3, r, 3);
  grid->addWidget(MaskEdBox10, r, 4);
  grid->addWidget(Stoplight, r, 5);
  grid->addWidget(CheckEvs1, r, 6);
  ++r;
  grid->addWidget(label("Label6", "Aperta il"), r, 0);
  grid->addWidget(MaskEdBox18, r, 1);
  grid->addWidget(label("Label7", "Chiusa il"), r, 2);
  grid->addWidget(MaskEdBox21, r, 3);
  grid->addWidget(label("Label8", "Prevista per"), r, 4);
  grid->addWidget(MaskEdBox22, r, 5);
  ++r;
  grid->addWidget(label("Label9", "Persona rif."), r, 0);
  grid->addWidget(MaskEdBox19, r, 1, 1, 3);
  grid->addWidget(label("Label12", "Previsto per ..."), r, 4);
  grid->addWidget(Combo1, r, 5);
  ++r;
  grid->addWidget(label("Label13", "Descrizione"), r, 0);
  grid->addWidget(Text1, r, 1, 1, 6);
  ++r;
  grid->addWidget(label("Label14", "Soluzione adottata"), r, 0);
  grid->addWidget(Text11, r, 1, 1, 6);
  ++r;
  grid->addWidget(Label2, r, 0);
  grid->addWidget(Combo2, r, 1);
  grid->addWidget(Label4, r, 2);
  grid->addWidget(Combo4, r, 3);
  grid->addWidget(Label5, r, 4);
  grid->addWidget(Combo5, r, 5);
  ++r;
  grid->addWidget(label("Label15", "Tipo Chiamata"), r, 0);
  grid->addWidget(DBCombo2, r, 1);
  grid->addWidget(label("Label16", "Causa"), r, 2);
  grid->addWidget(DBCombo4, r, 3);
  grid->addWidget(label("Label19", "Tipologia Ticket"), r, 4);
  grid->addWidget(Text4, r, 5);
  grid->addWidget(Command4, r, 6);
  ++r;
  grid->addWidget(label("Label20", "Rif. Ticket"), r, 0);
  grid->addWidget(MaskTickk, r, 1);
  grid->addWidget(Command2, r, 2);
  grid->addWidget(label("Label21", "R.M.N."), r, 3);
  grid->addWidget(MaskEdBox2, r, 4);
  ++r;
  grid->addWidget(LabelDal, r, 0);
  grid->addWidget(MaskDal1, r, 1);
  grid->addWidget(Command10, r, 2);
  grid->addWidget(LabelAl, r, 3);
  grid->addWidget(MaskAl1, r, 4);
  grid->addWidget(Command1, r, 5);
  ++r;
  grid->addWidget(label("Label22", "Durata chiamata"), r, 0);
  grid->addWidget(MaskHH1, r, 1);
  grid->addWidget(Check2, r, 2);
  grid->addWidget(Check1, r, 3);
  ++r;
  grid->addWidget(label("Label23", "Tempo/Costo Risoluzione (h-m-s)"), r, 0);
  grid->addWidget(MaskHH2, r, 1);
  grid->addWidget(label("Label24", "Costo per Utente"), r, 2);
  grid->addWidget(MaskEdBox24, r, 3);
  grid->addWidget(label("Label25", "Costo Materie Prime (eventuale)"), r, 4);
  grid->addWidget(MaskEdBox25, r, 5);
  ++r;
  grid->addWidget(label("Label26", "Valore Fisso"), r, 0);
  grid->addWidget(MaskEdBox3, r, 1);
  grid->addWidget(label("Label27", "Totale"), r, 2);
  grid->addWidget(MaskEdBox1, r, 3);
  grid->addWidget(Check5, r, 4, 1, 2);
  // Spare height goes to row 3, the description, counting from 0: number, dates, contact person,
  // description. A row inserted above it needs this index raised.
  grid->setRowStretch(3, 1);
}

// Any binding on Text3 is removed, so that a contract typed as a filter is not written into the
// record. deleteLater destroys it when control returns to the event loop, not at once.
void frmCCCh::applyViewMode() {
  // The contract field becomes a filter with its picker, the list shows the contract.
  if (auto* b = ui::FieldBinding::of(Text3)) b->deleteLater();
  Text3->setReadOnly(false);
  Command3->show();
  GridCh->Columns()[7].setVisible(true);
  Command2->setVisible(false);
  // Hiding "Nuovo" and "Cancella" also turns off F4 and F5, because keyPressEvent checks that the
  // tool is visible before it acts.
  for (const char* name : {"Nuovo", "Cancella", "Run"})
    tool(QLatin1String(name))->setVisible(false);
}

// Runs once in the life of the window, since a second pass would append the path to the
// description of "Ricerca" again. The flag is set before the work, so a failure inside is not
// tried again at the next activation.
void frmCCCh::activate() {
  if (activatedOnce_) return;
  activatedOnce_ = true;
  core::runProcedure(QStringLiteral("Sect. Form_Activate()"), [&] {
    fillOperatorTool();
    const QString path = docdialogs::quoteOrderPath();
    ui::Tool* search = tool(QStringLiteral("Ricerca"));
    search->setDescription(search->description() + QStringLiteral(" [") + path +
                           QStringLiteral("]"));
  });
}

void frmCCCh::ActiveBarPrc_ToolClick(const QString& name) {
  ui::Tool* t = tool(name);
  const bool run = name == QLatin1String("Run");
  // While "Run" works, its tool and the list are disabled, so it cannot be started twice and the
  // current row cannot be changed from the grid. Both are enabled again after runTool returns.
  if (run) {
    if (t) t->setEnabled(false);
    GridCh->setEnabled(false);
  }
  // Matches the clicked name against this table, so the names must be spelled as in kChMainTools.
  // The combo tools are absent because their choices arrive through toolChange.
  core::runTool(name,
                {{"Nuovo", [this] { NuovaChiamata(); }},
                 {"Cancella", [this] { CancChiamata(); }},
                 {"Run", [this] { EvasChiamate(); }},
                 {"Ricerca", [this] { RicChiamate(); }},
                 {"Stampa", [this] { StmpChiamate(); }},
                 {"Altro",
                  [this] {
                    // The extra fields can be edited only from the card tab, and not while its
                    // caption is CapSchedaDc. From the list they are opened with edit set to
                    // false.
                    const bool edit =
                        SSTab1->Tab() == 1 && SSTab1->TabCaption(1) != core::session().CapSchedaDc;
                    docdialogs::VisDatiAltro(0, DatCh, edit);
                    // The dialog is given DatCh and not the card's controls, so the bound values
                    // are shown again after it.
                    showBindings();
                  }},
                 {"Uscita", [this] { leave(); }}},
                QString());
  if (run) {
    if (t) t->setEnabled(true);
    GridCh->setEnabled(true);
  }
}

// Esc goes back one step: from the card to the list, and from the list out of the window. While
// SSTab1 is disabled, Esc on the card does nothing. F4 and F5 act only from the list, and on the
// card they go to the base class.
void frmCCCh::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  const bool card = SSTab1->Tab() == 1;
  if (key == Qt::Key_Escape) {
    if (!card)
      leave();
    else if (SSTab1->isEnabled())
      SSTab1->setTab(0);
  } else if (key == Qt::Key_F4 && !card) {
    if (tool(QStringLiteral("Nuovo"))->visible()) NuovaChiamata();
  } else if (key == Qt::Key_F5 && !card) {
    if (tool(QStringLiteral("Cancella"))->visible()) CancChiamata();
  } else {
    core::DesignedWindow::keyPressEvent(event);
    return;
  }
  // Reached by each key handled above, even when its tool is hidden or the tab is disabled, so the
  // key press goes no further.
  event->accept();
}

// unloading_ must be set before Uscita(), because closeEvent refuses a close while the flag is
// false and the window is not yet unloaded.
void frmCCCh::leave() {
  unloading_ = true;
  ui::restorePointer();
  Uscita();
}

void frmCCCh::closeEvent(QCloseEvent* event) {
  // The window closes through "Uscita" or Esc only, not from its title bar.
  if (!unloaded() && !unloading_) {
    event->ignore();
    return;
  }
  core::DesignedWindow::closeEvent(event);
}

// Hands out the recordset itself, so a caller that moves to another row or changes a field does so
// for the list and the card as well.
db::RecordsetPtr frmCCCh::headerRecordset() { return DatCh->recordset(); }
QString frmCCCh::cardTabCaption() const { return SSTab1->TabCaption(1); }
QString frmCCCh::callerTag() const { return ui::Tag(this); }
void frmCCCh::returnFocus() { setFocus(); }

// ClipText leaves out the mask's own characters, so an empty box gives an empty string.
QString frmCCCh::ticketRequest() const { return MaskTickk->ClipText().trimmed(); }

// The box is filled in any case, but the record is written only when there is a current call.
// Setting the field directly means that the stored value does not depend on the box passing its
// text on.
void frmCCCh::setTicketRequest(const QString& requestNumber) {
  MaskTickk->setText(requestNumber);
  if (hasCall()) DatCh->recordset()->field("REQNUM") = requestNumber;
  MaskTickk->setFocus();
}

// Gives a new ticket the customer and contact of the contract that the current call belongs to.
// The number is passed as a parameter, so its text cannot alter the statement. Without a call the
// result is null, while a contract that is not found gives an open recordset with no rows, so
// callers have to test for both.
db::RecordsetPtr frmCCCh::ticketSource() {
  if (!hasCall()) return nullptr;
  auto rs = db::Recordset::create();
  // Opened static and read-only: the caller gets its own snapshot to read and cannot change the
  // contract through it.
  rs->Open(QStringLiteral("SELECT CODICE_CF, NOMIN_CF, PERS_RIF, TIPANA FROM tbContratti "
                          "WHERE NUMERO_DOC = ?"),
           DatCh->ConnectionString(), db::adOpenStatic, db::adLockReadOnly,
           {DatCh->recordset()->field("NUMERO_DOC").Value()});
  return rs;
}

// Sets unloading_ as well, so that a close that follows passes closeEvent even when leave() was
// not the way here.
void frmCCCh::unload() {
  unloading_ = true;
  // A held lock goes with the window; what it fails to save is not reported.
  try {
    // LockCh is nonzero while a call is locked. The release goes through ConnBlocco, so it has to
    // come before that connection is closed below.
    if (LockCh != 0) {
      QString position;
      QString command = QStringLiteral("*");
      core::SBlockRdAdoTB(ConnBlocco, DatCh, command, LockCh, position, QVariant());
    }
  } catch (const std::exception&) {
  }
  // The connection may not have been opened, hence the test. This line is reached after a failed
  // release too, because the handler above lets the unloading go on.
  if (ConnBlocco) ConnBlocco->Close();
  ConnBlocco.reset();
  DatCC->setRecordset(nullptr);
}

}  // namespace activities
