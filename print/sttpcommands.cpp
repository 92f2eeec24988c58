// The commands of the reports catalogue: its window tools (new, delete, copy, run, BI) and the
// tools and cells of the card's parameter grid.

#include <QComboBox>
#include <QLineEdit>

#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/data/records.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/procedure.h"
#include "core/windows/grids.h"
#include "office/docoffice.h"
#include "office/frmStatBI.h"
#include "pickers/seeklookups.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "print/esecstpprs.h"
#include "print/frmSttp.h"
#include "print/stamprpt.h"

namespace print {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

void sttpInfo(int message) {
  ui::Dialogs::msgBox(core::DizionMsg(message), ui::vbInformation, QStringLiteral("Zumel"));
}

// Any answer other than Yes, a closed box included, counts as a refusal.
bool sttpAsk(int message) {
  return ui::Dialogs::msgBox(core::DizionMsg(message), ui::vbYesNo + ui::vbQuestion,
                             QStringLiteral("Zumel")) == ui::vbYes;
}

// The keyset cursor with optimistic locking makes the recordset writable, which copyReport needs
// for its two target recordsets. Values go in through `params`, one for each "?" of the statement.
db::RecordsetPtr openOn(const db::ConnectionPtr& cn, const QString& sql,
                        const QVariantList& params) {
  auto rs = db::Recordset::create();
  rs->Open(sql, cn, db::adOpenKeyset, db::adLockOptimistic, params);
  return rs;
}

// A null, closed or empty recordset gives false, so a caller may read fields straight after a true
// answer.
bool sttpOnRow(const db::RecordsetPtr& rs) {
  return rs && rs->isOpen() && !rs->bof() && !rs->eof();
}

// The largest text a parameter column keeps (0: any).
int sttpLimit(const QString& field) {
  // paramAfterUpdate cuts typed text to these lengths, and Articoli cuts to the same 35 and 20
  // with its own literals, so a change here has to be made there too.
  if (field == QLatin1String("VALORE")) return 35;
  if (field == QLatin1String("TBFILE") || field == QLatin1String("TBFILE1")) return 10;
  if (field == QLatin1String("VALORE1")) return 20;
  return 0;
}

}  // namespace

// With `last` the cursor ends on the last report. The count is tested first because an empty list
// has no row to move to.
void frmSttp::rereadList(bool last) {
  const db::RecordsetPtr rs = reports();
  if (!rs || !rs->isOpen()) return;
  rs->Requery();
  if (last && rs->RecordCount() > 0) rs->MoveLast();
}

// Adds a row to the list through AggRecAdo, and any result but 0 ends the command before the card
// is shown. The card tab opens before lockFlag_ is tested, so with a flag of 0 the method stops
// there, with TIPOSW and bookmark_ untouched.
void frmSttp::NuovaStampa() {
  const db::RecordsetPtr rs = reports();
  if (!rs || !rs->isOpen()) return;
  if (core::AggRecAdo(2, rs, QStringLiteral("NOME"), core::session().AutoCda) != 0) return;
  SSTab1->setTab(1);
  if (lockFlag_ == 0) return;
  bookmark_ = QVariant();
  reports()->field("TIPOSW") = 5;
  MaskEdBox1->setFocus();
  MaskEdBox1->setSelection(0, 40);
}

// Locks the report, then its parameter rows, deletes both in one transaction, and gives the locks
// back before the list is read again. Every exit after the first lock has to release what was
// taken up to that point.
void frmSttp::Cancella() {
  if (!hasReport()) {
    sttpInfo(5);
    return;
  }
  if (!sttpAsk(3)) return;
  // The number is read once, so that both locks and both deletes address the same report even if
  // the list moves.
  const qlonglong n = reportNumber();
  const db::ConnectionPtr cn = lockConnection();
  db::RecordsetPtr locked;
  int flag = 0;
  if (core::BlockRdAdoXX(
          cn, locked,
          QStringLiteral("SELECT NUMERO FROM tbStamp WHERE NUMERO = ") + QString::number(n),
          flag) != 0)
    return;
  // The lock call went through but found no row, so the report has gone since the list was read.
  // The lock is released, the user told, and the list read again to drop the stale row.
  if (locked->RecordCount() == 0) {
    core::SBlockRdAdoXX(0, reports(), locked, QString(), flag);
    sttpInfo(224);
    rereadList(true);
    return;
  }
  // The parameter rows and their report go together or not at all: a parameter row left
  // behind would belong to no report. A row that another workstation holds stops the deletion
  // (its holder is shown) instead of being skipped.
  db::RecordsetPtr lockedRows;
  int rowsFlag = 0;
  if (core::BlockRdAdoXX(
          cn, lockedRows,
          QStringLiteral("SELECT SQZ, NUMERO FROM tbStampp WHERE NUMERO = ") + QString::number(n),
          rowsFlag) != 0) {
    // Only the report's lock is held here, as the one on the parameter rows was refused, so only
    // that one is released.
    core::SBlockRdAdoXX(0, reports(), locked, QString(), flag);
    return;
  }
  // Used after the commit and on the error path alike. The locks go back in the reverse of the
  // order in which they were taken.
  auto release = [&] {
    core::SBlockRdAdoXX(0, reports(), lockedRows, QString(), rowsFlag);
    core::SBlockRdAdoXX(0, reports(), locked, QString(), flag);
  };
  {
    db::TransactionScope tx(cn);
    try {
      // Both deletes run on `cn`, the connection that also took the locks, and the parameter rows
      // go before the report they belong to.
      cn->Execute(QStringLiteral("DELETE FROM tbStampp WHERE NUMERO = ?"), {n});
      cn->Execute(QStringLiteral("DELETE FROM tbStamp WHERE NUMERO = ?"), {n});
      tx.commit();
    } catch (...) {
      // The rollback comes before the release, so the rows are whole again before another
      // workstation can lock them. The error then goes on to the caller.
      tx.rollback();
      release();
      throw;
    }
  }
  release();
  rereadList(true);
  // The old bookmark could point at the deleted row, so it is taken again from the row the list
  // now stands on, or emptied when no report is left.
  bookmark_ = hasReport() ? reports()->Bookmark() : QVariant();
}

// Reads the report and its parameter rows on a connection of its own, lets copyReport write the
// copy there, and commits only when that returned true.
void frmSttp::Duplica() {
  if (!hasReport()) {
    sttpInfo(5);
    return;
  }
  if (!sttpAsk(989)) return;
  const qlonglong n = reportNumber();
  // The copy and its parameter rows are written together or not at all.
  const db::ConnectionPtr cn = db::Connection::create();
  // A separate connection keeps the transaction away from the recordsets that the window has open.
  cn->Open(DatSttp->ConnectionString());
  const QString one = QStringLiteral("SELECT * FROM tbStamp WHERE NUMERO = ?");
  const db::RecordsetPtr source = openOn(cn, one, {n});
  // The report may have been deleted since the list was read; then there is nothing to copy and
  // the command ends without a message.
  if (!sttpOnRow(source)) return;
  const db::RecordsetPtr rows =
      openOn(cn, QStringLiteral("SELECT * FROM tbStampp WHERE NUMERO = ? ORDER BY SQZ"), {n});
  db::TransactionScope tx(cn);
  // Left without commit (an error, or a copy that did not go through), the scope rolls back.
  if (!copyReport(cn, source, rows)) return;
  tx.commit();
  // The list is read again only after the commit, so that the new report it moves to is already
  // final.
  rereadList(true);
  sttpInfo(43);
}

// Adds the copied report first, because its new NUMERO is needed both for its name and for its
// parameter rows. It never commits or rolls back: a false return leaves that to the transaction of
// Duplica.
bool frmSttp::copyReport(const db::ConnectionPtr& cn, const db::RecordsetPtr& source,
                         const db::RecordsetPtr& rows) {
  // The condition that is never true opens an empty recordset with all the columns of the table,
  // to which the copy is added.
  const db::RecordsetPtr copy = openOn(cn, QStringLiteral("SELECT * FROM tbStamp WHERE 1 = 0"), {});
  if (core::CopiaRecord(2, copy, source, QStringLiteral("NUMERO"), 0) != 0) return false;
  const qlonglong added = copy->field("NUMERO").Value().toLongLong();
  // The new number makes the name distinct: "Sales" copied as report 128 becomes "Sales (128)".
  // The result is cut to 40 characters, number included.
  const QString full = source->field("NOME").Value().toString().trimmed() + QStringLiteral(" (") +
                       QString::number(added) + QLatin1Char(')');
  if (core::AggRecAdo(1, copy, QStringLiteral("NOME"), full.left(40)) != 0) return false;
  const db::RecordsetPtr target =
      openOn(cn, QStringLiteral("SELECT * FROM tbStampp WHERE 1 = 0"), {});
  // The rows come in SQZ order, so the copies are added in that order, each with the new report's
  // number in place of the old one. A report without parameters passes straight through.
  for (; !rows->eof(); rows->MoveNext())
    if (core::CopiaRecord(2, target, rows, QStringLiteral("NUMERO"), double(added)) != 0)
      return false;
  return true;
}

void frmSttp::Stampa() {
  // running_ stops a second start while a print is still under way, for instance from events
  // handled during it.
  if (running_ || !hasReport()) return;
  ui::Tool* tool = ActiveBarPrc->tool(core::kBand, QStringLiteral("Stampa"));
  const db::RecordsetPtr rs = reports();
  if (rs->field("NOSTMPPRS").Value().toInt() != 0) {
    sttpInfo(87);
    return;
  }
  running_ = true;
  tool->setEnabled(false);
  // The destructor enables the tool and clears running_ on every way out, the early return and an
  // exception included. Without it one failed print would block the command for good.
  struct Again {
    frmSttp* w;
    ui::Tool* t;
    ~Again() {
      t->setEnabled(true);
      w->running_ = false;
    }
  } again{this, tool};
  // Reports that take their dates from a print dialog run here with their stored dates.
  QString d1 = rs->field("DATA1").Value().toString();
  QString d2 = rs->field("DATA2").Value().toString();
  QString path, selection;
  core::Session& s = core::session();
  // EsecStpPrs and StampRpt share the session's Stmp fields as well as `path` and `selection`, so
  // nothing may change these between the two calls. Any result but 0 ends the command before
  // StampRpt.
  if (EsecStpPrs(rs, DatSttpp, this, QString(), d1, d2, path, s.StmpTabelle, s.StmpFormule,
                 selection, s.StmpSort, s.StmpParam) != 0)
    return;
  int modal = 0, mode = 0, printIt = 0;
  RptData none;
  StampRpt(modal, mode, printIt, path, none, s.StmpTabelle, s.StmpFormule, selection, s.StmpSort,
           s.StmpParam);
}

void frmSttp::BI() {
  // The program's edition caption (the main window's designed caption), in capitals.
  office::Business_Intelligence(nullptr, QStringLiteral("@/ZUMEL QZ"), QString(), QString(),
                                QString(), QString());
}

// ---- The card's parameter rows -------------------------------------------------------------

void frmSttp::AddParam(const QString& type) {
  // A parameter row can only be added from the card tab with a report chosen, since it takes its
  // NUMERO from that report.
  const db::RecordsetPtr rs = DatSttpp->recordset();
  if (SSTab1->Tab() != 1 || !hasReport() || !rs || !rs->isOpen()) return;
  int flag = 0;
  if (core::BlockDBAdo(2, rs, QString(), flag) != 0) return;
  rs->field("NUMERO") = reportNumber();
  rs->field("TIPO") = type;
  // The row starts with "C"; the button of the grid's last column switches it between "C" and "N"
  // (see paramButton).
  rs->field("TIPO1") = QStringLiteral("C");
  rs->Update();
  // setEditing does not touch the tool, so its checked state is set here to agree with the grid.
  ActiveBar21->tool(core::kBand, QStringLiteral("Modify"))->setChecked(true);
  setEditing(true);
  paramRowChanged();
}

// The tool's own checked state says whether editing goes on or off. With no row to edit the tool
// is unchecked again, so that it does not show an editing state the grid is not in.
void frmSttp::Modify() {
  ui::Tool* modify = ActiveBar21->tool(core::kBand, QStringLiteral("Modify"));
  if (!hasParamRow()) {
    modify->setChecked(false);
    setEditing(false);
    sttpInfo(5);
    return;
  }
  setEditing(modify->checked());
}

// The grid's updating and the button of the year column are switched together. Going off also
// reads the rows again, so the grid shows what is stored.
void frmSttp::setEditing(bool on) {
  GridSttpp->setAllowUpdate(on);
  GridSttpp->Columns()[kYearColumn].setButton(on);
  if (on) {
    GridSttpp->setFocus();
    return;
  }
  const db::RecordsetPtr rs = DatSttpp->recordset();
  if (rs && rs->isOpen()) rs->Requery();
}

void frmSttp::CancellaParam() {
  if (!hasParamRow()) {
    sttpInfo(5);
    return;
  }
  if (!sttpAsk(3)) return;
  const db::RecordsetPtr rs = DatSttpp->recordset();
  // While the tag is "X", paramAfterUpdate returns at once, so a column event raised by the
  // deletion does not write to the row being removed. Unmark clears the tag on every exit.
  ui::SetTag(GridSttpp, QStringLiteral("X"));
  struct Unmark {
    QWidget* grid;
    ~Unmark() { ui::SetTag(grid, QString()); }
  } unmark{GridSttpp};
  int flag = 0;
  if (core::BlockDBAdo(3, rs, QString(), flag) != 0) return;
  rs->Requery();
  // With rows left the cursor goes to the last one; after the last parameter has gone, editing is
  // switched off together with its tool.
  if (rs->RecordCount() > 0) {
    rs->MoveLast();
  } else {
    ActiveBar21->tool(core::kBand, QStringLiteral("Modify"))->setChecked(false);
    setEditing(false);
  }
}

void frmSttp::Articoli() {
  if (!hasParamRow()) {
    sttpInfo(5);
    return;
  }
  // The grid's tag carries the chosen code back from the picker. It is emptied first so that an
  // old value is not taken for a choice, and again afterwards because paramAfterUpdate reads the
  // same tag.
  ui::SetTag(GridSttpp, QString());
  pickers::SeekArtCod(nullptr, nullptr, nullptr, GridSttpp);
  const QString code = ui::Tag(GridSttpp).trimmed();
  ui::SetTag(GridSttpp, QString());
  const db::RecordsetPtr rs = DatSttpp->recordset();
  // The row is tested a second time because the picker ran in between and the grid may no longer
  // stand on one.
  if (code.isEmpty() || !hasParamRow()) return;
  const QString value = rs->field("VALORE").Value().toString();
  if (value.trimmed().isEmpty()) return;
  const qsizetype equals = value.indexOf(QLatin1Char('='));
  // Keeps the text up to the equals sign and the one character after it, then adds the code: with
  // "CODICE = A1" the sign is at 7, the first 9 characters "CODICE = " stay, and code B20 gives
  // "CODICE = B20". The condition is therefore expected to have a blank after the sign. Without a
  // sign the code goes to VALORE1 instead.
  const QString condition = value.left(equals + 2) + code;
  if (equals >= 0)
    core::AggRecAdo(1, rs, QStringLiteral("VALORE"), condition.left(35).trimmed());
  else
    core::AggRecAdo(1, rs, QStringLiteral("VALORE1"), code.left(20));
}

void frmSttp::FileReport() {
  const db::RecordsetPtr rs = reports();
  if (SSTab1->Tab() != 1 || !sttpOnRow(rs)) return;
  const QString path =
      office::DocApriFile(QStringLiteral("O"), QStringLiteral("Report (*.rpt)|*.rpt"),
                          QStringLiteral("Zumel: File .Rpt"), core::session().PathCondivisa, this);
  // A cancelled choice empties the path too.
  rs->field("FILERPT") = path;
  Text1->setText(path);
}

void frmSttp::Aiuto() {
  int number = 5;
  QString text;
  core::DizionMemo(number, text);
}

// On a row of TIPO "D" the article picker is disabled, as VALORE holds a database name there.
// Without a row the tool stays enabled and Articoli itself answers with a message.
void frmSttp::paramRowChanged() {
  const db::RecordsetPtr rs = DatSttpp->recordset();
  const bool table =
      hasParamRow() && rs->field("TIPO").Value().toString().trimmed() == QLatin1String("D");
  ActiveBar21->tool(core::kBand, QStringLiteral("Articoli"))->setEnabled(!table);
}

// Puts the edited cell into its stored form and then saves the row: the text is cut to its limit,
// a database name is put in capitals, VerifGridEdt runs, and the Update comes last so that it
// takes all these changes.
void frmSttp::paramAfterUpdate(int col) {
  core::runProcedure(QStringLiteral("Sect. GridSttpp_AfterColUpdate()"), [&] {
    if (ui::Tag(GridSttpp) == QLatin1String("X")) return;
    const db::RecordsetPtr rs = DatSttpp->recordset();
    if (!hasParamRow() || col < 0 || col >= GridSttpp->Columns().Count()) return;
    const QString field = GridSttpp->Columns()[col].DataField();
    if (const int limit = sttpLimit(field); limit > 0) {
      const QString text = rs->field(field).Value().toString();
      // A TBFILE of 12 characters, for example, keeps its first 10. The field is assigned only
      // when the text is too long.
      if (text.size() > limit) rs->field(field) = text.left(limit);
    }
    // Database names are kept in capitals.
    if (field == QLatin1String("VALORE") &&
        rs->field("TIPO").Value().toString().trimmed() == QLatin1String("D")) {
      const QString text = rs->field("VALORE").Value().toString();
      if (text != text.toUpper()) rs->field("VALORE") = text.toUpper();
    }
    core::VerifGridEdt(DatSttpp, GridSttpp);
    // Update is called only while an edit is pending, as there may be nothing left to save at this
    // point.
    if (rs->EditMode() != db::adEditNone) rs->Update();
  });
}

// The year column switches ANNO between 1 and 0. The last column turns an empty or "N" TIPO1 into
// "C" and anything else into "N". Both write through AggRecAdo, and other columns do nothing.
void frmSttp::paramButton(int col) {
  core::runProcedure(QStringLiteral("Sect. GridSttpp_ButtonClick()"), [&] {
    const db::RecordsetPtr rs = DatSttpp->recordset();
    if (!hasParamRow()) return;
    if (col == kYearColumn) {
      core::AggRecAdo(1, rs, QStringLiteral("ANNO"),
                      rs->field("ANNO").Value().toInt() != 0 ? 0 : 1);
    } else if (col == GridSttpp->Columns().Count() - 1) {
      const QString kind = rs->field("TIPO1").Value().toString().trimmed().toUpper();
      core::AggRecAdo(
          1, rs, QStringLiteral("TIPO1"),
          kind.isEmpty() || kind == QLatin1String("N") ? QStringLiteral("C") : QStringLiteral("N"));
    }
  });
}

}  // namespace print
