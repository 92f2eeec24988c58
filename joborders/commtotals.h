#pragma once
// The totals and costs of a job order or quote, apart from the window: the header's totals
// from its rows with the final offer that follows the costs, and what the list's sum of
// offers and costs takes from one header.

#include "platform/db/fwd.h"

namespace platform::db {
class Recordset;
}

namespace joborders {

// The totals engine in the job-order mode of the document (actual costs only for a job order,
// kind 3000, with PREVCONS set; an estimate otherwise) over `rows`, written into the header's
// current row without saving it; then, for an estimate with CALCOF set, the final offer from
// the costs (jobFinalOffer). 0, or -1 after the failure was reported.
int CalcTotJob(int kind, platform::db::Recordset& header, platform::db::Recordset& rows);

// The final offer of an estimate from its costs: the charges taken out of the per-unit part,
// the rest times QTAPROD unless CALCQTA1, the markup RICARICO, the exchange rate; PREVENTIVO
// is raised to that offer less SCONTO1 only when it lies below it.
void jobFinalOffer(platform::db::Recordset& header);

// The offer of one job order in the company's currency: PREVENTIVO / CAMBIO (0 or null as 1).
double jobOffer(platform::db::Recordset& header);
// The cost of one job order as the list's sum counts it: the actual totals, or for an
// estimate the purchase cost (price mode cost plus markup) times QTAPROD unless CALCQTA1;
// plus the raw-material and various costs.
double jobCost(platform::db::Recordset& header);

}  // namespace joborders
