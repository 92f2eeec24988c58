/*
 * Shows the various cost rows of one job order as a list and an editable card, and carries their
 * sum back into the job order's header. VisCostiVari builds the window, open() loads the rows of
 * one NUMERO_DOC from a year's table, and the grid and the card's boxes share the one recordset
 * held by DatCV. Leaving an amount box recomputes the row's total; leaving the window sums the
 * rows and sets COSTIVARI in the open job-order window. The year, the key and the read-only flag
 * set by open() steer everything after it, so open() has to run before any tool or query.
 */
#include "joborders/frmVarieCosti.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSqlQuery>
#include <QVBoxLayout>

#include "core/data/dbopen.h"
#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/values/numbers.h"
#include "core/windows/focus.h"
#include "core/windows/formaperti.h"
#include "core/windows/grids.h"
#include "core/windows/listcard.h"
#include "core/windows/windows.h"
#include "joborders/boxes.h"
#include "joborders/frmComm.h"
#include "joborders/schema.h"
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

namespace joborders {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// One pattern for the grid's numeric columns and the card's amount boxes, so that a value reads
// the same in both: 1234.5 with two decimals and a thousands separator.
const QString kAmount = QStringLiteral("#,###.#0");

}  // namespace

// Builds the window without any data: the grid and the boxes are bound to DatCV here, but DatCV
// gets its rows only in open().
frmVarieCosti::frmVarieCosti(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmVarieCosti"), QStringLiteral("Costi Vari")) {
  resize(640, 440);
  auto* layout = new QVBoxLayout(this);
  ActiveBar21 = new ui::ToolBands(this, layout, QStringLiteral("ActiveBar21"));
  ui::Band* band = ActiveBar21->addBand(core::kBand, ui::BandKind::ToolBar);
  // The names are keys as well as labels: toolClick(), keyPressEvent(), cardTools and open() look
  // the tools up by these exact strings, so a rename has to be made in all of them.
  const std::pair<const char*, const char*> tools[] = {
      {"Crea", "Crea (F4)"},
      {"Cancella", "Cancella (F5)"},
      {"Stampa", "Stampa (F8)"},
      {"Uscita", "Uscita e ricalcolo totale costi (Esc)"}};
  int id = 0;
  for (const auto& [name, caption] : tools)
    band->addTool(QLatin1String(name), {.caption = QLatin1String(caption), .id = id++});
  connect(ActiveBar21, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& tool) { toolClick(tool); });

  DatCV = new db::DataControl(this, QStringLiteral("DatCV"));
  connect(DatCV, &db::DataControl::error, this,
          [](int number, const QString& description, bool& showBox) {
            core::DataErrorBox(number, description, showBox);
          });
  connect(DatCV, &db::DataControl::moveComplete, this,
          [this](int reason) { core::AdoNumRec(DatCV, reason); });
  const core::ListCardTabs tabs = core::addListCardTabs(this, layout);
  SSTab1 = tabs.tabs;

  auto* list = new QVBoxLayout(tabs.list);
  GridCV = new ui::DataGrid(tabs.list, QStringLiteral("GridCV"));
  // Field, caption and whether the column is numeric; only the numeric ones get the amount format.
  const std::tuple<const char*, const char*, bool> cols[] = {{"DESCRIZION", "Descrizione", false},
                                                             {"UNITA_MIS1", "U.M.", false},
                                                             {"QUANTITA", "Quantità", true},
                                                             {"PREZZ_ACQU", "Totale Unit.", true},
                                                             {"PREZZ_VEND", "Totale", true}};
  int c = 0;
  for (const auto& [field, caption, number] : cols) {
    GridCV->Columns().Add(c).setDataField(QLatin1String(field));
    GridCV->Columns()[c].setCaption(QString::fromUtf8(caption));
    if (number) GridCV->Columns()[c].setNumberFormat(kAmount);
    ++c;
  }
  // The grid only displays; rows are edited through the card's bound boxes, where the total is
  // recomputed.
  GridCV->setAllowUpdate(false);
  GridCV->setDataSource(DatCV);
  core::ApplyGridFonts(GridCV);
  list->addWidget(GridCV, 1);

  auto* card = new QGridLayout(tabs.card);
  MaskEdBox1 = new ui::MaskEdBox(tabs.card, QStringLiteral("MaskEdBox1"));
  MaskEdBox1->setMask(upperMask(50));
  MaskEdBox2 = new ui::MaskEdBox(tabs.card, QStringLiteral("MaskEdBox2"));
  MaskEdBox2->setMask(upperMask(4));
  MaskEdBox3 = new ui::MaskEdBox(tabs.card, QStringLiteral("MaskEdBox3"));
  MaskEdBox4 = new ui::MaskEdBox(tabs.card, QStringLiteral("MaskEdBox4"));
  MaskEdBox5 = new ui::MaskEdBox(tabs.card, QStringLiteral("MaskEdBox5"));
  // The total is computed: shown, never typed into.
  MaskEdBox5->setReadOnly(true);
  MaskEdBox5->setFocusPolicy(Qt::NoFocus);
  const std::tuple<ui::MaskEdBox*, const char*, const char*> fields[] = {
      {MaskEdBox1, "DESCRIZION", "Descrizione"},
      {MaskEdBox2, "UNITA_MIS1", "U.M."},
      {MaskEdBox3, "QUANTITA", "Quantità"},
      {MaskEdBox4, "PREZZ_ACQU", "Totale Unitario"},
      {MaskEdBox5, "PREZZ_VEND", "Totale"}};
  int row = 0;
  // The label takes its number from row before the second addWidget advances it, so the first pass
  // makes Label1 at row 0 and the last Label5 at row 4. After the loop row is 5, the empty row
  // that takes the stretch.
  for (const auto& [box, field, caption] : fields) {
    card->addWidget(
        ui::newLabel(tabs.card, QStringLiteral("Label%1").arg(row + 1), QString::fromUtf8(caption)),
        row, 0);
    card->addWidget(box, row++, 1);
    ui::SetDataField(box, QLatin1String(field));
    ui::FieldBinding::bind(box, DatCV, QLatin1String(field));
    if (box == MaskEdBox3 || box == MaskEdBox4 || box == MaskEdBox5) box->setFormat(kAmount);
  }
  card->setRowStretch(row, 1);
  for (ui::MaskEdBox* box : {MaskEdBox1, MaskEdBox2, MaskEdBox3, MaskEdBox4})
    core::onLostFocus(
        box, [this, box] { core::VrfSSTab0(1, SSTab1, box); }, core::FocusRun::AfterMove);
  for (ui::MaskEdBox* box : {MaskEdBox3, MaskEdBox4}) {
    // Keeps the text found on entry, so that amountLeft() can tell an edited box from one merely
    // passed through. It has to be taken at once, before anything is typed.
    core::onGotFocus(
        box, [this, box] { previous_ = box->text(); }, core::FocusRun::Now);
    core::onLostFocus(box, [this, box] { amountLeft(box); });
  }

  core::ListCard::Hooks hooks;
  // Selects the current row alone by its SQZ. It is built at each call because both the row and
  // the table, through yy_, change after construction.
  hooks.lockSql = [this]() -> QString {
    return QStringLiteral("SELECT * FROM ") + table() + QStringLiteral(" WHERE SQZ = ") +
           QString::number(DatCV->recordset()->field("SQZ").Value().toLongLong());
  };
  hooks.keyField = [] { return QStringLiteral("SQZ"); };
  // While the card is on, the tools that act on the list are disabled; "Uscita" stays available.
  hooks.cardTools = [this](bool on) {
    for (const char* t : {"Crea", "Cancella", "Stampa"})
      ActiveBar21->tool(core::kBand, QLatin1String(t))->setEnabled(!on);
  };
  // Created last of the parts, since it takes the tabs, the data control, the grid and the
  // finished hooks.
  card_ = new core::ListCard(this, SSTab1, DatCV, GridCV, hooks);

  core::runProcedure(QStringLiteral("Sect. Form_Load()"), [&] {
    core::DizionForm(0, objectName(), this);
    core::ActBarIco(ActiveBar21, core::kBand,
                    {QStringLiteral("Crea,New"), QStringLiteral("Cancella,Delete")}, 1);
    core::ActBarIco(ActiveBar21, core::kBand,
                    {QStringLiteral("Stampa,Print"), QStringLiteral("Uscita,Exit")}, 0);
  });
}

frmVarieCosti::~frmVarieCosti() = default;

// Depends on yy_, so it gives the right table only once open() has stored the year.
QString frmVarieCosti::table() const { return yearTable(QStringLiteral("tbCostiVari"), yy_); }

int frmVarieCosti::lockFlag() const { return card_->lockFlag(); }

// Stores the year and key first because table() and the query need them. Returns false when the
// rows could not be opened, and then leaves the tools as they were.
bool frmVarieCosti::open(const QString& yy, qlonglong key, bool readOnly) {
  yy_ = yy;
  key_ = key;
  readOnly_ = readOnly;
  db::ConnectionPtr cn;
  db::RecordsetPtr rs;
  if (core::ApriDBAdo(this, DatCV, core::session().PathDitta + QStringLiteral("COMMESSE.mdf"),
                      QStringLiteral("SELECT * FROM ") + table() +
                          QStringLiteral(" WHERE NUMERO_DOC = ") + QString::number(key) +
                          QStringLiteral(" ORDER BY SQZ"),
                      cn, rs) != 0)
    return false;
  // A read-only window loses "Crea" and "Cancella" but keeps "Stampa"; readOnly_ also keeps
  // Chiudi() and unload() from touching the job order's total.
  if (readOnly) {
    for (const char* t : {"Crea", "Cancella"})
      ActiveBar21->tool(core::kBand, QLatin1String(t))->setEnabled(false);
    card_->setPicking();
  }
  return true;
}

void frmVarieCosti::toolClick(const QString& tool) {
  core::runTool(tool,
                {{"Crea", [this] { Crea(); }},
                 {"Cancella", [this] { card_->remove(); }},
                 {"Stampa", [this] { Stampa(); }},
                 {"Uscita", [this] { Chiudi(); }}},
                QStringLiteral("Sect. ActiveBar21_ToolClick()"));
}

// The new row gets its NUMERO_DOC at creation; without it the row would fall outside the query of
// open() and the sum of writeTotal(). When the row is not created, the focus stays where it was.
void frmVarieCosti::Crea() {
  const qlonglong key = key_;
  if (!card_->createFilled([key](const db::RecordsetPtr& rs) {
        rs->field("NUMERO_DOC").setValue(key);
        rs->field("DESCRIZION").setValue(core::session().AutoCda);
      }))
    return;
  card_->clearBookmark();
  MaskEdBox1->setFocus();
  // Selects the whole description, 50 being the length of its mask, so that typing replaces the
  // preset AutoCda text.
  MaskEdBox1->setSelection(0, 50);
}

void frmVarieCosti::Stampa() {
  core::runProcedure(QStringLiteral("Sect. Stampa()"), [&] {
    ui::Hourglass wait;
    core::Session& s = core::session();
    // The report's inputs travel through the session's shared arrays, so they are filled just
    // before the call. For key 125 the parameter is "Commessa+125", which the selection formula
    // reads as {?Commessa} to print that job order alone.
    s.StmpTabelle[0] = yy_;
    s.StmpTabelle[1] = QStringLiteral("COMMESSE+tbCostiVari+tbCostiVari");
    s.StmpParam[0] = QStringLiteral("Commessa+") + QString::number(key_);
    int modal = -1, mode = 0, printIt = 0;
    QString path = s.PathStampe + QStringLiteral("CommCostiVari.rpt");
    print::RptData none;
    QString selection = QStringLiteral("{tbCostiVari.NUMERO_DOC} = {?Commessa}");
    print::StampRpt(modal, mode, printIt, path, none, s.StmpTabelle, s.StmpFormule, selection,
                    s.StmpSort, s.StmpParam);
  });
}

// Runs when the quantity or the unit amount loses the focus. An edited text is checked as a number
// first, and a failed check ends the work before the total is touched. The total is then unit
// amount times quantity taken from the recordset: 12.5 times 3 gives 37.5.
void frmVarieCosti::amountLeft(ui::MaskEdBox* box) {
  core::runProcedure(
      QStringLiteral("Sect. ") + box->objectName() + QStringLiteral("_Validate()"), [&] {
        if (box->text() != previous_)
          if (core::VerifCampoNum(box, QStringLiteral("0")) != 0) return;
        previous_ = box->text();
        const db::RecordsetPtr rs = DatCV->recordset();
        if (!rs || rs->eof() || rs->bof() || !card_->onCard()) return;
        const double total =
            rs->field("PREZZ_ACQU").Value().toDouble() * rs->field("QUANTITA").Value().toDouble();
        // Writes only when the value differs, so passing through a box does not alter the row. The
        // null test is needed because a null reads as 0: with a computed total of 0 the comparison
        // alone would leave the field null.
        if (rs->field("PREZZ_VEND").Value().toDouble() != total ||
            rs->field("PREZZ_VEND").Value().isNull())
          rs->field("PREZZ_VEND").setValue(total);
        // The total was set in the recordset, not in the box, so the box is told to show it.
        if (ui::FieldBinding* b = ui::FieldBinding::of(MaskEdBox5)) b->showValue();
      });
}

// Sums the rows by a query of its own and sets the result in the job order's header. It gives up,
// leaving COSTIVARI as it is, when the card cannot be left, the query fails, the job-order window
// is not open or has no current record, or the user declines.
void frmVarieCosti::writeTotal() {
  core::runProcedure(QStringLiteral("Sect. Form_Unload()"), [&] {
    ui::Hourglass wait;
    // The card's row is saved with its current values first, so that the sum counts them.
    if (card_->onCard() && !card_->leaveCard()) return;
    db::ConnectionPtr cn;
    db::RecordsetPtr rs;
    if (core::ApriDBAdo(nullptr, nullptr,
                        core::session().PathDitta + QStringLiteral("COMMESSE.mdf"),
                        QStringLiteral("SELECT SUM(PREZZ_VEND) AS TOT FROM ") + table() +
                            QStringLiteral(" WHERE NUMERO_DOC = ") + QString::number(key_),
                        cn, rs) != 0)
      return;
    // A SUM over no rows yields one row holding null, which converts to 0, so a job order without
    // cost rows gets a total of 0.
    const double total = rs->eof() ? 0.0 : rs->field("TOT").Value().toDouble();
    rs->Close();
    cn->Close();
    auto* job = qobject_cast<frmComm*>(core::formAperti().find(QStringLiteral("Tremila")));
    if (!job) return;
    const db::RecordsetPtr head = job->DatMov->recordset();
    if (!head || head->eof() || head->bof()) return;
    // Only a total already above 0 needs the user's consent: with 100 in the header and a new sum
    // of 120 the question appears, while a header at 0 or null is filled without asking.
    if (head->field("COSTIVARI").Value().toDouble() > 0 &&
        ui::Dialogs::msgBox(core::DizionMsg(684), ui::vbYesNo + ui::vbQuestion,
                            QStringLiteral("Zumel")) != ui::vbYes)
      return;
    // Sets the field in the job-order window's own recordset; saving that record is not done here.
    head->field("COSTIVARI").setValue(total);
  });
}

void frmVarieCosti::Chiudi() {
  if (!readOnly_ && !totalWritten_) {
    // Set before the call, so that a later unload() does not compute the total or ask again, even
    // if writeTotal() stopped early or the user answered no.
    totalWritten_ = true;
    writeTotal();
  }
  Uscita();
}

// F4, F5 and F8 have two meanings: on the card they only go back to the list, on the list they run
// their tool. Esc likewise leaves the card first and closes the window only from the list.
void frmVarieCosti::keyPressEvent(QKeyEvent* event) {
  const bool card = SSTab1->Tab() == 1;
  switch (event->key()) {
    case Qt::Key_F4:
    case Qt::Key_F5:
    case Qt::Key_F8:
      event->accept();
      if (card) {
        SSTab1->setTab(0);
      } else {
        const char* tool = event->key() == Qt::Key_F4   ? "Crea"
                           : event->key() == Qt::Key_F5 ? "Cancella"
                                                        : "Stampa";
        // A key press does not pass through the tool bar, so the enabled state is checked here;
        // this keeps F4 and F5 without effect in a read-only window.
        if (ui::Tool* t = ActiveBar21->tool(core::kBand, QLatin1String(tool)); t && t->enabled())
          toolClick(QLatin1String(tool));
      }
      return;
    case Qt::Key_F3:
      event->accept();
      // The card tab can be hidden, and then F3 does nothing.
      if (!card && SSTab1->isTabVisible(1)) SSTab1->setTab(1);
      return;
    case Qt::Key_Escape:
      event->accept();
      if (card)
        SSTab1->setTab(0);
      else
        Chiudi();
      return;
    default:
      core::DesignedWindow::keyPressEvent(event);
  }
}

void frmVarieCosti::unload() {
  // Closed by its close box: the total is written as by "Uscita".
  if (!readOnly_ && !totalWritten_) {
    totalWritten_ = true;
    writeTotal();
  }
  // Released only after the total, because writeTotal() still uses card_ to save the row being
  // edited.
  card_->release();
}

// Runs the window modally and returns whether the rows could be opened, not whether anything was
// changed.
bool VisCostiVari(QWidget* parent, const QString& yy, qlonglong key, bool readOnly) {
  auto* w = new frmVarieCosti(parent);
  // The window is still used after exec() and deleted by hand below; deletion on close would leave
  // w dangling.
  w->setAttribute(Qt::WA_DeleteOnClose, false);
  w->setWindowTitle(core::DizionMsg(1384));
  const bool opened = w->open(yy, key, readOnly);
  if (opened) w->exec();
  w->Form_Unload();
  delete w;
  return opened;
}

}  // namespace joborders
