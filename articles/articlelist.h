#pragma once
// The statements of the article list: the articles joined with the stock of one deposit.

#include <QString>

#include "platform/db/fwd.h"

namespace articles {

// The deposit suffix of an item of the deposit chooser (" 1 Principale", "10 Esterno"): its
// first two characters trimmed, the main deposit's "1" giving the empty suffix.
QString suffixOfItem(const QString& item);

// "SELECT select FROM tbArticoli INNER JOIN tbArt<suffix> ON ..." + condition (" WHERE ...",
// or empty) + " ORDER BY " + order (when given), limited to `limit` rows when it is not
// negative (0: an empty list that still names its columns).
QString listStatement(const QString& select, const QString& suffix, const QString& condition,
                      const QString& order, int limit = -1);

// The join of the articles with a deposit's stock, for searches of the list.
QString joinedTables(const QString& suffix);

// The recordset is open and on a row (neither at its beginning nor at its end).
bool onRow(const platform::db::RecordsetPtr& rs);

// The order column of the lists: the description, or the code when the company sorts by code.
QString listOrder();

}  // namespace articles
