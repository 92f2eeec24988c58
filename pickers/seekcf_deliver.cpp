/*
 * Writes the counterparty picked in the picker's list into the window that asked for it, choosing
 * the work from the caller code by table lookup. cfCallerKey names that window and cfDeliveryGroup
 * the kind of write; the two tables are searched independently, so a code that addresses a window
 * needs a row in each. cfDeliver switches on the group and hands the same CFPick and target to its
 * function. The work-centre, address-block and document-carrier groups ask p.blocked before they
 * write. A row save that does not succeed ends as CFEnding::Failed, while a null target is thrown
 * as error 91 by cfTarget.
 */
#include "pickers/seekcf_deliver.h"

#include <QWidget>
#include <vector>

#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/windows/caller.h"
#include "core/windows/lookups.h"
#include "docengine/carriers.h"
#include "docengine/recorddata.h"
#include "pickers/seekcf_header.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/toolbands.h"

namespace pickers {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

// How a row of the tables below names a caller code: as a text, as a number (a code with
// leading zeros or blanks names the same row), or as the beginning of the text.
enum class Match { Text, Number, Prefix };

// Number ignores surrounding blanks and leading zeros of the code, so " 0044" matches "44", but an
// empty code or one with a letter fails the conversion and matches no Number row. Text has to be
// identical: "0021" does not match "21". Prefix also accepts the bare pattern, so "602" matches as
// well as "6022".
bool cfMatches(Match how, const char* pattern, const QString& code) {
  const QString p = QString::fromLatin1(pattern);
  switch (how) {
    case Match::Text:
      return code == p;
    case Match::Number: {
      bool ok = false;
      const qlonglong n = code.trimmed().toLongLong(&ok);
      return ok && n == p.toLongLong();
    }
    case Match::Prefix:
      return code.startsWith(p);
  }
  return false;
}

struct KeyRow {
  Match match;
  const char* code;
  const char* key;
};

// Caller code -> registry key. Repeated digits of one code reach the same window with
// another field set (its second address block, its carrier). Exact rows first, then the
// prefixes of the activity and contract-supplier windows.
const std::vector<KeyRow>& keyTable() {
  using M = Match;
  static const std::vector<KeyRow> rows = {
      {M::Number, "5", "Cinque"},
      {M::Text, "555", "Cinque"},
      {M::Text, "5555", "Cinque"},
      {M::Number, "6", "Sei"},
      {M::Text, "666", "Sei"},
      {M::Text, "6666", "Sei"},
      {M::Text, "66666", "Sei"},
      {M::Text, "4001", "Sei"},
      {M::Number, "7", "Sette"},
      {M::Text, "777", "Sette"},
      {M::Text, "7777", "Sette"},
      {M::Number, "19", "Dicianove"},
      {M::Number, "40", "Quaranta"},
      {M::Number, "21", "Duecento"},
      {M::Number, "44", "Duecento"},
      {M::Number, "50", "Duecento"},
      {M::Number, "68", "Duecento"},
      {M::Number, "202", "Duecento"},
      {M::Number, "211", "Duecento"},
      {M::Number, "606", "Duecento"},
      {M::Number, "607", "Duecento"},
      {M::Number, "2100", "Duecento"},
      {M::Number, "2101", "Duecento"},
      {M::Number, "6060", "Duecento"},
      {M::Number, "6061", "Duecento"},
      {M::Number, "6888", "Duecento"},
      {M::Number, "1", "Duecentoqua"},
      {M::Number, "55", "Duecentouno"},
      {M::Number, "56", "Duecentouno"},
      {M::Number, "54", "Cinquantqua"},
      {M::Number, "405", "Quattroccin"},
      {M::Number, "500", "Cinquecento"},
      {M::Number, "6001", "Seicento"},
      {M::Number, "6002", "Seicento"},
      {M::Number, "6003", "Seicento"},
      {M::Number, "608", "Seicentoott"},
      {M::Number, "6080", "Seicentoott"},
      {M::Number, "801", "Ottocentouno"},
      {M::Number, "1010", "Milledieci"},
      {M::Number, "3000", "Tremila"},
      {M::Number, "3001", "Tremilauno"},
      {M::Number, "3020", "Tremilaventi"},
      {M::Number, "4000", "Quattromila"},
      {M::Text, "444", "Quattromila"},
      {M::Text, "40000", "Quattromila"},
      {M::Number, "5000", "Cinquanta"},
      {M::Number, "5111", "Cinquantuno"},
      {M::Number, "5002", "Cinquemildue"},
      {M::Number, "5003", "Cinquemiltre"},
      {M::Number, "5004", "Cinquemilqua"},
      {M::Prefix, "602", "Seicentodue"},
      {M::Prefix, "603", "Seicentotre"},
  };
  return rows;
}

struct GroupRow {
  Match match;
  const char* code;
  const char* kind;  // nullptr: every kind
  CFGroup group;
};

// The delivery groups, tried in this order; the first row that names the code runs.
const std::vector<GroupRow>& groupTable() {
  using M = Match;
  using G = CFGroup;
  // A longer code is not caught by a shorter Text or Number row: "602" is Header, "6021"
  // RecordData and "6022" DocCarrier, each by its own row. A code such as "6025" still gets a key
  // through the prefix in keyTable but has no row here, so it falls to CFGroup::None and nothing
  // is written.
  static const std::vector<GroupRow> rows = {
      {M::Text, "1", "F", G::SupplierPrice},
      {M::Text, "1", "C", G::SupplierPriceC},
      {M::Number, "202", nullptr, G::Stock},
      {M::Number, "405", nullptr, G::WorkCentre},
      {M::Text, "21", nullptr, G::AltCodes},
      {M::Text, "211", nullptr, G::PriceList},
      {M::Text, "5", nullptr, G::Header},
      {M::Text, "6", nullptr, G::Header},
      {M::Text, "7", nullptr, G::Header},
      {M::Text, "602", nullptr, G::Header},
      {M::Text, "3000", nullptr, G::Header},
      {M::Text, "3001", nullptr, G::Header},
      {M::Text, "4000", nullptr, G::Header},
      {M::Text, "6001", nullptr, G::Header},
      {M::Text, "6002", nullptr, G::Header},
      {M::Text, "6021", nullptr, G::RecordData},
      {M::Text, "6003", nullptr, G::RecordData},
      {M::Text, "801", nullptr, G::RecordData},
      {M::Prefix, "603", nullptr, G::RecordData},
      {M::Text, "19", nullptr, G::BatchGrid},
      {M::Text, "40", nullptr, G::PhoneBook},
      {M::Text, "44", nullptr, G::Fields},
      {M::Text, "606", nullptr, G::Fields},
      {M::Text, "607", nullptr, G::Fields},
      {M::Text, "6060", nullptr, G::Fields},
      {M::Text, "6080", nullptr, G::Fields},
      {M::Text, "6061", nullptr, G::Fields},
      {M::Text, "608", nullptr, G::Fields},
      {M::Text, "50", nullptr, G::Fields},
      {M::Number, "1010", nullptr, G::Fields},
      {M::Text, "54", nullptr, G::Brand},
      {M::Text, "55", nullptr, G::Fields},
      {M::Text, "56", nullptr, G::Fields},
      {M::Text, "68", nullptr, G::Fields},
      {M::Text, "6888", nullptr, G::Fields},
      {M::Number, "444", nullptr, G::AddressBlock},
      {M::Number, "555", nullptr, G::AddressBlock},
      {M::Number, "666", nullptr, G::AddressBlock},
      {M::Number, "777", nullptr, G::AddressBlock},
      {M::Number, "66666", nullptr, G::AddressBlock},
      {M::Number, "5000", nullptr, G::MasterCarrier},
      {M::Number, "5111", nullptr, G::MasterCarrier},
      {M::Number, "6666", nullptr, G::DocCarrier},
      {M::Number, "7777", nullptr, G::DocCarrier},
      {M::Number, "5555", nullptr, G::DocCarrier},
      {M::Number, "6022", nullptr, G::DocCarrier},
      {M::Number, "4001", nullptr, G::DocCarrier},
      {M::Number, "40000", nullptr, G::DocCarrier},
      {M::Number, "3020", nullptr, G::BackOrder},
      {M::Number, "2100", nullptr, G::Fields},
      {M::Number, "500", nullptr, G::Fields},
      {M::Number, "2101", nullptr, G::Fields},
      {M::Number, "5002", nullptr, G::Fields},
      {M::Number, "5003", nullptr, G::Fields},
      {M::Number, "5004", nullptr, G::AgencyRow},
      {M::Text, "0", nullptr, G::Opener},
  };
  return rows;
}

// One field of a dialog that receives the pick: a grid text (col0 ...) or a column of the
// picked row, trimmed or as it is.
struct FieldWrite {
  const char* control;
  int col;             // the grid text col0..col6; -1: the row's column below
  const char* column;  // when col is -1
  bool trim = false;
};

// Lets one code fill different controls by counterparty kind: with "44" an agent goes to Text4 and
// MaskEdBox4, any other kind to Text3 and MaskEdBox3.
enum class KindIs { Any, Agent, NotAgent };

struct FieldRow {
  Match match;
  const char* code;
  KindIs kind;
  std::vector<FieldWrite> writes;
};

// The fields of the search, print and agency dialogs that a pick fills.
const std::vector<FieldRow>& fieldTable() {
  using M = Match;
  // Every code that groupTable sends to CFGroup::Fields has a row here; a code added there alone
  // would end Closed with no control filled. The rows of "68" and "6888" read CODICE_AG and
  // NOMINATIVO from the picked row, not from the grid texts, so they rely on a list whose table
  // has a CODICE_AG column.
  static const std::vector<FieldRow> rows = {
      {M::Text, "44", KindIs::NotAgent, {{"Text3", 0, nullptr}, {"MaskEdBox3", 1, nullptr}}},
      {M::Text, "606", KindIs::NotAgent, {{"Text3", 0, nullptr}, {"MaskEdBox3", 1, nullptr}}},
      {M::Text, "607", KindIs::NotAgent, {{"Text3", 0, nullptr}, {"MaskEdBox3", 1, nullptr}}},
      {M::Text, "44", KindIs::Agent, {{"Text4", 0, nullptr}, {"MaskEdBox4", 1, nullptr}}},
      {M::Text, "606", KindIs::Agent, {{"Text4", 0, nullptr}, {"MaskEdBox4", 1, nullptr}}},
      {M::Text, "607", KindIs::Agent, {{"Text4", 0, nullptr}, {"MaskEdBox4", 1, nullptr}}},
      {M::Text, "6060", KindIs::Any, {{"Text5", 0, nullptr}, {"Text4", 1, nullptr}}},
      {M::Text, "6080", KindIs::Any, {{"Text5", 0, nullptr}, {"Text4", 1, nullptr}}},
      {M::Text, "6061", KindIs::Any, {{"Text2", 0, nullptr}, {"Text1", 1, nullptr}}},
      {M::Text, "608", KindIs::Any, {{"Text2", 0, nullptr}, {"Text1", 1, nullptr}}},
      {M::Text, "50", KindIs::Any, {{"Text29", 0, nullptr}}},
      {M::Number, "1010", KindIs::Any, {{"Text29", 0, nullptr}}},
      {M::Text, "55", KindIs::Any, {{"MaskEdBox6", 1, nullptr}}},
      {M::Text, "56", KindIs::Any, {{"MaskEdBox3", 1, nullptr}}},
      {M::Text, "68", KindIs::Any, {{"Text2", -1, "CODICE_AG"}, {"MaskEdBox8", -1, "NOMINATIVO"}}},
      {M::Text,
       "6888",
       KindIs::Any,
       {{"Text22", -1, "CODICE_AG"}, {"MaskEdBox19", -1, "NOMINATIVO"}}},
      {M::Number, "2100", KindIs::Any, {{"MaskEdBox13", 0, nullptr}, {"MaskEdBox1", 1, nullptr}}},
      {M::Number, "500", KindIs::Any, {{"Text2", 0, nullptr}}},
      {M::Number, "2101", KindIs::Any, {{"Text2", 0, nullptr}}},
      {M::Number, "5002", KindIs::Any, {{"MaskEdBox21", 1, nullptr}}},
      {M::Number, "5003", KindIs::Any, {{"Text1", 1, nullptr, true}}},
  };
  return rows;
}

// The second test compares two booleans: an Agent row fits when kind is "A", a NotAgent row when
// it is not. NotAgent with "A" gives false == true, so the row is passed over; NotAgent with "V"
// gives false == false and fits.
bool kindFits(KindIs k, const QString& kind) {
  const bool agent = kind == QLatin1String("A");
  return k == KindIs::Any || (k == KindIs::Agent) == agent;
}

// Spares the groups a null test of their own: the window comes back unchanged, or RuntimeError 91
// leaves the delivery before anything is written.
QWidget* cfTarget(QWidget* target) {
  if (!target)
    throw core::RuntimeError(91, QStringLiteral("Object variable or With block variable not set"));
  return target;
}

db::Recordset::Ptr recordsetOf(QWidget* target, const QString& data) {
  db::Recordset::Ptr rs = core::dataControl(cfTarget(target), data)->recordset();
  if (!rs) core::noMember(data + QStringLiteral(".Recordset"));
  return rs;
}

// A code text of the grid as the value of a code column: its number when it is one.
QVariant codeValue(const QString& text) {
  // Text "0012" becomes the number 12, so leading zeros are dropped; "A12" or an empty text fails
  // the conversion and goes on as text.
  bool ok = false;
  const qlonglong n = text.trimmed().toLongLong(&ok);
  return ok ? QVariant(n) : QVariant(text);
}

void cfInformation(int message) {
  ui::Dialogs::msgBox(core::DizionMsg(message), ui::vbInformation, ui::Dialogs::programTitle());
}

// "1" with kind "F": the supplier becomes a new price of the article in the supplier-price
// list; the row's pending edit is saved first.
CFEnding supplierPrice(const CFPick& p, QWidget* target) {
  db::DataControl* data = core::dataControl(cfTarget(target), QStringLiteral("DatSeekAF"));
  // Mode 1 is also what phoneBook passes for an entry it has found, against 2 for one it adds. The
  // lambda sets prices, discounts, dates, note and quantities along with the supplier, so none of
  // these columns keeps an earlier value beside the new code.
  const bool saved = core::writeCallerRow(data, 1, [&](db::Recordset& r) {
    r("CODICE1") = QString();
    r("CODICE_CF") = codeValue(p.col(0));
    r("NOMINATIVO") = p.col(1);
    for (const char* c :
         {"PREZZ_LIST", "SCONTO", "PREZZ_ACQU", "ACQ2B", "PREZZ_LIS2", "SCONTO2", "PREZZ_ACQ2"})
      r(c) = 0;
    r("DATA") = core::session().DataLogin;
    r("DATA1") = QString();
    r("QUANT_RIOR") = 0;
    r("NOTE") = QString();
    r("DATA2") = QString();
    r("DISP") = 0;
    if (r.RecordCount() > 1) r("CNT") = QStringLiteral(" ");
  });
  return saved ? CFEnding::Closed : CFEnding::Failed;
}

// The one-column saves into a caller's current row.
CFEnding cfSaveColumn(QWidget* target, const QString& data, const QString& column,
                      const QVariant& value) {
  return core::AggRecAdo(1, recordsetOf(target, data), column, value) == 0 ? CFEnding::Closed
                                                                           : CFEnding::Failed;
}

// "21" and "211": the counterparty is added to a list of the article unless it is in it.
CFEnding addToArticleList(const CFPick& p, QWidget* target, bool priceList) {
  db::Recordset::Ptr list = recordsetOf(target, priceList ? "DatListP" : "DatCodA");
  // An empty list has nothing to find and goes straight to the insertion. Otherwise the search
  // starts at the first row with no row skipped, wherever the caller's cursor stood, and eof
  // afterwards means that the counterparty is not listed.
  if (list->RecordCount() > 0) {
    list->Find(QStringLiteral("CODICE_CF = ") + db::sql::quote(p.S()("CODICE").Value()), 0,
               db::adSearchForward, db::adBookmarkFirst);
    if (!list->eof()) {
      if (!priceList) {
        cfInformation(159);
        return CFEnding::Closed;
      }
      // The price list may hold a counterparty more than once: Yes to message 201 goes on to add
      // another row, and the other answer closes the picker without adding one.
      if (ui::Dialogs::msgBox(core::DizionMsg(201), ui::vbYesNo | ui::vbQuestion,
                              ui::Dialogs::programTitle()) != ui::vbYes)
        return CFEnding::Closed;
    }
  }
  db::Recordset::Ptr article = recordsetOf(target, QStringLiteral("DatArt"));
  // The article's keys are read before the new row is started and go into it beside the
  // counterparty's columns. Only the price list also stores the article's CODICE; for "21" code
  // stays an invalid QVariant that is not used.
  const QVariant number = article->field("NUMERO").Value();
  const QVariant code = priceList ? article->field("CODICE").Value() : QVariant();
  db::DataControl* data =
      core::dataControl(target, priceList ? QStringLiteral("DatListP") : QStringLiteral("DatCodA"));
  if (!core::writeCallerRow(data, 2, [&](db::Recordset& r) {
        r("NUMERO") = number;
        if (priceList) r("CODICE") = code;
        docengine::ElabDatiAnagr(p.code, p.kind, 1, r, p.S(), QString());
      }))
    return CFEnding::Failed;
  list->MoveLast();
  return CFEnding::Closed;
}

// "6021", "6003", "801" and the "603" codes: the counterparty columns of the caller's record
// by ElabDatiAnagr, and what the ticket and the contract's supplier take besides.
CFEnding recordData(const CFPick& p, QWidget* target) {
  db::Recordset::Ptr h = recordsetOf(target, QStringLiteral("DatMov"));
  db::Recordset& s = p.S();
  docengine::ElabDatiAnagr(p.code, p.kind, 1, *h, s, QString());
  if (p.code == QLatin1String("801")) {
    (*h)("PERS_RIF") = s("PERS_RIF").Value();
    (*h)("TELEFONO") = s("TELEFONO").Value();
    (*h)("CELL") = s("TELEFONOO").Value();
    (*h)("TIPOLOG") = s("TIPANA").Value();
    (*h)("CATEG1") = s("SETTORE").Value();
    if (!p.email) core::noMember(QStringLiteral("DatEmail"));
    // The customer's first address that receives the invoices.
    QString sql = QStringLiteral("SELECT EMAIL FROM tbEmailC WHERE CODICE = ") +
                  db::sql::quote(s("CODICE").Value()) + QStringLiteral(" AND SENDFATMAIL = 1");
    QString order;
    core::QueryDB2(p.email, QString(), sql, order);
    // Without a matching row EMAIL is left as it stands instead of being emptied; the isOpen, bof
    // and eof tests keep the field from being read without a current row.
    db::Recordset::Ptr mails = p.email->recordset();
    if (mails && mails->isOpen() && !mails->bof() && !mails->eof())
      (*h)("EMAIL") = mails->field("EMAIL").Value();
  } else if (p.l3() == QLatin1String("600")) {
    // Of the codes in this group only "6003" begins with "600". With "Altra Sede" on, the address
    // comes from INDIRIZZO1, LOCALITA1, PROVINCIA1 and CAP1, otherwise from the plain columns;
    // PART_IVA is read the same way in both cases.
    const QString suffix = p.otherSite ? QStringLiteral("1") : QString();
    (*h)("INDIRIZ_CF") = s(QStringLiteral("INDIRIZZO") + suffix).Value();
    (*h)("LOCALIT_CF") = s(QStringLiteral("LOCALITA") + suffix).Value();
    (*h)("PROVINC_CF") = s(QStringLiteral("PROVINCIA") + suffix).Value();
    (*h)("CAP_CF") = s(QStringLiteral("CAP") + suffix).Value();
    (*h)("PARTIVA_CF") = s("PART_IVA").Value();
  }
  return CFEnding::Closed;
}

// "19": the counterparty is added to the batch run's grid unless its code is listed.
CFEnding batchGrid(const CFPick& p, QWidget* target) {
  auto* grid = core::child<ui::FlexGrid>(cfTarget(target), QStringLiteral("FGridFA"));
  const QString code = p.S()("CODICE").Value().toString().trimmed();
  // Row 0 is not compared. Both sides are trimmed texts, so two codes count as the same only when
  // they are spelled alike.
  for (int r = 1; r < grid->Rows(); ++r)
    if (grid->TextMatrix(r, 0).trimmed() == code) {
      cfInformation(159);
      return CFEnding::Closed;
    }
  grid->AddItem(code + QLatin1Char('\t') + p.S()("NOMINATIVO").Value().toString());
  return CFEnding::Closed;
}

// "40": the phone book's entry of that name gets the counterparty's phones and faxes; a
// name not in it is filed under its first letter.
CFEnding phoneBook(const CFPick& p, QWidget* target) {
  db::DataControl* data = core::dataControl(cfTarget(target), QStringLiteral("DatRubr"));
  QString all, order;
  // The phone book is queried afresh on each pick, so the search below works on the current rows
  // of tbRubr and not on what the window last loaded; the recordset is taken only after the query.
  core::QueryDB2(data, QStringLiteral("tbRubr"), all, order);
  db::Recordset::Ptr book = data->recordset();
  if (!book) core::noMember(QStringLiteral("DatRubr.Recordset"));
  const QString name = p.col(1).trimmed();
  bool found = false;
  if (book->RecordCount() > 0) {
    book->Find(QStringLiteral("NOMINATIVO = ") + db::sql::quoteText(name), 0, db::adSearchForward,
               db::adBookmarkFirst);
    found = !book->eof();
  }
  db::Recordset& s = p.S();
  if (!core::writeCallerRow(data, found ? 1 : 2, [&](db::Recordset& r) {
        if (!found) {
          // An existing entry keeps its name and letter. A new one for "Alfa Srl" gets "A" in
          // CNT0; the letter comes from the trimmed name, so leading blanks do not count.
          r("CNT0") = name.left(1);
          r("NOMINATIVO") = p.col(1);
        }
        r("TELEFONO") = s("TELEFONO").Value();
        r("TELEFONO1") = s("TELEFONOO").Value().toString().left(30);
        r("FAX") = s("FAX").Value();
        r("FAX1") = s("FAXX").Value().toString().left(30);
      }))
    return CFEnding::Failed;
  if (!found) book->MoveLast();
  return CFEnding::Closed;
}

// Walks fieldTable until a row fits both code and kind, fills its controls and stops. The target
// is checked first, so a missing window fails even when no row fits.
CFEnding dialogFields(const CFPick& p, QWidget* target) {
  cfTarget(target);
  for (const FieldRow& row : fieldTable()) {
    if (!cfMatches(row.match, row.code, p.code) || !kindFits(row.kind, p.kind)) continue;
    for (const FieldWrite& w : row.writes) {
      // A grid index beyond the texts the picker supplied gives an empty text through CFPick::col,
      // and the control is then set to that empty text.
      QString text = w.col >= 0 ? p.col(w.col) : p.S()(w.column).Value().toString();
      if (w.trim) text = text.trimmed();
      core::setCallerText(target, QString::fromLatin1(w.control), text);
    }
    break;
  }
  // The last sale prices show the customer's name on their toolbar.
  if (cfMatches(Match::Number, "500", p.code))
    core::callerTool(target, QStringLiteral("ActiveBarPrc"), QStringLiteral("Principale"),
                     QStringLiteral("Nomin. Cli."))
        .setCaption(p.col(1));
  return CFEnding::Closed;
}

// 444, 555, 666, 777: the second address block of the document; 66666 the third, which has
// no code column and leaves SEDEAMM alone.
CFEnding addressBlock(const CFPick& p, QWidget* target) {
  // Asked before the document is touched, so a refusal leaves it as it was and the picker open for
  // another choice. The first test is needed because calling an empty std::function throws.
  if (p.blocked && p.blocked()) return CFEnding::Open;
  db::Recordset::Ptr h = recordsetOf(target, QStringLiteral("DatMov"));
  db::Recordset& s = p.S();
  const bool third = cfMatches(Match::Number, "66666", p.code);
  // The suffix selects the target columns: NOMIN_CF becomes NOMIN_CF1 for codes such as "555" and
  // NOMIN_CF2 for "66666".
  const QString suffix = third ? QStringLiteral("2") : QStringLiteral("1");
  auto col = [&](const char* base) -> QString { return QLatin1String(base) + suffix; };
  if (!third) (*h)(col("CODICE_CF")) = codeValue(p.col(0));
  (*h)(col("NOMIN_CF")) = p.col(1);
  (*h)(col("INDIRIZ_CF")) = p.col(2);
  (*h)(col("LOCALIT_CF")) = p.col(4);
  (*h)(col("PROVINC_CF")) = p.col(5);
  (*h)(col("CAP_CF")) = p.col(3);
  // A PART_IVA with text wins; a Null or blank one gives way to COD_FISC. When neither has
  // anything, vat stays empty and is still written, so the block does not keep the previous
  // counterparty's number.
  QString vat;
  if (cfHasText(s("PART_IVA").Value()))
    vat = s("PART_IVA").Value().toString().trimmed();
  else if (!s("COD_FISC").Value().isNull())
    vat = s("COD_FISC").Value().toString().trimmed();
  (*h)(col("PARTIVA_CF")) = vat;
  if (!third) cfSedeAmm(*h, s);
  return CFEnding::Closed;
}

// 6666 ...: the carrier lines of the document and the carrier's shipping charge.
CFEnding docCarrier(const CFPick& p, QWidget* target) {
  if (p.blocked && p.blocked()) return CFEnding::Open;
  db::Recordset::Ptr h = recordsetOf(target, QStringLiteral("DatMov"));
  db::Recordset& s = p.S();
  docengine::ElabVett(*h, s, p.otherSite ? QStringLiteral("1") : QString());
  const double fixed = s("VETTSPFIS").Value().toDouble();
  const double percent = s("VETTSPPER").Value().toDouble();
  // The carrier's charges are added to what SPEDIZ holds once ElabVett has run. With SPEDIZ 10,
  // VETTSPFIS 5, VETTSPPER 2 and TOTXXX 300 the result is 10 + 5 + 2 * 300 / 100 = 21. Negative or
  // Null carrier values add nothing, as Null converts to 0.
  double charge = (*h)("SPEDIZ").Value().toDouble() + (fixed > 0 ? fixed : 0);
  if (percent > 0) charge += percent * (*h)("TOTXXX").Value().toDouble() / 100;
  (*h)("SPEDIZ") = charge;
  return CFEnding::Closed;
}

// 3020: the back-order row's supplier, saved; the picker hides for the row window.
CFEnding backOrder(const CFPick& p, QWidget* target) {
  const int saved = core::AggRecAdo(1, recordsetOf(target, QStringLiteral("DatMovv")),
                                    QStringLiteral("CODICE_CF"), p.S()("CODICE").Value());
  return saved == 0 ? CFEnding::Hidden : CFEnding::Failed;
}

}  // namespace

// A code such as "*Cinque" names its window directly and skips the table. Otherwise the first
// matching row decides: "0044" gives "Duecento" as a number, "6021" gives "Seicentodue" by prefix,
// and "0" has no row and gives an empty key.
QString cfCallerKey(const QString& code) {
  if (code.startsWith(QLatin1Char('*'))) return code.mid(1);
  for (const KeyRow& row : keyTable())
    if (cfMatches(row.match, row.code, code)) return QString::fromLatin1(row.key);
  return QString();
}

// A row without a kind fits all kinds. Code "1" has rows for "F" and "C" alone, so with "V" it
// yields None, as does a code beginning with "*", which no pattern covers.
CFGroup cfDeliveryGroup(const QString& code, const QString& kind) {
  for (const GroupRow& row : groupTable())
    if (cfMatches(row.match, row.code, code) && (!row.kind || kind == QLatin1String(row.kind)))
      return row.group;
  return CFGroup::None;
}

// A null target is acceptable for None and Opener, which do not use it; the other groups pass it
// through cfTarget before they write.
CFEnding cfDeliver(const CFPick& p, QWidget* target) {
  switch (cfDeliveryGroup(p.code, p.kind)) {
    case CFGroup::None:
      return CFEnding::Closed;
    case CFGroup::SupplierPrice:
      return supplierPrice(p, target);
    case CFGroup::SupplierPriceC:
      return cfSaveColumn(target, QStringLiteral("DatSeekAF"), QStringLiteral("CODICE_CFC"),
                          codeValue(p.col(0)));
    case CFGroup::Stock:
      return cfSaveColumn(target, QStringLiteral("DatSituaz"), QStringLiteral("CODICE_CF"),
                          codeValue(p.col(0)));
    case CFGroup::WorkCentre:
      // The refusal has to come before the save, because cfSaveColumn stores the code at once.
      if (p.blocked && p.blocked()) return CFEnding::Open;
      return cfSaveColumn(target, QStringLiteral("DatMov"), QStringLiteral("CODICE_CF"),
                          codeValue(p.col(0)));
    case CFGroup::AltCodes:
      return addToArticleList(p, target, false);
    case CFGroup::PriceList:
      return addToArticleList(p, target, true);
    case CFGroup::Header:
      return cfDeliverHeader(p, cfTarget(target));
    case CFGroup::RecordData:
      return recordData(p, target);
    case CFGroup::BatchGrid:
      return batchGrid(p, target);
    case CFGroup::PhoneBook:
      return phoneBook(p, target);
    case CFGroup::Fields:
      return dialogFields(p, target);
    case CFGroup::Brand:
      core::setCallerColumn(cfTarget(target), QStringLiteral("DatXXX"), QStringLiteral("CODICE_CF"),
                            codeValue(p.col(0)));
      return CFEnding::Closed;
    case CFGroup::AddressBlock:
      return addressBlock(p, target);
    case CFGroup::MasterCarrier:
      // The suffix is empty whatever otherSite says, whereas docCarrier passes "1" when it is on.
      docengine::ElabVett(*recordsetOf(target, QStringLiteral("DatCF")), p.S(), QString());
      return CFEnding::Closed;
    case CFGroup::DocCarrier:
      return docCarrier(p, target);
    case CFGroup::BackOrder:
      return backOrder(p, target);
    case CFGroup::AgencyRow:
      return cfSaveColumn(target, QStringLiteral("DatFLL"), QStringLiteral("CODICE_CF"),
                          codeValue(p.col(0)));
    case CFGroup::Opener:
      return CFEnding::Hidden;
  }
  // Each enumerator has a case that returns, so this is reached only by a value outside CFGroup; a
  // new group without its own case would end here as Closed with nothing delivered.
  return CFEnding::Closed;
}

}  // namespace pickers
