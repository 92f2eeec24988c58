/*
 * Turns a document's or journal registration's payment terms into instalment rows, and moves a
 * header from one set of terms to another. CalcPg first works out totals in company money and in
 * the document's currency, looks up terms and counterparty and asks its questions, then in one
 * transaction deletes the old rows and writes the new ones. The due dates come from CalcolaDtScad1
 * for the first instalment and CalcolaDtScad2 for the following ones, which must be called in that
 * order because they pass the unshifted date along. CambioPagam works on the header's terms code
 * and collection charge and writes no instalments.
 */
#include "docengine/payments.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <stdexcept>

#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/procedure.h"
#include "core/values/numbers.h"
#include "docengine/bom.h"
#include "docengine/documents.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"
#include "platform/ui/dialogs.h"

namespace docengine {

namespace db = platform::db;
using platform::ui::Dialogs;

namespace {

// The session's six-digit date format decides whether the month precedes the day; a format that
// does not begin with mm gives day first.
bool dueMonthFirst() {
  return core::session().FmtData6.trimmed().startsWith(QLatin1String("mm"), Qt::CaseInsensitive);
}

// Codes are compared as exact text, so the caller's mode must carry no blanks or leading zeros.
bool scheduleCodeIn(const QString& code, std::initializer_list<const char*> codes) {
  for (const char* c : codes)
    if (code == QLatin1String(c)) return true;
  return false;
}

// A column of a record that may not have it (a journal header has no CONAI columns): null.
QVariant headerValue(db::Recordset* rs, const char* column) {
  // A closed recordset or one without a current row also reads as null, so callers can probe a
  // header that may be empty; toInt() on that null gives 0, which the flag tests rely on.
  if (!rs || !rs->isOpen() || rs->eof() || rs->bof()) return QVariant();
  if (!rs->fields().contains(QLatin1String(column))) return QVariant();
  return rs->field(column).Value();
}
double headerAmount(db::Recordset* rs, const char* column) {
  const QVariant v = headerValue(rs, column);
  return v.isNull() ? 0.0 : v.toDouble();
}
// Null and blank text count as not set, but a stored 0 counts as set.
bool scheduleIsSet(const QVariant& v) { return !v.isNull() && !v.toString().trimmed().isEmpty(); }

// The number of decimals is the session's NumDec, whatever the function's name suggests.
double round2(double v) { return core::Arrotonda(v, core::session().NumDec); }

// The day of a month, or its last day when the month is shorter.
QDate dayOfMonth(const QDate& d, int day) {
  // A day of 0 or less becomes the 1st, and day 31 in April becomes the 30th.
  const int last = d.daysInMonth();
  return QDate(d.year(), d.month(), std::clamp(day, 1, last));
}

QDate endOfMonth(const QDate& d) { return QDate(d.year(), d.month(), d.daysInMonth()); }

// One rule of a due date: the rule number (null = none) and its days.
QDate applyRule(const QDate& from, const QVariant& rule, int days, bool first) {
  // No rule leaves the date untouched, whereas a number that matches none of the cases below falls
  // through to the end of the starting month.
  if (rule.isNull() || rule.toString().trimmed().isEmpty()) return from;
  const int r = rule.toInt();
  // The rules of the first date and of the following ones are numbered apart.
  const int addDays = 1;
  const int fixedDay = first ? 7 : 4;
  const int nextFirst = first ? 8 : 5;
  if (r == addDays) return from.addDays(days);
  if (r == fixedDay) {
    // With day 15, 10 March gives 15 March, but 15 March itself moves on to 15 April. With day 31,
    // 30 April counts as reached and gives 31 May.
    QDate d = from;
    // A fixed day past the month's end counts as reached on the month's last day.
    if (from.day() >= std::min(days, from.daysInMonth())) d = from.addMonths(1);
    return dayOfMonth(d, days);
  }
  if (r == nextFirst) return endOfMonth(from).addDays(1);
  // The month rules are not consecutive, because the fixed-day and next-month rules sit between
  // them. For the first date, rules 3 to 6 add 1 to 4 months and 9 and 10 add 5 and 6; for the
  // following dates, rules 2 and 3 add 1 and 2, and 6 and 7 add 3 and 4.
  int months = 0;
  if (first) {
    if (r >= 3 && r <= 6) months = r - 2;
    if (r == 9 || r == 10) months = r - 4;
  } else {
    if (r == 2 || r == 3) months = r - 1;
    if (r == 6 || r == 7) months = r - 3;
  }
  // Adding months shortens the day where needed, so 31 January plus one month is still in February
  // before the month end is taken.
  return endOfMonth(from.addMonths(months));
}

// A due date in an excluded month moves to the given day of the next month. The second test sees
// the result of the first: with months 8 and 9 excluded, a date in August goes to September and
// then to October. The extra days come last, and the months are not tested again after them.
QDate applyShifts(QDate d, const DueDateShifts& s) {
  if (s.month1 > 0 && d.month() == s.month1) d = dayOfMonth(d.addMonths(1), s.day1);
  if (s.month2 > 0 && d.month() == s.month2) d = dayOfMonth(d.addMonths(1), s.day2);
  if (s.extraDays > 0) d = d.addDays(s.extraDays);
  return d;
}

// Day, month and two-digit year are zero-padded: 5 March 2024 gives 05/03/24 with a slash and
// 050324 without, or 03/05/24 and 030524 when the month comes first.
QString pairs(const QDate& d, const QString& separator) {
  const QString dd = QStringLiteral("%1").arg(d.day(), 2, 10, QLatin1Char('0'));
  const QString mm = QStringLiteral("%1").arg(d.month(), 2, 10, QLatin1Char('0'));
  const QString yy = QStringLiteral("%1").arg(d.year() % 100, 2, 10, QLatin1Char('0'));
  return dueMonthFirst() ? mm + separator + dd + separator + yy
                         : dd + separator + mm + separator + yy;
}

// The kind letter of a customer-side code, empty for the supplier side.
QString kindLetter(const QString& code) {
  if (scheduleCodeIn(code, {"10", "301"})) return QStringLiteral("V");
  if (scheduleCodeIn(code, {"13", "304"})) return QStringLiteral("A");
  if (scheduleCodeIn(code, {"14", "303"})) return QStringLiteral("N");
  if (scheduleCodeIn(code, {"33", "305"})) return QStringLiteral("R");
  if (scheduleCodeIn(code, {"38", "306"})) return QStringLiteral("X");
  return QString();
}

// For these codes CalcPg takes the amounts as they are, with a rate of 1 and no deductions.
bool isRecordCode(const QString& code) {
  return scheduleCodeIn(code, {"301", "303", "304", "305", "306"});
}
// For these codes the instalments are copied into the SCADTOT and SCADDAT columns of the target
// record as well as written as rows.
bool isHeaderCode(const QString& code) {
  return scheduleCodeIn(code, {"10", "11", "13", "14", "33", "38"});
}

// The values are only set in the current record; saving it is left to whoever holds the recordset.
void clearHeaderInstalments(db::Recordset& rs) {
  for (int i = 1; i <= 5; ++i) {
    rs(QStringLiteral("SCADTOT") + QString::number(i)) = 0.0;
    rs(QStringLiteral("SCADDAT") + QString::number(i)) = QString();
  }
}

// The condition on a date-text column's year, for a bound year.
QString yearCondition(const QString& column) {
  // The fragment begins with AND, so it must follow another condition, and the year must be bound
  // as four-digit text at the matching place.
  return QStringLiteral(" AND substr(") + dateSql(column) + QStringLiteral(", 1, 4) = ?");
}

struct Series {
  QString condition;
  QVariantList params;
};
// A null and a blank series are treated as the same one. The condition and its parameters travel
// together: whoever appends the text must append the parameters at the same position in the list.
Series seriesOf(db::Recordset* header) {
  const QString s = headerValue(header, "NUMEROBIS").toString().trimmed();
  if (!s.isEmpty()) return {QStringLiteral(" AND NUMEROBIS = ?"), {s}};
  return {QStringLiteral(" AND (NUMEROBIS IS NULL OR RTrim(NUMEROBIS) = '')"), {}};
}

// The connections a run opens, closed when it ends.
struct RunConnections {
  db::ConnectionPtr varie, anni, clienti;
  // Closing in the destructor covers early returns and exceptions alike; connections that were
  // never opened are skipped.
  ~RunConnections() {
    for (auto* c : {&varie, &anni, &clienti})
      if (*c && (*c)->isOpen()) (*c)->Close();
  }
};

// A failed open gives a null pointer instead of an exception, and CalcPg answers it by returning
// -1 before it has deleted anything.
db::ConnectionPtr openScheduleCatalog(const QString& path) {
  db::ConnectionPtr cn;
  db::RecordsetPtr none;
  if (core::ApriDBAdo(nullptr, nullptr, path, QString(), cn, none) != 0) return nullptr;
  return cn;
}

// The amounts of one instalment in both currencies.
struct Share {
  double company = 0;
  double currency = 0;
};

}  // namespace

// The slash form goes into document schedules and header columns, the six-digit form into a
// journal's open items.
QString slashDate(const QDate& date) { return pairs(date, QStringLiteral("/")); }
QString sixDigitDate(const QDate& date) { return pairs(date, QString()); }

void FineMese(QDate& date) {
  core::runProcedure(QStringLiteral("Sect. FineMese()"), [&] {
    // The check comes before the assignment, so an invalid date throws and the caller's variable
    // keeps its value.
    if (!date.isValid()) throw std::invalid_argument("not a date");
    date = endOfMonth(date);
  });
}

// On entry `due` holds the starting date. On return it holds the shifted first due date, while
// `unshifted` keeps the date before the shifts as the starting point for CalcolaDtScad2.
void CalcolaDtScad1(db::Recordset& terms, QDate& due, QDate& unshifted,
                    const DueDateShifts& shifts) {
  core::runProcedure(QStringLiteral("Sect. CalcolaDtScad1() - Phase 1 ..."), [&] {
    const QDate d = applyRule(due, terms(QStringLiteral("INIZIO_SCAD")).Value(),
                              terms(QStringLiteral("INIZIO_GG")).Value().toInt(), true);
    unshifted = d;
    due = applyShifts(d, shifts);
  });
}

void CalcolaDtScad2(db::Recordset& terms, QDate& due, QDate& unshifted,
                    const DueDateShifts& shifts) {
  core::runProcedure(QStringLiteral("Sect. CalcolaDtScad2() - Phase 1 ..."), [&] {
    // Counting from the unshifted date keeps a shift from carrying into later instalments. With
    // rule 2 and August moved to 10 September, 31 July leads to 31 August, shown as 10 September;
    // the next date is 30 September, where counting from the shifted one would give 31 October.
    const QDate d = applyRule(unshifted, terms(QStringLiteral("INTERVALLO")).Value(),
                              terms(QStringLiteral("INTERV_GG")).Value().toInt(), false);
    unshifted = d;
    due = applyShifts(d, shifts);
  });
}

// Returns 0 when the schedule was written or just purged, and -1 when a No, unknown terms of a
// document or a catalog that did not open stopped it. Several parameters are also outputs: `mode`
// becomes 1000 after a journal purge, `gross` ends as the total actually split, and `vat`,
// `totInd`, `terms` and `quiet` may change. For a journal, `party` is the document number,
// `previousTerms` the counterparty's code, negative for a supplier, `previousText` the note, and
// `nameOrSide` the side, where A means AVERE.
int CalcPg(QString& mode, qlonglong& number, QString& date, qlonglong& party, QString& nameOrSide,
           qlonglong& terms, qlonglong& previousTerms, QString& previousText, double& gross,
           double& vat, QVariant& totInd, const db::RecordsetPtr& target,
           const db::RecordsetPtr& header, double& causal, QVariant& protocol, bool& quiet,
           bool& unpaid, int& purchase) {
  // Declared before `rows`, so the recordset is released first and the connections are closed
  // after it.
  RunConnections cns;
  db::RecordsetPtr rows;
  return core::runProcedureBox(QStringLiteral("Sect. CalcPg() - rifsez"), [&]() -> int {
    core::Session& s = core::session();
    // 1. Mode.
    const bool fromJournal = mode == QLatin1String("1002");
    // From here on both journal modes read 1001, so the origin has to be remembered in
    // `fromJournal` and `fromDocument`.
    if (fromJournal) mode = QStringLiteral("1001");
    const bool fromDocument = mode == QLatin1String("1001") && !fromJournal;
    const int code = mode.toInt();
    // Code 3000 is numerically among the journals but is a job order: its rows go to the caller's
    // recordset like a journal's, but with the columns of a document schedule and without a purge
    // here.
    const bool journal = code >= 1000 && code != 3000;
    const bool jobOrder = code == 3000;
    const bool supplierJournal = journal && previousTerms < 0;
    db::Recordset* head = header.get();
    db::Recordset* tgt = target.get();

    // 2. CONAI.
    const bool noConai = scheduleCodeIn(mode, {"302", "11"}) || causal == 2 || causal == 22 ||
                         (mode == QLatin1String("1001") && previousTerms < 0);
    if (!noConai && headerValue(head, "SOGGCONAI").toInt() != 0) {
      gross += headerAmount(head, "TOTCONAI");
      if (!totInd.isNull()) totInd = totInd.toDouble() + headerAmount(head, "TOTCONAI");
      vat += headerAmount(head, "TOTIVACONAI");
    }

    // 3. Rates and deductions: a document's amounts are in its currency (company = amount x
    // CAMBIO); a journal's are in the company's (currency = amount / CAMBIO).
    const bool documentCode = code < 1000 && !isRecordCode(mode);
    double rate = 1;
    double deductions = 0;
    if (documentCode) {
      // A document takes its rate from the target record, while journals and job orders take it
      // from the header; a missing or zero CAMBIO counts as 1.
      const double c = headerAmount(tgt, "CAMBIO");
      rate = c > 0 ? c : 1;
      for (const char* col : {"ACCONTO", "ABBUONO", "CAPARRA", "TOTOMAG"})
        deductions += headerAmount(tgt, col);
    } else if (code >= 1000) {
      const double c = headerAmount(head, "CAMBIO");
      rate = c > 0 ? c : 1;
    }
    const bool inCurrency = documentCode;
    // Amount and deductions are converted and rounded apart, then subtracted. A document of 100
    // with deductions of 10 at CAMBIO 1.2 gives 120 - 12 = 108 in company money and 90 in its
    // currency; a journal amount of 120 at the same rate gives 120 and 100.
    auto both = [&](double amount, double& company, double& currency) {
      if (inCurrency) {
        company = round2(amount * rate) - round2(deductions * rate);
        currency = round2(amount) - round2(deductions);
      } else {
        company = round2(amount) - round2(deductions);
        currency = round2(amount / rate) - round2(deductions / rate);
      }
    };
    double T = 0, C = 0, TI = 0, CI = 0;
    both(gross, T, C);
    // A null or zero `totInd` means there is no replacement amount, and the gross total stays in
    // use.
    const bool hasInd = !totInd.isNull() && totInd.toDouble() != 0;
    if (hasInd) both(totInd.toDouble(), TI, CI);
    double vatT = inCurrency ? round2(vat * rate) : vat;
    double vatC = inCurrency ? vat : round2(vat / rate);

    // 4. The start of the first due date.
    const QDate docDate = documentDate(date);
    // Old rows are matched by number and year together, so a document with the same number in
    // another year is left alone.
    const QString year = QString::number(docDate.year());

    // 5. EU flag.
    bool eu = false;
    // CEE counts only together with ESTERO. Supplier documents carry the two flags on the target
    // record, supplier journals on the header.
    if (scheduleCodeIn(mode, {"302", "11"}) && headerValue(tgt, "ESTERO").toInt() != 0)
      eu = headerValue(tgt, "CEE").toInt() != 0;
    if (code >= 1000 && previousTerms < 0 && headerValue(head, "ESTERO").toInt() != 0)
      eu = headerValue(head, "CEE").toInt() != 0;

    // 6. Series.
    const Series series = seriesOf(head);

    // 7. Terms: looked up before anything changes.
    cns.varie = openScheduleCatalog(s.PathAltro + QStringLiteral("VARIE.mdf"));
    if (!cns.varie) return -1;
    auto pag = db::Recordset::create();
    pag->Open(QStringLiteral("SELECT * FROM tbPagam WHERE CODICE_PAG = ?"), cns.varie,
              db::adOpenStatic, db::adLockReadOnly, {terms});
    // Terms 0 is a valid request to remove the schedule and needs no row in tbPagam. For journals
    // and job orders unknown terms are an exception, not a message.
    if (terms != 0 && pag->eof()) {
      if (code < 1000) {
        // Unknown terms leave the record's instalments as they are.
        Dialogs::msgBox(core::DizionMsg(208), platform::ui::vbInformation);
        terms = 0;
        return -1;
      }
      throw std::runtime_error("payment terms " + std::to_string(terms) + " not found");
    }
    // Terms with no instalments skip the document questions below; unless `unpaid` is set, the run
    // then deletes the old rows and writes none.
    if (terms > 0 && pag->field("NUMERO_RATE").Value().toInt() == 0) quiet = true;

    // 8. Rows recordset.
    const QString letter = kindLetter(mode);
    QString table;
    QString docWhere;
    QVariantList docParams;
    // The parameters are added in the order of the question marks: letter where there is one,
    // number, year, series. Journals and job orders leave `table` empty, and the transaction step
    // further down tests for that.
    if (!journal && !jobOrder) {
      table = letter.isEmpty() ? QStringLiteral("tbSospA") : QStringLiteral("tbSosp");
      if (!letter.isEmpty()) {
        docWhere = QStringLiteral("CNT = ? AND ");
        docParams << letter;
      }
      docWhere +=
          QStringLiteral("NUMERO = ?") + yearCondition(QStringLiteral("DATA")) + series.condition;
      docParams << number << year;
      docParams += series.params;
      cns.anni = openScheduleCatalog(s.PathDitta + QStringLiteral("ANNI.mdf"));
      if (!cns.anni) return -1;
    }

    // 9. Questions.
    if (code < 1000 && !quiet && T != 0) {
      auto old = db::Recordset::create();
      old->Open(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE ") + docWhere,
                cns.anni, db::adOpenStatic, db::adLockReadOnly, docParams);
      if (!old->eof()) {
        // SURIBA is read for the customer table alone; the order of the two tests keeps it from
        // being read on tbSospA.
        const bool presented =
            table == QLatin1String("tbSosp") && old->field("SURIBA").Value().toInt() != 0;
        if (presented ||
            old->field("CONTROLLO").Value().toString().trimmed() == QLatin1String("*")) {
          if (Dialogs::msgBox(core::DizionMsg(210),
                              platform::ui::vbYesNo | platform::ui::vbQuestion) !=
              platform::ui::vbYes) {
            // The caller may already have put the new terms in the header, so a No puts the
            // previous code and description back while the old rows stay.
            if (isHeaderCode(mode) && previousTerms > 0) {
              (*tgt)("CODICE_PAG") = previousTerms;
              (*tgt)("TIPO") = previousText;
            }
            return -1;
          }
        }
      } else if (terms != 0) {
        if (Dialogs::msgBox(core::DizionMsg(209),
                            platform::ui::vbYesNo | platform::ui::vbQuestion) !=
            platform::ui::vbYes) {
          // There are no old rows here, so after a No the header must not show instalments either.
          if (!isRecordCode(mode)) clearHeaderInstalments(*tgt);
          return -1;
        }
      }
    }

    // 10. TOTIND replaces the amount.
    if (hasInd) {
      T = TI;
      C = CI;
    }
    // 11. Self-invoice.
    bool selfInvoice = false;
    if (s.AutoFatt) {
      // The flag sits in AUTOFATT on a document header and in FLAG5 on a journal's. When posting,
      // it counts only with `purchase` above 0.
      if (mode == QLatin1String("11") || (fromDocument && purchase > 0))
        selfInvoice = headerValue(head, "AUTOFATT").toInt() != 0;
      if (mode == QLatin1String("302") || (fromJournal && purchase > 0))
        selfInvoice = headerValue(head, "FLAG5").toInt() != 0;
    }
    // 12. VAT not paid to the counterparty, each currency its own VAT.
    if (eu || selfInvoice) {
      T -= vatT;
      C -= vatC;
    }

    // 13. Settled open items.
    // A document's instalments are written in the transaction its caller holds on a
    // connection that reaches ANNI (a batch run: one transaction per document), else on the
    // run's own connection as before; the table is named as that connection names it.
    db::ConnectionPtr rowsCn = journal || jobOrder ? target->ActiveConnection() : cns.anni;
    if (!journal && !jobOrder) {
      if (db::ConnectionPtr joined = db::TransactionScope::openFor({cns.anni->ConnectionString()}))
        rowsCn = joined;
    }
    // A journal's open items are the table of the caller's recordset, named as its connection
    // names it: a posting's connection of another main catalog (PostgreSQL: its own schema
    // only on the search path) reaches ANNI's tbPartite by its catalog.
    const QString partite = journal && !target->updateTable().isEmpty()
                                ? postingTable(rowsCn, *target)
                                : QStringLiteral("tbPartite");
    const QString journalWhere =
        QStringLiteral("NUMREG = ?") + yearCondition(QStringLiteral("DATADOC"));
    // Terms 0 or below skip this question. A No returns before the purge, so the existing items
    // stay as they are.
    if (journal && terms > 0) {
      auto settled = db::Recordset::create();
      settled->Open(
          QStringLiteral("SELECT * FROM ") + partite + QStringLiteral(" WHERE ") + journalWhere,
          rowsCn, db::adOpenStatic, db::adLockReadOnly, {number, year});
      if (!settled->eof() && (settled->field("LIQUID").Value().toInt() != 0 ||
                              settled->field("PAGATO").Value().toInt() != 0)) {
        if (Dialogs::msgBox(core::DizionMsg(211),
                            platform::ui::vbYesNo | platform::ui::vbQuestion) !=
            platform::ui::vbYes)
          return -1;
      }
    }

    // 16. Counterparty, read before the write begins.
    DueDateShifts shifts;
    bool estero = false, gestPart = false, ritenuta = false;
    qlonglong bank = 0;
    QString partyName;
    // A journal picks the table by the sign of the code, a document by its kind letter; job orders
    // belong to customers.
    const bool customerTable = journal ? previousTerms > 0 : (!letter.isEmpty() || jobOrder);
    // With terms 0 no row is written, so the counterparty is not needed and its catalog is not
    // opened.
    if (terms != 0) {
      cns.clienti = openScheduleCatalog(s.PathDitta + QStringLiteral("CLIENTI.mdf"));
      if (!cns.clienti) return -1;
      auto cf = db::Recordset::create();
      cf->Open(QStringLiteral("SELECT MESIESCL1, GGSCAD1, MESIESCL2, GGSCAD2, GGPIU, ESTERO, "
                              "GESTPART, RITENUTA, BANCAINC, NOMINATIVO, FIDO, CODICE FROM ") +
                   (customerTable ? QStringLiteral("tbClienti") : QStringLiteral("tbFornitori")) +
                   QStringLiteral(" WHERE CODICE = ?"),
               cns.clienti, db::adOpenStatic, db::adLockReadOnly,
               {journal ? std::llabs(previousTerms) : party});
      // A counterparty that is not found does not stop the run: the schedule is written without
      // shifts, with the flags off and no name.
      if (!cf->eof()) {
        const QVariant noExcl = pag->field("NOMESIESCL").Value();
        // The counterparty's shifts apply only when NOMESIESCL is explicitly 0 and the terms have
        // a starting rule; a null switches them off as 1 does.
        if (!noExcl.isNull() && noExcl.toInt() == 0 &&
            pag->field("INIZIO_SCAD").Value().toInt() > 0) {
          auto positive = [&](const char* c) { return cf->field(c).Value().toInt(); };
          // A month without a day, or the reverse, is ignored, since the move needs both.
          if (positive("MESIESCL1") > 0 && positive("GGSCAD1") > 0) {
            shifts.month1 = positive("MESIESCL1");
            shifts.day1 = positive("GGSCAD1");
          }
          if (positive("MESIESCL2") > 0 && positive("GGSCAD2") > 0) {
            shifts.month2 = positive("MESIESCL2");
            shifts.day2 = positive("GGSCAD2");
          }
          if (positive("GGPIU") > 0) shifts.extraDays = positive("GGPIU");
        }
        estero = cf->field("ESTERO").Value().toInt() != 0;
        gestPart = cf->field("GESTPART").Value().toInt() != 0;
        // This also clears the RITENUTA flag written on the rows for code 14 and causal 7,
        // whatever the counterparty's record says.
        ritenuta = cf->field("RITENUTA").Value().toInt() != 0 && mode != QLatin1String("14") &&
                   causal != 7;
        if (scheduleIsSet(cf->field("BANCAINC").Value()))
          bank = cf->field("BANCAINC").Value().toLongLong();
        partyName = cf->field("NOMINATIVO").Value().toString().left(20);
      }
      // On documents and job orders a bank set on the header replaces the counterparty's own;
      // journals and record codes do not look at it.
      if (!isRecordCode(mode) && !journal && scheduleIsSet(headerValue(head, "BANCAINC")))
        bank = headerValue(head, "BANCAINC").toLongLong();
    }

    // 17. Withholding, contribution and supplement, on both currencies.
    bool withholdingCode = false;
    if (journal)
      withholdingCode = previousTerms > 0 && causal != 7 && causal != 8;
    else if (!jobOrder)
      withholdingCode = !scheduleCodeIn(mode, {"13", "14", "38", "11"});
    if (withholdingCode && ritenuta) {
      const double ritImp = headerAmount(head, "RITIMP"), ritAcc = headerAmount(head, "RITACC");
      const double enasarco = headerAmount(head, "ENASARCO"),
                   integrat = headerAmount(head, "INTEGRAT");
      const double percIva = headerAmount(head, "PERC_IVA");
      // Starting from 1000 with VAT 220, RITIMP 100, RITACC 20, INTEGRAT 4 and PERC_IVA 22:
      // withholding is 200, the supplement 40 and its VAT 8.80, so VAT becomes 228.80 and the
      // amount 1000 - 200 + 40 + 228.80 = 1068.80. VAT must be raised before the last line, which
      // adds it in full.
      auto apply = [&](double& amount, double& vatAmount) {
        const double b = amount;
        const double w = ritImp > 0 && ritAcc > 0 ? round2(b * ritImp / 100 * ritAcc / 100) : 0;
        const double e = enasarco > 0 ? round2(b * enasarco / 100) : 0;
        const double sup = integrat > 0 ? round2(b * integrat / 100) : 0;
        if (integrat > 0) vatAmount += round2(sup * percIva / 100);
        amount = b - w - e + sup + vatAmount;
      };
      apply(T, vatT);
      apply(C, vatC);
      // The caller gets VAT back in the currency it was passed in.
      vat = inCurrency ? vatC : vatT;
    }

    // With these session settings a posting from a document still writes its open items, and in
    // addition copies the instalments into the document header.
    const bool noSchedulePosting =
        fromDocument && ((previousTerms > 0 && s.NoScPgCl) || (previousTerms < 0 && s.NoScPgFr));
    // An unpaid item is always a single row for the whole amount, however many instalments the
    // terms have.
    const int n = terms == 0 ? 0 : (unpaid ? 1 : pag->field("NUMERO_RATE").Value().toInt());

    // The split of the amount, in both currencies; the last instalment takes the remainder.
    QList<Share> shares;
    if (n > 0) {
      // VAT alone in the first instalment wins over VAT added to it. For 1220 with VAT 220 in
      // three instalments: alone gives 220, 500, 500; added gives 553.33, 333.33, 333.34; neither
      // gives 406.67, 406.67, 406.66. A single instalment takes the plain split, which also avoids
      // dividing by n - 1 = 0.
      const bool vatAlone = pag->field("IVA1RATASOLO").Value().toInt() != 0;
      const bool vatFirst = !vatAlone && pag->field("IVA1RATA").Value().toInt() != 0;
      Share each;
      if (n >= 2 && vatAlone) {
        each = {round2((T - vatT) / (n - 1)), round2((C - vatC) / (n - 1))};
      } else if (n >= 2 && vatFirst) {
        each = {round2((T - vatT) / n), round2((C - vatC) / n)};
      } else {
        each = {round2(T / n), round2(C / n)};
      }
      Share sum;
      for (int i = 1; i <= n; ++i) {
        Share sh = each;
        if (i == 1 && n >= 2 && vatAlone) sh = {vatT, vatC};
        if (i == 1 && n >= 2 && vatFirst) sh = {each.company + vatT, each.currency + vatC};
        // The remainder must override the VAT cases, so that the shares add up exactly to the
        // total in both currencies.
        if (i == n) sh = {round2(T - sum.company), round2(C - sum.currency)};
        sum.company += sh.company;
        sum.currency += sh.currency;
        shares << sh;
      }
    }

    // The header's instalment columns as they were, given back when the write fails.
    QList<std::pair<db::Recordset*, QVariantList>> headerBefore;
    // The list has to be built before the purge, which changes `mode` and blanks the columns. Each
    // record stores amount and date alternately, and the restore in the catch block indexes by
    // that order.
    for (db::Recordset* h :
         {isHeaderCode(mode) ? tgt : nullptr, noSchedulePosting ? head : nullptr}) {
      if (!h) continue;
      QVariantList v;
      for (int i = 1; i <= 5; ++i)
        v << (*h)(QStringLiteral("SCADTOT") + QString::number(i)).Value()
          << (*h)(QStringLiteral("SCADDAT") + QString::number(i)).Value();
      headerBefore.append({h, v});
    }

    // 14-22. Purge and write in one transaction on the rows' connection: the caller's when
    // it holds one there (committed by the caller), else one of its own.
    if (!table.isEmpty())
      table = db::TransactionScope::tableOn(*rowsCn, cns.anni->DefaultDatabase(), table);
    db::TransactionScope tx(rowsCn);
    try {
      // An old instalment or open item that another workstation holds stops the schedule
      // before anything is written.
      if (journal) {
        // The lock and the DELETE use the same condition and parameters, so the rows locked are
        // the rows removed.
        core::writeLockedRows(rowsCn, partite, journalWhere, {number, year}, [&] {
          rowsCn->Execute(
              QStringLiteral("DELETE FROM ") + partite + QStringLiteral(" WHERE ") + journalWhere,
              {number, year});
        });
        // This changes the caller's variable and ends the validity of further tests on 1001; the
        // code below relies on the flags computed earlier.
        mode = QStringLiteral("1000");
      } else if (!jobOrder) {
        core::writeLockedRows(rowsCn, table, docWhere, docParams, [&] {
          rowsCn->Execute(
              QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ") + docWhere,
              docParams);
        });
      }
      // Clearing first matters when the new terms have fewer instalments than the old, as the loop
      // below fills just the positions it reaches.
      if (isHeaderCode(mode)) clearHeaderInstalments(*tgt);
      if (noSchedulePosting) clearHeaderInstalments(*head);
      // The purge was the whole job, and `gross` is returned without the replacement made at the
      // end of a full run.
      if (terms == 0) {
        tx.commit();
        return 0;
      }
      // Journals and job orders add to the caller's recordset. Documents open an empty one on the
      // connection that did the purge, so deletes and inserts share the transaction.
      if (journal || jobOrder) {
        rows = target;
      } else {
        rows = db::Recordset::create();
        rows->Open(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE 1 = 0"),
                   rowsCn);
      }
      // Code 14 stores its instalments negative, in the rows and in the header columns; TOTSALDO
      // does not take this sign.
      const double sign = mode == QLatin1String("14") ? -1 : 1;
      const double cambio = headerAmount(head, "CAMBIO") > 0 ? headerAmount(head, "CAMBIO") : 1;
      const QString valuta = headerValue(head, "VALUTA").toString();
      const QString bis = headerValue(head, "NUMEROBIS").toString().trimmed();
      QDate due = docDate, unshifted;
      CalcolaDtScad1(*pag, due, unshifted, shifts);
      qlonglong newKey = 0;
      for (int i = 1; i <= n; ++i) {
        const Share& sh = shares[i - 1];
        rows->AddNew();
        db::Recordset& r = *rows;
        if (journal) {
          r("NUMREG") = number;
          // A date ending in 24 and document number 123 give 24/000123.
          r("NUMPART") = QString(date.trimmed().right(2) + QLatin1Char('/') +
                                 QStringLiteral("%1").arg(party, 6, 10, QLatin1Char('0')));
          r("NUMDOC") = party;
          r("DATADOC") = date.trimmed();
          r("SOGGETTO") = supplierJournal ? 1 : 0;
          r("CODICE_CF") = std::llabs(previousTerms);
          r("NOMIN_CF") = partyName;
          if (supplierJournal)
            r("FATTFORN") = head->fields().Count() > 0 &&
                                    head->field(0).Name().compare(QLatin1String("NUMERO_DOC"),
                                                                  Qt::CaseInsensitive) != 0
                                ? headerValue(head, "NUMDOC")
                                : headerValue(head, "FATTFORN");
          r(nameOrSide.trimmed() == QLatin1String("A") ? "AVERE" : "DARE") = sh.company;
          r("TOTDOC") = sh.company;
          r("TOTVALUTA") = sh.currency;
          // Every open item carries the total of the whole schedule, not its own share.
          r("TOTSALDO") = T;
          r("TOTIMP") = round2(T / n) - headerAmount(head, "TOTIVA");
          r("NOTE") = previousText;
          r("NUMCAUS") = causal;
          if (protocol.toLongLong() > 0) r("NUMPROT") = protocol.toLongLong();
          r("DATA_SCAD") = sixDigitDate(due);
          if (unpaid) r("INSOLUTO") = 1;
          if (!supplierJournal) {
            r("CODICE_AG") = headerValue(head, "CODICE_AG");
            r("CODICE_AG1") = headerValue(head, "CODICE_AG1");
          }
        } else {
          if (jobOrder) r("NUMERO_DOC") = headerValue(head, "NUMERO_DOC");
          // A job order's own number on the header is preferred, with the passed number used when
          // it is null.
          r("NUMERO") = jobOrder && !headerValue(head, "NUMERO").isNull()
                            ? headerValue(head, "NUMERO")
                            : QVariant(number);
          r("DATA") = date.trimmed();
          if (!letter.isEmpty() || jobOrder) r("CNT") = jobOrder ? QStringLiteral("V") : letter;
          if (!jobOrder) {
            r("CODICE_CF") = party;
            r("NOMIN_CF") = nameOrSide;
            r("ESTERO") = estero ? 1 : 0;
            r("GESTPART") = gestPart ? 1 : 0;
            r("RITENUTA") = ritenuta ? 1 : 0;
          }
          r("CONTROLLO") = QString();
          // Here a job order row holds its own share, while a document row holds the total of the
          // schedule.
          r("TOTSALDO") = jobOrder ? sh.company : T;
          r("TOTXXX") = sign * sh.company;
          r("TOTVALUTA") = sign * sh.currency;
          r("DATA_SCAD") = slashDate(due);
          if (!letter.isEmpty()) {
            r("CODICE_AG") = headerValue(head, "CODICE_AG");
            r("CODICE_AG1") = headerValue(head, "CODICE_AG1");
          }
          if (mode == QLatin1String("11") && scheduleIsSet(headerValue(head, "FATTFORN")))
            r("FATTFORN") = headerValue(head, "FATTFORN");
          if (mode == QLatin1String("302") && scheduleIsSet(headerValue(head, "NUMDOC")))
            r("FATTFORN") = headerValue(head, "NUMDOC");
        }
        if (!journal) r("BANCAINC") = bank;
        if (!bis.isEmpty()) r("NUMEROBIS") = bis;
        r("CODICE_PAG") = terms;
        r("TIPO") = pag->field("TIPO").Value();
        r("TP") = pag->field("TP").Value();
        r("NUMRATA") = i;
        r("CAMBIO") = cambio;
        r("VALUTA") = valuta;
        r.Update();
        // The key is read after Update, once the row is saved; the unpaid relink needs it to tell
        // the new item from the older ones.
        if (journal) newKey = r("SQZ").Value().toLongLong();
        // The header has room for five instalments; later ones exist just as rows.
        if (i <= 5 && isHeaderCode(mode)) {
          (*tgt)(QStringLiteral("SCADTOT") + QString::number(i)) = sign * sh.company;
          (*tgt)(QStringLiteral("SCADDAT") + QString::number(i)) = slashDate(due);
        }
        if (i <= 5 && noSchedulePosting) {
          (*head)(QStringLiteral("SCADTOT") + QString::number(i)) = sh.company;
          (*head)(QStringLiteral("SCADDAT") + QString::number(i)) = slashDate(due);
        }
        // The next date is not computed for an unpaid item, which has no second row.
        if (unpaid) break;
        CalcolaDtScad2(*pag, due, unshifted, shifts);
      }

      // 22. Unpaid relink: the new item replaces the latest suspended item of the document.
      int relinkMessage = 0;
      if (unpaid && journal) {
        // Without a date or document number the older item cannot be searched for; the new item is
        // kept and a message is shown instead.
        if (date.trimmed().isEmpty() || party == 0) {
          relinkMessage = 212;
        } else {
          auto prev = db::Recordset::create();
          prev->Open(QStringLiteral("SELECT SQZ, SOSPESA, INSOLUTO, NUMRATA FROM ") + partite +
                         QStringLiteral(" WHERE SOGGETTO = ? AND CODICE_CF = ? AND DATADOC = ? AND "
                                        "NUMDOC = ?") +
                         series.condition + QStringLiteral(" ORDER BY ") +
                         dateSql(QStringLiteral("DATA_SCAD")) + QStringLiteral(" DESC"),
                     rowsCn, db::adOpenKeyset, db::adLockOptimistic,
                     QVariantList{supplierJournal ? 1 : 0, std::llabs(previousTerms),
                                  date.trimmed(), party} +
                         series.params);
          bool linked = false;
          // Rows come latest due date first. Items that are not suspended and the item just
          // written are passed over, and the first one left is marked INSOLUTO; the new item takes
          // over its instalment number and points to it through RIFSQZ.
          for (; !prev->eof(); prev->MoveNext()) {
            if (prev->field("SOSPESA").Value().toInt() == 0 ||
                prev->field("SQZ").Value().toLongLong() == newKey)
              continue;
            prev->field("INSOLUTO") = 1;
            prev->Update();
            const QVariant rata = prev->field("NUMRATA").Value();
            const qlonglong oldKey = prev->field("SQZ").Value().toLongLong();
            auto item = db::Recordset::create();
            item->Open(QStringLiteral("SELECT SQZ, NUMRATA, RIFSQZ FROM ") + partite +
                           QStringLiteral(" WHERE SQZ = ?"),
                       rowsCn, db::adOpenKeyset, db::adLockOptimistic, {newKey});
            item->field("NUMRATA") = rata;
            item->field("RIFSQZ") = oldKey;
            item->Update();
            linked = true;
            break;
          }
          if (!linked) relinkMessage = 213;
        }
      }
      tx.commit();
      // The message waits until after the commit, so the dialog does not sit inside this
      // transaction scope, and a missing link does not undo the new item.
      if (relinkMessage)
        Dialogs::msgBox(core::DizionMsg(relinkMessage), platform::ui::vbInformation);
    } catch (...) {
      // A pending new row is given up before the rollback takes back the written ones.
      if (rows && rows->isOpen() && rows->EditMode() != db::adEditNone) rows->CancelUpdate();
      // A joined transaction is only marked: its owner's commit rolls it back.
      tx.rollback();
      // The rollback gives the last saved row back as a pending add: it is given up too.
      if (rows && rows->isOpen() && rows->EditMode() != db::adEditNone) rows->CancelUpdate();
      // The header columns were set in the caller's recordset without an Update, so they are put
      // back by hand from the saved values.
      for (const auto& [h, v] : headerBefore)
        for (int i = 1; i <= 5; ++i) {
          (*h)(QStringLiteral("SCADTOT") + QString::number(i)) = v[2 * (i - 1)];
          (*h)(QStringLiteral("SCADDAT") + QString::number(i)) = v[2 * (i - 1) + 1];
        }
      throw;
    }
    // Assigned after the commit, so a failed write does not replace the caller's figure with the
    // split total.
    gross = T;
    return 0;
  });
}

// Code 9999 goes from header to terms: it places the recordset on the header's own terms. Other
// codes go from terms to header, copying the chosen row; the header is changed but not saved here.
void CambioPagam(const QString& code, db::Recordset& header, db::RecordsetPtr& terms,
                 const TermsSelector* selector) {
  core::runProcedure(QStringLiteral("Sect. CambioPagam()"), [&] {
    if (code == QLatin1String("9999")) {
      const qlonglong own = header("CODICE_PAG").Value().toLongLong();
      // Already on the right row, so the recordset is not reopened and keeps its contents and
      // position.
      if (own > 0 && terms && terms->isOpen() && !terms->eof() && !terms->bof() &&
          terms->field("CODICE_PAG").Value().toLongLong() == own)
        return;
      if (!terms || !terms->isOpen()) return;
      const db::ConnectionPtr cn = terms->ActiveConnection();
      if (own > 0) {
        // The reopened recordset holds at most this one row, and is at its end when the code no
        // longer exists.
        terms->Close();
        terms->Open(QStringLiteral("SELECT CODICE_PAG, TIPO, NUMERO_RATE, SPESE, TP FROM tbPagam "
                                   "WHERE CODICE_PAG = ?"),
                    cn, db::adOpenKeyset, db::adLockReadOnly, {own});
      } else if (!terms->eof()) {
        // With no terms on the header, moving past the last row leaves the recordset without a
        // current row, so no terms appear selected.
        terms->MoveLast();
        terms->MoveNext();
      }
      return;
    }
    int oldCount = 0;
    // The old count must be read before the bookmark moves the recordset to the chosen terms.
    if (!terms->eof() && !terms->bof()) oldCount = terms->field("NUMERO_RATE").Value().toInt();
    if (selector) terms->setBookmark(selector->chosenBookmark());
    // SPESE 2 means the charge is counted per instalment; other values set it to zero below.
    const bool perInstalment = terms->field("SPESE").Value().toInt() == 2;
    if (!perInstalment)
      Dialogs::msgBox(core::DizionMsg(98), platform::ui::vbInformation);
    else
      Dialogs::msgBox(
          core::DizionMsg(539) + QStringLiteral(" (") + core::DizionMsg(1362) + QLatin1Char(')'),
          platform::ui::vbInformation);
    header("CODICE_PAG") = terms->field("CODICE_PAG").Value();
    // These two codes take over the terms code alone; description and charge stay as they are.
    if (code == QLatin1String("50") || code == QLatin1String("51")) return;
    header("TIPO") = terms->field("TIPO").Value();
    if (code == QLatin1String("60")) header("PCPART") = terms->field("PCPART").Value();
    double incasso = header("INCASSO").Value().toDouble();
    // The stored charge covers the old instalments together, so it is brought back to one and
    // multiplied by the new count: 6 over three instalments becomes 4 over two. An old count of 0
    // or 1 leaves it undivided, which also avoids a division by zero.
    if (oldCount > 1) incasso /= oldCount;
    incasso *= terms->field("NUMERO_RATE").Value().toInt();
    if (!perInstalment) incasso = 0;
    header("INCASSO") = incasso;
  });
}

}  // namespace docengine
