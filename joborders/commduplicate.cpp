// "Duplica" of the job-order window, in two presses: the first shows the destination year
// "Anno Dest." (with the year shown) and holds the year tool; the second asks and copies the
// current job order (or quote), with its rows when the user wants them, into the year chosen
// there. The copy starts afresh: its own key as number, today's dates, not fulfilled, the
// initial state, the user as operator; its rows are unprocessed with their ordered quantity to
// do. Header and rows are written in one transaction, so a copy is whole or not there at all.

#include <QSqlQuery>

#include "core/data/locks.h"
#include "core/data/records.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/windows/listcard.h"
#include "joborders/frmComm.h"
#include "joborders/schema.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/dberror.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/toolbands.h"

namespace joborders {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

bool ask(const QString& text) {
  return ui::Dialogs::msgBox(text, ui::vbYesNo | ui::vbQuestion, ui::Dialogs::programTitle()) ==
         ui::vbYes;
}

QString initialState() {
  QString text;
  QString codeText;
  int number = 0;
  return core::ElabLingArt(12, text, codeText, number);
}

// A copy that ended early: its step was reported, nothing of it stays.
struct CopyEnded {};

}  // namespace

void frmComm::DuplicaComm() {
  if (!hasRecord()) {
    core::ListCard::showMessage(5);
    return;
  }
  ui::Tool* year = mainTool(10);
  ui::Tool* target = mainTool(11);
  if (!target->visible()) {
    target->setText(year->text());
    target->setVisible(true);
    year->setEnabled(false);
    return;
  }
  QString step;
  core::ErrObject err;
  try {
    copyJobOrder(step);
  } catch (const CopyEnded&) {
  } catch (const std::exception& e) {
    err = core::ErrObject::from(e);
  }
  core::MsgErroreSect(err, QStringLiteral("Sect. ") + step);
  step = QStringLiteral("Toolbar ...");
  year->setEnabled(true);
  target->setVisible(false);
}

void frmComm::copyJobOrder(QString& step) {
  if (!ask(core::DizionMsg(989))) return;
  const bool withRows = ask(core::DizionMsg(670));
  const qlonglong source = currentNumber();
  const QString shownYear = yearSuffix();
  const QString destYear = mainTool(11)->text().trimmed().right(2);
  const bool sameYear = destYear == shownYear;
  const core::Session& s = core::session();

  auto cn = db::Connection::create();
  cn->Open(DatMov->ConnectionString());
  core::lockRegistryFor(cn);
  {
    QSqlQuery q = cn->exec(
        QStringLiteral("SELECT COUNT(*) FROM ") + TBComm + QStringLiteral(" WHERE NUMERO_DOC = ?"),
        {source});
    if (q.next() && q.value(0).toLongLong() == 0 &&
        !ask(core::DizionMsg(4) + QStringLiteral("\n\n") + core::DizionMsg(3)))
      return;
  }
  step = QStringLiteral("Open db(s) ...");
  if (!sameYear && !ask(core::DizionMsg(663))) return;
  ui::Hourglass busy;
  const QString headTable = sameYear ? TBCom : yearTable(TBCom.left(5), destYear);
  const QString rowsTable = sameYear ? TBComm : yearTable(TBComm.left(6), destYear);

  db::TransactionScope tx(cn);
  auto toHead = db::Recordset::create();
  toHead->Open(QStringLiteral("SELECT * FROM ") + headTable + QStringLiteral(" WHERE 1 = 0"), cn,
               db::adOpenKeyset, db::adLockOptimistic);
  auto toRows = db::Recordset::create();
  toRows->Open(QStringLiteral("SELECT * FROM ") + rowsTable + QStringLiteral(" WHERE 1 = 0"), cn,
               db::adOpenKeyset, db::adLockOptimistic);

  step = QStringLiteral("Clone recordset(s) ...");
  auto fromHead = db::Recordset::create();
  fromHead->Open(QStringLiteral("SELECT * FROM ") + TBCom + QStringLiteral(" WHERE NUMERO_DOC = ?"),
                 cn, db::adOpenKeyset, db::adLockReadOnly, {source});
  if (fromHead->eof()) {
    tx.rollback();
    core::ListCard::showMessage(5);
    return;
  }
  auto fromRows = db::Recordset::create();
  fromRows->Open(QStringLiteral("SELECT * FROM ") + TBComm +
                     QStringLiteral(" WHERE NUMERO_DOC = ? ORDER BY SQZ"),
                 cn, db::adOpenKeyset, db::adLockReadOnly, {source});

  step = QStringLiteral("(1) Copy ...");
  if (core::CopiaRecord(2, toHead, fromHead, QStringLiteral("NUMERO_DOC"), 0) != 0)
    throw CopyEnded();
  toHead->MoveLast();
  const QVariant key = toHead->field("NUMERO_DOC").Value();
  // Not numbered from the year's series: the copy's number is its own key.
  toHead->field("NUMERO") = key;
  toHead->field("DATA") = s.DataLogin;
  toHead->field("DATACONS") = s.DataLogin;
  toHead->field("RUNDOC") = 0;
  toHead->field("EVASO") = initialState();
  toHead->field("OPERATORE") = s.NomeUtente.trimmed().left(15);
  toHead->field("PREVENTIVO") = 0;
  toHead->Update();

  if (withRows) {
    step = QStringLiteral("(2) Copy ...");
    for (; !fromRows->eof(); fromRows->MoveNext()) {
      if (core::CopiaRecord(2, toRows, fromRows, QStringLiteral("NUMERO_DOC"), key.toDouble()) != 0)
        throw CopyEnded();
      toRows->MoveLast();
      const QVariant ordered = fromRows->field("QUANTITA2").Value();
      toRows->field("QUANTITA") = ordered;
      toRows->field("QUANTITA1") = ordered;
      toRows->field("CODICE_OPER") = 0;
      toRows->field("RUN") = 0;
      if (jobOrders()) {
        toRows->field("COSTOCNS") = 0;
        toRows->field("TEMPOCNS") = 0;
        toRows->field("STATO") = 0;
      }
      toRows->Update();
    }
  }
  fromRows->Close();
  fromHead->Close();
  toRows->Close();
  toHead->Close();
  tx.commit();

  const db::RecordsetPtr list = DatMov->recordset();
  list->Requery();
  if (!s.AccessoRapido && list->RecordCount() > 0) list->MoveLast();
  ui::Dialogs::msgBox(core::DizionMsg(43), ui::vbInformation, ui::Dialogs::programTitle());
}

}  // namespace joborders
