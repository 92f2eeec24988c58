/*
 * Puts a towns list and a town card on one data control and leaves creating, deleting, picking and
 * closing to the core::ListCard in card_. The constructor makes the toolbar, data control, tabs
 * and grid first, because the ListCard takes them, and attaches the searches to it last. No member
 * records that the window serves as a picker: that state is read from tool 0 of the toolbar, by
 * its tip for a click and by its caption for F2, so a caller has to change both.
 */
#include "parties/frmAComun.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/procedure.h"
#include "core/windows/focus.h"
#include "core/windows/grids.h"
#include "core/windows/listcard.h"
#include "core/windows/windows.h"
#include "parties/boxes.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "print/stamprpt.h"

namespace parties {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// Used by search(); the lockSql hook spells the table name out itself, so a rename has to touch
// both.
const QString kTable = QStringLiteral("tbComuni");
constexpr int kTownsShown = 22;

}  // namespace

frmAComun::frmAComun(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmAComun"), QStringLiteral("Comuni")) {
  // activate() compares the Tag with this value: an opener that leaves it alone keeps "Cancella"
  // visible, one that writes another Tag loses that tool.
  ui::SetTag(this, QStringLiteral("Comuni"));
  resize(620, 460);
  auto* layout = new QVBoxLayout(this);
  ActiveBarPrc_ = addMainToolBar(layout, {{"Nuovo"}, {"Cancella"}, {"Stampa"}, {"Uscita"}});
  // The tips as designed: the selection tool is the one whose tip a picker's caller empties.
  for (int i = 0; i < 4; ++i) {
    ui::Tool* t = ActiveBarPrc_->band(core::kBand)->toolAt(i);
    // The tip must not stay empty here: selectionTool() reads an empty tip on tool 0 as picking,
    // and "Nuovo" would then pick a row instead of creating one.
    t->setToolTip(t->name());
  }
  core::ActBarIco(ActiveBarPrc_, core::kBand,
                  {QStringLiteral("Nuovo,New"), QStringLiteral("Cancella,Delete")}, 1);
  core::ActBarIco(ActiveBarPrc_, core::kBand,
                  {QStringLiteral("Stampa,Print"), QStringLiteral("Uscita,Exit")}, 0);
  connect(ActiveBarPrc_, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& tool) { toolClick(tool); });

  DatCom_ = new db::DataControl(this, QStringLiteral("DatCom"));
  DatCom_->setCaption(QStringLiteral("    Record  0 / 0"));
  const core::ListCardTabs tabs = core::addListCardTabs(this, layout);
  SSTab1_ = tabs.tabs;

  auto* list = new QVBoxLayout(tabs.list);
  auto* searches = new QHBoxLayout;
  // The lengths 35 and 6 equal those of the COMUNE and CAP boxes on the card, so a search can hold
  // a full value.
  MaskEdBox1_ = upperBox(tabs.list, QStringLiteral("MaskEdBox1"), 35);
  MaskEdBox7_ = upperBox(tabs.list, QStringLiteral("MaskEdBox7"), 6);
  for (ui::MaskEdBox* b : {MaskEdBox1_, MaskEdBox7_}) {
    b->setToolTip(QStringLiteral("Ricerca per ..."));
    searches->addWidget(b);
  }
  list->addLayout(searches);
  GridCom_ = new ui::DataGrid(tabs.list, QStringLiteral("GridCom"));
  const std::pair<const char*, const char*> columns[] = {
      {"CODICE", "Cod."}, {"COMUNE", "Comune"}, {"PROVINCIA", "Prov."}};
  for (int i = 0; i < 3; ++i) {
    GridCom_->Columns().Add(i).setDataField(QString::fromLatin1(columns[i].first));
    GridCom_->Columns()[i].setCaption(QString::fromLatin1(columns[i].second));
  }
  // The postcode that a pick writes is in the list's columns (the select list is built from
  // the grid's fields), without a column to show it.
  GridCom_->Columns().Add(3).setDataField(QStringLiteral("CAP"));
  GridCom_->Columns()[3].setVisible(false);
  GridCom_->setDataSource(DatCom_);
  list->addWidget(GridCom_, 1);

  auto* card = new QGridLayout(tabs.card);
  // Each entry gives the box's object name, its field in tbComuni, the label's caption and the
  // box's length.
  const std::tuple<const char*, const char*, const char*, int> fields[] = {
      {"MaskEdBox2", "COMUNE", "Comune", 35},
      {"MaskEdBox3", "CAP", "Cap", 6},
      {"MaskEdBox4", "PROVINCIA", "Prov.", 4},
      {"MaskEdBox5", "REGIONE", "Regione", 25},
      {"MaskEdBox6", "PREFTEL", "Pref. Tel.", 5}};
  int row = 0;
  for (const auto& [name, field, caption, length] : fields) {
    card->addWidget(
        ui::newLabel(tabs.card, QStringLiteral("Label%1").arg(row + 1), QString::fromUtf8(caption)),
        row, 0);
    ui::MaskEdBox* b = upperBox(tabs.card, QString::fromLatin1(name), length);
    ui::FieldBinding::bind(b, DatCom_, QString::fromLatin1(field));
    card->addWidget(b, row++, 1);
    // The check waits until the focus has moved, and the box is captured by value because the loop
    // variable is gone by then.
    core::onLostFocus(
        b, [this, b] { core::VrfSSTab0(2, SSTab1_, b); }, core::FocusRun::AfterMove);
  }
  // After the five fields row is 5, one past the last of them, so the spare height gathers below
  // the fields instead of spreading them apart.
  card->setRowStretch(row, 1);

  core::ListCard::Hooks hooks;
  // Builds the statement that selects the current town alone. It reads the code when it is called,
  // so the recordset must stand on a row at that moment.
  hooks.lockSql = [this] {
    const qlonglong code = DatCom_->recordset()->field("CODICE").Value().toLongLong();
    QString sql = QStringLiteral("SELECT * FROM tbComuni WHERE CODICE = ");
    sql += QString::number(code);
    return sql;
  };
  hooks.keyField = [key = QStringLiteral("CODICE")] { return key; };
  card_ = new core::ListCard(this, SSTab1_, DatCom_, GridCom_, hooks);

  card_->searchOn(MaskEdBox1_, [this] { search(MaskEdBox1_, QStringLiteral("COMUNE")); });
  card_->searchOn(MaskEdBox7_, [this] { search(MaskEdBox7_, QStringLiteral("CAP")); });
  // A search box that gets the focus starts empty again.
  for (ui::MaskEdBox* b : {MaskEdBox1_, MaskEdBox7_})
    core::onGotFocus(b, [b] {
      if (!b->text().trimmed().isEmpty()) b->setText(QString());
    });
}

frmAComun::~frmAComun() = default;

// Matches the text on the given column and sorts by the same one, which is why column is passed
// twice. The select list comes from StrAdo0, so a field the grid does not name is not read. With
// FastExe the row limit is passed as 0 instead of 22.
void frmAComun::search(ui::MaskEdBox* box, const QString& column) {
  core::runProcedure(QStringLiteral("Sect. Ricerca()"), [&] {
    card_->serverSearch(box,
                        QStringLiteral("SELECT ") + StrAdo0 + QStringLiteral(" FROM ") + kTable,
                        column, column, true, core::session().FastExe ? 0 : kTownsShown);
  });
}

// True while tool 0 has no tip, the mark a picker's caller leaves on it. The test is made at each
// click, so the same tool can change its role without being connected again.
bool frmAComun::selectionTool() const {
  return ActiveBarPrc_->band(core::kBand)->toolAt(0)->toolTip().isEmpty();
}

void frmAComun::toolClick(const QString& tool) {
  core::runTool(tool, {{"Nuovo",
                        [this] {
                          if (selectionTool())
                            pick();
                          else
                            card_->create(QStringLiteral("COMUNE"), core::session().AutoCda);
                        }},
                       {"Cancella", [this] { card_->remove(); }},
                       {"Stampa",
                        [this] {
                          int modal = -1, mode = 0, printIt = 0;
                          core::Session& s = core::session();
                          // The folder and the file name are joined without a separator, so
                          // PathStampe has to end with one.
                          QString path = s.PathStampe + QStringLiteral("Comuni.rpt");
                          QString selection;
                          print::RptData none;
                          print::StampRpt(modal, mode, printIt, path, none, s.StmpTabelle,
                                          s.StmpFormule, selection, s.StmpSort, s.StmpParam);
                        }},
                       {"Uscita", [this] { cancel(); }}});
}

void frmAComun::pick() { card_->pickRow(); }

void frmAComun::cancel() { card_->cancelPick(); }

// Giving the focus to the town box also empties an old search, through the focus handler set in
// the constructor. Under another Tag "Cancella" is hidden, and nothing here shows it again.
void frmAComun::activate() {
  MaskEdBox1_->setFocus();
  if (ui::Tag(this) != QLatin1String("Comuni"))
    ActiveBarPrc_->band(core::kBand)->toolAt(1)->setVisible(false);
}

void frmAComun::keyPressEvent(QKeyEvent* event) {
  // F2 picks while tool 0 is the towns lookup's selection tool.
  const bool armed = ActiveBarPrc_->band(core::kBand)->toolAt(0)->caption() == core::DizionMsg(953);
  // A key that pickerKey does not take goes on to the base window; without this the window's
  // ordinary keys would be lost.
  if (!card_->pickerKey(event, armed)) core::DesignedWindow::keyPressEvent(event);
}

void frmAComun::closeEvent(QCloseEvent* event) {
  // The base class sees the event only when card_ agrees to the close, so a refusal leaves the
  // window as it is.
  if (card_->allowClose(event, QStringLiteral("Comuni"))) core::DesignedWindow::closeEvent(event);
}

void frmAComun::unload() { card_->release(); }

void registerTownsWindow() { core::registerWindow<frmAComun>(QStringLiteral("frmAComun")); }

}  // namespace parties
