/*
 * Finds the VAT rate, code and non-deductible share that go together on a row. typedRowVat wraps
 * the table search of vatCodeOfRate with a message box and fills its output only on success.
 * lineVat does not search the table: it layers session, article and header values, and a later
 * source replaces all three values at once.
 */
#include "docengine/rowvat.h"

#include <cmath>

#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/values/numbers.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialogs.h"

namespace docengine {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

// The "not found" message of a record lookup, and the caption of the rate column of the VAT
// codes' picker.
constexpr int kMsgNotFound = 51;
constexpr int kMsgVatRate = 1167;

// The tolerance absorbs small differences between stored and typed rates: 22.004 counts as 22,
// 22.01 does not.
bool sameRate(double a, double b) { return std::fabs(a - b) < 0.005; }

// A header column, null where the header has no such column.
QVariant headerColumn(db::Recordset& header, const char* column) {
  const QString name = QLatin1String(column);
  return header.fields().indexOf(name) >= 0 ? header.field(name).Value() : QVariant();
}

}  // namespace

std::optional<RowVat> vatCodeOfRate(double rate, const QVariant& current) {
  db::ConnectionPtr cn;
  db::RecordsetPtr rs;
  // A failed open returns the same nullopt as a rate that has no code.
  if (core::ApriDBAdo(nullptr, nullptr, core::session().PathAltro + QStringLiteral("VARIE.mdf"),
                      QStringLiteral("SELECT CODICE_IVA, PERC_IVA, PERC_IND FROM tbAlqIva "
                                     "ORDER BY CODICE_IVA"),
                      cn, rs) != 0)
    return std::nullopt;
  std::optional<RowVat> found;
  for (; !rs->eof(); rs->MoveNext()) {
    if (!sameRate(rs->field("PERC_IVA").Value().toDouble(), rate)) continue;
    const QVariant code = rs->field("CODICE_IVA").Value();
    const bool own = !current.isNull() && code.toLongLong() == current.toLongLong();
    // Codes come in ascending order, so the first match is the fallback and the scan goes on in
    // case the row's own code follows: with 3 and 7 both at 22, current 7 ends on 7 and current 5
    // on 3.
    if (found && !own) continue;
    found = RowVat{rs->field("PERC_IVA").Value(), code, rs->field("PERC_IND").Value()};
    if (own) break;
  }
  rs->Close();
  if (cn && cn->isOpen()) cn->Close();
  return found;
}

bool typedRowVat(double rate, const QVariant& current, RowVat& vat) {
  const std::optional<RowVat> found = vatCodeOfRate(rate, current);
  if (!found) {
    ui::Dialogs::msgBox(core::DizionMsg(kMsgNotFound) + QStringLiteral(" (") +
                            core::DizionMsg(kMsgVatRate) + QStringLiteral(": ") +
                            core::CStrNum(rate) + QStringLiteral(")"),
                        ui::vbExclamation, ui::Dialogs::programTitle());
    return false;
  }
  // The rate handed back is the table's, so a typed 22.004 becomes 22.
  vat = *found;
  return true;
}

RowVat lineVat(int code, bool purchase, const std::function<QVariant(const char*)>& article,
               db::Recordset& header) {
  const core::Session& s = core::session();
  RowVat vat{double(s.PercIva), s.IvaCod, double(s.PercInd), code != 15};
  const QVariant articleCode = article(purchase ? "CODICE_IVA" : "CODICE_IV1");
  const QVariant articleRate = article(purchase ? "PERC_IVA" : "PERC_IV1");
  // Both values must be present, otherwise the default stays; code 60 takes the article's VAT even
  // with IvaArt off.
  if (!articleCode.isNull() && !articleRate.isNull() && (s.IvaArt || code == 60))
    vat = {articleRate, articleCode, article(purchase ? "PERC_IND" : "PERC_IN1"), vat.codeSet};
  const QVariant forced = headerColumn(header, "FORZALIQ");
  const QVariant headerRate = headerColumn(header, "PERC_IVA");
  // A null header rate leaves the earlier choice standing, even when FORZALIQ is set.
  if (code != 15 && code != 60 && !headerRate.isNull() &&
      ((!forced.isNull() && forced.toDouble() != 0) || !s.IvaArt))
    vat = {headerRate, headerColumn(header, "ALIQCOD"), headerColumn(header, "PERC_IND"), true};
  return vat;
}

}  // namespace docengine
