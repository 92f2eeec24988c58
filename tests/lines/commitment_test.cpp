// A job-order line entered in the article selection window commits the article to the job
// order's open production loads in the line's own transaction: a commitment refused takes the
// line back with it, on both backends.

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/db/schema.h"
#include "platform/ui/dialogs.h"
#include "production/commitments.h"
#include "tests/lines/lines_fixture.h"
#include "tests/support/hooks.h"
#include "tests/support/line_entry.h"
#include "tests/support/widgets.h"

namespace {

class JobOrderCommitment : public linestest::LinesFixture {
 protected:
  void SetUp() override {
    LinesFixture::SetUp();
    if (IsSkipped()) return;
    for (const char* t : {"tbImpProd", "tbCarP", "tbCarPP"})
      platform::db::schema::ensureTable(*articoli, QLatin1String(t));
    // The commitments are in use (another article's), and job order 500 has an open load with
    // a row of 5.
    articoli->Execute(
        "INSERT INTO tbImpProd (NUMERO, TIPO, RIFLANCCAR, RIFORDCLI, QTAPROD) VALUES "
        "(999, 'C', 1, 0, 1)");
    articoli->Execute("INSERT INTO tbCarP (NUMERO, RUNDOC) VALUES (500, 0)");
    load = testsupport::scalar(*articoli, "SELECT MAX(CODICE) FROM tbCarP").toString();
    articoli->Execute("INSERT INTO tbCarPP (CODICE, QUANTITA) VALUES (?, 5)", {load});
  }
  // One line of 2 of A1 on job order 500.
  void enterLine() {
    hosts.clear();
    testsupport::SelectionHost& doc = keep(testsupport::SelectionHost::document(
        clienti, pickers::callerKey(pickers::selectionCallerCodes(), "3000"),
        {{"TIPO_CAUS", "S"}, {"CLFR_CAUS", "C"}, {"CODICE_CF", 12}, {"NUMERO_DOC", 500}}));
    playSeekA(&doc, "3000", [](lines::frmSeekA& w) { testsupport::typeLine(w, "A1", "2", "10"); });
  }
  QString scalarOf(const QString& sql) { return testsupport::scalar(*articoli, sql).toString(); }

  QString load;
};

TEST_P(JobOrderCommitment, ARefusedCommitmentLeavesNoRowAndNoPosting) {
  const QString committedBefore = scalarOf("SELECT QTAPROD FROM tbArt WHERE NUMERO = 1");
  const QString onHandBefore = scalarOf("SELECT QUANTITA FROM tbArt WHERE NUMERO = 1");
  {
    testsupport::ScopedHook refuse(production::setCommitmentStepHook,
                                   [] { throw std::runtime_error("refused"); });
    enterLine();
  }
  EXPECT_EQ(testsupport::scalar(*clienti, "SELECT COUNT(*) FROM tbSelRows").toInt(), 0);
  EXPECT_EQ(scalarOf("SELECT COUNT(*) FROM tbImpProd WHERE NUMERO = 1"), "0");
  EXPECT_EQ(scalarOf("SELECT QTAPROD FROM tbArt WHERE NUMERO = 1"), committedBefore);
  EXPECT_EQ(scalarOf("SELECT QUANTITA FROM tbArt WHERE NUMERO = 1"), onHandBefore);

  platform::ui::Dialogs::clearShown();
  enterLine();
  EXPECT_EQ(testsupport::scalar(*clienti, "SELECT COUNT(*) FROM tbSelRows").toInt(), 1)
      << testsupport::boxTexts().join(" | ").toStdString();
  // The load's commitment: its row's quantity times the line's second quantity.
  EXPECT_EQ(scalarOf("SELECT RIFLANCCAR FROM tbImpProd WHERE NUMERO = 1"), load);
}

ZUMEL_BOTH_BACKENDS(JobOrderCommitment);

}  // namespace
