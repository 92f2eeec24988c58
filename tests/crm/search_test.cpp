// The searches of the commercial area on either backend: the condition builder of the
// search-conditions dialog over a seeded list (the texts it writes and the contacts they find),
// the launcher's order, and the quick search boxes of the list tab.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTimer>
#include <functional>
#include <map>

#include "core/session/session.h"
#include "crm/frmCCSqlArea.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/maskedbox.h"
#include "tests/crm/crm_fixture.h"
#include "tests/support/modal_show.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using crm::frmCCSqlArea;

// Checks contact searches at two levels: the SQL text the conditions dialog builds, and the rows
// the list shows after a search. The table of cases sets controls on a fresh dialog, lets
// CCSqlSekk() write apsql and CndSQL, compares them letter by letter and runs apsql over four
// seeded contacts. The later tests work on the open window, through VerSql(), typed text, a change
// of focus or the modal launcher, and read the list back. The constant below is the text of a
// dialog left untouched; it takes contacts that are not blocked, whatever their CODNUM from 0 up.
const char* const kAny = "CODNUM >= 0 AND BLOCCATO = 0";

// One row of the table: choose() sets the controls, the other fields are what must come out. List
// the names in found alphabetically, since matching() sorts by NOMINATIVO and the comparison is on
// order too.
struct ConditionCase {
  const char* name;
  std::function<void(frmCCSqlArea&)> choose;
  QString apsql;
  QString cndsql;  // empty: the same as apsql
  QStringList found;
};

// The builder puts some conditions before the default text and others after it, and the texts are
// compared exactly, so the choice between any() and then() matters. any("INTDIM <> 1") gives
// "INTDIM <> 1 AND CODNUM >= 0 AND BLOCCATO = 0"; then("XC2 = 1") gives the default text first.
QString any(const QString& before) { return before + " AND " + kAny; }
QString then(const QString& after) { return QString(kAny) + " AND " + after; }

std::vector<ConditionCase> conditionCases() {
  // Dates are stored as ddmmyy text, which does not sort by time, so the condition compares the
  // ZDATE form, year first. The tests for NULL and blank come ahead of it for contacts without a
  // date, such as BETA.
  const QString recall =
      "DATARICH IS NOT NULL AND RTRIM(DATARICH) <> '' AND ZDATE(DATARICH, 0) BETWEEN "
      "'2024-06-01' AND '2024-06-15'";
  return {
      {"NoChoice", [](frmCCSqlArea&) {}, kAny, {}, {"ALFA", "BETA", "DELTA"}},
      {"InterestWithNot",
       [](frmCCSqlArea& d) {
         // INTDIM is 1 for ALFA, 2 for BETA and 3 for DELTA, so excluding 1 leaves the last two.
         // GAMMA also has 1, but the default text already drops it as blocked.
         d.Option10->setChecked(true);
         d.Check6->setChecked(true);
       },
       any("INTDIM <> 1"),
       {},
       {"BETA", "DELTA"}},
      {"CallBackRange",
       [](frmCCSqlArea& d) {
         // ALFA's 100624 is 10 June 2024, inside the range; GAMMA's 120624 is inside too but
         // blocked. This is the case where the two texts differ: CndSQL stays at the default and
         // only apsql carries the dates. Without dates the same option asks for ABREVE = 1, as the
         // next case shows.
         d.Option18->setChecked(true);
         d.MaskEdBox100->setText("01-06-24");
         d.MaskEdBox101->setText("15-06-24");
       },
       any(recall),
       kAny,
       {"ALFA"}},
      {"CallBackMeetingWithoutDates",
       [](frmCCSqlArea& d) { d.Option18->setChecked(true); },
       any("ABREVE = 1"),
       {},
       {"BETA"}},
      {"DocumentsAlone",
       [](frmCCSqlArea& d) { d.Option20->setChecked(true); },
       any("INVDOC1 = 0"),
       {},
       {"BETA", "DELTA"}},
      {"DocumentsWithNot",
       [](frmCCSqlArea& d) {
         // Check5 does not act alike on every option. For documents the option alone gives INVDOC1
         // = 0 and Check5 turns it into 1, while for mail, in the next case, Check5 gives SENDMAIL
         // = 0.
         d.Option20->setChecked(true);
         d.Check5->setChecked(true);
       },
       any("INVDOC1 = 1"),
       {},
       {"ALFA"}},
      {"MailWithNot",
       [](frmCCSqlArea& d) {
         d.Option23->setChecked(true);
         d.Check5->setChecked(true);
       },
       any("SENDMAIL = 0"),
       {},
       {"BETA", "DELTA"}},
      {"Agent",
       [](frmCCSqlArea& d) { d.MaskEdBox3->setText("ROS"); },
       any("UPPER(RTRIM(REFERENTE)) LIKE 'ROS%'"),
       {},
       {"ALFA"}},
      {"AgentWithNot",
       [](frmCCSqlArea& d) {
         // With the "not" the agent is compared whole instead of by its first letters. The IS NULL
         // branch is needed because in SQL NULL <> 'ROSSI' is not true, and contacts without an
         // agent would drop out. The town below follows the same rule.
         d.MaskEdBox3->setText("ROSSI");
         d.Check2->setChecked(true);
       },
       any("(REFERENTE IS NULL OR UPPER(REFERENTE) <> 'ROSSI')"),
       {},
       {"BETA", "DELTA"}},
      {"TownWithNot",
       [](frmCCSqlArea& d) {
         d.MaskEdBox5->setText("MILANO");
         d.Check3->setChecked(true);
       },
       any("(LOCALITA IS NULL OR LOCALITA <> 'MILANO')"),
       {},
       {"BETA", "DELTA"}},
      {"TownWithAnApostrophe",
       [](frmCCSqlArea& d) { d.MaskEdBox5->setText("SANT'ANGELO"); },
       any("LOCALITA LIKE 'SANT''ANGELO%'"),
       {},
       {"BETA"}},
      {"PostcodeFromAlone",
       [](frmCCSqlArea& d) { d.MaskEdBox10->setText("20"); },
       any("CAP LIKE '20%'"),
       {},
       {"ALFA"}},
      {"PostcodeRange",
       [](frmCCSqlArea& d) {
         // Only the first two characters are compared, so the upper bound takes in its whole zone:
         // BETA's 21050 gives '21' and passes, while the full text '21050' sorts after '21' and
         // would fail.
         d.MaskEdBox10->setText("20");
         d.MaskEdBox11->setText("21");
       },
       any("SUBSTR(CAP, 1, 2) >= '20' AND SUBSTR(CAP, 1, 2) <= '21'"),
       {},
       {"ALFA", "BETA"}},
      {"FlagValue",
       [](frmCCSqlArea& d) { d.MaskEdBox21->setText("5"); },
       "CODNUM = 5 AND BLOCCATO = 0",
       {},
       {"ALFA"}},
      {"FlagEmptied",
       [](frmCCSqlArea& d) { d.MaskEdBox21->setText(""); },
       "CODNUM = 0 AND BLOCCATO = 0",
       {},
       {"DELTA"}},
      {"Priority",
       [](frmCCSqlArea& d) { d.Combo4->setCurrentIndex(1); },
       any("(PRIORITA IS NOT NULL AND PRIORITA IN ('MEDIA', 'MEDIUM'))"),
       {},
       {"BETA"}},
      {"BlockedComboYes",
       [](frmCCSqlArea& d) { d.Combo1->setCurrentIndex(1); },
       "CODNUM >= 0 AND BLOCCATO = 1",
       {},
       {"GAMMA"}},
      // "Bloccato" asks for the blocked contacts: the combo's "NO" does not take them away.
      {"BlockedTicked",
       [](frmCCSqlArea& d) { d.Check4->setChecked(true); },
       "BLOCCATO = 1 AND CODNUM >= 0",
       {},
       {"GAMMA"}},
      {"EntryDates",
       [](frmCCSqlArea& d) {
         // Both ends of the range count: ALFA's 010124 is the very first day. BETA's 010623 falls
         // in the year before.
         d.MaskEdBox7->setText("01-01-24");
         d.MaskEdBox8->setText("31-12-24");
       },
       then("DATA IS NOT NULL AND RTRIM(DATA) <> '' AND ZDATE(DATA, 0) BETWEEN '2024-01-01' AND "
            "'2024-12-31'"),
       {},
       {"ALFA"}},
      {"LastContactDates",
       [](frmCCSqlArea& d) {
         // Option11 points the same two date boxes at DATACONT instead of DATA. ALFA's 1 May is
         // too early, BETA's 10 June fits.
         d.Option11->setChecked(true);
         d.MaskEdBox7->setText("01-06-24");
         d.MaskEdBox8->setText("30-06-24");
       },
       then("DATACONT IS NOT NULL AND RTRIM(DATACONT) <> '' AND ZDATE(DATACONT, 0) BETWEEN "
            "'2024-06-01' AND '2024-06-30'"),
       {},
       {"BETA"}},
      {"ExtraFlag",
       [](frmCCSqlArea& d) { d.XC1[1]->setChecked(true); },
       then("XC2 = 1"),
       {},
       {"ALFA"}},
      {"ExtraFlagWithNot",
       [](frmCCSqlArea& d) {
         // The check arrays count from 0 and the columns from 1, so index 1 writes XC2. XCC1 at
         // the same index turns the test into <>.
         d.XC1[1]->setChecked(true);
         d.XCC1[1]->setChecked(true);
       },
       then("XC2 <> 1"),
       {},
       {"BETA", "DELTA"}},
      {"BannerNotAlone",
       [](frmCCSqlArea& d) { d.Check15->setChecked(true); },
       then("BANNER <> 1"),
       {},
       {"BETA", "DELTA"}},
      {"MixedTypologies",
       [](frmCCSqlArea& d) {
         // Each grid row holds operator, code and description, split by tabs. A "<>" among the
         // rows makes them join with AND, whereas the two "=" rows of the next case join with OR,
         // since one contact has a single TIPANA and could not equal both codes.
         d.FGridFA->AddItem("=\tT1\tUno");
         d.FGridFA->AddItem("<>\tT2\tDue");
       },
       then("(TIPANA = 'T1' AND TIPANA <> 'T2')"),
       {},
       {"ALFA", "DELTA"}},
      {"TwoTypologies",
       [](frmCCSqlArea& d) {
         d.FGridFA->AddItem("=\tT1\tUno");
         d.FGridFA->AddItem("=\tT2\tDue");
       },
       then("(TIPANA = 'T1' OR TIPANA = 'T2')"),
       {},
       {"ALFA", "BETA", "DELTA"}},
      {"TwoCategories",
       [](frmCCSqlArea& d) { d.Text2->setText("+AAAA+CCCC"); },
       then("(TIPOCAT LIKE '%+AAAA%' OR TIPOCAT LIKE '%+CCCC%')"),
       {},
       {"ALFA", "BETA"}},
  };
}

class SearchTest : public testsupport::AreaTest {
 protected:
  // The four contacts are chosen so that a case tells its condition from a near miss. ALFA has
  // most flags set, BETA carries different values for the same columns, GAMMA is blocked and DELTA
  // is almost bare. Changing a value here can shift the found list of several cases.
  void seed() {
    addContact("tbXContacts", {{"NOMINATIVO", "ALFA"},
                               {"INTDIM", 1},
                               {"DARISENT", 1},
                               {"DATARICH", "100624"},
                               {"SENDFAXAUTO", 1},
                               {"INVDOC1", 1},
                               {"SENDMAIL", 1},
                               {"REFERENTE", "ROSSI"},
                               {"LOCALITA", "MILANO"},
                               {"CAP", "20100"},
                               {"CODNUM", 5},
                               {"DATA", "010124"},
                               {"DATACONT", "010524"},
                               {"XC2", 1},
                               {"TIPANA", "T1"},
                               {"TIPOCAT", "+AAAA"},
                               {"BANNER", 1}});
    addContact("tbXContacts", {{"NOMINATIVO", "BETA"},
                               {"PRIORITA", "MEDIA"},
                               {"INTDIM", 2},
                               {"DARISENT", 2},
                               {"ABREVE", 1},
                               {"DATARICH", ""},
                               {"REFERENTE", "BIANCHI"},
                               {"LOCALITA", "SANT'ANGELO"},
                               {"CAP", "21050"},
                               {"CODNUM", 99},
                               {"DATA", "010623"},
                               {"DATACONT", "100624"},
                               {"TIPANA", "T2"},
                               {"TIPOCAT", "+BBBB+CCCC"}});
    // GAMMA would satisfy several conditions, such as postcode 20 or INTDIM 1, so it turns up in a
    // result if the BLOCCATO clause gets lost.
    addContact("tbXContacts", {{"NOMINATIVO", "GAMMA"},
                               {"BLOCCATO", 1},
                               {"INTDIM", 1},
                               {"CAP", "20900"},
                               {"LOCALITA", "MONZA"},
                               {"DARISENT", 1},
                               {"DATARICH", "120624"},
                               {"TIPANA", "T3"}});
    // DELTA leaves CODNUM unset and is the contact that CODNUM = 0 finds in "FlagEmptied".
    addContact("tbXContacts", {{"NOMINATIVO", "DELTA"},
                               {"INTDIM", 3},
                               {"CAP", "30100"},
                               {"TIPANA", "T1"},
                               {"CHIUSO", 1}});
  }
  // Runs the condition straight on the table, apart from the window, so a text that looks right
  // but selects the wrong contacts still fails.
  QStringList matching(const QString& condition) {
    QStringList out;
    QSqlQuery q = contratti->exec("SELECT NOMINATIVO FROM tbXContacts WHERE " + condition +
                                  " ORDER BY NOMINATIVO");
    while (q.next()) out << q.value(0).toString();
    return out;
  }
};

TEST_P(SearchTest, TheConditionBuilderWritesTheDesignedTextsAndFindsTheirContacts) {
  seed();
  // Names the extra field at index 1, the one the XC1[1] cases tick, before the dialogs are built.
  core::session().CampiXc[1] = QStringLiteral("Fiera");
  for (const ConditionCase& c : conditionCases()) {
    SCOPED_TRACE(c.name);
    // A new dialog for each case keeps one case's choices out of the next. Form_Activate() comes
    // before the choices and CCSqlSekk() after them, as the texts are read from what it leaves in
    // the dialog.
    frmCCSqlArea dialog;
    dialog.Form_Activate();
    c.choose(dialog);
    dialog.CCSqlSekk();
    EXPECT_EQ(dialog.apsql, c.apsql);
    EXPECT_EQ(dialog.CndSQL, c.cndsql.isEmpty() ? c.apsql : c.cndsql);
    EXPECT_EQ(matching(dialog.apsql), c.found);
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
  }
}

// click() is used because it acts as a user does and emits clicked(), which setChecked() does not.
// The "not" boxes here are Check7 and Check10, and their flags Check8 and Check9.
TEST_P(SearchTest, NotChosenWithoutItsFlagTicksTheFlagToo) {
  frmCCSqlArea dialog;
  dialog.Check7->click();
  EXPECT_TRUE(dialog.Check8->isChecked());
  dialog.Check10->click();
  EXPECT_TRUE(dialog.Check9->isChecked());
}

TEST_P(SearchTest, CategoriesStopAtFourAndDelRemovesTheLast) {
  contratti->Execute("INSERT INTO tbCategoria (TIPO, NOTE) VALUES ('AAAA', 'Prima')");
  frmCCSqlArea dialog;
  db::Connection::Ptr cn;
  db::Recordset::Ptr rs;
  // Loads the dialog's category data with the one row AAAA, which is what DBCombo1_Click() then
  // adds. A result of 0 means it opened.
  ASSERT_EQ(core::ApriDBAdo(&dialog, dialog.DatCat, core::session().PathDitta + "CONTRATTI.mdf",
                            "SELECT TIPO, NOTE FROM tbCategoria ORDER BY TIPO", cn, rs),
            0);
  // Starts at three categories, so the first click reaches four and the second is refused: the
  // text stays as it was and message 9 appears.
  dialog.Text2->setText("+BBBB+CCCC+DDDD");
  dialog.DBCombo1_Click(0);
  EXPECT_EQ(dialog.Text2->text(), "+BBBB+CCCC+DDDD+AAAA");
  EXPECT_TRUE(boxTexts().isEmpty());
  dialog.DBCombo1_Click(0);
  EXPECT_EQ(dialog.Text2->text(), "+BBBB+CCCC+DDDD+AAAA");
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(9)});
  dialog.Command2_Click();
  EXPECT_EQ(dialog.Text2->text(), "+BBBB+CCCC+DDDD");
}

// A quick search: box is the object name of the field to type in, anywhere the state of Check17,
// and found is in alphabetical order.
struct QuickCase {
  const char* name;
  const char* box;
  const char* text;
  bool anywhere;
  QStringList found;
};

TEST_P(SearchTest, QuickSearchMatchesFromTheStartOrAnywhereAsItsColumnAsks) {
  addContact("tbXContacts", {{"NOMINATIVO", "ALFA"},
                             {"PERS_RIF", "MARIO ROSSI"},
                             {"EMAIL", "info@acme.it"},
                             {"EMAIL1", "x@acme.it"}});
  addContact("tbXContacts", {{"NOMINATIVO", "VALLE"}, {"PERS_RIF1", "ANNA ROSSI"}});
  addContact("tbXContacts", {{"NOMINATIVO", "SANT'ANNA"}, {"TELEFONO", "0245"}});
  const std::vector<QuickCase> cases = {
      {"NameFromTheStart", "MaskEdBox12", "AL", false, {"ALFA"}},
      {"NameAnywhere", "MaskEdBox12", "AL", true, {"ALFA", "VALLE"}},
      {"Apostrophe", "MaskEdBox12", "SANT'A", false, {"SANT'ANNA"}},
      {"TypographicApostrophe", "MaskEdBox12", "SANT\u2019A", false, {"SANT'ANNA"}},
      {"ReferenceAlwaysAnywhere", "MaskEdBox19", "ROSSI", false, {"ALFA"}},
      {"SecondReferenceAlwaysAnywhere", "MaskEdBox1", "ROSSI", false, {"VALLE"}},
      {"MailAlwaysAnywhere", "MaskEdBox23", "ACME", false, {"ALFA"}},
      {"SecondMailFromTheStart", "MaskEdBox2", "ACME", false, {}},
      {"SecondMailAnywhere", "MaskEdBox2", "ACME", true, {"ALFA"}},
      {"Telephone", "MaskEdBox31", "02", false, {"SANT'ANNA"}},
      {"Code", "MaskEdBox20", "2", false, {"VALLE"}},
      {"EmptyBox", "MaskEdBox12", "", false, {"ALFA", "SANT'ANNA", "VALLE"}},
  };
  open();
  // at() throws for a box that is not in this map, so a new case with another box needs its column
  // here.
  const std::map<QString, QString> columns = {
      {"MaskEdBox12", "NOMINATIVO"}, {"MaskEdBox19", "PERS_RIF"}, {"MaskEdBox1", "PERS_RIF1"},
      {"MaskEdBox23", "EMAIL"},      {"MaskEdBox2", "EMAIL1"},    {"MaskEdBox31", "TELEFONO"},
      {"MaskEdBox20", "CODICE"}};
  for (const QuickCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before the text goes in, because a click on Check17 empties the name box, as the test
    // after this one shows.
    window->Check17->setChecked(c.anywhere);
    auto* box = window->findChild<ui::MaskEdBox*>(c.box);
    box->setText(c.text);
    window->VerSql(box, columns.at(c.box));
    QStringList found = names();
    found.sort();
    EXPECT_EQ(found, c.found);
    // Emptied so that the next case starts without text left in another box.
    box->setText("");
  }
}

TEST_P(SearchTest, RicercaIncremSwitchesItsCaptionAndEmptiesTheNameBox) {
  open();
  window->MaskEdBox12->setText("AL");
  window->Check17->click();
  EXPECT_EQ(window->Check17->text(), core::DizionMsg(785));
  EXPECT_EQ(window->MaskEdBox12->ClipText(), "");
  EXPECT_TRUE(window->MaskEdBox12->hasFocus());
  window->Check17->click();
  EXPECT_EQ(window->Check17->text(), core::DizionMsg(784));
}

// With these two session flags an emptied box leaves no rows, where the "EmptyBox" case above gets
// the whole list.
TEST_P(SearchTest, AnEmptiedBoxWithFastOpeningEmptiesTheList) {
  addContact("tbXContacts", {{"NOMINATIVO", "ALFA"}});
  open();
  core::session().FastExe = true;
  core::session().QrySelCF = true;
  window->MaskEdBox12->setText("AL");
  // setText() does not emit textEdited(), so the signal of a user's typing is sent by hand.
  Q_EMIT window->MaskEdBox12->textEdited("AL");
  EXPECT_EQ(names(), QStringList{"ALFA"});
  window->MaskEdBox12->setText("");
  Q_EMIT window->MaskEdBox12->textEdited("");
  EXPECT_EQ(list()->RecordCount(), 0);
}

// RicTab is set before the window opens. Typing "BE" must leave both contacts in place; the search
// runs when the focus moves to another box, and the events are processed before the list is read.
TEST_P(SearchTest, WithRicTabATypedBoxSearchesOnlyWhenItIsLeft) {
  addContact("tbXContacts", {{"NOMINATIVO", "ALFA"}});
  addContact("tbXContacts", {{"NOMINATIVO", "BETA"}});
  core::session().RicTab = true;
  open();
  window->MaskEdBox12->setFocus();
  window->MaskEdBox12->setText("BE");
  Q_EMIT window->MaskEdBox12->textEdited("BE");
  EXPECT_EQ(names(), (QStringList{"ALFA", "BETA"}));
  window->MaskEdBox19->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(names(), QStringList{"BETA"});
}

TEST_P(SearchTest, TheLauncherReopensTheListOnTheConditionsInTheChosenOrder) {
  seed();
  open();
  ui::Dialogs::startScript();
  // The dialog is shown modally: its choices are made once it shows.
  testsupport::whenModalShown<frmCCSqlArea>(
      [](frmCCSqlArea& d) {
        EXPECT_EQ(platform::ui::Tag(&d), "Area Commerciale");
        // The dialog is registered among the open forms under this name only while it is shown;
        // the last check of the test finds the entry gone.
        EXPECT_EQ(core::formAperti().find("Duecento"), &d);
        // Option22 chooses the order by province. Neither contact found has a PROVINCIA in the
        // seed, so the name decides and ALFA comes first.
        d.Option22->setChecked(true);
        d.MaskEdBox10->setText("2");
        d.ActiveBar31->tool("Principale", "Seleziona")->click();
      },
      2);
  window->RicercaNom();
  EXPECT_EQ(names(), (QStringList{"ALFA", "BETA"}));
  EXPECT_TRUE(
      list()->Source().endsWith("WHERE CAP LIKE '2%' AND CODNUM >= 0 AND BLOCCATO = 0 "
                                "ORDER BY PROVINCIA, NOMINATIVO"))
      << list()->Source().toStdString() << boxTexts().join("|").toStdString();
  EXPECT_EQ(core::formAperti().find("Duecento"), nullptr);
}

ZUMEL_BOTH_BACKENDS(SearchTest);

}  // namespace
