// The prints of the commercial area's list through the print-options dialog, read back from
// the report viewer over real contact lists of either backend, and the window's image on the
// card.

#include <gtest/gtest.h>

#include <QApplication>
#include <QRadioButton>

#include "pickers/frmSqlXX.h"
#include "platform/ui/sstab.h"
#include "print/module.h"
#include "print/stamprpt.h"
#include "tests/crm/crm_fixture.h"
#include "tests/support/modal_show.h"
#include "tests/support/shown_reports.h"

namespace {

namespace ui = platform::ui;

// Drives the list's "Stampa" tool as a user would and checks the reports that come out. SetUp puts
// the report templates in the shared folder, and print() answers the modal options dialog and
// hands back what was shown, so a test seeds contacts, opens the area and compares texts. The
// dialog's answer has to be registered before the click, because the click is what brings the
// dialog up. On the card the same tool raises a question box, answered from a queue.
class AreaPrintTest : public testsupport::AreaTest {
 protected:
  // A skip raised in the base SetUp ends only that function, so it is tested here before the
  // session is touched. An empty string from the installation means success; a failed ASSERT keeps
  // the test body from running.
  void SetUp() override {
    AreaTest::SetUp();
    if (IsSkipped()) return;
    print::registerModule();
    core::Session& s = core::session();
    s.PathStampe = s.PathCondivisa + QStringLiteral("STAMPE\\");
    ASSERT_EQ(print::installReportTemplates(s.PathCondivisa), QString());
  }
  // "Stampa" with option `option` of the dialog; the reports shown.
  QList<testsupport::ShownReport> print(int option) {
    // Options count from 1 and the buttons from 0: option 3 clicks options()[2].
    testsupport::whenModalShown<pickers::frmSqlXX>([option](pickers::frmSqlXX& d) {
      EXPECT_EQ(d.vrf->text(), "609");
      d.options()[option - 1]->click();
      d.Anteprima();
    });
    tool("Stampa")->click();
    QApplication::processEvents();
    return testsupport::takeShownReports();
  }
};

// The filter "Ro" keeps Rossi Srl and Rota Spa and drops Bianchi, so a report that ignored the
// list's condition would show the third name.
TEST_P(AreaPrintTest, EachOptionPrintsTheContactsOfTheListShown) {
  addContact("tbXContacts", {{"NOMINATIVO", "Rossi Srl"},
                             {"PERS_RIF", "Mario"},
                             {"EMAIL", "info@rossi.it"},
                             {"NOTE", "Richiamare lunedi"},
                             {"OPERTIME", "2024-06-15T09:30:00"}});
  addContact("tbXContacts", {{"NOMINATIVO", "Rota Spa"}, {"LOCALITA", "BERGAMO"}});
  addContact("tbXContacts", {{"NOMINATIVO", "Bianchi"}});
  open();
  window->MaskEdBox12->setText("Ro");
  window->VerSql(window->MaskEdBox12, "NOMINATIVO");
  ASSERT_EQ(names().size(), 2);
  struct Case {
    int option;
    const char* report;
    const char* shows;  // besides the two names
  };
  // Options 4 and 5 expect the same report file and are told apart by a text: the mail address
  // against the town. Texts are matched as whole entries of the list, not as parts of one.
  const Case cases[] = {
      {1, "ccontrattiarea.rpt", "BERGAMO"},  {2, "ccontrattiarea1.rpt", "Richiamare lunedi"},
      {3, "ccontrattiarea11.rpt", "09:30"},  {4, "ccontrattiarea2.rpt", "info@rossi.it"},
      {5, "ccontrattiarea2.rpt", "BERGAMO"}, {6, "ccontrattiarea3.rpt", "Mario"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    const QList<testsupport::ShownReport> shown = print(c.option);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().report.endsWith(c.report)) << shown.first().report.toStdString();
    for (const char* text : {"Rossi Srl", "Rota Spa", c.shows})
      EXPECT_TRUE(shown.first().texts.contains(QString::fromUtf8(text))) << text;
    EXPECT_FALSE(shown.first().texts.contains("Bianchi"));
  }
}

// Both plan rows carry Alfa's code, so TIPOTAB (0 and 2) is what tells their histories apart; the
// entry of type 3 belongs to no row and must not print.
TEST_P(AreaPrintTest, APlanListWithTheHistoryGridPrintsEachRowWithItsHistory) {
  const qlonglong alfa = addContact("tbXContacts", {{"NOMINATIVO", "Alfa"}});
  addContact("tbXTemp", {{"CODICE", alfa}, {"TIPOTAB", 0}, {"NOMINATIVO", "Alfa"}});
  addContact("tbXTemp", {{"CODICE", alfa}, {"TIPOTAB", 2}, {"NOMINATIVO", "Beta"}});
  addHistory(0, alfa, "", "010624", "Visita di Alfa");
  addHistory(2, alfa, "", "020624", "Telefonata a Beta");
  addHistory(3, alfa, "", "030624", "Di un altro");
  open();
  chooseList(9);
  window->OptMem1->setChecked(true);
  const QList<testsupport::ShownReport> shown = print(3);
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown.first().report.endsWith("ccontrattiarea12.rpt"));
  const QStringList& t = shown.first().texts;
  // Gives the position in the order of the texts, or -1 when absent; hence the two ASSERT_GE
  // before positions are compared.
  const auto at = [&](const char* text) { return t.indexOf(QString::fromUtf8(text)); };
  ASSERT_GE(at("Alfa"), 0);
  ASSERT_GE(at("Beta"), 0);
  EXPECT_GT(at("Visita di Alfa"), at("Alfa"));
  EXPECT_LT(at("Visita di Alfa"), at("Beta"));
  EXPECT_GT(at("Telefonata a Beta"), at("Beta"));
  EXPECT_EQ(at("Di un altro"), -1);
  // With the history shown as a field, the plan list prints without it.
  window->OptMem2->setChecked(true);
  const QList<testsupport::ShownReport> plain = print(3);
  ASSERT_EQ(plain.size(), 1);
  EXPECT_TRUE(plain.first().report.endsWith("ccontrattiarea11.rpt"));
}

TEST_P(AreaPrintTest, OnTheCardItAsksToPrintTheWindowAndACancelledDialogPrintsNothing) {
  addContact("tbXContacts", {{"NOMINATIVO", "Alfa"}});
  open();
  testsupport::whenModalShown<pickers::frmSqlXX>([](pickers::frmSqlXX& d) { d.cancel(); });
  tool("Stampa")->click();
  EXPECT_TRUE(testsupport::takeShownReports().isEmpty());
  moveTo("Alfa");
  window->SSTab1->setTab(1);
  ASSERT_EQ(window->SSTab1->Tab(), 1);
  // Earlier boxes are dropped so that boxTexts() holds the question alone, and the answer is
  // queued before the click that needs it.
  ui::Dialogs::clearShown();
  ui::Dialogs::queueAnswer(ui::vbNo);
  tool("Stampa")->click();
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(118)});
  EXPECT_TRUE(testsupport::takeShownReports().isEmpty());
}

ZUMEL_BOTH_BACKENDS(AreaPrintTest);

}  // namespace
