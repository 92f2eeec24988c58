/*
 * Decides which alarm texts apply on a given day. AllarmCnt reads one settings row, turns its day
 * count and direction into a date window and runs the enabled checks against the company's
 * databases. Yearly deadlines are filtered here through deadlineInWindow, while orders and
 * instalments are compared inside the SQL. A hit writes a fixed slot of the text list, so the
 * checks do not depend on one another. The user's own alarm dates come last and use a warning
 * period per row instead of the shared window. A catalog that does not open ends the count and
 * keeps the slots already set.
 */
#include "tickets/alarms.h"

#include <QSqlQuery>

#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/procedure.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"

namespace tickets {

namespace db = platform::db;
using core::session;

namespace {

bool monthFirst() {
  return session().FmtData6.startsWith(QLatin1String("mm"), Qt::CaseInsensitive);
}
// Day and month order handed to ZDATE in the SQL; it comes from the same session format as
// monthFirst(), so dates read by the database and dates read here agree.
QString order() { return monthFirst() ? QStringLiteral("mdy") : QStringLiteral("dmy"); }
QString iso(const QDate& d) { return d.toString(Qt::ISODate); }

db::ConnectionPtr openCatalog(const QString& file) {
  db::ConnectionPtr cn;
  db::RecordsetPtr rs;
  // Any result but 0 becomes a null connection, which callers must test before they use it.
  if (core::ApriDBAdo(nullptr, nullptr, session().PathDitta + file, QString(), cn, rs) != 0)
    return nullptr;
  return cn;
}

bool any(const db::ConnectionPtr& cn, const QString& sql, const QVariantList& params) {
  QSqlQuery q = cn->exec(sql, params);
  return q.next();
}

}  // namespace

bool deadlineInWindow(int day, int month, const QDate& from, const QDate& to) {
  // The month has to be checked before a QDate is built from it. Text that is no number arrives as
  // 0 and is rejected here too.
  if (month < 1 || month > 12 || day < 1) return false;
  // Trying each year covers a window over New Year: with 20 December 2024 to 10 January 2025, 5
  // January fails for 2024 and matches for 2025.
  for (int year = from.year(); year <= to.year(); ++year) {
    const QDate first(year, month, 1);
    // The day is cut to the length of the month, so a deadline stored as 31 April counts as 30
    // April.
    const QDate date(year, month, std::min(day, first.daysInMonth()));
    if (date >= from && date <= to) return true;
  }
  return false;
}

void AllarmCnt(int mode, int& count, QStringList& texts, const QDate& today) {
  if (mode != 2) return;
  while (texts.size() < 8) texts << QString();
  // Raises count to at least 1 and leaves a higher value alone, so count tells that something was
  // found, not how many. A slot without a hit keeps the text the caller passed in.
  const auto set = [&](int slot, int form) {
    texts[slot] = core::DizionMsgFrm(form, QStringLiteral("tbForm"));
    count = std::max(count, 1);
  };
  core::runProcedure(QStringLiteral("Sect. AllarmCnt()"), [&] {
    db::ConnectionPtr x = openCatalog(QStringLiteral("XIMPOSTAZ.mdf"));
    if (!x) return;
    // The first row by ID holds the settings. Its ONOFF is the master switch: when it is 0, the
    // personal alarm dates are not looked at either.
    QSqlQuery a = x->exec(QStringLiteral("SELECT * FROM tbAllarm ORDER BY ID"));
    if (!a.next() || a.value(QStringLiteral("ONOFF")).toInt() == 0) return;
    const int delay = a.value(QStringLiteral("RITARDO")).toInt();
    const bool ahead = a.value(QStringLiteral("PIUMENO")).toInt() != 0;
    const auto flag = [&](const char* name) {
      return a.value(QString::fromLatin1(name)).toInt() != 0;
    };
    // A delay of 0 skips the window checks, but the personal alarm dates further down still run.
    if (delay > 0) {
      // With a delay of 7 on 10 March the window is 10 to 17 March when looking ahead, otherwise 3
      // to 10 March, both ends included.
      const QDate from = ahead ? today : today.addDays(-delay);
      const QDate to = ahead ? today.addDays(delay) : today;
      db::ConnectionPtr anni = openCatalog(QStringLiteral("ANNI.mdf"));
      if (!anni) return;
      const QList<std::pair<QString, bool>> categories{{QStringLiteral("F"), flag("SCADFIS")},
                                                       {QStringLiteral("P"), flag("SCADPERS")}};
      for (int i = 0; i < 2; ++i) {
        if (!categories[i].second) continue;
        QSqlQuery q = anni->exec(
            QStringLiteral("SELECT tbScadd.DATA FROM tbScadd INNER JOIN tbScad ON "
                           "tbScadd.NUMERO_DOC = tbScad.NUMERO_DOC WHERE tbScad.CATEGORIA = ?"),
            {categories[i].first});
        while (q.next()) {
          const QString d = q.value(0).toString();
          // Day and month with their separators: "dd/mm/..." or "mm/dd/...".
          int day = d.mid(0, 2).toInt(), month = d.mid(3, 2).toInt();
          // The text was cut as day first, so "03/25/..." gives day 3 and month 25 until the swap.
          // The year is not read, because these deadlines return yearly.
          if (monthFirst()) std::swap(day, month);
          if (deadlineInWindow(day, month, from, to)) {
            set(i, i == 0 ? 1644 : 1645);
            // One hit is enough for the slot, so the remaining rows are not read.
            break;
          }
        }
      }
      db::ConnectionPtr mov = openCatalog(QStringLiteral("MOVIMENT.mdf"));
      if (!mov) return;
      const QList<std::pair<QString, bool>> orders{{QStringLiteral("OC"), flag("ORDCLI")},
                                                   {QStringLiteral("OF"), flag("ORDFOR")}};
      for (int i = 0; i < 2; ++i) {
        if (!orders[i].second) continue;
        const QString h = QStringLiteral("tbMov") + orders[i].first;
        const QString r = QStringLiteral("tbMovv") + orders[i].first;
        if (any(mov,
                QStringLiteral("SELECT ") + h + QStringLiteral(".NUMERO_DOC FROM ") + h +
                    QStringLiteral(" INNER JOIN ") + r + QStringLiteral(" ON ") + h +
                    QStringLiteral(".NUMERO_DOC = ") + r + QStringLiteral(".NUMERO_DOC WHERE ") +
                    h + QStringLiteral(".RUNDOC = 0 AND ZDATE(") + r +
                    QStringLiteral(".DATACONS, ?) BETWEEN ? AND ?"),
                {order(), iso(from), iso(to)}))
          set(2 + i, i == 0 ? 1647 : 1648);
      }
      const QList<std::pair<QString, bool>> instalments{
          {QStringLiteral("tbSosp"), flag("SCADVEND")},
          {QStringLiteral("tbSospA"), flag("SCADACQ")}};
      for (int i = 0; i < 2; ++i) {
        if (!instalments[i].second) continue;
        if (any(anni,
                QStringLiteral("SELECT SQZ FROM ") + instalments[i].first +
                    QStringLiteral(" WHERE ZDATE(DATA_SCAD, ?) BETWEEN ? AND ?"),
                {order(), iso(from), iso(to)}))
          set(4 + i, i == 0 ? 1642 : 1643);
      }
      // The backup alarm, for the first company only, compared as designed.
      if (flag("SALVDAT") && session().PathDitta.endsWith(QLatin1String("001\\"))) {
        QSqlQuery q = anni->exec(QStringLiteral("SELECT SALVDATA FROM tbConf1"));
        if (q.next() && !q.value(0).toString().trimmed().isEmpty()) {
          const QDate saved = db::sql::zdate(q.value(0).toString(), monthFirst());
          if (saved.isValid()) {
            const qint64 days = ahead ? today.daysTo(saved) + 1 : saved.daysTo(today) - 1;
            if (days < delay) set(6, 1649);
          }
        }
      }
    }
    QSqlQuery p =
        x->exec(QStringLiteral("SELECT RITARDO, DATASCAD FROM tbAllarm1 WHERE ONOFF = 1"));
    while (p.next()) {
      const int warning = p.value(0).toInt();
      // A warning period of 0 switches the row off.
      if (warning == 0) continue;
      const QDate date = db::sql::zdate(p.value(1).toString(), monthFirst());
      if (!date.isValid()) continue;
      // Dates on the other side of today are dropped first, so the day differences below start
      // from 0 or more.
      if (ahead ? date < today : date > today) continue;
      // With a warning of 3 on 10 March, looking ahead fires for 12 March (2 + 1 = 3) but not for
      // 13 March; looking back fires for 7 March (3 - 1 = 2) but not for 6 March.
      const bool fires =
          ahead ? today.daysTo(date) + 1 <= warning : date.daysTo(today) - 1 < warning;
      if (fires) {
        set(7, 1650);
        break;
      }
    }
  });
}

}  // namespace tickets
