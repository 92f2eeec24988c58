/*
 * Closes a sales document from its saved rows: totals first, then the payment schedule, then the
 * journal entry. The header recordset is the shared state, and the later steps read the amounts
 * that the totals step left in it, so the order matters. A step that fails throws
 * std::runtime_error, which leaves the end of the transaction to the caller.
 */
#include "accounting/invoiceclosing.h"

#include <stdexcept>

#include "accounting/frmCtFV.h"
#include "core/session/session.h"
#include "docengine/payments.h"
#include "docengine/totals.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

namespace accounting {

namespace db = platform::db;

namespace {

// No row is filtered out here: excluded rows come too, and GestPNota1 skips them by their ESCL
// column.
db::RecordsetPtr closingRows(const InvoiceClosing& c) {
  auto rows = db::Recordset::create();
  rows->Open(QStringLiteral("SELECT * FROM ") + c.rowsTable +
                 QStringLiteral(" WHERE NUMERO_DOC = ? ORDER BY SQZ"),
             c.cn, db::adOpenKeyset, db::adLockOptimistic,
             {c.head->field(QStringLiteral("NUMERO_DOC")).Value()});
  return rows;
}

// Update is called only with an edit pending, so a header that is unchanged or already saved is
// not written again.
void saveHead(db::Recordset& h) {
  if (h.EditMode() != db::adEditNone) h.Update();
}

}  // namespace

// What ends up in modeAcq, conai and iva is not read afterwards; the later steps take the totals
// from the header, which is why it is saved here.
void documentTotalsFromRows(const InvoiceClosing& c) {
  db::Recordset& h = *c.head;
  const db::RecordsetPtr all = closingRows(c);
  double modeAcq = 0, conai = -1, iva = 0;
  if (docengine::CalcTotMov1(h, *all, modeAcq, conai, iva, h.field(QStringLiteral("BOLLI")).Value(),
                             h.field(QStringLiteral("INCASSO")).Value(),
                             h.field(QStringLiteral("VARIE")).Value(),
                             h.field(QStringLiteral("SPEDIZ")).Value(),
                             h.field(QStringLiteral("IMBALLO")).Value(), c.kind, QString()) != 0)
    throw std::runtime_error("totals");
  saveHead(h);
}

void scheduleAndPostInvoice(const InvoiceClosing& c) {
  const core::Session& s = core::session();
  db::Recordset& h = *c.head;
  const qlonglong pay = h.field(QStringLiteral("CODICE_PAG")).Value().toLongLong();
  // Without payment terms (CODICE_PAG 0) a schedule is still made unless termsRequired is set;
  // NoScPgCl turns it off whatever the terms are.
  if (!s.NoScPgCl && (pay != 0 || !c.termsRequired)) {
    QString kind = c.kind, date = h.field(QStringLiteral("DATA")).Value().toString().trimmed();
    qlonglong num = h.field(QStringLiteral("NUMERO")).Value().toLongLong(),
              party = h.field(QStringLiteral("CODICE_CF")).Value().toLongLong();
    QString name = h.field(QStringLiteral("NOMIN_CF")).Value().toString();
    qlonglong terms = pay, previous = pay;
    QString tipo = h.field(QStringLiteral("TIPO")).Value().toString();
    // The schedule works on the amount with tax: TOTXXX 100 and TOTIVA 22 give 122.
    double vat = h.field(QStringLiteral("TOTIVA")).Value().toDouble(),
           gross = h.field(QStringLiteral("TOTXXX")).Value().toDouble() + vat;
    QVariant ind = h.field(QStringLiteral("TOTIND")).Value(), protocol = 0;
    double causal = 0;
    bool quiet = true, unpaid = false;
    int purchase = 0;
    if (docengine::CalcPg(kind, num, date, party, name, terms, previous, tipo, gross, vat, ind,
                          c.head, c.head, causal, protocol, quiet, unpaid, purchase) != 0)
      throw std::runtime_error("schedule");
    // The schedule wrote the instalment columns of the header, which the printed invoice
    // shows: they are saved with the invoice, posted or not.
    saveHead(h);
  }
  if (c.posting) {
    // GestPNota1 takes its arguments by non-const reference and rewrites some of them, so it gets
    // local copies and `c` stays as it was. The empty year makes it fall back on the session's
    // year.
    qint32 number = qint32(h.field(QStringLiteral("NUMERO")).Value().toLongLong()),
           party = qint32(h.field(QStringLiteral("CODICE_CF")).Value().toLongLong()),
           terms = qint32(pay);
    QString date = h.field(QStringLiteral("DATA")).Value().toString().trimmed(),
            name = h.field(QStringLiteral("NOMIN_CF")).Value().toString(), year;
    qint16 cause = c.cause, headerKind = c.headerKind;
    double taxable = h.field(QStringLiteral("TOTXXX")).Value().toDouble(),
           tax = h.field(QStringLiteral("TOTIVA")).Value().toDouble();
    const db::RecordsetPtr rows = closingRows(c);
    // Only Failed stops the run. Unchanged, which comes back for instance when the entry's BLOC is
    // set, counts as success.
    if (c.posting->GestPNota1(number, date, cause, party, name, terms, taxable, tax, c.head, rows,
                              headerKind, year) == PostingStatus::Failed)
      throw std::runtime_error("posting");
    saveHead(h);
  }
}

void closeInvoice(const InvoiceClosing& c) {
  documentTotalsFromRows(c);
  scheduleAndPostInvoice(c);
}

}  // namespace accounting
