// Accounting causal defaults and record checks: the default causal of each document code,
// the causal opened in a window's data control, printed registrations, the company's
// mandatory document field (a configured column that is not the table's is refused) and the
// amount of a journal line.

#include "docengine/causals.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "docengine/documents.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/ui/dialogs.h"
#include "tests/support/backend.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/schedule_fixture.h"

namespace {

using platform::db::Recordset;
using platform::ui::Dialogs;

// Checks how a document code leads to an accounting causal, and the tests made on registrations,
// journal lines and mandatory fields. The plain tests work on values and in-memory recordsets,
// while the CausalsDb tests insert rows into database tables and let the functions look them up.
// All share the session settings and the list of shown dialogs, so a test puts back the settings
// it changed and clears the list before counting boxes.
TEST(Causals, DefaultCausalOfEachDocumentCode) {
  struct CausalCase {
    const char* code;
    const char* side;
    int selfInvoice;
    double expected;
  };
  // Code 36 depends on the side: "C" gives 1, "F" gives 2 and an empty side 0. Code 38 returns the
  // session's AutoFattCod, here 45, and 0 when that is not set.
  for (const CausalCase& c :
       {CausalCase{"10", "C", 0, 1}, CausalCase{"12", "", 0, 1}, CausalCase{"37", "", 0, 1},
        CausalCase{"36", "C", 0, 1}, CausalCase{"36", "F", 0, 2}, CausalCase{"36", "", 0, 0},
        CausalCase{"11", "F", 0, 2}, CausalCase{"8", "", 0, 2}, CausalCase{"14", "", 0, 7},
        CausalCase{"13", "", 0, 8}, CausalCase{"33", "", 0, 33}, CausalCase{"16", "", 0, 34},
        CausalCase{"60", "", 0, 9}, CausalCase{"38", "", 45, 45}, CausalCase{"38", "", 0, 0},
        CausalCase{"6", "C", 0, 0}}) {
    core::session().AutoFattCod = c.selfInvoice;
    EXPECT_EQ(docengine::GestCausCont(c.code, c.side), c.expected) << c.code << " " << c.side;
  }
  core::session().AutoFattCod = 0;
}

TEST(Causals, JournalLineWithoutTheAmountOfItsSide) {
  struct LineCase {
    const char* name;
    // Held as QVariant so that a case can leave a side or an amount null.
    QVariant side, debit, credit;
    bool lacks;
  };
  const QVariant none;
  // A plain TEST has no fixture to do this, so the script is started here and stopped after the
  // loop.
  Dialogs::startScript();
  // Side "D" needs IMPORTO and side "A" needs IMPORTO1; an amount on the opposite side does not
  // count. A line without a side lacks its amount even when both are filled.
  for (const LineCase& c : {LineCase{"no side", none, 10, 10, true},
                            LineCase{"debit with its amount", "D", 10, none, false},
                            LineCase{"debit without", "D", none, 10, true},
                            LineCase{"credit with only the debit amount", "A", 10, none, true},
                            LineCase{"credit with its amount", "A", none, 5, false}}) {
    SCOPED_TRACE(c.name);
    auto header = Recordset::create();
    header->appendField("NUMREG");
    header->Open();
    header->AddNew();
    // The registration number ends up in the message, which closes with "41)!".
    header->field("NUMREG") = 41;
    auto line = Recordset::create();
    for (const char* f : {"DAREAVERE", "IMPORTO", "IMPORTO1"}) line->appendField(f);
    line->Open();
    line->AddNew();
    line->field("DAREAVERE") = c.side;
    line->field("IMPORTO") = c.debit;
    line->field("IMPORTO1") = c.credit;
    Dialogs::clearShown();
    QString message;
    EXPECT_EQ(docengine::VrfImpRigaPN(*header, *line, message), c.lacks);
    EXPECT_EQ(message, c.lacks ? core::DizionMsg(415) + "41)!" : QString());
    // An empty string receives the text, while "*" asks for a box. The list was cleared before
    // both calls, so a faulty line must give one box in total, not one for each call.
    QString shown = "*";
    docengine::VrfImpRigaPN(*header, *line, shown);
    EXPECT_EQ(Dialogs::shown().size(), c.lacks ? 1u : 0u);
  }
  Dialogs::stopScript();
}

class CausalsDb : public testsupport::ScheduleTest {
 protected:
  void SetUp() override {
    ScheduleTest::SetUp();
    if (IsSkipped()) return;
    contabpn = inst->open(core::session().PathDitta + "CONTABPN.mdf");
    platform::db::schema::ensureTable(*contabpn, "tbPNota25");
  }
  void TearDown() override {
    // The connection is released before the base fixture takes down what it was opened from.
    contabpn.reset();
    ScheduleTest::TearDown();
  }
  platform::db::Connection::Ptr contabpn;
};

TEST_P(CausalsDb, PrintedRegistrationsBlockTheDocument) {
  // Each printed row carries a different flag, STAMPIVA, STAMPATO or STAMPLIQ, and any one of them
  // is enough to block.
  insert(*contabpn, "tbPNota25", {{"NUMCAUS", 1}, {"NUMDOC", "125"}, {"STAMPIVA", 1}});
  insert(*contabpn, "tbPNota25", {{"NUMCAUS", 1}, {"NUMDOC", "126"}});
  insert(*contabpn, "tbPNota25",
         {{"NUMCAUS", 2}, {"NUMDOC", "9"}, {"FATTFORN", "F-7"}, {"STAMPATO", 1}});
  insert(*contabpn, "tbPNota25",
         {{"NUMCAUS", 1}, {"NUMDOC", "127"}, {"NUMEROBIS", "B"}, {"STAMPLIQ", 1}});
  struct PrintedCase {
    const char* name;
    double causal;
    // Compared with NUMDOC for causal 1 but with FATTFORN for causal 2: "F-7" finds the purchase,
    // while its own number "9" does not.
    const char* reference;
    const char* series;
    bool service;
    bool blocked;
  };
  for (const PrintedCase& c :
       {PrintedCase{"in the VAT register", 1, "125", "", false, true},
        PrintedCase{"not printed", 1, "126", "", false, false},
        PrintedCase{"no registration", 1, "999", "", false, false},
        PrintedCase{"a purchase by the supplier's reference", 2, "F-7", "", false, true},
        PrintedCase{"a purchase is not found by its number", 2, "9", "", false, false},
        PrintedCase{"another series", 1, "127", "A", false, false},
        PrintedCase{"its series", 1, "127", "B", false, true},
        PrintedCase{"the service user is never blocked", 1, "125", "", true, false}}) {
    SCOPED_TRACE(c.name);
    core::session().UtService = c.service;
    Dialogs::clearShown();
    auto rs = Recordset::create();
    // Opened without rows, so the registration has to be found by VrfCntb itself.
    rs->Open("SELECT * FROM tbPNota25 WHERE 1 = 0", contabpn);
    EXPECT_EQ(docengine::VrfCntb(rs, c.causal, c.reference, c.series), c.blocked);
    EXPECT_EQ(Dialogs::shown().size(), c.blocked ? 1u : 0u);
  }
  core::session().UtService = false;
}

TEST_P(CausalsDb, MandatoryFieldOfTheHeaderOrTheRows) {
  testsupport::DocumentFixture doc(*inst, 6);
  const qlonglong key = doc.addHeader({{"NUMERO", 1}, {"NOTE", " "}, {"RIFVSOFF", "R-1"}});
  // An article number of 0 marks a text row, which the check passes over: this one has no VAR, yet
  // the "RVAR" case gives no message.
  doc.addRow(key, {{"NUMERO", 0}, {"CODICE", "TEXT"}});
  doc.addRow(key, {{"NUMERO", 5}, {"CODICE", " ART-5 "}, {"NOTE1", ""}, {"VAR", "X"}});
  auto header = doc.header(key);
  core::session().VrfCampAttivo = true;
  // The only row of settings the test adds; the updates below have no WHERE and rewrite it for
  // each case.
  insert(*anni, "tbConf1", {{"VRFCAMPTC1", ""}});
  struct FieldCase {
    const char* name;
    const char* setting;
    const char* message;  // empty: none
  };
  // The first letter of the setting picks the table, "T" for the header and "R" for the rows, and
  // the rest is the column: "TNOTE" checks NOTE. The rest must match a column name exactly,
  // otherwise the message says there is no such column. The blank NOTE counts as empty, and the
  // article code is shown trimmed.
  for (const FieldCase& c :
       {FieldCase{"empty header column", "TNOTE", "'NOTE'!\n\n[Head Record]"},
        FieldCase{"filled header column", "TRIFVSOFF", ""},
        FieldCase{"empty row column of an article row", "RNOTE1",
                  "'NOTE1'!\n\n[Body Record / ART-5]"},
        FieldCase{"filled row column", "RVAR", ""},
        FieldCase{"a name that is no column of the rows", "RNOTE1) OR (1 = 1", "no column"},
        FieldCase{"a name that is no column of the header", "TNOPE", "no header column"}}) {
    SCOPED_TRACE(c.name);
    anni->Execute("UPDATE tbConf1 SET VRFCAMPTC1 = ?", {QString(c.setting)});
    Dialogs::clearShown();
    auto rows = doc.rows(key);
    // The result is 0 even when a message is shown, so the check warns without stopping the
    // caller.
    EXPECT_EQ(docengine::VrfCampTC0(*header, rows, doc.rowsTable, QString::number(key)), 0);
    if (QString(c.message).isEmpty()) {
      // The streamed text is evaluated only when the expectation fails, so indexing the list does
      // no harm when it is empty.
      EXPECT_TRUE(Dialogs::shown().empty()) << Dialogs::shown()[0].text.toStdString();
    } else {
      ASSERT_EQ(Dialogs::shown().size(), 1u);
      EXPECT_TRUE(Dialogs::shown()[0].text.contains(c.message))
          << Dialogs::shown()[0].text.toStdString();
    }
  }
  // With the check switched off, the blank NOTE that gave a message above must pass in silence.
  core::session().VrfCampAttivo = false;
  Dialogs::clearShown();
  auto rows = doc.rows(key);
  anni->Execute("UPDATE tbConf1 SET VRFCAMPTC1 = 'TNOTE'");
  docengine::VrfCampTC0(*header, rows, doc.rowsTable, QString::number(key));
  EXPECT_TRUE(Dialogs::shown().empty());
}

TEST_P(CausalsDb, DefaultCausalOpenedInTheWindowsDataControl) {
  auto contab = inst->open(core::session().PathDitta + "CONTAB.mdf");
  platform::db::schema::ensureTable(*contab, "tbCaus");
  insert(*contab, "tbCaus", {{"NUMERO", 1}, {"CAUSALE", "SALES INVOICE"}, {"TIPODOC", "V"}});
  platform::db::DataControl DatCC(nullptr, "DatCC");
  // False means that no error arose: code "10" leads to causal 1, the only row in tbCaus, and the
  // data control receives its recordset.
  EXPECT_FALSE(docengine::GestCausCont0("10", nullptr, &DatCC));
  ASSERT_TRUE(DatCC.recordset());
  EXPECT_EQ(DatCC.recordset()->field("CAUSALE").toString(), "SALES INVOICE");
  EXPECT_TRUE(Dialogs::shown().empty());
  // Causal 8 of the accompanying invoice does not exist.
  EXPECT_TRUE(docengine::GestCausCont0("13", nullptr, &DatCC));
  ASSERT_EQ(Dialogs::shown().size(), 1u);
  EXPECT_EQ(Dialogs::shown()[0].text, core::DizionMsg(380));
  // A delivery note has no causal to open.
  EXPECT_FALSE(docengine::GestCausCont0("12", nullptr, &DatCC));
  // The list was not cleared, so the one box is still that of the missing causal.
  EXPECT_EQ(Dialogs::shown().size(), 1u);
}

// Only the database tests are instantiated here; the plain Causals tests run on their own.
ZUMEL_BOTH_BACKENDS(CausalsDb);

}  // namespace
