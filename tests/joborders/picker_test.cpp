// The job-order picker as its callers open it, on a demo installation of both backends: the
// activity search dialog's job-order button (reached from the main window's "Attività" and the
// reports' "Ricerca"), the hours detail of a report and the billing mandates; the open job
// orders only, the typed number searched by its leading digits, F2 and Esc, and the newest 26
// with quick access.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "activities/frmCCAtt.h"
#include "activities/frmCCAtt1.h"
#include "activities/frmCCSqlAtt.h"
#include "contracts/frmCCMand.h"
#include "joborders/frmSeekComm.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "tests/joborders/job_window.h"
#include "tests/support/modal_show.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using joborders::frmSeekComm;
using testsupport::boxTexts;

class JobOrderPickerTest : public testsupport::JobOrderWindowTest {
 protected:
  void SetUp() override {
    JobOrderWindowTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    for (int n = 1; n <= 30; ++n)
      keys << addJobOrder(QStringLiteral("LAVORO %1").arg(n), {{"QTAPROD", 2}});
    // A fulfilled job order is never offered.
    closed = keys.at(4);
    commesse->Execute("UPDATE " + table("tbCom") + " SET RUNDOC = 1 WHERE NUMERO_DOC = ?",
                      {closed});
  }
  // The keys of the open job orders whose key begins with `prefix`, in key order.
  QStringList openBeginningWith(const QString& prefix) const {
    QStringList out;
    for (qlonglong k : keys)
      if (k != closed && QString::number(k).startsWith(prefix)) out << QString::number(k);
    return out;
  }
  static QStringList listed(frmSeekComm& p) {
    QStringList out;
    const db::RecordsetPtr rs = p.DatCom()->recordset();
    if (!rs || rs->RecordCount() == 0) return out;
    for (rs->MoveFirst(); !rs->eof(); rs->MoveNext())
      out << rs->field("NUMERO_DOC").Value().toString();
    // Back on the first, where the list stands after a search.
    rs->MoveFirst();
    return out;
  }
  // The activity search dialog's job-order button, reached as the user does: `act` runs on
  // the picker; the dialog's two job-order fields afterwards.
  QStringList fromActivitySearch(const std::function<void(frmSeekComm&)>& act) {
    QStringList fields{"<not reached>"};
    testsupport::whenModalShown<activities::frmCCAtt>(
        [&](activities::frmCCAtt& a) {
          testsupport::whenModalShown<activities::frmCCSqlAtt>(
              [&](activities::frmCCSqlAtt& d) {
                testsupport::whenModalShown<frmSeekComm>(act, 10);
                testsupport::click(d.Command13);
                fields = QStringList{d.TextRifCom->text(), d.TextRifComAnn->text()};
                d.cancel();
              },
              10);
          testsupport::click(a.tool("Ricerca"));
          a.tool("Uscita")->click();
        },
        10);
    started.main->ActiveBarPrc->tool("zToolbar1", QString::fromUtf8("Attività"))->click();
    testsupport::settle();
    return fields;
  }
  QList<qlonglong> keys;
  qlonglong closed = 0;
};

// The list offers the year's open job orders; typing a number lists the keys beginning with
// it; F2 takes the current one into the dialog with its year, Esc writes nothing.
TEST_P(JobOrderPickerTest, TheActivitySearchTakesTheTypedJobOrderOrNothing) {
  struct Case {
    const char* name;
    int key;  // pressed after typing "12"
    bool taken;
  };
  const Case cases[] = {{"F2", Qt::Key_F2, true}, {"Esc", Qt::Key_Escape, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QStringList shown;
    QStringList searched;
    ui::Dialogs::clearShown();
    const QStringList fields = fromActivitySearch([&](frmSeekComm& p) {
      EXPECT_EQ(p.windowTitle(), core::DizionMsg(1364));
      EXPECT_FALSE(p.Frame1()->isEnabled());
      EXPECT_TRUE(p.ActiveBar21()->tool(core::kBand, "ALL")->checked());
      shown = listed(p);
      testsupport::focusAndType(p.MaskEdBox1, "12");
      searched = listed(p);
      QTest::keyClick(p.MaskEdBox1, Qt::Key(c.key));
    });
    EXPECT_EQ(shown, openBeginningWith(""));
    EXPECT_FALSE(shown.contains(QString::number(closed)));
    EXPECT_EQ(searched, openBeginningWith("12"));
    ASSERT_FALSE(searched.isEmpty());
    if (c.taken)
      EXPECT_EQ(fields, (QStringList{searched.first(), yy}));
    else
      EXPECT_EQ(fields, (QStringList{"", ""}));
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
  }
}

// With quick access an emptied search lists the newest 26 open job orders, newest first; a
// typed text lists all that match.
TEST_P(JobOrderPickerTest, QuickAccessShowsTheNewest26WhileNothingIsTyped) {
  core::session().AccessoRapido = true;
  QStringList emptied;
  QStringList typed;
  fromActivitySearch([&](frmSeekComm& p) {
    testsupport::focusAndType(p.MaskEdBox2, "LAVORO");
    typed = listed(p);
    testsupport::type(p.MaskEdBox2, "");
    emptied = listed(p);
    QTest::keyClick(p.MaskEdBox2, Qt::Key_Escape);
  });
  core::session().AccessoRapido = false;
  QStringList open = openBeginningWith("");
  std::reverse(open.begin(), open.end());
  EXPECT_EQ(typed, open);
  EXPECT_EQ(emptied, open.mid(0, 26));
}

// The hours detail of a report being edited writes the chosen job order and its year into the
// report, which keeps them once the card is left.
TEST_P(JobOrderPickerTest, TheReportsHoursDetailWritesTheJobOrderIntoTheReport) {
  auto contratti = started.inst->open(core::session().PathDitta + "CONTRATTI.mdf");
  contratti->Execute("INSERT INTO tbMov" + yy + " (NUMERO_DOC1, NUMERO, DATA) VALUES (1, 1, ?)",
                     {QString("0101" + yy)});
  const qlonglong chosen = keys.at(2);
  QStringList shownInDetail;
  testsupport::whenModalShown<activities::frmCCAtt>(
      [&](activities::frmCCAtt& a) {
        a.SSTab1->setTab(1);
        Q_EMIT a.SSTab1->tabBarDoubleClicked(1);
        testsupport::settle();
        ASSERT_NE(a.LockAtt, 0) << boxTexts().join(" | ").toStdString();
        testsupport::whenModalShown<activities::frmCCAtt1>([&](activities::frmCCAtt1& d) {
          testsupport::whenModalShown<frmSeekComm>(
              [&](frmSeekComm& p) {
                testsupport::focusAndType(p.MaskEdBox1, QString::number(chosen));
                QTest::keyClick(p.MaskEdBox1, Qt::Key_F2);
              },
              10);
          ASSERT_TRUE(d.Command13->isEnabled());
          testsupport::click(d.Command13);
          shownInDetail = QStringList{d.TextRifCom->text(), d.TextRifComAnn->text()};
          d.ActiveBar31->tool("Principale", "Uscita")->click();
        });
        a.ActiveBarPP_ToolClick(QStringLiteral("OreLav"));
        a.SSTab1->setTab(0);
        a.tool("Uscita")->click();
      },
      10);
  started.main->ActiveBarPrc->tool("zToolbar1", QString::fromUtf8("Attività"))->click();
  testsupport::settle();
  EXPECT_EQ(shownInDetail, (QStringList{QString::number(chosen), yy}))
      << boxTexts().join(" | ").toStdString();
  QSqlQuery q = contratti->exec("SELECT RIFCOMM, RIFCOMMANN FROM tbMov" + yy);
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toLongLong(), chosen);
  EXPECT_EQ(q.value(1).toString().trimmed(), yy);
}

// The billing mandates on job orders take the chosen job order and its year.
TEST_P(JobOrderPickerTest, TheMandatesTakeTheChosenJobOrder) {
  testsupport::click(started.main->ActiveBarPrc->tool("Contratti", "Mandati"));
  testsupport::settle();
  QPointer<contracts::frmCCMand> m =
      qobject_cast<contracts::frmCCMand*>(core::formAperti().find("Seicentoott"));
  ASSERT_NE(m, nullptr) << boxTexts().join(" | ").toStdString();
  testsupport::click(m->Option8);
  testsupport::settle();
  ASSERT_TRUE(m->Command2->isEnabled());
  const qlonglong chosen = keys.at(6);
  // Esc first writes nothing; F2 then takes the job order typed.
  const std::pair<int, QStringList> cases[] = {{Qt::Key_Escape, {"", ""}},
                                               {Qt::Key_F2, {QString::number(chosen), yy}}};
  for (const auto& [key, fields] : cases) {
    SCOPED_TRACE(key);
    testsupport::whenModalShown<frmSeekComm>(
        [&, key = key](frmSeekComm& p) {
          testsupport::focusAndType(p.MaskEdBox1, QString::number(chosen));
          QTest::keyClick(p.MaskEdBox1, Qt::Key(key));
        },
        10);
    testsupport::click(m->Command2);
    EXPECT_EQ((QStringList{m->TextRifCom->text(), m->TextRifComAnn->text()}), fields);
  }
  testsupport::closeAndDelete(m);
}

ZUMEL_BOTH_BACKENDS(JobOrderPickerTest);

}  // namespace
