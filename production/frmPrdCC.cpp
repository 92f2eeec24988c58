/*
 * Edits work centres as a list with a card on a second tab; both work on the current row of DatCC,
 * so moving in the grid changes what the card shows. A shared list-card object does the creating,
 * deleting, locking and filtering and calls back into this window through hooks. A second data
 * control, DatMov, holds the customer percentages of one centre and is filled again when the card
 * opens. The Tag of GridCC is the switch between them: while it holds an asterisk, the
 * completeness check lets the list leave a row in silence. Moves the window makes itself therefore
 * run inside moving(), and the tab handlers depend on the order in which they are connected.
 */
#include "production/frmPrdCC.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/data/typedsearch.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/values/numbers.h"
#include "core/windows/caller.h"
#include "core/windows/focus.h"
#include "core/windows/forms.h"
#include "core/windows/grids.h"
#include "core/windows/listcard.h"
#include "core/windows/picture.h"
#include "core/windows/windows.h"
#include "parties/boxes.h"
#include "pickers/docnote.h"
#include "pickers/seekcf.h"
#include "pickers/seeklookups.h"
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
#include "print/stamprpt.h"

namespace production {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// The numbers serve setTool, which finds a tool by id; clicks are dispatched by the tool's name
// instead. A new tool needs its id here, its addTool call and its entry in toolClick.
enum ToolId { kCrea = 0, kCancella = 1, kStampa = 2, kImmagine = 3, kNote = 4, kUscita = 5 };

// The coded list of the centres' units; its entry with code 0 is a new centre's unit.
constexpr int kUnits = 160;

// The mask is one 9 per digit, so digits = 3 gives "999" and with it the longest number the box
// takes.
ui::MaskEdBox* digitsBox(QWidget* parent, const QString& name, int digits) {
  auto* b = new ui::MaskEdBox(parent, name);
  b->setMask(QString(digits, QLatin1Char('9')));
  return b;
}

// The order of the tests matters: a null pointer or a closed recordset must end the chain before
// bof() and eof() are asked. An empty recordset stands at both ends at once and so gives false
// too.
bool onRow(const db::RecordsetPtr& rs) { return rs && rs->isOpen() && !rs->bof() && !rs->eof(); }

// NULL, an empty text and a text of spaces all count as blank. A number 0 does not, which is why
// the cost in DatCC_WillMove is compared with 0 instead.
bool blank(const QVariant& v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

}  // namespace

frmPrdCC::frmPrdCC(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmPrdCC"), QStringLiteral("Centri di Lavoro")) {
  resize(760, 600);
  auto* layout = new QVBoxLayout(this);

  ActiveBarPrc = new ui::ToolBands(this, layout, QStringLiteral("ActiveBarPrc"));
  ui::Band* band = ActiveBarPrc->addBand(core::kBand, ui::BandKind::ToolBar);
  band->addTool(QStringLiteral("Crea"), {.caption = QStringLiteral("Crea"), .id = kCrea});
  band->addTool(QStringLiteral("Cancella"),
                {.caption = QStringLiteral("Cancella"), .id = kCancella});
  band->addTool(QStringLiteral("Stampa"), {.caption = QStringLiteral("Stampa"), .id = kStampa});
  band->addTool(QStringLiteral("Immagine"), {.caption = QStringLiteral("Immagine"),
                                             .id = kImmagine,
                                             .toolTip = QStringLiteral("Immagine del Centro")});
  band->addTool(QStringLiteral("Note"), {.caption = QStringLiteral("Note"), .id = kNote});
  band->addTool(QStringLiteral("Uscita"), {.caption = QStringLiteral("Uscita"), .id = kUscita});
  core::ActBarIco(ActiveBarPrc, core::kBand,
                  {QStringLiteral("Crea,New"), QStringLiteral("Cancella,Delete"),
                   QStringLiteral("Immagine,Image")},
                  1);
  core::ActBarIco(
      ActiveBarPrc, core::kBand,
      {QStringLiteral("Stampa,Print"), QStringLiteral("Note,Testo"), QStringLiteral("Uscita,Exit")},
      0);
  connect(ActiveBarPrc, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& tool) { toolClick(tool); });

  // Both data controls must exist before buildList and buildCard run, because these hand them to
  // the grids and to the field bindings.
  DatCC = new db::DataControl(this, QStringLiteral("DatCC"));
  DatMov = new db::DataControl(this, QStringLiteral("DatMov"));
  const core::ListCardTabs tabs = core::addListCardTabs(this, layout);
  SSTab1 = tabs.tabs;
  buildList(tabs.list);
  buildCard(tabs.card);

  // The window's own moves of the list (a tab switch) never warn: the marker is set before
  // the list card's handler of the same click and cleared after it.
  connect(SSTab1, &QTabWidget::currentChanged, this,
          [this](int) { ui::SetTag(GridCC, QStringLiteral("*")); });
  // The hooks are the points where the shared list card asks this window: for the SELECT of the
  // row to lock, the name of its key, the change of tools between list and card, and the report of
  // the list.
  core::ListCard::Hooks hooks;
  hooks.lockSql = [this]() -> QString {
    // The key passes through toLongLong before it is joined to the SQL, so only digits and a sign
    // can reach the text; a NULL code reads as 0.
    return QStringLiteral("SELECT * FROM tbCC WHERE Codice = ") +
           QString::number(DatCC->recordset()->field("CODICE").Value().toLongLong());
  };
  hooks.keyField = [] { return QStringLiteral("Codice"); };
  hooks.cardTools = [this](bool on) { cardShown(on); };
  hooks.listReport = [this] { Stampa(); };
  card_ = new core::ListCard(this, SSTab1, DatCC, GridCC, hooks);
  // Qt calls the slots of a signal in the order of their connection. Moved above the creation of
  // card_, this one would clear the marker before the list card handles the tab change, and its
  // moves would bring up the completeness message.
  connect(SSTab1, &QTabWidget::currentChanged, this,
          [this](int) { ui::SetTag(GridCC, QString()); });
  connect(DatCC, &db::DataControl::willMove, this, [this] { DatCC_WillMove(); });
  connect(DatMov, &db::DataControl::moveComplete, this,
          [this](int reason) { core::AdoNumRec(DatMov, reason); });
  connect(DatMov, &db::DataControl::error, this,
          [](int number, const QString& description, bool& showBox) {
            core::DataErrorBox(number, description, showBox);
          });

  card_->searchOn(MaskEdBox25, [this] { searchByCode(); });
  card_->searchOn(MaskEdBox26, [this] { searchByDescription(); });
  // Outside the default language the units come from the coded list.
  core::DizionCmbBx(kUnits, 1, Combo1);
  MaskEdBox26->setFocus();
}

frmPrdCC::~frmPrdCC() = default;

void frmPrdCC::buildList(QWidget* tab) {
  auto* list = new QVBoxLayout(tab);
  auto* searches = new QHBoxLayout;
  searches->addWidget(
      ui::newLabel(tab, QStringLiteral("Label21"), QStringLiteral("Ricerca per ...")));
  MaskEdBox25 = digitsBox(tab, QStringLiteral("MaskEdBox25"), 6);
  MaskEdBox25->setToolTip(QStringLiteral("Ricerca per Codice o Descrizione ..."));
  MaskEdBox26 = parties::upperBox(tab, QStringLiteral("MaskEdBox26"), 50);
  searches->addWidget(MaskEdBox25);
  searches->addWidget(MaskEdBox26, 1);
  list->addLayout(searches);
  GridCC = new ui::DataGrid(tab, QStringLiteral("GridCC"));
  // The position in this table is the column number, and ShowCodedColumn below addresses the unit
  // as column 2. Reorder the two together.
  const char* const columns[][2] = {
      {"CODICE", "Cod."}, {"DESCRIZION", "Centro di Lavoro"}, {"UNITA_MIS1", "U.M."}};
  for (int i = 0; i < 3; ++i) {
    GridCC->Columns().Add(i).setDataField(QLatin1String(columns[i][0]));
    GridCC->Columns()[i].setCaption(QLatin1String(columns[i][1]));
  }
  core::ShowCodedColumn(&GridCC->Columns()[2], kUnits);
  GridCC->setDataSource(DatCC);
  list->addWidget(GridCC, 1);
}

void frmPrdCC::buildCard(QWidget* tab) {
  auto* grid = new QGridLayout(tab);
  Text1 = ui::newControl<QLineEdit>(tab, QStringLiteral("Text1"));
  // The code is the key by which the lock query, the percentages and the tasks of work cards find
  // the centre, so the card shows it without letting it be typed over.
  Text1->setReadOnly(true);
  MaskEdBox1 = parties::upperBox(tab, QStringLiteral("MaskEdBox1"), 50);
  Combo1 = ui::newControl<QComboBox>(tab, QStringLiteral("Combo1"));
  Combo1->setEditable(false);
  for (const char* unit : {"ORE", "MIN", "SEC", "TON", "Q.LI", "KG.", "GR."})
    Combo1->addItem(QLatin1String(unit));
  MaskEdBox2 = digitsBox(tab, QStringLiteral("MaskEdBox2"), 6);
  MaskEdBox3 = digitsBox(tab, QStringLiteral("MaskEdBox3"), 6);
  MaskEdBox4 = digitsBox(tab, QStringLiteral("MaskEdBox4"), 3);
  MaskEdBox15 = digitsBox(tab, QStringLiteral("MaskEdBox15"), 1);
  MaskEdBox16 = new ui::MaskEdBox(tab, QStringLiteral("MaskEdBox16"));
  MaskEdBox16->setMaxLength(50);

  struct Row {
    const char* label;
    const char* caption;
    QWidget* control;
    const char* field;
  };
  // One row gives a field its label, its place on the grid and its binding to DatCC, so another
  // field takes one more row here. The counter r runs on afterwards and places the two frames
  // below the fields.
  const Row rows[] = {
      {"Label1", "Codice", Text1, "CODICE"},
      {"Label2", "Descrizione", MaskEdBox1, "DESCRIZION"},
      {"Label3", "Unità di Misura", Combo1, "UNITA_MIS1"},
      {"Label4", "Contropartita Contabile", MaskEdBox2, "PCPART"},
      {"Label5", "Conto Analitico", MaskEdBox3, "ANALIT"},
      {"Label6", "Centro di Costo/Ricavo", MaskEdBox4, "CODCENTROC"},
      {"Label7", "Stampa", MaskEdBox15, "TIPP"},
      {"Label8", "Note", MaskEdBox16, "NOTE"},
  };
  int r = 0;
  for (const Row& row : rows) {
    // Captions are read as UTF-8 because of accented letters such as the one in "Unità"; label
    // names and field names are plain ASCII, for which Latin-1 is enough.
    grid->addWidget(ui::newLabel(tab, QLatin1String(row.label), QString::fromUtf8(row.caption)), r,
                    0);
    grid->addWidget(row.control, r++, 1, 1, 3);
    ui::FieldBinding::bind(row.control, DatCC, QLatin1String(row.field));
  }

  Frame1 = ui::newControl<QGroupBox>(tab, QStringLiteral("Frame1"));
  Frame1->setTitle(QStringLiteral(" Lavorazioni del Centro "));
  auto* work = new QGridLayout(Frame1);
  for (int i = 0; i < 5; ++i) {
    // Types take the odd numbers and costs the even ones: i = 0 gives MaskEdBox5 and MaskEdBox6, i
    // = 4 gives MaskEdBox13 and MaskEdBox14.
    TypeBox[i] = new ui::MaskEdBox(Frame1, QStringLiteral("MaskEdBox%1").arg(5 + 2 * i));
    TypeBox[i]->setMaxLength(30);
    CostBox[i] = new ui::MaskEdBox(Frame1, QStringLiteral("MaskEdBox%1").arg(6 + 2 * i));
    CostBox[i]->setMaxLength(13);
    work->addWidget(TypeBox[i], i, 0);
    work->addWidget(CostBox[i], i, 1);
  }
  VScroll1 = ui::newControl<QScrollBar>(Frame1, QStringLiteral("VScroll1"));
  VScroll1->setOrientation(Qt::Vertical);
  // The bar's value is the page number itself, 1 or 2, and goes to ElabVScroll2 unchanged.
  VScroll1->setRange(1, 2);
  VScroll1->setPageStep(1);
  work->addWidget(VScroll1, 0, 2, 5, 1);
  Label20 = ui::newLabel(Frame1, QStringLiteral("Label20"), QString());
  work->addWidget(Label20, 5, 0, 1, 3);
  grid->addWidget(Frame1, r++, 0, 1, 4);
  // The first page is bound by hand: setRange has already lifted the bar from 0 to 1, before the
  // connection below exists, so no signal will do it. Label20 must be there by now, since
  // ElabVScroll2 writes its text.
  ElabVScroll2(1);
  connect(VScroll1, &QScrollBar::valueChanged, this, [this](int page) {
    core::runProcedure(QStringLiteral("Sect. ElabVScroll2()"), [&] { ElabVScroll2(page); });
  });

  Frame2 = ui::newControl<QGroupBox>(tab, QStringLiteral("Frame2"));
  Frame2->setTitle(QStringLiteral(" Sconto-Ricarico Cliente per Centro "));
  auto* percentages = new QVBoxLayout(Frame2);
  ActiveBar21 = new ui::ToolBands(Frame2, percentages, QStringLiteral("ActiveBar21"));
  ui::Band* bar = ActiveBar21->addBand(core::kBand, ui::BandKind::ToolBar);
  bar->addTool(QStringLiteral("Crea"), {.caption = QStringLiteral("Crea"), .id = 0});
  bar->addTool(QStringLiteral("Cancella"), {.caption = QStringLiteral("Cancella"), .id = 1});
  connect(ActiveBar21, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& tool) {
            core::runTool(tool, {{"Crea", [this] { CreaPercentuale(); }},
                                 {"Cancella", [this] { CancellaPercentuale(); }}});
          });
  GridMov = new ui::DataGrid(Frame2, QStringLiteral("GridMov"));
  const char* const columns[][2] = {
      {"CODICE_CF", "Cod.Cli."}, {"SCON_RICAR", "Sc./Ric. %"}, {"NOTE", "Note"}};
  for (int i = 0; i < 3; ++i) {
    GridMov->Columns().Add(i).setDataField(QLatin1String(columns[i][0]));
    GridMov->Columns()[i].setCaption(QLatin1String(columns[i][1]));
  }
  GridMov->Columns()[0].setButton(true);
  GridMov->Columns()[1].setNumberFormat(QStringLiteral("#,###.#0"));
  GridMov->setDataSource(DatMov);
  GridMov->setAllowUpdate(true);
  // A percentage is kept as its number; a text that is no number leaves the cell as it was
  // (no message). A note keeps its first 20 characters.
  GridMov->setBeforeColUpdate([](int col, const QVariant&, QVariant& value, bool& cancel) {
    if (col == 1) {
      bool ok = false;
      const double v = core::CDblNum(value.toString(), &ok);
      if (ok)
        value = v;
      else if (value.canConvert<double>() && value.typeId() != QMetaType::QString)
        value = value.toDouble();
      else
        cancel = true;
    } else if (col == 2) {
      value = value.toString().left(20);
    }
  });
  connect(GridMov, &ui::DataGrid::afterColUpdate, this, [this](int) {
    core::runProcedure(QStringLiteral("Sect. GridMov_AfterColUpdate()"),
                       [&] { core::VerifGridEdt(DatMov, GridMov); });
  });
  connect(GridMov, &ui::DataGrid::buttonClick, this, [this](int col) {
    if (col != 0) return;
    core::runProcedure(QStringLiteral("Sect. GridMov_ButtonClick()"), [&] {
      if (!card_->onCard() || !onRow(DatMov->recordset())) {
        core::ListCard::showMessage(5);
        return;
      }
      pickers::SeekCF(QStringLiteral("C"), QStringLiteral("405"));
      GridMov->setFocus();
    });
  });
  percentages->addWidget(GridMov, 1);
  grid->addWidget(Frame2, r++, 0, 1, 4);
  grid->setRowStretch(r - 1, 1);

  // The field checks as the user leaves a field.
  for (ui::MaskEdBox* b : CostBox) {
    core::onGotFocus(b, [this, b] { previousCost_ = b->text(); });
    core::onLostFocus(
        b,
        [this, b] {
          if (!card_->onCard() || b->text() == previousCost_) return;
          if (core::VerifCampoNum(b, previousCost_) != 0) b->setFocus();
        },
        core::FocusRun::AfterMove);
  }
  core::onLostFocus(MaskEdBox2, [this] {
    if (!card_->onCard()) return;
    // Only a box that is empty and untouched skips the lookup. One the user has just emptied goes
    // through it, and so does a filled box that was left unchanged.
    if (MaskEdBox2->text().trimmed().isEmpty() && !MaskEdBox2->isModified()) return;
    core::runProcedure(QStringLiteral("Sect. MaskEdBox2_LostFocus()"), [&] {
      QString selection;
      // The picker is given the box and not the record, so the box has to be written to DatCC
      // afterwards.
      pickers::SeekPConti(MaskEdBox2, selection);
      core::writeBoxToRecord(MaskEdBox2, DatCC);
    });
  });
  core::onLostFocus(MaskEdBox3, [this] {
    // Stricter than the check of MaskEdBox2: an unmodified box and an emptied one both end here,
    // without a lookup.
    if (!card_->onCard() || !MaskEdBox3->isModified()) return;
    const QString typed = MaskEdBox3->text().trimmed();
    if (typed.isEmpty()) return;
    core::runProcedure(QStringLiteral("Sect. MaskEdBox3_LostFocus()"), [&] {
      // This lookup works on the data control, not on the box. The binding must therefore show the
      // record's value again before the length test below, which would otherwise judge what the
      // user typed.
      pickers::SeekXPConti(3, pickers::SeekCondition::beginsWith(QStringLiteral("CODCONTO"), typed),
                           DatCC, nullptr, this);
      if (ui::FieldBinding* b = ui::FieldBinding::of(MaskEdBox3)) b->showValue();
      // A code of fewer than six characters, for example 1204 with its four, raises question 230.
      // If it is confirmed, both box and record are emptied; if not, the short code stays.
      if (MaskEdBox3->text().trimmed().size() < 6 && core::ListCard::askMessage(230)) {
        MaskEdBox3->clear();
        core::writeBoxToRecord(MaskEdBox3, DatCC);
      }
    });
  });
  // The ten boxes of the kinds of work join these seven, giving 17 controls with the same check on
  // leaving. A new input field of the card has to be added here as well; Text1 is read-only and
  // has no place in the list.
  QList<QWidget*> guarded{MaskEdBox1, Combo1,      MaskEdBox2, MaskEdBox3,
                          MaskEdBox4, MaskEdBox15, MaskEdBox16};
  for (int i = 0; i < 5; ++i) guarded << TypeBox[i] << CostBox[i];
  // The handlers run long after the loop has ended, so each takes its own copy of w; a captured
  // reference would dangle.
  for (QWidget* w : guarded)
    core::onLostFocus(
        w, [this, w] { core::VrfSSTab0(2, SSTab1, w); }, core::FocusRun::AfterMove);
}

// The ten boxes are the same on both pages and only change fields. Page 2 starts at 6, so i = 4
// binds TIPOLAV10 and COSTOL10; any other number counts as page 1 and binds 1 to 5.
void frmPrdCC::ElabVScroll2(int page) {
  const int first = page == 2 ? 6 : 1;
  for (int i = 0; i < 5; ++i) {
    ui::FieldBinding::bind(TypeBox[i], DatCC, QStringLiteral("TIPOLAV%1").arg(first + i));
    ui::FieldBinding::bind(CostBox[i], DatCC, QStringLiteral("COSTOL%1").arg(first + i));
  }
  Label20->setText(core::DizionMsg(page == 2 ? 799 : 798));
}

int frmPrdCC::lockFlag() const { return card_->lockFlag(); }

// An id the band does not hold is passed over in silence.
void frmPrdCC::setTool(int id, bool enabled) {
  if (ui::Tool* t = ActiveBarPrc->toolById(core::kBand, id)) t->setEnabled(enabled);
}

// The marker is cleared at the end, not put back to what it was, so calls must not be nested: the
// inner one would clear it, and the rest of the outer work would run with the completeness check
// active.
template <typename F>
void frmPrdCC::moving(F work) {
  ui::SetTag(GridCC, QStringLiteral("*"));
  work();
  ui::SetTag(GridCC, QString());
}

// The list card calls this through hooks.cardTools. Crea and Cancella belong to the list, and
// their methods also return at once while the card is shown. Going back to the list leaves the
// last centre's percentages in DatMov; they are replaced when a card opens again.
void frmPrdCC::cardShown(bool card) {
  setTool(kCrea, !card);
  setTool(kCancella, !card);
  if (card) requeryPercentages();
}

// For centre 12 the condition is "CODICE = 12". DatCC must stand on a row, because its code is
// read without a test.
void frmPrdCC::requeryPercentages() {
  QString condition = QStringLiteral("CODICE = ") +
                      QString::number(DatCC->recordset()->field("CODICE").Value().toLongLong());
  QString order = QStringLiteral("SQZ");
  core::QueryDB2(DatMov, QStringLiteral("tbCCSc"), condition, order);
}

// Only informs: the handler has no way to refuse the move, so an incomplete centre is left as it
// is. Of the ten kinds of work only the first type and the first cost are looked at.
void frmPrdCC::DatCC_WillMove() {
  core::runProcedure(QStringLiteral("Sect. DatCC_WillMove()"), [&] {
    if (ui::Tag(GridCC) == QLatin1String("*")) return;
    const db::RecordsetPtr rs = DatCC->recordset();
    if (!onRow(rs) || rs->RecordCount() == 0) return;
    // A later test overwrites an earlier one, so at most one message appears and the unit has the
    // last word. With type and cost both missing it is 468; with the unit missing too it is 469. A
    // NULL cost reads as 0 and counts as missing.
    int message = 0;
    if (blank(rs->field("TIPOLAV1").Value())) message = 467;
    if (rs->field("COSTOL1").Value().toDouble() == 0) message = 468;
    if (blank(rs->field("UNITA_MIS1").Value())) message = 469;
    if (message == 0) return;
    ui::Dialogs::msgBox(core::DizionMsg(message) + QStringLiteral("\n\n") + core::DizionMsg(970) +
                            rs->field("CODICE").Value().toString() + QStringLiteral("]"),
                        ui::vbInformation, ui::Dialogs::programTitle());
  });
}

// The names must be spelled as in the addTool calls. The print tool does not call Stampa()
// directly: it goes to the list card, which holds Stampa() as its listReport hook.
void frmPrdCC::toolClick(const QString& tool) {
  core::runTool(tool, {{"Crea", [this] { Crea(); }},
                       {"Cancella", [this] { Cancella(); }},
                       {"Stampa", [this] { card_->print(true); }},
                       {"Immagine", [this] { Immagine(); }},
                       {"Note", [this] { Note(); }},
                       {"Uscita", [this] { Uscita(); }}});
}

void frmPrdCC::Crea() {
  if (card_->onCard()) return;
  moving([&] {
    // This return leaves only the lambda, so moving() still clears the marker when no centre was
    // created. The new row gets the unit with code 0 of the coded list.
    if (!card_->create(QStringLiteral("UNITA_MIS1"), core::CodedStored(kUnits, 0))) return;
    card_->clearBookmark();
    MaskEdBox1->setFocus();
  });
  // A new centre's card is an ordinary card: it may be left and closed as any other.
  ui::SetTag(GridCC, QString());
}

void frmPrdCC::Cancella() {
  if (card_->onCard()) return;
  const db::RecordsetPtr rs = DatCC->recordset();
  // Declared outside the callbacks because it has to outlive them: the second callback opens the
  // transaction, and only the result of remove() decides how it ends. It stays null when that
  // callback did not run.
  std::unique_ptr<db::TransactionScope> tx;
  moving([&] {
    // The list card drives the deletion through two callbacks. The first may refuse it; the second
    // clears the rows that depend on the centre.
    const bool deleted = card_->remove(
        [&] {
          // A centre that a task of a work card names stays.
          const QString code = QString::number(rs->field("CODICE").Value().toLongLong());
          auto task = db::Recordset::create();
          task->Open(QStringLiteral("SELECT CODICE FROM tbFass WHERE Codice_CC = ") + code +
                         QStringLiteral(" LIMIT 1"),
                     DatCC->ConnectionString(), db::adOpenForwardOnly, db::adLockReadOnly);
          // No row right after opening means that no task names the centre. Otherwise the query's
          // single row supplies the CODICE shown in the message, and false keeps the centre.
          if (task->eof()) return true;
          ui::Dialogs::msgBox(core::DizionMsg(466) + QLatin1Char(' ') +
                                  task->field("CODICE").Value().toString() + QLatin1Char('!'),
                              ui::vbInformation, ui::Dialogs::programTitle());
          return false;
        },
        [&] {
          // The centre's customer percentages go with it, in one transaction: no later centre
          // inherits them.
          tx = std::make_unique<db::TransactionScope>(rs->ActiveConnection());
          // The transaction is opened on the connection of the list's own recordset, so that the
          // percentages and the centre itself are deleted under the same one.
          tx->connection()->Execute(QStringLiteral("DELETE FROM tbCCSc WHERE CODICE = ?"),
                                    {rs->field("CODICE").Value()});
          return true;
        });
    // If the centre could not be deleted after its percentages were, the rollback brings the
    // percentages back.
    if (tx) {
      if (deleted)
        tx->commit();
      else
        tx->rollback();
    }
  });
}

void frmPrdCC::Stampa() {
  // The list report reads tbCC itself: no data source, no selection.
  ui::Hourglass busy;
  print::runSessionReport(QStringLiteral("Centri.rpt"), 0, print::RptData(), QString());
}

void frmPrdCC::Immagine() {
  const db::RecordsetPtr rs = DatCC->recordset();
  if (!onRow(rs)) return;
  if (QDialog* picture = core::createForm(QStringLiteral("frmSeekImg"), this))
    core::VisImmagine(picture, rs, 0, card_->onCard());
  activateWindow();
}

void frmPrdCC::Note() {
  const db::RecordsetPtr rs = DatCC->recordset();
  if (!onRow(rs)) return;
  // The row is locked while the card is shown, so the note is passed on as editable only from
  // there.
  bool editable = card_->onCard();
  pickers::DocNote(2, rs, QString(), nullptr, editable);
}

void frmPrdCC::CreaPercentuale() {
  if (!card_->onCard()) return;
  const db::RecordsetPtr rs = DatMov->recordset();
  if (!rs || !rs->isOpen()) return;
  int flag = 0;
  // Mode 2 begins a new row and mode 3, in CancellaPercentuale, deletes the current one; any
  // result but 0 means it did not happen, and the method stops.
  if (core::BlockDBAdo(2, rs, QString(), flag) != 0) return;
  // The code must be set before Update: requeryPercentages selects by CODICE, and a row without it
  // would be missing the next time the card opens.
  rs->field("CODICE") = DatCC->recordset()->field("CODICE").Value();
  rs->Update();
  rs->MoveLast();
}

void frmPrdCC::CancellaPercentuale() {
  const db::RecordsetPtr rs = DatMov->recordset();
  if (!onRow(rs)) {
    core::ListCard::showMessage(5);
    return;
  }
  if (!core::ListCard::askMessage(3)) return;
  int flag = 0;
  if (core::BlockDBAdo(3, rs, QString(), flag) != 0) return;
  requeryPercentages();
  // The recordset is fetched anew because the query has just been run again and rs may no longer
  // be the one DatMov holds. The count is tested first, since MoveLast fails on an empty
  // recordset.
  const db::RecordsetPtr again = DatMov->recordset();
  if (again && again->RecordCount() > 0) again->MoveLast();
}

void frmPrdCC::searchByCode() { card_->listFilter(MaskEdBox25, QStringLiteral("CODICE")); }

void frmPrdCC::searchByDescription() {
  if (!MaskEdBox25->text().trimmed().isEmpty()) return;
  card_->listFilter(MaskEdBox26, QStringLiteral("DESCRIZION"));
}

void frmPrdCC::Form_Activate() {
  core::runProcedure(QStringLiteral("Sect. Form_Activate()"), [&] {
    // Activation also happens on coming back from another window. With the card on show the list
    // is left alone, so the row being edited stays current.
    if (!card_->onCard()) moving([&] { core::AdoFormAct(0, DatCC, false); });
    // Only the first activation moves the cursor to the description search; later ones leave it
    // where the user was working.
    if (!focused_) {
      focused_ = true;
      MaskEdBox26->setFocus();
    }
  });
}

// Runs inside moving() so that closing the window on an incomplete centre brings up no message.
void frmPrdCC::unload() {
  moving([&] { card_->release(); });
}

void registerWorkCentresWindow() { core::registerWindow<frmPrdCC>(QStringLiteral("frmPrdCC")); }

}  // namespace production
