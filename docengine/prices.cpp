/*
 * Computes the small amounts that document rows and totals are built from, and moves price
 * factors, exchange data and price lists between recordsets and text boxes. The functions do not
 * call one another; what links them is the session's NumDec, to which factors, contained VAT and
 * company amounts are rounded. Values are assigned to the current row of the recordset passed in
 * and no update is issued here, so saving that row is left to the caller.
 */
#include "docengine/prices.h"

#include <QStringList>
#include <cmath>

#include "core/session/session.h"
#include "core/text/procedure.h"
#include "core/values/numbers.h"
#include "docengine/controls.h"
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

// Rounds the change and not the product, so decimals of the price beyond NumDec survive: with
// NumDec 2, 1.23456 at factor 1.1 changes by 0.12 and gives 1.35456, not 1.36.
double ElabFatMlt6(double price, const QVariant& factor, double quantity) {
  Q_UNUSED(quantity);  // kept for the callers' argument list: it has no effect
  if (price == 0.0) return 0.0;
  const double f = factor.isNull() ? 1.0 : factor.toDouble();
  if (f <= 0.0) return price;
  return price + core::Arrotonda(price * f - price, core::session().NumDec);
}

// Mode 1 takes the percentage of the amount given, so it does not reverse mode 0: 100 at 22
// becomes 122, but 122 in mode 1 gives 95.16. CalcScorp is the one that extracts contained VAT.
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
  // The net is rounded and the VAT is the remainder, so the two add up to the amount: 10 at 22
  // gives net 8.20 and VAT 1.80.
  return amount - core::Arrotonda(amount / divisor, core::session().NumDec);
}

QString ElabValDec(double amount, const QString& kind, int decimals) {
  return core::runProcedure(
      QStringLiteral("Sect. ElabValDec()"),
      [&]() -> QString {
        // Zero keeps two decimals whatever the decimals argument asks for.
        if (amount == 0) return QStringLiteral("0.00");
        double a = amount;
        if (kind.trimmed() == QLatin1String("TD04")) a = std::fabs(a);
        QString t;
        // Outside 1 to 6 decimals the amount is written unrounded in its shortest form.
        if (decimals >= 1 && decimals <= 6)
          t = QString::number(core::Arrotonda(a, decimals), 'f', decimals);
        else
          t = core::ShortestDecimal(a);
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        if (t.startsWith(QLatin1Char('.'))) t.prepend(QLatin1Char('0'));
        if (t.startsWith(QLatin1String("-."))) t = QStringLiteral("-0") + t.mid(1);
        return t;
      },
      QString());
}

double ArrotUnita(double& amount) {
  if (amount == 0) return amount;
  const double original = amount;
  const double f = amount - std::floor(amount);
  // The fraction is measured from the floor, so negative halves also go up: 2.5 gives 3 and -2.5
  // gives -2.
  if (f != 0) amount = f >= 0.5 ? amount + (1 - f) : amount - f;
  amount = std::round(amount);  // whole units exactly, free of binary remainders
  if (core::session().ValutaCod == 3) {
    // Thousands from the whole part of the amount as given (its last three digits), on the
    // magnitude: 12499.6 gives 12000, 12500 gives 13000.
    const double sign = original < 0 ? -1 : 1;
    // Starting from the unit-rounded amount would round twice: 12499.6 would become 12500 and then
    // 13000.
    double m = std::trunc(std::fabs(original));
    const double t = std::fmod(m, 1000.0);
    if (t >= 500)
      m += 1000 - t;
    else
      m -= t;
    amount = sign * m;
  }
  return amount;
}

bool GestValuteDoc(const QString& currency, platform::db::Recordset& header,
                   const QString& varieConnectionString) {
  return core::runProcedure(
      QStringLiteral("Sect. GestValuteDoc()"),
      [&]() -> bool {
        const QString name = currency.trimmed();
        if (name.isEmpty()) return false;
        auto rs = platform::db::Recordset::create();
        rs->Open(QStringLiteral("SELECT EXTRAEURO, DECIMALI FROM tbValute WHERE XXX = ?"),
                 varieConnectionString, platform::db::adOpenStatic, platform::db::adLockReadOnly,
                 {name});
        if (!rs->eof()) {
          const double rate = rs->field(QStringLiteral("EXTRAEURO")).toDouble();
          // A rate of 0 or less keeps the header's CAMBIO, while NUMDEC is still replaced.
          if (rate > 0) header(QStringLiteral("CAMBIO")) = rate;
          header(QStringLiteral("NUMDEC")) = rs->field(QStringLiteral("DECIMALI")).Value();
        }
        rs->Close();
        return false;
      },
      true);
}

double companyAmount(platform::db::Recordset& header, double amount) {
  const QVariant cambio = header(QStringLiteral("CAMBIO")).Value();
  const double rate = cambio.isNull() || cambio.toDouble() == 0 ? 1.0 : cambio.toDouble();
  return core::Arrotonda(amount * rate, core::session().NumDec);
}

void GestScont(const PriceListBoxes& boxes, platform::db::Recordset& article, int list) {
  core::runProcedure(QStringLiteral("Sect. GestScont()"), [&] {
    TextBox* shown[] = {boxes.price, boxes.discount1, boxes.discount2, boxes.discount3};
    // Cleared before any column is read, so a failed read cannot leave the previous article's
    // figures showing.
    for (TextBox* b : shown)
      if (b) b->setText(core::CStrNum(0));
    QStringList columns;
    if (list == 0) {
      columns << QStringLiteral("PREZZ_VEN1");
    } else if (list == 1) {
      columns << QStringLiteral("PREZZ_LIST") << QStringLiteral("SCONTO")
              << QStringLiteral("SCONTO200") << QStringLiteral("SCONTO204");
    } else if (list >= 2) {
      const QString n = QString::number(list);
      // List 2 reads PREZZ_LIS2, SCONTO2, SCONTO201 and SCONTO205, in the order of the boxes
      // above.
      columns << QStringLiteral("PREZZ_LIS") + n << QStringLiteral("SCONTO") + n
              << QStringLiteral("SCONTO") + QString::number(list + 199)
              << QStringLiteral("SCONTO") + QString::number(list + 203);
    }
    for (int i = 0; i < columns.size(); ++i) {
      const QVariant v = article(columns[i]).Value();
      if (shown[i] && !v.isNull()) shown[i]->setText(core::CStrNum(v.toDouble()));
    }
  });
}

}  // namespace docengine
