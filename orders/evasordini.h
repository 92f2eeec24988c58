#pragma once
// The fulfilment of the order window's current document ("Evasione", EvasOrdini): a quote,
// customer order, supplier order or request for offer becomes a delivery note, an invoice, a
// cash receipt, a receiving delivery note, a stock movement, a customer or supplier order, a
// job order or a production quote.
//
// The run asks the user in the fulfilment dialog "frmEvas", then writes everything in one
// transaction on one connection (ARTICOLI with the catalogs of the order, the target, the
// counterparties, the fiscal warehouse and, for a posted invoice, the journal attached), which
// the conversion engine, the numbering, the payment schedule and the posting join: the target
// header and rows, the stock, the fiscal-warehouse mirror, a counterparty created by name, the
// order's updates and references, the schedule and the postings are committed together or not
// at all. The order header stays under the lock the window holds (the run's transaction takes
// it over) or, in browse mode, under the run's own; the target header is locked for the run
// (not a stock movement). A failure rolls back, shows the error box with the step text reached
// and no closing message. A fiscal number (delivery note, sales or accompanying invoice) is
// taken under the numbering lock inside the transaction, so a rolled-back run leaves no gap.
//
// What the run creates is released by stage on every exit path: 1 the dialog, 2 the target
// connection, 3 the accounting-causal connection, 4 the hidden conversion engine, 41 the
// counterparty connection, 5 the posting engine.

#include <QList>
#include <QString>
#include <functional>

namespace orders {

class frmPrdPO;

// One target kind of a source kind: the option of the dialog, its caption, the catalog (data
// file without extension) and the tables of the target.
struct EvasTarget {
  enum Kind {
    DeliveryNote,
    SalesInvoice,
    AccompanyingInvoice,
    CashReceipt,
    StockMovement,
    CustomerOrder,
    SupplierOrder,
    PurchaseInvoice,
    ReceivingNote,
    JobOrder,
    ProductionQuote
  };
  int source;           // the window's vrf: 5, 6, 7, 4000
  int option;           // Opt1 .. Opt8
  const char* caption;  // the option's caption
  Kind kind;
  const char* database;  // "BOLLE", "FATTURE", "MOVIMENT", "COMMESSE"
  const char* part;      // the kind part of the table names; a delivery note: its book
  bool year;             // the tables carry the working year's two digits
  int type;              // the type code handed to the conversion engine
  // How the new target is numbered: the last NUMERO + 1, the last NUMERO_DOC + 1, or the
  // job-order numbering.
  enum Numbering { LastNumber, LastKey, JobNumbering } numbering;
};

// The target kinds of every source kind, in option order.
const QList<EvasTarget>& evasTargets();
// The target of option `option` for source kind `vrf`, or nullptr.
const EvasTarget* evasTarget(int vrf, int option);

class EvasOrdini {
 public:
  explicit EvasOrdini(frmPrdPO& window);
  ~EvasOrdini();
  EvasOrdini(const EvasOrdini&) = delete;
  EvasOrdini& operator=(const EvasOrdini&) = delete;

  // The whole run, from the checks to the end of the run.
  void run();

  // The step text reached ("Starting ...", "Lock record ...", "Open db(s) ...", "Create
  // document ...", "Other operations ...", "Moviment store ...", "Finantial accounting ...").
  const QString& stepText() const;
  // Called with each step text as the run reaches it (none by default).
  static void setStepObserver(std::function<void(const QString&)> observer);

 private:
  struct Run;
  frmPrdPO& w_;
  QString step_;
};

}  // namespace orders
