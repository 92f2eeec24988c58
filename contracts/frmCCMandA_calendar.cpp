// The scheduler's month grid and placements: the month of the grid with its colours, the
// placement frame for a day and an operator, the save of a placement in the dispatch
// calendar and the list of the pending placements.

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSet>
#include <QSqlQuery>

#include "contracts/frmCCMandA.h"
#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/procedure.h"
#include "core/values/datefield.h"
#include "core/values/format.h"
#include "core/values/numbers.h"
#include "core/values/worktime.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"

namespace contracts {

namespace db = platform::db;
namespace ui = platform::ui;
using core::session;

namespace {

// Draws a month as a Monday-first grid and turns a double-clicked day into a row of tbCalendd. The
// scrollbars set month and year, Text5 carries the year, and cellDay converts a cell back into a
// date from these, so both must be right before ElabCalend fills the grid. CheckCalend gates the
// opening of Frame2 and again the saving of a new placement in Cmd1_Click; frameRow_ and frameCol_
// hold the day between the two. The tag of Cmd1 decides whether a confirm writes a new placement
// or only new times. ElabSched loads the pending rows that ElabCalendSched colours, and moving_ is
// raised while lists or scrollbars are changed from code.
QString country() { return session().IsoPaese.trimmed().toUpper(); }

// The weekday initials Monday to Sunday: the designed heading for "IT" and "US", else those
// of the installation's language (its weekday list 94, code 1 = Sunday).
QString heading() {
  // Builds a FlexGrid format string: "|" separates the columns, "^" centres each one, and the
  // trailing blanks widen it.
  const auto row = [](const QStringList& initials) {
    QStringList cells;
    for (const QString& i : initials) cells << QStringLiteral("^") + i + QStringLiteral("       ");
    return cells.join(QLatin1Char('|'));
  };
  if (country() == QLatin1String("US")) return row({"M", "T", "W", "T", "F", "S", "S"});
  if (country() == QLatin1String("IT")) return row({"L", "M", "M", "G", "V", "S", "D"});
  QStringList initials;
  // Code 1 is Sunday, so starting at 2 and ending with 1 puts Monday in column 0, the column
  // ElabCalend gives it.
  for (int code : {2, 3, 4, 5, 6, 7, 1}) {
    QString text, codeText;
    int n = code;
    const QString name = core::ElabLingArt(94, text, codeText, n).trimmed();
    // A missing name becomes a blank, so the heading keeps its seven columns.
    initials << (name.isEmpty() ? QStringLiteral(" ") : name.left(1).toUpper());
  }
  return row(initials);
}

// The stored form of a time field: its first two and last two characters joined by "."
// ("08.30"; "." for an empty field).
QString storedTime(const ui::MaskEdBox* box) {
  // The two halves are cut from the ends, so four digits are expected: "0830" gives "08.30", while
  // "830" would give "83.30" because the halves overlap.
  const QString t = box->ClipText().trimmed();
  return t.left(2) + QLatin1Char('.') + t.right(2);
}

// A stored time shown again in its field ("08.30" -> "08:30").
void showTime(ui::MaskEdBox* box, const QVariant& stored) {
  // Dropping the point leaves the bare digits for the mask: "08.30" is set as "0830", and the "."
  // of an empty time as an empty text.
  box->setText(stored.toString().remove(QLatin1Char('.')).trimmed());
}

}  // namespace

// Cuts the six-letter order into pairs, so "ddmmyy" becomes the pattern "dd-mm-yy" and 5 March
// 2024 is stored as "05-03-24". The sort in ElabSched picks the digits from positions 1, 4 and 7
// of this text, so the two must change together.
QString frmCCMandA::dashedDay(const QDate& day) {
  const QString order = session().FmtData6;
  const QString pattern = order.left(2) + "-" + order.mid(2, 2) + "-" + order.mid(4);
  return core::Format(day, pattern);
}

int frmCCMandA::gridYear() const {
  const QString shown = Text5->text().trimmed();
  bool ok = false;
  const int year = shown.right(4).toInt(&ok);
  // The length test keeps a shorter text, such as a bare "24", from passing as a year; the "Anno"
  // tool then supplies it.
  if (ok && shown.size() >= 4) return year;
  return annoText().toInt();
}

QDate frmCCMandA::cellDay(int row, int col) const {
  // Row 0 is the heading, so the days start at row 1.
  if (row < 1 || row >= FGridCal->Rows() || col < 0 || col >= FGridCal->Cols()) return {};
  bool ok = false;
  const int day = FGridCal->TextMatrix(row, col).trimmed().toInt(&ok);
  // The blank cells before the first and after the last day fail the conversion and yield an
  // invalid date, which callers test with isValid().
  if (!ok) return {};
  return QDate(gridYear(), VScroll1->value(), day);
}

// The grid colours its current cell, so the cell is made current for the moment and the former one
// put back. CheckCalend depends on that, as it reads the current cell.
void frmCCMandA::paintCell(int row, int col, const QColor& colour) {
  const int r = FGridCal->Row(), c = FGridCal->Col();
  FGridCal->setRow(row);
  FGridCal->setCol(col);
  FGridCal->setCellBackColor(colour);
  FGridCal->setRow(r);
  FGridCal->setCol(c);
}

// Reading a colour also goes through the current cell, which is why this method moves and restores
// it and cannot be const.
QColor frmCCMandA::cellColour(int row, int col) {
  const int r = FGridCal->Row(), c = FGridCal->Col();
  FGridCal->setRow(row);
  FGridCal->setCol(col);
  const QColor colour = FGridCal->CellBackColor();
  FGridCal->setRow(r);
  FGridCal->setCol(c);
  return colour;
}

void frmCCMandA::ElabCalend() {
  core::runProcedure(QStringLiteral("Sect. ElabCalend()"), [&] {
    ui::Hourglass busy;
    // The frame finds its day through a cell, and the cells are about to receive other days.
    Frame2->hide();
    FGridCal->Clear();
    FGridCal->setFormatString(heading());
    const QDate first(gridYear(), VScroll1->value(), 1);
    if (!first.isValid()) return;
    int row = 1;
    for (QDate d = first; d.month() == first.month(); d = d.addDays(1)) {
      // A row is added only when a day needs it. A 31-day month starting on a Saturday has 1 and 2
      // in row 1 and reaches row 6 with the 31st.
      if (row >= FGridCal->Rows()) FGridCal->setRows(row + 1);
      FGridCal->setTextMatrix(row, d.dayOfWeek() - 1, QString::number(d.day()));
      // Sunday fills the last column, so the next day starts a new row; when the month ends on a
      // Sunday no empty row is added.
      if (d.dayOfWeek() == 7) ++row;
    }
    // The first day becomes the current cell, so the grid does not stand on a blank one.
    FGridCal->setRow(1);
    FGridCal->setCol(first.dayOfWeek() - 1);
  });
}

// Walks the grid from the 1st, greying days until it meets the working day, which turns green and
// ends the walk; later days keep their colour. On the 12th, 1 to 11 turn grey. It compares day
// numbers alone, so callers must first see that the working month is shown.
void frmCCMandA::ElabCalend00() {
  core::runProcedure(QStringLiteral("Sect. ElabCalend00()"), [&] {
    // The day is the second pair of the login date for "US" and the first elsewhere. The number
    // conversion drops a leading zero, so "05" matches the cell text "5".
    const QString today = QString::number(
        session().DataLogin.mid(country() == QLatin1String("US") ? 2 : 0, 2).toInt());
    int walked = 0;
    for (int row = 1; row < FGridCal->Rows(); ++row)
      for (int col = 0; col < 7; ++col) {
        // Six weeks take 42 cells, so the limit leaves room for a full month and merely bounds the
        // walk.
        if (++walked > 50) return;
        const QString text = FGridCal->TextMatrix(row, col).trimmed();
        if (text == today) {
          paintCell(row, col, workingDay());
          return;
        }
        if (!text.isEmpty()) paintCell(row, col, pastDay());
      }
  });
}

// Collects the days of the listed placements, then colours the grid cells whose full date is among
// them. An operator code of 0 takes the placements of all operators. It works on whatever DatCall
// currently lists, so a list narrowed by ElabSched colours only its own days.
void frmCCMandA::ElabCalendSched(qlonglong operatorCode) {
  int row = 0, col = 0;
  core::runProcedure(
      [&] { return QStringLiteral("Sect. ElabCalendSched() (%1/%2)").arg(col).arg(row); }(),
      [&] {
        const db::RecordsetPtr placements = DatCall->recordset();
        const db::RecordsetPtr operators = DatOper->recordset();
        if (!placements || !placements->isOpen() || !operators || !operators->isOpen()) return;
        moving_ = true;
        // Reads the rows again so that placements saved since the list was opened are counted.
        placements->Requery();
        QSet<QDate> days;
        for (placements->MoveFirst(); !placements->eof(); placements->MoveNext()) {
          if (operatorCode != 0 &&
              placements->field("CODICE_OP").Value().toLongLong() != operatorCode)
            continue;
          // Whole dates are kept, so a placement on the same day number of another month or year
          // colours nothing, and several on one day count once.
          days.insert(core::ReadDateText(placements->field("DATA").Value().toString()));
        }
        if (placements->RecordCount() > 0) placements->MoveFirst();
        moving_ = false;
        if (placements->RecordCount() == 0 || operators->RecordCount() == 0) return;
        for (row = 1; row < FGridCal->Rows(); ++row)
          for (col = 0; col < 7; ++col) {
            const QDate d = cellDay(row, col);
            if (d.isValid() && days.contains(d)) paintCell(row, col, placedDay());
          }
      });
  // Lowers the flag also when a failure ended the body while it was raised; otherwise the
  // scrollbar handlers would stay mute.
  moving_ = false;
}

void frmCCMandA::VScroll1_Change() {
  if (moving_) return;
  moving_ = true;
  core::runProcedure(QStringLiteral("Sect. VScroll1_Change()"), [&] {
    QString text, codeText;
    int month = VScroll1->value();
    const QString name = core::ElabLingArt(95, text, codeText, month).trimmed();
    const QString shown = Text5->text().trimmed();
    // The year already shown is kept, so scrolling the months of a neighbouring year stays in that
    // year.
    const QString year = shown.size() >= 4 ? shown.right(4) : annoText();
    Text5->setText(name + QLatin1Char(' ') + year);
    // Must follow the new Text5, from which the grid's year is read.
    ElabCalend();
    // Past days are greyed only with the year bar in its middle position and the month equal to
    // that of the login date, the first pair for "US" and the second elsewhere.
    if (HScroll1->value() == 2 &&
        VScroll1->value() ==
            session().DataLogin.mid(country() == QLatin1String("US") ? 0 : 2, 2).toInt())
      ElabCalend00();
  });
  moving_ = false;
}

// A change of year restarts the grid at January. The new title and month must both be set before
// ElabCalend reads them.
void frmCCMandA::HScroll1_Change() {
  if (moving_) return;
  moving_ = true;
  core::runProcedure(QStringLiteral("Sect. HScroll1_Change()"), [&] {
    QString text, codeText;
    int january = 1;
    const QString name = core::ElabLingArt(95, text, codeText, january).trimmed();
    // Positions 1, 2 and 3 give the year before, the chosen year and the year after: with 2024
    // chosen, 2024 - 2 + 1 = 2023 up to 2025.
    const int year = annoText().toInt() - 2 + HScroll1->value();
    Text5->setText(name + QLatin1Char(' ') + QString::number(year));
    // This fires VScroll1_Change, which returns at once because moving_ is raised; the month is
    // drawn once, below.
    VScroll1->setValue(1);
    ElabCalend();
    if (HScroll1->value() == 2 &&
        session().DataLogin.mid(country() == QLatin1String("US") ? 0 : 2, 2).toInt() == 1)
      ElabCalend00();
  });
  moving_ = false;
}

// Tells the user the first obstacle found and returns false; a failure also counts as a refusal.
// It judges the grid's current cell and the current rows of the lists, so a caller must make the
// intended cell current first.
bool frmCCMandA::CheckCalend() {
  return core::runProcedure(
      QStringLiteral("Sect. CheckCalend()"),
      [&]() -> bool {
        const auto refuse = [](const QString& text) {
          ui::Dialogs::msgBox(text, ui::vbInformation, ui::Dialogs::programTitle());
          return false;
        };
        const int tab = SSTab1->Tab();
        // The placements tab has no list of items to place, so the item checks are passed over
        // there and the tab itself is refused at the end.
        db::DataControl* list = tab == 0 ? DatSer : tab == 1 ? DatChm : nullptr;
        if (list && !selected(list)) {
          ui::DataGrid* grid = tab == 0 ? GridSer : GridChm;
          return refuse(core::DizionMsg(5) + QStringLiteral("\n\n[") +
                        grid->property("Caption").toString() + QLatin1Char(']'));
        }
        if (!cellDay(FGridCal->Row(), FGridCal->Col()).isValid())
          return refuse(core::DizionMsg(485));
        if (cellColour(FGridCal->Row(), FGridCal->Col()) == pastDay())
          return refuse(core::DizionMsg(1600) + QLatin1Char('!'));
        if (!selected(DatOper)) return refuse(core::DizionMsg(1070));
        // An item must carry its dispatch flag before it can be placed.
        if (list && list->recordset()->field("CNF").Value().toInt() == 0)
          return refuse(core::DizionMsg(90));
        if (tab == 2)
          return refuse(core::DizionMsg(87) + QStringLiteral("\n\n[") +
                        SSTab1->TabCaption(0).trimmed() + QStringLiteral(", ") +
                        SSTab1->TabCaption(1).trimmed() + QLatin1Char(']'));
        return true;
      },
      false);
}

QString frmCCMandA::frameMode() const { return ui::Tag(Cmd1); }
void frmCCMandA::setFrameMode(const QString& mode) { ui::SetTag(Cmd1, mode); }

void frmCCMandA::FGridCal_DblClick(int row, int col) {
  // The clicked cell must be current before CheckCalend, which takes no cell of its own.
  FGridCal->setRow(row);
  FGridCal->setCol(col);
  if (!CheckCalend()) return;
  if (!selected(DatOper)) {
    ui::Dialogs::msgBox(core::DizionMsg(1070), ui::vbInformation);
    return;
  }
  LabelDt->clear();
  for (ui::MaskEdBox* box : {MaskDal1, MaskAl1, MaskDal2, MaskAl2}) box->setText(QString());
  LabelAM->clear();
  LabelPM->clear();
  // An empty mode makes DataCorrente take the day from the cell and Cmd1_Click save a whole
  // placement.
  setFrameMode(QString());
  const QString name = DatOper->recordset()->field("NOMINATIVO").Value().toString();
  Frame2->setTitle(core::DizionMsgFrm(8980, QStringLiteral("tbForm")) + QStringLiteral(" (") +
                   name.left(15).trimmed() + QStringLiteral(") "));
  Frame2->show();
  // Kept apart from the grid's current cell, which may move before the confirm.
  frameRow_ = row;
  frameCol_ = col;
  ui::SetTag(HScroll1, QString::number(row));
  ui::SetTag(VScroll1, QString::number(col));
  paintCell(row, col, placingDay());
}

void frmCCMandA::closeFrame() {
  if (!Frame2->isVisible()) return;
  Frame2->hide();
  // Only a new placement has a day waiting in the grid; a frame opened for new times leaves the
  // colours alone.
  if (frameMode().isEmpty() && frameRow_ >= 1 && frameRow_ < FGridCal->Rows())
    paintCell(frameRow_, frameCol_, leftDay());
  setFrameMode(QString());
}

void frmCCMandA::FGridCal_Click(int row, int col) {
  core::runProcedure(QStringLiteral("Sect. FGridCal_Click()"), [&] {
    // The release that ends the double-click opening the frame is a click on its own day.
    if (row == frameRow_ && col == frameCol_) return;
    if (Frame2->isVisible() && frameRow_ >= 1) closeFrame();
  });
}

// Works out the hours between the two times of a slot, 1 for the morning and any other value for
// the afternoon, and shows them beside it. The day comes from the stored placement when times are
// edited, else from the cell of the frame.
void frmCCMandA::DataCorrente(int slot) {
  core::runProcedure(QStringLiteral("Sect. DataCorrente()"), [&] {
    ui::MaskEdBox* from = slot == 1 ? MaskDal1 : MaskDal2;
    ui::MaskEdBox* to = slot == 1 ? MaskAl1 : MaskAl2;
    QLabel* duration = slot == 1 ? LabelAM : LabelPM;
    QDate day;
    if (frameMode() == QLatin1String("x")) {
      if (!selected(DatCall)) return;
      day = core::ReadDateText(DatCall->recordset()->field("DATA").Value().toString());
    } else {
      day = cellDay(frameRow_, frameCol_);
    }
    if (!day.isValid()) return;
    LabelDt->setText(core::Format(day, QStringLiteral("dd-mmm-yyyy")));
    core::MaskEdBoxField start(from), end(to);
    QString hours;
    duration->clear();
    // The day goes in as six digits; QDate::toString needs "MM" for the month, unlike the "mmm"
    // given to core::Format above.
    core::CalcolaOre(start, end, day.toString(QStringLiteral("ddMMyy")), nullptr, nullptr, hours,
                     nullptr, 0, this);
    bool ok = false;
    const double value = core::CDblNum(hours, &ok);
    // Without a numeric result the label stays empty, as cleared above.
    if (ok) duration->setText(core::Format(value, QStringLiteral("#,###.#0")));
  });
}

// Saves the frame in one of three ways: new times for an existing row, an existing row moved to
// another day, or a new row. A refusal or a "No" returns before the frame is hidden, so the
// entered times remain.
void frmCCMandA::Cmd1_Click() {
  core::runProcedure(QStringLiteral("Sect. Cmd1_Click()"), [&] {
    // The list's own connection is preferred; one is opened only when the list has none.
    db::ConnectionPtr cn =
        DatCall->recordset() ? DatCall->recordset()->ActiveConnection() : nullptr;
    if (!cn) {
      cn = db::Connection::create();
      cn->Open(DatCall->ConnectionString());
    }
    // The order matches ORAAM1, ORAAM2, ORAPM1, ORAPM2 in the statements below, which bind by
    // position.
    const QVariantList times{storedTime(MaskDal1), storedTime(MaskAl1), storedTime(MaskDal2),
                             storedTime(MaskAl2)};
    if (frameMode() == QLatin1String("x")) {
      // New times of an existing placement: its day, operator and item stay.
      if (!selected(DatCall)) return;
      const QVariant key = DatCall->recordset()->field("SQZ").Value();
      core::writeLockedRows(cn, QStringLiteral("tbCalendd"), QStringLiteral("SQZ = ?"), {key}, [&] {
        cn->Execute(QStringLiteral("UPDATE tbCalendd SET ORAAM1 = ?, ORAAM2 = ?, ORAPM1 = ?, "
                                   "ORAPM2 = ? WHERE SQZ = ?"),
                    times + QVariantList{key});
      });
      moving_ = true;
      DatCall->recordset()->Requery();
      moving_ = false;
    } else {
      // Checked again because the tab, the item or the operator may have changed since the frame
      // was opened; those current now are the ones saved.
      if (!CheckCalend()) return;
      // Tab 0 gives kind 1, a service, and tab 1 kind 2, a call. RIFREC has meaning only together
      // with this kind, as the two come from different tables.
      const int kind = SSTab1->Tab() + 1;
      const db::RecordsetPtr item = (kind == 1 ? DatSer : DatChm)->recordset();
      const QVariant key = item->field("SQZ").Value();
      const QVariant customer = item->field("CODICE_CF").Value();
      const QVariant op = DatOper->recordset()->field("CODICE").Value();
      // The day always comes from the cell the frame was opened for.
      const QDate day = cellDay(frameRow_, frameCol_);
      if (!day.isValid()) {
        ui::Dialogs::msgBox(core::DizionMsg(485), ui::vbInformation);
        return;
      }
      // Looks for a pending row of the same item and operator. The same item under another
      // operator is not found and gets a row of its own.
      QSqlQuery found = cn->exec(QStringLiteral("SELECT SQZ FROM tbCalendd WHERE CODICE = -1 AND "
                                                "TIPOCTCH = ? AND CODICE_OP = ? AND RIFREC = ?"),
                                 {kind, op, key});
      QVariant existing;
      if (found.next()) existing = found.value(0);
      // Releases the query before the same connection is used to write.
      found.finish();
      // Nine values in the column order shared by both statements. The update adds the row's key
      // as the tenth, and the insert puts the fixed -1 in front.
      const QVariantList values = QVariantList{customer, op, kind, key, dashedDay(day)} + times;
      if (existing.isValid()) {
        if (ui::Dialogs::msgBox(core::DizionMsg(83), ui::vbYesNo + ui::vbQuestion) == ui::vbNo)
          return;
        // The item moves to the new day and times; the list shows only it.
        ElabSched(QStringLiteral(" AND tbCalendd.TIPOCTCH = ? AND tbCalendd.CODICE_OP = ? AND "
                                 "tbCalendd.RIFREC = ?"),
                  {kind, op, key});
        core::writeLockedRows(
            cn, QStringLiteral("tbCalendd"), QStringLiteral("SQZ = ?"), {existing}, [&] {
              cn->Execute(QStringLiteral("UPDATE tbCalendd SET CODICE_CF = ?, CODICE_OP = ?, "
                                         "TIPOCTCH = ?, RIFREC = ?, DATA = ?, ORAAM1 = ?, "
                                         "ORAAM2 = ?, ORAPM1 = ?, ORAPM2 = ? WHERE SQZ = ?"),
                          values + QVariantList{existing});
            });
        moving_ = true;
        DatCall->recordset()->Requery();
        moving_ = false;
      } else {
        cn->Execute(QStringLiteral("INSERT INTO tbCalendd (CODICE, CODICE_CF, CODICE_OP, "
                                   "TIPOCTCH, RIFREC, DATA, ORAAM1, ORAAM2, ORAPM1, ORAPM2) "
                                   "VALUES (-1, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    values);
      }
    }
    if (frameRow_ >= 1 && frameRow_ < FGridCal->Rows())
      paintCell(frameRow_, frameCol_, placedDay());
    Frame2->hide();
    setFrameMode(QString());
  });
}

// Opens the frame for the times of the current placement. A frame that is already visible is left
// alone, so a placement being entered is not overwritten.
void frmCCMandA::Sched_Mod() {
  if (Frame2->isVisible() || !selected(DatCall)) return;
  const db::RecordsetPtr rs = DatCall->recordset();
  Frame2->show();
  // From here on DataCorrente reads the day from the placement, and Cmd1_Click changes the four
  // times alone.
  setFrameMode(QStringLiteral("x"));
  showTime(MaskDal1, rs->field("ORAAM1").Value());
  showTime(MaskAl1, rs->field("ORAAM2").Value());
  showTime(MaskDal2, rs->field("ORAPM1").Value());
  showTime(MaskAl2, rs->field("ORAPM2").Value());
}

void frmCCMandA::GridCall_HeadClick(int col) {
  core::runProcedure(QStringLiteral("Sect. GridCall_HeadClick()"), [&] {
    // Columns 7 and beyond edit the times. Columns 0 and 1 sort by operator, 2 by customer, 3 and
    // 4 by town, and 5 and 6 do nothing.
    if (col >= 7) {
      Sched_Mod();
      return;
    }
    QRadioButton* order = col <= 1 ? Option2 : col == 2 ? Option1 : col <= 4 ? Option3 : nullptr;
    if (!order) return;
    // Set before the reload, since ElabSched takes its order from the option buttons.
    order->setChecked(true);
    ElabSched();
  });
}

// Replaces the list with the pending placements. A condition is added to the WHERE clause as it
// stands, so it must begin with " AND", and its marks are filled from params in order. With a
// condition the rows come unsorted.
void frmCCMandA::ElabSched(const QString& condition, const QVariantList& params) {
  core::runProcedure(QStringLiteral("Sect. ElabSched()"), [&] {
    // The row key is added behind the listed columns because Cmd1_Click needs it to update a
    // placement.
    QString sql = placementsFrom(StrAdo3 + QStringLiteral(", tbCalendd.SQZ")) +
                  QStringLiteral(" WHERE tbCalendd.CODICE = -1") + condition;
    if (condition.isEmpty()) {
      // The dashed day compared as a date of its six digits.
      sql += QStringLiteral(
                 " ORDER BY ZDATE(SUBSTR(DATA, 1, 2) || SUBSTR(DATA, 4, 2) || "
                 "SUBSTR(DATA, 7, 2), ") +
             QString::number(session().StileConvert) + QStringLiteral("), ");
      // Second sort key within a day; with neither of the first two options checked, the rows go
      // by province and town.
      sql += Option1->isChecked()   ? QStringLiteral("tbCalendd.CODICE_CF")
             : Option2->isChecked() ? QStringLiteral("tbCalendd.CODICE_OP")
                                    : QStringLiteral("PROVINCIA, LOCALITA");
    }
    auto rs = db::Recordset::create();
    rs->Open(sql, DatCall->ConnectionString(), db::adOpenKeyset, db::adLockOptimistic, params);
    moving_ = true;
    DatCall->setRecordset(rs);
    moving_ = false;
  });
}

}  // namespace contracts
