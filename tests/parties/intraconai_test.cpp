// The Intrastat and CONAI window on a counterparty's record of both backends: the CONAI
// switch and what it resets, the customers-only binding, the exemptions per material.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QTest>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "parties/frmClientiIC.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "tests/parties/panel_fixture.h"
#include "tests/support/listed.h"
#include "tests/support/record_pickers.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using parties::frmClientiIC;

// Prepares a customer with one CONAI exemption and a supplier, then drives the window by mouse,
// focus and typing and reads the results back from the recordset. The customer test goes through
// VisIntraConai, with its checks registered beforehand to run while the window is up. The two
// supplier tests call setUp on the window directly and close it themselves. card() supplies the
// record the window edits, and the customer test keeps hold of it to see what was written.
class IntraConaiTest : public partiestest::PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    if (IsSkipped()) return;
    // The "checked" step expects this very text in DATACONAI, so the two must change together.
    core::session().DataLogin = QStringLiteral("150626");
    // SOGGCONAI starts at 0, so the first click turns the switch on, and the percentage box starts
    // disabled.
    testsupport::insertRow(
        *clienti, "tbClienti",
        {{"CODICE", 3}, {"NOMINATIVO", "ROSSI"}, {"SOGGCONAI", 0}, {"ESENCONAI", 5}});
    testsupport::insertRow(*clienti, "tbFornitori", {{"CODICE", 5}, {"NOMINATIVO", "VERDI"}});
    auto anni = inst->open(core::session().PathDitta + "ANNI.mdf");
    testsupport::insertRow(*anni, "tbCnMateriali", {{"CODMAT", 1}, {"MATERIALE", "CARTA"}});
    // Belongs to customer 3 and material 1; the 10 is what must survive the refused letter.
    testsupport::insertRow(*anni, "tbCnCliEsen",
                           {{"CODICE_CF", 3}, {"CODMATCONAI", 1}, {"ESENCONAI", 10}, {"SQZ", 1}});
  }
  db::RecordsetPtr card(const char* table, int code) {
    auto rs = db::Recordset::create();
    rs->Open(
        QStringLiteral("SELECT * FROM %1 WHERE CODICE = %2").arg(QLatin1String(table)).arg(code),
        clienti);
    return rs;
  }
};

TEST_P(IntraConaiTest, TheConaiSwitchResetsThePercentageAndTheLetterDate) {
  frmClientiIC w;
  auto rs = card("tbClienti", 3);
  testsupport::whenPickerShown<frmClientiIC>([&](frmClientiIC& p) {
    // Qt gives keyboard focus only within the active window; without this the focus changes below
    // might not reach the boxes.
    QApplication::setActiveWindow(&p);
    EXPECT_EQ(ui::DataField(p.Check1), "SOGGCONAI");
    EXPECT_FALSE(p.MaskEdBox4->isEnabled());
    EXPECT_EQ(testsupport::listed(p.DatEsen, "MATERIALE"), QStringList({"CARTA"}));
    struct Step {
      const char* name;
      bool click;
      bool on;
      QString date;
    };
    // The steps share one record and build on each other: the third does not click, so the switch
    // is still off from the second and focus merely passes through it.
    for (const Step& s : {Step{"checked", true, true, "150626"}, Step{"unchecked", true, false, ""},
                          Step{"passed through", false, false, ""}}) {
      SCOPED_TRACE(s.name);
      // Set again in each step, so that the 0 found afterwards proves a reset and is not left over
      // from the step before.
      rs->field("ESENCONAI") = 7;
      p.Check1->setFocus();
      if (s.click) QTest::mouseClick(p.Check1, Qt::LeftButton);
      // Takes the focus off the switch; in the third step this is the only thing that can cause
      // the reset.
      p.MaskEdBox1->setFocus();
      testsupport::settle();
      EXPECT_EQ(rs->field("ESENCONAI").Value().toDouble(), 0.0);
      EXPECT_EQ(rs->field("DATACONAI").Value().toString(), s.date);
      EXPECT_EQ(p.MaskEdBox4->isEnabled(), s.on);
      EXPECT_EQ(p.MaskEdBox5->isEnabled(), s.on);
    }
    // A letter in a material's percentage is refused without a message.
    testsupport::typeIntoCell(p.GridEsen, 0, 2, "x");
    EXPECT_DOUBLE_EQ(p.DatEsen->recordset()->field("ESENCONAI").Value().toDouble(), 10.0);
    // The same cell then takes digits, which shows that the letter was refused and not the editing
    // as such.
    testsupport::typeIntoCell(p.GridEsen, 0, 2, "12");
    EXPECT_DOUBLE_EQ(p.DatEsen->recordset()->field("ESENCONAI").Value().toDouble(), 12.0);
    p.close();
  });
  // The first flag is true with a tbClienti record; the supplier tests pass false with a
  // tbFornitori one.
  parties::VisIntraConai(w, true, true, rs, 3);
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
}

TEST_P(IntraConaiTest, ASuppliersWindowHasNoConaiFields) {
  frmClientiIC w;
  ASSERT_TRUE(w.setUp(false, true, card("tbFornitori", 5), 5));
  EXPECT_TRUE(ui::DataField(w.Check1).isEmpty());
  EXPECT_FALSE(w.Check1->isEnabled());
  EXPECT_EQ(ui::DataField(w.MaskEdBox1), "ISO");
  EXPECT_TRUE(w.MaskEdBox1->isEnabled());
  w.close();
}

// "Stampa" asks message 3 before printing the window's image; No prints nothing.
TEST_P(IntraConaiTest, StampaAsksBeforePrintingTheWindow) {
  frmClientiIC w;
  ASSERT_TRUE(w.setUp(false, true, card("tbFornitori", 5), 5));
  // The answer is queued before the click because the click itself raises the question.
  ui::Dialogs::queueAnswer(ui::vbNo);
  w.ActiveBar31->tool("Principale", "Stampa")->click();
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(3)});
  w.close();
}

ZUMEL_BOTH_BACKENDS(IntraConaiTest);

}  // namespace
