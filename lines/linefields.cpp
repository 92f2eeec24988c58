#include "lines/linefields.h"

namespace lines {

namespace {

QString linesColumn(const char* base, int number) {
  return QLatin1String(base) + QString::number(number);
}

}  // namespace

PriceListChoice priceListColumns(const QString& n, bool purchase, bool discountMode) {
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

}  // namespace lines
