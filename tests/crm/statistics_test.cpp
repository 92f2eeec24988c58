// The campaign statistics window over real statistics rows of either backend: the filters by
// list, view, activity and search boxes, the delete of the rows shown with its date range, the
// single-contact mode, and the window reached from the main window's command and from the
// commercial area's side tool.

#include <gtest/gtest.h>

#include <QApplication>
#include <QSqlQuery>

#include "core/windows/openers.h"
#include "crm/frmCCAreaStat.h"
#include "platform/ui/maskedbox.h"
#include "tests/crm/crm_fixture.h"
#include "tests/support/modal_show.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;

// A window that shows one contact of one list.
class OneContact : public QWidget, public crm::StatisticsCaller {
 public:
  // The list number and the contact code identify a contact only together: the single-contact test
  // stores code 7 in list 2 and in list 0.
  OneContact(int list, qlonglong code) : list_(list), code_(code) {}
  int statisticsList() const override { return list_; }
  qlonglong statisticsContact() const override { return code_; }

 private:
  int list_;
  qlonglong code_;
};

class StatisticsTest : public testsupport::AreaTest {
 protected:
  void SetUp() override {
    AreaTest::SetUp();
    // A skip in the base SetUp returns only from the base, so it is checked here before the
    // session is touched.
    if (IsSkipped()) return;
    // The delete test relies on this suffix: its first date box opens on 01-01-24.
    core::session().AnnoSuff = QStringLiteral("24");
    core::session().StileConvert = 103;
  }
  // A statistics row; its SQZ.
  qlonglong addStat(int list, const QVariant& contact, const QString& campaign,
                    const QString& email, const QString& date, QVariantMap more = {}) {
    // `more` is a copy, so the caller's map stays as it was. insert() replaces an existing key, so
    // the named parameters win over the same column given in `more`.
    more.insert("TIPOTAB", list);
    more.insert("CODNOM", contact);
    more.insert("STATNOM", campaign);
    more.insert("EMAIL", email);
    more.insert("DATE", date);
    // FLAG is only a default: 1 for a row without a contact, 0 for one with a contact, unless the
    // caller passes its own. The <ERRORS> list is tested through the rows that get 1 here.
    if (!more.contains("FLAG")) more.insert("FLAG", contact.isNull() ? 1 : 0);
    testsupport::insertRow(*contratti, "tbXXStatt", more);
    // The highest key is the new row's, provided keys grow and nothing else inserts in between.
    // The -1 stands for a query that gave no row at all.
    QSqlQuery q = contratti->exec("SELECT MAX(SQZ) FROM tbXXStatt");
    return q.next() ? q.value(0).toLongLong() : -1;
  }
  // The rows left, as "campaign/email", in key order.
  QStringList stored() {
    QStringList out;
    QSqlQuery q = contratti->exec("SELECT STATNOM, EMAIL FROM tbXXStatt ORDER BY SQZ");
    while (q.next()) out << q.value(0).toString() + "/" + q.value(1).toString();
    return out;
  }
  // Reads the recordset behind the window's grid rather than the table, so a test sees what the
  // window has loaded, in its order, even when the table has changed since.
  static QStringList shownRows(crm::frmCCAreaStat& w) {
    QStringList out;
    const db::RecordsetPtr rs = w.DatStat->recordset();
    // Nothing loaded and an empty result both count as no rows, and the cursor is not moved in
    // either case.
    if (!rs || rs->RecordCount() == 0) return out;
    for (rs->MoveFirst(); !rs->eof(); rs->MoveNext())
      out << rs->field("STATNOM").Value().toString() + "/" + rs->field("EMAIL").Value().toString();
    // The walk leaves the cursor past the end; going back to the first row gives the window a
    // current record again for the steps that follow.
    rs->MoveFirst();
    return out;
  }
  static void choose(crm::frmCCAreaStat& w, const char* combo, int position) {
    w.tool(QLatin1String(combo))->setListIndex(position);
    // The handler is called directly after the position is set, and the pending events are run so
    // that the reload is finished before the test reads the rows.
    w.ActiveBar31_ComboSelChange(QLatin1String(combo));
    QApplication::processEvents();
  }
  static void type(ui::MaskEdBox* box, const QString& text) {
    box->setText(text);
    // Qt line edits send textEdited for a user's typing but not for setText, so the signal is
    // emitted by hand to set off the filter.
    Q_EMIT box->textEdited(text);
  }
  // Plays the window opened by DocDatAreaStat with `act`, then leaves it.
  void play(int mode, QWidget* caller, int deleteFlag,
            const std::function<void(crm::frmCCAreaStat&)>& act) {
    // Must be armed before the window opens, since the modal call below returns only once the
    // window is left. That also keeps the locals that `act` captures by reference alive while it
    // runs.
    testsupport::whenModalShown<crm::frmCCAreaStat>([act](crm::frmCCAreaStat& w) {
      act(w);
      // Runs even when an ASSERT inside `act` fails, because that leaves only the inner function.
      // Without this click the modal window would stay open and the test would hang.
      w.tool("Uscita")->click();
    });
    crm::DocDatAreaStat(mode, caller, QStringLiteral("Statistiche"), deleteFlag);
  }
};

// One window goes through the filters in turn, and each choice adds to those still set: list 3 is
// chosen while condition 2 is on, and the address is typed while list 3 is shown.
TEST_P(StatisticsTest, TheListsViewsAndConditionsFilterAndOrderTheRows) {
  addStat(0, 1, "Spring", "b@x.it", "100124", {{"OPENS", 2}});
  addStat(0, 2, "Autumn", "a@x.it", "100124");
  addStat(3, QVariant(), "Spring", "z@x.it", "100124", {{"CLICKS", 3}});
  addStat(3, QVariant(), "Spring", "y@x.it", "100124");
  addStat(3, 4, "Spring", "a@x.it", "100124", {{"CLICKS", 1}});
  // Same campaign and address as the first row, with a later date, to give the ordering a tie.
  addStat(0, 1, "Spring", "b@x.it", "150124");
  play(0, nullptr, -1, [&](crm::frmCCAreaStat& w) {
    // Until a list is chosen the window shows no rows, although the table has six.
    EXPECT_EQ(shownRows(w), QStringList{});
    choose(w, "Tabella", 7);  // <ALL>
    EXPECT_EQ(shownRows(w), (QStringList{"Autumn/a@x.it", "Spring/a@x.it", "Spring/b@x.it",
                                         "Spring/b@x.it", "Spring/y@x.it", "Spring/z@x.it"}));
    // Equal campaign and address: the older row first.
    const db::RecordsetPtr rs = w.DatStat->recordset();
    rs->MoveFirst();
    rs->Move(2);
    EXPECT_EQ(rs->field("DATE").Value().toString(), "100124");
    choose(w, "Tabella", 8);  // <ERRORS>
    // Two rows have no contact, z@ and y@, and only z@ has clicks. The a@ row of list 3 has a
    // click too but belongs to contact 4, so it is no error row.
    choose(w, "Condizioni", 2);
    EXPECT_EQ(shownRows(w), QStringList{"Spring/z@x.it"});
    choose(w, "Tabella", 3);
    // The condition outlives the change of list: of the three rows of list 3, y@ drops out because
    // it has no clicks.
    EXPECT_EQ(shownRows(w), (QStringList{"Spring/a@x.it", "Spring/z@x.it"}));
    choose(w, "Condizioni", 5);  // no condition
    EXPECT_EQ(shownRows(w).size(), 3);
    type(w.MaskEdBox1, "a@");
    EXPECT_EQ(shownRows(w), QStringList{"Spring/a@x.it"});
  });
}

TEST_P(StatisticsTest, TheSameListChosenTwiceDoesNotReload) {
  addStat(0, 1, "Spring", "a@x.it", "100124");
  play(0, nullptr, -1, [&](crm::frmCCAreaStat& w) {
    choose(w, "Tabella", 0);
    // Written straight to the table while the window is open, so it can show up only if the window
    // queries again.
    addStat(0, 2, "Spring", "b@x.it", "100124");
    choose(w, "Tabella", 0);
    EXPECT_EQ(shownRows(w), QStringList{"Spring/a@x.it"});
    // Going through another list makes the return to list 0 a real change, which reloads and
    // brings in the second row.
    choose(w, "Tabella", 7);
    choose(w, "Tabella", 0);
    EXPECT_EQ(shownRows(w), (QStringList{"Spring/a@x.it", "Spring/b@x.it"}));
  });
}

// The four rows differ by one trait each: inside the range, one day after it, inside it but in
// another list, and one day before it.
TEST_P(StatisticsTest, ADeleteWithAListAndARangeRemovesOnlyThatListsRowsOfTheRange) {
  addStat(0, 1, "Spring", "jan@x.it", "150124");
  addStat(0, 1, "Spring", "feb@x.it", "010224");
  addStat(1, 5, "Spring", "other@x.it", "150124");
  addStat(0, 1, "Spring", "last@x.it", "311223");
  play(0, nullptr, -1, [&](crm::frmCCAreaStat& w) {
    choose(w, "Tabella", 0);
    ASSERT_EQ(shownRows(w).size(), 3);
    EXPECT_FALSE(w.tool("Data1")->visible());
    // The first press only shows the range, which starts on the working year.
    w.CancStat();
    EXPECT_TRUE(w.tool("Data1")->visible());
    EXPECT_EQ(w.MaskEdBoxDT1->Text(), "01-01-24");
    EXPECT_EQ(w.MaskEdBoxDT2->Text(), "15-06-24");
    // The range is now 01-01-24 to 31-01-24. Stored dates start with the day, so compared as plain
    // text 010224 would fall between 010124 and 310124; the February row must survive, which needs
    // a comparison as dates.
    w.MaskEdBoxDT2->setText("31-01-24");
    // The delete asks two questions, and the answers have to be queued before the press. No answer
    // left pending afterwards shows that both were asked.
    ui::Dialogs::queueAnswer(ui::vbYes);
    ui::Dialogs::queueAnswer(ui::vbYes);
    w.CancStat();
    EXPECT_EQ(ui::Dialogs::pendingAnswers(), 0);
    EXPECT_FALSE(w.tool("Data1")->visible());
    EXPECT_EQ(shownRows(w), (QStringList{"Spring/feb@x.it", "Spring/last@x.it"}));
  });
  // Checked in the table as well, since the window shows list 0 only and could not reveal a loss
  // in list 1.
  EXPECT_EQ(stored(), (QStringList{"Spring/feb@x.it", "Spring/other@x.it", "Spring/last@x.it"}));
}

TEST_P(StatisticsTest, ANoToTheDeleteRemovesNothingAndAnEmptyListAnswersFive) {
  addStat(0, 1, "Spring", "a@x.it", "150124");
  play(0, nullptr, -1, [&](crm::frmCCAreaStat& w) {
    ui::Dialogs::clearShown();
    // With no list chosen there are no rows to delete, so the press answers with message 5 and
    // asks nothing.
    w.CancStat();
    EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(5)});
    choose(w, "Tabella", 7);
    // This press only opens the date range; the questions come with the next one.
    w.CancStat();
    ui::Dialogs::queueAnswer(ui::vbYes);
    // The No goes to the second question, after a Yes to the first. The range stays open and the
    // row stays stored.
    ui::Dialogs::queueAnswer(ui::vbNo);
    w.CancStat();
    EXPECT_TRUE(w.tool("Data1")->visible());
  });
  EXPECT_EQ(stored(), QStringList{"Spring/a@x.it"});
}

TEST_P(StatisticsTest, TheSingleContactModeKeepsTheContactInTheQueryAndTheDelete) {
  addStat(2, 7, "Spring", "mine@x.it", "150124", {{"OPENS", 1}});
  addStat(2, 7, "Autumn", "mine@x.it", "150924");
  addStat(2, 8, "Spring", "theirs@x.it", "150124", {{"OPENS", 4}});
  // Same contact code in another list, with the same condition met: a query or delete by code
  // alone would take this row too.
  addStat(0, 7, "Spring", "samecode@x.it", "150124", {{"OPENS", 1}});
  OneContact caller(2, 7);
  play(1, &caller, -1, [&](crm::frmCCAreaStat& w) {
    EXPECT_FALSE(w.tool("Tabella")->visible());
    EXPECT_TRUE(w.tool("Cancella")->visible());
    EXPECT_FALSE(w.MaskEdBox12->isEnabled());
    EXPECT_EQ(shownRows(w), (QStringList{"Autumn/mine@x.it", "Spring/mine@x.it"}));
    choose(w, "Condizioni", 0);
    EXPECT_EQ(shownRows(w), QStringList{"Spring/mine@x.it"});
    // The first press asks at once.
    ui::Dialogs::queueAnswer(ui::vbYes);
    ui::Dialogs::queueAnswer(ui::vbYes);
    // This mode has no date step. The delete follows the condition still chosen, so the contact's
    // own Autumn row, which has no opens, stays.
    w.CancStat();
    EXPECT_EQ(ui::Dialogs::pendingAnswers(), 0);
  });
  EXPECT_EQ(stored(),
            (QStringList{"Autumn/mine@x.it", "Spring/theirs@x.it", "Spring/samecode@x.it"}));
  // Without the delete flag the tool is not there.
  play(1, &caller, 0, [&](crm::frmCCAreaStat& w) { EXPECT_FALSE(w.tool("Cancella")->visible()); });
}

// The names hold an apostrophe, SQL keywords and an underscore, so text pasted into a statement
// would break it or change its meaning.
TEST_P(StatisticsTest, TypedCampaignNamesAreValuesOfTheFilterAndOfTheDelete) {
  addStat(0, 1, "L'estate ORDER BY SQZ", "a@x.it", "150124");
  addStat(0, 2, "L'estate", "b@x.it", "150124");
  addStat(0, 3, "Lestate", "c@x.it", "150124");
  addStat(0, 4, "L_estate", "d@x.it", "150124");
  play(0, nullptr, -1, [&](crm::frmCCAreaStat& w) {
    choose(w, "Tabella", 7);
    type(w.MaskEdBox12, "L'estate");
    EXPECT_EQ(shownRows(w), (QStringList{"L'estate/b@x.it", "L'estate ORDER BY SQZ/a@x.it"}));
    // In SQL LIKE an underscore stands for any one character: left unescaped, "L_" would also
    // match "L'estate" and "Lestate".
    type(w.MaskEdBox12, "L_");
    EXPECT_EQ(shownRows(w), QStringList{"L_estate/d@x.it"});
    type(w.MaskEdBox12, "L'estate ORDER BY");
    ASSERT_EQ(shownRows(w), QStringList{"L'estate ORDER BY SQZ/a@x.it"});
    w.CancStat();
    // With the start date emptied the delete still runs, and it must take only the row matching
    // the typed name.
    w.MaskEdBoxDT1->setText(QString());
    ui::Dialogs::queueAnswer(ui::vbYes);
    ui::Dialogs::queueAnswer(ui::vbYes);
    w.CancStat();
  });
  EXPECT_EQ(stored(), (QStringList{"L'estate/b@x.it", "Lestate/c@x.it", "L_estate/d@x.it"}));
}

TEST_P(StatisticsTest, TheMainWindowsCommandAndTheAreasSideToolOpenTheirModes) {
  const qlonglong alfa = addContact("tbXRetailers", {{"NOMINATIVO", "Alfa"}});
  addContact("tbXRetailers", {{"NOMINATIVO", "Beta"}});
  addStat(2, alfa, "Spring", "alfa@x.it", "150124");
  // A row of the same list under another code, which the side tool's window must leave out.
  addStat(2, alfa + 1, "Spring", "beta@x.it", "150124");
  ASSERT_TRUE(core::hasOpener("DocDatAreaStat"));
  testsupport::whenModalShown<crm::frmCCAreaStat>([](crm::frmCCAreaStat& w) {
    EXPECT_EQ(w.mode(), 0);
    EXPECT_EQ(w.windowTitle(), "Statistiche ...");
    EXPECT_TRUE(w.tool("Tabella")->visible());
    w.tool("Uscita")->click();
  });
  // The opener takes its arguments as variants: the mode, two null objects, the title and the
  // delete flag.
  core::openWindow("DocDatAreaStat", QVariantList{0, QVariant::fromValue<QObject*>(nullptr),
                                                  QVariant::fromValue<QObject*>(nullptr),
                                                  QStringLiteral("Statistiche ..."), -1});
  open();
  chooseList(2);
  moveTo("Alfa");
  ui::Tool* side = window->ActiveBar31->tool("Principale", "Statistiche");
  EXPECT_TRUE(side->enabled());
  // Armed anew for the second window, since the first handler belonged to the window already left.
  testsupport::whenModalShown<crm::frmCCAreaStat>([&](crm::frmCCAreaStat& w) {
    EXPECT_EQ(w.mode(), 1);
    EXPECT_EQ(shownRows(w), QStringList{"Spring/alfa@x.it"});
    // The card is not in edit mode: no delete.
    EXPECT_FALSE(w.tool("Cancella")->visible());
    EXPECT_EQ(w.windowTitle(), side->toolTip());
    w.tool("Uscita")->click();
  });
  side->click();
}

// gtest runs a TEST_P case only when its fixture is instantiated.
ZUMEL_BOTH_BACKENDS(StatisticsTest);

}  // namespace
