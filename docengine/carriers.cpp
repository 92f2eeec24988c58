/*
 * Fills the three carrier lines of a header row, either composed from a carrier record or copied
 * from another document. ElabVett runs the loop: for a copy it reads the same-named column of the
 * source, otherwise carrierLine composes the line from columns read through carrierValue. Nothing
 * here saves the header row; that is left to the caller.
 */
#include "docengine/carriers.h"

#include "core/text/dizion.h"
#include "core/text/procedure.h"
#include "platform/db/recordset.h"

namespace docengine {

namespace db = platform::db;

namespace {

// The first `width` characters of a column (all of it for width 0), trimmed; empty for null.
QString carrierValue(db::Recordset& source, const QString& column, int width = 0) {
  const QVariant v = source(column).Value();
  if (v.isNull()) return QString();
  const QString t = v.toString();
  return (width > 0 ? t.left(width) : t).trimmed();
}

// A suffix of "2" makes col read CAP2, LOCALITA2 and so on. Each separator is added together with
// its part, so an empty part leaves no gap or brackets behind.
QString carrierLine(db::Recordset& source, int i, const QString& s) {
  auto col = [&](const char* name, int width = 0) {
    return carrierValue(source, QLatin1String(name) + s, width);
  };
  QString line;
  if (i == 1) {
    line = col("NOMINATIVO", 15);
    if (!col("INDIRIZZO").isEmpty()) line += QStringLiteral("  ") + col("INDIRIZZO", 25);
  } else if (i == 2) {
    line = col("CAP");
    if (!col("LOCALITA").isEmpty()) line += QLatin1Char(' ') + col("LOCALITA", 28);
    if (!col("PROVINCIA").isEmpty()) line += QStringLiteral(" (") + col("PROVINCIA") + ')';
  } else {
    // The VAT number, telephone and register number have no address set.
    const QString vat = carrierValue(source, QStringLiteral("PART_IVA"));
    if (!vat.isEmpty()) line = core::DizionMsg(1121) + QLatin1Char(' ') + vat;
    const QString phone = carrierValue(source, QStringLiteral("TELEFONO"));
    if (!phone.isEmpty()) line += QStringLiteral("  ") + core::DizionMsg(1122) + ' ' + phone;
    const QString albo = carrierValue(source, QStringLiteral("ALBO"));
    if (!albo.isEmpty()) line += QStringLiteral("  ") + core::DizionMsg(1123) + ' ' + albo;
  }
  return line;
}

}  // namespace

void ElabVett(db::Recordset& header, db::Recordset& source, const QString& suffix) {
  core::runProcedure(QStringLiteral("Sect. ElabVett()"), [&] {
    const QString s = suffix.trimmed();
    const bool copy = s == QLatin1String(kCopyCarrierLines);
    for (int i = 1; i <= 3; ++i) {
      const QString name = QStringLiteral("VETTORE") + QString::number(i);
      QString line;
      if (copy) {
        const QVariant v = source(name).Value();
        line = v.isNull() ? QString() : v.toString();
      } else {
        line = carrierLine(source, i, s);
      }
      // A composed first line has at most 15 + 2 + 25 = 42 characters, so the cut matters for the
      // other two, whose parts are not all limited, and for copied lines.
      header(name) = line.left(80);
    }
  });
}

}  // namespace docengine
