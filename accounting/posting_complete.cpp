// GestPNota1: the journal entry of a document completed from its header and rows.

#include <QDate>
#include <QSet>
#include <QSqlQuery>
#include <cmath>

#include "accounting/frmCtFV.h"
#include "accounting/postingrun.h"
#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/values/numbers.h"
#include "docengine/payments.h"
#include "docengine/prices.h"
#include "docengine/recorddata.h"
#include "docengine/totals.h"
#include "platform/db/sql.h"
#include "platform/ui/dialogs.h"

namespace accounting {

namespace ui = platform::ui;

namespace {

// Amounts are rounded at many intermediate steps, not just at the end, so moving or dropping one
// of these calls can change a total.
double rnd(double v) { return core::Arrotonda(v); }

// The columns of a recordset, read once: a column it does not have reads null.
struct Columns {
  explicit Columns(db::Recordset& r) : rs(r) {
    for (const QString& n : r.fieldNames()) names.insert(n.toUpper());
  }
  db::Recordset& rs;
  QSet<QString> names;
};

// Names are compared in upper case, so the case of `column` does not matter. A column the
// recordset lacks gives a null value instead of an error, which the helpers below turn into 0, an
// empty text or false; one code path can thus read headers with different columns.
QVariant valueOf(Columns& c, const char* column) {
  return c.names.contains(QString::fromLatin1(column).toUpper()) ? c.rs(column).Value()
                                                                 : QVariant();
}
double amountOf(Columns& c, const char* column) { return valueOf(c, column).toDouble(); }
QString textOf(Columns& c, const char* column) { return valueOf(c, column).toString().trimmed(); }
// Null, a missing column and 0 all read as not set; a nonzero number, -1 included, reads as set.
bool setOf(Columns& c, const char* column) {
  const QVariant v = valueOf(c, column);
  return !v.isNull() && v.toInt() != 0;
}
// An account column of a document (a number column on the documents): empty for none.
QString accountOf(Columns& c, const char* column) {
  const QVariant v = valueOf(c, column);
  if (v.isNull()) return QString();
  QString t = v.toString().trimmed();
  // An account held as a double is turned into plain digits, 8010000001 for example, because the
  // general text form of a large double may carry an exponent.
  if (v.typeId() == QMetaType::Double) t = QString::number(v.toLongLong());
  return t == QLatin1String("0") ? QString() : t;
}

// One slot of the account summary.
struct AccountSlot {
  QString account;
  // Summed from the rows before the header's discounts; the per-account way takes the discounts
  // off and adds the charges only when it writes the slot's line.
  double amount = 0;
  // The part of the tax that goes to the account itself: a row of 100 at 22 per cent with PERC_IND
  // 40 adds 22 * 40 / 100 = 8.80.
  double nonDeductible = 0;
};

}  // namespace

// Completes an entry that must already exist; a head that is not found gives Failed, none is
// created. With document rows, totxxx and totiva are recomputed and handed back; when an exception
// ends the work they get their incoming values again. A blank DtloginAnn0 is set to the session's
// year. Unchanged means cause 34, or an entry whose BLOC or STAMPIVA is set. Steps 8 to 12 remove
// what an earlier posting left, so that the same document can be posted again.
PostingStatus frmCtFV::GestPNota1(qint32& ap0, QString& ap00, qint16& ap2, qint32& CodCF,
                                  QString& Nomcf, qint32& codpag, double& totxxx, double& totiva,
                                  const db::RecordsetPtr& MyrdO, const db::RecordsetPtr& MyrdOO,
                                  qint16& apAnaTes, QString& DtloginAnn0) {
  Q_UNUSED(apAnaTes);
  core::Session& s = core::session();
  // Names the section being worked on; the error box at the end shows it, so it has to be updated
  // before the work of each section begins.
  QString step = QStringLiteral("Starting ...");
  // Declared outside the try block so that the handlers can reach it; it is still null when
  // something throws before the run is opened.
  std::unique_ptr<Run> run;
  const double totxxxIn = totxxx, totivaIn = totiva;
  try {
    // 1. Setting up.
    if (DtloginAnn0.trimmed().isEmpty()) DtloginAnn0 = s.AnnoSuff;
    const QString yy = DtloginAnn0.trimmed();
    bool own = false;
    int cause = ap2;
    // 99 is cause 9 with `own` set. From here on the entry is searched and written as cause 9, and
    // `own` only alters how accounts are chosen, which lines are cleared and on which side the new
    // ones go.
    if (cause == 99) {
      own = true;
      cause = 9;
    }
    db::Recordset& h = *MyrdO;
    Columns H(h);
    // A missing, zero or negative CAMBIO counts as 1, so the multiplications below leave the
    // amounts as they are. With 1.2 a row of 100 counts as 120.
    const double rate = amountOf(H, "CAMBIO") > 0 ? amountOf(H, "CAMBIO") : 1;
    bool estero = false, gestPart = false, ritenuta = false;
    // For cause 9 the three flags stay false whatever the header holds, and step 10 writes them to
    // the entry as 0.
    if (cause != 9) {
      estero = setOf(H, "ESTERO");
      gestPart = setOf(H, "GESTPART");
      ritenuta = setOf(H, "RITENUTA");
    }
    const QString tipoCaus = textOf(H, "TIPO_CAUS");
    const QString clfrCaus = textOf(H, "CLFR_CAUS");
    const bool purchase = tipoCaus == QLatin1String("C") && clfrCaus == QLatin1String("F");
    const bool sale = tipoCaus == QLatin1String("S");
    // A self-invoice departs from the usual path in three places: step 15 puts only the tax on the
    // debit line of a 700 or 701 account, step 17 makes no open items, and step 20 takes the
    // head's totals from the debit lines.
    const bool selfCause = s.AutoFatt && s.AutoFattCod > 0 && cause == s.AutoFattCod;
    double contribution = 0, contributionVat = 0;
    // TOTXXX 1000 with INTEGRAT 4 and PERC_IVA 22, at rate 1, gives a contribution of 40 and 8.80
    // of tax on it. The 40 joins the first VAT slot in step 9; the 8.80 is taken off the tax
    // passed to the open items in step 17.
    if (cause == 1 && (amountOf(H, "RITACC") > 0 || amountOf(H, "ENASARCO") > 0) && ritenuta &&
        amountOf(H, "INTEGRAT") > 0) {
      contribution = rnd(amountOf(H, "TOTXXX") * amountOf(H, "INTEGRAT") / 100 * rate);
      contributionVat = rnd(contribution * amountOf(H, "PERC_IVA") / 100);
    }
    // 2. Opening: the run GestPNota left open for this document, or a new one.
    step = QStringLiteral("Opening ...");
    // A pending run is continued only when it was opened for the same year. One of another year is
    // committed before a new run starts, so its work is kept.
    if (pending_ && pending_->yy == yy)
      run = std::move(pending_);
    else {
      if (pending_) {
        pending_->commit();
        pending_.reset();
      }
      // 3. Cause 34 posts nothing.
      if (cause == 34) return PostingStatus::Unchanged;
      run = std::make_unique<Run>(yy, own_);
    }
    Run& r = *run;
    // Reached with cause 34 only when a pending run was taken over; it is committed so that what
    // it wrote is not lost.
    if (cause == 34) {
      r.commit();
      return PostingStatus::Unchanged;
    }

    // 4. Finding the entry.
    step = QStringLiteral("Searching registration ...");
    const QString series = textOf(H, "NUMEROBIS");
    QString where;
    QVariantList params;
    // An empty series has to match null as well as blank text, since in SQL a comparison with ''
    // is not true for NULL.
    const QString seriesCondition =
        series.isEmpty() ? QStringLiteral("(NUMEROBIS IS NULL OR RTrim(NUMEROBIS) = '')")
                         : QStringLiteral("NUMEROBIS = ?");
    // Adds the condition and its value together. The values are bound by position, so this has to
    // be called before the other conditions and their values are appended.
    auto withSeries = [&] {
      where = seriesCondition;
      if (!series.isEmpty()) params << series;
    };
    if (purchase) {
      withSeries();
      where += QStringLiteral(" AND NUMCAUS = ? AND RTrim(FATTFORN) = ?");
      // Cause 22 is looked up under cause 2. The document number is compared as text, in the same
      // order as the two question marks above.
      params << (cause == 22 ? 2 : cause) << QString::number(ap0);
    } else if (cause == 9) {
      where = QStringLiteral("DATAREG = ? AND NUMCAUS = 9");
      // Cause 9 is found by registration date alone, so ap00 has to be in the form in which
      // DATAREG is stored.
      params << ap00;
    } else {
      withSeries();
      where += QStringLiteral(" AND RTrim(NUMDOC) = ? AND NUMCAUS = ?");
      params << QString::number(ap0) << cause;
    }
    auto head = db::Recordset::create();
    head->Open(QStringLiteral("SELECT * FROM ") + r.tPN + QStringLiteral(" WHERE ") + where +
                   QStringLiteral(" ORDER BY NUMREG LIMIT 1"),
               r.cn, db::adOpenKeyset, db::adLockOptimistic, params);
    // This is a notice and not a check: the posting goes on after it.
    if (purchase && textOf(H, "FATTFORN").isEmpty() && !head->eof() &&
        (*head)("CNTRLFATT").toLongLong() != 0)
      inform(core::DizionMsg(104), ui::vbOKOnly + ui::vbQuestion);
    // 5. Checks.
    // The exits before the lock wrote nothing of this call: a caller's transaction goes on.
    if (head->eof()) {
      inform(core::DizionMsg(105), ui::vbInformation);
      r.commit();
      return PostingStatus::Failed;
    }
    db::Recordset& e = *head;
    if (e("BLOC").toLongLong() != 0) {
      r.commit();
      return PostingStatus::Unchanged;
    }
    const qlonglong numreg = e("NUMREG").toLongLong();
    const qlonglong regiva = e("REGIVA").toLongLong();
    // Stays empty when the entry has no register or the register is not found. The tests for 'C'
    // further down then fail, and the amounts are treated as net of tax.
    QString registerType;
    if (regiva > 0) {
      QSqlQuery q = r.cn->exec(
          QStringLiteral("SELECT TIPO FROM ") + r.tRegistri + QStringLiteral(" WHERE REGIVA = ?"),
          {regiva});
      if (q.next()) registerType = q.value(0).toString().trimmed();
    }
    // Done ahead of the two checks below, so a purchase header gets the entry's protocol number
    // even when the posting then ends without changing the entry.
    if (purchase) r.setHeaderProtocol(MyrdO, e("NUMPROT").Value());
    if (e("CNTRLFATT").toLongLong() == 0) {
      inform(core::DizionMsg(106), ui::vbInformation);
      r.commit();
      return PostingStatus::Failed;
    }
    if (e("STAMPIVA").toLongLong() != 0) {
      inform(core::DizionMsg(107), ui::vbInformation);
      r.commit();
      return PostingStatus::Unchanged;
    }
    // 6. Locking the head for the transaction.
    step = QStringLiteral("Locking registration ...");
    // From this point an early end goes through fail() and not commit(), because the steps that
    // follow delete rows before they write the new ones.
    if (core::lockForTransaction(head, QStringLiteral("NUMEROBIS")) != 0) {
      run->fail();
      return PostingStatus::Failed;
    }
    // 7. Intra-EU flag.
    const bool eu = cause != 9 && setOf(H, "CEE") && e("REGIVACEE").toLongLong() > 0 &&
                    !r.param("GENIVAACEE").isEmpty() && !r.param("GENIVAVCEE").isEmpty();
    // 8. The register rows of an earlier run.
    step = QStringLiteral("Deleting VAT rows ...");
    // The register rows are deleted and built anew, so that posting a document twice does not
    // double its tax in the register.
    r.deleteRows(r.tReg, QStringLiteral("NUMREG = ?"), {numreg});

    // 9. VAT summary, register rows, totals and accounts summary.
    step = QStringLiteral("VAT summary ...");
    const bool creditNote = e("NOTACRED").toLongLong() != 0;
    // A recordset with bof and eof both true is empty. Without rows no register rows are written
    // and the totals passed in by the caller are used.
    const bool hasRows = MyrdOO && MyrdOO->isOpen() && !(MyrdOO->bof() && MyrdOO->eof());
    const QString headerAccount = accountOf(H, "PCPART");
    const bool forceAccounts = r.vincoli.value(QStringLiteral("FORZCONTRVINC")).toInt() != 0;
    // How the revenue or cost side gets its amounts. Template fills the 8 or 9 lines the entry
    // already has, Single writes one line for the header's account, and PerAccount writes one line
    // for each account slot. The row walk makes the first choice; charges without a header
    // account, or FORZCONTRVINC in step 13, can still turn it into PerAccount.
    enum Way { Template, Single, PerAccount } way = Template;
    // Set when own-account takings bring accounts on their rows and none on the header. Lines of
    // accounts starting with 8 are then cleared instead of the cash ones, and the new lines go on
    // the credit side.
    bool ownRowFlag = false;
    QList<AccountSlot> accounts;
    bool thresholdDiscount = false;
    double nonDeductibleTotal = 0;
    bool nonDeductible = false;
    // The first half of parameter names that differ by side: with "ALQB" it gives PAALQB for a
    // purchase and PVALQB otherwise.
    const QString sideP = purchase ? QStringLiteral("PA") : QStringLiteral("PV");
    struct Charge {
      double amount;
      QString account;
      bool placed;
    };
    QList<Charge> charges;
    if (cause != 9)
      charges = {{amountOf(H, "BOLLI") * rate, r.param(purchase ? "PABOLL" : "PVBOLL"), false},
                 {amountOf(H, "INCASSO") * rate, r.param(purchase ? "PAINCA" : "PVINCA"), false},
                 {amountOf(H, "VARIE") * rate, r.param(purchase ? "PAVAR" : "PVVAR"), false},
                 {amountOf(H, "SPEDIZ") * rate, r.param(purchase ? "PASPED" : "PVSPED"), false},
                 {amountOf(H, "IMBALLO") * rate, r.param(purchase ? "PAIMB" : "PVIMB"), false}};
    bool hasCharges = false;
    for (Charge& c : charges) {
      // A charge of zero or less counts as placed from the start; otherwise the slot loop of step
      // 14 would keep a slot open for it.
      c.placed = !(c.amount > 0);
      hasCharges = hasCharges || c.amount > 0;
    }
    if (hasRows) {
      totxxx = 0;
      totiva = 0;
      docengine::VatGroups slots;
      QList<double> slotInd;
      const int stampCode = r.vincoli.value(sideP + QStringLiteral("ALQB")).toInt();
      int stampSlot = -1, chargesSlot = -1;
      bool stampPresent = false, headerCodePresent = false;
      const int headerCode = valueOf(H, "ALIQCOD").toInt();
      db::Recordset& rows = *MyrdOO;
      Columns R(rows);
      for (rows.MoveFirst(); !rows.eof(); rows.MoveNext()) {
        if (setOf(R, "ESCL")) continue;
        const double price = amountOf(R, "PREZZ_VEND");
        const double amount = price * rate;
        const double rowRate = amountOf(R, "CODICE_IVA");
        const double rowInd = amountOf(R, "PERC_IND");
        // A row priced 0 opens no VAT slot, yet it still goes through the account summary below,
        // where its account can decide the way.
        if (price != 0) {
          const QVariant c = valueOf(R, "ALIQCOD");
          // Only a null ALIQCOD takes the session's IvaCod; a stored 0 is kept as code 0.
          const int code = c.isNull() ? s.IvaCod : c.toInt();
          // Looks first for the slot of the same code, then for a free one, and appends only when
          // both fail. slotInd grows together with slots, because the two are read by the same
          // index.
          int at = -1;
          for (int i = 0; i < slots.size() && at < 0; ++i)
            if (slots[i].used && slots[i].code == code) at = i;
          for (int i = 0; i < slots.size() && at < 0; ++i)
            if (!slots[i].used) at = i;
          if (at < 0) {
            slots.append(docengine::VatGroup{});
            slotInd.append(0);
            at = int(slots.size()) - 1;
          }
          docengine::VatGroup& g = slots[at];
          g.used = true;
          g.code = code;
          if (code == stampCode) {
            stampSlot = at;
            stampPresent = true;
          }
          if (code == headerCode) headerCodePresent = true;
          // Rate and PERC_IND are overwritten by each row, so the last row of a code decides them
          // for the whole slot. Rows that share a code are expected to share both values.
          g.rate = rowRate;
          slotInd[at] = rowInd;
          g.goods += amount;
          if (cause != 9 && tipoCaus != QLatin1String("C") && clfrCaus != QLatin1String("F"))
            g.conai += amountOf(R, "PREZZ_CONAI");
        }
        // The accounts summary.
        const double ind = rowInd > 0 ? rnd(amount * rowRate / 100) : 0;
        // With a header account all rows fall into slot 0. Their amount is summed only under
        // FORZCONTRVINC, since only then does step 13 switch to PerAccount; the Single way writes
        // totxxx and needs nothing but the non-deductible share.
        if (!headerAccount.isEmpty() && !own) {
          if (accounts.isEmpty()) accounts.append(AccountSlot{});
          accounts[0].account = headerAccount;
          if (forceAccounts) accounts[0].amount += amount;
          if (ind > 0) accounts[0].nonDeductible += ind * rowInd / 100;
          way = Single;
        } else {
          QString account = textOf(R, "PCPART");
          if (account == QLatin1String("0")) account.clear();
          if (own && !headerAccount.isEmpty()) account = headerAccount;
          if (own && headerAccount.isEmpty() && !account.isEmpty()) ownRowFlag = true;
          int at = -1;
          // A slot with neither account nor amount is free and can be taken over. One without an
          // account but with an amount is not free: it collects the rows that name no account and
          // later goes to the default line.
          for (int i = 0; i < accounts.size() && at < 0; ++i)
            if (accounts[i].account == account ||
                (accounts[i].account.isEmpty() && accounts[i].amount == 0))
              at = i;
          if (at < 0) {
            accounts.append(AccountSlot{});
            at = int(accounts.size()) - 1;
          }
          accounts[at].account = account;
          accounts[at].amount += amount;
          // The prices of cause 9 include the tax, so the tax contained in them is taken out of
          // the account's amount: 122 at 22 per cent leaves 100.
          if (cause == 9) accounts[at].amount -= rnd(docengine::CalcScorp(rowRate, amount));
          if (ind > 0) accounts[at].nonDeductible += ind * rowInd / 100;
          if (!account.isEmpty()) way = PerAccount;
        }
      }
      rows.MoveFirst();
      // Charges.
      double unplaced = 0;
      if (cause != 9) {
        docengine::AccountParams p;
        p.values = r.vincoli;
        double placedTotal = 0;
        // Spreads the charges over the VAT slots, whose number may grow. slotInd is therefore
        // filled up with zeros afterwards, and whatever found no slot comes back in `unplaced` for
        // the loop below.
        if (docengine::CalcTotSpese(
                stampSlot, chargesSlot, stampPresent, headerCodePresent, h, p, slots, nullptr,
                placedTotal, unplaced, amountOf(H, "BOLLI") * rate, amountOf(H, "INCASSO") * rate,
                amountOf(H, "VARIE") * rate, amountOf(H, "SPEDIZ") * rate,
                amountOf(H, "IMBALLO") * rate, purchase ? QStringLiteral("Y") : QString()) != 0)
          throw PostingStopped{};
        while (slotInd.size() < slots.size()) slotInd.append(0);
        if (unplaced < 0) unplaced = 0;
        if (hasCharges && headerAccount.isEmpty() && way == Template) way = PerAccount;
      }
      // The contribution goes into the first slot whatever its code, and is then taxed at that
      // slot's rate. A document without any slot gets an empty one to hold it.
      if (contribution != 0) {
        if (slots.isEmpty()) {
          slots.append(docengine::VatGroup{});
          slotInd.append(0);
        }
        slots[0].goods += contribution;
      }
      const bool takings = regiva > 0 && registerType == QLatin1String("C");
      bool unplacedDone = false;
      for (int i = 0; i < slots.size(); ++i) {
        docengine::VatGroup& g = slots[i];
        if (!g.used && g.code == 0) continue;
        // The slot of the stamp code gets neither the discounts nor the unplaced charges; it goes
        // straight to the tax calculation.
        if (g.code != stampCode) {
          g.goods = rnd(g.goods);
          if (cause != 9 && i != stampSlot && i != chargesSlot) {
            if (amountOf(H, "SCONTO1") > 0) g.goods -= g.goods * amountOf(H, "SCONTO1") / 100;
            // The second discount applies only when the document's amount after SCONTO1 is above
            // FATTMAGG. TOTXXX1 1000, SCONTO1 10 and FATTMAGG 800 give 900, which passes, so
            // SCONTO 5 brings a slot of 900 down to 855. The flag makes step 14 cut the account
            // amounts in the same way; without it the lines would not add up to the total.
            if (!valueOf(H, "SCONTO").isNull() && !valueOf(H, "FATTMAGG").isNull() &&
                amountOf(H, "FATTMAGG") > 0 &&
                amountOf(H, "TOTXXX1") * rate -
                        amountOf(H, "TOTXXX1") * rate * amountOf(H, "SCONTO1") / 100 >
                    amountOf(H, "FATTMAGG")) {
              g.goods -= g.goods * amountOf(H, "SCONTO") / 100;
              thresholdDiscount = true;
            }
            // The rest of the charges goes to one slot only: the first whose code is the side's
            // ALQI parameter or, with FORZALIQ set, the first that gets here. unplacedDone keeps
            // the later slots from adding it again.
            if (!unplacedDone && unplaced > 0 &&
                (g.code == r.vincoli.value(sideP + QStringLiteral("ALQI")).toInt() ||
                 setOf(H, "FORZALIQ"))) {
              g.goods += unplaced;
              unplacedDone = true;
            }
          }
        }
        g.goods = rnd(g.goods + rnd(g.conai));
        double tax;
        // A register of type 'C' holds amounts with the tax inside: 122 at 22 per cent splits into
        // 22 of tax and 100 taxable. In the other case the tax is added on top, so 100 gives 22.
        if (cause != 33 && cause != 34 && takings) {
          tax = rnd(docengine::CalcScorp(g.rate, g.goods));
          g.goods -= tax;
        } else {
          tax = rnd(g.goods * g.rate / 100);
        }
        double taxable = g.goods;
        // A credit note enters the register with negative amounts. The totals summed from them are
        // negative too, until step 10 turns their sign.
        if (creditNote) {
          taxable = -taxable;
          tax = -tax;
        }
        const QString dataReg =
            cause != 9 ? textOf(H, "DATAREG") : e("DATAREG").toString().trimmed();
        // An intra-EU document writes each slot twice with the same amounts: first under REGIVA
        // with NOVIS 0, then under REGIVACEE with NOVIS 1. The totals below count it once.
        for (int copy = 0; copy < (eu ? 2 : 1); ++copy)
          r.cn->Execute(QStringLiteral("INSERT INTO ") + r.tReg +
                            QStringLiteral(" (NUMREG, REGIVA, DATAREG, CODICE_IVA, PERC_IVA, "
                                           "PERC_IND, IMPONIBILE, IVA, NOVIS) VALUES (?, ?, ?, ?, "
                                           "?, ?, ?, ?, ?)"),
                        {numreg, (copy ? e("REGIVACEE") : e("REGIVA")).toString().trimmed(),
                         dataReg.isEmpty() ? e("DATAREG").Value() : QVariant(dataReg), g.code,
                         g.rate, slotInd[i], taxable, tax, copy});
        // Tax of 22 with PERC_IND 40 adds 8.80. Step 16 moves this amount from the VAT account to
        // the revenue or cost side.
        if (tax != 0 && slotInd[i] > 0) {
          nonDeductibleTotal = rnd(nonDeductibleTotal + tax * slotInd[i] / 100);
          nonDeductible = true;
        }
        totxxx += taxable;
        totiva += tax;
      }
      totxxx = rnd(totxxx);
      totiva = rnd(totiva);
    }
    if (!hasRows && hasCharges && headerAccount.isEmpty() && way == Template) way = PerAccount;

    // 10. The entry head.
    step = QStringLiteral("Writing registration ...");
    const QString dataReg = textOf(H, "DATAREG");
    // A document without a registration date leaves the date the entry already has.
    if (cause != 9 && !dataReg.isEmpty()) e("DATAREG") = dataReg;
    if (!e("DATAIVA74TER").toString().trimmed().isEmpty()) e("DATAIVA74TER") = dataReg;
    if (cause != 9) e("DATAREGCMP") = dataReg;
    e("DATADOC") = ap00;
    e("CODICE_CF") = CodCF;
    e("NOMINATIVO") = Nomcf;
    e("ESTERO") = estero ? 1 : 0;
    e("GESTPART") = gestPart ? 1 : 0;
    e("GESTRIT") = ritenuta ? 1 : 0;
    e("CODICE_PAG") = codpag;
    e("VALUTA") = valueOf(H, "VALUTA");
    e("CAMBIO") = valueOf(H, "CAMBIO").isNull() ? QVariant(1.0) : valueOf(H, "CAMBIO");
    e("NUMDEC") = s.NumDec;
    if (cause != 9) {
      e("CEE") = setOf(H, "CEE") ? 1 : 0;
      e("ALIQCOD") = valueOf(H, "ALIQCOD");
    }
    if (cause == 1) docengine::ElabRitenuta(e, &h);
    if (purchase) {
      // A null FATTFORN, or a header without that column, leaves the entry's NUMDOC alone.
      if (!valueOf(H, "FATTFORN").isNull()) e("NUMDOC") = textOf(H, "FATTFORN");
      if (setOf(H, "PREFATTURA")) e("PREFATTURA") = 1;
    }
    // For a credit note the totals built from the negated slots become positive here, because the
    // entry's lines carry positive amounts and show the direction by their side.
    if (creditNote) {
      totxxx = -totxxx;
      totiva = -totiva;
    }
    if (sale && cause != 9) {
      e("CODICE_AG") = valueOf(H, "CODICE_AG");
      e("CODICE_AG1") = valueOf(H, "CODICE_AG1");
    }
    if (cause != 9) {
      e("CODCAUSINT") = valueOf(H, "CODCAUSINT");
      e("CODCAUSRIT") = valueOf(H, "CODCAUSRIT");
      e("NUMEROBIS") = series;
      e("NUMEROFF") = valueOf(H, "NUMEROFF");
      e("DATAFF") = valueOf(H, "DATAFF");
    }
    // A DARE above 0 shows that the entry was completed before, so date and operator are recorded
    // as those of a change. This has to run before step 16 writes the new DARE, or a first posting
    // would look like a change too.
    if (e("DARE").toDouble() > 0 || (e("DARE").toDouble() == 0 && !e("OPERATORE1").isNull())) {
      e("SSMA_TimeStamp1") = QDate::currentDate().toString(Qt::ISODate);
      e("OPERATORE1") = s.NomeUtente.trimmed();
    }
    double dare = totxxx + totiva;
    e("TOTIND") = valueOf(H, "TOTIND");
    e("TOTIVA") = totiva;
    if (cause == 1 || cause == 8 || cause == 33) e("TIPOCAUSRIT") = valueOf(H, "TIPOCAUSRIT");
    if (cause == 2 || selfCause) e("FLAG5") = valueOf(H, "AUTOFATT");

    // 11. Withholding (cause 1).
    double withholding = 0;
    if (cause == 1) {
      if (totxxx != 0 && ritenuta) {
        // The entry can hold lines for both cases, told apart by PROFESS: 1 for an entry with
        // withholding, 0 for one without. The set that does not apply is removed.
        r.deleteRows(r.tPNa, QStringLiteral("NUMREG = ? AND PROFESS = 0"), {numreg});
        // The base is the header's TOTXXX and not totxxx, which may already hold the contribution.
        // A base of 1000 with RITIMP 100 and RITACC 20 withholds 200; ENASARCO 8 adds 80, for 280
        // in all.
        const double base = amountOf(H, "TOTXXX");
        if (amountOf(H, "RITACC") > 0 && amountOf(H, "RITIMP") > 0)
          withholding =
              rnd(base * amountOf(H, "RITIMP") / 100 * amountOf(H, "RITACC") / 100 * rate);
        if (amountOf(H, "ENASARCO") > 0)
          withholding += rnd(base * amountOf(H, "ENASARCO") / 100 * rate);
      } else if (!ritenuta) {
        r.deleteRows(r.tPNa, QStringLiteral("NUMREG = ? AND PROFESS = 1"), {numreg});
      }
    }

    // 12. The lines an earlier run generated.
    step = QStringLiteral("Deleting generated rows ...");
    const QString genIvaA = r.param("GENIVAA"), genIvaV = r.param("GENIVAV");
    // Lines made by step 16 are recognised by account and note text together, so VAT lines with
    // another note stay. The text has to be the same from run to run: if it changed, the old line
    // would remain beside the new one.
    r.deleteRows(
        r.tPNa, QStringLiteral("NUMREG = ? AND (NUMCONTO = ? OR NUMCONTO = ?) AND RTrim(NOTE) = ?"),
        {numreg, genIvaA, genIvaV, core::DizionMsg(1202).trimmed()});
    const QString generated = core::DizionMsg(1205);
    r.deleteRows(r.tPNa, QStringLiteral("NUMREG = ? AND substr(NOTE, 1, ?) = ?"),
                 {numreg, int(generated.size()), generated});
    // Takings whose entry has no VAT line keep the tax within the revenue: 100 and 22 become 122
    // and 0. The search compares the first three characters of the account, and comes after the
    // deletions above so that generated VAT lines do not count.
    if (cause != 33 && cause != 34 && regiva > 0 && hasRows && registerType == QLatin1String("C")) {
      QSqlQuery q = r.cn->exec(QStringLiteral("SELECT NUMREG FROM ") + r.tPNa +
                                   QStringLiteral(" WHERE NUMREG = ? AND (substr(NUMCONTO, 1, 3) = "
                                                  "? OR substr(NUMCONTO, 1, 3) = ?) LIMIT 1"),
                               {numreg, genIvaA.left(3), genIvaV.left(3)});
      if (!q.next()) {
        totxxx += totiva;
        totiva = 0;
      }
    }
    // A document that no longer has charges must not keep the lines an earlier posting made for
    // them. Accounts without a parameter are left out of the list, and an empty list deletes
    // nothing.
    if (!hasCharges) {
      QStringList list;
      QVariantList ps{numreg};
      for (const char* c : {"BOLL", "INCA", "VAR", "SPED", "IMB"}) {
        const QString a = r.vincoli.value(sideP + QLatin1String(c)).toString().trimmed();
        if (a.isEmpty()) continue;
        list << QStringLiteral("?");
        ps << a;
      }
      if (!list.isEmpty())
        r.deleteRows(r.tPNa,
                     QStringLiteral("NUMREG = ? AND NUMCONTO IN (") + list.join(u',') + u')', ps);
    }
    if (purchase && ritenuta)
      r.deleteRows(r.tPNa, QStringLiteral("NUMREG = ? AND substr(NOTE, 1, 10) = ?"),
                   {numreg, core::DizionMsg(1201).left(10)});
    // Step 16 writes the two intra-EU lines again, and the ordinary VAT lines have no place in
    // such an entry.
    if (eu)
      r.deleteRows(r.tPNa, QStringLiteral("NUMREG = ? AND NUMCONTO IN (?, ?, ?, ?)"),
                   {numreg, r.param("GENIVAACEE"), r.param("GENIVAVCEE"), genIvaA, genIvaV});
    if (tipoCaus != QLatin1String("C") && clfrCaus != QLatin1String("F") && cause != 9 &&
        way == Template)
      r.deleteRows(r.tPNa, QStringLiteral("NUMREG = ? AND NUMCONTO = ? AND RTrim(NOTE) = ?"),
                   {numreg, r.param("GENCONAI"), core::DizionMsg(1207).trimmed()});

    // 13. The way of the revenue side.
    if (!headerAccount.isEmpty() && forceAccounts && !own) way = PerAccount;

    // 14. Revenue and cost lines.
    step = QStringLiteral("Revenue rows ...");
    bool creditSide = false;
    qlonglong firstLine = 0;
    // Writes into the amount column of the line's own side, IMPORTO for 'D' and IMPORTO1
    // otherwise. With `add` the amount is added to the stored one, else it replaces it. Returns
    // true for a credit line. The line must exist, as the result of the lookup is not tested.
    auto lineSet = [&](qlonglong sqz, double amount, bool add) {
      auto l = db::Recordset::create();
      l->Open(QStringLiteral("SELECT * FROM ") + r.tPNa + QStringLiteral(" WHERE SQZ = ?"), r.cn,
              db::adOpenKeyset, db::adLockOptimistic, {sqz});
      const bool debit = (*l)("DAREAVERE").toString().trimmed() == QLatin1String("D");
      const char* col = debit ? "IMPORTO" : "IMPORTO1";
      (*l)(col) = rnd((add ? (*l)(col).toDouble() : 0) + amount);
      l->Update();
      return !debit;
    };
    if (way == Single) {
      // An existing line is preferred to a new one, so that it keeps its SQZ and its place in the
      // entry. First comes a line whose account starts with 8 or 9, then one sharing its first six
      // characters with the header's account; only then is a line added, with amount 0.
      QSqlQuery q =
          r.cn->exec(QStringLiteral("SELECT SQZ FROM ") + r.tPNa +
                         QStringLiteral(" WHERE NUMREG = ? AND (substr(NUMCONTO, 1, 1) = "
                                        "'8' OR substr(NUMCONTO, 1, 1) = '9') ORDER BY SQZ "
                                        "LIMIT 1"),
                     {numreg});
      qlonglong sqz = q.next() ? q.value(0).toLongLong() : 0;
      // Ends the SELECT before the same connection writes to that table.
      q.finish();
      if (!sqz) {
        QSqlQuery q2 = r.cn->exec(QStringLiteral("SELECT SQZ FROM ") + r.tPNa +
                                      QStringLiteral(" WHERE NUMREG = ? AND substr(NUMCONTO, 1, "
                                                     "6) = ? ORDER BY SQZ LIMIT 1"),
                                  {numreg, headerAccount.left(6)});
        sqz = q2.next() ? q2.value(0).toLongLong() : 0;
      }
      if (!sqz)
        sqz = r.addLine(numreg, headerAccount,
                        tipoCaus == QLatin1String("C") ? QStringLiteral("D") : QStringLiteral("A"),
                        0, QString(), QString(), QString());
      QString d1, d2;
      if (!r.chart(headerAccount, d1, d2)) missingAccount(headerAccount);
      r.cn->Execute(QStringLiteral("UPDATE ") + r.tPNa +
                        QStringLiteral(" SET NUMCONTO = ?, DESCR1 = ?, DESCR2 = ? WHERE SQZ = ?"),
                    {headerAccount, d1, d2, sqz});
      // The non-deductible share was summed from undiscounted rows, so it takes the same discounts
      // as the VAT slots: 8.80 with SCONTO1 10 becomes 7.92. It is then written together with
      // totxxx on the one line.
      double ind = accounts.isEmpty() ? 0 : accounts[0].nonDeductible;
      if (amountOf(H, "SCONTO1") > 0) ind -= ind * amountOf(H, "SCONTO1") / 100;
      if (thresholdDiscount && cause != 9) ind -= ind * amountOf(H, "SCONTO") / 100;
      ind = rnd(ind);
      creditSide = lineSet(sqz, totxxx + ind, false);
    } else if (way == PerAccount) {
      const QString genVen = r.param("GENVEN"), genAcq = r.param("GENACQ");
      bool needsDefault = false;
      for (const AccountSlot& a : accounts)
        if (a.account.isEmpty() && a.amount > 0) needsDefault = true;
      qlonglong defaultLine = 0;
      if (needsDefault) {
        // Rows without an account need a line to go to. The first line whose account starts like
        // GENVEN or GENACQ is reused and set to 0, since its amount is added later; without one, a
        // line of GENACQ or GENVEN is created.
        QSqlQuery q = r.cn->exec(QStringLiteral("SELECT SQZ FROM ") + r.tPNa +
                                     QStringLiteral(" WHERE NUMREG = ? AND (substr(NUMCONTO, 1, "
                                                    "1) = ? OR substr(NUMCONTO, 1, 1) = ?) ORDER "
                                                    "BY SQZ LIMIT 1"),
                                 {numreg, genVen.left(1), genAcq.left(1)});
        defaultLine = q.next() ? q.value(0).toLongLong() : 0;
        q.finish();
        if (defaultLine) {
          lineSet(defaultLine, 0, false);
        } else {
          const bool cost = tipoCaus == QLatin1String("C");
          QString d1, d2;
          r.chart(cost ? genAcq : genVen, d1, d2);
          defaultLine =
              r.addLine(numreg, cost ? genAcq : genVen,
                        cost ? QStringLiteral("D") : QStringLiteral("A"), 0, QString(), d1, d2);
        }
        // The note '<*>' marks the default line: the clearing below passes over it, and the slot
        // without an account finds it by this mark and then removes it.
        r.cn->Execute(
            QStringLiteral("UPDATE ") + r.tPNa + QStringLiteral(" SET NOTE = '<*>' WHERE SQZ = ?"),
            {defaultLine});
      }
      // Clearing: every line but the default line, the counterparties', the VAT and cash ones.
      // The own-account takings clear the lines of the accounts their rows replace instead:
      // the cash lines (a header account) or the revenue lines (rows' accounts), the default
      // line kept there too, so that rows without an account still find it.
      QString keep;
      QVariantList ps{numreg};
      if (needsDefault) keep = QStringLiteral(" AND (NOTE IS NULL OR RTrim(NOTE) <> '<*>')");
      if (own) {
        keep += ownRowFlag ? QStringLiteral(" AND substr(NUMCONTO, 1, 1) = '8'")
                           : QStringLiteral(" AND substr(NUMCONTO, 1, 1) = ?");
        if (!ownRowFlag) ps << r.param("GENCAS").left(1);
      } else {
        for (const char* c : {"GENCLI", "GENCLIE", "GENFOR", "GENFORE"}) {
          if (r.param(c).isEmpty()) continue;
          // COALESCE makes a null account count as empty text. A plain comparison with NULL would
          // not be true, and such lines would escape the clearing. Empty parameters are skipped
          // above because comparing with '' would spare the lines without an account.
          keep += QStringLiteral(" AND substr(COALESCE(NUMCONTO, ''), 1, 3) <> ?");
          ps << r.param(c).left(3);
        }
        for (const char* c :
             {purchase ? "GENIVAA" : "GENIVAV", "GENIVAC", purchase ? "GENIVAACEE" : "GENIVAVCEE",
              purchase ? "GENIVAASOSP" : "GENIVAVSOSP", "GENIVAI", "GENCAS"}) {
          if (r.param(c).isEmpty()) continue;
          keep += QStringLiteral(" AND COALESCE(NUMCONTO, '') <> ?");
          ps << r.param(c);
        }
      }
      r.deleteRows(r.tPNa, QStringLiteral("NUMREG = ?") + keep, ps);
      // Writing slot by slot; the charges join the slots of their accounts.
      double running = 0;
      bool conaiMade = false;
      int conaiSlot = -1;
      // Has no fixed end: empty slots are appended so that charges not yet placed, and then the
      // CONAI total, each find one. The loop stops at an empty slot once no charge is left and the
      // CONAI turn has been used.
      for (int i = 0;; ++i) {
        if (i >= accounts.size()) accounts.append(AccountSlot{});
        AccountSlot& a = accounts[i];
        bool chargesLeft = false;
        for (const Charge& c : charges) chargesLeft = chargesLeft || !c.placed;
        if (a.amount == 0 && !chargesLeft && a.account.isEmpty()) {
          if (conaiMade) break;
          conaiMade = true;
          if (!purchase && cause != 9 && !r.param("GENCONAI").isEmpty()) {
            conaiSlot = i;
            a.account = r.param("GENCONAI");
            a.amount = amountOf(H, "TOTCONAI");
            if (amountOf(H, "PERC_IND") > 0) a.nonDeductible = amountOf(H, "TOTIVACONAI");
          }
          if (a.account.isEmpty() && a.amount == 0) break;
        }
        // The discounts come off before the charges join, as the charges are not discounted: 500
        // with SCONTO1 10 gives 450, and a charge of 20 on the same account makes 470. The CONAI
        // slot is left out for the same reason.
        if (cause != 9 && a.amount > 0 && i != conaiSlot) {
          if (amountOf(H, "SCONTO1") > 0) {
            a.amount -= a.amount * amountOf(H, "SCONTO1") / 100;
            a.nonDeductible -= a.nonDeductible * amountOf(H, "SCONTO1") / 100;
          }
          if (thresholdDiscount) {
            a.amount -= a.amount * amountOf(H, "SCONTO") / 100;
            a.nonDeductible -= a.nonDeductible * amountOf(H, "SCONTO") / 100;
          }
        }
        // A slot holding rows without an account must not take over a charge's account, because
        // its amount belongs to the default line. An empty slot does take the account of the first
        // charge still open, and then gathers the other charges with that account.
        if (!(a.account.isEmpty() && a.amount > 0)) {
          for (Charge& c : charges) {
            if (c.placed) continue;
            if (a.account.isEmpty()) a.account = c.account;
            if (c.account == a.account) {
              a.amount += c.amount;
              c.placed = true;
            }
          }
        }
        // The running sum leaves out the non-deductible tax, because it is compared with totxxx,
        // which does not contain it either.
        running += rnd(a.amount);
        a.amount = rnd(a.amount + a.nonDeductible);
        qlonglong line = 0;
        if (a.account.isEmpty()) {
          QSqlQuery q = r.cn->exec(QStringLiteral("SELECT SQZ FROM ") + r.tPNa +
                                       QStringLiteral(" WHERE NUMREG = ? AND RTrim(NOTE) = '<*>' "
                                                      "LIMIT 1"),
                                   {numreg});
          if (!q.next()) {
            inform(core::DizionMsg(108), ui::vbInformation);
            throw PostingStopped{};
          }
          line = q.value(0).toLongLong();
          q.finish();
          r.cn->Execute(
              QStringLiteral("UPDATE ") + r.tPNa + QStringLiteral(" SET NOTE = NULL WHERE SQZ = ?"),
              {line});
          if (lineSet(line, a.amount, true)) creditSide = true;
        } else {
          // A new line of the slot's account starts from 0: it is written with the amount.
          const bool debit = tipoCaus == QLatin1String("C") || (own && !ownRowFlag);
          line =
              r.addChartLine(numreg, a.account, debit ? QStringLiteral("D") : QStringLiteral("A"),
                             rnd(a.amount), QString());
          if (!debit) creditSide = true;
        }
        if (!firstLine) firstLine = line;
      }
      // Rounding slot by slot can drift a few cents from the document's total. Up to 0.05 is added
      // to the first line written: 100.00 against 99.98 adds 0.02. A larger difference is left as
      // it is. The tiny extra lets a difference of exactly 0.05 pass despite binary fractions.
      const double diff = rnd(totxxx - running);
      if (firstLine && diff != 0 && std::abs(diff) <= 0.05 + 0.0000001)
        lineSet(firstLine, diff, true);
    }

    // 15. The line walk: counterparty, totals, VAT and withholding.
    step = QStringLiteral("Completing rows ...");
    // Needed in the Template way only, since the per-account way gives CONAI a slot of its own.
    // The amount is held back from the revenue line in step 15 and gets its own line in step 19.
    const double conaiTotal = way == Template && cause != 9 && tipoCaus != QLatin1String("C") &&
                                      clfrCaus != QLatin1String("F") && amountOf(H, "TOTCONAI") > 0
                                  ? amountOf(H, "TOTCONAI")
                                  : 0;
    QString partySide;
    qlonglong revenueLine = 0;
    bool revenueCredit = false;
    double debits = 0;
    {
      auto lines = db::Recordset::create();
      lines->Open(QStringLiteral("SELECT * FROM ") + r.tPNa +
                      QStringLiteral(" WHERE NUMREG = ? ORDER BY SQZ"),
                  r.cn, db::adOpenKeyset, db::adLockOptimistic, {numreg});
      if (lines->eof()) {
        inform(core::DizionMsg(108), ui::vbInformation);
        throw PostingStopped{};
      }
      for (; !lines->eof(); lines->MoveNext()) {
        db::Recordset& l = *lines;
        const QString account = l("NUMCONTO").toString().trimmed();
        const QString p3 = account.left(3);
        const QString side = l("DAREAVERE").toString().trimmed();
        const char* col = side == QLatin1String("D") ? "IMPORTO" : "IMPORTO1";
        const bool party = p3 == QLatin1String("300") || p3 == QLatin1String("301") ||
                           p3 == QLatin1String("700") || p3 == QLatin1String("701");
        if (party) {
          // The general account of the template becomes the party's own: two leading digits, then
          // 1 for a foreign party or 0, then the code padded to seven digits. Code 123 on a 300
          // account gives 3000000123.
          l("NUMCONTO") = QString(account.left(2) + (estero ? u'1' : u'0') +
                                  QString::number(CodCF).rightJustified(7, u'0').left(7));
          l("DESCR1") = Nomcf.left(30);
          l("DESCR2") = Nomcf.mid(30, 10);
        }
        if (p3 == QLatin1String("420") || p3 == QLatin1String("421")) l(col) = rnd(totxxx + totiva);
        if (party) {
          // The party's line carries what is really due. With 1000 taxable, 220 of tax and 200
          // withheld it gets 1020; for an intra-EU document the tax is left out, which gives 800.
          l(col) = rnd(eu ? totxxx - withholding : totxxx + totiva - withholding);
          if (selfCause && side == QLatin1String("D") &&
              (p3 == QLatin1String("700") || p3 == QLatin1String("701")))
            l(col) = totiva;
          partySide = side;
        }
        // Step 14 wrote nothing in the Template way, so the revenue or cost line gets its amount
        // here. Lines of the Single and PerAccount ways already hold theirs and are left alone
        // unless `own` is set.
        if ((account.startsWith(u'8') || account.startsWith(u'9')) && !ownRowFlag) {
          if (way == Template) {
            l(col) = rnd(totxxx - conaiTotal);
            revenueLine = l("SQZ").toLongLong();
            revenueCredit = side != QLatin1String("D");
          } else if (own) {
            l("IMPORTO1") = totxxx;
          }
        }
        if (p3 == QLatin1String("762") || p3 == QLatin1String("342")) l(col) = totiva;
        if (p3 == QLatin1String("341") && withholding != 0) l(col) = withholding;
        if (l.EditMode() != db::adEditNone) l.Update();
        // Summed after the amounts of the line are set, because step 20 uses this total for the
        // head of a self-invoice.
        if (side == QLatin1String("D")) debits += l("IMPORTO").toDouble();
      }
      lines->Close();
    }

    // 16. Non-deductible and intra-EU VAT lines.
    if (eu || (nonDeductible && (way != Template || revenueLine != 0))) {
      bool sideFlag = nonDeductible;
      if (!eu) {
        if (way != Template) {
          // The lines of the single-account and per-account ways hold the non-deductible VAT.
          sideFlag = creditSide;
        } else {
          // Taxable 100, tax 22 and 8.80 non-deductible put 108.80 on the revenue or cost line,
          // and the loop below adds 8.80 to the VAT account on the opposite side. Both sides of
          // the entry then come to 130.80, the figure that goes into DARE and AVERE.
          sideFlag = lineSet(revenueLine, totxxx + nonDeductibleTotal, false);
          Q_UNUSED(revenueCredit);
        }
      } else {
        sideFlag = false;
      }
      // The second pass serves intra-EU documents only. Outside credit notes the first pass writes
      // the tax in credit on GENIVAVCEE and the second the same tax in debit on GENIVAACEE, so the
      // two cancel out. The other documents leave after one line.
      for (int pass = 0; pass < 2; ++pass) {
        const double amount = eu ? totiva : nonDeductibleTotal;
        if (creditNote && !(eu && sideFlag)) sideFlag = e("SOGGETTO").toLongLong() == 0;
        const QString account = eu ? (sideFlag ? r.param("GENIVAACEE") : r.param("GENIVAVCEE"))
                                   : (sideFlag ? genIvaV : genIvaA);
        r.addChartLine(numreg, account, sideFlag ? QStringLiteral("D") : QStringLiteral("A"),
                       amount, eu ? core::DizionMsg(1204) : core::DizionMsg(1202),
                       core::DizionMsg(374));
        dare = totxxx + totiva + nonDeductibleTotal;
        if (eu && !sideFlag) {
          sideFlag = true;
          continue;
        }
        break;
      }
    } else {
      dare = totxxx + totiva;
    }
    e("DARE") = rnd(dare);
    e("AVERE") = rnd(dare);

    // 17. Open items.
    step = QStringLiteral("Open items ...");
    if (e("NOAPRCHIUD").toLongLong() != 0 && gestPart && !selfCause) {
      const bool customer = e("SOGGETTO").toLongLong() != 1;
      // A party that is not a customer is passed with a negative code, 45 as -45, and its document
      // number is taken from FATTFORN instead of NUMDOC.
      qlonglong party = customer ? CodCF : -qlonglong(CodCF);
      qlonglong number = customer ? e("NUMDOC").toString().trimmed().toLongLong()
                                  : e("FATTFORN").toString().trimmed().toLongLong();
      double amount = e("DARE").toDouble();
      double second = amountOf(H, "TOTIND");
      // Only what is still to be paid becomes an open item: a DARE of 1220 with ACCONTO 200 and
      // ABBUONO 20 leaves 1000. DARE has to be read here, before step 18 raises it by those same
      // amounts.
      if (cause != 9)
        for (const char* c : {"ACCONTO", "ABBUONO", "TOTOMAG", "CAPARRA"}) {
          amount -= amountOf(H, c);
          second -= amountOf(H, c);
        }
      // The condition is never true, so this opens the table's columns without loading any of its
      // rows.
      auto items = db::Recordset::create();
      items->Open(QStringLiteral("SELECT * FROM ") + r.tPartite + QStringLiteral(" WHERE 1 = 0"),
                  r.cn);
      QString mode = QStringLiteral("1001");
      QString date = textOf(H, "DATA");
      QString sideText = partySide;
      qlonglong terms = e("CODICE_PAG").toLongLong();
      QString causeText = e("CAUSALE").toString();
      double vat = totiva - contributionVat;
      QVariant secondTotal = second;
      double causeNumber = cause;
      QVariant protocol = e("NUMPROT").Value();
      bool quiet = false;
      bool unpaid = e("INSOLUTO").toLongLong() != 0;
      int purchaseFlag = cause == 2 ? 2 : 0;
      qlonglong key = numreg;
      docengine::CalcPg(mode, key, date, number, sideText, terms, party, causeText, amount, vat,
                        secondTotal, items, MyrdO, causeNumber, protocol, quiet, unpaid,
                        purchaseFlag);
      // The outcome is read from the connection: once it is marked rollback-only, nothing written
      // in this transaction can be kept, so going on would be pointless.
      if (r.cn->isRollbackOnly()) throw PostingStopped{};
    }

    // 18. Deposit and rounding-discount lines.
    step = QStringLiteral("Deposit rows ...");
    if (cause != 9 && (amountOf(H, "ACCONTO") != 0 || amountOf(H, "ABBUONO") != 0 ||
                       amountOf(H, "TOTOMAG") != 0)) {
      struct Extra {
        QString account;
        const char* label;
        double amount;
        int missing;
      };
      // Each amount gets a line on its own account, and a single line on the party's side balances
      // them. For a sale with a deposit of 200 and a discount of 20 that means debits of 200 and
      // 20, a credit of 220, and head totals higher by 220. A purchase swaps the sides.
      QList<Extra> extras;
      if (amountOf(H, "ACCONTO") != 0)
        extras.append({r.param("GENCAS"), "Acconto", amountOf(H, "ACCONTO"), 109});
      if (amountOf(H, "ABBUONO") != 0 || amountOf(H, "TOTOMAG") != 0)
        extras.append({r.param(purchase ? "PAABB" : "PVABB"), "Abbuono",
                       amountOf(H, "ABBUONO") + amountOf(H, "TOTOMAG"), 110});
      double written = 0;
      bool complete = true;
      for (const Extra& x : extras) {
        QString d1, d2;
        if (!r.chart(x.account, d1, d2)) {
          inform(x.missing == 109 ? core::DizionMsg(109) : core::DizionMsg(110), ui::vbInformation);
          complete = false;
          break;
        }
        r.addLine(numreg, x.account, purchase ? QStringLiteral("A") : QStringLiteral("D"), x.amount,
                  core::DizionMsg(1209) + u' ' + QLatin1String(x.label) + QStringLiteral(" *"), d1,
                  d2);
        written += x.amount;
      }
      if (complete) {
        const QString account =
            (purchase ? QStringLiteral("70") : QStringLiteral("30")) +
            (estero ? QStringLiteral("1")
                    : QString(u'0' + QString::number(CodCF).rightJustified(7, u'0').left(7)));
        r.addLine(numreg, account, purchase ? QStringLiteral("D") : QStringLiteral("A"), written,
                  core::DizionMsg(1206), Nomcf.left(30), Nomcf.mid(30, 10));
        e("DARE") = rnd(e("DARE").toDouble() + written);
        e("AVERE") = rnd(e("AVERE").toDouble() + written);
      }
    }

    // 19. The CONAI line.
    if (conaiTotal != 0) {
      // Puts back the amount that step 15 held off the revenue line, in credit or, for a credit
      // note, in debit.
      QString d1, d2;
      const QString account = r.param("GENCONAI");
      if (!account.isEmpty() && r.chart(account, d1, d2))
        r.addLine(numreg, account, creditNote ? QStringLiteral("D") : QStringLiteral("A"),
                  conaiTotal, core::DizionMsg(1207), d1, d2);
    }

    // 20. Self-invoice: the head's totals are its debits.
    if (selfCause) {
      // Replaces the totals of step 16, which do not fit a self-invoice whose party line carries
      // the tax alone.
      e("DARE") = rnd(debits);
      e("AVERE") = rnd(debits);
    }

    // 21. Closing: the head saved and the transaction committed.
    step = QStringLiteral("Saving registration ...");
    // Writes the head's last values, DARE and AVERE of steps 16 to 20 among them, and so has to
    // come before the commit.
    e.Update();
    head->Close();
    r.commit();
    return PostingStatus::Posted;
  } catch (const PostingStopped&) {
    // The totals are references to the caller's variables and may have been changed in steps 9 to
    // 12; they are put back so that a failed posting leaves the caller with its own figures.
    if (run) run->fail();
    totxxx = totxxxIn;
    totiva = totivaIn;
    return PostingStatus::Failed;
  } catch (const std::exception& ex) {
    if (run) run->fail();
    totxxx = totxxxIn;
    totiva = totivaIn;
    core::MsgErroreSect(core::ErrObject::from(ex), QStringLiteral("Sect. GestPNota1() - ") + step);
    return PostingStatus::Failed;
  }
}

}  // namespace accounting
