// The resource search as a user fills it from the resources window's "Ricerca": the
// code-table picks, the town, the ages, the ticks and the typed fields narrow the list; an
// inverted date range keeps the dialog open.

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "agency/frmPersSql.h"
#include "parties/frmAComun.h"
#include "parties/skills.h"
#include "pickers/frmSeekXXX.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "tests/agency/agency_fixture.h"
#include "tests/support/record_pickers.h"

namespace {

namespace ui = platform::ui;
namespace db = platform::db;
using testsupport::AgencyTest;
using testsupport::boxTexts;
using testsupport::click;
using testsupport::settle;

// The band in which the picker windows keep "Nuovo", the tool that takes the current row over into
// the search.
const QString kBand = QStringLiteral("Principale");

// Seeds the code tables in `varie` and three resources whose values differ so that each condition
// picks out a known subset. The static helpers drive the pickers the dialog opens: each registers
// what to do with the window first and clicks the button afterwards, because a modal window runs
// inside that click.
class AgencySearchTest : public AgencyTest {
 protected:
  void SetUp() override {
    AgencyTest::SetUp();
    // A skip or a fatal failure in the base returns only from the base's own SetUp, so it has to
    // be tested here before `started` is used.
    if (IsSkipped() || HasFatalFailure()) return;
    varie = started.inst->open(core::session().PathAltro + "VARIE.mdf");
    varie->Execute("INSERT INTO tbSpec (SPECIAL) VALUES ('SALDATURA'), ('ELETTRONICA')");
    varie->Execute("INSERT INTO tbLingue (LINGUA) VALUES ('INGLESE')");
    varie->Execute("INSERT INTO tbNazioni (ISO, CEE, NAZIONE) VALUES ('FR', 1, 'FRANCIA')");
    varie->Execute(
        "INSERT INTO tbProvincie (XXX, SIGLA) VALUES ('AQUILA', 'AQ'), ('MILANO', "
        "'MI'), ('ROMA', 'RM')");
    varie->Execute(
        "INSERT INTO tbComuni (CAP, COMUNE, PROVINCIA) VALUES ('67100', 'L''AQUILA', "
        "'AQ')");
    // ROSSI lives in ROMA but is domiciled in L'AQUILA, which tells the two addresses apart. The
    // apostrophes in the town and the registration number test the quoting.
    addResource({{"CODICE", "R1"},
                 {"COGNOME", "ROSSI"},
                 {"MATRICOLA", "A'B"},
                 {"ETA", 30},
                 {"LOCALITARES", "ROMA"},
                 {"LOCALITADOM", "L'AQUILA"},
                 {"PROVRES", "RM"},
                 {"PROVDOM", "AQ"},
                 {"TP", 1},
                 {"TU", 1},
                 {"DISPONKM", "50"},
                 {"SCADPERMSOGG", "010625"}});
    // DISPONKM is given as text. A limit of 100 must admit 50 and refuse 200; compared as text,
    // "50" would come after "100" and be lost.
    addResource({{"CODICE", "R2"},
                 {"COGNOME", "BIANCHI"},
                 {"ETA", 50},
                 {"TP", 1},
                 {"DISPONKM", "200"},
                 {"NAZIONE", "FRANCIA"},
                 {"PROVRES", "MI"},
                 {"DATAINIZRISC", "01022024"}});
    // VERDI has no age, distance or address, and so shows how each condition treats missing
    // values.
    addResource({{"CODICE", "R3"}, {"COGNOME", "VERDI"}, {"RISOCCLIB", 1}});
    // The skills as the card's lists write them.
    for (const auto& [resource, table, column, text] :
         {std::tuple{"R1", "tbAgSpec", "SPECIAL", "SALDATURA"},
          std::tuple{"R2", "tbAgSpec", "SPECIAL", "ELETTRONICA"},
          std::tuple{"R1", "tbAgLingue", "LINGUA", "INGLESE"}}) {
      const QString codeTable = QString(table) == "tbAgSpec" ? "tbSpec" : "tbLingue";
      // The code table's own CODICE is read back instead of assumed, and becomes CODICE1 of the
      // skill row; CODICE there is the resource's code.
      QSqlQuery q = varie->exec("SELECT CODICE FROM " + codeTable + " WHERE " + column + " = ?",
                                {QString(text)});
      ASSERT_TRUE(q.next());
      contratti->exec(
          QString("INSERT INTO ") + table + " (CODICE, CODICE1, " + column + ") VALUES (?, ?, ?)",
          {QString(resource), q.value(0), QString(text)});
    }
  }
  void TearDown() override {
    // The extra connection is dropped before the base takes down what it was opened from.
    varie.reset();
    AgencyTest::TearDown();
  }

  // "Ricerca" of the register `w` with the dialog up while `act` runs.
  void search(agency::frmPerson* w, const std::function<void(agency::frmPersSql&)>& act) {
    // Boxes from an earlier search are forgotten, so a test sees only those of this one.
    ui::Dialogs::clearShown();
    testsupport::whenModalShown<agency::frmPersSql>([&](agency::frmPersSql& d) {
      settle();
      act(d);
    });
    click(w->tool("Ricerca"));
    settle();
  }
  // Picks the code-table row `text` with the search's picker button `button`.
  static void pick(QPushButton* button, const char* column, const char* text) {
    testsupport::whenModalShown<parties::SkillsWindow>([&](parties::SkillsWindow& p) {
      settle();
      EXPECT_TRUE(p.windowTitle().endsWith(" ...")) << p.windowTitle().toStdString();
      db::RecordsetPtr rs = p.Dat->recordset();
      rs->MoveFirst();
      // `text` goes into the filter as it is, so an apostrophe in it would have to be doubled by
      // the caller, as `pickTown` does. `Find` stops at the end of the rows when nothing matches,
      // which the next check catches.
      rs->Find(QString(column) + " = '" + text + "'");
      ASSERT_FALSE(rs->eof()) << text;
      click(p.ActiveBarPrc->tool(kBand, "Nuovo"));
    });
    click(button);
    settle();
  }
  // Picks the row whose `column` is `text` in the named lookup that `button` opens.
  static void pickLookup(QPushButton* button, const char* column, const char* text) {
    testsupport::whenModalShown<pickers::frmSeekXXX>([&](pickers::frmSeekXXX& p) {
      db::RecordsetPtr rs = p.DatXXX->recordset();
      rs->MoveFirst();
      rs->Find(QString(column) + " = '" + text + "'");
      ASSERT_FALSE(rs->eof()) << text;
      p.confirm();
    });
    click(button);
    settle();
  }
  static void pickTown(agency::frmPersSql& d) {
    testsupport::whenPickerShown<parties::frmAComun>([](parties::frmAComun& p) {
      db::RecordsetPtr rs = p.DatCom()->recordset();
      rs->MoveFirst();
      rs->Find("COMUNE = 'L''AQUILA'");
      ASSERT_FALSE(rs->eof());
      p.ActiveBarPrc()->tool(kBand, "Nuovo")->click();
    });
    click(d.Command8);
    settle();
  }
  static void confirm(agency::frmPersSql& d) {
    // F2 is the dialog's confirm key. It is sent to the dialog itself, whichever field was filled
    // last.
    QTest::keyClick(&d, Qt::Key_F2);
    settle();
  }

  platform::db::ConnectionPtr varie;
};

// Each filled condition narrows the list; several choices of one kind mean any of them,
// conditions of different kinds all of them.
TEST_P(AgencySearchTest, TheConditionsNarrowTheList) {
  // One search: `fill` sets the conditions in the open dialog, and `listed` names the surnames
  // expected afterwards, in list order.
  struct Case {
    const char* name;
    std::function<void(agency::frmPersSql&)> fill;
    QStringList listed;
  };
  const Case cases[] = {
      {"nothing", [](agency::frmPersSql&) {}, {"ROSSI", "BIANCHI", "VERDI"}},
      {"two specialisations",
       [](agency::frmPersSql& d) {
         pick(d.Command3, "SPECIAL", "SALDATURA");
         pick(d.Command3, "SPECIAL", "ELETTRONICA");
         EXPECT_EQ(d.Text1->text(), "SALDATURA + ELETTRONICA");
       },
       {"ROSSI", "BIANCHI"}},
      {"a specialisation and a language",
       [](agency::frmPersSql& d) {
         // The specialisations alone admit ROSSI and BIANCHI. Only ROSSI also has the language, so
         // the two kinds must be joined with "and".
         pick(d.Command3, "SPECIAL", "ELETTRONICA");
         pick(d.Command3, "SPECIAL", "SALDATURA");
         pick(d.Command5, "LINGUA", "INGLESE");
       },
       {"ROSSI"}},
      {"a town of domicile",
       [](agency::frmPersSql& d) {
         testsupport::chooseShown(d.Combo5, "Domicilio");
         pickTown(d);
         EXPECT_EQ(d.Text7->text(), "L'AQUILA");
         // Once a town is picked the address choice is locked, so the condition cannot change its
         // meaning afterwards.
         EXPECT_FALSE(d.Combo5->isEnabled());
       },
       {"ROSSI"}},
      {"a town, no address chosen", [](agency::frmPersSql& d) { pickTown(d); }, {"ROSSI"}},
      {"a town of residence",
       [](agency::frmPersSql& d) {
         // L'AQUILA is ROSSI's domicile, not the residence, so the list must be empty. In the case
         // before, with no address chosen, either one was enough.
         testsupport::chooseShown(d.Combo5, "Residenza");
         pickTown(d);
       },
       {}},
      {"a nation",
       [](agency::frmPersSql& d) {
         pickLookup(d.Command7, "NAZIONE", "FRANCIA");
         EXPECT_EQ(d.Text6->text(), "FRANCIA");
       },
       {"BIANCHI"}},
      {"two provinces of residence",
       [](agency::frmPersSql& d) {
         testsupport::chooseShown(d.Combo5, "Residenza");
         // BIANCHI resides in MI and ROSSI in RM, so picking both provinces must widen the
         // condition and not contradict itself.
         pickLookup(d.Command9, "SIGLA", "MI");
         pickLookup(d.Command9, "SIGLA", "RM");
         EXPECT_EQ(d.Text8->text(), "MI + RM");
       },
       {"ROSSI", "BIANCHI"}},
      {"a province, no address chosen",
       [](agency::frmPersSql& d) { pickLookup(d.Command9, "SIGLA", "AQ"); },
       {"ROSSI"}},
      {"ages 20 to 40",
       [](agency::frmPersSql& d) {
         // Only ROSSI, aged 30, falls inside; BIANCHI is 50 and VERDI has no age. The next case
         // gives the upper age alone and expects all three, so without a lower age the limit does
         // not narrow the list.
         testsupport::focusAndType(d.MaskEdBox2, "20");
         testsupport::focusAndType(d.MaskEdBox3, "40");
       },
       {"ROSSI"}},
      {"ages to 40 only",
       [](agency::frmPersSql& d) { testsupport::focusAndType(d.MaskEdBox3, "40"); },
       {"ROSSI", "BIANCHI", "VERDI"}},
      {"full time and shifts",
       [](agency::frmPersSql& d) {
         // ROSSI has both TP and TU and BIANCHI only TP, so several ticks must all hold. The next
         // case ticks Check21 alone and gets both.
         for (const char* c : {"Check21", "Check16"}) click(d.findChild<QCheckBox*>(c));
       },
       {"ROSSI"}},
      {"full time",
       [](agency::frmPersSql& d) { click(d.findChild<QCheckBox*>("Check21")); },
       {"ROSSI", "BIANCHI"}},
      {"within 100 km (none given: any distance)",
       [](agency::frmPersSql& d) { testsupport::focusAndType(d.MaskEdBox4, "100"); },
       {"ROSSI", "VERDI"}},
      {"a risk start in 2024",
       [](agency::frmPersSql& d) {
         // Dates are typed with a two-digit year but stored with four: 010124 to 311224 must
         // enclose BIANCHI's 01022024, 1 February 2024.
         testsupport::focusAndType(d.MaskEdBox5, "010124");
         testsupport::focusAndType(d.MaskEdBox6, "311224");
       },
       {"BIANCHI"}},
      {"a permit expiring by the end of 2025",
       [](agency::frmPersSql& d) { testsupport::focusAndType(d.MaskEdBox20, "311225"); },
       {"ROSSI"}},
      {"free", [](agency::frmPersSql& d) { click(d.Option2); }, {"VERDI"}},
      {"a registration number with an apostrophe",
       [](agency::frmPersSql& d) { testsupport::focusAndType(d.MaskEdBox1, "A'B"); },
       {"ROSSI"}},
  };
  // One window serves all the cases, so each search must replace the result of the one before. The
  // empty list of the residence case, for example, must not limit the nation case after it.
  agency::frmPerson* w = openRegister();
  ASSERT_NE(w, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    search(w, [&](agency::frmPersSql& d) {
      c.fill(d);
      confirm(d);
      EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(listed(w), c.listed);
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
  }
  // A cancelled search leaves the list as it was.
  search(w, [](agency::frmPersSql& d) {
    // No resource has this number, so an applied search would empty the list. ROSSI, left by the
    // last case, shows that Esc discarded it.
    testsupport::focusAndType(d.MaskEdBox1, "ZZZ");
    QTest::keyClick(&d, Qt::Key_Escape);
  });
  EXPECT_EQ(listed(w), QStringList{"ROSSI"});
}

// An inverted risk range gives 223 and keeps the dialog; an inverted age range only tells.
TEST_P(AgencySearchTest, InvertedRangesAreToldAndAnInvertedDateRangeKeepsTheDialog) {
  agency::frmPerson* w = openRegister();
  ASSERT_NE(w, nullptr);
  search(w, [](agency::frmPersSql& d) {
    testsupport::focusAndType(d.MaskEdBox2, "40");
    testsupport::focusAndType(d.MaskEdBox3, "20");
    // The age range is checked when the box loses the focus, so Tab is needed to bring up the
    // message.
    QTest::keyClick(d.MaskEdBox3, Qt::Key_Tab);
    settle();
    EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(223)});
    // Both ages are emptied so that the second message can come only from the dates, 1 January
    // 2024 to 1 January 2023.
    d.MaskEdBox2->clear();
    d.MaskEdBox3->clear();
    testsupport::focusAndType(d.MaskEdBox5, "010124");
    testsupport::focusAndType(d.MaskEdBox6, "010123");
    confirm(d);
    // The boxes are not cleared in between, so the list holds one message for each range.
    EXPECT_EQ(boxTexts(), (QStringList{core::DizionMsg(223), core::DizionMsg(223)}));
    EXPECT_TRUE(d.isVisible());
    // The refused dialog is still open, and the click in `search` returns only once it has closed.
    QTest::keyClick(&d, Qt::Key_Escape);
  });
  EXPECT_EQ(listed(w), (QStringList{"ROSSI", "BIANCHI", "VERDI"}));
}

// With the list read on demand, an empty search lists nothing.
TEST_P(AgencySearchTest, AnEmptySearchOfAListReadOnDemandListsNothing) {
  agency::frmPerson* w = openRegister();
  ASSERT_NE(w, nullptr);
  core::Session& s = core::session();
  const bool fast = s.FastExe, query = s.QrySelCF;
  // Both switches are changed only after the register is open and put back right after the search.
  // Without them the same empty search lists all three resources, as the first case above shows.
  s.FastExe = s.QrySelCF = true;
  search(w, [](agency::frmPersSql& d) { confirm(d); });
  s.FastExe = fast;
  s.QrySelCF = query;
  EXPECT_TRUE(listed(w).isEmpty());
}

ZUMEL_BOTH_BACKENDS(AgencySearchTest);

}  // namespace
