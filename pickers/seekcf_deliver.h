#pragma once
// The delivery of a counterparty picked in the counterparty picker: the registry key of each
// caller code, the delivery group each code runs (tried in a fixed order, first match wins),
// and the groups themselves, which write the picked row into the calling window found under
// that key: document headers (seekcf_header.h), master-data rows, lists that get a new row,
// the fields of search and print dialogs, address blocks and carrier lines of documents.
//
// The picker hands a delivery what it needs of itself as a CFPick, so that the groups reach
// the picker only through it and the caller only through its registry key and the names of
// its members.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class QWidget;

namespace platform::db {
class DataControl;
class Recordset;
}  // namespace platform::db

namespace pickers {

// How a confirm ends: the picker stays open (a refusal, a No, an error, an empty list),
// closes after a completed delivery, closes after a failed step (nothing follows it), or
// hides for its opener (3020 and "0").
enum class CFEnding { Open, Closed, Failed, Hidden };

// What a delivery reads of the picker.
struct CFPick {
  QString code;                            // the caller code (vrf)
  QString kind;                            // the counterparty kind (vrf1): "C", "F", "A", "V", "R"
  platform::db::Recordset* row = nullptr;  // the list's current row (all columns of the table)
  // The grid's texts of that row: code, name, address, postcode, town, province, additional
  // code; the five address texts follow "Altra Sede".
  QStringList columns;
  bool otherSite = false;                      // "Altra Sede" switched on
  bool openItems = false;                      // "Scadenzario" enabled
  QString currencies;                          // connection string of the currency list (DatValut)
  platform::db::DataControl* email = nullptr;  // the e-mail rows' data control (DatEmail)
  std::function<bool()> blocked;               // VerifSosp: true (after message 203) when blocked

  QString col(int i) const { return i < columns.size() ? columns.at(i) : QString(); }
  platform::db::Recordset& S() const { return *row; }
  bool is(const char* text) const { return code == QLatin1String(text); }
  // The first three characters of the caller code.
  QString l3() const { return code.left(3); }
};

// A value that is neither Null nor blank.
inline bool cfHasText(const QVariant& v) {
  return !v.isNull() && !v.toString().trimmed().isEmpty();
}

// The registry key of a caller code: the text after "*", or the key of the code's row
// (exact texts first, then the prefixes "602" and "603"); empty when no row names it.
QString cfCallerKey(const QString& code);

enum class CFGroup {
  None,            // any other code: nothing written, the picker closes
  SupplierPrice,   // "1" with kind "F"
  SupplierPriceC,  // "1" with kind "C"
  Stock,           // 202
  WorkCentre,      // 405
  AltCodes,        // "21"
  PriceList,       // "211"
  Header,          // the document header group
  RecordData,      // "6021", "6003", "801", codes beginning with "603"
  BatchGrid,       // "19"
  PhoneBook,       // "40"
  Fields,          // fields of search and print dialogs and of the agency windows
  Brand,           // "54"
  AddressBlock,    // 444, 555, 666, 777, 66666
  MasterCarrier,   // 5000, 5111
  DocCarrier,      // 6666, 7777, 5555, 6022, 4001, 40000
  BackOrder,       // 3020
  AgencyRow,       // 5004
  Opener,          // "0": the picker hides, its opener reads the row
};

// The group of a caller code and kind (first row of the table that names them).
CFGroup cfDeliveryGroup(const QString& code, const QString& kind);

// Runs the group of the pick's code into `target` (the window of the code's key; nullptr
// when the code has none: a group that addresses it fails with RuntimeError 91). Errors are
// thrown to the confirm, which reports them with the picker open.
CFEnding cfDeliver(const CFPick& pick, QWidget* target);

}  // namespace pickers
