// The flex grid: cells by row and column, fixed rows and columns, rows added from tab-separated
// texts, the current cell and its properties, widths in twips, the format string and merged
// cells, with a real widget under the offscreen platform.
#include "platform/ui/flexgrid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

using platform::ui::FlexGrid;

namespace {

class FlexGridTest : public ::testing::Test {
 protected:
  void SetUp() override { grid.resize(500, 300); }
  void show() {
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  }
  // The texts of a row, joined by "|".
  QString row(int r) const {
    QStringList out;
    for (int c = 0; c < grid.Cols(); ++c) out << grid.TextMatrix(r, c);
    return out.join('|');
  }
  FlexGrid grid{nullptr, "FGridFA"};
};

TEST_F(FlexGridTest, StartsWithTwoRowsAndColumnsOneOfEachFixed) {
  FlexGrid plain;
  EXPECT_EQ(plain.objectName(), "MSFlexGrid1");
  EXPECT_EQ(plain.Rows(), 2);
  EXPECT_EQ(plain.Cols(), 2);
  EXPECT_EQ(plain.FixedRows(), 1);
  EXPECT_EQ(plain.FixedCols(), 1);
  EXPECT_EQ(plain.Row(), 1);
  EXPECT_EQ(plain.Col(), 1);
  EXPECT_TRUE(plain.isFixed(0, 1));
  EXPECT_TRUE(plain.isFixed(1, 0));
  EXPECT_FALSE(plain.isFixed(1, 1));
}

TEST_F(FlexGridTest, TextMatrixReadsAndWritesCellsAndRefusesOthers) {
  grid.setRows(4);
  grid.setCols(3);
  grid.setTextMatrix(0, 1, "Codice");
  grid.setTextMatrix(3, 2, "Gamma");
  EXPECT_EQ(grid.TextMatrix(0, 1), "Codice");
  EXPECT_EQ(grid.TextMatrix(3, 2), "Gamma");
  EXPECT_EQ(grid.TextMatrix(2, 2), "");
  EXPECT_THROW(grid.TextMatrix(4, 0), std::out_of_range);
  EXPECT_THROW(grid.setTextMatrix(0, 3, "x"), std::out_of_range);
  EXPECT_THROW(grid.TextMatrix(-1, 0), std::out_of_range);
  // The current cell's text.
  grid.setRow(3);
  grid.setCol(2);
  EXPECT_EQ(grid.Text(), "Gamma");
  grid.setText("Delta");
  EXPECT_EQ(grid.TextMatrix(3, 2), "Delta");
  EXPECT_THROW(grid.setRow(4), std::out_of_range);
  // Fewer rows drop the last ones; Row follows.
  grid.setRows(2);
  EXPECT_EQ(grid.Row(), 1);
  EXPECT_THROW(grid.TextMatrix(3, 2), std::out_of_range);

  // The window texts reach the header row by name, as for any flex grid.
  EXPECT_EQ(grid.property("Rows").toInt(), 2);
  ASSERT_TRUE(QMetaObject::invokeMethod(&grid, "setTextMatrix", Q_ARG(int, 0), Q_ARG(int, 2),
                                        Q_ARG(QString, "Description")));
  EXPECT_EQ(grid.TextMatrix(0, 2), "Description");
}

TEST_F(FlexGridTest, AddItemSplitsTabsAndRemoveItemKeepsOneDataRow) {
  grid.setCols(3);
  grid.setRows(1);
  grid.AddItem("=\tA\tAlfa");
  grid.AddItem("<>\tB");
  grid.AddItem("x\ty\tz\textra ignored");
  grid.AddItem("first", 1);
  ASSERT_EQ(grid.Rows(), 5);
  EXPECT_EQ(row(1), "first||");
  EXPECT_EQ(row(2), "=|A|Alfa");
  EXPECT_EQ(row(3), "<>|B|");
  EXPECT_EQ(row(4), "x|y|z");
  EXPECT_THROW(grid.AddItem("far", 9), std::out_of_range);
  grid.RemoveItem(1);
  EXPECT_EQ(grid.Rows(), 4);
  EXPECT_EQ(row(1), "=|A|Alfa");
  grid.RemoveItem(3);
  grid.RemoveItem(2);
  EXPECT_EQ(grid.Rows(), 2);
  EXPECT_THROW(grid.RemoveItem(1), std::logic_error);
  EXPECT_THROW(grid.RemoveItem(5), std::out_of_range);
}

TEST_F(FlexGridTest, CellPropertiesActOnTheCurrentCellAndClearTakesThemAway) {
  grid.setRows(3);
  grid.setCols(3);
  grid.setRow(2);
  grid.setCol(1);
  EXPECT_FALSE(grid.CellBackColor().isValid());
  grid.setCellBackColor(QColor(230, 237, 255));
  grid.setCellForeColor(Qt::red);
  grid.setCellFontBold(true);
  grid.setCellAlignment(FlexGrid::flexAlignCenterCenter);
  grid.setText("12");
  EXPECT_EQ(grid.CellBackColor(), QColor(230, 237, 255));
  EXPECT_EQ(grid.CellForeColor(), QColor(Qt::red));
  EXPECT_TRUE(grid.CellFontBold());
  EXPECT_EQ(grid.CellAlignment(), FlexGrid::flexAlignCenterCenter);
  EXPECT_EQ(grid.item(2, 1)->textAlignment(), int(Qt::AlignCenter));
  // Another cell is untouched.
  grid.setCol(2);
  EXPECT_FALSE(grid.CellBackColor().isValid());
  EXPECT_FALSE(grid.CellFontBold());
  EXPECT_EQ(grid.CellAlignment(), FlexGrid::flexAlignGeneral);
  // A fixed cell may be current from code (the header row).
  grid.setRow(0);
  grid.setText("Heading");
  EXPECT_EQ(grid.TextMatrix(0, 2), "Heading");

  grid.Clear();
  EXPECT_EQ(grid.Rows(), 3);
  EXPECT_EQ(grid.Cols(), 3);
  EXPECT_EQ(grid.TextMatrix(0, 2), "");
  grid.setRow(2);
  grid.setCol(1);
  EXPECT_EQ(grid.Text(), "");
  EXPECT_FALSE(grid.CellBackColor().isValid());
}

TEST_F(FlexGridTest, WidthsAndCellPlacesAreInTwips) {
  grid.setCols(4);
  grid.setColWidth(1, 1500);
  EXPECT_EQ(grid.columnWidth(1), 100);  // 15 twips to the pixel at 96 dpi
  EXPECT_DOUBLE_EQ(grid.ColWidth(1), 1500);
  grid.setColWidth(3, 0);  // a zero-width column holds data nobody sees
  EXPECT_EQ(grid.columnWidth(3), 0);
  grid.setColWidth(-1, 600);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(grid.columnWidth(c), 40) << c;
  EXPECT_THROW(grid.ColWidth(4), std::out_of_range);
  show();
  grid.setRow(1);
  grid.setCol(2);
  const QRect cell = grid.visualRect(grid.model()->index(1, 2));
  EXPECT_DOUBLE_EQ(grid.CellLeft(), (cell.x() + grid.viewport()->x()) * 15.0);
  EXPECT_DOUBLE_EQ(grid.CellWidth(), 600);
  EXPECT_DOUBLE_EQ(grid.CellHeight(), grid.rowHeight(1) * 15.0);
}

TEST_F(FlexGridTest, FormatStringGivesColumnsHeadersAlignmentsAndWidths) {
  const QString code = "Codice         ";
  grid.setFormatString("^     ...     |<" + code + "|>Importo");
  EXPECT_EQ(grid.Cols(), 3);
  EXPECT_EQ(grid.TextMatrix(0, 0), "     ...     ");
  EXPECT_EQ(grid.TextMatrix(0, 1), code);
  EXPECT_EQ(grid.TextMatrix(0, 2), "Importo");
  EXPECT_EQ(grid.ColAlignment(0), FlexGrid::flexAlignCenterCenter);
  EXPECT_EQ(grid.ColAlignment(1), FlexGrid::flexAlignLeftCenter);
  EXPECT_EQ(grid.ColAlignment(2), FlexGrid::flexAlignRightCenter);
  // The header's blanks make the column wider.
  EXPECT_GT(grid.columnWidth(1), grid.fontMetrics().horizontalAdvance("Codice"));
  EXPECT_GE(grid.columnWidth(1), grid.fontMetrics().horizontalAdvance(code));
  EXPECT_EQ(grid.FormatString(), "^     ...     |<" + code + "|>Importo");

  // Row headers after ";".
  FlexGrid days;
  days.setFormatString("|Lun|Mar;Mattina|Pomeriggio");
  EXPECT_EQ(days.Cols(), 3);
  EXPECT_EQ(days.Rows(), 3);
  EXPECT_EQ(days.TextMatrix(0, 1), "Lun");
  EXPECT_EQ(days.TextMatrix(2, 0), "Pomeriggio");
}

TEST_F(FlexGridTest, TheUserMovesOnDataCellsOnly) {
  grid.setRows(4);
  grid.setCols(3);
  show();
  QSignalSpy entered(&grid, &FlexGrid::enterCell);
  QSignalSpy left(&grid, &FlexGrid::leaveCell);
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                    grid.visualRect(grid.model()->index(2, 2)).center());
  EXPECT_EQ(grid.Row(), 2);
  EXPECT_EQ(grid.Col(), 2);
  EXPECT_EQ(entered.count(), 1);
  EXPECT_EQ(left.count(), 1);
  // A click on the header row lands on the first data row below it.
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                    grid.visualRect(grid.model()->index(0, 2)).center());
  EXPECT_EQ(grid.Row(), 1);
  EXPECT_EQ(grid.Col(), 2);
  EXPECT_EQ(grid.currentRow(), 1);
  // Cells are not edited in place.
  QTest::keyClicks(&grid, "abc");
  EXPECT_EQ(grid.TextMatrix(1, 2), "");
}

struct MergeCase {
  const char* name;
  int mode;
  std::vector<int> mergeRows;
  std::vector<int> mergeCols;
  // (row, col) -> expected (rowSpan, colSpan)
  std::vector<std::tuple<int, int, int, int>> spans;
};
void PrintTo(const MergeCase& c, std::ostream* os) { *os << c.name; }

class FlexGridMergeTest : public ::testing::TestWithParam<MergeCase> {};

TEST_P(FlexGridMergeTest, EqualNeighboursMergeAsAskedFor) {
  const MergeCase& c = GetParam();
  // Rows: header, then an outline of group and subgroup.
  FlexGrid grid;
  grid.setCols(3);
  grid.setRows(1);
  grid.setTextMatrix(0, 0, "Gruppo");
  grid.setTextMatrix(0, 1, "Gruppo");
  grid.setTextMatrix(0, 2, "Voce");
  grid.AddItem("A\tX\t1");
  grid.AddItem("A\tX\t2");
  grid.AddItem("B\tX\t3");
  grid.AddItem("B\tY\t3");
  for (int r : c.mergeRows) grid.setMergeRow(r, true);
  for (int col : c.mergeCols) grid.setMergeCol(col, true);
  grid.setMergeCells(c.mode);
  for (const auto& [r, col, rs, cs] : c.spans) {
    EXPECT_EQ(grid.rowSpan(r, col), rs) << c.name << " at " << r << "," << col;
    EXPECT_EQ(grid.columnSpan(r, col), cs) << c.name << " at " << r << "," << col;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FlexGridMergeTest,
    ::testing::Values(
        MergeCase{"never", FlexGrid::flexMergeNever, {0}, {0, 1}, {{0, 0, 1, 1}, {1, 0, 1, 1}}},
        MergeCase{"free across the header", FlexGrid::flexMergeFree, {0}, {}, {{0, 0, 1, 2}}},
        // Column 1 merges X over rows 1 to 3 although the group changes at row 3.
        MergeCase{"free down",
                  FlexGrid::flexMergeFree,
                  {},
                  {0, 1, 2},
                  {{1, 0, 2, 1}, {3, 0, 2, 1}, {1, 1, 3, 1}, {3, 2, 2, 1}}},
        // Restricted: column 1 merges only inside the groups of column 0; column 2 only
        // inside the merged cells of column 1.
        MergeCase{"restricted down",
                  FlexGrid::flexMergeRestrictColumns,
                  {},
                  {0, 1, 2},
                  {{1, 0, 2, 1}, {1, 1, 2, 1}, {3, 1, 1, 1}, {3, 2, 1, 1}}},
        // A merged header row keeps its cells out of the columns' merging.
        MergeCase{"both", FlexGrid::flexMergeFree, {0}, {0}, {{0, 0, 1, 2}, {1, 0, 2, 1}}}),
    [](const ::testing::TestParamInfo<MergeCase>& testInfo) {
      std::string n = testInfo.param.name;
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

}  // namespace
