// The deletion of an activity report: its attachments, its rows and its head go in one
// transaction or nothing does. A row or a head another workstation holds stops the deletion
// before anything is deleted, with the holder named; the attachment files the system made go
// once the transaction has committed. Afterwards the list is read again and stands on its last
// report.

#include "activities/atttx.h"
#include "activities/frmCCAtt.h"
#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/text/procedure.h"
#include "core/windows/listcard.h"
#include "office/docfiles.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/sstab.h"

namespace activities {

namespace db = platform::db;
namespace ui = platform::ui;

void frmCCAtt::CancAttivita() {
  core::runProcedure(QStringLiteral("Sect. CancAttivita()"), [&] {
    if (!hasReport() || SSTab1->Tab() != 0) {
      core::ListCard::showMessage(5);
      return;
    }
    if (!core::ListCard::askMessage(985)) return;
    ui::Hourglass wait;
    const qlonglong key = currentKey();
    const QString yy = yearSuffix();
    const QString heads = QStringLiteral("tbMov") + yy;
    const QString rows = QStringLiteral("tbMovv") + yy;
    QString step = QStringLiteral("Lock record");
    const bool deleted = runReportTransaction(step, [&](const db::ConnectionPtr& cn) {
      if (core::lockKeysForTransaction(cn, heads, {key}) != 0) return false;
      if (office::DocCmdCancC(QStringLiteral("602"),
                              core::session().PathDitta + QStringLiteral("CONTRATTI.mdf"),
                              QStringLiteral("tbDocc"), yy, key, QString()) != 0)
        return false;
      for (const QString& table : {rows, heads})
        core::writeLockedRows(cn, table, QStringLiteral("NUMERO_DOC = ?"), {key}, [&] {
          cn->Execute(
              QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE NUMERO_DOC = ?"),
              {key});
        });
      return true;
    });
    const db::RecordsetPtr list = DatMov->recordset();
    list->Requery();
    Segnalibro = QVariant();
    if (list->RecordCount() > 0) {
      if (deleted) {
        list->MoveLast();
      } else {
        list->MoveFirst();
        list->Find(QStringLiteral("NUMERO_DOC = ") + QString::number(key));
        if (list->eof()) list->MoveLast();
      }
      Segnalibro = list->Bookmark();
    }
  });
}

}  // namespace activities
