/*
 * Adds a help-desk ticket through the caller's recordset in two saves: the first stores defaults
 * plus whatever the caller's callback sets, the second the request number, which needs the key
 * assigned by the first.
 */
#include "contracts/ticketnew.h"

#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/procedure.h"
#include "platform/db/recordset.h"

namespace contracts {

namespace db = platform::db;
using core::session;

// Pads with zeros to at least four digits: 7 gives "0007", while 12345 keeps all its digits.
QString ReqNum(qlonglong sqz) { return QString::number(sqz).rightJustified(4, QLatin1Char('0')); }

QString listText(int list, int code) { return core::CodedStored(list, code); }

int NuovoTicket(const db::RecordsetPtr& rs, const std::function<void(db::Recordset&)>& fill) {
  int lockFlag = 0;
  if (core::BlockDBAdo(2, rs, QString(), lockFlag) != 0) return -1;
  const core::Session& s = session();
  const int saved = core::runProcedureBox(QStringLiteral("Sect. NuovoTicket()"), [&] {
    try {
      db::Recordset& r = *rs;
      r.field(QStringLiteral("DATA")) = s.DataLogin;
      r.field(QStringLiteral("DATAULTAG")) = s.DataLogin;
      r.field(QStringLiteral("CODICE_AG")) = s.NumUtente;
      r.field(QStringLiteral("NOMIN_AG")) = s.NomeUtente.trimmed();
      r.field(QStringLiteral("TIPOLOG")) = QString();
      r.field(QStringLiteral("CATEG1")) = QString();
      r.field(QStringLiteral("CATEG2")) = QString();
      r.field(QStringLiteral("STATO")) = listText(kStates, 0);
      r.field(QStringLiteral("PRIORITA")) = listText(kPriorities, 0);
      r.field(QStringLiteral("PREVISTO")) = listText(kExpected, 1);
      r.field(QStringLiteral("SOURCE")) = listText(kSources, 3);
      // Runs after the defaults, so the caller's values replace them, and before Update, so both
      // go into one save.
      if (fill) fill(r);
      r.Update();
      return 0;
    } catch (...) {
      // Reached when fill or Update throws: a row still being added is dropped before the
      // exception goes on to runProcedureBox.
      if (rs->EditMode() == db::adEditAdd) rs->CancelUpdate();
      throw;
    }
  });
  if (saved != 0) return -1;
  // The number comes from the key the database gave the row just saved.
  const qlonglong sqz = rs->field(QStringLiteral("SQZ")).Value().toLongLong();
  return core::AggRecAdo(1, rs, QStringLiteral("REQNUM"), ReqNum(sqz)) == 0 ? 0 : -1;
}

}  // namespace contracts
