#pragma once
// The rules every writer of a ticket follows (the register, the ticket card, the contracts'
// activity-mandate scheduler): the new-ticket defaults, the request number, and the colour
// legend of the register's list (tbTicketsColors of CONTRATTI joined with the dictionary's
// coded lists 438 states, 25 priorities and 440 expected times).

#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <functional>

#include "contracts/ticketnew.h"
#include "platform/db/fwd.h"

namespace tickets {

// The coded lists, the request number and the new ticket are the contracts area's, whose
// scheduler writes tickets too.
using contracts::kExpected;
using contracts::kPriorities;
using contracts::kSources;
using contracts::kStates;
using contracts::listText;
using contracts::NuovoTicket;
using contracts::ReqNum;
inline constexpr int kSortOrders = 450;  // the register's "Ordina" choices, positions 0 to 7
inline constexpr int kDelayDates = 455;  // position 0 DATA, else DATAULTAG

// One coloured entry of a list: its stored text (the form a ticket's column holds it in,
// whatever the language of who wrote it), its background colour
// (invalid: the default one), its flag level (1 green, 2 yellow, 3 red; 0 none) and, for the
// expected times, the days allowed (RIF2).
struct LegendEntry {
  QString text;
  QColor colour;
  int flag = 0;
  QString days;
};

// The legend in memory: at most ten entries per list, in the order of their codes.
struct TicketLegend {
  static constexpr int kMaxEntries = 10;
  QList<LegendEntry> states;
  QList<LegendEntry> priorities;
  QList<LegendEntry> expected;
  // The entry whose text equals `text`; nullptr for none.
  static const LegendEntry* find(const QList<LegendEntry>& table, const QString& text);
};

// Loads the legend through `cn` (a connection to the company's CONTRATTI catalog): one query
// joining the dictionary's lists with tbTicketsColors on CATEGORIA and RIF1; entries without
// a legend row are not loaded, rows beyond the tenth of a list are ignored. 0, or -1 after
// the failure was reported ("Sect. MSHFG_Variables()"), the legend then empty.
int MSHFG_Variables(const platform::db::ConnectionPtr& cn, TicketLegend& legend);

// The overdue rule of one ticket: the expected time allows `days` (RIF2); `from` is the
// ticket's date and `today` the working date. Overdue when the days are 0 or less, or at
// least 1 and more days than that have passed; a delay between 0 and 1 never is.
bool isOverdue(double days, const QDate& from, const QDate& today);

// The order of the installation's date texts for ZDATE ("dmy", or "mdy" month first).
QString ticketDateOrder();
// ZDATE over a date-text column of tbTickets ("ZDATE(DATAULTAG, 'dmy')").
QString ticketDateSql(const QString& column);
// The working date as the ISO text ZDATE gives.
QString workingDateIso();

}  // namespace tickets
