/*
 * Moves the quantity of one document row from a parcel of its old supplier to a parcel of the new
 * supplier at a new purchase price. CambForn reads header and row from the open document window,
 * turns quantity and price into the parcels' unit, and hands them to SupplierMove on the posting's
 * connection. SupplierMove posts the two parcels with opposite signs and, for type X, moves the
 * dated commitment along through BlockDB0. Parcels, commitments and the row's new price share one
 * transaction, so a failure on the way takes them all back.
 */
#include "docengine/supplierchange.h"

#include <QWidget>
#include <memory>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/windows/formaperti.h"
#include "docengine/bom.h"
#include "docengine/conversion.h"
#include "docengine/conversion_run.h"
#include "docengine/documents.h"
#include "docengine/stock.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"
#include "platform/ui/dialogs.h"

namespace docengine {

namespace {

namespace db = platform::db;
namespace ui = platform::ui;

// No parcel of the old supplier holds the row's quantity: nothing is changed.
struct NoOldParcel {};

// The move of one row's quantity between two suppliers' parcels.
class SupplierMove {
 public:
  // Keeps a reference to head, which commitment reads during move, so the header must stay on its
  // record until move returns.
  SupplierMove(const db::ConnectionPtr& cn, const QString& suffix, db::Recordset& head)
      : cn_(cn), suffix_(suffix), head_(head) {
    type_ = conversion::text(head, "TIPO_CAUS").trimmed();
    side_ = conversion::text(head, "CLFR_CAUS").trimmed();
  }

  // Expects f and a already converted to the parcels' unit, and a transaction open on cn_, since
  // the old parcel is written well before the new one.
  void move(db::Recordset& row, int vrf, double f, double a, double newPrice, qlonglong oldCF,
            qlonglong newCF, const QString& variantWhere, const QVariantList& variantParams) {
    article_ = conversion::value(row, "NUMERO").toLongLong();
    // Parcels are searched in this currency only; a row without one counts as currency 1.
    currency_ = conversion::value(row, "VALUTA").isNull() ? 1 : conversion::number(row, "VALUTA");
    readParcels(variantWhere, variantParams);
    const qlonglong old = oldParcel(vrf, f, a, oldCF);
    if (old == 0) throw NoOldParcel{};
    // oldParcel returns a number and leaves the cursor elsewhere, while add writes to the current
    // record.
    goTo(old);
    db::Recordset& p = *parcels_;
    const bool isX = type_ == QLatin1String("X");
    // The old parcel gives back what the row had posted. With f = 5, type C takes its QUANTITA
    // from 8 to 3, while the last branch raises it from 8 to 13.
    if (type_ == QLatin1String("C")) {
      add("QUANTITA", -f);
    } else if (isX && side_ == QLatin1String("F")) {
      add("ORDINATO", -f);
      commitment(old, QStringLiteral("F"), -f);
    } else if (isX && side_ == QLatin1String("C")) {
      add("IMPEGNATO", -f);
      commitment(old, QStringLiteral("C"), -f);
    } else {
      add("QUANTITA", f);
    }
    p.Update();
    removeIfEmpty();
    // The new parcel: the first of the new supplier (or of none) at the new price.
    bool found = false;
    // Rereads the parcels, as the old one was just changed and may have been removed.
    p.Requery();
    if (p.RecordCount() > 0) p.MoveFirst();
    for (; !p.eof(); p.MoveNext()) {
      const qlonglong cf = conversion::value(p, "CODICE_CF").toLongLong();
      // The price must match exactly. A parcel without a supplier qualifies too and becomes the
      // new supplier's when CODICE_CF is written below.
      if ((cf == 0 || cf == newCF) && conversion::number(p, "PREZZ_ACQU") == newPrice) {
        found = true;
        break;
      }
    }
    if (!found) {
      p.AddNew();
      // The variant comes from the row, so that the new parcel belongs to the same variant as the
      // old one.
      p.field("VAR") = conversion::value(row, "VAR");
      p.field("VAR1") = conversion::value(row, "VAR1");
      p.field("UNITA_MIS1") = conversion::value(row, "UNITA_MIS1");
      // add reads a column before writing it, so a new parcel has to start from 0.
      for (const char* c : {"QUANTITA", "ORDINATO", "IMPEGNATO"}) p.field(c) = 0;
    }
    if (type_ == QLatin1String("C"))
      add("QUANTITA", f);
    else if (isX && side_ == QLatin1String("F"))
      add("ORDINATO", f);
    else if (isX && side_ == QLatin1String("C"))
      add("IMPEGNATO", f);
    else
      add("QUANTITA", -f);
    p.field("NUMERO") = article_;
    p.field("DATA") = core::session().DataLogin;
    p.field("PREZZ_ACQU") = newPrice;
    p.field("VALUTA") = currency_;
    p.field("CODICE_CF") = newCF;
    p.Update();
    // Read after Update, when an added parcel has been stored; the commitment and goTo need its
    // number.
    const qlonglong sqz = p.field("SQZ").toLongLong();
    if (isX) commitment(sqz, side_, f);
    // The receiving parcel can end empty as well: in the last branch, 5 in stock less f = 5 leaves
    // 0.
    goTo(sqz);
    removeIfEmpty();
  }

 private:
  void readParcels(const QString& variantWhere, const QVariantList& variantParams) {
    QVariantList params{article_, currency_};
    params << variantParams;
    parcels_ = db::Recordset::create();
    parcels_->Open(QStringLiteral("SELECT * FROM ") + parcelTable(suffix_) +
                       " WHERE NUMERO = ? AND VALUTA = ?" + variantWhere + " ORDER BY SQZ",
                   cn_, db::adOpenKeyset, db::adLockOptimistic, params);
  }

  // The parcel the row's quantity leaves: the first of the old supplier (or of none) at the
  // old price that holds it, else the candidate; 0 when there is none.
  qlonglong oldParcel(int vrf, double f, double a, qlonglong oldCF) {
    db::Recordset& p = *parcels_;
    qlonglong candidate = 0;
    const long count = p.RecordCount();
    long index = 0;
    for (p.MoveFirst(); !p.eof(); p.MoveNext()) {
      ++index;
      const qlonglong cf = conversion::value(p, "CODICE_CF").toLongLong();
      if (cf > 0 && cf != oldCF) continue;
      const qlonglong sqz = p.field("SQZ").toLongLong();
      // A parcel at the old price replaces any earlier candidate, even when it holds too little.
      // With f = 10 and two such parcels holding 4 and 12, the second is returned; with 4 and 6,
      // the second is still the candidate.
      if (conversion::number(p, "PREZZ_ACQU") == a) {
        candidate = sqz;
        if (conversion::number(p, "QUANTITA") + conversion::number(p, "ORDINATO") -
                conversion::number(p, "IMPEGNATO") >=
            f)
          return sqz;
        continue;
      }
      // Without a price match the first acceptable parcel stays the candidate. Windows 6 and 7
      // want f covered by IMPEGNATO or ORDINATO, but accept the last parcel read regardless.
      if (candidate != 0) continue;
      const bool order = vrf == 6 || vrf == 7;
      if (!order || (vrf == 6 && conversion::number(p, "IMPEGNATO") >= f) ||
          (vrf == 7 && conversion::number(p, "ORDINATO") >= f) || index == count)
        candidate = sqz;
    }
    return candidate;
  }

  void goTo(qlonglong sqz) {
    db::Recordset& p = *parcels_;
    for (p.MoveFirst(); !p.eof(); p.MoveNext())
      if (p.field("SQZ").toLongLong() == sqz) return;
    throw std::runtime_error("the parcel is gone");
  }

  // Changes only the field of the current parcel; nothing is stored until move calls Update.
  void add(const char* column, double by) {
    parcels_->field(column) = conversion::number(*parcels_, column) + by;
  }

  // The date is a local copy because BlockDB0 fills in an empty one. BlockDB0 has already reported
  // its failure, so RunStopped ends the run without a second box.
  void commitment(qlonglong parcel, const QString& side, double change) {
    QString date = conversion::text(head_, "DATACONS");
    if (BlockDB0(suffix_, article_, parcel, side,
                 conversion::value(head_, "NUMERO_DOC").toLongLong(), date, cn_, commitments_,
                 change) != 0)
      throw conversion::RunStopped{};
  }

  void removeIfEmpty() { removeEmptyParcel(suffix_, article_, cn_, *parcels_, commitments_); }

  db::ConnectionPtr cn_;
  QString suffix_;
  db::Recordset& head_;
  QString type_;
  QString side_;
  qlonglong article_ = 0;
  double currency_ = 1;
  db::RecordsetPtr parcels_;
  db::RecordsetPtr commitments_;
};

}  // namespace

// Returns 0 when the move is committed or the type is P, and -1 when no old parcel is found or an
// error stops it.
int CambForn(ConversionEngine& frmX, int vrf, double newpraa, qlonglong oldCF, qlonglong newcf) {
  ui::Hourglass hourglass;
  db::ConnectionPtr cn;
  // Declared after cn so that it is destroyed first, while the connection still exists.
  std::unique_ptr<db::TransactionScope> tx;
  int result = -1;
  try {
    QWidget* window = core::formAperti().find(core::codeToKey(vrf));
    auto* mov = window ? window->findChild<db::DataControl*>(QStringLiteral("DatMov")) : nullptr;
    auto* movv = window ? window->findChild<db::DataControl*>(QStringLiteral("DatMovv")) : nullptr;
    if (!mov || !movv || !mov->recordset() || !movv->recordset())
      throw std::runtime_error("the document window of the row is not open");
    const db::RecordsetPtr headRs = mov->recordset();
    const db::RecordsetPtr rowRs = movv->recordset();
    db::Recordset& h = *headRs;
    db::Recordset& m = *rowRs;
    const QString suffix = depositSuffix(conversion::value(h, "DEPOSITO"));
    frmX.vrf8 = suffix;
    const QString type = conversion::text(h, "TIPO_CAUS").trimmed();
    const QString side = conversion::text(h, "CLFR_CAUS").trimmed();
    double f = conversion::number(m, "QUANTITA");
    double a = conversion::number(m, "PREZZ_ACQU");
    // Here PREZZ_VEND is the amount of the whole row: 48 for 24 pieces gives 2 each. A zero
    // quantity takes it undivided.
    if (conversion::number(h, "RICARSCON") != 0 || type == QLatin1String("C") ||
        (type == QLatin1String("X") && side == QLatin1String("F")))
      a = f != 0 ? conversion::number(m, "PREZZ_VEND") / f : conversion::number(m, "PREZZ_VEND");
    const double factor = conversion::number(m, "UNITA_MIS2");
    // Quantity times price stays the same: 24 at 2 with factor 12 becomes 2 at 24. A factor of 0
    // or less changes nothing.
    if (factor >= 1) {
      f /= factor;
      a *= factor;
    } else if (factor > 0) {
      f *= factor;
      a /= factor;
    }
    QString variantWhere;
    QVariantList variantParams;
    const QString var = conversion::text(m, "VAR").trimmed();
    const QString var1 = conversion::text(m, "VAR1").trimmed();
    // A blank variant adds no condition, so parcels of every variant are considered. Parameters
    // are appended in the order of their placeholders.
    if (!var.isEmpty()) {
      variantWhere += QStringLiteral(" AND RTRIM(VAR) = ?");
      variantParams << var;
    }
    if (!var1.isEmpty()) {
      variantWhere += QStringLiteral(" AND RTRIM(VAR1) = ?");
      variantParams << var1;
    }
    // Type P leaves before a connection is opened: neither parcels nor the row's price change.
    if (type == QLatin1String("P")) return 0;
    cn = openStockPosting(frmX, {rowRs});
    // The row is written with the parcels: a copy of it on the posting's connection.
    auto row = db::Recordset::create();
    row->Open(QStringLiteral("SELECT * FROM ") + postingTable(cn, m) + " WHERE SQZ = ?", cn,
              db::adOpenKeyset, db::adLockOptimistic, {conversion::value(m, "SQZ")});
    if (row->eof()) throw std::runtime_error("the document row is gone");
    tx = std::make_unique<db::TransactionScope>(cn);
    try {
      SupplierMove(cn, suffix, h)
          .move(*row, vrf, f, a, newpraa, oldCF, newcf, variantWhere, variantParams);
      row->field("PREZZ_ORIG") = newpraa;
      row->Update();
      tx->commit();
      result = 0;
    } catch (const NoOldParcel&) {
      // NoOldParcel is no std::exception, so it must be caught here; result stays -1.
      tx->rollback();
      ui::Dialogs::msgBox(core::DizionMsg(257), ui::vbInformation, QStringLiteral("Zumel"));
    }
    // A caller's connection (a joined transaction) stays open for the caller.
    if (!tx->joined()) cn->Close();
    tx.reset();
    cn.reset();
    if (result == 0) {
      // The window's row shows the price the move saved.
      try {
        // The move is already committed, so a failed refresh must not turn the result into a
        // failure.
        rowRs->Resync();
      } catch (const std::exception&) {
      }
    }
  } catch (const conversion::RunStopped&) {
    tx.reset();  // rolls back what it began; a joined transaction is marked for rollback
    result = -1;
  } catch (const std::exception& e) {
    // Rolls back before the error box, so that no transaction stays open while the box waits for
    // the user.
    tx.reset();
    core::MsgErroreSect(core::ErrObject::from(e), QString());
    result = -1;
  }
  return result;
}

}  // namespace docengine
