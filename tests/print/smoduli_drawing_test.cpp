// The designer's field grid, its panel and the drawing of the module: the marks in their
// twips, the selected field, the rows area's lines, the position bars, the digit table and
// the font of a field, played through the window opened by its opener.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPalette>
#include <QRadioButton>
#include <QRect>
#include <QScrollBar>

#include "core/text/dizion.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/twips.h"
#include "print/moduledesign.h"
#include "tests/print/smoduli_fixture.h"

namespace {

namespace ui = platform::ui;
namespace db = platform::db;
using smodulitest::FieldRow;

// Plays the layout designer's drawing and panel through its real window, then checks the functions
// in print:: that give scales, limits and range rules. The window tests write rows to the
// database, load them with open() and choose(), pick a field with selectField() and change it
// through a box, bar or tool. Results are read back from widgets, record sets and tables.
// Positions in twips are compared within 15, which is one pixel at 96 dpi.
class DesignerDrawingTest : public smodulitest::DesignerTest {
 protected:
  // The kind "Ordine" with a title, a rows area of five columns broken by a total, and one
  // more rows-area column after it.
  void rowsAreaModule() {
    makeKind("X", "Ordine", 1);
    // The run of rows-area columns is fields 2 to 5; the total in field 6 ends it, so field 7
    // stands outside. The columns' start lines and line counts all differ, so a change that
    // spreads from one field to another shows up.
    makeFields("X", 1,
               {{1, "T", "Titolo", "Ordine", 1, 0, 1, 30},
                {2, "I", "Codice", "CODICE", 10, 0, 5, 12},
                {3, "I", "Descrizione", "DESCRIZION", 11, 13, 3, 40},
                {4, "I", "Note", "NOTEART", 12, 13, 2, 40},
                {5, "I", "Prezzo", "PREZZ_VEND", 13, 60, 4, 10},
                {6, "C", "Totale", "", 40, 60, 1, 12},
                {7, "I", "Quantit\u00e0", "QUANTITA", 14, 80, 6, 8},
                {8, "V", "Q.t\u00e0 in lettere", "QTALETT", 20, 0, 1, 20}});
  }
  QWidget* mark(int k) const { return w->drawing->mark(k); }
  QColor fill(int k) const { return mark(k)->palette().color(QPalette::Window); }
  int column(const char* name) { return w->DatModuli->recordset()->fields().indexOf(name); }
  // The column name is put into the text because SQL parameters stand only for values. There is no
  // MODD condition, so it suits a kind with a single module; the test with two modules names MODD
  // in its own queries.
  QVariant fieldValue(int cnt0, const char* column) {
    return stored(QString("SELECT %1 FROM tbModuli WHERE CNT1 = 'X' AND CNT0 = ?").arg(column),
                  {cnt0});
  }
};

TEST_P(DesignerDrawingTest, MarksStandInTheDesignedTwipsAndTheSelectedOneIsFilled) {
  rowsAreaModule();
  open();
  ASSERT_NE(w, nullptr);
  choose("Ordine");
  EXPECT_EQ(mark(0)->objectName(), "Shape10");
  EXPECT_EQ(mark(149)->objectName(), "Shape159");
  // 12 inches: line unit 87, column unit 45; origin 6000, 1000.
  const QWidget* m = mark(5);
  EXPECT_FALSE(m->isHidden());
  EXPECT_NEAR(ui::Left(m), 6000 + 60 * 45, 15);
  EXPECT_NEAR(ui::Top(m), 1000 + 13 * 87, 15);
  EXPECT_NEAR(ui::Width(m), 10 * 45, 15);
  EXPECT_NEAR(ui::Height(m), 4 * 87, 15);
  EXPECT_NEAR(ui::Width(w->drawing->sheet()), 4350, 15);
  EXPECT_NEAR(ui::Height(w->drawing->sheet()), 6100, 15);
  EXPECT_FALSE(w->drawing->strip(0)->isHidden());
  // The first field is selected when the kind is chosen; another row moves the fill.
  EXPECT_EQ(fill(1), QColor(128, 128, 255));
  selectField(5);
  EXPECT_EQ(fill(5), QColor(128, 128, 255));
  EXPECT_EQ(fill(1), print::markColor());
  EXPECT_EQ(w->NomeCampo->text(), "[PREZZ_VEND]");
  EXPECT_EQ(w->VScroll1->maximum(), 69);
  EXPECT_EQ(w->VScroll1->value(), 13);
  EXPECT_EQ(w->HScroll1->maximum(), 96);
  EXPECT_EQ(w->HScroll1->value(), 60);
  EXPECT_TRUE(w->MaskEdBox11->isEnabled());
  // 11 inches: column unit 42, the sheet 4472 x 5739.
  w->Option1->click();
  testsupport::settle();
  EXPECT_EQ(stored("SELECT POLLICI FROM tbMConf WHERE CNT1 = 'X'").toInt(), 11);
  EXPECT_NEAR(ui::Left(mark(5)), 6000 + 60 * 42, 15);
  EXPECT_NEAR(ui::Height(w->drawing->sheet()), 5739, 15);
  EXPECT_EQ(w->VScroll1->maximum(), 65);
  // The digit table belongs to the field "Q.tà in lettere".
  EXPECT_TRUE(w->GridQL->isHidden());
  selectField(8);
  EXPECT_FALSE(w->GridQL->isHidden());
}

TEST_P(DesignerDrawingTest, LinesOfTheRowsAreaGoToEveryColumnOfTheRunButTheNotes) {
  rowsAreaModule();
  open();
  ASSERT_NE(w, nullptr);
  choose("Ordine");
  selectField(2);
  ASSERT_TRUE(w->MaskEdBox1->isEnabled());
  w->MaskEdBox1->setFocus();
  testsupport::type(w->MaskEdBox1, "12");
  testsupport::leave(w->MaskEdBox1);
  testsupport::settle();
  struct Expected {
    int cnt0;
    int lines;
    int line;
  };
  for (const Expected& e : {Expected{2, 12, 10}, Expected{3, 12, 10}, Expected{4, 2, 12},
                            Expected{5, 12, 10}, Expected{7, 6, 14}, Expected{1, 1, 1}}) {
    SCOPED_TRACE(e.cnt0);
    EXPECT_EQ(fieldValue(e.cnt0, "RIGHE").toInt(), e.lines);
    EXPECT_EQ(fieldValue(e.cnt0, "INIZIO_RIG").toInt(), e.line);
  }
  EXPECT_NEAR(ui::Height(mark(3)), 12 * 87, 15);
  // The lines box is for the key columns only.
  selectField(3);
  EXPECT_FALSE(w->MaskEdBox1->isEnabled());
}

TEST_P(DesignerDrawingTest, RangeChecksOfThePanel) {
  rowsAreaModule();
  // One known row is left in the digit table, so row 0 of the grid and the queries below without a
  // WHERE mean the same record.
  ximpostaz->Execute("DELETE FROM tbMQtaLett");
  ximpostaz->Execute("INSERT INTO tbMQtaLett (QTA, LETT) VALUES (1, 'A')");
  open();
  ASSERT_NE(w, nullptr);
  choose("Ordine");

  // A print line of 3 becomes 1.
  selectField(3);
  ui::Dialogs::clearShown();
  w->MaskEdBox11->setFocus();
  testsupport::type(w->MaskEdBox11, "3");
  testsupport::leave(w->MaskEdBox11);
  EXPECT_EQ(shownTexts(), QStringList{core::DizionMsg(276) + " (1-2)!"});
  EXPECT_EQ(w->DatModuli->recordset()->field("POSIZ").Value().toInt(), 1);

  // The vertical bar past the last line: the message, and the line is stored all the same.
  ui::Dialogs::clearShown();
  // QScrollBar clips setValue() to its range, so a stored 68 also proves that the bar reaches that
  // line. The message is a warning only: neither the row nor the mark is moved back.
  w->VScroll1->setValue(68);
  testsupport::settle();
  EXPECT_EQ(shownTexts(), QStringList{core::DizionMsg(278)});
  EXPECT_EQ(fieldValue(3, "INIZIO_RIG").toInt(), 68);
  EXPECT_NEAR(ui::Top(mark(3)), 1000 + 68 * 87, 15);

  // The digit table: a digit of 12 becomes 0, a letter keeps its first character.
  selectField(8);
  ui::Dialogs::clearShown();
  testsupport::typeIntoCell(w->GridQL, 0, 0, "12");
  EXPECT_EQ(shownTexts(), QStringList{core::DizionMsg(276) + " (0-9)!"});
  EXPECT_EQ(stored("SELECT QTA FROM tbMQtaLett").toInt(), 0);
  testsupport::typeIntoCell(w->GridQL, 0, 1, "XY");
  EXPECT_EQ(stored("SELECT LETT FROM tbMQtaLett").toString(), "X");
}

// Marks are numbered 0 to 149 and field k uses mark k, so mark 0 stays unused and field 150 finds
// none. The designer then shows message 277 and writes 0 to that row's CNT2, which makeFields()
// had set to -1; field 149 keeps its flag.
TEST_P(DesignerDrawingTest, FieldWithoutAMarkLosesItsPrintFlag) {
  makeKind("X", "Ordine", 2);
  QList<FieldRow> many;
  for (int k = 1; k <= 150; ++k) many << FieldRow{k, "T", "Testo", "T", k % 60, 0, 1, 5};
  makeFields("X", 1, many);
  makeFields("X", 2, {{1, "T", "Titolo", "Uno", 1, 0, 1, 5}, {2, "T", "Testo", "Due", 2, 0, 1, 5}});
  open();
  ASSERT_NE(w, nullptr);
  choose("Ordine");
  EXPECT_EQ(shownTexts(), QStringList{core::DizionMsg(277)});
  EXPECT_EQ(
      stored("SELECT CNT2 FROM tbModuli WHERE CNT1 = 'X' AND MODD = 1 AND CNT0 = 150").toInt(), 0);
  EXPECT_NE(
      stored("SELECT CNT2 FROM tbModuli WHERE CNT1 = 'X' AND MODD = 1 AND CNT0 = 149").toInt(), 0);
  for (int k = 1; k <= 149; ++k) ASSERT_FALSE(mark(k)->isHidden()) << k;
  // The module with few fields leaves no mark of the first one.
  w->Combo3->setCurrentIndex(1);
  testsupport::settle();
  for (int k = 0; k < print::kModuleMarks; ++k)
    EXPECT_EQ(mark(k)->isHidden(), k != 1 && k != 2) << k;
}

TEST_P(DesignerDrawingTest, FontAndCompressedPrintExcludeEachOther) {
  rowsAreaModule();
  ximpostaz->Execute("UPDATE tbModuli SET COMPRESSO = -1 WHERE CNT1 = 'X' AND CNT0 = 3");
  bool accept = true;
  // The chooser returns the same bold font whether or not it accepts; ok alone tells the designer
  // which it was. It reads accept by reference, so the test can turn a later call into a cancel.
  print::setFieldFontChooser([&](bool& ok, const QFont&, QWidget*) {
    ok = accept;
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(12);
    f.setBold(true);
    return f;
  });
  open();
  ASSERT_NE(w, nullptr);
  choose("Ordine");
  selectField(3);
  EXPECT_EQ(w->tool("Tipo Carattere")->caption(), core::DizionMsg(1340));
  // A chosen font clears the compressed flag.
  clickTool("Tipo Carattere");
  EXPECT_EQ(fieldValue(3, "FONTNAME").toString(), "DejaVu Sans");
  EXPECT_DOUBLE_EQ(fieldValue(3, "FONTSIZE").toDouble(), 12);
  EXPECT_EQ(fieldValue(3, "COMPRESSO").toInt(), 0);
  EXPECT_EQ(w->tool("Tipo Carattere")->caption(), "DejaVu Sans  Size 12  " + core::DizionMsg(1215));
  // The compressed flag clears the font.
  testsupport::click(w->Check3);
  testsupport::settle();
  EXPECT_EQ(fieldValue(3, "FONTNAME").toString(), "");
  EXPECT_NE(fieldValue(3, "COMPRESSO").toInt(), 0);
  // A cancelled dialog clears the field's font.
  clickTool("Tipo Carattere");
  accept = false;
  clickTool("Tipo Carattere");
  EXPECT_EQ(fieldValue(3, "FONTNAME").toString(), "");
  EXPECT_DOUBLE_EQ(fieldValue(3, "FONTSIZE").toDouble(), 0);
  EXPECT_EQ(fieldValue(3, "FONTBOLD").toInt(), 0);
  EXPECT_EQ(w->tool("Tipo Carattere")->caption(), core::DizionMsg(1340));
  print::setFieldFontChooser(nullptr);
}

// Field 1 is a literal text, whose width box opens only for a service session; field 2 can be
// edited in both.
TEST_P(DesignerDrawingTest, ServiceMayEditTheWidthOfEveryField) {
  rowsAreaModule();
  for (const bool service : {false, true}) {
    SCOPED_TRACE(service);
    // Set before open(), so the window is built under the flag; the fixture's TearDown() puts it
    // back to false.
    core::session().UtService = service;
    open();
    ASSERT_NE(w, nullptr);
    choose("Ordine");
    selectField(1);  // a literal text
    EXPECT_EQ(w->MaskEdBox7->isEnabled(), service);
    selectField(2);  // "Codice"
    EXPECT_TRUE(w->MaskEdBox7->isEnabled());
    close();
  }
}

// The same box Check4 writes PIVA for field 1 and PIVA1 for field 2, and Check5 writes SCONTO1 for
// field 3, so the selected field decides the column. Each click must turn the stored value over:
// -1 becomes 0, and 0 becomes non-zero.
TEST_P(DesignerDrawingTest, VatAndDiscountBoxesWriteTheSettingsRow) {
  makeKind("X", "Ordine", 1);
  makeFields("X", 1,
             {{1, "M", "Anagrafica", "", 3, 50, 4, 40},
              {2, "M", "Destinazione", "", 9, 50, 4, 40},
              {3, "I", "Sconto", "SCONTO", 12, 70, 5, 6}});
  ximpostaz->Execute("UPDATE tbMConf SET PIVA = -1, PIVA1 = -1, SCONTO1 = 0 WHERE CNT1 = 'X'");
  open();
  ASSERT_NE(w, nullptr);
  choose("Ordine");
  struct BoxCase {
    int field;
    QCheckBox* box;
    const char* column;
    int before;
  };
  for (const BoxCase& c : {BoxCase{1, w->Check4, "PIVA", -1}, BoxCase{2, w->Check4, "PIVA1", -1},
                           BoxCase{3, w->Check5, "SCONTO1", 0}}) {
    SCOPED_TRACE(c.column);
    selectField(c.field);
    ASSERT_FALSE(c.box->isHidden());
    EXPECT_EQ(c.box->isChecked(), c.before != 0);
    testsupport::click(c.box);
    testsupport::settle();
    EXPECT_NE(c.box->isChecked(), c.before != 0);
    EXPECT_EQ(stored(QString("SELECT %1 FROM tbMConf WHERE CNT1 = 'X'").arg(c.column)).toInt() != 0,
              c.before == 0);
  }
  selectField(3);
  EXPECT_TRUE(w->Check4->isHidden());
}

// Error 3021 from DatConf appears with its number and text, whereas 383 from DatModuli brings up
// no box. The list is cleared between the two, or the first box would still be in it.
TEST_P(DesignerDrawingTest, DataControlErrorsShowTheirNumberAndText) {
  rowsAreaModule();
  open();
  ASSERT_NE(w, nullptr);
  w->DatConf->reportError(3021, QStringLiteral("No current record"));
  EXPECT_EQ(testsupport::boxTexts(), QStringList{"[Error] 3021 - No current record"});
  ui::Dialogs::clearShown();
  w->DatModuli->reportError(383, QStringLiteral("Property is read-only"));
  EXPECT_TRUE(testsupport::boxTexts().isEmpty());
}

ZUMEL_BOTH_BACKENDS(DesignerDrawingTest);

// The designer's range rules, as the boxes apply them.
struct RuleCase {
  const char* name;
  core::RangeRule (*rule)();
  const char* typed;
  bool outOfRange;
  int mended;  // the value written back when out of range
};
// The cases sit on both sides of each limit: 50 passes and 51 fails, 2 passes and 3 fails. A value
// too high is not brought down to the limit: an offset of 51 becomes 0 and a print line of 3
// becomes 1.
const RuleCase kRuleCases[] = {
    {"OffsetAboveFifty", &print::offsetRule, "51", true, 0},
    {"OffsetBelowZero", &print::offsetRule, "-1", true, 0},
    {"OffsetFifty", &print::offsetRule, "50", false, 0},
    {"PrintLineThree", &print::positionRule, "3", true, 1},
    {"PrintLineTwo", &print::positionRule, "2", false, 0},
    {"DigitTwelve", &print::digitRule, "12", true, 0},
    {"DigitNine", &print::digitRule, "9", false, 0},
};

TEST(ModuleDesignRules, ValuesOutOfRangeAreMended) {
  for (const RuleCase& c : kRuleCases) {
    SCOPED_TRACE(c.name);
    const core::RangeOutcome out = core::checkRange(c.rule(), QString::fromLatin1(c.typed));
    EXPECT_EQ(out.outOfRange, c.outOfRange);
    if (c.outOfRange) {
      // An outcome without a value turns into -99, which matches no case and so fails.
      EXPECT_EQ(out.value.value_or(-99), c.mended);
    }
  }
  EXPECT_EQ(print::mendedCopies("0"), "1");
  EXPECT_EQ(print::mendedCopies("3"), "3");
  EXPECT_EQ(print::mendedCopies(""), "");
}

TEST(ModuleDesignRules, ScalesAndBarRangesFollowInchesAndLetter) {
  EXPECT_EQ(print::markRect(12, false, 10, 5, 20, 2), QRect(6450, 1435, 900, 174));
  EXPECT_EQ(print::markRect(12, true, 10, 5, 20, 2), QRect(6330, 1435, 660, 174));
  EXPECT_EQ(print::markRect(11, false, 10, 5, 20, 2), QRect(6420, 1435, 840, 174));
  EXPECT_EQ(print::markRect(11, true, 10, 5, 20, 2), QRect(6310, 1435, 620, 174));
  // Zero inches gives a line unit of 0, so a caller must not divide by it; the sheet is then 2287
  // high and has no strips.
  EXPECT_EQ(print::drawingLineUnit(0), 0);
  EXPECT_EQ(print::sheetSize(0).height, 2287);
  EXPECT_FALSE(print::sheetSize(0).strips);
  EXPECT_EQ(print::lineMaximum("B", 12), 25);
  EXPECT_EQ(print::lineMaximum("F", 11), 65);
  EXPECT_EQ(print::columnMaximum("F", 11, true), 139);
  EXPECT_EQ(print::columnMaximum("F", 12, true), 131);
  EXPECT_EQ(print::columnMaximum("B", 12, false), 107);
  EXPECT_EQ(print::columnMaximum("B", 12, true), 144);
}

}  // namespace
