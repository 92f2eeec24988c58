#pragma once
// The common error box: every procedure's handler reports the error that reached it here,
// with a section text naming the procedure (and the step, the SQL or the values involved).

#include <QString>
#include <exception>
#include <memory>
#include <stdexcept>

namespace platform::db {
class Connection;
class DbError;
struct LockHolder;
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

// The text the box shows (for callers that add to it, and for tests).
QString errorBoxText(const ErrObject& err, const QString& section);

// The report of the record-lock procedures, on the connection the failure happened on
// (`section` comes back as " [Sect. " + section + "]" ...):
// - no provider errors (a run-time error): 3021 shows message 8, other positive numbers the
//   error line; result 0;
// - a refused lock (first provider error with native error 1222): with the lock flag set,
//   the connection's locks are given up; the flag is cleared; messages 87 and 136 and the
//   holder's database, login and workstation from the lock registry are shown; result -1
//   (0, quietly, when the holder cannot be read);
// - other provider errors: message 227 and the list of at most 5 of them (a repeat of the
//   previous number ends it); result -1 for a network failure, else 0.
// The connection's error list is cleared after a report of provider errors.
int MsgErroreBlocco(const std::shared_ptr<platform::db::Connection>& cn, const ErrObject& err,
                    int& lockFlag, QString& section);
int MsgErroreBlocco(const std::shared_ptr<platform::db::Connection>& cn, const ErrObject& err,
                    int& lockFlag, const QString& section);

// The text of the lock-conflict box: message 87, CR LF, message 136 and, when the holder is
// known, its database, login and workstation. A dictionary that fails gives its fixed texts
// without a box of its own.
QString lockConflictText(const platform::db::LockHolder* holder);

}  // namespace core
