// The contact details and visit constraints dialog on either backend, over a contact row of the
// commercial area: the constraints view opened read-only by the constraint check, the opening
// time, the categories, the priority, the ways out, the country and the agents, which land in
// the contact the dialog edits whichever window opened it.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

#include "core/session/session.h"
#include "crm/frmCCAreaVR.h"
#include "pickers/frmSeekXXX.h"
#include "platform/ui/maskedbox.h"
#include "tests/crm/crm_fixture.h"
#include "tests/support/modal_show.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using crm::frmCCAreaVR;

// Adds a dialog that a test can drive without a window or a modal loop: contact() supplies the
// recordset, dialogOn() binds it, and the tests call the handlers directly and read the fields
// back from that same recordset.
class DetailsTest : public testsupport::AreaTest {
 protected:
  // The contact `code` alone, as a window's recordset holds it.
  db::Recordset::Ptr contact(qlonglong code) {
    // This recordset is separate from the window's list even for the same contact, which lets a
    // test tell which of the two an edit reached.
    auto rs = db::Recordset::create();
    rs->Open("SELECT * FROM tbXContacts WHERE CODICE = " + QString::number(code), contratti);
    return rs;
  }
  // The dialog on that contact, editable, as DocDatAreaInfo prepares it (without its show).
  std::unique_ptr<frmCCAreaVR> dialogOn(const db::Recordset::Ptr& rs) {
    auto d = std::make_unique<frmCCAreaVR>();
    d->OnOff->setText("True");
    d->DatF->setRecordset(rs);
    db::Connection::Ptr cn;
    db::Recordset::Ptr cat;
    // The category list is bound as well, because the category handlers are run on this dialog.
    EXPECT_EQ(core::ApriDBAdo(d.get(), d->DatCat, core::session().PathDitta + "CONTRATTI.mdf",
                              "SELECT TIPO, NOTE FROM tbCategoria ORDER BY TIPO", cn, cat),
              0);
    return d;
  }
  // Builds the handler that answers a pick list: it moves to `row`, counted from 1, and confirms
  // with F2. The row is captured by value because the handler runs after pickRow() has returned.
  static std::function<void(pickers::frmSeekXXX&)> pickRow(int row) {
    return [row](pickers::frmSeekXXX& p) {
      p.DatXXX->recordset()->setAbsolutePosition(row);
      QTest::keyClick(p.MaskEdBox1, Qt::Key_F2);
    };
  }
};

TEST_P(DetailsTest, TheConstraintCheckShowsTheConstraintsReadOnly) {
  addContact("tbXContacts", {{"NOMINATIVO", "Alfa"}});
  addContact("tbXContacts", {{"NOMINATIVO", "Beta"}, {"CNSTNOTE", "Solo al mattino"}});
  open();
  // The check is switched on after open(), with the list on Alfa, which has no constraints, so the
  // move to Beta is what brings up the dialog.
  tool("Vincoli")->setChecked(true);
  bool shown = false;
  // The handler must be armed before moveTo(), because the modal dialog holds that call until it
  // is closed.
  testsupport::whenModalShown<frmCCAreaVR>([&shown](frmCCAreaVR& d) {
    shown = true;
    EXPECT_EQ(ui::Tag(&d), "Area Commerciale (Varie)");
    EXPECT_EQ(core::formAperti().find("Seicentodie"), &d);
    EXPECT_TRUE(d.FrameV->isVisibleTo(&d));
    EXPECT_FALSE(d.Command2->isVisibleTo(&d));
    EXPECT_EQ(d.Text23->text(), "Solo al mattino");
    // The list needs its explicit element type, since pointers to different widget classes do not
    // deduce to a common one.
    for (QWidget* w : std::initializer_list<QWidget*>{d.Text23, d.Text20, d.MaskDal1, d.Text1,
                                                      d.Combo2, d.Command3})
      EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    // Ends the modal loop; without it moveTo() would not return.
    d.cancel();
  });
  moveTo("Beta");
  // Expectations inside a handler that does not run pass silently, so the flag proves that the
  // dialog appeared.
  EXPECT_TRUE(shown);
  EXPECT_EQ(core::formAperti().find("Seicentodie"), nullptr);
}

// One typed time under a country and a working date written in that country's order, with the
// OPERTIME expected afterwards; `stored` is empty for a refused time.
struct TimeCase {
  const char* name;
  const char* country;
  const char* login;
  const char* typed;
  bool accepted;
  QString stored;
};

TEST_P(DetailsTest, TheOpeningTimeIsCheckedAndStoredOnTheWorkingDate) {
  // Both logins are 15 June 2024, day first for IT and month first for US. The typed time is
  // joined to that date: 01:15 PM becomes 2024-06-15T13:15:00. 13:00 PM is refused because the US
  // form counts hours up to 12.
  const std::vector<TimeCase> cases = {
      {"Valid", "IT", "150624", "09:30", true, "2024-06-15T09:30:00"},
      {"HourOver24", "IT", "150624", "25:00", false, ""},
      {"MinutesOver60", "IT", "150624", "10:61", false, ""},
      {"UsValid", "US", "061524", "09:30 AM", true, "2024-06-15T09:30:00"},
      {"UsAfternoon", "US", "061524", "01:15 PM", true, "2024-06-15T13:15:00"},
      {"UsHourOver12", "US", "061524", "13:00 PM", false, ""},
  };
  for (const TimeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The country and the date are set before the dialog is built, so that each case runs entirely
    // under its own session.
    core::session().IsoPaese = c.country;
    core::session().DataLogin = c.login;
    // A new contact for each case starts with no OPERTIME, so an empty value after a refusal shows
    // that nothing was written.
    const qlonglong code = addContact("tbXContacts", {{"NOMINATIVO", c.name}});
    const db::Recordset::Ptr rs = contact(code);
    auto d = dialogOn(rs);
    // Clears the boxes of the previous case, which would otherwise be counted in this one.
    ui::Dialogs::clearShown();
    d->MaskDal1->setText(c.typed);
    EXPECT_EQ(d->MaskDal1_LostFocus(), c.accepted);
    EXPECT_EQ(boxTexts(), c.accepted ? QStringList{} : QStringList{core::DizionMsg(223)});
    EXPECT_EQ(rs->field("OPERTIME").Value().toString(), c.stored);
  }
}

// A category takes five characters, a plus sign and four letters. "+AAAA+BBBB+CCCC" has 15, so
// +DDDD brings it to 20 and is accepted; the value with the extra X has 16, would reach 21, and is
// refused with message 9 and left as it was.
TEST_P(DetailsTest, CategoriesGrowUpToFourAndDelTakesTheLastAway) {
  contratti->Execute("INSERT INTO tbCategoria (TIPO, NOTE) VALUES ('DDDD', 'Quarta')");
  const qlonglong full =
      addContact("tbXContacts", {{"NOMINATIVO", "Full"}, {"TIPOCAT", "+AAAA+BBBB+CCCCX"}});
  const qlonglong room =
      addContact("tbXContacts", {{"NOMINATIVO", "Room"}, {"TIPOCAT", "+AAAA+BBBB+CCCC"}});
  const qlonglong none = addContact("tbXContacts", {{"NOMINATIVO", "None"}, {"TIPOCAT", ""}});
  {
    const db::Recordset::Ptr rs = contact(full);
    auto d = dialogOn(rs);
    d->DBCombo1_Click(0);
    EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(9)});
    EXPECT_EQ(rs->field("TIPOCAT").Value().toString(), "+AAAA+BBBB+CCCCX");
  }
  ui::Dialogs::clearShown();
  {
    const db::Recordset::Ptr rs = contact(room);
    auto d = dialogOn(rs);
    d->DBCombo1_Click(0);
    EXPECT_TRUE(boxTexts().isEmpty());
    EXPECT_EQ(rs->field("TIPOCAT").Value().toString(), "+AAAA+BBBB+CCCC+DDDD");
    // Removing the last category cuts off the five characters just added and leaves the 15 that
    // were there before.
    d->Command2_Click();
    EXPECT_EQ(rs->field("TIPOCAT").Value().toString(), "+AAAA+BBBB+CCCC");
  }
  {
    const db::Recordset::Ptr rs = contact(none);
    auto d = dialogOn(rs);
    // With no category to remove the field stays empty.
    d->Command2_Click();
    EXPECT_EQ(rs->field("TIPOCAT").Value().toString(), "");
  }
}

TEST_P(DetailsTest, APriorityIsCutToFiveCharacters) {
  const db::Recordset::Ptr rs = contact(addContact("tbXContacts", {{"NOMINATIVO", "Alfa"}}));
  auto d = dialogOn(rs);
  d->Combo2->setEditText("MEDIANA");
  // The field is written when the combo loses the focus, so the handler is called by hand: the
  // seven letters of MEDIANA are stored as the first five, MEDIA.
  d->Combo2_LostFocus();
  EXPECT_EQ(rs->field("PRIORITA").Value().toString(), "MEDIA");
}

TEST_P(DetailsTest, TheCloseBoxDoesNothingAndEscCloses) {
  const db::Recordset::Ptr rs = contact(addContact("tbXContacts", {{"NOMINATIVO", "Alfa"}}));
  auto d = dialogOn(rs);
  d->show();
  // close() is refused: the dialog stays visible and is not marked as unloaded. Esc is the way out
  // that does both.
  d->close();
  EXPECT_TRUE(d->isVisible());
  EXPECT_FALSE(d->unloaded());
  QTest::keyClick(d.get(), Qt::Key_Escape);
  EXPECT_FALSE(d->isVisible());
  EXPECT_TRUE(d->unloaded());
}

TEST_P(DetailsTest, AForeignCountryMarksTheContactForeign) {
  auto varie = inst->open(core::session().PathAltro + "VARIE.mdf");
  // Both countries carry the same CEE, so the difference in ESTERO cannot come from that column.
  varie->Execute(
      "INSERT INTO tbNazioni (CODICE, ISO, CEE, NAZIONE) VALUES (1, 'FR', 1, 'FRANCIA'), "
      "(2, 'IT', 1, 'ITALIA')");
  const db::Recordset::Ptr rs = contact(addContact("tbXContacts", {{"NOMINATIVO", "Alfa"}}));
  auto d = dialogOn(rs);
  // France comes first and sets ESTERO to 1; picking Italy on the same contact must then bring it
  // back to 0, which a fresh contact would not prove.
  for (const auto& [row, foreign] : {std::pair{1, 1}, std::pair{2, 0}}) {
    testsupport::whenModalShown<pickers::frmSeekXXX>(pickRow(row));
    d->chooseCountry();
    EXPECT_EQ(rs->field("ESTERO").Value().toInt(), foreign) << row;
    EXPECT_EQ(rs->field("ISO").Value().toString(), row == 1 ? "FR" : "IT");
  }
}

TEST_P(DetailsTest, TheAgentLandsInTheContactTheDialogEditsNotInTheAreasCurrentOne) {
  auto clienti = inst->open(core::session().PathDitta + "CLIENTI.mdf");
  clienti->Execute("INSERT INTO tbAgenti (NOMINATIVO) VALUES ('Rossi Mario Agente di Zona')");
  QSqlQuery agentCode = clienti->exec("SELECT MAX(CODICE_AG) FROM tbAgenti");
  ASSERT_TRUE(agentCode.next());
  const qlonglong agent = agentCode.value(0).toLongLong();
  // Ends the active read, which on SQLite could keep the database locked while the dialog uses it.
  agentCode.finish();
  addContact("tbXContacts", {{"NOMINATIVO", "Shown"}});
  const qlonglong other = addContact("tbXContacts", {{"NOMINATIVO", "Other"}});
  open();
  moveTo("Shown");
  // Another window's own contact, edited through the dialog.
  const db::Recordset::Ptr own = contact(other);
  testsupport::whenModalShown<frmCCAreaVR>([](frmCCAreaVR& d) {
    // The pick list is a second modal dialog inside the first, so its handler is armed anew before
    // each chooseAgent() call.
    testsupport::whenModalShown<pickers::frmSeekXXX>(pickRow(1));
    d.chooseAgent(false);
    testsupport::whenModalShown<pickers::frmSeekXXX>(pickRow(1));
    d.chooseAgent(true);
    d.cancel();
  });
  // Returns once the handler has cancelled the dialog. The agents must already be in `own` by
  // then, because choosing one writes the field at once.
  crm::DocDatAreaInfo(1, own, true);
  EXPECT_EQ(own->field("CODICE_AG").Value().toLongLong(), agent);
  // The name is cut to 20 characters: "Rossi Mario Agente " takes 19 and the d of "di" is the
  // twentieth.
  EXPECT_EQ(own->field("REFERENTE").Value().toString(), "Rossi Mario Agente d");
  EXPECT_EQ(own->field("CODICE_AG1").Value().toLongLong(), agent);
  const db::Recordset::Ptr area = list();
  EXPECT_EQ(area->field("NOMINATIVO").Value().toString(), "Shown");
  // The window's current contact is still Shown and has no agent, so the pick did not reach the
  // list behind the dialog.
  EXPECT_TRUE(area->field("CODICE_AG").Value().isNull());
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
}

// TEST_P bodies run through this instantiation, which supplies the backend as their parameter.
ZUMEL_BOTH_BACKENDS(DetailsTest);

}  // namespace
