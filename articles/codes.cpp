/*
 * Builds article codes by slicing and padding strings; mid counts from 0, so mid(5, 5) reads
 * characters 6 to 10.
 */
#include "articles/codes.h"

namespace articles {

bool hasCodePattern(const QString& autoCda) { return !autoCda.mid(5, 10).trimmed().isEmpty(); }

QString AutoCodArt(const QString& autoCda, qlonglong number) {
  const QString digits = QString::number(number);
  const QString working = autoCda + digits;
  if (!hasCodePattern(autoCda)) return working;
  QString numberPart = working.mid(5, 5);
  const int n = int(autoCda.mid(5, 5).trimmed().size());
  // A mask of three characters turns 42 into 042.
  if (n > 0) numberPart = digits.rightJustified(n, QLatin1Char('0'));
  return working.left(5).trimmed() + numberPart.trimmed() + working.mid(10, 5).trimmed();
}

QString automaticCode(const QString& prefix, qlonglong number, int length) {
  const QString trimmed = prefix.trimmed();
  const int width = length - int(trimmed.size());
  // Prefix AB with length 8 leaves width 6, so 42 gives AB000042; length 4 leaves 2 and gives
  // AB42.
  if (width <= 2) return prefix + QString::number(number);
  return trimmed + QString::number(number).rightJustified(width, QLatin1Char('0'));
}

}  // namespace articles
