#pragma once
// The state of one line of the document-line writer and its steps, shared by its files: the
// frame, the rows and the dependent records (linewriter.cpp) and the placing of the quantity
// on the parcels (linewriter_lots.cpp).

#include <QString>
#include <QVariant>
#include <memory>

#include "docengine/conversion_run.h"
#include "docengine/linewriter.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"

namespace docengine::linewriter {

namespace db = platform::db;
using conversion::RunStopped;

// What one pass of the placing hands back for the row.
struct Part {
  bool row = false;     // the pass gives a row
  bool end = false;     // the passes end after this one
  double quantity = 0;  // base units
  double base = 0;
  double currency = 1;
  qlonglong supplier = 0;
  QString var1;
  QString var2;
  double cost = 0;
  qlonglong lot = 0;  // the parcel the part was taken from (0: none)
};

struct Line {
  Line(ConversionEngine& e, LineDocument& d, LineState& s) : engine(e), doc(d), st(s) {}

  ConversionEngine& engine;
  LineDocument& doc;
  LineState& st;
  QString step;

  // The posting's connection and the records it writes.
  db::ConnectionPtr cn;
  db::RecordsetPtr view;     // the article as the window reads it (article and stock joined)
  db::RecordsetPtr article;  // tbArticoli
  db::RecordsetPtr stock;    // tbArt + deposit suffix
  db::RecordsetPtr head;     // the document's header
  db::RecordsetPtr rows;     // the document's rows
  db::RecordsetPtr parcels;
  db::RecordsetPtr commitments;
  db::RecordsetPtr conai;
  QString suffix;

  // The values of the line.
  int code = 0;
  QString T;
  QString K;
  bool purchase = false;
  double f = 1;
  QString U;
  QString D;
  double Q = 0;
  double q = 0;
  double P = 0;
  double B = 0;
  double N = 0;
  double L = 0;
  double X = 1;
  qlonglong S = 0;
  QString V1;
  QString V2;
  QString where;
  QVariantList params;
  double C = 0;

  // The placing across passes.
  double R = 0;
  bool matchingDue = true;
  bool forced() const { return st.vrf2 == QLatin1String("1"); }

  // Running totals of the caller, applied after the commit.
  double addPurchase = 0;
  double addAmount = 0;
  double addVat = 0;

  // linewriter.cpp
  QVariant av(const QString& column) const;  // the article's value as the window reads it
  double an(const QString& column) const;
  void stockAdd(const char* column, double by);
  void articleSet(const QString& column, const QVariant& value);
  // linewriter_lots.cpp
  void listLots();
  bool lotsPresent();
  Part pass();
  void advance();
  void nextPart(const Part& part);

 private:
  Part receipt();
  Part issue();
  Part customerCommitment();
  Part supplierOrder();
  Part priceOnly();
  Part noLots();
  Part asReceived() const;
  // The columns a parcel takes from the line (a new one, or one without a supplier taken over).
  void fillLot(const QVariant& price, const QVariant& supplier);
  void lockLot();
  void lotAdd(const char* column, double by);
  bool removeIfEmpty();
  void purchaseConditions();
  void commitment(const QString& side, double change);
  bool goTo(qlonglong sqz);
  bool discountMode() const { return st.RicarScon; }
};

}  // namespace docengine::linewriter
