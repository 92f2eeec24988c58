/*
 * Joins the three pairs of characters with dashes, "150324" becoming "15-03-24", for ReadDateText
 * to read.
 */
#include "production/billdates.h"

#include "core/values/datefield.h"

namespace production {

QDate billDate(const QString& text) {
  const QString t = text.trimmed();
  return core::ReadDateText(t.left(2) + QLatin1Char('-') + t.mid(2, 2) + QLatin1Char('-') +
                            t.mid(4, 2));
}

}  // namespace production
