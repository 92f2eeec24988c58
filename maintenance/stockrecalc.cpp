/*
 * Recalculates the stock of one articles catalog, deposit by deposit and article by article. For
 * an article the batches are first read into memory and judged there, and only then are the
 * deletions and merged heads written back, with the article's totals if asked, before the
 * transaction is committed. The judging relies on the sort order of the query, which puts batches
 * of one key next to each other. After the last deposit the dated commitments may be cleared and
 * the article codes are trimmed, both outside the articles' transactions.
 */
#include "maintenance/stockrecalc.h"

#include <QVariant>
#include <cmath>
#include <vector>

#include "core/values/numbers.h"
#include "docengine/documents.h"
#include "docengine/stock.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"

namespace maintenance {

namespace db = platform::db;

namespace {

// A failure the step reported already: the run ends without another box.
struct Reported {};

// Equality is exact on all four parts. Comparing a batch with the current head is enough to find
// its group, because the query returns the rows sorted by the same fields.
struct GroupKey {
  qlonglong supplier = 0;
  QString var;
  QString var1;
  double currency = 0;
  bool operator==(const GroupKey& o) const {
    return supplier == o.supplier && var == o.var && var1 == o.var1 && currency == o.currency;
  }
};

// A row held in memory with the decision taken on it. `currency` is the value to write and may
// become 1 in a weighted merge, while `key.currency` keeps the value read, so later batches of the
// group still match the head.
struct Batch {
  QVariant bookmark;
  qlonglong sqz = 0;
  GroupKey key;
  double q = 0, o = 0, i = 0, price = 0, currency = 1;
  bool deleted = false;
  bool changed = false;
};

// Prices compared as they are shown, at six decimals.
QString priceText(double price) { return QString::number(price, 'f', 6); }

}  // namespace

// `progress` must hold a callable: it is called without a test, and an empty std::function throws.
StockRecalc::StockRecalc(db::ConnectionPtr articoli, StockRecalcOptions options, Progress progress)
    : cn_(std::move(articoli)), options_(options), progress_(std::move(progress)) {}

// One recordset serves all the calls, so it is closed before it is opened again. A Null RIFMAG
// counts as empty, which is the suffix of the main deposit. Two or more rows give false even when
// their quantities are all 0.
bool StockRecalc::VerifMag00(const QString& suffix, qlonglong batch, const QString& kind) {
  if (!commitments_) commitments_ = db::Recordset::create();
  if (commitments_->isOpen()) commitments_->Close();
  commitments_->Open(QStringLiteral("SELECT NUMERO, QUANTITA FROM tbSituaz0 WHERE "
                                    "COALESCE(RIFMAG, '') = ? AND SQZ = ? AND TIPO = ?"),
                     cn_, db::adOpenStatic, db::adLockReadOnly, {suffix, batch, kind});
  const long n = commitments_->RecordCount();
  if (n == 0) return true;
  return n == 1 && commitments_->field(QStringLiteral("QUANTITA")).toDouble() <= 0;
}

// The batch row goes only after BlockDB0 has returned 0. Any other result throws Reported, which
// leaves article() before its commit and ends the run.
void StockRecalc::deleteBatch(const QString& suffix, qlonglong article, qlonglong batch,
                              db::RecordsetPtr& batches, const QVariant& bookmark) {
  QString date;
  db::RecordsetPtr rs;
  if (docengine::BlockDB0(suffix, article, batch, QStringLiteral("C"), 0, date, cn_, rs, 0) != 0)
    throw Reported{};
  batches->setBookmark(bookmark);
  batches->Delete();
}

void StockRecalc::article(const QString& suffix, bool mainDeposit, db::RecordsetPtr& totals) {
  const qlonglong number = totals->field(QStringLiteral("NUMERO")).toLongLong();
  // In these two modes a batch with an ordered or committed quantity is not read at all, so it is
  // neither merged nor deleted here and does not enter q, o and i.
  const QString filter = options_.ordersForced || options_.weightedAverage
                             ? QStringLiteral(" AND ORDINATO = 0 AND IMPEGNATO = 0")
                             : QString();
  db::TransactionScope tx(cn_);
  auto rs = db::Recordset::create();
  rs->Open(QStringLiteral("SELECT * FROM ") + docengine::parcelTable(suffix) +
               QStringLiteral(" WHERE NUMERO = ?") + filter +
               QStringLiteral(" ORDER BY COALESCE(CODICE_CF, 0), COALESCE(VAR, ''), "
                              "COALESCE(VAR1, ''), VALUTA, ") +
               docengine::dateSql(QStringLiteral("DATA")) + QStringLiteral(" DESC, SQZ DESC"),
           cn_, db::adOpenKeyset, db::adLockOptimistic, {number});
  std::vector<Batch> batches;
  for (; !rs->eof(); rs->MoveNext()) {
    Batch b;
    b.bookmark = rs->Bookmark();
    b.sqz = rs->field(QStringLiteral("SQZ")).toLongLong();
    b.key = {rs->field(QStringLiteral("CODICE_CF")).toLongLong(),
             rs->field(QStringLiteral("VAR")).toString().trimmed(),
             rs->field(QStringLiteral("VAR1")).toString().trimmed(),
             rs->field(QStringLiteral("VALUTA")).toDouble()};
    b.q = rs->field(QStringLiteral("QUANTITA")).toDouble();
    b.o = rs->field(QStringLiteral("ORDINATO")).toDouble();
    b.i = rs->field(QStringLiteral("IMPEGNATO")).toDouble();
    b.price = rs->field(QStringLiteral("PREZZ_ACQU")).toDouble();
    b.currency = b.key.currency;
    batches.push_back(b);
  }

  // Every batch is examined once, in key order; only the head of the current group is kept
  // in view, and it stays open to merges until it is deleted.
  double q = 0, o = 0, i = 0;
  // -1 means that no head is open and the next batch kept becomes one. Without weighting, batches
  // of one key with quantity 5 at price 0, 3 at 2.5 and 4 at 3 end as two rows, 8 at 2.5 and 4 at
  // 3, and q is 12.
  int head = -1;
  double groupPrice = 0;
  for (int n = 0; n < int(batches.size()); ++n) {
    Batch& b = batches[size_t(n)];
    const bool isHead = head < 0 || !(b.key == batches[size_t(head)].key);
    if (isHead) {
      head = n;
      groupPrice = b.price;
    }
    const bool empty = b.q == 0 && b.o <= 0 && b.i <= 0;
    // For example quantity -5 with committed -5 and ordered 0.
    const bool cancelled = b.q < 0 && ((b.o == 0 && b.i == b.q) || (b.i == 0 && b.o == b.q));
    bool balanced = false;
    // Quantity 10 with ordered -10 and committed 0 looks balanced, but the batch goes only if its
    // dated commitments of kind 'F' agree; the next case does the same for committed and 'C'.
    if (b.q > 0 && b.i == 0 && b.o == -b.q)
      balanced = VerifMag00(suffix, b.sqz, QStringLiteral("F"));
    else if (b.q > 0 && b.o == 0 && b.i == -b.q)
      balanced = VerifMag00(suffix, b.sqz, QStringLiteral("C"));
    if (empty || cancelled || balanced) {
      b.deleted = true;
      // A deleted batch cannot receive merges, so the next one starts afresh even with the same
      // key.
      if (isHead) head = -1;
      continue;
    }
    // Added before the merge is decided: a merge only moves quantities between rows, so each kept
    // batch counts once whether it merges or not.
    q += b.q;
    o += b.o;
    i += b.i;
    if (isHead) continue;
    // The first non-zero price met becomes the group's price, so a head without a price does not
    // stop the merge.
    if (groupPrice == 0) groupPrice = b.price;
    if (priceText(b.price) != priceText(groupPrice) && b.price != 0 && groupPrice != 0) continue;
    Batch& h = batches[size_t(head)];
    b.deleted = true;
    const double oldQ = h.q;
    const double oldPrice = h.price;
    h.q += b.q;
    h.o += b.o;
    h.i += b.i;
    if (options_.weightedAverage) {
      // Guards the division; when the quantities cancel out, the head keeps its price and
      // currency. Head 10 at 4 with a batch of 10 at 0 gives 40 / 20 = 2, while groupPrice stays 4
      // for the next comparison.
      if (h.q != 0) {
        h.price = core::Arrotonda(std::fabs((b.price * std::fabs(b.q) + oldQ * oldPrice) / h.q),
                                  options_.decimals);
        h.currency = 1;
      }
    } else {
      h.price = groupPrice;
    }
    h.changed = true;
    // The merged quantities sum to zero, so deleting the head leaves q, o and i correct. The next
    // batch of this key may open a new head.
    if (h.q == 0 && h.o == 0 && h.i == 0) {
      h.deleted = true;
      head = -1;
    }
  }

  // `deleted` is tested first because a head can be changed by a merge and then emptied by it.
  // Rows with neither mark are not written.
  for (const Batch& b : batches) {
    if (b.deleted) {
      deleteBatch(suffix, number, b.sqz, rs, b.bookmark);
    } else if (b.changed) {
      rs->setBookmark(b.bookmark);
      rs->field(QStringLiteral("QUANTITA")) = b.q;
      rs->field(QStringLiteral("ORDINATO")) = b.o;
      rs->field(QStringLiteral("IMPEGNATO")) = b.i;
      rs->field(QStringLiteral("PREZZ_ACQU")) = b.price;
      rs->field(QStringLiteral("VALUTA")) = b.currency;
      rs->Update();
    }
  }
  rs->Close();

  if (options_.rewriteTotals) {
    double production = 0;
    // Production is read for the main deposit only and written as 0 for the others; a sum over no
    // rows is Null and reads as 0.
    if (mainDeposit) {
      QSqlQuery p = cn_->exec(
          QStringLiteral("SELECT SUM(QTAPROD) AS QTAPROD FROM tbImpProd WHERE NUMERO = ?"),
          {number});
      if (p.next()) production = p.value(0).toDouble();
    }
    totals->field(QStringLiteral("QUANTITA")) = q;
    totals->field(QStringLiteral("ORDINATO")) = o;
    totals->field(QStringLiteral("IMPEGNATO")) = i;
    totals->field(QStringLiteral("QTAPROD")) = production;
    totals->Update();
  }
  tx.commit();
}

// Runs in every mode. "AB12" followed by a tab and a line feed becomes "AB12"; spaces, and control
// characters further inside, stay. Only codes that change are written.
void StockRecalc::lastOperations() {
  progress_(QStringLiteral("Last operations ..."));
  auto rs = db::Recordset::create();
  rs->Open(QStringLiteral("SELECT NUMERO, CODICE FROM tbArticoli"), cn_);
  for (; !rs->eof(); rs->MoveNext()) {
    const QString code = rs->field(QStringLiteral("CODICE")).toString();
    progress_(QStringLiteral("Last operations (Cod. ") + code + QStringLiteral(") ..."));
    // A code pasted with a tab or a line end keeps the control characters at its end.
    QString kept = code;
    while (!kept.isEmpty() && kept.back().unicode() <= 31) kept.chop(1);
    if (kept == code) continue;
    rs->field(QStringLiteral("CODICE")) = kept;
    rs->Update();
  }
  rs->Close();
}

bool StockRecalc::run() {
  try {
    progress_(QStringLiteral("Opening db(s) ..."));
    QStringList codes;
    QSqlQuery d = cn_->exec(QStringLiteral("SELECT CODICE FROM tbDepositi"));
    while (d.next()) codes << d.value(0).toString().trimmed();
    if (codes.isEmpty()) return false;
    for (int n = 0; n < codes.size(); ++n) {
      const bool mainDeposit = n == 0;
      // The first deposit read is the main one whatever its code, and it uses the tables without
      // suffix. Codes "1", "2", "3" give the suffixes "", "2", "3".
      const QString suffix = mainDeposit || codes[n] == QLatin1String("1") ? QString() : codes[n];
      // A later deposit with code "1" or a blank one would lead to the main tables again, which
      // are already done.
      if (!mainDeposit && suffix.isEmpty()) continue;
      const QString code = mainDeposit ? codes[0] : codes[n];
      auto totals = db::Recordset::create();
      totals->Open(QStringLiteral("SELECT NUMERO, QUANTITA, ORDINATO, IMPEGNATO, QTAPROD FROM ") +
                       docengine::stockTable(suffix),
                   cn_);
      progress_(QStringLiteral("Looping on Warehouse (") + code + QStringLiteral(") ..."));
      // Leaves before the deletion of tbSituaz0 and the trimming of codes. An empty table of a
      // later deposit is simply passed over.
      if (mainDeposit && totals->eof()) return false;
      for (; !totals->eof(); totals->MoveNext()) {
        progress_(QStringLiteral("Looping on Warehouse (") + code + QLatin1Char('/') +
                  totals->field(QStringLiteral("NUMERO")).toString() + QStringLiteral(") ..."));
        article(suffix, mainDeposit, totals);
      }
      totals->Close();
    }
    if (options_.ordersForced) {
      progress_(QStringLiteral("BlockDB0()"));
      cn_->Execute(QStringLiteral("DELETE FROM tbSituaz0"));
    }
    lastOperations();
    return true;
  } catch (const Reported&) {
    // Articles committed before the failure stay recalculated. Exceptions of other types pass on
    // to the caller.
    failed_ = true;
    return false;
  }
}

}  // namespace maintenance
