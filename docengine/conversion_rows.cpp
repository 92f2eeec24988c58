// The last steps of a conversion line and of a run: the target row with its prices, the
// marks of the source row, the totals of both documents and the fulfilment marks.

#include <QDate>
#include <cmath>
#include <iterator>

#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/values/numbers.h"
#include "docengine/conversion_run.h"
#include "docengine/fiscal.h"
#include "docengine/lastprices.h"
#include "docengine/prices.h"
#include "docengine/totals.h"
#include "docengine/weights.h"
#include "platform/db/datacontrol.h"
#include "platform/ui/dialogs.h"

namespace docengine::conversion {

namespace {

// Does nothing when either side lacks the field, so the same list of names can be tried on tables
// with different columns. A null in the source row is copied as a null, not skipped.
void copyField(db::Recordset& to, db::Recordset& from, const QString& f) {
  if (to.fields().indexOf(f) >= 0 && from.fields().indexOf(f) >= 0)
    to.field(f) = from.field(f).Value();
}

// The header totals the engine adds to a target or leaves on a source.
const char* const kTotals[] = {"TOTACQ",   "TOTXXX",   "TOTXXX1",     "TOTIVA",
                               "TOTIND",   "TOTCONAI", "TOTIVACONAI", "TOTALEPAG",
                               "NUMCOLLI", "PESO",     "TARA"};

}  // namespace

// ---- Target rows --------------------------------------------------------------------------

void Run::targetRow() {
  const core::Session& s = core::session();
  db::Recordset& row = *srcRows;
  toDocumentUnits();
  if (ln.pass > 0 && !ln.rowPending) {
    // Mark-up mode wrote the line's one row in its first pass: a later parcel's supplier
    // is not that row's.
    if (tgtRows->RecordCount() > 0) {
      // The line's row is taken to be the last one of tgtRows. With its parcels coming from more
      // than one supplier, CODICE_CF is reset to 0 instead of naming the first supplier alone.
      tgtRows->MoveLast();
      tgtRows->field("CODICE_CF") = 0;
      tgtRows->Update();
    }
    return;
  }
  // A row with NOFATT set writes nothing, but it leaves a trace: lastNoFatt tells
  // wholeDocumentTotals how the latest row ended. The next row without NOFATT clears it.
  if (number(row, QStringLiteral("NOFATT")) != 0) {
    lastNoFatt = true;
    return;
  }
  lastNoFatt = false;
  setStep(QStringLiteral("Processing record [") + ln.code + "/Doc.to" + "] ...");
  // Set before the mode is tested, so it records that a billable row came this far, not that one
  // was written. wholeDocumentTotals adds no source totals to the target without it.
  rowStepReached = true;
  if (ln.rowPending && (mode == 6 || mode == 7) && newRows) {
    newDocumentRow();
    return;
  }
  // Modes 2, 9 and those from 100 up write a row here, and just while the line still has one
  // pending. A NOFATT row and the new document of modes 6 and 7 have already left above.
  if (!ln.rowPending || !(mode == 2 || mode == 9 || mode >= 100)) return;
  const bool loadSide = whType == QLatin1String("C") ||
                        (whType == QLatin1String("X") && whSide == QLatin1String("F"));
  const bool srcLoadSide = srcType == QLatin1String("C") ||
                           (srcType == QLatin1String("X") && whSide == QLatin1String("F"));
  // In mark-up mode off the load side, the first pass writes one row for the whole line: it
  // borrows quantityBeforeFactor and the list price for the time of the write, and the pass's own
  // quantity and cost are put back at the end. Clearing rowPending sends the later passes to the
  // short branch at the top.
  const double keptQuantity = ln.quantity;
  const double keptCost = ln.cost;
  const bool oneRow = !loadSide && markup;
  if (oneRow) {
    ln.rowPending = false;
    ln.quantity = ln.quantityBeforeFactor;
    ln.cost = ln.listPrice;
  }
  // With a row per pass the excess stays inside ln.quantity, and excessAdded says so. With a
  // single row the quantity is restored afterwards and loses the excess again, so the flag stays
  // false and markSourceRow adds the excess itself.
  ln.quantity += ln.excess;
  ln.excessAdded = !oneRow;
  // A row counts as an article row only with both a positive NUMERO and a code that is not blank.
  // Other rows get NUMERO 0 and take no part in CONAI data, packages or weights.
  const bool articleRow = number(row, QStringLiteral("NUMERO")) > 0 && !ln.code.trimmed().isEmpty();
  const bool negative = supplierOrderCausal(cc);
  const double qty = ln.quantity;
  db::Recordset& t = *tgtRows;
  t.AddNew();
  t.field("NUMERO_DOC") = tgtDoc;
  t.field("NUMERO") = articleRow && ln.hasArticle ? ln.article : 0;
  t.field("CODICE") = ln.code;
  t.field("CODICE1") = ln.code2;
  t.field("DESCRIZION") = ln.description;
  t.field("UNITA_MIS1") = ln.unit;
  if (number(row, QStringLiteral("UNITA_MIS2")) > 0)
    copyField(t, row, QStringLiteral("UNITA_MIS2"));
  // Comes after the copy of UNITA_MIS2 on purpose: a line weight above 1 replaces the source row's
  // value, while a weight of 1 leaves it as copied.
  if (ln.weight > 1) t.field("UNITA_MIS2") = ln.weight;
  t.field("QUANTITA") = qty;
  if (whCode == 25 || whCode == 9 || whNone || cc == -55) {
    put(t, QStringLiteral("QUANTITA1"), qty);
    put(t, QStringLiteral("QUANTITA2"), qty);
    put(t, QStringLiteral("DATACONS"),
        isOneOf(cc, {-9, -8, -89, -88}) || mode == 101 ? value(*srcHead, QStringLiteral("DATA"))
                                                       : value(row, QStringLiteral("DATACONS")));
  }
  t.field("VALUTA") = ln.currency;
  // Modes 100 and 101 and causals -9 and -89 skip this whole block, so their rows get no cost,
  // sale price or discount from here. The VAT fields and the start price below are still written.
  if (mode != 100 && mode != 101 && cc != -9 && cc != -89) {
    // Prices.
    t.field("PREZZ_ACQU") = ln.cost;
    if (!markup && !loadSide) {
      // A cost that differs from the list price would change the sale price, so the mark-up is
      // worked back from it. Sale price 120, cost 100 and currency 1 give 120 / 100 * 100 - 100 =
      // 20. A cost of 130 gives 0, because a cost at or above the sale price gets no mark-up, and
      // a zero cost, quantity or currency gives 0 before it could divide. Setting partial makes
      // the net price below be recomputed from this cost, and the discounts and factor are cleared
      // so they don't apply on top.
      if (ln.cost != ln.listPrice) {
        ln.markup = ln.cost >= ln.salePrice || ln.cost == 0 || qty == 0 || ln.currency == 0
                        ? 0
                        : std::fabs(ln.salePrice / (ln.cost * ln.currency) * 100 - 100);
        ln.partial = true;
        ln.discount1 = ln.discount2 = ln.factor = 0;
      }
      t.field("SCON_RICAR") = ln.markup;
    } else if (isOneOf(cc, {25, 9, 10, -46, 0, -4, -5, -55, -3, -2, -1, -11, -8, -7, -6, -88})) {
      // For these causals the source row's own cost replaces the line cost written above, except
      // for labour, which keeps ln.cost.
      if (!ln.labour) copyField(t, row, QStringLiteral("PREZZ_ACQU"));
      t.field("SCON_RICAR") = ln.markup;
      if ((cc == -1 || cc == -11) && !value(row, QStringLiteral("REVV")).isNull())
        copyField(t, row, QStringLiteral("REVV"));
      if (cc == -1) copyField(t, row, QStringLiteral("CARICOPROD"));
    }
    if (ln.discount1 > 0) t.field("SCONTO1") = ln.discount1;
    if (ln.discount2 > 0) t.field("SCONTO2") = ln.discount2;
    if (ln.factor > 0) t.field("FATMLT1") = ln.factor;
    if (isOneOf(s.NoFatMlt, {2, 3, 5, 6}))
      ElabFatMlt(t, row, QStringLiteral("FATMLT1"), QStringLiteral("FATMLT2"),
                 QStringLiteral("FATMLT3"));
    // A first value: the source price scaled by coeff. Labour replaces it below, and so does the
    // partial branch, which stores the price computed from cost and mark-up.
    t.field("PREZZ_VEND") = number(row, QStringLiteral("PREZZ_VEND")) * coeff;
    // Mode 9 passes cost and sale price through CalcTotIvato with the source row's rate, and skips
    // PREZZ_IVATO and PREZZ_SCRC further down. wholeDocumentTotals matches this by adding the
    // source's TOTXXX and TOTIVA together into the target's TOTXXX.
    if (mode == 9) {
      const double rate = number(row, QStringLiteral("CODICE_IVA"));
      t.field("PREZZ_ACQU") =
          CalcTotIvato(0, number(t, QStringLiteral("PREZZ_ACQU")), rate, s.NumDecD);
      t.field("PREZZ_VEND") =
          CalcTotIvato(0, number(t, QStringLiteral("PREZZ_VEND")), rate, s.NumDec);
    }
    if (ln.labour) t.field("PREZZ_VEND") = qty * ln.cost * ln.currency;
    const double base = ln.currency * number(t, QStringLiteral("PREZZ_ACQU"));
    // With DcCalc on (and NoFatMlt not 4) the amount is for the whole row, otherwise it leaves the
    // quantity out. NoFatMlt 6 replaces either result with that of ElabFatMlt6. The code that
    // stores the prices below depends on which of the two it got.
    double amount = base;
    if (s.NoFatMlt != 4 && s.DcCalc) amount = base * qty;
    if (s.NoFatMlt == 6) amount = ElabFatMlt6(base, value(t, QStringLiteral("FATMLT1")), qty);
    const double markupNow = number(t, QStringLiteral("SCON_RICAR"));
    double net = 0;
    // SCON_RICAR is read as a mark-up here and as a discount in the other branch. An amount of 200
    // with 10 gives 220 here; there it gives 180, and a first discount of 5 then brings it to 171,
    // since each discount works on what the previous one left.
    if (!markup && !srcLoadSide) {
      net = amount + amount * markupNow / 100;
    } else {
      net = amount - amount * markupNow / 100;
      if (ln.discount1 > 0) net -= net * ln.discount1 / 100;
      if (ln.discount2 > 0) net -= net * ln.discount2 / 100;
    }
    // Without DcCalc net is a unit price, rounded before it is multiplied: 3.333 at two decimals
    // becomes 3.33, and three pieces cost 9.99. With DcCalc net is the row total and the unit
    // price is derived by division: 10.00 over three pieces gives 3.33. A zero quantity leaves
    // PREZZ_SCONT unwritten there instead of dividing by zero.
    if (ln.partial) {
      if (ln.factor > 0 && (s.NoFatMlt == 1 || s.NoFatMlt == 4)) net *= ln.factor;
      const int dec = mode == 9 ? s.NumDec : s.NumDecD;
      net = core::Arrotonda(net, dec);
      t.field("PREZZ_VEND") = net;
      if (s.NoFatMlt != 4 && !s.DcCalc) t.field("PREZZ_VEND") = core::Arrotonda(net * qty, dec);
      if (!s.DcCalc) {
        t.field("PREZZ_SCONT") = net;
      } else if (qty != 0) {
        double per = number(t, QStringLiteral("PREZZ_VEND")) / qty;
        if (s.NoFatMlt == 4 && ln.factor != 0) per /= ln.factor;
        t.field("PREZZ_SCONT") = core::Arrotonda(per, dec);
      }
    } else {
      // A line that is not partial keeps the source row's PREZZ_SCONT. The listed causals keep the
      // net worked out above instead, and labour overrides both with cost times currency.
      if (!isOneOf(cc, {-1, -7, -6, -11, -89, -88}))
        net = number(row, QStringLiteral("PREZZ_SCONT"));
      if (ln.labour) net = ln.cost * ln.currency;
      if (mode == 9)
        net = CalcTotIvato(0, net, number(row, QStringLiteral("CODICE_IVA")), s.NumDec);
      t.field("PREZZ_SCONT") = net;
    }
    if (mode != 9) {
      const double vend = number(t, QStringLiteral("PREZZ_VEND"));
      t.field("PREZZ_IVATO") = CalcTotIvato(0, vend, ln.vatRate, s.NumDecD);
      // The row's margin: a sale total of 120 for 2 pieces costing 50 each gives 20.
      t.field("PREZZ_SCRC") =
          core::Arrotonda(vend - qty * number(t, QStringLiteral("PREZZ_ACQU")), s.NumDecD);
    }
  }
  t.field("PREZZ_ORIG") = ln.startPrice;
  t.field("CODICE_IVA") = ln.vatRate;
  t.field("ALIQCOD") = ln.vatCode;
  // The supplier order causals leave these columns out, and further down their NOTE is filled from
  // the source row's NOTE1. Copying NOTE here as well would just be overwritten.
  if (!negative)
    for (const char* f : {"PERC_IND", "PCPART", "NOTE", "NOMENCL"})
      copyField(t, row, QLatin1String(f));
  if (cc == -1 && orderSource &&
      (TabMyrd2.startsWith(QLatin1String("tbMovvOF")) ||
       TabMyrd2.startsWith(QLatin1String("tbMovvRC")))) {
    copyField(t, row, QStringLiteral("NOTE1"));
    copyField(t, row, QStringLiteral("NOTE2"));
  }
  if (cc != -1 && cc != -11 && !negative) {
    if (mode != 9) copyField(t, row, QStringLiteral("CODICE_CAT"));
    for (const char* f : {"TIPP", "LISTT", "COLLPES"}) copyField(t, row, QLatin1String(f));
    if (srcType == QLatin1String("S") ||
        (srcType == QLatin1String("X") && srcSide == QLatin1String("C") && mode != 9) ||
        (srcType == QLatin1String("P") && mode != 9))
      copyField(t, row, QStringLiteral("NOPROV"));
  }
  if (negative) put(t, QStringLiteral("NOTE"), value(row, QStringLiteral("NOTE1")));
  if (cc == -5) copyField(t, row, QStringLiteral("NOTE1"));
  t.field("CODICE_CF") = ln.rowCounterparty;
  // Exclusion can be forced for the whole run, by EsclSiNo or by mode 105; otherwise the target
  // row inherits the mark of its source row.
  t.field("ESCL") = EsclSiNo == 1 || mode == 105 ? QVariant(1) : value(row, QStringLiteral("ESCL"));
  copyField(t, row, QStringLiteral("OMAG"));
  t.field("VAR") = ln.variant1;
  t.field("VAR1") = ln.variant2;
  if (!negative) {
    copyField(t, row, QStringLiteral("VX00"));
    for (int i = 1; i <= 10; ++i) copyField(t, row, QStringLiteral("VX") + QString::number(i));
  }
  if (mode == 2 && cc == 0) copyField(t, row, QStringLiteral("DIST"));
  const bool jobColumns = (TabMyrd2.startsWith(QLatin1String("tbComm")) &&
                           src->Tag == QLatin1String("Mandati di fatturazione")) ||
                          cc == -5;
  if (jobColumns) {
    for (const char* f : {"TIPO", "CODICE_OPER", "CODCENTRO", "NUMLAV", "FI"})
      copyField(t, row, QLatin1String(f));
    if (cc == -5) {
      copyField(t, row, QStringLiteral("RIFOF"));
      copyField(t, row, QStringLiteral("POSIZIONE"));
    }
  } else if (cc == -4 && mode != 103) {
    t.field("TIPO") = articleRow ? QStringLiteral("A") : QStringLiteral("V");
  }
  if ((whCode == 9 || whCode == 25) && s.FrzMovOrd && ln.takenParcel > 0)
    put(t, QStringLiteral("SQZART"), ln.takenParcel);
  // RIFOCF points back to the origin of the row. A single-line run takes the document number from
  // the row (its SQZ for causal -45), an order takes it from the header, and other sources pass on
  // the reference they already carry.
  if (modeIn != 4 && modeIn != 41 && !isOneOf(cc, {-1, -5, -55, -7, -6, -89, -88, 0})) {
    QVariant ref;
    if (singleLine)
      ref =
          cc == -45 ? value(row, QStringLiteral("SQZ")) : value(row, QStringLiteral("NUMERO_DOC"));
    else if (orderSource)
      ref = value(*srcHead, QStringLiteral("NUMERO_DOC"));
    else if (!isOneOf(cc, {-7, -6, -89, -88}))
      ref = value(row, QStringLiteral("RIFOCF"));
    put(t, QStringLiteral("RIFOCF"), ref);
  }
  // CONAI data needs an article row in a normal whole-document mode, the materials table opened
  // for the run and a target table with the PREZZ_CONAI column. ElabConai gets the target row
  // before Update, so what it puts there is saved together with the row.
  const bool conaiRow = mode < 100 && !singleLine && articleRow && ln.hasArticle &&
                        isOneOf(cc, {10, 25, 0, -2, -5, -4, -55}) && conaiMaterials &&
                        t.fields().indexOf(QStringLiteral("PREZZ_CONAI")) >= 0;
  if (conaiRow) ElabConai(conaiMaterials, *article, *Myrd1, t);
  if (customerOrderInvoicing)
    for (const char* f : {"NOTE10", "NOTE11", "NOTE20", "NOTE21", "DATA", "SAL"})
      copyField(t, row, QLatin1String(f));
  for (const char* f : {"CODDS", "CODDSSP", "CODDSVR"}) copyField(t, row, QLatin1String(f));
  // Net weight and tare are divided by the written quantity, so a zero quantity leaves both fields
  // untouched.
  if (qty != 0) {
    put(t, QStringLiteral("PESONETTO"), number(row, QStringLiteral("PESONETTO")) / qty);
    if (!value(row, QStringLiteral("TARA")).isNull())
      put(t, QStringLiteral("TARA"), number(row, QStringLiteral("TARA")) / qty);
  }
  t.Update();
  // Puts the cursor on the row just saved. The CONAI sums, the fiscal mirror and lastSalePrice
  // below read their values from the current row of tgtRows, so nothing may move it before they
  // are done.
  t.MoveLast();
  ln.rowWritten = true;
  if (conaiRow && !value(t, QStringLiteral("PREZZ_CONAI")).isNull()) {
    const double conai = number(t, QStringLiteral("PREZZ_CONAI"));
    conaiTotal += conai;
    conaiVat += core::Arrotonda(conai * ln.vatRate / 100, s.NumDec);
  }
  // An article row's packages and weights go to the target header (where the header keeps
  // them computed from its rows).
  if (articleRow && ln.hasArticle) {
    double packages = qty;
    AggiornaPesoTara(QStringLiteral("+"), *Myrd1, *article, packages);
    // Tells wholeDocumentTotals that the caller's header record holds packages and weights which
    // still have to be saved with the target header.
    if (number(*Myrd1, QStringLiteral("COLLPES1")) != 0) weightsAdded = true;
  }
  // The key joins vrf with the target document's number: vrf 2, NUMERO 15 and NUMEROBIS A give
  // 2-15A. The movement is posted on the run's own connection, and a result other than 0 stops the
  // run, so the row and its mirror are rolled back together.
  if (fiscalMirror) {
    QString description;
    QString key = vrf + QLatin1Char('-') + text(*Myrd1, QStringLiteral("NUMERO")) +
                  text(*Myrd1, QStringLiteral("NUMEROBIS"));
    if (MagazFiscal(kFiscalAddRow, whCode, description, QString(), QString(), true, key, *Myrd1, t,
                    FiscalPosting{cn, fiscalCatalog}) != 0)
      throw RunStopped{};
  }
  if (oneRow) {
    ln.quantity = keptQuantity;
    ln.cost = keptCost;
  }
  lastSalePrice();
}

// Passes the price of the row just written to ElabUltPVend as the customer's last sale price for
// the article. It relies on tgtRows standing on that row, and runs in the first pass alone, so a
// split line is recorded once.
void Run::lastSalePrice() {
  setStep(QStringLiteral("Processing record [") + ln.code + "/End Phase(1)" + "] ...");
  // Text that is not a number converts to 0, so a blank or non-numeric vrf7 ends the method just
  // as a missing customer does.
  const qlonglong customer = host.vrf7.trimmed().toLongLong();
  if (customer <= 0 || ln.pass > 0 || ln.code.trimmed().isEmpty() || !ln.hasArticle ||
      number(*srcRows, QStringLiteral("NUMERO")) <= 0 || mode >= 100)
    return;
  auto cursor = db::Recordset::create();
  cursor->Open(UltVendSql(customer, ln.article), cn, db::adOpenKeyset, db::adLockOptimistic);
  db::Recordset& t = *tgtRows;
  const double q = number(t, QStringLiteral("QUANTITA"));
  // The row total is brought back to one piece: 120 for 4 pieces gives 30. A zero or negative
  // quantity divides by 1, so the total itself is used.
  const double unitPrice = number(t, QStringLiteral("PREZZ_VEND")) / (q > 0 ? q : 1);
  // An exact comparison with the first record found. A different price, or no earlier record at
  // all, passes 2 to ElabUltPVend instead of 1.
  const bool samePrice =
      !cursor->eof() && number(*cursor, QStringLiteral("PREZZ_VEND")) == unitPrice;
  const QString numberColumn = isOneOf(cc, {9, -46, 25, 0, -2, -6}) ? QStringLiteral("NUMERO_DOC")
                                                                    : QStringLiteral("NUMERO");
  const core::Session& s = core::session();
  const QString today = QDate::currentDate().toString(
      s.FmtData6 == QLatin1String("mmddyy") ? QStringLiteral("MMddyy") : QStringLiteral("ddMMyy"));
  const LastSaleWindows windows{article, host.vrf7, srcHead, srcRows};
  if (ElabUltPVend(samePrice ? 1 : 2, number(t, QStringLiteral("PREZZ_ACQU")),
                   float(number(t, QStringLiteral("SCON_RICAR"))),
                   value(t, QStringLiteral("SCONTO1")), value(t, QStringLiteral("SCONTO2")),
                   value(t, QStringLiteral("FATMLT1")), unitPrice, ln.startPrice, markup ? 1 : 0,
                   ln.quantityBeforeFactor, core::DizionMsg(1527), numberColumn, windows, ln.code2,
                   today, cursor) != 0)
    throw RunStopped{};
  cursor->Close();
}

// ---- Source marks -------------------------------------------------------------------------

void Run::markSourceRow() {
  // Takes the converted quantity off the source row, closes it when nothing is left, and sums what
  // stays open into accCost, accAmount and accVat for sourceHeadWrites. It must follow targetRow,
  // whose excessAdded and quantity it reads.
  const core::Session& s = core::session();
  db::Recordset& row = *srcRows;
  setStep(QStringLiteral("Processing record [") + ln.code + "/End Phase(2)" + "] ...");
  if (jobRun && modeIn > 0 && text(row, QStringLiteral("TIPO")) != QLatin1String("A") &&
      number(*srcHead, QStringLiteral("PREVCONS")) != 0)
    return;
  // An empty note row, with neither quantity nor code, is left unmarked unless NoteSiNo asks for
  // notes to be handled.
  if (number(row, QStringLiteral("QUANTITA")) == 0 &&
      text(row, QStringLiteral("CODICE")).trimmed().isEmpty() && NoteSiNo == 0)
    return;
  // Just the listed causals fulfil their source, and 9 and 25 do so only when vrf is not 2. The
  // first pass marks the row for the whole line; a row with RUN set was fulfilled before and must
  // not be reduced again.
  if (!(((cc != 9 && cc != 25) || vrf != QLatin1String("2")) &&
        isOneOf(cc, {0, -2, -4, -44, -45, -46, -5, -55, 9, 25}) &&
        (mode < 100 || isOneOf(mode, {200, 201, 300})) && !keepSource && ln.pass == 0 &&
        number(row, QStringLiteral("RUN")) == 0))
    return;
  // The row is locked before its quantities are read, since the remainder written back is worked
  // out from them.
  lockCurrent(srcRows, QStringLiteral("SQZ"));
  const double q = number(row, QStringLiteral("QUANTITA"));
  const double column = number(row, qtyCol);
  double ref = 0;
  // qtyCol names the column with the quantity to convert. With QUANTITA 10 and 4 to convert, 6
  // remain and the row stays open. With 10 to convert, QUANTITA becomes 0 and RUN 1, and ref holds
  // the fulfilled quantity instead: QUANTITA2 plus the excess, or the line's quantity when
  // QUANTITA2 is null. Modes 200 and 201 change neither QUANTITA nor RUN.
  if (!(q > column)) {
    const QVariant q2 = value(row, QStringLiteral("QUANTITA2"));
    // The written row's quantity holds the excess already: it is not counted twice.
    ref =
        !q2.isNull() ? q2.toDouble() + ln.excess : ln.quantity + (ln.excessAdded ? 0.0 : ln.excess);
    if (mode != 200 && mode != 201) {
      row.field("QUANTITA") = 0;
      row.field("RUN") = 1;
    }
  } else {
    ref = q - column;
    if (mode != 200 && mode != 201) row.field("QUANTITA") = ref;
  }
  if (mode == 200) row.field("QTA_SCARTOT") = number(row, QStringLiteral("QTA_SCARTOT")) + column;
  if (mode != 201) row.field(qtyCol) = ref;
  // The source row's price is recomputed for ref, by the same steps as in targetRow but from the
  // row's own cost, mark-up and discounts. Job runs keep their prices, and so do single-line runs
  // unless vrf is 8.
  if (!jobRun && !(singleLine && vrf != QLatin1String("8"))) {
    const double base =
        number(row, QStringLiteral("VALUTA")) * number(row, QStringLiteral("PREZZ_ACQU"));
    double amount = base;
    if (s.NoFatMlt != 4 && s.DcCalc) amount = base * ref;
    if (s.NoFatMlt == 6) amount = ElabFatMlt6(base, value(row, QStringLiteral("FATMLT1")), ref);
    const double m = number(row, QStringLiteral("SCON_RICAR"));
    const bool srcLoadSide = srcType == QLatin1String("C") ||
                             (srcType == QLatin1String("X") && whSide == QLatin1String("F"));
    double net = 0;
    if (!markup && !srcLoadSide) {
      net = amount + amount * m / 100;
    } else {
      net = amount - amount * m / 100;
      net -= net * number(row, QStringLiteral("SCONTO1")) / 100;
      net -= net * number(row, QStringLiteral("SCONTO2")) / 100;
    }
    const double f1 = number(row, QStringLiteral("FATMLT1"));
    if ((s.NoFatMlt == 1 || s.NoFatMlt == 4) && mode != 9 && f1 > 0) net *= f1;
    net = core::Arrotonda(net, s.NumDecD);
    row.field("PREZZ_VEND") = net;
    if (s.NoFatMlt != 4 && mode != 9 && !s.DcCalc)
      row.field("PREZZ_VEND") = core::Arrotonda(net * ref, s.NumDecD);
    row.field("PREZZ_IVATO") =
        CalcTotIvato(0, number(row, QStringLiteral("PREZZ_VEND")), ln.vatRate, s.NumDecD);
  }
  row.Update();
  // Rows that are fulfilled, excluded or not to be invoiced add nothing to the remaining totals.
  // With 6 pieces left at a cost of 10 and currency 1, accCost grows by 60. VAT is rounded row by
  // row, before it is summed.
  if (number(row, QStringLiteral("NOFATT")) == 0 && number(row, QStringLiteral("RUN")) == 0 &&
      number(row, QStringLiteral("ESCL")) == 0) {
    const double vend = number(row, QStringLiteral("PREZZ_VEND"));
    accCost +=
        ref * number(row, QStringLiteral("VALUTA")) * number(row, QStringLiteral("PREZZ_ACQU"));
    accAmount += vend;
    accVat += core::Arrotonda(vend * number(row, QStringLiteral("CODICE_IVA")) / 100, s.NumDecD);
  }
}

// Marks the source row as processed for the causals that don't reduce its quantity. The column
// depends on the causal, and a causal in none of the three groups writes no mark. The additional
// rows follow: dimensions for -88 and -89, traceability for -1 and -11.
void Run::endOfLine() {
  db::Recordset& row = *srcRows;
  QString flag;
  if (isOneOf(cc, {-1, -11, -8, -88})) flag = QStringLiteral("ELAB");
  if (cc == -7 || cc == -6) flag = QStringLiteral("ESCL");
  if (cc == -9 || cc == -89) flag = QStringLiteral("ELABROF");
  if (!flag.isEmpty()) {
    lockCurrent(srcRows, QStringLiteral("SQZ"));
    row.field(flag) = 1;
    row.Update();
  }
  dimensionsRow();
  traceability();
  ln.partial = false;
}

// Adds a description row with the measures below the article's row. One positive measure is
// enough, and the others are then printed as they are: 120, 60 and 0 give 120 x 60 x 0, preceded
// by the pieces and their caption when PEZZI is not null. NUMERO 0 keeps it from counting as an
// article row.
void Run::dimensionsRow() {
  db::Recordset& row = *srcRows;
  if (cc != -88 && cc != -89) return;
  const double ax = number(row, QStringLiteral("AX"));
  const double bx = number(row, QStringLiteral("BX"));
  const double cx = number(row, QStringLiteral("CX"));
  if (ax <= 0 && bx <= 0 && cx <= 0) return;
  QString d;
  if (!value(row, QStringLiteral("PEZZI")).isNull())
    d = src->GridMovvCaptions.value(2) + QString::number(number(row, QStringLiteral("PEZZI"))) +
        " - ";
  d += QString::number(ax) + " x " + QString::number(bx) + " x " + QString::number(cx);
  db::Recordset& t = *tgtRows;
  t.AddNew();
  t.field("NUMERO_DOC") = tgtDoc;
  t.field("NUMERO") = 0;
  t.field("DESCRIZION") = d;
  put(t, QStringLiteral("DATACONS"), value(*srcHead, QStringLiteral("DATA")));
  t.Update();
}

// Copies the traceability records of the source row to the target row, linked by the target's SQZ.
// The source table is chosen by the caller's Tag and read on the run's connection, qualified with
// the catalog of the caller's database.
void Run::traceability() {
  if (cc != -1 && cc != -11) return;
  if (!src->DatTracc || !src->DatTracc->recordset()) return;
  QString table = QStringLiteral("tbTracc1");
  if (src->Tag == QLatin1String("Ordini di Lavorazione")) table = QStringLiteral("tbTracc2");
  if (src->Tag == QLatin1String("Rich. Offerta Fornitore")) table = QStringLiteral("tbTraccOrdRC");
  const db::ConnectionPtr own = src->DatTracc->recordset()->ActiveConnection();
  auto tracc = db::Recordset::create();
  tracc->Open(QStringLiteral("SELECT * FROM ") + qualified(own->DefaultDatabase(), table) +
                  " WHERE SQZ = ? ORDER BY SQZ1",
              cn, db::adOpenKeyset, db::adLockOptimistic, {value(*srcRows, QStringLiteral("SQZ"))});
  if (tracc->eof()) return;
  // Checked only once there are records to copy, so a target without a traceability table is an
  // error just when something would be lost.
  if (!MyrdT || !MyrdT->isOpen()) throw std::runtime_error("the target has no traceability rows");
  // Written with the run's other writes, into the table the caller's recordset shows.
  if (!tgtTracc) {
    // Opened once and kept for the following lines. The condition matches no record, because the
    // recordset serves just to add new ones.
    tgtTracc = db::Recordset::create();
    tgtTracc->Open(
        QStringLiteral("SELECT * FROM ") +
            qualified(MyrdT->ActiveConnection()->DefaultDatabase(), MyrdT->updateTable()) +
            " WHERE 1 = 0",
        cn);
  }
  const QVariant sqz =
      tgtRows->RecordCount() > 0 ? value(*tgtRows, QStringLiteral("SQZ")) : QVariant();
  for (; !tracc->eof(); tracc->MoveNext()) {
    tgtTracc->AddNew();
    tgtTracc->field("SQZ") = sqz;
    tgtTracc->field("RIFORD") = tracc->field("RIFORD").Value();
    tgtTracc->field("QUANTITA") = tracc->field("QUANTITA").Value();
    tgtTracc->Update();
  }
}

// ---- Totals and fulfilment marks ----------------------------------------------------------

void Run::wholeDocumentTotals() {
  // Decides from the outcome of the lines what the end of the run does, and keeps that in plan for
  // sourceHeadWrites, afterCommit and endMessages. It then adds the source's totals to the target
  // header if the whole document was converted. It has to run after the last line and before the
  // source header is written.
  const core::Session& s = core::session();
  const bool lineOpen = lineOpenNoted || splitNoted;
  const bool countedOpen = openCount > 0 && lineOpenNoted;
  Plan& p = plan;
  // What follows a recalculation. Modes above 101 and runs with counted open lines get no marks. A
  // single-line run ends without messages, unless it is a job run or its last row had NOFATT:
  // those get the marks instead.
  const auto afterRecalc = [&] {
    if (mode > 101 || countedOpen) return;
    if (jobRun || lastNoFatt) {
      p.marks = true;
    } else if (singleLine) {
      p.messages = false;
    } else {
      p.wholeDoc = true;
      p.marks = true;
    }
  };
  if (singleLine && vrf != QLatin1String("8")) {
    p.recalc = true;
    afterRecalc();
  } else if (!jobRun && mode <= 101 && cc != -1 && cc != -11 && !(!lineOpen && lastNoFatt)) {
    if (mode == 6 || mode == 7) {
      // The new document of the window: neither totals nor marks.
      p.wholeDoc = false;
      return;
    }
    // A fully converted document hands its totals over and is marked. With a line left open, the
    // source header gets its remaining totals instead: mode 1 marks it all the same, mode 9 only
    // without counted open lines, and the other modes recalculate the target from its rows.
    if (!lineOpen) {
      p.wholeDoc = true;
      p.marks = true;
    } else {
      p.remaining = true;
      if (mode == 1) {
        p.marks = true;
      } else if (mode == 9) {
        p.marks = !countedOpen;
      } else {
        p.recalc = true;
        afterRecalc();
      }
    }
  } else {
    p.recalc = true;
    afterRecalc();
  }
  // The whole-document totals are saved with the run's other writes.
  if (!p.wholeDoc || !(mode >= 2 && mode <= 99) || lineOpen || cc == -1 || cc == -11 ||
      !rowStepReached) {
    p.wholeDoc = false;
    return;
  }
  setStep(QStringLiteral("Last Operations (Phase 2) ..."), true);
  tgtHeadRun = db::Recordset::create();
  tgtHeadRun->Open(QStringLiteral("SELECT * FROM ") + tgtHeadTable + " WHERE NUMERO_DOC = ?", cn,
                   db::adOpenKeyset, db::adLockOptimistic, {tgtDoc});
  if (tgtHeadRun->eof()) throw std::runtime_error("the target document is not saved");
  lockCurrent(tgtHeadRun, QStringLiteral("NUMERO_DOC"));
  db::Recordset& t = *tgtHeadRun;
  db::Recordset& h = *srcHead;
  // Adds to what the header already holds, so several sources can be converted into one target:
  // 300 from an earlier order plus 120 gives 420.
  const auto add = [&](const char* f, double by) { t.field(f) = number(t, QLatin1String(f)) + by; };
  if (mode == 9) {
    add("TOTXXX", number(h, QStringLiteral("TOTXXX")) + number(h, QStringLiteral("TOTIVA")));
    put(t, QStringLiteral("TOTALEPAG"),
        CalcTotIvato(1, number(t, QStringLiteral("TOTXXX")), number(t, QStringLiteral("SCONTOVAL")),
                     s.NumDec));
  } else {
    for (const char* f : {"TOTACQ", "TOTXXX", "TOTXXX1", "TOTIVA", "TOTIND"})
      add(f, number(h, QLatin1String(f)));
  }
  // The rows written by this run decide whether CONAI applies, but the amounts added come from the
  // source header.
  if (conaiTotal > 0) {
    add("TOTCONAI", number(h, QStringLiteral("TOTCONAI")));
    add("TOTIVACONAI", number(h, QStringLiteral("TOTIVACONAI")));
  }
  double packages = -2;
  AggiornaPesoTara(QStringLiteral("+"), t, h, packages);
  // The rows' packages and weights, added to the caller's header line by line, are saved
  // with the totals.
  if (weightsAdded)
    for (const char* f : {"NUMCOLLI", "PESO", "TARA"})
      if (Myrd1->fields().indexOf(QLatin1String(f)) >= 0)
        put(t, QLatin1String(f), value(*Myrd1, QLatin1String(f)));
  t.Update();
  // Read back after Update, so that afterCommit can show the caller the saved figures, including
  // the sums made here.
  for (const char* f : kTotals)
    if (t.fields().indexOf(QLatin1String(f)) >= 0)
      tgtTotals.insert(QLatin1String(f), t.field(f).Value());
}

// Brings the caller's recordsets in line with what was saved. It changes nothing the commit
// depends on, and uses the plan, tgtTotals and srcHeadValues prepared by the earlier steps.
void Run::afterCommit() {
  if (MyrdT && MyrdT->isOpen()) MyrdT->Requery();
  // The caller's rows show what the run wrote.
  db::RecordsetPtr callerRows = src->DatMovv->recordset();
  // The row's key is noted before Requery, which loses the current position. The loop below then
  // searches for it, so a single-line run leaves the caller on the row it converted.
  const QVariant convertedRow = singleLine ? value(*callerRows, QStringLiteral("SQZ")) : QVariant();
  callerRows->Requery();
  if (callerRows->RecordCount() > 0) {
    callerRows->MoveFirst();
    if (singleLine && vrf != QLatin1String("8"))
      for (; !callerRows->eof(); callerRows->MoveNext())
        if (value(*callerRows, QStringLiteral("SQZ")) == convertedRow) break;
  }
  db::Recordset& tgt = *Myrd1;
  if (plan.wholeDoc) {
    // A header that isn't being edited is simply read again. One with an edit under way gets just
    // the saved totals put into it, so that the caller's other pending changes stay.
    if (tgt.EditMode() == db::adEditNone)
      tgt.Resync();
    else
      for (auto it = tgtTotals.constBegin(); it != tgtTotals.constEnd(); ++it)
        put(tgt, it.key(), it.value());
  }
  // The source header shows what the run saved into it.
  for (auto it = srcHeadValues.constBegin(); it != srcHeadValues.constEnd(); ++it)
    put(*srcHead, it.key(), it.value());
  if (plan.recalc) {
    double modeAcq = 0;
    if (whCode == 25 || whCode == 9 || mode == 102) modeAcq = -1;
    // Comes last so that a job run with causal -5 overrides the value set just above.
    if (jobRun && cc == -5) modeAcq = number(tgt, QStringLiteral("PREVCONS")) != 0 ? -3 : -2;
    double conai = whCode == 3 || whCode == 9 || whNone ? 0 : -1;
    double iva = 0;
    auto rows = db::Recordset::create();
    // In a joined transaction the rows are not committed yet: only its connection sees them.
    const bool joined = tx && tx->joined();
    // Table name and connection go in pairs: tgtRowTable is the name on the run's connection,
    // TabMyrd2 the one on the caller's.
    rows->Open(QStringLiteral("SELECT * FROM ") + (joined ? tgtRowTable : TabMyrd2) +
                   " WHERE NUMERO_DOC = ? ORDER BY SQZ",
               joined ? cn : Mydb, db::adOpenKeyset, db::adLockOptimistic, {tgtDoc});
    Myrd2 = rows;
    CalcTotMov1(tgt, *rows, modeAcq, conai, iva, value(tgt, QStringLiteral("BOLLI")),
                value(tgt, QStringLiteral("INCASSO")), value(tgt, QStringLiteral("VARIE")),
                value(tgt, QStringLiteral("SPEDIZ")), value(tgt, QStringLiteral("IMBALLO")), vrf);
  } else if (Myrd2) {
    Myrd2->Requery();
    if (Myrd2->RecordCount() > 0) Myrd2->MoveLast();
  }
}

// The remaining totals and the fulfilment marks of the source header, worked out from the
// caller's header record and saved in the run's transaction: a run that commits has its order
// marked, a run rolled back (or killed) leaves it unconverted and unmarked.
void Run::sourceHeadWrites() {
  const core::Session& s = core::session();
  srcHeadValues.clear();
  db::Recordset& h = *srcHead;
  QVariantMap& w = srcHeadValues;
  if (plan.remaining) {
    w.insert(QStringLiteral("TOTXXX1"), accAmount);
    double amount = accAmount;
    double vat = accVat;
    // The header's discounts apply to VAT as well as to the amount. With 1000 and VAT of 220, a
    // SCONTO1 of 10 leaves 900 and 198. SCONTO applies only above the FATTMAGG threshold, compared
    // with the amount already discounted: 5 with a threshold of 500 leaves 855 and 188.1. TOTXXX1
    // keeps the undiscounted 1000.
    if (!value(h, QStringLiteral("SCONTO1")).isNull()) {
      const double d = number(h, QStringLiteral("SCONTO1"));
      amount -= amount * d / 100;
      vat -= vat * d / 100;
    }
    const QVariant sconto = value(h, QStringLiteral("SCONTO"));
    const QVariant fattMagg = value(h, QStringLiteral("FATTMAGG"));
    if (!sconto.isNull() && !fattMagg.isNull() && fattMagg.toDouble() > 0 &&
        fattMagg.toDouble() < amount) {
      amount -= amount * sconto.toDouble() / 100;
      vat -= vat * sconto.toDouble() / 100;
    }
    w.insert(QStringLiteral("TOTACQ"), accCost);
    w.insert(QStringLiteral("TOTXXX"), amount);
    w.insert(QStringLiteral("TOTIVA"), vat);
    // VAT is part of TOTIND only when RITENUTA is 0: the 855 and 188.1 above give 1043.1,
    // otherwise 855.
    w.insert(QStringLiteral("TOTIND"),
             core::Arrotonda(amount, s.NumDec) +
                 (number(h, QStringLiteral("RITENUTA")) == 0 ? vat : 0.0));
  }
  if (plan.marks && !supplierOrderCausal(cc) && mode < 100) {
    if (TabMyrd2.startsWith(QLatin1String("tbComm")) &&
        src->Tag == QLatin1String("Mandati di fatturazione")) {
      w.insert(QStringLiteral("RUNCOMM"), 1);
    } else {
      w.insert(QStringLiteral("RUNDOC"), 1);
      if (jobRun || src->Tag.startsWith(QLatin1String("Attivit")) ||
          src->Tag == QLatin1String("Mandati di fatturazione") ||
          (src->Tag == QLatin1String("Gestione Commesse") && mode == 9)) {
        w.insert(QStringLiteral("EVASO"), core::CodedStored(12, 1));
      }
      w.insert(QStringLiteral("CNT"), 1);
      if (cc == -5) {
        w.insert(QStringLiteral("RIFNSOFF"), tgtDoc);
        w.insert(QStringLiteral("RIFNSORD"), QString());
      }
    }
  }
  // Only the columns the header's table has.
  const db::Fields f = h.fields();
  // The erase moves the iterator on itself, hence no step in the loop header. The entries dropped
  // here are gone for afterCommit too, which puts the same map into the caller's header.
  for (auto it = w.begin(); it != w.end();)
    it = f.indexOf(it.key()) < 0 ? w.erase(it) : std::next(it);
  if (w.isEmpty()) return;
  QString sets;
  QVariantList params;
  // Column names and values are collected in one walk over the map, so each placeholder meets its
  // own value. srcDoc goes last, for the WHERE clause.
  for (auto it = w.constBegin(); it != w.constEnd(); ++it) {
    if (!sets.isEmpty()) sets += QStringLiteral(", ");
    sets += it.key() + QStringLiteral(" = ?");
    params << it.value();
  }
  params << srcDoc;
  core::writeLockedRows(cn, srcHeadTable, QStringLiteral("NUMERO_DOC = ?"), {srcDoc}, [&] {
    cn->Execute(QStringLiteral("UPDATE ") + srcHeadTable + " SET " + sets +
                    QStringLiteral(" WHERE NUMERO_DOC = ?"),
                params);
  });
}

// Without messages the closing step text is skipped as well. An article created during the run
// takes the place of the parcel message, while the stock shortage message and that of mode 1 can
// follow either.
void Run::endMessages() {
  if (!plan.messages) return;
  using platform::ui::Dialogs;
  if (creation == ArticleCreated)
    Dialogs::msgBox(core::DizionMsg(255), platform::ui::vbInformation);
  else if (creation == ParcelCreated)
    Dialogs::msgBox(core::DizionMsg(251), platform::ui::vbInformation);
  if (stockShort) Dialogs::msgBox(core::DizionMsg(252), platform::ui::vbInformation);
  if (mode == 1) Dialogs::msgBox(core::DizionMsg(43), platform::ui::vbInformation);
  setStep(QStringLiteral("End Process"));
}

}  // namespace docengine::conversion
