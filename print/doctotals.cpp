/*
 * Recomputes a document's totals from its rows and prints them. computeDocumentTotals first
 * gathers the rows into VAT slots, lets docengine::CalcTotSpese place stamp duty and charges, then
 * applies discounts and works out VAT slot by slot. The result stays in DocumentContent::totals,
 * which printTotal reads for each total field, so the computation has to run before the field
 * walk. Both use the same rows recordset: the first leaves it on its first row, the second prints
 * only once it has been walked to its end.
 */
#include <cmath>
#include <stdexcept>

#include "core/session/session.h"
#include "core/values/numbers.h"
#include "docengine/totals.h"
#include "platform/db/recordset.h"
#include "print/doccontent.h"

namespace print {

namespace db = platform::db;

namespace {

// Only a null NUMDEC falls back to the session's setting; a stored 0 means no decimals. Computing
// and printing both round with this number.
int documentDecimals(const DocumentContent& c) {
  const QVariant v = cv::at(c.header, QStringLiteral("NUMDEC"));
  return v.isNull() ? core::session().NumDec : v.toInt();
}

// The column names double as the keys of AccountParams::values. computeDocumentTotals builds keys
// from a side and an ending, such as PA + ALQB = PAALQB, so those columns must stay in this list.
const char* const kVincoliColumns[] = {"PVALQB", "PAALQB", "PVALPB", "PAALPB", "PVALQI", "PAALQI",
                                       "PVBOLL", "PABOLL", "PVINCA", "PAINCA", "PVALPI", "PAALPI"};

docengine::AccountParams readVincoli(DocumentContent& c) {
  QStringList cols;
  for (const char* col : kVincoliColumns) cols << QLatin1String(col);
  db::RecordsetPtr rs = c.lookups.query(
      cv::companyCatalog("CONTAB"), QStringLiteral("SELECT ") % cols.join(QStringLiteral(", ")) %
                                        QStringLiteral(" FROM tbVincoli"));
  if (rs->eof()) throw std::runtime_error("tbVincoli holds no row");
  docengine::AccountParams params;
  for (const QString& col : cols) params.values.insert(col, cv::at(rs, col));
  return params;
}

// The type text of a VAT code, read once per run: a code without a row or a type is not asked
// again for every row of its slot.
QString vatTypeText(DocumentContent& c, int code) {
  const auto known = c.vatTypes.constFind(code);
  if (known != c.vatTypes.constEnd()) return known.value();
  db::RecordsetPtr rs = c.lookups.query(
      cv::varieCatalog(), QStringLiteral("SELECT TIPO FROM tbAlqIva WHERE CODICE_IVA = ?"), {code});
  const QString text = rs->eof() ? QString() : cv::trimmed(rs, QStringLiteral("TIPO"));
  c.vatTypes.insert(code, text);
  return text;
}

}  // namespace

// Starts from zeroed totals, so a document whose letter has none cannot show those of the document
// before. `step` is set ahead of each stage and after a throw still names the one that failed.
void computeDocumentTotals(DocumentContent& c, QString& step) {
  c.totals = DocTotals{};
  if (!hasTotals(c.letter)) return;
  step = QStringLiteral("Pre-calculates module(1) ...");
  DocTotals& t = c.totals;
  const QString& l = c.letter;
  const int decimals = documentDecimals(c);
  const docengine::AccountParams params = readVincoli(c);
  const QString side = isSupplierSide(l) ? QStringLiteral("PA") : QStringLiteral("PV");
  const int stampCode = params.code(side + QStringLiteral("ALQB"));
  const int chargesCode = params.code(side + QStringLiteral("ALQI"));
  const int headerCode = cv::at(c.header, QStringLiteral("ALIQCOD")).toInt();

  // Pass 1: the rows into the VAT slots, one slot per VAT code.
  docengine::VatGroups groups;
  QStringList typeTexts;
  int stampSlot = -1, chargesSlot = -1;
  bool stampFlag = false, matched = false;
  db::RecordsetPtr rows = c.rows;
  if (rows && rows->isOpen() && !(rows->bof() && rows->eof())) {
    for (rows->MoveFirst(); !rows->eof(); rows->MoveNext()) {
      const double amount = cv::number(rows, QStringLiteral("PREZZ_VEND"));
      // A row marked ESCL or with a zero price opens no slot and adds nothing, not even its Conai
      // or markup amount.
      if (cv::flag(rows, QStringLiteral("ESCL")) || amount == 0) continue;
      if (l == QLatin1String("E") && cv::flag(rows, QStringLiteral("SQZ1"))) continue;
      const QVariant rowCode = cv::at(rows, QStringLiteral("ALIQCOD"));
      const int code = rowCode.isNull() ? core::session().IvaCod : rowCode.toInt();
      int slot = 0;
      while (slot < groups.size() && groups[slot].code != code && groups[slot].code != 0) ++slot;
      if (slot == groups.size()) {
        groups.append(docengine::VatGroup{});
        typeTexts.append(QString());
      }
      docengine::VatGroup& g = groups[slot];
      g.code = code;
      if (code == stampCode) {
        stampSlot = slot;
        stampFlag = true;
      }
      // Without a code in the header any counted row is a match; otherwise one row must carry the
      // header's code.
      if (headerCode == 0 || headerCode == code) matched = true;
      if (g.rate == 0) g.rate = cv::number(rows, QStringLiteral("CODICE_IVA"));
      if (l == QLatin1String("C") && cv::flag(c.header, QStringLiteral("PREVCONS")) &&
          cv::trimmed(rows, QStringLiteral("TIPO")) == QLatin1String("L"))
        g.goods += cv::number(rows, QStringLiteral("COSTOCNS"));
      else
        g.goods += amount;
      if (!cv::letterIn(l, {"Y", "Z", "E"}))
        g.conai += cv::number(rows, QStringLiteral("PREZZ_CONAI"));
      // A row with a null code joins the slot of the session's default code but starts no look-up;
      // a later row that names the code itself still fills the text.
      if (typeTexts[slot].isEmpty() && !rowCode.isNull()) typeTexts[slot] = vatTypeText(c, code);
      t.markupTotal += cv::number(rows, QStringLiteral("PREZZ_SCRC"));
      // Free goods stay in the taxable amounts and are taken off only in the amount to pay.
      if (!cv::letterIn(l, {"I", "Q", "U"}) && cv::flag(rows, QStringLiteral("OMAG")))
        t.freeGoods += amount;
    }
    // The rows area prints from this same recordset; left at its end, the rows would look finished
    // before any was printed.
    rows->MoveFirst();
  }
  for (docengine::VatGroup& g : groups) {
    // The slot's sum is rounded, not each row: with two decimals, 10.004 + 10.004 gives 20.01, not
    // 20.00. firstTaxable therefore equals the sum of the rounded slots.
    g.goods = core::Arrotonda(g.goods, decimals);
    g.conai = core::Arrotonda(g.conai, decimals);
    t.conaiTotal += g.conai;
    t.firstTaxable += g.goods;
  }

  // Stamp duty and expenses.
  step = QStringLiteral("Pre-calculates module(2) ...");
  t.stampDuty = cv::number(c.header, QStringLiteral("BOLLI"));
  t.collection = cv::number(c.header, QStringLiteral("INCASSO"));
  t.sundry = cv::number(c.header, QStringLiteral("VARIE"));
  t.shipping = cv::number(c.header, QStringLiteral("SPEDIZ"));
  t.packing = cv::number(c.header, QStringLiteral("IMBALLO"));
  double gross = 0, other = 0;
  const int rowSlots = int(groups.size());
  if (docengine::CalcTotSpese(stampSlot, chargesSlot, stampFlag, matched, *c.header, params, groups,
                              nullptr, gross, other, t.stampDuty, t.collection, t.sundry,
                              t.shipping, t.packing, l) != 0)
    throw std::runtime_error("the expenses of the document could not be placed");
  while (typeTexts.size() < groups.size()) typeTexts.append(QString());
  // The sign of `other` decides whether pass 2 still adds the expenses to a slot: 12 gives
  // expenses of 12 that are pending, -12 gives expenses of 12 that are not.
  bool pending = other > 0;
  t.expenses = std::fabs(other);
  if (t.stampDuty > 0 && stampSlot >= 0) typeTexts[stampSlot] = vatTypeText(c, stampCode);
  // A slot that CalcTotSpese appended behind the rows' own has no row to take a type text from, so
  // the first of them is looked up here.
  if (chargesSlot >= 0 && rowSlots < typeTexts.size() && typeTexts[rowSlots].isEmpty())
    typeTexts[rowSlots] = vatTypeText(c, groups[rowSlots].code);

  // The document discounts of the letters that have them.
  if (isCounterpartyLetter(l) && !cv::letterIn(l, {"N", "Y", "E"})) {
    const double second = cv::number(c.header, QStringLiteral("SCONTO1"));
    if (second > 0) t.secondDiscount = second;
    const double invoice = cv::number(c.header, QStringLiteral("SCONTO"));
    const double threshold = cv::number(c.header, QStringLiteral("FATTMAGG"));
    const double total = cv::number(c.header, QStringLiteral("TOTXXX1"));
    // The total less the second discount must be strictly above the threshold: 1000 less 10% is
    // 900, which passes a FATTMAGG of 800 but not one of 900.
    if (invoice > 0 && threshold > 0 && total - total * t.secondDiscount / 100 > threshold)
      t.invoiceDiscount = invoice;
  }

  // Pass 2: discounts, pending expenses and VAT per slot.
  const bool forced = cv::flag(c.header, QStringLiteral("FORZALIQ"));
  for (int i = 0; i < groups.size(); ++i) {
    docengine::VatGroup& g = groups[i];
    if (g.code == 0) continue;
    // The slots of stamp duty and charges are neither discounted nor given the pending expenses.
    // The expenses go to one slot only: the one with the charges code or, with FORZALIQ, the first
    // that gets here.
    if (g.code != stampCode && i != stampSlot && i != chargesSlot) {
      // The discounts apply one after the other, not as a sum: 100 with 10% and 5% becomes 90 and
      // then 85.5.
      g.goods -= g.goods * t.secondDiscount / 100;
      g.goods -= g.goods * t.invoiceDiscount / 100;
      if (pending && (g.code == chargesCode || forced)) {
        g.goods += t.expenses;
        pending = false;
      }
    }
    VatSlot s;
    s.code = g.code;
    s.rate = g.rate;
    s.conai = g.conai;
    // Conai joins after the discounts and so is not reduced by them. Goods of 85.5, Conai of 4.5
    // and a rate of 22 give a taxable amount of 90 and VAT of 19.8.
    s.taxable = core::Arrotonda(g.goods + g.conai, decimals);
    s.vat = core::Arrotonda(s.taxable * s.rate / 100, decimals);
    s.typeText = typeTexts.value(i);
    t.totalTaxable += s.taxable;
    t.totalVat += s.vat;
    t.slots << s;
  }

  // Withholding and contributions.
  if (cv::letterIn(l, {"G", "L"})) {
    const double ritAcc = cv::number(c.header, QStringLiteral("RITACC"));
    const double ritImp = cv::number(c.header, QStringLiteral("RITIMP"));
    // Both percentages are needed: on a taxable total of 1000, RITIMP 50 and RITACC 20 withhold
    // 100.
    if (ritAcc > 0 && ritImp > 0)
      t.withholding = core::Arrotonda(t.totalTaxable * ritImp / 100 * ritAcc / 100, decimals);
    const double enasarco = cv::number(c.header, QStringLiteral("ENASARCO"));
    if (enasarco > 0) t.welfare = core::Arrotonda(enasarco * t.totalTaxable / 100, decimals);
    const double integrat = cv::number(c.header, QStringLiteral("INTEGRAT"));
    if (integrat > 0) t.integrative = core::Arrotonda(integrat * t.totalTaxable / 100, decimals);
    // The contribution joins the taxable total only after withholding and welfare were computed,
    // so neither is charged on it. With 1000, INTEGRAT 4 and PERC_IVA 22, it adds 40 to the
    // taxable total and 8.8 to the VAT.
    t.totalTaxable += t.integrative;
    t.totalVat += core::Arrotonda(
        t.integrative * cv::number(c.header, QStringLiteral("PERC_IVA")) / 100, decimals);
  }
}

// Picks the total by the field's caption and hands it back in `value`. The VAT summary is the
// exception: it prints its own lines and leaves `value` alone, as does a caption that matches
// nothing.
void printTotal(ModulePage& page, const db::RecordsetPtr& fields, QVariant& value) {
  if (!page.content) return;
  DocumentContent& c = *page.content;
  // The totals follow the last row: on the last page, after its rows area.
  if (!c.rows || !c.rows->isOpen() || (c.rows->bof() && c.rows->eof()) || !c.area.printedOnPage ||
      !c.rows->eof())
    return;
  const DocTotals& t = c.totals;
  const int d = documentDecimals(c);
  const db::RecordsetPtr& h = c.header;
  auto round = [d](double v) { return core::Arrotonda(v, d); };
  const QString caption = cv::fieldText(fields, "STRINGA1").trimmed();
  const double total = t.totalTaxable + t.totalVat;
  auto costs = [&h]() {
    double v = 0;
    if (!cv::at(h, QStringLiteral("TEMPORIS")).isNull() &&
        !cv::at(h, QStringLiteral("COSTORIS")).isNull())
      v += cv::number(h, QStringLiteral("TEMPORIS")) * cv::number(h, QStringLiteral("COSTORIS"));
    return v + cv::number(h, QStringLiteral("COSTOMATRIS")) +
           cv::number(h, QStringLiteral("COSTOFISSO"));
  };
  if (caption == QLatin1String("YImponibile"))
    value = t.firstTaxable;
  else if (caption == QLatin1String("YSconto Fatt.magg."))
    value = t.invoiceDiscount;
  else if (caption == QStringLiteral("Y2\u00B0Sconto"))
    value = t.secondDiscount;
  else if (caption == QLatin1String("YTotale Scontato"))
    value = round(t.totalTaxable - t.stampDuty - t.expenses);
  else if (caption == QLatin1String("YTotale Imponibile"))
    value = round(t.totalTaxable - t.integrative);
  else if (caption == QLatin1String("XTotale Conai"))
    value = round(t.conaiTotal);
  else if (caption == QLatin1String("XTotale Aggio"))
    value = round(t.markupTotal);
  else if (caption == QLatin1String("XImponibile Totale"))
    value = t.totalTaxable;
  else if (caption == QLatin1String("XIvaValore Totale"))
    value = t.totalVat;
  else if (caption == QLatin1String("XTotale"))
    value = total;
  // Each charge that entered the taxable amounts, on a line of its own.
  else if (caption == QLatin1String("XSpese Incasso"))
    value = round(t.collection);
  else if (caption == QLatin1String("XSpese Varie"))
    value = round(t.sundry);
  else if (caption == QLatin1String("XSpese Trasporto"))
    value = round(t.shipping);
  else if (caption == QLatin1String("XSpese Imballo"))
    value = round(t.packing);
  else if (caption == QLatin1String("XBolli"))
    value = round(t.stampDuty);
  else if (caption == QLatin1String("XTotale Omaggi"))
    value = t.freeGoods;
  else if (caption == QLatin1String("XTotale da Pagare"))
    value = total -
            (cv::number(h, QStringLiteral("ACCONTO")) + cv::number(h, QStringLiteral("ABBUONO")) +
             cv::number(h, QStringLiteral("CAPARRA"))) -
            t.freeGoods;
  else if (caption == QLatin1String("Contributo Integr."))
    value = t.integrative;
  else if (caption == QLatin1String("Ritenuta Acconto"))
    value = -t.withholding;
  else if (caption == QLatin1String("ENASARCO"))
    value = -t.welfare;
  else if (caption == QLatin1String("Totale Profession."))
    value = total - t.withholding - t.welfare;
  else if (caption == QLatin1String("Euro")) {
    if (!cv::at(h, QStringLiteral("CAMBIO")).isNull())
      value = round(cv::number(h, QStringLiteral("CAMBIO")) * total);
  } else if (caption == QLatin1String("Utile"))
    value = cv::number(h, QStringLiteral("PREVENTIVO")) - t.firstTaxable;
  else if (caption == QLatin1String("Percentuale Utile")) {
    const double quote = cv::number(h, QStringLiteral("PREVENTIVO"));
    // What the taxable total leaves of the quote: 150 on a quote of 200 gives 25. A quote of zero
    // or less gives 0 and avoids the division.
    value = quote > 0 ? 100 - t.totalTaxable / quote * 100 : 0.0;
  } else if (caption == QLatin1String("NCTotale"))
    value = costs();
  else if (caption == QLatin1String("NCXTotale"))
    value = costs() + cv::number(h, QStringLiteral("COSTO"));
  else if (cv::flag(fields, QStringLiteral("CNT2"))) {
    // The VAT summary: one line per slot.
    QString format = cv::fieldText(fields, "FORMATO").trimmed();
    if (!format.startsWith(QLatin1Char('Z')) && caption != QLatin1String("XIvaTesto"))
      format = QStringLiteral("ZD") + format;
    double offset = 0;
    for (const VatSlot& s : t.slots) {
      QVariant line;
      if (caption == QLatin1String("XImponibile"))
        line = s.taxable;
      else if (caption == QLatin1String("XIva"))
        line = s.rate;
      else if (caption == QLatin1String("XIvaValore"))
        line = round(s.taxable * s.rate / 100);
      else if (caption == QLatin1String("XIvaTesto"))
        line = s.typeText;
      if (line.isValid()) cv::printAt(page, fields, line, format, offset);
      // The offset moves on for every slot, printed or not, so summary fields that start on the
      // same row stay level with each other.
      offset += kRowTwips;
    }
  }
}

}  // namespace print
