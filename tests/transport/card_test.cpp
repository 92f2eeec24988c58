// The detail card of a transport job as a user works in it, on both backends: read-only at
// first, edited under the job's lock between two double-clicks on its picture, a new job
// added from it (the register reads its list again afterwards), and the number boxes' check.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "core/text/dizion.h"
#include "platform/ui/maskedbox.h"
#include "tests/support/locked_elsewhere.h"
#include "tests/support/modal_show.h"
#include "tests/transport/transport_fixture.h"
#include "transport/frmTRDettaglio.h"

namespace {

using testsupport::boxTexts;
using testsupport::settle;
using transport::frmTRDettaglio;
using transport::frmTRTrasporti;
namespace ui = platform::ui;

// The helpers play a user's steps on the card. A card must be out of editing when the test's part
// ends, because Uscita, through which withCard leaves, is disabled while the job is held.
class JobCardTest : public testsupport::TransportTest {
 protected:
  // The handler is set up before the click on Dettaglio, because the modal card holds that click
  // until it is closed. The card is left here if `act` has not closed it, otherwise the click
  // would not return.
  void withCard(frmTRTrasporti& w, std::function<void(frmTRDettaglio&)> act) {
    // Shows that `act` was really played. If the card did not open, the expectations inside `act`
    // would be skipped and the test would pass without checking anything.
    bool shown = false;
    testsupport::whenModalShown<frmTRDettaglio>(
        [&](frmTRDettaglio& c) {
          shown = true;
          act(c);
          if (c.isVisible()) testsupport::click(c.tool("Uscita"));
        },
        10);
    testsupport::click(w.tool("Dettaglio"));
    settle();
    EXPECT_TRUE(shown) << boxTexts().join("|").toStdString();
  }
  // The same gesture has two meanings: on a card at rest it takes the job's lock and enables the
  // boxes, on a card being edited it saves and releases.
  static void doubleClickPicture(frmTRDettaglio& c) {
    QTest::mouseDClick(c.Image1, Qt::LeftButton);
    settle();
  }
  QString jobSql(qlonglong n) const {
    return "SELECT NUMERO FROM tbTrasp" + yy + " WHERE NUMERO = " + QString::number(n);
  }
  // Tab takes the focus out of the box, so what the box does on being left, such as the number
  // check, is done when this returns.
  static void typeAndTab(QLineEdit* box, const QString& text) {
    testsupport::focusAndType(box, text);
    QTest::keyClick(box, Qt::Key_Tab);
    settle();
  }
};

TEST_P(JobCardTest, TwoDoubleClicksLockEditSaveAndReleaseTheJob) {
  const qlonglong n = job("020326");
  frmTRTrasporti* w = openRegister();
  ASSERT_NE(w, nullptr);
  withCard(*w, [&](frmTRDettaglio& c) {
    EXPECT_EQ(c.windowTitle(), core::DizionMsg(1412));
    EXPECT_EQ(c.Text4->text().toLongLong(), n);
    EXPECT_FALSE(c.MaskEdBox5->isEnabled());
    EXPECT_TRUE(c.tool("Uscita")->enabled());
    doubleClickPicture(c);
    // LockTr is -1 while the card holds the job and 0 when it does not.
    EXPECT_EQ(c.LockTr, -1);
    EXPECT_TRUE(c.MaskEdBox5->isEnabled());
    EXPECT_TRUE(c.MaskEdBox17->isEnabled());
    EXPECT_FALSE(c.MaskEdBox8->isEnabled()) << "the marks are never edited here";
    EXPECT_FALSE(c.tool("Uscita")->enabled());
    {
      ui::Dialogs::clearShown();
      // Another workstation's attempt on the same row has to fail now. The inner scope ends that
      // attempt before the card goes on to save.
      testsupport::LockedElsewhere b(bolle, jobSql(n));
      EXPECT_FALSE(b.locked());
    }
    typeAndTab(c.MaskEdBox17, "VIA VERDI 3");
    doubleClickPicture(c);
    EXPECT_EQ(c.LockTr, 0);
    EXPECT_FALSE(c.MaskEdBox5->isEnabled());
    EXPECT_TRUE(c.tool("Uscita")->enabled());
    // The card is still open here, so this success shows that the second double-click gives the
    // job back, not the closing of the window.
    testsupport::LockedElsewhere b(bolle, jobSql(n));
    EXPECT_TRUE(b.locked());
  });
  EXPECT_EQ(value("SELECT DESTINATARIOVIA FROM tbTrasp" + yy + " WHERE NUMERO = ?", {n}).toString(),
            "VIA VERDI 3");
  EXPECT_EQ(listed(*w), QList<qlonglong>{n});
}

TEST_P(JobCardTest, NuovoAddsAJobOfTheWorkingDateAndTheRegisterReadsItsListAgain) {
  const qlonglong n = job("020326");
  frmTRTrasporti* w = openRegister();
  ASSERT_NE(w, nullptr);
  // Stays 0 if the card's part does not run, which the assertion after withCard catches before the
  // queries use the number.
  qlonglong added = 0;
  withCard(*w, [&](frmTRDettaglio& c) {
    testsupport::click(c.tool("Nuovo"));
    settle();
    added = c.Text4->text().toLongLong();
    EXPECT_NE(added, n);
    // A new job is held and editable from the start, so a single double-click is enough to save
    // and release it.
    EXPECT_EQ(c.LockTr, -1);
    EXPECT_TRUE(c.MaskEdBox1->isEnabled());
    EXPECT_TRUE(c.windowTitle().endsWith("+")) << c.windowTitle().toStdString();
    typeAndTab(c.MaskEdBox5, "BIANCHI");
    doubleClickPicture(c);
    EXPECT_EQ(c.LockTr, 0);
  });
  ASSERT_GT(added, 0);
  // The order date is the session's log-in date, which can differ from the computer's date.
  EXPECT_EQ(value("SELECT DATAORD FROM tbTrasp" + yy + " WHERE NUMERO = ?", {added}).toString(),
            core::session().DataLogin);
  EXPECT_EQ(value("SELECT TIPO FROM tbTrasp" + yy + " WHERE NUMERO = ?", {added}).toString(), "C");
  EXPECT_EQ(
      value("SELECT DESTINATARIO FROM tbTrasp" + yy + " WHERE NUMERO = ?", {added}).toString(),
      "BIANCHI");
  EXPECT_EQ(listed(*w).size(), 2);
  EXPECT_TRUE(listed(*w).contains(added));
}

TEST_P(JobCardTest, LettersTypedIntoEuroGive223AndZero) {
  // The job starts with a total of 55, so the 0 read at the end must have been written by the
  // card's save.
  const qlonglong n = job("020326", "C", 55);
  frmTRTrasporti* w = openRegister();
  ASSERT_NE(w, nullptr);
  withCard(*w, [&](frmTRDettaglio& c) {
    doubleClickPicture(c);
    ASSERT_EQ(c.LockTr, -1);
    // Earlier boxes are cleared so that the comparison with a list of one text also proves that
    // the message came just once.
    ui::Dialogs::clearShown();
    typeAndTab(c.MaskEdBox7, "abc");
    EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(223)});
    doubleClickPicture(c);
  });
  EXPECT_EQ(value("SELECT TOTALE FROM tbTrasp" + yy + " WHERE NUMERO = ?", {n}).toDouble(), 0.0);
}

TEST_P(JobCardTest, UntickingSpuntaAndAnsweringNoLeavesItTicked) {
  const qlonglong n = job("020326");
  // The tick is written before the register opens, so that the list and the card read it from the
  // start.
  bolle->Execute("UPDATE tbTrasp" + yy + " SET SPUNTA = 1 WHERE NUMERO = ?", {n});
  frmTRTrasporti* w = openRegister();
  ASSERT_NE(w, nullptr);
  withCard(*w, [&](frmTRDettaglio& c) {
    EXPECT_TRUE(c.Check1->isChecked());
    doubleClickPicture(c);
    ASSERT_EQ(c.LockTr, -1);
    ASSERT_TRUE(c.Check1->isChecked());
    ui::Dialogs::clearShown();
    // The answer is queued before the click, since the question is asked and answered while the
    // click is being handled.
    ui::Dialogs::queueAnswer(ui::vbNo);
    testsupport::click(c.Check1);
    settle();
    EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(3)});
    EXPECT_TRUE(c.Check1->isChecked());
    // Saving after the refusal matters: it shows that the old value is what reaches the table, and
    // not merely what the card displays.
    doubleClickPicture(c);
  });
  // Any value other than 0 counts as ticked, so the check does not depend on how the tick is
  // stored.
  EXPECT_NE(value("SELECT SPUNTA FROM tbTrasp" + yy + " WHERE NUMERO = ?", {n}).toInt(), 0);
  // Answered Yes, the tick goes with the job's save.
  withCard(*w, [&](frmTRDettaglio& c) {
    doubleClickPicture(c);
    ui::Dialogs::queueAnswer(ui::vbYes);
    testsupport::click(c.Check1);
    settle();
    EXPECT_FALSE(c.Check1->isChecked());
    doubleClickPicture(c);
  });
  EXPECT_EQ(value("SELECT SPUNTA FROM tbTrasp" + yy + " WHERE NUMERO = ?", {n}).toInt(), 0);
}

ZUMEL_BOTH_BACKENDS(JobCardTest);

}  // namespace
