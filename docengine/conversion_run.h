#pragma once
// The state of one conversion run and the steps that work on it, shared by the files of the
// engine: the run frame and the causal (conversion.cpp), the line steps up to the parcels
// (conversion_lines.cpp), the target rows, the source marks and the totals
// (conversion_rows.cpp).

#include <QString>
#include <QVariant>
#include <initializer_list>
#include <memory>

#include "docengine/conversion.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"

namespace docengine::conversion {

namespace db = platform::db;

// The message of a conversion whose order another run fulfilled since the caller read it.
inline constexpr int kMsgNothingLeftToConvert = 9953;

// An orderly stop: the user was told already (a refused lock, a missing causal, a No); the
// run rolls back without an error box.
struct RunStopped {};

inline bool isOneOf(int v, std::initializer_list<int> set) {
  for (int s : set)
    if (s == v) return true;
  return false;
}
// The conversion causals of supplier orders (-9 to -6, -88, -89), whose rows keep their own
// VAT and notes.
inline bool supplierOrderCausal(int cc) { return (cc >= -9 && cc <= -6) || cc == -88 || cc == -89; }

// A field's value, null when the recordset has no such field.
QVariant value(db::Recordset& rs, const QString& field);
double number(db::Recordset& rs, const QString& field);
QString text(db::Recordset& rs, const QString& field);
// Writes a field the recordset has; a column the table lacks is left out.
void put(db::Recordset& rs, const QString& field, const QVariant& v);

// The values of one line (one source row), for all passes of a split line.
struct Line {
  QString code;
  QString code2;
  QString description;
  double currency = 1;
  double vatRate = 0;
  int vatCode = 0;
  double markup = 0;
  double discount1 = 0;
  double discount2 = 0;
  double factor = 0;
  double cost = 0;
  double listPrice = 0;
  double salePrice = 0;
  double startPrice = 0;
  double quantity = 0;
  double excess = 0;
  double quantityBeforeFactor = 0;
  QString unit;
  qlonglong rowCounterparty = 0;
  QString variant1;
  QString variant2;
  double unitFactor = 0;  // the row's UNITA_MIS2 when above 0, else 0 (none)
  double weight = 1;
  bool labour = false;
  bool partial = false;
  bool rowPending = false;
  // An article or parcel was created for this line: its commitments are not released.
  bool created = false;
  bool hasArticle = false;  // an article row that reached the article step
  qlonglong article = 0;
  int pass = 0;  // 0 in the first pass
  double rest = 0;
  // Parcel marks (bookmarks of the parcel cursor; invalid = none).
  QVariant fallback;
  QVariant orderParcel;
  bool firstParcelFlag = false;
  qlonglong takenParcel = 0;
  QVariant lastParcel;  // the parcel used last, for the search of a split rest
  bool restDropped = false;
  bool excessAdded = false;  // the written row's quantity holds the excess already
  bool rowWritten = false;   // this pass wrote the line's target row (tgtRows stands on it)
};

struct Run {
  Run(ConversionEngine& engine, QString& stepText) : host(engine), step(stepText) {}

  ConversionEngine& host;
  QString& step;

  // Arguments.
  int mode = 0;
  int modeIn = 0;
  ConversionSource* src = nullptr;
  db::ConnectionPtr Mydb;
  db::RecordsetPtr Myrd1;
  db::RecordsetPtr Myrd2;
  db::RecordsetPtr MyrdT;
  QString TabMyrd2;
  double coeff = 1;
  int perfcorr = 0;
  QString vrf;
  int NoteSiNo = 0;
  int EsclSiNo = 0;
  bool logOn = false;

  // Run state.
  bool singleLine = false;
  bool orderSource = false;
  bool customerOrderInvoicing = false;
  bool jobRun = false;
  bool jobMode5 = false;
  bool keepSource = false;
  int cc = 0;  // conversion causal
  int whCode = 0;
  QString whDesc;
  QString whType;
  QString whSide;
  bool whInventory = false;
  bool whNone = false;  // the conversion causal stands for no warehouse causal
  QString srcType;
  QString srcSide;
  qlonglong counterparty = 0;
  QString counterpartyName;
  bool markup = false;
  QString priceSide;
  QString workDate;  // DataLogin
  QString qtyCol;
  QString suffix;
  QString prodDesc11;
  QString prodDesc12;
  enum Creation { None, ArticleCreated, ParcelCreated } creation = None;
  bool stockShort = false;
  bool lineOpenNoted = false;
  int openCount = 0;
  bool splitNoted = false;
  bool rowStepReached = false;
  bool lastNoFatt = false;
  double accCost = 0;
  double accAmount = 0;
  double accVat = 0;
  double conaiTotal = 0;
  double conaiVat = 0;
  bool weightsAdded = false;  // a target row added its packages and weights to Myrd1

  // The source and target documents.
  db::RecordsetPtr srcHead;  // the caller's header recordset (current record)
  qlonglong srcDoc = 0;
  qlonglong tgtDoc = 0;

  // The run's connection and cursors; its transaction (joined when the caller holds one).
  db::ConnectionPtr cn;
  std::unique_ptr<db::TransactionScope> tx;
  db::RecordsetPtr srcRows;
  db::RecordsetPtr tgtRows;
  db::RecordsetPtr article;
  db::RecordsetPtr stock;
  db::RecordsetPtr parcels;
  db::RecordsetPtr commitments;
  db::RecordsetPtr tgtHeadRun;
  // The target's traceability rows (the table of MyrdT), written on the run's connection.
  db::RecordsetPtr tgtTracc;
  // What the end of the run does (decided after the lines, Part of the totals step).
  struct Plan {
    bool remaining = false;  // remaining totals of the source header
    bool recalc = false;     // target totals recalculated from its rows
    bool wholeDoc = false;   // the source's totals added to the target header
    bool marks = false;      // fulfilment marks of the source header
    bool messages = true;    // end messages
  } plan;
  QVariantMap tgtTotals;      // the target header's totals as the run saved them
  bool fiscalMirror = false;  // target rows are mirrored into the fiscal warehouse
  QString fiscalCatalog;      // its movements' catalog, attached to the run's connection
  QString srcRowTable;
  QString srcHeadTable;  // the source header's table on the run's connection
  // What the run writes into the source header (remaining totals, fulfilment marks): saved
  // in the run's transaction, then handed to the caller's header record.
  QVariantMap srcHeadValues;
  QString tgtRowTable;
  QString tgtHeadTable;

  // The CONAI materials (ANNI), read for the target rows' CONAI data; the catalog of the
  // production sheets (modes 105 and 106), attached to the run's connection.
  db::RecordsetPtr conaiMaterials;
  QString sheetCatalog;

  Line ln;
  bool forcedParcel = false;
  qlonglong parcelCounterparty = 0;

  // conversion.cpp
  QString qualified(const QString& catalog, const QString& table) const;
  void lockCurrent(const db::RecordsetPtr& rs, const QString& keyField);
  void logLine(const QString& text);
  void setStep(const QString& text, bool toLog = false, const QString& logSuffix = QString());
  // conversion_lines.cpp
  bool selectLine();  // false: the row is passed over
  void toStockUnits(bool withQuantity);
  void toDocumentUnits();
  bool articleStep();  // false: no stock step for this line
  void parcelStep();
  void parcelSearch();
  void updateParcel(bool fromSearch, bool isNew);
  void splitTest();
  void deleteIfEmpty();
  void logParcels();
  void commitment(const QString& side, qlonglong document, const QString& date, double change);
  // conversion_rows.cpp
  void targetRow();
  void lastSalePrice();
  void markSourceRow();
  void endOfLine();
  void traceability();
  void wholeDocumentTotals();
  void sourceHeadWrites();
  void dimensionsRow();
  void endMessages();
  void afterCommit();
  // conversion_windows.cpp (modes 1, 6 and 7: the new document of the window)
  qlonglong newDoc = 0;
  db::RecordsetPtr newRows;
  void newHeader();
  void newDocumentRow();
  // conversion_production.cpp
  void openProductionSheets();
  void productionSheets();
};

}  // namespace docengine::conversion
