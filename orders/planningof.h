#pragma once
// Supplier orders from the proposals of a planning (tbOrdForn, linked through tbTracc1 to the
// customer orders that caused them). The planning window that lists the proposals calls these
// routines and is reached by the designed names of its members: the section grid FGrid1, the
// supplier DatForn, the order date MaskEdBox1, the combo tool "Deposito" of band "Principale"
// of ActiveBar22, the planning DatPiano (field CODICE), the check box Check14 (order rows by
// proposal) and its header and proposals data controls.
//
//   PianiffOF1(1, 0, false, window, settings, proposals, nullptr, nullptr);  // prices, sections
//   PianiffOF2(window, "OF", 1, "000000", 0, 1, DatMov, DatMovv, nullptr);   // one order each

#include <QString>

#include "platform/db/fwd.h"

class QWidget;

namespace platform::db {
class DataControl;
}

namespace orders {

// Prices the proposals of `proposals` (in its order) from the article's price list
// `priceList` (0 keeps the proposals' prices, 1 the article's list, 2 to 4 the supplier lists
// of tbArtForn), completes their supplier notes and, with `supplierMode` 1 unless `option` is
// checked, their supplier by the article's usual one; then splits them into sections (SEZ),
// one per future order, by supplier, parent code (RAGGCODP) and delivery dates within RAGGRUP
// days (UNICOLANC: one order per supplier), and lists the sections in the caller's FGrid1.
// `settings` is the row of the grouping settings (none or empty: UNICOLANC and RAGGCODP off,
// RAGGRUP 3); `tracc` and `suppliers` are the caller's recordsets for the traceability and
// supplier look-ups (created when null). With `option` checked, proposals without a code keep
// their values and join the section they follow. True when every proposal was sectioned.
bool PianiffOF1(int priceList, int supplierMode, bool option, QWidget* caller,
                const platform::db::RecordsetPtr& settings,
                const platform::db::RecordsetPtr& proposals, platform::db::RecordsetPtr tracc,
                platform::db::RecordsetPtr suppliers);

// Creates one order of the kind `suffix` ("OF" supplier orders, "RC" requests for offers) per
// line of the caller's FGrid1 and writes the line's proposals into it through the conversion
// engine. `numbering` 1 numbers the orders by the order numbering (from character
// `numberStart` of the number when above 0), 0 by their key; `format` is ElabFrmNm's. `notes`
// is the conversion's notes flag; `header` and `proposals` are the caller's data controls the
// orders and proposals are read into; `tracc` receives the orders' traceability rows (opened
// on tbTraccOrd + suffix when null). True when every line became an order.
bool PianiffOF2(QWidget* caller, const QString& suffix, int numbering, const QString& format,
                int numberStart, int notes, platform::db::DataControl* header,
                platform::db::DataControl* proposals, platform::db::RecordsetPtr tracc);

// Formats the visible number NUMERO of the current row of `header` with `format` ("000000"
// turns 12 into "000012"): nothing for a blank format, a format not beginning with "0" or a
// number longer than the format.
void ElabFrmNm(const QString& format, const platform::db::RecordsetPtr& header);

}  // namespace orders
