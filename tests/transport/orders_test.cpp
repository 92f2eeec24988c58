// The customer order made from a customer's transport jobs ("Esegue") as a user runs it, on
// both backends: the header with the customer's terms, the job row and the goods rows, the
// jobs marked, a second run finding nothing, the express kind's row code, an unknown customer
// writing nothing, the missing range, and a failure after the rows leaving nothing written.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <csignal>
#include <iostream>
#include <stdexcept>

#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "pickers/frmSeekCF.h"
#include "platform/db/connection.h"
#include "platform/ui/maskedbox.h"
#include "tests/support/child_run.h"
#include "tests/support/modal_show.h"
#include "tests/transport/transport_fixture.h"

namespace {

using testsupport::boxTexts;
using testsupport::settle;
using transport::frmTRTrasporti;
namespace ui = platform::ui;
namespace db = platform::db;

// The date's digits are split into pairs, so "131226" becomes 13/12/26. A kind equal to the
// express letter, compared without its trailing blank, gives ESPRES. Any other kind stands in the
// code as it is.
TEST(TransportOrderRowCode, KindAndOrderDate) {
  EXPECT_EQ(transport::jobRowCode("C", "E", "131226"), "C 13/12/26");
  EXPECT_EQ(transport::jobRowCode("E ", "E", "131226"), "ESPRES 13/12/26");
  EXPECT_EQ(transport::jobRowCode("R", "E", "010226"), "R 01/02/26");
}

// The child's end where the test wants it, told to its parent first.
[[noreturn]] void killHere() {
  // std::endl flushes the text. SIGKILL ends the process without flushing anything, and the parent
  // looks for these words in the output.
  std::cout << "KILLED HERE" << std::endl;
  ::raise(SIGKILL);
  // raise() is declared as a function that returns, so this keeps the promise of [[noreturn]].
  std::abort();
}

// Adds a customer and the two databases that the order run reads and writes to the transport
// fixture. In a child process the same class works on the parent's installation and data.
class OrdersFromJobsTest : public testsupport::TransportTest {
 protected:
  void SetUp() override {
    TransportTest::SetUp();
    // A skip or a fatal failure in the base SetUp just returns to this point, so it has to be
    // checked before the installation is used.
    if (IsSkipped() || HasFatalFailure()) return;
    clienti = inst->open(core::session().PathDitta + "CLIENTI.mdf");
    moviment = inst->open(core::session().PathDitta + "MOVIMENT.mdf");
    // The child gets its values as lines of text: the folder, the database, the customer and, for
    // the killed run, the moment to stop. The customer already exists there, so inserting another
    // would only disturb the parent's data.
    if (testsupport::inTransportChild()) {
      customer = testsupport::transportChildGiven().value(2).toLongLong();
      return;
    }
    clienti->Execute(
        "INSERT INTO tbClienti (NOMINATIVO, PERC_IVA, ALIQCOD, LOCALITA, PROVINCIA, CAP, "
        "INDIRIZZO) VALUES ('ROSSI SPA', 22, 22, 'MILANO', 'MI', '20100', 'VIA ROMA 1')");
    QSqlQuery q = clienti->exec("SELECT MAX(CODICE) FROM tbClienti");
    // The code is assigned by the database. The highest one belongs to the customer just inserted.
    ASSERT_TRUE(q.next());
    customer = q.value(0).toLongLong();
  }
  void TearDown() override {
    // The observers refer to local variables of the tests, so none may stay installed after a test
    // has ended, even one that stopped at an assertion.
    db::setStatementObserver(nullptr);
    clienti.reset();
    moviment.reset();
    TransportTest::TearDown();
  }
  // job() makes the bare row, and the update adds what the order takes over: the customer, the
  // delivery date 151226 and the text for the job's row.
  qlonglong customerJob(const QString& kind, const QString& ordered, double total) {
    const qlonglong n = job(ordered, kind, total);
    bolle->Execute("UPDATE tbTrasp" + yy +
                       " SET CODICE_CF = ?, NOMINATIVO = 'ROSSI SPA', DATACONS = '151226', "
                       "DESTINATARIO = 'ROSSI SPA', DESTINAZIONE = 'MILANO', UNITA_MIS1 = 'KG' "
                       "WHERE NUMERO = ?",
                   {customer, n});
    return n;
  }
  // The quantity is 5 on purpose. The order is expected to show quantity 1 with the same price, so
  // the line's price counts as the total of the line and is not multiplied.
  void goods(qlonglong n, const QString& code, double total, double vat) {
    bolle->Execute("INSERT INTO tbTrDdt" + yy +
                       " (NUMERO, CODICE, DESCRIZION, UNITA_MIS1, QUANTITA, PREZZ_VEND, IVA) "
                       "VALUES (?, ?, ?, 'PZ', 5, ?, ?)",
                   {n, code, QString("GOODS " + code), total, vat});
  }
  // The customer chosen in the search panel through its picker, as a user chooses it.
  void chooseCustomer(frmTRTrasporti& w) {
    // The picker is modal, so its handler must be in place before Command1 is clicked.
    testsupport::whenModalShown<pickers::frmSeekCF>(
        [&](pickers::frmSeekCF& p) {
          db::RecordsetPtr rs = p.DatSeekCF->recordset();
          // The search starts from the first record, so the result does not depend on where the
          // picker's list stands when it opens.
          rs->Find("CODICE = " + QString::number(customer), 0, db::adSearchForward,
                   db::adBookmarkFirst);
          ASSERT_FALSE(rs->eof());
          QTest::keyClick(p.MaskEdBox2, Qt::Key_F2);
        },
        20);
    testsupport::click(w.Command1);
    settle();
    ASSERT_EQ(w.Text1->text().toLongLong(), customer);
    EXPECT_EQ(w.Text2->text(), "ROSSI SPA");
  }
  void range(frmTRTrasporti& w, const QString& from, const QString& to) {
    // Each box is left with Tab, so that its handling of a finished entry has run before the next
    // step.
    for (auto [box, text] : {std::pair{w.MaskEdBox1, from}, std::pair{w.MaskEdBox2, to}}) {
      testsupport::focusAndType(box, text);
      QTest::keyClick(box, Qt::Key_Tab);
      settle();
    }
  }
  // The default answers fit the two questions a complete run asks. A run expected to stop earlier
  // is given an empty list, so that no answer stays queued for a later dialog.
  void run(frmTRTrasporti& w, std::initializer_list<int> answers = {ui::vbYes, ui::vbYes}) {
    ui::Dialogs::clearShown();
    for (int a : answers) ui::Dialogs::queueAnswer(a);
    testsupport::click(w.tool("Esegue"));
    settle();
  }
  // Gives the first column of the first row. Without a row the QVariant is invalid and toInt()
  // makes it 0, so a 0 can also mean that there is no order.
  QVariant order(const QString& sql, const QVariantList& params = {}) {
    QSqlQuery q = moviment->exec(sql, params);
    return q.next() ? q.value(0) : QVariant();
  }
  QList<QVariantList> orderRows() {
    QList<QVariantList> out;
    QSqlQuery q = moviment->exec(
        "SELECT CODICE, DESCRIZION, QUANTITA, PREZZ_VEND, PREZZ_IVATO, DATACONS FROM tbMovvOC "
        "ORDER BY SQZ");
    while (q.next())
      out << QVariantList{q.value(0).toString(), q.value(1).toString(), q.value(2).toDouble(),
                          q.value(3).toDouble(), q.value(4).toDouble(), q.value(5).toString()};
    return out;
  }
  int flagOk(qlonglong n) {
    return value("SELECT FLAGOK FROM tbTrasp" + yy + " WHERE NUMERO = ?", {n}).toInt();
  }

  db::Connection::Ptr clienti, moviment;
  qlonglong customer = 0;
};

TEST_P(OrdersFromJobsTest, AJobWithThreeGoodsLinesBecomesAnOrderOfFourRows) {
  const qlonglong n = customerJob("C", "131226", 100);
  goods(n, "A", 10, 22);
  goods(n, "B", 20, 0);
  goods(n, "C", 30, 10);
  // An express job of the following day. It lies outside the first range and must stay unmarked
  // until its own run.
  const qlonglong later = customerJob(core::DizionMsg(1065), "141226", 40);
  ASSERT_EQ(order("SELECT COUNT(*) FROM tbMovOC").toInt(), 0);
  frmTRTrasporti* w = openRegister();
  ASSERT_NE(w, nullptr);
  chooseCustomer(*w);
  range(*w, "131226", "131226");
  run(*w);
  const QStringList boxes = boxTexts();
  // Two questions and the closing message. The second question gives the number of jobs found, the
  // message the number of orders made.
  ASSERT_EQ(boxes.size(), 3) << boxes.join("|").toStdString();
  EXPECT_EQ(boxes[0], core::DizionMsg(126));
  EXPECT_EQ(boxes[1], core::DizionMsg(3) + core::kCrLf + core::kCrLf + "[" + core::DizionMsg(952) +
                          "1 " + core::DizionMsg(845) + "]");
  EXPECT_EQ(boxes[2], core::DizionMsg(43) + core::kCrLf + core::kCrLf + "[" + core::DizionMsg(952) +
                          "1 " + core::DizionMsg(1506) + "]");
  EXPECT_EQ(order("SELECT COUNT(*) FROM tbMovOC").toInt(), 1);
  EXPECT_EQ(order("SELECT CODICE_CAUS FROM tbMovOC").toInt(), 25);
  EXPECT_EQ(order("SELECT NUMERO FROM tbMovOC").toInt(), 1);
  EXPECT_EQ(order("SELECT CODICE_CF FROM tbMovOC").toLongLong(), customer);
  EXPECT_EQ(order("SELECT DATACONS FROM tbMovOC").toString(), "151226");
  EXPECT_EQ(order("SELECT CAP_CF || ' ' || LOCALIT_CF FROM tbMovOC").toString(), "20100 MILANO");
  // The job's 100 and the goods' 10, 20 and 30 add up to 160, without VAT.
  EXPECT_DOUBLE_EQ(order("SELECT TOTXXX1 FROM tbMovOC").toDouble(), 160.0);
  const QList<QVariantList> rows = orderRows();
  ASSERT_EQ(rows.size(), 4);
  // The job's row comes first, at the customer's 22 per cent: 100 becomes 122. It carries the
  // delivery date 151226, while the goods rows below carry the job's order date.
  EXPECT_EQ(rows[0], (QVariantList{"C 13/12/26", "ROSSI SPA,MILANO", 1.0, 100.0, 122.0, "151226"}));
  // Each goods row uses its own rate: 10 at 22 per cent gives 12.2, 20 at 0 stays 20, and 30 at 10
  // per cent gives 33.
  EXPECT_EQ(rows[1], (QVariantList{"A", "GOODS A", 1.0, 10.0, 12.2, "131226"}));
  EXPECT_EQ(rows[2], (QVariantList{"B", "GOODS B", 1.0, 20.0, 20.0, "131226"}));
  EXPECT_EQ(rows[3], (QVariantList{"C", "GOODS C", 1.0, 30.0, 33.0, "131226"}));
  EXPECT_EQ(flagOk(n), 1);
  EXPECT_EQ(flagOk(later), 0);
  // The list shows the conditions' jobs again, the processed one marked.
  EXPECT_EQ(listed(*w), QList<qlonglong>{n});

  // A second run over the same range finds nothing to do.
  run(*w, {});
  // The job in this range is already marked, so the run ends with one message and asks nothing.
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(145)});
  EXPECT_EQ(order("SELECT COUNT(*) FROM tbMovOC").toInt(), 1);

  // The express job of the next day: its own order, numbered after the first.
  range(*w, "141226", "141226");
  run(*w);
  EXPECT_EQ(order("SELECT MAX(NUMERO) FROM tbMovOC").toInt(), 2);
  // Index 4 is the fifth row: the rows of the new order follow the four of the first one in SQZ
  // order.
  EXPECT_EQ(orderRows().value(4).value(0).toString(), "ESPRES 14/12/26");
  EXPECT_EQ(flagOk(later), 1);
}

TEST_P(OrdersFromJobsTest, WithoutARangeOrACustomerNothingIsRead) {
  customerJob("C", "131226", 100);
  frmTRTrasporti* w = openRegister();
  ASSERT_NE(w, nullptr);
  range(*w, "131226", "131226");
  // The range is filled in but no customer is chosen. The run must stop before its first question,
  // so no answers are queued.
  run(*w, {});
  const QStringList boxes = boxTexts();
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(boxes[0].startsWith(core::DizionMsg(610))) << boxes[0].toStdString();
  // The message ends with the captions of the customer fields, read from the labels themselves so
  // that the test follows the wording on the form.
  EXPECT_TRUE(boxes[0].endsWith(" ... " + w->findChild<QLabel*>("Label3")->text() + ", " +
                                w->findChild<QLabel*>("Label4")->text() + "]"))
      << boxes[0].toStdString();
  EXPECT_EQ(order("SELECT COUNT(*) FROM tbMovOC").toInt(), 0);
}

TEST_P(OrdersFromJobsTest, ACustomerTheProgramDoesNotKnowGetsNoOrder) {
  const qlonglong n = customerJob("C", "131226", 100);
  frmTRTrasporti* w = openRegister();
  ASSERT_NE(w, nullptr);
  chooseCustomer(*w);
  // The customer is deleted after being chosen: the panel still holds the code, and the run finds
  // out by itself that nobody has it.
  clienti->Execute("DELETE FROM tbClienti WHERE CODICE = ?", {customer});
  range(*w, "131226", "131226");
  run(*w);
  // Both questions still come, because the job itself is found. The third text then reports 0
  // orders, and the job stays unmarked for a later run.
  EXPECT_EQ(boxTexts().value(2), core::DizionMsg(43) + core::kCrLf + core::kCrLf + "[" +
                                     core::DizionMsg(952) + "0 " + core::DizionMsg(1506) + "]");
  EXPECT_EQ(order("SELECT COUNT(*) FROM tbMovOC").toInt(), 0);
  EXPECT_EQ(order("SELECT COUNT(*) FROM tbMovvOC").toInt(), 0);
  EXPECT_EQ(flagOk(n), 0);
}

TEST_P(OrdersFromJobsTest, AFailureAfterTheOrdersRowsLeavesNoOrderAndNoMark) {
  const qlonglong n = customerJob("C", "131226", 100);
  goods(n, "A", 10, 22);
  goods(n, "B", 20, 0);
  frmTRTrasporti* w = openRegister();
  ASSERT_NE(w, nullptr);
  chooseCustomer(*w);
  range(*w, "131226", "131226");
  // The order's rows are written; the job's mark fails.
  int marks = 0;
  // The exception is thrown from within the statement that marks the job, when the order and its
  // rows have been sent but not committed. The counter goes up for marking statements only, so the
  // 1 checked below also shows that the marking was not tried again.
  db::setStatementObserver([&](const QString& sql) {
    if (sql.contains("SET FLAGOK = 1", Qt::CaseInsensitive) && ++marks == 1)
      throw std::runtime_error("injected failure");
  });
  run(*w);
  db::setStatementObserver(nullptr);
  EXPECT_EQ(marks, 1);
  EXPECT_TRUE(boxTexts().join("|").contains("Sect. Esec() Processing Customer Order/Foot"))
      << boxTexts().join("|").toStdString();
  // Head, rows and mark have to disappear together. An order left without the mark would be made a
  // second time by the next run.
  EXPECT_EQ(order("SELECT COUNT(*) FROM tbMovOC").toInt(), 0);
  EXPECT_EQ(order("SELECT COUNT(*) FROM tbMovvOC").toInt(), 0);
  EXPECT_EQ(flagOk(n), 0);
  // Nothing is left held: the run goes through now.
  run(*w);
  // One row for the job and two for its goods. This would fail if the broken run had left a
  // transaction open or the job locked.
  EXPECT_EQ(order("SELECT COUNT(*) FROM tbMovvOC").toInt(), 3);
  EXPECT_EQ(flagOk(n), 1);
}

// A run in a process of its own, killed (SIGKILL) once the order's rows are written, as it
// marks the job, and just before its commit: neither the order nor its rows nor the job's mark
// stay, and the job is turned into an order here afterwards.
TEST_P(OrdersFromJobsTest, ARunKilledHalfwayLeavesNothingWritten) {
  // The child process enters this same test and takes this branch. Everything below it belongs to
  // the parent.
  if (testsupport::inTransportChild()) {
    const int killAt = testsupport::transportChildGiven().value(3).toInt();
    frmTRTrasporti* w = openRegister();
    ASSERT_NE(w, nullptr);
    chooseCustomer(*w);
    range(*w, "131226", "131226");
    bool marked = false;
    db::setStatementObserver([&](const QString& sql) {
      if (sql.contains("SET FLAGOK = 1", Qt::CaseInsensitive)) {
        marked = true;
        if (killAt == 1) killHere();
      }
      // COMMIT counts only after the mark has been seen, since an earlier transaction of the run
      // may commit as well and would end the child too soon.
      if (marked && killAt == 2 && sql.trimmed().startsWith("COMMIT", Qt::CaseInsensitive))
        killHere();
    });
    run(*w);
    db::setStatementObserver(nullptr);
    // Reached if the awaited statement did not come. The parent then finds this text in the output
    // it prints.
    std::cout << "NOT KILLED" << std::endl;
    return;
  }
  const qlonglong n = customerJob("C", "131226", 100);
  goods(n, "A", 10, 22);
  for (int killAt : {1, 2}) {
    SCOPED_TRACE(killAt);
    // The order of the four values is fixed: the branch above and SetUp read them by position, the
    // customer at 2 and the moment at 3.
    const testsupport::ChildRun child = testsupport::runThisTestAsChild(
        testsupport::kTransportChildVariable,
        QStringList{inst->rootDir(), inst->pgDatabase(), QString::number(customer),
                    QString::number(killAt)}
            .join('\n'));
    ASSERT_TRUE(child.finished) << child.output.toStdString();
    // QProcess reports an end by signal as CrashExit. The text checked next tells the intended
    // kill from a crash elsewhere.
    ASSERT_EQ(child.status, QProcess::CrashExit) << child.output.toStdString();
    ASSERT_TRUE(child.output.contains("KILLED HERE")) << child.output.toStdString();
    // A database server can keep a dead client's session for a moment, with its transaction still
    // open. Reading or starting the next round before it has ended could meet its locks.
    ASSERT_TRUE(testsupport::waitForTheChildsSessions(*inst));
    EXPECT_EQ(order("SELECT COUNT(*) FROM tbMovOC").toInt(), 0);
    EXPECT_EQ(order("SELECT COUNT(*) FROM tbMovvOC").toInt(), 0);
    EXPECT_EQ(flagOk(n), 0);
  }
  frmTRTrasporti* w = openRegister();
  ASSERT_NE(w, nullptr);
  chooseCustomer(*w);
  range(*w, "131226", "131226");
  run(*w);
  // One row for the job and one for its goods. The same job has served both rounds, which works
  // because neither left a mark on it.
  EXPECT_EQ(order("SELECT COUNT(*) FROM tbMovvOC").toInt(), 2);
  EXPECT_EQ(flagOk(n), 1);
}

// Two workstations each turning a customer's job into an order at the same moment: the second
// one runs its whole order while the first has taken its number and is about to write its
// order. The two orders get two numbers.
TEST_P(OrdersFromJobsTest, TwoWorkstationsAtOnceGetTwoOrderNumbers) {
  // The child plays the second workstation. SetUp has set `customer` to the one passed by the
  // parent, so the two processes work on different jobs.
  if (testsupport::inTransportChild()) {
    frmTRTrasporti* w = openRegister();
    ASSERT_NE(w, nullptr);
    chooseCustomer(*w);
    range(*w, "131226", "131226");
    run(*w);
    // Only the beginning of the text is compared, enough to show that the run got to its closing
    // message.
    EXPECT_EQ(boxTexts().value(2).left(core::DizionMsg(43).size()), core::DizionMsg(43))
        << boxTexts().join("|").toStdString();
    return;
  }
  const qlonglong mine = customerJob("C", "131226", 100);
  clienti->Execute("INSERT INTO tbClienti (NOMINATIVO, PERC_IVA) VALUES ('BIANCHI SRL', 22)");
  QSqlQuery q = clienti->exec("SELECT MAX(CODICE) FROM tbClienti");
  ASSERT_TRUE(q.next());
  const qlonglong other = q.value(0).toLongLong();
  // No read stays open while the other workstation writes.
  q.finish();
  const qlonglong theirs = job("131226", "C", 50);
  bolle->Execute("UPDATE tbTrasp" + yy +
                     " SET CODICE_CF = ?, NOMINATIVO = 'BIANCHI SRL' "
                     "WHERE NUMERO = ?",
                 {other, theirs});
  frmTRTrasporti* w = openRegister();
  ASSERT_NE(w, nullptr);
  chooseCustomer(*w);
  range(*w, "131226", "131226");
  testsupport::OtherWorkstationRun second(
      testsupport::kTransportChildVariable,
      {inst->rootDir(), inst->pgDatabase(), QString::number(other)});
  bool numbered = false;
  // The update of tbNumRis means that this run has taken its number. The COMMIT after it is let
  // through, so the number is stored before the other run starts. The next statement then sets off
  // the second workstation, between this run's number and its order.
  db::setStatementObserver([&](const QString& sql) {
    if (sql.contains("tbNumRis", Qt::CaseInsensitive) && sql.trimmed().startsWith("UPDATE"))
      numbered = true;
    else if (numbered && !sql.trimmed().startsWith("COMMIT", Qt::CaseInsensitive))
      second();
  });
  run(*w);
  db::setStatementObserver(nullptr);
  // Without this check the test could pass with the two runs merely one after the other, or with
  // the second one not started at all.
  ASSERT_TRUE(second.ran());
  QList<int> numbers;
  QSqlQuery heads = moviment->exec("SELECT NUMERO FROM tbMovOC ORDER BY NUMERO");
  while (heads.next()) numbers << heads.value(0).toInt();
  EXPECT_EQ(numbers, (QList<int>{1, 2})) << second.output().toStdString();
  // This run took its number first and wrote its order last, so it has to keep the 1 although the
  // other order was already there.
  EXPECT_EQ(order("SELECT NUMERO FROM tbMovOC WHERE CODICE_CF = ?", {customer}).toInt(), 1);
  EXPECT_EQ(flagOk(mine), 1);
  EXPECT_EQ(flagOk(theirs), 1);
}

// Applies to the TEST_P cases. The row code test at the top is a plain TEST, uses no database and
// runs once.
ZUMEL_BOTH_BACKENDS(OrdersFromJobsTest);

}  // namespace
