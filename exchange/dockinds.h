#pragma once
// The document kinds of the document exchange: each position of the window's list of kinds
// (the captions of tbIE, category 1, in ORD order; stored in tbDImEx.TIPOTABELLA as position
// + 1) with its header and rows tables (through the document name builders), its database, its
// directions and the register of its fixed counterparty; the catalogue of the fields a layout
// of the kind may take; the document-number row of its head; and the lists of the fields its
// layouts must hold.

#include <QList>
#include <QString>
#include <QStringList>

#include "exchange/kinds.h"
#include "platform/db/fwd.h"

namespace exchange {

constexpr int kDocKinds = 12;
// The kinds with a position of their own in the code.
constexpr int kDocPurchaseInvoice = 0;
constexpr int kDocDeliveryNote = 3;
constexpr int kDocCustomerOrder = 4;
constexpr int kDocQuote = 6;
constexpr int kDocReceipt = 8;  // the RI receipt: no counterparty fields
constexpr int kDocReceivingNote = 10;
constexpr int kDocConfirmation = 11;  // the supplier-order confirmation: import only

struct DocExchangeKind {
  int position = -1;
  int code = 0;         // document type code of the name builders; 0 for the receiving notes
  bool perYear = true;  // the tables carry the working year's two digits
  QString database;     // "FATTURE"
  bool exportable = true;
  bool suppliers = false;  // the fixed counterparty is a supplier
};

// The kind at a position of the list; nullptr outside 0 to 11.
const DocExchangeKind* docExchangeKind(int position);
// The header and rows tables of a kind in year `yy` (ignored by the kinds without a year).
QString docHeaderTable(int position, const QString& yy);
QString docRowsTable(int position, const QString& yy);

// The pseudo-field names, the texts of messages 1291, 1292 and 1552.
struct PseudoNames {
  QString separator;
  QString counterparty;
  QString endCustomer;
};
PseudoNames pseudoNames();

// The fields offered for a layout of the kind: the columns of its header (head) and rows
// (body) tables in `cn` as the table exchange offers them, without NUMERO_DOC on import,
// without RIFOCF in the body of the orders (kinds 4 to 6), without the "VX" columns in the body
// of kinds 10 and 11 that load supplier orders; an export head ends with "** N-REC+ **" (and
// the end-customer code for kind 5), an export body with "** N-REC **" and "** RIFIVA **".
struct DocCatalogue {
  QList<CatalogField> head;
  QList<CatalogField> body;
};
DocCatalogue docCatalogue(const platform::db::ConnectionPtr& cn, int position, const QString& yy,
                          bool import, bool movmagord, const QString& endCustomerCaption);

// The document-number row of the kind's head: "NUMERO" "N" 11, "NUMERO" "C" 15 for the
// orders, quotes and confirmations, "FATTFORN" "C" 10 for purchase invoices and receiving notes.
CatalogField documentNumberField(int position);

// The mandatory lists: 20 name slots each (empty ones ""), a slot keeping its place when an
// earlier one stays empty, and the count of the names.
struct MandatoryLists {
  QStringList head = QStringList(20);
  QStringList body = QStringList(20);
  int headCount = 0;
  int bodyCount = 0;
};
MandatoryLists ArrayyTC(int position, bool movmagord);

}  // namespace exchange
