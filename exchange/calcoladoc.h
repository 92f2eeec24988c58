#pragma once
// The totals of a document the exchange has written (an imported document, a loaded receiving
// note or supplier order): its rows are read again, the common totals routine writes the
// header's totals, and a supplier order none of whose rows is still open is closed (RUNDOC 1).
// Everything is done on the header's connection, so inside the caller's open transaction.

#include <QString>
#include <QVariant>

namespace platform::db {
class Recordset;
}

namespace exchange {

// The contexts a caller names: the supplier order, the receiving note, or neither.
inline const QString kCalcSupplierOrder = QStringLiteral("7");
inline const QString kCalcReceivingNote = QStringLiteral("11");

// Totals the document `key` of kind `kind` (the exchange's kind position): `rows` is reopened
// on the header's connection with the rows of `rowsTable` that belong to the document, and
// `modeAcq`, `conai` and `iva` go to CalcTotMov1 as they are (the loading gives -1, 0, 0 for a
// supplier order and 0, 0, 0 for a receiving note; the import 0, -1 or 0, 0). The header is
// saved when the totals changed it. A header without a current row shows message 8 (with the
// context's document kind and key) and nothing else is done. Returns 0, or -1 after the
// failure was shown: the caller then keeps nothing of the document.
int CalcolaDoc(int kind, const QVariant& key, platform::db::Recordset& header,
               platform::db::Recordset& rows, const QString& rowsTable, double modeAcq,
               double conai, double iva, const QString& context);

}  // namespace exchange
