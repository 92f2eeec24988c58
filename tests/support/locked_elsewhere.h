#pragma once
// Another workstation inside the test's process: a connection to the catalog of a given
// connection, named as another user's workstation, that holds the rows of a statement locked
// (BlockRdAdoXX) until the object goes. (A holder in a process of its own is HeldElsewhere.)
//
//   testsupport::LockedElsewhere held(articoli, "SELECT * FROM tbArticoli WHERE NUMERO = 1");
//   ASSERT_TRUE(held.locked());

#include <QString>

#include "core/data/locks.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

namespace testsupport {

class LockedElsewhere {
 public:
  LockedElsewhere(const platform::db::ConnectionPtr& catalog, const QString& sql,
                  const QString& workstation = QStringLiteral("ANNA@WS-B")) {
    platform::db::ConnectionInfo info =
        platform::db::ConnectionInfo::parse(catalog->ConnectionString());
    info.applicationName = QStringLiteral("Zumel/") + workstation;
    other_ = platform::db::Connection::create();
    other_->Open(info.toString());
    locked_ = core::BlockRdAdoXX(other_, held_, sql, flag_) == 0;
  }
  ~LockedElsewhere() {
    platform::db::RecordsetPtr none;
    if (flag_ != 0) core::SBlockRdAdoXX(0, none, held_, QString(), flag_);
    if (held_ && held_->isOpen()) held_->Close();
  }
  LockedElsewhere(const LockedElsewhere&) = delete;
  LockedElsewhere& operator=(const LockedElsewhere&) = delete;

  // Whether the rows are held now.
  bool locked() const { return locked_; }

 private:
  platform::db::ConnectionPtr other_;
  platform::db::RecordsetPtr held_;
  int flag_ = 0;
  bool locked_ = false;
};

}  // namespace testsupport
