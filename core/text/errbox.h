#pragma once
// The common error box: every procedure's handler reports the error that reached it here,
// with a section text naming the procedure (and the step, the SQL or the values involved).

#include <QString>
#include <exception>
#include <memory>
#include <stdexcept>

namespace platform::db {
class DbError;
}  // namespace platform::db

namespace core {

// The line break of the message texts and of the files the system writes.
inline const QString kCrLf = QStringLiteral("\r\n");

// A run-time error of the program's own (file numbers, arguments), with the run time's
// numbers: 52 bad file number, 53 file not found, 55 file already open, 75 path/file access
// error, 76 path not found ...
class RuntimeError : public std::runtime_error {
 public:
  RuntimeError(int number, const QString& description, const QString& source = QString());
  int number() const { return number_; }
  const QString& description() const { return description_; }
  const QString& source() const { return source_; }

 private:
  int number_;
  QString description_;
  QString source_;
};

// The error that reached a handler: number, source and description.
struct ErrObject {
  int Number = 0;
  QString Source;
  QString Description;

  static ErrObject from(const platform::db::DbError& e);
  // DbError and RuntimeError keep their numbers; other exceptions get the run time's
  // nearest number (7 out of memory, 9 out of range, 5 for the rest).
  static ErrObject from(const std::exception& e);
};

// The box for an error: 0 when the number is 0 (nothing shown), else -1 after the box. An
// error reported while a box's text is being put together (a dictionary lookup failing
// inside it) shows no box of its own.
int MsgErrore(const ErrObject& err);
int MsgErroreSect(const ErrObject& err, const QString& section);

// The error event of a data control, as the windows handle it: a box "[Error] " + number +
// " - " + description (OK; no title, or `title` where the window names one: an empty one is
// the program's), nothing for error 383; either way the control shows no box of its own
// afterwards (`showBox` is cleared).
void DataErrorBox(int number, const QString& description, bool& showBox,
                  const QString& title = QStringLiteral(" "));

// The text the box shows (for callers that add to it, and for tests).
QString errorBoxText(const ErrObject& err, const QString& section);

// Held while a box's text is put together from the dictionary: an error reported meanwhile
// shows no box of its own (MsgErroreSect gives -1 at once), so that the boxes never raise
// further boxes and a failing dictionary cannot make the box and the lookup call each other.
class ComposingBox {
 public:
  ComposingBox();
  ~ComposingBox();
  ComposingBox(const ComposingBox&) = delete;
  ComposingBox& operator=(const ComposingBox&) = delete;
};

}  // namespace core
