// "Duplica" of the job-order window, on both backends: the two presses, the copy of a job
// order and of a quote with their rows into the same year, a source without rows, a "no" that
// only disarms, and a copy that fails halfway through its rows leaving nothing behind.

#include <gtest/gtest.h>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "tests/joborders/job_window.h"
#include "tests/support/locked_elsewhere.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using joborders::frmComm;
using testsupport::boxTexts;

class JobOrderDuplicate : public testsupport::JobOrderWindowTest {
 protected:
  // A job order (or quote) made with "Nuova" and left, then worked on for a while: fulfilled,
  // renumbered, of another operator, with two rows partly done.
  qlonglong madeAndWorked(const char* mainTool, const char* key, const char* head,
                          const char* rows) {
    frmComm* w = open(mainTool, key);
    if (!w) return 0;
    testsupport::click(tool("Nuova"));
    const qlonglong job = w->currentNumber();
    clickTab(0);
    commesse->Execute("UPDATE " + table(head) +
                          " SET NUMERO = 77, DATA = '010120', DATACONS = '020120', RUNDOC = 1, "
                          "EVASO = 'SI', OPERATORE = 'ALTRO', PREVENTIVO = 5 WHERE NUMERO_DOC = ?",
                      {job});
    addRow(rows, job, "VITE", 10, 6, 1);
    addRow(rows, job, "DADO", 3, 2, 1);
    commesse->Execute("UPDATE " + table(rows) +
                          " SET COSTOCNS = 3, TEMPOCNS = 2, STATO = 1, CODICE_OPER = 4 "
                          "WHERE NUMERO_DOC = ?",
                      {job});
    // The list read again, on the job order.
    testsupport::closeAndDelete(window);
    testsupport::settle();
    if (!open(mainTool, key)) return 0;
    moveTo(job);
    return job;
  }
  qlonglong newest(const char* head) const {
    return read("SELECT MAX(NUMERO_DOC) FROM " + table(head)).value(0).toLongLong();
  }
  void press() {
    ui::Dialogs::clearShown();
    testsupport::click(tool("Duplica"));
  }
  void refuseRow(const char* rows, const char* code) {
    const QString t = table(rows);
    if (GetParam() == db::Backend::SQLite) {
      commesse->Execute("CREATE TRIGGER ztRefuseRow BEFORE INSERT ON " + t +
                        " WHEN NEW.CODICE = '" + code +
                        "' BEGIN SELECT RAISE(ABORT, 'refused'); END");
      return;
    }
    commesse->Execute(QStringLiteral("CREATE FUNCTION ztrefuserow() RETURNS trigger LANGUAGE "
                                     "plpgsql AS $$ BEGIN IF NEW.codice = '") +
                      code + "' THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$");
    commesse->Execute("CREATE TRIGGER ztrefuserow BEFORE INSERT ON " + t.toLower() +
                      " FOR EACH ROW EXECUTE FUNCTION ztrefuserow()");
  }
};

// The first press arms the destination year, the second copies: a job order's and a quote's
// copy start afresh, their rows with the ordered quantity to do; only a job order's rows lose
// their consumption and state. The copy is committed and held by nobody.
TEST_P(JobOrderDuplicate, TheSecondPressCopiesHeaderAndRowsIntoTheSameYear) {
  struct Case {
    const char* mainTool;
    const char* key;
    const char* head;
    const char* rows;
    QString consumption;
  };
  const Case cases[] = {{"Commesse", "Tremila", "tbCom", "tbComm", "0|0|0"},
                        {"Preventivi Produz.", "Tremilauno", "tbPrv", "tbPrvv", "3|2|1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.head);
    const qlonglong job = madeAndWorked(c.mainTool, c.key, c.head, c.rows);
    ASSERT_GT(job, 0) << boxTexts().join(" | ").toStdString();
    ASSERT_TRUE(tool("Duplica")->enabled());
    press();
    EXPECT_TRUE(tool("Anno Dest.")->visible());
    EXPECT_EQ(tool("Anno Dest.")->text(), tool("Anno")->text());
    EXPECT_FALSE(tool("Anno")->enabled());
    EXPECT_EQ(newest(c.head), job);

    ui::Dialogs::queueAnswer(ui::vbYes);  // 989
    ui::Dialogs::queueAnswer(ui::vbYes);  // 670: with the rows
    press();
    EXPECT_TRUE(boxTexts().contains(core::DizionMsg(43))) << boxTexts().join(" | ").toStdString();
    EXPECT_FALSE(tool("Anno Dest.")->visible());
    EXPECT_TRUE(tool("Anno")->enabled());
    const qlonglong copy = newest(c.head);
    ASSERT_GT(copy, job);
    EXPECT_EQ(window->currentNumber(), copy);
    const core::Session& s = core::session();
    EXPECT_EQ(read("SELECT NUMERO, DATA, DATACONS, RUNDOC, EVASO, OPERATORE, PREVENTIVO FROM " +
                       table(c.head) + " WHERE NUMERO_DOC = ?",
                   {copy}),
              QStringList{QString::number(copy) + "|" + s.DataLogin + "|" + s.DataLogin + "|0|" +
                          entry12(0) + "|" + s.NomeUtente.trimmed() + "|0"});
    EXPECT_EQ(read("SELECT CODICE, QUANTITA, QUANTITA1, QUANTITA2, RUN, CODICE_OPER, COSTOCNS, "
                   "TEMPOCNS, STATO FROM " +
                       table(c.rows) + " WHERE NUMERO_DOC = ? ORDER BY SQZ",
                   {copy}),
              (QStringList{"VITE|6|6|6|0|0|" + c.consumption, "DADO|2|2|2|0|0|" + c.consumption}));
    // The source is as it was.
    EXPECT_EQ(read("SELECT NUMERO, RUNDOC FROM " + table(c.head) + " WHERE NUMERO_DOC = ?", {job}),
              QStringList{"77|1"});
    testsupport::closeAndDelete(window);
    testsupport::settle();
    testsupport::LockedElsewhere other(
        commesse,
        "SELECT * FROM " + table(c.head) + " WHERE NUMERO_DOC = " + QString::number(copy));
    EXPECT_TRUE(other.locked());
  }
}

// The copy outlives the program: started again, the window lists it with its rows.
TEST_P(JobOrderDuplicate, TheCopyIsThereAfterTheProgramStartsAgain) {
  const qlonglong job = madeAndWorked("Commesse", "Tremila", "tbCom", "tbComm");
  ASSERT_GT(job, 0) << boxTexts().join(" | ").toStdString();
  press();
  ui::Dialogs::queueAnswer(ui::vbYes);  // 989
  ui::Dialogs::queueAnswer(ui::vbYes);  // 670: with the rows
  press();
  const qlonglong copy = newest("tbCom");
  ASSERT_GT(copy, job);
  testsupport::closeAndDelete(window);
  testsupport::settle();
  started.restart();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_NE(open(), nullptr) << boxTexts().join(" | ").toStdString();
  moveTo(copy);
  clickTab(1);
  QStringList rows;
  const db::RecordsetPtr rs = window->DatMovv->recordset();
  for (rs->MoveFirst(); !rs->eof(); rs->MoveNext())
    rows << rs->field("CODICE").Value().toString().trimmed();
  EXPECT_EQ(rows, (QStringList{"VITE", "DADO"}));
}

// A "no" to the confirmation, or to going on with a source without rows, copies nothing and
// disarms the year; a "no" to the rows copies the header alone.
TEST_P(JobOrderDuplicate, TheAnswersDecideWhatIsCopied) {
  const qlonglong job = madeAndWorked("Commesse", "Tremila", "tbCom", "tbComm");
  ASSERT_GT(job, 0);
  struct Case {
    const char* name;
    std::vector<int> answers;
    bool withoutRows;
    qlonglong headers;
    qlonglong rows;
  };
  const Case cases[] = {
      {"no to 989", {ui::vbNo}, false, 1, 2},
      {"header alone", {ui::vbYes, ui::vbNo}, false, 2, 2},
      {"no rows, stop", {ui::vbYes, ui::vbYes, ui::vbNo}, true, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.withoutRows) {
      commesse->Execute("DELETE FROM " + table("tbComm"));
      moveTo(job);
    }
    press();
    ASSERT_TRUE(tool("Anno Dest.")->visible());
    for (int a : c.answers) ui::Dialogs::queueAnswer(a);
    press();
    EXPECT_FALSE(tool("Anno Dest.")->visible());
    EXPECT_TRUE(tool("Anno")->enabled());
    EXPECT_EQ(read("SELECT COUNT(*) FROM " + table("tbCom")).value(0).toLongLong(), c.headers);
    EXPECT_EQ(read("SELECT COUNT(*) FROM " + table("tbComm")).value(0).toLongLong(), c.rows);
    if (c.withoutRows) {
      EXPECT_TRUE(boxTexts().contains(core::DizionMsg(4) + "\n\n" + core::DizionMsg(3)))
          << boxTexts().join(" | ").toStdString();
    }
    moveTo(job);
  }
}

// A row the database refuses ends the copy in the error box; nothing of the
// copy, header or rows, stays.
TEST_P(JobOrderDuplicate, ARowRefusedHalfwayLeavesNoPartOfTheCopy) {
  const qlonglong job = madeAndWorked("Commesse", "Tremila", "tbCom", "tbComm");
  ASSERT_GT(job, 0);
  refuseRow("tbComm", "DADO");
  press();
  ui::Dialogs::queueAnswer(ui::vbYes);
  ui::Dialogs::queueAnswer(ui::vbYes);
  press();
  EXPECT_TRUE(boxTexts().join("|").contains("refused")) << boxTexts().join(" | ").toStdString();
  EXPECT_FALSE(boxTexts().contains(core::DizionMsg(43)));
  EXPECT_FALSE(tool("Anno Dest.")->visible());
  EXPECT_EQ(read("SELECT NUMERO_DOC FROM " + table("tbCom")), QStringList{QString::number(job)});
  EXPECT_EQ(read("SELECT COUNT(*) FROM " + table("tbComm")), QStringList{"2"});
}

ZUMEL_BOTH_BACKENDS(JobOrderDuplicate);

}  // namespace
