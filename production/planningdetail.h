#pragma once
// The planning detail of a document row: the customer orders the row was planned, ordered or
// launched for, read from a traceability table of MOVIMENT and shown as a tree in the planning
// detail window, the row at the top ("A") and one keyless node per entry, in SQZ1 order.
//
// The caller names the table; only the traceability tables are read: tbTracc (planning, with
// the ordered and launched quantities), tbTracc1 (planning to orders), tbTraccLanc (production
// launches, which show no counterparty), tbTraccOrdOF (supplier orders, the counterparty named
// by the header's NOMIN_CF) and tbTraccOrdRC (requests for offers, read as the general case).
// Any other name reads nothing and shows nothing.

#include <QString>

namespace orders {
class frmDetPnf;
}
namespace platform::db {
class DataControl;
}

namespace production {

// Fills `window` for the current row of `rows` (its header in `header`), re-opening `tracc` on
// `table` for the row's SQZ, and shows it modally. Nothing when there is no current row or the
// rows' tag reads as 0. A traced customer order that is gone stops the list with message 8.
// Errors: the error box with "Sect. DettPianif()". The window is unloaded at the end.
void DettPianif(orders::frmDetPnf& window, platform::db::DataControl* rows,
                platform::db::DataControl* header, platform::db::DataControl* tracc,
                const QString& table);

// The known traceability table that `name` names (compared without regard to case), empty
// for any other name.
QString traceabilityTable(const QString& name);

// Registers the opener "DettPianif": the window, the rows, header and traceability data
// controls and the table name.
void registerPlanningDetail();

}  // namespace production
