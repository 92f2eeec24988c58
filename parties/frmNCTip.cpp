/*
 * Shows one of two code tables as a list and an editable card, both fed by DatNC. The constructor
 * builds the controls and hands a ListCard the hooks it needs to lock a row, find its key and
 * switch the tools; creating, deleting and filtering then go through card_. The window's Tag picks
 * the table, and it is read when a statement is built, not at construction. Each activation
 * translates the texts and starts with an empty search box, and unload releases the card.
 */
#include "parties/frmNCTip.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/session/session.h"
#include "core/text/dizionform.h"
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
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"

namespace parties {

namespace ui = platform::ui;
namespace db = platform::db;

frmNCTip::frmNCTip(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmNCTip"), QStringLiteral("Tipo Chiamate")) {
  resize(600, 460);
  auto* layout = new QVBoxLayout(this);
  ActiveBar21 = new ui::ToolBands(this, layout, QStringLiteral("ActiveBar21"));
  ui::Band* band = ActiveBar21->addBand(core::kBand, ui::BandKind::ToolBar);
  const std::pair<const char*, const char*> tools[] = {{"Crea", "Crea (F4)"},
                                                       {"Cancella", "Cancella (F5)"},
                                                       {"Stampa", "Stampa"},
                                                       {"Uscita", "Uscita (Esc)"}};
  // The ids run with the order of the array, so Crea is 0, Cancella 1, Stampa 2 and Uscita 3. The
  // cardTools hook below relies on Crea and Cancella being the first two on the bar, so a tool put
  // before them would change which ones it switches.
  int id = 0;
  for (const auto& [name, caption] : tools)
    band->addTool(QString::fromLatin1(name), {.caption = QString::fromLatin1(caption), .id = id++});
  core::ActBarIco(ActiveBar21, core::kBand,
                  {QStringLiteral("Crea,New"), QStringLiteral("Cancella,Delete")}, 1);
  core::ActBarIco(ActiveBar21, core::kBand,
                  {QStringLiteral("Stampa,Print"), QStringLiteral("Uscita,Exit")}, 0);
  connect(ActiveBar21, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& tool) { toolClick(tool); });

  // The data control comes before the grid, the bound fields and the ListCard, since all of them
  // are given its pointer.
  DatNC = new db::DataControl(this, QStringLiteral("DatNC"));
  const core::ListCardTabs tabs = core::addListCardTabs(this, layout);
  SSTab1 = tabs.tabs;

  auto* list = new QVBoxLayout(tabs.list);
  MaskEdBox2 = upperBox(tabs.list, QStringLiteral("MaskEdBox2"), 35);
  MaskEdBox2->setToolTip(QStringLiteral("Ricerca per ..."));
  list->addWidget(MaskEdBox2);
  GridNC = new ui::DataGrid(tabs.list, QStringLiteral("GridNC"));
  GridNC->Columns().Add(0).setDataField(QStringLiteral("CODICE"));
  GridNC->Columns()[0].setCaption(QStringLiteral("Cod."));
  GridNC->Columns().Add(1).setDataField(QStringLiteral("DESCRIZIONE"));
  GridNC->Columns()[1].setCaption(QStringLiteral("Descrizione"));
  GridNC->setDataSource(DatNC);
  list->addWidget(GridNC, 1);

  auto* card = new QGridLayout(tabs.card);
  Text1 = ui::newControl<QLineEdit>(tabs.card, QStringLiteral("Text1"));
  Text1->setReadOnly(true);
  Text2 = ui::newControl<QLineEdit>(tabs.card, QStringLiteral("Text2"));
  Text3 = ui::newControl<QLineEdit>(tabs.card, QStringLiteral("Text3"));
  const std::tuple<QLineEdit*, const char*, const char*> fields[] = {
      {Text1, "CODICE", "Codice"}, {Text2, "DESCRIZIONE", "Descrizione"}, {Text3, "NOTE", "Note"}};
  int row = 0;
  for (const auto& [box, field, caption] : fields) {
    card->addWidget(ui::newLabel(tabs.card, QStringLiteral("Label%1").arg(row + 1),
                                 QString::fromLatin1(caption)),
                    row, 0);
    card->addWidget(box, row++, 1);
    ui::FieldBinding::bind(box, DatNC, QString::fromLatin1(field));
  }
  // After the loop row is 3, an empty row that takes the spare height and keeps the three fields
  // at the top.
  card->setRowStretch(row, 1);
  // Text1 is read-only and needs no check on leaving.
  for (QLineEdit* box : {Text2, Text3})
    core::onLostFocus(
        box, [this, box] { core::VrfSSTab0(2, SSTab1, box); }, core::FocusRun::AfterMove);

  core::ListCard::Hooks hooks;
  // Built anew at each call from the current row: for code 12 under a Tag ending with "Cause" it
  // gives SELECT * FROM tbCause WHERE CODICE = 12. The code goes in as a number, without quotes,
  // so this hook suits a numeric key and needs an open list standing on a row.
  hooks.lockSql = [this] {
    QString sql = QStringLiteral("SELECT * FROM ") + table();
    sql += QStringLiteral(" WHERE CODICE = ") +
           QString::number(DatNC->recordset()->field("CODICE").Value().toLongLong());
    return sql;
  };
  hooks.keyField = [key = QStringLiteral("CODICE")] { return key; };
  // Crea and Cancella are off while the hook's flag is on and come back when it is off; Stampa and
  // Uscita are not touched.
  hooks.cardTools = [this](bool on) {
    for (int t : {0, 1}) ActiveBar21->band(core::kBand)->toolAt(t)->setEnabled(!on);
  };
  card_ = new core::ListCard(this, SSTab1, DatNC, GridNC, hooks);

  // The search box starts empty whenever it gets the focus and searches when it is left,
  // whatever the search setting says.
  core::onGotFocus(MaskEdBox2, [this] {
    if (!MaskEdBox2->text().isEmpty()) MaskEdBox2->setText(QString());
  });
  core::onLostFocus(MaskEdBox2, [this] {
    core::runProcedure(QStringLiteral("Sect. MaskEdBox2_LostFocus()"),
                       [&] { card_->listFilter(MaskEdBox2, QStringLiteral("DESCRIZIONE")); });
  });
}

frmNCTip::~frmNCTip() = default;

// The comparison heeds case and looks only at the end of the Tag. An empty or unknown Tag falls to
// tbTipo, so the opener must set the Tag before the first statement is built.
QString frmNCTip::table() const {
  return ui::Tag(this).endsWith(QLatin1String("Cause")) ? QStringLiteral("tbCause")
                                                        : QStringLiteral("tbTipo");
}

int frmNCTip::lockFlag() const { return card_->lockFlag(); }

void frmNCTip::toolClick(const QString& tool) {
  core::runTool(tool, {{"Crea", [this] { Crea(); }},
                       {"Cancella", [this] { card_->remove(); }},
                       {"Uscita", [this] { Uscita(); }}});
}

// When create reports failure, nothing else happens and the focus stays where it was. Otherwise
// the first 40 characters of the description are selected, so that typing replaces them.
void frmNCTip::Crea() {
  if (!card_->create(QStringLiteral("DESCRIZIONE"), core::session().AutoCda)) return;
  card_->clearBookmark();
  Text2->setFocus();
  Text2->setSelection(0, 40);
}

void frmNCTip::Form_Activate() {
  // The texts follow the dictionary again at every activation; the search starts anew.
  core::DizionForm(1, objectName(), this);
  // Getting the focus already empties the box through its handler. The line after it covers the
  // case where the box had the focus before, when setFocus raises no new focus event.
  MaskEdBox2->setFocus();
  if (!MaskEdBox2->text().isEmpty()) MaskEdBox2->setText(QString());
}

void frmNCTip::unload() { card_->release(); }

// The key is the same text the constructor gives as the window's design name.
void registerCallTypesWindow() { core::registerWindow<frmNCTip>(QStringLiteral("frmNCTip")); }

}  // namespace parties
