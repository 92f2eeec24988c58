// "Duplica" of the order window: a new document of the window's kind made from the current one,
// header and rows, in one write. The copy is open (not fulfilled), dated with the working date
// (its delivery date too), without notes, its rows back to their ordered quantity; copies of
// customer and supplier orders carry no article numbers, so their rows move no stock. The new
// document then opens on the card under its edit lock, to be recalculated when it is left.

#include <QCheckBox>
#include <QSqlQuery>

#include "core/data/lockerror.h"
#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/windows/listcard.h"
#include "docengine/numbering.h"
#include "orders/frmPrdPO.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/dberror.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"

namespace orders {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

bool askDuplicate(int message) {
  return ui::Dialogs::msgBox(core::DizionMsg(message),
                             ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2,
                             ui::Dialogs::programTitle()) == ui::vbYes;
}

bool askQuestion(const QString& text) {
  return ui::Dialogs::msgBox(text, ui::vbYesNo | ui::vbQuestion, ui::Dialogs::programTitle()) ==
         ui::vbYes;
}

// Every field of the source's current record into the target's, but `skipped` and the
// target's auto-increment columns.
void copyFields(db::Recordset& target, db::Recordset& source, const QStringList& skipped) {
  db::Fields from = source.fields();
  db::Fields to = target.fields();
  for (int i = 0; i < from.Count(); ++i) {
    const QString name = from[i].Name();
    if (skipped.contains(name, Qt::CaseInsensitive) || !to.contains(name)) continue;
    to[name] = from[i].Value();
  }
}

}  // namespace

void frmPrdPO::DuplicaDoc() {
  if (!hasDocument()) {
    core::ListCard::showMessage(5);
    return;
  }
  const bool order = kind_->vrf == 6 || kind_->vrf == 7;
  const core::Session& s = core::session();
  QString question = core::DizionMsg(989);
  if (order) question += QStringLiteral("\n\n") + core::DizionMsg(971);
  if (!askQuestion(question)) return;
  if (order && s.FrzMovOrd && !askDuplicate(1537)) return;
  const qlonglong source = DatMov->recordset()->field("NUMERO_DOC").Value().toLongLong();
  qlonglong copy = 0;
  core::runProcedure(QStringLiteral("Sect. DuplicaDoc()"), [&] {
    ui::Hourglass busy;
    auto cn = db::Connection::create();
    cn->Open(DatMov->ConnectionString());
    core::lockRegistryFor(cn);
    const QString head = QStringLiteral("tbMov") + SpcTB;
    const QString rowsTable = QStringLiteral("tbMovv") + SpcTB;
    {
      QSqlQuery q = cn->exec(QStringLiteral("SELECT COUNT(*) FROM ") + rowsTable +
                                 QStringLiteral(" WHERE NUMERO_DOC = ?"),
                             {source});
      if (q.next() && q.value(0).toLongLong() == 0 &&
          !askQuestion(core::DizionMsg(4) + QStringLiteral("\n\n") + core::DizionMsg(3)))
        return;
    }
    const docengine::OrderNumber number =
        docengine::newOrderNumber(DatMov->ConnectionString(), kind_->vrf);
    if (number.number == 0) return;
    // The header and every row go together, each row written under the new document's key.
    db::TransactionScope tx(cn);
    try {
      auto from = db::Recordset::create();
      from->Open(QStringLiteral("SELECT * FROM ") + head + QStringLiteral(" WHERE NUMERO_DOC = ?"),
                 cn, db::adOpenKeyset, db::adLockReadOnly, {source});
      if (from->eof()) {
        tx.rollback();
        core::ListCard::showMessage(5);
        return;
      }
      auto to = db::Recordset::create();
      to->Open(QStringLiteral("SELECT * FROM ") + head + QStringLiteral(" WHERE 1 = 0"), cn,
               db::adOpenKeyset, db::adLockOptimistic);
      to->AddNew();
      copyFields(*to, *from, {QStringLiteral("NUMERO_DOC")});
      to->field("NUMERO") = number.number;
      to->field("NUMEROBIS") = number.series;
      to->field("RUNDOC") = 0;
      to->field("DATA") = s.DataLogin;
      to->field("DATACONS") = s.DataLogin;
      to->field("NOTE") = QString();
      if (to->fields().contains(QStringLiteral("NOTE1"))) to->field("NOTE1") = QString();
      to->Update();
      const qlonglong key = to->field("NUMERO_DOC").Value().toLongLong();
      to->Close();
      from->Close();

      auto rows = db::Recordset::create();
      rows->Open(QStringLiteral("SELECT * FROM ") + rowsTable +
                     QStringLiteral(" WHERE NUMERO_DOC = ? ORDER BY SQZ"),
                 cn, db::adOpenKeyset, db::adLockReadOnly, {source});
      auto target = db::Recordset::create();
      target->Open(QStringLiteral("SELECT * FROM ") + rowsTable + QStringLiteral(" WHERE 1 = 0"),
                   cn, db::adOpenKeyset, db::adLockOptimistic);
      QStringList skipped{QStringLiteral("SQZ"), QStringLiteral("NUMERO_DOC")};
      if (order) skipped << QStringLiteral("NUMERO");
      for (; !rows->eof(); rows->MoveNext()) {
        target->AddNew();
        copyFields(*target, *rows, skipped);
        target->field("NUMERO_DOC") = key;
        if (order) target->field("NUMERO") = 0;
        const QVariant ordered = rows->field("QUANTITA2").Value();
        if (ordered.isNull() || ordered.toDouble() == 0) {
          target->field("QUANTITA2") = 0;
        } else {
          target->field("QUANTITA") = ordered;
          target->field("QUANTITA1") = ordered;
        }
        target->field("QUANTITA3") = 0;
        target->field("RUN") = 0;
        if (order && s.FrzMovOrd) target->field("SQZART") = 0;
        target->Update();
      }
      rows->Close();
      target->Close();
      tx.commit();
      copy = key;
    } catch (const db::DbError& e) {
      if (tx.active()) tx.rollback();
      if (e.kind() != db::DbErrorKind::LockConflict) throw;
      int lockFlag = 0;
      QString section = QStringLiteral("Sect. DuplicaDoc()");
      core::MsgErroreBlocco(cn, core::ErrObject::from(e), lockFlag, section);
    }
  });
  if (copy == 0) return;
  core::runProcedure(QStringLiteral("Sect. DuplicaDoc()"), [&] {
    if (!openNewOnCard(copy)) return;
    Check2->setChecked(true);
    NomiCol();
    if (MaskEdBox1->isEnabled()) {
      MaskEdBox1->setFocus();
      MaskEdBox1->setSelection(0, 8);
    }
  });
}

}  // namespace orders
