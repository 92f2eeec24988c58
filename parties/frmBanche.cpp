/*
 * Shows a searchable list of banks with a card bound to its current row, so that a caller can have
 * one bank picked and read it from the card. The constructor settles the table and its two code
 * columns first, and the grid, the bindings, the search and the lock statement are then built from
 * those names. Leaving a search box runs AttivaSql, which hands its statement to the ListCard;
 * picking, cancelling, closing and the final release go through that card too. The window counts
 * as a picker once its tag differs from the constructor's, and activate then turns the first tool
 * into the select tool.
 */
#include "parties/frmBanche.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/procedure.h"
#include "core/text/texthelpers.h"
#include "core/windows/focus.h"
#include "core/windows/listcard.h"
#include "core/windows/windows.h"
#include "platform/db/datacontrol.h"
#include "platform/db/sql.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "platform/ui/twips.h"

namespace parties {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// The constructor puts this tag on the window; activate changes nothing while the tag is still
// there, and closeEvent gives it to the card when it asks whether the window may close.
const QString kBanksTag = QStringLiteral("Banche");
// Row limit of a search with all four boxes blank, used while the session's FastExe is off.
constexpr int kBanksShown = 17;

ui::MaskEdBox* maskedBox(QWidget* parent, const QString& name, const QString& mask,
                         const QString& tip = QString()) {
  auto* b = new ui::MaskEdBox(parent, name);
  b->setMask(mask);
  if (!tip.isEmpty()) b->setToolTip(tip);
  return b;
}
// Builds a mask that takes up to `length` characters in upper case: upper(3) gives ">&&&".
QString upper(int length) { return QStringLiteral(">") + QString(length, QLatin1Char('&')); }

}  // namespace

// The order matters: the names and masks come before the boxes that use them, DatBanc_ before the
// grid and the bindings that read it, and the ListCard last because it takes the finished tabs,
// data control and grid.
frmBanche::frmBanche(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmBanche"), QStringLiteral("Banche")) {
  ui::SetTag(this, kBanksTag);
  // One directory for the list and the searches: the Italian one with ABI and CAB, the
  // other countries' one with RN and SWIFT.
  const bool italy = core::session().IsoPaese == QLatin1String("IT");
  table_ = italy ? QStringLiteral("tbBanche") : QStringLiteral("tbBancheXX");
  first_ = italy ? QStringLiteral("ABI") : QStringLiteral("RN");
  second_ = italy ? QStringLiteral("CAB") : QStringLiteral("SWIFT");
  const QString firstMask = italy ? QStringLiteral("#####") : upper(9);
  const QString secondMask = italy ? QStringLiteral("#####") : upper(11);

  resize(840, 520);
  auto* layout = new QVBoxLayout(this);
  ActiveBarPrc = addMainToolBar(
      layout, {{"Nuova Banca"}, {"Cancella"}, {"Nulla", ""}, {"Stampa"}, {"Uscita"}});
  // The tooltip of tool 0 is more than a hint: selectionTool compares it with "Nuova Banca" to
  // tell whether the window is picking, so it must equal the tool's name until activate replaces
  // it.
  for (int i = 0; i < 5; ++i) {
    ui::Tool* t = ActiveBarPrc->band(core::kBand)->toolAt(i);
    t->setToolTip(i == 2 ? QString() : t->name());
  }
  core::ActBarIco(ActiveBarPrc, core::kBand,
                  {QStringLiteral("Nuova Banca,New"), QStringLiteral("Cancella,Delete")}, 1);
  core::ActBarIco(ActiveBarPrc, core::kBand,
                  {QStringLiteral("Stampa,Print"), QStringLiteral("Uscita,Exit")}, 0);
  connect(ActiveBarPrc, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& tool) { toolClick(tool); });

  DatBanc_ = new db::DataControl(this, QStringLiteral("DatBanc"));
  DatBanc_->setCaption(QStringLiteral("    Record  0 / 0"));
  const core::ListCardTabs tabs = core::addListCardTabs(this, layout);
  SSTab1_ = tabs.tabs;

  auto* list = new QVBoxLayout(tabs.list);
  auto* searches = new QHBoxLayout;
  MaskEdBox1 = maskedBox(tabs.list, QStringLiteral("MaskEdBox1"), upper(50),
                         QStringLiteral("Ricerca per Nominativo"));
  MaskEdBox13 = maskedBox(tabs.list, QStringLiteral("MaskEdBox13"), upper(50),
                          QStringLiteral("Ricerca per Sportello"));
  MaskEdBox2 = maskedBox(tabs.list, QStringLiteral("MaskEdBox2"), firstMask,
                         QStringLiteral("Ricerca per ABI"));
  MaskEdBox3 = maskedBox(tabs.list, QStringLiteral("MaskEdBox3"), secondMask,
                         QStringLiteral("Ricerca per CAB"));
  // The four boxes share one search, which reads them together, so leaving one box applies what
  // the other three hold as well.
  for (ui::MaskEdBox* b : {MaskEdBox1, MaskEdBox13, MaskEdBox2, MaskEdBox3}) {
    searches->addWidget(b);
    core::onLostFocus(
        b, [this] { AttivaSql(); }, core::FocusRun::AfterMove);
  }
  list->addLayout(searches);
  GridBanc = new ui::DataGrid(tabs.list, QStringLiteral("GridBanc"));
  const std::pair<QString, QString> columns[] = {
      {QStringLiteral("BANCA"), QStringLiteral("Nominativo")},
      {first_, QStringLiteral("A b i")},
      {second_, QStringLiteral("C a b")},
      {QStringLiteral("SPORTELLO"), QStringLiteral("Sportello")},
      {QStringLiteral("CAP"), QStringLiteral("Cap")},
      {QStringLiteral("CITTA"), QStringLiteral("Città")},
      {QStringLiteral("PV"), QStringLiteral("Prov.")}};
  for (int i = 0; i < int(std::size(columns)); ++i) {
    GridBanc->Columns().Add(i).setDataField(columns[i].first);
    GridBanc->Columns()[i].setCaption(columns[i].second);
  }
  // Columns 1 and 2 are the two code columns of the array above; moving them there means changing
  // these indexes.
  if (!italy)
    for (int i : {1, 2}) GridBanc->Columns()[i].setWidth(1200);
  GridBanc->setDataSource(DatBanc_);
  list->addWidget(GridBanc, 1);

  auto* card = new QGridLayout(tabs.card);
  // The order is relied on below: positions 0, 5 and 6 become the name and the two code boxes that
  // the picker's caller reads. Each box follows its field in the current row of DatBanc_.
  const std::tuple<const char*, QString, QString> fields[] = {
      {"MaskEdBox4", QStringLiteral("BANCA"), upper(60)},
      {"MaskEdBox5", QStringLiteral("INDIRIZZO"), QString()},
      {"MaskEdBox6", QStringLiteral("CAP"), QStringLiteral("#####")},
      {"MaskEdBox7", QStringLiteral("CITTA"), QString()},
      {"MaskEdBox8", QStringLiteral("PV"), QString()},
      {"MaskEdBox9", first_, firstMask},
      {"MaskEdBox10", second_, secondMask},
      {"MaskEdBox11", QStringLiteral("SPORTELLO"), QString()}};
  int row = 0;
  QList<ui::MaskEdBox*> boxes;
  for (const auto& [name, field, mask] : fields) {
    card->addWidget(ui::newLabel(tabs.card, QStringLiteral("Label%1").arg(row + 1), field), row, 0);
    ui::MaskEdBox* b = maskedBox(tabs.card, QString::fromLatin1(name), mask);
    ui::FieldBinding::bind(b, DatBanc_, field);
    card->addWidget(b, row++, 1);
    boxes << b;
  }
  card->setRowStretch(row, 1);
  MaskEdBox4_ = boxes[0];
  MaskEdBox9_ = boxes[5];
  MaskEdBox10_ = boxes[6];
  if (!italy)
    for (ui::MaskEdBox* b : {MaskEdBox9_, MaskEdBox10_}) ui::SetWidth(b, 1635);

  core::ListCard::Hooks hooks;
  // The statement is built when the card calls the hook, not here, so it names the row that is
  // current at that moment. Both codes are needed, since one first code can stand on several rows,
  // one for each second code.
  hooks.lockSql = [this] {
    return QStringLiteral("SELECT * FROM ") + table_ + QStringLiteral(" WHERE ") + first_ +
           QStringLiteral(" = ") + db::sql::quote(DatBanc_->recordset()->field(first_).Value()) +
           QStringLiteral(" AND ") + second_ + QStringLiteral(" = ") +
           db::sql::quote(DatBanc_->recordset()->field(second_).Value());
  };
  hooks.keyField = [this] { return first_; };
  card_ = new core::ListCard(this, SSTab1_, DatBanc_, GridBanc, hooks);
}

frmBanche::~frmBanche() = default;

// Each box that is not blank adds one condition and the conditions are joined with AND. In Italy,
// "BANCA" as name and "12345" as first code give WHERE BANCA LIKE 'BANCA%' AND ABI = '12345' ORDER
// BY Banca, ABI, CAB. Away from the list tab nothing is searched.
void frmBanche::AttivaSql() {
  if (SSTab1_->Tab() != 0) return;
  core::runProcedure(QStringLiteral("Sect. AttivaSql()"), [&] {
    ui::Hourglass busy;
    // Both free-text boxes go through SostApici before `begins` reads them, so these calls must
    // stay ahead of the conditions.
    core::SostApici(MaskEdBox1);
    core::SostApici(MaskEdBox13);
    QStringList conditions;
    auto begins = [&](const QString& column, ui::MaskEdBox* box) {
      const QString text = box->text().trimmed();
      if (!text.isEmpty())
        conditions << column + QStringLiteral(" LIKE ") +
                          db::sql::quoteText(text + QLatin1Char('%'));
    };
    // ClipText leaves out the mask's placeholders, so an untouched code box counts as blank. The
    // code must match in full, unlike the prefix match of the two names.
    auto equals = [&](const QString& column, ui::MaskEdBox* box) {
      const QString text = box->ClipText().trimmed();
      if (!text.isEmpty()) conditions << column + QStringLiteral(" = ") + db::sql::quoteText(text);
    };
    begins(QStringLiteral("BANCA"), MaskEdBox1);
    begins(QStringLiteral("SPORTELLO"), MaskEdBox13);
    equals(first_, MaskEdBox2);
    equals(second_, MaskEdBox3);
    QString sql = QStringLiteral("SELECT * FROM ") + table_;
    if (!conditions.isEmpty())
      sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY Banca, ") + first_ + QStringLiteral(", ") + second_;
    // The limit applies to an unfiltered list alone: no rows with FastExe on, otherwise the first
    // kBanksShown. With at least one condition the matching rows come without a limit.
    if (conditions.isEmpty())
      sql += QStringLiteral(" LIMIT ") + QString::number(core::session().FastExe ? 0 : kBanksShown);
    card_->requery(QString(), sql, QString());
  });
}

// True once activate has replaced the tooltip of tool 0.
bool frmBanche::selectionTool() const {
  return ActiveBarPrc->band(core::kBand)->toolAt(0)->toolTip() != QLatin1String("Nuova Banca");
}

void frmBanche::toolClick(const QString& tool) {
  core::runTool(tool, {{"Nuova Banca",
                        [this] {
                          if (selectionTool()) pick();
                        }},
                       {"Uscita", [this] { cancel(); }}});
}

void frmBanche::pick() { card_->pickRow(); }

void frmBanche::cancel() { card_->cancelPick(); }

// Can run again at a later activation: it sets fixed values, so a second pass changes nothing. The
// caller has to change the window's tag before the window is activated, or the toolbar stays as
// the constructor left it.
void frmBanche::activate() {
  if (ui::Tag(this) == kBanksTag) return;
  // Picking: tools 1 to 3 go, tool 0 selects.
  ui::Band* band = ActiveBarPrc->band(core::kBand);
  for (int i = 1; i <= 3; ++i) band->toolAt(i)->setVisible(false);
  ui::Tool* select = band->toolAt(0);
  select->setCaption(QString());
  select->setToolTip(core::DizionMsg(953));
  select->setStyle(ui::ToolStyle::TextBesideIcon);
  core::ActBarIco(ActiveBarPrc, core::kBand, {QStringLiteral("Nuova Banca,Select")}, 0);
}

void frmBanche::keyPressEvent(QKeyEvent* event) {
  // F2 picks while tool 0 is the select tool.
  const bool armed = ActiveBarPrc->band(core::kBand)->toolAt(0)->toolTip() == core::DizionMsg(953);
  if (!card_->pickerKey(event, armed)) core::DesignedWindow::keyPressEvent(event);
}

// The base class sees the event only when the card allows the close.
void frmBanche::closeEvent(QCloseEvent* event) {
  if (card_->allowClose(event, kBanksTag)) core::DesignedWindow::closeEvent(event);
}

void frmBanche::unload() { card_->release(); }

void registerBanksWindow() { core::registerWindow<frmBanche>(QStringLiteral("frmBanche")); }

}  // namespace parties
