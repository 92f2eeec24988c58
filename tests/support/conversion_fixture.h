#pragma once
// A company to convert documents in: customers and suppliers, articles with stock in the main
// deposit and in deposit 2, stock parcels bought from two suppliers with the dated
// commitments and orders that the open documents hold on them, warehouse causals, and the
// open documents themselves: customer orders, a supplier order and a quote (header and row
// tables of the document model), written into a temporary installation on either backend.
//
// The stock is consistent: each article's totals in a deposit are the sums of its parcels
// there, and each parcel's IMPEGNATO and ORDINATO are the sums of its dated commitments and
// orders, which belong to the open orders below.
//
//   article        deposit  parcel  supplier  cost  on hand  ordered  committed
//   VITE8 (1)      2        A1      200       0.10  100      0        30  road order
//                  2        A2      201       0.12  50       0        0
//                  main     A3      201       0.11  40       0        10  main order
//   DADO8 (2)      2        B1      200       2.50  20       0        5   road order
//   TUBO20 (3)     main     C1      200       3.00  10       25       4   main order;
//                                                                         25 supplier order
//   GUARN (4)      -        no stock, no parcel (an article a line may still find)
//
// The road order (customer 120, deposit 2): VITE8 30 at 0.25, DADO8 5 at 4.00, and a text
// row. The main order (customer 121, main deposit): TUBO20 4 at 5.00, VITE8 10 at 0.30. The
// supplier order (supplier 200, main deposit): TUBO20 25 at 3.00. The quote (customer 120):
// VITE8 50 at 0.24, GUARN 8 at 1.50, a text row.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <map>

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "tests/support/backend.h"

namespace testsupport {

class ConversionCompany {
 public:
  // Builds the company in the installation's company 001, working year 25, working date
  // 15 March 2025 (DataLogin "150325", AnnoSuff "25").
  explicit ConversionCompany(TempInstallation& inst);

  // Counterparties, articles (NUMERO), deposits (DEPOSITO of a header: null or 0 the main
  // deposit, 1 the deposit 2) and warehouse causals.
  static constexpr int kCustomer = 120;
  static constexpr int kCustomer2 = 121;
  static constexpr int kSupplier = 200;
  static constexpr int kSupplier2 = 201;
  static constexpr int kScrew = 1;   // VITE8
  static constexpr int kNut = 2;     // DADO8
  static constexpr int kPipe = 3;    // TUBO20
  static constexpr int kGasket = 4;  // GUARN
  static constexpr int kDeposit2 = 1;

  // The tables of the documents: customer orders, supplier orders, quotes (MOVIMENT) and the
  // delivery notes of the working year (BOLLE, main book).
  static QString customerOrders() { return QStringLiteral("tbMovOC"); }
  static QString customerOrderRows() { return QStringLiteral("tbMovvOC"); }
  static QString supplierOrders() { return QStringLiteral("tbMovOF"); }
  static QString supplierOrderRows() { return QStringLiteral("tbMovvOF"); }
  static QString quotes() { return QStringLiteral("tbMovPR"); }
  static QString quoteRows() { return QStringLiteral("tbMovvPR"); }
  static QString deliveryNotes() { return QStringLiteral("tbMov25"); }
  static QString deliveryNoteRows() { return QStringLiteral("tbMovv25"); }

  // A new delivery-note header for a customer on a deposit, numbered after the last one,
  // with the sale causal 5 ("S", "C"); its NUMERO_DOC.
  qlonglong newDeliveryNote(int customer, const QVariant& deposito = QVariant());

  // The header and rows of a document as a document window holds them (rows by SQZ), on
  // the connection of its catalog.
  platform::db::Recordset::Ptr header(const QString& table, qlonglong doc) const;
  platform::db::Recordset::Ptr rows(const QString& rowTable, qlonglong doc) const;
  // The parcel key (SQZ) of a parcel of the table above ("A1" ... "C1").
  qlonglong parcel(const QString& name) const { return parcels_.at(name); }

  // Every row of every table that a conversion may write, as text in key order, per table:
  // two snapshots compare equal when nothing was written.
  std::map<QString, QStringList> snapshot() const;

  platform::db::Connection::Ptr articoli;  // articles, stock, parcels, commitments, last prices
  platform::db::Connection::Ptr moviment;  // orders, quotes, warehouse movements
  platform::db::Connection::Ptr bolle;     // delivery notes
  platform::db::Connection::Ptr clienti;   // customers and suppliers
  platform::db::Connection::Ptr varie;     // warehouse causals

  qlonglong roadOrder = 0;
  qlonglong mainOrder = 0;
  qlonglong supplierOrder = 0;
  qlonglong quote = 0;

 private:
  qlonglong addParcel(const QString& suffix, const QString& name, const QVariantMap& values);
  void addCommitment(const QString& suffix, int article, const QString& parcel, const char* side,
                     qlonglong doc, double quantity);
  qlonglong addDocument(const platform::db::Connection::Ptr& cn, const QString& table,
                        const QString& rowTable, const QVariantMap& head,
                        const QList<QVariantMap>& lines);

  std::map<QString, qlonglong> parcels_;
};

}  // namespace testsupport
