#include "docengine/prices.h"

#include "core/session/session.h"
#include "core/text/procedure.h"
#include "core/values/numbers.h"
#include "platform/db/recordset.h"

namespace docengine {

void ElabFatMlt(platform::db::Recordset& target, platform::db::Recordset& source,
                const QString& field1, const QString& field2, const QString& field3) {
  core::runProcedure(QStringLiteral("Sect. ElabFatMlt()"), [&] {
    const QString from[] = {field1, field2, field3};
    for (int i = 0; i < 3; ++i) {
      const QVariant v = source(from[i]).Value();
      target(QStringLiteral("FATMLT") + QString::number(i + 1)) = v.isNull() ? QVariant(1.0) : v;
    }
  });
}

double ElabFatMlt6(double price, const QVariant& factor, double quantity) {
  Q_UNUSED(quantity);  // kept for the callers' argument list: it has no effect
  if (price == 0.0) return 0.0;
  const double f = factor.isNull() ? 1.0 : factor.toDouble();
  if (f <= 0.0) return price;
  return price + core::Arrotonda(price * f - price, core::session().NumDec);
}

double CalcTotIvato(int mode, double amount, double rate, int decimals) {
  double r = 0.0;
  if (mode == 0)
    r = amount + rate * amount / 100.0;
  else if (mode == 1)
    r = amount - rate * amount / 100.0;
  return decimals > 0 ? core::Arrotonda(r, decimals) : r;
}

double CalcScorp(double rate, double amount) {
  // Every rate has its divisor 1 + rate / 100; a rate of -100 would divide by zero.
  const double divisor = 1.0 + rate / 100.0;
  if (divisor == 0.0) return 0.0;
  return amount - core::Arrotonda(amount / divisor, core::session().NumDec);
}

}  // namespace docengine
