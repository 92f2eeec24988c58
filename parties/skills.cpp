/*
 * Builds a window with a list tab and a card tab over one code table and leaves the row work to a
 * core::ListCard. A single data control feeds the grid and the bound card boxes, so the row
 * current in the list is also the one that the card shows and that the lock query and the check of
 * use refer to. The derived class supplies the table, its link table and the order of the delete
 * checks through virtual methods, which the constructor's own body uses just inside hooks and
 * slots. The list card must exist before a tool, the search or a close event runs, as they all go
 * through it.
 */
#include "parties/skills.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/procedure.h"
#include "core/windows/focus.h"
#include "core/windows/grids.h"
#include "core/windows/listcard.h"
#include "core/windows/windows.h"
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
#include "print/stamprpt.h"

namespace parties {

namespace ui = platform::ui;
namespace db = platform::db;

// The name column is an argument because kind() is pure virtual and cannot be reached while this
// base class is being constructed.
SkillsWindow::SkillsWindow(QWidget* parent, const QString& name, const QString& caption,
                           const QString& dataName, const QString& gridName,
                           const QString& nameColumn)
    : core::DesignedWindow(parent, name, caption), designCaption_(caption) {
  resize(620, 520);
  auto* layout = new QVBoxLayout(this);
  ActiveBarPrc = addMainToolBar(layout, {{"Nuovo"}, {"Cancella"}, {"Stampa"}, {"Uscita"}});
  for (int i = 0; i < 4; ++i) ActiveBarPrc->band(core::kBand)->toolAt(i)->setId(i);
  core::ActBarIco(ActiveBarPrc, core::kBand,
                  {QStringLiteral("Nuovo,New"), QStringLiteral("Cancella,Delete")}, 1);
  core::ActBarIco(ActiveBarPrc, core::kBand,
                  {QStringLiteral("Stampa,Print"), QStringLiteral("Uscita,Exit")}, 0);
  connect(ActiveBarPrc, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& tool) { toolClick(tool); });

  Dat = new db::DataControl(this, dataName);
  const core::ListCardTabs tabs = core::addListCardTabs(this, layout);
  SSTab1 = tabs.tabs;
  cardPage_ = tabs.card;

  auto* list = new QVBoxLayout(tabs.list);
  MaskEdBox3 = new ui::MaskEdBox(tabs.list, QStringLiteral("MaskEdBox3"));
  // The same limit as the name box on the card, so a name typed there can be searched for in full.
  MaskEdBox3->setMaxLength(50);
  MaskEdBox3->setToolTip(QStringLiteral("Ricerca per ..."));
  list->addWidget(MaskEdBox3);
  Grid = new ui::DataGrid(tabs.list, gridName);
  Grid->Columns().Add(0).setDataField(QStringLiteral("CODICE"));
  Grid->Columns()[0].setCaption(QStringLiteral("Codice"));
  Grid->Columns().Add(1).setDataField(nameColumn);
  Grid->Columns()[1].setCaption(QStringLiteral("Descrizione"));
  Grid->setDataSource(Dat);
  list->addWidget(Grid, 1);

  auto* card = new QGridLayout(tabs.card);
  Label1 = ui::newLabel(tabs.card, QStringLiteral("Label1"), QStringLiteral("Codice"));
  Label2 = ui::newLabel(tabs.card, QStringLiteral("Label2"), QStringLiteral("Descrizione"));
  Label3 = ui::newLabel(tabs.card, QStringLiteral("Label3"), QStringLiteral("Note"));
  Text1 = ui::newControl<QLineEdit>(tabs.card, QStringLiteral("Text1"));
  // The code is read-only because the lock query and the link rows' CODICE1 identify the row by
  // it.
  Text1->setReadOnly(true);
  MaskEdBox1 = new ui::MaskEdBox(tabs.card, QStringLiteral("MaskEdBox1"));
  MaskEdBox1->setMaxLength(50);
  MaskEdBox2 = new ui::MaskEdBox(tabs.card, QStringLiteral("MaskEdBox2"));
  const std::pair<QLabel*, QWidget*> rows[] = {
      {Label1, Text1}, {Label2, MaskEdBox1}, {Label3, MaskEdBox2}};
  int r = 0;
  for (const auto& [label, box] : rows) {
    card->addWidget(label, r, 0);
    card->addWidget(box, r++, 1);
  }
  // The rows above fill 0 to 2. Stretching row 8 leaves 3 to 7 for the fields a derived window
  // adds, which then stay packed at the top.
  card->setRowStretch(8, 1);
  ui::FieldBinding::bind(Text1, Dat, QStringLiteral("CODICE"));
  ui::FieldBinding::bind(MaskEdBox1, Dat, nameColumn);
  ui::FieldBinding::bind(MaskEdBox2, Dat, QStringLiteral("NOTE"));
  // The box is captured by value, since the loop variable is gone by the time the focus leaves it.
  for (ui::MaskEdBox* box : {MaskEdBox1, MaskEdBox2})
    core::onLostFocus(
        box, [this, box] { core::VrfSSTab0(2, SSTab1, box); }, core::FocusRun::AfterMove);

  core::ListCard::Hooks hooks;
  // Selects the current row alone: code 12 of tbSpec gives SELECT * FROM tbSpec WHERE CODICE = 12.
  // It reads the recordset directly, so a row must be current when the hook runs.
  hooks.lockSql = [this] {
    QString sql = QStringLiteral("SELECT * FROM ") + kind().table;
    sql += QStringLiteral(" WHERE CODICE = ") +
           QString::number(Dat->recordset()->field("CODICE").Value().toLongLong());
    return sql;
  };
  hooks.keyField = [key = QStringLiteral("CODICE")] { return key; };
  hooks.cardTools = [this](bool on) {
    // The tools are addressed by position, so the order given to addMainToolBar matters here.
    // Position 3, the exit, is left out and stays usable on the card.
    for (int t : {0, 1, 2}) ActiveBarPrc->band(core::kBand)->toolAt(t)->setEnabled(!on);
  };
  hooks.listReport = [this] { Stampa(); };
  // A pick goes through Nuovo(), which takes the row instead of creating one while the card is in
  // picking mode.
  hooks.pick = [this] { Nuovo(); };
  // The hooks are filled in before they are handed over, and the search is connected after this
  // line because search() uses card_, which is null until here.
  card_ = new core::ListCard(this, SSTab1, Dat, Grid, hooks);

  connect(MaskEdBox3, &QLineEdit::textChanged, this, [this](const QString&) {
    core::runProcedure(QStringLiteral("Sect. MaskEdBox3_Change()"), [&] { search(); });
  });
  // Clearing a text that is not empty raises textChanged, which runs search() again with an empty
  // box.
  core::onGotFocus(MaskEdBox3, [this] {
    if (!MaskEdBox3->text().isEmpty()) MaskEdBox3->setText(QString());
  });
  // The texts come as the window first shows, once the subclass has made its own controls.
}

int SkillsWindow::lockFlag() const { return card_->lockFlag(); }

// The kind is asked for at each search and not kept, because it depends on the window's mark,
// which can change between two uses.
void SkillsWindow::search() {
  const SkillKind k = kind();
  card_->serverSearch(MaskEdBox3, QStringLiteral("SELECT * FROM ") + k.table, k.name, k.order);
}

void SkillsWindow::toolClick(const QString& tool) {
  core::runTool(tool, {{"Nuovo", [this] { Nuovo(); }},
                       {"Cancella", [this] { Cancella(); }},
                       {"Stampa", [this] { Stampa(); }},
                       {"Uscita", [this] { Uscita(); }}});
}

// One tool with two meanings: while picking it takes the current row, or shows message 5 if there
// is none; otherwise it creates a row. If the creation is refused, the focus stays where it was.
void SkillsWindow::Nuovo() {
  if (card_->picking()) {
    if (!card_->hasRow()) {
      core::ListCard::showMessage(5);
      return;
    }
    card_->pickRow();
    return;
  }
  if (!card_->create(kind().name, core::session().AutoCda)) return;
  MaskEdBox1->setFocus();
  MaskEdBox1->setSelection(0, 25);
}

bool SkillsWindow::useChecked() {
  return core::runProcedure(
      QStringLiteral("Sect. Cancella()"),
      [&]() -> bool {
        db::Connection::Ptr cn;
        db::Recordset::Ptr rs;
        const QString sql = QStringLiteral("SELECT CODICE FROM ") + useLink() +
                            QStringLiteral(" WHERE CODICE1 = ") +
                            QString::number(Dat->recordset()->field("CODICE").Value().toLongLong());
        // A link table that cannot be opened counts as a refusal, so a code is not deleted without
        // having been checked.
        if (core::ApriDBAdo(nullptr, nullptr,
                            core::session().PathDitta + QStringLiteral("CONTRATTI.mdf"), sql, cn,
                            rs) != 0)
          return false;
        // One link row is enough to call the code used, so the rows are not counted. The answer is
        // taken before the recordset is closed.
        const bool used = rs && !rs->eof();
        if (rs && rs->isOpen()) rs->Close();
        if (cn && cn->isOpen()) cn->Close();
        // Recordset and connection are closed by now, so nothing is held open while the question
        // waits for an answer. An unused code is not asked about.
        return !used || core::ListCard::askMessage(614);
      },
      false);
}

void SkillsWindow::Cancella() {
  std::function<bool()> check = [this] { return useChecked(); };
  const bool first = useCheckFirst();
  // The check goes into one of two places and the other gets an empty function, so it runs once,
  // on the side of the confirmation that useCheckFirst() names.
  if (card_->remove(first ? check : std::function<bool()>(),
                    first ? std::function<bool()>() : check))
    QCoreApplication::processEvents();
}

void SkillsWindow::Stampa() {
  ui::Hourglass busy;
  core::Session& s = core::session();
  // The formula is written into the session, whose arrays are passed to StampRpt below, so it must
  // be set before that call. With the window title Lingue the text ends in a space, Lingue and the
  // closing quote.
  s.StmpFormule[0] = QStringLiteral("Titolo+'") + core::DizionMsg(1376) + QLatin1Char(' ') +
                     windowTitle() + QLatin1Char('\'');
  int modal = 0, mode = 0, printIt = 0;
  QString path = s.PathStampe + kind().report;
  QString selection;
  print::RptData none;
  print::StampRpt(modal, mode, printIt, path, none, s.StmpTabelle, s.StmpFormule, selection,
                  s.StmpSort, s.StmpParam);
}

void SkillsWindow::keyPressEvent(QKeyEvent* event) {
  // Esc unloads the window: a picker's caller takes nothing.
  if (event->key() == Qt::Key_Escape && card_->pickerKey(event, false)) return;
  core::DesignedWindow::keyPressEvent(event);
}

void SkillsWindow::closeEvent(QCloseEvent* event) {
  // A refused close stops here, so the caption a picker's caller has set survives while the window
  // stays open.
  if (!card_->allowClose(event, ui::Tag(this))) return;
  // A window loaded again would have its design caption: the mark of a picker's caller.
  setWindowTitle(designCaption_);
  core::DesignedWindow::closeEvent(event);
}

void SkillsWindow::unload() { card_->release(); }

}  // namespace parties
