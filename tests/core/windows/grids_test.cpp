// Grid, tab and chart helpers of the record windows, with real widgets under the offscreen
// platform and real catalogs of both backends: locking and unlocking the list tab, saving a
// grid's pending edit, the grid's column list, conditions from a flex grid, scroll-bar
// ranges, the first visible column, the decimal key and a chart's value axis.

#include "core/windows/grids.h"

#include <QApplication>
#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>
#include <QValueAxis>
#include <array>

#include "core/text/dizionform.h"
#include "platform/db/datacontrol.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "tests/support/core_fixture.h"
#include "tests/support/widgets.h"

namespace {

using testsupport::boxTexts;

using coretest::CoreDbTest;
using platform::db::DataControl;
using platform::db::Recordset;
namespace db = platform::db;
namespace ui = platform::ui;

// Scripted boxes and a fresh session for the tests without a catalog.
class GridsTest : public ::testing::Test {
 protected:
  // The session is global: a dictionary or PrdfCod set by one test would otherwise reach the next,
  // so it is reset on both sides.
  void SetUp() override {
    core::resetSession();
    ui::Dialogs::startScript();
    ui::Dialogs::clearShown();
  }
  void TearDown() override {
    // These settings are static and apply to the grid class, not to one grid. Clearing them keeps
    // the formats one test installs out of the grids of later tests.
    ui::DataGrid::setDisplayFormatter(nullptr);
    ui::DataGrid::setEditConversions(nullptr, nullptr);
    ui::DataGrid::setHeaderRoles({});
    ui::Dialogs::stopScript();
    core::resetSession();
  }
};

// ---- the list tab ---------------------------------------------------------------------

// A record window: the tab control with the list on tab 0 and fields on tab 1.
struct GridRecordWindow {
  GridRecordWindow() {
    // The layout and the pages become children of the window, which deletes them; the pointers
    // kept in this struct own nothing.
    auto* layout = new QVBoxLayout(&window);
    tab = new ui::SSTab(&window);
    layout->addWidget(tab);
    tab->addTab(new QWidget, "Elenco");
    auto* page = new QWidget;
    auto* fields = new QVBoxLayout(page);
    tab->addTab(page, "Dati");
    text1 = new QLineEdit(page);
    // The object names matter: control() searches by them, and VrfSSTab writes them into the tab
    // control's tag.
    text1->setObjectName("Text1");
    textNom = new QLineEdit(page);
    textNom->setObjectName("TextNom1");
    mask = new ui::MaskEdBox(page, "MaskEdBox1");
    combo = new QComboBox(page);
    combo->setObjectName("Combo1");
    combo->addItems({"A", "B"});
    // Filling the empty combo box makes its first item current. Tracking starts after that, so the
    // selection made by filling it comes too early to be tracked.
    ui::TrackChanges(combo);
    check = new QCheckBox("Chiuso", page);
    check->setObjectName("Check1");
    ui::TrackChanges(check);
    memo = new QPlainTextEdit(page);
    memo->setObjectName("Text9");
    button = new QPushButton(page);
    button->setObjectName("Command1");
    for (QWidget* w :
         std::initializer_list<QWidget*>{text1, textNom, mask, combo, check, memo, button})
      fields->addWidget(w);
    // The fields' page is in front, so its controls can take the focus and tab 0 can be locked
    // without being the current tab.
    tab->setTab(1);
  }
  // Needed by the tests that type, click or check the focus: Qt gives the keyboard focus to a
  // widget in the active window.
  void show() {
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }
  // Gives null for a name that isn't in the window.
  QWidget* control(const QString& name) { return window.findChild<QWidget*>(name); }

  QWidget window;
  ui::SSTab* tab;
  QLineEdit* text1;
  QLineEdit* textNom;
  ui::MaskEdBox* mask;
  QComboBox* combo;
  QCheckBox* check;
  QPlainTextEdit* memo;
  QPushButton* button;
};

// One call of VrfSSTab: the active control and the state before it, then the state of tab 0 and
// the tag expected after it.
struct LockCase {
  const char* control;
  bool changed;
  bool tab0EnabledBefore;
  bool tab0EnabledAfter;
  const char* tag;
};
// GoogleTest calls this to describe a failing case; without it the parameter would appear as raw
// bytes.
void PrintTo(const LockCase& c, std::ostream* os) {
  *os << c.control << (c.changed ? " changed" : " unchanged")
      << (c.tab0EnabledBefore ? ", list open" : ", list locked");
}

// GridsTest is already a test class, so the parameter comes in through WithParamInterface rather
// than through a second test base.
class VrfSSTabTest : public GridsTest, public ::testing::WithParamInterface<LockCase> {};

TEST_P(VrfSSTabTest, LocksTheListTabOnceTheActiveFieldChanged) {
  const LockCase& c = GetParam();
  GridRecordWindow w;
  QWidget* active = w.control(c.control);
  ASSERT_NE(active, nullptr) << c.control;
  // The flag is set directly, so the same steps serve text boxes, check boxes and buttons alike.
  ui::SetDataChanged(active, c.changed);
  w.tab->setTabEnabled(0, c.tab0EnabledBefore);
  core::VrfSSTab(active, w.tab);
  EXPECT_EQ(w.tab->TabEnabled(0), c.tab0EnabledAfter) << c.control;
  EXPECT_EQ(w.tab->Tag(), c.tag) << c.control;
  EXPECT_TRUE(boxTexts().isEmpty());
}

// A changed "Text1" with the list open locks tab 0 and puts "Text1" in the tag; unchanged, it
// leaves the list open and the tag empty. "TextNom1" and the button "Command1" don't lock the list
// even when changed, yet "TextNom1" does get into the tag once the list is locked.
INSTANTIATE_TEST_SUITE_P(
    Cases, VrfSSTabTest,
    ::testing::Values(LockCase{"Text1", true, true, false, "Text1"},
                      // A name box is no field of the record.
                      LockCase{"TextNom1", true, true, true, ""},
                      LockCase{"MaskEdBox1", true, true, false, "MaskEdBox1"},
                      LockCase{"Combo1", true, true, false, "Combo1"},
                      LockCase{"Check1", true, true, false, "Check1"},
                      LockCase{"Text9", true, true, false, "Text9"},
                      LockCase{"Text1", false, true, true, ""},
                      LockCase{"Command1", true, true, true, ""},
                      // Once the tab is locked, the tag follows the active control, changed or not.
                      LockCase{"Text1", false, false, false, "Text1"},
                      LockCase{"TextNom1", false, false, false, "TextNom1"}));

TEST_F(GridsTest, VrfSSTabSeesWhatTheUserTypedAndClicked) {
  GridRecordWindow w;
  w.show();
  // Typing into a text box sets its changed flag.
  w.text1->setFocus();
  QTest::keyClicks(w.text1, "ROSSI");
  core::VrfSSTab(w.text1, w.tab);
  EXPECT_FALSE(w.tab->TabEnabled(0));
  EXPECT_EQ(w.tab->Tag(), "Text1");
  // A click on a check box, and text typed into a multi-line box.
  w.tab->setTabEnabled(0, true);
  // The click goes near the left edge, at half the height, where the box itself is drawn. The
  // layout may stretch the check box, and a click at its centre could then fall beside the part
  // that reacts.
  QTest::mouseClick(w.check, Qt::LeftButton, {}, QPoint(8, w.check->height() / 2));
  // Had the click missed, the checks below would say nothing about VrfSSTab, so the test stops
  // here.
  ASSERT_TRUE(w.check->isChecked());
  core::VrfSSTab(w.check, w.tab);
  EXPECT_FALSE(w.tab->TabEnabled(0));
  // The list is opened again, so that the next lock can come only from the multi-line box.
  w.tab->setTabEnabled(0, true);
  w.memo->setFocus();
  QTest::keyClicks(w.memo, "nota");
  core::VrfSSTab(w.memo, w.tab);
  EXPECT_FALSE(w.tab->TabEnabled(0));
  EXPECT_EQ(w.tab->Tag(), "Text9");
  // Without an active control nothing is named.
  w.tab->setTag("");
  // Tab 0 is still locked at this point, the state in which the tag follows the active control.
  // With a null control the tag stays empty.
  core::VrfSSTab(nullptr, w.tab);
  EXPECT_EQ(w.tab->Tag(), "");
}

TEST_F(GridsTest, TheTabControlsMouseDownLocksTheListBeforeItIsShown) {
  GridRecordWindow w;
  w.show();
  // The signal arrives before the tab control changes page. The focus is then still in the field
  // being edited, and the slot can hand that field to VrfSSTab in time.
  QObject::connect(w.tab, &ui::SSTab::tabMouseDown, w.tab, [&](int, Qt::MouseButton) {
    core::VrfSSTab(QApplication::focusWidget(), w.tab);
  });
  w.mask->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), w.mask);
  // Stands in for typing into the masked box.
  ui::SetDataChanged(w.mask, true);
  QTest::mouseClick(w.tab->tabBar(), Qt::LeftButton, {}, w.tab->tabBar()->tabRect(0).center());
  // The slot locked tab 0 during the press, so the click on it no longer changes the page.
  EXPECT_EQ(w.tab->Tab(), 1);
  EXPECT_EQ(w.tab->Tag(), "MaskEdBox1");
}

struct UnlockCase {
  int mode;
  // The tag beforehand: the name of the control whose change locked the list.
  const char* tag;
  // The control handed to VrfSSTab0, which in mode 2 also receives the focus.
  const char* control;
  bool tab0Visible;
  bool tab0EnabledBefore;
  bool tab0EnabledAfter;
  const char* tagAfter;
};
void PrintTo(const UnlockCase& c, std::ostream* os) {
  *os << "mode " << c.mode << " tag '" << c.tag << "' control " << c.control
      << (c.tab0Visible ? "" : ", list hidden") << (c.tab0EnabledBefore ? ", list open" : "");
}

class VrfSSTab0Test : public GridsTest, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(VrfSSTab0Test, UnlocksTheListTabWhenEditingEnds) {
  const UnlockCase& c = GetParam();
  GridRecordWindow w;
  w.show();
  w.tab->setTabVisible(0, c.tab0Visible);
  w.tab->setTabEnabled(0, c.tab0EnabledBefore);
  w.tab->setTag(c.tag);
  QWidget* control = w.control(c.control);
  // The focus starts on a button that is not the control under test, so a move of the focus, or
  // its absence, can be seen.
  w.button->setFocus();
  core::VrfSSTab0(c.mode, w.tab, control);
  EXPECT_EQ(w.tab->TabEnabled(0), c.tab0EnabledAfter);
  EXPECT_EQ(w.tab->Tag(), c.tagAfter);
  // The tag plays no part in this condition. In the first case the list stays locked because the
  // tag names the same control, and the focus still goes to that control. Mode 1 opens the list
  // but leaves the focus on the button.
  const bool acts = c.mode == 2 && c.tab0Visible && !c.tab0EnabledBefore;
  EXPECT_EQ(QApplication::focusWidget(), acts ? control : w.button);
  EXPECT_TRUE(boxTexts().isEmpty());
}

// With "Text1" in the tag and mode 2, passing "Text1" keeps the list locked, while passing
// "MaskEdBox1" opens it and empties the tag. Mode 1 opens it even when the tag and the control
// agree.
INSTANTIATE_TEST_SUITE_P(Cases, VrfSSTab0Test,
                         ::testing::Values(
                             // The field that holds the pending change keeps the list locked.
                             UnlockCase{2, "Text1", "Text1", true, false, false, "Text1"},
                             UnlockCase{2, "Text1", "MaskEdBox1", true, false, true, ""},
                             UnlockCase{2, "", "Text1", true, false, true, ""},
                             UnlockCase{1, "Text1", "Text1", true, false, true, ""},
                             // Only a visible, locked list tab is touched.
                             UnlockCase{1, "Text1", "Text1", false, false, false, "Text1"},
                             UnlockCase{2, "Text1", "MaskEdBox1", true, true, true, "Text1"}));

TEST_F(GridsTest, VrfSSTab0ReportsAMissingControlWithItsMode) {
  GridRecordWindow w;
  w.tab->setTabEnabled(0, false);
  // Mode 2 needs a control to give the focus to. Null ends in an error box rather than an
  // exception, and the list stays locked.
  core::VrfSSTab0(2, w.tab, nullptr);
  ASSERT_EQ(boxTexts().size(), 1);
  EXPECT_TRUE(boxTexts()[0].contains("Sect. VrfSSTab0(2)")) << boxTexts()[0].toStdString();
  EXPECT_FALSE(w.tab->TabEnabled(0));
  // Emptied so that the count of 1 below covers the second error alone.
  ui::Dialogs::clearShown();
  core::VrfSSTab(w.text1, nullptr);
  ASSERT_EQ(boxTexts().size(), 1);
  EXPECT_TRUE(boxTexts()[0].contains("Sect. VrfSSTab()"));
}

// ---- grids ----------------------------------------------------------------------------

TEST_F(GridsTest, CampiGridListsTheBoundFieldsInColumnOrder) {
  ui::DataGrid grid(nullptr, "GridMov");
  // A grid without columns gives an empty text and no error box, unlike the null grid at the end.
  EXPECT_EQ(core::CampiGrid(&grid), "");
  const char* fields[] = {"CODICE", "", "NOMINATIVO"};
  // The middle column has no field. It is left out together with its separator, so the result is
  // "CODICE, NOMINATIVO" without a gap between two commas.
  for (int i = 0; i < 3; ++i) grid.Columns().Add(i).setDataField(fields[i]);
  EXPECT_EQ(core::CampiGrid(&grid), "CODICE, NOMINATIVO");
  grid.Columns()[1].setDataField("CITTA");
  grid.Columns()[1].setVisible(false);  // hidden columns are part of the query too
  EXPECT_EQ(core::CampiGrid(&grid), "CODICE, CITTA, NOMINATIVO");
  EXPECT_TRUE(boxTexts().isEmpty());
  EXPECT_EQ(core::CampiGrid(nullptr), "");
  ASSERT_EQ(boxTexts().size(), 1);
  EXPECT_TRUE(boxTexts()[0].contains("Sect. CampiGrid() "));
}

// PrdfCod 1 to 4 picks one of the four indexes by position, and leftCol is the column expected at
// the left edge afterwards.
struct SettaCase {
  int prdfCod;
  std::array<int, 4> indexes;
  int leftCol;
};
void PrintTo(const SettaCase& c, std::ostream* os) { *os << "PrdfCod " << c.prdfCod; }

class SettaColGridTest : public GridsTest, public ::testing::WithParamInterface<SettaCase> {};

TEST_P(SettaColGridTest, ScrollsToTheCompanysPreferredColumn) {
  const SettaCase& c = GetParam();
  core::session().PrdfCod = c.prdfCod;
  ui::DataGrid grid(nullptr, "GridMov");
  // Eight columns of 150 pixels make 1200 in a grid 400 wide. Even column 5, which starts at pixel
  // 750, can therefore be scrolled to the left edge; with fewer or narrower columns the scroll bar
  // would stop short of it.
  for (int i = 0; i < 8; ++i) {
    grid.Columns().Add(i).setDataField("C" + QString::number(i));
    grid.Columns()[i].setWidthPixels(150);
  }
  grid.resize(400, 200);
  grid.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  core::SettaColGrid(&grid, c.indexes[0], c.indexes[1], c.indexes[2], c.indexes[3]);
  EXPECT_EQ(grid.LeftCol(), c.leftCol) << "PrdfCod " << c.prdfCod;
}

// PrdfCod 2 takes the second index, 3, and 4 takes the fourth, 5. The values 0 and 5 have no index
// of their own, so the grid stays at column 0.
INSTANTIATE_TEST_SUITE_P(Cases, SettaColGridTest,
                         ::testing::Values(SettaCase{1, {2, 3, 4, 5}, 2},
                                           SettaCase{2, {2, 3, 4, 5}, 3},
                                           SettaCase{4, {2, 3, 4, 5}, 5},
                                           SettaCase{3, {2, 3, 0, 5}, 0},  // index 0: unchanged
                                           SettaCase{0, {2, 3, 4, 5}, 0},
                                           SettaCase{5, {2, 3, 4, 5}, 0}));

struct KeyCase {
  const char* dictionary;
  char key;
  // Tells the point of the numeric keypad from the one on the main keyboard; both send the same
  // character.
  bool keypad;
  const char* format;
  char expected;
};
void PrintTo(const KeyCase& c, std::ostream* os) {
  *os << c.dictionary << " key " << c.key << (c.keypad ? " keypad" : "") << " '" << c.format << "'";
}

class VerifGridTest : public GridsTest, public ::testing::WithParamInterface<KeyCase> {};

// The key pressed on the grid as a person does, from the keyboard or the numeric keypad.
TEST_P(VerifGridTest, TurnsTheKeypadPointIntoACommaInItalianNumberColumns) {
  const KeyCase& c = GetParam();
  core::session().Dizionario = c.dictionary;
  ui::DataGrid grid(nullptr, "GridMovv");
  grid.Columns().Add(0).setDataField("CODICE");
  grid.Columns().Add(1).setDataField("PREZZO");
  grid.Columns()[1].setNumberFormat(c.format);
  // The format belongs to column 1, so that column has to be the current one when the key arrives.
  grid.setCol(1);
  // 0 matches none of the expected keys, so a hook that is never called fails the test.
  int seen = 0;
  // The key is passed by reference: VerifGrid changes it in place, and the value is noted after
  // the call.
  grid.setKeyPressHook([&](int& key) {
    core::VerifGrid(&grid, key);
    seen = key;
  });
  QTest::keyClick(&grid, c.key, c.keypad ? Qt::KeypadModifier : Qt::NoModifier);
  EXPECT_EQ(seen, int(c.expected)) << c.dictionary << " " << c.format;
}

// Three things must come together for '.' to become ',': the keypad, the "Default" dictionary and
// the format "#,###.#0". Each of the other rows changes one of these, or the key, and expects the
// key back as it was.
INSTANTIATE_TEST_SUITE_P(Cases, VerifGridTest,
                         ::testing::Values(KeyCase{"Default", '.', true, "#,###.#0", ','},
                                           KeyCase{"Default", '.', false, "#,###.#0", '.'},
                                           KeyCase{"Default", '.', true, "0.00", '.'},
                                           KeyCase{"Default", '.', true, "", '.'},
                                           KeyCase{"Default", '/', true, "#,###.#0", '/'},
                                           KeyCase{"English", '.', true, "#,###.#0", '.'},
                                           KeyCase{"Spanish", '.', true, "#,###.#0", '.'},
                                           KeyCase{"Arabic", '.', true, "#,###.#0", '.'}));

TEST_F(GridsTest, VerifGridWithoutColumnsLeavesTheKey) {
  ui::DataGrid grid(nullptr, "GridMovv");
  // 46 is the character code of '.', the key that would be converted in a fitting column.
  int key = 46;
  core::VerifGrid(&grid, key);
  EXPECT_EQ(key, 46);
  EXPECT_TRUE(boxTexts().isEmpty());
}

// ---- conditions from a flex grid ------------------------------------------------------

struct QryCase {
  const char* name;
  int mode;
  std::vector<std::vector<QString>> rows;  // value rows, from row 1
  // The flag is passed by reference: excludeIn is its value before the call, excludeOut the one
  // expected after it.
  bool excludeIn;
  // "'" for a text column; empty for a number column, whose values are written bare.
  const char* quote;
  const char* conditionIn;
  const char* expected;
  bool excludeOut;
};
void PrintTo(const QryCase& c, std::ostream* os) { *os << c.name; }

class QryMSFlexGridTest : public GridsTest, public ::testing::WithParamInterface<QryCase> {};

TEST_P(QryMSFlexGridTest, AppendsOneParenthesisedPart) {
  const QryCase& c = GetParam();
  ui::FlexGrid grid(nullptr, "FGridFA");
  grid.setCols(3);
  // One row is kept as the heading, so AddItem places the values from row 1 on.
  grid.setRows(1);
  // The tab character divides the text into cells: an operator goes to column 0 and its value to
  // column 1, while a row with a single value fills column 0 only.
  for (const auto& row : c.rows) grid.AddItem(row.size() > 1 ? row[0] + "\t" + row[1] : row[0]);
  bool exclude = c.excludeIn;
  QString condition = c.conditionIn;
  core::QryMSFlexGrid(c.mode, &grid, exclude, "TIPANA", c.quote, condition);
  EXPECT_EQ(condition, c.expected) << c.name;
  EXPECT_EQ(exclude, c.excludeOut) << c.name;
  EXPECT_TRUE(boxTexts().isEmpty()) << c.name;
}

// Mode 609 takes the operator from column 0, an empty one meaning "=", and the value from column
// 1. In "mode609" the second row is "<>", so it is joined with AND and the flag comes back true.
// In "mode609_after" the second row is an equality and is joined with OR; the flag goes in true
// and comes back false, and the condition already there is kept in front with AND.
INSTANTIATE_TEST_SUITE_P(
    Cases, QryMSFlexGridTest,
    ::testing::Values(
        QryCase{"mode609",
                609,
                {{"", "A"}, {"<>", "B"}},
                false,
                "'",
                "",
                "(TIPANA = 'A' AND TIPANA <> 'B')",
                true},
        QryCase{"mode609_after",
                609,
                {{"=", "A"}, {"", "C"}},
                true,
                "'",
                "CITTA = 'ROMA'",
                "CITTA = 'ROMA' AND (TIPANA = 'A' OR TIPANA = 'C')",
                false},
        QryCase{"mode609_excluding_first",
                609,
                {{"<>", "A"}, {"<>", "B"}},
                false,
                "'",
                "",
                "(TIPANA <> 'A' AND TIPANA <> 'B')",
                true},
        // A quote inside a value is doubled, never ends the literal.
        QryCase{"quoted", 609, {{"", "D'ANGELO"}}, false, "'", "", "(TIPANA = 'D''ANGELO')", false},
        QryCase{"injection",
                0,
                {{"x' OR '1'='1"}},
                false,
                "'",
                "",
                "(TIPANA = 'x'' OR ''1''=''1')",
                false},
        // Other modes: the value in column 0, the caller's flag for every row.
        QryCase{"other_mode",
                1,
                {{"A"}, {"B"}},
                false,
                "'",
                "",
                "(TIPANA = 'A' OR TIPANA = 'B')",
                false},
        QryCase{"other_mode_excluding",
                1,
                {{"A"}, {"B"}},
                true,
                "'",
                "",
                "(TIPANA <> 'A' AND TIPANA <> 'B')",
                true},
        // Number columns: the value is written as a number.
        QryCase{"numbers",
                1,
                {{"12"}, {" 7 "}, {"2.5"}},
                false,
                "",
                "",
                "(TIPANA = 12 OR TIPANA = 7 OR TIPANA = 2.5)",
                false}),
    [](const ::testing::TestParamInfo<QryCase>& testInfo) {
      // GoogleTest takes only letters, digits and underscores in these names and wants each to be
      // unique, which the name field has to respect.
      return std::string(testInfo.param.name);
    });

TEST_F(GridsTest, QryMSFlexGridRefusesTextInANumberColumn) {
  ui::FlexGrid grid(nullptr, "FGridFA");
  grid.setRows(1);
  // With an empty quote this text would enter the condition bare, so a value that isn't a number
  // is refused. The condition then stays exactly as it was, without a half-written part.
  grid.AddItem("1; DELETE FROM tbAnag");
  bool exclude = false;
  QString condition = "CITTA = 'ROMA'";
  core::QryMSFlexGrid(1, &grid, exclude, "NUMERO", "", condition);
  EXPECT_EQ(condition, "CITTA = 'ROMA'");
  ASSERT_EQ(boxTexts().size(), 1);
  EXPECT_TRUE(boxTexts()[0].contains("Sect. QryMSFlexGrid()"));
}

// ---- chart ----------------------------------------------------------------------------

struct ScaleCase {
  double largest;
  double smallest;
  double max;
  double min;
};
void PrintTo(const ScaleCase& c, std::ostream* os) {
  *os << "largest " << QString::number(c.largest, 'g', 12).toStdString() << " smallest "
      << QString::number(c.smallest, 'g', 12).toStdString();
}

class MSChartScaleTest : public GridsTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(MSChartScaleTest, SetsTheValueAxisFromTheTable) {
  const ScaleCase& c = GetParam();
  QChart chart;
  auto* axis = new QValueAxis;
  // -7 and 7 are not values the table gives, so finding one of them afterwards proves that this
  // end of the axis was left alone.
  axis->setRange(-7, 7);
  // The chart takes ownership of the axis, so the test doesn't delete it.
  chart.addAxis(axis, Qt::AlignLeft);
  EXPECT_EQ(core::MSChartScale(&chart, c.largest, c.smallest), 0);
  EXPECT_DOUBLE_EQ(axis->max(), c.max) << c.largest;
  EXPECT_DOUBLE_EQ(axis->min(), c.min) << c.smallest;
}

// The axis counts in thousands, rounded up to a step of the table, and a limit belongs to its own
// step: 1000 gives 1, 1000.5 gives 5, and 150000 gives 200. The minimum mirrors this below zero,
// so -4200 gives -5 and -999 gives -1. A smallest value of 0 or above leaves the minimum.
INSTANTIATE_TEST_SUITE_P(
    Cases, MSChartScaleTest,
    ::testing::Values(ScaleCase{4200, 0, 5, -7}, ScaleCase{1000, 0, 1, -7},
                      ScaleCase{1000.5, 0, 5, -7}, ScaleCase{1, 0, 1, -7},
                      ScaleCase{150000, 0, 200, -7}, ScaleCase{1000000, 0, 1000, -7},
                      // 0 and beyond the table leave the maximum.
                      ScaleCase{0, 0, 7, -7}, ScaleCase{1000001, 0, 7, -7}, ScaleCase{-5, 0, 7, -7},
                      // The minimum with the negative limits.
                      ScaleCase{4200, -4200, 5, -5}, ScaleCase{0, -1000000, 7, -1000},
                      ScaleCase{0, -999, 7, -1}, ScaleCase{0, -2000000, 7, -7},
                      ScaleCase{0, 5, 7, -7}));

TEST_F(GridsTest, MSChartScaleWithoutAValueAxisReportsTheError) {
  QChart chart;
  // The failure shows twice: in the result, -1 instead of 0, and in the error box.
  EXPECT_EQ(core::MSChartScale(&chart, 4200, 0), -1);
  ASSERT_EQ(boxTexts().size(), 1);
  EXPECT_TRUE(boxTexts()[0].contains("Sect. MSChartScale()"));
}

TEST_F(GridsTest, ProgramFormatsShowAndReadNumbersTheRegionalWay) {
  // A document row grid: code, amount, quantity.
  auto rs = Recordset::create();
  // The recordset is built in memory from its field list and needs no catalog.
  rs->appendField("CODICE", db::FieldType::Text, 10);
  rs->appendField("PREZZO", db::FieldType::Double);
  rs->appendField("QTA", db::FieldType::Integer);
  rs->Open();
  rs->AddNew();
  rs->field("CODICE") = QString("A1");
  rs->field("PREZZO") = 1234.5;
  rs->field("QTA") = 3;
  rs->Update();
  // Makes the new row the current one, the row that the grid will show and edit.
  rs->MoveFirst();
  DataControl rows(nullptr, "DatMovv");
  rows.setRecordset(rs);

  core::Session& s = core::session();
  s.IsoPaese = "IT";
  s.Dizionario = "Default";
  // Installs formats for the whole grid class; TearDown takes them out again.
  core::installGridFormats();
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  // Declared after its parent window, the grid is destroyed first and leaves the window's
  // children. In the opposite order the window would delete an object that lives on the stack.
  ui::DataGrid grid(&window, "GridMovv");
  layout->addWidget(&grid);
  grid.setDataSource(&rows);
  // The same hook has to see the keys typed into a cell's editor, which the keypad point below
  // relies on.
  grid.setKeyPressHook([&grid](int& key) { core::VerifGrid(&grid, key); });
  grid.Columns()[1].setNumberFormat("#,###.#0");
  // 1234.5 becomes "1.234,50": a point between the thousands, a comma before the decimals and
  // always two of them. The code column has no format and shows its text unchanged.
  EXPECT_EQ(grid.CellText(0, 1), "1.234,50");
  EXPECT_EQ(grid.CellText(0, 0), "A1");
  // The dictionary's column format outside Italy arrives through the header.
  grid.model()->setHeaderData(2, Qt::Horizontal, "#,##0", core::ColumnNumberFormatRole);
  EXPECT_EQ(grid.Columns()[2].NumberFormat(), "#,##0");

  // The user types "2.75" in the amount, the point on the numeric keypad: it becomes a comma,
  // read as 2.75.
  window.show();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  grid.setFocus();
  grid.setCurrentIndex(grid.model()->index(0, 1));
  // Typing the first character opens the cell's editor, so the editor can be fetched only after
  // this key.
  QTest::keyClick(&grid, '2');
  auto* editor = qobject_cast<QLineEdit*>(grid.indexWidget(grid.model()->index(0, 1)));
  ASSERT_NE(editor, nullptr);
  QTest::keyClick(editor, '.', Qt::KeypadModifier);
  QTest::keyClicks(editor, "75");
  EXPECT_EQ(editor->text(), "2,75");
  // Return ends the editing, and the events still waiting are then handled before the recordset is
  // read.
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents();
  // The record holds the number, not the typed text: "2,75" was read with the comma as the decimal
  // sign.
  EXPECT_DOUBLE_EQ(rs->field("PREZZO").toDouble(), 2.75);
  EXPECT_EQ(grid.CellText(0, 1), "2,75");
  EXPECT_TRUE(boxTexts().isEmpty());
}

// ---- on a catalog ---------------------------------------------------------------------

class GridsDbTest : public CoreDbTest {
 protected:
  void SetUp() override {
    ZUMEL_SKIP_WITHOUT_BACKEND(GetParam());
    CoreDbTest::SetUp();
    // The codes leave a gap on purpose of the checks below: three records, but a highest code of
    // 5. A range taken from a field thus differs from one taken from the number of records.
    cn = customers({{1, "ROSSI MARIO", "MILANO"},
                    {2, "D'ANGELO LUCIA", "ROMA"},
                    {5, "BIANCHI SRL", "TORINO"}});
    dat = std::make_unique<DataControl>(nullptr, "DatMov");
    dat->setConnectionString(cn->ConnectionString());
    // The fixed order makes MoveFirst land on customer 1, whose row the save tests edit and read
    // back.
    dat->setRecordSource("SELECT CODICE, NOMINATIVO, CITTA FROM tbClienti ORDER BY CODICE");
    dat->Refresh();
  }
  void TearDown() override {
    // GoogleTest runs TearDown after a skipped SetUp too. Both pointers are then empty, and
    // resetting them does nothing.
    dat.reset();
    cn.reset();
    core::resetSession();
    CoreDbTest::TearDown();
  }
  QString stored(int code) {
    // Reads the table with a query of its own, so an edit that is only pending in the recordset
    // doesn't show here.
    QSqlQuery q =
        cn->exec("SELECT NOMINATIVO FROM tbClienti WHERE CODICE = " + QString::number(code));
    // A missing row gives a text that can't be mistaken for an empty name.
    return q.next() ? q.value(0).toString() : "<no row>";
  }

  db::Connection::Ptr cn;
  std::unique_ptr<DataControl> dat;
};

struct SaveCase {
  const char* tag;
  bool pending;
  bool saved;
};

TEST_P(GridsDbTest, VerifGridEdtSavesAPendingEditWhenTheTagSaysSo) {
  // The tag counts by the number it starts with, and only a positive one saves: "2 rows" reads as
  // 2 and saves, while "abc", the empty tag, "0" and "-1" don't.
  const std::vector<SaveCase> cases = {
      {"1", true, true},      {"0", true, false},   {"", true, false},  {"-1", true, false},
      {"2 rows", true, true}, {"abc", true, false}, {"1", false, false}};
  ui::DataGrid grid(nullptr, "GridMov");
  grid.setDataSource(dat.get());
  Recordset::Ptr rs = dat->recordset();
  int n = 0;
  for (const SaveCase& c : cases) {
    // Each round has a new name, so a name saved earlier can't pass for this round's.
    const QString name = "EDIT " + QString::number(++n);
    rs->MoveFirst();
    if (c.pending) {
      rs->field("NOMINATIVO") = name;
      // The edit is made in the recordset, so the grid's flag is set by hand, as if the user had
      // typed in the grid.
      grid.setDataChanged(true);
    }
    dat->setTag(c.tag);
    // Read before the call, because the stored name changes along the way: in the second round it
    // is "EDIT 1", saved by the first.
    const QString before = stored(1);
    core::VerifGridEdt(dat.get(), &grid);
    EXPECT_EQ(stored(1), c.saved ? name : before) << "tag " << c.tag;
    // An edit that isn't saved must stay pending, neither written nor dropped.
    EXPECT_EQ(rs->EditMode(), c.saved || !c.pending ? db::adEditNone : db::adEditInProgress)
        << "tag " << c.tag;
    if (c.saved) {
      EXPECT_FALSE(grid.DataChanged()) << "tag " << c.tag;
    }
    // Drops the edit that this round left pending, so the next one starts from a clean record.
    rs->CancelUpdate();
  }
  EXPECT_TRUE(boxTexts().isEmpty());

  // A grid whose content changed but whose record holds no edit: nothing to write.
  dat->setTag("1");
  grid.setDataChanged(true);
  core::VerifGridEdt(dat.get(), &grid);
  // The flag is cleared although nothing was written.
  EXPECT_FALSE(grid.DataChanged());
  // After the last record there is no current record.
  rs->MoveLast();
  rs->MoveNext();
  grid.setDataChanged(true);
  core::VerifGridEdt(dat.get(), &grid);
  // Here the flag stays set: without a current record VerifGridEdt leaves the grid as it is.
  EXPECT_TRUE(grid.DataChanged());
  EXPECT_TRUE(boxTexts().isEmpty());
}

TEST_P(GridsDbTest, VerifGridEdtReportsARefusedSaveWithTheGridsName) {
  ui::DataGrid grid(nullptr, "GridMov");
  grid.setDataSource(dat.get());
  Recordset::Ptr rs = dat->recordset();
  rs->MoveFirst();
  rs->field("CODICE") = 2;  // another customer's code
  dat->setTag("1");
  core::VerifGridEdt(dat.get(), &grid);
  ASSERT_EQ(boxTexts().size(), 1);
  EXPECT_TRUE(boxTexts()[0].contains("Sect. VerifGridEdt() - GridMov"))
      << boxTexts()[0].toStdString();
  // The table keeps the old row.
  EXPECT_EQ(stored(1), "ROSSI MARIO");
  rs->CancelUpdate();
}

TEST_P(GridsDbTest, ElabVHScrollTakesTheRangeFromTheRecordset) {
  QScrollBar bar(Qt::Horizontal);
  // A range unlike the expected ones, so that each new limit must come from the call.
  bar.setRange(10, 20);
  Recordset::Ptr rs = dat->recordset();
  EXPECT_EQ(core::ElabVHScroll(&bar, *rs, "CODICE"), 0);
  // With a field name, the limits are that field's values in the first and last record, 1 and 5,
  // although there are only three records.
  EXPECT_EQ(bar.minimum(), 1);
  EXPECT_EQ(bar.maximum(), 5);
  EXPECT_EQ(rs->AbsolutePosition(), 3);  // left on the last record
  // Moves past the last record, so the next call starts without a current one.
  rs->MoveNext();
  EXPECT_EQ(core::ElabVHScroll(&bar, *rs, ""), 0);
  EXPECT_EQ(bar.minimum(), 1);
  // Without a field name the range runs from 1 to the number of records, and the recordset is left
  // on the first one.
  EXPECT_EQ(bar.maximum(), 3);
  EXPECT_EQ(rs->AbsolutePosition(), 1);
  EXPECT_TRUE(boxTexts().isEmpty());
  // A field that holds no number.
  EXPECT_EQ(core::ElabVHScroll(&bar, *rs, "NOMINATIVO"), 0);
  // The error appears only in the box; the result is 0 here as well, so a caller can't tell from
  // it that the call failed.
  ASSERT_EQ(boxTexts().size(), 1);
  EXPECT_TRUE(boxTexts()[0].contains("Sect. ElabVHScroll()"));

  // An empty recordset changes nothing.
  ui::Dialogs::clearShown();
  bar.setRange(10, 20);
  // A value inside the range, so the bar keeps it as given and a later change of it would show.
  bar.setValue(15);
  auto empty = Recordset::create();
  empty->Open("SELECT CODICE FROM tbClienti WHERE CODICE < 0", cn);
  // Both ways, by field and by count, must leave the limits and the value alone and open no box.
  EXPECT_EQ(core::ElabVHScroll(&bar, *empty, "CODICE"), 0);
  EXPECT_EQ(core::ElabVHScroll(&bar, *empty, ""), 0);
  EXPECT_EQ(bar.minimum(), 10);
  EXPECT_EQ(bar.maximum(), 20);
  EXPECT_EQ(bar.value(), 15);
  EXPECT_TRUE(boxTexts().isEmpty());
}

// Runs each of the catalog tests once per backend, which GetParam() names in SetUp.
ZUMEL_BOTH_BACKENDS(GridsDbTest);

}  // namespace
