/*
 * Turns a caught error into a message box and a result code. The path depends on the connection's
 * provider error list: an empty list means a run-time error, a lock conflict in first place
 * releases the caller's locks and tells who holds the record, and other errors are listed. The
 * last two paths clear the connection's list once the box has been shown, so a later call does not
 * report the same errors again.
 */
#include "core/data/lockerror.h"

#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/ui/dialogs.h"

namespace core {

namespace ui = platform::ui;

// Returns -1 for a refused lock or a network failure reported by the provider, else 0. A non-empty
// `section` is rewritten in the caller's string: "S10-1" comes back as " [Sect. S10-1]".
int MsgErroreBlocco(const std::shared_ptr<platform::db::Connection>& cn, const ErrObject& err,
                    int& lockFlag, QString& section) {
  ui::restorePointer();
  if (err.Number == 0) return 0;
  if (!section.isEmpty()) section = " [Sect. " + section + "]";
  // A copy, so the rollback and the clearing further down cannot change what is being reported; a
  // null connection counts as no provider errors.
  const platform::db::ProviderErrors errors = cn ? cn->Errors() : platform::db::ProviderErrors();

  // A run-time error.
  if (errors.isEmpty()) {
    section = kCrLf + section.trimmed();
    if (err.Number == platform::db::err::RecordGone) {
      QString text;
      {
        ComposingBox guard;
        text = DizionMsg(8);
      }
      ui::Dialogs::msgBox(text, ui::vbOKOnly + ui::vbInformation, QStringLiteral("Zumel"));
    } else if (err.Number > 0) {
      QString text;
      {
        ComposingBox guard;
        text =
            DizionMsg(154) + " " + QString::number(err.Number) + " - " + err.Description + section;
      }
      ui::Dialogs::msgBox(text, ui::vbOKOnly, QString());
    }
    return 0;
  }

  // A refused lock: who holds the record.
  if (errors.first().NativeError == platform::db::err::LockConflictNative) {
    try {
      // The flag is reset before the release and rollback, so it stays 0 even when one of them
      // throws; the handler then returns 0 without a box.
      const bool wasLocked = lockFlag != 0;
      lockFlag = 0;
      if (wasLocked) {
        lockdetail::releaseLocksOf(cn);
        if (cn->transactionLevel() > 0) cn->RollbackTrans();
      }
      QString text;
      {
        platform::db::LockHolder holder;
        // Without a default database the holder is not looked up, and the text carries only the
        // two general messages.
        const bool known =
            !cn->DefaultDatabase().isEmpty() && lockdetail::refusalHolder(cn, holder);
        text = lockConflictText(known ? &holder : nullptr);
        if (known && session().UtService && !section.isEmpty()) text += kCrLf + section.trimmed();
      }
      ui::Dialogs::msgBox(text, ui::vbOKOnly, QString());
      cn->Errors().clear();
      return -1;
    } catch (...) {
      return 0;
    }
  }

  // The provider's errors.
  const int result = err.Number == platform::db::err::NetworkFailure ? -1 : 0;
  QString list;
  int previous = 0;
  for (qsizetype i = 0; i < errors.size() && i < 5; ++i) {
    const platform::db::ProviderError& e = errors[i];
    // Stops at the first number equal to the one before it: 10, 10, 20 lists just the first error.
    if (i > 0 && e.Number == previous) break;
    previous = e.Number;
    list += "Error " + QString::number(e.Number) + " - " + e.Description + kCrLf +
            "   (Source: " + e.Source + ")" + kCrLf + "   (SQL State: " + e.SQLState + ")" + kCrLf +
            "   (NativeError: " + QString::number(e.NativeError) + ")" + kCrLf;
    if (!e.HelpFile.isEmpty())
      list += "   (HelpFile: " + e.HelpFile + ")" + kCrLf +
              "   (HelpContext: " + QString::number(e.HelpContext) + ")" + kCrLf;
    list += kCrLf;
  }
  QString text;
  {
    ComposingBox guard;
    text = DizionMsg(227) + section + kCrLf + list + section;
  }
  ui::Dialogs::msgBox(text, ui::vbOKOnly, QString());
  cn->Errors().clear();
  return result;
}

QString lockConflictText(const platform::db::LockHolder* holder) {
  ComposingBox guard;
  QString text = DizionMsg(87) + kCrLf + DizionMsg(136);
  // A null holder leaves out the database, login and host lines.
  if (holder)
    text += kCrLf + kCrLf + "Database Name: " + holder->database + kCrLf +
            "LoginName: " + holder->login + kCrLf + "HostName: " + holder->host;
  return text;
}

// Works on a copy, so the caller's section text stays unbracketed.
int MsgErroreBlocco(const std::shared_ptr<platform::db::Connection>& cn, const ErrObject& err,
                    int& lockFlag, const QString& section) {
  QString s = section;
  return MsgErroreBlocco(cn, err, lockFlag, s);
}

}  // namespace core
