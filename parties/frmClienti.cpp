/*
 * Runs the window that lists and edits customers, suppliers or carriers, one class serving all
 * three. ApriAnagCF picks the kind from a letter, setKind stores it and works out the columns to
 * read, and listSql turns both into the statement that fills DatCF, so setKind has to come before
 * listSql. The list grid and the card fields hang on that same DatCF, and moving in the list is
 * reported to listMoved. A ListCard object handles the switch between the two tabs and the row
 * lock, calling back through hooks set in the constructor. While the window is open its menu tools
 * are switched off for customers and suppliers, and unload gives them back.
 */
#include "parties/frmClienti.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/data/condition.h"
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
#include "core/windows/lookups.h"
#include "core/windows/openers.h"
#include "core/windows/openershape.h"
#include "core/windows/windows.h"
#include "docengine/numbering.h"
#include "parties/boxes.h"
#include "parties/cftools.h"
#include "pickers/docnote.h"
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
#include "print/stampbusta.h"
#include "print/stamprpt.h"

namespace parties {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

using cftools::anyChars;
using cftools::cfBox;
using cftools::CfTool;
using cftools::cfToolbar;

// The first column is the name by which code finds a tool: toolClick, setKind and the key handler
// all look tools up by it, so a rename here must be made there too. It can differ from the third
// column, as with "Info" and "Note". The ids do not follow the row order ("Info" is 13, "Uscita"
// 10), so a row's position says nothing about its id.
const CfTool kMainTools[] = {
    {"Crea", 0, "Crea", "Crea (F4)", "New", 1},
    {"Cancella", 1, "Cancella", "Cancella", "Delete", 1},
    {"Ordina", 2, "Ordina", "Ordina per Codice/Nominativo", "File", 0, true},
    {"Ricerca", 3, "Ricerca", "Condizioni di Ricerca", "Search", 1},
    {"Stampa", 4, "Stampa", "Stampa (F8)", "Print", 0},
    {"Busta", 5, "Busta", "Stampa Busta (Sede Legale)", "Testo", 0},
    {"Copia", 6, "Copia", "Trasferisci Anagrafica ...", "Duplicate", 1},
    {"Exp. Word", 7, "Exp. Word", "Esporta in formato Word", "Word", 3},
    {"Exp. Excel", 8, "Exp. Excel", "Esporta in formato Excel", "Excel", 3},
    {"Exp. Html", 9, "Exp. Html", "Esporta in formato Html", "Internet", 1},
    {"Info", 13, "Note", "Note", "Default", 0},
    {"Telefono", 11, "Chiama", "Componi Numero Telefonico", "Call", 2},
    {"Fax", 12, "Fax", "Componi Numero Fax", "Print", 0},
    {"Uscita", 10, "Uscita", "", "Exit", 0},
};

// setKind finds "Contratti" and "Partitario" here by their first column, although the latter
// carries "Pag. Cont." in its third.
const CfTool kFirstSideTools[] = {
    {"Altre Sedi", 2, "Filiali", "Altre sedi", "File", 0},
    {"Scadenzario", 3, "Pagamenti", "Scadenzario", "Bank", 0},
    {"Partitario", 10, "Pag. Cont.", "Partitario", "Item1", 2},
    {"Allegati", 4, "Add-On", "Documenti Allegati", "AddOn", 2},
    {"Dati Trasp.", 7, "Trasporto", "Dati trasporto", "Transport", 1},
    {"Email", 8, "E-mail", "E-mail", "Email", 1},
    {"Contratti", 9, "Contratti", "Gestione Contratti", "Legend", 0},
};

// "Tessere Cliente" and "Listini Gruppi" are shown for customers alone by setKind, and the
// constructor disables "IntraConai" when the session's country is US.
const CfTool kSecondSideTools[] = {
    {"Other", 0, "Altro ", "", "Legend", 0},
    {"Documenti Esclusi", 1, "Effetti", "Gestione riservata al Ruvizi Doc.ti", "AddMinus", 2},
    {"Dati Cont.", 2, "A.D.", "IVA + Vend.-Acq. + ...", "Data", 0},
    {"IntraConai", 6, "In/Co", "Intrastat, Co.Na.I.", "Other", 2},
    {"Banca", 5, "Banche", "", "Bank", 0},
    {"Listini Gruppi", 4, "Listini", "Listini per Gruppi Merc.", "Item1", 2},
    {"Tessere Cliente", 3, "Fidelity Card", "Tessere Cliente (Fidelity Card)", "Operators", 1},
};

// The column list of the exports of "Clienti.rpt", in place of the list's own.
const char* const kExportColumns =
    ", CODICEPLUS, INDIRIZZO, TELEFONO1, CAP, LOCALITA, PROVINCIA, CODICE_PAG, FAX1, PART_IVA, "
    "COD_FISC, PREZZ_LIST, CODICE_AG, VAR1, BIC, VAR4";

// The salutations of the envelope, as designed (coded list 90 translates them).
const char* const kSalutations[] = {
    "Alla C.A.", "Alla C.A. Amministrazione", "FATTURA COMMERCIALE",       "STAMPE",
    "Egregio",   "Ufficio Acquisti",          "* ANAGRAFICA INESISTENTE *"};

}  // namespace

// The kind starts as customers, so that kind_ already points to a valid entry before the opener
// calls setKind with the real one.
frmClienti::frmClienti(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmClienti"),
                           QStringLiteral("Anagrafiche Clienti")),
      kind_(counterpartyKind('C')) {
  resize(900, 640);
  auto* layout = new QVBoxLayout(this);
  buildToolbars(layout);
  // DatCF has to exist before buildList and buildCard run, because the first makes it the grid's
  // data source and the second binds the card fields to it.
  DatCF = new db::DataControl(this, QStringLiteral("DatCF"));
  // The salutations of the envelope, over both tabs: the envelope prints from either.
  Combo5 = ui::newControl<QComboBox>(this, QStringLiteral("Combo5"));
  for (const char* item : kSalutations) Combo5->addItem(QString::fromUtf8(item));
  Combo5->setEditable(true);
  // Qt selects the first item added to an empty combo box, so the selection is cleared again to
  // start with no salutation chosen.
  Combo5->setCurrentIndex(-1);
  Combo5->hide();
  layout->addWidget(Combo5);
  const core::ListCardTabs tabs = core::addListCardTabs(this, layout);
  SSTab1 = tabs.tabs;
  buildList(tabs.list);
  buildCard(tabs.card);

  core::ListCard::Hooks hooks;
  // The statement is built at each call, so it follows the table of the kind in use and the row
  // that is current at that moment. The code passes through toLongLong, so what is joined to the
  // text is a plain number: code 125 gives "WHERE CODICE = 125".
  hooks.lockSql = [this]() -> QString {
    return QStringLiteral("SELECT * FROM ") + riftb() + QStringLiteral(" WHERE CODICE = ") +
           QString::number(DatCF->recordset()->field("CODICE").Value().toLongLong());
  };
  hooks.keyField = [] { return QStringLiteral("CODICE"); };
  hooks.cardTools = [this](bool on) { cardShown(on); };
  // The card is read for viewing, except a record just created, whose card opens for editing.
  hooks.enterUnlocked = [this] {
    // The caption of tab 1 doubles as state: NuovaAnag sets it to CapScheda plus "..." just before
    // showing the card, and this comparison recognises it. Both places must keep the same text, or
    // a new record would open for viewing.
    return SSTab1->TabCaption(1) != core::session().CapScheda + QStringLiteral("...");
  };
  hooks.beforeRelease = [this] {
    // NUOVO is set to 1 on the current row before the lock goes. The checks cover a list that is
    // missing, closed, empty or moved past either end, where there is no row to write to.
    const db::RecordsetPtr rs = DatCF->recordset();
    if (rs && rs->isOpen() && !rs->bof() && !rs->eof()) rs->field("NUOVO").setValue(1);
  };
  // The card object takes the tabs, the data control and the grid, so it is created after all
  // three are built, and after the hooks have been filled in.
  card_ = new core::ListCard(this, SSTab1, DatCF, GridCF, hooks);
  connect(DatCF, &db::DataControl::moveComplete, this, [this](int) { listMoved(); });
  connectSearches();
  connectCard();

  const core::Session& s = core::session();
  core::ApplyGridFonts(GridCF);
  // The tool sits on a card toolbar, so this can run only after buildCard has created ActiveBar23.
  if (s.IsoPaese == QLatin1String("US"))
    ActiveBar23->tool(core::kBand, QStringLiteral("IntraConai"))->setEnabled(false);
}

frmClienti::~frmClienti() = default;

void frmClienti::buildToolbars(QBoxLayout* layout) {
  ActiveBarPrc = cfToolbar(this, layout, "ActiveBarPrc", kMainTools);
  connect(ActiveBarPrc, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& tool) { toolClick(tool); });
}

void frmClienti::buildList(QWidget* tab) {
  auto* list = new QVBoxLayout(tab);
  auto* searches = new QHBoxLayout;
  // Each # is one digit place, so this mask is six places wide, while the one for MaskEdBox28 has
  // eleven.
  MaskEdBox11 = cfBox(tab, "MaskEdBox11", QString(6, QLatin1Char('#')), "Ricerca per ...");
  MaskEdBox12 = cfBox(tab, "MaskEdBox12", anyChars(40, true), "Ricerca per ...");
  MaskEdBox9 = cfBox(tab, "MaskEdBox9", anyChars(30, false), "Ricerca per ...");
  MaskEdBox28 = cfBox(tab, "MaskEdBox28", QString(11, QLatin1Char('#')), "Ricerca per P.Iva");
  MaskEdBox2 = cfBox(tab, "MaskEdBox2", anyChars(16, true), "Ricerca per Codice Fiscale");
  MaskEdBox16 = cfBox(tab, "MaskEdBox16", anyChars(40, false), "Ricerca per Referente");
  MaskEdBox1 = cfBox(tab, "MaskEdBox1", anyChars(10, true), "Ricerca per Codice Plus");
  // The number beside each box is its stretch factor. They add up to 15, so MaskEdBox12 with 4
  // gets about 4/15 of the row and MaskEdBox11 with 1 about 1/15.
  const std::pair<ui::MaskEdBox*, int> boxes[] = {
      {MaskEdBox11, 1}, {MaskEdBox12, 4}, {MaskEdBox9, 2}, {MaskEdBox28, 2},
      {MaskEdBox2, 2},  {MaskEdBox16, 3}, {MaskEdBox1, 1}};
  for (auto [box, stretch] : boxes) searches->addWidget(box, stretch);
  list->addLayout(searches);
  GridCF = new ui::DataGrid(tab, QStringLiteral("GridCF"));
  // These fields do more than fill the grid: setKind derives the SELECT list from the grid's
  // columns, so a field added here is also read from the table of each kind and must exist in all
  // of them. The loop below runs to 6 and has to follow the number of entries.
  const char* const columns[][2] = {
      {"CODICE", "Cod."},       {"CODICE_MRC", "Merc."}, {"NOMINATIVO", "Nominativo"},
      {"TELEFONO", "Telefono"}, {"FAX", "Fax"},          {"PERS_RIF", "Referente"}};
  for (int i = 0; i < 6; ++i) {
    GridCF->Columns().Add(i).setDataField(QLatin1String(columns[i][0]));
    GridCF->Columns()[i].setCaption(QLatin1String(columns[i][1]));
  }
  GridCF->setDataSource(DatCF);
  list->addWidget(GridCF, 1);
}

void frmClienti::buildCard(QWidget* tab) {
  auto* grid = new QGridLayout(tab);
  // Ties a widget to a column of DatCF, so the card follows the current record without copying
  // code. The row statement in lockSql selects every column, including ones bound here that the
  // grid does not show, such as ISO.
  auto bound = [this](QWidget* w, const char* field) {
    ui::SetDataField(w, QLatin1String(field));
    ui::FieldBinding::bind(w, DatCF, QLatin1String(field));
  };
  auto label = [tab](const char* name, const char* caption) {
    return ui::newLabel(tab, QLatin1String(name), QString::fromUtf8(caption));
  };
  auto button = [this, tab](const char* name) {
    auto* b = ui::newControl<QPushButton>(tab, QLatin1String(name));
    core::ActBarIco(b, QString(), {QStringLiteral("Legend")}, 10);
    return b;
  };
  // The code is the key by which lockSql and the notes query find the record, so the card displays
  // it read-only.
  Text1 = ui::newControl<QLineEdit>(tab, QStringLiteral("Text1"));
  Text1->setReadOnly(true);
  bound(Text1, "CODICE");
  MaskEdBox8 = cfBox(tab, "MaskEdBox8", anyChars(10, true));
  bound(MaskEdBox8, "CODICEPLUS");
  Text27 = ui::newControl<QLineEdit>(tab, QStringLiteral("Text27"));
  Text27->setReadOnly(true);
  Text27->setToolTip(QStringLiteral("Doppio-Click per eliminare ..."));
  bound(Text27, "TIPANA");
  MaskEdBox3 = cfBox(tab, "MaskEdBox3", anyChars(30, true));
  MaskEdBox3->setToolTip(QStringLiteral("Doppio-Click per eliminare ..."));
  bound(MaskEdBox3, "ZONA");
  MaskEdBox4 = cfBox(tab, "MaskEdBox4", anyChars(30, true));
  MaskEdBox4->setToolTip(QStringLiteral("Doppio-Click per eliminare ..."));
  bound(MaskEdBox4, "SETTORE");
  MaskEdBox6 = cfBox(tab, "MaskEdBox6", anyChars(30, true));
  bound(MaskEdBox6, "NAZIONE");
  MaskEdBox7 = cfBox(tab, "MaskEdBox7", anyChars(2, true));
  bound(MaskEdBox7, "ISO");
  MaskEdBox13 = cfBox(tab, "MaskEdBox13", anyChars(30, false));
  bound(MaskEdBox13, "TELEFONO");
  MaskEdBox14 = cfBox(tab, "MaskEdBox14", anyChars(30, false));
  bound(MaskEdBox14, "FAX");
  MaskEdBox15 = cfBox(tab, "MaskEdBox15", anyChars(40, false));
  bound(MaskEdBox15, "PERS_RIF");
  MaskEdBox17 = cfBox(tab, "MaskEdBox17", anyChars(20, true));
  bound(MaskEdBox17, "PART_IVA");
  MaskEdBox18 = cfBox(tab, "MaskEdBox18", anyChars(16, true));
  bound(MaskEdBox18, "COD_FISC");
  Combo6 = ui::newControl<QComboBox>(tab, QStringLiteral("Combo6"));
  for (const char* language : {"Default", "Inglese", "Francese", "Tedesco", "Spagnolo"})
    Combo6->addItem(QLatin1String(language));
  bound(Combo6, "LINGUART");
  Command22 = button("Command22");
  Command10 = button("Command10");
  Command11 = button("Command11");
  Command9 = button("Command9");
  TextNom = ui::newControl<QPlainTextEdit>(tab, QStringLiteral("TextNom"));
  TextNom1 = ui::newControl<QPlainTextEdit>(tab, QStringLiteral("TextNom1"));
  // Both address blocks are read-only and are changed through a double-click. A QPlainTextEdit
  // receives its mouse events on the viewport, so the event filter goes there; installed on the
  // widget itself it would miss the double-click.
  for (QPlainTextEdit* block : {TextNom, TextNom1}) {
    block->setReadOnly(true);
    block->setFont(QFont(QStringLiteral("Courier New"), 9));
    block->setToolTip(QStringLiteral("Doppio-click per modifica ..."));
    block->viewport()->installEventFilter(this);
  }
  // These three are watched for the double-click that their tooltips offer for clearing the value.
  for (QWidget* w : std::initializer_list<QWidget*>{Text27, MaskEdBox3, MaskEdBox4})
    w->installEventFilter(this);
  Label46 = label("Label46", "*** b l o c c a t o ***");
  Label46->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
  Label46->hide();
  Stoplight = ui::newLabel(tab, QStringLiteral("Stoplight"), QString());
  Stoplight->hide();

  auto* sides = new QVBoxLayout;
  ActiveBar21 = cfToolbar(tab, sides, "ActiveBar21", kFirstSideTools);
  ActiveBar23 = cfToolbar(tab, sides, "ActiveBar23", kSecondSideTools);
  // Both card toolbars end in the same cardToolClick, which gets the tool name without the
  // toolbar, so a name must not occur in both tables.
  for (ui::ToolBands* bar : {ActiveBar21, ActiveBar23})
    connect(bar, &ui::ToolBands::toolClick, this,
            [this](const QString&, const QString& tool) { cardToolClick(tool); });

  // r is the current grid row, and the last cell placed in a row moves it on with r++. The order
  // of these calls therefore matters: a widget added after the r++ lands one row lower.
  int r = 0;
  grid->addLayout(sides, r++, 0, 1, 6);
  grid->addWidget(label("Label1", "Codice"), r, 0);
  grid->addWidget(Text1, r, 1);
  grid->addWidget(label("Label2", "Codice Plus"), r, 2);
  grid->addWidget(MaskEdBox8, r, 3);
  grid->addWidget(Label46, r, 4);
  grid->addWidget(Stoplight, r++, 5);
  grid->addWidget(label("Label3", "Sede legale"), r, 0);
  grid->addWidget(TextNom, r, 1, 1, 2);
  grid->addWidget(label("Label4", "Sede amministrativa o altra sede"), r, 3);
  grid->addWidget(TextNom1, r++, 4, 1, 2);
  grid->addWidget(label("Label5", "Tipologia Anagrafica"), r, 0);
  grid->addWidget(Text27, r, 1);
  grid->addWidget(Command9, r, 2);
  grid->addWidget(label("Label6", "Zona/Regione"), r, 3);
  grid->addWidget(MaskEdBox3, r, 4);
  grid->addWidget(Command10, r++, 5);
  grid->addWidget(label("Label7", "Categoria"), r, 0);
  grid->addWidget(MaskEdBox4, r, 1);
  grid->addWidget(Command11, r, 2);
  grid->addWidget(label("Label8", "Nazione"), r, 3);
  grid->addWidget(MaskEdBox6, r, 4);
  grid->addWidget(Command22, r++, 5);
  grid->addWidget(label("Label9", "ISO"), r, 0);
  grid->addWidget(MaskEdBox7, r, 1);
  grid->addWidget(label("Label10", "Lingua Articolo"), r, 3);
  grid->addWidget(Combo6, r++, 4);
  grid->addWidget(label("Label11", "Telefono"), r, 0);
  grid->addWidget(MaskEdBox13, r, 1);
  grid->addWidget(label("Label12", "Fax"), r, 3);
  grid->addWidget(MaskEdBox14, r++, 4);
  grid->addWidget(label("Label13", "Referente"), r, 0);
  grid->addWidget(MaskEdBox15, r, 1);
  // The row of MaskEdBox15 has no right-hand cell to carry the r++, so the step is made by itself.
  ++r;
  grid->addWidget(label("Label14", "Partita IVA"), r, 0);
  grid->addWidget(MaskEdBox17, r, 1);
  grid->addWidget(label("Label15", "Codice Fiscale"), r, 3);
  grid->addWidget(MaskEdBox18, r++, 4);
  // By now r is 9, one past the last row used (0 for the toolbars, 1 to 8 for the fields). Giving
  // that empty row the stretch lets it take the spare height and keeps the fields together at the
  // top.
  grid->setRowStretch(r, 1);
}

// Adapts the window to its kind: tools shown or hidden first, then StrAdo0, the column list that
// listSql and NuovaAnag select. The address of kind is kept, not a copy, so the object passed in
// must outlive the window.
void frmClienti::setKind(const CounterpartyKind& kind) {
  kind_ = &kind;
  const bool carriers = kind.carriers();
  const bool customers = kind.customers();
  // Carriers lose the sorting, search, envelope and transfer tools; customers and suppliers keep
  // them.
  for (const char* t : {"Ordina", "Ricerca", "Busta", "Copia"})
    tool(QLatin1String(t))->setVisible(!carriers);
  ActiveBar21->tool(core::kBand, QStringLiteral("Contratti"))->setVisible(customers);
  for (const char* t : {"Tessere Cliente", "Listini Gruppi"})
    ActiveBar23->tool(core::kBand, QLatin1String(t))->setVisible(customers);
  // The ledger of a counterparty belongs to the accounting windows, not to this one.
  ActiveBar21->tool(core::kBand, QStringLiteral("Partitario"))->setEnabled(false);
  // The contracts list comes with the contracts: until its opener is there the tool waits.
  if (customers)
    core::applyOpenerAvailability(ActiveBar21->tool(core::kBand, QStringLiteral("Contratti")),
                                  QStringLiteral("VisElencoContratti"));
  // A search on the loaded list filters the list's own rows: the list reads every searched
  // column, also those the grid does not show (the VAT number, the tax code, the additional
  // code).
  StrAdo0 = core::CampiGrid(GridCF);
  // A searched column is added unless the grid already supplies it, so that none is selected
  // twice. The comparison ignores case, as SQL column names do: a searched "nominativo" would
  // match NOMINATIVO and be skipped, while PART_IVA, absent from the grid, would be appended. The
  // split relies on the list being joined by a comma and one space.
  const QStringList gridColumns = StrAdo0.split(QStringLiteral(", "));
  for (const QString& column : searchedColumns_)
    if (!gridColumns.contains(column, Qt::CaseInsensitive))
      StrAdo0 += QStringLiteral(", ") + column;
  // addedColumns is appended with nothing in between, so it must be empty or start with its own
  // comma.
  StrAdo0 += QStringLiteral(", SOSP_CF") + QLatin1String(kind.addedColumns);
}

// The table name goes into the SQL as text, and it comes from the kind's own entry, not from
// input.
QString frmClienti::riftb() const { return QLatin1String(kind_->table); }

QString frmClienti::listSql() const {
  const core::Session& s = core::session();
  QString condition;
  // The kind's own row condition takes precedence, and the configured one is considered only for a
  // kind without any. A configured text that is blank or not a single condition is left out, and
  // the list then opens unfiltered.
  if (kind_->rowCondition) {
    condition = QStringLiteral(" WHERE ") + QLatin1String(kind_->rowCondition);
  } else if (!s.QryIntegrCF.trimmed().isEmpty() && core::isSingleCondition(s.QryIntegrCF)) {
    // Only one plain condition, as the configuration window accepts it.
    condition = QStringLiteral(" WHERE ") + s.QryIntegrCF.trimmed();
  }
  // The ORDER BY closes the statement so that the LIMIT 0 of fast opening can simply follow it.
  // With that limit the query still returns its columns, only no rows, so DatCF gets an open,
  // empty recordset.
  QString sql = QStringLiteral("SELECT ") + StrAdo0 + QStringLiteral(" FROM ") + riftb() +
                condition + QStringLiteral(" ORDER BY NOMINATIVO");
  // Fast opening: the list opens empty until the user searches.
  if (s.FastExe && s.QrySelCF) sql += QStringLiteral(" LIMIT 0");
  return sql;
}

void frmClienti::shown() {
  core::InsTextTTT(MaskEdBox11->toolTip(), MaskEdBox12);
  core::InsTextTTT(MaskEdBox11->toolTip(), MaskEdBox9);
  // The cursor starts in a search box, which is where work begins when fast opening has left the
  // list empty.
  MaskEdBox12->setFocus();
}

ui::Tool* frmClienti::tool(const QString& name) const {
  return ActiveBarPrc->tool(core::kBand, name);
}

ui::Tool* frmClienti::toolById(int id) const { return ActiveBarPrc->toolById(core::kBand, id); }

int frmClienti::lockFlag() const { return card_->lockFlag(); }

bool frmClienti::onCard() const { return card_->cardShown(); }

// A Tag of "0" on DatCF counts as having no record, even when the card object reports a row.
bool frmClienti::hasRecord() const { return card_->hasRow() && DatCF->Tag() != QLatin1String("0"); }

db::RecordsetPtr frmClienti::headerRecordset() { return DatCF->recordset(); }

QString frmClienti::cardTabCaption() const { return SSTab1->TabCaption(1); }

QString frmClienti::callerTag() const { return ui::Tag(this); }

void frmClienti::returnFocus() {
  activateWindow();
  setFocus();
}

// Later activations go to AdoFormAct, which is told whether the row lock is held. The recordset
// test comes before focused_ is set, so an activation without a recordset does not use up the one
// that is skipped.
void frmClienti::Form_Activate() {
  core::runProcedure(QStringLiteral("Sect. Form_Activate()"), [&] {
    if (!DatCF->recordset()) return;
    // The first activation follows the opening, which has just read the list.
    if (!focused_) {
      focused_ = true;
      return;
    }
    core::AdoFormAct(10, DatCF, card_->lockFlag() != 0);
  });
}

// ---- Main toolbar --------------------------------------------------------------------------

void frmClienti::toolClick(const QString& name) {
  ui::Tool* clicked = tool(name);
  core::runTool(name, {{"Crea", [this] { NuovaAnag(); }},
                       {"Cancella",
                        [this, clicked] {
                          // The tool stays disabled while CancAnag runs, so a second click cannot
                          // start another deletion in the meantime.
                          clicked->setEnabled(false);
                          CancAnag(kind(), DatCF);
                          clicked->setEnabled(true);
                        }},
                       {"Ordina", [this] { Ordina(); }},
                       {"Ricerca", [this] { RicercaCF(); }},
                       {"Stampa", [this] { StampeAnag(this, kind(), DatCF, onCard()); }},
                       {"Busta", [this] { Busta(); }},
                       {"Copia", [this] { TrasfAnag(kind(), DatCF); }},
                       {"Exp. Word", [this] { exportList(11); }},
                       {"Exp. Excel", [this] { exportList(12); }},
                       {"Exp. Html", [this] { exportList(13); }},
                       {"Info", [this] { Info(); }},
                       {"Telefono", [this] { TelefonoCF(QStringLiteral("TELEFONO")); }},
                       {"Fax", [this] { TelefonoCF(QStringLiteral("FAX")); }},
                       {"Uscita", [this] {
                          ui::restorePointer();
                          Uscita();
                        }}});
}

// Creates a record and takes the user straight to its card. DatCF is reopened on the new code
// alone, the card is opened for editing, the defaults are written, and the name editor comes last.
// Each step that fails ends the procedure, so defaults are written only once the card is showing
// the new record.
void frmClienti::NuovaAnag() {
  core::runProcedure(QStringLiteral("Sect. NuovaAnag()"), [&] {
    const db::RecordsetPtr rs = card_->list();
    if (!rs || !rs->isOpen()) return;
    // No code means that no record was created, and the list is left as it was.
    const std::optional<qint64> code = addNewCounterparty(kind(), DatCF);
    if (!code) return;
    QString statement = QStringLiteral("SELECT ") + StrAdo0 + QStringLiteral(" FROM ") + riftb() +
                        QStringLiteral(" WHERE CODICE = ") + QString::number(*code);
    QString noOrder;
    core::QueryDB2(DatCF, QString(), statement, noOrder);
    const db::RecordsetPtr found = DatCF->recordset();
    if (!found || found->RecordCount() == 0) return;
    // The caption must change before showCreated, because the enterUnlocked hook reads it to
    // decide between viewing and editing.
    if (SSTab1->isTabVisible(1))
      SSTab1->setTabCaption(1, core::session().CapScheda + QStringLiteral("..."));
    if (!card_->showCreated()) return;
    // DatCF now holds a one-row list, so a position remembered from the earlier list no longer
    // applies.
    card_->clearBookmark();
    // The recordset is asked from DatCF again instead of reusing found, since opening the card may
    // have put a different one there.
    writeNewCounterpartyDefaults(kind(), DatCF->recordset());
    NominativoCF(QStringLiteral("00"));
  });
}

void frmClienti::Busta() {
  core::runProcedure(QStringLiteral("Sect. Busta()"), [&] {
    GridCF->setFocus();
    // The tab index serves as the mode: 0 prints from the list, 1 from the card.
    int mode = SSTab1->Tab();
    print::StampBusta(mode, 1, DatCF, riftb(), Combo5);
  });
}

// The mode selects the format, as toolClick passes it: 11 for Word, 12 for Excel, 13 for Html.
void frmClienti::exportList(int mode) {
  core::Session& s = core::session();
  int modal = 0, printIt = 0;
  // The folder and file name are joined directly, so PathStampe has to end with its separator.
  QString path = s.PathStampe + QStringLiteral("Clienti.rpt");
  QString columns = QLatin1String(kExportColumns);
  print::RptData list;
  list.control = DatCF;
  print::StampRpt(modal, mode, printIt, path, list, s.StmpTabelle, s.StmpFormule, columns,
                  s.StmpSort, s.StmpParam);
}

void frmClienti::Info() {
  if (!hasRecord()) return;
  // Notes can be edited only on the card, and not while its tab carries the CapSchedaDc caption.
  // On the list onCard() is false, so the flag passed to DocNote is false there.
  bool editable = onCard() && SSTab1->TabCaption(1) != core::session().CapSchedaDc;
  if (onCard()) {
    pickers::DocNote(10, DatCF->recordset(), QString(), nullptr, editable);
    return;
  }
  // On the list the notes come from a recordset of their own, saved by the notes editor's
  // caller here.
  auto notes = db::Recordset::create();
  // The code is bound as a parameter and the query runs on the list's own connection. The notes
  // columns are named here because the list's statement need not include them.
  notes->Open(QStringLiteral("SELECT CODICE, ANNOTAZ, ANNOTAZ1, NOTE_VARIE FROM ") + riftb() +
                  QStringLiteral(" WHERE CODICE = ?"),
              DatCF->recordset()->ActiveConnection(), db::adOpenKeyset, db::adLockOptimistic,
              {DatCF->recordset()->field("CODICE").Value()});
  pickers::DocNote(10, notes, QString(), nullptr, editable);
  // DocNote may have closed the recordset already, hence the test.
  if (notes->isOpen()) notes->Close();
}

// ---- Keys, closing, unload ----------------------------------------------------------------

void frmClienti::keyPressEvent(QKeyEvent* event) {
  // Function keys stop here even when they do nothing: F5 matches no branch and is simply
  // accepted, whereas a letter key goes on to the base class. Escape leaves the window from the
  // list and returns to the list from the card, but has no effect while tab 0 is disabled.
  const int key = event->key();
  if (key == Qt::Key_Escape) {
    if (SSTab1->Tab() == 0)
      Uscita();
    else if (SSTab1->isTabEnabled(0))
      SSTab1->setTab(0);
  } else if (key == Qt::Key_F4) {
    ui::Tool* create = tool(QStringLiteral("Crea"));
    // F4 must not get round a tool that is disabled or hidden, so both states are checked before
    // the click.
    if (create->enabled() && create->visible()) create->click();
  } else if (key == Qt::Key_F8) {
    tool(QStringLiteral("Stampa"))->click();
  } else if (key < Qt::Key_F1 || key > Qt::Key_F12) {
    core::DesignedWindow::keyPressEvent(event);
    return;
  }
  event->accept();
}

void frmClienti::closeEvent(QCloseEvent* event) {
  // The card can refuse the close; ignoring the event then keeps the window open with its state
  // untouched.
  if (card_->closeRefused()) {
    event->ignore();
    return;
  }
  core::DesignedWindow::closeEvent(event);
}

void frmClienti::unload() {
  // The lock is released first, then the menu tools that ApriAnagCF switched off are enabled
  // again. The names here and in its toolsOff lists must stay in step, or a tool would remain
  // disabled after the window has closed.
  card_->release();
  if (kind_->customers()) {
    enableMainTool(QStringLiteral("Anagrafiche"), QStringLiteral("Clienti"));
    enableMainTool(QStringLiteral("zToolbar1"), QStringLiteral("Clienti"));
  } else if (kind_->suppliers()) {
    enableMainTool(QStringLiteral("Anagrafiche"), QStringLiteral("Fornitori"));
    enableMainTool(QStringLiteral("zToolbar1"), QStringLiteral("Fornitori"));
  } else {
    enableMainTool(QStringLiteral("Anagrafiche"), QStringLiteral("Vettori"));
  }
}

// ---- The opener -----------------------------------------------------------------------------

int ApriAnagCF(const QString& letter) {
  // Only the first character counts, so "CX" opens the same kind as "C". An empty letter is looked
  // up as a blank, and a letter without a kind ends the call with -1 before any window is made.
  const CounterpartyKind* kind = counterpartyKind(letter.isEmpty() ? ' ' : letter[0].toLatin1());
  if (!kind) return -1;
  core::OpenerShape s;
  s.name = QStringLiteral("ApriAnagCF");
  s.window = QStringLiteral("frmClienti");
  s.key = QLatin1String(kind->registryKey);
  s.tag = QLatin1String(kind->tag);
  s.caption = core::CaptionSource::fromMessage(kind->captionMessage);
  // setKind has to run before the list is read, because listSql uses the kind and the column list
  // it stores.
  s.prepare = [kind](QWidget* w) { static_cast<frmClienti*>(w)->setKind(*kind); };
  // The statement is supplied as a function of the window, not as fixed text, so it is built from
  // the state of that particular window.
  s.data = {{QStringLiteral("DatCF"), QStringLiteral("CLIENTI.mdf"), false,
             [](QWidget* w) { return static_cast<frmClienti*>(w)->listSql(); }}};
  // Suppliers and carriers sit 500 twips right of the left edge, so that they do not cover a
  // customers window exactly.
  s.show = core::ShowMode::None;
  // ShowMode::None leaves the showing to this callback, which places the window itself. Only a
  // placement mode of 0 is altered: customers keep 0, suppliers and carriers get 500, and any
  // other mode is passed on unchanged. A nonzero result from VisFinest is raised as an error.
  s.opened = [kind](QWidget* w) {
    int position = core::placementMode();
    if (!kind->customers() && position == 0) position = 500;
    if (core::VisFinest(core::mainWindow(), w, position) != 0)
      throw std::runtime_error("The counterparty window could not be shown");
  };
  if (kind->customers()) {
    s.toolsOff = {{QStringLiteral("Anagrafiche"), QStringLiteral("Clienti")},
                  {QStringLiteral("zToolbar1"), QStringLiteral("Clienti")}};
  } else if (kind->suppliers()) {
    s.toolsOff = {{QStringLiteral("Anagrafiche"), QStringLiteral("Fornitori")},
                  {QStringLiteral("zToolbar1"), QStringLiteral("Fornitori")}};
  } else {
    s.toolsBack = {{QStringLiteral("Anagrafiche"), QStringLiteral("Vettori")}};
  }
  s.edition = 0;
  s.lists = {{90, QStringLiteral("Combo5"), 1, false}, {91, QStringLiteral("Combo6"), 1, false}};
  s.shown = [](QWidget* w) { static_cast<frmClienti*>(w)->shown(); };
  return core::runOpener(s);
}

void registerCounterpartyWindow() {
  core::registerWindow<frmClienti>(QStringLiteral("frmClienti"));
  // The letter is the second argument. When the list is shorter, value(1) yields an empty variant,
  // so ApriAnagCF receives an empty string instead of reading past the end.
  core::registerWindowOpener(
      QStringLiteral("ApriAnagCF"), QStringLiteral("frmClienti"),
      [](QVariantList& args) { return ApriAnagCF(args.value(1).toString()); });
}

}  // namespace parties
