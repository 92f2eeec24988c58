/*
 * Loads the colour legend of the ticket lists and holds the date rules of tickets. The day or
 * month order taken from the session's format serves both the ZDATE expression over a column and
 * the working date's ISO text, so the two sides of a comparison are read alike. The overdue test
 * takes dates already parsed and needs neither session nor database.
 */
#include "tickets/ticketrules.h"

#include <QSqlQuery>

#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/session/configflags.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/procedure.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"

namespace tickets {

namespace db = platform::db;
using core::session;

const LegendEntry* TicketLegend::find(const QList<LegendEntry>& table, const QString& text) {
  for (const LegendEntry& e : table)
    if (e.text == text) return &e;
  return nullptr;
}

int MSHFG_Variables(const db::ConnectionPtr& cn, TicketLegend& legend) {
  legend = TicketLegend();
  return core::runProcedureBox(QStringLiteral("Sect. MSHFG_Variables()"), [&] {
    QString dictionary = QStringLiteral("DIZIONARI");
    core::ElabNomeDB(dictionary, session().PathAltro);
    QSqlQuery q = cn->exec(
        QStringLiteral("SELECT d.STRINGA1, t.COLORE, t.LIVSEMAF, d.RIF2, d.CATEGORIA FROM ") +
            dictionary +
            QStringLiteral(".tbControlli d INNER JOIN tbTicketsColors t ON d.CATEGORIA = "
                           "t.CATEGORIA AND d.RIF1 = t.RIF1 WHERE d.CATEGORIA IN (?, ?, ?) "
                           "ORDER BY d.CATEGORIA, d.RIF1"),
        {kStates, kPriorities, kExpected});
    while (q.next()) {
      const int category = q.value(4).toInt();
      QList<LegendEntry>& table = category == kStates       ? legend.states
                                  : category == kPriorities ? legend.priorities
                                                            : legend.expected;
      // Skips rather than stops: rows of another list may still follow a full one.
      if (table.size() >= TicketLegend::kMaxEntries) continue;
      LegendEntry e;
      e.text = q.value(0).toString();
      const qint64 colour = q.value(1).toLongLong();
      // NULL also converts to 0, and either leaves the colour invalid.
      if (colour != 0) e.colour = core::oleColor(colour);
      e.flag = q.value(2).toInt();
      e.days = q.value(3).toString();
      table << e;
    }
    return 0;
  });
}

QString ticketDateOrder() {
  // mm/dd/yy gives mdy; a format with another start, or an empty one, gives dmy.
  return session().FmtData6.startsWith(QLatin1String("mm"), Qt::CaseInsensitive)
             ? QStringLiteral("mdy")
             : QStringLiteral("dmy");
}

QString ticketDateSql(const QString& column) {
  return QStringLiteral("ZDATE(") + column + QStringLiteral(", ") +
         db::sql::quoteText(ticketDateOrder()) + QStringLiteral(")");
}

QString workingDateIso() { return db::sql::zdateIso(session().DataLogin, ticketDateOrder()); }

bool isOverdue(double days, const QDate& from, const QDate& today) {
  if (!from.isValid() || !today.isValid() || from >= today) return false;
  if (days <= 0) return true;
  if (days < 1) return false;
  // With 3 days allowed, a ticket of 1 March is not overdue on 4 March (3 > 3 fails) but is on 5
  // March.
  return double(from.daysTo(today)) > days;
}

}  // namespace tickets
