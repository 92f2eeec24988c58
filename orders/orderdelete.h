#pragma once
// The deletion of one order, quote or request for offer of the order window ("Cancella").
//
// The whole document goes in one transaction or not at all: its header, rows and attachment
// register rows are locked first (a record another workstation holds stops the deletion with
// the holder named, before anything is written); then, row by row, a supplier order's
// traceability goes and a customer or supplier order without NOMOVMAG gives back the stock
// effects of its open article rows (CancArtt on a hidden article selection window); then the
// attachment rows, the rows and the header. A row whose stock refuses to be given back, or any
// error, leaves the document as it was; attachment files are deleted only after the commit.
// A row's new quantity is written the same way, with the stock effects that follow it.

#include <QtGlobal>
#include <functional>

namespace platform::db {
class DataControl;
class Recordset;
}  // namespace platform::db

namespace orders {

struct OrderKind;

// Deletes the document `key` of the window's list `list` (its connection names the catalog).
// A header without causal type asks messages 76 and 254 first; a header no longer there gives
// message 224. True when the document was deleted.
bool deleteOrderDocument(const OrderKind& kind, platform::db::DataControl* list, qlonglong key);

// Deletes the current row of the rows data control `rows` of the document current in `header`
// in one transaction: the row is locked first (held by another workstation: the holder is named
// and nothing changes); then the stock effects of an open article row of a customer or supplier
// order without NOMOVMAG are given back, a supplier order's traceability rows of the row are
// deleted (one held elsewhere stops everything the same way) and the row goes. True when the
// row was deleted; `rows` is not moved.
bool deleteOrderRow(const OrderKind& kind, platform::db::DataControl* header,
                    platform::db::DataControl* rows);

// Whether a change of the quantity of the current row of `row`'s document `head` moves stock:
// an article row of a customer or supplier order without NOMOVMAG whose causal commits or
// orders.
bool orderRowMovesStock(const OrderKind& kind, platform::db::Recordset& head,
                        platform::db::Recordset& row);

// Writes `quantity` as the ordered, open and delivered quantity of the current row of `rows`
// together with its stock effects, which follow it (the commitment or order of the deposit,
// its parcel and the dated commitment), in one transaction: the row is locked first (held by
// another workstation: the holder is named), and a stock record held elsewhere or a failure
// leaves the row and the stock as they were. True when both were written; `rows` keeps its
// pending edit, which holds the same quantities.
bool changeOrderRowQuantity(const OrderKind& kind, platform::db::DataControl* header,
                            platform::db::DataControl* rows, double quantity);

// Reopens the document current in `header`: every row of `rows` gets its ordered quantity back
// as open and to-deliver quantity, is no longer done nor excluded (with `frozen` its lot is
// freed) and is given its prices by `reprice`; an article row of a customer or supplier order
// that moves stock takes the stock effects of its new open quantity with it (the deposit's
// commitment or order, its lot and the dated commitment), all in one transaction on the rows
// locked first. A row or a stock record held by another workstation (its holder named) or a
// failure leaves every row and the stock as they were. True when committed.
bool reopenOrderRows(const OrderKind& kind, platform::db::DataControl* header,
                     platform::db::DataControl* rows, bool frozen,
                     const std::function<void(platform::db::Recordset& row)>& reprice);

}  // namespace orders
