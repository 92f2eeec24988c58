/*
 * Maintains the commission agents of tbAgenti as a list with a card, together with their
 * commission rates by category in tbAgentiCat, and works out what they sold and earned. DatAgenti
 * is shared by the list, the card and the dialogs; card_ takes the window from list to card and
 * back and calls cardShown, which shows the row's flags, loads its rates into DatCat and prints
 * its address. Clicks on the option buttons go through writeFlag into the row held by the card.
 * CalcFatturato totals the documents of the working year into that row, while CalcProvvPartite
 * reads the same documents once per kind, prices each open item through CalcProvvDoc and stores
 * the results in tbPartite in one transaction. Both take their rates from agentRates, so the first
 * rate row of a category decides in either computation.
 */
#include "parties/frmAgenti.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QVBoxLayout>
#include <optional>

#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/procedure.h"
#include "core/values/numbers.h"
#include "core/windows/focus.h"
#include "core/windows/formaperti.h"
#include "core/windows/grids.h"
#include "core/windows/listcard.h"
#include "core/windows/openers.h"
#include "core/windows/windows.h"
#include "docdialogs/addresssets.h"
#include "docengine/documents.h"
#include "docengine/numbering.h"
#include "parties/boxes.h"
#include "parties/frmAgentiCnd.h"
#include "pickers/docnote.h"
#include "pickers/seekxxx.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"

namespace parties {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// These ids serve setTool, which switches tools through toolById; clicks are dispatched by the
// tool's name instead, so a new tool needs its entry here, in the constructor's table and in
// toolClick.
enum AgentTool {
  kAgCrea = 0,
  kAgCancella = 1,
  kAgOrdinaCresc = 2,
  kAgOrdinaDecresc = 3,
  kAgStampa = 4,
  kAgUscita = 5,
  kAgNote = 6,
  kAgCondizioni = 7
};

// The type code of agents in the address sets.
constexpr int kAgentType = 52;

// An option button of a frame: the buttons of one frame exclude each other.
QRadioButton* agentOption(QGroupBox* frame, const char* name, const char* caption) {
  auto* b = ui::newControl<QRadioButton>(frame, QLatin1String(name));
  b->setText(QString::fromUtf8(caption));
  frame->layout()->addWidget(b);
  return b;
}

// The layout is created here because agentOption, and buildCard for Check1, add their buttons to
// frame->layout(); a frame made without it has nothing to add them to.
QGroupBox* agentFrame(QWidget* parent, const char* name, const char* caption) {
  auto* f = ui::newControl<QGroupBox>(parent, QLatin1String(name));
  f->setTitle(QString::fromUtf8(caption));
  new QVBoxLayout(f);
  return f;
}

// A null flag counts as false, so a row whose flags were never set shows the first button of each
// pair: Option5, Option1 and Option3.
bool flagOf(const db::RecordsetPtr& rs, const char* field) {
  const QVariant v = rs->field(QLatin1String(field)).Value();
  return !v.isNull() && v.toBool();
}

}  // namespace

// The order of construction matters: the data controls come before the tabs, because the grids and
// the field bindings take their pointers, and card_ comes last, because it takes the finished
// tabs, DatAgenti and GridAgenti.
frmAgenti::frmAgenti(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmAgenti"),
                           QStringLiteral("Anagrafiche Agenti")) {
  resize(720, 560);
  auto* layout = new QVBoxLayout(this);

  ActiveBarPrc = new ui::ToolBands(this, layout, QStringLiteral("ActiveBarPrc"));
  ui::Band* band = ActiveBarPrc->addBand(core::kBand, ui::BandKind::ToolBar);
  struct ToolDef {
    const char* name;
    const char* caption;
    int id;
  };
  const ToolDef tools[] = {
      {"Crea", "Crea", kAgCrea},
      {"Cancella", "Cancella", kAgCancella},
      {"Ordina Cresc.", "Ordine Crescente", kAgOrdinaCresc},
      {"Ordina Decresc.", "Ordine Decrescente", kAgOrdinaDecresc},
      {"Stampa", "Stampa Provvigioni", kAgStampa},
      {"Uscita", "Uscita", kAgUscita},
      {"Note", "Note", kAgNote},
      {"Condizioni", "Condizioni", kAgCondizioni},
  };
  for (const ToolDef& t : tools)
    band->addTool(QLatin1String(t.name), {.caption = QString::fromUtf8(t.caption), .id = t.id});
  // "Stampa" runs the agents' listings, registered with the window as the opener "Stamp1": a
  // program without them keeps the tool held off.
  core::applyOpenerAvailability(band->tool(QStringLiteral("Stampa")), QStringLiteral("Stamp1"));
  core::ActBarIco(ActiveBarPrc, core::kBand,
                  {QStringLiteral("Crea,New"), QStringLiteral("Cancella,Delete")}, 1);
  core::ActBarIco(ActiveBarPrc, core::kBand,
                  {QStringLiteral("Condizioni,Details"), QStringLiteral("Note,Testo"),
                   QStringLiteral("Stampa,Print"), QStringLiteral("Uscita,Exit")},
                  0);
  // The body list has no sort pictures: the two sort tools show their captions.
  connect(ActiveBarPrc, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& tool) { toolClick(tool); });

  DatAgenti = new db::DataControl(this, QStringLiteral("DatAgenti"));
  DatCat = new db::DataControl(this, QStringLiteral("DatCat"));
  Image1 = ui::newControl<QLabel>(this, QStringLiteral("Image1"));
  layout->addWidget(Image1);
  const core::ListCardTabs tabs = core::addListCardTabs(this, layout);
  SSTab1 = tabs.tabs;

  auto* list = new QVBoxLayout(tabs.list);
  auto* searches = new QHBoxLayout;
  MaskEdBox10 = upperBox(tabs.list, QStringLiteral("MaskEdBox10"), 40);
  MaskEdBox10->setToolTip(QStringLiteral("Ricerca per ..."));
  MaskEdBox28 = new ui::MaskEdBox(tabs.list, QStringLiteral("MaskEdBox28"));
  // Eleven positions, the length of an Italian VAT number.
  MaskEdBox28->setMask(QString(11, QLatin1Char('#')));
  MaskEdBox28->setToolTip(QStringLiteral("Ricerca per P.Iva"));
  searches->addWidget(MaskEdBox10, 3);
  searches->addWidget(MaskEdBox28, 1);
  list->addLayout(searches);
  GridAgenti = new ui::DataGrid(tabs.list, QStringLiteral("GridAgenti"));
  const char* const listColumns[][2] = {{"CODICE_AG", "Cod."},
                                        {"NOMINATIVO", "Nominativo"},
                                        {"TELEFONO", "Telefono"},
                                        {"FAX", "Fax"}};
  for (int i = 0; i < 4; ++i) {
    GridAgenti->Columns().Add(i).setDataField(QLatin1String(listColumns[i][0]));
    GridAgenti->Columns()[i].setCaption(QLatin1String(listColumns[i][1]));
  }
  GridAgenti->setDataSource(DatAgenti);
  list->addWidget(GridAgenti, 1);
  buildCard(tabs.card);

  core::ListCard::Hooks hooks;
  // The key is read when the hook runs, so the statement follows the current row. It selects all
  // columns because the card needs fields the list may lack, such as TIPOPAG or DIFFVA. The
  // conversion to a number means that only digits and a sign are joined to the SQL text.
  hooks.lockSql = [this]() -> QString {
    QString sql = QStringLiteral("SELECT * FROM tbAgenti WHERE CODICE_AG = ");
    sql += QString::number(DatAgenti->recordset()->field("CODICE_AG").Value().toLongLong());
    return sql;
  };
  hooks.keyField = [] { return QStringLiteral("CODICE_AG"); };
  // Runs in both directions: true fills the card's unbound controls, false empties the address and
  // gives the list tools back.
  hooks.cardTools = [this](bool on) { cardShown(on); };
  card_ = new core::ListCard(this, SSTab1, DatAgenti, GridAgenti, hooks);
  // Both search boxes share this statement and differ only in the column searched: NOMINATIVO for
  // the name, PART_IVA for the VAT number.
  const auto search = [this](QLineEdit* box, const char* column) {
    card_->serverSearch(box, QStringLiteral("SELECT ") + StrAdo0 + QStringLiteral(" FROM tbAgenti"),
                        QLatin1String(column), QStringLiteral("NOMINATIVO"));
  };
  card_->searchOn(MaskEdBox10, [=, this] { search(MaskEdBox10, "NOMINATIVO"); });
  // This search runs when the box loses the focus, so an empty box is skipped: merely passing
  // through it must not query the list again.
  core::onLostFocus(MaskEdBox28, [=, this] {
    if (!MaskEdBox28->text().trimmed().isEmpty()) search(MaskEdBox28, "PART_IVA");
  });
}

frmAgenti::~frmAgenti() = default;

// Builds the card and wires its controls. Text1, MaskEdBox23 and Check1 are bound to fields of
// DatAgenti; the option buttons and TextNom are not, so Ridis and showAddress have to refresh them
// whenever a row is shown.
void frmAgenti::buildCard(QWidget* tab) {
  auto* grid = new QGridLayout(tab);
  Text1 = ui::newControl<QLineEdit>(tab, QStringLiteral("Text1"));
  Text1->setReadOnly(true);
  ui::FieldBinding::bind(Text1, DatAgenti, QStringLiteral("CODICE_AG"));
  TextNom = ui::newControl<QPlainTextEdit>(tab, QStringLiteral("TextNom"));
  TextNom->setReadOnly(true);
  TextNom->setFont(QFont(QStringLiteral("Courier New"), 9));
  TextNom->setToolTip(QStringLiteral("Doppio-click per modifica ..."));
  // The filter sits on the viewport because that is the widget which receives the mouse events of
  // a QPlainTextEdit; eventFilter compares against the same object.
  TextNom->viewport()->installEventFilter(this);
  MaskEdBox23 = upperBox(tab, QStringLiteral("MaskEdBox23"), 30);
  ui::FieldBinding::bind(MaskEdBox23, DatAgenti, QStringLiteral("ZONA"));
  Command10 = ui::newControl<QPushButton>(tab, QStringLiteral("Command10"));
  core::ActBarIco(Command10, QString(), {QStringLiteral("Legend")}, 12);
  connect(Command10, &QPushButton::clicked, this, [this] {
    pickers::SeekXXX(QStringLiteral("Zone"), this);
    MaskEdBox23->setFocus();
  });

  QGroupBox* kindFrame = agentFrame(tab, "Frame1", " Tipo Agente ");
  Option5 = agentOption(kindFrame, "Option5", "Monomandatario");
  Option6 = agentOption(kindFrame, "Option6", "Plurimandatario");
  QGroupBox* paymentFrame = agentFrame(tab, "Frame2", " Pagamento Provvigione ");
  Option1 = agentOption(paymentFrame, "Option1", "sul Fatturato");
  Option2 = agentOption(paymentFrame, "Option2", "sull'Incassato");
  QGroupBox* basisFrame = agentFrame(tab, "Frame3", " Calcola per ... ");
  Option3 = agentOption(basisFrame, "Option3", "Categ. Cliente");
  Option4 = agentOption(basisFrame, "Option4", "Categ. Articolo");
  Check1 = ui::newCheckBox(basisFrame, QStringLiteral("Check1"), QStringLiteral("sull'Utile"));
  Check1->setToolTip(
      QStringLiteral("Differenza fra fatturato e spese, dove la gestione cliente deve essere per "
                     "\"Ricarico\""));
  ui::TrackChanges(Check1);
  ui::FieldBinding::bind(Check1, DatAgenti, QStringLiteral("DIFFVA"));
  basisFrame->layout()->addWidget(Check1);

  // The option buttons react to clicked, not toggled: Ridis calls setChecked when it shows a row,
  // which emits no clicked and so writes nothing. Choosing commission on turnover also clears
  // DIFFVA and locks Check1, since the margin basis goes only with commission on collections. A
  // click on the option already in force makes writeFlag return false and changes nothing.
  connect(Option1, &QRadioButton::clicked, this, [this] {
    if (!writeFlag("TIPOPAG", false)) return;
    DatAgenti->recordset()->field("DIFFVA").setValue(0);
    Check1->setChecked(false);
    Check1->setEnabled(false);
  });
  // Only makes the margin box available; DIFFVA keeps its value until the user ticks Check1.
  connect(Option2, &QRadioButton::clicked, this, [this] {
    if (writeFlag("TIPOPAG", true)) Check1->setEnabled(true);
  });
  // TIPOCAT false reckons by the customer's category, true by the article's; CalcProvvPartite
  // reads the same flag into CommissionTerms::byArticle.
  connect(Option3, &QRadioButton::clicked, this, [this] { writeFlag("TIPOCAT", false); });
  connect(Option4, &QRadioButton::clicked, this, [this] { writeFlag("TIPOCAT", true); });
  connect(Option5, &QRadioButton::clicked, this, [this] { writeFlag("TIPOAGENTE", false); });
  connect(Option6, &QRadioButton::clicked, this, [this] { writeFlag("TIPOAGENTE", true); });

  auto* rateBar = new QVBoxLayout;
  ActiveBar21 = new ui::ToolBands(tab, rateBar, QStringLiteral("ActiveBar21"));
  ui::Band* rates = ActiveBar21->addBand(core::kBand, ui::BandKind::ToolBar);
  rates->addTool(QStringLiteral("Calcola Fatturato"),
                 {.caption = QStringLiteral("Calcola Fatturato"),
                  .id = 0,
                  .toolTip = QStringLiteral("Calcolo del Fatturato Totale")});
  rates->addTool(QStringLiteral("Categorie"), {.caption = QStringLiteral("Categorie"), .id = 1});
  rates->addTool(QStringLiteral("Cancella"),
                 {.caption = QStringLiteral("Cancella Categoria"), .id = 2});
  connect(ActiveBar21, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& tool) { rateToolClick(tool); });

  GridCat = new ui::DataGrid(tab, QStringLiteral("GridCat"));
  const char* const rateColumns[][2] = {{"CODICE_CAT", "Cod."},
                                        {"XXX", "Categoria"},
                                        {"PROVVIG", "Prov. %"},
                                        {"VALIMP1", "Dal Valore"},
                                        {"VALIMP2", "Al Valore"}};
  for (int i = 0; i < 5; ++i) {
    GridCat->Columns().Add(i).setDataField(QLatin1String(rateColumns[i][0]));
    GridCat->Columns()[i].setCaption(QLatin1String(rateColumns[i][1]));
    // The category's code and description are fixed in the grid; only the rate and the two amounts
    // can be typed over.
    if (i < 2) GridCat->Columns()[i].setLocked(true);
  }
  GridCat->Columns()[2].setNumberFormat(QStringLiteral("#0.00"));
  GridCat->Columns()[3].setNumberFormat(QStringLiteral("#,##0.00"));
  GridCat->Columns()[4].setNumberFormat(QStringLiteral("#,##0.00"));
  GridCat->setDataSource(DatCat);
  GridCat->setAllowUpdate(true);
  // A rate or an amount is kept in its number's text form; a text that is no number leaves the
  // cell as it was.
  GridCat->setBeforeColUpdate([](int col, const QVariant&, const QVariant& value, bool& cancel) {
    if (col < 2) return;
    bool ok = false;
    core::CDblNum(value.toString(), &ok);
    if (!ok && !value.canConvert<double>()) cancel = true;
  });
  connect(GridCat, &ui::DataGrid::afterColUpdate, this, [this](int) {
    core::runProcedure(QStringLiteral("Sect. GridCat_AfterColUpdate()"),
                       [&] { core::VerifGridEdt(DatCat, GridCat); });
  });
  GridCat->setKeyPressHook([this](int& keyAscii) {
    core::runProcedure(QStringLiteral("Sect. GridCat_KeyPress()"),
                       [&] { core::VerifGrid(GridCat, keyAscii); });
  });

  // r is the current layout row and moves on with the last widget of each row. The grid lands in
  // row 5 and leaves r at 6, so r - 1 below gives the stretch to GridCat.
  int r = 0;
  grid->addWidget(ui::newLabel(tab, QStringLiteral("Label1"), QStringLiteral("Codice")), r, 0);
  grid->addWidget(Text1, r++, 1);
  grid->addWidget(ui::newLabel(tab, QStringLiteral("Label2"), QStringLiteral("Sede legale")), r, 0);
  grid->addWidget(TextNom, r++, 1, 1, 3);
  grid->addWidget(ui::newLabel(tab, QStringLiteral("Label3"), QStringLiteral("Zona")), r, 0);
  grid->addWidget(MaskEdBox23, r, 1);
  grid->addWidget(Command10, r++, 2);
  auto* frames = new QHBoxLayout;
  frames->addWidget(kindFrame);
  frames->addWidget(paymentFrame);
  frames->addWidget(basisFrame);
  grid->addLayout(frames, r++, 0, 1, 4);
  grid->addLayout(rateBar, r++, 0, 1, 4);
  grid->addWidget(GridCat, r++, 0, 1, 4);
  grid->setRowStretch(r - 1, 1);

  // w is captured by value because each handler outlives the loop variable.
  for (QWidget* w : std::initializer_list<QWidget*>{MaskEdBox23, Check1})
    core::onLostFocus(
        w, [this, w] { core::VrfSSTab0(2, SSTab1, w); }, core::FocusRun::AfterMove);
}

// Returning true consumes the double click, so the text box does not also select the word under
// the pointer; every other event goes on to the base class.
bool frmAgenti::eventFilter(QObject* watched, QEvent* event) {
  if (watched == TextNom->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    editAddress();
    return true;
  }
  return core::DesignedWindow::eventFilter(watched, event);
}

// The state of the lock and of the tab lives in card_ alone. Since card_ is created after
// buildCard, neither of these two may be called while the card is being built.
int frmAgenti::lockFlag() const { return card_->lockFlag(); }
bool frmAgenti::onCard() const { return card_->onCard(); }

// An id without a tool in the band is passed over.
void frmAgenti::setTool(int id, bool enabled) {
  if (ui::Tool* t = ActiveBarPrc->toolById(core::kBand, id)) t->setEnabled(enabled);
}

// Returns true only when the flag really changed and was written. It returns false off the card,
// where the row is not held, when the row already has the value, and when AggRecAdo reports an
// error; the callers rely on this to run their follow-up changes only after a write.
bool frmAgenti::writeFlag(const char* field, bool value) {
  if (!onCard()) return false;
  const db::RecordsetPtr rs = DatAgenti->recordset();
  // A null field compares as false, so asking for false on a null flag leaves the null in place.
  if (flagOf(rs, field) == value) return false;
  return core::AggRecAdo(11, rs, QLatin1String(field), value ? 1 : 0) == 0;
}

// Brings the unbound option buttons in line with the flags of the current row. Called from
// cardShown, when the card's row has become current.
void frmAgenti::Ridis() {
  core::runProcedure(QStringLiteral("Sect. Ridis()"), [&] {
    const db::RecordsetPtr rs = DatAgenti->recordset();
    (flagOf(rs, "TIPOAGENTE") ? Option6 : Option5)->setChecked(true);
    // Check1 starts disabled and is enabled again only for TIPOPAG true, the same rule that the
    // clicks on Option1 and Option2 apply.
    Check1->setEnabled(false);
    if (!flagOf(rs, "TIPOPAG")) {
      Option1->setChecked(true);
      Check1->setChecked(false);
    } else {
      Option2->setChecked(true);
      Check1->setEnabled(true);
    }
    (flagOf(rs, "TIPOCAT") ? Option4 : Option3)->setChecked(true);
  });
}

// Loads the current agent's rates into DatCat. The order by SQZ is the one agentRates reads by, so
// of several rows for one category the topmost in the grid is the one that counts.
void frmAgenti::requeryRates() {
  QString condition =
      QStringLiteral("CODICE_AG = ") +
      QString::number(DatAgenti->recordset()->field("CODICE_AG").Value().toLongLong());
  QString order = QStringLiteral("SQZ");
  core::QueryDB2(DatCat, QStringLiteral("tbAgentiCat"), condition, order);
}

// TextNom is not bound to DatAgenti, so this has to run after each change of row on the card and
// after each address dialog.
void frmAgenti::showAddress() {
  docdialogs::VisNominativo(DatAgenti, TextNom, 45, QStringLiteral("*"),
                            QString::number(kAgentType));
}

// Creating, deleting and the two sorts act on the list and are off while the card is shown; the
// other tools are left as they are. The three calls at the end read the current row, so the card's
// row must already be in DatAgenti.
void frmAgenti::cardShown(bool card) {
  for (int id : {kAgCrea, kAgCancella, kAgOrdinaCresc, kAgOrdinaDecresc}) setTool(id, !card);
  if (!card) {
    // The box is unbound and would otherwise keep the address of the agent last shown.
    TextNom->clear();
    return;
  }
  Ridis();
  requeryRates();
  showAddress();
}

void frmAgenti::toolClick(const QString& tool) {
  ui::Tool* clicked = ActiveBarPrc->tool(core::kBand, tool);
  // Remembered before anything is switched, so that the last step never turns on a tool that was
  // off before the click.
  const bool wasEnabled = clicked && clicked->enabled();
  // Off while CancAgente runs, so that a second click cannot start another deletion while the
  // question is open.
  if (tool == QLatin1String("Cancella") && clicked) clicked->setEnabled(false);
  core::runTool(tool, {{"Crea", [this] { Crea(); }},
                       {"Cancella", [this] { CancAgente(); }},
                       {"Condizioni", [this] { Condizioni(); }},
                       {"Note", [this] { Note(); }},
                       {"Ordina Cresc.", [this] { Ordina(true); }},
                       {"Ordina Decresc.", [this] { Ordina(false); }},
                       {"Stampa", [this] { Stamp1(); }},
                       {"Uscita", [this] { Uscita(); }}});
  // Gives a tool back that the run left disabled, but only on the list: on the card, cardShown
  // decides which tools are off. For example, Cancella clicked on the list is disabled above,
  // CancAgente returns and the tool is enabled again here.
  if (tool != QLatin1String("Crea") && clicked && wasEnabled && !clicked->enabled() && !onCard())
    clicked->setEnabled(true);
}

// The rate bar has its own dispatch because its "Cancella" deletes a category's rate, while the
// tool of the same name in the main bar deletes the agent.
void frmAgenti::rateToolClick(const QString& tool) {
  core::runTool(tool, {{"Calcola Fatturato", [this] { CalcFatturato(); }},
                       {"Categorie", [this] { Categorie(); }},
                       {"Cancella", [this] { CancellaCategoria(); }}});
}

// Creates an agent in steps: obtain a number, write the row with a provisional name, narrow
// DatAgenti to that row, open the card on it and ask for the address. A step that fails ends the
// method before the next one starts.
void frmAgenti::Crea() {
  const db::RecordsetPtr rs = card_->list();
  if (!rs || !rs->isOpen()) return;
  QString key = QStringLiteral("CODICE_AG"), extra, date;
  int packages = 0;
  const qlonglong next = docengine::RifRec00(rs->ActiveConnection(), QStringLiteral("tbAgenti"),
                                             key, extra, packages, date, 0, 0);
  if (next <= 0) return;
  // The provisional name is AutoCda followed by the number, so number 12 gives AutoCda and then
  // "12"; the address dialog below lets the user replace it.
  if (core::AggRecAdo(2, rs, QStringLiteral("NOMINATIVO"),
                      QVariant(core::session().AutoCda + QString::number(next))) != 0)
    return;
  // The key is read back from the row and not assumed to equal the number used in the name.
  const QVariant code = rs->field("CODICE_AG").Value();
  QString statement = QStringLiteral("SELECT ") + StrAdo0 +
                      QStringLiteral(" FROM tbAgenti WHERE CODICE_AG = ") +
                      QString::number(code.toLongLong());
  QString noOrder;
  core::QueryDB2(DatAgenti, QString(), statement, noOrder);
  // The recordset is fetched from DatAgenti again after the query, and once more after the card
  // opens, because either step may have put another one in its place.
  const db::RecordsetPtr found = DatAgenti->recordset();
  if (!found || found->RecordCount() == 0) return;
  if (!card_->showCreated()) return;
  card_->clearBookmark();
  const db::RecordsetPtr row = DatAgenti->recordset();
  // The totals start from 0 instead of null; CalcFatturato later overwrites FATTURATO and
  // PROVVIGION.
  for (const char* f : {"FATTURATO", "PROVVIGION", "BUDGET"})
    row->field(QLatin1String(f)).setValue(0);
  int type = kAgentType;
  QString set = QStringLiteral("00");
  bool enabled = true;
  docdialogs::VisAltreSedi(type, set, DatAgenti, DatAgenti, enabled);
  showAddress();
}

// Opened by a double click on the address. The dialog allows changes only while the current tab is
// the card, and the text is printed again afterwards because the dialog works on the data and not
// on TextNom.
void frmAgenti::editAddress() {
  if (!DatAgenti->recordset() || !card_->hasRow()) return;
  int type = kAgentType;
  QString set = QStringLiteral("0");
  bool enabled = SSTab1->TabCaption(SSTab1->Tab()) == core::session().CapScheda;
  docdialogs::VisAltreSedi(type, set, DatAgenti, DatAgenti, enabled);
  showAddress();
}

namespace {

// The main window's progress bar, when there is one.
QProgressBar* agentsProgress() {
  QWidget* main = core::formAperti().find(QStringLiteral("Zero"));
  return main ? main->findChild<QProgressBar*>(QStringLiteral("ProgressBar1")) : nullptr;
}

// The category of a customer or an article: nothing when the record is missing, 0 when it has
// none.
std::optional<qlonglong> categoryOf(const db::ConnectionPtr& cn, const char* table,
                                    const QVariant& code) {
  QSqlQuery q = cn->exec(QStringLiteral("SELECT CODICE_CAT FROM ") + QLatin1String(table) +
                             QStringLiteral(" WHERE CODICE = ?"),
                         {code});
  // The two results must stay apart: CalcFatturato passes over a missing record without a word,
  // but warns about a record that has no category.
  if (!q.next()) return std::nullopt;
  return q.value(0).isNull() ? 0 : q.value(0).toLongLong();
}

// A connection to a catalog of the company.
db::ConnectionPtr agentsCatalog(const char* catalog) {
  // Every call opens a connection of its own, so callers open a catalog once per run and hand it
  // on. The file is the company's path, the catalog's name and ".mdf": "CLIENTI" gives
  // CLIENTI.mdf.
  auto cn = db::Connection::create();
  cn->Open(core::connectionStringFor(
      core::session().PathDitta + QLatin1String(catalog) + QStringLiteral(".mdf"),
      QLatin1String(catalog)));
  return cn;
}

// An agent's rates by category: the first row of a category gives its rate.
QHash<qlonglong, double> agentRates(const db::ConnectionPtr& clienti, const QVariant& agent) {
  QHash<qlonglong, double> rate;
  QSqlQuery r = clienti->exec(
      QStringLiteral(
          "SELECT CODICE_CAT, PROVVIG FROM tbAgentiCat WHERE CODICE_AG = ? ORDER BY SQZ"),
      {agent});
  // With rows 5 at 3% and then 5 at 4% in SQZ order, category 5 gets 3%: later rows of a category
  // are passed over. A null rate is read as 0.
  while (r.next())
    if (!rate.contains(r.value(0).toLongLong()))
      rate.insert(r.value(0).toLongLong(), r.value(1).toDouble());
  return rate;
}

}  // namespace

// Totals the agent's turnover and commission over the year's documents and puts both in the card's
// row. It needs the card, because it writes to the row held there, and at least one rate row;
// DatCat only answers that second question, while the rates themselves are read from the table.
void frmAgenti::CalcFatturato() {
  const db::RecordsetPtr rates = DatCat->recordset();
  if (!onCard() || !rates || rates->RecordCount() == 0) {
    core::ListCard::showMessage(173);
    return;
  }
  ui::Hourglass busy;
  const core::Session& s = core::session();
  const db::RecordsetPtr agentRow = DatAgenti->recordset();
  const QVariant agent = agentRow->field("CODICE_AG").Value();
  const bool byArticle = Option4->isChecked();
  QProgressBar* bar = agentsProgress();
  core::runProcedure(QStringLiteral("Sect. CalcFatturato()"), [&] {
    const db::ConnectionPtr clienti = agentsCatalog("CLIENTI");
    // The articles are opened only when the category comes from the article; in the other mode the
    // pointer stays empty and is not used.
    const db::ConnectionPtr articoli = byArticle ? agentsCatalog("ARTICOLI") : db::ConnectionPtr();
    const db::ConnectionPtr fatture = agentsCatalog("FATTURE");
    const QHash<qlonglong, double> rate = agentRates(clienti, agent);
    double turnover = 0, commission = 0;
    bool warning = false;
    QString reference;
    // Sales invoices, accompanying invoices and credit notes of the working year.
    for (const int kind : {10, 13, 14}) {
      const QString head = docengine::docTable(kind, s.AnnoSuff);
      const QString rows = docengine::docRowTable(kind, s.AnnoSuff);
      // By customer category each document counts once: its rows are read together.
      QString sql = QStringLiteral(
                        "SELECT h.NUMERO_DOC, h.CODICE_CF, h.TOTXXX, r.CODICE, "
                        "r.PREZZ_VEND FROM ") +
                    rows + QStringLiteral(" r INNER JOIN ") + head +
                    QStringLiteral(
                        " h ON r.NUMERO_DOC = h.NUMERO_DOC WHERE h.CODICE_AG = ? "
                        "ORDER BY ");
      // The loop below compares each row only with the one before it, so the sort has to keep
      // equal values together: the rows of an article for the category lookup, or the rows of a
      // document for counting it once.
      sql += byArticle ? QStringLiteral("r.CODICE, r.NUMERO_DOC")
                       : QStringLiteral("h.CODICE_CF, h.NUMERO_DOC");
      QSqlQuery q = fatture->exec(sql, {agent}, false);
      int count = 0;
      // Going to the last row gives the count, since at() starts from 0, and seek(-1) below
      // returns to before the first row. This needs a result that can move backwards.
      if (q.last()) count = q.at() + 1;
      if (bar) {
        // The maximum is at least 1 because Qt shows a range of 0 to 0 as a busy indicator.
        bar->setRange(0, std::max(count, 1));
        bar->setValue(0);
      }
      // Credit notes take away: one of 100 at 5% lowers the turnover by 100 and the commission by
      // 5.
      const double sign = kind == 14 ? -1 : 1;
      // Declared inside the loop over the kinds, so that a document number of one kind is never
      // taken for the same number of the kind before.
      QVariant lastDocument, lastArticle;
      std::optional<qlonglong> lastCategory;
      q.seek(-1);
      while (q.next()) {
        if (bar) bar->setValue(q.at() + 1);
        const QVariant document = q.value(0);
        // The join yields one record per document row, each repeating the document's total. An
        // invoice of 900 with three rows must count as 900 and not as 2700. By article every row
        // counts, with its own amount.
        if (!byArticle && lastDocument.isValid() && document == lastDocument) continue;
        lastDocument = document;
        std::optional<qlonglong> category;
        QString code;
        if (byArticle) {
          code = q.value(3).toString().trimmed();
          // Rows of one article follow each other, so its category is looked up once; a missing
          // article is remembered too, as an empty lastCategory.
          if (lastArticle.isValid() && lastArticle.toString() == code) {
            category = lastCategory;
          } else {
            category = categoryOf(articoli, "tbArticoli", code);
            lastArticle = code;
            lastCategory = category;
          }
        } else {
          code = q.value(1).toString();
          category = categoryOf(clienti, "tbClienti", q.value(1));
        }
        if (!category) continue;
        if (*category == 0) {
          warning = true;
          // Each hit replaces the one before, so the message names the last customer or article
          // found without a category.
          reference = QStringLiteral(" (Ref.") + code + QLatin1Char(')');
          continue;
        }
        const auto found = rate.constFind(*category);
        // A category for which the agent has no rate raises the warning but adds no reference,
        // since only the missing category names a code.
        if (found == rate.constEnd()) {
          warning = true;
          continue;
        }
        // A rate of 0 is a deliberate entry: it gives no warning, and the sale enters neither the
        // commission nor the turnover.
        if (found.value() == 0) continue;
        const double base = byArticle ? q.value(4).toDouble() : q.value(2).toDouble();
        turnover += sign * base;
        // The rate is a percentage: 5 on a base of 900 adds 45.
        commission += sign * found.value() * base / 100;
      }
    }
    // Written only after the three kinds have been read, so a run that breaks off earlier leaves
    // the former figures in the row.
    agentRow->field("FATTURATO").setValue(turnover);
    agentRow->field("PROVVIGION").setValue(commission);
    if (warning) ui::Dialogs::msgBox(core::DizionMsg(174) + reference, ui::vbInformation);
    core::ListCard::showMessage(43);
  });
  if (bar) bar->setValue(0);
}

bool frmAgenti::agentFlag(const char* field) const {
  const db::RecordsetPtr rs = DatAgenti->recordset();
  // The card holds the whole row, with its pending changes; the list only its columns.
  if (rs->fieldNames().contains(QLatin1String(field), Qt::CaseInsensitive))
    return flagOf(rs, field);
  // The stored row is read over a separate connection, which leaves the list's cursor where it is;
  // a row that is not found, or a null, counts as false.
  auto cn = db::Connection::create();
  cn->Open(DatAgenti->ConnectionString());
  QSqlQuery q = cn->exec(QStringLiteral("SELECT ") + QLatin1String(field) +
                             QStringLiteral(" FROM tbAgenti WHERE CODICE_AG = ?"),
                         {rs->field("CODICE_AG").Value()});
  return q.next() && q.value(0).toBool();
}

// How the current agent earns: by the article's category or the customer's, on the margin or
// on the amount, on the collected items only.
struct CommissionTerms {
  bool byArticle = false;
  // CalcProvvPartite sets this only for agents paid on collections.
  bool margin = false;
  // Percent by category; CalcProvvDoc pays nothing for a category that is absent here or has a
  // rate of 0 or less.
  QHash<qlonglong, double> rate;
};

// The agent's documents of one kind, read once for the whole run: by visible number, the rows
// of its documents in order, each with its document's head; and the customers' categories
// (nothing: the customer is missing).
struct AgentDocuments {
  struct Row {
    // Customer, taxable and purchase belong to the document's head and are repeated on each of its
    // rows, so they must be used once per document and never summed over the rows.
    QVariant customer;
    double taxable = 0, purchase = 0;
    // 0 stands for no category, also when the column is null.
    qlonglong category = 0;
    bool noCommission = false;
    // amount counts for the whole row, while cost is for one unit and is multiplied by quantity in
    // CalcProvvDoc.
    double amount = 0, quantity = 0, cost = 0;
  };
  QHash<qlonglong, QList<Row>> byNumber;
  // Filled only when commission goes by customer; by article the category stands on the row
  // itself.
  QHash<qlonglong, std::optional<qlonglong>> customerCategory;
};

namespace {

// Reads the agent's documents of one kind in one pass, so that many items do not cost a query
// each. The order by NUMERO_DOC and SQZ is what makes the first row of a number belong to its
// first document, on which CalcProvvDoc relies.
AgentDocuments readAgentDocuments(const db::ConnectionPtr& fatture,
                                  const db::ConnectionPtr& clienti, int kind, const QVariant& agent,
                                  bool byArticle) {
  const core::Session& s = core::session();
  const QString head = docengine::docTable(kind, s.AnnoSuff);
  const QString rows = docengine::docRowTable(kind, s.AnnoSuff);
  AgentDocuments docs;
  QSet<qlonglong> customers;
  QSqlQuery q = fatture->exec(
      QStringLiteral("SELECT h.NUMERO, h.CODICE_CF, h.TOTXXX, h.TOTACQ, r.CODICE_CAT, r.NOPROV, "
                     "r.ESCL, r.PREZZ_VEND, r.QUANTITA, r.PREZZ_ACQU FROM ") +
          rows + QStringLiteral(" r INNER JOIN ") + head +
          QStringLiteral(" h ON r.NUMERO_DOC = h.NUMERO_DOC WHERE h.CODICE_AG = ? "
                         "ORDER BY r.NUMERO_DOC, r.SQZ"),
      {agent});
  while (q.next()) {
    AgentDocuments::Row r;
    r.customer = q.value(1);
    r.taxable = q.value(2).toDouble();
    r.purchase = q.value(3).toDouble();
    r.category = q.value(4).isNull() ? 0 : q.value(4).toLongLong();
    // Either mark, NOPROV or ESCL, is enough to keep the row out of the commission.
    r.noCommission = q.value(5).toBool() || q.value(6).toBool();
    r.amount = q.value(7).toDouble();
    r.quantity = q.value(8).toDouble();
    r.cost = q.value(9).toDouble();
    // A null or zero customer is not looked up; CalcProvvDoc returns 0 for it before it asks for a
    // category.
    if (!r.customer.isNull() && r.customer.toLongLong() != 0)
      customers.insert(r.customer.toLongLong());
    // CalcProvvDoc turns the item's document number into its key by the same trim and conversion.
    // Both sides must change together: "0012" and " 12" meet at 12 only because of it.
    docs.byNumber[q.value(0).toString().trimmed().toLongLong()] << r;
  }
  q.finish();
  if (byArticle || customers.isEmpty()) return docs;
  // The categories of the documents' customers, a few hundred codes a statement.
  const QList<qlonglong> codes(customers.begin(), customers.end());
  // Keeps the count of bound parameters in a statement bounded: 1200 customers are read in three
  // statements of 500, 500 and 200 codes.
  constexpr qsizetype kPerStatement = 500;
  for (qsizetype at = 0; at < codes.size(); at += kPerStatement) {
    const QList<qlonglong> part = codes.mid(at, kPerStatement);
    QStringList marks;
    QVariantList params;
    for (qlonglong c : part) {
      marks << QStringLiteral("?");
      params << c;
    }
    QSqlQuery c = clienti->exec(QStringLiteral("SELECT CODICE, CODICE_CAT FROM tbClienti WHERE "
                                               "CODICE IN (") +
                                    marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                                params);
    // A customer that the query does not return gets no entry, which CalcProvvDoc reads as
    // missing.
    while (c.next())
      docs.customerCategory.insert(c.value(0).toLongLong(),
                                   c.value(1).isNull() ? 0 : c.value(1).toLongLong());
  }
  return docs;
}

}  // namespace

// Works only on what was read beforehand and touches no database. The result carries no sign for
// the kind of document; CalcProvvPartite applies it. A number without documents gives 0.
double frmAgenti::CalcProvvDoc(const AgentDocuments& docs, const CommissionTerms& terms,
                               const QVariant& document) {
  const auto found = docs.byNumber.constFind(document.toString().trimmed().toLongLong());
  if (found == docs.byNumber.constEnd()) return 0;
  // The list is never empty here, since readAgentDocuments creates an entry only by appending a
  // row to it, so first() below is valid.
  const QList<AgentDocuments::Row>& rows = found.value();
  double commission = 0;
  if (!terms.byArticle) {
    // The customer of the document found first; the document counts once.
    const QVariant customer = rows.first().customer;
    if (customer.isNull() || customer.toLongLong() == 0) return 0;
    const std::optional<qlonglong> category =
        docs.customerCategory.value(customer.toLongLong(), std::nullopt);
    if (!category || *category == 0) return 0;
    const auto rate = terms.rate.constFind(*category);
    if (rate == terms.rate.constEnd() || rate.value() <= 0) return 0;
    // With a taxable of 1000, a purchase of 700 and a rate of 10, the margin basis gives 300 and a
    // commission of 30; the full amount gives 100. A purchase above the taxable makes the result
    // negative.
    const double base = rows.first().taxable - (terms.margin ? rows.first().purchase : 0.0);
    return rate.value() * base / 100;
  }
  for (const AgentDocuments::Row& r : rows) {
    if (r.noCommission || r.category == 0) continue;
    const auto rate = terms.rate.constFind(r.category);
    if (rate == terms.rate.constEnd() || rate.value() <= 0) continue;
    // A row of 200 with 4 pieces at a cost of 30 leaves a margin of 80, which at 5% pays 4;
    // without the margin basis it pays 10.
    const double base = r.amount - (terms.margin ? r.quantity * r.cost : 0.0);
    commission += rate.value() * base / 100;
  }
  return commission;
}

// Works out the commission of the agent's items in tbPartite that have SOGGETTO and LIQUID at 0,
// and stores it in TOTPROV. Settings, items and documents are read first and the amounts are kept
// in memory; the write comes last, in one short transaction.
void frmAgenti::CalcProvvPartite() {
  const db::RecordsetPtr agentRow = DatAgenti->recordset();
  if (!agentRow || !card_->hasRow()) return;
  const core::Session& s = core::session();
  const QVariant agent = agentRow->field("CODICE_AG").Value();
  core::runProcedure(QStringLiteral("Sect. CalcProvvPartite()"), [&] {
    const db::ConnectionPtr clienti = agentsCatalog("CLIENTI");
    // The agent's settings: the card's row with its pending changes, else as stored (the
    // list holds only its columns), read once.
    QHash<QString, bool> stored;
    {
      QSqlQuery a = clienti->exec(
          QStringLiteral("SELECT TIPOPAG, TIPOCAT, DIFFVA FROM tbAgenti WHERE CODICE_AG = ?"),
          {agent});
      // Without a stored row the three settings count as false: on turnover, by customer, on the
      // full amount.
      const bool found = a.next();
      for (int i = 0; i < 3; ++i)
        stored.insert(QStringLiteral("TIPOPAG,TIPOCAT,DIFFVA").section(QLatin1Char(','), i, i),
                      found && a.value(i).toBool());
    }
    const QStringList shown = agentRow->fieldNames();
    const auto setting = [&](const char* field) {
      return shown.contains(QLatin1String(field), Qt::CaseInsensitive)
                 ? flagOf(agentRow, field)
                 : stored.value(QLatin1String(field));
    };
    const db::ConnectionPtr anni = agentsCatalog("ANNI");
    const bool collected = setting("TIPOPAG");
    QString sql =
        QStringLiteral("SELECT SQZ, INSOLUTO, NUMDOC, NUMCAUS FROM tbPartite WHERE CODICE_AG = ?");
    // An agent paid on collections is credited only for the items marked PAGATO.
    if (collected) sql += QStringLiteral(" AND PAGATO = 1");
    // The order affects the amounts and not just the reading: the document's commission goes to
    // its first eligible item, so DATA_SCAD, and SQZ on equal dates, decide which instalment
    // receives it.
    sql += QStringLiteral(" AND SOGGETTO = 0 AND LIQUID = 0 ORDER BY ZDATE(DATA_SCAD, ") +
           QString::number(s.StileConvert) + QStringLiteral("), SQZ");
    struct Item {
      QVariant sqz;
      bool unpaid;
      QVariant document;
      int causal;
    };
    QList<Item> items;
    QSqlQuery q = anni->exec(sql, {agent});
    while (q.next()) items << Item{q.value(0), q.value(1).toBool(), q.value(2), q.value(3).toInt()};
    q.finish();
    if (items.isEmpty()) return;
    const db::ConnectionPtr fatture = agentsCatalog("FATTURE");
    CommissionTerms terms;
    terms.byArticle = setting("TIPOCAT");
    // DIFFVA is ignored for an agent paid on turnover, the same rule that Option1 applies on the
    // card when it clears the field.
    terms.margin = collected && setting("DIFFVA");
    terms.rate = agentRates(clienti, agent);
    // The document kind of an item's causal, and the sign of its commission; each kind's
    // documents are read when an item first needs them.
    const QHash<int, std::pair<int, double>> kinds = {
        {1, {10, 1}}, {8, {13, 1}}, {33, {33, 1}}, {7, {14, -1}}};
    // Keyed by document kind, not by causal, because the documents are read per kind.
    QHash<int, AgentDocuments> documents;
    // A document's commission goes to its first open item only, whatever lies between its
    // instalments.
    QSet<QString> given;
    // Runs parallel to items: commissions[n] belongs to items[n].
    QList<double> commissions;
    commissions.reserve(items.size());
    for (const Item& item : items) {
      double commission = 0;
      const auto kind = kinds.constFind(item.causal);
      // The causal is part of the key because an invoice and a credit note may bear the same
      // number: "1/50" and "7/50" are two documents.
      const QString key =
          QString::number(item.causal) + QLatin1Char('/') + item.document.toString();
      // An unpaid item gets 0 and does not use up the document's turn, so a later instalment can
      // still receive the commission.
      if (!item.unpaid && kind != kinds.constEnd() && !given.contains(key)) {
        // Marked even if the commission turns out to be 0. A document that earns 30 over three
        // eligible instalments gives 30, 0 and 0.
        given.insert(key);
        const int docKind = kind.value().first;
        if (!documents.contains(docKind))
          documents.insert(docKind,
                           readAgentDocuments(fatture, clienti, docKind, agent, terms.byArticle));
        commission = kind.value().second * CalcProvvDoc(documents[docKind], terms, item.document);
      }
      // Appended for every item, zeros included: the lists must keep the same length, and the 0
      // replaces a TOTPROV left by an earlier run.
      commissions << commission;
    }
    // The items' commissions in one write: an item that another workstation holds stops it
    // before anything is written, its holder named.
    QList<QVariant> keys;
    for (const Item& item : items) keys << item.sqz;
    db::TransactionScope tx(anni);
    // All the keys are locked before the first update, so the run either writes every item or
    // none.
    if (core::lockKeysForTransaction(anni, QStringLiteral("tbPartite"), keys) != 0) {
      tx.rollback();
      return;
    }
    for (qsizetype n = 0; n < items.size(); ++n)
      anni->Execute(QStringLiteral("UPDATE tbPartite SET TOTPROV = ? WHERE SQZ = ?"),
                    {commissions[n], items[n].sqz});
    tx.commit();
  });
}

// Deletes the current agent with its rates, unless a customer is still assigned to it. Returns
// true only after the deletion was committed.
bool frmAgenti::CancAgente() {
  const db::RecordsetPtr rs = DatAgenti->recordset();
  if (!rs || !card_->hasRow()) {
    core::ListCard::showMessage(5);
    return false;
  }
  const QVariant agent = rs->field("CODICE_AG").Value();
  bool deleted = false;
  core::runProcedure(QStringLiteral("Sect. CancAgente()"), [&] {
    auto cn = db::Connection::create();
    cn->Open(DatAgenti->ConnectionString());
    QSqlQuery customers = cn->exec(
        QStringLiteral("SELECT CODICE FROM tbClienti WHERE CODICE_AG = ? LIMIT 1"), {agent});
    const bool assigned = customers.next();
    // Closes the read before the same connection begins the transaction.
    customers.finish();
    if (assigned) {
      core::ListCard::showMessage(47);
      return;
    }
    // Asked only after the check on the customers, so the user does not confirm a deletion that
    // would then be refused.
    if (!core::ListCard::askMessage(3)) return;
    // The rates and the agent go together: a rate or the agent held by another workstation
    // stops the deletion before anything is deleted.
    db::TransactionScope tx(cn);
    const QString where = QStringLiteral("CODICE_AG = ?");
    core::writeLockedRows(cn, QStringLiteral("tbAgentiCat"), where, {agent}, [&] {
      cn->Execute(QStringLiteral("DELETE FROM tbAgentiCat WHERE ") + where, {agent});
    });
    core::writeLockedRows(cn, QStringLiteral("tbAgenti"), where, {agent}, [&] {
      cn->Execute(QStringLiteral("DELETE FROM tbAgenti WHERE ") + where, {agent});
    });
    tx.commit();
    // Set after the commit, so that leaving earlier for whatever reason counts as not deleted.
    deleted = true;
  });
  if (!deleted) return false;
  // The rows were deleted over another connection; the list has to be read again to drop the
  // agent.
  rs->Requery();
  if (rs->RecordCount() > 0 && !core::session().FastExe) rs->MoveLast();
  return true;
}

// On the card the row is already held, so the dialog may change it. From the list the row is
// locked through conditionsLock_ just for the dialog and released afterwards.
void frmAgenti::Condizioni() {
  const db::RecordsetPtr rs = DatAgenti->recordset();
  if (!rs || !card_->hasRow() || rs->AbsolutePosition() == 0) return;
  if (onCard()) {
    frmAgentiCnd::open(this, rs, true);
    return;
  }
  // From the list the dialog only shows the agent, whose row is held meanwhile.
  QString sql = QStringLiteral("SELECT * FROM tbAgenti WHERE CODICE_AG = ");
  sql += QString::number(rs->field("CODICE_AG").Value().toLongLong());
  // Taken before the lock and passed both to it and to the release, so that the two refer to the
  // same row of the list.
  const QVariant bookmark = rs->Bookmark();
  QString commandText;
  int flag = 0;
  // Both signs are required: a return of 0 and the flag at -1. Otherwise the row is not held and
  // the dialog does not open.
  if (core::BlockRdAdoTB(conditionsLock_, DatAgenti, commandText, sql, flag, bookmark) != 0 ||
      flag != -1)
    return;
  // The recordset is taken from DatAgenti again because locking may have replaced the one in rs.
  // The lock lasts only for this call, since the release follows as soon as it returns.
  frmAgentiCnd::open(this, DatAgenti->recordset(), false);
  QString position;
  core::SBlockRdAdoTB(conditionsLock_, DatAgenti, commandText, flag, position, bookmark);
}

void frmAgenti::Note() {
  const db::RecordsetPtr rs = DatAgenti->recordset();
  if (!rs || !card_->hasRow()) return;
  // The note can be changed only on the card, where the agent's row is held; from the list it can
  // just be read.
  bool editable = onCard();
  pickers::DocNote(1, rs, QString(), nullptr, editable);
}

void frmAgenti::Ordina(bool ascending) {
  card_->requery(QStringLiteral("tbAgenti"), QString(),
                 ascending ? QStringLiteral("Nominativo ASC") : QStringLiteral("Nominativo DESC"));
}

// Rates belong to the agent on the card, so the picker opens only there.
void frmAgenti::Categorie() {
  if (!onCard()) return;
  pickers::SeekXXX(QStringLiteral("Categorie (Agenti)"), this);
}

// Deletes the rate on which the grid stands, after confirmation. If BlockDBAdo reports an error,
// the method ends without reading the grid again.
void frmAgenti::CancellaCategoria() {
  const db::RecordsetPtr rs = DatCat->recordset();
  if (!rs || rs->bof() || rs->eof()) {
    core::ListCard::showMessage(5);
    return;
  }
  if (!core::ListCard::askMessage(3)) return;
  int flag = 0;
  if (core::BlockDBAdo(3, rs, QString(), flag) != 0) return;
  requeryRates();
  // requeryRates may have given DatCat another recordset, so the earlier rs is not used any more.
  const db::RecordsetPtr again = DatCat->recordset();
  if (again && again->RecordCount() > 0 && !core::session().FastExe) again->MoveLast();
}

void frmAgenti::Form_Activate() {
  core::runProcedure(QStringLiteral("Sect. Form_Activate()"), [&] {
    core::AdoFormAct(0, DatAgenti, card_->onCard());
    // The window is activated again each time a dialog or another window gives way; only the first
    // time may the focus jump to the search box, or the user would lose the field being edited.
    if (!focused_) {
      focused_ = true;
      MaskEdBox10->setFocus();
    }
  });
}

// allowClose decides whether the window may go; the base class sees the event only when it agrees.
void frmAgenti::closeEvent(QCloseEvent* event) {
  if (card_->allowClose(event, QStringLiteral("Anagrafiche Agenti")))
    core::DesignedWindow::closeEvent(event);
}

// The card's hold on its row is released first. conditionsLock_ is empty if the conditions were
// never opened from the list, hence the test before closing.
void frmAgenti::unload() {
  card_->release();
  if (conditionsLock_ && conditionsLock_->isOpen()) conditionsLock_->Close();
}

// The listings are registered together with the window because its constructor checks once, when
// the window is built, whether "Stamp1" is available.
void registerAgentsWindow() {
  core::registerWindow<frmAgenti>(QStringLiteral("frmAgenti"));
  registerAgentListings();
}

}  // namespace parties
