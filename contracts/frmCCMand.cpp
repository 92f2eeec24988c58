/*
 * Builds and runs the window that lists contract services, activities or calls for a date range,
 * the rows from which invoices or job orders are made. The constructor lays out the controls and
 * connects them; opening the window then makes the first pass through ElabOpt12378. That method is
 * the hub: source, date, filter and year changes lead to it, and it sets which controls are
 * usable, builds the WHERE text with condition() and fills DatMov. Three grids share DatMov and
 * one is shown at a time, according to source(). The last statement that passed the range check
 * stays in selection_.
 */
#include "contracts/frmCCMand.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <memory>

#include "contracts/mandates.h"
#include "core/data/dbopen.h"
#include "core/data/dbops.h"
#include "core/data/query.h"
#include "core/data/records.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/values/datefield.h"
#include "core/windows/focus.h"
#include "core/windows/forms.h"
#include "core/windows/grids.h"
#include "core/windows/openers.h"
#include "core/windows/openershape.h"
#include "core/windows/windows.h"
#include "docengine/documents.h"
#include "office/frmStatBI.h"
#include "pickers/seekcf.h"
#include "pickers/seekrecord.h"
#include "pickers/seekxxxrs.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/print/printer.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/storeditems.h"
#include "platform/ui/toolbands.h"
#include "platform/ui/twips.h"
#include "print/printers.h"

namespace contracts {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// One grid column: heading, bound field and number format. An empty format leaves the column's own
// default in place; the pointers are dereferenced, so none may be null.
struct MandColumn {
  const char* caption;
  const char* field;
  const char* format;
};
// Columns for source 1. The order here is the order on screen, since mandGrid adds them by
// position.
const MandColumn kMandServiceColumns[] = {
    {"Data Contr.", "DATA_CONTR", "0#-##-##"},
    {"Rif. Contratto", "RIFCONTR", ""},
    {"Codice", "CODICE", ""},
    {"Descrizione", "DESCRIZION", ""},
    {"U.M.", "UNITA_MIS1", ""},
    {"Q.tà", "QUANTITA", ""},
    {"Listino", "PREZZ_ACQU", "#,###.#0"},
    {"Sc.%", "SCON_RICAR", "#,###.#0"},
    {"Totale", "PREZZ_VEND", "#,###.#0"},
    {"Vers.", "VERSIONE", ""},
    {"Scad.*", "DATASCAD", "0#-##-##"},
    {"Intestatario", "NOMIN_CF", ""},
};
// Columns for sources 2 and 8. The constructor gives column 6, RUNDOC, its SI/NO texts by index,
// so inserting a column before it means changing that index too.
const MandColumn kMandActivityColumns[] = {
    {"Rif.", "NUMERO_DOC1", ""},  {"Numero", "NUMERO", ""},         {"Data", "DATA", "0#-##-##"},
    {"N° Ore", "ORE", "#,###.0"}, {"Totale", "TOTXXX", "#,###.#0"}, {"Descrizione", "NOTE", ""},
    {"Fattur.", "RUNDOC", ""},    {"Nominativo", "NOMIN_CF", ""},
};
// Columns for source 3. RUNDOC sits at index 4 here, and the constructor relies on that position
// for its SI/NO texts.
const MandColumn kMandCallColumns[] = {
    {"Data", "DATA", "0#-##-##"},      {"Pers. Rif.", "PERS_RIF", ""},
    {"Descrizione", "DESCRIZION", ""}, {"Durata", "DURATA", "#,###.#0"},
    {"Fatturata", "RUNDOC", ""},       {"Gravità", "GRAVIT", ""},
    {"Priorità", "PRIORITA", ""},
};

// N is deduced from the table passed in, so the loop bound follows the table when a column is
// added or removed.
template <size_t N>
ui::DataGrid* mandGrid(QWidget* parent, const char* name, const char* caption,
                       const MandColumn (&columns)[N], db::DataControl* data) {
  auto* g = new ui::DataGrid(parent, QLatin1String(name));
  g->setProperty("Caption", QString::fromUtf8(caption));
  for (int i = 0; i < int(N); ++i) {
    g->Columns().Add(i).setDataField(QLatin1String(columns[i].field));
    g->Columns()[i].setCaption(QString::fromUtf8(columns[i].caption));
    if (*columns[i].format) g->Columns()[i].setNumberFormat(QLatin1String(columns[i].format));
  }
  g->setAllowUpdate(false);
  // The columns exist with their fields and formats before the data control is attached.
  g->setDataSource(data);
  core::ApplyGridFonts(g);
  return g;
}

// The button group makes the options exclusive, so options that must not be checked together have
// to be given the same group.
QRadioButton* mandOption(QWidget* parent, QButtonGroup* group, const char* name,
                         const char* caption) {
  auto* o = ui::newControl<QRadioButton>(parent, QLatin1String(name));
  o->setText(QString::fromUtf8(caption));
  group->addButton(o);
  return o;
}

// The tip is tested by its first character: pass an empty string for no tooltip, not a null
// pointer.
QCheckBox* mandCheck(QWidget* parent, const char* name, const char* caption, const char* tip) {
  auto* c = ui::newControl<QCheckBox>(parent, QLatin1String(name));
  c->setText(QString::fromUtf8(caption));
  if (*tip) c->setToolTip(QString::fromUtf8(tip));
  return c;
}

// The mask has eight positions, six digits and two dashes. Selecting all eight on focus lets the
// user type a new date over the old one.
ui::MaskEdBox* mandDateBox(QWidget* parent, const char* name) {
  auto* b = new ui::MaskEdBox(parent, QLatin1String(name));
  b->setMask(QStringLiteral("##-##-##"));
  core::onGotFocus(b, [b] {
    b->setSelStart(0);
    b->setSelLength(8);
  });
  return b;
}

// Turns a text into an SQL literal. condition() sends dates, nation, category and year through it,
// while numeric filters are converted to integers instead.
QString mandQuoted(const QString& s) { return db::sql::quoteText(s); }

}  // namespace

// The option, check and combo handlers listen to clicked and activated, which Qt does not emit for
// setChecked or setCurrentIndex. Defaults can therefore be set in here without starting a
// selection.
frmCCMand::frmCCMand(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmCCMand"),
                           QStringLiteral("Mandati di fatturazione")) {
  auto* layout = new QVBoxLayout(this);
  ActiveBar31 = new ui::ToolBands(this, layout, QStringLiteral("ActiveBar31"));
  ui::Band* band = ActiveBar31->addBand(core::kBand, ui::BandKind::ToolBar);
  // Tool names are lookup keys: tool(), the handler list in ActiveBar31_ToolClick and the icon
  // lists below repeat them literally, so a rename has to be made in each place.
  band->addTool(QStringLiteral("Esegui"), {.caption = QStringLiteral("Esegui"), .id = 0});
  band->addTool(QStringLiteral("Simulaz"),
                {.caption = QStringLiteral("Simulaz"),
                 .id = 1,
                 .type = ui::ToolType::Check,
                 .toolTip = QStringLiteral("Se attivo, SOLO simulazione")});
  band->addTool(QStringLiteral("Anno"),
                {.caption = QStringLiteral("Anno"), .id = 2, .type = ui::ToolType::Combo});
  band->addTool(QStringLiteral("BI"), {.caption = QStringLiteral("BI"),
                                       .id = 3,
                                       .toolTip = QStringLiteral("Business Intelligence")});
  band->addTool(
      QStringLiteral("Stampa"),
      {.caption = QStringLiteral("Stampa"), .id = 4, .toolTip = QStringLiteral("Stampa elenco")});
  band->addTool(QStringLiteral("Stampante"),
                {.caption = QStringLiteral("Stampante"), .id = 5, .type = ui::ToolType::Combo});
  band->addTool(
      QStringLiteral("Uscita"),
      {.caption = QStringLiteral("Uscita"), .id = 6, .toolTip = QStringLiteral("Uscita (Esc)")});
  connect(ActiveBar31, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& name) { ActiveBar31_ToolClick(name); });
  connect(ActiveBar31, &ui::ToolBands::toolChange, this,
          [this](const QString&, const QString& name) { ActiveBar31_ComboSelChange(name); });

  // DatMov feeds the three grids. DatCC is opened by ElabOpt12378 for the sources other than
  // contracts.
  DatMov = new db::DataControl(this, QStringLiteral("DatMov"));
  DatCC = new db::DataControl(this, QStringLiteral("DatCC"));
  DatMovv = new db::DataControl(this, QStringLiteral("DatMovv"));
  // The slot receives showBox by reference, so DataErrorBox can change whether the control shows
  // its own message.
  for (db::DataControl* d : {DatMov, DatCC, DatMovv})
    connect(d, &db::DataControl::error, this,
            [](int number, const QString& description, bool& showBox) {
              core::DataErrorBox(number, description, showBox);
            });
  connect(DatMov, &db::DataControl::moveComplete, this,
          [this](int reason) { core::AdoNumRec(DatMov, reason); });

  auto* top = new QGridLayout;
  // Sources and the date field of the range.
  auto* sources = new QGroupBox(this);
  sources->setObjectName(QStringLiteral("Frame3"));
  auto* sourceLayout = new QVBoxLayout(sources);
  auto* sourceGroup = new QButtonGroup(this);
  Option1 = mandOption(sources, sourceGroup, "Option1", "Contratti (Servizi e Articoli)");
  Option2 = mandOption(sources, sourceGroup, "Option2", "Attività (Rapportini ...)");
  Option3 = mandOption(sources, sourceGroup, "Option3", "Chiamate (Call-Center)");
  Option8 = mandOption(sources, sourceGroup, "Option8", "Attività -> Commesse (no fatturazione)");
  for (QRadioButton* o : {Option1, Option2, Option3, Option8}) sourceLayout->addWidget(o);
  // Agrees with the grids' starting state, where GridMov1 is the one left visible.
  Option1->setChecked(true);
  auto* dates = new QGroupBox(this);
  dates->setObjectName(QStringLiteral("Frame4"));
  auto* dateLayout = new QVBoxLayout(dates);
  auto* dateGroup = new QButtonGroup(this);
  Option6 = mandOption(dates, dateGroup, "Option6", "Scadenza Servizi");
  Option5 = mandOption(dates, dateGroup, "Option5", "Decorrenza Serv.");
  Option4 = mandOption(dates, dateGroup, "Option4", "Data Iniz.");
  for (QRadioButton* o : {Option6, Option5, Option4}) dateLayout->addWidget(o);
  // With this default, dateField() starts on the expiry date, DATASCAD.
  Option6->setChecked(true);
  Frame2 = new QGroupBox(this);
  Frame2->setObjectName(QStringLiteral("Frame2"));
  auto* targetLayout = new QVBoxLayout(Frame2);
  auto* targetGroup = new QButtonGroup(this);
  // Which of these three targets can be chosen is decided by ElabOpt10012, from the source.
  Option100 = mandOption(Frame2, targetGroup, "Option100", "Fatture di Vendita");
  Option101 = mandOption(Frame2, targetGroup, "Option101", "Fatture Accompagn.");
  Option102 = mandOption(Frame2, targetGroup, "Option102", "Commesse Cliente");
  for (QRadioButton* o : {Option100, Option101, Option102}) targetLayout->addWidget(o);
  Option100->setChecked(true);
  top->addWidget(sources, 0, 0);
  top->addWidget(dates, 0, 1);
  top->addWidget(Frame2, 0, 2);

  // Document date and run options.
  auto* options = new QGridLayout;
  Label6 = ui::newLabel(this, QStringLiteral("Label6"), QStringLiteral("Data Documenti"));
  MaskEdBox5 = mandDateBox(this, "MaskEdBox5");
  MaskEdBox5->setToolTip(QStringLiteral("(Data fattura/e o commessa/e generata)"));
  Check5 =
      mandCheck(this, "Check5", "Valuta corrente", "Uitlizza la Valuta del sistema (Anagrafiche)");
  Check3 = mandCheck(this, "Check3", "Riferimento Rapporti", "Riporta Rif. Attività/Rapportini");
  Check2 =
      mandCheck(this, "Check2", "Dettaglio Chiamate", "Riporta la descrizione chiamata in fattura");
  Check1 = mandCheck(this, "Check1", "Aggiorna Periodo",
                     "Aggiorna Data decorr., Data Scad. al prossimo rinnovo ...");
  Check33 = mandCheck(this, "Check33", "Unisci attività/operatore ...", "");
  options->addWidget(Label6, 0, 0);
  options->addWidget(MaskEdBox5, 0, 1);
  // Row 0 holds the date label and box, so the check boxes start at row 1 and span both columns.
  int row = 1;
  for (QCheckBox* c : {Check5, Check3, Check2, Check1, Check33})
    options->addWidget(c, row++, 0, 1, 2);
  top->addLayout(options, 0, 3);
  layout->addLayout(top);

  SSTab1 = new ui::SSTab(this, QStringLiteral("SSTab1"));
  auto* listTab = new QWidget(SSTab1);
  auto* logTab = new QWidget(SSTab1);
  SSTab1->addTab(listTab, QStringLiteral("Elaborazione dati"));
  SSTab1->addTab(logTab, QStringLiteral("Risultati ..."));
  auto* listLayout = new QGridLayout(listTab);
  // Has to run before the signal connections further down, because it creates Combo1, Combo5,
  // Check4 and the two range boxes they refer to.
  buildFilters(listTab, listLayout);
  GridMov1 =
      mandGrid(listTab, "GridMov1", "Contratti (Servizi e Articoli)", kMandServiceColumns, DatMov);
  GridMov2 =
      mandGrid(listTab, "GridMov2", "Attività (Rapportini ...)", kMandActivityColumns, DatMov);
  GridMov3 = mandGrid(listTab, "GridMov3", "Elenco Chiamate", kMandCallColumns, DatMov);
  // The three grids occupy the same layout cell, so hiding two of them leaves the whole area to
  // the third.
  for (ui::DataGrid* g : {GridMov1, GridMov2, GridMov3}) listLayout->addWidget(g, 1, 0);
  GridMov2->Columns()[6].setFalseText(QStringLiteral("NO"));
  GridMov2->Columns()[6].setTrueText(QStringLiteral("SI"));
  GridMov3->Columns()[4].setFalseText(QStringLiteral("NO"));
  GridMov3->Columns()[4].setTrueText(QStringLiteral("SI"));
  GridMov2->hide();
  GridMov3->hide();
  listLayout->setRowStretch(1, 1);
  auto* logLayout = new QVBoxLayout(logTab);
  Text3 = ui::newControl<QPlainTextEdit>(logTab, QStringLiteral("Text3"));
  Text3->setReadOnly(true);
  // A fixed-pitch font and no wrapping keep text aligned by spaces in its columns.
  Text3->setFont(QFont(QStringLiteral("Courier New"), 9));
  Text3->setLineWrapMode(QPlainTextEdit::NoWrap);
  logLayout->addWidget(Text3);
  layout->addWidget(SSTab1, 1);

  // The sources re-bind, the date fields and the filters re-run the selection.
  for (QRadioButton* o : {Option1, Option2, Option3, Option8})
    connect(o, &QRadioButton::clicked, this, [this] { ElabOpt12378(-1, 0); });
  for (QRadioButton* o : {Option5, Option6})
    connect(o, &QRadioButton::clicked, this, [this] { ElabOpt12378(0, 0); });
  // Option5 still being enabled means that contracts are, or were until this click, the source. On
  // a switch to another source, ElabOpt12378 clicks Option4 while Option5 is still enabled, so the
  // nested pass gets -1 and binds the new tables. Once Option5 is disabled, a click only repeats
  // the query. Under contracts the click binds again and so clears the filters that a rebind
  // clears.
  connect(Option4, &QRadioButton::clicked, this,
          [this] { ElabOpt12378(Option5->isEnabled() ? -1 : 0, 0); });
  connect(Check4, &QCheckBox::clicked, this, [this] { ElabOpt12378(0, 0); });
  // Clicking Check33, on or off, clears Check3; the user can check Check3 again afterwards.
  connect(Check33, &QCheckBox::clicked, this, [this] { Check3->setChecked(false); });
  // The -1 keeps Combo1 as it is. With 0 its list would be loaded again and its choice put back to
  // the first entry.
  connect(Combo5, &QComboBox::activated, this, [this] { ElabOpt12378(0, -1); });
  // The tag is "X" while ElabOpt12378 refills the list, and a selection started from inside that
  // refill is ignored.
  connect(Combo1, &QComboBox::activated, this, [this] {
    if (ui::Tag(Combo1).isEmpty() && Combo1->isEnabled()) ElabOpt12378(0, -1);
  });
  core::onLostFocus(MaskEdBox1, [this] { Mask12(0, MaskEdBox1); });
  // The end of the range passes the working year, which turns on the year check in Mask12; the
  // start passes 0 and is not checked against a year.
  core::onLostFocus(MaskEdBox11, [this] { Mask12(core::session().AnnoSuff.toInt(), MaskEdBox11); });
  // The document date is not part of the selection, so it is checked without running the query
  // again.
  core::onLostFocus(MaskEdBox5, [this] {
    if (!MaskEdBox5->ClipText().trimmed().isEmpty())
      core::VerifMaskData(MaskEdBox5, true, core::session().AnnoSuff.toInt(), true);
  });

  core::runProcedure(QStringLiteral("Sect. Form_Initialize()"), [&] {
    const core::Session& s = core::session();
    print::StampPredefA(1, ActiveBar31);
    fillYears();
    core::ActBarIco(ActiveBar31, core::kBand,
                    {QStringLiteral("Esegui,Run"), QStringLiteral("Stampa,Print"),
                     QStringLiteral("Uscita,Exit")},
                    0);
    core::ActBarIco(ActiveBar31, core::kBand, {QStringLiteral("Simulaz,Preview")}, 0);
    core::ActBarIco(ActiveBar31, core::kBand, {QStringLiteral("BI,BI")}, 3);
    for (QPushButton* b : {Command3, Command1}) core::ActBarIco(b, QString(), {"Customer"}, 12);
    for (QPushButton* b : {Command13, Command6, Command2})
      core::ActBarIco(b, QString(), {"Legend"}, 10);
    Check5->setChecked(s.ValutaCorr);
    // The range proposed: the working month's first day to the working date.
    const QString month = s.DataLogin.mid(s.IsoPaese == QLatin1String("US") ? 0 : 2, 2);
    // DataLogin has six digits, day first, or month first for US. With year suffix 24, an Italian
    // "150324" gives month "03" and a start of "010324"; a US "031524" gives "030124". For other
    // country codes the start box is not filled here.
    if (s.IsoPaese == QLatin1String("IT"))
      MaskEdBox1->setText(QStringLiteral("01") + month + s.AnnoSuff);
    else if (s.IsoPaese == QLatin1String("US"))
      MaskEdBox1->setText(month + QStringLiteral("01") + s.AnnoSuff);
    // The working date serves both as the end of the range and as the proposed document date.
    MaskEdBox11->setText(s.DataLogin);
    MaskEdBox5->setText(s.DataLogin);
  });
  // Sizes are in twips, 1440 to the inch. At 96 dots per inch 15 twips make one pixel, so the
  // window is 1000 by 700 pixels, and it can't be made smaller.
  resize(ui::TwipsToPixelsX(15000, this), ui::TwipsToPixelsY(10500, this));
  setMinimumSize(ui::TwipsToPixelsX(15000, this), ui::TwipsToPixelsY(10500, this));
}

// The focus handlers capture this window and its boxes, so they are ended here, before the base
// class destroys the child controls.
frmCCMand::~frmCCMand() { core::endFocusHandlers(this); }

// Creates the filter box in row 0 of the grid; the constructor puts the data grids in row 1. Most
// of what is created here is read back by condition(), so the starting values set here are also
// the "no filter" values.
void frmCCMand::buildFilters(QWidget* tab, QGridLayout* grid) {
  Frame1 = new QGroupBox(tab);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  Frame1->setTitle(QStringLiteral(" Filtri di selezione "));
  auto* f = new QGridLayout(Frame1);
  // Creates one text box of the filter area. The ones made here are read-only, so the user can't
  // type a code that no picker supplied.
  auto line = [&](const char* name, bool readOnly) {
    auto* t = ui::newControl<QLineEdit>(Frame1, QLatin1String(name));
    t->setReadOnly(readOnly);
    return t;
  };
  auto button = [&](const char* name) {
    return ui::newControl<QPushButton>(Frame1, QLatin1String(name));
  };
  MaskEdBox1 = mandDateBox(Frame1, "MaskEdBox1");
  MaskEdBox11 = mandDateBox(Frame1, "MaskEdBox11");
  f->addWidget(ui::newLabel(Frame1, QStringLiteral("Label1"), QStringLiteral("Dal")), 0, 0);
  f->addWidget(MaskEdBox1, 0, 1);
  f->addWidget(ui::newLabel(Frame1, QStringLiteral("Label2"), QStringLiteral("al")), 0, 2);
  f->addWidget(MaskEdBox11, 0, 3);
  Text2 = line("Text2", true);
  Text1 = line("Text1", true);
  Command3 = button("Command3");
  f->addWidget(
      ui::newLabel(Frame1, QStringLiteral("Label3"), QStringLiteral("Intestatario Contratto")), 1,
      0);
  f->addWidget(Text2, 1, 1);
  f->addWidget(Text1, 1, 2);
  f->addWidget(Command3, 1, 3);
  Text5 = line("Text5", true);
  Text4 = line("Text4", true);
  Check4 = mandCheck(Frame1, "Check4", "(Not)", "");
  Command1 = button("Command1");
  f->addWidget(ui::newLabel(Frame1, QStringLiteral("Label4"), QStringLiteral("Fatturare a ...")), 2,
               0);
  f->addWidget(Text5, 2, 1);
  f->addWidget(Text4, 2, 2);
  f->addWidget(Command1, 2, 3);
  f->addWidget(Check4, 2, 4);
  Text6 = line("Text6", true);
  Command13 = button("Command13");
  f->addWidget(ui::newLabel(Frame1, QStringLiteral("Label7"), QStringLiteral("Categoria")), 3, 0);
  f->addWidget(Text6, 3, 1);
  f->addWidget(Command13, 3, 3);
  Label5 = ui::newLabel(Frame1, QStringLiteral("Label5"), QStringLiteral("Nazione"));
  MaskEdBox2 = new ui::MaskEdBox(Frame1, QStringLiteral("MaskEdBox2"));
  // The ">" turns what is typed into capitals and each "&" takes any one character, so a nation of
  // up to 30 characters fits.
  MaskEdBox2->setMask(QStringLiteral(">") + QString(30, QLatin1Char('&')));
  Command6 = button("Command6");
  f->addWidget(Label5, 4, 0);
  f->addWidget(MaskEdBox2, 4, 1);
  f->addWidget(Command6, 4, 3);
  Label12 = ui::newLabel(Frame1, QStringLiteral("Label12"), QStringLiteral("Stato Evas."));
  Combo1 = ui::newControl<QComboBox>(Frame1, QStringLiteral("Combo1"));
  // Starting entries only: ElabOpt12378 loads the list again when the combo is enabled and
  // keepList is 0.
  Combo1->addItems({"NO", "SI", "AN", "SP", "TE"});
  f->addWidget(Label12, 5, 0);
  f->addWidget(Combo1, 5, 1);
  Label24 =
      ui::newLabel(Frame1, QStringLiteral("Label24"), QStringLiteral("Evasa su commessa ..."));
  Combo5 = ui::newControl<QComboBox>(Frame1, QStringLiteral("Combo5"));
  // condition() reads this combo by position: 0 asks for RUNCOMM = 0, 1 for RUNCOMM = 1, and the
  // blank third entry adds no test. No choice, -1, counts like the first entry.
  Combo5->addItems({"NO", "SI", " "});
  Combo5->setCurrentIndex(-1);
  // Number and year of a job order work as a pair: condition() ignores them unless both are
  // filled.
  TextRifCom = line("TextRifCom", true);
  TextRifComAnn = line("TextRifComAnn", true);
  Command2 = button("Command2");
  f->addWidget(Label24, 6, 0);
  f->addWidget(Combo5, 6, 1);
  f->addWidget(TextRifCom, 6, 2);
  f->addWidget(TextRifComAnn, 6, 3);
  f->addWidget(Command2, 6, 4);
  // Zero stands for "no party chosen"; condition() adds the test only for codes above zero.
  Text2->setText(QStringLiteral("0"));
  Text5->setText(QStringLiteral("0"));
  grid->addWidget(Frame1, 0, 0);

  // Connects a button to a picker followed by a new selection. The selection runs even if nothing
  // was picked, using whatever the boxes then hold. pick is captured by value because the handler
  // outlives this method.
  auto picked = [this](QPushButton* b, const char* section, std::function<void()> pick) {
    connect(b, &QPushButton::clicked, this, [this, section, pick] {
      core::runProcedure(QLatin1String(section), pick);
      ElabOpt12378(0, 0);
    });
  };
  picked(Command3, "Sect. Command3_Click()",
         [] { pickers::SeekCF(QStringLiteral("C"), QStringLiteral("608")); });
  picked(Command1, "Sect. Command1_Click()",
         [] { pickers::SeekCF(QStringLiteral("C"), QStringLiteral("6080")); });
  picked(Command13, "Sect. Command13_Click()", [this] {
    pickers::SeekXXXRs(QStringLiteral("Categorie Contratti (Mandati)"), this, nullptr);
  });
  picked(Command6, "Sect. Command6_Click()",
         [this] { pickers::SeekXXXRs(QStringLiteral("Nazioni (Mandati)"), this, nullptr); });
  // The job order of reference: an open job order of the picker's year.
  picked(Command2, "Sect. Command2_Click()", [this] {
    std::unique_ptr<QDialog> form(core::createForm(QStringLiteral("frmSeekComm"), this));
    // If the form can't be created, or is of another type, the cast gives null and no picker
    // opens. The unique_ptr deletes the form at the end of the handler, so it does not linger as a
    // child of the window.
    if (auto* picker = dynamic_cast<pickers::JobOrdersPicker*>(form.get()))
      pickers::SeekCommRif(*picker, QStringLiteral("608"), this, nullptr);
  });
}

// Most callers use the result without testing it, so the name must be one of those added to the
// band in the constructor.
ui::Tool* frmCCMand::tool(const QString& name) const {
  return ActiveBar31->tool(core::kBand, name);
}

bool frmCCMand::simulating() const { return tool(QStringLiteral("Simulaz"))->checked(); }

// For source 8 the answer depends on jobOrderCatalog_, which ElabOpt12378 sets, so ask only after
// that method has looked for the catalog. With no source checked the answer is false.
bool frmCCMand::runnable() const {
  const int src = source();
  return src == 1 || src == 2 || src == 3 || (src == 8 && jobOrderCatalog_);
}

// Besides answering, it shows a message when either end of the range is blank, so call it only
// where the user should be told.
bool frmCCMand::rangeGiven() {
  if (!MaskEdBox1->ClipText().trimmed().isEmpty() && !MaskEdBox11->ClipText().trimmed().isEmpty())
    return true;
  ui::Dialogs::msgBox(core::DizionMsg(509), ui::vbExclamation, ui::Dialogs::programTitle());
  return false;
}

// The codes follow the option numbers, hence the jump from 3 to 8, and are what mandateTables and
// condition() branch on. 0 means that no source is checked.
int frmCCMand::source() const {
  if (Option1->isChecked()) return 1;
  if (Option2->isChecked()) return 2;
  if (Option3->isChecked()) return 3;
  if (Option8->isChecked()) return 8;
  return 0;
}

// Takes the last two characters of the chosen year: "2024" gives "24". If nothing usable is
// chosen, the session's year suffix is used.
QString frmCCMand::yearSuffix() const {
  const QString year = tool(QStringLiteral("Anno"))->text().trimmed();
  return year.size() >= 2 ? year.right(2) : core::session().AnnoSuff;
}

void frmCCMand::fillYears() {
  // Looks for the years through the tables whose names begin with "tbMovv". It comes before
  // AnniTab is read below.
  core::ELabAnnTbs(QStringLiteral("CONTRATTI"), QStringLiteral("SubString(Name, 1, 6) = 'tbMovv'"));
  // Filling the combo could emit toolChange, and a change of "Anno" rebinds the window, so the
  // bar's signals are held until the list is complete.
  const QSignalBlocker quiet(ActiveBar31);
  tool(QStringLiteral("Anno"))->clearItems();
  core::ActBarAnn(ActiveBar31, core::kBand, QStringLiteral("Anno"), core::session().AnniTab);
}

// A flag of -1 opens the two invoice targets and 0 the job order target; another value would
// disable all three. The first enabled target is checked each time, so a choice of Option101 lasts
// until the next pass through ElabOpt12378.
void frmCCMand::ElabOpt10012(int flag) {
  core::runProcedure(QStringLiteral("Sect. ElabOpt10012()"), [&] {
    Option100->setEnabled(flag == -1);
    Option101->setEnabled(flag == -1);
    Option102->setEnabled(flag == 0);
    if (Option100->isEnabled()) Option100->setChecked(true);
    if (Option102->isEnabled()) Option102->setChecked(true);
  });
}

// Only contracts offer a choice of date. Their fields carry the table name, and the expiry date is
// the fallback when neither Option5 nor Option4 is checked.
QString frmCCMand::dateField() const {
  if (source() != 1) return QStringLiteral("DATA");
  if (Option5->isChecked()) return QStringLiteral("tbElencoServ.DATADEC");
  if (Option4->isChecked()) return QStringLiteral("tbElencoServ.DATA");
  return QStringLiteral("tbElencoServ.DATASCAD");
}

// Builds the WHERE text without the keyword. The date range is the base, so the result is never
// empty and each filter can end in AND. For source 2 with holder 15 it reads: the EVASO test AND
// CODICE_CF = 15 AND the date tests. ElabOpt12378 also calls it while a range box is blank, but
// then stops before the text is used.
QString frmCCMand::condition(int src) {
  const core::Session& s = core::session();
  // Tells zdate whether the six digits start with the month or with the day.
  const bool us = s.FmtData6.startsWith(QLatin1String("mm"), Qt::CaseInsensitive);
  const QString field = dateField();
  // Gives a box's date as a quoted year-month-day text. In that form the order of the texts is the
  // order of the dates, which BETWEEN needs.
  auto iso = [us](ui::MaskEdBox* box) {
    return mandQuoted(db::sql::zdate(box->ClipText().trimmed(), us).toString(Qt::ISODate));
  };
  // Each filter puts its text in front of the condition built so far.
  QString c = field + QStringLiteral(" IS NOT NULL AND RTRIM(") + field +
              QStringLiteral(") <> '' AND ") + docengine::dateSql(field) +
              QStringLiteral(" BETWEEN ") + iso(MaskEdBox1) + QStringLiteral(" AND ") +
              iso(MaskEdBox11);
  // A text that isn't a number converts to 0 and so adds no filter.
  const qlonglong holder = Text2->text().trimmed().toLongLong();
  if (holder > 0) c = QStringLiteral("CODICE_CF = ") + QString::number(holder) + " AND " + c;
  const QString nation = MaskEdBox2->ClipText().trimmed();
  if (!nation.isEmpty()) c = QStringLiteral("NAZIONE = ") + mandQuoted(nation) + " AND " + c;
  const qlonglong invoiceTo = Text5->text().trimmed().toLongLong();
  if (invoiceTo > 0) {
    // Services are billed to the contract's first invoice-to party, or to its holder: the
    // filter tests the party the run bills.
    const QString column = src == 1 ? QStringLiteral(
                                          "(CASE WHEN COALESCE(CODICE_CFF1, 0) = 0 "
                                          "THEN CODICE_CF ELSE CODICE_CFF1 END)")
                                    : QStringLiteral("CODICE_CFF");
    // Check4 reverses the test. For a service with holder 15 and CODICE_CFF1 0, a filter on 15
    // keeps the row; with CODICE_CFF1 40 the same filter drops it, and Check4 swaps the two
    // outcomes. For the other sources a null CODICE_CFF matches neither way, as SQL comparisons
    // with null are not true.
    c = column + (Check4->isChecked() ? QStringLiteral(" <> ") : QStringLiteral(" = ")) +
        QString::number(invoiceTo) + " AND " + c;
  }
  const QString category = Text6->text().trimmed();
  if (src == 1) {
    // The active state in its stored form, and as services of another language hold it.
    const QString active = core::CodedStored(3, 0);
    // Only active services marked for billing are listed. If the coded list has no stored text for
    // the active state, "Attivo" is used.
    c = core::CodedCondition(QStringLiteral("tbElencoServ.STATO"), 3,
                             active.isEmpty() ? QStringLiteral("Attivo") : active) +
        QStringLiteral(" AND tbElencoServ.DAFATTUR = 1 AND ") + c;
    if (!category.isEmpty())
      c = QStringLiteral("tbElencoServ.TIPOF0 = ") + mandQuoted(category) + " AND " + c;
  }
  // Compares with the stored value behind the entry, not the text shown, which depends on the
  // user's language.
  if (src == 2)
    c = core::CodedCondition(QStringLiteral("EVASO"), 10, ui::currentStored(Combo1)) + " AND " + c;
  if (src == 8) {
    if (Combo5->currentIndex() <= 0)
      c = QStringLiteral("RUNCOMM = 0 AND ") + c;
    else if (Combo5->currentIndex() == 1)
      c = QStringLiteral("RUNCOMM = 1 AND ") + c;
    const QString ref = TextRifCom->text().trimmed(), refYear = TextRifComAnn->text().trimmed();
    // Both parts are needed because the test names number and year together; one alone adds
    // nothing.
    if (!ref.isEmpty() && !refYear.isEmpty())
      c = QStringLiteral("RIFCOMM = ") + QString::number(ref.toLongLong()) +
          QStringLiteral(" AND RIFCOMMANN = ") + mandQuoted(refYear) + " AND " + c;
    // The first entry, or none, lists rows tied to a job order of the working year; the others
    // list rows with no job order. ElabOpt12378 makes the same index test when it calls
    // mandateTables, so the two must change together.
    if (Combo1->currentIndex() <= 0)
      c = QStringLiteral(
              "RIFCOMM IS NOT NULL AND RIFCOMM > 0 AND RIFCOMMANN IS NOT NULL AND "
              "RIFCOMMANN = ") +
          mandQuoted(s.AnnoSuff) + " AND " + c;
    else
      c = QStringLiteral("(RIFCOMM IS NULL OR RIFCOMM = 0) AND ") + c;
  }
  // Calls take no category filter, and contracts have already had theirs above with the table name
  // in front.
  if ((src == 2 || src == 8) && !category.isEmpty())
    c = QStringLiteral("TIPOF0 = ") + mandQuoted(category) + " AND " + c;
  if (src == 3)
    c = core::CodedCondition(QStringLiteral("EVASO"), 10, ui::currentStored(Combo1)) + " AND " + c;
  return c;
}

// Brings the controls into line with the source and runs the selection. A nonzero rebind clears
// the picked filters, opens the tables again and switches grids; a nonzero keepList leaves the
// Combo1 list and choice alone. The order matters: controls are set first, then the condition is
// read from them, then the data is bound and queried. An early return leaves the steps after it
// undone.
void frmCCMand::ElabOpt12378(int rebind, int keepList) {
  QString step = QStringLiteral("Starting operation ...");
  core::runProcedure(QStringLiteral("Sect. ElabOpt12378() - ") + step, [&] {
    ui::Hourglass busy;
    // Brings the list forward again if the results tab was showing.
    if (SSTab1->Tab() != 0) SSTab1->setTab(0);
    const int src = source();
    tool(QStringLiteral("Anno"))->setEnabled(src != 1);
    if (src == 8) {
      // Job orders are made only in a company that keeps them.
      QString catalog = QStringLiteral("-COMMESSE");
      db::ConnectionPtr none;
      // The name goes in with a leading "-" and must come back with "+", together with a return
      // code of 0, for the job order catalog to count as present.
      jobOrderCatalog_ =
          core::S10_ConnettiDBs(catalog, core::session().PathDitta + QStringLiteral("COMMESSE"),
                                none, true) == 0 &&
          catalog.startsWith(QLatin1Char('+'));
    }
    // Placed after the catalog check, because runnable() reads its result.
    for (const char* t : {"Esegui", "Simulaz"}) tool(QLatin1String(t))->setEnabled(runnable());
    const QString from = MaskEdBox1->ClipText().trimmed(), to = MaskEdBox11->ClipText().trimmed();
    // Compared only when both ends are filled; equal dates pass. A reversed range shows a message
    // and leaves the previous list on screen.
    if (!from.isEmpty() && !to.isEmpty() &&
        docengine::documentDate(from) > docengine::documentDate(to)) {
      ui::Dialogs::msgBox(core::DizionMsg(268), ui::vbExclamation, ui::Dialogs::programTitle());
      return;
    }
    step = QStringLiteral("Pre-setting query ...");
    // Sets up the invoice targets for every source, then for source 8 the second call replaces
    // them with job orders.
    ElabOpt10012(-1);
    if (src == 8) ElabOpt10012(0);
    if (src != 1 && src != 0 && !Option4->isChecked()) {
      // The other sources have one date field; its option's click runs the selection.
      Option4->setChecked(true);
      // click() emits clicked even though the option is already checked, and its handler calls
      // this method again. That nested pass finds Option4 checked and does the remaining work, so
      // this one returns.
      Option4->click();
      return;
    }
    if (src == 1)
      Option4->setText(core::DizionMsg(1404));
    else
      Option4->setText(core::DizionMsg(src == 3 ? 1403 : 1402));
    // These apply to contracts only: the two extra date fields and the update of the period.
    for (QWidget* w : std::initializer_list<QWidget*>{Option5, Option6, Check1})
      w->setEnabled(src == 1);
    Check2->setEnabled(src == 3);
    for (QWidget* w : std::initializer_list<QWidget*>{Label12, Combo1}) w->setEnabled(src != 1);
    for (QWidget* w : std::initializer_list<QWidget*>{Command13, Command3, Command1, Label5,
                                                      MaskEdBox2, Command6})
      w->setEnabled(src != 3);
    // A disabled box is still read by condition(), and a rebind doesn't clear this one. Without
    // this line a nation left from another source would go on filtering the calls.
    if (src == 3) MaskEdBox2->setText(QString());
    Check3->setEnabled(src == 2 || src == 8);
    for (QWidget* w : std::initializer_list<QWidget*>{Check33, Label24, Combo5})
      w->setEnabled(src == 8);
    // Also needs the picker window to be registered, since the button's handler creates it by
    // name.
    Command2->setEnabled(src == 8 && core::isFormRegistered(QStringLiteral("frmSeekComm")));
    Label12->setText(core::DizionMsg(src == 8 ? 1486 : 959));
    if (Combo1->isEnabled() && keepList == 0) {
      // Marks the refill so that the combo's own handler doesn't start a selection halfway
      // through; the mark is removed once the first entry is chosen.
      ui::SetTag(Combo1, QStringLiteral("X"));
      // Source 8 uses list 11 and the other sources list 10, because the combo means something
      // different there: tied to a job order or not.
      core::DizionCmbBx(src == 8 ? 11 : 10, 1, Combo1, true);
      if (Combo1->count() > 0) Combo1->setCurrentIndex(0);
      ui::SetTag(Combo1, QString());
    }
    // Clears the picked codes before condition() reads them, so a choice made for the previous
    // source or year doesn't carry over. Zeros rather than blanks keep the codes in their "no
    // filter" form.
    if (rebind) {
      Text6->clear();
      Text1->clear();
      Text2->setText(QStringLiteral("0"));
      Text5->setText(QStringLiteral("0"));
      Text4->clear();
    }
    const QString c = condition(src);
    const MandateTables t =
        mandateTables(src, yearSuffix(), src == 8 && Combo1->currentIndex() <= 0);
    if (rebind) {
      step = QStringLiteral("Open db(s) ...");
      const QString path = core::session().PathDitta + QStringLiteral("CONTRATTI.mdf");
      db::ConnectionPtr cn;
      db::RecordsetPtr rs;
      // LIMIT 0 opens the statement with its columns but no rows; the rows come from the query at
      // the end. A nonzero result stops here, with the grids not yet switched.
      if (core::ApriDBAdo(this, DatMov, path, t.select + QStringLiteral(" LIMIT 0"), cn, rs) != 0)
        return;
      if (src != 1) {
        db::ConnectionPtr cn2;
        db::RecordsetPtr rs2;
        if (core::ApriDBAdo(this, DatCC, path,
                            QStringLiteral("SELECT NUMERO_DOC FROM tbContratti LIMIT 0"), cn2,
                            rs2) != 0)
          return;
      }
      GridMov1->setVisible(src == 1);
      // Sources 2 and 8 share the activities grid.
      GridMov2->setVisible(src == 2 || src == 8);
      GridMov3->setVisible(src == 3);
    }
    // A blank end of the range would select nothing without the user seeing why: it is asked
    // for, and the list stays as it was.
    if (!rangeGiven()) return;
    step = QStringLiteral("Execute query ...");
    // Set only once the range is complete, so selection_ is not replaced when a pass stops
    // earlier.
    selection_ = t.select + QStringLiteral(" WHERE ") + c + QStringLiteral(" ORDER BY ") + t.order;
    // A copy is handed over, so selection_ keeps its text whatever the call does with its
    // argument.
    QString statement = selection_, none;
    core::QueryDB2(DatMov, QString(), statement, none);
  });
}

// Checks a range box when it loses focus, then runs the selection again. A year of 0 means no year
// check; a blank box ends the method at once, with no message and no query.
void frmCCMand::Mask12(int year, ui::MaskEdBox* box) {
  core::runProcedure(QStringLiteral("Sect. Mask12()"), [&] {
    const QString digits = box->ClipText().trimmed();
    if (digits.isEmpty()) return;
    const int src = source();
    const QString boxYear = digits.right(2);
    bool yearCheck = year != 0;
    const int working = core::session().AnnoSuff.toInt();
    // Contracts and job orders may also reach back one year. With working year 24, (24 + 99) % 100
    // is 23, so "311223" skips the year check; with working year 00 the result is 99, which keeps
    // the turn of the century right.
    if ((src == 1 || src == 8) && boxYear.toInt() == (working + 99) % 100) yearCheck = false;
    // Activities and calls skip the check when the date falls in the year chosen on the bar, which
    // may differ from the working year.
    if ((src == 2 || src == 3) && boxYear == yearSuffix()) yearCheck = false;
    core::VerifMaskData(box, yearCheck, year, true);
    // Runs after the check, so the query uses the text that VerifMaskData leaves in the box.
    ElabOpt12378(0, 0);
  });
}

// Text3 is read-only for the user, which doesn't stop the program from writing to it.
void frmCCMand::addLog(const QString& line) {
  // A log line may hold line breaks of its own: each becomes a line of the log.
  if (Text3->document()->isEmpty())
    Text3->setPlainText(line);
  else
    Text3->appendPlainText(line);
}

void frmCCMand::ActiveBar31_ToolClick(const QString& name) {
  // Tried at each tool click until the window opens and puts a true value second in args. Only 90
  // goes in, so args.value(1) reads as false if nothing was added. The clicked tool runs in either
  // case.
  if (!adviceShown_) {
    QVariantList args{90};
    if (core::openWindow(QStringLiteral("Tasks_Manager_Adv"), args) && args.value(1).toBool()) {
      adviceShown_ = true;
      ActiveBar31->setProperty("Tag", QStringLiteral("*"));
    }
  }
  core::runTool(name,
                {{"Esegui",
                  [this] {
                    ui::Tool* t = tool(QStringLiteral("Esegui"));
                    // Disabled during the run so that a second click can't start another one.
                    // Afterwards runnable() decides, not a plain true, because the source may not
                    // allow a run.
                    t->setEnabled(false);
                    ElabMandati();
                    t->setEnabled(runnable());
                  }},
                 {"BI",
                  [] {
                    office::Business_Intelligence(nullptr, QStringLiteral("@/ZUMEL QZ"), QString(),
                                                  QString(), QStringLiteral("SW = 4"), QString());
                  }},
                 {"Stampa",
                  [this] {
                    ui::Tool* t = tool(QStringLiteral("Stampa"));
                    // Kept off while the list prints, so one click gives one print.
                    t->setEnabled(false);
                    StampaElenco();
                    t->setEnabled(true);
                  }},
                 {"Uscita",
                  [this] {
                    ui::restorePointer();
                    Uscita();
                  }}},
                QStringLiteral("Sect. ActiveBar31_ToolClick()"));
}

void frmCCMand::ActiveBar31_ComboSelChange(const QString& name) {
  core::runProcedure(QStringLiteral("Sect. ActiveBar31_ComboSelChange()"), [&] {
    ui::Tool* t = tool(name);
    // Without a recordset the window isn't bound yet, so changes made while the bar is being
    // filled do nothing.
    if (!t || t->listIndex() < 0 || !DatMov->recordset()) return;
    if (name == QLatin1String("Anno")) {
      // Another year can mean other tables, as yearSuffix() goes into mandateTables, so the data
      // is bound again and not just queried.
      ElabOpt12378(-1, 0);
    } else if (name == QLatin1String("Stampante")) {
      // The default printer is set only when the name differs from the current one, so choosing
      // the same printer again has no effect.
      if (platform::print::currentPrinter().DeviceName() != t->text())
        print::StampPredef(t->text());
    }
  });
}

// Escape leaves the window by the same route as the "Uscita" tool. Keys not handled here go to the
// base class.
void frmCCMand::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    Uscita();
    event->accept();
    return;
  }
  // The function keys go no further than the window.
  if (event->key() >= Qt::Key_F1 && event->key() <= Qt::Key_F12) {
    event->accept();
    return;
  }
  core::DesignedWindow::keyPressEvent(event);
}

void frmCCMand::unload() {}

// Describes the window to the shared opener and returns the opener's result. The name and window
// strings must match those used in registerMandatesWindow.
int ApriMandati() {
  core::OpenerShape s;
  s.name = QStringLiteral("ApriMandati");
  s.right = 3;
  s.window = QStringLiteral("frmCCMand");
  s.key = QStringLiteral("Seicentoott");
  s.tag = QStringLiteral("Mandati di fatturazione");
  s.caption = core::CaptionSource::fromTool(QStringLiteral("Contratti"), QStringLiteral("Mandati"));
  s.picture = QStringLiteral("Icon5.jpg");
  s.toolsOff = {{QStringLiteral("Contratti"), QStringLiteral("Mandati")},
                {QStringLiteral("zToolbar1"), QStringLiteral("Mandati")}};
  s.edition = 4;
  // The evasion states, and the job-order choice with an empty entry after the list's.
  s.lists = {{10, QStringLiteral("Combo1"), 1, false}, {11, QStringLiteral("Combo5"), 10, false}};
  // Runs with the window that was opened; one of another type is ignored. The combo is put on its
  // first entry before the selection, because condition() reads it.
  s.shown = [](QWidget* w) {
    auto* window = qobject_cast<frmCCMand*>(w);
    if (!window) return;
    if (window->Combo1->count() > 0) window->Combo1->setCurrentIndex(0);
    // The data controls bound and the first selection.
    window->ElabOpt12378(-1, 0);
  };
  return core::runOpener(s);
}

// Makes the window available by name and ties ApriMandati to it, so it has to be called before
// either name is used.
void registerMandatesWindow() {
  core::registerWindow<frmCCMand>(QStringLiteral("frmCCMand"));
  core::registerWindowOpener(QStringLiteral("ApriMandati"), QStringLiteral("frmCCMand"),
                             &ApriMandati);
}

}  // namespace contracts
