/*
 * Tells a caller's mode from its tab caption and Tag, and runs a dialog under a record lock taken
 * from the list tab. The connection, command text and lock flag filled while locking are the ones
 * handed back on release.
 */
#include "docdialogs/caller.h"

#include <QRegularExpression>

#include "core/data/locks.h"
#include "core/session/session.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"

namespace docdialogs {

bool isNewRecordMode(const DialogCaller& caller) {
  return caller.cardTabCaption() == core::session().CapScheda + QStringLiteral("...");
}

bool isJobOrderCaller(const DialogCaller& caller) {
  const QString tag = caller.callerTag();
  return tag == QLatin1String("Gestione Commesse") || tag == QLatin1String("Gestione Preventivi") ||
         tag == QLatin1String("Gestione Commesse Contratti") ||
         tag == QLatin1String("Gestione Preventivi Contratti");
}

bool isActivityReportCaller(const DialogCaller& caller) {
  return caller.callerTag().startsWith(QStringLiteral("Attività"));
}

bool underListTabLock(platform::db::ConnectionPtr& cn, platform::db::DataControl* list,
                      const QString& table, const QString& keyColumn, const QVariant& key,
                      const std::function<void()>& dialog) {
  // Both names go into the SQL text as they are, so only plain identifiers pass. The key goes in
  // as a parsed integer: "ID" and "42" give "ID = 42".
  static const QRegularExpression name(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  if (!list || !name.match(table).hasMatch() || !name.match(keyColumn).hasMatch()) return false;
  bool number = false;
  const qlonglong k = key.toLongLong(&number);
  if (!number) return false;
  const QString criterion = keyColumn + QStringLiteral(" = ") + QString::number(k);
  int lockFlag = 0;
  QString command;
  // A refused lock shows the list again on that record (the bookmark asks for it).
  QVariant bookmark;
  const platform::db::RecordsetPtr shown = list->recordset();
  // Without a current visible row the bookmark stays an invalid QVariant.
  if (shown && shown->isOpen() && shown->currentVisibleRow() >= 0) bookmark = shown->Bookmark();
  if (core::BlockRdAdoTB(
          cn, list, command,
          QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE ") + criterion,
          lockFlag, bookmark) != 0)
    return false;
  // The lock ends with the dialog, whatever the dialog did.
  struct Release {
    platform::db::ConnectionPtr& cn;
    platform::db::DataControl* list;
    QString& command;
    int& lockFlag;
    QString position;
    // A destructor also runs when the dialog throws and the exception is caught further up. It
    // exists only once the lock was granted, so a refusal releases nothing here.
    ~Release() { core::SBlockRdAdoTB(cn, list, command, lockFlag, position); }
  } release{cn, list, command, lockFlag, QStringLiteral("+") + criterion};
  dialog();
  return true;
}

}  // namespace docdialogs
