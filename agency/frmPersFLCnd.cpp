/*
 * Edits the yearly working conditions kept in tbAgMovCnd: a standard week of two entry and exit
 * pairs a day, plus hourly pay, holidays and contributions. The amounts and check boxes are bound
 * to DatFLC, but the 28 time boxes are not: showTimes copies the row into them and VerifOra writes
 * an accepted time back. ElabCalc computes the daily and weekly hours from the row and not from
 * the boxes, so a time must be stored before it is counted. Choosing another year replaces the
 * recordset and repeats both the filling and the calculation.
 */
#include "agency/frmPersFLCnd.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "agency/worktimes.h"
#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/data/records.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/values/format.h"
#include "core/values/numbers.h"
#include "core/windows/focus.h"
#include "core/windows/openershape.h"
#include "core/windows/windows.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "platform/ui/twips.h"

namespace agency {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// Monday comes first: position 0 here is day 1 in the column names that timeColumn builds.
const char* const kConditionWeekdays[] = {"Lunedì",  "Martedì", "Mercoledì", "Giovedì",
                                          "Venerdì", "Sabato",  "Domenica"};

// The position in the table below also counts: it sets the box number, starting from 29, and the
// place in the grid.
struct ConditionAmount {
  const char* label;
  const char* caption;
  const char* field;
};
// MaskEdBox29 .. MaskEdBox35 in order.
const ConditionAmount kConditionAmounts[] = {
    {"Label12", "Residuo Ferie Anno Precedente", "FERIEANNOPREC"},
    {"Label13", "Ferie Anno Corrente", "FERIEANNO"},
    {"Label14", "Retribuzione oraria ordinaria", "RETRIBORASTD"},
    {"Label15", "Retribuzione straordinaria", "RETRIBORASTR"},
    {"Label16", "Importo contributivo orario", "CONTRIB1"},
    {"Label17", "Importo contributivo orario", "CONTRIB2"},
    {"Label18", "Importo", "CONTRATTOIMP"},
};

// The two decimals are hundredths of an hour, not minutes: 7 hours and 30 minutes are shown as
// seven and a half.
QString conditionHours(double hours) { return core::Format(hours, QStringLiteral("#,##0.00")); }

}  // namespace

// Maps a box index from 0 to 27 to its column, four boxes a day, with the pair digit before the
// day digit. Index 6 gives day 2 and position 2 within it, hence ENTRATA22; index 27 gives day 7
// and position 3, hence USCITA27.
QString frmPersFLCnd::timeColumn(int index) {
  const int day = index / 4 + 1;
  const int within = index % 4;
  const char* base = within % 2 == 0 ? "ENTRATA" : "USCITA";
  return QLatin1String(base) + QString::number(within / 2 + 1) + QString::number(day);
}

frmPersFLCnd::frmPersFLCnd(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmPersFLCnd"),
                           QStringLiteral("Foglio Lavoro ... (Condizioni)")) {
  auto* layout = new QVBoxLayout(this);
  ActiveBar31 = new ui::ToolBands(this, layout, QStringLiteral("ActiveBar31"));
  ui::Band* band = ActiveBar31->addBand(core::kBand, ui::BandKind::ToolBar);
  band->addTool(QStringLiteral("Stampa"), {.caption = QStringLiteral("Stampa"), .id = 0});
  band->addTool(QStringLiteral("Anno"),
                {.caption = QStringLiteral("Anno"), .id = 1, .type = ui::ToolType::Combo});
  band->addTool(QStringLiteral("Uscita"), {.caption = QStringLiteral("Uscita"), .id = 2});
  core::ActBarIco(ActiveBar31, core::kBand,
                  {QStringLiteral("Stampa,Print"), QStringLiteral("Uscita,Exit")}, 0);
  DatFLC = new db::DataControl(this, QStringLiteral("DatFLC"));
  connect(DatFLC, &db::DataControl::error, this,
          [](int number, const QString& description, bool& showBox) {
            core::DataErrorBox(number, description, showBox);
          });

  // Chooses the separator in the time masks; separator() asks the same question when a time is
  // parsed, and the two have to agree or typed times would not be read.
  const bool us = usInstallation();
  auto* grid = new QGridLayout;
  layout->addLayout(grid, 1);
  grid->addWidget(
      ui::newLabel(this, QStringLiteral("Label1"), QStringLiteral("Orario standard settimanale:")),
      0, 0, 1, 3);
  grid->addWidget(
      ui::newLabel(this, QStringLiteral("Label2"), QStringLiteral("Entrata       Uscita")), 1, 1, 1,
      2);
  grid->addWidget(
      ui::newLabel(this, QStringLiteral("Label3"), QStringLiteral("Entrata       Uscita")), 1, 3, 1,
      2);
  grid->addWidget(ui::newLabel(this, QStringLiteral("Label4"), QStringLiteral("N° Ore")), 1, 5);
  for (int day = 0; day < 7; ++day) {
    grid->addWidget(ui::newLabel(this, QStringLiteral("Label%1").arg(day + 5),
                                 QString::fromUtf8(kConditionWeekdays[day])),
                    day + 2, 0);
    for (int j = 0; j < 4; ++j) {
      // Object names count from 1 and indexes from 0: for day = 2 and j = 1 the index is 9, the
      // box is MaskEdBox10 and its column is USCITA13.
      const int index = day * 4 + j;
      auto* box = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox%1").arg(index + 1));
      // The time boxes keep the text as typed, separator included ("08.00").
      box->setMask(us ? QStringLiteral("##:##") : QStringLiteral("##.##"));
      // Only the column name is recorded here, with no binding; VerifOra reads it back to know
      // which field to write.
      ui::SetDataField(box, timeColumn(index));
      times[size_t(index)] = box;
      grid->addWidget(box, day + 2, j + 1);
      core::onLostFocus(
          box,
          [this, box] {
            if (!box->isEnabled()) return;
            // Focus has already moved when this runs, so a refused time takes it back to the box.
            if (!VerifOra(box)) box->setFocus();
          },
          core::FocusRun::AfterMove);
    }
    // Text1 to Text7 hold the hours of each day and Text8 the week; they are read-only because
    // ElabCalc fills them.
    auto* h = ui::newControl<QLineEdit>(this, QStringLiteral("Text%1").arg(day + 1));
    h->setReadOnly(true);
    dayHours[size_t(day)] = h;
    grid->addWidget(h, day + 2, 5);
  }
  grid->addWidget(ui::newLabel(this, QStringLiteral("Label19"),
                               QStringLiteral("Totale ore settimanali standard")),
                  9, 0, 1, 5);
  Text8 = ui::newControl<QLineEdit>(this, QStringLiteral("Text8"));
  Text8->setReadOnly(true);
  grid->addWidget(Text8, 9, 5);

  auto* money = new QGridLayout;
  layout->addLayout(money);
  money->addWidget(
      ui::newLabel(this, QStringLiteral("Label20"), QStringLiteral("Ferie e retribuzione:")), 0, 0,
      1, 2);
  money->addWidget(
      ui::newLabel(this, QStringLiteral("Label21"), QStringLiteral("Contributi lavoratori:")), 0, 2,
      1, 2);
  int at = 0;
  for (const ConditionAmount& a : kConditionAmounts) {
    auto* box = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox%1").arg(29 + at));
    box->setFormat(QStringLiteral("#,###.#0"));
    ui::SetDataField(box, QLatin1String(a.field));
    ui::FieldBinding::bind(box, DatFLC, QLatin1String(a.field));
    amounts << box;
    // The first four amounts fill rows 1 to 4 on the left and the other three rows 1 to 3 on the
    // right. For at = 5 that is CONTRIB2 in MaskEdBox34, at row 2 and column 2.
    const int row = at < 4 ? at + 1 : at - 3;
    const int col = at < 4 ? 0 : 2;
    money->addWidget(ui::newLabel(this, QLatin1String(a.label), QString::fromUtf8(a.caption)), row,
                     col);
    money->addWidget(box, row, col + 1);
    core::onLostFocus(
        box,
        [box] {
          // The box keeps the focus until VerifCampoNum returns zero for its content.
          if (box->isEnabled() && core::VerifCampoNum(box, QStringLiteral("0")) != 0)
            box->setFocus();
        },
        core::FocusRun::AfterMove);
    ++at;
  }
  money->addWidget(ui::newLabel(this, QStringLiteral("Label22"),
                                QStringLiteral("Rapporto di lavoro di durata fino alle 24 ore "
                                               "settimanali")),
                   5, 2, 1, 2);
  money->addWidget(ui::newLabel(this, QStringLiteral("Label23"),
                                QStringLiteral("Rapporto di lavoro di durata non inferiore ...")),
                   6, 2, 1, 2);
  Check2 = ui::newCheckBox(this, QStringLiteral("Check2"), QStringLiteral("Rateo tredicesima"));
  Check1 =
      ui::newCheckBox(this, QStringLiteral("Check1"), QStringLiteral("Contratto a costo fisso"));
  ui::SetDataField(Check2, QStringLiteral("RATEO"));
  ui::SetDataField(Check1, QStringLiteral("CONTRATTO"));
  ui::FieldBinding::bind(Check2, DatFLC, QStringLiteral("RATEO"));
  ui::FieldBinding::bind(Check1, DatFLC, QStringLiteral("CONTRATTO"));
  money->addWidget(Check2, 5, 0, 1, 2);
  money->addWidget(Check1, 6, 0, 1, 2);

  connect(ActiveBar31, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& tool) {
            core::runTool(tool,
                          {{"Stampa", [this] { printImage(); }}, {"Uscita", [this] { Uscita(); }}});
          });
  connect(ActiveBar31, &ui::ToolBands::toolChange, this,
          [this](const QString&, const QString& tool) {
            if (tool == QLatin1String("Anno")) yearChanged();
          });
  // The time boxes have no binding that would follow a new recordset, so they are refilled here.
  connect(DatFLC, &db::DataControl::recordsetChanged, this, [this] { showTimes(); });

  // The handlers are already connected at this point; a year change raised while the list is
  // filled would end at once in yearChanged, as DatFLC has no open recordset yet.
  fillTimesheetYears(ActiveBar31);
}

// Used for parsing both the boxes and the stored columns, as the times are kept as text with their
// separator.
QChar frmPersFLCnd::separator() const {
  return usInstallation() ? QLatin1Char(':') : QLatin1Char('.');
}

// Also rules out a cursor standing before the first or after the last record, where reading a
// field would fail.
bool frmPersFLCnd::hasRow() const {
  const db::RecordsetPtr rs = DatFLC->recordset();
  return rs && rs->isOpen() && rs->RecordCount() > 0 && !rs->eof() && !rs->bof();
}

// Picks the controls by the start of their names, so a new input must be named MaskEdBox or Check
// to follow the edit state. The hour totals are left out and stay read-only.
void frmPersFLCnd::setEditable(bool editable) {
  editable_ = editable;
  for (QWidget* w : findChildren<QWidget*>()) {
    const QString name = w->objectName();
    if (!name.startsWith(QLatin1String("MaskEdBox")) && !name.startsWith(QLatin1String("Check")))
      continue;
    w->setEnabled(editable);
  }
}

// Without a row the boxes are emptied, so that no times of a former year remain on view.
void frmPersFLCnd::showTimes() {
  const bool row = hasRow();
  const db::RecordsetPtr rs = DatFLC->recordset();
  for (int i = 0; i < 28; ++i) {
    ui::MaskEdBox* box = times[size_t(i)];
    const QString stored = row ? rs->field(timeColumn(i)).Value().toString().trimmed() : QString();
    box->setText(stored);
    // Filling a box from the row is not an edit by the user, so the modified mark is taken off
    // again.
    box->setModified(false);
  }
}

// Checks a time, stores it and recalculates, in that order. ClipText tells whether anything was
// typed, while Text is what gets parsed, because it includes the mask's separator. Returns false
// only when the text is not a time.
bool frmPersFLCnd::VerifOra(ui::MaskEdBox* box) {
  bool accepted = true;
  core::runProcedure(QStringLiteral("Sect. VerifOra()"), [&] {
    const QString typed = box->ClipText().trimmed();
    const QString text = box->Text();
    if (!typed.isEmpty() && !timeMinutes(text, separator())) {
      ui::Dialogs::msgBox(core::DizionMsg(223), ui::vbInformation);
      accepted = false;
      return;
    }
    if (editable_ && hasRow()) {
      // An emptied box is stored as an empty string, since its Text would still contain the
      // separator.
      const QString value = typed.isEmpty() ? QString() : text.trimmed();
      const db::RecordsetPtr rs = DatFLC->recordset();
      const QString column = box->DataField();
      // Writing only a changed value keeps the row untouched when the user merely passes through
      // the box.
      if (rs->field(column).Value().toString().trimmed() != value) rs->field(column) = value;
    }
    ElabCalc();
  });
  return accepted;
}

// Adds two pairs for each day and then the seven days. With 08.00 to 12.00 and 14.00 to 18.00 a
// day has 480 minutes, or 8 hours, and five such days make a week of 40.
void frmPersFLCnd::ElabCalc() {
  core::runProcedure(QStringLiteral("Sect. ElabCalc()"), [&] {
    ui::Hourglass wait;
    if (!hasRow()) {
      // The normal pointer is restored before the message, which waits for the user while the
      // hourglass object still exists.
      ui::restorePointer();
      ui::Dialogs::msgBox(core::DizionMsg(10), ui::vbInformation);
      return;
    }
    const db::RecordsetPtr rs = DatFLC->recordset();
    // The first time box stands for the whole window here, as setEditable gives all of them the
    // same state.
    if (times[0]->isEnabled()) {
      int none = 0;
      if (core::BlockDBAdo(1, rs, QString(), none) != 0) return;
    }
    double week = 0;
    for (int day = 0; day < 7; ++day) {
      int minutes = 0;
      for (int pair = 0; pair < 2; ++pair) {
        // Index of the pair's entry, with its exit right after it: day 1 and pair 1 give 6 and 7,
        // which are ENTRATA22 and USCITA22.
        const int entry = day * 4 + pair * 2;
        minutes += pairMinutes(rs->field(timeColumn(entry)).Value().toString(),
                               rs->field(timeColumn(entry + 1)).Value().toString(), separator());
      }
      const double hours = hoursOf(minutes);
      dayHours[size_t(day)]->setText(conditionHours(hours));
      week += hours;
    }
    Text8->setText(conditionHours(week));
  });
}

// Replaces the conditions shown with those of the chosen year. It does nothing when no year is
// selected or no recordset is open.
void frmPersFLCnd::yearChanged() {
  core::runProcedure(QStringLiteral("Sect. ActiveBar31_ComboSelChange()"), [&] {
    ui::Tool* anno = ActiveBar31->tool(core::kBand, QStringLiteral("Anno"));
    const db::RecordsetPtr rs = DatFLC->recordset();
    if (!anno || anno->listIndex() < 0 || !rs || !rs->isOpen()) return;
    ui::Hourglass wait;
    if (editable_ && hasRow()) {
      int none = 0;
      // The row of the year being left is dealt with before its recordset is replaced; a non-zero
      // result keeps the present one.
      if (core::BlockDBAdo(1, rs, QString(), none) != 0) return;
    }
    // Each year has its own table, so a change of year is a new query on another table name and
    // not a filter.
    QString sql = "SELECT * FROM " +
                  yearTable(QStringLiteral("tbAgMovCnd"), yearDigits(anno->text())),
            none;
    core::QueryDB2(DatFLC, QString(), sql, none);
    showTimes();
    ElabCalc();
  });
}

// Fills the times before calculating, so the boxes are already right if ElabCalc stops to report
// that there is no row.
void frmPersFLCnd::activate() {
  showTimes();
  ElabCalc();
}

void frmPersFLCnd::keyPressEvent(QKeyEvent* event) {
  if (!escapeCloses(event, [this] { Uscita(); })) core::DesignedWindow::keyPressEvent(event);
}

void frmPersFLCnd::closeEvent(QCloseEvent* event) {
  // The field being edited is left first, so that it is checked and stored.
  if (QWidget* f = focusWidget(); f && isAncestorOf(f)) focusNextChild();
  // Comes after the focus move above, so that a time stored by leaving its box is already in the
  // row.
  if (editable_ && hasRow()) {
    core::runProcedure(QStringLiteral("Sect. Form_Unload()"), [&] {
      int none = 0;
      core::BlockDBAdo(1, DatFLC->recordset(), QString(), none);
    });
  }
  core::DesignedWindow::closeEvent(event);
}

// Describes the window to the common opener: the data control starts on the table of the session's
// year, and the year list can change it later. The edit state is applied from the opened step,
// when the window exists.
int GestPersFLCnd(bool editable) {
  core::OpenerShape s;
  s.name = QStringLiteral("GestPersFLCnd");
  s.window = QStringLiteral("frmPersFLCnd");
  s.caption = core::CaptionSource::fromMessage(1524);
  s.data = {
      {QStringLiteral("DatFLC"), QStringLiteral("CONTRATTI.mdf"), false, [](QWidget*) -> QString {
         return "SELECT * FROM " +
                yearTable(QStringLiteral("tbAgMovCnd"), core::session().AnnoSuff);
       }}};
  s.opened = [editable](QWidget* w) {
    if (auto* d = qobject_cast<frmPersFLCnd*>(w)) d->setEditable(editable);
  };
  s.show = core::ShowMode::Modal;
  s.edition = 4;
  s.section = [](int) -> QString { return QStringLiteral("Sect. GestPersFLCnd()"); };
  return core::runOpener(s);
}

// Makes the window and its opener available by name. A call without arguments opens it read-only,
// because a missing value converts to false.
void registerConditionsWindow() {
  core::registerWindow<frmPersFLCnd>(QStringLiteral("frmPersFLCnd"));
  core::registerWindowOpener(
      QStringLiteral("GestPersFLCnd"), QStringLiteral("frmPersFLCnd"),
      [](QVariantList& args) { return GestPersFLCnd(args.value(0).toBool()); });
}

}  // namespace agency
