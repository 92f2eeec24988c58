// The register's commands: a new job, the deletion of a job with its goods lines, the year's
// confirmations cleared, the search by number, the conditions with their totals, and the
// choice of a customer.

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <memory>

#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/values/format.h"
#include "docengine/documents.h"
#include "pickers/frmSeekCF.h"
#include "pickers/seekcf.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/db/transaction.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "transport/frmTRTrasporti.h"
#include "transport/schema.h"

namespace transport {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

bool askYesNo(const QString& text) {
  return ui::Dialogs::msgBox(text, ui::vbYesNo | ui::vbQuestion) == ui::vbYes;
}

void inform(int message) { ui::Dialogs::msgBox(core::DizionMsg(message), ui::vbInformation); }

// The date a date box of the search holds, invalid when blank or no date.
QDate searchDate(const ui::MaskEdBox* box) {
  return docengine::documentDate(box->ClipText().trimmed());
}

}  // namespace

// Adds a job to the open list by filling the row that core::BlockDBAdo prepares on the recordset.
// It returns without adding anything when the list is closed or the user declines.
void frmTRTrasporti::NuovoTrasporto() {
  ui::Hourglass wait;
  const db::RecordsetPtr rs = list();
  if (!rs || !rs->isOpen()) return;
  // The question is asked only when the Anno box differs from the current calendar year, since the
  // job goes into the year shown but is dated today: with 2023 shown during 2024 the user must
  // confirm first.
  const QString shown = tool(QStringLiteral("Anno"))->text().trimmed();
  if (shown != QString::number(QDate::currentDate().year())) {
    ui::restorePointer();
    if (!askYesNo(core::DizionMsg(1066))) return;
  }
  QString none;
  // Any result other than 0 leaves before a field is written, so Update below runs only after this
  // call has succeeded.
  if (core::BlockDBAdo(2, rs, none, LockTr) != 0) return;
  rs->field("TIPO") = QStringLiteral("C");
  // The order date is written as text in the session's FmtData6 format; Command2_Click therefore
  // passes the column through ZDATE before comparing it.
  rs->field("DATAORD") = core::Format(QDate::currentDate(), core::session().FmtData6);
  rs->Update();
  if (!core::session().AccessoRapido)
    rs->MoveLast();
  else
    rs->Requery();
}

// Deletes in fixed stages: confirm, lock the job's row, delete inside a transaction, release the
// lock, then reread the list and find a new current row. The stages after the deletion stand
// outside its runProcedure block because they are needed whether or not it succeeded.
void frmTRTrasporti::CancTrasporto() {
  if (!hasJob()) {
    inform(5);
    return;
  }
  if (!askYesNo(core::DizionMsg(3))) return;
  ui::Hourglass wait;
  const db::RecordsetPtr rs = list();
  // The number is taken while the row still exists; the lock, both deletions, the release and the
  // repositioning all work from this copy.
  const qlonglong job = rs->field("NUMERO").Value().toLongLong();
  const QString criterion = QStringLiteral("NUMERO = ") + QString::number(job);
  const db::ConnectionPtr cn = rs->ActiveConnection();
  savePending();
  db::RecordsetPtr locked;
  if (core::BlockRdAdoXX(
          cn, locked,
          QStringLiteral("SELECT NUMERO FROM ") + TBTrsp + QStringLiteral(" WHERE ") + criterion,
          LockTr) != 0) {
    // The lock was refused (the holder was shown): nothing is deleted.
    if (locked && locked->isOpen()) locked->Close();
    // This path never reaches the SBlockRdAdoXX call below, so the lock variable is reset by hand
    // before leaving.
    LockTr = 0;
    return;
  }
  GridTrasp->setEnabled(false);
  // Stays set through the deletion, the requery and the repositioning, while the current row is
  // unsettled. Each path from here on must reach the line that clears it.
  suspended_ = true;
  // Becomes true only after the commit, so the repositioning below can tell a finished deletion
  // from an abandoned one.
  bool deleted = false;
  core::runProcedure(QStringLiteral("Sect. CancTrasporto()"), [&] {
    // The job and its goods lines go together or not at all; a line another workstation
    // holds stops the deletion before anything is written.
    const QString lines = linesTable(yearSuffix());
    db::TransactionScope tx(cn);
    // The goods lines go first and the job's own row second, both keyed by the same number and
    // both inside the transaction opened above.
    core::writeLockedRows(cn, lines, QStringLiteral("NUMERO = ?"), {job}, [&] {
      cn->Execute(QStringLiteral("DELETE FROM ") + lines + QStringLiteral(" WHERE NUMERO = ?"),
                  {job});
    });
    core::writeLockedRows(cn, TBTrsp, QStringLiteral("NUMERO = ?"), {job}, [&] {
      cn->Execute(QStringLiteral("DELETE FROM ") + TBTrsp + QStringLiteral(" WHERE NUMERO = ?"),
                  {job});
    });
    tx.commit();
    deleted = true;
  });
  GridTrasp->setEnabled(true);
  // The lock is given back only after the transaction block has ended, and on failure as well as
  // on success.
  core::SBlockRdAdoXX(0, rs, locked, criterion, LockTr);
  if (locked && locked->isOpen()) locked->Close();
  core::runProcedure(QStringLiteral("Sect. CancTrasporto()"), [&] {
    rs->Requery();
    // After a deletion the list goes to its last job, unless FastExe leaves it where Requery put
    // it. If nothing was deleted, the same job is looked up again by its number.
    if (deleted) {
      if (!core::session().FastExe && rs->RecordCount() > 0) rs->MoveLast();
    } else if (rs->RecordCount() > 0) {
      rs->MoveFirst();
      rs->Find(criterion);
    }
  });
  // Emptied first and refilled only when the list stands on a real row, so deleting the only job
  // leaves no bookmark to a row that is gone.
  Segnalibro = QVariant();
  if (rs->isOpen() && rs->RecordCount() > 0 && !rs->eof() && !rs->bof())
    Segnalibro = rs->Bookmark();
  // Cleared before the Refresh, so that whatever the refresh sets off no longer finds the form
  // suspended.
  suspended_ = false;
  DatTrasp->Refresh();
}

void frmTRTrasporti::Disattiva() {
  if (!hasJob()) {
    inform(5);
    return;
  }
  if (!askYesNo(core::DizionMsg(3))) return;
  ui::Hourglass wait;
  savePending();
  const db::RecordsetPtr rs = list();
  const db::ConnectionPtr cn = rs->ActiveConnection();
  // Every job of the year loses its confirmation; a job another workstation holds stops the
  // change before anything is written.
  core::runProcedure(QStringLiteral("Sect. Disattiva()"), [&] {
    // The lock and the update use the same condition, so exactly the confirmed rows are involved.
    // It covers the whole year's table, including jobs that the current search conditions keep out
    // of the list.
    core::writeLockedRows(cn, TBTrsp, QStringLiteral("ONOFF <> 0"), {}, [&] {
      cn->Execute(QStringLiteral("UPDATE ") + TBTrsp +
                  QStringLiteral(" SET ONOFF = 0 WHERE ONOFF <> 0"));
    });
  });
  rs->Requery();
}

// Looks for the number only among the jobs now in the list, so one excluded by the search
// conditions counts as not found. Blank or non-numeric text converts to 0 and ends the search
// silently.
void frmTRTrasporti::MaskEdBox7_LostFocus() {
  core::runProcedure(QStringLiteral("Sect. MaskEdBox7_LostFocus()"), [&] {
    const qlonglong number = MaskEdBox7->ClipText().trimmed().toLongLong();
    const db::RecordsetPtr rs = list();
    if (number == 0 || !rs || !rs->isOpen()) return;
    ui::Hourglass wait;
    savePending();
    if (rs->RecordCount() > 0) {
      // The search runs onward from the current row, so the list is rewound first to cover the
      // jobs before it.
      rs->MoveFirst();
      rs->Find(QStringLiteral("NUMERO = ") + QString::number(number));
    }
    if (rs->RecordCount() == 0 || rs->eof()) {
      ui::restorePointer();
      inform(224);
      MaskEdBox7->setText(QString());
      // A failed search leaves the list past its end; going to the last job gives it a current row
      // again.
      if (rs->RecordCount() > 0) rs->MoveLast();
    }
  });
}

// Builds one WHERE clause from the boxes that are filled in, reruns the list with it, then
// computes the totals with the same clause.
void frmTRTrasporti::Command2_Click() {
  core::runProcedure(QStringLiteral("Sect. Command2_Click()"), [&] {
    ui::Hourglass wait;
    const db::RecordsetPtr rs = list();
    if (!rs || !rs->isOpen()) return;
    savePending();
    QStringList parts;
    const QDate from = searchDate(MaskEdBox1);
    const QDate to = searchDate(MaskEdBox2);
    // The period counts only when both dates are valid; a single date is ignored. 1 to 31 March
    // 2024 gives BETWEEN 2024-03-01 AND 2024-03-31, both ends included.
    if (from.isValid() && to.isValid())
      parts << QStringLiteral("ZDATE(DATAORD, ") + QString::number(core::session().StileConvert) +
                   QStringLiteral(") BETWEEN ") +
                   db::sql::quoteText(from.toString(QStringLiteral("yyyy-MM-dd"))) +
                   QStringLiteral(" AND ") +
                   db::sql::quoteText(to.toString(QStringLiteral("yyyy-MM-dd")));
    const qlonglong customer = Text1->text().trimmed().toLongLong();
    if (customer > 0) parts << QStringLiteral("CODICE_CF = ") + QString::number(customer);
    const std::pair<const char*, ui::MaskEdBox*> prefixes[] = {
        {"ESECUTORE", MaskEdBox3}, {"DESTINATARIO", MaskEdBox5}, {"DESTINAZIONE", MaskEdBox6}};
    // Each filled box matches the beginning of its column: ROS becomes LIKE 'ROS%'. Blank boxes
    // add no condition.
    for (const auto& [column, box] : prefixes) {
      const QString typed = box->ClipText().trimmed();
      if (!typed.isEmpty())
        parts << QLatin1String(column) + QStringLiteral(" LIKE ") +
                     db::sql::quoteText(typed + QLatin1Char('%'));
    }
    const QString where = parts.isEmpty()
                              ? QString()
                              : QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
    // The limit of 26 rows applies only with AccessoRapido and no conditions. The totals query has
    // no limit, so in a year of 300 jobs the list shows 26 while the totals cover all 300.
    QString sql = QStringLiteral("SELECT ") + StrAdo0 + QStringLiteral(" FROM ") + TBTrsp + where +
                  listOrder() +
                  (parts.isEmpty() && core::session().AccessoRapido ? QStringLiteral(" LIMIT 26")
                                                                    : QString());
    QString none;
    core::QueryDB2(DatTrasp, QString(), sql, none);
    // Fetched again because QueryDB2 has just rerun the control's query; the earlier rs serves
    // below only for its connection.
    const db::RecordsetPtr shown = list();
    if (!core::session().AccessoRapido && shown && shown->RecordCount() > 0) shown->MoveLast();

    // Zeroed beforehand so that figures of the previous search cannot remain if the totals query
    // fails or counts nothing.
    for (QLineEdit* box : {Text3, Text4, Text6}) box->setText(QStringLiteral("0"));
    auto totals = db::Recordset::create();
    totals->Open(QStringLiteral("SELECT SUM(TOTALE) AS X_TOTALE, SUM(DIFFGIORNI) AS X_DIFFGIORNI, "
                                "COUNT(TOTALE) AS X_TOTREC FROM ") +
                     TBTrsp + where,
                 rs->ActiveConnection(), db::adOpenStatic, db::adLockReadOnly);
    if (totals->eof()) return;
    const QVariant sum = totals->field("X_TOTALE").Value();
    Text3->setText(core::Format(sum, QStringLiteral("#,###.#0")));
    Text4->setText(sum.isNull()
                       ? QString()
                       : core::Format(sum.toDouble() * 1936.27, QStringLiteral("#,###.#0")));
    const qlonglong count = totals->field("X_TOTREC").Value().toLongLong();
    // Guards the division: with no counted job Text6 keeps its 0. Three jobs with 12 days in all
    // show 4.
    if (count > 0)
      Text6->setText(core::Format(totals->field("X_DIFFGIORNI").Value().toDouble() / count,
                                  QStringLiteral("General Number")));
    totals->Close();
  });
}

// Empties the search fields without running the query, so the list and totals stay as they are
// until Command2_Click runs.
void frmTRTrasporti::Command4_Click() {
  for (ui::MaskEdBox* box :
       {MaskEdBox1, MaskEdBox2, MaskEdBox3, MaskEdBox5, MaskEdBox6, MaskEdBox7})
    box->setText(QString());
  Text1->clear();
  Text2->clear();
}

// Serves two commands with one picker: for a search the chosen customer fills Text1 and Text2,
// otherwise it is written into the current job, which must therefore exist.
void frmTRTrasporti::chooseCustomer(bool forSearch) {
  core::runProcedure(
      QStringLiteral("Sect. Command") + QLatin1String(forSearch ? "1" : "3") +
          QStringLiteral("_Click()"),
      [&] {
        if (!forSearch && !hasJob()) {
          inform(5);
          return;
        }
        auto picker = std::make_unique<pickers::frmSeekCF>();
        picker->setWindowTitle(core::DizionMsg(939));
        const QString sql = db::sql::appendClauses(
            pickers::CFApreMin(QString(), QString(), QStringLiteral("tbClienti")),
            QStringLiteral(" ORDER BY NOMINATIVO"));
        db::ConnectionPtr cn, vcn;
        db::RecordsetPtr rs, vrs;
        const core::Session& s = core::session();
        if (core::ApriDBAdo(picker.get(), picker->DatSeekCF,
                            s.PathDitta + QStringLiteral("CLIENTI.mdf"), sql, cn, rs) != 0)
          return;
        // LIMIT 0 gives the picker's second data control an open recordset with its column but no
        // rows.
        if (core::ApriDBAdo(picker.get(), picker->DatValut,
                            s.PathAltro + QStringLiteral("VARIE.mdf"),
                            QStringLiteral("SELECT CODICE FROM tbValute LIMIT 0"), vcn, vrs) != 0)
          return;
        picker->vrf->setText(QStringLiteral("0"));
        picker->vrf1->setText(QStringLiteral("C"));
        const QList<ui::Band*> bands = picker->ActiveBar21->bands();
        if (!bands.isEmpty()) bands.first()->setVisible(false);
        // Cleared before the picker opens, so cancelling leaves the search without a customer
        // condition.
        if (forSearch) {
          Text1->clear();
          Text2->clear();
        }
        const pickers::PickOutcome outcome = picker->pick();
        const db::RecordsetPtr chosen = picker->list();
        // The choice is taken only if it was confirmed, the caller code is still the "0" expected
        // here, and the picker's list stands on a row.
        if (outcome == pickers::PickOutcome::Confirmed &&
            picker->callerCode() == QLatin1String("0") && chosen && chosen->isOpen() &&
            !chosen->eof() && !chosen->bof()) {
          const QVariant code = chosen->field("CODICE").Value();
          const QVariant name = chosen->field("NOMINATIVO").Value();
          if (forSearch) {
            Text1->setText(code.toString());
            Text2->setText(name.toString());
          } else if (hasJob()) {
            savePending();
            const db::RecordsetPtr job = list();
            job->field("CODICE_CF") = code;
            // The job keeps its own copy of the name, cut to 40 characters and in capitals: a
            // 45-character name loses its last five.
            job->field("NOMINATIVO") = name.toString().left(40).toUpper();
            job->Update();
          }
        }
        picker->close();
      });
}

}  // namespace transport
