/*
 * Keeps the package and weight figures of a document header in step with what is added or taken
 * away, and derives a row's CONAI quantity and charge from the article's weight. The header
 * figures are handled as text: each change reads the old text as a number, adds the signed amount
 * and formats the sum again. The unit conversion is shared by the CONAI calculation, which needs
 * kilograms, and by the routine that adds up weights in a unit chosen by the caller.
 */
#include "docengine/weights.h"

#include <QSqlQuery>
#include <cmath>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/values/format.h"
#include "core/values/numbers.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialogs.h"

namespace docengine {

namespace db = platform::db;

namespace {

double fieldNumber(db::Recordset& rs, const char* name) {
  const QVariant v = rs(name).Value();
  return v.isNull() ? 0.0 : v.toDouble();
}

// A number kept as text: the regional reading when it holds only digits, commas and
// periods, else its leading number with a period.
double textNumber(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return 0;
  // A sign or a unit makes the text not plain, so "-3.5" is read with the period as decimal mark.
  bool plain = true;
  for (const QChar c : t)
    if (!c.isDigit() && c != u',' && c != u'.') plain = false;
  bool ok = false;
  const double v = plain ? core::CDblNum(t, &ok) : core::ValNum(t, &ok);
  return ok ? v : 0;
}

// The positions must match the kilogram table in weightUnitFactor. Case and outer spaces are
// ignored, and an unknown or empty unit gives -1.
int unitIndex(const QString& unit) {
  const QString u = unit.trimmed().toUpper();
  const char* units[] = {"TON.", "Q.LI", "KG.", "GR."};
  for (int i = 0; i < 4; ++i)
    if (u == QLatin1String(units[i])) return i;
  return -1;
}

}  // namespace

double AggiornaPesoTara1(db::Recordset& source, const QString& field, double quantity) {
  return core::runProcedure(
      QStringLiteral("Sect. AggiornaPesoTara1()"),
      [&]() -> double {
        const QVariant v = source(field).Value();
        return v.isNull() ? 0.0 : textNumber(v.toString()) * quantity;
      },
      0.0);
}

// The quantity selects the source as well as the amount. From 0 up it multiplies the article's
// weights; below 0 the figures come ready from the source's own columns and quantity is returned
// as 1. The value -2 works only with COLLPES1 not set, -3 in both cases, and other values only
// with it set.
void AggiornaPesoTara(const QString& sign, db::Recordset& header, db::Recordset& source,
                      double& quantity) {
  QString step = QStringLiteral("Phase 1");
  try {
    const bool computed = header("COLLPES1").Value().toDouble() != 0;
    if (quantity == -2) {
      if (computed) return;
    } else if (quantity != -3 && !computed) {
      return;
    }
    double n = 0, gross = 0, net = 0, tare = 0;
    const bool fromArticle = quantity >= 0;
    if (fromArticle) {
      n = quantity;
      net = quantity * fieldNumber(source, "PESONETTO");
      tare = quantity * fieldNumber(source, "TARA");
    } else {
      const QString packages = source("NUMCOLLI").Value().toString().trimmed();
      n = packages.isEmpty() ? std::fabs(quantity) : textNumber(packages);
      quantity = 1;
      gross = AggiornaPesoTara1(source, QStringLiteral("PESO"), 1);
      net = AggiornaPesoTara1(source, QStringLiteral("TARA"), 1);
    }
    step = QStringLiteral("Phase 2");
    if (fromArticle && (n != 0 || net != 0 || tare != 0)) {
      // PESOLORDO counts only when the article has no tare; otherwise gross is net plus tare.
      // Quantity 10 with net 2 and tare 0.5 gives 25, even with a PESOLORDO of 3.
      const double pesoLordo = fieldNumber(source, "PESOLORDO");
      if (pesoLordo > 0 && tare == 0)
        gross = quantity * pesoLordo;
      else
        gross = quantity * (fieldNumber(source, "PESONETTO") + fieldNumber(source, "TARA"));
      net = quantity * fieldNumber(source, "PESONETTO");
    }
    // Minus turns the additions below into subtractions, which takes back an earlier call made
    // with the same figures.
    if (sign.trimmed() == QLatin1String("-")) {
      n = -n;
      gross = -gross;
      net = -net;
    }
    step = QStringLiteral("Phase 3 [") + core::ShortestDecimal(n) + QLatin1Char('/') +
           core::ShortestDecimal(gross) + QLatin1Char('/') + core::ShortestDecimal(net) +
           QLatin1Char(']');
    auto old = [&header](const char* name) { return textNumber(header(name).Value().toString()); };
    if (n != 0)
      header("NUMCOLLI") = core::Format(old("NUMCOLLI") + n, QStringLiteral("#,###.#0")).left(10);
    if (gross != 0) header("PESO") = core::Format(old("PESO") + gross, QStringLiteral("####.#0"));
    // The header's TARA column accumulates the net figure: for an article it is fed from
    // PESONETTO.
    if (net != 0) header("TARA") = core::Format(old("TARA") + net, QStringLiteral("####.#0"));
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e),
                        QStringLiteral("Sect. AggiornaPesoTara() - ") + step);
  }
}

// Gives the number that turns a weight in one unit into the other: "Q.LI" to "KG." is 100 / 1 =
// 100, "GR." to "KG." is 0.001. With an unknown unit or a US session the factor is 1 and the
// weight keeps its number.
double weightUnitFactor(const QString& from, const QString& to) {
  if (core::session().IsoPaese.trimmed().compare(QLatin1String("US"), Qt::CaseInsensitive) == 0)
    return 1;
  const int a = unitIndex(from), b = unitIndex(to);
  if (a < 0 || b < 0) return 1;
  // Kilograms in one unit of each: 1 "TON." = 10 "Q.LI" = 1000 "KG." = 1 000 000 "GR.".
  const double kilograms[] = {1000, 100, 1, 0.001};
  return kilograms[a] / kilograms[b];
}

// Adds to netWeight and tare instead of setting them, so calls for several articles build a sum
// and the caller must supply the starting values. If either unit is empty the weight is added
// unconverted.
void CalcolaPesoTara(const QString& targetUnit, double& netWeight, double& tare,
                     db::Recordset& article) {
  core::runProcedure(QStringLiteral("Sect. CalcolaPesoTara()"), [&] {
    const QString unit = article("UNITA_MISP").Value().toString().trimmed();
    const QString target = targetUnit.trimmed();
    double f = 1;
    if (!unit.isEmpty() && !target.isEmpty() && unit.compare(target, Qt::CaseInsensitive) != 0)
      f = weightUnitFactor(unit, target);
    netWeight += f * fieldNumber(article, "PESONETTO");
    tare += f * fieldNumber(article, "TARA");
  });
}

// Uses anni as a work recordset: it must arrive with a connection, which serves both queries, and
// it is left open on the customer's exemption for the material. The row is written only after the
// checks and both reads.
void ElabConai(const db::RecordsetPtr& anni, db::Recordset& article, db::Recordset& header,
               db::Recordset& rows) {
  const QString code = article("CODICE").Value().toString();
  core::runProcedure(QStringLiteral("Sect. ElabConai() [") + code + QLatin1Char(']'), [&] {
    const core::Session& s = core::session();
    if (fieldNumber(header, "SOGGCONAI") == 0 || fieldNumber(article, "SOGGCONAI") == 0) return;
    const qlonglong material = article("CODMATCONAI").Value().toLongLong();
    if (material == 0) return;
    double w = fieldNumber(article, "PESONETTO");
    const QString unit = article("UNITA_MISP").Value().toString().trimmed();
    // An empty unit counts as kilograms. Other units are converted, since the contribution below
    // is applied to kilograms: 250 "GR." become 0.25.
    if (!unit.isEmpty() && unit.compare(QLatin1String("KG."), Qt::CaseInsensitive) != 0) {
      // An article weighed in another unit without its weight: the user is told which one,
      // and the row keeps its CONAI data as they were.
      if (w == 0) {
        platform::ui::Dialogs::msgBox(core::DizionMsg(629) + QStringLiteral(" (") +
                                          core::DizionMsg(1099) + QStringLiteral("/CONAI: ") +
                                          code + QLatin1Char(')'),
                                      platform::ui::vbExclamation);
        return;
      }
      // Kilograms per unit by the ratios of the weight units.
      w = core::Arrotonda(w * weightUnitFactor(unit, QStringLiteral("KG.")), s.NumDec);
    }
    db::ConnectionPtr cn = anni->ActiveConnection();
    QSqlQuery m = cn->exec(QStringLiteral("SELECT CONTRIBUTO FROM tbCnMateriali WHERE CODMAT = ?"),
                           {material});
    if (!m.next()) return;
    const double contribution = m.value(0).toDouble();
    if (anni->isOpen()) anni->Close();
    anni->Open(QStringLiteral("SELECT * FROM tbCnCliEsen WHERE CODICE_CF = ? AND CODMATCONAI = ?"),
               cn, db::adOpenStatic, db::adLockReadOnly, {header("CODICE_CF").Value(), material});
    rows("PESONETTO") = w;
    rows("CONTRIBCONAI") = contribution;
    double k = w * fieldNumber(rows, "QUANTITA");
    const double headerExemption = fieldNumber(header, "ESENCONAI");
    if (headerExemption != 0 || !anni->eof()) {
      const double own = anni->eof() ? 0 : anni->field(QStringLiteral("ESENCONAI")).toDouble();
      // The customer's own exemption wins when above 0, then the header's: 200 at 50 percent
      // leaves 100.
      const double e = own > 0 ? own : headerExemption > 0 ? headerExemption : 0;
      k -= k * e / 100;
    }
    rows("QUANTITACONAI") = core::Arrotonda(k, s.NumDec);
    // The contribution is per 1000 kilograms: 500 at 80 gives 40.
    rows("PREZZ_CONAI") = core::Arrotonda(k * contribution / 1000, s.NumDec);
  });
}

}  // namespace docengine
