/*
 * Runs a modal dialog over the current row of the calling document's recordset. VisDettRigaLav
 * builds it, sets the document code, attaches the caller's rows to DatMovv and shows it; bound
 * controls follow that row, while DisMask and DisOper fill in the values that need computing or a
 * lookup. Conferma and Combo1_Click write into the same row and then redraw from it. Besides the
 * row, the methods share the time or cost mode, kept in LabelTime's tag, and the change mark, kept
 * in the caption. The caption is read once the dialog has closed and before it is destroyed.
 */
#include "joborders/frmDetRigLv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/values/datefield.h"
#include "core/values/format.h"
#include "core/values/numbers.h"
#include "core/windows/designedwindow.h"
#include "core/windows/focus.h"
#include "core/windows/formaperti.h"
#include "core/windows/forms.h"
#include "core/windows/openers.h"
#include "core/windows/windows.h"
#include "docdialogs/caller.h"
#include "pickers/seeklookups.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/twips.h"
#include "production/operprodz.h"

namespace joborders {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

// timeMode compares LabelTime's tag with this text, so the tag set in the constructor must be this
// constant for the dialog to start in time mode.
const QString kTimeTag = QStringLiteral("T I M E");
// Twips given to the longer bar; DisMask scales the other one against it, and the constructor
// starts both bars at this width.
constexpr double kLongBar = 5000;

// A null column counts as 0, so sums and comparisons work on rows where nothing has been booked
// yet. The recordset must stand on a row, which callers check first with rowCurrent.
double rowNumber(const db::RecordsetPtr& rs, const char* column) {
  const QVariant v = rs->field(column).Value();
  return v.isNull() ? 0.0 : v.toDouble();
}

// False for a null pointer, a closed recordset, an empty one or a position before the first or
// after the last row. The methods that read or write the row leave early on false.
bool rowCurrent(const db::RecordsetPtr& rs) {
  return rs && rs->isOpen() && !rs->eof() && !rs->bof();
}

// The caller window of a document code.
QString labourCallerKey(const QString& code) {
  // Codes other than these two, "3000" among them, fall through to the job-order window.
  if (code == QLatin1String("602")) return QStringLiteral("Seicentodue");
  if (code == QLatin1String("3001")) return QStringLiteral("Tremilauno");
  return QStringLiteral("Tremila");
}

}  // namespace

frmDetRigLv::frmDetRigLv(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmDetRigLv"));
  setWindowTitle(QStringLiteral("Dettaglio riga ... Lavorazione"));
  setModal(true);
  DatMovv = new db::DataControl(this, QStringLiteral("DatMovv"));
  DatOper = new db::DataControl(this, QStringLiteral("DatOper"));
  // Both data controls report through the same error box. DataErrorBox receives showBox by
  // reference, so it can change whether the control shows its own message as well.
  for (db::DataControl* control : {DatMovv, DatOper})
    connect(control, &db::DataControl::error, this,
            [](int number, const QString& description, bool& showBox) {
              core::DataErrorBox(number, description, showBox, QStringLiteral("Zumel"));
            });
  // The operator's name is not refreshed here: DisMask covers state, estimate, actual value and
  // bars, and DisOper has to be called separately.
  connect(DatMovv, &db::DataControl::moveComplete, this, [this](int) { DisMask(); });

  auto* grid = new QGridLayout(this);
  auto label = [&](const char* name, const char* caption) {
    return ui::newLabel(this, QString::fromLatin1(name), QString::fromUtf8(caption));
  };
  // The field name is stored on the widget as well as bound, so the widget and its binding must
  // always be given the same column. DisMask and VisDettRigaLav follow the same pair of steps for
  // boxes bound later.
  auto bound = [&](QWidget* w, const char* field) {
    ui::SetDataField(w, QLatin1String(field));
    ui::FieldBinding::bind(w, DatMovv, QLatin1String(field));
    return w;
  };
  auto shown = [&](const char* name, const char* field) {
    auto* t = ui::newControl<QLineEdit>(this, QString::fromLatin1(name));
    t->setReadOnly(true);
    bound(t, field);
    return t;
  };
  // A null field leaves the box unbound. MaskValore stays that way because it holds an amount to
  // book, not a column; MaskCons and MaskEdBoxSP get their column later, once the mode or the
  // document code is known.
  auto box = [&](const char* name, const char* field, const QString& mask = QString()) {
    auto* b = new ui::MaskEdBox(this, QString::fromLatin1(name));
    if (!mask.isEmpty()) b->setMask(mask);
    if (field) bound(b, field);
    return b;
  };
  // Builds a mask of one placeholder per character: upper(5) gives >&&&&&, so the number is also
  // the longest code the box is meant to take.
  auto upper = [](int n) -> QString { return QStringLiteral(">") + QString(n, QLatin1Char('&')); };
  auto check = [&](const char* name, const char* caption, const char* field) {
    QCheckBox* c = ui::newCheckBox(this, QString::fromLatin1(name), QString::fromUtf8(caption));
    bound(c, field);
    return c;
  };
  auto button = [&](const char* name) {
    auto* b = ui::newControl<QPushButton>(this, QString::fromLatin1(name));
    b->setText(QStringLiteral("..."));
    return b;
  };

  int r = 0;
  grid->addWidget(label("Label1", "Cod."), r, 0);
  grid->addWidget(shown("Text1", "CODCENTRO"), r, 1);
  grid->addWidget(shown("Text2", "DESCRIZION"), r, 2, 1, 4);
  ++r;
  grid->addWidget(label("Label2", "Rif. Int."), r, 0);
  grid->addWidget(shown("Text3", "SQZ"), r, 1);
  grid->addWidget(label("Label3", "Rif. Art."), r, 2);
  grid->addWidget(shown("Text4", "NUMERO"), r, 3);
  grid->addWidget(label("Label4", "Scheda Produzione"), r, 4);
  MaskEdBoxSP = box("MaskEdBoxSP", nullptr);
  grid->addWidget(MaskEdBoxSP, r, 5);
  ++r;
  grid->addWidget(label("Label5", "U.M."), r, 0);
  grid->addWidget(shown("Text6", "UNITA_MIS1"), r, 1);
  grid->addWidget(label("Label6", "Quantità"), r, 2);
  // A MaskEdBox rather than a plain line edit because the value needs a number format; it is set
  // read-only since the quantity is just shown here.
  ui::MaskEdBox* quantity = box("MaskEdBox2", "QUANTITA");
  quantity->setFormat(QStringLiteral("#,###.#0"));
  quantity->setReadOnly(true);
  grid->addWidget(quantity, r, 3);
  grid->addWidget(label("Label7", "Data Consegna"), r, 4);
  MaskEdBox1 = box("MaskEdBox1", "DATACONS", QStringLiteral("##-##-##"));
  grid->addWidget(MaskEdBox1, r, 5);
  ++r;
  grid->addWidget(label("Label8", "Aliquota"), r, 0);
  grid->addWidget(shown("Text7", "ALIQCOD"), r, 1);
  grid->addWidget(shown("Text8", "CODICE_IVA"), r, 2);
  grid->addWidget(label("Label9", "% Indetraibile"), r, 3);
  grid->addWidget(shown("Text9", "PERC_IND"), r, 4);
  ++r;
  grid->addWidget(label("Label10", "Operatore"), r, 0);
  grid->addWidget(shown("Text10", "CODICE_OPER"), r, 1);
  Command1 = button("Command1");
  grid->addWidget(Command1, r, 2);
  TextOper = ui::newControl<QLineEdit>(this, QStringLiteral("TextOper"));
  TextOper->setReadOnly(true);
  grid->addWidget(TextOper, r, 3, 1, 3);
  ++r;
  grid->addWidget(label("Label11", "PdC Ana."), r, 0);
  grid->addWidget(shown("Text11", "CODCONTO"), r, 1);
  Command2 = button("Command2");
  grid->addWidget(Command2, r, 2);
  grid->addWidget(label("Label12", "Centro CR"), r, 3);
  grid->addWidget(shown("Text12", "CODCENTROC"), r, 4);
  Command3 = button("Command3");
  grid->addWidget(Command3, r, 5);
  ++r;
  grid->addWidget(label("Label13", "Flag Stampa"), r, 0);
  ui::MaskEdBox* print = box("MaskEdBox3", "TIPP", QStringLiteral("#"));
  grid->addWidget(print, r, 1);
  QCheckBox* noFatt = check("Check1", "No Evasione", "NOFATT");
  grid->addWidget(noFatt, r, 2);
  QCheckBox* run = check("Check2", "Eseguito", "RUN");
  run->setToolTip(QString::fromUtf8("Articolo già elaborato"));
  grid->addWidget(run, r, 3);
  QCheckBox* excluded = check("Check3", "Escluso", "ESCL");
  excluded->setToolTip(QStringLiteral("Articolo escluso dal calcolo (omaggio)"));
  grid->addWidget(excluded, r, 4);
  ++r;
  LabelDs = label("LabelDs", "Codice Disegno, Speciale, Variante");
  grid->addWidget(LabelDs, r, 0);
  grid->addWidget(box("MaskEdBox36", "CODDS", upper(15)), r, 1, 1, 2);
  grid->addWidget(box("MaskEdBox20", "CODDSSP", upper(5)), r, 3);
  MaskEdBox21 = box("MaskEdBox21", "CODDSVR", upper(5));
  grid->addWidget(MaskEdBox21, r, 4);
  ++r;
  // The progress of the work.
  grid->addWidget(label("Label14", "Stato"), r, 0);
  Combo1 = ui::newControl<QComboBox>(this, QStringLiteral("Combo1"));
  // The position of each entry is the value stored in STATO, so entries may be reworded but not
  // reordered: choosing the third one writes 2.
  Combo1->addItems({QStringLiteral("Da Iniziare"), QStringLiteral("In Esecuzione"),
                    QStringLiteral("Terminato!")});
  grid->addWidget(Combo1, r, 1, 1, 2);
  LabelTime = label("LabelTime", "T I M E");
  LabelTime->setToolTip(QStringLiteral("Doppio-click per cambiare stato ..."));
  ui::SetTag(LabelTime, kTimeTag);
  // A QLabel has no double-click signal, so eventFilter watches for the event.
  LabelTime->installEventFilter(this);
  grid->addWidget(LabelTime, r, 3);
  ++r;
  grid->addWidget(label("Label15", "Preventivo"), r, 0);
  TextStima = ui::newControl<QLineEdit>(this, QStringLiteral("TextStima"));
  TextStima->setReadOnly(true);
  grid->addWidget(TextStima, r, 1);
  Shape1 = new QFrame(this);
  Shape1->setObjectName(QStringLiteral("Shape1"));
  Shape1->setFrameShape(QFrame::Box);
  Shape1->setStyleSheet(QStringLiteral("background-color: #3c78d8;"));
  grid->addWidget(Shape1, r, 2, 1, 4, Qt::AlignLeft);
  ++r;
  LabelCons = label("LabelCons", "Consuntivo");
  grid->addWidget(LabelCons, r, 0);
  MaskCons = box("MaskCons", nullptr);
  MaskCons->setFormat(QStringLiteral("#,###.#0"));
  grid->addWidget(MaskCons, r, 1);
  Shape2 = new QFrame(this);
  Shape2->setObjectName(QStringLiteral("Shape2"));
  Shape2->setFrameShape(QFrame::Box);
  Shape2->setStyleSheet(QStringLiteral("background-color: #e69138;"));
  grid->addWidget(Shape2, r, 2, 1, 4, Qt::AlignLeft);
  for (QFrame* bar : {Shape1, Shape2}) {
    bar->setFixedHeight(12);
    bar->setFixedWidth(ui::TwipsToPixelsX(kLongBar, this));
  }
  ++r;
  MaskValore = box("MaskValore", nullptr);
  MaskValore->setMaxLength(13);
  MaskValore->setFormat(QStringLiteral("#,###.#0"));
  MaskValore->setText(QStringLiteral("0"));
  grid->addWidget(MaskValore, r, 0);
  OptionPiu = new QRadioButton(QStringLiteral("+"), this);
  OptionPiu->setObjectName(QStringLiteral("OptionPiu"));
  OptionPiu->setToolTip(QStringLiteral("Aggiunge il valore ... al totale consuntivo"));
  OptionPiu->setChecked(true);
  grid->addWidget(OptionPiu, r, 1);
  OptionMeno = new QRadioButton(QStringLiteral("-"), this);
  OptionMeno->setObjectName(QStringLiteral("OptionMeno"));
  OptionMeno->setToolTip(QStringLiteral("Sottrae il valore ... al totale consuntivo"));
  grid->addWidget(OptionMeno, r, 2);
  CheckEnd = ui::newCheckBox(this, QStringLiteral("CheckEnd"), QStringLiteral("END"));
  CheckEnd->setToolTip(
      QStringLiteral("Attivare se fine lavorazione ... (prima del pulsante di calcolo)"));
  grid->addWidget(CheckEnd, r, 3);
  CommandConf = ui::newControl<QPushButton>(this, QStringLiteral("CommandConf"));
  CommandConf->setText(QStringLiteral("OK"));
  CommandConf->setToolTip(QStringLiteral("Conferma il valore ..."));
  grid->addWidget(CommandConf, r, 4);

  // OperProduz works on the row's recordset, while TextOper is not bound to it, so DisOper must
  // look the name up again afterwards.
  connect(Command1, &QPushButton::clicked, this, [this] {
    core::runProcedure(QStringLiteral("Sect. Command1_Click()"), [&] {
      production::OperProduz(2, nullptr, DatMovv->recordset());
      DisOper();
    });
  });
  connect(Command2, &QPushButton::clicked, this,
          [this] { pickers::SeekXPConti(4, {}, nullptr, DatMovv, this); });
  connect(Command3, &QPushButton::clicked, this, [this] { pickers::SeekCdC(3, DatMovv, this); });
  // QComboBox sends activated for a choice by the user and not for setCurrentIndex, so DisMask can
  // set the state without writing it back. It is also sent when the same entry is picked again,
  // which Combo1_Click ignores.
  connect(Combo1, &QComboBox::activated, this, [this](int) { Combo1_Click(); });
  connect(CommandConf, &QPushButton::clicked, this, [this] { Conferma(); });
  // Ending the work still needs an amount, so ticking END moves to MaskValore, whose focus handler
  // selects the old text for typing over.
  connect(CheckEnd, &QCheckBox::clicked, this, [this](bool on) {
    if (on) MaskValore->setFocus();
  });
  core::onGotFocus(MaskValore, [this] { MaskValore->selectAll(); });
  core::onLostFocus(MaskValore, [this] { core::VerifCampoNum(MaskValore, QStringLiteral("0")); });
  core::onLostFocus(MaskCons, [this] { core::VerifCampoNum(MaskCons, QStringLiteral("0")); });
  // The date is checked only after an edit, so passing through the field with the keyboard does
  // not start a check.
  core::onLostFocus(MaskEdBox1, [this] {
    if (MaskEdBox1->DataChanged()) core::VerifMaskData(MaskEdBox1, false, 0, false);
  });

  core::runProcedure(QStringLiteral("Sect. Form_Initialize()"), [&] {
    const core::Session& s = core::session();
    core::DizionForm(2, objectName(), this);
    // The refilled list must hold the three states in the same order, since the index is still
    // what goes into STATO.
    if (s.ColLingua != QLatin1String("1")) {
      Combo1->clear();
      core::DizionCmbBx(250, 1, Combo1);
    }
    // The last two characters of DrawingCodes are not part of the caption: "Disegno-2" would show
    // "Disegno", and its final 2 hides the variant box. This runs after DizionForm, so this
    // caption is the one set last.
    if (!s.DrawingCodes.isEmpty()) {
      LabelDs->setText(s.DrawingCodes.left(s.DrawingCodes.size() - 2));
      if (s.DrawingCodes.endsWith(QLatin1Char('2'))) MaskEdBox21->hide();
    }
    core::ActBarIco(Command1, QString(), {QStringLiteral("Operators,Operators")}, 12);
    core::ActBarIco(Command2, QString(), {QStringLiteral("Legend,Legend")}, 12);
    core::ActBarIco(Command3, QString(), {QStringLiteral("Legend,Legend")}, 12);
  });
}

// The focus handlers capture this dialog and its boxes. They are ended here, before the base class
// destroys the child widgets, so that a late focus change cannot call into a half-destroyed
// object.
frmDetRigLv::~frmDetRigLv() { core::endFocusHandlers(this); }

bool frmDetRigLv::timeMode() const { return ui::Tag(LabelTime) == kTimeTag; }

// Adds the suffix once, however many changes follow. Only Conferma and Combo1_Click call it, so an
// edit made through a bound field does not set the mark.
void frmDetRigLv::mark() {
  if (!windowTitle().endsWith(QLatin1String("+++")))
    setWindowTitle(windowTitle() + QStringLiteral(" +++"));
}

// To be asked before any field is assigned: BlockDBAdo must return 0 for the write to go on. On
// another result both callers return with the row's fields as they were.
bool frmDetRigLv::writePending() {
  int lock = 0;
  return core::BlockDBAdo(1, DatMovv->recordset(), QString(), lock) == 0;
}

// The name is cleared first, so a missing row, a failed query or an unknown code leaves the box
// empty instead of showing the previous operator. A null code converts to 0, the same value
// Combo1_Click stores when work goes back to its start.
void frmDetRigLv::DisOper() {
  core::runProcedure(QStringLiteral("Sect. DisOper()"), [&] {
    TextOper->clear();
    const db::RecordsetPtr rs = DatMovv->recordset();
    if (!rowCurrent(rs)) return;
    db::ConnectionPtr cn;
    db::RecordsetPtr oper;
    if (core::ApriDBAdo(this, DatOper, core::session().PathDitta + QStringLiteral("ARTICOLI.mdf"),
                        QStringLiteral("SELECT CODICE, NOMINATIVO FROM tbOperat WHERE CODICE = ") +
                            db::sql::quote(rs->field("CODICE_OPER").Value().toLongLong()),
                        cn, oper) != 0)
      return;
    if (rowCurrent(oper)) TextOper->setText(oper->field("NOMINATIVO").Value().toString().trimmed());
  });
}

void frmDetRigLv::DisMask() {
  core::runProcedure(QStringLiteral("Sect. DisMask()"), [&] {
    const db::RecordsetPtr rs = DatMovv->recordset();
    if (!rowCurrent(rs)) return;
    // Reports and quotes have no progress to follow, so the state list is switched off; further
    // down the method stops once the estimate is shown.
    if (plainDetail()) {
      Combo1->setEnabled(false);
    } else {
      const QSignalBlocker quiet(Combo1);
      Combo1->setCurrentIndex(int(rowNumber(rs, "STATO")));
    }
    // The mode picks the columns: time mode reads QUANTITA2 and TEMPOCNS, cost mode PREZZ_VEND and
    // COSTOCNS.
    const bool time = timeMode();
    const double estimate = rowNumber(rs, time ? "QUANTITA2" : "PREZZ_VEND");
    TextStima->setText(core::Format(estimate, QStringLiteral("#,###.#0")));
    if (plainDetail()) return;
    const char* actualField = time ? "TEMPOCNS" : "COSTOCNS";
    // MaskCons is bound again on each call because its column depends on the mode, which a
    // double-click can change while the row stays the same.
    ui::SetDataField(MaskCons, QLatin1String(actualField));
    ui::FieldBinding::bind(MaskCons, DatMovv, QLatin1String(actualField));
    const double actual = rowNumber(rs, actualField);
    // The present widths are the starting values, so when estimate and actual are both 0 neither
    // branch applies and the bars stay as they are.
    double estimateBar = ui::Width(Shape1), actualBar = ui::Width(Shape2);
    // The larger value gets 5000 twips and the other its share. With an estimate of 8 and an
    // actual of 6 the bars are 5000 and 6 * 5000 / 8 = 3750; with an actual of 10 they become 4000
    // and 5000. The tests against 0 protect the two divisions.
    if (actual <= estimate && estimate != 0) {
      estimateBar = kLongBar;
      actualBar = actual * kLongBar / estimate;
    } else if (actual > estimate && actual != 0) {
      actualBar = kLongBar;
      estimateBar = estimate * kLongBar / actual;
    }
    Shape1->setFixedWidth(ui::TwipsToPixelsX(estimateBar, this));
    Shape2->setFixedWidth(ui::TwipsToPixelsX(actualBar, this));
  });
}

// A finished row takes no more bookings, but Combo1 stays enabled on an editable job order,
// because moving the state back from 2 is what opens the booking controls again.
void frmDetRigLv::progressControls() {
  const db::RecordsetPtr rs = DatMovv->recordset();
  const bool terminated = rowCurrent(rs) && rowNumber(rs, "STATO") == 2;
  const bool on = editable_ && !plainDetail() && !terminated;
  for (QWidget* w :
       std::initializer_list<QWidget*>{CheckEnd, OptionPiu, OptionMeno, MaskValore, CommandConf})
    w->setEnabled(on);
  Combo1->setEnabled(editable_ && !plainDetail());
}

// Books the typed amount on the row in the current mode. The questions all come before
// writePending, so an answer other than yes leaves without any field assigned.
void frmDetRigLv::Conferma() {
  core::runProcedure(QStringLiteral("Sect. Command5_Click()"), [&] {
    const db::RecordsetPtr rs = DatMovv->recordset();
    if (!rowCurrent(rs)) return;
    bool ok = false;
    const double value = core::CDblNum(MaskValore->text(), &ok);
    // Zero is refused along with empty or unreadable text, so END cannot be booked without an
    // amount; the state list can finish a row without one.
    if (MaskValore->text().trimmed().isEmpty() || !ok || value == 0) {
      ui::Dialogs::msgBox(core::DizionMsg(353), ui::vbInformation);
      MaskValore->setFocus();
      return;
    }
    const bool end = CheckEnd->isChecked();
    if (end && ui::Dialogs::msgBox(core::DizionMsg(686), ui::vbYesNo + ui::vbQuestion) != ui::vbYes)
      return;
    mark();
    const bool time = timeMode();
    const char* booked = time ? "TEMPOCNS" : "COSTOCNS";
    const char* limit = time ? "QUANTITA1" : "PREZZ_VEND";
    // Booked time also costs money: the amount times PREZZ_SCONT goes to COSTOCNS. In cost mode
    // this stays 0, because the amount itself is what goes there.
    const double extra = time ? value * rowNumber(rs, "PREZZ_SCONT") : 0.0;
    const bool add = OptionPiu->isChecked();
    // The question about passing the limit is asked only when adding, as subtracting lowers the
    // total.
    if (add && rowNumber(rs, booked) + value > rowNumber(rs, limit) &&
        ui::Dialogs::msgBox(core::DizionMsg(687), ui::vbYesNo + ui::vbQuestion) != ui::vbYes)
      return;
    if (!writePending()) return;
    const double sign = add ? 1.0 : -1.0;
    // In time mode, 2 added with PREZZ_SCONT at 30 takes TEMPOCNS from 5 to 7 and COSTOCNS from
    // 150 to 210. In cost mode this line adds 0 and the next one changes the same column by the
    // amount.
    rs->field("COSTOCNS") = rowNumber(rs, "COSTOCNS") + sign * extra;
    rs->field(booked) = rowNumber(rs, booked) + sign * value;
    // Subtracting more than was booked stops at 0: 1 less 2 gives -1, which is stored as 0. Time
    // and cost are held separately, so one can reach 0 before the other.
    for (const char* f : {"COSTOCNS", booked})
      if (rowNumber(rs, f) < 0) rs->field(f) = 0;
    // Any booking without END puts the row in execution, even one that subtracts, so a row not yet
    // started moves from 0 to 1 with its first amount.
    rs->field("STATO") = end ? 2 : 1;
    DatMovv->attempt([&] { rs->Update(); });
    MaskValore->setText(QStringLiteral("0"));
    DisMask();
    // Only END changes which booking controls are allowed, since it is what brings the row to
    // state 2.
    if (end) progressControls();
  });
}

void frmDetRigLv::Combo1_Click() {
  core::runProcedure(QStringLiteral("Sect. Combo1_Click()"), [&] {
    if (plainDetail()) return;
    const db::RecordsetPtr rs = DatMovv->recordset();
    if (!rowCurrent(rs)) return;
    // With no entry selected the index is -1, which is treated as state 0.
    const int chosen = std::max(0, Combo1->currentIndex());
    const int state = int(rowNumber(rs, "STATO"));
    if (chosen == state) return;
    mark();
    if (chosen == 0 &&
        ui::Dialogs::msgBox(core::DizionMsg(685), ui::vbYesNo + ui::vbQuestion) != ui::vbYes) {
      const QSignalBlocker quiet(Combo1);
      // The refused choice is still showing in the list, so the row's own state is put back.
      Combo1->setCurrentIndex(state);
      return;
    }
    if (!writePending()) return;
    rs->field("STATO") = chosen;
    // Going back to the start discards the booked time, the booked cost and the operator, which is
    // why this choice alone asks for confirmation.
    if (chosen == 0) {
      rs->field("TEMPOCNS") = 0;
      rs->field("COSTOCNS") = 0;
      rs->field("CODICE_OPER") = 0;
    }
    DatMovv->attempt([&] { rs->Update(); });
    // The three refreshes cover separate parts: the cleared totals and bars, the operator's name,
    // and the controls that state 2 locks or another state frees.
    DisMask();
    DisOper();
    progressControls();
  });
}

// Text and tag change together: the user reads the text, while timeMode reads the tag. DisMask
// then takes the estimate and actual value from the other columns; the row itself is not written.
void frmDetRigLv::switchMode() {
  const QString caption = core::DizionMsg(timeMode() ? 857 : 856);
  LabelTime->setText(caption);
  ui::SetTag(LabelTime, caption);
  DisMask();
}

bool frmDetRigLv::eventFilter(QObject* watched, QEvent* event) {
  if (watched == LabelTime && event->type() == QEvent::MouseButtonDblClick) {
    switchMode();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// By now VisDettRigaLav has set the code, the editable flag and the rows, none of which the
// constructor knows, so this is where the controls get their final state.
void frmDetRigLv::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  progressControls();
  DisMask();
}

void frmDetRigLv::cancel() {
  hide();
  accept();
}

// Escape is caught before QDialog, which would reject the dialog; both keys end it as accepted.
// Neither undoes a booking, which was written when it was confirmed.
void frmDetRigLv::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F2 || event->key() == Qt::Key_Escape) {
    event->accept();
    cancel();
    return;
  }
  QDialog::keyPressEvent(event);
}

void VisDettRigaLav(docdialogs::DialogCaller& caller, const QString& code, bool editable) {
  const QString vrf = code.trimmed();
  // Declared outside the procedure so that its caption can still be read afterwards; it stays null
  // if the dialog could not be prepared.
  std::unique_ptr<frmDetRigLv> dialog;
  core::runProcedure(QStringLiteral("Sect. VisDettRigaLav()"), [&] {
    ui::setHourglass();
    dialog = std::make_unique<frmDetRigLv>(caller.callerForm());
    dialog->setWindowTitle(core::DizionMsg(1381));
    // Set before the rows are attached, because a move in DatMovv runs DisMask, which chooses its
    // path by this code.
    dialog->vrf = vrf;
    dialog->editable_ = editable;
    // Editable or not is applied to buttons, check boxes, lists and masked boxes. Plain line edits
    // are left enabled, being read-only already, and labels and bars take no input.
    // progressControls narrows this further when the dialog is shown.
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
      if (qobject_cast<QLabel*>(w) || w == dialog->Shape1 || w == dialog->Shape2) continue;
      if (qobject_cast<QLineEdit*>(w) && !qobject_cast<ui::MaskEdBox*>(w)) continue;
      if (!qobject_cast<QAbstractButton*>(w) && !qobject_cast<QComboBox*>(w) &&
          !qobject_cast<ui::MaskEdBox*>(w))
        continue;
      w->setEnabled(editable);
    }
    dialog->DatMovv->setRecordset(caller.rowsRecordset());
    db::ConnectionPtr cn;
    db::RecordsetPtr rs;
    // The query returns no rows on purpose: it proves that the operators can be opened before
    // anything is shown. DisOper later fetches the single name it needs.
    if (core::ApriDBAdo(dialog.get(), dialog->DatOper,
                        core::session().PathDitta + QStringLiteral("ARTICOLI.mdf"),
                        QStringLiteral("SELECT CODICE FROM tbOperat LIMIT 0"), cn, rs) != 0) {
      ui::restorePointer();
      dialog.reset();
      return;
    }
    // Only these two documents bind RIFSP; for "602" the box stays unbound.
    if (vrf == QLatin1String("3000") || vrf == QLatin1String("3001")) {
      ui::SetDataField(dialog->MaskEdBoxSP, QStringLiteral("RIFSP"));
      ui::FieldBinding::bind(dialog->MaskEdBoxSP, dialog->DatMovv, QStringLiteral("RIFSP"));
      dialog->MaskEdBoxSP->setToolTip(QStringLiteral("(") + core::DizionMsg(1214) +
                                      QStringLiteral(" ''RIFSP'')"));
    }
    dialog->DisOper();
    if (vrf == QLatin1String("602") || vrf == QLatin1String("3001")) {
      dialog->MaskCons->hide();
      dialog->LabelCons->hide();
    }
    // The hourglass is removed before exec, which does not return until the dialog closes.
    ui::restorePointer();
    dialog->exec();
  });
  ui::restorePointer();
  if (!dialog) return;
  // The caption is the only record of the change, so it must be read before the dialog is
  // destroyed on the next line.
  const bool changed = dialog->windowTitle().endsWith(QLatin1String("+++"));
  dialog.reset();
  if (changed && (vrf == QLatin1String("3000") || vrf == QLatin1String("3001")))
    caller.checkRecalcTool();
  caller.returnFocus();
}

void registerLabourRowDialog() {
  core::registerForm(QStringLiteral("frmDetRigLv"), [](QWidget* p) { return new frmDetRigLv(p); });
  // QVariantList::value gives an empty variant for a missing argument, so without a second one the
  // dialog opens locked. If the caller's window is not found, or is not a DialogCaller, the cast
  // yields null and nothing opens.
  core::registerOpener(QStringLiteral("VisDettRigaLav"), [](QVariantList& args) {
    const QString code = args.value(0).toString().trimmed();
    const bool editable = args.value(1).toBool();
    auto* caller =
        dynamic_cast<docdialogs::DialogCaller*>(core::formAperti().find(labourCallerKey(code)));
    if (caller) VisDettRigaLav(*caller, code, editable);
  });
}

}  // namespace joborders
