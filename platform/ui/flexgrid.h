#pragma once
// The flex grid of the windows (designed names "FGridFA", "MSHFG" ...): a grid of text cells
// addressed by row and column from 0, with fixed (header) rows and columns drawn like
// buttons, a current cell (Row, Col) on which the Cell... properties act, column widths in
// twips, rows added from tab-separated texts, a format string for headers and alignments,
// and merging of neighbouring cells with equal texts. The user moves the current cell; the
// cells are not edited in place.
//
//   FlexGrid* grid = new FlexGrid(this, "FGridFA");
//   grid->setFormatString("^     ...     |^Codice         |^Descrizione");
//   grid->AddItem("<>\tB\tBeta");
//   QString code = grid->TextMatrix(1, 1);
//
// Indexes outside the grid throw std::out_of_range (the control's "Subscript out of range").

#include <QColor>
#include <QSet>
#include <QString>
#include <QTableWidget>

namespace platform::ui {

class FlexGrid : public QTableWidget {
  Q_OBJECT
  Q_PROPERTY(int Rows READ Rows WRITE setRows)
  Q_PROPERTY(int Cols READ Cols WRITE setCols)

 public:
  // Alignments of columns and cells (flexAlign...): general puts numbers right, texts left.
  enum Alignment {
    flexAlignLeftTop = 0,
    flexAlignLeftCenter = 1,
    flexAlignLeftBottom = 2,
    flexAlignCenterTop = 3,
    flexAlignCenterCenter = 4,
    flexAlignCenterBottom = 5,
    flexAlignRightTop = 6,
    flexAlignRightCenter = 7,
    flexAlignRightBottom = 8,
    flexAlignGeneral = 9,
  };
  // Merging (MergeCells): cells of rows marked with MergeRow merge across, cells of columns
  // marked with MergeCol merge down, when their texts are equal and not empty. Restricted
  // rows merge across only where the row above merged the same cells; restricted columns
  // merge down only where the column to the left merged the same cells.
  enum MergeMode {
    flexMergeNever = 0,
    flexMergeFree = 1,
    flexMergeRestrictRows = 2,
    flexMergeRestrictColumns = 3,
    flexMergeRestrictAll = 4,
  };

  // Two rows and two columns, one of each fixed, as the control starts.
  explicit FlexGrid(QWidget* parent = nullptr, const QString& name = QStringLiteral("MSFlexGrid1"));

  int Rows() const { return rowCount(); }
  void setRows(int rows);
  int Cols() const { return columnCount(); }
  void setCols(int cols);
  int FixedRows() const { return fixedRows_; }
  void setFixedRows(int rows);
  int FixedCols() const { return fixedCols_; }
  void setFixedCols(int cols);

  Q_INVOKABLE QString TextMatrix(int row, int col) const;
  Q_INVOKABLE void setTextMatrix(int row, int col, const QString& text);

  // The current cell; a fixed cell may be made current from code.
  int Row() const { return row_; }
  void setRow(int row);
  int Col() const { return col_; }
  void setCol(int col);
  QString Text() const { return TextMatrix(row_, col_); }
  void setText(const QString& text) { setTextMatrix(row_, col_, text); }
  // First data row scrolled into view.
  int TopRow() const;
  void setTopRow(int row);

  // Column widths in twips.
  double ColWidth(int col) const;
  void setColWidth(int col, double twips);
  int ColAlignment(int col) const;
  void setColAlignment(int col, int alignment);

  // Properties of the current cell. A colour never set gives an invalid QColor.
  QColor CellBackColor() const;
  void setCellBackColor(const QColor& color);
  QColor CellForeColor() const;
  void setCellForeColor(const QColor& color);
  bool CellFontBold() const;
  void setCellFontBold(bool bold);
  int CellAlignment() const;
  void setCellAlignment(int alignment);
  // The current cell's position and size in twips, relative to the grid.
  double CellLeft() const;
  double CellTop() const;
  double CellWidth() const;
  double CellHeight() const;

  // Empties every cell (texts and cell formats); rows and columns stay.
  void Clear();
  // Adds a row at `index` (-1: at the end) whose cells take the tab-separated parts of
  // `item` from column 0.
  void AddItem(const QString& item, int index = -1);
  // Removes a row; the last data row cannot be removed (std::logic_error).
  void RemoveItem(int index);

  // "|"-separated columns, each an optional alignment ("<" left, "^" centre, ">" right) and
  // the header text of row 0; the columns take the header text's width. Text after ";"
  // gives the header texts of column 0 from row 1.
  QString FormatString() const { return formatString_; }
  void setFormatString(const QString& format);

  int MergeCells() const { return mergeMode_; }
  void setMergeCells(int mode);
  bool MergeRow(int row) const { return mergeRows_.contains(row); }
  void setMergeRow(int row, bool merge);
  bool MergeCol(int col) const { return mergeCols_.contains(col); }
  void setMergeCol(int col, bool merge);

  bool isFixed(int row, int col) const { return row < fixedRows_ || col < fixedCols_; }

 Q_SIGNALS:
  // The current cell is about to change, and has changed.
  void leaveCell();
  void enterCell();

 private:
  QTableWidgetItem* cell(int row, int col);
  QTableWidgetItem* current() { return cell(row_, col_); }
  const QTableWidgetItem* currentItem() const;
  void check(int row, int col, const char* what) const;
  void applyFixed();
  void applyMerges();
  void moveCurrent(int row, int col);

  int fixedRows_ = 1;
  int fixedCols_ = 1;
  int row_ = 1;
  int col_ = 1;
  bool moving_ = false;
  QString formatString_;
  int mergeMode_ = flexMergeNever;
  QSet<int> mergeRows_;
  QSet<int> mergeCols_;
  QHash<int, int> colAlignment_;
};

}  // namespace platform::ui
