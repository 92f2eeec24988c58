#pragma once
// The VAT of a document row: a row's VAT code (ALIQCOD) and its rate (CODICE_IVA) always
// agree. A rate typed into a rows grid takes its code from the installation's VAT codes
// (tbAlqIva), and the rows the line writer makes take their VAT from the document's header, the
// article or the company's default, in that order of precedence, as the window holds them at
// that moment (a header edited but not saved yet included).
//
//   docengine::RowVat vat;
//   if (!docengine::typedRowVat(rate, rows("ALIQCOD").Value(), vat)) cancel = true;

#include <QVariant>
#include <functional>
#include <optional>

#include "platform/db/fwd.h"

namespace docengine {

struct RowVat {
  QVariant rate;           // CODICE_IVA of the row: the rate in percent
  QVariant code;           // ALIQCOD: the VAT code
  QVariant nonDeductible;  // PERC_IND
  bool codeSet = true;     // false: only the rate is given (ALIQCOD and PERC_IND stay)
};

// The VAT code of `rate`: the row's own code `current` when that code has the rate, else the
// lowest code of the rate; nullopt when no code has it.
std::optional<RowVat> vatCodeOfRate(double rate, const QVariant& current);

// The code of a rate typed into a row whose code is `current`. A rate that no code has is
// refused with the "not found" message naming the rate, and false comes back.
bool typedRowVat(double rate, const QVariant& current, RowVat& vat);

// The VAT of a line the selection window writes for caller code `code`: the company's default,
// the article's sale (or, on a purchase line, purchase) VAT when the company takes the VAT from
// the articles, and the header's when the header forces its VAT or the company does not take it
// from the articles. `article` reads a column of the chosen article; `header` is the caller's
// header as its window holds it. Cash receipts (60) keep the article's; code 15 sets the rate
// only.
RowVat lineVat(int code, bool purchase, const std::function<QVariant(const char*)>& article,
               platform::db::Recordset& header);

}  // namespace docengine
