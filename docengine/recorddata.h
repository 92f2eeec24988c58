#pragma once
// The counterparty, causal and withholding data that a record takes over when the user picks
// a customer or supplier or an accounting causal: ElabDatiAnagr (documents, contracts,
// activities, job orders...), ElabDatiPN and ElabDatiCaus (journal registrations),
// ElabRitenuta (the withholding settings) and CancDatiAnagr (the counterparty emptied).
// Each writes into the caller's current row; saving it is the caller's, except mode 2 of
// ElabDatiAnagr, which adds the row and saves it.

#include <QString>

#include "platform/db/fwd.h"

namespace docengine {

// Copies the counterparty's current row into the target's current row; the caller code
// chooses the code and name columns and the further columns taken over; kind "C" customer,
// "F" supplier; mode 2 adds a new row first and saves it at the end; `card` is the customer
// card number of the contracts ("600").
void ElabDatiAnagr(const QString& code, const QString& kind, int mode,
                   platform::db::Recordset& target, platform::db::Recordset& party,
                   const QString& card);
// Copies the counterparty into a journal header, with the rate and decimals of its currency
// (tbValute of VARIE, reached through `currencies`' connection) and, for a counterparty
// subject to withholding, the company's withholding settings.
void ElabDatiPN(const QString& kind, platform::db::Recordset& journal,
                platform::db::Recordset& party, platform::db::Recordset& currencies);
// Fills a journal header from an accounting causal: mode 0 takes the open-items and
// withholding switches from the causal, mode 1 from the two flags. `note` comes back with the
// causal's note when it was empty (causals above 9 but 32, 33 and 34).
void ElabDatiCaus(int mode, platform::db::Recordset& journal, platform::db::Recordset& causal,
                  double number, const QString& text, QString& note, bool openItems,
                  bool withholding);
// Copies INTEGRAT, RITACC, RITIMP, ENASARCO and TIPOCAUSRIT that are set in the source (the
// company's tbConf of ANNI without one) into the target's current row.
void ElabRitenuta(platform::db::Recordset& target, platform::db::Recordset* source);
// Empties the counterparty columns whose names end in `suffix`: the code 0, the name (unless
// it is the text of message 974), and with `clearAddress` the address columns; with `ask` the
// user confirms first (message 230).
void CancDatiAnagr(platform::db::Recordset& rs, const QString& suffix, bool clearAddress, bool ask);

}  // namespace docengine
