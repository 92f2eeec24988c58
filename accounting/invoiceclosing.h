#pragma once
// The closing of a sales document that a run wrote in its own transaction: the totals of its
// header worked out from its rows, and for an invoice its payment schedule (unless the company
// keeps none for its customers) and, with the journal in use, its journal entry with the VAT
// register and the open items. Every run that writes invoices closes them here, so that the
// header, the schedule, the register and the open items of an invoice always hold the amount
// of its rows.

#include <QString>

#include "platform/db/fwd.h"

namespace accounting {

class frmCtFV;

struct InvoiceClosing {
  platform::db::ConnectionPtr cn;   // the run's connection, inside its transaction
  platform::db::RecordsetPtr head;  // the document's header on `cn`, standing on it
  QString rowsTable;                // the document's rows table as `cn` names it
  QString kind;                     // the document code: "10" sales, "13" accompanying invoice,
                                    // "12" delivery note (totals only)
  qint16 cause = 1;                 // the posting cause of the entry
  frmCtFV* posting = nullptr;       // the run's posting instance; none: the journal not kept
  qint16 headerKind = 0;            // the posting's header kind (10: the deferred invoicing's)
  bool termsRequired = false;       // no schedule for an invoice without payment terms
};

// The header's totals from the document's rows (every row but the excluded ones), saved.
// Throws std::runtime_error after the totals' failure was reported.
void documentTotalsFromRows(const InvoiceClosing& c);
// The payment schedule and the posting of an invoice whose totals are up to date. Throws
// std::runtime_error ("schedule", "posting") after the routine that failed reported it.
void scheduleAndPostInvoice(const InvoiceClosing& c);
// Both, in that order.
void closeInvoice(const InvoiceClosing& c);

}  // namespace accounting
