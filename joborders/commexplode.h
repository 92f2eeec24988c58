#pragma once
// The bill explosion of the product sheet: the product of a job order or quote chosen among
// the articles with a bill of materials, written into the header and the note record, and the
// bill's components ("A" rows) and the work scheme's tasks ("L" rows) appended to the order's
// rows, quantities times the requested quantity and prices from the order's own price list.
// ElabPrezz is the price of one article under that price list.

#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

#include "platform/db/fwd.h"

namespace joborders {

class frmCommSP;

// The order's price list: its number (PREZZ_LIST, 1 when null) and whether it is a discount
// list (RICARSCON true) or a mark-up list.
struct OrderPriceList {
  int n = 1;
  bool discount = true;
  static OrderPriceList of(platform::db::Recordset& header);
  // The article columns the price reads, each preceded by ", ".
  QString columns() const;
  QString baseColumn() const;    // discount lists: PREZZ_VEN + k
  QString rateColumn() const;    // SCONTO + k, or RICARICO + m
  QString secondColumn() const;  // discount lists only
  QString thirdColumn() const;   // discount lists only
};

// The price of one article: the base, the first rate (discount or mark-up), the two further
// discounts and the net price (unrounded).
struct ArticlePrice {
  double base = 0;
  double rate = 0;
  double second = 0;
  double third = 0;
  double net = 0;
};

// The price of the article whose columns `value` gives (by name); `batchPrice` is the
// PREZZ_ACQU of the article's first stock batch, when it has one (mark-up lists only).
ArticlePrice priceUnder(const OrderPriceList& list,
                        const std::function<QVariant(const QString&)>& value,
                        const std::optional<double>& batchPrice);

// ElabPrezz: mode 3 only gives the column list; mode 2 also the net price of the current row
// of `article`; modes 0 and 1 also write PREZZ_ACQU, SCON_RICAR and, on a discount list,
// SCONTO1 and SCONTO2 into the current row of `target`. The batch price is read from
// tbSituaz + `depositSuffix` of ARTICOLI on `articles`.
void ElabPrezz(int mode, platform::db::Recordset& header, platform::db::Recordset* article,
               const platform::db::ConnectionPtr& articles, const QString& depositSuffix,
               platform::db::Recordset* target, double& net, QString& columns);

// The command "Elenco Prodotti Semilavorati-Finiti" of the product sheet. The rows, the note
// record's figures and then the header's product fields are written as one: a failure on the
// way leaves all three as they were.
void ElabDistinta(frmCommSP& sheet);

// For tests: called before each row of the explosion is added, with the rows added so far; a
// hook that throws makes the explosion fail there. An empty hook removes it.
void setExplosionRowHook(std::function<void(int rowsAdded)> hook);

}  // namespace joborders
