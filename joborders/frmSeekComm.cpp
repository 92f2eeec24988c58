/*
 * Lists a year's job orders in a picker and hands the caller either the job order or one of its
 * rows. Typing in a search box goes through VerSql, and choosing another year through
 * ActiveBar21_ComboSelChange; both refill DatCom_. A new list or a move in it reaches listMoved,
 * which sets the quantity and, for the caller that wants rows, loads them into DatComm. The
 * toolbar's tag holds the year in use, and the table names are built from it. At the end confirm
 * either closes the picker with the job order or adds the chosen row to the caller and stays open.
 */
#include "joborders/frmSeekComm.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/data/dbopen.h"
#include "core/data/query.h"
#include "core/data/records.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/windows/caller.h"
#include "core/windows/designedwindow.h"
#include "core/windows/focus.h"
#include "core/windows/openers.h"
#include "core/windows/windows.h"
#include "joborders/schema.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "platform/ui/twips.h"

namespace joborders {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

// Describes one grid column. Captions are read as UTF-8, field names and formats as Latin-1, and
// an empty format leaves the value as it comes.
struct SeekColumn {
  const char* caption;
  const char* field;
  const char* format;
};
// Every field named here has to be among the columns of StrAdo0, which the job-order statements
// select.
const SeekColumn kJobColumns[] = {{"Num.", "NUMERO_DOC", ""},
                                  {"Data", "DATA", "0#-##-##"},
                                  {"Descrizione", "DESCRIZIONE", ""},
                                  {"Codice Prodotto", "CODPROD", ""},
                                  {"Dt. Cons.", "DATACONS", "0#-##-##"}};
// These fields come from the columns of StrAdo1. An entry's place in the table is its place in the
// grid.
const SeekColumn kRowColumns[] = {{"Tipo", "TIPO", ""},
                                  {"Codice", "CODICE", ""},
                                  {"Descrizione Articolo-Centro", "DESCRIZION", ""},
                                  {"Consegn.", "QUANTITA1", ""},
                                  {"Totale", "PREZZ_VEND", ""},
                                  {"", "CODICE_IVA", ""},
                                  {"Totale Ivato", "PREZZ_IVATO", ""},
                                  {"Data", "DATACONS", "0#-##-##"}};

// A window tagged with this text lists all open job orders when the year changes; with another tag
// the list is limited to those with a product code.
const QString kJobOrdersTag = QStringLiteral("Elenco Commesse");
// The caller code for which listMoved loads the rows of each job order.
const QString kRowsCode = QStringLiteral("2021");
constexpr int kNumberLength = 7;
constexpr int kDescriptionLength = 50;
// Number of job orders listed when quick access is on and nothing is being searched.
constexpr int kNewest = 26;

// callerCodes returns a reference, so the empty set must live as long as the program.
const pickers::CallerCodes kNoCodes;

// The array is taken by reference so that its length is deduced: adding an entry to a column table
// is enough to get another column. The grid is for choosing only, hence no updates.
template <std::size_t N>
ui::DataGrid* makeGrid(QWidget* parent, const QString& name, db::DataControl* data,
                       const SeekColumn (&columns)[N]) {
  auto* grid = new ui::DataGrid(parent, name);
  for (int i = 0; i < int(N); ++i) {
    ui::DataGridColumn& c = grid->Columns().Add(i);
    c.setCaption(QString::fromUtf8(columns[i].caption));
    c.setDataField(QString::fromLatin1(columns[i].field));
    c.setNumberFormat(QString::fromLatin1(columns[i].format));
  }
  grid->setDataSource(data);
  grid->setAllowUpdate(false);
  return grid;
}

// Guards against reading fields when the list is null, closed, empty or past either end.
bool onRow(const db::RecordsetPtr& rs) { return rs && rs->isOpen() && !rs->bof() && !rs->eof(); }

}  // namespace

frmSeekComm::frmSeekComm(QWidget* parent)
    : pickers::PickerWindow(parent, QStringLiteral("frmSeekComm"),
                            QStringLiteral("Elenco Commesse (con Rif. Prodotto ...)")) {
  setMinimumSize(ui::TwipsToPixelsX(9600, this), ui::TwipsToPixelsY(6000, this));
  auto* layout = new QVBoxLayout(this);
  // The grids are as wide as the window less 450 twips, at any size.
  const int margin = ui::TwipsToPixelsX(225, this);
  layout->setContentsMargins(margin, margin, margin, margin);
  ActiveBar21_ = new ui::ToolBands(this, layout, QStringLiteral("ActiveBar21"));
  ui::Band* band = ActiveBar21_->addBand(core::kBand, ui::BandKind::ToolBar);
  // Added in the order of their fixed indexes: the opener reads the year as tool 2.
  band->addTool(
      QStringLiteral("Uscita"),
      {.caption = QStringLiteral("Uscita"), .id = 0, .toolTip = QStringLiteral("Uscita (Esc)")});
  band->addTool(
      QStringLiteral("Conferma"),
      {.caption = QStringLiteral("Conferma"), .id = 1, .toolTip = QStringLiteral("Conferma (F2)")});
  band->addTool(QStringLiteral("Anno"),
                {.caption = QStringLiteral("Anno"), .id = 2, .type = ui::ToolType::Combo});
  // Ticked from the start: confirming takes the job order itself unless a caller asks for a
  // row.
  band->addTool(
      QStringLiteral("ALL"),
      {.caption = QStringLiteral("ALL"), .id = 3, .type = ui::ToolType::Check, .checked = true});
  connect(ActiveBar21_, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& name) {
            core::runTool(name,
                          {{"Conferma", [this] { confirm(); }},
                           {"Uscita", [this] { cancel(); }},
                           {"ALL",
                            [this] {
                              // With ALL ticked the row grid and its data are switched off,
                              // because confirming then ignores the row.
                              const bool all = tool(QStringLiteral("ALL"))->checked();
                              GridComm->setEnabled(!all);
                              DatComm->setEnabled(!all);
                            }}},
                          QStringLiteral("Sect. ActiveBar21_ToolClick()"));
          });
  connect(ActiveBar21_, &ui::ToolBands::toolChange, this,
          [this](const QString&, const QString& name) {
            if (name == QLatin1String("Anno")) ActiveBar21_ComboSelChange();
          });

  auto* fields = new QHBoxLayout;
  MaskEdBox1 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox1"));
  MaskEdBox1->setMaxLength(kNumberLength);
  MaskEdBox1->setToolTip(QStringLiteral("Ricerca per Numero"));
  MaskEdBox2 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox2"));
  MaskEdBox2->setMaxLength(kDescriptionLength);
  MaskEdBox2->setToolTip(QStringLiteral("Ricerca per Descrizione"));
  fields->addWidget(MaskEdBox1, 1);
  fields->addWidget(MaskEdBox2, 4);
  Frame1_ = new QGroupBox(QStringLiteral(" Lavorazioni e Quantità "), this);
  Frame1_->setObjectName(QStringLiteral("Frame1"));
  auto* frame = new QHBoxLayout(Frame1_);
  Option1 = new QRadioButton(QStringLiteral("Da Distinta"), Frame1_);
  Option1->setObjectName(QStringLiteral("Option1"));
  Option2 = new QRadioButton(QStringLiteral("Da Commessa"), Frame1_);
  Option2->setObjectName(QStringLiteral("Option2"));
  Option1->setChecked(true);
  MaskEdBox3 = ui::newNumberBox(Frame1_, QStringLiteral("MaskEdBox3"), 10);
  frame->addWidget(Option1);
  frame->addWidget(Option2);
  frame->addWidget(MaskEdBox3);
  // The frame keeps the window's last 3780 twips.
  Frame1_->setFixedWidth(ui::TwipsToPixelsX(3780, this) - margin);
  fields->addWidget(Frame1_, 3);
  layout->addLayout(fields);

  DatCom_ = new db::DataControl(this, QStringLiteral("DatCom"));
  GridCom = makeGrid(this, QStringLiteral("GridCom"), DatCom_, kJobColumns);
  layout->addWidget(GridCom, 2);
  DatComm = new db::DataControl(this, QStringLiteral("DatComm"));
  GridComm = makeGrid(this, QStringLiteral("GridComm"), DatComm, kRowColumns);
  // Matches the ALL tool, which starts ticked; the two must agree from the beginning, since the
  // handler runs only on a click.
  GridComm->setEnabled(false);
  DatComm->setEnabled(false);
  layout->addWidget(GridComm, 1);
  listConventions(DatCom_, GridCom);
  connect(DatCom_, &db::DataControl::moveComplete, this, [this](int reason) { listMoved(reason); });
  // A list opened or searched anew stands on its first job order.
  connect(DatCom_, &db::DataControl::recordsetChanged, this,
          [this] { listMoved(db::adRsnMoveFirst); });
  connect(DatComm, &db::DataControl::error, this,
          [](int number, const QString& description, bool& showBox) {
            core::DataErrorBox(number, description, showBox);
          });

  // Each change searches, but with RicTab a typed text waits until the field is left;
  // emptying a field lists the whole year again at once.
  const std::pair<ui::MaskEdBox*, const char*> searches[] = {{MaskEdBox1, "NUMERO_DOC"},
                                                             {MaskEdBox2, "DESCRIZIONE"}};
  // The captures copy the pointer and the column name, since the array and the loop variables are
  // gone when the signals arrive. Each box searches by its own column alone: a search by
  // description does not keep a number typed in the other box.
  for (const auto& [box, column] : searches) {
    const QString col = QLatin1String(column);
    connect(box, &QLineEdit::textChanged, this, [this, box = box, col](const QString&) {
      if (box->text().trimmed().isEmpty() || !core::session().RicTab) VerSql(box, col);
    });
    core::onLostFocus(box, [this, box = box, col] {
      if (!box->text().trimmed().isEmpty() && core::session().RicTab) VerSql(box, col);
    });
  }

  core::runProcedure(QStringLiteral("Sect. Form_Initialize()"), [&] {
    core::DizionForm(1, objectName(), this);
    core::ActBarIco(ActiveBar21_, core::kBand,
                    {QStringLiteral("Conferma,Select"), QStringLiteral("Uscita,Exit")}, 0);
    if (core::session().IsoPaese != QLatin1String("IT"))
      core::InsTextTTT(MaskEdBox1->toolTip(), MaskEdBox2);
    core::ELabAnnTbs(QStringLiteral("COMMESSE"),
                     QStringLiteral("SubString(Name, 1, 6) = 'tbComm'"));
    {
      // Filling the year list may change its selection, which would reach
      // ActiveBar21_ComboSelChange and open a list before the window is set up.
      const QSignalBlocker quiet(ActiveBar21_);
      core::ActBarAnn(ActiveBar21_, core::kBand, QStringLiteral("Anno"), core::session().AnniTab);
    }
    // Only the last two characters of the year are kept, as that is what yearTable gets; the
    // session's suffix stands in when the list shows no year.
    const QString shown = tool(QStringLiteral("Anno"))->text().trimmed();
    ui::SetTag(ActiveBar21_, shown.isEmpty() ? core::session().AnnoSuff : shown.right(2));
  });
}

// The handlers for leaving a search box capture this window, so they end before its child boxes
// are destroyed.
frmSeekComm::~frmSeekComm() { core::endFocusHandlers(this); }

QWidget* frmSeekComm::Frame1() { return Frame1_; }

ui::Tool* frmSeekComm::tool(const QString& name) const {
  return ActiveBar21_->tool(core::kBand, name);
}

// Taken from the tag and not from the year list, because the list already shows the new choice
// while its job orders are still to be opened.
QString frmSeekComm::yearSuffix() const { return ui::Tag(ActiveBar21_); }

const pickers::CallerCodes& frmSeekComm::callerCodes() const { return kNoCodes; }

// Starts on the description with its text selected, so that typing replaces the previous search.
void frmSeekComm::activate() {
  MaskEdBox2->selectAll();
  MaskEdBox2->setFocus();
}

void frmSeekComm::closeEvent(QCloseEvent* event) {
  // Unloaded, the picker has forgotten who called it: its opener then writes nothing.
  pickers::PickerWindow::vrf->clear();
  ui::SetTag(this, QString());
  pickers::PickerWindow::closeEvent(event);
}

// Rebuilds the job-order list for the year in use, filtered by what one box holds; an empty box
// means no filter.
void frmSeekComm::VerSql(ui::MaskEdBox* box, const QString& column) {
  core::runProcedure(QStringLiteral("Sect. VerSql()"), [&] {
    const QString text = box->text().trimmed();
    QString condition;
    if (!text.isEmpty()) {
      // The number is searched by its leading digits, as a text.
      const QString target = column == QLatin1String("NUMERO_DOC")
                                 ? QStringLiteral("CAST(NUMERO_DOC AS VARCHAR(20))")
                                 : column;
      // The wildcard stands only at the end, so the search is by beginning: 12 in the number box
      // finds 12, 120 and 1203 but not 312.
      condition = QStringLiteral(" AND ") + target + QStringLiteral(" LIKE ") +
                  db::sql::quoteText(text + QLatin1Char('%'));
    }
    QString statement = QStringLiteral("SELECT ") + StrAdo0 + QStringLiteral(" FROM ") +
                        yearTable(QStringLiteral("tbCom"), yearSuffix()) +
                        QStringLiteral(" WHERE RUNDOC = 0") + condition +
                        QStringLiteral(" ORDER BY NUMERO_DOC");
    // With quick access the highest numbers come first. The limit applies just to the unfiltered
    // list; a search goes through the whole year, so older job orders can still be found.
    if (core::session().AccessoRapido) {
      statement += QStringLiteral(" DESC");
      if (condition.isEmpty()) statement += QStringLiteral(" LIMIT ") + QString::number(kNewest);
    }
    // A named object, so the pointer stays changed until the end of the block, on every way out of
    // it.
    const ui::Hourglass hourglass;
    QString order;
    core::QueryDB2(DatCom_, QString(), statement, order);
  });
}

void frmSeekComm::ActiveBar21_ComboSelChange() {
  core::runProcedure(QStringLiteral("Sect. ActiveBar21_ComboSelChange()"), [&] {
    ui::Tool* year = tool(QStringLiteral("Anno"));
    const QString yy = year->text().trimmed().right(2);
    // Picking the year already in use does not reload the list, so the current search and position
    // are kept.
    if (yy.isEmpty() || yy == yearSuffix()) return;
    QString statement = QStringLiteral("SELECT ") + StrAdo0 + QStringLiteral(" FROM ") +
                        yearTable(QStringLiteral("tbCom"), yy) +
                        QStringLiteral(" WHERE RUNDOC = 0");
    if (ui::Tag(this) != kJobOrdersTag)
      statement += QStringLiteral(" AND CodProd IS NOT NULL AND RTrim(CodProd) <> ''");
    db::ConnectionPtr cn;
    db::RecordsetPtr rs;
    if (core::ApriDBAdo(this, DatCom_, core::session().PathDitta + QStringLiteral("COMMESSE.mdf"),
                        statement, cn, rs) != 0)
      return;
    // Recorded only after a successful opening: if it fails, yearSuffix keeps its former value and
    // later searches go on using the earlier year's tables.
    ui::SetTag(ActiveBar21_, yy);
    MaskEdBox2->setFocus();
  });
}

// Follows the current job order, whatever the reason for the move. An empty list leaves the
// quantity and the rows as they were.
void frmSeekComm::listMoved(int) {
  core::runProcedure(QStringLiteral("Sect. DatCom_MoveComplete()"), [&] {
    const db::RecordsetPtr rs = DatCom_->recordset();
    if (!onRow(rs)) return;
    // Only a quantity above 0 is proposed; a null or zero one leaves MaskEdBox3 with what it held,
    // which the user can still change before confirming.
    const double quantity = rs->field(QStringLiteral("QTAPROD")).Value().toDouble();
    if (rs->fields().contains(QStringLiteral("QTAPROD")) && quantity > 0)
      MaskEdBox3->setText(QString::number(quantity));
    if (pickers::PickerWindow::vrf->text() != kRowsCode) return;
    // GridComm's tag supplies the value for CODCENTRO, so it must be set before the list moves.
    // STATO < 2 leaves out finished rows, and a null in any of the compared columns leaves the row
    // out too.
    const QString statement =
        QStringLiteral("SELECT ") + StrAdo1 + QStringLiteral(" FROM ") +
        yearTable(QStringLiteral("tbComm"), yearSuffix()) + QStringLiteral(" WHERE NUMERO_DOC = ") +
        db::sql::number(rs->field(QStringLiteral("NUMERO_DOC")).Value().toLongLong()) +
        QStringLiteral(" AND CODCENTRO = ") + db::sql::quoteText(ui::Tag(GridComm)) +
        QStringLiteral(" AND RIFSP > 0 AND RUN = 0 AND ESCL = 0 AND STATO < 2 ORDER BY SQZ");
    // The rows are read over the same connection string as the job orders. Connection and
    // statement must both be in place before Refresh runs them.
    DatComm->setConnectionString(DatCom_->ConnectionString());
    DatComm->setRecordSource(statement);
    DatComm->Refresh();
  });
}

// Copies the chosen row into a new row of the caller. confirm must have checked that DatCom_
// stands on a job order, since its fields are read here without another test. The picker is not
// closed, so more rows can be added one after the other.
void frmSeekComm::addChosenRow() {
  const db::RecordsetPtr rows = DatComm->recordset();
  if (!onRow(rows)) {
    ui::Dialogs::msgBox(core::DizionMsg(5), ui::vbInformation, ui::Dialogs::programTitle());
    return;
  }
  if (!DatMovv) return;
  const db::RecordsetPtr job = DatCom_->recordset();
  core::writeCallerRow(DatMovv, 2, [&](db::Recordset& t) {
    // The new row belongs to the caller's document, whose number is in DatMovv's tag; the job
    // order's own number is kept apart in RIFCOMM.
    t("NUMERO_DOC") = DatMovv->Tag();
    t("RIFCOMM") = job->field(QStringLiteral("NUMERO_DOC")).Value();
    t("DATADOC") =
        QString(job->field(QStringLiteral("DATA")).Value().toString().left(4) + yearSuffix());
    for (const char* c : {"CODICE", "CODICE1", "DESCRIZION", "DATACONS", "RIFSP", "NOTE"})
      t(QLatin1String(c)) = rows->field(QLatin1String(c)).Value();
    // Kept out of the loop because the names differ: the source's QUANTITA1 becomes the caller's
    // QUANTITA.
    t("QUANTITA") = rows->field(QStringLiteral("QUANTITA1")).Value();
  });
  // Leaves the caller on its last row. The recordset is tested because the data control may have
  // none.
  if (db::RecordsetPtr target = DatMovv->recordset()) target->MoveLast();
}

// Needs a current job order in either case, then takes one of two ways: a single row, or the job
// order itself with a quantity.
void frmSeekComm::confirm() {
  core::runProcedure(QStringLiteral("Sect. Conferma()"), [&] {
    if (!onRow(DatCom_->recordset())) {
      ui::Dialogs::msgBox(core::DizionMsg(5), ui::vbInformation, ui::Dialogs::programTitle());
      return;
    }
    ui::Tool* all = tool(QStringLiteral("ALL"));
    // A disabled ALL tool counts as ticked, so a caller for which it is switched off gets the job
    // order whatever the tick says.
    if (all->enabled() && !all->checked()) {
      addChosenRow();
      return;
    }
    if (MaskEdBox3->text().trimmed().toDouble() == 0) {
      ui::Dialogs::msgBox(core::DizionMsg(736), ui::vbInformation, ui::Dialogs::programTitle());
      if (MaskEdBox3->isEnabled()) MaskEdBox3->setFocus();
      return;
    }
    // The caller whose code equals hidingCode is not asked to confirm; for others any answer but
    // yes keeps the picker open.
    if (pickers::PickerWindow::vrf->text() != hidingCode() &&
        ui::Dialogs::msgBox(core::DizionMsg(126), ui::vbYesNo | ui::vbQuestion,
                            ui::Dialogs::programTitle()) != ui::vbYes)
      return;
    finish(pickers::PickOutcome::Confirmed);
  });
}

// The name must be the one the constructor gives the window.
void registerJobOrderPicker() { core::registerWindow<frmSeekComm>(QStringLiteral("frmSeekComm")); }

}  // namespace joborders
