#pragma once
// The rules every writer of a new help-desk ticket follows (the ticket register and card, and
// the activity-mandate scheduler of the contracts): the coded lists of the ticket's values,
// the request number and the new-ticket defaults.

#include <QString>
#include <functional>

#include "platform/db/fwd.h"

namespace contracts {

// The coded lists of the tickets (dictionary tbControlli, code in RIF1).
inline constexpr int kStates = 438;     // STATO: 0 new or reopened, 3 red light, 5 closed
inline constexpr int kPriorities = 25;  // PRIORITA: 0 new, 1 urgent, 4 high, 3 medium
inline constexpr int kExpected = 440;   // PREVISTO: 1 new, 0 red light, -1 escalated; RIF2 days
inline constexpr int kSources = 460;    // SOURCE: 3 new, 5 a contract service

// The request number of a ticket: its SQZ with at least four digits, never cut ("0007",
// "12345").
QString ReqNum(qlonglong sqz);

// The stored text of the entry of `list` whose code is `code` (the one form the tickets'
// columns hold it in, whatever the user's language); empty when the list has none.
QString listText(int list, int code);

// Adds a ticket to `rs` (a recordset over tbTickets): the new-ticket defaults (dates, the
// logged user as the person in charge, the first state, priority, expected time and source),
// then `fill` for the caller's own columns, the save, and the request number written as a
// second saved change. 0 when the ticket has its number; -1 after a reported failure (a
// ticket whose second save failed stays without its number). The new ticket stays current.
int NuovoTicket(const platform::db::RecordsetPtr& rs,
                const std::function<void(platform::db::Recordset&)>& fill = {});

}  // namespace contracts
