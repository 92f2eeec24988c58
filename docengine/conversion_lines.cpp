// The first steps of a conversion line: which rows are converted and how much of them, at
// which cost and price; the article (found or created) and its stock totals; the stock
// parcels the quantity is taken from and the dated commitments kept with them.

#include <QSqlQuery>

#include "core/session/logfile.h"
#include "core/session/session.h"
#include "core/values/numbers.h"
#include "docengine/conversion_run.h"
#include "docengine/documents.h"
#include "docengine/stock.h"
#include "platform/db/datacontrol.h"
#include "platform/db/schema.h"

namespace docengine::conversion {

namespace {

// Carries one source row through a conversion in three stages that share `ln` and the cursors
// `article`, `stock` and `parcels`. selectLine decides whether the row takes part and fills `ln`;
// articleStep finds or creates the article and posts the totals of its stock row; parcelStep opens
// the article's parcels and parcelSearch picks or adds one and posts to it. The order matters,
// since each stage reads what the one before left in `ln`. A quantity that one parcel cannot cover
// is left in `ln.rest`, which parcelSearch takes up when it runs with `ln.pass` above 0. Failures
// leave as exceptions.
QString upperOrEmpty(db::Recordset& rs, const QString& f) { return text(rs, f).toUpper(); }

}  // namespace

// ---- Line selection, quantities and valuation ---------------------------------------------

bool Run::selectLine() {
  // A false result means the row is not converted. It can come from several points, some of them
  // before `ln` is completely filled, so after false the fields may mix this row's values with
  // those of an earlier one. `openCount` and `lineOpenNoted` can change even then.
  const core::Session& s = core::session();
  db::Recordset& row = *srcRows;
  ln.code = upperOrEmpty(row, QStringLiteral("CODICE"));
  ln.code2 = upperOrEmpty(row, isOneOf(cc, {-8, -9, -88, -89}) ? QStringLiteral("CODICE11")
                                                               : QStringLiteral("CODICE1"));
  ln.description = text(row, QStringLiteral("DESCRIZION"));
  // A note of blanks leaves DESCRIZION in place; any other note replaces it whole, untrimmed.
  if (supplierOrderCausal(cc) && !text(row, QStringLiteral("NOTE")).trimmed().isEmpty())
    ln.description = text(row, QStringLiteral("NOTE"));
  setStep(QStringLiteral("Processing record [") + ln.code + "] ...", true);

  // Valuation.
  const QVariant currency = value(row, QStringLiteral("VALUTA"));
  ln.currency = currency.isNull() ? 1.0 : currency.toDouble();
  if (supplierOrderCausal(cc)) {
    ln.vatRate = s.PercIva;
    ln.vatCode = s.IvaCod;
  } else {
    // On a document row CODICE_IVA is read as the rate and ALIQCOD as the code, whereas on the
    // article CODICE_IVA holds the code and PERC_IVA the rate (see createArticle).
    ln.vatRate = number(row, QStringLiteral("CODICE_IVA"));
    const QVariant code = value(row, QStringLiteral("ALIQCOD"));
    ln.vatCode = code.isNull() ? s.IvaCod : code.toInt();
  }
  ln.markup = number(row, QStringLiteral("SCON_RICAR"));
  ln.discount1 = number(row, QStringLiteral("SCONTO1"));
  ln.discount2 = number(row, QStringLiteral("SCONTO2"));
  ln.factor = s.NoFatMlt == 1 && mode != 9 && !value(row, QStringLiteral("FATMLT1")).isNull()
                  ? number(row, QStringLiteral("FATMLT1"))
                  : 0;
  const bool loadSide = srcType == QLatin1String("C") ||
                        (srcType == QLatin1String("X") && whSide == QLatin1String("F"));
  if (!loadSide) {
    // In mark-up mode the cost is the row's starting price; a row without one takes its
    // purchase price, never the previous line's cost.
    const QVariant orig = value(row, QStringLiteral("PREZZ_ORIG"));
    ln.cost =
        markup && !orig.isNull() ? orig.toDouble() : number(row, QStringLiteral("PREZZ_ACQU"));
  } else {
    // The percentages are taken off one after the other, not summed: 100 with a mark-up field of
    // 10 and a first discount of 5 goes to 90 and then to 85.5. A positive SCON_RICAR lowers the
    // cost here. A factor of zero counts as not set, so it cannot wipe out the cost, and rounding
    // waits until the end.
    double v = number(row, QStringLiteral("PREZZ_ACQU"));
    v -= v * ln.markup / 100;
    v -= v * ln.discount1 / 100;
    v -= v * ln.discount2 / 100;
    for (const char* f : {"FATMLT1", "FATMLT2", "FATMLT3"}) {
      const double factor = number(row, QLatin1String(f));
      if (factor != 0) v *= factor;
    }
    ln.cost = core::Arrotonda(v, s.NumDecD);
  }
  ln.listPrice = number(row, QStringLiteral("PREZZ_ACQU"));
  const double rowQuantity = number(row, QStringLiteral("QUANTITA"));
  const double amount = number(row, QStringLiteral("PREZZ_VEND"));
  // PREZZ_VEND is the amount of the whole row, so 30 for a quantity of 4 gives a unit price of
  // 7.5, rounded to NumDecD decimals. With a quantity of zero the amount itself stands in, which
  // avoids the division.
  ln.salePrice = rowQuantity != 0 ? core::Arrotonda(amount / rowQuantity, s.NumDecD) : amount;
  ln.startPrice = number(row, QStringLiteral("PREZZ_ORIG"));

  // Quantity.
  const double column = number(row, qtyCol);
  ln.quantity = rowQuantity;
  if (mode == 6 || mode == 7) {
    // The new document takes what is left beyond the open quantity (mode 6) or the open
    // quantity itself (mode 7), at cost.
    ln.quantity = mode == 6 ? column - rowQuantity : rowQuantity;
    // With 10 in the quantity column and 4 in QUANTITA, mode 6 arrives here with 6 and mode 7 with
    // 4. Just an exact zero drops the row.
    if (ln.quantity == 0) return false;
    ln.salePrice = ln.cost;
  }
  if ((mode == 4 || mode == 41) && column > 0) ln.quantity = column;
  ln.quantity *= coeff;
  ln.excess = 0;
  ln.weight = 1;
  ln.labour = false;

  // Labour rows of a job order valued at cost.
  if (jobMode5 && cc != -5 && cc != -55 &&
      text(row, QStringLiteral("TIPO")) == QLatin1String("L") &&
      number(*srcHead, QStringLiteral("PREVCONS")) != 0) {
    // A recorded time of 3 with a cost of 90 becomes a quantity of 3 at 30. Without a time the
    // whole cost is kept as the price and the quantity is zero. Factor, mark-up and discounts are
    // cleared because the recorded cost already stands for the price.
    const double time = number(row, QStringLiteral("TEMPOCNS"));
    const double costCns = number(row, QStringLiteral("COSTOCNS"));
    ln.cost = time != 0 ? core::Arrotonda(costCns / time, s.NumDecD) : costCns;
    ln.listPrice = ln.salePrice = ln.cost;
    ln.factor = ln.markup = ln.discount1 = ln.discount2 = 0;
    ln.quantity = time;
    // Keeps the row out of the open-quantity checks that follow, which would replace the time with
    // a figure from the quantity column.
    ln.labour = true;
  }

  // Open quantities: partial conversion and over-delivery.
  if (((cc != 9 && cc != 25) || vrf != QLatin1String("2")) &&
      isOneOf(cc, {0, -2, -4, -44, -45, -46, -5, -55, 9, 25}) && mode != 100 && mode != 101 &&
      !keepSource && !ln.labour) {
    const QVariant q2 = value(row, QStringLiteral("QUANTITA2"));
    // Nothing was entered for this row now, yet QUANTITA2 is positive and some quantity is still
    // open: the row is skipped and counted as staying open. Modes 105 to 107 go on to the checks
    // below instead.
    if (column == 0 && q2.toDouble() > 0 && rowQuantity > 0 && !(mode >= 105 && mode <= 107)) {
      ++openCount;
      lineOpenNoted = true;
      return false;
    }
    if (number(row, QStringLiteral("RUN")) != 0) {
      lineOpenNoted = true;
      return false;
    }
    // With QUANTITA 10 and 4 in the column, 4 are converted and the row counts as open. With 12 in
    // the column, 10 are converted, 2 become the excess, and the decrement cancels the increment
    // because nothing stays open. With 10 in the column and 7 in QUANTITA2 the row is marked
    // partial but the count is unchanged.
    if ((column > 0 && column != rowQuantity) || (!q2.isNull() && q2.toDouble() != column)) {
      ln.partial = true;
      lineOpenNoted = true;
      if (column != rowQuantity) ++openCount;
      ln.quantity = column * coeff;
      if (column > rowQuantity) {
        ln.quantity = rowQuantity * coeff;
        ln.excess = (column - rowQuantity) * coeff;
        --openCount;
      }
      if (ln.quantity == 0) {
        ln.excess = 0;
        return false;
      }
    }
  }

  // Flag columns of the causals that mark rows done by a flag of their own.
  if (isOneOf(cc, {-1, -11, -8, -7, -6, -88, -9, -89}) || jobRun) {
    // The causal decides which column says that a row is already done: ESCL unless one of the next
    // two lines names another. A job run that uses ESCL also skips rows with RUN set.
    QString flag = QStringLiteral("ESCL");
    if (isOneOf(cc, {-1, -11, -8, -88})) flag = QStringLiteral("ELAB");
    if (cc == -9 || cc == -89) flag = QStringLiteral("ELABROF");
    if (number(row, flag) != 0) return false;
    if (flag == QLatin1String("ESCL") && jobRun && number(row, QStringLiteral("RUN")) != 0)
      return false;
    // A row without quantity is dropped if it carries a code; one with a blank code still passes.
    if (rowQuantity == 0 && !ln.code.trimmed().isEmpty()) return false;
  }

  ln.quantityBeforeFactor = ln.quantity;
  ln.unit = text(row, QStringLiteral("UNITA_MIS1"));
  ln.rowCounterparty = value(row, QStringLiteral("CODICE_CF")).toLongLong();
  ln.variant1 = text(row, QStringLiteral("VAR"));
  ln.variant2 = text(row, QStringLiteral("VAR1"));
  // A reserve parcel noted for an earlier row may belong to another article, so it must not
  // survive into this one. Within a row it is kept on purpose, for the rest of a split quantity.
  ln.fallback = QVariant();
  ln.rowPending = true;
  const double um2 = number(row, QStringLiteral("UNITA_MIS2"));
  ln.unitFactor = um2 > 0 ? um2 : 0;
  return true;
}

void Run::toStockUnits(bool withQuantity) {
  // Quantity and unit price move in opposite directions, so the line's amount stays the same: with
  // a factor of 12, 24 at 2 become 2 at 24. A factor below 1 is applied the other way round, so
  // 0.5 turns 24 at 2 into 12 at 4, just as a factor of 2 would. Without `withQuantity` the excess
  // and the prices are still converted.
  const double f = ln.unitFactor;
  if (f <= 0) return;
  if (f >= 1) {
    if (withQuantity) ln.quantity /= f;
    ln.excess /= f;
    ln.cost *= f;
    ln.salePrice *= f;
  } else {
    if (withQuantity) ln.quantity *= f;
    ln.excess *= f;
    ln.cost /= f;
    ln.salePrice /= f;
  }
}

void Run::toDocumentUnits() {
  // The reverse of toStockUnits(true): 2 at 24 with a factor of 12 become 24 at 2 again. The
  // quantity is converted in every case, so calling this after toStockUnits(false) would change a
  // quantity that had not been converted.
  const double f = ln.unitFactor;
  if (f <= 0) return;
  if (f >= 1) {
    ln.quantity *= f;
    ln.excess *= f;
    ln.cost /= f;
    ln.salePrice /= f;
  } else {
    ln.quantity /= f;
    ln.excess /= f;
    ln.cost *= f;
    ln.salePrice *= f;
  }
}

// ---- Article lookup, creation and stock totals --------------------------------------------

namespace {

void lookUpArticle(Run& r) {
  // Because of the inner join, an article without a stock row in this deposit comes back as no
  // record at all, the same as an unknown code. articleStep relies on this for its check after a
  // creation. The cursor is read-only; totals are written through `stock`.
  const QString sql =
      QStringLiteral(
          "SELECT a.NUMERO, a.CODICE, a.CODICE1, a.DESCRIZION, a.UNITA_MIS1, a.UNITA_MIS2, "
          "a.FATTMOLTP, s.VALUTA, a.CODICE_IVA, a.PERC_IVA, a.CODICE_IV1, a.PERC_IV1, "
          "a.UNITA_MISP, a.PESONETTO, a.TARA, a.PESOLORDO, a.DIST, s.IMPEGNATO, s.ORDINATO, "
          "s.QUANTITA, s.DATA_ULTCR, s.DATA_ULTSC, s.PREZZ_VEN1, a.SOGGCONAI, a.CODMATCONAI "
          "FROM tbArticoli a INNER JOIN ") +
      stockTable(r.suffix) + QStringLiteral(" s ON s.NUMERO = a.NUMERO WHERE a.CODICE = ?");
  if (!r.article) r.article = db::Recordset::create();
  if (r.article->isOpen()) r.article->Close();
  r.article->Open(sql, r.cn, db::adOpenStatic, db::adLockReadOnly, {r.ln.code});
  r.host.DatSeekA->setRecordset(r.article);
}

// A new article for a code the article master lacks, with a stock row in every deposit of
// the source window's deposit list.
void createArticle(Run& r) {
  db::Recordset& row = *r.srcRows;
  auto art = db::Recordset::create();
  art->Open(QStringLiteral("SELECT * FROM tbArticoli WHERE 1 = 0"), r.cn);
  // The number is the key the database gives the new row: the stock rows belong to this
  // article whatever other workstations add meanwhile, and a number once given is never
  // given again to a later article.
  art->AddNew();
  art->field("CODICE") = value(row, QStringLiteral("CODICE"));
  if (r.cc != -1) art->field("CODICE1") = value(row, QStringLiteral("CODICE1"));
  art->field("DESCRIZION") = text(row, QStringLiteral("DESCRIZION")).toUpper();
  art->field("UNITA_MIS1") = r.ln.unit;
  put(*art, QStringLiteral("FATTMOLTP"), 1);
  put(*art, QStringLiteral("UNITA_MIS2"), r.ln.unit);
  art->field("VALUTA") = r.ln.currency;
  art->field("CODICE_IVA") = r.ln.vatCode;
  art->field("CODICE_IV1") = r.ln.vatCode;
  art->field("PERC_IVA") = r.ln.vatRate;
  art->field("PERC_IV1") = r.ln.vatRate;
  art->Update();
  const qlonglong key = art->field("NUMERO").toLongLong();
  art->Close();
  if (key <= 0) throw std::runtime_error("the new article was given no number");
  if (!r.src->DepositoTool)
    throw std::runtime_error("the window offers no deposits for the new article's stock rows");
  for (const QString& entry : r.src->Deposito) {
    // The first two characters hold the deposit code: "12 ..." gives 12, and "1 ..." gives "1",
    // which stands for the deposit whose tables have no suffix.
    QString sfx = entry.left(2).trimmed();
    if (sfx == QLatin1String("1")) sfx.clear();
    const QString table = stockTable(sfx);
    platform::db::schema::ensureTable(*r.cn, table);
    r.cn->Execute(QStringLiteral("INSERT INTO ") + table + " (NUMERO) VALUES (?)", {key});
  }
  if (r.creation == Run::None) r.creation = Run::ArticleCreated;
  // Tells articleStep not to take the quantity off ORDINATO or IMPEGNATO, since the stock row just
  // inserted has no earlier order or commitment to release.
  r.ln.created = true;
}

}  // namespace

bool Run::articleStep() {
  // True means that the stock totals were posted. False covers two cases that `ln.hasArticle`
  // tells apart: a row without a usable article, and a causal that needs the article but moves no
  // stock.
  const core::Session& s = core::session();
  db::Recordset& row = *srcRows;
  if (number(row, QStringLiteral("NOFATT")) != 0 || number(row, QStringLiteral("NUMERO")) == 0 ||
      ln.code.trimmed().isEmpty())
    return false;
  lookUpArticle(*this);
  if (article->eof()) {
    createArticle(*this);
    lookUpArticle(*this);
    // A deposit missing from the window's list has no stock row: the line cannot post.
    if (article->eof())
      throw std::runtime_error("the new article has no stock row in the document's deposit");
  }
  db::Recordset& a = *article;
  ln.hasArticle = true;
  ln.article = a.field("NUMERO").toLongLong();
  // Other lines keep the weight of 1 set by selectLine, for which the later multiplications and
  // divisions change nothing. The test for a positive net weight also rules out a division by
  // zero.
  if (!isOneOf(cc, {-5, -4, -11}) && srcType == QLatin1String("X") &&
      whSide == QLatin1String("F") && !value(a, QStringLiteral("UNITA_MIS1")).isNull() &&
      text(a, QStringLiteral("UNITA_MIS1")) == text(a, QStringLiteral("UNITA_MISP")) &&
      number(a, QStringLiteral("PESONETTO")) > 0)
    ln.weight = number(a, QStringLiteral("PESONETTO"));
  if (isOneOf(cc, {-5, -4, -11, -9, -89})) return false;

  setStep(QStringLiteral("Processing record [") + ln.code + "/Warehouse" + "] ...", true,
          QStringLiteral("(") + QString::number(cc) + ")");
  if (!stock) stock = db::Recordset::create();
  if (stock->isOpen()) stock->Close();
  stock->Open(QStringLiteral("SELECT * FROM ") + stockTable(suffix) + " WHERE NUMERO = ?", cn,
              db::adOpenKeyset, db::adLockOptimistic, {ln.article});
  // The new totals are worked out here from the values read, so the row is locked before the first
  // read; otherwise a posting made elsewhere in between could be overwritten.
  lockCurrent(stock, QStringLiteral("NUMERO"));
  db::Recordset& st = *stock;
  const double qty = ln.quantity;
  // Receiving 12 against an open 10 gives a quantity of 10 and an excess of 2: ORDINATO falls by
  // 10, the part that was on order, while the goods received count as 12. Deliveries treat
  // IMPEGNATO in the same way.
  const double both = ln.quantity + ln.excess;
  const auto grow = [&](const char* f, double by) {
    st.field(f) = number(st, QLatin1String(f)) + by;
  };
  if (cc == 9 || cc == -46) {
    if (!ln.created) grow("ORDINATO", -qty);
    st.field("QUANTITA") = (number(st, QStringLiteral("QUANTITA")) + both) * ln.weight;
    st.field("DATA_ULTCR") = workDate;
    put(st, QStringLiteral("VALUTA"), ln.currency);
    put(st, QStringLiteral("PREZZ_VEN1"), core::Arrotonda(ln.salePrice / ln.weight, s.NumDecD));
  } else if (cc == 10 || cc == 25) {
    // A shortage is just noted in `stockShort`; the posting goes on and QUANTITA may fall below
    // zero.
    if (qty > number(st, QStringLiteral("QUANTITA"))) stockShort = true;
    if (!ln.created) grow("IMPEGNATO", -qty);
    grow("QUANTITA", -both);
    st.field("DATA_ULTSC") = workDate;
  } else if (isOneOf(cc, {-1, -8, -88, -45})) {
    grow("ORDINATO", both);
    st.field("DATA_ULTSC") = workDate;
  } else if (cc == 0 || cc == -55 || cc == -6) {
    grow("IMPEGNATO", both);
    st.field("DATA_ULTSC") = workDate;
  } else if (whType != QLatin1String("C")) {
    if (qty > number(st, QStringLiteral("QUANTITA"))) stockShort = true;
    grow("QUANTITA", -both);
    st.field("DATA_ULTSC") = workDate;
  } else {
    grow("QUANTITA", both);
    st.field("DATA_ULTCR") = workDate;
    put(st, QStringLiteral("VALUTA"), ln.currency);
    put(st, QStringLiteral("PREZZ_VEN1"), ln.salePrice);
  }
  st.Update();
  setStep(QStringLiteral("Processing record [") + ln.code + "/Load Situation" + "] ...", true);
  return true;
}

// ---- Stock parcels and dated commitments --------------------------------------------------

namespace {

qlonglong sqzOf(db::Recordset& p) { return p.field("SQZ").toLongLong(); }

// Puts the parcel cursor on a parcel; false when it is no longer there.
bool goToParcel(db::Recordset& p, qlonglong sqz) {
  // Scans from the first row, so it works wherever the cursor stood. On false no parcel is
  // current, and both callers throw rather than write.
  if (p.RecordCount() <= 0) return false;
  for (p.MoveFirst(); !p.eof(); p.MoveNext())
    if (sqzOf(p) == sqz) return true;
  return false;
}

}  // namespace

void Run::commitment(const QString& side, qlonglong document, const QString& date, double change) {
  // The entry is posted against `ln.takenParcel`, not against the row the parcel cursor stands on,
  // so that field must name the right parcel before the call. Any result other than 0 ends the run
  // through RunStopped.
  QString d = date;
  if (BlockDB0(suffix, ln.article, ln.takenParcel, side, document, d, cn, commitments, change) != 0)
    throw RunStopped{};
}

void Run::parcelStep() {
  const core::Session& s = core::session();
  db::Recordset& row = *srcRows;
  QString where = QStringLiteral("NUMERO = ?");
  QVariantList params{ln.article};
  if (cc == -1 || cc == -3) {
    // A cost of zero or less sets no price condition, so parcels at any price are then offered to
    // the search.
    if (ln.cost > 0) {
      where += QStringLiteral(" AND PREZZ_ACQU = ?");
      params << ln.cost;
    }
    where += QStringLiteral(" AND (CODICE_CF = ? OR CODICE_CF = 0)");
    params << counterparty;
  }
  if (s.VarSet != 4 || srcType == QLatin1String("S") ||
      (srcType == QLatin1String("X") && whSide == QLatin1String("F"))) {
    // An empty variant adds no condition: parcels of every variant stay eligible.
    if (!ln.variant1.isEmpty()) {
      where += QStringLiteral(" AND RTRIM(VAR) = ?");
      params << ln.variant1;
    }
    if (!ln.variant2.isEmpty() && s.VarSet < 5) {
      where += QStringLiteral(" AND RTRIM(VAR1) = ?");
      params << ln.variant2;
    }
  }
  forcedParcel = false;
  // The parcel named by the row replaces all conditions built so far, and parcelSearch takes it
  // without testing cost or owner. If it no longer exists the cursor is empty and a new parcel is
  // added.
  if ((cc == 9 || cc == 25 || cc == -46) && s.FrzMovOrd && number(row, "SQZART") > 0) {
    where = QStringLiteral("SQZ = ?");
    params = {value(row, QStringLiteral("SQZART"))};
    forcedParcel = true;
  }
  if (parcels->isOpen()) parcels->Close();
  // The order by SQZ is needed by parcelSearch, which resumes a split line by passing over every
  // number up to the parcel used last.
  parcels->Open(
      QStringLiteral("SELECT * FROM ") + parcelTable(suffix) + " WHERE " + where + " ORDER BY SQZ",
      cn, db::adOpenKeyset, db::adLockOptimistic, params);
  if (logOn) logParcels();
  parcelCounterparty = counterparty;
  if (isOneOf(cc, {10, 25, 0, 2, -2, -8, -88})) parcelCounterparty = ln.rowCounterparty;
  if (cc == -7 || cc == -6) parcelCounterparty = 0;
  parcelSearch();
}

void Run::parcelSearch() {
  db::Recordset& p = *parcels;
  // On a further pass the line consists of what the previous parcel could not cover: 10 split as 6
  // and 4 come back here as 4.
  if (ln.pass > 0) {
    ln.quantity = ln.rest;
    ln.rest = 0;
  }
  const long count = p.RecordCount();
  // Start: the first parcel, or the one after the parcel a split rest used last.
  if (count > 0) p.MoveFirst();
  // Compares numbers rather than going back to a position, so it still works when the parcel used
  // last has been deleted.
  if (ln.pass > 0)
    while (!p.eof() && sqzOf(p) <= ln.takenParcel) p.MoveNext();
  const double qty = ln.quantity;
  const bool loose = perfcorr == 0;
  const qlonglong cp = parcelCounterparty;
  qlonglong taken = 0;
  bool isNew = false;
  if (forcedParcel && count > 0) {
    p.MoveFirst();
    taken = sqzOf(p);
  } else if (p.eof() && ln.fallback.isValid()) {
    taken = ln.fallback.toLongLong();
    ln.fallback = QVariant();
  } else {
    // Three grades of match are kept: `stop` ends the search at once, `chosen` is overwritten by
    // later matches so the last one wins, and `ln.fallback` keeps the first one found. They are
    // used in that order.
    qlonglong stop = 0;
    qlonglong chosen = 0;
    for (; !p.eof(); p.MoveNext()) {
      const qlonglong here = sqzOf(p);
      const double pq = number(p, QStringLiteral("QUANTITA"));
      const double ord = number(p, QStringLiteral("ORDINATO"));
      const double imp = number(p, QStringLiteral("IMPEGNATO"));
      const qlonglong pcf = value(p, QStringLiteral("CODICE_CF")).toLongLong();
      const double free = pq - imp;
      // A parcel at any other cost can be reached just through the looser tests further down,
      // which run when `perfcorr` is 0.
      if (number(p, QStringLiteral("PREZZ_ACQU")) == ln.cost) {
        if (whType != QLatin1String("C")) {
          bool owned = false;
          if ((cc == 0 || cc == -6) && pcf == cp) {
            if (free > 0)
              owned = true;
            else
              chosen = here;
          }
          const bool qualifies = isOneOf(cc, {-1, -8, -88}) ? (pcf == 0 || pcf == cp) : free >= 0;
          if (qualifies) {
            // Deliveries look for a parcel whose commitment covers the line. With a quantity of 5,
            // one with IMPEGNATO 3 is remembered and the search goes on; one with 5 ends it.
            if (cc == 10 || cc == 25) {
              chosen = here;
              if (imp >= qty) stop = here;
            } else if (cc != 0) {
              stop = here;
            } else if (owned || free > 0) {
              stop = here;
            }
          }
        } else if (!isOneOf(cc, {-3, 9, -46})) {
          stop = here;
        } else if (pcf == cp && number(p, QStringLiteral("VALUTA")) == ln.currency &&
                   (cc == -3 || ord > 0)) {
          stop = here;
        }
      }
      if (stop) break;
      if (!loose) continue;
      // The cost plays no part here. For causal 9, an empty parcel with 10 on order suits a line
      // of 8 but not one of 12. A parcel of another counterparty can become the fallback but not
      // the chosen one.
      const bool candidate =
          (isOneOf(cc, {0, -2, -7, -6}) && free >= qty) || ((cc == 10 || cc == 25) && imp >= qty) ||
          ((cc == 9 || cc == -46) && pq <= 0 && ord >= qty) ||
          (cc == 13 && priceSide == QLatin1String("F") && pq == qty && ord == 0 && imp == 0);
      if (candidate) {
        if (cp == 0 || pcf == 0 || pcf == cp) chosen = here;
        if (!ln.fallback.isValid()) ln.fallback = here;
      }
      const qlonglong rcf = ln.rowCounterparty;
      const bool rowOwner = rcf == 0 || pcf == 0 || pcf == rcf;
      if (markup && rowOwner &&
          (whType == QLatin1String("S") ||
           (whType == QLatin1String("X") && whSide == QLatin1String("C") && imp > 0))) {
        stop = here;
        break;
      }
      if (free > 0 && !chosen && !ln.fallback.isValid()) {
        if (whType == QLatin1String("S") ||
            (whType == QLatin1String("X") && whSide == QLatin1String("C")))
          ln.fallback = here;
        else if ((cc == 9 || cc == -46) && rowOwner && ord > 0)
          ln.orderParcel = here;
      }
    }
    if (stop)
      taken = stop;
    else if (chosen)
      taken = chosen;
    else if (ln.fallback.isValid()) {
      taken = ln.fallback.toLongLong();
      ln.fallback = QVariant();
    }
    // Last resort when several parcels exist and none matched: the first one takes the whole line,
    // and `firstParcelFlag` keeps splitTest from dividing it. With a single unsuitable parcel a
    // new one is added instead.
    if (!taken && qty > 0 && count > 1 && cc != -3 && cc != 9 && perfcorr != -1) {
      p.MoveFirst();
      taken = sqzOf(p);
      ln.firstParcelFlag = true;
    }
  }
  if (!taken) {
    // A new parcel at the line's cost.
    creation = Run::ParcelCreated;
    ln.created = true;
    ln.rest = 0;
    p.AddNew();
    p.field("NUMERO") = ln.article;
    p.field("DATA") = workDate;
    p.field("PREZZ_ACQU") = ln.cost;
    p.field("VALUTA") = ln.currency;
    p.field("UNITA_MIS1") = ln.unit;
    p.field("VAR") = ln.variant1;
    p.field("VAR1") = ln.variant2;
    if (isOneOf(cc, {-3, -2, -1, 0, -8, -88, 9, -46, 17, 19, 10, 25}) ||
        (isOneOf(cc, {7, 13, 15}) && priceSide == QLatin1String("F")))
      p.field("CODICE_CF") = cp;
    p.Update();
    taken = sqzOf(p);
    isNew = true;
  }
  if (!goToParcel(p, taken)) throw std::runtime_error("the parcel taken is gone");
  ln.takenParcel = taken;
  if (!isNew) {
    // A commitment-only parcel gives its commitment to the first parcel.
    if ((cc == 10 || cc == 25) && count > 1 && number(p, QStringLiteral("QUANTITA")) == 0 &&
        number(p, QStringLiteral("ORDINATO")) == 0 &&
        number(p, QStringLiteral("IMPEGNATO")) == qty) {
      // Takes a parcel with nothing but 5 committed, for a line of 5: its dated entries are dealt
      // with while `ln.takenParcel` still names it, then it is deleted. The first remaining parcel
      // receives the 5, which updateParcel releases again as it takes the goods out.
      commitment(QString(), 0, QString(), 0);
      lockCurrent(parcels, QStringLiteral("SQZ"));
      p.Delete();
      p.Requery();
      p.MoveFirst();
      ln.takenParcel = taken = sqzOf(p);
      lockCurrent(parcels, QStringLiteral("SQZ"));
      // Kept equal to the sum of its dated commitments: it grows by the line's quantity.
      p.field("IMPEGNATO") = number(p, QStringLiteral("IMPEGNATO")) + qty;
      p.Update();
      commitment(QStringLiteral("C"), srcDoc, text(*srcHead, QStringLiteral("DATACONS")), qty);
    }
    if (whType != QLatin1String("C") && cc != -55) {
      // From here the line carries the cost and owner of the parcel really used, not those of the
      // source row.
      ln.cost = number(p, QStringLiteral("PREZZ_ACQU"));
      const qlonglong pcf = value(p, QStringLiteral("CODICE_CF")).toLongLong();
      ln.rowCounterparty = pcf > 0 ? pcf : 0;
    }
    // An existing parcel was taken, so the order parcel matters no more; it stays set just when a
    // new parcel was added.
    ln.orderParcel = QVariant();
  }
  updateParcel(!isNew, isNew);
  deleteIfEmpty();
  // Example for causal 9: 10 arrive at cost 6 while the parcel at cost 5 holds 3 with 10 on order.
  // The goods go into a new parcel, and the 10 on order are taken off the old one here.
  if (ln.orderParcel.isValid()) {
    const qlonglong op = ln.orderParcel.toLongLong();
    ln.orderParcel = QVariant();
    if (!goToParcel(p, op)) throw std::runtime_error("the parcel of the order is gone");
    lockCurrent(parcels, QStringLiteral("SQZ"));
    p.field("ORDINATO") = number(p, QStringLiteral("ORDINATO")) - ln.quantity;
    p.Update();
    const qlonglong keep = ln.takenParcel;
    // commitment and deleteIfEmpty both work on `ln.takenParcel`, so it points to the order's
    // parcel until both are done and is then restored.
    ln.takenParcel = op;
    commitment(QStringLiteral("F"), srcDoc, text(*srcHead, QStringLiteral("DATACONS")),
               -ln.quantity);
    creation = Run::None;
    deleteIfEmpty();
    ln.takenParcel = keep;
  }
}

void Run::updateParcel(bool fromSearch, bool isNew) {
  Q_UNUSED(fromSearch);
  Q_UNUSED(isNew);
  const core::Session& s = core::session();
  db::Recordset& p = *parcels;
  lockCurrent(parcels, QStringLiteral("SQZ"));
  const QString srcDate = text(*srcHead, QStringLiteral("DATACONS"));
  const QString tgtDate = text(*Myrd1, QStringLiteral("DATACONS"));
  const auto grow = [&](const char* f, double by) {
    p.field(f) = number(p, QLatin1String(f)) + by;
  };
  if (whType == QLatin1String("C")) {
    // With an order parcel set, parcelSearch takes the quantity off that parcel afterwards; doing
    // it here too would release the order twice.
    if (whCode == 3 && cc != -3 && !ln.orderParcel.isValid()) {
      grow("ORDINATO", -ln.quantity);
      commitment(QStringLiteral("F"), srcDoc, srcDate, -ln.quantity);
    }
    p.field("QUANTITA") =
        (number(p, QStringLiteral("QUANTITA")) + ln.quantity + ln.excess) * ln.weight;
    p.field("PREZZ_ACQU") = core::Arrotonda(ln.cost / ln.weight, s.NumDecD);
    p.field("VALUTA") = ln.currency;
    p.field("UNITA_MIS1") =
        ln.weight != 1 && article ? value(*article, QStringLiteral("UNITA_MIS1")) : ln.unit;
  } else if (whType == QLatin1String("S")) {
    // Must come before the postings, because it may lower `ln.quantity` to what this parcel can
    // give.
    splitTest();
    if ((cc == 10 || cc == 25) && !ln.created) {
      grow("IMPEGNATO", -ln.quantity);
      commitment(QStringLiteral("C"), srcDoc, srcDate, -ln.quantity);
    }
    grow("QUANTITA", -(ln.quantity + ln.excess));
  } else if (whType == QLatin1String("X") && whSide == QLatin1String("C")) {
    splitTest();
    grow("IMPEGNATO", ln.quantity + ln.excess);
    // The dated entry moves by the same amount as IMPEGNATO, under the target document and its
    // date; releases use the source document and its date.
    commitment(QStringLiteral("C"), tgtDoc, tgtDate, ln.quantity + ln.excess);
  } else if (whType == QLatin1String("X") && whSide == QLatin1String("F")) {
    grow("ORDINATO", ln.quantity + ln.excess);
    commitment(QStringLiteral("F"), tgtDoc, tgtDate, ln.quantity + ln.excess);
    if (isOneOf(cc, {-1, -8, -88})) p.field("CODICE_CF") = counterparty;
  }
  p.field("DATA") = workDate;
  p.Update();
  ln.firstParcelFlag = false;
  if (number(p, QStringLiteral("PREZZ_ACQU")) > 0)
    ln.startPrice = number(p, QStringLiteral("PREZZ_ACQU"));
}

void Run::splitTest() {
  db::Recordset& p = *parcels;
  // With a single parcel, or the first one taken as last resort, there is nowhere to put a rest,
  // so that parcel bears the whole quantity.
  if (p.RecordCount() <= 1 || ln.firstParcelFlag) return;
  const double pq = number(p, QStringLiteral("QUANTITA"));
  const double imp = number(p, QStringLiteral("IMPEGNATO"));
  if (whType == QLatin1String("S") && (cc == 10 || cc == 25)) {
    if (imp > 0 && ln.quantity > imp) {
      ln.rest = ln.quantity - imp;
      ln.quantity = imp;
      ln.partial = true;
    }
  } else if (pq > 0 && ln.quantity > pq - imp) {
    // A parcel of 8 with 3 committed has 5 free: a line of 10 takes 5 and leaves 5 as the rest.
    ln.rest = ln.quantity - (pq - imp);
    ln.quantity = pq - imp;
    ln.partial = true;
  }
}

void Run::deleteIfEmpty() {
  db::Recordset& p = *parcels;
  if (number(p, QStringLiteral("QUANTITA")) != 0 || number(p, QStringLiteral("ORDINATO")) != 0 ||
      number(p, QStringLiteral("IMPEGNATO")) != 0)
    return;
  // Comes before the deletion, while the parcel still exists. The Requery afterwards moves the
  // cursor, so a caller that needs another parcel must look it up again with goToParcel.
  commitment(QString(), 0, QString(), 0);
  p.Delete();
  p.Requery();
}

void Run::logParcels() {
  core::LogFile_Proc1(parcels, 1);
  // Follows the real state of the log file after the write, so later lines stop logging once it is
  // closed.
  logOn = core::FileIsOpen(1);
}

}  // namespace docengine::conversion
