/*
 * Builds the article selection window and decides what a confirmed pick does. One table ties a
 * caller code to a registry key and a role; the role lookup and the key list both derive from it,
 * so a new caller is added there alone. The constructor lays out tools, search row, grid and line
 * fields around data controls borrowed from the conversion engine, which the destructor takes down
 * in a fixed order. On confirm, the code in vrf, the current row of DatSeekA and the session's
 * MagOpen flag decide between closing, the base class's confirm, and delivering the line while
 * staying open.
 */
#include "pickers/selectionwindow.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/session/session.h"
#include "core/text/errbox.h"
#include "core/windows/formaperti.h"
#include "core/windows/forms.h"
#include "docengine/conversion.h"
#include "docengine/rangedelete.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/captions.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"

namespace pickers {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

// The tools of ActiveBar21 as the band shows them, with their designed tooltips; id -1 is a
// separator. The launchers and the window address a tool by its id (SelectionTool); the ids
// that no tool carries (7, 9, 10, 12, 18) stand for nothing on the band.
struct SelectionToolDef {
  int id;
  // Serves as the tool's name on the band and as its caption too, except for the import tool.
  const char* name;
  const char* toolTip;
};
// The order here is the order on the band, since the constructor adds the entries one after
// another. A new entry becomes a plain button unless the constructor's type choice names its id.
constexpr SelectionToolDef kSelectionTools[] = {
    {kToolOrdinaCodice, "Ordina Codice", "Ordina per Codice"},
    {kToolOrdinaDescrizione, "Ordina Descrizione", "Ordina per Descrizione"},
    {kToolGiu, "Giù", ""},
    {kToolSu, "Su", ""},
    {-1, "", ""},
    {kToolOrdinatoFornitori, "Ordinato Fornitori", "Ordinato a Fornitori (Articolo corrente)"},
    {kToolUltimiPVend, "Ultimi P. Vend.", "Ultimo Prezzo Vendita"},
    {kToolImmagine, "Immagine", "Immagine Articolo"},
    {kToolAllegati, "Allegati", "Documenti Allegati"},
    {kToolImport, "Import", "Importa Articoli da file esterno"},
    {-1, "", ""},
    {kToolUscita, "Uscita", "Uscita senza conferma (Esc)"},
    {-1, "", ""},
    {kToolNote, "Note", "Inserisce 2° riga di descrizione Articolo"},
    {kToolMateriali, "Materiali", "Inserisce Componenti Distinta Base (senza movim. magazzino)"},
    {kToolDistintaBase, "Distinta Base", "Inserisce Note della Distinta Base"},
    {kToolLingua, "Lingua", ""},
    {kToolContoLav, "Conto Lav.", "Inserisce Componenti Distinta Base (C/to Lavoro)"},
};

using Role = SelectionRole;
// Codes are compared as text, so "0" (a document) and "00" or "000" (openers) are different
// callers. A code may appear once only, because the lookup stops at the first match, but a key may
// repeat: "4000" and "40000" both lead to "Quattromila". An empty key means that the caller is not
// looked up in the registry; the entries without one are all openers.
const QList<SelectionCallerCode> kSelectionCallerTable = {
    {"0", "Zero", Role::Document},
    {"2", "Due", Role::Document},
    {"8", "Otto", Role::Document},
    {"9", "Nove", Role::Document},
    {"10", "Dieci", Role::Document},
    {"11", "Undici", Role::Document},
    {"12", "Dodici", Role::Document},
    {"13", "Tredici", Role::Document},
    {"14", "Quattordici", Role::Document},
    {"15", "Quindici", Role::Document},
    {"16", "Sedici", Role::Document},
    {"5", "Cinque", Role::Document},
    {"6", "Sei", Role::Document},
    {"7", "Sette", Role::Document},
    {"4000", "Quattromila", Role::Document},
    {"40000", "Quattromila", Role::Document},
    {"33", "Trentatre", Role::Document},
    {"36", "Trentasei", Role::Document},
    {"37", "Trentasette", Role::Document},
    {"38", "Trentaotto", Role::Document},
    {"60", "Sessanta", Role::Document},
    {"602", "Seicentodue", Role::Document},
    {"3000", "Tremila", Role::Document},
    {"3001", "Tremilauno", Role::Document},
    {"3004", "Tremilaquatt", Role::Fields},
    {"55", "Duecento", Role::PickOnly},
    {"56", "Duecento", Role::PickOnly},
    {"57", "Duecento", Role::Opener},
    {"58", "Duecento", Role::Opener},
    {"606", "Duecento", Role::PickOnly},
    {"2100", "Duecento", Role::Fields},
    {"66", "Millequattro", Role::PickOnly},
    {"67", "Millecinque", Role::PickOnly},
    {"155", "Quindici", Role::PickOnly},
    {"156", "Ventidue", Role::PickOnly},
    {"157", "Ventitre", Role::PickOnly},
    {"400", "Quattrocento", Role::Bill},
    {"401", "Quattrocento", Role::Bill},
    {"402", "Quattrocdue", Role::ProductionLoad},
    {"403", "Quattroctre", Role::BillDocument},
    {"2000", "Duemila", Role::Fields},
    {"2001", "Duemilauno", Role::Fields},
    {"2002", "Duemiladue", Role::Fields},
    {"2003", "Duemilatre", Role::Opener},
    {"2005", "Duemilacinq", Role::Fields},
    {"2006", "Duemilasei", Role::Fields},
    {"601", "", Role::Opener},
    {"2010", "", Role::Opener},
    {"2020", "", Role::Opener},
    {"3100", "", Role::Opener},
    {"3500", "", Role::Opener},
    {"8000", "", Role::Opener},
    {"68", "", Role::Opener},
    {"00", "", Role::Opener},
    {"000", "", Role::Opener},
    {"999", "", Role::Opener},
};

// Reduces the table to the code and key pairs used for finding the caller's window. Entries with
// an empty key are left out: "601" yields no pair, while "57", an opener with a key, does.
CallerCodes selectionKeys() {
  CallerCodes keys;
  for (const SelectionCallerCode& c : kSelectionCallerTable)
    if (*c.key != '\0') keys.push_back({c.code, c.key});
  return keys;
}

// Must stay below the table: objects at namespace scope in one source file are initialised in the
// order of their definition, and this one reads the table while it is being built.
const CallerCodes kSelectionCallers = selectionKeys();

// Creates a box as a child of parent and puts it into the given grid cell. The parent owns the
// box; the layout only positions it.
ui::MaskEdBox* selectionBox(QWidget* parent, QGridLayout* grid, int row, int col,
                            const QString& name) {
  auto* box = new ui::MaskEdBox(parent, name);
  grid->addWidget(box, row, col);
  return box;
}

}  // namespace

// An unknown code gives an empty optional, which compares unequal to Opener, so the answer is
// false and the window is not closed early for it.
bool selectionHidesOnConfirm(const QString& code) {
  return selectionRole(code) == SelectionRole::Opener;
}

// Lacks the callers without a key; use selectionCallerTable or selectionRole where those count as
// well.
const CallerCodes& selectionCallerCodes() { return kSelectionCallers; }

const QList<SelectionCallerCode>& selectionCallerTable() { return kSelectionCallerTable; }

// Returns no value for a code outside the table, which callers must keep apart from a real role.
// The match is exact: "057" does not find "57".
std::optional<SelectionRole> selectionRole(const QString& code) {
  for (const SelectionCallerCode& c : kSelectionCallerTable)
    if (code == QLatin1String(c.code)) return c.role;
  return std::nullopt;
}

// The engine is created in the initialiser list because the body takes its data controls and binds
// the grid to one of them. The band is filled before the end of the body, where two of its tools
// are looked up by id and disabled.
SelectionWindow::SelectionWindow(QWidget* parent)
    : PickerWindow(parent, QStringLiteral("frmSeekA"), QString()),
      engine_(std::make_unique<docengine::ConversionEngine>()) {
  auto* layout = new QVBoxLayout(this);
  ActiveBar21 = new ui::ToolBands(this, layout, QStringLiteral("ActiveBar21"));
  ui::Band* band = ActiveBar21->addBand(QStringLiteral("Principale"), ui::BandKind::ToolBar);
  for (const SelectionToolDef& t : kSelectionTools) {
    if (t.id < 0) {
      band->addSeparator();
      continue;
    }
    // Names and tooltips hold characters beyond ASCII, as in "Giù" and "2°", so they are decoded
    // as UTF-8.
    const QString name = QString::fromUtf8(t.name);
    ui::ToolType type = ui::ToolType::Button;
    // These four tools are on/off switches and the language tool is a list; the rest stay buttons.
    if (t.id == kToolNote || t.id == kToolMateriali || t.id == kToolDistintaBase ||
        t.id == kToolContoLav)
      type = ui::ToolType::Check;
    else if (t.id == kToolLingua)
      type = ui::ToolType::Combo;
    // The tools' captions are their names, but the import's.
    const QString caption = t.id == kToolImport ? QStringLiteral("Importa") : name;
    band->addTool(
        name,
        {.caption = caption, .id = t.id, .type = type, .toolTip = QString::fromUtf8(t.toolTip)});
  }

  vrf4 = ui::newLabel(this, QStringLiteral("vrf4"), QString());
  vrf7 = ui::newLabel(this, QStringLiteral("vrf7"), QString());
  vrf8 = ui::newLabel(this, QStringLiteral("vrf8"), QString());
  vrf1 = ui::newLabel(this, QStringLiteral("vrf1"), QString());
  vrf3 = ui::newLabel(this, QStringLiteral("vrf3"), QString());
  vrfdati = ui::newLabel(this, QStringLiteral("vrfdati"), QString());
  for (QLabel* hidden : {vrf4, vrf7, vrf8, vrf1, vrf3, vrfdati}) hidden->hide();

  // The engine's controls are the window's: a hidden instance is the engine host.
  DatSeekA = engine_->DatSeekA;
  DatSeekA1 = engine_->DatSeekA1;
  DatSeekA0 = engine_->DatSeekA0;
  // The window becomes the Qt parent of controls that the engine created. A QObject destroyed
  // earlier removes itself from its parent's children, so the window does not delete again
  // whatever the engine has already destroyed.
  for (db::DataControl* c : {DatSeekA, DatSeekA1, DatSeekA0}) c->setParent(this);
  DatSeekAL = new db::DataControl(this, QStringLiteral("DatSeekAL"));
  DatSeekVV = new db::DataControl(this, QStringLiteral("DatSeekVV"));
  DatSeekCodA = new db::DataControl(this, QStringLiteral("DatSeekCodA"));
  DatListP = new db::DataControl(this, QStringLiteral("DatListP"));
  DatCodQta = new db::DataControl(this, QStringLiteral("DatCodQta"));

  auto* search = new QHBoxLayout;
  layout->addLayout(search);
  MaskEdBox11 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox11"));
  MaskEdBox11->setToolTip(QStringLiteral("Ricerca composta per Codice + Variante"));
  search->addWidget(ui::newCaption(this, QStringLiteral("LabelRic11"),
                                   QStringLiteral("Cod. + Var."), {MaskEdBox11}));
  search->addWidget(MaskEdBox11);
  Command1 = ui::newControl<QPushButton>(this, QStringLiteral("Command1"));
  Command1->setText(QStringLiteral("[DB]"));
  Command2 = ui::newControl<QPushButton>(this, QStringLiteral("Command2"));
  Command2->setText(QStringLiteral("Variants"));
  Command13 = ui::newControl<QPushButton>(this, QStringLiteral("Command13"));
  for (QPushButton* b : {Command1, Command2, Command13}) search->addWidget(b);

  GridSeekA = new ui::DataGrid(this, QStringLiteral("GridSeekA"));
  // The grid and confirm share this data control, so the row that confirm tests is the current row
  // of the list shown here.
  GridSeekA->setDataSource(DatSeekA);
  // The stretch of 1 gives the grid the spare height when the window grows; the other items have
  // none.
  layout->addWidget(GridSeekA, 1);
  HScroll1 = ui::newControl<QScrollBar>(this, QStringLiteral("HScroll1"));
  HScroll1->setOrientation(Qt::Horizontal);
  layout->addWidget(HScroll1);

  // The line fields, each under its caption: captions on the even rows of the grid, fields on
  // the odd ones; the implementation puts its own captions over the fields of rows 3 and 5.
  lineFields = new QGridLayout;
  layout->addLayout(lineFields);
  MaskEdBox2 = selectionBox(this, lineFields, 1, 0, QStringLiteral("MaskEdBox2"));
  MaskEdBox3 = selectionBox(this, lineFields, 1, 1, QStringLiteral("MaskEdBox3"));
  MaskEdBox9 = selectionBox(this, lineFields, 1, 2, QStringLiteral("MaskEdBox9"));
  MaskEdBox12 = selectionBox(this, lineFields, 1, 3, QStringLiteral("MaskEdBox12"));
  MaskEdBoxDT = selectionBox(this, lineFields, 1, 4, QStringLiteral("MaskEdBoxDT"));
  MaskEdBoxDT->setMask(QStringLiteral("##-##-##"));  // a document date, shown as a date
  MaskEdBoxOrd = selectionBox(this, lineFields, 1, 5, QStringLiteral("MaskEdBoxOrd"));
  Label2 = ui::newCaption(this, QStringLiteral("Label2"), QStringLiteral("Listino"), {MaskEdBox2});
  Label3 = ui::newCaption(this, QStringLiteral("Label3"), QStringLiteral("Ric.%"), {MaskEdBox3});
  Label8 = ui::newCaption(this, QStringLiteral("Label8"), QStringLiteral("2°Sc."), {MaskEdBox9});
  Label12 = ui::newCaption(this, QStringLiteral("Label12"), QStringLiteral("3°Sc."), {MaskEdBox12});
  LabelDt =
      ui::newCaption(this, QStringLiteral("LabelDt"), QStringLiteral("Data Cons."), {MaskEdBoxDT});
  LabelOrd =
      ui::newCaption(this, QStringLiteral("LabelOrd"), QStringLiteral("Rif. Ord."), {MaskEdBoxOrd});
  int column = 0;
  // The order of this list must match the columns of the boxes above: Label8 comes third, so it
  // lands in column 2, over MaskEdBox9 in row 1.
  for (QLabel* l : {Label2, Label3, Label8, Label12, LabelDt, LabelOrd})
    lineFields->addWidget(l, 0, column++);
  MaskEdBox1 = selectionBox(this, lineFields, 3, 0, QStringLiteral("MaskEdBox1"));
  MaskEdBox15 = selectionBox(this, lineFields, 3, 1, QStringLiteral("MaskEdBox15"));
  MaskEdBox17 = selectionBox(this, lineFields, 3, 2, QStringLiteral("MaskEdBox17"));
  Text1 = ui::newControl<QLineEdit>(this, QStringLiteral("Text1"));
  Text4 = ui::newControl<QLineEdit>(this, QStringLiteral("Text4"));
  lineFields->addWidget(Text1, 3, 3);
  lineFields->addWidget(Text4, 3, 4);
  Cmd1 = ui::newControl<QPushButton>(this, QStringLiteral("Cmd1"));
  lineFields->addWidget(Cmd1, 3, 5);
  MaskEdBox4 = selectionBox(this, lineFields, 5, 0, QStringLiteral("MaskEdBox4"));
  Text5 = ui::newControl<QLineEdit>(this, QStringLiteral("Text5"));
  lineFields->addWidget(Text5, 5, 1);
  // The fields a launcher shows only for some callers.
  for (QWidget* w : std::initializer_list<QWidget*>{LabelDt, MaskEdBoxDT, LabelOrd, MaskEdBoxOrd})
    w->hide();
  // The tools that only some callers enable.
  tool(kToolImport).setEnabled(false);
  tool(kToolUltimiPVend).setEnabled(false);
}

// Runs before Qt deletes the remaining children, which happens only in the base class's
// destructor. Deleting the grid here also takes it off the window's child list, so it is not
// deleted twice.
SelectionWindow::~SelectionWindow() {
  // The window leaves the registry first, so that nobody reaches it there while its parts are
  // being destroyed.
  core::formAperti().discard(QStringLiteral("Cento"), this);
  // The grid shows the engine's list: it goes before the engine's controls do.
  delete GridSeekA;
  GridSeekA = nullptr;
  engine_.reset();
}

// Takes a tool's id, not its position on the band: separators and unused ids make the two differ.
ui::ToolSet SelectionWindow::tool(int index) const { return ActiveBar21->toolsById(index); }

const CallerCodes& SelectionWindow::callerCodes() const { return kSelectionCallers; }

// Runs the engine's routine on this window's own engine, hence on the lists shown here. ap11 is
// passed by reference, so a value the engine stores in it comes back to the caller.
void SelectionWindow::EseScarr(int ap1, qlonglong& ap11, qlonglong ap12, int ChkIP) {
  docengine::EseScarr(*engine_, ap1, ap11, ap12, ChkIP);
}

// With a current row, an opener such as "57" finishes as confirmed, whatever MagOpen says. A
// document such as "0" is delivered here and the window stays if MagOpen is set; otherwise the
// base class's confirm handles it. Without a current row the base class decides in every case.
void SelectionWindow::confirm() {
  const QString code = vrf->text();
  db::Recordset::Ptr rs = DatSeekA->recordset();
  // The null and open tests must come first, since the position can be asked only of an open
  // recordset. An empty one is at both ends, so it counts as having no row.
  const bool hasRow = rs && rs->isOpen() && !rs->bof() && !rs->eof();
  // Stands before the MagOpen test so that an opener is never sent to deliver from here. That also
  // keeps codes without a registry key away from the callerKey call below.
  if (hasRow && selectionHidesOnConfirm(code)) {
    finish(PickOutcome::Confirmed);
    return;
  }
  if (!hasRow || !core::session().MagOpen) {
    PickerWindow::confirm();
    return;
  }
  // MagOpen: the line is written and the window stays for the next article.
  core::ErrObject err;
  try {
    // The target is worked out anew at each confirmation from the code then in vrf, so a window
    // that stays open follows a changed code.
    deliver(PickTarget(code, callerKey(callerCodes(), code)));
  } catch (const std::exception& e) {
    err = core::ErrObject::from(e);
  }
  // The error is kept in err so that pending events are processed, and the message shown, after
  // the handler has ended. Both calls also run after a successful delivery, with err as it was
  // constructed.
  ui::DoEvents();
  core::MsgErrore(err);
}

// Asks the form factory for "frmSeekA" and hands the window over to the caller, who owns it from
// then on. The result is null when the factory gives no form or one of another class, so it must
// be tested before use.
std::unique_ptr<SelectionWindow> newSelectionWindow(QWidget* parent) {
  QDialog* form = core::createForm(QStringLiteral("frmSeekA"), parent);
  // The cast also accepts a class derived from SelectionWindow. A form of another type is deleted
  // below, as nobody else would receive it.
  auto* window = dynamic_cast<SelectionWindow*>(form);
  if (!window) {
    delete form;
    return nullptr;
  }
  return std::unique_ptr<SelectionWindow>(window);
}

}  // namespace pickers
