// The counterparty picker's launcher on both backends: what each kind and caller code lists,
// the caption, the currencies and e-mail data controls, the toolbar, the fast opening, a
// failed open; and the minimal counterparty SELECT with the clauses its callers append.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include "core/text/dizion.h"
#include "core/windows/openers.h"
#include "platform/db/sql.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "tests/pickers/seekcf_fixture.h"
#include "tests/support/waits.h"

namespace {

using pickers::frmSeekCF;
namespace db = platform::db;

// SetUp reloads the parties and clears the list settings for each test, but not between the passes
// of a loop inside one test. The table-driven tests below therefore set every session value they
// depend on at the start of each pass.
class SeekCFLauncherTest : public seekcftest::SeekCFFixture {};

struct LauncherCase {
  const char* name;
  const char* kind;
  const char* code;
  // Copied to the session before the launch. An empty text leaves the list unrestricted, so all
  // four customers appear.
  const char* companyCondition;  // QryIntegrCF
  bool fast;                     // FastExe and QrySelCF
  // Compared as an ordered list, so a wrong sort fails as well as a wrong filter. Customers with
  // ESTERO = 0 sort as D'ANGELO, ROSSI SPA, VERDI, which gives 12, 1, 3.
  QStringList codes;             // the list, by name
  int caption;                   // dictionary message
  bool currencies;               // DatValut open
  bool otherSite;                // "Altra Sede" visible
  // This is the launcher's own decision, read through scadenzarioEnabled(). The tool itself can
  // still be disabled when no opener is registered for its window.
  bool schedule;                 // "Scadenzario" enabled by the launcher
};

// Each pass sets the session, plays the picker through seek() and closes it with Escape. The
// company condition is chosen to show when it is ignored: code 211 still lists customer 2, who is
// abroad, despite ESTERO = 0, and the agents list holds 12 although the condition asks for
// CODICE_AG = 11.
TEST_P(SeekCFLauncherTest, EachKindAndCodeListsItsCounterparties) {
  const LauncherCase cases[] = {
      {"CustomersTakeTheCompanyCondition",
       "C",
       "6",
       "ESTERO = 0",
       false,
       {"12", "1", "3"},
       939,
       true,
       true,
       true},
      {"CustomersWithoutCondition",
       "C",
       "602",
       "",
       false,
       {"2", "12", "1", "3"},
       939,
       true,
       true,
       false},
      {"PriceListCodeListsRicarsconOnly",
       "C",
       "211",
       "ESTERO = 0",
       false,
       {"2", "3"},
       939,
       true,
       true,
       false},
      {"SuppliersTakeTheCompanyCondition",
       "F",
       "7",
       "ESTERO = 0",
       false,
       {"4", "3", "2"},
       940,
       true,
       true,
       true},
      {"CarriersIgnoreTheCompanyCondition",
       "V",
       "50",
       "ESTERO = 0",
       false,
       {"3", "1"},
       940,
       false,
       true,
       false},
      {"WithholdingSuppliersOnly", "R", "44", "ESTERO = 0", false, {"4"}, 940, false, false, false},
      {"AgentsAllOfThem",
       "A",
       "68",
       "CODICE_AG = 11",
       false,
       {"12", "11"},
       1112,
       false,
       false,
       false},
      {"FastOpeningListsNothing", "C", "5", "", true, {}, 939, true, true, true},
      {"JobOrdersHaveNoOtherSite",
       "C",
       "3000",
       "",
       false,
       {"2", "12", "1", "3"},
       939,
       true,
       false,
       false},
  };
  for (const LauncherCase& c : cases) {
    SCOPED_TRACE(c.name);
    core::Session& s = core::session();
    s.QryIntegrCF = QString::fromLatin1(c.companyCondition);
    s.FastExe = c.fast;
    s.QrySelCF = c.fast;
    bool shown = false;
    // The callback runs inside the picker's modal show, before seek() returns, so capturing the
    // loop's locals by reference works and `shown` can be checked straight afterwards.
    seek(c.kind, c.code, [&](frmSeekCF& p) {
      shown = true;
      const bool agents = QLatin1String(c.kind) == QLatin1String("A");
      EXPECT_EQ(listed(p, agents ? "CODICE_AG" : "CODICE"), c.codes);
      EXPECT_EQ(p.windowTitle(), core::DizionMsg(c.caption));
      EXPECT_EQ(p.callerCode(), c.code);
      EXPECT_EQ(p.kind(), c.kind);
      EXPECT_EQ(p.GridSeekCF->Columns()[0].DataField(), agents ? "CODICE_AG" : "CODICE");
      // listed() leaves the list on its first row, so column 0 must hold the first expected code.
      // The fast opening has no row to read, hence the guard.
      if (!c.codes.isEmpty()) {
        EXPECT_EQ(p.col(0), c.codes.first());
      }
      const db::RecordsetPtr cur = p.DatValut->recordset();
      EXPECT_EQ(cur && cur->isOpen(), c.currencies);
      EXPECT_FALSE(p.DatEmail->recordset() && p.DatEmail->recordset()->isOpen());
      EXPECT_EQ(p.tool("Altra Sede")->visible(), c.otherSite);
      EXPECT_EQ(p.scadenzarioEnabled(), c.schedule);
      // The fast opening still opens a recordset, but its statement ends in LIMIT 0, which is why
      // the list is empty while the caption and currencies are as usual.
      EXPECT_EQ(p.DatSeekCF->recordset()->Source().endsWith(" LIMIT 0"), c.fast);
      // Escape in this box has to close the picker. If it stays visible, the fixture's follow-up
      // timer records a failure and cancels it, so the modal loop still ends.
      QTest::keyClick(p.MaskEdBox2, Qt::Key_Escape);
    });
    EXPECT_TRUE(shown);
    EXPECT_TRUE(boxes().empty()) << boxTexts().join("\n").toStdString();
  }
}

// Code 801 opens the e-mail control's recordset with no rows, whereas the codes in the table above
// leave it closed. The customers are still listed in full, because SetUp cleared the company
// condition.
TEST_P(SeekCFLauncherTest, TicketsGetAnEmptyMailList) {
  seek("C", "801", [](frmSeekCF& p) {
    const db::RecordsetPtr mails = p.DatEmail->recordset();
    // A failed ASSERT leaves just this lambda, skipping p.cancel(); the fixture's follow-up timer
    // then closes the picker.
    ASSERT_TRUE(mails && mails->isOpen());
    EXPECT_EQ(mails->RecordCount(), 0);
    EXPECT_EQ(listed(p, "CODICE").size(), 4);
    p.cancel();
  });
  EXPECT_TRUE(boxes().empty()) << boxTexts().join("\n").toStdString();
}

// The tool is usable when two things hold: the launcher enabled it for the caller code, and an
// opener is registered for its window. The test takes them in turn: code 6 without an opener, code
// 6 with one, then code 602 with the opener still registered.
TEST_P(SeekCFLauncherTest, ScheduleToolWaitsForItsWindow) {
  core::unregisterOpener(frmSeekCF::scheduleOpener());
  seek("C", "6", [](frmSeekCF& p) {
    // Enabled for a document, but the open-items window is not there yet.
    EXPECT_TRUE(p.scadenzarioEnabled());
    EXPECT_FALSE(p.tool("Scadenzario")->enabled());
    EXPECT_TRUE(core::heldOffByOpener(p.tool("Scadenzario")));
    p.cancel();
  });
  QVariantList received;
  // The opener writes to a local through a reference, so it must not stay registered once this
  // test is over.
  core::registerOpener(frmSeekCF::scheduleOpener(), [&](QVariantList& args) { received = args; });
  for (const char* kind : {"C", "F"}) {
    seek(kind, "6", [](frmSeekCF& p) {
      EXPECT_TRUE(p.tool("Scadenzario")->enabled());
      // Moving off the first row shows that the click passes the current row's code. By name the
      // last customer is VERDI, code 3, and the last supplier is ROSSI FORNITURE, code 2.
      p.DatSeekCF->recordset()->MoveLast();
      p.tool("Scadenzario")->click();
      p.cancel();
    });
    ASSERT_EQ(received.size(), 4);
    // `received` is not cleared between the passes, but a leftover 3 from the customers would fail
    // the suppliers' check for 2.
    EXPECT_EQ(received[1].toInt(), QLatin1String(kind) == QLatin1String("C") ? 3 : 2);
    EXPECT_EQ(received[2].toString(),
              QLatin1String(kind) == QLatin1String("C") ? "Clienti" : "Fornitori");
    EXPECT_EQ(received[3].toInt(), 0);
  }
  seek("C", "602", [](frmSeekCF& p) {
    EXPECT_FALSE(p.tool("Scadenzario")->enabled());
    p.cancel();
  });
  core::unregisterOpener(frmSeekCF::scheduleOpener());
}

TEST_P(SeekCFLauncherTest, UnknownKindShowsNoPicker) {
  // Queued before the call because a modal picker would block SeekCF; the timer would then report
  // it and cancel it from inside the modal loop.
  QTimer::singleShot(0, [] {
    if (auto* p = qobject_cast<frmSeekCF*>(QApplication::activeModalWidget())) {
      ADD_FAILURE() << "a picker was shown";
      p->cancel();
    }
  });
  pickers::SeekCF("X", "6");
  // Lets the queued timer run here if SeekCF returned without processing events, so that it does
  // not fire later in another test.
  QCoreApplication::processEvents();
  EXPECT_FALSE(boxes().empty());
}

struct MinimalCase {
  const char* name;
  const char* extra;
  // Two switches: the first character adds the payment and VAT columns, the second the price
  // columns. "01" gives prices without payment columns, "10" the reverse.
  const char* flags;
  const char* table;
  bool fast;
  const char* statement;
};

// The table name also decides the columns, whatever its letter case, and is written in the FROM as
// given. RICARSCON appears for customers, and ULTVEND follows the price columns for customers and
// agents but not suppliers. Without a table there is no FROM and neither of the two columns.
TEST_P(SeekCFLauncherTest, MinimalSelectGivesItsColumnSets) {
  const QString base =
      "CODICE, NOMINATIVO, INDIRIZZO, CAP, LOCALITA, PROVINCIA, CODICEPLUS, FIDO, PRIVATO, "
      "PART_IVA, COD_FISC, ESTERO, SOSP_CF, GESTPART, RITENUTA";
  const QString pay = ", CODICE_PAG, ALIQCOD, ALIQIVA, PERC_IVA, PERC_IND, FORZALIQ, VALUTA";
  const QString prices = ", PREZZ_LIST, SCONTO, SCONTO1, FATTMAGG, FATMLT";
  const MinimalCase cases[] = {
      {"CustomersWithEverything", "", "11", "tbClienti", false, ""},
      {"SuppliersWithoutRicarsconNorLastSeller", "", "11", "tbFornitori", false, ""},
      {"AgentsBase", "", "11", "TBAGENTI", false, ""},
      {"ExtraColumnsBeforeTheFlags", "TELEFONO, FAX", "01", "tbclienti", false, ""},
      {"NoTableNoFrom", "", "10", "", false, ""},
      {"FastOpeningEndsInALimit", "", "00", "tbClienti", true, ""},
  };
  // Matched to `cases` by index, so both arrays must keep the same order and length.
  const QString expected[] = {
      "SELECT " + base + ", RICARSCON" + pay + prices + ", ULTVEND FROM tbClienti",
      "SELECT " + base + pay + prices + " FROM tbFornitori",
      "SELECT CODICE_AG, NOMINATIVO, INDIRIZZO, CAP, LOCALITA, PROVINCIA, CODICEPLUS" + pay +
          prices + ", ULTVEND FROM TBAGENTI",
      "SELECT " + base + ", RICARSCON, TELEFONO, FAX" + prices + ", ULTVEND FROM tbclienti",
      "SELECT " + base + pay,
      "SELECT " + base + ", RICARSCON FROM tbClienti LIMIT 0",
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const MinimalCase& c = cases[i];
    SCOPED_TRACE(c.name);
    core::session().FastExe = c.fast;
    core::session().QrySelCF = c.fast;
    QString extra = QString::fromLatin1(c.extra);
    const QString statement = pickers::CFApreMin(extra, c.flags, c.table);
    EXPECT_EQ(statement, expected[i]);
    // The first argument is also an output: it goes in as the extra columns and comes back holding
    // the whole statement.
    EXPECT_EQ(extra, statement);
  }
  EXPECT_TRUE(boxes().empty()) << boxTexts().join("\n").toStdString();
}

// Runs the built statements on the database, so a column missing from a table shows up here. With
// the fast opening the clauses must land before LIMIT 0; the same customer filter that finds 3
// rows then finds none.
TEST_P(SeekCFLauncherTest, MinimalSelectRunsWithTheCallersClauses) {
  struct RunCase {
    const char* name;
    const char* table;
    bool fast;
    const char* clauses;
    int rows;
  };
  const RunCase cases[] = {
      {"CustomersWhereAndOrder", "tbClienti", false, " WHERE ESTERO = 0 ORDER BY NOMINATIVO", 3},
      {"SuppliersWhere", "tbFornitori", false, " WHERE VETTORE = 1", 2},
      {"AgentsOrder", "tbAgenti", false, " ORDER BY NOMINATIVO", 2},
      {"FastCustomersKeepTheLimitLast", "tbClienti", true, " WHERE ESTERO = 0 ORDER BY CODICE", 0},
      {"FastWithoutTableTakesTheCallersFrom", "", true, " FROM tbClienti WHERE CODICE > 0", 0},
      {"WithoutTableTakesTheCallersFrom", "", false, " FROM tbFornitori WHERE CODICE > 1", 3},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.name);
    core::session().FastExe = c.fast;
    core::session().QrySelCF = c.fast;
    // The agents' table has the base columns only.
    const char* flags = QLatin1String(c.table) == QLatin1String("tbAgenti") ? "00" : "11";
    const QString sql =
        db::sql::appendClauses(pickers::CFApreMin(QString(), flags, c.table), c.clauses);
    EXPECT_EQ(sql.endsWith(" LIMIT 0"), c.fast) << sql.toStdString();
    db::RecordsetPtr rs = db::Recordset::create();
    rs->Open(sql, clienti);
    long n = 0;
    // Counts by walking from where Open leaves the cursor; an empty result is at eof at once and
    // gives 0.
    for (; !rs->eof(); rs->MoveNext()) ++n;
    EXPECT_EQ(n, c.rows) << sql.toStdString();
  }
}

// Just a LIMIT that closes the outer statement counts, in either letter case and together with its
// OFFSET. One inside quotes or a sub-select, or a column such as LIMITE, must leave the clauses at
// the very end.
TEST(SeekCFRowLimit, ClausesGoBeforeATrailingLimit) {
  struct LimitCase {
    const char* name;
    const char* statement;
    const char* clauses;
    const char* result;
  };
  const LimitCase cases[] = {
      {"NoLimit", "SELECT A FROM t", " WHERE B = 1", "SELECT A FROM t WHERE B = 1"},
      {"Limit", "SELECT A LIMIT 0", " FROM t ORDER BY A", "SELECT A FROM t ORDER BY A LIMIT 0"},
      {"LimitAndOffset", "SELECT A FROM t limit 5 offset 10", " WHERE B = 1",
       "SELECT A FROM t WHERE B = 1 limit 5 offset 10"},
      {"LimitInAQuotedText", "SELECT A FROM t WHERE N = ' LIMIT 3'", " ORDER BY A",
       "SELECT A FROM t WHERE N = ' LIMIT 3' ORDER BY A"},
      {"LimitOfASubSelect", "SELECT A FROM t WHERE A IN (SELECT A FROM u LIMIT 1)", " ORDER BY A",
       "SELECT A FROM t WHERE A IN (SELECT A FROM u LIMIT 1) ORDER BY A"},
      {"ColumnNamedLikeTheWord", "SELECT LIMITE FROM t", " WHERE LIMITE > 0",
       "SELECT LIMITE FROM t WHERE LIMITE > 0"},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(db::sql::appendClauses(c.statement, c.clauses), c.result);
  }
}

// A long list paints with its first rows: the launcher's other tables and the activation's
// record counter must not make it read every customer first. The counter is complete once the
// idle reading has brought the last row.
TEST_P(SeekCFLauncherTest, TheListShowsBeforeItsLastRowsAreRead) {
  // Adds codes 100 to 20099, 20000 customers that clash with no existing code. With the fixture's
  // four the total is 20004, and the ZETA names sort after BIANCHI, so customer 2 stays first.
  clienti->Execute(
      "WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < 20099) "
      "INSERT INTO tbClienti (CODICE, NOMINATIVO) SELECT i, 'ZETA ' || i FROM n");
  // Code 801 also opens the e-mail recordset, so the second pass checks that this extra table does
  // not force the whole list to be read.
  for (const char* code : {"6", "801"}) {
    SCOPED_TRACE(code);
    seek("C", code, [](frmSeekCF& p) {
      const db::RecordsetPtr rs = p.DatSeekCF->recordset();
      // Must be checked before any events run here, since idle reading would go on fetching rows.
      // listed() is no use for this either, as it walks to the last row.
      EXPECT_TRUE(rs->hasUnreadRows()) << rs->readRowCount() << " rows read";
      EXPECT_EQ(rs->field("CODICE").Value().toInt(), 2) << "the list starts at its first name";
      // The wait runs events inside the callback. The fixture queues its "stayed open" check after
      // the callback returns, so a long read cannot trigger it.
      ASSERT_TRUE(testsupport::runEventsUntil([&] { return !rs->hasUnreadRows(); }));
      EXPECT_EQ(p.DatSeekCF->Caption(), "    Record 1 / 20004");
      EXPECT_EQ(rs->RecordCount(), 20004);
      p.cancel();
    });
  }
}

// Instantiates the TEST_P cases of this suite for each backend. The appendClauses test is a plain
// TEST that works on text alone, so it is not repeated.
ZUMEL_BOTH_BACKENDS(SeekCFLauncherTest);

}  // namespace
