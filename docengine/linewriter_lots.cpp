// The placing of a line's quantity on the article's stock parcels, pass by pass: the parcel a
// pass takes by the document's causal, what it does to the parcel, its dated commitments and
// the article's stock totals, and what it hands to the row.

#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/values/numbers.h"
#include "docengine/bom.h"
#include "docengine/documents.h"
#include "docengine/linewriter_run.h"
#include "docengine/stock.h"

namespace docengine::linewriter {

using conversion::number;
using conversion::text;
using conversion::value;

namespace {

// SQZ tells the article's parcels apart. The code carries it, rather than a cursor position,
// across a relisting or a removal.
qlonglong sqzOf(db::Recordset& p) { return p.field("SQZ").toLongLong(); }
qlonglong supplierOf(db::Recordset& p) { return value(p, "CODICE_CF").toLongLong(); }
// Can be negative, when more is committed than is on hand.
double freeOf(db::Recordset& p) { return number(p, "QUANTITA") - number(p, "IMPEGNATO"); }
bool onLot(db::Recordset& p) { return p.isOpen() && !p.eof() && !p.bof(); }

}  // namespace

// Closing and reopening the list loses the cursor, so a caller that still needs a parcel keeps its
// SQZ and finds it again with goTo. The SQZ order also decides which parcel the scans below meet
// first.
void Line::listLots() {
  if (!parcels) parcels = db::Recordset::create();
  if (parcels->isOpen()) parcels->Close();
  parcels->Open(
      QStringLiteral("SELECT * FROM ") + parcelTable(suffix) + " WHERE " + where + " ORDER BY SQZ",
      cn, db::adOpenKeyset, db::adLockOptimistic, params);
}

bool Line::lotsPresent() {
  if (parcels->RecordCount() <= 0) return false;
  // A cash receipt draws on no parcel when the article has no free stock in the deposit.
  if (code == 60 && number(*stock, "QUANTITA") - number(*stock, "IMPEGNATO") <= 0) return false;
  return true;
}

// Walks the list from the start. On false the cursor has run past the end, so no field may be read
// or written before another move.
bool Line::goTo(qlonglong sqz) {
  db::Recordset& p = *parcels;
  if (p.RecordCount() <= 0) return false;
  for (p.MoveFirst(); !p.eof(); p.MoveNext())
    if (sqzOf(p) == sqz) return true;
  return false;
}

// Acts on the parcel under the cursor, so goTo comes first. A refused lock stops the whole line
// with RunStopped instead of skipping the parcel.
void Line::lockLot() {
  if (core::lockForTransaction(parcels, QStringLiteral("SQZ")) != 0) throw RunStopped{};
}

// Changes only the current record's field; the caller still has to call Update.
void Line::lotAdd(const char* column, double by) {
  parcels->field(column) = number(*parcels, QLatin1String(column)) + by;
}

// Takes the parcel's keys from the cursor, which must stand on the parcel concerned. Side "C" goes
// with IMPEGNATO and "F" with ORDINATO.
void Line::commitment(const QString& side, double change) {
  QString date = text(*head, "DATACONS");
  if (BlockDB0(suffix, value(*parcels, "NUMERO").toLongLong(), sqzOf(*parcels), side,
               value(*head, "NUMERO_DOC").toLongLong(), date, cn, commitments, change) != 0)
    throw RunStopped{};
}

// The parcel may be gone afterwards, so callers read its SQZ, price and supplier before calling
// this.
bool Line::removeIfEmpty() {
  return removeEmptyParcel(suffix, value(*parcels, "NUMERO").toLongLong(), cn, *parcels,
                           commitments);
}

// An invalid QVariant leaves its column untouched, which differs from passing 0. Null quantities
// become 0, and the caller does the Update.
void Line::fillLot(const QVariant& price, const QVariant& supplier) {
  db::Recordset& p = *parcels;
  p.field("NUMERO") = value(*article, "NUMERO");
  if (price.isValid()) p.field("PREZZ_ACQU") = price;
  p.field("VALUTA") = X;
  p.field("UNITA_MIS1") = U;
  if (supplier.isValid()) p.field("CODICE_CF") = supplier;
  p.field("VAR") = V1;
  p.field("VAR1") = V2;
  for (const char* c : {"QUANTITA", "ORDINATO", "IMPEGNATO"})
    if (value(p, c).isNull()) p.field(c) = 0;
}

// The result of a placing that needs one pass: all of R in one row, and the passes end. The lot
// stays 0 unless the caller sets it.
Part Line::asReceived() const {
  Part r;
  r.row = true;
  r.end = true;
  r.quantity = R;
  r.base = B;
  r.currency = X;
  r.supplier = S;
  r.var1 = V1;
  r.var2 = V2;
  r.cost = C;
  return r;
}

// T is tested before K, so a causal with T "C" and K "F" is a receipt and not a supplier order.
// Only issue can spread the quantity over several passes; the other branches end after one.
Part Line::pass() {
  const core::Session& s = core::session();
  // Documents that may be kept without stock effect.
  const bool mayKeepOut =
      conversion::isOneOf(code, {2, 8, 10, 11, 12, 13, 14, 16, 33}) || (code == 38 && s.AutoFatt);
  // The row is still written with the line's own values, but with lot 0 and with parcels and
  // totals unchanged.
  if (mayKeepOut && number(*head, "NOMOVMAG") != 0) return asReceived();
  if (!lotsPresent()) return noLots();
  const bool cOrS = T == QLatin1String("C") || T == QLatin1String("S");
  if (T == QLatin1String("C")) return receipt();
  if (T == QLatin1String("S")) return issue();
  if (!cOrS && K == QLatin1String("F")) return supplierOrder();
  if (!cOrS && K == QLatin1String("C")) return customerCommitment();
  if (T == QLatin1String("P")) return priceOnly();
  return asReceived();
}

// The price and discounts go to the article only when the line's supplier is its usual one or vrf1
// ends with "*". This is settled before CODICE_CF is replaced at the end, which happens for K
// other than "C" whoever the supplier is.
void Line::purchaseConditions() {
  const QString supplierText = st.vrf1.trimmed();
  const bool usual =
      value(*article, "CODICE_CF").toLongLong() == qlonglong(core::CDblNum(supplierText, nullptr));
  if (K != QLatin1String("C") && (usual || supplierText.endsWith(QLatin1Char('*')))) {
    const QVariant d1 = core::CDblNum(st.MaskEdBox3, nullptr);
    const QVariant d2 = core::CDblNum(st.MaskEdBox9, nullptr);
    const QVariant d3 = core::CDblNum(st.MaskEdBox12, nullptr);
    if (st.Label2.startsWith(QLatin1String("(1°)"))) {
      articleSet("PREZZ_LIST", B);
      articleSet("SCONTO", d1);
      articleSet("SCONTO200", d2);
      articleSet("SCONTO204", d3);
      articleSet("PREZZ_ACQU", N);
    } else {
      const int n = st.Label2.mid(1, 1).toInt();
      if (n >= 2 && n <= 4) {
        const QString k = QString::number(n);
        articleSet(QStringLiteral("PREZZ_LIS") + k, B);
        articleSet(QStringLiteral("SCONTO") + k, d1);
        // The second and third discounts sit 199 and 203 above the list number: list 2 uses
        // SCONTO2, SCONTO201 and SCONTO205, list 4 uses SCONTO4, SCONTO203 and SCONTO207.
        articleSet(QStringLiteral("SCONTO") + QString::number(n + 199), d2);
        articleSet(QStringLiteral("SCONTO") + QString::number(n + 203), d3);
        articleSet(QStringLiteral("PREZZ_ACQ") + k, N);
      }
    }
    articleSet("VALUTA", X);
  }
  if (K != QLatin1String("C")) {
    stock->field("PREZZ_VEN1") = N;
    articleSet("CODICE_CF", S);
  }
}

// Looks for a parcel of the same currency whose price is r or still 0. With K "C" the first one
// found gives the line its supplier; otherwise the supplier must be S. Failing that, a parcel
// without a supplier is taken over, and only then is a new one added.
Part Line::receipt() {
  db::Recordset& p = *parcels;
  double r = N;
  if (K == QLatin1String("C") && L > 0) r = L;
  qlonglong taken = 0;
  qlonglong remembered = 0;
  for (p.MoveFirst(); !p.eof(); p.MoveNext()) {
    const double price = number(p, "PREZZ_ACQU");
    if (number(p, "VALUTA") != X || !(price == 0 || price == r)) continue;
    if (K == QLatin1String("C")) {
      taken = sqzOf(p);
      S = supplierOf(p);
      break;
    }
    if (supplierOf(p) == S) {
      taken = sqzOf(p);
      break;
    }
    // Each find replaces the one before, so the last parcel without a supplier is the one taken
    // over.
    if (supplierOf(p) == 0) remembered = sqzOf(p);
  }
  if (!taken) {
    if (remembered) {
      goTo(remembered);
      lockLot();
    } else {
      p.AddNew();
    }
    fillLot(r, S);
    p.Update();
    // Kept before listLots, which drops the cursor.
    taken = sqzOf(p);
    listLots();
    goTo(taken);
  }
  if (!goTo(taken)) throw std::runtime_error("the parcel taken is gone");
  lockLot();
  lotAdd("QUANTITA", q);
  p.field("DATA") = D;
  // Goods arriving against an order stop being on order, here and in the article's totals below,
  // by the same q.
  if (K == QLatin1String("O")) lotAdd("ORDINATO", -q);
  if (number(p, "PREZZ_ACQU") == 0) p.field("PREZZ_ACQU") = r;
  p.Update();
  // Read now because removeIfEmpty may delete the parcel.
  const qlonglong lot = sqzOf(p);
  removeIfEmpty();
  stockAdd("QUANTITA", q);
  if (K == QLatin1String("O")) stockAdd("ORDINATO", -q);
  stock->field("DATA_ULTCR") = D;
  purchaseConditions();
  C = N;
  Part out = asReceived();
  out.lot = lot;
  return out;
}

// Takes from one parcel per pass and leaves the rest in R. With R 10 and free parcels of 4 and 20,
// the first pass gives a row of 4 and leaves 6, and the second gives 6 and sets end. A parcel with
// nothing to give returns neither row nor end.
Part Line::issue() {
  const core::Session& s = core::session();
  db::Recordset& p = *parcels;
  if (!onLot(p)) p.MoveFirst();
  if (L == 0) L = number(p, "PREZZ_ACQU");
  if (discountMode() && S == 0) S = supplierOf(p);
  // The search runs from the cursor to the end of the list. Once it is no longer due, later passes
  // use whatever parcel the cursor stands on.
  if (matchingDue) {
    const qlonglong start = sqzOf(p);
    qlonglong taken = 0;
    qlonglong remembered = 0;
    bool stayDue = false;
    for (; !p.eof(); p.MoveNext()) {
      const double price = number(p, "PREZZ_ACQU");
      if (supplierOf(p) == S && number(p, "VALUTA") == X && (price == 0 || price == L)) {
        taken = sqzOf(p);
        break;
      }
      if (!remembered && freeOf(p) > 0) {
        remembered = sqzOf(p);
        if (discountMode() && (S == 0 || supplierOf(p) == 0 || supplierOf(p) == S)) {
          taken = remembered;
          // In discount mode a free parcel of a compatible supplier will do without a price match,
          // and the search is repeated on the next pass.
          stayDue = true;
          break;
        }
      }
    }
    if (!taken) {
      // Without a match the first parcel with free stock serves, or else the one the pass started
      // on. Price, currency and supplier then come from that parcel.
      taken = remembered ? remembered : start;
      goTo(taken);
      B = number(p, "PREZZ_ACQU");
      X = number(p, "VALUTA");
      S = supplierOf(p);
    }
    matchingDue = stayDue;
    goTo(taken);
  }
  const bool fulfil = K == QLatin1String("O");
  // The quantity being fulfilled is itself part of IMPEGNATO and must not block its own issue.
  // With 10 on hand, 8 committed and R 8, held is 0 and the issue goes through.
  const double held = fulfil ? number(p, "IMPEGNATO") - R : number(p, "IMPEGNATO");
  C = number(p, "PREZZ_ACQU");
  if (s.VarSet >= 3 && s.VarSet <= 5) {
    // A variant left blank in the window is taken from the parcel, so the row names what was
    // really drawn. With VarSet 5 only the first variant is.
    if (st.Text1.trimmed().isEmpty() && !value(p, "VAR").isNull()) V1 = text(p, "VAR").trimmed();
    if (st.Text4.trimmed().isEmpty() && !value(p, "VAR1").isNull() && s.VarSet < 5)
      V2 = text(p, "VAR1").trimmed();
  }
  Part out;
  out.currency = X;
  out.var1 = V1;
  out.var2 = V2;
  out.cost = C;
  const double onHand = number(p, "QUANTITA");
  // Forced mode takes all of R from this parcel, even if its quantity goes below zero.
  if (onHand - held >= R || forced()) {
    // Needed when fulfilling from a parcel with no stock and no commitment: with R 5, held is -5
    // and the test above passes although nothing is on hand.
    if (onHand > 0 || forced()) {
      lockLot();
      lotAdd("QUANTITA", -R);
      if (fulfil) lotAdd("IMPEGNATO", -R);
      p.Update();
      B = number(p, "PREZZ_ACQU");
      out.lot = sqzOf(p);
      out.quantity = R;
      out.row = true;
      out.end = true;
      removeIfEmpty();
      // The article's totals follow each part as it is taken, so that the parcels and the
      // article agree however the passes end.
      stockAdd("QUANTITA", -R);
      if (fulfil) stockAdd("IMPEGNATO", -R);
      stock->field("DATA_ULTSC") = D;
      R = 0;
    }
  } else if (onHand > 0 && freeOf(p) > 0) {
    const double partQty = freeOf(p);
    B = number(p, "PREZZ_ACQU");
    lockLot();
    lotAdd("QUANTITA", -partQty);
    if (fulfil) lotAdd("IMPEGNATO", -partQty);
    p.Update();
    out.lot = sqzOf(p);
    out.quantity = partQty;
    out.row = true;
    R -= partQty;
    removeIfEmpty();
    stockAdd("QUANTITA", -partQty);
    if (fulfil) stockAdd("IMPEGNATO", -partQty);
    stock->field("DATA_ULTSC") = D;
  }
  // Adds the PERC_IV1 percentage to the base: 100 at 22 gives 122. Both branches that give a row
  // reset B from the parcel, so the increase does not build up from row to row.
  if (code == 60 && !av("PERC_IV1").isNull())
    B = core::Arrotonda(B + B * an("PERC_IV1") / 100, s.NumDecD);
  out.base = B;
  out.supplier = S;
  return out;
}

// Commits q on one parcel with the same currency, exactly the price L, and supplier S or none.
// Goods on order count as available, and any positive amount is enough, even below q.
Part Line::customerCommitment() {
  db::Recordset& p = *parcels;
  p.MoveFirst();
  if (L == 0) L = number(p, "PREZZ_ACQU");
  if (discountMode() && S == 0) S = supplierOf(p);
  qlonglong taken = 0;
  for (; !p.eof(); p.MoveNext()) {
    const qlonglong cf = supplierOf(p);
    if (!((cf == 0 || cf == S) && number(p, "VALUTA") == X && number(p, "PREZZ_ACQU") == L))
      continue;
    const double available = number(p, "QUANTITA") + number(p, "ORDINATO") - number(p, "IMPEGNATO");
    if (available > 0 || forced() || discountMode()) {
      taken = sqzOf(p);
      break;
    }
    // Passing over a matching parcel switches on forced mode, so the next matching one is accepted
    // whatever it has available. The mode stays in st for the caller. If no other matches, a new
    // parcel is added.
    st.vrf2 = QStringLiteral("1");
  }
  if (!taken) {
    p.AddNew();
    fillLot(L, S);
    p.Update();
    taken = sqzOf(p);
    listLots();
  }
  if (!goTo(taken)) throw std::runtime_error("the parcel taken is gone");
  lockLot();
  lotAdd("IMPEGNATO", q);
  p.field("DATA") = D;
  p.Update();
  commitment(QStringLiteral("C"), q);
  B = number(p, "PREZZ_ACQU");
  stockAdd("IMPEGNATO", q);
  C = number(p, "PREZZ_ACQU");
  Part out = asReceived();
  out.lot = taken;
  return out;
}

// Takes a parcel with the same currency and price N and supplier S or none, or reuses a spent one:
// nothing free, nothing on order, no supplier. Otherwise it adds one.
Part Line::supplierOrder() {
  db::Recordset& p = *parcels;
  qlonglong taken = 0;
  for (p.MoveFirst(); !p.eof(); p.MoveNext()) {
    const qlonglong cf = supplierOf(p);
    if ((cf == 0 || cf == S) && number(p, "VALUTA") == X && number(p, "PREZZ_ACQU") == N) {
      taken = sqzOf(p);
      break;
    }
    if (freeOf(p) <= 0 && number(p, "ORDINATO") == 0 && cf == 0) {
      taken = sqzOf(p);
      // A reused parcel that still holds stock keeps its price, which is the cost of those goods.
      if (number(p, "QUANTITA") == 0) {
        lockLot();
        p.field("PREZZ_ACQU") = N;
      }
      break;
    }
  }
  if (!taken) {
    p.AddNew();
    // No supplier is passed, since CODICE_CF is set below for found and new parcels alike.
    fillLot(N, QVariant());
    p.Update();
    taken = sqzOf(p);
    listLots();
  }
  if (!goTo(taken)) throw std::runtime_error("the parcel taken is gone");
  lockLot();
  p.field("CODICE_CF") = S;
  lotAdd("ORDINATO", q);
  p.field("DATA") = D;
  p.Update();
  commitment(QStringLiteral("F"), q);
  stockAdd("ORDINATO", q);
  C = number(p, "PREZZ_ACQU");
  Part out = asReceived();
  out.lot = taken;
  return out;
}

// Writes no parcel and no totals, so it takes no lock; it only chooses the parcel that gives the
// line its cost.
Part Line::priceOnly() {
  db::Recordset& p = *parcels;
  qlonglong taken = 0;
  qlonglong remembered = 0;
  for (p.MoveFirst(); !p.eof(); p.MoveNext()) {
    if (number(p, "VALUTA") == X && number(p, "PREZZ_ACQU") == L && supplierOf(p) == S) {
      taken = sqzOf(p);
      break;
    }
    if (!remembered && freeOf(p) > 0) {
      remembered = sqzOf(p);
      if (discountMode() && (S == 0 || supplierOf(p) == 0 || supplierOf(p) == S)) {
        taken = remembered;
        break;
      }
    }
  }
  // Price, currency and supplier are replaced only in this fallback. A free parcel accepted in
  // discount mode leaves the line's own values.
  if (!taken) {
    if (!remembered) {
      p.MoveFirst();
      remembered = sqzOf(p);
    }
    taken = remembered;
    goTo(taken);
    B = number(p, "PREZZ_ACQU");
    X = number(p, "VALUTA");
    S = supplierOf(p);
  }
  goTo(taken);
  C = number(p, "PREZZ_ACQU");
  Part out = asReceived();
  out.lot = taken;
  return out;
}

// Adds the parcel that the line needs, with the whole of R in the column its causal moves. A
// price-only line has no use for one and leaves the stock alone.
Part Line::noLots() {
  if (T == QLatin1String("P")) return asReceived();
  db::Recordset& p = *parcels;
  p.AddNew();
  fillLot(QVariant(), S);
  p.field("DATA") = D;
  const bool cOrS = T == QLatin1String("C") || T == QLatin1String("S");
  if (!cOrS && K == QLatin1String("F")) {
    p.field("ORDINATO") = R;
    p.field("PREZZ_ACQU") = N;
    p.Update();
    stockAdd("ORDINATO", R);
  } else if (!cOrS && K == QLatin1String("C")) {
    p.field("IMPEGNATO") = R;
    p.field("PREZZ_ACQU") = L;
    p.Update();
    stockAdd("IMPEGNATO", R);
  } else if (!cOrS) {
    p.Update();
  } else if (T == QLatin1String("S")) {
    // With no parcel to draw on, the issue is recorded as a negative quantity: issuing 5 leaves a
    // parcel of -5.
    p.field("QUANTITA") = -R;
    p.field("PREZZ_ACQU") = L;
    p.Update();
    stockAdd("QUANTITA", -R);
    stock->field("DATA_ULTSC") = D;
  } else {
    double r = N;
    if (K == QLatin1String("C")) {
      if (L > 0) r = L;
      // Overrides the supplier that fillLot has just written; the row gets none either, through S.
      p.field("CODICE_CF") = 0;
      S = 0;
    }
    p.field("QUANTITA") = R;
    p.field("PREZZ_ACQU") = r;
    p.Update();
    stockAdd("QUANTITA", R);
    stock->field("DATA_ULTCR") = D;
    if (K != QLatin1String("C")) {
      stock->field("PREZZ_VEN1") = N;
      articleSet("CODICE_CF", S);
    }
  }
  const qlonglong lot = sqzOf(p);
  listLots();
  // The list is in SQZ order, so the last parcel is taken as the one just added. The commitment
  // and the cost below read from it.
  p.MoveLast();
  if (T == QLatin1String("X") && (K == QLatin1String("C") || K == QLatin1String("F")))
    commitment(K, R);
  C = number(p, "PREZZ_ACQU");
  R = R;
  Part out = asReceived();
  out.lot = lot;
  return out;
}

// Goes round the list, returning to the first parcel after the last, so it never signals the end;
// only a pass's end flag does that.
void Line::advance() {
  db::Recordset& p = *parcels;
  if (!p.isOpen() || p.RecordCount() <= 0) return;
  if (p.eof() || p.bof()) {
    p.MoveFirst();
    return;
  }
  p.MoveNext();
  if (p.eof()) p.MoveFirst();
}

// Puts the remaining R and its price back into the window's fields for the next row. Supplier,
// currency and cost come from the parcel under the cursor, which must already be the next pass's;
// with none there, nothing changes.
void Line::nextPart(const Part& part) {
  Q_UNUSED(part);
  const core::Session& s = core::session();
  db::Recordset& p = *parcels;
  double partQty = R;
  if (!p.isOpen() || p.RecordCount() <= 0 || !onLot(p)) return;
  double net = core::CDblNum(st.MaskEdBox5, nullptr);
  if (!discountMode()) {
    const double cost = number(p, "PREZZ_ACQU");
    // In mark-up mode each parcel has its own sale price: a cost of 10 with 25 in MaskEdBox3 gives
    // 12.5. In discount mode the net price already shown is kept.
    net = cost + cost * core::CDblNum(st.MaskEdBox3, nullptr) / 100;
  }
  if (f >= 1) {
    partQty /= f;
    net /= f;
  } else {
    partQty *= f;
    net *= f;
  }
  net = core::Arrotonda(net, code == 60 ? s.NumDec : s.NumDecD);
  st.MaskEdBox5 = core::CStrNum(net);
  st.MaskEdBox1 = core::CStrNum(partQty);
  st.MaskEdBox4 = core::CStrNum(number(p, "VALUTA"));
  N = net;
  S = supplierOf(p);
}

}  // namespace docengine::linewriter
