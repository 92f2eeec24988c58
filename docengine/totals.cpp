/*
 * Turns the rows of a document into VAT groups and the groups into the totals stored in the
 * header. CalcTotMov1 reads the account parameters, sends each counted row to the group of its VAT
 * code, lets CalcTotSpese place stamp duty and charges, and only then discounts, rounds and taxes
 * group by group; this order keeps the expenses out of the discounts. The two share the list of
 * groups, the indexes of the expense groups and the presence flags. The remaining routines work on
 * one row: they price it, fill it in, or shift the totals on a window by its change. Values go
 * into the current records and saving is left to the caller.
 */
#include "docengine/totals.h"

#include <cmath>
#include <initializer_list>

#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/values/numbers.h"
#include "docengine/controls.h"
#include "docengine/documents.h"
#include "docengine/prices.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialogs.h"

namespace docengine {

namespace db = platform::db;

namespace {

// A null field counts as 0, so the sums need no test for missing values.
double num(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

bool codeIn(const QString& code, std::initializer_list<const char*> codes) {
  for (const char* c : codes)
    if (code == QLatin1String(c)) return true;
  return false;
}

// Document amounts go to the header's decimals (the currency's when it has none).
int headerDecimals(db::Recordset& header) {
  const QVariant v = header("NUMDEC").Value();
  return v.isNull() ? core::session().NumDec : v.toInt();
}

// Code 0 alone does not make a group free: rows without a VAT code use code 0 too, and the used
// flag tells the two apart.
bool isFree(const VatGroup& g) { return g.code == 0 && !g.used; }

// The group of a VAT code: the first used one whose code equals it, else the first free one,
// else a new one at the end.
int groupFor(VatGroups& groups, int code) {
  // The whole list is searched for the code before a free group is taken; stopping at the first
  // free one could split a VAT code over two groups and round its VAT twice. The caller must then
  // set used, or a code 0 group stays free and is handed out again.
  for (int i = 0; i < groups.size(); ++i)
    if (!isFree(groups[i]) && groups[i].code == code) return i;
  for (int i = 0; i < groups.size(); ++i)
    if (isFree(groups[i])) return i;
  groups.append(VatGroup{});
  return int(groups.size()) - 1;
}

// The first free group from `from` on, added at the end when none is free.
int freeGroupFrom(VatGroups& groups, int from) {
  while (groups.size() < from) groups.append(VatGroup{});
  for (int i = from; i < groups.size(); ++i)
    if (isFree(groups[i])) return i;
  groups.append(VatGroup{});
  return int(groups.size()) - 1;
}

// Grows the list with empty entries up to the group's index, so that positions in accounts equal
// positions in the groups. A null list means the caller wants no entries.
void setAccount(QStringList* accounts, int group, const QString& entry) {
  if (!accounts) return;
  while (accounts->size() <= group) accounts->append(QString());
  (*accounts)[group] = entry;
}

// The second document discount applies when SCONTO and FATTMAGG are set, FATTMAGG is above 0
// and the base exceeds it.
bool secondDiscountApplies(db::Recordset& header, double base) {
  const QVariant sconto = header("SCONTO").Value();
  const QVariant fattMagg = header("FATTMAGG").Value();
  // The comparison is strict: with FATTMAGG 500 a base of 500 gets no second discount, while
  // 500.01 does.
  return !sconto.isNull() && !fattMagg.isNull() && fattMagg.toDouble() > 0 &&
         base > fattMagg.toDouble();
}

// The rate of VAT code 0 (tbAlqIva), for the rows that carry no VAT code: no VAT when the
// table has no such code.
double zeroCodeRate() {
  db::ConnectionPtr cn;
  db::RecordsetPtr rs;
  const int r =
      core::ApriDBAdo(nullptr, nullptr, core::session().PathAltro + QStringLiteral("VARIE.mdf"),
                      QStringLiteral("SELECT PERC_IVA FROM tbAlqIva WHERE CODICE_IVA = 0"), cn, rs);
  const double rate = r == 0 && rs && !rs->eof() ? num(rs->field(0).Value()) : 0;
  if (rs && rs->isOpen()) rs->Close();
  if (cn && cn->isOpen()) cn->Close();
  return rate;
}

// The routines below rebuild these names from parts ("P", then the side, then the item), so a
// column missing here would read as 0 there without any error.
const char* const kParamColumns[] = {"PVALQB", "PAALQB", "PVALPB", "PAALPB", "PVALQI", "PAALQI",
                                     "PVALPI", "PAALPI", "PVBOLL", "PABOLL", "PVINCA", "PAINCA"};

}  // namespace

// An empty table still returns true: the map stays empty and codes and rates read 0. Only a failed
// open gives false, which makes CalcTotMov1 stop.
bool readAccountParams(AccountParams& params) {
  params.values.clear();
  QStringList cols;
  for (const char* c : kParamColumns) cols << QLatin1String(c);
  db::ConnectionPtr cn;
  db::RecordsetPtr rs;
  const QString sql = QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) +
                      QStringLiteral(" FROM tbVincoli");
  const int r = core::ApriDBAdo(
      nullptr, nullptr, core::session().PathDitta + QStringLiteral("CONTAB.mdf"), sql, cn, rs);
  if (r == 0 && rs && !rs->eof())
    for (const QString& c : cols) params.values.insert(c, rs->field(c).Value());
  if (rs && rs->isOpen()) rs->Close();
  if (cn && cn->isOpen()) cn->Close();
  return r == 0;
}

// Stamp duty joins the group that already holds its VAT code if there is one and the document has
// no discount, otherwise it takes a free group. The other charges get a group here or are handed
// back in otherCharges for CalcTotMov1 to add to a goods group. The group indexes and grossTaxable
// are updated in place.
int CalcTotSpese(int& stampGroup, int& chargesGroup, bool& stampGroupPresent,
                 bool& headerGroupPresent, db::Recordset& header, const AccountParams& params,
                 VatGroups& groups, QStringList* accounts, double& grossTaxable,
                 double& otherCharges, double bolli, double incasso, double varie, double spediz,
                 double imballo, const QString& letter) {
  return core::runProcedureBox(QStringLiteral("Sect. CalcTotSpese()"), [&] {
    if (groups.isEmpty()) groups.append(VatGroup{});
    // Expense groups start at 1, because CalcTotMov1 treats index 0 in stampGroup or chargesGroup
    // as no separate expense group.
    int e = freeGroupFrom(groups, 1);
    // A discounted document keeps its stamp duty apart from the discounted goods.
    const bool discounted = num(header("SCONTO1").Value()) > 0 ||
                            secondDiscountApplies(header, num(header("TOTXXX1").Value()) *
                                                              num(header("CAMBIO").Value()));
    if (discounted) stampGroupPresent = false;
    const QString l = (letter == QLatin1String("Y") || letter == QLatin1String("E"))
                          ? QStringLiteral("A")
                          : QStringLiteral("V");
    const QString p = QStringLiteral("P") + l;
    if (bolli > 0) {
      int g = stampGroup;
      if (!stampGroupPresent) {
        g = e;
        stampGroup = e;
        // Group e is not marked used yet, so the search must start after it; from e it would
        // return the same group and the charges would overwrite the stamp duty.
        e = freeGroupFrom(groups, e + 1);
      }
      // The reference is taken only after the search above, since appending to the list can move
      // its elements.
      VatGroup& grp = groups[g];
      grp.used = true;
      grp.code = params.code(p + QStringLiteral("ALQB"));
      grp.rate = params.rate(p + QStringLiteral("ALPB"));
      // Goods already in a shared group are rounded first and the duty is then added as given: at
      // two decimals 10.004 becomes 10, and 2 of duty makes 12.
      grp.goods = core::Arrotonda(grp.goods, headerDecimals(header)) + bolli;
      // Account entries are recorded for groups 0 to 6 only; a later group still counts in the
      // VAT.
      if (g < 7) setAccount(accounts, g, params.entry(p + QStringLiteral("BOLL")));
      grossTaxable += bolli;
    }
    double other = incasso + varie + spediz + imballo;
    if (letter == QLatin1String("C"))
      other += num(header("COSTOMEDIO").Value()) + num(header("COSTIVARI").Value());
    const int chargesCode = params.code(p + QStringLiteral("ALQI"));
    // The charges need a group here when their code differs from the header's or no row uses the
    // header's code. Otherwise, or when FORZALIQ is set, they stay positive and join a goods group
    // later.
    if (other != 0 && !flagValue(header("FORZALIQ").Value()) &&
        (chargesCode != header("ALIQCOD").Value().toInt() || !headerGroupPresent)) {
      VatGroup& grp = groups[e];
      grp.used = true;
      grp.code = chargesCode;
      grp.rate = params.rate(p + QStringLiteral("ALPI"));
      grp.goods = other;
      if (e < 7) setAccount(accounts, e, params.entry(p + QStringLiteral("INCA")));
      grossTaxable += other;
      chargesGroup = e;
      // The sign carries the answer back: charges of 15 return as -15 once placed here, and as 15
      // when the caller still has to place them.
      other = -other;
    }
    otherCharges = other;
    return 0;
  });
}

// Works in two passes: the rows are summed into VAT groups, then each group is discounted, rounded
// and taxed. Since modeAcq and conaiImp carry requests in and results out, they are read before
// being cleared, and a caller must set them again before another call.
int CalcTotMov1(db::Recordset& header, db::Recordset& rows, double& modeAcq, double& conaiImp,
                double& iva, const QVariant& bolli, const QVariant& incasso, const QVariant& varie,
                const QVariant& spediz, const QVariant& imballo, const QString& vrf,
                const QString& dateFilter) {
  return core::runProcedureBox(QStringLiteral("Sect. CalcTotMov1()"), [&] {
    const QString code = vrf.trimmed();
    const QString side =
        codeIn(code, {"11", "8", "7", "4000"}) ? QStringLiteral("A") : QStringLiteral("V");
    const QString expenseLetter = codeIn(code, {"3000", "3001"}) ? QStringLiteral("C") : side;
    AccountParams params;
    // This exit comes before modeAcq and conaiImp are cleared, so after a failed read they still
    // hold the caller's requests.
    if (!readAccountParams(params)) return -1;
    const QString p = QStringLiteral("P") + side;
    const int stampCode = params.code(p + QStringLiteral("ALQB"));
    const int chargesCode = params.code(p + QStringLiteral("ALQI"));

    const int mode = int(modeAcq);
    const bool jobMode = mode == -2 || mode == -3;
    const bool matLavCost = jobMode && flagValue(header("MATLAVCOST").Value());
    QString priceColumn = QStringLiteral("PREZZ_VEND");
    if (matLavCost)
      priceColumn = flagValue(header("RICARSCON").Value()) ? QStringLiteral("PREZZ_ORIG")
                                                           : QStringLiteral("PREZZ_ACQU");
    const bool conaiAsked = conaiImp == -1;
    modeAcq = 0;
    conaiImp = 0;
    rows.Requery();

    // Field positions once: the loop reads every row of the document.
    db::Fields f = rows.fields();
    const int cPrice = f.indexOf(priceColumn), cVend = f.indexOf(QStringLiteral("PREZZ_VEND"));
    const int cCost = f.indexOf(QStringLiteral("COSTOCNS")),
              cTipo = f.indexOf(QStringLiteral("TIPO"));
    const int cEscl = f.indexOf(QStringLiteral("ESCL")), cRun = f.indexOf(QStringLiteral("RUN"));
    const int cCons = f.indexOf(QStringLiteral("DATACONS"));
    const int cQty = f.indexOf(QStringLiteral("QUANTITA")),
              cVal = f.indexOf(QStringLiteral("VALUTA"));
    const int cAcq = f.indexOf(QStringLiteral("PREZZ_ACQU"));
    const int cAliq = f.indexOf(QStringLiteral("ALIQCOD")),
              cRate = f.indexOf(QStringLiteral("CODICE_IVA"));
    const int cConai = f.indexOf(QStringLiteral("PREZZ_CONAI"));
    const int cColl = f.indexOf(QStringLiteral("COLLPES"));
    const int cLav = f.indexOf(QStringLiteral("QTAARTLAV")),
              cOmag = f.indexOf(QStringLiteral("OMAG"));
    // A column that the recordset lacks reads as null instead of being fetched by a negative
    // index, so one loop serves row sets with different columns.
    auto at = [&rows](int column) { return column < 0 ? QVariant() : rows.field(column).Value(); };

    // For these codes a row priced 0 still counts: it opens its VAT group and adds to purchases
    // and packages.
    const bool countsUnpriced = codeIn(code, {"12", "8"});
    const QString filter = dateFilter.trimmed();
    const bool filtered = jobMode && !filter.isEmpty();
    const double calcQta1 = num(header("CALCQTA1").Value());
    const double qtaProd = num(header("QTAPROD").Value());
    const int headerCode = header("ALIQCOD").Value().toInt();

    VatGroups groups(9);
    int stampGroup = 0, chargesGroup = 0;
    bool stampGroupPresent = false, headerGroupPresent = false;
    double acq = 0, goods = 0, packages = 0, packageWeight = 0, labourQty = 0, freeGoods = 0;
    double zeroRate = 0;
    bool zeroRateRead = false;
    // When bof and eof are both true there are no rows; the move is skipped and the totals come
    // from the expenses alone.
    if (!rows.bof() || !rows.eof()) rows.MoveFirst();
    for (; !rows.eof(); rows.MoveNext()) {
      const bool labourRow = at(cTipo).toString().trimmed() == QLatin1String("L");
      const QVariant priceValue = mode == -3 ? at(labourRow ? cCost : cVend) : at(cPrice);
      const double price = num(priceValue);
      if (flagValue(at(cEscl))) continue;
      if (price == 0 && !countsUnpriced) continue;
      if (filtered) {
        const QString cons = at(cCons).toString().trimmed();
        // Rows without a date pass whatever the filter is; only a different date excludes a row.
        if (!cons.isEmpty() && cons != filter) continue;
      }
      if (mode == -1 && flagValue(at(cRun))) continue;
      double v = price;
      const double qty = num(at(cQty));
      if (mode == -3) {
        // With CALCQTA1 at 0 the price is taken per produced piece: QTAPROD 5 and price 12 give
        // 60. Labour rows are not multiplied.
        if (!labourRow && calcQta1 == 0 && qtaProd > 0) v = qtaProd * v;
        acq += v;
      } else {
        acq += qty * num(at(cVal)) * num(at(cAcq));
        // PREZZ_VEND is added as it stands, as the row's amount, while the cost columns need
        // quantity and VALUTA first: 3 x 1 x 10 gives 30.
        if (mode == -2 && matLavCost) v = qty * num(at(cVal)) * v;
      }
      goods += v;
      // A row without a VAT code counts in a group of its own for code 0, at that code's rate.
      const int rowCode = at(cAliq).toInt();
      const int g = groupFor(groups, rowCode);
      VatGroup& grp = groups[g];
      grp.code = rowCode;
      grp.used = true;
      if (rowCode != 0) {
        // CODICE_IVA holds the percentage and ALIQCOD the code. If rows of one code differ in
        // rate, the last one read sets the rate of the group.
        grp.rate = num(at(cRate));
      } else {
        // The rate is fetched at most once per run, on the first row without a code.
        if (!zeroRateRead) zeroRate = zeroCodeRate();
        zeroRateRead = true;
        grp.rate = zeroRate;
      }
      if (jobMode && labourRow)
        grp.labour += v;
      else
        grp.goods += v;
      const QVariant conai = at(cConai);
      if (conaiAsked && !conai.isNull()) grp.conai += conai.toDouble();
      if (grp.code == stampCode) {
        stampGroup = g;
        stampGroupPresent = true;
      }
      if (headerCode == grp.code) headerGroupPresent = true;
      // Negative quantities do not lower the package count.
      if (qty > 0) packages += qty;
      packageWeight += num(at(cColl));
      if (filtered) labourQty += num(at(cLav));
      if (flagValue(at(cOmag))) freeGoods += price;
    }
    if (!rows.bof() || !rows.eof()) rows.MoveFirst();

    const int nd = headerDecimals(header);
    const double goodsTotal = core::Arrotonda(goods, nd);
    double gross = goodsTotal;
    double other = 0;
    CalcTotSpese(stampGroup, chargesGroup, stampGroupPresent, headerGroupPresent, header, params,
                 groups, nullptr, gross, other, num(bolli), num(incasso), num(varie), num(spediz),
                 num(imballo), expenseLetter);
    bool chargesToPlace = other > 0;
    const double charges = std::fabs(other);

    const double sconto1 = num(header("SCONTO1").Value());
    const double sconto = num(header("SCONTO").Value());
    const bool forzAliq = flagValue(header("FORZALIQ").Value());
    // The second discount is tested on what the first one leaves: 1000 less 10 percent is 900, so
    // it applies only with FATTMAGG below 900.
    const double discountBase = sconto1 > 0 ? goodsTotal - goodsTotal * sconto1 / 100 : goodsTotal;
    const bool second = !jobMode && secondDiscountApplies(header, discountBase);
    double taxable = 0, labourTotal = 0, vat = 0, conaiTotal = 0, conaiVat = 0;
    for (int i = 0; i < groups.size(); ++i) {
      VatGroup& grp = groups[i];
      // Free groups hold nothing; the groups after one may (the stamp duty of a document
      // whose rows all carry no amount).
      if (isFree(grp)) continue;
      // Groups under the stamp duty code take neither discounts nor charges.
      if (grp.code != stampCode) {
        grp.goods = core::Arrotonda(grp.goods, nd);
        grp.labour = core::Arrotonda(grp.labour, nd);
        const bool expenseGroup =
            (stampGroup > 0 && i == stampGroup) || (chargesGroup > 0 && i == chargesGroup);
        if (!expenseGroup) {
          // The discounts follow one another: goods of 200 at 10 and then 5 percent become 180 and
          // then 171. Job-order modes apply neither.
          if (!jobMode && sconto1 > 0) {
            grp.goods -= grp.goods * sconto1 / 100;
            grp.labour -= grp.labour * sconto1 / 100;
          }
          if (second) {
            grp.goods -= grp.goods * sconto / 100;
            grp.labour -= grp.labour * sconto / 100;
          }
          // Charges come after the discounts so as not to be reduced by them, and are added once:
          // to the first group with their code or, with FORZALIQ, to the first goods group
          // reached.
          if (chargesToPlace && (grp.code == chargesCode || forzAliq)) {
            grp.goods += charges;
            gross += charges;
            chargesToPlace = false;
          }
        }
      }
      grp.goods = core::Arrotonda(grp.goods, nd);
      grp.labour = core::Arrotonda(grp.labour, nd);
      grp.vat = grp.rate * (grp.goods + grp.labour) / 100;
      conaiTotal += grp.conai;
      const double groupConaiVat = grp.rate * grp.conai / 100;
      conaiVat += core::Arrotonda(groupConaiVat, nd);
      taxable += grp.goods;
      labourTotal += grp.labour;
      // VAT is rounded per group before summing: two groups of 1.004 give 2.00 at two decimals,
      // not 2.01. The VAT on CONAI is included here, while the CONAI amount itself stays out of
      // the taxable total.
      vat += core::Arrotonda(groupConaiVat + grp.vat, nd);
    }

    // With a date filter the figures may cover only part of the document, so the header is left
    // alone and the three outputs change meaning: goods, labour and the sum of QTAARTLAV.
    if (filtered) {
      modeAcq = taxable;
      conaiImp = labourTotal;
      iva = labourQty;
      platform::ui::DoEvents();
      return 0;
    }
    header("TOTACQ") = acq;
    header("TOTXXX") = core::Arrotonda(taxable, nd);
    if (jobMode) header("TOTLXXX") = core::Arrotonda(labourTotal, nd);
    // TOTXXX1 keeps the amount before the document discounts, expenses included; TOTXXX above is
    // the amount after them.
    header("TOTXXX1") = core::Arrotonda(gross, nd);
    header("TOTIVA") = core::Arrotonda(vat, nd);
    header("TOTOMAG") = freeGoods;
    double total = core::Arrotonda(taxable + labourTotal, nd);
    // With RITENUTA set the VAT is stored in TOTIVA but left out of the total: taxable 100 and VAT
    // 22 give 100 instead of 122.
    if (!flagValue(header("RITENUTA").Value())) total += core::Arrotonda(vat, nd);
    header("TOTIND") = total;
    if (header("CODICE_PAG").Value().isNull()) header("CODICE_PAG") = 0;
    if (flagValue(header("COLLPES1").Value())) {
      header("NUMCOLLI") = core::ShortestDecimal(packages);
      header("COLLPES") = packageWeight;
    }
    if (conaiAsked) {
      header("TOTCONAI") = conaiTotal;
      header("TOTIVACONAI") = conaiVat;
    }
    modeAcq = acq;
    conaiImp = core::Arrotonda(taxable, nd);
    iva = core::Arrotonda(vat, nd);
    platform::ui::DoEvents();
    return 0;
  });
}

// Shifts the figures in the boxes by the row's change, new amount minus old, instead of summing
// the document again. Both amounts get the document discounts first, because the taxable box holds
// discounted values. Rows marked ESCL change nothing, and an empty box counts as 0.
void CalcTotMov(int amountColumn, int listPriceColumn, int rateColumn, double oldQuantity,
                double oldListPrice, double oldAmount, const GridRow& grid, db::Recordset& header,
                db::Recordset& rows, TextBox& acqBox, TextBox& taxableBox, TextBox& vatBox,
                TextBox& totalBox) {
  QString step = QStringLiteral("Starting ...");
  try {
    if (flagValue(rows("ESCL").Value())) return;
    auto cell = [&grid](int column) { return core::CDblNum(grid.cellText(column), nullptr); };
    auto box = [](const TextBox& b) {
      return b.text().trimmed().isEmpty() ? 0.0 : core::CDblNum(b.text(), nullptr);
    };
    double a = cell(amountColumn);
    double d = oldAmount;
    step = QStringLiteral("Document Discounts ...");
    double t = num(header("TOTXXX1").Value());
    const double sconto1 = num(header("SCONTO1").Value());
    if (sconto1 > 0) {
      a -= a * sconto1 / 100;
      d -= d * sconto1 / 100;
      t -= t * sconto1 / 100;
    }
    if (secondDiscountApplies(header, t)) {
      const double sconto = num(header("SCONTO").Value());
      a -= a * sconto / 100;
      d -= d * sconto / 100;
    }
    step = QStringLiteral("Calculating ...");
    // With a single row the whole taxable box is taken as its old share, so the new taxable
    // becomes exactly a and no remainder of earlier roundings is left.
    if (rows.RecordCount() == 1 && d > 0) d = box(taxableBox);
    const double acq = box(acqBox) - oldListPrice * oldQuantity +
                       cell(5) * num(rows("VALUTA").Value()) * cell(listPriceColumn);
    acqBox.setText(core::CStrNum(acq));
    const double taxable = box(taxableBox) - d + a;
    taxableBox.setText(core::CStrNum(taxable));
    // The old share leaves at the rate stored in the row and the new one enters at the grid's
    // rate: 100 moved from 10 to 22 percent raises the VAT by 12.
    const double vat =
        box(vatBox) - num(rows("CODICE_IVA").Value()) * d / 100 + cell(rateColumn) * a / 100;
    vatBox.setText(core::CStrNum(vat));
    const int nd = headerDecimals(header);
    // Each part is rounded before the sum, as CalcTotMov1 does for TOTIND; the boxes for taxable
    // and VAT keep the unrounded values.
    totalBox.setText(core::CStrNum(core::Arrotonda(taxable, nd) + core::Arrotonda(vat, nd)));
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. CalcTotMov() ") + step);
  }
}

// Goes from list price to row price: VALUTA, then discounts or markup, then the FATMLT1 factor,
// then rounding. The session's DcCalc decides whether the quantity enters before or after the
// rounding, and NoFatMlt how the factor is used.
void CalcTotMovRR(int mode, db::Recordset& rows, double quantity, bool discountMode) {
  core::runProcedure(QStringLiteral("Sect. CalcTotMovRR()"), [&] {
    const core::Session& s = core::session();
    const double listPrice = num(rows("PREZZ_ACQU").Value());
    // Without this exit a discounted row that has no list price would get its prices replaced by
    // 0; mode 2 lets that happen.
    if (discountMode && listPrice == 0 && mode != 2) return;
    const double p = listPrice * num(rows("VALUTA").Value());
    const QVariant factor = rows("FATMLT1").Value();
    double a = p;
    if (s.NoFatMlt != 4 && s.DcCalc) a = p * quantity;
    if (s.NoFatMlt == 6) a = ElabFatMlt6(p, factor);
    double n = 0;
    if (discountMode) {
      n = a - a * num(rows("SCON_RICAR").Value()) / 100;
      const QVariant s1 = rows("SCONTO1").Value();
      // The discounts run in cascade on what is left: 100 at 10, 5 and 2 percent gives 90, 85.5
      // and 83.79.
      if (!s1.isNull()) n -= n * s1.toDouble() / 100;
      const QVariant s2 = rows("SCONTO2").Value();
      if (!s2.isNull()) n -= n * s2.toDouble() / 100;
    } else {
      // Outside discount mode SCON_RICAR is a markup: 100 with 20 gives 120.
      n = a + a * num(rows("SCON_RICAR").Value()) / 100;
    }
    if ((s.NoFatMlt == 1 || s.NoFatMlt == 4) && num(factor) > 0) n = num(factor) * n;
    n = core::Arrotonda(n, s.NumDecD);
    double vend = n;
    // Here n is a unit price already rounded, so the rounding is multiplied too: at two decimals
    // 1.006 becomes 1.01 and 100 pieces cost 101, not 100.60.
    if (s.NoFatMlt != 4 && !s.DcCalc) vend = core::Arrotonda(n * quantity, s.NumDecD);
    rows("PREZZ_VEND") = vend;
    if (mode == 1) return;
    if (!s.DcCalc) rows("PREZZ_SCONT") = n;
    const double divisor = s.NoFatMlt == 4 ? num(factor) : quantity;
    // With DcCalc the unit price is worked back from the row amount, by the factor for NoFatMlt 4
    // and by the quantity otherwise. A divisor of 0 leaves PREZZ_SCONT as it was.
    if (divisor != 0 && s.DcCalc) rows("PREZZ_SCONT") = core::Arrotonda(vend / divisor, s.NumDecD);
    rows("PREZZ_IVATO") = CalcTotIvato(0, vend, num(rows("CODICE_IVA").Value()), s.NumDecD);
    rows("PREZZ_SCRC") = core::Arrotonda(vend - quantity * listPrice, s.NumDecD);
    rows("PREZZ_ORIG") = listPrice;
  });
}

// Sets starting values only; no price is written here. Article columns are copied to the row under
// the same names, so both recordsets must have them.
void CalcTotMovRR0(const QString& vrf, const QString& rowKind, db::Recordset& header,
                   db::Recordset& rows, db::Recordset* article, qlonglong articleNumber,
                   double quantity) {
  core::runProcedure(QStringLiteral("Sect. CalcTotMovRR0()"), [&] {
    const core::Session& s = core::session();
    const bool orderLike =
        codeIn(vrf.trimmed(), {"5", "6", "7", "2300", "3000", "3001", "4000", "4001"});
    rows("NUMERO_DOC") = header("NUMERO_DOC").Value();
    if (!rowKind.isEmpty()) rows("TIPO") = rowKind;
    if (article) {
      rows("NUMERO") = articleNumber;
      for (const char* c : {"CODICE", "DESCRIZION", "UNITA_MIS1"}) rows(c) = (*article)(c).Value();
      rows("CODICE1") = QString();
      rows("QUANTITA") = quantity;
      if (orderLike) {
        rows("QUANTITA1") = quantity;
        rows("QUANTITA2") = quantity;
      }
    }
    // The header's VAT wins when it is forced or has a rate, and a forced header with a null rate
    // passes that null on. In the other cases the session's defaults are used.
    if (flagValue(header("FORZALIQ").Value()) || !header("PERC_IVA").Value().isNull()) {
      rows("CODICE_IVA") = header("PERC_IVA").Value();
      rows("ALIQCOD") = header("ALIQCOD").Value();
      rows("PERC_IND") = header("PERC_IND").Value();
    } else {
      rows("CODICE_IVA") = double(s.PercIva);
      rows("ALIQCOD") = s.IvaCod;
      rows("PERC_IND") = double(s.PercInd);
    }
    // An activity row is delivered on the report's date.
    if (vrf.trimmed() == QLatin1String("602")) rows("DATACONS") = header("DATA").Value();
    if (orderLike) {
      const QString data = header("DATA").Value().toString().trimmed();
      const QString cons = header("DATACONS").Value().toString().trimmed();
      // The order matters: the document date is a fallback that the header's DATACONS overwrites.
      // With both empty the row's date is not touched.
      if (!data.isEmpty()) rows("DATACONS") = data;
      if (!cons.isEmpty()) rows("DATACONS") = cons;
      if (article)
        for (const char* c : {"VAR", "VAR1", "CODDS", "CODDSSP", "CODDSVR"})
          rows(c) = (*article)(c).Value();
    }
  });
}

}  // namespace docengine
