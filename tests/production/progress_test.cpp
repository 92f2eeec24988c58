// The work-centre progress of a pick-list row on a new installation, both backends, as the
// pick-list window hands a row over: progress recorded in steps at a centre, confirmed into
// the row and the job order's labour row of that centre, the centres filled in order, Esc's
// question, a centre chosen after its checks, and a labour row held by another workstation
// leaving every row as it was.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/values/numbers.h"
#include "pickers/frmSeekXXX.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "production/frmDetRigLvLst.h"
#include "tests/production/production_fixture.h"
#include "tests/support/locked_elsewhere.h"
#include "tests/support/modal_show.h"
#include "tests/support/widgets.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;

// Drives the work-centre dialog through its own controls and compares what it shows with what
// reaches the tables. SetUp adds two centres, each case inserts its pick-list row and labour rows,
// and open() puts the dialog on them, so rows have to exist before open(). record() only builds up
// progress in the dialog, and confirm() is the step that writes it. The stored values are then
// read by fresh queries on the connection that the dialog's rows also use.
class Progress : public productiontest::ProductionTest {
 protected:
  void SetUp() override {
    ProductionTest::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function, so it is tested
    // again here before the session and connections are used.
    if (IsSkipped() || HasFatalFailure()) return;
    const core::Session& s = core::session();
    yy = s.AnnoSuff;
    commesse = started.inst->open(s.PathDitta + "COMMESSE.mdf");
    // The unit costs 4 and 10 differ so that a cost computed with the wrong centre's rate shows up
    // in the expected figures.
    centre1 = addCentre("TAGLIO", 4);
    centre2 = addCentre("SALDATURA", 10);
  }
  // The dialog goes first because it works on the rows, then the recordset, then its connection,
  // and last the base stops the program. The dialog is still null when SetUp was skipped or the
  // case never reached open().
  void TearDown() override {
    if (dialog) testsupport::closeAndDelete(dialog);
    rows.reset();
    commesse.reset();
    ProductionTest::TearDown();
  }
  qlonglong addCentre(const QString& name, double unitCost) {
    articoli->Execute("INSERT INTO tbCC (DESCRIZION, UNITA_MIS1, COSTOL1) VALUES (?, 'H', ?)",
                      {name, unitCost});
    QSqlQuery q = articoli->exec("SELECT CODICE FROM tbCC WHERE DESCRIZION = ?", {name});
    return q.next() ? q.value(0).toLongLong() : -1;
  }
  // The job order's labour row of a centre.
  void addLabourRow(qlonglong centre) {
    // The row starts at state 0 with time 1 and cost 2, so a confirmation has to add to these
    // figures rather than replace them. The centre's code is bound as text, and the lock's query
    // further down also compares it as text.
    commesse->Execute("INSERT INTO tbComm" + yy +
                          " (NUMERO_DOC, TIPO, CODCENTRO, STATO, TEMPOCNS, COSTOCNS) VALUES "
                          "(7, 'L', ?, 0, 1, 2)",
                      {QString::number(centre)});
  }
  // The pick-list row of job order 7 with its centres; centre 2 has 20 worked already.
  void addRow(qlonglong first, qlonglong second) {
    // Only the time of centre 2 is given. Its cost is never set and reads as 0 through stored().
    commesse->Execute("INSERT INTO tbLista" + yy +
                          " (NUMERO_DOC, CODICE1, CODCENTROC1, CODCENTROC2, TEMPOCNS2) VALUES "
                          "(7, 'PEZZO', ?, ?, 20)",
                      {first, second});
  }
  // The dialog as the pick-list window opens it: on its rows recordset, on the row.
  void open() {
    const core::Session& s = core::session();
    rows = db::Recordset::create();
    rows->Open("SELECT * FROM tbLista" + yy + " WHERE NUMERO_DOC = 7", commesse);
    dialog = new production::frmDetRigLvLst;
    db::ConnectionPtr cn;
    db::RecordsetPtr rs;
    // The condition 1 = 0 selects no centre: the call gives DatCC its connection to the catalog
    // without placing it on a row. A failed ASSERT leaves only open(), not the case that called
    // it.
    ASSERT_EQ(core::ApriDBAdo(dialog, dialog->DatCC, s.PathDitta + "ARTICOLI.mdf",
                              "SELECT CODICE FROM tbCC WHERE 1 = 0", cn, rs),
              0)
        << lastBox().toStdString();
    // The box carries the full year, so a suffix of 25 gives 2025.
    dialog->CheckYear->setText("20" + yy);
    dialog->DatMovv->setRecordset(rows);
    dialog->show();
    testsupport::settle();
  }
  // Centres are counted from 1 as in the column names, while the dialog's array starts at 0. The
  // centre and the sign are chosen before the value is typed, and the record button comes last
  // because it takes all three.
  void record(int centre, const QString& value, bool plus = true) {
    testsupport::click(dialog->centres[centre - 1].option);
    testsupport::click(plus ? dialog->OptionPlus : dialog->OptionMinus);
    testsupport::focusAndType(dialog->MaskEdValue, value);
    testsupport::click(dialog->CmdRecord);
  }
  double shown(QLineEdit* box) {
    bool ok = false;
    return core::CDblNum(box->text(), &ok);
  }
  // Reads the first row only, one number per column. No row gives an empty list, which fails a
  // comparison with expected values, while a null column reads as 0.
  QList<double> stored(const QString& sql) {
    QSqlQuery q = commesse->exec(sql);
    QList<double> out;
    if (q.next())
      for (int i = 0; i < q.record().count(); ++i) out << q.value(i).toDouble();
    return out;
  }
  void confirm() { testsupport::click(dialog->ActiveBar21->tool("Principale", "Conferma")); }
  QString lastBox() {
    const auto& shownBoxes = ui::Dialogs::shown();
    return shownBoxes.empty() ? QString() : shownBoxes.back().text;
  }

  QString yy;
  db::ConnectionPtr commesse;
  db::RecordsetPtr rows;
  production::frmDetRigLvLst* dialog = nullptr;
  qlonglong centre1 = 0, centre2 = 0;
};

// The steps 5 + 5 - 3 leave 7 to add, at unit cost 10 a cost of 70. The pick-list row goes from 20
// to 27 and from cost 0 to 70; the labour row goes from 1 to 8 and from 2 to 72, and its state
// becomes 1. Centre 1 had no progress and stays at 0.
TEST_P(Progress, StepsAtACentreAreConfirmedIntoTheRowAndTheJobOrdersLabourRow) {
  addRow(centre1, centre2);
  addLabourRow(centre2);
  open();
  EXPECT_TRUE(dialog->centres[0].option->isChecked());
  record(2, "5");
  record(2, "5");
  record(2, "3", false);
  EXPECT_DOUBLE_EQ(shown(dialog->centres[1].addedQuantity), 7);
  EXPECT_DOUBLE_EQ(shown(dialog->centres[1].addedCost), 70);
  EXPECT_TRUE(dialog->CheckYear->isChecked());
  // Nothing is written before the confirmation.
  EXPECT_EQ(stored("SELECT TEMPOCNS2, COSTOCNS2 FROM tbLista" + yy), QList<double>({20, 0}));
  testsupport::click(dialog->CheckJobOrder);
  // Answers are queued before the click that raises the question. None pending afterwards proves
  // that the question was really asked.
  ui::Dialogs::queueAnswer(ui::vbYes);  // message 3
  confirm();
  EXPECT_EQ(ui::Dialogs::pendingAnswers(), 0);
  EXPECT_EQ(stored("SELECT TEMPOCNS2, COSTOCNS2, TEMPOCNS1, COSTOCNS1 FROM tbLista" + yy),
            QList<double>({27, 70, 0, 0}));
  EXPECT_EQ(stored("SELECT STATO, TEMPOCNS, COSTOCNS FROM tbComm" + yy), QList<double>({1, 8, 72}));
  EXPECT_TRUE(dialog->unloaded());
}

// The job order has a labour row for centre 1 only, while the progress is at centre 2. The
// pick-list row still takes it, 20 + 2 = 22 with cost 2 x 10 = 20, message 701 appears, and the
// labour row of the other centre keeps 0, 1 and 2.
TEST_P(Progress, WithoutALabourRowOfTheCentreOnlyThePickListRowChanges) {
  addRow(centre1, centre2);
  addLabourRow(centre1);
  open();
  record(2, "2");
  testsupport::click(dialog->CheckJobOrder);
  ui::Dialogs::queueAnswer(ui::vbYes);
  confirm();
  EXPECT_EQ(lastBox(), core::DizionMsg(701));
  EXPECT_EQ(stored("SELECT TEMPOCNS2, COSTOCNS2 FROM tbLista" + yy), QList<double>({22, 20}));
  EXPECT_EQ(stored("SELECT STATO, TEMPOCNS, COSTOCNS FROM tbComm" + yy), QList<double>({0, 1, 2}));
}

// Only the labour row of centre 2 is held, so centre 1 could be written on its own. The unchanged
// sums, 1 + 1 = 2 and 2 + 2 = 4, show that no part of the confirmation remains for either centre.
TEST_P(Progress, ALabourRowHeldElsewhereLeavesEveryRowAsItWas) {
  addRow(centre1, centre2);
  addLabourRow(centre1);
  addLabourRow(centre2);
  open();
  record(1, "1");
  record(2, "2");
  testsupport::LockedElsewhere held(commesse, "SELECT * FROM tbComm" + yy + " WHERE CODCENTRO = '" +
                                                  QString::number(centre2) + "'");
  ASSERT_TRUE(held.locked());
  testsupport::click(dialog->CheckJobOrder);
  ui::Dialogs::queueAnswer(ui::vbYes);
  confirm();
  EXPECT_TRUE(lastBox().contains("Sect. ElabLav()")) << lastBox().toStdString();
  EXPECT_EQ(stored("SELECT TEMPOCNS1, TEMPOCNS2, COSTOCNS2 FROM tbLista" + yy),
            QList<double>({0, 20, 0}));
  EXPECT_EQ(stored("SELECT SUM(TEMPOCNS), SUM(COSTOCNS), SUM(STATO) FROM tbComm" + yy),
            QList<double>({2, 4, 0}));
}

TEST_P(Progress, CentresAreFilledInOrderAndPendingProgressIsNotDroppedUnasked) {
  addRow(centre1, 0);
  open();
  // Centre 2 is still empty, so asking for centre 3 is refused with message 696.
  testsupport::click(dialog->centres[2].pick);
  EXPECT_EQ(lastBox(), core::DizionMsg(696));
  // Confirming with nothing recorded tells so and keeps the dialog.
  confirm();
  EXPECT_EQ(lastBox(), core::DizionMsg(673));
  EXPECT_FALSE(dialog->unloaded());
  record(1, "4");
  ui::Dialogs::queueAnswer(ui::vbNo);  // message 700
  // The focus moves from the value box to the dialog so that Esc is pressed on the dialog itself.
  dialog->setFocus();
  QTest::keyClick(dialog, Qt::Key_Escape);
  EXPECT_EQ(lastBox(), core::DizionMsg(700));
  EXPECT_FALSE(dialog->unloaded());
  // The exit tool closes the dialog with the 4 still unconfirmed, and the stored time stays 0.
  testsupport::click(dialog->ActiveBar21->tool("Principale", "Uscita"));
  EXPECT_TRUE(dialog->unloaded());
  EXPECT_EQ(stored("SELECT TEMPOCNS1 FROM tbLista" + yy), QList<double>({0}));
}

TEST_P(Progress, ACentreButtonChoosesTheCentreAfterItsChecks) {
  addRow(centre1, 0);
  open();
  auto lookup = [this](int n, const QString& typed) {
    // The handler is set before the click because the picker is modal and the click does not
    // return until it closes. An empty text cancels with Esc; otherwise the text is typed and F2
    // takes the match.
    testsupport::whenModalShown<pickers::frmSeekXXX>([typed](pickers::frmSeekXXX& p) {
      if (typed.isEmpty()) return QTest::keyClick(p.MaskEdBox1, Qt::Key_Escape);
      testsupport::focusAndType(p.MaskEdBox1, typed);
      QTest::keyClick(p.MaskEdBox1, Qt::Key_F2);
    });
    testsupport::click(dialog->centres[n - 1].pick);
  };
  // Cancelled: the second centre stays empty.
  lookup(2, QString());
  EXPECT_EQ(rows->field("CODCENTROC2").toLongLong(), 0);
  // A cancelled choice must not leave the row in edit, or a later update could write a change
  // nobody made.
  EXPECT_EQ(rows->EditMode(), db::adEditNone);
  lookup(2, "SALD");
  EXPECT_EQ(rows->field("CODCENTROC2").toLongLong(), centre2);
  EXPECT_EQ(dialog->centres[1].code->text(), QString::number(centre2));
  EXPECT_EQ(dialog->centres[1].description->text(), "SALDATURA");
  EXPECT_TRUE(dialog->centres[1].option->isChecked());
  EXPECT_TRUE(ui::Dialogs::shown().empty()) << lastBox().toStdString();
  // Written with the row.
  rows->Update();
  EXPECT_EQ(stored("SELECT CODCENTROC2 FROM tbLista" + yy), QList<double>({double(centre2)}));
  // A centre with costs is replaced only after the question: No keeps it, no list shown.
  commesse->Execute("UPDATE tbLista" + yy + " SET COSTOCNS1 = 5");
  // The cost was written by SQL behind the recordset, so the row is read again for the dialog to
  // find it.
  rows->Requery();
  ui::Dialogs::queueAnswer(ui::vbNo);
  testsupport::click(dialog->centres[0].pick);
  EXPECT_EQ(lastBox(), core::DizionMsg(697));
  EXPECT_EQ(rows->field("CODCENTROC1").toLongLong(), centre1);
  ui::Dialogs::queueAnswer(ui::vbYes);
  // Centre 2 already stands in the second place, and it is accepted in the first as well.
  lookup(1, "SALD");
  EXPECT_EQ(rows->field("CODCENTROC1").toLongLong(), centre2);
}

ZUMEL_BOTH_BACKENDS(Progress);

}  // namespace
