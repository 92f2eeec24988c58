#pragma once
// The line pricing of the selection window: the sale price of a line (PrezScar, with the
// article's numbered lists PrezScar1, the VAT-inclusive price PrezScar2 and the purchase-cost
// fields SSLstAcqRic) and the purchase price (PrezCar). Both run when the quantity was
// accepted and fill the window's price, discount, factor, exchange, category and hidden
// fields; the line writer reads them from there.

#include <QString>
#include <QVariant>
#include <array>
#include <optional>

#include "platform/db/fwd.h"

class QLineEdit;
class QWidget;

namespace lines {

class frmSeekA;

// ---- rules without a window ---------------------------------------------------------------

// The article list a line takes (1 to 9, 0 for list 10; nullopt: none). `headerList` is the
// header's PREZZ_LIST (null: list 1), `minimums[n]` the minimum quantity QTALIST<n> of list n
// (index 2 to 10; 0 = none). From the customer's list on, a run of lists with minimums is a
// ladder of quantity tiers: the line takes the highest list of the run whose minimum it
// reaches. Caller code 9 always takes list 1.
std::optional<int> articleListNumber(const QString& callerCode, const QVariant& headerList,
                                     double quantity, const std::array<double, 11>& minimums);

// The purchase price break of a quantity (1 to 4) from the minimums ACQ2B, ACQ3B, ACQ4B: the
// highest break whose minimum is above 0 and reached, break 1 below ACQ2B or without it.
int purchaseBreak(double quantity, double acq2b, double acq3b, double acq4b);

// ---- the window's procedures ---------------------------------------------------------------

// The sale price of the line of `article` (the window's current article) for a document of
// causal type `causal` and side `side`.
void PrezScar(frmSeekA& w, qlonglong article, const QString& causal, const QString& side);
// The article's numbered lists into the price fields of the window (`quantity` the line's);
// the list caption `Label2` names the list taken.
void PrezScar1(frmSeekA& w, const platform::db::RecordsetPtr& article, double quantity);
// The price in `price` made VAT-inclusive (`fromTotals`: called by the line totals).
void PrezScar2(frmSeekA& w, const platform::db::RecordsetPtr& article, QLineEdit* price,
               bool fromTotals);
// Shows or hides the purchase cost and the mark-up over it.
void SSLstAcqRic(frmSeekA& w, bool show, const QString& causal, const QString& side, double cost);
// The purchase price of the line from the article's supplier rows for the document's
// supplier `supplier`.
void PrezCar(frmSeekA& w, qlonglong article, qlonglong supplier, const QString& causal,
             const QString& side);

}  // namespace lines
