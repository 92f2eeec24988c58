// Late-bound access to a calling window: the key through the registry, members by their
// names, pending and saved writes into its data controls' rows, tools and flex-grid lines,
// and the designed run-time error of each missing piece.

#include "core/windows/caller.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/text/errbox.h"
#include "platform/db/dberror.h"
#include "platform/ui/controls.h"
#include "platform/ui/fieldbinding.h"
#include "tests/support/caller_windows.h"
#include "tests/support/core_fixture.h"

namespace {

using testsupport::CallerWindow;

// Fixture with a calling window on one connection and a second connection to the same database.
// What the second one reads has really been saved, which is how the tests tell a pending edit from
// a stored row.
class CallerAccessTest : public coretest::CoreDbTest {
 protected:
  void SetUp() override {
    // The tables have to be declared before the base class sets up the database; the INSERT below
    // already needs one of them.
    testsupport::declareCallerTables();
    CoreDbTest::SetUp();
    other = inst->open(clientiPath());
    other->Execute(QStringLiteral("INSERT INTO tbCallerRows (ZONA, CODICE_AG) VALUES ('OLD', 7)"));
    cs = inst->connectionString(clientiPath());
    // The names here fix what the error test may count as missing: no control, data control or
    // tool listed here can be used there.
    caller = std::make_unique<CallerWindow>(
        QStringLiteral("Cinquanta"),
        QStringList{"MaskEdBox3", "Text27", "Combo1", "Check1", "MSFlexGrid1", "MaskEdBox9"},
        std::vector<testsupport::CallerData>{
            {"DatCF", cs, "SELECT * FROM tbCallerRows ORDER BY ID"},
            {"DatCat", cs, "SELECT * FROM tbCallerCat ORDER BY ID"}},
        std::vector<testsupport::CallerToolbar>{
            {"ActiveBarPrc", "Principale", {"Nuovo", "Salva", "Uscita"}}});
  }
  void TearDown() override {
    // The window goes first, as its data controls use the database, then the second connection,
    // and the base class ends last.
    caller.reset();
    other.reset();
    CoreDbTest::TearDown();
  }
  QVariant saved(const QString& sql) { return testsupport::scalar(*other, sql); }

  platform::db::Connection::Ptr other;
  QString cs;
  std::unique_ptr<CallerWindow> caller;
};

// Members are looked up by name at run time, and what a text means depends on the control: for a
// check box it is the caption.
TEST_P(CallerAccessTest, MembersAreReachedByKeyAndName) {
  QWidget* w = core::callerWindow(QStringLiteral("cinquanta"));  // keys ignore case
  ASSERT_EQ(w, caller.get());

  core::setCallerText(w, "MaskEdBox3", "NORD");
  core::setCallerText(w, "Text27", "T1");
  core::setCallerTag(w, "Text27", "12.5");
  core::setCallerText(w, "Check1", "Nessuno");  // a caption
  EXPECT_EQ(caller->text("MaskEdBox3"), "NORD");
  EXPECT_EQ(core::callerText(w, "Text27"), "T1");
  EXPECT_EQ(core::callerTag(w, "Text27"), "12.5");
  EXPECT_EQ(caller->member<QCheckBox>("Check1")->text(), "Nessuno");

  core::callerTool(w, "ActiveBarPrc", "Principale", "Salva").setEnabled(false);
  // Tool positions start at 0, so 1 is "Salva", the tool just disabled by name. Both ways lead to
  // the same tool.
  EXPECT_FALSE(core::callerToolAt(w, "ActiveBarPrc", 1).enabled());
  // A tab separates the cells, so "B" lands in column 1 of the line added last.
  core::addCallerGridLine(w, "MSFlexGrid1", "A\tB");
  EXPECT_EQ(caller->member<platform::ui::FlexGrid>("MSFlexGrid1")
                ->TextMatrix(caller->member<platform::ui::FlexGrid>("MSFlexGrid1")->Rows() - 1, 1),
            "B");
}

// Reading through the caller gives the pending value at once, while the second connection still
// sees OLD. The caller's own Update() is what saves it.
TEST_P(CallerAccessTest, AColumnWriteStaysPendingUntilTheCallerSaves) {
  QWidget* w = core::callerWindow("Cinquanta");
  core::setCallerColumn(w, "DatCF", "ZONA", "NORD");
  EXPECT_EQ(core::callerColumn(w, "DatCF", "ZONA").toString(), "NORD");
  EXPECT_EQ(saved("SELECT ZONA FROM tbCallerRows").toString(), "OLD");
  caller->row("DatCF").Update();
  EXPECT_EQ(saved("SELECT ZONA FROM tbCallerRows").toString(), "NORD");
}

// Setting the text of a bound control by name has to reach the current record as well as the
// screen, so a later save takes the new value with it.
TEST_P(CallerAccessTest, ABoundControlWritesItsRecord) {
  QWidget* box = caller->member<QWidget>("MaskEdBox9");
  platform::ui::FieldBinding::bind(box, caller->dat("DatCF"), "ZONA");
  core::setCallerText(caller.get(), "MaskEdBox9", "SUD");
  EXPECT_EQ(caller->row("DatCF").field("ZONA").toString(), "SUD");
  EXPECT_EQ(caller->text("MaskEdBox9"), "SUD");
}

TEST_P(CallerAccessTest, ASavedWriteAppendsAndSavesTheRow) {
  // Mode 2 appends a row, lets the function fill it and saves it, all in one call; the second
  // connection finds it without any Update() here.
  const bool written =
      core::writeCallerRow(caller->dat("DatCat"), 2, [](platform::db::Recordset& r) {
        r.field("CODICE_AG").setValue(7);
        r.field("CODICE_CAT").setValue(3);
        r.field("XXX").setValue("Grossisti");
      });
  EXPECT_TRUE(written);
  EXPECT_EQ(saved("SELECT XXX FROM tbCallerCat WHERE CODICE_CAT = 3").toString(), "Grossisti");
  // Mode 1 saves the pending edit of the current row first, then the new values.
  core::setCallerColumn(caller.get(), "DatCF", "ZONA", "EST");
  EXPECT_TRUE(core::writeCallerRow(caller->dat("DatCF"), 1, [](platform::db::Recordset& r) {
    r.field("CODICE_AG").setValue(9);
  }));
  // The two columns are joined so that one reading shows both writes on the same row: EST from the
  // pending edit and 9 from the function.
  EXPECT_EQ(saved("SELECT ZONA || '/' || CODICE_AG FROM tbCallerRows").toString(), "EST/9");
}

// Each access has to fail with its own error number, since callers can tell the pieces apart by
// it. A missing control, data control, tool or toolbar gives 438, a missing column 3265, and a
// position past the last tool 35600.
TEST_P(CallerAccessTest, EachMissingPieceIsItsDesignedError) {
  struct MissingCase {
    const char* name;
    std::function<void()> access;
    int number;
  };
  QWidget* w = caller.get();
  const std::vector<MissingCase> cases = {
      {"window not open", [] { core::callerWindow("Seicento"); }, 5},
      {"control", [w] { core::setCallerText(w, "MaskEdBox23", "x"); }, 438},
      {"tag of a missing control", [w] { core::setCallerTag(w, "Text99", "x"); }, 438},
      {"data control", [w] { core::setCallerColumn(w, "DatMov", "ZONA", "x"); }, 438},
      {"column", [w] { core::setCallerColumn(w, "DatCF", "NOPE", "x"); }, 3265},
      {"tool", [w] { core::callerTool(w, "ActiveBarPrc", "Principale", "Stampa"); }, 438},
      {"toolbar", [w] { core::callerTool(w, "ActiveBar21", "Principale", "Salva"); }, 438},
      {"tool index", [w] { core::callerToolAt(w, "ActiveBarPrc", 3); }, 35600},
      {"flex grid", [w] { core::addCallerGridLine(w, "MSFlexGrid2", "x"); }, 438},
  };
  for (const MissingCase& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.access();
      // Records the failure and goes on without throwing, so the handler below does not swallow it
      // and the remaining cases still run.
      ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
      EXPECT_EQ(core::ErrObject::from(e).Number, c.number);
    }
  }
  // None of the failed accesses may have touched the stored row.
  EXPECT_EQ(saved("SELECT ZONA FROM tbCallerRows").toString(), "OLD");
}

// Runs every test above once for each of the two database back ends.
ZUMEL_BOTH_BACKENDS(CallerAccessTest);

}  // namespace
