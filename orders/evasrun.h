#pragma once
// The state of one fulfilment run of the order window, shared by its files: the run itself
// (orders/evasordini.cpp) and the new target's header (orders/evasheader.cpp).

#include <QDialog>
#include <QString>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <memory>

#include "accounting/frmCtFV.h"
#include "docengine/conversion.h"
#include "orders/evasordini.h"
#include "platform/db/fwd.h"
#include "platform/db/transaction.h"

namespace pickers {
class FulfilmentDialog;
}

namespace orders {

// An orderly stop after the user was told (a message, a refused lock): the run rolls back
// without an error box.
struct EvasStop {};

struct EvasOrdini::Run {
  explicit Run(frmPrdPO& window, QString& stepText) : w(window), step(stepText) {}
  ~Run();

  frmPrdPO& w;
  QString& step;
  void setStep(const QString& text);

  // What the run created, released by stage (see the header).
  int stage = 0;
  std::unique_ptr<QDialog> dialog;
  pickers::FulfilmentDialog* evas = nullptr;
  platform::db::ConnectionPtr causals;                  // the dialog's causal list
  platform::db::ConnectionPtr target;                   // stage 2
  platform::db::ConnectionPtr contab;                   // stage 3
  std::unique_ptr<docengine::ConversionEngine> engine;  // stage 4
  platform::db::ConnectionPtr customers;                // stage 41
  std::unique_ptr<accounting::frmCtFV> journal;         // stage 5
  // The run's connection and transaction.
  platform::db::ConnectionPtr cn;
  std::unique_ptr<platform::db::TransactionScope> tx;
  platform::db::RecordsetPtr order;    // the order header as saved, read in the run
  platform::db::RecordsetPtr tgtHead;  // the target header
  platform::db::RecordsetPtr tgtRows;  // target rows, opened empty
  platform::db::RecordsetPtr found;    // the last or chosen target
  void releaseAll();

  // The choice.
  int vrf = 0;
  const EvasTarget* t = nullptr;
  QString yy;
  QString book;
  QString headTable;  // plain names
  QString rowsTable;
  QString tHead;  // as the run's connection names them
  QString tRows;
  QString tOrder;
  QString tOrderRows;
  QString tCustomers;
  QString tgtCatalog;
  bool causalChosen = false;
  bool existing = false;
  bool cash = false;
  bool posting = false;
  qlonglong number = 0;  // the number shown by the closing message
  QString series;
  QString date;     // the dialog's document date, digits
  QString regDate;  // the registration date, digits
  qlonglong orderKey = 0;
  qlonglong tgtDoc = 0;
  QVariant docType;  // TIPODOC of the accounting causal
  int accCausal = 0;
  QString accKind;
  int refMessage = 0;  // the reference text written into the order's notes
  QString causalDescription;
  QVariantMap orderWrites;  // the order header's updates, written in the run

  bool customerSource() const { return vrf == 5 || vrf == 6; }
  bool is(EvasTarget::Kind k) const { return t->kind == k; }
  bool jobKind() const { return is(EvasTarget::JobOrder) || is(EvasTarget::ProductionQuote); }
  bool invoice() const { return is(EvasTarget::SalesInvoice) || is(EvasTarget::PurchaseInvoice); }
  bool deliveryKind() const {
    return is(EvasTarget::DeliveryNote) || is(EvasTarget::AccompanyingInvoice) ||
           is(EvasTarget::ReceivingNote);
  }

  // orders/evasheader.cpp: the fields of a new target header (added, DATA set), saved.
  void fillHeader();
  // The description of warehouse causal n, or empty.
  QString causalText(int n);
};

// A field's value, null when the recordset has no such column; a write to a column the table
// lacks is left out.
QVariant evasValue(platform::db::Recordset& rs, const QString& field);
void evasPut(platform::db::Recordset& rs, const QString& field, const QVariant& value);
bool evasBlank(const QVariant& v);

// What the fulfilments of the program share (the order window's and the job-order window's).
//
// The new record of a counterparty entered by name (`party` is at its AddNew): the name, the
// address and VAT number of the source document `from`, the company's VAT defaults, language,
// country, managed open items; a customer's also its price list (and the mark-up where the
// company works so) and, when `otherName`, its second name NOMINATIVOO. Saved.
void evasNewParty(platform::db::Recordset& party, platform::db::Recordset& from,
                  bool customerSource, bool otherName);
// The posting of a fulfilment's invoice: the journal entry of a new document, the payment
// schedule and open items, then the entry completed from the rows of `rows` (the document's
// rows table, `extraColumns` read besides the posting's own). Throws when a routine failed.
struct EvasPosting {
  accounting::frmCtFV* journal = nullptr;
  platform::db::RecordsetPtr head;  // the document's header, on its current row
  platform::db::ConnectionPtr cn;
  QString rows;
  qlonglong doc = 0;
  int causal = 0;
  QString kind;
  bool entry = false;     // GestPNota: a new document's entry
  bool schedule = false;  // CalcPg
  bool complete = false;  // GestPNota1
  bool purchase = false;
  QString extraColumns;
};
void evasPost(const EvasPosting& p);
// The run's connection: `connectionString` (the conversion engine's ARTICOLI) with `catalogs`
// attached (empty names and the main catalog passed over).
platform::db::ConnectionPtr evasConnection(const QString& connectionString,
                                           const QStringList& catalogs);
// The existing target document chosen by number (`column`: NUMERO or NUMERO_DOC) on the run's
// connection; `bySeries` asks for the series too (none typed: a blank or null series), bound
// as a parameter.
platform::db::RecordsetPtr evasChosenTarget(const platform::db::ConnectionPtr& cn,
                                            const QString& table, const QString& column,
                                            qlonglong number, bool bySeries, const QString& series);
// The run's transaction rolled back when still open, the recordsets closed (a pending edit
// cancelled), `engines` (the run's hidden engines released), then the connections closed;
// every failure on the way is passed over, so that the release always reaches its end.
void evasRelease(std::unique_ptr<platform::db::TransactionScope>& tx,
                 std::initializer_list<platform::db::RecordsetPtr*> recordsets,
                 const std::function<void()>& engines,
                 std::initializer_list<platform::db::ConnectionPtr*> connections);

}  // namespace orders
