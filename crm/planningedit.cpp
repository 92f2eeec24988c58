// The edit mode of the planning window: the contact row locked while the salesperson changes
// it, the history grid with its planning mark, the records of a sent e-mail or a delivered
// document, and the two search boxes of the detail (by company and by activity).

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/procedure.h"
#include "core/values/datefield.h"
#include "core/windows/focus.h"
#include "core/windows/grids.h"
#include "core/windows/openers.h"
#include "crm/frmCCPlanning.h"
#include "crm/values.h"
#include "office/docoffice.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"

namespace crm {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

constexpr int kHistoryMark = 0;
constexpr int kHistoryDate = 2;
constexpr int kHistoryDescription = 4;
constexpr int kHistoryLength = 100;
const QColor kEditHistoryColour(230, 237, 255);
// Doubles as the sign that the activity search is on: MaskEdBox12_LostFocus compares the grid's
// background with it.
const QColor kEditActivityColour(255, 224, 192);

bool historyOnRow(const db::RecordsetPtr& rs) {
  return rs && rs->isOpen() && !rs->bof() && !rs->eof();
}

}  // namespace

// Switches the edit mode on or off for the current contact. The lock is taken or given back first,
// and the other controls change only if that succeeded, so a refusal just puts the button back.
void frmCCPlanning::Modd(bool on) {
  ui::Hourglass wait;
  ui::Tool* edit = contactTool(QStringLiteral("Modifica"));
  core::runProcedure(QStringLiteral("Sect. Modd()"), [&] {
    if (!hasContact()) {
      edit->setChecked(false);
      ui::Dialogs::msgBox(core::DizionMsg(5), ui::vbExclamation);
      return;
    }
    if (on) {
      // Taken before the locking read, as that read works on DatF; the same bookmark serves when
      // the lock is released.
      Segnalibro = DatF->recordset()->Bookmark();
      TestoCmd.clear();
      const QString sql =
          QStringLiteral("SELECT * FROM ") + currentList() + QStringLiteral(" WHERE CODICE = ") +
          QString::number(DatF->recordset()->field(QStringLiteral("CODICE")).Value().toLongLong());
      // A return of 0 is not enough: Bloccato must be set as well, else the row counts as not
      // locked and the button comes up again.
      if (core::BlockRdAdoTB(ConnBlocco, DatF, TestoCmd, sql, Bloccato, Segnalibro) != 0 ||
          Bloccato == 0) {
        Bloccato = 0;
        edit->setChecked(false);
        return;
      }
    } else {
      QString position = Segnalibro.isValid() ? QString() : QStringLiteral("CODICE");
      // If the row can't be released the edit mode stays on: the button is ticked again and no
      // other control changes.
      if (core::SBlockRdAdoTB(ConnBlocco, DatF, TestoCmd, Bloccato, position, Segnalibro) != 0) {
        edit->setChecked(true);
        return;
      }
      Bloccato = 0;
    }
    ElabOnOff(0, on);
    if (!on) {
      const bool todo = tool(QStringLiteral("ToDoList"))->checked();
      const bool planned = tool(QStringLiteral("Schedulato"))->checked();
      if (todo || planned) {
        tool(QStringLiteral("Ricerca"))->setEnabled(false);
        tool(QStringLiteral("Persi"))->setEnabled(false);
      }
      if (todo) tool(QStringLiteral("Schedulato"))->setEnabled(false);
      if (planned) tool(QStringLiteral("ToDoList"))->setEnabled(false);
    }
    for (const char* t : {"Vincoli", "Statistiche"}) setTool(contactTool(QLatin1String(t)), !on);
    setTool(historyTool(QStringLiteral("Meeting")), on);
    TreeView1->setEnabled(!on);
    MaskEdBox122->setEnabled(!on);
    MaskEdBox12->setEnabled(!on);
    MaskEdBox18->setEnabled(on);
    Text4->setReadOnly(!on);
    Check3->setVisible(!on && OptMem1->isChecked());
    if (!Check3->isChecked()) {
      GridData->setAllowUpdate(on);
      GridData->setAllowAddNew(on);
      GridData->Columns()[kHistoryMark].setButton(on);
    }
    if (on) {
      const db::RecordsetPtr history = DatData->recordset();
      // The cursor stands on the grid's new-row line, ready for a new activity.
      if (history && history->isOpen() && history->RecordCount() > 0) {
        history->MoveLast();
        // Rows count from 0, so with 5 records they are 0 to 4 and the line for a new one is row
        // 5.
        if (GridData->AllowAddNew()) GridData->setRow(history->RecordCount());
      }
      if (GridData->isVisible()) GridData->setFocus();
    }
  });
}

// Adds a history row for the current contact, dated with the working date. `mode` is 0 for a call
// from code or the grid column typed into, and `kind` goes into TIPO when it isn't empty.
void frmCCPlanning::InsRecData(int mode, const QString& kind, const QString& description) {
  core::runProcedure(QStringLiteral("Sect. InsRecData()"), [&] {
    const qlonglong code = statisticsContact();
    if (code == 0 || listNumber() < 0) {
      ui::Dialogs::msgBox(core::DizionMsg(417), ui::vbExclamation);
      return;
    }
    // The tag X tells the grid's handlers to keep out while the row is being built; it must be
    // cleared on each way out.
    ui::SetTag(GridData, QStringLiteral("X"));
    const db::RecordsetPtr rs = DatData->recordset();
    int flag = 0;
    if (core::BlockDBAdo(2, rs, QString(), flag) != 0) {
      ui::SetTag(GridData, QString());
      return;
    }
    const db::RecordsetPtr contact = DatF->recordset();
    rs->field(QStringLiteral("TIPOTAB")) = listNumber();
    rs->field(QStringLiteral("CODNOM")) = code;
    rs->field(QStringLiteral("TIPOREC")) = QString();
    if (!kind.isEmpty()) rs->field(QStringLiteral("TIPO")) = kind;
    // The agent is copied only when the list has the column and it holds a value; otherwise the
    // new row's field is not set here.
    if (contact->fieldNames().contains(QStringLiteral("CODICE_AG"), Qt::CaseInsensitive)) {
      const QVariant agent = contact->field(QStringLiteral("CODICE_AG")).Value();
      if (!agent.isNull()) rs->field(QStringLiteral("CODICE_AG")) = agent;
    }
    rs->field(QStringLiteral("DATA")) = core::session().DataLogin;
    // A value typed into another column of the new-row line gives a row without text.
    const QString text = mode == 0 || mode == kHistoryDescription ? description : QString();
    // Cut first and trimmed after, so a blank left at the cut goes too and the text is at most 100
    // characters.
    rs->field(QStringLiteral("DESCRIZION")) = text.left(kHistoryLength).trimmed();
    rs->Update();
    // The callers look for the new row at the cursor, so it is moved there.
    rs->MoveLast();
    ui::SetTag(GridData, QString());
  });
  // Repeated outside the procedure for a path that leaves it before the tag is cleared; with X
  // left on, the handlers would ignore the grid.
  ui::SetTag(GridData, QString());
}

void frmCCPlanning::connectHistory() {
  // A value typed into the new-row line first makes the row; a description typed there is its
  // text.
  GridData->setAddNewHook([this](int col, const QVariant& typed) {
    // InsRecData moves to the new row, and the answer tells the grid whether there is one to take
    // the typed value.
    InsRecData(col, QString(), col == kHistoryDescription ? typed.toString() : QString());
    return historyOnRow(DatData->recordset());
  });
  GridData->setBeforeColUpdate(
      [this](int col, const QVariant&, const QVariant& value, bool& cancel) {
        core::runProcedure(QStringLiteral("Sect. GridData_BeforeColUpdate()"), [&] {
          if (ui::Tag(GridData) == QLatin1String("X")) return;
          if (col == kHistoryDate && !blankValue(value) && !core::VerifGridDate(value)) {
            // A date that is no date gives way to the working date.
            cancel = true;
            const db::RecordsetPtr rs = DatData->recordset();
            if (!historyOnRow(rs)) return;
            rs->field(QStringLiteral("DATA")) = core::session().DataLogin;
            rs->Update();
          }
        });
      });
  connect(GridData, &ui::DataGrid::afterColUpdate, this, [this](int) {
    core::runProcedure(QStringLiteral("Sect. GridData_AfterColUpdate()"), [&] {
      const db::RecordsetPtr rs = DatData->recordset();
      if (!historyOnRow(rs)) return;
      const QString text = rs->field(QStringLiteral("DESCRIZION")).Value().toString();
      if (text.size() > kHistoryLength || text != text.trimmed())
        rs->field(QStringLiteral("DESCRIZION")) = text.left(kHistoryLength).trimmed();
      const QVariant date = rs->field(QStringLiteral("DATA")).Value();
      // An empty date becomes the working date; a filled one is rewritten only if DateCellDigits
      // gives another form of it.
      if (blankValue(date))
        rs->field(QStringLiteral("DATA")) = core::session().DataLogin;
      else if (core::DateCellDigits(date.toString()) != date.toString())
        rs->field(QStringLiteral("DATA")) = core::DateCellDigits(date.toString());
      // The row is written as it is read again.
      if (rs->EditMode() != db::adEditNone) rs->Update();
      GridData->setCol(kHistoryDescription);
    });
  });
  connect(GridData, &ui::DataGrid::rowColChange, this, [this](int lastRow, int) {
    core::runProcedure(QStringLiteral("Sect. GridData_RowColChange()"), [&] {
      if (ui::Tag(GridData) == QLatin1String("X") || lastRow == GridData->Row()) return;
      const QString position = DatData->Tag();
      if (position.isEmpty() || position == QLatin1String("0")) return;
      // The mark column keeps the cursor so that its button can be used; any other column hands it
      // to the description.
      if (GridData->Col() != kHistoryMark) GridData->setCol(kHistoryDescription);
      // While the activity search is on, a row shows its own contact.
      if (MaskEdBox12->ClipText().trimmed().isEmpty()) return;
      const db::RecordsetPtr rs = DatData->recordset();
      if (!historyOnRow(rs)) return;
      // Activities found by the search can belong to different contacts, so DatF is read anew with
      // the contact whose code stands in this row's CODNOM.
      QString sql = QStringLiteral("SELECT ") + StrAdo0 + QStringLiteral(" FROM ") + currentList() +
                    QStringLiteral(" WHERE CODICE = ") +
                    QString::number(rs->field(QStringLiteral("CODNOM")).Value().toLongLong());
      QString none;
      core::QueryDB2(DatF, QString(), sql, none);
      showName();
    });
  });
  connect(GridData, &ui::DataGrid::buttonClick, this, [this](int) {
    core::runProcedure(QStringLiteral("Sect. GridData_ButtonClick()"),
                       [&] { GridData_ButtonClick(); });
  });
  core::onRowDoubleClick(GridData, [this] {
    core::runProcedure(QStringLiteral("Sect. GridData_DblClick()"), [&] { GridData_DblClick(); });
  });
  // Warns only: the key still goes through, and the text beyond 100 characters is cut in the
  // afterColUpdate handler.
  GridData->setKeyPressHook([this](int&) {
    if (GridData->Col() != kHistoryDescription) return;
    if (auto* editor = GridData->findChild<QLineEdit*>();
        editor && editor->text().size() >= kHistoryLength)
      QApplication::beep();
  });
  // The edit mode is not left from inside the grid.
  core::onGotFocus(GridData, [this] {
    ui::Tool* edit = contactTool(QStringLiteral("Modifica"));
    if (edit->checked()) edit->setEnabled(false);
  });
  core::onLostFocus(GridData, [this] {
    core::runProcedure(QStringLiteral("Sect. GridData_LostFocus()"), [&] {
      ui::Tool* edit = contactTool(QStringLiteral("Modifica"));
      // Disabled and ticked is the state the focus handler above leaves, so other cases return.
      // The button comes back only while Check3 is unticked.
      if (edit->enabled() || !edit->checked()) return;
      edit->setEnabled(!Check3->isChecked());
      core::VerifGridEdt(DatData, GridData);
      const db::RecordsetPtr rs = DatData->recordset();
      if (rs && rs->isOpen() && !historyOnRow(rs)) rs->Requery();
    });
  });
  core::onGotFocus(MaskEdBox18, [this] {
    MaskEdBox18->setSelStart(0);
    MaskEdBox18->setSelLength(8);
  });
  core::onLostFocus(MaskEdBox18, [this] {
    if (core::VerifMaskData(MaskEdBox18, false, 1, false) == 0) MaskEdBox18->setFocus();
  });
  // Entering the company search clears the tree and the activity text, so that the two searches do
  // not mix.
  core::onGotFocus(MaskEdBox122, [this] {
    ElabNom();
    TreeView1->clear();
    Label3->hide();
    ElabOnOff(0, false);
    ElabOnOff0(false);
    MaskEdBox12->setText(QString());
    MaskEdBox122->setSelStart(0);
    MaskEdBox122->setSelLength(25);
  });
  core::onLostFocus(MaskEdBox122, [this] {
    core::runProcedure(QStringLiteral("Sect. MaskEdBox122_LostFocus()"),
                       [&] { MaskEdBox122_LostFocus(); });
  });
  core::onGotFocus(MaskEdBox12, [this] {
    MaskEdBox12->setSelStart(0);
    MaskEdBox12->setSelLength(50);
  });
  core::onLostFocus(MaskEdBox12, [this] {
    core::runProcedure(QStringLiteral("Sect. MaskEdBox12_LostFocus()"),
                       [&] { MaskEdBox12_LostFocus(); });
  });
}

// Steps the row's mark round from blank to P, to X and back to blank. It works only when the grid
// may be changed; on an empty history a row is made first so that the mark has somewhere to go.
void frmCCPlanning::GridData_ButtonClick() {
  if (!GridData->AllowUpdate() || !GridData->isEnabled()) return;
  db::RecordsetPtr rs = DatData->recordset();
  if (!historyOnRow(rs)) {
    InsRecData(0, QString(), QString());
    rs = DatData->recordset();
    if (!historyOnRow(rs)) return;
  }
  const QString mark = rs->field(QStringLiteral("TIPOREC")).Value().toString().trimmed();
  const QString next = mark.isEmpty()               ? QStringLiteral("P")
                       : mark == QLatin1String("P") ? QStringLiteral("X")
                                                    : QString();
  // SQZ is kept before the change because Requery loses the position; the row is then found again
  // by it.
  const QVariant sqz = rs->field(QStringLiteral("SQZ")).Value();
  if (core::AggRecAdo(1, rs, QStringLiteral("TIPOREC"), next) != 0) return;
  if (next == QLatin1String("P")) {
    rs->Requery();
    rs->MoveFirst();
    rs->Find(QStringLiteral("SQZ = ") + sqz.toString());
  }
  GridData->setFocus();
}

void frmCCPlanning::GridData_DblClick() {
  core::VerifGridEdt(DatData, GridData);
  const db::RecordsetPtr rs = DatData->recordset();
  if (!historyOnRow(rs)) return;
  QString question = core::DizionMsg(3);
  const QString text = rs->field(QStringLiteral("DESCRIZION")).Value().toString().trimmed();
  if (!text.isEmpty())
    question +=
        core::kCrLf + core::kCrLf + QLatin1Char('[') + text.left(30) + QStringLiteral("...]");
  if (ui::Dialogs::msgBox(question, ui::vbYesNo | ui::vbQuestion) != ui::vbYes) return;
  int flag = 0;
  if (core::BlockDBAdo(3, rs, QString(), flag) != 0) return;
  rs->Requery();
}

// Asks for a file and records its path as a history row: kind 1 is labelled E-Mail and everything
// else Doc.to. An empty path ends without a row.
void frmCCPlanning::EmailDocto(int kind) {
  core::runProcedure(QStringLiteral("Sect. EmailDocto()"), [&] {
    if (!hasContact()) {
      ui::Dialogs::msgBox(core::DizionMsg(566), ui::vbExclamation);
      return;
    }
    const QString label = kind == 1 ? QStringLiteral("E-Mail") : QStringLiteral("Doc.to");
    const QString path = office::DocApriFile(
        QStringLiteral("O"), QStringLiteral("DOCX (*.Docx)|*.Docx|DOC (*.Doc)|*.Doc|... (*.*)|*.*"),
        QStringLiteral("@/Zumel (") + label + QLatin1Char(')'), core::session().PathCondivisa,
        this);
    if (path.isEmpty()) return;
    InsRecData(0, label, path.left(kHistoryLength).trimmed());
  });
}

void frmCCPlanning::MaskEdBox122_LostFocus() {
  ui::Hourglass wait;
  const QString text = MaskEdBox122->ClipText().trimmed();
  if (!text.isEmpty()) {
    // A search by beginning: "Al" finds the names that start with it, as the % stands only at the
    // end. An empty box leaves the contacts as they are.
    reopenContacts(QStringLiteral("SELECT ") + StrAdo0 + QStringLiteral(" FROM ") + currentList() +
                   QStringLiteral(" WHERE NOMINATIVO LIKE ") +
                   db::sql::quoteText(text + QLatin1Char('%')));
    if (hasContact()) {
      showName();
      TToolbar_Second(true);
      GrigliaDati(0, 0);
    }
  }
  Check3->setChecked(false);
  Check3->setVisible(!hasContact() && OptMem1->isChecked());
}

// Turns the activity search on with a text and off with an empty box. Either way DatData is read
// anew, then the tools and the background colour are set to match.
void frmCCPlanning::MaskEdBox12_LostFocus() {
  ui::Hourglass wait;
  const QString text = MaskEdBox12->ClipText().trimmed();
  MaskEdBox122->setText(QString());
  const bool searching = !text.isEmpty();
  // Tells a first search from a repeated one, so that the reset below is done just on entering.
  const bool wasOn = GridData->palette().color(QPalette::Base) == kEditActivityColour;
  const core::Session& s = core::session();
  // With AreaComOrd on, the rows follow SQZ alone; otherwise the converted date leads, reversed if
  // CheckOrd is ticked, and SQZ settles equal dates.
  const QString order = s.AreaComOrd
                            ? QStringLiteral("SQZ")
                            : QStringLiteral("ZDATE(DATA, ") + QString::number(s.StileConvert) +
                                  QLatin1Char(')') +
                                  (CheckOrd->isChecked() ? QStringLiteral(" DESC") : QString()) +
                                  QStringLiteral(", SQZ");
  QString sql;
  if (searching) {
    if (!wasOn) {
      ElabNom();
      TreeView1->clear();
      Label3->hide();
      ElabOnOff(0, true);
    }
    // The % on both sides finds the text anywhere in the description. The CASE gives 1 to rows
    // marked P and 0 to the rest, so DESC puts the P rows first.
    sql = QStringLiteral("SELECT * FROM tbXDati WHERE TIPOTAB = ") + QString::number(listNumber()) +
          QStringLiteral(" AND DESCRIZION LIKE ") +
          db::sql::quoteText(QLatin1Char('%') + text + QLatin1Char('%')) +
          QStringLiteral(" ORDER BY CASE WHEN TIPOREC = 'P' THEN 1 ELSE 0 END DESC, ") + order;
  } else {
    ElabNom();
    ElabOnOff(0, false);
    ElabOnOff0(false);
    // LIMIT 0 gives a recordset with the table's columns and no rows, so the grid empties but
    // keeps a source.
    sql = QStringLiteral("SELECT * FROM tbXDati LIMIT 0");
  }
  QString none;
  core::QueryDB2(DatData, QString(), sql, none);
  Check3->setChecked(false);
  Check3->setVisible(!searching && OptMem1->isChecked());
  TToolbar_Second(searching);
  OptMem2->setEnabled(!searching);
  setHistoryColour(searching ? kEditActivityColour : kEditHistoryColour);
}

}  // namespace crm
