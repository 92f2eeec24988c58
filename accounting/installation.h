#pragma once
// The accounting setup of a new company: a small chart of accounts, the posting causes of the
// documents with their template lines, the VAT registers of sales, purchases and takings, and
// the accounts of the posting parameters. They come from data/accounting (chart.tsv,
// causes.tsv, templates.tsv, registers.tsv, params.tsv).

#include <QString>

#include "platform/db/fwd.h"

namespace accounting {

// Writes into a company's CONTAB what is missing of the setup: accounts and causes that are not
// there (a cause's template lines with the cause), the kind of the listed registers that are
// still sales registers, and the parameter accounts that are empty; what the company set stays.
// Empty when done, else what failed; nothing is written then.
QString installAccounting(platform::db::Connection& contab);

}  // namespace accounting
