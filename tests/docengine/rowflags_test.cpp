// Row variants and flags: variant values copied, the variant of a button's caption, the row
// tools showing the current row, and the quantities to process inverted on both backends.

#include "docengine/rowflags.h"

#include <gtest/gtest.h>

#include <QVBoxLayout>
#include <QWidget>
#include <vector>

#include "core/data/locks.h"
#include "docengine/controls.h"
#include "docengine/windowcontrols.h"
#include "platform/db/recordset.h"
#include "platform/ui/toolbands.h"
#include "tests/support/backend.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/widgets.h"

namespace {

using platform::db::Recordset;

// A row without a database. The fields must be appended before Open, and AddNew leaves the row in
// edit state so that tests can assign values straight away.
Recordset::Ptr rowFlagsRow(const QStringList& fields) {
  auto rs = Recordset::create();
  for (const QString& f : fields) rs->appendField(f);
  rs->Open();
  rs->AddNew();
  return rs;
}

TEST(RowFlagsVariants, CaptionsAndValuesReachTheRow) {
  struct CaptionCase {
    const char* caption;
    const char* var;
    const char* var1;
  };
  // The caption "Variants" names no variant, so both columns keep their old values. "ROSSO+XL" is
  // split at the plus sign into VAR and VAR1. "BLU" has no second part, so only VAR changes and
  // VAR1 stays "old1".
  for (const CaptionCase& c :
       {CaptionCase{"Variants", "old", "old1"}, CaptionCase{"ROSSO+XL", "ROSSO", "XL"},
        CaptionCase{"BLU", "BLU", "old1"}}) {
    SCOPED_TRACE(c.caption);
    auto row = rowFlagsRow({"VAR", "VAR1"});
    row->field("VAR") = "old";
    row->field("VAR1") = "old1";
    docengine::Command2ElabVar(c.caption, *row);
    EXPECT_EQ(row->field("VAR").toString(), c.var);
    EXPECT_EQ(row->field("VAR1").toString(), c.var1);
  }
  // The first name is VX00 with two zeros, followed by VX1 to VX10, which makes eleven columns. It
  // is added apart because the loop could not produce it.
  QStringList vx{"VX00"};
  for (int i = 1; i <= 10; ++i) vx << "VX" + QString::number(i);
  auto source = rowFlagsRow(vx);
  auto target = rowFlagsRow(vx);
  // Every column gets a value made from its own name, such as "vVX3", so a value copied to the
  // wrong column would be noticed.
  for (const QString& f : vx) source->field(f) = QString("v" + f);
  docengine::ElabVarVx(*target, *source);
  for (const QString& f : vx) EXPECT_EQ(target->field(f).toString(), QString("v" + f));
}

// A tool without a window that records what is done to it. It starts pressed and disabled, so both
// a release and an enabling can be told from a tool that was never touched.
class RowFlagsTool : public docengine::CheckedTool {
 public:
  bool down = true, on = false;
  bool pressed() const override { return down; }
  void setPressed(bool p) override { down = p; }
  void setEnabled(bool e) override { on = e; }
};

TEST(RowFlagsTools, ToolsShowTheCurrentRow) {
  auto rows = rowFlagsRow({"RUN", "ESCL", "VX10"});
  // RUN holds -1 and VX10 holds 1, and both must show as pressed: the sign does not matter, only
  // that the flag is not zero.
  rows->field("RUN") = "-1";
  rows->field("ESCL") = "0";
  rows->field("VX10") = "1";
  // Ends the edit started by AddNew, so the tools are read from a settled row.
  rows->Update();
  RowFlagsTool done, excluded, note;
  bool enabled = false;
  // The last argument is an output: it starts as false and must come back true because the tag is
  // 1.
  docengine::VerifEsegEsclFE(1, {&done, &excluded, &note}, *rows, 1, enabled);
  EXPECT_TRUE(enabled);
  EXPECT_TRUE(done.on && excluded.on && note.on);
  EXPECT_TRUE(done.down);
  EXPECT_FALSE(excluded.down);
  EXPECT_TRUE(note.down);
  // A data control without tag enables nothing; other modes touch "FE_Note" alone.
  RowFlagsTool d2, e2, n2;
  bool off = false;
  docengine::VerifEsegEsclFE(0, {&d2, &e2, &n2}, *rows, 0, off);
  EXPECT_FALSE(off);
  EXPECT_FALSE(n2.on);
  EXPECT_TRUE(d2.down);  // not concerned: left as it was
}

class RowFlagsDb : public testsupport::DocumentTest {};

// InvertiQta swaps QUANTITA1 between zero and the full QUANTITA on rows that are not done. Row A
// goes 0, 5, 0, 5 and row C goes 0, 2, 0, 2 over the three calls.
TEST_P(RowFlagsDb, InvertingTwiceBringsTheQuantitiesBack) {
  testsupport::DocumentFixture doc(*inst, 6);
  const qlonglong id = doc.addHeader({{"NUMERO", 1}, {"DATA", "150325"}});
  doc.addRow(id, {{"CODICE", "A"}, {"QUANTITA", 5}, {"QUANTITA1", 0}});
  // This row is done (RUN 1), so its QUANTITA1 must stay 1 through every call, neither cleared nor
  // raised to 3.
  doc.addRow(id, {{"CODICE", "B"}, {"QUANTITA", 3}, {"QUANTITA1", 1}, {"RUN", 1}});
  doc.addRow(id, {{"CODICE", "C"}, {"QUANTITA", 2}, {"QUANTITA1", 0}});
  // Opens the rows anew each time, so it sees the quantities that were saved and not those held in
  // the recordset given to InvertiQta.
  auto toProcess = [&] {
    auto rs = doc.rows(id);
    std::vector<double> out;
    for (; !rs->eof(); rs->MoveNext()) out.push_back(rs->field("QUANTITA1").toDouble());
    return out;
  };
  auto rows = doc.rows(id);
  docengine::InvertiQta(1, rows);
  EXPECT_EQ(toProcess(), (std::vector<double>{5, 1, 2}));
  docengine::InvertiQta(1, rows);
  EXPECT_EQ(toProcess(), (std::vector<double>{0, 1, 0}));
  // A third call on the same recordset shows that the inversion still reaches all the rows after
  // the earlier passes.
  docengine::InvertiQta(1, rows);
  EXPECT_EQ(toProcess(), (std::vector<double>{5, 1, 2}));
  EXPECT_TRUE(platform::ui::Dialogs::shown().empty());
}

// Counts the calls to setFocus, which lets the tests check that the focus returns to the bar only
// after a change.
class RowFlagsBar : public docengine::CommandBar {
 public:
  int focused = 0;
  void setFocus() override { ++focused; }
};

// A customer order whose rows the flag tools act on: a priced row marked done after its
// quantity was reduced from 5 to 2, a text row, and a priced row done without a first
// quantity kept.
class RowFlagsOrder : public RowFlagsDb {
 protected:
  void SetUp() override {
    RowFlagsDb::SetUp();
    // A skip raised in the base SetUp returns from that function alone, so without this check the
    // set-up below would carry on for a skipped test.
    if (IsSkipped()) return;
    // Short known texts for the messages, which the cases then compare with the boxes shown.
    openDictionary({{74, "M74"}, {75, "M75"}, {294, "M294"}});
    doc = std::make_unique<testsupport::DocumentFixture>(*inst, 6);
    id = doc->addHeader({{"NUMERO", 1}, {"DATA", "150325"}});
    doc->addRow(id, {{"SQZ", 1},
                     {"CODICE", "A"},
                     {"QUANTITA", 2},
                     {"QUANTITA2", 5},
                     {"RUN", 1},
                     {"PREZZ_VEND", 10}});
    // Without an article code, quantity or price the row has no amount, and that is what allows
    // the note flag on it.
    doc->addRow(id, {{"SQZ", 2}, {"CODICE", ""}, {"QUANTITA", 0}, {"PREZZ_VEND", 0}});
    doc->addRow(id, {{"SQZ", 3},
                     {"CODICE", "C"},
                     {"QUANTITA", 3},
                     {"QUANTITA2", QVariant()},
                     {"RUN", 1},
                     {"PREZZ_VEND", 10}});
  }
  // The rows positioned on the row of position `row` (0 = first).
  Recordset::Ptr rowsOn(int row) {
    auto rows = doc->rows(id);
    for (int i = 0; i < row; ++i) rows->MoveNext();
    return rows;
  }
  // Goes through a new recordset each time, so it returns the stored value even while another
  // recordset holds a pending change.
  QVariant stored(int row, const char* column) { return rowsOn(row)->field(column).Value(); }

  // Held by pointer because the fixture needs the database instance, which exists only once the
  // base SetUp has run.
  std::unique_ptr<testsupport::DocumentFixture> doc;
  qlonglong id = 0;
};

// Each case presses one tool on one row and checks everything the press may affect: the return
// value, the tool, the focus, the boxes, the stored flag and the stored quantity.
TEST_P(RowFlagsOrder, ToolsToggleTheFlagsOfTheCurrentRow) {
  namespace ui = platform::ui;
  struct OnOffCase {
    const char* name;
    int row;
    int mode;
    const char* column;
    bool pressedBefore;
    int answer;  // 0: no question expected
    int tag;
    bool changed;
    // Only looked at when the case expects a change; otherwise the stored flag is compared with
    // its value before the call.
    double value;     // the column afterwards
    double quantity;  // QUANTITA afterwards
    QStringList boxes;
  };
  // Clearing RUN on the first row restores QUANTITA from QUANTITA2, so 2 becomes 5; on the third
  // row QUANTITA2 is null and the 3 stays. The note flag asks nothing: it is refused with a
  // message on the first row, which has a quantity and a price, and set at once on the text row.
  const std::vector<OnOffCase> onOffCases = {
      {"ClearingDonePutsBackTheQuantityFirstEntered",
       0,
       0,
       "RUN",
       true,
       ui::vbYes,
       1,
       true,
       0,
       5,
       {"M74"}},
      {"ClearingDoneWithoutFirstQuantityKeepsIt",
       2,
       0,
       "RUN",
       true,
       ui::vbYes,
       1,
       true,
       0,
       3,
       {"M74"}},
      {"AnsweringNoChangesNothing", 0, 1, "ESCL", false, ui::vbNo, 1, false, 0, 2, {"M75"}},
      {"ExcludedAfterYes", 0, 1, "ESCL", false, ui::vbYes, 1, true, 1, 2, {"M75"}},
      {"NoteOnARowWithAnAmountIsRefused", 0, 2, "VX10", false, 0, 1, false, 0, 2, {"M294"}},
      {"NoteOnATextRow", 1, 2, "VX10", false, 0, 1, true, 1, 0, {}},
      {"RowsWithoutTagDoNothing", 0, 0, "RUN", true, 0, 0, false, 1, 2, {}},
  };
  for (const OnOffCase& c : onOffCases) {
    SCOPED_TRACE(c.name);
    // The boxes are compared as a complete list, so those of the previous case must go first.
    ui::Dialogs::clearShown();
    if (c.answer) ui::Dialogs::queueAnswer(c.answer);
    auto rows = rowsOn(c.row);
    // Taken before the call, as it serves twice: as the expected value when nothing changes, and
    // to restore the row at the end of the case.
    const QVariant before = rows->field(c.column).Value();
    RowFlagsTool done, excluded, note;
    // Modes 0, 1 and 2 stand for the done, excluded and note tools. Only the one concerned is
    // prepared and checked.
    RowFlagsTool* tool = c.mode == 0 ? &done : c.mode == 1 ? &excluded : &note;
    tool->down = c.pressedBefore;
    RowFlagsBar bar;
    EXPECT_EQ(docengine::VerifEsegEsclFEOnOff(c.mode, {&done, &excluded, &note, &bar}, rows, c.tag,
                                              c.column),
              c.changed);
    EXPECT_EQ(tool->down, c.changed ? !c.pressedBefore : c.pressedBefore);
    EXPECT_EQ(bar.focused, c.changed ? 1 : 0);
    EXPECT_EQ(testsupport::boxTexts(), c.boxes);
    // An answer left in the queue would mean that the expected question was never asked, and it
    // would be used up by a later case.
    EXPECT_EQ(ui::Dialogs::pendingAnswers(), 0);
    EXPECT_DOUBLE_EQ(stored(c.row, c.column).toDouble(), c.changed ? c.value : before.toDouble());
    EXPECT_DOUBLE_EQ(stored(c.row, "QUANTITA").toDouble(), c.quantity);
    // The case leaves the row as it found it for the next one.
    doc->cn->Execute("UPDATE " + doc->rowsTable + " SET " + c.column + " = ?, QUANTITA = ? " +
                         "WHERE NUMERO_DOC = ? AND SQZ = ?",
                     {before,
                      c.row == 0   ? 2
                      : c.row == 1 ? 0
                                   : 3,
                      id, c.row + 1});
  }
}

// The order window's rows command bar: its check tools show the current row and toggle it.
TEST_P(RowFlagsOrder, RowsCommandBarOfAWindowShowsAndTogglesTheRow) {
  namespace ui = platform::ui;
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* bands = new ui::ToolBands(&window, layout, "ActiveBarPP");
  ui::Band* principale = bands->addBand("Principale", ui::BandKind::ToolBar);
  // RowsCommandBar finds the tools by these names in the band "Principale", so they must match
  // exactly.
  for (const char* name : {"Eseguito", "Escluso", "FE_Note"})
    principale->addTool(name, {.caption = name, .type = ui::ToolType::Check});
  window.show();
  docengine::RowsCommandBar bar(*bands);
  auto rows = rowsOn(0);
  bool enabled = false;
  docengine::VerifEsegEsclFE(1, bar.tools(), *rows, 1, enabled);
  // The first row of the order is done but not excluded, so "Eseguito" is checked and "Escluso" is
  // enabled yet unchecked.
  EXPECT_TRUE(bands->at("Principale", "Eseguito").checked());
  EXPECT_TRUE(bands->at("Principale", "Escluso").enabled());
  EXPECT_FALSE(bands->at("Principale", "Escluso").checked());
  ui::Dialogs::queueAnswer(ui::vbYes);
  EXPECT_TRUE(docengine::VerifEsegEsclFEOnOff(1, bar.tools(), rows, 1, "ESCL"));
  EXPECT_TRUE(bands->at("Principale", "Escluso").checked());
  // The tool and the stored flag must agree: the toggle reached the database and not just the
  // button.
  EXPECT_EQ(stored(0, "ESCL").toLongLong(), 1);
  // A bar without the note tool leaves it out.
  QWidget other;
  auto* otherBands = new ui::ToolBands(&other, new QVBoxLayout(&other), "ActiveBarPP");
  otherBands->addBand("Principale", ui::BandKind::ToolBar)
      ->addTool("Eseguito", {.caption = "Eseguito", .type = ui::ToolType::Check});
  docengine::RowsCommandBar partial(*otherBands);
  // A tool missing from the bar is handed over as a null pointer, so whoever uses tools() must
  // check each one.
  EXPECT_NE(partial.tools().done, nullptr);
  EXPECT_EQ(partial.tools().note, nullptr);
  // Mode 2 works on the note tool, which is null here: the call must cope with that and report no
  // change.
  EXPECT_FALSE(docengine::VerifEsegEsclFEOnOff(2, partial.tools(), rows, 1, "VX10"));
}

// A row held by another window: the lock holder is shown, and neither the tool nor the row
// keep the change, so nothing is saved later by accident.
TEST_P(RowFlagsOrder, HeldRowLeavesToolAndRowAsTheyWere) {
  // A second recordset on the same row plays the other window.
  auto other = rowsOn(0);
  int lockFlag = 0;
  // A result of 0 means the lock was obtained. The test stops otherwise, as without a held row the
  // rest would prove nothing. The flag filled here is passed back when the lock is released.
  ASSERT_EQ(core::BlockDBAdo(1, other, "SQZ", lockFlag), 0);
  auto rows = rowsOn(0);
  RowFlagsTool done, excluded, note;
  RowFlagsBar bar;
  done.down = true;
  EXPECT_FALSE(docengine::VerifEsegEsclFEOnOff(0, {&done, &excluded, &note, &bar}, rows, 1, "RUN"));
  EXPECT_TRUE(done.down);
  EXPECT_EQ(bar.focused, 0);
  // The change to RUN and QUANTITA must be cancelled and not left pending, because moving to
  // another row would then save it.
  EXPECT_EQ(rows->EditMode(), platform::db::adEditNone);
  ASSERT_EQ(platform::ui::Dialogs::shown().size(), 2u);  // the question, then the holder
  EXPECT_TRUE(platform::ui::Dialogs::shown().back().text.contains("Database Name: MOVIMENT"))
      << platform::ui::Dialogs::shown().back().text.toStdString();
  core::SBlockDBAdo(other, false, lockFlag);
  EXPECT_EQ(stored(0, "RUN").toLongLong(), 1);
  EXPECT_DOUBLE_EQ(stored(0, "QUANTITA").toDouble(), 2);
  // The row moves on and comes back without a pending change being saved.
  rows->MoveNext();
  rows->MovePrevious();
  EXPECT_EQ(stored(0, "RUN").toLongLong(), 1);
}

// A header is fulfilled once no row has a quantity left that is not excluded; orders keep
// their state text, other documents get the fulfilled state of coded list 12.
TEST_P(RowFlagsDb, HeaderFulfilledWhenNoOpenRowIsLeft) {
  // Entry 1 of coded list 12 supplies the text "Evaso" that fulfilled documents other than orders
  // must show.
  openDictionary({}, {{12, 0, "Da evadere"}, {12, 1, "Evaso"}});
  struct FulfilCase {
    const char* name;
    int code;
    std::vector<QVariantMap> rows;
    int rundoc;
    const char* evaso;
  };
  // A quantity above zero counts as open only when ESCL is 0. A null ESCL does not count as 0, so
  // a header with 3 left on such a row is fulfilled, and so is one without rows. Codes 6 and 7 set
  // RUNDOC but keep the text "old".
  const std::vector<FulfilCase> fulfilCases = {
      {"OpenRowKeepsTheQuoteOpen", 5, {{{"QUANTITA", 2}, {"ESCL", 0}}}, 0, "old"},
      {"OnlyExcludedRowLeft",
       5,
       {{{"QUANTITA", 2}, {"ESCL", 1}}, {{"QUANTITA", 0}, {"ESCL", 0}}},
       1,
       "Evaso"},
      {"NullExclusionIsNotOpen", 5, {{{"QUANTITA", 3}, {"ESCL", QVariant()}}}, 1, "Evaso"},
      {"CustomerOrderKeepsItsStateText", 6, {{{"QUANTITA", 0}, {"ESCL", 0}}}, 1, "old"},
      {"SupplierOrderKeepsItsStateText", 7, {}, 1, "old"},
  };
  for (const FulfilCase& c : fulfilCases) {
    SCOPED_TRACE(c.name);
    testsupport::DocumentFixture doc(*inst, c.code);
    const qlonglong id = doc.addHeader({{"NUMERO", 1}, {"DATA", "150325"}, {"EVASO", "old"}});
    // Proves that only the rows of the given document count: if the whole table were looked at,
    // the open quantity of 9 would keep every header at RUNDOC 0.
    const qlonglong otherId = doc.addHeader({{"NUMERO", 2}, {"DATA", "150325"}});
    doc.addRow(otherId, {{"QUANTITA", 9}, {"ESCL", 0}});  // another document's open row
    for (const QVariantMap& r : c.rows) doc.addRow(id, r);
    auto head = doc.header(id);
    docengine::EvasOrdTesta(id, doc.rowsTable, head, doc.rows(id));
    auto saved = doc.header(id);
    EXPECT_EQ(saved->field("RUNDOC").toLongLong(), c.rundoc);
    EXPECT_EQ(saved->field("EVASO").toString(), c.evaso);
    // Code 5 occurs in three cases, so its tables are emptied to let each case start with its own
    // rows only.
    doc.cn->Execute("DELETE FROM " + doc.rowsTable);
    doc.cn->Execute("DELETE FROM " + doc.head);
  }
  EXPECT_TRUE(platform::ui::Dialogs::shown().empty());
  // A rows table name that is not a name is refused before any statement runs.
  testsupport::DocumentFixture doc(*inst, 5);
  const qlonglong id = doc.addHeader({{"NUMERO", 3}, {"DATA", "150325"}});
  docengine::EvasOrdTesta(id, "tbMovvPR; DROP TABLE tbMovPR", doc.header(id), doc.rows(id));
  ASSERT_EQ(platform::ui::Dialogs::shown().size(), 1u);
  EXPECT_TRUE(platform::ui::Dialogs::shown().front().text.contains("Sect. EvasOrdTesta()"));
  // The header has no rows, which for the supplier order above was enough to set RUNDOC to 1. The
  // 0 here therefore shows that the call stopped before updating the header.
  EXPECT_EQ(doc.header(id)->field("RUNDOC").toLongLong(), 0);
}

// Each fixture class is a suite of its own and has to be instantiated separately for its tests to
// run on both backends.
ZUMEL_BOTH_BACKENDS(RowFlagsDb);
ZUMEL_BOTH_BACKENDS(RowFlagsOrder);

}  // namespace
