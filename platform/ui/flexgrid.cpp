/*
 * Gives a QTableWidget fixed rows and columns, a current cell addressed by number, sizes in twips
 * and merging of equal neighbours. The Cell... methods work on row_ and col_, which moveCurrent()
 * sets for code and the currentCellChanged handler sets for the user; moving_ keeps the handler
 * quiet while code moves the cell. Texts, colours and alignments live in table items that cell()
 * creates on demand, and FlexDelegate supplies at paint time what an item leaves unset. Methods
 * that change texts or the number of rows or columns call applyMerges(), which rebuilds the spans
 * from the texts.
 */
#include "platform/ui/flexgrid.h"

#include <QHeaderView>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <stdexcept>
#include <vector>

#include "platform/ui/numbertext.h"
#include "platform/ui/twips.h"

namespace platform::ui {

namespace {

constexpr int kFlexAlignRole = Qt::UserRole + 1;  // the cell's own flexAlign... value
constexpr int kTextMargin = 6;                    // pixels beside a header text

// The values run down first, then across: 7 gives 7 / 3 = 2 (right) and 7 % 3 = 1 (centred
// vertically). A value outside 0 to 8 gives left, centred vertically.
Qt::Alignment toQt(int flex) {
  if (flex < 0 || flex > 8) return Qt::AlignLeft | Qt::AlignVCenter;
  static const Qt::Alignment across[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
  static const Qt::Alignment down[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
  return across[flex / 3] | down[flex % 3];
}

bool looksNumeric(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return false;
  return ReadNumber(t).has_value();
}

// Fixed cells are drawn like buttons; cells without an alignment of their own take their
// column's.
class FlexDelegate : public QStyledItemDelegate {
 public:
  explicit FlexDelegate(FlexGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    // The base class first fills the option from the item's own roles; the code below replaces
    // only what the item does not define, so a fixed cell with its own colour keeps it.
    QStyledItemDelegate::initStyleOption(option, index);
    if (grid_->isFixed(index.row(), index.column())) {
      if (!index.data(Qt::BackgroundRole).isValid())
        option->backgroundBrush = grid_->palette().button();
      if (!index.data(Qt::ForegroundRole).isValid())
        option->palette.setBrush(QPalette::Text, grid_->palette().buttonText());
    }
    if (!index.data(Qt::TextAlignmentRole).isValid()) {
      // General alignment is decided cell by cell from the text, so one column can show numbers at
      // the right and words at the left.
      const int a = grid_->ColAlignment(index.column());
      if (a == FlexGrid::flexAlignGeneral)
        option->displayAlignment =
            (looksNumeric(index.data().toString()) ? Qt::AlignRight : Qt::AlignLeft) |
            Qt::AlignVCenter;
      else
        option->displayAlignment = toQt(a);
    }
  }

 private:
  FlexGrid* grid_;
};

}  // namespace

FlexGrid::FlexGrid(QWidget* parent, const QString& name) : QTableWidget(2, 2, parent) {
  setObjectName(name);
  horizontalHeader()->hide();
  verticalHeader()->hide();
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  setItemDelegate(new FlexDelegate(this));
  connect(this, &QTableWidget::currentCellChanged, this, [this](int r, int c, int, int) {
    // moveCurrent() emits its own signals, so its setCurrentCell() must not be handled here as
    // well. Negative numbers mean that the table has no current cell.
    if (moving_ || r < 0 || c < 0) return;
    // The user cannot make a fixed cell current: the nearest data cell is.
    if (isFixed(r, c) && fixedRows_ < rowCount() && fixedCols_ < columnCount()) {
      // setCurrentCell() emits this same signal again; the guard stops the nested call and this
      // one goes on with the corrected cell. With one fixed row and column, a click on (0, 3) ends
      // at (1, 3).
      QScopedValueRollback<bool> guard(moving_, true);
      r = std::max(r, fixedRows_);
      c = std::max(c, fixedCols_);
      setCurrentCell(r, c);
    }
    if (r == row_ && c == col_) return;
    // leaveCell goes out while row_ and col_ still name the old cell, enterCell once they name the
    // new one; handlers that read the current cell depend on this order.
    Q_EMIT leaveCell();
    row_ = r;
    col_ = c;
    Q_EMIT enterCell();
  });
  moveCurrent(1, 1);
}

void FlexGrid::check(int row, int col, const char* what) const {
  if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount())
    throw std::out_of_range(std::string("Subscript out of range: ") + what + " (" +
                            std::to_string(row) + ", " + std::to_string(col) + ") of " +
                            objectName().toStdString());
}

// A table cell has no item until something is stored in it. The new item gets the flags for its
// fixed or data position here, since applyFixed() only visits items that exist.
QTableWidgetItem* FlexGrid::cell(int row, int col) {
  check(row, col, "cell");
  QTableWidgetItem* it = item(row, col);
  if (!it) {
    it = new QTableWidgetItem();
    it->setFlags(isFixed(row, col) ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    setItem(row, col, it);
  }
  return it;
}

// Returns null for a cell without an item, so reading a property creates nothing. Throws when the
// current cell lies outside the grid, as after setRows(0), which leaves row_ at -1.
const QTableWidgetItem* FlexGrid::currentItem() const {
  check(row_, col_, "current cell");
  return item(row_, col_);
}

void FlexGrid::applyFixed() {
  for (int r = 0; r < rowCount(); ++r)
    for (int c = 0; c < columnCount(); ++c)
      if (QTableWidgetItem* it = item(r, c))
        it->setFlags(isFixed(r, c) ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  viewport()->update();
}

void FlexGrid::moveCurrent(int row, int col) {
  const bool changed = row != row_ || col != col_;
  if (changed) Q_EMIT leaveCell();
  row_ = row;
  col_ = col;
  {
    // The guard also lets code make a fixed cell current, which the handler would move to a data
    // cell. It ends before enterCell, so moves made by the user while that signal is handled are
    // followed again.
    QScopedValueRollback<bool> guard(moving_, true);
    if (row >= 0 && col >= 0 && row < rowCount() && col < columnCount()) setCurrentCell(row, col);
  }
  if (changed) Q_EMIT enterCell();
}

void FlexGrid::setRows(int rows) {
  if (rows < 0) throw std::out_of_range("Invalid Rows value");
  setRowCount(rows);
  fixedRows_ = std::min(fixedRows_, rows);
  // Keeps the current row inside a shrunken grid: row 5 of a grid cut to 3 rows becomes 2, and
  // with 0 rows it becomes -1.
  moveCurrent(std::min(row_, rows - 1), col_);
  applyMerges();
}

void FlexGrid::setCols(int cols) {
  if (cols < 0) throw std::out_of_range("Invalid Cols value");
  setColumnCount(cols);
  fixedCols_ = std::min(fixedCols_, cols);
  moveCurrent(row_, std::min(col_, cols - 1));
  applyMerges();
}

void FlexGrid::setFixedRows(int rows) {
  if (rows < 0 || rows > rowCount()) throw std::out_of_range("Invalid FixedRows value");
  fixedRows_ = rows;
  applyFixed();
}

void FlexGrid::setFixedCols(int cols) {
  if (cols < 0 || cols > columnCount()) throw std::out_of_range("Invalid FixedCols value");
  fixedCols_ = cols;
  applyFixed();
}

QString FlexGrid::TextMatrix(int row, int col) const {
  check(row, col, "TextMatrix");
  const QTableWidgetItem* it = item(row, col);
  return it ? it->text() : QString();
}

// While merging is on, each call rebuilds the spans of the whole grid; setting the merge mode
// after filling a large grid avoids that work.
void FlexGrid::setTextMatrix(int row, int col, const QString& text) {
  cell(row, col)->setText(text);
  applyMerges();
}

void FlexGrid::setRow(int row) {
  // col_ is -1 after setCols(0). Checking column 0 in its place lets Row and Col be set one after
  // the other once the grid has cells again.
  check(row, std::max(col_, 0), "Row");
  moveCurrent(row, col_);
}

void FlexGrid::setCol(int col) {
  check(std::max(row_, 0), col, "Col");
  moveCurrent(row_, col);
}

int FlexGrid::TopRow() const {
  const int r = rowAt(0);
  // The first visible row is never reported as a fixed one while a data row exists: unscrolled
  // with one fixed row, rowAt(0) is 0 and the result is 1. An empty grid gives 0.
  return std::max(r < 0 ? 0 : r, std::min(fixedRows_, rowCount() - 1));
}

void FlexGrid::setTopRow(int row) {
  check(row, 0, "TopRow");
  // The scroll bar's range may still be that of the old row count, and setValue() would clamp to
  // it. The value can be a row number because the constructor chose ScrollPerItem.
  updateGeometries();
  verticalScrollBar()->setValue(row);
}

double FlexGrid::ColWidth(int col) const {
  check(0, col, "ColWidth");
  return PixelsToTwipsX(columnWidth(col), this);
}

void FlexGrid::setColWidth(int col, double twips) {
  // Column -1 means every column.
  const int px = std::max(0, TwipsToPixelsX(twips, this));
  if (col == -1) {
    for (int c = 0; c < columnCount(); ++c) setColumnWidth(c, px);
    return;
  }
  check(0, col, "ColWidth");
  setColumnWidth(col, px);
}

int FlexGrid::ColAlignment(int col) const { return colAlignment_.value(col, flexAlignGeneral); }

void FlexGrid::setColAlignment(int col, int alignment) {
  if (col == -1) {
    // Only the columns present now are set; one added later, without an entry, has general
    // alignment.
    for (int c = 0; c < columnCount(); ++c) colAlignment_[c] = alignment;
  } else {
    check(0, col, "ColAlignment");
    colAlignment_[col] = alignment;
  }
  viewport()->update();
}

QColor FlexGrid::CellBackColor() const {
  const QTableWidgetItem* it = currentItem();
  // An invalid colour means that the cell has none of its own, which a caller can tell from black.
  return it && it->background().style() != Qt::NoBrush ? it->background().color() : QColor();
}
void FlexGrid::setCellBackColor(const QColor& color) { current()->setBackground(color); }

QColor FlexGrid::CellForeColor() const {
  const QTableWidgetItem* it = currentItem();
  return it && it->foreground().style() != Qt::NoBrush ? it->foreground().color() : QColor();
}
void FlexGrid::setCellForeColor(const QColor& color) { current()->setForeground(color); }

bool FlexGrid::CellFontBold() const {
  const QTableWidgetItem* it = currentItem();
  return it && it->data(Qt::FontRole).isValid() && it->font().bold();
}
void FlexGrid::setCellFontBold(bool bold) {
  QTableWidgetItem* it = current();
  // An item without a font returns a default QFont, not the grid's, so the grid's font is the base
  // for the first change.
  QFont f = it->data(Qt::FontRole).isValid() ? it->font() : font();
  f.setBold(bold);
  it->setFont(f);
}

int FlexGrid::CellAlignment() const {
  const QTableWidgetItem* it = currentItem();
  return it && it->data(kFlexAlignRole).isValid() ? it->data(kFlexAlignRole).toInt()
                                                  : ColAlignment(col_);
}
void FlexGrid::setCellAlignment(int alignment) {
  QTableWidgetItem* it = current();
  // The number is kept beside the Qt flags so that CellAlignment() can return it unchanged.
  // General leaves the Qt role empty, and the delegate then draws the cell by its column's
  // alignment.
  it->setData(kFlexAlignRole, alignment);
  if (alignment == flexAlignGeneral)
    it->setData(Qt::TextAlignmentRole, QVariant());
  else
    it->setTextAlignment(toQt(alignment));
}

double FlexGrid::CellLeft() const {
  check(row_, col_, "CellLeft");
  // visualRect() counts from the viewport; adding the viewport's offset makes the position
  // relative to the grid widget.
  return PixelsToTwipsX(visualRect(model()->index(row_, col_)).x() + viewport()->x(), this);
}
double FlexGrid::CellTop() const {
  check(row_, col_, "CellTop");
  return PixelsToTwipsY(visualRect(model()->index(row_, col_)).y() + viewport()->y(), this);
}
// The size of the current cell, grid line included (a merged cell spans its columns).
double FlexGrid::CellWidth() const {
  check(row_, col_, "CellWidth");
  int px = 0;
  for (int c = col_; c < col_ + columnSpan(row_, col_) && c < columnCount(); ++c)
    px += columnWidth(c);
  return PixelsToTwipsX(px, this);
}
double FlexGrid::CellHeight() const {
  check(row_, col_, "CellHeight");
  int px = 0;
  for (int r = row_; r < row_ + rowSpan(row_, col_) && r < rowCount(); ++r) px += rowHeight(r);
  return PixelsToTwipsY(px, this);
}

void FlexGrid::Clear() {
  clearContents();
  clearSpans();
  applyMerges();
}

void FlexGrid::AddItem(const QString& itemText, int index) {
  const int at = index < 0 ? rowCount() : index;
  if (at > rowCount())
    throw std::out_of_range("Subscript out of range: AddItem " + std::to_string(at));
  // Qt keeps the current cell on its content when a row goes in above it, so the moveCurrent()
  // below is needed to return to the old numbers; it emits no signals because row_ and col_ do not
  // change. Parts beyond the last column are dropped.
  insertRow(at);
  const QStringList parts = itemText.split(QLatin1Char('\t'));
  for (int c = 0; c < parts.size() && c < columnCount(); ++c) cell(at, c)->setText(parts[c]);
  // Row and Col keep their numbers.
  moveCurrent(row_, col_);
  applyMerges();
}

void FlexGrid::RemoveItem(int index) {
  check(index, 0, "RemoveItem");
  // With one fixed row and two rows in all, removing row 1 throws, while a fixed row may still be
  // removed.
  if (index >= fixedRows_ && rowCount() - fixedRows_ <= 1)
    throw std::logic_error("Cannot remove last non-fixed row");
  removeRow(index);
  moveCurrent(std::min(row_, rowCount() - 1), col_);
  applyMerges();
}

// "<Name|>Amount;A|B" gives two columns, Name aligned left and Amount right, and writes A and B
// into column 0 of rows 1 and 2. A part that is empty changes nothing, and a column without a
// marker keeps its alignment.
void FlexGrid::setFormatString(const QString& format) {
  formatString_ = format;
  const int semi = format.indexOf(QLatin1Char(';'));
  const QString colPart = semi >= 0 ? format.left(semi) : format;
  const QString rowPart = semi >= 0 ? format.mid(semi + 1) : QString();
  const QFontMetrics fm(font());
  if (!colPart.isEmpty()) {
    const QStringList cols = colPart.split(QLatin1Char('|'));
    setCols(int(cols.size()));
    for (int c = 0; c < cols.size(); ++c) {
      QString text = cols[c];
      if (text.startsWith(QLatin1Char('<')) || text.startsWith(QLatin1Char('^')) ||
          text.startsWith(QLatin1Char('>'))) {
        const QChar a = text.at(0);
        text = text.mid(1);
        colAlignment_[c] = a == QLatin1Char('<')   ? flexAlignLeftCenter
                           : a == QLatin1Char('^') ? flexAlignCenterCenter
                                                   : flexAlignRightCenter;
      }
      if (rowCount() > 0) cell(0, c)->setText(text);
      if (!text.isEmpty()) setColumnWidth(c, fm.horizontalAdvance(text) + 2 * kTextMargin);
    }
  }
  if (!rowPart.isEmpty()) {
    const QStringList rows = rowPart.split(QLatin1Char('|'));
    // Row 0 holds the column titles, so three row titles need four rows. Rows are only added here,
    // whereas the column part sets the exact number of columns.
    if (rowCount() < rows.size() + 1) setRows(int(rows.size()) + 1);
    int widest = 0;
    for (int r = 0; r < rows.size(); ++r) {
      if (columnCount() > 0) cell(r + 1, 0)->setText(rows[r]);
      widest = std::max(widest, fm.horizontalAdvance(rows[r]));
    }
    if (columnCount() > 0 && widest > 0) setColumnWidth(0, widest + 2 * kTextMargin);
  }
  applyMerges();
  viewport()->update();
}

void FlexGrid::setMergeCells(int mode) {
  mergeMode_ = mode;
  // applyMerges() returns at once for flexMergeNever, so the old spans have to be removed here.
  clearSpans();
  applyMerges();
}

void FlexGrid::setMergeRow(int row, bool merge) {
  // The number is not checked: a row can be marked before it exists, and applyMerges() looks only
  // at rows that do.
  if (merge)
    mergeRows_.insert(row);
  else
    mergeRows_.remove(row);
  clearSpans();
  applyMerges();
}

void FlexGrid::setMergeCol(int col, bool merge) {
  if (merge)
    mergeCols_.insert(col);
  else
    mergeCols_.remove(col);
  clearSpans();
  applyMerges();
}

// Merges across first, then down, and leaves cells joined across out of the second pass, since
// spans must not overlap. Every cell starts as a group of its own; across and down then record
// where its run begins, which the restricted modes compare with the previous row or column.
void FlexGrid::applyMerges() {
  if (mergeMode_ == flexMergeNever) return;
  clearSpans();
  const int rows = rowCount(), cols = columnCount();
  const bool restrictRows =
      mergeMode_ == flexMergeRestrictRows || mergeMode_ == flexMergeRestrictAll;
  const bool restrictCols =
      mergeMode_ == flexMergeRestrictColumns || mergeMode_ == flexMergeRestrictAll;
  auto text = [this](int r, int c) {
    const QTableWidgetItem* it = item(r, c);
    return it ? it->text() : QString();
  };
  // Group of each cell across (the column its run starts at) and down (the row).
  std::vector<std::vector<int>> across(static_cast<size_t>(rows),
                                       std::vector<int>(static_cast<size_t>(cols)));
  std::vector<std::vector<int>> down(static_cast<size_t>(cols),
                                     std::vector<int>(static_cast<size_t>(rows)));
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) across[size_t(r)][size_t(c)] = c;
  for (int c = 0; c < cols; ++c)
    for (int r = 0; r < rows; ++r) down[size_t(c)][size_t(r)] = r;

  for (int r = 0; r < rows; ++r) {
    if (!mergeRows_.contains(r)) continue;
    for (int c = 0; c < cols;) {
      const QString t = text(r, c);
      int len = 1;
      // Empty cells do not merge. In a restricted mode a run also ends where the row above starts
      // another group: under X X Y Y, merged with starts 0 0 2 2, a row A A A A becomes two spans
      // of two cells.
      while (!t.isEmpty() && c + len < cols && text(r, c + len) == t &&
             (!restrictRows || r == 0 ||
              across[size_t(r - 1)][size_t(c + len)] == across[size_t(r - 1)][size_t(c)]))
        ++len;
      for (int k = 0; k < len; ++k) across[size_t(r)][size_t(c + k)] = c;
      if (len > 1) setSpan(r, c, 1, len);
      c += len;
    }
  }
  auto spannedAcross = [&](int r, int c) {
    // A cell is part of a run if the run starts in an earlier column, or if it is the start and
    // its right neighbour shares it.
    const int start = across[size_t(r)][size_t(c)];
    return start != c || (c + 1 < cols && across[size_t(r)][size_t(c + 1)] == start);
  };
  for (int c = 0; c < cols; ++c) {
    if (!mergeCols_.contains(c)) continue;
    for (int r = 0; r < rows;) {
      const QString t = text(r, c);
      int len = 1;
      // A cell already joined across keeps a length of 1, so the loop just steps over it.
      if (!spannedAcross(r, c)) {
        while (!t.isEmpty() && r + len < rows && text(r + len, c) == t &&
               !spannedAcross(r + len, c) &&
               (!restrictCols || c == 0 ||
                down[size_t(c - 1)][size_t(r + len)] == down[size_t(c - 1)][size_t(r)]))
          ++len;
      }
      for (int k = 0; k < len; ++k) down[size_t(c)][size_t(r + k)] = r;
      if (len > 1) setSpan(r, c, len, 1);
      r += len;
    }
  }
}

}  // namespace platform::ui
