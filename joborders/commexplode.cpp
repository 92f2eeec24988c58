/*
 * Turns the product picked for a job order or quote into rows of that document. ElabDistinta opens
 * the selection window and hands the chosen row to Explosion::run, which reads the product's bill
 * and work scheme, asks which of the two to append, and writes rows and note figures in one
 * transaction. Only after the commit does it touch the header's product fields, packages and
 * weights. Prices come from OrderPriceList, which turns the header's list number into article
 * column names, and from priceUnder, which does the arithmetic; ElabPrezz joins both to the
 * recordsets. Leaving the window without a choice clears the product instead.
 */
#include "joborders/commexplode.h"

#include <QLabel>
#include <QPushButton>

#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/values/numbers.h"
#include "core/windows/formaperti.h"
#include "core/windows/openers.h"
#include "docengine/prices.h"
#include "docengine/rowflags.h"
#include "docengine/weights.h"
#include "joborders/frmComm.h"
#include "joborders/frmCommSP.h"
#include "joborders/schema.h"
#include "pickers/seeka.h"
#include "pickers/selectionwindow.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"

namespace joborders {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// One hook for the whole process, built on first use; setExplosionRowHook writes it and
// Explosion::run reads it before each row, so a hook left set also acts on later explosions.
std::function<void(int)>& rowHook() {
  static std::function<void(int)> hook;
  return hook;
}

// Flags may arrive as a boolean, a number or a text. Null, blank, "0" and "false" in any case
// count as off and everything else as on, so -1 is on.
bool flagSet(const QVariant& v) {
  if (v.isNull()) return false;
  if (v.typeId() == QMetaType::Bool) return v.toBool();
  const QString t = v.toString().trimmed();
  return !t.isEmpty() && t != QLatin1String("0") &&
         t.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
}

// Null counts as zero, so a missing rate or quantity drops out of the arithmetic.
double num(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

bool ask(int message) {
  return ui::Dialogs::msgBox(core::DizionMsg(message), ui::vbYesNo + ui::vbQuestion,
                             QStringLiteral("Zumel")) == ui::vbYes;
}

// The deposit suffix of the stock tables: empty for the main deposit, else its index + 1.
QString depositSuffix(db::Recordset& header) {
  // A null DEPOSITO converts to 0 and so means the main deposit. Index 1 gives "2", and the
  // batches are then read from tbSituaz2.
  const int d = header.field("DEPOSITO").Value().toInt();
  return d <= 0 ? QString() : QString::number(d + 1);
}

// The values travel as parameters, not in the statement's text. Each call opens a recordset of its
// own, so several results can be held and walked at once.
db::RecordsetPtr readRows(const db::ConnectionPtr& cn, const QString& sql,
                          const QVariantList& params) {
  auto rs = db::Recordset::create();
  rs->Open(sql, cn, db::adOpenStatic, db::adLockReadOnly, params);
  return rs;
}

// Tells "no batch" from "a batch without a price": with no row the result is empty and priceUnder
// falls back on PREZZ_VEN1, while a first batch whose PREZZ_ACQU is null gives 0, and that 0
// becomes the base. The lowest SQZ is the first batch.
std::optional<double> firstBatchPrice(const db::ConnectionPtr& articles, const QString& suffix,
                                      const QVariant& article) {
  const db::RecordsetPtr rs =
      readRows(articles,
               QStringLiteral("SELECT PREZZ_ACQU FROM ") + QStringLiteral("tbSituaz") + suffix +
                   QStringLiteral(" WHERE NUMERO = ? ORDER BY SQZ"),
               {article});
  std::optional<double> out;
  if (!rs->eof()) out = num(rs->field("PREZZ_ACQU").Value());
  rs->Close();
  return out;
}

}  // namespace

void setExplosionRowHook(std::function<void(int)> hook) { rowHook() = std::move(hook); }

// A null or blank PREZZ_LIST means list 1, but a stored 0 stays 0 and has its own case in the
// column methods. A null RICARSCON makes a mark-up list, although the struct starts out as a
// discount list.
OrderPriceList OrderPriceList::of(db::Recordset& header) {
  OrderPriceList l;
  const QVariant list = header.field("PREZZ_LIST").Value();
  l.n = list.isNull() || list.toString().trimmed().isEmpty() ? 1 : list.toString().toInt();
  l.discount = flagSet(header.field("RICARSCON").Value());
  return l;
}

// The columns are not contiguous: lists 1 to 5 use PREZZ_VEN10 to PREZZ_VEN14, and from list 6 the
// numbering jumps to PREZZ_VEN30. List 0 gives 34, the same column as list 10 (10 + 24).
QString OrderPriceList::baseColumn() const {
  const int k = n == 0 ? 34 : (n <= 5 ? n + 9 : n + 24);
  return QStringLiteral("PREZZ_VEN") + QString::number(k);
}

// A discount list takes its rate from the SCONTO column with the same number as its base price. A
// mark-up list has a numbering of its own: list 5 reads RICARICO5, list 6 RICARICO20, and lists 0
// and 10 both RICARICO24.
QString OrderPriceList::rateColumn() const {
  if (discount) {
    const int k = n == 0 ? 34 : (n <= 5 ? n + 9 : n + 24);
    return QStringLiteral("SCONTO") + QString::number(k);
  }
  const int m = n == 0 ? 24 : (n <= 5 ? n : n + 14);
  return QStringLiteral("RICARICO") + QString::number(m);
}

// List 1 reads SCONTO100 here and SCONTO110 in thirdColumn. List 0 again shares the columns of
// list 10, 109 and 119.
QString OrderPriceList::secondColumn() const {
  return QStringLiteral("SCONTO") + QString::number(n == 0 ? 109 : n + 99);
}

QString OrderPriceList::thirdColumn() const {
  return QStringLiteral("SCONTO") + QString::number(n == 0 ? 119 : n + 109);
}

// The leading comma lets the text be appended to a select list that already has columns. A mark-up
// list names its rate alone: its fallback base, PREZZ_VEN1, must be requested separately, as
// ElabDistinta does.
QString OrderPriceList::columns() const {
  if (!discount) return QStringLiteral(", ") + rateColumn();
  return QStringLiteral(", ") + baseColumn() + QStringLiteral(", ") + rateColumn() +
         QStringLiteral(", ") + secondColumn() + QStringLiteral(", ") + thirdColumn();
}

// Discounts are applied one after the other, not summed: base 200 with 10, 5 and 0 gives 180, then
// 171, and stays 171. A mark-up is added to the base: 80 with 25 gives 100, and the second and
// third rates stay 0. On a discount list a null base price ends the work with every figure at 0.
ArticlePrice priceUnder(const OrderPriceList& list,
                        const std::function<QVariant(const QString&)>& value,
                        const std::optional<double>& batchPrice) {
  ArticlePrice p;
  if (list.discount) {
    const QVariant base = value(list.baseColumn());
    if (base.isNull()) return p;
    p.base = base.toDouble();
    p.rate = num(value(list.rateColumn()));
    p.second = num(value(list.secondColumn()));
    p.third = num(value(list.thirdColumn()));
    p.net = p.base * (1 - p.rate / 100);
    p.net = p.net * (1 - p.second / 100);
    p.net = p.net * (1 - p.third / 100);
    return p;
  }
  p.base = batchPrice ? *batchPrice : num(value(QStringLiteral("PREZZ_VEN1")));
  p.rate = num(value(list.rateColumn()));
  p.net = p.base + p.base * p.rate / 100;
  return p;
}

// The column list is set before the mode is looked at, so it is filled even without an article;
// `net` is then left as the caller had it. Modes 0 and 1 write the base and the rates into the
// target but neither the net price nor an Update: both remain with the caller.
void ElabPrezz(int mode, db::Recordset& header, db::Recordset* article,
               const db::ConnectionPtr& articles, const QString& depositSuffix,
               db::Recordset* target, double& net, QString& columns) {
  core::runProcedure(QStringLiteral("Sect. ElabPrezz()"), [&] {
    const OrderPriceList list = OrderPriceList::of(header);
    columns = list.columns();
    if (mode == 3 || !article) return;
    std::optional<double> batch;
    // The stock batch is read for mark-up lists alone, since a discount list takes its base from
    // the article's own column.
    if (!list.discount)
      batch = firstBatchPrice(articles, depositSuffix, article->field("NUMERO").Value());
    const ArticlePrice p = priceUnder(
        list, [article](const QString& c) { return article->field(c).Value(); }, batch);
    net = p.net;
    if ((mode == 0 || mode == 1) && target) {
      target->field("PREZZ_ACQU").setValue(p.base);
      target->field("SCON_RICAR").setValue(p.rate);
      if (list.discount) {
        target->field("SCONTO1").setValue(p.second);
        target->field("SCONTO2").setValue(p.third);
      }
    }
  });
}

namespace {

// The state of one run of ElabDistinta. The header and note are the sheet's own recordsets, so
// changes to them show there; the picker is borrowed, and ElabDistinta keeps it alive until the
// run is over.
struct Explosion {
  frmCommSP& sheet;
  db::RecordsetPtr header;
  db::RecordsetPtr note;
  pickers::SelectionWindow* picker = nullptr;
  QString suffix;

  // The product cleared, the note record's figures zeroed.
  void clearProduct() {
    // The header's fields are set without an Update and the sheet is marked as changed, whereas
    // the note record is updated at once. QTAPROD keeps its value.
    header->field("NUMPROD").setValue(0);
    for (const char* f : {"CODPROD", "DESPROD", "NOTEPROD"})
      header->field(QLatin1String(f)).setValue(QString());
    sheet.saveNote();
    note->field("PEZZI").setValue(0);
    note->field("PREZZ_PROD").setValue(0);
    note->Update();
    sheet.markChanged();
  }

  void run();
};

// Works in three stages: read the bill and put the questions, write rows and note figures on a
// separate connection inside a transaction, then refresh the sheet's recordsets. Anything that can
// fail or be refused should stay ahead of the commit.
void Explosion::run() {
  const core::Session& s = core::session();
  db::Recordset& product = *picker->DatSeekA->recordset();
  const db::ConnectionPtr articles = picker->DatSeekA->recordset()->ActiveConnection();
  // A blank box, or a text that is not a number, means one piece.
  double q = 1;
  {
    bool ok = false;
    const double typed = core::CDblNum(picker->MaskEdBox1->text(), &ok);
    if (ok && !picker->MaskEdBox1->text().trimmed().isEmpty()) q = typed;
  }
  const QVariant productNumber = product.field("NUMERO").Value();
  const QVariant productNote = product.field("NOTE").Value();

  // The bill header of the product and the CONAI materials.
  const db::RecordsetPtr bill =
      readRows(articles, QStringLiteral("SELECT CODSCH, ORD, PEZZI FROM tbDist WHERE NUMERO = ?"),
               {productNumber});
  // This recordset holds no rows and is passed to ElabConai for the component rows. If it can't be
  // opened, the run ends here, before anything has been written.
  db::ConnectionPtr anni;
  db::RecordsetPtr conai;
  if (core::ApriDBAdo(nullptr, nullptr, s.PathDitta + QStringLiteral("ANNI.mdf"),
                      QStringLiteral("SELECT CODMAT FROM tbCnMateriali WHERE 1 = 0"), anni,
                      conai) != 0)
    return;
  // Without a bill the scheme stays 0, the order falls to SQZ and the price stays 0. `pieces` is
  // filled only from a non-null PEZZI, so that the note's own figure can stand in for it later.
  int scheme = 0;
  bool ownOrder = false;
  std::optional<QVariant> pieces;
  double productPrice = 0;
  bool billFound = !bill->eof();
  if (billFound) {
    scheme = bill->field("CODSCH").Value().toInt();
    ownOrder = flagSet(bill->field("ORD").Value());
    if (!bill->field("PEZZI").Value().isNull()) pieces = bill->field("PEZZI").Value();
    QString cols;
    ElabPrezz(2, *header, &product, articles, suffix, nullptr, productPrice, cols);
  }
  bill->Close();
  // The session's setting 1 sorts by code and wins over the bill; otherwise the bill's ORD flag
  // chooses between its own order and SQZ. The rows are appended in this order.
  const QString order = s.OrdCd == 1 ? QStringLiteral("CODICE")
                                     : (ownOrder ? QStringLiteral("ORD") : QStringLiteral("SQZ"));
  const db::RecordsetPtr parts =
      readRows(articles, QStringLiteral("SELECT * FROM tbDistt WHERE NUMERO = ? ORDER BY ") + order,
               {productNumber});
  // CODICE is fixed by the WHERE clause here, so sorting by "CODICE, SQZ" amounts to sorting by
  // SQZ.
  const db::RecordsetPtr tasks =
      readRows(articles,
               QStringLiteral("SELECT * FROM tbFass WHERE CODICE = ? ORDER BY ") +
                   (s.OrdCd == 1 ? QStringLiteral("CODICE, SQZ")
                                 : (ownOrder ? QStringLiteral("ORD") : QStringLiteral("SQZ"))),
               {scheme});
  // A question is put only when there are rows to append, and both are put before the transaction
  // begins, so it is not held open while the user decides. With neither part taken, the note
  // figures and the product fields are still written.
  const bool components = !parts->eof() && ask(670);
  const bool labour = !tasks->eof() && ask(458);

  frmComm& job = *sheet.caller();
  ui::Hourglass busy;
  auto cn = db::Connection::create();
  cn->Open(job.DatMovv->ConnectionString());
  core::lockRegistryFor(cn);
  // Covers the appended rows and the note's UPDATE. Returning or throwing before the commit below
  // must leave neither in place.
  db::TransactionScope tx(cn);
  auto out = db::Recordset::create();
  out->Open(QStringLiteral("SELECT * FROM ") + job.TBComm + QStringLiteral(" WHERE 1 = 0"), cn);
  const QVariant key = header->field("NUMERO_DOC").Value();
  // Matters to the labour rows alone: a header ALIQCOD of 7 gives them the session's VAT instead
  // of the header's.
  const bool ownVat = header->field("ALIQCOD").Value().toInt() != 7;
  // Holds the article's recordset until after the commit, when the packages and weights are added
  // to the header.
  struct Weighed {
    db::RecordsetPtr article;
    double quantity;
  };
  QList<Weighed> weights;
  int added = 0;
  auto before = [&] {
    if (rowHook()) rowHook()(added);
  };
  if (components) {
    for (; !parts->eof(); parts->MoveNext()) {
      const db::RecordsetPtr a =
          readRows(articles, QStringLiteral("SELECT * FROM tbArticoli WHERE NUMERO = ?"),
                   {parts->field("NUMERO1").Value()});
      // A component whose article is gone is passed over.
      if (a->eof()) continue;
      before();
      // The quantity for one product. With 3 requested and 2.5 each, the three quantity fields all
      // receive 7.5.
      const double each = num(parts->field("QUANTITA").Value());
      out->AddNew();
      out->field("NUMERO_DOC").setValue(key);
      out->field("TIPO").setValue(QStringLiteral("A"));
      for (const char* f : {"CODICE", "DESCRIZION", "UNITA_MIS1"})
        out->field(QLatin1String(f)).setValue(parts->field(QLatin1String(f)).Value());
      out->field("UNITA_MIS2").setValue(a->field("FATTMOLTP").Value());
      for (const char* f : {"QUANTITA", "QUANTITA1", "QUANTITA2"})
        out->field(QLatin1String(f)).setValue(q * each);
      out->field("NUMERO").setValue(parts->field("NUMERO1").Value());
      out->field("VALUTA").setValue(a->field("VALUTA").Value());
      if (s.NoFatMlt == 1) out->field("FATMLT1").setValue(header->field("FATMLT").Value());
      out->field("PREZZ_ACQU").setValue(0);
      out->field("SCON_RICAR").setValue(0);
      double net = 0;
      QString cols;
      ElabPrezz(1, *header, a.get(), articles, suffix, out.get(), net, cols);
      // Read back from the row, because only setting 1 copies the header's factor into it. When
      // the row has no factor the net price stays as it is.
      const QVariant factor = out->field("FATMLT1").Value();
      if ((s.NoFatMlt == 1 || s.NoFatMlt == 4 || s.NoFatMlt == 6) && !factor.isNull())
        net *= factor.toDouble();
      // The unit price is rounded first and the amount is built on the rounded price, so the row
      // agrees with the price it shows. With two decimals, 1.234 becomes 1.23, and 2 each for 3
      // products give 7.38.
      const double netPrice = core::Arrotonda(net, s.NumDecD);
      out->field("PREZZ_SCONT").setValue(netPrice);
      const double amount = each * netPrice * q;
      out->field("PREZZ_VEND").setValue(amount);
      double rate = 0;
      // Rate and code are taken as a pair: if the article lacks either, both come from the
      // session, so a row never mixes the two sources.
      if (!a->field("PERC_IV1").Value().isNull() && !a->field("CODICE_IV1").Value().isNull()) {
        rate = num(a->field("PERC_IV1").Value());
        out->field("CODICE_IVA").setValue(rate);
        out->field("ALIQCOD").setValue(a->field("CODICE_IV1").Value());
        out->field("PERC_IND").setValue(a->field("PERC_IN1").Value());
      } else {
        rate = s.PercIva;
        out->field("CODICE_IVA").setValue(rate);
        out->field("ALIQCOD").setValue(s.IvaCod);
      }
      out->field("PREZZ_IVATO").setValue(docengine::CalcTotIvato(0, amount, rate, s.NumDecD));
      out->field("PREZZ_ORIG").setValue(a->field("PREZZ_VEN1").Value());
      out->field("CODICE_CF").setValue(a->field("CODICE_CF").Value());
      out->field("DATACONS").setValue(header->field("DATACONS").Value());
      for (const char* f : {"VAR", "VAR1", "CODDS", "CODDSSP", "CODDSVR"})
        out->field(QLatin1String(f)).setValue(parts->field(QLatin1String(f)).Value());
      // This call and ElabConai work with the row while it is being built, so they come before its
      // Update.
      docengine::ElabVarVx(*out, *parts);
      out->field("PCPART").setValue(a->field("PCPARTV").Value());
      out->field("NOMENCL").setValue(a->field("NOMENCL").Value());
      if (!a->field("ANALIT").Value().isNull())
        out->field("CODCONTO").setValue(a->field("ANALIT").Value().toString().left(6));
      docengine::ElabConai(conai, *a, *header, *out);
      out->Update();
      ++added;
      // Packages and weights follow the row's own quantity.
      weights << Weighed{a, q * each};
    }
  }
  if (labour) {
    for (; !tasks->eof(); tasks->MoveNext()) {
      before();
      // A task's price is its unit cost, with no price list, mark-up or rounding. The row stands
      // for no article, hence the empty code and the number 0.
      const double each = num(tasks->field("QUANT_CC").Value());
      const double cost = num(tasks->field("COSTUNIT_CC").Value());
      out->AddNew();
      out->field("NUMERO_DOC").setValue(key);
      out->field("TIPO").setValue(QStringLiteral("L"));
      out->field("CODICE").setValue(QString());
      out->field("DESCRIZION").setValue(tasks->field("DESCRIZ_CC").Value());
      out->field("UNITA_MIS1").setValue(tasks->field("UNITA_MIS1").Value());
      out->field("CODCENTRO").setValue(tasks->field("CODICE_CC").Value());
      out->field("NUMLAV").setValue(tasks->field("NUMLAV_CC").Value());
      out->field("UNITA_MIS2").setValue(1);
      for (const char* f : {"QUANTITA", "QUANTITA1", "QUANTITA2"})
        out->field(QLatin1String(f)).setValue(q * each);
      out->field("NUMERO").setValue(0);
      out->field("VALUTA").setValue(1);
      out->field("PREZZ_ACQU").setValue(cost);
      out->field("SCON_RICAR").setValue(0);
      out->field("PREZZ_SCONT").setValue(cost);
      const double amount = cost * q * each;
      out->field("PREZZ_VEND").setValue(amount);
      double rate = s.PercIva;
      if (ownVat) {
        rate = num(header->field("PERC_IVA").Value());
        out->field("CODICE_IVA").setValue(rate);
        out->field("ALIQCOD").setValue(header->field("ALIQCOD").Value());
        out->field("PERC_IND").setValue(header->field("PERC_IND").Value());
      } else {
        out->field("CODICE_IVA").setValue(rate);
        out->field("ALIQCOD").setValue(s.IvaCod);
      }
      out->field("PREZZ_IVATO").setValue(docengine::CalcTotIvato(0, amount, rate, s.NumDecD));
      out->field("PREZZ_ORIG").setValue(cost);
      out->field("CODICE_CF").setValue(0);
      // Without a delivery date in the header, a labour row takes the document's date; a component
      // row copies the header's value even when it is null.
      const QVariant delivery = header->field("DATACONS").Value();
      out->field("DATACONS").setValue(delivery.isNull() ? header->field("DATA").Value() : delivery);
      out->field("FI").setValue(tasks->field("FI").Value());
      out->Update();
      ++added;
    }
  }
  // The note record's figures, in the same transaction.
  sheet.saveNote();
  // The figures go through the transaction's connection and not through the note recordset, so
  // they stand or fall with the rows; the Requery after the commit brings them into the sheet.
  // Null PEZZI in the bill keeps the note's pieces, and a product without a bill keeps the note's
  // price.
  const QVariant noteKey = note->field("SQZ").Value();
  const double notePieces = pieces ? pieces->toDouble() : num(note->field("PEZZI").Value());
  const double notePrice = billFound ? productPrice : num(note->field("PREZZ_PROD").Value());
  cn->Execute(QStringLiteral("UPDATE ") +
                  yearTable(QStringLiteral("tbListaNote"), sheet.yearSuffix()) +
                  QStringLiteral(" SET PEZZI = ?, PREZZ_PROD = ? WHERE SQZ = ?"),
              {notePieces, notePrice, noteKey});
  out->Close();
  tx.commit();
  cn->Close();

  // Committed: the header's product fields, packages and weights, and what the sheet shows.
  header->field("NUMPROD").setValue(productNumber);
  header->field("CODPROD").setValue(product.field("CODICE").Value());
  header->field("DESPROD").setValue(product.field("DESCRIZION").Value());
  // A product without a note leaves the header's NOTEPROD as it was.
  if (!productNote.isNull()) header->field("NOTEPROD").setValue(productNote.toString().trimmed());
  header->field("QTAPROD").setValue(q);
  for (Weighed& w : weights)
    docengine::AggiornaPesoTara(QStringLiteral("+"), *header, *w.article, w.quantity);
  note->Requery();
  if (db::RecordsetPtr rows = job.DatMovv->recordset(); rows && rows->isOpen()) rows->Requery();
  sheet.ElabVeriff();
  sheet.markChanged();
  if (conai) conai->Close();
  if (anni) anni->Close();
}

}  // namespace

void ElabDistinta(frmCommSP& sheet) {
  // Declared outside the procedure so that the unloading at the end is reached after each early
  // return inside it.
  std::unique_ptr<pickers::SelectionWindow> picker;
  core::runProcedure(QStringLiteral("Sect. Command1_Click()"), [&] {
    const db::RecordsetPtr header = sheet.DatMov->recordset();
    if (!header || header->eof() || header->bof()) return;
    const QString code = header->field("CODPROD").Value().toString().trimmed();
    // Code already present in the header means a product was chosen before, so replacing it has to
    // be confirmed.
    if (!code.isEmpty() && !ask(668)) return;
    picker = pickers::newSelectionWindow(&sheet);
    if (!picker) return;
    core::registerSingleInstance(picker.get(), QStringLiteral("Cento"));
    Explosion e{sheet, header, sheet.DatLista->recordset(), picker.get(), depositSuffix(*header)};
    // The columns asked for here are those that run reads from the chosen row: the price columns
    // of the list, NOTE, and PREZZ_VEN1 as the mark-up fallback.
    const OrderPriceList list = OrderPriceList::of(*header);
    if (pickers::ApriSeekA(*picker, e.suffix,
                           list.columns() + QStringLiteral(", NOTE, tbArticoli.PREZZ_VEN1"),
                           -2) != 0)
      return;
    picker->vrf->setText(QStringLiteral("999"));
    picker->vrf4->setText(QStringLiteral("D"));
    picker->RicarScon = list.discount;
    picker->Label2->setText(core::DizionMsg(list.discount ? 1114 : 1116));
    picker->Label3->setText(core::DizionMsg(list.discount ? 1115 : 1117));
    picker->MaskEdBox1->setEnabled(true);
    picker->Cmd1->setEnabled(true);
    // Closing the window without confirming removes the product. The user is asked first only when
    // the header holds a product number; without one the fields are cleared straight away.
    if (picker->pick() != pickers::PickOutcome::Confirmed) {
      if (header->field("NUMPROD").Value().toLongLong() > 0 && !ask(669)) return;
      e.clearProduct();
      return;
    }
    e.run();
  });
  if (picker) {
    picker->Form_Unload();
    picker.reset();
  }
}

}  // namespace joborders
