// The specialisation, study, language and computer-skill windows over real tables of either
// backend: the check of use against the staffing area's link tables in its designed order,
// the searches and the study filters, and picker use.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QSqlQuery>
#include <QTest>

#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "parties/frmUCon.h"
#include "parties/frmUSpec.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "tests/parties/parties_fixture.h"
#include "tests/support/listed.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using parties::frmUCon;
using parties::frmUSpec;
using parties::SkillsWindow;
using testsupport::listed;

class SkillsTest : public testsupport::PartiesTest {
 protected:
  void SetUp() override {
    PartiesTest::SetUp();
    if (IsSkipped()) return;
    core::Session& s = core::session();
    varie = inst->open(s.PathAltro + "VARIE.mdf");
    contratti = inst->open(s.PathDitta + "CONTRATTI.mdf");
    varie->Execute("INSERT INTO tbSpec (SPECIAL) VALUES ('SALDATURA'), ('ELETTRONICA')");
    varie->Execute(
        "INSERT INTO tbStudi (TITOLOSTUDIO, TIPOLOGIA, GRUPPO) VALUES ('LAUREA', 'UNIVERSITA', "
        "'INGEGNERIA'), ('DIPLOMA', 'SCUOLA', 'TECNICO'), ('DOTTORATO', 'UNIVERSITA', 'TECNICO')");
    varie->Execute("INSERT INTO tbLingue (LINGUA) VALUES ('TEDESCO'), ('INGLESE')");
    varie->Execute("INSERT INTO tbConosc (CONOSC) VALUES ('RETI'), ('DATABASE')");
  }
  void TearDown() override {
    windows.clear();
    varie.reset();
    contratti.reset();
    PartiesTest::TearDown();
  }

  // A window as its editor opener leaves it: the kind mark set, the list opened, shown.
  template <class W>
  W* open(const std::function<void(W&)>& mark, const QString& sql, bool picker = false) {
    auto* w = new W;
    windows.emplace_back(w);
    mark(*w);
    if (picker) {
      w->SSTab1->setTabVisible(1, false);
      w->setWindowTitle("Scegliere ...");
    }
    db::Connection::Ptr cn;
    db::Recordset::Ptr rs;
    EXPECT_EQ(core::ApriDBAdo(w, w->Dat, core::session().PathAltro + "VARIE.mdf", sql, cn, rs), 0);
    w->show();
    QApplication::setActiveWindow(w);
    return w;
  }
  frmUSpec* spec(const char* mark, const QString& table, const QString& order) {
    return open<frmUSpec>([mark](frmUSpec& w) { w.Text4->setText(mark); },
                          "SELECT * FROM " + table + " ORDER BY " + order);
  }
  frmUCon* con(const char* riftb, const QString& order) {
    return open<frmUCon>([riftb](frmUCon& w) { w.setProperty("riftb", riftb); },
                         QString("SELECT * FROM ") + riftb + " ORDER BY " + order);
  }
  qlonglong code(const QString& table, const QString& column, const QString& name) {
    QSqlQuery q = varie->exec("SELECT CODICE FROM " + table + " WHERE " + column + " = ?", {name});
    return q.next() ? q.value(0).toLongLong() : -1;
  }
  static void moveTo(SkillsWindow* w, const QString& criterion) {
    db::Recordset::Ptr rs = w->Dat->recordset();
    rs->MoveFirst();
    rs->Find(criterion);
    ASSERT_FALSE(rs->eof()) << criterion.toStdString();
  }

  db::Connection::Ptr varie, contratti;
  std::vector<std::unique_ptr<QWidget>> windows;
};

// Specialisations ask message 3 and then, for a code in use, message 614; languages and
// computer skills ask 614 first. A No to either keeps the row; link rows stay as they are.
TEST_P(SkillsTest, DeleteAsksTheUseQuestionInTheKindsOrder) {
  struct Case {
    const char* name;
    std::function<SkillsWindow*()> open;
    QString table, column, value, link;
    bool used;
    QList<int> asked;  // the questions, in order (all answered Yes)
  };
  const std::vector<Case> cases = {
      {"unused specialisation",
       [&] { return spec("63", "tbSpec", "SPECIAL"); },
       "tbSpec",
       "SPECIAL",
       "SALDATURA",
       "tbAgSpec",
       false,
       {3}},
      {"specialisation in use",
       [&] { return spec("63", "tbSpec", "SPECIAL"); },
       "tbSpec",
       "SPECIAL",
       "ELETTRONICA",
       "tbAgSpec",
       true,
       {3, 614}},
      {"language in use",
       [&] { return con("tbLingue", "LINGUA"); },
       "tbLingue",
       "LINGUA",
       "TEDESCO",
       "tbAgLingue",
       true,
       {614, 3}},
      {"unused skill",
       [&] { return con("tbConosc", "CONOSC"); },
       "tbConosc",
       "CONOSC",
       "RETI",
       "tbAgConosc",
       false,
       {3}},
      {"skill in use",
       [&] { return con("tbConosc", "CONOSC"); },
       "tbConosc",
       "CONOSC",
       "DATABASE",
       "tbAgConosc",
       true,
       {614, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const qlonglong id = code(c.table, c.column, c.value);
    if (c.used)
      contratti->Execute("INSERT INTO " + c.link + " (CODICE, CODICE1) VALUES (7, ?)", {id});
    SkillsWindow* w = c.open();
    moveTo(w, c.column + " = '" + c.value + "'");
    QStringList expected;
    for (int m : c.asked) expected << core::DizionMsg(m);
    // A No to the last question keeps the row.
    ui::Dialogs::clearShown();
    for (int i = 0; i < int(c.asked.size()); ++i)
      ui::Dialogs::queueAnswer(i + 1 < int(c.asked.size()) ? ui::vbYes : ui::vbNo);
    w->ActiveBarPrc->tool("Principale", "Cancella")->click();
    EXPECT_EQ(boxTexts(), expected);
    EXPECT_EQ(code(c.table, c.column, c.value), id);
    // Yes to every question deletes it; its link rows stay.
    ui::Dialogs::clearShown();
    for (int i = 0; i < int(c.asked.size()); ++i) ui::Dialogs::queueAnswer(ui::vbYes);
    w->ActiveBarPrc->tool("Principale", "Cancella")->click();
    EXPECT_EQ(boxTexts(), expected);
    EXPECT_EQ(code(c.table, c.column, c.value), -1);
    if (c.used) {
      QSqlQuery q = contratti->exec("SELECT COUNT(*) FROM " + c.link + " WHERE CODICE1 = ?", {id});
      ASSERT_TRUE(q.next());
      EXPECT_EQ(q.value(0).toInt(), 1);
    }
    EXPECT_EQ(ui::Dialogs::pendingAnswers(), 0);
  }
}

// The search lists studies in code order and languages in name order; a study's type
// narrows the groups, and a group without a type filters by the group alone.
TEST_P(SkillsTest, SearchesAndStudyFilters) {
  frmUSpec* studies = spec("64", "tbStudi", "CODICE");
  studies->DBCombo1->setEnabled(true);
  studies->DBCombo2->setEnabled(true);
  studies->activateWindow();
  QApplication::processEvents();
  studies->MaskEdBox3->setText("D");
  EXPECT_EQ(listed(studies->DatSpec, "TITOLOSTUDIO"), (QStringList{"DIPLOMA", "DOTTORATO"}));
  studies->MaskEdBox3->setText("");

  // The editor fills its filters from the studies themselves.
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(studies, &activate);
  ASSERT_GE(studies->DBCombo2->findText("TECNICO"), 0);
  studies->DBCombo1->setCurrentIndex(-1);
  studies->DBCombo2->setCurrentIndex(studies->DBCombo2->findText("TECNICO"));
  studies->DBCombo2_Click();
  EXPECT_EQ(listed(studies->DatSpec, "TITOLOSTUDIO"), (QStringList{"DIPLOMA", "DOTTORATO"}));
  studies->DBCombo1->setCurrentIndex(studies->DBCombo1->findText("UNIVERSITA"));
  studies->DBCombo1_Click();
  EXPECT_EQ(listed(studies->DatSpec, "TITOLOSTUDIO"), (QStringList{"LAUREA", "DOTTORATO"}));
  EXPECT_EQ(studies->DBCombo2->count(), 2);
  studies->DBCombo2->setCurrentIndex(studies->DBCombo2->findText("TECNICO"));
  studies->DBCombo2_Click();
  EXPECT_EQ(listed(studies->DatSpec, "TITOLOSTUDIO"), QStringList{"DOTTORATO"});

  varie->Execute("INSERT INTO tbLingue (LINGUA) VALUES ('TAGALOG')");
  frmUCon* languages = con("tbLingue", "LINGUA");
  languages->MaskEdBox3->setText("T");
  EXPECT_EQ(listed(languages->DatCon, "LINGUA"), (QStringList{"TAGALOG", "TEDESCO"}));
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
}

// As a picker the window picks the current row by a double-click or by "Nuovo" (hiding itself
// with its caption kept) and gives nothing back on Esc or "Uscita" (unloaded, the design
// caption back). An empty list picks nothing: message 5.
TEST_P(SkillsTest, PickerPicksByDoubleClickAndCancelsOnEsc) {
  struct Case {
    const char* name;
    std::function<void(frmUSpec&)> act;
    bool picked;
  };
  const std::vector<Case> cases = {
      {"double-click",
       [](frmUSpec& p) {
         const QRect r = p.GridSpec->visualRect(p.GridSpec->model()->index(1, 1));
         QTest::mouseDClick(p.GridSpec->viewport(), Qt::LeftButton, {}, r.center());
       },
       true},
      {"Nuovo", [](frmUSpec& p) { p.ActiveBarPrc->tool("Principale", "Nuovo")->click(); }, true},
      {"Esc", [](frmUSpec& p) { QTest::keyClick(&p, Qt::Key_Escape); }, false},
      {"Uscita", [](frmUSpec& p) { p.ActiveBarPrc->tool("Principale", "Uscita")->click(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    frmUSpec* p = open<frmUSpec>([](frmUSpec& w) { w.Text4->setText("63"); },
                                 "SELECT * FROM tbSpec ORDER BY SPECIAL", true);
    p->DatSpec->recordset()->Move(1, db::adBookmarkFirst);
    c.act(*p);
    EXPECT_FALSE(p->isVisible());
    EXPECT_EQ(p->windowTitle().endsWith("..."), c.picked) << p->windowTitle().toStdString();
    EXPECT_EQ(p->unloaded(), !c.picked);
    if (c.picked) {
      EXPECT_EQ(p->DatSpec->recordset()->field("SPECIAL").toString().trimmed(), "SALDATURA");
    }
    EXPECT_EQ(p->SSTab1->Tab(), 0);
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
  }
  varie->Execute("DELETE FROM tbSpec");
  frmUSpec* p = open<frmUSpec>([](frmUSpec& w) { w.Text4->setText("63"); },
                               "SELECT * FROM tbSpec ORDER BY SPECIAL", true);
  p->ActiveBarPrc->tool("Principale", "Nuovo")->click();
  EXPECT_TRUE(p->isVisible());
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(5)});
}

// "Stampa" shows each kind's list report, titled after the window.
TEST_P(SkillsTest, StampaShowsTheKindsReport) {
  installReports();
  struct Case {
    std::function<SkillsWindow*()> open;
    const char* report;
  };
  const std::vector<Case> cases = {
      {[&] { return spec("63", "tbSpec", "SPECIAL"); }, "agspecializzazioni.rpt"},
      {[&] { return spec("64", "tbStudi", "CODICE"); }, "agstudi.rpt"},
      {[&] { return con("tbLingue", "LINGUA"); }, "aglingue.rpt"},
      {[&] { return con("tbConosc", "CONOSC"); }, "agconoscenze.rpt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    c.open()->ActiveBarPrc->tool("Principale", "Stampa")->click();
    const QStringList shown = shownReports();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].endsWith(c.report)) << shown[0].toStdString();
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
  }
}

// A catalog of an earlier build holds the link tables in their first form (the resource by
// number, keyed with the code): an empty one is made again for the resources' text codes, one
// with rows stays as it was; the windows' check of use reads both.
TEST_P(SkillsTest, AnEmptyLinkTableOfTheFirstFormIsMadeAgain) {
  for (const char* table : {"tbAgSpec", "tbAgStudi"}) {
    contratti->Execute(QString("DROP TABLE %1").arg(table));
    contratti->Execute(QString("CREATE TABLE %1 (CODICE INTEGER NOT NULL, CODICE1 INTEGER NOT "
                               "NULL, PRIMARY KEY (CODICE, CODICE1))")
                           .arg(table));
  }
  contratti->Execute("INSERT INTO tbAgStudi (CODICE, CODICE1) VALUES (7, 1)");
  db::schema::recheck("CONTRATTI");
  db::schema::ensureCatalog(*contratti, true);
  contratti->Execute(
      "INSERT INTO tbAgSpec (CODICE, CODICE1, SPECIAL, NOTE) VALUES ('12AG', 1, 'SALDATURA', '')");
  QSqlQuery q = contratti->exec("SELECT CODICE, SQZ FROM tbAgSpec");
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), "12AG");
  EXPECT_GT(q.value(1).toLongLong(), 0);
  q.finish();
  QSqlQuery kept = contratti->exec("SELECT CODICE FROM tbAgStudi WHERE CODICE1 = 1");
  ASSERT_TRUE(kept.next());
  EXPECT_EQ(kept.value(0).toInt(), 7);
}

ZUMEL_BOTH_BACKENDS(SkillsTest);

}  // namespace
