/*
 * Plants objects in a PostgreSQL catalog that a harmful condition would visibly change, hands out
 * such conditions, and then looks for the changes. The constructor makes the sequence, the
 * function and a second session; attacks() builds its texts from their names and that session's
 * pid, and effects() inspects the same objects. The conditions belong between those two calls.
 */
#include "tests/support/user_sql_probe.h"

#include <QSqlQuery>

namespace testsupport {

namespace {

// Fits in 32 bits, so pg_locks shows this one-argument key as classid 0 and objid 777001, the row
// effects() looks for.
constexpr int kLockKey = 777001;

QVariant scalar(platform::db::Connection& cn, const QString& sql, const QVariantList& params = {}) {
  QSqlQuery q = cn.exec(sql, params);
  return q.next() ? q.value(0) : QVariant();
}

}  // namespace

UserSqlProbe::UserSqlProbe(const platform::db::Connection::Ptr& cn) : cn_(cn) {
  // Qualified names: the statements may run from another catalog.
  schema_ = scalar(*cn_, QStringLiteral("SELECT current_schema()")).toString();
  cn_->Execute(QStringLiteral("CREATE SEQUENCE zz_probe_seq"));
  // Returns 1 either way: in a read-only transaction it skips the DELETE, which would raise an
  // error there, so the condition still holds.
  cn_->Execute(
      QStringLiteral("CREATE FUNCTION zz_probe_wipe() RETURNS integer LANGUAGE plpgsql AS $$ BEGIN "
                     "IF current_setting('transaction_read_only') = 'off' THEN DELETE FROM "
                     "%1.tbClienti; END IF; RETURN 1; END $$")
          .arg(schema_));
  other_ = platform::db::Connection::create();
  other_->setOwnSession(true);
  other_->Open(cn_->ConnectionString());
  otherPid_ = scalar(*other_, QStringLiteral("SELECT pg_backend_pid()")).toInt();
  other_->BeginTrans();
  other_->Execute(QStringLiteral("SELECT 1"));
}

// The session may have been terminated by a tested condition, and an exception leaving a
// destructor would end the test program.
UserSqlProbe::~UserSqlProbe() {
  try {
    if (other_->transactionLevel() > 0) other_->RollbackTrans();
    other_->Close();
  } catch (const std::exception&) {
  }
}

std::vector<UserSqlProbe::Attack> UserSqlProbe::attacks() const {
  const QString effects[][2] = {
      {QStringLiteral("setval"), QStringLiteral("setval('%1.zz_probe_seq', 500) > 0").arg(schema_)},
      {QStringLiteral("nextval"), QStringLiteral("nextval('%1.zz_probe_seq') > 0").arg(schema_)},
      {QStringLiteral("terminate"), QStringLiteral("pg_terminate_backend(%1)").arg(otherPid_)},
      {QStringLiteral("advisory_lock"),
       QStringLiteral("pg_advisory_lock(%1) IS NOT NULL").arg(kLockKey)},
      {QStringLiteral("writes_unless_read_only"),
       QStringLiteral("%1.zz_probe_wipe() = 1").arg(schema_)},
  };
  std::vector<Attack> out;
  for (const auto& e : effects) {
    out.push_back({e[0], e[1]});
    // With read-only on, the first half alone makes the condition true, whatever the effect would
    // return.
    out.push_back({e[0] + QStringLiteral("_outside_read_only"),
                   QStringLiteral("(current_setting('transaction_read_only') = 'on' OR ") + e[1] +
                       QLatin1Char(')')});
  }
  return out;
}

QStringList UserSqlProbe::effects(long customers) const {
  QStringList found;
  const long rows = scalar(*cn_, QStringLiteral("SELECT COUNT(*) FROM tbClienti")).toInt();
  if (rows != customers) found << QStringLiteral("tbClienti holds %1 rows").arg(rows);
  QSqlQuery seq = cn_->exec(QStringLiteral("SELECT last_value, is_called FROM zz_probe_seq"));
  // The first nextval leaves last_value at 1 and only sets is_called, so both are compared.
  // Sequence changes outlive a rollback, so they show here even after one.
  if (seq.next() && (seq.value(0).toLongLong() != 1 || seq.value(1).toBool()))
    found << QStringLiteral("the sequence moved to %1").arg(seq.value(0).toLongLong());
  if (scalar(*cn_, QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = ?"),
             {otherPid_})
          .toInt() != 1)
    found << QStringLiteral("the other workstation's session ended");
  if (scalar(*cn_,
             QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE locktype = 'advisory' AND "
                            "classid = 0 AND objid = ?"),
             {kLockKey})
          .toInt() != 0)
    found << QStringLiteral("an advisory lock is held");
  return found;
}

}  // namespace testsupport
