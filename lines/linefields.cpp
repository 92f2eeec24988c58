/*
 * Turns a price-list number into article column names, a caller code into the dialog fields to
 * fill, and the values of a line into its net price and totals. No window or recordset is touched
 * here: texts and numbers come in, and the callers read the columns or write the fields
 * themselves. The functions share no changing state, so they can be called in any order.
 */
#include "lines/linefields.h"

#include "core/values/numbers.h"
#include "docengine/prices.h"

namespace lines {

namespace {

QString linesColumn(const char* base, int number) {
  return QLatin1String(base) + QString::number(number);
}

}  // namespace

bool callerCodeIn(const QString& code, std::initializer_list<const char*> codes) {
  for (const char* c : codes)
    if (code == QLatin1String(c)) return true;
  return false;
}

PriceListChoice priceListColumns(const QString& n, bool purchase, bool discountMode) {
  // List 10 arrives as "0" and becomes k = 10 before the column arithmetic. Sale list 7 in
  // discount mode reads PREZZ_VEN31, SCONTO31, SCONTO106 and SCONTO116, with its category in
  // CODICE_CAT7.
  const int k = n.trimmed() == QLatin1String("0") ? 10 : n.trimmed().toInt();
  PriceListChoice c;
  c.number = QString::number(k);
  if (discountMode) {
    c.second = linesColumn("SCONTO", purchase ? 199 + k : 99 + k);
    c.third = linesColumn("SCONTO", purchase ? 203 + k : 109 + k);
  } else if (k >= 1 && k <= 5) {
    c.markup = linesColumn("RICARICO", k);
  } else if (k >= 6 && k <= 10) {
    c.markup = linesColumn("RICARICO", k + 14);
  }
  if (purchase) {
    c.price = k == 1 ? QStringLiteral("PREZZ_LIST") : linesColumn("PREZZ_LIS", k);
    c.first = k == 1 ? QStringLiteral("SCONTO") : linesColumn("SCONTO", k);
  } else {
    const int sale = k <= 5 ? k + 9 : k + 24;
    c.price = linesColumn("PREZZ_VEN", sale);
    c.first = linesColumn("SCONTO", sale);
  }
  if (k != 1) c.category = linesColumn("CODICE_CAT", k);
  return c;
}

PickFields pickFieldsOf(const QString& callerCode) {
  struct Route {
    const char* code;
    PickFields fields;
  };
  static const Route routes[] = {
      {"55", {"MaskEdBox5", nullptr}},        {"66", {"MaskEdBox2", nullptr}},
      {"67", {"MaskEdBox2", nullptr}},        {"2100", {"MaskEdBox2", nullptr}},
      {"2000", {"Text1", "MaskEdBox5"}},      {"606", {"MaskEdBox5", "MaskEdBox6"}},
      {"2001", {"MaskEdBox5", "MaskEdBox6"}}, {"2002", {"MaskEdBox5", "MaskEdBox6"}},
      {"2005", {"Text6", "Text1"}},           {"2006", {"Text8", "Text15"}},
      {"3004", {"Text9", "Text10"}},
  };
  for (const Route& r : routes)
    if (callerCode == QLatin1String(r.code)) return r.fields;
  return {};
}

LineFigures lineFigures(const LineFields& f) {
  const double unit = f.price * f.exchange;
  // This decides whether rounding sees the quantity. At a price of 0.333, quantity 3 and 2
  // decimals, dcCalc rounds 0.999 to 1, while without it 0.33 is rounded first and multiplied to
  // 0.99.
  const bool quantityFirst = f.noFatMlt != 4 && f.dcCalc;
  double amount = quantityFirst ? unit * f.quantity : unit;
  double net = unit;
  if (f.noFatMlt == 6 && f.factor) amount = net = docengine::ElabFatMlt6(unit, *f.factor);
  auto less = [](double& x, double d) { x -= x * d / 100; };
  const double d1 = f.first.value_or(0);
  if (f.discountMode) {
    less(amount, d1);
    less(net, d1);
  } else {
    amount += amount * d1 / 100;
    net += net * d1 / 100;
  }
  // Discounts follow one another instead of being summed: 100 less 10 and then 5 percent gives
  // 85.5. These two are deducted even when the first percentage was a mark-up.
  for (const std::optional<double>& d : {f.second, f.third})
    if (d) {
      less(amount, *d);
      less(net, *d);
    }
  // A blank or 0 factor leaves both figures as they are.
  if ((f.noFatMlt == 1 || f.noFatMlt == 4) && f.factor && *f.factor != 0) {
    amount *= *f.factor;
    net *= *f.factor;
  }
  amount = core::Arrotonda(amount, f.decimals);
  net = core::Arrotonda(net, f.decimals);
  LineFigures out;
  out.net = net;
  out.netVat = f.vatRate ? docengine::CalcTotIvato(0, net, *f.vatRate, f.priceDecimals) : net;
  if (f.noFatMlt != 4 && !f.dcCalc) amount *= f.quantity;
  out.amount = amount;
  out.amountVat =
      f.vatRate ? docengine::CalcTotIvato(0, amount, *f.vatRate, f.priceDecimals) : amount;
  return out;
}

}  // namespace lines
