/*
 * Fills the header record of a new order, quote or request for offer with its number, causal and
 * starting values. The window kind decides which columns are written, and an unknown kind throws
 * before any field is touched. The fields are only set in the caller's recordset; nothing here
 * calls Update.
 */
#include "docengine/ordertables.h"

#include <stdexcept>
#include <string>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "platform/db/recordset.h"

namespace docengine {

namespace {

void checkOrderKind(int vrf) {
  for (const int k : {5, 6, 4001, 7, 4000})
    if (k == vrf) return;
  throw std::invalid_argument("not an order, quote or request kind: " + std::to_string(vrf));
}

bool supplierSide(int vrf) { return vrf == 7 || vrf == 4000; }

}  // namespace

OrderCausal orderCausal(int vrf) {
  checkOrderKind(vrf);
  OrderCausal c;
  if (vrf == 6 || vrf == 4001) {
    c = {25, core::DizionMsg(1019).toUpper(), QStringLiteral("X"), QStringLiteral("C"), 1};
  } else if (vrf == 7) {
    c = {9, core::DizionMsg(1018).toUpper(), QStringLiteral("X"), QStringLiteral("F"), 1};
  } else {
    // Quotes and requests for offer get only a type and an empty side; code, description and cnt
    // keep their defaults, and writeNewOrderHead skips those that are null.
    c.type = QStringLiteral("P");
    c.side = QStringLiteral("");
  }
  return c;
}

void writeNewOrderHead(platform::db::Recordset& header, int vrf, const OrderNumber& number) {
  const OrderCausal causal = orderCausal(vrf);
  const core::Session& s = core::session();
  // The number is written unchecked, so the caller must first rule out the 0 that newOrderNumber
  // gives after a failure.
  header("NUMERO") = QString::number(number.number);
  header("NUMEROBIS") = number.series;
  header("DATA") = s.DataLogin;
  header("NOMIN_CF") = QStringLiteral("");
  if (supplierSide(vrf) || s.PrdFsc) header("RICARSCON") = 1;
  if (!causal.code.isNull()) header("CODICE_CAUS") = causal.code;
  if (!causal.description.isNull()) header("DESC_CAUS") = causal.description;
  header("TIPO_CAUS") = causal.type;
  header("CLFR_CAUS") = causal.side;
  if (!causal.cnt.isNull()) header("CNT") = causal.cnt;
}

void writeNewOrderDefaults(platform::db::Recordset& header, int vrf, bool insValArt) {
  checkOrderKind(vrf);
  const core::Session& s = core::session();
  header("CODICE_CF") = 0;
  // A quote's DATACONS is left untouched; the other kinds start from the working date.
  if (vrf != 5) header("DATACONS") = s.DataLogin;
  header("PREZZ_LIST") = QStringLiteral("1");
  header("TEMPICONS") = QStringLiteral("");
  header("ALIQCOD") = s.IvaCod;
  header("PERC_IVA") = double(s.PercIva);
  header("PERC_IND") = double(s.PercInd);
  header("ALIQIVA") = s.AliqIva;
  header("VALUTA") = s.ValutaPrdf;
  header("CAMBIO") = 1;
  header("NUMDEC") = s.NumDec;
  header("COLLPES1") = s.AutoColPes ? 1 : 0;
  header("GESTPART") = 1;
  // `insValArt` has an effect only for kind 4000.
  if (vrf == 4000) header("INSVALART") = insValArt ? 1 : 0;
}

}  // namespace docengine
