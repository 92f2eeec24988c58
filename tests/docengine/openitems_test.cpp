// Open items and instalments kept in step, the credit exposure of a counterparty over a
// company of 200 invoices, and the stoplight of a document's rows, on both backends.

#include "docengine/openitems.h"

#include <gtest/gtest.h>

#include <QToolButton>
#include <vector>

#include "core/session/session.h"
#include "core/windows/windows.h"
#include "docengine/documents.h"
#include "docengine/payments.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/ui/dialogs.h"
#include "tests/support/backend.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/schedule_fixture.h"

namespace {

using platform::db::Recordset;
using platform::ui::Dialogs;

// Stands in for the instalment window: the calculation reads and writes the invoice header through
// headerRecord() and reports the state of the check box through setCheck2(). No real window is
// needed.
class HeaderDialog : public docengine::InstalmentDialog {
 public:
  explicit HeaderDialog(Recordset::Ptr h) : header(std::move(h)) {}
  Recordset& headerRecord() override { return *header; }
  void setCheck2(int v) override { check2 = v; }
  Recordset::Ptr header;
  // Starts at 1, so a 0 afterwards proves that the calculation called setCheck2().
  int check2 = 1;
};

class OpenItems : public testsupport::ScheduleTest {
 protected:
  Recordset::Ptr openOn(const platform::db::Connection::Ptr& cn, const QString& sql) {
    auto rs = Recordset::create();
    rs->Open(sql, cn);
    return rs;
  }
  // Joins the texts of all boxes shown so far, to explain a failed check; std::string is what the
  // gtest message prints readably.
  static std::string shownTexts() {
    QStringList out;
    for (const auto& b : Dialogs::shown()) out << b.text;
    return out.join(" | ").toStdString();
  }
};

TEST_P(OpenItems, AnInstalmentAndItsOpenItemFollowEachOtherAtRateTwo) {
  testsupport::DocumentFixture invoices(*inst, 10);
  // SCADTOT2 starts with a wrong amount, so the 200 expected later must have been written by the
  // call.
  invoices.addHeader({{"NUMERO", 125}, {"DATA", "150125"}, {"SCADTOT2", 1}});
  // At rate 2 the company amount 200 equals the currency amount 100. NUMRATA 2 leads to the header
  // fields ending in 2, SCADTOT2 and SCADDAT2.
  insert(*anni, "tbSosp",
         {{"CNT", "V"},
          {"NUMERO", 125},
          {"DATA", "150125"},
          {"CODICE_CF", 7},
          {"NUMRATA", 2},
          {"TOTXXX", 200},
          {"TOTVALUTA", 100},
          {"CAMBIO", 2},
          {"DATA_SCAD", "31/03/25"}});
  // The keys agree with the instalment above: party, document number, date and instalment number.
  // ACCONTO starts at 5 so that its reset to 0 can be seen.
  insert(*anni, "tbPartite",
         {{"NUMREG", 9},
          {"SOGGETTO", 0},
          {"CODICE_CF", 7},
          {"NUMDOC", 125},
          {"DATADOC", "150125"},
          {"NUMCAUS", 1},
          {"NUMRATA", 2},
          {"CAMBIO", 2},
          {"ACCONTO", 5}});
  HeaderDialog dialog(invoices.header(1));

  // Mode 1: the instalment changed, its open item takes the company and currency amounts.
  auto instalment = openOn(anni, "SELECT * FROM tbSosp");
  int mode = 1;
  docengine::CalcPartScad(mode, dialog, "tbPartite", 0, *instalment);
  ASSERT_TRUE(Dialogs::shown().empty()) << shownTexts();
  // The two tables write dates differently: 31/03/25 in the instalment becomes 310325 in the open
  // item. The customer's amount goes to DARE and AVERE stays 0.
  EXPECT_EQ(
      rowsOf(*anni, "tbPartite", {"DARE", "AVERE", "TOTDOC", "TOTVALUTA", "DATA_SCAD", "ACCONTO"}),
      QStringList({"200/0/200/100/310325/0"}));
  EXPECT_EQ(dialog.check2, 0);
  // The header is read again from the table, so the check covers the stored record and not the
  // dialog's copy.
  auto head = invoices.header(1);
  EXPECT_EQ(head->field("SCADTOT2").toDouble(), 200);
  EXPECT_EQ(head->field("SCADDAT2").toString(), "31/03/25");

  // Mode 2: the open item changed, its instalment follows.
  anni->Execute("UPDATE tbPartite SET TOTDOC = 300, DATA_SCAD = '300425'");
  // Opened after the UPDATE, so the recordset carries the new total and date.
  auto item = openOn(anni, "SELECT * FROM tbPartite");
  // The mode is passed by reference and the call may change it, so it is set again before each
  // use.
  mode = 2;
  docengine::CalcPartScad(mode, dialog, "tbSosp", 0, *item);
  ASSERT_TRUE(Dialogs::shown().empty()) << shownTexts();
  // 300 at rate 2 gives 150 in currency, and TOTSALDO follows the total. The fields are joined
  // with slashes, so the last three parts are the one date 30/04/25.
  EXPECT_EQ(rowsOf(*anni, "tbSosp", {"TOTXXX", "TOTVALUTA", "TOTSALDO", "DATA_SCAD"}),
            QStringList({"300/150/300/30/04/25"}));
  head = invoices.header(1);
  EXPECT_EQ(head->field("SCADTOT2").toDouble(), 300);
  EXPECT_EQ(head->field("SCADDAT2").toString(), "30/04/25");
}

// In modes 3 and 4 the amount and date come from the invoice header, not from a counterpart row,
// so no table name is passed. Mode 4 fills the instalment and comes back as 2; mode 3 fills the
// open item and comes back as 1.
TEST_P(OpenItems, DirectFormsTakeTheHeaderInstalment) {
  testsupport::DocumentFixture invoices(*inst, 10);
  invoices.addHeader({{"NUMERO", 125}, {"SCADTOT1", 100}, {"SCADDAT1", "31/01/25"}});
  HeaderDialog dialog(invoices.header(1));
  insert(*anni, "tbSosp", {{"CNT", "V"}, {"NUMERO", 125}, {"NUMRATA", 1}, {"CAMBIO", 2}});
  insert(*anni, "tbPartite", {{"SOGGETTO", 1}, {"NUMDOC", 125}, {"NUMRATA", 1}, {"CAMBIO", 2}});
  auto instalment = openOn(anni, "SELECT * FROM tbSosp");
  int mode = 4;
  // The header's 100 at rate 2 gives 50 in currency.
  docengine::CalcPartScad(mode, dialog, QString(), 0, *instalment);
  EXPECT_EQ(mode, 2);
  EXPECT_EQ(rowsOf(*anni, "tbSosp", {"TOTXXX", "TOTVALUTA", "TOTSALDO", "DATA_SCAD"}),
            QStringList({"100/50/100/31/01/25"}));
  // A supplier's open item: AVERE, not DARE.
  auto item = openOn(anni, "SELECT * FROM tbPartite");
  mode = 3;
  // The 1 before the record selects the supplier side, in line with SOGGETTO 1 in the row.
  docengine::CalcPartScad(mode, dialog, QString(), 1, *item);
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(rowsOf(*anni, "tbPartite", {"DARE", "AVERE", "TOTDOC", "TOTVALUTA", "DATA_SCAD"}),
            QStringList({"0/100/100/50/310125"}));
  // Still the starting value: the direct forms leave the check box as it was.
  EXPECT_EQ(dialog.check2, 1);
  EXPECT_TRUE(Dialogs::shown().empty()) << shownTexts();
}

TEST_P(OpenItems, MissingCounterpartsAndHeadersAreReported) {
  testsupport::DocumentFixture invoices(*inst, 10);
  // No header has been added, so invoice 125 cannot be found in any of the cases.
  HeaderDialog dialog(invoices.header(0));
  insert(*anni, "tbSosp",
         {{"CNT", "V"},
          {"NUMERO", 125},
          {"DATA", "150125"},
          {"CODICE_CF", 7},
          {"NUMRATA", 1},
          {"TOTXXX", 10}});
  auto instalment = openOn(anni, "SELECT * FROM tbSosp");
  struct MissingCase {
    const char* name;
    const char* table;
    bool withItem;
    const char* message;
  };
  // Each case gets one step further or fails earlier: without an open item the search stops there,
  // with a matching one it goes on to the missing header, and a table of another kind is reported
  // by its name.
  for (const MissingCase& c :
       {MissingCase{"no open item", "tbPartite", false, "1010"},
        MissingCase{"no invoice header", "tbPartite", true, "Ref.8<"},
        MissingCase{"not an open-item table", "tbMov25", false, "tbMov25"}}) {
    SCOPED_TRACE(c.name);
    // The list of shown boxes grows through the test; it is emptied so that the size check counts
    // one case only.
    Dialogs::clearShown();
    anni->Execute("DELETE FROM tbPartite");
    if (c.withItem)
      insert(*anni, "tbPartite",
             {{"SOGGETTO", 0},
              {"NUMDOC", 125},
              {"DATADOC", "150125"},
              {"CODICE_CF", 7},
              {"NUMRATA", 1},
              {"NUMCAUS", 1}});
    int mode = 1;
    docengine::CalcPartScad(mode, dialog, c.table, 0, *instalment);
    // ASSERT, because the next line indexes the first box.
    ASSERT_EQ(Dialogs::shown().size(), 1u);
    EXPECT_TRUE(Dialogs::shown()[0].text.contains(c.message)) << shownTexts();
  }
}

// ---- Credit exposure --------------------------------------------------------------------

TEST_P(OpenItems, ExposureOfACustomerOverTwoHundredInvoices) {
  // 200 invoices of three customers, two instalments each, with delivery notes, orders and
  // movements open and closed; the expected sums are added up here from the same figures.
  const QString yy = core::session().AnnoSuff;
  auto bolle = inst->open(core::session().PathDitta + "BOLLE.mdf");
  auto moviment = inst->open(core::session().PathDitta + "MOVIMENT.mdf");
  // The table names come from the engine's own functions for the working year, so the rows land
  // where the calculation looks for them. Kind 6 is the customer orders, kind 7 the supplier
  // orders.
  const QString notes = docengine::deliveryNoteTable(QString(), yy);
  const QString receipts = docengine::receivingNoteTable(yy);
  const QString orders = docengine::docTable(6, yy);
  const QString supplierOrders = docengine::docTable(7, yy);
  const QString moves = docengine::movementTable(yy);
  platform::db::schema::ensureTable(*bolle, notes);
  platform::db::schema::ensureTable(*bolle, receipts);
  for (const QString& t : {orders, supplierOrders, moves})
    platform::db::schema::ensureTable(*moviment, t);
  // Expected sums by party 0 to 2, which stands for the counterparty codes 1 to 3.
  double instalments[3] = {0, 0, 0}, notesOpen[3] = {0, 0, 0}, ordersOpen[3] = {0, 0, 0},
         movesOpen[3] = {0, 0, 0}, supplierAll = 0;
  anni->BeginTrans();
  bolle->BeginTrans();
  moviment->BeginTrans();
  for (int i = 1; i <= 200; ++i) {
    const int party = i % 3;
    const double total = 100 + i * 1.25;
    // The first half is rounded to cents and the second takes the rest, so both add up to the
    // total: for i = 1, 101.25 splits into 50.63 and 50.62.
    const double first = std::round(total * 50) / 100;
    for (const double part : {first, total - first}) {
      insert(*anni, "tbSosp",
             {{"CNT", "V"}, {"NUMERO", i}, {"CODICE_CF", party + 1}, {"TOTXXX", part}});
      instalments[party] += part;
    }
    // Every fourth document is closed. Notes are closed with RUNDOC 1 and orders with 5, so both
    // values must be left out of the sums.
    const bool open = i % 4 != 0;
    insert(
        *bolle, notes,
        {{"NUMERO", i}, {"CODICE_CF", party + 1}, {"RUNDOC", open ? 0 : 1}, {"TOTXXX", i * 2.0}});
    insert(
        *moviment, orders,
        {{"NUMERO", i}, {"CODICE_CF", party + 1}, {"RUNDOC", open ? 0 : 5}, {"TOTXXX", i * 3.0}});
    // Movements all have RUNDOC 0; what excludes them is CNT 0 (i = 5, 10) or cause type S (i = 7,
    // 14). The expected sum below drops both kinds.
    insert(*moviment, moves,
           {{"NUMERO", i},
            {"CODICE_CF", party + 1},
            {"RUNDOC", 0},
            {"CNT", i % 5 == 0 ? 0 : 1},
            {"TIPO_CAUS", i % 7 == 0 ? "S" : "X"},
            {"CLFR_CAUS", "C"},
            {"TOTXXX", 0.5 * i}});
    if (open) {
      notesOpen[party] += i * 2.0;
      ordersOpen[party] += i * 3.0;
    }
    if (i % 5 != 0 && i % 7 != 0) movesOpen[party] += 0.5 * i;
    // The supplier side of customer 1's code: never in the customer's exposure.
    if (party == 0) {
      insert(*anni, "tbSospA", {{"NUMERO", i}, {"CODICE_CF", 1}, {"TOTXXX", 1.0}});
      insert(*bolle, receipts, {{"NUMERO", i}, {"CODICE_CF", 1}, {"RUNDOC", 0}, {"TOTXXX", 2.0}});
      insert(*moviment, supplierOrders,
             {{"NUMERO", i}, {"CODICE_CF", 1}, {"RUNDOC", 0}, {"TOTXXX", 3.0}});
      // Supplier movements share the table with the customer ones and differ by CLFR_CAUS F.
      // Adding 1000 keeps their numbers apart from 1 to 200.
      insert(*moviment, moves,
             {{"NUMERO", 1000 + i},
              {"CODICE_CF", 1},
              {"RUNDOC", 0},
              {"CNT", 1},
              {"TIPO_CAUS", "X"},
              {"CLFR_CAUS", "F"},
              {"TOTXXX", 4.0}});
      // The four rows of 1, 2, 3 and 4. With 66 multiples of 3 up to 200, supplierAll ends at 660.
      supplierAll += 10.0;
    }
  }
  // All three databases are committed before the calculation, which is given no connection and so
  // must not depend on uncommitted rows.
  anni->CommitTrans();
  bolle->CommitTrans();
  moviment->CommitTrans();

  for (int party = 0; party < 3; ++party) {
    SCOPED_TRACE(party + 1);
    // Mode and the three amounts are declared inside the loop because the call changes them:
    // amounts left from one customer would be added to the next.
    int mode = 1;
    double d = 0, o = 0, m = 0;
    const double total = docengine::CalcTotFido(mode, party + 1, d, o, m);
    EXPECT_NEAR(d, notesOpen[party], 1e-6);
    EXPECT_NEAR(o, ordersOpen[party], 1e-6);
    EXPECT_NEAR(m, movesOpen[party], 1e-6);
    EXPECT_NEAR(total, instalments[party] + notesOpen[party] + ordersOpen[party] + movesOpen[party],
                1e-6);
  }
  // Without the instalments; the amounts add to what the caller passed.
  int mode = -1;
  double d = 10, o = 0, m = 0;
  // The 10 passed in d is part of the result, while the instalments are missing from it; mode -1
  // comes back as 1.
  EXPECT_NEAR(docengine::CalcTotFido(mode, 1, d, o, m),
              10 + notesOpen[0] + ordersOpen[0] + movesOpen[0], 1e-6);
  EXPECT_EQ(mode, 1);
  // The supplier side of the same code.
  mode = 2;
  d = o = m = 0;
  EXPECT_NEAR(docengine::CalcTotFido(mode, 1, d, o, m), supplierAll, 1e-6);
  EXPECT_TRUE(Dialogs::shown().empty()) << shownTexts();
}

// ---- Stoplight ----------------------------------------------------------------------------

TEST_P(OpenItems, StoplightOfTheEarliestOpenRow) {
  auto moviment = inst->open(core::session().PathDitta + "MOVIMENT.mdf");
  const QString rows = docengine::docRowTable(6, "25");
  platform::db::schema::ensureTable(*moviment, rows);
  core::session().DataLogin = "150325";
  struct LightCase {
    const char* name;
    int level;
    std::vector<std::tuple<const char*, double, int>> rows;  // DATACONS, QUANTITA, ESCL
    const char* light;                                       // empty: untouched
    const char* tip;
  };
  // Login is on 15 March and the level is 10 days, so the limit is 25 March: a row due on the 26th
  // is still green, one on the 25th is yellow, one on the 14th is red. Where rows differ, the
  // earliest decides.
  const std::vector<LightCase> cases{
      {"no row due within the level", 10, {{"260325", 1, 0}}, "SLGreen", ""},
      {"due on the limit day", 10, {{"250325", 1, 0}, {"300325", 1, 0}}, "SLYellow", "1599"},
      {"due in three days", 10, {{"180325", 1, 0}}, "SLYellow", "1599"},
      {"due today", 10, {{"150325", 1, 0}}, "SLYellow", "1599"},
      {"due yesterday", 10, {{"180325", 1, 0}, {"140325", 1, 0}}, "SLRed", "1600"},
      {"excluded and empty rows do not count",
       10,
       {{"140325", 1, 1}, {"140325", 0, 0}, {"", 1, 0}},
       "SLGreen",
       ""},
      {"level 0: stoplight off", 0, {{"140325", 1, 0}}, "", ""},
  };
  auto rs = Recordset::create();
  // The condition is never true, so the recordset opens without rows; each case inserts its own
  // afterwards.
  rs->Open("SELECT * FROM " + rows + " WHERE 1 = 0", moviment);
  for (const LightCase& c : cases) {
    SCOPED_TRACE(c.name);
    moviment->Execute("DELETE FROM " + rows);
    for (const auto& [date, qty, escl] : c.rows)
      insert(*moviment, rows,
             {{"NUMERO_DOC", 5}, {"DATACONS", date}, {"QUANTITA", qty}, {"ESCL", escl}});
    // A long overdue row of document 6 in the same table. It would turn every light red if the
    // rows were not limited to document 5.
    insert(*moviment, rows, {{"NUMERO_DOC", 6}, {"DATACONS", "010125"}, {"QUANTITA", 1}});
    core::session().LivSemaforo = c.level;
    QToolButton light;
    // A marker that tells an untouched button, which keeps it, from a green light, which clears
    // the tip.
    light.setToolTip("before");
    const bool set = docengine::Semaforo_Mngmt("6", &light, rows, 5, *rs);
    EXPECT_EQ(set, QString(c.light) != "");
    if (!set) {
      EXPECT_EQ(light.toolTip(), "before");
      continue;
    }
    const QIcon expected = core::mainImageLists().IL_ALA.icon(c.light);
    // QIcon has no equality operator; copies of the same icon share their cache key.
    EXPECT_EQ(light.icon().cacheKey(), expected.cacheKey());
    if (QString(c.tip).isEmpty()) {
      EXPECT_TRUE(light.toolTip().isEmpty());
    } else {
      EXPECT_TRUE(light.toolTip().contains(c.tip)) << light.toolTip().toStdString();
    }
  }
  EXPECT_TRUE(Dialogs::shown().empty()) << shownTexts();
}

ZUMEL_BOTH_BACKENDS(OpenItems);

}  // namespace
