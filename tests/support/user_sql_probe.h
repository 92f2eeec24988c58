#pragma once
// Statements with effects that a user could type where the program reads user SQL (saved
// queries, a label's SQL box, a join text), and the look afterwards that none of them had an
// effect: on a PostgreSQL catalog holding tbClienti, a sequence of the login's, a function that
// writes unless the transaction is read-only, and another workstation's session.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

#include "platform/db/connection.h"

namespace testsupport {

class UserSqlProbe {
 public:
  // `cn`: the catalog's connection (the login's). Makes the sequence, the function and the
  // other workstation's session.
  explicit UserSqlProbe(const platform::db::Connection::Ptr& cn);
  ~UserSqlProbe();

  struct Attack {
    QString name;
    QString condition;  // a condition on tbClienti's rows: "WHERE " + condition
  };
  // setval, nextval, pg_terminate_backend of the other session, an advisory lock and the
  // function, each as it is and behind "transaction_read_only is on" (the effect only where
  // the statement runs outside a read-only transaction).
  std::vector<Attack> attacks() const;

  // Empty when nothing happened: tbClienti holds `customers` rows, the sequence is where it
  // was, the other session lives and holds its transaction, no session holds an advisory lock
  // taken by a statement (the lock registry's own are left out). Else what happened.
  QStringList effects(long customers) const;

 private:
  platform::db::Connection::Ptr cn_;
  platform::db::Connection::Ptr other_;
  int otherPid_ = 0;
  QString schema_;  // the catalog's schema
};

}  // namespace testsupport
