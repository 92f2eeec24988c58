// The withholding and carrier data window on a counterparty's record of both backends: the
// pre-invoice rule, the columns of each kind, the birth-date check.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QTest>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "parties/frmClientiRIC.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "tests/parties/panel_fixture.h"
#include "tests/support/record_pickers.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using parties::frmClientiRIC;

class WithholdingTest : public partiestest::PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    if (IsSkipped()) return;
    core::session().DataLogin = QStringLiteral("150626");
    core::session().AnnoSuff = QStringLiteral("26");
    testsupport::insertRow(
        *clienti, "tbClienti",
        {{"CODICE", 3}, {"NOMINATIVO", "ROSSI"}, {"GESTPART", 1}, {"RITENUTA", 0}});
    testsupport::insertRow(
        *clienti, "tbClienti",
        {{"CODICE", 4}, {"NOMINATIVO", "BIANCHI"}, {"GESTPART", 0}, {"RITENUTA", 0}});
    testsupport::insertRow(*clienti, "tbFornitori", {{"CODICE", 5}, {"NOMINATIVO", "VERDI"}});
    auto contab = inst->open(core::session().PathDitta + "CONTAB.mdf");
    testsupport::insertRow(*contab, "tbRitAcc", {{"CAUSALE", "A - Lavoro autonomo"}});
  }
  // The card's own recordset, on a connection of the card's.
  db::RecordsetPtr card(const char* table, int code) {
    cardConnection = inst->open(core::session().PathDitta + "CLIENTI.mdf");
    auto rs = db::Recordset::create();
    rs->Open(
        QStringLiteral("SELECT * FROM %1 WHERE CODICE = %2").arg(QLatin1String(table)).arg(code),
        cardConnection);
    return rs;
  }
  QVariant stored(const char* column, int code) {
    auto rs = db::Recordset::create();
    rs->Open(QStringLiteral("SELECT %1 FROM tbClienti WHERE CODICE = %2")
                 .arg(QLatin1String(column))
                 .arg(code),
             clienti);
    return rs->field(column).Value();
  }
  db::Connection::Ptr cardConnection;
};

// "Con Prefattura" also makes the counterparty subject to withholding; with open-item
// management messages 64 and 65 and GESTPART 0 saved at once, without it only 65, unsaved.
TEST_P(WithholdingTest, APreInvoiceSwitchesOpenItemsOffAtOnce) {
  struct Case {
    int code;
    QStringList boxes;
    int gestpart;
    int prefattura;
  };
  for (const Case& c : {Case{3, {core::DizionMsg(64), core::DizionMsg(65)}, 0, 1},
                        Case{4, {core::DizionMsg(65)}, 0, 0}}) {
    SCOPED_TRACE(c.code);
    ui::Dialogs::clearShown();
    frmClientiRIC w;
    auto rs = card("tbClienti", c.code);
    testsupport::whenPickerShown<frmClientiRIC>([&](frmClientiRIC& p) {
      EXPECT_EQ(p.windowTitle(), "Other");
      EXPECT_TRUE(p.Check6->isEnabled());
      QTest::mouseClick(p.Check6, Qt::LeftButton);
      EXPECT_TRUE(p.Check5->isChecked());
      EXPECT_EQ(boxTexts(), c.boxes);
      // Another workstation reads what was saved.
      EXPECT_EQ(stored("GESTPART", c.code).toInt(), c.gestpart);
      EXPECT_EQ(stored("PREFATTURA", c.code).toInt(), c.prefattura);
      // Unchecking "Soggetto Ritenuta" unchecks "Con Prefattura".
      QTest::mouseClick(p.Check5, Qt::LeftButton);
      EXPECT_FALSE(p.Check6->isChecked());
      p.close();
    });
    parties::VisDatiRitenuta(w, "Other", true, true, rs);
  }
}

TEST_P(WithholdingTest, EachKindBindsItsOwnColumns) {
  {
    frmClientiRIC w;
    ASSERT_TRUE(w.setUp("Other", true, true, card("tbClienti", 3)));
    EXPECT_EQ(ui::DataField(w.Check18), "FATTRIEPC");
    EXPECT_TRUE(w.Check18->isEnabled());
    for (QWidget* inert : {static_cast<QWidget*>(w.Check14), static_cast<QWidget*>(w.MaskEdBox42),
                           static_cast<QWidget*>(w.MaskEdBox43), static_cast<QWidget*>(w.Check9)})
      EXPECT_FALSE(inert->isEnabled()) << inert->objectName().toStdString();
    w.close();
  }
  {
    frmClientiRIC w;
    ASSERT_TRUE(w.setUp("Other", false, true, card("tbFornitori", 5)));
    EXPECT_EQ(ui::DataField(w.Check14), "VETTORE");
    EXPECT_EQ(ui::DataField(w.MaskEdBox42), "VETTSPFIS");
    EXPECT_EQ(ui::DataField(w.MaskEdBox43), "VETTSPPER");
    EXPECT_TRUE(w.MaskEdBox42->isEnabled());
    EXPECT_FALSE(w.Check18->isEnabled());
    w.close();
  }
  {
    frmClientiRIC w;
    ASSERT_TRUE(w.setUp("Other", false, false, card("tbFornitori", 5)));
    EXPECT_FALSE(w.MaskEdBox42->isEnabled());
    EXPECT_FALSE(w.Check5->isEnabled());
    w.close();
  }
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
}

// A birth year more than 70 years back is refused (message 222); closing the window ends the
// edit of the box first, so the check runs.
TEST_P(WithholdingTest, ABirthDateTooFarBackIsRefused) {
  frmClientiRIC w;
  auto rs = card("tbClienti", 4);
  testsupport::whenPickerShown<frmClientiRIC>([&](frmClientiRIC& p) {
    QApplication::setActiveWindow(&p);
    p.MaskEdBox29->setFocus();
    QTest::keyClicks(p.MaskEdBox29, "010150");
    p.close();
  });
  parties::VisDatiRitenuta(w, "Other", true, true, rs);
  EXPECT_EQ(boxTexts(), QStringList({core::DizionMsg(222)}));
}

// "Stampa" asks message 3 before printing the window's image; No prints nothing.
TEST_P(WithholdingTest, StampaAsksBeforePrintingTheWindow) {
  frmClientiRIC w;
  ASSERT_TRUE(w.setUp("Other", true, true, card("tbClienti", 3)));
  ui::Dialogs::queueAnswer(ui::vbNo);
  w.ActiveBar31->tool("Principale", "Stampa")->click();
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(3)});
  w.close();
}

ZUMEL_BOTH_BACKENDS(WithholdingTest);

}  // namespace
