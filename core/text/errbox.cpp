#include "core/text/errbox.h"

#include <new>

#include "core/text/dizion.h"
#include "core/data/locks.h"
#include "core/session/session.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/ui/dialogs.h"

namespace core {

namespace ui = platform::ui;

namespace {

// While a box's text is being put together (its messages come from the dictionary), an
// error reported meanwhile shows no box of its own: the boxes never raise further boxes, and
// a failing dictionary cannot make the box and the lookup call each other.
int composing = 0;

struct Composing {
  Composing() { ++composing; }
  ~Composing() { --composing; }
  Composing(const Composing&) = delete;
  Composing& operator=(const Composing&) = delete;
};

}  // namespace

RuntimeError::RuntimeError(int number, const QString& description, const QString& source)
    : std::runtime_error(description.toStdString()),
      number_(number),
      description_(description),
      source_(source.isEmpty() ? QStringLiteral("Zumel") : source) {}

ErrObject ErrObject::from(const platform::db::DbError& e) {
  return ErrObject{e.number(), e.source(), e.description()};
}

ErrObject ErrObject::from(const std::exception& e) {
  if (auto* db = dynamic_cast<const platform::db::DbError*>(&e)) return from(*db);
  if (auto* rt = dynamic_cast<const RuntimeError*>(&e))
    return ErrObject{rt->number(), rt->source(), rt->description()};
  int number = 5;
  if (dynamic_cast<const std::bad_alloc*>(&e))
    number = 7;
  else if (dynamic_cast<const std::out_of_range*>(&e))
    number = 9;
  return ErrObject{number, QStringLiteral("Zumel"), QString::fromLocal8Bit(e.what())};
}

QString errorBoxText(const ErrObject& err, const QString& section) {
  const QString& crlf = kCrLf;
  Composing guard;
  QString description = err.Description;
  if (!section.isEmpty()) description += crlf + section;
  const Session& s = session();
  if (s.DizionAperto) {
    return DizionMsg(154) + " " + QString::number(err.Number) + " (User " + s.NomeUtente.trimmed() +
           ")" + crlf + "Source: " + err.Source + crlf + description;
  }
  return "Error No. " + QString::number(err.Number) + crlf + "Source: " + err.Source + crlf +
         description;
}

int MsgErroreSect(const ErrObject& err, const QString& section) {
  ui::restorePointer();
  if (err.Number == 0) return 0;
  if (composing > 0) return -1;
  const QString text = errorBoxText(err, section);
  // The common error box has no title of its own: the program's title shows.
  ui::Dialogs::msgBox(text, ui::vbOKOnly, QString());
  return -1;
}

int MsgErrore(const ErrObject& err) { return MsgErroreSect(err, QString()); }

int MsgErroreBlocco(const std::shared_ptr<platform::db::Connection>& cn, const ErrObject& err,
                    int& lockFlag, QString& section) {
  ui::restorePointer();
  if (err.Number == 0) return 0;
  if (!section.isEmpty()) section = " [Sect. " + section + "]";
  const platform::db::ProviderErrors errors = cn ? cn->Errors() : platform::db::ProviderErrors();

  // A run-time error.
  if (errors.isEmpty()) {
    section = kCrLf + section.trimmed();
    if (err.Number == platform::db::err::RecordGone) {
      QString text;
      {
        Composing guard;
        text = DizionMsg(8);
      }
      ui::Dialogs::msgBox(text, ui::vbOKOnly + ui::vbInformation, QStringLiteral("Zumel"));
    } else if (err.Number > 0) {
      QString text;
      {
        Composing guard;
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
      const bool wasLocked = lockFlag != 0;
      lockFlag = 0;
      if (wasLocked) {
        lockdetail::releaseLocksOf(cn);
        if (cn->transactionLevel() > 0) cn->RollbackTrans();
      }
      QString text;
      {
        platform::db::LockHolder holder;
        const bool known = !cn->DefaultDatabase().isEmpty() && lockdetail::refusalHolder(cn, holder);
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
    Composing guard;
    text = DizionMsg(227) + section + kCrLf + list + section;
  }
  ui::Dialogs::msgBox(text, ui::vbOKOnly, QString());
  cn->Errors().clear();
  return result;
}

QString lockConflictText(const platform::db::LockHolder* holder) {
  Composing guard;
  QString text = DizionMsg(87) + kCrLf + DizionMsg(136);
  if (holder)
    text += kCrLf + kCrLf + "Database Name: " + holder->database + kCrLf +
            "LoginName: " + holder->login + kCrLf + "HostName: " + holder->host;
  return text;
}

int MsgErroreBlocco(const std::shared_ptr<platform::db::Connection>& cn, const ErrObject& err,
                    int& lockFlag, const QString& section) {
  QString s = section;
  return MsgErroreBlocco(cn, err, lockFlag, s);
}

}  // namespace core
