// The payment schedule on both backends: instalments of invoices, credit notes and purchase
// invoices from their terms, with end-of-month and fixed-day due dates, the counterparty's
// excluded months and extra days, the VAT on the first instalment, withholding tax, a
// foreign currency, the questions that keep the old schedule, open items of a journal
// registration with the unpaid relink, and the copy of new terms into a header.

#include "docengine/payments.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

#include "core/data/locks.h"
#include "core/session/session.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialogs.h"
#include "tests/support/backend.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/schedule_fixture.h"

namespace {

using platform::db::Recordset;
using platform::ui::Dialogs;

// ---- Due dates without a database -------------------------------------------------------

Recordset::Ptr termsRow(const QVariant& start, int startDays, const QVariant& step, int stepDays) {
  // Builds one row of terms in memory, so the due-date rules can be tried without a database or
  // the terms table. A rule passed as an invalid QVariant stays without a value, which is how the
  // "no rule" case is expressed.
  auto rs = Recordset::create();
  for (const char* f : {"INIZIO_SCAD", "INIZIO_GG", "INTERVALLO", "INTERV_GG"})
    rs->appendField(f, platform::db::FieldType::Integer);
  // Opened without a query or connection, and only after the fields are appended: the row consists
  // of just these four columns.
  rs->Open();
  rs->AddNew();
  rs->field("INIZIO_SCAD") = start;
  rs->field("INIZIO_GG") = startDays;
  rs->field("INTERVALLO") = step;
  rs->field("INTERV_GG") = stepDays;
  rs->Update();
  return rs;
}

// Each case computes three due dates in a chain: the first rule runs once from the document date,
// then the step rule runs twice, each time on the result of the call before. A wrong first date
// therefore shows up in the later ones too.
TEST(PaymentDueDates, RulesOfTheFirstAndNextDates) {
  struct DueCase {
    const char* name;
    QVariant start;
    int startDays;
    QVariant step;
    int stepDays;
    // In order: an excluded month and the day to use in the month after it, a second such pair,
    // then the extra days.
    docengine::DueDateShifts shifts;
    QDate document;
    std::vector<QDate> expected;  // first, second, third due date
  };
  // No value at all is different from rule 0: without a rule the date stays at the document's, 10
  // January, while rule 0 moves it to 31 January.
  const QVariant none;
  // With shifts {8, 10, 9, 15, 5} and a document of 15 July, the first date is 31 August; August
  // is excluded, giving 10 September, which is excluded as well, giving 15 October, and 5 extra
  // days make 20 October. The second starts from 30 September and lands on 20 October too. The
  // third, 31 October, is in no excluded month and only gains the 5 days: 5 November.
  const std::vector<DueCase> cases{
      {"thirty days end of month, then monthly",
       3,
       0,
       2,
       0,
       {},
       {2025, 1, 15},
       {{2025, 2, 28}, {2025, 3, 31}, {2025, 4, 30}}},
      {"leap February",
       3,
       0,
       2,
       0,
       {},
       {2024, 1, 15},
       {{2024, 2, 29}, {2024, 3, 31}, {2024, 4, 30}}},
      {"sixty then ninety days end of month",
       4,
       0,
       3,
       0,
       {},
       {2025, 1, 31},
       {{2025, 3, 31}, {2025, 5, 31}, {2025, 7, 31}}},
      {"days, then days",
       1,
       30,
       1,
       30,
       {},
       {2025, 1, 15},
       {{2025, 2, 14}, {2025, 3, 16}, {2025, 4, 15}}},
      {"fixed day reached: next month",
       7,
       10,
       4,
       10,
       {},
       {2025, 3, 10},
       {{2025, 4, 10}, {2025, 5, 10}, {2025, 6, 10}}},
      {"fixed day ahead: this month",
       7,
       10,
       4,
       10,
       {},
       {2025, 3, 5},
       {{2025, 3, 10}, {2025, 4, 10}, {2025, 5, 10}}},
      {"fixed day past the month's end: its last day",
       7,
       31,
       4,
       31,
       {},
       {2025, 1, 31},
       {{2025, 2, 28}, {2025, 3, 31}, {2025, 4, 30}}},
      {"first of the next month",
       8,
       0,
       5,
       0,
       {},
       {2025, 1, 15},
       {{2025, 2, 1}, {2025, 3, 1}, {2025, 4, 1}}},
      {"five and six months end of month",
       9,
       0,
       7,
       0,
       {},
       {2025, 1, 10},
       {{2025, 6, 30}, {2025, 10, 31}, {2026, 2, 28}}},
      {"no rule: the document date",
       none,
       0,
       none,
       0,
       {},
       {2025, 1, 10},
       {{2025, 1, 10}, {2025, 1, 10}, {2025, 1, 10}}},
      {"rule 0: end of the month",
       0,
       0,
       0,
       0,
       {},
       {2025, 1, 10},
       {{2025, 1, 31}, {2025, 1, 31}, {2025, 1, 31}}},
      {"August and December skipped",
       3,
       0,
       2,
       0,
       {8, 10, 12, 10, 0},
       {2025, 7, 15},
       {{2025, 9, 10}, {2025, 9, 30}, {2025, 10, 31}}},
      {"two excluded months in a row, then extra days",
       3,
       0,
       2,
       0,
       {8, 10, 9, 15, 5},
       {2025, 7, 15},
       {{2025, 10, 20}, {2025, 10, 20}, {2025, 11, 5}}},
      {"December skipped into January",
       3,
       0,
       2,
       0,
       {12, 10, 0, 0, 0},
       {2025, 10, 15},
       {{2025, 11, 30}, {2026, 1, 10}, {2026, 1, 31}}},
  };
  for (const DueCase& c : cases) {
    auto terms = termsRow(c.start, c.startDays, c.step, c.stepDays);
    // The due date goes in as the document date and is moved in place. The unshifted date carries
    // the plain rule's result from call to call, so a shift does not accumulate: after 31 August
    // is moved to 10 September the next date is 30 September, whereas counting from the shifted
    // date would skip to 31 October.
    QDate due = c.document, unshifted;
    std::vector<QDate> got;
    docengine::CalcolaDtScad1(*terms, due, unshifted, c.shifts);
    got.push_back(due);
    for (int i = 0; i < 2; ++i) {
      docengine::CalcolaDtScad2(*terms, due, unshifted, c.shifts);
      got.push_back(due);
    }
    // The whole chain is compared at once, and the case name identifies the row of the table that
    // failed.
    EXPECT_EQ(got, c.expected) << c.name;
  }
  // FineMese changes its argument in place. February of a leap year shows that the month's real
  // length is used.
  QDate d(2024, 2, 3);
  docengine::FineMese(d);
  EXPECT_EQ(d, QDate(2024, 2, 29));
}

// ---- Schedules of documents ------------------------------------------------------------

class PaymentSchedule : public testsupport::ScheduleTest {
 protected:
  // The lock registries opened during a test are closed first, while the databases of the base
  // fixture are still there.
  void TearDown() override {
    core::closeLockRegistries();
    testsupport::ScheduleTest::TearDown();
  }
  // The arguments of one CalcPg call, preset for a quiet run of customer invoice 125 with terms 1.
  // CalcPg writes back into some of them: the tests read a changed mode, terms, gross and quiet
  // flag afterwards, so a Run used twice carries the results of the first call into the second.
  struct Run {
    QString mode = "10";
    qlonglong number = 125;
    QString date = "150125";
    // For a journal registration the meaning shifts: number is the registration, party the
    // document number, and previousTerms the counterparty's code, negative for a supplier. The
    // previous text then ends up in the item's notes.
    qlonglong party = 7;
    QString name = "PARTY 7";
    qlonglong terms = 1;
    qlonglong previousTerms = 0;
    QString previousText;
    double gross = 0;
    double vat = 0;
    QVariant totInd;
    double causal = 0;
    QVariant protocol;
    // True suppresses the questions about an existing or first schedule. Error boxes, such as the
    // one for unknown terms, still appear.
    bool quiet = true;
    bool unpaid = false;
    int purchase = 0;
  };

  // The target receives the schedule and the header supplies currency, rate and similar data.
  // Document tests pass the same recordset for both; registrations and job orders pass two
  // different ones.
  int calcPg(Run& r, const Recordset::Ptr& target, const Recordset::Ptr& header) {
    return docengine::CalcPg(r.mode, r.number, r.date, r.party, r.name, r.terms, r.previousTerms,
                             r.previousText, r.gross, r.vat, r.totInd, target, header, r.causal,
                             r.protocol, r.quiet, r.unpaid, r.purchase);
  }
  // Columns are joined with "/", and the due date has slashes of its own: "V/1/50/50/31/08/25" is
  // five columns, the last being 31/08/25.
  QStringList instalments(const QString& table = "tbSosp") {
    return rowsOf(*anni, table, {"CNT", "NUMRATA", "TOTXXX", "TOTVALUTA", "DATA_SCAD"});
  }
  // Added to assertion messages, so that a call that fails unexpectedly also reports the boxes it
  // raised.
  static std::string shownTexts() {
    QStringList out;
    for (const auto& b : Dialogs::shown()) out << b.text;
    return out.join(" | ").toStdString();
  }
  // Reads the five amount and date pairs of the header as "amount@date". A cleared or unused pair
  // comes out as "0@", because an empty amount converts to 0.
  QStringList headerInstalments(Recordset& h) {
    QStringList out;
    for (int i = 1; i <= 5; ++i)
      out << QString::number(h.field("SCADTOT" + QString::number(i)).toDouble()) + "@" +
                 h.field("SCADDAT" + QString::number(i)).toString();
    return out;
  }
};

// Each case gets its own terms, counterparty and document, runs CalcPg once, then checks the
// instalment rows, the amount handed back and the copy of the first five instalments in the
// header.
TEST_P(PaymentSchedule, DocumentCasesGiveTheirInstalments) {
  struct ScheduleCase {
    const char* name;
    const char* mode;
    QVariantMap terms;
    QVariantMap party;
    QVariantMap header;
    double gross;
    double vat;
    QVariant totInd;
    QStringList expected;  // CNT/NUMRATA/TOTXXX/TOTVALUTA/DATA_SCAD
    const char* table;
    double scheduled;  // the amount given back
  };
  // Rounding goes to the last instalment: 100 in three is 33.33, 33.33, 33.34. With VAT on top,
  // 122 including 22 gives 100 / 2 + 22 = 72, then 50. In dollars at rate 2, 122 less the deposit
  // of 22 is 100, or 200 in company currency, in two instalments of 100. For the professional, 4%
  // of 1000 adds 40 and its VAT 8.80, while 20% of 1000 takes off 200: 1220 + 48.80 - 200 =
  // 1068.80. The withholding is counted on 1000, without the supplement.
  const std::vector<ScheduleCase> cases{
      {"three instalments 30/60/90 end of month",
       "10",
       {{"NUMERO_RATE", 3}, {"INIZIO_SCAD", 3}, {"INTERVALLO", 2}},
       {},
       {},
       100,
       0,
       {},
       {"V/1/33.33/33.33/31/08/25", "V/2/33.33/33.33/30/09/25", "V/3/33.34/33.34/31/10/25"},
       "tbSosp",
       100},
      {"August and December of the customer skipped, six instalments",
       "10",
       {{"NUMERO_RATE", 6}, {"INIZIO_SCAD", 3}, {"INTERVALLO", 2}, {"NOMESIESCL", 0}},
       {{"MESIESCL1", 8}, {"GGSCAD1", 10}, {"MESIESCL2", 12}, {"GGSCAD2", 10}},
       {},
       600,
       0,
       {},
       {"V/1/100/100/10/09/25", "V/2/100/100/30/09/25", "V/3/100/100/31/10/25",
        "V/4/100/100/30/11/25", "V/5/100/100/10/01/26", "V/6/100/100/31/01/26"},
       "tbSosp",
       600},
      {"excluded months switched off by the terms",
       "10",
       {{"INIZIO_SCAD", 3}, {"NOMESIESCL", 1}},
       {{"MESIESCL1", 8}, {"GGSCAD1", 10}},
       {},
       50,
       0,
       {},
       {"V/1/50/50/31/08/25"},
       "tbSosp",
       50},
      {"VAT alone on the first instalment (split payment)",
       "10",
       {{"NUMERO_RATE", 3}, {"IVA1RATASOLO", 1}, {"IVA1RATA", 1}},
       {},
       {},
       122,
       22,
       {},
       {"V/1/22/22/31/07/25", "V/2/50/50/31/08/25", "V/3/50/50/30/09/25"},
       "tbSosp",
       122},
      {"VAT on top of the first instalment",
       "10",
       {{"NUMERO_RATE", 2}, {"IVA1RATA", 1}},
       {},
       {},
       122,
       22,
       {},
       {"V/1/72/72/31/07/25", "V/2/50/50/31/08/25"},
       "tbSosp",
       122},
      {"credit note: negative instalments",
       "14",
       {{"NUMERO_RATE", 2}},
       {},
       {},
       100,
       0,
       {},
       {"N/1/-50/-50/31/07/25", "N/2/-50/-50/31/08/25"},
       "tbSosp",
       100},
      {"invoice in US dollars at rate 2, less a deposit",
       "10",
       {{"NUMERO_RATE", 2}},
       {},
       {{"CAMBIO", 2}, {"VALUTA", "USD"}, {"ACCONTO", 22}},
       122,
       22,
       {},
       {"V/1/100/50/31/07/25", "V/2/100/50/31/08/25"},
       "tbSosp",
       200},
      {"EU supplier in US dollars: the VAT of each currency left out",
       "11",
       {},
       {{"ESTERO", 1}},
       {{"CAMBIO", 2}, {"ESTERO", 1}, {"CEE", 1}, {"FATTFORN", "F-9"}},
       122,
       22,
       {},
       {"/1/200/100/31/07/25"},
       "tbSospA",
       200},
      {"professional's invoice: withholding and supplement",
       "10",
       {},
       {{"RITENUTA", 1}},
       {{"RITIMP", 100}, {"RITACC", 20}, {"INTEGRAT", 4}, {"PERC_IVA", 22}},
       1220,
       220,
       1000,
       {"V/1/1068.8/1068.8/31/07/25"},
       "tbSosp",
       1068.8},
      {"withholding never on a credit note",
       "14",
       {},
       {{"RITENUTA", 1}},
       {{"RITIMP", 100}, {"RITACC", 20}},
       1220,
       220,
       {},
       {"N/1/-1220/-1220/31/07/25"},
       "tbSosp",
       1220},
  };
  // A fresh code for each case, shared by its terms and its counterparty. The terms and
  // counterparties of earlier cases are not deleted, so reusing a code would mix their settings.
  int code = 10;
  for (const ScheduleCase& c : cases) {
    SCOPED_TRACE(c.name);
    ++code;
    // The documents of the cases all have number 125 and the same date; instalments left by the
    // previous case would be taken for an old schedule of the next.
    anni->Execute("DELETE FROM tbSosp");
    anni->Execute("DELETE FROM tbSospA");
    addTerms(code, c.terms);
    // Purchase invoices, mode 11, look the party up among the suppliers; the other modes used here
    // look among the customers.
    const QString partyTable = QLatin1String(c.mode) == "11" ? "tbFornitori" : "tbClienti";
    addParty(partyTable, code, c.party);
    testsupport::DocumentFixture doc(*inst, QString(c.mode).toInt());
    QVariantMap h{{"NUMERO", 125}, {"DATA", "150725"}, {"CODICE_CF", code}};
    // The case's own fields are added after the common ones, and insert replaces a value already
    // there, so a case may override the defaults.
    for (auto it = c.header.begin(); it != c.header.end(); ++it) h.insert(it.key(), it.value());
    auto header = doc.header(doc.addHeader(h));
    Run r;
    r.mode = c.mode;
    r.date = "150725";
    r.party = code;
    r.terms = code;
    r.gross = c.gross;
    r.vat = c.vat;
    r.totInd = c.totInd;
    ASSERT_EQ(calcPg(r, header, header), 0);
    EXPECT_EQ(instalments(c.table), c.expected);
    // CalcPg replaces the gross with the total it scheduled, in company currency and after
    // deposit, withholding or VAT left out. It stays positive for a credit note, although the rows
    // are negative.
    EXPECT_DOUBLE_EQ(r.gross, c.scheduled);
    EXPECT_TRUE(Dialogs::shown().empty());
    // The header mirrors the first five instalments.
    auto firsts = rowsOf(*anni, c.table, {"TOTXXX", "DATA_SCAD"});
    QStringList mirrored = headerInstalments(*header);
    // Positions beyond the last instalment must read "0@". With six instalments the sixth exists
    // only as a row, since the header has room for five. The row is split at its first slash,
    // which keeps the slashes of the date.
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(mirrored[i], i < firsts.size()
                                 ? firsts[i].section('/', 0, 0) + "@" + firsts[i].section('/', 1)
                                 : QString("0@"))
          << i;
  }
}

// Both rows must carry the same document and counterparty data: the total of 100 is repeated on
// each instalment, not divided, and the series " B " is stored without its blanks.
TEST_P(PaymentSchedule, RowsCarryTheDocumentAndCounterpartyData) {
  addTerms(1, {{"NUMERO_RATE", 2}});
  addParty("tbClienti", 7, {{"ESTERO", 1}, {"GESTPART", 1}, {"BANCAINC", "4"}});
  testsupport::DocumentFixture doc(*inst, 10);
  auto header = doc.header(doc.addHeader({{"NUMERO", 125},
                                          {"NUMEROBIS", " B "},
                                          {"DATA", "150125"},
                                          {"CODICE_AG", 3},
                                          {"CODICE_AG1", 5}}));
  Run r;
  r.gross = 100;
  ASSERT_EQ(calcPg(r, header, header), 0);
  EXPECT_EQ(rowsOf(*anni, "tbSosp",
                   {"NUMERO", "DATA", "CODICE_CF", "NOMIN_CF", "ESTERO", "GESTPART", "BANCAINC",
                    "TOTSALDO", "CODICE_AG", "CODICE_AG1", "NUMEROBIS", "CODICE_PAG", "TIPO", "TP",
                    "CAMBIO"}),
            QStringList({"125/150125/7/PARTY 7/1/1/4/100/3/5/B/1/TERMS 1/3/1",
                         "125/150125/7/PARTY 7/1/1/4/100/3/5/B/1/TERMS 1/3/1"}));
  // A second run rebuilds the set: the rows of another series and kind stay.
  insert(*anni, "tbSosp", {{"CNT", "V"}, {"NUMERO", 125}, {"DATA", "010125"}, {"TOTXXX", 9}});
  // This row has the document's number and series but another kind, and the one before it has the
  // kind and number but no series. Together they show that a rebuild must match kind, number and
  // series before deleting.
  insert(*anni, "tbSosp", {{"CNT", "N"}, {"NUMERO", 125}, {"DATA", "010125"}, {"NUMEROBIS", "B"}});
  // The gross has to be set again, because the first run wrote its scheduled total into it. The
  // new total of 60 makes two rows of 30 in place of the two of 50.
  r.gross = 60;
  ASSERT_EQ(calcPg(r, header, header), 0);
  EXPECT_EQ(rowsOf(*anni, "tbSosp", {"CNT", "NUMEROBIS", "TOTXXX"}),
            QStringList({"V//9", "N/B/0", "V/B/30", "V/B/30"}));
}

// Answering No must return -1 and leave the instalment rows as they were. What happens to the
// header depends on the question: 209 empties its instalments, 210 restores its previous terms.
TEST_P(PaymentSchedule, QuestionsKeepTheOldSchedule) {
  addTerms(1, {{"NUMERO_RATE", 2}});
  addTerms(2, {});
  testsupport::DocumentFixture doc(*inst, 10);
  auto header = doc.header(doc.addHeader({{"NUMERO", 125},
                                          {"DATA", "150125"},
                                          {"CODICE_PAG", 2},
                                          {"TIPO", "NEW"},
                                          {"SCADTOT1", 9},
                                          {"SCADDAT1", "01/01/25"}}));
  // First schedule of the document: question 209, No clears the header's instalments.
  Run r;
  // Without this the run is quiet and neither question would be asked.
  r.quiet = false;
  r.gross = 100;
  // Answers are queued before the call, since the box is answered while CalcPg is running.
  Dialogs::queueAnswer(platform::ui::vbNo);
  EXPECT_EQ(calcPg(r, header, header), -1);
  ASSERT_EQ(Dialogs::shown().size(), 1u);
  EXPECT_TRUE(Dialogs::shown()[0].text.contains("209"));
  EXPECT_EQ(header->field("SCADTOT1").toDouble(), 0);
  EXPECT_TRUE(instalments().isEmpty());
  // The same question comes again, because the refused run left no rows behind.
  Dialogs::queueAnswer(platform::ui::vbYes);
  ASSERT_EQ(calcPg(r, header, header), 0);
  EXPECT_EQ(instalments().size(), 2);

  // A checked instalment: question 210, No brings the previous terms back, rows untouched.
  anni->Execute("UPDATE tbSosp SET CONTROLLO = '*'");
  // The boxes of the first two calls are still recorded; without clearing them the count of one
  // below would fail.
  Dialogs::clearShown();
  Run again = r;
  // The header already holds terms 2, as after a user's choice, while the rows belong to terms 1.
  // Refusing must put code 1 and its text back, so that header and rows agree again.
  again.terms = 2;
  again.previousTerms = 1;
  again.previousText = "TERMS 1";
  Dialogs::queueAnswer(platform::ui::vbNo);
  EXPECT_EQ(calcPg(again, header, header), -1);
  ASSERT_EQ(Dialogs::shown().size(), 1u);
  EXPECT_TRUE(Dialogs::shown()[0].text.contains("210"));
  EXPECT_EQ(header->field("CODICE_PAG").toLongLong(), 1);
  EXPECT_EQ(header->field("TIPO").toString(), "TERMS 1");
  EXPECT_EQ(instalments().size(), 2);
}

// Two ways of getting no new instalments, with opposite results: an unknown code is an error that
// preserves the old schedule, while known terms with zero instalments are valid and remove it.
TEST_P(PaymentSchedule, UnknownTermsChangeNothingAndZeroInstalmentsClear) {
  addTerms(1, {{"NUMERO_RATE", 2}});
  addTerms(3, {{"NUMERO_RATE", 0}});
  testsupport::DocumentFixture doc(*inst, 10);
  auto header = doc.header(doc.addHeader({{"NUMERO", 125}, {"DATA", "150125"}}));
  Run r;
  r.gross = 100;
  ASSERT_EQ(calcPg(r, header, header), 0);
  // Rows and header copy are both recorded, as an error must leave the two of them unchanged.
  const QStringList before = instalments();
  const QStringList mirrored = headerInstalments(*header);

  Run unknown = r;
  unknown.terms = 99;
  EXPECT_EQ(calcPg(unknown, header, header), -1);
  // The unknown code is reset to 0 in the caller's variable, besides the return value of -1.
  EXPECT_EQ(unknown.terms, 0);
  ASSERT_EQ(Dialogs::shown().size(), 1u);
  EXPECT_TRUE(Dialogs::shown()[0].text.contains("208"));
  EXPECT_EQ(instalments(), before);
  EXPECT_EQ(headerInstalments(*header), mirrored);

  // Terms without instalments: the old ones and the header's go, the flag comes back set.
  Run zero = r;
  zero.terms = 3;
  // Set to false here so that the true found after the call can only come from CalcPg.
  zero.quiet = false;
  ASSERT_EQ(calcPg(zero, header, header), 0);
  EXPECT_TRUE(zero.quiet);
  EXPECT_TRUE(instalments().isEmpty());
  EXPECT_EQ(headerInstalments(*header).join(","), "0@,0@,0@,0@,0@");

  // A total of 0 asks nothing and writes instalments of 0.
  Dialogs::clearShown();
  // Copied from the first run, so its terms still have two instalments. A total of 0 is therefore
  // not the same as zero instalments: two rows are written, with their due dates.
  Run nothing = r;
  nothing.gross = 0;
  nothing.quiet = false;
  ASSERT_EQ(calcPg(nothing, header, header), 0);
  EXPECT_TRUE(Dialogs::shown().empty());
  EXPECT_EQ(instalments(), QStringList({"V/1/0/0/31/01/25", "V/2/0/0/28/02/25"}));
}

// ---- Open items of a journal registration ----------------------------------------------

TEST_P(PaymentSchedule, OpenItemsOfARegistrationInBothCurrencies) {
  // Two instalments of 244 are 122 each, or 61 in dollars at rate 2.
  addTerms(1, {{"NUMERO_RATE", 2}});
  addParty("tbFornitori", 7, {});
  auto items = Recordset::create();
  // The condition selects nothing: the recordset only provides the table's columns and a place for
  // CalcPg to add the new items.
  items->Open("SELECT * FROM tbPartite WHERE 1 = 0", anni);
  // A journal header in US dollars at rate 2: the company amounts are twice the currency's.
  auto journal = Recordset::create();
  journal->appendField("NUMREG", platform::db::FieldType::Integer);
  for (const char* f : {"CAMBIO", "TOTIVA"})
    journal->appendField(f, platform::db::FieldType::Double);
  for (const char* f : {"VALUTA", "NUMDOC", "NUMEROBIS"}) journal->appendField(f);
  journal->Open();
  journal->AddNew();
  journal->field("NUMREG") = 40;
  journal->field("CAMBIO") = 2;
  journal->field("TOTIVA") = 0;
  journal->field("VALUTA") = "USD";
  journal->field("NUMDOC") = "F-77";
  journal->Update();
  // Same registration number but a document of the year before. The purge of old items must
  // compare the year as well, or this one would be lost.
  insert(*anni, "tbPartite", {{"NUMREG", 40}, {"DATADOC", "010124"}, {"NUMDOC", 1}});
  Run r;
  r.mode = "1002";
  r.number = 40;
  r.party = 123;
  r.name = "A";
  // The sign selects the side: -7 is supplier 7, which gives SOGGETTO 1 and CODICE_CF 7 in the
  // items. The customer tests pass 7 and use SOGGETTO 0.
  r.previousTerms = -7;
  r.previousText = "PURCHASE";
  r.gross = 244;
  r.causal = 2;
  r.protocol = 18;
  r.purchase = 2;
  ASSERT_EQ(calcPg(r, items, journal), 0) << shownTexts();
  // The mode passed by reference comes back as "1000", so a caller cannot go on using the variable
  // as if it still held "1002".
  EXPECT_EQ(r.mode, "1000");
  // NUMPART itself contains a slash: "25/000123" is the year and the document number padded to six
  // digits. As this is a supplier the amount is in AVERE and DARE is 0, and TOTSALDO repeats the
  // full 244 on both rows.
  EXPECT_EQ(rowsOf(*anni, "tbPartite",
                   {"NUMREG", "NUMPART", "NUMDOC", "SOGGETTO", "CODICE_CF", "NOMIN_CF", "FATTFORN",
                    "DARE", "AVERE", "TOTDOC", "TOTVALUTA", "TOTSALDO", "TOTIMP", "NOTE", "NUMCAUS",
                    "NUMPROT", "DATA_SCAD", "NUMRATA", "CAMBIO"},
                   "DATADOC = '150125'"),
            QStringList({"40/25/000123/123/1/7/PARTY 7/F-77/0/122/122/61/244/122/PURCHASE/2/18/"
                         "310125/1/2",
                         "40/25/000123/123/1/7/PARTY 7/F-77/0/122/122/61/244/122/PURCHASE/2/18/"
                         "280225/2/2"}));
  // The registration of another year keeps its item.
  EXPECT_EQ(rowsOf(*anni, "tbPartite", {"NUMREG"}, "DATADOC = '010124'"), QStringList({"40"}));
}

// An unpaid item points back to one instalment of the original registration. Of the three, the
// first two are suspended, and the second is the later of them, so it is the one marked and
// referred to.
TEST_P(PaymentSchedule, UnpaidItemReplacesTheLatestSuspendedOne) {
  addTerms(1, {{"NUMERO_RATE", 3}});
  addParty("tbClienti", 7, {});
  for (const auto& [rata, due, sospesa] :
       {std::tuple{1, "310125", 1}, std::tuple{2, "280225", 1}, std::tuple{3, "310325", 0}})
    insert(*anni, "tbPartite",
           {{"NUMREG", 10},
            {"SOGGETTO", 0},
            {"CODICE_CF", 7},
            {"DATADOC", "150125"},
            {"NUMDOC", 123},
            {"NUMRATA", rata},
            {"DATA_SCAD", due},
            {"SOSPESA", sospesa}});
  auto items = Recordset::create();
  items->Open("SELECT * FROM tbPartite WHERE 1 = 0", anni);
  auto journal = Recordset::create();
  journal->appendField("CAMBIO", platform::db::FieldType::Double);
  journal->Open();
  journal->AddNew();
  journal->field("CAMBIO") = 1;
  journal->Update();
  Run r;
  r.mode = "1000";
  r.number = 50;
  r.party = 123;
  r.name = "D";
  r.previousTerms = 7;
  r.gross = 80;
  r.causal = 20;
  r.unpaid = true;
  ASSERT_EQ(calcPg(r, items, journal), 0) << shownTexts();
  EXPECT_TRUE(Dialogs::shown().empty());
  // Instalment 2 gets INSOLUTO 1. The new item takes its instalment number 2 and keeps its SQZ,
  // also 2, in RIFSQZ. There is one new item of 80, although the terms have three instalments.
  EXPECT_EQ(rowsOf(*anni, "tbPartite", {"NUMREG", "NUMRATA", "INSOLUTO", "DARE", "RIFSQZ"}),
            QStringList({"10/1/0/0/0", "10/2/1/0/0", "10/3/0/0/0", "50/2/1/80/2"}));
  // Without a document number the relink is refused with its message.
  Run noDoc = r;
  // In a registration this is the document number, and 0 means there is none. The call still
  // returns 0: the refused relink gives a message but does not make the run fail.
  noDoc.party = 0;
  noDoc.number = 51;
  ASSERT_EQ(calcPg(noDoc, items, journal), 0);
  ASSERT_EQ(Dialogs::shown().size(), 1u);
  EXPECT_TRUE(Dialogs::shown()[0].text.contains("212"));
}

// Here the target is a separate set of rows and the job order acts as header. Number and bank come
// from the job, 12 and 5, not from the call's 0 or the customer's bank 3; 300 gives two rows of
// 150, or 75 in dollars at rate 2.
TEST_P(PaymentSchedule, JobOrderInstalmentsGoIntoTheWindowsRows) {
  addTerms(1, {{"NUMERO_RATE", 2}});
  addParty("tbClienti", 7, {{"BANCAINC", "3"}});
  // The job-order window's instalments: rows of the shape of the instalment tables.
  auto rows = Recordset::create();
  rows->Open("SELECT * FROM tbSospA WHERE 1 = 0", anni);
  auto job = testsupport::disconnectedRow(
      {"NUMERO_DOC", "NUMERO", "CAMBIO", "VALUTA", "BANCAINC"},
      {{"NUMERO_DOC", 77}, {"NUMERO", 12}, {"CAMBIO", 2}, {"VALUTA", "USD"}, {"BANCAINC", "5"}});
  Run r;
  r.mode = "3000";
  r.number = 0;
  r.gross = 300;
  ASSERT_EQ(calcPg(r, rows, job), 0) << shownTexts();
  EXPECT_EQ(rowsOf(*anni, "tbSospA",
                   {"NUMERO_DOC", "NUMERO", "CNT", "TOTSALDO", "TOTXXX", "TOTVALUTA", "BANCAINC",
                    "VALUTA", "CODICE_CF"}),
            QStringList({"77/12/V/150/150/75/5/USD/0", "77/12/V/150/150/75/5/USD/0"}));
}

// Purging the old items, adding the new one and marking the suspended one must succeed or fail as
// a whole. The failure is provoked at the marking.
TEST_P(PaymentSchedule, AFailedWriteLeavesTheOldOpenItems) {
  addTerms(1, {{"NUMERO_RATE", 2}});
  addParty("tbClienti", 7, {});
  // The old item of registration 50, which the new run would replace. Its DARE of 99 in the final
  // comparison proves that the purge was undone.
  insert(*anni, "tbPartite",
         {{"NUMREG", 50}, {"DATADOC", "150125"}, {"NUMDOC", 123}, {"DARE", 99}, {"NUMRATA", 1}});
  // The suspended item of another registration, same customer and document: the row the relink
  // tries to mark as unpaid.
  insert(*anni, "tbPartite",
         {{"NUMREG", 10},
          {"SOGGETTO", 0},
          {"CODICE_CF", 7},
          {"DATADOC", "150125"},
          {"NUMDOC", 123},
          {"NUMRATA", 1},
          {"DATA_SCAD", "310125"},
          {"SOSPESA", 1}});
  const QStringList before = rowsOf(*anni, "tbPartite", {"NUMREG", "DARE", "INSOLUTO"});
  auto items = Recordset::create();
  items->Open("SELECT * FROM tbPartite WHERE 1 = 0", anni);
  auto journal = testsupport::disconnectedRow({"CAMBIO"}, {{"CAMBIO", 1}});
  journal->Update();
  // The suspended item is held by another workstation: the relink cannot mark it. (The lock
  // registry is opened first: opening one puts the program's own guard in place.)
  core::lockRegistryFor(anni);
  // The guard throws for recordsets that write to tbPartite and lets other tables through. The
  // name is compared without regard to case, as the two backends may report it differently.
  Recordset::setWriteGuard([](Recordset& rs) -> Recordset::WriteCheck {
    if (rs.updateTable().compare("tbPartite", Qt::CaseInsensitive) == 0)
      throw std::runtime_error("held by another workstation");
    return {};
  });
  Run r;
  r.mode = "1000";
  r.number = 50;
  r.party = 123;
  r.name = "D";
  r.previousTerms = 7;
  r.gross = 80;
  r.unpaid = true;
  EXPECT_EQ(calcPg(r, items, journal), -1);
  // The guard is shared by all recordsets, so it has to be removed before the test ends or it
  // would block writes in later tests.
  Recordset::setWriteGuard(nullptr);
  ASSERT_EQ(Dialogs::shown().size(), 1u);
  EXPECT_TRUE(Dialogs::shown()[0].text.contains("Sect. CalcPg() - rifsez"));
  // The purge and the new item are taken back together.
  EXPECT_EQ(rowsOf(*anni, "tbPartite", {"NUMREG", "DARE", "INSOLUTO"}), before);
  // The caller's recordset must not be left with a half-made new row, which a later Update or move
  // could still try to write.
  EXPECT_EQ(items->EditMode(), platform::db::adEditNone);
}

// ---- Old rows another workstation holds ----------------------------------------------------

// A schedule made again over an old instalment (document) or open item (registration) that
// another workstation has locked stops before anything is written, and the box names the
// holder; once the holder has released it, the schedule is made.
TEST_P(PaymentSchedule, AnOldRowHeldElsewhereStopsTheNewSchedule) {
  // Both kinds of schedule go through the same steps: an old row is locked from a second
  // connection, the run is refused, the lock is released, and the same run succeeds.
  addTerms(1, {{"NUMERO_RATE", 2}});
  addParty("tbClienti", 7, {});
  testsupport::DocumentFixture doc(*inst, 10);
  auto header = doc.header(doc.addHeader({{"NUMERO", 125}, {"DATA", "150125"}}));
  auto items = Recordset::create();
  items->Open("SELECT * FROM tbPartite WHERE 1 = 0", anni);
  auto journal = testsupport::disconnectedRow({"CAMBIO"}, {{"CAMBIO", 1}});
  journal->Update();
  struct HeldCase {
    const char* name;
    const char* table;
    const char* amount;
    QVariantMap oldRow;
    // Called twice for each case, once while the row is held and once after its release. The
    // functions build a new Run each time, so nothing written back by the refused call reaches the
    // second.
    std::function<int()> run;
  };
  const HeldCase cases[] = {
      {"an instalment of the document",
       "tbSosp",
       "TOTXXX",
       {{"CNT", "V"}, {"NUMERO", 125}, {"DATA", "150125"}, {"TOTXXX", 9}},
       [&] {
         Run r;
         r.gross = 100;
         return calcPg(r, header, header);
       }},
      {"an open item of the registration",
       "tbPartite",
       "DARE",
       {{"NUMREG", 50}, {"DATADOC", "150125"}, {"NUMDOC", 123}, {"DARE", 99}},
       [&] {
         Run r;
         r.mode = "1000";
         r.number = 50;
         r.party = 123;
         r.name = "D";
         r.previousTerms = 7;
         r.gross = 80;
         return calcPg(r, items, journal);
       }},
  };
  // The other workstation: its own user and host on the same catalog.
  platform::db::ConnectionInfo info = platform::db::ConnectionInfo::parse(
      inst->connectionString(core::session().PathDitta + "ANNI.mdf"));
  // User and host are taken from the application name: "ANNA@WS-B" is what the box later shows as
  // LoginName ANNA and HostName WS-B. A separate identity is needed for the lock to count as
  // someone else's.
  info.applicationName = "Zumel/ANNA@WS-B";
  auto other = platform::db::Connection::create();
  other->Open(info.toString());
  for (const HeldCase& c : cases) {
    insert(*anni, c.table, c.oldRow);
    const QStringList cols{"SQZ", c.amount};
    // The SQZ is recorded with the amount, so a row deleted and written again with the same amount
    // would still be noticed.
    const QStringList before = rowsOf(*anni, c.table, cols);
    auto held = Recordset::create();
    held->Open(QString("SELECT * FROM ") + c.table, other, platform::db::adOpenKeyset,
               platform::db::adLockOptimistic);
    int flag = 0;
    // The lock is taken on the current row of the recordset opened through the other connection; 0
    // means it was obtained. Without it the refusal below would prove nothing.
    ASSERT_EQ(core::BlockDBAdo(1, held, "SQZ", flag), 0) << c.name;

    Dialogs::clearShown();
    EXPECT_NE(c.run(), 0) << c.name;
    EXPECT_EQ(rowsOf(*anni, c.table, cols), before) << c.name;
    ASSERT_EQ(Dialogs::shown().size(), 1u) << c.name << ": " << shownTexts();
    EXPECT_TRUE(Dialogs::shown()[0].text.contains("LoginName: ANNA") &&
                Dialogs::shown()[0].text.contains("HostName: WS-B"))
        << c.name << ": " << shownTexts();

    // Released through the same recordset that took the lock, before the run is repeated.
    ASSERT_EQ(core::SBlockDBAdo(held, false, flag), 0) << c.name;
    Dialogs::clearShown();
    EXPECT_EQ(c.run(), 0) << c.name << ": " << shownTexts();
    // The first column of the recorded row is its SQZ. Its absence shows that the old row was
    // replaced, not kept beside the new ones.
    EXPECT_FALSE(rowsOf(*anni, c.table, {"SQZ"}).contains(before.first().section('/', 0, 0)))
        << c.name;
  }
}

// ---- New terms in a header ------------------------------------------------------------------

class TermsChoice : public docengine::TermsSelector {
 public:
  // Set directly by the test, in place of a user picking a row in a selection window.
  QVariant bookmark;
  QVariant chosenBookmark() const override { return bookmark; }
};

// The expenses follow the number of instalments: 6 for three is 2 each, so changing to terms with
// two instalments gives 4.
TEST_P(PaymentSchedule, NewTermsRescaleTheCollectionExpenses) {
  addTerms(1, {{"NUMERO_RATE", 3}, {"SPESE", 2}});
  addTerms(2, {{"NUMERO_RATE", 2}, {"SPESE", 2}, {"PCPART", "P1"}});
  addTerms(3, {{"NUMERO_RATE", 4}, {"SPESE", 1}});
  testsupport::DocumentFixture doc(*inst, 10);
  auto header = doc.header(doc.addHeader({{"NUMERO", 1}, {"CODICE_PAG", 1}, {"INCASSO", 6}}));
  auto terms = Recordset::create();
  // The order by code matters, because the test reaches terms 2 with MoveNext and terms 3 with
  // MoveLast.
  terms->Open("SELECT * FROM tbPagam ORDER BY CODICE_PAG", varie);
  TermsChoice choice;
  terms->MoveNext();
  choice.bookmark = terms->Bookmark();
  // Moved back to terms 1 after the bookmark of terms 2 is taken, so that finding terms 2 in the
  // header proves the selector's bookmark was used and not the current row.
  terms->MoveFirst();
  docengine::CambioPagam("60", *header, terms, &choice);
  EXPECT_EQ(header->field("CODICE_PAG").toLongLong(), 2);
  EXPECT_EQ(header->field("TIPO").toString(), "TERMS 2");
  EXPECT_EQ(header->field("PCPART").toString(), "P1");
  EXPECT_DOUBLE_EQ(header->field("INCASSO").toDouble(), 4);
  ASSERT_EQ(Dialogs::shown().size(), 1u);
  EXPECT_TRUE(Dialogs::shown()[0].text.contains("539"));
  EXPECT_TRUE(Dialogs::shown()[0].text.contains("1362"));
  // Terms without collection expenses clear them.
  terms->MoveLast();
  choice.bookmark = terms->Bookmark();
  docengine::CambioPagam("10", *header, terms, &choice);
  EXPECT_DOUBLE_EQ(header->field("INCASSO").toDouble(), 0);
  // The boxes of the first change are still in the list, so the newest one is examined.
  EXPECT_TRUE(Dialogs::shown().back().text.contains("98"));
  // The counterparty windows keep only the code.
  header->field("TIPO") = "KEPT";
  // No selector is given here, so the current row of the terms is used. The text set just before
  // must survive, unlike in the first call, which replaced it.
  docengine::CambioPagam("50", *header, terms, nullptr);
  EXPECT_EQ(header->field("TIPO").toString(), "KEPT");
  // "9999" points the terms at the header's own.
  header->field("CODICE_PAG") = 1;
  // The direction is reversed: the header stays as it is and the recordset moves, from terms 3,
  // where MoveLast left it, to the header's code 1.
  docengine::CambioPagam("9999", *header, terms, nullptr);
  // A code that is not found would leave no current row, so this is checked before a field is
  // read.
  ASSERT_FALSE(terms->eof());
  EXPECT_EQ(terms->field("CODICE_PAG").toLongLong(), 1);
}

// Creates the PaymentSchedule tests once for each backend. The due-date test above is a plain one
// and runs once, since it needs no database.
ZUMEL_BOTH_BACKENDS(PaymentSchedule);

}  // namespace
