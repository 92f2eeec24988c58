#pragma once
// The report of an error in the record-lock procedures: a refused lock names its holder from
// the lock registry, other provider errors are listed, run-time errors get the error line.

#include <QString>
#include <memory>

#include "core/text/errbox.h"

namespace platform::db {
class Connection;
struct LockHolder;
}  // namespace platform::db

namespace core {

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
