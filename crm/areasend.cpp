// The send marking of the list and the transfer of contacts of the commercial area window.
//
// "Send" flags every contact of the list shown for the next automatic fax run, each under its
// record lock: a contact another workstation holds stops the run there, the contacts already
// flagged stay flagged.
//
// "SendNom" moves the current contact to another ordinary list (a copy under the target's new
// code and the delete from the source, as one write taken only once the contact is locked),
// or copies the whole list into a plan list, each row pointing back to its contact by the
// list's number and the contact's code.

#include <QCheckBox>
#include <QComboBox>

#include "core/data/locks.h"
#include "core/data/records.h"
#include "core/text/dizion.h"
#include "core/text/procedure.h"
#include "crm/frmCCArea.h"
#include "crm/listnames.h"
#include "crm/schema.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/toolbands.h"

namespace crm {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

const QString kLines = QStringLiteral("\r\n\r\n");

bool sendAsk(const QString& text) {
  return ui::Dialogs::msgBox(text, ui::vbYesNo + ui::vbQuestion) == ui::vbYes;
}

// The contact `code` of `table` read again on `cn`, for writing.
db::RecordsetPtr contactRow(const db::ConnectionPtr& cn, const QString& table, qlonglong code) {
  auto rs = db::Recordset::create();
  rs->Open(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE CODICE = ?"), cn,
           db::adOpenKeyset, db::adLockOptimistic, {code});
  return rs;
}

}  // namespace

void frmCCArea::ElabInvio() {
  core::runProcedure(QString(), [&] {
    const db::RecordsetPtr rs = DatF->recordset();
    if (!rs || !rs->isOpen() || rs->RecordCount() == 0) {
      ui::Dialogs::msgBox(core::DizionMsg(5), ui::vbInformation);
      return;
    }
    if (!sendAsk(core::DizionMsg(998) + QLatin1Char(',') + kLines + core::DizionMsg(999) +
                 QStringLiteral(": ") + Check1->text() + QStringLiteral("\r\n") +
                 core::DizionMsg(1000) + QStringLiteral(": ") + Check3->text()) ||
        !sendAsk(core::DizionMsg(3)))
      return;
    ui::Hourglass wait;
    loading_ = true;
    rs->Requery();
    // Each save reads the list again: the contacts are taken by their codes.
    QList<qlonglong> codes;
    for (rs->MoveFirst(); !rs->eof(); rs->MoveNext())
      codes << rs->field(QStringLiteral("CODICE")).Value().toLongLong();
    for (const qlonglong code : codes) {
      rs->MoveFirst();
      rs->Find(QStringLiteral("CODICE = ") + QString::number(code));
      if (rs->eof()) continue;
      if (core::BlockDBAdo(1, rs, QStringLiteral("SENDFAXAUTO"), Bloccato) != 0) break;
      rs->field(QStringLiteral("SENDFAXAUTO")) = 1;
      rs->field(QStringLiteral("RESENDFAX")) = 0;
      if (core::SBlockDBAdo(rs, false, Bloccato) != 0) break;
    }
    Bloccato = 0;
    loading_ = false;
    if (rs->RecordCount() > 0) rs->MoveFirst();
    DatF_MoveComplete(12);
  });
}

void frmCCArea::TrasfNom() {
  core::runProcedure(QString(), [&] {
    if (!hasContact()) {
      ui::Dialogs::msgBox(core::DizionMsg(5), ui::vbInformation);
      return;
    }
    if (Combo2->isHidden()) {
      Combo2->clear();
      Combo2->addItem(QString());
      Combo2->addItems(contactListNames());
      Combo2->setCurrentIndex(0);
      Combo2->show();
      return;
    }
    // The combo shows the lists' names after an empty entry; the target is the table of the
    // list chosen.
    const QString target = contactLists().value(Combo2->currentIndex() - 1);
    if (target.isEmpty()) {
      ui::Dialogs::msgBox(core::DizionMsg(13), ui::vbInformation);
      Combo2->setFocus();
      return;
    }
    const QString source = currentList();
    if (target.compare(source, Qt::CaseInsensitive) == 0) {
      ui::Dialogs::msgBox(core::DizionMsg(692), ui::vbInformation);
      return;
    }
    const bool plan = isPlanTable(target);
    const db::RecordsetPtr list = DatF->recordset();
    if (plan) {
      if (!sendAsk(core::DizionMsg(580)) ||
          !sendAsk(core::DizionMsg(531) + kLines + QLatin1Char('[') + core::DizionMsg(998) +
                   QLatin1Char(']')))
        return;
    } else if (!sendAsk(core::DizionMsg(1002) + QStringLiteral("\r\n(") +
                        list->field(QStringLiteral("NOMINATIVO")).Value().toString() +
                        QLatin1Char(')'))) {
      return;
    }
    ui::Hourglass wait;
    const db::ConnectionPtr cn = list->ActiveConnection();
    QList<qlonglong> codes;
    if (plan) {
      loading_ = true;
      list->Requery();
      loading_ = false;
      for (list->MoveFirst(); !list->eof(); list->MoveNext())
        codes << list->field(QStringLiteral("CODICE")).Value().toLongLong();
    } else {
      codes << list->field(QStringLiteral("CODICE")).Value().toLongLong();
    }
    const int number = listNumber();
    for (const qlonglong code : codes) {
      db::TransactionScope tx(cn);
      const db::RecordsetPtr contact = contactRow(cn, source, code);
      if (contact->eof()) {
        tx.rollback();
        if (!sendAsk(core::DizionMsg(224) + QStringLiteral(" (") + QString::number(code) +
                     QLatin1Char(')') + kLines + core::DizionMsg(633)))
          break;
        continue;
      }
      // A move takes the contact first: held elsewhere, nothing is written.
      if (!plan && core::lockForTransaction(contact, QStringLiteral("CODICE")) != 0) break;
      auto copy = db::Recordset::create();
      copy->Open(QStringLiteral("SELECT * FROM ") + target + QStringLiteral(" LIMIT 0"), cn,
                 db::adOpenKeyset, db::adLockOptimistic);
      if (plan) {
        copy->AddNew();
        if (core::CopiaRecord(10, copy, contact, QString(), 0) != 0) break;
        copy->field(QStringLiteral("TIPOTAB")) = number;
        copy->field(QStringLiteral("CODICE")) = code;
        copy->Update();
      } else {
        if (core::CopiaRecord(2, copy, contact, QString(), 0) != 0) break;
        contact->Delete();
      }
      tx.commit();
    }
    loading_ = true;
    list->Requery();
    loading_ = false;
    Segnalibro = list->RecordCount() > 0 ? list->Bookmark() : QVariant();
    Combo2->hide();
    DatF_MoveComplete(12);
  });
}

}  // namespace crm
