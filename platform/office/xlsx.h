#pragma once
// Excel workbooks (.xlsx) without Excel: the package is opened with QuaZip and its parts edited
// as XML. What the callers need of the spreadsheet program is here: the worksheets by name,
// clearing the contents of a range (formats stay, as Excel's ClearContents keeps them), writing
// rows of typed values from a cell, formulas with English function names, number formats, the
// fill-down of a formula with its relative references moved, the recalculation of the workbook
// when it is next opened, and an atomic save (the file is replaced only by a complete copy).
//
// Rows and columns are numbered from 1, as on the sheet. Paths are native paths.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace platform::office {

// A cell reference ("B7", "$B$7"), a range ("A2:D5000"), whole columns ("M:N", "D") or whole
// rows ("3:5"). Whole columns run over every row, whole rows over every column.
struct XlsxRange {
  int firstRow = 0;
  int firstColumn = 0;
  int lastRow = 0;
  int lastColumn = 0;

  bool isValid() const { return firstRow > 0 && firstColumn > 0; }
  bool contains(int row, int column) const {
    return row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn;
  }
  // Parses a reference; an invalid range when the text is none.
  static XlsxRange parse(const QString& reference);
  static XlsxRange cell(int row, int column) { return {row, column, row, column}; }
};

inline constexpr int kXlsxMaxRows = 1048576;
inline constexpr int kXlsxMaxColumns = 16384;

// The column letters of a column number: 1 -> "A", 27 -> "AA"; 0 when the text is none.
QString xlsxColumnName(int column);
int xlsxColumnNumber(const QString& letters);
// "B7" for row 7, column 2.
QString xlsxCellName(int row, int column);

// Moves the relative references of a formula by a number of rows and columns, as copying the
// formula does: "A1*$B$1+B$2" moved one row down is "A2*$B$1+B$2". Texts in quotes, function
// names and sheet names stay.
QString xlsxMoveFormula(const QString& formula, int rows, int columns);

// A cell's value as a reader sees it: empty, a number, a text, a truth value or an error text.
struct XlsxValue {
  enum class Kind { Empty, Number, Text, Boolean, Error };
  Kind kind = Kind::Empty;
  double number = 0;
  QString text;

  // Invalid for an empty cell, else a double, a QString or a bool (an error as its text).
  QVariant toVariant() const;
};

class XlsxWorkbook;
struct XlsxSheetData;

class XlsxSheet {
 public:
  ~XlsxSheet();
  XlsxSheet(const XlsxSheet&) = delete;
  XlsxSheet& operator=(const XlsxSheet&) = delete;

  QString name() const;

  // Empties the values and formulas of the cells in the range; their formats stay.
  void clearContents(const XlsxRange& range);
  // Writes one value: an invalid or null QVariant empties the cell's content, numbers are
  // numbers, booleans truth values, dates and date-times date serial numbers (formatted as
  // dates when the cell has no number format of its own), anything else its text.
  void setValue(int row, int column, const QVariant& value);
  // Writes the values of a row from a cell to the right, as copying a recordset does.
  void writeRow(int row, int column, const QVariantList& values);
  // Writes rows from a cell downwards; returns the number of rows written.
  int writeRows(int row, int column, const QList<QVariantList>& rows);
  // Sets a formula with English function names and commas between arguments; a leading "="
  // is optional. Its value is computed when the workbook is next opened.
  void setFormula(int row, int column, const QString& formula);
  // Gives the cells of the range the number format ("General", "0.00", "#,##0", "dd/mm/yyyy"
  // ...). Whole columns also give it to the columns, so cells written later take it.
  void setNumberFormat(const XlsxRange& range, const QString& format);
  // Copies the first row of the range into its other rows: values, formats, and formulas with
  // their relative references moved down.
  void fillDown(const XlsxRange& range);

  XlsxValue value(int row, int column) const;
  // The formula of a cell without the leading "=", empty when it holds none.
  QString formula(int row, int column) const;
  // The number format code of a cell ("General" when it has none).
  QString numberFormat(int row, int column) const;
  // The last row that holds a cell, 0 for an empty sheet.
  int lastRow() const;

 private:
  friend class XlsxWorkbook;
  XlsxSheet(XlsxWorkbook* workbook, std::unique_ptr<XlsxSheetData> data);
  XlsxWorkbook* workbook_;
  std::unique_ptr<XlsxSheetData> data_;
};

struct XlsxWorkbookData;
struct Package;

// A row of a new worksheet: its number and its cells' texts from column A. A text that begins
// with "=" is a formula (English function names, "," between arguments), an empty text leaves
// its cell empty, any other text is written as text.
struct XlsxNewRow {
  int row = 0;
  QStringList cells;
};
// A worksheet of a new workbook: its name and its rows, written in their order.
struct XlsxNewSheet {
  QString name;
  QList<XlsxNewRow> rows;
};

// Writes a new workbook at `path`, replacing the file only with a complete copy: the worksheets
// in their order (at least one; names differing without regard to case), with their rows, and
// the mark to recalculate when a formula was written. False with a message otherwise.
bool writeNewWorkbook(const QString& path, const QList<XlsxNewSheet>& sheets, QString* error);

class XlsxWorkbook {
 public:
  enum class OpenError { None, Missing, BinaryWorkbook, NotAWorkbook };

  XlsxWorkbook();
  ~XlsxWorkbook();
  XlsxWorkbook(const XlsxWorkbook&) = delete;
  XlsxWorkbook& operator=(const XlsxWorkbook&) = delete;

  // Opens a workbook. A binary Excel 97-2003 workbook (.xls) is refused with BinaryWorkbook,
  // a file that is no workbook package with NotAWorkbook; `error` gets a message.
  bool open(const QString& path, QString* error = nullptr);
  OpenError openError() const { return openError_; }
  bool isOpen() const;
  QString path() const { return path_; }

  QStringList sheetNames() const;
  // The worksheet of that name (compared without regard to case, as Excel does), or nullptr.
  XlsxSheet* sheet(const QString& name);

  // Marks the workbook so that the spreadsheet program recalculates every formula when it
  // opens it. Writing a formula sets the mark by itself.
  void setRecalculateOnOpen(bool on = true);
  bool recalculateOnOpen() const;

  // Saves to the path it was opened from, or to another path, through a temporary copy that
  // replaces the file only when complete: a failed save leaves the file as it was.
  bool save(QString* error = nullptr);
  bool saveAs(const QString& path, QString* error = nullptr);

  // True when the file begins as a binary Excel 97-2003 workbook (an OLE compound file).
  static bool isBinaryWorkbook(const QString& path);

 private:
  friend class XlsxSheet;
  friend bool writeNewWorkbook(const QString&, const QList<XlsxNewSheet>&, QString*);
  // Takes a package read from `path` (or made for it) as the workbook.
  bool openPackage(const QString& path, Package package, QString* error);
  // Leaves the workbook closed with the reason; false.
  bool refuse(OpenError kind, const QString& message, QString* error);
  QString path_;
  OpenError openError_ = OpenError::None;
  std::unique_ptr<XlsxWorkbookData> data_;
};

}  // namespace platform::office
