/*
 * Posts time and cost to the four work centres of one row and writes them back in a single
 * transaction. Each posting first accumulates in unbound, read-only boxes of the selected centre,
 * so the stored totals keep their values until confirm adds the sums. The enabled frame is the
 * selection, and DatCC holds the centre record whose unit cost prices the next posting, so
 * selectFrame refreshes it before recordProgress reads it. CheckYear doubles as the pending flag:
 * recordProgress ticks it, confirm requires it and Esc asks about it.
 */
#include "production/frmDetRigLvLst.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/values/format.h"
#include "core/values/numbers.h"
#include "core/windows/focus.h"
#include "core/windows/windows.h"
#include "pickers/seekxxxrs.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"

namespace production {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

// Shared by the bound boxes and by the sums recordProgress writes. Those sums are read back from
// their text, so the format must stay one that typedNumber can parse.
const QString kProgressFormat = QStringLiteral("#,###.#0");

// Builds both column names and object names: "TEMPOCNS" with 2 gives "TEMPOCNS2". The number runs
// from 1 to 4, while the centres array is indexed from 0, hence the n - 1 beside it.
QString centreField(const char* base, int n) { return QLatin1String(base) + QString::number(n); }

// An empty or unreadable text counts as 0, so callers cannot tell it from a typed zero;
// recordProgress refuses both alike.
double typedNumber(const QLineEdit* box) {
  bool ok = false;
  const double v = core::CDblNum(box->text().trimmed(), &ok);
  return ok ? v : 0;
}

ui::MaskEdBox* progressNumberBox(QWidget* parent, const QString& name) {
  auto* box = new ui::MaskEdBox(parent, name);
  box->setFormat(kProgressFormat);
  return box;
}

}  // namespace

// Builds the controls in code, with the bindings made before a recordset is assigned. The loops
// over MaskEdBox children near the end find only boxes that already exist, so a new number box has
// to be created above them to get the focus checks and the initial lock.
frmDetRigLvLst::frmDetRigLvLst(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmDetRigLvLst"),
                           QStringLiteral("Dettaglio riga ... Lavorazione (Lista Prelievo)")) {
  auto* layout = new QVBoxLayout(this);
  ActiveBar21 = new ui::ToolBands(this, layout, QStringLiteral("ActiveBar21"));
  ui::Band* band = ActiveBar21->addBand(core::kBand, ui::BandKind::ToolBar);
  band->addTool(QStringLiteral("Modifica Campi"),
                {.caption = QStringLiteral("Modifica campi"), .type = ui::ToolType::Check});
  band->addTool(QStringLiteral("Conferma"), {.caption = QStringLiteral("Conferma (F2)")});
  band->addTool(QStringLiteral("Uscita"), {.caption = QStringLiteral("Uscita (Esc)")});
  connect(ActiveBar21, &ui::ToolBands::toolClick, this, &frmDetRigLvLst::onTool);
  DatMovv = new db::DataControl(this, QStringLiteral("DatMovv"));
  DatCC = new db::DataControl(this, QStringLiteral("DatCC"));
  for (db::DataControl* control : {DatMovv, DatCC})
    connect(control, &db::DataControl::error, this,
            [](int number, const QString& description, bool& showBox) {
              core::DataErrorBox(number, description, showBox);
            });
  // A new recordset and a move within it both end in DisMask, which also zeroes the added sums:
  // they belong to the row that was current when they were recorded.
  connect(DatMovv, &db::DataControl::recordsetChanged, this, [this] { DisMask(); });
  connect(DatMovv, &db::DataControl::moveComplete, this, [this](int reason) {
    if (core::AdoNumRec(DatMovv, reason) == 0) DisMask();
  });

  auto* grid = new QGridLayout;
  layout->addLayout(grid);
  // The centre options and the "+" and "-" buttons share this dialog as parent, where Qt would
  // make ungrouped radio buttons exclude one another. Two separate button groups keep the choice
  // of centre independent of the sign.
  auto* options = new QButtonGroup(this);
  for (int n = 1; n <= 4; ++n) {
    Centre& c = centres[n - 1];
    c.option = new QRadioButton(this);
    c.option->setObjectName(centreField("Option", n));
    options->addButton(c.option);
    // The clicked signal comes from the user, not from setChecked, so selectFrame can tick the
    // option without calling itself again. The number is captured by value because the loop
    // variable is gone when the click arrives.
    connect(c.option, &QRadioButton::clicked, this, [this, n] { selectFrame(n); });
    // The option and the pick button sit above the frame: a centre not yet set can be chosen
    // while its frame is disabled.
    auto* head = new QHBoxLayout;
    head->addWidget(c.option);
    grid->addLayout(head, 0, n - 1);
    c.frame = new QGroupBox(QStringLiteral(" %1° Centro ").arg(n), this);
    c.frame->setObjectName(centreField("Frame", n));
    auto* f = new QGridLayout(c.frame);
    auto* codeCaption = new QLabel(QStringLiteral("Cod."), c.frame);
    codeCaption->setObjectName(centreField("LabelCod", n));
    f->addWidget(codeCaption, 0, 0);
    c.code = new QLabel(c.frame);
    c.code->setObjectName(centreField("LabelCentro", n));
    f->addWidget(c.code, 0, 1);
    c.pick = new QPushButton(this);
    c.pick->setObjectName(centreField("CmdCentro", n));
    core::ActBarIco(c.pick, QString(), {QStringLiteral("Legend")}, 10);
    // The lookup runs first, so that selectFrame then queries the description and unit cost for
    // the code just written to the row.
    connect(c.pick, &QPushButton::clicked, this, [this, n] {
      chooseCentre(n);
      selectFrame(n);
    });
    head->addWidget(c.pick);
    c.description = new QLabel(QStringLiteral("..."), c.frame);
    c.description->setObjectName(centreField("LabelDescr", n));
    f->addWidget(c.description, 1, 0, 1, 3);
    auto* initial = new QLabel(QStringLiteral("Q.tà/Costo  Iniziali"), c.frame);
    initial->setObjectName(centreField("LabelIniz", n));
    f->addWidget(initial, 2, 0, 1, 3);
    c.quantity = progressNumberBox(c.frame, centreField("MaskEdQta", n));
    c.cost = progressNumberBox(c.frame, centreField("MaskEdCosto", n));
    // Bound to the columns of this centre's own number, so the third frame edits TEMPOCNS3 and
    // COSTOCNS3.
    ui::FieldBinding::bind(c.quantity, DatMovv, centreField("TEMPOCNS", n));
    ui::FieldBinding::bind(c.cost, DatMovv, centreField("COSTOCNS", n));
    f->addWidget(c.quantity, 3, 0);
    f->addWidget(c.cost, 3, 1, 1, 2);
    auto* added = new QLabel(QStringLiteral("..........        Aggiunti"), c.frame);
    added->setObjectName(centreField("LabelAgg", n));
    f->addWidget(added, 4, 0, 1, 3);
    // These two boxes are the only store of the centre's running sums: recordProgress reads,
    // changes and rewrites their text, and applyCentre takes the amounts from it. They are left
    // unbound so that a posting does not touch the row early.
    c.addedQuantity = new QLineEdit(QStringLiteral("0"), c.frame);
    c.addedQuantity->setObjectName(centreField("TextQtaAgg", n));
    c.addedCost = new QLineEdit(QStringLiteral("0"), c.frame);
    c.addedCost->setObjectName(centreField("TextCostoAgg", n));
    for (QLineEdit* e : {c.addedQuantity, c.addedCost}) e->setReadOnly(true);
    f->addWidget(c.addedQuantity, 5, 0);
    f->addWidget(c.addedCost, 5, 1, 1, 2);
    grid->addWidget(c.frame, 1, n - 1);
  }

  auto* progress = new QGridLayout;
  layout->addLayout(progress);
  // Unbound, and left out of the lock in editFields, so progress can be entered while the stored
  // values are closed to typing.
  MaskEdValue = progressNumberBox(this, QStringLiteral("MaskEdValore"));
  MaskEdValue->setMaxLength(13);
  MaskEdValue->setToolTip(
      QStringLiteral("Inserire il valore (per avanzare la lavorazione del centro)"));
  progress->addWidget(MaskEdValue, 0, 0);
  OptionPlus = new QRadioButton(QStringLiteral("+"), this);
  OptionPlus->setObjectName(QStringLiteral("OptionPiu"));
  OptionMinus = new QRadioButton(QStringLiteral("-"), this);
  OptionMinus->setObjectName(QStringLiteral("OptionMeno"));
  auto* sign = new QButtonGroup(this);
  sign->addButton(OptionPlus);
  sign->addButton(OptionMinus);
  OptionPlus->setChecked(true);
  progress->addWidget(OptionPlus, 0, 1);
  progress->addWidget(OptionMinus, 0, 2);
  CmdRecord = new QPushButton(this);
  CmdRecord->setObjectName(QStringLiteral("CmdRegistra"));
  core::ActBarIco(CmdRecord, QString(), {QStringLiteral("Detection_Time")}, 11);
  connect(CmdRecord, &QPushButton::clicked, this,
          [this] { core::runProcedure(QString(), [this] { recordProgress(); }); });
  progress->addWidget(CmdRecord, 0, 3);
  // The caption is data as well as a label: confirm takes its last two characters as the suffix of
  // the job-order table, so "2012" leads to tbComm12. It has to hold the right year before confirm
  // runs.
  CheckYear = new QCheckBox(QStringLiteral("2012"), this);
  CheckYear->setObjectName(QStringLiteral("CheckAnno"));
  progress->addWidget(CheckYear, 0, 4);
  CheckJobOrder =
      new QCheckBox(QStringLiteral("Aggiorna anche lavorazioni presenti nel corpo commessa"), this);
  CheckJobOrder->setObjectName(QStringLiteral("CheckComm"));
  progress->addWidget(CheckJobOrder, 1, 0, 1, 5);

  auto* state = new QGridLayout;
  layout->addLayout(state);
  // The first string of each pair is the column name and also the suffix of the object name, so
  // changing it alters both the binding and the name by which the control is found.
  const std::pair<const char*, const char*> flags[] = {
      {"LAVORATO", "Lavorato"},
      {"MATACQ", "Materiale acquistato/in acquisto"},
      {"ELABROF", "Richiesta Offerta Fornitore"},
      {"ESCL", "Escluso"},
      {"DISP", "Disponibile"},
      {"ELAB", "Ordinato"},
      {"STMPREC", "Stampa record"}};
  int i = 0;
  for (const auto& [field, caption] : flags) {
    auto* box = new QCheckBox(QString::fromUtf8(caption), this);
    box->setObjectName(QStringLiteral("Check") + QLatin1String(field));
    ui::FieldBinding::bind(box, DatMovv, QLatin1String(field));
    state->addWidget(box, i / 4, i % 4);
    ++i;
  }
  auto* rif = new QLabel(QStringLiteral("Rif. Commessa"), this);
  rif->setObjectName(QStringLiteral("LabelRifComm"));
  state->addWidget(rif, 2, 0);
  MaskEdRifComm = new ui::MaskEdBox(this, QStringLiteral("MaskEdRifComm"));
  MaskEdRifComm->setMaxLength(6);
  ui::FieldBinding::bind(MaskEdRifComm, DatMovv, QStringLiteral("RIFCOMM"));
  state->addWidget(MaskEdRifComm, 2, 1);
  auto* markup = new QLabel(QStringLiteral("% Ricarico"), this);
  markup->setObjectName(QStringLiteral("LabelRicarico"));
  state->addWidget(markup, 2, 2);
  MaskEdRicarico = progressNumberBox(this, QStringLiteral("MaskEdRicarico"));
  MaskEdRicarico->setToolTip(QStringLiteral(
      "Valore % da ricaricare nei costi dei centri, per il calcolo della lista ..."));
  ui::FieldBinding::bind(MaskEdRicarico, DatMovv, QStringLiteral("SCON_RICAR"));
  state->addWidget(MaskEdRicarico, 2, 3);

  // Number boxes are normalised when left; a text that is no number is undone (223).
  for (ui::MaskEdBox* box : findChildren<ui::MaskEdBox*>()) {
    // The job-order reference is not a quantity, so it skips the number check and keeps its text
    // as typed.
    if (box == MaskEdRifComm) continue;
    // The text on entry is kept in the box's "old" property, which the check on leaving uses to
    // restore it. It has to be stored before typing starts.
    core::onGotFocus(
        box, [box] { box->setProperty("old", box->text()); }, core::FocusRun::Now);
    core::onLostFocus(box, [box] {
      core::runProcedure(QString(),
                         [box] { core::VerifCampoNum(box, box->property("old").toString()); });
    });
  }
  // Selecting the whole text lets the next value replace the old one, such as the 0 that DisMask
  // puts there.
  core::onGotFocus(MaskEdValue, [this] { MaskEdValue->selectAll(); });
  // The stored values change only under "Modifica Campi".
  editFields(false);
  core::ActBarIco(ActiveBar21, core::kBand,
                  {QStringLiteral("Modifica Campi,Edit"), QStringLiteral("Conferma,Select"),
                   QStringLiteral("Uscita,Exit")},
                  0);
  // Runs last, once the controls exist and carry their object names.
  core::runProcedure(QStringLiteral("Sect. Form_Initialize()"),
                     [this] { core::DizionForm(2, objectName(), this); });
}

frmDetRigLvLst::~frmDetRigLvLst() = default;

// There is no separate field for the selection: it is read from the frames, lowest number first.
// selectFrame leaves just one enabled, so code that enables a second frame would change where
// progress is recorded.
int frmDetRigLvLst::selected() const {
  for (int n = 1; n <= 4; ++n)
    if (centres[n - 1].frame->isEnabled()) return n;
  return 0;
}

// Without a current row it leaves the display as it is. Otherwise it discards the sums and red
// marks of all four centres, so it must not be called merely to repaint while progress is pending.
void frmDetRigLvLst::DisMask() {
  core::runProcedure(QStringLiteral("Sect. DisMask()"), [this] {
    const db::RecordsetPtr rs = DatMovv->recordset();
    if (!rs || rs->bof() || rs->eof()) return;
    for (int n = 1; n <= 4; ++n) {
      Centre& c = centres[n - 1];
      const qlonglong code = rs->field(centreField("CODCENTROC", n)).toLongLong();
      c.code->setText(QString::number(code));
      // A centre without a code cannot be selected by its option; its pick button stays usable,
      // and selectFrame enables the option afterwards.
      c.option->setEnabled(code > 0);
      c.addedQuantity->setText(QStringLiteral("0"));
      c.addedCost->setText(QStringLiteral("0"));
      c.recorded = false;
      c.frame->setStyleSheet(QString());
    }
    MaskEdValue->setText(QStringLiteral("0"));
    if (centres[0].option->isEnabled()) selectFrame(1);
    showCentreDescription();
  });
}

// Expects n from 1 to 4 and does not check it. The description is refreshed after the frames are
// switched, because the query looks at which frame is enabled.
void frmDetRigLvLst::selectFrame(int n) {
  Centre& c = centres[n - 1];
  // DisMask disables the options of centres without a code, so one reached through its pick button
  // needs its option enabled here.
  c.option->setEnabled(true);
  c.option->setChecked(true);
  for (int k = 1; k <= 4; ++k) centres[k - 1].frame->setEnabled(k == n);
  showCentreDescription();
}

// Besides filling the label, this loads DatCC with the record whose COSTOL1 recordProgress uses,
// so it must follow each change of selection or of code. The other descriptions go back to "...",
// which leaves one centre described at a time.
void frmDetRigLvLst::showCentreDescription() {
  core::runProcedure(QStringLiteral("Sect. ElabCentri()"), [this] {
    const db::RecordsetPtr rs = DatMovv->recordset();
    if (!rs || rs->bof() || rs->eof()) return;
    for (Centre& c : centres) c.description->setText(QStringLiteral("..."));
    // Centre 1 is the fallback. With frame 3 enabled and CODCENTROC3 above 0, k becomes 3; if that
    // code is 0, k stays 1 and the query reads the first centre.
    int k = 1;
    for (int n = 2; n <= 4; ++n)
      if (rs->field(centreField("CODCENTROC", n)).toLongLong() > 0 &&
          centres[n - 1].frame->isEnabled())
        k = n;
    // The code is the row's number: it enters the statement as a number.
    QString sql = QStringLiteral("SELECT DESCRIZION, COSTOL1 FROM tbCC WHERE CODICE = ") +
                  QString::number(rs->field(centreField("CODCENTROC", k)).toLongLong());
    QString order;
    core::QueryDB2(DatCC, QString(), sql, order);
    const db::RecordsetPtr cc = DatCC->recordset();
    if (cc && !cc->bof() && !cc->eof())
      centres[k - 1].description->setText(
          cc->field(QStringLiteral("DESCRIZION")).toString().trimmed().left(16));
  });
}

// Changes only the pending row and the labels. The refusals come before the lookup, so a declined
// question leaves the code untouched.
void frmDetRigLvLst::chooseCentre(int n) {
  core::runProcedure(QStringLiteral("Sect. ElabCentt()"), [&] {
    const db::RecordsetPtr rs = DatMovv->recordset();
    if (!rs || rs->bof() || rs->eof()) return;
    // Just the centre directly before is tested: picking the third needs a code in CODCENTROC2.
    // Centre 1 has no predecessor and skips the test.
    if (n > 1 && rs->field(centreField("CODCENTROC", n - 1)).toLongLong() == 0) {
      ui::Dialogs::msgBox(core::DizionMsg(696), ui::vbInformation);
      return;
    }
    // The cost tested is the one in the row; amounts still waiting in the added boxes do not
    // count.
    if (rs->field(centreField("COSTOCNS", n)).toDouble() > 0 &&
        ui::Dialogs::msgBox(core::DizionMsg(697), ui::vbYesNo + ui::vbQuestion) != ui::vbYes)
      return;
    const QString column = centreField("CODCENTROC", n);
    const qlonglong before = rs->field(column).toLongLong();
    // The chosen centre goes into the row as a pending change, written with the row.
    pickers::SeekXXXRs(QStringLiteral("Centri Lavoro (Produzione)"), this, rs,
                       pickers::SeekCondition::centrePlace(n));
    // An unchanged code means there is nothing to redraw, whether the lookup was cancelled or the
    // same centre was chosen again.
    const qlonglong after = rs->field(column).toLongLong();
    if (after == before) return;
    centres[n - 1].code->setText(QString::number(after));
    showCentreDescription();
  });
}

// Adds one signed step to the selected centre's sums and can be repeated before confirming.
// Nothing is written to the database here.
void frmDetRigLvLst::recordProgress() {
  const double value = typedNumber(MaskEdValue);
  if (MaskEdValue->text().trimmed().isEmpty() || value == 0) {
    ui::Dialogs::msgBox(core::DizionMsg(353), ui::vbInformation);
    MaskEdValue->setFocus();
    return;
  }
  const int n = selected();
  if (n > 0) {
    Centre& c = centres[n - 1];
    const double initial = typedNumber(c.quantity);
    double quantity = typedNumber(c.addedQuantity);
    // Compares the sum before this step with the initial quantity, and only for "+". With 10
    // initial and 12 already added, the next "+" asks question 687, while a "-" passes without
    // asking.
    if (quantity > initial && OptionPlus->isChecked() &&
        ui::Dialogs::msgBox(core::DizionMsg(687), ui::vbYesNo + ui::vbQuestion) != ui::vbYes)
      return;
    const db::RecordsetPtr cc = DatCC->recordset();
    // With no centre record the unit cost is 0, so the quantity still moves while the cost stays
    // as it was.
    const double unit =
        cc && !cc->bof() && !cc->eof() ? cc->field(QStringLiteral("COSTOL1")).toDouble() : 0.0;
    const double sign = OptionPlus->isChecked() ? 1 : -1;
    // For example, with 4 and 120 already added and a unit cost of 30, "-" with 1.5 leaves a
    // quantity of 2.5 and a cost of 75. Corrections may take the sums below zero.
    quantity += sign * value;
    const double cost = typedNumber(c.addedCost) + sign * value * unit;
    c.addedQuantity->setText(core::Format(quantity, kProgressFormat));
    c.addedCost->setText(core::Format(cost, kProgressFormat));
    // confirm passes only centres with this flag to applyCentre, even when later steps have
    // brought the sum back to 0.
    c.recorded = true;
    c.frame->setStyleSheet(QStringLiteral("QGroupBox { color: red; }"));
  }
  CheckYear->setChecked(true);
  MaskEdValue->clear();
}

// Works in two stages: first it saves pending edits, obtains the connection and checks the
// job-order table, then it writes inside the transaction. If the first stage fails, the second is
// skipped.
void frmDetRigLvLst::confirm() {
  if (!CheckYear->isChecked()) {
    ui::Dialogs::msgBox(core::DizionMsg(673), ui::vbInformation);
    return;
  }
  if (ui::Dialogs::msgBox(core::DizionMsg(3), ui::vbYesNo + ui::vbQuestion) != ui::vbYes) return;
  ui::Hourglass hourglass;
  const db::RecordsetPtr rs = DatMovv->recordset();
  // The suffix becomes part of a table name, which cannot be passed as a statement parameter.
  const QString yy = CheckYear->text().trimmed().right(2);
  db::ConnectionPtr cn;
  const bool ready = core::runProcedure(
      QString(),
      [&] {
        // A change typed under "Modifica Campi" is saved first, as its own write.
        int lock = 0;
        if (core::BlockDBAdo(1, rs, QString(), lock) != 0) return false;
        cn = rs->ActiveConnection();
        // The job order's rows table of the year must be there before anything is written.
        if (CheckJobOrder->isChecked()) {
          // The condition 1 = 0 returns no rows, so this only tests that the table can be opened.
          // A missing table raises an error here, which leaves ready false before any progress has
          // been added to the row.
          auto probe = db::Recordset::create();
          probe->Open(
              QStringLiteral("SELECT NUMERO_DOC FROM tbComm") + yy + QStringLiteral(" WHERE 1 = 0"),
              cn, db::adOpenStatic, db::adLockReadOnly);
        }
        return true;
      },
      false);
  if (ready) {
    // The row and the job order's labour rows change together or not at all.
    try {
      // The scope sits inside the outer try, so the transaction has ended before the error box
      // waits for the user.
      db::TransactionScope tx(cn);
      try {
        for (int n = 1; n <= 4; ++n)
          if (centres[n - 1].recorded) applyCentre(n, cn, yy);
        // One Update saves the additions of all recorded centres, since applyCentre only sets the
        // row's fields. It comes before the commit so that the row and the job-order changes share
        // the transaction.
        rs->Update();
        tx.commit();
      } catch (const std::exception&) {
        tx.rollback();
        // The rollback undoes the database, but the recordset may still hold the raised values as
        // a pending edit. Without cancelling it, a later Update on this recordset could write
        // them.
        if (rs->EditMode() != db::adEditNone) rs->CancelUpdate();
        throw;
      }
    } catch (const std::exception& e) {
      core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. ElabLav()"));
    }
  }
  // Reached after success and failure alike, once the question is answered yes. Clearing the tick
  // marks that no progress is pending when the dialog unloads.
  CheckYear->setChecked(false);
  Form_Unload();
}

// Must run inside confirm's transaction, on the same connection: the job-order row is saved here,
// the pick-list row by the caller. An exception is left to the caller, which rolls both back.
void frmDetRigLvLst::applyCentre(int n, const db::ConnectionPtr& cn, const QString& yy) {
  const db::RecordsetPtr rs = DatMovv->recordset();
  const Centre& c = centres[n - 1];
  const double a = typedNumber(c.addedQuantity);
  const double b = typedNumber(c.addedCost);
  {
    // Adds to the stored value instead of replacing it: 10 in the row and 2.5 recorded give 12.5.
    // A negative sum lowers it.
    rs->field(centreField("TEMPOCNS", n)) = rs->field(centreField("TEMPOCNS", n)).toDouble() + a;
    rs->field(centreField("COSTOCNS", n)) = rs->field(centreField("COSTOCNS", n)).toDouble() + b;
    if (!CheckJobOrder->isChecked()) return;
    auto rows = db::Recordset::create();
    // Keyset and optimistic locking make the result updatable. Only the first match in SQZ order
    // is changed: if the centre appears at SQZ 10 and 20, the amounts go to 10.
    rows->Open(QStringLiteral("SELECT SQZ, STATO, TEMPOCNS, COSTOCNS FROM tbComm") + yy +
                   QStringLiteral(" WHERE NUMERO_DOC = ? AND CODCENTRO = ? ORDER BY SQZ"),
               cn, db::adOpenKeyset, db::adLockOptimistic,
               {rs->field(QStringLiteral("NUMERO_DOC")).toLongLong(),
                QString::number(rs->field(centreField("CODCENTROC", n)).toLongLong())});
    // A job order without this centre is no error: the user is told, and the pick-list row keeps
    // its addition.
    if (rows->eof()) {
      ui::Dialogs::msgBox(core::DizionMsg(701), ui::vbInformation);
      return;
    }
    rows->field(QStringLiteral("STATO")) = 1;
    rows->field(QStringLiteral("TEMPOCNS")) =
        rows->field(QStringLiteral("TEMPOCNS")).toDouble() + a;
    rows->field(QStringLiteral("COSTOCNS")) =
        rows->field(QStringLiteral("COSTOCNS")).toDouble() + b;
    rows->Update();
  }
}

// Boxes inside a disabled frame stay closed even when enabled here, because Qt applies the
// parent's state too; in practice the selected centre's quantity and cost open for typing. The row
// control takes the opposite state while editing is on.
void frmDetRigLvLst::editFields(bool on) {
  for (ui::MaskEdBox* box : findChildren<ui::MaskEdBox*>())
    if (box != MaskEdValue) box->setEnabled(on);
  DatMovv->setEnabled(!on);
}

void frmDetRigLvLst::onTool(const QString&, const QString& tool) {
  core::runProcedure(QString(), [&] {
    if (tool == QLatin1String("Conferma")) {
      confirm();
    } else if (tool == QLatin1String("Uscita")) {
      Form_Unload();
    } else if (tool == QLatin1String("Modifica Campi")) {
      // The tool's state is read after the click has switched it. Switching on asks question 3,
      // and a refusal clears the check again; switching off needs no answer and locks the boxes.
      ui::Tool& t = ActiveBar21->at(core::kBand, tool);
      if (t.checked() &&
          ui::Dialogs::msgBox(core::DizionMsg(3), ui::vbYesNo + ui::vbQuestion) != ui::vbYes) {
        t.setChecked(false);
        return;
      }
      editFields(t.checked());
    }
  });
}

// F2 and Esc return without reaching the base class, so its own handling of these keys does not
// run as well.
void frmDetRigLvLst::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F2) {
    core::runProcedure(QString(), [this] { confirm(); });
    return;
  }
  if (event->key() == Qt::Key_Escape) {
    // Recorded progress not confirmed is dropped only after the question.
    if (CheckYear->isChecked() &&
        ui::Dialogs::msgBox(core::DizionMsg(700),
                            ui::vbYesNo + ui::vbExclamation + ui::vbDefaultButton2) != ui::vbYes)
      return;
    Form_Unload();
    return;
  }
  core::DesignedWindow::keyPressEvent(event);
}

}  // namespace production
