/*
 * Drives the order window that five kinds of document share, as a list tab and a card tab over
 * header and row tables whose names end in the kind's suffix. ApriGestOrdini picks the kind,
 * setKind adapts tools, captions and column list to it, and listSql then builds the opening
 * statement for DatMov, so setKind has to run before any statement is built. Showing the card
 * makes cardShown read the rows into DatMovv and hand over to OnOff, which takes the lock and
 * decides what may be edited. Toolbar and function keys meet in toolClick, whose ToolInCorso flag
 * holds off searches and further keys while a command runs. The caption of the card tab is state
 * as well as text: it tells viewing, editing and a new document apart.
 */
#include "orders/frmPrdPO.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/data/query.h"
#include "core/data/typedsearch.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/values/datefield.h"
#include "core/values/numbers.h"
#include "core/windows/focus.h"
#include "core/windows/formaperti.h"
#include "core/windows/grids.h"
#include "core/windows/listcard.h"
#include "core/windows/lookups.h"
#include "core/windows/openers.h"
#include "core/windows/openershape.h"
#include "core/windows/windows.h"
#include "docdialogs/frmDetRigVxx.h"
#include "docdialogs/rowsearch.h"
#include "docengine/causals.h"
#include "docengine/ordertables.h"
#include "docengine/payments.h"
#include "orders/evasordini.h"
#include "orders/orderdelete.h"
#include "pickers/elabscarica.h"
#include "pickers/frmSqlABC.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "platform/ui/twips.h"

namespace orders {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// The first number is the type the opener is called with, the second the vrf that most rules test.
// Type 4001 has vrf 6 and otherwise differs from type 6 only in its third text and its main window
// tool, so both work on the same tables. A test on vrf 6 therefore covers confirmations too; only
// a test on type separates them.
constexpr OrderKind kOrderKinds[] = {
    {5, 5, "Preventivi", "Cinque", "PR", "Preventivi", "Contratti"},
    {6, 6, "Ordini Cliente", "Sei", "OC", "Ordini Cliente", "Contratti"},
    {4001, 6, "Ordini Cliente - Conferma", "Sei", "OC", "Conf. Ord. Cliente", "M-4Altro"},
    {7, 7, "Ordini Fornitore", "Sette", "OF", "Ordini Fornitore", "Contratti"},
    {4000, 4000, "Rich. Offerta Fornitore", "Quattromila", "RC", "Rich. Off. Fornitore",
     "M-4Altro"},
};

// The main tools by index; the index is the tool's id.
enum OrderTool {
  // The values matter beyond being ids: cardShown switches tools by looping over ranges of them.
  // The two exchange tools, 12 and 13, lie after kOrdUscita and so stay outside those loops. A new
  // tool numbered between 1 and 10 would be enabled on the list and disabled on the card without
  // further code.
  kOrdCrea = 0,
  kOrdCancella = 1,
  kOrdEvasione = 2,
  kOrdScarica = 3,
  kOrdDuplica = 4,
  kOrdRicerca = 5,
  kOrdStampa = 6,
  kOrdExpWord = 7,
  kOrdExpExcel = 8,
  kOrdExpHtml = 9,
  kOrdCopiaDominio = 10,
  kOrdUscita = 11,
  kOrdImpExpDoc = 12,
  kOrdImpExpDoc1 = 13,
};

struct OrderToolDef {
  int index;
  const char* name;
  const char* description;
};
// In their order on the band.
constexpr OrderToolDef kOrderTools[] = {
    {kOrdCrea, "Crea", "Crea (F4)"},
    {kOrdCancella, "Cancella", "Cancella (F5)"},
    {kOrdEvasione, "Evasione", "Evasione Movimento"},
    {kOrdScarica, "Scarica", "Scarica Movimenti"},
    {kOrdDuplica, "Duplica", "Duplica Documento"},
    {kOrdRicerca, "Ricerca", "Condizioni di Ricerca"},
    {kOrdStampa, "Stampa", "Stampa (F8)"},
    {kOrdCopiaDominio, "Copia Dominio", "Copia dei Preventivi visualizzati su Dominio di rete!!!"},
    {kOrdImpExpDoc, "ImpExpDoc", "Esporta Documento (Imp./Exp. Documenti)"},
    {kOrdImpExpDoc1, "ImpExpDoc1", "Importa Conferma d'Ordine (Imp./Exp. Documenti)"},
    {kOrdExpWord, "Exp. Word", "Esporta in formato Word"},
    {kOrdExpExcel, "Exp. Excel", "Esporta in formato Excel"},
    {kOrdExpHtml, "Exp. Html", "Esporta in formato Html"},
    {kOrdUscita, "Uscita", "Uscita (Esc)"},
};

// The tools whose commands belong to an area that may not be there: disabled until it
// registers its openers.
bool orderToolPending(int index) {
  // The document exchange belongs to the import and export area.
  if (index == kOrdImpExpDoc) return !core::hasOpener(QStringLiteral("ElabExpDoc"));
  if (index == kOrdImpExpDoc1) return !core::hasOpener(QStringLiteral("ApriImpExpDoc"));
  return false;
}

ui::MaskEdBox* orderBox(QWidget* parent, const char* name, const QString& mask = QString()) {
  auto* box = new ui::MaskEdBox(parent, QLatin1String(name));
  if (!mask.isEmpty()) box->setMask(mask);
  return box;
}

// A null field counts as not set, and so does zero; every other number counts as set, so a flag
// stored as 1 and one stored as -1 give the same answer.
bool orderFieldSet(const db::RecordsetPtr& rs, const char* field) {
  const QVariant v = rs->field(QLatin1String(field)).Value();
  return !v.isNull() && v.toDouble() != 0;
}

}  // namespace

// The pointer leads into the constant table above, so the window and the opener's lambdas can keep
// it without owning it. An unknown type gives nullptr, which ApriGestOrdini turns into -1.
const OrderKind* orderKind(int type) {
  for (const OrderKind& k : kOrderKinds)
    if (k.type == type) return &k;
  return nullptr;
}

// The window starts out as a customer order so that kind_ is never null, until setKind puts the
// real kind in. The order of building matters: the card controller takes SSTab1, DatMov and
// GridMov, so both tabs are built before it, and connectFields registers a search on card_, so it
// comes after.
frmPrdPO::frmPrdPO(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmPrdPO"), QStringLiteral("Ordini Cliente")),
      kind_(orderKind(6)) {
  resize(940, 600);
  auto* layout = new QVBoxLayout(this);
  vrf = ui::newControl<QLineEdit>(this, QStringLiteral("vrf"));
  vrf->hide();

  ActiveBarPrc = new ui::ToolBands(this, layout, QStringLiteral("ActiveBarPrc"));
  ui::Band* band = ActiveBarPrc->addBand(core::kBand, ui::BandKind::ToolBar);
  for (const OrderToolDef& t : kOrderTools)
    band->addTool(QLatin1String(t.name),
                  {.caption = QLatin1String(t.name),
                   .id = t.index,
                   .description = QString::fromUtf8(t.description),
                   .toolTip = QString::fromUtf8(t.description),
                   // "Evasione" follows the card.
                   .enabled = !orderToolPending(t.index) && t.index != kOrdEvasione,
                   .visible = t.index != kOrdCopiaDominio && t.index != kOrdImpExpDoc &&
                              t.index != kOrdImpExpDoc1});
  core::ActBarIco(ActiveBarPrc, core::kBand,
                  {QStringLiteral("Crea,New"), QStringLiteral("Cancella,Delete"),
                   QStringLiteral("Scarica,Download"), QStringLiteral("Duplica,Duplicate"),
                   QStringLiteral("Ricerca,Search"), QStringLiteral("Copia Dominio,Network"),
                   QStringLiteral("Exp. Html,Internet")},
                  1);
  core::ActBarIco(ActiveBarPrc, core::kBand,
                  {QStringLiteral("Evasione,Run"), QStringLiteral("Stampa,Print"),
                   QStringLiteral("ImpExpDoc,Download"), QStringLiteral("ImpExpDoc1,Load"),
                   QStringLiteral("Uscita,Exit")},
                  0);
  core::ActBarIco(ActiveBarPrc, core::kBand,
                  {QStringLiteral("Exp. Word,Word"), QStringLiteral("Exp. Excel,Excel")}, 3);
  connect(ActiveBarPrc, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& tool) { toolClick(tool); });

  DatMov = new db::DataControl(this, QStringLiteral("DatMov"));
  DatMovv = new db::DataControl(this, QStringLiteral("DatMovv"));
  DatTracc = new db::DataControl(this, QStringLiteral("DatTracc"));
  DatPagam = new db::DataControl(this, QStringLiteral("DatPagam"));
  const core::ListCardTabs tabs = core::addListCardTabs(this, layout);
  SSTab1 = tabs.tabs;
  buildList(tabs.list);
  buildCard(tabs.card);
  connectRows();

  core::ListCard::Hooks hooks;
  // The statement is put together when the lock is asked for, not here, so it names the row
  // current at that moment and the suffix setKind has stored since. It selects a single header by
  // its key, which limits the lock to that document.
  hooks.lockSql = [this]() -> QString {
    return QStringLiteral("SELECT * FROM tbMov") + SpcTB + QStringLiteral(" WHERE NUMERO_DOC = ") +
           QString::number(DatMov->recordset()->field("NUMERO_DOC").Value().toLongLong());
  };
  hooks.keyField = []() -> QString { return QStringLiteral("NUMERO_DOC"); };
  hooks.cardTools = [this](bool on) { cardShown(on); };
  // The card is read for viewing; a document just created opens for editing under its lock.
  hooks.enterUnlocked = [this] { return !newCaption(); };
  // Leaving the card brings the totals up to date first, saved with the lock.
  hooks.beforeRelease = [this] {
    if (Check2->isChecked() && hasDocument()) CalcolaDoc();
  };
  card_ = new core::ListCard(this, SSTab1, DatMov, GridMov, hooks);
  // A double click on the tab bar turns viewing into editing. It counts only while the caption is
  // the viewing one; once OnOff has taken the lock the caption changes, and further double clicks
  // do nothing.
  connect(SSTab1, &QTabWidget::tabBarDoubleClicked, this, [this](int) {
    if (SSTab1->Tab() == 1 && SSTab1->TabCaption(1) == core::session().CapSchedaDc && hasDocument())
      OnOff(true);
  });
  connectFields();
  connectHeader();
  // The number is searched when the box is left with text, at once when it is emptied.
  connect(MaskEdBox12, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (text.trimmed().isEmpty()) ElabMask2187(MaskEdBox12, QStringLiteral("NUMERO"));
  });
  connect(MaskEdBox12, &QLineEdit::editingFinished, this, [this] {
    if (!MaskEdBox12->text().trimmed().isEmpty())
      ElabMask2187(MaskEdBox12, QStringLiteral("NUMERO"));
  });
  core::ApplyGridFonts(GridMov);
}

frmPrdPO::~frmPrdPO() = default;

void frmPrdPO::buildList(QWidget* tab) {
  auto* list = new QVBoxLayout(tab);
  auto* row = new QHBoxLayout;
  MaskEdBox12 = orderBox(tab, "MaskEdBox12", QStringLiteral(">&&&&&&&&&&&&&&&"));
  MaskEdBox21 = orderBox(tab, "MaskEdBox21", QStringLiteral("######"));
  MaskEdBox8 = orderBox(tab, "MaskEdBox8", QString(40, QLatin1Char('&')));
  MaskEdBox8->setToolTip(QStringLiteral("Ricerca per Riferimento"));
  const QString upper = QStringLiteral(">") + QString(40, QLatin1Char('&'));
  MaskEdBox30 = orderBox(tab, "MaskEdBox30", upper);
  MaskEdBox7 = orderBox(tab, "MaskEdBox7", upper);
  for (ui::MaskEdBox* b : {MaskEdBox12, MaskEdBox21, MaskEdBox30, MaskEdBox7})
    b->setToolTip(QStringLiteral("Ricerca per ..."));
  for (ui::MaskEdBox* b : {MaskEdBox12, MaskEdBox21, MaskEdBox8, MaskEdBox30, MaskEdBox7})
    row->addWidget(b);
  list->addLayout(row);

  GridMov = new ui::DataGrid(tab, QStringLiteral("GridMov"));
  struct Col {
    const char* caption;
    const char* field;
    const char* format;
  };
  // The order is relied on elsewhere: column 3 gets the SI and NO texts below, and setKind gives
  // column 7 another caption for vrf 6. CampiGrid also derives the start of the SELECT list from
  // this grid, so a field added here has to exist in the header table of every kind.
  const Col cols[] = {{"Numero", "NUMERO", nullptr},
                      {"Rif.", "NUMERO_DOC", nullptr},
                      {"Data", "DATA", "0#-##-##"},
                      {"Evs", "RUNDOC", nullptr},
                      {"Nominativo", "NOMIN_CF", nullptr},
                      {"Totale", "TOTXXX", "#,###.#0"},
                      {"Note", "NOTE", nullptr},
                      {"Rif. Vostra Offerta", "RIFVSOFF", nullptr},
                      {"Rif. Vostro D.D.T.", "RIFVSDDT", nullptr}};
  int i = 0;
  for (const Col& c : cols) {
    GridMov->Columns().Add(i).setDataField(QLatin1String(c.field));
    GridMov->Columns()[i].setCaption(QLatin1String(c.caption));
    if (c.format) GridMov->Columns()[i].setNumberFormat(QLatin1String(c.format));
    ++i;
  }
  GridMov->Columns()[3].setTrueText(QStringLiteral("SI"));
  GridMov->Columns()[3].setFalseText(QStringLiteral("NO"));
  GridMov->setDataSource(DatMov);
  list->addWidget(GridMov, 1);
}

void frmPrdPO::buildCard(QWidget* tab) {
  auto* grid = new QGridLayout(tab);
  MaskEdBox10 = orderBox(tab, "MaskEdBox10", QStringLiteral(">&&&&&&&&&&&&&&&"));
  MaskEdBox29 = orderBox(tab, "MaskEdBox29", QStringLiteral(">&&&&&&&&&&"));
  MaskEdBox1 = orderBox(tab, "MaskEdBox1", QStringLiteral("##-##-##"));
  MaskEdBox18 = orderBox(tab, "MaskEdBox18", QStringLiteral("##-##-##"));
  Text11 = ui::newControl<QLineEdit>(tab, QStringLiteral("Text11"));
  Text11->setToolTip(QStringLiteral("Telefono o Fax"));
  Text6 = ui::newControl<QLineEdit>(tab, QStringLiteral("Text6"));
  Text1 = ui::newControl<QLineEdit>(tab, QStringLiteral("Text1"));
  CheckEvs = ui::newCheckBox(tab, QStringLiteral("CheckEvs"), QStringLiteral("Evaso"));
  ui::TrackChanges(CheckEvs);
  Command2 = ui::newControl<QPushButton>(tab, QStringLiteral("Command2"));
  Command2->setToolTip(QStringLiteral("Inserisce Nominativo (F3)"));
  MaskEdBox201 = orderBox(tab, "MaskEdBox201");
  MaskEdBox201->setFormat(QStringLiteral("##.#0"));
  MaskEdBox5 = orderBox(tab, "MaskEdBox5");
  MaskEdBox6 = orderBox(tab, "MaskEdBox6");
  MaskEdBox101 = orderBox(tab, "MaskEdBox101");
  MaskEdBox100 = orderBox(tab, "MaskEdBox100");
  for (ui::MaskEdBox* b : {MaskEdBox5, MaskEdBox6, MaskEdBox101, MaskEdBox100})
    b->setFormat(QStringLiteral("#,##0.00"));
  // Check1 and Check2 are hidden and serve as flags. While Check1 is ticked, "Crea" stays disabled
  // when the list comes back. Check2 ticked means that the totals are to be recalculated, which
  // happens before the card's lock is released and again in unload.
  Check1 = ui::newCheckBox(tab, QStringLiteral("Check1"),
                           QStringLiteral("Controllo x buttons del Toolbar"));
  Check2 = ui::newCheckBox(tab, QStringLiteral("Check2"), QStringLiteral("Ricalcola"));
  Check1->hide();
  Check2->hide();
  Text4 = ui::newControl<QLineEdit>(tab, QStringLiteral("Text4"));
  Text4->setReadOnly(true);
  Frame1 = new QFrame(tab);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  auto* party = new QGridLayout(Frame1);
  TextNom = ui::newControl<QPlainTextEdit>(Frame1, QStringLiteral("TextNom"));
  TextNom->setToolTip(QStringLiteral("Sede legale"));
  TextNom1 = ui::newControl<QPlainTextEdit>(Frame1, QStringLiteral("TextNom1"));
  TextNom1->setToolTip(QStringLiteral("Sede amministrativa o destinazione"));
  for (QPlainTextEdit* t : {TextNom, TextNom1}) t->setReadOnly(true);
  Stoplight = ui::newLabel(Frame1, QStringLiteral("Stoplight"), QString());
  Command1 = ui::newControl<QPushButton>(Frame1, QStringLiteral("Command1"));
  Command1->setToolTip(QStringLiteral("Apre una Non Conformità"));
  Command1->setEnabled(false);
  Command1->hide();
  core::ActBarIco(Command1, QString(), {QStringLiteral("Tickets_Princ")}, 16);
  // A non-conformity of the order shown, header and rows, in the working date's year.
  connect(Command1, &QPushButton::clicked, this, [this] {
    core::runProcedure(QStringLiteral("Sect. Command1_Click()"), [&] {
      // Six arguments are passed, at positions 0 to 5, and the answer is read from position 6.
      // When nothing was put there, value(6) gives an invalid variant that converts to 0, so the
      // focus comes back only on an explicit -1. The year is made from the last two characters of
      // the working date: a date ending in 24 gives "2024".
      QVariantList args{3,
                        QVariant(),
                        QVariant::fromValue(DatMov->recordset()),
                        QVariant::fromValue(DatMovv->recordset()),
                        QString(QStringLiteral("20") + core::session().DataLogin.right(2)),
                        Command1->toolTip()};
      if (core::openWindow(QStringLiteral("ApriNonConf"), args) && args.value(6).toInt() == -1)
        setFocus();
    });
  });
  party->addWidget(TextNom, 0, 0);
  party->addWidget(TextNom1, 1, 0);
  party->addWidget(Stoplight, 0, 1);
  party->addWidget(Command1, 1, 1);
  Frame1->hide();
  Frame100 = new QFrame(tab);
  Frame100->setObjectName(QStringLiteral("Frame100"));
  auto* totalsBox = new QGridLayout(Frame100);

  struct Row {
    const char* caption;
    QWidget* control;
    const char* field;
  };
  const Row rows[] = {
      {"Numero", MaskEdBox10, "NUMERO"},     {"Serie", MaskEdBox29, "NUMEROBIS"},
      {"Data", MaskEdBox1, "DATA"},          {"Consegna", MaskEdBox18, "DATACONS"},
      {"Telefono o Fax", Text11, "FAX1"},    {"Cliente/Fornitore", Text6, "CODICE_CF"},
      {"Destinazione", Text1, "CODICE_CF1"}, {nullptr, CheckEvs, "RUNDOC"},
      {"Sconto %", MaskEdBox201, "SCONTO1"}};
  // Each label has a name of its own, so that its window text row finds it.
  int r = 0;
  // The check box has no caption and takes no number, so the nine rows give Label1 to Label8.
  // "Pagamento" is then Label9 and the four totals are Label10 to Label13. One more captioned row
  // would produce a second Label9.
  int label = 0;
  for (const Row& row : rows) {
    if (row.caption)
      grid->addWidget(ui::newLabel(tab, QStringLiteral("Label") + QString::number(++label),
                                   QString::fromUtf8(row.caption)),
                      r, 0);
    grid->addWidget(row.control, r++, 1);
    ui::FieldBinding::bind(row.control, DatMov, QLatin1String(row.field));
  }
  // Row 5 is the row of Text6, the counterparty code, counted from 0 in the table above. Inserting
  // a row before it means changing this number as well, or the button ends up beside another
  // field.
  grid->addWidget(Command2, 5, 2);
  grid->addWidget(ui::newLabel(tab, QStringLiteral("Label9"), QStringLiteral("Pagamento")), r, 0);
  grid->addWidget(Text4, r++, 1);
  ui::FieldBinding::bind(Text4, DatPagam, QStringLiteral("TIPO"));
  // Frame1 stands at its designed place, kFrame1Right twips left of the tab control's right
  // edge (placeFrame1); the header fields keep clear of it.
  grid->setColumnMinimumWidth(3, ui::TwipsToPixelsX(kFrame1Right, this));
  tab->installEventFilter(this);
  const std::pair<const char*, ui::MaskEdBox*> totals[] = {{"Listino/Acquisto", MaskEdBox5},
                                                           {"Imponibile", MaskEdBox6},
                                                           {"Totale Iva", MaskEdBox101},
                                                           {"Totale Documento", MaskEdBox100}};
  int c = 0;
  for (auto [caption, box] : totals) {
    totalsBox->addWidget(ui::newLabel(Frame100, QStringLiteral("Label") + QString::number(10 + c),
                                      QLatin1String(caption)),
                         0, c);
    totalsBox->addWidget(box, 1, c++);
  }
  buildBands(tab, grid, r++);
  GridMovv = new ui::DataGrid(tab, QStringLiteral("GridMovv"));
  buildRowColumns();
  GridMovv->setDataSource(DatMovv);
  grid->addWidget(GridMovv, r++, 0, 1, 4);
  // r has already moved past the rows grid, so r - 1 is the grid's own line. It is the only line
  // given a stretch, so the extra height of a taller window goes to the rows.
  grid->setRowStretch(r - 1, 1);
  // The totals end on the rows grid's right edge.
  grid->addWidget(Frame100, r++, 0, 1, 4, Qt::AlignRight);
}

void frmPrdPO::placeFrame1() {
  QWidget* page = Frame1->parentWidget();
  // The tab control's right edge is translated into the page's coordinates, because Frame1 is
  // positioned relative to the page. The frame starts kFrame1Right twips left of that edge and is
  // 120 twips narrower than that, so a gap of 120 twips remains on the right at any width. It is
  // no part of the grid layout, hence the call on each resize of the page.
  const int right = page->mapFrom(SSTab1, QPoint(SSTab1->width(), 0)).x();
  ui::Move(Frame1, ui::PixelsToTwipsX(right, page) - kFrame1Right, 60, kFrame1Right - 120, 2400);
  Frame1->raise();
}

bool frmPrdPO::eventFilter(QObject* watched, QEvent* event) {
  // The card follows the tab control's width.
  if (event->type() == QEvent::Resize && Frame1 && watched == Frame1->parentWidget()) placeFrame1();
  return core::DesignedWindow::eventFilter(watched, event);
}

// Turns the general window into one of the given kind. The suffix has to be stored before StrAdo0
// is built, since several columns are qualified with the table name that contains it. StrAdo0 then
// serves the opening list, the searches and the lookup of a new document, so they all deliver the
// same columns.
void frmPrdPO::setKind(const OrderKind& kind, bool nonConformity) {
  kind_ = &kind;
  RifMem = QLatin1String(kind.key);
  SpcTB = QLatin1String(kind.spc);
  vrf->setText(QString::number(kind.vrf));
  core::ListWindow::StrAdo0 =
      core::CampiGrid(GridMov) + QStringLiteral(", NUMEROBIS, DEPOSITO, tbMov") + SpcTB +
      QStringLiteral(".RICARSCON, tbMov") + SpcTB +
      QStringLiteral(".CODICE_CAUS, DESC_CAUS, TIPO_CAUS, CLFR_CAUS, CNT, tbMov") + SpcTB +
      QStringLiteral(".CODICE_PAG");
  // The column is selected for requests for offers only. CreaDoc reads it from the list behind the
  // matching test on vrf 4000; the two conditions have to stay in step, or it would ask for a
  // field the list has not got.
  if (kind.type == 4000) StrAdo0 += QStringLiteral(", INSVALART");
  if (kind.vrf == 6) GridMov->Columns()[7].setCaption(core::DizionMsg(987));
  // The tools a confirmation has not; "Copia Dominio" for quotations, the exchange tools for
  // supplier orders.
  for (int index : {kOrdCrea, kOrdCancella, kOrdEvasione, kOrdScarica, kOrdDuplica})
    if (ui::Tool* t = ActiveBarPrc->toolById(core::kBand, index)) t->setVisible(kind.type != 4001);
  if (ui::Tool* t = ActiveBarPrc->toolById(core::kBand, kOrdCopiaDominio))
    t->setVisible(kind.type == 5);
  for (int index : {kOrdImpExpDoc, kOrdImpExpDoc1})
    if (ui::Tool* t = ActiveBarPrc->toolById(core::kBand, index)) t->setVisible(kind.type == 7);
  core::applyOpenerAvailability(ActiveBarPrc->toolById(core::kBand, kOrdImpExpDoc),
                                QStringLiteral("ElabExpDoc"));
  core::applyOpenerAvailability(ActiveBarPrc->toolById(core::kBand, kOrdImpExpDoc1),
                                QStringLiteral("ApriImpExpDoc"));
  core::ActBarIco(
      Command2, QString(),
      {kind.vrf == 5 || kind.vrf == 6 ? QStringLiteral("Customer") : QStringLiteral("Supplier")},
      12);
  bandLayout(kind, nonConformity);
}

QString totalsText(double value) {
  QString text = QString::number(value, 'f', 2);
  if (core::DecimalComma()) text.replace(QLatin1Char('.'), QLatin1Char(','));
  return text;
}

// Lists the documents not yet fulfilled. The filter is inserted right after the RUNDOC condition,
// so it is either empty or begins with its own AND. With AccessoRapido the order is reversed and
// cut, which leaves the 26 highest document numbers. The opener keeps the result in SqlFAD0, and
// openNewOnCard runs it again.
QString frmPrdPO::listSql(const QString& filter) const {
  const bool fast = core::session().AccessoRapido;
  QString sql = QStringLiteral("SELECT ") + StrAdo0 + QStringLiteral(" FROM tbMov") + SpcTB +
                QStringLiteral(" WHERE RUNDOC = 0 ") + filter +
                QStringLiteral(" ORDER BY NUMERO_DOC");
  if (fast) sql += QStringLiteral(" DESC LIMIT 26");
  return sql;
}

// DatTracc belongs to the list only for vrf 7 and 4000, the same kinds for which ApriGestOrdini
// opens a statement on it.
QList<db::DataControl*> frmPrdPO::dataControls() const {
  if (kind_->vrf == 7 || kind_->vrf == 4000) return {DatMov, DatMovv, DatTracc, DatPagam};
  return {DatMov, DatMovv, DatPagam};
}

int frmPrdPO::RecBloccato() const { return card_->lockFlag(); }

bool frmPrdPO::hasDocument() const { return card_->hasRow(); }

// The three dots after the card caption are the mark of a document just created. openNewOnCard
// sets them, the enterUnlocked hook, OnOff and cardShown look for them, and going back to the list
// removes them. Changing the caption anywhere else therefore changes how the card behaves.
bool frmPrdPO::newCaption() const {
  return SSTab1->TabCaption(1) == core::session().CapScheda + QStringLiteral("...");
}

// A request to enable is combined with the check for a registered opener, so callers can switch
// tools on without knowing which of them depend on another area.
void frmPrdPO::setTool(int index, bool enabled) {
  if (ui::Tool* t = ActiveBarPrc->toolById(core::kBand, index))
    t->setEnabled(enabled && !orderToolPending(index));
}

void frmPrdPO::Form_Activate() {
  core::runProcedure(QStringLiteral("Sect. Form_Activate()"), [&] {
    core::AdoFormAct(10, DatMov, card_->onCard());
    if (!focused_) {
      focused_ = true;
      MaskEdBox12->setFocus();
    }
  });
}

// Searches one column for the typed text at any position: "12" looks for %12%. The statement is
// built anew, without the RUNDOC condition and without the opener's filter, so fulfilled documents
// are found as well. The limit of 26 applies only to an emptied field under AccessoRapido; a typed
// text searches the whole table.
void frmPrdPO::ElabMask2187(ui::MaskEdBox* field, const QString& column) {
  // The search gives DatMov a new result, which must not happen while the card shows its current
  // row or a command is working on it. Fields can lose the focus in both situations, so the test
  // is made here and not in each caller.
  if (SSTab1->Tab() != 0 || card_->onCard() || ToolInCorso) return;
  core::runProcedure(QStringLiteral("Sect. ElabMask2187()"), [&] {
    ui::Hourglass busy;
    const bool fast = core::session().AccessoRapido;
    const QString text = field->text().trimmed();
    QString sql = QStringLiteral("SELECT ") + StrAdo0 + QStringLiteral(" FROM tbMov") + SpcTB;
    if (!text.isEmpty()) {
      // The key is an integer, searched by its digits; a typed text is a quoted literal.
      const QString target = column == QLatin1String("NUMERO_DOC")
                                 ? QStringLiteral("CAST(NUMERO_DOC AS VARCHAR(20))")
                                 : column;
      sql += QStringLiteral(" WHERE ") +
             db::sql::typedLike(target, QLatin1Char('%') + text + QLatin1Char('%'));
    }
    sql += QStringLiteral(" ORDER BY NUMERO_DOC");
    if (fast) sql += QStringLiteral(" DESC");
    if (fast && text.isEmpty()) sql += QStringLiteral(" LIMIT 26");
    QString none;
    core::QueryDB2(DatMov, QString(), sql, none);
  });
}

void frmPrdPO::VerSql1() {
  if (SSTab1->Tab() != 0 || card_->onCard() || ToolInCorso) return;
  core::runProcedure(QStringLiteral("Sect. VerSql1()"), [&] {
    const bool fast = core::session().AccessoRapido;
    QString statement = QStringLiteral("SELECT ") + StrAdo0 + QStringLiteral(" FROM tbMov") + SpcTB;
    QString order = QStringLiteral("NUMERO_DOC");
    if (fast) order += QStringLiteral(" DESC");
    // QueryDB1 receives the ordering as a separate text, so the limit travels at its end:
    // "NUMERO_DOC DESC LIMIT 26". It is left out as soon as a name has been typed, so that older
    // documents are found too.
    if (fast && MaskEdBox30->text().trimmed().isEmpty()) order += QStringLiteral(" LIMIT 26");
    core::QueryDB1(this, DatMov, statement, order, MaskEdBox30);
  });
}

void frmPrdPO::connectFields() {
  // With RicTab a field searches when it is left, otherwise at every change; the name field
  // also at once when it is emptied.
  auto ricTab = [] { return core::session().RicTab; };
  auto filled = [](const QLineEdit* box) { return !box->text().trimmed().isEmpty(); };
  connect(MaskEdBox21, &QLineEdit::textChanged, this, [this, ricTab] {
    if (!ricTab()) ElabMask2187(MaskEdBox21, QStringLiteral("NUMERO_DOC"));
  });
  core::onLostFocus(MaskEdBox21, [this, ricTab, filled] {
    if (ricTab() && filled(MaskEdBox21)) ElabMask2187(MaskEdBox21, QStringLiteral("NUMERO_DOC"));
  });
  card_->searchOn(MaskEdBox8, [this] { ElabMask2187(MaskEdBox8, QStringLiteral("RIFERIM")); });
  connect(MaskEdBox7, &QLineEdit::textChanged, this, [this, ricTab] {
    if (!ricTab()) ElabMask2187(MaskEdBox7, QStringLiteral("NOTE"));
  });
  core::onLostFocus(MaskEdBox7, [this, ricTab, filled] {
    if (ricTab() && !filled(MaskEdBox30)) ElabMask2187(MaskEdBox7, QStringLiteral("NOTE"));
  });
  // The name search re-writes its field's apostrophes: only the user's own edits search.
  connect(MaskEdBox30, &QLineEdit::textEdited, this, [this, ricTab, filled] {
    if (!ricTab() || !filled(MaskEdBox30)) VerSql1();
  });
  core::onGotFocus(MaskEdBox30, [this] { MaskEdBox30->selectAll(); });
  // Leaving a bound field of the card gives the list tab back; the date stays until it is one.
  for (QWidget* f : std::initializer_list<QWidget*>{MaskEdBox10, Text11, MaskEdBox29, MaskEdBox1,
                                                    CheckEvs, MaskEdBox18})
    core::onLostFocus(
        f,
        [this, f] {
          // A rows cell edited meanwhile keeps the focus (and the list tab stays off).
          if (!editingCell_) core::VrfSSTab0(2, SSTab1, f);
        },
        core::FocusRun::AfterMove);
  core::onLostFocus(MaskEdBox1, [this] {
    if (SSTab1->Tab() == 1 && MaskEdBox1->isEnabled() &&
        core::VerifMaskData(MaskEdBox1, false, 1, false) == 0)
      MaskEdBox1->setFocus();
  });
  core::onLostFocus(MaskEdBox30, [this, ricTab, filled] {
    if (ricTab() && filled(MaskEdBox30) && !filled(MaskEdBox8)) VerSql1();
  });
}

// Puts the card into editing or viewing and returns whether the header can really be edited. That
// can be false although editing was asked for: a lock held elsewhere, a fulfilled document and a
// missing counterparty name each prevent it.
bool frmPrdPO::OnOff(bool edit) {
  bool set = false;
  core::runProcedure(QStringLiteral("Sect. OnOff()"), [&] {
    ui::Hourglass busy;
    const core::Session& s = core::session();
    const db::RecordsetPtr rs = DatMov->recordset();
    const bool fulfilled = CheckEvs->isChecked();
    // Keeps the request apart from what is allowed, since edit is lowered below. For a fulfilled
    // document asked is true and edit false: the lock is taken and the caption shows editing, but
    // of the header fields only CheckEvs is enabled, so the user can untick it.
    const bool asked = edit;
    if (fulfilled) edit = false;
    // A lock that another workstation holds was reported by the lock layer: the card stays
    // in view.
    if (asked && card_->lockCard() != 0) return;
    // The caption of a new document is left alone, because its dots are still needed: the test for
    // the counterparty button below and the caller both rely on newCaption.
    if (!newCaption()) SSTab1->setTabCaption(1, asked ? s.CapScheda : s.CapSchedaDc);
    const QVariant name = rs->field("NOMIN_CF").Value();
    const bool named = !name.isNull() && !name.toString().trimmed().isEmpty();
    // Without a counterparty name the header fields and the rows stay closed. If editing was asked
    // for, Command2 is enabled all the same, so that choosing the name is the first step on a new
    // document.
    if (!named) edit = false;
    // The payment terms box shows the header's own terms.
    if (db::RecordsetPtr terms = DatPagam->recordset()) {
      docengine::CambioPagam(QStringLiteral("9999"), *rs, terms, nullptr);
      DatPagam->setRecordset(terms);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{MaskEdBox10, MaskEdBox29, MaskEdBox1,
                                                      MaskEdBox18, Text11, Text6, Text1, CheckEvs})
      w->setEnabled(edit);
    if (fulfilled && asked) CheckEvs->setEnabled(true);
    // Given the first condition, the button is refused only for vrf 7, and there only when the
    // order already has rows and a nonzero CODICE_CF, is not new, and the user has no UtService.
    // The null test on the rows has to stand before RecordCount, which would otherwise be called
    // on nothing.
    const bool counterparty = (edit || (asked && !named)) &&
                              (s.UtService || DatMovv->recordset() == nullptr ||
                               DatMovv->recordset()->RecordCount() == 0 || newCaption() ||
                               rs->field("CODICE_CF").Value().toLongLong() == 0 || kind_->vrf != 7);
    Command2->setEnabled(counterparty);
    // The rows follow the card's state.
    for (ui::ToolBands* bar : {ActiveBarPP, ActiveBarPP1})
      if (QWidget* band = bandWidget(bar)) band->setEnabled(edit);
    GridMovv->setAllowUpdate(edit);
    GridMovv->setAllowAddNew(edit);
    set = edit;
  });
  // Stands outside the procedure on purpose: the early return on a refused lock leaves only the
  // lambda, so the state of the rows is refreshed in that case too, and set is still false.
  rowState();
  return set;
}

void frmPrdPO::cardShown(bool card) {
  const core::Session& s = core::session();
  if (!card) {
    Frame1->hide();
    // Runs from 1 to 11 and skips search and print, which work on both tabs. "Evasione" is enabled
    // here along with the rest and disabled again just below, because it needs an open card; the
    // two steps cannot change places.
    for (int index = kOrdCancella; index <= kOrdUscita; ++index)
      if (index != kOrdRicerca && index != kOrdStampa) setTool(index, true);
    setTool(kOrdEvasione, false);
    setTool(kOrdCrea, !Check1->isChecked());
    // This also wipes the dots of a new document, so opening the same document again from the list
    // shows it for viewing.
    SSTab1->setTabCaption(1, s.CapScheda);
    RigheFiltrate = false;
    // A gap in the mandatory fields is only reported.
    if (hasDocument())
      core::runProcedure(QStringLiteral("Sect. SSTab1_Click() - Other operations ..."), [&] {
        db::RecordsetPtr rows = DatMovv->recordset();
        if (rows)
          docengine::VrfCampTC0(
              *DatMov->recordset(), rows, QStringLiteral("tbMovv") + SpcTB,
              QString::number(DatMov->recordset()->field("NUMERO_DOC").Value().toLongLong()));
      });
    return;
  }
  placeFrame1();
  Frame1->show();
  // Stops before kOrdUscita, so "Uscita" keeps its state and the window can still be left from the
  // card. "Evasione" is switched off here for the time the rows are being read and on again
  // afterwards.
  for (int index = kOrdCrea; index < kOrdUscita; ++index)
    if (index != kOrdRicerca && index != kOrdStampa) setTool(index, false);
  core::runProcedure(QStringLiteral("Sect. SSTab1_Click() - List records ..."), [&] {
    const db::RecordsetPtr rs = DatMov->recordset();
    const QString key = QString::number(rs->field("NUMERO_DOC").Value().toLongLong());
    QString condition = QStringLiteral("NUMERO_DOC = ") + key;
    QString order = QStringLiteral("SQZ");
    // The rows have to be read before OnOff runs at the end, since its rule for the counterparty
    // button looks at their number. They come in the order of SQZ.
    core::QueryDB2(DatMovv, QStringLiteral("tbMovv") + SpcTB, condition, order);
    // The record counter of the rows read: their first row is current.
    core::AdoNumRec(DatMovv, db::adRsnMove);
    const double acq = rs->field("TOTACQ").Value().toDouble();
    const double tot = rs->field("TOTXXX").Value().toDouble();
    const double iva = rs->field("TOTIVA").Value().toDouble();
    // The totals come from the stored header and are not added up from the rows. The document
    // total is no field of its own here: with TOTXXX 100 and TOTIVA 22 the last box shows 122 with
    // two decimals.
    MaskEdBox5->setText(totalsText(acq));
    MaskEdBox6->setText(totalsText(tot));
    MaskEdBox101->setText(totalsText(iva));
    MaskEdBox100->setText(totalsText(tot + iva));
  });
  setTool(kOrdEvasione, true);
  const bool created = newCaption();
  OnOff(created);
  showCardState();
}

// All tools run through here, whether clicked or reached by a function key. ToolInCorso is set
// before anything else, so that a field losing the focus to the command starts no search and
// keyPressEvent ignores keys until the command has returned.
void frmPrdPO::toolClick(const QString& tool) {
  ToolInCorso = true;
  // The long commands keep the tabs, the tool and the list away while they run.
  const bool longCommand = tool == QLatin1String("Cancella") || tool == QLatin1String("Evasione") ||
                           tool == QLatin1String("Duplica") || tool == QLatin1String("Stampa");
  ui::Tool* clicked = ActiveBarPrc->tool(core::kBand, tool);
  // Remembered because the tool is disabled for the duration of a long command. Afterwards it is
  // enabled only if it was so before, which keeps a tool that was already off from being switched
  // on by its own run.
  const bool toolWasEnabled = clicked && clicked->enabled();
  if (longCommand) {
    // The focus is moved before the tabs are disabled: Qt passes the focus of a disabled widget on
    // to some other control, and that could be one the command does not expect.
    if (QWidget* band = bandWidget(ActiveBarPrc)) band->setFocus();
    SSTab1->setEnabled(false);
    GridMov->setEnabled(false);
    if (clicked) clicked->setEnabled(false);
  }
  core::runTool(tool,
                {{"Crea", [this] { CreaDoc(); }},
                 {"Ricerca",
                  [this] {
                    // The same tool does two things. On the list it searches documents; on the
                    // card it narrows the rows of the current one, and RigheFiltrate records
                    // whether they are filtered until the card is left.
                    if (SSTab1->Tab() == 0) {
                      RicercaDoc();
                      return;
                    }
                    if (!hasDocument()) return;
                    pickers::frmSqlABC search(this);
                    RigheFiltrate = docdialogs::SekkSqlABC(
                        &search, DatMovv, QStringLiteral("tbMovv") + SpcTB,
                        DatMov->recordset()->field("NUMERO_DOC").Value().toLongLong());
                  }},
                 {"Cancella", [this] { CancellaDoc(); }},
                 {"Evasione", [this] { EvasOrdini(*this).run(); }},
                 {"Duplica", [this] { DuplicaDoc(); }},
                 {"Stampa", [this] { StampaOrd(); }},
                 {"Exp. Word", [this] { exportList(11); }},
                 {"Exp. Excel", [this] { exportList(12); }},
                 {"Exp. Html", [this] { exportList(13); }},
                 {"Copia Dominio", [this] { CopiaDominio(); }},
                 {"ImpExpDoc",
                  [this] {
                    core::openWindow(QStringLiteral("ElabExpDoc"),
                                     QVariantList{QVariant::fromValue<QObject*>(this), "6"});
                  }},
                 {"ImpExpDoc1", [this] { ImpExpDoc1(); }},
                 {"Scarica",
                  [this] {
                    QString none;
                    pickers::ElabScarica(kind_->vrf, none, DatMov);
                  }},
                 {"Uscita",
                  [this] {
                    ui::restorePointer();
                    Uscita();
                  }}},
                QStringLiteral("Sect. ActiveBarPrc_ToolClick()"));
  ToolInCorso = false;
  if (longCommand) {
    SSTab1->setEnabled(true);
    GridMov->setEnabled(true);
    if (clicked && toolWasEnabled) clicked->setEnabled(true);
  }
}

// Creates the header first and opens the card on it afterwards, so a new document goes through the
// same lock as an existing one. A number of 0 means that none was obtained, and nothing is
// written.
void frmPrdPO::CreaDoc() {
  core::runProcedure(QStringLiteral("Sect. CreaDoc()"), [&] {
    ui::Hourglass busy;
    const db::RecordsetPtr rs = DatMov->recordset();
    if (!rs || !rs->isOpen()) return;
    const docengine::OrderNumber number =
        docengine::newOrderNumber(DatMov->ConnectionString(), kind_->vrf);
    if (number.number == 0) return;
    // Read before the new header is made, because openNewOnCard runs the list again and the row
    // that was current is gone by then. The value is handed on to the new request for offer.
    const bool insValArt = kind_->vrf == 4000 && card_->hasRow() && orderFieldSet(rs, "INSVALART");
    // The header is written and saved on the list's connection; the list then shows its
    // opening statement again, on the new document, whose card locks it for editing.
    auto head = db::Recordset::create();
    // The condition 1 = 0 gives an empty recordset with all the columns of the table, enough for
    // AddNew without reading any document. The key is taken after Update and before Close, while
    // the saved row is still current.
    head->Open(QStringLiteral("SELECT * FROM tbMov") + SpcTB + QStringLiteral(" WHERE 1 = 0"),
               rs->ActiveConnection(), db::adOpenKeyset, db::adLockOptimistic);
    head->AddNew();
    docengine::writeNewOrderHead(*head, kind_->vrf, number);
    head->Update();
    const qlonglong key = head->field("NUMERO_DOC").Value().toLongLong();
    head->Close();
    if (!openNewOnCard(key)) return;
    docengine::writeNewOrderDefaults(*DatMov->recordset(), kind_->vrf, insValArt);
    MaskEdBox1->setEnabled(true);
    MaskEdBox1->setFocus();
    MaskEdBox1->setSelection(0, 8);
  });
}

bool frmPrdPO::openNewOnCard(qlonglong key) {
  // The list shows its opening statement again, on the new document (or that document alone
  // when the statement does not list it), whose card opens for editing.
  QString statement = SqlFAD0;
  QString none;
  core::QueryDB2(DatMov, QString(), statement, none);
  db::RecordsetPtr list = DatMov->recordset();
  const QString number = QString::number(key);
  if (list->RecordCount() > 0) {
    list->MoveFirst();
    list->Find(QStringLiteral("NUMERO_DOC = ") + number);
  }
  // Also reached when the list came back empty, since no search was made then. A new document can
  // be absent because the opener's filter excludes it, for example; the second statement asks for
  // its key alone.
  if (list->eof()) {
    statement = QStringLiteral("SELECT ") + StrAdo0 + QStringLiteral(" FROM tbMov") + SpcTB +
                QStringLiteral(" WHERE NUMERO_DOC = ") + number;
    core::QueryDB2(DatMov, QString(), statement, none);
  }
  const QString caption = SSTab1->TabCaption(1);
  // The caption has to be set before the tab changes: the change runs the hooks and cardShown, and
  // they recognise the new document by it. If the card does not open, the former caption is put
  // back, so that no existing document is taken for a new one.
  SSTab1->setTabCaption(1, core::session().CapScheda + QStringLiteral("..."));
  SSTab1->setTab(1);
  if (!card_->onCard()) {
    SSTab1->setTabCaption(1, caption);
    return false;
  }
  card_->clearBookmark();
  return true;
}

void frmPrdPO::CancellaDoc() {
  const db::RecordsetPtr rs = DatMov->recordset();
  if (!card_->hasRow()) {
    core::ListCard::showMessage(5);
    return;
  }
  const QString causalType = rs->field("TIPO_CAUS").Value().toString().trimmed();
  // A fulfilled document is refused unless its causal type is "P". The type is trimmed before the
  // comparison, so padding in a fixed-length field does not matter.
  if (orderFieldSet(rs, "RUNDOC") && causalType != QLatin1String("P")) {
    core::ListCard::showMessage(67);
    return;
  }
  if (!core::ListCard::askMessage(985)) return;
  const qlonglong key = rs->field("NUMERO_DOC").Value().toLongLong();
  bool deleted = false;
  core::runProcedure(QStringLiteral("Sect. CancellaDoc()"),
                     [&] { deleted = deleteOrderDocument(*kind_, DatMov, key); });
  // The list is read again whether or not the deletion succeeded; deleted stays false if it did
  // not complete. After a deletion the last row becomes current, except under FastExe. Otherwise
  // the same document is looked up by the key saved earlier, with the first row as a fallback.
  core::runProcedure(QStringLiteral("Sect. CancellaDoc()"), [&] {
    rs->Requery();
    if (rs->RecordCount() == 0) return;
    if (deleted) {
      if (!core::session().FastExe) rs->MoveLast();
    } else {
      rs->MoveFirst();
      rs->Find(QStringLiteral("NUMERO_DOC = ") + QString::number(key));
      if (rs->eof()) rs->MoveFirst();
    }
  });
  card_->clearBookmark();
}

// The keys depend on the tab. On the list F2 and F3 only open the card, and on the card F4 and F5
// only return to the list, so creating or deleting from the card takes a second press. With the
// card open F2 searches articles and F3 presses Command2. Keys other than Esc and F1 to F12 go to
// the base class.
void frmPrdPO::keyPressEvent(QKeyEvent* event) {
  if (ToolInCorso) return;
  const int key = event->key();
  const bool card = SSTab1->Tab() == 1;
  if (key == Qt::Key_Escape) {
    // A cell being edited, or a card whose tabs or rows are held, keeps Esc for the rows.
    core::cardEscape(this, event, SSTab1, GridMovv, [this] { Uscita(); });
    return;
  }
  if (key < Qt::Key_F1 || key > Qt::Key_F12) {
    core::DesignedWindow::keyPressEvent(event);
    return;
  }
  event->accept();
  if (!card && (key == Qt::Key_F2 || key == Qt::Key_F3)) {
    SSTab1->setTab(1);
    return;
  }
  if (card && (key == Qt::Key_F4 || key == Qt::Key_F5)) {
    SSTab1->setTab(0);
    return;
  }
  ui::Tool* tool = nullptr;
  if (key == Qt::Key_F4) tool = ActiveBarPrc->toolById(core::kBand, kOrdCrea);
  if (key == Qt::Key_F5) tool = ActiveBarPrc->toolById(core::kBand, kOrdCancella);
  if (key == Qt::Key_F8) tool = ActiveBarPrc->toolById(core::kBand, kOrdStampa);
  // Both states are tested because setKind hides tools without disabling them: on a confirmation
  // "Crea" is invisible, and F4 must not create a document there.
  if (tool && tool->enabled() && tool->visible()) toolClick(tool->name());
  if (key == Qt::Key_F3 && Command2->isEnabled()) Command2->click();
  if (key == Qt::Key_F2) articleSearch();
  if (!card) return;
  if (key == Qt::Key_F9)
    core::runProcedure(QStringLiteral("Sect. Form_KeyDown()"), [&] {
      bool allow = true;
      docdialogs::VisVariantiRiga(*this, QString::number(kind_->vrf), DatMovv, allow);
    });
  // F12 only ever switches "Auto Art." off; when the tool is absent or not checked, nothing
  // happens.
  if (key == Qt::Key_F12)
    if (ui::Tool* autoArt = rowTool(QStringLiteral("Auto Art.")); autoArt && autoArt->checked())
      autoArt->setChecked(false);
}

void frmPrdPO::resizeEvent(QResizeEvent* event) {
  core::DesignedWindow::resizeEvent(event);
  core::RidimFinest(this, 14040, 9000, true, GridMov, DatMov, 390, 2505, GridMovv, DatMovv, 1185,
                    1620);
}

// Closes in a fixed order: totals, check of the mandatory fields, release of the lock, main window
// tools. The totals are written to the header and so have to come before the release, after which
// another workstation may take the document.
void frmPrdPO::unload() {
  core::runProcedure(QStringLiteral("Sect. Form_Unload()"), [&] {
    if (Check2->isChecked() && hasDocument()) CalcolaDoc();
    // A gap in the mandatory fields of the card is only reported.
    if (SSTab1->Tab() == 1 && hasDocument())
      if (db::RecordsetPtr rows = DatMovv->recordset())
        docengine::VrfCampTC0(
            *DatMov->recordset(), rows, QStringLiteral("tbMovv") + SpcTB,
            QString::number(DatMov->recordset()->field("NUMERO_DOC").Value().toLongLong()));
  });
  core::runProcedure(QStringLiteral("Sect. Form_Unload()"), [&] { card_->release(); });
  enableMainTool(QLatin1String(kind_->band), QLatin1String(kind_->tool));
  // A confirmation and a customer order share their key: both tools come back together.
  if (kind_->vrf == 6) {
    enableMainTool(QStringLiteral("Contratti"), QStringLiteral("Ordini Cliente"));
    enableMainTool(QStringLiteral("M-4Altro"), QStringLiteral("Conf. Ord. Cliente"));
  }
}

// ---- The opener -----------------------------------------------------------------------------

int ApriGestOrdini(int type, const QString& filter, const QString& caption, bool nonConformity) {
  // An unknown type ends here with -1, before any window is made. For the others the shape below
  // only describes the opening, and runOpener carries it out. The lambdas capture kind, filter and
  // the flag by value, so they do not depend on this call's parameters.
  const OrderKind* kind = orderKind(type);
  if (!kind) return -1;
  core::OpenerShape s;
  s.name = QStringLiteral("ApriGestOrdini");
  s.window = QStringLiteral("frmPrdPO");
  s.key = QLatin1String(kind->key);
  s.tag = QLatin1String(kind->tag);
  s.caption = core::CaptionSource::passed(caption);
  s.prepare = [kind, filter, nonConformity](QWidget* w) {
    auto* window = static_cast<frmPrdPO*>(w);
    // listSql reads StrAdo0 and SpcTB, both filled by setKind, so these two lines cannot be
    // swapped. The data entries below then take the finished SqlFAD0 and SpcTB from the window.
    window->setKind(*kind, nonConformity);
    window->SqlFAD0 = window->listSql(filter);
    // Supplier orders and requests for offers opened on a filter create nothing.
    if ((kind->vrf == 7 || kind->vrf == 4000) && !filter.isEmpty())
      if (ui::Tool* t = window->ActiveBarPrc->toolById(core::kBand, 0)) t->setEnabled(false);
  };
  const QString movimento = QStringLiteral("MOVIMENT.mdf");
  s.data = {{QStringLiteral("DatMov"), movimento, false,
             [](QWidget* w) { return static_cast<frmPrdPO*>(w)->SqlFAD0; }},
            {QStringLiteral("DatMovv"), movimento, false, [](QWidget* w) -> QString {
               // Opens the rows control on an empty result, so that it has a connection and a
               // recordset from the start. The real rows are read in cardShown, once a document is
               // chosen.
               return QStringLiteral("SELECT NUMERO_DOC FROM tbMovv") +
                      static_cast<frmPrdPO*>(w)->SpcTB + QStringLiteral(" WHERE 1 = 0");
             }}};
  if (kind->vrf == 7 || kind->vrf == 4000)
    s.data.append({QStringLiteral("DatTracc"), movimento, false, [](QWidget* w) -> QString {
                     return QStringLiteral("SELECT SQZ, RIFORD, QUANTITA FROM tbTraccOrd") +
                            static_cast<frmPrdPO*>(w)->SpcTB + QStringLiteral(" WHERE 1 = 0");
                   }});
  s.data.append(
      {QStringLiteral("DatPagam"), QStringLiteral("VARIE.mdf"), true, [](QWidget*) -> QString {
         // Empty for the same reason: OnOff fills it with the terms of the header shown each time
         // the card changes state.
         return QStringLiteral("SELECT CODICE_PAG, TIPO FROM tbPagam WHERE 1 = 0");
       }});
  // Customer orders open 500 twips from the left, supplier orders 1000, the others at the left
  // edge, unless the main window centres its windows.
  s.show = core::ShowMode::None;
  s.opened = [kind](QWidget* w) {
    // Only a mode of 0 leaves the choice to the kind; any other value is passed on to VisFinest
    // unchanged. A failure to show the window is raised as an exception, so the opening does not
    // carry on with a window nobody sees.
    int position = core::placementMode();
    if (position == 0) position = kind->vrf == 6 ? 500 : kind->vrf == 7 ? 1000 : 0;
    if (core::VisFinest(core::mainWindow(), w, position) != 0)
      throw std::runtime_error("The order window could not be shown");
  };
  // One customer-order window at a time: a confirmation shares its key.
  if (kind->vrf == 6)
    s.toolsOff = {{QStringLiteral("Contratti"), QStringLiteral("Ordini Cliente")},
                  {QStringLiteral("M-4Altro"), QStringLiteral("Conf. Ord. Cliente")}};
  else
    s.toolsOff = {{QLatin1String(kind->band), QLatin1String(kind->tool)}};
  s.edition = 0;
  s.tooltips = {{QStringLiteral("MaskEdBox12"), QStringLiteral("MaskEdBox21"),
                 QStringLiteral("MaskEdBox30"), QStringLiteral("MaskEdBox7")}};
  s.focus = QStringLiteral("MaskEdBox12");
  s.shown = [](QWidget* w) {
    auto* window = static_cast<frmPrdPO*>(w);
    const db::RecordsetPtr rs = window->DatMov->recordset();
    // In the ascending order of listSql the last row has the highest document number, so the list
    // opens on the latest document. The count is tested first, because an empty list has no last
    // row to move to.
    if (!core::session().FastExe && rs && rs->RecordCount() > 0) rs->MoveLast();
  };
  s.section = [](int) -> QString { return QStringLiteral("Sect. ApriGestOrdini()"); };
  return core::runOpener(s);
}

void registerOrderWindow() {
  core::registerWindow<frmPrdPO>(QStringLiteral("frmPrdPO"));
  core::registerWindowOpener(
      QStringLiteral("ApriGestOrdini"), QStringLiteral("frmPrdPO"), [](QVariantList& args) {
        // The arguments are read by position: 1 the type, 3 the filter, 4 the caption, 5 the
        // non-conformity flag. Missing ones turn into 0 or an empty text, so a call without a type
        // finds no kind and returns -1.
        return ApriGestOrdini(args.value(1).toInt(), args.value(3).toString(),
                              args.value(4).toString(), args.value(5).toInt() != 0);
      });
}

}  // namespace orders
