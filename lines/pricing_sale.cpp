// The sale price of a line: the customer's own price list valid at the document date, else
// the article's numbered lists (by the customer's list number and quantity tiers) with the
// customer's group discounts over them; then the article's stock lots, the purchase cost
// shown beside the price, and the customer's own code of the article.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "articles/frmSeekSt.h"
#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/values/format.h"
#include "core/values/numbers.h"
#include "core/windows/formaperti.h"
#include "docengine/documents.h"
#include "lines/frmSeekA.h"
#include "lines/linefields.h"
#include "lines/pricing.h"
#include "lines/pricing_common.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/maskedbox.h"

namespace lines {

namespace db = platform::db;
namespace ui = platform::ui;
using pricing::at;
using pricing::blank;
using pricing::num;
using pricing::put;

namespace {

const QString kLotChoice = QStringLiteral("Situazione Carico (Articolo)");
const QString kCustomerTag = QStringLiteral("Lis.Cli.");

QString listCaption(int n, int message) {
  return QStringLiteral("(") + QString::number(n) + QStringLiteral("°) ") +
         core::DizionMsg(message);
}

// The customer's rows of tbListP (or of the customer's group): the condition and its values.
struct CustomerCondition {
  QString sql;
  QVariantList values;
};
CustomerCondition customerCondition(const QString& code, const db::RecordsetPtr& head) {
  // Caller code 602 prices for the header's CODICE_CFF when that is above 0. A missing header
  // reads as null and gives customer 0.
  QVariant customer = at(head, "CODICE_CF");
  if (code == QLatin1String("602") && num(head, "CODICE_CFF") > 0)
    customer = at(head, "CODICE_CFF");
  CustomerCondition c{QStringLiteral("CODICE_CF = ?"), {customer.toLongLong()}};
  const QVariant group = at(head, "CODICE_MRC");
  // The brackets keep the OR together when callers join more conditions with AND. The group's
  // value follows the customer's, so callers must append sql and values as a pair.
  if (!callerCodeIn(code, {"15", "16"}) && group.toDouble() > 0) {
    c.sql = QStringLiteral("(") + c.sql + QStringLiteral(" OR CODICE_MRC = ?)");
    c.values << group.toString().trimmed();
  }
  return c;
}

// The variant the line already carries (Command2's caption "VAR" or "VAR+VAR1").
void variantCondition(const frmSeekA& w, QString& sql, QVariantList& values) {
  // isVisibleTo answers for the button even while the window itself is not shown. A hidden button,
  // or the caption Variants, adds no condition, so rows of any variant qualify.
  if (!w.Command2->isVisibleTo(&w)) return;
  const QString caption = w.Command2->text();
  if (caption == QLatin1String("Variants")) return;
  // singleLot writes the same caption form, so the two must change together. RED+XL asks for VAR
  // RED and VAR1 XL, while RED alone tests VAR and leaves VAR1 open.
  const qsizetype plus = caption.indexOf(QLatin1Char('+'));
  if (plus < 0) {
    sql += QStringLiteral(" AND VAR = ?");
    values << caption;
  } else {
    sql += QStringLiteral(" AND VAR = ? AND VAR1 = ?");
    values << caption.left(plus) << caption.mid(plus + 1);
  }
}

// The blinking list caption of a customer-specific price.
void customerCaption(frmSeekA& w, int interval) {
  // The number shown is 1 whatever list the header names. The callers pass 600 for a customer list
  // price and 610 for a group discount.
  w.Label2->setText(listCaption(1, 1118));
  ui::SetTag(w.Label2, kCustomerTag);
  w.Timer1->start(interval);
}

// The customer list's row for the line: a row valid at the document date (started on or
// before it, not ended before it, not a simulation) with the highest minimum quantity the
// line reaches; a row without minimum counts as 0.
db::RecordsetPtr customerRow(frmSeekA& w, qlonglong article, const db::RecordsetPtr& head,
                             double quantity) {
  const QString day = pricing::documentDay(head);
  // Validity cannot be tested without a document date, so the customer list is passed over and the
  // article's lists price the line.
  if (day.isEmpty()) return nullptr;
  const QString start = docengine::dateSql(QStringLiteral("DATA1"));
  const QString end = docengine::dateSql(QStringLiteral("DATA2"));
  QString sql = QStringLiteral(
                    "SELECT * FROM tbListP WHERE NUMERO = ? AND DATA1 IS NOT NULL AND "
                    "RTRIM(DATA1) <> '' AND COALESCE(SIMUL, 0) = 0 AND ") +
                start + QStringLiteral(" <= ? AND (DATA2 IS NULL OR RTRIM(DATA2) = '' OR ") + end +
                QStringLiteral(" >= ?) AND COALESCE(QUANTITA, 0) <= ?");
  // The order is that of the question marks: the article, the day for the start and again for the
  // end, the quantity, then the variant and the customer. A condition put in the middle of the
  // text needs its value at the same place here.
  QVariantList values{article, day, day, quantity};
  variantCondition(w, sql, values);
  const CustomerCondition c = customerCondition(w.vrf->text(), head);
  sql += QStringLiteral(" AND ") + c.sql;
  values << c.values;
  // The first row wins. For a quantity of 60 and minimums 0, 10, 50 and 100, the condition drops
  // 100 and the sort puts 50 on top. Equal minimums go to the latest start, then to the highest
  // SQZ.
  sql += QStringLiteral(" ORDER BY COALESCE(QUANTITA, 0) DESC, ") + start +
         QStringLiteral(" DESC, SQZ DESC");
  db::RecordsetPtr rs = pricing::rows(w, sql, values);
  if (rs->eof()) return nullptr;
  return rs;
}

// The factors of the customer's row kept as the article's measures (the line writer reads
// them from the article), and the quantity they make.
void rowMeasures(frmSeekA& w, const db::RecordsetPtr& row, qlonglong article) {
  const QVariant f1 = at(row, "FATMLT1"), f2 = at(row, "FATMLT2"), f3 = at(row, "FATMLT3");
  const db::ConnectionPtr cn = db::Connection::pooled(w.DatSeekA->ConnectionString());
  // This changes the stored article and not just the line: its three measures are overwritten,
  // with null where the customer's row has no factor.
  const QString update = QStringLiteral(
      "UPDATE tbArticoli SET VALORE1 = ?, VALORE2 = ?, PESONETTO = ? WHERE NUMERO = ?");
  const QVariantList values{f1, f2, f3, article};
  // A row another workstation holds refuses the write at once (and ends the pricing).
  core::writeLockedRows(cn, QStringLiteral("tbArticoli"), QStringLiteral("NUMERO = ?"), {article},
                        [&] { cn->Execute(update, values); });
  // Null factors are left out of the product: 2, null and 1.5 make 3, and three nulls make 1. The
  // typed quantity is replaced after the write, so a refused write leaves it alone.
  double q = 1;
  for (const QVariant& f : {f1, f2, f3})
    if (!f.isNull()) q *= f.toDouble();
  put(w.MaskEdBox1, q);
}

// The exchange factor into the window; a missing or 0 one leaves the field empty (taken as 1
// later, as the field itself takes a 0), so that an article without a factor keeps its totals.
void exchange(frmSeekA& w, const QVariant& factor) {
  if (factor.isNull() || factor.toDouble() == 0)
    w.MaskEdBox4->clear();
  else
    put(w.MaskEdBox4, factor.toDouble());
}

// The customer list's price into the window; false when the list has none for the line.
bool customerListPrice(frmSeekA& w, qlonglong article, const db::RecordsetPtr& head,
                       const db::RecordsetPtr& art, QString& step) {
  const core::Session& s = core::session();
  const db::RecordsetPtr row =
      customerRow(w, article, head, core::CDblNum(w.MaskEdBox1->text(), nullptr));
  // No field has been written up to here, so PrezScar can fall back on PrezScar1 with the window
  // unchanged.
  if (!row) return false;
  step = QStringLiteral("Fields Inizialization ...(1)");
  if (w.Combo2->count() > 0) w.Combo2->setCurrentIndex(0);
  customerCaption(w, 600);
  put(w.MaskEdBox2, num(row, "LISTINO"));
  put(w.MaskEdBox3, num(row, "SCONTO"));
  put(w.MaskEdBox9, num(row, "SCONTO1"));
  put(w.MaskEdBox12, num(row, "SCONTO2"));
  step = QStringLiteral("Fields Inizialization ...(2)(") + QString::number(s.NoFatMlt) +
         QLatin1Char(')');
  // The row's factor is taken over only if the article's own NOFATMLT flag is set as well.
  if (s.NoFatMlt == 1 && !at(row, "FATMLT1").isNull() && docengine::flagValue(at(art, "NOFATMLT")))
    put(w.MaskEdBox15, num(row, "FATMLT1"));
  // The row was chosen by the typed quantity. rowMeasures replaces that quantity, and the row's
  // minimum is not tested again.
  if (s.NoFatMlt == 2) rowMeasures(w, row, article);
  exchange(w, at(art, "VALUTA"));
  step = QStringLiteral("'Categories'");
  // The article's category goes in first and the row's replaces it when above 0. With neither, the
  // field keeps what it held.
  if (!at(art, "CODICE_CAT").isNull()) put(w.MaskEdBox13, num(art, "CODICE_CAT"));
  if (num(row, "CODICE_CAT") > 0) put(w.MaskEdBox13, num(row, "CODICE_CAT"));
  return true;
}

// The customer's group discount over the article list's price.
void groupDiscount(frmSeekA& w, const db::RecordsetPtr& head, const db::RecordsetPtr& art) {
  const QVariant group = at(art, "CODICE_MRC");
  // Without a customer in the header or a group on the article, the discounts of the article list
  // stay.
  if (num(head, "CODICE_CF") == 0 || blank(group) || group.toDouble() == 0) return;
  const CustomerCondition c = customerCondition(w.vrf->text(), head);
  QVariantList values = c.values;
  values << group.toString().trimmed();
  const db::RecordsetPtr rs =
      pricing::rows(w,
                    QStringLiteral("SELECT SCONTO, SCONTO1, SCONTO2 FROM tbListGrp WHERE ") +
                        c.sql + QStringLiteral(" AND CODICE_MRC = ? ORDER BY CODICE_CF DESC"),
                    values);
  if (rs->eof()) return;
  // All three discounts are replaced, a null one by 0, while the price from the article list is
  // kept.
  put(w.MaskEdBox3, num(rs, "SCONTO"));
  put(w.MaskEdBox9, num(rs, "SCONTO1"));
  put(w.MaskEdBox12, num(rs, "SCONTO2"));
  customerCaption(w, 610);
}

// The only lot (or none) gives the line's cost, supplier and variants.
void singleLot(frmSeekA& w, const db::RecordsetPtr& lots, const db::RecordsetPtr& art) {
  const core::Session& s = core::session();
  const bool lot = lots && !lots->eof() && !lots->bof();
  if (!w.RicarScon) {
    // In mark-up mode the cost is also the price the mark-up is added to, so it fills both fields.
    // Without a lot the article's PREZZ_VEN1 takes its place.
    const double cost = lot ? num(lots, "PREZZ_ACQU") : num(art, "PREZZ_VEN1");
    put(w.Text5, cost);
    put(w.MaskEdBox2, cost);
    exchange(w, lot ? at(lots, "VALUTA") : at(art, "VALUTA"));
  }
  w.vrf1->setText(lot ? at(lots, "CODICE_CF").toString() : at(art, "CODICE_CF").toString());
  if (lot) {
    const QVariant var = at(lots, "VAR"), var1 = at(lots, "VAR1");
    // VarSet 2 to 4 put both variants into the text fields, 5 and above only the first. At 1 or
    // below they become the caption of the visible button, in the form variantCondition takes
    // apart.
    if (s.VarSet > 1) {
      if (!var.isNull()) w.Text1->setText(var.toString());
      if (s.VarSet < 5 && !var1.isNull()) w.Text4->setText(var1.toString());
    } else if (w.Command2->isVisibleTo(&w) && !blank(var)) {
      QString caption = var.toString().trimmed();
      if (!blank(var1)) caption += QLatin1Char('+') + var1.toString().trimmed();
      w.Command2->setText(caption);
    }
  }
  if (!w.RicarScon && w.Combo1->isEnabled() && w.vrf6->text() == QLatin1String("2")) w.CalcUM();
}

// The supplier list that applies to the customer: the supplier and the cost of the line.
bool supplierForCustomer(frmSeekA& w, qlonglong article, const db::RecordsetPtr& head,
                         double& cost) {
  w.Text5->clear();
  // Only the first row is used. The descending sort puts a row made for this customer ahead of the
  // general one, whose CODICE_CFC is 0.
  const db::RecordsetPtr rs = pricing::rows(
      w,
      QStringLiteral("SELECT CODICE_CF, PREZZ_ACQU, ACQ2B, PREZZ_ACQ2, ACQ3B, PREZZ_ACQ3, ACQ4B, "
                     "PREZZ_ACQ4, DLVCND FROM tbArtForn WHERE NUMERO = ? AND (CODICE_CFC = 0 OR "
                     "CODICE_CFC = ?) ORDER BY CODICE_CFC DESC"),
      {article, at(head, "CODICE_CF").toLongLong()});
  if (rs->eof()) return true;
  w.vrf1->setText(at(rs, "CODICE_CF").toString());
  const double quantity = core::CDblNum(w.MaskEdBox1->text(), nullptr);
  const double acq2 = num(rs, "ACQ2B");
  const int k = purchaseBreak(quantity, acq2, num(rs, "ACQ3B"), num(rs, "ACQ4B"));
  // With ACQ2B 10, ACQ3B 50 and no ACQ4B, a quantity of 70 gives break 3 and reads PREZZ_ACQ3. A
  // price of 0 leaves the cost PrezScar passed in, the lot's or the article's.
  if (k == 1) {
    if (num(rs, "PREZZ_ACQU") > 0) cost = num(rs, "PREZZ_ACQU");
  } else {
    const QString column = QStringLiteral("PREZZ_ACQ%1").arg(k);
    if (num(rs, column) > 0) cost = num(rs, column);
  }
  const QVariant condition = at(rs, "DLVCND");
  if (!condition.isNull()) w.Text1->setText(condition.toString().trimmed());
  return true;
}

}  // namespace

std::optional<int> articleListNumber(const QString& callerCode, const QVariant& headerList,
                                     double quantity, const std::array<double, 11>& minimums) {
  if (callerCode == QLatin1String("9") || headerList.isNull() ||
      headerList.toString().trimmed().isEmpty())
    return 1;
  const int wanted = headerList.toString().trimmed().toInt();
  auto minimum = [&](int n) { return n >= 2 && n <= 10 ? minimums[size_t(n)] : 0.0; };
  // Take header list 1 with minimums 10 for list 2, 50 for list 3 and none for list 4. At j = 1 a
  // quantity of 60 reaches 10, the run ends at list 3, and 50 is reached too, so 3 is taken. A
  // quantity of 20 takes list 2, and 5 reaches no tier and keeps list 1. Header list 0 returns at
  // once, before a tier is tested.
  for (int j = 0; j <= 9; ++j) {
    if (j >= 1 && minimum(j + 1) > 0 && quantity >= minimum(j + 1)) {
      if (j == 9) return 9;
      // The run of tiers after j: up to the first list whose successor has no minimum.
      int last = 0;
      for (int i = j + 1; i <= 9; ++i)
        if (minimum(i + 1) <= 0) {
          last = i;
          break;
        }
      if (last > 0) {
        int taken = j + 1;
        for (int i = j + 1; i <= last; ++i)
          if (quantity >= minimum(i)) taken = i;
        return taken;
      }
    }
    if (j == wanted) return j;
  }
  // Reached when the header's number lies outside 0 to 9 and no tier applied; PrezScar1 then
  // leaves the fields as they are.
  return std::nullopt;
}

void PrezScar1(frmSeekA& w, const db::RecordsetPtr& art, double quantity) {
  try {
    const QString code = w.vrf->text();
    // Indexed by list number, so entries 0 and 1 stay unused at 0. A null minimum also reads as 0,
    // which means no tier.
    std::array<double, 11> minimums{};
    for (int n = 2; n <= 10; ++n)
      minimums[size_t(n)] = num(art, QStringLiteral("QTALIST%1").arg(n));
    const db::RecordsetPtr head = pricing::header(w);
    const std::optional<int> list =
        articleListNumber(code, at(head, "PREZZ_LIST"), quantity, minimums);
    if (!list) return;
    const PriceListChoice c = priceListColumns(QString::number(*list), false, w.RicarScon);
    auto value = [&](const QString& column) {
      return column.isEmpty() ? QVariant() : at(art, column);
    };
    if (!at(art, "CODICE_CAT").isNull()) put(w.MaskEdBox13, num(art, "CODICE_CAT"));
    // List 1 has no category column of its own, so the article's general category stands. Other
    // lists replace it when theirs is above 0.
    if (*list != 1 && value(c.category).toDouble() > 0)
      put(w.MaskEdBox13, value(c.category).toDouble());
    if (w.RicarScon) {
      // The price and the first discount are written even from a null, as 0, whereas a null second
      // or third discount leaves its field untouched.
      put(w.MaskEdBox2, value(c.price).toDouble());
      put(w.MaskEdBox3, value(c.first).toDouble());
      if (!value(c.second).isNull()) put(w.MaskEdBox9, value(c.second).toDouble());
      if (!value(c.third).isNull()) put(w.MaskEdBox12, value(c.third).toDouble());
      if (w.vrf6->text() == QLatin1String("2") && code != QLatin1String("60") &&
          w.Combo1->isEnabled())
        w.CalcUM();
      exchange(w, at(art, "VALUTA"));
      w.Label2->setText(listCaption(c.number.toInt(), 1114));
    } else {
      // In mark-up mode the first discount's field takes the mark-up. The price is not set here;
      // singleLot puts the cost into it later.
      put(w.MaskEdBox3, value(c.markup).toDouble());
      w.Label2->setText(listCaption(c.number.toInt(), 1116));
    }
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. PrezScar1()"));
  }
}

void PrezScar2(frmSeekA& w, const db::RecordsetPtr& art, QLineEdit* price, bool fromTotals) {
  try {
    const core::Session& s = core::session();
    // A fixed VAT-inclusive price replaces the computed one, and the discounts are zeroed so that
    // the line totals do not reduce it. Calls from the totals skip this and add VAT to the price
    // they pass.
    if (w.RicarScon && !fromTotals && num(art, "FISSOIVATO") > 0) {
      put(price, num(art, "FISSOIVATO"));
      for (QLineEdit* d :
           {static_cast<QLineEdit*>(w.MaskEdBox3), static_cast<QLineEdit*>(w.MaskEdBox9),
            static_cast<QLineEdit*>(w.MaskEdBox12)})
        put(d, 0);
      return;
    }
    if (price->text().trimmed().isEmpty()) put(price, 0);
    if (!at(art, "CODICE_IV1").isNull() && !at(art, "PERC_IV1").isNull()) {
      const double p = core::CDblNum(price->text(), nullptr);
      // The field is read and written back: 10 at a rate of 22 becomes 12.2. A second call on the
      // same field would add the VAT again. Without a VAT code and rate the price stays as it is.
      put(price, core::Arrotonda(p + p * num(art, "PERC_IV1") / 100, s.NumDecD));
    }
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. PrezScar2()"));
  }
}

void SSLstAcqRic(frmSeekA& w, bool show, const QString& causal, const QString& side, double cost) {
  try {
    const core::Session& s = core::session();
    // The cost fields belong to discount mode with LstVndSpp on. Causal types P, S and X pass for
    // either side, other types only for side C; in all other cases the fields are left alone.
    if (s.NoFatMlt == 4 || !w.RicarScon || !s.LstVndSpp) return;
    if (!callerCodeIn(causal, {"P", "S", "X"}) && side != QLatin1String("C")) return;
    for (QWidget* c : {static_cast<QWidget*>(w.Label16), static_cast<QWidget*>(w.Text5),
                       static_cast<QWidget*>(w.MaskEdBox18)})
      c->setVisible(show);
    w.Text5->clear();
    w.MaskEdBox18->clear();
    if (s.VarSet == 6) w.Text5->setReadOnly(!show);
    // A cost of 0 leaves both fields blank. Otherwise the cost takes the display format of
    // MaskEdBox5, and the mark-up beside it starts at 0.
    if (cost != 0) {
      const QString format = w.MaskEdBox5->Format();
      w.Text5->setText(format.isEmpty() ? core::CStrNum(cost) : core::Format(cost, format));
      w.MaskEdBox18->setText(QStringLiteral("0"));
    }
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. SSLstAcqRic()"));
  }
}

void PrezScar(frmSeekA& w, qlonglong article, const QString& causal, const QString& side) {
  const core::Session& s = core::session();
  const QString code = w.vrf->text();
  QString step = QStringLiteral("Inizialing ...");
  articles::frmSeekSt lots(&w);
  try {
    core::formAperti().Add(&lots, QStringLiteral("Duecento"));
    ui::SetTag(&lots, kLotChoice);
    lots.setWindowTitle(core::DizionMsg(1338));
    lots.vrf->setText(s.VarSet > 1 || !w.RicarScon ? QStringLiteral("101") : QStringLiteral("0"));
    lots.depositSuffix = w.vrf8->text();
    const db::RecordsetPtr art = w.DatSeekA->recordset();
    const db::RecordsetPtr head = pricing::header(w);
    // The lot settles the variant with VarSet 2 to 5, or when MaskEdBox11 is blank while the
    // variants button is visible.
    const bool lotVariant =
        (s.VarSet >= 2 && s.VarSet <= 5) ||
        (w.MaskEdBox11->text().trimmed().isEmpty() && w.Command2->isVisibleTo(&w));
    bool customerSpecific = false;
    bool fromCustomerList = false;
    // These caller codes pass over the customer's own list and go straight to the article's
    // numbered lists.
    if (!callerCodeIn(code, {"0", "00", "9", "60"})) {
      step = QStringLiteral("'Last Sale Prices'");
      fromCustomerList = customerListPrice(w, article, head, art, step);
      customerSpecific = fromCustomerList;
    }
    if (!fromCustomerList) {
      PrezScar1(w, art, core::CDblNum(w.MaskEdBox1->text(), nullptr));
      // This must follow PrezScar1, whose discounts it overwrites. It applies in discount mode
      // only, and not for codes that begin with 0.
      if (w.RicarScon && !code.startsWith(QLatin1Char('0')) &&
          !callerCodeIn(code, {"9", "16", "60"})) {
        step = QStringLiteral("'Product Group'");
        customerSpecific = true;
        groupDiscount(w, head, art);
      }
    }
    step = QStringLiteral("'SQL String'");
    db::ConnectionPtr cf;
    db::RecordsetPtr suppliers;
    // LIMIT 0 opens the supplier table without fetching rows. If either database fails to open,
    // the price already written stays, but the lot, cost and article-code steps are skipped.
    if (core::ApriDBAdo(&lots, lots.DatF, s.PathDitta + QStringLiteral("CLIENTI.mdf"),
                        QStringLiteral("SELECT CODICE FROM tbFornitori LIMIT 0"), cf,
                        suppliers) != 0) {
      lots.Form_Unload();
      return;
    }
    db::ConnectionPtr cn;
    db::RecordsetPtr none;
    if (core::ApriDBAdo(&lots, nullptr, s.PathDitta + QStringLiteral("ARTICOLI.mdf"), QString(), cn,
                        none) != 0) {
      lots.Form_Unload();
      return;
    }
    // Lots with free stock, oldest first by their date (a date text), then by their key.
    lots.openLots(cn, w.vrf8->text(), article, QStringLiteral(" AND QUANTITA-IMPEGNATO > 0"), {});
    lots.DatArt->setRecordset(art);
    const db::RecordsetPtr lotRows = lots.DatSituaz->recordset();
    // The lots are consulted when they settle the variant, or in mark-up mode without a customer
    // list price, where they supply the cost. At most one lot is handled by singleLot, several are
    // offered for a choice. Otherwise the lots only serve the cost shown below.
    if (lotVariant || (!w.RicarScon && !customerSpecific)) {
      if (lotRows->RecordCount() <= 1)
        singleLot(w, lotRows, art);
      else
        lots.exec();
    }
    // The purchase cost shown: the chosen (or first) lot's, else the article's base cost.
    double cost = num(art, "PREZZ_VEN1");
    // The lot window may have been unloaded or its rows closed during the choice, so both are
    // tested before the current lot is read.
    if (!lots.unloaded() && lotRows->isOpen() && !lotRows->bof() && !lotRows->eof())
      cost = num(lotRows, "PREZZ_ACQU");
    if ((causal == QLatin1String("S") || causal == QLatin1String("X")) &&
        side == QLatin1String("C") && s.LstVndSpp && w.RicarScon) {
      step = QStringLiteral("'Supplier List for Customer'");
      // Comes before SSLstAcqRic because it may replace the cost to be shown, and because it
      // clears Text5, which SSLstAcqRic then fills again.
      supplierForCustomer(w, article, head, cost);
    }
    SSLstAcqRic(w, true, causal, side, cost);
    step = QStringLiteral("Ending Up ...");
    // VAT goes on last, once the price field has its final net value.
    if (code == QLatin1String("60")) PrezScar2(w, art, w.MaskEdBox2, false);
    // Cleared for all caller codes, so that a customer's article code from an earlier line does
    // not remain when the lookup is skipped or finds nothing.
    w.vrf3->clear();
    if (callerCodeIn(code, {"2", "5", "6", "10", "12", "13", "16", "33", "602"})) {
      const db::RecordsetPtr alt = pricing::rows(
          w, QStringLiteral("SELECT CODALT FROM tbCodAlt WHERE NUMERO = ? AND CODICE_CF = ?"),
          {article, at(head, "CODICE_CF").toLongLong()});
      if (!alt->eof() && !at(alt, "CODALT").isNull()) w.vrf3->setText(at(alt, "CODALT").toString());
    }
    // In mark-up mode the price is a cost taken from the lot or article, so it is open to typing
    // only for causal type P, and not for codes 3000 and 3004.
    if (!w.RicarScon)
      w.MaskEdBox2->setEnabled(causal == QLatin1String("P") &&
                               !callerCodeIn(code, {"3000", "3004"}));
    // Completes what exchange leaves empty: a missing or 0 factor becomes 1, so multiplying by it
    // keeps the price.
    if (w.MaskEdBox4->text().trimmed().isEmpty()) w.MaskEdBox4->setText(QStringLiteral("1"));
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. PrezScar() - ") + step);
  }
  // Reached after a normal run and after a caught error alike; the two early returns unload the
  // window themselves.
  lots.Form_Unload();
}

}  // namespace lines
