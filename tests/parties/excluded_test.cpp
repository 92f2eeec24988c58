// The "Documenti Esclusi" dialog on a record of both backends: the fields of each use bound
// to the record and following the edit flag.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "core/text/dizion.h"
#include "docengine/schemacolumns.h"
#include "parties/frmClientiDE.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/ui/controls.h"
#include "platform/ui/maskedbox.h"
#include "tests/parties/panel_fixture.h"
#include "tests/support/record_pickers.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using parties::frmClientiDE;

// Stores one row in a table of its own, then opens the dialog on it once for each of four modes
// and inspects the dialog while it is up. SetUp declares, creates and fills the table, and
// record() opens a new recordset on it. The test registers its checks before calling
// ApriDocEsclusi, and that callback closes the dialog when it has finished.
class ExcludedTest : public partiestest::PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    // A skip in the base SetUp leaves only that function, so it is tested here before the database
    // is used.
    if (IsSkipped()) return;
    using namespace docengine::columns;
    QList<Column> c{
        identity("ID"),      text("NUMCONTO"),    text("DESCRIZION"),  integer("IMPFLUS"),
        flag("IMPSALD"),     flag("RUN"),         flag("BLOC"),        integer("NUMREG"),
        dateText("DATAREG"), integer("NUMDOC"),   dateText("DATADOC"), number("RITACC"),
        number("RITIMP"),    number("ENASARCO"),  number("INTEGRAT"),  text("TIPOCAUSRIT"),
        text("TIPOCASSA"),   integer("NUMEROFF"), dateText("DATAFF")};
    // The declaration comes first because ensureTable is given only the table's name.
    db::schema::declare(table("CLIENTI", "tbExclRecord", c, {"ID"}));
    db::schema::ensureTable(*clienti, "tbExclRecord");
    // The blanks round 401 matter: the mode 11 case expects a caption ending in " (401)", with the
    // blanks gone.
    testsupport::insertRow(
        *clienti, "tbExclRecord",
        {{"NUMCONTO", "  401 "}, {"IMPFLUS", 1}, {"NUMREG", 12}, {"RITACC", 20}, {"NUMEROFF", 7}});
  }
  db::RecordsetPtr record() {
    auto rs = db::Recordset::create();
    rs->Open("SELECT * FROM tbExclRecord", clienti);
    return rs;
  }
};

TEST_P(ExcludedTest, EachUseBindsItsFieldsToTheRecord) {
  struct Case {
    int mode;
    bool editable;
    int caption;
    QList<std::pair<const char*, const char*>> bound;  // box, field
  };
  // The same box serves different fields: MaskEdBox90 holds RITACC in mode 2 but NUMREG in mode
  // 11, and MaskEdBox93 holds INTEGRAT or DATADOC.
  const Case cases[] = {
      {2, true, 1174, {{"MaskEdBox90", "RITACC"}, {"MaskEdBox2", "TIPOCASSA"}}},
      {3, false, 1174, {{"MaskEdBox93", "INTEGRAT"}}},
      {5, true, 1175, {{"MaskEdBox19", "NUMEROFF"}, {"MaskEdBox20", "DATAFF"}}},
      {11, true, 1432, {{"MaskEdBox90", "NUMREG"}, {"MaskEdBox93", "DATADOC"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // A new dialog and recordset for each case keep one mode's bindings from reaching the next.
    frmClientiDE d;
    auto rs = record();
    testsupport::whenPickerShown<frmClientiDE>([&](frmClientiDE& p) {
      EXPECT_EQ(p.windowTitle(), core::DizionMsg(c.caption));
      for (const auto& [box, field] : c.bound) {
        auto* b = p.findChild<ui::MaskEdBox*>(QLatin1String(box));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(ui::DataField(b), QLatin1String(field));
        // isHidden looks at the widget's own state, while isEnabled is also false under a disabled
        // parent.
        EXPECT_FALSE(b->isHidden());
        // Mode 11 shows the registration's numbers in a disabled frame.
        EXPECT_EQ(b->isEnabled(), c.editable && c.mode != 11);
      }
      EXPECT_EQ(p.Frame2->isHidden(), c.mode == 5);
      EXPECT_EQ(p.Label2->isHidden(), c.mode != 2);
      if (c.mode == 5) {
        EXPECT_EQ(ui::Tag(&p), "N° Registrazione Rettifica");
        // The last argument of ApriDocEsclusi comes back in this field.
        EXPECT_EQ(p.vrf->text(), "6022");
        EXPECT_EQ(p.MaskEdBox19->text().trimmed(), "7");
      }
      if (c.mode == 11) {
        // A row of the cash flows keeps its balance and run flags.
        EXPECT_FALSE(p.Check1->isEnabled());
        EXPECT_FALSE(p.Check2->isEnabled());
        EXPECT_TRUE(p.Check11->isEnabled());
        EXPECT_FALSE(p.Frame2->isEnabled());
        EXPECT_TRUE(p.Label3->text().endsWith(" (401)"));
        EXPECT_EQ(ui::DataField(p.Text1), "DESCRIZION");
      }
      p.close();
    });
    parties::ApriDocEsclusi(d, c.mode, rs, c.editable, "6022");
  }
  // Checked after the loop, so a message raised in one of the four modes fails the test.
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
}

ZUMEL_BOTH_BACKENDS(ExcludedTest);

}  // namespace
