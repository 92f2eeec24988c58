#pragma once
// The stock recalculation of a company's articles catalog, without a window: for every deposit
// and article it deletes the batches that hold nothing, merges the batches of one supplier,
// variant and currency, and rewrites the article's stock totals from what stays.
//
// Batches of an article are read once, in the order of their group key (supplier, variant,
// second variant, currency; Null read as empty) and newest first; the first batch of a group is
// its head. Deleted: (a) quantity 0, ordered and committed 0 or less; (b) a negative quantity
// matched by an equal ordered or committed quantity, the other 0; (c) a positive quantity with
// ordered (kind 'F') or committed (kind 'C') at its opposite, the other 0, when its dated
// commitments of that kind are none or a single one of 0 or less. A kept batch of the head's key
// merges into the head unless both prices are non-zero and differ at six decimals. Each
// article's recalculation in a deposit is one transaction.

#include <QString>
#include <functional>

#include "platform/db/fwd.h"

namespace maintenance {

struct StockRecalcOptions {
  bool rewriteTotals = false;    // the totals of tbArt rewritten from the batches
  bool weightedAverage = false;  // merged heads take the weighted average price, currency 1
  bool ordersForced = false;     // FrzMovOrd: only batches without ordered or committed
                                 // quantity, and every dated commitment removed at the end
  int decimals = 2;              // NumDec, for the weighted average
};

class StockRecalc {
 public:
  using Progress = std::function<void(const QString& text)>;
  StockRecalc(platform::db::ConnectionPtr articoli, StockRecalcOptions options, Progress progress);

  // The whole recalculation: false, with nothing done, when there is no deposit or the main
  // deposit's stock table is empty (later deposits are then untouched). Throws on a failure;
  // what was committed before stays. A dated-commitment deletion that reported its own
  // failure ends it with false as well (`failed` set).
  bool run();
  bool failed() const { return failed_; }

  // True when a batch's dated commitments of `kind` are none, or a single one of 0 or less.
  bool VerifMag00(const QString& suffix, qlonglong batch, const QString& kind);

 private:
  // One article of one deposit, in its own transaction.
  void article(const QString& suffix, bool mainDeposit, platform::db::RecordsetPtr& totals);
  void deleteBatch(const QString& suffix, qlonglong article, qlonglong batch,
                   platform::db::RecordsetPtr& batches, const QVariant& bookmark);
  void lastOperations();

  platform::db::ConnectionPtr cn_;
  StockRecalcOptions options_;
  Progress progress_;
  platform::db::RecordsetPtr commitments_;
  bool failed_ = false;
};

}  // namespace maintenance
