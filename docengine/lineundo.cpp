/*
 * Takes back what a document row did to the stock, either whole (CancArtt) or only for the change
 * to a new quantity (followRowQuantity). Both go through undoRow, which works the row out into an
 * UndoLine, opens the posting connection and runs a LineUndo in one transaction. LineUndo changes
 * three levels that must agree: the deposit's total of the article, its parcels, and the dated
 * commitments of orders. The total is written first, because the check made there sets the
 * shortage flag that the choice of a parcel reads later. A result of -1 means the caller may go
 * on, 0 that the undo was refused or failed.
 */
#include "docengine/lineundo.h"

#include <cmath>
#include <memory>
#include <optional>

#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/values/numbers.h"
#include "docengine/bom.h"
#include "docengine/conversion.h"
#include "docengine/conversion_run.h"
#include "docengine/documents.h"
#include "docengine/stock.h"
#include "docengine/weights.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"
#include "platform/ui/dialogs.h"

namespace docengine {

namespace {

namespace db = platform::db;
namespace ui = platform::ui;

// The undo stopped at the question on split parcels: everything is taken back.
struct UndoStopped {};

// The values of the row worked out once.
struct UndoLine {
  // The undo reverses the sign by this code: "C" rows have their quantity subtracted from stock,
  // "S" rows have it added back, and "X" rows lower IMPEGNATO or ORDINATO according to `side`.
  QString type;  // TIPO_CAUS
  QString side;  // CLFR_CAUS
  QString suffix;
  double quantity = 0;
  // Price that a parcel must match exactly to be chosen. When 0, LineUndo replaces it with the
  // price of an existing parcel, so it can change during the run.
  double parcelPrice = 0;
  double currency = 1;
  qlonglong counterparty = 0;
  QString var;
  QString var1;
  // Each placeholder added here needs its value in variantParams in the same order, since
  // readParcels appends both after the article number.
  QString variantWhere;
  QVariantList variantParams;
  bool markup = false;
  qlonglong boundParcel = 0;  // SQZART, when the row is bound to it
  QVariant docDate;
  qlonglong document = 0;
  QString deliveryDate;

  bool committing() const { return type == QLatin1String("X") && side == QLatin1String("C"); }
  bool ordering() const { return type == QLatin1String("X") && side == QLatin1String("F"); }
};

// Holds references to the line and the row, so both must outlive it. One object serves one run()
// or grow(), inside a transaction that the caller opens and ends.
class LineUndo {
 public:
  LineUndo(ConversionEngine& host, const db::ConnectionPtr& cn, UndoLine& line, db::Recordset& row)
      : host_(host), cn_(cn), ln_(line), row_(row) {}

  // Both flags are only collected here; undoRow shows their messages after the transaction has
  // ended, so that no box for them holds the locks.
  bool parcelWarning = false;
  bool shortage = false;

  // Steps 4 to 10; false when the article is missing (message 250 shown).
  bool run(db::Recordset& head) {
    // openArticle sets the article number that every later step uses. When it fails nothing has
    // been written yet.
    if (!openArticle()) return false;
    stockTotals(ln_.quantity);
    readParcels();
    if (parcels_->eof())
      firstParcel();
    else
      passes();
    double q = ln_.quantity;
    // The weights go into the head's fields only; undoRow saves the head afterwards if it is left
    // in edit.
    AggiornaPesoTara(QStringLiteral("-"), head, *article_, q);
    return true;
  }

  // The opposite of a take-back, for a row whose committed or ordered quantity grows: the
  // deposit's total, the parcel the take-back would draw on (a new one when there is none)
  // and the row's dated commitment grow by the line's quantity; false when the article is
  // missing (message 250 shown).
  bool grow(db::Recordset& head) {
    if (!openArticle()) return false;
    // Negated because stockTotals subtracts: with a growth of 4, IMPEGNATO or ORDINATO changes by
    // -(-4), that is +4.
    stockTotals(-ln_.quantity);
    readParcels();
    db::Recordset& p = *parcels_;
    if (ln_.parcelPrice == 0 && p.RecordCount() > 0) {
      p.MoveFirst();
      ln_.parcelPrice = conversion::number(p, "PREZZ_ACQU");
    }
    // With an open quantity of 0 any matching parcel holds enough, so the first one with the same
    // currency, price and an accepted counterparty is taken.
    const qlonglong sqz = p.RecordCount() > 0 ? choose(0, 0) : 0;
    // choose() raises the warning when it finds no parcel, but for a growing row a new parcel is a
    // normal outcome.
    parcelWarning = false;
    if (sqz == 0 || !goTo(sqz)) {
      newParcel(true);
      p.Update();
    }
    // undoRow lets only committing or ordering causals reach this method, so a row that does not
    // commit is a supplier order.
    const char* column = ln_.committing() ? "IMPEGNATO" : "ORDINATO";
    p.field(column) = conversion::number(p, column) + ln_.quantity;
    p.field("DATA") = ln_.docDate;
    p.Update();
    commitment(ln_.committing() ? QStringLiteral("C") : QStringLiteral("F"), ln_.quantity);
    double q = ln_.quantity;
    AggiornaPesoTara(QStringLiteral("+"), head, *article_, q);
    return true;
  }

 private:
  bool openArticle() {
    article_ = db::Recordset::create();
    // The inner join makes an article without a stock row in this deposit count as missing too,
    // with the same message 250.
    article_->Open(
        QStringLiteral("SELECT a.NUMERO, a.VARVAR, a.DIST, a.PERC_IV1, a.PESONETTO, a.TARA, "
                       "a.PESOLORDO, s.QUANTITA, s.IMPEGNATO, s.ORDINATO FROM tbArticoli a "
                       "INNER JOIN ") +
            stockTable(ln_.suffix) + QStringLiteral(" s ON a.NUMERO = s.NUMERO WHERE a.CODICE = ?"),
        cn_, db::adOpenStatic, db::adLockReadOnly,
        {conversion::text(row_, "CODICE").trimmed().toUpper()});
    host_.DatSeekA->setRecordset(article_);
    if (article_->eof()) {
      ui::Dialogs::msgBox(core::DizionMsg(250), ui::vbInformation, QStringLiteral("Zumel"));
      return false;
    }
    articleNumber_ = conversion::value(*article_, "NUMERO").toLongLong();
    return true;
  }

  // The article's stock row, held against other workstations until it is saved; `q` is the
  // quantity taken back (negative: the row's effect grows).
  void stockTotals(double q) {
    auto st = db::Recordset::create();
    st->Open(QStringLiteral("SELECT * FROM ") + stockTable(ln_.suffix) + " WHERE NUMERO = ?", cn_,
             db::adOpenKeyset, db::adLockOptimistic, {articleNumber_});
    if (st->eof()) throw std::runtime_error("the article has no stock row in the deposit");
    int flag = 0;
    // A refused lock ends the whole undo: undoRow catches RunStopped, rolls back and returns 0
    // without a further box.
    if (core::BlockDBAdo(1, st, QStringLiteral("NUMERO"), flag) != 0)
      throw conversion::RunStopped{};
    const auto grow = [&](const char* f, double by) {
      st->field(f) = conversion::number(*st, f) + by;
    };
    if (ln_.type == QLatin1String("C")) {
      // Taking back a load of 10 with QUANTITA 12 and IMPEGNATO 5 leaves only 7 free, so the
      // shortage is flagged. It does not stop the undo: QUANTITA still goes down to 2.
      if (q > conversion::number(*st, "QUANTITA") - conversion::number(*st, "IMPEGNATO"))
        shortage = true;
      grow("QUANTITA", -q);
    } else if (ln_.type == QLatin1String("S")) {
      grow("QUANTITA", q);
    } else if (ln_.side == QLatin1String("C")) {
      grow("IMPEGNATO", -q);
    } else if (ln_.side == QLatin1String("F")) {
      grow("ORDINATO", -q);
    }
    st->Update();
  }

  void readParcels() {
    QString where = QStringLiteral("NUMERO = ?") + ln_.variantWhere;
    QVariantList params{articleNumber_};
    params << ln_.variantParams;
    // A bound row looks at its own parcel alone, whatever the variants. If that parcel no longer
    // exists the set is empty and firstParcel() creates another.
    if (ln_.boundParcel > 0) {
      where = QStringLiteral("SQZ = ?");
      params = {ln_.boundParcel};
    }
    if (!parcels_) parcels_ = db::Recordset::create();
    if (parcels_->isOpen()) parcels_->Close();
    // The order by SQZ gives "first" and "last" parcel in choose() their meaning: lowest and
    // highest key.
    parcels_->Open(QStringLiteral("SELECT * FROM ") + parcelTable(ln_.suffix) + " WHERE " + where +
                       " ORDER BY SQZ",
                   cn_, db::adOpenKeyset, db::adLockOptimistic, params);
    host_.DatSeekA1->setRecordset(parcels_);
  }

  // Leaves the new row unsaved and current: the caller sets the amount and calls Update, or
  // CancelUpdate. Without a counterparty CODICE_CF is 0, which counterpartyPasses() accepts for
  // everyone.
  void newParcel(bool withCounterparty) {
    db::Recordset& p = *parcels_;
    p.AddNew();
    p.field("NUMERO") = articleNumber_;
    p.field("PREZZ_ACQU") = ln_.parcelPrice;
    p.field("VALUTA") = ln_.currency;
    p.field("UNITA_MIS1") = conversion::value(row_, "UNITA_MIS1");
    p.field("CODICE_CF") = withCounterparty ? ln_.counterparty : 0;
    p.field("DATA") = ln_.docDate;
    p.field("VAR") = ln_.var;
    p.field("VAR1") = ln_.var1;
    for (const char* f : {"QUANTITA", "ORDINATO", "IMPEGNATO"}) p.field(f) = 0;
  }

  // Works on the parcel under the cursor, so that parcel must be saved first to have its SQZ.
  // `change` is signed: negative for a take-back, positive for a growth.
  void commitment(const QString& side, double change) {
    QString date = ln_.deliveryDate;
    if (BlockDB0(ln_.suffix, articleNumber_, parcels_->field("SQZ").toLongLong(), side,
                 ln_.document, date, cn_, commitments_, change) != 0)
      throw conversion::RunStopped{};
  }

  // Step 8: the article has no parcel in the deposit.
  void firstParcel() {
    db::Recordset& p = *parcels_;
    const double q = ln_.quantity;
    if (ln_.type != QLatin1String("S") && ln_.type != QLatin1String("C")) {
      // A causal that neither commits nor orders leaves nothing to take back on a parcel.
      if (ln_.side != QLatin1String("F") && ln_.side != QLatin1String("C")) return;
      newParcel(true);
      const char* f = ln_.side == QLatin1String("F") ? "ORDINATO" : "IMPEGNATO";
      // The new parcel starts at 0, so it ends below zero: taking back 5 ordered pieces leaves
      // ORDINATO at -5, in step with the total already lowered by stockTotals().
      p.field(f) = conversion::number(p, f) - q;
      p.Update();
      commitment(ln_.side, -q);
      return;
    }
    newParcel(true);
    p.field("QUANTITA") = ln_.type == QLatin1String("S") ? q : -q;
    p.Update();
  }

  double freeOf(db::Recordset& p) {
    return conversion::number(p, "QUANTITA") - conversion::number(p, "IMPEGNATO");
  }
  // A 0 on either side matches: a row without counterparty may use every parcel, and a parcel
  // without one serves every row.
  bool counterpartyPasses(db::Recordset& p) {
    const qlonglong cf = conversion::value(p, "CODICE_CF").toLongLong();
    return ln_.counterparty == 0 || cf == 0 || cf == ln_.counterparty;
  }
  // False for type "S", so choose() does not stop early for a returned quantity and the last
  // matching parcel wins.
  bool holdsEnough(db::Recordset& p, double open) {
    if (ln_.type == QLatin1String("C")) return conversion::number(p, "QUANTITA") >= open;
    if (ln_.committing()) return conversion::number(p, "IMPEGNATO") >= open;
    if (ln_.ordering()) return conversion::number(p, "ORDINATO") >= open;
    return false;
  }
  // Also false for type "S": goods coming back never go to a parcel of another counterparty
  // through the fallback.
  bool hasSomething(db::Recordset& p) {
    if (ln_.type == QLatin1String("C")) return freeOf(p) > 0;
    if (ln_.committing()) return conversion::number(p, "IMPEGNATO") > 0;
    if (ln_.ordering()) return conversion::number(p, "ORDINATO") > 0;
    return false;
  }

  // The parcel a pass takes its quantity back from, by its SQZ; 0 for a new parcel.
  qlonglong choose(double open, qlonglong after) {
    db::Recordset& p = *parcels_;
    // The bound parcel is the only row read, so `after` is not looked at and a single pass takes
    // the whole quantity from it.
    if (ln_.boundParcel > 0) {
      p.MoveFirst();
      return p.field("SQZ").toLongLong();
    }
    qlonglong chosen = 0;
    qlonglong fallback = 0;
    for (p.MoveFirst(); !p.eof(); p.MoveNext()) {
      const qlonglong sqz = p.field("SQZ").toLongLong();
      if (sqz <= after) continue;
      const bool sameCurrency = conversion::number(p, "VALUTA") == ln_.currency;
      const bool samePrice = conversion::number(p, "PREZZ_ACQU") == ln_.parcelPrice;
      const bool passes = counterpartyPasses(p);
      // With a markup document, price and currency are not compared: the first accepted parcel is
      // returned at once, for commitments only if it has something committed.
      if (ln_.markup && passes &&
          (ln_.type == QLatin1String("S") ||
           (ln_.committing() && conversion::number(p, "IMPEGNATO") > 0)))
        return sqz;
      // Stops at the first full match that is large enough: with 4, 8 and 12 committed and 7 open,
      // the second parcel is chosen. If none is large enough, the last match stays chosen.
      if (sameCurrency && samePrice && passes) {
        chosen = sqz;
        if (holdsEnough(p, open)) break;
        continue;
      }
      // Second choice, used only without a full match: the right price and currency under another
      // counterparty, provided there is something to take.
      if (sameCurrency && samePrice && !passes && hasSomething(p)) fallback = sqz;
      // Here the price differs, since equal prices were handled above. A supplier order accepts
      // such a parcel only if it can take the whole open quantity. A later fallback replaces an
      // earlier one.
      if (sameCurrency && passes &&
          (ln_.type == QLatin1String("C") ||
           (ln_.ordering() && conversion::number(p, "ORDINATO") >= open)))
        fallback = sqz;
    }
    if (chosen > 0) return chosen;
    if (fallback > 0) return fallback;
    // Only type "C" sets the shortage, so this case is a load taken back beyond the free stock:
    // the first parcel then bears it instead of a new one.
    if (open > 0 && p.RecordCount() > 1 && shortage) {
      p.MoveFirst();
      return p.field("SQZ").toLongLong();
    }
    // Returning 0 makes the caller create a parcel. For "S" that is simply where the goods return;
    // for the others the amount goes below zero there, hence the warning.
    if (ln_.type != QLatin1String("S")) parcelWarning = true;
    return 0;
  }

  bool goTo(qlonglong sqz) {
    db::Recordset& p = *parcels_;
    for (p.MoveFirst(); !p.eof(); p.MoveNext())
      if (p.field("SQZ").toLongLong() == sqz) return true;
    return false;
  }

  // Step 9 and 10: passes over the parcels until nothing is open.
  void passes() {
    db::Recordset& p = *parcels_;
    double open = ln_.quantity;
    qlonglong after = 0;
    int splits = 0;
    bool first = true;
    while (open > 0) {
      // Asked after five passes that left something open. Yes allows five more; any other answer
      // rolls back the whole undo, including the parcels already changed.
      if (splits >= 5) {
        const int answer = ui::Dialogs::msgBox(core::DizionMsg(249), ui::vbYesNo + ui::vbQuestion,
                                               QStringLiteral("Zumel"));
        if (answer != ui::vbYes) {
          parcelWarning = true;
          throw UndoStopped{};
        }
        splits = 0;
      }
      // Without a price of its own the row takes that of the first parcel, or on a later pass that
      // of the parcel just used, so that choose() can find a match.
      if (ln_.parcelPrice == 0 && p.RecordCount() > 0) {
        if (first || !goTo(after)) p.MoveFirst();
        ln_.parcelPrice = conversion::number(p, "PREZZ_ACQU");
      }
      first = false;
      const qlonglong sqz = choose(open, after);
      const bool taken = sqz > 0 && goTo(sqz);
      // Counted before newParcel() adds a row: the limits below must know whether other parcels
      // existed to take the rest.
      const long count = p.RecordCount();
      if (!taken) newParcel(ln_.type != QLatin1String("C"));
      double take = open;
      const char* column = nullptr;
      if (ln_.committing() || ln_.ordering()) {
        column = ln_.committing() ? "IMPEGNATO" : "ORDINATO";
        // Limited to what the parcel holds only if there are others: with 10 open and 6 committed,
        // 6 are taken and 4 stay open. A sole or new parcel takes everything, even below zero; a
        // negative balance gives 0.
        if (taken && count > 1 && open > conversion::number(p, column))
          take = qMax(0.0, conversion::number(p, column));
        if (!taken) p.Update();
        p.field(column) = conversion::number(p, column) - take;
      } else if (ln_.type == QLatin1String("S")) {
        p.field("QUANTITA") = conversion::number(p, "QUANTITA") + take;
      } else if (ln_.type == QLatin1String("C")) {
        // Only the free part can leave: QUANTITA 9 with IMPEGNATO 3 gives 6 of 10 open, and the
        // other 4 go to the next pass.
        if (taken && count > 1 && open > freeOf(p)) take = qMax(0.0, freeOf(p));
        p.field("QUANTITA") = conversion::number(p, "QUANTITA") - take;
      } else {
        // A causal that moves nothing on a parcel.
        if (!taken) p.CancelUpdate();
        return;
      }
      p.field("DATA") = ln_.docDate;
      p.Update();
      // Read before removeEmptyParcel() receives the recordset, because the cursor may not be on
      // this row afterwards.
      const qlonglong current = p.field("SQZ").toLongLong();
      if (column) commitment(ln_.committing() ? QStringLiteral("C") : QStringLiteral("F"), -take);
      open -= take;
      removeEmptyParcel(ln_.suffix, articleNumber_, cn_, p, commitments_);
      if (open > 0) {
        ++splits;
        // When a single parcel is left after an existing one was used, the search restarts from 0
        // so that this parcel can be chosen again.
        after = p.RecordCount() > 1 || !taken ? current : 0;
      }
    }
  }

  ConversionEngine& host_;
  db::ConnectionPtr cn_;
  UndoLine& ln_;
  db::Recordset& row_;
  qlonglong articleNumber_ = 0;
  db::RecordsetPtr article_;
  db::RecordsetPtr parcels_;
  db::RecordsetPtr commitments_;
};

// The undo of a row's stock effects: the whole row (no `newQuantity`), or the difference to a
// new open quantity of the row, taken back or, for a larger one, added.
int undoRow(ConversionEngine& frmX, const QString& vrf, const db::RecordsetPtr& MyrdM1,
            const db::RecordsetPtr& MyrdM2, const std::optional<double>& newQuantity) {
  const core::Session& s = core::session();
  ui::Hourglass hourglass;
  // Set for the duration of the undo; each way out of the function clears it.
  frmX.Tag = QStringLiteral("0");
  int result = 0;
  bool parcelWarning = false;
  bool shortage = false;
  bool resync = false;
  db::ConnectionPtr cn;
  // The caller's transaction when it holds one on ARTICOLI with the document reached (a
  // deletion of several lines or documents), else one of the undo's own.
  std::unique_ptr<db::TransactionScope> tx;
  try {
    if (!MyrdM1 || !MyrdM2 || MyrdM1->eof() || MyrdM2->eof())
      throw std::runtime_error("no document row to undo");
    db::Recordset& h = *MyrdM1;
    db::Recordset& m = *MyrdM2;
    UndoLine ln;
    ln.type = conversion::text(h, "TIPO_CAUS").trimmed();
    ln.side = conversion::text(h, "CLFR_CAUS").trimmed();
    // A new quantity moves only what a causal commits or orders.
    if (newQuantity && !ln.committing() && !ln.ordering()) {
      frmX.Tag.clear();
      return -1;
    }
    // The user decides when the document has no causal type: Yes returns -1 and lets the caller go
    // on with the stock untouched, No returns 0.
    if (ln.type.isEmpty()) {
      const int answer =
          ui::Dialogs::msgBox(core::DizionMsg(76) + "\r\n\r\n[" + core::DizionMsg(254) + "]",
                              ui::vbYesNo + ui::vbExclamation, QStringLiteral("Zumel"));
      frmX.Tag.clear();
      return answer == ui::vbYes ? -1 : 0;
    }
    ln.suffix = depositSuffix(conversion::value(h, "DEPOSITO"));
    frmX.vrf8 = ln.suffix;
    const double um2 = conversion::number(m, "UNITA_MIS2");
    const double factor = um2 != 0 ? um2 : 1;
    const double rowQuantity = conversion::number(m, "QUANTITA");
    const bool orderCode =
        vrf.trimmed() == QLatin1String("6") || vrf.trimmed() == QLatin1String("7");
    // Codes 6 and 7 use the row's quantity as it is; others convert it, so 10 with UNITA_MIS2 at 2
    // becomes 20. A blank or zero factor counts as 1.
    ln.quantity = orderCode ? rowQuantity : rowQuantity * factor;
    // PREZZ_VEND is divided as the amount of the whole row: 120 for a quantity of 10 and a factor
    // of 2 gives 6. A zero quantity gives 0 instead of a division by zero.
    const double unitPrice =
        rowQuantity != 0
            ? core::Arrotonda(conversion::number(m, "PREZZ_VEND") / rowQuantity / factor, s.NumDecD)
            : 0;
    const QVariant orig = conversion::value(m, "PREZZ_ORIG");
    // Only a null PREZZ_ORIG falls back to PREZZ_ACQU. A stored 0 stays 0, and the parcels then
    // supply the price.
    const double cost = orig.isNull() ? conversion::number(m, "PREZZ_ACQU") : orig.toDouble();
    const bool loadSide = ln.type == QLatin1String("C") || ln.ordering();
    // Loads and supplier orders are matched by the document's unit price, everything else by its
    // cost.
    ln.parcelPrice = loadSide ? unitPrice : cost;
    const QVariant currency = conversion::value(m, "VALUTA");
    ln.currency = currency.isNull() ? 1 : currency.toDouble();
    ln.counterparty = conversion::value(m, "CODICE_CF").toLongLong();
    ln.var = conversion::text(m, "VAR").trimmed();
    ln.var1 = conversion::text(m, "VAR1").trimmed();
    // With VarSet 4, rows outside the load side search the parcels of all variants; the row's own
    // variants are still written to a new parcel.
    if (s.VarSet != 4 || loadSide) {
      if (!ln.var.isEmpty()) {
        ln.variantWhere += QStringLiteral(" AND RTRIM(VAR) = ?");
        ln.variantParams << ln.var;
      }
      if (!ln.var1.isEmpty() && s.VarSet < 5) {
        ln.variantWhere += QStringLiteral(" AND RTRIM(VAR1) = ?");
        ln.variantParams << ln.var1;
      }
    }
    ln.markup = conversion::number(h, "RICARSCON") != 0;
    if (s.FrzMovOrd && orderCode && conversion::number(m, "SQZART") > 0)
      ln.boundParcel = conversion::value(m, "SQZART").toLongLong();
    ln.docDate = conversion::value(h, "DATA");
    ln.document = conversion::value(h, "NUMERO_DOC").toLongLong();
    ln.deliveryDate = conversion::text(h, "DATACONS");
    bool growing = false;
    if (newQuantity) {
      // The new quantity must be in the unit of ln.quantity. From 10 to 7, a difference of 3 is
      // taken back; from 10 to 14, 4 are added.
      growing = *newQuantity > ln.quantity;
      ln.quantity = std::fabs(*newQuantity - ln.quantity);
    }
    // An unchanged quantity or a row without an article has no stock effect, so the caller may go
    // on.
    if (ln.quantity == 0 || conversion::text(m, "CODICE").trimmed().isEmpty()) {
      frmX.Tag.clear();
      return -1;
    }
    cn = openStockPosting(frmX, {MyrdM1});
    // The head is written with the stock: a copy of it on the posting's connection.
    auto head = db::Recordset::create();
    head->Open(QStringLiteral("SELECT * FROM ") + postingTable(cn, h) + " WHERE NUMERO_DOC = ?", cn,
               db::adOpenKeyset, db::adLockOptimistic, {ln.document});
    if (head->eof()) throw std::runtime_error("the document's head is gone");
    tx = std::make_unique<db::TransactionScope>(cn);
    // Declared outside the inner try so that its warning flags can still be read after the user
    // stops the undo.
    LineUndo undo(frmX, cn, ln, m);
    try {
      const bool found = growing ? undo.grow(*head) : undo.run(*head);
      if (head->EditMode() != db::adEditNone) head->Update();
      tx->commit();
      // Also reached when the article is missing: nothing was changed, the caller may go on, and
      // only the resync of the head is skipped.
      result = -1;
      resync = found;
    } catch (const UndoStopped&) {
      tx->rollback();
      result = 0;
    }
    parcelWarning = undo.parcelWarning;
    shortage = undo.shortage;
  } catch (const conversion::RunStopped&) {
    if (tx) tx->rollback();
    result = 0;
  } catch (const std::exception& e) {
    if (tx) tx->rollback();
    core::MsgErroreSect(core::ErrObject::from(e), newQuantity
                                                      ? QStringLiteral("Sect. followRowQuantity()")
                                                      : QStringLiteral("Sect. CancArtt()"));
    result = 0;
  }
  // A caller's connection (a joined transaction) stays open for the caller.
  const bool joined = tx ? tx->joined() : cn && cn->transactionLevel() > 0;
  // `joined` had to be read before this reset. Without a transaction object, as when opening the
  // head failed, the connection's own level tells whether the caller holds one.
  tx.reset();
  if (cn && !joined) cn->Close();
  // The window's head shows the weights the undo saved.
  if (resync) {
    // The undo is already committed here, so a failed refresh is ignored: it leaves old weights on
    // screen but must not turn the result into a failure.
    try {
      MyrdM1->Resync();
    } catch (const std::exception&) {
    }
  }
  frmX.Tag.clear();
  // Shown even if the user stopped at the split question, since passes() sets the flag before it
  // throws.
  if (parcelWarning)
    ui::Dialogs::msgBox(core::DizionMsg(251), ui::vbInformation, QStringLiteral("Zumel"));
  // Only after a committed undo: after a rollback the stock is as before, so there is no shortage
  // to report.
  if (shortage && result == -1)
    ui::Dialogs::msgBox(core::DizionMsg(252), ui::vbInformation, QStringLiteral("Zumel"));
  return result;
}

}  // namespace

// Undoes the whole row; the row itself is not deleted here, which is left to the caller.
int CancArtt(ConversionEngine& frmX, const QString& vrf, const db::RecordsetPtr& MyrdM1,
             const db::RecordsetPtr& MyrdM2) {
  return undoRow(frmX, vrf, MyrdM1, MyrdM2, std::nullopt);
}

// Returns -1 without any change for causals that neither commit nor order, since only those follow
// a row's open quantity.
int followRowQuantity(ConversionEngine& frmX, const QString& vrf, const db::RecordsetPtr& MyrdM1,
                      const db::RecordsetPtr& MyrdM2, double quantity) {
  return undoRow(frmX, vrf, MyrdM1, MyrdM2, quantity);
}

}  // namespace docengine
