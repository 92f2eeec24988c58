/*
 * Posts bills of materials to stock and writes their components and notes as document rows. A
 * stock posting starts with openStockPosting, whose connection goes to EsegueDist; this opens a
 * transaction or joins the caller's, and sends each item through one BomPosting, which finds the
 * article, holds its stock row, updates parcels and stock and then writes the row. EsegueDistMv
 * adds the head of a movement, while MaterDist and NoteDist only write document rows and leave the
 * stock alone. They work on the article current in the window's DatSeekA, which BomPosting also
 * sets. Failures inside a caller's transaction are thrown on to its owner; otherwise an error box
 * ends them.
 */
#include "docengine/bom.h"

#include <QSqlQuery>

#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "docengine/conversion.h"
#include "docengine/conversion_run.h"
#include "docengine/documents.h"
#include "docengine/lines.h"
#include "docengine/stock.h"
#include "docengine/totals.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"
#include "platform/ui/dialogs.h"

namespace docengine {

namespace {

namespace db = platform::db;
namespace ui = platform::ui;

// One thing to post: an article code, its quantity per unit of the parent and its variants.
struct BomItem {
  QString code;
  // Multiplied by the quantity of the parent when posted; mode 10 passes 1 and takes the quantity
  // straight from the caller.
  double perUnit = 0;
  QString var;
  QString var1;
};

QString trimmedText(db::Recordset& rs, const QString& f) {
  return conversion::text(rs, f).trimmed();
}

// The variant condition of an item's parcels, with its parameters.
QString variantCondition(const QString& var, const QString& var1, QVariantList& params) {
  // An empty variant adds no condition, so such an item matches parcels of whatever variant.
  // Values are appended to `params` in the order of their question marks, after those the caller
  // has already put there.
  QString where;
  if (!var.isEmpty()) {
    where += QStringLiteral(" AND RTRIM(VAR) = ?");
    params << var;
  }
  if (!var1.isEmpty()) {
    where += QStringLiteral(" AND RTRIM(VAR1) = ?");
    params << var1;
  }
  return where;
}

// The components in force of a bill (its parent article's number).
QList<BomItem> componentsOf(const db::ConnectionPtr& cn, db::RecordsetPtr& cursor,
                            const QVariant& parent, bool withAssemblies, QList<bool>* assembly,
                            QList<qlonglong>* numbers) {
  // The caller's cursor is reused when it has one, and stays open after the call so that the
  // caller can show it in a data control. The items are copied into a list, so moving that cursor
  // later does not disturb the posting.
  if (!cursor) cursor = db::Recordset::create();
  if (cursor->isOpen()) cursor->Close();
  // A component is in force while its DATA2 is null or blank.
  cursor->Open(QStringLiteral("SELECT NUMERO, NUMERO1, CODICE, QUANTITA, VAR, VAR1, ASSIEME "
                              "FROM tbDistt WHERE NUMERO = ? AND (DATA2 IS NULL OR "
                              "RTRIM(DATA2) = '') ORDER BY SQZ"),
               cn, db::adOpenStatic, db::adLockReadOnly, {parent});
  QList<BomItem> out;
  for (; !cursor->eof(); cursor->MoveNext()) {
    db::Recordset& c = *cursor;
    out << BomItem{trimmedText(c, "CODICE"), conversion::number(c, "QUANTITA"),
                   trimmedText(c, "VAR"), trimmedText(c, "VAR1")};
    // Both lists grow in step with the items, so one index serves all three. Without
    // `withAssemblies` the flag is false even for a row marked ASSIEME.
    if (assembly) assembly->append(withAssemblies && conversion::number(c, "ASSIEME") != 0);
    // NUMERO1 is the component's own number, under which the components of an assembly are looked
    // up in turn.
    if (numbers) numbers->append(conversion::value(c, "NUMERO1").toLongLong());
  }
  return out;
}

// The work of one EsegueDist call.
class BomPosting {
 public:
  // The head and the rows are kept as references, so the caller's recordsets must outlive this
  // object.
  BomPosting(ConversionEngine& host, int mode, const QString& tip, const db::ConnectionPtr& cn,
             db::Recordset& head, db::Recordset& rows)
      : host_(host), mode_(mode), tip_(tip), cn_(cn), head_(head), rows_(rows) {
    // The suffix chooses the stock and parcel tables of the deposit; the date of the head is
    // stamped on the parcels and the stock row.
    suffix_ = host.vrf8.trimmed();
    date_ = conversion::text(head, "DATA");
  }

  // Posts one item for `quam` units of the parent. The parcels change first, then the stock row,
  // and the document row comes last, except that an unload from several parcels writes the rows of
  // its earlier portions on the way.
  void post(const BomItem& item, double quam) {
    // An article that has no stock row in this deposit counts as not found too, since findArticle
    // joins the two tables. The item is left out after the message and the posting goes on with
    // the next one.
    if (!findArticle(item.code)) {
      ui::Dialogs::msgBox(core::DizionMsg(253) + QStringLiteral(" [") + item.code + "]",
                          ui::vbInformation, QStringLiteral("Zumel"));
      return;
    }
    db::Recordset& a = *article_;
    // Kept for the whole item: it selects the parcels to draw from, prices a new parcel and goes
    // on the document row.
    price_ = conversion::number(a, "PREZZ_ACQU");
    // Mode 10 writes the document row alone; neither stock nor parcels are read or changed.
    if (mode_ == 10) {
      writeRow(quam, item.var, item.var1);
      return;
    }
    // With 2 per unit and 5 parents, 10 pieces are posted.
    const double quantity = item.perUnit * quam;
    articleNumber_ = conversion::value(a, "NUMERO").toLongLong();
    // The article's stock row is held from here to its save, so no other workstation posts
    // it in between.
    stock_ = db::Recordset::create();
    stock_->Open(QStringLiteral("SELECT * FROM ") + stockTable(suffix_) + " WHERE NUMERO = ?", cn_,
                 db::adOpenKeyset, db::adLockOptimistic, {articleNumber_});
    // The article was found through a join with this table, so the row can only be missing here if
    // it went in between. The exception takes the whole posting back.
    if (stock_->eof()) throw std::runtime_error("the article has no stock row in the deposit");
    int flag = 0;
    // A row that cannot be held leaves this item without a stock change and without a document
    // row.
    if (core::BlockDBAdo(1, stock_, QStringLiteral("NUMERO"), flag) != 0) return;
    readParcels(item);
    // From here on there is at least one parcel and the recordset stands on one, which both the
    // load and unload rely on. A parcel added here starts at zero.
    if (parcels_->eof()) addParcel(item.var, item.var1);
    db::Recordset& st = *stock_;
    QString rowVar = item.var;
    QString rowVar1 = item.var1;
    // The quantity of the row written at the end: the whole quantity, unless an unload is split
    // over parcels, when it is the last portion.
    double last = quantity;
    if (tip_ == QLatin1String("C")) {
      // A load goes into the first matching parcel in SQZ order; the recordset has not moved since
      // it was opened or the parcel was added.
      db::Recordset& p = *parcels_;
      p.field("QUANTITA") = conversion::number(p, "QUANTITA") + quantity;
      p.field("DATA") = date_;
      p.Update();
      // A load can bring a parcel to zero when it was below it: -3 on hand plus 3 loaded.
      removeIfEmpty();
      st.field("QUANTITA") = conversion::number(st, "QUANTITA") + quantity;
      st.field("DATA_ULTCR") = date_;
    } else if (tip_ == QLatin1String("S")) {
      last = unload(item, quantity, rowVar, rowVar1);
      // The stock falls by the full quantity at once, although the rows may carry it in portions.
      st.field("QUANTITA") = conversion::number(st, "QUANTITA") - quantity;
      st.field("DATA_ULTSC") = date_;
    }
    // A stock row without a currency gets 1, the same default articleCurrency uses.
    if (st.fields().contains(QStringLiteral("VALUTA")) && conversion::number(st, "VALUTA") == 0)
      st.field("VALUTA") = 1;
    st.Update();
    writeRow(last, rowVar, rowVar1);
  }

 private:
  // Makes the article with this code current for the other methods, and shows it in the window's
  // DatSeekA. The same recordset is reopened for each item, so the values of the previous article
  // are gone after the call.
  bool findArticle(const QString& code) {
    if (!article_) article_ = db::Recordset::create();
    if (article_->isOpen()) article_->Close();
    article_->Open(
        QStringLiteral("SELECT a.NUMERO, a.CODICE, a.CODICE1, a.DESCRIZION, a.UNITA_MIS1, "
                       "a.VALUTA, a.PREZZ_ACQU, a.CODICE_CF, a.PERC_IVA, a.CODICE_IVA, "
                       "a.PERC_IV1, a.CODICE_IV1, a.PCPARTA, a.PCPARTV, a.CODDS, a.CODDSSP, "
                       "a.CODDSVR FROM tbArticoli a INNER JOIN ") +
            stockTable(suffix_) + QStringLiteral(" s ON s.NUMERO = a.NUMERO WHERE a.CODICE = ?"),
        cn_, db::adOpenStatic, db::adLockReadOnly, {code});
    host_.DatSeekA->setRecordset(article_);
    return !article_->eof();
  }

  // A currency that is zero or negative reads as 1, so parcels can be compared with it and rows
  // always carry a currency.
  double articleCurrency() {
    const double v = conversion::number(*article_, "VALUTA");
    return v > 0 ? v : 1;
  }

  // Opens the article's parcels that fit the item's variants. The order by SQZ decides which
  // parcel a load goes to and which one an unload tries first.
  void readParcels(const BomItem& item) {
    QVariantList params{articleNumber_};
    const QString where =
        QStringLiteral("NUMERO = ?") + variantCondition(item.var, item.var1, params);
    if (!parcels_) parcels_ = db::Recordset::create();
    if (parcels_->isOpen()) parcels_->Close();
    parcels_->Open(QStringLiteral("SELECT * FROM ") + parcelTable(suffix_) + " WHERE " + where +
                       " ORDER BY SQZ",
                   cn_, db::adOpenKeyset, db::adLockOptimistic, params);
    host_.DatSeekA1->setRecordset(parcels_);
  }

  // Adds a parcel with nothing on hand, ordered or committed, at the article's price and currency.
  // The caller then adds or draws the quantity itself, so an unload from it leaves a negative
  // parcel.
  void addParcel(const QString& var, const QString& var1) {
    db::Recordset& a = *article_;
    db::Recordset& p = *parcels_;
    p.AddNew();
    p.field("NUMERO") = articleNumber_;
    p.field("PREZZ_ACQU") = price_;
    p.field("VALUTA") = articleCurrency();
    p.field("UNITA_MIS1") = conversion::value(a, "UNITA_MIS1");
    p.field("DATA") = date_;
    p.field("CODICE_CF") = conversion::value(a, "CODICE_CF").isNull()
                               ? 0
                               : conversion::value(a, "CODICE_CF").toLongLong();
    p.field("VAR") = var;
    p.field("VAR1") = var1;
    p.field("QUANTITA") = 0;
    p.field("ORDINATO") = 0;
    p.field("IMPEGNATO") = 0;
    p.Update();
  }

  // After a removal the parcels are requeried, so earlier bookmarks and the current position no
  // longer hold. Callers must not touch the current parcel again without choosing one anew.
  bool removeIfEmpty() {
    return removeEmptyParcel(suffix_, articleNumber_, cn_, *parcels_, commitments_);
  }

  // Draws `quantity` from the parcels; the portions before the last one get their rows here.
  // Returns the last portion, whose row follows the article's stock.
  double unload(const BomItem& item, double quantity, QString& rowVar, QString& rowVar1) {
    // Each pass picks one parcel and draws from it until the rest fits. To draw 10 from suitable
    // parcels of 4 and 8, the first pass empties the 4, writes a row of 4 and leaves 6; the second
    // takes 6 from the 8 and returns 6 for the last row.
    const double currency = articleCurrency();
    double remaining = quantity;
    int pass = 0;
    bool firstPortion = true;
    const bool itemHasVariants = !item.var.isEmpty() || !item.var1.isEmpty();
    for (;;) {
      db::Recordset& p = *parcels_;
      // Counted anew in each pass, because an emptied parcel may have been deleted in the one
      // before.
      const long count = p.RecordCount();
      QVariant taken;
      QVariant fallback;
      for (p.MoveFirst(); !p.eof(); p.MoveNext()) {
        const double onHand = conversion::number(p, "QUANTITA");
        const double free = onHand - conversion::number(p, "IMPEGNATO");
        const double cost = conversion::number(p, "PREZZ_ACQU");
        // First choice: a parcel with uncommitted stock, in the article's currency, whose cost is
        // the article's price or not given.
        if (free > 0 && conversion::number(p, "VALUTA") == currency &&
            (cost == 0 || cost == price_)) {
          taken = p.Bookmark();
          break;
        }
        // Second choice: a parcel with stock, even if committed or at another price. In the first
        // pass the search goes on for a better one, so the last such parcel is kept; from the
        // second pass on the first one met is taken.
        if (onHand > 0) {
          fallback = p.Bookmark();
          if (pass >= 1) {
            taken = fallback;
            break;
          }
        }
      }
      if (!taken.isValid()) {
        if (fallback.isValid()) {
          taken = fallback;
        } else {
          // With nothing on hand anywhere the first parcel is taken; it is the one that may go
          // below zero.
          p.MoveFirst();
          taken = p.Bookmark();
        }
      }
      p.setBookmark(taken);
      ++pass;
      const double onHand = conversion::number(p, "QUANTITA");
      // The row of a portion shows where it came from when the item names no variant, and
      // for every portion after the first.
      if (!itemHasVariants || !firstPortion) {
        rowVar = trimmedText(p, "VAR");
        rowVar1 = trimmedText(p, "VAR1");
      }
      // The draw ends here when there is a single parcel, when this one covers the rest, or when
      // stock has run out and enough passes are done: the second with two parcels, the fifth with
      // more. This bounds the loop when no parcel has stock. With three empty parcels, four passes
      // change nothing and the fifth draws everything from the first.
      const bool drawAll = count == 1 || onHand >= remaining ||
                           (onHand <= 0 && ((pass > 1 && count == 2) || pass > 4));
      if (drawAll) {
        // This may go below zero: a single parcel of 4 with 10 to draw ends at -6.
        p.field("QUANTITA") = onHand - remaining;
        p.Update();
        removeIfEmpty();
        return remaining;
      }
      // Only a parcel with stock makes a portion. More than one parcel exists at this point, so
      // one remains for the next pass even if this one is deleted.
      if (onHand > 0) {
        p.field("QUANTITA") = 0.0;
        p.Update();
        removeIfEmpty();
        writeRow(onHand, rowVar, rowVar1);
        remaining -= onHand;
        firstPortion = false;
      }
    }
  }

  // Appends one document row for the current article; findArticle must have succeeded and price_
  // must be set. A load takes the article's PERC_IVA, CODICE_IVA and PCPARTA, any other type
  // PERC_IV1, CODICE_IV1 and PCPARTV.
  void writeRow(double quantity, const QString& var, const QString& var1) {
    db::Recordset& a = *article_;
    db::Recordset& r = rows_;
    const bool load = tip_ == QLatin1String("C");
    r.AddNew();
    r.field("NUMERO_DOC") = conversion::value(head_, "NUMERO_DOC");
    r.field("NUMERO") = conversion::value(a, "NUMERO");
    for (const char* f : {"CODICE", "CODICE1", "DESCRIZION", "UNITA_MIS1"})
      conversion::put(r, QLatin1String(f), conversion::value(a, QLatin1String(f)));
    conversion::put(r, QStringLiteral("VALUTA"), articleCurrency());
    r.field("QUANTITA") = quantity;
    // A null CODICE_CF becomes 0, as it does in mode 10.
    conversion::put(r, QStringLiteral("CODICE_CF"),
                    mode_ == 10 ? 0 : conversion::value(a, "CODICE_CF").toLongLong());
    r.field("PREZZ_ACQU") = price_;
    conversion::put(r, QStringLiteral("SCON_RICAR"), 0);
    // The totals are calculated on the pending row, once currency, quantity, price and SCON_RICAR
    // are on it and before it is saved.
    CalcTotMovRR(2, r, quantity, true);
    conversion::put(r, QStringLiteral("CODICE_IVA"),
                    conversion::value(a, load ? "PERC_IVA" : "PERC_IV1"));
    conversion::put(r, QStringLiteral("ALIQCOD"),
                    conversion::value(a, load ? "CODICE_IVA" : "CODICE_IV1"));
    const QVariant pcpart = conversion::value(a, load ? "PCPARTA" : "PCPARTV");
    if (!pcpart.isNull()) conversion::put(r, QStringLiteral("PCPART"), pcpart.toString().trimmed());
    conversion::put(r, QStringLiteral("VAR"), var);
    conversion::put(r, QStringLiteral("VAR1"), var1);
    for (const char* f : {"CODDS", "CODDSSP", "CODDSVR"})
      conversion::put(r, QLatin1String(f), conversion::value(a, QLatin1String(f)));
    r.Update();
    ui::DoEvents();
  }

  ConversionEngine& host_;
  int mode_;
  QString tip_;
  db::ConnectionPtr cn_;
  db::Recordset& head_;
  db::Recordset& rows_;
  QString suffix_;
  QString date_;
  // These two belong to the item being posted and are set anew in post; articleNumber_ is not set
  // in mode 10, which does not use it.
  double price_ = 0;
  qlonglong articleNumber_ = 0;
  db::RecordsetPtr article_;
  db::RecordsetPtr stock_;
  db::RecordsetPtr parcels_;
  // Passed to removeEmptyParcel at each call, so that its lock check can keep one recordset for
  // the whole posting.
  db::RecordsetPtr commitments_;
};

// Runs a posting in the transaction of `cn`, or in one of its own when `cn` has none: that
// one is committed at the end or taken back whole after the error box of `section`.
template <class Body>
void inPosting(const db::ConnectionPtr& cn, const QString& section, Body body) {
  // Done before the scope can begin a transaction, in the same order as in openStockPosting.
  if (cn->transactionLevel() == 0) core::lockRegistryFor(cn);
  db::TransactionScope tx(cn);
  if (tx.joined()) {
    // A failure goes to the owner of the transaction, which the scope marks for rollback.
    body();
    tx.commit();
    return;
  }
  try {
    body();
    tx.commit();
  } catch (const conversion::RunStopped&) {
    tx.rollback();
  } catch (const std::exception& e) {
    tx.rollback();
    core::MsgErroreSect(core::ErrObject::from(e), section);
  }
}

// The next row of a document, open for its fields: a blank row inserted after the current
// one (`dolly2` not 0), or a row appended. False when the row could not be made.
bool openDocumentRow(const QString& vrf, int dolly2, const db::RecordsetPtr& head,
                     const db::RecordsetPtr& rows) {
  if (dolly2 == 0) {
    rows->AddNew();
    return true;
  }
  // Moving on first places the new row after the one just written, so successive calls keep their
  // order. At the end of the document there is nothing to step over.
  if (!rows->eof()) rows->MoveNext();
  return Spazz1(vrf, QStringLiteral("NUMERO_DOC"), QStringLiteral("SQZ"), head, rows, 0) == 0;
}

// The delivery date of a component or note row: the head's date, or its delivery date where
// the document has one (not quotes and activity reports).
void rowDeliveryDate(int kind, db::Recordset& h, db::Recordset& r) {
  // Other kinds of document are left untouched. The head's date goes in first and is replaced only
  // where the kind has a delivery date and the head's is not null.
  if (!conversion::isOneOf(kind, {5, 6, 7, 602, 3000, 3001})) return;
  conversion::put(r, QStringLiteral("DATACONS"), conversion::value(h, "DATA"));
  if (kind != 5 && kind != 602 && !conversion::value(h, "DATACONS").isNull())
    conversion::put(r, QStringLiteral("DATACONS"), conversion::value(h, "DATACONS"));
}

// A failure of a row writer: inside a posting it ends the posting; on its own the error box
// ends the procedure.
void rowWriterFailed(const std::exception& e, const db::RecordsetPtr& rows,
                     const QString& section) {
  // The bare throw passes on the exception being handled, so this function may only be called from
  // within a catch block.
  if (rows && rows->ActiveConnection() && rows->ActiveConnection()->transactionLevel() > 0) throw;
  core::MsgErroreSect(core::ErrObject::from(e), section);
}

}  // namespace

// For mode 10 `RifArt` is an article code and `quam` the quantity of its single row; for modes 2
// and 11 it is the number of a bill, and `quam` the number of parents. `Tip` is "C" to load and
// "S" to unload. All items share one transaction, so a failure takes back those posted before it.
void EsegueDist(ConversionEngine& frmX, int oprz, const QString& Tip, const QString& Clf,
                double quam, const QVariant& RifArt, const db::RecordsetPtr& MyrdRifVar,
                const db::RecordsetPtr& MyrdM1, const db::RecordsetPtr& MyrdM2,
                db::RecordsetPtr& recsetclone, const db::ConnectionPtr& cn) {
  Q_UNUSED(Clf);
  const QString section = QStringLiteral("Sect. EsegueDist() (") + QString::number(oprz) + ")";
  if (!cn || !MyrdM1 || !MyrdM2) {
    core::MsgErroreSect(core::ErrObject::from(std::runtime_error("no document to post into")),
                        section);
    return;
  }
  inPosting(cn, section, [&] {
    BomPosting posting(frmX, oprz, Tip, cn, *MyrdM1, *MyrdM2);
    if (oprz == 10) {
      BomItem item{RifArt.toString().trimmed(), 1, QString(), QString()};
      // The variants come from the current record of the recordset; without one the row has none.
      if (MyrdRifVar && !MyrdRifVar->eof() && !MyrdRifVar->bof()) {
        item.var = trimmedText(*MyrdRifVar, "VAR");
        item.var1 = trimmedText(*MyrdRifVar, "VAR1");
      }
      posting.post(item, quam);
      return;
    }
    // Thrown inside the posting, so it is handled like any other failure of it.
    if (oprz != 2 && oprz != 11) throw std::invalid_argument("unknown bill-of-materials mode");
    db::RecordsetPtr bill;
    QList<bool> assembly;
    QList<qlonglong> numbers;
    // Only an unload breaks assemblies down into their parts. A load posts the assembly itself as
    // an article.
    const bool unload = Tip == QLatin1String("S");
    const QList<BomItem> items = componentsOf(cn, bill, RifArt, unload, &assembly, &numbers);
    frmX.DatSeekD->setRecordset(bill);
    ui::DoEvents();
    for (int i = 0; i < items.size(); ++i) {
      if (!assembly.at(i)) {
        posting.post(items.at(i), quam);
        continue;
      }
      // An assembly's own components, one level deep, each for the assembly's quantity.
      for (BomItem part : componentsOf(cn, recsetclone, numbers.at(i), false, nullptr, nullptr)) {
        // An assembly used 2 times, with 3 of this part in each, gives 6 per parent; for 5 parents
        // 30 are posted. A part that is itself an assembly is posted as a plain article.
        part.perUnit *= items.at(i).perUnit;
        posting.post(part, quam);
      }
    }
  });
  // Rereads the rows once the posting has been committed or taken back. Inside a caller's
  // transaction this is left alone, since its outcome is still open.
  if (MyrdM2->isOpen() && MyrdM2->RecordCount() > 0 && cn->transactionLevel() == 0)
    MyrdM2->Requery();
}

namespace {
int addMovementHead(int codcaus, const QString& descaus, const QString& DataMv, db::Recordset& h,
                    const QVariant& Deposito, const QString& RifMv, const QString& RifCL);
}  // namespace

// Adds a movement head to the table behind `MyrdM1`. Gives 0 when it is written and -1 when it is
// not; inside a transaction a failure while writing comes as an exception instead.
int EsegueDistMv(int codcaus, const QString& descaus, const QString& DataMv,
                 const db::RecordsetPtr& MyrdM1, const QVariant& Deposito, const QString& rifLotto,
                 const QString& RifMv, const QString& RifCL) {
  Q_UNUSED(rifLotto);
  const QString section = QStringLiteral("Sect. EsegueDistMv() - (") + core::DizionMsg(1090) +
                          ": " + QString::number(codcaus) + "/" + RifMv + ")";
  if (!MyrdM1) return -1;
  db::Recordset& h = *MyrdM1;
  const db::ConnectionPtr cn = h.ActiveConnection();
  const QString table = h.updateTable();
  if (!cn || table.isEmpty()) return -1;
  // Inside a posting a failure ends the posting, which takes the head back with the rest.
  if (cn->transactionLevel() > 0)
    return addMovementHead(codcaus, descaus, DataMv, h, Deposito, RifMv, RifCL);
  try {
    return addMovementHead(codcaus, descaus, DataMv, h, Deposito, RifMv, RifCL);
  } catch (const std::exception& e) {
    // Drops the half-filled head, so that the caller's recordset is not left in the middle of an
    // edit.
    if (h.EditMode() != db::adEditNone) h.CancelUpdate();
    core::MsgErroreSect(core::ErrObject::from(e), section);
    return -1;
  }
}

namespace {

// Writes the head or throws; it shows no error box, which lets EsegueDistMv treat failures
// differently inside and outside a transaction.
int addMovementHead(int codcaus, const QString& descaus, const QString& DataMv, db::Recordset& h,
                    const QVariant& Deposito, const QString& RifMv, const QString& RifCL) {
  const core::Session& s = core::session();
  const db::ConnectionPtr cn = h.ActiveConnection();
  const QString table = h.updateTable();
  // The next number of the movement table, read where the head is written: a head added
  // earlier in the same transaction counts.
  qlonglong next = 1;
  {
    QSqlQuery q = cn->exec(QStringLiteral("SELECT MAX(NUMERO) FROM ") + table);
    // With 41 as the highest number the head gets 42. On an empty table MAX gives a null, which
    // reads as 0, so the first head gets 1.
    if (q.next()) next = q.value(0).toLongLong() + 1;
  }
  h.AddNew();
  h.field("NUMERO") = next;
  h.field("DATA") = DataMv;
  if (s.FiscMg) {
    h.field("FATTFORN") = QString(QStringLiteral("80-") + RifMv);
    h.field("FISCMG") = 1;
    h.field("NOTE") = QString(QStringLiteral("FW-DOC. ") + RifCL);
  } else {
    h.field("NOTE") = core::DizionMsg(1081);
  }
  h.field("CODICE_CF") = 0;
  h.field("NOMIN_CF") = QString();
  h.field("PREZZ_LIST") = QStringLiteral("1");
  h.field("CODICE_CAUS") = codcaus;
  h.field("CLFR_CAUS") = QString();
  h.field("DESC_CAUS") = descaus;
  // Reason 12 is a load and any other an unload, in the same letters as `Tip` in EsegueDist.
  h.field("TIPO_CAUS") = codcaus == 12 ? QStringLiteral("C") : QStringLiteral("S");
  // Without a positive deposit number the field is not set.
  if (!Deposito.isNull() && Deposito.toLongLong() > 0) h.field("DEPOSITO") = Deposito;
  h.field("RICARSCON") = 1;
  h.field("CNT") = 0;
  h.field("CODICE_MRC") = QStringLiteral("0");
  h.field("ALIQCOD") = s.IvaCod;
  h.field("PERC_IVA") = s.PercIva;
  h.field("PERC_IND") = s.PercInd;
  h.field("ALIQIVA") = s.AliqIva.left(30);
  h.field("VALUTA") = s.ValutaPrdf;
  h.field("CAMBIO") = 1;
  h.field("NUMDEC") = s.NumDec;
  h.Update();
  h.MoveLast();
  return 0;
}

}  // namespace

// Writes the components in force of the current article's bill as rows of the document, each with
// its quantity multiplied by `parentQuantity`: 2.5 per unit for 4 parents gives 10. Stock is not
// posted. An article without a bill adds nothing.
void MaterDist(ConversionEngine& frmX, const db::RecordsetPtr& Myrd, const db::RecordsetPtr& MyrdD,
               int dolly2, const QString& vrf, double parentQuantity) {
  db::RecordsetPtr articleRs = frmX.DatSeekA->recordset();
  // Read before the try block because the title of the error box names the article.
  const QString code =
      articleRs && !articleRs->eof() && !articleRs->bof() ? trimmedText(*articleRs, "CODICE") : "";
  const QString section = QStringLiteral("Sect. MaterDist() [") + code + "]";
  try {
    if (!Myrd || !MyrdD || code.isEmpty()) return;
    const db::ConnectionPtr cn = articleRs->ActiveConnection();
    auto head = db::Recordset::create();
    head->Open(QStringLiteral("SELECT NUMERO FROM tbDist WHERE CODICE = ?"), cn, db::adOpenStatic,
               db::adLockReadOnly, {code});
    frmX.DatSeekD->setRecordset(head);
    if (head->eof()) return;
    auto parts = db::Recordset::create();
    parts->Open(QStringLiteral("SELECT VAR, VAR1, NUMERO1, CODICE, DESCRIZION, UNITA_MIS1, "
                               "QUANTITA, VX00, VX1, VX2, VX3, VX4, VX5, VX6, VX7, VX8, VX9, VX10, "
                               "CODDS, CODDSSP, CODDSVR FROM tbDistt WHERE (DATA2 IS NULL OR "
                               "RTRIM(DATA2) = '') AND NUMERO = ? ORDER BY ") +
                    (core::session().OrdCd == 1 ? QStringLiteral("CODICE") : QStringLiteral("SQZ")),
                cn, db::adOpenStatic, db::adLockReadOnly, {conversion::value(*head, "NUMERO")});
    frmX.DatSeekDD->setRecordset(parts);
    const int kind = vrf.trimmed().toInt();
    db::Recordset& h = *Myrd;
    db::Recordset& r = *MyrdD;
    for (; !parts->eof(); parts->MoveNext()) {
      db::Recordset& c = *parts;
      // When no row can be made the loop ends, and the rows written before it stay.
      if (!openDocumentRow(vrf, dolly2, Myrd, MyrdD)) break;
      // The variants are filled in only on appended rows, not on inserted ones.
      if (dolly2 == 0) {
        conversion::put(r, QStringLiteral("VAR"), conversion::value(c, "VAR"));
        conversion::put(r, QStringLiteral("VAR1"), conversion::value(c, "VAR1"));
      }
      rowDeliveryDate(kind, h, r);
      r.field("NUMERO_DOC") = conversion::value(h, "NUMERO_DOC");
      r.field("CODICE") = conversion::value(c, "CODICE");
      conversion::put(r, QStringLiteral("CODICE1"), QString());
      r.field("DESCRIZION") = conversion::value(c, "DESCRIZION");
      conversion::put(r, QStringLiteral("UNITA_MIS1"), conversion::value(c, "UNITA_MIS1"));
      const double quantity = conversion::number(c, "QUANTITA") * parentQuantity;
      r.field("QUANTITA") = quantity;
      // This kind of document has three quantities on a row, and they start out equal.
      if (kind == 3002) {
        conversion::put(r, QStringLiteral("QUANTITA1"), quantity);
        conversion::put(r, QStringLiteral("QUANTITA2"), quantity);
      }
      if (conversion::isOneOf(kind, {7, 4000, 40000})) {
        // The bill does not hold REVV, so it is read from the article; a missing article or a null
        // leaves the field unset.
        QSqlQuery q = cn->exec(QStringLiteral("SELECT REVV FROM tbArticoli WHERE CODICE = ?"),
                               {conversion::value(c, "CODICE")});
        if (q.next() && !q.value(0).isNull())
          conversion::put(r, QStringLiteral("REVV"), q.value(0));
      }
      conversion::put(r, QStringLiteral("VX00"), conversion::value(c, "VX00"));
      for (int i = 1; i <= 10; ++i) {
        const QString f = QStringLiteral("VX") + QString::number(i);
        conversion::put(r, f, conversion::value(c, f));
      }
      if (conversion::isOneOf(kind, {5, 6, 7, 602, 3000, 3001, 4000, 40000}))
        conversion::put(r, QStringLiteral("RUN"), 1);
      if (kind == 3000 || kind == 3001)
        conversion::put(r, QStringLiteral("TIPO"), QStringLiteral("A"));
      for (const char* f : {"CODDS", "CODDSSP", "CODDSVR"})
        conversion::put(r, QLatin1String(f), conversion::value(c, QLatin1String(f)));
      r.Update();
      if (dolly2 == 0) r.MoveLast();
      ui::DoEvents();
    }
  } catch (const conversion::RunStopped&) {
    // A stopped run goes on to the caller without an error box, even when no transaction is open.
    throw;
  } catch (const std::exception& e) {
    rowWriterFailed(e, MyrdD, section);
  }
}

// Writes a note as document rows: the article's own note when the window's `Note` is set,
// otherwise the text of its bill in the window's language. It changes no stock, and an empty note
// adds no rows.
void NoteDist(ConversionEngine& frmX, const db::RecordsetPtr& Myrd, const db::RecordsetPtr& MyrdD,
              int dolly2, const QString& vrf) {
  db::RecordsetPtr articleRs = frmX.DatSeekA->recordset();
  const QString code =
      articleRs && !articleRs->eof() && !articleRs->bof() ? trimmedText(*articleRs, "CODICE") : "";
  const QString section = QStringLiteral("Sect. NoteDist() [") + code + "]";
  try {
    if (!Myrd || !MyrdD || !articleRs || code.isEmpty()) return;
    const db::ConnectionPtr cn = articleRs->ActiveConnection();
    QStringList lines;
    if (frmX.Note) {
      QSqlQuery q =
          cn->exec(QStringLiteral("SELECT NOTE FROM tbArticoli WHERE CODICE = ?"), {code});
      // The article's note becomes a single row, unlike the bill's text, which is cut into lines.
      const QString note = q.next() ? q.value(0).toString() : QString();
      if (!note.trimmed().isEmpty()) lines << note;
    } else {
      // Languages 0 to 4 read STRINGA1 to STRINGA5, so 2 reads STRINGA3; a value outside that
      // range reads STRINGA1. The number is thus confined to 1 to 5 before it goes into the column
      // name.
      const int language = frmX.Lingua >= 0 && frmX.Lingua < 5 ? frmX.Lingua + 1 : 1;
      auto bill = db::Recordset::create();
      bill->Open(QStringLiteral("SELECT STRINGA") + QString::number(language) +
                     " FROM tbDist WHERE CODICE = ?",
                 cn, db::adOpenStatic, db::adLockReadOnly, {code});
      frmX.DatSeekD->setRecordset(bill);
      if (bill->eof()) return;
      // The note is cut from a copy in the window's text box; the bill keeps its text as
      // stored.
      frmX.RichTextBox1 = conversion::text(*bill, bill->field(0).Name());
      for (const QString& line :
           ConversionEngine::RichTextBox_FrmTxt(frmX.RichTextBox1, kNoteLineWidth)) {
        // The first empty line ends the note; text after it is not written.
        if (line.isEmpty()) break;
        lines << line;
      }
    }
    const core::Session& s = core::session();
    const int kind = vrf.trimmed().toInt();
    db::Recordset& h = *Myrd;
    db::Recordset& r = *MyrdD;
    for (const QString& line : lines) {
      if (!openDocumentRow(vrf, dolly2, Myrd, MyrdD)) break;
      rowDeliveryDate(kind, h, r);
      if (kind == 3000 || kind == 3001)
        conversion::put(r, QStringLiteral("TIPO"), QStringLiteral("V"));
      r.field("NUMERO_DOC") = conversion::value(h, "NUMERO_DOC");
      r.field("DESCRIZION") = line.left(50);
      conversion::put(r, QStringLiteral("UNITA_MIS1"), QString());
      conversion::put(r, QStringLiteral("CODICE_IVA"), s.PercIva);
      conversion::put(r, QStringLiteral("ALIQCOD"), s.IvaCod);
      // The session's VAT values set just above give way to those of the head when the head has a
      // PERC_IVA and either forces it through FORZALIQ or the session's IvaArt is off. Kind 60
      // keeps the session's values.
      if (kind != 60 && !conversion::value(h, "PERC_IVA").isNull() &&
          (conversion::number(h, "FORZALIQ") != 0 || !s.IvaArt)) {
        conversion::put(r, QStringLiteral("CODICE_IVA"), conversion::value(h, "PERC_IVA"));
        conversion::put(r, QStringLiteral("ALIQCOD"), conversion::value(h, "ALIQCOD"));
        conversion::put(r, QStringLiteral("PERC_IND"), conversion::value(h, "PERC_IND"));
      }
      r.Update();
      if (dolly2 == 0) r.MoveLast();
      ui::DoEvents();
    }
  } catch (const std::exception& e) {
    rowWriterFailed(e, MyrdD, section);
  }
}

// Gives the connection on which stock and documents can be posted together. It begins no
// transaction: either a caller's is already open on it, or the user of the connection begins one,
// as EsegueDist does.
db::ConnectionPtr openStockPosting(ConversionEngine& frmX,
                                   const QList<db::RecordsetPtr>& documents) {
  QString cs = frmX.DatSeekA->ConnectionString();
  // Without a connection string in the window's article control, the string is built from the
  // ARTICOLI catalog in the session's PathDitta.
  if (cs.isEmpty()) {
    const QString path = core::session().PathDitta + QStringLiteral("ARTICOLI.mdf");
    QString catalog = QStringLiteral("ARTICOLI");
    core::ElabNomeDB(catalog, core::session().PathDitta);
    cs = core::connectionStringFor(path, catalog);
  }
  // A caller's transaction on this ARTICOLI that reaches the documents' catalogs takes the
  // posting (a batch run: one transaction per document).
  QStringList reach{cs};
  for (const db::RecordsetPtr& rs : documents)
    if (rs && rs->ActiveConnection()) reach << rs->ActiveConnection()->ConnectionString();
  // A joined connection is returned as it is, and the commit stays with the transaction's owner.
  if (db::ConnectionPtr joined = db::TransactionScope::openFor(reach, true)) return joined;
  db::ConnectionPtr cn = frmX.postingConnection;
  // The window keeps one posting connection between calls. It is replaced when it is closed, is
  // still in a transaction, or was opened for another connection string.
  if (!cn || !cn->isOpen() || cn->transactionLevel() != 0 || frmX.postingKey != cs) {
    cn = db::Connection::create();
    cn->Open(cs);
    frmX.postingConnection = cn;
    frmX.postingKey = cs;
  }
  // Catalogs are attached before a transaction begins (SQLite attaches none inside one).
  for (const db::RecordsetPtr& rs : documents)
    if (rs && rs->ActiveConnection()) cn->ensureAttached(rs->ActiveConnection()->DefaultDatabase());
  core::lockRegistryFor(cn);
  return cn;
}

// Deletes the current parcel when nothing is on hand, ordered or committed, and tells whether it
// did. `parcels` must stand on a record; after a deletion it has been requeried, so position and
// bookmarks are lost.
bool removeEmptyParcel(const QString& suffix, qlonglong article, const db::ConnectionPtr& cn,
                       db::Recordset& parcels, db::RecordsetPtr& commitments) {
  if (conversion::number(parcels, "QUANTITA") != 0 ||
      conversion::number(parcels, "ORDINATO") != 0 || conversion::number(parcels, "IMPEGNATO") != 0)
    return false;
  QString date;
  // A parcel that the lock check refuses is not skipped: the exception ends the run, so the
  // quantities already changed in the posting are taken back with it.
  if (BlockDB0(suffix, article, parcels.field("SQZ").toLongLong(), QString(), 0, date, cn,
               commitments, 0) != 0)
    throw conversion::RunStopped{};
  parcels.Delete();
  parcels.Requery();
  return true;
}

// Gives the name under which the table of `rs` is reached from `cn`, which may be open on another
// catalog.
QString postingTable(const db::ConnectionPtr& cn, const db::Recordset& rs) {
  QString table = rs.updateTable();
  // A table the recordset names with its catalog (a recordset on a caller's connection of
  // another catalog) is in that catalog.
  QString catalog = rs.ActiveConnection() ? rs.ActiveConnection()->DefaultDatabase() : "";
  // For a name such as DOCS.dbo.tbRows the first part, DOCS, replaces the connection's default
  // catalog, and the last, tbRows, is the table.
  if (table.contains(QLatin1Char('.'))) {
    catalog = table.section(QLatin1Char('.'), 0, 0);
    table = table.section(QLatin1Char('.'), -1);
  }
  return db::TransactionScope::tableOn(*cn, catalog, table);
}

}  // namespace docengine
