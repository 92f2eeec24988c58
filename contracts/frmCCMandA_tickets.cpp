// The scheduler's ticket run: every pending placement of the dispatch calendar becomes a
// help-desk ticket of its operator; its source service or call records the ticket and loses
// its flag, and the placement is marked done, all in one transaction per placement, so that a
// run stopped anywhere leaves each placement either done or untouched. One workstation runs
// it at a time: the run holds a lock of the registry on the calendar while it works.

#include <QSqlQuery>
#include <exception>

#include "contracts/frmCCMandA.h"
#include "contracts/ticketnew.h"
#include "core/data/dbopen.h"
#include "core/data/lockerror.h"
#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/dberror.h"
#include "platform/db/locks.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/db/transaction.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/toolbands.h"

namespace contracts {

namespace db = platform::db;
namespace ui = platform::ui;
using core::session;

namespace {

// A pending placement as the run read it.
struct Placement {
  // Key of the placement's own calendar row; the run uses it to check that row's state and, at the
  // end, to mark it.
  QVariant sqz;
  // 1 points to a row of tbElencoServ, 2 to a call in the year's table; the run skips other
  // values.
  int kind = 0;
  // SQZ of the source row in the table that the kind selects; 0 means there is no source, and the
  // placement is skipped.
  qlonglong item = 0;
  qlonglong operatorCode = 0;
  bool timed = false;  // at least one time was entered
};

// The ticket's columns from the source's list row, by the source's kind.
void fillTicket(db::Recordset& t, db::Recordset& src, int kind, const QString& year,
                const QVariant& operatorCode, const QVariant& operatorName) {
  t.field("MANDATT") = 1;
  t.field("CODICE_CT") = src.field("NUMERO_DOC").Value();
  for (const char* column :
       {"CODICE_CF", "NOMIN_CF", "PERS_RIF", "TELEFONO", "TIPOLOG", "PRIORITA", "PREVISTO"})
    t.field(column) = src.field(column).Value();
  // This overwrites the full name that the loop has just copied with its first 40 characters, so
  // it has to stay after the loop.
  t.field("NOMIN_CF") = src.field("NOMIN_CF").Value().toString().left(40);
  // The else branch stands for kind 2 alone, because the run skips other kinds before it gets
  // here. A call is identified by its SQZ together with its year, since the calls table is named
  // by year.
  if (kind == 1) {
    t.field("DATASCAD") = src.field("DATASCAD").Value();
    t.field("NOTA_RICH") = src.field("DESCRIZION").Value().toString().left(50);
    t.field("NOTA_RISP") = src.field("NOTE").Value().toString().left(50);
  } else {
    t.field("CODICE_CH") = src.field("SQZ").Value();
    t.field("ANNO_CH") = year;
    t.field("DATASCAD") = src.field("DATA2").Value();
    t.field("NOTE_VARIE") = src.field("DESCRIZION").Value();
  }
  t.field("CATEG1") = QString();
  t.field("CATEG2") = QString();
  t.field("STATO") = listText(kStates, 0);
  // The defaults for priority and expected time replace only a blank value from the source, so
  // both tests must follow the copying loop.
  if (frmCCMandA::blankValue(t.field("PRIORITA").Value()))
    t.field("PRIORITA") = listText(kPriorities, 0);
  if (frmCCMandA::blankValue(t.field("PREVISTO").Value()))
    t.field("PREVISTO") = listText(kExpected, 1);
  t.field("SOURCE") = listText(kSources, kind == 1 ? 5 : 3);
  t.field("CODICE_AG") = operatorCode;
  t.field("NOMIN_AG") = operatorName;
}

}  // namespace

// After two confirmations the run reads the pending placements into memory, then turns them into
// tickets one transaction at a time, purges the finished ones and refreshes the lists. Errors are
// kept until the end, so that success and failure share the same cleanup.
void frmCCMandA::EsegueTck() {
  ui::Tool* run = tool(QStringLiteral("Esegui"));
  if (ui::Dialogs::msgBox(
          core::DizionMsg(531) + QStringLiteral("\n\n[") + run->toolTip() + QLatin1Char(']'),
          ui::vbYesNo + ui::vbQuestion, ui::Dialogs::programTitle()) == ui::vbNo)
    return;
  if (ui::Dialogs::msgBox(core::DizionMsg(625), ui::vbYesNo + ui::vbQuestion) == ui::vbNo) return;

  ui::Hourglass busy;
  QString step = QStringLiteral("Opening database(s) ...");
  // Both tools stay unchecked during the run. Each way out below this point has to check them
  // again, including the early return when the lock is refused.
  run->setChecked(false);
  tool(QStringLiteral("Calcola"))->setChecked(false);
  const QString year = annoText();
  const QString calls = db::sql::tableName(QStringLiteral("tbChiam"), yy());
  std::exception_ptr failure;
  db::LockRegistryPtr registry;
  db::LockKey runKey;
  const auto owner = reinterpret_cast<db::LockRegistry::Owner>(this);
  bool locked = false;
  db::ConnectionPtr cn;
  db::RecordsetPtr tickets;
  try {
    // The run's connection: the tickets, services and calls of CONTRATTI, with the calendar
    // of PRODUZ attached, so that each placement is one transaction.
    cn = db::Connection::create();
    cn->Open(DatSer->ConnectionString());
    QString produz = QStringLiteral("PRODUZ");
    // The name that this call leaves in produz is used for attaching the catalog, for naming the
    // calendar table and for the lock key, so it must come before all three.
    core::ElabNomeDB(produz, session().PathDitta);
    cn->ensureAttached(produz);
    const QString calendar =
        db::TransactionScope::tableOn(*cn, produz, QStringLiteral("tbCalendd"));
    registry = core::lockRegistryFor(cn);
    runKey = {produz, QStringLiteral("tbCalendd"), QStringLiteral("EsegueTck")};
    db::LockHolder holder;
    // When another holder has the lock, its details go into the message and the function returns
    // here. Nothing has been read or written yet, so only the connection and the two tools need
    // restoring.
    if (!registry->tryLock(runKey, owner, &holder)) {
      ui::Dialogs::msgBox(core::lockConflictText(&holder), ui::vbExclamation);
      cn->Close();
      run->setChecked(true);
      tool(QStringLiteral("Calcola"))->setChecked(true);
      return;
    }
    locked = true;

    // Sorting by TIPOCTCH handles the services (1) before the calls (2).
    ElabSched(QStringLiteral(" ORDER BY tbCalendd.TIPOCTCH"));
    // The placements are copied out first, so the ticket loop does not depend on the position or
    // content of the grid's recordset.
    QList<Placement> pending;
    const db::RecordsetPtr list = DatCall->recordset();
    moving_ = true;
    if (list && list->RecordCount() > 0)
      for (list->MoveFirst(); !list->eof(); list->MoveNext()) {
        Placement p;
        p.sqz = list->field("SQZ").Value();
        p.kind = list->field("TIPOCTCH").Value().toInt();
        p.item = list->field("RIFREC").Value().toLongLong();
        p.operatorCode = list->field("CODICE_OP").Value().toLongLong();
        // A time field that holds only a dot counts as not entered; one field with other content
        // is enough to set the flag.
        for (const char* column : {"ORAAM1", "ORAAM2", "ORAPM1", "ORAPM2"})
          if (list->field(column).Value().toString().trimmed() != QLatin1String("."))
            p.timed = true;
        pending << p;
      }
    moving_ = false;
    if (pending.isEmpty()) {
      ui::Dialogs::msgBox(core::DizionMsg(145), ui::vbInformation);
    } else {
      tickets = db::Recordset::create();
      tickets->Open(QStringLiteral("SELECT * FROM tbTickets ORDER BY SQZ DESC LIMIT 1"), cn);
      auto operators = db::Connection::create();
      operators->Open(DatOper->ConnectionString());
      bool whole = true;
      for (const Placement& p : pending) {
        // Skipped placements are not written to: they keep their state and can be taken up by a
        // later run.
        if (!p.timed || p.item == 0 || (p.kind != 1 && p.kind != 2)) continue;
        QSqlQuery op = operators->exec(
            QStringLiteral("SELECT CODICE, NOMINATIVO FROM tbOperat WHERE CODICE = ?"),
            {p.operatorCode});
        if (!op.next()) continue;
        const QVariant operatorCode = op.value(0), operatorName = op.value(1);
        op.finish();
        step = QStringLiteral("Processing ... (%1) Ref.%2").arg(p.kind).arg(p.item);
        // The transaction starts before the state is read, so the check, the new ticket, the
        // source update and the mark belong to one unit.
        db::TransactionScope tx(cn);
        // A placement another run or a purge has dealt with meanwhile is left alone.
        QSqlQuery state = cn->exec("SELECT CODICE FROM " + calendar + " WHERE SQZ = ?", {p.sqz});
        // In the calendar's CODICE, -1 means pending and -2 means ticketed and waiting for the
        // purge. A deleted row gives no result and also counts as no longer pending.
        const bool stillPending = state.next() && state.value(0).toInt() == -1;
        state.finish();
        if (!stillPending) {
          tx.commit();
          continue;
        }
        const QString sourceTable = p.kind == 1 ? QStringLiteral("tbElencoServ") : calls;
        auto src = db::Recordset::create();
        if (p.kind == 1)
          src->Open("SELECT " + StrAdo1 +
                        " FROM tbContratti INNER JOIN tbElencoServ ON tbContratti.NUMERO_DOC = "
                        "tbElencoServ.NUMERO_DOC WHERE tbElencoServ.SQZ = ?",
                    cn, db::adOpenKeyset, db::adLockOptimistic, {p.item});
        else
          src->Open("SELECT " + callColumns() + " FROM " + calls + " INNER JOIN tbContratti ON " +
                        calls + ".NUMERO_DOC = tbContratti.NUMERO_DOC WHERE " + calls + ".SQZ = ?",
                    cn, db::adOpenKeyset, db::adLockOptimistic, {p.item});
        // The source row no longer exists: the transaction has written nothing, and the placement
        // stays pending.
        if (src->eof()) {
          tx.commit();
          continue;
        }
        // A result other than 0 ends the whole run. The break leaves the transaction without a
        // commit, and the purge and the closing message are skipped; placements committed earlier
        // keep their -2 mark.
        if (NuovoTicket(tickets, [&](db::Recordset& t) {
              fillTicket(t, *src, p.kind, year, operatorCode, operatorName);
            }) != 0) {
          whole = false;
          break;
        }
        // The source records the ticket by its request number, as the ticket buttons find it.
        const QString reqnum = tickets->field("REQNUM").Value().toString();
        const QString date = tickets->field("DATA").Value().toString();
        // Clearing CNF takes the source out of the flagged rows. A service also stores the
        // ticket's date, while a call stores only the request number.
        core::writeLockedRows(cn, sourceTable, QStringLiteral("SQZ = ?"), {p.item}, [&] {
          if (p.kind == 1)
            cn->Execute(
                "UPDATE " + sourceTable + " SET REQNUM = ?, REQNUM_DATA = ?, CNF = 0 WHERE SQZ = ?",
                {reqnum, date, p.item});
          else
            cn->Execute("UPDATE " + sourceTable + " SET REQNUM = ?, CNF = 0 WHERE SQZ = ?",
                        {reqnum, p.item});
        });
        core::writeLockedRows(cn, calendar, QStringLiteral("SQZ = ?"), {p.sqz}, [&] {
          cn->Execute("UPDATE " + calendar + " SET CODICE = -2 WHERE SQZ = ?", {p.sqz});
        });
        tx.commit();
      }
      operators->Close();
      if (whole) {
        step = QStringLiteral("Purging scheduled records ...");
        // This deletes by state and not by key, so it also removes rows marked -2 by an earlier
        // run that stopped before its purge.
        cn->Execute("DELETE FROM " + calendar + " WHERE CODICE = -2");
        step = QStringLiteral("End process!");
        ElabSched();
        ui::Dialogs::msgBox(core::DizionMsg(43), ui::vbInformation);
      }
    }
  } catch (...) {
    // The exception is held rather than reported here, so that moving_ is reset before a message
    // box opens. The step text then tells how far the run got, for example "Sect. Processing ...
    // (1) Ref.57".
    failure = std::current_exception();
  }
  moving_ = false;
  if (failure) {
    try {
      std::rethrow_exception(failure);
    } catch (const db::DbError& e) {
      core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. ") + step);
    } catch (const std::exception& e) {
      core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. ") + step);
    }
  }
  if (tickets && tickets->isOpen()) tickets->Close();
  // The lock must be released before cn is closed, because the registry was obtained for that
  // connection.
  if (locked) {
    try {
      registry->release(runKey);
    } catch (const std::exception&) {
      // The registry's connection is gone, and the lock with it.
    }
  }
  if (cn && cn->isOpen()) cn->Close();
  run->setChecked(true);
  tool(QStringLiteral("Calcola"))->setChecked(true);
  // The lists are rebuilt after a failure too, since some placements may already have been
  // committed. The sources ticketed by the run now have CNF = 0 and fall outside this filter.
  Calcola(QStringLiteral(" AND CNF = 1"));
}

}  // namespace contracts
