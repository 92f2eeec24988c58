#pragma once
// The data grid of the windows (designed names "GridMov", "GridMovv" ...): a table view over
// a data control's recordset (RecordsetModel) with columns of its own. Each column is bound
// to a field by name (DataField; a column without one shows nothing) and has a caption, a
// number format, a width in twips, and the Visible, Locked and Button flags.
//
//   DataGrid* grid = new DataGrid(this, "GridMov");
//   grid->Columns().Add(0).setDataField("CODICE");
//   grid->Columns()[0].setCaption("Codice");
//   grid->setDataSource(DatMov);
//
// Until code adds or removes columns, the grid shows one column per field of the recordset
// (captioned with the field's name), rebuilt whenever the recordset shown changes.
//
// Values are shown through the display formatter (the program installs one that writes the
// designed number formats; without one a value shows as its plain text). An edit goes into
// the recordset's current row as a pending change (the changed flag is set, see controls.h
// DataChanged) and is saved when the grid moves to another row, or by an explicit Update of
// the recordset; the flag goes back to false when the row is saved or the edit undone.
// Before a value is written the before-column-update hook may change it or cancel it: the
// field keeps its old value and the cell shows it again. Before an editor opens on a cell the
// before-column-edit hook may refuse it; the change signal follows what is typed into the
// editor, the after-column-edit signal its closing, and the before-update signal comes before
// the grid saves an edited row as it leaves it. A write or a row move that the recordset refuses
// is reported through the error signal (the grid shows the description itself when nothing
// is connected to it).
//
// The horizontal header of the view's model is the columns' captions: setHeaderData on it
// (as the dictionary's window texts do) sets a column's caption, and, for the roles named by
// setHeaderRoles, its number format and the texts of a flag column.
//
// The add-new line (AllowAddNew, on a grid that allows updates): an empty line after the last
// row, marked "*". With the current cell on it the recordset stands past its last row (EOF).
// A value typed into one of its cells makes a new row: the add-new hook, when the window sets
// one, makes it (its own defaults, locks and save) and leaves the recordset on it; without a
// hook the grid starts one with the recordset's AddNew (onAddNew lets the window fill it) and
// it is saved when the grid leaves it. Then the typed value goes into the new row like any
// edit (BeforeColUpdate, afterColUpdate, with AddNewMode() dbgAddNewPending), and the current
// cell moves onto it. A cell left as it was makes nothing.

#include <QHash>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTableView>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/db/fwd.h"

namespace platform::db {
class DataControl;
class RecordsetModel;
}  // namespace platform::db

namespace platform::ui {

class DataGrid;
class DataGridModel;

// A column's alignment: left, right, centred, or by the value (numbers right, the rest left).
enum ColumnAlignment { dbgLeft = 0, dbgRight = 1, dbgCenter = 2, dbgGeneral = 3 };
// Where the current cell stands towards the add-new line: elsewhere; on it with nothing
// typed; a value typed there is being written into the row it made (or the grid's AddNew
// row is not saved yet).
enum AddNewModeEnum { dbgNoAddNew = 0, dbgAddNewCurrent = 1, dbgAddNewPending = 2 };

class DataGridColumn {
 public:
  // Position in the grid's columns (from 0).
  int ColIndex() const;
  QString DataField() const { return field_; }
  void setDataField(const QString& field);
  QString Caption() const { return caption_; }
  void setCaption(const QString& caption);
  // Display format of numbers ("#,###.#0"); empty: the value's plain text.
  QString NumberFormat() const { return format_; }
  void setNumberFormat(const QString& format);
  // Texts a flag column shows for 0 and for any other number; empty: the number itself.
  QString FalseText() const { return falseText_; }
  void setFalseText(const QString& text);
  QString TrueText() const { return trueText_; }
  void setTrueText(const QString& text);
  // The texts a text column shows for its stored values, by the stored value trimmed and in
  // upper case (the entries of a coded list shown in the user's language); any other value
  // shows as it is.
  QHash<QString, QString> ShownTexts() const { return shownTexts_; }
  void setShownTexts(const QHash<QString, QString>& texts);
  // Width in twips, and in pixels of the grid's screen.
  double Width() const;
  void setWidth(double twips);
  int WidthPixels() const;
  void setWidthPixels(int pixels);
  bool Visible() const { return visible_; }
  void setVisible(bool visible);
  ColumnAlignment Alignment() const { return alignment_; }
  void setAlignment(ColumnAlignment alignment);
  // A locked column cannot be edited.
  bool Locked() const { return locked_; }
  void setLocked(bool locked);
  // The current cell of a button column shows a button at its right; a click on it emits
  // DataGrid::buttonClick with the column's index.
  bool Button() const { return button_; }
  void setButton(bool button);
  // The field's value in the current row and the text the cell shows (null and empty
  // without a current row or bound field).
  QVariant Value() const;
  QString Text() const;

 private:
  friend class DataGrid;
  friend class DataGridColumns;
  friend class DataGridModel;
  explicit DataGridColumn(DataGrid* grid) : grid_(grid) {}
  void changed(bool layout = false);

  DataGrid* grid_;
  QString field_;
  QString caption_;
  QString format_;
  QString falseText_;
  QString trueText_;
  QHash<QString, QString> shownTexts_;
  int widthPx_ = -1;  // -1: the header's default section size
  bool visible_ = true;
  ColumnAlignment alignment_ = dbgGeneral;
  bool locked_ = false;
  bool button_ = false;
  int sourceColumn_ = -1;            // the field's position in the recordset, -1 unbound
  QHash<int, QVariant> headerData_;  // other header roles set on the column
};

class DataGridColumns {
 public:
  int Count() const;
  // Throws std::out_of_range for an index outside 0 .. Count() - 1.
  DataGridColumn& operator[](int index) const;
  DataGridColumn& Item(int index) const { return (*this)[index]; }
  // The first column bound to `dataField` (compared without regard to case), or nullptr.
  DataGridColumn* find(const QString& dataField) const;
  // A new unbound, visible column at `index` (0 .. Count()); the columns after it move on.
  DataGridColumn& Add(int index);
  void Remove(int index);
  void Clear();

 private:
  friend class DataGrid;
  explicit DataGridColumns(DataGrid* grid) : grid_(grid) {}
  DataGrid* grid_;
};

class DataGrid : public QTableView {
  Q_OBJECT
 public:
  // Display text of a value through a number format (the format may be empty).
  using Formatter = std::function<QString(const QVariant& value, const QString& format)>;
  // The text an editor starts with for a value, and the value read back from an edited text
  // for a field of a type in a column of a number format (which tells the field's decimals);
  // std::nullopt when the text does not fit the type.
  using EditText = std::function<QString(const QVariant& value)>;
  using TextReader = std::function<std::optional<QVariant>(
      const QString& text, platform::db::FieldType type, const QString& numberFormat)>;
  // Called before an edited value is written into the field; `newValue` is what will be
  // written (the hook may change it); setting `cancel` keeps the field's old value.
  using BeforeColUpdate =
      std::function<void(int colIndex, const QVariant& oldValue, QVariant& newValue, bool& cancel)>;
  // Called before an editor opens on a cell of column `colIndex`; setting `cancel` keeps it
  // closed.
  using BeforeColEdit = std::function<void(int colIndex, bool& cancel)>;
  // Called for every character typed into the grid or its cell editor: the code may be
  // changed (another character is typed instead) or set to 0 (the key is dropped).
  using KeyPress = std::function<void(int& keyAscii)>;
  // Makes the row for a value typed into column `colIndex` of the add-new line and leaves the
  // recordset on it; false when no row was made (the value is dropped).
  using AddNewRow = std::function<bool(int colIndex, const QVariant& typed)>;

  // Header roles whose data set a column's number format and flag texts; -1: none.
  struct HeaderRoles {
    int numberFormat = -1;
    int falseText = -1;
    int trueText = -1;
  };

  explicit DataGrid(QWidget* parent = nullptr, const QString& name = QStringLiteral("DataGrid1"));
  using QTableView::edit;
  ~DataGrid() override;

  // The data control whose recordset the grid shows (nullptr: none).
  void setDataSource(platform::db::DataControl* control);
  platform::db::DataControl* DataSource() const;
  platform::db::RecordsetModel* recordsetModel() const;
  // The recordset shown (null without a data source or recordset).
  platform::db::RecordsetPtr recordset() const;

  DataGridColumns& Columns() { return columns_; }
  const DataGridColumns& Columns() const { return columns_; }
  // Drops the columns: the grid shows one column per field again.
  void ClearFields();

  // Current column (from 0; -1 without columns) and row (visible row of the recordset, -1
  // without a current row). Setting the row moves the recordset there.
  int Col() const;
  void setCol(int col);
  int Row() const;
  void setRow(int row);
  // First column scrolled into view. Set before the grid is shown, it is applied when the
  // grid is shown.
  int LeftCol() const;
  void setLeftCol(int col);
  bool AllowUpdate() const { return allowUpdate_; }
  void setAllowUpdate(bool allow);
  // The add-new line after the last row (shown while updates are allowed too).
  bool AllowAddNew() const { return allowAddNew_; }
  void setAllowAddNew(bool allow);
  void setAddNewHook(AddNewRow hook);
  // Whether `row` is the add-new line, and where the current cell stands towards it.
  bool isAddNewRow(int row) const;
  int AddNewMode() const;
  // The changed flag (controls.h DataChanged): the current row holds an edit not yet saved.
  bool DataChanged() const;
  void setDataChanged(bool changed);

  void setFormatter(Formatter formatter);
  // The formatter of grids without one of their own (the program's, set at start-up).
  static void setDisplayFormatter(Formatter formatter);
  // The program's conversions of edited texts (regional decimal separator).
  static void setEditConversions(EditText editText, TextReader reader);
  static void setHeaderRoles(const HeaderRoles& roles);
  static HeaderRoles headerRoles();
  void setBeforeColUpdate(BeforeColUpdate hook);
  // The cells of a recordset that cannot be written (a join) are edited anyway: the
  // BeforeColUpdate hook writes the value itself and cancels the grid's own write.
  void setHookWritesCells(bool on) { hookWritesCells_ = on; }
  void setKeyPressHook(KeyPress hook);
  // While the key-press hook runs: whether the character came from the numeric keypad.
  bool KeyFromKeypad() const { return keypadKey_; }
  void setBeforeColEdit(BeforeColEdit hook);
  // The column whose cell editor is open, -1 when none is.
  int editingColumn() const { return editingCol_; }

  // A cell's value and the text it shows.
  QVariant CellValue(int row, int col) const;
  QString CellText(int row, int col) const;
  // The button of a cell, in viewport coordinates; empty when the cell shows none (only the
  // current cell of a button column does).
  QRect buttonRect(int row, int col) const;

 Q_SIGNALS:
  void buttonClick(int colIndex);
  // A value was written into the field of column `colIndex`.
  void afterColUpdate(int colIndex);
  // The editor of a cell of column `colIndex` closed (after its value was written, refused or
  // left as it was).
  void afterColEdit(int colIndex);
  // The user changed the text of the open cell editor.
  void change(int colIndex, const QString& text);
  // The current row, holding an edit, is about to be saved as the grid leaves it.
  void beforeUpdate();
  // A write or a move the recordset refused: the designed error number and its text.
  void error(int dataError, const QString& description);
  // The current cell changed; the previous row and column.
  void rowColChange(int lastRow, int lastCol);
  // The grid started a new row with AddNew for a value typed into the add-new line (no hook
  // set): the recordset stands on it, the typed value not yet written.
  void onAddNew();

 protected:
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class DataGridColumn;
  friend class DataGridColumns;
  friend class DataGridModel;
  friend class DataGridDelegate;

  int indexOf(const DataGridColumn* column) const;
  DataGridColumn& insertColumn(int index);
  void removeColumn(int index);
  void clearColumns(bool backToFields);
  void followFields(bool rebuild);
  void columnChanged(DataGridColumn* column, bool layout);
  void applyColumnLayout();
  void applyLeftCol();
  void followRecordset();
  void reportError(int number, const QString& description);
  QString displayText(const DataGridColumn& column, const QVariant& value) const;
  QString editText(const QVariant& value) const;
  std::optional<QVariant> readText(const QString& text, platform::db::FieldType type,
                                   const QString& numberFormat) const;
  bool writeCell(int row, int col, const QVariant& edited);
  bool startNewRow(int col, const QVariant& edited, const platform::db::RecordsetPtr& rs,
                   bool& ownRow);
  void followAddNewLine(bool announce);
  void moveOntoNewRow();
  void moveRecordsetPastEnd();
  void watchEditor(QWidget* editor);
  bool applyKeyHook(QObject* target, QKeyEvent* event);

  DataGridColumns columns_;
  std::vector<std::unique_ptr<DataGridColumn>> cols_;
  bool autoColumns_ = true;
  DataGridModel* model_ = nullptr;
  platform::db::RecordsetModel* source_ = nullptr;
  QPointer<platform::db::DataControl> control_;
  QList<QMetaObject::Connection> controlLinks_;
  Formatter formatter_;
  BeforeColUpdate beforeColUpdate_;
  bool hookWritesCells_ = false;
  KeyPress keyHook_;
  bool keypadKey_ = false;
  BeforeColEdit beforeColEdit_;
  int editingCol_ = -1;
  bool allowUpdate_ = true;
  bool allowAddNew_ = false;
  bool addNewLine_ = false;  // the model shows the add-new line
  bool writingNew_ = false;  // a value typed into the add-new line is being written
  bool newRowMade_ = false;  // the current cell goes onto the new row when the editor closes
  AddNewRow addNewHook_;
  bool syncing_ = false;  // the view follows the recordset: no move back
  bool applyingLayout_ = false;
  bool cancelled_ = false;  // the last commit was cancelled: the editor stays on its cell
  bool inKeyHook_ = false;
  int col_ = -1;
  int wantedLeftCol_ = -1;
};

}  // namespace platform::ui
