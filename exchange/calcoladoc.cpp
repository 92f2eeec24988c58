/*
 * Recomputes the totals of one document that was just written and saves them in its header.
 * CalcolaDoc first checks that the header has a current row, then reopens the caller's rows
 * recordset on the document, lets the common routine fill in the header and finally stores it. The
 * caller must have placed the header on the document; the rows recordset stays open on the
 * document's rows afterwards.
 */
#include "exchange/calcoladoc.h"

#include <QRegularExpression>
#include <QSqlQuery>

#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure_extra.h"
#include "docengine/totals.h"
#include "exchange/dockinds.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialogs.h"

namespace exchange {

namespace db = platform::db;

namespace {

// The document kind and key a message names, after two line breaks.
QString contextText(const QString& context, const QVariant& key) {
  // An unnamed context gives no suffix, so an import, which passes an empty one, gets the plain
  // message.
  int message = 0;
  if (context == kCalcSupplierOrder) message = 1018;
  if (context == kCalcReceivingNote) message = 1335;
  if (message == 0) return {};
  return core::kCrLf + core::kCrLf + QLatin1Char('[') + core::DizionMsg(message) +
         QStringLiteral(": ") + key.toString() + QLatin1Char(']');
}

// The totals code of CalcTotMov1: purchases for the purchase invoice and the supplier side.
QString totalsCode(int kind) {
  if (kind == kDocPurchaseInvoice) return QStringLiteral("11");
  if (kind == kDocReceivingNote || kind == kDocConfirmation) return QStringLiteral("7");
  return QStringLiteral("10");
}

}  // namespace

int CalcolaDoc(int kind, const QVariant& key, db::Recordset& header, db::Recordset& rows,
               const QString& rowsTable, double modeAcq, double conai, double iva,
               const QString& context) {
  const QString ctx = contextText(context, key);
  const QString code = totalsCode(kind);
  // The title is a callback that captures the context text and the totals code, so an error names
  // the document being totalled; the last argument is the result of a failed run.
  return core::runProcedureAt(
      [&]() -> QString {
        return QStringLiteral("Sect. CalcolaDoc()") + ctx + QStringLiteral(" (") + code +
               QLatin1Char(')');
      },
      [&] {
        if (!header.isOpen() || header.eof() || header.bof()) {
          platform::ui::Dialogs::msgBox(core::DizionMsg(8) + ctx, platform::ui::vbInformation);
          return -1;
        }
        // The table comes from the name builders; anything else never reaches the statement.
        // It may name the table of another catalog of the connection ("MOVIMENT.tbMovvOF").
        static const QRegularExpression name(QStringLiteral("^([A-Za-z0-9_]+\\.)?[A-Za-z0-9_]+$"));
        // A table name cannot be bound as a parameter, so it is checked before it is joined into
        // the SQL: "MOVIMENT.tbMovvOF" passes, a name with a space or two dots does not.
        if (!name.match(rowsTable).hasMatch())
          throw std::invalid_argument("rows table: " + rowsTable.toStdString());
        const db::ConnectionPtr cn = header.ActiveConnection();
        // The recordset may still be the one the caller added rows with, so it is reopened to
        // cover the whole document.
        if (rows.isOpen()) rows.Close();
        rows.Open(
            QStringLiteral("SELECT * FROM ") + rowsTable + QStringLiteral(" WHERE NUMERO_DOC = ?"),
            cn, db::adOpenKeyset, db::adLockOptimistic, {key});
        if (docengine::CalcTotMov1(header, rows, modeAcq, conai, iva, header("BOLLI").Value(),
                                   header("INCASSO").Value(), header("VARIE").Value(),
                                   header("SPEDIZ").Value(), header("IMBALLO").Value(), code) != 0)
          return -1;
        // When the totals left the header unedited there is nothing to save, and the closing step
        // below is passed over as well.
        if (header.EditMode() == db::adEditNone) return 0;
        if (context == kCalcSupplierOrder) {
          // One row with RUN 0 keeps the order open; an order without rows finds none and is
          // closed.
          QSqlQuery open = cn->exec(QStringLiteral("SELECT NUMERO_DOC FROM ") + rowsTable +
                                        QStringLiteral(" WHERE NUMERO_DOC = ? AND RUN = 0"),
                                    {header("NUMERO_DOC").Value()});
          if (!open.next()) header("RUNDOC") = 1;
        }
        header.Update();
        return 0;
      },
      -1);
}

}  // namespace exchange
