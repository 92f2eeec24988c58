/*
 * Opens a connection of its own for each call, runs the caller's write inside a transaction scope
 * on it and reduces the outcome to one bool. If the connection fails to open, the write is not
 * called at all.
 */
#include "activities/atttx.h"

#include "core/data/dbopen.h"
#include "core/data/lockerror.h"
#include "core/session/session.h"
#include "core/text/errbox.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/transaction.h"

namespace activities {

namespace db = platform::db;

bool runReportTransaction(const QString& step,
                          const std::function<bool(const db::ConnectionPtr& cn)>& write) {
  db::ConnectionPtr cn;
  db::RecordsetPtr none;
  if (core::ApriDBAdo(nullptr, nullptr, core::session().PathDitta + QStringLiteral("CONTRATTI.mdf"),
                      QString(), cn, none) != 0)
    return false;
  const QString section = QStringLiteral("[ ") + step + QStringLiteral(" ]");
  bool done = false;
  {
    db::TransactionScope tx(cn);
    try {
      if (write(cn)) {
        // The flag is set after commit() returns, so a commit that throws still gives false.
        tx.commit();
        done = true;
      } else {
        tx.rollback();
      }
    } catch (const db::DbError& e) {
      // Rolled back before the box appears, so the transaction does not stay open while the user
      // reads it.
      tx.rollback();
      int lockFlag = 0;
      if (e.kind() == db::DbErrorKind::LockConflict)
        core::MsgErroreBlocco(cn, core::ErrObject::from(e), lockFlag, section);
      else
        core::MsgErroreSect(core::ErrObject::from(e), section);
    } catch (const std::exception& e) {
      tx.rollback();
      core::MsgErroreSect(core::ErrObject::from(e), section);
    }
  }
  return done;
}

}  // namespace activities
