#include "pickers/seekcf_header.h"

#include <QWidget>
#include <vector>

#include "core/data/dbopen.h"
#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/windows/lookups.h"
#include "docengine/carriers.h"
#include "docengine/prices.h"
#include "docengine/recorddata.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/dialogs.h"

namespace pickers {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

// The pick as the header group sees it: the caller code's families and the two rows.
struct HeaderPick {
  const CFPick& p;
  db::Recordset& h;  // the target's header (DatMov)
  db::Recordset& s;  // the picked counterparty

  bool is(const char* code) const { return p.code == QLatin1String(code); }
  bool contract() const { return p.l3() == QLatin1String("600"); }
  bool jobOrder() const { return p.l3() == QLatin1String("300"); }
  bool customer() const { return p.kind == QLatin1String("C"); }
  bool supplierOrder() const { return is("7") || is("4000"); }
  void copy(const char* column) { h(column) = s(column).Value(); }
};

// Columns copied from the counterparty as they are, each row while its condition holds, in
// the order the header receives them (agents, conditions, contact, bank and VAT).
struct CopyRow {
  bool (*applies)(const HeaderPick&);
  std::vector<const char*> columns;
};

const std::vector<CopyRow>& partyColumns() {
  static const std::vector<CopyRow> rows = {
      {[](const HeaderPick& x) { return x.customer() && !x.supplierOrder() && !x.contract(); },
       {"ULTVEND"}},
      {[](const HeaderPick& x) { return x.customer() && !x.supplierOrder(); },
       {"CODICE_AG", "CODICE_AG1"}},
      {[](const HeaderPick& x) { return !x.contract(); },
       {"FORZALIQ", "SCONTO", "SCONTO1", "FATTMAGG", "FATMLT", "PREZZ_LIST"}},
      // The price rule of a supplier's activity and of supplier orders stays the document's,
      // and FrzRic keeps the document's rule for every document.
      {[](const HeaderPick& x) {
         return !(x.is("602") && x.p.kind == QLatin1String("F")) && !x.supplierOrder() &&
                !core::session().FrzRic;
       },
       {"RICARSCON"}},
      {[](const HeaderPick&) { return true; }, {"RESA", "GARANZIA", "TRASPMEZZ", "PORTO", "VAR1"}},
      {[](const HeaderPick&) { return true; }, {"PERS_RIF", "FAX"}},
      {[](const HeaderPick& x) { return x.contract() || x.jobOrder(); }, {"TELEFONO"}},
      {[](const HeaderPick& x) { return !x.contract(); }, {"SPEDIZIONE"}},
  };
  return rows;
}

const std::vector<CopyRow>& bankColumns() {
  static const std::vector<CopyRow> rows = {
      {[](const HeaderPick& x) { return !x.contract(); },
       {"BANCAINC", "LINGUART", "ALIQCOD", "ALIQIVA", "PERC_IVA", "PERC_IND"}},
  };
  return rows;
}

const std::vector<CopyRow>& costColumns() {
  static const std::vector<CopyRow> rows = {
      {[](const HeaderPick& x) {
         return x.contract() || x.is("5") || x.is("6") || x.is("7") || x.is("602") || x.is("4000");
       },
       {"COSTOORA", "COSTOTRASF", "OREMINFATT"}},
  };
  return rows;
}

void copyRows(HeaderPick& x, const std::vector<CopyRow>& rows) {
  for (const CopyRow& r : rows)
    if (r.applies(x))
      for (const char* c : r.columns) x.copy(c);
}

// One address block: `target` is the header's suffix, `source` the counterparty's (its
// other site is "1"). Both "1": the address alone, without a code.
void headerBlock(HeaderPick& x, const QString& target, const QString& source) {
  const QString code = QStringLiteral("CODICE_CF") + target;
  if (!x.contract()) x.h(code) = 0;
  if (source.isEmpty() || target.isEmpty()) x.h(code) = x.s("CODICE").Value();
  static const char* const pairs[][2] = {{"NOMIN_CF", "NOMINATIVO"},
                                         {"INDIRIZ_CF", "INDIRIZZO"},
                                         {"LOCALIT_CF", "LOCALITA"},
                                         {"PROVINC_CF", "PROVINCIA"},
                                         {"CAP_CF", "CAP"}};
  for (const auto& pair : pairs)
    x.h(QLatin1String(pair[0]) + target) = x.s(QLatin1String(pair[1]) + source).Value();
  const QString vat = QStringLiteral("PARTIVA_CF") + target;
  x.h(vat) = QString();
  if (!x.s("PART_IVA").Value().isNull()) x.h(vat) = x.s("PART_IVA").Value().toString().trimmed();
}

// The payment's type and its instalment count (0 unless the terms count instalments, TP 1).
// False when the terms could not be read (reported by the open).
bool headerPayment(HeaderPick& x, QWidget* target, int& instalments) {
  instalments = 0;
  const QVariant code = x.s("CODICE_PAG").Value();
  const qlonglong number = code.isNull() ? 0 : code.toLongLong();
  x.h("CODICE_PAG") = number;
  db::Recordset::Ptr terms;
  db::Connection::Ptr own;
  if (x.is("3000") || x.is("3001") || x.is("6001") || x.is("6002") || x.is("602")) {
    // Contracts, activities and job orders have no payment list of their own.
    const QString sql =
        QStringLiteral("SELECT TIPO, TP, NUMERO_RATE FROM tbPagam WHERE CODICE_PAG = ") +
        db::sql::number(number);
    if (core::ApriDBAdo(nullptr, nullptr, core::session().PathAltro + QStringLiteral("VARIE.mdf"),
                        sql, own, terms) != 0)
      return false;
  } else {
    db::DataControl* data = core::dataControl(target, QStringLiteral("DatPagam"));
    QString sql = QStringLiteral(
                      "SELECT CODICE_PAG, TIPO, NUMERO_RATE, SPESE, TP FROM tbPagam WHERE "
                      "CODICE_PAG = ") +
                  db::sql::number(number);
    QString order;
    core::QueryDB2(data, QString(), sql, order);
    terms = data->recordset();
  }
  if (terms && terms->isOpen() && !terms->bof() && !terms->eof()) {
    x.h("TIPO") = terms->field("TIPO").Value();
    if (terms->field("TP").Value().toInt() == 1)
      instalments = terms->field("NUMERO_RATE").Value().toInt();
  }
  if (own) {
    terms->Close();
    own->Close();
  }
  return true;
}

void headerCharges(HeaderPick& x, int instalments) {
  db::Recordset& s = x.s;
  if (!s("BOLLI").Value().isNull() && !s("VIRT_CHECK").Value().toBool()) x.copy("BOLLI");
  if (!s("VARIE").Value().isNull()) x.copy("VARIE");
  if (!s("INCASSO").Value().isNull())
    x.h("INCASSO") = instalments * s("INCASSO").Value().toDouble();
  for (const char* c : {"PCPART", "RITENUTA", "ESTERO"}) x.copy(c);
  if (x.is("602") || x.jobOrder()) x.h("NAZIONE") = s("NAZIONE").Value().toString().trimmed();
  if (x.jobOrder()) x.copy("ZONA");
  x.copy("GESTPART");
  if (!s("ANNOTAZ").Value().isNull()) x.copy("ANNOTAZ");
  x.h("CEE") = 0;
  x.h("CODCAUSINT") = 0;
  if (cfHasText(s("ISO").Value())) x.copy("CEE");
  if (x.h("CEE").Value().toBool()) x.h("CODCAUSINT") = 1;
  if (!s("CODCAUSRIT").Value().isNull()) x.copy("CODCAUSRIT");
}

// A job order keeps a brand it already has.
void headerBrand(HeaderPick& x) {
  if (x.is("3000") || x.is("3001")) {
    const QVariant held = x.h("CODICE_MRC").Value();
    const QString text = held.toString().trimmed();
    if (!held.isNull() && !text.isEmpty() && text != QLatin1String("0")) return;
  }
  x.copy("CODICE_MRC");
  x.copy("GRUPPO_MRC");
}

}  // namespace

bool cfSedeAmm(db::Recordset& header, db::Recordset& party) {
  header("SEDEAMM") = 0;
  if (!cfHasText(party("NOMINATIVO1").Value())) return false;
  // The site type is the entry of list 100 in whatever language it was set; without the
  // list's entry no site is the administrative seat.
  if (core::IsCodedText(100, 1, party("TIPOSEDE").Value().toString())) header("SEDEAMM") = true;
  return true;
}

CFEnding cfDeliverHeader(const CFPick& p, QWidget* target) {
  // A blocked counterparty is refused, except for quotes, job-order quotes and contracts,
  // which may still name it.
  if (p.blocked && p.blocked() && !p.is("5") && !p.is("3001") && p.l3() != QLatin1String("600"))
    return CFEnding::Open;
  db::Recordset::Ptr header = core::dataControl(target, QStringLiteral("DatMov"))->recordset();
  if (!header) core::noMember(QStringLiteral("DatMov.Recordset"));
  HeaderPick x{p, *header, p.S()};
  const QString targetSuffix = p.is("6002") ? QStringLiteral("1") : QString();
  const QString sourceSuffix = p.otherSite ? QStringLiteral("1") : QString();
  headerBlock(x, targetSuffix, sourceSuffix);
  if (!targetSuffix.isEmpty() && !sourceSuffix.isEmpty()) return CFEnding::Closed;

  copyRows(x, partyColumns());
  if (!x.contract()) {
    x.h("ABI") = x.s("VAR2").Value().toString().left(5);
    x.h("CAB") = x.s("VAR22").Value().toString().left(5);
  }
  copyRows(x, bankColumns());

  x.copy("VALUTA");
  x.h("NUMDEC") = core::session().NumDec;
  x.h("CAMBIO") = 1;
  if (docengine::GestValuteDoc(x.s("VALUTA").Value().toString(), x.h, p.currencies))
    return CFEnding::Failed;

  int instalments = 0;
  if (!headerPayment(x, target, instalments)) return CFEnding::Open;
  if (!x.contract()) headerCharges(x, instalments);
  headerBrand(x);
  copyRows(x, costColumns());
  if (!x.contract()) docengine::CancDatiAnagr(x.h, QStringLiteral("1"), true, false);
  const bool otherSite = cfSedeAmm(x.h, x.s);
  if (p.is("5") || p.is("6") || p.is("7") || p.is("4000"))
    docengine::ElabVett(x.h, x.s, QString::fromLatin1(docengine::kCopyCarrierLines));
  ui::DoEvents();

  if (x.contract() || p.otherSite || !otherSite) return CFEnding::Closed;
  if (ui::Dialogs::msgBox(core::DizionMsg(202), ui::vbYesNo | ui::vbQuestion,
                          ui::Dialogs::programTitle()) != ui::vbYes)
    return CFEnding::Closed;
  headerBlock(x, QStringLiteral("1"), QStringLiteral("1"));
  return CFEnding::Closed;
}

void cfConai(const CFPick& p, QWidget* target) {
  if (!(p.is("5") || p.is("6")) || p.kind == QLatin1String("F")) return;
  if (!p.S()("SOGGCONAI").Value().toBool()) return;
  db::Recordset::Ptr header = core::dataControl(target, QStringLiteral("DatMov"))->recordset();
  if (!header) core::noMember(QStringLiteral("DatMov.Recordset"));
  (*header)("SOGGCONAI") = p.S()("SOGGCONAI").Value();
  (*header)("ESENCONAI") = p.S()("ESENCONAI").Value();
  ui::DoEvents();
}

}  // namespace pickers
