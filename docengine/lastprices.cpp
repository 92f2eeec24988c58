#include "docengine/lastprices.h"

#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/procedure.h"
#include "core/values/numbers.h"
#include "docengine/documents.h"
#include "docengine/prices.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialogs.h"

namespace docengine {

namespace {

namespace db = platform::db;

// A discount or factor typed into a box: nothing (null) or an empty text is left unwritten.
bool isBlank(const QVariant& v) {
  if (v.isNull()) return true;
  if (v.typeId() == QMetaType::QString) return v.toString().trimmed().isEmpty();
  return false;
}

constexpr int kMaxLastSales = 5;

}  // namespace

QString UltVendSql(qlonglong customer, qlonglong article) {
  return QStringLiteral("SELECT * FROM tbUltVend WHERE CODICE_CF = ") + QString::number(customer) +
         QStringLiteral(" AND NUMERO = ") + QString::number(article) +
         QStringLiteral(" ORDER BY SQZ DESC");
}

int ElabUltPVend(int mode, double listPrice, float markup, const QVariant& discount1,
                 const QVariant& discount2, const QVariant& factor, double salePrice,
                 double basePrice, int markupFlag, double quantity, const QString& docKind,
                 const QString& numberColumn, const LastSaleWindows& windows, const QString& code,
                 const QString& note, const db::RecordsetPtr& cursor) {
  const auto body = [&]() -> int {
    const core::Session& s = core::session();
    int lockFlag = 0;
    // The rows kept before this one: with fewer than five there is nothing to trim after it.
    const long kept = mode == 2 ? cursor->RecordCount() : 0;
    // A refusal is told by the lock protocol itself.
    if (core::BlockDBAdo(mode, cursor, QString(), lockFlag) != 0) return -1;
    db::Recordset& rs = *cursor;
    rs.field(QStringLiteral("NUMERO")) = windows.article->field(QStringLiteral("NUMERO")).Value();
    rs.field(QStringLiteral("CODICE_CF")) = windows.customer.trimmed().toLongLong();
    rs.field(QStringLiteral("PREZZ_LIST")) = core::Arrotonda(listPrice, s.NumDecD);
    rs.field(QStringLiteral("SCON_RICAR")) = double(markup);
    if (!isBlank(discount1)) rs.field(QStringLiteral("SCONTO1")) = discount1.toDouble();
    if (!isBlank(discount2)) rs.field(QStringLiteral("SCONTO2")) = discount2.toDouble();
    if ((s.NoFatMlt == 1 || s.NoFatMlt == 4 || s.NoFatMlt == 6) && !isBlank(factor) &&
        factor.toDouble() != 0.0)
      rs.field(QStringLiteral("FATMLT1")) = factor.toDouble();
    if (s.NoFatMlt == 2 || s.NoFatMlt == 3)
      ElabFatMlt(rs, *windows.article, QStringLiteral("VALORE1"), QStringLiteral("VALORE2"),
                 QStringLiteral("PESONETTO"));
    rs.field(QStringLiteral("PREZZ_VEND")) = salePrice;
    rs.field(QStringLiteral("PREZZ_ORIG")) = basePrice;
    rs.field(QStringLiteral("RICARSCON")) = markupFlag != 0 ? 1 : 0;
    db::Recordset& head = *windows.head;
    // A conversion records the day it ran (the note), not the date of the source document.
    const bool conversion = docKind == core::DizionMsg(1527);
    rs.field(QStringLiteral("DATA")) =
        maskedDate(conversion ? note : head.field(QStringLiteral("DATA")).toString());
    rs.field(QStringLiteral("QUANTITA")) = quantity;
    // A missing dictionary message is no kind of document.
    if (!docKind.startsWith(QStringLiteral(">Messagge not found - Ref.")))
      rs.field(QStringLiteral("TIPODOC")) = docKind.left(10);
    if (!numberColumn.isEmpty()) {
      const QVariant number = head.field(numberColumn).Value();
      rs.field(QStringLiteral("NUMDOC")) =
          number.isNull() ? QVariant() : QVariant(number.toString());
    }
    rs.field(QStringLiteral("CODICE_PAG")) = head.field(QStringLiteral("CODICE_PAG")).Value();
    rs.field(QStringLiteral("VALUTA")) = head.field(QStringLiteral("VALUTA")).toString().left(10);
    rs.field(QStringLiteral("CAMBIO")) = head.field(QStringLiteral("CAMBIO")).Value();
    rs.field(QStringLiteral("CODICE1")) = code;
    rs.field(QStringLiteral("NOTE")) = note;
    rs.field(QStringLiteral("VAR")) = windows.row->field(QStringLiteral("VAR")).Value();
    rs.field(QStringLiteral("VAR1")) = windows.row->field(QStringLiteral("VAR1")).Value();
    rs.field(QStringLiteral("OPERATORE")) = s.NomeUtente.trimmed();
    rs.Update();
    platform::ui::DoEvents();
    if (mode != 2 || kept < kMaxLastSales) return 0;
    // The oldest rows beyond five go; a refused delete stops the trimming (it was reported).
    rs.Requery();
    while (rs.RecordCount() > kMaxLastSales) {
      rs.MoveLast();
      if (core::BlockDBAdo(3, cursor, QString(), lockFlag) != 0) break;
      rs.Requery();
    }
    return 0;
  };
  return core::runProcedure(QStringLiteral("Sect. ElabUltPVend()"), body, -1);
}

}  // namespace docengine
