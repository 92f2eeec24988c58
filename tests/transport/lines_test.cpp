// The goods lines of a transport job as a user works in them, on both backends: opened from the
// register under the job's lock (another workstation meets the job as held, and is named when
// it holds it itself), lines added, typed, moved down for an empty one and deleted, and the
// job's mark of goods lines written as the window goes.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "core/data/locks.h"
#include "core/text/dizion.h"
#include "platform/ui/datagrid.h"
#include "tests/support/locked_elsewhere.h"
#include "tests/support/modal_show.h"
#include "tests/transport/transport_fixture.h"
#include "transport/frmTRDdt.h"

namespace {

using testsupport::boxTexts;
using testsupport::settle;
using transport::frmTRDdt;
using transport::frmTRTrasporti;
namespace ui = platform::ui;

// The helpers split the work: line, codes and flagDdt go straight to the tables, while withLines
// goes through the register as a user does. Expectations on the tables therefore do not rest on
// what the window displays.
class GoodsLinesTest : public testsupport::TransportTest {
 protected:
  // SQZ is not given, so the database assigns it. Lines entered one after the other are expected
  // back in that same order, which the test with the lines A to E relies on.
  void line(qlonglong job, const QString& code) {
    bolle->Execute("INSERT INTO tbTrDdt" + yy + " (NUMERO, CODICE, DESCRIZION) VALUES (?, ?, ?)",
                   {job, code, QString("ITEM " + code)});
  }
  // COALESCE turns a missing code into an empty string, so a line without a code appears as ""
  // whether the column is null or empty.
  QStringList codes(qlonglong job) {
    QStringList out;
    QSqlQuery q = bolle->exec(
        "SELECT COALESCE(CODICE, '') FROM tbTrDdt" + yy + " WHERE NUMERO = ? ORDER BY SQZ", {job});
    while (q.next()) out << q.value(0).toString();
    return out;
  }
  int flagDdt(qlonglong job) {
    return value("SELECT FLAGDDT FROM tbTrasp" + yy + " WHERE NUMERO = ?", {job}).toInt();
  }
  QString jobSql(qlonglong job) const {
    return "SELECT NUMERO FROM tbTrasp" + yy + " WHERE NUMERO = " + QString::number(job);
  }
  // The goods lines of the register's current job, played by `act`.
  void withLines(frmTRTrasporti& w, std::function<void(frmTRDdt&)> act) {
    // Tells a window that opened from one that did not. Without it a refused lock would leave the
    // expectations in `act` unplayed and unnoticed, so the boxes shown are printed with the
    // failure.
    bool shown = false;
    testsupport::whenModalShown<frmTRDdt>(
        [&](frmTRDdt& d) {
          shown = true;
          act(d);
          // Leaving by Uscita is what ends the modal window and starts the release of the job. An
          // `act` that closes the window itself is left alone.
          if (d.isVisible()) testsupport::click(d.tool("Uscita"));
        },
        10);
    testsupport::click(w.tool("DDT"));
    settle();
    EXPECT_TRUE(shown) << boxTexts().join("|").toStdString();
  }
};

TEST_P(GoodsLinesTest, LinesAreTypedUnderTheJobsLockAndMarkTheJob) {
  const qlonglong other = job("010326");
  const qlonglong n = job("020326");
  frmTRTrasporti* w = openRegister();
  ASSERT_NE(w, nullptr);
  // The later job must be the current one, since DDT opens the lines of the register's current
  // job.
  ASSERT_EQ(w->DatTrasp->recordset()->field("NUMERO").Value().toLongLong(), n);
  withLines(*w, [&](frmTRDdt& d) {
    EXPECT_EQ(d.windowTitle(), core::DizionMsg(1413) + " 20" + yy);
    // The register shows the job alone while it is held.
    EXPECT_EQ(listed(*w), QList<qlonglong>{n});
    testsupport::click(d.tool("Nuovo"));
    testsupport::click(d.tool("Nuovo"));
    settle();
    ASSERT_EQ(d.lines()->RecordCount(), 2);
    // The three entries cover three conversions: "ab-1" is stored in capitals, 60 letters are cut
    // to the column's 50, and the comma in "12,5" is read as the decimal sign, giving 12.5.
    testsupport::typeIntoCell(d.GridDDT, 0, 0, "ab-1");
    testsupport::typeIntoCell(d.GridDDT, 0, 1, QString(60, 'c'));
    testsupport::typeIntoCell(d.GridDDT, 0, 4, "12,5");
    // Going to another row is what saves the first one, so the table can be read while the window
    // is still open.
    d.GridDDT->setRow(1);
    settle();
    // The lines are saved as they are typed, while the job stays held.
    EXPECT_EQ(codes(n), (QStringList{"AB-1", ""}));
    EXPECT_EQ(value("SELECT DESCRIZION FROM tbTrDdt" + yy + " WHERE CODICE = 'AB-1'").toString(),
              QString(50, 'C'));
    EXPECT_EQ(value("SELECT PREZZ_VEND FROM tbTrDdt" + yy + " WHERE CODICE = 'AB-1'").toDouble(),
              12.5);
    ui::Dialogs::clearShown();
    // The refused attempt must tell who holds the job, so the boxes are cleared before it and the
    // session's user is looked for in what it shows.
    testsupport::LockedElsewhere b(bolle, jobSql(n));
    EXPECT_FALSE(b.locked());
    const QString refusal = boxTexts().join("|");
    EXPECT_TRUE(refusal.contains(core::session().NomeUtente.trimmed())) << refusal.toStdString();
    ui::Dialogs::clearShown();
  });
  // The mark is read after the window has gone, because it is written on the way out. The other
  // job's 0 shows that the update is limited to the job that was open.
  EXPECT_EQ(flagDdt(n), 1);
  EXPECT_EQ(flagDdt(other), 0);
  EXPECT_EQ(listed(*w), (QList<qlonglong>{other, n}));
  // With the full list back, the register has to stand on the same job as before, not on the first
  // row.
  EXPECT_EQ(w->DatTrasp->recordset()->field("NUMERO").Value().toLongLong(), n);
  testsupport::LockedElsewhere b(bolle, jobSql(n));
  EXPECT_TRUE(b.locked()) << "the job is released with the window";
}

TEST_P(GoodsLinesTest, AJobWithoutLinesIsMarkedWithout) {
  const qlonglong n = job("020326");
  line(n, "A");
  // The mark is set to 1 beforehand, so the 0 at the end can only come from the window's own
  // update.
  bolle->Execute("UPDATE tbTrasp" + yy + " SET FLAGDDT = 1 WHERE NUMERO = ?", {n});
  frmTRTrasporti* w = openRegister();
  ASSERT_NE(w, nullptr);
  withLines(*w, [&](frmTRDdt& d) {
    // Deleting a line asks first. The queued Yes has to be there before the click that raises the
    // question.
    ui::Dialogs::queueAnswer(ui::vbYes);
    testsupport::click(d.tool("Cancella"));
    settle();
    EXPECT_EQ(d.lines()->RecordCount(), 0);
  });
  EXPECT_TRUE(codes(n).isEmpty());
  EXPECT_EQ(flagDdt(n), 0);
}

TEST_P(GoodsLinesTest, SpazioMovesTheLinesDownForAnEmptyOne) {
  const qlonglong n = job("020326");
  for (const char* c : {"A", "B", "C", "D", "E"}) line(n, c);
  const qlonglong empty = job("030326");
  frmTRTrasporti* w = openRegister();
  ASSERT_NE(w, nullptr);
  // The job with the lines is the first of the two, so the register is moved to it before its
  // lines are opened.
  w->GridTrasp->setRow(0);
  settle();
  withLines(*w, [&](frmTRDdt& d) {
    d.GridDDT->setRow(2);
    settle();
    testsupport::click(d.tool("Spazio"));
    settle();
    // Grid rows count from 0 and AbsolutePosition from 1. Row 2 is the line "C" and position 3 is
    // the same place, now taken by the empty line, with "C" moved to position 4.
    EXPECT_EQ(d.lines()->AbsolutePosition(), 3);
  });
  EXPECT_EQ(codes(n), (QStringList{"A", "B", "", "C", "D", "E"}));
  // The comparisons also rule out nulls: a null is not equal to 0 or '', so a line with unset
  // columns would not be counted.
  EXPECT_EQ(value("SELECT COUNT(*) FROM tbTrDdt" + yy +
                      " WHERE NUMERO = ? AND QUANTITA = 0 AND PREZZ_VEND = 0 AND IVA = 0 AND "
                      "DESCRIZION = ''",
                  {n})
                .toInt(),
            1);
  // With no line, one empty line of the job.
  w->GridTrasp->setRow(1);
  settle();
  withLines(*w, [&](frmTRDdt& d) {
    testsupport::click(d.tool("Spazio"));
    settle();
  });
  EXPECT_EQ(codes(empty), QStringList{""});
  // An empty line is a line as well, so the job gets its mark.
  EXPECT_EQ(flagDdt(empty), 1);
}

TEST_P(GoodsLinesTest, AJobHeldElsewhereOpensNoLinesAndIsNotDeleted) {
  const qlonglong n = job("020326");
  line(n, "A");
  frmTRTrasporti* w = openRegister();
  ASSERT_NE(w, nullptr);
  // The holder is given as user and workstation, and the message in the loop must contain both
  // parts.
  testsupport::LockedElsewhere a(bolle, jobSql(n), "ANNA@WS-B");
  ASSERT_TRUE(a.locked());
  for (const char* command : {"DDT", "Cancella"}) {
    SCOPED_TRACE(command);
    ui::Dialogs::clearShown();
    // Cancella asks for confirmation, so it needs a Yes to get as far as the lock. DDT goes for
    // the lock directly and gets no answer queued.
    if (QLatin1String(command) == QLatin1String("Cancella")) ui::Dialogs::queueAnswer(ui::vbYes);
    testsupport::click(w->tool(command));
    settle();
    const QString boxes = boxTexts().join("|");
    EXPECT_TRUE(boxes.contains("ANNA") && boxes.contains("WS-B")) << boxes.toStdString();
    // A refused attempt must leave the register's own state at 0, otherwise it would go on as the
    // holder of a job it does not have.
    EXPECT_EQ(w->LockTr, 0);
  }
  EXPECT_EQ(codes(n), QStringList{"A"});
  EXPECT_EQ(value("SELECT COUNT(*) FROM tbTrasp" + yy).toInt(), 1);
  EXPECT_EQ(listed(*w), QList<qlonglong>{n});
}

TEST_P(GoodsLinesTest, ADoubleClickOpensTheLinesAndTheSameCodeTypedAgainWritesNothing) {
  const qlonglong n = job("020326");
  line(n, "A");
  frmTRTrasporti* w = openRegister();
  ASSERT_NE(w, nullptr);
  bool shown = false;
  // withLines is not used here because it clicks DDT, and this test opens the window by a
  // double-click in the grid.
  testsupport::whenModalShown<frmTRDdt>(
      [&](frmTRDdt& d) {
        shown = true;
        ui::Dialogs::clearShown();
        // "a" becomes "A", which is what the line already holds. The cell must then count as
        // unchanged and the record must not enter editing.
        testsupport::typeIntoCell(d.GridDDT, 0, 0, "a");
        EXPECT_FALSE(d.GridDDT->DataChanged());
        EXPECT_EQ(d.lines()->EditMode(), platform::db::adEditNone);
        // The counterpart: "b" becomes "B", differs from the stored code and reaches the record.
        // Leaving by Uscita then saves it.
        testsupport::typeIntoCell(d.GridDDT, 0, 0, "b");
        EXPECT_EQ(d.lines()->field("CODICE").Value().toString(), "B");
        testsupport::click(d.tool("Uscita"));
      },
      10);
  // The click goes to the viewport, whose coordinates visualRect uses. Row 0 and column 2 merely
  // pick a cell of the one job listed.
  const QRect cell = w->GridTrasp->visualRect(w->GridTrasp->model()->index(0, 2));
  QTest::mouseDClick(w->GridTrasp->viewport(), Qt::LeftButton, {}, cell.center());
  settle();
  EXPECT_TRUE(shown) << boxTexts().join("|").toStdString();
  EXPECT_EQ(codes(n), QStringList{"B"});
}

TEST_P(GoodsLinesTest, AReleaseThatKeepsFailingCanBeGivenUpAndTheJobIsFreeAgain) {
  const qlonglong other = job("010326");
  const qlonglong n = job("020326");
  frmTRTrasporti* w = openRegister();
  ASSERT_NE(w, nullptr);
  withLines(*w, [&](frmTRDdt& d) {
    testsupport::click(d.tool("Nuovo"));
    settle();
    // The job's lock goes away under the window: its lock connection is ended (PostgreSQL),
    // its row of the lock table removed (SQLite).
    auto probe = inst->open(core::session().PathAltro + "DITTE.mdf");
    if (GetParam() == platform::db::Backend::PostgreSQL) {
      // pg_backend_pid() answers for the session that runs it, so it has to be asked on the lock
      // connection itself. The termination is then sent from the separate probe connection.
      QSqlQuery q =
          core::lockRegistryFor(w->ConnBlocco)->connection()->exec("SELECT pg_backend_pid()");
      ASSERT_TRUE(q.next());
      probe->exec("SELECT pg_terminate_backend(?)", {q.value(0).toLongLong()});
    } else {
      probe->Execute("DELETE FROM tbLocks WHERE TABELLA <> '*'");
    }
    ui::Dialogs::clearShown();
    // This Yes is meant for the question whether to give up. withLines clicks Uscita after this
    // block, and the release that cannot succeed starts there.
    ui::Dialogs::queueAnswer(ui::vbYes);
  });
  const QStringList boxes = boxTexts();
  // Checked as an assertion because last() below needs a list that is not empty. The exact number
  // follows: three failed releases and one question make four boxes.
  ASSERT_GE(boxes.size(), 4) << boxes.join("|").toStdString();
  EXPECT_EQ(boxes.last(), core::DizionMsg(9831));
  EXPECT_EQ(boxes.size(), 4) << "three releases were tried before the question";
  EXPECT_EQ(w->LockTr, 0);
  // Giving up must leave the register usable: no lock counted as held, and the full list shown
  // again.
  EXPECT_EQ(listed(*w), (QList<qlonglong>{other, n}));
  // The line typed meanwhile stays; the job is free for another workstation.
  EXPECT_EQ(codes(n).size(), 1);
  testsupport::LockedElsewhere b(bolle, jobSql(n));
  EXPECT_TRUE(b.locked());
}

ZUMEL_BOTH_BACKENDS(GoodsLinesTest);

}  // namespace
