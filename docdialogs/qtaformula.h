#pragma once
// The quantity formula of a document line: the small scroll bar beside a line's quantity asks
// for it (value -1 a quantity formula, +1 a price formula, 0 at rest). The formula dialog
// pickers::frmSeekX1 takes up to three values and two operators from the user, prepared from
// the company's formula settings (tbConf1 of ANNI: OPERAT1, OPERAT2, VALORE1..VALORE3) and the
// multiplying-factor mode NoFatMlt (3: two values and one operator; 5: the values may come
// from the article's extra data, and the quantity is replaced instead of multiplied).
//
// A quantity formula multiplies the quantity in the box by the result (mode 5: the result is
// the quantity), rounded to NumDecQ; a price formula writes the result unrounded. A result of 0
// writes nothing. The bar always ends enabled, at 0 and with the focus; setting it back to 0
// raises its change signal once more, which does nothing.
//
// Where the user's Tab would have validated the new quantity, the box commits it in code: the
// text is shown and marked changed, a bound box's field of the current record is assigned the
// number, and editingFinished() runs the box's edit-finished handlers. A new price is shown,
// marked and assigned the same way. The caller recalculates its line
// after the call, as it does after any formula.
//
//   connect(HScroll1, &QScrollBar::valueChanged, this, [this] {
//     docdialogs::CalcQtaLst(HScroll1, MaskEdBox5, MaskEdBox37, nullptr, nullptr);
//     CalcTot(0);
//   });

#include <QString>

#include "platform/db/fwd.h"

class QScrollBar;

namespace platform::ui {
class MaskEdBox;
}

namespace docdialogs {

// Runs the formula the bar's value asks for on the caller's boxes. `previousQuantity` (may be
// nullptr) receives the quantity before the formula when `rows` is given (the caller's
// article recordset, shown by the dialog's DatArticol) and the mode is not 5.
void CalcQtaLst(QScrollBar* bar, platform::ui::MaskEdBox* quantity, platform::ui::MaskEdBox* price,
                platform::ui::MaskEdBox* previousQuantity, const platform::db::RecordsetPtr& rows);
// One step of the formula: "+", "-", "*" and "/" (the last only by a number above 0) set
// `result` from the two operands; any other operator, and a division by 0 or by a negative
// number, leave it as it was.
void CalcQtaLst1(const QString& op, double& result, double first, double second);

}  // namespace docdialogs
