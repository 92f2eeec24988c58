/*
 * Reads one import or export layout from the XIMPOSTAZ database into an AreaLayout: the general
 * settings once, then one entry per field in SQZ order. The connection is opened and closed within
 * the call, and errors are left to the caller, as nothing is caught here. When no layout matches
 * the kind and direction, the result comes back with an empty field list.
 */
#include "crm/layouts.h"

#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

namespace crm {

namespace db = platform::db;

AreaLayout readAreaLayout(const QString& kind, const QString& direction) {
  // The exchange window allows more than one layout of a kind: the first one made is the
  // one these runs read, so that another one's fields never mix in.
  AreaLayout l;
  auto cn = db::Connection::create();
  cn->Open(core::connectionStringFor(core::session().PathDitta + QStringLiteral("XIMPOSTAZ.mdf"),
                                     QStringLiteral("XIMPOSTAZ")));
  auto rs = db::Recordset::create();
  rs->Open(QStringLiteral("SELECT SEPCAMP, SEPCAMPD, PATHH, CAMPO, COLONNA, LUNGHEZZA, TIPOCAMPO,"
                          " FORMATO, INTEGRAT, SOSTAPIC FROM tbImEx INNER JOIN tbImExx ON"
                          " tbImEx.NUMERO = tbImExx.NUMERO WHERE tbImEx.NUMERO = (SELECT"
                          " MIN(NUMERO) FROM tbImEx WHERE TIPOTABELLA = ? AND IMPEXP = ?)"
                          " ORDER BY SQZ"),
           cn, db::adOpenForwardOnly, db::adLockReadOnly, {kind, direction});
  for (; !rs->eof(); rs->MoveNext()) {
    db::Recordset& r = *rs;
    // The join repeats the layout's own columns on every field row, so they are taken from the
    // first row only. The empty list marks that row, which is why the field is appended at the end
    // of the pass.
    if (l.fields.isEmpty()) {
      l.path = r(QStringLiteral("PATHH")).Value().toString().trimmed();
      l.delimited = r(QStringLiteral("SEPCAMP")).Value().toInt() != 0;
      l.separator = r(QStringLiteral("SEPCAMPD")).Value().toString();
      l.apostropheToBlank = r(QStringLiteral("SOSTAPIC")).Value().toInt() != 0;
    }
    AreaLayoutField f;
    f.column = r(QStringLiteral("CAMPO")).Value().toString().trimmed();
    f.start = r(QStringLiteral("COLONNA")).Value().toInt();
    f.length = r(QStringLiteral("LUNGHEZZA")).Value().toInt();
    f.kind = r(QStringLiteral("TIPOCAMPO")).Value().toString().trimmed().toUpper();
    f.integrat = r(QStringLiteral("INTEGRAT")).Value();
    f.format.FORMATO = r(QStringLiteral("FORMATO")).Value();
    f.format.LUNGHEZZA = f.length;
    l.fields << f;
  }
  rs->Close();
  cn->Close();
  return l;
}

}  // namespace crm
