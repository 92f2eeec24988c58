#pragma once
// The documents a ticket links to: the link picker of the ticket card's " Materiali e
// lavorazioni " frame (SeekCollTck), which lists the calls, activity reports or job orders of
// the working year and writes the chosen document's code and year into the ticket.

#include <QString>

#include "platform/db/fwd.h"

class QWidget;

namespace pickers {
class SeekCondition;
}

namespace tickets {

// The link picker for `lookup` ("Contratti Chiamate", "Contratti Attività", "Contratti
// Commesse"): the code-table picker over the working year's documents that meet `condition`;
// a confirmed row writes its code and the four-digit year of its DATA into `ticket`, a
// cancelled one writes nothing. The focus goes back to `caller`.
void SeekCollTck(const QString& lookup, QWidget* caller, const platform::db::RecordsetPtr& ticket,
                 const pickers::SeekCondition& condition);

}  // namespace tickets
