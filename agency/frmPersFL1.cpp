/*
 * Edits one day of a timesheet directly in the recordset that the timesheet holds, so a change
 * here lands in the sheet's own current row. showDayDetail drives the sequence: it builds the
 * dialog, lends it the recordset, fixes the edit state, shows it, then unloads and detaches it
 * before deleting it. While it is shown, leaving a time box runs VerifOra and, through it,
 * ElabCalc, which rewrites the day's hours from the entry and exit pairs. Leaving the day number
 * runs MaskEdBox5_Validate, and ElabCF keeps the customer's name in step with the code stored in
 * the row.
 */
#include "agency/frmPersFL1.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>
#include <optional>

#include "agency/frmPersFL.h"
#include "agency/worktimes.h"
#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/values/datefield.h"
#include "core/values/numbers.h"
#include "core/windows/focus.h"
#include "core/windows/formaperti.h"
#include "core/windows/forms.h"
#include "core/windows/windows.h"
#include "pickers/seekcf.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"

namespace agency {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// showDayDetail adds the window under this key and unload discards it under the same one, so both
// must keep using it.
const QString kDetailKey = QStringLiteral("Cinquemilqua");

// Ties a box's object name to the column it is bound to and to its label. An exit box has an empty
// caption because it shares the label of its entry box.
struct DetailField {
  const char* name;
  const char* column;
  const char* caption;
};
// The time boxes in the order of their pairs.
const DetailField kDetailTimes[] = {
    {"MaskEdBox1", "ENTRATA1", "1° Entrata   Uscita (hh:mm)"}, {"MaskEdBox2", "USCITA1", ""},
    {"MaskEdBox3", "ENTRATA2", "2° Entrata   ....."},          {"MaskEdBox4", "USCITA2", ""},
    {"MaskEdBox6", "ENTRATA3", "3° Entrata   ....."},          {"MaskEdBox7", "USCITA3", ""},
};
// The order matters: the constructor takes the first two entries by position as MaskEdBox8 and
// MaskEdBox9, the boxes ElabCalc refreshes. Those two get a note on the unit, while the later ones
// get a numeric check when left.
const DetailField kDetailCounters[] = {
    {"MaskEdBox8", "ORESTD", "Ore Ordinarie"},
    {"MaskEdBox9", "ORELAV", "Ore Lavorate"},
    {"MaskEdBox10", "OREFESTNOGOD", "gg/h festivi non goduti"},
    {"MaskEdBox11", "OREFESTNOGODREC", "gg/h festivi non goduti recup."},
    {"MaskEdBox12", "ORERIPOSONOGOD", "Ore Riposo non goduto infrasett."},
    {"MaskEdBox13", "ASPETTATIVA", "Aspettativa"},
    {"MaskEdBox14", "FERIEGODUTE", "Ferie godute"},
    {"MaskEdBox15", "MALATTIA", "Giorni di Malattia nel mese"},
};

}  // namespace

// Binds the controls while DatFLL still has no recordset; showDayDetail supplies the connection
// string and the recordset afterwards.
frmPersFL1::frmPersFL1(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmPersFL1"),
                           QStringLiteral("Foglio Lavoro ... (dettaglio)")) {
  auto* layout = new QVBoxLayout(this);
  ActiveBar31 = new ui::ToolBands(this, layout, QStringLiteral("ActiveBar31"));
  ui::Band* band = ActiveBar31->addBand(core::kBand, ui::BandKind::ToolBar);
  band->addTool(QStringLiteral("Stampa"), {.caption = QStringLiteral("Stampa"), .id = 0});
  band->addTool(QStringLiteral("Uscita"), {.caption = QStringLiteral("Uscita"), .id = 1});
  core::ActBarIco(ActiveBar31, core::kBand,
                  {QStringLiteral("Stampa,Print"), QStringLiteral("Uscita,Exit")}, 0);
  connect(ActiveBar31, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& tool) {
            core::runTool(tool,
                          {{"Stampa", [this] { printImage(); }}, {"Uscita", [this] { cancel(); }}});
          });
  DatFLL = new db::DataControl(this, QStringLiteral("DatFLL"));
  connect(DatFLL, &db::DataControl::error, this,
          [](int number, const QString& description, bool& showBox) {
            core::DataErrorBox(number, description, showBox);
          });
  // Text3 is not bound to a column, so a move to another row has to look the customer's name up
  // again.
  connect(DatFLL, &db::DataControl::moveComplete, this, [this](int reason) {
    if (core::AdoNumRec(DatFLL, reason) == 0) ElabCF();
  });
  auto bind = [this](QWidget* w, const char* column) {
    ui::SetDataField(w, QLatin1String(column));
    ui::FieldBinding::bind(w, DatFLL, QLatin1String(column));
  };
  auto* grid = new QGridLayout;
  layout->addLayout(grid, 1);
  int row = 0;
  grid->addWidget(
      ui::newLabel(this, QStringLiteral("Label1"), QStringLiteral("N°           Giorno")), row, 0);
  MaskEdBox5 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox5"));
  MaskEdBox5->setMask(QStringLiteral("##"));
  bind(MaskEdBox5, "GIORNO");
  Text11 = ui::newControl<QLineEdit>(this, QStringLiteral("Text11"));
  bind(Text11, "GIORNOEST");
  grid->addWidget(MaskEdBox5, row, 1);
  grid->addWidget(Text11, row, 2);
  // A hidden, unbound box used only to test a whole date: MaskEdBox5_Validate writes six digits
  // here and has them checked.
  MaskEdBox55 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox55"));
  MaskEdBox55->setMask(QStringLiteral("##-##-##"));
  MaskEdBox55->setVisible(false);
  // The check runs once focus has already moved, so a refusal has to send focus back. The closing_
  // test keeps that from happening while the dialog is going away.
  core::onLostFocus(
      MaskEdBox5,
      [this] {
        if (MaskEdBox5->isEnabled() && editable_ && !closing_ && !MaskEdBox5_Validate())
          MaskEdBox5->setFocus();
      },
      core::FocusRun::AfterMove);
  ++row;
  for (int i = 0; i < 6; ++i) {
    const DetailField& f = kDetailTimes[i];
    auto* box = new ui::MaskEdBox(this, QLatin1String(f.name));
    box->setMask(QStringLiteral("##&##"));
    bind(box, f.column);
    times[size_t(i)] = box;
    // Even indexes are entries and open a grid row with its label; odd ones are exits and end it.
    // For i = 3 the box is MaskEdBox4 on USCITA2, placed in column 2, and the row then advances.
    if (i % 2 == 0)
      grid->addWidget(ui::newLabel(this, QStringLiteral("Label%1").arg(2 + i / 2),
                                   QString::fromUtf8(f.caption)),
                      row, 0);
    grid->addWidget(box, row, 1 + i % 2);
    if (i % 2 == 1) ++row;
    core::onLostFocus(
        box,
        [this, box] {
          if (box->isEnabled() && !VerifOra(box)) box->setFocus();
        },
        core::FocusRun::AfterMove);
  }
  int at = 0;
  for (const DetailField& f : kDetailCounters) {
    auto* box = new ui::MaskEdBox(this, QLatin1String(f.name));
    box->setFormat(QStringLiteral("#,###.#0"));
    bind(box, f.column);
    // Label2 to Label4 belong to the time pairs, so the counters continue from Label5 and end at
    // Label12.
    grid->addWidget(
        ui::newLabel(this, QStringLiteral("Label%1").arg(5 + at), QString::fromUtf8(f.caption)),
        row, 0);
    grid->addWidget(box, row, 1);
    if (at < 2)
      grid->addWidget(ui::newLabel(this, QStringLiteral("Label%1").arg(20 + at),
                                   QStringLiteral("(espresse in ore e centesimi di ora)")),
                      row, 2);
    else
      core::onLostFocus(
          box,
          [box] {
            // A non-zero result means the number was not accepted, and focus returns to the box.
            if (box->isEnabled() && core::VerifCampoNum(box, QStringLiteral("0")) != 0)
              box->setFocus();
          },
          core::FocusRun::AfterMove);
    if (at == 0) MaskEdBox8 = box;
    if (at == 1) MaskEdBox9 = box;
    ++row;
    ++at;
  }
  Text1 = ui::newControl<QLineEdit>(this, QStringLiteral("Text1"));
  bind(Text1, "CODICE_CF");
  Text3 = ui::newControl<QLineEdit>(this, QStringLiteral("Text3"));
  Text3->setReadOnly(true);
  Command2 = ui::newControl<QPushButton>(this, QStringLiteral("Command2"));
  Command2->setToolTip(QStringLiteral("Azienda/Persona che usufruisce del servizio (Cliente)"));
  core::ActBarIco(Command2, QString(), {QStringLiteral("Customer")}, 10);
  grid->addWidget(ui::newLabel(this, QStringLiteral("Label30"), QStringLiteral("Nominativo")), row,
                  0);
  grid->addWidget(Text1, row, 1);
  grid->addWidget(Text3, row, 2);
  grid->addWidget(Command2, row, 3);
  connect(Command2, &QPushButton::clicked, this, [this] {
    core::runProcedure(QStringLiteral("Sect. Command2_Click()"), [&] {
      // ElabCF reads the code from the row and not from Text1, so after the picker returns the box
      // is redrawn from the row and the name is looked up from the same value.
      pickers::SeekCF(QStringLiteral("C"), QStringLiteral("5004"));
      if (auto* b = ui::FieldBinding::of(Text1)) b->showValue();
      ElabCF();
    });
  });
}

// Must run before the dialog is shown: without sheet_ the day number is accepted unchecked, and
// without editable_ the hours are not recalculated.
void frmPersFL1::setUp(frmPersFL* sheet, bool editable) {
  sheet_ = sheet;
  editable_ = editable;
  for (QWidget* w : findChildren<QWidget*>()) {
    const QString name = w->objectName();
    if (name.isEmpty() || name.startsWith(QLatin1String("Label")) ||
        name.startsWith(QLatin1String("Dat")) || name.startsWith(QLatin1String("ActiveBar")) ||
        qobject_cast<ui::ToolBands*>(w) ||
        !(qobject_cast<QLineEdit*>(w) || qobject_cast<QPushButton*>(w)))
      continue;
    // Restricts the change to direct children, leaving alone any line edit or button nested inside
    // another control.
    if (w->parentWidget() != this) continue;
    w->setEnabled(editable);
  }
}

// A positive record count is not enough, since the cursor may still stand before the first or
// after the last record, where no field can be read.
bool frmPersFL1::hasRow() const {
  const db::RecordsetPtr rs = DatFLL->recordset();
  return rs && rs->isOpen() && rs->RecordCount() > 0 && !rs->eof() && !rs->bof();
}

// Returns false only for a text that is not a time. An empty box is accepted and still
// recalculates, so that clearing a pair takes its minutes out of the day.
bool frmPersFL1::VerifOra(ui::MaskEdBox* box) {
  bool accepted = true;
  core::runProcedure(QStringLiteral("Sect. VerifOra()"), [&] {
    const QString text = box->ClipText().trimmed();
    if (!text.isEmpty() && !timeMinutes(text, QLatin1Char('.'))) {
      ui::Dialogs::msgBox(core::DizionMsg(223), ui::vbInformation);
      accepted = false;
      return;
    }
    ElabCalc();
  });
  return accepted;
}

// Adds up the three pairs and stores one figure as both ordinary and worked hours, replacing what
// was there. With 08.00 to 12.00 and 13.00 to 17.30 the pairs give 240 and 270 minutes, 510 in
// all, which is 8.5 hours.
void frmPersFL1::ElabCalc() {
  if (!editable_ || !hasRow()) return;
  core::runProcedure(QStringLiteral("Sect. ElabCalc()"), [&] {
    int minutes = 0;
    // The boxes lie in times as entry, exit, entry, exit, so pair 1 reads elements 2 and 3, which
    // are MaskEdBox3 and MaskEdBox4.
    for (int pair = 0; pair < 3; ++pair)
      minutes += pairMinutes(times[size_t(pair * 2)]->ClipText(),
                             times[size_t(pair * 2 + 1)]->ClipText(), QLatin1Char('.'));
    const db::RecordsetPtr rs = DatFLL->recordset();
    int none = 0;
    // Any result but zero leaves the stored hours as they were.
    if (core::BlockDBAdo(1, rs, QString(), none) != 0) return;
    rs->field("ORESTD") = hoursOf(minutes);
    rs->field("ORELAV") = hoursOf(minutes);
    core::BlockDBAdo(1, rs, QString(), none);
    // The values were assigned to the row and not to the boxes, so the two bindings are told to
    // show them.
    for (ui::MaskEdBox* b : {MaskEdBox8, MaskEdBox9})
      if (auto* binding = ui::FieldBinding::of(b)) binding->showValue();
  });
}

// Checks the number in two steps, first as 1 to 31 and then as a date in the month and year of the
// sheet, because the range alone would let day 31 through in a month of 30 days. With no row or no
// sheet it accepts without storing anything.
bool frmPersFL1::MaskEdBox5_Validate() {
  bool accepted = true;
  core::runProcedure(QStringLiteral("Sect. MaskEdBox5_Validate()"), [&] {
    if (!hasRow() || !sheet_) return;
    bool ok = false;
    const int day = MaskEdBox5->ClipText().trimmed().toInt(&ok);
    if (!ok || day < 1 || day > 31) {
      ui::Dialogs::msgBox(core::DizionMsg(223), ui::vbInformation);
      accepted = false;
      return;
    }
    // Zero padding fills the two places each part has in the mask: day 5 of month 3 in year 26
    // becomes 050326, or 030526 on a US installation.
    const QString dd = QStringLiteral("%1").arg(day, 2, 10, QLatin1Char('0'));
    const QString mm = QStringLiteral("%1").arg(sheet_->monthShown(), 2, 10, QLatin1Char('0'));
    const QString yy = sheet_->yearShown();
    MaskEdBox55->setText(usInstallation() ? mm + dd + yy : dd + mm + yy);
    if (core::VerifMaskData(MaskEdBox55, false, 1, false) != -1) {
      ui::Dialogs::msgBox(core::DizionMsg(223), ui::vbInformation);
      accepted = false;
      return;
    }
    const db::RecordsetPtr rs = DatFLL->recordset();
    int none = 0;
    if (core::BlockDBAdo(1, rs, QString(), none) != 0) return;
    // Day number and weekday name are written together, so the row does not keep the weekday of
    // the former day.
    rs->field("GIORNO") = day;
    rs->field("GIORNOEST") = weekdayName(monthDay(day, sheet_->monthShown(), yy));
    core::BlockDBAdo(1, rs, QString(), none);
    if (auto* binding = ui::FieldBinding::of(Text11)) binding->showValue();
  });
  return accepted;
}

void frmPersFL1::ElabCF() {
  core::runProcedure(QStringLiteral("Sect. ElabCF()"), [&] {
    // Cleared first, so that each early exit below, and a code with no matching customer, leaves
    // the name empty instead of showing the previous one.
    Text3->clear();
    if (!hasRow()) return;
    const qlonglong code = DatFLL->recordset()->field("CODICE_CF").Value().toLongLong();
    if (code == 0) return;
    db::ConnectionPtr cn;
    db::RecordsetPtr none;
    if (core::ApriDBAdo(nullptr, nullptr, core::session().PathDitta + QStringLiteral("CLIENTI.mdf"),
                        QString(), cn, none) != 0)
      return;
    QSqlQuery q = cn->exec(
        QStringLiteral("SELECT CODICE, NOMINATIVO FROM tbClienti WHERE CODICE = ?"), {code});
    if (q.next()) Text3->setText(q.value(1).toString().trimmed());
    // The query lets go of its result before the connection it ran on is closed.
    q.finish();
    cn->Close();
  });
}

void frmPersFL1::cancel() {
  // The field being edited is left first, so that it is checked and stored.
  if (QWidget* f = focusWidget(); f && isAncestorOf(f)) focusNextChild();
  // closeEvent ignores a close request until this is set, so it has to come before Uscita.
  closing_ = true;
  Uscita();
}

void frmPersFL1::keyPressEvent(QKeyEvent* event) {
  if (!escapeCloses(event, [this] { cancel(); })) core::DesignedWindow::keyPressEvent(event);
}

void frmPersFL1::closeEvent(QCloseEvent* event) {
  // The window's close box does not close the dialog.
  if (!closing_) {
    event->ignore();
    return;
  }
  core::DesignedWindow::closeEvent(event);
}

// Needs the recordset still attached, since hasRow decides whether the row is handled;
// showDayDetail therefore detaches it only afterwards.
void frmPersFL1::unload() {
  core::formAperti().discard(kDetailKey, this);
  if (editable_ && hasRow()) {
    core::runProcedure(QStringLiteral("Sect. Form_Unload()"), [&] {
      int none = 0;
      core::BlockDBAdo(1, DatFLL->recordset(), QString(), none);
    });
  }
}

void showDayDetail(frmPersFL& sheet) {
  // Declared outside the procedure so that the cleanup below can reach the window even when the
  // steps inside end early.
  frmPersFL1* d = nullptr;
  core::runProcedure(QStringLiteral("Sect. GridFLL_DblClick()"), [&] {
    std::optional<ui::Hourglass> wait(std::in_place);
    d = new frmPersFL1(&sheet);
    // The window is still used after it has closed, for unloading and detaching, so closing must
    // not delete it.
    d->setAttribute(Qt::WA_DeleteOnClose, false);
    core::formAperti().Add(d, kDetailKey);
    core::DizionForm(4, d->objectName(), d);
    d->setWindowTitle(core::DizionMsg(1417));
    d->DatFLL->setConnectionString(sheet.DatFLL->ConnectionString());
    d->DatFLL->setRecordset(sheet.DatFLL->recordset());
    // The edit state is taken from the sheet's "Nuovo" tool: if that is disabled, the detail opens
    // read-only.
    d->setUp(&sheet, sheet.tool(QStringLiteral("Nuovo"))->enabled());
    d->ElabCF();
    // The hourglass ends before the modal display, otherwise it would stay on for as long as the
    // dialog is open.
    wait.reset();
    core::VisFinest(core::mainWindow(), d, 99);
  });
  if (d) {
    d->Form_Unload();
    // The recordset is the sheet's and stays in use there, so the dialog's control gives it up
    // before being deleted.
    d->DatFLL->setRecordset(nullptr);
    delete d;
  }
}

void registerDayDetailWindow() { core::registerWindow<frmPersFL1>(QStringLiteral("frmPersFL1")); }

}  // namespace agency
