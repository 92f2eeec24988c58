/*
 * Runs a window that lists the contacts of one chosen table and shows the current one as a card
 * with its history. List statements are built from a table name, kept in the window's tag, and
 * opened on DatF; a move of DatF re-reads the history into DatData. Entering the card tab locks
 * the current row and leaving it gives the lock back, with ConnBlocco, Bloccato, TestoCmd and
 * Segnalibro carrying that state between the two. While busy or loading_ is set, moves of DatF do
 * not touch the history.
 */
#include "crm/frmCCArea.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QVBoxLayout>

#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/devices/email.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/windows/focus.h"
#include "core/windows/formaperti.h"
#include "core/windows/grids.h"
#include "core/windows/listcard.h"
#include "core/windows/openers.h"
#include "core/windows/windows.h"
#include "crm/dataerrors.h"
#include "crm/frmCCAreaMnt.h"
#include "crm/listnames.h"
#include "crm/schema.h"
#include "docdialogs/addresssets.h"
#include "office/frmStatBI.h"
#include "parties/boxes.h"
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

namespace crm {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// The list grid's background: ordinary lists, the blocked contacts, the plan tables.
const QColor kListColour(230, 237, 255);
const QColor kLockedColour(255, 224, 192);
const QColor kPlanColour(255, 255, 192);

// The commands that later parts of the area bring, by tool and the procedure that serves it.
struct LaterCommand {
  const char* bar;
  const char* tool;
  const char* procedure;
};
// Each row must name an existing bar, because holdUnavailable and showEvent look it up by object
// name and use the result directly. A new tool that depends on a registered opener needs a row
// here to be held off.
constexpr LaterCommand kLaterCommands[] = {
    {"ActiveBarPrc", "Evasione", "EvasNom"}, {"ActiveBarPrc", "Send", "ElabInvio"},
    {"ActiveBarPrc", "Stampa", "StampaNom"}, {"ActiveBarPrc", "Gestione", "GestMnt"},
    {"ActiveBar32", "SendNom", "TrasfNom"},  {"ActiveBar31", "Statistiche", "DocDatAreaStat"}};

}  // namespace

// Builds the window from the top down, and the order counts. The data controls come before the
// tabs because buildList binds its grid and fields to DatF; OptMem12 comes after both tabs because
// it shows and hides their widgets; the tab signal is connected near the end, when there is
// something to enter.
frmCCArea::frmCCArea(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmCCArea"),
                           QStringLiteral("Area Commerciale")) {
  resize(980, 680);
  auto* layout = new QVBoxLayout(this);
  ActiveBarPrc = new ui::ToolBands(this, layout, QStringLiteral("ActiveBarPrc"));
  ui::Band* band = ActiveBarPrc->addBand(core::kBand, ui::BandKind::ToolBar);
  // The ids matter beyond this list: mainTools switches the tools with ids 0 to 9, except 4,
  // between list and card. A new tool that must stay usable on the card needs an id of 10 or more.
  band->addTool(QStringLiteral("Nuovo"), {.id = 0, .toolTip = QStringLiteral("Nuovo Nominativo")});
  band->addTool(QStringLiteral("Cancella"), {.caption = QStringLiteral("Cancella"), .id = 1});
  band->addTool(QStringLiteral("All"), {.caption = QStringLiteral("  A l l  "),
                                        .id = 16,
                                        .type = ui::ToolType::Check,
                                        .visible = false});
  band->addTool(QStringLiteral("Evasione"), {.caption = QStringLiteral("Evasione"), .id = 13});
  band->addTool(QStringLiteral("Ricerca"),
                {.id = 2, .toolTip = QStringLiteral("Condizioni di Ricerca")});
  band->addTool(QStringLiteral("Send"), {.id = 3, .toolTip = QStringLiteral("Attiva Flag Send")});
  band->addTool(QStringLiteral("Stampa"), {.caption = QStringLiteral("Stampa"), .id = 4});
  band->addTool(QStringLiteral("Tabella"),
                {.id = 5, .type = ui::ToolType::Combo, .items = contactListNames()});
  band->addTool(QStringLiteral("NomeTabella"), {.id = 17, .type = ui::ToolType::Label});
  band->addTool(QStringLiteral("Gestione"), {.caption = QStringLiteral("Gestione"), .id = 6});
  band->addTool(
      QStringLiteral("Vincoli"),
      {.id = 18, .type = ui::ToolType::Check, .toolTip = QStringLiteral("Visualizza Vincoli")});
  band->addTool(QStringLiteral("BI"),
                {.id = 19, .toolTip = QStringLiteral("Business Intelligence")});
  band->addTool(QStringLiteral("Uscita"), {.id = 10, .toolTip = QStringLiteral("Uscita (Esc)")});
  // Chosen before toolChange is connected below, so this first choice does not run the combo
  // handler and reads no list.
  band->tool(QStringLiteral("Tabella"))->setListIndex(0);
  // The window opens on the list, and this tool belongs to the card: mainTools turns it on when
  // the card is entered.
  band->tool(QStringLiteral("Evasione"))->setEnabled(false);
  core::ActBarIco(ActiveBarPrc, core::kBand,
                  {QStringLiteral("Nuovo,New"), QStringLiteral("Cancella,Delete"),
                   QStringLiteral("Evasione,Run"), QStringLiteral("Ricerca,Search"),
                   QStringLiteral("Gestione,Download")},
                  1);
  core::ActBarIco(ActiveBarPrc, core::kBand,
                  {QStringLiteral("Send,Select"), QStringLiteral("Stampa,Print"),
                   QStringLiteral("Uscita,Exit")},
                  0);
  core::ActBarIco(ActiveBarPrc, core::kBand,
                  {QStringLiteral("Vincoli,BOM"), QStringLiteral("BI,BI")}, 3);
  core::connectProcedure(ActiveBarPrc, &ui::ToolBands::toolClick, this, QString(),
                         [this](const QString&, const QString& t) { ActiveBarPrc_ToolClick(t); });
  connect(ActiveBarPrc, &ui::ToolBands::toolChange, this, [this](const QString&, const QString& t) {
    if (t == QLatin1String("Tabella")) ActiveBarPrc_ComboSelChange();
  });

  DatF = new db::DataControl(this, QStringLiteral("DatF"));
  DatData = new db::DataControl(this, QStringLiteral("DatData"));
  const core::ListCardTabs tabs = core::addListCardTabs(this, layout);
  SSTab1 = tabs.tabs;
  buildList(tabs.list);
  buildCard(tabs.card);
  connectSearches();

  auto* bottom = new QHBoxLayout;
  OptMem1 = ui::newControl<QRadioButton>(this, QStringLiteral("OptMem1"));
  OptMem1->setText(QStringLiteral("Griglia"));
  OptMem2 = ui::newControl<QRadioButton>(this, QStringLiteral("OptMem2"));
  OptMem2->setText(QStringLiteral("Campo"));
  Stoplight = ui::newControl<QLabel>(this, QStringLiteral("Stoplight"));
  Stoplight->setFixedSize(24, 24);
  bottom->addStretch(1);
  bottom->addWidget(Stoplight);
  bottom->addWidget(OptMem1);
  bottom->addWidget(OptMem2);
  layout->addLayout(bottom);
  // A group of their own makes the two options exclude each other without drawing in other radio
  // buttons of the window.
  auto* display = new QButtonGroup(this);
  display->addButton(OptMem1);
  display->addButton(OptMem2);
  (core::session().CampGrig == 1 ? OptMem2 : OptMem1)->setChecked(true);
  // The clicked signal comes from the user's click and not from setChecked, so the initial choice
  // takes effect through the direct OptMem12 call below.
  for (QRadioButton* o : {OptMem1, OptMem2})
    connect(o, &QRadioButton::clicked, this, [this] { OptMem12(); });
  Stoplight->hide();
  OptMem1->hide();
  OptMem2->hide();
  OptMem12();

  for (ui::DataGrid* g : {GridF, GridData}) core::ApplyGridFonts(g);

  // Connected after the tabs are built. ActiveBarPrc_ComboSelChange and leaveCard also call the
  // handler directly, where a refresh is needed without waiting for a move.
  connect(DatF, &db::DataControl::moveComplete, this, [this](int reason) {
    core::runProcedure(QStringLiteral("Sect. DatF_MoveComplete()"),
                       [&] { DatF_MoveComplete(reason); });
  });
  connect(DatData, &db::DataControl::moveComplete, this,
          [this](int reason) { core::AdoNumRec(DatData, reason); });
  // A history just read stands on its first row, which is then the current one.
  connect(DatData, &db::DataControl::recordsetChanged, this,
          [this] { core::AdoNumRec(DatData, db::adRsnMoveFirst); });
  // No grid is passed here because buildList has already connected GridF; a second connection
  // would show each of its errors twice.
  connectDataErrors(this, nullptr, {DatF, DatData});
  // Connected once the pages exist, since QTabWidget also emits currentChanged when its first page
  // is added, and that must not start entering or leaving a card.
  connect(SSTab1, &QTabWidget::currentChanged, this, [this](int tab) { SSTab1_Click(tab); });
  connect(SSTab1, &ui::SSTab::tabMouseDown, this,
          [this](int, Qt::MouseButton) { core::VrfSSTab(focusWidget(), SSTab1); });
  // Lets eventFilter see double clicks on the tab bar, which is how editing of an open card
  // begins.
  SSTab1->tabBar()->installEventFilter(this);
  holdUnavailable();
}

frmCCArea::~frmCCArea() = default;

// Builds the list tab: the search boxes, a small tool bar, the contact grid, two phone fields and
// the history in its two forms. Everything bound here follows the current row of DatF.
void frmCCArea::buildList(QWidget* tab) {
  auto* list = new QVBoxLayout(tab);
  auto* searches = new QHBoxLayout;
  // Makes one search box and appends it to the row, so the order of the calls below is the order
  // on screen. A null tip leaves the box without a tooltip at this point.
  const auto box = [&](const char* name, int length, const char* tip) {
    ui::MaskEdBox* b = parties::upperBox(tab, QLatin1String(name), length);
    if (tip) b->setToolTip(QString::fromUtf8(tip));
    searches->addWidget(b);
    return b;
  };
  MaskEdBox20 = new ui::MaskEdBox(tab, QStringLiteral("MaskEdBox20"));
  MaskEdBox20->setMask(QStringLiteral("#####"));
  MaskEdBox20->setToolTip(QStringLiteral("Ricerca per ..."));
  searches->addWidget(MaskEdBox20);
  MaskEdBox12 = box("MaskEdBox12", 33, "Ricerca per ...");
  MaskEdBox19 = box("MaskEdBox19", 40, "Ricerca per ...");
  MaskEdBox1 = box("MaskEdBox1", 40, "Ricerca per 2^ Persona Rif.");
  MaskEdBox31 = box("MaskEdBox31", 40, "Ricerca per Telefono");
  MaskEdBox22 = box("MaskEdBox22", 40, "Ricerca per Fax");
  MaskEdBox23 = box("MaskEdBox23", 60, "Ricerca per E-mail");
  MaskEdBox2 = box("MaskEdBox2", 60, nullptr);
  MaskEdBox3 = box("MaskEdBox3", 60, nullptr);
  Check17 = ui::newCheckBox(tab, QStringLiteral("Check17"), QStringLiteral("Ricerca Increm."));
  Check17->setToolTip(QStringLiteral("Increm.=dall'inizio     Assol.=ovunque"));
  searches->addWidget(Check17);
  list->addLayout(searches);

  auto* bar = new QHBoxLayout;
  ActiveBar32 = new ui::ToolBands(tab, bar, QStringLiteral("ActiveBar32"));
  ui::Band* band = ActiveBar32->addBand(core::kBand, ui::BandKind::ToolBar);
  band->addTool(
      QStringLiteral("Google Maps"),
      {.id = 0, .type = ui::ToolType::Check, .toolTip = QStringLiteral("Copia su clipboard ...")});
  band->addTool(QStringLiteral("SendNom"),
                {.caption = QStringLiteral("Invia"),
                 .id = 1,
                 .toolTip = QStringLiteral("Trasferisce il Nominativo nella tabella ...")});
  core::ActBarIco(ActiveBar32, core::kBand,
                  {QStringLiteral("Google Maps,Google"), QStringLiteral("SendNom,Download")}, 1);
  core::connectProcedure(ActiveBar32, &ui::ToolBands::toolClick, this, QString(),
                         [this](const QString&, const QString& t) { ActiveBar32_ToolClick(t); });
  // Starts hidden; DatF_MoveComplete and leaveCard hide it again, so what it shows for one contact
  // does not stay up for the next.
  Combo2 = ui::newControl<QComboBox>(tab, QStringLiteral("Combo2"));
  Combo2->hide();
  bar->addWidget(Combo2);
  bar->addStretch(1);
  list->addLayout(bar);

  GridF = new ui::DataGrid(tab, QStringLiteral("GridF"));
  // Other code relies on these positions: column 0 is swapped with column 1 for plan tables,
  // column 8 takes the date format, and GridF_HeadClick chooses the sort by index. Inserting a
  // column means adjusting those places and the loop bound of 9.
  const char* const columns[][2] = {{"", "Ord."},
                                    {"CODICE", "Cod."},
                                    {"NOMINATIVO", "Nominativo"},
                                    {"PERS_RIF", "Persona Rif."},
                                    {"LOCALITA", "Località"},
                                    {"PROVINCIA", "Prov."},
                                    {"CELLULARE", "CELLULARE"},
                                    {"ULTCONTAT", "Ult. Cont."},
                                    {"DATACONT", "Data Ultimo Contatto"}};
  for (int i = 0; i < 9; ++i) {
    GridF->Columns().Add(i).setDataField(QLatin1String(columns[i][0]));
    GridF->Columns()[i].setCaption(QString::fromUtf8(columns[i][1]));
  }
  // The date is six digits shown in pairs, and the 0 keeps a leading zero that a number has lost:
  // 50131 appears as 05-01-31.
  GridF->Columns()[8].setNumberFormat(QStringLiteral("0#-##-##"));
  GridF->Columns()[0].setVisible(false);
  GridF->setDataSource(DatF);
  // Read-only by default; ActiveBarPrc_ComboSelChange allows updates while a plan table is shown.
  GridF->setAllowUpdate(false);
  QPalette palette = GridF->palette();
  palette.setColor(QPalette::Base, kListColour);
  GridF->setPalette(palette);
  list->addWidget(GridF, 3);
  core::connectProcedure(GridF->horizontalHeader(), &QHeaderView::sectionClicked, this,
                         QStringLiteral("Sect. GridF_HeadClick()"),
                         [this](int col) { GridF_HeadClick(col); });
  // Changing the tab is enough to open the card: the tab signal leads through SSTab1_Click to
  // enterCard, which takes the lock.
  core::onRowDoubleClick(GridF, [this] {
    if (SSTab1->TabVisible(1)) SSTab1->setTab(1);
  });
  connectDataErrors(this, GridF, {});
  core::onMouseUp(GridF->viewport(),
                  [this](int button, int shift) { core::AdoGCMouse(DatF, button, shift); });
  // The "Ord." cell of the plan tables takes numbers only (an empty cell is 0).
  GridF->setBeforeColUpdate([](int col, const QVariant&, const QVariant& value, bool& cancel) {
    if (col != 0) return;
    const QString text = value.toString().trimmed();
    bool ok = text.isEmpty();
    if (!ok) text.toDouble(&ok);
    cancel = !ok;
  });

  // Turns a null left by an emptied order cell into 0 in the record itself. The plan test is
  // needed because the statements of the other lists do not select FORZORD, so there would be no
  // such field to read.
  connect(GridF, &ui::DataGrid::afterColUpdate, this, [this](int col) {
    const db::RecordsetPtr rs = DatF->recordset();
    if (col == 0 && planTable() && rs && !rs->eof() &&
        rs->field(QStringLiteral("FORZORD")).isNull())
      rs->field(QStringLiteral("FORZORD")) = 0;
  });

  auto* under = new QHBoxLayout;
  Text2 = ui::newControl<QLineEdit>(tab, QStringLiteral("Text2"));
  Text2->setReadOnly(true);
  ui::FieldBinding::bind(Text2, DatF, QStringLiteral("TELEFONO"));
  Text7 = ui::newControl<QLineEdit>(tab, QStringLiteral("Text7"));
  Text7->setReadOnly(true);
  ui::FieldBinding::bind(Text7, DatF, QStringLiteral("CELLULARE"));
  under->addWidget(Text2);
  under->addWidget(Text7);
  list->addLayout(under);
  // GridData0 and Text4 take the same place below the list, as two forms of the history; OptMem12
  // shows one and hides the other.
  GridData0 = new ui::DataGrid(tab, QStringLiteral("GridData0"));
  Text4 = ui::newControl<QPlainTextEdit>(tab, QStringLiteral("Text4"));
  Text4->setReadOnly(true);
  ui::FieldBinding::bind(Text4, DatF, QStringLiteral("NOTE"));
  list->addWidget(GridData0, 2);
  list->addWidget(Text4, 2);
}

// The tag is set by ActiveBarPrc_ComboSelChange after the new list has been opened, so it names
// the table whose rows DatF holds, not merely the one picked in the combo.
QString frmCCArea::currentList() const { return ui::Tag(this).trimmed(); }

// The combo index doubles as the TIPOTAB value under which tbXDati stores a list's history.
// Reordering the lists would therefore attach stored history to the wrong table.
int frmCCArea::listNumber() const { return tool(QStringLiteral("Tabella"))->listIndex(); }

bool frmCCArea::planTable() const { return isPlanTable(currentList()); }

bool frmCCArea::onCard() const { return SSTab1->Tab() == 1; }

// Needs an open recordset standing on a row, and also a position in the control's Tag: an empty
// Tag or "0" counts as no contact even when the recordset has a current row.
bool frmCCArea::hasContact() const {
  const db::RecordsetPtr rs = DatF->recordset();
  if (!rs || !rs->isOpen() || rs->bof() || rs->eof()) return false;
  const QString position = DatF->Tag();
  return !position.isEmpty() && position != QLatin1String("0");
}

// Gives 0 when there is no current contact, so a caller must treat 0 as none and not as a code.
qlonglong frmCCArea::statisticsContact() const {
  if (!hasContact()) return 0;
  return DatF->recordset()->field(QStringLiteral("CODICE")).Value().toLongLong();
}

ui::Tool* frmCCArea::tool(const QString& name) const {
  return ActiveBarPrc->tool(core::kBand, name);
}

// Use this rather than setEnabled when a change of state turns tools on: a tool held off by its
// opener stays disabled whatever is asked. A null tool is ignored.
void frmCCArea::setTool(ui::Tool* t, bool enabled) {
  if (t) t->setEnabled(enabled && !core::heldOffByOpener(t));
}

// Passes each listed tool to the opener registry under its procedure name. It looks up bars of all
// parts of the window, so it has to run after both tabs are built.
void frmCCArea::holdUnavailable() {
  for (const LaterCommand& c : kLaterCommands) {
    auto* bar = findChild<ui::ToolBands*>(QLatin1String(c.bar));
    core::applyOpenerAvailability(bar->tool(core::kBand, QLatin1String(c.tool)),
                                  QLatin1String(c.procedure));
  }
}

void frmCCArea::showEvent(QShowEvent* event) {
  // The opener enables the statistics tool; it stays held off while its window is not there.
  for (const LaterCommand& c : kLaterCommands) {
    ui::Tool* t =
        findChild<ui::ToolBands*>(QLatin1String(c.bar))->tool(core::kBand, QLatin1String(c.tool));
    // This can only disable: a tool that is not held off keeps the state it arrived with. It runs
    // before the base class handles the show.
    if (core::heldOffByOpener(t)) t->setEnabled(false);
  }
  core::DesignedWindow::showEvent(event);
}

// Joins the select from StrAdo0, the table and the tail. The tail goes before the limit, so it may
// hold conditions and an order but no limit of its own. With fastEmpty and both session switches
// set, an ordinary table T with the tail " ORDER BY NOMINATIVO" ends in " FROM T ORDER BY
// NOMINATIVO LIMIT 0", which opens the columns without rows.
QString frmCCArea::listStatement(const QString& table, bool fastEmpty, const QString& tail) const {
  QString sql = QStringLiteral("SELECT ") + StrAdo0;
  // SQZ has to be among the columns because rowKey names it for plan tables and lockStatement
  // reads it from the current row.
  if (isPlanTable(table)) sql += QStringLiteral(", FORZORD, FORZORD1, SQZ");
  sql += QStringLiteral(" FROM ") + table + tail;
  const core::Session& s = core::session();
  if (fastEmpty && s.FastExe && s.QrySelCF) sql += QStringLiteral(" LIMIT 0");
  return sql;
}

// Opens the statement on DatF and remembers the row it then stands on. An empty or closed result
// leaves an invalid bookmark, which leaveCard recognises and answers with the key column instead.
void frmCCArea::reopenList(const QString& sql) {
  QString statement = sql;
  QString none;
  core::QueryDB2(DatF, QString(), statement, none);
  const db::RecordsetPtr rs = DatF->recordset();
  Segnalibro = rs && rs->isOpen() && rs->RecordCount() > 0 ? rs->Bookmark() : QVariant();
}

// Returns to the whole current table in name order, so search conditions are lost. Where the
// session asks for fast opening, the list comes back empty.
void frmCCArea::reloadList() {
  reopenList(listStatement(currentList(), true, QStringLiteral(" ORDER BY NOMINATIVO")));
}

// Switches the window to the list picked in the combo: caption, columns, tools and colour first,
// then the query, then the tag and the history. An index below zero means nothing is picked and
// changes nothing.
void frmCCArea::ActiveBarPrc_ComboSelChange() {
  ui::Tool* combo = tool(QStringLiteral("Tabella"));
  const int index = combo->listIndex();
  if (index < 0) return;
  ui::Hourglass wait;
  const core::Session& s = core::session();
  ui::Tool* name = tool(QStringLiteral("NomeTabella"));
  // The session may hold fewer names than there are lists; an index past its end gives an empty
  // caption instead of a read outside the vector.
  const QString configured = index < int(s.NomeTab.size()) ? s.NomeTab[size_t(index)] : QString();
  name->setCaption(configured);
  if (auto* label = name->widget()) label->setMinimumWidth(configured.isEmpty() ? 10 : 73);
  const QString table = contactLists().value(index);
  // Picking the list already shown ends here, after refreshing its caption, so the rows, their
  // order and any search stay as they are.
  if (table.compare(currentList(), Qt::CaseInsensitive) == 0) return;
  core::runProcedure(QStringLiteral("Sect. ActiveBarPrc_ComboSelChange()"), [&] {
    const bool plan = isPlanTable(table);
    MaskEdBox20->setVisible(!plan);
    // Plan tables show the order number in column 0 in place of the code in column 1. For other
    // lists the field name is emptied as well as the column hidden, since their statement has no
    // FORZORD.
    GridF->Columns()[0].setDataField(plan ? QStringLiteral("FORZORD") : QString());
    GridF->Columns()[0].setVisible(plan);
    GridF->Columns()[1].setVisible(!plan);
    GridF->setAllowUpdate(plan);
    setTool(ActiveBar32->tool(core::kBand, QStringLiteral("SendNom")), !plan);
    setTool(ActiveBar31->tool(core::kBand, QStringLiteral("Statistiche")), !plan);
    QPalette palette = GridF->palette();
    palette.setColor(QPalette::Base, plan                                  ? kPlanColour
                                     : table == QLatin1String("tbXLocked") ? kLockedColour
                                                                           : kListColour);
    GridF->setPalette(palette);
    for (const char* t : {"Nuovo", "Evasione", "Send"}) tool(QLatin1String(t))->setVisible(!plan);
    tool(QStringLiteral("All"))->setVisible(plan);
    // Unchecked before the query, so that arriving on the new list's first row does not put its
    // address on the clipboard.
    ActiveBar32->tool(core::kBand, QStringLiteral("Google Maps"))->setChecked(false);
    // The member keeps the statement as built, and a copy goes to QueryDB2.
    SqlFAD0 = listStatement(table, true, QStringLiteral(" ORDER BY NOMINATIVO"));
    QString sql = SqlFAD0;
    QString none;
    core::QueryDB2(DatF, QString(), sql, none);
    // Set after the query: if opening the list throws, the tag still names the previous table, and
    // the same choice is not mistaken for the list already shown.
    ui::SetTag(this, table);
    const db::RecordsetPtr rs = DatF->recordset();
    Segnalibro = rs && rs->RecordCount() > 0 ? rs->Bookmark() : QVariant();
    // Moves fired during the query still saw the old tag. This direct call refreshes the history
    // and the tools with the new table in place.
    DatF_MoveComplete(12);
    if (MaskEdBox12->isVisible()) MaskEdBox12->setFocus();
  });
}

// Sorts by the clicked column; columns other than 1, 2, 4 and 5 do nothing. Town and province take
// the name as second key, so contacts of one town stay alphabetical. The statement reads the whole
// table without conditions or LIMIT 0, so a click also fills a list that was opened empty.
void frmCCArea::GridF_HeadClick(int column) {
  QString order;
  switch (column) {
    case 1:
      order = QStringLiteral("CODICE");
      break;
    case 2:
      order = QStringLiteral("NOMINATIVO");
      break;
    case 4:
      order = QStringLiteral("LOCALITA, NOMINATIVO");
      break;
    case 5:
      order = QStringLiteral("PROVINCIA, NOMINATIVO");
      break;
    default:
      return;
  }
  // On the card the current row is locked, and reopening the list would replace the recordset
  // beneath it.
  if (onCard()) return;
  QString sql = QStringLiteral("SELECT ") + StrAdo0;
  sql += planColumns(false);
  sql += QStringLiteral(" FROM ") + currentList() + QStringLiteral(" ORDER BY ") + order;
  reopenList(sql);
}

// Reads the history of the current contact; contact 42 of list 3 gives "TIPOTAB = 3 AND CODNOM =
// 42". Without a current row the code is 0, and the query still runs, so the previous contact's
// history does not stay on screen. Rows with TIPOREC 'P' come first, as the CASE gives them 1 and
// sorts descending.
void frmCCArea::requeryHistory() {
  const db::RecordsetPtr rs = DatF->recordset();
  qlonglong code = 0;
  if (rs && rs->isOpen() && !rs->bof() && !rs->eof())
    code = rs->field(QStringLiteral("CODICE")).Value().toLongLong();
  const core::Session& s = core::session();
  QString sql = QStringLiteral("SELECT * FROM tbXDati WHERE TIPOTAB = ") +
                QString::number(listNumber()) + QStringLiteral(" AND CODNOM = ") +
                QString::number(code) +
                QStringLiteral(" ORDER BY CASE WHEN TIPOREC = 'P' THEN 1 ELSE 0 END DESC,");
  // Within each of the two groups the rows go by SQZ alone, or by converted date from the latest
  // back, with SQZ settling equal dates.
  sql += s.AreaComOrd ? QStringLiteral(" SQZ")
                      : QStringLiteral(" ZDATE(DATA, ") + QString::number(s.StileConvert) +
                            QStringLiteral(") DESC, SQZ");
  QString none;
  core::QueryDB2(DatData, QString(), sql, none);
}

// Brings what depends on the current contact up to date after a move: the history, the constraints
// and, while "Google Maps" is checked, the address on the clipboard.
void frmCCArea::DatF_MoveComplete(int reason) {
  // AdoNumRec stands first so that it runs for each move; placed after busy or loading_, the short
  // circuit would skip it whenever one of them is set.
  if (core::AdoNumRec(DatF, reason) != 0 || busy || loading_) return;
  Combo2->hide();
  if (!DatData->recordset()) return;
  requeryHistory();
  // Tested after the history query, so that an empty list still clears the history, while the
  // steps below can count on a current row.
  if (!hasContact()) return;
  ElabVincoli();
  ui::Tool* maps = ActiveBar32->tool(core::kBand, QStringLiteral("Google Maps"));
  if (!maps->checked()) return;
  const db::RecordsetPtr rs = DatF->recordset();
  QStringList parts;
  for (const char* f : {"INDIRIZZO", "CAP", "LOCALITA", "PROVINCIA"})
    parts << rs->field(QLatin1String(f)).Value().toString().trimmed();
  // QString() compares equal to any empty string, so a single blank or null field makes the
  // address incomplete. With a street, town and province but no CAP, the tool is disabled and the
  // clipboard stays empty; the tool remains checked, so the next contact is tested afresh.
  const bool complete = !parts.contains(QString());
  maps->setEnabled(complete);
  // Cleared even when nothing follows, so that the previous contact's address cannot be pasted for
  // this one.
  QApplication::clipboard()->clear();
  if (complete) QApplication::clipboard()->setText(parts.join(QLatin1Char(' ')) + "\r\n");
}

// The column that identifies a row for locking and for finding it again. Both possible columns
// must be present in the list statement.
QString frmCCArea::rowKey() const {
  return planTable() ? QStringLiteral("SQZ") : QStringLiteral("CODICE");
}

// Returns a fragment with its own leading comma, to be appended straight after StrAdo0, or an
// empty string for ordinary lists.
QString frmCCArea::planColumns(bool bothOrders) const {
  if (!planTable()) return QString();
  return bothOrders ? QStringLiteral(", FORZORD, FORZORD1, SQZ") : QStringLiteral(", FORZORD, SQZ");
}

// Selects the current row by its numeric key, for example "WHERE CODICE = 42". It reads the key
// from DatF without testing for a row, so callers must have checked hasContact first.
QString frmCCArea::lockStatement() const {
  const QString key = rowKey();
  return QStringLiteral("SELECT * FROM ") + currentList() + QStringLiteral(" WHERE ") + key +
         QStringLiteral(" = ") +
         QString::number(DatF->recordset()->field(key).Value().toLongLong());
}

// True is the state for the list, false the one for the card. Id 4, the print tool, is left alone
// and works in both; ids 7 to 9 have no tool in the constructor, which the null test allows for.
void frmCCArea::mainTools(bool enabled) {
  for (int id = 0; id <= 9; ++id) {
    if (id == 4) continue;
    if (ui::Tool* t = ActiveBarPrc->band(core::kBand)->toolById(id)) setTool(t, enabled);
  }
  // This tool runs opposite to the others: on while the card is open, off on the list.
  setTool(tool(QStringLiteral("Evasione")), !enabled);
}

// Called for the user's tab changes and also for those made in code. enterCard and leaveCard
// refuse by setting the tab back, which fires the signal again, so shownTab_ records the tab
// actually in force and changes only when one of them succeeds.
void frmCCArea::SSTab1_Click(int tab) {
  core::switchListCardTab(
      tab, shownTab_, switching_, [this] { enterCard(); }, [this] { leaveCard(); });
}

// Opens the card on the current contact: remember the row, lock it, then switch tools and fields.
// Until the lock is held nothing else has changed, so a refusal only has to put the tab back.
void frmCCArea::enterCard() {
  core::runProcedure(QStringLiteral("Sect. SSTab1_Click()"), [&] {
    const core::Session& s = core::session();
    const db::RecordsetPtr rs = DatF->recordset();
    if (!hasContact()) {
      SSTab1->setTab(0);
      return;
    }
    Segnalibro = rs->Bookmark();
    // A caption of CapScheda followed by "..." marks a contact just created. Its lock is not taken
    // here but in OnOff, which is called with editing on.
    const bool created = SSTab1->TabCaption(1) == s.CapScheda + QStringLiteral("...");
    if (!created) {
      TestoCmd = QStringLiteral("*");
      // Held up around the lock call so that moves of DatF during it do not re-read the history;
      // leaveCard and OnOff do the same.
      loading_ = true;
      const int failed = core::BlockRdAdoTB(ConnBlocco, DatF, TestoCmd, lockStatement(), Bloccato);
      loading_ = false;
      if (failed != 0) {
        SSTab1->setTab(0);
        return;
      }
    }
    shownTab_ = 1;
    mainTools(false);
    Ridis();
    // An existing contact opens for reading, and a double click on the tab starts editing. A new
    // one opens ready to edit, and a plan table's card is opened for reading in both cases.
    OnOff(created && !planTable());
    showName();
    Stoplight->setVisible(s.LivSemaforo != 0);
    OptMem1->show();
    OptMem2->show();
  });
}

// Gives the lock back and restores the list. State is reset after the release has succeeded; on
// failure the card stays open with Bloccato and shownTab_ unchanged, so leaving can be tried
// again.
void frmCCArea::leaveCard() {
  core::runProcedure(QStringLiteral("Sect. SSTab1_Click()"), [&] {
    ui::Hourglass wait;
    // With a valid bookmark the position text stays empty and Segnalibro serves; otherwise the key
    // column's name is handed over.
    QString position = Segnalibro.isValid() ? QString() : rowKey();
    loading_ = true;
    const int failed =
        core::SBlockRdAdoTB(ConnBlocco, DatF, TestoCmd, Bloccato, position, Segnalibro);
    loading_ = false;
    if (failed != 0) {
      SSTab1->setTab(1);
      return;
    }
    shownTab_ = 0;
    Bloccato = 0;
    mainTools(true);
    // Removes the "..." or reading caption. If it stayed, the next contact opened would be taken
    // for a new one.
    SSTab1->setTabCaption(1, core::session().CapScheda);
    Combo2->hide();
    Combo2->clear();
    Stoplight->hide();
    OptMem1->hide();
    OptMem2->hide();
    // Moves during the release were ignored because of loading_, so the history is brought into
    // line with the current row here.
    DatF_MoveComplete(12);
    MaskEdBox12->setFocus();
  });
  // However the steps above ended, shownTab_ still at 1 means the card was not left, and the
  // visible tab is made to agree.
  if (shownTab_ == 1) SSTab1->setTab(1);
}

// Switches the card's fields between reading and editing. Editing requires the lock: if none is
// held it is requested first, and a refusal turns the call into one for reading.
void frmCCArea::OnOff(bool enabled) {
  core::runProcedure(QStringLiteral("Sect. OnOff()"), [&] {
    const core::Session& s = core::session();
    if (enabled && Bloccato == 0) {
      // A local string receives the command, so that the TestoCmd stored by enterCard for an
      // existing contact is not overwritten. A new contact has none from there, so it takes this
      // one, for leaveCard to pass on.
      QString command;
      loading_ = true;
      const int failed =
          core::BlockRdAdoTB(ConnBlocco, DatF, command, lockStatement(), Bloccato, Segnalibro);
      loading_ = false;
      // A call that reports success but leaves Bloccato at 0 has not locked the row, and counts as
      // a refusal too.
      if (failed != 0 || Bloccato == 0) {
        Bloccato = 0;
        enabled = false;
      } else if (SSTab1->TabCaption(1) == s.CapScheda + QStringLiteral("...")) {
        TestoCmd = command;
      }
    }
    // The caption is also state: SSTab1_DblClick starts editing only from CapSchedaDc. Setting it
    // removes the "..." mark, so this must come after the test for a new contact above.
    SSTab1->setTabCaption(1, enabled ? s.CapScheda : s.CapSchedaDc);
    // Names starting with one of these are passed over. OptMem is needed because those are radio
    // buttons and would otherwise be disabled together with the card's fields.
    static const QStringList keptPrefixes{QStringLiteral("ActiveBar"), QStringLiteral("SSTab"),
                                          QStringLiteral("Dat"),       QStringLiteral("MAPI"),
                                          QStringLiteral("Label"),     QStringLiteral("Frame"),
                                          QStringLiteral("OptMem")};
    // Exact names that keep their state, among them the list tab's grid, note box and Combo2,
    // which do not depend on whether the card is being edited.
    static const QStringList kept{
        QStringLiteral("GridF"),    QStringLiteral("Text4"),    QStringLiteral("Command5"),
        QStringLiteral("Command6"), QStringLiteral("Command7"), QStringLiteral("Command8"),
        QStringLiteral("Combo2"),   QStringLiteral("Check15"),  QStringLiteral("Check17")};
    for (QWidget* w : findChildren<QWidget*>()) {
      const QString name = w->objectName();
      // Widgets without an object name are skipped, so a new card control must be given one to
      // follow the switch.
      if (name.isEmpty() || kept.contains(name)) continue;
      bool skip = false;
      for (const QString& p : keptPrefixes) skip = skip || name.startsWith(p);
      if (skip) continue;
      const bool control = qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
                           qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w) ||
                           qobject_cast<QPushButton*>(w) || qobject_cast<ui::DataGrid*>(w) ||
                           qobject_cast<QComboBox*>(w);
      if (!control) continue;
      // The search boxes have no field, and read-only boxes only show: both stay usable.
      if ((qobject_cast<QLineEdit*>(w) || qobject_cast<QCheckBox*>(w)) &&
          ui::DataField(w).isEmpty() && !ui::FieldBinding::of(w))
        continue;
      if (auto* line = qobject_cast<QLineEdit*>(w); line && line->isReadOnly()) continue;
      w->setEnabled(enabled);
    }
    // Listed among the kept names and then disabled here, so it is off in reading and editing
    // alike.
    Check15->setEnabled(false);
  });
}

// Starts editing of a card open for reading. The caption test makes a double click during editing
// do nothing, and plan tables are excluded as they are in enterCard.
void frmCCArea::SSTab1_DblClick() {
  const core::Session& s = core::session();
  if (SSTab1->Tab() != 1 || SSTab1->TabCaption(1) != s.CapSchedaDc || !SSTab1->TabEnabled(0) ||
      planTable() || !hasContact())
    return;
  Ridis();
  OnOff(true);
}

// TextNom is watched through its viewport because a scroll area's mouse events arrive there. The
// pointer is read for each filtered event, so TextNom must exist before a filter is installed.
// Both double clicks are still passed on to the base class.
bool frmCCArea::eventFilter(QObject* watched, QEvent* event) {
  if (watched == SSTab1->tabBar() && event->type() == QEvent::MouseButtonDblClick)
    SSTab1_DblClick();
  if (watched == TextNom->viewport() && event->type() == QEvent::MouseButtonDblClick)
    VisSedeNom(QStringLiteral("0"));
  return core::DesignedWindow::eventFilter(watched, event);
}

// The keys must equal the tool names given in the constructor. The choice of table does not pass
// through here; it arrives by toolChange.
void frmCCArea::ActiveBarPrc_ToolClick(const QString& name) {
  core::runTool(name, {{"Nuovo", [this] { NuovoNom(); }},
                       {"Cancella", [this] { CancNom(); }},
                       {"Ricerca", [this] { RicercaNom(); }},
                       {"Evasione",
                        [this] {
                          ui::Tool* run = tool(QStringLiteral("Evasione"));
                          // Off while the command runs, so it cannot be started twice. Afterwards
                          // onCard is asked anew, because the tab may have changed in the
                          // meantime.
                          run->setEnabled(false);
                          EvasNom();
                          setTool(run, onCard());
                        }},
                       {"Stampa", [this] { StampaNom(); }},
                       {"Send",
                        [this] {
                          ui::Tool* send = tool(QStringLiteral("Send"));
                          send->setEnabled(false);
                          ElabInvio();
                          setTool(send, true);
                        }},
                       {"Vincoli", [this] { ElabVincoli(); }},
                       {"Gestione", [this] { GestMnt(*this); }},
                       {"BI",
                        [] {
                          office::Business_Intelligence(nullptr, QStringLiteral("@/ZUMEL QZ"),
                                                        QString(), QString(),
                                                        QStringLiteral("SW = 4"), QString());
                        }},
                       {"Uscita", [this] {
                          ui::restorePointer();
                          Uscita();
                        }}});
}

void frmCCArea::ActiveBar32_ToolClick(const QString& name) {
  // "Google Maps" is a check tool: its state is read on each record move.
  if (name == QLatin1String("SendNom")) TrasfNom();
}

// Shows the history as rows or as text by switching both pairs of widgets together. It changes the
// view alone and leaves the session's CampGrig as it was.
void frmCCArea::OptMem12() {
  core::runProcedure(QStringLiteral("Sect. OptMem12()"), [&] {
    const bool grid = OptMem1->isChecked();
    GridData0->setVisible(grid);
    GridData->setVisible(grid);
    Text4->setVisible(!grid);
    Text6->setVisible(!grid);
  });
}

// Escape on the card and Return on the list only change the tab; locking and release follow from
// the tab signal. Escape on the list goes to the base class.
void frmCCArea::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && onCard()) {
    SSTab1->setTab(0);
    return;
  }
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !onCard()) {
    SSTab1->setTab(1);
    return;
  }
  core::DesignedWindow::keyPressEvent(event);
}

// Re-enables the main window's tools, drops the window from the open ones and ends any lock still
// held.
void frmCCArea::unload() {
  enableMainTool(QStringLiteral("Contratti"), QStringLiteral("Area"));
  enableMainTool(QStringLiteral("zToolbar1"), QStringLiteral("Area"));
  core::ScaricaForm(QStringLiteral("frmCCArea"));
  // The window can be closed from the card without leaveCard having run. The row is then released
  // here, before its connection is closed below.
  if (Bloccato != 0) {
    QString position;
    QString command = QStringLiteral("*");
    core::SBlockRdAdoTB(ConnBlocco, DatF, command, Bloccato, position);
  }
  if (ConnBlocco && ConnBlocco->isOpen()) ConnBlocco->Close();
}

// Registers the window class and four of its commands as openers. The command names are the
// procedure names used in kLaterCommands, and the two must stay the same.
void registerAreaWindow() {
  core::registerWindow<frmCCArea>(QStringLiteral("frmCCArea"));
  // The commands of the window that is open.
  const std::pair<const char*, void (frmCCArea::*)()> commands[] = {
      {"EvasNom", &frmCCArea::EvasNom},
      {"ElabInvio", &frmCCArea::ElabInvio},
      {"StampaNom", &frmCCArea::StampaNom},
      {"TrasfNom", &frmCCArea::TrasfNom}};
  // The member pointer is captured by value because the commands array is gone once this function
  // returns.
  for (const auto& [name, run] : commands)
    core::registerOpener(QLatin1String(name), [run](QVariantList&) {
      // The window is looked up at each call, not at registration; if it is not found or is of
      // another class, the command does nothing.
      if (auto* area =
              qobject_cast<frmCCArea*>(core::formAperti().find(QStringLiteral("Seicentonov"))))
        (area->*run)();
    });
}

}  // namespace crm
