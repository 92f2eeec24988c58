#include "core/text/errbox.h"

#include <new>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "platform/db/dberror.h"
#include "platform/ui/dialogs.h"

namespace core {

namespace ui = platform::ui;

namespace {

// While a box's text is being put together (its messages come from the dictionary), an
// error reported meanwhile shows no box of its own: the boxes never raise further boxes, and
// a failing dictionary cannot make the box and the lookup call each other.
int composing = 0;

}  // namespace

ComposingBox::ComposingBox() { ++composing; }
ComposingBox::~ComposingBox() { --composing; }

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
  ComposingBox guard;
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

void DataErrorBox(int number, const QString& description, bool& showBox, const QString& title) {
  showBox = false;
  // 383: a property that cannot be set on a bound control, raised by the controls' own
  // refreshing; nothing the user has to know.
  if (number == 383) return;
  platform::ui::Dialogs::msgBox(
      QStringLiteral("[Error] ") + QString::number(number) + QStringLiteral(" - ") + description,
      platform::ui::vbOKOnly, title);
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

}  // namespace core
