#pragma once
// Last sale prices: one row of tbUltVend (ARTICOLI) per sale of an article to a customer,
// with its price, discounts, factors, date, quantity and the document it came from. The rows
// of one customer and article are read newest first (by their key SQZ, which grows with every
// new row); at most five of them remain after a sale is added.

#include <QString>
#include <QVariant>

#include "platform/db/fwd.h"

namespace docengine {

// What the recording reads from the article selection window and from the document window
// it works for: the current article (NUMERO; VALORE1, VALORE2 and PESONETTO for the factor
// modes 2 and 3), the customer code of the hidden field vrf7, the document's head (DATA,
// CODICE_PAG, VALUTA, CAMBIO and the number column) and its current row (VAR, VAR1).
struct LastSaleWindows {
  platform::db::RecordsetPtr article;
  QString customer;
  platform::db::RecordsetPtr head;
  platform::db::RecordsetPtr row;
};

// The statement of the rows of a customer and an article, newest first.
QString UltVendSql(qlonglong customer, qlonglong article);

// Records a sale into `cursor` (the customer's and article's rows, newest first): mode 1
// rewrites the cursor's current row, mode 2 adds a row and then deletes the oldest rows
// beyond five. Blank discounts and factor (null or empty text) are not written; the factor
// only with NoFatMlt 1, 4 or 6 and when not 0; with NoFatMlt 2 or 3 the three factors come
// from the article. The date is the head's DATA as "dd-mm-yy", or the note so written when
// `docKind` is message 1527 (a conversion). Returns 0, or -1 when the row was not written
// (a refused add or save is reported by the lock protocol, any other error by the box with
// "Sect. ElabUltPVend()"); a row already saved stays saved.
int ElabUltPVend(int mode, double listPrice, float markup, const QVariant& discount1,
                 const QVariant& discount2, const QVariant& factor, double salePrice,
                 double basePrice, int markupFlag, double quantity, const QString& docKind,
                 const QString& numberColumn, const LastSaleWindows& windows, const QString& code,
                 const QString& note, const platform::db::RecordsetPtr& cursor);

}  // namespace docengine
