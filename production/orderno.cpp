#include "production/orderno.h"

#include "core/text/procedure.h"
#include "platform/db/recordset.h"

namespace production {

namespace {

// A number in `width` digits with leading zeros, set right-aligned into `width` characters:
// a longer one keeps its first characters.
QString fixed(qlonglong n, int width) {
  return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0')).left(width);
}

}  // namespace

QString OrderNo(platform::db::Recordset& heads, const platform::db::RecordsetPtr& rows, int year,
                int mode) {
  return core::runProcedure(
      QStringLiteral("Sect. OrderNo()"),
      [&]() -> QString {
        QString head = fixed(heads.field(QStringLiteral("NUMERO_DOC")).toLongLong(), 5);
        if (mode >= 0) head = QString::number(year).right(2) + head;
        QString row;
        if (rows && !rows->bof() && !rows->eof()) {
          row = QStringLiteral("000000");
          if (mode == 0 || mode == -1)
            row = fixed(rows->field(QStringLiteral("SQZ")).toLongLong(), 6);
          if (mode == 0) row = QLatin1Char('_') + row;
        }
        if (mode == 1) row = QLatin1Char('_') + QString(row.size(), QLatin1Char('.'));
        if (mode == 2) row.clear();
        return head + row;
      },
      QString());
}

}  // namespace production
